// kx_add_test: FOCUS
// Cell selection through the named entry points of a real control window: reading
// and writing the description, merging, copying the cells, the drag and the colours
// the painters give a selected cell.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>

#include "control/cell_selection.h"
#include "control/control_object.h"
#include "control/tests/paint_fixture.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

// Three named columns side by side (b left of a, so that sorting shows) and a computed
// field, over three rows.
const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 color=16777215)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\") column=(type=char(20) name=b dbname=\"b\")"
    L" column=(type=char(20) name=n dbname=\"n\") retrieve=\"select a, b, n from t\")\r\n"
    L"column(band=detail id=1 x=\"70\" y=\"2\" height=\"16\" width=\"60\" name=a)\r\n"
    L"column(band=detail id=2 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=b)\r\n"
    L"column(band=detail id=3 x=\"140\" y=\"2\" height=\"16\" width=\"40\")\r\n"
    L"compute(band=detail expression=\"a + '!'\" x=\"190\" y=\"2\" height=\"16\" width=\"60\" name=c)\r\n"
    L"text(band=header text=\"A\" x=\"70\" y=\"2\" height=\"16\" width=\"60\" name=t_a)\r\n"
    L"data(\"a1\" \"b1\" \"n1\" \"a2\" \"b2\" \"n2\" \"a3\" \"b3\" \"n3\")\r\n";

class CellSelection : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(control.ok()) << control.error; }

  int Set(const std::wstring& text) { return gvWndSetCellSelection(control.window, text.c_str()); }
  std::wstring Take(wchar_t* text) {
    if (!text) return L"(null)";
    std::wstring copy = text;
    KcPoolFree(control.instance->pool, text);
    return copy;
  }
  std::wstring Get() { return Take(gvWndGetCellSelection(control.window)); }
  std::wstring Copy() { return Take(gvWndGetSelectedCellText(control.window)); }
  GVGridvaleCtrl* Object() {
    GVGridvaleCtrl* object = nullptr;
    gvControlOfWindow(control.window, &object);
    return object;
  }

  painttest::Control control{kSource, 300, 120};
};

TEST_F(CellSelection, DescriptionsAreReadMergedAndWrittenBack) {
  const struct {
    const wchar_t* text;
    int answer;
    const wchar_t* written;  // the description afterwards
  } cases[] = {
      {L"2/3/a;2/3/b", 1, L"2/3/b/a"},  // same rows: one block, columns left to right
      {L"3/2/a/b", 1, L"3/2/b/a"},      // rows stay in their order
      {L"1/1/a/a", 1, L"1/1/a"},        // a column once
      {L"1/1/A", 1, L"1/1/a"},          // names without regard to case
      {L" 1/2/c", 1, L"1/2/c"},         // blanks before the first row
      {L"1/1/a;3/3/b", 1, L"1/1/a;3/3/b"},
      {L"0000000001/1/t_a", 1, L"1/1/t_a"},  // ten digits
      {L"", 1, L""},                         // clears
      {L"0/1/a", 0, nullptr},                // rows from 1
      {L"1/4/a", 0, nullptr},                // past the row count
      {L"1/2/", 0, nullptr},                 // a column name must follow
      {L"1/2", 0, nullptr},
      {L"1/2/1a", 0, nullptr},  // names begin with a letter
      {L"1/2/zz", 0, nullptr},  // no such object
      {L"1/2/a;", 0, nullptr},  // a block must follow
      {L"1/2/a/", 0, nullptr},
      {L"1 2/2/a", 0, nullptr},
      {L"4294967297/1/a", 0, nullptr},  // wraps to 1 in 32 bits
      {L"1/4294967298/a", 0, nullptr},
      {L"00000000001/1/a", 0, nullptr},  // eleven digits
      {L"99999999999999999999/1/a", 0, nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Set(L"2/2/b"), 1);
    EXPECT_EQ(Set(c.text), c.answer) << c.text;
    // A refused text leaves the selection as it was.
    EXPECT_EQ(Get(), c.written ? c.written : L"2/2/b") << c.text;
  }
}

TEST_F(CellSelection, OverlongNamesAreRefused) {
  const std::wstring name(GV_CELL_NAME_CHARS + 1, L'a');
  EXPECT_EQ(Set(L"1/1/" + name), 0);
  EXPECT_EQ(Get(), L"");
}

