// 50,000 rows from SQLite into PostgreSQL: the pipeline engine's execute (retrieval and
// transfer, every value bound) against a loop of kxcommon's own calls doing the same: the
// same SELECT fetched row by row, one prepared INSERT bound with the row's values and run,
// a commit per 1,000 rows on both sides. Without the PostgreSQL test cluster (tools/
// pgtest.sh, its folder pgtest beside the program's folder or KX_PGTEST_DIR) both sides
// write into a second SQLite database instead, and the table says so.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/temp.h"

namespace {

// The source fill, the row count check and both benchmarks' item counts use this number, so a run
// counts only when exactly this many rows arrive.
constexpr int kRows = 50000;
constexpr int kCommit = 1000;
// BoundInsertLoop reads these columns by position, c[0] for id up to c[4] for note, so the order
// must match its host types and its INSERT list.
const wchar_t kSelect[] = L"SELECT id, name, amount, born, note FROM src";

[[noreturn]] void Fail(const char* what, KcDbTransaction* t = nullptr) {
  std::fprintf(stderr, "bench_pipeline: %s %ls\n", what, t ? t->message : L"");
  std::exit(1);
}

// Wraps the driver's connect string as a quoted ConnectString parameter, which means a quote
// inside it has to be doubled: a folder named o'k becomes o''k. Any failure ends the program, so
// callers use the result without a check.
KcDbTransaction* Connect(KCPOOL pool, const std::wstring& connect, const std::wstring& user,
                         const std::wstring& password) {
  std::wstring doubled;
  for (wchar_t c : connect) {
    doubled += c;
    if (c == L'\'') doubled += c;
  }
  const std::wstring params = L"ConnectString='" + doubled + L"'";
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &t);
  if (!t || KcDbConnect(t, L"", L"", L"", 0) != 1) Fail("cannot connect", t);
  return t;
}

// Commits at once, so a table creation or a DELETE is never left pending in the transaction that a
// benchmark then fills.
void Exec(KcDbTransaction* t, const std::wstring& sql) {
  if (!KcDbExecImmediate(t, sql.c_str())) Fail("statement failed", t);
  KcDbCommit(t);
}

struct Setup {
  KCPOOL pool = nullptr;
  KcDbTransaction* source = nullptr;
  KcDbTransaction* dest = nullptr;
  bool postgres = false;
};

// The static is built on the first call and shared by both benchmarks, so the 50,000 source rows
// are written once and every run reads the same data.
Setup& The() {
  static Setup s = [] {
    Setup s;
    s.pool = KcPoolCreate(0);
    const std::wstring file = kxsupport::FreshTempPath(L"bench_pipeline", L"source.db");
    s.source = Connect(s.pool, L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(file), L"", L"");
    Exec(s.source,
         L"CREATE TABLE src (id integer NOT NULL, name varchar(40), amount decimal(10,2), born date, "
         L"note text, PRIMARY KEY (id))");
    KcDbBeginTransaction(s.source);
    for (int i = 1; i <= kRows; ++i) {
      wchar_t row[256];
      // Row 7 gives 'name 7', 7.07, '2007-08-08' and a NULL note, as every seventh note is null.
      // Days stay within 1 to 28, which makes the date valid in any month.
      _snwprintf(row, 255, L"INSERT INTO src VALUES (%d, 'name %d', %d.%02d, '20%02d-%02d-%02d', %ls)", i, i, i % 9999,
                 i % 100, i % 30, i % 12 + 1, i % 28 + 1, i % 7 ? L"'a note of the row'" : L"NULL");
      // _snwprintf writes no terminator when the text fills its limit, so the last element is set
      // by hand.
      row[255] = 0;
      if (!KcDbExecImmediate(s.source, row)) Fail("cannot fill", s.source);
    }
    KcDbCommit(s.source);
    kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
    s.postgres = pg.ok;
    if (pg.ok) {
      s.dest = Connect(s.pool, pg.connect, pg.user, pg.password);
    } else {
      const std::wstring dest = kxsupport::FreshTempPath(L"bench_pipeline", L"dest.db");
      s.dest = Connect(s.pool, L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(dest), L"", L"");
    }
    // The drop fails when no dst exists yet, and its result is ignored. The commit ends that
    // transaction, since PostgreSQL refuses further statements in one where a statement failed,
    // and the reset clears the error before the CREATE.
    KcDbExecImmediate(s.dest, L"DROP TABLE dst");
    KcDbCommit(s.dest);
    KcDbResetError(s.dest);
    Exec(s.dest,
         L"CREATE TABLE dst (id integer NOT NULL, name varchar(40), amount numeric(10,2), born date, "
         L"note text, PRIMARY KEY (id))");
    return s;
  }();
  return s;
}

