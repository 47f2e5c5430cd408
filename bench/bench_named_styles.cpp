// 200 named edit styles written into the catalogue of an SQLite file against plain ODBC
// inserts of the same rows, in the same run: ours hands each style's rows to
// KcDbWriteCatalogRows (a transaction a style: the old rows deleted, the new ones inserted
// with bound parameters, the cache kept); the baseline deletes and inserts the same rows
// with a prepared statement on a plain ODBC connection, a transaction a style. The ratio is
// what the writer costs over the plain inserts (goal: under 1.5).
#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

// Writes the same 200 styles through the catalogue writer and through bare ODBC, into one table of
// one database file over two connections. TheScene() makes the file, the table, both connections
// and the style data before the timed loops. Each side replaces a style's rows in a transaction of
// its own, so the table does not grow from one iteration to the next, and neither connection holds
// the file's write lock beyond a style.
constexpr int kStyles = 200;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// One style's rows: the kinds in turn, with code tables of a few entries.
struct Style {
  std::wstring name;
  int32_t type;
  std::vector<std::pair<std::wstring, std::wstring>> rows;  // value, second value
};

std::vector<Style> Styles() {
  std::vector<Style> styles;
  const int32_t types[] = {85, 86, 87, 88, 89, 90};
  // Style 7 takes type 86, the first value 17 and 2 + 3 entries of two rows, which makes 12 rows
  // with the two leading ones. Row counts run from 6 to 12 and average 9, so a pass writes 1,800
  // rows.
  for (int i = 0; i < kStyles; ++i) {
    Style s;
    s.name = L"style_" + std::to_wstring(i);
    s.type = types[i % 6];
    s.rows.push_back({std::to_wstring(10 + i % 30), L"a"});
    s.rows.push_back({L"###-##", L"1"});
    for (int e = 0; e < 2 + i % 4; ++e) {
      s.rows.push_back({L"Entry " + std::to_wstring(e), L""});
      s.rows.push_back({std::to_wstring(e), L""});
    }
    styles.push_back(std::move(s));
  }
  return styles;
}

struct Scene {
  std::wstring connect;
  std::vector<Style> styles;
  KCPOOL pool = nullptr;
  KcDbTransaction* t = nullptr;
  SQLHENV env = SQL_NULL_HANDLE;
  SQLHDBC dbc = SQL_NULL_HANDLE;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    const std::wstring path = kxsupport::FreshTempPath(L"gvnamedbench", L"styles.db");
    s.connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path);
    s.styles = Styles();
    s.pool = KcPoolCreate(0);
    KcDbTransInit(s.pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + s.connect + L"'").c_str(), 0, &s.t);
    if (!s.t || !KcDbConnect(s.t, L"", L"", L"", 0)) Fail("no connection");
    // The table made once, as the first write makes it.
    KcDbExecImmediate(s.t,
                      L"CREATE TABLE kx_catalog_editstyle_rows (name varchar(40), seq integer, kind integer, "
                      L"value1 varchar(2000), value2 varchar(2000), is_new integer, flags integer)");
    // The table must be committed before the second connection can see it and insert into it.
    KcDbCommit(s.t);
    KcDbLoadEditStyles(s.t);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s.env);
    // The ODBC version has to be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc);
    // SQLDriverConnectW takes a non-const string, hence the copy.
    std::wstring text = s.connect;
    if (!SQL_SUCCEEDED(SQLDriverConnectW(s.dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                         nullptr, SQL_DRIVER_NOPROMPT)))
      Fail("no plain connection");
    // With autocommit on, each insert would be a transaction of its own, and the baseline would
    // pay for a commit a row instead of one a style.
    SQLSetConnectAttrW(s.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    return s;
  }();
  return scene;
}

