// The database interface is built over ODBC: these tests prove that a real driver (SQLite3)
// is reachable from the Windows side and that every common type survives a round trip
// through bound parameters, SQLGetData and SQLBindCol.

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include "kxsupport/odbc.h"
#include "kxsupport/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string Utf8(std::wstring_view text) { return kxsupport::ToUtf8(text); }

// Text that FromUtf8 refuses becomes empty, so a script file with broken UTF-8 shows up in the
// sample script test as too few statements.
std::wstring Wide(std::string_view utf8) { return kxsupport::FromUtf8(utf8).value_or(L""); }

// Every diagnostic record of a handle, as "[state] message" lines.
std::string DiagText(const kxsupport::OdbcHandle& handle) {
  std::string text;
  for (const auto& d : kxsupport::OdbcDiagnostics(handle)) text += "[" + Utf8(d.state) + "] " + Utf8(d.message) + "\n";
  return text.empty() ? "(no diagnostic record)" : text;
}

// An owned handle with the conveniences of these tests.
class Handle : public kxsupport::OdbcHandle {
 public:
  using OdbcHandle::OdbcHandle;
  SQLHSTMT stmt() const { return static_cast<SQLHSTMT>(get()); }

  // For assertions: success, or the failure with the handle's diagnostics.
  ::testing::AssertionResult Ok(SQLRETURN rc) const {
    // GetPieces relies on SQL_SUCCESS_WITH_INFO passing here, because ODBC returns that code for
    // each piece that was cut to fit its buffer.
    if (kxsupport::OdbcSucceeded(rc)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ODBC result " << rc << ": " << DiagText(*this);
  }
};

// The process id keeps parallel test processes apart and the counter keeps the tests of one
// process apart. GetTempPathW ends its path with a backslash, so the file name follows directly.
std::wstring TempDatabasePath() {
  static int counter = 0;
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir, n) + L"kx_odbc_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
         std::to_wstring(++counter) + L".db";
}

// Gives each test its own empty database file and an open connection to it. Tests keep their
// statement handles in locals, which are gone before TearDown runs; that matters because
// SQLDisconnect frees the statements still allocated on the connection.
class OdbcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = TempDatabasePath();
    // A file left by an earlier process with the same id would make the CREATE TABLE statements
    // fail.
    DeleteFileW(path_.c_str());
    SQLHANDLE raw = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &raw), SQL_SUCCESS);
    // Each raw handle gets its owner before the next call that can fail, so an assertion that
    // leaves SetUp early does not leak it.
    env_ = Handle(SQL_HANDLE_ENV, raw);
    // The version must be set before a connection is allocated; the driver manager refuses
    // SQLAllocHandle for a connection on an environment without one.
    ASSERT_TRUE(
        env_.Ok(SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)));
    // A failed allocation leaves its diagnostics on the parent handle, so the environment is asked
    // here, and the connection in Statement().
    ASSERT_TRUE(env_.Ok(SQLAllocHandle(SQL_HANDLE_DBC, env_.get(), &raw)));
    dbc_ = Handle(SQL_HANDLE_DBC, raw);
    std::wstring conn = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path_);
    ASSERT_TRUE(dbc_.Ok(
        SQLDriverConnectW(dbc_.get(), nullptr, conn.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    connected_ = true;
  }

  void TearDown() override {
    // gtest calls TearDown even when SetUp failed, hence the flag. The order is fixed by ODBC:
    // disconnect, free the connection, then free the environment. The files are deleted last, once
    // the driver has closed them.
    if (connected_) SQLDisconnect(dbc_.get());
    dbc_.Reset();
    env_.Reset();
    DeleteFileW(path_.c_str());
    DeleteFileW((path_ + L"-journal").c_str());
  }

  // A failed allocation is recorded as a non-fatal test failure, and the caller still gets a
  // Handle, around a null one. The caller's next ODBC call on it then fails too.
  Handle Statement() {
    SQLHANDLE raw = nullptr;
    EXPECT_TRUE(dbc_.Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &raw)));
    return Handle(SQL_HANDLE_STMT, raw);
  }

  ::testing::AssertionResult Exec(std::wstring sql) {
    Handle stmt = Statement();
    const SQLRETURN rc = SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS);
    // ODBC 3 answers SQL_NO_DATA when an UPDATE or DELETE touches no rows, which is no error for a
    // statement run only for its effect.
    if (rc == SQL_NO_DATA) return ::testing::AssertionSuccess();
    return stmt.Ok(rc) << "in " << Utf8(sql);
  }

  // The single integer a query returns, or nullopt (with a test failure) if it fails.
  std::optional<long long> Scalar(std::wstring sql) {
    Handle stmt = Statement();
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    // The chain stops at the first call that fails, so the diagnostics read below belong to that
    // call.
    if (!stmt.Ok(SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS)) || !stmt.Ok(SQLFetch(stmt.stmt())) ||
        !stmt.Ok(SQLGetData(stmt.stmt(), 1, SQL_C_SBIGINT, &value, 0, &indicator))) {
      ADD_FAILURE() << "query failed: " << Utf8(sql) << ": " << DiagText(stmt);
      return std::nullopt;
    }
    // A NULL result also gives nullopt but records no failure here; the caller's comparison with a
    // number then fails instead.
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    return value;
  }

  std::wstring path_;
  Handle env_;
  Handle dbc_;
  // Set only after SQLDriverConnectW has succeeded, and read by TearDown to decide whether there
  // is a connection to close.
  bool connected_ = false;
};

