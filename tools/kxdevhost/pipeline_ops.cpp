// kxdevhost's pipeline painter group: opens a painter through kxpipepainter.dll's PDP_Create
// and reads its state; the painter operations of painter_ops.cpp (--frame-command, --menu,
// --send frame, --title, --close) drive the painter opened last.
//
//   --painter pipeline select CONN SQL   a pipeline for the SELECT over the connection CONN
//                                        (--db-add's name): mode 1
//   --painter pipeline entry LIB ENTRY   the entry ENTRY of the library LIB (kind 0)
//   --painter pipeline new               a new pipeline (kind 1)
//   --painter pipeline open              the Open dialog (another kind)
//                                        each "opened" or "not opened"
//   --pipe state   "option=N commit=N maxerrors=N busy=N errormode=N modified=N untitled=N
//                  blobcapable=N sourcehaskey=N errorrows=N"
//   --pipe syntax  the definition's entry text as the engine writes it (PlWriteSyntax) on
//                  one line, each CR LF as "\r\n"; "no syntax MESSAGE" when it writes none
//   --pipe grid, --pipe cell   the grids' rows and a typed cell (pipe_grid_ops.cpp)
//   --pipe picture FILE   the painter window as the screen shows it, brought to the front, in
//                  FILE (a bitmap): "grid ID X Y W H" for each shown grid (in the picture),
//                  then "picture", or "no picture"
// Without an open pipeline painter --pipe prints "no painter".
#include "pipeline_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsystem.h"
#include "painter_ops.h"
#include "pipe_grid_ops.h"

namespace kxdevhost {

namespace {

HMODULE g_pipeline = nullptr;

PDP_CreateFn Create() {
  if (!g_pipeline) g_pipeline = LoadBeside(L"kxpipepainter.dll");
  auto create = g_pipeline
                    ? reinterpret_cast<PDP_CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_pipeline, "PDP_Create")))
                    : nullptr;
  if (!create) Fail(L"kxpipepainter.dll does not load or lacks PDP_Create");
  return create;
}

// The record of the pipeline painter opened last, or null.
PipelinePainter* Painter() { return PDP_PainterOf(PainterFrame()); }

void OpOpen(const std::vector<std::wstring>& args, size_t& next, DbConnectionFinder find) {
  const std::wstring kind = TakeArgument(args, next, L"select|entry|new|open");
  SyIdeContext* ide = SyGetIdeContext();
  void* request = nullptr;
  int16_t mode = 0;
  if (kind == L"select") {
    const std::wstring name = TakeArgument(args, next, L"CONN");
    const std::wstring select = TakeArgument(args, next, L"SQL");
    IKX_DBConnection* connection = find ? find(name) : nullptr;
    KcDbTransaction* record = nullptr;
    if (connection) {
      connection->GetTransaction(&record);
      connection->Release();
    }
    if (!record) Fail(L"no connection of that name: --db-add it first");
    // The request lives in the IDE's pool: the painter owns it from here on.
    auto* given = static_cast<PipelineSelectRequest*>(KcPoolAlloc(ide->pool, sizeof(PipelineSelectRequest), nullptr));
    if (!given) Fail(L"no memory");
    given->connection = record;
    given->select = KcPoolStrDup(ide->pool, select.c_str(), nullptr);
    request = given;
    mode = 1;
  } else if (kind == L"entry" || kind == L"new" || kind == L"open") {
    auto* open = static_cast<PipelineOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(PipelineOpenRequest), nullptr));
    if (!open) Fail(L"no memory");
    memset(open, 0, sizeof(PipelineOpenRequest));
    if (kind == L"entry") {
      const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
      const std::wstring entry = TakeArgument(args, next, L"ENTRY");
      wcsncpy(open->libraryPath, library.c_str(), 259);
      wcsncpy(open->entryName, entry.c_str(), 259);
      open->kind = PDP_OPEN_ENTRY;
    } else {
      open->kind = kind == L"new" ? PDP_OPEN_NEW : 2;
    }
    request = open;
  } else {
    Fail(L"--painter pipeline takes select CONN SQL, entry LIB ENTRY, new or open");
  }
  HWND frame = Create()(0, 0, mode, request, ide);
  Settle();
  if (frame && IsWindow(frame)) SetPainterFrame(frame);
  Settle();
  HostLine(frame && IsWindow(frame) && PDP_PainterOf(frame) ? L"opened" : L"not opened");
}

