// kx_add_test: FOCUS
// The host's moves of a control's current cell: the answers of a bad row or column,
// cells that cannot take the focus passed to the next one, the host's veto of the row
// change, and gvtool's --set-cell and --current over the same moves.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "control/current_cell.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/notify.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"

namespace {

// Columns a (tab 10), b (tab 0), c (tab 20, protected), d (tab 30, not shown on row
// 2) and an object-less e; three rows.
const char kReport[] =
    "release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\nheader(height=20)\r\n"
    "detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    "column=(type=char(10) name=c dbname=\"c\") column=(type=char(10) name=d dbname=\"d\") "
    "column=(type=char(10) name=e dbname=\"e\") retrieve=\"select a from t\")\r\n"
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" tabsequence=10 name=a)\r\n"
    "column(band=detail id=2 x=\"60\" y=\"1\" height=\"18\" width=\"50\" tabsequence=0 name=b)\r\n"
    "column(band=detail id=3 x=\"120\" y=\"1\" height=\"18\" width=\"50\" tabsequence=20 protect=\"1\" name=c)\r\n"
    "column(band=detail id=4 x=\"180\" y=\"1\" height=\"18\" width=\"50\" tabsequence=30 name=d "
    "visible=\"1~tif(getrow() = 2, 0, 1)\")\r\n"
    "data(\"a1\" \"b1\" \"c1\" \"d1\" \"e1\" \"a2\" \"b2\" \"c2\" \"d2\" \"e2\" \"a3\" \"b3\" \"c3\" \"d3\" "
    "\"e3\")\r\n";

std::wstring Source() {
  const std::string text = kReport;
  return std::wstring(text.begin(), text.end());  // ASCII
}

// Answers 2050 with `veto` and counts what it was sent.
struct Host {
  GVInstance* instance = nullptr;
  int32_t veto = 0;
  std::vector<int> codes;
  static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t data) {
    Host* host = reinterpret_cast<Host*>(static_cast<uintptr_t>(data));
    host->codes.push_back(HIWORD(wParam));
    if (HIWORD(wParam) == GV_NOTIFY_ROW_FOCUS_CHANGING) gvSetNotifyAnswer(host->instance, host->veto);
    return 0;
  }
  void Attach(GVInstance* target) {
    instance = target;
    gvSetHostCallback(target, Callback, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
  }
  int Count(int code) const {
    int n = 0;
    for (int c : codes) n += c == code;
    return n;
  }
};

TEST(CurrentCell, TheHostMovesTheCurrentCellOfAControl) {
  painttest::Control control(Source(), 300, 100);
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVGridvale* report = control.instance->report;
  struct Case {
    const char* what;
    int32_t row, column;
    int32_t answer;
    int32_t currentRow, currentColumn;  // afterwards
  } cases[] = {
      {"a cell", 1, 4, 0, 1, 4},
      {"row 0", 0, 1, -1, 1, 4},
      {"a row past the end", 4, 1, -1, 1, 4},
      {"a column past the end", 1, 6, -2, 1, 4},
      {"a column of tab sequence 0", 1, 2, -4, 1, 4},
      {"a column without an object", 1, 5, -4, 1, 4},
      {"a protected column passes on to the next cell", 3, 3, 0, 3, 4},
      {"column 0 keeps the column", 1, 0, 0, 1, 4},
      {"a column not shown on the row passes on to the next row's first cell", 2, 4, 0, 3, 1},
      {"the first cell", 1, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gvReportSetCurrentCell(report, c.row, c.column), c.answer) << c.what;
    EXPECT_EQ(gvReportCurrentRow(report), c.currentRow) << c.what;
    EXPECT_EQ(gvReportCurrentColumn(report), c.currentColumn) << c.what;
  }
}

// Answered 1, notification 2050 keeps the row where it was, with the column the move
// asked for not taken either; answered 0 the move goes ahead and 2048 follows.
TEST(CurrentCell, AHostAnswerVetoesTheRowChange) {
  painttest::Control control(Source(), 300, 100);
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVGridvale* report = control.instance->report;
  ASSERT_EQ(gvReportSetCurrentCell(report, 1, 1), 0);
  Host host;
  host.Attach(control.instance);
  host.veto = 1;
  EXPECT_EQ(gvReportSetCurrentCell(report, 3, 4), 0);
  EXPECT_EQ(gvReportCurrentRow(report), 1);
  EXPECT_EQ(gvReportCurrentColumn(report), 1);
  EXPECT_EQ(gvReportSetCurrentCell(report, 2, 0), 0);
  EXPECT_EQ(gvReportCurrentRow(report), 1);
  EXPECT_EQ(host.Count(GV_NOTIFY_ROW_FOCUS_CHANGING), 2);
  EXPECT_EQ(host.Count(GV_NOTIFY_ROW_FOCUS_CHANGED), 0);
  EXPECT_EQ(gvReportSetCurrentCell(report, 1, 4), 0) << "the same row needs no consent";
  EXPECT_EQ(gvReportCurrentColumn(report), 4);
  EXPECT_EQ(host.Count(GV_NOTIFY_ROW_FOCUS_CHANGING), 2);

  host.veto = 0;
  EXPECT_EQ(gvReportSetCurrentCell(report, 3, 1), 0);
  EXPECT_EQ(gvReportCurrentRow(report), 3);
  EXPECT_EQ(gvReportCurrentColumn(report), 1);
  EXPECT_EQ(host.Count(GV_NOTIFY_ROW_FOCUS_CHANGED), 1);
}

// In a single-selection control (style 0x4) the current row is the one selected row.
TEST(CurrentCell, SingleSelectionFollowsTheCurrentRow) {
  painttest::Control control(Source(), 300, 100, GV_STYLE_FOCUS_RECT);
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVGridvale* report = control.instance->report;
  for (const int32_t row : {2, 3, 1}) {
    ASSERT_EQ(gvReportSetCurrentCell(report, row, 1), 0);
    for (int32_t other = 1; other <= 3; ++other)
      EXPECT_EQ(gvReportIsRowSelected(report, other), other == row ? 1 : 0) << row << " " << other;
  }
}

// What a window repaints: the update regions of its WM_PAINT messages, gathered by a
// subclass of the window.
struct PaintedArea {
  static HRGN& Region() {
    static HRGN region = nullptr;
    return region;
  }
  static WNDPROC& Original() {
    static WNDPROC original = nullptr;
    return original;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && Region()) {
      HRGN update = CreateRectRgn(0, 0, 0, 0);
      if (GetUpdateRgn(window, update, FALSE) != ERROR) CombineRgn(Region(), Region(), update, RGN_OR);
      DeleteObject(update);
    }
    return CallWindowProcW(Original(), window, message, wParam, lParam);
  }
  explicit PaintedArea(HWND window) : window_(window) {
    Region() = CreateRectRgn(0, 0, 0, 0);
    Original() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~PaintedArea() {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Original()));
    DeleteObject(Region());
    Region() = nullptr;
  }
  void Clear() const { SetRectRgn(Region(), 0, 0, 0, 0); }
  bool Holds(int x, int y) const { return PtInRegion(Region(), x, y) != FALSE; }

