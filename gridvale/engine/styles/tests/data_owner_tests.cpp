// Item access through the data owner: items, computed fields and column types read and
// set through gvtool as a host does on a plain report (bad rows and columns, texts the
// column's type refuses), reads in query mode reaching the data rows, and accessors on
// a nested child that cannot be attached.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/instance_api.h"
#include "control/report_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "rowdata/item_access.h"
#include "rowdata/query_mode.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"

namespace {

using kxsupport::Narrow;

// Four columns of different types, two computed fields (1001 a string, 1002 a number).
const char kReport[] =
    "release 17;\n"
    "gridvale(units=1 processing=0)\n"
    "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
    "table(column=(type=char(10) name=who dbname=\"who\") column=(type=date name=day dbname=\"day\")\n"
    " column=(type=long name=qty dbname=\"qty\") column=(type=decimal(2) name=price dbname=\"price\")\n"
    " retrieve=\"select who, day, qty, price from t\")\n"
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=who)\n"
    "column(band=detail id=2 x=\"60\" y=\"1\" height=\"18\" width=\"50\" name=day)\n"
    "column(band=detail id=3 x=\"120\" y=\"1\" height=\"18\" width=\"50\" name=qty)\n"
    "compute(band=detail expression=\"who + '!'\" x=\"180\" y=\"1\" height=\"18\" width=\"50\" name=shout)\n"
    "compute(band=detail expression=\"qty * 2\" x=\"240\" y=\"1\" height=\"18\" width=\"50\" name=twice)\n"
    "data(\"ann\" 2024-01-02 3 1.50, \"bob\" null 4 2.25)\n";

std::string Gvtool(const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, kReport);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

struct Case {
  std::vector<std::wstring> operation;
  const char* printed;
};

// Runs every case's operation in one session and compares the lines one by one.
void RunCases(const std::vector<Case>& cases) {
  std::vector<std::wstring> args;
  for (const Case& c : cases) args.insert(args.end(), c.operation.begin(), c.operation.end());
  const std::string out = Gvtool(args);
  size_t start = 0;
  for (const Case& c : cases) {
    const size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(out.substr(start, end - start), c.printed) << Narrow(c.operation[0]) << " " << Narrow(c.operation[1]);
    start = end + 1;
  }
}

TEST(DataOwner, ItemsAndComputedFieldsOfAPlainReport) {
  RunCases({
      {{L"--item", L"1", L"1"}, "ann"},
      {{L"--item", L"2", L"qty"}, "4"},
      {{L"--item", L"2", L"2"}, "! -6"},      // null
      {{L"--item", L"1", L"1001"}, "ann!"},   // the first computed field at row 1
      {{L"--item", L"2", L"1002"}, "8"},
      {{L"--item", L"2", L"twice"}, "8"},
      {{L"--item", L"3", L"1"}, "! -1"},      // no row 3
      {{L"--item", L"0", L"1001"}, "! -1"},
      {{L"--item", L"1", L"9"}, "! -2"},      // no column 9
      {{L"--item", L"1", L"1009"}, "! -2"},   // no computed field 9
      {{L"--column-type", L"1"}, "1"},
      {{L"--column-type", L"2"}, "4"},
      {{L"--column-type", L"4"}, "10"},
      {{L"--column-type", L"1001"}, "1"},     // a string expression
      {{L"--column-type", L"1002"}, "2"},
      {{L"--column-type", L"0"}, "-2"},
      {{L"--column-type", L"5"}, "-2"},
  });
}

// Each type converts the text its own way; a text the type refuses sets nothing.
TEST(DataOwner, SetItemFromTextByTheColumnsType) {
  RunCases({
      {{L"--item-set", L"1", L"who", L"cid"}, "0"},
      {{L"--item", L"1", L"who"}, "cid"},
      {{L"--item-set", L"2", L"day", L"2025-07-08"}, "0"},
      {{L"--item", L"2", L"day"}, "7/8/2025"},
      {{L"--item-set", L"2", L"day", L"Jan 31, 2024"}, "0"},  // the second parser's form
      {{L"--item", L"2", L"day"}, "1/31/2024"},
      {{L"--item-set", L"1", L"day", L"no such day"}, "-5"},
      {{L"--item", L"1", L"day"}, "1/2/2024"},
      {{L"--item-set", L"1", L"day", L"2024-02-30"}, "-5"},
      {{L"--item-set", L"1", L"qty", L"12"}, "0"},
      {{L"--item", L"1", L"qty"}, "12"},
      {{L"--item-set", L"1", L"qty", L"twelve"}, "-4"},
      {{L"--item", L"1", L"qty"}, "12"},
      {{L"--item-set", L"2", L"price", L"3.5"}, "0"},
      {{L"--item-set", L"3", L"qty", L"1"}, "-1"},
      {{L"--item-set", L"1", L"9", L"1"}, "-2"},
      {{L"--item-set", L"1", L"1001", L"x"}, "-2"},  // computed fields take no values
      {{L"--item", L"1", L"1002"}, "24"},            // recomputed from the new quantity
  });
}

