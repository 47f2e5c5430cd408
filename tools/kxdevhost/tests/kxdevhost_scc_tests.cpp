// kxdevhost drives kxlibrary's source-control engine over a workspace of its own: the
// scripted provider kxsccfake (its call log shows what the engine passed) and the
// file-share provider kxfilescc, each registered below a registry key that stands for
// HKEY_LOCAL_MACHINE in the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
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

// The calls of a provider function on the items, through its plain or its extended entry
// point, without the engine's probe of the extended one (its test file).
Lines ItemCalls(const Lines& log, const std::string& function) {
  Lines calls = Calls(log, function);
  for (const std::string& line : Calls(log, function + "Ex"))
    if (line.find("testscc.txt") == std::string::npos) calls.push_back(line);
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
    std::vector<std::wstring> all{L"--ini", ini_, L"--reg-root", root_, L"--hklm", hklm_, L"--workspace", workspace_};
    all.insert(all.end(), settings_.begin(), settings_.end());
    all.insert(all.end(), {L"--scc", L"create", L"--scc", L"connect"});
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
  std::vector<std::wstring> settings_;  // host settings before the engine is made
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

// The context menus of a workspace under an MSSCCI provider: a target of the open
// workspace gets the provider's group (greying what its status rules out) and no Git
// group; while the status refresh runs the connection counts as offline, and a library
// gets the Git group instead.
TEST_F(SccTest, MenusShowTheProviderGroupWhileOnline) {
  const std::wstring target = local_ + L"\\app.kxt", lib = local_ + L"\\lib.kxl";
  const std::string text = "type \"KX\";\r\nappname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl\";\r\n";
  FILE* file = _wfopen(target.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  auto menu = [](const Lines& lines) {
    Lines entries;
    for (const std::string& line : lines) {
      if (line.rfind("entry ", 0) == 0)
        entries.push_back(line.substr(6, line.find(' ', line.find(' ', line.find(' ', 6) + 1) + 1) - 6));
      else if (line.rfind("0x", 0) == 0 && !entries.empty()) break;
    }
    return entries;
  };
  const std::vector<std::wstring> items{L"--mode", L"1", L"--target", target, L"--item", L"workspace", workspace_,
                                        L"-",      L"-", L"-",        L"0",   L"--item", L"target",    target,
                                        L"-",      L"-", L"0",        L"0",   L"--item", L"library",   lib,
                                        L"-",      L"-", L"-",        L"0"};
  std::vector<std::wstring> ops{L"--scc", L"sleep", L"1500", L"--scc", L"set", target, L"0x1"};
  ops.insert(ops.end(), items.begin(), items.end());
  ops.insert(ops.end(), {L"--gitsvn", L"menu", L"git", L"1"});
  EXPECT_EQ(menu(Run(ops)), (Lines{"20097 1 1", "20090 1 1", "20306 0 1", "20098 1 1", "20308 0 1", "20309 1 1",
                                   "20106 0 1", "20093 0 1", "20094 0 1", "20092 1 1", "20095 0 1", "20096 1 1",
                                   "20104 0 1", "1624 0 1",  "1622 0 1",  "20023 1 1", "20028 0 1", "20030 1 1",
                                   "1632 0 1",  "20036 0 1", "20110 0 0", "20058 1 1", "20108 1 1", "20025 0 1"}));
  // A status that is not controlled greys the differences and the history.
  ops[6] = L"0x0";
  const Lines uncontrolled = menu(Run(ops));
  EXPECT_TRUE(Has(uncontrolled, "1632 0 0"));
  EXPECT_TRUE(Has(uncontrolled, "20036 0 0"));
  // While the refresh runs: the library menu has the Git group and no provider group.
  ops.assign(items.begin(), items.end());
  ops.insert(ops.end(), {L"--scc", L"state", L"--gitsvn", L"menu", L"git", L"2"});
  const Lines lines = Run(ops);
  ASSERT_TRUE(Has(lines, "3 0")) << "the refresh ended before the menu was built";
  const Lines library = menu(lines);
  EXPECT_TRUE(Has(library, "1646 0 1"));
  EXPECT_FALSE(Has(library, "20104 0 1"));
}

// The open workspace's painter actions under an MSSCCI provider: once the status refresh
// has ended, Check In, Add, Refresh Status and Backup SCC Status Cache, enabled (the engine
// is connected and the item is the open workspace); none while the refresh runs.
TEST_F(SccTest, OpenWorkspaceActionsFollowTheConnection) {
  const std::vector<std::wstring> item{L"--mode", L"1",      L"--sys", L"item", L"file://" + workspace_,
                                       L"--sys",  L"actions"};
  std::vector<std::wstring> ops{L"--scc", L"sleep", L"1500"};
  ops.insert(ops.end(), item.begin(), item.end());
  const Lines online = Run(ops);
  EXPECT_EQ(Count(online, "1622 Check &In..."), 1u);
  EXPECT_EQ(Count(online, "20028 Add to Source Control..."), 1u);
  EXPECT_EQ(Count(online, "20058 Refresh Status"), 1u);
  EXPECT_EQ(Count(online, "20115 Backup SCC Status Cache"), 1u);
  for (const std::string& line : online) {
    if (line.rfind("1622 ", 0) == 0 || line.rfind("20058 ", 0) == 0 || line.rfind("20115 ", 0) == 0) {
      EXPECT_EQ(line.find(" off"), std::string::npos) << line;
    }
  }
  ops.assign(item.begin(), item.end());
  ops.insert(ops.end(), {L"--scc", L"state"});
  const Lines refreshing = Run(ops);
  ASSERT_TRUE(Has(refreshing, "3 0")) << "the refresh ended before the menu was built";
  EXPECT_EQ(Count(refreshing, "1622 "), 0u);
  EXPECT_EQ(Count(refreshing, "20115 "), 0u);
}

// An object of a library that the workspace's target lists, under an MSSCCI provider:
// its group follows the object's status (what it may do checked out by the user, by
// someone else, deleted or not controlled); Delete is grey while the object is controlled.
TEST_F(SccTest, ObjectMenusFollowTheObjectsStatus) {
  const std::wstring target = local_ + L"\\app.kxt", lib = local_ + L"\\lib.kxl";
  const std::string text = "type \"KX\";\r\nappname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl\";\r\n";
  FILE* file = _wfopen(target.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  const Lines rules = Results(Run({L"--scc", L"rules"}));
  ASSERT_FALSE(rules.empty());
  const bool multi = rules.back().size() > 2 && rules.back()[2] == '1';
  // "-" absent, else the entry's enabled mark.
  const std::vector<int> commands{1266, 20028, 20104, 1624, 1622, 20023, 20030, 1632, 20110};
  // The provider's properties need its capability 0x1000.
  const struct {
    const wchar_t* status;
    const char* script;
    std::string marks;  // one per command above
  } cases[] = {
      {L"0x1", "", "0-1100111"},    {L"0x1", "caps=0x0FFFEFFF", "0-1100110"},
      {L"0x1001", "", "0-1011011"}, {L"0x5", "", std::string("0-1") + (multi ? "1" : "0") + "00011"},
      {L"0x41", "", "11-------"},   {L"0x0", "", "11-------"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(N(c.status) + " " + c.script);
    Script(c.script);
    const Lines lines = Run({L"--mode",    L"1",      L"--target", target,      L"--scc",
                             L"sleep",     L"1500",   L"--scc",    L"set",      lib + L"\\f_one.fun",
                             c.status,     L"--item", L"object",   lib,         target,
                             L"f_one.fun", L"-",      L"0",        L"--gitsvn", L"menu",
                             L"git"});
    std::string marks;
    for (int command : commands) {
      char mark = '-';
      for (const std::string& line : lines)
        if (line.rfind("entry " + std::to_string(command) + " ", 0) == 0) mark = line[line.find(' ', 6) + 3];
      marks += mark;
    }
    EXPECT_EQ(marks, c.marks);
  }
  Script("");
}

// A library entry's state image under an MSSCCI provider, from the entry's status and the
// multiple check-out setting (the provider's answer); "none" while the image is unset.
TEST_F(SccTest, EntryStateImagesFollowTheStatus) {
  const std::wstring target = local_ + L"\\app.kxt", lib = local_ + L"\\lib.kxl";
  const std::string text = "type \"KX\";\r\nappname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl\";\r\n";
  FILE* file = _wfopen(target.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  // Each status on an entry of its own, multiple check-out off and on: (status, state).
  const struct {
    const char* script;
    std::vector<std::pair<const wchar_t*, const char*>> states;
  } runs[] = {
      {"",
       {{L"0x1001", "1"},
        {L"0x5001", "8"},
        {L"0x5", "2"},
        {L"0x25", "7"},
        {L"0x21", "5"},
        {L"0x1", "4"},
        {L"0x4001", "10"},
        {L"0x41", "3"},
        {L"0x0", "3"},
        {L"0x2", "-"}}},
      {"multicheckout=1", {{L"0x5", "12"}, {L"0x4005", "14"}, {L"0x25", "13"}, {L"0x1005", "11"}, {L"0xD", "2"}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.script);
    Script(run.script);
    std::vector<std::wstring> ops{L"--mode", L"1", L"--target", target, L"--scc", L"sleep", L"1500"};
    for (size_t i = 0; i < run.states.size(); ++i)
      ops.insert(ops.end(), {L"--scc", L"set", lib + L"\\w_" + std::to_wstring(i) + L".win", run.states[i].first});
    for (size_t i = 0; i < run.states.size(); ++i)
      ops.insert(ops.end(), {L"--item", L"object", lib, target, L"w_" + std::to_wstring(i) + L".win", L"-", L"0",
                             L"--itemprop", L"-", L"StateImageIndex"});
    std::vector<std::string> states, want;
    for (const std::string& line : Run(ops))
      if (line.rfind("StateImageIndex ", 0) == 0) states.push_back(line.substr(line.rfind(' ') + 1));
    for (const auto& state : run.states) want.push_back(state.second);
    EXPECT_EQ(states, want);
  }
  Script("");
}

// A file in the target's folder: its state image and version from the provider's status
// (0x1001 out to this user, 0x5001 with the provider's own bit, 0x5 out to another with
// multiple check-out off and on, 0 not controlled), and its menu's source-control group.
TEST_F(SccTest, FileStateImagesAndMenuFollowTheStatus) {
  const std::wstring target = local_ + L"\\app.kxt";
  const std::string text = "type \"KX\";\r\nappname \"app\";\r\n";
  FILE* file = _wfopen(target.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  const struct {
    const char* script;
    const wchar_t* status;
    const char* state;
  } cases[] = {{"", L"0x1001", "1"},
               {"", L"0x5001", "8"},
               {"", L"0x5", "2"},
               {"multicheckout=1", L"0x5", "12"},
               {"", L"0x0", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(N(c.status) + " " + c.script);
    Script(c.script);
    const std::wstring doc = local_ + L"\\notes.txt";
    file = _wfopen(doc.c_str(), L"wb");
    fclose(file);
    std::vector<std::string> states;
    const Lines lines =
        Run({L"--mode", L"1", L"--target", target, L"--scc", L"sleep", L"1500", L"--scc", L"set", doc, c.status,
             L"--sys", L"item", L"file://" + doc, L"--itemprop", L"-", L"StateImageIndex", L"--sys", L"actions"});
    for (const std::string& line : lines)
      if (line.rfind("StateImageIndex ", 0) == 0) states.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(states, std::vector<std::string>{c.state});
    // Controlled files get the provider's group; a file out of control offers "Add".
    const bool controlled = std::string(N(c.status)) != "0x0";
    EXPECT_EQ(Count(lines, "20028 Add to Source Control..."), controlled ? 0u : 1u);
    EXPECT_EQ(Count(lines, "20025 P&roperties..."), 1u);
  }
  Script("");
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
      {"a later batch names its own file", "rc.SccGet=0,-13", L"get", Files(30), "0x80004005",
       "An invalid version or date/time was specified for " + N(File(25)) + "."},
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

// The log's session lines carry the time of day in 24-hour form, hours and minutes.
TEST_F(SccTest, LogTimesAreOfTheDayIn24HourForm) {
  auto clock = [] {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[8];
    snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(now.wHour), static_cast<unsigned>(now.wMinute));
    return std::string(text);
  };
  const std::string before = clock();
  Run({});
  const std::string after = clock();
  const Lines log = Log();
  const auto line = std::find_if(log.begin(), log.end(), [](const std::string& each) {
    return each.find("Source Management Initialization...") != std::string::npos;
  });
  ASSERT_NE(line, log.end()) << ::testing::PrintToString(log);
  const size_t gap = line->find("   ");
  ASSERT_NE(gap, std::string::npos) << *line;
  const std::string time = line->substr(gap + 3, 5);
  EXPECT_TRUE(time == before || time == after) << *line << " at " << before << ".." << after;
  EXPECT_EQ(line->substr(gap + 8, 1), " ") << *line;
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
  // Asking which commands have options shows none of the provider's dialogs.
  EXPECT_EQ(Count(connectLines_, "DIALOG:"), 0u);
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
  // A longer file from before, which the reader refuses (no mark, not plain text): the
  // new file takes its place whole.
  const std::string before = Utf16(L"\x00e9" + std::wstring(3000, L'x') + L",5\r\n");
  FILE* old = _wfopen(kxc.c_str(), L"wb");
  fwrite(before.data(), 1, before.size(), old);
  fclose(old);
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

// Damaged copies of a sound offline status file (UTF-16 with its mark), 20 from a fixed
// seed: cut short, random bytes, huge lines, other encodings, zero bytes, stray line ends.
std::vector<std::pair<std::string, std::string>> DamagedStatusFiles(const std::wstring& text, unsigned seed) {
  std::mt19937 random(seed);
  auto bytes = [&](size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
  };
  const std::string sound = Utf16(L"\xFEFF" + text);
  std::string swapped = Utf16(text), narrow, flipped = sound, zeros = sound, crOnly = sound;
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  for (wchar_t c : text) narrow += static_cast<char>(c == L'x' ? 0xE9 : c);
  for (size_t i = 0; i < sound.size() / 16; ++i) flipped[random() % sound.size()] = static_cast<char>(random() & 0xFF);
  zeros.insert(zeros.size() / 3, 3, '\0');
  for (size_t at; (at = crOnly.find(std::string("\r\0\n\0", 4))) != std::string::npos;) crOnly.erase(at + 2, 2);
  const size_t middle = sound.size() / 2;
  return {
      {"cut at a tenth", sound.substr(0, sound.size() / 10)},
      {"cut in the middle", sound.substr(0, middle)},
      {"cut at nine tenths", sound.substr(0, sound.size() * 9 / 10)},
      {"the last byte gone", sound.substr(0, sound.size() - 1)},
      {"empty", ""},
      {"random 1 KB", bytes(1024)},
      {"random 64 KB", bytes(65536)},
      {"random bytes over a sixteenth", flipped},
      {"random bytes in the middle", sound.substr(0, middle) + bytes(64) + sound.substr(middle)},
      {"a line of 300 000 characters", sound + Utf16(std::wstring(300000, L'x') + L"\r\n")},
      {"a line of 300 000 characters first", Utf16(L"\xFEFF" + std::wstring(300000, L'y') + L"\r\n" + text)},
      {"UTF-16BE", swapped},
      {"UTF-16BE with its mark", "\xFE\xFF" + swapped},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kxsupport::Narrow(text)},
      {"Latin-1", narrow},
      {"zero bytes", zeros},
      {"CR line ends only", crOnly},
      {"nothing but line ends", Utf16(L"\xFEFF" + std::wstring(10000, L'\n'))},
      {"the start twice, cut", sound.substr(0, middle) + sound.substr(2, middle / 2)},
      {"a mark and nothing else", "\xFF\xFE"},
  };
}

// A damaged offline status file, read offline at connect: the status asked for is one the
// file gives or none (0x80000001), the host ends normally within a few seconds, and the
// workspace's settings stay as they were.
class DamagedStatusFileTest : public SccTest {
 protected:
  // The cases from `first` up to `end`.
  void Check(size_t first, size_t end) {
    const std::wstring kxc = top_ + L"\\app.kxc";
    const std::wstring name = local_ + L"\\x.txt", other = local_ + L"\\sub\\y.txt";
    const auto cases = DamagedStatusFiles(name + L",5,v1\r\n" + other + L",1\r\n", 4301);
    ASSERT_EQ(cases.size(), 20u);
    Script("rc.SccOpenProject=-8");
    for (size_t i = first; i < end; ++i) {
      SCOPED_TRACE(cases[i].first);
      FILE* file = _wfopen(kxc.c_str(), L"wb");
      ASSERT_NE(file, nullptr);
      fwrite(cases[i].second.data(), 1, cases[i].second.size(), file);
      fclose(file);
      const DWORD start = GetTickCount();
      const Lines lines = Results(Run({L"--scc", L"cached", name}, "0x80001b83 2"));
      EXPECT_LT(GetTickCount() - start, 15000u);
      ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
      EXPECT_TRUE(lines[0] == "0x80000001 0x0 -" || lines[0].rfind("0x00000000 ", 0) == 0) << lines[0];
      for (const auto& [setting, value] : {std::pair<const wchar_t*, std::wstring>{L"Provider", L"Fake SCC"},
                                           {L"Project", L"$/proj"},
                                           {L"LocalRoot", local_ + L"\\"}}) {
        wchar_t stored[512] = {};
        DWORD size = sizeof stored;
        RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), setting, RRF_RT_REG_SZ, nullptr, stored, &size);
        EXPECT_EQ(std::wstring(stored), value) << N(setting);
      }
    }
  }
};

TEST_F(DamagedStatusFileTest, CutShort) { Check(0, 5); }
TEST_F(DamagedStatusFileTest, RandomBytesAndHugeLines) { Check(5, 10); }
TEST_F(DamagedStatusFileTest, OtherEncodings) { Check(10, 15); }
TEST_F(DamagedStatusFileTest, StrayBytesAndLineEnds) { Check(15, 20); }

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

namespace {

// Source-control maps: ".kxg" key files beside the described file, fetched and checked
// out before a change, added or checked in after it.
class SccMapTest : public SccTest {
 protected:
  std::wstring Library() { return local_ + L"\\lib.kxl"; }
  std::wstring MapFile() { return local_ + L"\\lib.kxg"; }
  // The map file's values, through the map's own listing.
  Lines Listing(const std::wstring& file, const std::wstring& kind) {
    return Results(Run({L"--scc", L"map", file, kind, L"--scc", L"map", L"list"}));
  }
  // FILES added with the comment, then the site's web map recording the page, committed;
  // the further operations after.
  Lines AddWebSite(const std::wstring& files, const std::wstring& comment, const std::wstring& site,
                   const std::wstring& page, const std::vector<std::wstring>& more = {}) {
    std::vector<std::wstring> ops{L"--scc", L"add",   files,    comment, L"--scc", L"map",   site,
                                  L"web",   L"--scc", L"map",   L"open", L"1",     L"--scc", L"map",
                                  L"add",   page,     L"--scc", L"map",  L"close", L"1"};
    ops.insert(ops.end(), more.begin(), more.end());
    return Results(Run(ops));
  }
};

TEST_F(SccMapTest, MapFileNames) {
  struct Case {
    std::wstring described;
    std::string result, added;
  };
  const std::vector<Case> cases = {
      {local_ + L"\\web1.kxt", "0x00000000 0", N(local_) + "\\web1.kxg"},
      {local_ + L"\\lib.kxl", "0x00000000 1", N(local_) + "\\lib.kxg"},
      {local_ + L"\\library", "0x00000000 1", N(local_) + "\\library.kxg"},
      {local_ + L"\\x.y.zzz", "0x00000000 1", N(local_) + "\\x.y.kxg"},
      {local_ + L"\\archive.2", "0x00000000 1", N(local_) + "\\archive.2.kxg"},
  };
  Script("status.web1.kxg=0;status.lib.kxg=0;status.library.kxg=0;status.x.y.kxg=0;status.archive.2.kxg=0");
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.described));
    DeleteFileW(fakeLog_.c_str());
    const std::wstring kind = c.described.find(L".kxt") != std::wstring::npos ? L"web" : L"lib";
    const Lines lines = Results(
        Run({L"--scc", L"map", c.described, kind, L"--scc", L"map", L"open", L"1", L"--scc", L"map", L"close", L"1"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.result);
    EXPECT_EQ(Calls(FakeLog(), "SccAdd"), Lines{"1 " + c.added + " comment=New .KXG file"});
  }
  // A name shorter than four characters has no map file.
  EXPECT_EQ(Results(Run({L"--scc", L"map", L"a.b", L"lib"})), Lines{"0x80070057 -1"});
}

TEST_F(SccMapTest, LibraryMapKeepsEachObjectAndLibraryOnce) {
  const std::wstring object = local_ + L"\\lib\\w_main.srw", other = local_ + L"\\lib\\d_one.srd";
  Script("status.lib.kxg=0");
  Lines lines = Results(Run({L"--scc",
                             L"map",
                             Library(),
                             L"lib",
                             L"--scc",
                             L"map",
                             L"add",
                             object,
                             L"--scc",
                             L"map",
                             L"open",
                             L"1",
                             L"--scc",
                             L"map",
                             L"add",
                             object,
                             Library(),
                             L"--scc",
                             L"map",
                             L"add",
                             object,
                             Library(),
                             L"--scc",
                             L"map",
                             L"add",
                             other,
                             Library(),
                             L"--scc",
                             L"map",
                             L"add",
                             local_ + L"\\notes.txt",
                             L"--scc",
                             L"map",
                             L"close",
                             L"1"}));
  // Not open for writing: refused.
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x80004005", "0x00000000", "0x00000000", "0x00000000", "0x00000000",
                          "0x00000000", "0x00000000"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(MapFile()),
            "@begin Objects\r\n  \"lib\\\\w_main.srw\" \"lib.kxl\";\r\n  \"lib\\\\d_one.srd\" \"lib.kxl\";\r\n"
            "  notes.txt \"\";\r\n@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
  // Read back: library entries and a plain one; the libraries once.
  Script("");
  lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"list", L"--scc", L"map", L"libs",
                       L"--scc", L"map", L"find", object}));
  EXPECT_EQ(lines,
            (Lines{"0x00000000 1", "entry lib\\w_main.srw lib.kxl", "entry lib\\d_one.srd lib.kxl", "entry notes.txt",
                   "0x00000000", "library lib.kxl", "0x00000000", "0x00000000 lib\\w_main.srw lib.kxl"}));
  // The map file was controlled: fetched before reading.
  EXPECT_EQ(Calls(FakeLog(), "SccGet").back(), "1 " + N(MapFile()));
}

TEST_F(SccMapTest, WebMapKeepsFoldersOnce) {
  const std::wstring target = local_ + L"\\site.kxt";
  Script("status.site.kxg=0");
  Lines lines = Results(Run({L"--scc", L"map",   target,  L"web",
                             L"--scc", L"map",   L"open", L"1",
                             L"--scc", L"map",   L"add",  local_ + L"\\pages\\a.htm",
                             L"--scc", L"map",   L"add",  local_ + L"\\pages\\b.htm",
                             L"--scc", L"map",   L"add",  local_ + L"\\index.htm",
                             L"--scc", L"map",   L"libs", L"--scc",
                             L"map",   L"close", L"1"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 0", "0x00000000", "0x00000000", "0x00000000", "0x00000000", "0x80004001",
                          "0x00000000"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(local_ + L"\\site.kxg"), "@begin Directories\r\n  pages \"\";\r\n@end;\r\n");
  // The folder's files as the provider lists them.
  Script("");
  lines = Listing(target, L"web");
  EXPECT_EQ(lines, (Lines{"0x00000000 0", "0x00000000"}));
  EXPECT_EQ(Calls(FakeLog(), "SccPopulateList"), Lines{"1 " + N(local_) + "\\pages"});
}

TEST_F(SccMapTest, CommitRules) {
  struct Case {
    const char* what;
    std::wstring provider;
    std::string script;
    bool change, commit;
    Lines add, checkin, uncheckout;
  };
  const std::string map = N(MapFile());
  const Lines none;
  const std::vector<Case> cases = {
      {"new file", L"Fake SCC", "status.lib.kxg=0", true, true, {"1 " + map + " comment=New .KXG file"}, none, none},
      {"new file, Perforce",
       L"Perforce SCM",
       "status.lib.kxg=0",
       true,
       true,
       {"1 " + map + " comment=New .KXG file"},
       {"1 " + map + " comment=New .KXG file"},
       none},
      {"changed", L"Fake SCC", "", true, true, none, {"1 " + map + " comment=Add/Remove entries in KXG file."}, none},
      {"unchanged", L"Fake SCC", "", false, true, none, none, {"1 " + map}},
      {"changed, no commit", L"Fake SCC", "", true, false, none, none, {"1 " + map}},
  };
  Register(L"Perforce SCM", kxsupport::ProgramDir() + L"kxsccfake.dll");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(fakeLog_.c_str());
    DeleteFileW(MapFile().c_str());
    Workspace(c.provider, L"$/proj");
    Script(c.script);
    std::vector<std::wstring> ops{L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"1"};
    if (c.change) ops.insert(ops.end(), {L"--scc", L"map", L"add", local_ + L"\\a.srw", Library()});
    ops.insert(ops.end(), {L"--scc", L"map", L"close", c.commit ? L"1" : L"0"});
    const Lines lines = Results(Run(ops));
    EXPECT_EQ(lines.back(), "0x00000000");
    const Lines fake = FakeLog();
    EXPECT_EQ(Calls(fake, "SccAdd"), c.add);
    EXPECT_EQ(Calls(fake, "SccCheckin"), c.checkin);
    EXPECT_EQ(Calls(fake, "SccUncheckout"), c.uncheckout);
    // A controlled map file is fetched and checked out before it is written.
    if (c.script.empty()) {
      EXPECT_EQ(Calls(fake, "SccCheckout"), Lines{"1 " + map + " comment=Add/Remove entries in KXG file."});
    }
  }
}

TEST_F(SccMapTest, FailedSynchronisationOpensNothing) {
  Ini(L"sccloglevel=3\r\n");
  Script("rc.SccCheckout=-8");
  const Lines lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"1", L"--scc",
                                   L"map", L"add", local_ + L"\\a.srw"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x80004005", "0x80004005"}));
  EXPECT_EQ(Count(Log(), "KXG Synch FAILED: " + N(MapFile())), 1u);
  EXPECT_EQ(GetFileAttributesW(MapFile().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SccMapTest, TargetMapsByType) {
  struct Case {
    std::string text, result;
  };
  const std::vector<Case> cases = {{"type \"jspweb\";\r\n", "0x00000000 0"},
                                   {"type \"web\";\r\n", "0x00000000 0"},
                                   {"type \"KX\";\r\n", "0x00000000 1"},
                                   {"name \"x\";\r\n", "0x80004005 -1"},
                                   {"type \"unterminated;\r\n", "0x80004005 -1"}};
  const std::wstring target = local_ + L"\\t.kxt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FILE* file = _wfopen(target.c_str(), L"wb");
    fwrite(c.text.data(), 1, c.text.size(), file);
    fclose(file);
    EXPECT_EQ(Results(Run({L"--scc", L"map", target, L"target"})), Lines{c.result});
  }
  EXPECT_EQ(Results(Run({L"--scc", L"map", local_ + L"\\none.kxt", L"target"})), Lines{"0x80004005 -1"});
}

// Map files of damaged bytes (mutations of a valid one) list or fail; the host lives on.
TEST_F(SccMapTest, FuzzedMapFilesNeverCrash) {
  const std::string valid =
      "@begin Objects\r\n  \"lib\\\\w_main.srw\" \"lib.kxl\";\r\n  notes.txt \"\";\r\n@end;\r\n"
      "@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n";
  uint32_t seed = 2027;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const char alphabet[] = "@\"\\;{} \r\nabegind\xC3";
  std::vector<std::wstring> ops;
  const int rounds = 60;
  for (int round = 0; round < rounds; ++round) {
    std::string bytes = valid;
    for (int e = 0, edits = 1 + next() % 4; e < edits; ++e) {
      const size_t at = next() % (bytes.size() + 1);
      if (next() % 2 && at < bytes.size()) bytes[at] = alphabet[next() % (sizeof alphabet - 1)];
      else bytes = bytes.substr(0, at);
    }
    const std::wstring name = local_ + L"\\f" + std::to_wstring(round) + L".kxl";
    FILE* file = _wfopen((name.substr(0, name.size() - 1) + L"g").c_str(), L"wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    ops.insert(ops.end(), {L"--scc", L"map", name, L"lib", L"--scc", L"map", L"list"});
  }
  const Lines lines = Results(Run(ops));
  EXPECT_EQ(Count(lines, "0x00000000 1"), static_cast<size_t>(rounds));
  EXPECT_GE(Count(lines, "0x8"), 1u);  // some fail to open
}

}  // namespace

namespace {

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// A library with entries of UTF-16 bodies.
void MakeLibrary(const std::wstring& path, const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_EQ(KcLibCreate(pool, path.c_str(), L"test"), 0);
  KCLIB library = KcLibOpen(pool, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(library, nullptr);
  for (const auto& [name, text] : entries) {
    ASSERT_EQ(KcLibEntryOpen(library, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
    KcLibEntryWrite(library, text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
    ASSERT_EQ(KcLibEntryClose(library), 0);
  }
  KcLibClose(library);
  KcPoolDestroy(pool);
}

TEST_F(SccTest, HistoryPropertiesAndTheProvidersProgram) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::wstring> ops;
    Lines results;
    std::string message;
  };
  const std::wstring a = File(0), two = Files(2);
  const std::vector<Case> cases = {
      {"history", "", {L"history", two}, {"0x00000000"}, ""},
      {"reload one file",
       "rc.SccHistory=5",
       {L"set", a, L"1", L"--scc", L"history", a, L"--scc", L"fresh", a, L"60"},
       {"0x00000000", "0x00000004", "0x80000002 0x0 -"},
       ""},
      {"cancelled",
       "rc.SccHistory=2",
       {L"history", two},
       {"0x00000001"},
       "SccHistory() operation was canceled before completion."},
      {"not authorized",
       "rc.SccHistory=-26",
       {L"history", a},
       {"0x80004005"},
       "User Not Authorized to Perform SccHistory()"},
      {"no history capability", "caps=0x10", {L"history", a}, {"0x80004005"}, ""},
      {"properties reload",
       "rc.SccProperties=5",
       {L"set", a, L"1", L"--scc", L"properties", a, L"--scc", L"fresh", a, L"60"},
       {"0x00000000", "0x00000004", "0x00000000 0x1 -"},
       ""},
      {"properties not controlled",
       "rc.SccProperties=-11",
       {L"properties", a},
       {"0x80004005"},
       "SccProperties() failed because object is not under source control."},
      {"run", "", {L"runscc"}, {"0x00000000"}, ""},
      {"run fails", "rc.SccRunScc=-1", {L"runscc"}, {"0x80004005"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(fakeLog_.c_str());
    Script(c.script);
    std::vector<std::wstring> ops{L"--scc"};
    ops.insert(ops.end(), c.ops.begin(), c.ops.end());
    const Lines lines = Run(ops);
    EXPECT_EQ(Results(lines), c.results);
    if (!c.message.empty()) {
      EXPECT_TRUE(Has(lines, "output Source Control|" + c.message)) << c.message;
    }
  }
  // One history call for all files.
  DeleteFileW(fakeLog_.c_str());
  Script("");
  Run({L"--scc", L"history", Files(30)});
  EXPECT_EQ(Calls(FakeLog(), "SccHistory"), Lines{"30 " + Names(0, 30)});
}

TEST_F(SccTest, ExtendedChangingOperations) {
  Ini(L"sccloglevel=2\r\n");
  // Versions come back per file (check-in reads the second text); 30 files in two batches.
  Script("version.obj0.sru=1.5;version.obj29.sru=2.0");
  Lines lines = Results(Run({L"--scc", L"checkinex", Files(30), L"why"}));
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], "0x00000000 1");
  EXPECT_EQ(lines[1], N(File(0)) + " 1 1.5");
  EXPECT_EQ(lines[2], N(File(1)) + " 1 -");
  EXPECT_EQ(lines[30], N(File(29)) + " 1 2.0");
  // The probe's test file first, then the batches.
  EXPECT_EQ(Calls(FakeLog(), "SccCheckinEx"),
            (Lines{"1 " + N(local_) + "\\testscc.txt", "25 " + Names(0, 25) + " comment=why",
                   "5 " + Names(25, 30) + " comment=why"}));
  EXPECT_EQ(Count(Log(), "SccCheckinEx(): 25 files."), 1u);

  struct Case {
    const char* what;
    std::string script;
    std::wstring op;
    std::string result, message;
  };
  const std::vector<Case> cases = {
      {"checked out at once", "rc.SccCheckoutEx=0,-5", L"checkoutex", "0x80004005 1",
       "SccCheckoutEx() failed because object is checked out."},
      {"not checked out", "rc.SccCheckinEx=0,-4", L"checkinex", "0x80004005 1",
       "SccCheckinEx() failed because object is not checked out."},
      {"merge", "rc.SccCheckinEx=0,-18", L"checkinex", "0x80004005 1",
       "  could not be checked in because of a merge error."},
      {"project", "rc.SccCheckoutEx=0,-25", L"checkoutex", "0x80004005 1", "Project $/proj is not open."},
      {"cancelled", "rc.SccUncheckoutEx=0,2", L"uncheckoutex", "0x00000001 1",
       "SccUncheckoutEx() operation was canceled before completion."},
      {"not supported later", "rc.SccUncheckoutEx=0,-14", L"uncheckoutex", "0xfffffff2 1", ""},
      {"not supported", "ex=0", L"checkoutex", "0x80004005 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(fakeLog_.c_str());
    Script(c.script);
    const Lines all = Run({L"--scc", c.op, Files(1)});
    ASSERT_FALSE(Results(all).empty());
    EXPECT_EQ(Results(all)[0], c.result);
    if (!c.message.empty()) {
      EXPECT_TRUE(Has(all, "output Source Control|" + c.message)) << c.message;
    }
  }
  // Without the entry point nothing but the probe reached the provider.
  EXPECT_EQ(Calls(FakeLog(), "SccCheckoutEx").size(), 1u);
  // Two callbacks for three files are noted; the files are stale afterwards.
  Script("callbacks=2");
  lines =
      Run({L"--scc", L"set", File(0), L"1", L"--scc", L"uncheckoutex", Files(3), L"--scc", L"fresh", File(0), L"60"});
  EXPECT_EQ(Results(lines).back(), "0x80000002 0x0 -");
  EXPECT_EQ(Count(Log(), "SccUncheckoutEx called with 3 files.  2 callbacks processed."), 1u);
}

TEST_F(SccTest, WritingLocalFiles) {
  const std::wstring file = local_ + L"\\out.srw";
  const std::string written = std::string("\xFF\xFE", 2) + Utf16(L"text");
  // A new file; then over a read-only file, whose attribute stays.
  Lines lines = Results(Run({L"--scc", L"write", file, L"text", L"0"}));
  EXPECT_EQ(lines, Lines{"0x00000001"});
  EXPECT_EQ(kxsupport::ReadFileBytes(file), written);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  // Held open by another program: refused, and with the replace flag the file cannot be
  // deleted either; nothing is written.
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"ClobberFiles", L"1");
  lines = Results(Run({L"--scc", L"write", file, L"other", L"0", L"--scc", L"write", file, L"other", L"1"}));
  CloseHandle(held);
  EXPECT_EQ(lines, (Lines{"0x80000003", "0x80000003"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(file), written);
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  lines = Results(Run({L"--scc", L"write", file, L"other", L"1"}));
  EXPECT_EQ(lines, Lines{"0x00000001"});
  EXPECT_EQ(kxsupport::ReadFileBytes(file), std::string("\xFF\xFE", 2) + Utf16(L"other"));
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  // A folder that does not exist: no handle, nothing written.
  const std::wstring missing = local_ + L"\\none\\x.srw";
  const Lines all = Run({L"--scc", L"write", missing, L"text", L"2"});
  EXPECT_EQ(Results(all), Lines{"0x80000003"});
  EXPECT_EQ(Count(all, "output Source Control|Operating System Error 3 occurred performing CreateFile."), 1u);
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  // Offline there is no provider session.
  Script("rc.SccOpenProject=-8");
  EXPECT_EQ(Results(Run({L"--scc", L"write", file, L"x", L"1"}, "0x80001b83 2")), Lines{"0x80000004"});
}

TEST_F(SccTest, DifferencesOfFiles) {
  const std::wstring a = File(0);
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::wstring> ops;
    Lines results;
  };
  const std::vector<Case> cases = {
      {"differs", "rc.SccDiff=6", {L"diff", a, L"0x10", L"0x4001"}, {"0x00000000 0x21"}},
      {"the same", "rc.SccDiff=0", {L"diff", a, L"0x10", L"0x4021"}, {"0x00000000 0x1"}},
      {"no verdict", "rc.SccDiff=-1", {L"diff", a, L"0x10", L"0x1"}, {"0x80004005 0x4001"}},
      {"out of date given", "", {L"diff", a, L"0x24", L"0x21"}, {"0x00000000 0x21"}},
      {"versions differ",
       "version.obj0.sru=1.3",
       {L"set", a, L"0x1", L"1.2", L"--scc", L"diff", a, L"0x2", L"0x4001"},
       {"0x00000000", "0x00000000 0x21"}},
      {"versions differ in case only",
       "version.obj0.sru=V1",
       {L"set", a, L"0x21", L"v1", L"--scc", L"diff", a, L"0x2", L"0x4021"},
       {"0x00000000", "0x00000000 0x1"}},
      {"quick differs", "rc.SccDiff=6", {L"quickdiff", a, L"0", L"1"}, {"0x00000001"}},
      {"quick same", "rc.SccDiff=0", {L"quickdiff", a, L"0", L"1"}, {"0x00000000"}},
      {"quick fails", "rc.SccDiff=-8", {L"quickdiff", a, L"0", L"1"}, {"0x80004005"}},
      {"quick from the cache",
       "rc.SccDiff=-8",
       {L"set", a, L"0x21", L"--scc", L"quickdiff", a, L"0", L"1"},
       {"0x00000000", "0x00000001"}},
      {"quick settles the cache",
       "rc.SccDiff=6",
       {L"set", a, L"0x4001", L"--scc", L"quickdiff", a, L"0", L"1", L"--scc", L"cached", a},
       {"0x00000000", "0x00000001", "0x00000000 0x21 -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.script);
    std::vector<std::wstring> ops{L"--scc"};
    ops.insert(ops.end(), c.ops.begin(), c.ops.end());
    EXPECT_EQ(Results(Run(ops)), c.results);
  }
  // The quick comparison ignores blanks, a checksum: flags 0x14.
  DeleteFileW(fakeLog_.c_str());
  Script("");
  Run({L"--scc", L"quickdiff", a, L"0", L"1"});
  EXPECT_EQ(Calls(FakeLog(), "SccDiff"), Lines{"1 " + N(a)});
}

TEST_F(SccTest, EntriesComparedWithFiles) {
  const std::wstring library = local_ + L"\\lib.kxl", file = local_ + L"\\w_main.srw";
  const std::wstring text = L"forward\r\nglobal type w_main from window\r\nend type\r\n";
  MakeLibrary(library, {{L"w_main.srw", text}});
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    std::wstring entry;
    std::string result;
  };
  std::string ansi = N(text);
  std::string changed = ansi;
  changed[3] = 'X';
  const std::vector<Case> cases = {
      {"equal", ansi, L"w_main.srw", "0x00000000 0x0"},
      {"equal in UTF-16", std::string("\xFF\xFE", 2) + Utf16(text), L"w_main.srw", "0x00000000 0x0"},
      {"one character", changed, L"w_main.srw", "0x00000000 0x20"},
      {"20 characters more", ansi + std::string(20, ' '), L"w_main.srw", "0x00000000 0x20"},
      {"21 characters more", ansi + std::string(21, ' '), L"w_main.srw", "0x00000000 0x20"},
      {"no file", "", L"w_main.srw", "0x00000001 0x20"},
      {"no entry", ansi, L"w_other.srw", "0x00000001 0x20"},
      {"neither", "", L"w_other.srw", "0x80004005 0x0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(file.c_str());
    if (!c.bytes.empty()) WriteBytes(file, c.bytes);
    EXPECT_EQ(Results(Run({L"--scc", L"compare", library, c.entry, file})), Lines{c.result});
  }
  // A file over 256 MB counts as different without being read.
  HANDLE big = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(big, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = 256ll * 1024 * 1024 + 1;
  SetFilePointerEx(big, size, nullptr, FILE_BEGIN);
  SetEndOfFile(big);
  CloseHandle(big);
  EXPECT_EQ(Results(Run({L"--scc", L"compare", library, L"w_main.srw", file})), Lines{"0x00000000 0x20"});
  DeleteFileW(file.c_str());
  // The comparison strategy of a difference: the entry against the exported file.
  WriteBytes(file, changed);
  EXPECT_EQ(Results(Run({L"--scc", L"diff", file, L"0x8", L"0x4001", library, L"w_main.srw"})),
            Lines{"0x00000000 0x21"});
  // The provider's comparison of an entry writes the entry's text to the file first.
  DeleteFileW(file.c_str());
  Script("rc.SccDiff=6");
  EXPECT_EQ(Results(Run({L"--scc", L"diff", file, L"0x10", L"0x4001", library, L"w_main.srw"})),
            Lines{"0x00000000 0x21"});
  EXPECT_EQ(Calls(FakeLog(), "SccDiff"), Lines{"1 " + N(file)});
}

}  // namespace

namespace {

TEST_F(SccTest, StatusListsInBatches) {
  // While the first refresh runs the cache answers and the files are queued.
  Lines lines = Results(Run({L"--scc", L"refreshlist", Files(2), L"0x5"}));
  EXPECT_EQ(lines, (Lines{"0x00000000", N(File(0)) + " 0x0 0x00000001 -", N(File(1)) + " 0x0 0x00000001 -"}));
  DeleteFileW(fakeLog_.c_str());
  lines = Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"refreshlist", Files(26), L"0x5"}));
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[1], "0x00000000");
  EXPECT_EQ(lines[27], N(File(25)) + " 0x4001 0x00000001 -");
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo"), (Lines{"25 " + Names(0, 25), "1 " + Names(25, 26)}));
}

TEST_F(SccTest, DifferenceListsFileByFile) {
  // Without extended queries: the provider's comparison per file; unchanged files lose
  // their selection.
  Script("ex=0;rc.SccDiff=0,6,0");
  Lines lines = Results(Run({L"--scc", L"difflist", Files(3), L"0x110"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 0x00000110", N(File(0)) + " 0x0 0x00000000 -", N(File(1)) + " 0x20 0x00000001 -",
                          N(File(2)) + " 0x0 0x00000000 -"}));
  // The settings' out-of-date strategy refreshes every status first.
  DeleteFileW(fakeLog_.c_str());
  Ini(L"sccdiffstrategy=4\r\n");
  Script("ex=0;status.obj1.sru=0x21");
  lines = Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"difflist", Files(2), L"0x1"}));
  EXPECT_EQ(lines, (Lines{"", "0x00000000 0x00000021", N(File(0)) + " 0x4001 0x00000001 -",
                          N(File(1)) + " 0x21 0x00000001 -"}));
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo"), Lines{"2 " + Names(0, 2)});
  EXPECT_TRUE(Calls(FakeLog(), "SccDiff").empty());
}

// With extended queries the versions decide: the version each entry had when fetched
// (the library's block "~scc.dat") against the repository's.
TEST_F(SccTest, DifferenceListsByVersion) {
  const std::wstring library = local_ + L"\\lib.kxl";
  MakeLibrary(library, {{L"~scc.dat", L"\xFEFFw_a.srw\t1.2\r\nw_b.srw\t1.2\r\nw_c.srw\tV1\r\nno tab\r\n\tx\r\n"}});
  const std::wstring folder = local_ + L"\\ws_objects\\";
  auto record = [&](const wchar_t* entry) { return folder + entry + L">" + library + L">" + entry; };
  const std::wstring records =
      record(L"w_a.srw") + L"|" + record(L"w_b.srw") + L"|" + record(L"w_c.srw") + L"|" + record(L"w_d.srw");
  Ini(L"sccloglevel=3\r\n");
  Script("version.w_a.srw=1.2;version.w_b.srw=1.3;version.w_c.srw=v1;version.w_d.srw=2.0");
  Lines lines = Results(Run({L"--scc", L"difflist", records, L"0", library}));
  const std::string f = N(folder);
  EXPECT_EQ(lines, (Lines{"0x00000000 0x00000020", f + "w_a.srw 0x1 0x00000001 1.2", f + "w_b.srw 0x21 0x00000011 1.3",
                          f + "w_c.srw 0x1 0x00000001 V1", f + "w_d.srw 0x1 0x00000011 2.0"}));
  const Lines log = Log();
  EXPECT_EQ(Count(log, "Scc Metadata block for: " + N(library)), 1u);
  EXPECT_EQ(Count(log, "w_b.srw" + std::string(40, ' ') + "1.2"), 1u);
  // Unchanged entries lose their selection.
  lines = Results(Run({L"--scc", L"difflist", record(L"w_a.srw") + L"|" + record(L"w_c.srw"), L"0x100", library}));
  EXPECT_EQ(lines, (Lines{"0x00000000 0x00000120", f + "w_a.srw 0x1 0x00000000 1.2", f + "w_c.srw 0x1 0x00000000 V1"}));
  // Without a library list nothing is compared.
  const Lines all = Run({L"--scc", L"difflist", record(L"w_a.srw"), L"0"});
  EXPECT_EQ(Results(all), (Lines{"0x80004003 0x00000020", f + "w_a.srw 0x0 0x00000001 -"}));
  EXPECT_EQ(Count(Log(), "ERROR BatchDiffByVersion. Unable to enumerate library list."), 1u);
}

}  // namespace

namespace {

TEST_F(SccTest, SourceIOObjects) {
  const std::wstring plain = local_ + L"\\plain.kxt", locked = local_ + L"\\locked.kxt", none = local_ + L"\\none.kxt";
  WriteBytes(plain, "x");
  WriteBytes(locked, "x");
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  const Lines lines =
      Results(Run({L"--scc", L"io",       L"file",        L"readonly",    locked,         L"--scc",      L"io",
                   L"file",  L"readonly", plain,          L"--scc",       L"io",          L"file",       L"readonly",
                   none,     L"--scc",    L"io",          L"file",        L"setreadonly", locked,        L"0",
                   L"--scc", L"io",       L"file",        L"setreadonly", plain,          L"1",          L"--scc",
                   L"io",    L"file",     L"setreadonly", none,           L"1",           L"--scc",      L"io",
                   L"kxl",   L"readonly", plain,          L"--scc",       L"io",          L"kxl",        L"setreadonly",
                   plain,    L"0",        L"--scc",       L"io",          L"kxl",         L"attributes", plain}));
  EXPECT_EQ(lines, (Lines{"0x00000000 0x00000001", "0x00000000 0x00000000", "0x00000000 0x00000000",
                          "0x00000000 0x00000022", "0x00000000 0x00000021", "0x80004005 0x00000000",
                          "0x80004005 0xffffffff", "0x80004005 0x00000000", "0x80004001 0x00000000"}));
  // Outside the host: the hidden file stayed hidden and became writable.
  EXPECT_EQ(GetFileAttributesW(locked.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

}  // namespace

namespace {

// A new project: after a yes the offline status file goes, the provider opens the new
// project, the settings name it and the IDE hears of the change.
TEST_F(SccTest, ChangingTheConnection) {
  const std::wstring kxc = top_ + L"\\app.kxc", other = top_ + L"\\other";
  CreateDirectoryW(other.c_str(), nullptr);
  const Lines all = Run({L"--scc", L"set", File(0), L"1", L"--scc", L"kxc", L"--scc", L"change", L"1", L"Fake SCC",
                         L"ann", L"$/next", L"-", other, L"--scc", L"cached", File(0)});
  EXPECT_EQ(Results(all).back(), "0x80000001 0x0 -");
  EXPECT_TRUE(
      Has(all, "box New SCC Connection: " + N(workspace_) +
                   "|You have chosen to change SCC provider or SCC project.\\r\\nLocal copies of the KXG "
                   "files, KXC file, and SCC version information in the KXLs are obsolete. OK to delete?\\r\\n"));
  EXPECT_TRUE(Has(all, "notify 0x70000057"));
  // Deleted; the one written at the end holds nothing of the old connection.
  EXPECT_EQ(kxsupport::ReadFileBytes(kxc), "\xFF\xFE");
  const Lines fake = FakeLog();
  EXPECT_EQ(Calls(fake, "SccOpenProject").back(), "4 ann|$/next|" + N(other) + "|");
  EXPECT_EQ(Calls(fake, "SccCloseProject").size(), 2u);  // the old project, then at the end
  EXPECT_EQ(Count(Log(), "   Deleted " + N(kxc)), 1u);
  wchar_t value[300] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), L"Project", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(value), L"$/next");
  size = sizeof value;
  RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), L"LastProject", RRF_RT_REG_SZ, nullptr, value, &size);
  EXPECT_EQ(std::wstring(value), L"$/next");
}

}  // namespace

namespace {

std::wstring ReadEntry(const std::wstring& path, const wchar_t* name) {
  KCPOOL pool = KcPoolCreate(0);
  KCLIB library = KcLibOpen(pool, path.c_str(), KC_LIB_READ, 0);
  std::string bytes;
  if (library && KcLibEntryOpen(library, name, KC_LIB_READ, nullptr) == 0) {
    char chunk[4096];
    for (int n = 0; (n = KcLibEntryRead(library, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
    KcLibEntryClose(library);
  }
  if (library) KcLibClose(library);
  KcPoolDestroy(pool);
  std::wstring text(bytes.size() / 2, L'\0');
  if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

// Statuses with the differences settled: an entry found unchanged by the provider's
// comparison keeps the repository's version, in the cache and in its library's block.
TEST_F(SccTest, StatusAndDifferencesRecordVersions) {
  const std::wstring library = local_ + L"\\lib.kxl", file = local_ + L"\\w_a.srw", plain = local_ + L"\\notes.txt";
  MakeLibrary(library, {{L"w_a.srw", L"text\r\n"}, {L"~scc.dat", L"\xFEFFw_b.srw\t0.9\r\n"}});
  Ini(L"sccloglevel=3\r\n");
  Script("version.w_a.srw=1.4;version.notes.txt=2.0;rc.SccDiff=0,6");
  const Lines lines =
      Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"statusdiff", file + L">" + library + L">w_a.srw|" + plain,
                   L"0x5", L"0x12", L"--scc", L"cached", file, L"--scc", L"cached", plain}));
  EXPECT_EQ(lines, (Lines{"", "0x00000000", N(file) + " 0x1 1.4", N(plain) + " 0x21 -", "0x00000000 0x1 1.4",
                          "0x00000000 0x21 -"}));
  EXPECT_EQ(ReadEntry(library, L"~scc.dat"), L"\xFEFFw_b.srw\t0.9\r\nw_a.srw\t1.4\r\n");
  EXPECT_EQ(Count(Log(), "Srcctl::StatusAndDiff(): Cache Updated. " + N(file) + " Status: 1 (CONTROLLED)  Ver: 1.4"),
            1u);
}

}  // namespace

namespace {

// Over the file-share provider: a new map file is added to the storage folder, a
// changed one checked out and in; the provider's comparison tells a changed file.
TEST_F(SccMapTest, OverTheFileShareProvider) {
  const std::wstring store = top_ + L"\\store";
  Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
  Workspace(L"KX Native", store);
  Lines lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"1", L"--scc", L"map",
                             L"add", local_ + L"\\a.srw", Library(), L"--scc", L"map", L"close", L"1"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x00000000", "0x00000000", "0x00000000"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(store + L"\\lib.kxg"), kxsupport::ReadFileBytes(MapFile()));
  lines = Results(Run({L"--scc", L"map", Library(),           L"lib",    L"--scc", L"map", L"open",  L"1", L"--scc",
                       L"map",   L"add", local_ + L"\\b.srw", Library(), L"--scc", L"map", L"close", L"1", L"--scc",
                       L"map",   L"list"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x00000000", "0x00000000", "0x00000000", "entry a.srw lib.kxl",
                          "entry b.srw lib.kxl", "0x00000000"}));
  const std::string stored = kxsupport::ReadFileBytes(store + L"\\lib.kxg");
  EXPECT_EQ(stored, kxsupport::ReadFileBytes(MapFile()));
  EXPECT_NE(stored.find("b.srw"), std::string::npos);
  // The provider compares the local copy with the stored one.
  lines = Results(Run({L"--scc", L"quickdiff", MapFile(), L"0", L"1"}));
  EXPECT_EQ(lines, Lines{"0x00000000"});
  SetFileAttributesW(MapFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  WriteBytes(MapFile(), "@begin Objects\r\n@end;\r\n");
  lines = Results(Run({L"--scc", L"quickdiff", MapFile(), L"0", L"1"}));
  EXPECT_EQ(lines, Lines{"0x00000001"});
}

}  // namespace

namespace {

// Damaged target files and source-control blocks (mutations of valid ones) give a map
// or a clean failure, and versions or none; the host lives on.
TEST_F(SccMapTest, FuzzedTargetFilesAndBlocksNeverCrash) {
  uint32_t seed = 77;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  auto mutate = [&](std::wstring text, const wchar_t* alphabet, size_t letters) {
    for (int e = 0, edits = 1 + next() % 4; e < edits; ++e) {
      const size_t at = next() % (text.size() + 1);
      if (next() % 2 && at < text.size()) text[at] = alphabet[next() % letters];
      else text = text.substr(0, at);
    }
    return text;
  };
  const wchar_t targetLetters[] = L"@\"\\; \r\ntypewb";
  const std::wstring target = L"@begin Projects\r\n  \"P&a&lib.kxl\";\r\n@end;\r\ntype \"jspweb\";\r\n";
  std::vector<std::wstring> ops;
  const int rounds = 40;
  for (int round = 0; round < rounds; ++round) {
    const std::wstring name = local_ + L"\\t" + std::to_wstring(round) + L".kxt";
    WriteBytes(name, N(mutate(target, targetLetters, 13)));
    ops.insert(ops.end(), {L"--scc", L"map", name, L"target"});
  }
  Lines lines = Results(Run(ops));
  ASSERT_EQ(lines.size(), static_cast<size_t>(rounds));
  for (const std::string& line : lines)
    EXPECT_TRUE(line == "0x00000000 0" || line == "0x00000000 1" || line == "0x80004005 -1") << line;

  const wchar_t blockLetters[] = L"\t\r\n.1ab\xFEFF";
  const std::wstring block = L"\xFEFFw_a.srw\t1.2\r\nw_b.srw\t1.3\r\n";
  std::wstring records, libraries;
  for (int round = 0; round < 20; ++round) {
    const std::wstring library = local_ + L"\\l" + std::to_wstring(round) + L".kxl";
    MakeLibrary(library, {{L"~scc.dat", mutate(block, blockLetters, 8)}});
    records += (round ? L"|" : L"") + local_ + L"\\w_a.srw>" + library + L">w_a.srw";
    libraries += (round ? L"|" : L"") + library;
  }
  lines = Results(Run({L"--scc", L"difflist", records, L"0", libraries}));
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "0x00000000 0x00000020");
}

}  // namespace

namespace {

TEST_F(SccTest, EditableWorkspacesAndTargets) {
  const std::wstring target = local_ + L"\\t.kxt";
  WriteBytes(target, "type \"KX\";\r\n");
  struct Case {
    const char* what;
    std::string script;
    bool readOnly;
    std::string editable;
  };
  const std::vector<Case> cases = {{"not controlled", "status.t.kxt=0", false, "1"},
                                   {"checked in", "status.t.kxt=0x1", false, "0"},
                                   {"checked out by me", "status.t.kxt=0x1003", false, "1"},
                                   {"write-protected", "status.t.kxt=0x1003", true, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.script);
    SetFileAttributesW(target.c_str(), c.readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"editable", target})), (Lines{"", c.editable}));
  }
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The workspace's file: editable while missing or writable.
  Script("");
  EXPECT_EQ(Results(Run({L"--scc", L"editable"})), Lines{"1"});
  WriteBytes(workspace_, "");
  SetFileAttributesW(workspace_.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Results(Run({L"--scc", L"editable"})), Lines{"0"});
  SetFileAttributesW(workspace_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

// A web map lists the controlled files of its folders as the file-share provider keeps
// them.
TEST_F(SccMapTest, WebMapListsStoredFiles) {
  const std::wstring store = top_ + L"\\store", pages = local_ + L"\\pages";
  Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
  Workspace(L"KX Native", store);
  CreateDirectoryW(pages.c_str(), nullptr);
  WriteBytes(pages + L"\\a.htm", "a");
  WriteBytes(pages + L"\\b.htm", "b");
  WriteBytes(pages + L"\\draft.htm", "not added");
  const std::wstring site = local_ + L"\\site.kxt";
  Lines lines = AddWebSite(pages + L"\\a.htm|" + pages + L"\\b.htm", L"pages", site, pages + L"\\a.htm",
                           {L"--scc", L"map", L"list"});
  ASSERT_EQ(lines.size(), 8u);
  std::sort(lines.begin() + 5, lines.begin() + 7);
  EXPECT_EQ(Lines(lines.begin() + 5, lines.end()), (Lines{"entry pages\\a.htm", "entry pages\\b.htm", "0x00000000"}));
  // The target's files come back from the repository, write-protected.
  WriteBytes(site, "type \"web\";\r\n");
  for (const wchar_t* name : {L"\\a.htm", L"\\b.htm"}) {
    SetFileAttributesW((pages + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((pages + name).c_str());
  }
  EXPECT_EQ(Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"map", L"fetch", site})), (Lines{"", "1"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(pages + L"\\a.htm"), "a");
  EXPECT_EQ(kxsupport::ReadFileBytes(pages + L"\\b.htm"), "b");
  EXPECT_TRUE(GetFileAttributesW((pages + L"\\b.htm").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(GetFileAttributesW((pages + L"\\draft.htm").c_str()) & FILE_ATTRIBUTE_READONLY);
  // A target with a library map fetches nothing.
  WriteBytes(site, "type \"KX\";\r\n");
  EXPECT_EQ(Results(Run({L"--scc", L"map", L"fetch", site})), Lines{"0"});
}

}  // namespace

namespace {

// The workspace's targets name their libraries: their blocks fill the status cache at
// connect, and a new connection removes the blocks and the libraries' map files.
TEST_F(SccTest, LibraryBlocksOfTheWorkspacesTargets) {
  const std::wstring library = local_ + L"\\lib.kxl", target = local_ + L"\\t.kxt", map = local_ + L"\\lib.kxg";
  MakeLibrary(library, {{L"~scc.dat", L"\xFEFFw_a.srw\t1.2\r\n"}});
  WriteBytes(target, "type \"KX\";\r\nliblist \"lib.kxl;missing.kxl\";\r\n");
  WriteBytes(map, "");
  settings_ = {L"--target", target};
  Ini(L"sccloglevel=3\r\n");
  const std::wstring key = library + L"\\w_a.srw";
  Lines lines = Results(Run({L"--scc", L"cached", key}));
  EXPECT_EQ(lines, Lines{"0x00000000 0x0 1.2"});
  EXPECT_EQ(Count(Log(), "Scc Metadata block for: " + N(library)), 1u);
  lines =
      Results(Run({L"--scc", L"change", L"1", L"Fake SCC", L"bob", L"$/next", L"-", local_, L"--scc", L"cached", key}));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"0x00000000", "0x80000001 0x0 -"}));
  EXPECT_EQ(ReadEntry(library, L"~scc.dat"), L"");
  EXPECT_EQ(GetFileAttributesW(map.c_str()), INVALID_FILE_ATTRIBUTES);
  const Lines log = Log();
  EXPECT_EQ(Count(log, "   Deleted SCC metadata in " + N(library)), 1u);
  EXPECT_EQ(Count(log, "   Deleted " + N(map)), 1u);
  EXPECT_EQ(Count(log, "   Unable to delete SCC metadata in " + N(local_) + "\\missing.kxl"), 1u);
}

}  // namespace

namespace {

TEST_F(SccMapTest, MapsOutOfDate) {
  struct Case {
    const char* what;
    std::string script;
    bool present;
    std::string result;
  };
  const std::vector<Case> cases = {{"the same", "rc.SccDiff=0", true, "0x00000000 0"},
                                   {"differs", "rc.SccDiff=6", true, "0x00000000 1"},
                                   {"no verdict", "rc.SccDiff=-1", true, "0x00000000 1"},
                                   // Controlled but not brought by the fetch: the map does not open.
                                   {"missing", "", false, "0x80070002 0"},
                                   {"new", "status.lib.kxg=0", true, "0x00000000 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(MapFile().c_str());
    if (c.present) WriteBytes(MapFile(), "@begin Objects\r\n@end;\r\n@begin Libraries\r\n@end;\r\n");
    Script(c.script);
    EXPECT_EQ(Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"outofdate"})),
              (Lines{"0x00000000 1", c.result}));
  }
}

}  // namespace

namespace {

// What the provider's SCC name decides: an empty name still connects; "MKS Source
// Integrity" (exactly) checks out without lock unless scccheckoutnolock says otherwise.
TEST_F(SccTest, RulesOfTheProvidersName) {
  struct Case {
    std::string name;
    std::wstring noLock;
    std::string rules;
  };
  const std::vector<Case> cases = {
      {"", L"", "1 0 0 0"},
      {"Fake SCC", L"", "1 0 0 0"},
      {"MKS Source Integrity", L"", "1 0 1 0"},
      {"mks source integrity", L"", "1 0 0 0"},
      {"Fake SCC", L"1", "1 0 1 0"},
      {"MKS Source Integrity", L"0", "1 0 0 0"},
      {"MKS Source Integrity", L"5", "1 0 1 0"},
      {"Fake SCC", L"5", "1 0 0 0"},
  };
  settings_ = {L"--status-lines"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + N(c.noLock));
    Ini(c.noLock.empty() ? L"" : L"scccheckoutnolock=" + c.noLock + L"\r\n");
    Script("name=" + c.name);
    const Lines lines = Run({L"--scc", L"rules", L"--scc", L"add", File(0)});
    EXPECT_TRUE(Has(connectLines_, "status 7016|Initialization of " + c.name + " Succeeded"));
    EXPECT_EQ(Results(lines), (Lines{c.rules, "0x00000000"}));
  }
}

// "PVCS" and "MKS Source Integrity" return from a visual diff before their report closes:
// a box waits for it when the call took under 3 seconds.
TEST_F(SccTest, DiffReportBoxOfProvidersReturningEarly) {
  struct Case {
    std::string name, delay;
    const wchar_t* mode;
    bool box;
  };
  const std::vector<Case> cases = {{"PVCS", "2000", L"0", true},
                                   {"PVCS", "4000", L"0", false},
                                   {"PVCS", "0", L"1", false},
                                   {"MKS Source Integrity", "0", L"0", true},
                                   {"Fake SCC", "0", L"0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.delay);
    Script("name=" + c.name + ";delay.SccDiff=" + c.delay);
    const Lines lines = Run({L"--scc", L"quickdiff", File(0), L"0", c.mode});
    EXPECT_EQ(
        Has(lines, "box SCC API - " + c.name + "|Click OK when you have finished with the File Differences report."),
        c.box);
  }
}

}  // namespace

namespace {

// Browser items are recorded as their exported source files (an entry "w_main.win" of
// lib.kxl as "lib.kxl\w_main.srw") with their library, plain files alone; an entry of no
// known kind is refused.
TEST_F(SccMapTest, BrowserItemsRecordTheirSourceFiles) {
  const std::wstring lib = Library();
  Script("status.lib.kxg=0");
  // Map actions on the library's map, each with its argument.
  const std::vector<std::pair<std::wstring, std::wstring>> steps = {{L"addobject", lib + L">w_main.win"},
                                                                    {L"open", L"1"},
                                                                    {L"addobject", lib + L">w_main.win"},
                                                                    {L"addobject", lib + L">w_main.win"},
                                                                    {L"addobject", lib + L">d_sales.gvo"},
                                                                    {L"addobject", lib + L">f_tax.fun"},
                                                                    {L"addobject", local_ + L"\\notes.txt"},
                                                                    {L"addobject", lib + L">blob.bin"},
                                                                    {L"addobject", lib + L">noextension"},
                                                                    {L"removeobject", lib + L">f_tax.fun"},
                                                                    {L"close", L"1"}};
  std::vector<std::wstring> ops{L"--scc", L"map", lib, L"lib"};
  for (const auto& [action, argument] : steps) ops.insert(ops.end(), {L"--scc", L"map", action, argument});
  const Lines lines = Results(Run(ops));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x80004005", "0x00000000", "0x00000000", "0x00000000", "0x00000000",
                          "0x00000000", "0x00000000", "0x80070057", "0x80070057", "0x00000000", "0x00000000"}));
  EXPECT_EQ(
      kxsupport::ReadFileBytes(MapFile()),
      "@begin Objects\r\n  \"lib.kxl\\\\w_main.srw\" \"lib.kxl\";\r\n  \"lib.kxl\\\\d_sales.srd\" \"lib.kxl\";\r\n"
      "  notes.txt \"\";\r\n@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
}

