// The "Modify Expression" and "Specify Filter" dialogs: an expression typed with the
// help of the report's columns, the built-in functions and operator buttons.
#include <windows.h>

#include <wchar.h>

#include <new>
#include <string>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_lists_internal.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "control/report_description.h"
#include "kxcommon/kc_pool.h"
#include "control/dialog_ids.h"
#include "expr/syntax_context.h"
#include "core/text.h"
#include "rowstore/table_data.h"

namespace {

// Window property names the records are bound under; bind, lookup and unbind in one dialog
// procedure must use the same one.
constexpr wchar_t kExpressionProperty[] = L"CMPDILOG";
constexpr wchar_t kFilterProperty[] = L"FLTDILOG";
constexpr uint16_t kMsgExpressionOk = 166;    // "Expression is OK."
constexpr uint16_t kMsgNullExpression = 167;  // "NULL expression is not valid."
constexpr uint16_t kMsgFilterOk = 160;        // "Filter is OK."
constexpr uint16_t kMsgTitleGridvale = 161;
constexpr int kFilterMessageChars = 256;

// Lives on the stack of runExpressionDialog for as long as the modal dialog runs. That function
// fills it by position, so the order of the fields matters.
struct ExpressionRecord {
  GVInstance* instance;
  const wchar_t* caption;
  bool hadText;               // opened with a text: only then can OK take one
  std::wstring text;          // in and out
  bool accepted = false;      // OK took the text
  bool acceptedNull = false;  // ... and it was blank
  bool emptyAllowed;
  bool boolean;
};

// Shared between FilterDialog, which creates and deletes the brush, and filterCommand, which sets
// `result` only when OK is taken.
struct FilterRecord {
  GVInstance* instance;
  HBRUSH brush;
  std::wstring result;
};

// Operator texts select nothing.
void insertExpressionText(HWND dialog, const std::wstring& text, bool operatorText) {
  HWND edit = GetDlgItem(dialog, GV_EXP_EDIT);
  if (operatorText) {
    // Replaces the selection, or inserts at the caret when there is none; TRUE keeps the change
    // undoable.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    // The click left the focus on the button, so it goes back to the edit for typing to continue
    // after the operator.
    SetFocus(edit);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    return;
  }
  gvDialogInsert(edit, text, true);
}

// The expression check of Verify and OK: 1 passes (the text may be blank), 0 refused
// with the message shown.
int checkExpression(HWND dialog, ExpressionRecord& record, const std::wstring& text, bool sayOk) {
  // Blank text never reaches the compiler: emptyAllowed alone decides, and a pass is silent even
  // for Verify.
  if (gvIsBlank(text)) {
    if (record.emptyAllowed) return 1;
    gvDialogWarning(record.instance, dialog, kMsgNullExpression, kMsgTitleGridvale);
    return 0;
  }
  GVExprNode* tree =
      gvExprCompile(record.instance, text.c_str(), record.boolean ? GV_EXPR_VALUE_BOOLEAN : GV_EXPR_NO_KEYWORD, 1);
  if (!tree) return 0;  // the compiler has said why
  // The tree only proves that the text compiles; the dialog hands back the text itself.
  gvExprFreeTree(record.instance->pool, tree);
  if (sayOk) gvDialogWarning(record.instance, dialog, kMsgExpressionOk, kMsgTitleGridvale);
  return 1;
}

void expressionCommand(HWND dialog, ExpressionRecord& record, int id, int code) {
  switch (id) {
    case GV_EXP_COLUMNS:
    case GV_EXP_FUNCTIONS: {
      std::wstring item;
      // Only a selection change takes an item; other list notifications give -1 and are ignored.
      const int index = code == LBN_SELCHANGE ? gvDialogTakeChoice(dialog, id, &item) : -1;
      if (index < 0) return;
      if (id == GV_EXP_FUNCTIONS) insertExpressionText(dialog, item, false);
      else insertExpressionText(dialog, gvDialogColumnInsert(item, index, 0), false);
      return;
    }
    case GV_EXP_PLUS:
      insertExpressionText(dialog, L" + ", true);
      return;
    case GV_EXP_MINUS:
      insertExpressionText(dialog, L" - ", true);
      return;
    case GV_EXP_TIMES:
      insertExpressionText(dialog, L" * ", true);
      return;
    case GV_EXP_DIVIDE:
      insertExpressionText(dialog, L" / ", true);
      return;
    case GV_EXP_OPEN:
      insertExpressionText(dialog, L" ( ", true);
      return;
    case GV_EXP_CLOSE:
      insertExpressionText(dialog, L" ) ", true);
      return;
    case GV_EXP_VERIFY:
      // The result is dropped because Verify is there for its messages; the dialog stays open
      // either way.
      checkExpression(dialog, record, gvDialogItemText(dialog, GV_EXP_EDIT), true);
      return;
    case IDOK: {
      const std::wstring text = gvDialogItemText(dialog, GV_EXP_EDIT);
      // A dialog opened without a text skips the check and just beeps. A refused text has already
      // shown its reason, and the dialog stays open for correction.
      if (record.hadText && checkExpression(dialog, record, text, false)) {
        record.accepted = true;
        // Kept apart from the text so that runExpressionDialog can return a null pointer for blank
        // input rather than a string of spaces.
        record.acceptedNull = gvIsBlank(text);
        record.text = text;
        EndDialog(dialog, IDOK);
      } else {
        MessageBeep(MB_OK);
      }
      return;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return;
    case GV_EXP_HELP:
      gvDialogShowHelp(record.instance, L"help.typeid.setsortexpr");
      return;
    default:
      return;
  }
}

INT_PTR CALLBACK expressionProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // A C++ exception must not travel through the window manager's frames, so running out of memory
  // ends here as an unhandled message.
  try {
    if (message == WM_INITDIALOG) {
      auto* record = reinterpret_cast<ExpressionRecord*>(lParam);
      // Bound before the controls are filled, because messages arriving meanwhile look the record
      // up by this property.
      gvDialogBind(dialog, kExpressionProperty, record);
      if (record->hadText) SetDlgItemTextW(dialog, GV_EXP_EDIT, record->text.c_str());
      if (record->caption) SetWindowTextW(dialog, record->caption);
      gvDialogFillColumns(GetDlgItem(dialog, GV_EXP_COLUMNS), record->instance, GV_DIALOG_COLUMNS_NUMBER);
      gvDialogFillFunctions(GetDlgItem(dialog, GV_EXP_FUNCTIONS), record->instance);
      gvDialogPlace(dialog);
      return TRUE;
    }
    auto* record = static_cast<ExpressionRecord*>(gvDialogRecord(dialog, kExpressionProperty));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no record is bound yet.
    if (!record) return FALSE;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        return gvDialogColor(message, wParam, nullptr);
      case WM_COMMAND:
        expressionCommand(dialog, *record, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      case WM_DESTROY:
        gvDialogUnbind(dialog, kExpressionProperty);
        return FALSE;
      default:
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// `*text` is both input and output. Null opens an empty dialog whose OK only beeps. On acceptance
// the pointer is replaced, and the old string stays the caller's to free, as gvDragListEdit does;
// otherwise it is left as it was.
int runExpressionDialog(GVInstance* instance, HWND owner, const wchar_t* caption, wchar_t** text, int32_t emptyAllowed,
                        bool boolean) {
  if (!text || !gvDialogsAllowed(instance)) return 0;
  try {
    ExpressionRecord record{instance, caption, *text != nullptr,  *text ? std::wstring(*text) : std::wstring(),
                            false,    false,   emptyAllowed != 0, boolean};
    const INT_PTR answer = gvRunDialog(instance, GV_DLG_EXPRESSION, owner, GV_DIALOG_HOURGLASS, expressionProcedure,
                                       reinterpret_cast<LPARAM>(&record));
    // Cancel ends with IDCANCEL, 2, but `accepted` is still false, so callers get 0; zero or
    // negative answers from gvRunDialog pass through. The instance is tested before use because it
    // may have gone while the dialog ran.
    if (answer <= 0 || !record.accepted || !gvIsKnownInstance(instance))
      return answer > 0 ? 0 : static_cast<int>(answer);
    *text = record.acceptedNull ? nullptr : gvInstanceStrDup(instance, record.text.c_str());
    // IDOK makes this 1 even when `*text` became null for blank input, so callers go by the result
    // and not by the pointer.
    return static_cast<int>(answer & 0xFFFF);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// --- Specify Filter -------------------------------------------------------------------

void insertFilterText(HWND dialog, const std::wstring& text) {
  gvDialogInsert(GetDlgItem(dialog, GV_FLT_EDIT), text, false);
}

// 1 when the filter text may be applied (blank clears the filter); else the reason shown.
int checkFilter(HWND dialog, FilterRecord& record, const std::wstring& text, bool sayOk) {
  // Blank text skips the verifier and, unlike in checkExpression, still gets the OK message from
  // Verify.
  if (!gvIsBlank(text)) {
    wchar_t message[kFilterMessageChars] = {};
    if (!gvInfoVerifyInstanceFilter(record.instance, text.c_str(), message, kFilterMessageChars)) {
      gvDialogWarningText(record.instance, dialog, message, kMsgTitleGridvale);
      return 0;
    }
  }
  if (sayOk) gvDialogWarning(record.instance, dialog, kMsgFilterOk, kMsgTitleGridvale);
  return 1;
}

void filterCommand(HWND dialog, FilterRecord& record, int id, int code) {
  switch (id) {
    case GV_FLT_COLUMNS:
    case GV_FLT_FUNCTIONS: {
      std::wstring item;
      const int index = code == LBN_SELCHANGE ? gvDialogTakeChoice(dialog, id, &item) : -1;
      if (index < 0) return;
      insertFilterText(dialog, id == GV_FLT_FUNCTIONS ? item : gvDialogColumnInsert(item, index, 396));
      return;
    }
    case GV_FLT_LESS:
      insertFilterText(dialog, L" < ");
      return;
    case GV_FLT_GREATER:
      insertFilterText(dialog, L" > ");
      return;
    case GV_FLT_GREATER_EQUAL:
      insertFilterText(dialog, L" >= ");
      return;
    case GV_FLT_LESS_EQUAL:
      insertFilterText(dialog, L" <= ");
      return;
    case GV_FLT_OPEN:
      insertFilterText(dialog, L" ( ");
      return;
    case GV_FLT_CLOSE:
      insertFilterText(dialog, L" ) ");
      return;
    case GV_FLT_VERIFY:
      checkFilter(dialog, record, gvDialogItemText(dialog, GV_FLT_EDIT), true);
      return;
    case IDOK: {
      const std::wstring text = gvDialogItemText(dialog, GV_FLT_EDIT);
      if (!checkFilter(dialog, record, text, false)) {
        MessageBeep(MB_OK);
        return;
      }
      // Spaces alone are stored as an empty string, so the caller sees one form for a cleared
      // filter.
      record.result = gvIsBlank(text) ? std::wstring() : text;
      EndDialog(dialog, IDOK);
      return;
    }
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return;
    case GV_FLT_HELP:
      gvDialogShowHelp(record.instance, L"help.typeid.setfilter");
      return;
    default:
      return;
  }
}

INT_PTR CALLBACK filterProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      auto* record = reinterpret_cast<FilterRecord*>(lParam);
      gvDialogBind(dialog, kFilterProperty, record);
      gvDialogHelpButton(dialog, GV_FLT_HELP, record->instance, 1);
      // The edit starts from the report's current filter, not from anything the caller passed;
      // FilterDialog's parameter is output only.
      const std::wstring current = gvDialogCurrentFilter(record->instance);
      if (!current.empty()) SetDlgItemTextW(dialog, GV_FLT_EDIT, current.c_str());
      gvDialogFillColumns(GetDlgItem(dialog, GV_FLT_COLUMNS), record->instance, GV_DIALOG_COLUMNS_DBNAME);
      gvDialogFillFunctions(GetDlgItem(dialog, GV_FLT_FUNCTIONS), record->instance);
      gvDialogPlace(dialog);
      return TRUE;
    }
    auto* record = static_cast<FilterRecord*>(gvDialogRecord(dialog, kFilterProperty));
    if (!record) return FALSE;
    switch (message) {
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
        // The record's brush has to outlive the dialog, since painting uses it until the window is
        // gone.
        return gvDialogColor(message, wParam, record->brush);
      case WM_COMMAND:
        filterCommand(dialog, *record, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      case WM_DESTROY:
        gvDialogUnbind(dialog, kFilterProperty);
        return FALSE;
      default:
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

}  // namespace

int GVGridvaleCtrl::ModifyExpressionDialog(HWND owner, const wchar_t* caption, wchar_t** text, int32_t emptyAllowed) {
  return runExpressionDialog(instance_, owner, caption, text, emptyAllowed, false);
}

// Same dialog and results as ModifyExpressionDialog, but Verify and OK compile the text with
// GV_EXPR_VALUE_BOOLEAN.
int GVGridvaleCtrl::ModifyExpressionDialogAlt(HWND owner, const wchar_t* caption, wchar_t** text,
                                              int32_t emptyAllowed) {
  return runExpressionDialog(instance_, owner, caption, text, emptyAllowed, true);
}

int GVGridvaleCtrl::FilterDialog(wchar_t** text) {
  // Cleared before the other tests, so a return of 0 leaves null here.
  if (text) *text = nullptr;
  // Held in a local so that nothing after the dialog has to go through this object, which might
  // have been destroyed with its report meanwhile.
  GVInstance* instance = instance_;
  if (!text || !gvDialogsAllowed(instance)) return 0;
  try {
    FilterRecord record{instance, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)), std::wstring()};
    const INT_PTR answer = gvRunDialog(instance, GV_DLG_FILTER, nullptr, GV_DIALOG_HOURGLASS | GV_DIALOG_DISABLE_POPUP,
                                       filterProcedure, reinterpret_cast<LPARAM>(&record));
    // Deleted before the answer is looked at, so Cancel and failure release it too.
    if (record.brush) DeleteObject(record.brush);
    if (answer != IDOK || !gvIsKnownInstance(instance)) return 0;
    *text = gvInstanceStrDup(instance, record.result.c_str());
    return *text ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The string comes from gvInstanceStrDup, so it is freed to the instance's pool. Null covers
// Cancel, a failed copy, dialogs not being allowed and an instance without a control alike.
wchar_t* gvAskFilterText(GVInstance* instance) {
  GVGridvaleCtrl* control = nullptr;
  wchar_t* text = nullptr;
  if (!gvDialogsAllowed(instance) || !gvControlOfInstance(instance, &control)) return nullptr;
  return control->FilterDialog(&text) == 1 ? text : nullptr;
}
