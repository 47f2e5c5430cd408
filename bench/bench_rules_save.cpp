// 200 validation rules saved by the database painter's rule editor into the kxcatvld table
// of an SQLite file against 200 prepared INSERTs of the same rows on a plain ODBC
// connection, in the same run: ours fills the editor's rows as a user does (not timed), and
// each save checks the message and the condition with the report engine, words the
// catalogue statement, runs it through the painter's runner, commits and shows the stored
// rule in the editor again; the baseline binds and
// executes one prepared INSERT a rule and commits it. Both start each run from an empty
// table. The ratio is what the editor costs over the plain inserts (goal: under 3).
#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"
#include "bench_ratio.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

constexpr int kRules = 200;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct Rule {
  std::wstring name, definition, message;
};

std::vector<Rule> Rules() {
  std::vector<Rule> rules;
  for (int i = 0; i < kRules; ++i)
    rules.push_back({L"rule_" + std::to_wstring(i), L"match(@code, '^[0-9]{" + std::to_wstring(1 + i % 9) + L"}$')",
                     L"'Code ' + @code + ' is not valid.'"});
  return rules;
}

struct Scene {
  std::wstring connect;
  std::vector<Rule> rules;
  SyIdeContext* ide = nullptr;
  KX_DBPainterContext context{};
  KcDbTransaction* t = nullptr;
  IKX_DBConnection* connection = nullptr;
  IKX_Publisher* publisher = nullptr;
  IKX_PropertyList* list = nullptr;
  IKX_DBObjectEditor* editor = nullptr;
  SQLHENV env = SQL_NULL_HANDLE;
  SQLHDBC dbc = SQL_NULL_HANDLE;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    const std::wstring path = kxsupport::FreshTempPath(L"kxrulebench", L"rules.db");
    s.connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path);
    s.rules = Rules();
    s.ide = KxsHostCreate(0);
    if (!s.ide) Fail("no host");
    s.context.title = L"Database Painter";
    s.context.pool = s.ide->pool;
    s.context.registry = s.ide->services;
    s.context.ide = s.ide;
    KcDbTransInit(s.ide->pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + s.connect + L"'").c_str(), 0, &s.t);
    if (!s.t || !KcDbConnect(s.t, L"", L"", L"", 0)) Fail("no connection");
    KcDbExecImmediate(s.t,
                      L"CREATE TABLE kxcatvld (kxv_name varchar(129) NOT NULL, kxv_vald text, kxv_type integer, "
                      L"kxv_cntr integer, kxv_msg text)");
    KcDbCommit(s.t);
    IKcString* profile = kxdb::NewString(L"bench");
    if (FAILED(KX_CreateDBConnection(profile, s.t, &s.connection))) Fail("no connection object");
    profile->Release();
    KX_CreatePublisher(&s.publisher);
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    if (FAILED(KX_CreatePropertyList(s.ide->services, parent, 0, 0, 400, 600, &s.list))) Fail("no property list");
    s.editor = CreateValidationRuleEditor(&s.context, s.connection, s.list, s.publisher, parent);
    if (!s.editor) Fail("no editor");
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s.env);
    SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc);
    std::wstring text = s.connect;
    if (!SQL_SUCCEEDED(SQLDriverConnectW(s.dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                         nullptr, SQL_DRIVER_NOPROMPT)))
      Fail("no plain connection");
    SQLSetConnectAttrW(s.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    return s;
  }();
  return scene;
}

// An empty table and cache for the next run, outside the timing.
void Empty(benchmark::State& state, Scene& s) {
  state.PauseTiming();
  KcDbExecImmediate(s.t, L"DELETE FROM kxcatvld");
  KcDbCommit(s.t);
  KcDbLoadValidationRules(s.t);
  KcDbCommit(s.t);
  state.ResumeTiming();
}

void Type(Scene& s, const wchar_t* name, const std::wstring& value) {
  IKcString* text = kxdb::NewString(name);
  IKX_Property* row = nullptr;
  s.list->FindProperty(text, &row);
  text->Release();
  if (!row) Fail("no row");
  kxdb::attributes::SetValue(row, value);
  static_cast<kxdb::CKXDS_ObjectEditor*>(static_cast<IKX_DBTableEditor*>(s.editor))->OnPropertyChanged(row);
  row->Release();
}

void Editor(benchmark::State& state) {
  Scene& s = TheScene();
  KX_DBNotice request{s.connection, KX_DBKIND_VALIDATION_RULE, 0, nullptr, nullptr, 0};
  for (auto _ : state) {
    Empty(state, s);
    for (const Rule& rule : s.rules) {
      // What the user types is not the save's work.
      state.PauseTiming();
      s.editor->LoadNew(&request);
      Type(s, L"RuleName", rule.name);
      Type(s, L"Definition", rule.definition);
      Type(s, L"Message", rule.message);
      state.ResumeTiming();
      if (s.editor->Save(nullptr) != S_OK) Fail("the editor did not save");
    }
  }
}

void PreparedInserts(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    Empty(state, s);
    SQLHSTMT insert = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &insert);
    wchar_t text[] = L"INSERT INTO kxcatvld (kxv_name, kxv_vald, kxv_type, kxv_cntr, kxv_msg) VALUES (?, ?, ?, ?, ?)";
    SQLPrepareW(insert, reinterpret_cast<SQLWCHAR*>(text), SQL_NTS);
    for (const Rule& rule : s.rules) {
      std::wstring name = rule.name, definition = rule.definition, message = rule.message;
      SQLINTEGER type = 80, counter = 0;
      SQLLEN lengths[5] = {SQL_NTS, SQL_NTS, 0, 0, SQL_NTS};
      SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 129, 0, name.data(), 0, &lengths[0]);
      SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 254, 0, definition.data(), 0,
                       &lengths[1]);
      SQLBindParameter(insert, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &type, 0, &lengths[2]);
      SQLBindParameter(insert, 4, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &counter, 0, &lengths[3]);
      SQLBindParameter(insert, 5, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 254, 0, message.data(), 0, &lengths[4]);
      if (!SQL_SUCCEEDED(SQLExecute(insert))) Fail("insert failed");
      SQLFreeStmt(insert, SQL_CLOSE);
      SQLEndTran(SQL_HANDLE_DBC, s.dbc, SQL_COMMIT);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, insert);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "200 rules saved by the editor (aim < 3)", "Editor", Editor,
                                 "PreparedInserts", PreparedInserts);
}
