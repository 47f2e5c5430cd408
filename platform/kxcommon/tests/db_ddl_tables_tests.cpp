// kx_add_test: DATABASE
// The drop requests of the painter's tables (tables, views, their catalogue rows, indexes
// and triggers) against SQLite and PostgreSQL: the statements each leaves in the record's
// list, run on the database, and what the database holds afterwards.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/utf8.h"

namespace {

using namespace kxdbtest;

// Fixture for the drop requests. A test makes its objects, puts a record or a list of records in
// requestArg3 and sends a request, which queues statements without running them. It compares the
// queued text, runs it with RunQueued() and then lists or describes again to see what is left.
class DdlTablesTest : public DbConnectionTest {
 protected:
  DdlTablesTest() : DbConnectionTest(TempDatabasePath(L"kx_ddl_tables_")) {}

  // Both lists are released before the base class teardown. On PostgreSQL the schemas outlive the
  // test, so they are dropped here with all they hold; otherwise the next CREATE SCHEMA would
  // fail. IF EXISTS covers the tests that never made them.
  void TearDown() override {
    if (t_ != nullptr) {
      if (tables_ != nullptr) KcDbFreeResult(t_, tables_);
      if (pg()) {
        Exec(L"DROP SCHEMA IF EXISTS kx_p1 CASCADE");
        Exec(L"DROP SCHEMA IF EXISTS \"" + user_ + L"\" CASCADE");
      }
    }
    if (list_ != nullptr) KcListDestroy(list_);
    DbConnectionTest::TearDown();
  }

  // Where the tables are made: a schema of its own on PostgreSQL.
  std::wstring Prefix() const { return pg() ? L"kx_p1." : L""; }

  // Must run before anything is created under Prefix(). On SQLite it does nothing, matching the
  // empty prefix there.
  void Schema() {
    if (pg()) {
      ASSERT_TRUE(Exec(L"CREATE SCHEMA kx_p1"));
    }
  }

  // Lists the tables again (views and temporary tables too); the records of the earlier
  // listing are freed.
  void Relist() {
    if (tables_ != nullptr) KcDbFreeResult(t_, tables_);
    // Cleared before the new listing, so that a failed one leaves Find() with null and not with
    // freed records.
    tables_ = nullptr;
    if (!KcDbListTables(t_, KC_DB_LIST_VIEWS | KC_DB_LIST_TEMPORARY, &tables_)) ADD_FAILURE() << Msg(t_);
    KcDbCommit(t_);
  }

  // The record of that name in the last listing, or null.
  KcDbTable* Find(const std::wstring& name) {
    if (tables_ == nullptr) return nullptr;
    // The list itself keeps the position of the walk, as KcListNext takes nothing else, so one
    // list cannot be walked by two loops at once.
    for (void* item = KcListFirst(tables_); item != nullptr; item = KcListNext(tables_)) {
      auto* table = static_cast<KcDbTable*>(item);
      // Compares the bare name, without quotes or schema, so a name should be unique in the
      // listing.
      if (name == table->name) return table;
    }
    return nullptr;
  }

  // Frees the records of the earlier listing. A test that needs two records at once must call
  // Relist() once and Find() twice.
  KcDbTable* Listed(const std::wstring& name) {
    Relist();
    return Find(name);
  }

  // Builds the list a request reads from requestArg3. The items are borrowed and may be locals of
  // the test, since KcListDestroy leaves them alone; they must live until the request is done. The
  // next call destroys the list returned here.
  KCLIST ListOf(std::initializer_list<void*> items) {
    if (list_ != nullptr) KcListDestroy(list_);
    list_ = KcListCreate(pool_, nullptr);
    for (void* item : items) KcListAppend(list_, item);
    return list_;
  }

  KCLIST tables_ = nullptr;
  KCLIST list_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Databases, DdlTablesTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}), BackendName);

