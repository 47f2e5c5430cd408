// A report's result set as the "Modify Result Set Description" dialog shows it, and the
// data definition an accepted description makes: kept columns keep their settings, new
// ones are named after their text when it is free, the computed columns follow, the
// stored rows stay only while the columns do, a procedure takes the new call and another
// source keeps its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "layout/data_definition.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/result_set_command.h"

namespace {

const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n";
const wchar_t kProcedureTable[] =
    L"table(column=(type=long update=yes key=yes updatewhereclause=yes name=id dbname=\"id\" "
    L"criteria.dialog=yes) "
    L"column=(type=char(20) update=yes updatewhereclause=yes name=label dbname=\"name\" "
    L"validation=\"len(label) > 0\" validationmsg=\"needed\" initial=\"x\") "
    L"column=(type=decimal(2) updatewhereclause=yes name=amount dbname=\"amount\") "
    L"column=(type=timestamp updatewhereclause=yes name=stamp dbname=\"stamp\") "
    L"procedure=\"2 execute dbo.rows;1 p = :p\" arguments=((\"p\", number)) update=\"t\" updatewhere=0 "
    L"updatekeyinplace=no)\r\n";
const wchar_t kBody[] =
    L"column(band=detail id=1 x=\"4\" y=\"2\" height=\"16\" width=\"60\" name=id)\r\n"
    L"compute(band=detail expression=\"id * 2\" x=\"70\" y=\"2\" height=\"16\" width=\"60\" name=twice)\r\n";

class ResultSetCommand : public painter_tests::PainterContextTest {
 protected:
  void Load(const std::wstring& table, const wchar_t* rows = L"") {
    const std::wstring source = std::wstring(kHead) + table + kBody + rows;
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    ASSERT_NE(Data(), nullptr);
  }
  GvDataDefinition* Data() { return context_.layout ? context_.layout->data : nullptr; }
  // The new definition of `made` over the loaded one (made the painter's), and its map.
  GvDataDefinition* Make(const GvResultSetDescription& made, std::vector<int>* map) {
    GvDataDefinition* old = Data();
    GvDataDefinition* data = pgvResultSetDefinition(&context_, old, made, nullptr, map);
    if (!data) return nullptr;
    pgvFreeArgumentList(&context_, old->arguments);
    context_.layout->data = data;
    if (old->columns) KcPoolFree(context_.pool, old->columns);
    KcPoolFree(context_.pool, old);
    return data;
  }
  static std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }
};

TEST_F(ResultSetCommand, TheReportsColumnsAreShownAsRows) {
  Load(kProcedureTable);
  GvDataDefinition* data = Data();
  const GvResultSetDescription shown = pgvReportResultSetDescription(data);
  EXPECT_EQ(shown.kind, GV_SOURCE_PROCEDURE);
  EXPECT_EQ(shown.procedure, L"2 execute dbo.rows;1 p = :p");
  const struct {
    const wchar_t* name;
    const wchar_t* type;
    int32_t length, decimals, source;
  } rows[] = {{L"id", L"long", 10, 0, 0},
              {L"name", L"string", 20, 0, 1},
              {L"amount", L"decimal", 10, 2, 2},
              {L"stamp", L"timestamp", 10, 0, 3}};
  ASSERT_EQ(shown.columns.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(shown.columns[i].name, rows[i].name) << i;
    EXPECT_EQ(shown.columns[i].typeName, rows[i].type) << i;
    EXPECT_EQ(shown.columns[i].length, rows[i].length) << i;
    EXPECT_EQ(shown.columns[i].decimals, rows[i].decimals) << i;
    EXPECT_EQ(shown.columns[i].source, rows[i].source) << i;
  }
  // A select report has no call to show; a column without a database name shows its name;
  // a type without a word shows as a string.
  Load(
      L"table(column=(type=long name=n dbname=\"t.n\") column=(type=long name=other dbname=\"t.other\") "
      L"retrieve=\"select t.n, other from "
      L"t\")\r\n");
  data = Data();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->columnCount, 2);
  data->columns[1].type = GV_COLUMN_BLOB;
  KcPoolFree(context_.pool, data->columns[1].dbName);
  data->columns[1].dbName = nullptr;
  const GvResultSetDescription select = pgvReportResultSetDescription(data);
  EXPECT_EQ(select.kind, GV_SOURCE_SELECT);
  EXPECT_EQ(select.procedure, L"");
  ASSERT_EQ(select.columns.size(), 2u);
  EXPECT_EQ(select.columns[0].name, L"t.n");
  EXPECT_EQ(select.columns[1].name, L"other");
  EXPECT_EQ(select.columns[1].typeName, L"string");
  EXPECT_EQ(pgvReportResultSetDescription(nullptr).columns.size(), 0u);
}

