// kx_add_test: DATABASE
// Sign-on through the IDE's database profiles (the registry store under a root of the
// test's own) over two SQLite databases: the painters' shared connection from the current
// profile or the settings' connect text, named and shared profiles through a connection
// manager with their reuse and out codes, and the destination's logoff. Which database a connection reached is read
// back from a table that only one of them holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/db_profiles.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "profiles/signon.h"

namespace {

std::vector<std::wstring> g_heard;
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_STATUS) g_heard.push_back(L"status " + std::to_wstring(code));
  if (event == KXS_EVENT_BOX) g_heard.push_back(L"box " + std::wstring(text1 ? text1 : L"") + L"|" + text2);
}

class SignonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile store opens its key as the context is made.
    root_ = kxsupport::TestRegistryRoot(L"kxdbs");
    kxsupport::ClearDbProfiles(root_);
    RtSetRegistryRoot(root_.c_str());
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    g_heard.clear();
    KxsHostSetListener(Listen, nullptr);
    KxsHostReportStatus(1);
    ini_ = kxsupport::FreshTempPath(L"kxdbs", L"settings.ini");
    ASSERT_EQ(KxsHostSetSettingsFile(ini_.c_str()), 1);
    for (int i = 0; i < 2; ++i) {
      files_[i] = kxsupport::FreshTempPath(L"kxdbs", i ? L"b.db" : L"a.db");
      connect_[i] = L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(files_[i]) + L"'";
      KcDbTransaction* t = nullptr;
      ASSERT_TRUE(KcDbTransInitFromProfile(ide_->pool, L"ODBC", connect_[i].c_str(), 0, 0, &t));
      ASSERT_TRUE(KcDbConnect(t, nullptr, nullptr, nullptr, 0));
      ASSERT_EQ(KcDbExecImmediate(t, i ? L"create table only_b (x integer)" : L"create table only_a (x integer)"), 1);
      KcDbCommit(t);
      KcDbTransFree(t);
    }
  }
  void TearDown() override {
    if (manager_) manager_->Release();
    KxsHostSetListener(nullptr, nullptr);
    KxsHostSetSettingsFile(nullptr);
    KxsHostDestroy();
    RtSetRegistryRoot(nullptr);
    kxsupport::DeleteTestRegistryRoot(root_);
    DeleteFileW(ini_.c_str());
    DeleteFileW(shared_.c_str());
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  }
  void Set(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(section, key, value.c_str(), ini_.c_str());
  }
  void Profile(const wchar_t* name, const wchar_t* dbms, const std::wstring& connect) {
    ASSERT_TRUE(kxsupport::PutDbProfile(root_, name, {{L"DBMS", dbms}, {L"DBParm", connect}}));
  }
  void Current(const wchar_t* name) { ASSERT_TRUE(kxsupport::PutDbProfileSetting(root_, L"MRUProfile", name)); }
  // The shared profile file the store's "SharedIni" names, listing one profile.
  void Shared(const wchar_t* name, const std::wstring& connect) {
    shared_ = kxsupport::FreshTempPath(L"kxdbs", L"shared.ini");
    const std::wstring section = std::wstring(L"Profile ") + name;
    WritePrivateProfileStringW(L"DBMS_PROFILES", L"Profiles", name, shared_.c_str());
    WritePrivateProfileStringW(section.c_str(), L"DBMS", L"ODBC", shared_.c_str());
    WritePrivateProfileStringW(section.c_str(), L"DBParm", connect.c_str(), shared_.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, shared_.c_str());
    ASSERT_TRUE(kxsupport::PutDbProfileSetting(root_, L"SharedIni", shared_));
  }
  // "a" or "b": the database the record is connected to.
  static std::wstring Which(KcDbTransaction* t) {
    if (!t) return L"none";
    const bool a = KcDbExecImmediate(t, L"select count(*) from only_a") == 1;
    const bool b = KcDbExecImmediate(t, L"select count(*) from only_b") == 1;
    KcDbResetError(t);
    return a && !b ? L"a" : b && !a ? L"b" : L"?";
  }
  IKX_DBConnectionManager* Manager() {
    if (!manager_) {
      EXPECT_EQ(KX_CreateDBConnectionManager(ide_, 0, 1, &manager_), S_OK);
    }
    return manager_;
  }
  int Count() {
    int count = -1;
    manager_->GetCount(&count);
    return count;
  }
  SyIdeContext* ide_ = nullptr;
  std::wstring root_, ini_, shared_, files_[2], connect_[2];
  IKX_DBConnectionManager* manager_ = nullptr;
};

