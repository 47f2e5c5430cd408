// The readers of workspace files (their targets) and target files (their application and
// library list), over the key-file reader every target of the IDE is read with: a file
// that does not read as a key file, or holds nothing of its kind, is refused.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "project_files.h"

namespace SourceControlNS {

namespace {

// The key over the file, read only; null when it is missing or damaged.
ISySettingsKey* OpenFile(const wchar_t* path) {
  ISySettingsKey* key = nullptr;
  if (!path || !*path || FAILED(SyOpenKeyFile(path, KEY_READ, &key))) return nullptr;
  return key;
}

// The values of the key in the file's order, each as its name and text.
std::vector<std::pair<std::wstring, std::wstring>> Values(ISySettingsKey* key) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  for (int index = 0;; ++index) {
    IKcString *name = nullptr, *value = nullptr;
    if (FAILED(key->EnumValue(index, &name, &value))) break;
    const wchar_t *nameText = nullptr, *valueText = nullptr;
    name->GetText(&nameText);
    value->GetText(&valueText);
    values.emplace_back(nameText ? nameText : L"", valueText ? valueText : L"");
    name->Release();
    value->Release();
  }
  return values;
}

// True when the file starts with the "Save Format" line the project writes first.
bool HasHeader(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char start[16] = {};
  DWORD read = 0;
  const BOOL ok = ReadFile(file, start, sizeof start, &read, nullptr);
  CloseHandle(file);
  const std::string text(start, ok ? read : 0);
  const size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  return _strnicmp(text.c_str() + skip, "Save Format v", 13) == 0;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The path up to and including its last "\" (or its last "/"); the path itself when it
// has neither.
std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash + 1);
}

std::wstring ReduceSeparators(std::wstring text) {
  for (const wchar_t* doubled : {L"\\\\", L"//"}) {
    for (size_t at; (at = text.find(doubled)) != std::wstring::npos;) text.erase(at, 1);
  }
  return text;
}

}  // namespace

bool ReadWorkspaceTargets(const wchar_t* workspace, std::vector<std::wstring>& targets) {
  ISySettingsKey* key = OpenFile(workspace);
  if (!key) return false;
  ISySettingsKey* block = nullptr;
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(L"Targets", &name)) && FAILED(key->OpenChild(name, KEY_READ, &block))) block = nullptr;
  if (name) name->Release();
  key->Release();
  if (!block) return HasHeader(workspace);
  const std::wstring folder = FolderOf(workspace);
  for (const auto& [entry, value] : Values(block))
    if (entry.empty()) targets.push_back(ReduceSeparators(folder + value));
  block->Release();
  return true;
}

bool ReadTargetFile(const wchar_t* target, std::wstring& application, std::wstring& applicationLibrary,
                    std::vector<std::wstring>& libraries) {
  ISySettingsKey* key = OpenFile(target);
  if (!key) return false;
  const auto values = Values(key);
  key->Release();
  const std::wstring folder = FolderOf(target);
  bool known = false;
  for (const auto& [name, text] : values) {
    const std::wstring value = Lower(text);
    if (_wcsicmp(name.c_str(), L"appname") == 0) {
      application = value;
    } else if (_wcsicmp(name.c_str(), L"applib") == 0) {
      applicationLibrary = ReduceSeparators(folder + value);
    } else if (_wcsicmp(name.c_str(), L"liblist") == 0) {
      wchar_t* absolute = KcPathMakeAbsolute(ReduceSeparators(value).c_str(), folder.c_str());
      if (!absolute) return false;
      const std::wstring list = absolute;
      KcDelete(absolute);
      if (list.empty()) return false;
      size_t start = 0;
      bool any = false;
      for (;;) {
        const size_t semicolon = list.find(L';', start);
        const std::wstring piece =
            list.substr(start, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - start);
        if (semicolon == std::wstring::npos && piece.empty()) break;
        any = true;
        const std::wstring library = ReduceSeparators(piece);
        if (applicationLibrary.empty() || _wcsicmp(library.c_str(), applicationLibrary.c_str()) != 0)
          libraries.push_back(library);
        if (semicolon == std::wstring::npos) break;
        start = semicolon + 1;
      }
      if (!any) return false;
    } else {
      continue;
    }
    known = true;
  }
  return known;
}

}  // namespace SourceControlNS
