// kx_add_test: FOCUS
// Keyboard navigation and scrolling of a control window: the current cell moved by
// Tab, Shift+Tab, the arrows, the page keys, Home, End and Enter over cells that
// cannot take the focus, the edges with their notifications, and the scroll codes of
// both directions.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "control/current_cell.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/notify.h"
#include "kxsupport/odbc.h"
#include "kxsupport/process.h"
#include "layout/navigation.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"

namespace {

// Seven columns a-g across a 560-pixel row: b has tab sequence 0, c is protected and
// e has no width, so Tab stops at a, d, f and g.
std::wstring NavigationReport(int rows) {
  std::wstring table, objects, data;
  const wchar_t* names = L"abcdefg";
  const int xs[] = {1, 60, 120, 180, 240, 300, 500};
  const wchar_t* extras[] = {L"tabsequence=10", L"tabsequence=0",  L"tabsequence=20 protect=\"1\"",
                             L"tabsequence=30", L"tabsequence=40", L"tabsequence=50",
                             L"tabsequence=60"};
  for (int i = 0; i < 7; ++i) {
    const std::wstring name(1, names[i]);
    table += L"column=(type=char(10) name=" + name + L" dbname=\"" + name + L"\") ";
    objects += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + std::to_wstring(xs[i]) +
               L"\" y=\"1\" height=\"18\" width=\"" +
               (i == 4   ? L"0"
                : i == 6 ? L"60"
                         : L"50") +
               L"\" " + extras[i] + L" name=" + name + L")\r\n";
  }
  for (int row = 1; row <= rows; ++row)
    for (int i = 0; i < 7; ++i) data += L"\"" + std::wstring(1, names[i]) + std::to_wstring(row) + L"\" ";
  return L"release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\nheader(height=20)\r\n"
         L"detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(" +
         table + L"retrieve=\"select a from t\")\r\n" + objects + L"data(" + data + L")\r\n";
}

// The notifications a host callback saw, with their first two arguments, and the
// answer it gives to 2050.
struct Host {
  struct Seen {
    int code;
    uint32_t first, second;
  };
  std::vector<Seen> seen;
  int32_t vetoAnswer = 0;
  GVInstance* instance = nullptr;

