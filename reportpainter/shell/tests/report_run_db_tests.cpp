// kx_add_test: DATABASE FOCUS
// The run window over a real SQLite file: the progress shown every fifth row and for the
// last, the governor's row and time limits stopping the retrieval with one message and no
// timer left, and saved changes read back by a new retrieval under each AutoCommit setting.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/preview_request.h"
#include "shell/report_run.h"
#include "shell/run_window.h"
#include "shell/tests/run_host.h"

namespace {

std::vector<std::wstring> g_statuses;
std::vector<std::wstring> g_boxes;

void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_STATUS) g_statuses.push_back(text2 ? text2 : L"");
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text2 ? text2 : L"");
}

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    SyIdeContext* made = painter_tests::RunHost();
    KxsHostSetListener(Listen, nullptr);
    KxsHostReportStatus(1);
    return made;
  }();
  return ide;
}

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=20) detail(height=20) summary(height=0) footer(height=0)\r\n"
    L"table(column=(type=char(20) update=yes name=a dbname=\"a\") column=(type=long key=yes name=n dbname=\"n\") "
    L"retrieve=\"select a, n from t order by n\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=a)\r\n";

class RunDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = Ide();
    path_ = kxsupport::FreshTempPath(L"gvrun", L"run.db");
    ini_ = kxsupport::FreshTempPath(L"gvrun", L"kx.ini");
    const std::wstring connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + connect + L"'").c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    KcDbExecImmediate(t, L"create table t (a varchar(20), n integer primary key)");
    for (int i = 1; i <= 16; ++i)
      KcDbExecImmediate(
          t, (L"insert into t values ('row" + std::to_wstring(i) + L"', " + std::to_wstring(i) + L")").c_str());
    KcDbCommit(t);
    KcDbRelease(t);
    KcPoolDestroy(pool);
    WritePrivateProfileStringW(L"Database", L"ConnectString", (L"ConnectString='" + connect + L"'").c_str(),
                               ini_.c_str());
    WritePrivateProfileStringW(L"Database", L"StayConnected", L"0", ini_.c_str());
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    report_ = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    GvRunRequest request{};
    request.report = report_;
    request.title = const_cast<wchar_t*>(L"Rows");
    sheet_ = PGVT_Create(nullptr, 1030, 0, &request, ide_);
    ASSERT_NE(sheet_, nullptr);
    run_ = PGVT_RunOfWindow(sheet_);
    ASSERT_NE(run_, nullptr);
    ASSERT_NE(run_->control, nullptr);
    g_statuses.clear();
    g_boxes.clear();
  }
  void TearDown() override {
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
    GveDestroyObject(report_);
    ide_->mode &= ~0x6u;
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(path_.c_str());
  }

  void Setting(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(section, key, value, ini_.c_str());
  }

  void Retrieve() {
    g_statuses.clear();
    g_boxes.clear();
    SendMessageW(run_->owner, WM_COMMAND, 1994, 0);
  }

  // The progress texts shown, by their numbers.
  std::vector<std::wstring> Progress() const {
    const std::wstring lead = L"Press Cancel to stop retrieval. Rows retrieved: ";
    std::vector<std::wstring> numbers;
    for (const std::wstring& text : g_statuses)
      if (text.rfind(lead, 0) == 0) numbers.push_back(text.substr(lead.size()));
    return numbers;
  }

  std::wstring Describe(const std::wstring& request) {
    wchar_t* answer = GveDescribeWindow(run_->control, request.c_str());
    std::wstring value = answer ? answer : L"";
    GveFreeString(answer);
    return value;
  }

  std::wstring Pane(int pane) {
    wchar_t text[128] = L"";
    SyGetPaneText(run_->owner, pane, text, 128);
    return text;
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring path_, ini_;
  GveObject* report_ = nullptr;
  HWND sheet_ = nullptr;
  GvReportRun* run_ = nullptr;
};

