// Source control through kxtoolapi's exports: the connect properties read from the
// user's registry, and the calls on the engine, over the scripted stand-in for the
// source-control engine (bin/doubles/kxlibrary.dll): what reaches the engine, and the
// codes and messages each engine status gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "doubles/double_script.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

std::vector<std::wstring>* g_items = nullptr;

void KXTILVAR_CALL Collect(KXTILVAR_SccTargetItem* item, void* userData) {
  ASSERT_EQ(userData, reinterpret_cast<void*>(5));
  g_items->push_back(static_cast<const wchar_t*>(item->text));
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class SourceControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kxdouble::Load(L"kxlibrary.dll")); }
  void SetUp() override {
    log_ = kxdouble::Reset();
    g_items = &items_;
    workspace_ = kxsupport::FreshTempPath(L"kxscc", L"main.kxw");
    FILE* file = _wfopen(workspace_.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    wchar_t longForm[MAX_PATH];
    ASSERT_GT(GetLongPathNameW(workspace_.c_str(), longForm, MAX_PATH), 0u);
    std::wstring path = longForm;
    for (wchar_t& c : path)
      if (c == L'\\') c = L'$';
    key_ = L"Software\\Talvern\\Korvexstudio\\17.0\\workspace\\" + path + L"\\SourceControl";
    ASSERT_NE(session_ = KXTILVAR_SessionOpen(), nullptr);
  }
  void TearDown() override {
    KXTILVAR_SessionClose(session_);
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    DeleteFileW(workspace_.c_str());
    DeleteFileW(log_.c_str());
    g_items = nullptr;
  }
  void Value(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  std::wstring Message() {
    wchar_t text[256] = {};
    KXTILVAR_SessionGetError(session_, text, 256);
    return text;
  }
  std::string Log() { return kxsupport::ReadFileBytes(log_); }
  // Connected with provider "prov" and project "proj".
  void Connect() {
    Value(L"Provider", L"prov");
    Value(L"Project", L"proj");
    ASSERT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), 0);
    ASSERT_EQ(KXTILVAR_SccConnect(session_, &properties_), 0);
  }
  std::wstring log_, workspace_, key_;
  std::vector<std::wstring> items_;
  KXTILVAR_SccConnectProperties properties_{};
  KXTILVAR_Session session_ = nullptr;
};

TEST_F(SourceControlTest, ConnectPropertiesComeFromTheWorkspaceKey) {
  Value(L"Provider", std::wstring(40, L'p'));
  Value(L"UserID", L"builder");
  Value(L"Project", L"$/main");
  Value(L"AuxProject", L"aux");
  Value(L"LocalRoot", L"C:\\work");
  Value(L"Logging", L"0");
  Value(L"LogFile", L"C:\\scc.log");
  Value(L"LogAppend", L"1");
  Value(L"DelGenFiles", L"1");
  properties_.callerWord = 99;
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), 0);
  EXPECT_EQ(std::wstring(properties_.provider), std::wstring(31, L'p'));
  EXPECT_STREQ(properties_.userId, L"builder");
  EXPECT_STREQ(properties_.project, L"$/main");
  EXPECT_STREQ(properties_.auxProject, L"aux");
  EXPECT_STREQ(properties_.localRoot, L"C:\\work");
  EXPECT_STREQ(properties_.logFile, L"");
  EXPECT_EQ(properties_.logAppend, 0);
  EXPECT_EQ(properties_.deleteGeneratedFiles, 1);
  EXPECT_EQ(properties_.callerWord, 0);
  Value(L"Logging", L"1");
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), 0);
  EXPECT_STREQ(properties_.logFile, L"C:\\scc.log");
  EXPECT_EQ(properties_.logAppend, 1);

  // The single-byte layout.
  KXTILVAR_SessionClose(session_);
  ASSERT_NE(session_ = KXTILVAR_SessionOpenA(), nullptr);
  KXTILVAR_SccConnectPropertiesA narrow{};
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, Narrow(workspace_).c_str(), &narrow), 0);
  EXPECT_EQ(std::string(narrow.provider), std::string(31, 'p'));
  EXPECT_STREQ(narrow.localRoot, "C:\\work");
  EXPECT_STREQ(narrow.logFile, "C:\\scc.log");
  EXPECT_EQ(narrow.deleteGeneratedFiles, 1);
}

