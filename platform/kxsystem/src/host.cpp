// The IDE context record and the host API: the context, its session and pool, the
// hidden main window and the listener that hears what the IDE shows.
#include <windows.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_profile.h"
#include "file_properties.h"
#include "kxcommon/kc_url.h"
#include "kxruntime/rt_session.h"
#include "kxs_internal.h"

namespace {

// Builds and tears down the one IDE context of the process and gives the modules their way to it
// and to the host's settings. KxsHostCreate fills the context in the single Host record, and until
// it succeeds SyGetIdeContext answers null, which callers such as KxsHostSetTarget treat as
// failure. Messages to the hidden main window and reports from elsewhere pass through Report to
// one listener. Project, workspace, style library and registry names are kept in the same record,
// whether or not a context exists.
HINSTANCE g_module = nullptr;
const wchar_t kMainClass[] = L"KxsHostMainWindow";
constexpr UINT kRunSccQueue = 0x45F;

// The listener hears of a message before it is acted on, so a record that `l` points to is still
// whole at that moment.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The messages other modules send or post to the IDE's frame.
  if (message == WM_COMMAND || message >= WM_USER) {
    kxs::Report(KXS_EVENT_MAIN, message, w, l, nullptr, nullptr);
    // The source-control engine's refresh queue runs on this thread.
    if (message == kRunSccQueue && l) {
      // The hooks come as a copy, so the lock is no longer held while the queue runs.
      const SyLibraryPainterHooks hooks = kxs::LibraryPainterHooks();
      if (hooks.runSourceControlQueue) hooks.runSourceControlQueue(reinterpret_cast<void*>(l));
    }
    // A deleted entry's announcement: each a record of its own, read here and freed.
    if (message == SY_FRAME_ENTRY_DELETED && w == SY_FRAME_ENTRY_DELETED_KIND && l) {
      auto* request = reinterpret_cast<SyPainterRequest*>(l);
      // Both texts are closed at their last element before they are read as strings, whatever the
      // sender put there.
      request->name[259] = L'\0';
      request->library[259] = L'\0';
      kxs::Report(KXS_EVENT_ENTRY_DELETED, request->code, request->kind, l, request->name, request->library);
      // The record passes to this window with the message, so the sender must allocate it on the
      // process heap and not touch it afterwards. The listener has to copy the texts if it wants
      // to keep them.
      HeapFree(GetProcessHeap(), 0, request);
    }
    return 0;
  }
  // Each timer fires once: it is stopped at its first tick.
  if (message == WM_TIMER) {
    KillTimer(window, w);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The window is created without WS_VISIBLE and never shown; it serves as a target for messages and
// as an owner.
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

// Made on first use, so it is ready whichever module calls first, and it outlives each context
// made in it.
Host& TheHost() {
  static Host host;
  return host;
}

// Without a listener the event is dropped. The listener runs inside the call, on the caller's
// thread, and the texts are lent to it.
void Report(int event, uint32_t code, uintptr_t w, intptr_t l, const wchar_t* text1, const wchar_t* text2) {
  Host& host = TheHost();
  if (host.listener) host.listener(host.listenerData, event, code, w, l, text1, text2);
}

// A root set through KxsHostSetRegistryRoot wins; an empty one falls back to the key of the
// context's mode.
std::wstring RegistryRoot() {
  Host& host = TheHost();
  return host.registryRoot.empty() ? SyGetRegistryKey(host.context.mode) : host.registryRoot;
}

}  // namespace kxs

KXSAPI SyIdeContext* SyGetIdeContext(void) {
  kxs::Host& host = kxs::TheHost();
  return host.made ? &host.context : nullptr;
}

// The provider comes with a reference added, which the caller must release.
KXSAPI ISyServiceProvider* SyGetWorkspace(void) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return nullptr;
  context->services->AddRef();
  return context->services;
}