// Both sides insert ids 1 to 50,000 under a primary key, so rows left from the previous run would
// collide.
void Empty(Setup& s) { Exec(s.dest, L"DELETE FROM dst"); }

void CheckRows(Setup& s, benchmark::State& state) {
  if (!KcDbExecute(s.dest, 1, L"SELECT CAST(count(*) AS VARCHAR(20)) FROM dst") || !KcDbFetch(s.dest, 1, nullptr))
    Fail("count", s.dest);
  auto* c = static_cast<KcDbColumn*>(KcListFirst(s.dest->columns));
  // Element 0 is the indicator and the text starts at element 1. That leaves 156 bytes, or 78 wide
  // characters, for a count cast to at most 20.
  int32_t buffer[40] = {};
  c->buffer = buffer;
  c->value = nullptr;
  if (!KcDbFetchRow(s.dest, nullptr)) Fail("count row", s.dest);
  const long n = std::wcstol(reinterpret_cast<wchar_t*>(buffer + 1), nullptr, 10);
  // The column outlives this stack buffer, so it must let go of it before the function returns.
  c->buffer = nullptr;
  KcDbErrorDone(s.dest);
  KcDbCommit(s.dest);
  if (n != kRows) state.SkipWithError("not every row arrived");
}

// The engine: describe, the retrieval and the transfer, as the painter's Execute does.
void PipelineExecute(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    state.PauseTiming();
    Empty(s);
    // Each run has its own pool, destroyed only after both described records are released.
    KCPOOL pool = KcPoolCreate(0);
    PipelineDefinition p{};
    p.pool = pool;
    p.subPool = KcSubPoolOpen(pool);
    p.sourceConnection = s.source;
    p.destinationConnection = s.dest;
    p.option = PL_OPTION_APPEND;
    p.commitFactor = kCommit;
    p.maxErrors = 1;
    p.source = PlDescribeSelect(&p, kSelect, nullptr);
    p.destination = PlDescribeTable(&p, L"dst");
    if (!p.source || !p.destination) Fail("describe");
    state.ResumeTiming();
    // The Pl calls report success as 0, while the KcDb calls in this program report it as nonzero.
    if (PlOpenSource(&p, nullptr, kSelect, nullptr, 0, p.source, s.source) != 0) Fail("open");
    if (PlTransferRows(&p, nullptr, 0) != 0) Fail("transfer", s.dest);
    PlCloseSource(&p, s.source);
    state.PauseTiming();
    if (p.rowsWritten != kRows) state.SkipWithError("rows failed");
    PlReleaseRecord(&p, p.source);
    PlReleaseRecord(&p, p.destination);
    KcPoolDestroy(pool);
    CheckRows(s, state);
    state.ResumeTiming();
  }
}

