// kx_add_test: DATABASE
// The shared connections and their table managers through kxdevcore's exports, over a
// real SQLite database file and the PostgreSQL test cluster (those cases skip without it).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/temp.h"

namespace {

IKcString* Text(const std::wstring& text) {
  IKcString* object = nullptr;
  KcStringCreate(text.c_str(), &object);
  return object;
}

std::wstring Chars(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

// Records the codes it hears, with the connection's name or the table's.
class Log final : public IKX_Subscriber {
 public:
  explicit Log(bool tables) : tables_(tables) {}
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    char head[16];
    snprintf(head, sizeof(head), "%x", code);
    std::wstring name = L"-";
    if (data && !tables_) {
      IKcString* profile = nullptr;
      static_cast<IKX_DBConnection*>(data)->GetProfile(&profile);
      name = Chars(profile);
      if (profile) profile->Release();
    } else if (data && code == KXN_TABLE_CHANGED) {
      name = static_cast<KX_TablePair*>(data)->replace->name;
    } else if (data) {
      name = static_cast<KcDbTable*>(data)->name;
    }
    text += head + std::string(":") + std::string(name.begin(), name.end()) + " ";
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::string text;

 private:
  bool tables_;
};

void Listen(IUnknown* object, Log* log) {
  IKX_Publisher* publisher = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher)), S_OK);
  publisher->Subscribe(log);
  publisher->Release();
}

class DbServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    path_ = kxsupport::FreshTempPath(L"kxdvdb", L"tables.db");
    connect_ = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    KcDbTransaction* t = Record(connect_);
    ASSERT_NE(t, nullptr);
    for (const wchar_t* sql : {L"create table kx_dept (id integer primary key, name varchar(20))",
                               L"create table kx_emp (id integer primary key, dept integer references kx_dept(id))",
                               L"create table kx_proj (id integer, dept integer references kx_dept(id), "
                               L"emp integer references kx_emp(id))"}) {
      ASSERT_EQ(KcDbExecImmediate(t, sql), 1) << kxsupport::Narrow(t->message);
      KcDbCommit(t);
    }
    KcDbRelease(t);
  }
  void TearDown() override {
    KxsHostDestroy();
    DeleteFileW(path_.c_str());
  }

  // A connected record of the connection string (null on failure).
  KcDbTransaction* Record(const std::wstring& connect, const std::wstring& user = L"",
                          const std::wstring& password = L"") {
    std::wstring params = L"ConnectString='";
    for (wchar_t c : connect) params += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    params += L"'";
    KcDbTransaction* t = nullptr;
    KcDbTransInit(context_->pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &t);
    if (!t) return nullptr;
    if (t->errorCode != 0 || !KcDbConnect(t, L"", L"", L"", 0)) {
      ADD_FAILURE() << kxsupport::Narrow(t->message);
      KcDbTransFree(t);
      return nullptr;
    }
    return t;
  }

  IKX_DBConnection* Connection(const std::wstring& name, KcDbTransaction* record) {
    IKcString* profile = Text(name);
    IKX_DBConnection* connection = nullptr;
    EXPECT_EQ(KX_CreateDBConnection(profile, record, &connection), S_OK);
    profile->Release();
    return connection;
  }

  static IKX_TableManager* Tables(IKX_DBConnection* connection) {
    IKX_TableManager* tables = nullptr;
    EXPECT_EQ(connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables)), S_OK);
    return tables;
  }

  static KcDbTable* Find(IKX_TableManager* tables, const wchar_t* owner, const wchar_t* name) {
    IKcString* ownerText = owner ? Text(owner) : nullptr;
    IKcString* nameText = Text(name);
    KcDbTable* table = nullptr;
    EXPECT_EQ(tables->FindTable(ownerText, nameText, &table), S_OK);
    if (ownerText) ownerText->Release();
    nameText->Release();
    return table;
  }

  static std::vector<std::wstring> Keys(const KcDbTable* table) {
    std::vector<std::wstring> names;
    if (table && table->foreignKeys)
      for (void* item = KcListFirst(table->foreignKeys); item; item = KcListNext(table->foreignKeys))
        names.emplace_back(static_cast<KcDbForeignKey*>(item)->referencedTable);
    return names;
  }

  SyIdeContext* context_ = nullptr;
  std::wstring path_, connect_;
};

