// The table grid of the table layouts: reports in pixel units on a 96-dpi screen at
// grid resolution 8 and 8, so that every 12 pixels of the source are one grid unit.
// The sources put texts where a case wants them; the grid is read back as column
// boundaries, spans, the overlap winners' places and each band's cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/gob_record.h"
#include "html/table_grid.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// A text section at grid units (x, y, width, height) of `band`.
std::wstring Text(const wchar_t* name, const wchar_t* band, int x, int y, int width, int height) {
  // Grid unit 5 becomes "60". Cases can then be written and read back in the same small numbers.
  auto px = [](int units) { return std::to_wstring(units * 12); };
  return std::wstring(L"text(band=") + band + L" text=\"" + name + L"\" x=\"" + px(x) + L"\" y=\"" + px(y) +
         L"\" width=\"" + px(width) + L"\" height=\"" + px(height) + L"\" name=" + name + L")\r\n";
}

// The header and the detail band are each 120 pixels high, ten grid units, so a text placed below
// unit 10 would leave its band. The summary and footer have no height.
std::wstring Source(const std::wstring& sections, const wchar_t* report = L"") {
  return std::wstring(L"release 17;\r\ngridvale(units=1 processing=0 ") + report +
         L")\r\nheader(height=120)\r\ndetail(height=120)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(10) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
         L"data(\"x\",\"y\")\r\n" +
         sections;
}

// The empty RenderRows lets a region be built and its cells read without rendering anything.
class Region : public GVSGMLTableRegion {
 public:
  using GVSGMLTableRegion::GVSGMLTableRegion;
  void RenderRows(int32_t, int, int32_t) override {}
};

class Grid {
 public:
  // The steps depend on each other: the data is initialised before the layout is attached, the
  // controls are collected from the attached instance, and the columns come from the collected
  // controls.
  explicit Grid(const std::wstring& sections, int overlaps = 1, int32_t first = -1, int32_t last = -1)
      : layout(first, last, 8, 8, overlaps) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(Source(sections).c_str(), error, nullptr, nullptr);
    // A constructor cannot use the fatal ASSERT macros, so a failed compile only returns here.
    // Callers must check ok() before Cell, Columns or Cells, which use the instance without a
    // check.
    if (!instance || !instance->report) return;
    instance->report->InitData();
    layout.AttachInstance(instance);
    layout.CollectControls();
    layout.BuildColumns();
  }
  // Grid owns what gvCompile returned, including an instance without a report, so the check here
  // is on the instance alone and not on ok().
  ~Grid() {
    if (instance) gvDestroyInstance(instance);
  }
  // A copy would hold the same instance pointer and destroy it a second time.
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  bool ok() const { return instance && instance->report; }
  const GVCellRect* Cell(const wchar_t* name) const { return layout.CellOf(instance->report->FindObjectByName(name)); }
  // "first-end" column range of a control, "-" when it takes no cell.
  std::string Columns(const wchar_t* name) const {
    // Two different states give "-": no rectangle at all, and a rectangle that is no longer
    // active. The end is exclusive, so "0-2" covers columns 0 and 1.
    const GVCellRect* c = Cell(name);
    if (!c || !c->active) return "-";
    return std::to_string(c->firstColumn) + "-" + std::to_string(c->endColumn);
  }
  std::string Boundaries() const {
    std::string out;
    // Every entry ends in a space, the last one too, so expected strings need the trailing space.
    for (const GVTableColumn& c : layout.Columns()) out += std::to_string(c.start) + ":" + std::to_string(c.end) + " ";
    return out;
  }
  std::unique_ptr<Region> BandRegion(GVBandRecord* band) const {
    // The region takes its column count from the layout, so BuildColumns must have run before.
    // BuildLayout then fills the rows and cells that Cells reads.
    auto region = std::make_unique<Region>(instance, band, &layout, layout.ColumnCount(), -1, -1, 0);
    region->BuildLayout();
    return region;
  }
  // The band's cells row by row: the origin's name, "<" covered from the left, "^"
  // covered from above, "|" a free row start, "." free; rows joined by "/".
  std::string Cells(GVBandRecord* band) const {
    auto region = BandRegion(band);
    std::string out;
    for (int32_t r = 0; r < region->RowCount(); ++r) {
      if (r) out += "/";
      for (int32_t c = 0; c < region->GridColumns(); ++c) {
        const GVGridCell& cell = region->CellAt(r, c);
        switch (cell.mark) {
          case GV_CELL_ORIGIN: {
            // Only the first letter is kept, so controls of one band need different initials to be
            // told apart.
            const wchar_t* name = cell.rect->control->name;
            out += static_cast<char>(name[0]);
            break;
          }
          case GV_CELL_COVERED_LEFT:
            out += "<";
            break;
          case GV_CELL_COVERED_ABOVE:
            out += "^";
            break;
          case GV_CELL_ROW_START_FREE:
            out += "|";
            break;
          default:
            out += ".";
            break;
        }
      }
    }
    return out;
  }

  GVSGMLTableRenderer layout;
  GVInstance* instance = nullptr;
};

