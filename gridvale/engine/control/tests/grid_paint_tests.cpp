// The grid lines of a grid report, read back as pixels of a DIB pre-filled with
// magenta: a vertical line at each packed column's right edge, a line under each
// row and under the header area, in the grid colour.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "layout/layout_visitor.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "expr/syntax_context.h"
#include "layout/grid_painter.h"
#include "rowstore/table_data.h"

namespace {

const COLORREF kMagenta = painttest::kFill;

// Three columns written out of order; packed they stand at 2 (80 wide), 84 (40)
// and 126 (60), so their lines stand at 82, 124 and 186.
std::wstring GridSource(const std::wstring& report = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=1 " + report +
         L")\r\nheader(height=20)\r\ndetail(height=24)\r\n"
         L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
         L"column=(type=char(10) name=c dbname=\"c\") retrieve=\"select a, b, c from t\")\r\n"
         L"data(\"a1\",\"b1\",\"c1\",\"a2\",\"b2\",\"c2\")\r\n"
         L"column(band=detail id=1 x=\"300\" y=\"2\" height=\"20\" width=\"60\" name=a)\r\n"
         L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"20\" width=\"80\" name=b)\r\n"
         L"column(band=detail id=3 x=\"170\" y=\"2\" height=\"20\" width=\"40\" name=c)\r\n";
}

using painttest::Dib;

// The columns of row y that are not magenta, as "x0-x1" runs joined by blanks.
std::string RunsAt(const Dib& dib, int y) {
  std::string out;
  for (int x = 0; x < dib.width(); ++x) {
    if (dib.Pixel(x, y) == kMagenta) continue;
    int end = x;
    while (end + 1 < dib.width() && dib.Pixel(end + 1, y) != kMagenta) ++end;
    out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(end);
    x = end;
  }
  return out;
}

class GridReport {
 public:
  explicit GridReport(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    if (!instance || !instance->report) return;
    instance->report->InitData();
    instance->report->SetDisplaySize(300, 120);
    gvRunLayout(instance->report, nullptr, 1);
    // The rows start below the header area, and both rows are shown.
    instance->detailBand->layout[1] = instance->report->HeaderHeight();
    instance->rowData->firstShownRow = 0;
    instance->rowData->lastShownRow = 1;
  }
  ~GridReport() {
    if (instance) gvDestroyInstance(instance);
  }
  GridReport(const GridReport&) = delete;
  GridReport& operator=(const GridReport&) = delete;

  void Modify(const wchar_t* text) {
    wchar_t* answer = gvModify(instance->report, text);
    if (answer) KcPoolFree(instance->pool, answer);
  }
  void Paint(Dib& dib) {
    GVPaintContext paint;
    paint.dc = dib.dc();
    gvPaintGridLines(instance->report, &paint);
  }