TEST_F(ResultSetCommand, KeptColumnsKeepTheirSettingsAndNewOnesAreNamed) {
  Load(kProcedureTable);
  GvResultSetDescription made;
  made.kind = GV_SOURCE_PROCEDURE;
  made.procedure = L"3 execute dbo.other";
  // The label column moved first and renamed in the database, the amount a string now, id
  // dropped, and new rows: a free name, a name a kept column has, a name that is no control
  // name, and the stamp kept.
  made.columns = {{L"title", L"string", 30, 0, 1}, {L"amount", L"string", 15, 2, 2},
                  {L"fresh", L"long", 10, 2, -1},  {L"LABEL", L"number", 10, 2, -1},
                  {L"data", L"date", 10, 2, -1},   {L"stamp", L"timestamp", 10, 0, 3}};
  std::vector<int> map;
  GvDataDefinition* data = Make(made, &map);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(map, (std::vector<int>{-1, 0, 1, 5}));
  ASSERT_EQ(data->columnCount, 6);
  EXPECT_EQ(data->computedColumns, 0);
  const struct {
    const wchar_t* name;
    const wchar_t* dbName;
    int16_t type;
    int32_t length;
    int16_t decimals;
    int32_t update, updateWhere, fresh;
  } columns[] = {
      {L"label", L"title", GV_COLUMN_CHAR, 30, 0, 1, 1, 0}, {L"amount", L"amount", GV_COLUMN_CHAR, 15, 2, 0, 1, 0},
      {L"fresh", L"fresh", GV_COLUMN_LONG, 0, 0, 0, 1, 1},  {L"4=LABEL", L"LABEL", GV_COLUMN_NUMBER, 0, 0, 0, 1, 1},
      {L"5=data", L"data", GV_COLUMN_DATE, 0, 0, 0, 1, 1},  {L"stamp", L"stamp", GV_COLUMN_TIMESTAMP, 0, 0, 0, 1, 0}};
  for (int i = 0; i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    EXPECT_EQ(Text(column.name), columns[i].name) << i;
    EXPECT_EQ(Text(column.dbName), columns[i].dbName) << i;
    EXPECT_EQ(column.type, columns[i].type) << i;
    if (column.type == GV_COLUMN_CHAR) {
      EXPECT_EQ(column.charLength, columns[i].length) << i;
    }
    EXPECT_EQ(column.decimals, columns[i].decimals) << i;
    EXPECT_EQ(column.update, columns[i].update) << i;
    EXPECT_EQ(column.updateWhereClause, columns[i].updateWhere) << i;
    EXPECT_EQ(column.newColumn, columns[i].fresh) << i;
  }
  // The label's validation, its message and its initial value came with it.
  EXPECT_EQ(Text(data->columns[0].validation), L"len(label) > 0");
  EXPECT_EQ(Text(data->columns[0].validationMessage), L"needed");
  EXPECT_EQ(Text(data->columns[0].initial), L"x");
  // The header came over; the call is the new one.
  EXPECT_EQ(Text(data->source), L"3 execute dbo.other");
  EXPECT_EQ(Text(data->updateTable), L"t");
  EXPECT_NE(data->updateAllowed, 0);
}

TEST_F(ResultSetCommand, ComputedColumnsFollowAndTheStoredRowsStayOnlyWithTheColumns) {
  const std::wstring table =
      L"table(column=(type=long name=a dbname=\"a\") column=(type=long name=c dbname=\"c\" compute=\"a + 1\") "
      L"column=(type=char(5) name=s dbname=\"s\") procedure=\"1 execute p\")\r\n";
  const wchar_t rows[] = L"data(1,\"x\",2,\"y\",)\r\n";
  const struct {
    std::vector<GvResultSetColumn> columns;
    bool rowsKept;
    std::vector<int> map;
  } cases[] = {
      {{{L"a", L"long", 10, 0, 0}, {L"s", L"string", 5, 0, 2}}, true, {0, 2, 1}},
      // Another length, another order, a row more: the rows no longer fit.
      {{{L"a", L"long", 10, 0, 0}, {L"s", L"string", 6, 0, 2}}, false, {0, 2, 1}},
      {{{L"s", L"string", 5, 0, 2}, {L"a", L"long", 10, 0, 0}}, false, {1, 2, 0}},
      {{{L"a", L"long", 10, 0, 0}, {L"s", L"string", 5, 0, 2}, {L"z", L"long", 10, 0, -1}}, false, {0, 3, 1}},
  };
  for (const auto& c : cases) {
    Load(table, rows);
    ASSERT_EQ(Data()->computedColumns, 1);
    ASSERT_NE(Data()->trailing, nullptr);
    GvResultSetDescription made;
    made.columns = c.columns;
    made.procedure = L"1 execute p";
    std::vector<int> map;
    GvDataDefinition* data = Make(made, &map);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(map, c.map);
    EXPECT_EQ(data->trailing != nullptr, c.rowsKept);
    EXPECT_EQ(data->rowsChanged != 0, !c.rowsKept);
    // The computed column stands after the result columns, unchanged.
    const GvColumnEntry& computed = data->columns[data->columnCount - 1];
    EXPECT_EQ(data->computedColumns, 1);
    EXPECT_EQ(Text(computed.name), L"c");
    EXPECT_EQ(Text(computed.compute), L"a + 1");
  }
}

TEST_F(ResultSetCommand, AnotherSourceKeepsItsStatement) {
  Load(L"table(column=(type=long name=n dbname=\"t.n\") retrieve=\"select t.n from t\")\r\n");
  GvResultSetDescription made = pgvReportResultSetDescription(Data());
  made.columns.push_back({L"m", L"long", 10, 0, -1});
  std::vector<int> map;
  GvDataDefinition* data = Make(made, &map);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->sourceKind, GV_SOURCE_SELECT);
  EXPECT_EQ(Text(data->source), L"select t.n from t");
  ASSERT_EQ(data->columnCount, 2);
  EXPECT_EQ(Text(data->columns[1].name), L"m");
}

}  // namespace
