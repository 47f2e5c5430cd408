// Copying, moving and deleting an object's entries as one unit: source entry, binary
// entry, object entry, then an application's properties entry.
#include "tilvar_internal.h"

namespace {

bool SourceOnly(int32_t type) {
  return type == KXTILVAR_QUERY || type == KXTILVAR_PIPELINE || type == KXTILVAR_PROJECT;
}

// The entries of an object in their order; the optional ones are looked for in `library`.
std::vector<std::wstring> ObjectEntries(Session* session, const wchar_t* library, const wchar_t* name, int32_t type) {
  std::vector<std::wstring> entries{TilvarEntryName(name, type, kFormSource)};
  if (SourceOnly(type)) return entries;
  const std::wstring binary = TilvarBinaryName(name);
  entries.push_back(KcLibEntryPresent(session->pool, library, binary.c_str()) == 0 ? binary : std::wstring());
  entries.push_back(TilvarEntryName(name, type, kFormObject));
  if (type == KXTILVAR_APPLICATION) {
    const std::wstring properties = TilvarEntryName(name, type, kFormProperties);
    if (KcLibEntryPresent(session->pool, library, properties.c_str()) == 0) entries.push_back(properties);
  }
  return entries;
}

int32_t Transfer(KXTILVAR_Session session, KXTILVAR_TEXT source, KXTILVAR_TEXT target, KXTILVAR_TEXT object,
                 int32_t type, bool move) {
  if (!session || !source || !target || !object) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* from = convertor.ToWide(source);
  const wchar_t* to = convertor.ToWide(target);
  const wchar_t* name = convertor.ToWide(object);
  if (!from || !to || !name) return KXTILVAR_E_ARGUMENT;
  for (const std::wstring& entry : ObjectEntries(session, from, name, type)) {
    if (entry.empty()) continue;
    const int result = move ? KcLibEntryMove(session->pool, entry.c_str(), 0, from, to)
                            : KcLibEntryCopy(session->pool, entry.c_str(), 0, from, to);
    if (result == KC_LIB_E_NOT_FOUND) {
      TilvarSetMessage(session, KXTILVAR_E_NOT_FOUND, kMsgNotFound, entry.c_str());
      return KXTILVAR_E_NOT_FOUND;
    }
    if (result != 0) {
      TilvarSetMessage(session, KXTILVAR_E_IO, kMsgLibraryIo, to);
      return KXTILVAR_E_IO;
    }
  }
  TilvarSetMessage(session, 0, 0, nullptr);
  return 0;
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryCopy(KXTILVAR_Session session, KXTILVAR_TEXT source,
                                                             KXTILVAR_TEXT target, KXTILVAR_TEXT name, int32_t type) {
  return Transfer(session, source, target, name, type, false);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryMove(KXTILVAR_Session session, KXTILVAR_TEXT source,
                                                             KXTILVAR_TEXT target, KXTILVAR_TEXT name, int32_t type) {
  return Transfer(session, source, target, name, type, true);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryDelete(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT object, int32_t type) {
  if (!session || !library || !object) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* name = convertor.ToWide(object);
  if (!path || !name) return KXTILVAR_E_ARGUMENT;
  const std::vector<std::wstring> entries = ObjectEntries(session, path, name, type);
  KCLIB handle = KcLibOpen(session->pool, path, KC_LIB_READWRITE, 0);
  if (!handle) {
    TilvarSetMessage(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, path);
    return KXTILVAR_E_OPEN;
  }
  int32_t code = 0;
  for (const std::wstring& entry : entries) {
    if (entry.empty()) continue;
    const int result = KcLibEntryDelete(handle, entry.c_str());
    if (result == KC_LIB_E_NOT_FOUND) {
      code = KXTILVAR_E_NOT_FOUND;
      TilvarSetMessage(session, code, kMsgNotFound, entry.c_str());
      break;
    }
    if (result != 0) {
      code = KXTILVAR_E_IO;
      TilvarSetMessage(session, code, kMsgLibraryIo, path);
      break;
    }
  }
  KcLibClose(handle);
  if (code == 0) TilvarSetMessage(session, 0, 0, nullptr);
  return code;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_PropertiesCopy(KXTILVAR_Session session, const wchar_t* source,
                                                           const wchar_t* target, const wchar_t* name) {
  if (!session || !source || !target || !name) return KXTILVAR_E_ARGUMENT;
  const std::wstring entry = std::wstring(name, wcsnlen(name, 255)) + L".prp";
  const int result = KcLibEntryCopy(session->pool, entry.c_str(), 0, source, target);
  if (result == KC_LIB_E_NOT_FOUND) {
    TilvarSetMessage(session, KXTILVAR_E_NOT_FOUND, kMsgNotFound, name);
    return KXTILVAR_E_NOT_FOUND;
  }
  if (result != 0) {
    TilvarSetMessage(session, KXTILVAR_E_IO, kMsgLibraryIo, target);
    return KXTILVAR_E_IO;
  }
  TilvarSetMessage(session, 0, 0, nullptr);
  return 0;
}
