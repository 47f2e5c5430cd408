// What the pipeline painter's tests share: the IDE listener that keeps message boxes and status
// items, a painter window part that hands its commands to the run commands, connections to
// SQLite files, a painter window opened on a library without the entry, and a painter record
// with a pipeline over a pool of its own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxpipeline/kxpipeline.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"
#include "painter/execute.h"

namespace pdp_test {

// The message boxes and status items the IDE heard.
struct Heard {
  std::vector<std::wstring> boxes;
  std::vector<uint32_t> statuses;
};

// An IDE listener whose data is a Heard.
inline void CALLBACK Hear(void* data, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*,
                          const wchar_t* text2) {
  auto* heard = static_cast<Heard*>(data);
  if (event == KXS_EVENT_BOX) heard->boxes.push_back(text2 ? text2 : L"");
  if (event == KXS_EVENT_STATUS) heard->statuses.push_back(code);
}

// The painter whose run commands the window of RunCommandProc reaches.
inline PipelinePainter* g_painter = nullptr;

// The painter window's part the meter reaches: its commands go to the run commands.
inline LRESULT CALLBACK RunCommandProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && g_painter) {
    kxpp::RunCommand(g_painter, LOWORD(wparam));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The connect string of an ODBC profile over the SQLite file.
inline std::wstring SqliteConnectString(const std::wstring& path) {
  return L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path) + L"'";
}

// A connection to the SQLite file in the pool; `more` adds settings (",AutoCommit=1"). A
// failed connect is a test failure.
inline KcDbTransaction* ConnectSqlite(KCPOOL pool, const std::wstring& path, const std::wstring& more = L"") {
  const std::wstring params = SqliteConnectString(path) + more;
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
  if (t && !KcDbConnect(t, L"", L"", L"", 0)) ADD_FAILURE() << kxsupport::Narrow(t->message);
  return t;
}

// A painter window opened on an empty library file (made in the temp folder `folder`) that
// holds no entry "missing": the open fails with a message and the painter stays.
inline HWND OpenOnMissingEntry(SyIdeContext* ide, const wchar_t* folder) {
  const std::wstring library = kxsupport::FreshTempPath(folder, L"empty.kxl");
  FILE* file = _wfopen(library.c_str(), L"wb");
  if (file) fclose(file);
  auto* request = static_cast<PipelineOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(PipelineOpenRequest), nullptr));
  memset(request, 0, sizeof(PipelineOpenRequest));
  wcsncpy(request->libraryPath, library.c_str(), 259);
  wcsncpy(request->entryName, L"missing", 259);
  request->kind = PDP_OPEN_ENTRY;
  return PDP_Create(0, 0, 0, request, ide);
}

// A painter record with a pipeline over a pool of its own, no connections.
class PooledPainter {
 public:
  PooledPainter() {
    pool_ = KcPoolCreate(0);
    std::memset(&painter, 0, sizeof(painter));
    std::memset(&pipeline, 0, sizeof(pipeline));
    painter.pool = pipeline.pool = pool_;
    painter.subPool = pipeline.subPool = KcSubPoolOpen(pool_);
    painter.pipeline = &pipeline;
  }
  ~PooledPainter() {
    KcSubPoolClose(pool_, painter.subPool);
    KcPoolDestroy(pool_);
  }
  PooledPainter(const PooledPainter&) = delete;
  PooledPainter& operator=(const PooledPainter&) = delete;

  PipelinePainter painter;
  PipelineDefinition pipeline;

 protected:
  KCPOOL pool_;
};

}  // namespace pdp_test
