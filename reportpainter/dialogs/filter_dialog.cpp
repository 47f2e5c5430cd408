// The "Specify Filter" dialog: the report's filter with the expression editor's lists and
// insertion, comparison operators and a condition check.
#include "dialogs/filter_dialog.h"

#include <cwctype>
#include <iterator>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/expression_dialog.h"
#include "gvdesign/gvdesign.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"

namespace {

// Lets the user edit a report's filter and stores it only once the check accepts it. The procedure
// fills the dialog, then Verify and OK both read the edit into a pool text held by a check record;
// Verify throws that text away, while OK hands it to the report and tells the frame. One state
// record on the caller's stack carries painter, report and pools and must outlive the window,
// which finds it through a property. The second entry point drives the same steps in a dialog it
// creates and destroys itself.
constexpr wchar_t kProperty[] = L"CMPDILOG";
constexpr UINT kTemplate = 3409;
constexpr int kHelpButton = 120;
constexpr UINT kHelpTopic = 119;
constexpr UINT kFilterOk = 3764;

const GvOperatorButton kOperators[] = {{114, L" < "},  {115, L" > "},  {116, L" ( "},
                                       {117, L" >= "}, {118, L" <= "}, {119, L" ) "}};

GvFilterDialog* RecordOf(HWND dialog) { return static_cast<GvFilterDialog*>(pgvDialogPropertyGet(dialog, kProperty)); }

bool Blank(const wchar_t* text) {
  for (const wchar_t* p = text ? text : L""; *p; ++p)
    if (!iswspace(*p)) return false;
  return true;
}

// `withText` is true while the check still owns its text and false once the text has been taken
// over. The pointer is cleared before the record is released, so the record never carries a text
// that is freed or owned by the report.
void FreeCheck(GvFilterDialog* state, GvExpressionCheck* check, bool withText) {
  if (!check) return;
  if (withText && check->text) KcPoolFree(state->pool, const_cast<wchar_t*>(check->text));
  check->text = nullptr;
  pgvFreeExpressionCheck(state->painter, check);
}

}  // namespace

void pgvInitFilterDialog(GvFilterDialog* state, HWND dialog) {
  if (state->report && state->report->filter) SetDlgItemTextW(dialog, GV_EXPR_EDIT, state->report->filter);
  pgvFillExpressionLists(state->painter, dialog, nullptr, 0);
  KcDlgCenter(dialog);
}

GvExpressionCheck* pgvVerifyFilterText(GvFilterDialog* state, HWND dialog) {
  HWND edit = GetDlgItem(dialog, GV_EXPR_EDIT);
  const int length = GetWindowTextLengthW(edit);
  // One character more than the length for the terminator: a 12 character filter takes 26 bytes.
  auto* text =
      static_cast<wchar_t*>(KcPoolAlloc(state->pool, static_cast<int>(sizeof(wchar_t)) * (length + 1), state->subPool));
  if (!text) return nullptr;
  text[0] = L'\0';
  if (length > 0) GetWindowTextW(edit, text, length + 1);
  GvExpressionCheck* check = pgvNewExpressionCheck(state->painter);
  if (!check) {
    KcPoolFree(state->pool, text);
    return nullptr;
  }
  check->text = text;
  if (Blank(text)) return check;
  // Only a result of 1 accepts the text. The pointer is set again on both paths, so the record
  // holds this allocation whatever the check left in it, and the right text is released later.
  if (pgvCheckExpression(state->painter, check, text, dialog, 2) == 1) {
    check->text = text;
    return check;
  }
  check->text = text;
  FreeCheck(state, check, true);
  return nullptr;
}

int pgvApplyFilterDialog(HWND dialog, GvFilterDialog* state) {
  GvExpressionCheck* check = pgvVerifyFilterText(state, dialog);
  if (!check) return 0;
  auto* text = const_cast<wchar_t*>(check->text);
  // Takes the text out of the record, so from here this function decides who frees it.
  check->text = nullptr;
  if (state->report) {
    if (state->report->filter) KcPoolFree(state->pool, state->report->filter);
    // A blank text clears the filter (a blank filter would keep every row out).
    state->report->filter = text && !Blank(text) ? text : nullptr;
  }
  // SendMessageW returns only after the frame has handled the message, so a record on the stack is
  // enough. No filter is sent as an empty text, not as null.
  if (state->painter->frame) {
    GvModifyRecord record{};
    record.kind = 3;
    record.text = text && !Blank(text) ? text : L"";
    record.context = state->painter;
    SendMessageW(state->painter->frame, 3202, 0, reinterpret_cast<LPARAM>(&record));
  }
  // A text that became the report's filter stays allocated; a blank one has no owner and goes now,
  // after the message.
  if (text && (!state->report || Blank(text))) KcPoolFree(state->pool, text);
  FreeCheck(state, check, false);
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_FilterDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<GvFilterDialog*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, state)) return TRUE;
      pgvInitFilterDialog(state, dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      GvFilterDialog* state = RecordOf(dialog);
      if (!state) return FALSE;
      // Runs before the BN_CLICKED test because the lists send other notification codes.
      if (pgvExpressionEditCommand(dialog, wparam, kOperators, static_cast<int>(std::size(kOperators)))) return TRUE;
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wparam)) {
        case GV_EXPR_VERIFY:
          if (GvExpressionCheck* check = pgvVerifyFilterText(state, dialog)) {
            pgvMessageBox(state->painter, dialog, MB_ICONEXCLAMATION, kFilterOk);
            FreeCheck(state, check, true);
          }
          SetFocus(GetDlgItem(dialog, GV_EXPR_EDIT));
          return TRUE;
        case IDOK:
          if (!pgvApplyFilterDialog(dialog, state)) {
            MessageBeep(0);
            SetFocus(GetDlgItem(dialog, GV_EXPR_EDIT));
            return TRUE;
          }
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kHelpButton:
          SyShowHelp(state->painter->ide, kHelpTopic);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvFilterDialog(GvPainterContext* context, HWND owner) {
  GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return 0;
  GvFilterDialog state{context, kxgvd::Module(), data, context->pool, context->subPool};
  const int ended = pgvDialogRun(kTemplate, owner ? owner : context->frame, PGV_FilterDlgProc, &state);
  if (ended != 1) return 0;
  context->modified = 1;
  return 1;
}

extern "C" int32_t __stdcall pgvFilterText(GvPainterContext* context, const wchar_t* text, int32_t apply) {
  try {
    GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
    if (!data) return -1;
    GvFilterDialog state{context, kxgvd::Module(), data, context->pool, context->subPool};
    HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(kTemplate), context->frame, PGV_FilterDlgProc,
                                     reinterpret_cast<LPARAM>(&state));
    if (!dialog) return -1;
    // Creation has already run WM_INITDIALOG, which put the stored filter into the edit, so the
    // caller's text must be set after it.
    SetDlgItemTextW(dialog, GV_EXPR_EDIT, text ? text : L"");
    int result = 0;
    if (apply) {
      result = pgvApplyFilterDialog(dialog, &state);
      if (result) context->modified = 1;
    } else if (GvExpressionCheck* check = pgvVerifyFilterText(&state, dialog)) {
      pgvMessageBox(context, dialog, MB_ICONEXCLAMATION, kFilterOk);
      FreeCheck(&state, check, true);
      result = 1;
    }
    // Sends WM_DESTROY, which removes the property while `state` still exists.
    DestroyWindow(dialog);
    return result;
  } catch (...) {
    return -1;
  }
}
