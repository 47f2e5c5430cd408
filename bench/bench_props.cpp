// The property list's building against the windows it makes: the whole description
// catalogue added to a deferring list and its first group built, against creating as
// many edit windows on a page as that build made. A picture row made with its sorted
// stock list in the host's cache against one that sorts it again; a grid row's typdef
// value of 10,000 cells (a static column: no cell editor is made) against splitting the
// same text at ",".
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxdevcore/kxdevcore_props.h"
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

IKX_PropertyList* List() {
  static IKX_PropertyList* list = [] {
    IKX_PropertyList* made = nullptr;
    KX_CreatePropertyList(nullptr, Frame(), 0, 0, 300, 400, &made);
    return made;
  }();
  return list;
}

void AddPicture(bool warm) {
  if (!warm) {
    if (ISyServiceProvider* host = SyGetWorkspace()) {
      ISyObjectCache* cache = nullptr;
      if (SUCCEEDED(host->QueryService(IID_ISyObjectCache, reinterpret_cast<void**>(&cache))) && cache) {
        cache->Clear();
        cache->Release();
      }
      host->Release();
    }
  }
  static IKcString* name = [] {
    IKcString* made = nullptr;
    KcStringCreate(L"picture", &made);
    return made;
  }();
  static IKcString* description = [] {
    IKcString* made = nullptr;
    KcStringCreate(L"Style=Picture\tUI=BCI", &made);
    return made;
  }();
  IKX_Property* row = nullptr;
  List()->AddProperty(name, description, &row);
  if (row) {
    List()->RemoveProperty(row, 0);
    row->Release();
  }
}

void PictureWarm(benchmark::State& state) {
  AddPicture(true);
  for (auto _ : state) AddPicture(true);
}

void PictureCold(benchmark::State& state) {
  for (auto _ : state) AddPicture(false);
}

const std::wstring& TypdefText() {
  static const std::wstring text = [] {
    std::wstring made = L"{";
    for (int i = 0; i < 10000; ++i) made += (i ? L"," : L"") + std::to_wstring(i);
    return made + L"}";
  }();
  return text;
}

void TypdefGrid(benchmark::State& state) {
  IKcString* name = nullptr;
  IKcString* description = nullptr;
  IKcString* value = nullptr;
  KcStringCreate(L"grid", &name);
  KcStringCreate(L"Style=Grid\tValues=typdef\tStyles=statictext", &description);
  KcStringCreate(TypdefText().c_str(), &value);
  IKX_Property* row = nullptr;
  List()->AddProperty(name, description, &row);
  for (auto _ : state) row->SetValueAsString(value);
  List()->RemoveProperty(row, 0);
  row->Release();
  value->Release();
  description->Release();
  name->Release();
}

void SplitAtComma(benchmark::State& state) {
  for (auto _ : state) {
    const std::wstring& text = TypdefText();
    std::vector<std::wstring> cells;
    size_t start = 1;
    for (size_t at = text.find(L',', start); at != std::wstring::npos; at = text.find(L',', start)) {
      cells.push_back(text.substr(start, at - start));
      start = at + 1;
    }
    cells.push_back(text.substr(start, text.size() - 1 - start));
    benchmark::DoNotOptimize(cells.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("props/catalogue_deferred", CatalogueDeferred, 1)->Unit(benchmark::kMillisecond);
    table.Add("props/edit_windows", EditWindows, 1)->Unit(benchmark::kMillisecond);
    table.Add("props/picture_warm", PictureWarm, 1)->Unit(benchmark::kMicrosecond);
    table.Add("props/picture_cold", PictureCold, 1)->Unit(benchmark::kMicrosecond);
    table.Add("props/typdef_grid", TypdefGrid, 1)->Unit(benchmark::kMillisecond);
    table.Add("props/split_comma", SplitAtComma, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"catalogue deferred + first group", "props/catalogue_deferred", "props/edit_windows"},
                                {"picture row, cache warm / cold", "props/picture_warm", "props/picture_cold"},
                                {"typdef 10,000 cells / split at ','", "props/typdef_grid", "props/split_comma"}});
  std::printf("windows made by the first group: %d\n", g_windows);
  return result;
}
