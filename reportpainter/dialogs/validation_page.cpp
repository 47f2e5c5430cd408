// The column validation page: the rule and the error message expression of a column, with
// the expression editor's lists and insertion, checked by the engine before they are
// applied.
#include "dialogs/validation_page.h"

#include <commctrl.h>
#include <prsht.h>

#include <iterator>
#include <string>

#include "dialogs/expression_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_text.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_type.h"

namespace {

constexpr int kMessageEdit = 120;
constexpr UINT kHelpTopic = 134;
constexpr UINT kValid = 3761;
constexpr UINT kNotAString = 3787;
constexpr UINT kPsmUnchanged = 1133;

// Each operator has a space on both sides, so that inserting it between two names keeps them
// apart.
const GvOperatorButton kOperators[] = {{114, L" + "}, {115, L" - "}, {117, L" * "},
                                       {118, L" / "}, {116, L" ( "}, {119, L" ) "}};

// The text comes from the record's pool and is released by FreeTexts. Null means the allocation
// failed; a missing or empty edit gives an empty text.
wchar_t* ReadEdit(GvValidationPage* record, HWND edit) {
  const int length = edit ? GetWindowTextLengthW(edit) : 0;
  auto* text = static_cast<wchar_t*>(
      KcPoolAlloc(record->pool, static_cast<int>(sizeof(wchar_t)) * (length + 1), record->subPool));
  if (!text) return nullptr;
  text[0] = L'\0';
  if (length > 0) GetWindowTextW(edit, text, length + 1);
  return text;
}

// The pointers are cleared as well, so a repeated call finds nothing to release.
void FreeTexts(GvValidationPage* record) {
  if (record->rule) KcPoolFree(record->pool, record->rule);
  if (record->message) KcPoolFree(record->pool, record->message);
  record->rule = nullptr;
  record->message = nullptr;
}

// Cuts a text of spaces only to the empty text: true when it was (or became) empty.
bool CutBlank(wchar_t* text) {
  // Only the space character counts as blank; a text holding a tab or line break is kept and goes
  // to the engine.
  const wchar_t* p = text;
  while (*p == L' ') ++p;
  if (*p) return false;
  text[0] = L'\0';
  return true;
}

void Box(HWND page, GvValidationPage* record, const wchar_t* text, UINT style) {
  SyMessageBoxText(record->ide ? record->ide : SyGetIdeContext(), GetParent(page),
                   record->caption ? record->caption : L"", text, style);
}

void BoxOf(HWND page, GvValidationPage* record, UINT id, UINT style) {
  wchar_t text[501] = L"";
  pgvLoadMessage(record->instance, text, id);
  Box(page, record, text, style);
}

// The engine's check of a text (a condition, or an expression of a kind): without a report
// to check against, nothing is refused.
int Check(GvValidationPage* record, const wchar_t* text, int kind) {
  // The callers may read `check->error` after a refusal, because a refusal cannot occur when
  // `check` is null.
  if (!record->check || !record->check->report) return 1;
  record->check->text = text;
  GvExpressionCheck* check = record->check;
  // Conditions have their own engine call; the other kinds go through the expression check. Both
  // write up to 256 characters of error text.
  if (kind == GVE_EXPR_BOOLEAN) return GveCheckCondition(check->report, text, check->error, 256) == 1;
  return GveCheckExpression(check->report, text, kind, check->error, 256) == 1;
}

// False while the sheet is hidden, in which case WM_NOTIFY neither verifies nor applies.
bool Applying(HWND page) { return IsWindowVisible(GetParent(page)) != FALSE; }

}  // namespace

// On success the two texts stay in the record and the caller must use or release them; on failure
// they are already released.
int pgvVerifyValidation(HWND page, GvValidationPage* record) {
  FreeTexts(record);
  record->rule = ReadEdit(record, GetDlgItem(page, GV_EXPR_EDIT));
  record->message = ReadEdit(record, GetDlgItem(page, kMessageEdit));
  if (!record->rule || !record->message) {
    FreeTexts(record);
    return 0;
  }
  bool good = true;
  // A blank rule is accepted without asking the engine, since a column need not have one.
  if (!CutBlank(record->rule) && !Check(record, record->rule, GVE_EXPR_BOOLEAN)) {
    Box(page, record, record->check->error, MB_ICONSTOP);
    good = false;
  }
  if (good && !CutBlank(record->message)) {
    // Checked twice to tell two errors apart: a broken expression shows the engine's text, while a
    // valid one that yields no string, such as 1 + 2, shows the page's own message.
    if (!Check(record, record->message, GVE_EXPR_ANY)) {
      Box(page, record, record->check->error, MB_ICONSTOP);
      good = false;
    } else if (!Check(record, record->message, GVE_EXPR_STRING)) {
      BoxOf(page, record, kNotAString, MB_ICONEXCLAMATION);
      good = false;
    }
  }
  // The check borrowed a pointer to a text that is about to be released, here or by the caller, so
  // it is cleared first.
  if (record->check) record->check->text = nullptr;
  if (!good) FreeTexts(record);
  return good ? 1 : 0;
}

extern "C" void __stdcall pgvDescribeValidation(GvValidationPage* page) {
  if (!page || !page->control || !page->column) return;
  // For the column "qty" the request is "qty.validation", a tab, "qty.validationmsg" and a tab;
  // the answers come back one per line in that order.
  const std::wstring request = std::wstring(page->column) + L".validation\t" + page->column + L".validationmsg\t";
  wchar_t* answer = GveDescribeWindow(page->control, request.c_str());
  if (!answer) return;
  std::wstring lines[2];
  int line = 0;
  // Line feeds split the answer, carriage returns are dropped, and reading stops after the second
  // line.
  for (const wchar_t* p = answer; *p && line < 2; ++p) {
    if (*p == L'\n') {
      ++line;
      continue;
    }
    if (*p != L'\r') lines[line] += *p;
  }
  GveFreeString(answer);
  wchar_t** targets[2] = {&page->initialRule, &page->initialMessage};
  for (int i = 0; i < 2; ++i) {
    // "?" and an empty line mean no value, so the initial text is left as it was and the edit is
    // not filled from it.
    if (lines[i] == L"?" || lines[i].empty()) continue;
    *targets[i] = KcPoolStrDup(page->pool, lines[i].c_str(), page->subPool);
  }
}

