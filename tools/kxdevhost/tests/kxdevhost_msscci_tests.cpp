// kxdevhost as the source-control engine's stand-in over kxfilescc: each case drives the
// provider's MSSCCI exports on a storage folder and a local project folder of its own,
// with a registry key of its own in place of HKEY_LOCAL_MACHINE, and reads the archive
// copies, status files and local files back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using Lines = std::vector<std::string>;

std::string N(const std::wstring& text) { return kxsupport::Narrow(text); }

Lines Split(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << N(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool ReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The file's last write time (0 when it cannot be read).
uint64_t LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

const char kDate[] = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";

const wchar_t kProviderKey[] = L"Software\\Talvern\\Korvexstudio\\17.0\\Native SCC";

class MsscciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring name =
        kxsupport::FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).value_or(L"test");
    top_ = kxsupport::FreshTempPath(L"kxsc", name.c_str());
    hklm_ = L"Software\\KxdevhostMsscci\\" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
    Fresh();
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, hklm_.c_str());
    RemoveTree(top_);
  }

  // Empty storage and local folders (the storage root is two folders deep, the local
  // root too).
  void Fresh() {
    RemoveTree(top_);
    store_ = top_ + L"\\store\\proj";
    local_ = top_ + L"\\work\\proj";
    for (const std::wstring& folder : {top_, top_ + L"\\store", store_, top_ + L"\\work", local_})
      CreateDirectoryW(folder.c_str(), nullptr);
  }

  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(path);
        } else {
          SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  Lines Run(const std::vector<std::wstring>& args) {
    std::vector<std::wstring> all{L"--hklm", hklm_};
    all.insert(all.end(), args.begin(), args.end());
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", all);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    return Split(run.out);
  }

  // The provider loaded and initialised, a project opened by `user`; the lines of the
  // operations that follow.
  Lines Session(const std::vector<std::wstring>& ops, const std::wstring& user = L"bob", std::wstring local = {},
                std::wstring store = {}, const std::wstring& dialogs = {}) {
    if (local.empty()) local = local_;
    if (store.empty()) store = store_;
    std::vector<std::wstring> args;
    if (!dialogs.empty()) args = {L"--dialog", dialogs};
    for (const std::wstring& arg :
         {std::wstring(L"--msscci"), std::wstring(L"load"), kxsupport::ProgramDir() + L"kxfilescc.dll",
          std::wstring(L"--msscci"), std::wstring(L"init"), std::wstring(L"Korvexstudio"), std::wstring(L"--msscci"),
          std::wstring(L"open"), user, store, local, std::wstring(L"-")})
      args.push_back(arg);
    args.insert(args.end(), ops.begin(), ops.end());
    Lines lines = Run(args);
    if (lines.size() < 3) {
      ADD_FAILURE() << "no session";
      return {};
    }
    EXPECT_EQ(lines[1], "0 Korvexstudio Native SCC 0x0200828d 256 256");
    EXPECT_EQ(lines[2], "0");
    return Lines(lines.begin() + 3, lines.end());
  }

  // A local file of the project and its place in the storage folder.
  std::wstring Local(const std::wstring& rel) { return local_ + L"\\" + rel; }
  std::wstring Archive(const std::wstring& rel) { return store_ + L"\\" + rel; }

  void SetDiffSettings(const std::wstring& command, const wchar_t* bits) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (hklm_ + L"\\" + kProviderKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"SccDiffUtil", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (bits)
      RegSetValueExW(key, L"SccDiffFlags", 0, REG_SZ, reinterpret_cast<const BYTE*>(bits),
                     static_cast<DWORD>((wcslen(bits) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  std::string Setting(const wchar_t* name) {
    wchar_t text[400] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, (hklm_ + L"\\" + kProviderKey).c_str(), name, RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS)
      return "(none)";
    return N(text);
  }

  std::wstring top_, store_, local_, hklm_;
};

}  // namespace

// The bytes of a status file with its NUL bytes shown as <NUL>.
std::string Shown(std::string bytes) { return std::regex_replace(bytes, std::regex(std::string(1, '\0')), "<NUL>"); }

// Each transition over a status file as another workstation may have left it: the
// result, the bytes it leaves (a pattern: a check-in's date is any date), the statuses
// that the query and the populate list read from it first, and what the archive copy
// and the local file hold afterwards.
TEST_F(MsscciTest, StatusFileTransitions) {
  const std::string nul(1, '\0');
  struct Case {
    std::string before;
    const wchar_t* operation;
    const char* query;
    const char* populate;
    const char* rc;
    std::string after;
  } cases[] = {
      {"0\r\n3 01/02/2020 03:04:05", L"checkout", "0x1", "0x1", "0", "1bob<NUL>\r\n3 01/02/2020 03:04:05"},
      {"0", L"checkout", "0x1", "0x1", "0", "1bob<NUL>"},
      {"1alice" + nul + "\r\n3 d", L"checkout", "0x5", "0x5", "-5", "1alice<NUL>\r\n3 d"},
      {"1alice" + nul + "\r\n3 d", L"checkin", "0x5", "0x5", "-4", "1alice<NUL>\r\n3 d"},
      {"0\r\n3 d", L"checkin", "0x1", "0x1", "-4", "0\r\n3 d"},
      {"1Bob" + nul + "\r\n3 d", L"checkin", "0x5", "0x5", "-4", "1Bob<NUL>\r\n3 d"},
      // No second line: revision 1.
      {"1bob" + nul, L"checkin", "0x1001", "0x1003", "0", std::string("0\r\n1 ") + kDate},
      // Blanks after the stored user do not count.
      {"1bob   " + nul + "\r\n7 d", L"checkin", "0x1001", "0x1003", "0", std::string("0\r\n8 ") + kDate},
      {"1bob" + nul + "\r\n7 d", L"uncheckout", "0x1001", "0x1003", "0", "0\r\n7 d"},
      {"1bob", L"uncheckout", "0x1001", "0x1003", "0", "0"},
      // Undone by one who does not hold it: refused, and the local file is the archived one again.
      {"1alice" + nul + "\r\n7 d", L"uncheckout", "0x5", "0x5", "-4", "1alice<NUL>\r\n7 d"},
  };
  for (const Case& c : cases) {
    const std::string op = N(c.operation);
    SCOPED_TRACE(op + " over " + Shown(c.before));
    Fresh();
    WriteBytes(Local(L"a.srd"), "local text");
    WriteBytes(Archive(L"a.srd"), "archived text");
    WriteBytes(Archive(L"a.srd.prp"), c.before);
    SetFileAttributesW(Archive(L"a.srd").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(Archive(L"a.srd.prp").c_str(), FILE_ATTRIBUTE_READONLY);
    const Lines lines = Session({L"--msscci", L"query", Local(L"a.srd"), L"--msscci", L"populate", L"0",
                                 Local(L"a.srd"), L"0", L"--msscci", c.operation, Local(L"a.srd")});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string("0 ") + c.query);
    EXPECT_EQ(lines[1], std::string("pl ") + c.populate + " " + N(Local(L"a.srd")));
    EXPECT_EQ(lines[4], c.rc);
    const std::string after = Shown(kxsupport::ReadFileBytes(Archive(L"a.srd.prp")));
    EXPECT_TRUE(std::regex_match(after, std::regex(c.after))) << after;
    EXPECT_TRUE(ReadOnly(Archive(L"a.srd.prp")));
    EXPECT_TRUE(ReadOnly(Archive(L"a.srd")));
    EXPECT_FALSE(ReadOnly(Local(L"a.srd")));
    const bool fetched = (op == "checkout" && std::string(c.rc) == "0") || op == "uncheckout";
    const bool checkedIn = op == "checkin" && std::string(c.rc) == "0";
    EXPECT_EQ(kxsupport::ReadFileBytes(Local(L"a.srd")), fetched ? "archived text" : "local text");
    EXPECT_EQ(kxsupport::ReadFileBytes(Archive(L"a.srd")), checkedIn ? "local text" : "archived text");
  }
}

// Add, a second add, check-out twice, check-in, the queries with the callback's
// revisions, and removal: the progress lines come first, through the text-out procedure.
TEST_F(MsscciTest, OperationsOnSeveralFiles) {
  CreateDirectoryW(Local(L"sub").c_str(), nullptr);
  WriteBytes(Local(L"sub\\a.srd"), "first");
  WriteBytes(Local(L"b.srd"), "second");
  const std::wstring both = Local(L"sub\\a.srd") + L"|" + Local(L"b.srd");
  const std::string a = N(Local(L"sub\\a.srd")), b = N(Local(L"b.srd")), c = N(Local(L"c.srd"));
  const Lines lines = Session({L"--msscci",
                               L"add",
                               both,
                               L"a comment",
                               L"--msscci",
                               L"add",
                               Local(L"b.srd"),
                               L"--msscci",
                               L"checkout",
                               Local(L"sub\\a.srd"),
                               L"--msscci",
                               L"checkout",
                               Local(L"sub\\a.srd"),
                               L"--msscci",
                               L"queryex",
                               both + L"|" + Local(L"c.srd"),
                               L"--msscci",
                               L"checkin",
                               Local(L"sub\\a.srd"),
                               L"--msscci",
                               L"query",
                               both,
                               L"--msscci",
                               L"remove",
                               both,
                               L"--msscci",
                               L"query",
                               both,
                               L"--msscci",
                               L"close",
                               L"--msscci",
                               L"uninit"});
  EXPECT_EQ(lines,
            (Lines{"textout 4|Adding " + a + "...", "textout 4|Adding " + b + "...", "0",
                   // The archive copy of b exists already and is read-only.
                   "textout 4|Adding " + b + "...", "-8", "textout 4|Checking out " + a + "...", "0",
                   "textout 4|Checking out " + a + "...", "-5", "cb " + a + "|1", "cb " + b + "|1", "0 0x1001|0x1|0x0",
                   "textout 4|Checking in " + a + "...", "0", "0 0x1|0x1", "textout 4|Removing " + a + "...",
                   "textout 4|Removing " + b + "...", "0", "0 0x0|0x0", "0", "0"}));
  EXPECT_FALSE(kxsupport::FileExists(Archive(L"sub\\a.srd")));
  EXPECT_TRUE(kxsupport::FileExists(Local(L"sub\\a.srd")));
}

// Where the archive copy of a file goes: below the storage root as the file lies below
// the local root; outside the local root, as far above the storage root as the common
// folder lies above the local root; never out of the storage root's drive. A path with
// ".." is made full first; a storage root with a trailing backslash maps the same.
TEST_F(MsscciTest, ArchivePaths) {
  struct Case {
    std::wstring file;
    std::wstring archive;  // below top_; empty when refused
    bool trailingBackslash;
  } cases[] = {
      {L"work\\proj\\sub\\a.srd", L"store\\proj\\sub\\a.srd", false},
      {L"work\\proj\\sub\\a.srd", L"store\\proj\\sub\\a.srd", true},
      {L"work\\lib\\x.srd", L"store\\lib\\x.srd", false},
      {L"work\\lib\\x.srd", L"store\\lib\\x.srd", true},
      {L"work\\proj\\..\\lib\\deep\\y.srd", L"store\\lib\\deep\\y.srd", false},
      // A sibling whose name starts with the local root's is outside it.
      {L"work\\proj2\\z.srd", L"store\\proj2\\z.srd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.file) + (c.trailingBackslash ? " (root with a backslash)" : ""));
    Fresh();
    const std::wstring file = top_ + L"\\" + c.file;
    CreateDirectoryW((top_ + L"\\work\\proj\\sub").c_str(), nullptr);
    CreateDirectoryW((top_ + L"\\work\\lib").c_str(), nullptr);
    CreateDirectoryW((top_ + L"\\work\\lib\\deep").c_str(), nullptr);
    CreateDirectoryW((top_ + L"\\work\\proj2").c_str(), nullptr);
    WriteBytes(file, "text");
    const Lines lines = Session({L"--msscci", L"add", file, L"--msscci", L"query", file}, L"bob", {},
                                c.trailingBackslash ? store_ + L"\\" : store_);
    EXPECT_EQ(lines, (Lines{"textout 4|Adding " + N(file) + "...", "0", "0 0x1"}));
    EXPECT_EQ(kxsupport::ReadFileBytes(top_ + L"\\" + c.archive), "text");
    EXPECT_TRUE(kxsupport::FileExists(top_ + L"\\" + c.archive + L".prp"));
  }
  // A local root so deep that the file's archive would climb out of the drive: refused,
  // and no folder is made on the way.
  Fresh();
  std::wstring deep = top_ + L"\\work";
  for (const wchar_t* part : {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k"}) {
    deep += L"\\";
    deep += part;
    CreateDirectoryW(deep.c_str(), nullptr);
  }
  CreateDirectoryW((top_ + L"\\other").c_str(), nullptr);
  const std::wstring outside = top_ + L"\\other\\far.srd";
  WriteBytes(outside, "text");
  std::wstring shallow = top_.substr(0, 2) + L"\\kxscstore" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(shallow.c_str(), nullptr);
  const Lines lines =
      Session({L"--msscci", L"add", outside, L"--msscci", L"query", outside, L"--msscci", L"diff", outside, L"1"},
              L"bob", deep, shallow);
  EXPECT_EQ(lines, (Lines{"textout 4|Adding " + N(outside) + "...", "-8", "-8 -0x1", "-8"}));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((shallow + L"\\*").c_str(), &found);
  int entries = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do ++entries;
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(entries, 2) << "only . and .. in the storage root";
  RemoveTree(shallow);
}

// The silent comparison: white space outside quotes does not count, nor does the last
// byte; sizes more than 10 bytes apart differ unread.
TEST_F(MsscciTest, SilentDiff) {
  struct Case {
    std::string archived, local;
    const char* rc;
  } cases[] = {
      {"a b\tc\r\nd;", "abc d\n;", "0"},
      {"say \"a b\";", "say \"ab\";", "6"},
      {"say 'a b';", "say 'ab';", "6"},
      // The two quote states are kept apart: the apostrophe opens a single-quoted run.
      {"say \"it's\" x;", "say \"it's\"x;", "6"},
      {"say \"its\" x;", "say \"its\"x;", "0"},
      {"x;", "x" + std::string(10, ' ') + ";", "0"},
      {"x;", "x" + std::string(11, ' ') + ";", "6"},
      {"abcX", "abcY", "0"},
      {"abXc", "abYc", "6"},
      {"a", "b", "0"},
      {"", "", "0"},
      {"ABC;", "abc;", "6"},
      {std::string("a\0b;", 4), "ab;", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archived + " | " + c.local);
    Fresh();
    WriteBytes(Local(L"a.srd"), c.archived);
    const Lines lines = Session({L"--msscci", L"add", Local(L"a.srd")});
    WriteBytes(Local(L"a.srd"), c.local);
    EXPECT_EQ(Session({L"--msscci", L"diff", Local(L"a.srd"), L"1"}), (Lines{c.rc}));
  }
  // Not controlled, and controlled with the local file gone.
  EXPECT_EQ(Session({L"--msscci", L"diff", Local(L"none.srd"), L"1"}), (Lines{"-11"}));
  DeleteFileW(Local(L"a.srd").c_str());
  EXPECT_EQ(Session({L"--msscci", L"diff", Local(L"a.srd"), L"4"}), (Lines{"-28"}));
}

// The visual comparison: the utility's command line is made from the stored command and
// bits with the two file names put in as they are (no other "%" is touched); a command
// without exactly two " %s" places, or no command at all, gives a message and starts
// nothing.
TEST_F(MsscciTest, VisualDiffCommandLine) {
  WriteBytes(Local(L"a.srd"), "text");
  Session({L"--msscci", L"add", Local(L"a.srd")});
  std::wstring out = top_ + L"\\args.txt";
  std::wstring slashed = out;
  for (wchar_t& ch : slashed)
    if (ch == L'\\') ch = L'/';
  const std::string archive = N(Archive(L"a.srd")), local = N(Local(L"a.srd"));
  auto shortForm = [](const std::wstring& path) {
    wchar_t text[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), text, MAX_PATH);
    return N(text);
  };
  struct Case {
    std::wstring command;
    const wchar_t* bits;
    std::string args;  // what the utility was given; empty: not started
    Lines dialog;
  } cases[] = {
      {L"C:\\windows\\system32\\cmd.exe /c echo [100%d%n] %s %s>" + slashed,
       L"0",
       "[100%d%n] " + archive + " " + local + "\r\n",
       {}},
      {L"C:\\windows\\system32\\cmd.exe /c echo %s %s>" + slashed, L"2", local + " " + archive + "\r\n", {}},
      {L"C:\\windows\\system32\\cmd.exe /c echo %S %s>" + slashed,
       L"9",
       " \"" + archive + "\"  \"" + local + "\"\r\n",
       {}},
      // Short names, the local file first.
      {L"C:\\windows\\system32\\cmd.exe /c echo %s %s>" + slashed,
       L"6",
       shortForm(Local(L"a.srd")) + " " + shortForm(Archive(L"a.srd")) + "\r\n",
       {}},
      {L"C:\\windows\\system32\\cmd.exe /c echo %s %s %s>" + slashed,
       L"0",
       "",
       {"DIALOG: Compare Differences Failure",
        // The watcher shows the text's line break as it is.
        "65535: Compare differences specification must contain two \"%s\" arguments for file name substitution. \r",
        "Example: c:\\devstudio\\vc\\bin\\windiff.exe  %s  %s"}},
      {L"",
       nullptr,
       "",
       {"DIALOG: Compare Differences Failure",
        "65535: Unable to read visual diff utility specification from Software\\Talvern\\Korvexstudio\\17.0\\Native "
        "SCC\\SccDiffUtil.  Use the Advanced button on the Source Control tab page of the Workspace Properties "
        "dialog to assign a visual diff utility."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.command));
    DeleteFileW(out.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, hklm_.c_str());
    if (!c.command.empty()) SetDiffSettings(c.command, c.bits);
    const Lines lines = Session({L"--msscci", L"diff", Local(L"a.srd"), L"0"}, L"bob", {}, {}, L"?65535;1");
    Lines expected = c.dialog;
    expected.push_back("0");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(kxsupport::ReadFileBytes(out), c.args.empty() ? "<missing>" : c.args);
  }
}

// Only the product's two callers may initialise; an open that fails (a project name
// that is no folder, or none with a user and an auxiliary path) leaves the context
// unusable, so that a good open after it fails too.
TEST_F(MsscciTest, InitialiseAndOpenRules) {
  const std::wstring dll = kxsupport::ProgramDir() + L"kxfilescc.dll";
  EXPECT_EQ(Run({L"--dialog", L"?65535;1", L"--msscci", L"load", dll, L"--msscci", L"init", L"korvexstudio",
                 L"--msscci", L"init", L"Qendra"}),
            (Lines{"0x00000000 " + N(dll), "DIALOG: Initialization failed",
                   "65535: This SCC provider cannot be used with the current client application.",
                   "-1 - 0x00000000 0 0", "0 Korvexstudio Native SCC 0x0200828d 256 256"}));
  const std::wstring missing = top_ + L"\\nowhere";
  struct Case {
    std::wstring project, aux;
  } cases[] = {{missing, L"-"}, {L"-", store_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.project) + " " + N(c.aux));
    EXPECT_EQ(Run({L"--msscci", L"load", dll,       L"--msscci", L"init",     L"Korvexstudio", L"--msscci",
                   L"open",     L"bob",  c.project, local_,      c.aux,       L"--msscci",     L"open",
                   L"bob",      store_,  local_,    L"-",        L"--msscci", L"query",        Local(L"a.srd")}),
              (Lines{"0x00000000 " + N(dll), "0 Korvexstudio Native SCC 0x0200828d 256 256", "-1", "-1", "0 0x0"}));
  }
}

// Without a user the settings dialog asks for the project: confirmed it opens; an empty
// user name or a storage folder that does not exist offers to go on, and No cancels.
// SccGetProjPath hands back what was confirmed, the local path only when it may change.
TEST_F(MsscciTest, SettingsDialog) {
  const std::wstring dll = kxsupport::ProgramDir() + L"kxfilescc.dll";
  const std::vector<std::wstring> head{L"--msscci", L"load", dll, L"--msscci", L"init", L"Korvexstudio"};
  const std::string caption = "DIALOG: KXNative Source Management Settings";
  struct Case {
    std::wstring script;
    std::vector<std::wstring> ops;
    Lines lines;
  } cases[] = {
      {L"?1003;?1004;?1007;1003=carol;1004=" + store_ + L";1",
       {L"--msscci", L"open", L"-", L"-", local_, L"-"},
       {caption, "1003: ", "1004: ", "1007: " + N(local_), "0"}},
      {L"1003=;1|?65535;7",
       {L"--msscci", L"open", L"-", L"-", local_, L"-"},
       {caption, "DIALOG: Korvexstudio Native SCC",
        "65535: You must enter a valid user name. Do you want to continue with a source control connection?", "-1"}},
      {L"1003=carol;1004=" + top_ + L"\\nowhere;1|?65535;7",
       {L"--msscci", L"open", L"-", L"-", local_, L"-"},
       {caption, "DIALOG: Korvexstudio Native SCC",
        "65535: You must specify a valid Storage Location directory that will contain the archived files for your "
        "project. Do you want to continue with a source controlled connection? ",
        "-1"}},
      {L"2|7", {L"--msscci", L"open", L"-", L"-", local_, L"-"}, {caption, "DIALOG: Korvexstudio Native SCC", "-1"}},
      {L"1003=carol;1004=" + store_ + L";1007=" + top_ + L";1",
       {L"--msscci", L"projpath", L"-", L"-", local_, L"-", L"1"},
       {caption, "0 carol|" + N(store_) + "|" + N(top_)}},
      {L"1003=carol;1004=" + store_ + L";1007=" + top_ + L";1",
       {L"--msscci", L"projpath", L"dave", L"-", local_, L"-", L"0"},
       {caption, "0 carol|" + N(store_) + "|" + N(local_)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.script));
    std::vector<std::wstring> args{L"--dialog", c.script};
    args.insert(args.end(), head.begin(), head.end());
    args.insert(args.end(), c.ops.begin(), c.ops.end());
    Lines lines = Run(args);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.lines);
  }
  // A confirmed dialog gives a working project: carol adds and holds the file.
  WriteBytes(Local(L"a.srd"), "text");
  const Lines lines = Run({L"--dialog",
                           L"1003=carol;1004=" + store_ + L";1",
                           L"--msscci",
                           L"load",
                           dll,
                           L"--msscci",
                           L"init",
                           L"Korvexstudio",
                           L"--msscci",
                           L"open",
                           L"-",
                           L"-",
                           local_,
                           L"-",
                           L"--msscci",
                           L"add",
                           Local(L"a.srd"),
                           L"--msscci",
                           L"checkout",
                           Local(L"a.srd"),
                           L"--msscci",
                           L"query",
                           Local(L"a.srd")});
  EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
            (Lines{"textout 4|Checking out " + N(Local(L"a.srd")) + "...", "0", "0 0x1001"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(Archive(L"a.srd.prp")).substr(0, 7), std::string("1carol\0", 7));
}

// The command options: only command 10 has them; a valid command and the four bits are
// stored; an invalid command still stores the bits, says why and stays open on Yes; the
// dialog shows what is stored.
TEST_F(MsscciTest, CommandOptions) {
  const std::wstring dll = kxsupport::ProgramDir() + L"kxfilescc.dll";
  const std::string caption = "DIALOG: KXNative Command Options";
  auto options = [&](const std::wstring& script) {
    Lines lines = Run({L"--dialog", script, L"--msscci", L"load", dll, L"--msscci", L"options", L"10"});
    return Lines(lines.begin() + 1, lines.end());
  };
  EXPECT_EQ(Run({L"--msscci", L"load", dll, L"--msscci", L"options", L"3"})[1], "-14");
  EXPECT_EQ(options(L"1002=C:\\tools\\diff.exe %s %s;1014;1016;1"), (Lines{caption, "1"}));
  EXPECT_EQ(Setting(L"SccDiffUtil"), "C:\\tools\\diff.exe %s %s");
  EXPECT_EQ(Setting(L"SccDiffFlags"), "9");
  EXPECT_EQ(options(L"?1002;?1014;?1015;?1017;?1016;2"),
            (Lines{caption, "1002: C:\\tools\\diff.exe %s %s", "1014: Enclose file names in double quotes",
                   "1015: Refer to local KXL entry as argument #1", "1017: Generate short (8.3) file names",
                   "1016: Generate an extra space prior to file arguments", "1"}));
  // Three places: the bits are stored, the command is not; Yes keeps the dialog, which
  // the watcher then cancels.
  EXPECT_EQ(options(L"1002=C:\\tools\\other.exe %s %s %s;1015;1|?65535;6"),
            (Lines{caption, "DIALOG: Error Saving Settings",
                   "65535: Compare differences specification must contain two \"%s\" arguments for file name "
                   "substitution. \r",
                   "Example: c:\\devstudio\\vc\\bin\\windiff.exe  %s  %s  Continue?", "1"}));
  EXPECT_EQ(Setting(L"SccDiffUtil"), "C:\\tools\\diff.exe %s %s");
  EXPECT_EQ(Setting(L"SccDiffFlags"), "11");
  EXPECT_EQ(options(L"1002=;1|?65535;7"), (Lines{caption, "DIALOG: Error Saving Settings", "65535:   Continue?", "1"}));
}

// The history dialog shows the status file: who holds the file, its revision and date.
TEST_F(MsscciTest, History) {
  WriteBytes(Local(L"a.srd"), "text");
  WriteBytes(Local(L"b.srd"), "text");
  Session({L"--msscci", L"add", Local(L"a.srd") + L"|" + Local(L"b.srd"), L"--msscci", L"checkout", Local(L"a.srd")});
  const std::string script = "?1010;?1011;?1012;?1013;1";
  const Lines lines = Session({L"--msscci", L"history", Local(L"a.srd"), L"--msscci", L"history", Local(L"b.srd"),
                               L"--msscci", L"history", Local(L"c.srd")},
                              L"bob", {}, {}, L"?1010;?1011;?1012;?1013;1|?1010;?1011;?1012;?1013;1");
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
            (Lines{"DIALOG: KX Native History", "1010: " + N(Local(L"a.srd")), "1011: Checked out by bob", "1012: 1"}));
  EXPECT_TRUE(std::regex_match(lines[4], std::regex(std::string("1013:  ") + kDate))) << lines[4];
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[8], "1011: Registered and not checked out.");
  EXPECT_EQ(lines[11], "0");
  EXPECT_EQ(lines[12], "-8");
}

