// Code tables in report grids: filling a two-column grid from a code-table text, reading
// it back as a code-table text and as item records, on real grid controls of the report
// engine, and a fuzz of random texts filled and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/code_table_grid.h"
#include "layout/column_lists.h"

namespace {

constexpr int kGridId = 7;
constexpr int32_t kNullStatus = -6;

// A grid of two text columns of WIDTH characters, display value and data value.
std::wstring GridSource(int width) {
  const std::wstring type = L"char(" + std::to_wstring(width) + L")";
  return L"release 17;\r\n"
         L"gridvale(units=1 color=16777215 processing=1)\r\n"
         L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=" +
         type + L" name=display dbname=\"display\") column=(type=" + type +
         L" name=data dbname=\"data\"))\r\n"
         L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"160\" name=display tabsequence=10)\r\n"
         L"column(band=detail id=2 x=\"162\" y=\"1\" height=\"18\" width=\"160\" name=data tabsequence=20)\r\n";
}

class CodeTableGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KcSetQuiet(1);
    pool_ = KcPoolCreate(0);
    ASSERT_NE(GveRegisterControlClass(), 0);
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    MakeGrid(400);
  }
  void TearDown() override {
    DestroyGrid();
    DestroyWindow(parent_);
    KcPoolDestroy(pool_);
  }

  // A new empty grid of text columns WIDTH characters wide in place of the last one.
  void MakeGrid(int width) {
    DestroyGrid();
    report_ = GveCreateFromSyntax(GridSource(width).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    grid_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 400, 300, parent_, kGridId, nullptr, report_);
    ASSERT_NE(grid_, nullptr);
  }
  void DestroyGrid() {
    if (grid_) DestroyWindow(grid_);
    grid_ = nullptr;
    if (report_) GveDestroyObject(report_);
    report_ = nullptr;
  }

  template <class Fn>
  static Fn Call(int ordinal) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"gvnetengine.dll"), MAKEINTRESOURCEA(ordinal))));
  }
  std::wstring Cell(int row, int column) const {
    wchar_t text[1024] = L"";
    int32_t length = 1024;
    const int32_t status =
        Call<GV_PFN_gvWndGetItemString>(GV_ORDINAL_gvWndGetItemString)(grid_, row, column, 0, 0, text, &length);
    // A cell never set is null: it reads as empty.
    if (status < 0 && status != kNullStatus) return L"(error " + std::to_wstring(status) + L")";
    return text;
  }
  void AddRow(const std::wstring& display, const std::wstring& data) {
    const int row = static_cast<int>(SendMessageW(grid_, GV_MSG_INSERT_ROW, 0, 0));
    ASSERT_GT(row, 0);
    auto set = Call<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString);
    ASSERT_GE(set(grid_, row, 1, display.c_str()), 0);
    ASSERT_GE(set(grid_, row, 2, data.c_str()), 0);
  }
  int Rows() const { return static_cast<int>(SendMessageW(grid_, GV_MSG_ROW_COUNT, 0, 0)); }
  std::vector<GvCodePair> GridPairs() const {
    std::vector<GvCodePair> pairs;
    for (int row = 1; row <= Rows(); ++row) pairs.emplace_back(Cell(row, 1), Cell(row, 2));
    return pairs;
  }
  // The value list of the grid: the text, or "(null)".
  std::wstring ValueList() {
    wchar_t* text = pgvBuildValueList(pool_, nullptr, grid_);
    const std::wstring out = text ? text : L"(null)";
    if (text) KcPoolFree(pool_, text);
    return out;
  }

  KCPOOL pool_ = nullptr;
  HWND parent_ = nullptr;
  HWND grid_ = nullptr;
  GveObject* report_ = nullptr;
};

// A display value with one "/" is written with it doubled, fills the grid with a single
// "/" and comes back doubled.
TEST_F(CodeTableGridTest, SlashIsDoubledInTheTextAndSingleInTheGrid) {
  const std::wstring text = pgvCodeTableText({{L"either/or", L"E"}, {L"plain", L"a/b"}});
  EXPECT_EQ(text, L"either//or\tE/plain\ta//b/");
  EXPECT_EQ(pgvFillCodeTableGrid(grid_, text.c_str()), 2);
  EXPECT_EQ(GridPairs(), (std::vector<GvCodePair>{{L"either/or", L"E"}, {L"plain", L"a/b"}}));
  EXPECT_EQ(ValueList(), text);
}

