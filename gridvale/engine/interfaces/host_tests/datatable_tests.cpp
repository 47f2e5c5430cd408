// A host's table of typed rows exchanged with a report through semantic slots 97
// (import) and 98 (export): values of every kind go in and come out unchanged, bad
// tables are refused with the cell named and leave the rows as they were, and random
// tables never do harm.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gvnetengine/gvnetengine.h"

namespace {

// The column order t, n, l, d, dt, ts, tm is shared by kNames, kTypes and the cells of a full row,
// so a column added or moved here must change in all of them. Fixed indexes depend on it too, such
// as row[3] for the decimal.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(200) name=t dbname=\"t\") column=(type=number name=n dbname=\"n\") "
    L"column=(type=long name=l dbname=\"l\") column=(type=decimal(2) name=d dbname=\"d\") "
    L"column=(type=date name=dt dbname=\"dt\") column=(type=datetime name=ts dbname=\"ts\") "
    L"column=(type=time name=tm dbname=\"tm\"))\r\n";

const wchar_t* const kNames[] = {L"t", L"n", L"l", L"d", L"dt", L"ts", L"tm"};
// The long column l goes by GV_DT_NUMBER like n. A fraction or an out-of-range value in it is
// therefore refused as a bad value, not as a bad type.
const int32_t kTypes[] = {GV_DT_TEXT, GV_DT_NUMBER,   GV_DT_NUMBER, GV_DT_DECIMAL,
                          GV_DT_DATE, GV_DT_DATETIME, GV_DT_TIME};

// A cell as a host keeps it: the text owned here.
struct Cell {
  // Null by default, so Cell{} is a null and std::vector<Cell>(7) a row of nulls.
  int32_t kind = GV_DT_NULL;
  std::wstring text;
  double number = 0;
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, microsecond = 0;
};

Cell Text(std::wstring text) {
  Cell cell;
  cell.kind = GV_DT_TEXT;
  cell.text = std::move(text);
  return cell;
}
Cell Number(double number) {
  Cell cell;
  cell.kind = GV_DT_NUMBER;
  cell.number = number;
  return cell;
}
// The value travels as text, so a host's digits are not rounded through a double on the way in.
Cell Decimal(std::wstring text) {
  Cell cell = Text(std::move(text));
  cell.kind = GV_DT_DECIMAL;
  return cell;
}
// Parts that do not belong to the kind stay zero whatever is passed: a date drops its hour to
// microsecond, a time its year to day. The comparison below looks at all seven parts and counts on
// that.
Cell Moment(int32_t kind, int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
            int32_t us = 0) {
  Cell cell;
  cell.kind = kind;
  if (kind != GV_DT_TIME) cell.year = y, cell.month = mo, cell.day = d;
  if (kind != GV_DT_DATE) cell.hour = h, cell.minute = mi, cell.second = s, cell.microsecond = us;
  return cell;
}
Cell Null() { return Cell{}; }

bool operator==(const Cell& a, const Cell& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case GV_DT_NULL:
      return true;
    case GV_DT_TEXT:
      return a.text == b.text;
    case GV_DT_DECIMAL:
      // Decimals compare by value, as the export may write the same number with other digits: "-3"
      // equals "-3.00".
      return std::wcstod(a.text.c_str(), nullptr) == std::wcstod(b.text.c_str(), nullptr);
    case GV_DT_NUMBER:
      return a.number == b.number;
    // Dates, times and datetimes share this branch; the parts a kind lacks must be zero on both
    // sides to compare equal.
    default:
      return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
             a.second == b.second && a.microsecond == b.microsecond;
  }
}

std::string Show(const Cell& cell) {
  std::string out = "kind " + std::to_string(cell.kind) + " ";
  for (wchar_t c : cell.text) out += c < 128 ? static_cast<char>(c) : '?';
  return out + " " + std::to_string(cell.number) + " " + std::to_string(cell.year) + "-" + std::to_string(cell.month) +
         "-" + std::to_string(cell.day) + " " + std::to_string(cell.hour) + ":" + std::to_string(cell.minute) + ":" +
         std::to_string(cell.second) + "." + std::to_string(cell.microsecond);
}

using Rows = std::vector<std::vector<Cell>>;

