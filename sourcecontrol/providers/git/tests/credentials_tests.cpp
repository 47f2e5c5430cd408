// kxgit.dll in process: the frame's small cases, the 260-byte buffers, and the
// credentials file and proxy values under random input (no overrun, no crash, a valid
// entry still found).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "kxgit/kxgit.h"

namespace {

HMODULE Kxgit() {
  static HMODULE module = LoadLibraryA("kxgit.dll");
  return module;
}

template <typename F>
F Fn(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Kxgit(), name)));
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName, path = folder + "\\" + name;
      if (name == "." || name == "..") continue;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// A fresh folder: process ids come again, so what an earlier run left goes first.
std::string Folder() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "kxgit_tests_" + std::to_string(GetCurrentProcessId());
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

class Kxgit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = Folder();
    SetEnvironmentVariableA("HOME", home.c_str());
    SetEnvironmentVariableA("USERPROFILE", home.c_str());
    ASSERT_EQ(Fn<libgit_int_fn>("libgit_int")(), 0);
    ASSERT_EQ(Fn<create_local_repo_fn>("create_local_repo")(&repository, (home + "\\repo").c_str()), 0);
  }
  static void TearDownTestSuite() {
    Fn<repository_free_fn>("repository_free")(repository);
    EXPECT_EQ(Fn<libgit_shutdown_fn>("libgit_shutdown")(), 0);
    RemoveTree(home);
  }
  static void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(home + "\\" + name, std::ios::binary) << content;
  }
  static inline std::string home;
  static inline KxGitRepository repository = nullptr;
};

// A buffer with guard bytes after its size.
struct Guarded {
  char bytes[260 + 16];
  Guarded() {
    memset(bytes, 0, sizeof bytes);
    memset(bytes + 260, 0x5a, 16);
  }
  bool Intact() const {
    for (int i = 260; i < 276; ++i)
      if (bytes[i] != 0x5a) return false;
    return bytes[259] == 0;
  }
};

TEST_F(Kxgit, FrameSmallCases) {
  IGitStatusList* list = Fn<CreateStatusListObject_fn>("CreateStatusListObject")();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  Fn<DestoryStatusListObject_fn>("DestoryStatusListObject")(list);
  Fn<DestoryStatusListObject_fn>("DestoryStatusListObject")(nullptr);
  EXPECT_EQ(Fn<remote_delete_fn>("remote_delete")(), 0);
  EXPECT_EQ(Fn<remote_free_fn>("remote_free")(nullptr), 0);
  KxGitRemote remote = nullptr;
  // An empty user and password never reach the network.
  EXPECT_EQ(Fn<remote_connect_fn>("remote_connect")(&remote, "http://127.0.0.1:9/x.git", "", ""), -1);
  EXPECT_EQ(Fn<setserverinfo_fn>("setserverinfo")(repository, "http://h/x.git", "", ""), 0);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Kxgit, ServerInfoSetsTheGlobalHelperOnlyWhenItIsEmpty) {
  // A repository of its own: the origin URL set here would answer the other tests.
  KxGitRepository server = nullptr;
  ASSERT_EQ(Fn<create_local_repo_fn>("create_local_repo")(&server, (home + "\\srv").c_str()), 0);
  WriteFile(".gitconfig", "");
  ASSERT_EQ(Fn<setserverinfo_fn>("setserverinfo")(server, "http://srv.example/r.git", "u", "p"), 0);
  EXPECT_NE(ReadAll(home + "\\.gitconfig").find("helper = manager"), std::string::npos);
  WriteFile(".gitconfig", "[credential]\n\thelper = store\n");
  ASSERT_EQ(Fn<setserverinfo_fn>("setserverinfo")(server, "http://srv.example/r.git", "u", "p"), 0);
  EXPECT_EQ(ReadAll(home + "\\.gitconfig"), "[credential]\n\thelper = store\n");
  const std::string local = ReadAll(home + "\\srv\\.git\\config");
  EXPECT_NE(local.find("helper = manager"), std::string::npos);
  EXPECT_NE(local.find("url = http://srv.example/r.git"), std::string::npos);
  // The password went to the Credential Manager, which getserverinfo reads back.
  Guarded url, user, password;
  ASSERT_EQ(Fn<getserverinfo_fn>("getserverinfo")(server, url.bytes, 260, user.bytes, 260, password.bytes), 0);
  EXPECT_STREQ(url.bytes, "http://srv.example/r.git");
  EXPECT_STREQ(user.bytes, "u");
  EXPECT_STREQ(password.bytes, "p");
  EXPECT_EQ(local.find("= p\n"), std::string::npos);
  Fn<repository_free_fn>("repository_free")(server);
}

TEST_F(Kxgit, ValuesAreCutAtTheBuffers) {
  const std::string longName(400, 'n'), longEmail(400, 'e');
  ASSERT_EQ(Fn<savesignatureconfig_fn>("savesignatureconfig")(repository, longName.c_str(), longEmail.c_str()), 0);
  Guarded name, email;
  ASSERT_EQ(Fn<getsignatureconfig_fn>("getsignatureconfig")(repository, name.bytes, 10, email.bytes), 0);
  EXPECT_EQ(std::string(name.bytes), std::string(9, 'n'));
  EXPECT_EQ(std::string(email.bytes), std::string(259, 'e'));
  EXPECT_TRUE(email.Intact());
  // Only the name set: -3 and nothing copied.
  ASSERT_EQ(Fn<deletesignatureconfig_fn>("deletesignatureconfig")(repository), 0);
  Guarded none;
  EXPECT_EQ(Fn<getsignatureconfig_fn>("getsignatureconfig")(repository, none.bytes, 260, none.bytes), -3);
}

