// kxdevhost drives kxlibrary's source-control engine over a workspace of its own: the
// scripted provider kxsccfake (its call log shows what the engine passed) and the
// file-share provider kxfilescc, each registered below a registry key that stands for
// HKEY_LOCAL_MACHINE in the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t Count(const Lines& lines, const std::string& start) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

// The calls of one function in the fake's log, each "COUNT NAMES [comment=...]".
Lines Calls(const Lines& log, const std::string& function) {
  Lines calls;
  for (const std::string& line : log)
    if (line.rfind(function + " ", 0) == 0) calls.push_back(line.substr(function.size() + 1));
  return calls;
}

// The operations' own lines, without what the IDE would show (which the refresh worker
// also writes while they run).
Lines Results(const Lines& lines) {
  Lines results;
  for (const std::string& line : lines)
    if (line.rfind("output ", 0) != 0 && line.rfind("broadcast ", 0) != 0 && line.rfind("main ", 0) != 0)
      results.push_back(line);
  return results;
}

void SetValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

std::wstring Lower(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

class SccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring name =
        kxsupport::FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).value_or(L"test");
    top_ = Lower(kxsupport::FreshTempPath(L"kxscc", name.c_str()));
    root_ = L"Software\\KxdevhostScc\\" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
    hklm_ = root_ + L"_machine";
    RemoveTree(top_);
    local_ = top_ + L"\\work";
    for (const std::wstring& folder : {top_, local_, top_ + L"\\store"}) CreateDirectoryW(folder.c_str(), nullptr);
    workspace_ = top_ + L"\\app.kxw";
    ini_ = top_ + L"\\kx.ini";
    log_ = top_ + L"\\scc.log";
    fakeLog_ = top_ + L"\\fake.log";
    SetEnvironmentVariableW(L"KX_SCCFAKE_LOG", fakeLog_.c_str());
    SetEnvironmentVariableW(L"KX_SCCFAKE_SCRIPT", nullptr);
    Ini(L"");
    Register(L"Fake SCC", kxsupport::ProgramDir() + L"kxsccfake.dll");
    Workspace(L"Fake SCC", L"$/proj");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, hklm_.c_str());
    RemoveTree(top_);
  }

  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
        else DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  // kx.ini's section "library" (lines KEY=VALUE).
  void Ini(const std::wstring& lines) {
    const std::string text = "[library]\r\n" + N(lines);
    FILE* file = _wfopen(ini_.c_str(), L"wb");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  }

  void Register(const std::wstring& provider, const std::wstring& dll) {
    const std::wstring key = L"Software\\Vendor\\" + provider;
    SetValue(HKEY_CURRENT_USER, hklm_ + L"\\SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders",
             provider.c_str(), key);
    SetValue(HKEY_CURRENT_USER, hklm_ + L"\\" + key, L"SCCServerName", provider + L" server");
    SetValue(HKEY_CURRENT_USER, hklm_ + L"\\" + key, L"SCCServerPath", dll);
  }

  std::wstring SettingsKey() {
    std::wstring path = workspace_;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return root_ + L"\\Workspace\\" + path + L"\\SourceControl";
  }

  void Workspace(const std::wstring& provider, const std::wstring& project) {
    const std::wstring key = SettingsKey();
    SetValue(HKEY_CURRENT_USER, key, L"Provider", provider);
    SetValue(HKEY_CURRENT_USER, key, L"UserID", L"bob");
    SetValue(HKEY_CURRENT_USER, key, L"Project", project);
    SetValue(HKEY_CURRENT_USER, key, L"AuxProject", L"");
    SetValue(HKEY_CURRENT_USER, key, L"LocalRoot", local_ + L"\\");
    SetValue(HKEY_CURRENT_USER, key, L"LogFile", log_);
  }

  void Script(const std::string& script) {
    SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", script.empty() ? nullptr : script.c_str());
  }

  // The lines of the --scc operations after "create" and "connect", which must succeed.
  Lines Run(const std::vector<std::wstring>& ops, const std::string& connected = "0x00000000 3") {
    std::vector<std::wstring> all{L"--ini",       ini_,       L"--reg-root", root_,     L"--hklm", hklm_,
                                  L"--workspace", workspace_, L"--scc",      L"create", L"--scc",  L"connect"};
    all.insert(all.end(), ops.begin(), ops.end());
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", all);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    Lines lines = Split(run.out);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], "0x00000000");
    // The connect's own lines end with its result.
    const auto result = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("0x", 0) == 0 && line.find(' ') != std::string::npos;
    });
    EXPECT_NE(result, lines.end()) << run.out;
    if (result == lines.end()) return {};
    EXPECT_EQ(*result, connected) << run.out;
    connectLines_ = Lines(lines.begin() + 1, result);
    return Lines(result + 1, lines.end());
  }

  Lines FakeLog() { return Split(kxsupport::ReadFileBytes(fakeLog_)); }

  // The source-control log (UTF-16 lines).
  Lines Log() {
    const std::string bytes = kxsupport::ReadFileBytes(log_);
    std::wstring text(bytes.size() / 2, L'\0');
    memcpy(text.data(), bytes.data(), text.size() * 2);
    return Split(N(text));
  }

  std::wstring File(int i) { return local_ + L"\\obj" + std::to_wstring(i) + L".sru"; }
  std::wstring Files(int count) {
    std::wstring list;
    for (int i = 0; i < count; ++i) list += (i ? L"|" : L"") + File(i);
    return list;
  }
  std::string Names(int from, int to) {
    std::string list;
    for (int i = from; i < to; ++i) list += (i > from ? "|" : "") + N(File(i));
    return list;
  }

  std::wstring top_, root_, hklm_, local_, workspace_, ini_, log_, fakeLog_;
  Lines connectLines_;
};

