// Project builds and deployment through kxtoolapi's exports, over the scripted stand-in
// for the development core (bin/doubles/kxdevcore.dll): what the component builder gets
// (project, library, overrides), the messages handed back, and the codes and messages of
// each failing step.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "doubles/double_script.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

std::vector<std::wstring>* g_messages = nullptr;

void KXTILVAR_CALL CollectBuild(KXTILVAR_BuildMessage* message, void* userData) {
  ASSERT_EQ(userData, reinterpret_cast<void*>(7));
  g_messages->push_back(static_cast<const wchar_t*>(message->text));
}

void KXTILVAR_CALL CollectBuildA(KXTILVAR_BuildMessage* message, void*) {
  const std::string text = static_cast<const char*>(message->text);
  g_messages->push_back(std::wstring(text.begin(), text.end()));
}

void KXTILVAR_CALL CollectDeploy(KXTILVAR_DeployMessage* message, void*) {
  g_messages->push_back(std::to_wstring(message->kind) + L":" + static_cast<const wchar_t*>(message->text));
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class ProjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kxdouble::LoadDevCore()); }
  void SetUp() override {
    log_ = kxdouble::Reset();
    g_messages = &messages_;
    library_ = kxsupport::FreshTempPath(L"kxproject", L"a.kxl");
    ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), L""), 0);
    Open(KXTILVAR_SessionOpen());
  }
  void TearDown() override {
    KXTILVAR_SessionClose(session_);
    DeleteFileW(library_.c_str());
    DeleteFileW(log_.c_str());
    g_messages = nullptr;
  }
  void Open(KXTILVAR_Session session) {
    if (session_) KXTILVAR_SessionClose(session_);
    ASSERT_NE(session_ = session, nullptr);
  }
  void Ready() {
    const wchar_t* list[] = {library_.c_str()};
    ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
    ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, nullptr, nullptr), 0);
  }
  std::wstring Message() {
    wchar_t text[256] = {};
    KXTILVAR_SessionGetError(session_, text, 256);
    return text;
  }
  std::string Log() { return kxsupport::ReadFileBytes(log_); }
  std::string Init(const char* overrides) {
    return "InitializeBuild library=" + Narrow(library_) +
           " project=p_exe third=null fourth=null overrides=" + overrides + "\n";
  }
  std::wstring log_, library_;
  std::vector<std::wstring> messages_;
  KXTILVAR_Session session_ = nullptr;
};

TEST_F(ProjectTest, ABuildHandsEveryMessageToTheCallback) {
  Ready();
  kxdouble::Set(L"KXDOUBLE_BUILD", L"Generating p_exe|Done");
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", CollectBuild, reinterpret_cast<void*>(7)), 0);
  EXPECT_EQ(messages_, (std::vector<std::wstring>{L"Generating p_exe", L"Done"}));
  EXPECT_EQ(Message(), L"");
  EXPECT_EQ(Log(),
            "KX_CreateComponentBuilder host=yes iid=builder\n" + Init("(none)") + "RunBuild room=1024\nRelease\n");
}

