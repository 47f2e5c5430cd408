// Report geometry and the report helpers over compiled reports with inline rows:
// header heights, gob rectangles per row, border room, gobs sized to the display,
// auto heights and their cache, the tab order, and the removal of gobs and columns.
#include <gtest/gtest.h>

#include <string>

#include "gobs/gob_base.h"
#include "kxcommon/kc_lex.h"
#include "layout/layout_visitor.h"
#include "layout/tests/layout_fixture.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/tab_order.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

// --- header heights ------------------------------------------------------------------------

TEST(HeaderHeights, SumTheBandsPlusOneEach) {
  // Each band counts its height plus 1, so a single band of 20 gives 21.
  Parts one;
  one.bands = L"header(height=20)\r\ndetail(height=30)\r\n";
  Report single(one);
  ASSERT_TRUE(single.ok()) << Narrow(single.error);
  EXPECT_EQ(single.report()->HeaderHeight(), 21);

  Parts two;
  two.bands = L"header(height=20)\r\nheader[2](height=30)\r\nheader[3](height=5)\r\ndetail(height=30)\r\n";
  Report report(two);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  GVHeaderBand* first = gv->FirstHeaderBand();
  GVHeaderBand* second = gv->FindHeaderBand(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(gv->FindHeaderBand(1), first);
  EXPECT_EQ(gv->FindHeaderBand(4), nullptr);
  EXPECT_EQ(second->Record()->height, 30);
  // The three bands give 21 + 31 + 6 = 58.
  EXPECT_EQ(gv->HeaderHeight(), 58);
  EXPECT_EQ(gv->HeaderHeightBefore(first), 0);
  EXPECT_EQ(gv->HeaderHeightBefore(second), 21);
  // A null band means the end of the header for both questions: everything lies before it (58) and
  // nothing after it (0).
  EXPECT_EQ(gv->HeaderHeightBefore(nullptr), 58);
  // The band itself is left out on both sides: after the first come 31 + 6 = 37, after the second
  // only 6.
  EXPECT_EQ(gv->HeaderHeightAfter(first), 37);
  EXPECT_EQ(gv->HeaderHeightAfter(second), 6);
  EXPECT_EQ(gv->HeaderHeightAfter(nullptr), 0);
}

// --- rectangles ----------------------------------------------------------------------------------

Parts GobReport() {
  Parts parts;
  parts.bands = L"header(height=40)\r\ndetail(height=30)\r\n";
  parts.rows = L"\"a\" 1, \"b\" 2, \"c\" 3";
  // The fixture most tests here share. Column g comes first but has the higher tab sequence, so
  // sorting must swap it with n, and the line runs from right to left, so its left edge comes from
  // its second end point.
  parts.sections =
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=g tabsequence=20)\r\n"
      L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=n tabsequence=10)\r\n"
      L"text(band=header text=\"Name\" x=\"10\" y=\"4\" height=\"16\" width=\"50\" name=t_name)\r\n"
      L"text(band=header text=\"All\" x=\"5\" y=\"6\" height=\"7\" width=\"8\" border=\"2\" name=t_all)\r\n"
      L"line(band=header x1=\"100\" y1=\"5\" x2=\"20\" y2=\"25\" name=l_rule)\r\n"
      L"compute(band=detail expression=\"n * 2\" x=\"160\" y=\"0\" height=\"10\" width=\"30\" name=c_twice)\r\n";
  return parts;
}