TEST_F(RunDbTest, ProgressEveryFifthRowAndForTheLast) {
  Retrieve();
  EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16);
  EXPECT_EQ(Progress(), (std::vector<std::wstring>{L"0", L"5", L"10", L"15", L"16"}));
  EXPECT_EQ(g_statuses.back(), L"Ready");
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(run_->retrieving, 0);
  EXPECT_EQ(run_->rowsThisRetrieval, 16);
  EXPECT_EQ(Pane(0), L"Rows 1 to 16 of 16");
  // In print preview the pane tells the page.
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=yes");
  run_->printPreview = 1;
  std::wstring pane0, pane1;
  pgvtRowStatusTexts(run_, &pane0, &pane1);
  EXPECT_EQ(pane0, L"Page 1 of 1");
  EXPECT_EQ(pane1, L"");
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=no");
  run_->printPreview = 0;
  pgvtRowStatusTexts(run_, &pane0, &pane1);
  EXPECT_EQ(pane0, L"Rows 1 to 16 of 16");
  EXPECT_EQ(Describe(L"evaluate('a', 16)"), L"row16");
  // The rows are drawn: dark text on the white report in each row's band.
  RECT client{};
  GetClientRect(run_->control, &client);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
  SendMessageW(run_->control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  auto darkIn = [&](int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom && y < client.bottom; ++y)
      for (int x = 0; x < 104 && x < client.right; ++x)
        if ((pixels[y * client.right + x] & 0xFF) < 100) ++dark;
    return dark;
  };
  // Header 20 pixels, then a band of 20 a row.
  EXPECT_EQ(darkIn(0, 20), 0);
  for (int row = 0; row < 16; ++row) EXPECT_GT(darkIn(20 + row * 20, 40 + row * 20), 10) << "row " << row + 1;
  EXPECT_EQ(darkIn(20 + 16 * 20 + 2, 20 + 20 * 20), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(RunDbTest, GovernorLimitsStopTheRetrieval) {
  struct Case {
    const wchar_t* rowOn;
    const wchar_t* rows;
    const wchar_t* timeOn;
    uint32_t mode;
    long count;
    std::vector<std::wstring> progress;
    std::vector<std::wstring> boxes;
  } cases[] = {
      // The tenth row is the last: shown when it stops the retrieval and at the end notice.
      {L"1", L"10", L"0", 0x2, 10, {L"0", L"5", L"10", L"10"}, {L"Retrieval stopped when limit of 10 rows reached."}},
      {L"1", L"10", L"1", 0x4, 10, {L"0", L"5", L"10", L"10"}, {L"Retrieval stopped when limit of 10 rows reached."}},
      // A limit above the rows, and the governor off for the IDE: all rows.
      {L"1", L"50", L"1", 0x2, 16, {L"0", L"5", L"10", L"15", L"16"}, {}},
      {L"1", L"10", L"0", 0x0, 16, {L"0", L"5", L"10", L"15", L"16"}, {}},
  };
  for (const Case& c : cases) {
    Setting(L"gridvale", L"report_governor_rows", c.rowOn);
    Setting(L"gridvale", L"report_governor_rows_limit", c.rows);
    Setting(L"gridvale", L"report_governor_time", c.timeOn);
    Setting(L"gridvale", L"report_governor_time_limit", L"00:10:00");
    ide_->mode = (ide_->mode & ~0x6u) | c.mode;
    // Frame message 1026 reads the limits again.
    SendMessageW(run_->owner, 1026, 0, 0);
    run_ = PGVT_RunOfWindow(sheet_);
    Retrieve();
    EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), c.count) << c.rows << " " << c.mode;
    EXPECT_EQ(Progress(), c.progress) << c.rows << " " << c.mode;
    EXPECT_EQ(g_boxes, c.boxes) << c.rows << " " << c.mode;
    EXPECT_EQ(run_->timer, 0u);
    EXPECT_EQ(run_->retrieving, 0);
  }
}