TEST_F(ProjectTest, OverridesReachTheBuilderInTheirOrder) {
  Ready();
  EXPECT_EQ(KXTILVAR_BuildProjectEx(session_, library_.c_str(), L"p_exe", L"appserver", 8080, nullptr, nullptr), 0);
  EXPECT_EQ(KXTILVAR_BuildProjectWithOverrides(session_, library_.c_str(), L"p_exe", nullptr, L"appserver", 9000,
                                               L"builder", L"s3cret", nullptr),
            0);
  EXPECT_EQ(KXTILVAR_BuildProjectEx(session_, library_.c_str(), L"p_exe", nullptr, 0, nullptr, nullptr), 0);
  const std::string log = Log();
  EXPECT_NE(log.find(Init("ServerName=appserver,Port=8080")), std::string::npos) << log;
  EXPECT_NE(log.find(Init("ServerProfile=,ServerName=appserver,Port=9000,LoginUser=builder,LoginPassword=s3cret")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(Init("(none)")), std::string::npos) << log;
  // A server name with no usable port builds nothing.
  DeleteFileW(log_.c_str());
  EXPECT_EQ(KXTILVAR_BuildProjectEx(session_, library_.c_str(), L"p_exe", L"appserver", 0, nullptr, nullptr), -1);
  EXPECT_EQ(
      KXTILVAR_BuildProjectWithOverrides(session_, library_.c_str(), L"p_exe", nullptr, L"s", -5, L"u", L"p", nullptr),
      -1);
  EXPECT_EQ(Log(), "<missing>");
}

TEST_F(ProjectTest, EachFailingStepGivesItsCodeAndMessage) {
  EXPECT_EQ(KXTILVAR_BuildProject(nullptr, library_.c_str(), L"p_exe", nullptr, nullptr), -1);
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", nullptr, nullptr), -5);
  EXPECT_EQ(Message(), L"Library list must be set prior to this call");
  const wchar_t* list[] = {library_.c_str()};
  ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", nullptr, nullptr), -13);
  EXPECT_EQ(Message(), L"Current application has not been set");
  ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, nullptr, nullptr), 0);
  EXPECT_EQ(KXTILVAR_BuildProject(session_, nullptr, L"p_exe", nullptr, nullptr), -1);
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), nullptr, nullptr, nullptr), -1);

  kxdouble::Set(L"KXDOUBLE_NOBUILDER", L"1");
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", nullptr, nullptr), -19);
  EXPECT_EQ(Message(), L"Creation of component builder for project p_exe failed");
  kxdouble::Set(L"KXDOUBLE_NOBUILDER", nullptr);

  kxdouble::Set(L"KXDOUBLE_INIT", L"-2147467259");  // E_FAIL
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", nullptr, nullptr), -20);
  EXPECT_EQ(Message(), L"Component builder initialization for project p_exe failed");
  const struct {
    const wchar_t* detail;
    const wchar_t* message;
  } details[] = {
      {L"0", L"Error reading project \"p_exe\"."},
      {L"1", L"The project \"p_exe\" is not a valid Project."},
      {L"2", L"Error creating the Generator for project \"p_exe\"."},
      {L"3", L"The project \"p_exe\" does not build this custom class user object."},
      {L"4", L"The project \"p_exe\" library list does not match the current application library list."},
      {L"5", L"The project \"p_exe\" does not have right build option."},
  };
  for (const auto& d : details) {
    kxdouble::Set(L"KXDOUBLE_DETAIL", d.detail);
    EXPECT_EQ(KXTILVAR_BuildProjectWithOverrides(session_, library_.c_str(), L"p_exe", nullptr, nullptr, 0, nullptr,
                                                 nullptr, nullptr),
              -20);
    EXPECT_EQ(Message(), d.message);
  }
  kxdouble::Set(L"KXDOUBLE_INIT", nullptr);
  kxdouble::Set(L"KXDOUBLE_DETAIL", L"1");  // written only when initialising fails

  // A failing build still hands over its messages.
  kxdouble::Set(L"KXDOUBLE_RUN", L"-2147467259");
  kxdouble::Set(L"KXDOUBLE_BUILD", L"E>link failed");
  EXPECT_EQ(KXTILVAR_BuildProject(session_, library_.c_str(), L"p_exe", CollectBuild, reinterpret_cast<void*>(7)), -21);
  EXPECT_EQ(Message(), L"Component builder build for project p_exe failed");
  EXPECT_EQ(messages_, (std::vector<std::wstring>{L"E>link failed"}));
}

TEST_F(ProjectTest, SingleByteSessionsConvertTextsBothWays) {
  Open(KXTILVAR_SessionOpenA());
  const std::string library = Narrow(library_);
  const char* list[] = {library.c_str()};
  ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
  ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, nullptr, nullptr), 0);
  kxdouble::Set(L"KXDOUBLE_BUILD", L"built");
  EXPECT_EQ(KXTILVAR_BuildProjectEx(session_, library.c_str(), "p_exe", "srv", 1, CollectBuildA, nullptr), 0);
  EXPECT_EQ(messages_, (std::vector<std::wstring>{L"built"}));
  EXPECT_NE(Log().find(Init("ServerName=srv,Port=1")), std::string::npos) << Log();
}

TEST_F(ProjectTest, DeploymentRecordsThePathAndSortsTheMessagesByKind) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxproject", L"out");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const wchar_t* list[] = {library_.c_str()};
  ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
  KCPOOL pool = KcPoolCreate(0);
  KCLIB handle = KcLibOpen(pool, library_.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_EQ(KcLibEntryOpen(handle, L"app.apl", KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(handle, "x", 1);
  KcLibEntryClose(handle);
  KcLibClose(handle);
  KcPoolDestroy(pool);
  ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, library_.c_str(), L"app"), 0);
  kxdouble::Set(L"KXDOUBLE_BUILD", L"W>Output folder is missing|E>no target|U>note|Xplain");
  EXPECT_EQ(KXTILVAR_DeployWinFormProject(session_, library_.c_str(), L"p_exe", folder.c_str(), CollectDeploy, nullptr),
            0);
  EXPECT_EQ(messages_,
            (std::vector<std::wstring>{L"1:Output folder is missing", L"0:no target", L"2:note", L"0:lain"}));
  const std::string log = Log();
  EXPECT_NE(log.find("ProfileReadAppInfo context=yes app=app library=" + Narrow(library_) + " record=app," +
                     Narrow(library_) + "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ProfileWriteAppInfo context=yes record=app," + Narrow(folder) + "," + Narrow(library_) + "\n"),
            std::string::npos)
      << log;
  // A deployment folder that does not exist.
  const std::wstring missing = folder + L"\\no\\such";
  EXPECT_EQ(KXTILVAR_DeployWinFormProject(session_, library_.c_str(), L"p_exe", missing.c_str(), nullptr, nullptr), -3);
  EXPECT_EQ(Message(), L"'" + missing + L"' was not found");
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