TEST(GobRect, DetailGobsStandAtTheirRow) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  // The layout has to run first, since the row tops used below come from it. Each of the three
  // rows is 30 high.
  gvRunLayout(gv, nullptr, 1);
  GVGobRecord* g = report.Gob(L"g");
  // The expected top is the row's top plus the gob's y plus the offset. Row 2 gives 60 + 2 + 0 =
  // 62, and row 1 with offset -3 gives 30 + 2 - 3 = 29.
  const struct {
    int32_t row;
    int16_t offset;
    RECT expected;
  } cases[] = {
      {-1, 0, {10, 2, 100, 18}},  // no current row: no shift
      {0, 0, {10, 2, 100, 18}},  {2, 0, {10, 62, 100, 78}},
      {1, 5, {10, 37, 100, 53}}, {1, -3, {10, 29, 100, 45}},  // the offset is signed
      {3, 0, {10, 2, 100, 18}},                               // beyond the rows: no shift
  };
  for (const auto& c : cases) {
    // GobRect takes no row argument; it reads the row from the instance's evalRow.
    report.instance->evalRow = c.row;
    RECT rect = {};
    gv->GobRect(g, &rect, c.offset);
    EXPECT_EQ(rect.left, c.expected.left) << "row " << c.row;
    EXPECT_EQ(rect.top, c.expected.top) << "row " << c.row;
    EXPECT_EQ(rect.right, c.expected.right) << "row " << c.row;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << "row " << c.row;
  }
  // A header gob never moves with the row.
  report.instance->evalRow = 2;
  RECT header = {};
  gv->GobObjectRect(report.Object(L"t_name"), &header, 0);
  EXPECT_EQ(header.top, 4);
  EXPECT_EQ(header.bottom, 20);
  // Without a gob object every value is -1; a null object leaves the rectangle alone.
  GVGobRecord orphan = {};
  // The record is zeroed apart from its kind, so no gob object belongs to it.
  orphan.kind = GV_GOB_TEXT;
  RECT none = {};
  gv->GobRect(&orphan, &none, 0);
  EXPECT_EQ(none.left, -1);
  EXPECT_EQ(none.bottom, -1);
  RECT untouched = {7, 7, 7, 7};
  gv->GobObjectRect(nullptr, &untouched, 0);
  EXPECT_EQ(untouched.left, 7);
}

TEST(GobRect, LineFromItsEndPoints) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGob* line = report.Object(L"l_rule");
  // The position is the smaller of each pair of end points: x from 100 and 20 is 20, y from 5 and
  // 25 is 5.
  EXPECT_EQ(gv->GobX(line), 20);
  EXPECT_EQ(gv->GobY(line), 5);
  // Width and height count both end points: 100 - 20 + 1 = 81 and 25 - 5 + 1 = 21. The rectangle
  // below does without that 1 and ends at 100 and 25.
  EXPECT_EQ(gv->GobWidth(line), 81);
  EXPECT_EQ(gv->GobDefaultX(line), 20);
  EXPECT_EQ(gv->GobDefaultWidth(line), 81);
  EXPECT_EQ(gv->GobHeightAtRow(line->Record(), nullptr, 0, 0, 0), 21);
  RECT rect = {};
  gv->GobRect(line->Record(), &rect, 0);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 5);
  EXPECT_EQ(rect.right, 100);
  EXPECT_EQ(rect.bottom, 25);
}

// Only graphs are sized to the display by their source; the flag is set by hand here.
void SizeToDisplay(const Report& report, const wchar_t* name) { report.Gob(name)->flags |= GV_GOB_FLAG_SIZETODISPLAY; }

