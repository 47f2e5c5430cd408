// The connection the database tests of kxcommon share: a record connected through ODBC to
// SQLite (a database file of the test's own in the temporary folder) or to the database
// of the PostgreSQL test cluster (skipped when there is none), the fixture parameterised
// over both, and the small helpers their cases use.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"

namespace kxdbtest {

using kxsupport::Narrow;

// The record's message, for a failure's text.
inline std::string Msg(const KcDbTransaction* t) { return t == nullptr ? "(no record)" : Narrow(t->message); }

// The text with each single quote doubled, for a quoted connect parameter.
inline std::wstring Doubled(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'\'') out += c;
  }
  return out;
}

// The statements the last request left in the record's list.
inline std::vector<std::wstring> Statements(const KcDbTransaction* t) {
  std::vector<std::wstring> out;
  if (t->statementList == nullptr) return out;
  for (void* item = KcListFirst(t->statementList); item != nullptr; item = KcListNext(t->statementList))
    out.push_back(static_cast<const wchar_t*>(item));
  return out;
}

// A database file of this process in the temporary folder: STEM, the process id, ".db".
inline std::wstring TempDatabasePath(const std::wstring& stem) {
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir, n) + stem + std::to_wstring(GetCurrentProcessId()) + L".db";
}

struct Backend {
  const char* name;
  bool postgres;
};

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

// A record of its own pool connected to the backend; the SQLite file at sqlitePath is made
// afresh and removed with the record. Without a PostgreSQL server skip() says why and there
// is no record.
class DbConnection {
 public:
  DbConnection(bool postgres, std::wstring sqlitePath) {
    pool_ = KcPoolCreate(0);
    std::wstring connect, password;
    if (postgres) {
      kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
      if (!pg.ok) {
        skip_ = pg.reason;
        return;
      }
      connect = pg.connect;
      user_ = pg.user;
      password = pg.password;
    } else {
      path_ = std::move(sqlitePath);
      DeleteFileW(path_.c_str());
      connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    const std::wstring params = L"ConnectString='" + Doubled(connect) + L"'";
    init_ = KcDbTransInit(pool_, L"ODBC", L"", user_.c_str(), password.c_str(), params.c_str(), 0, &t_);
    if (t_ != nullptr) connect_ = KcDbConnect(t_, L"", L"", L"", 0);
  }
  ~DbConnection() {
    if (t_ != nullptr) KcDbRelease(t_);
    KcPoolDestroy(pool_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  KCPOOL pool() const { return pool_; }
  KcDbTransaction* t() const { return t_; }
  const std::string& skip() const { return skip_; }
  // The PostgreSQL login; empty on SQLite.
  const std::wstring& user() const { return user_; }
  bool ok() const { return t_ != nullptr && t_->connected != 0; }
  // What KcDbTransInit and KcDbConnect answered.
  int initResult() const { return init_; }
  int connectResult() const { return connect_; }

 private:
  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
  std::wstring path_, user_;
  std::string skip_;
  int init_ = 0, connect_ = 0;
};

// A test run once on SQLite and once on PostgreSQL: SetUp connects pool_ and t_ (or skips),
// TearDown releases them. A derived SetUp calls this one first and returns when it skipped
// or failed; a derived TearDown cleans up on t_ (when not null) and calls this one last.
class DbConnectionTest : public ::testing::TestWithParam<Backend> {
 protected:
  explicit DbConnectionTest(std::wstring sqlitePath) : sqlitePath_(std::move(sqlitePath)) {}

  void SetUp() override {
    db_ = std::make_unique<DbConnection>(pg(), sqlitePath_);
    if (!db_->skip().empty()) GTEST_SKIP() << db_->skip();
    pool_ = db_->pool();
    t_ = db_->t();
    user_ = db_->user();
    ASSERT_EQ(db_->initResult(), 1) << Msg(t_);
    ASSERT_NE(t_, nullptr);
    ASSERT_EQ(t_->errorCode, 0) << Msg(t_);
    ASSERT_EQ(db_->connectResult(), 1) << Msg(t_);
    ASSERT_EQ(t_->errorCode, 0) << Msg(t_);
    ASSERT_TRUE(db_->ok()) << Msg(t_);
  }

  void TearDown() override {
    db_.reset();
    t_ = nullptr;
    pool_ = nullptr;
  }

  bool pg() const { return GetParam().postgres; }

  // Runs the statement and commits; a failed statement is rolled back.
  ::testing::AssertionResult Exec(const std::wstring& sql) {
    if (!KcDbExecImmediate(t_, sql.c_str())) {
      const std::string message = Msg(t_);
      KcDbRollback(t_);
      return ::testing::AssertionFailure() << message << " in " << Narrow(sql);
    }
    if (!KcDbCommit(t_)) return ::testing::AssertionFailure() << "commit: " << Msg(t_);
    return ::testing::AssertionSuccess();
  }

  // Makes the request; its statements, or a failure with the record's message.
  ::testing::AssertionResult Request(int32_t code) {
    t_->requestCode = code;
    if (!KcDbRequest(t_) || t_->errorCode != KC_DB_OK)
      return ::testing::AssertionFailure() << "request " << code << ": " << Msg(t_);
    return ::testing::AssertionSuccess();
  }

  // Runs what the last request queued, as the painter's runner does, and commits.
  ::testing::AssertionResult RunQueued() {
    for (const std::wstring& text : Statements(t_))
      if (!KcDbExecImmediate(t_, text.c_str()))
        return ::testing::AssertionFailure() << Msg(t_) << " in " << Narrow(text);
    if (!KcDbCommit(t_)) return ::testing::AssertionFailure() << "commit: " << Msg(t_);
    return ::testing::AssertionSuccess();
  }

  // The number in the first column of the query's first row; -1 when the query fails.
  long Count(const std::wstring& sql) {
    if (!KcDbPrepare(t_, sql.c_str(), 1) || !KcDbFetch(t_, 1, nullptr)) return -1;
    auto* column = static_cast<KcDbColumn*>(KcListFirst(t_->columns));
    int32_t buffer[24] = {};
    column->buffer = buffer;
    column->value = buffer + 1;
    if (!KcDbExecute(t_, 1, nullptr) || !KcDbFetchRow(t_, nullptr)) return -1;
    const long value = std::wcstol(reinterpret_cast<const wchar_t*>(buffer + 1), nullptr, 10);
    KcDbErrorDone(t_);
    KcDbCommit(t_);
    return value;
  }

  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
  std::wstring user_;

 private:
  std::wstring sqlitePath_;
  std::unique_ptr<DbConnection> db_;
};

}  // namespace kxdbtest