// Reads a column in pieces of `piece` units, the way long values must be read;
// nullopt for NULL. Text pieces lose one unit to the terminator, binary pieces none.
template <typename Unit>
std::optional<std::vector<Unit>> GetPieces(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT c_type, size_t piece) {
  const size_t terminator = c_type == SQL_C_BINARY ? 0 : 1;
  std::vector<Unit> buffer(piece);
  std::vector<Unit> value;
  for (;;) {
    SQLLEN indicator = 0;
    // The length is in bytes, not units. Repeated calls for the same column go on where the last
    // one stopped, which is what makes the loop work.
    const SQLRETURN rc = SQLGetData(stmt.stmt(), column, c_type, buffer.data(),
                                    static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!stmt.Ok(rc)) {
      ADD_FAILURE() << "SQLGetData of column " << column << ": " << stmt.Ok(rc).message();
      break;
    }
    // NULL is reported on the first call, before any data. An empty value instead gives indicator
    // 0 with SQL_SUCCESS and returns an empty vector, so the two stay distinct.
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    if (rc == SQL_SUCCESS) {  // the last piece
      // On the last piece the indicator is the number of bytes that were left before this call, so
      // it gives the size of the piece. For a final single wchar_t it is 2, which makes one unit.
      const size_t units = std::min(static_cast<size_t>(indicator) / sizeof(Unit), piece);
      value.insert(value.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(units));
      break;
    }
    // A cut piece fills the buffer, so its size comes from the buffer and not from the indicator.
    // With piece 5, a label of 17 units arrives as four reads of 4 and a last one of 1; a blob of
    // 5000 bytes with piece 1000 takes four full reads here and ends in the branch above.
    value.insert(value.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(piece - terminator));
  }
  return value;
}

std::optional<std::string> GetChars(const Handle& stmt, SQLUSMALLINT column, size_t piece) {
  const auto units = GetPieces<char>(stmt, column, SQL_C_CHAR, piece);
  if (!units) return std::nullopt;
  return std::string(units->begin(), units->end());
}

std::optional<std::wstring> GetWide(const Handle& stmt, SQLUSMALLINT column, size_t piece) {
  const auto units = GetPieces<wchar_t>(stmt, column, SQL_C_WCHAR, piece);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

using Bytes = std::vector<unsigned char>;

// A few KB with runs of 0x00 and 0xFF among the other byte values.
Bytes BinaryPattern(size_t size) {
  Bytes data(size, 0);
  for (size_t i = 0; i < size; ++i) {
    // The bytes go in threes: 0x00, 0xFF, then the low byte of i * 7, so index 2 gives 14 and
    // index 38 gives 266 - 256 = 10. The zeros would cut the value short wherever it was handled
    // as terminated text.
    data[i] = static_cast<unsigned char>(i % 3 == 0 ? 0x00 : i % 3 == 1 ? 0xFF : i * 7);
  }
  return data;
}

std::string Show(const SQL_DATE_STRUCT& d) {
  char text[32];
  snprintf(text, sizeof text, "%04d-%02u-%02u", d.year, d.month, d.day);
  return text;
}

std::string Show(const SQL_TIMESTAMP_STRUCT& t) {
  char text[48];
  // The fraction counts nanoseconds, so it needs nine digits with leading zeros: 123000000 prints
  // as .123000000, and 5 would print as .000000005.
  snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09lu", t.year, t.month, t.day, t.hour, t.minute, t.second,
           static_cast<unsigned long>(t.fraction));
  return text;
}

