// kx_add_test: DATABASE
// The key editors: the column order kept in line with the ticked columns and read back
// into column numbers (random texts must only ever give columns of the table), and the
// index, primary-key and foreign-key editors over a real property list, the development
// core's connection, table manager and publisher, on SQLite and PostgreSQL; what a save did
// is read back from the database's own catalogue.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/db_support.h"
#include "keys/key_columns.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using kxdb::keys::JoinOrder;
using kxdb::keys::OrderText;
using kxdb::keys::ReadOrder;
using kxdb::keys::SplitOrder;
using kxdb::keys::SyncOrder;

// Checks the column-order functions on plain texts, then drives the key editors against live
// databases. The editor tests run once for each backend: SetUp connects, creates two small tables
// and builds the property list and publisher, and TearDown takes them down in reverse. A test
// opens an editor, changes rows through Set, which also calls the editor's callback, saves, and
// compares what Text reads from the catalogue. Published notices gather in the listener and shown
// messages in heard_, so a test can also prove that nothing was reported.
TEST(KeyOrder, TickingDraggingAndUntickingKeepTheUsersOrder) {
  // The columns row lists ticked names in the table's order; the order row keeps its own.
  std::vector<std::wstring> order;
  order = SyncOrder(order, {L"a"});
  order = SyncOrder(order, {L"a", L"b"});
  order = SyncOrder(order, {L"a", L"b", L"c"});
  EXPECT_EQ(JoinOrder(order), L"{a,b,c}");
  order = SplitOrder(L"{c,a,b}");  // c dragged to the top
  // The ticked names arrive in table order, but the kept order wins: {c,a,b} loses a and stays c
  // before b.
  order = SyncOrder(order, {L"b", L"c"});
  EXPECT_EQ(JoinOrder(order), L"{c,b}") << "unticking a keeps c before b";
  // With nothing ticked the text is still a pair of braces, not an empty text.
  EXPECT_EQ(JoinOrder(SyncOrder(SplitOrder(L"{}"), {})), L"{}");
}

TEST(KeyOrder, TheOrderTextIsReadBackAgainstTheTablesColumns) {
  const std::vector<std::wstring> columns = {L"id", L"Name", L"code"};
  // The field read is the expected return value, and numbers are the expected column positions
  // counted from 1.
  struct Case {
    const wchar_t* text;
    bool caseSensitive;
    bool read;
    std::vector<int32_t> numbers;
  };
  // The result follows the text, not the table: code is the third column and id the first, so
  // "{code,id}" reads as 3, 1. Without case, NAME finds Name, the second column.
  const Case cases[] = {
      {L"{code,id}", false, true, {3, 1}},
      {L"{NAME,nowhere,id}", false, true, {2, 1}},  // an unknown name is skipped
      {L"{NAME}", true, true, {}},                  // with case: no match
      {L"{nowhere}", false, true, {}},              // read, but no column: not refused here
      {L"{}", false, false, {}},                    // "{}" means no columns
      {L"", false, false, {}},
      {L"{a", false, false, {}},
  };
  for (const Case& c : cases) {
    // The 99 is a leftover that ReadOrder must clear even when it returns false; otherwise the
    // comparison below fails.
    std::vector<int32_t> numbers = {99};
    EXPECT_EQ(ReadOrder(c.text, columns, c.caseSensitive, &numbers), c.read) << c.text;
    EXPECT_EQ(numbers, c.numbers) << c.text;
  }
  // The 3 is the count of numbers passed, not of columns. Number 3 gives code, 1 gives id, and 7
  // is left out.
  EXPECT_EQ(OrderText(columns, 3, std::vector<int32_t>{3, 7, 1}.data()), L"{code,id}") << "7 is past the list";
}

