// Column-list requests and argument lists of generated reports: the wizard's column-list
// text, and data-source descriptions whose columns and arguments are managed type names.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// Code-table texts: "//" for "/", TAB between display and data value, "/" after each pair,
// "NULL!" written "null!"; values cut at 300 characters; a text read back gives its pairs.
// Random column-list texts and descriptions built from the format's own pieces: a text is
// either refused (null) or gives one column per terminated group, each name a prefix of
// its group and at most 512 characters, each type one of the codes; nothing is read past
// a text's end. Descriptions give at most one column or argument per entry.
TEST(ColumnLists, RandomTexts) {
  Pool pool;
  std::mt19937 random(2310);
  static const wchar_t* const kPieces[] = {L",",  L"\\t",    L",\\t",   L"\\",           L"t",
                                           L"id", L"long",   L"string", L"decimal",      L"K",
                                           L"40", L"-3",     L" ",      L"System.Int32", L"System.String[]",
                                           L":",  L"\xFFFF", L"\t",     L"\r\n",         L"Int32[]"};
  auto text = [&](size_t pieces) {
    std::wstring made;
    for (size_t i = 0; i < pieces; ++i) {
      if (random() % 17 == 0) made += std::wstring(200 + random() % 100, L'x');
      else made += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
    }
    return made;
  };
  static const int kCodes[] = {1, 2, 3, 4, 5, 10, 11, 12, 13};
  for (int round = 0; round < 400; ++round) {
    const std::wstring made = text(random() % 30);
    size_t groups = 0;
    for (size_t at = made.find(L",\\t"); at != std::wstring::npos; at = made.find(L",\\t", at + 3)) ++groups;
    GvColumnListRequest* request = pgvParseColumnListText(pool.pool, nullptr, made.c_str());
    if (request) {
      EXPECT_EQ(static_cast<size_t>(request->count), groups);
      for (int i = 0; i < request->count; ++i) {
        const GvColumnListEntry& entry = request->entries[i];
        EXPECT_LE(wcslen(entry.name), 512u);
        EXPECT_NE(std::find(std::begin(kCodes), std::end(kCodes), entry.type), std::end(kCodes)) << entry.type;
      }
      KcPoolFree(pool.pool, request);
    }
    GvDataSourceDescription source{};
    const std::wstring columns = text(random() % 20), arguments = text(random() % 20);
    source.columnText = columns.c_str();
    source.argumentText = arguments.c_str();
    source.argumentIndex = static_cast<int32_t>(random() % 4) - 1;
    if (GvColumnListRequest* built = pgvBuildColumnListFromSource(pool.pool, nullptr, &source)) {
      EXPECT_LE(static_cast<size_t>(built->count), std::count(columns.begin(), columns.end(), L',') + 1u);
      for (int i = 0; i < built->count; ++i) EXPECT_LE(wcslen(built->entries[i].name), 63u);
      KcPoolFree(pool.pool, built);
    }
    if (GvRetrieveArgumentList* list = pgvBuildArgumentListFromSource(pool.pool, nullptr, &source)) {
      EXPECT_GT(list->count, 0);
      EXPECT_LE(static_cast<size_t>(list->count), std::count(arguments.begin(), arguments.end(), L',') + 1u);
      KcPoolFree(pool.pool, list);
    }
  }
}

TEST(CodeTables, TextsAndPairs) {
  const std::wstring longer(320, L'v');
  const struct {
    const wchar_t* text;
    std::vector<GvCodePair> pairs;
  } cases[] = {
      {L"", {}},
      {L"Yes\tY/No\tN/", {{L"Yes", L"Y"}, {L"No", L"N"}}},
      {L"/Yes\tY/No\tN", {{L"Yes", L"Y"}, {L"No", L"N"}}},  // a leading "/", no closing one
      {L"a//b\t1//2/", {{L"a/b", L"1/2"}}},
      {L"only/", {{L"only", L""}}},
      {L"x\ta\tb/", {{L"x", L"a\tb"}}},  // a second TAB belongs to the data value
      {L"none\tnull!/", {{L"none", L"null!"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pgvParseCodeTable(c.text), c.pairs) << std::wstring(c.text).size();
  }
  EXPECT_TRUE(pgvParseCodeTable(nullptr).empty());
  const std::vector<GvCodePair> cut = pgvParseCodeTable((longer + L"\t" + longer + L"/").c_str());
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].first, std::wstring(300, L'v'));
  EXPECT_EQ(cut[0].second, std::wstring(300, L'v'));

  const std::vector<GvCodePair> pairs = {{L"a/b", L"1"}, {L"Missing", L"NULL!"}, {L"", L"//"}};
  const std::wstring text = pgvCodeTableText(pairs);
  EXPECT_EQ(text, L"a//b\t1/Missing\tnull!/\t/////");
  const std::vector<GvCodePair> back = pgvParseCodeTable(text.c_str());
  const std::vector<GvCodePair> want = {{L"a/b", L"1"}, {L"Missing", L"null!"}, {L"", L"//"}};
  EXPECT_EQ(back, want);
}

