// The "Modify Expression" dialog: the expression text, the names and functions it may use,
// the operator buttons, and the engine's check before a text is accepted.
#include "dialogs/expression_dialog.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_names.h"

namespace {

// The window property under which the dialog procedure keeps its record: attached on
// WM_INITDIALOG, looked up by RecordOf, removed on WM_DESTROY. The three must use the same key.
constexpr wchar_t kProperty[] = L"CMPDILOG";
constexpr UINT kTemplate = 3455;
constexpr int kHelpButton = 122;
constexpr UINT kHelpTopic = 120;
constexpr UINT kExpressionOk = 3765;
constexpr UINT kNullExpression = 3766;

// The spaces keep an operator apart from the text on either side. The " ( " entry has no closing
// parenthesis, so pgvInsertAtSelection selects nothing in it and leaves the caret three characters
// after the insertion point.
const GvOperatorButton kOperators[] = {{114, L" + "}, {115, L" - "}, {117, L" * "},
                                       {118, L" / "}, {116, L" ( "}, {119, L" ) "}};

// The state of one run of the dialog. It lives on the stack of Show, so it is valid just as long
// as the modal dialog runs.
struct ComputeDialog {
  GvPainterContext* painter;
  HWND owner;
  // May be null: Verify then makes a check for the single call, and StoreInControl has no result
  // type to pick a format from.
  GvExpressionCheck* check;
  void* control;  // the computed control's canvas object, or null
  bool hadText;   // the caller passed a text (else the control takes the accepted one)
  wchar_t* text;  // in: the caller's text; out: the accepted text (a new pool text) or null
  // Kinds -4 and -5 accept a blank expression; other kinds refuse it with a message.
  int16_t kind;
  wchar_t name[41];
  const wchar_t* caption;
};

ComputeDialog* RecordOf(HWND dialog) { return static_cast<ComputeDialog*>(pgvDialogPropertyGet(dialog, kProperty)); }

// The buffer has one character more than the reported length, for the terminator. The length
// Windows reports may exceed the text actually copied, so the string is cut at its first null. A
// null window gives an empty string.
std::wstring WindowText(HWND window) {
  const int length = window ? GetWindowTextLengthW(window) : 0;
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) GetWindowTextW(window, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

bool Blank(const wchar_t* text) {
  for (const wchar_t* p = text ? text : L""; *p; ++p)
    if (!iswspace(*p)) return false;
  return true;
}

// In the report-designer edition the check sees a string argument "GVD" as well: added to
// the report's argument list for the call and taken off again, the list as it was. The
// engine checks over a report built with the list as it is while the argument stands in it.
class DesignerArgument {
 public:
  // The argument must be in the list before the check record is built over it. If Add finds no
  // data definition, no check is made and the caller uses its own.
  explicit DesignerArgument(GvPainterContext* painter) : painter_(painter) {
    Add();
    if (data_) check_ = pgvNewExpressionCheckOver(painter, data_->arguments);
  }
  // The check goes first because it was built over the list that Restore changes back or frees.
  ~DesignerArgument() {
    if (check_) pgvFreeExpressionCheck(painter_, check_);
    Restore();
  }
  // A copy would undo the same change a second time: the count lowered twice, or the check and the
  // list copy freed twice.
  DesignerArgument(const DesignerArgument&) = delete;
  DesignerArgument& operator=(const DesignerArgument&) = delete;
  // The check record to check with while the argument stands, or null outside the edition.
  GvExpressionCheck* Check() const { return check_; }

 private:
  void Add() {
    GvPainterContext* painter = painter_;
    data_ =
        painter && painter->ide && (painter->ide->mode & 0x8000) && painter->layout ? painter->layout->data : nullptr;
    if (!data_) return;
    saved_ = data_->arguments;
    const int count = saved_ ? saved_->count : 0;
    // With spare capacity the entry goes into the first unused slot, whose old content is kept.
    // With count 2 and capacity 4, entries[2] is saved and overwritten and count becomes 3;
    // Restore puts entries[2] back and sets count to 2.
    if (saved_ && saved_->count < saved_->capacity) {
      savedEntry_ = saved_->entries[count];
      saved_->entries[count] = {name_, GV_ARGUMENT_STRING, nullptr};
      saved_->count = static_cast<int16_t>(count + 1);
      inPlace_ = true;
      return;
    }
    // The size counts the existing entries only and relies on GvArgumentList itself having room
    // for one more: two arguments need space for three entries.
    const size_t bytes = sizeof(GvArgumentList) + sizeof(GvArgument) * static_cast<size_t>(count);
    copy_ = static_cast<GvArgumentList*>(KcPoolAlloc(painter->pool, static_cast<int>(bytes), painter->subPool));
    if (!copy_) return;
    pool_ = painter->pool;
    memset(copy_, 0, bytes);
    // Entries are copied as they are, so whatever they point to is still shared with the original
    // list. Restore therefore frees just the copied block.
    for (int i = 0; i < count; ++i) copy_->entries[i] = saved_->entries[i];
    copy_->entries[count] = {name_, GV_ARGUMENT_STRING, nullptr};
    copy_->capacity = static_cast<int16_t>(count + 1);
    copy_->count = static_cast<int16_t>(count + 1);
    data_->arguments = copy_;
  }
  // Relies on the count being unchanged since Add, as the added entry is taken to be the last one.
  // After an in-place change, the pointer written back is the one already there.
  void Restore() {
    if (!data_) return;
    if (inPlace_) {
      saved_->entries[saved_->count - 1] = savedEntry_;
      saved_->count = static_cast<int16_t>(saved_->count - 1);
    }
    data_->arguments = saved_;
    if (copy_) KcPoolFree(pool_, copy_);
  }

  GvPainterContext* painter_;
  GvExpressionCheck* check_ = nullptr;
  // The added list entry points at this array, so the entry must not outlive this object.
  wchar_t name_[4] = L"GVD";
  GvDataDefinition* data_ = nullptr;
  GvArgumentList* saved_ = nullptr;
  GvArgumentList* copy_ = nullptr;
  GvArgument savedEntry_ = {};
  KCPOOL pool_ = nullptr;
  bool inPlace_ = false;
};

// Checks edit 110: true with `*accepted` the text as a new pool text (null for an accepted
// empty one); false after the refusal's message box.
bool Verify(HWND dialog, ComputeDialog* record, bool announce, wchar_t** accepted) {
  *accepted = nullptr;
  GvPainterContext* painter = record->painter;
  const std::wstring edited = WindowText(GetDlgItem(dialog, GV_EXPR_EDIT));
  // A text of white space alone counts as empty. Where the kind allows it, the result is true with
  // `*accepted` still null, which callers must tell apart from a refusal.
  if (Blank(edited.c_str())) {
    if (record->check) record->check->text = nullptr;
    if (record->kind == -4 || record->kind == -5) return true;
    pgvMessageBox(painter, dialog, MB_ICONEXCLAMATION, kNullExpression);
    return false;
  }
  wchar_t* text = KcPoolStrDup(painter->pool, edited.c_str(), painter->subPool);
  if (!text) return false;
  GvExpressionCheck* own = record->check ? nullptr : pgvNewExpressionCheck(painter);
  GvExpressionCheck* check = record->check ? record->check : own;
  int verdict = 1;
  if (check) {
    // Scoped to this block, so the report's argument list is back to normal before the verdict is
    // acted on.
    DesignerArgument designer(painter);
    if (GvExpressionCheck* over = designer.Check()) {
      verdict = pgvCheckExpression(painter, over, text, dialog, 0);
      // The designer's check is freed at the end of this block, so its result type and error text
      // are carried over to the check that outlives it. StoreInControl later reads the result type
      // from there.
      check->resultType = over->resultType;
      wmemcpy(check->error, over->error, std::size(check->error));
    } else {
      verdict = pgvCheckExpression(painter, check, text, dialog, 0);
    }
    // The check only borrows the text. Each path that frees the text or hands it on must clear
    // this pointer in the caller's check.
    check->text = verdict == 1 ? text : nullptr;
  }
  if (own) pgvFreeExpressionCheck(painter, own);
  if (verdict != 1) {
    KcPoolFree(painter->pool, text);
    return false;
  }
  // Verifying keeps nothing: the text is freed after the message and `*accepted` stays null, so
  // the caller has nothing to release.
  if (announce) {
    pgvMessageBox(painter, dialog, MB_ICONEXCLAMATION, kExpressionOk);
    if (record->check) record->check->text = nullptr;
    KcPoolFree(painter->pool, text);
    return true;
  }
  *accepted = text;
  return true;
}

// The display format a computed control without one takes for its result.
const wchar_t* FormatOfResult(int type) {
  switch (type) {
    case 5:
      return L"[TIME]";
    case 3:
      return L"[SHORTDATE] [TIME]";
    case 4:
      return L"[SHORTDATE]";
    default:
      return L"[GENERAL]";
  }
}

// The accepted expression into the computed control's record.
void StoreInControl(ComputeDialog* record, wchar_t* text) {
  GvPainterContext* painter = record->painter;
  auto* control =
      painter->canvas && record->control
          ? static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, static_cast<KXDrawGob*>(record->control)))
          : nullptr;
  if (!control) {
    if (text) KcPoolFree(painter->pool, text);
    return;
  }
  // Only a missing or empty format is filled in, so one already set survives. For example, result
  // type 4 with an empty format gives "[SHORTDATE]"; without a check the type is 0, which gives
  // "[GENERAL]".
  const int format = pgvKindFieldIndex(control->kind, L"format");
  if (format >= 0 && format < GV_KIND_FIELDS && (!control->kindValues[format] || !control->kindValues[format][0])) {
    const int type = record->check ? record->check->resultType : 0;
    if (control->kindValues[format]) KcPoolFree(painter->pool, control->kindValues[format]);
    control->kindValues[format] = KcPoolStrDup(painter->pool, FormatOfResult(type), painter->subPool);
  }
  if (control->source) KcPoolFree(painter->pool, control->source);
  control->source = text;
  painter->modified = 1;
}