// The catalogue of a SQLite file through the table manager: listed once, names found
// without regard to case, an owner never matching a table without one, and the keys
// read with the system information; a removed table takes the keys naming it along.
TEST_F(DbServicesTest, TableManagerOverSqlite) {
  KcDbTransaction* record = Record(connect_);
  ASSERT_NE(record, nullptr);
  IKX_DBConnection* connection = Connection(L"lite", record);
  IKX_TableManager* tables = Tables(connection);
  IKX_DBConnection* back = nullptr;
  ASSERT_EQ(tables->QueryInterface(IID_IKX_DBConnection, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, connection);
  back->Release();
  Log log(true);
  Listen(tables, &log);

  EXPECT_EQ(tables->EnsureListed(nullptr, 0), S_OK);
  EXPECT_EQ(tables->EnsureListed(nullptr, 0), S_OK);
  EXPECT_EQ(log.text, "20001:- ");
  int count = 0;
  tables->GetCount(&count);
  EXPECT_EQ(count, 3);
  KcDbTable* emp = Find(tables, nullptr, L"KX_EMP");
  ASSERT_NE(emp, nullptr);
  EXPECT_STREQ(emp->name, L"kx_emp");
  EXPECT_EQ(emp->owner, nullptr);
  EXPECT_EQ(Find(tables, L"main", L"kx_emp"), nullptr);
  EXPECT_EQ(Find(tables, nullptr, L"kx_none"), nullptr);

  EXPECT_EQ(tables->EnsureListed(nullptr, 1), S_OK);
  KcDbTable* dept = Find(tables, nullptr, L"kx_dept");
  KcDbTable* proj = Find(tables, nullptr, L"kx_proj");
  ASSERT_NE(dept, nullptr);
  ASSERT_NE(proj, nullptr);
  EXPECT_EQ(dept->keyInfo, 1);
  EXPECT_EQ(proj->keyInfo, -1);
  EXPECT_EQ(Keys(emp), (std::vector<std::wstring>{L"kx_dept"}));
  EXPECT_EQ(Keys(proj), (std::vector<std::wstring>{L"kx_dept", L"kx_emp"}));

  log.text.clear();
  EXPECT_EQ(tables->RemoveTable(nullptr, dept), S_OK);
  EXPECT_EQ(log.text, "20002:kx_dept 20004:kx_emp 20004:kx_proj ");
  EXPECT_EQ(Keys(emp), std::vector<std::wstring>{});
  EXPECT_EQ(Keys(proj), (std::vector<std::wstring>{L"kx_emp"}));
  tables->GetCount(&count);
  EXPECT_EQ(count, 2);
  KcDbFreeTable(record->pool, dept);

  // The enumeration runs over the list as it is now.
  std::vector<std::wstring> names;
  tables->ResetEnumeration();
  for (KcDbTable* table = nullptr; SUCCEEDED(tables->NextTable(&table)) && table;) names.emplace_back(table->name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"kx_emp", L"kx_proj"}));

  // Describing reads the keys again; a failed request leaves its error for the caller.
  EXPECT_EQ(tables->DescribeTable(1, &emp), S_OK);
  EXPECT_EQ(Keys(emp), (std::vector<std::wstring>{L"kx_dept"}));
  EXPECT_EQ(tables->DescribeTable(0, nullptr), E_INVALIDARG);
  KcDbDisconnect(record, 0);
  EXPECT_EQ(tables->DescribeTable(1, &emp), E_UNEXPECTED);
  EXPECT_NE(record->errorCode, 0);
  EXPECT_EQ(Keys(emp), (std::vector<std::wstring>{L"kx_dept"}));
  tables->Release();
  connection->Release();
  KcDbRelease(record);
}