TEST(GobRect, SizedToDisplayTakesTheDisplay) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  SizeToDisplay(report, L"t_all");
  GVGridvale* gv = report.report();
  gv->SetDisplaySize(300, 200);
  GVGob* all = report.Object(L"t_all");
  for (int32_t row : {-1, 0, 2}) {
    report.instance->evalRow = row;
    RECT rect = {};
    // Neither the row nor the offset of 9 shifts a gob sized to the display; its rectangle is the
    // display's 300 by 200 each time.
    gv->GobRect(all->Record(), &rect, 9);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
  }
  // The plain getters and those for a row answer differently here. GobX, GobY and GobWidth give 0,
  // 200 and 0, while the row forms give 0, 0 and 300. GobDefaultX still answers the declared 5.
  EXPECT_EQ(gv->GobX(all), 0);
  EXPECT_EQ(gv->GobY(all), 200);
  EXPECT_EQ(gv->GobWidth(all), 0);
  EXPECT_EQ(gv->GobXAtRow(all, nullptr, 0), 0);
  EXPECT_EQ(gv->GobYAtRow(all, nullptr, 0), 0);
  EXPECT_EQ(gv->GobWidthAtRow(all, nullptr, 0, 0), 300);
  EXPECT_EQ(gv->GobDefaultWidth(all), 0);
  EXPECT_EQ(gv->GobDefaultX(all), 5);
  EXPECT_EQ(gv->GobHeightAtRow(all->Record(), nullptr, 0, 1, 0), 200);
  // Its border (2) adds what the border table gives, nothing more.
  RECT rect = {};
  gv->GobRect(all->Record(), &rect, 0);
  // Border 2 takes 1 pixel on each side, so 0, 0, 300, 200 becomes -1, -1, 301, 201.
  gv->InflateForBorder(all->Record(), &rect);
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.top, -1);
  EXPECT_EQ(rect.right, 301);
  EXPECT_EQ(rect.bottom, 201);
  // Negative sizes are not kept.
  gv->SetDisplaySize(-5, 70000);
  EXPECT_EQ(report.state()->displayWidth, 0);
  EXPECT_EQ(report.state()->displayHeight, 32767);
}

TEST(GobRect, BorderRoomByKind) {
  // Each grow value is added to the matching edge, so negative left and top values widen the
  // rectangle. Border 1 turns 10, 10, 20, 20 into 9, 9, 24, 24. Border 3 follows the system's
  // window frame, so its values are asked for at run time.
  const struct {
    int border;
    RECT grow;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {-1, -1, 4, 4}},
      {2, {-1, -1, 1, 1}},
      {4, {0, 0, 0, 2}},
      {5, {-2, -2, 2, 2}},
      {6, {-2, -2, 2, 2}},
      {7, {0, 0, 0, 0}},
      {3,
       {-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CXFRAME),
        GetSystemMetrics(SM_CYFRAME)}},
  };
  for (const auto& c : cases) {
    // The border comes from the report source, so each case compiles a report of its own.
    Parts parts;
    parts.sections = L"text(band=header text=\"x\" x=\"10\" y=\"10\" height=\"10\" width=\"10\" border=\"" +
                     std::to_wstring(c.border) + L"\" name=t)\r\n";
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    RECT rect = {10, 10, 20, 20};
    report.report()->InflateForBorder(report.Gob(L"t"), &rect);
    EXPECT_EQ(rect.left, 10 + c.grow.left) << "border " << c.border;
    EXPECT_EQ(rect.top, 10 + c.grow.top) << "border " << c.border;
    EXPECT_EQ(rect.right, 20 + c.grow.right) << "border " << c.border;
    EXPECT_EQ(rect.bottom, 20 + c.grow.bottom) << "border " << c.border;
  }
}

TEST(GobRect, ScreenRectangleOfAWindowlessReport) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  RECT rect = {};
  // With no window there is no origin to add, so the screen rectangle equals the declared one: x
  // 10 plus width 50 ends at 60.
  report.report()->GobScreenRect(report.Object(L"t_name"), &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 4);
  EXPECT_EQ(rect.right, 60);
  EXPECT_EQ(rect.bottom, 20);
  report.report()->SetDisplaySize(300, 200);
  SizeToDisplay(report, L"t_all");
  report.report()->GobScreenRect(report.Object(L"t_all"), &rect);
  // For the gob sized to the display only the extent is checked, not where it stands.
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
}

// --- heights at a row ----------------------------------------------------------------------------

