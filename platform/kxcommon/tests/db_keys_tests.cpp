// kx_add_test: DATABASE
// The requests that write the statements of keys and indexes, through kxcommon's exports:
// the statements they queue are run on SQLite and PostgreSQL and the databases' own
// catalogues are read back.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/utf8.h"

namespace {

using namespace kxdbtest;

// Builds by hand the table record the requests read, makes a request, runs the statements it
// queued and compares what the database then reports. The records come from pool_, so the tests do
// not free them one by one.
class KeyRequestTest : public DbConnectionTest {
 protected:
  KeyRequestTest() : DbConnectionTest(TempDatabasePath(L"kx_keys_")) {}

  void SetUp() override {
    DbConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Drop();
    ASSERT_TRUE(Exec(L"CREATE TABLE kx_keys_parent (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))"));
    // The fourth column is really named odd"name, since a doubled quote inside a quoted name
    // stands for one. The column record below holds the plain name, so the requests have to add
    // the quotes themselves. The table has no primary key, which leaves room for the test that
    // adds one.
    ASSERT_TRUE(
        Exec(L"CREATE TABLE kx_keys_child (id INTEGER NOT NULL, parent_id INTEGER, code VARCHAR(10), "
             L"\"odd\"\"name\" INTEGER)"));
    columns_ = KcListCreate(pool_, nullptr);
    for (const wchar_t* name : {L"id", L"parent_id", L"code", L"odd\"name"}) {
      auto* column = static_cast<KcDbTableColumn*>(KcPoolAlloc(pool_, sizeof(KcDbTableColumn), nullptr));
      // Zeroed first, so that each field not set here reads as 0 or null.
      std::memset(column, 0, sizeof(*column));
      column->name = KcPoolStrDup(pool_, name, nullptr);
      // The count is taken before the append, so the columns get 1 to 4. Index and key records
      // name their columns by these numbers.
      column->number = static_cast<int32_t>(KcListCount(columns_) + 1);
      KcListAppend(columns_, column);
    }
    std::memset(&child_, 0, sizeof(child_));
    wcscpy(child_.name, L"kx_keys_child");
    child_.columns = columns_;
    // With an owner the queued statements say public.kx_keys_child; SQLite keeps the null from the
    // memset and gets the bare name.
    if (pg()) child_.owner = const_cast<wchar_t*>(L"public");
  }

  void TearDown() override {
    if (t_ != nullptr) Drop();
    DbConnectionTest::TearDown();
  }

  // The child goes first, because PostgreSQL refuses to drop a table that a foreign key still
  // refers to. Results are not checked.
  void Drop() {
    for (const wchar_t* table : {L"kx_keys_child", L"kx_keys_parent"}) {
      KcDbExecImmediate(t_, (std::wstring(L"DROP TABLE IF EXISTS ") + table).c_str());
      KcDbCommit(t_);
    }
  }

  // The texts the last request queued.
  std::vector<std::wstring> Queued() { return Statements(t_); }

  // Makes a request; 1 done.
  int Request(int32_t code, void* first, void* second = nullptr, void* previous = nullptr) {
    // A request takes its arguments from fields of the record. All of them are set on each call,
    // so nothing is left from the request before; the previous key or list goes in through
    // hookError.pointer. The statement list is not touched here.
    t_->requestArg3 = first;
    t_->requestArg4 = second;
    t_->hookError.pointer = previous;
    t_->ownerName = child_.owner;
    t_->requestCode = code;
    return KcDbRequest(t_);
  }

  // Runs what the last request queued.
  ::testing::AssertionResult RunQueued() {
    // Queued() returns copies of the texts, so running them does not disturb the walk. The first
    // failure ends it before the commit and is reported with its statement.
    for (const std::wstring& text : Queued())
      if (!KcDbExecImmediate(t_, text.c_str()))
        return ::testing::AssertionFailure() << Msg(t_) << " in " << Narrow(text);
    KcDbCommit(t_);
    return ::testing::AssertionSuccess();
  }

