// Conversion of libraries of the older single-byte form into the Unicode form: read
// through kxlibdir, written through the shared run time's library engine into a
// temporary file beside the library, which then takes the library's place.
#include "build/cm_convert.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxlibdir/kxlibmgr.h"
#include "kxruntime/rt_session.h"

namespace {

constexpr int kMsgReplaced = 823;
// The application profile entry: single-byte and Unicode record sizes.
constexpr size_t kProfileOld = 337, kProfileNew = 626;

// Holds copies of the strings, because the directory listing they come from belongs to a library
// that is closed before the pairs are used.
struct Pair {
  std::wstring library, source;
};

// The name is kept beside the record. The record's own name pointer is filled in ConvertLibrary
// once the vector has stopped growing, as growth could move the strings.
struct Listed {
  KcLibEntryRecord record;
  std::wstring name;
};

// Single-byte text as UTF-16; a byte (or double-byte character) the code page cannot
// represent becomes "?" and sets *replaced.
std::wstring Widen(const char* bytes, size_t length, bool* replaced) {
  std::wstring text;
  if (length == 0) return text;
  // The whole text is tried first in strict mode. One invalid character makes that fail, and the
  // loop below then converts character by character, so just the bad ones become "?".
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), nullptr, 0);
  if (n > 0) {
    text.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), text.data(), n);
    return text;
  }
  for (size_t i = 0; i < length;) {
    // A lead byte takes its trail byte with it, unless it is the last byte of the text; then it is
    // tried alone.
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < length ? 2 : 1;
    wchar_t unit[2];
    const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes + i, static_cast<int>(width), unit, 2);
    if (got > 0) {
      text.append(unit, static_cast<size_t>(got));
    } else {
      text += L'?';
      *replaced = true;
    }
    i += width;
  }
  return text;
}

// A fixed-width single-byte text field as `chars` UTF-16 units (cut, zero-filled).
void Field(const unsigned char* from, size_t chars, unsigned char* to, bool* replaced) {
  const char* text = reinterpret_cast<const char*>(from);
  // The field may fill its width without a terminator, so the length search stops at the width.
  std::wstring wide = Widen(text, strnlen(text, chars), replaced);
  wide.resize(chars, L'\0');
  std::memcpy(to, wide.data(), chars * 2);
}

// The 626-byte Unicode profile record of a 337-byte single-byte one.
std::vector<unsigned char> Profile(const std::vector<unsigned char>& old, bool* replaced) {
  std::vector<unsigned char> in(old);
  // Shorter records are padded with zeros and longer ones cut, which keeps the fixed offsets below
  // within the buffer.
  in.resize(kProfileOld, 0);
  std::vector<unsigned char> out(kProfileNew, 0);
  Field(in.data(), 161, out.data(), replaced);
  // Four blocks of 42 bytes (10 + 32) become blocks of 74 (10 + 64). The last is read from 161 +
  // 126 = 287 and written at 322 + 222 = 544, so the blocks end at 329 and 618, where the final 8
  // bytes follow.
  for (size_t k = 0; k < 4; ++k) {
    const unsigned char* from = in.data() + 161 + 42 * k;
    unsigned char* to = out.data() + 322 + 74 * k;
    std::memcpy(to, from, 10);  // four 16-bit and two 8-bit values
    Field(from + 10, 32, to + 10, replaced);
  }
  std::memcpy(out.data() + 618, in.data() + 329, 8);
  return out;
}

// The extension keeps its dot and is lower-cased: "W_MAIN.SRW" gives ".srw", and a name without a
// dot gives an empty string.
std::wstring Extension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
  return ext;
}

// The entry's data as the Unicode form stores it.
std::vector<unsigned char> ConvertData(const std::wstring& name, const std::vector<unsigned char>& data,
                                       bool* replaced) {
  const std::wstring ext = Extension(name);
  if (ext == L".pra") return Profile(data, replaced);
  // Sources and projects are text and are widened up to their first zero byte. Other entries,
  // apart from the profile, keep their bytes unchanged.
  if (ext.rfind(L".sr", 0) == 0 || ext == L".prj") {
    const char* text = reinterpret_cast<const char*>(data.data());
    std::wstring wide = Widen(text, strnlen(text, data.size()), replaced);
    // One extra unit stays zero as the terminator, so three characters take 8 bytes.
    std::vector<unsigned char> out((wide.size() + 1) * 2, 0);
    std::memcpy(out.data(), wide.data(), wide.size() * 2);
    return out;
  }
  return data;
}

bool ReadOld(IKX_LibraryManager* manager, LM_LibraryHandle* old, const std::wstring& name,
             std::vector<unsigned char>& data, uint32_t size) {
  // OpenEntry takes a writable buffer, so it gets a copy of the name.
  std::wstring buffer = name;
  if (manager->OpenEntry(old, buffer.data(), LM_MODE_READ, 0) != 0) return false;
  data.assign(size, 0);
  const int got = size ? manager->ReadEntry(old, data.data(), size) : 0;
  manager->CloseEntry(old);
  if (got < 0) return false;
  // The listed size is an upper bound; the data is cut to what was really read. A negative count
  // is a failure, tested after the entry has been closed.
  data.resize(static_cast<size_t>(got));
  return true;
}

