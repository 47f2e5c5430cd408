// Retrieval from SQLite through the engine against a plain ODBC loop over the same
// query in the same run (SQLExecDirect, SQLFetch, SQLGetData of every column): 100,000
// rows of 8 columns into memory storage (goal: ratio under 1.3). Then, with the values
// in the temporary row file, 100,000, 1,000,000 and 2,000,000 rows with the report's
// bytes a row against its row record (goal: under 1.25 times) and, at 1,000,000 rows,
// the process's peak working set (goal: under 110 MB) and those rows sorted by two keys
// against std::stable_sort of the same values (goal: under 3x).
#include <windows.h>

#include <psapi.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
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
#include "rowdata/filter_sort.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kSmallRows = 100000;
constexpr int32_t kLargeRows = 2000000;
constexpr int32_t kSortedRows = 1000000;  // the rows of the peak working set and the sort
constexpr wchar_t kSmallQuery[] = L"select id, name, a, b, c, d, e, f from small";

std::wstring g_connect;  // the ODBC connection string of the benchmark's database

[[noreturn]] void Fail(const char* what, const std::wstring& detail = L"") {
  std::fprintf(stderr, "bench_retrieve: %s %ls\n", what, detail.c_str());
  std::exit(1);
}

// The two tables, 8 columns each: every value differs from row to row, a few are null.
void MakeDatabase(const std::wstring& path) {
  DeleteFileW(path.c_str());
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  const std::wstring params = L"ConnectString='" + g_connect + L"',AutoCommit=1";
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
  if (!t || t->errorCode) Fail("no transaction", t ? t->message : L"");
  KcDbConnect(t, L"", L"", L"", 0);
  if (t->errorCode) Fail("cannot connect:", t->message);
  for (const wchar_t* table : {L"small", L"large"}) {
    const int32_t rows = std::wstring(table) == L"small" ? kSmallRows : kLargeRows;
    const std::wstring create = std::wstring(L"CREATE TABLE ") + table +
                                L" (id INTEGER, name VARCHAR(20), a DOUBLE PRECISION, b DOUBLE PRECISION, "
                                L"c INTEGER, d DATE, e VARCHAR(10), f DOUBLE PRECISION)";
    const std::wstring fill = std::wstring(L"INSERT INTO ") + table +
                              L" WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                              std::to_wstring(rows) +
                              L") SELECT x, 'name ' || ((x * 7919) % 100003), x * 0.25, "
                              L"CASE WHEN x % 97 = 0 THEN NULL ELSE (x % 1000) * 1.5 END, x % 5000, "
                              L"date('2020-01-01', '+' || (x % 3000) || ' days'), 'e' || (x % 100), x / 3.0 FROM n";
    if (!KcDbExecImmediate(t, create.c_str()) || !KcDbExecImmediate(t, fill.c_str())) Fail("cannot fill:", t->message);
  }
  KcDbTransFree(t);
  KcPoolDestroy(pool);
}

std::wstring Report(const wchar_t* query, const wchar_t* storage) {
  return std::wstring(
             L"release 17;\ngridvale(processing=0)\ndetail(height=60)\n"
             L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\")"
             L" column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\")"
             L" column=(type=long name=c dbname=\"c\") column=(type=date name=d dbname=\"d\")"
             L" column=(type=char(10) name=e dbname=\"e\") column=(type=number name=f dbname=\"f\")"
             L" retrieve=\"") +
         query + L"\" data.storage=" + storage + L")\n";
}

GVInstance* OpenReport(const wchar_t* query, const wchar_t* storage) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(Report(query, storage).c_str(), error, nullptr, nullptr);
  if (!instance || !instance->report || !instance->report->InitData()) Fail("the report does not compile:", error);
  gvSetConnectionSetting(instance, 1, L"ODBC");
  for (int n = 2; n <= 7; ++n) gvSetConnectionSetting(instance, n, L"");
  // Statements commit themselves: the SQLite driver reads a whole result into memory
  // before the first row when it runs inside an explicit transaction.
  gvSetConnectionSetting(instance, 8, (L"ConnectString='" + g_connect + L"',AutoCommit=1").c_str());
  return instance;
}