TEST_F(RunDbTest, TheTimeLimitStopsTheRetrievalWithItsMessage) {
  struct Case {
    const wchar_t* limit;
    long count;
    std::vector<std::wstring> progress;
    std::vector<std::wstring> boxes;
  } cases[] = {
      // A limit already reached when the first row comes: that row is the last.
      {L"00:00:00", 1, {L"0", L"1", L"1"}, {L"Retrieval stopped when time limit of 00:00:00 reached."}},
      // Ten minutes are far off: every row.
      {L"00:10:00", 16, {L"0", L"5", L"10", L"15", L"16"}, {}},
  };
  for (const Case& c : cases) {
    Setting(L"gridvale", L"report_governor_rows", L"0");
    Setting(L"gridvale", L"report_governor_time", L"1");
    Setting(L"gridvale", L"report_governor_time_limit", c.limit);
    ide_->mode = (ide_->mode & ~0x6u) | 0x2;
    SendMessageW(run_->owner, 1026, 0, 0);
    run_ = PGVT_RunOfWindow(sheet_);
    Retrieve();
    EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), c.count) << c.limit;
    EXPECT_EQ(Progress(), c.progress) << c.limit;
    EXPECT_EQ(g_boxes, c.boxes) << c.limit;
    EXPECT_EQ(run_->timer, 0u) << c.limit;
    EXPECT_EQ(run_->retrieving, 0) << c.limit;
    // A retrieval after the stop starts afresh.
    Setting(L"gridvale", L"report_governor_time", L"0");
    SendMessageW(run_->owner, 1026, 0, 0);
    run_ = PGVT_RunOfWindow(sheet_);
    Retrieve();
    EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16) << c.limit;
    EXPECT_TRUE(g_boxes.empty()) << c.limit;
  }
}

TEST_F(RunDbTest, RowCommandsTheControlRefusesAreToldAndKeepTheRows) {
  Retrieve();
  ASSERT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16);
  struct Case {
    UINT command;
    std::vector<std::wstring> boxes;
  } cases[] = {
      // Import and Save Rows As: the control carries out neither, and says so.
      {2014, {L"Import file failed."}},
      {5018, {L"Save Rows As failed."}},
      // The crosstab dialog of a report that is no crosstab shows nothing.
      {5033, {}},
      // Rich-text undo on a report without rich text does nothing.
      {5037, {}},
  };
  for (const Case& c : cases) {
    g_boxes.clear();
    SendMessageW(run_->owner, WM_COMMAND, c.command, 0);
    EXPECT_EQ(g_boxes, c.boxes) << c.command;
    EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16) << c.command;
    EXPECT_EQ(Describe(L"evaluate('a', 16)"), L"row16") << c.command;
  }
}

TEST_F(RunDbTest, HeaderFooterTurnsItsMenuCheckOnAndOff) {
  HMENU menu = GetMenu(sheet_);
  ASSERT_NE(menu, nullptr);
  for (bool on : {true, false, true}) {
    SendMessageW(run_->owner, WM_COMMAND, 5036, 0);
    EXPECT_EQ((GetMenuState(menu, 5036, MF_BYCOMMAND) & MF_CHECKED) != 0, on);
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(RunDbTest, SavedChangesAreReadBackUnderEachAutoCommitSetting) {
  GvEngineModule engine;
  auto setItem = engine.ByOrdinal<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString);
  ASSERT_NE(setItem, nullptr);
  const wchar_t* settings[] = {L"0", L"Yes", L"1", L"true", L"no"};
  int round = 0;
  for (const wchar_t* setting : settings) {
    Setting(L"database", L"AutoCommit", setting);
    Retrieve();
    ASSERT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16);
    const std::wstring value = L"saved" + std::to_wstring(++round);
    ASSERT_EQ(setItem(run_->control, 2, 1, value.c_str()), 0);
    EXPECT_EQ(SendMessageW(run_->control, 1323, 0, 0), 1) << setting;
    SendMessageW(run_->owner, WM_COMMAND, 1996, 0);
    EXPECT_TRUE(g_boxes.empty()) << setting;
    Retrieve();
    EXPECT_EQ(Describe(L"evaluate('a', 2)"), value) << setting;
    EXPECT_EQ(SendMessageW(run_->control, 1323, 0, 0), 0) << setting;
  }
}