// Registered items go into the map of their library or of their target (by its "type"),
// which stays open until the maps are flushed.
TEST_F(SccMapTest, RegisteredItemsGoIntoTheMapOfTheirLibraryOrTarget) {
  const std::wstring lib = Library(), site = local_ + L"\\site.kxt";
  WriteBytes(site, "type \"web\";\r\n");
  Script("status.lib.kxg=0;status.site.kxg=0");
  const Lines lines = Results(Run({L"--scc",
                                   L"register",
                                   L"1",
                                   lib,
                                   lib + L">w_a.win|" + lib + L">m_b.men",
                                   L"--scc",
                                   L"register",
                                   L"0",
                                   lib,
                                   lib + L">m_b.men",
                                   L"--scc",
                                   L"register",
                                   L"1",
                                   site,
                                   local_ + L"\\pages\\a.htm|" + local_ + L"\\index.htm",
                                   L"--scc",
                                   L"register",
                                   L"1",
                                   local_ + L"\\missing.kxt",
                                   local_ + L"\\x.htm",
                                   L"--scc",
                                   L"flush",
                                   L"1"}));
  EXPECT_EQ(lines, (Lines{"0x00000000", "0x00000000", "0x00000000", "0x80004005", "0x00000000"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(MapFile()),
            "@begin Objects\r\n  \"lib.kxl\\\\w_a.srw\" \"lib.kxl\";\r\n@end;\r\n@begin Libraries\r\n  lib.kxl "
            "\"\";\r\n@end;\r\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(local_ + L"\\site.kxg"), "@begin Directories\r\n  pages \"\";\r\n@end;\r\n");
  EXPECT_EQ(Calls(FakeLog(), "SccAdd"), (Lines{"1 " + N(MapFile()) + " comment=New .KXG file",
                                               "1 " + N(local_) + "\\site.kxg comment=New .KXG file"}));
}

// After Disconnect no map is made, flushed or registered into until the next Connect,
// and nothing reaches the map files.
// Browser items of the system tree go into the map as the library painter's items do: an
// object named by its compiled or its source entry is recorded as its exported source.
TEST_F(SccMapTest, BrowserItemsGoIntoTheMapOfTheirLibrary) {
  const std::wstring lib = Library();
  Script("status.lib.kxg=0");
  const Lines lines = Results(
      Run({L"--item",  L"object", lib,  L"-",     L"w_a.win",  L"-", L"0", L"--item", L"object", lib,      L"-",
           L"m_b.srm", L"-",      L"0", L"--scc", L"register", L"1", lib,  L"#0|#1",  L"--scc",  L"flush", L"1"}));
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"0x00000000", "0x00000000"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(MapFile()),
            "@begin Objects\r\n  \"lib.kxl\\\\w_a.srw\" \"lib.kxl\";\r\n  \"lib.kxl\\\\m_b.srm\" \"lib.kxl\";\r\n"
            "@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
}

TEST_F(SccMapTest, NoMapsAfterDisconnect) {
  const std::wstring lib = Library();
  Script("status.lib.kxg=0");
  const std::vector<std::wstring> afterwards = {
      L"--scc", L"map", lib, L"lib", L"--scc", L"register", L"1", lib, lib + L">w_a.win", L"--scc", L"flush", L"1"};
  std::vector<std::wstring> ops = {L"--scc", L"map", lib, L"lib", L"--scc", L"disconnect"};
  ops.insert(ops.end(), afterwards.begin(), afterwards.end());
  ops.insert(ops.end(), {L"--scc", L"connect"});
  ops.insert(ops.end(), afterwards.begin(), afterwards.end());
  const Lines lines = Results(Run(ops));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x00000000", "0x80004005 -1", "0x80004005", "0x80004005", "0x00000000 3",
                          "0x00000000 1", "0x00000000", "0x00000000"}));
  // Only the second connection's map file was added.
  EXPECT_EQ(Calls(FakeLog(), "SccAdd"), Lines{"1 " + N(MapFile()) + " comment=New .KXG file"});
  EXPECT_NE(kxsupport::ReadFileBytes(MapFile()).find("w_a.srw"), std::string::npos);
}

