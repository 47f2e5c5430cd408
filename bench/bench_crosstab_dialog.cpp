// Rebuilding a static crosstab of 20 data columns from the Crosstab Definition dialog, against
// the same rebuild made straight through the engine, in the same run: the painter holds a
// crosstab report over a real SQLite table of 20 years and 50 regions. Ours opens the dialog
// over it (its source described on the connection, the check record made), and OK, clicked
// as soon as the dialog is active, compiles the crosstab's source report, retrieves its rows
// under the Crosstab Retrieval dialog, compiles the painter's report, builds the crosstab with
// one column per year and reloads the painter with it. The baseline does that same work
// without the two dialogs: the source described and the crosstab's source report written as
// the dialog writes it, the engine compiles it, retrieves its rows on the painter's
// connection, compiles the painter's report (written the same way), builds the static
// crosstab from them, and the painter is reloaded with its source.
// Both end with the same report in the painter. The ratio is what the two dialogs add to the
// rebuild (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_painter.h"
#include "bench_painter_db.h"
#include "bench_ratio.h"
#include "dialogs/crosstab_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_crosstab.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "layout/painter_services.h"
#include "layout/report_loader.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr int kYears = 20, kRegions = 50;

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=region dbname=\"region\")\r\n"
    L" column=(type=long name=year dbname=\"year\")\r\n"
    L" column=(type=number name=amount dbname=\"amount\")\r\n"
    L" retrieve=\"select region, year, amount from sales\")\r\n"
    L"crosstab(band=foreground crosstabonly=yes columns=\"year\" rows=\"region\" "
    L"values=\"sum(amount for crosstab)\" sourcenames=\"region, year, amount\")\r\n";

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  PainterDatabase db;
  std::wstring source;  // the painter's report after a rebuild
};

// Clicks OK of the Crosstab Definition dialog as soon as it is active (the click waits in
// its queue behind the activation, which its first focus makes while it is still hidden);
// the Crosstab Retrieval dialog ends by itself. A hook catches the dialog's window as it is
// made and goes at once: its procedure is then watched for the activation. A hook left in
// place until the activation would cost each of the dialog's windows a round trip to the
// window manager, on our side alone.
HHOOK madeHook = nullptr;
HWND hookOwner = nullptr;
WNDPROC dialogProcedure = nullptr;
bool clicked = false;

LRESULT CALLBACK ClickOk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && !clicked && GetPropW(window, L"CRFDILOG")) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    clicked = true;
  }
  return CallWindowProcW(dialogProcedure, window, message, wparam, lparam);
}

LRESULT CALLBACK WatchDialog(int code, WPARAM wparam, LPARAM lparam) {
  const LRESULT next = CallNextHookEx(madeHook, code, wparam, lparam);
  if (code == HCBT_CREATEWND && madeHook) {
    const CREATESTRUCTW* made = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
    // The dialog box (class 32770) owned by the painter's window.
    if (made->hwndParent == hookOwner && made->lpszClass == MAKEINTRESOURCEW(32770)) {
      const auto window = reinterpret_cast<HWND>(wparam);
      dialogProcedure =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClickOk)));
      UnhookWindowsHookEx(madeHook);
      madeHook = nullptr;
    }
  }
  return next;
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    KcSetQuiet(1);
    std::vector<std::wstring> statements = {L"create table sales (region varchar(10), year integer, amount real)"};
    for (int region = 1; region <= kRegions; ++region)
      for (int year = 1; year <= kYears; ++year)
        statements.push_back(L"insert into sales values ('r" + std::to_wstring(region) + L"', " +
                             std::to_wstring(2000 + year) + L", " + std::to_wstring(region * year) + L".5)");
    s.db = SignOnToNewDatabase(&s.context, L"gvcrosstab", L"sales.db", statements);
    if (pgvReloadReport(&s.context, kReport, GV_RELOAD_SYNTAX) != 0) PainterBenchFail("the report was not opened");
    return s;
  }();
  return scene;
}

// The crosstab rebuilt from its dialog: 1, else 0.
int Rebuild(Scene& s) {
  clicked = false;
  hookOwner = s.parent;
  madeHook = SetWindowsHookExW(WH_CBT, WatchDialog, nullptr, GetCurrentThreadId());
  if (!madeHook) PainterBenchFail("no hook");
  const int rebuilt = pgvCrosstabDialog(&s.context, nullptr, 0) == 1 ? 1 : 0;
  if (madeHook) {
    // The dialog was never made.
    UnhookWindowsHookEx(madeHook);
    madeHook = nullptr;
  }
  // Not clicked: the dialog never became active.
  return clicked ? rebuilt : 0;
}

void RebuildFromDialog(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!Rebuild(s)) state.SkipWithError("not rebuilt");
}