INT_PTR CALLBACK ComputeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<ComputeDialog*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, record)) return TRUE;
      const void* leaveOut = record->control && record->painter->canvas
                                 ? kxDrawGetUserData(record->painter->canvas, static_cast<KXDrawGob*>(record->control))
                                 : nullptr;
      if (record->text) SetDlgItemTextW(dialog, GV_EXPR_EDIT, record->text);
      pgvFillExpressionLists(record->painter, dialog, leaveOut, record->kind);
      if (record->kind == -4 && record->caption) SetWindowTextW(dialog, record->caption);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      ComputeDialog* record = RecordOf(dialog);
      if (!record) return FALSE;
      // Has to come before the BN_CLICKED test below, which would turn away the list boxes'
      // LBN_SELCHANGE notifications.
      if (pgvExpressionEditCommand(dialog, wparam, kOperators, static_cast<int>(std::size(kOperators)))) return TRUE;
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wparam)) {
        case GV_EXPR_VERIFY: {
          wchar_t* unused = nullptr;
          Verify(dialog, record, true, &unused);
          SetFocus(GetDlgItem(dialog, GV_EXPR_EDIT));
          return TRUE;
        }
        case IDOK: {
          wchar_t* accepted = nullptr;
          if (!Verify(dialog, record, false, &accepted)) {
            MessageBeep(0);
            SetFocus(GetDlgItem(dialog, GV_EXPR_EDIT));
            return TRUE;
          }
          // From here the text belongs to the record or the control, so the check must not go on
          // pointing at it.
          if (record->check) record->check->text = nullptr;
          if (record->hadText) {
            record->text = accepted;
          } else {
            StoreInControl(record, accepted);
          }
          // A blank text accepted for kind -4 ends with GV_EXPR_CLEARED when the text goes back to
          // the caller. For kind -5 the same case ends with 1 and a null text.
          EndDialog(dialog, record->kind == -4 && !accepted && record->hadText ? GV_EXPR_CLEARED : 1);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kHelpButton:
          SyShowHelp(record->painter->ide, kHelpTopic);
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

// The window: the dialog's result, with `*text` the accepted text when the caller passed one.
int Show(GvPainterContext* painter, HWND owner, GvExpressionCheck* check, wchar_t** text, int kind,
         const wchar_t* caption, void* control) {
  if (!painter || !text) return 0;
  // hadText is also true when there is neither a text nor a control, so that the accepted text is
  // returned through `*text` instead of being freed by StoreInControl.
  ComputeDialog record{painter, owner,  check, control, *text != nullptr || !control, *text, static_cast<int16_t>(kind),
                       {},      caption};
  const int ended = pgvDialogRun(kTemplate, owner ? owner : painter->frame, ComputeDlgProc, &record);
  // The incoming text is replaced but not freed, so a caller that owns it must keep its own
  // pointer to it.
  if (ended == 1 && record.hadText) *text = record.text;
  if (ended == GV_EXPR_CLEARED) *text = nullptr;
  // Any other ending, a failure to open the dialog included, is reported as 0, the same as Cancel.
  return ended == 1 || ended == GV_EXPR_CLEARED ? ended : 0;
}

// Registers Show during static initialisation. The comma expression merely gives the constant a
// value so that the call can stand in an initialiser.
const int kRegistered = (pgvSetExpressionDialogRunner(&Show), 1);

}  // namespace

void pgvFillExpressionLists(GvPainterContext* painter, HWND dialog, const void* leaveOut, int kind) {
  // The lists are drawn once, when filled.
  HWND columns = GetDlgItem(dialog, GV_EXPR_COLUMNS);
  if (columns) {
    SendMessageW(columns, WM_SETREDRAW, FALSE, 0);
    pgvFillColumnList(painter, columns, leaveOut,
                      GV_NAMES_LISTBOX | GV_NAMES_COLUMNS | GV_NAMES_COMPUTES | GV_NAMES_ARGUMENTS);
    SendMessageW(columns, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint what was added meanwhile, so the list is invalidated
    // explicitly.
    InvalidateRect(columns, nullptr, TRUE);
  }
  HWND functions = GetDlgItem(dialog, GV_EXPR_FUNCTIONS);
  int count = 0;
  if (functions && painter) {
    SendMessageW(functions, WM_SETREDRAW, FALSE, 0);
    GveFillFunctionList(painter->pool, functions, kind, &count, 0);
    SendMessageW(functions, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(functions, nullptr, TRUE);
  }
}

void pgvInsertAtSelection(HWND edit, const wchar_t* text) {
  if (!edit || !text) return;
  DWORD start = 0;
  // The start is read before the replacement, which moves the caret; the positions selected below
  // are offsets from it.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  SetFocus(edit);
  const std::wstring inserted = text;
  size_t from = std::wstring::npos, to = std::wstring::npos;
  // A placeholder beginning with # takes precedence over parentheses and runs to the next space or
  // comma. Inserting "left( #s, #n )" at position 10 selects 16 to 18, the "#s", ready to be typed
  // over.
  if (const size_t hash = inserted.find(L'#'); hash != std::wstring::npos) {
    from = hash;
    to = inserted.find_first_of(L" ,", hash);
    if (to == std::wstring::npos) to = inserted.size();
  } else if (const size_t open = inserted.find(L'('); open != std::wstring::npos) {
    // Without a placeholder, what stands between the parentheses is selected: the x of "abs(x)".
    // For "today()" the range is empty, so the caret lands between them.
    const size_t close = inserted.find(L')', open + 1);
    if (close != std::wstring::npos) {
      from = open + 1;
      to = close;
    }
  }
  if (from == std::wstring::npos) {
    const DWORD end = start + static_cast<DWORD>(inserted.size());
    SendMessageW(edit, EM_SETSEL, end, end);
    return;
  }
  SendMessageW(edit, EM_SETSEL, start + static_cast<DWORD>(from), start + static_cast<DWORD>(to));
}

void pgvColumnInsertText(const wchar_t* item, int index, wchar_t* out, int size) {
  if (!out || size < 1) return;
  // A name starting with a letter is inserted as it is; anything else is referred to by its
  // one-based position, so index 2 gives " #3 ".
  if (item && iswalpha(item[0])) _snwprintf(out, static_cast<size_t>(size), L" %ls ", item);
  else _snwprintf(out, static_cast<size_t>(size), L" #%d ", index + 1);
  // _snwprintf writes no terminator when the text fills the buffer, so the last character is set
  // here.
  out[size - 1] = L'\0';
}

// Returns true when the command was dealt with here, and false to let the dialog procedure handle
// its own buttons.
bool pgvExpressionEditCommand(HWND dialog, WPARAM wparam, const GvOperatorButton* buttons, int count) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  HWND edit = GetDlgItem(dialog, GV_EXPR_EDIT);
  if ((id == GV_EXPR_COLUMNS || id == GV_EXPR_FUNCTIONS) && code == LBN_SELCHANGE) {
    HWND list = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return true;
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(wcslen(item.c_str()));
    if (id == GV_EXPR_COLUMNS) {
      std::vector<wchar_t> text(item.size() + 32, L'\0');
      pgvColumnInsertText(item.c_str(), static_cast<int>(index), text.data(), static_cast<int>(text.size()));
      pgvInsertAtSelection(edit, text.data());
    } else {
      pgvInsertAtSelection(edit, item.c_str());
    }
    // Clearing the selection lets a click on the same item raise LBN_SELCHANGE again. LB_SETCURSEL
    // sends no such notification itself, so this does not re-enter the handler.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return true;
  }
  if (code != BN_CLICKED) return false;
  for (int i = 0; i < count; ++i) {
    if (buttons[i].id != id) continue;
    pgvInsertAtSelection(edit, buttons[i].text);
    return true;
  }
  return false;
}

int pgvModifyExpressionDialog(GvPainterContext* painter, HWND owner, GvExpressionCheck* check, wchar_t** text, int kind,
                              void* control) {
  if (!painter || !text) return 0;
  // Noted before the run, because `*text` may be filled in by it.
  const bool intoControl = !*text && control;
  const int result = pgvRunExpressionDialog(painter, owner, check, text, kind, nullptr, control, L"modify-expression");
  // Show stores into the control itself and leaves `*text` null in this case, so a text found here
  // has not been stored yet. StoreInControl takes it over, and the caller's pointer is cleared.
  if (intoControl && *text) {  // the host's answer for the control
    ComputeDialog record{painter, owner, check, control, false, nullptr, static_cast<int16_t>(kind), {}, nullptr};
    StoreInControl(&record, *text);
    *text = nullptr;
  }
  return result;
}

extern "C" int32_t __stdcall PGV_ExpressionDialog(HWND view, int32_t kind, const wchar_t* text, const wchar_t* caption,
                                                  wchar_t* out, int32_t size) {
  GvPainterContext* painter = pgvContextOfWindow(view);
  if (!painter) return -1;
  wchar_t* start = text ? KcPoolStrDup(painter->pool, text, painter->subPool) : nullptr;
  wchar_t* edited = start;
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  const int result = pgvRunExpressionDialog(painter, view, check, &edited, kind, caption, nullptr, nullptr);
  if (check) pgvFreeExpressionCheck(painter, check);
  if (out && size > 0) {
    // "-" stands for no text: cancelled, cleared, or accepted as empty. The return value tells
    // these apart from an expression.
    const wchar_t* shown = result == 1 && edited ? edited : L"-";
    wcsncpy(out, shown, static_cast<size_t>(size - 1));
    out[size - 1] = L'\0';
  }
  // After Cancel `edited` is still `start`, so the comparison prevents freeing it twice; after an
  // accepted text they are two separate pool texts.
  if (edited && edited != start) KcPoolFree(painter->pool, edited);
  if (start) KcPoolFree(painter->pool, start);
  return result;
}
