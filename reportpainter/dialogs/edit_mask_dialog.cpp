// "Edit Mask" (template 3437, PGV_ColEditMaskProc, opened by pdoColEditMaskDialog): one
// edit mask style. The mask, its data type, the options, the spin section (range,
// increment and the code table of display and data values) and a test field, a masked
// edit that follows every change. In catalogue mode OK writes the named style as its
// catalogue rows; otherwise OK stores the style into the request's edit style record.
#include "dialogs/edit_mask_dialog.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/edit_mask_page.h"
#include "dialogs/expression_dialog.h"
#include "dialogs/named_edit_styles.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_maskedit.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_text.h"
#include "kxsystem.h"
#include "layout/code_table_grid.h"
#include "layout/painter_utils.h"

namespace {

// The key under which the request hangs on the dialog window. Each message fetches the request
// through it, and the request's `pages` slot leads on to the MaskDialog block. Controls hold what
// the user is editing; the edit style record is read when the dialog opens and written on OK.
constexpr wchar_t kProperty[] = L"EDITMCDILOG";
constexpr UINT kTemplate = 3437;
constexpr UINT kHelpTopic = 113;
constexpr UINT kSpinRangeInvalid = 3648, kSpinIncrementInvalid = 3649, kNoDisplayValues = 3888, kMaskInvalid = 3891;
// The low byte of the edit style word tells the kind of style, 0x20 for an edit mask, and the high
// bits are its options. The option bits are read only after the low byte has been compared.
constexpr uint32_t kMaskBit = 0x20, kRequired = 0x80000000u, kAutoSkip = 0x40000000u, kSpin = 0x20000000u,
                   kReadOnly = 0x10000000u, kCodeTable = 0x08000000u, kUseFormat = 0x04000000u, kCalendar = 0x02000000u;
constexpr int32_t kFixedOptions = 0x08;  // caller data: Required and Focus Rectangle cannot change

// What the dialog keeps beside the request (in the request's page-set slot while it runs).
struct MaskDialog {
  HWND codeTable;
  // The spin increment's masked edit, made by ShowStyle over a placeholder control and made again
  // when another style is shown.
  HWND increment;
  // The caller's check of a typed name, called with `nameCheckData` when `checkName` opens the
  // name field outside catalogue mode.
  GvEditStyleNameCheck nameCheck;
  void* nameCheckData;
  int32_t checkName;
  // Has to be set before ShowStyle, which fills the spin section and sets the Spin Control box
  // from it.
  int32_t spin;
  int32_t calendar;
  // Not in the caller's view: the page set the request held before, the test field, the
  // column data type shown and the separators of the number checks.
  GvEditStylePages* savedPages;
  // Null until ShowStyle has made it; code that change notifications reach during set-up tests it.
  HWND test;
  int16_t dataType;
  wchar_t thousands, decimal;
};

// Measured in ShowStyle before LayoutSpin can shorten the window; a later measurement could record
// the short height.
int g_fullHeight = 0;  // the dialog's full height, remembered once per process

// Gives null before WM_INITDIALOG has stored the request and after End has removed it.
GvEditStyleRequest* RequestOf(HWND dialog) {
  return static_cast<GvEditStyleRequest*>(pgvDialogPropertyGet(dialog, kProperty));
}
// Valid only while the request's `pages` slot holds the dialog's block, that is until End puts the
// caller's page set back.
MaskDialog* BlockOf(GvEditStyleRequest* request) { return reinterpret_cast<MaskDialog*>(request->pages); }
KcDbTransaction* Connection(const GvEditStyleRequest* request) {
  return request->context ? static_cast<KcDbTransaction*>(request->context->transaction) : nullptr;
}
bool Catalogue(const GvEditStyleRequest* request) { return (request->flags & GV_ES_CATALOGUE) != 0; }
bool NameGiven(const GvEditStyleRequest* request) { return (request->flags & GV_ES_NAME_GIVEN) != 0; }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }
// The buffer has one place for the terminator beyond `limit`; a missing or empty window gives the
// empty text.
std::wstring Text(HWND window, int limit = 256) {
  std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), limit + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}
std::wstring ItemText(HWND dialog, int id, int limit = 256) { return Text(GetDlgItem(dialog, id), limit); }

// The place of the type in the type list: 0 string, 1 number, then date, time and date-time. It
// differs from the column type code kept in `dataType`, and pgvMaskDataType converts back.
int TypeIndexOf(const MaskDialog* block) { return pgvMaskTypeIndex(block->dataType); }
bool IsNumber(const MaskDialog* block) { return TypeIndexOf(block) == 1; }
bool IsString(const MaskDialog* block) { return TypeIndexOf(block) == 0; }
// The masked edit's data kind of the type (1 string, 2 number, 3 date, 4 time, 5 date-time).
int MaskKind(const MaskDialog* block) { return TypeIndexOf(block) + 1; }

int Rows(const MaskDialog* block) { return static_cast<int>(SendMessageW(block->codeTable, GV_MSG_ROW_COUNT, 0, 0)); }

// A message of the string table with the error icon: the request's caption outside
// catalogue mode, the dialog's own title in it.
void Refuse(HWND dialog, GvEditStyleRequest* request, UINT id, int focus, UINT buttons = MB_OK) {
  wchar_t text[512] = {};
  pgvLoadMessage(kxgvd::Module(), text, id);
  wchar_t title[101] = {};
  if (Catalogue(request)) GetWindowTextW(dialog, title, 101);
  MessageBoxW(dialog, text, Catalogue(request) ? title : (request->caption ? request->caption : L"Edit Mask"),
              buttons | MB_ICONERROR);
  // A focus of 0 leaves the focus alone, for callers that set it themselves on a control they hold
  // by window handle.
  if (focus) SetFocus(GetDlgItem(dialog, focus));
}

// ---- Named styles ----------------------------------------------------------------------

bool EnsureCache(GvEditStyleRequest* request) {
  // The stored styles are read from the database at the first need; later calls find them loaded.
  // Without a connection there is no cache and the answer is false.
  KcDbTransaction* t = Connection(request);
  return t && (KcDbEditStylesLoaded(t) || KcDbLoadEditStyles(t));
}