// An outside tool whose files are mapped in locally (import only) reads and writes map
// files without the provider; without the map file it gets nothing.
TEST_F(SccMapTest, AnImportOnlyToolUsesMapsLocally) {
  WriteBytes(MapFile(),
             "@begin Objects\r\n  a.srw \"lib.kxl\";\r\n@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
  const auto mapCalls = [&] {
    const Lines fake = FakeLog();
    return std::count_if(fake.begin(), fake.end(),
                         [&](const std::string& line) { return line.find(N(MapFile())) != std::string::npos; });
  };
  DeleteFileW(fakeLog_.c_str());
  Lines lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"0", L"1", L"--scc",
                             L"map", L"list", L"--scc", L"map", L"close", L"0"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x00000000", "entry a.srw lib.kxl", "0x00000000", "0x00000000"}));
  EXPECT_EQ(mapCalls(), 0);
  lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"1", L"1", L"--scc", L"map",
                       L"add", local_ + L"\\b.srw", Library(), L"--scc", L"map", L"close", L"1"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x00000000", "0x00000000", "0x00000000"}));
  EXPECT_NE(kxsupport::ReadFileBytes(MapFile()).find("b.srw"), std::string::npos);
  EXPECT_EQ(mapCalls(), 0);
  DeleteFileW(MapFile().c_str());
  lines = Results(Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"0", L"1"}));
  EXPECT_EQ(lines, (Lines{"0x00000000 1", "0x80004005"}));
  EXPECT_EQ(mapCalls(), 0);
  EXPECT_TRUE(Has(Log(), "KXG Synch FAILED: " + N(MapFile())));
  // A tool that is not import only has the map file fetched as the IDE has.
  Run({L"--scc", L"map", Library(), L"lib", L"--scc", L"map", L"open", L"0", L"0"});
  EXPECT_EQ(Calls(FakeLog(), "SccGet"), Lines{"1 " + N(MapFile())});
}

