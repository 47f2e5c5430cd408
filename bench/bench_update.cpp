// Saving 10,000 modified rows to SQLite through the engine against a plain ODBC loop in
// the same run: the loop connects, prepares the same UPDATE statement the engine sends,
// binds the same values row by row, executes, and commits once, as the save does on the
// report's own connection (goal: ratio under 1.1).
#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_odbc.h"
#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/save_changes.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kRows = 10000;
// The statement the engine sends for a row whose s and n changed (where option 0).
constexpr wchar_t kUpdate[] = L"UPDATE u SET s = ?, n = ? WHERE id = ? ";

std::wstring g_connect;
GVInstance* g_report = nullptr;
int g_round = 0;  // every round writes other values than the one before

[[noreturn]] void Fail(const char* what, const std::wstring& detail = L"") {
  std::fprintf(stderr, "bench_update: %s %ls\n", what, detail.c_str());
  std::exit(1);
}

void MakeDatabase(const std::wstring& path) {
  DeleteFileW(path.c_str());
  const std::wstring fill = L"INSERT INTO u WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < " +
                            std::to_wstring(kRows) + L") SELECT x, 'row ' || x, x * 0.5 FROM r";
  const std::wstring failed = bench_odbc::ExecuteAll(
      g_connect, {L"CREATE TABLE u (id INTEGER PRIMARY KEY, s VARCHAR(20), n DOUBLE PRECISION)", fill});
  if (!failed.empty()) Fail("cannot make the database:", failed);
}

void OpenReport() {
  const wchar_t source[] =
      L"release 17;\ngridvale(processing=0)\ndetail(height=60)\n"
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(20) name=s dbname=\"s\" "
      L"update=yes) column=(type=number name=n dbname=\"n\" update=yes) retrieve=\"select id, s, n from u order by "
      L"id\" "
      L"update=\"u\")\n";
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  g_report = gvCompile(source, error, nullptr, nullptr);
  if (!g_report || !g_report->report || !g_report->report->InitData()) Fail("the report does not compile:", error);
  bench_odbc::ConnectReport(g_report, g_connect);
  if (gvRetrieve(g_report, 0, nullptr) != kRows) Fail("the retrieve failed");
}

std::wstring TextOf(int round, int32_t id) { return L"v" + std::to_wstring(round) + L"_" + std::to_wstring(id); }
double NumberOf(int round, int32_t id) { return id + round * 0.25; }

// Every row gets new values of s and n.
void ModifyRows(int round) {
  GVTableData* data = g_report->rowData;
  for (int32_t row = 1; row <= kRows; ++row) {
    const std::wstring text = TextOf(round, row);
    const double number = NumberOf(round, row);
    if (gvItemSetString(data, g_report, 0, row, 2, text.c_str()) != 0 ||
        gvItemSetDouble(data, g_report, 0, row, 3, &number) != 0)
      Fail("cannot set the values");
  }
}

void EngineSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ModifyRows(++g_round);
    state.ResumeTiming();
    if (gvTableUpdate(g_report, 1) != 0) {
      const wchar_t* message = g_report->rowData->lastErrorText;
      Fail("the save failed:", message ? message : L"");
    }
  }
}

// The plain loop: one connection, one transaction, the statement prepared once, its three
// parameters bound and executed for each row, one commit.
void PlainOdbc(int round) {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT stmt = nullptr;
  if (!bench_odbc::PlainConnect(g_connect, &env, &dbc)) Fail("the plain loop cannot connect");
  SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  std::wstring text = kUpdate;
  if (!SQL_SUCCEEDED(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) Fail("SQLPrepare");
  wchar_t s[32] = {};
  double n = 0;
  SQLINTEGER id = 0;
  SQLLEN sLength = 0, nLength = 0, idLength = 0;
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 20, 0, s, sizeof s, &sLength);
  SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &n, 0, &nLength);
  SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &id, 0, &idLength);
  for (int32_t row = 1; row <= kRows; ++row) {
    const std::wstring value = TextOf(round, row);
    wcsncpy(s, value.c_str(), 31);
    sLength = static_cast<SQLLEN>(value.size() * sizeof(wchar_t));
    n = NumberOf(round, row);
    id = row;
    if (!SQL_SUCCEEDED(SQLExecute(stmt))) Fail("SQLExecute");
    SQLLEN count = 0;
    SQLRowCount(stmt, &count);
    if (count != 1) Fail("a row was not updated");
  }
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) Fail("SQLEndTran");
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void OdbcLoop(benchmark::State& state) {
  for (auto _ : state) PlainOdbc(++g_round);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  const std::wstring path =
      std::wstring(dir, n) + L"kx_bench_update_" + std::to_wstring(GetCurrentProcessId()) + L".db";
  g_connect = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path);
  MakeDatabase(path);
  OpenReport();
  // Five runs of each side, taking turns; the ratio is of each side's fastest.
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("update/engine_save", EngineSave, kRows)->Unit(benchmark::kMillisecond);
    table.Add("update/odbc_loop", OdbcLoop, kRows)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"save 10,000 modified rows, per row (aim < 1.1)", "update/engine_save", "update/odbc_loop"}});
  gvDestroyInstance(g_report);
  DeleteFileW(path.c_str());
  return result;
}