// The first matching test wins, so the order matters: bits 2 and 4 are settled by the first line,
// which leaves just bit 8 for the 0x0E test. Mode 0x10002 therefore gets the first key, not the
// second.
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
  // A second call returns the existing context and ignores its `mode`; KxsHostSetMode changes it.
  if (host.made) return &host.context;
  SyIdeContext& context = host.context;
  context = SyIdeContext{};
  context.mode = mode;
  context.pool = KcPoolCreate(0);
  if (!context.pool) return nullptr;
  context.session = RtSessionCreate(nullptr, nullptr, nullptr);
  context.services = kxs::MakeServiceProvider();
  context.mainWindow = MakeMainWindow();
  // The parts are checked together, so each one that was made is given back, the pool last, and
  // the record is blank for another try.
  if (!context.session || !context.services || !context.mainWindow) {
    if (context.services) context.services->Release();
    if (context.session) RtSessionDestroy(context.session);
    if (context.mainWindow) DestroyWindow(context.mainWindow);
    KcPoolDestroy(context.pool);
    context = SyIdeContext{};
    return nullptr;
  }
  context.clientWindow = context.mainWindow;
  // Set before the offer below, so that SyGetIdeContext already answers while the service is being
  // offered.
  host.made = true;
  // A project named before the context was made is offered now.
  kxs::OfferCurrentProject(!host.projectFile.empty());
  return &context;
}

KXSAPI void KxsHostDestroy(void) {
  kxs::Host& host = kxs::TheHost();
  if (!host.made) return;
  SyIdeContext& context = host.context;
  // Cleared first, so that code run by the teardown gets null from SyGetIdeContext instead of a
  // context in pieces.
  host.made = false;
  context.services->Release();
  RtSessionDestroy(context.session);
  DestroyWindow(context.mainWindow);
  KcPoolDestroy(context.pool);
  context = SyIdeContext{};
  // Queued answers and the open files end with the context. The listener, registry root and style
  // library name stay for the next one.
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

// The text lives in a static string that the next call overwrites, so a caller must copy it to
// keep it.
KXSAPI const wchar_t* KxsHostRegistryRoot(void) {
  static std::wstring root;
  root = kxs::RegistryRoot();
  return root.c_str();
}

KXSAPI void KxsHostSetStyleLibraryName(const wchar_t* name) {
  kxs::TheHost().styleLibrary = name && *name ? name : L"kxstyle170.kxl";
}

KXSAPI void KxsHostSetGenerationDefaults(const SyGenerationDefaults* defaults) {
  kxs::Host& host = kxs::TheHost();
  if (defaults) {
    // The host keeps its own copy, and the context points to that, so the caller's record may go
    // away after the call. The four font faces are closed at their last character.
    host.generationDefaults = *defaults;
    host.generationDefaults.fonts[0].face[31] = host.generationDefaults.fonts[1].face[31] = L'\0';
    host.generationDefaults.fonts[2].face[31] = host.generationDefaults.fonts[3].face[31] = L'\0';
    host.context.generationDefaults = &host.generationDefaults;
  } else {
    host.context.generationDefaults = nullptr;
  }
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
  // Kept for MakeMainWindow, which registers its class and creates its window under this module.
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

KXSAPI int KxsHostSetTarget(const wchar_t* path) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services || !path) return 0;
  ISyWorkspace* workspace = nullptr;
  ISyTarget* target = nullptr;
  IKcString* file = nullptr;
  // Each step runs only if the one before succeeded; what was not reached stays null and is
  // skipped by the releases below. A failure in a later step does not undo an AddTarget already
  // done.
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
    // A name that cannot be stored counts as no project, so the service is taken back below.
    kxs::TheHost().projectFile.clear();
  }
  // The current-project service is offered while a project is open.
  kxs::OfferCurrentProject(!kxs::TheHost().projectFile.empty());
}

KXSAPI void KxsHostSetWorkspaceFile(const wchar_t* path) {
  try {
    kxs::TheHost().workspaceFile = path ? path : L"";
  } catch (...) {
    kxs::TheHost().workspaceFile.clear();
  }
}

namespace {

// A string value of a settings key.
bool SetKeyValue(ISySettingsKey* key, const std::wstring& name, const std::wstring& value) {
  IKcString* nameText = nullptr;
  IKcString* valueText = nullptr;
  bool done = SUCCEEDED(KcStringCreate(name.c_str(), &nameText)) && nameText &&
              SUCCEEDED(KcStringCreate(value.c_str(), &valueText)) && valueText &&
              SUCCEEDED(key->SetValue(nameText, valueText));
  if (valueText) valueText->Release();
  if (nameText) nameText->Release();
  return done;
}

// The "entry" of a URL text's bag, or "" (the text read up to the key's end).
std::wstring EntryOf(const std::wstring& url) {
  IKX_PropertySet* bag = nullptr;
  std::wstring entry;
  if (SUCCEEDED(KcUrlParse(url.c_str(), &bag)) && bag) {
    IKcString* key = nullptr;
    IKcString* value = nullptr;
    const wchar_t* text = nullptr;
    if (SUCCEEDED(KcStringCreate(L"entry", &key)) && key && SUCCEEDED(bag->GetPropertyAsString(key, &value)) && value &&
        SUCCEEDED(value->GetText(&text)) && text)
      entry = text;
    if (value) value->Release();
    if (key) key->Release();
    bag->Release();
  }
  return entry;
}

}  // namespace

