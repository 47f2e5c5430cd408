// Code tables read from a column's values text: the pairs, the two lookups, the
// doubled slash, entries without a data text, the date-time column's midnight entry
// and the "null!" data text.
#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/code_tables.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// Compiles a report with a single column whose values text comes from the test, then looks entries
// up in the table built for column 1. The instance owns that table, so the helpers can ask for it
// again on each lookup and free nothing.
class CodeTables : public ::testing::Test {
 protected:
  void Open(const std::wstring& values, const wchar_t* type = L"char(10)", const wchar_t* style = L"ddlb.limit=0") {
    const std::wstring source = std::wstring(
                                    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
                                    L"table(column=(type=") +
                                type + L" name=c dbname=\"c\" values=\"" + values +
                                L"\"))\r\ncolumn(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=c " +
                                style + L")\r\n";
    // A test may open a second report. The old pointer is overwritten by the compile just below,
    // and a failed compile leaves null, so TearDown never destroys an instance twice.
    if (instance) gvDestroyInstance(instance);
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << Narrow(error);
    ASSERT_EQ(instance->report->InitData(), 1);
  }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
  }
  std::wstring DataOf(const wchar_t* display) {
    // The last argument picks the side that is searched: 1 compares display texts, 0 compares data
    // texts.
    const GVCodeEntry* entry = gvValueListFind(gvBuildValueList(instance, 1), display, 1);
    return entry ? entry->data : L"<none>";
  }
  std::wstring DisplayOf(const wchar_t* data) {
    const GVCodeEntry* entry = gvValueListFind(gvBuildValueList(instance, 1), data, 0);
    return entry ? entry->display : L"<none>";
  }
  GVInstance* instance = nullptr;
};

TEST_F(CodeTables, PairsAndBothLookups) {
  // A tab splits display from data and a single slash ends an entry. The leading slash adds no
  // entry, and the doubled one is a literal slash, so the entries are A with 1, B with 2/x and
  // Plain.
  Open(L"/A\t1/B\t2//x/Plain/");
  GVCodeTable* table = gvBuildValueList(instance, 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 3);
  EXPECT_EQ(gvBuildValueList(instance, 1), table);  // built once
  EXPECT_EQ(DataOf(L"A"), L"1");
  EXPECT_EQ(DataOf(L"B"), L"2/x");
  EXPECT_EQ(DisplayOf(L"2/x"), L"B");
  // An entry without a tab is its own data text.
  EXPECT_EQ(DataOf(L"Plain"), L"Plain");
  EXPECT_EQ(DisplayOf(L"Plain"), L"Plain");
  EXPECT_EQ(DataOf(L"C"), L"<none>");
}

TEST_F(CodeTables, DisplayToDataAndTheNullText) {
  Open(L"Yes\tY/None\tnull!/");
  wchar_t* text = gvInstanceStrDup(instance, L"Yes");
  // The caller goes on with the returned pointer only. A match gives a data text to free, the
  // "null!" entry gives null, and a text without a match comes back as the same pointer, still to
  // be freed by the caller.
  wchar_t* data = gvValueListDisplayToData(instance, text, 1);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data, L"Y");
  KcPoolFree(instance->pool, data);
  EXPECT_EQ(gvValueListDisplayToData(instance, gvInstanceStrDup(instance, L"None"), 1), nullptr);
  wchar_t* other = gvInstanceStrDup(instance, L"Maybe");
  EXPECT_EQ(gvValueListDisplayToData(instance, other, 1), other);
  KcPoolFree(instance->pool, other);
}

TEST_F(CodeTables, AMidnightDateIsFoundByItsDateTextToo) {
  Open(L"New year\t2024-01-01 00:00:00/", L"datetime");
  GVCodeTable* table = gvBuildValueList(instance, 1);
  ASSERT_NE(table, nullptr);
  // One pair makes two entries in a date-time column. Both show the same display text, but the
  // second one's data text lacks the form written in the source, so a value can be found by
  // either.
  ASSERT_EQ(table->count, 2);
  EXPECT_STREQ(table->entries[1].display, L"New year");
  EXPECT_STRNE(table->entries[1].data, L"2024-01-01 00:00:00");
  EXPECT_EQ(DisplayOf(table->entries[1].data), L"New year");
}

TEST_F(CodeTables, APlainEditWithoutTheCodeTableOptionHasNone) {
  Open(L"A\t1/", L"char(10)", L"edit.limit=0");
  EXPECT_EQ(gvBuildValueList(instance, 1), nullptr);
  // The same values text yields a table once the edit style asks for it, so the option decides and
  // not the values.
  Open(L"A\t1/", L"char(10)", L"edit.limit=0 edit.codetable=yes");
  EXPECT_NE(gvBuildValueList(instance, 1), nullptr);
}

TEST_F(CodeTables, SetGrowsTheTable) {
  Open(L"A\t1/");
  // A null table makes the call create one. Indexes count from 0, so setting entry 60 gives a
  // count of 61.
  GVCodeTable* table = gvValueListSet(instance, nullptr, 60, L"sixty", 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 61);
  EXPECT_GE(table->capacity, 61);
  // The last argument says which half is set, 0 for display and 1 for data. The returned pointer
  // replaces the old one, as a call may have to grow the table.
  table = gvValueListSet(instance, table, 60, L"60", 1);
  // Entries 0 to 59 were never given a text, and the search has to pass over them to reach entry
  // 60.
  EXPECT_EQ(gvValueListFind(table, L"sixty", 1)->data, std::wstring(L"60"));
  // This table was not built for a column, so the test frees it itself.
  gvFreeValueList(instance, table);
}

}  // namespace
