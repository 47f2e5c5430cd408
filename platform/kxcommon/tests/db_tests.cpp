// kx_add_test: DATABASE
// The database interface through kxcommon's exports, against SQLite (a database file
// through the SQLite3 ODBC driver) and PostgreSQL (a throwaway cluster the test fixture
// starts on loopback; those cases skip when it could not be started).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_hash.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/utf8.h"

namespace {

// Drives the database exports of kxcommon through real connections and checks results, exact
// messages and stored rows. DbTest gives each case a connected record on a new SQLite file or on
// the PostgreSQL cluster, with its tables dropped before and after. Values go in through Binds,
// which must stay alive until the statement has run, and come back through Query, which prepares,
// describes, sets buffers, executes and fetches. Records take their memory from a pool, so they
// are released before it is destroyed. Reads end with a commit, because an open SQLite reader
// blocks later writers.
std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar fails on a source length of 0, so empty text is answered before the call.
  if (utf8.empty()) return {};
  // The first call has no output buffer and returns the number of UTF-16 units needed; the second
  // fills a string of that size. The source length is passed, so no terminator is counted. The
  // four bytes F0 9F 8E B8 give n = 2, a surrogate pair.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

using kxsupport::Narrow;

// A null record gets a placeholder text, so the message can be streamed into an assertion that
// checks whether there is a record at all.
std::string Msg(const KcDbTransaction* t) { return t == nullptr ? "(no record)" : Narrow(t->message); }

// The process id keeps test programs that run at the same time apart, and the counter keeps the
// cases of one process apart. In process 4120 the first call gives kx_db_4120_1.db and the second
// kx_db_4120_2.db. GetTempPathW returns the length without the terminator, and its path already
// ends in a backslash.
std::wstring TempDatabasePath() {
  static int counter = 0;
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir, n) + L"kx_db_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter) +
         L".db";
}

using kxsupport::PgSettings;
using kxsupport::ReadPgSettings;

// Doubles each quote q so that the text can stand between two of them: Hid'den becomes Hid''den.
// Without this a quote inside the connection string would end the ConnectString parameter early.
std::wstring Doubled(const std::wstring& text, wchar_t q = L'\'') {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == q) out += q;
  }
  return out;
}

// KcDateTime counts years from 1900 and months from 0, so 2024-02-29 is stored as year 124, month
// 1, day 29. Nothing is checked here, which lets a case build an impossible date such as
// 2023-02-29. The microseconds stay 0 until the caller sets them.
KcDateTime Dt(int y, int mo, int d, int h, int mi, int s) {
  KcDateTime v{};
  v.year = static_cast<int16_t>(y - 1900);
  v.month = static_cast<uint8_t>(mo - 1);
  v.day = static_cast<uint8_t>(d);
  v.hour = static_cast<uint8_t>(h);
  v.minute = static_cast<uint8_t>(mi);
  v.second = static_cast<uint8_t>(s);
  return v;
}

// The result of the parse is not looked at, so the text has to be a valid number with a point,
// such as 1234.56. The number of decimals is not set here; callers set it on the bind record.
KcDecimal Dec(const wchar_t* text) {
  KcDecimal d;
  KcDecFromText(&d, text);
  return d;
}

// Bind records as the engine makes them, in a list of the pool.
class Binds {
 public:
  // The bind records come from the pool, but the values they point to lie in store_ and go when
  // this object does. Keep the object in scope until the statement that uses its list has been
  // executed.
  explicit Binds(KCPOOL pool) : pool_(pool), list_(KcListCreate(pool, nullptr)) {}
  KCLIST list() const { return list_; }

  // Copies the text with its terminator, then gives indicator and length in characters, not bytes:
  // "abc" takes an 8-byte buffer and has length 3. The subType marks text that stands for
  // something else, as KC_DB_SUBTYPE_BINARYHEX does for "0x00FF10".
  KcDbBind* Text(const std::wstring& text, int32_t host = KC_DB_HOST_VARCHAR, int32_t subType = 0) {
    auto& buf = store_.emplace_back((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(buf.data(), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    KcDbBind* b = Add(host, buf.data());
    b->indicator = static_cast<int32_t>(text.size());
    b->length = static_cast<int32_t>(text.size());
    b->subType = subType;
    return b;
  }
  // Copies the raw bytes of the value into a zeroed buffer of 80 bytes, so T must be trivially
  // copyable and no larger than that. The host type has to match T, for example a float for
  // KC_DB_HOST_REAL and a double for KC_DB_HOST_DOUBLE, since nothing here compares them. The
  // indicator stays 0, which means a value is present.
  template <typename T>
  KcDbBind* Value(int32_t host, const T& value) {
    auto& buf = store_.emplace_back(80, 0);
    std::memcpy(buf.data(), &value, sizeof(T));
    KcDbBind* b = Add(host, buf.data());
    b->bufferSize = 80;
    return b;
  }
  // A null has no value pointer and an indicator of -1. It still carries a host type, so the
  // statement knows what kind of null it is given.
  KcDbBind* Null(int32_t host) {
    KcDbBind* b = Add(host, nullptr);
    b->indicator = -1;
    return b;
  }

 private:
  // The record is zeroed first, so each field that the callers leave alone is 0 or null. The
  // caller's changes after the append still count, because the list holds the pointer and not a
  // copy.
  KcDbBind* Add(int32_t host, void* value) {
    auto* b = static_cast<KcDbBind*>(KcPoolAlloc(pool_, sizeof(KcDbBind), nullptr));
    std::memset(b, 0, sizeof(*b));
    b->value = value;
    b->hostType = host;
    // The count is taken before the append, so the names start at 1: the first record is ":1" and
    // the third ":3", in the order of the markers.
    wcscpy(b->name, (L":" + std::to_wstring(KcListCount(list_) + 1)).c_str());
    KcListAppend(list_, b);
    return b;
  }
  KCPOOL pool_;
  KCLIST list_;
  // A deque does not move its elements when it grows at the end, so the value pointers in earlier
  // bind records stay good while more values are added.
  std::deque<std::vector<unsigned char>> store_;
};

using Row = std::vector<std::optional<std::wstring>>;

// A value of a fetch buffer as text, by the descriptor's host type.
std::wstring Render(const KcDbColumn& c) {
  // The array starts zeroed and the prints below are limited to 127 characters. _snwprintf writes
  // no terminator when the text fills its limit, so the last element, still 0, ends the string.
  wchar_t out[128] = {};
  const void* v = c.value;
  switch (c.hostType) {
    case KC_DB_HOST_CHAR:
    case KC_DB_HOST_VARCHAR:
    case KC_DB_HOST_LONGTEXT:
    case KC_DB_HOST_INTEGER:
    case KC_DB_HOST_TIMESTAMP:
      // The buffers of these host types hold terminated text. Integer and timestamp columns are
      // among them, so an integer column reaches the cases as a string such as "42".
      return static_cast<const wchar_t*>(v);
    case KC_DB_HOST_DOUBLE:
      _snwprintf(out, 127, L"%.6g", *static_cast<const double*>(v));
      break;
    case KC_DB_HOST_REAL:
      _snwprintf(out, 127, L"%.6g", static_cast<double>(*static_cast<const float*>(v)));
      break;
    case KC_DB_HOST_DECIMAL:
    case KC_DB_HOST_BIGINT:
      // A bigint column is delivered as a KcDecimal, like a decimal one, so 9000000000 comes back
      // whole although it does not fit 32 bits.
      KcDecToText(out, static_cast<const KcDecimal*>(v));
      break;
    case KC_DB_HOST_LONG:
    case KC_DB_HOST_SMALLINT:
    case KC_DB_HOST_TINYINT:
      // The three narrow integer types share one form in the buffer, a 32-bit integer, whatever
      // the width of the column is.
      _snwprintf(out, 127, L"%d", *static_cast<const int32_t*>(v));
      break;
    case KC_DB_HOST_ULONG:
      _snwprintf(out, 127, L"%u", *static_cast<const uint32_t*>(v));
      break;
    case KC_DB_HOST_DATE:
    case KC_DB_HOST_TIME:
    case KC_DB_HOST_DATETIME: {
      const auto& d = *static_cast<const KcDateTime*>(v);
      // Undoes the offsets that Dt applies: year 124 and month 1 print as 2024-02. Only the part
      // that the host type stands for is printed, so the filler date of a time value does not
      // show.
      if (c.hostType == KC_DB_HOST_DATE) _snwprintf(out, 127, L"%04d-%02d-%02d", d.year + 1900, d.month + 1, d.day);
      else if (c.hostType == KC_DB_HOST_TIME) _snwprintf(out, 127, L"%02d:%02d:%02d", d.hour, d.minute, d.second);
      else
        _snwprintf(out, 127, L"%04d-%02d-%02d %02d:%02d:%02d", d.year + 1900, d.month + 1, d.day, d.hour, d.minute,
                   d.second);
      // A fraction is added only when there is one, always with six digits: 123000 microseconds
      // give ".123000", and whole seconds give no point at all. Expected texts must follow the
      // same rule.
      if (c.hostType == KC_DB_HOST_DATETIME && d.microseconds != 0)
        _snwprintf(out + wcslen(out), 20, L".%06d", static_cast<int>(d.microseconds));
      break;
    }
    default:
      // An unknown host type becomes a visible text, so the comparison in the case fails with the
      // type's number instead of reading the buffer in a wrong form.
      return L"?host " + std::to_wstring(c.hostType);
  }
  return out;
}

// One database the cases run on. The name becomes the last part of each case's name, so it may
// hold only characters that GoogleTest accepts there; postgres picks the branch in SetUp and the
// dialect in the cases.
struct Backend {
  const char* name;
  bool postgres;
};

// The fixture for cases that need a database. The PostgreSQL database outlives a case, so a table
// that a case creates must either stand in DropTables or be dropped by the case itself. Records a
// case opens with Connect belong to the case, which has to free them before TearDown destroys the
// pool they share.
class DbTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The pool is made before the skip below. GoogleTest calls TearDown after a skipped SetUp too,
    // and TearDown destroys this pool in either case.
    pool_ = KcPoolCreate(0);
    if (GetParam().postgres) {
      PgSettings pg = ReadPgSettings();
      // After this skip t_ is null and path_ is empty, so TearDown has just the pool to destroy.
      // The reason text shows up in the test report.
      if (!pg.ok) GTEST_SKIP() << pg.reason;
      connect_ = pg.connect;
      user_ = pg.user;
      password_ = pg.password;
    } else {
      path_ = TempDatabasePath();
      // Process ids are reused, so a file left by an earlier run could have this name. Removing it
      // lets the driver start with an empty database.
      DeleteFileW(path_.c_str());
      connect_ = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    // Connect hands back a record even when the connection failed, so the pointer and the error
    // code are checked separately, and the message is there to be shown.
    t_ = Connect(L"");
    ASSERT_NE(t_, nullptr);
    ASSERT_EQ(t_->errorCode, 0) << Msg(t_);
    // Clears what an interrupted earlier run may have left in the PostgreSQL database; otherwise
    // the first "create table" of a case would fail.
    DropTables();
  }

  // The order matters: the tables are dropped while the record is still connected, the record is
  // released before the pool it came from, and the SQLite file is deleted when its connection is
  // gone. The second delete removes the rollback journal, which SQLite names after the database
  // file with "-journal" added.
  void TearDown() override {
    if (t_ != nullptr) {
      DropTables();
      KcDbRelease(t_);
    }
    KcPoolDestroy(pool_);
    if (!path_.empty()) {
      DeleteFileW(path_.c_str());
      DeleteFileW((path_ + L"-journal").c_str());
    }
  }

  bool pg() const { return GetParam().postgres; }

  // Puts the connection string in quotes as one parameter, because it has semicolons and perhaps
  // quotes of its own, and adds further parameters after a comma. With "DisableBind=1" the result
  // has the form ConnectString='...',DisableBind=1.
  std::wstring Params(const std::wstring& extra) const {
    std::wstring params = L"ConnectString='" + Doubled(connect_) + L"'";
    if (!extra.empty()) params += L"," + extra;
    return params;
  }

  // A connected record (or one with its error set).
  KcDbTransaction* Connect(const std::wstring& extra, const std::wstring* password = nullptr) {
    // A given password replaces the fixture's own, which lets a case try a wrong one. The login
    // goes to KcDbTransInit, and the connect call gets empty texts.
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool_, L"ODBC", L"", user_.c_str(), (password != nullptr ? *password : password_).c_str(),
                  Params(extra).c_str(), 0, &t);
    // A record whose set-up was refused is not connected, so its first error stays on it for the
    // caller to read. The caller frees the record in both cases.
    if (t != nullptr && t->errorCode == 0) KcDbConnect(t, L"", L"", L"", 0);
    return t;
  }

  ::testing::AssertionResult Exec(KcDbTransaction* t, const std::wstring& sql) {
    // Returns the record's message together with the statement, so a failed ASSERT_TRUE says which
    // SQL went wrong. The commit follows at once: other records then see the change, and no SQLite
    // write lock stays behind.
    if (!KcDbExecImmediate(t, sql.c_str())) return ::testing::AssertionFailure() << Msg(t) << " in " << Narrow(sql);
    if (!KcDbCommit(t)) return ::testing::AssertionFailure() << "commit: " << Msg(t);
    return ::testing::AssertionSuccess();
  }

  // Results are ignored, since this also runs where there may be nothing to drop. Each drop has a
  // commit of its own, so one that fails does not take the others with it; on PostgreSQL a failed
  // statement spoils the rest of its transaction.
  void DropTables() {
    for (auto name : {L"kx_types", L"kx_people", L"kx_keys", L"kx_nokey", L"kx_ident", L"kx_orders", L"kxcatfmt",
                      L"kx_catalog_editstyles", L"kx_catalog_editstyle_rows", L"kx_catalog_columns", L"kxcatvld"}) {
      KcDbExecImmediate(t_, (std::wstring(L"DROP TABLE IF EXISTS ") + name).c_str());
      KcDbCommit(t_);
    }
  }

  // Runs a query as the retrieve does: prepare (bound when binds are given), describe,
  // buffers of the sizes the engine takes, execute, fetch every row.
  std::optional<std::vector<Row>> Query(KcDbTransaction* t, const std::wstring& sql, KCLIST binds = nullptr) {
    // A bind list selects the bound form of prepare, and no list the plain one. Success needs both
    // a non-zero answer and an error code of 0.
    const int prepared = binds != nullptr ? KcDbPrepareBound(t, sql.c_str(), binds, 0) : KcDbPrepare(t, sql.c_str(), 1);
    if (!prepared || t->errorCode != 0) {
      ADD_FAILURE() << "prepare: " << Msg(t) << " in " << Narrow(sql);
      return std::nullopt;
    }
    KCLIST columns = nullptr;
    // This first fetch call reads no row; it describes the result. The list it hands out must be
    // the record's own, because the buffers set on its descriptors below are the ones the row
    // fetches fill.
    if (!KcDbFetch(t, 1, &columns) || columns != t->columns) {
      ADD_FAILURE() << "describe: " << Msg(t);
      return std::nullopt;
    }
    // The buffers belong to the fixture, so the descriptors in t->columns still point to live
    // memory after this function returns. The next Query frees them, whichever record it is for;
    // rows already returned hold copies and are not affected.
    buffers_.clear();
    for (void* item = KcListFirst(columns); item != nullptr; item = KcListNext(columns)) {
      auto* c = static_cast<KcDbColumn*>(item);
      const bool text =
          c->hostType == KC_DB_HOST_CHAR || c->hostType == KC_DB_HOST_VARCHAR || c->hostType == KC_DB_HOST_LONGTEXT;
      // The width of a text column counts characters of two bytes. Other columns get at least 80
      // bytes, enough for each binary form that Render reads.
      const size_t bytes = text ? 2 * static_cast<size_t>(c->width) : std::max<size_t>(c->width, 80);
      // The first 32-bit element is the indicator and the value starts at the second. The byte
      // count is rounded up to whole elements: a text of width 41 needs 82 bytes, so 1 + 85 / 4 =
      // 22 elements, and a number gets 1 + 83 / 4 = 21.
      auto& buffer = buffers_.emplace_back(1 + (bytes + 3) / 4, 0);
      c->buffer = buffer.data();
      c->value = buffer.data() + 1;
    }
    if (!KcDbExecute(t, 1, nullptr)) {
      ADD_FAILURE() << "execute: " << Msg(t);
      return std::nullopt;
    }
    std::vector<Row> rows;
    // The fetch answers 0 at the end of the rows and on an error alike. The check of errorCode
    // after the loop tells the two apart, so a broken fetch cannot pass as a short result.
    while (KcDbFetchRow(t, &columns)) {
      Row row;
      for (void* item = KcListFirst(columns); item != nullptr; item = KcListNext(columns)) {
        auto* c = static_cast<KcDbColumn*>(item);
        // A negative indicator means null, and the value is then not looked at. Null becomes an
        // empty optional and so stays different from an empty text. Render reads through the
        // descriptor's value pointer as it stands after this fetch.
        if (*c->buffer < 0) row.emplace_back(std::nullopt);
        else row.emplace_back(Render(*c));
      }
      rows.push_back(std::move(row));
    }
    if (t->errorCode != KC_DB_END_OF_ROWS) {
      ADD_FAILURE() << "fetch: " << Msg(t);
      return std::nullopt;
    }
    // The end of the rows stands in errorCode just as a failure would, so it is settled here
    // before the caller uses the record again.
    KcDbErrorDone(t);
    return rows;
  }

  // Reads the first column of a single-row result as a number. The answer is -1 when the query
  // fails, when there is not exactly one row, or when the value is null, so an expected count of 0
  // cannot be met by a statement that did not run. Some cases use it for a plain column, such as
  // "select seq".
  long Count(KcDbTransaction* t, const std::wstring& sql, KCLIST binds = nullptr) {
    auto rows = Query(t, sql, binds);
    KcDbCommit(t);  // SQLite: a reader holds its lock until its transaction ends
    if (!rows || rows->size() != 1 || !(*rows)[0][0]) return -1;
    return std::wcstol((*rows)[0][0]->c_str(), nullptr, 10);
  }

  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
  std::wstring path_, connect_, user_, password_;
  // One vector per column of the latest Query. Adding a column does not disturb the buffers
  // already set on earlier descriptors.
  std::deque<std::vector<int32_t>> buffers_;
};

// Makes two tests of each TEST_P, named for example
// Databases/DbTest.CommitKeepsAndRollbackUndoes/SQLite, so a filter can pick one database.
INSTANTIATE_TEST_SUITE_P(Databases, DbTest, ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- connections ------------------------------------------------------------------------------

TEST(DbRecord, OffsetsOfTheSharedRecordsHoldInTheBuiltLibrary) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  // Set-up does not look for the data source, so a name that leads nowhere is accepted here; it
  // would matter only on connecting.
  ASSERT_EQ(KcDbTransInit(pool, L"ODBC", L"", L"", L"", L"ConnectString='DSN=none'", 0, &t), 1);
  auto* bytes = reinterpret_cast<unsigned char*>(t);
  // The fields are read at fixed byte offsets and not through the struct, so a shift in the
  // record's layout is noticed even if header and library agree with each other. A pointer at
  // 2594, which is not a multiple of four, shows that the record is packed. Adding or resizing a
  // field before these offsets makes this test fail.
  EXPECT_EQ(*reinterpret_cast<KCPOOL*>(bytes + 2432), pool);
  EXPECT_EQ(*reinterpret_cast<void**>(bytes + 2068), reinterpret_cast<void*>(&KcDbRequest));
  EXPECT_STREQ(reinterpret_cast<wchar_t*>(bytes + 2076), L"ODBC");
  EXPECT_EQ(bytes[2545], 1) << "null arguments are bound by default";
  EXPECT_NE(*reinterpret_cast<void**>(bytes + 2594), nullptr);
  KcDbTransFree(t);
  KcPoolDestroy(pool);
}

// Settings that KcDbTransInit must refuse, with the whole message it has to leave on the record.
struct RefusedCase {
  const wchar_t* interface_name;
  const wchar_t* params;
  const wchar_t* message;
};

// A refused set-up answers 0 but still hands out a record, which carries the message and has to be
// freed. In the second case the parameter text has 33 characters and lacks its closing quote, so
// the message names character 34, one past the end.
TEST(DbConnect, RefusedSettingsGiveExactTexts) {
  const RefusedCase cases[] = {
      {L"XYZ", L"", L"The database interface \"XYZ\" is not available: this run-time connects through ODBC."},
      {L"ODBC", L"ConnectString='DSN=x;PWD=hunter22", L"The connect parameters are malformed at character 34."},
      {L"ODBC", L"DisableBind=maybe", L"The connect parameter DisableBind takes 0 or 1."},
      {L"ODBC", L"ConnectString='DRIVER={x;PWD=hunter22'", L"The ODBC connection string is malformed."},
  };
  for (const auto& c : cases) {
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    EXPECT_EQ(KcDbTransInit(pool, c.interface_name, L"", L"", L"", c.params, 0, &t), 0) << Narrow(c.params);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->errorCode, 0);
    EXPECT_STREQ(t->message, c.message);
    // Connecting a refused record fails and must leave the same text, so a caller that looks only
    // at the connect step still learns the cause.
    EXPECT_EQ(KcDbConnect(t, L"", L"", L"", 0), 0);
    EXPECT_STREQ(t->message, c.message) << "the refusal is told again";
    // Two of the cases carry this password in the malformed part itself. The message gives a
    // position or a general text, and must not quote the input.
    EXPECT_EQ(Narrow(t->message).find("hunter22"), std::string::npos);
    KcDbTransFree(t);
    KcPoolDestroy(pool);
  }
}