TEST_F(SccTest, ConnectsBindsAndDisconnects) {
  const Lines lines =
      Run({L"--scc", L"sleep", L"1500", L"--scc", L"state", L"--scc", L"disconnect", L"--scc", L"state"});
  EXPECT_TRUE(Has(connectLines_, "output Source Control|Connection to source control established"));
  EXPECT_TRUE(Has(connectLines_, "output Source Control|Fake SCC Status: fake project opened"));
  // The first refresh ran with nothing to refresh: connected and idle.
  EXPECT_EQ(Results(lines), (Lines{"", "1 0", "0x00000000", "0 0"}));
  EXPECT_TRUE(Has(lines, "output Source Control|Source control is ready."));
  EXPECT_TRUE(Has(lines, "broadcast 0x431 1"));
  const Lines fake = FakeLog();
  ASSERT_GE(fake.size(), 3u);
  EXPECT_EQ(fake[0], "SccInitialize 0 -");
  EXPECT_EQ(fake[1], "SccOpenProject 4 bob|$/proj|" + N(local_) + "|");
  // The command options, the multi-checkout question and the extended status probe.
  EXPECT_EQ(Calls(fake, "SccGetCommandOptions"), (Lines{"1 10", "1 1", "1 2", "1 3", "1 4", "1 5", "1 0", "1 7"}));
  EXPECT_EQ(Calls(fake, "SccQueryInfoEx"), (Lines{"1 " + N(local_) + "\\testscc.txt"}));
  EXPECT_EQ(Calls(fake, "SccCloseProject").size(), 1u);
  EXPECT_EQ(fake.back(), "SccUninitialize 0 -");
  const Lines log = Log();
  EXPECT_TRUE(Has(log, std::string(50, '-')));
  EXPECT_TRUE(Has(log, "\tScc Provider: Fake SCC"));
  EXPECT_TRUE(Has(log, "\tLocal Project Path: " + N(local_)));  // without the trailing backslash
  EXPECT_TRUE(Has(log, "Scc multi-threading defaulting to TRUE"));
  EXPECT_EQ(Count(log, "Scc extensions disabled."), 0u);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Source control terminated"), std::string::npos);
}