// One row of the type table; nullopt is NULL.
struct TypeRow {
  SQLINTEGER id;
  std::optional<SQLINTEGER> number;
  std::optional<double> real;
  std::optional<std::string> amount;  // an exact decimal, carried as text
  std::optional<std::wstring> label;
  std::optional<SQL_DATE_STRUCT> day;
  std::optional<SQL_TIMESTAMP_STRUCT> moment;
  std::optional<Bytes> data;
};

// The inserts and both read-back tests walk this one list, and the queries sort by id, so the rows
// must stay in ascending id order. Row 3 has an empty label and row 4 is NULL in every column but
// the id, which keeps empty and NULL apart.
const std::vector<TypeRow>& TypeRows() {
  static const std::vector<TypeRow> rows = {
      {1, INT32_MIN, 0.1, "12345678901234567890.123456789", L"Zo\u00eb \u00c5ngstr\u00f6m \u2013 \u6771\u4eac",
       SQL_DATE_STRUCT{1970, 1, 1}, SQL_TIMESTAMP_STRUCT{1999, 12, 31, 23, 59, 59, 0}, BinaryPattern(5000)},
      // The driver keeps timestamps to the millisecond.
      {2, INT32_MAX, 1e300, "-0.000000001", L"\U0001F600 it's; \"quoted\"\r\n\ttext", SQL_DATE_STRUCT{2024, 2, 29},
       SQL_TIMESTAMP_STRUCT{2024, 2, 29, 12, 34, 56, 123000000}, Bytes{0x00}},
      {3, -1, -2.5e-300, "0", L"", SQL_DATE_STRUCT{9999, 12, 31}, SQL_TIMESTAMP_STRUCT{1900, 1, 1, 0, 0, 0, 999000000},
       Bytes{0xFF, 0x00, 0xFF}},
      {4, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  return rows;
}

// SQLite would turn a text value put into a DECIMAL column into a double (15 digits); an
// exact decimal is kept in a column of text affinity.
constexpr wchar_t kTypeTable[] =
    L"CREATE TABLE sample (id INTEGER PRIMARY KEY, number INTEGER, real DOUBLE, "
    L"amount VARCHAR(40), label VARCHAR(100), day DATE, moment TIMESTAMP, data BLOB)";
// INSERT and SELECT share this order after the id, so these are columns 2 to 8 everywhere. A new
// column also needs a marker in the INSERT, a larger indicator array, and new binds and checks in
// the tests.
constexpr wchar_t kTypeColumns[] = L"number, real, amount, label, day, moment, data";

class OdbcTypes : public OdbcTest {
 protected:
  void SetUp() override {
    OdbcTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // inserts would run with no connection. ASSERT_NO_FATAL_FAILURE does the same for Insert
    // below.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Exec(kTypeTable));
    for (const TypeRow& row : TypeRows()) {
      SCOPED_TRACE("row " + std::to_string(row.id));
      ASSERT_NO_FATAL_FAILURE(Insert(row));
    }
  }

  void Insert(const TypeRow& row) {
    Handle stmt = Statement();
    std::wstring sql = std::wstring(L"INSERT INTO sample (id, ") + kTypeColumns + L") VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    ASSERT_TRUE(stmt.Ok(SQLPrepareW(stmt.stmt(), sql.data(), SQL_NTS)));

    // Value copies and indicators live until SQLExecute.
    SQLINTEGER id = row.id, number = row.number.value_or(0);
    double real = row.real.value_or(0);
    std::string amount = row.amount.value_or("");
    std::wstring label = row.label.value_or(L"");
    SQL_DATE_STRUCT day = row.day.value_or(SQL_DATE_STRUCT{});
    SQL_TIMESTAMP_STRUCT moment = row.moment.value_or(SQL_TIMESTAMP_STRUCT{});
    Bytes data = row.data.value_or(Bytes());
    auto length = [](bool present, size_t bytes) {
      return present ? static_cast<SQLLEN>(bytes) : SQLLEN{SQL_NULL_DATA};
    };
    // Lengths are in bytes: a label of 17 units gives 34, and an empty one gives 0, which is not
    // NULL. The id is never NULL, and as ODBC ignores the length of a fixed-size type, 0 will do
    // for it.
    SQLLEN ind[8] = {
        0,
        length(row.number.has_value(), sizeof number),
        length(row.real.has_value(), sizeof real),
        length(row.amount.has_value(), amount.size()),
        length(row.label.has_value(), label.size() * sizeof(wchar_t)),
        length(row.day.has_value(), sizeof day),
        length(row.moment.has_value(), sizeof moment),
        length(row.data.has_value(), data.size()),
    };
    // ODBC may reject a column size of 0 for variable-length types, so an empty or NULL value
    // declares 1. The real length still comes from the indicator.
    const auto size = [](size_t n) { return static_cast<SQLULEN>(n > 0 ? n : 1); };
    const SQLHSTMT h = stmt.stmt();
    ASSERT_TRUE(stmt.Ok(SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &ind[0])));
    ASSERT_TRUE(stmt.Ok(SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &ind[1])));
    ASSERT_TRUE(stmt.Ok(SQLBindParameter(h, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &real, 0, &ind[2])));
    // The amount travels as characters, so it never passes through a double on its way in.
    // Precision 30 with scale 9 has room for row 1, which has 20 digits before the point and 9
    // after it.
    ASSERT_TRUE(
        stmt.Ok(SQLBindParameter(h, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 30, 9, amount.data(), 0, &ind[3])));
    ASSERT_TRUE(stmt.Ok(SQLBindParameter(h, 5, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size(label.size()), 0,
                                         label.data(), 0, &ind[4])));
    ASSERT_TRUE(
        stmt.Ok(SQLBindParameter(h, 6, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &day, 0, &ind[5])));
    // A timestamp with three fraction digits, as in "2024-02-29 12:34:56.123", is 23 characters
    // long, hence size 23 and scale 3.
    ASSERT_TRUE(stmt.Ok(
        SQLBindParameter(h, 7, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &moment, 0, &ind[6])));
    ASSERT_TRUE(stmt.Ok(SQLBindParameter(h, 8, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, size(data.size()), 0,
                                         data.data(), 0, &ind[7])));
    ASSERT_TRUE(stmt.Ok(SQLExecute(h)));
  }

  // The statement comes back with its cursor before the first row, so the caller must fetch before
  // it reads or expects any column.
  Handle SelectAll() {
    Handle stmt = Statement();
    std::wstring sql = std::wstring(L"SELECT id, ") + kTypeColumns + L" FROM sample ORDER BY id";
    EXPECT_TRUE(stmt.Ok(SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS)));
    return stmt;
  }
};

