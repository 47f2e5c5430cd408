// The painter's preview retrieving 100,000 SQLite rows against the engine retrieving the
// same report as gvtool does, in the same run. Ours: a painter opened over the report's
// file, its preview view opened by the Preview command; each run is the Retrieve command
// sent to the painter's frame, then every message it leaves queued (the view's refresh,
// the repaints) is delivered, so the rows are on the screen when the run ends. The
// baseline loads gvnetengine.dll beside the program, compiles the same source through the
// external table, gives it the same connect parameters (semantic slot SetTransTexts) and
// retrieves (semantic slot 96). Both read the same 8 columns, 4 of them shown in the
// detail band, and both hold the same values before the runs start. The ratio is what
// the preview adds to the engine's retrieve (goal: under 1.2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/layout_writer.h"
#include "shell/painter.h"

namespace {

constexpr int32_t kRows = 100000;

[[noreturn]] void Fail(const char* what, const std::wstring& detail = L"") {
  std::fprintf(stderr, "bench_preview: %s %ls\n", what, detail.c_str());
  std::exit(1);
}

// The report: 8 columns over the table, the first four shown in the detail band.
std::wstring ReportSource() {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
         L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\")"
         L" column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\")"
         L" column=(type=long name=c dbname=\"c\") column=(type=date name=d dbname=\"d\")"
         L" column=(type=char(10) name=e dbname=\"e\") column=(type=number name=f dbname=\"f\")"
         L" retrieve=\"select id, name, a, b, c, d, e, f from t order by id\")\r\n"
         L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"60\" name=id)\r\n"
         L"column(band=detail id=2 x=\"68\" y=\"1\" height=\"18\" width=\"120\" name=name)\r\n"
         L"column(band=detail id=3 x=\"192\" y=\"1\" height=\"18\" width=\"80\" name=a)\r\n"
         L"column(band=detail id=6 x=\"276\" y=\"1\" height=\"18\" width=\"80\" name=d)\r\n";
}

// The table of 100,000 rows, 8 columns: every value differs from row to row, a few are
// null.
void MakeDatabase(const std::wstring& connect) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  const std::wstring params = L"ConnectString='" + connect + L"',AutoCommit=1";
  KcDbTransInit(pool, L"ODBC", L"", L"", L"", params.c_str(), 0, &t);
  if (!t || t->errorCode) Fail("no transaction", t ? t->message : L"");
  KcDbConnect(t, L"", L"", L"", 0);
  if (t->errorCode) Fail("cannot connect:", t->message);
  const std::wstring create =
      L"CREATE TABLE t (id INTEGER, name VARCHAR(20), a DOUBLE PRECISION, b DOUBLE PRECISION, c INTEGER, d DATE, "
      L"e VARCHAR(10), f DOUBLE PRECISION)";
  const std::wstring fill = L"INSERT INTO t WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                            std::to_wstring(kRows) +
                            L") SELECT x, 'name ' || ((x * 7919) % 100003), x * 0.25, "
                            L"CASE WHEN x % 97 = 0 THEN NULL ELSE (x % 1000) * 1.5 END, x % 5000, "
                            L"date('2020-01-01', '+' || (x % 3000) || ' days'), 'e' || (x % 100), x / 3.0 FROM n";
  if (!KcDbExecImmediate(t, create.c_str()) || !KcDbExecImmediate(t, fill.c_str())) Fail("cannot fill:", t->message);
  KcDbTransFree(t);
  KcPoolDestroy(pool);
}

// Delivers every message queued for the thread's windows.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The painter over the report's file with its preview view.
struct Preview {
  HWND frame = nullptr;
  HWND control = nullptr;  // its report control
  IKX_Publisher* publisher = nullptr;
};

Preview OpenPreview(SyIdeContext* ide, const std::wstring& path) {
  Preview p;
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  HWND shown = PGV_Create(0, 0, 0, request, ide);
  Pump();
  HWND frames[64];
  const int count = SyOpenPainters(frames, 64);
  p.frame = shown && count > 0 && count <= 64 ? frames[count - 1] : nullptr;
  gvd::CKXWS_GridvalePainter* painter = p.frame ? gvd::PainterOfFrame(p.frame) : nullptr;
  if (!painter) Fail("the painter did not open the report");
  // The painter's Preview command opens the preview view over its run request.
  SendMessageW(p.frame, WM_COMMAND, 3158, 0);
  Pump();
  if (painter->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&p.publisher)) !=
      S_OK)
    Fail("the painter has no publisher");
  int32_t answer = 0;
  p.publisher->PublishEx(nullptr, 35018, &p.control, &answer);
  if (!p.control) Fail("the preview shows no report control");
  ShowWindow(GetParent(p.frame), SW_SHOW);
  Pump();
  return p;
}