// A web target named relative to the local root comes back from the repository with the
// files of its map, and goes to the host.
// The script functions of web targets: a web target kept in the repository counts as one
// after it was fetched to make its map (and the fetched file is gone again); a library
// target does not; without an IDE to take it the web target is not got.
TEST_F(SccMapTest, ScriptFunctionsOfWebTargets) {
  const std::wstring store = top_ + L"\\store", pages = local_ + L"\\pages", site = local_ + L"\\site.kxt",
                     library = local_ + L"\\lib.kxt";
  Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
  Workspace(L"KX Native", store);
  CreateDirectoryW(pages.c_str(), nullptr);
  WriteBytes(pages + L"\\a.htm", "a");
  WriteBytes(site, "type \"web\";\r\n");
  WriteBytes(library, "type \"KX\";\r\nliblist \"lib.kxl\";\r\n");
  AddWebSite(site + L"|" + pages + L"\\a.htm", L"web", site, pages + L"\\a.htm");
  for (const std::wstring& file : {site, pages + L"\\a.htm"}) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }
  const Lines lines = Run({L"--scc", L"sleep", L"1500", L"--call", L"pl_issourcecontrolledwebtarget", L"1",
                           L"s:site.kxt", L"--call", L"pl_issourcecontrolledwebtarget", L"1", L"s:" + library,
                           L"--call", L"pl_getsourcecontrolledwebtarget", L"1", L"s:site.kxt"});
  const Lines results = [&] {
    Lines found;
    for (const std::string& line : lines)
      if (line.rfind("1 7 ", 0) == 0) found.push_back(line);
    return found;
  }();
  EXPECT_EQ(results, (Lines{"1 7 1", "1 7 0", "1 7 0"})) << ::testing::PrintToString(lines);
}