// The host's table an import reads.
struct Table : IGVDataTable {
  // names and types run in parallel, and each row holds its cells in that same order. The vectors
  // count from 0, the calls from 1.
  std::vector<std::wstring> names;
  std::vector<int32_t> types;
  Rows rows;
  // Rows are numbered from 1, so 0 makes none fail.
  int failAtRow = 0;                 // GetCell of this row fails
  std::function<void()> duringRead;  // runs inside the first GetCell

  // kCalls is static, so a Table returned or copied by value still points at a valid call table.
  Table() { lpVtbl = &kCalls; }
  static Table* Of(IGVDataTable* self) { return static_cast<Table*>(self); }
  static int32_t GV_STDCALL ColumnCount(IGVDataTable* self) { return static_cast<int32_t>(Of(self)->names.size()); }
  static int32_t GV_STDCALL ColumnName(IGVDataTable* self, int32_t column, const wchar_t** name) {
    Table* table = Of(self);
    // Column 1 reads names[0]. A nonzero answer reports failure and leaves *name untouched.
    if (column < 1 || column > static_cast<int32_t>(table->names.size())) return 1;
    *name = table->names[column - 1].c_str();
    return 0;
  }
  static int32_t GV_STDCALL ColumnType(IGVDataTable* self, int32_t column) { return Of(self)->types[column - 1]; }
  static int32_t GV_STDCALL RowCount(IGVDataTable* self) { return static_cast<int32_t>(Of(self)->rows.size()); }
  static int32_t GV_STDCALL GetCell(IGVDataTable* self, int32_t row, int32_t column, GVDataCell* out) {
    Table* table = Of(self);
    if (table->duringRead) {
      // The work is moved out and the member cleared before it runs, so a GetCell reached from
      // inside it does not start it again. The explicit nullptr is needed because a moved-from
      // std::function has no specified state.
      auto work = std::move(table->duringRead);
      table->duringRead = nullptr;
      work();
    }
    // Any nonzero answer would do; the import is expected to report GV_DT_ERR_HOST with this row,
    // not the 7 itself.
    if (row == table->failAtRow) return 7;
    const Cell& cell = table->rows[row - 1][column - 1];
    out->kind = cell.kind;
    // The pointer is borrowed from the stored cell, so it holds until that cell's text changes or
    // the table goes. The length is given apart from it, which lets a text with a NUL inside reach
    // the import whole.
    out->text = cell.text.c_str();
    out->length = static_cast<int32_t>(cell.text.size());
    out->number = cell.number;
    out->year = cell.year, out->month = cell.month, out->day = cell.day;
    out->hour = cell.hour, out->minute = cell.minute, out->second = cell.second, out->microsecond = cell.microsecond;
    return 0;
  }
  // Filled by position, so the order must follow the members of IGVDataTableVtbl.
  static constexpr IGVDataTableVtbl kCalls = {ColumnCount, ColumnName, ColumnType, RowCount, GetCell};
};

// The host's table an export fills.
struct Sink : IGVDataTableSink {
  std::vector<std::wstring> names;
  std::vector<int32_t> types;
  Rows rows;
  // Number of the row to turn down, counted from 1; 0 accepts all.
  int refuseRow = 0;

  Sink() { lpVtbl = &kCalls; }
  static Sink* Of(IGVDataTableSink* self) { return static_cast<Sink*>(self); }
  static int32_t GV_STDCALL SetColumns(IGVDataTableSink* self, int32_t count, const wchar_t* const* names,
                                       const int32_t* types) {
    Sink* sink = Of(self);
    for (int32_t i = 0; i < count; ++i) {
      // Names are copied into strings of the sink, so they outlast the call that passed them.
      sink->names.emplace_back(names[i]);
      sink->types.push_back(types[i]);
    }
    return 0;
  }
  static int32_t GV_STDCALL AddRow(IGVDataTableSink* self, const GVDataCell* cells, int32_t count) {
    Sink* sink = Of(self);
    // The stored count plus one is the number of the arriving row. With refuseRow 2 and one row
    // stored, 1 + 1 matches, so the row is refused and the first one stays.
    if (static_cast<int>(sink->rows.size()) + 1 == sink->refuseRow) return 1;
    std::vector<Cell> row;
    for (int32_t i = 0; i < count; ++i) {
      const GVDataCell& in = cells[i];
      Cell cell;
      cell.kind = in.kind;
      // A null pointer leaves the text empty. Copying by length keeps a NUL inside the text, where
      // copying to the terminator would cut it.
      if (in.text) cell.text.assign(in.text, static_cast<size_t>(in.length));
      cell.number = in.number;
      cell.year = in.year, cell.month = in.month, cell.day = in.day;
      cell.hour = in.hour, cell.minute = in.minute, cell.second = in.second, cell.microsecond = in.microsecond;
      row.push_back(cell);
    }
    sink->rows.push_back(std::move(row));
    return 0;
  }
  static constexpr IGVDataTableSinkVtbl kCalls = {SetColumns, AddRow};
};

