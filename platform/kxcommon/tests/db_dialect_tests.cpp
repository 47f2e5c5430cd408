// kx_add_test: DATABASE
// What the database interface tells the database painter per dialect, against SQLite and
// PostgreSQL: the driver information items, the object lists, tables listed with their
// kinds and described into table records; and the dialect overlay a script adds.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_hash.h"
#include "kxsupport/utf8.h"

namespace {

using namespace kxdbtest;

// The process id in the name keeps two test processes running at once from sharing a database,
// script or log. The leaf is appended as it is, so a leaf with a backslash names a file inside a
// directory called kx_dialect_<pid>_..., which nobody creates; AnUnwritableLogFailsTheStatement
// relies on that.
std::wstring TempPath(const wchar_t* leaf) {
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir, n) + L"kx_dialect_" + std::to_wstring(GetCurrentProcessId()) + L"_" + leaf;
}

// Binary mode writes "\n", "\r\n" and NUL bytes exactly as the test gives them; text mode would
// turn each "\n" into "\r\n" and change what the line checks see. ASSERT_NE returns only from this
// helper, so after a failed open the test is marked failed but its caller still goes on.
void WriteFile(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A file that cannot be opened reads as an empty string, so a log that was never written shows up
// as a failed comparison.
std::string ReadFile(const std::wstring& path) {
  std::string out;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (f == nullptr) return out;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  fclose(f);
  return out;
}

// The driver item through slot 25 of the record's connection object, as devcore reads it.
int32_t Item(KcDbTransaction* t, int32_t item) {
  static const IID kFormat = {0xA1D933DB, 0xBF49, 0x43DA, {0xB1, 0xCC, 0x0A, 0xCC, 0xB1, 0x5D, 0xFA, 0x57}};
  auto* unknown = static_cast<IUnknown*>(t->connectionObject);
  void* object = nullptr;
  // The three negative results tell the failing step apart: -99 means the object has no such
  // interface, -97 that the property call failed, -98 that it succeeded without writing an answer.
  // No case in these tests expects a negative number, so none of them can pass for a real answer.
  if (FAILED(unknown->QueryInterface(kFormat, &object)) || object == nullptr) return -99;
  using PropertyFn = HRESULT(__stdcall*)(void*, int32_t, int32_t, int32_t*);
  // The object's first word points to its function table, and slots count from 0 with IUnknown's
  // three methods in 0 to 2. The cast turns off type checking, so PropertyFn has to match the real
  // method in calling convention and arguments, with the object itself first.
  auto property = reinterpret_cast<PropertyFn>((*static_cast<void* const* const*>(object))[25]);
  int32_t answer = -98;
  if (FAILED(property(object, 0, item, &answer))) answer = -97;
  static_cast<IUnknown*>(object)->Release();
  return answer;
}

// The names are copied into strings, so the result stays good after the list is freed. KcListNext
// is given only the list, which means the list keeps the position: two walks over one list must
// not be nested.
std::vector<std::wstring> EntryNames(KCLIST list) {
  std::vector<std::wstring> names;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    names.emplace_back(static_cast<KcDbObjectEntry*>(item)->name);
  return names;
}

bool Has(const std::vector<std::wstring>& names, const std::wstring& name) {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// A connected record on its SQLite file; the environment's overlay, when a test sets one,
// is read at connect.
class Connected : public DbConnection {
 public:
  explicit Connected(bool postgres) : DbConnection(postgres, TempPath(L"sqlite.db")) {}
};

// Runs each test once per database. The records a test reads belong to tables_, the list of the
// latest Listed call, so their life ends with the next call or with TearDown.
class DialectTest : public DbConnectionTest {
 protected:
  DialectTest() : DbConnectionTest(TempPath(L"sqlite.db")) {}

  void SetUp() override {
    DbConnectionTest::SetUp();
    // A skip or a fatal failure in the base set-up ends only that function, not this one, so it is
    // checked here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    if (pg()) {
      // A run that ended before its TearDown may have left the schema behind, and CREATE SCHEMA
      // would then fail. CASCADE takes the tables and functions inside it too, so a test starts
      // with an empty kx_f3.
      Exec(L"DROP SCHEMA IF EXISTS kx_f3 CASCADE");
      ASSERT_TRUE(Exec(L"CREATE SCHEMA kx_f3"));
    }
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp failed or skipped, hence the null checks. The list
    // has to go before the base class tears down, since freeing it takes the connection's record.
    if (t_ != nullptr && tables_ != nullptr) KcDbFreeResult(t_, tables_);
    if (t_ != nullptr && pg()) Exec(L"DROP SCHEMA IF EXISTS kx_f3 CASCADE");
    DbConnectionTest::TearDown();
  }

  // Put before a table name in SQL: "CREATE TABLE " + p + "kx_base" becomes CREATE TABLE
  // kx_f3.kx_base on PostgreSQL and CREATE TABLE kx_base on SQLite.
  std::wstring Prefix() const { return pg() ? L"kx_f3." : L""; }

  // Lists the tables afresh with the given flags and returns the record of that name, or null when
  // it is not listed. The previous list is freed first, so a record from an earlier call must not
  // be used after this one; a test that needs two records at once takes both from the same list.
  KcDbTable* Listed(int flags, const std::wstring& name) {
    if (tables_ != nullptr) KcDbFreeResult(t_, tables_);
    tables_ = nullptr;
    EXPECT_EQ(KcDbListTables(t_, flags, &tables_), 1) << Msg(t_);
    KcDbCommit(t_);
    for (void* item = KcListFirst(tables_); item != nullptr; item = KcListNext(tables_)) {
      auto* table = static_cast<KcDbTable*>(item);
      // On PostgreSQL a table of the same name in another schema must not be taken for the test's
      // own, so the owner has to be kx_f3. Temporary and system tables live in schemas of their
      // own, such as pg_catalog for pg_class, and are let through by their flags instead.
      if (name == table->name && (!pg() || table->owner == nullptr || std::wstring(table->owner) == L"kx_f3" ||
                                  table->temporary || table->system))
        return table;
    }
    return nullptr;
  }

  KCLIST tables_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Databases, DialectTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}), BackendName);