// The named style `name` hung on the request as its loaded style, when the cache has it.
bool LoadNamed(GvEditStyleRequest* request, const wchar_t* name) {
  // Looks the name up in the cache first, so an unknown name costs no load. The block it hangs on
  // the request belongs to the request's pool, and the caller has to release it with FreeLoaded.
  KcDbTransaction* t = Connection(request);
  if (!t || !name || !*name || !EnsureCache(request) || !KcDbFindStoredEditStyle(t, name)) return false;
  KcDbEditStyleRequest load = {};
  load.owner = request->context;
  load.pool = request->pool;
  load.subPool = request->subPool;
  if (KcDbLoadNamedEditStyle(t, &load, name) && load.block) request->loaded = load.block;
  return request->loaded != nullptr;
}

void FreeLoaded(GvEditStyleRequest* request) {
  if (!request->loaded) return;
  KcDbFreeEditStyleBlock(request->pool, request->loaded, 1);
  // Cleared so that a second call does nothing and no later code mistakes the freed block for a
  // loaded style.
  request->loaded = nullptr;
}

// The Name list: every stored edit mask style whose mask type suits the column's type.
void FillNameList(HWND dialog, GvEditStyleRequest* request) {
  HWND list = GetDlgItem(dialog, GV_EM_NAME_LIST);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // Emptying the list also drops its selection, so no named style counts as shown any more.
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
  KcDbTransaction* t = Connection(request);
  if (!t || !EnsureCache(request)) return;
  // Maps the digit stored with a style to a column type code: "2" gives 4 and "4" gives 3. A
  // missing digit counts as 0, and one outside 0 to 4 is taken as a string.
  static const int16_t kMaskTypes[] = {1, 2, 4, 5, 3};
  const int16_t own = pgvMaskDataType(pgvMaskTypeIndex(BlockOf(request)->dataType));
  for (int32_t i = 0, n = KcDbStoredEditStyleCount(t); i < n; ++i) {
    const KcDbStoredEditStyle* row = KcDbStoredEditStyleAt(t, i);
    // A style can be stored as several rows; the one with sequence 1 stands for the whole style.
    if (!row || !row->name || row->sequence != 1 || row->kindCode != KC_DB_STYLE_KIND_EDITMASK) continue;
    const wchar_t digit = row->value2 && *row->value2 ? row->value2[0] : L'0';
    const int16_t type = digit >= L'0' && digit <= L'4' ? kMaskTypes[digit - L'0'] : 1;
    if (type != own) continue;
    // Keeps a name from being listed twice.
    if (SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row->name)) < 0)
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->name));
  }
}

// A named style stays selected only while it is shown unchanged.
void Detach(HWND dialog, GvEditStyleRequest* request) {
  // Returns at once unless a named style is shown, so handlers can call it on every change.
  // Refilling the list drops the selection, and StoreStyle then no longer takes that style's name
  // from the list.
  if (Catalogue(request) || !(request->flags & GV_ES_NAMED_SHOWN)) return;
  FillNameList(dialog, request);
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
}

// ---- The test field and the spin section -----------------------------------------------

// The spin range as the fields give it: the minimum, a tilde and the maximum when given.
std::wstring RangeText(HWND dialog) {
  // Gives "1~10" for both bounds, "1" for a minimum alone and "~10" for a maximum alone. ShowStyle
  // splits the text at the tilde again.
  const std::wstring minimum = ItemText(dialog, GV_EM_MINIMUM, 99), maximum = ItemText(dialog, GV_EM_MAXIMUM, 99);
  return maximum.empty() ? minimum : minimum + L"~" + maximum;
}

// Accepts the grid's open edit, then builds the list from its rows. An empty list is freed and
// given as null, so callers need one test; any other result is the caller's to free.
wchar_t* CodeList(GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  SendMessageW(block->codeTable, GV_MSG_ACCEPT_TEXT, 0, 0);
  wchar_t* list = pgvBuildValueList(request->pool, request->subPool, block->codeTable);
  if (list && !*list) {
    KcPoolFree(request->pool, list);
    list = nullptr;
  }
  return list;
}

// Passes the spin section as it stands on the screen to the test field. It also detaches a named
// style, so code that shows one has to set GV_ES_NAMED_SHOWN after the last refresh.
void RefreshOptions(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  // Filling the fields during set-up sends change notifications before the test field exists.
  if (!block->test) return;
  // An increment field that is empty or not yet made reads as 0.
  const int increment = static_cast<int>(wcstol(Text(block->increment, 16).c_str(), nullptr, 10));
  wchar_t* list = CodeList(request);
  uint32_t flags = 0;
  if (Checked(dialog, GV_EM_READ_ONLY)) flags |= kReadOnly;
  if (Checked(dialog, GV_EM_USE_CODE_TABLE)) flags |= kCodeTable;
  KcEditMaskSetOptions(block->test, increment, RangeText(dialog).c_str(), list, flags);
  if (list) KcPoolFree(request->pool, list);
  Detach(dialog, request);
}

void EmptyCodeTable(MaskDialog* block) { SendMessageW(block->codeTable, GV_MSG_RESET, 0, 0); }

void AddRow(HWND dialog, MaskDialog* block, bool before) {
  // Insert puts the row before the current one; Add, or Insert without a current row, passes 0 and
  // appends.
  const LRESULT current = before ? SendMessageW(block->codeTable, GV_MSG_CURRENT_ROW, 0, 0) : 0;
  const LRESULT row = SendMessageW(block->codeTable, GV_MSG_INSERT_ROW, 0, current > 0 ? current : 0);
  if (row > 0) {
    SendMessageW(block->codeTable, GV_MSG_SCROLL_TO_ROW, 0, row);
    GveSetCurrentCell(block->codeTable, static_cast<int32_t>(row), 1);
  }
  SetFocus(block->codeTable);
  Enable(dialog, GV_EM_CODE_DELETE, true);
}