TEST(GobHeights, AutoHeightIsMeasuredForRowsThatExist) {
  Parts parts;
  parts.bands = L"header(height=40)\r\ndetail(height=30)\r\n";
  // The ~n in a source string is a line break, so the rows hold one line, two lines and blanks.
  parts.rows = L"\"one\" 1, \"one~ntwo\" 2, \"   \" 3";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"200\" height.autosize=yes name=g)\r\n"
      L"column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"200\" name=n)\r\n"
      L"text(band=header text=\"one~ntwo~nthree\" x=\"0\" y=\"0\" height=\"16\" width=\"200\" height.autosize=yes "
      L"name=t)\r\n"
      L"text(band=header text=\"   \" x=\"0\" y=\"0\" height=\"9\" width=\"200\" height.autosize=yes "
      L"height.hasminheight=yes name=t_blank)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGobRecord* g = report.Gob(L"g");
  // The height of one line depends on the font in use, so it is measured once and the other
  // heights are checked as multiples of it.
  const int32_t line = gv->GobAutoHeightAtRow(g, nullptr, 0);
  ASSERT_GT(line, 0);
  EXPECT_EQ(gv->GobAutoHeightAtRow(g, nullptr, 1), 2 * line);
  EXPECT_EQ(gv->GobAutoHeightAtRow(g, nullptr, 2), 0);  // a blank text measures nothing
  // The fourth argument asks for the automatic height; with 0 there the declared 16 comes back, as
  // two lines below.
  EXPECT_EQ(gv->GobHeightAtRow(g, nullptr, 1, 1, 0), 2 * line);
  EXPECT_EQ(gv->GobHeightAtRow(g, nullptr, 3, 1, 0), 0);   // beyond the rows
  EXPECT_EQ(gv->GobHeightAtRow(g, nullptr, 1, 0, 0), 16);  // auto size not asked for
  // A gob that does not size itself answers its height.
  EXPECT_EQ(gv->GobAutoHeightAtRow(report.Gob(L"n"), nullptr, 1), 16);
  // A header text is measured whatever the rows.
  EXPECT_EQ(gv->GobHeightAtRow(report.Gob(L"t"), nullptr, 99, 1, 0), 3 * line);
  // The blank text would measure nothing, but height.hasminheight keeps it at its declared 9.
  EXPECT_EQ(gv->GobHeightAtRow(report.Gob(L"t_blank"), nullptr, 99, 1, 0), 9);

  // While the band is prepared the measured height is kept and read back.
  GVGobState* state = gv->EnsureObjectState(g);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(gv->EnsureObjectState(g), state);
  EXPECT_EQ(gvGobState(g), state);
  // The flag is set by hand to stand for a prepared band. Only while it is set is a measured
  // height stored.
  state->flags = GV_GOBSTATE_VALID;
  EXPECT_EQ(gv->GobAutoHeightAtRow(g, nullptr, 1), 2 * line);
  EXPECT_TRUE(state->flags & GV_GOBSTATE_AUTOHEIGHT);
  // A value no measurement would give proves that the next answer is read from the cache. It comes
  // back for row 0 although row 1 filled the cache: the kept height is not tied to a row, so the
  // flags must be cleared before another row is measured.
  state->autoHeight = 777;
  EXPECT_EQ(gv->GobAutoHeightAtRow(g, nullptr, 0), 777);
  state->flags = 0;
  EXPECT_EQ(gv->GobAutoHeightAtRow(g, nullptr, 0), line);
}

TEST(GobHeights, WidthAtRowOfLeftAlignedTextIsItsText) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGob* name = report.Object(L"t_name");
  // The answer is the width of the drawn text, which varies with the font. It is therefore only
  // bounded, by 0 and the declared 50.
  const int32_t measured = gv->GobWidthAtRow(name, nullptr, 0, 0);
  EXPECT_GT(measured, 0);
  EXPECT_LT(measured, 50);
  // A right-aligned column answers its declared width.
  Parts parts = GobReport();
  parts.sections = L"column(band=detail id=1 alignment=\"1\" x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=g)\r\n";
  Report right(parts);
  ASSERT_TRUE(right.ok()) << Narrow(right.error);
  EXPECT_EQ(right.report()->GobWidthAtRow(right.Object(L"g"), nullptr, 0, 0), 90);
}