TEST(TableGrid, SpansAcrossTheColumnsOfOtherBands) {
  // h has edges at 0 and 20 only. The boundary at 10 comes from b and c in the detail band, which
  // is why h covers two columns in its own band.
  Grid g(Text(L"h", L"header", 0, 0, 20, 2) + Text(L"b", L"detail", 0, 0, 10, 2) + Text(L"c", L"detail", 10, 0, 10, 2));
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.layout.ColumnCount(), 2);
  EXPECT_EQ(g.Boundaries(), "0:10 10:20 ");
  EXPECT_EQ(g.layout.Columns()[0].width, 110);  // 11 pixels a unit
  EXPECT_EQ(g.layout.TotalWidth(), 220);
  EXPECT_EQ(g.Columns(L"h"), "0-2");
  EXPECT_EQ(g.Cells(g.instance->headerBands), "h<");
  EXPECT_EQ(g.Cells(g.instance->detailBand), "bc");
}

TEST(TableGrid, EdgesOneUnitApartShareABoundaryButAOneUnitControlKeepsItsColumn) {
  // The edges are 0, 10, 11, 20 and 21. The 11 joins the 10, so c starts in the column that begins
  // at 10. The 20 and 21 are just as close, but they are the two sides of d, and joining them
  // would leave d without a column.
  Grid g(Text(L"b", L"detail", 0, 0, 10, 2) + Text(L"c", L"detail", 11, 0, 9, 2) + Text(L"d", L"detail", 20, 0, 1, 2));
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.Boundaries(), "0:10 10:20 20:21 ");
  EXPECT_EQ(g.Columns(L"b"), "0-1");
  EXPECT_EQ(g.Columns(L"c"), "1-2");
  EXPECT_EQ(g.Columns(L"d"), "2-3");
}

TEST(TableGrid, RowsSpanAndABandStartingLowGetsAnEmptyFirstRow) {
  // The tops and bottoms are 2, 4 and 6. The space from 0 to 2 becomes row 0 with nothing in it, t
  // fills rows 1 and 2, and v starts beside the lower half of t.
  Grid g(Text(L"t", L"detail", 0, 2, 10, 4) + Text(L"u", L"detail", 10, 2, 10, 2) +
         Text(L"v", L"detail", 10, 4, 10, 2));
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.Cells(g.instance->detailBand), "|./tu/^v");
  const GVCellRect* t = g.Cell(L"t");
  EXPECT_EQ(t->firstRow, 1);
  EXPECT_EQ(t->endRow, 3);
}

struct OverlapCase {
  const char* what;
  std::wstring sections;
  const char* cells;  // the detail band's cells afterwards
  // Where a control is dropped, this names the survivor, and the position shows that it did not
  // move.
  const wchar_t* moved;
  int left, top;  // where `moved` stands afterwards (grid units)
};

