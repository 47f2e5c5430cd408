// The reload of a workspace target after its target file changed on disk (a get or check-out
// of the file from source control): the file's libraries are made sure to exist and become
// the application's library list.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxdevcore/kxdevcore.h"
#include "kxsystem_workspace.h"
#include "view/library_view.h"

namespace {

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  return text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"";
}

// A value of the key, empty when it has none.
std::wstring KeyValue(ISySettingsKey* key, const wchar_t* name) {
  IKcString* valueName = nullptr;
  IKcString* value = nullptr;
  std::wstring text;
  if (SUCCEEDED(KcStringCreate(name, &valueName)) && SUCCEEDED(key->GetValue(valueName, &value))) text = TextOf(value);
  if (value) value->Release();
  if (valueName) valueName->Release();
  return text;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The item made absolute against the folder, "" when it cannot be.
std::wstring Absolute(const std::wstring& item, const std::wstring& folder) {
  wchar_t* made = KcPathMakeAbsolute(item.c_str(), folder.c_str());
  if (!made) return {};
  const std::wstring absolute = made;
  KcDelete(made);
  return absolute;
}

struct TargetFile {
  std::wstring application;
  std::wstring applicationLibrary;
  std::vector<std::wstring> libraries;  // absolute and lower-cased, in the file's order
};

// The target file's "appname", "applib" and "liblist" (relative paths taken against the
// file's folder); false when it cannot be read.
bool ReadTarget(const std::wstring& path, TargetFile* file) {
  ISySettingsKey* key = nullptr;
  if (FAILED(SyOpenKeyFile(path.c_str(), KEY_READ, &key)) || !key) return false;
  const std::wstring application = KeyValue(key, L"appname"), library = KeyValue(key, L"applib"),
                     list = KeyValue(key, L"liblist");
  key->Release();
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  file->application = application;
  file->applicationLibrary = library.empty() ? library : Lower(Absolute(library, folder));
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring item = list.substr(start, end - start);
    start = end + 1;
    while (!item.empty() && iswspace(item.front())) item.erase(item.begin());
    while (!item.empty() && iswspace(item.back())) item.pop_back();
    if (item.empty()) continue;
    const std::wstring absolute = Lower(Absolute(item, folder));
    if (!absolute.empty()) file->libraries.push_back(absolute);
  }
  return true;
}

}  // namespace

void CPL_View::ReloadTarget(const wchar_t* targetFile) {
  SyIdeContext* context = IdeContext();
  if (!targetFile || !*targetFile || !context) return;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(GetWorkspace(&workspace)) || !workspace) return;
  ISyTarget* target = nullptr;
  IKcString* path = nullptr;
  if (SUCCEEDED(KcStringCreate(targetFile, &path)) && FAILED(workspace->FindTarget(path, &target))) target = nullptr;
  if (path) path->Release();
  workspace->Release();
  if (!target) return;
  target->Release();
  TargetFile file;
  if (!ReadTarget(targetFile, &file)) return;
  // A library the file names that is not there yet is made, empty.
  for (const std::wstring& library : file.libraries)
    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES)
      KcLibCreateEx(context->pool, library.c_str(), L"", KC_LIB_FORM_UNICODE);
  std::wstring joined;
  for (const std::wstring& library : file.libraries) joined += library + L";";
  // The IDE context stands for the target's own.
  ProfilePutPath(context, file.applicationLibrary.c_str(), file.application.c_str(), joined.c_str());
  ProfileSetLibList(context, file.applicationLibrary.c_str(), file.application.c_str(), joined.c_str(), 0);
}
