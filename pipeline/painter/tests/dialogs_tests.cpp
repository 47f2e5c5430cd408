// kx_add_test: DESKTOP
// The pipeline painter's profile dialogs: the New Data Pipeline dialog's kind buttons (the
// default a setting picks, the arrow keys' neighbours) and the Choose Database Profiles
// dialog worked through a dialog script over a painter whose source connects through a
// stored profile of an SQLite database: every profile in both lists, its help topic, the
// chosen destination connected and adopted, and OK disabled without the profile manager;
// query entries of a library read by their first fifty characters, or named when missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxdbprofiles.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/db_profiles.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "painter/new_dialog.h"
#include "painter/profile_dialog.h"
#include "painter/source_setup.h"
#include "painter/tests/painter_test_support.h"

namespace {

std::vector<std::wstring> g_heard;
void CALLBACK Hear(void*, int event, uint32_t, uintptr_t w, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_heard.push_back(L"box " + std::wstring(text1 ? text1 : L"") + L"|" + text2);
  if (event == KXS_EVENT_HELP) g_heard.push_back(L"help " + std::to_wstring(w));
}

std::wstring g_settings, g_source, g_target, g_shared, g_root;

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    // The database profile store (opened as the context is made) under a root of the test's own.
    g_root = kxsupport::TestRegistryRoot(L"pdpdlg");
    kxsupport::ClearDbProfiles(g_root);
    RtSetRegistryRoot(g_root.c_str());
    std::atexit([] { kxsupport::DeleteTestRegistryRoot(g_root); });
    SyIdeContext* made = KxsHostCreate(0);
    KxsHostSetListener(Hear, nullptr);
    g_settings = kxsupport::FreshTempPath(L"pdpdlg", L"kx.ini");
    g_source = kxsupport::FreshTempPath(L"pdpdlg", L"source.db");
    g_target = kxsupport::FreshTempPath(L"pdpdlg", L"target.db");
    g_shared = kxsupport::FreshTempPath(L"pdpdlg", L"shared.ini");
    KxsHostSetSettingsFile(g_settings.c_str());
    return made;
  }();
  DeleteFileW(g_settings.c_str());
  // Two profiles of the store, the current one "src", and "team (Shared)" from the shared file.
  kxsupport::ClearDbProfiles(g_root);
  kxsupport::PutDbProfileSetting(g_root, L"MRUProfile", L"src");
  for (const auto& profile : {std::make_pair(L"src", &g_source), std::make_pair(L"dest", &g_target)})
    kxsupport::PutDbProfile(g_root, profile.first,
                            {{L"DBMS", L"ODBC"}, {L"DBParm", pdp_test::SqliteConnectString(*profile.second)}});
  DeleteFileW(g_shared.c_str());
  WritePrivateProfileStringW(L"DBMS_PROFILES", L"Profiles", L"team", g_shared.c_str());
  WritePrivateProfileStringW(L"Profile team", L"DBMS", L"ODBC", g_shared.c_str());
  WritePrivateProfileStringW(L"Profile team", L"DBParm", pdp_test::SqliteConnectString(g_target).c_str(),
                             g_shared.c_str());
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, g_shared.c_str());
  kxsupport::PutDbProfileSetting(g_root, L"SharedIni", g_shared);
  return ide;
}