// Four different passwords arrive by four ways: the login argument, PWD in the connection string,
// the PoolPwd parameter and the argument of KcDbConnect. The driver does not exist, so the failure
// comes from ODBC and its text, marked by SQLSTATE, is searched for each of them.
TEST(DbConnect, FailuresNeverShowThePassword) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  ASSERT_EQ(KcDbTransInit(pool, L"ODBC", L"", L"scott", L"LoginSecret9",
                          L"ConnectString='DRIVER=NoSuchKxDriver;PWD=StringSecret7',PoolPwd='PoolSecret5'", 0, &t),
            1);
  EXPECT_EQ(KcDbConnect(t, L"", L"", L"DbSecret3", 0), 0);
  const std::string message = Msg(t);
  EXPECT_NE(message.find("SQLSTATE = "), std::string::npos) << message;
  for (auto secret : {"LoginSecret9", "StringSecret7", "PoolSecret5", "DbSecret3"})
    EXPECT_EQ(message.find(secret), std::string::npos) << secret << " in " << message;
  EXPECT_EQ(t->connected, 0);
  KcDbTransFree(t);

  // A missing connection string is accepted at set-up and reported on connecting. The record stays
  // usable for further calls, which answer that it is not connected.
  ASSERT_EQ(KcDbTransInit(pool, L"ODBC", L"", L"", L"", L"DisableBind=1", 0, &t), 1);
  EXPECT_EQ(KcDbConnect(t, L"", L"", L"", 0), 0);
  EXPECT_STREQ(t->message, L"The connect parameters name no ODBC connection string (ConnectString='...').");
  EXPECT_EQ(KcDbPrepare(t, L"select 1", 0), 0);
  EXPECT_STREQ(t->message, L"The transaction is not connected.");
  KcDbTransFree(t);
  KcPoolDestroy(pool);
}

TEST_P(DbTest, ConnectsDescribesAndDisconnects) {
  EXPECT_EQ(t_->connected, 1);
  EXPECT_EQ(t_->connectedWord, 1);
  // Requests share one entry point: the code goes into requestCode, and the answer is read from
  // the record, here from answerText.
  t_->requestCode = KC_DB_REQ_DESCRIBE;
  ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
  ASSERT_NE(t_->answerText, nullptr);
  const std::string describe = Narrow(t_->answerText);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix.
  EXPECT_EQ(describe.rfind("ODBC: ", 0), 0u) << describe;
  EXPECT_NE(describe.find(pg() ? "PostgreSQL" : "SQLite"), std::string::npos) << describe;
  // An empty password would be found at position 0 of any text and fail the check, so it is left
  // out.
  if (!password_.empty()) {
    EXPECT_EQ(describe.find(Narrow(password_)), std::string::npos);
  }

  // A second connect is refused and leaves the connection in place: the disconnect that follows
  // still succeeds. A second disconnect is refused in turn, and TearDown then releases a record
  // that is no longer connected.
  EXPECT_EQ(KcDbConnect(t_, L"", L"", L"", 0), 0);
  EXPECT_STREQ(t_->message, L"The transaction is already connected.");
  EXPECT_EQ(KcDbDisconnect(t_, 1), 1) << Msg(t_);
  EXPECT_EQ(t_->connected, 0);
  EXPECT_EQ(KcDbDisconnect(t_, 1), 0);
  EXPECT_STREQ(t_->message, L"The transaction is not connected.");
}

TEST_P(DbTest, AWrongPasswordIsRefusedWithoutShowingIt) {
  if (!pg()) GTEST_SKIP() << "the SQLite driver takes no password";
  // The wrong password contains the right one, so a message that quoted it would give away both;
  // the two searches below cover the whole and the part.
  const std::wstring wrong = L"Wrong" + password_;
  KcDbTransaction* t = Connect(L"", &wrong);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->errorCode, 0);
  EXPECT_EQ(t->connected, 0);
  const std::string message = Msg(t);
  EXPECT_NE(message.find("SQLSTATE = "), std::string::npos) << message;
  EXPECT_EQ(message.find(Narrow(wrong)), std::string::npos) << message;
  EXPECT_EQ(message.find(Narrow(password_)), std::string::npos) << message;
  KcDbTransFree(t);
}

// ---- types, nulls and parameters ----------------------------------------------------------------

TEST_P(DbTest, EveryColumnTypeAndNullRoundTripsThroughParameters) {
  // The two dialects differ in the names of the decimal, double and binary types. The order of the
  // columns is what counts, because the bind lists, the expected texts and the host types below
  // all follow it by position.
  ASSERT_TRUE(Exec(t_, pg() ? L"create table kx_types (i integer, s smallint, b bigint, d numeric(10,2), r real, "
                              L"f double precision, v varchar(40), c char(5), x text, dt date, tm time, "
                              L"ts timestamp, bin bytea)"
                            : L"create table kx_types (i integer, s smallint, b bigint, d decimal(10,2), r real, "
                              L"f double, v varchar(40), c char(5), x text, dt date, tm time, ts timestamp, "
                              L"bin blob)"));
  // Umlauts, Greek and Japanese in one value: a step that goes through a single code page would
  // lose some of them.
  const std::wstring unicode = L"Gr\u00fc\u00dfe \u03a9\u03bc\u03ad\u03b3\u03b1 \u65e5\u672c";
  const std::wstring longText(3000, L'x');
  const std::wstring insert = L"insert into kx_types values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
  {
    Binds b(pool_);
    b.Value(KC_DB_HOST_LONG, int32_t{42});
    b.Value(KC_DB_HOST_LONG, int32_t{-7});
    // There is no 64-bit integer bind here; the bigint value travels as a decimal. 9000000000 is
    // past the 32-bit range, so a cut to 32 bits would show.
    b.Value(KC_DB_HOST_DECIMAL, Dec(L"9000000000"));
    b.Value(KC_DB_HOST_DECIMAL, Dec(L"1234.56"))->decimals = 2;
    b.Value(KC_DB_HOST_REAL, 1.5f);
    b.Value(KC_DB_HOST_DOUBLE, 2.25);
    b.Text(unicode);
    b.Text(L"abc");
    b.Text(longText, KC_DB_HOST_LONGTEXT);
    b.Value(KC_DB_HOST_DATE, Dt(2024, 2, 29, 0, 0, 0));
    // A time needs some date in KcDateTime; the first day of 1900 is a filler that the time column
    // does not keep.
    b.Value(KC_DB_HOST_TIME, Dt(1900, 1, 1, 13, 45, 30));
    b.Value(KC_DB_HOST_DATETIME, Dt(2024, 2, 29, 13, 45, 30));
    // Binary data is given as hexadecimal text with a subtype. It is stored as the three bytes 00
    // FF 10 and read back as the same text; the zero byte shows that nothing stops at it.
    b.Text(L"0x00FF10", KC_DB_HOST_VARCHAR, KC_DB_SUBTYPE_BINARYHEX);
    ASSERT_EQ(KcDbPrepareBound(t_, insert.c_str(), b.list(), 0), 1) << Msg(t_);
    ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
    EXPECT_EQ(KcDbRowCount(t_), 1);
  }
  {
    Binds b(pool_);
    // One null for each of the thirteen columns, with the host types in column order. The insert
    // is the same text as before, so just the values differ.
    for (int32_t host : {KC_DB_HOST_LONG, KC_DB_HOST_LONG, KC_DB_HOST_DECIMAL, KC_DB_HOST_DECIMAL, KC_DB_HOST_REAL,
                         KC_DB_HOST_DOUBLE, KC_DB_HOST_VARCHAR, KC_DB_HOST_VARCHAR, KC_DB_HOST_LONGTEXT,
                         KC_DB_HOST_DATE, KC_DB_HOST_TIME, KC_DB_HOST_DATETIME, KC_DB_HOST_VARCHAR})
      b.Null(host);
    ASSERT_EQ(KcDbPrepareBound(t_, insert.c_str(), b.list(), 0), 1) << Msg(t_);
    ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
  }
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);

  // Column i is null only in the second row, so this condition picks the row with values, and its
  // opposite further down picks the row of nulls.
  auto rows = Query(t_, L"select * from kx_types where i is not null");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const Row& r = (*rows)[0];
  ASSERT_EQ(r.size(), 13u);
  const std::wstring expected[] = {
      L"42",         L"-7",       L"9000000000",          L"1234.56", L"1.5", L"2.25", unicode, L"abc", longText,
      L"2024-02-29", L"13:45:30", L"2024-02-29 13:45:30", L"0x00FF10"};
  for (size_t i = 0; i < 13; ++i) {
    // Ends the case before the next line reads the value, because dereferencing an empty optional
    // is undefined.
    ASSERT_TRUE(r[i]) << "column " << i + 1;
    std::wstring got = *r[i];
    if (i == 7) got.erase(got.find_last_not_of(L' ') + 1);  // char(5) is blank-padded
    EXPECT_EQ(Narrow(got), Narrow(expected[i])) << "column " << i + 1;
  }
  // The descriptors tell each column's host type, as the driver reports the column (the
  // SQLite driver gives char columns as varchar and real as double; a declared decimal
  // is read as a decimal all the same; text is a character column, not a long one).
  const int32_t hosts[] = {KC_DB_HOST_INTEGER,
                           KC_DB_HOST_SMALLINT,
                           KC_DB_HOST_BIGINT,
                           KC_DB_HOST_DECIMAL,
                           pg() ? KC_DB_HOST_REAL : KC_DB_HOST_DOUBLE,
                           KC_DB_HOST_DOUBLE,
                           KC_DB_HOST_VARCHAR,
                           pg() ? KC_DB_HOST_CHAR : KC_DB_HOST_VARCHAR,
                           KC_DB_HOST_VARCHAR,
                           KC_DB_HOST_DATE,
                           KC_DB_HOST_TIME,
                           KC_DB_HOST_DATETIME,
                           KC_DB_HOST_LONGTEXT};
  size_t k = 0;
  // The descriptors are still those of the query above, so this walk has to come before the next
  // Query replaces them. Ordinals count from 1.
  for (void* item = KcListFirst(t_->columns); item != nullptr; item = KcListNext(t_->columns), ++k) {
    const auto* c = static_cast<KcDbColumn*>(item);
    EXPECT_EQ(c->hostType, hosts[k]) << Narrow(c->name);
    EXPECT_EQ(c->ordinal, static_cast<int32_t>(k + 1));
  }

  auto nulls = Query(t_, L"select * from kx_types where i is null");
  ASSERT_TRUE(nulls);
  ASSERT_EQ(nulls->size(), 1u);
  for (size_t i = 0; i < 13; ++i) EXPECT_FALSE((*nulls)[0][i]) << "column " << i + 1 << " should be null";
}

TEST_P(DbTest, ParametersOfEveryTypeSelectTheirRows) {
  ASSERT_TRUE(Exec(t_,
                   L"create table kx_people (id integer, name varchar(40), score double precision, "
                   L"born date, paid decimal(8,2))"));
  // The date is written as an ODBC escape, which each driver turns into its own database's form,
  // so one statement serves both.
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (1, 'Ann', 1.5, {d '1990-07-14'}, 10.25)"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (2, 'O''Brien', 2.5, {d '2001-01-31'}, 99.99)"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (3, 'Zo\u00eb', 3.5, {d '2024-02-29'}, 0.5)"));

  // One query with the function that fills its bind list and the count it must give. The function
  // gets a new Binds each time, so no value is left over from the case before.
  struct Case {
    const char* what;
    std::wstring sql;
    std::function<void(Binds&)> bind;
    long count;
  };
  const Case cases[] = {
      {"integer", L"select count(*) from kx_people where id = ?",
       [](Binds& b) { b.Value(KC_DB_HOST_LONG, int32_t{2}); }, 1},
      {"text with a quote", L"select count(*) from kx_people where name = ?", [](Binds& b) { b.Text(L"O'Brien"); }, 1},
      {"non-ASCII text", L"select count(*) from kx_people where name = ?", [](Binds& b) { b.Text(L"Zo\u00eb"); }, 1},
      {"double", L"select count(*) from kx_people where score > ?", [](Binds& b) { b.Value(KC_DB_HOST_DOUBLE, 2.0); },
       2},
      {"date", L"select count(*) from kx_people where born = ?",
       [](Binds& b) { b.Value(KC_DB_HOST_DATE, Dt(1990, 7, 14, 0, 0, 0)); }, 1},
      {"decimal", L"select count(*) from kx_people where paid = ?",
       [](Binds& b) { b.Value(KC_DB_HOST_DECIMAL, Dec(L"99.99"))->decimals = 2; }, 1},
      {"a list, one marker per element", L"select count(*) from kx_people where id in (?,?,?)",
       [](Binds& b) {
         // Three markers take three values, but no row has the id 7, so the count is 2.
         b.Value(KC_DB_HOST_LONG, int32_t{1});
         b.Value(KC_DB_HOST_LONG, int32_t{3});
         b.Value(KC_DB_HOST_LONG, int32_t{7});
       },
       2},
      {"a list with a null element", L"select count(*) from kx_people where name in (?,?)",
       [](Binds& b) {
         // "name in (?,?)" with a null element is true for Ann, and unknown rather than true for
         // the other names, so one row is counted.
         b.Text(L"Ann");
         b.Null(KC_DB_HOST_VARCHAR);
       },
       1},
      {"a null value matches nothing", L"select count(*) from kx_people where id = ?",
       [](Binds& b) { b.Null(KC_DB_HOST_LONG); }, 0},
  };
  for (const auto& c : cases) {
    Binds b(pool_);
    c.bind(b);
    EXPECT_EQ(Count(t_, c.sql, b.list()), c.count) << c.what;
  }
  // A bound null is stored as null.
  Binds b(pool_);
  b.Value(KC_DB_HOST_LONG, int32_t{4});
  b.Null(KC_DB_HOST_VARCHAR);
  ASSERT_EQ(KcDbPrepareBound(t_, L"insert into kx_people (id, name) values (?, ?)", b.list(), 0), 1) << Msg(t_);
  ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
  // The insert above was not committed by itself. Count runs on the same record, so it sees the
  // row, and its commit then keeps it.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people where id = 4 and name is null"), 1);
  // A marker count that differs from the values bound is refused.
  Binds two(pool_);
  // Two markers and one value are refused when the statement is prepared, before anything runs.
  two.Value(KC_DB_HOST_LONG, int32_t{1});
  EXPECT_EQ(KcDbPrepareBound(t_, L"select id from kx_people where id = ? or id = ?", two.list(), 0), 0);
  EXPECT_STREQ(t_->message, L"The statement has 2 parameter markers, but 1 values were bound.");
}

