// Enumeration names from the engine's string table, their parsers and the symbol wrap.
#include <gtest/gtest.h>

#include <string>

#include "graph/graph_names.h"

namespace {

std::wstring orNull(const wchar_t* text) { return text ? text : L"<null>"; }

TEST(GraphNamesTest, GettersAnswerTheirRangeOnly) {
  struct Case {
    QFCPPNAMETABLE table;
    int32_t code;
    const wchar_t* name;
  } const cases[] = {
      {QFCPP_NAMES_GRAPH_TYPE, 0, L"Area"},
      {QFCPP_NAMES_GRAPH_TYPE, 16, L"3D Line"},
      {QFCPP_NAMES_GRAPH_TYPE, 17, L"Invalid"},
      {QFCPP_NAMES_GRAPH_TYPE, 18, nullptr},
      {QFCPP_NAMES_GRAPH_TYPE, 10, L"Stacked Column with 3D Objects"},
      {QFCPP_NAMES_TIME_UNIT, 9, L"Default"},
      {QFCPP_NAMES_TIME_UNIT, 10, nullptr},
      {QFCPP_NAMES_SYMBOL, 0, nullptr},
      {QFCPP_NAMES_SYMBOL, 13, L"BGRSOLPL"},
      {QFCPP_NAMES_TEXT_ELEMENT, 0, nullptr},
      {QFCPP_NAMES_TEXT_ELEMENT, 9, L"Pie Graph Labels"},
      {QFCPP_NAMES_AXIS_TYPE, 3, L"DateTime"},
      {QFCPP_NAMES_LEGEND, 4, L"Bottom"},
      {QFCPP_NAMES_TIC_STYLE, 4, nullptr},
      {QFCPP_NAMES_SCALE_VALUE, 3, L"Cum Percent"},
      {QFCPP_NAMES_FONT_STYLE, 3, L"Bold Italic"},
      {QFCPP_NAMES_SORT_ORDER, 2, L"Descending"},
      {QFCPP_NAMES_SCALE_TYPE, -1, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(orNull(qfcppEnumName(c.table, c.code)), orNull(c.name)) << c.table << " " << c.code;
}

// 99 is the answer for no match, a null name included. "Default" is also the name of time unit 9,
// yet it parses to 0 because the lowest code wins.
TEST(GraphNamesTest, ParsersMatchExactlyAndTakeTheFirstCode) {
  struct Case {
    QFCPPNAMETABLE table;
    const wchar_t* name;
    int32_t code;
  } const cases[] = {
      {QFCPP_NAMES_SCALE_TYPE, L"Log 10", 1},   {QFCPP_NAMES_SCALE_TYPE, L"log 10", 99},
      {QFCPP_NAMES_TIME_UNIT, L"Default", 0},   {QFCPP_NAMES_LEGEND, L"Top", 3},
      {QFCPP_NAMES_SYMBOL, L"BGRHOLBX", 1},     {QFCPP_NAMES_AXIS_TYPE, L"String", 1},
      {QFCPP_NAMES_TEXT_ELEMENT, L"Graph", 99}, {QFCPP_NAMES_GRAPH_TYPE, L"3D Pie", 14},
      {QFCPP_NAMES_TIC_STYLE, nullptr, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(qfcppEnumCode(c.table, c.name), c.code) << orNull(c.name).size();
}

TEST(GraphNamesTest, PartKindsSymbolsAndColumnTypes) {
  EXPECT_EQ(orNull(qfcppPartKindName(51)), L"Owner");
  EXPECT_EQ(orNull(qfcppPartKindName(11)), L"Value Axis");
  EXPECT_EQ(orNull(qfcppPartKindName(53)), L"Invalid");
  EXPECT_EQ(orNull(qfcppPartKindName(30)), L"");  // no string: an empty name
  // Codes above 13 wrap in steps of 13: 26 gives 13, and 40 gives 1 after three full rounds.
  struct Case {
    int32_t code, symbol;
  } const symbols[] = {{-1, 99}, {0, 0}, {13, 13}, {14, 1}, {26, 13}, {27, 1}, {40, 1}};
  for (const Case& c : symbols) EXPECT_EQ(qfcppSymbolCode(c.code), c.symbol) << c.code;
  const wchar_t* const types[] = {L"char(255)", L"number", L"datetime", L"date", L"time"};
  for (int32_t type = 1; type <= 5; ++type) {
    const wchar_t* text = nullptr;
    EXPECT_EQ(qfcppValueColumnType(type, &text), 0);
    EXPECT_EQ(orNull(text), types[type - 1]);
  }
  // Starts non-null so that the check below proves the refused call clears the pointer.
  const wchar_t* text = L"x";
  EXPECT_EQ(qfcppValueColumnType(6, &text), -1);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