TEST_F(SccTest, ProviderFailuresConnectOffline) {
  struct Case {
    const char* what;
    std::wstring provider;
    std::string script, code, message;
  };
  const std::vector<Case> cases = {
      {"unregistered", L"Nobody", "", "0x80001b5f 2",
       "Unable to Read Registry Value: SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders\\Nobody"},
      {"no module", L"Broken", "", "0x80001b63 2", "Unable to Load SCC Provider DLL: " + N(top_) + "\\none.dll"},
      {"initialization", L"Fake SCC", "rc.SccInitialize=-1", "0x80001b67 2",
       "Initialization of SccInitialize() Failed"},
      {"project", L"Fake SCC", "rc.SccOpenProject=-8", "0x80001b83 2",
       "Access to SCC Provider failed during SccOpenProject.  Try again."},
  };
  Register(L"Broken", top_ + L"\\none.dll");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace(c.provider, L"$/proj");
    Script(c.script);
    const Lines lines = Run({L"--scc", L"state"}, c.code);
    EXPECT_TRUE(Has(connectLines_, "output Source Control|" + c.message)) << c.message;
    EXPECT_TRUE(Has(connectLines_, "output Source Control|Initialization of " + N(c.provider) + " Failed"));
    EXPECT_EQ(Results(lines), Lines{"2 0"});
  }
}

TEST_F(SccTest, ExtensionsOffBindNoExtendedEntry) {
  Ini(L"sccextensions=0\r\n");
  Run({L"--scc", L"status", File(0), L"0x31"});
  EXPECT_EQ(Count(Log(), "Scc extensions disabled."), 1u);
  const Lines fake = FakeLog();
  EXPECT_TRUE(Calls(fake, "SccQueryInfoEx").empty());
  EXPECT_EQ(Calls(fake, "SccQueryInfo"), Lines{"1 " + N(File(0))});
}

TEST_F(SccTest, OperationsRunInBatchesOf25) {
  for (int count : {26, 30, 60}) {
    SCOPED_TRACE(count);
    DeleteFileW(fakeLog_.c_str());
    EXPECT_EQ(Results(Run({L"--scc", L"add", Files(count), L"why"})), Lines{"0x00000000"});
    Lines expected;
    for (int start = 0; start < count; start += 25)
      expected.push_back(std::to_string(std::min(25, count - start)) + " " + Names(start, std::min(count, start + 25)) +
                         " comment=why");
    EXPECT_EQ(Calls(FakeLog(), "SccAdd"), expected);
  }
  // An empty request calls nothing: get answers 0, the others fail.
  DeleteFileW(fakeLog_.c_str());
  EXPECT_EQ(Results(Run({L"--scc", L"get", L"-", L"--scc", L"checkout", L"-"})), (Lines{"0x00000000", "0x80004005"}));
  EXPECT_TRUE(Calls(FakeLog(), "SccGet").empty());
  EXPECT_TRUE(Calls(FakeLog(), "SccCheckout").empty());
}

TEST_F(SccTest, CancelInTheFirstBatchStopsAndMarksEveryFileStale) {
  Script("rc.SccCheckout=2");
  const Lines lines =
      Run({L"--scc", L"set", File(29), L"1", L"--scc", L"checkout", Files(30), L"--scc", L"fresh", File(29), L"60"});
  EXPECT_EQ(Results(lines), (Lines{"0x00000000", "0x00000001", "0x80000002 0x0 -"}));
  EXPECT_EQ(Calls(FakeLog(), "SccCheckout").size(), 1u);
}