template <typename T>
std::optional<T> GetFixed(const Handle& stmt, SQLUSMALLINT column, SQLSMALLINT c_type) {
  T value{};
  SQLLEN indicator = 0;
  EXPECT_TRUE(stmt.Ok(SQLGetData(stmt.stmt(), column, c_type, &value, sizeof value, &indicator)))
      << "column " << column;
  if (indicator == SQL_NULL_DATA) return std::nullopt;
  // The driver must report exactly the size of T, which catches a c_type that does not match T.
  EXPECT_EQ(indicator, static_cast<SQLLEN>(sizeof value)) << "column " << column;
  return value;
}

template <typename T, typename ShowFn>
void ExpectSame(const std::optional<T>& actual, const std::optional<T>& expected, ShowFn show, const char* what) {
  // The ASSERT leaves before the dereferences below when only one side has a value. Two NULLs
  // count as equal.
  ASSERT_EQ(actual.has_value(), expected.has_value()) << what << " is NULL on one side only";
  if (expected) {
    EXPECT_EQ(show(*actual), show(*expected)) << what;
  }
}

// Show is overloaded, so its bare name cannot be passed where the function type is deduced; these
// two names each select one overload.
std::string ShowDate(const SQL_DATE_STRUCT& d) { return Show(d); }
std::string ShowStamp(const SQL_TIMESTAMP_STRUCT& t) { return Show(t); }