// A library holding the entry with the bytes given.
void PutEntry(const std::wstring& library, const std::wstring& name, const std::wstring& text) {
  ASSERT_EQ(KcLibCreate(Ide()->pool, library.c_str(), L""), 0);
  KCLIB handle = KcLibOpen(Ide()->pool, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(KcLibEntryOpen(handle, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(handle, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
  KcLibEntryClose(handle);
  KcLibClose(handle);
}

// A painter on a library without the entry: it stays, its source connected through "src".
struct Painter {
  HWND window = nullptr;
  PipelinePainter* record = nullptr;
  Painter() {
    SyIdeContext* ide = Ide();
    window = pdp_test::OpenOnMissingEntry(ide, L"pdpdlg");
    record = PDP_PainterOf(window);
    g_heard.clear();
  }
  ~Painter() {
    if (IsWindow(window)) {
      SendMessageW(window, WM_CLOSE, 1, 0);
      DestroyWindow(GetParent(window));
    }
  }
};

TEST(PipelineDialogs, KindButtonsFollowTheSettingAndTheArrowKeys) {
  const struct {
    int setting;
    bool procedures;
    int button;
  } kDefaults[] = {
      {0, true, PDP_NEW_QUICK_SELECT},  {1, true, PDP_NEW_SQL_SELECT},    {2, false, PDP_NEW_QUERY},
      {3, true, PDP_NEW_PROCEDURE},     {3, false, PDP_NEW_QUICK_SELECT}, {4, true, PDP_NEW_QUICK_SELECT},
      {-7, true, PDP_NEW_QUICK_SELECT},
  };
  for (const auto& c : kDefaults)
    EXPECT_EQ(kxpp::DefaultKindButton(c.setting, c.procedures), c.button) << c.setting << " " << c.procedures;
  const struct {
    int from;
    bool right;
    bool procedures;
    int to;
  } kMoves[] = {
      {PDP_NEW_QUICK_SELECT, false, true, 0},
      {PDP_NEW_SQL_SELECT, false, true, PDP_NEW_QUICK_SELECT},
      {PDP_NEW_QUERY, false, true, PDP_NEW_SQL_SELECT},
      {PDP_NEW_PROCEDURE, false, true, PDP_NEW_QUERY},
      {PDP_NEW_QUICK_SELECT, true, true, PDP_NEW_SQL_SELECT},
      {PDP_NEW_SQL_SELECT, true, false, PDP_NEW_QUERY},
      {PDP_NEW_QUERY, true, true, PDP_NEW_PROCEDURE},
      {PDP_NEW_QUERY, true, false, 0},
      {PDP_NEW_PROCEDURE, true, true, 0},
  };
  for (const auto& m : kMoves)
    EXPECT_EQ(kxpp::NeighbourButton(m.from, m.right, m.procedures), m.to) << m.from << " " << m.right;
}

TEST(PipelineDialogs, ChooseProfilesListsEveryProfileAndAdoptsTheDestination) {
  Painter painter;
  ASSERT_NE(painter.record, nullptr);
  ASSERT_NE(painter.record->sourceConnection, nullptr);
  KcDbTransaction* source = painter.record->sourceConnection;
  std::vector<std::wstring> lines;
  {
    kxsupport::DialogScript script(L"?201*;?202*;203;202=team (Shared);1",
                                   [&](const std::wstring& line) { lines.push_back(line); });
    EXPECT_TRUE(kxpp::ChooseProfiles(painter.record));
  }
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Choose Database Profiles", L"201: dest\tsrc\tteam (Shared)",
                                              L"202: dest\tsrc\tteam (Shared)"}));
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"help 155"}));
  // The source profile was already connected: kept; the destination connected and adopted.
  EXPECT_EQ(painter.record->sourceConnection, source);
  ASSERT_NE(painter.record->pipeline->destinationConnection, nullptr);
  EXPECT_NE(painter.record->pipeline->destinationConnection, source);
  EXPECT_STREQ(painter.record->destinationProfile, L"team (Shared)");

  // Cancel leaves the connections as they were.
  {
    kxsupport::DialogScript script(L"202=dest;2", [](const std::wstring&) {});
    EXPECT_FALSE(kxpp::ChooseProfiles(painter.record));
  }
  EXPECT_STREQ(painter.record->destinationProfile, L"team (Shared)");
}

TEST(PipelineDialogs, ChooseProfilesWithoutTheProfileManagerDisablesOk) {
  Painter painter;
  ASSERT_NE(painter.record, nullptr);
  IUnknown* manager = nullptr;
  ASSERT_EQ(Ide()->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager)), S_OK);
  ASSERT_EQ(Ide()->services->RevokeService(IID_IDBProfileManager), S_OK);
  std::vector<std::wstring> lines;
  {
    kxsupport::DialogScript script(L"?201*;?202*;1;2", [&](const std::wstring& line) { lines.push_back(line); });
    EXPECT_FALSE(kxpp::ChooseProfiles(painter.record));
  }
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Choose Database Profiles", L"201: ", L"202: "}));
  EXPECT_EQ(painter.record->pipeline->destinationConnection, nullptr);
  Ide()->services->RegisterService(IID_IDBProfileManager, manager);
  manager->Release();
}

TEST(PipelineDialogs, QueryEntriesAreFoundByTheirFirstFiftyCharacters) {
  Painter painter;
  ASSERT_NE(painter.record, nullptr);
  const std::wstring library = kxsupport::FreshTempPath(L"pdpdlg", L"queries.kxl");
  const std::wstring name(50, L'q');
  PutEntry(library, name + L".srq", L"SELECT id FROM orders");
  // A longer name is cut to fifty characters before ".srq" is appended.
  EXPECT_EQ(kxpp::ReadQueryEntry(painter.record, library.c_str(), (name + L"tail").c_str()), L"SELECT id FROM orders");
  EXPECT_TRUE(g_heard.empty());
  // A missing entry names itself and its library; a missing library names the library.
  EXPECT_EQ(kxpp::ReadQueryEntry(painter.record, library.c_str(), L"other"), L"");
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0], L"box Data Pipeline|Could not open entry other of library " + library + L".");
  g_heard.clear();
  const std::wstring missing = kxsupport::FreshTempPath(L"pdpdlg", L"none.kxl");
  EXPECT_EQ(kxpp::ReadQueryEntry(painter.record, missing.c_str(), L"q"), L"");
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0], L"box Data Pipeline|Could not open library " + missing + L".");
  DeleteFileW(library.c_str());
}

}  // namespace