// The populate list of a folder names the files that have a status file, under their
// local names; of a file it needs its status file.
TEST_F(MsscciTest, PopulateList) {
  CreateDirectoryW(Local(L"sub").c_str(), nullptr);
  for (const wchar_t* name : {L"sub\\a.srd", L"sub\\b.srd", L"sub\\c.srd"}) WriteBytes(Local(name), "text");
  Session({L"--msscci", L"add", Local(L"sub\\a.srd") + L"|" + Local(L"sub\\b.srd"), L"--msscci", L"checkout",
           Local(L"sub\\b.srd")});
  Lines lines = Session({L"--msscci", L"populate", L"0", Local(L"sub"), L"1", L"--msscci", L"populate", L"0",
                         Local(L"sub\\c.srd"), L"0", L"--msscci", L"populate", L"5", Local(L"sub"), L"1"},
                        L"alice");
  std::string lowered = N(local_);
  CharLowerA(lowered.data());
  EXPECT_EQ(lines, (Lines{"pl 0x1 " + lowered + "\\sub\\a.srd", "pl 0x5 " + lowered + "\\sub\\b.srd", "0 0x0",
                          "-15 0x0", "-15 0x0"}));
  lines = Session({L"--msscci", L"populate", L"0", Local(L"sub\\b.srd"), L"0"});
  EXPECT_EQ(lines, (Lines{"pl 0x1003 " + N(Local(L"sub\\b.srd")), "0 0x0"}));
}

