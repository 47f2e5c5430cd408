// The Modify Expression dialog from open to OK against the check alone, in the same run: a
// report of 300 columns is loaded onto an 800x600 canvas once. Each side makes the check
// record over the report as every caller of the dialog does (pgvNewExpressionCheck) and
// frees it again. Ours opens the dialog over an expression (its columns list filled with
// the 300 names, its functions list from the engine), and OK, clicked as soon as the dialog
// is up, checks the text and ends it. The baseline checks the same text over the record.
// The ratio is what the window costs over the check (goal: under 3).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "dialogs/expression_dialog.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/expression_check.h"
#include "layout/report_loader.h"

namespace {

constexpr int kColumns = 300;
const wchar_t kExpression[] = L"if(f_1 > 'm', f_2 + f_3, trim(f_300)) + string(len(f_150))";

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 1; c <= kColumns; ++c) {
    const std::wstring n = std::to_wstring(c);
    text += L"column=(type=char(20) name=f_" + n + L" dbname=\"t.f_" + n + L"\") ";
  }
  text += L"retrieve=\"select f_1 from t\")\r\n";
  text += L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=f_1)\r\n";
  return text;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
};

// A host that watches the windows: the dialog shows.
int CALLBACK Shown(void*, const wchar_t*, const wchar_t*, wchar_t*, int) { return -1; }

// Clicks OK of each dialog as soon as it is made: the click waits in its queue behind
// WM_INITDIALOG. A window-creation hook, not a hook on every message: under Wine a hook on
// sent messages asks the server at each message, which doubled our side's time.
LRESULT CALLBACK ClickOk(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    if (!(create->lpcs->style & WS_CHILD))
      PostMessageW(reinterpret_cast<HWND>(wparam), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    const std::wstring source = Report();
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_SYNTAX) != 0) Fail("the report was not loaded");
    KcSetDialogAnswerer(Shown, nullptr);
    if (!SetWindowsHookExW(WH_CBT, ClickOk, nullptr, GetCurrentThreadId())) Fail("no hook");
    return s;
  }();
  return scene;
}

void DialogOpenToOk(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    GvExpressionCheck* check = pgvNewExpressionCheck(&s.context);
    wchar_t* text = KcPoolStrDup(s.context.pool, kExpression, s.context.subPool);
    wchar_t* first = text;
    if (!check || pgvModifyExpressionDialog(&s.context, s.parent, check, &text, 0, nullptr) != 1 || !text)
      Fail("the dialog did not take the text");
    if (text != first) KcPoolFree(s.context.pool, text);
    KcPoolFree(s.context.pool, first);
    pgvFreeExpressionCheck(&s.context, check);
  }
}

void CheckAlone(benchmark::State& state) {
  Scene& s = TheScene();
  wchar_t error[256];
  for (auto _ : state) {
    GvExpressionCheck* check = pgvNewExpressionCheck(&s.context);
    wchar_t* text = KcPoolStrDup(s.context.pool, kExpression, s.context.subPool);
    if (!check || GveCheckExpression(check->report, text, GVE_EXPR_ANY, error, 256) != 1)
      Fail("the check refused the text");
    KcPoolFree(s.context.pool, text);
    pgvFreeExpressionCheck(&s.context, check);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "modify expression, 300 columns (aim < 3)", "DialogOpenToOk",
                                 DialogOpenToOk, "CheckAlone", CheckAlone);
}