TEST_F(SccMapTest, WebTargetsComeBackWithTheirFiles) {
  const std::wstring store = top_ + L"\\store", pages = local_ + L"\\pages", site = local_ + L"\\site.kxt";
  Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
  Workspace(L"KX Native", store);
  CreateDirectoryW(pages.c_str(), nullptr);
  WriteBytes(pages + L"\\a.htm", "a");
  WriteBytes(site, "type \"web\";\r\n");
  AddWebSite(site + L"|" + pages + L"\\a.htm", L"web", site, pages + L"\\a.htm");
  for (const std::wstring& file : {site, pages + L"\\a.htm"}) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }
  EXPECT_EQ(Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"webtarget", L"site.kxt"})),
            (Lines{"", "host take " + N(site), "1"}));
  EXPECT_EQ(kxsupport::ReadFileBytes(site), "type \"web\";\r\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(pages + L"\\a.htm"), "a");
  // A host that does not take it, and a target the repository does not have.
  EXPECT_EQ(Results(Run({L"--scc", L"sleep", L"1500", L"--scc", L"webtarget", L"site.kxt", L"0"})),
            (Lines{"", "host take " + N(site), "0"}));
  EXPECT_EQ(Results(Run({L"--scc", L"webtarget", L"other.kxt"})), Lines{"0"});
}

}  // namespace

namespace {

// A list handed over whole is refreshed at once (each file once), but only while the
// engine is idle.
TEST_F(SccTest, SubmittedFilesAreRefreshedAtOnce) {
  std::wstring upper = File(1);
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const Lines all = Run({L"--scc", L"sleep", L"1500", L"--scc", L"submit",
                         File(0) + L"|" + File(1) + L"|" + upper + L"|" + File(2), L"--scc", L"cached", File(2),
                         L"--scc", L"control", L"3", L"--scc", L"submit", File(3), L"--scc", L"refresh"});
  EXPECT_EQ(Results(all), (Lines{"", "0x00000000 1", "0x00000000 0x4001 -", "3", "0x80004005 3", "1"}));
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo"), Lines{"3 " + Names(0, 3)});
  EXPECT_EQ(Count(all, "main 0x44d "), 1u);
  EXPECT_TRUE(Has(all, "broadcast 0x431 1"));
}

// Files added from source control (the provider's dialog) go to the library the IDE
// chooses.
TEST_F(SccTest, FilesAddedFromSourceControlGoToTheChosenLibrary) {
  struct Case {
    const char* what;
    std::string script;
    std::wstring library;
    Lines lines;
    size_t calls;
  };
  const std::wstring lib = local_ + L"\\lib.kxl";
  const std::vector<Case> cases = {
      {"two files", "addfromscc=w_a.srw,d_b.srd", lib, {"host added " + N(lib) + " w_a.srw|d_b.srd", "0x00000000"}, 1},
      {"none added", "", lib, {"0x00000001"}, 1},
      {"no library chosen", "addfromscc=w_a.srw", L"-", {"0x00000001"}, 0},
      {"cancelled", "rc.SccAddFromScc=2;addfromscc=w_a.srw", lib, {"0x00000001"}, 1},
      {"refused", "rc.SccAddFromScc=-26", lib, {"0x80004005"}, 1},
      {"not offered", "caps=0x0FFFFBFF", lib, {"0x80004005"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(fakeLog_.c_str());
    Script(c.script);
    EXPECT_EQ(Results(Run({L"--scc", L"addfromscc", c.library})), c.lines);
    EXPECT_EQ(Calls(FakeLog(), "SccAddFromScc").size(), c.calls);
  }
  EXPECT_TRUE(Has(Log(), "User Not Authorized to Perform SccAddFromScc()"));
}

}  // namespace

namespace {

// With "Offline" set the connection asks: online (chosen when the dialog opens) or
// offline, where the last statuses come back from the offline status file.
TEST_F(SccTest, OfflineSettingAsksHowToConnect) {
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"Offline", L"1");
  settings_ = {L"--dialog", L"1"};
  Run({L"--scc", L"set", File(0), L"0x1001", L"1.4"});
  EXPECT_TRUE(Has(connectLines_, "DIALOG: Connect to Source Control"));
  EXPECT_EQ(Calls(FakeLog(), "SccInitialize").size(), 1u);
  struct Case {
    const char* what;
    std::wstring script;
  };
  for (const Case& c : {Case{"offline chosen", L"10176;1"}, Case{"cancelled", L""}}) {
    SCOPED_TRACE(c.what);
    DeleteFileW(fakeLog_.c_str());
    settings_ = {L"--dialog", c.script};
    EXPECT_EQ(Results(Run({L"--scc", L"cached", File(0)}, "0x00000000 2")), Lines{"0x00000000 0x1001 1.4"});
    EXPECT_TRUE(Has(connectLines_, "DIALOG: Connect to Source Control"));
    EXPECT_TRUE(Calls(FakeLog(), "SccInitialize").empty());
  }
  // Offline without an offline status file: nothing to restore.
  DeleteFileW((top_ + L"\\app.kxc").c_str());
  settings_ = {L"--dialog", L"10176;1"};
  EXPECT_EQ(Results(Run({L"--scc", L"state"}, "0x80004005 2")), Lines{"2 0"});
}

}  // namespace

namespace {

std::wstring RegistryText(const std::wstring& key, const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return L"(none)";
  return value;
}

// A tool drives the engine: the connection values and password it gives, tool-API mode
// set on the engine's settings before Connect.
class SccToolTest : public SccTest {
 protected:
  Lines Host(const std::vector<std::wstring>& ops) {
    std::vector<std::wstring> all{L"--ini", ini_, L"--reg-root", root_, L"--hklm", hklm_, L"--workspace", workspace_};
    all.insert(all.end(), ops.begin(), ops.end());
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", all);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    return Split(run.out);
  }
  std::vector<std::wstring> Create() {
    return {L"--scc", L"createwith", L"Fake SCC", L"tom", L"$/tool", L"-", local_ + L"\\", L"s3cret"};
  }
  static bool Mentions(const Lines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
};

// The new-connection flag: another provider or project than the last successful one; a
// workspace that never connected has none to differ from.
TEST_F(SccToolTest, ANewConnectionDiffersFromTheLastOne) {
  const std::vector<std::wstring> ops{L"--scc", L"create", L"--scc", L"newconnection"};
  EXPECT_EQ(Results(Host(ops)).back(), "0x00000000 0");
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"LastProvider", L"Fake SCC");
  EXPECT_EQ(Results(Host(ops)).back(), "0x00000000 0") << "LastProject missing";
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"LastProject", L"$/proj");
  EXPECT_EQ(Results(Host(ops)).back(), "0x00000000 0");
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"LastProject", L"$/other");
  EXPECT_EQ(Results(Host(ops)).back(), "0x00000000 1");
}

// The lookups a host makes: the IDE's engine for the workspace model while it lives and
// its workspace is open, a tool's own engine for a tool-API host; each answer holds one
// reference of the engine (the settings object is counted apart).
TEST_F(SccToolTest, HostsFindTheirEngineThroughTheLookups) {
  const Lines none(3, "0x80004005 - -"), invalid(3, "0x80070057 - -");
  const Lines found{"0x00000000 1 2", "0x00000000 1 1", "0x00000000 1 2"};
  const Lines lost(3, "0x80004005 - 1");
  std::vector<std::wstring> ops{L"--scc",       L"lookup",      L"model",
                                L"--scc",       L"lookup",      L"-",
                                L"--scc",       L"create",      L"--scc",
                                L"lookup",      L"model",       L"--scc",
                                L"lookup",      L"tool",        L"--scc",
                                L"lookup",      L"other",       L"--scc",
                                L"lookup",      L"-",           L"--scc",
                                L"take",        L"model",       L"--scc",
                                L"state",       L"--workspace", top_ + L"\\other.kxw",
                                L"--scc",       L"lookup",      L"model",
                                L"--workspace", workspace_,     L"--scc",
                                L"lookup",      L"model",       L"--scc",
                                L"release",     L"--scc",       L"lookup",
                                L"model",       L"--scc",       L"lookup",
                                L"tool"};
  const std::vector<std::wstring> with = Create();
  ops.insert(ops.end(), with.begin(), with.end());
  ops.insert(ops.end(), {L"--scc", L"lookup", L"model", L"--scc", L"lookup", L"tool"});
  Lines expected = none;
  for (const Lines& part :
       {invalid, Lines{"0x00000000"}, found, found, lost, Lines(3, "0x80070057 - 1"), Lines{"0x00000000 1", "0 0"},
        lost, found, Lines{"0"}, none, none, Lines{"0x00000000"}, Lines(3, "0x80004005 - 1"), found})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(Results(Host(ops)), expected);
}

// A local file another program holds open (as an editor does, letting others rename and
// delete it) cannot be created over: with the replace flag the user is asked first, a
// tool is not. The replaced file is write-protected, nothing else is left beside it,
// and the other program still reads what it opened.
TEST_F(SccToolTest, ReplacingAFileAnotherProgramHoldsOpen) {
  const std::wstring file = local_ + L"\\out.srw";
  const std::string old = std::string("\xFF\xFE", 2) + Utf16(L"old"),
                    other = std::string("\xFF\xFE", 2) + Utf16(L"other");
  const std::vector<std::wstring> write{L"--scc", L"write", file, L"other", L"1"};
  struct Case {
    const char* what;
    bool tool;
    const wchar_t* answer;
    std::string result;
    size_t boxes;
  };
  for (const Case& c : {Case{"cancelled", false, L"2", "0x80000004", 1},
                        Case{"confirmed", false, L"1", "0x00000002", 1}, Case{"tool", true, L"2", "0x00000002", 0}}) {
    SCOPED_TRACE(c.what);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(file, old);
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> ops = c.tool ? Create() : std::vector<std::wstring>{L"--scc", L"create"};
    if (c.tool) ops.insert(ops.end(), {L"--scc", L"tool", L"1", L"0"});
    ops.insert(ops.end(), {L"--scc", L"connect", L"--answer", c.answer});
    ops.insert(ops.end(), write.begin(), write.end());
    const Lines lines = Host(ops);
    char bytes[16] = {};
    DWORD read = 0;
    ReadFile(held, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(held);
    EXPECT_EQ(std::string(bytes, read), old);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Results(lines).back(), c.result);
    EXPECT_EQ(Count(lines, "box "), c.boxes);
    EXPECT_EQ(Mentions(lines, N(file) + " already exists in the local project path."), c.boxes > 0);
    const bool replaced = c.result == "0x00000002";
    EXPECT_EQ(kxsupport::ReadFileBytes(file), replaced ? other : old);
    EXPECT_EQ((GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY) != 0, replaced);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((file + L"*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), L"out.srw");
    EXPECT_FALSE(FindNextFileW(search, &found)) << N(found.cFileName);
    FindClose(search);
  }
}

TEST_F(SccToolTest, OfflineOnRequestWithoutQuestionsOrTheStatusFile) {
  const std::wstring kxc = top_ + L"\\app.kxc";
  const std::string kept = Utf16(L"\xFEFF" + File(0) + L",1,3\r\n");
  WriteBytes(kxc, kept);
  WriteBytes(log_, Utf16(L"\xFEFFold lines\r\n"));
  std::vector<std::wstring> ops = Create();
  ops.insert(ops.end(), {L"--scc", L"tool", L"1", L"1", log_, L"0", L"--scc", L"connect", L"--scc", L"cached", File(0),
                         L"--scc", L"set", File(1), L"0x1001", L"2", L"--scc", L"disconnect"});
  const Lines lines = Host(ops);
  EXPECT_EQ(Results(lines), (Lines{"0x00000000", "0x00000000 1 1 1 1 6 Fake SCC|tom|$/tool||" + N(local_),
                                   "0x00000000 2", "0x80000001 0x0 -", "0x00000000", "0x00000000"}));
  EXPECT_EQ(Count(lines, "box "), 0u);
  // No provider was asked, the offline status file was neither read nor written.
  EXPECT_EQ(GetFileAttributesW(fakeLog_.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(kxsupport::ReadFileBytes(kxc), kept);
  // The log was emptied without asking.
  EXPECT_EQ(kxsupport::ReadFileBytes(log_).substr(0, 6), std::string("\xFF\xFE\r\0\n\0", 6));
  const Lines log = Log();
  EXPECT_FALSE(Mentions(log, "old lines"));
  EXPECT_TRUE(Has(log, "\tLocal Project Path: " + N(local_)));
  EXPECT_TRUE(Has(log, "\tScc Connect Offline Successful."));
  EXPECT_FALSE(Mentions(log, "s3cret"));
}

TEST_F(SccToolTest, OnlineGivesThePasswordAndLeavesTheWorkspaceAlone) {
  const std::wstring kxc = top_ + L"\\app.kxc";
  Script("password=s3cret");
  std::vector<std::wstring> ops = Create();
  ops.insert(ops.end(), {L"--scc", L"tool", L"1", L"0", L"--scc", L"connect", L"--scc", L"rules", L"--scc", L"set",
                         File(0), L"0x1", L"1", L"--scc", L"disconnect"});
  Lines lines = Host(ops);
  EXPECT_EQ(Results(lines), (Lines{"0x00000000", "0x00000000 1 0 1 1 6 Fake SCC|tom|$/tool||" + N(local_),
                                   "0x00000000 1", "0 0 0 0", "0x00000000", "0x00000000"}));
  // The password reached the provider before the project opened, and is written nowhere.
  Lines fake = FakeLog();
  ASSERT_GE(fake.size(), 3u);
  EXPECT_EQ(fake[1], "SccSetCredentials 3 tom|$/tool| comment=same");
  EXPECT_EQ(fake[2].rfind("SccOpenProject 4 tom|$/tool|", 0), 0u);
  EXPECT_FALSE(Mentions(fake, "s3cret"));
  EXPECT_FALSE(Mentions(Log(), "s3cret"));
  // No status refresh of its own, no offline status file, the workspace's values kept.
  EXPECT_FALSE(Mentions(lines, "Source control is ready."));
  EXPECT_FALSE(Mentions(Log(), "Scc multi-threading"));
  EXPECT_EQ(GetFileAttributesW(kxc.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RegistryText(SettingsKey(), L"UserID"), L"bob");
  EXPECT_EQ(RegistryText(SettingsKey(), L"Project"), L"$/proj");

  // The same values without tool-API mode: no credentials, and the connection becomes
  // the workspace's.
  DeleteFileW(fakeLog_.c_str());
  ops = Create();
  ops.insert(ops.end(), {L"--scc", L"connect", L"--scc", L"disconnect"});
  lines = Host(ops);
  EXPECT_EQ(Results(lines), (Lines{"0x00000000", "0x00000000 3", "0x00000000"}));
  fake = FakeLog();
  EXPECT_TRUE(Calls(fake, "SccSetCredentials").empty());
  EXPECT_EQ(Calls(fake, "SccOpenProject").size(), 1u);
  EXPECT_EQ(RegistryText(SettingsKey(), L"UserID"), L"tom");
  EXPECT_EQ(RegistryText(SettingsKey(), L"Project"), L"$/tool");
  EXPECT_EQ(RegistryText(SettingsKey(), L"LocalRoot"), local_);
  EXPECT_NE(GetFileAttributesW(kxc.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

// The library API's source-control object (kxdevhost --tscc) over kxfilescc: a target
// and its library map kept in the file share, refreshed into the library.
class TilvarSccTest : public SccToolTest {
 protected:
  void SetUp() override {
    SccToolTest::SetUp();
    store_ = top_ + L"\\store";
    Register(L"KX Native", kxsupport::ProgramDir() + L"kxfilescc.dll");
    Workspace(L"KX Native", store_);
    toolLog_ = top_ + L"\\tool.log";
  }
  std::vector<std::wstring> New(const std::vector<std::wstring>& kinds = {}) {
    std::vector<std::wstring> ops{L"--tscc", L"new"};
    ops.insert(ops.end(), kinds.begin(), kinds.end());
    ops.insert(ops.end(), {L"KX Native", L"bob", store_, local_, L"-", toolLog_});
    return ops;
  }
  // The tool log's lines (UTF-16).
  Lines ToolLog() {
    const std::string bytes = kxsupport::ReadFileBytes(toolLog_);
    std::wstring text(bytes.size() / 2, L'\0');
    memcpy(text.data(), bytes.data(), text.size() * 2);
    return Split(N(text));
  }
  static std::wstring Function(const std::wstring& name) {
    return L"global type " + name +
           L" from function_object\r\nend type\r\n\r\nforward prototypes\r\nglobal function long " + name +
           L" (long a)\r\nend prototypes\r\n\r\nglobal function long " + name +
           L" (long a);return a + 1\r\nend function\r\n";
  }
  // A target of the application "app" in "lib.kxl", its library map listing the
  // functions f_tv_one and f_tv_two below "lib", all added to the share.
  void AddSharedTarget(const std::string& firstLine) {
    CreateDirectoryW((local_ + L"\\lib").c_str(), nullptr);
    WriteBytes(local_ + L"\\app.kxt",
               firstLine + "appname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl\";\r\n");
    WriteBytes(local_ + L"\\lib.kxg",
               "@begin Objects\r\n  \"lib\\\\f_tv_one.srf\" \"lib.kxl\";\r\n  \"lib\\\\f_tv_two.srf\" \"lib.kxl\";\r\n"
               "@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
    WriteBytes(local_ + L"\\lib\\f_tv_one.srf", N(Function(L"f_tv_one")));
    WriteBytes(local_ + L"\\lib\\f_tv_two.srf", N(Function(L"f_tv_two")));
    EXPECT_EQ(Results(Run({L"--scc", L"add",
                           local_ + L"\\app.kxt|" + local_ + L"\\lib.kxg|" + local_ + L"\\lib\\f_tv_one.srf|" + local_ +
                               L"\\lib\\f_tv_two.srf",
                           L"first"})),
              Lines{"0x00000000"});
  }
  std::wstring store_, toolLog_;
};

// Library maps of a target refreshed through the Tilvar object, their entries' paths past
// any field, climbing, absolute, empty or of stray characters, a third of them damaged
// further (cut or with a character changed). Each refresh ends with a result and the
// host with its exit code, and the maps that read give the import list.
TEST_F(TilvarSccTest, DamagedLibraryMapsRefreshWithoutCrashing) {
  const std::string paths[] = {
      "lib\\\\f_tv_one.srf", std::string(700, 'x') + ".srf", "..\\\\..\\\\..\\\\up.srf", "C:\\\\abs\\\\f.srf", "",
      "lib\\\\a b;c.srf",    std::string(300, '\\'),         "\xC3\xA9\\\\\x01"};
  uint32_t seed = 60;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const char alphabet[] = "@\"\\;{} \r\nabegind.\xC3";
  const int rounds = 3, libraries = 6;
  size_t unread = 0, maps = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    std::wstring liblist, added;
    const std::wstring target = local_ + L"\\r" + std::to_wstring(round) + L".kxt";
    for (int n = 0; n < libraries; ++n) {
      const std::wstring name = L"l" + std::to_wstring(round) + L"_" + std::to_wstring(n);
      std::string bytes = "@begin Objects\r\n";
      for (int e = 0, entries = 1 + next() % 3; e < entries; ++e)
        bytes += "  \"" + paths[next() % std::size(paths)] + "\" \"" + N(name) + ".kxl\";\r\n";
      bytes += "@end;\r\n@begin Libraries\r\n  " + N(name) + ".kxl \"\";\r\n@end;\r\n";
      if (next() % 3 == 0) {
        const size_t at = next() % bytes.size();
        if (next() % 2) bytes[at] = alphabet[next() % (sizeof alphabet - 1)];
        else bytes.resize(at);
      }
      const std::wstring map = local_ + L"\\" + name + L".kxg";
      WriteBytes(map, bytes);
      MakeLibrary(local_ + L"\\" + name + L".kxl", {{L"app.apl", L"compiled"}});
      liblist += (n ? L";" : L"") + name + L".kxl";
      added += L"|" + map;
      ++maps;
    }
    WriteBytes(target, "Save Format v3.0\r\nappname \"app\";\r\napplib \"" + N(liblist.substr(0, liblist.find(L';'))) +
                           "\";\r\nliblist \"" + N(liblist) + "\";\r\n");
    EXPECT_EQ(Results(Run({L"--scc", L"add", target + added, L"maps"})), Lines{"0x00000000"});
    std::vector<std::wstring> ops = New();
    ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc", L"getlatest", target, L"--tscc", L"target", target, L"1",
                           L"--tscc", L"refresh", L"0", L"--tscc", L"close"});
    DeleteFileW(toolLog_.c_str());
    const Lines lines = Results(Host(ops));
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    // The refresh's and the close's results are numbers.
    for (const std::string& line : Lines(lines.end() - 3, lines.end()))
      EXPECT_EQ(line.find_first_not_of("-0123456789"), std::string::npos) << line;
    for (const std::string& line : ToolLog()) unread += line.rfind("Unable to process map file: ", 0) == 0 ? 1 : 0;
  }
  EXPECT_LT(unread, maps);
  EXPECT_GT(unread, 0u);
}

TEST_F(TilvarSccTest, RefreshesATargetFromItsLibraryMap) {
  const std::wstring target = local_ + L"\\app.kxt", map = local_ + L"\\lib.kxg", one = local_ + L"\\lib\\f_tv_one.srf",
                     two = local_ + L"\\lib\\f_tv_two.srf";
  AddSharedTarget("Save Format v3.0\r\n");
  for (const std::wstring& file : {target, map, one, two}) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }
  MakeLibrary(local_ + L"\\lib.kxl", {{L"app.apl", L"compiled"}});
  std::vector<std::wstring> ops = New();
  ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc", L"getlatest", target, L"--tscc", L"target", target, L"1",
                         L"--tscc", L"refresh", L"0", L"--tscc", L"close"});
  const Lines lines = Results(Host(ops));
  // The connect copies the provider's capabilities and comment length into the record.
  EXPECT_EQ(lines, (Lines{"0x00000000", "0 33587853 256", "0", "lib " + N(local_) + "\\lib.kxl", "0", "0", "0"}));
  // The target, the map and the sources came from the share; the objects are compiled.
  KCPOOL pool = KcPoolCreate(0);
  for (const wchar_t* entry : {L"f_tv_one.srf", L"f_tv_one.fun", L"f_tv_two.srf", L"f_tv_two.fun"})
    EXPECT_EQ(KcLibEntryPresent(pool, (local_ + L"\\lib.kxl").c_str(), entry), 0) << N(entry);
  KcPoolDestroy(pool);
  const Lines log = ToolLog();
  EXPECT_TRUE(Has(log, "KXTILVAR_SccGetLatestVer"));
  EXPECT_TRUE(Has(log, "KXTILVAR_SccSetTarget: " + N(target)));
  EXPECT_TRUE(Has(log, "Target settings: REFRESH ALL "));
  EXPECT_TRUE(Has(log, "\tApp Name: app    App Lib: " + N(local_) + "\\lib.kxl"));
  EXPECT_TRUE(Has(log, "KXTILVAR_SccRefreshTarget. Full Rebuild "));
  EXPECT_TRUE(Has(log, "KXTILVAR_SccClose"));
}

// The provider answers extended status queries: a refresh records each imported object's
// version in its library, and an out-of-date refresh imports only the objects whose
// version in the share differs. The host's service provider hands out the object from
// its creation to its close.
TEST_F(TilvarSccTest, RecordsVersionsAndRefreshesWhatIsOutOfDate) {
  const std::wstring target = local_ + L"\\app.kxt", lib = local_ + L"\\lib.kxl", one = local_ + L"\\lib\\f_tv_one.srf";
  AddSharedTarget("");
  MakeLibrary(lib, {{L"app.apl", L"compiled"}});
  auto revisions = [&] {
    std::vector<std::pair<std::string, std::string>> found;
    KcLibReadRevisions(
        nullptr, lib.c_str(),
        [](const wchar_t* entry, const wchar_t* revision, void* out) {
          static_cast<std::vector<std::pair<std::string, std::string>>*>(out)->emplace_back(N(entry), N(revision));
        },
        &found);
    std::sort(found.begin(), found.end());
    return found;
  };
  auto present = [&](const wchar_t* entry) {
    KCPOOL pool = KcPoolCreate(0);
    const bool there = KcLibEntryPresent(pool, lib.c_str(), entry) == 0;
    KcPoolDestroy(pool);
    return there;
  };
  std::vector<std::wstring> ops = New();
  ops.insert(ops.end(), {L"--tscc", L"registered", L"--tscc", L"connect", L"--tscc", L"target", target, L"1", L"--tscc",
                         L"refresh", L"0", L"--tscc", L"close", L"--tscc", L"registered"});
  Lines lines = Results(Host(ops));
  EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), (Lines{"1", "0 33587853 256", "lib " + N(lib), "0", "0", "0", "0"}));
  const auto first = revisions();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].first, "f_tv_one.fun");
  EXPECT_EQ(first[1].first, "f_tv_two.fun");
  EXPECT_FALSE(first[0].second.empty());

  // A new version of one object in the share; the compiled entries go, so that the next
  // refresh shows what it imported.
  EXPECT_EQ(Results(Run({L"--scc", L"checkout", one})), Lines{"0x00000000"});
  WriteBytes(one, N(Function(L"f_tv_one")) + "\r\n");
  EXPECT_EQ(Results(Run({L"--scc", L"checkin", one, L"second"})), Lines{"0x00000000"});
  {
    KCPOOL pool = KcPoolCreate(0);
    KCLIB handle = KcLibOpen(pool, lib.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    for (const wchar_t* entry : {L"f_tv_one.fun", L"f_tv_two.fun"}) KcLibEntryDelete(handle, entry);
    KcLibClose(handle);
    KcPoolDestroy(pool);
  }
  DeleteFileW(toolLog_.c_str());
  ops = New();
  ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc", L"target", target, L"2", L"--tscc", L"refresh", L"1",
                         L"--tscc", L"close"});
  lines = Results(Host(ops));
  EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), (Lines{"0 33587853 256", "lib " + N(lib), "0", "0", "0"}));
  EXPECT_TRUE(present(L"f_tv_one.fun"));
  EXPECT_FALSE(present(L"f_tv_two.fun"));
  const auto second = revisions();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second[0].second, first[0].second);
  EXPECT_EQ(second[1].second, first[1].second);
}

