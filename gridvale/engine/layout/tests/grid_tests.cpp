// The grid column table of grid-style reports: columns packed from x = 2 with the
// gobs of the other bands following them, hidden columns, moves and resizes, and
// when grid lines show. Reports are in pixel units, so that a describe of x or
// width answers pixels.
#include <gtest/gtest.h>

#include <string>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "layout/grid_painter.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

using kxsupport::Narrow;

// Three columns written out of order (b at 50, c at 170, a at 300), a header text
// over each, and a line under a in the summary band.
std::wstring GridSource(const std::wstring& extra = L"", const std::wstring& processing = L"1",
                        const wchar_t* ax = L"300", const wchar_t* bx = L"50", const wchar_t* cx = L"170") {
  return L"release 17;\r\ngridvale(units=1 processing=" + processing +
         L")\r\nheader(height=20)\r\ndetail(height=24)\r\nsummary(height=10)\r\n"
         L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
         L"column=(type=char(10) name=c dbname=\"c\") retrieve=\"select a, b, c from t\")\r\n"
         L"data(\"a1\",\"b1\",\"c1\",\"a2\",\"b2\",\"c2\")\r\n"
         L"column(band=detail id=1 x=\"" +
         ax +
         L"\" y=\"2\" height=\"20\" width=\"60\" name=a tabsequence=30)\r\n"
         L"column(band=detail id=2 x=\"" +
         bx +
         L"\" y=\"2\" height=\"20\" width=\"80\" name=b tabsequence=10)\r\n"
         L"column(band=detail id=3 x=\"" +
         cx +
         L"\" y=\"2\" height=\"20\" width=\"40\" name=c tabsequence=20)\r\n"
         L"text(band=header text=\"A\" x=\"305\" y=\"2\" height=\"16\" width=\"50\" name=a_t)\r\n"
         L"text(band=header text=\"B\" x=\"50\" y=\"2\" height=\"16\" width=\"80\" name=b_t)\r\n"
         L"text(band=header text=\"C\" x=\"172\" y=\"2\" height=\"16\" width=\"30\" name=c_t)\r\n" +
         extra;
}

class Grid {
 public:
  explicit Grid(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    this->error = Narrow(error);
    if (instance && instance->report) instance->report->InitData();
  }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  ~Grid() {
    if (instance) gvDestroyInstance(instance);
  }

  std::string Describe(const wchar_t* request) const {
    wchar_t* answer = Get_Describe(instance, request);
    std::string text = answer ? Narrow(answer) : "(null)";
    if (answer) KcPoolFree(instance->pool, answer);
    return text;
  }
  std::string Modify(const wchar_t* request) const {
    wchar_t* answer = gvModify(instance->report, request);
    std::string text = answer ? Narrow(answer) : "";
    if (answer) KcPoolFree(instance->pool, answer);
    return text;
  }
  GVGridColumnTable* Table() const { return instance->gridColumns; }
  GVGob* Gob(const wchar_t* name) const { return instance->report->FindGob(instance->report->FindObjectByName(name)); }

  GVInstance* instance = nullptr;
  std::string error;
};

// x and width of the named gobs, "x/width" joined by blanks.
std::string Places(const Grid& grid, std::initializer_list<const wchar_t*> names) {
  std::string out;
  for (const wchar_t* name : names) {
    if (!out.empty()) out += ' ';
    const std::wstring x = std::wstring(name) + L".x";
    const std::wstring width = std::wstring(name) + L".width";
    out += grid.Describe(x.c_str()) + "/" + grid.Describe(width.c_str());
  }
  return out;
}

TEST(GridColumns, PackFromTwoInXOrderWithTheirHeaders) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  ASSERT_NE(grid.Table(), nullptr);
  EXPECT_EQ(grid.Table()->count, 3);
  // b (80 wide) first at 2, c 2 pixels after b's end, a 2 after c's; each header
  // text takes its column's x and width.
  EXPECT_EQ(Places(grid, {L"b", L"c", L"a"}), "2/80 84/40 126/60");
  EXPECT_EQ(Places(grid, {L"b_t", L"c_t", L"a_t"}), "2/80 84/40 126/60");
  EXPECT_EQ(grid.Table()->ColumnGob(0), grid.Gob(L"b"));
  EXPECT_EQ(grid.instance->reportWidth, 186);
}

TEST(GridColumns, OtherStylesKeepTheirPositions) {
  Grid grid(GridSource(L"", L"0"));
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  EXPECT_EQ(grid.Table(), nullptr);
  EXPECT_EQ(Places(grid, {L"b", L"c", L"a"}), "50/80 170/40 300/60");
}

