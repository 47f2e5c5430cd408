// kxlibrary's object browser showing its System tab (the run time's system classes listed
// once and kept, the left pane filled with one item per class, the member headings of the
// first class shown) against listing the same classes from the run time (RtListClassEntries
// of the system group for both kinds) into a plain tree view. Each round comes to the
// System tab from the Enumerated tab. The IDE context is kxsystem's host context of this
// process.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "bench_ratio.h"
#include "kxcommon/kc_controls.h"
#include "kxlibrary/kxobjectbrowser.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace {

struct Setup {
  SyIdeContext* context = nullptr;
  HWND browser = nullptr;
  HWND tabs = nullptr;
  HWND left = nullptr;
  HWND parent = nullptr;
  HWND plain = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_object_browser: %s\n", what);
  std::exit(1);
}

BOOL CALLBACK FindBrowser(HWND window, LPARAM lParam) {
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (wcscmp(caption, L"Browser") == 0 && GetDlgItem(window, KXOB_TABS)) {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    s.context = KxsHostCreate(1);
    if (!s.context) Fail("no host context");
    KcControlsRegisterClasses();
    HMODULE library = LoadLibraryW(L"kxlibrary.dll");
    auto open = library ? reinterpret_cast<PL_BrowserFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_Browser")))
                        : nullptr;
    if (!open || !open(s.context, nullptr)) Fail("no object browser");
    EnumThreadWindows(GetCurrentThreadId(), &FindBrowser, reinterpret_cast<LPARAM>(&s.browser));
    if (!s.browser) Fail("the browser window is not found");
    s.tabs = GetDlgItem(s.browser, KXOB_TABS);
    HWND control = FindWindowExW(s.browser, nullptr, KXOB_MULTITREE_CLASS, nullptr);
    s.left = control ? reinterpret_cast<HWND>(SendMessageW(control, KXOB_MTM_GETPANE, 1, 0)) : nullptr;
    s.parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    s.plain = CreateWindowExW(0, KC_TREEVIEW_CLASS, L"", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0,
                              0, 400, 600, s.parent, nullptr, nullptr, nullptr);
    if (!s.left || !s.plain) Fail("no pane or no tree view");
    return s;
  }();
  return s;
}

void SelectTab(const Setup& s, int tab) {
  TabCtrl_SetCurSel(s.tabs, tab);
  NMHDR changed{s.tabs, KXOB_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(s.browser, WM_NOTIFY, KXOB_TABS, reinterpret_cast<LPARAM>(&changed));
}

int CountRoots(HWND tree) {
  int count = 0;
  for (HTREEITEM node = TreeView_GetRoot(tree); node; node = TreeView_GetNextSibling(tree, node)) ++count;
  return count;
}

void SystemTab(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    state.PauseTiming();
    SelectTab(s, 8);
    state.ResumeTiming();
    SelectTab(s, 7);
  }
  if (CountRoots(s.left) < 10) state.SkipWithError("the System tab lists too few classes");
}

void RuntimeListing(benchmark::State& state) {
  Setup& s = The();
  RtSession* session = s.context->session;
  for (auto _ : state) {
    // As the tab does, the items shown before go first.
    TreeView_DeleteAllItems(s.plain);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.cChildren = 1;
    for (uint32_t code : {16508u, 16597u}) {
      uint32_t count = 0;
      RtClassEntryRef* refs = RtListClassEntries(session, RtSystemGroup(session), code, &count);
      for (uint32_t k = 0; refs && k < count; ++k) {
        insert.item.pszText = const_cast<wchar_t*>(refs[k].name);
        TreeView_InsertItem(s.plain, &insert);
      }
      if (refs) RtSessionFree(session, refs);
    }
  }
  if (CountRoots(s.plain) < 10) state.SkipWithError("the run time lists too few classes");
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("object_browser/system_tab", SystemTab, 1)->Unit(benchmark::kMicrosecond);
    table.Add("object_browser/runtime_listing", RuntimeListing, 1)->Unit(benchmark::kMicrosecond);
  }
  const int result =
      table.Run(argc, argv,
                {{"the System objects tab (aim < 2)", "object_browser/system_tab", "object_browser/runtime_listing"}});
  SendMessageW(The().browser, WM_CLOSE, 0, 0);
  DestroyWindow(The().parent);
  return result;
}
