// kxlibrary's "Windows" heading of a library of 2,000 entries (1,000 windows, compiled and
// source): its listing (one entry item per compiled window, each with its source entry's
// line) against the run time's own listing of the same entries into a sorted list box
// (LMI_OpenLibrary, LMI_ListEntriesExtended of both patterns with LMI_GetLibEntryListInfo,
// LMI_CloseLibrary). The IDE context is kxsystem's host context of this process.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "bench_window_library.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxsystem.h"

namespace {

// Times two ways of listing the same library and checks each by its count. The() makes the
// library, loads both DLLs and creates the heading once, so Heading measures the enumeration of
// its children and not its creation. RuntimeListing opens the library, fills a fresh list box
// through the run time's callback and closes the library in each iteration. The heading should
// yield 1,000 items and the list box 2,000, since the box takes compiled and source entries as
// separate lines.
constexpr int kWindows = 1000;

using OpenFn = void*(__cdecl*)(void*, const char*, int, int);
using ListProc = int(__cdecl*)(KcLibEntryRecord*, void*);
using ListFn = int(__cdecl*)(void*, const char*, ListProc, void*);
using CloseFn = int(__cdecl*)(void*);
using HeadingFn = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, REFIID, void**);

struct Setup {
  std::wstring path;
  std::string narrowPath;
  IUB_ProviderItem* heading = nullptr;
  OpenFn open = nullptr;
  ListFn list = nullptr;
  // An export of the run time that is passed back to it as the callback for the listed entries.
  ListProc info = nullptr;
  CloseFn close = nullptr;
  HWND parent = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_library_tree: %s\n", what);
  std::exit(1);
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  auto entry = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  if (!entry) Fail(name);
  return entry;
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    SyIdeContext* context = KxsHostCreate(1);
    if (!context) Fail("no host context");
    const char* error = nullptr;
    s.path = kxbench::MakeWindowLibrary(context->pool, L"bench_library_tree_", kWindows, &error);
    if (s.path.empty()) Fail(error);
    // The size includes the terminating null, and the string is made one shorter. For an
    // 8-character ASCII path the call gives 9, the string holds 8, and the second call's null
    // lands on the string's own terminator. A failed call gives 0 and leaves the string empty.
    const int size = WideCharToMultiByte(CP_ACP, 0, s.path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    s.narrowPath.assign(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, s.path.c_str(), -1, s.narrowPath.data(), size, nullptr, nullptr);

    HMODULE runtime = LoadLibraryW(L"kxruntime.dll");
    s.open = Export<OpenFn>(runtime, "LMI_OpenLibrary");
    s.list = Export<ListFn>(runtime, "LMI_ListEntriesExtended");
    s.info = Export<ListProc>(runtime, "LMI_GetLibEntryListInfo");
    s.close = Export<CloseFn>(runtime, "LMI_CloseLibrary");
    // A message-only window is enough as a parent for the list boxes, which are never shown.
    s.parent = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    HMODULE kxlibrary = LoadLibraryW(L"kxlibrary.dll");
    auto create = Export<HeadingFn>(kxlibrary, "PL_CreateWindowExpansions");
    IKX_PropertySet* url = nullptr;
    if (FAILED(KcUrlParse((L"file://" + s.path + L"?type=Library").c_str(), &url)) ||
        FAILED(create(context->services, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(&s.heading))) ||
        !s.heading)
      Fail("no windows heading");
    url->Release();
    return s;
  }();
  return s;
}

void Heading(benchmark::State& state) {
  Setup& s = The();
  int count = 0;
  for (auto _ : state) {
    IKcEnumUnknown* children = nullptr;
    if (FAILED(s.heading->EnumChildren(&children)) || !children) state.SkipWithError("no listing");
    count = 0;
    IUnknown* item = nullptr;
    // Next gives S_OK only while it delivers the one item asked for. Clearing item afterwards
    // keeps a released pointer from passing the test in the next round.
    while (children && children->Next(1, &item, nullptr) == S_OK && item) {
      ++count;
      item->Release();
      item = nullptr;
    }
    if (children) children->Release();
  }
  if (count != kWindows) state.SkipWithError("the heading does not list every window");
}

void RuntimeListing(benchmark::State& state) {
  Setup& s = The();
  LRESULT count = 0;
  for (auto _ : state) {
    HWND box = CreateWindowExW(0, L"listbox", L"", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 0, 0, s.parent, nullptr,
                               nullptr, nullptr);
    KcEntryListContext context{nullptr, nullptr, box};
    void* library = s.open(nullptr, s.narrowPath.c_str(), 1, 0);
    if (!library) state.SkipWithError("the run time does not open the library");
    // The two patterns take names ending in win and in srw, and both calls fill the same box:
    // 1,000 lines and 1,000 more.
    s.list(library, ".*win$", s.info, &context);
    s.list(library, ".*srw$", s.info, &context);
    s.close(library);
    // The count has to be read while the box still exists.
    count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    DestroyWindow(box);
  }
  if (count != 2 * kWindows) state.SkipWithError("the run time does not list every entry");
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "2,000-entry library's headings (aim < 2)", "library/heading",
                                             Heading, "library/runtime", RuntimeListing);
  Setup& s = The();
  // The heading serves all the runs and is let go before the library file it was made for is
  // deleted.
  s.heading->Release();
  DestroyWindow(s.parent);
  DeleteFileW(s.path.c_str());
  return result;
}
