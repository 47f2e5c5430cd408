// kx_add_test: DATABASE
// The extended attributes the painter's table and column editors save (request 45) and
// the view texts (request 381, KcDbViewSyntax), against SQLite and PostgreSQL: the
// statements left in the record's list, run on the database, and what a describe of the
// table reads back.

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

class DdlColumnsTest : public DbConnectionTest {
 protected:
  DdlColumnsTest() : DbConnectionTest(TempDatabasePath(L"kx_ddl_columns_")) {}

  void SetUp() override {
    DbConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (pg()) {
      Exec(L"DROP SCHEMA IF EXISTS kx_p2 CASCADE");
      Exec(L"DROP TABLE IF EXISTS kx_catalog_tables");
      Exec(L"DROP TABLE IF EXISTS kx_catalog_columns");
      ASSERT_TRUE(Exec(L"CREATE SCHEMA kx_p2"));
    }
  }

  void TearDown() override {
    if (t_ != nullptr) {
      if (tables_ != nullptr) KcDbFreeResult(t_, tables_);
      if (pg()) {
        Exec(L"DROP SCHEMA IF EXISTS kx_p2 CASCADE");
        Exec(L"DROP TABLE IF EXISTS kx_catalog_tables");
        Exec(L"DROP TABLE IF EXISTS kx_catalog_columns");
      }
    }
    if (list_ != nullptr) KcListDestroy(list_);
    DbConnectionTest::TearDown();
  }

  std::wstring Prefix() const { return pg() ? L"kx_p2." : L""; }

  // The described record of that name in a fresh listing, or null.
  KcDbTable* Described(const std::wstring& name) {
    if (tables_ != nullptr) KcDbFreeResult(t_, tables_);
    tables_ = nullptr;
    if (!KcDbListTables(t_, KC_DB_LIST_VIEWS, &tables_)) {
      ADD_FAILURE() << Msg(t_);
      return nullptr;
    }
    for (void* item = KcListFirst(tables_); item != nullptr; item = KcListNext(tables_)) {
      auto* table = static_cast<KcDbTable*>(item);
      if (name != table->name) continue;
      if (!KcDbDescribeTable(t_, table, 1)) ADD_FAILURE() << Msg(t_);
      KcDbCommit(t_);
      return table;
    }
    return nullptr;
  }

  KcDbTableColumn* Column(KcDbTable* table, const std::wstring& name) {
    for (void* item = KcListFirst(table->columns); item != nullptr; item = KcListNext(table->columns)) {
      auto* column = static_cast<KcDbTableColumn*>(item);
      if (column->name != nullptr && name == column->name) return column;
    }
    return nullptr;
  }

  // Request 45 for one table record.
  ::testing::AssertionResult Save(KcDbTable* table) {
    if (list_ != nullptr) KcListDestroy(list_);
    list_ = KcListCreate(pool_, nullptr);
    KcListAppend(list_, table);
    t_->requestArg2 = list_;
    t_->ownerName = table->owner;
    t_->requestArg4 = nullptr;
    auto result = Request(KC_DB_REQ_EXTENDED_ATTRIBUTES);
    t_->requestArg2 = nullptr;
    t_->ownerName = nullptr;
    return result;
  }

  KCLIST tables_ = nullptr;
  KCLIST list_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Databases, DdlColumnsTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}), BackendName);