TEST_F(SignonTest, SignonPrefersTheStoredCurrentProfileAndSharesItsConnection) {
  // Nothing to connect with: status 5185, no connection.
  EXPECT_EQ(PDX_Signon(ide_, L"Painter", nullptr, 0), nullptr);
  EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), L"status 5185"), g_heard.end());

  // A current profile that is not stored leaves the settings' own connect text.
  Set(L"Database", L"ConnectString", connect_[1]);
  Current(L"Gone");
  Set(L"Database", L"StayConnected", L"0");
  KcDbTransaction* t = PDX_Signon(ide_, L"Painter", nullptr, 0);
  EXPECT_EQ(Which(t), L"b");
  EXPECT_EQ(ide_->transaction, t);
  PDX_Signoff(ide_);
  EXPECT_EQ(ide_->transaction, nullptr);

  // A stored current profile wins; further sign-ons share it until the last sign-off.
  Profile(L"Src", L"ODBC", connect_[0]);
  Current(L"Src");
  t = PDX_Signon(ide_, L"Painter", nullptr, 0);
  EXPECT_EQ(Which(t), L"a");
  EXPECT_EQ(PDX_Signon(ide_, L"Painter", nullptr, 0), t);
  PDX_Signoff(ide_);
  EXPECT_EQ(ide_->transaction, t);
  PDX_Signoff(ide_);
  EXPECT_EQ(ide_->transaction, nullptr);

  // "StayConnected" (1 by default) keeps the connection after the last sign-off.
  Set(L"Database", L"StayConnected", L"1");
  t = PDX_Signon(ide_, L"Painter", nullptr, 0);
  PDX_Signoff(ide_);
  EXPECT_EQ(ide_->transaction, t);
  EXPECT_EQ(PDX_Signon(ide_, L"Painter", nullptr, 0), t);
  Set(L"Database", L"StayConnected", L"0");
  PDX_Signoff(ide_);
  PDX_Signoff(ide_);
  EXPECT_EQ(ide_->transaction, nullptr);

  // A refused connection: status 5187, no box (the painters' sign-on stays quiet).
  Profile(L"Src", L"ODBC", L"ConnectString='DRIVER=NoSuchDriver'");
  g_heard.clear();
  EXPECT_EQ(PDX_Signon(ide_, L"Painter", nullptr, 0), nullptr);
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"status 150", L"status 5187"}));
}

TEST_F(SignonTest, TheReportPainterHooksShareTheSignonAndTellWhenSignoffEnds) {
  const SyDbSignonHooks* hooks = kxdb::SignonHooks();
  ASSERT_TRUE(hooks && hooks->signon && hooks->signoff && hooks->signoffEnds);
  Set(L"Database", L"ConnectString", connect_[0]);
  Set(L"Database", L"StayConnected", L"0");
  EXPECT_EQ(hooks->signoffEnds(ide_), 0);
  void* t = hooks->signon(ide_, L"Report", nullptr, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PDX_Signon(ide_, L"Painter", nullptr, 0), t);
  EXPECT_EQ(hooks->signoffEnds(ide_), 0);
  hooks->signoff(ide_);
  EXPECT_EQ(hooks->signoffEnds(ide_), 1);
  // Kept connected, or hosted: the last sign-off does not end it.
  Set(L"Database", L"StayConnected", L"1");
  EXPECT_EQ(hooks->signoffEnds(ide_), 0);
  Set(L"Database", L"StayConnected", L"0");
  hooks->signoff(ide_);
  EXPECT_EQ(ide_->transaction, nullptr);
}

