// kx_add_test: FOCUS
// The query governor: the merge of the run time's and the IDE's values field by field, the
// record read from a real settings file through the export (off without the IDE's governor
// bits, the cross default of 2, limits read whole, bad times as none), random settings never
// breaking the record, and the Query Governor dialog over its grid: the starting limits a
// flag gets, OK and Enter writing the nine cells under their keys, a cell longer than 40
// characters refused with a message, and Cancel writing nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/governor_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_boxes;

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text2 ? text2 : L"");
}

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0x2);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KxsHostSetListener(Listen, nullptr);
    GveRegisterControlClass();
    return made;
  }();
  return ide;
}

KcDateTime Time(int hour, int minute, int second) {
  KcDateTime time{};
  time.year = KC_DT_NO_DATE;
  time.hour = static_cast<uint8_t>(hour);
  time.minute = static_cast<uint8_t>(minute);
  time.second = static_cast<uint8_t>(second);
  return time;
}

GvGovernorRecord Values(int16_t tables, int16_t count, int16_t rows, int32_t limit, int16_t time, KcDateTime at,
                        int16_t cross = 0) {
  GvGovernorRecord record{};
  record.tablesFlag = tables;
  record.tablesCount = count;
  record.rowsFlag = rows;
  record.rowsLimit = limit;
  record.timeFlag = time;
  record.crossFlag = cross;
  pgvSetGovernorTime(&record, at);
  return record;
}

std::wstring Clock(const GvGovernorRecord& record) {
  const KcDateTime t = pgvGovernorTime(record);
  wchar_t text[16];
  swprintf(text, 16, L"%02u:%02u:%02u", t.hour, t.minute, t.second);
  return text;
}

