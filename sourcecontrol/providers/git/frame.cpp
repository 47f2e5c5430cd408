// kxgit's frame: binding libgit2 and the Credential Manager, the last error, the
// status-list object and the path conventions every operation shares.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "git_internal.h"

namespace kxgit {

State& S() {
  static State state;
  return state;
}

void Remember(char (&buffer)[kBuffer], const char* text) {
  SecureZeroMemory(buffer, kBuffer);
  if (text) strncpy(buffer, text, kBuffer - 1);
}

void Forget() {
  SecureZeroMemory(S().user, kBuffer);
  SecureZeroMemory(S().password, kBuffer);
}

void StartNetworkOperation() {
  S().requests = 0;
  S().rejected = false;
}

bool IsEmpty(const char* text) { return !text || !*text; }

void CopyOut(char* buffer, int size, const std::string& value) {
  if (!buffer || size <= 0) return;
  memcpy(buffer, value.data(), std::min<size_t>(value.size(), static_cast<size_t>(size) - 1));
}

const char* RepositoryPath(git_repository* repository) {
  if (!repository || !T().repository_path) return nullptr;
  const char* path = T().repository_path(repository);
  return path && strlen(path) >= 6 ? path : nullptr;
}

std::string WorkTree(const char* repositoryPath) {
  std::string path(repositoryPath);
  return path.substr(0, path.size() - 6);
}

static std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

int RelativePath(const char* repositoryPath, const char* path, std::string& out) {
  if (IsEmpty(path) || !repositoryPath) return -1;
  std::string converted = ReplaceAll(path, "\\", "/");
  if (converted.size() >= kBuffer) return -1;
  const std::string tree = Lower(WorkTree(repositoryPath));
  const std::string lowered = Lower(converted);
  std::string relative;
  if (lowered == tree) {
    relative = converted;
  } else if (lowered.size() > tree.size() && lowered.compare(0, tree.size(), tree) == 0 &&
             lowered[tree.size()] == '/') {
    relative = converted.substr(tree.size() + 1);
  } else if (converted[0] == '/' || (converted.size() > 1 && converted[1] == ':')) {
    return -1;  // an absolute path outside the work tree
  } else {
    relative = converted;
  }
  // No part may climb out of the work tree.
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return -1;
    start = end + 1;
  }
  out = relative;
  return 0;
}

bool IsPlainDirectory(const char* repositoryPath, const std::string& relative) {
  if (!repositoryPath) return true;
  std::string tree(repositoryPath);
  tree = tree.substr(0, tree.size() - 5) + relative;
  return GetFileAttributesA(tree.c_str()) == FILE_ATTRIBUTE_DIRECTORY;
}

std::string AbsolutePath(const char* repositoryPath, const std::string& relative) {
  std::string tree(repositoryPath);
  return tree.substr(0, tree.size() - 5) + relative;
}

int RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((path + "/*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, "..")) continue;
      const std::string entry = path + "/" + found.cFileName;
      // Any folder, hidden ones (".git") included; a linked folder loses the link only.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(entry);
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryA(entry.c_str());
      } else {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesA(entry.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        DeleteFileA(entry.c_str());
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  return RemoveDirectoryA(path.c_str()) ? 0 : -1;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::wstring Utf8ToUtf16(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string Utf16ToUtf8(const wchar_t* text, size_t length) {
  if (!text || !length) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

int UserProfile(std::string& out) {
  char small[100];
  DWORD n = GetEnvironmentVariableA("USERPROFILE", small, sizeof small);
  if (n == 0) return -3;
  if (n < sizeof small) {
    out = small;
  } else {
    std::string big(n, '\0');
    n = GetEnvironmentVariableA("USERPROFILE", big.data(), n);
    big.resize(n);
    out = big;
  }
  return out.empty() ? -3 : 0;
}

int EnsureGlobalConfigFile() {
  std::string profile;
  if (UserProfile(profile) != 0) return -3;
  const std::string file = profile + "\\.gitconfig";
  if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
  FILE* f = fopen(file.c_str(), "wb");
  if (!f) return static_cast<int>(GetLastError());
  fclose(f);
  return 0;
}

std::string TempFolder() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  return temp;
}

git_strarray PathList::Array() {
  pointers.clear();
  for (std::string& text : texts) pointers.push_back(text.data());
  return git_strarray{pointers.empty() ? nullptr : pointers.data(), pointers.size()};
}

namespace {

class CGitStatusList : public IGitStatusList {
 public:
  struct StatusItem {
    std::string path;
    unsigned status;
    int flag;
  };
  std::vector<StatusItem*>* m_pArray = new std::vector<StatusItem*>;
  ~CGitStatusList() override {
    if (!m_pArray) return;
    for (StatusItem* item : *m_pArray) delete item;
    delete m_pArray;
  }
  int GetCount() override { return m_pArray ? static_cast<int>(m_pArray->size()) : 0; }
  std::string GetPath(int index) override { return m_pArray ? (*m_pArray)[index]->path : std::string(); }
  unsigned GetStatus(int index) override { return (*m_pArray)[index]->status; }
  int GetFlag(int index) override { return (*m_pArray)[index]->flag; }
};

}  // namespace

void AppendStatusItem(IGitStatusList* list, const std::string& path, unsigned status) {
  static_cast<CGitStatusList*>(list)->m_pArray->push_back(new CGitStatusList::StatusItem{path, status, 0});
}

}  // namespace kxgit

using namespace kxgit;

namespace {
// Resolves names into consecutive slots; the first missing name releases git2.dll.
template <size_t N>
bool BindAll(const char* const (&names)[N], FARPROC* slots) {
  State& s = S();
  for (size_t i = 0; i < N; ++i) {
    slots[i] = GetProcAddress(s.git2, names[i]);
    if (!slots[i]) {
      s.loadError = std::string("git2.dll has no ") + names[i];
      FreeLibrary(s.git2);
      s.git2 = nullptr;
      return false;
    }
  }
  return true;
}

template <typename Entry>
void Bind(Entry& entry, const char* name) {
  entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(S().advapi, name)));
}
}  // namespace

extern "C" {

int libgit_int() {
  State& s = S();
  s.table = Table{};
  s.functions = Functions{};
  s.loadError.clear();
  Forget();
  s.wincred = s.store = s.manager = false;
  s.cloneMark = 0;
  // git2.dll beside this library.
  char self[MAX_PATH + 1] = {};
  HMODULE me = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&libgit_int), &me);
  GetModuleFileNameA(me, self, MAX_PATH);
  std::string folder(self);
  folder = folder.substr(0, folder.find_last_of('\\') + 1);
  if (s.git2) FreeLibrary(s.git2);
  s.git2 = LoadLibraryA((folder + "git2.dll").c_str());
  if (!s.git2) {
    s.loadError = "git2.dll could not be loaded from " + folder;
    return -1;
  }
  static const char* const names[] = {"git_libgit2_init",
                                      "git_repository_open",
                                      "git_repository_path",
                                      "git_repository_free",
                                      "git_repository_index",
                                      "git_index_add_all",
                                      "git_index_write",
                                      "git_signature_default",
                                      "git_index_write_tree",
                                      "git_tree_lookup",
                                      "git_commit_create",
                                      "git_repository_head",
                                      "git_commit_lookup",
                                      "git_reference_target",
                                      "git_repository_init_ext",
                                      "git_status_list_new",
                                      "git_status_list_entrycount",
                                      "git_status_byindex",
                                      "git_status_file",
                                      "git_remote_push",
                                      "git_index_add_bypath",
                                      "git_cred_userpass_plaintext_new",
                                      "git_remote_create",
                                      "git_remote_lookup",
                                      "git_remote_connect",
                                      "git_remote_create_anonymous",
                                      "giterr_last",
                                      "git_remote_disconnect",
                                      "git_clone",
                                      "git_remote_fetch",
                                      "git_branch_lookup",
                                      "git_repository_set_head",
                                      "git_reference_name",
                                      "git_annotated_commit_from_ref",
                                      "git_merge",
                                      "git_index_free",
                                      "git_remote_free",
                                      "git_repository_free",
                                      "git_libgit2_shutdown"};
  static_assert(sizeof(names) / sizeof(names[0]) == sizeof(Table) / sizeof(void*));
  static const char* const functionNames[] = {"git_annotated_commit_free",
                                              "git_annotated_commit_id",
                                              "git_blob_filter",
                                              "git_buf_dispose",
                                              "git_checkout_tree",
                                              "git_commit_create_v",
                                              "git_commit_free",
                                              "git_commit_tree",
                                              "git_config_delete_entry",
                                              "git_config_find_global",
                                              "git_config_find_programdata",
                                              "git_config_free",
                                              "git_config_get_string_buf",
                                              "git_config_open_ondisk",
                                              "git_config_set_string",
                                              "git_error_set_str",
                                              "git_index_has_conflicts",
                                              "git_index_read",
                                              "git_index_remove_all",
                                              "git_index_remove_bypath",
                                              "git_index_remove_directory",
                                              "git_index_update_all",
                                              "git_merge_analysis",
                                              "git_object_free",
                                              "git_object_id",
                                              "git_object_lookup",
                                              "git_oid_fromstr",
                                              "git_oid_tostr",
                                              "git_reference_create",
                                              "git_reference_free",
                                              "git_reference_lookup",
                                              "git_reference_set_target",
                                              "git_reference_symbolic_target",
                                              "git_repository_config",
                                              "git_repository_state_cleanup",
                                              "git_reset",
                                              "git_reset_default",
                                              "git_revparse_single",
                                              "git_signature_free",
                                              "git_status_list_free",
                                              "git_tree_entry_bypath",
                                              "git_tree_entry_filemode",
                                              "git_tree_entry_free",
                                              "git_tree_entry_to_object",
                                              "git_tree_free"};
  static_assert(sizeof(functionNames) / sizeof(functionNames[0]) == sizeof(Functions) / sizeof(void*));
  Table table{};
  Functions functions{};
  if (!BindAll(names, reinterpret_cast<FARPROC*>(&table)) ||
      !BindAll(functionNames, reinterpret_cast<FARPROC*>(&functions)))
    return -1;
  s.advapi = LoadLibraryA("advapi32.dll");
  if (s.advapi) {
    Bind(s.credWrite, "CredWriteW");
    Bind(s.credEnumerate, "CredEnumerateW");
    Bind(s.credFree, "CredFree");
    Bind(s.credDelete, "CredDeleteW");
  }
  // Without the Credential Manager nothing is bound: libgit2 stays uninitialised.
  if (!s.advapi || !s.credWrite || !s.credEnumerate || !s.credFree || !s.credDelete) {
    FreeLibrary(s.git2);
    s.git2 = nullptr;
    s.loadError = "the Credential Manager functions of advapi32.dll are missing";
    return -305;
  }
  s.table = table;
  s.functions = functions;
  s.loadError.clear();
  int result = s.table.libgit2_init();
  if (result < 0) return result;
  EnsureGlobalConfigFile();
  return 0;
}

int libgit_shutdown() {
  State& s = S();
  if (!s.table.libgit2_shutdown) return -1;
  Forget();
  if (s.statusAll) s.functions.status_list_free(s.statusAll);
  s.statusAll = nullptr;
  s.statusPaths.clear();
  if (!s.scratch.empty()) RemoveTree(s.scratch);
  s.scratch.clear();
  int result = s.table.libgit2_shutdown();
  s.table = Table{};
  s.functions = Functions{};
  FreeLibrary(s.git2);
  s.git2 = nullptr;
  return result < 0 ? result : 0;
}

const char* error_last() {
  // Unbound: why loading failed, or nothing before the first libgit_int.
  if (!T().err_last) return S().loadError.empty() ? nullptr : S().loadError.c_str();
  const git_error* error = T().err_last();
  return error ? error->message : nullptr;
}

IGitStatusList* CreateStatusListObject() { return new (std::nothrow) CGitStatusList; }

void DestoryStatusListObject(IGitStatusList* list) { delete list; }

}  // extern "C"