// ---- hostile values --------------------------------------------------------------------------

TEST_P(DbTest, HostileArgumentsRetrieveNothingExtraAndDropNothing) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(40))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (1, 'a')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (2, 'b')"));
  // The values try to close the literal and add a condition, to add a second statement, and to
  // hide the quote behind a backslash. None of them is a stored name, so each comparison must
  // count 0.
  const std::wstring hostile[] = {L"x' OR '1'='1", L"1; DROP TABLE kx_people", L"a\\' OR 1=1 --"};

  // Bound: the values are data.
  for (const auto& value : hostile) {
    Binds b(pool_);
    b.Text(value);
    EXPECT_EQ(Count(t_, L"select count(*) from kx_people where name = ?", b.list()), 0) << Narrow(value);
  }
  // A count of 2 shows that the table is still there with both rows; a dropped table would make
  // Count answer -1.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 2);

  // DisableBind=1: literals written by the database's rules, numbers checked.
  KcDbTransaction* lit = Connect(L"DisableBind=1");
  ASSERT_NE(lit, nullptr);
  ASSERT_EQ(lit->errorCode, 0) << Msg(lit);
  EXPECT_EQ(lit->bindNull, 0);
  for (const auto& value : hostile) {
    wchar_t literal[200];
    // The literal comes with its own quotes, so it is appended to the statement as it is. x' OR
    // '1'='1 turns into 'x'' OR ''1''=''1', which the database reads as one text.
    ASSERT_EQ(KcDbTextLiteral(lit, value.c_str(), literal, 200), 1);
    EXPECT_EQ(Count(lit, std::wstring(L"select count(*) from kx_people where name = ") + literal), 0)
        << Narrow(literal);
    wchar_t number[64];
    wcscpy(number, value.c_str());
    // KcDbNumberText works in place, so the value is copied first. A text that is not a number is
    // emptied, the answer is 0 and the record has an error; a caller that ignored the answer would
    // add nothing to its statement.
    EXPECT_EQ(KcDbNumberText(lit, number, 64, 0, 0, 0), 0) << Narrow(value);
    EXPECT_STREQ(number, L"");
    EXPECT_NE(lit->errorCode, 0);
  }
  // A backslash is an ordinary character of a literal.
  wchar_t literal[64];
  ASSERT_EQ(KcDbTextLiteral(lit, L"back\\slash'", literal, 64), 1);
  // The quote is doubled and the backslash left alone: back\slash' becomes 'back\slash'''.
  // Doubling the backslash as well would store one character too many.
  EXPECT_STREQ(literal, L"'back\\slash'''");
  ASSERT_TRUE(Exec(lit, std::wstring(L"insert into kx_people values (3, ") + literal + L")"));
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people where name = 'back\\slash'''"), 1);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 3);
  // The second record is released here, since TearDown knows only t_ and destroys the pool both
  // came from.
  KcDbRelease(lit);
}

// The check needs no record and rewrites the text in place, with a point for the decimal separator
// and without outer blanks: "-3,75" with a comma as separator becomes "-3.75". A separator of 0
// goes with texts that use the point. Refused texts, among them the empty one, NaN and an exponent
// without digits, end up empty with the answer 0.
TEST(DbText, NumberTextsAreCheckedAndMadeInvariant) {
  struct Case {
    const wchar_t* in;
    wchar_t separator;
    const wchar_t* out;  // null: refused
  } cases[] = {
      {L"12.5", 0, L"12.5"}, {L"-3,75", L',', L"-3.75"}, {L" 1e+10 ", 0, L"1e+10"},
      {L"1.5e", 0, nullptr}, {L"1 OR 1=1", 0, nullptr},  {L"0x10", 0, nullptr},
      {L"", 0, nullptr},     {L"NaN", 0, nullptr},       {L"1.2.3", 0, nullptr},
  };
  for (const auto& c : cases) {
    wchar_t text[32];
    wcscpy(text, c.in);
    EXPECT_EQ(KcDbNumberText(nullptr, text, 32, c.separator, 0, 0), c.out != nullptr ? 1 : 0) << Narrow(c.in);
    EXPECT_STREQ(text, c.out != nullptr ? c.out : L"") << Narrow(c.in);
  }
}

TEST(DbText, DateTimeLiteralsAreOdbcEscapesOfValidValues) {
  wchar_t out[64];
  KcDateTime dt = Dt(1990, 7, 14, 8, 5, 3);
  ASSERT_EQ(KcDbDateTimeLiteral(nullptr, &dt, out, 64), 1);
  EXPECT_STREQ(out, L"{ts '1990-07-14 08:05:03'}");
  // The fraction is padded to six digits: 250 microseconds are .000250, not .250, which would be a
  // thousand times as much.
  dt.microseconds = 250;
  ASSERT_EQ(KcDbDateTimeLiteral(nullptr, &dt, out, 64), 1);
  EXPECT_STREQ(out, L"{ts '1990-07-14 08:05:03.000250'}");
  KcDateTime date = Dt(1990, 7, 14, 0, 0, 0);
  // A marker in the hour says that the value has no time and makes the literal a {d ...}; the same
  // kind of marker in the year makes it a {t ...} below.
  date.hour = KC_DT_NO_TIME;
  ASSERT_EQ(KcDbDateTimeLiteral(nullptr, &date, out, 64), 1);
  EXPECT_STREQ(out, L"{d '1990-07-14'}");
  KcDateTime time = Dt(1900, 1, 1, 23, 59, 0);
  time.year = KC_DT_NO_DATE;
  ASSERT_EQ(KcDbDateTimeLiteral(nullptr, &time, out, 64), 1);
  EXPECT_STREQ(out, L"{t '23:59:00'}");
  // 2023 is not a leap year, so 29 February is refused and the output emptied.
  KcDateTime bad = Dt(2023, 2, 29, 0, 0, 0);
  EXPECT_EQ(KcDbDateTimeLiteral(nullptr, &bad, out, 64), 0);
  EXPECT_STREQ(out, L"");
  // The full literal with its fraction does not fit ten characters. The output is emptied rather
  // than cut, because half a literal would break the statement it is put into.
  EXPECT_EQ(KcDbDateTimeLiteral(nullptr, &dt, out, 10), 0) << "a short buffer is never overrun";
  EXPECT_STREQ(out, L"");
}

TEST_P(DbTest, DateTimeLiteralsAndTheFormattingInterfaceWork) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, born date, seen timestamp)"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (1, {d '2024-02-29'}, {ts '2024-02-29 10:20:30'})"));
  // The connection object hands out the formatting interface; slot 26 writes literals.
  using QueryFn = HRESULT(__stdcall*)(void*, const GUID*, void**);
  using LiteralFn = HRESULT(__stdcall*)(void*, const KcDateTime*, wchar_t*, int32_t);
  using PropertyFn = HRESULT(__stdcall*)(void*, int32_t, int32_t, int32_t*);
  using ReleaseFn = ULONG(__stdcall*)(void*);
  // The interface is called by slot numbers, as code without its declaration would call it, so the
  // order of the slots and their calling convention are part of what is tested.
  void* object = t_->connectionObject;
  ASSERT_NE(object, nullptr);
  const GUID iid = {0xA1D933DB, 0xBF49, 0x43DA, {0xB1, 0xCC, 0x0A, 0xCC, 0xB1, 0x5D, 0xFA, 0x57}};
  void* format = nullptr;
  // A COM object begins with a pointer to its table of functions. Slot 0 is QueryInterface and
  // slot 2 is Release, as in every COM interface.
  auto vtable = [](void* o) { return *static_cast<void***>(o); };
  ASSERT_EQ(reinterpret_cast<QueryFn>(vtable(object)[0])(object, &iid, &format), S_OK);
  // Starts at a value the call must not leave, so the check below proves that the property was
  // written.
  int32_t value = -1;
  EXPECT_EQ(reinterpret_cast<PropertyFn>(vtable(format)[25])(format, 0, KC_DB_PROP_EXPONENT_FORMAT, &value), S_OK);
  EXPECT_EQ(value, 1);
  KcDateTime date = Dt(2024, 2, 29, 0, 0, 0);
  date.hour = KC_DT_NO_TIME;
  wchar_t text[256];
  ASSERT_EQ(reinterpret_cast<LiteralFn>(vtable(format)[26])(format, &date, text, 256), S_OK);
  // The reference from QueryInterface is given back as soon as the literal is written; the text
  // lies in the local array and does not depend on the object.
  reinterpret_cast<ReleaseFn>(vtable(format)[2])(format);
  EXPECT_EQ(Count(t_, std::wstring(L"select count(*) from kx_people where born = ") + text), 1) << Narrow(text);
  KcDateTime seen = Dt(2024, 2, 29, 10, 20, 30);
  ASSERT_EQ(KcDbDateTimeLiteral(t_, &seen, text, 256), 1);
  EXPECT_EQ(Count(t_, std::wstring(L"select count(*) from kx_people where seen = ") + text), 1) << Narrow(text);
}

// ---- requests
// -------------------------------------------------------------------------------------

TEST_P(DbTest, RequestsAnswerForBindingUnlessBindingIsOff) {
  KcDbTransaction* lit = Connect(L"DisableBind=1");
  ASSERT_EQ(lit->errorCode, 0) << Msg(lit);
  // One request code with the answer of a record that binds and the answer of one connected with
  // DisableBind=1. Three of the eight differ; the others must not be affected by the setting.
  struct Case {
    int32_t request, bound, literal;
  } cases[] = {
      {KC_DB_REQ_SELECT_BINDING, 2, 0},  {KC_DB_REQ_UPDATE_BINDING, 2, 0}, {KC_DB_REQ_BIND_CAPABILITY, 1, 2},
      {KC_DB_REQ_OWN_DESCRIBE, 0, 0},    {KC_DB_REQ_TRANSLATE, 0, 0},      {KC_DB_REQ_PROCEDURES, 1, 1},
      {KC_DB_REQ_TIMESTAMP_EQUAL, 1, 1}, {KC_DB_REQ_BINARY_WHERE, 0, 0},
  };
  for (const auto& c : cases) {
    t_->requestCode = c.request;
    lit->requestCode = c.request;
    EXPECT_EQ(KcDbRequest(t_), 1) << c.request;
    EXPECT_EQ(t_->answer.value, c.bound) << c.request;
    // The entry is taken from t_ but called with lit, and the answer must fit lit. So the entry
    // works on the record it is given, not on the one that stores it.
    EXPECT_EQ(t_->requestEntry(lit), 1) << c.request;  // the record's request entry
    EXPECT_EQ(lit->answer.value, c.literal) << c.request;
  }
  t_->requestCode = 9999;
  EXPECT_EQ(KcDbRequest(t_), 0);
  EXPECT_STREQ(t_->message, L"The request 9999 is not served by the ODBC interface.");
  KcDbRelease(lit);
}

// The check compiles a statement in the database without running it: a bad one gives
// the database's own message, a good one none, no row changes, and a transaction the
// record has open goes on with its work.
TEST_P(DbTest, CheckStatementCompilesWithoutRunning) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(40))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (1, 'a')"));
  // Left uncommitted on purpose, so the checks below run inside an open transaction. On PostgreSQL
  // a plain error would spoil that transaction; the commit and the count of 2 after the loop show
  // that a refused check does not.
  ASSERT_EQ(KcDbExecImmediate(t_, L"insert into kx_people values (2, 'pending')"), 1) << Msg(t_);
  const struct {
    const wchar_t* text;
    const char* says;  // a part of the database's message, in lower case; null: accepted
  } cases[] = {
      {L"insert into kx_people (id, name) values (3, 'c')", nullptr},
      {L"update kx_people set name = 'x' where id = 1", nullptr},
      {L"delete from kx_people where id = 1", nullptr},
      {L"select name from kx_people where id = 0", nullptr},
      {L"insert into kx_nosuch (id) values (3)", "kx_nosuch"},
      {L"select nocolumn from kx_people", "nocolumn"},
      {L"delete from kx_people where id = 0 and {ts '2024-01-02 03:04:05'} is not null", nullptr},
      {L"update kx_people sett name = 'x'", "syntax"},
      {L"delete kx_people where", "syntax"},
  };
  for (const auto& c : cases) {
    // An accepted statement answers 1 and leaves errorCode at 0. The loop mixes good and bad
    // statements, so an error that stayed on the record from one check would fail the next good
    // one.
    const int checked = KcDbCheckStatement(t_, c.text);
    if (!c.says) {
      EXPECT_EQ(checked, 1) << Narrow(c.text) << ": " << Msg(t_);
      EXPECT_EQ(t_->errorCode, 0) << Narrow(c.text);
      continue;
    }
    EXPECT_EQ(checked, 0) << Narrow(c.text);
    EXPECT_NE(t_->errorCode, 0) << Narrow(c.text);
    std::string message = Msg(t_);
    // The search texts are in lower case and the databases are free to write their messages in
    // either. The cast to unsigned char is needed because tolower is undefined for negative
    // values, which non-ASCII bytes can be.
    for (char& ch : message) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(message.find(c.says), std::string::npos) << Narrow(c.text) << ": " << message;
  }
  EXPECT_EQ(KcDbCheckStatement(t_, L""), 0);
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 2) << "the pending row stays, the checked ones never ran";
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people where id = 1 and name = 'a'"), 1);
}

// What the database tells of positioned statements and scrolling cursors, as its driver
// answers; SQLite runs no WHERE CURRENT OF.
TEST_P(DbTest, CursorRequestsAnswerAsTheDriverTells) {
  for (int32_t request : {KC_DB_REQ_POSITIONED, KC_DB_REQ_FETCH_FIRST, KC_DB_REQ_FETCH_PRIOR, KC_DB_REQ_FETCH_LAST}) {
    t_->requestCode = request;
    // 7 is not a possible answer, so finding 0 or 1 afterwards proves that the request wrote it.
    t_->answer.value = 7;
    EXPECT_EQ(KcDbRequest(t_), 1) << request << ": " << Msg(t_);
    EXPECT_TRUE(t_->answer.value == 0 || t_->answer.value == 1) << request;
  }
  t_->requestCode = KC_DB_REQ_POSITIONED;
  ASSERT_EQ(KcDbRequest(t_), 1);
  if (!pg()) {
    EXPECT_EQ(t_->answer.value, 0);
  }
  KcDbTransaction* idle = nullptr;
  // Set up with valid parameters but not connected: these answers come from the driver, so without
  // a connection the request has to fail.
  KcDbTransInit(pool_, L"ODBC", L"", L"", L"", Params(L"").c_str(), 0, &idle);
  ASSERT_NE(idle, nullptr);
  idle->requestCode = KC_DB_REQ_FETCH_LAST;
  EXPECT_EQ(KcDbRequest(idle), 0) << "a record that is not connected answers nothing";
  KcDbTransFree(idle);
}

TEST_P(DbTest, UpdateRequestsPrepareBindExecuteAndCount) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(40))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (1, 'a')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_people values (2, 'b')"));
  // The steps of an update travel as separate requests on one record: prepare with the text, then
  // bind and execute for each row, then close. The list to bind is passed in requestArg3.
  t_->requestCode = KC_DB_REQ_PREPARE;
  t_->detail.text = L"update kx_people set name = ? where id = ?";
  ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
  for (int32_t id : {1, 2, 3}) {  // prepared once, bound and run per row
    Binds b(pool_);
    b.Text(L"x' OR '1'='1");
    b.Value(KC_DB_HOST_LONG, id);
    t_->requestCode = KC_DB_REQ_BIND;
    t_->requestArg3 = b.list();
    ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
    t_->requestCode = KC_DB_REQ_EXECUTE;
    ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
    // Each execute reports its own number of rows. No row has the id 3, so the last one gives 0,
    // and that is not an error.
    EXPECT_EQ(KcDbRowCount(t_), id <= 2 ? 1 : 0);
  }
  // Ends the prepared statement after the last row; closing it within the loop would lose the
  // statement that the next bind needs.
  t_->requestCode = KC_DB_REQ_CLOSE;
  EXPECT_EQ(KcDbRequest(t_), 1);
  ASSERT_EQ(KcDbCommit(t_), 1);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people where name = 'x'' OR ''1''=''1'"), 2);
}