TEST(GobCounts, ByKindOverEveryBand) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  // The computed field does not count as a column, and a kind that matches no gob, such as 99,
  // gives 0.
  EXPECT_EQ(gv->CountGobsOfKind(GV_GOB_COLUMN), 2);
  EXPECT_EQ(gv->CountGobsOfKind(GV_GOB_TEXT), 2);
  EXPECT_EQ(gv->CountGobsOfKind(GV_GOB_LINE), 1);
  EXPECT_EQ(gv->CountGobsOfKind(GV_GOB_BITMAP), 0);
  EXPECT_EQ(gv->CountGobsOfKind(99), 0);
}

int collectName(GVGridvale*, GVGob* gob, void* argument) {
  *static_cast<std::string*>(argument) += Narrow(gob->Name() ? gob->Name() : L"?") + " ";
  // Returning 0 lets the walk go on, so the callback sees each gob of the wanted kind.
  return 0;
}

TEST(GobCounts, WalkVisitsForegroundFirstAndBackgroundLast) {
  Parts parts;
  parts.rows = L"\"a\" 1";
  // The bands appear in the source in another order than the walk takes, so the expected names can
  // only come from the walk itself.
  parts.sections =
      L"text(band=background text=\"b\" x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=t_back)\r\n"
      L"text(band=header text=\"h\" x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=t_head)\r\n"
      L"text(band=foreground text=\"f\" x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=t_fore)\r\n"
      L"line(band=foreground x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\" name=l_fore)\r\n"
      L"text(band=footer text=\"o\" x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=t_foot)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  std::string texts, all;
  report.report()->FindGobIf(&texts, collectName, GV_GOB_TEXT);
  // Kind 0 stands for gobs of whatever kind, so the line shows up here too.
  report.report()->FindGobIf(&all, collectName, 0);
  EXPECT_EQ(texts, "t_fore t_head t_foot t_back ");
  EXPECT_EQ(all, "t_fore l_fore t_head t_foot t_back ");
  EXPECT_EQ(report.report()->CountGobsOfKind(GV_GOB_TEXT), 4);
}

// --- tab order -------------------------------------------------------------------------------------

GVGobRecord* TabEntry(const Report& report, int32_t index) {
  // The array holds untyped pointers to gob records. The index is not checked, so callers first
  // make sure of tabObjectCount.
  return static_cast<GVGobRecord*>(report.instance->tabObjects[index]);
}

TEST(TabOrder, BuiltOnceAndSortedBySequence) {
  Parts parts = GobReport();
  parts.sections +=
      L"text(band=header text=\"First\" x=\"0\" y=\"0\" height=\"10\" width=\"10\" tabsequence=5 name=t_first)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  // One gob with a tab sequence in the source is enough for an explicit order.
  EXPECT_EQ(gv->ExplicitTabOrder(), 1);
  gv->BuildTabOrder();
  ASSERT_NE(report.instance->tabObjects, nullptr);
  // Two columns, three texts, one computed field (the line has no tab stop).
  ASSERT_EQ(report.instance->tabObjectCount, 6);
  // The sequences 5, 10 and 20 sort to indexes 0, 1 and 2, against the order of the source.
  EXPECT_EQ(TabEntry(report, 0), report.Gob(L"t_first"));
  EXPECT_EQ(TabEntry(report, 1), report.Gob(L"n"));
  EXPECT_EQ(TabEntry(report, 2), report.Gob(L"g"));
  // This is the index of the last gob with a real sequence; the entries at 3 to 5 carry the end
  // mark.
  EXPECT_EQ(report.instance->lastTabIndex, 2);
  // Gobs that never had a sequence carry the end mark now.
  EXPECT_EQ(gvGobTabSequence(report.Gob(L"t_name")), GV_TAB_SEQUENCE_NONE);
  EXPECT_EQ(gvGobTabSequence(report.Gob(L"c_twice")), GV_TAB_SEQUENCE_NONE);
  // A second build changes nothing.
  void** array = report.instance->tabObjects;
  gv->BuildTabOrder();
  // The same pointer means that the existing array was kept and not built again.
  EXPECT_EQ(report.instance->tabObjects, array);
}