// Items PostgreSQL has and SQLite has not, items both have, and the existing answers of
// the reader (250, 292, 295) left as they were.
TEST_P(DialectTest, DriverItemsAnswerPerDialect) {
  const int32_t pgOnly = pg() ? 1 : 0;
  const struct {
    int32_t item, answer;
  } cases[] = {{101, pgOnly}, {136, pgOnly}, {195, pgOnly}, {196, pgOnly}, {197, pgOnly}, {198, pgOnly}, {212, pgOnly},
               {299, pgOnly}, {303, pgOnly}, {358, pgOnly}, {359, pgOnly}, {362, pgOnly}, {129, 1},      {132, 1},
               {133, 1},      {354, 1},      {357, 1},      {387, 1},      {181, 0},      {284, 0},      {307, 0},
               {348, 0},      {311, 0},      {250, 0},      {292, 0},      {295, 1}};
  // EXPECT lets the loop go on after a wrong answer, so one run reports each item that differs, by
  // its number.
  for (const auto& c : cases) EXPECT_EQ(Item(t_, c.item), c.answer) << "item " << c.item;
}

// Users (PostgreSQL's login roles) and groups (its other roles), shown in no folders;
// SQLite has none; folders and logins come only from the overlay.
TEST_P(DialectTest, ObjectListsNameOwnersUsersAndGroups) {
  // The pointer starts as a value that is not null, so the null check below proves that the call
  // wrote null itself. Success with a null list is how "no owners" is answered here.
  void* folders = reinterpret_cast<void*>(1);
  ASSERT_EQ(KcDbObjectList(t_, KC_DB_LIST_OWNERS, &folders), 1) << Msg(t_);
  EXPECT_EQ(folders, nullptr);

  // The login may lack the right to create roles, so the checks on the group and its removal
  // depend on whether CREATE ROLE worked. Roles belong to the whole PostgreSQL server and not to a
  // schema, so dropping kx_f3 in TearDown would not remove this one.
  bool group = false;
  if (pg()) {
    Exec(L"DROP ROLE IF EXISTS kx_f3_group");
    group = Exec(L"CREATE ROLE kx_f3_group NOLOGIN");
  }
  void* users = nullptr;
  void* groups = nullptr;
  void* logins = nullptr;
  ASSERT_EQ(KcDbObjectList(t_, KC_DB_LIST_USERS, &users), 1) << Msg(t_);
  ASSERT_EQ(KcDbObjectList(t_, KC_DB_LIST_GROUPS, &groups), 1) << Msg(t_);
  ASSERT_EQ(KcDbObjectList(t_, KC_DB_LIST_LOGINS, &logins), 1) << Msg(t_);
  const auto userNames = EntryNames(static_cast<KCLIST>(users));
  const auto groupNames = EntryNames(static_cast<KCLIST>(groups));
  EXPECT_TRUE(EntryNames(static_cast<KCLIST>(logins)).empty());
  if (pg()) {
    // The user of the connection can evidently log in, so PostgreSQL must list it among the users
    // and not among the groups.
    wchar_t user[128] = {};
    KcDbConnectionNames(t_, nullptr, nullptr, user, 128);
    EXPECT_TRUE(Has(userNames, user)) << Narrow(user);
    EXPECT_FALSE(Has(groupNames, user));
    if (group) {
      EXPECT_TRUE(Has(groupNames, L"kx_f3_group"));
      EXPECT_FALSE(Has(userNames, L"kx_f3_group"));
    }
    // rfind with position 0 gives 0 only for a name that starts with the text: "pg_monitor" gives
    // 0 and fails, "kx_f3_group" gives npos and passes. PostgreSQL reserves the prefix pg_ for its
    // own roles, which must be left out.
    for (const auto& n : groupNames) EXPECT_NE(n.rfind(L"pg_", 0), 0u) << Narrow(n);
  } else {
    EXPECT_TRUE(userNames.empty());
    EXPECT_TRUE(groupNames.empty());
  }
  // The entry's second word is its name; its datum the entry.
  for (void* item = KcListFirst(static_cast<KCLIST>(users)); item != nullptr;
       item = KcListNext(static_cast<KCLIST>(users))) {
    // Reads the entry as bare pointers to pin its layout: word 0 points to the entry itself and
    // word 1 to the same text as fields[0]. Moving members of KcDbObjectEntry would break readers
    // that rely on these places. On SQLite the list is empty and the loop does nothing.
    auto* words = static_cast<void**>(item);
    EXPECT_EQ(words[0], item);
    EXPECT_STREQ(static_cast<const wchar_t*>(words[1]), static_cast<KcDbObjectEntry*>(item)->fields[0]);
  }
  for (void* list : {users, groups, logins}) KcDbFreeObjectList(t_, static_cast<KCLIST>(list));
  if (group) Exec(L"DROP ROLE kx_f3_group");
  // An item that is no list is refused with a message.
  void* none = reinterpret_cast<void*>(1);
  // A refused request must also clear the caller's pointer; the starting value 1 would show if it
  // were left alone.
  EXPECT_EQ(KcDbObjectList(t_, 7, &none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(t_->errorCode, 0);
}

// Views, system tables and temporary tables are listed only when asked, with their kind
// flags and catalogue ids.
TEST_P(DialectTest, TablesAreListedWithTheirKinds) {
  const std::wstring p = Prefix();
  ASSERT_TRUE(Exec(L"CREATE TABLE " + p + L"kx_base (id integer primary key)"));
  ASSERT_TRUE(Exec(L"CREATE VIEW " + p + L"kx_look AS SELECT id FROM " + p + L"kx_base"));
  // An ordinary table with one column, made by the test itself: its name alone is enough for it to
  // count as a system table, so a listing without the system flag leaves it out.
  ASSERT_TRUE(Exec(L"CREATE TABLE " + p + L"kxcatfmt (kxf_name varchar(30))"));
  // Made without the prefix, because PostgreSQL puts temporary tables into a schema of the session
  // and refuses to create one in a named permanent schema.
  ASSERT_TRUE(Exec(L"CREATE TEMPORARY TABLE kx_scratch (n integer)"));
  const struct {
    const wchar_t* name;
    int flags;
    bool listed;
  } cases[] = {
      {L"kx_base", 0, true},
      {L"kx_look", 0, false},
      {L"kx_look", KC_DB_LIST_VIEWS, true},
      {L"kxcatfmt", 0, false},
      {L"kxcatfmt", KC_DB_LIST_SYSTEM, true},
      {L"kx_scratch", 0, false},
      {L"kx_scratch", KC_DB_LIST_TEMPORARY, true},
  };
  for (const auto& c : cases) {
    KcDbTable* table = Listed(c.flags, c.name);
    EXPECT_EQ(table != nullptr, c.listed) << Narrow(c.name) << " flags " << c.flags;
    // Rows that expect no listing end here. A table that is missing against expectation has been
    // reported by the line above, and its null record must not be read.
    if (table == nullptr) continue;
    EXPECT_NE(table->catalogId, 0) << Narrow(c.name);
    EXPECT_EQ(table->view != 0, std::wstring(c.name) == L"kx_look");
    EXPECT_EQ(table->system != 0, std::wstring(c.name) == L"kxcatfmt");
    EXPECT_EQ(table->temporary != 0, std::wstring(c.name) == L"kx_scratch");
  }
  // The database's own tables only with the system flag.
  if (!pg()) {
    // SQLite makes sqlite_sequence when the first table with AUTOINCREMENT is created, so this
    // gives the system listing a table to find. PostgreSQL has pg_class from the start.
    ASSERT_TRUE(Exec(L"CREATE TABLE kx_counted (id integer primary key autoincrement)"));
  }
  const wchar_t* own = pg() ? L"pg_class" : L"sqlite_sequence";
  EXPECT_EQ(Listed(0, own), nullptr);
  KcDbTable* system = Listed(KC_DB_LIST_SYSTEM, own);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->system, 1);
}

// A described table: its columns in order, its two-column key, a foreign key with its
// delete rule, its indexes (the key's own not editable) and its trigger with its text.
TEST_P(DialectTest, DescribedTablesCarryColumnsKeysIndexesAndTriggers) {
  const std::wstring p = Prefix();
  // The key's columns are the table's first two, so the key record is expected to hold the numbers
  // 1 and 2.
  ASSERT_TRUE(Exec(L"CREATE TABLE " + p + L"kx_dept (region integer, code varchar(8), title varchar(40), " +
                   L"PRIMARY KEY (region, code))"));
  ASSERT_TRUE(Exec(L"CREATE TABLE " + p +
                   L"kx_emp (id integer NOT NULL, name varchar(30), region integer, code varchar(8), "
                   L"pay numeric(9,2), CONSTRAINT kx_emp_dept FOREIGN KEY (region, code) REFERENCES " +
                   p + L"kx_dept (region, code) ON DELETE CASCADE)"));
  // The index order differs from the table order, and the directions are mixed, so the checks
  // below can tell index order from table order: name then id has to come back as the column
  // numbers 2, 1.
  ASSERT_TRUE(Exec(L"CREATE UNIQUE INDEX kx_emp_name ON " + p + L"kx_emp (name DESC, id)"));
  // A PostgreSQL trigger calls a function, which has to exist first; SQLite holds the trigger's
  // statements in the trigger itself.
  if (pg()) {
    ASSERT_TRUE(
        Exec(L"CREATE FUNCTION kx_f3.kx_touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; "
             L"END $$"));
    ASSERT_TRUE(
        Exec(L"CREATE TRIGGER kx_emp_touch BEFORE INSERT ON kx_f3.kx_emp FOR EACH ROW EXECUTE FUNCTION "
             L"kx_f3.kx_touch()"));
  } else {
    ASSERT_TRUE(Exec(L"CREATE TRIGGER kx_emp_touch AFTER INSERT ON kx_emp BEGIN SELECT 1; END"));
  }
  KcDbTable* dept = Listed(0, L"kx_dept");
  ASSERT_NE(dept, nullptr);
  ASSERT_EQ(KcDbDescribeTable(t_, dept, 1), 1) << Msg(t_);
  // Looked for in the list that dept came from. A second call of Listed would free that list and
  // leave dept pointing at freed memory.
  KcDbTable* emp = nullptr;
  for (void* item = KcListFirst(tables_); item != nullptr; item = KcListNext(tables_))
    if (std::wstring(static_cast<KcDbTable*>(item)->name) == L"kx_emp") emp = static_cast<KcDbTable*>(item);
  ASSERT_NE(emp, nullptr);
  ASSERT_EQ(KcDbDescribeTable(t_, emp, 1), 1) << Msg(t_);
  KcDbCommit(t_);

  EXPECT_EQ(dept->described, 1);
  // With a two-column key keyInfo is 2; kx_emp below, which has no primary key, must give -1 and a
  // null key record.
  EXPECT_EQ(dept->keyInfo, 2);
  ASSERT_NE(dept->primaryKey, nullptr);
  EXPECT_EQ(dept->primaryKey->columnCount, 2);
  EXPECT_EQ(dept->primaryKey->columns[0], 1);
  EXPECT_EQ(dept->primaryKey->columns[1], 2);
  EXPECT_EQ(dept->primaryKey->table, dept);

  // Columns are numbered from 1 in table order: id 1, name 2, region 3, code 4, pay 5. Key and
  // index records refer to columns by these numbers, which is why the foreign key over (region,
  // code) is expected as 3, 4.
  std::vector<std::wstring> columns;
  for (void* item = KcListFirst(emp->columns); item != nullptr; item = KcListNext(emp->columns)) {
    auto* c = static_cast<KcDbTableColumn*>(item);
    columns.emplace_back(c->name);
    EXPECT_EQ(c->number, static_cast<int32_t>(columns.size()));
    EXPECT_EQ(c->table, emp);
    if (columns.back() == L"id") {
      EXPECT_EQ(c->nullCode, 0);
    }
    if (columns.back() == L"name") {
      EXPECT_EQ(c->nullCode, 1);
      EXPECT_EQ(c->length, 30);
      EXPECT_EQ(c->lengthKind, 1);
    }
    if (columns.back() == L"pay") {
      EXPECT_EQ(c->length, 9);
      EXPECT_EQ(c->scale, 2);
      EXPECT_EQ(c->lengthKind, 2);
    }
  }
  EXPECT_EQ(columns, (std::vector<std::wstring>{L"id", L"name", L"region", L"code", L"pay"}));
  EXPECT_EQ(emp->keyInfo, -1);
  EXPECT_EQ(emp->primaryKey, nullptr);

  ASSERT_EQ(KcListCount(emp->foreignKeys), 1u);
  auto* key = static_cast<KcDbForeignKey*>(KcListFirst(emp->foreignKeys));
  EXPECT_STREQ(key->referencedTable, L"kx_dept");
  EXPECT_STREQ(key->referencedOwner, pg() ? L"kx_f3" : L"");
  EXPECT_EQ(key->columnCount, 2);
  EXPECT_EQ(key->columns[0], 3);
  EXPECT_EQ(key->columns[1], 4);
  EXPECT_EQ(key->table, emp);
  // PostgreSQL names its keys and offers delete rules (CASCADE is the second); SQLite
  // offers none.
  KcDbRuleDescription rules{};
  ASSERT_EQ(KcDbForeignKeyRules(t_, &rules), 1);
  if (pg()) {
    EXPECT_STREQ(key->name, L"kx_emp_dept");
    EXPECT_EQ(rules.count, 4);
    // The rule names stand one after another, each closed by a NUL. Stepping over the first name
    // and its NUL lands on the second, at place 1. The key's rules array has one flag for each
    // place, so ON DELETE CASCADE reads as {0, 1, 0, 0}.
    EXPECT_STREQ(rules.names + wcslen(rules.names) + 1, L"CASCADE");
    EXPECT_EQ(std::vector<int>(key->rules, key->rules + 4), (std::vector<int>{0, 1, 0, 0}));
  } else {
    // The table was created with ON DELETE CASCADE here too, but with no rules on offer there is
    // no place to mark, so the key's flags stay 0.
    EXPECT_EQ(rules.count, 0);
    EXPECT_EQ(rules.names, nullptr);
    EXPECT_EQ(std::vector<int>(key->rules, key->rules + 4), (std::vector<int>{0, 0, 0, 0}));
  }

  KcDbIndex* named = nullptr;
  for (void* item = KcListFirst(emp->indexes); item != nullptr; item = KcListNext(emp->indexes))
    if (std::wstring(static_cast<KcDbIndex*>(item)->name) == L"kx_emp_name") named = static_cast<KcDbIndex*>(item);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->unique, 1);
  // The record has one direction flag for the whole index; with name descending and id ascending
  // it must be 0.
  EXPECT_EQ(named->ascending, 0);
  EXPECT_EQ(named->notEditable, 0);
  EXPECT_EQ(named->renamable, pg() ? 1 : 0);
  EXPECT_EQ(named->columnCount, 2);
  EXPECT_EQ(named->columns[0], 2);
  EXPECT_EQ(named->columns[1], 1);
  EXPECT_EQ(named->table, emp);
  // The index that carries the key is the database's own.
  ASSERT_GE(KcListCount(dept->indexes), 1u);
  // No index was created on kx_dept, so the first in its list is the one the database made for the
  // primary key.
  auto* keyIndex = static_cast<KcDbIndex*>(KcListFirst(dept->indexes));
  EXPECT_EQ(keyIndex->notEditable, 1);
  EXPECT_EQ(keyIndex->columnCount, 2);

  ASSERT_EQ(KcListCount(emp->triggers), 1u);
  auto* trigger = static_cast<KcDbTrigger*>(KcListFirst(emp->triggers));
  EXPECT_STREQ(trigger->name, L"kx_emp_touch");
  ASSERT_NE(trigger->text, nullptr);
  // Each database words the definition in its own way, so the check looks just for the trigger's
  // name, which both texts contain.
  EXPECT_NE(std::wstring(trigger->text).find(L"kx_emp_touch"), std::wstring::npos);
  EXPECT_EQ(trigger->table, emp);

  // The tables whose keys refer to the department table.
  KCLIST dependents = nullptr;
  ASSERT_EQ(KcDbListDependentTables(t_, dept, &dependents), 1) << Msg(t_);
  ASSERT_EQ(KcListCount(dependents), 1u);
  EXPECT_STREQ(static_cast<KcDbTable*>(KcListFirst(dependents))->name, L"kx_emp");
  KcDbFreeResult(t_, dependents);
  // Found by name (and owner when one is set).
  KCLIST found = nullptr;
  // The owner travels in the connection's record and not as an argument, so it stays set until it
  // is cleared. It is put back to null right after the search, so that later calls on t_ do not
  // see it.
  t_->ownerName = pg() ? const_cast<wchar_t*>(L"kx_f3") : nullptr;
  ASSERT_EQ(KcDbFindTables(t_, L"kx_emp", &found), 1) << Msg(t_);
  t_->ownerName = nullptr;
  EXPECT_EQ(KcListCount(found), 1u);
  KcDbFreeResult(t_, found);
  KcDbCommit(t_);

  // Described again after a change: read afresh, nothing added twice.
  ASSERT_TRUE(Exec(L"DROP INDEX " + p + L"kx_emp_name"));
  // The same record is filled a second time. If the lists were added to instead of rebuilt, the
  // foreign keys would count 2 and the columns 10.
  ASSERT_EQ(KcDbDescribeTable(t_, emp, 1), 1) << Msg(t_);
  KcDbCommit(t_);
  EXPECT_EQ(KcListCount(emp->indexes), 0u);
  EXPECT_EQ(KcListCount(emp->foreignKeys), 1u);
  EXPECT_EQ(KcListCount(emp->columns), 5u);
}

