// kxlibrary's tree browser showing a folder of 10,000 files: the root set (its folder item
// listed through the file provider, one node per file, sorted by type rank and label)
// against inserting the same 10,000 labels, presorted, as the children of one node of a
// tree control and expanding it; a second row gives the folder's listing alone against the
// same baseline. The IDE context is kxsystem's host context of this process. A third row
// sets the tree against the same nodes made the plain way: the folder read with
// FindFirstFileExW, the file names sorted by their sort keys (the user's locale, letter case
// ignored: the listing's own order) and inserted as in the baseline.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_ratio.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"

namespace {

constexpr int kFiles = 10000;

struct Setup {
  std::wstring top;
  std::vector<std::wstring> labels;
  HWND parent = nullptr;
  HWND plain = nullptr;
  IUB_Browser* browser = nullptr;
  IUB_ProviderItem* root = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_browsers: %s\n", what);
  std::exit(1);
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) Fail("kxlibrary.dll lacks an export");
  return entry;
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    s.top = kxbench::MakeBenchFolder(L"bench_browsers_");
    if (s.top.empty()) Fail("the folder cannot be made");
    // Written in reverse order: the listing does not hand them out sorted by chance.
    for (int i = kFiles - 1; i >= 0; --i) {
      wchar_t name[32];
      swprintf(name, 32, L"file_%05d.txt", i);
      HANDLE file = CreateFileW((s.top + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) Fail("a file cannot be made");
      CloseHandle(file);
      s.labels.insert(s.labels.begin(), name);
    }
    SyIdeContext* context = KxsHostCreate(1);
    if (!context) Fail("no host context");
    KcControlsRegisterClasses();
    s.parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    s.plain = CreateWindowExW(0, KC_TREEVIEW_CLASS, L"", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0,
                              0, 400, 600, s.parent, nullptr, nullptr, nullptr);
    HMODULE library = LoadLibraryW(L"kxlibrary.dll");
    if (!library || !s.parent || !s.plain) Fail("no kxlibrary.dll or no window");
    auto createTree = Export<PL_CreateTreeBrowserFn>(library, "PL_CreateTreeBrowser");
    auto createManager = Export<PL_CreateProviderManagerFn>(library, "PL_CreateProviderManager");
    IUnknown* host = context->services;
    if (FAILED(createTree(host, IID_IUB_Browser, s.parent, reinterpret_cast<void**>(&s.browser))) || !s.browser)
      Fail("no tree browser");
    s.browser->Move(0, 0, 400, 600);
    IKX_PropertySet* url = nullptr;
    IUB_ProviderManager* manager = nullptr;
    if (FAILED(KcUrlParse((L"file://" + s.top).c_str(), &url)) ||
        FAILED(createManager(host, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager))) ||
        FAILED(manager->CreateItem(url, &s.root)) || !s.root)
      Fail("no folder item");
    manager->Release();
    url->Release();
    return s;
  }();
  return s;
}

int CountNodes(HWND tree) {
  HTREEITEM root = TreeView_GetRoot(tree);
  int count = 0;
  for (HTREEITEM node = root ? TreeView_GetChild(tree, root) : nullptr; node;
       node = TreeView_GetNextSibling(tree, node))
    ++count;
  return count;
}

void TreeBrowser(benchmark::State& state) {
  Setup& s = The();
  HWND control = nullptr;
  s.browser->GetControl(&control);
  for (auto _ : state) {
    // Setting the root anew clears the tree and lists the folder again.
    s.browser->SetRootEx(s.root, 0, 1, 0);
  }
  if (CountNodes(control) != kFiles) state.SkipWithError("the tree does not show every file");
}

// Empties the plain tree view and inserts its root "top"; `insert` is left set for the
// root's children.
HTREEITEM PlainTreeRoot(HWND tree, TVINSERTSTRUCTW& insert) {
  TreeView_DeleteAllItems(tree);
  insert = {};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  wchar_t top[] = L"top";
  insert.item.pszText = top;
  const HTREEITEM root = TreeView_InsertItem(tree, &insert);
  insert.hParent = root;
  return root;
}

void PresortedLabels(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    TVINSERTSTRUCTW insert = {};
    const HTREEITEM root = PlainTreeRoot(s.plain, insert);
    for (std::wstring& label : s.labels) {
      insert.item.pszText = label.data();
      TreeView_InsertItem(s.plain, &insert);
    }
    TreeView_Expand(s.plain, root, TVE_EXPAND);
  }
  if (CountNodes(s.plain) != kFiles) state.SkipWithError("the plain tree lacks nodes");
}

// The folder's listing alone, as the tree asks for it (its headings, then each heading's
// entries): the file provider's share of the tree's time.
void ListOnly(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    IKcEnumUnknown* headings = nullptr;
    s.root->EnumChildren(&headings);
    IUnknown* heading = nullptr;
    ULONG got = 0;
    int n = 0;
    while (headings && headings->Next(1, &heading, &got) == S_OK && got) {
      IUB_ProviderItem* item = nullptr;
      heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item));
      IKcEnumUnknown* entries = nullptr;
      if (item && SUCCEEDED(item->EnumChildren(&entries)) && entries) {
        IUnknown* entry = nullptr;
        while (entries->Next(1, &entry, &got) == S_OK && got) {
          ++n;
          entry->Release();
        }
        entries->Release();
      }
      if (item) item->Release();
      heading->Release();
    }
    if (headings) headings->Release();
    benchmark::DoNotOptimize(n);
  }
}

void PlainListing(benchmark::State& state) {
  Setup& s = The();
  std::vector<std::pair<std::string, std::wstring>> names;
  for (auto _ : state) {
    names.clear();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((s.top + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char key[1024];
        const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, found.cFileName, -1,
                                      reinterpret_cast<wchar_t*>(key), sizeof key);
        names.emplace_back(std::string(key, size > 0 ? static_cast<size_t>(size) : 0), found.cFileName);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    std::sort(names.begin(), names.end());
    TVINSERTSTRUCTW insert = {};
    const HTREEITEM root = PlainTreeRoot(s.plain, insert);
    for (auto& name : names) {
      insert.item.pszText = name.second.data();
      TreeView_InsertItem(s.plain, &insert);
    }
    TreeView_Expand(s.plain, root, TVE_EXPAND);
  }
  if (CountNodes(s.plain) != kFiles) state.SkipWithError("the plain tree lacks nodes");
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("browsers/tree", TreeBrowser, 1)->Unit(benchmark::kMillisecond);
    table.Add("browsers/presorted", PresortedLabels, 1)->Unit(benchmark::kMillisecond);
    table.Add("browsers/listing", ListOnly, 1)->Unit(benchmark::kMillisecond);
    table.Add("browsers/plain_listing", PlainListing, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"10,000-node tree (aim < 3)", "browsers/tree", "browsers/presorted"},
                                {"its folder listing alone", "browsers/listing", "browsers/presorted"},
                                {"the same nodes made the plain way", "browsers/tree", "browsers/plain_listing"}});
  Setup& s = The();
  s.root->Release();
  s.browser->Close();
  DestroyWindow(s.parent);
  kxbench::RemoveFlatFolder(s.top);
  return result;
}