TEST_F(TilvarSccTest, TargetFlagsExclusionsAndTheirCodes) {
  const std::wstring target = local_ + L"\\app.kxt";
  WriteBytes(target, "appname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl;other.kxl\";\r\n");
  MakeLibrary(local_ + L"\\lib.kxl", {{L"app.apl", L"compiled"}});
  const std::wstring lib = local_ + L"\\lib.kxl", other = local_ + L"\\other.kxl";
  std::vector<std::wstring> ops = New();
  ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc",
                         L"target", target,     L"4",
                         L"--tscc", L"exclude", other,
                         L"--tscc", L"exclude", other,
                         L"--tscc", L"exclude", local_ + L"\\none.kxl|" + lib,
                         L"--tscc", L"exclude", L"-",
                         L"--tscc", L"refresh", L"1",
                         L"--tscc", L"target",  local_ + L"\\missing.kxt",
                         L"4",      L"--tscc",  L"close"});
  Lines lines = Results(Host(ops));
  ASSERT_GE(lines.size(), 10u);
  // The list, then the application library; the missing library was made; exclusions:
  // found, again (-6), one of each (-6), a null one (-1); an empty refresh list
  // refreshes nothing; a missing target -27.
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()),
            (Lines{"lib " + N(other), "lib " + N(lib), "0", "0", "-6", "-6", "-1", "0", "-27", "0"}));
  EXPECT_NE(GetFileAttributesW(other.c_str()), INVALID_FILE_ATTRIBUTES);
  Lines log = ToolLog();
  EXPECT_TRUE(Has(log, "Target settings: IMPORT ONLY | REFRESH ALL (Implicit)"));
  EXPECT_TRUE(Has(log, "\t" + N(other) + " excluded."));
  EXPECT_TRUE(Has(log, "\tERROR: " + N(other) + " not found in library refresh list."));
  EXPECT_TRUE(Has(log, "There are no libraries in the Refresh Library List."));
  EXPECT_TRUE(Has(log, "Target file not found: " + N(local_) + "\\missing.kxt"));

  // Offline: IMPORT ONLY is required; EXCLUDE CHECKOUT needs a status file that exists.
  DeleteFileW(toolLog_.c_str());
  ops = New({L"offline"});
  ops.insert(ops.end(), {L"--tscc",
                         L"connect",
                         L"--tscc",
                         L"target",
                         target,
                         L"0",
                         L"--tscc",
                         L"target",
                         target,
                         L"12",
                         L"--tscc",
                         L"statusfile",
                         top_ + L"\\none.txt",
                         L"--tscc",
                         L"target",
                         target,
                         L"12",
                         L"--tscc",
                         L"target",
                         target,
                         L"2",
                         L"--tscc",
                         L"close"});
  lines = Results(Host(ops));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 6), (Lines{"-30", "-31", "0", "-32"}));
  log = ToolLog();
  EXPECT_TRUE(Has(log, "Target settings: REFRESH OUT OF DATE (Implicit) "));
  EXPECT_TRUE(Has(log, "ERROR:  IMPORTONLY is a required refresh option if you connect offline."));
  EXPECT_TRUE(
      Has(log, "ERROR:  To use EXCLUDE CHECKOUT when connecting offline, " + N(top_) + "\\none.kxc must exist."));
}

// The Ex variant runs SourceControlFileMap.exe from kxlibrary's folder by its full path,
// offline at connect and with "-u " at close, and ends it after the time limit.
TEST_F(TilvarSccTest, FileMapToolByFullPathWithATimeLimit) {
  const std::wstring toolCalls = top_ + L"\\filemap.log";
  SetEnvironmentVariableW(L"KX_FILEMAP_LOG", toolCalls.c_str());
  SetEnvironmentVariableW(L"KX_FILEMAP_SLEEP", nullptr);
  SetEnvironmentVariableW(L"KX_FILEMAP_EXIT", L"3");
  std::vector<std::wstring> ops = New({L"ex", L"offline"});
  ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc", L"close"});
  Lines lines = Results(Host(ops));
  EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), (Lines{"0 0 0", "0"}));
  EXPECT_EQ(Split(kxsupport::ReadFileBytes(toolCalls)), (Lines{N(local_), "done", "-u|" + N(local_), "done"}));
  const std::string tool = N(kxsupport::ProgramDir()) + "SourceControlFileMap.exe";
  EXPECT_TRUE(Has(ToolLog(), tool + " failed with exit code 3"));

  DeleteFileW(toolCalls.c_str());
  DeleteFileW(toolLog_.c_str());
  Ini(L"sccFileMapTimeout=1\r\n");
  SetEnvironmentVariableW(L"KX_FILEMAP_SLEEP", L"30000");
  SetEnvironmentVariableW(L"KX_FILEMAP_EXIT", nullptr);
  ops = New({L"ex", L"offline"});
  ops.insert(ops.end(), {L"--tscc", L"connect"});
  const DWORD start = GetTickCount();
  lines = Host(ops);
  EXPECT_LT(GetTickCount() - start, 25000u);
  EXPECT_EQ(Split(kxsupport::ReadFileBytes(toolCalls)), Lines{N(local_)});
  EXPECT_TRUE(Has(ToolLog(), tool + " did not finish within 1 seconds"));
  // Online the tool does not run at connect.
  DeleteFileW(toolCalls.c_str());
  ops = New({L"ex"});
  ops.insert(ops.end(), {L"--tscc", L"connect", L"--tscc", L"close"});
  lines = Host(ops);
  EXPECT_EQ(GetFileAttributesW(toolCalls.c_str()), INVALID_FILE_ATTRIBUTES);
  SetEnvironmentVariableW(L"KX_FILEMAP_SLEEP", nullptr);
  SetEnvironmentVariableW(L"KX_FILEMAP_LOG", nullptr);
}

// The library painter window's source-control commands: the source options dialog over the
// selected items, then the engine's operation on the items checked there; Cancel runs none.
TEST_F(SccTest, PainterCommandsRunThroughTheSourceOptionsDialog) {
  Script("status.obj0.sru=0x1;status.obj1.sru=0x1003;status.obj2.sru=0");
  std::vector<std::wstring> ops = {L"--scc", L"sleep", L"1500"};
  // The items are files on disk: an add sends only files that exist.
  for (int i = 0; i < 3; ++i) {
    WriteBytes(File(i), "x");
    ops.insert(ops.end(), {L"--item", L"file", File(i), L"-", L"-", L"-", L"0"});
  }
  auto painter = [&](int command, const wchar_t* button) {
    std::vector<std::wstring> all = ops;
    all.insert(all.end(),
               {L"--gitsvn", L"painter", std::to_wstring(command), L"0,1,2", L"after", L"500", L"button", button});
    DeleteFileW(fakeLog_.c_str());
    Lines found;
    for (const std::string& line : Run(all))
      if (line.rfind("painter ", 0) == 0) found.push_back(line);
    return found;
  };
  struct Case {
    int command;
    const char* call;
    int file;  // the one file the dialog checks for the command
  };
  for (const Case& c : {Case{1624, "SccCheckout", 0}, Case{1622, "SccCheckin", 1}, Case{20023, "SccUncheckout", 1},
                        Case{20028, "SccAdd", 2}}) {
    EXPECT_EQ(painter(c.command, L"1"), Lines{"painter 0x00000000"}) << c.call;
    const Lines calls = ItemCalls(FakeLog(), c.call);
    ASSERT_EQ(calls.size(), 1u) << c.call << ::testing::PrintToString(FakeLog());
    EXPECT_EQ(calls[0].rfind("1 " + N(File(c.file)), 0), 0u) << calls[0];
  }
  EXPECT_EQ(painter(1624, L"2"), Lines{"painter 0x00000000"});
  EXPECT_TRUE(ItemCalls(FakeLog(), "SccCheckout").empty());
}

// The source options dialog over library painter items: each command lists and checks by
// the item's status, the comment and the checked items come back, and removing asks first.
TEST_F(SccTest, SourceOptionsListAndCheckByCommand) {
  Script("status.obj0.sru=0x1;status.obj1.sru=0x1003;status.obj2.sru=0;status.obj3.sru=0x5;status.obj4.sru=0x81");
  const std::wstring items = Files(5);
  auto options = [&](int command, const std::vector<std::wstring>& steps, const std::wstring& script = L"") {
    std::vector<std::wstring> ops = {
        L"--scc", L"sleep", L"1500", L"--dialog", script, L"--gitsvn", L"options", std::to_wstring(command), items};
    ops.insert(ops.end(), steps.begin(), steps.end());
    Lines found;
    for (const std::string& line : Run(ops))
      if (line.rfind("output ", 0) != 0 && line.rfind("DIALOG: ", 0) != 0 && line.rfind("broadcast ", 0) != 0)
        found.push_back(line);
    return found;
  };
  // Check out: the checked-in file checked, the locked one listed unchecked; the comment.
  Lines lines = options(
      1, {L"after", L"400", L"lines", L"-", L"after", L"500", L"set", L"10168=why", L"after", L"600", L"button", L"1"});
  EXPECT_EQ(lines, (Lines{"", "line " + N(Lower(File(0))) + " 1", "line " + N(Lower(File(4))) + " 0", "1 1 why 0",
                          "item " + N(File(0))}));
  // Add: only the file outside source control; Select All twice leaves none.
  lines = options(
      4, {L"after", L"400", L"lines", L"-", L"after", L"500", L"button", L"10166", L"after", L"600", L"button", L"1"});
  EXPECT_EQ(lines, (Lines{"", "line " + N(Lower(File(2))) + " 1", "1 0 - 0"}));
  // Check in: the file checked out by this user.
  lines = options(2, {L"after", L"400", L"button", L"1"});
  EXPECT_EQ(lines, (Lines{"", "1 1 - 0", "item " + N(File(1))}));
  // Remove asks first: No keeps the dialog, Yes ends it; a locked file is not removed.
  lines = options(5, {L"after", L"400", L"button", L"1", L"after", L"1500", L"button", L"1"}, L"|7|6");
  EXPECT_EQ(lines, (Lines{"", "1 1 - 0", "item " + N(File(0))}));
}

