// The engine's name and column rules without a database: table names with owners and
// quotes, the shown name, made column names, type texts over a type list, and initial
// values by type id.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsupport/utf8.h"

namespace {

using kxsupport::Narrow;

// Checks the pipeline engine's text rules on definitions, descriptions and a type list built in
// memory, so no connection is opened. The fixture supplies a zeroed definition with its own pool
// and sub-pool, for the calls that need a definition. Most tests walk a table of inputs and
// compare the returned status and the fields filled in. Results are compared through Narrow, so
// that a failure prints readable text.
struct Pipe {
  KCPOOL pool = KcPoolCreate(0);
  PipelineDefinition p{};
  Pipe() {
    p.pool = pool;
    p.subPool = KcSubPoolOpen(pool);
  }
  ~Pipe() { KcPoolDestroy(pool); }
};

TEST(Names, TableNamesSplitAtTheOwnerOutsideQuotes) {
  struct Case {
    const wchar_t* name;
    int32_t set;
    const wchar_t* owner;
    const wchar_t* table;
  } cases[] = {
      {L"orders", 1, nullptr, L"orders"},
      {L"  sales.orders ", 1, L"sales", L"orders"},
      {L"\"my table\"", 1, nullptr, L"my table"},
      {L"\"a.b\".\"c \"\"d\"\"\"", 1, L"a.b", L"c \"d\""},
      {L"   ", 0, nullptr, nullptr},
      {L"", 0, nullptr, nullptr},
  };
  // Each case gets a fresh definition and description, so an owner set by one case can't show up
  // in the next. In the fourth case the dot inside the first quotes does not split: the owner is
  // a.b, and the doubled quotes of the table part become single ones, giving c "d".
  for (const Case& c : cases) {
    Pipe pipe;
    TableDescription d{};
    EXPECT_EQ(PlSetTableName(&pipe.p, &d, nullptr, c.name, L'"') != 0, c.set != 0) << Narrow(c.name);
    // A refused name has null expected texts, which must not reach Narrow.
    if (!c.set) continue;
    EXPECT_EQ(Narrow(d.tableName), Narrow(c.table)) << Narrow(c.name);
    // The "(none)" text turns a missing owner into a failed comparison instead of a null pointer
    // handed to Narrow.
    if (c.owner) EXPECT_EQ(Narrow(d.owner ? d.owner : L"(none)"), Narrow(c.owner)) << Narrow(c.name);
    else EXPECT_EQ(d.owner, nullptr) << Narrow(c.name);
  }
}

TEST(Names, TheShownNameCarriesAnOwnerOtherThanTheUser) {
  Pipe pipe;
  KcDbTransaction t{};
  wchar_t user[] = L"Kx";
  t.userName = user;
  wchar_t table[] = L"orders", owner[] = L"sales", same[] = L"kx", typed[] = L"Typed Name";
  TableDescription d{};
  d.tableName = table;
  d.owner = owner;
  EXPECT_EQ(Narrow(PlTableDisplayName(&pipe.p, &t, &d)), "sales.orders");
  // The owner "kx" equals the user "Kx" when case is ignored, so the prefix is dropped.
  d.owner = same;
  EXPECT_EQ(Narrow(PlTableDisplayName(&pipe.p, &t, &d)), "orders");
  d.typedName = typed;
  // With this flag set the typed name wins over both the owner and the table name.
  d.typedNameSet = 1;
  EXPECT_EQ(Narrow(PlTableDisplayName(&pipe.p, &t, &d)), "Typed Name");
}

TEST(Names, ColumnNamesAreQuotedWhenTheyAreNoPlainIdentifier) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"amount", L"amount"},     {L"my col", L"\"my col\""}, {L"a\"b", L"\"a\"\"b\""},
      {L"\"quoted\"", L"quoted"}, {L"2nd", L"\"2nd\""},
  };
  // Quoting depends on the content: a space, an inner quote or a leading digit calls for it, and
  // an inner quote is doubled. A name given in quotes that is plain inside loses them.
  for (const auto& [name, made] : cases) {
    Pipe pipe;
    ColumnDescription c{};
    ASSERT_NE(PlMakeColumnName(&pipe.p, &c, name, L'"'), 0) << Narrow(name);
    EXPECT_EQ(Narrow(c.name), Narrow(made)) << Narrow(name);
  }
}