TEST_F(SignonTest, ProfileSignonAnswersEachFailureByItsCode) {
  Profile(L"NoDbms", L"", connect_[0]);
  Profile(L"Alien", L"NOPE", connect_[0]);
  Profile(L"Refused", L"ODBC", L"ConnectString='DRIVER=NoSuchDriver'");
  const struct {
    const wchar_t* name;
    int32_t code;
    size_t boxes;
  } kCases[] = {
      {L"Unknown", KX_SIGNON_NO_PROFILE, 0},    {L"", KX_SIGNON_NO_PROFILE, 0},
      {L"NoDbms", KX_SIGNON_NO_DBMS, 0},        {L"Alien", KX_SIGNON_NO_INTERFACE, 0},
      {L"Refused", KX_SIGNON_NOT_CONNECTED, 1},
  };
  for (const auto& c : kCases) {
    g_heard.clear();
    int32_t code = -1;
    EXPECT_EQ(PDX_ProfileSignon(ide_, Manager(), L"Pipeline", nullptr, c.name, &code, 0, 0, 1), nullptr) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    const size_t boxes = std::count_if(g_heard.begin(), g_heard.end(),
                                       [](const std::wstring& line) { return line.rfind(L"box Pipeline|", 0) == 0; });
    EXPECT_EQ(boxes, c.boxes) << c.name;
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(SignonTest, NamedAndSharedProfilesAreReusedByNameUntilTheLastLogoff) {
  Profile(L"Src", L"ODBC", connect_[0]);
  Shared(L"Team", connect_[1]);
  int32_t code = -1;
  KcDbTransaction* source = PDX_ProfileSignon(ide_, Manager(), L"Pipeline", nullptr, L"Src", &code, 0, 0, 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Which(source), L"a");
  // Made current: the IDE's transaction and the store's current profile.
  EXPECT_EQ(ide_->transaction, source);
  EXPECT_EQ(kxsupport::DbProfileSetting(root_, L"MRUProfile"), L"Src");
  EXPECT_EQ(PDX_ProfileSignon(ide_, Manager(), L"Pipeline", nullptr, L"Src", &code, 0, 0, 1), source);

  KcDbTransaction* destination =
      PDX_DestinationProfileLogin(ide_, Manager(), L"Pipeline", nullptr, L"Team (Shared)", nullptr, nullptr);
  EXPECT_EQ(Which(destination), L"b");
  EXPECT_EQ(PDX_DestinationProfileLogin(ide_, Manager(), L"Pipeline", nullptr, L"Team (Shared)", destination, &code),
            destination);
  // The bare name is no profile of the store.
  EXPECT_EQ(PDX_DestinationProfileLogin(ide_, Manager(), L"Pipeline", nullptr, L"Team", destination, &code), nullptr);
  EXPECT_EQ(code, KX_SIGNON_NO_PROFILE);
  EXPECT_EQ(Count(), 2);
  PDX_DestinationProfileLogoff(ide_, Manager(), nullptr);
  PDX_DestinationProfileLogoff(ide_, Manager(), L"Team (Shared)");
  EXPECT_EQ(Count(), 2);
  PDX_DestinationProfileLogoff(ide_, Manager(), L"Team (Shared)");
  EXPECT_EQ(Count(), 1);
  PDX_DestinationProfileLogoff(ide_, Manager(), L"Src");
  PDX_DestinationProfileLogoff(ide_, Manager(), L"Src");
  EXPECT_EQ(Count(), 0);
  // A fresh sign-on connects anew.
  KcDbTransaction* again = PDX_ProfileSignon(ide_, Manager(), L"Pipeline", nullptr, L"Src", &code, 0, 0, 0);
  EXPECT_EQ(Which(again), L"a");
  PDX_DestinationProfileLogoff(ide_, Manager(), L"Src");
  EXPECT_EQ(Count(), 0);
}

}  // namespace