TEST(GovernorMerge, EachFieldByItsRule) {
  const struct Case {
    const char* what;
    GvGovernorRecord runtime, ide;
    int16_t tables, count, rows;
    int32_t limit;
    int16_t time;
    const wchar_t* clock;
    int16_t cross;
  } cases[] = {
      {"both rows flags on: the smaller limit", Values(0, 0, 1, 500, 0, Time(0, 0, 0)),
       Values(0, 0, 1, 200, 0, Time(0, 0, 0)), 0, 0, 1, 200, 0, L"00:00:00", 0},
      {"only the run time's rows flag: its limit", Values(0, 0, 1, 500, 0, Time(0, 0, 0)),
       Values(0, 0, 0, 200, 0, Time(0, 0, 0)), 0, 0, 1, 500, 0, L"00:00:00", 0},
      {"only the IDE's rows flag: its limit", Values(0, 0, 0, 500, 0, Time(0, 0, 0)),
       Values(0, 0, 2, 200, 0, Time(0, 0, 0)), 0, 0, 2, 200, 0, L"00:00:00", 0},
      {"both time flags on: the later time", Values(0, 0, 0, 0, 1, Time(0, 5, 0)),
       Values(0, 0, 0, 0, 1, Time(0, 10, 0)), 0, 0, 0, 0, 1, L"00:10:00", 0},
      {"the later time by its seconds", Values(0, 0, 0, 0, 1, Time(0, 10, 30)), Values(0, 0, 0, 0, 1, Time(0, 10, 0)),
       0, 0, 0, 0, 1, L"00:10:30", 0},
      {"one time flag: that time", Values(0, 0, 0, 0, 0, Time(1, 0, 0)), Values(0, 0, 0, 0, 1, Time(0, 2, 0)), 0, 0, 0,
       0, 1, L"00:02:00", 0},
      {"no time flag: no time", Values(0, 0, 0, 0, 0, Time(1, 0, 0)), Values(0, 0, 0, 0, 0, Time(0, 2, 0)), 0, 0, 0, 0,
       0, L"00:00:00", 0},
      {"both tables flags: the smaller count", Values(1, 3, 0, 0, 0, Time(0, 0, 0)),
       Values(1, 7, 0, 0, 0, Time(0, 0, 0)), 1, 3, 0, 0, 0, L"00:00:00", 0},
      {"the count of the source whose flag is on", Values(0, 3, 0, 0, 0, Time(0, 0, 0)),
       Values(1, 7, 0, 0, 0, Time(0, 0, 0)), 1, 7, 0, 0, 0, L"00:00:00", 0},
      {"the stronger cross setting", Values(0, 0, 0, 0, 0, Time(0, 0, 0), 1), Values(0, 0, 0, 0, 0, Time(0, 0, 0), 2),
       0, 0, 0, 0, 0, L"00:00:00", 2},
      {"a negative flag is off", Values(-1, 9, -1, 9, -1, Time(3, 0, 0)), Values(0, 4, 0, 4, 0, Time(0, 1, 0)), 0, 0, 0,
       0, 0, L"00:00:00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GvGovernorRecord merged;
    memset(&merged, 0x5a, sizeof merged);
    pgvMergeGovernorValues(c.runtime, c.ide, &merged);
    EXPECT_EQ(merged.tablesFlag, c.tables);
    EXPECT_EQ(merged.tablesCount, c.count);
    EXPECT_EQ(merged.rowsFlag, c.rows);
    EXPECT_EQ(merged.rowsLimit, c.limit);
    EXPECT_EQ(merged.timeFlag, c.time);
    EXPECT_EQ(Clock(merged), c.clock);
    EXPECT_EQ(merged.crossFlag, c.cross);
  }
  // On a tie the IDE's twelve bytes are taken.
  GvGovernorRecord runtime = Values(0, 0, 0, 0, 1, Time(0, 10, 0)), ide = runtime;
  runtime.timeLimit[0] = 1;
  ide.timeLimit[0] = 2;
  GvGovernorRecord merged{};
  pgvMergeGovernorValues(runtime, ide, &merged);
  EXPECT_EQ(merged.timeLimit[0], 2);
}

class GovernorSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = Ide();
    ide_->mode = (ide_->mode & ~0x6u) | 0x2;
    ini_ = kxsupport::FreshTempPath(L"gvgov", L"kx.ini");
    KxsHostSetSettingsFile(ini_.c_str());
    g_boxes.clear();
  }
  void TearDown() override {
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
  }
  void Set(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"Gridvale", key, value, ini_.c_str());
  }
  std::wstring Read(const wchar_t* key) {
    wchar_t value[128] = L"";
    GetPrivateProfileStringW(L"Gridvale", key, L"<none>", value, 128, ini_.c_str());
    return value;
  }
  GvGovernorRecord Record() {
    GvGovernorRecord record;
    memset(&record, 0x5a, sizeof record);
    pgvReportGovernorValues(ide_, &record);
    return record;
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring ini_;
};