  static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t data) {
    Host* host = reinterpret_cast<Host*>(static_cast<uintptr_t>(data));
    const int code = HIWORD(wParam);
    host->seen.push_back({code, host->instance->eventArgs[0], host->instance->eventArgs[1]});
    if (code == GV_NOTIFY_ROW_FOCUS_CHANGING) gvSetNotifyAnswer(host->instance, host->vetoAnswer);
    return 0;
  }
  void Attach(GVInstance* target) {
    instance = target;
    gvSetHostCallback(target, Callback, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
  }
  int Count(int code) const {
    int count = 0;
    for (const Seen& s : seen) count += s.code == code;
    return count;
  }
};

// Keys go in as the keyboard route hands them to navigation.
enum Mods { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
int Press(painttest::Control& control, WPARAM key, int mods = kNone) {
  return control.instance->report->ScrollManager()->HandleKey(key, 0, mods & kShift ? 1 : 0, mods & kCtrl ? 1 : 0,
                                                              mods & kAlt ? 1 : 0);
}

struct Position {
  int32_t row, column;
};
Position CurrentOf(const painttest::Control& control) {
  return {gvReportCurrentRow(control.instance->report), gvReportCurrentColumn(control.instance->report)};
}

class Navigation : public ::testing::Test {
 protected:
  void Open(int rows, int width = 400, int height = 100, uint32_t style = WS_HSCROLL | WS_VSCROLL) {
    control_ = std::make_unique<painttest::Control>(NavigationReport(rows), width, height, style);
    ASSERT_TRUE(control_->ok()) << control_->error;
    host_.Attach(control_->instance);
    ASSERT_EQ(gvReportSetCurrentCell(control_->instance->report, 1, 1), 0);
  }
  void ScrollManagerOf() { manager_ = control_->instance->report->ScrollManager(); }
  // Rows of 20 pixels the client shows under the 20-pixel header, the bars taken off.
  int32_t Page() const { return (control_->Client().cy - 20) / 20; }
  std::unique_ptr<painttest::Control> control_;
  GVScrollManager* manager_ = nullptr;
  Host host_;
};

TEST_F(Navigation, KeysMoveOverTheCellsThatTakeTheFocus) {
  Open(3);
  struct Step {
    const char* what;
    WPARAM key;
    int mods;
    Position after;
    int answer;
  } steps[] = {
      {"Tab passes b (tab order 0) and c (protected)", VK_TAB, kNone, {1, 4}, 0},
      {"Tab passes e (no width)", VK_TAB, kNone, {1, 6}, 0},
      {"Tab", VK_TAB, kNone, {1, 7}, 0},
      {"Tab wraps to the next row", VK_TAB, kNone, {2, 1}, 0},
      {"Shift+Tab wraps back", VK_TAB, kShift, {1, 7}, 0},
      {"Shift+Tab passes e", VK_TAB, kShift, {1, 6}, 0},
      {"Down", VK_DOWN, kNone, {2, 6}, 0},
      {"Enter", VK_RETURN, kNone, {3, 6}, 0},
      {"Enter on the last row stays", VK_RETURN, kNone, {3, 6}, 0},
      {"Shift+Enter", VK_RETURN, kShift, {2, 6}, 0},
      {"Up", VK_UP, kNone, {1, 6}, 0},
      {"Up on the first row stays", VK_UP, kNone, {1, 6}, 0},
      {"Home", VK_HOME, kNone, {1, 1}, 0},
      {"End", VK_END, kNone, {1, 7}, 0},
      {"Ctrl+End", VK_END, kCtrl, {3, 7}, 0},
      {"Tab past the last cell is an edge", VK_TAB, kNone, {3, 7}, 1},
      {"Ctrl+Home", VK_HOME, kCtrl, {1, 1}, 0},
      {"Shift+Tab before the first cell is an edge", VK_TAB, kShift, {1, 1}, 1},
      {"Ctrl+Tab moves as Tab", VK_TAB, kCtrl, {1, 4}, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Press(*control_, step.key, step.mods), step.answer) << step.what;
    const Position now = CurrentOf(*control_);
    EXPECT_EQ(now.row, step.after.row) << step.what;
    EXPECT_EQ(now.column, step.after.column) << step.what;
  }
  EXPECT_EQ(host_.Count(GV_NOTIFY_TAB_OUT), 1);
  EXPECT_EQ(host_.Count(GV_NOTIFY_BACKTAB_OUT), 1);
  EXPECT_EQ(host_.Count(GV_NOTIFY_ROW_AFTER_LAST), 1);
  EXPECT_EQ(host_.Count(GV_NOTIFY_ROW_BEFORE_FIRST), 1);
}

// Page Down makes the row after the last shown one current and brings it to the top;
// Page Up goes back a page; the view follows the current row.
TEST_F(Navigation, PageKeysMoveAPageOfRows) {
  Open(40, 400, 120);
  ScrollManagerOf();
  const int32_t page = Page();
  EXPECT_EQ(manager_->FirstVisibleRow(), 1);
  EXPECT_EQ(manager_->LastVisibleRow(), page);
  Press(*control_, VK_NEXT);
  EXPECT_EQ(CurrentOf(*control_).row, 1 + page);
  EXPECT_EQ(manager_->FirstVisibleRow(), 1 + page);
  Press(*control_, VK_NEXT);
  EXPECT_EQ(CurrentOf(*control_).row, 1 + 2 * page);
  Press(*control_, VK_PRIOR);
  EXPECT_EQ(CurrentOf(*control_).row, 1 + page);
  EXPECT_EQ(manager_->FirstVisibleRow(), 1 + page);
  Press(*control_, VK_NEXT, kCtrl);  // brings the current cell into view, moves nothing
  EXPECT_EQ(CurrentOf(*control_).row, 1 + page);
  Press(*control_, VK_END, kCtrl);
  EXPECT_EQ(CurrentOf(*control_).row, 40);
  EXPECT_EQ(manager_->LastVisibleRow(), 40);
  Press(*control_, VK_HOME, kCtrl);
  EXPECT_EQ(CurrentOf(*control_).row, 1);
  EXPECT_EQ(manager_->FirstVisibleRow(), 1);
}

// Rows Down past the view scroll one line; the cell beyond the pane's right edge
// scrolls the view across.
TEST_F(Navigation, TheViewFollowsTheCurrentCell) {
  Open(40, 400, 120);
  ScrollManagerOf();
  for (int i = 0; i < 5; ++i) Press(*control_, VK_DOWN);
  EXPECT_EQ(CurrentOf(*control_).row, 6);
  EXPECT_EQ(manager_->FirstVisibleRow(), 6 - Page() + 1);
  EXPECT_EQ(manager_->HorizontalPosition(0), 0);
  Press(*control_, VK_END);  // g: 500 to 560, the report's right end
  EXPECT_EQ(CurrentOf(*control_).column, 7);
  EXPECT_EQ(manager_->HorizontalPosition(0), 560 - control_->Client().cx);
  Press(*control_, VK_HOME);
  EXPECT_EQ(manager_->HorizontalPosition(0), 0);
}

// A host that answers 2050 with 1 keeps the current row; answered 0 the row moves and
// 2048 tells the new row.
TEST_F(Navigation, TheHostCanVetoTheRowChange) {
  Open(3);
  host_.vetoAnswer = 1;
  host_.seen.clear();
  Press(*control_, VK_DOWN);
  EXPECT_EQ(CurrentOf(*control_).row, 1);
  ASSERT_EQ(host_.Count(GV_NOTIFY_ROW_FOCUS_CHANGING), 1);
  EXPECT_EQ(host_.seen[0].first, 1u);
  EXPECT_EQ(host_.seen[0].second, 2u);
  EXPECT_EQ(host_.Count(GV_NOTIFY_ROW_FOCUS_CHANGED), 0);
  Press(*control_, VK_TAB);  // within the row the host is not asked
  EXPECT_EQ(CurrentOf(*control_).column, 4);
  EXPECT_EQ(host_.Count(GV_NOTIFY_ROW_FOCUS_CHANGING), 1);

  host_.vetoAnswer = 0;
  host_.seen.clear();
  Press(*control_, VK_DOWN);
  EXPECT_EQ(CurrentOf(*control_).row, 2);
  EXPECT_EQ(CurrentOf(*control_).column, 4);
  ASSERT_EQ(host_.Count(GV_NOTIFY_ROW_FOCUS_CHANGED), 1);
  for (const Host::Seen& s : host_.seen)
    if (s.code == GV_NOTIFY_ROW_FOCUS_CHANGED) {
      EXPECT_EQ(s.first, 2u);
    }
  EXPECT_EQ(host_.Count(GV_NOTIFY_ITEM_FOCUS_CHANGED), 1);
}

// A host that destroys the report while it is asked about the row change ends the
// move, by a key or by the host's own call: nothing touches the gone instance.
HWND g_doomed;
LRESULT CALLBACK DestroyOnAsk(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == GV_NOTIFY_ROW_FOCUS_CHANGING) DestroyWindow(g_doomed);
  return 0;
}

TEST(NavigationKeys, AHostThatDestroysTheReportEndsTheMove) {
  struct Case {
    uint32_t style;
    bool byKey;
  } cases[] = {{0, true}, {GV_STYLE_FOCUS_RECT, true}, {0, false}};
  for (const Case& c : cases) {
    auto control = std::make_unique<painttest::Control>(NavigationReport(3), 400, 100, c.style);
    ASSERT_TRUE(control->ok()) << control->error;
    ASSERT_EQ(gvReportSetCurrentCell(control->instance->report, 1, 1), 0);
    g_doomed = control->window;
    gvSetHostCallback(control->instance, DestroyOnAsk, 0);
    if (c.byKey) EXPECT_EQ(Press(*control, VK_DOWN), 0);
    else EXPECT_EQ(gvReportSetCurrentCell(control->instance->report, 2, 1), -1);
    EXPECT_FALSE(IsWindow(g_doomed));
    control->window = nullptr;
  }
}

// The scroll codes of both bars: each moves the view, clamped to the range, and the
// host hears of each move.
TEST_F(Navigation, ScrollCodesMoveTheViewBothWays) {
  Open(40, 400, 120);
  ScrollManagerOf();
  HWND window = control_->window;
  const int32_t page = Page(), last = 40 - page + 1;
  const int32_t step = control_->Client().cx / 8, end = 560 - control_->Client().cx;
  struct Code {
    const char* what;
    UINT message;
    int code;
    int thumb;
    int32_t first;     // first shown row after it (vertical)
    int32_t position;  // horizontal position after it
  } codes[] = {
      {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 2, 0},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, 0, 2 + page, 0},
      {"line up", WM_VSCROLL, SB_LINEUP, 0, 1 + page, 0},
      {"page up", WM_VSCROLL, SB_PAGEUP, 0, 1, 0},
      {"bottom", WM_VSCROLL, SB_BOTTOM, 0, last, 0},
      {"top", WM_VSCROLL, SB_TOP, 0, 1, 0},
      {"thumb tracked without live scrolling", WM_VSCROLL, SB_THUMBTRACK, 10000, 1, 0},
      {"thumb released at the end", WM_VSCROLL, SB_THUMBPOSITION, 10000, last, 0},
      {"line right", WM_HSCROLL, SB_LINERIGHT, 0, last, step},
      {"page right stops at the end", WM_HSCROLL, SB_PAGERIGHT, 0, last, end},
      {"line left", WM_HSCROLL, SB_LINELEFT, 0, last, end - step},
      {"left", WM_HSCROLL, SB_LEFT, 0, last, 0},
      {"page left at the start", WM_HSCROLL, SB_PAGELEFT, 0, last, 0},
      {"right", WM_HSCROLL, SB_RIGHT, 0, last, end},
      {"thumb at the start", WM_HSCROLL, SB_THUMBPOSITION, 0, last, 0},
  };
  // Both bars show their 0..10000 range (hiding them at creation took their style
  // bits off the window, not off the control).
  for (const int bar : {SB_VERT, SB_HORZ}) {
    int low = -1, high = -1;
    GetScrollRange(window, bar, &low, &high);
    EXPECT_EQ(high, 10000) << bar;
  }
  host_.seen.clear();
  int moves = 0;
  for (const Code& c : codes) {
    const int32_t before = c.message == WM_VSCROLL ? manager_->VerticalPosition() : manager_->HorizontalPosition(0);
    SendMessageW(window, c.message, MAKEWPARAM(c.code, c.thumb), 0);
    EXPECT_EQ(manager_->FirstVisibleRow(), c.first) << c.what;
    EXPECT_EQ(manager_->HorizontalPosition(0), c.position) << c.what;
    const int32_t after = c.message == WM_VSCROLL ? manager_->VerticalPosition() : manager_->HorizontalPosition(0);
    moves += before != after;
  }
  EXPECT_EQ(host_.Count(2317) + host_.Count(2318), moves);
  EXPECT_EQ(CurrentOf(*control_).row, 1) << "scrolling leaves the current cell";
}

