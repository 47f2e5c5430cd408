// What the ODBC benchmarks share: the plain loop's connection, the database's statements
// run on a connection of kxcommon's, and a report given the benchmark's connection.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <initializer_list>
#include <string>

#include "core/instance_api.h"
#include "rowdata/retrieve_db.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"

namespace bench_odbc {

// An environment and a connection over CONNECT for a plain ODBC loop: false when the
// driver refuses the connection.
inline bool PlainConnect(const std::wstring& connect, SQLHENV* env, SQLHDBC* dbc) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env);
  SQLSetEnvAttr(*env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, *env, dbc);
  std::wstring text = connect;
  return SQL_SUCCEEDED(SQLDriverConnectW(*dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                         nullptr, SQL_DRIVER_NOPROMPT));
}

// Runs each statement, in order and committed at once, on a kxcommon connection over
// CONNECT: an empty text, or what failed and the driver's message.
inline std::wstring ExecuteAll(const std::wstring& connect, std::initializer_list<std::wstring> statements) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  const std::wstring params = L"ConnectString='" + connect + L"',AutoCommit=1";
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
  std::wstring failed;
  if (!t || t->errorCode) failed = std::wstring(L"no transaction ") + (t ? t->message : L"");
  if (failed.empty()) {
    KcDbConnect(t, L"", L"", L"", 0);
    if (t->errorCode) failed = std::wstring(L"cannot connect: ") + t->message;
  }
  for (const std::wstring& statement : statements)
    if (failed.empty() && !KcDbExecImmediate(t, statement.c_str()))
      failed = std::wstring(L"cannot fill: ") + t->message;
  if (t) KcDbTransFree(t);
  KcPoolDestroy(pool);
  return failed;
}

// Gives a report the ODBC connection CONNECT.
inline void ConnectReport(GVInstance* report, const std::wstring& connect) {
  gvSetConnectionSetting(report, 1, L"ODBC");
  for (int n = 2; n <= 7; ++n) gvSetConnectionSetting(report, n, L"");
  gvSetConnectionSetting(report, 8, (L"ConnectString='" + connect + L"'").c_str());
}

}  // namespace bench_odbc