// The painter's catalogue is made when missing, listed as system tables, read by the
// stored-format and rule readers, and kept with its rows when asked again.
TEST_P(DialectTest, TheCatalogueIsMadeOnceAndRead) {
  if (pg()) {
    // The statements below name the catalogue tables without a schema. With this search path they
    // resolve to kx_f3, which TearDown drops with all it holds.
    ASSERT_TRUE(Exec(L"SET search_path TO kx_f3"));
  }
  ASSERT_EQ(KcDbEnsureCatalog(t_), 1) << Msg(t_);
  KcDbTable* fmt = Listed(KC_DB_LIST_SYSTEM, L"kxcatfmt");
  ASSERT_NE(fmt, nullptr);
  // Read before the next call of Listed, which frees the list that fmt belongs to.
  EXPECT_EQ(fmt->system, 1);
  EXPECT_NE(Listed(KC_DB_LIST_SYSTEM, L"kxcatvld"), nullptr);
  EXPECT_EQ(Listed(0, L"kxcatvld"), nullptr);
  ASSERT_TRUE(Exec(L"INSERT INTO kxcatfmt VALUES ('Money', '$#,##0.00', 81, 2)"));
  // In an SQL literal a doubled quote stands for one, so '''Above 0''' stores the text 'Above 0'
  // with its quotes, as the message check below expects.
  ASSERT_TRUE(Exec(L"INSERT INTO kxcatvld VALUES ('positive', '@n > 0', 81, 5, '''Above 0''')"));
  // A text of 10000 characters shows that long rules come back whole; a fixed buffer on the way
  // would cut it and the length check below would fail. The two NULL columns must not stop the row
  // from being read.
  ASSERT_TRUE(Exec(L"INSERT INTO kxcatvld VALUES ('long', '" + std::wstring(10000, L'x') + L"', 99, NULL, NULL)"));
  ASSERT_EQ(KcDbEnsureCatalog(t_), 1) << Msg(t_);
  ASSERT_EQ(KcDbLoadDisplayFormats(t_), 1) << Msg(t_);
  ASSERT_EQ(KcDbDisplayFormatCount(t_), 1);
  EXPECT_STREQ(KcDbDisplayFormatAt(t_, 0)->name, L"Money");
  EXPECT_STREQ(KcDbDisplayFormatAt(t_, 0)->format, L"$#,##0.00");
  EXPECT_EQ(KcDbDisplayFormatAt(t_, 0)->typeClass, 81);
  ASSERT_EQ(KcDbLoadValidationRules(t_), 1) << Msg(t_);
  // The rule was stored as "positive" and is found as "POSITIVE", while "long" is found in its own
  // lower case: the lookup does not depend on letter case.
  auto* rule = static_cast<const KcDbAttribute*>(KcHashFind(static_cast<KCHASH>(t_->validationRules), L"POSITIVE"));
  ASSERT_NE(rule, nullptr);
  EXPECT_STREQ(rule->rule, L"@n > 0");
  EXPECT_STREQ(rule->message, L"'Above 0'");
  EXPECT_EQ(rule->counter, 5u);
  auto* longRule = static_cast<const KcDbAttribute*>(KcHashFind(static_cast<KCHASH>(t_->validationRules), L"long"));
  ASSERT_NE(longRule, nullptr);
  EXPECT_EQ(wcslen(longRule->text), 10000u);
  EXPECT_EQ(longRule->type, 99u);
  KcDbCommit(t_);
  if (pg()) {
    Exec(L"SET search_path TO DEFAULT");
  }
}