// A split at x = 1 is none; at 200 the split stands at 199 and the right pane goes on
// where the left one ends, scrolled by its own bar's requests.
TEST_F(Navigation, TheViewSplitsIntoTwoPanes) {
  Open(3, 400, 100);
  ScrollManagerOf();
  GVInstance* in = control_->instance;
  manager_->SetSplit(1);
  EXPECT_EQ(in->splitOffset, 0);
  manager_->SetSplit(200);
  EXPECT_EQ(in->splitOffset, 199);
  const int32_t bar = GetSystemMetrics(SM_CXFRAME) * 5 / 4, width = control_->Client().cx;
  EXPECT_EQ(manager_->HorizontalPosition(1), 199 + bar);
  EXPECT_EQ(manager_->HorizontalMaximum(1), 560 - (width - bar - 199));
  EXPECT_EQ(manager_->HorizontalMaximum(0), 560 - 199);
  manager_->ScrollPaneTo(1, 0);
  EXPECT_EQ(manager_->HorizontalPosition(1), 0);
  EXPECT_EQ(manager_->HorizontalPosition(0), 0);
  manager_->SetSplit(0);
  EXPECT_EQ(in->splitOffset, 0);
  EXPECT_EQ(manager_->HorizontalPosition(1), 0);
  EXPECT_EQ(manager_->HorizontalMaximum(0), 560 - width);
}