// kxcommon's calls: the SELECT fetched, one prepared INSERT bound and run per row.
void BoundInsertLoop(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    state.PauseTiming();
    Empty(s);
    state.ResumeTiming();
    KcDbTransaction* reader = s.source;
    // The clone runs the INSERT while commits go through s.dest, so the loop depends on both
    // sharing one connection.
    KcDbTransaction* writer = KcDbCloneTransaction(s.dest, nullptr);
    KCLIST columns = nullptr;
    if (!KcDbExecute(reader, 1, kSelect) || !KcDbFetch(reader, 1, &columns)) Fail("select", reader);
    std::vector<std::vector<int32_t>> buffers;
    for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
      auto* c = static_cast<KcDbColumn*>(item);
      if (c->width <= 0 || c->width > 4096) c->width = 4096;
      // A wide character takes 2 bytes, so width / 2 elements hold the text and 40 more leave room
      // for the indicator and terminator: width 40 gives 60 elements. Growing the outer vector
      // moves the inner ones without moving their storage, so pointers already handed to columns
      // stay valid.
      buffers.emplace_back(static_cast<size_t>(c->width) / 2 + 40, 0);
      c->buffer = buffers.back().data();
      c->value = nullptr;
    }
    // The list holds pointers to these elements, so the vector is sized once and must not grow
    // while the list exists.
    std::vector<KcDbBind> binds(5);
    KCLIST list = KcListCreate(s.pool, nullptr);
    for (KcDbBind& b : binds) KcListAppend(list, &b);
    if (!KcDbPrepare(writer, L"INSERT INTO dst (id, name, amount, born, note) VALUES (?, ?, ?, ?, ?)", 0))
      Fail("prepare", writer);
    int32_t id = 0;
    KcDecimal amount;
    KcDateTime born;
    int rows = 0;
    while (KcDbFetchRow(reader, nullptr)) {
      KcDbColumn* c[5];
      int n = 0;
      for (void* item = KcListFirst(columns); item && n < 5; item = KcListNext(columns))
        c[n++] = static_cast<KcDbColumn*>(item);
      // A column's value is either behind its value pointer or in its buffer after the indicator.
      auto value = [](KcDbColumn* col) -> void* { return col->value ? col->value : col->buffer + 1; };
      id = static_cast<int32_t>(std::wcstol(static_cast<wchar_t*>(value(c[0])), nullptr, 10));
      std::memcpy(&amount, value(c[2]), sizeof amount);
      std::memcpy(&born, value(c[3]), sizeof born);
      const int32_t hosts[5] = {KC_DB_HOST_LONG, KC_DB_HOST_VARCHAR, KC_DB_HOST_DECIMAL, KC_DB_HOST_DATE,
                                KC_DB_HOST_VARCHAR};
      void* values[5] = {&id, value(c[1]), &amount, &born, value(c[4])};
      for (int i = 0; i < 5; ++i) {
        KcDbBind& b = binds[static_cast<size_t>(i)];
        b.hostType = hosts[i];
        b.value = values[i];
        const bool text = hosts[i] == KC_DB_HOST_VARCHAR;
        const bool null = c[i]->buffer[0] < 0;
        // For row 7 the name gets indicator 6, its length in characters, the note gets -1 for
        // null, and the numeric and date columns get 0.
        b.indicator = null ? -1 : text ? static_cast<int32_t>(wcslen(static_cast<wchar_t*>(values[i]))) : 0;
        b.length = text && !null ? b.indicator : 0;
        b.decimals = i == 2 ? 2 : 0;
      }
      // The value pointers and lengths can change with each row, so the binds are sent again
      // before every execute; the statement itself stays prepared.
      writer->requestCode = KC_DB_REQ_BIND;
      writer->requestArg3 = list;
      if (!KcDbRequest(writer)) Fail("bind", writer);
      writer->requestCode = KC_DB_REQ_EXECUTE;
      if (!KcDbRequest(writer)) Fail("insert", writer);
      if (++rows % kCommit == 0) KcDbCommit(s.dest);
    }
    KcDbCommit(s.dest);
    // The buffers die with this iteration but the source transaction lives on, so its columns are
    // detached first.
    for (void* item = KcListFirst(columns); item; item = KcListNext(columns))
      static_cast<KcDbColumn*>(item)->buffer = nullptr;
    KcDbErrorDone(reader);
    while (KcListFirst(list)) KcListRemoveCurrent(list);
    KcListDestroy(list);
    KcDbRelease(writer);
    state.PauseTiming();
    CheckRows(s, state);
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  // One iteration is a whole 50,000-row transfer, and the five repetitions each start from an
  // emptied table.
  table.Add("pipeline_execute", PipelineExecute, kRows)->Iterations(1)->Repetitions(5);
  table.Add("bound_insert_loop", BoundInsertLoop, kRows)->Iterations(1)->Repetitions(5);
  // Builds the tables before the benchmarks run, so the fill is not part of any measured time.
  The();
  std::printf("destination: %s\n", The().postgres ? "PostgreSQL" : "SQLite (no PostgreSQL test cluster)");
  return table.Run(
      argc, argv,
      {{The().postgres ? "50,000 rows SQLite -> PostgreSQL (aim < 1.5)" : "50,000 rows SQLite -> SQLite (aim < 1.5)",
        "pipeline_execute", "bound_insert_loop"}});
}