// One prepared statement run for row after row, as a save does: each row's values reach
// the database whole, whether a parameter turns NULL after values, changes its type, or
// grows past every earlier value of its column; a value that cannot be bound and a list
// short of a parameter give their errors, and the rows after them are written right.
TEST_P(DbTest, RowsBoundOneAfterAnotherOnOnePreparedStatementKeepTheirOwnValues) {
  ASSERT_TRUE(Exec(t_, pg() ? L"create table kx_types (id integer, v varchar(4000), x text, d numeric(14,2), "
                              L"ts timestamp, bin bytea)"
                            : L"create table kx_types (id integer, v varchar(4000), x text, d decimal(14,2), "
                              L"ts timestamp, bin blob)"));
  std::wstring wide;
  while (wide.size() < 3000) wide += L"\u00e9t\u00e9 \u65e5\u672c ";
  // The loop adds whole pieces and overshoots, so the text is cut to exactly 3000 characters,
  // within the varchar(4000) of the column.
  wide.resize(3000);
  const std::wstring longText(20000, L'z');
  std::wstring longHex = L"0x";
  for (int i = 0; i < 3000; ++i) {
    // Two hexadecimal digits for each byte, and a third element for the terminator. 13 is odd, so
    // i * 13 runs through all 256 byte values before it repeats. The full text has 2 + 6000
    // characters.
    wchar_t two[3];
    _snwprintf(two, 3, L"%02X", (i * 13) & 0xFF);
    longHex += two;
  }
  KcDateTime fraction = Dt(2025, 3, 1, 13, 14, 15);
  // The SQLite driver keeps milliseconds, so the value there ends in zeros that survive;
  // PostgreSQL keeps all six digits.
  fraction.microseconds = pg() ? 123456 : 123000;
  const std::string fractionText = pg() ? "2025-03-01 13:14:15.123456" : "2025-03-01 13:14:15.123000";
  // What one row binds, with an empty optional or a null pointer for NULL, and the text its
  // timestamp must read back as, empty for NULL. The rows go from short values to nulls, then to
  // long values and back to short ones, so leftovers of an earlier row would show.
  struct Values {
    int32_t id;
    std::optional<std::wstring> v, x;
    const wchar_t* d;  // null: NULL
    std::optional<KcDateTime> ts;
    std::string tsText;
    std::optional<std::wstring> bin;
    bool hexNull;  // a NULL of the binary kind rather than of text
  };
  const Values rows[] = {
      {1, L"ab", L"short", L"1.5", Dt(2024, 2, 29, 13, 45, 30), "2024-02-29 13:45:30", L"0x01", false},
      {2, std::nullopt, std::nullopt, nullptr, std::nullopt, "", std::nullopt, true},
      {3, wide, longText, L"1234567890.25", fraction, fractionText, longHex, false},
      {4, L"c", L"d", L"7", Dt(1999, 12, 31, 23, 59, 59), "1999-12-31 23:59:59", L"0xAA", false},
      {5, std::nullopt, L"e", nullptr, Dt(2000, 1, 1, 0, 0, 0), "2000-01-01 00:00:00", std::nullopt, false},
      {7, L"after", L"f", L"-0.01", Dt(2030, 6, 15, 8, 0, 1), "2030-06-15 08:00:01", L"0x0102", false},
  };
  // Makes one request and then clears the list pointer, so the record does not keep pointing to a
  // list whose values have gone with their Binds.
  auto request = [&](int32_t code, KCLIST list = nullptr) {
    t_->requestCode = code;
    t_->requestArg3 = list;
    const int done = KcDbRequest(t_);
    t_->requestArg3 = nullptr;
    return done;
  };
  t_->detail.text = L"insert into kx_types (id, v, x, d, ts, bin) values (?, ?, ?, ?, ?, ?)";
  ASSERT_EQ(request(KC_DB_REQ_PREPARE), 1) << Msg(t_);
  for (const Values& row : rows) {
    // Just before the last row two bad lists are tried on the same prepared statement. Both use
    // the id 6, which must not appear in the table, and row 7 must be written correctly after
    // them.
    if (row.id == 7) {
      Binds shorter(pool_);
      shorter.Value(KC_DB_HOST_LONG, int32_t{6});
      // One number and four texts make 5 values for 6 markers.
      for (int i = 0; i < 4; ++i) shorter.Text(L"i");
      EXPECT_EQ(request(KC_DB_REQ_BIND, shorter.list()), 0);
      EXPECT_EQ(Msg(t_), "The statement has 6 parameter markers, but 5 values were bound.");
      Binds bad(pool_);
      bad.Value(KC_DB_HOST_LONG, int32_t{6});
      bad.Text(L"g");
      bad.Text(L"h", KC_DB_HOST_LONGTEXT);
      bad.Value(KC_DB_HOST_DECIMAL, Dec(L"2.5"))->decimals = 2;
      bad.Value(KC_DB_HOST_DATETIME, Dt(2001, 1, 1, 0, 0, 0));
      // The first five values of this list are good and the sixth is not hexadecimal, so the
      // refusal comes late in the list and must still keep the row from being stored.
      bad.Text(L"0xZZ", KC_DB_HOST_VARCHAR, KC_DB_SUBTYPE_BINARYHEX);
      EXPECT_EQ(request(KC_DB_REQ_BIND, bad.list()), 0);
      EXPECT_EQ(Msg(t_), "Parameter 6 is not hexadecimal binary data.");
    }
    Binds b(pool_);
    b.Value(KC_DB_HOST_LONG, row.id);
    row.v ? b.Text(*row.v) : b.Null(KC_DB_HOST_VARCHAR);
    row.x ? b.Text(*row.x, KC_DB_HOST_LONGTEXT) : b.Null(KC_DB_HOST_LONGTEXT);
    (row.d ? b.Value(KC_DB_HOST_DECIMAL, Dec(row.d)) : b.Null(KC_DB_HOST_DECIMAL))->decimals = 2;
    row.ts ? b.Value(KC_DB_HOST_DATETIME, *row.ts) : b.Null(KC_DB_HOST_DATETIME);
    if (row.bin) b.Text(*row.bin, KC_DB_HOST_VARCHAR, KC_DB_SUBTYPE_BINARYHEX);
    else b.Null(KC_DB_HOST_VARCHAR)->subType = row.hexNull ? KC_DB_SUBTYPE_BINARYHEX : 0;
    ASSERT_EQ(request(KC_DB_REQ_BIND, b.list()), 1) << "row " << row.id << ": " << Msg(t_);
    ASSERT_EQ(request(KC_DB_REQ_EXECUTE), 1) << "row " << row.id << ": " << Msg(t_);
    EXPECT_EQ(KcDbRowCount(t_), 1) << "row " << row.id;
  }
  EXPECT_EQ(request(KC_DB_REQ_CLOSE), 1);
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);

  auto read = Query(t_, L"select id, v, x, d, ts, bin from kx_types order by id");
  KcDbCommit(t_);
  ASSERT_TRUE(read);
  // Six rows are stored, with the ids 1 to 5 and 7. A row with the id 6 would mean that a refused
  // bind had reached the database.
  ASSERT_EQ(read->size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Values& want = rows[i];
    const Row& got = (*read)[i];
    ASSERT_EQ(got.size(), 6u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(Narrow(*got[0]), std::to_string(want.id));
    // Compares the optionals themselves, so a null that came back as an empty text would count as
    // a difference.
    EXPECT_TRUE(got[1] == want.v) << "v of row " << want.id;
    EXPECT_TRUE(got[2] == want.x) << "x of row " << want.id;
    EXPECT_TRUE(got[5] == want.bin) << "bin of row " << want.id << ": "
                                    << (got[5] ? Narrow(got[5]->substr(0, 40)) : "null") << " "
                                    << (got[5] ? got[5]->size() : 0);
    ASSERT_EQ(got[3].has_value(), want.d != nullptr) << "d of row " << want.id;
    if (want.d) {
      // Compared as numbers, because a column with two decimals may give "1.50" for what was bound
      // as "1.5".
      EXPECT_DOUBLE_EQ(std::wcstod(got[3]->c_str(), nullptr), std::wcstod(want.d, nullptr)) << "row " << want.id;
    }
    EXPECT_EQ(got[4] ? Narrow(*got[4]) : "", want.tsText) << "ts of row " << want.id;
  }
}

TEST_P(DbTest, BinaryHexTextBecomesTheDatabasesLiteral) {
  ASSERT_TRUE(Exec(t_, pg() ? L"create table kx_types (bin bytea)" : L"create table kx_types (bin blob)"));
  Binds b(pool_);
  b.Text(L"0xCAFE01", KC_DB_HOST_VARCHAR, KC_DB_SUBTYPE_BINARYHEX);
  ASSERT_EQ(KcDbPrepareBound(t_, L"insert into kx_types values (?)", b.list(), 0), 1) << Msg(t_);
  ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
  ASSERT_EQ(KcDbCommit(t_), 1);
  // The request writes into this array through requestArg3. Eight hexadecimal characters need no
  // more than twice that plus the room for prefix, quotes and terminator.
  wchar_t out[8 * 2 + 20] = {};
  t_->requestCode = KC_DB_REQ_HEX_LITERAL;
  t_->detail.text = L"0xCAFE01";
  t_->requestArg3 = out;
  ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
  // PostgreSQL gets its bytea text form and SQLite its blob literal; both carry the digits of
  // 0xCAFE01 unchanged, and the next line proves that the database takes the literal as equal to
  // the stored value.
  EXPECT_STREQ(out, pg() ? L"'\\xCAFE01'" : L"X'CAFE01'");
  EXPECT_EQ(Count(t_, std::wstring(L"select count(*) from kx_types where bin = ") + out), 1);
  // An odd number of digits, a character that is no digit, a missing 0x and a text that tries to
  // leave the literal. The request code and the output pointer set above still stand, so just the
  // text changes in the loop. Each refusal must empty the output left by the call before.
  for (auto bad : {L"0xCAFE0", L"0x12G4", L"CAFE", L"0x00'; DROP TABLE kx_types; --"}) {
    t_->detail.text = bad;
    EXPECT_EQ(KcDbRequest(t_), 0) << Narrow(bad);
    EXPECT_STREQ(out, L"");
  }
  EXPECT_EQ(Count(t_, L"select count(*) from kx_types"), 1);
}

// ---- transactions and second statements --------------------------------------------------------

TEST_P(DbTest, CommitKeepsAndRollbackUndoes) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(40))"));
  ASSERT_EQ(KcDbBeginTransaction(t_), 1);
  ASSERT_EQ(KcDbExecImmediate(t_, L"insert into kx_people values (1, 'kept')"), 1) << Msg(t_);
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);
  // No begin comes before this insert: after a commit the next statement opens a transaction by
  // itself, which the rollback then undoes.
  ASSERT_EQ(KcDbExecImmediate(t_, L"insert into kx_people values (2, 'undone')"), 1) << Msg(t_);
  ASSERT_EQ(KcDbRollback(t_), 1) << Msg(t_);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 1);

  // Work left open when the record goes is rolled back, never committed.
  KcDbTransaction* other = Connect(L"");
  ASSERT_EQ(other->errorCode, 0) << Msg(other);
  // Stays uncommitted, and on SQLite the write lock is held until the record is released below.
  ASSERT_EQ(KcDbExecImmediate(other, L"insert into kx_people values (3, 'left open')"), 1) << Msg(other);
  KcDbRelease(other);
  // Ends any transaction t_ still has open, so the count after it reads the current state and not
  // an older view.
  KcDbCommit(t_);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 1);
}

TEST_P(DbTest, ASecondStatementRunsBesideTheFirst) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(40))"));
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(Exec(t_, L"insert into kx_people values (" + std::to_wstring(i) + L", 'n')"));
  KcDbTransaction* second = nullptr;
  // The clone is connected from the start and has its own statement and columns, so its query does
  // not disturb t_. It is released like a record of its own, and t_ has to stay usable after that.
  ASSERT_NE(KcDbCloneTransaction(t_, &second), nullptr) << Msg(t_);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->connected, 1);
  auto first_rows = Query(t_, L"select id from kx_people order by id");
  auto second_rows = Query(second, L"select count(*) from kx_people");
  ASSERT_TRUE(first_rows && second_rows);
  EXPECT_EQ(first_rows->size(), 3u);
  EXPECT_EQ(*(*second_rows)[0][0], L"3");
  KcDbRelease(second);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people"), 3) << "the first record still works";

  KcDbTransaction* row = nullptr;
  ASSERT_EQ(KcDbOpenRowStatement(t_, &row), 1);
  // The owner keeps a pointer to its row statement. Releasing the row statement must clear it, or
  // the owner would point to freed memory.
  EXPECT_EQ(t_->rowStatement, row);
  KcDbRelease(row);
  EXPECT_EQ(t_->rowStatement, nullptr);
}

// ---- names, statements and the catalogue --------------------------------------------------------

TEST_P(DbTest, NamesAreQuotedOnlyWhenTheyNeedIt) {
  // An empty quoted text means that the name can be used as it stands. Parts of a qualified name
  // are judged one by one: in "dbo.my table" just the second gets quotes. Reserved words count as
  // needing them in any case, so "User" is quoted while "orders", which merely begins with one, is
  // not.
  struct Case {
    const wchar_t* name;
    const wchar_t* quoted;
  } cases[] = {
      {L"emp", L""},
      {L"dbo.emp", L""},
      {L"my table", L"\"my table\""},
      {L"dbo.my table", L"dbo.\"my table\""},
      {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
      {L"\"already\"", L""},
      {L"order", L"\"order\""},
      {L"dbo.User", L"dbo.\"User\""},
      {L"orders", L""},
  };
  for (const auto& c : cases) {
    wchar_t out[100];
    EXPECT_EQ(KcDbQuoteName(t_, c.name, out, 100), 1) << Narrow(c.name);
    EXPECT_STREQ(out, c.quoted) << Narrow(c.name);
  }
  wchar_t tiny[5];
  // The quoted name has 10 characters and the array holds 5, so the answer is 0 and the output is
  // empty instead of cut.
  EXPECT_EQ(KcDbQuoteName(t_, L"my table", tiny, 5), 0);
  EXPECT_STREQ(tiny, L"");
  ASSERT_TRUE(Exec(t_, L"create table \"kx_people\" (\"my col\" integer)"));
  wchar_t col[100];
  ASSERT_EQ(KcDbQuoteName(t_, L"my col", col, 100), 1);
  // The table has no rows, so a count of 0 says that the database accepted the quoted column name;
  // a name it did not know would give -1.
  EXPECT_EQ(Count(t_, std::wstring(L"select count(") + col + L") from kx_people"), 0);
  // A reserved word is quoted, so it can name a column.
  ASSERT_TRUE(Exec(t_, L"create table kx_orders (\"order\" integer)"));
  ASSERT_EQ(KcDbQuoteName(t_, L"order", col, 100), 1);
  EXPECT_EQ(Count(t_, std::wstring(L"select count(") + col + L") from kx_orders"), 0);
}

TEST(DbText, StatementsAreAnalysed) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  ASSERT_EQ(KcDbTransInit(pool, L"ODBC", L"", L"", L"", L"ConnectString='DSN=none'", 0, &t), 1);
  // A statement, its kind and the tables of its outer FROM, each as owner, point, name, blank and
  // alias, so a table without owner and alias reads ".emp ". Tables of a subselect do not count,
  // and neither does the word "from" in a literal or a comment. Statements other than selects list
  // no tables.
  struct Case {
    const wchar_t* text;
    int16_t kind;
    std::vector<std::wstring> tables;  // "owner.name alias"
  } cases[] = {
      {L"select a, b from emp where a = 1", KC_DB_KIND_SELECT, {L".emp "}},
      {L"SELECT * FROM dbo.emp e JOIN \"Dept Table\" AS d ON e.x = d.x WHERE 1=1",
       KC_DB_KIND_SELECT,
       {L"dbo.emp e", L".Dept Table d"}},
      {L"select (select max(x) from z) m from a, b order by 1", KC_DB_KIND_SELECT, {L".a ", L".b "}},
      {L"select 'from x' from t -- from y\n", KC_DB_KIND_SELECT, {L".t "}},
      {L"select count(*) from emp group by dept", KC_DB_KIND_SELECT, {L".emp "}},
      {L"update emp set a = 1", KC_DB_KIND_UPDATE, {}},
      {L"exec proc1 1", KC_DB_KIND_PROCEDURE, {}},
      {L"", KC_DB_KIND_OTHER, {}},
  };
  for (const auto& c : cases) {
    KcDbStatementDesc* d = nullptr;
    ASSERT_EQ(KcDbParseSelect(t, c.text, &d, 0), 1) << Narrow(c.text);
    ASSERT_NE(d, nullptr);
    // The kind is read at byte 20 of the description, so its position is checked together with its
    // value.
    EXPECT_EQ(*reinterpret_cast<int16_t*>(reinterpret_cast<unsigned char*>(d) + 20), c.kind) << Narrow(c.text);
    std::vector<std::wstring> tables;
    for (int i = 0; i < d->tableCount; ++i)
      tables.push_back(std::wstring(d->tables[i].owner) + L"." + d->tables[i].name + L" " + d->tables[i].alias);
    EXPECT_EQ(tables, c.tables) << Narrow(c.text);
    EXPECT_EQ(KcDbSetStatement(t, d), 1);
    EXPECT_EQ(t->statementDesc, d);
  }
  KcDbTransFree(t);
  KcPoolDestroy(pool);
}

