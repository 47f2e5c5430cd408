// Whole libraries: creating, deleting, commenting, listing their objects and describing
// one object's entries.
#include <cstring>
#include <cwchar>

#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_file.h"
#include "tilvar_internal.h"

namespace {

int32_t Store(Session* session, int code, int id, const wchar_t* argument) {
  TilvarSetMessage(session, code, id, argument);
  return code;
}

// The type and role of an entry from its extension: role 1 object entry, 2 source entry
// of a compiled type, 3 source-only entry; 0 not listed.
int Classify(const wchar_t* extension, int& type) {
  static const wchar_t objectLetters[] = L"agfmuwx";
  static const int objectTypes[] = {0, 1, 2, 3, 6, 7, 10};
  const wchar_t c = towlower(extension[0]);
  if (c == L's' && towlower(extension[1]) == L'r' && extension[2]) {
    static const wchar_t sourceLetters[] = L"adfmsuwx";
    static const int sourceTypes[] = {0, 1, 2, 3, 5, 6, 7, 10};
    const wchar_t letter = towlower(extension[2]);
    if (const wchar_t* at = wcschr(sourceLetters, letter)) {
      type = sourceTypes[at - sourceLetters];
      return 2;
    }
    if (letter == L'q' || letter == L'p' || letter == L'j') {
      type = letter == L'q' ? 4 : letter == L'p' ? 8 : 9;
      return 3;
    }
    return 0;
  }
  if (c == L's') {
    if (towlower(extension[1]) != L't') return 0;
    type = 5;
    return 1;
  }
  if (c == L'b' || c == L'p' || c == L'q' || c == L'j') return 0;
  if (const wchar_t* at = wcschr(objectLetters, c); at && c) {
    type = objectTypes[at - objectLetters];
    return 1;
  }
  return 0;
}

int CollectEntry(KcLibEntryRecord* record, void* session) {
  KXTILVAR_EntryList(record, static_cast<Session*>(session));
  return 0;
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryCreate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                          KXTILVAR_TEXT comment) {
  if (!session || !library || !comment) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* name = convertor.ToWide(library);
  const wchar_t* text = convertor.ToWide(comment);
  if (!name || !text) return KXTILVAR_E_ARGUMENT;
  const int result = KcLibCreate(session->pool, name, text);
  if (result == KC_LIB_E_BAD_NAME) return Store(session, KXTILVAR_E_INVALID_NAME, kMsgInvalidLibrary, name);
  if (result == KC_LIB_E_EXISTS) return Store(session, KXTILVAR_E_EXISTS, kMsgLibraryExists, name);
  if (result != 0) return Store(session, KXTILVAR_E_IO, kMsgLibraryIo, name);
  return Store(session, 0, 0, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryDelete(KXTILVAR_Session session, KXTILVAR_TEXT library) {
  if (!session || !library) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* name = convertor.ToWide(library);
  if (!name) return KXTILVAR_E_ARGUMENT;
  if (session->clobber == KXTILVAR_CLOBBER_ALWAYS) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (KcLibDelete(session->pool, name) != 0) return Store(session, KXTILVAR_E_IO, kMsgLibraryIo, name);
  return Store(session, 0, 0, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryCommentModify(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT comment) {
  if (!session || !library || !comment) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* name = convertor.ToWide(library);
  const wchar_t* text = convertor.ToWide(comment);
  if (!name || !text) return KXTILVAR_E_ARGUMENT;
  KCLIB handle = KcLibOpen(session->pool, name, KC_LIB_READWRITE, 0);
  if (!handle) return Store(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, name);
  KcLibInfo info{0, 0, text};
  const int result = KcLibSetComment(handle, &info);
  const int closed = KcLibClose(handle);
  if (result != 0 || closed != 0) return Store(session, KXTILVAR_E_IO, kMsgLibraryIo, name);
  return Store(session, 0, 0, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_EntryList(void* data, KXTILVAR_Session session) {
  auto* record = static_cast<KcLibEntryRecord*>(data);
  if (!record || !session || !record->name) return 0;
  const wchar_t* dot = wcsrchr(record->name, L'.');
  if (!dot) return 0;
  int type = 0;
  const int role = Classify(dot + 1, type);
  if (role == 0) return 0;
  Session::DirRecord entry{};
  wcsncpy(entry.entry.comment, record->comment, 255);
  entry.entry.time = record->time;
  entry.entry.size = record->size;
  entry.entry.type = type;
  entry.name.assign(record->name, static_cast<size_t>(dot - record->name));
  if (entry.name.size() > 255) entry.name.resize(255);
  auto same = [&](const Session::DirRecord& other) { return other.entry.type == type && other.name == entry.name; };
  if (role == 3) {
    session->dirRecords.push_back(entry);
  } else if (role == 1) {
    for (auto it = session->pendingSources.begin(); it != session->pendingSources.end(); ++it) {
      if (!same(*it)) continue;
      wmemcpy(entry.entry.comment, it->entry.comment, 256);
      session->pendingSources.erase(it);
      break;
    }
    session->dirRecords.push_back(entry);
  } else {
    for (auto& listed : session->dirRecords) {
      if (!same(listed)) continue;
      wmemcpy(listed.entry.comment, entry.entry.comment, 256);
      return 0;
    }
    session->pendingSources.push_back(entry);
  }
  return 0;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryDirectory(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                             void* comment, int32_t commentSize,
                                                             KXTILVAR_DirCallback callback, void* userData) {
  if (!session || !library || !callback) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* name = convertor.ToWide(library);
  if (!name) return KXTILVAR_E_ARGUMENT;
  KCLIB handle = KcLibOpen(session->pool, name, KC_LIB_READ, 0);
  if (!handle) return Store(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, name);
  if (comment && commentSize > 0) {
    KcLibInfo info{};
    if (KcLibGetInfo(handle, &info) != 0) {
      KcLibClose(handle);
      return Store(session, KXTILVAR_E_IO, kMsgLibraryIo, name);
    }
    convertor.ToCallerBuffer(info.comment ? info.comment : L"", comment, commentSize);
  }
  session->dirRecords.clear();
  session->pendingSources.clear();
  const int walked = KcLibEnumEntriesMatching(handle, L"^.*$", CollectEntry, session);
  KcLibClose(handle);
  int32_t code = 0;
  if (walked < 0) {
    code = Store(session, KXTILVAR_E_IO, kMsgLibraryIo, name);
  } else {
    for (Session::DirRecord& record : session->dirRecords) {
      record.entry.name = record.name.c_str();
      if (session->wide) {
        callback(&record.entry, userData);
        continue;
      }
      TilvarConvertor names(session);
      KXTILVAR_DirEntry wide = record.entry;
      KXTILVAR_DirEntryA narrow{};
      // Up to 256 bytes of whole characters; no terminator when they fill the field.
      char comment[257];
      names.ToCallerBuffer(wide.comment, comment, 257);
      std::memcpy(narrow.comment, comment, 256);
      narrow.time = wide.time;
      narrow.size = wide.size;
      narrow.name = names.ToMultiByte(wide.name);
      narrow.type = wide.type;
      auto* over = reinterpret_cast<KXTILVAR_DirEntryA*>(&record.entry);
      *over = narrow;
      callback(over, userData);
    }
    Store(session, 0, 0, nullptr);
  }
  session->dirRecords.clear();
  session->pendingSources.clear();
  return code;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryInformation(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                    KXTILVAR_TEXT object, int32_t type, void* out) {
  if (!session || !library || !object || !out) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* name = convertor.ToWide(library);
  const wchar_t* objectName = convertor.ToWide(object);
  if (!name || !objectName) return KXTILVAR_E_ARGUMENT;
  KCLIB handle = KcLibOpen(session->pool, name, KC_LIB_READ, 0);
  if (!handle) return Store(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, name);
  const bool binary = type == KXTILVAR_BINARY;
  const std::wstring binaryName = TilvarBinaryName(objectName);
  const std::wstring sourceName = binary ? binaryName : TilvarEntryName(objectName, type, kFormSource);
  KcLibEntryRecord record{};
  KXTILVAR_EntryInfo info{};
  int32_t code = 0;
  if (KcLibEntryGetComment(handle, sourceName.c_str(), &record) != 0) {
    code = KXTILVAR_E_NOT_FOUND;
  } else {
    uint32_t headerBytes = 0;
    if (session->exportHeaders) {
      wchar_t header[600];
      KcLibEntryRecord named = record;
      named.name = const_cast<wchar_t*>(sourceName.c_str());
      const int chars = KcExportHeaderFormat(&named, header, 600);
      headerBytes = chars > 0 ? 2 * static_cast<uint32_t>(chars) : 0;
    }
    wcsncpy(info.comment, record.comment, 255);
    const bool sourceOnly = type == KXTILVAR_QUERY || type == KXTILVAR_PIPELINE || type == KXTILVAR_PROJECT;
    KcLibEntryInfoRecord object{};
    if (binary) {
      info.time = record.time;
      info.objectSize = info.sourceSize = TilvarBinarySectionEstimate(record.size, binaryName);
    } else if (sourceOnly) {
      info.time = record.time;
      info.sourceSize = record.size + headerBytes;
    } else if (KcLibEntryInfo(handle, TilvarEntryName(objectName, type, kFormObject).c_str(), &object) != 0) {
      code = KXTILVAR_E_NOT_FOUND;
    } else {
      info.time = object.time;
      info.objectSize = object.size;
      info.sourceSize = record.size + headerBytes;
      KcLibEntryInfoRecord bin{};
      if (session->exportIncludeBinary && KcLibEntryInfo(handle, binaryName.c_str(), &bin) == 0)
        info.sourceSize += TilvarBinarySectionEstimate(bin.size, binaryName);
    }
  }
  KcLibClose(handle);
  if (code != 0) return Store(session, code, kMsgNotFound, objectName);
  if (session->wide) {
    *static_cast<KXTILVAR_EntryInfo*>(out) = info;
  } else {
    auto* narrow = static_cast<KXTILVAR_EntryInfoA*>(out);
    *narrow = KXTILVAR_EntryInfoA{};
    convertor.ToCallerBuffer(info.comment, narrow->comment, 256);
    narrow->time = info.time;
    narrow->objectSize = info.objectSize;
    narrow->sourceSize = info.sourceSize;
  }
  return Store(session, 0, 0, nullptr);
}