Table FullTable(Rows rows) {
  Table table;
  table.names.assign(std::begin(kNames), std::end(kNames));
  table.types.assign(std::begin(kTypes), std::end(kTypes));
  table.rows = std::move(rows);
  return table;
}

// Rows with texts that need care, nulls in every column, numbers and moments.
Rows MixedRows() {
  // The values sit on limits: 2147483647 and -2147483648 for the long, years 1 and 9999,
  // microsecond 999999. The last text is 199 letters and a surrogate pair, which makes 201 wchar_t
  // but 200 characters. It must pass char(200), while 201 plain letters are refused further down,
  // so the width counts characters. The third row's empty text must come back as a text and not as
  // a null.
  return {
      {Text(L"say \"hi\"\tthere\r\nnext line"), Number(-1234.5625), Number(2147483647), Decimal(L"-98765.43"),
       Moment(GV_DT_DATE, 2024, 2, 29), Moment(GV_DT_DATETIME, 1999, 12, 31, 23, 59, 58, 123456),
       Moment(GV_DT_TIME, 0, 0, 0, 7, 8, 9, 10)},
      {Text(L"\U0001F600 caf\u00e9 \u4e2d"), Null(), Number(-2147483648.0), Number(0.5), Null(),
       Moment(GV_DT_DATETIME, 1, 1, 1), Null()},
      {Text(L""), Number(1e300), Null(), Null(), Moment(GV_DT_DATE, 9999, 12, 31), Null(),
       Moment(GV_DT_TIME, 0, 0, 0, 23, 59, 59, 999999)},
      {Null(), Number(0), Number(0), Decimal(L"0"), Null(), Null(), Null()},
      {Text(std::wstring(199, L'y') + L"\U0001F600"), Null(), Null(), Null(), Null(), Null(), Null()},
  };
}

// What comes back of an imported row: numbers into the decimal column as decimals.
std::vector<Cell> Expected(std::vector<Cell> row) {
  // A number is accepted in the decimal column but is exported as a decimal, so Number(0.5) is
  // expected back as Decimal("0.5"). Without this the kinds would differ and the comparison fail.
  if (row[3].kind == GV_DT_NUMBER) {
    wchar_t text[64];
    swprintf(text, 64, L"%.15g", row[3].number);
    row[3] = Decimal(text);
  }
  return row;
}

class DataTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded());
    auto external = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    auto semantic = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
    ASSERT_TRUE(external && semantic);
    ext_ = external();
    sem_ = semantic();
    ASSERT_TRUE(ext_ && sem_);
    wchar_t error[512] = {};
    ext_->lpVtbl->Create(ext_, kReport, nullptr, error, 0, &instance_);
    // Success is judged by the instance and not by what Create returns; the engine's error text
    // goes into the failure message.
    ASSERT_NE(instance_, nullptr) << std::string(error, error + wcslen(error));
    ext_->lpVtbl->InitData(ext_, instance_);
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp stopped early, hence the null checks. The
    // instance goes first, because destroying it needs ext_.
    if (instance_) ext_->lpVtbl->DestroyInstance(ext_, instance_);
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }
  // Two results are kept apart: the slot's own return, expected to be 1 even for a refused table,
  // and the row count or negative status in `out`, which is handed back. When `request` is given,
  // `table` is ignored, so the request must carry its own table.
  int32_t Import(IGVDataTable* table, int32_t mode, GVDataTableRequest* request = nullptr) {
    GVDataTableRequest own{sizeof(GVDataTableRequest), table, nullptr, -1, -1};
    if (!request) request = &own;
    // A value no test expects, so a call that leaves `out` unwritten shows up.
    int32_t out = 12345;
    EXPECT_EQ(sem_->lpVtbl->ImportDataTable(sem_, instance_, mode, request, &out), 1);
    return out;
  }
  Sink Export(int32_t buffer = 0, int32_t* result = nullptr) {
    Sink sink;
    // The error row and column start at -1, which differs from the 0 used for "no row" or "no
    // column".
    GVDataTableRequest request{sizeof(GVDataTableRequest), nullptr, &sink, -1, -1};
    int32_t out = 12345;
    EXPECT_EQ(sem_->lpVtbl->ExportDataTable(sem_, instance_, buffer, &request, &out), 1);
    if (result) *result = out;
    return sink;
  }
  int32_t RowCount() {
    int32_t count = -1;
    sem_->lpVtbl->RowCount(sem_, instance_, &count);
    return count;
  }
  void ExpectRows(const Rows& want) {
    int32_t result = 0;
    const Sink sink = Export(0, &result);
    // The sizes are asserted before the cells are indexed. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(result, static_cast<int32_t>(want.size()));
    ASSERT_EQ(sink.rows.size(), want.size());
    for (size_t r = 0; r < want.size(); ++r)
      for (size_t c = 0; c < want[r].size(); ++c)
        EXPECT_TRUE(sink.rows[r][c] == Expected(want[r])[c])
            << "row " << r + 1 << " column " << c + 1 << ": got " << Show(sink.rows[r][c]) << ", want "
            << Show(Expected(want[r])[c]);
  }

  GvEngineModule engine_;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  GVInstance* instance_ = nullptr;
};

TEST_F(DataTable, EveryKindOfValueComesBackUnchanged) {
  Table table = FullTable(MixedRows());
  EXPECT_EQ(Import(&table, GV_DT_REPLACE), 5);
  EXPECT_EQ(RowCount(), 5);
  ExpectRows(table.rows);

  const Sink sink = Export();
  EXPECT_EQ(sink.names, std::vector<std::wstring>(std::begin(kNames), std::end(kNames)));
  EXPECT_EQ(sink.types, std::vector<int32_t>(std::begin(kTypes), std::end(kTypes)));

  // The imported rows are as retrieved ones: not new, not changed.
  int32_t modified = -1;
  // Starting from -1, `modified` can reach 0 only if the call wrote it.
  sem_->lpVtbl->ModifiedCount(sem_, instance_, &modified);
  EXPECT_EQ(modified, 0);
}

TEST_F(DataTable, ColumnsByNameInAnyOrderAndSomeLeftNull) {
  Table table;
  // TS is the table's first column but the report's sixth, so a match by position would put the
  // datetime in the wrong place. The five columns not named must come out null.
  table.names = {L"TS", L"t"};  // names as the report's, in any case
  table.types = {GV_DT_DATETIME, GV_DT_TEXT};
  table.rows = {{Moment(GV_DT_DATETIME, 2020, 6, 1, 12), Text(L"x")}};
  EXPECT_EQ(Import(&table, GV_DT_REPLACE), 1);
  ExpectRows({{Text(L"x"), Null(), Null(), Null(), Null(), Moment(GV_DT_DATETIME, 2020, 6, 1, 12), Null()}});
}