TEST_F(OdbcTypes, GetDataReadsBackEveryTypeAndNull) {
  Handle stmt = SelectAll();
  for (const TypeRow& row : TypeRows()) {
    SCOPED_TRACE("row " + std::to_string(row.id));
    ASSERT_TRUE(stmt.Ok(SQLFetch(stmt.stmt())));
    // Columns are read in ascending order, since ODBC lets a driver refuse SQLGetData for a column
    // before the last one read.
    EXPECT_EQ(GetFixed<SQLINTEGER>(stmt, 1, SQL_C_SLONG), row.id);
    EXPECT_EQ(GetFixed<SQLINTEGER>(stmt, 2, SQL_C_SLONG), row.number);
    // Exact equality works because the listed doubles, such as 0.1 and 1e300, need no more than 15
    // significant digits, which is all that the driver returns.
    EXPECT_EQ(GetFixed<double>(stmt, 3, SQL_C_DOUBLE), row.real);
    EXPECT_EQ(GetChars(stmt, 4, 8), row.amount);
    // Small pieces: characters, surrogate pairs included, are split across reads.
    const auto label = GetWide(stmt, 5, 5);
    ASSERT_EQ(label.has_value(), row.label.has_value());
    if (label) {
      EXPECT_EQ(Utf8(*label), Utf8(*row.label));
    }
    ExpectSame(GetFixed<SQL_DATE_STRUCT>(stmt, 6, SQL_C_TYPE_DATE), row.day, ShowDate, "day");
    ExpectSame(GetFixed<SQL_TIMESTAMP_STRUCT>(stmt, 7, SQL_C_TYPE_TIMESTAMP), row.moment, ShowStamp, "moment");
    const auto data = GetPieces<unsigned char>(stmt, 8, SQL_C_BINARY, 1000);
    ASSERT_EQ(data.has_value(), row.data.has_value());
    if (data) {
      EXPECT_TRUE(*data == *row.data) << "blob of " << data->size() << " bytes";
    }
  }
  EXPECT_EQ(SQLFetch(stmt.stmt()), SQL_NO_DATA);
}

