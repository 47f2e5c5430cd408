// The "Ink Picture Database Setup" dialog of an ink picture control.
#include "dialogs/ink_picture_dialog.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "propertymodel/objects/choice_lists.h"

namespace {

// Edits the database settings of an ink picture control: table, ink column, key clause, background
// column and, for details of several rows, the row. pgvInkPictureDialog passes an InkDialog to
// pgvInkPictureDlgProc, which keeps the pointer as a window property and fetches it again for
// commands. Picking a table fills the column boxes; OK runs Apply, which checks the input first
// and then writes pool copies into the control record. Apply also adds the control to the
// painter's inkPictureGobs, and that membership later tells a control set up before from a new
// one.
const wchar_t kProperty[] = L"PINKPICDLG";
constexpr int kTable = 110, kInk = 111, kKey = 112, kBackground = 113, kRowLabel = 114, kRow = 115, kHelp = 120;

// Lives on the stack of pgvInkPictureDialog while the dialog runs, so the window property is a
// borrowed pointer that nobody frees. transaction is null when the painter has no ide; the table
// list then stays empty.
struct InkDialog {
  GvPainterContext* painter;
  KXDrawGob* control;
  GvControlRecord* record;
  KcDbTransaction* transaction;
  GvTableChoices tables;
  std::wstring chosen;  // the table whose columns are listed
};

// The ink settings a new control gets; every other ink setting is cleared.
struct Default {
  const wchar_t* name;
  const wchar_t* value;
};
// The values are text because the record keeps its kind fields as strings. SetField skips a name
// that the control's kind does not have.
const Default kDefaults[] = {{L"inkpic.picturesizemode", L"2"},
                             {L"enabled", L"yes"},
                             {L"inkpic.inkenabled", L"yes"},
                             {L"inkpic.eraserwidth", L"212"},
                             {L"inkpic.backcolor", L"16777215"},
                             {L"inkpic.highcontrastink", L"yes"},
                             {L"inkpic.dynamicrendering", L"yes"},
                             {L"ink.antialiased", L"yes"},
                             {L"ink.height", L"1"},
                             {L"ink.width", L"53"}};
const wchar_t* const kCleared[] = {
    L"inkpic.autoerase",      L"inkpic.collectionmode", L"inkpic.editmode", L"inkpic.erasermode", L"inkpic.marginx",
    L"inkpic.marginy",        L"ink.ignorepressure",    L"ink.color",       L"ink.pentip",        L"ink.transparency",
    L"accessibledescription", L"accessiblename",        L"accessiblerole"};

// Gives the slot itself, not a copy, so the pointer read from it is valid until SetField replaces
// that field. An unknown name yields a shared dummy that is reset to null on each such call, which
// readers see as "not set".
wchar_t*& Field(GvControlRecord* record, const wchar_t* name) {
  static wchar_t* none = nullptr;
  const int index = pgvKindFieldIndex(record->kind, name);
  if (index < 0 || index >= GV_KIND_FIELDS) {
    none = nullptr;
    return none;
  }
  return record->kindValues[index];
}

void SetField(GvPainterContext* painter, GvControlRecord* record, const wchar_t* name, const wchar_t* value) {
  const int index = pgvKindFieldIndex(record->kind, name);
  if (index < 0 || index >= GV_KIND_FIELDS) return;
  wchar_t*& slot = record->kindValues[index];
  // The copy is made before the old string is freed, so value may point into the slot being
  // replaced. A null or empty value is stored as null, which is how a setting is cleared.
  wchar_t* copy = value && *value ? KcPoolStrDup(painter->pool, value, painter->subPool) : nullptr;
  if (slot) KcPoolFree(painter->pool, slot);
  slot = copy;
}

std::wstring Text(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = item ? GetWindowTextLengthW(item) : 0;
  // One character more than the length leaves room for the terminator that GetWindowTextW writes;
  // the resize then cuts the string at the first terminator.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) GetWindowTextW(item, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

// Takes the column name off a list entry: "photo    image" gives "photo". Without a blank, find
// returns npos and the whole text is kept, so a name typed alone works too.
std::wstring UpToBlank(const std::wstring& text) { return text.substr(0, text.find(L' ')); }

void Fail(InkDialog* ink, HWND dialog, UINT message, int focus) {
  pgvMessageBox(ink->painter, dialog, MB_ICONSTOP, message);
  SetFocus(GetDlgItem(dialog, focus));
}

void FillTables(InkDialog* ink, HWND dialog) {
  HWND box = GetDlgItem(dialog, kTable);
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  if (ink->transaction) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    std::wstring error;
    if (!ink->tables.Load(ink->transaction, &error)) {
      // The error text is a number, a tab and a message. For "-120<tab>No access" _wtoi stops at
      // the tab and gives -120, and the message shown is "No access"; without a tab the message
      // part is empty.
      const size_t tab = error.find(L'\t');
      pgvMessageBox(ink->painter, dialog, MB_ICONSTOP, 3615, _wtoi(error.c_str()),
                    tab == std::wstring::npos ? L"" : error.c_str() + tab + 1);
      ink->tables.Clear();
    }
    SetCursor(previous);
    for (const std::wstring& choice : ink->tables.TableChoices())
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  // The column boxes depend on the chosen table, so they start empty and are filled by
  // FillColumns.
  SendMessageW(GetDlgItem(dialog, kInk), CB_RESETCONTENT, 0, 0);
  SendMessageW(GetDlgItem(dialog, kBackground), CB_RESETCONTENT, 0, 0);
}

// The columns of the chosen table, each name padded to the widest one's width and two
// blanks, then its type.
void FillColumns(InkDialog* ink, HWND dialog, const std::wstring& table) {
  // Picking the same table again keeps the lists as they are and saves another lookup.
  if (table == ink->chosen) return;
  ink->chosen = table;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvTableEntry* entry = ink->tables.Find(ink->transaction, table.c_str());
  std::wstring kept = Text(dialog, kInk).substr(0, 200);
  HWND inkBox = GetDlgItem(dialog, kInk), backBox = GetDlgItem(dialog, kBackground);
  SendMessageW(inkBox, CB_RESETCONTENT, 0, 0);
  SendMessageW(backBox, CB_RESETCONTENT, 0, 0);
  if (entry) {
    HDC dc = GetDC(inkBox);
    // Widths are measured in the combo box's own font, since a fresh DC has a different one
    // selected and the padding would not line up.
    HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(inkBox, WM_GETFONT, 0, 0)));
    auto width = [&](const std::wstring& text) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      return size.cx;
    };
    LONG widest = 0;
    for (const GvTableColumn& column : entry->columns) widest = std::max(widest, width(column.name));
    // Padding goes by pixels, not characters, because letters can differ in width. With a widest
    // name of 80 and blanks of 4, wanted is 88; a name 50 wide gets 10 blanks and reaches 90. The
    // limit of 400 characters ends the padding even if the width is not reached.
    const LONG wanted = widest + width(L"  ");
    for (const GvTableColumn& column : entry->columns) {
      std::wstring text = column.name;
      while (width(text) < wanted && text.size() < 400) text += L' ';
      text += column.typeText;
      SendMessageW(inkBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessageW(backBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The DC's own font goes back in before the release; the combo box still owns the font that
    // was selected.
    SelectObject(dc, font);
    ReleaseDC(inkBox, dc);
  }
  SetWindowTextW(inkBox, kept.c_str());
  SetWindowTextW(backBox, kept.c_str());
  SetCursor(previous);
}

// At least 1, also without a layout or with a zero or negative setting, so callers can use it as
// an upper limit for row numbers.
int RowsInDetail(GvPainterContext* painter) {
  const int rows = painter->layout ? painter->layout->rowsPerDetail : 1;
  return rows > 0 ? rows : 1;
}

bool IsListed(GvPainterContext* painter, KXDrawGob* control) {
  if (!painter->inkPictureGobs) return false;
  // The list itself keeps the position of the walk, so this must not be called from inside another
  // walk over inkPictureGobs.
  for (void* item = KcListFirst(painter->inkPictureGobs); item; item = KcListNext(painter->inkPictureGobs))
    if (item == control) return true;
  return false;
}

// Returns 1 when the settings were stored. On bad input it shows one message, moves the focus to
// the field concerned and returns 0 with the record untouched, so the dialog stays open.
int Apply(InkDialog* ink, HWND dialog) {
  const std::wstring table = Text(dialog, kTable), inkColumn = UpToBlank(Text(dialog, kInk));
  const std::wstring background = UpToBlank(Text(dialog, kBackground)), key = Text(dialog, kKey);
  const int rows = RowsInDetail(ink->painter);
  UINT message = 0;
  int focus = 0;
  // The first failing test picks the message. The background column is optional: the ink column is
  // known to be non-empty by the last test, so an empty background cannot equal it.
  if (table.empty()) message = 3632, focus = kTable;
  else if (inkColumn.empty()) message = 8464, focus = kInk;
  else if (key.empty()) message = 3634, focus = kKey;
  else if (_wcsicmp(inkColumn.c_str(), background.c_str()) == 0) message = 8466, focus = kBackground;
  int row = 1;
  // With a single row per detail the row field is hidden and row stays 1. With 3 rows, "2" is
  // accepted, while "4", "0", "2x" and an empty text are refused. This check runs last, so its
  // message replaces an earlier one.
  if (rows >= 2) {
    const std::wstring text = Text(dialog, kRow);
    wchar_t* end = nullptr;
    const long value = text.empty() ? 0 : wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < 1 || value > rows) message = 8468, focus = kRow;
    else row = static_cast<int>(value);
  }
  if (message) {
    Fail(ink, dialog, message, focus);
    return 0;
  }
  GvPainterContext* painter = ink->painter;
  GvControlRecord* record = ink->record;
  // A control set up before keeps its ink options while its table stays.
  const wchar_t* previous = Field(record, L"table");
  // Must be worked out before the control is appended to the list and before the table field is
  // written: afterwards IsListed would be true for a new control, and previous would point to a
  // freed string.
  const bool keep = IsListed(painter, ink->control) && previous && _wcsicmp(previous, table.c_str()) == 0;
  if (!painter->inkPictureGobs) painter->inkPictureGobs = KcListCreate(painter->pool, painter->subPool);
  if (painter->inkPictureGobs && !IsListed(painter, ink->control)) KcListAppend(painter->inkPictureGobs, ink->control);
  // Clearing and defaults cover a new control as well as one whose table changes. The comparison
  // ignores case, so a table retyped in other letters keeps its options.
  if (!keep) {
    for (const wchar_t* name : kCleared) SetField(painter, record, name, nullptr);
    for (const Default& d : kDefaults) SetField(painter, record, d.name, d.value);
  }
  SetField(painter, record, L"table", table.c_str());
  SetField(painter, record, L"keyclause", key.c_str());
  // An empty background is stored as null, which removes an earlier one.
  SetField(painter, record, L"backimage", background.c_str());
  SetField(painter, record, L"row_in_detail", std::to_wstring(row).c_str());
  wchar_t* source = KcPoolStrDup(painter->pool, inkColumn.c_str(), painter->subPool);
  if (record->source) KcPoolFree(painter->pool, record->source);
  // The ink column is kept in the record's source, not among the kind fields, so it is replaced by
  // hand in the same copy-then-free order as in SetField.
  record->source = source;
  painter->modified = 1;
  return 1;
}

}  // namespace