// ---- the dialect overlay ------------------------------------------------------------------

class OverlayTest : public ::testing::Test {
 protected:
  // The variables have to be set before a connection is opened. Only the paths are prepared here;
  // a test writes script_ itself before it creates its Connected. An old log is deleted first,
  // because the log is compared as a whole.
  void SetUp() override {
    script_ = TempPath(L"overlay.txt");
    log_ = TempPath(L"overlay.log");
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"KX_DBDIALECT_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_DBDIALECT_LOG", log_.c_str());
  }
  // Environment variables belong to the whole process. Left set, they would give the connections
  // of later tests an overlay too.
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_DBDIALECT_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"KX_DBDIALECT_LOG", nullptr);
    DeleteFileW(script_.c_str());
    DeleteFileW(log_.c_str());
  }
  std::wstring script_, log_;
};

TEST_F(OverlayTest, EachLineKindAddsToTheConnection) {
  // The script mixes what the reader must accept: a byte order mark, a comment, an empty line,
  // both kinds of line end, and numbers in decimal or hexadecimal, so that info.0x10 sets item 16.
  WriteFile(script_,
            "\xEF\xBB\xBF# the stand-in of a database with more to offer\r\n"
            "info.348=3\n"
            "info.101=1\n"
            "info.0x10=0x7fffffff\n"
            "\n"
            "list.300=kx_u\xC3\xA9|Folder A\n"
            "list.304=kx_staff\n"
            "list.308=kx_login|extra|more\n"
            "list.20=kx_owner\n"
            "table=kx_syn|kx_owner|synonym\n"
            "table=kx_ws|kx_owner|wstable|http://example.test/s?wsdl|GetRate\n"
            "answer.220=CREATE SYNONYM kx_syn FOR kx_base\n"
            "exec.create service=0\n"
            "exec.DROP SERVICE=-1 The service kx_gone does not exist.\n");
  Connected db(false);
  ASSERT_TRUE(db.ok()) << Msg(db.t());
  KcDbTransaction* t = db.t();
  EXPECT_EQ(Item(t, 348), 3);
  EXPECT_EQ(Item(t, 101), 1);  // overrides the dialect's own
  EXPECT_EQ(Item(t, 16), 0x7fffffff);
  // The script says nothing about item 299, so SQLite's own answer stays.
  EXPECT_EQ(Item(t, 299), 0);

  void* users = nullptr;
  ASSERT_EQ(KcDbObjectList(t, KC_DB_LIST_USERS, &users), 1) << Msg(t);
  // SQLite has no users of its own, so the single entry comes from the line list.300. Its fields
  // are split at "|": the first is the name, with the bytes C3 A9 read as UTF-8 for U+00E9, and
  // the second is the folder.
  ASSERT_EQ(KcListCount(static_cast<KCLIST>(users)), 1u);
  auto* user = static_cast<KcDbObjectEntry*>(KcListFirst(static_cast<KCLIST>(users)));
  EXPECT_STREQ(user->name, L"kx_u\u00e9");
  ASSERT_EQ(user->fieldCount, 2);
  EXPECT_STREQ(user->fields[1], L"Folder A");
  KcDbFreeObjectList(t, static_cast<KCLIST>(users));
  void* logins = nullptr;
  ASSERT_EQ(KcDbObjectList(t, KC_DB_LIST_LOGINS, &logins), 1);
  EXPECT_EQ(EntryNames(static_cast<KCLIST>(logins)), std::vector<std::wstring>{L"kx_login"});
  EXPECT_EQ(static_cast<KcDbObjectEntry*>(KcListFirst(static_cast<KCLIST>(logins)))->fieldCount, 3);
  KcDbFreeObjectList(t, static_cast<KCLIST>(logins));
  void* owners = nullptr;
  ASSERT_EQ(KcDbObjectList(t, KC_DB_LIST_OWNERS, &owners), 1);
  ASSERT_NE(owners, nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(owners), L"kx_owner");
  // Owners come as one block of names, not as a KCLIST. "kx_owner" fills places 0 to 7, its NUL is
  // at 8, and a further NUL at 9 ends the block. That is also why it is released with KcDbFreeList
  // and not with KcDbFreeObjectList.
  EXPECT_EQ(static_cast<const wchar_t*>(owners)[9], L'\0');
  KcDbFreeList(t, owners);

  KCLIST tables = nullptr;
  ASSERT_EQ(KcDbListTables(t, 0, &tables), 1) << Msg(t);
  // Just the script's two tables, in the script's order: the database itself must be empty at this
  // point. Both show without any listing flag.
  ASSERT_EQ(KcListCount(tables), 2u);
  auto* synonym = static_cast<KcDbTable*>(KcListFirst(tables));
  auto* ws = static_cast<KcDbTable*>(KcListNext(tables));
  EXPECT_STREQ(synonym->name, L"kx_syn");
  EXPECT_STREQ(synonym->owner, L"kx_owner");
  EXPECT_EQ(synonym->synonym, 1);
  EXPECT_EQ(synonym->webService, 0);
  EXPECT_STREQ(ws->name, L"kx_ws");
  EXPECT_EQ(ws->webService, 1);
  EXPECT_STREQ(ws->wsdl, L"http://example.test/s?wsdl");
  EXPECT_STREQ(ws->method, L"GetRate");
  KcDbFreeResult(t, tables);

  t->requestCode = 220;
  ASSERT_EQ(KcDbRequest(t), 1) << Msg(t);
  EXPECT_STREQ(t->answerText, L"CREATE SYNONYM kx_syn FOR kx_base");
  EXPECT_EQ(t->answer.pointer, t->answerText);

  // Kept statements are logged byte for byte and answer as the script says; others run.
  EXPECT_EQ(KcDbExecImmediate(t, L"  CREATE SERVICE kx_rate TYPE 'SOAP' AS CALL \"kx p\"('\u00e9')"), 1) << Msg(t);
  // The statement starts with the prefix of an exec line whose number is -1, so the call fails and
  // the rest of that line becomes the message. Prefixes match in any letter case and past leading
  // spaces, as the statement before this one shows.
  EXPECT_EQ(KcDbExecImmediate(t, L"DROP SERVICE kx_gone"), 0);
  EXPECT_STREQ(t->message, L"The service kx_gone does not exist.");
  EXPECT_NE(t->errorCode, 0);
  // The other way to run a statement, with its text given at execution, must be caught by the
  // overlay as well.
  EXPECT_EQ(KcDbExecute(t, 1, L"create service kx_two"), 1) << Msg(t);
  // No prefix fits this statement, so it runs on SQLite and must be absent from the log.
  EXPECT_EQ(KcDbExecImmediate(t, L"CREATE TABLE kx_real (n integer)"), 1) << Msg(t);
  KcDbCommit(t);
  // One line for each kept statement, in order and in UTF-8, with the leading spaces as they were.
  // The refused DROP is logged too.
  EXPECT_EQ(ReadFile(log_),
            "  CREATE SERVICE kx_rate TYPE 'SOAP' AS CALL \"kx p\"('\xC3\xA9')\n"
            "DROP SERVICE kx_gone\n"
            "create service kx_two\n");
  tables = nullptr;
  ASSERT_EQ(KcDbListTables(t, 0, &tables), 1) << Msg(t);
  EXPECT_EQ(KcListCount(tables), 3u);  // kx_real is in the database
  KcDbFreeResult(t, tables);
}