// The Find dialog answered by a timer: the column chosen, the text typed, match case and
// the direction set, then OK; a refused text leaves the dialog open and Cancel follows.
struct FindAnswer {
  const wchar_t* column;
  const wchar_t* text;
  bool matchCase;
  const wchar_t* direction;
  bool stillOpenAfterOk = false;
};
FindAnswer* g_find = nullptr;

void CALLBACK AnswerFind(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(L"#32770", L"Find");
  if (!dialog) return;
  KillTimer(nullptr, id);
  SendDlgItemMessageW(dialog, 211, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(g_find->column));
  SetDlgItemTextW(dialog, 212, g_find->text);
  CheckDlgButton(dialog, 214, g_find->matchCase ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(dialog, 213, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(g_find->direction));
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  g_find->stillOpenAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
  if (g_find->stillOpenAfterOk) SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(RunDbTest, FindDialogAndFindNextMoveToTheMatchingRow) {
  Retrieve();
  ASSERT_EQ(SendMessageW(run_->control, 1320, 0, 0), 16);
  struct Case {
    FindAnswer answer;
    int16_t mode;
    long from;  // the current row before
    long current;
    bool open;
    const wchar_t* expression;
  } cases[] = {
      {{L"a", L"ROW7", false, L"All"}, GV_FIND_ASK, 1, 7, false, L"upper(a) = upper(\"ROW7\")"},
      // Match case: "ROW7" is no row's text; the current row stays.
      {{L"a", L"ROW7", true, L"All"}, GV_FIND_ASK, 3, 3, false, L"a = \"ROW7\""},
      {{L"a", L"'row12'", true, L"Down"}, GV_FIND_ASK, 2, 12, false, L"a = 'row12'"},
      {{L"n", L"9", false, L"Up"}, GV_FIND_ASK, 14, 9, false, L"n = 9"},
      // Not a valid expression for a number column: the dialog stays open.
      {{L"n", L"abc", false, L"All"}, GV_FIND_ASK, 5, 5, true, nullptr},
  };
  for (Case& c : cases) {
    g_find = &c.answer;
    GveSetCurrentCell(run_->control, c.from, 1);
    ASSERT_EQ(SendMessageW(run_->control, 1313, 0, 0), c.from);
    run_->find.mode = c.mode;
    SetTimer(nullptr, 0, 50, AnswerFind);
    EXPECT_EQ(gvFindIt(run_->owner, &run_->find), 0);
    EXPECT_EQ(SendMessageW(run_->control, 1313, 0, 0), c.current) << c.answer.text;
    EXPECT_EQ(c.answer.stillOpenAfterOk, c.open) << c.answer.text;
    if (c.expression) EXPECT_STREQ(run_->find.expression, c.expression);
    else EXPECT_EQ(run_->find.direction, GV_FIND_CANCELLED);
  }
  g_find = nullptr;
  // Find next and previous with the last good expression ("n = 9") from row 3.
  run_->find.mode = GV_FIND_ASK;
  FindAnswer nine{L"n", L"9", false, L"All"};
  g_find = &nine;
  SetTimer(nullptr, 0, 50, AnswerFind);
  gvFindIt(run_->owner, &run_->find);
  g_find = nullptr;
  EXPECT_EQ(SendMessageW(run_->control, 1313, 0, 0), 9);
  struct Step {
    int16_t mode;
    long from, current;
  } steps[] = {{GV_FIND_NEXT, 3, 9}, {GV_FIND_NEXT, 9, 9}, {GV_FIND_PREVIOUS, 12, 9}, {GV_FIND_PREVIOUS, 9, 9}};
  for (const Step& step : steps) {
    GveSetCurrentCell(run_->control, step.from, 1);
    run_->find.mode = step.mode;
    EXPECT_EQ(gvFindIt(run_->owner, &run_->find), 0);
    EXPECT_EQ(SendMessageW(run_->control, 1313, 0, 0), step.current) << step.mode << " " << step.from;
  }
}

void Pump() {
  MSG message;
  for (int round = 0; round < 5; ++round)
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST_F(RunDbTest, ACloseWhileRetrievingIsRefusedTwice) {
  Retrieve();
  HWND frame = run_->owner;
  // The toolbar's close while retrieving: told once for the button, once for WM_CLOSE.
  run_->retrieving = 1;
  g_boxes.clear();
  SendMessageW(frame, WM_COMMAND, 2138, 0);
  Pump();
  EXPECT_TRUE(IsWindow(sheet_));
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>(2, L"Please cancel or finish retrieve before closing.")));
  run_->retrieving = 0;
  run_->printing = 1;
  g_boxes.clear();
  SendMessageW(frame, 1082, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindow(sheet_));
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>(2, L"Please cancel or finish printing before closing.")));
  run_->printing = 0;
  // Nothing changed: the close goes through without a question.
  g_boxes.clear();
  SendMessageW(frame, WM_COMMAND, 2312, 0);
  Pump();
  EXPECT_FALSE(IsWindow(sheet_));
  EXPECT_TRUE(g_boxes.empty());
  sheet_ = nullptr;
}

