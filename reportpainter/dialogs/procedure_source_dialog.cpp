// "Modify Stored Procedure Data Source": the result-set number and the execute text of a
// procedure report, with its retrieval arguments pasted as references, edited, or taken
// from a procedure picked again; OK refuses a text that uses an undefined argument.
#include "dialogs/procedure_source_dialog.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

#include "dialogs/argument_dialog.h"
#include "dialogs/dialog_property.h"
#include "dialogs/procedure_picker.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/column_lists.h"
#include "layout/painter_utils.h"
#include "layout/table_section.h"

namespace {

// A character of an argument name in an execute text.
bool ExecuteNamePart(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'@'; }

constexpr UINT kTemplate = 3206;
constexpr int kArguments = 115, kPaste = 116, kExecute = 117, kProcedures = 118, kPasteLabel = 121, kResultSet = 122,
              kHelp = 123;
constexpr UINT kHelpTopic = 109;
constexpr const wchar_t* kProperty = L"PROCEDUREDLG";
constexpr int kMostDigits = 30;

// Gives null before WM_INITDIALOG has attached the request and after WM_DESTROY has removed it, so
// a command arriving outside that span finds no request and is left unhandled.
GvProcedureDialogRequest* RequestOf(HWND dialog) {
  return static_cast<GvProcedureDialogRequest*>(pgvDialogPropertyGet(dialog, kProperty));
}

// The buffer holds one character more than the reported length, for the terminating null. Windows
// may report a length larger than the real text, so the string is cut at the first null
// afterwards.
std::wstring ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(item);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(item, text.data(), length + 1);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// Leaves request->arguments pointing at the freed block, so a caller has to store a new pointer at
// once or be finished with the request.
void FreeBlock(GvProcedureDialogRequest* request, GvRetrieveArgumentList* block) {
  if (block) KcPoolFree(request->pool, block);
}

// The argument combo: ":name" per argument; it and its label hidden without any.
void FillArguments(HWND dialog, GvProcedureDialogRequest* request) {
  // Also called after an edit and after a pick, so the old entries are cleared first. A null block
  // counts as no arguments.
  HWND combo = GetDlgItem(dialog, kPaste);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const int count = request->arguments ? request->arguments->count : 0;
  for (int i = 0; i < count; ++i) {
    const std::wstring item = L":" + std::wstring(request->arguments->entries[i].name);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  ShowWindow(combo, count > 0 ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kPasteLabel), count > 0 ? SW_SHOW : SW_HIDE);
}

// Serves both the stored source and a freshly picked text, which carry the result-set number in
// front. The number goes to its own field and only the rest to the execute box; Apply joins the
// two again.
void ShowExecuteText(HWND dialog, const wchar_t* text) {
  int resultSet = 1;
  std::wstring rest;
  pgvSplitExecuteText(text, &resultSet, &rest);
  SetDlgItemInt(dialog, kResultSet, static_cast<UINT>(resultSet), FALSE);
  SetDlgItemTextW(dialog, kExecute, rest.c_str());
}

void Initialize(HWND dialog, GvProcedureDialogRequest* request) {
  const GvDataDefinition* data = request->definition;
  // A report whose source is not yet a procedure starts with result set 1, and the execute box is
  // not filled.
  if (data->sourceKind == GV_SOURCE_PROCEDURE && data->source) ShowExecuteText(dialog, data->source);
  else SetDlgItemInt(dialog, kResultSet, 1, FALSE);
  FillArguments(dialog, request);
  KcDlgCenter(dialog);
}

void PasteArgument(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kPaste);
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return;
  std::wstring item(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
  item.resize(wcsnlen(item.c_str(), item.size()));
  // The item text has been copied by now, so the selection can be cleared. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so this does not lead back into PasteArgument.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(combo, L"");
  HWND edit = GetDlgItem(dialog, kExecute);
  SetFocus(edit);
  // Replaces the selection in the execute box, or inserts at the caret when nothing is selected.
  // TRUE lets the user undo the paste.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(item.c_str()));
}

void EditArguments(HWND dialog, GvProcedureDialogRequest* request) {
  int ok = 0;
  GvRetrieveArgumentList* edited =
      pgvEditArguments(dialog, request->ide, request->title, request->arguments, request->pool, request->subPool, &ok);
  // After a cancelled edit the request keeps its present block, so this test has to come before
  // the block is freed.
  if (!ok) return;
  FreeBlock(request, request->arguments);
  request->arguments = edited;
  FillArguments(dialog, request);
}

// The picker returns its result in two parts: the execute text directly, and the arguments as a
// block pending on the painter. Both are taken here, so the text and the argument list change
// together. A null text means nothing was chosen and leaves the dialog as it was.
void PickProcedure(HWND dialog, GvProcedureDialogRequest* request) {
  wchar_t* text = pgvPainterPickProc(request->painter, dialog, 0);
  if (!text) return;
  ShowExecuteText(dialog, text);
  KcPoolFree(request->painter->pool, text);
  FreeBlock(request, request->arguments);
  // The request now owns the picked block. It is null for a procedure without parameters, and
  // FillArguments then hides the combo.
  request->arguments = pgvTakePickedArguments(request->painter);
  FillArguments(dialog, request);
}

// Checks first and changes the data definition only afterwards, so a refused text leaves the
// report untouched. False keeps the dialog open.
bool Apply(HWND dialog, GvProcedureDialogRequest* request) {
  const std::wstring text =
      pgvJoinExecuteText(ItemText(dialog, kResultSet).c_str(), ItemText(dialog, kExecute).c_str());
  const std::wstring undefined = pgvUndefinedExecuteArgument(text.c_str(), request->arguments);
  if (!undefined.empty()) {
    SyMessageBoxText(request->ide, dialog, request->title, pgvFormatString(3789).c_str(), MB_OK | MB_ICONSTOP);
    SetFocus(GetDlgItem(dialog, kExecute));
    return false;
  }
  GvPainterContext* painter = request->painter;
  GvDataDefinition* data = request->definition;
  // The new text is copied before the old one is freed, so a failed allocation leaves the
  // definition with its old source.
  wchar_t* source = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
  if (!source) return false;
  if (data->source) KcPoolFree(painter->pool, data->source);
  data->source = source;
  data->sourceKind = GV_SOURCE_PROCEDURE;
  // The definition gets a list of its own built from the block, because the block stays with the
  // request and is freed when the dialog has ended.
  GvArgumentList* arguments = pgvArgumentsFromBlock(painter, request->arguments);
  // One of the two lists is freed on either path. When they compare equal, the definition keeps
  // its old list and argumentsChanged is left alone.
  if (!pgvSameArguments(arguments, data->arguments)) {
    pgvFreeArgumentList(painter, data->arguments);
    data->arguments = arguments;
    data->argumentsChanged = 1;
  } else {
    pgvFreeArgumentList(painter, arguments);
  }
  painter->modified = 1;
  return true;
}

}  // namespace