// A bad line refuses the connection with a message naming it; no script, no overlay.
TEST_F(OverlayTest, BadLinesRefuseTheConnectionWithTheirLine) {
  const struct {
    std::string script;
    const wchar_t* words;
  } cases[] = {
      {"info.348=3\nnonsense\n", L"line 2"},
      {"info.x=1\n", L"info.N=V"},
      {"info.1=99999999999\n", L"info.N=V"},
      {"info.1=\n", L"info.N=V"},
      {"list.7=a\n", L"list.N"},
      {"list.300=\n", L"starts with its name"},
      {"table=a|b\n", L"table=NAME"},
      {"table=a|b|view\n", L"table=NAME"},
      {"answer.x=1\n", L"answer.N"},
      {"exec.DROP=1 x\n", L"exec.PREFIX"},
      {"exec.=0\n", L"exec.PREFIX"},
      {"frob=1\n", L"frob"},
      {"info.1=1\n\xFF\xFE\n", L"UTF-8"},
      {std::string("info.1=1\0\n", 10), L"line 1"},
  };
  for (const auto& c : cases) {
    WriteFile(script_, c.script);
    Connected db(false);
    // A refused connection still has its record, since that is where the error code and the
    // message are read.
    ASSERT_NE(db.t(), nullptr);
    EXPECT_FALSE(db.ok()) << c.script;
    EXPECT_NE(db.t()->errorCode, 0);
    const std::wstring message = db.t()->message;
    EXPECT_NE(message.find(L"KX_DBDIALECT_SCRIPT"), std::wstring::npos) << Narrow(message);
    EXPECT_NE(message.find(c.words), std::wstring::npos) << Narrow(message);
  }
  // This file is never written. A variable that names an unreadable script refuses the connection,
  // while a variable that is not set, as further down, gives a plain one.
  SetEnvironmentVariableW(L"KX_DBDIALECT_SCRIPT", TempPath(L"missing.txt").c_str());
  {
    Connected db(false);
    EXPECT_FALSE(db.ok());
    EXPECT_NE(std::wstring(db.t()->message).find(L"cannot be read"), std::wstring::npos);
  }
  SetEnvironmentVariableW(L"KX_DBDIALECT_SCRIPT", nullptr);
  Connected plain(false);
  EXPECT_TRUE(plain.ok()) << Msg(plain.t());
  // Item 348 answers 0 as SQLite does, not the 3 that a script gave it: nothing of the earlier
  // overlays has stayed in the process.
  EXPECT_EQ(Item(plain.t(), 348), 0);
}