// The table's row comes first (the column editor drops it), one statement; each column
// replaces its row; what was saved is what a describe reads back, and a second save
// leaves one row per table and column.
TEST_P(DdlColumnsTest, SavedAttributesAreReadBackAndSavingAgainReplacesThem) {
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"kx_emp (id integer, name varchar(30))"));
  KcDbTable* table = Described(L"kx_emp");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(Column(table, L"name"), nullptr);

  wchar_t comment[] = L"Staff 'list'\nsecond line";
  table->comment = comment;
  wcscpy(table->dataFont.faceName, L"Arial");
  table->dataFont.height = -12;
  table->dataFont.weight = 700;
  table->dataFont.italic = 1;
  KcDbTableColumn* name = Column(table, L"name");
  wchar_t label[] = L"Employee's name";
  name->label = label;
  name->headingPosition = 24;
  name->displayHeight = 77;
  name->displayWidth = 450;
  name->picture = 1;
  ASSERT_TRUE(Save(table));
  std::vector<std::wstring> queued = Statements(t_);
  ASSERT_EQ(queued.size(), 5u);
  EXPECT_EQ(queued[0].rfind(L"INSERT INTO kx_catalog_tables ", 0), 0u) << Narrow(queued[0]);
  EXPECT_NE(queued[0].find(L"'Staff ''list''"), std::wstring::npos) << Narrow(queued[0]);
  EXPECT_EQ(queued[1].rfind(L"DELETE FROM kx_catalog_columns ", 0), 0u);
  EXPECT_EQ(queued[4].rfind(L"INSERT INTO kx_catalog_columns ", 0), 0u);
  ASSERT_TRUE(RunQueued());
  table->comment = nullptr;
  name->label = nullptr;

  table = Described(L"kx_emp");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->comment, nullptr);
  EXPECT_STREQ(table->comment, L"Staff 'list'\nsecond line");
  EXPECT_STREQ(table->dataFont.faceName, L"Arial");
  EXPECT_EQ(table->dataFont.height, -12);
  EXPECT_EQ(table->dataFont.weight, 700);
  EXPECT_EQ(table->dataFont.italic, 1);
  EXPECT_EQ(table->headingFont.faceName[0], L'\0');  // never stored
  name = Column(table, L"name");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(name->label, nullptr);
  EXPECT_STREQ(name->label, L"Employee's name");
  EXPECT_EQ(name->headingPosition, 24);
  EXPECT_EQ(name->displayHeight, 77);
  EXPECT_EQ(name->displayWidth, 450);
  EXPECT_EQ(name->picture, 1);

  name->displayHeight = 90;
  ASSERT_TRUE(Save(table));
  ASSERT_TRUE(RunQueued());
  EXPECT_EQ(Count(L"SELECT CAST(COUNT(*) AS integer) FROM kx_catalog_tables"), 1);
  EXPECT_EQ(Count(L"SELECT CAST(COUNT(*) AS integer) FROM kx_catalog_columns WHERE column_name = 'name'"), 1);
  EXPECT_EQ(Count(L"SELECT display_height FROM kx_catalog_columns WHERE column_name = 'name'"), 90);
}

// In log-only mode the statements are written and nothing reaches the database, not even
// the catalogue's tables; a text too long for one statement is refused, never cut.
TEST_P(DdlColumnsTest, LogOnlyWritesNothingAndATooLongTextIsRefused) {
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"kx_dept (id integer)"));
  KcDbTable* table = Described(L"kx_dept");
  ASSERT_NE(table, nullptr);
  t_->logOnly = 1;
  ASSERT_TRUE(Save(table));
  EXPECT_EQ(Statements(t_).size(), 3u);
  t_->logOnly = 0;
  KcDbResetError(t_);
  EXPECT_EQ(Count(L"SELECT CAST(COUNT(*) AS integer) FROM kx_catalog_tables"), -1)
      << "the table was made in log-only mode";
  KcDbRollback(t_);
  KcDbResetError(t_);

  std::wstring huge(40000, L'x');
  table->comment = huge.data();
  t_->requestArg2 = nullptr;
  if (list_ != nullptr) KcListDestroy(list_);
  list_ = KcListCreate(pool_, nullptr);
  KcListAppend(list_, table);
  t_->requestArg2 = list_;
  t_->requestCode = KC_DB_REQ_EXTENDED_ATTRIBUTES;
  EXPECT_EQ(KcDbRequest(t_), 0);
  EXPECT_NE(t_->errorCode, KC_DB_OK);
  EXPECT_NE(Msg(t_).find("longer than"), std::string::npos) << Msg(t_);
  table->comment = nullptr;
  t_->requestArg2 = nullptr;
}

// SQLite keeps the CREATE VIEW it ran; PostgreSQL gives the query only, which the view
// editor completes.
TEST_P(DdlColumnsTest, ViewTextsAreTheDatabasesOwn) {
  ASSERT_TRUE(Exec(L"CREATE TABLE " + Prefix() + L"kx_base (a integer, b integer)"));
  ASSERT_TRUE(Exec(L"CREATE VIEW " + Prefix() + L"kx_v AS SELECT a, b FROM " + Prefix() + L"kx_base"));
  ASSERT_TRUE(Request(KC_DB_REQ_VIEW_TEXT_WHOLE));
  EXPECT_EQ(t_->answer.value, pg() ? 0 : 1);
  KcDbTable* view = Described(L"kx_v");
  ASSERT_NE(view, nullptr);
  wchar_t* text = nullptr;
  ASSERT_EQ(KcDbViewSyntax(t_, view->owner, view, &text), 1) << Msg(t_);
  ASSERT_NE(text, nullptr);
  const std::wstring got = text;
  KcPoolFree(t_->pool, text);
  if (pg()) {
    EXPECT_EQ(got.rfind(L"SELECT", 0), 0u) << Narrow(got);
    EXPECT_NE(got.find(L"kx_base"), std::wstring::npos) << Narrow(got);
  } else {
    EXPECT_EQ(got, L"CREATE VIEW kx_v AS SELECT a, b FROM kx_base");
  }
  // A view that is not there has no text.
  KcDbTable missing{};
  wcscpy(missing.name, L"kx_none");
  text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(KcDbViewSyntax(t_, nullptr, &missing, &text), 1) << Msg(t_);
  EXPECT_EQ(text, nullptr);
  KcDbCommit(t_);
}

}  // namespace