TEST_F(CellSelection, SelectedCellsCopyAsTabbedRows) {
  const struct {
    const wchar_t* selection;
    const wchar_t* text;
  } cases[] = {
      {L"1/2/a/b", L"b1\ta1\r\nb2\ta2"},  // left to right, no separator at the end
      {L"3/2/a", L"a2\r\na3"},            // from the smaller row
      {L"2/2/c", L"a2!"},                 // a computed field's value
      {L"1/1/a;3/3/b", L"a1\r\nb3"},
      {L"1/1/t_a", L""},  // a text is no cell
      {L"", L""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Set(c.selection), 1) << c.selection;
    EXPECT_EQ(Copy(), c.text) << c.selection;
  }
}

TEST_F(CellSelection, EntryPointsRefuseWhatIsNoReportControl) {
  EXPECT_EQ(gvWndSetCellSelection(nullptr, L"1/1/a"), -5);
  EXPECT_EQ(gvWndSetCellSelection(control.parent, L"1/1/a"), -5);
  EXPECT_EQ(gvWndGetCellSelection(nullptr), nullptr);
  EXPECT_EQ(gvWndGetSelectedCellText(control.parent), nullptr);
  EXPECT_EQ(Set(L"1/1/a"), 1);
  EXPECT_EQ(gvWndSetCellSelection(control.window, nullptr), 1);
  EXPECT_EQ(Get(), L"");
}

// The report's "selected" attribute sets and gives the selection, "selected.data" the
// cells' texts; a refused description fails the modify.
TEST_F(CellSelection, TheSelectedAttributesReachTheSelection) {
  EXPECT_EQ(Take(gvModifyWindow(control.window, L"gridvale.selected='2/3/a'")), L"(null)");
  EXPECT_EQ(Get(), L"2/3/a");
  EXPECT_EQ(Take(gvDescribeWindow(control.window, L"gridvale.selected")), L"2/3/a");
  EXPECT_EQ(Take(gvDescribeWindow(control.window, L"gridvale.selected.data")), L"a2\r\na3");
  EXPECT_NE(Take(gvModifyWindow(control.window, L"gridvale.selected='9/9/a'")), L"(null)");
  EXPECT_EQ(Get(), L"2/3/a");
}

// Random texts over the description's alphabet, and valid texts with one character
// changed: each is read or refused cleanly, a refused one changes nothing.
TEST_F(CellSelection, RandomTextsAreReadOrRefusedCleanly) {
  const std::wstring alphabet = L"0123456789//;;abcAB$_ \t#-\x00e9\x4e2d";
  const std::wstring valid[] = {L"1/2/a/b", L"3/1/c;2/2/a", L"1/3/t_a"};
  std::mt19937 random(16);
  for (int i = 0; i < 4000; ++i) {
    std::wstring text;
    if (i % 2) {
      const size_t length = random() % 24;
      for (size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    } else {
      text = valid[random() % std::size(valid)];
      text[random() % text.size()] = alphabet[random() % alphabet.size()];
    }
    ASSERT_EQ(Set(L"2/2/b"), 1);
    const int answer = Set(text);
    ASSERT_TRUE(answer == 0 || answer == 1) << answer;
    if (answer == 0) {
      ASSERT_EQ(Get(), L"2/2/b") << text;
    }
    // What was read reads back as itself.
    const std::wstring written = Get();
    ASSERT_EQ(Set(written), 1) << written;
    ASSERT_EQ(Get(), written) << text;
  }
}

// Client points of row r (0-based), column b and a: the rows start under the header.
constexpr int kRowTop = 21;
POINT CellB(int row) { return {20, kRowTop + 20 * row + 8}; }
POINT CellA(int row) { return {90, kRowTop + 20 * row + 8}; }

TEST_F(CellSelection, ADragSelectsTheCellsItTouches) {
  GVGridvaleCtrl* object = Object();
  ASSERT_NE(object, nullptr);
  gvBeginCellSelection(object, 0, CellB(0).x, CellB(0).y);
  gvExtendCellSelection(object, CellA(1).x, CellA(1).y);
  gvEndCellSelection(object);
  EXPECT_EQ(Get(), L"1/2/b/a");
  // Ctrl adds a block; Shift extends the last one.
  gvBeginCellSelection(object, MK_CONTROL, CellA(2).x, CellA(2).y);
  gvExtendCellSelection(object, CellA(2).x + 5, CellA(2).y);
  gvEndCellSelection(object);
  EXPECT_EQ(Get(), L"1/2/b/a;3/3/a");
  gvBeginCellSelection(object, MK_SHIFT, CellB(2).x, CellB(2).y);
  gvEndCellSelection(object);
  EXPECT_EQ(Get(), L"1/2/b/a;3/3/b/a");
  // A plain click starts afresh; one that touches no cell leaves nothing selected.
  gvBeginCellSelection(object, 0, 280, CellA(0).y);
  gvEndCellSelection(object);
  EXPECT_EQ(Get(), L"");
  EXPECT_EQ(gvHasCellSelection(control.instance), 0);
}

// A grid report's columns stand packed side by side: b (2-82), c (84-124), a (126-186).
TEST(GridCellSelection, ADragSelectsThePackedColumnsItCrosses) {
  painttest::Control grid(
      L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
      L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      L"column=(type=char(10) name=c dbname=\"c\") retrieve=\"select a, b, c from t\")\r\n"
      L"data(\"a1\",\"b1\",\"c1\",\"a2\",\"b2\",\"c2\")\r\n"
      L"column(band=detail id=1 x=\"300\" y=\"2\" height=\"20\" width=\"60\" name=a)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"20\" width=\"80\" name=b)\r\n"
      L"column(band=detail id=3 x=\"170\" y=\"2\" height=\"20\" width=\"40\" name=c)\r\n",
      300, 120);
  ASSERT_TRUE(grid.ok()) << grid.error;
  UpdateWindow(grid.window);
  GVGridvaleCtrl* object = nullptr;
  ASSERT_EQ(gvControlOfWindow(grid.window, &object), 1);
  gvBeginCellSelection(object, 0, 10, 30);
  gvExtendCellSelection(object, 100, 55);
  gvEndCellSelection(object);
  wchar_t* text = gvWndGetCellSelection(grid.window);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"1/2/b/c");
  KcPoolFree(grid.instance->pool, text);
  text = gvWndGetSelectedCellText(grid.window);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"b1\tc1\r\nb2\tc2");
  KcPoolFree(grid.instance->pool, text);
}