 private:
  HWND window_;
};

// A move of the current cell repaints the rows it leaves and takes (their strips, the
// focus frame's two pixels over the edges included), not the whole window: two columns
// whose looks depend on nothing, the rows at 20, 40 and 60 below the 20-pixel header,
// and the space below them and right of the columns empty.
TEST(CurrentCell, AMoveRepaintsOnlyTheRowsItLeavesAndTakes) {
  const std::string text =
      "release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\nheader(height=20)\r\n"
      "detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      "retrieve=\"select a, b from t\")\r\n"
      "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" tabsequence=10 name=a)\r\n"
      "column(band=detail id=2 x=\"60\" y=\"1\" height=\"18\" width=\"50\" tabsequence=20 name=b)\r\n"
      "data(\"a1\" \"b1\" \"a2\" \"b2\" \"a3\" \"b3\")\r\n";
  painttest::Control control(std::wstring(text.begin(), text.end()), 300, 100);
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVGridvale* report = control.instance->report;
  const PaintedArea painted(control.window);
  struct Case {
    const char* what;
    int32_t fromRow, toRow, toColumn;
    std::vector<int> repainted, kept;  // y of points in rows that must (not) be repainted
  } cases[] = {
      {"to the next row", 1, 2, 1, {30, 50}, {10, 70, 90}},
      {"to the last row", 1, 3, 2, {30, 70}, {10, 50, 90}},
      {"along the row", 2, 2, 2, {50}, {10, 30, 70, 90}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(gvReportSetCurrentCell(report, c.fromRow, 1), 0) << c.what;
    UpdateWindow(control.window);
    painted.Clear();
    ASSERT_EQ(gvReportSetCurrentCell(report, c.toRow, c.toColumn), 0) << c.what;
    UpdateWindow(control.window);
    for (int y : c.repainted) EXPECT_TRUE(painted.Holds(260, y)) << c.what << ": y " << y;
    for (int y : c.kept) EXPECT_FALSE(painted.Holds(260, y)) << c.what << ": y " << y;
  }
}

// gvtool moves the cell with semantic 122 and 112 and reads it back with 60, 48 and 49.
TEST(CurrentCell, GvtoolSetsAndReadsTheCurrentCell) {
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                            {L"-", L"--current", L"--set-cell", L"1", L"d", L"--current", L"--set-cell", L"3", L"3",
                             L"--current", L"--set-cell", L"9", L"1", L"--set-cell", L"1", L"b", L"--current"},
                            kReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  // Row 9 is refused and column 1 then taken on the current row.
  EXPECT_EQ(run.out, "1\t0\t\n0\t0\n1\t4\td\n0\t0\n3\t4\td\n-1\t0\n0\t-4\n1\t1\ta\n");
}

}  // namespace