  // The one text the query gives ("" for null or no row).
  std::wstring Text(const std::wstring& sql) {
    if (!KcDbPrepare(t_, sql.c_str(), 1)) {
      ADD_FAILURE() << Msg(t_) << " in " << Narrow(sql);
      return L"?";
    }
    KCLIST columns = nullptr;
    // Fetching the column records after the prepare and before the execution gives the place to
    // attach a buffer, which has to be there before a row is read.
    KcDbFetch(t_, 1, &columns);
    auto* column = static_cast<KcDbColumn*>(KcListFirst(columns));
    if (column == nullptr) return L"?";
    // Counted in 4-byte elements: a width of 10 still gets 4096 + 2 of them. Element 0 takes the
    // length, negative for null, and the text starts at element 1.
    std::vector<int32_t> buffer(2 + static_cast<size_t>(column->width < 4096 ? 4096 : column->width), 0);
    column->buffer = buffer.data();
    column->value = buffer.data() + 1;
    std::wstring out;
    if (KcDbExecute(t_, 1, nullptr) && KcDbFetchRow(t_, &columns) && *column->buffer >= 0)
      out = static_cast<const wchar_t*>(column->value);
    KcDbErrorDone(t_);
    KcDbCommit(t_);
    return out;
  }

  // Joins the definitions in the order of the index names, so the result can be compared as one
  // text. SQLite stores no SQL for the indexes it makes itself, and the NOT NULL condition leaves
  // those out.
  std::wstring IndexDefinitions() {
    if (pg())
      return Text(
          L"SELECT string_agg(indexdef, '|' ORDER BY indexname) FROM pg_indexes "
          L"WHERE tablename = 'kx_keys_child'");
    return Text(
        L"SELECT group_concat(sql, '|') FROM (SELECT sql FROM sqlite_master WHERE type = 'index' "
        L"AND tbl_name = 'kx_keys_child' AND sql IS NOT NULL ORDER BY name)");
  }

  // The columns are table column numbers in index order, so {3, 1} means code, then id. They are
  // not checked here, which lets a test pass none or one that does not exist.
  KcDbIndex* NewIndex(const wchar_t* name, std::vector<int32_t> columns, int unique, int ascending) {
    auto* index = static_cast<KcDbIndex*>(KcPoolAlloc(pool_, sizeof(KcDbIndex), nullptr));
    std::memset(index, 0, sizeof(*index));
    wcscpy(index->name, name);
    index->columnCount = static_cast<int32_t>(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) index->columns[i] = columns[i];
    index->unique = unique;
    index->ascending = ascending;
    index->table = &child_;
    index->renamable = pg() ? 1 : 0;
    return index;
  }

  // A one-table list whose table carries `index` alone.
  KCLIST TablesWith(KcDbIndex* index) {
    // The list points to the fixture's own child_, so a later change to child_.indexes shows
    // through a list returned earlier. Each call replaces the table's indexes.
    KCLIST indexes = KcListCreate(pool_, nullptr);
    KcListAppend(indexes, index);
    child_.indexes = indexes;
    KCLIST tables = KcListCreate(pool_, nullptr);
    KcListAppend(tables, &child_);
    return tables;
  }

  KCLIST columns_ = nullptr;
  KcDbTable child_{};
};

INSTANTIATE_TEST_SUITE_P(Databases, KeyRequestTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}), BackendName);

TEST_P(KeyRequestTest, IndexesAreCreatedWithTheirColumnsInOrderAndAfterWhatWasQueued) {
  ASSERT_EQ(Request(330, nullptr), 1) << Msg(t_);
  EXPECT_EQ(t_->answer.value, 1) << "the table-list form";
  // Unique over code then id; the second index descends, and its name needs quotes with
  // the quote inside doubled.
  KCLIST tables = TablesWith(NewIndex(L"kx_keys_ix", {3, 1}, 1, 1));
  ASSERT_EQ(Request(329, tables), 1) << Msg(t_);
  // Adds the second index and takes out the first, which KcListFirst has made the current one.
  // Without that, the next request would write the first index again and the queue would hold more
  // than two statements.
  KcListAppend(child_.indexes, NewIndex(L"kx \"q\" ix", {4}, 0, 0));
  KcListFirst(child_.indexes);
  KcListRemoveCurrent(child_.indexes);
  ASSERT_EQ(Request(140, tables), 1) << Msg(t_);
  const std::vector<std::wstring> queued = Queued();
  ASSERT_EQ(queued.size(), 2u) << "the generic form appends to what the first request queued";
  EXPECT_EQ(queued[0], L"CREATE UNIQUE INDEX kx_keys_ix ON " + std::wstring(pg() ? L"public." : L"") +
                           L"kx_keys_child (code, id)");
  ASSERT_TRUE(RunQueued());
  const std::wstring defs = IndexDefinitions();
  // PostgreSQL rebuilds the definition from its catalogue, so "USING btree" appears though no
  // statement said it. SQLite gives back the text it was sent.
  if (pg()) {
    EXPECT_EQ(defs,
              L"CREATE INDEX \"kx \"\"q\"\" ix\" ON public.kx_keys_child USING btree (\"odd\"\"name\" DESC)|"
              L"CREATE UNIQUE INDEX kx_keys_ix ON public.kx_keys_child USING btree (code, id)");
  } else {
    EXPECT_NE(defs.find(L"\"kx \"\"q\"\" ix\" ON kx_keys_child (\"odd\"\"name\" DESC)"), std::wstring::npos)
        << Narrow(defs);
    EXPECT_NE(defs.find(L"CREATE UNIQUE INDEX kx_keys_ix ON kx_keys_child (code, id)"), std::wstring::npos)
        << Narrow(defs);
  }
}