// The dialog's height follows Spin Control: full with it, down to line 141 without it.
void LayoutSpin(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  const bool spin = Checked(dialog, GV_EM_SPIN);
  RECT window{};
  GetWindowRect(dialog, &window);
  // The full height remembered for the process is restored, because the window may have been
  // shortened earlier.
  if (spin) {
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, g_fullHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A string has no range or increment to step by, so its spin runs through the code table: the
    // box is checked and the grid gets at least one row to type in.
    if (IsString(block)) {
      Enable(dialog, GV_EM_MINIMUM, false);
      Enable(dialog, GV_EM_MAXIMUM, false);
      Check(dialog, GV_EM_USE_CODE_TABLE, true);
      EnableWindow(block->increment, FALSE);
      if (Rows(block) < 1) SendMessageW(block->codeTable, GV_MSG_INSERT_ROW, 0, 0);
    } else {
      Enable(dialog, GV_EM_MINIMUM, true);
      Enable(dialog, GV_EM_MAXIMUM, true);
      EnableWindow(block->increment, TRUE);
    }
    Enable(dialog, GV_EM_CODE_DELETE, Rows(block) > 0);
    RefreshOptions(dialog, request);
  } else {
    RECT line{};
    GetWindowRect(GetDlgItem(dialog, GV_EM_SHORT_LINE), &line);
    RECT client{};
    GetClientRect(dialog, &client);
    POINT corner = {0, client.bottom};
    ClientToScreen(dialog, &corner);
    // The line's position is in screen units and the new height includes the window frame, so the
    // lower frame is measured and added. With the window top at 100, the line's bottom at 400 and
    // a frame of 8, the height is 400 - 100 + 8 + 2 = 310.
    const int frame = window.bottom - corner.y;  // the frame below the client area
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, line.bottom - window.top + frame + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableWindow(block->increment, FALSE);
    // Controls below the cut still exist, and disabling them keeps the Tab key from reaching
    // fields that cannot be seen.
    for (int id : {GV_EM_MINIMUM, GV_EM_MAXIMUM, GV_EM_CODE_DELETE}) Enable(dialog, id, false);
  }
  for (int id : {GV_EM_CODE_TABLE, GV_EM_USE_CODE_TABLE, GV_EM_READ_ONLY, GV_EM_CODE_ADD, GV_EM_CODE_INSERT})
    Enable(dialog, id, spin);
}

// A masked edit in the place (and with the font) of the control `place`.
HWND MakeMaskedEdit(HWND dialog, int place, int id, const KcEditMaskCreateInfo& info) {
  HWND old = GetDlgItem(dialog, place);
  RECT box{};
  GetWindowRect(old, &box);
  // GetWindowRect gives screen positions, while a child window is placed in its parent's client
  // area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  HWND field = CreateWindowExW(
      0, KC_MASKEDIT_CLASS, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
      box.left, box.top, box.right - box.left, box.bottom - box.top, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kxgvd::Module(), const_cast<KcEditMaskCreateInfo*>(&info));
  // On failure the placeholder stays visible, and the caller gets null.
  if (!field) return nullptr;
  SendMessageW(field, WM_SETFONT, SendMessageW(old, WM_GETFONT, 0, 0), FALSE);
  ShowWindow(old, SW_HIDE);
  // Placing the field right after the placeholder in the window order gives it the placeholder's
  // turn in the Tab order.
  SetWindowPos(field, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  return field;
}

