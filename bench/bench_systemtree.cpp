// kxlibrary's "Files" heading listing a folder of 5,000 files through the file provider
// (one file item per file with its label, size, date, attributes and image) against a
// FindFirstFileW loop that reads the same names, sizes and times. The IDE context is
// kxsystem's host context of this process.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_ratio.h"
#include "kxcommon/kc_url.h"
#include "kxlibrary/kxbrowser.h"
#include "kxsystem.h"

namespace {

constexpr int kFiles = 5000;

struct Setup {
  std::wstring top;
  IUB_ProviderItem* files = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_systemtree: %s\n", what);
  std::exit(1);
}

// Whether a heading's "Type" is "Files".
bool IsFiles(IUnknown* heading) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(heading->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return false;
  IKcString* name = nullptr;
  IKcString* type = nullptr;
  const wchar_t* text = nullptr;
  const bool files = SUCCEEDED(KcStringCreate(L"Type", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &type)) &&
                     type && SUCCEEDED(type->GetText(&text)) && text && !wcscmp(text, L"Files");
  if (type) type->Release();
  if (name) name->Release();
  set->Release();
  return files;
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    s.top = kxbench::MakeBenchFolder(L"bench_systemtree_");
    if (s.top.empty()) Fail("the folder cannot be made");
    for (int i = 0; i < kFiles; ++i) {
      wchar_t name[32];
      swprintf(name, 32, L"file_%05d.%ls", i, i % 3 ? L"txt" : L"srw");
      HANDLE file = CreateFileW((s.top + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) Fail("a file cannot be made");
      DWORD written = 0;
      WriteFile(file, name, 16, &written, nullptr);
      CloseHandle(file);
    }
    SyIdeContext* context = KxsHostCreate(1);
    HMODULE library = LoadLibraryW(L"kxlibrary.dll");
    if (!context || !library) Fail("no host context or no kxlibrary.dll");
    auto createManager = reinterpret_cast<PL_CreateProviderManagerFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "PL_CreateProviderManager")));
    IKX_PropertySet* url = nullptr;
    IUB_ProviderManager* manager = nullptr;
    IUB_ProviderItem* folder = nullptr;
    if (!createManager || FAILED(KcUrlParse((L"file://" + s.top).c_str(), &url)) ||
        FAILED(createManager(context->services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager))) ||
        FAILED(manager->CreateItem(url, &folder)) || !folder)
      Fail("no folder item");
    // The folder's "Files" heading.
    IKcEnumUnknown* children = nullptr;
    if (FAILED(folder->EnumChildren(&children)) || !children) Fail("no headings");
    IUnknown* child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK && child) {
      if (!s.files && IsFiles(child)) child->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&s.files));
      child->Release();
      child = nullptr;
    }
    children->Release();
    folder->Release();
    manager->Release();
    url->Release();
    if (!s.files) Fail("no Files heading");
    return s;
  }();
  return s;
}

void FilesHeading(benchmark::State& state) {
  Setup& s = The();
  int listed = 0;
  for (auto _ : state) {
    IKcEnumUnknown* children = nullptr;
    if (FAILED(s.files->EnumChildren(&children)) || !children) state.SkipWithError("the listing failed");
    listed = 0;
    IUnknown* child = nullptr;
    while (children && children->Next(1, &child, nullptr) == S_OK && child) {
      ++listed;
      child->Release();
      child = nullptr;
    }
    if (children) children->Release();
  }
  if (listed != kFiles) state.SkipWithError("the listing lacks files");
}

struct Found {
  std::wstring name;
  unsigned long long size;
  FILETIME written;
};

void FindLoop(benchmark::State& state) {
  Setup& s = The();
  size_t listed = 0;
  for (auto _ : state) {
    std::vector<Found> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((s.top + L"\\*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          entries.push_back({found.cFileName,
                             (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                             found.ftLastWriteTime});
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    listed = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  if (listed != kFiles) state.SkipWithError("the loop lacks files");
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "5,000 files through \"Files\" (aim < 3)", "systemtree/files",
                                             FilesHeading, "systemtree/find", FindLoop);
  Setup& s = The();
  s.files->Release();
  kxbench::RemoveFlatFolder(s.top);
  return result;
}