TEST_F(SccTest, FailuresOfABatchAndTheirMessages) {
  struct Case {
    const char* what;
    std::string script;
    std::wstring op, files;
    std::string result, message;
  };
  const std::vector<Case> cases = {
      {"get keeps a failure", "rc.SccGet=-8,0", L"get", Files(30), "0x80004005",
       "Access to SCC Provider failed during SccGetLatest(). Try again."},
      {"check-out answers its last batch", "rc.SccCheckout=-5,0", L"checkout", Files(30), "0x00000000",
       "SccCheckout() failed because object is checked out."},
      {"one file exists", "rc.SccAdd=-10", L"add", Files(1), "0x80004005",
       "SccAdd() failed because file " + N(File(0)) + " already exists"},
      {"several exist", "rc.SccAdd=-10", L"add", Files(2), "0x80004005",
       "SccAdd() failed because file  **Unknown due to batch SCC request**  already exists"},
      {"check-in cancelled", "rc.SccCheckin=2", L"checkin", Files(2), "0x00000001",
       "SccCheckin() operation was canceled before completion."},
      {"not checked out", "rc.SccUncheckout=-4", L"uncheckout", Files(1), "0x80004005",
       "SccUncheckout() failed because object is not checked out."},
      {"not controlled", "rc.SccRemove=-11", L"remove", Files(1), "0x80004005",
       "SccRemove() failed because object is not under source control."},
      {"project not open", "rc.SccGet=-25", L"get", Files(1), "0x80004005", "Project $/proj is not open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.script);
    const Lines lines = Run({L"--scc", c.op, c.files});
    EXPECT_EQ(Results(lines), Lines{c.result});
    EXPECT_TRUE(Has(lines, "output Source Control|" + c.message)) << c.message;
  }
}

TEST_F(SccTest, CheckOutCommentsAreCutToTheProvidersLength) {
  const std::wstring comment(100, L'c');
  struct Case {
    const char* length;
    std::wstring op;
    std::string passed;
  };
  const std::vector<Case> cases = {{"60", L"checkout", " comment=" + std::string(60, 'c')},
                                   {"0", L"checkout", ""},
                                   {"60", L"checkin", " comment=" + std::string(100, 'c')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    DeleteFileW(fakeLog_.c_str());
    Script(std::string("commentlen=") + c.length);
    EXPECT_EQ(Results(Run({L"--scc", c.op, File(0), comment})), Lines{"0x00000000"});
    const std::string function = c.op == L"checkout" ? "SccCheckout" : "SccCheckin";
    EXPECT_EQ(Calls(FakeLog(), function), Lines{"1 " + N(File(0)) + c.passed});
  }
}

TEST_F(SccTest, StatusWithVersionsAndTheExtendedProbe) {
  Ini(L"sccloglevel=2\r\n");
  const std::wstring three = Files(3);
  // The extended query gives versions; two callbacks for three files are noted.
  Script("version.obj0.sru=1.4;status.obj1.sru=0x1021;callbacks=2");
  Lines lines = Results(Run({L"--scc", L"status", three, L"0x35"}));
  EXPECT_EQ(lines, (Lines{"0x00000000", N(File(0)) + " 0x4001 1.4", N(File(1)) + " 0x1021", N(File(2)) + " 0x4001"}));
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfoEx").back(), "3 " + Names(0, 3));
  EXPECT_EQ(Count(Log(), "Info: SccQueryInfoEx called with 3 files.  2 callbacks processed."), 1u);
  // -14 from the probe: the plain query answers instead.
  DeleteFileW(fakeLog_.c_str());
  Script("ex=0");
  lines = Results(Run({L"--scc", L"status", three, L"0x35"}));
  EXPECT_EQ(lines, (Lines{"0x00000000", N(File(0)) + " 0x4001", N(File(1)) + " 0x4001", N(File(2)) + " 0x4001"}));
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfoEx").size(), 1u);  // the probe only
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo"), Lines{"3 " + Names(0, 3)});
}

TEST_F(SccTest, RefreshOf60FilesInBatchesWithProgress) {
  Ini(L"sccloglevel=3\r\n");
  const Lines all = Run(
      {L"--scc", L"status", Files(60), L"0", L"--scc", L"refresh", L"--scc", L"state", L"--scc", L"cached", File(59)});
  const Lines lines = Results(all);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[1], N(File(0)) + " 0x0");  // queued, not yet known
  // Stored with the difference not yet known.
  EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"1", "1 0", "0x00000000 0x4001 -"}));
  EXPECT_EQ(Count(all, "main 0x44d "), 1u);
  const Lines queries = Calls(FakeLog(), "SccQueryInfo");
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0], "25 " + Names(0, 25));
  EXPECT_EQ(queries[2], "10 " + Names(50, 60));
  const Lines log = Log();
  for (const char* line :
       {"Refresh: 25 of 60 files, 41%", "Refresh: 50 of 60 files, 83%", "Refresh: 60 of 60 files, 100%"})
    EXPECT_EQ(Count(log, line), 1u) << line;
}

