// A painter benchmark's database: a fresh SQLite file in a temporary folder of its own,
// made by the benchmark's statements, and the painter's IDE signed on to it through a
// settings file of its own; signed off and both files removed at the end.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"

// Ends the benchmark process with the message.
[[noreturn]] inline void PainterBenchFail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct PainterDatabase {
  std::wstring database, settings;
};

// The database FILE in the temporary folder FOLDER, its statements run and committed, and
// the IDE of the context signed on to it.
inline PainterDatabase SignOnToNewDatabase(GvPainterContext* context, const wchar_t* folder, const wchar_t* file,
                                           const std::vector<std::wstring>& statements) {
  PainterDatabase made;
  made.database = kxsupport::FreshTempPath(folder, file);
  made.settings = kxsupport::FreshTempPath(folder, L"kx.ini");
  const std::wstring connect =
      L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(made.database) + L"'";
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", connect.c_str(), 0, &t);
  if (!t || KcDbConnect(t, L"", L"", L"", 0) != 1) PainterBenchFail("the database was not made");
  for (const std::wstring& statement : statements)
    if (KcDbExecImmediate(t, statement.c_str()) != 1) PainterBenchFail("the database was not filled");
  KcDbCommit(t);
  KcDbRelease(t);
  KcPoolDestroy(pool);
  WritePrivateProfileStringW(L"Database", L"ConnectString", connect.c_str(), made.settings.c_str());
  KxsHostSetSettingsFile(made.settings.c_str());
  if (!PDX_Signon(context->ide, L"", nullptr, 0)) PainterBenchFail("not connected");
  return made;
}

// Signs the IDE off and removes the database and its settings file.
inline void SignOffAndRemove(GvPainterContext* context, const PainterDatabase& made) {
  context->modified = 0;
  PDX_Signoff(context->ide);
  KxsHostSetSettingsFile(nullptr);
  DeleteFileW(made.settings.c_str());
  DeleteFileW(made.database.c_str());
}
