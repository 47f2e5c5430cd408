// Column-list requests and argument lists of generated reports: the wizard's column-list
// text, and data-source descriptions whose columns and arguments are managed type names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/column_lists.h"

namespace {

struct Pool {
  Pool() : pool(KcPoolCreate(0)) {}
  ~Pool() { KcPoolDestroy(pool); }
  KCPOOL pool;
};

}  // namespace

TEST(ColumnLists, WizardTextGroups) {
  Pool pool;
  GvColumnListRequest* request = pgvParseColumnListText(
      pool.pool, nullptr, L"id,long,\\tname,string,40,,K,\\tprice,decimal,9,3,\\tx,varchar2,\\t");
  ASSERT_NE(request, nullptr);
  ASSERT_EQ(request->count, 4);
  const struct {
    const wchar_t* name;
    int type, length, decimals, key;
  } expected[] = {{L"id", 12, 8, 0, 0}, {L"name", 1, 40, 0, 1}, {L"price", 10, 8, 3, 0}, {L"x", 1, 8, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const GvColumnListEntry& entry = request->entries[i];
    EXPECT_STREQ(entry.name, expected[i].name);
    EXPECT_EQ(entry.type, expected[i].type) << i;
    EXPECT_EQ(entry.lengthOrKind, expected[i].length) << i;
    EXPECT_EQ(entry.decimals, expected[i].decimals) << i;
    EXPECT_EQ(entry.key, expected[i].key) << i;
  }
  // The spare entry after the last stays zeroed.
  EXPECT_EQ(request->entries[4].name[0], L'\0');

  GvColumnListRequest* empty = pgvParseColumnListText(pool.pool, nullptr, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count, 0);
  // Outside the format: a last group without its end, an overlong group.
  EXPECT_EQ(pgvParseColumnListText(pool.pool, nullptr, L"id,long,\\tname,string"), nullptr);
  EXPECT_EQ(pgvParseColumnListText(pool.pool, nullptr, (std::wstring(300, L'a') + L",long,\\t").c_str()), nullptr);
}

TEST(ColumnLists, TypeNames) {
  const struct {
    const wchar_t* name;
    int code;
  } cases[] = {{L"string", 1}, {L"decimal", 10}, {L"number", 2},   {L"long", 12}, {L"ulong", 13},  {L"real", 11},
               {L"date", 4},   {L"time", 5},     {L"datetime", 3}, {L"Long", 1},  {L"integer", 1}, {nullptr, 1}};
  for (const auto& c : cases) EXPECT_EQ(pgvColumnTypeCode(c.name), c.code) << (c.name ? c.name : L"null");
  EXPECT_TRUE(pgvIsKnownManagedType(L"System.Int32[]"));
  EXPECT_TRUE(pgvIsKnownManagedType(L"System.Nullable`1[System.DateTime]"));
  EXPECT_FALSE(pgvIsKnownManagedType(L"system.int32"));  // the prefix test minds case
  EXPECT_FALSE(pgvIsKnownManagedType(L"varchar"));
}

TEST(ColumnLists, FromADataSourceDescription) {
  Pool pool;
  GvDataSourceDescription source{};
  const wchar_t* const fields[5] = {L"assembly", L"namespace", L"class", L"method", L"definition"};
  for (int i = 0; i < 5; ++i) source.fields[i] = fields[i];
  source.columnText =
      L"System.Int32 id,System.String last_name,varchar skipped,system.decimal[] "
      L"salary,System.Nullable`1[System.DateTime] "
      L"hired,System.Boolean[] flags,System.Byte[] blob";
  source.text = L"the text";
  source.argumentText = L"System.Int32:dept,System.String:city";
  source.field32 = 7;
  source.argumentIndex = 1;
  GvColumnListRequest* request = pgvBuildColumnListFromSource(pool.pool, nullptr, &source);
  ASSERT_NE(request, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(request->sourceFields[i], fields[i]) << i;
  EXPECT_EQ(request->sourceText, source.text);
  EXPECT_EQ(request->argumentText, source.argumentText);
  EXPECT_EQ(request->sourceField32, 7);
  EXPECT_EQ(request->argumentIndex, 1);
  // "varchar" and the lower-case "system.decimal[]" are no known type; "System.Byte[]" is
  // known by its row "System.Byte" but names no row of its own, so its type stays unset.
  const struct {
    const wchar_t* name;
    int type, kind, decimals;
  } expected[] = {
      {L"id", 12, 1, 0}, {L"last_name", 1, 3, 0}, {L"hired", 3, 5, 0}, {L"flags", 12, 0, 0}, {L"blob", 0, 0, 0}};
  ASSERT_EQ(request->count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(request->entries[i].name, expected[i].name);
    EXPECT_EQ(request->entries[i].type, expected[i].type) << i;
    EXPECT_EQ(request->entries[i].lengthOrKind, expected[i].kind) << i;
    EXPECT_EQ(request->entries[i].decimals, expected[i].decimals) << i;
  }
  source.columnText = L"System.Decimal amount,System.Int64[] n";
  request = pgvBuildColumnListFromSource(pool.pool, nullptr, &source);
  ASSERT_NE(request, nullptr);
  ASSERT_EQ(request->count, 2);
  EXPECT_EQ(request->entries[0].type, 10);
  EXPECT_EQ(request->entries[0].decimals, 2);
  EXPECT_EQ(request->entries[1].lengthOrKind, 12);
  // A name is cut at 63 characters.
  const std::wstring longName(100, L'n');
  const std::wstring text = L"System.String " + longName;
  source.columnText = text.c_str();
  request = pgvBuildColumnListFromSource(pool.pool, nullptr, &source);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(std::wstring(request->entries[0].name), longName.substr(0, 63));
  EXPECT_EQ(pgvBuildColumnListFromSource(pool.pool, nullptr, nullptr), nullptr);
}

TEST(ColumnLists, ArgumentsFromADataSourceDescription) {
  Pool pool;
  GvDataSourceDescription source{};
  source.argumentText = L"System.Int32:dept,System.String:city,money:skipped,System.Double:rate";
  source.argumentIndex = 1;
  GvRetrieveArgumentList* list = pgvBuildArgumentListFromSource(pool.pool, nullptr, &source);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->countCopy, 2);
  EXPECT_STREQ(list->entries[0].name, L"dept");
  EXPECT_EQ(list->entries[0].type, 12);
  EXPECT_STREQ(list->entries[1].name, L"rate");
  EXPECT_EQ(list->entries[1].type, 2);
  // The only entry is the one left out: no list.
  source.argumentText = L"System.Int32:dept";
  source.argumentIndex = 0;
  EXPECT_EQ(pgvBuildArgumentListFromSource(pool.pool, nullptr, &source), nullptr);
  source.argumentText = nullptr;
  EXPECT_EQ(pgvBuildArgumentListFromSource(pool.pool, nullptr, &source), nullptr);
}