TEST(TabOrder, EveryStopWithASequenceLeavesTheLastStopUnknown) {
  Parts parts;
  parts.rows = L"\"a\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=g tabsequence=2)\r\n"
      L"text(band=header text=\"x\" x=\"0\" y=\"0\" height=\"10\" width=\"10\" tabsequence=1 name=t)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.report()->BuildTabOrder();
  ASSERT_EQ(report.instance->tabObjectCount, 2);
  EXPECT_EQ(TabEntry(report, 0), report.Gob(L"t"));
  // The last stop is known only when an entry without a sequence follows it. Here both entries
  // have one, so it stays at -1.
  EXPECT_EQ(report.instance->lastTabIndex, -1);
}

TEST(TabOrder, ANewReportWithoutSequences) {
  Parts parts;
  parts.rows = L"\"a\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=g)\r\n"
      L"text(band=header text=\"x\" x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=t)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(report.report()->ExplicitTabOrder(), 0);
  report.report()->BuildTabOrder();
  ASSERT_EQ(report.instance->tabObjectCount, 2);
  EXPECT_EQ(gvGobTabSequence(report.Gob(L"t")), GV_TAB_SEQUENCE_NONE);
  // With no sequence at all there is no last stop either, so the answer is -1 again.
  EXPECT_EQ(report.instance->lastTabIndex, -1);
}

TEST(TabOrder, ChangedSequences) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGobRecord* text = report.Gob(L"t_name");
  // Refused: a negative sequence, one beyond 16 bits, a nested child.
  EXPECT_EQ(gv->OnTabSequenceChanged(text, -1), -5);
  // 40000 is above 32767, the largest signed 16-bit value.
  EXPECT_EQ(gv->OnTabSequenceChanged(text, 40000), -5);
  report.instance->modeFlags |= GV_MODE_NESTED_CHILD;
  // The sequence 3 is valid in itself; the nested child flag alone causes the refusal, and it is
  // cleared again for the steps that follow.
  EXPECT_EQ(gv->OnTabSequenceChanged(text, 3), -5);
  report.instance->modeFlags &= ~GV_MODE_NESTED_CHILD;
  // Without an array, 0 and the end mark change nothing.
  EXPECT_EQ(gv->OnTabSequenceChanged(text, 0), 0);
  EXPECT_EQ(gv->OnTabSequenceChanged(text, GV_TAB_SEQUENCE_NONE), 0);
  EXPECT_EQ(report.instance->tabObjects, nullptr);
  // A real sequence builds and sorts the array.
  gvGobSetTabSequence(text, 1);
  EXPECT_EQ(gv->OnTabSequenceChanged(text, 1), 0);
  ASSERT_NE(report.instance->tabObjects, nullptr);
  EXPECT_EQ(TabEntry(report, 0), text);
  // Three gobs now have a sequence, 1, 10 and 20, so the last stop is at index 2.
  EXPECT_EQ(report.instance->lastTabIndex, 2);
  // Taken out again with 0, the gob goes behind the stops.
  gvGobSetTabSequence(text, 0);
  EXPECT_EQ(gv->OnTabSequenceChanged(text, 0), 0);
  EXPECT_EQ(TabEntry(report, 0), report.Gob(L"n"));
  // Only n and g are left as stops, at indexes 0 and 1.
  EXPECT_EQ(report.instance->lastTabIndex, 1);
}

// --- removing gobs and columns ---------------------------------------------------------------------