TEST_F(SourceControlTest, MissingPropertiesAndWorkspacesAreReported) {
  Value(L"Project", L"proj");
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), -23);
  EXPECT_EQ(Message(), L"Unable to read SCC connect properties for " + workspace_);
  EXPECT_STREQ(properties_.project, L"");
  const std::wstring missing = workspace_ + L".none";
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, missing.c_str(), &properties_), -3);
  EXPECT_EQ(Message(), L"'" + missing + L"' was not found");
  EXPECT_EQ(KXTILVAR_SccGetConnectProperties(session_, nullptr, &properties_), -1);
}

TEST_F(SourceControlTest, ConnectHandsThePasswordAndPropertiesToTheEngine) {
  EXPECT_EQ(KXTILVAR_SccSetPassword(session_, L"s3cret"), 0);
  EXPECT_EQ(KXTILVAR_SccSetPassword(session_, L""), 0);  // changes nothing
  Connect();
  EXPECT_EQ(properties_.session, static_cast<int32_t>(reinterpret_cast<intptr_t>(session_)));
  EXPECT_EQ(properties_.providerWord, 11);  // the engine writes the caller's record
  EXPECT_EQ(properties_.engineWord, 22);
  EXPECT_EQ(Log(),
            "Create host=yes provider=prov session=set password=s3cret offline=0\n"
            "Connect provider=prov project=proj\n");
  EXPECT_EQ(KXTILVAR_SccConnect(session_, &properties_), -25);
  EXPECT_EQ(Message(), L"SCC Initialize failed for provider prov");
  EXPECT_EQ(KXTILVAR_SccClose(session_), 0);
  EXPECT_EQ(KXTILVAR_SccConnect(session_, &properties_), 0);
  KXTILVAR_SessionClose(session_);  // closes and releases the engine's object
  session_ = nullptr;
  const std::string log = Log();
  EXPECT_NE(log.find("Close\nRelease\nCreate"), std::string::npos) << log;
  EXPECT_EQ(log.compare(log.size() - 14, 14, "Close\nRelease\n"), 0) << log;
  ASSERT_NE(session_ = KXTILVAR_SessionOpen(), nullptr);
}

TEST_F(SourceControlTest, EngineStatusesOfTheConnectMapToCodes) {
  Value(L"Provider", L"prov");
  Value(L"Project", L"proj");
  ASSERT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), 0);
  const struct {
    const wchar_t* variable;
    const wchar_t* status;
    int32_t code;
    const wchar_t* message;
  } cases[] = {
      {L"KXDOUBLE_SCC_CONNECT", L"-26", -26, L"SCC Open Project failed for project proj"},
      {L"KXDOUBLE_SCC_CONNECT", L"-24", -24, L"LoadLibrary failed for SCC provider prov"},
      {L"KXDOUBLE_SCC_CONNECT", L"-23", -23, L"Unable to read SCC connect properties for prov"},
      {L"KXDOUBLE_SCC_CONNECT", L"-2147467259", -25, L"SCC Initialize failed for provider prov"},
      {L"KXDOUBLE_SCC_FACTORY", L"-2147024882", -25, L"SCC Initialize failed for provider prov"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status);
    kxdouble::Set(c.variable, c.status);
    EXPECT_EQ(KXTILVAR_SccConnect(session_, &properties_), c.code);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(KXTILVAR_SccClose(session_), 0);
    kxdouble::Set(c.variable, nullptr);
  }
}

TEST_F(SourceControlTest, OfflineWorkOnAWorkspaceWithObjectsTakesTheOtherFactory) {
  const std::wstring root = kxsupport::FreshTempPath(L"kxscc", L"root");
  ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((root + L"\\ws_objects").c_str(), nullptr));
  Value(L"Provider", L"prov");
  Value(L"LocalRoot", root);
  ASSERT_EQ(KXTILVAR_SccGetConnectProperties(session_, workspace_.c_str(), &properties_), 0);
  EXPECT_EQ(KXTILVAR_SccConnectOffline(session_, &properties_), 0);
  wchar_t longForm[MAX_PATH];
  GetLongPathNameW(workspace_.c_str(), longForm, MAX_PATH);
  EXPECT_EQ(Log(),
            "CreateEx host=yes provider=prov session=set password=(null) offline=1\n"
            "Connect provider=prov project=\nConnectOffline workspace=" +
                Narrow(longForm) + "\n");
  RemoveDirectoryW((root + L"\\ws_objects").c_str());
  RemoveDirectoryW(root.c_str());
}