TEST(GridColumns, AttachedGobsAndShapesFollowTheirColumn) {
  // Columns already packed: a text overlapping c and a goes to the column its name
  // starts with, one that overlaps no column to column 0, and a rectangle 10
  // pixels into a keeps its size and place in the build.
  Grid grid(
      GridSource(L"text(band=summary text=\"x\" x=\"100\" y=\"0\" height=\"8\" width=\"120\" name=c_sum)\r\n"
                 L"text(band=summary text=\"y\" x=\"900\" y=\"0\" height=\"8\" width=\"20\" name=far)\r\n"
                 L"rectangle(band=summary x=\"136\" y=\"0\" height=\"8\" width=\"20\" name=box)\r\n",
                 L"1", L"126", L"2", L"84"));
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  EXPECT_EQ(Places(grid, {L"c_sum", L"far", L"box"}), "84/40 2/80 136/20");
  // A move lays the grid out with the shapes following: the box keeps its offset.
  GVGridColumnTable* table = grid.Table();
  table->current = 2;
  table->target = 0;
  EXPECT_EQ(table->MoveColumn(), 1);
  EXPECT_EQ(Places(grid, {L"a", L"b", L"c", L"box"}), "2/60 64/80 146/40 12/20");
}

TEST(GridColumns, MovesCarryHeadersAndRenumberTheTabOrder) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridColumnTable* table = grid.Table();
  // Onto its own place or the next one: nothing.
  for (int target : {1, 2}) {
    table->current = 1;
    table->target = static_cast<int16_t>(target);
    EXPECT_EQ(table->MoveColumn(), 0) << target;
  }
  table->current = 0;  // b
  table->target = 3;   // behind the last
  EXPECT_EQ(table->MoveColumn(), 1);
  EXPECT_EQ(Places(grid, {L"c", L"a", L"b"}), "2/40 44/60 106/80");
  EXPECT_EQ(Places(grid, {L"c_t", L"a_t", L"b_t"}), "2/40 44/60 106/80");
  EXPECT_EQ(grid.Describe(L"c.tabsequence") + grid.Describe(L"a.tabsequence") + grid.Describe(L"b.tabsequence"),
            "102030");
}

TEST(GridColumns, AWidthWithAnExpressionKeepsAllOfItWhenLaidOut) {
  // A default, a tab, then an expression far longer than any fixed buffer.
  std::wstring expression = L"60";
  for (int i = 0; i < 700; ++i) expression += L" + 0";
  std::wstring source = GridSource();
  source.replace(source.find(L"width=\"80\""), 10, L"width=\"80~t" + expression + L"\"");
  Grid grid(source);
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  auto* width =
      reinterpret_cast<const GVExprValue*>(reinterpret_cast<GVColumnGobRecord*>(grid.Gob(L"b")->Record())->width);
  ASSERT_NE(width, nullptr);
  const std::wstring text = width->text ? width->text : L"";
  const size_t tab = text.find(L'\t');
  ASSERT_NE(tab, std::wstring::npos);
  EXPECT_EQ(text.size() - tab - 1, expression.size());
  EXPECT_TRUE(text.compare(tab + 1, std::wstring::npos, expression) == 0);
  // The expression gives the width: b is 60 wide, c follows it.
  EXPECT_EQ(grid.Describe(L"c.x"), "64");
}

TEST(GridColumns, HiddenColumnsSortLastAndDoNotCount) {
  std::wstring source = GridSource();
  source.replace(source.find(L"name=c tabsequence=20"), 21, L"name=c tabsequence=20 visible=\"0\"");
  Grid grid(source);
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridColumnTable* table = grid.Table();
  EXPECT_EQ(table->count, 2);
  EXPECT_EQ(table->total, 3);
  EXPECT_EQ(table->ColumnGob(2), grid.Gob(L"c"));
  EXPECT_EQ(Places(grid, {L"b", L"a"}), "2/80 84/60");
  // The header text of the hidden column is hidden with it; the others show.
  EXPECT_EQ(gvGobIsVisible(grid.instance, grid.Gob(L"c_t")->Record()), 0);
  EXPECT_EQ(gvGobIsVisible(grid.instance, grid.Gob(L"b_t")->Record()), 1);
}