int32_t Retrieve(GVInstance* instance) {
  const int32_t rows = gvRetrieve(instance, 0, nullptr);
  if (rows < 0) {
    const wchar_t* message = gvLastRetrieveMessage(instance);
    Fail("the retrieve failed:", message ? message : L"");
  }
  return rows;
}

// The plain loop: every column of every row read with SQLGetData.
int32_t PlainOdbc(const wchar_t* query) {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT stmt = nullptr;
  if (!bench_odbc::PlainConnect(g_connect, &env, &dbc)) Fail("the plain loop cannot connect");
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  std::wstring text = query;
  if (!SQL_SUCCEEDED(SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) Fail("SQLExecDirect");
  int32_t rows = 0;
  SQLINTEGER id = 0, c = 0;
  double a = 0, b = 0, f = 0;
  SQLWCHAR name[21], e[11];
  SQL_DATE_STRUCT d{};
  SQLLEN got = 0;
  double check = 0;
  while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    SQLGetData(stmt, 1, SQL_C_SLONG, &id, sizeof id, &got);
    SQLGetData(stmt, 2, SQL_C_WCHAR, name, sizeof name, &got);
    SQLGetData(stmt, 3, SQL_C_DOUBLE, &a, sizeof a, &got);
    SQLGetData(stmt, 4, SQL_C_DOUBLE, &b, sizeof b, &got);
    SQLGetData(stmt, 5, SQL_C_SLONG, &c, sizeof c, &got);
    SQLGetData(stmt, 6, SQL_C_TYPE_DATE, &d, sizeof d, &got);
    SQLGetData(stmt, 7, SQL_C_WCHAR, e, sizeof e, &got);
    SQLGetData(stmt, 8, SQL_C_DOUBLE, &f, sizeof f, &got);
    check += a + f + id + c;
    ++rows;
  }
  benchmark::DoNotOptimize(check);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return rows;
}

GVInstance* g_small = nullptr;

void EngineRetrieve(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Retrieve(g_small));
}

void OdbcLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainOdbc(kSmallQuery));
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double PeakWorkingSetMb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// The sort keys of one row as the baseline sorts them: c ascending, name descending,
// nulls first.
struct Keys {
  int32_t c;
  bool cNull;
  std::wstring name;
  bool nameNull;
};

// The first `rows` rows of the large table.
std::wstring LargeQuery(int32_t rows) {
  return L"select id, name, a, b, c, d, e, f from large where id <= " + std::to_wstring(rows);
}

uint32_t PoolBytes(GVInstance* instance) {
  KcPoolStatsRecord pool{};
  KcPoolStats(instance->pool, &pool);
  return pool.total;
}

// The report's bytes a row (what its pool grew by) against its row record, its slots and
// header, at each count of disk rows.
struct RowBytes {
  int32_t rows;
  double report, record;
};
std::vector<RowBytes> g_rowBytes;

// `rows` rows with their values in the row file, their bytes a row kept in g_rowBytes.
GVInstance* DiskRows(int32_t rows) {
  GVInstance* instance = OpenReport(LargeQuery(rows).c_str(), L"disk");
  const uint32_t before = PoolBytes(instance);
  auto start = std::chrono::steady_clock::now();
  if (Retrieve(instance) != rows) Fail("the disk retrieve brought another row count");
  const double seconds = Seconds(start);
  const double perRow = static_cast<double>(PoolBytes(instance) - before) / rows;
  const double record = sizeof(void*) * static_cast<double>(instance->rowData->slotsPerRow) + sizeof(GVRowHeader);
  std::printf("retrieve %d rows, data.storage=disk: %.2f s; %.1f bytes a row, the row record %.0f bytes\n", rows,
              seconds, perRow, record);
  std::fflush(stdout);
  g_rowBytes.push_back({rows, perRow, record});
  return instance;
}