TEST(KeyOrder, AtMostThirtyTwoColumnsAreKept) {
  std::vector<std::wstring> columns;
  std::wstring text = L"{";
  // Builds "{c1,c2,...,c33}" over columns of the same names, so a column's number equals the
  // digits in its name.
  for (int i = 1; i <= 33; ++i) {
    columns.push_back(L"c" + std::to_wstring(i));
    text += (i > 1 ? L"," : L"") + columns.back();
  }
  std::vector<int32_t> numbers;
  // One column too many does not make the read fail; the list is just cut at 32.
  ASSERT_TRUE(ReadOrder(text + L"}", columns, true, &numbers));
  ASSERT_EQ(numbers.size(), 32u);
  EXPECT_EQ(numbers.back(), 32) << "the 33rd is ignored";
}

TEST(KeyOrder, RandomTextsGiveOnlyColumnsOfTheTable) {
  // The names are awkward on purpose: one holds the separator, one is empty and one has accented
  // letters.
  const std::vector<std::wstring> columns = {L"a", L"b", L"c,d", L"", L"\x00e9t\x00e9"};
  // Mixes braces, separators, quotes and blanks with letters, and adds half of a surrogate pair.
  const wchar_t alphabet[] = L"{},|abc \t\"'~.\x00e9\xd800";
  // The fixed seed gives the same texts on each run, so a failing round number can be repeated.
  std::mt19937 random(20270102);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    // One round in a hundred may reach 4999 characters; the others stop at 39.
    const size_t length = random() % (round % 100 == 0 ? 5000 : 40);
    // The 1 taken off leaves out the terminating null of the alphabet.
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    // About half the texts get an opening brace, so that more of them get beyond the first check.
    if (random() % 2) text.insert(0, L"{");
    std::vector<int32_t> numbers;
    // The return value does not matter here. Whatever was read, the numbers must lie between 1 and
    // 5 and there may be at most 32.
    ReadOrder(text, columns, random() % 2 != 0, &numbers);
    ASSERT_LE(numbers.size(), 32u) << round;
    for (int32_t n : numbers) ASSERT_TRUE(n >= 1 && n <= static_cast<int32_t>(columns.size())) << round;
    // However strangely the text splits, only ticked names may survive the sync.
    const std::vector<std::wstring> order = SyncOrder(SplitOrder(text), {L"a", L"b"});
    for (const std::wstring& name : order) ASSERT_TRUE(name == L"a" || name == L"b") << round;
  }
}

// Remembers the notices and their request records.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the listener is a member of the fixture, which owns it; a
  // release must not destroy it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    // The data is read as a notice only for these two codes, since others may come with none: the
    // modified notice is published with null. The notice is copied so that tests can look at it
    // after the save has returned.
    if (code == KX_DBN_CREATED || code == KX_DBN_CHANGED) notices.push_back({code, *static_cast<KX_DBNotice*>(data)});
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<std::pair<uint32_t, KX_DBNotice>> notices;
};

// The name becomes the ending of the test's name, and the flag picks the connection and the
// expected results.
struct Backend {
  const char* name;
  bool postgres;
};

// The status texts (but the idle and saving ones) and the boxes the editors show.
void __stdcall Hear(void* data, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  // The data is the fixture's heard_ vector, handed over when SetUp installs the listener.
  auto* heard = static_cast<std::vector<std::wstring>*>(data);
  if (event == KXS_EVENT_STATUS && code != 150 && code != 8313 && code != 8057) heard->push_back(text ? text : L"");
  // The prefix lets a test tell a message box from a status text.
  if (event == KXS_EVENT_BOX) heard->push_back(std::wstring(L"box ") + (text ? text : L""));
}

class KeyEditorTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    context_.title = L"Database Painter";
    context_.pool = ide_->pool;
    context_.registry = ide_->services;
    context_.ide = ide_;
    std::wstring connect, user, password;
    if (pg()) {
      kxsupport::PgSettings settings = kxsupport::ReadPgSettings();
      // Without PostgreSQL settings the test is reported as skipped with the reason, not as
      // failed.
      if (!settings.ok) GTEST_SKIP() << settings.reason;
      connect = settings.connect;
      user = settings.user;
      password = settings.password;
    } else {
      path_ = kxsupport::FreshTempPath(L"kxkeys", L"keys.db");
      connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    std::wstring params = L"ConnectString='";
    // The connect string sits inside single quotes in the parameters, so its own quotes are
    // doubled: a'b becomes a''b.
    for (wchar_t c : connect) params += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    params += L"'";
    KcDbTransInit(ide_->pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(KcDbConnect(t_, L"", L"", L"", 0)) << kxsupport::Narrow(t_->message);
    // Removes what an interrupted run may have left behind. The child goes first, because a
    // foreign key in it would keep the parent from being dropped.
    Exec(L"DROP TABLE IF EXISTS kx_ked_child");
    Exec(L"DROP TABLE IF EXISTS kx_ked_parent");
    ASSERT_TRUE(Exec(L"CREATE TABLE kx_ked_parent (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(10))"));
    // The child starts without any key or index, so what the tests later find in the catalogue
    // came from an editor. Its columns are numbered id 1, parent_id 2, code 3.
    ASSERT_TRUE(Exec(L"CREATE TABLE kx_ked_child (id INTEGER NOT NULL, parent_id INTEGER, code VARCHAR(10) NOT NULL)"));
    IKcString* profile = kxdb::NewString(L"main");
    ASSERT_EQ(KX_CreateDBConnection(profile, t_, &connection_), S_OK);
    profile->Release();
    ASSERT_EQ(connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables_)), S_OK);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    publisher_->Subscribe(&listener_);
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(KX_CreatePropertyList(nullptr, parent_, 0, 0, 300, 600, &list_), S_OK);
    child_ = Table(L"kx_ked_child");
    ASSERT_NE(child_, nullptr);
    KxsHostReportStatus(1);
    // Listening starts last, so messages from the setup itself do not reach heard_.
    KxsHostSetListener(Hear, &heard_);
  }

  // Also runs after a skipped or failed SetUp, hence the null checks: only what was really created
  // is released.
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    // The editor goes before the list, publisher and connection it was given.
    if (editor_) editor_->Release();
    if (list_) list_->Release();
    if (parent_) DestroyWindow(parent_);
    if (publisher_) {
      publisher_->Unsubscribe(&listener_);
      publisher_->Release();
    }
    if (tables_) tables_->Release();
    if (connection_) connection_->Release();
    if (t_) {
      Exec(L"DROP TABLE IF EXISTS kx_ked_child");
      Exec(L"DROP TABLE IF EXISTS kx_ked_parent");
      KcDbRelease(t_);
    }
    // The file is deleted only after the transaction is released, since an open database file may
    // refuse deletion.
    if (!path_.empty()) DeleteFileW(path_.c_str());
    KxsHostDestroy();
  }

  bool pg() const { return GetParam().postgres; }

  // Commits even after a failed statement, because PostgreSQL refuses further statements until the
  // failed transaction ends. The result is taken before the commit, so it speaks for the statement
  // alone.
  bool Exec(const std::wstring& sql) {
    const bool done = KcDbExecImmediate(t_, sql.c_str()) != 0;
    KcDbCommit(t_);
    return done;
  }

  // The tables must be listed before one can be found, and the found one is described so that its
  // columns are filled in. Returns null for an unknown name.
  KcDbTable* Table(const wchar_t* name) {
    tables_->EnsureListed(nullptr, 0);
    IKcString* text = kxdb::NewString(name);
    KcDbTable* table = nullptr;
    tables_->FindTable(nullptr, text, &table);
    text->Release();
    if (table != nullptr) tables_->DescribeTable(1, &table);
    return table;
  }

  // Takes over the caller's reference to the editor. With fresh set the object is the table for a
  // new key or index; otherwise it is the stored record.
  void Open(IKX_DBObjectEditor* editor, int32_t kind, void* object, bool fresh) {
    // The previous editor goes before the new one fills the shared list: the primary-key editor,
    // for one, clears that list when destroyed.
    if (editor_) editor_->Release();
    editor_ = editor;
    KX_DBNotice request{connection_, kind, 0, object, nullptr, 0};
    ASSERT_EQ(fresh ? editor_->LoadNew(&request) : editor_->Load(&request), S_OK);
  }

  // Gives a borrowed pointer, or null when the list has no such row. Look it up again after a
  // reload instead of keeping it.
  IKX_Property* Row(const wchar_t* name) {
    IKcString* text = kxdb::NewString(name);
    IKX_Property* row = nullptr;
    list_->FindProperty(text, &row);
    text->Release();
    if (row) row->Release();  // the list keeps it
    return row;
  }
  // The "(none)" tells a row that is absent from one whose text is empty.
  std::wstring Get(const wchar_t* name) { return Row(name) ? kxdb::keys::RowText(Row(name)) : L"(none)"; }
  // Sets a row as the user would and tells the editor.
  void Set(const wchar_t* name, const std::wstring& value) {
    IKX_Property* row = Row(name);
    ASSERT_NE(row, nullptr) << kxsupport::Narrow(name);
    // The value is set before the callback, because the editor reads the new text from the row.
    kxdb::keys::SetRowText(row, value);
    IKX_PropertyCallBack* callback = nullptr;
    editor_->QueryInterface(IID_IKX_PropertyCallBack, reinterpret_cast<void**>(&callback));
    ASSERT_NE(callback, nullptr);
    callback->OnPropertyChanged(row);
    callback->Release();
  }
  void SetBool(const wchar_t* name, int value) {
    IKX_Property* row = Row(name);
    ASSERT_NE(row, nullptr);
    row->SetValueAsBool(value);
    IKX_PropertyCallBack* callback = nullptr;
    editor_->QueryInterface(IID_IKX_PropertyCallBack, reinterpret_cast<void**>(&callback));
    callback->OnPropertyChanged(row);
    callback->Release();
  }

  // The one text a query gives.
  std::wstring Text(const std::wstring& sql) {
    // A query that cannot be prepared returns the database's message, which then shows up in the
    // failed comparison.
    if (!KcDbPrepare(t_, sql.c_str(), 1)) return L"? " + std::wstring(t_->message);
    KCLIST columns = nullptr;
    KcDbFetch(t_, 1, &columns);
    auto* column = static_cast<KcDbColumn*>(KcListFirst(columns));
    if (column == nullptr) return L"?";
    // The first int32 is the length or null indicator and the text starts right after it, leaving
    // 4095 x 4 = 16380 bytes, or 8190 characters. It must be attached before the statement is
    // executed.
    std::vector<int32_t> buffer(4096, 0);
    column->buffer = buffer.data();
    column->value = buffer.data() + 1;
    std::wstring out;
    // A missing row or a negative indicator leaves the result empty.
    if (KcDbExecute(t_, 1, nullptr) && KcDbFetchRow(t_, &columns) && *column->buffer >= 0)
      out = static_cast<const wchar_t*>(column->value);
    KcDbErrorDone(t_);
    // Ends the read's transaction, so it is not still open when an editor saves next.
    KcDbCommit(t_);
    return out;
  }
  // The definitions are sorted by name and joined with "|", so a stray second index would make the
  // comparison fail.
  std::wstring Indexes() {
    if (pg())
      return Text(
          L"SELECT string_agg(indexdef, '|' ORDER BY indexname) FROM pg_indexes "
          L"WHERE tablename = 'kx_ked_child'");
    // SQLite's automatic indexes have no SQL text and are left out.
    return Text(
        L"SELECT group_concat(sql, '|') FROM (SELECT sql FROM sqlite_master WHERE type = 'index' "
        L"AND tbl_name = 'kx_ked_child' AND sql IS NOT NULL ORDER BY name)");
  }
  // An index that is dropped and created gets a new oid, so an equal oid proves a rename in place.
  std::wstring Oid(const wchar_t* index) {
    return Text(std::wstring(L"SELECT CAST(oid AS text) FROM pg_class WHERE relname = '") + index + L"'");
  }

  SyIdeContext* ide_ = nullptr;
  KX_DBPainterContext context_{};
  KcDbTransaction* t_ = nullptr;
  IKX_DBConnection* connection_ = nullptr;
  IKX_TableManager* tables_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IKX_PropertyList* list_ = nullptr;
  IKX_DBObjectEditor* editor_ = nullptr;
  HWND parent_ = nullptr;
  KcDbTable* child_ = nullptr;
  Listener listener_;
  std::vector<std::wstring> heard_;
  std::wstring path_;
};