TEST_P(DbTest, PrimaryKeyColumnsComeInKeyOrder) {
  // The key names b before a although the columns are declared the other way round, so a result in
  // table order would be wrong.
  ASSERT_TRUE(Exec(t_, L"create table kx_keys (a integer, b varchar(5), c integer, primary key (b, a))"));
  ASSERT_TRUE(Exec(t_, L"create table kx_nokey (a integer)"));
  wchar_t** keys = nullptr;
  ASSERT_EQ(KcDbPrimaryKeyColumns(t_, L"kx_keys", L"", &keys), 1) << Msg(t_);
  ASSERT_NE(keys, nullptr);
  std::vector<std::wstring> names;
  // The walk stops at a null pointer as well as at an empty name, because a table without a key
  // gives a list of one empty name followed by null, as the second table shows.
  for (wchar_t** k = keys; *k != nullptr && **k != L'\0'; ++k) names.emplace_back(*k);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"b", L"a"}));
  KcDbFreeList(t_, keys);
  ASSERT_EQ(KcDbKeyColumns(nullptr, t_, L"kx_nokey", L"", &keys), 1) << Msg(t_);
  EXPECT_STREQ(keys[0], L"");
  EXPECT_EQ(keys[1], nullptr);
  KcDbFreeList(t_, keys);
}

TEST_P(DbTest, TablesAreListedWithTheirOwnersAndWithoutSystemTables) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer primary key, name varchar(20))"));
  ASSERT_TRUE(Exec(t_, L"create table kx_orders (id integer)"));
  // DropTables leaves views alone, so one left by an earlier run is removed here. The view is also
  // dropped at the end of the case, because PostgreSQL refuses to drop a table that a view still
  // uses.
  KcDbExecImmediate(t_, L"drop view if exists kx_zview");
  KcDbCommit(t_);
  ASSERT_TRUE(Exec(t_, L"create view kx_zview as select id from kx_orders"));
  // Lists the tables and returns the names this case made, each with its owner if there is one.
  // The checks on system tables cover the whole list, the filter after them just the names
  // returned.
  auto listed = [&](int flags) {
    KCLIST list = nullptr;
    std::vector<std::wstring> names;
    EXPECT_EQ(KcDbListTables(t_, flags, &list), 1) << Msg(t_);
    for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
      auto* table = static_cast<KcDbTable*>(item);
      // A listing does not look up keys: both fields stay empty until the table is described.
      EXPECT_EQ(table->keyInfo, 0);
      EXPECT_EQ(table->foreignKeys, nullptr);
      const std::wstring name = table->name;
      EXPECT_NE(name.rfind(L"sqlite_", 0), 0u) << Narrow(name);
      if (table->owner != nullptr) {
        EXPECT_STRNE(table->owner, L"pg_catalog");
        EXPECT_STRNE(table->owner, L"information_schema");
      }
      // Only this test's own: other test programs share the server's database.
      if (name == L"kx_orders" || name == L"kx_people" || name == L"kx_zview")
        names.push_back((table->owner != nullptr ? table->owner + std::wstring(L".") : L"") + name);
    }
    // The names were copied into strings above, since the table entries go with the list.
    KcDbFreeResult(t_, list);
    return names;
  };
  const std::wstring owner = pg() ? L"public." : L"";
  EXPECT_EQ(listed(0), (std::vector<std::wstring>{owner + L"kx_orders", owner + L"kx_people"}));
  EXPECT_EQ(listed(KC_DB_LIST_VIEWS),
            (std::vector<std::wstring>{owner + L"kx_orders", owner + L"kx_people", owner + L"kx_zview"}));
  KcDbExecImmediate(t_, L"drop view kx_zview");
  KcDbCommit(t_);
  // A record that is not connected lists nothing and says why.
  KcDbTransaction* idle = nullptr;
  KcDbTransInit(pool_, L"ODBC", L"", L"", L"", Params(L"").c_str(), 0, &idle);
  ASSERT_NE(idle, nullptr);
  // Starts as a non-null value that is not a list, so the check for null proves that the failing
  // call wrote the output.
  KCLIST list = reinterpret_cast<KCLIST>(1);
  EXPECT_EQ(KcDbListTables(idle, 0, &list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_NE(idle->errorCode, 0);
  KcDbTransFree(idle);
}

// A listed table described: the size of its primary key (-1 without one) and one foreign
// key per key, naming the table it refers to; the record's texts never hold a password.
TEST_P(DbTest, ListedTablesAreDescribedWithTheirKeys) {
  // These two tables are not in DropTables, so the case drops them before and after. The child
  // goes first, because the parent cannot be dropped while a foreign key refers to it.
  for (auto name : {L"kx_fk_child", L"kx_fk_parent"}) {
    KcDbExecImmediate(t_, (std::wstring(L"drop table if exists ") + name).c_str());
    KcDbCommit(t_);
  }
  ASSERT_TRUE(Exec(t_, L"create table kx_fk_parent (a integer, b integer, primary key (a, b))"));
  ASSERT_TRUE(Exec(t_,
                   L"create table kx_fk_child (id integer, pa integer, pb integer, "
                   L"foreign key (pa, pb) references kx_fk_parent (a, b))"));
  KCLIST list = nullptr;
  ASSERT_EQ(KcDbListTables(t_, 0, &list), 1) << Msg(t_);
  KcDbTable* parent = nullptr;
  KcDbTable* child = nullptr;
  // The pointers found here lead into the list and are good until KcDbFreeResult below. The list
  // also holds tables of others, so the two are looked up by name.
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    auto* table = static_cast<KcDbTable*>(item);
    if (std::wstring(table->name) == L"kx_fk_parent") parent = table;
    if (std::wstring(table->name) == L"kx_fk_child") child = table;
  }
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(KcDbDescribeTable(t_, parent, 0), 1) << Msg(t_);
  ASSERT_EQ(KcDbDescribeTable(t_, child, 0), 1) << Msg(t_);
  // The key has two columns, a and b.
  EXPECT_EQ(parent->keyInfo, 2);
  EXPECT_EQ(parent->described, 1);
  EXPECT_EQ(KcListCount(parent->foreignKeys), 0u);
  EXPECT_EQ(child->keyInfo, -1);
  // The foreign key spans two columns and is still one entry, because it is one key.
  ASSERT_EQ(KcListCount(child->foreignKeys), 1u);
  auto* key = static_cast<KcDbForeignKey*>(KcListFirst(child->foreignKeys));
  EXPECT_STREQ(key->referencedTable, L"kx_fk_parent");
  EXPECT_STREQ(key->referencedOwner, pg() ? L"public" : L"");
  // Described again, the keys are read afresh, not added twice.
  ASSERT_EQ(KcDbDescribeTable(t_, child, 1), 1) << Msg(t_);
  EXPECT_EQ(KcListCount(child->foreignKeys), 1u);
  EXPECT_EQ(KcDbDescribeTable(t_, nullptr, 0), 0);
  EXPECT_NE(t_->errorCode, 0);
  KcDbFreeResult(t_, list);
  for (auto name : {L"kx_fk_child", L"kx_fk_parent"}) {
    KcDbExecImmediate(t_, (std::wstring(L"drop table ") + name).c_str());
    KcDbCommit(t_);
  }

  // The connection string without its password; no server and no login were given.
  KcDbTransaction* secret = nullptr;
  KcDbTransInit(pool_, L"ODBC", L"srv", L"", L"", L"ConnectString='DRIVER=X;PWD=Hid''den9'", 0, &secret);
  ASSERT_NE(secret, nullptr);
  wchar_t text[64] = {};
  // The answer is the length of the full text, whatever the room: "DRIVER=X;PWD=" has 13
  // characters and the mask 8, which makes 21. With room for 9 the text is cut to 8 characters and
  // a terminator, and the answer is still 21, so a caller can tell that it was cut.
  EXPECT_EQ(KcDbConnectionText(secret, KC_DB_TEXT_CONNECT, text, 64), 21);
  EXPECT_STREQ(text, L"DRIVER=X;PWD=********");
  EXPECT_EQ(KcDbConnectionText(secret, KC_DB_TEXT_CONNECT, text, 9), 21);
  EXPECT_STREQ(text, L"DRIVER=X");
  EXPECT_EQ(KcDbConnectionText(secret, KC_DB_TEXT_SERVER, text, 64), 3);
  // A login that was not given is answered with -1 and an empty text, which sets it apart from a
  // text of length 0.
  EXPECT_EQ(KcDbConnectionText(secret, KC_DB_TEXT_LOGIN, text, 64), -1);
  EXPECT_STREQ(text, L"");
  KcDbTransFree(secret);
}

TEST_P(DbTest, TheIdentityOfANewRowIsFetched) {
  ASSERT_TRUE(Exec(t_, pg() ? L"create table kx_ident (id serial primary key, name varchar(10))"
                            : L"create table kx_ident (id integer primary key autoincrement, name varchar(10))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_ident (name) values ('a')"));
  // Not committed, so the identity is asked for on the same connection and within the transaction
  // of the insert.
  ASSERT_EQ(KcDbExecImmediate(t_, L"insert into kx_ident (name) values ('b')"), 1) << Msg(t_);
  double id = 0;
  char buffer[80] = {};
  // The id is delivered in the form of the given host type, here as a double in an 80-byte buffer.
  // It is copied out with memcpy because a char array need not be aligned for a double. The second
  // row has the id 2.
  ASSERT_EQ(KcDbFetchIdentity(t_, 80, buffer, KC_DB_HOST_DOUBLE, L"kx_ident", L"id", 0), 1) << Msg(t_);
  std::memcpy(&id, buffer, sizeof(id));
  EXPECT_EQ(id, 2.0);
  KcDbCommit(t_);
}

TEST_P(DbTest, ProceduresRunWithResultSetsAndOutputArguments) {
  if (!pg()) GTEST_SKIP() << "SQLite has no stored procedures";
  // "create or replace" lets the case run again on a database where the function is still present.
  ASSERT_TRUE(Exec(t_,
                   L"create or replace function kx_twice(inout v integer) as $$ begin v := v * 2; end $$ "
                   L"language plpgsql"));
  ASSERT_TRUE(Exec(t_,
                   L"create or replace function kx_rows(n integer) returns table(i integer) as $$ "
                   L"select generate_series(1, n) $$ language sql"));
  // A call with an in-out argument writes the result back.
  KCLIST args = KcListCreate(pool_, nullptr);
  int32_t value = 21;
  KcDbProcArg arg{};
  // The argument points to a local variable, and the list points to the argument, so both must
  // live until the list is destroyed. The result is written back through the same pointer: 21 goes
  // in and 42 comes out.
  arg.value = &value;
  arg.length = 4;
  arg.hostType = KC_DB_HOST_LONG;
  arg.output = 1;
  KcListAppend(args, &arg);
  ASSERT_EQ(KcDbCallProcedure(t_, L"kx_twice", args), 1) << Msg(t_);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(arg.indicator, 0);
  // The name is put into the text of a call, where no parameter can stand, so anything that is not
  // a plain name is refused before it reaches the database.
  EXPECT_EQ(KcDbCallProcedure(t_, L"kx_twice; drop table x", args), 0);
  EXPECT_STREQ(t_->message, L"The procedure name is not a name.");
  KcListDestroy(args);

  // "execute NAME ARGUMENTS" as a declared procedure with its result.
  ASSERT_EQ(KcDbExecProcedure(t_, L"execute kx_rows 3", 1), 1) << Msg(t_);
  KCLIST columns = nullptr;
  ASSERT_EQ(KcDbFetch(t_, 0, &columns), 1) << Msg(t_);
  ASSERT_EQ(KcListCount(columns), 1u);
  auto* c = static_cast<KcDbColumn*>(KcListFirst(columns));
  // One element for the indicator and 80 bytes for the value, the same layout that Query uses.
  std::vector<int32_t> buffer(21, 0);
  c->buffer = buffer.data();
  c->value = buffer.data() + 1;
  // Changing the host type between describe and the first fetch asks for the value as a 32-bit
  // integer, so buffer[1] can be compared directly instead of as text.
  c->hostType = KC_DB_HOST_LONG;
  int rows = 0;
  while (KcDbFetchRow(t_, &columns)) {
    ++rows;
    // The series runs from 1 to n in order, so each value equals the number of rows fetched so
    // far.
    EXPECT_EQ(buffer[1], rows);
  }
  EXPECT_EQ(t_->errorCode, KC_DB_END_OF_ROWS);
  EXPECT_EQ(rows, 3);
  KcDbCommit(t_);
}

// ---- values the drivers would change on the way -----------------------------------------

TEST_P(DbTest, StatementTextsKeepEveryCharacter) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, name varchar(80))"));
  KcDbTransaction* lit = Connect(L"DisableBind=1");
  ASSERT_EQ(lit->errorCode, 0) << Msg(lit);
  // Given as UTF-8 bytes, so the source file stays plain ASCII. The guitar lies outside the basic
  // plane and takes two UTF-16 units, which a conversion character by character would break.
  const std::wstring texts[] = {
      Wide("Bj\xc3\xb6rk \xf0\x9f\x8e\xb8 (one emoji)"),
      Wide("\xf0\x9f\x8e\xb8\xf0\x9f\xa4\x98 \xe5\xae\x87\xe5\xa4\x9a\xe7\x94\xb0 \xe2\x80\x94 "
           "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe \"q\""),
      Wide("Zo\xc3\xab \xc3\x98rsted \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1"),
  };
  int id = 0;
  for (const auto& text : texts) {
    ++id;
    wchar_t literal[200];
    ASSERT_EQ(KcDbTextLiteral(lit, text.c_str(), literal, 200), 1);
    ASSERT_TRUE(Exec(lit, L"insert into kx_people values (" + std::to_wstring(id) + L", " + literal + L")"));
    // A literal in a prepared statement finds the row, and a bound read gives it back.
    EXPECT_EQ(Count(lit, std::wstring(L"select count(*) from kx_people where name = ") + literal), 1) << Narrow(text);
    Binds b(pool_);
    b.Value(KC_DB_HOST_LONG, int32_t{id});
    auto rows = Query(t_, L"select name from kx_people where id = ?", b.list());
    KcDbCommit(t_);
    // The parts are tested from left to right, so the row is looked at only when there is exactly
    // one.
    ASSERT_TRUE(rows && rows->size() == 1 && (*rows)[0][0]) << Narrow(text);
    EXPECT_EQ(Narrow(*(*rows)[0][0]), Narrow(text));
  }
  KcDbRelease(lit);
}

TEST_P(DbTest, LongTextsAndBinaryValuesComeBackWhole) {
  ASSERT_TRUE(
      Exec(t_, pg() ? L"create table kx_types (x text, bin bytea)" : L"create table kx_types (x text, bin blob)"));
  std::wstring text;
  // A non-ASCII letter comes once in seven steps, so characters and bytes of the text differ in
  // number and a mix-up of the two would change the length. The loop overshoots and the resize
  // cuts to 100000.
  for (int i = 0; text.size() < 100000; ++i) text += i % 7 == 0 ? L"\u00e9" : L"abcdefghij";
  text.resize(100000);
  std::wstring hex = L"0x";
  for (int i = 0; i < 100000; ++i) {
    wchar_t two[3];
    // 7 is odd, so the bytes take all 256 values in turn, zero included. 100000 bytes make 200002
    // characters with the prefix.
    _snwprintf(two, 3, L"%02X", (i * 7) & 0xFF);
    hex += two;
  }
  Binds b(pool_);
  b.Text(text, KC_DB_HOST_LONGTEXT);
  b.Text(hex, KC_DB_HOST_VARCHAR, KC_DB_SUBTYPE_BINARYHEX);
  ASSERT_EQ(KcDbPrepareBound(t_, L"insert into kx_types values (?, ?)", b.list(), 0), 1) << Msg(t_);
  ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);
  // Read twice: the second row of a result reuses what the first one grew.
  auto rows = Query(t_, L"select x, bin from kx_types union all select x, bin from kx_types");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  for (const Row& r : *rows) {
    ASSERT_TRUE(r[0] && r[1]);
    // The length is checked apart from the content, so a value that was cut short is reported with
    // its size.
    EXPECT_EQ(r[0]->size(), 100000u);
    EXPECT_TRUE(*r[0] == text);
    EXPECT_EQ(r[1]->size(), hex.size());
    EXPECT_TRUE(*r[1] == hex);
  }
  KcDbCommit(t_);
}

TEST_P(DbTest, DateTimeFractionsRoundTripBoundAndAsLiterals) {
  ASSERT_TRUE(Exec(t_, L"create table kx_people (id integer, seen timestamp)"));
  // The SQLite driver keeps milliseconds.
  KcDateTime seen = Dt(2025, 3, 1, 13, 14, 15);
  // Row 1 is stored from the bound value and row 2 from a literal of the same value. Both must
  // read back alike, so neither way may round or drop the fraction.
  seen.microseconds = pg() ? 123456 : 123000;
  Binds b(pool_);
  b.Value(KC_DB_HOST_DATETIME, seen);
  ASSERT_EQ(KcDbPrepareBound(t_, L"insert into kx_people values (1, ?)", b.list(), 0), 1) << Msg(t_);
  ASSERT_EQ(KcDbExecute(t_, 0, nullptr), 1) << Msg(t_);
  ASSERT_EQ(KcDbCommit(t_), 1) << Msg(t_);
  KcDbTransaction* lit = Connect(L"DisableBind=1");
  ASSERT_EQ(lit->errorCode, 0) << Msg(lit);
  wchar_t literal[64];
  ASSERT_EQ(KcDbDateTimeLiteral(lit, &seen, literal, 64), 1);
  ASSERT_TRUE(Exec(lit, std::wstring(L"insert into kx_people values (2, ") + literal + L")"));
  KcDbRelease(lit);
  auto rows = Query(t_, L"select seen from kx_people order by id");
  KcDbCommit(t_);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  const std::string expected = pg() ? "2025-03-01 13:14:15.123456" : "2025-03-01 13:14:15.123000";
  EXPECT_EQ(Narrow(*(*rows)[0][0]), expected);
  EXPECT_EQ(Narrow(*(*rows)[1][0]), expected);
  Binds same(pool_);
  same.Value(KC_DB_HOST_DATETIME, seen);
  // A count of 2 needs both stored forms to equal the bound one, not merely to print the same.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_people where seen = ?", same.list()), 2);
}