// A row taller than the view scrolls by a fifth of the view inside the current row,
// and VERTICALSCROLLPOSITION tells the offset; another current row shows from its top.
TEST(NavigationTallRows, ARowTallerThanTheViewScrollsInsideIt) {
  std::wstring source = NavigationReport(3);
  source.replace(source.find(L"detail(height=20)"), 17, L"detail(height=300)");
  painttest::Control control(source, 400, 150, WS_VSCROLL);
  ASSERT_TRUE(control.ok()) << control.error;
  GVInstance* in = control.instance;
  GVScrollManager* manager = in->report->ScrollManager();
  ASSERT_EQ(gvReportSetCurrentCell(in->report, 1, 1), 0);
  const int32_t visible = control.Client().cy - 20;
  EXPECT_EQ(in->verticalMaximum, 300 - visible);
  SendMessageW(control.window, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(in->report->VerticalScrollUnits(), visible / 5);
  SendMessageW(control.window, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(in->report->VerticalScrollUnits(), 300 - visible);
  EXPECT_EQ(manager->FirstVisibleRow(), 1);
  Press(control, VK_DOWN);
  EXPECT_EQ(gvReportCurrentRow(in->report), 2);
  EXPECT_EQ(manager->FirstVisibleRow(), 2);
  EXPECT_EQ(in->report->VerticalScrollUnits(), 0);
}

// Going to a row an as-needed retrieve has not fetched yet fetches rows until it
// exists; a row past the end stops at the last row.
TEST(NavigationRows, GoingToARowFetchesItFirst) {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  const std::wstring file =
      std::wstring(folder, length) + L"gvnav_asneeded_" + std::to_wstring(GetCurrentProcessId()) + L".db";
  DeleteFileW(file.c_str());
  const std::string report =
      "release 17;\ngridvale(units=1 color=16777215 processing=0)\n"
      "header(height=20) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t order by id\" "
      "retrieve.asneeded=yes)\n"
      "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" tabsequence=10 name=id)\n";
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {L"-",
       L"--db",
       L"ODBC",
       L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(file),
       L"--exec",
       L"CREATE TABLE t (id INTEGER)",
       L"--exec",
       L"INSERT INTO t WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100) SELECT x FROM c",
       L"--send",
       L"1320",
       L"-r",
       L"--send",
       L"1320",
       L"--send",
       L"1315",
       L"0",
       L"60",
       L"--current",
       L"--send",
       L"1320",
       L"--send",
       L"1315",
       L"0",
       L"500",
       L"--current",
       L"--send",
       L"1320"},
      report);
  DeleteFileW(file.c_str());
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  // The two statements, the rows before the retrieve, the first batch, then each go-to
  // answers the first shown row, the current cell and the rows then fetched. The
  // retrieve made column id current, and the go-to keeps it.
  ASSERT_EQ(lines.size(), 11u) << run.out;
  const int batch = std::stoi(lines[3]);
  EXPECT_GT(batch, 0) << run.out;
  EXPECT_LT(batch, 60) << run.out;
  EXPECT_EQ(lines[6], "60\t1\tid") << run.out;
  EXPECT_GE(std::stoi(lines[7]), 60) << run.out;
  EXPECT_LT(std::stoi(lines[7]), 100) << "no more rows than needed: " << run.out;
  EXPECT_LE(std::stoi(lines[5]), 60) << "row 60 is shown: " << run.out;
  EXPECT_GT(std::stoi(lines[5]), 60 - 15) << "row 60 is shown: " << run.out;
  EXPECT_EQ(lines[9], "100\t1\tid") << run.out;
  EXPECT_EQ(lines[10], "100") << run.out;
}

}  // namespace