TEST(Removal, DestroyGobTakesItOutOfEverything) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvale* gv = report.report();
  // The tab order is built first, so that the removal has an entry to take out.
  gv->BuildTabOrder();
  const int32_t stops = report.instance->tabObjectCount;
  GVGobRecord* name = report.Gob(L"t_name");
  ASSERT_NE(name, nullptr);
  // The band record outlives the gob, so its list can be walked after the removal.
  GVBandRecord* header = report.instance->headerBands;
  gv->DestroyGobOfRecord(nullptr, name);
  EXPECT_EQ(report.Gob(L"t_name"), nullptr);
  EXPECT_EQ(gv->CountGobsOfKind(GV_GOB_TEXT), 1);
  EXPECT_EQ(report.instance->tabObjectCount, stops - 1);
  EXPECT_TRUE(report.instance->viewFlags & GV_VIEW_GOBS_REMOVED);
  int records = 0;
  for (GVGobRecord* r = header->firstGob; r; r = r->next) ++records;
  // The header began with two texts and a line; t_all and l_rule remain.
  EXPECT_EQ(records, 2);
  EXPECT_NE(header->firstGob, nullptr);

  // A column gob leaves its table column unbound.
  GVGobRecord* g = report.Gob(L"g");
  // Table columns are numbered from 1, so index 1 is the column with id 1, which g shows.
  EXPECT_EQ(report.instance->rowData->columns[1].boundControl, g);
  gv->DestroyGob(nullptr, report.Object(L"g"));
  EXPECT_EQ(report.instance->rowData->columns[1].boundControl, nullptr);
  EXPECT_EQ(report.instance->rowData->columnGobCount, 1);
  // The report still lays out with what is left.
  EXPECT_EQ(gvRunLayout(gv, nullptr, 1), 90);
  // A null gob is accepted and changes nothing.
  gv->DestroyGob(nullptr, nullptr);
}

TEST(Removal, DestroyColumnByNameAndByNumber) {
  // A second removal of the same column must be harmless, whichever way each of the two calls
  // names it.
  struct Case {
    const char* name;
    const wchar_t* first;  // "#n" or a name
    const wchar_t* second;
    int secondResult;
  } cases[] = {
      {"twice by name", L"g", L"g", 0},
      {"by number, then by name", L"#1", L"g", 0},
      {"by name, then by number", L"g", L"#1", 0},
      {"twice by number", L"#1", L"#1", 0},
  };
  for (const Case& c : cases) {
    Report report(GobReport());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    GVTableData* data = report.instance->rowData;
    // The column is given as text and read by a scanner, as a name or as # and a number. Each run
    // opens a scanner of its own and closes it.
    auto run = [&](const wchar_t* text) {
      KCLEX scanner = KcLexOpen(report.instance->pool, 0, text);
      const int result = gvDestroyColumnFrom(report.instance, scanner, report.instance->pool);
      KcLexClose(scanner);
      return result;
    };
    EXPECT_EQ(run(c.first), 0) << c.name;
    // The removed column is marked and stays in the array, so column 2 keeps its number.
    EXPECT_TRUE(data->columns[1].flags & GV_COLF_REMOVED) << c.name;
    EXPECT_EQ(data->removedCount, 1) << c.name;
    EXPECT_EQ(report.Gob(L"g"), nullptr) << c.name;
    for (int32_t r = 0; r < report.rows(); ++r) EXPECT_EQ(data->primary->GetItem(r, 1), nullptr) << c.name;
    // The other column keeps its values.
    EXPECT_NE(data->primary->GetItem(0, 2), nullptr) << c.name;
    EXPECT_EQ(run(c.second), c.secondResult) << c.name;
    // Both calls answer 0, so the result cannot tell a removal from nothing done; the unchanged
    // count shows that the second did nothing.
    EXPECT_EQ(data->removedCount, 1) << c.name;
  }
}

TEST(Removal, ColumnsThatCannotBeRemoved) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The report has columns 1 and 2, so 0 and 3 lie just outside on either side.
  EXPECT_EQ(gvDestroyColumnNumbered(report.instance, 0), 0);
  EXPECT_EQ(gvDestroyColumnNumbered(report.instance, 3), 0);
  EXPECT_EQ(gvDestroyColumnNamed(report.instance, L"nosuchcolumn"), 0);
  EXPECT_EQ(gvDestroyColumnNamed(report.instance, nullptr), 0);
  EXPECT_EQ(gvDestroyColumnFrom(report.instance, nullptr, nullptr), 0);
  // All the calls above answer 0, as a removal does too, so this count is the real check.
  EXPECT_EQ(report.instance->rowData->removedCount, 0);
  // A crosstab report keeps its columns.
  report.instance->presentationStyle = GV_PRESENTATION_CROSSTAB;
  // The name would match g, since case does not matter; only the presentation style keeps the
  // column.
  EXPECT_EQ(gvDestroyColumnNamed(report.instance, L"G"), 0);
  EXPECT_EQ(report.instance->rowData->removedCount, 0);
  report.instance->presentationStyle = 0;
  // Names are looked up without regard to case.
  EXPECT_EQ(gvDestroyColumnNamed(report.instance, L"N"), 0);
  EXPECT_EQ(report.instance->rowData->removedCount, 1);
}