std::wstring FileName(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\:");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// Converts the library into a new file at `temporary`: true when that file was written
// whole. The objects' pairs go to `pairs`.
bool ConvertLibrary(RtSession* session, IKX_LibraryManager* manager, const std::wstring& path,
                    const std::wstring& temporary, std::vector<Pair>& pairs) {
  auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session));
  LM_LibraryHandle* old = manager->OpenLibrary(path.c_str(), LM_MODE_READ);
  if (!old) return false;
  wchar_t pattern[] = L".*";
  const bool listed = manager->ListEntries(old, pattern, nullptr, nullptr) >= 0;
  std::vector<Listed> entries;
  if (listed) {
    // Names, records and pairs are copied out here because the library is closed before the
    // entries are converted.
    for (LM_EntryListItem* item = manager->GetFirstEntry(); item; item = manager->GetNextEntry()) {
      Listed e{};
      std::memcpy(e.record.comment, item->comment, sizeof e.record.comment);
      e.record.time = item->timeStamp;
      e.record.size = item->size;
      e.name = item->name ? item->name : L"";
      entries.push_back(e);
    }
    for (LM_SourceListItem* item = manager->GetFirstSource(); item; item = manager->GetNextSource())
      pairs.push_back(
          {item->libraryPath ? item->libraryPath : path.c_str(), item->sourceName ? item->sourceName : L""});
  }
  manager->CloseLibrary(old);
  if (!listed) return false;

  old = manager->OpenLibrary(path.c_str(), LM_MODE_READ);
  if (!old) return false;
  LM_LibraryInfo info{};
  manager->GetLibraryInfo(old, &info);
  const std::wstring comment = info.comment ? info.comment : L"";
  // Removes a leftover of an earlier run, so that the new library starts from no existing file.
  DeleteFileW(temporary.c_str());
  KCPOOL pool = RtSessionPool(session);
  KCLIB lib = KcLibCreate(pool, temporary.c_str(), comment.c_str()) == 0
                  ? KcLibOpen(pool, temporary.c_str(), KC_LIB_READWRITE, 0)
                  : nullptr;
  bool ok = lib != nullptr;
  for (Listed& e : entries) {
    if (!ok) break;
    std::vector<unsigned char> data;
    bool replaced = false;
    ok = ReadOld(manager, old, e.name, data, e.record.size);
    if (!ok) break;
    const std::vector<unsigned char> converted = ConvertData(e.name, data, &replaced);
    // The vector no longer grows at this point, so the pointer to the name stays valid. The size
    // is replaced too, since widened text is longer than the listed size.
    e.record.name = e.name.data();
    e.record.size = static_cast<uint32_t>(converted.size());
    ok = KcLibEntryOpen(lib, e.name.c_str(), KC_LIB_READWRITE, &e.record) == 0;
    if (ok) {
      const int written =
          converted.empty() ? 0 : KcLibEntryWrite(lib, converted.data(), static_cast<uint32_t>(converted.size()));
      // The close stands first in the condition so that it runs even after a short write. An entry
      // counts as written when the close succeeds and the full length went out.
      ok = KcLibEntryClose(lib) == 0 && written == static_cast<int>(converted.size());
    }
    // Replaced characters are reported with library and entry name but do not fail the conversion.
    if (ok && replaced && context) _cm_compiler_error(context, kMsgReplaced, FileName(path).c_str(), e.name.c_str());
  }
  // Both libraries must be closed before Replace moves the new file over the old one. A failed
  // close of the new library fails the conversion, and the temporary file is deleted.
  manager->CloseLibrary(old);
  if (lib && KcLibClose(lib) != 0) ok = false;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

// d\n gives d\~tn; a path without "\" gets "~t" in front.
std::wstring TemporaryPath(const std::wstring& path) {
  const size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos) return L"~t" + path;
  return path.substr(0, cut + 1) + L"~t" + path.substr(cut + 1);
}

// The converted file takes the library's place.
bool Replace(const std::wstring& path, const std::wstring& temporary) {
  const bool ok = MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

bool Convert(RtSession* session, IKX_LibraryManager* manager, const std::wstring& path, std::vector<Pair>& pairs) {
  const std::wstring temporary = TemporaryPath(path);
  // The library's file is touched just when the conversion succeeded; until then all writing goes
  // to the temporary file.
  return ConvertLibrary(session, manager, path, temporary, pairs) && Replace(path, temporary);
}

}  // namespace

cm_compile_list_item* cm_convert_library_list(RtSession* session, int* count) {
  *count = 0;
  KxlibdirModule manager;
  if (!manager) return nullptr;
  std::vector<Pair> pairs;
  int libraries = 0;
  wchar_t** paths = RtGetLibraryList(session, &libraries);
  for (int i = 0; i < libraries; ++i)
    if (KcLibCheckFile(RtSessionPool(session), paths[i]) == 1) Convert(session, manager.get(), paths[i], pairs);
  RtSessionFree(session, paths);
  // The list holds two pointers per pair, library then source, while the count passed on is the
  // number of pairs. The pointers refer to strings in pairs, which must stay unchanged until the
  // call.
  std::vector<const wchar_t*> texts;
  for (const Pair& p : pairs) {
    texts.push_back(p.library.c_str());
    texts.push_back(p.source.c_str());
  }
  return RtMakeCompileList(session, texts.data(), static_cast<int>(pairs.size()), count);
}

KXCOMPILER_API int __stdcall cm_convert_kxl_to_unicode(RtSession* session, const wchar_t* library) {
  if (!session || !library) return 0;
  try {
    KxlibdirModule manager;
    if (!manager) return 0;
    std::vector<Pair> pairs;
    Convert(session, manager.get(), library, pairs);
    return 1;
  } catch (...) {
    return 0;
  }
}
