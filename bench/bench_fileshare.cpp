// The file-share provider's status query over 2,000 controlled files in 20 folders
// (what a status refresh asks of it) against the host opening and reading the same
// 2,000 .prp status files in a loop.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxmsscci/kxmsscci.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kFolders = 20;

struct Project {
  std::string top, store, local;
  std::vector<std::string> names, statusFiles;
  std::vector<LPCSTR> pointers;
  HMODULE provider = nullptr;
  void* context = nullptr;
};

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// The storage and local folders with every file added through the provider.
Project& TheProject() {
  static Project project = [] {
    Project p;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    p.top = std::string(temp) + "kxbench_fileshare" + std::to_string(GetCurrentProcessId());
    p.store = p.top + "\\store";
    p.local = p.top + "\\work";
    for (const std::string& folder : {p.top, p.store, p.local}) CreateDirectoryA(folder.c_str(), nullptr);
    for (int f = 0; f < kFolders; ++f) CreateDirectoryA((p.local + "\\lib" + std::to_string(f)).c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i) {
      const std::string rel = "lib" + std::to_string(i % kFolders) + "\\w_object" + std::to_string(i) + ".srw";
      p.names.push_back(p.local + "\\" + rel);
      p.statusFiles.push_back(p.store + "\\" + rel + ".prp");
      HANDLE file = CreateFileA(p.names.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      WriteFile(file, "forward\r\nend forward\r\n", 23, &written, nullptr);
      CloseHandle(file);
    }
    for (const std::string& name : p.names) p.pointers.push_back(name.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self);
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    p.provider = LoadLibraryA((folder + "kxfilescc.dll").c_str());
    if (!p.provider) std::abort();
    char name[SCC_NAME_LEN], aux[SCC_AUXLABEL_LEN];
    long caps = 0, a = 0, b = 0;
    Entry<SccInitializeFn>(p.provider, "SccInitialize")(&p.context, nullptr, "Korvexstudio", name, &caps, aux, &a, &b);
    char user[SCC_USER_LEN] = "bench", store[SCC_PRJPATH_LEN] = {}, auxPath[SCC_PRJPATH_LEN] = {};
    lstrcpynA(store, p.store.c_str(), sizeof store);
    Entry<SccOpenProjectFn>(p.provider, "SccOpenProject")(p.context, nullptr, user, store, p.local.c_str(), auxPath,
                                                          nullptr, nullptr, 0);
    std::vector<long> flags(kFiles, 0);
    if (Entry<SccAddFn>(p.provider, "SccAdd")(p.context, nullptr, kFiles, p.pointers.data(), nullptr, flags.data(),
                                              nullptr) != SCC_OK)
      std::abort();
    return p;
  }();
  return project;
}

void ProviderQuery(benchmark::State& state) {
  Project& p = TheProject();
  auto query = Entry<SccQueryInfoFn>(p.provider, "SccQueryInfo");
  std::vector<long> statuses(kFiles);
  for (auto _ : state) {
    if (query(p.context, kFiles, p.pointers.data(), statuses.data()) != SCC_OK) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(statuses.data());
  }
}

void ReadStatusFiles(benchmark::State& state) {
  Project& p = TheProject();
  std::vector<long> statuses(kFiles);
  char bytes[300];
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      HANDLE file = CreateFileA(p.statusFiles[i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      DWORD read = 0;
      ReadFile(file, bytes, sizeof bytes, &read, nullptr);
      CloseHandle(file);
      statuses[i] = read && bytes[0] == '1' ? 0x1001 : 0x1;
    }
    benchmark::DoNotOptimize(statuses.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "SccQueryInfo of 2,000 files", "fileshare/SccQueryInfo",
                                             ProviderQuery, "fileshare/read_prp_loop", ReadStatusFiles);
  Project& p = TheProject();
  Entry<SccUninitializeFn>(p.provider, "SccUninitialize")(p.context);
  RemoveTree(p.top);
  return result;
}