TEST_F(OdbcTypes, BoundColumnsReadBackEveryTypeAndNull) {
  Handle stmt = SelectAll();
  SQLINTEGER id = 0, number = 0;
  double real = 0;
  char amount[64];
  wchar_t label[64];
  SQL_DATE_STRUCT day{};
  SQL_TIMESTAMP_STRUCT moment{};
  // Larger than the 5000 bytes of the biggest blob, so no row is cut.
  std::vector<unsigned char> data(8192);
  SQLLEN ind[8] = {};
  const SQLHSTMT h = stmt.stmt();
  // The bindings hold for the whole result: each SQLFetch writes into these same variables, which
  // must therefore outlive the fetch loop. Buffer lengths are in bytes and are ignored for
  // fixed-size types, hence the zeros.
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 1, SQL_C_SLONG, &id, 0, &ind[0])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 2, SQL_C_SLONG, &number, 0, &ind[1])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 3, SQL_C_DOUBLE, &real, 0, &ind[2])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 4, SQL_C_CHAR, amount, sizeof amount, &ind[3])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 5, SQL_C_WCHAR, label, sizeof label, &ind[4])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 6, SQL_C_TYPE_DATE, &day, 0, &ind[5])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 7, SQL_C_TYPE_TIMESTAMP, &moment, 0, &ind[6])));
  ASSERT_TRUE(stmt.Ok(SQLBindCol(h, 8, SQL_C_BINARY, data.data(), static_cast<SQLLEN>(data.size()), &ind[7])));
  // Column numbers start at 1 and the array at 0. The indicator has to be asked first, because a
  // NULL can leave the buffer with the previous row's value: in row 4, number could still hold the
  // -1 of row 3.
  auto present = [&](int column) { return ind[column - 1] != SQL_NULL_DATA; };
  // Bytes a bound buffer holds: the indicator, unless the value was cut to fit.
  auto held = [&](int column, size_t capacity) { return std::min(static_cast<size_t>(ind[column - 1]), capacity); };

  for (const TypeRow& row : TypeRows()) {
    SCOPED_TRACE("row " + std::to_string(row.id));
    // Plain SQL_SUCCESS is demanded, since a value cut to fit its buffer would come back as
    // SQL_SUCCESS_WITH_INFO.
    ASSERT_EQ(SQLFetch(h), SQL_SUCCESS) << DiagText(stmt);
    EXPECT_EQ(id, row.id);
    EXPECT_EQ(present(2) ? std::optional(number) : std::nullopt, row.number);
    EXPECT_EQ(present(3) ? std::optional(real) : std::nullopt, row.real);
    EXPECT_EQ(present(4) ? std::optional(std::string(amount, held(4, sizeof amount - 1))) : std::nullopt, row.amount);
    // The room for the terminator is taken off before the division turns bytes into units: an
    // indicator of 34 gives 17 units.
    const size_t label_chars = held(5, sizeof label - sizeof(wchar_t)) / sizeof(wchar_t);
    EXPECT_EQ(present(5) ? std::optional(Utf8(std::wstring_view(label, label_chars))) : std::nullopt,
              row.label ? std::optional(Utf8(*row.label)) : std::nullopt);
    ExpectSame(present(6) ? std::optional(day) : std::nullopt, row.day, ShowDate, "day");
    ExpectSame(present(7) ? std::optional(moment) : std::nullopt, row.moment, ShowStamp, "moment");
    EXPECT_EQ(present(8)
                  ? std::optional(Bytes(data.begin(), data.begin() + static_cast<ptrdiff_t>(held(8, data.size()))))
                  : std::nullopt,
              row.data);
  }
  EXPECT_EQ(SQLFetch(h), SQL_NO_DATA);
}

// What the SQLite3 driver does not keep: sub-millisecond fractions are cut off, doubles
// travel back through 15 significant digits, and a DECIMAL column holds a double.
TEST_F(OdbcTest, DriverPrecisionLimits) {
  ASSERT_TRUE(
      Exec(L"CREATE TABLE limits (id INTEGER PRIMARY KEY, moment TIMESTAMP, "
           L"real DOUBLE, amount DECIMAL(30,9))"));
  Handle insert = Statement();
  std::wstring sql = L"INSERT INTO limits VALUES (1, ?, ?, ?)";
  // One nanosecond before the end of a leap day: rounding to milliseconds would carry into March
  // 1, so the expected .999 proves that the fraction is cut.
  SQL_TIMESTAMP_STRUCT moment{2024, 2, 29, 23, 59, 59, 999999999};
  double third = 1.0 / 3;
  char amount[] = "12345678901234567890.123456789";
  SQLLEN stamp_size = sizeof moment, amount_size = SQL_NTS;
  ASSERT_TRUE(insert.Ok(SQLPrepareW(insert.stmt(), sql.data(), SQL_NTS)));
  ASSERT_TRUE(insert.Ok(SQLBindParameter(insert.stmt(), 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                         29, 9, &moment, 0, &stamp_size)));
  ASSERT_TRUE(insert.Ok(
      SQLBindParameter(insert.stmt(), 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &third, 0, nullptr)));
  ASSERT_TRUE(insert.Ok(
      SQLBindParameter(insert.stmt(), 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 30, 9, amount, 0, &amount_size)));
  ASSERT_TRUE(insert.Ok(SQLExecute(insert.stmt())));

  // The double is stored exactly; only reading it back rounds.
  EXPECT_EQ(Scalar(L"SELECT real = 1.0 / 3 FROM limits"), 1);
  Handle stmt = Statement();
  sql = L"SELECT moment, real, amount FROM limits";
  ASSERT_TRUE(stmt.Ok(SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS)));
  ASSERT_TRUE(stmt.Ok(SQLFetch(stmt.stmt())));
  const auto back = GetFixed<SQL_TIMESTAMP_STRUCT>(stmt, 1, SQL_C_TYPE_TIMESTAMP);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(Show(*back), "2024-02-29 23:59:59.999000000");
  const auto real = GetFixed<double>(stmt, 2, SQL_C_DOUBLE);
  ASSERT_TRUE(real.has_value());
  // Fifteen digits give 0.333333333333333, about 3.3e-16 below the stored value and well inside
  // the tolerance.
  EXPECT_NEAR(*real, third, 1e-15);
  const auto decimal = GetChars(stmt, 3, 64);
  ASSERT_TRUE(decimal.has_value());
  EXPECT_NE(*decimal, amount);
  // Fifteen digits of a value near 1.2e19 leave steps of 1e5, so the text can be off by tens of
  // thousands; 1e6 allows for that and still catches a wrong magnitude.
  EXPECT_NEAR(std::stod(*decimal), 1.2345678901234568e19, 1e6);
}