TEST(Columns, TypeTextsOverATypeList) {
  // The list is a count followed directly by its entries, so the block is sized by hand for four.
  // The vector owns the memory and must outlive the types pointer.
  std::vector<unsigned char> block(sizeof(int32_t) + 4 * sizeof(KcDbTypeEntry), 0);
  auto* types = reinterpret_cast<KcDbTypeList*>(block.data());
  types->count = 4;
  const struct {
    const wchar_t* name;
    int32_t sql, length, decimals;
  } entries[] = {{L"varchar", 12, 1, 0}, {L"numeric", 2, 1, 1}, {L"int4", 4, 0, 0}, {L"timestamptz", 93, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    wcscpy(types->entries[i].name, entries[i].name);
    types->entries[i].typeId = entries[i].sql;
    types->entries[i].takesLength = entries[i].length;
    types->entries[i].takesDecimals = entries[i].decimals;
  }
  struct Case {
    const wchar_t* text;
    // The length is 21 for varchar(20), one above the width, but 10 for numeric(10,2).
    int32_t typeId, width, decimals, hasWidth, hasDecimals, length;
  } parsed[] = {
      {L"varchar(20)", PL_TYPE_VARCHAR, 20, 0, 1, 0, 21},
      {L"NUMERIC(10,2)", PL_TYPE_DECIMAL, 10, 2, 1, 1, 10},
      {L"int4", PL_TYPE_INTEGER, 0, 0, 0, 0, 0},
      {L"timestamp", PL_TYPE_DATETIME, 0, 0, 0, 0, 0},  // known though the list lacks it
  };
  for (const Case& c : parsed) {
    ColumnDescription column{};
    wchar_t text[64];
    wcscpy(text, c.text);
    column.typeText = text;
    ASSERT_NE(PlUpdateColumn(types, &column, 1, 0), 0) << Narrow(c.text);
    EXPECT_EQ(column.typeId, c.typeId) << Narrow(c.text);
    EXPECT_EQ(column.width, c.width) << Narrow(c.text);
    EXPECT_EQ(column.decimals, c.decimals) << Narrow(c.text);
    EXPECT_EQ(column.hasWidth, c.hasWidth) << Narrow(c.text);
    EXPECT_EQ(column.hasDecimals, c.hasDecimals) << Narrow(c.text);
    EXPECT_EQ(column.length, c.length) << Narrow(c.text);
  }
  ColumnDescription unknown{};
  wchar_t text[] = L"geometry";
  unknown.typeText = text;
  // A type text that is neither in the list nor known to the engine returns 0.
  EXPECT_EQ(PlUpdateColumn(types, &unknown, 1, 0), 0);

  // A date-time is declared without a time zone even where the list offers only one.
  KCPOOL pool = KcPoolCreate(0);
  ColumnDescription stamp{};
  ASSERT_NE(PlSetColumnType(pool, nullptr, types, &stamp, PL_TYPE_DATETIME, 0), 0);
  EXPECT_EQ(Narrow(stamp.typeText), "timestamp");
  ColumnDescription money{};
  money.width = 12;
  money.decimals = 3;
  ASSERT_NE(PlSetColumnType(pool, nullptr, types, &money, PL_TYPE_DECIMAL, 0), 0);
  // The numeric entry takes a length and decimals, so 12 and 3 both appear in the text.
  EXPECT_EQ(Narrow(money.typeText), "numeric(12,3)");
  KcPoolDestroy(pool);
}

TEST(Columns, InitialValuesByTypeId) {
  Pipe pipe;
  const std::pair<int32_t, const char*> defaults[] = {
      {PL_TYPE_CHAR, "spaces"}, {PL_TYPE_VARCHAR, "spaces"},  {PL_TYPE_DATE, "today"}, {PL_TYPE_DATETIME, "today"},
      {PL_TYPE_TIME, "none"},   {PL_TYPE_LONGBINARY, "none"}, {PL_TYPE_DECIMAL, "0"},  {PL_TYPE_INTEGER, "0"},
  };
  for (const auto& [id, value] : defaults) EXPECT_EQ(Narrow(PlDefaultInitialValue(&pipe.p, id)), value) << id;
  struct Case {
    int32_t typeId;
    const wchar_t* value;
    int32_t valid;
  } cases[] = {
      {PL_TYPE_DATE, L"today", 1},       {PL_TYPE_DATE, L"2024-02-29", 1}, {PL_TYPE_DATE, L"2023-02-29", 0},
      {PL_TYPE_TIME, L"today", 0},       {PL_TYPE_TIME, L"13:45:07", 1},   {PL_TYPE_INTEGER, L"12", 1},
      {PL_TYPE_INTEGER, L"twelve", 0},   {PL_TYPE_DECIMAL, L"-0.05", 1},   {PL_TYPE_DECIMAL, L"spaces", 0},
      {PL_TYPE_VARCHAR, L"any text", 1}, {PL_TYPE_VARCHAR, L"today", 0},   {PL_TYPE_INTEGER, L"none", 1},
      {PL_TYPE_CHAR, L"exclude", 1},
  };
  for (const Case& c : cases) {
    ColumnDescription link{};
    link.typeId = c.typeId;
    // Keywords count only for fitting types: "today" suits a date but not a time or a varchar,
    // while "none" passes for an integer. The 29th of February passes in 2024, a leap year, and
    // fails in 2023.
    EXPECT_EQ(PlValidateInitialValue(&pipe.p, &link, c.value), c.valid) << c.typeId << " " << Narrow(c.value);
  }
}

}  // namespace