// How a text fills the grid, row by row.
TEST_F(CodeTableGridTest, FillsOneRowAPair) {
  const std::wstring longer(340, L'w');
  const struct {
    std::wstring text;
    std::vector<GvCodePair> rows;
  } cases[] = {
      {L"", {}},
      {L"Yes\tY/No\tN/", {{L"Yes", L"Y"}, {L"No", L"N"}}},
      {L"/Yes\tY/No\tN/", {{L"Yes", L"Y"}, {L"No", L"N"}}},  // a leading "/" is skipped
      {L"//x\t1/", {{L"/x", L"1"}}},                         // a leading "//" is a "/" of the value
      {L"Yes\tY/No", {{L"Yes", L"Y"}, {L"No", L""}}},        // no TAB: column 2 stays empty
      {L"a\t/b\t2/", {{L"a", L""}, {L"b", L"2"}}},           // the TAB moves to column 2 of the row
      {L"\tonly data/", {{L"", L"only data"}}},              // a row is made for column 1 first
      {L"x////y\tp//q/", {{L"x//y", L"p/q"}}},
      {longer + L"\t" + longer + L"/", {{std::wstring(300, L'w'), std::wstring(300, L'w')}}},
  };
  for (const auto& c : cases) {
    MakeGrid(400);
    EXPECT_EQ(pgvFillCodeTableGrid(grid_, c.text.c_str()), static_cast<int>(c.rows.size())) << c.text.size();
    EXPECT_EQ(GridPairs(), c.rows) << c.text.size();
  }
  EXPECT_EQ(pgvFillCodeTableGrid(nullptr, L"a\tb/"), -1);
  MakeGrid(400);
  EXPECT_EQ(pgvFillCodeTableGrid(grid_, nullptr), 0);
  EXPECT_EQ(Rows(), 0);
}

// The value list stops at the first empty display value: in the middle it gives nothing
// and shows that row; in the first row it gives an empty text.
TEST_F(CodeTableGridTest, ValueListStopsAtAnEmptyDisplayValue) {
  for (const wchar_t* display : {L"one", L"two", L"", L"four", L"five"}) AddRow(display, L"v");
  SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, 5);
  EXPECT_EQ(ValueList(), L"(null)");
  EXPECT_EQ(SendMessageW(grid_, GV_MSG_CURRENT_ROW, 0, 0), 3);

  MakeGrid(400);
  AddRow(L"", L"x");
  AddRow(L"second", L"y");
  EXPECT_EQ(ValueList(), L"");

  MakeGrid(400);
  EXPECT_EQ(ValueList(), L"");
  AddRow(L"Missing", L"NULL!");
  AddRow(L"Kept", L"null!");
  AddRow(L"No data", L"");
  EXPECT_EQ(ValueList(), L"Missing\tnull!/Kept\tnull!/No data\t/");
  EXPECT_EQ(pgvBuildValueList(pool_, nullptr, nullptr), nullptr);
}

// A long table grows the text past several of its steps, every pair kept.
TEST_F(CodeTableGridTest, ValueListGrowsForLongTables) {
  std::vector<GvCodePair> pairs;
  for (int i = 0; i < 60; ++i)
    pairs.emplace_back(L"display " + std::to_wstring(i) + std::wstring(40, L'/'), std::wstring(50, L'0' + i % 10));
  const std::wstring text = pgvCodeTableText(pairs);
  ASSERT_GT(text.size(), 5u * GV_CODE_GRID_TEXT_STEP);
  EXPECT_EQ(pgvFillCodeTableGrid(grid_, text.c_str()), 60);
  EXPECT_EQ(ValueList(), text);
  EXPECT_EQ(pgvParseCodeTable(ValueList().c_str()), pairs);
}