// Shows a style: the options, the spin section, the type and mask, the Masks list.
void ShowStyle(HWND dialog, GvEditStyleRequest* request, const KcDbEditStyleBlock* record, bool first) {
  // With `first` the whole style is shown: its mask and code table are taken over and both masked
  // edits are made anew. Without it, after a change of type, the edits stay and the mask becomes
  // the type's default. `dataType` and `spin` of the block have to be set before the call.
  MaskDialog* block = BlockOf(request);
  // A record of another kind of style gives none of its options, texts or values; the dialog then
  // shows an empty edit mask style.
  const bool mine = (static_cast<uint32_t>(record->editStyle) & 0xFF) == kMaskBit;
  const uint32_t word = mine ? static_cast<uint32_t>(record->editStyle) : 0;
  Check(dialog, GV_EM_REQUIRED, word & kRequired);
  Check(dialog, GV_EM_AUTOSKIP, word & kAutoSkip);
  Check(dialog, GV_EM_USE_CODE_TABLE, word & kCodeTable);
  Check(dialog, GV_EM_READ_ONLY, word & kReadOnly);
  Check(dialog, GV_EM_CALENDAR, word & kCalendar);
  Check(dialog, GV_EM_FOCUS_RECT, mine && record->focusRectangle == 1);
  const wchar_t accelerator[2] = {mine ? record->accelerator : L'\0', L'\0'};
  SetDlgItemTextW(dialog, GV_EM_ACCELERATOR, accelerator);
  pgvPrepareCodeTableGrid(dialog, GV_EM_CODE_TABLE);
  // After a change of type with the spin on, the rows the user typed are kept; otherwise the grid
  // starts empty.
  if (first || !block->spin) EmptyCodeTable(block);
  const bool number = IsNumber(block);
  if (block->spin) {
    const std::wstring range = mine && record->texts[2] ? record->texts[2] : L"";
    // "1~10" fills both fields, and a range without a tilde is a minimum alone. A number without a
    // minimum shows 0.
    const size_t tilde = range.find(L'~');
    std::wstring minimum = tilde == std::wstring::npos ? range : range.substr(0, tilde);
    if (minimum.empty() && number) minimum = L"0";
    SetDlgItemTextW(dialog, GV_EM_MINIMUM, minimum.c_str());
    if (tilde != std::wstring::npos) SetDlgItemTextW(dialog, GV_EM_MAXIMUM, range.substr(tilde + 1).c_str());
    Check(dialog, GV_EM_SPIN, true);
    if (IsString(block)) Check(dialog, GV_EM_USE_CODE_TABLE, true);
    // The grid is filled from the record only at first showing, so a change of type does not
    // overwrite the user's rows.
    if (first) {
      if (mine && record->codeTable && *record->codeTable) {
        pgvFillCodeTableGrid(block->codeTable, record->codeTable);
      } else if (Checked(dialog, GV_EM_USE_CODE_TABLE)) {
        // With the code table in use but no stored values, an empty row gives the user a place to
        // type.
        SendMessageW(block->codeTable, GV_MSG_INSERT_ROW, 0, 0);
        Enable(dialog, GV_EM_CODE_DELETE, true);
      }
    }
  } else {
    Check(dialog, GV_EM_SPIN, false);
  }
  Enable(dialog, GV_EM_CODE_DELETE, Rows(block) > 0);
  for (int id : {GV_EM_CODE_TABLE, GV_EM_CODE_ADD, GV_EM_CODE_INSERT}) Enable(dialog, id, block->spin != 0);
  if (request->callerKind & kFixedOptions) {
    Enable(dialog, GV_EM_REQUIRED, false);
    Enable(dialog, GV_EM_FOCUS_RECT, false);
  }
  // These are column type codes, not the data kinds that MaskKind gives the masked edit.
  Enable(dialog, GV_EM_CALENDAR, block->dataType == 3 || block->dataType == 4);
  Enable(dialog, GV_EM_MINIMUM, !IsString(block));
  Enable(dialog, GV_EM_MAXIMUM, !IsString(block));
  const int index = TypeIndexOf(block);
  SendDlgItemMessageW(dialog, GV_EM_TYPE_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  const std::wstring mask =
      first && mine && record->texts[0] && record->texts[0][0] ? record->texts[0] : pgvDefaultMask(index);
  SetDlgItemTextW(dialog, GV_EM_MASK, mask.c_str());
  if (first) {
    // The mask, data kind and options are given to a masked edit as it is created, so showing
    // another style replaces the old windows.
    if (block->test) DestroyWindow(block->test);
    if (block->increment) DestroyWindow(block->increment);
    KcEditMaskCreateInfo info = {};
    info.pool = request->pool;
    info.subPool = request->subPool;
    info.mask = mask.c_str();
    info.dataKind = MaskKind(block);
    info.spinIncrement = mine ? static_cast<int16_t>(record->kindValue) : 0;
    if (word & kSpin) info.options |= KC_MASK_SPIN;
    if (word & kAutoSkip) info.options |= KC_MASK_AUTOSKIP;
    if (word & kReadOnly) info.options |= KC_MASK_READONLY;
    if (word & kCodeTable) info.options |= KC_MASK_CODETABLE;
    if (word & kCalendar) info.options |= KC_MASK_CALENDAR;
    block->test = MakeMaskedEdit(dialog, GV_EM_TEST_PLACE, GV_EM_TEST, info);
    if (block->test) {
      // The range and the code table are not part of the creation record filled here; they follow
      // in a separate call.
      const std::wstring range = mine && record->texts[2] ? record->texts[2] : L"";
      KcEditMaskSetOptions(block->test, info.spinIncrement, range.c_str(), mine ? record->codeTable : nullptr,
                           word & (kReadOnly | kCodeTable));
    }
    // The increment field is itself a masked number edit with a spin, running from 1 to 5000 in
    // steps of 1.
    KcEditMaskCreateInfo spin = {};
    spin.pool = request->pool;
    spin.subPool = request->subPool;
    spin.mask = L"####0";
    spin.dataKind = KC_MASK_NUMBER;
    spin.options = KC_MASK_SPIN;
    spin.spinMinimum = 1;
    spin.spinMaximum = 5000;
    spin.spinIncrement = 1;
    block->increment = MakeMaskedEdit(dialog, GV_EM_INCREMENT_PLACE, GV_EM_INCREMENT, spin);
    // A stored increment of 0 leaves the field blank, which ReadStyle in turn stores as 0.
    if (block->increment && mine && record->kindValue)
      SetWindowTextW(block->increment, std::to_wstring(static_cast<int16_t>(record->kindValue)).c_str());
    if (!g_fullHeight) {
      RECT window{};
      GetWindowRect(dialog, &window);
      g_fullHeight = window.bottom - window.top;
    }
    ShowWindow(GetDlgItem(dialog, GV_EM_SHORT_LINE), SW_HIDE);
  } else if (block->test) {
    // Only the mask and data kind follow a change of type; LayoutSpin refreshes the other options
    // when the spin is on.
    KcEditMaskSetMask(block->test, mask.c_str(), MaskKind(block));
  }
  SetFocus(GetDlgItem(dialog, Catalogue(request) || NameGiven(request) ? GV_EM_NAME_FIELD : GV_EM_NAME_LIST));
  pgvFillMaskList(GetDlgItem(dialog, GV_EM_MASK_LIST), index);
  // Comes last because it reads the check boxes and the grid's rows set above, and because it may
  // shorten the window whose full height has just been measured.
  LayoutSpin(dialog, request);
}

void SetUp(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  KcDbEditStyleBlock* record = request->style;
  KcDlgCenter(dialog);
  // The limits match the buffers and reads used on OK: 30 characters for a name, 254 for the mask
  // and 99 for each bound.
  SendDlgItemMessageW(dialog, GV_EM_NAME_LIST, CB_LIMITTEXT, 30, 0);
  SendDlgItemMessageW(dialog, GV_EM_NAME_FIELD, EM_LIMITTEXT, 30, 0);
  SendDlgItemMessageW(dialog, GV_EM_MASK, EM_LIMITTEXT, 254, 0);
  SendDlgItemMessageW(dialog, GV_EM_ACCELERATOR, EM_LIMITTEXT, 1, 0);
  SendDlgItemMessageW(dialog, GV_EM_MINIMUM, EM_LIMITTEXT, 99, 0);
  SendDlgItemMessageW(dialog, GV_EM_MAXIMUM, EM_LIMITTEXT, 99, 0);
  // ShowStyle and the row helpers use this handle, so it is set before any style is shown.
  block->codeTable = GetDlgItem(dialog, GV_EM_CODE_TABLE);
  GveSetEventMask(block->codeTable, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  block->dataType = record->kindShorts[2];
  if (Catalogue(request)) {
    ShowWindow(GetDlgItem(dialog, GV_EM_NAME_LIST), SW_HIDE);
    // A name without a stored style is cleared, so the dialog opens on the record itself instead.
    if (!LoadNamed(request, record->name)) record->name[0] = L'\0';
  } else if (NameGiven(request)) {
    ShowWindow(GetDlgItem(dialog, GV_EM_NAME_LIST), SW_HIDE);
  } else {
    ShowWindow(GetDlgItem(dialog, GV_EM_NAME_FIELD), SW_HIDE);
    FillNameList(dialog, request);
    if ((static_cast<uint32_t>(record->editStyle) & 0xFF) == kMaskBit && record->name[0] &&
        !LoadNamed(request, record->name))
      record->name[0] = L'\0';
    // Outside catalogue mode, when the user chooses from the name list, the type stays as the
    // record gives it; FillNameList offers styles of that type.
    Enable(dialog, GV_EM_TYPE_LIST, false);
  }
  // A loaded style's own type takes precedence over the record's, and a type of 0 becomes 1. The
  // outcome goes back into the record, so both agree from here on.
  if (request->loaded) block->dataType = request->loaded->kindShorts[2];
  if (block->dataType == 0) block->dataType = 1;
  record->kindShorts[2] = block->dataType;
  HWND types = GetDlgItem(dialog, GV_EM_TYPE_LIST);
  // The five type names are added in the order of the type index, since ShowStyle selects by that
  // index and ChangeType reads it back.
  for (UINT id = 3751; id <= 3755; ++id) {
    wchar_t text[64] = {};
    pgvLoadMessage(kxgvd::Module(), text, id);
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  const KcDbEditStyleBlock* shown = request->loaded ? request->loaded : record;
  const uint32_t word = static_cast<uint32_t>(shown->editStyle);
  // Has to come before ShowStyle, which decides from `spin` whether to fill the spin section. For
  // another kind of style it stays 0.
  if ((word & 0xFF) == kMaskBit) {
    block->spin = (word & kSpin) ? 1 : 0;
    block->calendar = (word & kCalendar) ? 1 : 0;
  }
  ShowStyle(dialog, request, shown, true);
  const bool newStyle = Catalogue(request) && (request->flags & GV_ES_NEW_STYLE);
  if ((Catalogue(request) && !newStyle) || NameGiven(request)) {
    wchar_t name[31] = {};
    wcsncpy(name, record->name, 30);
    SetDlgItemTextW(dialog, GV_EM_NAME_FIELD, name);
  }
  // A new named style takes its name here: its field is open.
  Enable(dialog, GV_EM_NAME_FIELD, newStyle || (NameGiven(request) && block->checkName));
  if (!Catalogue(request) && !NameGiven(request) && record->name[0]) {
    const LRESULT at = SendDlgItemMessageW(dialog, GV_EM_NAME_LIST, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(record->name));
    if (at >= 0) {
      SendDlgItemMessageW(dialog, GV_EM_NAME_LIST, CB_SETCURSEL, at, 0);
      // Set after ShowStyle, whose refresh would otherwise detach the style just shown and clear
      // the selection.
      request->flags |= GV_ES_NAMED_SHOWN;
    }
  }
  // `shown` may point at the loaded block, so the block is released only after its last use.
  FreeLoaded(request);
  // The user's separators come from the "intl" settings; if one is empty, a comma or a point is
  // used. Only the first character counts.
  wchar_t separator[4] = {};
  GetProfileStringW(L"intl", L"sThousand", L",", separator, 4);
  block->thousands = separator[0] ? separator[0] : L',';
  GetProfileStringW(L"intl", L"sDecimal", L".", separator, 4);
  block->decimal = separator[0] ? separator[0] : L'.';
}

// ---- Checks and the two OK paths ------------------------------------------------------

// A spin bound of the column's type: a number's characters, another type's value.
bool BoundValid(const MaskDialog* block, const std::wstring& text) {
  // A number goes by its characters alone; for the other types the test field has to read the text
  // as a value, so its current data kind decides.
  if (IsNumber(block)) return pgvSpinNumberText(text.c_str(), block->thousands, block->decimal) != 0;
  return KcEditMaskParseValue(block->test, text.c_str()) != 0;
}

// A number bound as plain number text ("1,000" gives "1000").
std::wstring PlainNumber(const MaskDialog* block, const std::wstring& text) {
  // The result has a point as its decimal sign whatever the user's settings, as wcstod needs it.
  // With "." for thousands and "," for decimals, "1.234,5" gives "1234.5". If KcDecimalToText
  // gives nothing, the plain text is used.
  std::wstring plain;
  for (wchar_t c : text) {
    if (c == block->thousands) continue;
    plain += c == block->decimal ? L'.' : c;
  }
  wchar_t out[128] = {};
  if (KcDecimalToText(out, 128, plain.c_str()) > 0) return out;
  return plain;
}

bool SpinRangeValid(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  const std::wstring minimum = ItemText(dialog, GV_EM_MINIMUM, 99), maximum = ItemText(dialog, GV_EM_MAXIMUM, 99);
  // An empty bound is valid and leaves that side of the range open; the order is compared only
  // when both are given.
  if (!minimum.empty() && !BoundValid(block, minimum)) {
    Refuse(dialog, request, kSpinRangeInvalid, GV_EM_MINIMUM);
    return false;
  }
  if (!maximum.empty() && !BoundValid(block, maximum)) {
    Refuse(dialog, request, kSpinRangeInvalid, GV_EM_MAXIMUM);
    return false;
  }
  if (!minimum.empty() && !maximum.empty()) {
    bool ordered = true;
    // Equal bounds pass. Numbers are compared as values after the separators are gone, the date
    // and time types by the test field, and strings not at all.
    if (IsNumber(block)) {
      const float low = static_cast<float>(wcstod(PlainNumber(block, minimum).c_str(), nullptr));
      const float high = static_cast<float>(wcstod(PlainNumber(block, maximum).c_str(), nullptr));
      ordered = high >= low;
    } else if (!IsString(block)) {
      ordered = KcEditMaskCheckRange(block->test, minimum.c_str(), maximum.c_str()) != 0;
    }
    if (!ordered) {
      Refuse(dialog, request, kSpinRangeInvalid, GV_EM_MINIMUM);
      return false;
    }
  }
  return true;
}

bool MaskValid(HWND dialog, GvEditStyleRequest* request, std::wstring* mask) {
  MaskDialog* block = BlockOf(request);
  *mask = ItemText(dialog, GV_EM_MASK, 254);
  // The check works by setting the mask on the test field, so a mask that passes is also the one
  // shown there. An empty mask is refused.
  if (mask->empty() || !block->test || !KcEditMaskSetMask(block->test, mask->c_str(), MaskKind(block))) {
    Refuse(dialog, request, kMaskInvalid, GV_EM_MASK);
    return false;
  }
  return true;
}

// The options, spin section and mask read into `out` after every check passed: false when
// refused (its message shown, the field to correct focused).
bool ReadStyle(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out, bool catalogue) {
  // `out` comes in as a copy of the request's record. Its fields are set only after the last point
  // where the style can be refused, and the texts stored in it come from the request's pool.
  MaskDialog* block = BlockOf(request);
  if (!SpinRangeValid(dialog, request)) return false;
  const std::wstring incrementText = Text(block->increment, 16);
  const long increment = wcstol(incrementText.c_str(), nullptr, 10);
  // Painter mode keeps the increment in 16 bits: a value that reads negative there is
  // refused; the catalogue keeps the text and refuses only a negative number.
  const bool spin = Checked(dialog, GV_EM_SPIN);
  // 40000 becomes -25536 in 16 bits and is refused in painter mode, while 32767 passes. An empty
  // field is accepted.
  if (spin && !incrementText.empty() && (catalogue ? increment < 0 : static_cast<int16_t>(increment) < 0)) {
    Refuse(dialog, request, kSpinIncrementInvalid, 0);
    SetFocus(block->increment);
    return false;
  }
  std::wstring mask;
  if (!MaskValid(dialog, request, &mask)) return false;
  // The word is built anew from the check boxes. One bit without a check box here, kUseFormat, is
  // carried over, but only from a record that already was an edit mask.
  uint32_t word = kMaskBit | (static_cast<uint32_t>(out->editStyle) & kUseFormat);
  if (!((static_cast<uint32_t>(out->editStyle) & 0xFF) == kMaskBit)) word &= ~kUseFormat;
  if (Checked(dialog, GV_EM_AUTOSKIP)) word |= kAutoSkip;
  if (Checked(dialog, GV_EM_REQUIRED)) word |= kRequired;
  if (Checked(dialog, GV_EM_CALENDAR)) word |= kCalendar;
  wchar_t* list = nullptr;
  // Without the spin, the code table and read-only bits stay off, whatever their boxes show.
  if (spin) {
    word |= kSpin;
    if (Checked(dialog, GV_EM_USE_CODE_TABLE)) {
      list = CodeList(request);
      // The code table is switched on but holds no values. OK goes on and stores the style without
      // a code table; Cancel, the default button, returns to the grid.
      if (!list) {
        wchar_t text[512] = {};
        pgvLoadMessage(kxgvd::Module(), text, kNoDisplayValues);
        wchar_t title[101] = {};
        GetWindowTextW(dialog, title, 101);
        const int answer =
            MessageBoxW(dialog, text, catalogue ? title : (request->caption ? request->caption : L"Edit Mask"),
                        MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2);
        if (answer != IDOK) {
          SetFocus(block->codeTable);
          return false;
        }
      } else {
        word |= kCodeTable;
        // Read-only is stored only together with a code table that has values.
        if (Checked(dialog, GV_EM_READ_ONLY)) word |= kReadOnly;
      }
    } else {
      EmptyCodeTable(block);
    }
  }
  out->editStyle = static_cast<int32_t>(word);
  out->focusRectangle = Checked(dialog, GV_EM_FOCUS_RECT) ? 1 : 0;
  const std::wstring accelerator = ItemText(dialog, GV_EM_ACCELERATOR, 1);
  out->accelerator = accelerator.empty() ? L'\0' : accelerator[0];
  out->kindShorts[2] = block->dataType;
  // Hands the list over to the record; from here on it is not freed in this dialog.
  out->codeTable = list;
  // Cleared first, so that a style without a spin carries no range or increment left over from the
  // record it was copied from.
  out->texts[2] = nullptr;
  out->kindValue = 0;
  if (spin) {
    const std::wstring range = RangeText(dialog);
    if (!range.empty()) out->texts[2] = KcPoolStrDup(request->pool, range.c_str(), request->subPool);
    if (!incrementText.empty()) out->kindValue = static_cast<int16_t>(increment);
  }
  out->texts[0] = KcPoolStrDup(request->pool, mask.c_str(), request->subPool);
  return true;
}

// Painter mode: the style stored into the request's record.
bool StoreStyle(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  // Works on a copy, so a refused name or field leaves the request's record unchanged while the
  // dialog stays open.
  KcDbEditStyleBlock out = *request->style;
  if (NameGiven(request) && block->checkName) {
    const std::wstring name = ItemText(dialog, GV_EM_NAME_FIELD, 30);
    // The caller's check decides on the name, and without a check function no name is accepted. On
    // refusal the whole name is selected for retyping.
    if (!block->nameCheck || !block->nameCheck(name.c_str(), block->nameCheckData)) {
      SetFocus(GetDlgItem(dialog, GV_EM_NAME_FIELD));
      SendDlgItemMessageW(dialog, GV_EM_NAME_FIELD, EM_SETSEL, 0, -1);
      return false;
    }
    wmemset(out.name, L'\0', 33);
    wcsncpy(out.name, name.c_str(), 30);
  } else if (!NameGiven(request)) {
    // The name comes from the list's current choice. After Detach nothing is selected there, and
    // the style is stored without a name.
    const std::wstring name = ItemText(dialog, GV_EM_NAME_LIST, 30);
    wmemset(out.name, L'\0', 33);
    wcsncpy(out.name, name.c_str(), 30);
  }
  if (!ReadStyle(dialog, request, &out, false)) return false;
  *request->style = out;
  return true;
}

// Catalogue mode: the named style written as its catalogue rows.
bool SaveNamed(HWND dialog, GvEditStyleRequest* request) {
  const bool newStyle = (request->flags & GV_ES_NEW_STYLE) != 0;
  const std::wstring typed = ItemText(dialog, GV_EM_NAME_FIELD, 64);
  wchar_t name[31] = {};
  // The check gives 0 and the name to use in `name`, or the number of the message to show. Up to
  // 64 characters are read, more than the 30 a name may have, so the check sees more than a cut
  // text.
  if (const UINT refused = pgvCheckEditStyleName(typed.c_str(), newStyle, Connection(request), name)) {
    Refuse(dialog, request, refused, GV_EM_NAME_FIELD);
    return false;
  }
  KcDbEditStyleBlock out = *request->style;
  if (!ReadStyle(dialog, request, &out, true)) return false;
  wmemset(out.name, L'\0', 33);
  wcsncpy(out.name, name, 30);
  // If the write fails the dialog stays open with the user's entries, and the caller's `styleName`
  // is not touched.
  if (!pgvWriteNamedEditStyle(dialog, request, name, GV_ES_KIND_EDITMASK, newStyle, &out)) return false;
  // A new style's name is not known to the caller, so it is handed back in the request.
  if (newStyle) {
    wmemset(request->styleName, L'\0', 31);
    wcsncpy(request->styleName, name, 30);
  }
  EmptyCodeTable(BlockOf(request));
  return true;
}

// Puts back the page set the request came with, frees the block and removes the property, after
// which the dialog procedure ignores further messages. Neither the block nor BlockOf may be used
// after this call.
void End(HWND dialog, GvEditStyleRequest* request, int result) {
  MaskDialog* block = BlockOf(request);
  request->pages = block->savedPages;
  KcPoolFree(request->pool, block);
  pgvDialogPropertyRemove(dialog, kProperty);
  EndDialog(dialog, result);
}

// ---- Commands --------------------------------------------------------------------------

void ChooseNamed(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  const std::wstring name = ItemText(dialog, GV_EM_NAME_LIST, 30);
  wmemset(request->styleName, L'\0', 31);
  wcsncpy(request->styleName, name.c_str(), 30);
  // Cleared before ShowStyle, whose refresh calls Detach; with the flag set, that would refill the
  // list and lose the choice just made.
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
  if (!LoadNamed(request, request->styleName)) {
    // The style could not be loaded, so the list is built again from the cache with nothing
    // selected.
    FillNameList(dialog, request);
    return;
  }
  // ShowStyle reads `spin`, so it has to follow the chosen style before the style is shown.
  block->spin = (static_cast<uint32_t>(request->loaded->editStyle) & kSpin) ? 1 : 0;
  ShowStyle(dialog, request, request->loaded, true);
  FreeLoaded(request);
  // Set last, when all fields are filled; the next change by the user then detaches the style.
  request->flags |= GV_ES_NAMED_SHOWN;
}

void ChangeType(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  const LRESULT at = SendDlgItemMessageW(dialog, GV_EM_TYPE_LIST, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  block->dataType = pgvMaskDataType(static_cast<int>(at));
  // Shown with `first` false: the options come from the request's record again, the mask becomes
  // the new type's default and the masked edits stay.
  ShowStyle(dialog, request, request->style, false);
  if (block->spin) {
    if (Checked(dialog, GV_EM_USE_CODE_TABLE)) {
      wchar_t* list = CodeList(request);
      // A code table without values is switched off; a list that was built served only for this
      // test and is freed.
      if (!list) Check(dialog, GV_EM_USE_CODE_TABLE, false);
      else KcPoolFree(request->pool, list);
    }
    EnableWindow(block->increment, !IsString(block));
  }
  // The test text and the bounds belong to the old type and might not be readable under the new
  // one. A number starts again from 0.
  SetWindowTextW(block->test, L"");
  SetDlgItemTextW(dialog, GV_EM_MINIMUM, IsNumber(block) ? L"0" : L"");
  if (!IsNumber(block)) SetDlgItemTextW(dialog, GV_EM_MAXIMUM, L"");
}

void ToggleSpin(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  if (Checked(dialog, GV_EM_SPIN)) {
    KcEditMaskSpinOn(block->test);
    SetDlgItemTextW(dialog, GV_EM_MINIMUM, IsNumber(block) ? L"0" : L"");
    SetDlgItemTextW(dialog, GV_EM_MAXIMUM, L"");
    block->spin = 1;
    // The spin and the calendar exclude each other; ToggleCalendar does the same from its side.
    block->calendar = 0;
    Check(dialog, GV_EM_CALENDAR, false);
  } else {
    KcEditMaskSpinOff(block->test);
    // Turning the spin off discards the code table's rows; turning it on again starts with an
    // empty table.
    EmptyCodeTable(block);
    Check(dialog, GV_EM_SPIN, false);
    Check(dialog, GV_EM_USE_CODE_TABLE, false);
    block->spin = 0;
  }
  // Runs after the boxes are set, because it takes the height and the enabled controls from them.
  LayoutSpin(dialog, request);
}

void ToggleCalendar(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  if (Checked(dialog, GV_EM_CALENDAR)) {
    KcEditMaskCalendarOn(block->test);
    block->calendar = 1;
    // The calendar and the spin exclude each other.
    if (block->spin) {
      // The flag and both boxes are cleared before LayoutSpin, which then shortens the dialog and
      // disables the spin section.
      block->spin = 0;
      Check(dialog, GV_EM_SPIN, false);
      Check(dialog, GV_EM_USE_CODE_TABLE, false);
      EmptyCodeTable(block);
      LayoutSpin(dialog, request);
    }
  } else {
    KcEditMaskCalendarOff(block->test);
    EmptyCodeTable(block);
    block->calendar = 0;
  }
}

void ToggleCodeTable(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  Detach(dialog, request);
  if (Checked(dialog, GV_EM_USE_CODE_TABLE)) {
    // With a code table the spin steps through its rows, so the increment has no use. Without one
    // it is opened again, except for strings.
    EnableWindow(block->increment, FALSE);
    if (Rows(block) < 1) SendMessageW(block->codeTable, GV_MSG_INSERT_ROW, 0, 0);
    Enable(dialog, GV_EM_CODE_DELETE, true);
  } else {
    EnableWindow(block->increment, !IsString(block));
    EmptyCodeTable(block);
  }
  // Follows the change of rows, so that the test field gets the new list; the old test value is
  // then cleared.
  RefreshOptions(dialog, request);
  SetWindowTextW(block->test, L"");
}

void PickMask(HWND dialog, GvEditStyleRequest* request) {
  MaskDialog* block = BlockOf(request);
  HWND list = GetDlgItem(dialog, GV_EM_MASK_LIST);
  const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  Detach(dialog, request);
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  std::wstring entry(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry.data()));
  entry.resize(wcslen(entry.c_str()));
  // A list entry is the mask followed by " - " and a description: "##-## - text" gives "##-##".
  // The dash inside the mask does not count, as it has no blanks around it.
  const size_t dash = entry.find(L" - ");
  if (dash != std::wstring::npos && dash > 0) entry.resize(dash);
  HWND mask = GetDlgItem(dialog, GV_EM_MASK);
  // The picked mask goes in at the selection of the mask field instead of replacing the whole
  // text, so masks can be put together from several entries.
  pgvInsertAtSelection(mask, entry.c_str());
  KcEditMaskSetMask(block->test, ItemText(dialog, GV_EM_MASK, 256).c_str(), MaskKind(block));
  SetFocus(mask);
}

void Ok(HWND dialog, GvEditStyleRequest* request) {
  // A refused style keeps the dialog open. After a success End has freed the block, so callers
  // must do nothing more with it.
  if (Catalogue(request) ? SaveNamed(dialog, request) : StoreStyle(dialog, request)) End(dialog, request, 1);
}

void Command(HWND dialog, GvEditStyleRequest* request, int id, int code) {
  MaskDialog* block = BlockOf(request);
  switch (id) {
    case IDOK:
      Ok(dialog, request);
      break;
    case IDCANCEL:
      End(dialog, request, 0);
      break;
    case GV_EM_HELP:
      if (request->context) SyShowHelp(request->context, kHelpTopic);
      break;
    case GV_EM_MASK:
      // Each keystroke tries the mask on the test field; a half-typed mask that does not fit gives
      // no message here, since MaskValid refuses it on OK.
      if (code == EN_CHANGE) {
        KcEditMaskSetMask(block->test, ItemText(dialog, GV_EM_MASK, 256).c_str(), MaskKind(block));
        Detach(dialog, request);
      }
      break;
    case GV_EM_ACCELERATOR:
      if (code == EN_CHANGE) Detach(dialog, request);
      break;
    case GV_EM_NAME_LIST:
      if (code == CBN_SELCHANGE) ChooseNamed(dialog, request);
      break;
    case GV_EM_TYPE_LIST:
      if (code == CBN_SELCHANGE) ChangeType(dialog, request);
      break;
    case GV_EM_CODE_ADD:
    case GV_EM_CODE_INSERT:
      if (code == BN_CLICKED) {
        Detach(dialog, request);
        AddRow(dialog, block, id == GV_EM_CODE_INSERT);
      }
      break;
    case GV_EM_CODE_DELETE:
      if (code == BN_CLICKED) {
        const LRESULT row = SendMessageW(block->codeTable, GV_MSG_CURRENT_ROW, 0, 0);
        SendMessageW(block->codeTable, GV_MSG_DELETE_ROW, 0, row > 0 ? row : 0);
        Detach(dialog, request);
        SetFocus(block->codeTable);
        // The button stays enabled only while there are rows left to delete.
        Enable(dialog, GV_EM_CODE_DELETE, Rows(block) > 0);
      }
      break;
    case GV_EM_SPIN:
      if (code == BN_CLICKED) ToggleSpin(dialog, request);
      break;
    case GV_EM_CALENDAR:
      if (code == BN_CLICKED) ToggleCalendar(dialog, request);
      break;
    case GV_EM_FOCUS_RECT:
      if (code == BN_CLICKED) Detach(dialog, request);
      break;
    case GV_EM_READ_ONLY:
      if (code == BN_CLICKED) {
        Detach(dialog, request);
        RefreshOptions(dialog, request);
      }
      break;
    case GV_EM_USE_CODE_TABLE:
      if (code == BN_CLICKED) ToggleCodeTable(dialog, request);
      break;
    case GV_EM_MINIMUM:
    case GV_EM_MAXIMUM:
    case GV_EM_INCREMENT:
      // ShowStyle fills these fields before the test field exists, and those notifications are
      // passed over.
      if (code == EN_CHANGE && block->test) RefreshOptions(dialog, request);
      break;
    case GV_EM_CODE_TABLE:
      // The grid reports through the high word of WM_COMMAND. 2304 and 2305 move the focus out of
      // the grid, 2307 appends a row, 2309 refreshes the test field, 2316 detaches the named style
      // and 2308 acts as OK.
      switch (code) {
        case 2304:
          RefreshOptions(dialog, request);
          SetFocus(GetDlgItem(dialog, GV_EM_CODE_ADD));
          break;
        case 2305:
          SetFocus(GetDlgItem(dialog, GV_EM_SPIN));
          break;
        case 2307:
          AddRow(dialog, block, false);
          break;
        case 2309:
          RefreshOptions(dialog, request);
          break;
        case 2316:
          Detach(dialog, request);
          break;
        case 2308:
          // Has to come before Ok, which may end the dialog and free the block that holds the
          // grid's handle.
          GveSetActionCode(block->codeTable, 1, 0);
          Ok(dialog, request);
          break;
        default:
          break;
      }
      break;
    case GV_EM_MASK_LIST:
      if (code == LBN_SELCHANGE) PickMask(dialog, request);
      break;
    default:
      break;
  }
}

}  // namespace

// Tests characters, not the form of the number. With "," and "." as separators "1,000.5" passes
// and "1e5" does not; an empty text passes and a null one fails.
int pgvSpinNumberText(const wchar_t* text, wchar_t thousands, wchar_t decimal) {
  if (!text) return 0;
  for (const wchar_t* p = text; *p; ++p)
    if (!iswdigit(*p) && *p != L'+' && *p != L'-' && *p != thousands && *p != decimal) return 0;
  return 1;
}

extern "C" INT_PTR __stdcall PGV_ColEditMaskProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<GvEditStyleRequest*>(lparam);
    // Without a record, a block in `pages` or the property the dialog cannot work, so it ends with
    // 0. The block is then still in the request, and pdoColEditMaskDialog frees it.
    if (!request || !request->style || !request->pages || !pgvDialogPropertyOpen(dialog, kProperty, request)) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    SetUp(dialog, request);
    // FALSE tells Windows to keep the focus that ShowStyle has set.
    return FALSE;
  }
  GvEditStyleRequest* request = RequestOf(dialog);
  // Messages can arrive before WM_INITDIALOG and after End, when there is no request to work on.
  if (!request) return 0;
  if (message == WM_COMMAND) {
    Command(dialog, request, LOWORD(wparam), HIWORD(wparam));
    return TRUE;
  }
  return 0;
}