void OpState() {
  PipelinePainter* painter = Painter();
  const PipelineDefinition* pipeline = painter->pipeline;
  auto field = [](const wchar_t* name, long value) { return std::wstring(name) + L"=" + std::to_wstring(value); };
  std::wstring line = field(L"option", pipeline ? pipeline->option : 0);
  line += L" " + field(L"commit", pipeline ? pipeline->commitFactor : 0);
  line += L" " + field(L"maxerrors", pipeline ? pipeline->maxErrors : 0);
  line += L" " + field(L"busy", painter->busy);
  line += L" " + field(L"errormode", painter->errorMode);
  line += L" " + field(L"modified", painter->modified);
  line += L" " + field(L"untitled", painter->untitled);
  line += L" " + field(L"blobcapable", pipeline ? pipeline->blobCapable : 0);
  line += L" " + field(L"sourcehaskey", pipeline ? pipeline->sourceHasKey : 0);
  line += L" " + field(L"errorrows", pipeline ? pipeline->hasErrorRows : 0);
  HostLine(line);
}

void OpSyntax() {
  PipelinePainter* painter = Painter();
  PipelineDefinition* pipeline = painter->pipeline;
  HMODULE engine = LoadBeside(L"kxpipeline.dll");
  using WriteFn = wchar_t*(PLCALL*)(PipelineDefinition*);
  auto write =
      engine ? reinterpret_cast<WriteFn>(reinterpret_cast<void*>(GetProcAddress(engine, "PlWriteSyntax"))) : nullptr;
  if (!write) Fail(L"kxpipeline.dll does not load or lacks PlWriteSyntax");
  wchar_t* text = pipeline ? write(pipeline) : nullptr;
  if (!text) {
    std::wstring message = pipeline && pipeline->message ? pipeline->message : L"";
    if (pipeline && pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
    if (pipeline) {
      pipeline->message = nullptr;
      pipeline->error = 0;
      pipeline->messageSource = 0;
    }
    HostLine(L"no syntax " + message);
    return;
  }
  std::wstring line;
  for (const wchar_t* c = text; *c; ++c) {
    if (c[0] == L'\r' && c[1] == L'\n') {
      line += L"\\r\\n";
      ++c;
    } else {
      line += *c;
    }
  }
  KcPoolFree(pipeline->pool, text);
  HostLine(line);
}

void OpPicture(PipelinePainter* painter, const std::wstring& path) {
  HWND window = painter->painterWindow;
  HWND sheet = GetParent(window);
  SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(sheet);
  RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  RECT box{};
  GetWindowRect(window, &box);
  for (const GridPane* pane : {painter->optionsGrid, painter->columnGrid, painter->errorHeaderGrid}) {
    if (!pane || !pane->control || !IsWindowVisible(pane->control)) continue;
    RECT grid{};
    GetWindowRect(pane->control, &grid);
    HostLine(L"grid " + std::to_wstring(pane->controlId) + L" " + std::to_wstring(grid.left - box.left) + L" " +
             std::to_wstring(grid.top - box.top) + L" " + std::to_wstring(grid.right - grid.left) + L" " +
             std::to_wstring(grid.bottom - grid.top));
  }
  HostLine(SaveScreen(box, path) ? L"picture" : L"no picture");
}

}  // namespace

bool IsPipelineOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--pipe") return true;
  return name == L"--painter" && next < args.size() && args[next] == L"pipeline";
}

void PipelineOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next,
                       DbConnectionFinder find) {
  if (name == L"--painter") {
    ++next;  // "pipeline"
    OpOpen(args, next, find);
    return;
  }
  const std::wstring what = TakeArgument(args, next, L"state|grid|cell|syntax");
  if (!Painter()) {
    // Its arguments are taken all the same, so that the next operation is read right.
    while (HasArgument(args, next)) ++next;
    HostLine(L"no painter");
    return;
  }
  if (what == L"state") {
    OpState();
  } else if (what == L"syntax") {
    OpSyntax();
  } else if (what == L"picture") {
    OpPicture(Painter(), WinePathOf(TakeArgument(args, next, L"FILE")));
  } else if (what == L"grid") {
    PipeGrid(Painter(), args, next);
  } else if (what == L"cell") {
    PipeCell(Painter(), args, next);
  } else {
    Fail(L"--pipe takes state, grid, cell, syntax or picture");
  }
}

}  // namespace kxdevhost