// The painter's report now: empty when it was not written.
std::wstring PainterSource(Scene& s) {
  wchar_t* text = nullptr;
  std::wstring source;
  if (pgvPrepareSource(&s.context, &text) > 0 && text) source = text;
  if (text) KcPoolFree(s.context.pool, text);
  return source;
}

// The crosstab-only source report the dialog compiles: written over the table its source
// describes on the connection.
std::wstring CrosstabSourceReport(Scene& s) {
  GvDataDefinition* saved = s.context.layout->data;
  GvDataDefinition* table = pgvNewSourceColumnTable(&s.context, s.context.layout->crosstab);
  if (!table) PainterBenchFail("the crosstab's source was not described");
  s.context.layout->data = table;
  wchar_t* text = nullptr;
  std::wstring source;
  if (pgvPrepareCrosstabSource(&s.context, &text) > 0 && text) source = text;
  if (text) KcPoolFree(s.context.pool, text);
  s.context.layout->data = saved;
  pgvFreeSourceColumnTable(&s.context, table);
  return source;
}

// The rebuild straight through the engine, from the two reports the painter writes as the
// dialog's OK writes them: 1, else 0.
int RebuildDirectly(Scene& s) {
  GvPainterContext& c = s.context;
  void* session = c.ide->session;
  int built = 0;
  const std::wstring crosstabSource = CrosstabSourceReport(s);
  GveObject* base = GveCreateFromSyntax(crosstabSource.c_str(), nullptr, session, 0);
  HWND child =
      base ? GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_CHILD, 0, 0, 10, 10, c.canvas, 2000, kxgvd::Module(), base)
           : nullptr;
  GveObject* whole = nullptr;
  HWND popup = nullptr;
  GveCrosstabHandle* baseHandle = nullptr;
  GveCrosstabHandle* layout = nullptr;
  wchar_t* syntax = nullptr;
  if (child) {
    auto* t = static_cast<KcDbTransaction*>(c.ide->transaction);
    GveSetTransObject(child, t);
    SendMessageW(child, GV_MSG_RETRIEVE, 0, 0);
    GveResetData(child);
    KcDbRollback(t);
  }
  if (child && SendMessageW(child, GV_MSG_ROW_COUNT, 0, 0) > 0)
    whole = GveCreateFromSyntax(PainterSource(s).c_str(), nullptr, session, 0);
  if (whole) {
    popup = GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_POPUP, 0, 0, 10, 10, s.parent, 0, kxgvd::Module(), whole);
    baseHandle = GveCrosstabBase(base);
    layout =
        baseHandle ? GveCrosstabLayout(whole, L"year", L"region", L"sum(amount for crosstab)", baseHandle, 0) : nullptr;
    if (layout) GveBuildStaticCrosstab(whole, &syntax, layout, baseHandle);
  }
  if (syntax) {
    // The painter keeps its retrieve, as after the dialog's rebuild.
    const std::wstring retrieve = c.layout->data->source ? c.layout->data->source : L"";
    if (pgvReloadReport(&c, syntax, GV_RELOAD_SYNTAX) == 0) {
      GvDataDefinition* data = c.layout ? c.layout->data : nullptr;
      if (data && !retrieve.empty()) {
        if (data->source) KcPoolFree(c.pool, data->source);
        data->source = KcPoolStrDup(c.pool, retrieve.c_str(), c.subPool);
      }
      c.modified = 1;
      built = 1;
    }
    GveFreeString(syntax);
  }
  GveFreeCrosstabHandle(layout);
  GveFreeCrosstabHandle(baseHandle);
  if (popup) DestroyWindow(popup);
  if (child) DestroyWindow(child);
  GveDestroyObject(whole);
  GveDestroyObject(base);
  return built;
}

void RebuildFromEngine(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (!RebuildDirectly(s)) state.SkipWithError("not rebuilt");
}

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // The first rebuild gives the report both sides rebuild: a data column per year.
  if (!Rebuild(s)) PainterBenchFail("the crosstab was not rebuilt");
  s.source = PainterSource(s);
  const std::wstring last = L"text=\"" + std::to_wstring(2000 + kYears) + L"\"";
  if (s.source.find(last) == std::wstring::npos) PainterBenchFail("the crosstab lacks its columns");
  // The engine's rebuild ends with the report the dialog's ends with.
  if (!RebuildDirectly(s) || PainterSource(s) != s.source) PainterBenchFail("the engine built another report");
  int result =
      kxbench::RunAlternating(argc, argv, "rebuild a 20-column crosstab (aim < 2)", "crosstab_dialog_20/dialog_rebuild",
                              RebuildFromDialog, "crosstab_dialog_20/engine_rebuild", RebuildFromEngine);
  // Every turn rebuilt the same report.
  if (PainterSource(s) != s.source) {
    std::fprintf(stderr, "the rebuilds wrote another report\n");
    result = 1;
  }
  SignOffAndRemove(&s.context, s.db);
  return result;
}