// Writes the ";"-separated URLs as a recent list under three settings roots: the value "MRUList"
// holds the names in order, and each name holds its URL. Returns the highest number of URLs
// written under one root, 0 for an empty list, or -1 when no root took the list.
KXSAPI int KxsHostSetRecentObjects(const wchar_t* urls) {
  try {
    std::vector<std::wstring> items;
    const std::wstring list = urls ? urls : L"";
    for (size_t start = 0; start < list.size();) {
      size_t end = list.find(L';', start);
      if (end == std::wstring::npos) end = list.size();
      // Empty parts are skipped: "a;;b" gives two items.
      if (end > start) items.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    // The names: the entry's own (when it is a plain name), else its place in the list.
    std::vector<std::wstring> names;
    std::wstring joined;
    for (size_t i = 0; i < items.size(); ++i) {
      std::wstring name = EntryOf(items[i]);
      // A ";" would split the name in the joined list, and "MRUList" is the name of the list value
      // itself.
      const bool plain =
          !name.empty() && name.size() < 200 && name.find_first_of(L";\\") == std::wstring::npos && name != L"MRUList";
      if (!plain) name = L"Object" + std::to_wstring(i + 1);
      for (const std::wstring& taken : names)
        if (_wcsicmp(taken.c_str(), name.c_str()) == 0) name = L"Object" + std::to_wstring(i + 1);
      names.push_back(name);
      joined += (i ? L";" : L"") + name;
    }
    SyIdeContext* context = SyGetIdeContext();
    if (!context || !context->services) return -1;
    int written = -1;
    static const IID kRoots[] = {KXS_IDE_GUID(C2), KXS_IDE_GUID(DB), KXS_IDE_GUID(BA)};
    for (const IID& root : kRoots) {
      ISySettingsKey* settings = nullptr;
      // A root that is not offered is passed over, and the others are still written.
      if (FAILED(context->services->QueryService(root, reinterpret_cast<void**>(&settings))) || !settings) continue;
      IKcString* name = nullptr;
      ISySettingsKey* key = nullptr;
      if (SUCCEEDED(KcStringCreate(L"MRUList", &name)) && name) {
        // The list is written anew: the key of an earlier list goes first.
        settings->DeleteChild(name);
        if (FAILED(settings->CreateChild(name, KEY_ALL_ACCESS, &key))) key = nullptr;
      }
      if (name) name->Release();
      settings->Release();
      if (!key) continue;
      // The list value goes first; without it the named values could not be found, so none are
      // written and the root counts as failed.
      int count = SetKeyValue(key, L"MRUList", joined) ? 0 : -1;
      for (size_t i = 0; count >= 0 && i < items.size(); ++i)
        if (SetKeyValue(key, names[i], items[i])) ++count;
      key->Release();
      if (count > written) written = count;
    }
    return written;
  } catch (...) {
    return -1;
  }
}

// Returns the length copied. 0 means that no project is open or that the name does not fit with
// its terminator; the buffer is empty in both cases.
KXSAPI int SyGetProjectFileName(wchar_t* buffer, int size) {
  if (!buffer || size < 1) return 0;
  const std::wstring& file = kxs::TheHost().projectFile;
  if (file.size() >= static_cast<size_t>(size)) {
    buffer[0] = L'\0';
    return 0;
  }
  wmemcpy(buffer, file.c_str(), file.size() + 1);
  return static_cast<int>(file.size());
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
// Guards the hook table, so that a reader never sees one that is half replaced.
std::mutex g_libraryPainterLock;
SyLibraryPainterHooks g_libraryPainter{};
}  // namespace

SyLibraryPainterHooks kxs::LibraryPainterHooks() {
  std::lock_guard<std::mutex> hold(g_libraryPainterLock);
  return g_libraryPainter;
}

// The table is copied, so the caller need not keep it; null clears each hook.
KXSAPI void SySetLibraryPainterHooks(const SyLibraryPainterHooks* hooks) {
  std::lock_guard<std::mutex> hold(g_libraryPainterLock);
  g_libraryPainter = hooks ? *hooks : SyLibraryPainterHooks{};
}