// --- helpers ------------------------------------------------------------------------------------------

TEST(Helpers, BracketIndex) {
  // Text around the brackets and blanks around the number are allowed. A missing bracket, an empty
  // pair, a second number or a value beyond 32 bits fails.
  const struct {
    const wchar_t* text;
    int result;
    int32_t number;
  } cases[] = {
      {L"[3]", 1, 3}, {L"x[ 12 ]", 1, 12}, {L"a[-4]b", 1, -4},       {L"[]", 0, 0},   {L"[a]", 0, 0}, {L"3]", 0, 0},
      {L"[3", 0, 0},  {L"[1 2]", 0, 0},    {L"[99999999999]", 0, 0}, {nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 77 shows that a failed parse also writes the number, as 0.
    int32_t number = 77;
    EXPECT_EQ(gvParseBracketIndex(c.text, &number), c.result) << (c.text ? Narrow(c.text) : "null");
    EXPECT_EQ(number, c.number) << (c.text ? Narrow(c.text) : "null");
  }
  std::wstring wide = L"[" + std::wstring(300, L'1') + L"]";
  // A run of 300 digits must fail cleanly as well, and the number may be null when the caller only
  // wants the result.
  EXPECT_EQ(gvParseBracketIndex(wide.c_str(), nullptr), 0);
}

TEST(Helpers, GridWidthModes) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  for (const wchar_t* name : {L"g", L"c_twice"}) {
    GVGobRecord* gob = report.Gob(name);
    // In this order each step has to clear bits as well as set them: going from 3 to 1 drops a
    // bit, and from 1 to 2 swaps them. A setter that only added bits would stay at 3.
    for (int mode : {3, 1, 2, 0}) {
      EXPECT_EQ(gvSetGobGridBits(gob, mode), gob);
      EXPECT_EQ(gvGobGridBits(gob), mode) << Narrow(name);
    }
    // Only the two low bits are kept, so 7 reads back as 3.
    gvSetGobGridBits(gob, 7);
    EXPECT_EQ(gvGobGridBits(gob), 3);
  }
  GVGobRecord* text = report.Gob(L"t_name");
  // A text has no such bits: the setter still returns the gob but stores nothing.
  EXPECT_EQ(gvSetGobGridBits(text, 3), text);
  EXPECT_EQ(gvGobGridBits(text), 0);
  EXPECT_EQ(gvGobGridBits(nullptr), 0);
  EXPECT_EQ(gvIsGridOrTreeGridStyle(report.instance), 0);
  report.instance->presentationStyle = GV_PRESENTATION_GRID;
  EXPECT_EQ(gvIsGridOrTreeGridStyle(report.instance), 1);
  report.instance->presentationStyle = GV_PRESENTATION_GRID_TREE;
  EXPECT_EQ(gvIsGridOrTreeGridStyle(report.instance), 1);
  EXPECT_EQ(gvIsGridOrTreeGridStyle(nullptr), 0);
}

TEST(Helpers, RefreshLaysTheReportOut) {
  Report report(GobReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.report()->Refresh();
  // Three rows of 30 give 90, and row 2, counted from 0, starts at 60. No layout was run before
  // Refresh, so the values come from it.
  EXPECT_EQ(report.state()->totalHeight, 90);
  EXPECT_EQ(report.Y(2), 60);
}

}  // namespace