// The enumeration gives every table of the list as it stands at each step, in its order,
// however other calls walk or change the list between two steps: a look-up, a table
// added at the end, the removal of one already given or of the one just given.
TEST_F(DbServicesTest, TheEnumerationKeepsItsPlaceThroughOtherCalls) {
  KcDbTransaction* record = Record(connect_);
  ASSERT_NE(record, nullptr);
  IKX_DBConnection* connection = Connection(L"lite", record);
  IKX_TableManager* tables = Tables(connection);
  ASSERT_EQ(tables->EnsureListed(nullptr, 0), S_OK);
  auto next = [&] {
    KcDbTable* table = nullptr;
    EXPECT_EQ(tables->NextTable(&table), S_OK);
    return table;
  };
  std::vector<KcDbTable*> all;
  tables->ResetEnumeration();
  while (KcDbTable* table = next()) all.push_back(table);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(next(), nullptr);

  auto* added = static_cast<KcDbTable*>(KcPoolAlloc(record->pool, sizeof(KcDbTable), nullptr));
  ASSERT_NE(added, nullptr);
  *added = KcDbTable{};
  wcscpy(added->name, L"kx_added");
  added->keyInfo = 1;

  tables->ResetEnumeration();
  EXPECT_EQ(next(), all[0]);
  EXPECT_EQ(Find(tables, nullptr, all[2]->name), all[2]);  // the look-up ends on the last table
  EXPECT_EQ(next(), all[1]);
  ASSERT_EQ(tables->AddTable(nullptr, &added), S_OK);
  EXPECT_EQ(tables->RemoveTable(nullptr, all[0]), S_OK);  // one already given
  EXPECT_EQ(next(), all[2]);
  EXPECT_EQ(tables->RemoveTable(nullptr, all[2]), S_OK);  // the one just given
  EXPECT_EQ(next(), added);
  EXPECT_EQ(next(), nullptr);
  EXPECT_EQ(next(), nullptr);

  // Started again, it gives what is left from the head.
  tables->ResetEnumeration();
  EXPECT_EQ(next(), all[1]);
  EXPECT_EQ(Find(tables, nullptr, all[1]->name), all[1]);  // the look-up ends where the step stood
  EXPECT_EQ(next(), added);
  EXPECT_EQ(next(), nullptr);
  KcDbFreeTable(record->pool, all[0]);
  KcDbFreeTable(record->pool, all[2]);
  tables->Release();
  connection->Release();
  KcDbRelease(record);
}