// Returns 1 when the user applied the settings, and 0 on cancel or when the control is not an ink
// picture with a record.
int pgvInkPictureDialog(GvPainterContext* painter, void* control) {
  if (!painter || !painter->canvas || !control) return 0;
  auto* gob = static_cast<KXDrawGob*>(control);
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
  if (!record || record->kind != GV_KIND_INKPICTURE) return 0;
  InkDialog ink{painter, gob, record, painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr,
                {},      {}};
  return pgvDialogRun(3464, painter->viewWindow, &pgvInkPictureDlgProc, &ink) == 1 ? 1 : 0;
}

extern "C" {

INT_PTR CALLBACK pgvInkPictureDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* ink = reinterpret_cast<InkDialog*>(lparam);
      // Without the property the later commands find no InkDialog and return FALSE.
      if (!pgvDialogPropertyOpen(dialog, kProperty, ink)) return TRUE;
      // Has to come before the stored settings are shown, because CB_RESETCONTENT also clears the
      // edit text of a combo box.
      FillTables(ink, dialog);
      // A control set up before shows its settings.
      GvControlRecord* record = ink->record;
      if (const wchar_t* table = Field(record, L"table")) SetDlgItemTextW(dialog, kTable, table);
      if (record->source) SetDlgItemTextW(dialog, kInk, record->source);
      if (const wchar_t* back = Field(record, L"backimage")) SetDlgItemTextW(dialog, kBackground, back);
      if (const wchar_t* key = Field(record, L"keyclause")) SetDlgItemTextW(dialog, kKey, key);
      if (RowsInDetail(ink->painter) < 2) {
        ShowWindow(GetDlgItem(dialog, kRowLabel), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kRow), SW_HIDE);
      } else if (const wchar_t* row = Field(record, L"row_in_detail")) {
        SetDlgItemTextW(dialog, kRow, row);
      }
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* ink = static_cast<InkDialog*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!ink) return FALSE;
      switch (LOWORD(wparam)) {
        case kTable:
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            HWND box = GetDlgItem(dialog, kTable);
            // While CBN_SELCHANGE is handled the edit part still holds the old text, so the new
            // table name is read from the selected list entry and not with Text.
            const LRESULT at = SendMessageW(box, CB_GETCURSEL, 0, 0);
            if (at != CB_ERR) {
              const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
              std::wstring table(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
              SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(table.data()));
              table.resize(wcslen(table.c_str()));
              FillColumns(ink, dialog, table);
            }
          }
          return FALSE;
        case IDOK:
          // A failed Apply has already told the user why, and the dialog stays open for another
          // try.
          if (Apply(ink, dialog)) EndDialog(dialog, 1);
          return TRUE;
        default:
          return pgvDialogCancelOrHelp(dialog, LOWORD(wparam), kHelp, ink->painter->ide, 95);
      }
    }
    case WM_DESTROY:
      // A window property has to be removed before its window is gone; the InkDialog belongs to
      // pgvInkPictureDialog.
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

// Opens the dialog for a control given by name. The result is -1 when no painter, canvas or
// control of that name is found, else what pgvInkPictureDialog returns, so a control of another
// kind gives 0.
int32_t __stdcall PGV_InkPictureDialog(HWND window, const wchar_t* object) {
  GvPainterContext* painter = nullptr;
  // Climbs from the given window through its parents to the nearest one that has a painter, so a
  // child window of the painter can be passed as well.
  for (HWND at = window; at && !painter; at = GetParent(at)) painter = pgvContextOfWindow(at);
  if (!painter || !painter->canvas || !object) return -1;
  for (KXDrawGob* gob = kxDrawGetGobFirst(painter->canvas); gob; gob = kxDrawGetGobNext(painter->canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
    // Names are compared without regard to case, and the first match in canvas order is used.
    // Objects without a record or a name are passed over.
    if (record && record->name && _wcsicmp(record->name, object) == 0) return pgvInkPictureDialog(painter, gob);
  }
  return -1;
}

}  // extern "C"