TEST_P(DbTest, BoundDateTimesCompareWithStoredOnes) {
  ASSERT_TRUE(Exec(t_, L"create table kx_orders (id integer, sold timestamp)"));
  // SQLite has no timestamp type of its own and keeps these texts as text. A bound value therefore
  // has to compare properly with a row without a fraction as well as with one that has six digits.
  ASSERT_TRUE(Exec(t_, L"insert into kx_orders values (1, '2025-03-01 00:00:00')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_orders values (2, '2025-03-01 12:30:00.250000')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_orders values (3, '2025-09-01 12:30:00')"));
  struct Case {
    const char* what;
    const wchar_t* sql;
    KcDateTime low, high;
    long count;
  };
  // Bound to both markers of the last case, so that case looks for one moment and finds row 2
  // alone.
  KcDateTime quarter = Dt(2025, 3, 1, 12, 30, 0);
  quarter.microseconds = 250000;
  const Case cases[] = {
      {"a range that starts and ends at stored rows", L"select count(*) from kx_orders where sold >= ? and sold <= ?",
       Dt(2025, 3, 1, 0, 0, 0), Dt(2025, 9, 1, 12, 30, 0), 3},
      {"equal, whole seconds", L"select count(*) from kx_orders where sold = ? or sold = ?", Dt(2025, 3, 1, 0, 0, 0),
       Dt(2025, 9, 1, 12, 30, 0), 2},
      {"equal, with a fraction", L"select count(*) from kx_orders where sold = ? or sold = ?", quarter, quarter, 1},
  };
  for (const auto& c : cases) {
    Binds b(pool_);
    b.Value(KC_DB_HOST_DATETIME, c.low);
    b.Value(KC_DB_HOST_DATETIME, c.high);
    EXPECT_EQ(Count(t_, c.sql, b.list()), c.count) << c.what;
  }
}

// ---- stored display formats and edit styles -----------------------------------------------

std::wstring OrEmpty(const wchar_t* text) { return text != nullptr ? text : L"(null)"; }

// Request 252: the database's types in the driver's order, each with its type class and
// whether a declaration takes a length and decimals; the same list every time.
TEST_P(DbTest, TheTypeListNamesEachTypeWithItsClassAndDeclaration) {
  t_->requestCode = KC_DB_REQ_TYPE_LIST;
  ASSERT_EQ(KcDbRequest(t_), 1) << Msg(t_);
  const auto* list = static_cast<const KcDbTypeList*>(t_->answer.pointer);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->count, 3);
  // Type names are compared without case, since drivers differ in how they write them.
  auto find = [&](const wchar_t* name) -> const KcDbTypeEntry* {
    for (int i = 0; i < list->count; ++i)
      if (_wcsicmp(list->entries[i].name, name) == 0) return &list->entries[i];
    return nullptr;
  };
  // For each type its class and whether a declaration takes a length and decimals. The names
  // depend on the database: PostgreSQL calls its integer int4 and has numeric and bytea, where the
  // SQLite driver lists integer, double and varbinary.
  const struct {
    const wchar_t* name;
    int32_t typeClass, length, decimals;
  } cases[] = {{L"varchar", 1, 1, 0},
               {pg() ? L"int4" : L"integer", 5, 0, 0},
               {pg() ? L"numeric" : L"double", pg() ? 4 : 3, pg() ? 1 : 0, pg() ? 1 : 0},
               {pg() ? L"bytea" : L"varbinary", 14, 0, 0}};
  for (const auto& c : cases) {
    const KcDbTypeEntry* entry = find(c.name);
    ASSERT_NE(entry, nullptr) << Narrow(c.name);
    EXPECT_EQ(entry->typeClass, c.typeClass) << Narrow(c.name);
    EXPECT_EQ(entry->takesLength, c.length) << Narrow(c.name);
    EXPECT_EQ(entry->takesDecimals, c.decimals) << Narrow(c.name);
    EXPECT_NE(entry->typeId, 0) << Narrow(c.name);
  }
  t_->requestCode = KC_DB_REQ_TYPE_LIST;
  ASSERT_EQ(KcDbRequest(t_), 1);
  // The second request must give the same pointer, so the list is kept by the record and the
  // caller does not free it.
  EXPECT_EQ(t_->answer.pointer, list);
  // A record that is not connected has none.
  KcDbTransaction* idle = nullptr;
  KcDbTransInit(pool_, L"ODBC", L"", L"", L"", Params(L"").c_str(), 0, &idle);
  ASSERT_NE(idle, nullptr);
  idle->requestCode = KC_DB_REQ_TYPE_LIST;
  EXPECT_EQ(KcDbRequest(idle), 0);
  EXPECT_EQ(idle->answer.pointer, nullptr);
  KcDbTransFree(idle);
}

// A described column takes the initial value and validation rule name kx_catalog_columns
// keeps for it, and the stored rules are read into the record's table (names without
// case) the first time a column names one; a catalogue without those columns, or without
// the rules' table, gives none.
TEST_P(DbTest, DescribedColumnsTakeTheCataloguesInitialValuesAndRules) {
  ASSERT_TRUE(Exec(t_, L"create table kx_orders (id integer primary key, item varchar(20), qty integer)"));
  ASSERT_TRUE(Exec(t_,
                   L"create table kx_catalog_columns (table_name varchar(40), column_name varchar(40), "
                   L"label varchar(40), heading varchar(40), format varchar(40), edit_style varchar(40))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_columns values ('kx_orders', 'qty', 'Quantity', null, '0', null)"));
  // Describes the select and copies each column's initial value and rule name, with "-" for none.
  // The lambda returns nothing because ASSERT_EQ leaves it with a plain return. The commit at its
  // end closes the read, so the "alter table" statements below are not blocked.
  auto describe = [&](KcDbTransaction* t, std::vector<std::wstring>* initials, std::vector<std::wstring>* rules) {
    KCLIST list = nullptr;
    ASSERT_EQ(KcDbDescribeSelect(t, L"select id, item, qty from kx_orders", nullptr, 0, &list), 1) << Msg(t);
    initials->clear();
    rules->clear();
    for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
      const auto* c = static_cast<const GVSelectColumn*>(item);
      initials->push_back(c->initialValue ? c->initialValue : L"-");
      rules->push_back(c->validationRule ? c->validationRule : L"-");
    }
    KcDbFreeSelectColumns(t, list);
    KcDbCommit(t);
  };
  std::vector<std::wstring> initials, rules;
  describe(t_, &initials, &rules);
  EXPECT_EQ(initials, (std::vector<std::wstring>{L"-", L"-", L"-"}));
  EXPECT_EQ(rules, (std::vector<std::wstring>{L"-", L"-", L"-"}));
  // The catalogue has no rule column yet, so no column named a rule and the table of rules was not
  // read.
  EXPECT_EQ(t_->validationRules, nullptr);

  ASSERT_TRUE(Exec(t_, L"alter table kx_catalog_columns add column initial_value varchar(40)"));
  ASSERT_TRUE(Exec(t_, L"alter table kx_catalog_columns add column validation_rule varchar(40)"));
  // The catalogue holds just the row for qty at this point, so the update touches that one. The
  // row added next is in upper case and must still match kx_orders and item.
  ASSERT_TRUE(Exec(t_, L"update kx_catalog_columns set initial_value = '1', validation_rule = 'Positive'"));
  ASSERT_TRUE(Exec(t_,
                   L"insert into kx_catalog_columns values ('KX_ORDERS', 'ITEM', null, null, null, null, "
                   L"'none', 'o''brien')"));
  describe(t_, &initials, &rules);
  EXPECT_EQ(initials, (std::vector<std::wstring>{L"-", L"none", L"1"}));
  EXPECT_EQ(rules, (std::vector<std::wstring>{L"-", L"o'brien", L"Positive"}));
  // No rules table: an empty table of rules, read once.
  ASSERT_NE(t_->validationRules, nullptr);
  // The rules table does not exist, yet the record now has a hash table, an empty one. That counts
  // as read, so t_ would not notice the rules stored below; a new record is used for them.
  EXPECT_EQ(KcHashCount(static_cast<KCHASH>(t_->validationRules)), 0u);

  ASSERT_TRUE(Exec(t_,
                   L"create table kxcatvld (kxv_name varchar(40), kxv_vald varchar(200), kxv_type integer, "
                   L"kxv_cntr integer, kxv_msg varchar(200))"));
  ASSERT_TRUE(Exec(t_,
                   L"insert into kxcatvld values ('positive', '@qty > 0', 81, 3, '''Above 0'''), "
                   L"('O''Brien', 'len(@item) < 9', 80, 0, null), ('positive', 'second', 80, 0, 'second')"));
  KcDbTransaction* fresh = Connect(L"");
  ASSERT_NE(fresh, nullptr);
  describe(fresh, &initials, &rules);
  ASSERT_NE(fresh->validationRules, nullptr);
  auto* table = static_cast<KCHASH>(fresh->validationRules);
  // Three rows with two different names: "positive" comes twice and the first row wins, which is
  // why the rule found below is "@qty > 0" and not "second".
  EXPECT_EQ(KcHashCount(table), 2u);
  const auto* positive = static_cast<const KcDbValidationRule*>(KcHashFind(table, L"POSITIVE"));
  ASSERT_NE(positive, nullptr);
  EXPECT_STREQ(positive->rule, L"@qty > 0");
  EXPECT_STREQ(positive->message, L"'Above 0'");
  EXPECT_EQ(positive->type, 81u);
  EXPECT_EQ(positive->counter, 3u);
  const auto* brien = static_cast<const KcDbValidationRule*>(KcHashFind(table, L"o'brien"));
  ASSERT_NE(brien, nullptr);
  EXPECT_STREQ(brien->rule, L"len(@item) < 9");
  // A message that is NULL in the table stays a null pointer and does not become an empty text.
  EXPECT_EQ(brien->message, nullptr);
  KcDbCommit(fresh);
  KcDbRelease(fresh);
}

TEST_P(DbTest, StoredDisplayFormatsAreReadOnceAndWalkedByName) {
  ASSERT_TRUE(Exec(t_,
                   L"create table kxcatfmt (kxf_name varchar(40), kxf_frmt varchar(80), kxf_type integer, kxf_cntr "
                   L"integer)"));
  ASSERT_TRUE(Exec(t_, L"insert into kxcatfmt values ('Short', '[SHORTDATE]', 82, 0)"));
  ASSERT_TRUE(Exec(t_, L"insert into kxcatfmt values ('Money', '$#,##0.00', 81, 0)"));
  ASSERT_TRUE(Exec(t_, L"insert into kxcatfmt values ('iso', 'yyyy-mm-dd', 82, 0)"));
  ASSERT_TRUE(Exec(t_, L"insert into kxcatfmt values ('Clock', 'hh:mm', 83, 0)"));
  // Connecting does not read the formats; they are loaded by the call that follows.
  EXPECT_EQ(KcDbDisplayFormatsLoaded(t_), 0);
  ASSERT_EQ(KcDbLoadDisplayFormats(t_), 1) << Msg(t_);
  ASSERT_EQ(KcDbDisplayFormatsLoaded(t_), 1);
  struct Expected {
    const wchar_t* name;
    int32_t typeClass;
    const wchar_t* format;
  };
  // The order is by name without regard to case, not the order of the inserts. An order by
  // character code would put "iso" last, after "Short".
  const Expected expected[] = {{L"Clock", 83, L"hh:mm"},
                               {L"iso", 82, L"yyyy-mm-dd"},
                               {L"Money", 81, L"$#,##0.00"},
                               {L"Short", 82, L"[SHORTDATE]"}};
  ASSERT_EQ(KcDbDisplayFormatCount(t_), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const KcDbDisplayFormat* f = KcDbDisplayFormatAt(t_, i);
    ASSERT_NE(f, nullptr) << i;
    EXPECT_EQ(std::wstring(f->name), expected[i].name) << i;
    EXPECT_EQ(f->typeClass, expected[i].typeClass) << i;
    EXPECT_EQ(std::wstring(f->format), expected[i].format) << i;
  }
  // An index outside 0 to 3 gives null on either side, so a caller may walk until it gets null.
  EXPECT_EQ(KcDbDisplayFormatAt(t_, 4), nullptr);
  EXPECT_EQ(KcDbDisplayFormatAt(t_, -1), nullptr);
  ASSERT_NE(KcDbFindDisplayFormat(t_, L"MONEY"), nullptr);
  EXPECT_EQ(KcDbFindDisplayFormat(t_, L"MONEY")->typeClass, 81);
  // The whole name has to match; the beginning of "Money" finds nothing.
  EXPECT_EQ(KcDbFindDisplayFormat(t_, L"Mone"), nullptr);
  // The cache is the record's: a row added later shows on a new record only.
  ASSERT_TRUE(Exec(t_, L"insert into kxcatfmt values ('Later', '@@@', 80, 0)"));
  // The second load answers success without reading again, so the count stays 4 although five rows
  // are stored.
  ASSERT_EQ(KcDbLoadDisplayFormats(t_), 1);
  EXPECT_EQ(KcDbDisplayFormatCount(t_), 4);
  KcDbTransaction* other = Connect(L"");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(KcDbLoadDisplayFormats(other), 1) << Msg(other);
  EXPECT_EQ(KcDbDisplayFormatCount(other), 5);
  KcDbCommit(other);
  KcDbRelease(other);
}

TEST_P(DbTest, StoredEditStylesKeepTheirWordTextsAndDataType) {
  ASSERT_TRUE(
      Exec(t_,
           L"create table kx_catalog_editstyles (name varchar(40), option_word integer, value_text varchar(200), "
           L"format varchar(80), limit_value integer, data_type varchar(1))"));
  // The value text holds pairs of display and data value, parted by a real tab character, and a
  // slash between pairs. It is stored and read back unchanged.
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('yes_no', 4, 'Yes\tY/No\tN', null, 0, null)"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('DateMask', 32, null, 'mm/dd/yy', 0, '2')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('code', 2, 'A\ta', null, 12, null)"));
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1) << Msg(t_);
  struct Expected {
    const wchar_t* name;
    int32_t flags, kindCode, limit;
    const wchar_t *text, *format, *dataType;
  };
  // In name order without case. Here the kind code follows the option word: the styles with 2 and
  // 4 give 85 and the one with 32 gives 90.
  const Expected expected[] = {{L"code", 2, 85, 12, L"A\ta", L"(null)", L"(null)"},
                               {L"DateMask", 32, 90, 0, L"(null)", L"mm/dd/yy", L"2"},
                               {L"yes_no", 4, 85, 0, L"Yes\tY/No\tN", L"(null)", L"(null)"}};
  ASSERT_EQ(KcDbStoredEditStyleCount(t_), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const KcDbStoredEditStyle* style = KcDbStoredEditStyleAt(t_, i);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(std::wstring(style->name), expected[i].name) << i;
    EXPECT_EQ(style->flags, expected[i].flags) << i;
    EXPECT_EQ(style->kindCode, expected[i].kindCode) << i;
    EXPECT_EQ(style->limit, expected[i].limit) << i;
    EXPECT_EQ(style->sequence, 1) << i;
    EXPECT_EQ(OrEmpty(style->text), expected[i].text) << i;
    EXPECT_EQ(OrEmpty(style->format), expected[i].format) << i;
    EXPECT_EQ(OrEmpty(style->dataType), expected[i].dataType) << i;
  }
  // A request's block is filled from the stored style, texts copied into its pool.
  KcDbEditStyleRequest request{};
  // The block and its texts are allocated from this pool, so the same pool has to be given when
  // the block is freed.
  request.pool = pool_;
  ASSERT_EQ(KcDbLoadEditStyle(t_, &request, L"DATEMASK"), 1);
  ASSERT_NE(request.block, nullptr);
  EXPECT_EQ(request.block->editStyle, 32);
  // The style was asked for as DATEMASK; the block carries the name as it is stored.
  EXPECT_EQ(std::wstring(request.block->name), L"DateMask");
  EXPECT_EQ(OrEmpty(request.block->texts[0]), L"mm/dd/yy");
  EXPECT_EQ(request.block->codeTable, nullptr);
  KcDbFreeEditStyleBlock(pool_, request.block, 1);
  // No such style, or a name past the block's room: nothing is made.
  const std::wstring longName = L"code" + std::wstring(40, L'x');
  // A name that is not stored, one of 44 characters and an empty one. Each must answer 0 and leave
  // the block null, so there is nothing to free.
  for (const wchar_t* name : {L"nothing", longName.c_str(), L""}) {
    KcDbEditStyleRequest none{};
    none.pool = pool_;
    EXPECT_EQ(KcDbLoadEditStyle(t_, &none, name), 0) << Narrow(name);
    EXPECT_EQ(none.block, nullptr);
  }
}