// Tables added before any listing wait in a list of their own, which the enumeration
// gives after the (empty) main list; without a record nothing is listed.
TEST_F(DbServicesTest, TablesAddedBeforeAnyListing) {
  IKX_DBConnection* connection = Connection(L"none", nullptr);
  IKX_TableManager* tables = Tables(connection);
  Log log(true);
  Listen(tables, &log);
  auto* table = static_cast<KcDbTable*>(KcPoolAlloc(context_->pool, sizeof(KcDbTable), nullptr));
  *table = KcDbTable{};
  wcscpy(table->name, L"kx_new");
  EXPECT_EQ(tables->AddTable(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(tables->AddTable(nullptr, &table), S_OK);
  EXPECT_EQ(log.text, "20003:kx_new ");
  int count = 0;
  tables->GetCount(&count);
  EXPECT_EQ(count, 1);
  tables->ResetEnumeration();
  KcDbTable* next = nullptr;
  EXPECT_EQ(tables->NextTable(&next), S_OK);
  EXPECT_EQ(next, table);
  EXPECT_EQ(tables->NextTable(&next), S_OK);
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(Find(tables, nullptr, L"KX_NEW"), table);
  EXPECT_EQ(tables->Refresh(nullptr, 0), S_OK);
  connection->Release();
  // The table manager outlives its connection and answers as one without owner.
  IUnknown* owner = nullptr;
  EXPECT_EQ(tables->QueryInterface(IID_IKX_DBConnection, reinterpret_cast<void**>(&owner)), E_NOINTERFACE);
  EXPECT_EQ(tables->EnsureListed(nullptr, 1), S_OK);
  tables->Release();
}

// PostgreSQL keeps names as they were made: a name that differs in case finds nothing,
// and the owner (schema) must match when given.
TEST_F(DbServicesTest, TableManagerOverPostgres) {
  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) GTEST_SKIP() << pg.reason;
  KcDbTransaction* record = Record(pg.connect, pg.user, pg.password);
  ASSERT_NE(record, nullptr);
  KcDbExecImmediate(record, L"drop table if exists kx_tm_child");
  KcDbExecImmediate(record, L"drop table if exists kx_tm_parent");
  ASSERT_EQ(KcDbExecImmediate(record, L"create table kx_tm_parent (id integer primary key)"), 1);
  ASSERT_EQ(KcDbExecImmediate(record,
                              L"create table kx_tm_child (id integer, p integer references kx_tm_parent(id), "
                              L"primary key (id, p))"),
            1);
  KcDbCommit(record);
  IKX_DBConnection* connection = Connection(L"pg", record);
  IKX_TableManager* tables = Tables(connection);
  EXPECT_EQ(tables->EnsureListed(nullptr, 0), S_OK);
  EXPECT_EQ(Find(tables, nullptr, L"KX_TM_CHILD"), nullptr);
  KcDbTable* child = Find(tables, L"public", L"kx_tm_child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Find(tables, nullptr, L"kx_tm_child"), child);
  EXPECT_EQ(Find(tables, L"PUBLIC", L"kx_tm_child"), nullptr);
  EXPECT_EQ(tables->DescribeTable(0, &child), S_OK);
  EXPECT_EQ(child->keyInfo, 2);
  EXPECT_EQ(Keys(child), (std::vector<std::wstring>{L"kx_tm_parent"}));
  tables->Release();
  connection->Release();
  KcDbExecImmediate(record, L"drop table kx_tm_child");
  KcDbExecImmediate(record, L"drop table kx_tm_parent");
  KcDbCommit(record);
  KcDbRelease(record);
}

// A manager of capacity 1: the second connection drops the first and closes its record;
// making the current one current again is quiet; an unknown name leaves none current.
TEST_F(DbServicesTest, ConnectionManagerEvictsAndKeepsTheCurrentOne) {
  IKX_DBConnectionManager* manager = nullptr;
  ASSERT_EQ(KX_CreateDBConnectionManager(context_, 1, 1, &manager), S_OK);
  Log log(false);
  Listen(manager, &log);
  KcDbTransaction* first = Record(connect_);
  IKX_DBConnection* a = Connection(L"a", first);
  IKX_DBConnection* b = Connection(L"b", Record(connect_));
  IKcString* nameA = Text(L"a");
  IKcString* nameB = Text(L"b");
  EXPECT_EQ(manager->AddConnection(nameA, a, 1), S_OK);
  EXPECT_EQ(context_->transaction, first);
  EXPECT_EQ(context_->connected, 1);
  EXPECT_EQ(manager->AddConnection(nameA, b, 1), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(manager->AddConnection(nameB, b, 1), S_OK);
  EXPECT_EQ(log.text, "25001:a 25003:a 25003:- 25002:a 25001:b 25003:b ");
  KcDbTransaction* closed = first;
  a->GetTransaction(&closed);
  EXPECT_EQ(closed, nullptr);  // released by the manager
  int count = 0;
  manager->GetCount(&count);
  EXPECT_EQ(count, 1);

  log.text.clear();
  EXPECT_EQ(manager->SetCurrent(nameB, b), S_OK);
  EXPECT_EQ(log.text, "");
  IKcString* unknown = Text(L"x");
  EXPECT_EQ(manager->SetCurrent(unknown, nullptr), S_OK);
  EXPECT_EQ(log.text, "25003:- ");
  EXPECT_EQ(context_->transaction, nullptr);
  EXPECT_EQ(manager->GetCurrent(nullptr, nullptr), E_FAIL);
  unknown->Release();

  log.text.clear();
  EXPECT_EQ(manager->DisconnectAll(), S_OK);
  EXPECT_EQ(log.text, "25004:- ");
  manager->GetCount(&count);
  EXPECT_EQ(count, 0);
  nameA->Release();
  nameB->Release();
  a->Release();
  b->Release();
  manager->Release();
}

// Removing the current connection makes the one made current before it current first;
// the order of current connections decides which one goes at capacity.
TEST_F(DbServicesTest, RemovingTheCurrentConnection) {
  IKX_DBConnectionManager* manager = nullptr;
  ASSERT_EQ(KX_CreateDBConnectionManager(context_, 2, 1, &manager), S_OK);
  Log log(false);
  Listen(manager, &log);
  std::vector<IKX_DBConnection*> connections;
  std::vector<IKcString*> names;
  for (const wchar_t* name : {L"a", L"b", L"c"}) {
    connections.push_back(Connection(name, nullptr));
    names.push_back(Text(name));
  }
  manager->AddConnection(names[0], connections[0], 1);
  manager->AddConnection(names[1], connections[1], 1);
  manager->SetCurrent(names[0], nullptr);
  log.text.clear();
  manager->AddConnection(names[2], connections[2], 0);  // "b" waited longest
  EXPECT_EQ(log.text, "25002:b 25001:c ");
  log.text.clear();
  EXPECT_EQ(manager->RemoveConnection(names[0], connections[0]), S_OK);
  EXPECT_EQ(log.text, "25003:c 25002:a ");
  int current = 0;
  manager->IsCurrent(connections[2], &current);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(manager->RemoveConnection(names[0], connections[0]), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(manager->RemoveConnection(nullptr, connections[0]), E_INVALIDARG);
  for (IKcString* name : names) name->Release();
  for (IKX_DBConnection* connection : connections) connection->Release();
  manager->Release();
}

// Prefixed names, matching records, the error text's limit and texts without passwords.
TEST_F(DbServicesTest, ConnectionsByPrefixAndByRecord) {
  IKX_DBConnectionManager* manager = nullptr;
  ASSERT_EQ(KX_CreateDBConnectionManager(context_, 10, 0, &manager), S_OK);
  std::vector<IKX_DBConnection*> made;
  for (const wchar_t* name : {L"pfx:one", L"pfx", L"pfxx:two", L"pf:three", L"other:pfx", L"pfx:"}) {
    IKX_DBConnection* connection = Connection(name, nullptr);
    IKcString* key = Text(name);
    EXPECT_EQ(manager->AddConnection(key, connection, 1), S_OK);
    key->Release();
    made.push_back(connection);
  }
  IKcString* prefix = Text(L"pfx");
  IKcEnumUnknown* members = nullptr;
  ASSERT_EQ(manager->EnumConnectionsOf(prefix, &members), S_OK);
  std::vector<std::wstring> found;
  for (IUnknown* member = nullptr; members->Next(1, &member, nullptr) == S_OK; member->Release()) {
    IKcString* profile = nullptr;
    static_cast<IKX_DBConnection*>(member)->GetProfile(&profile);
    found.push_back(Chars(profile));
    profile->Release();
  }
  members->Release();
  prefix->Release();
  EXPECT_EQ(found, (std::vector<std::wstring>{L"pfx:one", L"pfx:"}));
  EXPECT_EQ(manager->GetCurrent(nullptr, nullptr), E_FAIL);  // made without make-current-on-add

  // A record of the same settings matches a held connection; another does not.
  KcDbTransaction* held = Record(connect_ + L";PWD=Sec'ret42");
  IKX_DBConnection* withRecord = Connection(L"held", held);
  IKcString* key = Text(L"held");
  manager->AddConnection(key, withRecord, 1);
  key->Release();
  KcDbTransaction* same = Record(connect_ + L";PWD=Sec'ret42");
  KcDbTransaction* other = Record(connect_ + L";Timeout=100");
  IKX_DBConnection* match = nullptr;
  EXPECT_EQ(manager->FindMatchingConnection(&same, &match), S_OK);
  EXPECT_EQ(match, withRecord);
  if (match) match->Release();
  EXPECT_EQ(manager->FindMatchingConnection(&other, &match), S_OK);
  EXPECT_EQ(match, nullptr);
  IKcString* text = nullptr;
  ASSERT_EQ(withRecord->GetConnectionText3(&text), S_OK);
  EXPECT_EQ(Chars(text).find(L"Sec'ret42"), std::wstring::npos);
  EXPECT_NE(Chars(text).find(L"PWD=********"), std::wstring::npos);
  text->Release();
  EXPECT_EQ(withRecord->GetConnectionText1(&text), S_OK);
  EXPECT_EQ(text, nullptr);  // no server was given
  int32_t sensitive = -1;
  EXPECT_EQ(withRecord->QueryInterfaceInfo(0, KX_DBINFO_NAMES_CASE_SENSITIVE, &sensitive), S_OK);
  EXPECT_EQ(sensitive, 0);
  EXPECT_EQ(made[0]->QueryInterfaceInfo(0, KX_DBINFO_NAMES_CASE_SENSITIVE, &sensitive), E_FAIL);

  IKcString* longText = Text(std::wstring(2000, L'e'));
  EXPECT_EQ(withRecord->SetErrorText(longText), S_OK);
  longText->Release();
  EXPECT_EQ(wcslen(held->message), 1023u);
  EXPECT_EQ(made[0]->SetErrorText(nullptr), E_INVALIDARG);
  EXPECT_EQ(made[0]->GetErrorCode(&sensitive), E_FAIL);
  uint32_t value = 7;
  made[0]->SetUserValue(42);
  made[0]->GetUserValue(&value);
  EXPECT_EQ(value, 42u);
  KcDbRelease(same);
  KcDbRelease(other);
  withRecord->Release();
  for (IKX_DBConnection* connection : made) connection->Release();
  manager->Release();  // closes the held record
}

}  // namespace