  GVInstance* instance = nullptr;
};

TEST(GridPaint, LinesStandAtThePackedColumnEdges) {
  GridReport report(GridSource());
  ASSERT_NE(report.instance, nullptr);
  Dib dib(300, 120);
  report.Paint(dib);
  // The header area is 21 pixels high (20 and its line); rows are 24 high.
  const COLORREF grid = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(RunsAt(dib, 10), "82-82 124-124 186-186");  // inside the header
  EXPECT_EQ(RunsAt(dib, 30), "82-82 124-124 186-186");  // inside row 1
  EXPECT_EQ(RunsAt(dib, 20), "0-186");                  // under the header area
  EXPECT_EQ(RunsAt(dib, 44), "0-186");                  // under row 1
  EXPECT_EQ(RunsAt(dib, 68), "0-186");                  // under row 2
  EXPECT_EQ(RunsAt(dib, 80), "");                       // below the rows
  EXPECT_EQ(dib.Pixel(82, 30), grid);
  EXPECT_EQ(dib.Pixel(100, 44), grid);
}

TEST(GridPaint, LinesTakeTheGridColourAndKind) {
  {
    GridReport report(GridSource(L"grid.color=255"));
    ASSERT_NE(report.instance, nullptr);
    Dib dib(300, 120);
    report.Paint(dib);
    EXPECT_EQ(dib.Pixel(82, 30), RGB(255, 0, 0));
    EXPECT_EQ(dib.Pixel(100, 44), RGB(255, 0, 0));
  }
  {
    // On a button-face detail band the system grid colour turns to the shadow.
    GridReport report(GridSource());
    ASSERT_NE(report.instance, nullptr);
    report.Modify(L"gridvale.detail.color=\"67108864\"");
    Dib dib(300, 120);
    report.Paint(dib);
    EXPECT_EQ(dib.Pixel(82, 30), GetSysColor(COLOR_BTNSHADOW));
  }
  for (const wchar_t* kind : {L"gridvale.grid.lines=1", L"gridvale.grid.lines=3"}) {
    GridReport report(GridSource());
    ASSERT_NE(report.instance, nullptr);
    report.Modify(kind);
    Dib dib(300, 120);
    report.Paint(dib);
    EXPECT_EQ(RunsAt(dib, 30) + RunsAt(dib, 44), "") << kxsupport::Narrow(kind);
  }
}

TEST(GridPaint, CellsAreHitAtThePackedColumns) {
  std::wstring source = GridSource();
  for (const std::wstring name : {L"name=a)", L"name=b)", L"name=c)"})
    source.replace(source.find(name), name.size(), name.substr(0, 6) + L" tabsequence=10)");
  GridReport report(source);
  ASSERT_NE(report.instance, nullptr);
  GVGridvale* grid = report.instance->report;
  // Without a current item no column cell is hit; with one in the tab order, the
  // packed columns are: b at 2-82, c at 84-124; the gap and the header hit nothing.
  EXPECT_EQ(gvGridObjectAtPoint(grid, 0, 50, 30), nullptr);
  report.instance->rowData->currentColumnGob = 0;
  EXPECT_EQ(gvGridObjectAtPoint(grid, 0, 50, 30), grid->FindGob(grid->FindObjectByName(L"b")));
  EXPECT_EQ(gvGridObjectAtPoint(grid, 1, 100, 50), grid->FindGob(grid->FindObjectByName(L"c")));
  EXPECT_EQ(gvGridObjectAtPoint(grid, 0, 83, 30), nullptr);
  EXPECT_EQ(gvGridObjectAtPoint(grid, 0, 50, 10), nullptr);
  EXPECT_EQ(gvGridObjectAtPoint(grid, 2, 50, 30), nullptr);
}

TEST(GridPaint, TheLinesTakeTheirOwnClipAndGiveTheCallersBack) {
  // The band painted last (a footer at the bottom) leaves its clip on the DC.
  GridReport report(GridSource());
  ASSERT_NE(report.instance, nullptr);
  Dib dib(300, 120);
  HRGN footer = CreateRectRgn(0, 110, 300, 120);
  SelectClipRgn(dib.dc(), footer);
  report.Paint(dib);
  EXPECT_EQ(RunsAt(dib, 30), "82-82 124-124 186-186");
  EXPECT_EQ(RunsAt(dib, 44), "0-186");
  HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dib.dc(), after), 1);
  EXPECT_TRUE(EqualRgn(after, footer));
  DeleteObject(after);
  DeleteObject(footer);
}

TEST(GridPaint, TheControlPaintsItsPackedColumnsAndLines) {
  // Through the window: WM_PRINTCLIENT paints the texts at the packed columns and
  // the grid lines at their edges.
  std::wstring source = GridSource(L"color=16777215");
  source += L"text(band=header text=\"B\" x=\"50\" y=\"2\" height=\"16\" width=\"80\" name=b_t)\r\n";
  painttest::Control control(source, 250, 100);
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  Dib dib(250, 100);
  control.Print(dib);
  const COLORREF grid = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(dib.Pixel(82, 30), grid);
  EXPECT_EQ(dib.Pixel(124, 30), grid);
  EXPECT_EQ(dib.Pixel(186, 30), grid);
  EXPECT_EQ(dib.Pixel(50, 44), grid);  // under the first row
  // b's text ink stands in b's packed cell (2-82), none in the source's place of c.
  EXPECT_GT(dib.Count(RGB(0, 0, 0), 2, 21, 82, 44), 0);
  EXPECT_EQ(dib.Count(RGB(0, 0, 0), 190, 0, 250, 100), 0);
}

TEST(GridPaint, HiddenByWidthZeroDrawsNoColumnLine) {
  std::wstring source = GridSource();
  source.replace(source.find(L"width=\"40\""), 10, L"width=\"0\"");
  GridReport report(source);
  ASSERT_NE(report.instance, nullptr);
  Dib dib(300, 120);
  report.Paint(dib);
  // c collapses: a moves up to 84 and ends at 144; no line of its own for c.
  EXPECT_EQ(RunsAt(dib, 30), "82-82 144-144");
}

}  // namespace
