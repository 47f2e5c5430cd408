// The property list's building against the windows it makes: the whole description
// catalogue added to a deferring list and its first group built, against creating as
// many edit windows on a page as that build made.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxdevcore_props.h"
#include "kxsystem.h"

namespace {

HWND Frame() {
  static HWND frame = [] {
    KxsHostCreate(0);
    return CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 320, 440, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return frame;
}

// The catalogue's descriptions (entries with a "="), as string objects.
struct Entry {
  IKcString* name;
  IKcString* description;
};
const std::vector<Entry>& Catalogue() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> made;
    HMODULE devcore = GetModuleHandleW(L"kxdevcore.dll");
    for (UINT id = KX_PROPS_CATALOGUE_FIRST; id <= KX_PROPS_CATALOGUE_LAST; ++id) {
      const wchar_t* text = nullptr;
      const int length = LoadStringW(devcore, id, reinterpret_cast<wchar_t*>(&text), 0);
      if (length <= 0 || !text) continue;
      const std::wstring description(text, static_cast<size_t>(length));
      if (description.find(L'=') == std::wstring::npos) continue;
      Entry entry{};
      KcStringCreate((L"r" + std::to_wstring(id)).c_str(), &entry.name);
      KcStringCreate(description.c_str(), &entry.description);
      made.push_back(entry);
    }
    return made;
  }();
  return entries;
}

// The windows a list holds: every descendant of the list window.
int CountWindows(HWND window) {
  int count = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    count += 1 + CountWindows(child);
  return count;
}

int g_windows = 0;

void CatalogueDeferred(benchmark::State& state) {
  for (auto _ : state) {
    IKX_PropertyList* list = nullptr;
    KX_CreatePropertyList(nullptr, Frame(), 0, 0, 300, 400, &list);
    list->DeferWindowCreation();
    for (const Entry& entry : Catalogue()) list->AddProperty(entry.name, entry.description, nullptr);
    list->CreatePendingWindows();
    state.PauseTiming();
    g_windows = CountWindows(Frame());
    state.ResumeTiming();
    list->Release();
  }
}

// As many edit windows as the list made, on a page of their own.
void EditWindows(benchmark::State& state) {
  for (auto _ : state) {
    HWND page = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 300, 400, Frame(), nullptr, nullptr, nullptr);
    for (int i = 0; i < g_windows; ++i)
      CreateWindowExW(WS_EX_CLIENTEDGE, L"edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 4,
                      6 + 36 * i, 284, 19, page, nullptr, nullptr, nullptr);
    DestroyWindow(page);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "catalogue deferred + first group", "props/catalogue_deferred",
                                             CatalogueDeferred, "props/edit_windows", EditWindows);
  std::printf("windows made by the first group: %d\n", g_windows);
  return result;
}