void Writer(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (const Style& style : s.styles) {
      // Sized once, because the list is given the addresses of these elements.
      std::vector<KcDbEditStyleRow> rows(style.rows.size());
      std::vector<std::wstring> texts;
      // The rows point into these strings, and short texts lie inside the string objects, so a
      // reallocation would leave the pointers dangling. The name and two texts a row fit exactly:
      // 12 rows need 25.
      texts.reserve(style.rows.size() * 2 + 1);
      texts.push_back(style.name);
      KCLIST list = KcListCreate(s.pool, nullptr);
      for (size_t i = 0; i < style.rows.size(); ++i) {
        KcDbEditStyleRow& row = rows[i];
        std::memset(&row, 0, sizeof(row));
        row.name = texts[0].data();
        texts.push_back(style.rows[i].first);
        row.value = texts.back().data();
        texts.push_back(style.rows[i].second);
        // An empty second value goes in as null, matching the baseline's SQL_NULL_DATA.
        row.value2 = texts.back().empty() ? nullptr : texts.back().data();
        row.typeCode = style.type;
        row.sequence = static_cast<int16_t>(i + 1);
        row.flags = i == 0 ? 1 : 0;
        KcListAppend(list, &row);
      }
      if (!KcDbWriteCatalogRows(s.t, list, nullptr)) Fail("the writer failed");
      KcListDestroy(list);
    }
  }
}

void PlainInserts(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    // Both statements are prepared once an iteration, inside the timed part, and reused for all
    // its styles.
    SQLHSTMT remove = SQL_NULL_HANDLE, insert = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &remove);
    SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &insert);
    wchar_t deleteText[] = L"DELETE FROM kx_catalog_editstyle_rows WHERE lower(name) = lower(?)";
    wchar_t insertText[] =
        L"INSERT INTO kx_catalog_editstyle_rows (name, seq, kind, value1, value2, is_new, flags) "
        L"VALUES (?, ?, ?, ?, ?, ?, ?)";
    SQLPrepareW(remove, reinterpret_cast<SQLWCHAR*>(deleteText), SQL_NTS);
    SQLPrepareW(insert, reinterpret_cast<SQLWCHAR*>(insertText), SQL_NTS);
    for (const Style& style : s.styles) {
      std::wstring name = style.name;
      SQLLEN nameLength = SQL_NTS;
      SQLBindParameter(remove, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, name.data(), 0, &nameLength);
      // In the first pass there may be nothing to delete; ODBC 3 then returns SQL_NO_DATA, which
      // SQL_SUCCEEDED does not accept.
      SQLExecute(remove);
      // SQL_CLOSE drops the result but keeps the prepared text and the bindings.
      SQLFreeStmt(remove, SQL_CLOSE);
      for (size_t i = 0; i < style.rows.size(); ++i) {
        std::wstring value = style.rows[i].first, value2 = style.rows[i].second;
        SQLINTEGER seq = static_cast<SQLINTEGER>(i + 1), kind = style.type, isNew = 0, flags = i == 0 ? 1 : 0;
        // Bound addresses are read at SQLExecute, so the values and lengths must still be alive
        // then; they are new locals for each row, which is why all seven are bound again. For the
        // integers, whose C type fixes the size, a zero only means not null.
        SQLLEN lengths[7] = {SQL_NTS, 0, 0, SQL_NTS, value2.empty() ? SQL_NULL_DATA : SQL_NTS, 0, 0};
        SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, name.data(), 0, &lengths[0]);
        SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &seq, 0, &lengths[1]);
        SQLBindParameter(insert, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &kind, 0, &lengths[2]);
        SQLBindParameter(insert, 4, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 2000, 0, value.data(), 0, &lengths[3]);
        SQLBindParameter(insert, 5, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 2000, 0, value2.data(), 0, &lengths[4]);
        SQLBindParameter(insert, 6, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &isNew, 0, &lengths[5]);
        SQLBindParameter(insert, 7, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &flags, 0, &lengths[6]);
        if (!SQL_SUCCEEDED(SQLExecute(insert))) Fail("insert failed");
        SQLFreeStmt(insert, SQL_CLOSE);
      }
      // One commit covers the delete and all the inserts of the style.
      SQLEndTran(SQL_HANDLE_DBC, s.dbc, SQL_COMMIT);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, remove);
    SQLFreeHandle(SQL_HANDLE_STMT, insert);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "200 named styles written (aim < 1.5)", "Writer", Writer, "PlainInserts",
                                 PlainInserts);
}