TEST_F(RunDbTest, MenuStatesFollowTheRun) {
  HMENU menu = GetMenu(sheet_);
  ASSERT_NE(menu, nullptr);
  auto grayed = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto checked = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  SendMessageW(run_->owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // No rows yet: nothing to delete; no print preview: its zoom and rulers grayed.
  struct Expect {
    UINT id;
    bool grayed;
  };
  const Expect before[] = {{1994, false}, {1996, false}, {1266, true}, {5024, true}, {5026, true},
                           {1260, true},  {1264, true},  {5033, true}, {5032, true}, {20008, true}};
  for (const Expect& e : before) EXPECT_EQ(grayed(e.id), e.grayed) << e.id;
  Retrieve();
  SendMessageW(run_->owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_FALSE(grayed(1266));
  EXPECT_FALSE(checked(5023));
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=yes");
  SendMessageW(run_->owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_TRUE(checked(5023));
  EXPECT_FALSE(grayed(5024));
  EXPECT_FALSE(grayed(5026));
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=no");
}

std::vector<UINT> g_heard;

LRESULT CALLBACK Requester(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == 1062 || message == 1063) g_heard.push_back(message);
  return DefWindowProcW(window, message, w, l);
}

TEST_F(RunDbTest, TheRequesterHearsTheEnd) {
  // A requester asking for the result (flag 0x200) hears 1063 when the window closes.
  g_heard.clear();
  WNDCLASSW type{};
  type.lpfnWndProc = Requester;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"GvRunRequester";
  RegisterClassW(&type);
  HWND requester = CreateWindowExW(0, L"GvRunRequester", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, requester, nullptr, nullptr, nullptr);
  GvRunRequest request{};
  request.report = report_;
  request.flags = 0x200;
  DestroyWindow(sheet_);
  sheet_ = PGVT_Create(owner, 1030, 0, &request, ide_);
  ASSERT_NE(sheet_, nullptr);
  run_ = PGVT_RunOfWindow(sheet_);
  ASSERT_NE(run_, nullptr);
  EXPECT_EQ(run_->requester, requester);
  SendMessageW(sheet_, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(sheet_));
  sheet_ = nullptr;
  // The report was not changed: no result, only the end.
  EXPECT_EQ(g_heard, (std::vector<UINT>{1063}));
  DestroyWindow(requester);
}

std::vector<std::wstring> g_rowTexts;

void CALLBACK ReadDescribeRows(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(L"#32770", L"Describe Rows");
  if (!dialog) return;
  KillTimer(nullptr, id);
  g_rowTexts.clear();
  for (int item : {110, 111, 112, 113}) {
    wchar_t text[32] = L"";
    GetDlgItemTextW(dialog, item, text, 32);
    g_rowTexts.push_back(text);
  }
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(RunDbTest, DescribeRowsShowsTheControlsCounts) {
  Retrieve();
  GvEngineModule engine;
  auto setItem = engine.ByOrdinal<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString);
  ASSERT_NE(setItem, nullptr);
  ASSERT_EQ(setItem(run_->control, 3, 1, L"changed"), 0);
  ASSERT_EQ(setItem(run_->control, 4, 1, L"changed"), 0);
  SendMessageW(run_->control, 1307, 0, 1);  // row 1 deleted
  SetTimer(nullptr, 0, 50, ReadDescribeRows);
  SendMessageW(run_->owner, WM_COMMAND, 5001, 0);
  // Displayed, filtered, deleted, modified.
  EXPECT_EQ(g_rowTexts, (std::vector<std::wstring>{L"15", L"0", L"1", L"2"}));
}

// A run request's retained rows: shown by the new run without retrieving (when the request
// keeps rows), and replaced in the run's own copy by the rows a retrieval brings.
TEST_F(RunDbTest, RetainedRowsOfTheRequest) {
  const std::wstring kept = L"data(\"kept1\" 100 \"kept2\" 200 )";
  const size_t bytes = (kept.size() + 1) * sizeof(wchar_t);
  for (int retain : {1, 0}) {
    void* block = KcPoolAlloc(ide_->pool, bytes, 0);
    memcpy(block, kept.c_str(), bytes);
    GveObject* report = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    GvRunRequest request{};
    request.report = report;
    request.title = const_cast<wchar_t*>(L"Kept");
    request.retained = block;
    request.retain = retain;
    g_statuses.clear();
    HWND sheet = PGVT_Create(nullptr, 1030, 0, &request, ide_);
    ASSERT_NE(sheet, nullptr);
    GvReportRun* run = PGVT_RunOfWindow(sheet);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->control, nullptr);
    ASSERT_NE(run->retained, nullptr);
    EXPECT_NE(run->retained, block) << "the run keeps a copy";
    auto describe = [&](const wchar_t* what) {
      wchar_t* answer = GveDescribeWindow(run->control, what);
      std::wstring value = answer ? answer : L"";
      GveFreeString(answer);
      return value;
    };
    const bool loading = std::find(g_statuses.begin(), g_statuses.end(), L"Loading report data") != g_statuses.end();
    if (retain) {
      EXPECT_TRUE(loading);
      EXPECT_EQ(SendMessageW(run->control, 1320, 0, 0), 2);
      EXPECT_EQ(describe(L"evaluate('a', 1)"), L"kept1");
      EXPECT_EQ(describe(L"evaluate('string(n)', 2)"), L"200");
    } else {
      EXPECT_FALSE(loading);
      EXPECT_EQ(SendMessageW(run->control, 1320, 0, 0), 0);
    }
    // A retrieval replaces them with the table's 16 rows, which become the run's retained
    // rows when it keeps them.
    g_statuses.clear();
    SendMessageW(run->owner, WM_COMMAND, 1994, 0);
    EXPECT_EQ(SendMessageW(run->control, 1320, 0, 0), 16);
    const std::wstring retained = static_cast<const wchar_t*>(run->retained);
    if (retain) {
      EXPECT_EQ(retained, describe(L"gridvale.syntax.data"));
      EXPECT_NE(retained.find(L"\"row16\""), std::wstring::npos);
      EXPECT_EQ(retained.find(L"kept1"), std::wstring::npos);
      EXPECT_NE(std::find(g_statuses.begin(), g_statuses.end(), L"Saving report data"), g_statuses.end());
    } else {
      EXPECT_EQ(retained, kept);
    }
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(block)), kept) << "the request's block stays as it was";
    DestroyWindow(sheet);
    GveDestroyObject(report);
    KcPoolFree(ide_->pool, block);
  }
}