TEST_P(DbTest, StoredCataloguesWithoutTablesOrColumnsAndBrokenOnes) {
  // No table: loaded and empty.
  ASSERT_EQ(KcDbLoadDisplayFormats(t_), 1) << Msg(t_);
  // A missing table is not an error: the load succeeds and the record then holds an empty list,
  // which is why the next parts use new records.
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1) << Msg(t_);
  EXPECT_EQ(KcDbDisplayFormatCount(t_), 0);
  EXPECT_EQ(KcDbStoredEditStyleCount(t_), 0);
  KcDbCommit(t_);
  // An edit-style table without data_type: no digit.
  ASSERT_TRUE(
      Exec(t_,
           L"create table kx_catalog_editstyles (name varchar(40), option_word integer, value_text varchar(200), "
           L"format varchar(80), limit_value integer)"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('mask', 32, null, '###', 0)"));
  KcDbTransaction* fresh = Connect(L"");
  ASSERT_EQ(KcDbLoadEditStyles(fresh), 1) << Msg(fresh);
  ASSERT_EQ(KcDbStoredEditStyleCount(fresh), 1);
  EXPECT_EQ(KcDbStoredEditStyleAt(fresh, 0)->dataType, nullptr);
  // The kind comes from the option word alone, so it is still 90 when the data type column is
  // missing.
  EXPECT_EQ(KcDbStoredEditStyleAt(fresh, 0)->kindCode, 90);
  KcDbCommit(fresh);
  KcDbRelease(fresh);
  // A format table that lacks a column: the load fails with the error on the record.
  ASSERT_TRUE(Exec(t_, L"create table kxcatfmt (kxf_name varchar(40), kxf_type integer)"));
  KcDbTransaction* broken = Connect(L"");
  EXPECT_EQ(KcDbLoadDisplayFormats(broken), 0);
  EXPECT_NE(broken->errorCode, 0);
  // A failed load does not count as loaded and leaves no entries, in contrast to the missing table
  // above.
  EXPECT_EQ(KcDbDisplayFormatsLoaded(broken), 0);
  EXPECT_EQ(KcDbDisplayFormatCount(broken), 0);
  // The failed select leaves a PostgreSQL transaction that can only be rolled back, so it is ended
  // that way before the release.
  KcDbRollback(broken);
  KcDbRelease(broken);
  // Not connected: nothing loads.
  EXPECT_EQ(KcDbLoadDisplayFormats(nullptr), 0);
  EXPECT_EQ(KcDbDisplayFormatCount(nullptr), 0);
}

// ---- named edit styles as catalogue rows ---------------------------------------------------

// The rows of one style as a writer hands them over; texts live in the keeper.
struct StyleRows {
  // The rows point into these strings. A deque does not move its elements, which matters because a
  // short text lies inside the string object itself and would change its address with it.
  std::deque<std::wstring> texts;
  std::vector<KcDbEditStyleRow> rows;
  // Returns a writable pointer to a copy of its own. Null stays null, so a row without a value
  // differs from one with an empty text.
  wchar_t* Keep(const wchar_t* text) {
    if (text == nullptr) return nullptr;
    texts.emplace_back(text);
    return texts.back().data();
  }
  // Adds one row and returns the object, so the rows of a style can be chained. A row counts as
  // belonging to a new style unless isNew is given as 0.
  StyleRows& Add(const wchar_t* name, int32_t type, const wchar_t* value, const wchar_t* value2, int32_t flags = 0,
                 int32_t isNew = 1) {
    KcDbEditStyleRow row{};
    row.name = Keep(name);
    row.value = Keep(value);
    row.value2 = Keep(value2);
    row.typeCode = type;
    row.isNew = isNew;
    row.flags = flags;
    // The sequence is one more than the number of rows already there under the same name, without
    // case: the third row of "yes_no" gets 3, while the first row of the next style starts again
    // at 1.
    row.sequence = static_cast<int16_t>(1 + std::count_if(rows.begin(), rows.end(), [&](const KcDbEditStyleRow& r) {
                                          return _wcsicmp(r.name, name) == 0;
                                        }));
    rows.push_back(row);
    return *this;
  }
  // A list over the rows (valid while this object lives), destroyed by the caller.
  KCLIST List(KCPOOL pool) {
    // The list holds pointers into the vector, so no row may be added while the list is in use;
    // growing the vector would move the rows.
    KCLIST list = KcListCreate(pool, nullptr);
    for (KcDbEditStyleRow& row : rows) KcListAppend(list, &row);
    return list;
  }
};

// Builds the list for one write and destroys it afterwards. The rows stay in the keeper, so the
// same style can be written again.
int Write(KcDbTransaction* t, KCPOOL pool, StyleRows& rows) {
  KCLIST list = rows.List(pool);
  const int result = KcDbWriteCatalogRows(t, list, nullptr);
  KcListDestroy(list);
  return result;
}

TEST(DbRecord, TheEditStyleRowIsNinetyPackedBytes) {
  // The size and the offsets are part of the interface. A pointer at offset 22 is possible only in
  // a packed struct, so a changed packing would be caught here.
  EXPECT_EQ(sizeof(KcDbEditStyleRow), 90u);
  EXPECT_EQ(offsetof(KcDbEditStyleRow, isNew), 12u);
  EXPECT_EQ(offsetof(KcDbEditStyleRow, flags), 16u);
  EXPECT_EQ(offsetof(KcDbEditStyleRow, value2), 22u);
}

TEST_P(DbTest, NamedStylesWrittenAsRowsReadBackThroughBothReaders) {
  // One style of each kind, with the edge cases of their rows.
  StyleRows rows;
  // The first row of a style carries its flags, and for this one the shared display text. The next
  // two hold the data values, the second with a slash in it. The code table built from them is
  // "Done\tY/Done\tN//A": the slash in the data is doubled, because a single one parts the
  // entries.
  rows.Add(L"yes_no", 85, L"Done", nullptr, 0x04 | 0x20000000)
      .Add(L"yes_no", 85, L"Y", nullptr)
      .Add(L"yes_no", 85, L"N/A", nullptr);
  rows.Add(L"three", 86, L"3", nullptr, 0x08).Add(L"three", 86, L"One", nullptr).Add(L"three", 86, L"1", nullptr);
  // The first row gives the limit 12 and the accelerator L. The second gives a display text with a
  // slash, which becomes "a//b" in the code table, and the third its data value.
  rows.Add(L"lists", 87, L"12", L"L", 0x02).Add(L"lists", 87, L"a/b", nullptr).Add(L"lists", 87, L"ab", nullptr);
  // The first row names the child d_states and the limit 20, the second the data column with the
  // accelerator p, the third the display column with "100,12" for width in percent and lines.
  rows.Add(L"picker", 88, L"d_states", L"20", 0x10)
      .Add(L"picker", 88, L"state_code", L"p")
      .Add(L"picker", 88, L"state_name", L"100,12");
  // The second row has neither value. It must be stored as NULL and read back as no text.
  rows.Add(L"plain", 89, L"40", nullptr, 0x01).Add(L"plain", 89, nullptr, nullptr);
  // The second value packs three things: "11#" gives the data type from its first digit, the focus
  // rectangle from its second and the accelerator from the rest. The next style has "10", so its
  // focus rectangle is off and it has no accelerator.
  rows.Add(L"phone", 90, L"(###) ###-####", L"11#", 0x20);
  // A mask with two more flags and three further rows: the range "1~10" with the step 2, and then
  // one pair for the code table, "low" with the value 1.
  rows.Add(L"spun", 90, L"##0", L"10", 0x20 | 0x20000000 | 0x08000000)
      .Add(L"spun", 90, L"1~10", L"2")
      .Add(L"spun", 90, L"low", nullptr)
      .Add(L"spun", 90, L"1", nullptr);
  ASSERT_EQ(Write(t_, pool_, rows), 1) << Msg(t_);
  EXPECT_EQ(t_->errorCode, 0);
  // The rows as they are stored.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows"), static_cast<long>(rows.rows.size()));
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows where name = 'yes_no'"), 3);
  // Count reads the sequence number here, not a number of rows: the display column of the picker
  // is its third row.
  EXPECT_EQ(Count(t_, L"select seq from kx_catalog_editstyle_rows where name = 'picker' and value2 = '100,12'"), 3);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows where name = 'plain' and value1 is null"), 1);

  // What each style must look like to both readers. generatorValues differs from codeTable for the
  // check box alone, where the one-row form names the display text once: "Done\tY/N//A".
  struct Expected {
    const wchar_t* name;
    int32_t flags;
    const wchar_t *codeTable, *texts[4];
    int32_t limit;
    int16_t percent, lines, dataType;
    wchar_t accelerator;
    const wchar_t* generatorValues;  // the generator's one-row value text
    int32_t focus = 0;
  };
  const Expected expected[] = {
      {L"yes_no", 0x04 | 0x20000000, L"Done\tY/Done\tN//A", {}, 0, 0, 0, 0, 0, L"Done\tY/N//A"},
      {L"three", 0x08, L"One\t1/", {}, 3, 0, 0, 0, 0, L"One\t1/"},
      {L"lists", 0x02, L"a//b\tab/", {}, 12, 0, 0, 0, L'L', L"a//b\tab/"},
      {L"picker",
       0x10,
       L"(null)",
       {nullptr, L"d_states", L"state_name", L"state_code"},
       20,
       100,
       12,
       0,
       L'p',
       L"(null)"},
      {L"plain", 0x01, L"(null)", {}, 40, 0, 0, 0, 0, L"(null)"},
      {L"phone", 0x20, L"(null)", {L"(###) ###-####"}, 0, 0, 0, 2, L'#', L"(null)", 1},
      {L"spun", 0x20 | 0x20000000 | 0x08000000, L"low\t1/", {L"##0", nullptr, L"1~10"}, 2, 0, 0, 2, 0, L"low\t1/"},
  };
  auto unescaped = [](const wchar_t* text) {
    std::wstring out;
    for (const wchar_t* p = text; *p; ++p) {
      if (p[0] == L'\\' && p[1] == L't') {
        out += L'\t';
        ++p;
      } else {
        out += *p;
      }
    }
    return out;
  };
  // Writing the rows did not load the cache, so the load that follows reads them from the
  // database.
  ASSERT_EQ(KcDbEditStylesLoaded(t_), 0);
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1) << Msg(t_);
  for (const Expected& e : expected) {
    SCOPED_TRACE(Narrow(e.name));
    // The painter's cache and block.
    const KcDbStoredEditStyle* first = KcDbFindStoredEditStyle(t_, e.name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sequence, 1);
    EXPECT_EQ(first->rowForm, 1);
    KcDbEditStyleRequest request{};
    request.pool = pool_;
    ASSERT_EQ(KcDbLoadNamedEditStyle(t_, &request, e.name), 1);
    const KcDbEditStyleBlock* b = request.block;
    EXPECT_EQ(b->editStyle, e.flags);
    EXPECT_EQ(OrEmpty(b->codeTable), unescaped(e.codeTable));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(OrEmpty(b->texts[i]), OrEmpty(e.texts[i])) << i;
    EXPECT_EQ(b->kindValue, e.limit);
    EXPECT_EQ(b->kindShorts[0], e.percent);
    EXPECT_EQ(b->kindShorts[1], e.lines);
    EXPECT_EQ(b->kindShorts[2], e.dataType);
    EXPECT_EQ(b->accelerator, e.accelerator);
    EXPECT_EQ(b->focusRectangle, e.focus);
    EXPECT_EQ(std::wstring(b->name), e.name);
    KcDbFreeEditStyleBlock(pool_, request.block, 1);
    // The generator's one-row form.
    KcDbEditStyle style{};
    ASSERT_EQ(KcDbCatalogEditStyle(t_, e.name, &style), 1) << Msg(t_);
    EXPECT_EQ(style.optionWord, e.flags);
    EXPECT_EQ(OrEmpty(style.valueText), unescaped(e.generatorValues));
    EXPECT_EQ(OrEmpty(style.format), OrEmpty(e.texts[0]));
    EXPECT_EQ(style.limit, e.limit);
    // These two texts were allocated from the record's pool and belong to the caller, who frees
    // them one by one.
    if (style.valueText) KcPoolFree(t_->pool, style.valueText);
    if (style.format) KcPoolFree(t_->pool, style.format);
  }
  // The number mask's type digit is what the Name lists match.
  EXPECT_EQ(OrEmpty(KcDbFindStoredEditStyle(t_, L"phone")->dataType), L"1");
  KcDbCommit(t_);
}

TEST_P(DbTest, RowsComeBeforeTheOneRowTableAndAWrittenStyleIsCachedAtOnce) {
  ASSERT_TRUE(
      Exec(t_,
           L"create table kx_catalog_editstyles (name varchar(40), option_word integer, value_text varchar(200), "
           L"format varchar(80), limit_value integer, data_type varchar(1))"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('Phone', 32, null, '###-####', 0, '0')"));
  ASSERT_TRUE(Exec(t_, L"insert into kx_catalog_editstyles values ('old', 1, null, null, 10, null)"));
  // The cache is loaded before the write, so the checks after it show that a write changes the
  // loaded entries too.
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1) << Msg(t_);
  ASSERT_EQ(KcDbStoredEditStyleCount(t_), 2);
  // Changing the one-row style writes rows that take its place, in the loaded cache too.
  StyleRows rows;
  // isNew is 0 because the style is meant to replace the stored "Phone"; the name matches without
  // case.
  rows.Add(L"PHONE", 90, L"(###) ###-####", L"01", 0x20, 0);
  ASSERT_EQ(Write(t_, pool_, rows), 1) << Msg(t_);
  // Still two: the rows take the place of the one-row style instead of standing beside it.
  ASSERT_EQ(KcDbStoredEditStyleCount(t_), 2);
  const KcDbStoredEditStyle* phone = KcDbFindStoredEditStyle(t_, L"phone");
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(phone->rowForm, 1);
  EXPECT_EQ(OrEmpty(phone->format), L"(###) ###-####");
  // A new record reads the rows first and the one-row table's styles without rows.
  KcDbTransaction* other = Connect(L"");
  ASSERT_EQ(KcDbLoadEditStyles(other), 1) << Msg(other);
  ASSERT_EQ(KcDbStoredEditStyleCount(other), 2);
  // The entries are in name order, and each style is read in one form: "old" from the one-row
  // table, and the phone style from its rows, although the one-row table still has it.
  EXPECT_EQ(std::wstring(KcDbStoredEditStyleAt(other, 0)->name), L"old");
  EXPECT_EQ(KcDbStoredEditStyleAt(other, 0)->rowForm, 0);
  EXPECT_EQ(OrEmpty(KcDbStoredEditStyleAt(other, 1)->text), L"(###) ###-####");
  KcDbEditStyle style{};
  ASSERT_EQ(KcDbCatalogEditStyle(other, L"Phone", &style), 1);
  EXPECT_EQ(OrEmpty(style.format), L"(###) ###-####");
  KcPoolFree(other->pool, style.format);
  // The option word 1 with no format leaves nothing to free here; the limit comes from the one-row
  // table.
  ASSERT_EQ(KcDbCatalogEditStyle(other, L"old", &style), 1);
  EXPECT_EQ(style.limit, 10);
  KcDbCommit(other);
  KcDbRelease(other);
  // A style written again keeps only its new rows.
  StyleRows shorter;
  shorter.Add(L"phone", 90, L"###", L"0", 0x20, 0);
  ASSERT_EQ(Write(t_, pool_, shorter), 1) << Msg(t_);
  // The row written as "PHONE" is gone and the new one under "phone" is the only one, so a rewrite
  // removes the old rows without regard to case.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows"), 1);
}

TEST_P(DbTest, RefusedAndFailedStyleWritesLeaveTheCatalogueAsItWas) {
  StyleRows first;
  first.Add(L"kept", 89, L"5", nullptr, 0x01).Add(L"kept", 89, L"@@@", L"1");
  ASSERT_EQ(Write(t_, pool_, first), 1) << Msg(t_);
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1);
  // A new style under a stored name is refused.
  StyleRows again;
  // Marked as new, but "KEPT" matches the stored "kept" without case, so the write is refused
  // instead of replacing the style.
  again.Add(L"KEPT", 89, L"9", nullptr, 0x01, 1);
  EXPECT_EQ(Write(t_, pool_, again), 0);
  EXPECT_NE(t_->errorCode, 0);
  EXPECT_EQ(Narrow(t_->message), "Edit style already exists.");
  // Rows no style can be made of are refused before the database sees them.
  const std::wstring tooLong(41, L'n');
  // The four faults are a name of 41 characters, one more than the column holds, the unknown kind
  // 12, a sequence number of 0, and the number 1 used twice in one style.
  StyleRows bad[4];
  bad[0].Add(tooLong.c_str(), 89, L"1", nullptr);
  bad[1].Add(L"kind", 12, L"1", nullptr);
  bad[2].Add(L"seq", 89, L"1", nullptr);
  bad[2].rows[0].sequence = 0;
  bad[3].Add(L"twice", 89, L"1", nullptr).Add(L"twice", 89, L"2", nullptr);
  bad[3].rows[1].sequence = 1;
  for (StyleRows& rows : bad) {
    EXPECT_EQ(Write(t_, pool_, rows), 0);
    EXPECT_EQ(Narrow(t_->message), "The edit style rows are not valid.");
  }
  EXPECT_EQ(KcDbWriteCatalogRows(t_, nullptr, nullptr), 0);
  EXPECT_EQ(KcDbWriteCatalogRows(nullptr, nullptr, nullptr), 0);
  // A write the database fails half-way is rolled back whole, the earlier styles stay.
  ASSERT_TRUE(Exec(t_, L"drop table kx_catalog_editstyle_rows"));
  // The check on seq lets the first two rows of a style in and fails the third, which puts the
  // failure in the middle of a write.
  ASSERT_TRUE(
      Exec(t_,
           L"create table kx_catalog_editstyle_rows (name varchar(40), seq integer check (seq < 3), kind integer, "
           L"value1 varchar(2000), value2 varchar(2000), is_new integer, flags integer)"));
  // Accepted as new although the loaded cache still knows "kept": whether a name is taken is
  // decided by the stored rows, and the table has just been made again.
  ASSERT_EQ(Write(t_, pool_, first), 1) << Msg(t_);
  StyleRows both;
  both.Add(L"other", 89, L"1", nullptr, 0x01);
  both.Add(L"kept", 89, L"7", nullptr, 0x01, 0).Add(L"kept", 89, L"", nullptr).Add(L"kept", 89, L"x", nullptr);
  // "other" is complete before "kept" fails at its third row. The counts below show that a failure
  // undoes the style it hits and not the styles written before it: "other" has its row, and "kept"
  // has its two old ones.
  EXPECT_EQ(Write(t_, pool_, both), 0);
  EXPECT_NE(t_->errorCode, 0);
  EXPECT_FALSE(std::string(Narrow(t_->message)).empty());
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows where name = 'other'"), 1);
  EXPECT_EQ(Count(t_, L"select count(*) from kx_catalog_editstyle_rows where name = 'kept'"), 2);
  // Count reads the value itself: 5 is from the earlier write, where the failed one would have
  // left 7.
  EXPECT_EQ(Count(t_, L"select value1 from kx_catalog_editstyle_rows where name = 'kept' and seq = 1"), 5);
  // The cache holds what is stored.
  ASSERT_NE(KcDbFindStoredEditStyle(t_, L"kept"), nullptr);
  EXPECT_EQ(OrEmpty(KcDbFindStoredEditStyle(t_, L"kept")->text), L"5");
}