TEST_F(DataTable, AppendKeepsTheRowsAndReplaceDropsThem) {
  Rows rows = MixedRows();
  Table first = FullTable({rows[0], rows[1]});
  Table second = FullTable({rows[2]});
  EXPECT_EQ(Import(&first, GV_DT_REPLACE), 2);
  // The answer counts the rows taken from this table, 1, and not the 3 the report then holds.
  EXPECT_EQ(Import(&second, GV_DT_APPEND), 1);
  ExpectRows({rows[0], rows[1], rows[2]});
  EXPECT_EQ(Import(&second, GV_DT_REPLACE), 1);
  ExpectRows({rows[2]});
  Table empty = FullTable({});
  // An empty table is a valid replacement: it answers 0, which is no error, and drops the rows
  // held.
  EXPECT_EQ(Import(&empty, GV_DT_REPLACE), 0);
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(DataTable, BadTablesAreRefusedWithTheCellAndChangeNothing) {
  const Rows good = MixedRows();
  Table before = FullTable(good);
  ASSERT_EQ(Import(&before, GV_DT_REPLACE), 5);

  struct Case {
    const char* what;
    std::function<void(Table&)> spoil;
    int32_t mode;
    // Row and column count from 1, while `spoil` indexes from 0: a change to rows[2][2] is
    // reported as 3, 3. Row 0 means a column as a whole is at fault; 0, 0 means the table or the
    // request is.
    int32_t status, row, column;
  };
  const Case cases[] = {
      {"unknown column", [](Table& t) { t.names[2] = L"nosuch"; }, GV_DT_APPEND, GV_DT_ERR_COLUMN, 0, 3},
      {"column named twice", [](Table& t) { t.names[1] = L"t"; }, GV_DT_APPEND, GV_DT_ERR_COLUMN, 0, 2},
      {"column type", [](Table& t) { t.types[4] = GV_DT_TEXT; }, GV_DT_REPLACE, GV_DT_ERR_TYPE, 0, 5},
      {"text in a number", [](Table& t) { t.rows[1][1] = Text(L"1"); }, GV_DT_REPLACE, GV_DT_ERR_TYPE, 2, 2},
      {"long out of range", [](Table& t) { t.rows[2][2] = Number(2147483648.0); }, GV_DT_REPLACE, GV_DT_ERR_VALUE, 3,
       3},
      {"long fraction", [](Table& t) { t.rows[0][2] = Number(1.5); }, GV_DT_APPEND, GV_DT_ERR_VALUE, 1, 3},
      {"not a number", [](Table& t) { t.rows[3][1] = Number(std::nan("")); }, GV_DT_REPLACE, GV_DT_ERR_VALUE, 4, 2},
      {"February 30", [](Table& t) { t.rows[0][4] = Moment(GV_DT_DATE, 2023, 2, 30); }, GV_DT_REPLACE, GV_DT_ERR_VALUE,
       1, 5},
      {"hour 24", [](Table& t) { t.rows[2][6] = Moment(GV_DT_TIME, 0, 0, 0, 24); }, GV_DT_REPLACE, GV_DT_ERR_VALUE, 3,
       7},
      {"NUL in a text", [](Table& t) { t.rows[3][0] = Text(std::wstring(L"a\0b", 3)); }, GV_DT_APPEND, GV_DT_ERR_VALUE,
       4, 1},
      {"text past char(200)", [](Table& t) { t.rows[1][0] = Text(std::wstring(201, L'x')); }, GV_DT_REPLACE,
       GV_DT_ERR_VALUE, 2, 1},
      {"decimal text", [](Table& t) { t.rows[0][3] = Decimal(L"1e5"); }, GV_DT_REPLACE, GV_DT_ERR_VALUE, 1, 4},
      {"host fails", [](Table& t) { t.failAtRow = 3; }, GV_DT_REPLACE, GV_DT_ERR_HOST, 3, 1},
      {"no columns", [](Table& t) { t.names.clear(); }, GV_DT_REPLACE, GV_DT_ERR_TABLE, 0, 0},
      {"bad mode", [](Table&) {}, 2, GV_DT_ERR_REQUEST, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same rows as held but in another order, so a replace that went through, even in part,
    // would show in ExpectRows although the row count is the same.
    Table table = FullTable({good[3], good[2], good[1], good[0], good[4]});
    c.spoil(table);
    GVDataTableRequest request{sizeof(GVDataTableRequest), &table, nullptr, -1, -1};
    EXPECT_EQ(Import(&table, c.mode, &request), c.status);
    EXPECT_EQ(request.errorRow, c.row);
    EXPECT_EQ(request.errorColumn, c.column);
    // Run after each case, so every refusal is checked against the original rows and no case
    // builds on the damage of another.
    ExpectRows(good);
  }

  // Requests without a table, or shorter than the record.
  GVDataTableRequest noTable{sizeof(GVDataTableRequest), nullptr, nullptr, 0, 0};
  EXPECT_EQ(Import(nullptr, GV_DT_REPLACE, &noTable), GV_DT_ERR_REQUEST);
  int32_t out = 0;
  // Without a request there is no record to hold a position, so the status comes back through
  // `out` alone.
  EXPECT_EQ(sem_->lpVtbl->ImportDataTable(sem_, instance_, 0, nullptr, &out), 1);
  EXPECT_EQ(out, GV_DT_ERR_REQUEST);
  // The first field gives the record's size. At 4 it is too short to cover the table pointer, so
  // the request is refused although `before` is a good table.
  GVDataTableRequest shortRequest{4, &before, nullptr, 0, 0};
  EXPECT_EQ(Import(&before, GV_DT_REPLACE, &shortRequest), GV_DT_ERR_REQUEST);
  ExpectRows(good);
}

TEST_F(DataTable, AnExchangeFromInsideAnotherIsRefused) {
  Table table = FullTable(MixedRows());
  int32_t inner = 0;
  // Runs during the outer import's first GetCell, when that import has begun but not finished.
  table.duringRead = [&] {
    // If the inner import were let through, this empty table would answer 0 and drop the rows; -2
    // tells the refusal from that.
    Table again = FullTable({});
    inner = Import(&again, GV_DT_REPLACE);
  };
  // The refused inner call must not disturb the outer one, which still takes all five rows.
  EXPECT_EQ(Import(&table, GV_DT_REPLACE), 5);
  EXPECT_EQ(inner, -2);
}

TEST_F(DataTable, ExportRefusalsAndBuffers) {
  Table table = FullTable(MixedRows());
  ASSERT_EQ(Import(&table, GV_DT_REPLACE), 5);
  Sink refusing;
  refusing.refuseRow = 2;
  GVDataTableRequest request{sizeof(GVDataTableRequest), nullptr, &refusing, -1, -1};
  int32_t out = 0;
  EXPECT_EQ(sem_->lpVtbl->ExportDataTable(sem_, instance_, 0, &request, &out), 1);
  EXPECT_EQ(out, GV_DT_ERR_HOST);
  EXPECT_EQ(request.errorRow, 2);
  // Rows delivered before the refusal stay with the host: the first was stored, the second turned
  // down.
  EXPECT_EQ(refusing.rows.size(), 1u);

  int32_t result = 0;
  EXPECT_EQ(Export(1, &result).rows.size(), 0u) << "the delete buffer";
  EXPECT_EQ(result, 0);
  // No such buffer: the refusal comes through `result`, and the returned sink is dropped.
  Export(3, &result);
  EXPECT_EQ(result, GV_DT_ERR_REQUEST);
  GVDataTableRequest noSink{sizeof(GVDataTableRequest), nullptr, nullptr, 0, 0};
  EXPECT_EQ(sem_->lpVtbl->ExportDataTable(sem_, instance_, 0, &noSink, &out), 1);
  EXPECT_EQ(out, GV_DT_ERR_REQUEST);
  // A null handle keeps the table's rule.
  EXPECT_EQ(sem_->lpVtbl->ExportDataTable(sem_, nullptr, 0, &noSink, &out), 0);
  // The request lacks a sink as well, so this also shows that the missing instance is reported
  // ahead of the bad request.
  EXPECT_EQ(out, GV_ERR_NO_INSTANCE);
}

// Random tables: random columns, types and values, some of them out of place. An
// import either takes every row exactly or refuses and leaves the rows as they were.
TEST_F(DataTable, RandomTablesNeverDoHarm) {
  // The fixed seed repeats the same draws on each run, so a failing round can be found again.
  // Adding or removing a pick shifts all that follow it.
  std::mt19937 random(20261228);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The rows the report should hold by now. It changes only after an accepted import, so a refused
  // one that altered the report shows up in a later comparison.
  Rows held;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Table table;
    std::vector<int> columns;
    const int count = 1 + pick(7);
    for (int i = 0; i < count; ++i) {
      // Draws may repeat, giving a column named twice, which must be refused like the unknown
      // name.
      const int column = pick(8);  // 7: a name the report lacks
      columns.push_back(column);
      table.names.push_back(column < 7 ? kNames[column] : L"extra");
      // About one column in ten gets a type from 1 to 6 drawn without regard to its name; it may
      // still fit by chance.
      table.types.push_back(pick(10) == 0 ? 1 + pick(6) : (column < 7 ? kTypes[column] : GV_DT_TEXT));
    }
    const int rows = pick(5);
    for (int r = 0; r < rows; ++r) {
      std::vector<Cell> row;
      for (int i = 0; i < count; ++i) {
        // About one cell in twelve gets a kind from 0 to 6 at random. Of the others, one in five
        // is null and the rest follow the declared type, so many tables stay acceptable and both
        // outcomes are exercised.
        const int kind = pick(12) == 0 ? pick(7) : (pick(5) == 0 ? GV_DT_NULL : table.types[i]);
        Cell cell;
        switch (kind) {
          case GV_DT_TEXT: {
            std::wstring text;
            for (int k = pick(12); k > 0; --k) {
              // The two surrogate halves are drawn separately, so texts may hold a proper pair, a
              // lone half or a reversed one. The NUL is appended as a character and counts in the
              // length.
              const wchar_t pieces[] = {L'a', L'"', L'\t', L'\r', L'\n', L'\u00e9', 0xD83D, 0xDE00, L'\0', L' '};
              text += pieces[pick(10)];
            }
            cell = Text(text);
            break;
          }
          case GV_DT_NUMBER: {
            // Mixes whole numbers, fractions the long column cannot hold, a value past its range
            // and an infinity. The fractions are exact in binary, so comparing with == is sound.
            const double numbers[] = {0, -1, 2147483647, 4294967296.0, 1.25, -0.75, 1e308, HUGE_VAL, 12.5};
            cell = Number(numbers[pick(9)]);
            break;
          }
          case GV_DT_DECIMAL: {
            // The well-formed texts have at most two decimals, so decimal(2) holds them without
            // rounding; others are malformed on purpose.
            const wchar_t* decimals[] = {L"1.25", L"-3", L"", L"1.2.3", L"x", L"99999.99"};
            cell = Decimal(decimals[pick(6)]);
            break;
          }
          case GV_DT_DATE:
          case GV_DT_DATETIME:
          case GV_DT_TIME:
            // The ranges overshoot the calendar and the clock: months 0 to 13, days 0 to 32, hours
            // 0 to 25, minutes and seconds 0 to 61, and a microsecond of -1 one time in three. C++
            // leaves the order of these argument draws open, so another compiler may build other
            // moments from the same seed.
            cell = Moment(kind, pick(3) == 0 ? pick(12000) : 1900 + pick(200), pick(14), pick(33), pick(26), pick(62),
                          pick(62), pick(3) == 0 ? -1 : pick(1000000));
            break;
          default:
            break;
        }
        row.push_back(cell);
      }
      table.rows.push_back(row);
    }
    const int32_t mode = pick(2);
    const int32_t before = RowCount();
    const int32_t result = Import(&table, mode);
    // Only a negative answer is a refusal; 0 is an accepted table without rows.
    if (result < 0) {
      EXPECT_TRUE(result >= GV_DT_ERR_HOST && result <= GV_DT_ERR_REQUEST) << result;
      // This compares the count alone. The contents are covered by the next ExpectRows, as `held`
      // is left unchanged.
      EXPECT_EQ(RowCount(), before);
      continue;
    }
    ASSERT_EQ(result, rows);
    // The rows taken: each named column holds the table's value, the others null.
    if (mode == GV_DT_REPLACE) held.clear();
    for (const auto& in : table.rows) {
      std::vector<Cell> row(7);
      // columns[i] moves cell i from the table's order to the report's. The row has seven places,
      // which suffices because a table naming the unknown column 7 must have been refused above.
      for (int i = 0; i < count; ++i) row[static_cast<size_t>(columns[i])] = in[i];
      held.push_back(row);
    }
    ASSERT_EQ(RowCount(), static_cast<int32_t>(held.size()));
    // The full comparison runs in accepted rounds whose number is a multiple of ten; the count is
    // checked in the other accepted rounds, and the last call below covers what remains.
    if (round % 10 == 0) ExpectRows(held);
  }
  ExpectRows(held);
}

}  // namespace