// Two items a row, numbered on from the template's last id, each with the template's
// column name and words; an empty data value repeats the display value; values are cut at
// 300 characters.
TEST_F(CodeTableGridTest, ReadsTwoItemsARow) {
  AddRow(L"Yes", L"Y");
  AddRow(L"Same", L"");
  AddRow(std::wstring(350, L'd'), std::wstring(320, L'e'));
  GvCodeItemList list{};
  GvCodeItemTemplate tmpl{41, L"status", {7, -2}};
  ASSERT_EQ(pgvReadCodeTableGrid(pool_, nullptr, grid_, &list, &tmpl), 1);
  const std::wstring values[] = {L"Yes", L"Y", L"Same", L"Same", std::wstring(300, L'd'), std::wstring(300, L'e')};
  ASSERT_EQ(list.count, 6);
  for (int i = 0; i < 6; ++i) {
    const GvCodeItem& item = list.items[i];
    EXPECT_EQ(item.id, 42 + i) << i;
    EXPECT_STREQ(item.column, L"status") << i;
    EXPECT_NE(item.column, tmpl.column) << i;  // a pool copy
    EXPECT_EQ(item.value, values[i]) << i;
    EXPECT_EQ(item.words[0], 7) << i;
    EXPECT_EQ(item.words[1], -2) << i;
  }
  EXPECT_EQ(tmpl.lastId, 47);
  // A second read appends after the first, numbered on.
  ASSERT_EQ(pgvReadCodeTableGrid(pool_, nullptr, grid_, &list, &tmpl), 1);
  ASSERT_EQ(list.count, 12);
  EXPECT_EQ(list.items[6].id, 48);
  EXPECT_EQ(list.items[11].value, values[5]);
  pgvFreeCodeItems(pool_, &list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.items, nullptr);

  EXPECT_EQ(pgvReadCodeTableGrid(pool_, nullptr, nullptr, &list, &tmpl), 0);
  EXPECT_EQ(pgvReadCodeTableGrid(pool_, nullptr, grid_, nullptr, &tmpl), 0);
  EXPECT_EQ(pgvReadCodeTableGrid(pool_, nullptr, grid_, &list, nullptr), 0);
}

// The dialog's grid takes message 1345 with 2; a missing control answers 0.
TEST_F(CodeTableGridTest, PreparesTheDialogsGrid) {
  EXPECT_EQ(pgvPrepareCodeTableGrid(parent_, kGridId), 1);
  EXPECT_EQ(pgvPrepareCodeTableGrid(parent_, kGridId + 1), 0);
}

// Random texts of "/", "//", TAB and long runs: each fills the grid as it reads, and the
// grid's value list is the text of those pairs (or, with an empty display value, nothing
// and that row shown). A narrow grid may refuse a value; nothing crashes.
TEST_F(CodeTableGridTest, RandomTextsRoundTripOrAreRefused) {
  std::mt19937 random(5501);
  const std::wstring pieces[] = {L"/", L"//", L"\t", L"a", L"Zz", L"NULL!", L" ", L"\x00e9", L"///"};
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    const int parts = static_cast<int>(random() % 40);
    for (int i = 0; i < parts; ++i) {
      if (random() % 12 == 0) text += std::wstring(random() % 400, static_cast<wchar_t>(L'a' + random() % 26));
      else text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    const bool narrow = round % 10 == 9;
    MakeGrid(narrow ? 20 : 400);
    const std::vector<GvCodePair> pairs = pgvParseCodeTable(text.c_str());
    const int made = pgvFillCodeTableGrid(grid_, text.c_str());
    if (narrow && made < 0) {
      ValueList();  // a refused fill leaves a grid that still reads
      continue;
    }
    ASSERT_EQ(made, static_cast<int>(pairs.size())) << round;
    ASSERT_EQ(GridPairs(), pairs) << round;
    size_t empty = 0;
    while (empty < pairs.size() && !pairs[empty].first.empty()) ++empty;
    const std::wstring list = ValueList();
    if (empty == pairs.size()) {
      EXPECT_EQ(list, pgvCodeTableText(pairs)) << round;
      std::vector<GvCodePair> back = pgvParseCodeTable(list.c_str());
      std::vector<GvCodePair> want = pairs;
      for (GvCodePair& pair : want)
        if (pair.second == L"NULL!") pair.second = L"null!";
      EXPECT_EQ(back, want) << round;
    } else if (empty == 0) {
      EXPECT_EQ(list, L"") << round;
    } else {
      EXPECT_EQ(list, L"(null)") << round;
      EXPECT_EQ(SendMessageW(grid_, GV_MSG_CURRENT_ROW, 0, 0), static_cast<LRESULT>(empty + 1)) << round;
    }
    GvCodeItemList items{};
    GvCodeItemTemplate tmpl{0, L"c", {0, 0}};
    ASSERT_EQ(pgvReadCodeTableGrid(pool_, nullptr, grid_, &items, &tmpl), 1);
    EXPECT_EQ(items.count, static_cast<int32_t>(2 * pairs.size())) << round;
    pgvFreeCodeItems(pool_, &items);
  }
}

}  // namespace