TEST_P(DdlTablesTest, TablesAndViewsAreDroppedByTheDropSyntaxWithTheirNamesQuoted) {
  Schema();
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"\"kx \"\"odd\" (a integer)"));
  // The view does not read the table, so PostgreSQL lets the table be dropped first, in the order
  // of the list.
  ASSERT_TRUE(Exec(L"CREATE VIEW " + Prefix() + L"kx_p1_view AS SELECT 1 AS x"));
  Relist();
  KcDbTable* table = Find(L"kx \"odd");
  KcDbTable* view = Find(L"kx_p1_view");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(view, nullptr);

  // Neither database takes the other drop form.
  for (int32_t code : {318, 338}) {
    ASSERT_TRUE(Request(code));
    EXPECT_EQ(t_->answer.value, 0) << code;
  }
  t_->requestArg3 = ListOf({table, view});
  // With no owner on the request, the schema in the expected statements has to come from the
  // records themselves.
  t_->ownerName = nullptr;
  ASSERT_TRUE(Request(148));
  const std::vector<std::wstring> expected = {L"DROP TABLE " + Prefix() + L"\"kx \"\"odd\"",
                                              L"DROP VIEW " + Prefix() + L"kx_p1_view"};
  EXPECT_EQ(Statements(t_), expected);
  ASSERT_TRUE(RunQueued());
  // Frees the records that table and view point to, so neither may be used from here on.
  Relist();
  EXPECT_EQ(Find(L"kx \"odd"), nullptr);
  EXPECT_EQ(Find(L"kx_p1_view"), nullptr);

  // A request without its list is refused with a message.
  t_->requestArg3 = nullptr;
  t_->requestCode = 148;
  EXPECT_EQ(KcDbRequest(t_), 0);
  EXPECT_NE(Msg(t_).find("names no table list"), std::string::npos) << Msg(t_);
  KcDbResetError(t_);
}

TEST_P(DdlTablesTest, CatalogueRowsOfTheDroppedTableGoAndOthersStay) {
  // Records made by hand with just a name are enough for this request. The apostrophe in the
  // second must be doubled in the statements it leads to.
  KcDbTable gone{}, quoted{};
  wcscpy(gone.name, L"kx_gone");
  wcscpy(quoted.name, L"o'brien");
  t_->requestArg3 = ListOf({&gone, &quoted});

  // Without catalogue tables nothing is queued, and that is no error.
  if (t_->statementList != nullptr) {
    // Statements left by earlier requests would be counted below. The list owns its items here,
    // hence the destroy that takes them along.
    KcListDestroyWithItems(t_->statementList);
    t_->statementList = nullptr;
  }
  ASSERT_TRUE(Request(60));
  EXPECT_TRUE(Statements(t_).empty());

  // The login's own schema comes first in PostgreSQL's search path; the catalogue is found
  // through the path all the same.
  if (pg()) {
    ASSERT_TRUE(Exec(L"CREATE SCHEMA \"" + user_ + L"\""));
  }
  // On PostgreSQL the two catalogue tables end up in different schemas: this one in public by
  // name, the next one, unqualified, in the login's schema, which comes first in the default
  // search path.
  ASSERT_TRUE(Exec(L"CREATE TABLE " + std::wstring(pg() ? L"public." : L"") +
                   L"kx_catalog_columns (table_name varchar(40), column_name varchar(40), label varchar(40))"));
  ASSERT_TRUE(Exec(L"CREATE TABLE kx_catalog_tables (table_name varchar(40), comment varchar(40))"));
  // These go straight into SQL literals, so the apostrophe is already doubled. KX_GONE has to go
  // along with kx_gone, so names match without regard to case.
  for (const wchar_t* name : {L"kx_gone", L"KX_GONE", L"o''brien", L"kx_kept"}) {
    ASSERT_TRUE(Exec(std::wstring(L"INSERT INTO kx_catalog_columns VALUES ('") + name + L"', 'a', 'A')"));
    ASSERT_TRUE(Exec(std::wstring(L"INSERT INTO kx_catalog_tables VALUES ('") + name + L"', 'c')"));
  }
  ASSERT_TRUE(Request(60));
  // One statement for each of the two tables in each of the two catalogues. Together they remove
  // three of the four rows in each, leaving kx_kept.
  EXPECT_EQ(Statements(t_).size(), 4u);
  ASSERT_TRUE(RunQueued());
  for (const wchar_t* catalog : {L"kx_catalog_columns", L"kx_catalog_tables"}) {
    EXPECT_EQ(Count(std::wstring(L"SELECT CAST(count(*) AS integer) FROM ") + catalog), 1) << Narrow(catalog);
    EXPECT_EQ(
        Count(std::wstring(L"SELECT CAST(count(*) AS integer) FROM ") + catalog + L" WHERE table_name = 'kx_kept'"), 1);
  }
  // The teardown drops the login's schema but not public, so the tables are removed here.
  Exec(L"DROP TABLE kx_catalog_columns");
  Exec(L"DROP TABLE kx_catalog_tables");
}