// Lead covers the run of digits and blanks at the front, at most 30 characters, and the number is
// read from that run. For example, "2 execute dbo.p" has a lead of 2 and gives result set 2 and
// the rest "execute dbo.p". Without leading digits the number is 1. A text made up of the run
// alone, such as "12", gives 12 and comes back whole as the rest.
void pgvSplitExecuteText(const wchar_t* text, int* resultSet, std::wstring* rest) {
  const std::wstring whole = text ? text : L"";
  size_t lead = 0;
  while (lead < whole.size() && lead < kMostDigits && (iswdigit(whole[lead]) || whole[lead] == L' ')) ++lead;
  long number = 0;
  for (size_t i = 0; i < lead; ++i) {
    if (whole[i] == L' ') {
      // Blanks before the number are passed over; the first blank after a number above zero ends
      // it.
      if (number > 0) break;
      continue;
    }
    number = number * 10 + (whole[i] - L'0');
    // Holding the value at 32767 in each round keeps the multiplication from overflowing, even
    // with 30 digits.
    if (number > 0x7FFF) number = 0x7FFF;
  }
  if (resultSet) *resultSet = number >= 1 ? static_cast<int>(number) : 1;
  if (rest) *rest = lead < whole.size() ? whole.substr(lead) : whole;
}

