// Listing a library's objects and a folder's source files, and writing objects out as
// source files.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "sourcecontrol/entry_import.h"
#include "compiler_parts.h"
#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"

extern "C" HRESULT KX_SourceControl_GetKXLSrcPath(const wchar_t* library, wchar_t* buffer);

namespace SourceControlNS {

namespace {

int CollectEntry(KcLibEntryRecord* record, void* data) {
  if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// The library, opened for reading (302 when it cannot be).
class ReadLibrary {
 public:
  ReadLibrary(SyIdeContext* context, const wchar_t* path) : handle_(KcLibOpen(context->pool, path, KC_LIB_READ, 0)) {
    if (!handle_) throw CompilerError{kErrorOpen};
  }
  ~ReadLibrary() { KcLibClose(handle_); }
  ReadLibrary(const ReadLibrary&) = delete;
  ReadLibrary& operator=(const ReadLibrary&) = delete;
  KCLIB get() const { return handle_; }

 private:
  KCLIB handle_;
};

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Every missing level of the folder, from its fifth character on.
bool CreateFolderPath(std::wstring path) {
  if (path.empty()) return false;
  if (path.back() != L'\\') path += L'\\';
  for (size_t slash = path.find(L'\\', 4); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    const std::wstring prefix = path.substr(0, slash + 1);
    if (!IsDirectory(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) return false;
  }
  return true;
}

}  // namespace

bool LeavesFolder(const wchar_t* name) {
  return !name || wcspbrk(name, L"\\/:") != nullptr || wcsstr(name, L"..") != nullptr;
}

std::wstring LibrarySourceFolder(const std::wstring& library) {
  wchar_t folder[MAX_PATH + 1] = {};
  return KX_SourceControl_GetKXLSrcPath(library.c_str(), folder) == S_OK ? std::wstring(folder) : std::wstring();
}

// Entries in the order of a sorted list, names without regard to case; source entries
// and other kinds are left out.
std::vector<std::wstring> ListLibraryObjects(SyIdeContext* context, const wchar_t* library, bool atLeastOne) {
  std::vector<std::wstring> entries;
  {
    ReadLibrary open(context, library);
    KcLibEnumEntriesMatching(open.get(), L"^.*$", CollectEntry, &entries);
  }
  if (atLeastOne && entries.empty()) throw CompilerError{kErrorEmpty};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
  std::vector<std::wstring> objects;
  for (const std::wstring& entry : entries) {
    const size_t dot = entry.find_last_of(L'.');
    if (dot == std::wstring::npos) continue;
    if (_wcsnicmp(entry.c_str() + dot + 1, L"sr", 2) == 0) continue;
    const std::wstring source = PL_SourceEntryName(entry);
    if (!source.empty()) objects.push_back(source);
  }
  return objects;
}

bool ListSourceFolder(const std::wstring& folder, std::vector<std::wstring>& names) {
  std::wstring pattern = folder;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L"*.*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!PL_CompiledEntryName(found.cFileName).empty()) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

std::wstring ObjectExportText(SyIdeContext* context, const wchar_t* library, const wchar_t* sourceName) {
  ReadLibrary open(context, library);
  uint32_t length = 0;
  wchar_t* text = KcLibEntryExportText(open.get(), context->pool, sourceName, &length);
  if (!text) throw CompilerError{kErrorNoSource};
  std::wstring result(text, length);
  KcPoolFree(context->pool, text);
  return result;
}

bool WriteSourceFile(const std::wstring& path, const std::wstring& text, DWORD attributes, long encoding) {
  const DWORD before = GetFileAttributesW(path.c_str());
  // A file that cannot be replaced (a read-only one) is deleted and made anew.
  KCFILE out = KcFileCreate(path.c_str());
  if (!out && before != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    out = KcFileCreate(path.c_str());
  }
  if (!out) return false;
  const int code = encoding >= KC_TEXT_ANSI && encoding <= KC_TEXT_UTF8 ? static_cast<int>(encoding) : KC_TEXT_UTF16LE;
  uint32_t state = 0;
  int first = 1;
  const int written = KcFileWriteText(nullptr, out, text.c_str(), static_cast<int>(text.size()), &state, &first, code);
  KcFileClose(out);
  SetFileAttributesW(path.c_str(), before != INVALID_FILE_ATTRIBUTES ? before : attributes);
  return written == KC_FILE_OK;
}

void ExportObject(SyIdeContext* context, const wchar_t* library, const wchar_t* objectName, const wchar_t* folder,
                  DWORD attributes, bool toTemporary, long encoding) {
  if (!context || !library || !*library || !objectName || !*objectName || !folder || !*folder)
    throw CompilerError{kErrorArgument};
  if (LeavesFolder(objectName)) throw CompilerError{kErrorPath};
  std::wstring path = folder;
  if (!IsDirectory(path) && !CreateDirectoryW(path.c_str(), nullptr)) throw CompilerError{kErrorFolder};
  if (path.back() != L'\\') path += L'\\';
  path += objectName;
  if (toTemporary) path += L".tmp";
  if (path.size() > MAX_PATH) throw CompilerError{kErrorPath};
  const std::wstring text = ObjectExportText(context, library, objectName);
  if (!WriteSourceFile(path, text, attributes, encoding)) throw CompilerError{kErrorWrite};
}

void ExportLibrary(SyIdeContext* context, const wchar_t* library, const wchar_t* folder, long encoding) {
  if (!context || !library || !*library || !folder || !*folder) throw CompilerError{kErrorArgument};
  if (!IsDirectory(folder) && !CreateFolderPath(folder)) throw CompilerError{kErrorFolder};
  for (const std::wstring& name : ListLibraryObjects(context, library, false))
    ExportObject(context, library, name.c_str(), folder, FILE_ATTRIBUTE_NORMAL, false, encoding);
}

void ObjectInfo(SyIdeContext* context, const wchar_t* library, const wchar_t* entry, int32_t* time, int32_t* size) {
  if (!context || !library || !entry || !*entry) throw CompilerError{kErrorArgument};
  ReadLibrary open(context, library);
  KcLibEntryRecord record{};
  if (KcLibEntryGetComment(open.get(), entry, &record) != 0) throw CompilerError{kErrorNoSource};
  record.name = const_cast<wchar_t*>(entry);
  wchar_t header[600];
  const int characters = KcExportHeaderFormat(&record, header, 600);
  if (time) *time = static_cast<int32_t>(record.time);
  if (size) *size = static_cast<int32_t>(record.size) + (characters > 0 ? characters : 0) * 2 + 2;
}

}  // namespace SourceControlNS
