// Reports that retrieve from real databases: a SQLite database file made for the test
// through the SQLite3 ODBC driver (which opens its Database= path as a Linux path) and,
// when the test cluster runs, PostgreSQL. The host side is a callback that records the
// notifications and answers them as a test asks.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/utf8.h"
#include "expr/report_queries.h"
#include "expr/syntax_context.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace retrievetest {

inline std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

using kxsupport::Narrow;

inline std::wstring TempFile(const wchar_t* stem) {
  static int counter = 0;
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir, n) + stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter) +
         L".db";
}

// A text in single quotes for the connect parameters ('' stands for one quote).
inline std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"'";
  for (wchar_t c : text) {
    if (c == L'\'') out += L'\'';
    out += c;
  }
  return out + L"'";
}

// Where a database is and how to reach it.
struct Database {
  std::wstring name;           // "sqlite" or "postgresql"
  std::wstring connectString;  // the ODBC connection string
  std::wstring user, password;
};

// The PostgreSQL test cluster's settings, or why there is none.
inline std::optional<Database> PostgreSql(std::string* reason) {
  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) {
    if (reason) *reason = pg.reason;
    return std::nullopt;
  }
  return Database{L"postgresql", pg.connect, pg.user, pg.password};
}

// Runs statements on a database outside the engine (set-up and checks).
class DirectConnection {
 public:
  explicit DirectConnection(const Database& db) {
    pool_ = KcPoolCreate(0);
    const std::wstring params = L"ConnectString=" + Quoted(db.connectString) + L",AutoCommit=1";
    KcDbTransInit(pool_, L"ODBC", L"", db.user.c_str(), db.password.c_str(), params.c_str(), 0, &t_);
    if (t_ && t_->errorCode == 0) KcDbConnect(t_, L"", L"", L"", 0);
  }
  ~DirectConnection() {
    if (t_) KcDbTransFree(t_);
    KcPoolDestroy(pool_);
  }
  DirectConnection(const DirectConnection&) = delete;
  DirectConnection& operator=(const DirectConnection&) = delete;

  bool Ok() const { return t_ && t_->errorCode == 0 && t_->connected; }
  std::string Message() const { return t_ ? Narrow(t_->message) : "no record"; }
  bool Run(const std::wstring& sql) { return KcDbExecImmediate(t_, sql.c_str()) != 0 && t_->errorCode == 0; }
  // The number of rows a count(*) query gives, -1 on failure.
  int Count(const std::wstring& sql) {
    if (!KcDbPrepare(t_, sql.c_str(), 1) || !KcDbExecute(t_, 1, nullptr) || !KcDbFetch(t_, 1, nullptr)) return -1;
    KcDbColumn* c = static_cast<KcDbColumn*>(KcListFirst(t_->columns));
    if (!c) return -1;
    int32_t buffer[24] = {};
    c->buffer = buffer;
    c->value = buffer + 1;
    c->hostType = KC_DB_HOST_DOUBLE;
    if (!KcDbFetchRow(t_, nullptr) || t_->errorCode != 0) return -1;
    double value = 0;
    memcpy(&value, buffer + 1, sizeof value);
    c->buffer = nullptr;
    c->value = nullptr;
    KcDbErrorDone(t_);
    return static_cast<int>(value);
  }

 private:
  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
};

// The database of a test parameterised by kind: "sqlite" a new file (its path in *path,
// named after `stem`), "postgresql" the test cluster; none with the reason to skip.
inline std::optional<Database> TestDatabase(const std::wstring& kind, const wchar_t* stem, std::wstring* path,
                                            std::string* reason) {
  if (kind != L"sqlite") return PostgreSql(reason);
  *path = TempFile(stem);
  Database db;
  db.name = kind;
  db.connectString = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(*path);
  return db;
}

// Makes `table` anew with `create` and fills it with the insert statements.
template <class Rows>
::testing::AssertionResult MakeTable(const Database& db, const wchar_t* table, const wchar_t* create,
                                     const Rows& rows) {
  DirectConnection direct(db);
  if (!direct.Ok()) return ::testing::AssertionFailure() << direct.Message();
  direct.Run(std::wstring(L"DROP TABLE IF EXISTS ") + table);
  if (!direct.Run(create)) return ::testing::AssertionFailure() << direct.Message();
  for (const wchar_t* row : rows)
    if (!direct.Run(row)) return ::testing::AssertionFailure() << direct.Message();
  return ::testing::AssertionSuccess();
}

// One notification as the host saw it.
struct Heard {
  int code;
  uint32_t args[8];
  std::wstring text;  // argument 2 of 1536, argument 3 of 2319
};