TEST_F(SourceControlTest, SetTargetChecksTheSessionThenListsTheTargetsLibraries) {
  Connect();
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 3, nullptr, nullptr), -1);
  EXPECT_EQ(Message(), L"KXTILVAR_SCC_REFRESH_ALL and KXTILVAR_SCC_OUTOFDATE are mutually exclusive");
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 0x103, nullptr, nullptr), -1);
  const struct {
    const wchar_t* status;
    int32_t code;
    std::wstring message;
  } failures[] = {
      {L"-32", -32,
       L"To use EXCLUDE CHECKOUT when connecting offline, a workspacename.PKC file must exist. See SMS log."},
      {L"-30", -30, L"IMPORTONLY is a required refresh option if you connect offline."},
      {L"-29", -29, L"Error accessing a required Korvexstudio interface"},
      {L"-28", -28, L"Unable to read/parse target file main.kxt"},
      {L"-27", -27, L"Target file not found: main.kxt"},
      {L"-13", -13, L"Current application has not been set"},
      {L"-5", -22, L"SCC operation failed.  See SMS log."},
  };
  for (const auto& f : failures) {
    kxdouble::Set(L"KXDOUBLE_SCC_SETTARGET", f.status);
    EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 4, nullptr, nullptr), f.code);
    EXPECT_EQ(Message(), f.message);
  }
  kxdouble::Set(L"KXDOUBLE_SCC_SETTARGET", nullptr);
  kxdouble::Set(L"KXDOUBLE_SCC_TARGETS", L"C:\\a.kxl|C:\\b.kxl");
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 0x10A, Collect, reinterpret_cast<void*>(5)), 0);
  EXPECT_EQ(items_, (std::vector<std::wstring>{L"C:\\a.kxl", L"C:\\b.kxl"}));
  EXPECT_NE(Log().find("SetTarget target=main.kxt flags=266\n"), std::string::npos);
  // The library list and the application are the target's now.
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 0, nullptr, nullptr), -2);
  EXPECT_EQ(Message(), L"Library list has already been set");
}

TEST_F(SourceControlTest, SetTargetAfterALibraryListIsRefused) {
  Connect();
  const std::wstring library = kxsupport::FreshTempPath(L"kxscc", L"a.kxl");
  ASSERT_EQ(KXTILVAR_LibraryCreate(session_, library.c_str(), L""), 0);
  const wchar_t* list[] = {library.c_str()};
  ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 0, nullptr, nullptr), -2);
  EXPECT_EQ(Message(), L"Library list has already been set");
  DeleteFileW(library.c_str());
}

TEST_F(SourceControlTest, ExcludeRefreshAndLatestVersionMapTheirStatuses) {
  Connect();
  const wchar_t* names[] = {L"a.kxl", L"b.kxl"};
  const auto* list = reinterpret_cast<const KXTILVAR_TEXT*>(names);
  EXPECT_EQ(KXTILVAR_SccExcludeLibraryList(session_, list, 2), 0);
  EXPECT_EQ(KXTILVAR_SccGetLatestVer(session_, 2, list), 0);
  EXPECT_EQ(KXTILVAR_SccRefreshTarget(session_, 1), 0);
  EXPECT_NE(Log().find("ExcludeLibraryList count=2 a.kxl b.kxl\nGetLatestVersion count=2 a.kxl b.kxl\n"
                       "RefreshTarget type=1\n"),
            std::string::npos)
      << Log();
  kxdouble::Set(L"KXDOUBLE_SCC_EXCLUDE", L"-6");
  EXPECT_EQ(KXTILVAR_SccExcludeLibraryList(session_, list, 2), -6);
  EXPECT_EQ(Message(), L"Library '' is not in library list");
  kxdouble::Set(L"KXDOUBLE_SCC_EXCLUDE", L"-7");
  EXPECT_EQ(KXTILVAR_SccExcludeLibraryList(session_, list, 2), -22);
  EXPECT_EQ(Message(), L"SCC operation failed.  See SMS log.");
  kxdouble::Set(L"KXDOUBLE_SCC_LATEST", L"-1");
  EXPECT_EQ(KXTILVAR_SccGetLatestVer(session_, 2, list), -22);
  const struct {
    const wchar_t* status;
    int32_t code;
    const wchar_t* message;
  } refreshes[] = {
      {L"-29", -29, L"Error accessing a required Korvexstudio interface"},
      {L"-13", -13, L"Current application has not been set"},
      {L"-5", -5, L"Library list must be set prior to this call"},
      {L"-8", -22, L"SCC operation failed.  See SMS log."},
  };
  for (const auto& r : refreshes) {
    kxdouble::Set(L"KXDOUBLE_SCC_REFRESH", r.status);
    EXPECT_EQ(KXTILVAR_SccRefreshTarget(session_, 0), r.code);
    EXPECT_EQ(Message(), r.message);
  }
  EXPECT_EQ(KXTILVAR_SccRefreshTarget(nullptr, 0), -1);
}

