// Reports that save their changes to real databases: SQLite (a database file made for
// the test) and, when the test cluster runs, PostgreSQL. Every test starts from a
// fresh table t, retrieves it into a report, edits the rows through the item setters,
// row insertion and deletion, saves, and reads back what the database holds.
#pragma once

#include "rowdata/tests/retrieve_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowdata/row_edit.h"
#include "rowdata/save_changes.h"
#include "rowdata/update_sql_internal.h"

namespace updatetest {

using namespace retrievetest;

// Rows as the database holds them: one text per row, its columns joined by "|",
// "-" for null, ordered by the first column.
class Rows {
 public:
  explicit Rows(const Database& db) : db_(db) {
    pool_ = KcPoolCreate(0);
    const std::wstring params = L"ConnectString=" + Quoted(db.connectString) + L",AutoCommit=1";
    KcDbTransInit(pool_, L"ODBC", L"", db.user.c_str(), db.password.c_str(), params.c_str(), 0, &t_);
    if (t_ && t_->errorCode == 0) KcDbConnect(t_, L"", L"", L"", 0);
  }
  ~Rows() {
    if (t_) KcDbTransFree(t_);
    KcPoolDestroy(pool_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  bool Ok() const { return t_ && t_->errorCode == 0 && t_->connected; }
  std::string Message() const { return t_ ? Narrow(t_->message) : "no record"; }
  bool Run(const std::wstring& sql) { return KcDbExecImmediate(t_, sql.c_str()) != 0 && t_->errorCode == 0; }
  int32_t RunCount(const std::wstring& sql) {
    if (!Run(sql)) return -100;
    return KcDbRowCount(t_);
  }

  // The rows of a query, every column fetched as text.
  std::vector<std::wstring> Query(const std::wstring& sql) {
    std::vector<std::wstring> out;
    KCLIST columns = nullptr;
    if (!KcDbPrepare(t_, sql.c_str(), 1) || !KcDbExecute(t_, 1, nullptr) || !KcDbFetch(t_, 1, &columns) || !columns) {
      out.push_back(L"<error " + Wide(Message()) + L">");
      return out;
    }
    std::vector<std::vector<int32_t>> buffers;
    for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
      auto* c = static_cast<KcDbColumn*>(item);
      buffers.emplace_back(260, 0);
      c->hostType = KC_DB_HOST_VARCHAR;
      c->width = 256;
      c->buffer = buffers.back().data();
      c->value = buffers.back().data() + 1;
    }
    while (KcDbFetchRow(t_, nullptr) && t_->errorCode == 0) {
      std::wstring line;
      size_t i = 0;
      for (void* item = KcListFirst(columns); item; item = KcListNext(columns), ++i) {
        if (i) line += L"|";
        const std::vector<int32_t>& b = buffers[i];
        std::wstring field =
            b[0] < 0 ? std::wstring(L"-") : std::wstring(reinterpret_cast<const wchar_t*>(b.data() + 1));
        // SQLite writes a whole double as "2.0", PostgreSQL as "2".
        if (field.size() > 2 && field.compare(field.size() - 2, 2, L".0") == 0 &&
            field.find_first_not_of(L"-0123456789") == field.size() - 2)
          field.resize(field.size() - 2);
        line += field;
      }
      out.push_back(line);
    }
    for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
      auto* c = static_cast<KcDbColumn*>(item);
      c->buffer = nullptr;
      c->value = nullptr;
    }
    KcDbErrorDone(t_);
    return out;
  }
  KcDbTransaction* Transaction() const { return t_; }

 private:
  Database db_;
  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
};

inline std::wstring Join(const std::vector<std::wstring>& lines) {
  std::wstring out;
  for (const auto& l : lines) out += l + L"\n";
  return out;
}

// The database of a test: "sqlite" (a new file) or "postgresql" (the test cluster).
class DatabaseTest : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    const std::wstring kind = GetParam();
    if (kind == L"sqlite") {
      path_ = TempFile(L"kx_update_");
      db_.name = kind;
      db_.connectString = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path_);
    } else {
      std::string reason;
      auto pg = PostgreSql(&reason);
      if (!pg) GTEST_SKIP() << reason;
      db_ = *pg;
    }
    rows_ = std::make_unique<Rows>(db_);
    ASSERT_TRUE(rows_->Ok()) << rows_->Message();
  }
  // Whatever a case left open goes here, however the case ended: a transaction that
  // outlived a failed check would hold its locks and keep the next case waiting.
  void TearDown() override {
    host_.Close();
    for (auto& [pool, t] : hostTransactions_) {
      if (t->connected) KcDbRollback(t);
      KcDbTransFree(t);
      KcPoolDestroy(pool);
    }
    hostTransactions_.clear();
    rows_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  // A connected transaction of the host's own (not committing by itself), rolled back
  // and freed when the case ends; null when it cannot connect.
  KcDbTransaction* HostTransaction() {
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    const std::wstring params = L"ConnectString=" + Quoted(db_.connectString);
    KcDbTransInit(pool, L"ODBC", L"", db_.user.c_str(), db_.password.c_str(), params.c_str(), 0, &t);
    if (!t) {
      KcPoolDestroy(pool);
      return nullptr;
    }
    hostTransactions_.emplace_back(pool, t);
    return t->errorCode == 0 && KcDbConnect(t, L"", L"", L"", 0) ? t : nullptr;
  }
  bool IsPg() const { return db_.name == L"postgresql"; }

  // A fresh table from its statements.
  void Table(const std::vector<std::wstring>& statements) {
    for (const auto& s : statements) ASSERT_TRUE(rows_->Run(s)) << Narrow(s) << ": " << rows_->Message();
  }

  // Compiles the report and connects it with the connect parameters' extra text (for
  // example ",DisableBind=1").
  void Open(const std::wstring& source, const std::wstring& extra = L"") {
    std::string error;
    ASSERT_TRUE(host_.Open(source, &error)) << error;
    host_.Connect(db_, extra);
  }

  int Update() {
    host_.heard.clear();
    return gvReportUpdate(host_.instance, 1);
  }
  GVTableData* Data() const { return host_.instance->rowData; }
  std::wstring LastError() const {
    const wchar_t* text = Data()->lastErrorText;
    return text ? text : L"";
  }
  // The statements the save announced, in order.
  std::vector<std::wstring> Statements() const { return host_.Statements(); }

  int Status(int32_t row, int kind = 0) { return gvItemRowStatus(Data(), host_.instance, kind, row); }
  int ItemModified(int32_t row, int column) { return gvItemIsModified(Data(), host_.instance, 0, row, column); }
  int SetText(int32_t row, int column, const wchar_t* text) {
    return gvItemSetString(Data(), host_.instance, 0, row, column, text);
  }
  int SetNumber(int32_t row, int column, double value) {
    return gvItemSetDouble(Data(), host_.instance, 0, row, column, &value);
  }
  int SetLong(int32_t row, int column, int32_t value) {
    return gvItemSetLong(Data(), host_.instance, 0, row, column, &value);
  }

  Database db_;
  std::wstring path_;
  std::unique_ptr<Rows> rows_;
  RetrieveHost host_;
  std::vector<std::pair<KCPOOL, KcDbTransaction*>> hostTransactions_;
};

inline std::wstring Report(const std::wstring& columns, const std::wstring& retrieve, const std::wstring& extra) {
  return L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(" + columns + L" retrieve=\"" +
         retrieve + L"\" " + extra + L")\r\n";
}

}  // namespace updatetest
