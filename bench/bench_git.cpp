// kxgit's status_list over a committed 2,000-file tree with 100 changed files against
// the real git's "git status --porcelain" of the same tree, started from here through the
// host system's shell and waited for (what a user would run to get the same list); git's
// list is read back and must have the 100 lines.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxgit/kxgit.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kFolders = 20;
constexpr int kChanged = 100;

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void WriteText(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

struct Tree {
  std::string top;
  HMODULE kxgit = nullptr;
  KxGitRepository repository = nullptr;
  std::string gitCommand;    // "" when the real git cannot be started from here
  std::string output, done;  // git's list and the mark it is done
};

Tree& TheTree() {
  static Tree tree = [] {
    Tree t;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    t.top = std::string(temp) + "kxbench_git" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(t.top.c_str(), nullptr);
    for (int f = 0; f < kFolders; ++f) CreateDirectoryA((t.top + "\\lib" + std::to_string(f)).c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i)
      WriteText(t.top + "\\lib" + std::to_string(i % kFolders) + "\\w_object" + std::to_string(i) + ".srw",
                "forward\r\nend forward\r\n" + std::to_string(i));
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self);
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    t.kxgit = LoadLibraryA((folder + "kxgit.dll").c_str());
    if (!t.kxgit || Entry<libgit_int_fn>(t.kxgit, "libgit_int")() != 0) std::abort();
    Entry<create_local_repo_fn>(t.kxgit, "create_local_repo")(&t.repository, t.top.c_str());
    Entry<savesignatureconfig_fn>(t.kxgit, "savesignatureconfig")(t.repository, "Bench", "bench@example.org");
    if (Entry<add_fn>(t.kxgit, "add")(t.repository, nullptr, 0, nullptr, nullptr) != 0) std::abort();
    const char* none[] = {nullptr};
    if (Entry<commit_fn>(t.kxgit, "commit")(t.repository, none, 0, "tree", nullptr, nullptr) != 0) std::abort();
    for (int i = 0; i < kChanged; ++i)
      WriteText(t.top + "\\lib" + std::to_string(i % kFolders) + "\\w_object" + std::to_string(i) + ".srw", "changed");
    // The real git is a program of the host system, reached through its Z: path.
    auto unixName = Entry<char* (*)(LPCWSTR)>(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (unixName && GetFileAttributesA("Z:\\usr\\bin\\git") != INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesA("Z:\\bin\\sh") != INVALID_FILE_ATTRIBUTES) {
      const std::wstring wide(t.top.begin(), t.top.end());
      char* unixTop = unixName(wide.c_str());
      if (unixTop) {
        const std::string top = unixTop;
        t.output = t.top + "_porcelain.txt";
        t.done = t.top + "_done";
        t.gitCommand = "Z:\\bin\\sh -c \"git --no-optional-locks -C " + top + " status --porcelain > " + top +
                       "_porcelain.txt; : > " + top + "_done\"";
      }
      HeapFree(GetProcessHeap(), 0, unixTop);
    }
    return t;
  }();
  return tree;
}

void StatusList(benchmark::State& state) {
  Tree& t = TheTree();
  auto create = Entry<CreateStatusListObject_fn>(t.kxgit, "CreateStatusListObject");
  auto destroy = Entry<DestoryStatusListObject_fn>(t.kxgit, "DestoryStatusListObject");
  auto list = Entry<status_list_fn>(t.kxgit, "status_list");
  const char* none[] = {nullptr};
  for (auto _ : state) {
    IGitStatusList* statuses = create();
    if (list(t.repository, none, 0, 0xffffffffu, statuses) != 0 || statuses->GetCount() != kChanged)
      state.SkipWithError("status_list failed");
    destroy(statuses);
  }
}

void GitStatusPorcelain(benchmark::State& state) {
  Tree& t = TheTree();
  if (t.gitCommand.empty()) {
    state.SkipWithError("git cannot be started");
    return;
  }
  for (auto _ : state) {
    DeleteFileA(t.done.c_str());
    STARTUPINFOA startup{sizeof startup};
    PROCESS_INFORMATION process{};
    std::vector<char> command(t.gitCommand.begin(), t.gitCommand.end());
    command.push_back(0);
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      state.SkipWithError("git cannot be started");
      return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A program of the host system is not waited for through its handle: the shell
    // around git leaves a mark when git is done.
    while (GetFileAttributesA(t.done.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(0);
  }
  char bytes[16384];
  DWORD read = 0;
  HANDLE list = CreateFileA(t.output.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ReadFile(list, bytes, sizeof bytes, &read, nullptr);
  CloseHandle(list);
  if (std::count(bytes, bytes + read, '\n') != kChanged) state.SkipWithError("git status listed another tree");
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "status_list of 2,000 files", "git/status_list", StatusList,
                                 "git/git_status_porcelain", GitStatusPorcelain);
}
