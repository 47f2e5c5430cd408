// The Modify Expression dialog from open to OK, in the same run, against the same dialog made
// directly and against the check alone. A report of 300 columns is loaded onto an 800x600
// canvas once. Each side makes the check record over the report as every caller of the
// dialog does (pgvNewExpressionCheck) and frees it again; each dialog is clicked OK by the
// same window-creation hook as soon as it is made.
// - Ours opens the engine's dialog (pgvModifyExpressionDialog) over an expression: the
//   host's answerer asked first, then the dialog and its 16 controls made from template
//   3455, the text set in the edit, the columns list filled with the 300 names and its
//   width measured, the functions list filled from the engine, the dialog centred, its
//   record kept in a window property, the wait cursor shown; OK checks the edit's text
//   (pgvCheckExpression) and ends it.
// - The dialog made directly: DialogBoxParamW of the same template from the same module,
//   with a procedure of its own that sets the same text, fills both lists by LB_ADDSTRING
//   with the items the engine's dialog shows, measures the columns' width and sets the
//   same horizontal extent; OK runs the same check on the edit's text and ends it. The
//   items are read from the engine's dialog once, before the runs, and the direct dialog's
//   text, items and extent are checked to be exactly the same. The ratio is what the
//   engine's dialog costs over the plain one (goal: under 3).
// - The check alone: the same text checked over the record (GveCheckExpression), no
//   window; the ratio is what a window costs over the check, shown without a goal.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "dialogs/expression_dialog.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/expression_check.h"
#include "layout/report_loader.h"

