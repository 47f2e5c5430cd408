// The operations of --gitsvn, each one call of the front end's objects:
//   factory KIND          "object" or "null"
//   get KEY               "RESULT VALUE"
//   set KEY VALUE|-       "RESULT" (- writes an empty value)
//   proxy                 "RESULT URL PORT USER PASS TIMEOUT" (- for an empty text)
//   libs workspace|target FILE   one "lib PATH" line per library, then "RESULT"
//   string ID             "RESULT TEXT"
#include "gitsvn_ops.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "kxsystem.h"

namespace {

// The slots the module reaches, as kxlibrary lays them out.
class UserUI {
 public:
  virtual long EnumPublicActions(void*, void**) = 0;
  virtual long EnumGitActions(void*, void**) = 0;
  virtual long EnumSvnActions(void*, void**) = 0;
  virtual long SelectSystemType(int*, int*, void*) = 0;
  virtual long ShowAddWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowConnectWorkspaceDialog(void*, int, void*, const wchar_t*) = 0;
  virtual long ShowCommitDialog(wchar_t*, long, int*, void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowConfirmDialog(void*, void*, const wchar_t*, const wchar_t*, long) = 0;
  virtual long ShowSettingsDialog(void*, int, long, const wchar_t*) = 0;
  virtual long ShowAuthorInfoDialog(void*, wchar_t*, long, wchar_t*, long, long) = 0;
  virtual long LoadResourceString(wchar_t*, long, unsigned) = 0;
  virtual void Release() = 0;
};

class SettingsFile {
 public:
  virtual long GetItemPath(void*, void*, void*, wchar_t*, long) = 0;
  virtual long EnumItemFiles(void*, void*, void*, void(__stdcall*)(const wchar_t*, void*), void*, int32_t*) = 0;
  virtual long GetSelectionTarget(void*, wchar_t*) = 0;
  virtual long IsWorkspaceItem(void*) = 0;
  virtual long IsTargetItem(void*) = 0;
  virtual long GetProxySettings(wchar_t*, long, int32_t*, wchar_t*, long, wchar_t*, long, int32_t*) = 0;
  virtual long GetSetting(const wchar_t*, wchar_t*) = 0;
  virtual long SetSetting(const wchar_t*, const wchar_t*) = 0;
  virtual void Destroy() = 0;
};

class Compiler {
 public:
  virtual long ExportLibrary(const wchar_t*, const wchar_t*, int32_t*, long) = 0;
  virtual long SyncFromSources(void*, long, const wchar_t*, const wchar_t*) = 0;
  virtual long ExportObject(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, unsigned char,
                            long) = 0;
  virtual long ImportObject(const wchar_t*, const wchar_t*, int32_t*, void*, const wchar_t*) = 0;
  virtual long GetObjectSource(const wchar_t*, const wchar_t*, wchar_t**, int32_t*, int32_t*) = 0;
  virtual long EnumWorkspaceLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumTargetLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumLibraryObjects(const wchar_t*, void(__stdcall*)(const wchar_t*, void*), void*) = 0;
  virtual long GetObjectInfo(const wchar_t*, const wchar_t*, int32_t*, int32_t*, int32_t*) = 0;
  virtual void Destroy() = 0;
};

HMODULE g_library = nullptr;
HMODULE g_srcctl = nullptr;
GitSvnHost* g_host = nullptr;

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  std::wstring folder(self);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

void* Create(int kind) {
  if (!g_library) g_library = LoadLibraryW((ProgramFolder() + L"kxlibrary.dll").c_str());
  auto create = g_library ? reinterpret_cast<void* (*)(int)>(
                                reinterpret_cast<void*>(GetProcAddress(g_library, "CreateSourceControlInterface")))
                          : nullptr;
  if (!create) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no CreateSourceControlInterface\n");
    exit(2);
  }
  return create(kind);
}

std::wstring Shown(const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); }

void __stdcall OnLibrary(const wchar_t* library, const wchar_t*) { g_host->line(L"lib " + Shown(library)); }

void Factory(GitSvnHost& host) {
  const std::wstring kind = host.take(L"KIND");
  const int number = kind == L"ui"         ? 0
                     : kind == L"file"     ? 1
                     : kind == L"compiler" ? 2
                     : kind == L"null"     ? 3
                                           : static_cast<int>(wcstol(kind.c_str(), nullptr, 0));
  void* object = Create(number);
  host.line(object ? L"object" : L"null");
  if (!object) return;
  if (number == 0 || (number & 0xFFFF) == 0) static_cast<UserUI*>(object)->Release();
  else if ((number & 0xFFFF) == 1) static_cast<SettingsFile*>(object)->Destroy();
  else static_cast<Compiler*>(object)->Destroy();
}

}  // namespace

void SrcctlLoad(GitSvnHost& host) {
  const std::wstring path = host.takePath(L"DLL");
  SyIdeContext* context = SyGetIdeContext();
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = LoadLibraryW(path.c_str());
  const DWORD error = g_srcctl ? 0 : GetLastError();
  if (context) context->sourceControlModule = g_srcctl;
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", static_cast<unsigned>(error));
  host.line(text);
}

void GitSvnOperation(GitSvnHost& host) {
  g_host = &host;
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"factory") {
    Factory(host);
  } else if (operation == L"get" || operation == L"set" || operation == L"proxy") {
    auto* file = static_cast<SettingsFile*>(Create(1));
    if (operation == L"get") {
      const std::wstring key = host.take(L"KEY");
      wchar_t value[261] = {};
      const long result = file->GetSetting(key.c_str(), value);
      host.line(std::to_wstring(result) + L" " + Shown(value));
    } else if (operation == L"set") {
      const std::wstring key = host.take(L"KEY");
      const std::wstring value = host.take(L"VALUE|-");
      host.line(std::to_wstring(file->SetSetting(key.c_str(), value == L"-" ? L"" : value.c_str())));
    } else {
      wchar_t url[261] = {}, user[261] = {}, password[261] = {};
      int32_t port = -1, timeout = -1;
      const long result = file->GetProxySettings(url, 261, &port, user, 261, password, 261, &timeout);
      host.line(std::to_wstring(result) + L" " + Shown(url) + L" " + std::to_wstring(port) + L" " + Shown(user) + L" " +
                Shown(password) + L" " + std::to_wstring(timeout));
      SecureZeroMemory(password, sizeof password);
    }
    file->Destroy();
  } else if (operation == L"libs") {
    const std::wstring kind = host.take(L"workspace|target");
    const std::wstring path = host.takePath(L"FILE");
    auto* compiler = static_cast<Compiler*>(Create(2));
    const long result = kind == L"workspace" ? compiler->EnumWorkspaceLibraries(path.c_str(), OnLibrary)
                                             : compiler->EnumTargetLibraries(path.c_str(), OnLibrary);
    host.line(std::to_wstring(result));
    compiler->Destroy();
  } else if (operation == L"string") {
    const unsigned id = static_cast<unsigned>(wcstoul(host.take(L"ID").c_str(), nullptr, 0));
    auto* ui = static_cast<UserUI*>(Create(0));
    wchar_t text[512] = {};
    const long result = ui->LoadResourceString(text, 512, id);
    host.line(std::to_wstring(result) + L" " + Shown(text));
    ui->Release();
  } else {
    fwprintf(stderr, L"kxdevhost: unknown --gitsvn operation %ls\n", operation.c_str());
    exit(2);
  }
}

void GitSvnClose() {
  if (SyIdeContext* context = SyGetIdeContext()) context->sourceControlModule = nullptr;
  if (g_srcctl) FreeLibrary(g_srcctl);
  g_srcctl = nullptr;
}