TEST(GridColumns, ResizeWidensTheColumnAndMovesTheOnesRightOfIt) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridvale* report = grid.instance->report;
  GVGridColumnTable* table = grid.Table();
  // b's right edge is at 82: drag it 20 pixels to the right.
  table->resize = 0;
  gvUpdateCellSelection(report, 102, 0);
  gvEndGridColumnDrag(report);
  EXPECT_EQ(Places(grid, {L"b", L"c", L"a"}), "2/100 104/40 146/60");
  EXPECT_EQ(Places(grid, {L"b_t", L"c_t", L"a_t"}), "2/100 104/40 146/60");
  EXPECT_NE(grid.instance->stateFlags & GV_STATE_COLUMNS_CHANGED, 0u);
}

TEST(GridColumns, ModifiesRepackAndDestroyedGobsLeaveTheTable) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  EXPECT_EQ(grid.Modify(L"b.width=100"), "");
  EXPECT_EQ(Places(grid, {L"b", L"c", L"a", L"a_t"}), "2/100 104/40 146/60 146/60");
  EXPECT_EQ(grid.Modify(L"destroy b_t destroy c"), "");
  EXPECT_EQ(grid.Table()->count, 2);
  EXPECT_EQ(Places(grid, {L"b", L"a", L"a_t"}), "2/100 104/60 104/60");
  EXPECT_EQ(grid.Modify(L"create text(band=header text=\"N\" x=\"110\" y=\"2\" height=\"16\" width=\"20\" name=n_t)"),
            "");
  EXPECT_EQ(Places(grid, {L"n_t"}), "104/60");
  GVPaintContext paint;
  EXPECT_EQ(gvGridRightEdge(grid.instance->report, &paint), 164);
}

TEST(GridColumns, DropIndexFollowsTheColumnMiddles) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridPainter* painter = gvGridPainterOf(grid.instance->report);
  ASSERT_NE(painter, nullptr);
  // Column 1 (c) spans 84-124: its left half gives 1, its right half 2.
  EXPECT_EQ(painter->DropIndexAt(90, 1), 1);
  EXPECT_EQ(painter->DropIndexAt(110, 1), 2);
  EXPECT_EQ(painter->DropIndexAt(500, 1), 3);
  EXPECT_EQ(painter->DropMarkX(2), 124);
  EXPECT_EQ(painter->DropMarkX(0), 0);
}

TEST(GridColumns, HorizontalStepsSnapToColumnEdges) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridvale* report = grid.instance->report;
  // A wide pane: the next column (c at 84) is within two line steps, so a line
  // right goes to 2 pixels before it.
  report->SetDisplaySize(800, 200);
  EXPECT_EQ(gvGridScrollStep(report, 1, 0, 50), 82);
  EXPECT_EQ(gvGridScrollStep(report, 6, 0, 50), 0);
  EXPECT_EQ(gvGridScrollStep(report, 3, 0, 50), 0);  // everything fits
  // A narrow pane: the proposed step stands; the rightmost puts a's right edge (186)
  // at the pane's right edge.
  report->SetDisplaySize(100, 200);
  EXPECT_EQ(gvGridScrollStep(report, 1, 0, 50), 50);
  EXPECT_EQ(gvGridScrollStep(report, 7, 0, 50), 86);
  EXPECT_EQ(gvGridScrollStep(report, 3, 0, 50), 82);
  EXPECT_EQ(gvGridScrollStep(report, 9, 0, 50), 0);
}

TEST(GridColumns, GridLinesShowByKindAndSurface) {
  Grid grid(GridSource());
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  GVGridvale* report = grid.instance->report;
  // grid.lines: 0 always, 1 never, 2 on screen only, 3 in preview and on paper only.
  const struct {
    const wchar_t* modify;
    int screen, preview, printing;
  } cases[] = {{L"gridvale.grid.lines=0", 1, 1, 1},
               {L"gridvale.grid.lines=1", 0, 0, 0},
               {L"gridvale.grid.lines=2", 1, 0, 0},
               {L"gridvale.grid.lines=3", 0, 1, 1},
               {L"gridvale.grid.lines=7", 0, 0, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(grid.Modify(c.modify), "") << Narrow(c.modify);
    grid.instance->stateFlags &= ~(GV_STATE_PRINT_PREVIEW | GV_STATE_PRINTING);
    EXPECT_EQ(gvGridLinesVisible(report), c.screen) << Narrow(c.modify);
    grid.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
    EXPECT_EQ(gvGridLinesVisible(report), c.preview) << Narrow(c.modify);
    grid.instance->stateFlags ^= GV_STATE_PRINT_PREVIEW | GV_STATE_PRINTING;
    EXPECT_EQ(gvGridLinesVisible(report), c.printing) << Narrow(c.modify);
  }
  grid.instance->stateFlags &= ~GV_STATE_PRINTING;
}

}  // namespace