// An object of the control active in place (the control's notice 2342) keeps the window
// open until the control tells its end (2343); then it closes as before.
TEST_F(RunDbTest, AnObjectActiveInPlaceHoldsTheWindow) {
  EXPECT_EQ(SendMessageW(run_->owner, WM_CLOSE, 0, 0), 0);
  SendMessageW(run_->owner, WM_COMMAND, MAKEWPARAM(5007, GV_NOTIFY_OLE_UI_ACTIVATE),
               reinterpret_cast<LPARAM>(run_->control));
  EXPECT_EQ(run_->inPlaceActive, 1);
  EXPECT_EQ(SendMessageW(run_->owner, WM_CLOSE, 0, 0), 1);
  EXPECT_EQ(SendMessageW(run_->owner, WM_QUERYENDSESSION, 0, 0), FALSE);
  EXPECT_TRUE(IsWindow(run_->control));
  SendMessageW(run_->owner, WM_COMMAND, MAKEWPARAM(5007, GV_NOTIFY_OLE_UI_DEACTIVATE),
               reinterpret_cast<LPARAM>(run_->control));
  EXPECT_EQ(run_->inPlaceActive, 0);
  EXPECT_EQ(SendMessageW(run_->owner, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(g_boxes.empty());
}

// The in-place steps through the control's in-place frame record, as the control tells
// them: the opening verb asks for the top-level frame under an MDI frame only, the activation names the run window
// as the window that makes room and turns the drawing flag off, the frame menu read shares
// two pop-ups, which the menu set fills from the sheet's menu (positions 0 and 4, the
// title cut to 127 characters); the frame's deactivation and activation and design mode
// switch the drawing flag, and the end of the activation turns it on again.
TEST_F(RunDbTest, AnObjectActiveInPlaceSharesTheFramesMenusThroughTheRecord) {
  auto notify = [&](int code) {
    SendMessageW(run_->owner, WM_COMMAND, MAKEWPARAM(5007, code), reinterpret_cast<LPARAM>(run_->control));
  };
  GVInPlaceFrameRecord* record = GveInPlaceFrameInfo(run_->control);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GveInPlaceFrameInfo(run_->owner), nullptr);
  EXPECT_LT(GveSetDesignMode(run_->owner, 1), 0);
  HMENU menu = SyGetFrameMenu(nullptr, run_->frame);
  ASSERT_NE(menu, nullptr);
  ASSERT_LT(GetMenuItemCount(menu), 5);

  // Design mode before any activation changes nothing.
  SendMessageW(run_->owner, 1065, 0, 0);
  EXPECT_EQ(run_->drawingOff, 0);
  // The sheet stands in no multiple-document frame: the object's frame is its parent,
  // whose menu the container can set; under an MDI frame it is the top-level window.
  notify(GV_NOTIFY_OLE_OPENING);
  EXPECT_EQ(record->topLevelFrame, 0);
  CLIENTCREATESTRUCT client = {nullptr, 1};
  HWND mdi = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD, 0, 0, 10, 10, GetAncestor(run_->frame, GA_ROOT),
                             nullptr, GetModuleHandleW(nullptr), &client);
  ASSERT_NE(mdi, nullptr);
  notify(GV_NOTIFY_OLE_OPENING);
  EXPECT_EQ(record->topLevelFrame, 1);
  DestroyWindow(mdi);
  notify(GV_NOTIFY_OLE_UI_ACTIVATE);
  EXPECT_EQ(record->movedChild, run_->frame);
  EXPECT_EQ(run_->inPlaceActive, 1);
  EXPECT_EQ(run_->drawingOff, 1);
  notify(GV_NOTIFY_OLE_GET_FRAME_MENU);
  EXPECT_EQ(record->frameMenu, reinterpret_cast<HMENU>(static_cast<intptr_t>(2)));
  // The object's frame hands over two entries (as the menu set through the site). The
  // sheet's menu has no pop-up at position 4: that entry stays empty, which merges nothing.
  GVInPlaceMenuEntry entries[2];
  memset(entries, 0xCD, sizeof entries);
  record->objectMenu = entries;
  record->frameMenu = reinterpret_cast<HMENU>(entries);
  notify(GV_NOTIFY_OLE_FRAME_MENU_SET);
  EXPECT_EQ(entries[0].popup, GetSubMenu(menu, 0));
  EXPECT_EQ(entries[1].popup, nullptr);
  EXPECT_EQ(entries[1].flags, 0u);
  EXPECT_STREQ(entries[1].caption, L"");
  EXPECT_EQ(entries[1].group, 2);
  // With pop-ups up to position 4, the one there has a title longer than an entry holds.
  const std::wstring longTitle(200, L'w');
  std::vector<HMENU> added;
  while (GetMenuItemCount(menu) < 5) {
    added.push_back(CreatePopupMenu());
    AppendMenuW(added.back(), MF_STRING, 9000 + added.size(), L"item");
    AppendMenuW(menu, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(added.back()), longTitle.c_str());
  }
  memset(entries, 0xCD, sizeof entries);
  notify(GV_NOTIFY_OLE_FRAME_MENU_SET);
  const struct {
    int position;
    int32_t group;
  } shared[] = {{0, 0}, {4, 2}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int position = shared[i].position;
    wchar_t title[300] = {};
    GetMenuStringW(menu, position, title, 300, MF_BYPOSITION);
    EXPECT_EQ(entries[i].popup, GetSubMenu(menu, position));
    EXPECT_NE(entries[i].popup, nullptr);
    EXPECT_EQ(entries[i].flags, GetMenuState(menu, position, MF_BYPOSITION) & 0xFFu);
    EXPECT_EQ(std::wstring(entries[i].caption), std::wstring(title).substr(0, 127));
    EXPECT_EQ(entries[i].group, shared[i].group);
  }
  EXPECT_EQ(std::wstring(entries[1].caption), longTitle.substr(0, 127));
  EXPECT_EQ(entries[1].flags & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  for (size_t i = 0; i < added.size(); ++i) RemoveMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION);
  for (HMENU popup : added) DestroyMenu(popup);
  record->objectMenu = nullptr;
  record->frameMenu = nullptr;

  const struct {
    UINT message;
    int code;
    int32_t drawingOff;
  } steps[] = {
      {WM_COMMAND, GV_NOTIFY_OLE_FRAME_INACTIVE, 0},
      {WM_COMMAND, GV_NOTIFY_OLE_FRAME_ACTIVE, 1},
      {1066, 0, 0},
      {1065, 0, 1},
      {1066, 0, 0},
      {WM_COMMAND, GV_NOTIFY_OLE_FRAME_ACTIVE, 1},
  };
  // Whether the control prints over black: while the drawing flag is off it prints nothing.
  auto prints = [&] {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all = {0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SendMessageW(run_->control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    bool any = false;
    for (int x = 0; x < 40 && !any; x += 3)
      for (int y = 0; y < 40 && !any; y += 3) any = (GetPixel(dc, x, y) & 0xFFFFFF) != 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return any;
  };
  EXPECT_FALSE(prints());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message * 10000 + step.code);
    if (step.message == WM_COMMAND) notify(step.code);
    else EXPECT_EQ(SendMessageW(run_->owner, step.message, 0, 0), 0);
    EXPECT_EQ(run_->drawingOff, step.drawingOff);
    EXPECT_EQ(run_->inPlaceActive, 1);
    EXPECT_EQ(prints(), step.drawingOff == 0);
  }
  notify(GV_NOTIFY_OLE_UI_DEACTIVATE);
  EXPECT_EQ(run_->inPlaceActive, 0);
  EXPECT_EQ(run_->drawingOff, 0);
  EXPECT_TRUE(prints());
  EXPECT_EQ(GveSetDesignMode(run_->control, 0), 0);
}

}  // namespace