extern "C" int32_t __stdcall pdoColEditMaskDialog(HWND owner, GvEditStyleRequest* request,
                                                  GvEditStyleNameCheck nameCheck, void* data, int32_t checkName) {
  // The pool supplies the block and every stored text, and the record receives the style, so
  // nothing starts without them.
  if (!request || !request->pool || !request->style) return 0;
  request->flags |= GV_ES_NAME_GIVEN | GV_ES_CALLER_RECORD;
  request->callerKind |= kFixedOptions;
  auto* block = static_cast<MaskDialog*>(KcPoolAlloc(request->pool, sizeof(MaskDialog), request->subPool));
  if (!block) return 0;
  // Pool memory is cleared because ShowStyle destroys any masked edit whose handle is not null.
  memset(block, 0, sizeof(*block));
  block->nameCheck = nameCheck;
  block->nameCheckData = data;
  block->checkName = checkName;
  block->savedPages = request->pages;
  // From here until End, the request's `pages` must not be used as a page set; the real one waits
  // in `savedPages`.
  request->pages = reinterpret_cast<GvEditStylePages*>(block);
  // The window classes have to exist before the dialog creates its report control and ShowStyle
  // its masked edits.
  GveRegisterControlClass();
  KcEditMaskRegisterClass();
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int result =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_ColEditMaskProc, reinterpret_cast<LPARAM>(request));
  SetCursor(old);
  // A dialog that never started leaves the request as it was.
  if (request->pages == reinterpret_cast<GvEditStylePages*>(block)) {
    request->pages = block->savedPages;
    KcPoolFree(request->pool, block);
  }
  // 1 when OK stored the style, 0 when the dialog was cancelled or its set-up failed.
  return static_cast<int16_t>(result);
}