// The report under test and its host.
class RetrieveHost {
 public:
  ~RetrieveHost() { Close(); }
  void Close() {
    if (instance) {
      if (current() == this) current() = nullptr;
      gvDestroyInstance(instance);
    }
    instance = nullptr;
  }

  // Compiles the report and gives it its window-less data side and the host callback.
  bool Open(const std::wstring& source, std::string* error) {
    Close();
    wchar_t message[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), message, nullptr, nullptr);
    if (!instance) {
      if (error) *error = Narrow(message);
      return false;
    }
    if (gvInitDataSide(instance) != 1) return false;
    current() = this;
    gvSetHostCallback(instance, &Callback, 0);
    return true;
  }

  // The report's own connection settings for a database.
  void Connect(const Database& db, const std::wstring& extra = L"") {
    gvSetConnectionSetting(instance, 1, L"ODBC");
    gvSetConnectionSetting(instance, 2, db.user.c_str());
    gvSetConnectionSetting(instance, 3, db.password.c_str());
    for (int n = 4; n <= 7; ++n) gvSetConnectionSetting(instance, n, L"");
    const std::wstring params = L"ConnectString=" + Quoted(db.connectString) + extra;
    gvSetConnectionSetting(instance, 8, params.c_str());
  }

  // Retrieves with arguments given as texts (converted by the declared types).
  int32_t Retrieve(const std::vector<std::wstring>& texts = {}) {
    heard.clear();
    if (texts.empty()) return gvRetrieve(instance, 0, nullptr);
    int bad = 0;
    GVRetrieveValues* arguments = gvRetrieveArgsFromTexts(instance, texts, &bad);
    if (!arguments) return -100 - bad;
    const int32_t result = gvRetrieve(instance, 0, arguments);
    gvFreeRetrieveArgs(instance, arguments);
    return result;
  }

  int32_t Rows() const { return instance->rowData->primary->rowCount; }
  std::wstring Message() const {
    const wchar_t* text = gvLastRetrieveMessage(instance);
    return text ? text : L"";
  }
  // The statements the engine announced before running them.
  std::vector<std::wstring> Statements() const {
    std::vector<std::wstring> out;
    for (const Heard& h : heard)
      if (h.code == GV_NOTIFY_SQL_PREVIEW) out.push_back(h.text);
    return out;
  }
  const Heard* Find(int code) const {
    for (const Heard& h : heard)
      if (h.code == code) return &h;
    return nullptr;
  }

  // The describe answer to a request ("(null)" for none).
  std::wstring Describe(const std::wstring& request) {
    wchar_t* answer = gvQueryDescribe(instance, request.c_str());
    if (!answer) return L"(null)";
    std::wstring text(answer);
    KcPoolFree(instance->pool, answer);
    return text;
  }

  // Item texts: strings as they are, other values by the item formatter; "<null>".
  std::wstring Text(int32_t row, int column) {
    wchar_t buffer[256] = {};
    wchar_t* text = buffer;
    const int result =
        gvItemGetText(instance->rowData, instance, 0, row, column, &text, 0, 256, nullptr, nullptr, 0, nullptr);
    if (result == GV_ITEM_NULL) return L"<null>";
    if (result != GV_ITEM_OK) return L"<error " + std::to_wstring(result) + L">";
    return buffer;
  }
  double Number(int32_t row, int column) {
    double value = -12345;
    gvItemGetNumber(instance->rowData, instance, 0, row, column, &value, 0);
    return value;
  }
  bool IsNull(int32_t row, int column) {
    int isNull = 0;
    gvItemIsNull(instance->rowData, instance, 0, row, column, 0, &isNull);
    return isNull != 0;
  }

  GVInstance* instance = nullptr;
  std::vector<Heard> heard;
  // Answers a notification (code, the host's record so far); 0 when not set.
  std::function<int32_t(int code)> answer;

 private:
  static RetrieveHost*& current() {
    static RetrieveHost* host = nullptr;
    return host;
  }
  static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
    RetrieveHost* host = current();
    if (!host || !host->instance) return 0;
    Heard h{static_cast<int>(HIWORD(wParam)), {}, {}};
    memcpy(h.args, host->instance->eventArgs, sizeof h.args);
    const wchar_t* text = nullptr;
    if (h.code == GV_NOTIFY_DB_ERROR) text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(h.args[1]));
    if (h.code == GV_NOTIFY_SQL_PREVIEW) text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(h.args[2]));
    if (text) h.text = text;
    host->heard.push_back(h);
    if (host->answer) {
      const int32_t answer = host->answer(h.code);
      // The answer may have been to destroy the report.
      if (host->instance) gvSetNotifyAnswer(host->instance, answer);
    }
    return 0;
  }
};

}  // namespace retrievetest