// --- the report object's accessors -----------------------------------------------------------

GVInstance* Compile() {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  const std::wstring source = kxsupport::FromUtf8(kReport).value_or(L"");
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  EXPECT_NE(instance, nullptr) << Narrow(error);
  if (instance) {
    EXPECT_EQ(instance->report->InitData(), 1);
  }
  return instance;
}

std::wstring ItemText(GVGridvale* report, int32_t row, int32_t column) {
  wchar_t text[64] = {};
  int32_t length = 64;
  const int32_t result = gvGetItemString(report, row, column, 0, 0, text, &length);
  return result == 0 ? std::wstring(text) : L"<" + std::to_wstring(result) + L">";
}

// A read in query mode reaches the data rows; the report stays in query mode with its
// criteria as they were.
TEST(DataOwner, QueryModeIsLeftForTheReadAndRestored) {
  GVInstance* instance = Compile();
  ASSERT_NE(instance, nullptr);
  GVQueryMode query(instance);
  ASSERT_EQ(query.Toggle(0), 1);
  ASSERT_TRUE(instance->stateFlags & GV_STATE_QUERY_MODE);
  ASSERT_EQ(gvItemSetString(instance->rowData, instance, 0, 1, 1, L"= 'bob'"), 0);
  ASSERT_EQ(query.SetCriteria(L"= 'bob'", 0, 1), 0);

  EXPECT_EQ(ItemText(instance->report, 2, 1), L"bob");
  EXPECT_EQ(ItemText(instance->report, 1, 1001), L"ann!");
  double qty = 0;
  EXPECT_EQ(gvGetItemValue(instance->report, 1, 3, &qty, 2, 0, 0), 0);
  EXPECT_EQ(qty, 3);

  EXPECT_TRUE(instance->stateFlags & GV_STATE_QUERY_MODE);
  wchar_t* criteria = nullptr;
  ASSERT_EQ(gvItemGetText(instance->rowData, instance, 0, 1, 1, &criteria, 0, 0, nullptr, instance->pool, 0, nullptr),
            0);
  EXPECT_STREQ(criteria, L"= 'bob'");
  KcPoolFree(instance->pool, criteria);
  gvDestroyInstance(instance);
}

// A nested child holds rows only while attached; when its parent has none it cannot be
// attached, and every accessor answers -5.
TEST(DataOwner, NestedChildWithoutParentRowsHasNoOwner) {
  GVInstance* parent = Compile();
  GVInstance* child = Compile();
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  parent->rowData->primary->rowCount = 0;
  GVNestedEntry entry{parent};
  child->nestedBlock = &entry;
  child->modeFlags |= GV_MODE_NESTED_CHILD;
  GVGridvale* report = child->report;
  double number = 0;
  int32_t isNull = 0;
  const int32_t one = 1;
  EXPECT_EQ(ItemText(report, 1, 1), L"<-5>");
  EXPECT_EQ(ItemText(report, 1, 1001), L"<-5>");
  EXPECT_EQ(gvGetItemValue(report, 1, 3, &number, 2, 0, 0), -5);
  EXPECT_EQ(gvGetItemLength(report, 1, 1, 0, 0), -5);
  EXPECT_EQ(gvGetItemStatus(report, 1, 0, 0), -5);
  EXPECT_EQ(gvGetColumnType(report, 1), -5);
  EXPECT_EQ(gvIsItemNull(report, 1, 1, 0, 0, &isNull), -5);
  EXPECT_EQ(gvSetItem(report, 1, 3, 12, 0, &one), -5);
  EXPECT_EQ(gvSetItemStatus(report, 1, 0, 0, 1), -5);
  EXPECT_EQ(gvSetItemFromText(report, 1, 1, 0, L"x"), -5);
  child->modeFlags &= ~GV_MODE_NESTED_CHILD;
  child->nestedBlock = nullptr;
  parent->rowData->primary->rowCount = 2;
  gvDestroyInstance(child);
  gvDestroyInstance(parent);
}

}  // namespace