void LargeRows() {
  const double before = PeakWorkingSetMb();
  gvDestroyInstance(DiskRows(kSmallRows));
  GVInstance* instance = DiskRows(kSortedRows);
  const int32_t rows = kSortedRows;
  KcPoolStatsRecord pool{};
  KcPoolStats(instance->pool, &pool);
  std::printf(
      "%d rows: peak working set %.1f MB (%.1f MB before the reports; goal < 110 MB); the report's pool "
      "%.1f MB in %u blocks\n",
      rows, PeakWorkingSetMb(), before, pool.total / (1024.0 * 1024.0), pool.count);

  // The same values for the baseline, read once.
  GVDataBuffer* primary = instance->rowData->primary;
  std::vector<Keys> values(static_cast<size_t>(rows));
  for (int32_t r = 0; r < rows; ++r) {
    void** row = primary->rows[r];
    Keys& k = values[static_cast<size_t>(r)];
    void* c = gvFetchItemValue(instance, 5, primary->storageKind, row[5]);
    k.cNull = !c;
    k.c = c ? *static_cast<int32_t*>(c) : 0;
    gvReleaseItemValue(instance, 5, primary->storageKind, c);
    void* name = gvFetchItemValue(instance, 2, primary->storageKind, row[2]);
    k.nameNull = !name;
    if (name) k.name = static_cast<wchar_t*>(name);
    gvReleaseItemValue(instance, 2, primary->storageKind, name);
  }
  std::vector<void**> original(primary->rows, primary->rows + rows);
  if (gvParseSortCriteria(instance, L"c A, name D", nullptr, 0) != 1) Fail("the sort text");

  double ours = 1e30, baseline = 1e30;
  for (int round = 0; round < 3; ++round) {
    std::copy(original.begin(), original.end(), primary->rows);
    auto start = std::chrono::steady_clock::now();
    if (gvSort(instance, 0) != 1) Fail("the sort did not run");
    ours = std::min(ours, Seconds(start));

    std::vector<Keys> copy = values;
    start = std::chrono::steady_clock::now();
    std::stable_sort(copy.begin(), copy.end(), [](const Keys& x, const Keys& y) {
      if (x.cNull != y.cNull) return x.cNull;
      if (!x.cNull && x.c != y.c) return x.c < y.c;
      if (x.nameNull != y.nameNull) return x.nameNull;
      return !x.nameNull && lstrcmpW(x.name.c_str(), y.name.c_str()) > 0;
    });
    baseline = std::min(baseline, Seconds(start));
    benchmark::DoNotOptimize(copy.data());
  }
  gvDestroyInstance(instance);
  gvDestroyInstance(DiskRows(kLargeRows));

  kxbench::PrintRatioHeading("bytes a disk row", "bytes");
  for (const RowBytes& b : g_rowBytes) {
    const std::string label = std::to_string(b.rows) + " rows: report over row record (aim < 1.25)";
    kxbench::PrintRatioRow(label.c_str(), b.report, b.record);
  }
  kxbench::PrintRatioHeading("sort of 1,000,000 disk rows", "ms");
  kxbench::PrintRatioRow("two keys: gvSort over std::stable_sort (aim < 3)", ours * 1000, baseline * 1000);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  const std::wstring path = std::wstring(dir, n) + L"kx_bench_retrieve.db";
  // StepAPI=1 lets the driver step through a result instead of reading all of it into
  // memory first; both roads use the same connection.
  g_connect = L"DRIVER=SQLite3;StepAPI=1;Database=" + kxsupport::DriverPath(path);
  MakeDatabase(path);

  LargeRows();

  g_small = OpenReport(kSmallQuery, L"memory");
  // Both roads must see the same rows before their times mean anything.
  if (Retrieve(g_small) != kSmallRows || PlainOdbc(kSmallQuery) != kSmallRows) Fail("the row counts differ");
  kxbench::RatioTable table;
  // Each side five times, the two taking turns; the table keeps each side's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("retrieve_100k/engine", EngineRetrieve, kSmallRows)->Unit(benchmark::kMillisecond);
    table.Add("retrieve_100k/odbc_loop", OdbcLoop, kSmallRows)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"retrieve 100k rows x 8 (aim < 1.3)", "retrieve_100k/engine", "retrieve_100k/odbc_loop"}});
  gvDestroyInstance(g_small);
  DeleteFileW(path.c_str());
  return result;
}