namespace {

constexpr int kColumns = 300;
constexpr UINT kTemplate = 3455;  // the Modify Expression dialog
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

// A host that watches the windows: the dialog shows.
int CALLBACK ShownToHost(void*, const wchar_t*, const wchar_t*, wchar_t*, int) { return -1; }

// What a Modify Expression dialog shows: the edit's text, the two lists' items and the
// columns list's horizontal extent.
struct Shown {
  std::wstring text;
  std::vector<std::wstring> columns, functions;
  LRESULT extent = 0;
  bool operator==(const Shown&) const = default;
};

std::wstring TextOf(HWND window) {
  const int length = window ? GetWindowTextLengthW(window) : 0;
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) GetWindowTextW(window, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

std::vector<std::wstring> ItemsOf(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    item.resize(wcslen(item.c_str()));
    items.push_back(item);
  }
  return items;
}

// Set while a dialog's contents are read as it is destroyed (only in the untimed runs).
Shown* reading = nullptr;

// Clicks OK of each dialog as soon as it is made: the click waits in its queue behind
// WM_INITDIALOG. A window-creation hook, not a hook on every message: under Wine a hook on
// sent messages asks the server at each message, which doubled our side's time.
LRESULT CALLBACK ClickOk(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    if (!(create->lpcs->style & WS_CHILD))
      PostMessageW(reinterpret_cast<HWND>(wparam), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  } else if (code == HCBT_DESTROYWND && reading) {
    // The dialog's controls still stand while the dialog is being destroyed.
    const auto dialog = reinterpret_cast<HWND>(wparam);
    HWND columns = GetDlgItem(dialog, GV_EXPR_COLUMNS);
    if (columns && !(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)) {
      reading->text = TextOf(GetDlgItem(dialog, GV_EXPR_EDIT));
      reading->columns = ItemsOf(columns);
      reading->functions = ItemsOf(GetDlgItem(dialog, GV_EXPR_FUNCTIONS));
      reading->extent = SendMessageW(columns, LB_GETHORIZONTALEXTENT, 0, 0);
      reading = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  Shown shown;  // what the engine's dialog shows, read before the runs
};

// One opening of the engine's dialog over the text, OK clicked by the hook.
void EngineDialog(Scene& s) {
  GvExpressionCheck* check = pgvNewExpressionCheck(&s.context);
  wchar_t* text = KcPoolStrDup(s.context.pool, kExpression, s.context.subPool);
  wchar_t* first = text;
  if (!check || pgvModifyExpressionDialog(&s.context, s.parent, check, &text, 0, nullptr) != 1 || !text)
    Fail("the dialog did not take the text");
  if (text != first) KcPoolFree(s.context.pool, text);
  KcPoolFree(s.context.pool, first);
  pgvFreeExpressionCheck(&s.context, check);
}

struct PlainRecord {
  Scene* scene;
  GvExpressionCheck* check;
  const wchar_t* text;
  wchar_t* accepted;
};

// Fills a list box with `items`, drawn once; `measure` sets the horizontal extent to the
// widest item's width and 8 pixels.
void FillList(HWND list, const std::vector<std::wstring>& items, bool measure) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (const std::wstring& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  if (measure) {
    int widest = 0;
    HDC dc = GetDC(list);
    HGDIOBJ was = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (const std::wstring& item : items) {
      SIZE size{};
      if (GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size) && size.cx + 8 > widest)
        widest = size.cx + 8;
    }
    SelectObject(dc, was);
    ReleaseDC(list, dc);
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// The dialog made directly: the same text and items, the same check on OK.
INT_PTR CALLBACK PlainProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    const auto* record = reinterpret_cast<const PlainRecord*>(lparam);
    SetDlgItemTextW(dialog, GV_EXPR_EDIT, record->text);
    FillList(GetDlgItem(dialog, GV_EXPR_COLUMNS), record->scene->shown.columns, true);
    FillList(GetDlgItem(dialog, GV_EXPR_FUNCTIONS), record->scene->shown.functions, false);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return FALSE;
  auto* record = reinterpret_cast<PlainRecord*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK || !record) return FALSE;
  GvPainterContext* context = &record->scene->context;
  const std::wstring edited = TextOf(GetDlgItem(dialog, GV_EXPR_EDIT));
  wchar_t* text = KcPoolStrDup(context->pool, edited.c_str(), context->subPool);
  if (text && pgvCheckExpression(context, record->check, text, dialog, 0) == 1) {
    record->accepted = text;
    EndDialog(dialog, 1);
  } else {
    if (text) KcPoolFree(context->pool, text);
    EndDialog(dialog, 0);
  }
  return TRUE;
}

// One opening of the dialog made directly over the text, OK clicked by the hook.
void PlainDialog(Scene& s) {
  GvExpressionCheck* check = pgvNewExpressionCheck(&s.context);
  wchar_t* text = KcPoolStrDup(s.context.pool, kExpression, s.context.subPool);
  PlainRecord record{&s, check, text, nullptr};
  if (!check ||
      DialogBoxParamW(kxgvd::Module(), MAKEINTRESOURCEW(kTemplate), s.parent, PlainProc,
                      reinterpret_cast<LPARAM>(&record)) != 1 ||
      !record.accepted)
    Fail("the plain dialog did not take the text");
  KcPoolFree(s.context.pool, record.accepted);
  KcPoolFree(s.context.pool, text);
  pgvFreeExpressionCheck(&s.context, check);
}

// Reads what the engine's dialog shows, then checks that the dialog made directly shows
// exactly the same.
bool ReadAndCompare(Scene& s) {
  reading = &s.shown;
  EngineDialog(s);
  if (reading || s.shown.text != kExpression || s.shown.columns.size() != kColumns || s.shown.functions.empty())
    Fail("the engine's dialog was not read");
  Shown plain;
  reading = &plain;
  PlainDialog(s);
  if (reading || !(plain == s.shown)) Fail("the plain dialog does not show what the engine's dialog shows");
  return true;
}

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    const std::wstring source = Report();
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_SYNTAX) != 0) Fail("the report was not loaded");
    KcSetDialogAnswerer(ShownToHost, nullptr);
    if (!SetWindowsHookExW(WH_CBT, ClickOk, nullptr, GetCurrentThreadId())) Fail("no hook");
    return s;
  }();
  static const bool compared = ReadAndCompare(scene);
  (void)compared;
  return scene;
}

void DialogOpenToOk(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) EngineDialog(s);
}

void SameDialogDirect(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) PlainDialog(s);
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
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("DialogOpenToOk", DialogOpenToOk, 1)->Unit(benchmark::kMillisecond);
    table.Add("SameDialogDirect", SameDialogDirect, 1)->Unit(benchmark::kMillisecond);
    table.Add("CheckAlone", CheckAlone, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"modify expression, 300 columns, over the same dialog made directly (aim < 3)", "DialogOpenToOk",
                     "SameDialogDirect"},
                    {"modify expression, 300 columns, over the check alone", "DialogOpenToOk", "CheckAlone"}});
}