std::wstring pgvJoinExecuteText(const wchar_t* resultSetField, const wchar_t* text) {
  long number = 0;
  const wchar_t* p = resultSetField ? resultSetField : L"";
  while (*p == L' ') ++p;
  bool digits = false;
  // Stops as soon as the value passes 32767, so it cannot overflow. "40000" leaves the loop as
  // 40000 and the range test below turns it into 1.
  while (iswdigit(*p) && number <= 0x7FFF) {
    number = number * 10 + (*p++ - L'0');
    digits = true;
  }
  while (*p == L' ') ++p;
  // The field must hold one number and nothing else but blanks: " 3 " gives 3, while "3x", "0" and
  // an empty field give 1.
  if (!digits || *p != L'\0' || number < 1 || number > 0x7FFF) number = 1;
  return std::to_wstring(number) + L" " + (text ? text : L"");
}

std::wstring pgvUndefinedExecuteArgument(const wchar_t* text, const GvRetrieveArgumentList* arguments) {
  return pgvFirstUnknownArgument(text ? text : L"", arguments, ExecuteNamePart, ExecuteNamePart);
}

extern "C" INT_PTR __stdcall PGV_ProcedureProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<GvProcedureDialogRequest*>(lparam);
      if (!request || !request->painter || !request->definition || !pgvDialogPropertyOpen(dialog, kProperty, request))
        return TRUE;
      Initialize(dialog, request);
      return TRUE;
    }
    case WM_COMMAND: {
      GvProcedureDialogRequest* request = RequestOf(dialog);
      if (!request) return FALSE;
      const WORD id = LOWORD(wparam), code = HIWORD(wparam);
      switch (id) {
        case IDOK:
          if (Apply(dialog, request)) EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kPaste:
          // The combo also reports events such as opening its list; only a changed selection
          // pastes.
          if (code == CBN_SELCHANGE) PasteArgument(dialog);
          return TRUE;
        case kArguments:
          EditArguments(dialog, request);
          return TRUE;
        case kProcedures:
          PickProcedure(dialog, request);
          return TRUE;
        case kHelp:
          SyShowHelp(request->ide, kHelpTopic);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      // Only the link to the window is removed. The request itself belongs to
      // pgvModifyProcedureSource, which still reads it after the dialog has ended.
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

int pgvModifyProcedureSource(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The request lives on this stack frame, which is enough because the dialog runs to its end
  // inside pgvDialogRun.
  GvProcedureDialogRequest request{};
  request.painter = painter;
  request.ide = painter->ide;
  request.title = painter->painterName ? painter->painterName : L"";
  request.definition = painter->layout->data;
  // These are the painter's own pools, so blocks made by the argument editor, the picker or
  // pgvReportArgumentBlock can all be freed through request->pool.
  request.pool = painter->pool;
  request.subPool = painter->subPool;
  request.arguments = pgvReportArgumentBlock(painter);
  SetCursor(previous);
  HWND owner = painter->frame ? painter->frame : painter->viewWindow;
  const int result = pgvDialogRun(kTemplate, owner, PGV_ProcedureProc, &request);
  // Editing and picking replace the pointer in the request, so this frees whichever block is the
  // last one, after OK and Cancel alike.
  FreeBlock(&request, request.arguments);
  pgvForgetPickedArguments(painter);
  return result == 1 ? 1 : 0;
}