TEST(TableGrid, OverlapsArePushedApartOrDropped) {
  // In the third case r starts at 5,2 and goes to 10,2, the right edge of s. In the fourth it
  // starts at 1,3 and goes down to top 4, the bottom of s. Its left stays 1, yet one column is
  // enough because the edges 0 and 1, and 10 and 11, are one unit apart.
  const OverlapCase cases[] = {
      {"inside another: dropped", Text(L"s", L"detail", 0, 0, 20, 4) + Text(L"r", L"detail", 5, 1, 10, 2), "s", L"s", 0,
       0},
      {"same left, the outer wider: the first placed goes",
       Text(L"s", L"detail", 0, 0, 10, 4) + Text(L"r", L"detail", 0, 0, 20, 4), "r", L"r", 0, 0},
      {"over the lower half, right of its middle: moved right",
       Text(L"s", L"detail", 0, 0, 10, 4) + Text(L"r", L"detail", 5, 2, 10, 4), "s./^r/|^", L"r", 10, 2},
      {"one unit above its bottom near its left: moved down",
       Text(L"s", L"detail", 0, 0, 10, 4) + Text(L"r", L"detail", 1, 3, 10, 4), "s/r", L"r", 1, 4},
      {"a one-unit shift narrows instead of moving",
       Text(L"s", L"detail", 0, 0, 6, 4) + Text(L"r", L"detail", 5, 0, 10, 4), "sr", L"r", 6, 0},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(c.sections);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.Cells(g.instance->detailBand), c.cells);
    const GVCellRect* moved = g.Cell(c.moved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->active, 1);
    EXPECT_EQ(moved->left, c.left);
    EXPECT_EQ(moved->top, c.top);
  }
  // The index picks the narrowing case, so it must follow if the cases are reordered. r runs from
  // 5 to 15 and loses one unit on the left; moving it whole would have put its right edge at 16.
  Grid narrowed(cases[4].sections);
  EXPECT_EQ(narrowed.Cell(L"r")->right, 15);  // its right edge stays
}

TEST(TableGrid, WithoutOverlapResolutionALaterControlReplacesAnEarlierOne) {
  // The edges of s still divide the grid after s has gone: its right edge at 10 splits r into two
  // columns and its bottom at 4 splits r into two rows.
  Grid g(Text(L"s", L"detail", 0, 0, 10, 4) + Text(L"r", L"detail", 5, 2, 10, 4) + Text(L"t", L"detail", 15, 0, 5, 2),
         0);
  ASSERT_TRUE(g.ok());
  // s went entirely when r claimed its cell; t keeps its own.
  EXPECT_EQ(g.Cells(g.instance->detailBand), "|..t/|r<./|^^.");
}

TEST(TableGrid, TheColumnRangeChoosesColumnControls) {
  const std::wstring column = L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"24\" width=\"120\" name=a)\r\n";
  struct {
    int32_t first, last;
    // Column 1 lies outside 2 to 5, and 1 to 0 is an empty range. The pair -1 and 3 is refused
    // although 1 lies between them, so a single -1 does not open the range.
    bool accepted;
  } cases[] = {{-1, -1, true}, {0, 1000, true}, {2, 5, false}, {1, 0, false}, {-1, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.last));
    Grid g(column, 1, c.first, c.last);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.Cell(L"a") != nullptr, c.accepted);
  }
}

TEST(TableGrid, TheInstanceKeepsItsResolution) {
  Grid g(Text(L"b", L"detail", 0, 0, 10, 2));
  ASSERT_TRUE(g.ok());
  // Read after the layout has been attached and built, so those steps must leave both directions
  // at 96.
  EXPECT_EQ(g.instance->screenResolutionX, 96);
  EXPECT_EQ(g.instance->resolutionY, 96);
}

}  // namespace