TEST_P(KeyRequestTest, AnIndexWithoutColumnsOrWithAnUnknownColumnIsRefused) {
  // No columns at all, then one good number with a bad one: column 2 exists, but the table has no
  // column 9.
  for (const std::vector<int32_t>& columns : {std::vector<int32_t>{}, std::vector<int32_t>{2, 9}}) {
    // The error and the queue of the round before are cleared, so that the checks see what this
    // request did.
    KcDbResetError(t_);
    t_->statementList = nullptr;
    EXPECT_EQ(Request(329, TablesWith(NewIndex(L"kx_keys_bad", columns, 0, 1))), 0);
    EXPECT_LT(t_->errorCode, 0);
    EXPECT_NE(Msg(t_).find("kx_keys_bad"), std::string::npos) << Msg(t_);
  }
}

TEST_P(KeyRequestTest, AnIndexIsRenamedInPlaceOnlyWherePostgreSqlCanDoIt) {
  KcDbIndex* index = NewIndex(L"kx_keys_old", {2}, 0, 1);
  ASSERT_EQ(Request(329, TablesWith(index)), 1) << Msg(t_);
  ASSERT_TRUE(RunQueued());
  // A copy with another name, because the request needs the old record and the new one side by
  // side.
  KcDbIndex renamed = *index;
  wcscpy(renamed.name, L"kx_keys_new");
  if (!pg()) {
    EXPECT_EQ(Request(389, index, &renamed), 0);
    EXPECT_NE(Msg(t_).find("dropped and created again"), std::string::npos) << Msg(t_);
    return;
  }
  ASSERT_EQ(Request(389, index, &renamed), 1) << Msg(t_);
  EXPECT_EQ(Queued(), std::vector<std::wstring>{L"ALTER INDEX public.kx_keys_old RENAME TO kx_keys_new"});
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(IndexDefinitions(), L"CREATE INDEX kx_keys_new ON public.kx_keys_child USING btree (parent_id)");
}

TEST_P(KeyRequestTest, PrimaryKeysAreSetAndReplacedOnPostgreSqlAndRefusedOnSqlite) {
  KcDbPrimaryKey key{};
  wcscpy(key.name, L"kx_keys_pk");
  key.columnCount = 2;
  key.columns[0] = 3;
  key.columns[1] = 1;
  key.table = &child_;
  ASSERT_TRUE(Exec(L"UPDATE kx_keys_child SET code = 'a'"));
  if (!pg()) {
    EXPECT_EQ(Request(206, &key), 0);
    EXPECT_NE(Msg(t_).find("SQLite cannot add, change or drop the primary key"), std::string::npos) << Msg(t_);
    EXPECT_TRUE(Queued().empty());
    return;
  }
  ASSERT_TRUE(Exec(L"ALTER TABLE kx_keys_child ALTER COLUMN code SET NOT NULL"));
  ASSERT_EQ(Request(206, &key), 1) << Msg(t_);
  ASSERT_TRUE(RunQueued());
  const wchar_t* constraints =
      L"SELECT string_agg(conname || ':' || pg_get_constraintdef(oid), '|' ORDER BY conname) FROM pg_constraint "
      L"WHERE conrelid = 'public.kx_keys_child'::regclass";
  EXPECT_EQ(Text(constraints), L"kx_keys_pk:PRIMARY KEY (code, id)");
  // The previous key goes before the new one comes.
  KcDbPrimaryKey next = key;
  // The copy keeps column 3 in place 0, so with a count of 1 the new key is over code alone. A
  // table can have only one primary key, so two statements are expected, the drop ahead of the
  // add.
  wcscpy(next.name, L"kx_keys_pk2");
  next.columnCount = 1;
  ASSERT_EQ(Request(206, &next, nullptr, &key), 1) << Msg(t_);
  EXPECT_EQ(Queued().size(), 2u);
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(Text(constraints), L"kx_keys_pk2:PRIMARY KEY (code)");
}