TEST_F(GovernorSettings, TheRecordFromTheSettingsFile) {
  // No settings file: the IDE's default cross flag and nothing else.
  GvGovernorRecord none = Record();
  EXPECT_EQ(none.crossFlag, 2);
  EXPECT_EQ(none.tablesFlag + none.tablesCount + none.rowsFlag + none.timeFlag + none.outerJoinFlag, 0);
  EXPECT_EQ(none.rowsLimit, 0);
  EXPECT_EQ(Clock(none), L"00:00:00");

  Set(L"report_governor_tables", L"1");
  Set(L"report_governor_tablescount", L"4");
  Set(L"report_governor_rows", L"1");
  Set(L"report_governor_rows_limit", L"1234567890");
  Set(L"report_governor_time", L"1");
  Set(L"report_governor_time_limit", L"01:02:03");
  Set(L"report_governor_cross", L"1");
  Set(L"report_governor_outerjoin", L"2");
  Set(L"report_governor_distinct", L"1");
  GvGovernorRecord record = Record();
  EXPECT_EQ(record.tablesFlag, 1);
  EXPECT_EQ(record.tablesCount, 4);
  EXPECT_EQ(record.rowsFlag, 1);
  // Ten digits are read whole.
  EXPECT_EQ(record.rowsLimit, 1234567890);
  EXPECT_EQ(record.timeFlag, 1);
  EXPECT_EQ(Clock(record), L"01:02:03");
  EXPECT_EQ(record.crossFlag, 1);
  EXPECT_EQ(record.outerJoinFlag, 2);
  EXPECT_EQ(record.distinctFlag, 1);

  // A time that is no time counts as none.
  Set(L"report_governor_time_limit", L"25:99");
  EXPECT_EQ(Clock(Record()), L"00:00:00");
  // Without the IDE's governor bits the record is all zero whatever the settings say.
  for (uint32_t mode : {0x0u, 0x1u, 0x8u}) {
    ide_->mode = (ide_->mode & ~0xfu) | mode;
    const GvGovernorRecord off = Record();
    const GvGovernorRecord zero{};
    EXPECT_EQ(memcmp(&off, &zero, sizeof zero), 0) << mode;
  }
  ide_->mode = (ide_->mode & ~0xfu) | 0x4;
  EXPECT_EQ(Record().tablesCount, 4);
  // A null record is left alone.
  pgvReportGovernorValues(ide_, nullptr);
}

TEST_F(GovernorSettings, RandomSettingsNeverBreakTheRecord) {
  std::mt19937 random(86);
  const wchar_t pieces[] = L"0123456789:-+ .aZ\t~";
  for (int round = 0; round < 300; ++round) {
    for (const wchar_t* key : kGovernorKeys) {
      std::wstring value;
      const int length = static_cast<int>(random() % 60);
      for (int i = 0; i < length; ++i) value += pieces[random() % (sizeof pieces / sizeof pieces[0] - 1)];
      Set(key, value.c_str());
    }
    const GvGovernorRecord record = Record();
    const KcDateTime time = pgvGovernorTime(record);
    EXPECT_LT(time.hour, 24);
    EXPECT_LT(time.minute, 60);
    EXPECT_LT(time.second, 60);
    if (record.rowsFlag <= 0) {
      EXPECT_EQ(record.rowsLimit, 0);
    }
    if (record.tablesFlag <= 0) {
      EXPECT_EQ(record.tablesCount, 0);
    }
  }
}

// The dialog made modeless over its procedure, driven by the grid's notices as the grid
// sends them.
class GovernorDialog : public GovernorSettings {
 protected:
  void Open() {
    held_ = ide_;
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(3452), nullptr, PGV_ReportGovDlgProc,
                                 reinterpret_cast<LPARAM>(&held_));
    ASSERT_NE(dialog_, nullptr);
    grid_ = GetDlgItem(dialog_, 111);
    ASSERT_EQ(GveSendMessage(grid_, GV_MSG_ROW_COUNT, 0, 0), 1);
  }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    GovernorSettings::TearDown();
  }
  std::wstring Cell(int column) {
    wchar_t text[400] = L"";
    GveGetItemString(grid_, 1, column, text, 400, 0, 0);
    return text;
  }
  void Notice(WORD code) { SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(111, code), reinterpret_cast<LPARAM>(grid_)); }
  // The flag in `column` switched on: the notice, then the value stored.
  void SwitchOn(int column) {
    GveSetCurrentCell(grid_, 1, column);
    Notice(256);
    GveSetItemString(grid_, 1, column, L"1");
  }

  SyIdeContext* held_ = nullptr;
  HWND dialog_ = nullptr;
  HWND grid_ = nullptr;
};