TEST_F(SourceControlTest, CallsWithoutAConnectionFail) {
  EXPECT_EQ(KXTILVAR_SccRefreshTarget(session_, 0), -22);
  EXPECT_EQ(KXTILVAR_SccSetTarget(session_, L"main.kxt", 0, nullptr, nullptr), -22);
  EXPECT_EQ(KXTILVAR_SccClose(session_), 0);
  EXPECT_EQ(Log(), "<missing>");
}

// The revisions a library records, as "ENTRY=REVISION" joined by ",".
std::wstring Revisions(const std::wstring& library) {
  std::wstring text;
  KcLibReadRevisions(
      nullptr, library.c_str(),
      [](const wchar_t* entry, const wchar_t* revision, void* out) {
        std::wstring& all = *static_cast<std::wstring*>(out);
        all += (all.empty() ? L"" : L",") + std::wstring(entry) + L"=" + revision;
      },
      &text);
  return text;
}

TEST_F(SourceControlTest, ResetRevisionNumberRecordsAndRemovesAnEntrysRevision) {
  const std::wstring library = kxsupport::FreshTempPath(L"kxscc", L"app.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), L"app"), 0);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"w_main", KXTILVAR_WINDOW, L"1.4"), 0);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"d_list", 1, L"7"), 0);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"n_odd", 42, L"2"), 0);  // any other type: w
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"W_MAIN", KXTILVAR_WINDOW, L"1.5"), 0);
  EXPECT_EQ(Revisions(library), L"w_main.srw=1.5,d_list.srd=7,n_odd.srw=2");
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"w_main", KXTILVAR_WINDOW, nullptr), 0);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"d_list", 1, L""), 0);
  EXPECT_EQ(Revisions(library), L"n_odd.srw=2");
  // A null revision on an entry that has none is no failure.
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"w_main", KXTILVAR_WINDOW, nullptr), 0);
  EXPECT_EQ(Message(), L"");

  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, nullptr, L"w_main", 7, L"1"), -1);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), nullptr, 7, L"1"), -1);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(nullptr, library.c_str(), L"w_main", 7, L"1"), -1);
  const std::wstring overlong(256, L'w');
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), overlong.c_str(), 7, L"1"), -1);
  const std::wstring missing = library + L"x";
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, missing.c_str(), L"w_main", 7, L"1"), -3);
  EXPECT_EQ(Message(), L"'" + missing + L"' was not found");
  // A file that is not a library, and a revision the library's block cannot hold: -7.
  FILE* file = _wfopen(workspace_.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fputs("not a library", file);
  fclose(file);
  wchar_t longForm[MAX_PATH];
  ASSERT_GT(GetLongPathNameW(workspace_.c_str(), longForm, MAX_PATH), 0u);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, workspace_.c_str(), L"w_main", 7, L"1"), -7);
  EXPECT_EQ(Message(), L"Probable I/O error processing library '" + std::wstring(longForm) + L"'");
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session_, library.c_str(), L"w_main", 7, L"1\r\n2"), -7);
  EXPECT_EQ(Revisions(library), L"n_odd.srw=2");
  EXPECT_EQ(Log(), "<missing>");  // the engine is not involved
  DeleteFileW(library.c_str());
}

TEST(SourceControlSingleByte, ResetRevisionNumberConvertsItsTexts) {
  const std::wstring library = kxsupport::FreshTempPath(L"kxscc", L"app.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), L"app"), 0);
  KXTILVAR_Session session = KXTILVAR_SessionOpenA();
  ASSERT_NE(session, nullptr);
  const std::string path = Narrow(library);
  EXPECT_EQ(KXTILVAR_SccResetRevisionNumber(session, path.c_str(), "u_base", KXTILVAR_USER_OBJECT, "3.1"), 0);
  EXPECT_EQ(Revisions(library), L"u_base.sru=3.1");
  KXTILVAR_SessionClose(session);
  DeleteFileW(library.c_str());
}

}  // namespace