INSTANTIATE_TEST_SUITE_P(Databases, KeyEditorTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes one index through three saves: created, renamed alone, then changed in name, columns and
// flags. The stored record of the first save is opened again for the other two.
TEST_P(KeyEditorTest, ANewIndexIsCreatedThenRenamedInPlaceOrDroppedAndCreated) {
  Open(CreateIndexEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_INDEX, child_, true);
  EXPECT_EQ(Get(L"IndexType"), L"true") << "a new index starts unique";
  EXPECT_EQ(Get(L"IndexOrder"), L"true") << "and ascending";
  // An untouched page is refused silently: Hear leaves out the idle text.
  EXPECT_EQ(editor_->Save(nullptr), E_FAIL) << "nothing changed";
  EXPECT_TRUE(heard_.empty());
  Set(L"IndexName", L"ix_a");
  // Ticking code first fixes its place: the second text lists id first, yet the order row keeps
  // code in front.
  Set(L"IndexCols", L"code");
  Set(L"IndexCols", L"id|code");
  EXPECT_EQ(Get(L"IndexOrderCols"), L"{code,id}") << "in the order ticked";
  void* stored = nullptr;
  ASSERT_EQ(editor_->Save(&stored), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  // PostgreSQL prints the schema and access method in its definition, while SQLite returns the
  // statement as it was given.
  const std::wstring on = pg() ? L"public.kx_ked_child USING btree" : L"kx_ked_child";
  EXPECT_EQ(Indexes(), L"CREATE UNIQUE INDEX ix_a ON " + on + L" (code, id)");
  ASSERT_NE(stored, nullptr);
  // Title and modified notices are ignored by the listener, so only the creation is counted.
  ASSERT_EQ(listener_.notices.size(), 1u);
  EXPECT_EQ(listener_.notices[0].first, static_cast<uint32_t>(KX_DBN_CREATED));
  EXPECT_EQ(listener_.notices[0].second.second, stored);
  IKcString* title = nullptr;
  ASSERT_EQ(editor_->GetTitle(&title), S_OK);
  // A table whose owner is not the user is shown with it.
  EXPECT_EQ(kxdb::TextOf(title), std::wstring(L"Index (main) - ") + (pg() ? L"public." : L"") + L"kx_ked_child:ix_a")
      << "the page shows the stored index";
  title->Release();

  // The name alone: PostgreSQL renames the very index; SQLite drops and creates it.
  auto* index = static_cast<KcDbIndex*>(stored);
  index->renamable = pg() ? 1 : 0;
  // Read before the rename, because afterwards the old name finds nothing.
  const std::wstring before = pg() ? Oid(L"ix_a") : L"";
  Open(CreateIndexEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_INDEX, index, false);
  Set(L"IndexName", L"ix_b");
  ASSERT_EQ(editor_->Save(nullptr), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  EXPECT_EQ(Indexes(), L"CREATE UNIQUE INDEX ix_b ON " + on + L" (code, id)");
  if (pg()) {
    EXPECT_EQ(Oid(L"ix_b"), before) << "renamed in place";
  }
  // The same record pointer is used again below, so a change has to update the record where it
  // lies.
  EXPECT_EQ(listener_.notices.back().first, static_cast<uint32_t>(KX_DBN_CHANGED));
  EXPECT_EQ(index->renamable, pg() ? 1 : 0) << "the record keeps what the database can do";

  // The name and a column: dropped and created, unique and descending as ticked.
  Open(CreateIndexEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_INDEX, index, false);
  Set(L"IndexName", L"ix_c");
  // Here id is unticked and parent_id ticked: {code,id} loses id, and the new name goes to the end
  // although the ticked text lists it first.
  Set(L"IndexCols", L"parent_id|code");
  EXPECT_EQ(Get(L"IndexOrderCols"), L"{code,parent_id}");
  // Clearing the first flag removes UNIQUE; clearing the second puts DESC on both columns.
  SetBool(L"IndexType", 0);
  SetBool(L"IndexOrder", 0);
  ASSERT_EQ(editor_->Save(nullptr), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  EXPECT_EQ(Indexes(), L"CREATE INDEX ix_c ON " + on + L" (code DESC, parent_id DESC)");
  EXPECT_TRUE(heard_.empty()) << kxsupport::Narrow(heard_.front());
}

// Both backends share the refusal for missing columns. SQLite then ends with a refused save, and
// PostgreSQL goes on to a stored key.
TEST_P(KeyEditorTest, APrimaryKeyIsRefusedWithoutColumnsAndAddedWhereTheDatabaseCan) {
  Open(CreatePKeyEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_PRIMARY_KEY, child_, true);
  EXPECT_EQ(Get(L"PrimaryKeyName"), pg() ? L"" : L"(none)") << "a name row only where keys are named";
  // The name has to be there first, since BuildKeyRecord checks it before the columns and would
  // report the name instead.
  if (pg()) Set(L"PrimaryKeyName", L"kx_ked_pk");
  // Setting the row also marks the page modified; without that, Save would stop before it looked
  // at the columns.
  Set(L"PkColOrder", L"{}");
  EXPECT_EQ(editor_->Save(nullptr), E_FAIL);
  EXPECT_EQ(heard_, std::vector<std::wstring>{L"Primary Key: Please select some columns."});
  heard_.clear();
  Set(L"PrimaryKey", L"code");
  Set(L"PrimaryKey", L"id|code");
  EXPECT_EQ(Get(L"PkColOrder"), L"{code,id}");
  int modified = 0;
  if (!pg()) {
    EXPECT_EQ(editor_->Save(nullptr), E_FAIL);
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_NE(heard_[1].find(L"SQLite cannot add, change or drop the primary key"), std::wstring::npos);
    editor_->IsModified(&modified);
    EXPECT_EQ(modified, 1) << "a failed save stays modified";
    // The refused record was freed and never attached to the table.
    EXPECT_EQ(child_->primaryKey, nullptr);
    return;
  }
  ASSERT_EQ(editor_->Save(nullptr), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  // The definition lists columns in key order, so it shows that the dragged order and not the
  // table's reached the database.
  EXPECT_EQ(Text(L"SELECT conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                 L"WHERE conrelid = 'public.kx_ked_child'::regclass AND contype = 'p'"),
            L"kx_ked_pk PRIMARY KEY (code, id)");
  // Save hangs the new record on the table itself, so the key is seen here without describing the
  // table again.
  ASSERT_NE(child_->primaryKey, nullptr);
  EXPECT_EQ(child_->primaryKey->columnCount, 2);
}

// A new key is saved with one rule, then reopened from its stored record and saved with another.
// On SQLite the test ends at the refusal.
TEST_P(KeyEditorTest, AForeignKeyFindsItsTableWithOrWithoutOwnerAndTakesItsRule) {
  Open(CreateFKeyEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_FOREIGN_KEY, child_, true);
  EXPECT_EQ(Get(L"Rule"), pg() ? L"RESTRICT" : L"(none)") << "the first rule, or no rules";
  Set(L"FKeyName", L"kx_ked_fk");
  Set(L"FKeyCols", L"parent_id");
  // The referenced table as the list names it: without its owner where it has none (SQLite),
  // which is looked up under the user; with it before "." where it is not the user's.
  Set(L"PKeyTable", pg() ? L"public.kx_ked_parent" : L"kx_ked_parent");
  // Choosing the table is enough: the editor fills in the parent's key column without a tick.
  EXPECT_EQ(Get(L"PKeyColOrder"), L"{id}") << "the referenced table's key";
  if (!pg()) {
    EXPECT_EQ(editor_->Save(nullptr), E_FAIL);
    ASSERT_FALSE(heard_.empty());
    EXPECT_NE(heard_.back().find(L"SQLite cannot add or drop a foreign key"), std::wstring::npos);
    return;
  }
  Set(L"Rule", L"SET NULL");
  void* stored = nullptr;
  ASSERT_EQ(editor_->Save(&stored), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  // The delete rule is stored as one letter, n for SET NULL and c for CASCADE. All foreign keys of
  // the child are joined, so an old key left beside its replacement would show.
  const wchar_t* rules =
      L"SELECT string_agg(conname || ':' || confdeltype::text, '|') FROM pg_constraint "
      L"WHERE conrelid = 'public.kx_ked_child'::regclass AND contype = 'f'";
  EXPECT_EQ(Text(rules), L"kx_ked_fk:n");
  // The stored key: its rule changed, it is replaced.
  Open(CreateFKeyEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_FOREIGN_KEY, stored, false);
  EXPECT_EQ(Get(L"Rule"), L"SET NULL");
  EXPECT_EQ(Get(L"FKeyColOrder"), L"{parent_id}");
  Set(L"Rule", L"CASCADE");
  ASSERT_EQ(editor_->Save(nullptr), S_OK) << kxsupport::Narrow(heard_.empty() ? L"" : heard_.back());
  EXPECT_EQ(Text(rules), L"kx_ked_fk:c");
  EXPECT_TRUE(heard_.empty()) << kxsupport::Narrow(heard_.front());
}

// The index exists only as a record built here. The editor just displays it, so nothing is saved
// to the database.
TEST_P(KeyEditorTest, AnIndexTheDatabaseKeepsForItselfOrAReadOnlyConnectionCannotBeEdited) {
  KcDbIndex index{};
  wcscpy(index.name, L"ix_kept");
  index.columnCount = 1;
  index.columns[0] = 1;
  index.table = child_;
  index.unique = 1;
  // Stays -1 when the row is missing, so an absent row cannot pass for a disabled one.
  auto enabled = [&](const wchar_t* name) {
    int on = -1;
    if (Row(name)) Row(name)->GetEnabled(&on);
    return on;
  };
  // The first pass blocks editing through the record alone, the second through the read-only
  // setting alone.
  for (int readOnly : {0, 1}) {
    index.notEditable = readOnly ? 0 : 1;
    Open(CreateIndexEditor(&context_, connection_, list_, publisher_, parent_), KX_DBKIND_INDEX, &index, false);
    if (readOnly) {
      // The page is shown again by this call, so the checks below fetch their rows afresh by name.
      ASSERT_EQ(editor_->SetReadOnly(1), S_OK) << "the page is shown again read-only";
    }
    EXPECT_EQ(Get(L"IndexOrderCols"), L"{id}");
    for (const wchar_t* name : {L"IndexCols", L"IndexOrderCols", L"IndexType", L"IndexOrder"})
      EXPECT_EQ(enabled(name), 0) << kxsupport::Narrow(name) << " read-only " << readOnly;
    // Takes the setting back, so that it does not carry over into what follows.
    editor_->SetReadOnly(0);
  }
}

}  // namespace