struct BadStatement {
  const wchar_t* sql;
  const char* names;  // what the diagnostic text must mention
};

class OdbcErrors : public OdbcTest, public ::testing::WithParamInterface<BadStatement> {};

TEST_P(OdbcErrors, BadStatementGivesDiagnostic) {
  ASSERT_TRUE(Exec(L"CREATE TABLE known (id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(Exec(L"INSERT INTO known VALUES (1)"));
  Handle stmt = Statement();
  std::wstring sql = GetParam().sql;
  ASSERT_EQ(SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS), SQL_ERROR);
  // A state has five characters, and the sixth place is for the terminator. SQLGetDiagRecW takes
  // the message size in characters, not bytes, hence std::size.
  SQLWCHAR state[6] = {};
  SQLWCHAR message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt.get(), 1, state, &native, message,
                           static_cast<SQLSMALLINT>(std::size(message)), &length),
            SQL_SUCCESS);
  EXPECT_EQ(Utf8(state).size(), 5u);
  // A substring search, because drivers put their own prefixes around the database's message.
  EXPECT_NE(Utf8(message).find(GetParam().names), std::string::npos) << Utf8(message);
}

// The last case collides with the row of id 1 that the test inserts before running the statement.
INSTANTIATE_TEST_SUITE_P(Cases, OdbcErrors,
                         ::testing::Values(BadStatement{L"SELEC id FROM known", "syntax error"},
                                           BadStatement{L"SELECT id FROM nowhere", "no such table: nowhere"},
                                           BadStatement{L"SELECT missing FROM known", "no such column: missing"},
                                           BadStatement{L"INSERT INTO known VALUES (1)", "UNIQUE constraint"}));

class OdbcTransactions : public OdbcTest, public ::testing::WithParamInterface<std::pair<SQLSMALLINT, int>> {};

TEST_P(OdbcTransactions, EndTranKeepsOrDropsRows) {
  const auto [completion, kept] = GetParam();
  ASSERT_TRUE(Exec(L"CREATE TABLE work (id INTEGER PRIMARY KEY, label VARCHAR(20))"));
  // Autocommit goes off only after the table is created, so a rollback drops the rows but not the
  // table, and the final count still has something to query.
  ASSERT_TRUE(dbc_.Ok(
      SQLSetConnectAttrW(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(Exec(L"INSERT INTO work VALUES (" + std::to_wstring(i) + L", 'pending')"));
  }
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM work"), 3);  // seen inside the transaction
  ASSERT_TRUE(dbc_.Ok(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), completion)));
  // Turning autocommit on commits whatever is open, so it must come after SQLEndTran; the other
  // way round, the rollback case would keep its three rows.
  ASSERT_TRUE(
      dbc_.Ok(SQLSetConnectAttrW(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0)));
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM work"), kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, OdbcTransactions,
                         ::testing::Values(std::pair<SQLSMALLINT, int>{SQL_ROLLBACK, 0},
                                           std::pair<SQLSMALLINT, int>{SQL_COMMIT, 3}),
                         [](const auto& info) { return info.param.first == SQL_ROLLBACK ? "Rollback" : "Commit"; });