// Disconnect gives up waiting for a refresh stuck in the provider: the worker's hold keeps
// the engine and the provider session until it returns, and the provider is closed once,
// after the call.
TEST_F(SccTest, DisconnectDuringARefreshLeavesTheProviderToTheWorker) {
  Script("delay.SccQueryInfo=8000");
  const Lines lines = Run({L"--scc", L"status", Files(3), L"0", L"--scc", L"sleep", L"2500", L"--scc", L"disconnect",
                           L"--scc", L"state", L"--scc", L"sleep", L"4000"});
  EXPECT_TRUE(Has(lines, "output Source Control|Quitting refresh SCC status..."));
  EXPECT_TRUE(Has(lines, "output Source Control|aborted."));
  EXPECT_TRUE(Has(lines, "0 0"));
  const Lines fake = FakeLog();
  const auto query = std::find(fake.begin(), fake.end(), "SccQueryInfo 3 " + Names(0, 3));
  ASSERT_NE(query, fake.end());
  EXPECT_EQ(Lines(query + 1, fake.end()), (Lines{"SccCloseProject 0 -", "SccUninitialize 0 -"}));
}

TEST_F(SccTest, StatusTexts) {
  const Lines lines =
      Run({L"--scc", L"text", L"0", L"--scc", L"text", L"-1", L"--scc", L"text", L"3", L"--scc", L"text", L"0x1021"});
  EXPECT_EQ(Results(lines),
            (Lines{" Status: 0 (NOT CONTROLLED)", " Status: -1 (INVALID)", " Status: 3 (CONTROLLED | CHECKED OUT)",
                   " Status: 4129 (CONTROLLED | OUTOFDATE | OUTBYUSER)"}));
}

TEST_F(SccTest, CacheAgesVersionsAndNegativeStatuses) {
  const std::wstring a = File(0), b = File(1);
  const Lines lines =
      Run({L"--scc",  L"fresh", a,        L"5",      L"--scc", L"clock", L"23:50",  L"--scc", L"set",   a,
           L"0x1",    L"1.2",   L"--scc", L"clock",  L"00:10", L"--scc", L"fresh",  a,        L"20",    L"--scc",
           L"fresh",  a,        L"19",    L"--scc",  L"clock", L"23:40", L"--scc",  L"fresh", a,        L"1489",
           L"--scc",  L"fresh", a,        L"1490",   L"--scc", L"set",   a,         L"0x3",   L"--scc", L"cached",
           a,         L"--scc", L"set",   a,         L"0",     L"--scc", L"cached", a,        L"--scc", L"set",
           b,         L"-1",    L"--scc", L"cached", b,        L"--scc", L"set",    b,        L"-2",    L"--scc",
           L"cached", b,        L"--scc", L"stale",  b,        L"--scc", L"fresh",  b,        L"60"});
  EXPECT_EQ(Results(lines), (Lines{"0x80000001 0x0 -", "", "0x00000000", "", "0x00000000 0x1 1.2", "0x80000000 0x0 -",
                                   "", "0x80000000 0x0 -", "0x00000000 0x1 1.2", "0x00000000", "0x00000000 0x3 1.2",
                                   "0x00000000", "0x00000000 0x0 -", "0x00000000", "0x00000000 -0x1 -", "0x80004005",
                                   "0x00000000 -0x1 -", "0x00000000", "0x80000002 0x0 -"}));
}

