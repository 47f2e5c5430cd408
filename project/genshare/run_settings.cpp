// The run settings of generator projects in the IDE settings store, and the browser of
// their start folder.
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "kxframework/kxg_dialog.h"
#include "kxgenshare/kxgenshare.h"

namespace {

std::wstring KeyOf(const wchar_t* projectName) {
  const wchar_t* root = RtGetRegistryRoot();
  return std::wstring(root ? root : L"") + L"\\ProjectRunInfo\\" + (projectName ? projectName : L"");
}

std::wstring FolderOf(const wchar_t* targetPath) {
  const std::wstring path = targetPath ? targetPath : L"";
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

void Store(KXIString*& slot, const std::wstring& text) {
  if (slot) {
    slot->SetText(text.c_str());
    return;
  }
  if (CreateKXIString(text.c_str(), &slot) < 0) slot = nullptr;
}

bool ReadValue(HKEY key, const wchar_t* name, std::wstring& value) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
    return false;
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  value = text;
  return true;
}

bool WriteValue(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring Absolute(const std::wstring& text, const std::wstring& folder) {
  std::wstring copy = text;
  const wchar_t* answer = GENTOR_GetAbsoluteName(copy.data(), folder.c_str());
  return answer ? answer : L"";
}

std::wstring Relative(const std::wstring& text, const std::wstring& folder) {
  std::wstring copy = text;
  const wchar_t* answer = GENTOR_GetRelativeName(copy.data(), folder.c_str());
  return answer ? answer : L"";
}

// The run settings' reading; with `fallBack` a missing key or value puts the target's
// folder in place of the start folder.
int LoadRunSettings(KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName, bool fallBack) {
  if (!settings) return 0;
  const std::wstring folder = FolderOf(targetPath);
  HKEY key = nullptr;
  bool all = false;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyOf(projectName).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    std::wstring application, arguments, startIn;
    const bool hasApplication = ReadValue(key, L"Application", application);
    const bool hasArguments = ReadValue(key, L"Arguments", arguments);
    const bool hasStartIn = ReadValue(key, L"StartIn", startIn);
    RegCloseKey(key);
    if (hasApplication) Store(settings->application, Absolute(application, folder));
    if (hasArguments) Store(settings->arguments, arguments);
    if (hasStartIn) Store(settings->startIn, Absolute(startIn, folder));
    all = hasApplication && hasArguments && hasStartIn;
  }
  if (!all && fallBack) Store(settings->startIn, folder);
  return all ? 1 : 0;
}

}  // namespace

KXGSAPI int ProjectRunInfoLoad(KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName) {
  return LoadRunSettings(settings, targetPath, projectName, true);
}

KXGSAPI int ReadRunSettings(KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName) {
  return LoadRunSettings(settings, targetPath, projectName, false);
}

KXGSAPI int WriteRunSettings(const KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName) {
  return ProjectRunInfoSave(settings, targetPath, projectName);
}

KXGSAPI int ProjectRunInfoSave(const KXGRunSettings* settings, const wchar_t* targetPath, const wchar_t* projectName) {
  if (!settings) return 0;
  const std::wstring folder = FolderOf(targetPath);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyOf(projectName).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  const bool written = WriteValue(key, L"Application", Relative(TextOf(settings->application), folder)) &&
                       WriteValue(key, L"Arguments", TextOf(settings->arguments)) &&
                       WriteValue(key, L"StartIn", Relative(TextOf(settings->startIn), folder));
  RegCloseKey(key);
  return written ? 1 : 0;
}

KXGSAPI int BrowseForStartFolder(HWND owner, const wchar_t* title, const wchar_t* prompt, const wchar_t* initial,
                                 wchar_t* path) {
  if (!path) return 0;
  KXGBrowseFolderInit init{nullptr, nullptr};
  CreateKXIString(title, &init.title);
  CreateKXIString(initial, &init.folder);
  const int chosen = SyBrowseForFolder(owner, prompt, initial, BIF_DONTGOBELOWDOMAIN, BrowseFolderInitProc,
                                       reinterpret_cast<LPARAM>(&init), path, MAX_PATH);
  if (init.title) init.title->Release();
  if (init.folder) init.folder->Release();
  return chosen;
}