// Statements of a script: split at ";" outside quoted text, "--" comments left out.
std::vector<std::wstring> ScriptStatements(std::wstring_view script) {
  std::vector<std::wstring> statements;
  std::wstring current;
  wchar_t quote = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    const wchar_t c = script[i];
    // The skip stops on the newline and the loop's own ++i steps over it. The newline added in its
    // place keeps the words on both sides apart, so "a--x", newline, "b" does not become "ab".
    if (quote == 0 && c == L'-' && i + 1 < script.size() && script[i + 1] == L'-') {
      while (i < script.size() && script[i] != L'\n') ++i;
      current += L'\n';
    } else if (quote == 0 && c == L';') {
      // Drops pieces that hold only white space, such as the one between two semicolons or after a
      // comment at the end.
      if (current.find_first_not_of(L" \t\r\n") != std::wstring::npos) {
        statements.push_back(current);
      }
      current.clear();
    } else {
      // The other kind of quote inside quoted text changes nothing. A doubled quote, as in
      // 'O''Brien', closes and reopens at once, so the state is right again by the next letter.
      if (c == L'\'' || c == L'"') quote = quote == 0 ? c : quote == c ? 0 : quote;
      current += c;
    }
  }
  // The last statement needs no closing semicolon.
  if (current.find_first_not_of(L" \t\r\n") != std::wstring::npos) statements.push_back(current);
  return statements;
}

// The text of a query's first column in its first row.
std::optional<std::wstring> Text(const Handle& stmt, std::wstring sql) {
  if (!stmt.Ok(SQLExecDirectW(stmt.stmt(), sql.data(), SQL_NTS)) || !stmt.Ok(SQLFetch(stmt.stmt()))) {
    ADD_FAILURE() << Utf8(sql) << ": " << DiagText(stmt);
    return std::nullopt;
  }
  auto value = GetWide(stmt, 1, 64);
  // The caller runs its next query on the same handle, which ODBC refuses while a cursor is open
  // on it.
  SQLFreeStmt(stmt.stmt(), SQL_CLOSE);
  return value;
}

TEST_F(OdbcTest, SampleScriptLoadsAndCanBeRerun) {
  // Binary mode hands over the bytes unchanged, without line-end translation.
  std::ifstream file(KX_SOURCE_DIR "/examples/sample_db.sql", std::ios::binary);
  ASSERT_TRUE(file) << "cannot open " KX_SOURCE_DIR "/examples/sample_db.sql";
  std::stringstream bytes;
  bytes << file.rdbuf();
  const auto statements = ScriptStatements(Wide(bytes.str()));
  ASSERT_GT(statements.size(), 5u);

  for (int run = 1; run <= 2; ++run) {  // it drops its own tables first
    SCOPED_TRACE("run " + std::to_string(run));
    for (const std::wstring& sql : statements) ASSERT_TRUE(Exec(sql));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM department"), 10);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM employee"), 300);
  }
  // The inner join keeps all 300 rows only if each employee's department exists. The next two
  // queries check the managers: one employee has none, and no manager_id points to a missing
  // employee.
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM employee e JOIN department d ON d.dept_id = e.dept_id"), 300);
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM employee WHERE manager_id IS NULL"), 1);
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM employee e LEFT JOIN employee m "
                   L"ON m.emp_id = e.manager_id WHERE e.manager_id IS NOT NULL AND m.emp_id IS NULL"),
            0);
  // The doubled quote is SQL's escape for a single one, so this also shows that such names came
  // through the splitting intact.
  EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM employee WHERE last_name = 'O''Brien'"), 10);

  // UTF-8 of the script arrives as the same UTF-16 text.
  Handle stmt = Statement();
  EXPECT_EQ(Text(stmt, L"SELECT first_name || ' ' || last_name FROM employee WHERE emp_id = 1"),
            L"Zo\u00eb \u00c5ngstr\u00f6m");
  EXPECT_EQ(Text(stmt, L"SELECT location FROM department WHERE dept_id = 100"), L"\u6771\u4eac");
}

}  // namespace
