// 1,000 blobs of 64 KB written and read back through the engine against a plain ODBC loop
// over the same SQLite database. The engine side gives every row's table-blob cell new
// bytes, saves the report (each changed cell written by its key clause after its row) and
// retrieves it again (each row's cell read by its key clause); the loop connects, prepares
// the same two statements the engine's blob statements send, binds the bytes or reads them
// in chunks row by row, and commits once (goal: ratio under 1.5).
#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_odbc.h"
#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "model/gridvale.h"
#include "rowdata/blob_values.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/save_changes.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kRows = 1000;
constexpr uint32_t kBytes = 64 * 1024;

std::wstring g_connect;
GVInstance* g_report = nullptr;
int g_round = 0;  // every round writes other bytes than the one before
std::vector<uint8_t> g_bytes(kBytes);

[[noreturn]] void Fail(const char* what, const std::wstring& detail = L"") {
  std::fprintf(stderr, "bench_blob: %s %ls\n", what, detail.c_str());
  std::exit(1);
}

// The bytes of a row in a round: a pattern that differs by row and round.
void Fill(int round, int32_t id) {
  const uint32_t seed = static_cast<uint32_t>(round) * 2654435761u + static_cast<uint32_t>(id);
  for (uint32_t i = 0; i < kBytes; i += 4) {
    const uint32_t word = seed ^ (i * 40503u);
    std::memcpy(g_bytes.data() + i, &word, 4);
  }
}

void MakeDatabase(const std::wstring& path) {
  DeleteFileW(path.c_str());
  const std::wstring fill =
      L"INSERT INTO b (id) WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE "
      L"x < " +
      std::to_wstring(kRows) + L") SELECT x FROM r";
  const std::wstring failed =
      bench_odbc::ExecuteAll(g_connect, {L"CREATE TABLE b (id INTEGER PRIMARY KEY, doc BLOB)", fill});
  if (!failed.empty()) Fail("cannot make the database:", failed);
}

void OpenReport() {
  const wchar_t source[] =
      L"release 17;\ngridvale(processing=0)\ndetail(height=60)\n"
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=blob name=doc dbname=\"doc\") "
      L"retrieve=\"select id from b order by id\" update=\"b\")\n"
      L"tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"50\" width=\"80\" table=\"b\" keyclause=\"id = :id\" "
      L"filetype=\"img\")\n";
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  g_report = gvCompile(source, error, nullptr, nullptr);
  if (!g_report || !g_report->report || !g_report->report->InitData()) Fail("the report does not compile:", error);
  bench_odbc::ConnectReport(g_report, g_connect);
  if (gvRetrieve(g_report, 0, nullptr) != kRows) Fail("the retrieve failed");
}

// The first and last word of a row's bytes in a round, to check what came back.
bool Matches(const uint8_t* bytes, uint32_t length, int round, int32_t id) {
  if (length != kBytes) return false;
  Fill(round, id);
  return std::memcmp(bytes, g_bytes.data(), 16) == 0 &&
         std::memcmp(bytes + kBytes - 16, g_bytes.data() + kBytes - 16, 16) == 0;
}

void EngineWriteRead(benchmark::State& state) {
  for (auto _ : state) {
    const int round = ++g_round;
    GVTableData* data = g_report->rowData;
    for (int32_t row = 0; row < kRows; ++row) {
      Fill(round, row + 1);
      GVBlobValue* value = gvNewBlobValue(g_report, g_bytes.data(), kBytes);
      if (!value) Fail("no memory for a blob");
      value->rowIndex = row;
      if (data->primary->SetItemTracked(row, 2, value) != 0) Fail("cannot set a blob");
    }
    if (gvTableUpdate(g_report, 1) != 0) {
      const wchar_t* message = g_report->rowData->lastErrorText;
      Fail("the save failed:", message ? message : L"");
    }
    if (gvRetrieve(g_report, 0, nullptr) != kRows) Fail("the retrieve failed");
    state.PauseTiming();
    for (int32_t row : {0, kRows / 2, kRows - 1}) {
      auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row, 2));
      if (!value || !Matches(value->bytes, value->length, round, row + 1)) Fail("the engine read other bytes");
      data->primary->ReleaseItem(row, 2, value);
    }
    state.ResumeTiming();
  }
}

// The plain loop: one connection, the UPDATE prepared once with the bytes and the key
// bound, executed for each row, one commit; then the SELECT prepared once with the key
// bound, executed for each row and its value read in 64 KB chunks.
void PlainOdbc(benchmark::State& state) {
  for (auto _ : state) {
    const int round = ++g_round;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    if (!bench_odbc::PlainConnect(g_connect, &env, &dbc)) Fail("the plain loop cannot connect");
    SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::wstring update = L"UPDATE b SET doc = ? WHERE id = ?";
    if (!SQL_SUCCEEDED(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(update.data()), SQL_NTS))) Fail("SQLPrepare");
    SQLINTEGER id = 0;
    SQLLEN bytesLength = kBytes, idLength = 0;
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, kBytes, 0, g_bytes.data(), kBytes,
                     &bytesLength);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &idLength);
    for (int32_t row = 1; row <= kRows; ++row) {
      Fill(round, row);
      id = row;
      if (!SQL_SUCCEEDED(SQLExecute(stmt))) Fail("SQLExecute");
      SQLLEN count = 0;
      SQLRowCount(stmt, &count);
      if (count != 1) Fail("a row was not updated");
    }
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) Fail("SQLEndTran");
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    std::wstring select = L"SELECT doc FROM b WHERE id = ?";
    if (!SQL_SUCCEEDED(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(select.data()), SQL_NTS))) Fail("SQLPrepare");
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &idLength);
    std::vector<uint8_t> read(kBytes);
    for (int32_t row = 1; row <= kRows; ++row) {
      id = row;
      if (!SQL_SUCCEEDED(SQLExecute(stmt)) || !SQL_SUCCEEDED(SQLFetch(stmt))) Fail("SQLExecute of the read");
      std::vector<uint8_t> value;
      for (;;) {
        SQLLEN got = 0;
        const SQLRETURN r = SQLGetData(stmt, 1, SQL_C_BINARY, read.data(), static_cast<SQLLEN>(read.size()), &got);
        if (r == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(r) || got == SQL_NULL_DATA) Fail("SQLGetData");
        const size_t part =
            got == SQL_NO_TOTAL || got > static_cast<SQLLEN>(read.size()) ? read.size() : static_cast<size_t>(got);
        value.insert(value.end(), read.begin(), read.begin() + static_cast<std::ptrdiff_t>(part));
        if (r == SQL_SUCCESS) break;
      }
      SQLCloseCursor(stmt);
      if (row == 1 || row == kRows) {
        state.PauseTiming();
        if (!Matches(value.data(), static_cast<uint32_t>(value.size()), round, row)) Fail("the loop read other bytes");
        state.ResumeTiming();
      }
    }
    // The reads' transaction ends too: a connection left in one keeps its lock.
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  const std::wstring path = std::wstring(dir, n) + L"kx_bench_blob_" + std::to_wstring(GetCurrentProcessId()) + L".db";
  g_connect = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path);
  MakeDatabase(path);
  OpenReport();
  const int result = kxbench::RunAlternating(argc, argv, "write and read back 1,000 blobs of 64 KB (aim < 1.5)",
                                             "blob/engine", EngineWriteRead, "blob/odbc_loop", PlainOdbc);
  gvDestroyInstance(g_report);
  DeleteFileW(path.c_str());
  return result;
}