// Cell comparisons by type: nulls, exact texts, numbers, decimals as doubles, the parts of
// a date and time each type compares, and types that never compare equal.
TEST(CellSnapshots, EqualByType) {
  auto cell = [] {
    GvCellSnapshot s;
    pgvCellSnapshotReset(&s);
    return s;
  };
  GvCellSnapshot fresh = cell();
  EXPECT_EQ(fresh.dateTime.year, -32767);
  EXPECT_EQ(fresh.dateTime.hour, 255);
  EXPECT_EQ(fresh.decimal.bytes[14] | (fresh.decimal.bytes[15] << 8), 512);

  static wchar_t abc[] = L"abc", abd[] = L"abd", upper[] = L"ABC", empty[] = L"";
  static wchar_t* const texts[4] = {abc, abd, upper, empty};
  struct Case {
    int type;
    void (*a)(GvCellSnapshot*);
    void (*b)(GvCellSnapshot*);
    int equal;
  };
  const Case cases[] = {
      {1, [](GvCellSnapshot* s) { s->isNull = 1; }, [](GvCellSnapshot* s) { s->isNull = 1; }, 1},
      {1, [](GvCellSnapshot* s) { s->isNull = 1; }, [](GvCellSnapshot* s) { s->text = texts[3]; }, 0},
      {1, [](GvCellSnapshot* s) { s->text = texts[0]; }, [](GvCellSnapshot* s) { s->text = texts[0]; }, 1},
      {1, [](GvCellSnapshot* s) { s->text = texts[0]; }, [](GvCellSnapshot* s) { s->text = texts[1]; }, 0},
      {6, [](GvCellSnapshot* s) { s->text = texts[0]; }, [](GvCellSnapshot* s) { s->text = texts[2]; }, 0},
      {1, [](GvCellSnapshot*) {}, [](GvCellSnapshot* s) { s->text = texts[3]; }, 1},
      {2, [](GvCellSnapshot* s) { s->number = 1.5; }, [](GvCellSnapshot* s) { s->number = 1.5; }, 1},
      {12, [](GvCellSnapshot* s) { s->number = 7; }, [](GvCellSnapshot* s) { s->number = 8; }, 0},
      {10, [](GvCellSnapshot* s) { KcDecFromText(&s->decimal, L"2.50"); },
       [](GvCellSnapshot* s) { KcDecFromText(&s->decimal, L"2.5"); }, 1},
      {10, [](GvCellSnapshot* s) { KcDecFromText(&s->decimal, L"2.5"); },
       [](GvCellSnapshot* s) { KcDecFromText(&s->decimal, L"-2.5"); }, 0},
      {3, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {1, 2024, 5, 6, 7, 8, 9}; }, 1},
      {3, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 10}; }, 0},
      {4, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 23, 0, 0}; }, 1},
      {4, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {0, 2025, 5, 6, 7, 8, 9}; }, 0},
      {5, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {0, 1999, 1, 1, 7, 8, 9}; }, 1},
      {5, [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 8, 9}; },
       [](GvCellSnapshot* s) { s->dateTime = {0, 2024, 5, 6, 7, 9, 9}; }, 0},
      {7, [](GvCellSnapshot*) {}, [](GvCellSnapshot*) {}, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    GvCellSnapshot a = cell(), b = cell();
    c.a(&a);
    c.b(&b);
    EXPECT_EQ(pgvCellSnapshotEqual(&a, &b, c.type), c.equal) << "row " << row;
    EXPECT_EQ(pgvCellSnapshotEqual(&b, &a, c.type), c.equal) << "row " << row << " swapped";
    ++row;
  }
  EXPECT_EQ(pgvCellSnapshotEqual(&fresh, nullptr, 1), 0);
}