TEST_F(CellSelection, SelectedCellsPaintWhiteOnBlack) {
  ASSERT_EQ(Set(L"2/2/a"), 1);
  UpdateWindow(control.window);
  painttest::Dib dib(300, 120);
  control.Print(dib);
  // Inside the cell, off its text: the selected cell is black, the one beside it not.
  EXPECT_EQ(dib.Pixel(CellA(1).x + 25, CellA(1).y + 5), RGB(0, 0, 0));
  EXPECT_NE(dib.Pixel(CellB(1).x + 25, CellB(1).y + 5), RGB(0, 0, 0));
  EXPECT_NE(dib.Pixel(CellA(0).x + 25, CellA(0).y + 5), RGB(0, 0, 0));
  ASSERT_EQ(Set(L""), 1);
  painttest::Dib after(300, 120);
  control.Print(after);
  EXPECT_NE(after.Pixel(CellA(1).x + 25, CellA(1).y + 5), RGB(0, 0, 0));
}

// gvtool sets, describes and copies the selection through the named entry points.
TEST(CellSelectionTool, SetsDescribesAndCopiesTheSelection) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  if (GetFileAttributesW(tool.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
  const kxsupport::ProcessRun run = kxsupport::RunProcess(tool,
                                                          {L"-", L"--get-cells", L"--cells", L"1/2/a/b", L"--get-cells",
                                                           L"--copy-cells", L"--cells", L"0/1/a", L"--get-cells"},
                                                          kxsupport::Narrow(kSource));
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "\n1\n1/2/b/a\nb1\ta1\r\nb2\ta2\n0\n1/2/b/a\n");
}

// Check boxes and always-shown drop-down lists paint their selected cells too.
TEST(EditStyleCellSelection, SelectedCheckBoxAndDropDownCellsPaintOnBlack) {
  painttest::Control cells(
      L"release 17;\r\ngridvale(units=1 color=16777215)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(1) name=flag dbname=\"flag\") column=(type=char(10) name=code dbname=\"code\") "
      L"retrieve=\"select flag, code from t\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"20\" width=\"60\" name=flag checkbox.text=\"\" "
      L"checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
      L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"20\" width=\"80\" name=code ddlb.limit=0 "
      L"ddlb.useasborder=yes)\r\n"
      L"data(\"Y\",\"\",\"N\",\"\")\r\n",
      300, 120);
  ASSERT_TRUE(cells.ok()) << cells.error;
  ASSERT_EQ(gvWndSetCellSelection(cells.window, L"2/2/flag/code"), 1);
  painttest::Dib dib(300, 120);
  cells.Print(dib);
  const int row1 = kRowTop + 24 + 12, row0 = kRowTop + 12;
  EXPECT_EQ(dib.Pixel(55, row1), RGB(0, 0, 0));   // right of the box
  EXPECT_EQ(dib.Pixel(100, row1), RGB(0, 0, 0));  // left of the arrow, no text
  EXPECT_NE(dib.Pixel(55, row0), RGB(0, 0, 0));
  EXPECT_NE(dib.Pixel(100, row0), RGB(0, 0, 0));
}

}  // namespace