TEST_P(DbTest, StyleNamesAndValuesReachTheCatalogueOnlyAsParameters) {
  const wchar_t* hostile = L"x'); DROP TABLE kx_keys; --";
  ASSERT_TRUE(Exec(t_, L"create table kx_keys (a integer)"));
  StyleRows rows;
  // The name and the values each hold quotes, and the name a whole statement. The name has to
  // match itself again when the style is looked up below.
  rows.Add(hostile, 89, L"1", L"'", 0x01).Add(hostile, 89, L"'; delete from kx_keys; '", L"\"");
  ASSERT_EQ(Write(t_, pool_, rows), 1) << Msg(t_);
  // 0 means that the table still exists and is empty; if it had been dropped, the answer would be
  // -1.
  EXPECT_EQ(Count(t_, L"select count(*) from kx_keys"), 0);
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1);
  KcDbEditStyleRequest request{};
  request.pool = pool_;
  ASSERT_EQ(KcDbLoadNamedEditStyle(t_, &request, hostile), 1);
  EXPECT_EQ(OrEmpty(request.block->texts[0]), L"'; delete from kx_keys; '");
  // The lone quote came through as the accelerator, so it was neither doubled nor lost on the way.
  EXPECT_EQ(request.block->accelerator, L'\'');
  KcDbFreeEditStyleBlock(pool_, request.block, 1);
}

TEST_P(DbTest, AnyRowsInTheCatalogueAreReadWithoutHarm) {
  // Rows written by anything: odd kinds, sequences, gaps, numbers and long texts.
  ASSERT_TRUE(Exec(t_,
                   L"create table kx_catalog_editstyle_rows (name varchar(40), seq integer, kind integer, "
                   L"value1 varchar(2000), value2 varchar(2000), is_new integer, flags integer)"));
  // A fixed seed makes the rows come out the same on each run, so a failure can be repeated. The
  // generator drops the low eight bits, which vary least, and returns 0 to 65535.
  uint32_t seed = 86;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
  const wchar_t* values[] = {L"null", L"''",   L"'~'",    L"'/'",   L"'//'", L"'99999999999999'",
                             L"'-7'", L"',,'", L"'100,'", L"'abc'", L"'9'"};
  for (int i = 0; i < 60; ++i) {
    wchar_t sql[400];
    // The rows fall on eight names, s0 to s7, with sequence numbers from -1 to 4 and kinds from 83
    // to 92, so some are outside what a writer would be allowed and many styles have gaps or
    // repeats.
    _snwprintf(sql, 399, L"insert into kx_catalog_editstyle_rows values ('s%d', %d, %d, %ls, %ls, %d, %d)",
               static_cast<int>(next() % 8), static_cast<int>(next() % 6) - 1, 83 + static_cast<int>(next() % 10),
               values[next() % 11], values[next() % 11], static_cast<int>(next() % 2), static_cast<int>(next()));
    ASSERT_TRUE(Exec(t_, sql));
  }
  ASSERT_EQ(KcDbLoadEditStyles(t_), 1) << Msg(t_);
  for (int i = 0; i < 8; ++i) {
    const std::wstring name = L"s" + std::to_wstring(i);
    KcDbEditStyleRequest request{};
    request.pool = pool_;
    // Either answer is accepted, since it depends on the rows whether a style can be made. What
    // counts is that the readers come back and that the memory of a successful read can be freed.
    if (KcDbLoadNamedEditStyle(t_, &request, name.c_str()) == 1) KcDbFreeEditStyleBlock(pool_, request.block, 1);
    KcDbEditStyle style{};
    if (KcDbCatalogEditStyle(t_, name.c_str(), &style) == 1) {
      if (style.valueText) KcPoolFree(t_->pool, style.valueText);
      if (style.format) KcPoolFree(t_->pool, style.format);
    }
  }
  KcDbCommit(t_);
}

// Rule rows written by anything (nulls, empty and long names, quotes, repeats) are read into
// the table of rules without harm: every named row's first entry is found under its name.
TEST_P(DbTest, AnyValidationRowsAreReadWithoutHarm) {
  ASSERT_TRUE(Exec(t_, L"create table kx_orders (id integer primary key, item varchar(20))"));
  ASSERT_TRUE(Exec(t_,
                   L"create table kx_catalog_columns (table_name varchar(40), column_name varchar(40), "
                   L"label varchar(40), heading varchar(40), format varchar(40), edit_style varchar(40), "
                   L"initial_value varchar(40), validation_rule varchar(2000))"));
  ASSERT_TRUE(Exec(t_,
                   L"create table kxcatvld (kxv_name varchar(2000), kxv_vald varchar(2000), kxv_type integer, "
                   L"kxv_cntr integer, kxv_msg varchar(2000))"));
  uint32_t seed = 141;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
  const std::wstring longText(1500, L'x');
  // These are SQL literals with their quotes, so 'o''q' stands for the name o'q. "r1" and "R1" are
  // there to meet under one name.
  const std::wstring texts[] = {
      L"null", L"''", L"'r1'", L"'R1'", L"'o''q'", L"'~'", L"'@'", L"'@a @b'", L"'" + longText + L"'"};
  for (int i = 0; i < 40; ++i) {
    const std::wstring sql = L"insert into kxcatvld values (" + texts[next() % 9] + L", " + texts[next() % 9] + L", " +
                             std::to_wstring(next() % 90) + L", null, " + texts[next() % 9] + L")";
    ASSERT_TRUE(Exec(t_, sql));
  }
  // Describing a select reads the rules only when a column names one, so this row is needed to
  // have them read at all. Its rule name has 1500 characters.
  ASSERT_TRUE(Exec(t_,
                   L"insert into kx_catalog_columns (table_name, column_name, validation_rule) values "
                   L"('kx_orders', 'item', '" +
                       longText + L"')"));
  KCLIST list = nullptr;
  ASSERT_EQ(KcDbDescribeSelect(t_, L"select id, item from kx_orders", nullptr, 0, &list), 1) << Msg(t_);
  KcDbFreeSelectColumns(t_, list);
  ASSERT_NE(t_->validationRules, nullptr);
  auto* table = static_cast<KCHASH>(t_->validationRules);
  for (const wchar_t* name : {L"r1", L"o'q", L"~", L"@", L"@a @b", longText.c_str()}) {
    const auto* rule = static_cast<const KcDbValidationRule*>(KcHashFind(table, name));
    // The rows are drawn at random, so a name may not have come up; then there is nothing to check
    // for it.
    if (!rule) continue;
    EXPECT_EQ(_wcsicmp(rule->name, name), 0);
    // Some rows have a NULL rule text, so an entry must either have a text or not exist.
    EXPECT_NE(rule->rule, nullptr);
    // A rule without a message has none, never an empty text.
    if (rule->message != nullptr) {
      EXPECT_NE(rule->message[0], L'\0');
    }
  }
  // Rows with an empty name are in the table as well, but they must not become an entry.
  EXPECT_EQ(KcHashFind(table, L""), nullptr);
  KcDbCommit(t_);
}

// The procedures a listing holds as "owner.name;number" (system ones marked "!").
std::vector<std::wstring> ProcedureLines(KCLIST list, const std::wstring& prefix) {
  std::vector<std::wstring> lines;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    const auto* p = static_cast<const KcDbProcedure*>(item);
    const std::wstring name = p->name ? p->name : L"";
    // The server's database is shared and has many functions of its own, so only names with the
    // prefix are kept.
    if (name.rfind(prefix, 0) != 0) continue;
    lines.push_back(std::wstring(p->system ? L"!" : L"") + (p->owner ? p->owner : L"") + L"." + name + L";" +
                    std::to_wstring(p->number));
  }
  // Sorted here, so the expected lines do not depend on the order of the listing.
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_P(DbTest, ProceduresTheirParametersAndTextsAreListed) {
  // The names the procedure picker shows: the database system and the connected user.
  wchar_t dbms[64], database[64], user[64], cut[3];
  ASSERT_EQ(KcDbConnectionNames(t_, dbms, database, user, 64), 1) << Msg(t_);
  EXPECT_EQ(std::wstring(dbms), pg() ? L"PostgreSQL" : L"SQLite");
  if (pg()) {
    EXPECT_EQ(std::wstring(user), user_);
  }
  // Each name is optional, and a null skips it. With room for 3 the name is cut to two characters
  // and a terminator: "Po" or "SQ".
  ASSERT_EQ(KcDbConnectionNames(t_, cut, nullptr, nullptr, 3), 1);
  EXPECT_EQ(std::wstring(cut), std::wstring(dbms).substr(0, 2));
  if (!pg()) {
    // SQLite has none: an empty listing, no text.
    KCLIST list = nullptr;
    ASSERT_EQ(KcDbListProcedures(t_, KC_DB_PROC_ALL, &list), 1) << Msg(t_);
    EXPECT_EQ(KcListCount(list), 0u);
    KcDbFreeProcedures(t_, list);
    // The fields are the name, the owner, the group number and the system mark. Asking for the
    // text of a procedure that does not exist must leave the output null and a negative error
    // code.
    KcDbProcedure none{const_cast<wchar_t*>(L"kx_none"), nullptr, 1, 0};
    wchar_t* text = nullptr;
    EXPECT_EQ(KcDbGetProcedureText(t_, &none, &text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_LT(t_->errorCode, 0);
    return;
  }
  ASSERT_TRUE(Exec(t_,
                   L"create or replace function kx_proc_emps(p_dept integer, p_name varchar) returns "
                   L"table(id integer, name varchar) as $$ select 1, p_name where p_dept > 0 $$ language sql"));
  ASSERT_TRUE(Exec(t_, L"create or replace function kx_proc_none() returns integer as $$ select 7 $$ language sql"));
  ASSERT_TRUE(Exec(t_,
                   L"create or replace function kx_proc_dirs(in a integer, inout b numeric(9,2), out c date) as $$ "
                   L"begin b := b * 2; c := current_date; end $$ language plpgsql"));
  KCLIST list = nullptr;
  ASSERT_EQ(KcDbListProcedures(t_, KC_DB_PROC_ALL, &list), 1) << Msg(t_);
  EXPECT_EQ(ProcedureLines(list, L"kx_proc_"),
            (std::vector<std::wstring>{L"public.kx_proc_dirs;1", L"public.kx_proc_emps;1", L"public.kx_proc_none;1"}));
  // The database's own functions are listed as system procedures.
  bool systemListed = false;
  const KcDbProcedure* emps = nullptr;
  const KcDbProcedure* dirs = nullptr;
  const KcDbProcedure* none = nullptr;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    const auto* p = static_cast<const KcDbProcedure*>(item);
    // The listing covers system procedures too; one from pg_catalog with the mark is enough.
    if (p->owner && std::wstring(p->owner) == L"pg_catalog") systemListed = systemListed || p->system == 1;
    // These pointers lead into the list, which must stay until the arguments and the text have
    // been read below.
    if (std::wstring(p->name) == L"kx_proc_emps") emps = p;
    if (std::wstring(p->name) == L"kx_proc_dirs") dirs = p;
    if (std::wstring(p->name) == L"kx_proc_none") none = p;
  }
  EXPECT_TRUE(systemListed);
  ASSERT_TRUE(emps && dirs && none);

  // Parameters in order with their directions and host types; result columns left out.
  struct Case {
    const KcDbProcedure* procedure;
    std::vector<std::wstring> expected;  // "name direction hostType"
  } cases[] = {
      {emps, {L"p_dept 1 5", L"p_name 1 2"}},
      {dirs, {L"a 1 5", L"b 3 4", L"c 2 7"}},
      {none, {}},
  };
  for (const Case& c : cases) {
    KCLIST args = nullptr;
    ASSERT_EQ(KcDbListProcedureArgs(t_, c.procedure, &args), 1) << Msg(t_);
    std::vector<std::wstring> got;
    for (void* item = KcListFirst(args); item != nullptr; item = KcListNext(args)) {
      const auto* a = static_cast<const KcDbProcedureArg*>(item);
      got.push_back(std::wstring(a->name) + L" " + std::to_wstring(a->direction) + L" " + std::to_wstring(a->hostType));
    }
    EXPECT_EQ(got, c.expected) << Narrow(c.procedure->name);
    KcDbFreeProcedureArgs(t_, args);
  }

  // The text of a procedure; names reach the database only as parameters.
  wchar_t* text = nullptr;
  ASSERT_EQ(KcDbGetProcedureText(t_, emps, &text), 1) << Msg(t_);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::wstring(text).find(L"FUNCTION public.kx_proc_emps(p_dept integer"), std::wstring::npos)
      << Narrow(text);
  EXPECT_NE(std::wstring(text).find(L"where p_dept > 0"), std::wstring::npos) << Narrow(text);
  KcDbFreeList(t_, text);
  KcDbProcedure hostile{const_cast<wchar_t*>(L"x' or '1'='1"), const_cast<wchar_t*>(L"public' or '1'='1"), 1, 0};
  text = nullptr;
  // Both names hold conditions that would match every procedure if they became part of a query's
  // text. As parameters they match none, so the text is reported as not found, while the list of
  // arguments succeeds and is empty.
  EXPECT_EQ(KcDbGetProcedureText(t_, &hostile, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_NE(std::wstring(t_->message).find(L"was not found"), std::wstring::npos) << Msg(t_);
  KCLIST args = nullptr;
  ASSERT_EQ(KcDbListProcedureArgs(t_, &hostile, &args), 1) << Msg(t_);
  EXPECT_EQ(KcListCount(args), 0u);
  KcDbFreeProcedureArgs(t_, args);
  // Freed after the last use of emps, dirs and none, which point into it.
  KcDbFreeProcedures(t_, list);
  KcDbCommit(t_);

  // The picker's execute text runs as a call: the group number dropped, the bindings by
  // name given in their order (a value holding commas and "=" kept whole).
  ASSERT_EQ(KcDbExecProcedure(t_, L"execute public.kx_proc_emps;1 p_dept = 5, p_name = 'x y, = z'", 1), 1) << Msg(t_);
  KCLIST columns = nullptr;
  ASSERT_EQ(KcDbFetch(t_, 0, &columns), 1) << Msg(t_);
  ASSERT_EQ(KcListCount(columns), 2u);
  std::vector<std::vector<int32_t>> buffers;
  for (void* item = KcListFirst(columns); item != nullptr; item = KcListNext(columns)) {
    auto* c = static_cast<KcDbColumn*>(item);
    // Each column gets room for its width in two-byte characters, or 80 bytes if that is more,
    // plus the indicator. The integer and the text column can so be treated alike.
    auto& buffer = buffers.emplace_back(1 + (std::max<size_t>(2 * static_cast<size_t>(c->width), 80) + 3) / 4, 0);
    c->buffer = buffer.data();
    c->value = buffer.data() + 1;
  }
  // The function gives one row, so one fetch is enough; the rest of the result is given up by the
  // two calls after the check.
  ASSERT_EQ(KcDbFetchRow(t_, &columns), 1) << Msg(t_);
  std::vector<std::wstring> row;
  for (void* item = KcListFirst(columns); item != nullptr; item = KcListNext(columns))
    row.push_back(Render(*static_cast<KcDbColumn*>(item)));
  // The 1 is the constant that the function selects. The second value is the bound p_name, whole
  // with its comma and equals sign, so the argument list was not split inside the quotes.
  EXPECT_EQ(row, (std::vector<std::wstring>{L"1", L"x y, = z"}));
  KcDbErrorDone(t_);
  KcDbCommit(t_);
  // A name with a semicolon followed by anything but a group number is refused.
  EXPECT_EQ(KcDbDeclareProcedure(t_, L"execute public.kx_proc_emps;drop 1", 1), 0);
  // PostgreSQL tells functions apart by their input arguments, so a drop has to name the types.
  // The out argument c of kx_proc_dirs is not part of that, hence just integer and numeric.
  for (auto drop : {L"drop function kx_proc_emps(integer, varchar)", L"drop function kx_proc_none()",
                    L"drop function kx_proc_dirs(integer, numeric)"})
    KcDbExecImmediate(t_, drop);
  KcDbCommit(t_);
}

}  // namespace