extern "C" int32_t __stdcall pgvModifyValidation(GvValidationPage* page) {
  if (!page || !page->control || !page->column) return 1;
  std::wstring message;
  if (page->message && page->message[0]) {
    // White space around the message is trimmed; the rule is sent as it stands.
    std::wstring trimmed = page->message;
    const size_t first = trimmed.find_first_not_of(L" \t\r\n");
    const size_t last = trimmed.find_last_not_of(L" \t\r\n");
    message = first == std::wstring::npos ? std::wstring() : trimmed.substr(first, last - first + 1);
  }
  // Builds one modify text of the form qty.validation='...' tab qty.validationmsg='...' tab. Both
  // values are escaped because they sit inside quotes, and a missing one is sent as ''.
  std::wstring text = std::wstring(page->column) + L".validation='";
  pgvAppendEscaped(text, page->rule && page->rule[0] ? page->rule : L"");
  text += std::wstring(L"'\t") + page->column + L".validationmsg='";
  pgvAppendEscaped(text, message.c_str());
  text += L"'\t";
  wchar_t* error = GveModifyWindow(page->control, text.c_str());
  // No answer means the control took both values. The flag then lets an unchanged page pass
  // without being verified again.
  if (!error) {
    page->flags |= GV_VALIDATION_STORED;
    return 1;
  }
  SyMessageBoxText(page->ide ? page->ide : SyGetIdeContext(), page->control, page->caption ? page->caption : L"", error,
                   MB_ICONSTOP);
  GveFreeString(error);
  return 1;
}

extern "C" INT_PTR CALLBACK PGV_QFXvalDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = static_cast<GvValidationPage*>(KcDlgSetData(page, lparam));
      if (!record) break;
      // Runs before the edits are filled, so the hook can still supply the initial texts.
      if (record->opening) record->opening(record);
      if (record->initialRule) SetDlgItemTextW(page, GV_EXPR_EDIT, record->initialRule);
      if (record->initialMessage) SetDlgItemTextW(page, kMessageEdit, record->initialMessage);
      HWND columns = GetDlgItem(page, GV_EXPR_COLUMNS);
      for (int i = 0; record->names && i < record->nameCount; ++i)
        if (record->names[i]) SendMessageW(columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->names[i]));
      int count = 0;
      GveFillFunctionList(record->pool, GetDlgItem(page, GV_EXPR_FUNCTIONS), 0, &count, 0);
      // Filling the edits is not a change by the user, so the sheet is told that the page is
      // unchanged.
      SendMessageW(GetParent(page), kPsmUnchanged, reinterpret_cast<WPARAM>(page), 0);
      handled = TRUE;
      break;
    }
    case WM_COMMAND: {
      KcDlgCommand(page, message, wparam, lparam);
      auto* record = static_cast<GvValidationPage*>(KcDlgGetData(page));
      if (!record) break;
      if (pgvExpressionEditCommand(page, wparam, kOperators, static_cast<int>(std::size(kOperators)))) {
        handled = TRUE;
        break;
      }
      if (LOWORD(wparam) == GV_EXPR_VERIFY && HIWORD(wparam) == BN_CLICKED) {
        if (pgvVerifyValidation(page, record)) {
          BoxOf(page, record, kValid, MB_ICONEXCLAMATION);
          // The button only checks; the verified texts are not applied and are released at once.
          // After a failure pgvVerifyValidation has done that itself.
          FreeTexts(record);
        }
        handled = TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* record = static_cast<GvValidationPage*>(KcDlgGetData(page));
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      if (!record || !notice) break;
      const int code = static_cast<int>(notice->code);
      if (code == static_cast<int>(PSN_HELP)) {
        SyShowHelp(record->ide, kHelpTopic);
        handled = TRUE;
        break;
      }
      const int killActive = static_cast<int>(PSN_KILLACTIVE), applying = static_cast<int>(PSN_APPLY);
      // Leaving the page and applying share one path, so an invalid rule can block both.
      if ((code != killActive && code != applying) || !Applying(page)) break;
      const bool dirty = KcPropPageIsDirty(page) != 0;
      int refused = 0;
      // Skipped for a page that is unchanged and already stored; `refused` then stays 0 and the
      // sheet goes on.
      if (dirty || !(record->flags & GV_VALIDATION_STORED)) {
        if (!pgvVerifyValidation(page, record)) {
          refused = 1;
        } else {
          // A blank message is passed on as null, so the apply hook sees no message rather than an
          // empty one.
          if (record->message && !record->message[0]) {
            KcPoolFree(record->pool, record->message);
            record->message = nullptr;
          }
          // Leaving the page only verifies and keeps the texts in the record; the hook runs on
          // apply, and only for a changed page.
          if (code == applying && dirty) {
            if (record->apply) record->apply(record);
            SendMessageW(GetParent(page), kPsmUnchanged, reinterpret_cast<WPARAM>(page), 0);
          }
        }
      }
      // The sheet reads its answer from this slot, and only when the procedure returns TRUE. 1
      // keeps the page active or refuses the apply, and 0 lets it proceed.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, refused);
      handled = TRUE;
      break;
    }
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}
