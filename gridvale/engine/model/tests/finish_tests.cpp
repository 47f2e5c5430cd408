// The end of a compile: computed table columns get their compiled expressions,
// types and lengths; expressions that name objects read later resolve in the
// second parse.
#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include "expr/expr_node.h"
#include "model/tests/report_sources.h"
#include "rowdata/table_data.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::Written;

namespace {

std::wstring report(const std::wstring& columns, const std::wstring& rest = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=1)\r\n"
         L"table(column=(type=number dbname=\"qty\" name=qty)\r\n"
         L"column=(type=decimal(2) dbname=\"price\" name=price)\r\n"
         L"column=(type=char(20) dbname=\"label\" name=label)\r\n"
         L"column=(type=date dbname=\"day\" name=day)\r\n" +
         columns + L"retrieve=\"select qty, price, label, day from item\")\r\n" + rest;
}

const GVColumnEntry* column(const Compiled& c, const wchar_t* name) {
  const GVTableData* table = c.instance ? c.instance->rowData : nullptr;
  for (int n = 1; table && n <= table->ColumnCount(); ++n)
    if (table->columns[n].name && std::wstring(table->columns[n].name) == name) return &table->columns[n];
  return nullptr;
}

const GVExprValue* computeOf(const GVColumnEntry* entry) {
  return entry ? static_cast<const GVExprValue*>(entry->compute) : nullptr;
}

struct TypedCase {
  const wchar_t* expression;
  uint8_t type;
  uint16_t code;
};

TEST(FinishComputedColumns, TypesAndLengthsComeFromTheParse) {
  const TypedCase cases[] = {
      {L"qty * 2", GV_COL_NUMBER, 35},
      {L"label + '!'", GV_COL_CHAR, 0},
      {L"day", GV_COL_DATETIME, 0},
      {L"price", GV_COL_DECIMAL, 299},
  };
  for (const TypedCase& t : cases) {
    Compiled c(report(std::wstring(L"column=(compute=\"") + t.expression + L"\" name=c)\r\n"));
    ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
    const GVColumnEntry* entry = column(c, L"c");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, t.type) << Narrow(t.expression);
    const GVExprValue* value = computeOf(entry);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0) << Narrow(t.expression);
    EXPECT_STREQ(value->text, t.expression);
    if (t.code) {
      EXPECT_EQ(value->head.code, t.code) << Narrow(t.expression);
    }
    if (t.type == GV_COL_NUMBER) {
      EXPECT_EQ(entry->size, 8);
      EXPECT_EQ(reinterpret_cast<const GVAttrValue*>(value)->value.number.constant, DBL_MAX);
    }
    if (t.type == GV_COL_CHAR) {
      EXPECT_GT(entry->size, 0);
    }
  }
}

TEST(FinishComputedColumns, ExpressionNamingALaterObjectParsesInTheSecondPass) {
  Compiled c(report(L"column=(compute=\"later_total + 1\" name=c)\r\n",
                    L"compute(band=detail expression=\"qty * 3\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
                    L"name=later_total)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  const GVColumnEntry* entry = column(c, L"c");
  ASSERT_NE(entry, nullptr);
  const GVExprValue* value = computeOf(entry);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0);
  EXPECT_EQ(value->head.code, 35);
  EXPECT_EQ(entry->type, GV_COL_NUMBER);
  EXPECT_EQ(entry->size, 8);
}

TEST(FinishComputedColumns, AnExpressionThatNeverParsesStaysAPlaceholder) {
  // Nothing at the end of a compile fails it: the column keeps its text as a
  // placeholder, typed as a string so it is never read as a kept text.
  Compiled c(report(L"column=(compute=\"no_such_name + \" name=c)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  const GVColumnEntry* entry = column(c, L"c");
  ASSERT_NE(entry, nullptr);
  const GVExprValue* value = computeOf(entry);
  ASSERT_NE(value, nullptr);
  EXPECT_NE(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0);
  EXPECT_EQ(entry->type, GV_COL_CHAR);
  EXPECT_STREQ(value->text, L"no_such_name + ");
  EXPECT_NE(Written(c.instance).find(L"compute=\"no_such_name + \""), std::wstring::npos);
}

TEST(FinishComputedColumns, AMalformedComputeAttributeGivesTheCompileError) {
  Compiled c(report(L"column=(compute=qty * 2 name=c)\r\n"));
  EXPECT_EQ(c.instance, nullptr);
  EXPECT_NE(c.error.find(L"incorrect syntax"), std::wstring::npos) << Narrow(c.error);
}

TEST(FinishComputedColumns, WrittenSyntaxRoundTrips) {
  const std::wstring source = report(
      L"column=(compute=\"qty * 2\" name=twice)\r\ncolumn=(compute=\"label + '~\"x~\"'\" name=quoted)\r\n"
      L"column=(compute=\"later_total + price\" name=late)\r\n",
      L"compute(band=detail expression=\"qty * 3\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
      L"name=later_total)\r\n");
  Compiled first(source);
  ASSERT_NE(first.instance, nullptr) << Narrow(first.error);
  const std::wstring written = Written(first.instance);
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.find(L"compute=\"qty * 2\""), std::wstring::npos) << Narrow(written);
  EXPECT_NE(written.find(L"compute=\"later_total + price\""), std::wstring::npos) << Narrow(written);
  Compiled second(written);
  ASSERT_NE(second.instance, nullptr) << Narrow(second.error);
  EXPECT_EQ(Written(second.instance), written);
  for (const wchar_t* name : {L"twice", L"quoted", L"late"}) {
    const GVColumnEntry* a = column(first, name);
    const GVColumnEntry* b = column(second, name);
    ASSERT_TRUE(a && b) << Narrow(name);
    EXPECT_EQ(a->type, b->type) << Narrow(name);
    EXPECT_EQ(a->size, b->size) << Narrow(name);
  }
  EXPECT_EQ(column(first, L"late")->type, GV_COL_NUMBER);
}

}  // namespace