TEST_F(GovernorDialog, FlagsSwitchedOnGetStartingLimits) {
  Open();
  EXPECT_EQ(Cell(7), L"2");
  GveSetItemString(grid_, 1, 2, L"3");
  SwitchOn(1);
  // A count of 3 is kept; with none the count becomes 5.
  EXPECT_EQ(Cell(2), L"3");
  GveSetItemString(grid_, 1, 1, L"0");
  GveSetItemString(grid_, 1, 2, L"0");
  SwitchOn(1);
  EXPECT_EQ(Cell(2), L"5");
  // Switching it off changes nothing.
  GveSetCurrentCell(grid_, 1, 1);
  Notice(256);
  EXPECT_EQ(Cell(2), L"5");
  SwitchOn(3);
  EXPECT_EQ(Cell(4), L"1000");
  SwitchOn(5);
  KcDateTime shown{};
  ASSERT_EQ(KcDateTimeParseAlt(&shown, Cell(6).c_str(), 3, 1), KC_DT_OK) << Cell(6);
  EXPECT_EQ(shown.hour * 10000 + shown.minute * 100 + shown.second, 1000) << Cell(6);
  // A time already set is kept.
  GveSetItemString(grid_, 1, 5, L"0");
  GveSetItemString(grid_, 1, 6, L"00:03:00");
  SwitchOn(5);
  ASSERT_EQ(KcDateTimeParseAlt(&shown, Cell(6).c_str(), 3, 1), KC_DT_OK) << Cell(6);
  EXPECT_EQ(shown.minute, 3);
  SendMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
  // Cancel writes nothing.
  EXPECT_EQ(Read(L"report_governor_tables"), L"<none>");
}

TEST_F(GovernorDialog, OkAndEnterWriteTheCellsUnderTheirKeys) {
  for (WORD how : {static_cast<WORD>(IDOK), static_cast<WORD>(2308)}) {
    SCOPED_TRACE(how);
    DeleteFileW(ini_.c_str());
    Open();
    SwitchOn(3);
    GveSetItemString(grid_, 1, 4, L"250");
    GveSetItemString(grid_, 1, 9, L"1");
    GveSetItemString(grid_, 1, 6, L"01:02:03");
    if (how == IDOK) SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
    else Notice(how);
    const wchar_t* const expected[9] = {L"0", L"0", L"1", L"250", L"0", L"01:02:03", L"2", L"0", L"1"};
    for (int n = 0; n < 9; ++n) EXPECT_EQ(Read(kGovernorKeys[n]), expected[n]) << kGovernorKeys[n];
    EXPECT_TRUE(g_boxes.empty());
    const GvGovernorRecord record = Record();
    EXPECT_EQ(record.rowsFlag, 1);
    EXPECT_EQ(record.rowsLimit, 250);
    EXPECT_EQ(record.distinctFlag, 1);
    DestroyWindow(dialog_);
  }
}

// Every cell of the governor's own grid is a number or a time, which the grid shows in
// fewer than 40 characters: a grid of text cells in its place shows the refusal.
TEST_F(GovernorDialog, ACellLongerThanFortyCharactersIsRefused) {
  Open();
  DestroyWindow(grid_);
  grid_ = CreateWindowExW(0, GVE_CONTROL_CLASS, L"gvo(view_column_fields)", WS_CHILD, 0, 0, 300, 60, dialog_,
                          reinterpret_cast<HMENU>(111), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(grid_, nullptr);
  ASSERT_EQ(GveSendMessage(grid_, GV_MSG_INSERT_ROW, 0, 0), 1);
  const std::wstring fortyOne(41, L'7');
  ASSERT_EQ(GveSetItemString(grid_, 1, 6, fortyOne.c_str()), 0);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"A setting may be at most 40 characters long.");
  EXPECT_EQ(GveSendMessage(grid_, GV_MSG_CURRENT_COLUMN, 0, 0), 6);
  for (const wchar_t* key : kGovernorKeys) EXPECT_EQ(Read(key), L"<none>") << key;
  // Forty characters are written whole.
  ASSERT_EQ(GveSetItemString(grid_, 1, 6, fortyOne.substr(1).c_str()), 0);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(Read(L"report_governor_time_limit"), fortyOne.substr(1));
}

}  // namespace