// The script functions over the connection: connected exactly for the settings' four
// names, the settings and switches read back, the default provider, and the installed
// providers followed by the Git and SVN module's system.
TEST_F(SccTest, ScriptFunctionsOfTheConnection) {
  const std::wstring root = local_;
  const std::wstring module = kxsupport::ProgramDir() + L"..\\srcctl\\kxsrcctl.dll";
  SetEnvironmentVariableW(L"KX_SRCCTL_SCRIPT", L"GetSourControlConfigInfo=1;type=1");
  const Lines lines = Run({L"--call",
                           L"pl_issourceconnected",
                           L"4",
                           L"s:Fake SCC",
                           L"s:bob",
                           L"s:$/proj",
                           L"s:" + root,
                           L"--call",
                           L"pl_issourceconnected",
                           L"4",
                           L"s:Fake SCC",
                           L"s:Bob",
                           L"s:$/proj",
                           L"s:" + root,
                           L"--call",
                           L"pl_issourceconnected",
                           L"4",
                           L"s:Fake SCC",
                           L"n:s",
                           L"s:$/proj",
                           L"s:" + root,
                           L"--call",
                           L"pl_getsourcecontrolinfo",
                           L"14",
                           L"r:s:",
                           L"r:s:",
                           L"r:s:",
                           L"r:s:",
                           L"r:s:",
                           L"r:b:0",
                           L"r:s:",
                           L"r:i:-1",
                           L"r:b:1",
                           L"r:b:1",
                           L"r:b:0",
                           L"r:i:-1",
                           L"r:b:1",
                           L"r:b:1",
                           L"--call",
                           L"pl_getdefaultsourceprovider",
                           L"1",
                           L"r:s:",
                           L"--srcctl",
                           module,
                           L"--call",
                           L"pl_getsourceproviders",
                           L"1",
                           L"r:a:",
                           L"--call",
                           L"pl_isworkspaceeditable",
                           L"0"});
  ASSERT_GE(lines.size(), 24u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"1 7 1", "1 7 0", "1 7 0"}));
  EXPECT_EQ(lines[3], "1 1 0");
  EXPECT_EQ(Lines(lines.begin() + 4, lines.begin() + 9),
            (Lines{"ref 1: Fake SCC", "ref 2: bob", "ref 3: $/proj", "ref 4: ", "ref 5: " + N(root)}));
  EXPECT_EQ(lines[10], "ref 7: " + N(log_));
  EXPECT_EQ(Lines(lines.begin() + 18, lines.begin() + 20), (Lines{"1 1 0", "ref 1: Fake SCC"}));
  // The stand-in reports Subversion.
  EXPECT_EQ(Lines(lines.begin() + 21, lines.begin() + 23), (Lines{"1 1 0", "ref 1: [2] Fake SCC|Subversion (SVN)"}));
  EXPECT_EQ(lines[23], "1 7 1");
  SetEnvironmentVariableW(L"KX_SRCCTL_SCRIPT", nullptr);
}

// The provider's advanced options: supported for its exact name; the dialog counts as
// shown when the provider answers SCC_OK.
TEST_F(SccTest, ScriptFunctionsOfTheAdvancedOptions) {
  const Lines lines =
      Run({L"--call", L"pl_supportadvancedoptions", L"1", L"s:Fake SCC", L"--call", L"pl_supportadvancedoptions", L"1",
           L"s:fake scc", L"--call", L"pl_getadvancedoptions", L"0"});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"1 7 1", "1 7 0", "1 7 0"}));
  EXPECT_TRUE(Has(FakeLog(), "SccGetCommandOptions 1 10"));
  // Eight questions at connect, then the dialog.
  Script("rc.SccGetCommandOptions=1,1,1,1,1,1,1,1,0");
  EXPECT_EQ(Run({L"--call", L"pl_getadvancedoptions", L"0"}).at(0), "1 7 1");
  Script("rc.SccGetCommandOptions=0");
  EXPECT_EQ(Run({L"--call", L"pl_supportadvancedoptions", L"1", L"s:Fake SCC"}).at(0), "1 7 0");
}

// The provider's project chooser: a project it filled in is 0; one it left as it was -1,
// though the provider answered SCC_OK.
TEST_F(SccTest, ScriptFunctionOfTheProjectPath) {
  const Lines lines = Run({L"--call", L"pl_getsourceprojectpath",
                           L"9",      L"s:Fake SCC",
                           L"s:bob",  L"s:",
                           L"s:",     L"s:" + local_,
                           L"b:0",    L"r:s:",
                           L"r:s:",   L"r:s:",
                           L"--call", L"pl_getsourceprojectpath",
                           L"9",      L"s:Fake SCC",
                           L"s:bob",  L"s:$/given",
                           L"s:",     L"s:" + local_,
                           L"b:0",    L"r:s:",
                           L"r:s:",   L"r:s:",
                           L"--call", L"pl_getsourceprojectpath",
                           L"9",      L"s:No Such SCC",
                           L"s:bob",  L"s:",
                           L"s:",     L"s:" + local_,
                           L"b:0",    L"r:s:",
                           L"r:s:",   L"n:s"});
  ASSERT_GE(lines.size(), 10u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"1 1 0", "ref 7: $/fake", "ref 8: ", "ref 9: bob"}));
  EXPECT_EQ(Lines(lines.begin() + 4, lines.begin() + 8), (Lines{"1 1 -1", "ref 7: $/given", "ref 8: ", "ref 9: bob"}));
  // A provider that is not installed: the session's own message, then -1.
  EXPECT_EQ(lines[8].rfind("output Source Control|Unable to Read Registry Value: ", 0), 0u);
  EXPECT_EQ(lines[9], "1 1 -1 null");
  const Lines calls = FakeLog();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& line) { return line.rfind("SccGetProjPath", 0) == 0; }),
            2);
}

// A target of the workspace may be edited unless it is write-protected or controlled and
// not checked out; one the workspace does not hold counts as editable.
TEST_F(SccTest, ScriptFunctionOfTheTargetsEditability) {
  const std::wstring target = local_ + L"\\t.kxt";
  WriteBytes(target, "type \"KX\";\r\nliblist \"lib.kxl\";\r\n");
  settings_ = {L"--target", target};
  const std::vector<std::wstring> call = {L"--scc", L"sleep",      L"1500", L"--call", L"pl_istargeteditable",
                                          L"1",     L"s:" + target};
  struct Case {
    const char* what;
    std::string script;
    bool readOnly;
    std::string result;
  };
  for (const Case& c : std::vector<Case>{{"not controlled", "status.t.kxt=0", false, "1 7 1"},
                                         {"checked in", "status.t.kxt=0x1", false, "1 7 0"},
                                         {"checked out by me", "status.t.kxt=0x1003", false, "1 7 1"},
                                         {"write-protected", "status.t.kxt=0x1003", true, "1 7 0"}}) {
    SCOPED_TRACE(c.what);
    Script(c.script);
    SetFileAttributesW(target.c_str(), c.readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    const Lines lines = Results(Run(call));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.result);
  }
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  // A target the workspace does not hold.
  EXPECT_EQ(Run({L"--call", L"pl_istargeteditable", L"1", L"s:" + local_ + L"\\other.kxt"}).at(0), "1 7 1");
}

}  // namespace

namespace {

std::string SettingValue(const std::wstring& key, const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return "(none)";
  return N(value);
}

// The provider's targets: in a folder made absolute against the local path or in the
// whole project, only the ".kxt" files by their names; a project that does not open
// gives null -1.
TEST_F(SccTest, ScriptFunctionOfTheSourcedTargets) {
  Script("populate=" + N(local_) + "\\a.kxt," + N(local_) + "\\sub\\b.KXT," + N(local_) + "\\c.kxl,d.kxt.bak");
  auto call = [&](const std::wstring& provider, const std::wstring& folder) {
    return std::vector<std::wstring>{
        L"--call", L"pl_getsourcedtargets", L"7",           L"s:" + provider, L"s:bob", L"s:$/proj",
        L"s:",     L"s:" + local_,          L"s:" + folder, L"r:a:"};
  };
  std::vector<std::wstring> ops = call(L"Fake SCC", L"sub\\");
  for (const auto& more : {call(L"Fake SCC", L""), call(L"No Such SCC", L"sub")})
    ops.insert(ops.end(), more.begin(), more.end());
  const Lines lines = Results(Run(ops));
  ASSERT_GE(lines.size(), 5u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
            (Lines{"1 1 0", "ref 7: [2] a.kxt|b.KXT", "1 1 0", "ref 7: [2] a.kxt|b.KXT", "1 1 -1 null"}));
  const Lines populated = Calls(FakeLog(), "SccPopulateList");
  EXPECT_EQ(populated, (Lines{"1 " + N(local_) + "\\sub", "0 -"}));
}

// Storing the connection: the five names and nine switches in the workspace's settings;
// a changed project moves the engine to it, another user reconnects it; a null argument
// makes the result null.
TEST_F(SccTest, ScriptFunctionStoringTheConnection) {
  auto set = [&](const std::wstring& user, const std::wstring& project, const std::wstring& aux) {
    return std::vector<std::wstring>{L"--call",    L"pl_setsourcecontrolinfo",
                                     L"14",        L"s:Fake SCC",
                                     L"s:" + user, L"s:" + project,
                                     aux,          L"s:" + local_ + L"\\",
                                     L"b:1",       L"s:" + log_,
                                     L"i:0",       L"b:1",
                                     L"b:0",       L"b:1",
                                     L"i:7",       L"b:0",
                                     L"b:1"};
  };
  // The Git and SVN module hears of the provider first.
  const std::wstring moduleLog = top_ + L"\\srcctl.log";
  SetEnvironmentVariableW(L"KX_SRCCTL_LOG", moduleLog.c_str());
  std::vector<std::wstring> ops = {L"--srcctl", kxsupport::ProgramDir() + L"..\\srcctl\\kxsrcctl.dll"};
  const std::vector<std::wstring> first = set(L"bob", L"$/next", L"s:");
  ops.insert(ops.end(), first.begin(), first.end());
  ops.insert(ops.end(),
             {L"--call", L"pl_issourceconnected", L"4", L"s:Fake SCC", L"s:bob", L"s:$/next", L"s:" + local_});
  // The engine's question before it drops the old project's files is no result.
  auto results = [&](const std::vector<std::wstring>& all) {
    Lines found;
    for (const std::string& line : Results(Run(all)))
      if (line.rfind("box ", 0) != 0) found.push_back(line);
    return found;
  };
  Lines lines = results(ops);
  // The engine tells the IDE of its new connection before the call returns.
  ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"0x00000000", "notify 0x70000057", "1 1 0", "1 7 1"}));
  const std::wstring key = SettingsKey();
  SetEnvironmentVariableW(L"KX_SRCCTL_LOG", nullptr);
  EXPECT_TRUE(Has(Split(kxsupport::ReadFileBytes(moduleLog)), "SwitchSourcecontrolInfo Fake SCC"));
  EXPECT_EQ(SettingValue(key, L"Project"), "$/next");
  EXPECT_EQ(SettingValue(key, L"LocalRoot"), N(local_));
  for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, std::string>>{{L"Logging", "1"},
                                                                                       {L"LogAppend", "0"},
                                                                                       {L"CheckinComments", "1"},
                                                                                       {L"Offline", "0"},
                                                                                       {L"DelGenFiles", "1"},
                                                                                       {L"RefreshRate", "7"},
                                                                                       {L"DiffFiles", "0"},
                                                                                       {L"ClobberFiles", "1"}})
    EXPECT_EQ(SettingValue(key, name), value) << N(name);
  // The project changed: opened again without closing first.
  auto order = [&](const std::string& opened) {
    std::vector<std::string> seen;
    for (const std::string& line : FakeLog())
      if (line.rfind("SccCloseProject", 0) == 0) seen.push_back("close");
      else if (line.rfind("SccOpenProject 4 " + opened, 0) == 0) seen.push_back("open");
    return seen;
  };
  EXPECT_EQ(order("bob|$/next|"), (std::vector<std::string>{"open", "close"}));
  // Another user reconnects: closed, then opened; a null auxiliary path makes the
  // result null.
  DeleteFileW(fakeLog_.c_str());
  lines = results(set(L"carol", L"$/next", L"n:s"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"notify 0x70000057", "1 1 0 null"}));
  EXPECT_EQ(SettingValue(key, L"UserID"), "carol");
  EXPECT_EQ(order("carol|$/next|"), (std::vector<std::string>{"close", "open", "close"}));
}

// The refresh rate is stored within its range, 1 to 600 minutes; any other value as 5.
TEST_F(SccTest, ScriptFunctionStoresTheRefreshRateWithinItsRange) {
  for (const auto& [given, stored] : std::vector<std::pair<std::wstring, std::string>>{
           {L"601", "5"}, {L"600", "600"}, {L"1", "1"}, {L"0", "5"}, {L"-4", "5"}}) {
    SCOPED_TRACE(N(given));
    const Lines lines = Results(Run({L"--call", L"pl_setsourcecontrolinfo", L"14", L"s:Fake SCC", L"s:bob", L"s:$/proj",
                                     L"s:", L"s:" + local_ + L"\\", L"b:1", L"s:" + log_, L"i:0", L"b:1", L"b:0",
                                     L"b:1", L"i:" + given, L"b:0", L"b:1"}));
    EXPECT_TRUE(Has(lines, "1 1 0")) << ::testing::PrintToString(lines);
    EXPECT_EQ(SettingValue(SettingsKey(), L"RefreshRate"), stored);
    EXPECT_EQ(SettingValue(SettingsKey(), L"ClobberFiles"), "1");
  }
}

// The options writer stores the switches as given and the refresh rate within its range,
// 1 to 600 minutes, any other value as 5; the options read back are the stored ones, and a
// store without a log file keeps the stored log file.
TEST_F(SccTest, StoredOptionsKeepTheRefreshRateWithinItsRange) {
  const std::string log = N(log_), other = N(top_) + "\\other.log";
  EXPECT_EQ(Results(Run({L"--scc", L"options"})), (Lines{"0x00000000 1 1 0 0 1 5 0 0 " + log}));
  struct Case {
    const wchar_t* given;
    std::string stored;
  } cases[] = {{L"601", "5"}, {L"600", "600"}, {L"1", "1"}, {L"0", "5"}, {L"-4", "5"}, {L"100000", "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(N(c.given));
    EXPECT_EQ(Results(Run({L"--scc", L"store", L"0", L"0", L"1", L"0", L"0", c.given, L"1", L"1", top_ + L"\\other.log",
                           L"--scc", L"options"})),
              (Lines{"0x00000000", "0x00000000 0 0 1 0 0 " + c.stored + " 1 1 " + other}));
    EXPECT_EQ(SettingValue(SettingsKey(), L"RefreshRate"), c.stored);
  }
  EXPECT_EQ(Results(Run({L"--scc", L"store", L"1", L"1", L"0", L"0", L"1", L"30", L"0", L"0", L"--scc", L"options"})),
            (Lines{"0x00000000", "0x00000000 1 1 0 0 1 30 0 0 " + other}));
  EXPECT_EQ(SettingValue(SettingsKey(), L"Logging"), "1");
}

// An IDE that takes the connection requests is asked to reconnect, or told of the changed
// project with the new names, and the engine is left to it.
TEST_F(SccTest, ScriptFunctionStoringTheConnectionTellsTheIde) {
  auto set = [&](const std::wstring& user, const std::wstring& project) {
    return std::vector<std::wstring>{L"--call",    L"pl_setsourcecontrolinfo",
                                     L"14",        L"s:Fake SCC",
                                     L"s:" + user, L"s:" + project,
                                     L"s:",        L"s:" + local_ + L"\\",
                                     L"b:1",       L"s:" + log_,
                                     L"i:0",       L"b:1",
                                     L"b:0",       L"b:1",
                                     L"i:7",       L"b:0",
                                     L"b:1"};
  };
  struct Case {
    const wchar_t* user;
    const wchar_t* project;
    std::string told;
  };
  for (const Case& c : {Case{L"bob", L"$/next", "ide project 1 Fake SCC|bob|$/next|-|" + N(local_)},
                        Case{L"carol", L"$/proj", "ide reconnect"}, Case{L"carol", L"$/proj", ""}}) {
    std::vector<std::wstring> ops = {L"--gitsvn", L"ide-requests"};
    const std::vector<std::wstring> call = set(c.user, c.project);
    ops.insert(ops.end(), call.begin(), call.end());
    DeleteFileW(fakeLog_.c_str());
    const Lines lines = Results(Run(ops));
    Lines told;
    for (const std::string& line : lines)
      if (line.rfind("ide ", 0) == 0) told.push_back(line);
    EXPECT_EQ(told, c.told.empty() ? Lines{} : Lines{c.told}) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), "1 1 0") << ::testing::PrintToString(lines);
    // The engine opens only the project it connected to and closes it at the end.
    EXPECT_EQ(Calls(FakeLog(), "SccOpenProject").size(), 1u) << ::testing::PrintToString(FakeLog());
    EXPECT_EQ(Calls(FakeLog(), "SccCloseProject").size(), 1u) << ::testing::PrintToString(FakeLog());
  }
}

}  // namespace

