// The IDE context record and the host API: the context, its session and pool, the
// hidden main window and the listener that hears what the IDE shows.
#include <windows.h>

#include <mutex>
#include <new>

#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_session.h"
#include "kxs_internal.h"

namespace {

HINSTANCE g_module = nullptr;
const wchar_t kMainClass[] = L"KxsHostMainWindow";
constexpr UINT kRunSccQueue = 0x45F;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The messages other modules send or post to the IDE's frame.
  if (message == WM_COMMAND || message >= WM_USER) {
    kxs::Report(KXS_EVENT_MAIN, message, w, l, nullptr, nullptr);
    // The source-control engine's refresh queue runs on this thread.
    if (message == kRunSccQueue && l) {
      const SyLibraryPainterHooks hooks = kxs::LibraryPainterHooks();
      if (hooks.runSourceControlQueue) hooks.runSourceControlQueue(reinterpret_cast<void*>(l));
    }
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(window, w);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

HWND MakeMainWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = g_module;
  wc.lpszClassName = kMainClass;
  RegisterClassW(&wc);  // a second host in the process finds the class registered
  return CreateWindowExW(0, kMainClass, L"Korvexstudio", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                         g_module, nullptr);
}

}  // namespace

namespace kxs {

Host& TheHost() {
  static Host host;
  return host;
}

void Report(int event, uint32_t code, uintptr_t w, intptr_t l, const wchar_t* text1, const wchar_t* text2) {
  Host& host = TheHost();
  if (host.listener) host.listener(host.listenerData, event, code, w, l, text1, text2);
}

std::wstring RegistryRoot() {
  Host& host = TheHost();
  return host.registryRoot.empty() ? SyGetRegistryKey(host.context.mode) : host.registryRoot;
}

}  // namespace kxs

KXSAPI SyIdeContext* SyGetIdeContext(void) {
  kxs::Host& host = kxs::TheHost();
  return host.made ? &host.context : nullptr;
}

KXSAPI ISyServiceProvider* SyGetWorkspace(void) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return nullptr;
  context->services->AddRef();
  return context->services;
}

KXSAPI const wchar_t* SyGetRegistryKey(uint32_t mode) {
  if (mode & 0x06) return L"Software\\Talvern\\Velidor\\17.0";
  if (mode & 0x10000) return L"Software\\Talvern\\GridvaleDesignerPlugin\\3.0";
  if (mode & 0x0E) return L"Software\\Talvern\\GridvaleDesigner\\3.0";
  if (mode & 0x8000) return L"Software\\Talvern\\Workspace\\2.0\\KXDBParts";
  return L"Software\\Talvern\\Korvexstudio\\17.0";
}

KXSAPI const wchar_t* SyGetStyleLibraryName(void) { return kxs::TheHost().styleLibrary.c_str(); }

KXSAPI SyIdeContext* KxsHostCreate(uint32_t mode) {
  kxs::Host& host = kxs::TheHost();
  if (host.made) return &host.context;
  SyIdeContext& context = host.context;
  context = SyIdeContext{};
  context.mode = mode;
  context.pool = KcPoolCreate(0);
  if (!context.pool) return nullptr;
  context.session = RtSessionCreate(nullptr, nullptr, nullptr);
  context.services = kxs::MakeServiceProvider();
  context.mainWindow = MakeMainWindow();
  if (!context.session || !context.services || !context.mainWindow) {
    if (context.services) context.services->Release();
    if (context.session) RtSessionDestroy(context.session);
    if (context.mainWindow) DestroyWindow(context.mainWindow);
    KcPoolDestroy(context.pool);
    context = SyIdeContext{};
    return nullptr;
  }
  context.clientWindow = context.mainWindow;
  host.made = true;
  return &context;
}

KXSAPI void KxsHostDestroy(void) {
  kxs::Host& host = kxs::TheHost();
  if (!host.made) return;
  SyIdeContext& context = host.context;
  host.made = false;
  context.services->Release();
  RtSessionDestroy(context.session);
  DestroyWindow(context.mainWindow);
  KcPoolDestroy(context.pool);
  context = SyIdeContext{};
  host.answers.clear();
  host.projectFile.clear();
  host.workspaceFile.clear();
}

KXSAPI void KxsHostSetListener(KxsHostListener listener, void* data) {
  kxs::Host& host = kxs::TheHost();
  host.listener = listener;
  host.listenerData = data;
}

KXSAPI void KxsHostSetMode(uint32_t mode) { kxs::TheHost().context.mode = mode; }

KXSAPI int KxsHostSetSettingsFile(const wchar_t* path) { return KcProfileSetPath(path); }

KXSAPI int KxsHostSetRegistryRoot(const wchar_t* key) {
  try {
    kxs::TheHost().registryRoot = key ? key : L"";
    return 1;
  } catch (...) {
    return 0;
  }
}

KXSAPI const wchar_t* KxsHostRegistryRoot(void) {
  static std::wstring root;
  root = kxs::RegistryRoot();
  return root.c_str();
}

KXSAPI void KxsHostSetStyleLibraryName(const wchar_t* name) {
  kxs::TheHost().styleLibrary = name && *name ? name : L"kxstyle170.kxl";
}

KXSAPI void KxsHostQueueAnswer(int answer) { kxs::TheHost().answers.push_back(answer); }

KXSAPI void KxsHostReportStatus(int report) { kxs::TheHost().reportStatus = report != 0; }

KXSAPI void KxsHostPumpMessages(void) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

KXSAPI int KxsHostSetTarget(const wchar_t* path) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services || !path) return 0;
  ISyWorkspace* workspace = nullptr;
  ISyTarget* target = nullptr;
  IKcString* file = nullptr;
  bool ok = SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
            SUCCEEDED(KcStringCreate(path, &file)) &&
            SUCCEEDED(SyLoadTarget(context->services, file, &target, nullptr)) &&
            SUCCEEDED(workspace->AddTarget(target)) && SUCCEEDED(workspace->SetCurrentTarget(target)) &&
            SUCCEEDED(workspace->SetDefaultTarget(target));
  if (target) target->Release();
  if (file) file->Release();
  if (workspace) workspace->Release();
  return ok ? 1 : 0;
}

KXSAPI void KxsHostSetProject(const wchar_t* path) {
  try {
    kxs::TheHost().projectFile = path ? path : L"";
  } catch (...) {
    kxs::TheHost().projectFile.clear();
  }
}

KXSAPI void KxsHostSetWorkspaceFile(const wchar_t* path) {
  try {
    kxs::TheHost().workspaceFile = path ? path : L"";
  } catch (...) {
    kxs::TheHost().workspaceFile.clear();
  }
}

KXSAPI int SyGetWorkspaceFileName(wchar_t* buffer, int size) {
  if (!buffer || size < 1) return 0;
  const std::wstring& file = kxs::TheHost().workspaceFile;
  if (file.size() >= static_cast<size_t>(size)) {
    buffer[0] = L'\0';
    return 0;
  }
  wmemcpy(buffer, file.c_str(), file.size() + 1);
  return static_cast<int>(file.size());
}

namespace {
std::mutex g_libraryPainterLock;
SyLibraryPainterHooks g_libraryPainter{};
}  // namespace

SyLibraryPainterHooks kxs::LibraryPainterHooks() {
  std::lock_guard<std::mutex> hold(g_libraryPainterLock);
  return g_libraryPainter;
}

KXSAPI void SySetLibraryPainterHooks(const SyLibraryPainterHooks* hooks) {
  std::lock_guard<std::mutex> hold(g_libraryPainterLock);
  g_libraryPainter = hooks ? *hooks : SyLibraryPainterHooks{};
}