// The engine as gvtool loads it: the DLL beside the program and its function tables.
struct Engine {
  GvEngineModule module;
  IKX_GV_ExternalFunctions* ext = nullptr;
  IKX_GV_SemanticFunctions* sem = nullptr;
  GVInstance* instance = nullptr;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void OpenEngineReport(Engine& e, const std::wstring& connect) {
  auto external = e.module.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
  auto semantic = e.module.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
  if (!external || !semantic) Fail("the engine:", e.module.Error());
  e.ext = external();
  e.sem = semantic();
  if (!e.ext || !e.sem) Fail("the engine's tables were not made");
  wchar_t error[1024] = {};
  e.ext->lpVtbl->Create(e.ext, ReportSource().c_str(), nullptr, error, 0, &e.instance);
  if (!e.instance) Fail("the report does not compile:", error);
  // The data side of a window-less report, as gvtool makes it before its first retrieve.
  e.ext->lpVtbl->InitData(e.ext, e.instance);
  int32_t result = 0;
  const std::wstring params = L"ConnectString='" + connect + L"',AutoCommit=1";
  e.sem->lpVtbl->SetTransTexts(e.sem, e.instance, L"", L"ODBC", L"", L"", L"", L"", L"", params.c_str(), &result);
}

int32_t EngineRetrieve(Engine& e) {
  int32_t rows = -1;
  e.sem->lpVtbl->Retrieve(e.sem, e.instance, 0, nullptr, &rows);
  return rows;
}

std::wstring EngineDescribe(Engine& e, const std::wstring& request) {
  wchar_t* answer = nullptr;
  e.sem->lpVtbl->Describe(e.sem, e.instance, request.c_str(), &answer);
  return answer ? answer : L"";
}

// The message of the report's last database error, empty when there is none.
std::wstring EngineDbError(Engine& e) {
  int32_t length = 0;
  if (!e.ext->lpVtbl->GetDbErrorLength(e.ext, e.instance, &length) || length <= 0) return L"";
  std::wstring message(static_cast<size_t>(length) + 1, L'\0');
  int32_t code = 0;
  e.sem->lpVtbl->GetDbError(e.sem, e.instance, message.data(), length + 1, &code);
  return message.c_str();
}

Preview g_preview;

int32_t PreviewRetrieve(const Preview& p) {
  // The Retrieve command of the painter's frame, as its toolbar button sends it.
  SendMessageW(p.frame, WM_COMMAND, 1994, 0);
  Pump();
  return static_cast<int32_t>(SendMessageW(p.control, GV_MSG_ROW_COUNT, 0, 0));
}

std::wstring PreviewDescribe(const Preview& p, const std::wstring& request) {
  wchar_t* answer = GveDescribeWindow(p.control, request.c_str());
  std::wstring value = answer ? answer : L"";
  GveFreeString(answer);
  return value;
}

void PreviewRows(benchmark::State& state) {
  for (auto _ : state)
    if (PreviewRetrieve(g_preview) != kRows) state.SkipWithError("the preview did not show every row");
}

void EngineRows(benchmark::State& state) {
  for (auto _ : state)
    if (EngineRetrieve(TheEngine()) != kRows) state.SkipWithError("the engine did not retrieve every row");
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  SyIdeContext* ide = KxsHostCreate(0);
  if (!ide) Fail("no host");
  kxgvd::SetModule(GetModuleHandleW(nullptr));
  KXGVD_Init(GetModuleHandleW(nullptr));
  wchar_t root[64];
  swprintf(root, 64, L"Software\\GvdesignPreviewBench\\%lu", GetCurrentProcessId());
  KxsHostSetRegistryRoot(root);
  SyRegSetValue(ide, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");

  const std::wstring database = kxsupport::FreshTempPath(L"gvpreviewbench", L"rows.db");
  const std::wstring source = kxsupport::FreshTempPath(L"gvpreviewbench", L"rows.srd");
  const std::wstring settings = kxsupport::FreshTempPath(L"gvpreviewbench", L"kx.ini");
  const std::wstring connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(database);
  MakeDatabase(connect);
  pgvWriteSourceText(source.c_str(), ReportSource().c_str());
  // The painter signs on with the settings' connection, committing each statement as the
  // baseline's does; the preview retrieves only when asked.
  WritePrivateProfileStringW(L"Database", L"ConnectString", (L"ConnectString='" + connect + L"',AutoCommit=1").c_str(),
                             settings.c_str());
  WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", settings.c_str());
  KxsHostSetSettingsFile(settings.c_str());

  Engine& engine = TheEngine();
  OpenEngineReport(engine, connect);
  g_preview = OpenPreview(ide, source);

  // Both sides hold every row, with the same values, before the times mean anything.
  const int32_t previewRows = PreviewRetrieve(g_preview), engineRows = EngineRetrieve(engine);
  if (previewRows != kRows || engineRows != kRows) {
    std::fprintf(stderr, "bench_preview: rows retrieved: preview %d, engine %d, not %d; %ls\n", previewRows, engineRows,
                 kRows, EngineDbError(engine).c_str());
    return 1;
  }
  for (const wchar_t* column : {L"id", L"name", L"a", L"b", L"d", L"f"})
    for (int32_t row : {1, 2, kRows}) {
      const std::wstring request = L"evaluate('" + std::wstring(column) + L"', " + std::to_wstring(row) + L")";
      const std::wstring shown = PreviewDescribe(g_preview, request), read = EngineDescribe(engine, request);
      if (shown != read || read.empty()) {
        std::fprintf(stderr, "bench_preview: %ls: preview \"%ls\", engine \"%ls\"\n", request.c_str(), shown.c_str(),
                     read.c_str());
        return 1;
      }
    }

  const int status =
      kxbench::RunAlternating(argc, argv, "retrieve 100,000 rows (aim < 1.2)", "retrieve_100k/preview_view",
                              PreviewRows, "retrieve_100k/engine_like_gvtool", EngineRows);

  g_preview.publisher->Release();
  if (gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(g_preview.frame)) painter->context()->modified = 0;
  SendMessageW(GetParent(g_preview.frame) ? GetParent(g_preview.frame) : g_preview.frame, WM_CLOSE, 0, 0);
  Pump();
  engine.ext->lpVtbl->DestroyInstance(engine.ext, engine.instance);
  engine.sem->lpVtbl->Release(engine.sem);
  engine.ext->lpVtbl->Release(engine.ext);
  RegDeleteTreeW(HKEY_CURRENT_USER, root);
  KxsHostSetSettingsFile(nullptr);
  DeleteFileW(settings.c_str());
  DeleteFileW(source.c_str());
  DeleteFileW(database.c_str());
  return status;
}