namespace {

// The source options dialog over browser items: a target lists itself and its libraries'
// entries of known types (source entries, unknown types and a compiled library left
// out); get latest adds the entries of each library's map, one reached twice listed once
// and logged as a duplicate; a workspace reaches the same target again.
TEST_F(SccTest, SourceOptionsExpandTargetsLibrariesAndMaps) {
  const std::wstring target = local_ + L"\\t.kxt", library = local_ + L"\\lib.kxl";
  MakeLibrary(library, {{L"w_main.win", L"x"}, {L"w_main.srw", L"x"}, {L"d_list.gvo", L"x"}, {L"notes.dat", L"x"}});
  MakeLibrary(local_ + L"\\old.kxd", {{L"w_old.win", L"x"}});
  WriteBytes(target, "type \"KX\";\r\nliblist \"lib.kxl;old.kxd\";\r\n");
  WriteBytes(local_ + L"\\lib.kxg",
             "@begin Objects\r\n  \"lib\\\\w_main.srw\" \"lib.kxl\";\r\n  \"lib\\\\f_new.srf\" \"lib.kxl\";\r\n"
             "@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
  settings_ = {L"--target", target};
  Ini(L"sccloglevel=4\r\n");
  const std::string lib = N(library);
  auto options = [&](int command, const std::wstring& items) {
    const std::vector<std::wstring> ops = {L"--scc",  L"sleep",     L"1500",     L"--item",  L"target",
                                           target,    L"-",         L"-",        L"-",       L"0",
                                           L"--item", L"workspace", workspace_,  L"-",       L"-",
                                           L"-",      L"0",         L"--gitsvn", L"options", std::to_wstring(command),
                                           items,     L"after",     L"400",      L"lines",   L"-",
                                           L"after",  L"600",       L"button",   L"1"};
    Lines found;
    for (const std::string& line : Run(ops))
      if (line.rfind("line ", 0) == 0 || line.rfind("item ", 0) == 0 ||
          (line.rfind("1 ", 0) == 0 && line.rfind("1 0x", 0) != 0))
        found.push_back(line);
    return found;
  };
  // Refresh status: every candidate checked, the map's entries too.
  Lines lines = options(12, L"#0|#1");
  EXPECT_EQ(lines,
            (Lines{"line " + lib + "(d_list.srd) 1", "line " + lib + "(f_new.srf) 1", "line " + lib + "(w_main.srw) 1",
                   "line " + N(target) + " 1", "1 4 - 0", "item " + lib + " d_list.gvo", "item " + lib + " f_new.fun",
                   "item " + lib + " w_main.win", "item " + N(target) + " -"}))
      << ::testing::PrintToString(lines);
  // Get latest: what is not out of date stays unchecked; the map's own entry is checked.
  lines = options(0, L"#0");
  EXPECT_EQ(lines,
            (Lines{"line " + lib + "(d_list.srd) 0", "line " + lib + "(f_new.srf) 1", "line " + lib + "(w_main.srw) 0",
                   "line " + N(target) + " 0", "1 1 - 0", "item " + lib + " f_new.fun"}))
      << ::testing::PrintToString(lines);
  const Lines log = Log();
  EXPECT_TRUE(Has(log, "SrcOptDlg  GLV - BldObjListFromTarget: " + N(target))) << ::testing::PrintToString(log);
  EXPECT_TRUE(Has(log, "SrcOptDlg  GLV - BldObjListFromLibrary: " + lib + "  Entries=4"));
  EXPECT_TRUE(Has(log, "CreateKXLObject Filter: " + lib + "(w_main.srw)  ItemFromMap Duplicate"));
  EXPECT_TRUE(Has(log, "AddItem Duplicate: " + lib + "(w_main.srw)"));
  EXPECT_TRUE(Has(log, "CreateKXLObject Filter: notes  ObjType=dat"));
  // The first listing reached the target twice, the second once.
  EXPECT_EQ(Count(log, "4 Objects in Target. "), 3u);
}

}  // namespace

namespace {

// Get latest over an object this user has checked out: listed unchecked; Select All asks
// once before overwriting it, and after No it stays unchecked whenever all are selected.
TEST_F(SccTest, SourceOptionsGetLatestAsksOnceBeforeOverwriting) {
  Script("status.obj0.sru=0x21;status.obj1.sru=0x1003;status.obj2.sru=0x1");
  const std::vector<std::wstring> ops = {
      L"--scc", L"sleep", L"1500", L"--dialog", L"|7",    L"--gitsvn", L"options", L"0",      Files(3), L"after",
      L"400",   L"lines", L"-",    L"after",    L"500",   L"button",   L"10166",   L"after",  L"1500",  L"lines",
      L"-",     L"after", L"1600", L"button",   L"10166", L"after",    L"1700",    L"button", L"10166", L"after",
      L"1800",  L"lines", L"-",    L"after",    L"1900",  L"button",   L"1"};
  Lines lines;
  size_t asked = 0;
  for (const std::string& line : Run(ops)) {
    if (line.rfind("DIALOG: ", 0) == 0) asked += line.find("Get Latest Version") != std::string::npos ? 1 : 0;
    else if (line.rfind("line ", 0) == 0 || line.rfind("item ", 0) == 0 || line.rfind("1 ", 0) == 0)
      lines.push_back(line);
  }
  const std::string a = N(Lower(File(0))), b = N(Lower(File(1))), c = N(Lower(File(2)));
  EXPECT_EQ(lines, (Lines{"line " + a + " 1", "line " + b + " 0", "line " + c + " 0",  // as listed
                          "line " + a + " 1", "line " + b + " 0", "line " + c + " 1",  // all, but No
                          "line " + a + " 1", "line " + b + " 0", "line " + c + " 1",  // none, then all again
                          "1 2 - 0", "item " + N(File(0)), "item " + N(File(2))}))
      << ::testing::PrintToString(lines);
  // The dialog itself (of that caption) and the one question.
  EXPECT_EQ(asked, 2u);
}

}  // namespace

namespace {

// The comment: check in, when the workspace requires check-in comments, keeps OK disabled
// until the comment has text; refresh status shows no comment at all.
TEST_F(SccTest, SourceOptionsCommentRules) {
  Script("status.obj0.sru=0x1003");
  SetValue(HKEY_CURRENT_USER, SettingsKey(), L"CheckinComments", L"1");
  auto windows = [&](int command, const std::vector<std::wstring>& steps) {
    std::vector<std::wstring> ops = {L"--scc", L"sleep", L"1500", L"--gitsvn", L"options", std::to_wstring(command),
                                     File(0)};
    ops.insert(ops.end(), steps.begin(), steps.end());
    Lines found;
    for (const std::string& line : Run(ops)) {
      std::istringstream words(line);
      std::string first, id, shown, enabled;
      words >> first >> id >> shown >> enabled;
      if (first == "window") found.push_back(id + " " + shown + " " + enabled);
      else if (first == "1" || first == "0") found.push_back(line);
    }
    return found;
  };
  Lines lines = windows(2, {L"after", L"400", L"window", L"1", L"after", L"500", L"set", L"10168=fixed", L"after",
                            L"600", L"window", L"1", L"after", L"700", L"button", L"1"});
  EXPECT_EQ(lines, (Lines{"1 1 0", "1 1 1", "1 1 fixed 0"})) << ::testing::PrintToString(lines);
  lines = windows(12, {L"after", L"400", L"window", L"10168", L"after", L"500", L"window", L"10182", L"after", L"600",
                       L"button", L"1"});
  EXPECT_EQ(lines, (Lines{"10168 0 1", "10182 0 1", "1 1 - 0"})) << ::testing::PrintToString(lines);
}

}  // namespace

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// "client X Y W H" or "window ID SHOWN ENABLED X Y W H" as a box.
Box BoxOf(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "window") words >> word >> word >> word;
  Box box;
  words >> box.x >> box.y >> box.w >> box.h;
  return box;
}

// Sizing the dialog keeps the buttons 25 pixels in from the right edge, the list 20
// pixels left of them and above the bottom edge; the next dialog of the process opens
// where this one was left.
TEST_F(SccTest, SourceOptionsLayoutAndPlace) {
  const std::vector<std::wstring> first = {L"--scc", L"sleep",  L"1500", L"--gitsvn", L"options", L"12",
                                           File(0),  L"after",  L"400",  L"size",     L"760x520", L"after",
                                           L"700",   L"window", L"1",    L"after",    L"720",     L"window",
                                           L"10165", L"after",  L"800",  L"button",   L"1"};
  const std::vector<std::wstring> second = {L"--gitsvn", L"options", L"12",    File(0), L"after",  L"400",
                                            L"window",   L"1",       L"after", L"500",  L"button", L"1"};
  std::vector<std::wstring> ops = first;
  ops.insert(ops.end(), second.begin(), second.end());
  Lines shown;
  for (const std::string& line : Run(ops))
    if (line.rfind("client ", 0) == 0 || line.rfind("window ", 0) == 0) shown.push_back(line);
  ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
  const Box client = BoxOf(shown[0]), ok = BoxOf(shown[1]), list = BoxOf(shown[2]);
  EXPECT_GT(client.w, 600);
  EXPECT_EQ(ok.x + ok.w, client.x + client.w - 25);
  EXPECT_EQ(list.x + list.w + 20, ok.x);
  EXPECT_LE(list.y + list.h, client.y + client.h - 18);
  EXPECT_GT(list.y + list.h, client.y + client.h - 18 - 30);
  // The second dialog's OK stands where the first's did.
  EXPECT_EQ(shown[3], shown[1]);
}

}  // namespace

namespace {

// A target without a library list lists its folder's files and sub-folders' files, but
// "vssver.scc" in any case.
TEST_F(SccTest, SourceOptionsWebTargetListsItsFolder) {
  const std::wstring site = local_ + L"\\site", target = site + L"\\site.kxt";
  CreateDirectoryW(site.c_str(), nullptr);
  CreateDirectoryW((site + L"\\pages").c_str(), nullptr);
  WriteBytes(target, "type \"WEB\";\r\n");
  WriteBytes(site + L"\\index.htm", "x");
  WriteBytes(site + L"\\VSSVER.SCC", "x");
  WriteBytes(site + L"\\pages\\b.js", "x");
  WriteBytes(site + L"\\pages\\vssver.scc", "x");
  Script("status.b.js=0x1003");
  const std::vector<std::wstring> ops = {
      L"--scc",   L"sleep", L"1500", L"--item", L"target", target,   L"-", L"-",     L"-",   L"0",      L"--gitsvn",
      L"options", L"1",     L"#0",   L"after",  L"400",    L"lines", L"-", L"after", L"500", L"button", L"2"};
  Lines lines;
  for (const std::string& line : Run(ops))
    if (line.rfind("line ", 0) == 0) lines.push_back(line);
  // Check out leaves out what this user has checked out.
  EXPECT_EQ(lines, (Lines{"line " + N(site) + "\\index.htm 1", "line " + N(target) + " 1"}))
      << ::testing::PrintToString(lines);
}

}  // namespace

namespace {

// Get latest: selecting a line of an object this user has checked out asks whether to
// overwrite it, each time until Select All has asked; after that nobody asks again.
TEST_F(SccTest, SourceOptionsGetLatestAsksWhenACheckedOutLineIsSelected) {
  Script("status.obj0.sru=0x21;status.obj1.sru=0x1003;status.obj2.sru=0x1");
  const std::vector<std::wstring> ops = {
      L"--scc",   L"sleep", L"1500", L"--dialog", L"|7|7|7|7|7", L"--gitsvn", L"options", L"0",
      Files(3),   L"after", L"400",  L"choose",   L"10165=1",    L"after",    L"1400",    L"choose",
      L"10165=0", L"after", L"1600", L"choose",   L"10165=1",    L"after",    L"2600",    L"button",
      L"10166",   L"after", L"3600", L"choose",   L"10165=0",    L"after",    L"3800",    L"choose",
      L"10165=1", L"after", L"4800", L"button",   L"2"};
  size_t asked = 0;
  for (const std::string& line : Run(ops))
    if (line.rfind("DIALOG: Get Latest Version", 0) == 0) ++asked;
  // The dialog itself, two selections and Select All.
  EXPECT_EQ(asked, 4u);
}

}  // namespace

namespace {

// Before listing a target's libraries, the maps whose fresh cached status says they
// changed are fetched in one batch and their status set from the fetched files; check out
// synchronises by batch itself and fetches none.
TEST_F(SccTest, SourceOptionsFetchChangedLibraryMapsFirst) {
  const std::wstring target = local_ + L"\\t.kxt", library = local_ + L"\\lib.kxl", map = local_ + L"\\lib.kxg";
  MakeLibrary(library, {{L"w_main.win", L"x"}});
  WriteBytes(target, "type \"KX\";\r\nliblist \"lib.kxl\";\r\n");
  WriteBytes(map, "@begin Objects\r\n@end;\r\n@begin Libraries\r\n  lib.kxl \"\";\r\n@end;\r\n");
  settings_ = {L"--target", target};
  Ini(L"sccloglevel=3\r\n");
  auto run = [&](int command) {
    return Results(Run({L"--scc",
                        L"sleep",
                        L"1500",
                        L"--scc",
                        L"set",
                        map,
                        L"0x21",
                        L"--item",
                        L"target",
                        target,
                        L"-",
                        L"-",
                        L"-",
                        L"0",
                        L"--gitsvn",
                        L"options",
                        std::to_wstring(command),
                        L"#0",
                        L"after",
                        L"400",
                        L"button",
                        L"2",
                        L"--scc",
                        L"cached",
                        map}));
  };
  auto fetchedMaps = [&] {
    size_t count = 0;
    for (const std::string& call : Calls(FakeLog(), "SccGet")) count += call == "1 " + N(map) ? 1 : 0;
    return count;
  };
  Lines lines = run(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "0x00000000 0x21 -");
  EXPECT_EQ(fetchedMaps(), 0u);
  EXPECT_FALSE(Has(Log(), "Batch Synch: " + N(map)));
  DeleteFileW(fakeLog_.c_str());
  lines = run(0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "0x00000000 0x1 -");
  EXPECT_GE(fetchedMaps(), 1u);
  EXPECT_TRUE(Has(Log(), "Batch Synch: " + N(map)));
}

}  // namespace

namespace {

// Without a source-control engine the dialog is not shown and the answer is 0.
TEST_F(SccTest, SourceOptionsWithoutAnEngine) {
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"kxdevhost.exe", {L"--ini", ini_, L"--reg-root", root_, L"--hklm", hklm_,
                                                   L"--workspace", workspace_, L"--gitsvn", L"options", L"1", File(0)});
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(Split(run.out), Lines{"0 0 - 0"});
}

}  // namespace

namespace {

// Check out of a file another user has checked out lists it only when the provider allows
// several check-outs; remove with nothing checked still warns, then hands back nothing.
TEST_F(SccTest, SourceOptionsMultiCheckoutAndAnEmptyRemove) {
  auto lines = [&](const std::string& script, int command, const std::wstring& answers, const std::wstring& okAfter) {
    Script(script);
    Lines found;
    size_t warned = 0;
    for (const std::string& line :
         Run({L"--scc", L"sleep", L"1500", L"--dialog", answers, L"--gitsvn", L"options", std::to_wstring(command),
              File(0),  L"after", L"400",  L"lines",    L"-",    L"after",    L"500",     L"button",
              L"10166", L"after", okAfter, L"button",   L"1"})) {
      if (line.rfind("DIALOG: Remove from Source Control", 0) == 0) ++warned;
      if (line.rfind("line ", 0) == 0 || line.rfind("1 ", 0) == 0) found.push_back(line);
    }
    if (command == 5) found.push_back("warned " + std::to_string(warned));
    return found;
  };
  const std::string a = N(Lower(File(0)));
  EXPECT_EQ(lines("status.obj0.sru=0x5", 1, L"", L"600"), Lines{"1 0 - 0"});
  // Select All clears the one checked line first.
  EXPECT_EQ(lines("status.obj0.sru=0x5;multicheckout=1", 1, L"", L"600"), (Lines{"line " + a + " 1", "1 0 - 0"}));
  // The dialog and the warning share the caption; Yes to the warning.
  EXPECT_EQ(lines("status.obj0.sru=0x1", 5, L"|6", L"600"), (Lines{"line " + a + " 1", "1 0 - 0", "warned 2"}));
}

}  // namespace

namespace {

// The status values of the lines "status 161|...: N%" of the refresh's timer.
std::vector<int> Progress(const Lines& lines) {
  std::vector<int> values;
  for (const std::string& line : lines)
    if (line.rfind("status 161|", 0) == 0) {
      const size_t colon = line.rfind(": ");
      values.push_back(colon == std::string::npos ? -1 : atoi(line.c_str() + colon + 2));
    }
  return values;
}

// The library painter's status refresh runs on its worker thread: the IDE's status bar shows
// the engine's progress every 2 seconds (text 161) while the provider is read one file a
// batch, then the idle text (150); each file is read once whatever its case.
TEST_F(SccTest, PainterStatusRefreshShowsItsProgress) {
  Ini(L"sccmaxarraysize=1\r\n");
  Script("delay.SccQueryInfo=1500");
  settings_ = {L"--status-lines"};
  std::wstring upper = File(1);
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const Lines lines =
      Run({L"--scc", L"sleep", L"1500", L"--libpainter", L"refresh",
           File(0) + L"|" + File(1) + L"|" + upper + L"|" + File(2), L"--scc", L"sleep", L"9000", L"--scc", L"state"});
  EXPECT_TRUE(Has(lines, "0x00000000")) << ::testing::PrintToString(lines);
  const std::vector<int> progress = Progress(lines);
  EXPECT_FALSE(progress.empty()) << ::testing::PrintToString(lines);
  for (int value : progress) EXPECT_TRUE(value == 0 || value == 33 || value == 66 || value == 100) << value;
  // The idle text follows the last progress text.
  const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                 [](const std::string& line) { return line.rfind("status 161|", 0) == 0; });
  ASSERT_NE(last, lines.rend());
  EXPECT_NE(std::find(lines.rbegin(), last, "status 150|"), last) << ::testing::PrintToString(lines);
  EXPECT_EQ(Calls(FakeLog(), "SccQueryInfo"), (Lines{"1 " + Names(0, 1), "1 " + Names(1, 2), "1 " + Names(2, 3)}));
  const Lines results = Results(lines);
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back(), "1 0");
}

// Without an engine the worker returns at once: no timer, no status text.
TEST_F(SccTest, PainterStatusRefreshWithoutEngineShowsNothing) {
  kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"kxdevhost.exe",
      {L"--ini", ini_, L"--reg-root", root_, L"--workspace", workspace_, L"--status-lines", L"--libpainter", L"refresh",
       File(0), L"--scc", L"sleep", L"2500", L"--libpainter", L"refresh", L"-"});
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  const Lines lines = Split(run.out);
  EXPECT_TRUE(Has(lines, "0x00000000")) << run.out;
  EXPECT_EQ(Count(lines, "status "), 0u) << run.out;
  // No file: nothing starts.
  EXPECT_EQ(lines.back(), "0x80070057");
}

}  // namespace