TEST_P(KeyRequestTest, ForeignKeysTakeTheChosenDeleteRuleOrNone) {
  KcDbRuleDescription rules{};
  ASSERT_EQ(KcDbForeignKeyRules(t_, &rules), 1);
  // Makes a key from parent_id, column 2, to kx_keys_parent. The rule is a place in the database's
  // rule list; -1 leaves all flags at 0, which means no rule was chosen.
  auto key = [&](const wchar_t* name, int rule) {
    auto* k = static_cast<KcDbForeignKey*>(KcPoolAlloc(pool_, sizeof(KcDbForeignKey), nullptr));
    std::memset(k, 0, sizeof(*k));
    wcscpy(k->name, name);
    k->columnCount = 1;
    k->columns[0] = 2;
    k->table = &child_;
    wcscpy(k->referencedTable, L"kx_keys_parent");
    if (pg()) wcscpy(k->referencedOwner, L"public");
    if (rule >= 0) k->rules[rule] = 1;
    return k;
  };
  KCLIST wanted = KcListCreate(pool_, nullptr);
  KcListAppend(wanted, key(L"kx_keys_fk", 1));
  if (!pg()) {
    EXPECT_EQ(rules.count, 0) << "SQLite offers no rules to choose";
    EXPECT_EQ(Request(209, wanted, nullptr, nullptr), 0);
    EXPECT_NE(Msg(t_).find("SQLite cannot add or drop a foreign key"), std::string::npos) << Msg(t_);
    return;
  }
  // Each rule by its place in the database's list, and none.
  struct Case {
    int rule;
    const wchar_t* deleteType;
  };
  // The letters are PostgreSQL's confdeltype codes: r restrict, c cascade, n set null, a no
  // action. The last two cases both give "a", because no action is what PostgreSQL uses when no
  // rule is written.
  const Case cases[] = {{0, L"r"}, {1, L"c"}, {2, L"n"}, {3, L"a"}, {-1, L"a"}};
  KCLIST current = nullptr;
  for (const Case& c : cases) {
    KCLIST next = KcListCreate(pool_, nullptr);
    KcListAppend(next, key(L"kx_keys_fk", c.rule));
    ASSERT_EQ(Request(209, next, nullptr, current), 1) << Msg(t_);
    // In the first round there is no current list, so one statement adds the key. Later rounds
    // reuse the same name, so the old key has to be dropped before the new one is added.
    EXPECT_EQ(Queued().size(), current != nullptr ? 2u : 1u) << "the key it replaces is dropped first";
    ASSERT_TRUE(RunQueued());
    EXPECT_EQ(Text(L"SELECT string_agg(conname || ':' || confdeltype::text, '|') FROM pg_constraint "
                   L"WHERE conrelid = 'public.kx_keys_child'::regclass AND contype = 'f'"),
              std::wstring(L"kx_keys_fk:") + c.deleteType)
        << c.rule;
    current = next;
  }
  // A list without the key drops it; the same list again changes nothing.
  KCLIST none = KcListCreate(pool_, nullptr);
  ASSERT_EQ(Request(209, none, nullptr, current), 1) << Msg(t_);
  ASSERT_TRUE(RunQueued());
  // With an empty list on both sides there is nothing to do, and the queue must be empty: the drop
  // from the request before is not carried over.
  ASSERT_EQ(Request(209, none, nullptr, none), 1) << Msg(t_);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Text(L"SELECT count(*)::text FROM pg_constraint WHERE conrelid = 'public.kx_keys_child'::regclass "
                 L"AND contype = 'f'"),
            L"0");
}

}  // namespace