// The file-share provider under the engine: a file added, checked out, changed, checked
// in and fetched again.
TEST_F(SccTest, FileShareProviderOnAWorkspace) {
  const std::wstring store = top_ + L"\\store";
  Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
  Workspace(L"KX Native", store);
  const std::wstring file = local_ + L"\\w_main.srw";
  FILE* out = _wfopen(file.c_str(), L"wb");
  fputs("first\r\n", out);
  fclose(out);
  Lines lines = Results(Run({L"--scc", L"add", file, L"new", L"--scc", L"status", file, L"0x25", L"--scc", L"checkout",
                             file, L"--scc", L"status", file, L"0x25"}));
  EXPECT_EQ(lines,
            (Lines{"0x00000000", "0x00000000", N(file) + " 0x4001", "0x00000000", "0x00000000", N(file) + " 0x5001"}))
      << lines.size();
  out = _wfopen(file.c_str(), L"wb");
  fputs("second\r\n", out);
  fclose(out);
  lines = Results(Run({L"--scc", L"checkin", file, L"changed", L"--scc", L"status", file, L"0x25"}));
  EXPECT_EQ(lines, (Lines{"0x00000000", "0x00000000", N(file) + " 0x4001"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(store + L"\\w_main.srw"), "second\r\n");
  DeleteFileW(file.c_str());
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(file.c_str());
  lines = Results(Run({L"--scc", L"get", file}));
  EXPECT_EQ(lines, Lines{"0x00000000"});
  EXPECT_EQ(kxsupport::ReadFileBytes(file), "second\r\n");
  EXPECT_TRUE(Has(Log(), "\tScc Provider: KX Native"));
}

}  // namespace

namespace {

std::string Utf16(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The offline status file: written at disconnect, read back offline with every version
// and online without the versions of exported sources; stale either way.
TEST_F(SccTest, OfflineStatusFileRoundTrip) {
  const std::wstring kxc = top_ + L"\\app.kxc";
  const std::wstring text = local_ + L"\\notes.txt", source = local_ + L"\\w_main.srw", other = local_ + L"\\b.txt";
  const std::wstring comma = local_ + L"\\a,b.txt";
  Lines lines = Results(Run({L"--scc",   L"set", text,     L"0x1", L"7",  L"--scc", L"set",   source,
                             L"0x1",     L"1.2", L"--scc", L"set", other, L"-3",    L"--scc", L"set",
                             workspace_, L"1",   L"--scc", L"set", comma, L"1",     L"--scc", L"kxc"}));
  EXPECT_EQ(lines.back(), "0x00000000");
  const std::string expected = Utf16(L"\xFEFF" + other + L",-3\r\n" + text + L",1,7\r\n" + source + L",1,1.2\r\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(kxc), expected);
  // Offline (the provider does not open): every version, statuses as written.
  Script("rc.SccOpenProject=-8");
  lines = Run({L"--scc", L"cached", text, L"--scc", L"cached", source, L"--scc", L"cached", other, L"--scc", L"status",
               source, L"0"},
              "0x80001b83 2");
  EXPECT_TRUE(Has(connectLines_, "output Source Control|3 entries restored to SCC offline status cache."));
  EXPECT_EQ(Results(lines),
            (Lines{"0x00000000 0x1 7", "0x00000000 0x1 1.2", "0x00000000 -0x3 -", "0x00000000", N(source) + " 0x1"}));
  // Online: the exported source's version is dropped; the entries are stale.
  Script("");
  lines = Results(Run({L"--scc", L"cached", text, L"--scc", L"cached", source, L"--scc", L"fresh", text, L"60"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 0x1 7", "0x00000000 0x1 -", "0x80000002 0x0 -"}));
}

TEST_F(SccTest, OfflineStatusFilesOfOtherBytes) {
  const std::wstring kxc = top_ + L"\\app.kxc";
  const std::wstring name = local_ + L"\\x.txt";
  struct Case {
    const char* what;
    std::string bytes;
    std::string cached;
  };
  const std::vector<Case> cases = {
      {"no mark, plain text", Utf16(name + L",5,v1\r\n"), "0x00000000 0x5 v1"},
      {"no mark, not plain text", Utf16(L"\x00e9" + name + L",5\r\n"), "0x80000001 0x0 -"},
      {"a comma at the end", Utf16(L"\xFEFF" + name + L","), "0x80000001 0x0 -"},
      {"no line end, a long version", Utf16(L"\xFEFF" + name + L",-7," + std::wstring(300, L'v')),
       "0x00000000 -0x7 " + std::string(259, 'v')},
      {"odd bytes", std::string("\xFF\xFE\x41", 3), "0x80000001 0x0 -"},
      {"empty", "", "0x80000001 0x0 -"},
  };
  Script("rc.SccOpenProject=-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* file = _wfopen(kxc.c_str(), L"wb");
    fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    fclose(file);
    const Lines lines = Results(Run({L"--scc", L"cached", name}, "0x80001b83 2"));
    EXPECT_EQ(lines, Lines{c.cached});
  }
}

}  // namespace

namespace {

// Where the refresh runs: on a worker thread, or on the main window's thread after
// message 0x45F (always so for "Perforce SCM").
TEST_F(SccTest, MultiThreadingRules) {
  struct Case {
    std::wstring provider, setting;
    std::string decision;
    bool posted;
  };
  const std::vector<Case> cases = {{L"Fake SCC", L"", "defaulting to TRUE", false},
                                   {L"Fake SCC", L"1", "set to TRUE", false},
                                   {L"Fake SCC", L"0", "set to FALSE", true},
                                   {L"Fake SCC", L"5", "defaulting to TRUE", false},
                                   {L"Perforce SCM", L"5", "set to FALSE", true}};
  Register(L"Perforce SCM", kxsupport::ProgramDir() + L"kxsccfake.dll");
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.provider + L" " + c.setting));
    DeleteFileW(log_.c_str());
    Ini(c.setting.empty() ? L"" : L"sccmultithread=" + c.setting + L"\r\n");
    Workspace(c.provider, L"$/proj");
    const Lines all = Run({L"--scc", L"status", Files(2), L"0", L"--scc", L"refresh", L"--scc", L"cached", File(1)});
    EXPECT_EQ(Count(Log(), "Scc multi-threading " + c.decision), 1u);
    EXPECT_EQ(Count(all, "main 0x45f 0 "), c.posted ? 1u : 0u);
    EXPECT_EQ(Results(all).back(), "0x00000000 0x4001 -");
    EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo").back(), "2 " + Names(0, 2));
  }
}

}  // namespace

namespace {

// "CM Synergy" compares names with regard to case: the engine passes each folder in the
// case the file system keeps (the file part as given); scccasesensitive=0 turns it off.
TEST_F(SccTest, CaseSensitiveProviderGetsRealCaseNames) {
  CreateDirectoryW((local_ + L"\\Lib").c_str(), nullptr);
  CreateDirectoryW((top_ + L"\\Outside").c_str(), nullptr);
  const std::wstring inside = local_ + L"\\lib\\a.SRW", outside = top_ + L"\\outside\\b.srw";
  Script("name=CM Synergy");
  Lines lines = Results(Run({L"--scc", L"case", inside, L"--scc", L"case", outside, L"--scc", L"case", L"noslash",
                             L"--scc", L"checkout", inside + L"|" + outside}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0x00000000 " + N(local_) + "\\Lib\\a.SRW");
  EXPECT_EQ(lines[1].substr(0, 11), "0x00000000 ");
  EXPECT_EQ(Lower(kxsupport::FromUtf8(lines[1].substr(11)).value_or(L"")), outside);
  EXPECT_NE(lines[1].find("\\Outside\\b.srw"), std::string::npos);
  EXPECT_EQ(lines[2], "0x80004005 noslash");
  EXPECT_EQ(Calls(FakeLog(), "SccCheckout"), Lines{"2 " + N(local_) + "\\Lib\\a.SRW|" + lines[1].substr(11)});
  DeleteFileW(fakeLog_.c_str());
  Ini(L"scccasesensitive=0\r\n");
  lines = Results(Run({L"--scc", L"case", inside, L"--scc", L"checkout", inside}));
  EXPECT_EQ(lines, (Lines{"0x80004005 -", "0x00000000"}));
  EXPECT_EQ(Calls(FakeLog(), "SccCheckout"), Lines{"1 " + N(inside)});
}

}  // namespace

namespace {

// A library's source folder lies below the workspace folder's "ws_objects"; a library
// outside that folder (also by "..") or a result of 260 characters or more fails.
TEST_F(SccTest, LibrarySourceFolders) {
  const std::wstring deep = top_ + L"\\" + std::wstring(250 - top_.size(), L'd') + L".kxl";
  const Lines lines = Results(Run({L"--scc", L"srcpath", top_ + L"\\lib\\app.kxl", L"--scc", L"srcpath",
                                   top_ + L"\\lib\\..\\..\\app.kxl", L"--scc", L"srcpath", L"c:\\elsewhere\\app.kxl",
                                   L"--scc", L"srcpath", deep, L"--scc", L"srcpath", top_ + L"\\LIB\\.\\b.kxl"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 " + N(top_) + "\\ws_objects\\lib\\app.kxl.src", "0x80004005 -", "0x80004005 -",
                          "0x80004005 -", "0x00000000 " + N(top_) + "\\ws_objects\\LIB\\b.kxl.src"}));
}

}  // namespace