TEST_P(DdlTablesTest, IndexesAreDroppedOneByOneOrByTheirTableList) {
  Schema();
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"kx_p1_t (a integer, b integer)"));
  ASSERT_TRUE(Exec(L"CREATE INDEX kx_p1_one ON " + Prefix() + L"kx_p1_t (a)"));
  ASSERT_TRUE(Exec(L"CREATE INDEX \"kx \"\"two\" ON " + Prefix() + L"kx_p1_t (b)"));
  KcDbTable* table = Listed(L"kx_p1_t");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(KcDbDescribeTable(t_, table, 0)) << Msg(t_);
  KcDbCommit(t_);
  KcDbIndex* one = nullptr;
  KcDbIndex* two = nullptr;
  for (void* item = KcListFirst(table->indexes); item != nullptr; item = KcListNext(table->indexes)) {
    auto* index = static_cast<KcDbIndex*>(item);
    if (std::wstring(index->name) == L"kx_p1_one") one = index;
    if (std::wstring(index->name) == L"kx \"two") two = index;
  }
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);

  ASSERT_TRUE(Request(332));
  EXPECT_EQ(t_->answer.value, 1);
  // This form takes the index record itself, not a list.
  t_->requestArg3 = one;
  ASSERT_TRUE(Request(145));
  EXPECT_EQ(Statements(t_), std::vector<std::wstring>{L"DROP INDEX " + Prefix() + L"kx_p1_one"});
  ASSERT_TRUE(RunQueued());

  // The table-list form: a copy of the table whose index list holds the index.
  KcDbTable copy = *table;
  // A list of its own leaves the described table's index list untouched, as the copy shares its
  // other pointers with the original.
  KCLIST indexes = KcListCreate(pool_, nullptr);
  KcListAppend(indexes, two);
  copy.indexes = indexes;
  t_->requestArg3 = ListOf({&copy});
  ASSERT_TRUE(Request(331));
  // The queued statements are already text, so the list can go now; the index records still belong
  // to the table.
  KcListDestroy(indexes);
  EXPECT_EQ(Statements(t_), std::vector<std::wstring>{L"DROP INDEX " + Prefix() + L"\"kx \"\"two\""});
  ASSERT_TRUE(RunQueued());

  ASSERT_TRUE(KcDbDescribeTable(t_, table, 0)) << Msg(t_);
  KcDbCommit(t_);
  // A missing list and an empty one both mean that no index is left.
  EXPECT_EQ(table->indexes == nullptr ? 0 : KcListCount(table->indexes), 0);
}

TEST_P(DdlTablesTest, TriggersAreDroppedFromTheirTable) {
  Schema();
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"kx_p1_t (a integer)"));
  // A PostgreSQL trigger needs a function to call, so that is made first; SQLite keeps the body in
  // the trigger.
  if (pg()) {
    ASSERT_TRUE(
        Exec(L"CREATE FUNCTION kx_p1.kx_p1_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; "
             L"END$$"));
    ASSERT_TRUE(
        Exec(L"CREATE TRIGGER \"kx \"\"trg\" BEFORE INSERT ON kx_p1.kx_p1_t FOR EACH ROW EXECUTE FUNCTION "
             L"kx_p1.kx_p1_fn()"));
  } else {
    ASSERT_TRUE(Exec(L"CREATE TRIGGER \"kx \"\"trg\" AFTER INSERT ON kx_p1_t BEGIN SELECT 1; END"));
  }
  KcDbTable* table = Listed(L"kx_p1_t");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(KcDbDescribeTable(t_, table, 0)) << Msg(t_);
  KcDbCommit(t_);
  ASSERT_NE(table->triggers, nullptr);
  ASSERT_EQ(KcListCount(table->triggers), 1);
  auto* trigger = static_cast<KcDbTrigger*>(KcListFirst(table->triggers));
  // The request is given the trigger record alone, so this link supplies the table that PostgreSQL
  // needs after ON. The SQLite statement names no table.
  trigger->table = table;

  t_->requestArg3 = trigger;
  ASSERT_TRUE(Request(353));
  EXPECT_EQ(Statements(t_), std::vector<std::wstring>{pg() ? L"DROP TRIGGER \"kx \"\"trg\" ON kx_p1.kx_p1_t"
                                                           : L"DROP TRIGGER \"kx \"\"trg\""});
  ASSERT_TRUE(RunQueued());
  ASSERT_TRUE(KcDbDescribeTable(t_, table, 0)) << Msg(t_);
  KcDbCommit(t_);
  EXPECT_EQ(table->triggers == nullptr ? 0 : KcListCount(table->triggers), 0);
}

// Request 314 must fail on both databases, with a message that names the one in use.
TEST_P(DdlTablesTest, TableSecurityIsRefusedWithAMessage) {
  t_->requestCode = 314;
  EXPECT_EQ(KcDbRequest(t_), 0);
  EXPECT_NE(t_->errorCode, KC_DB_OK);
  EXPECT_NE(Msg(t_).find(pg() ? "PostgreSQL" : "SQLite"), std::string::npos) << Msg(t_);
  KcDbResetError(t_);
}

}  // namespace
