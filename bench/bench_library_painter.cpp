// kxlibrary's library painter opened (PL_Create) on a library of 2,000 entries (1,000
// windows, compiled and source) until its list view shows the library's rows, then closed,
// against a list browser alone (PL_CreateListBrowser in a window of its own) rooted at the
// same library until its rows show. The painter's saved layout roots its list at the
// library. The IDE context is kxsystem's host context of this process.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "bench_ratio.h"
#include "bench_window_library.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"

namespace {

// Times opening and closing the whole painter against opening and closing one list browser, both
// showing the same library. The() builds the library, points the registry at a private root, saves
// the layout there and makes the host window before either loop starts. Both benchmarks judge
// success by the row count that ListRows finds in the window tree, then tear their windows down
// and drain the message queue before the next round. main removes the library and the registry
// root.
constexpr int kWindows = 1000;

using CreatePainterFn = HWND(WINAPI*)(uint32_t, uint32_t, uint32_t, uint32_t, SyIdeContext*);

struct Setup {
  SyIdeContext* context = nullptr;
  std::wstring path;
  std::wstring url;
  std::wstring registryRoot;
  CreatePainterFn createPainter = nullptr;
  PL_CreateListBrowserFn createList = nullptr;
  PL_CreateProviderManagerFn createManager = nullptr;
  HWND host = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_library_painter: %s\n", what);
  std::exit(1);
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  auto entry = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  if (!entry) Fail(name);
  return entry;
}

void Pump() {
  MSG message;
  // PeekMessageW does not wait, so this ends once the queue is empty; messages posted during a
  // teardown are dealt with before the next round opens its windows.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The rows of the first list control below the window (the list browser's control class
// "KXListView32_100" or the system's).
int ListRows(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = L"";
    GetClassNameW(child, name, 64);
    // A list control ends the search at this level even when it has no rows.
    if (wcscmp(name, L"KXListView32_100") == 0 || wcscmp(name, WC_LISTVIEWW) == 0)
      return static_cast<int>(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
    const int rows = ListRows(child);
    // Zero may mean no list below this child or an empty one; either way the search moves on to
    // the next sibling.
    if (rows > 0) return rows;
  }
  return 0;
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    s.context = KxsHostCreate(1);
    if (!s.context) Fail("no host context");
    s.registryRoot = L"Software\\BenchLibraryPainter\\" + std::to_wstring(GetCurrentProcessId());
    // The root is set before the layout is saved, so that the layout goes under this process's own
    // key, which main deletes whole.
    KxsHostSetRegistryRoot(s.registryRoot.c_str());
    const char* error = nullptr;
    s.path = kxbench::MakeWindowLibrary(s.context->pool, L"bench_library_painter_", kWindows, &error);
    if (s.path.empty()) Fail(error);
    s.url = L"file://" + s.path + L"?type=Library";
    // The painter's list opens on the library.
    const std::wstring layout = L"KXTV{0 _PL_TVBV_{1 [file://?type=Computer][]}36 _PL_LVBV_{1 [" + s.url +
                                L"][][0,tna,][135,105,105,45,550,]}64 }";
    SyRegSetValue(s.context, L"Layout\\Default", L"Library", layout.c_str());
    HMODULE kxlibrary = LoadLibraryW(L"kxlibrary.dll");
    s.createPainter = Export<CreatePainterFn>(kxlibrary, "PL_Create");
    s.createList = Export<PL_CreateListBrowserFn>(kxlibrary, "PL_CreateListBrowser");
    s.createManager = Export<PL_CreateProviderManagerFn>(kxlibrary, "PL_CreateProviderManager");
    RECT box{0, 0, 800, 600};
    // The rectangle grows by the frame, and its left and top turn negative, so the window size is
    // taken as differences. With an 8-pixel border and a 31-pixel top, 800 by 600 becomes 816 by
    // 639, leaving a client area of 800 by 600, the size ListAlone gives its browser.
    AdjustWindowRect(&box, WS_OVERLAPPEDWINDOW, FALSE);
    s.host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, box.right - box.left,
                             box.bottom - box.top, nullptr, nullptr, nullptr, nullptr);
    if (!s.host) Fail("no host window");
    return s;
  }();
  return s;
}

void PainterOpen(benchmark::State& state) {
  Setup& s = The();
  int rows = 0;
  for (auto _ : state) {
    HWND painter = s.createPainter(0, 0, 0, 0, s.context);
    if (!painter) {
      state.SkipWithError("the painter does not open");
      break;
    }
    // No messages are pumped first, so the rows have to be in the list by the time PL_Create
    // returns.
    rows = ListRows(painter);
    // The painter's parent is destroyed, which takes the painter down with it.
    DestroyWindow(GetParent(painter));
    Pump();
  }
  if (rows < 1) state.SkipWithError("the painter's list shows no rows");
}

void ListAlone(benchmark::State& state) {
  Setup& s = The();
  int rows = 0;
  for (auto _ : state) {
    IUB_Browser* browser = nullptr;
    if (FAILED(s.createList(s.context->services, IID_IUB_Browser, s.host, 1, reinterpret_cast<void**>(&browser))) ||
        !browser) {
      state.SkipWithError("no list browser");
      break;
    }
    browser->Move(0, 0, 800, 600);
    IKX_PropertySet* url = nullptr;
    IUB_ProviderManager* manager = nullptr;
    IUB_ProviderItem* item = nullptr;
    // Each step needs the pointer made by the one before, so the chain stops at the first failure.
    // The list then gets no root, and a list without rows is reported after the loop.
    if (SUCCEEDED(KcUrlParse(s.url.c_str(), &url)) &&
        SUCCEEDED(s.createManager(s.context->services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager))) &&
        SUCCEEDED(manager->CreateItem(url, &item)) && item)
      browser->SetRoot(item);
    rows = ListRows(s.host);
    if (item) item->Release();
    if (manager) manager->Release();
    if (url) url->Release();
    browser->Close();
    browser->Release();
    Pump();
  }
  if (rows < 1) state.SkipWithError("the list shows no rows");
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "painter opened on a 2,000-entry library (aim < 2)",
                                             "painter/open", PainterOpen, "painter/list", ListAlone);
  Setup& s = The();
  DestroyWindow(s.host);
  DeleteFileW(s.path.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, s.registryRoot.c_str());
  return result;
}
