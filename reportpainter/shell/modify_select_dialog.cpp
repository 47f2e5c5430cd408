// The "Modify SQL Select" dialog (template 3408): the report's statement typed as text, the
// retrieval arguments and operators inserted at the caret, Verify telling the verdict and
// OK merging the statement into the report (the dialog stays on a refusal).
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/argument_dialog.h"
#include "dialogs/dialog_property.h"
#include "dialogs/expression_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "shell/modify_select.h"
#include "shell/painter.h"
#include "shell/select_merge.h"

namespace {

constexpr wchar_t kProperty[] = L"SELDILOG";
constexpr UINT kTemplate = 3408;
constexpr int kStatement = 110;
constexpr int kVerify = 111;
constexpr int kFunctions = 112;
constexpr int kFirstOperator = 113;
constexpr int kLastOperator = 118;
constexpr int kArgumentsButton = 119;
constexpr int kArguments = 120;
constexpr int kArgumentsLabel = 121;
constexpr UINT kSelectOk = 3613;
// Indexed by control id minus kFirstOperator, so the order must follow ids 113 to 118: id 116
// gives index 3, the " * " entry. Ids and table have to change together.
const wchar_t* const kOperators[] = {L" + ", L" - ", L" ( ", L" * ", L" / ", L" ) "};

// Reads into a buffer one unit longer than the reported length, for the terminator, then cuts the
// string at the first null: "SELECT" reports 6, takes 7 units and comes back with size 6. An empty
// control yields an empty string.
std::wstring StatementText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kStatement);
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// The argument list box: ":" and each argument's name, shown with its label only when the
// report has arguments.
void FillArguments(HWND dialog, GvSelectContext* select) {
  HWND list = GetDlgItem(dialog, kArguments);
  // The list is emptied first because it is filled again after the arguments command; without this
  // the old names would stay beside the new ones.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const GvDataDefinition* data = select->painter->layout ? select->painter->layout->data : nullptr;
  const GvArgumentList* arguments = data ? data->arguments : nullptr;
  int shown = 0;
  // Entries without a name are neither added nor counted, so a list of only unnamed arguments is
  // hidden like an empty one. An argument named id appears as ":id".
  for (int i = 0; arguments && i < arguments->count; ++i)
    if (const wchar_t* name = arguments->entries[i].name) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((std::wstring(L":") + name).c_str()));
      ++shown;
    }
  ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kArgumentsLabel), shown ? SW_SHOW : SW_HIDE);
}

// The selected entry of a list inserted at the statement's caret; the selection cleared.
void InsertSelected(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected.
  if (index < 0) return;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcsnlen(text.c_str(), text.size()));
  pgvInsertAtSelection(GetDlgItem(dialog, kStatement), text.c_str());
  // With the selection cleared, a second click on the same entry raises LBN_SELCHANGE again and
  // inserts it once more. LB_SETCURSEL itself sends no such notification, so this does not
  // re-enter the insert.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

}  // namespace

// The select context arrives as the WM_INITDIALOG parameter and is kept as a window property, from
// which later commands fetch it until WM_DESTROY removes it. The dialog ends with 1 only after a
// merge, and with 0 on Cancel or a failed setup.
extern "C" INT_PTR __stdcall PGV_ModifySelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* select = reinterpret_cast<GvSelectContext*>(lparam);
    if (!select || !select->painter || !pgvDialogPropertyOpen(dialog, kProperty, select)) {
      EndDialog(dialog, 0);
      return FALSE;
    }
    const GvDataDefinition* data = select->painter->layout ? select->painter->layout->data : nullptr;
    SetDlgItemTextW(dialog, kStatement, data && data->source ? data->source : L"");
    FillArguments(dialog, select);
    KcDlgCenter(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    pgvDialogPropertyRemove(dialog, kProperty);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* select = static_cast<GvSelectContext*>(pgvDialogPropertyGet(dialog, kProperty));
  // A command that comes while no property is attached is left unhandled, since the painter is
  // read from the context next.
  if (!select) return FALSE;
  GvPainterContext* painter = select->painter;
  const int id = LOWORD(wparam);
  const WORD code = HIWORD(wparam);
  switch (id) {
    case IDOK: {
      const std::wstring text = StatementText(dialog);
      if (pgvMergeSelect(painter, dialog, text.c_str())) {
        EndDialog(dialog, 1);
      } else {
        MessageBeep(0);
      }
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kVerify: {
      // A refusal has shown its own message; an accepted statement is told so.
      const std::wstring text = StatementText(dialog);
      if (pgvVerifySelectText(painter, dialog, text.c_str()) == GV_SELECT_ACCEPTED)
        pgvMessageBox(painter, dialog, MB_OK | MB_ICONEXCLAMATION, kSelectOk);
      return TRUE;
    }
    case kArgumentsButton:
      // A nonzero result refills the list, which would otherwise still show the names read
      // earlier.
      if (pgvRetrievalArgumentsCommand(painter, dialog)) FillArguments(dialog, select);
      return TRUE;
    case kFunctions:
    case kArguments:
      // Other notifications of the two lists, such as focus changes, are consumed without
      // inserting anything.
      if (code == LBN_SELCHANGE) InsertSelected(dialog, id);
      return TRUE;
    default:
      if (id >= kFirstOperator && id <= kLastOperator && code == BN_CLICKED) {
        pgvInsertAtSelection(GetDlgItem(dialog, kStatement), kOperators[id - kFirstOperator]);
        return TRUE;
      }
      return FALSE;
  }
}

int pgvRunModifySelectDialog(GvPainterContext* context, GvSelectContext* select) {
  if (!context || !select) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int result = KcDialogBoxParam(kxgvd::Module(), kTemplate, context->viewWindow, PGV_ModifySelectDlgProc,
                                      reinterpret_cast<LPARAM>(select));
  SetCursor(was);
  // Zero and negative results both count as no merge.
  return result > 0 ? 1 : 0;
}

extern "C" int32_t __stdcall pgvModifySelectDialog(HWND frame) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context || !context->layout || !context->layout->data) return 0;
  // This context can live on the stack because the dialog has ended before the function returns.
  // It is not entered among the pending contexts, so pgvPendingSelectContext does not find it. The
  // braces zero the members not set below, such as connection and statement.
  GvSelectContext select{};
  select.painter = context;
  select.module = kxgvd::Module();
  select.table = context->layout->data;
  select.pool = context->pool;
  select.subPool = context->subPool;
  select.suffix = 1;
  const int merged = pgvRunModifySelectDialog(context, &select);
  if (merged) {
    // Only a merged statement clears the run request and publishes; a cancelled dialog leaves the
    // painter's state as it was.
    context->runRequest = nullptr;
    PGV_PainterPublish(frame, 35017, nullptr);
  }
  return merged;
}