// Get of named files and of every archived file (with sub-folders); removal goes on
// after a file that cannot be removed and reports the failure.
TEST_F(MsscciTest, GetAndRemove) {
  CreateDirectoryW(Local(L"sub").c_str(), nullptr);
  WriteBytes(Local(L"a.srd"), "a text");
  WriteBytes(Local(L"sub\\b.srd"), "b text");
  Session({L"--msscci", L"add", Local(L"a.srd") + L"|" + Local(L"sub\\b.srd")});
  // A read-only local file is replaced too; the fetched file is writable and carries the
  // archive copy's last write time.
  WriteBytes(Local(L"a.srd"), "changed");
  SetFileAttributesW(Local(L"a.srd").c_str(), FILE_ATTRIBUTE_READONLY);
  FILETIME old{0x12345600u, 0x01d00000u};
  HANDLE archived = CreateFileW(Archive(L"a.srd").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(archived, INVALID_HANDLE_VALUE);
  SetFileTime(archived, nullptr, nullptr, &old);
  CloseHandle(archived);
  EXPECT_EQ(Session({L"--msscci", L"get", Local(L"a.srd"), L"0"}), (Lines{"0"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(Local(L"a.srd")), "a text");
  EXPECT_FALSE(ReadOnly(Local(L"a.srd")));
  EXPECT_TRUE(ReadOnly(Archive(L"a.srd")));
  EXPECT_EQ(LastWrite(Local(L"a.srd")), (uint64_t{0x01d00000u} << 32) | 0x12345600u);
  EXPECT_EQ(LastWrite(Archive(L"a.srd")), LastWrite(Local(L"a.srd")));
  RemoveTree(local_);
  CreateDirectoryW(local_.c_str(), nullptr);
  EXPECT_EQ(Session({L"--msscci", L"get", L"-", L"1"}), (Lines{"0"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(Local(L"a.srd")), "a text");
  EXPECT_FALSE(kxsupport::FileExists(Local(L"sub\\b.srd")));
  EXPECT_FALSE(kxsupport::FileExists(Local(L"a.srd.prp")));
  EXPECT_EQ(Session({L"--msscci", L"get", L"-", L"3"}), (Lines{"0"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(Local(L"sub\\b.srd")), "b text");
  EXPECT_FALSE(ReadOnly(Local(L"sub\\b.srd")));
  // The first file's archive copy is a folder now, which no file deletion removes.
  SetFileAttributesW(Archive(L"a.srd").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(Archive(L"a.srd").c_str());
  CreateDirectoryW(Archive(L"a.srd").c_str(), nullptr);
  const Lines lines = Session({L"--msscci", L"remove", Local(L"a.srd") + L"|" + Local(L"sub\\b.srd"), L"--msscci",
                               L"query", Local(L"a.srd") + L"|" + Local(L"sub\\b.srd")});
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), (Lines{"-8", "0 0x1|0x0"}));
  EXPECT_FALSE(kxsupport::FileExists(Archive(L"sub\\b.srd")));
  EXPECT_TRUE(kxsupport::FileExists(Local(L"sub\\b.srd")));
}

namespace {

// What the status readers make of a status file's bytes: the query's status and
// revision, and the populate list's status (which reads the user from the next 32 bytes).
struct Reading {
  std::string query, revision, populate;
};

std::string Trimmed(std::string text) {
  text.resize(strlen(text.c_str()));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Reading Read(const std::string& all, const std::string& user) {
  const std::string bytes = all.substr(0, 300);
  Reading r{"0x1", "0", "0x1"};
  if (!bytes.empty() && bytes[0] == '1') {
    r.query = Trimmed(bytes.substr(1, bytes.find('\r') - 1)) == user ? "0x1001" : "0x5";
    std::string name = bytes.substr(1, 32);
    name = name.substr(0, name.find_first_of(std::string("\r\0", 2)));
    r.populate = Trimmed(name) == user ? "0x1003" : "0x5";
  }
  const size_t line = bytes.find("\r\n");
  if (line != std::string::npos) {
    std::string second = bytes.substr(line + 2);
    second = second.substr(0, second.find(' '));
    second.resize(strlen(second.c_str()));
    if (!second.empty()) r.revision = second;
  }
  return r;
}

}  // namespace

// Status files of any bytes (made from the characters that mean something to them, and
// longer than the 300 bytes read): every reader gives what the format says, the
// transitions give a valid result and leave a status file the readers read again.
TEST_F(MsscciTest, StatusFilesOfAnyBytes) {
  std::mt19937 random(59);
  const std::string alphabet = std::string("01\r\n \0bobalice9", 16);
  const int count = 40;
  std::vector<std::string> contents;
  std::wstring files;
  for (int i = 0; i < count; ++i) {
    std::string bytes;
    const int length = static_cast<int>(random() % 360);
    for (int k = 0; k < length; ++k)
      bytes += random() % 4 == 0 ? static_cast<char>('!' + random() % 90) : alphabet[random() % alphabet.size()];
    if (i % 5 == 0) bytes = "1bob" + std::string(random() % 40, ' ') + bytes;
    const std::wstring name = L"f" + std::to_wstring(i) + L".srd";
    WriteBytes(Local(name), "text");
    WriteBytes(Archive(name), "text");
    WriteBytes(Archive(name + L".prp"), bytes);
    contents.push_back(bytes);
    files += (i ? L"|" : L"") + Local(name);
  }
  const Lines lines =
      Session({L"--msscci", L"query",    files,         L"--msscci", L"queryex",  files,    L"--msscci", L"populate",
               L"0",        local_,      L"1",          L"--msscci", L"checkout", files,    L"--msscci", L"checkin",
               files,       L"--msscci", L"uncheckout", files,       L"--msscci", L"query", files});
  ASSERT_GE(lines.size(), static_cast<size_t>(1 + count + 1 + count + 1));
  std::string statuses;
  std::map<std::string, std::string> populated;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("pl ", 0) == 0) {
      const size_t blank = lines[i].find(' ', 3);
      populated[lines[i].substr(blank + 1)] = lines[i].substr(3, blank - 3);
    }
  std::string lowered = N(local_);
  CharLowerA(lowered.data());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(Shown(contents[i]));
    const Reading expected = Read(contents[i], "bob");
    statuses += (i ? "|" : "") + expected.query;
    const std::string name = N(Local(L"f" + std::to_wstring(i) + L".srd"));
    // kxdevhost shows CR and LF as \r and \n.
    const std::string shown =
        std::regex_replace(std::regex_replace(expected.revision, std::regex("\r"), "\\r"), std::regex("\n"), "\\n");
    EXPECT_EQ(lines[1 + i], "cb " + name + "|" + shown);
    EXPECT_EQ(populated[lowered + "\\f" + std::to_string(i) + ".srd"], expected.populate);
  }
  EXPECT_EQ(lines[0], "0 " + statuses);
  // Whatever the transitions did, each status file is one the readers understand, and
  // the results were MSSCCI codes.
  std::string after;
  for (int i = 0; i < count; ++i) {
    const std::string bytes = kxsupport::ReadFileBytes(Archive(L"f" + std::to_wstring(i) + L".srd.prp"));
    after += (i ? "|" : "") + Read(bytes, "bob").query;
  }
  EXPECT_EQ(lines.back(), "0 " + after);
  for (const std::string& line : lines)
    if (line.size() <= 3) {
      EXPECT_TRUE(line == "0" || line == "-4" || line == "-5") << line;
    }
}