// A log that cannot be written fails the statement it keeps (never a success unlogged).
TEST_F(OverlayTest, AnUnwritableLogFailsTheStatement) {
  WriteFile(script_, "exec.CREATE SERVICE=0\n");
  // The path lies in a directory that does not exist. Connecting still works; the failure comes
  // with the first statement to be logged. The script's 0 stands for success, yet the call must
  // return 0, its own sign of failure.
  SetEnvironmentVariableW(L"KX_DBDIALECT_LOG", TempPath(L"no_such_dir\\x.log").c_str());
  Connected db(false);
  ASSERT_TRUE(db.ok()) << Msg(db.t());
  EXPECT_EQ(KcDbExecImmediate(db.t(), L"CREATE SERVICE kx_s"), 0);
  EXPECT_NE(std::wstring(db.t()->message).find(L"KX_DBDIALECT_LOG"), std::wstring::npos);
}

// Random scripts, made of the keys' pieces and of noise, either connect or refuse with a
// message; none crashes.
TEST_F(OverlayTest, FuzzedScriptsNeverCrash) {
  // Whole keys and broken parts together reach deeper into the reader than noise alone. The bytes
  // C3 and A9 are valid UTF-8 only side by side in that order. The NUL is given with its length,
  // since a plain literal would make an empty string.
  const std::vector<std::string> pieces = {"info.",
                                           "list.",
                                           "table=",
                                           "answer.",
                                           "exec.",
                                           "=",
                                           "|",
                                           "\n",
                                           "\r\n",
                                           "300",
                                           "20",
                                           "-1",
                                           "0x",
                                           "#",
                                           " ",
                                           "\xC3",
                                           "\xA9",
                                           "synonym",
                                           "wstable",
                                           "0",
                                           "DROP ",
                                           "x",
                                           "99999999999999",
                                           std::string("\0", 1)};
  // The seed is fixed and the standard defines the numbers mt19937 gives, so each run makes the
  // same 200 scripts and a failure can be repeated.
  std::mt19937 random(20270102);
  for (int round = 0; round < 200; ++round) {
    std::string script;
    // Between 0 and 39 pieces; with 0 the script is an empty file. About one step in eight adds a
    // random byte instead of a piece.
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      if (random() % 8 == 0) script += static_cast<char>(random() % 256);
      else script += pieces[random() % pieces.size()];
    }
    WriteFile(script_, script);
    Connected db(false);
    ASSERT_NE(db.t(), nullptr);
    // A refusal has to name the script variable, so a connection that fails for some other reason
    // fails the test.
    if (!db.ok()) {
      EXPECT_NE(std::wstring(db.t()->message).find(L"KX_DBDIALECT_SCRIPT"), std::wstring::npos)
          << Narrow(db.t()->message);
      continue;
    }
    // An accepted script is also put to use: tables and object lists are built from whatever the
    // random lines added, and each list is released by the function for its kind.
    KCLIST tables = nullptr;
    EXPECT_EQ(KcDbListTables(db.t(), KC_DB_LIST_VIEWS, &tables), 1) << Msg(db.t());
    KcDbFreeResult(db.t(), tables);
    for (int32_t item : {KC_DB_LIST_OWNERS, KC_DB_LIST_USERS, KC_DB_LIST_GROUPS, KC_DB_LIST_LOGINS}) {
      void* list = nullptr;
      EXPECT_EQ(KcDbObjectList(db.t(), item, &list), 1) << Msg(db.t());
      if (item == KC_DB_LIST_OWNERS) KcDbFreeList(db.t(), list);
      else KcDbFreeObjectList(db.t(), static_cast<KCLIST>(list));
    }
  }
}

}  // namespace