TEST_F(Kxgit, RandomCredentialsFilesNeverOverrunAndKeepTheValidEntry) {
  std::mt19937 random(60);
  const char alphabet[] = "ab:@/%3a%25 \n\t\r.xyz09";
  for (int round = 0; round < 200; ++round) {
    std::string content;
    const int length = static_cast<int>(random() % 3000);
    for (int i = 0; i < length; ++i) content += alphabet[random() % (sizeof alphabet - 1)];
    // The valid entry stands alone at the front.
    WriteFile(".git-credentials", "http://us%40r:p%3aw@host.example%3a81\n" + content);
    Guarded url, user, password;
    strcpy(url.bytes, "http://host.example:81/r.git");
    const int result =
        Fn<getserverinfo_fn>("getserverinfo")(repository, url.bytes, 260, user.bytes, 260, password.bytes);
    ASSERT_EQ(result, 0) << round;
    EXPECT_STREQ(user.bytes, "us@r") << round;
    EXPECT_STREQ(password.bytes, "p:w") << round;
    EXPECT_TRUE(url.Intact() && user.Intact() && password.Intact()) << round;
  }
}

TEST_F(Kxgit, RandomProxyValuesNeverOverrun) {
  std::mt19937 random(61);
  const char alphabet[] = "ab:@/.9";
  for (int round = 0; round < 200; ++round) {
    std::string value;
    const int length = 1 + static_cast<int>(random() % 600);
    for (int i = 0; i < length; ++i) value += alphabet[random() % (sizeof alphabet - 1)];
    WriteFile(".gitconfig", "[http]\n\tproxy = " + value + "\n");
    Guarded host, port, user, password;
    const int result =
        Fn<getproxy_fn>("getproxy")(nullptr, host.bytes, 260, port.bytes, 260, user.bytes, 260, password.bytes);
    EXPECT_TRUE(result == 0 || result == -3) << value;
    EXPECT_TRUE(host.Intact() && port.Intact() && user.Intact() && password.Intact()) << value;
  }
  // setproxy's own value comes back whole.
  ASSERT_EQ(Fn<setproxy_fn>("setproxy")(nullptr, "proxy.example", "8080", "me", "pa:ss@"), 0);
  Guarded host, port, user, password;
  ASSERT_EQ(Fn<getproxy_fn>("getproxy")(nullptr, host.bytes, 260, port.bytes, 260, user.bytes, 260, password.bytes), 0);
  EXPECT_STREQ(host.bytes, "proxy.example");
  EXPECT_STREQ(port.bytes, "8080");
  EXPECT_STREQ(user.bytes, "me");
  EXPECT_STREQ(password.bytes, "pa:ss@");
}

// kxgit.dll alone in a folder, loaded where only that folder and the system are searched:
// it loads, libgit_int answers -1 with a reason, and the exports answer -1 without libgit2.
// The load runs in a child process of this program, which has loaded no git2.dll yet.
TEST(KxgitAlone, LoadsAndAnswersWithoutGit2) {
  char folder[MAX_PATH + 1] = {};
  if (GetEnvironmentVariableA("KXGIT_ALONE_FOLDER", folder, sizeof folder)) {
    HMODULE alone = LoadLibraryExA((std::string(folder) + "\\kxgit.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(alone, nullptr) << "kxgit.dll does not load without git2.dll: " << GetLastError();
    ASSERT_EQ(GetModuleHandleA("git2.dll"), nullptr);
    auto fn = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(alone, name)); };
    EXPECT_STREQ(reinterpret_cast<error_last_fn>(fn("error_last"))(), nullptr);
    EXPECT_EQ(reinterpret_cast<libgit_int_fn>(fn("libgit_int"))(), -1);
    const char* reason = reinterpret_cast<error_last_fn>(fn("error_last"))();
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("git2.dll could not be loaded"), std::string::npos) << reason;
    KxGitRepository repository = nullptr;
    EXPECT_EQ(reinterpret_cast<repository_open_fn>(fn("repository_open"))(&repository, folder), -1);
    EXPECT_EQ(repository, nullptr);
    // The configuration exports without a repository reach the global file through libgit2.
    EXPECT_EQ(reinterpret_cast<savesignatureconfig_fn>(fn("savesignatureconfig"))(nullptr, "a", "a@b"), -1);
    char name[260] = {}, email[260] = {};
    EXPECT_EQ(reinterpret_cast<getsignatureconfig_fn>(fn("getsignatureconfig"))(nullptr, name, 260, email), -3);
    EXPECT_EQ(reinterpret_cast<libgit_shutdown_fn>(fn("libgit_shutdown"))(), -1);
    return;
  }
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self);
  dir = dir.substr(0, dir.find_last_of('\\') + 1);
  const std::string alone = Folder() + "_alone";
  RemoveTree(alone);
  ASSERT_TRUE(CreateDirectoryA(alone.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA((dir + "kxgit.dll").c_str(), (alone + "\\kxgit.dll").c_str(), FALSE));
  SetEnvironmentVariableA("KXGIT_ALONE_FOLDER", alone.c_str());
  std::string command = std::string("\"") + self + "\" --gtest_filter=KxgitAlone.*";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA("KXGIT_ALONE_FOLDER", nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << "the child's checks failed (its output is above)";
  RemoveTree(alone);
  RemoveTree(Folder());
}

}  // namespace
