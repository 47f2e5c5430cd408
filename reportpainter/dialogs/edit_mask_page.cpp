// The edit style dialog's edit mask page: the masks control (119, the mask and a test field
// per data type whose own edit mask follows the page), the options control (125) and the
// Masks list (124) of the type's predefined masks. Loading a record fills the three and
// gives the test field the whole mask as one modify text; reading takes row 1 back into a
// record.
#include "dialogs/edit_mask_page.h"

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/drag_lists.h"
#include "dialogs/edit_style_dialog.h"
#include "dialogs/expression_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "layout/code_table_grid.h"
#include "layout/painter_utils.h"

namespace {

// Moves an edit mask record into the cells of two report controls and back, and keeps a live test
// field in step while the user edits. Load fills the cells and sends the test field its settings
// in one modify text; Read checks the page and fills a record. In between, the handlers send one
// changed attribute at a time. They find the test column through the mask type code that Load
// leaves in the page set, so Load has to run first. Flags in the page set carry unfinished work
// from one notice to the next.
constexpr uint32_t kMaskBit = 0x20, kRequired = 0x80000000u, kAutoSkip = 0x40000000u, kSpin = 0x20000000u,
                   kReadOnly = 0x10000000u, kCodeTable = 0x08000000u, kUseFormat = 0x04000000u, kCalendar = 0x02000000u;
constexpr UINT kInvalidMask = 3891;

// A type index's mask type code, test column, default mask, formatted entries and first
// description string, and its predefined masks.
struct MaskType {
  // The page set's maskType holds this code, not the type index; IndexOfCode turns it back. The
  // codes equal the data types that DataTypeOfIndex returns.
  uint8_t code;
  // The N of "#N.EditMask": the types use columns 2 to 6 of the masks control, one each.
  int column;
  const wchar_t* defaultMask;
  // How many leading masks hold a "%s" for a description. pgvFillMaskList goes by this count, so a
  // described mask has to stand before the plain ones and be counted here.
  int formatted;
  // Mask i takes string firstString + i. The runs adjoin: the number masks use 3921 and 3922 and
  // the date masks start at 3923, so one more described number mask would show a date description.
  UINT firstString;
  std::vector<const wchar_t*> masks;
};
// The position in this table is the type index, which is also stored in the controls' cells. The
// order therefore has to agree with TypeIndex and DataTypeOfIndex.
const MaskType kTypes[] = {
    {1,
     2,
     L"XXXXXXXXXXXXXXXXXXXX",
     5,
     3940,
     {L"! - %s", L"^ - %s", L"# - %s", L"a - %s", L"x - %s", L"###-##-####", L"#####"}},
    {2, 3, L"###,###.00", 2, 3921, {L"# - %s", L"[currency(7)] - %s", L"###,###.00", L"#####"}},
    {4,
     4,
     L"mm/dd/yy",
     7,
     3923,
     {L"dd - %s", L"mm - %s", L"yy - %s", L"jjj - %s", L"mmm - %s", L"yyyy - %s", L"[date] - %s", L"mm/dd/yy",
      L"dd/mm/yy", L"mm/dd/yyyy", L"dd/mm/yyyy", L"dd/mmm/yy", L"jjj/yy", L"jjj/yyyy"}},
    {5,
     5,
     L"hh:mm:ss:fff",
     2,
     3938,
     {L"hh:mm:ss:fff - %s", L"[time] - %s", L"hh:mm:ss", L"hh:mm:ss:fff", L"hh:mm:ss:ffffff"}},
    {3,
     6,
     L"mm/dd/yy hh:mm:ss:fff",
     8,
     3930,
     {L"dd - %s", L"mm - %s", L"yy - %s", L"jjj - %s", L"mmm - %s", L"yyyy - %s", L"hh:mm:ss:fff - %s",
      L"[date] [time] - %s ", L"mm/dd/yy hh:mm:ss", L"mm/dd/yyyy hh:mm:ss", L"dd/mm/yyyy hh:mm:ss",
      L"dd/mmm/yy hh:mm:ss", L"jjj/yy hh:mm:ss", L"jjj/yyyy hh:mm:ss", L"mm/dd/yy hh:mm:ss:ffffff"}},
};

// The type index of a column data type: 1 number, 2 date, 3 time, 4 date-time, else 0.
int TypeIndex(int16_t dataType) {
  switch (dataType) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    case 3:
      return 4;
    default:
      return 0;
  }
}

// The column data type a type index stands for.
int16_t DataTypeOfIndex(int index) {
  static const int16_t kDataTypes[] = {1, 2, 4, 5, 3};
  // Not an exact inverse of TypeIndex: data types 10 to 13 give index 1, and index 1 gives back 2.
  // An index outside 0 to 4 counts as a string.
  return index >= 0 && index < 5 ? kDataTypes[index] : 1;
}

const wchar_t* YesNo(bool on) { return on ? L"YES" : L"NO"; }

// A value between apostrophes of a modify text: its tildes and quotes escaped, so that it
// cannot end early and set a second attribute.
std::wstring Escaped(const std::wstring& text) {
  // For example, a mask containing it's becomes it~'s, and a single tilde becomes two. The caller
  // adds the surrounding apostrophes.
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'~' || c == L'\'' || c == L'"') out += L'~';
    out += c;
  }
  return out;
}

void Apply(HWND control, const std::wstring& text) {
  // A non-null answer is an error text that the caller has to free. It is dropped here, so a
  // setting the test field refuses raises no message.
  if (wchar_t* error = GveModifyWindow(control, text.c_str())) GveFreeString(error);
}

void Option(HWND options, int column, bool on) { pgvSetListCell(options, 1, column, on ? L"1" : L"0"); }
// Only "1" counts as on; an empty cell reads as off.
bool OptionOn(HWND options, int column) { return pgvListCell(options, 1, column, 8) == L"1"; }

HWND Page(HWND dialog, GvEditStylePages* pages, HWND* field, int id) {
  // The control is looked up once and kept in the page set. When pgvShowEditStylePage leads here,
  // it has already filled the masks field, while the options control is first found by this call.
  if (!*field) {
    *field = GetDlgItem(dialog, id);
    // The cells of both controls live in row 1, so without a row there is nothing to write to.
    if (*field && pgvListRowCount(*field) < 1) SendMessageW(*field, GV_MSG_INSERT_ROW, 0, 0);
  }
  (void)pages;
  return *field;
}

void EnableCodeTable(HWND dialog, bool on) {
  HWND table = GetDlgItem(dialog, GV_ES_CODE_TABLE);
  for (int id : {GV_ES_CODE_TABLE, GV_ES_CODE_ADD, GV_ES_CODE_INSERT}) {
    EnableWindow(GetDlgItem(dialog, id), on);
    ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE);
  }
  // Delete needs a second row, so the row count has to be final before this runs; Load fills the
  // table first.
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), on && pgvListRowCount(table) > 1);
  ShowWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), on ? SW_SHOW : SW_HIDE);
}

void Load(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  if (!dialog || !record || !pages) return;
  HWND masks = Page(dialog, pages, &pages->masks, GV_ES_PAGE_MASKS);
  HWND options = Page(dialog, pages, &pages->maskOptions, GV_ES_MASK_OPTIONS);
  if (!masks || !options) return;
  // The low byte has to be exactly the mask bit. A record of another kind still gives its data
  // type, but its mask, options and spin are ignored and the defaults are shown.
  const bool mine = (static_cast<uint32_t>(record->editStyle) & 0xFF) == kMaskBit;
  const uint32_t word = mine ? static_cast<uint32_t>(record->editStyle) : 0;
  const int index = TypeIndex(record->kindShorts[2]);
  const MaskType& type = kTypes[index];
  const std::wstring prefix = L"#" + std::to_wstring(type.column) + L".EditMask.";
  const std::wstring mask = mine && record->texts[0] && record->texts[0][0] ? record->texts[0] : type.defaultMask;
  // Every cell write below would otherwise repaint the options control. Nothing between here and
  // the matching TRUE may return early.
  SendMessageW(options, WM_SETREDRAW, FALSE, 0);
  pgvSetListCell(masks, 1, 1, mask);
  // The settings are gathered in one string and applied together further down. For a date without
  // a mask of its own it starts with #4.EditMask.Mask='mm/dd/yy'. The cell gets the plain mask,
  // the modify text the escaped one.
  std::wstring text = prefix + L"Mask='" + Escaped(mask) + L"'";
  // Two characters, so that a zero accelerator becomes an empty string and not a string holding a
  // null.
  const wchar_t accelerator[2] = {mine ? record->accelerator : L'\0', L'\0'};
  pgvSetListCell(options, 1, 2, accelerator);
  // Both controls carry the type index. Read takes it from column 1 of the options control.
  pgvSetListCell(masks, 1, 7, std::to_wstring(index));
  pgvSetListCell(options, 1, 1, std::to_wstring(index));
  Option(options, 3, mine && record->focusRectangle == 1);
  text += L" " + prefix + L"FocusRectangle=" + YesNo(mine && record->focusRectangle == 1);
  const struct {
    int column;
    uint32_t bit;
    const wchar_t* attribute;
  } flags[] = {{11, kRequired, L"Required"},
               {4, kAutoSkip, L"AutoSkip"},
               {12, kUseFormat, L"UseFormat"},
               {13, kCalendar, L"DDCalendar"},
               {5, kSpin, L"Spin"}};
  // When the record is not a mask style the word is 0, so this loop turns all five options off in
  // the cells and in the test field, clearing what an earlier record left.
  for (const auto& f : flags) {
    Option(options, f.column, (word & f.bit) != 0);
    text += L" " + prefix + f.attribute + L"=" + YesNo((word & f.bit) != 0);
  }
  const bool spin = (word & kSpin) != 0;
  // A code table counts only together with a spin, its own bit and a list that is not empty. If
  // one of them is missing, the table and its read-only option are shown as off.
  const bool codes = spin && (word & kCodeTable) && record->codeTable && record->codeTable[0];
  HWND table = GetDlgItem(dialog, GV_ES_CODE_TABLE);
  // Emptied even when no list follows, so that rows of the record shown before do not stay.
  SendMessageW(table, GV_MSG_RESET, 0, 0);
  if (codes) {
    Option(options, 7, true);
    Option(options, 8, (word & kReadOnly) != 0);
    // The list itself is the column's Values attribute and not part of EditMask, hence the second
    // "#N." prefix built here.
    text += L" " + prefix + L"CodeTable=YES " + prefix + L"ReadOnly=" + YesNo((word & kReadOnly) != 0) + L" #" +
            std::to_wstring(type.column) + L".Values='" + Escaped(record->codeTable) + L"'";
    pgvFillCodeTableGrid(table, record->codeTable);
  } else {
    Option(options, 7, false);
    Option(options, 8, false);
    text += L" " + prefix + L"CodeTable=NO " + prefix + L"ReadOnly=NO";
  }
  // The spin range: minimum "~" maximum; a number's empty minimum is 0.
  text += L" " + prefix + L"SpinRange='";
  // Cleared first, because the maximum is written below only when the range holds a tilde.
  pgvSetListCell(options, 1, 10, L"");
  std::wstring minimum;
  if (spin) {
    const std::wstring range = record->texts[2] ? record->texts[2] : L"";
    // A range "1~10" gives the cells 1 and 10 and the text '1~~10', as a tilde inside the quoted
    // value has to be doubled. "5" is a minimum alone. "~10" on a number becomes '0~~10'.
    const size_t tilde = range.find(L'~');
    minimum = tilde == std::wstring::npos ? range : range.substr(0, tilde);
    if (minimum.empty() && index == 1) minimum = L"0";
    text += Escaped(minimum);
    if (tilde != std::wstring::npos) {
      const std::wstring maximum = range.substr(tilde + 1);
      if (!maximum.empty()) text += L"~~" + Escaped(maximum);
      pgvSetListCell(options, 1, 10, maximum);
    }
  }
  pgvSetListCell(options, 1, 9, minimum);
  text += L"'";
  // A stored increment of 0 stands for 1, as does a record of another kind.
  const int16_t increment = mine && record->kindValue ? static_cast<int16_t>(record->kindValue) : 1;
  // A string mask shows 1 and sends no increment to the test field, whatever the record holds.
  pgvSetListCell(options, 1, 6, std::to_wstring(index == 0 ? 1 : increment));
  if (index != 0) text += L" " + prefix + L"SpinIncr=" + std::to_wstring(increment);
  Apply(masks, text);
  // From here on the handlers address the test column of this type.
  pages->maskType = type.code;
  SendMessageW(options, WM_SETREDRAW, TRUE, 0);
  pgvFillMaskList(GetDlgItem(dialog, GV_ES_MASK_LIST), index);
  EnableCodeTable(dialog, codes);
  for (int id : {GV_ES_MASK_OPTIONS, GV_ES_MASK_LIST, GV_ES_MASK_LIST_LABEL})
    ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  // Turning redraw back on does not repaint what was suppressed, so the whole control is
  // invalidated.
  InvalidateRect(options, nullptr, TRUE);
}

int Read(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  GvEditStylePages* pages = request ? request->pages : nullptr;
  if (!dialog || !pages || !pages->masks || !pages->maskOptions || !out) return 0;
  HWND masks = pages->masks, options = pages->maskOptions;
  // Text still in a cell's editor is not in the cell yet. A negative answer means that a control
  // refused it, and the read stops before the record is touched.
  if (SendMessageW(masks, GV_MSG_ACCEPT_TEXT, 0, 0) < 0 || SendMessageW(options, GV_MSG_ACCEPT_TEXT, 0, 0) < 0)
    return 0;
  const std::wstring mask = pgvListCell(masks, 1, 1, 255);
  if (mask.empty()) {
    wchar_t text[512] = {};
    pgvLoadMessage(kxgvd::Module(), text, kInvalidMask);
    MessageBoxW(dialog, text, request->caption ? request->caption : L"Edit Style", MB_OK | MB_ICONERROR);
    // The user is put back on the mask cell, and the 0 keeps the dialog or page from going on.
    GveSetCurrentCell(masks, 1, 1);
    SetFocus(masks);
    return 0;
  }
  uint32_t word = kMaskBit | (static_cast<uint32_t>(out->editStyle) & kUseFormat);
  const struct {
    int column;
    uint32_t bit;
  } flags[] = {{11, kRequired}, {4, kAutoSkip}, {13, kCalendar}, {5, kSpin}, {12, kUseFormat}};
  // Column 12 decides the use-format bit in both directions, so the bit taken over from the record
  // above does not survive an option that is off.
  for (const auto& f : flags) {
    if (OptionOn(options, f.column)) word |= f.bit;
    else if (f.bit == kUseFormat) word &= ~kUseFormat;
  }
  // An empty or non-numeric cell converts to 0, the string type.
  const int index = static_cast<int>(wcstol(pgvListCell(options, 1, 1, 6).c_str(), nullptr, 10));
  out->kindShorts[2] = DataTypeOfIndex(index);
  const std::wstring accelerator = pgvListCell(options, 1, 2, 8);
  out->accelerator = accelerator.empty() ? L'\0' : accelerator[0];
  out->focusRectangle = OptionOn(options, 3) ? 1 : 0;
  // The copy comes from the request's pool, since the local string ends with this function.
  out->texts[0] = KcPoolStrDup(request->pool, mask.c_str(), request->subPool);
  // The record passed in starts as a copy of the stored one. Without these three resets an old
  // range, code list or increment would survive a spin that was turned off.
  out->texts[2] = nullptr;
  out->codeTable = nullptr;
  out->kindValue = 0;
  if (word & kSpin) {
    const std::wstring minimum = pgvListCell(options, 1, 9, 64), maximum = pgvListCell(options, 1, 10, 64);
    // The reverse of the split in Load: 1 and 10 give "1~10", a maximum alone gives "~10" and a
    // minimum alone has no tilde. No doubling here, as this is the stored form and not a modify
    // text.
    const std::wstring range = maximum.empty() ? minimum : minimum + L"~" + maximum;
    if (!range.empty()) out->texts[2] = KcPoolStrDup(request->pool, range.c_str(), request->subPool);
    const long increment = wcstol(pgvListCell(options, 1, 6, 16).c_str(), nullptr, 10);
    // Zero is stored as 1, the same reading Load gives it.
    out->kindValue = static_cast<int16_t>(increment == 0 ? 1 : increment);
    if (OptionOn(options, 7)) {
      HWND table = GetDlgItem(dialog, GV_ES_CODE_TABLE);
      SendMessageW(table, GV_MSG_ACCEPT_TEXT, 0, 0);
      wchar_t* list = pgvBuildValueList(request->pool, request->subPool, table);
      if (list && *list) {
        // The record takes over the pool string, so it is not freed on this path. The code table
        // bit is set only with a list that has content, which is the condition Load checks for.
        out->codeTable = list;
        word |= kCodeTable;
        if (OptionOn(options, 8)) word |= kReadOnly;
      } else if (list) {
        // An empty list has no owner, so it is given back at once.
        KcPoolFree(request->pool, list);
      }
    }
  }
  out->editStyle = static_cast<int32_t>(word);
  return 1;
}

// Runs during static initialization and hands both functions to the dialog. The dialog's pointers
// start as constant null, which is set before such calls run, so the order in which the two source
// files are initialized does not matter.
const int kRegistered = pgvSetEditMaskPage(Load, Read);

}  // namespace

void pgvLoadEditMaskPage(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  Load(dialog, record, pages);
}

int pgvReadEditMaskPage(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  return Read(dialog, request, out);
}

void pgvFillMaskList(HWND list, int typeIndex) {
  if (!list) return;
  // An index out of range falls back to the string masks.
  const MaskType& type = kTypes[typeIndex >= 0 && typeIndex < 5 ? typeIndex : 0];
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < type.masks.size(); ++i) {
    std::wstring entry = type.masks[i];
    if (static_cast<int>(i) < type.formatted) {
      wchar_t description[257] = {};
      // An example: date entry 0, "dd - %s", takes string 3923 in place of the "%s". A string that
      // cannot be loaded leaves the description empty.
      LoadStringW(kxgvd::Module(), type.firstString + static_cast<UINT>(i), description, 257);
      const size_t at = entry.find(L"%s");
      if (at != std::wstring::npos) entry.replace(at, 2, description);
    }
    // Redraw comes back just before the last entry is added, so that one addition paints the
    // finished list. This relies on every type having at least one mask; with none, redraw would
    // stay off.
    if (i + 1 == type.masks.size()) SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
}

int pgvMaskTypeIndex(int16_t dataType) { return TypeIndex(dataType); }
int16_t pgvMaskDataType(int typeIndex) { return DataTypeOfIndex(typeIndex); }
const wchar_t* pgvDefaultMask(int typeIndex) {
  return kTypes[typeIndex >= 0 && typeIndex < 5 ? typeIndex : 0].defaultMask;
}

std::wstring pgvPickedMaskText(const std::wstring& entry) {
  // Only the first dash is looked at. In "dd - Day" it is at 3 with a blank before it, which gives
  // "dd". In "###-##-####" a "#" stands before it, so the whole entry is the mask.
  const size_t dash = entry.find(L'-');
  if (dash != std::wstring::npos && dash > 1 && entry[dash - 1] == L' ') return entry.substr(0, dash - 1);
  return entry;
}

namespace {

// The type index of a page set's mask type code, -1 when it is none of the five.
int IndexOfCode(uint8_t code) {
  for (int i = 0; i < 5; ++i)
    if (kTypes[i].code == code) return i;
  // The page set is zeroed when it is created, so this is the answer until Load has set a code.
  return -1;
}

HWND CodeTableOf(HWND dialog) { return GetDlgItem(dialog, GV_ES_CODE_TABLE); }

void ApplyOption(GvEditStylePages* pages, const wchar_t* attribute, const wchar_t* value) {
  if (wchar_t* error = pgvModifyMaskTest(pages, attribute, value)) GveFreeString(error);
}

// Empties and disables (or enables) the code table and its buttons.
void CodeTableState(HWND dialog, bool on) {
  HWND table = CodeTableOf(dialog);
  // Reset before the row count is taken below, so Delete sees an empty table.
  if (!on) SendMessageW(table, GV_MSG_RESET, 0, 0);
  for (int id : {GV_ES_CODE_TABLE, GV_ES_CODE_ADD, GV_ES_CODE_INSERT}) EnableWindow(GetDlgItem(dialog, id), on);
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), on && pgvListRowCount(table) > 1);
}

void ToggleSpin(HWND dialog, GvEditStylePages* pages) {
  HWND options = pages->maskOptions;
  // Anything but "0" counts as on, an empty cell included.
  const bool on = pgvListCell(options, 1, 5, 16) != L"0";
  if (!on) {
    // Spin values noted but not yet sent are forgotten, as the spin they belong to is going away.
    pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_PENDING_TEXT);
    pgvPlaceCodeTable(dialog, CodeTableOf(dialog), SW_HIDE, 115, 2565, 3115, 948, 11, 227, 299, 89);
    // A code table exists only under a spin, so its option and the read-only option are cleared in
    // the cells and in the test field before the spin itself goes off.
    Option(options, 8, false);
    Option(options, 7, false);
    ApplyOption(pages, L"CodeTable", L"No");
    ApplyOption(pages, L"ReadOnly", L"No");
    CodeTableState(dialog, false);
  } else {
    // Makes the next pgvReadMaskSpin send the increment and range, which the test field may not
    // have yet.
    pages->flags |= GV_ES_PAGES_PENDING_TEXT;
  }
  ApplyOption(pages, L"Spin", on ? L"YES" : L"NO");
}

void ToggleCodeTable(HWND dialog, GvEditStylePages* pages) {
  HWND options = pages->maskOptions;
  const bool on = pgvListCell(options, 1, 7, 16) != L"0";
  pgvPlaceCodeTable(dialog, CodeTableOf(dialog), on ? SW_SHOW : SW_HIDE, 115, 2565, 3115, 948, 11, 227, 299, 89);
  if (!on) {
    Option(options, 8, false);
    ApplyOption(pages, L"ReadOnly", L"No");
    ApplyOption(pages, L"CodeTable", L"No");
    CodeTableState(dialog, false);
    return;
  }
  ApplyOption(pages, L"CodeTable", L"Yes");
  HWND table = CodeTableOf(dialog);
  // An empty table gets one row to type into, before CodeTableState counts the rows for Delete.
  if (pgvListRowCount(table) < 1) SendMessageW(table, GV_MSG_INSERT_ROW, 0, 0);
  CodeTableState(dialog, true);
}

// Catalogue mode: another data type reloads the page with that type's default mask.
void ChangeMaskType(GvEditStylePages* pages, GvEditStyleRequest* request, HWND dialog) {
  const long index = wcstol(pgvListCell(pages->maskOptions, 1, 1, 6).c_str(), nullptr, 10);
  const int at = index >= 0 && index < 5 ? static_cast<int>(index) : 0;
  // Choosing the type already shown must not reload the page, because the reload starts from an
  // empty record and drops the mask and options entered.
  if (kTypes[at].code == pages->maskType) return;
  KcDbEditStyleBlock fresh = {};
  fresh.editStyle = kMaskBit;
  fresh.kindShorts[2] = DataTypeOfIndex(at);
  pgvShowEditStylePage(dialog, &fresh, request);
}

}  // namespace

wchar_t* pgvModifyMaskTest(GvEditStylePages* pages, const wchar_t* attribute, const wchar_t* value) {
  if (!pages || !pages->masks || !attribute || !value) return nullptr;
  const int index = IndexOfCode(pages->maskType);
  // Without a known type the string test column is used.
  const int column = index < 0 ? 2 : kTypes[index].column;
  // The value goes in as it stands, so callers quote and escape it: pgvApplyMaskText passes a
  // quoted mask, the options a plain Yes or No.
  const std::wstring text = L"#" + std::to_wstring(column) + L".EditMask." + attribute + L"=" + value;
  wchar_t* answer = GveModifyWindow(pages->masks, text.c_str());
  // pgvApplyMaskText leaves this flag when the user typed a test value; the first setting changed
  // afterwards empties that value.
  if (pages->flags & GV_ES_PAGES_CLEAR_TEST) pgvClearMaskTestValue(pages);
  return answer;
}

void pgvMaskOptionChanged(GvEditStyleRequest* request, HWND dialog) {
  GvEditStylePages* pages = request ? request->pages : nullptr;
  if (!pages || !pages->maskOptions || !pages->masks) return;
  HWND options = pages->maskOptions;
  const LRESULT column = SendMessageW(options, GV_MSG_CURRENT_COLUMN, 0, 0);
  const struct {
    int column;
    const wchar_t* attribute;
  } named[] = {{3, L"FocusRectangle"}, {4, L"AutoSkip"},   {8, L"ReadOnly"},
               {11, L"Required"},      {12, L"UseFormat"}, {13, L"DDCalendar"}};
  for (const auto& n : named) {
    if (n.column != column) continue;
    const std::wstring cell = pgvListCell(options, 1, n.column, 8);
    ApplyOption(pages, n.attribute, !cell.empty() && cell[0] == L'1' ? L"Yes" : L"No");
    return;
  }
  // Outside catalogue mode a change in column 1 is ignored, since the data type there comes from
  // the report column.
  if (column == 1 && (request->flags & GV_ES_CATALOGUE)) ChangeMaskType(pages, request, dialog);
  else if (column == 5) ToggleSpin(dialog, pages);
  else if (column == 7) ToggleCodeTable(dialog, pages);
}

void pgvApplyMaskText(GvEditStylePages* pages) {
  if (!pages || !pages->masks) return;
  if (SendMessageW(pages->masks, GV_MSG_CURRENT_COLUMN, 0, 0) != 1) {
    // Typing in another column is a test entry, not a mask. It is only remembered here, and the
    // next setting change clears it.
    pages->flags |= GV_ES_PAGES_CLEAR_TEST;
    return;
  }
  wchar_t text[256] = {};
  // The cell's editor holds the text being typed; without one the cell's own text.
  const std::wstring mask =
      GveGetEditText(pages->masks, text, 256) > 0 ? std::wstring(text) : pgvListCell(pages->masks, 1, 1, 255);
  ApplyOption(pages, L"Mask", (L"'" + Escaped(mask) + L"'").c_str());
  // The dialog reads this flag when the masks control sends its 2309 notice, and then accepts the
  // typed text into the cell.
  pages->flags |= GV_ES_PAGES_PENDING_TEXT;
}

void pgvNoteMaskEdit(GvEditStylePages* pages) {
  if (!pages || !pages->maskOptions) return;
  const LRESULT column = SendMessageW(pages->maskOptions, GV_MSG_CURRENT_COLUMN, 0, 0);
  // The increment, minimum and maximum cells. Typing is just flagged, and pgvReadMaskSpin sends
  // all three together.
  if (column == 6 || column == 9 || column == 10) pages->flags |= GV_ES_PAGES_PENDING_TEXT;
}

void pgvReadMaskSpin(GvEditStylePages* pages) {
  if (!pages || !pages->maskOptions || !(pages->flags & GV_ES_PAGES_PENDING_TEXT)) return;
  HWND options = pages->maskOptions;
  SendMessageW(options, GV_MSG_ACCEPT_TEXT, 0, 0);
  pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_PENDING_TEXT);
  const std::wstring increment = pgvListCell(options, 1, 6, 16);
  const long step = increment.empty() ? 1 : wcstol(increment.c_str(), nullptr, 10);
  ApplyOption(pages, L"SpinIncr", std::to_wstring(step).c_str());
  const std::wstring minimum = Escaped(pgvListCell(options, 1, 9, 64)),
                     maximum = Escaped(pgvListCell(options, 1, 10, 64));
  // The four outcomes: both bounds give '1~~10', a minimum alone '1', a maximum alone '~~10', and
  // none '' to clear the range.
  std::wstring range = L"''";
  if (!minimum.empty() && !maximum.empty()) range = L"'" + minimum + L"~~" + maximum + L"'";
  else if (!minimum.empty()) range = L"'" + minimum + L"'";
  else if (!maximum.empty()) range = L"'~~" + maximum + L"'";
  ApplyOption(pages, L"SpinRange", range.c_str());
}

void pgvClearMaskTestValue(GvEditStylePages* pages) {
  if (!pages || !pages->masks) return;
  // Dropped first and set again below when the type is unknown, so the request to clear stays
  // pending until there is a column to clear.
  pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_CLEAR_TEST);
  const int index = IndexOfCode(pages->maskType);
  if (index < 0) {
    pages->flags |= GV_ES_PAGES_CLEAR_TEST;
    return;
  }
  GveSetItemString(pages->masks, 1, kTypes[index].column, nullptr);
}

void pgvCommitMaskCodeTable(GvEditStylePages* pages, GvEditStyleRequest* request) {
  if (!pages || !pages->masks || !request) return;
  const int index = IndexOfCode(pages->maskType);
  if (index < 0) return;
  const std::wstring prefix = L"#" + std::to_wstring(kTypes[index].column) + L".EditMask.";
  // The test field itself is asked whether it uses a code table, so the list is not built for a
  // mask that has none.
  wchar_t* answer = GveDescribeWindow(pages->masks, (prefix + L"CodeTable").c_str());
  const bool uses = answer && _wcsicmp(answer, L"yes") == 0;
  if (answer) GveFreeString(answer);
  if (uses) {
    // Cleared only on this path; a table that is not in use keeps its changed mark.
    pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_CODES_CHANGED);
    HWND table = GetParent(pages->masks) ? GetDlgItem(GetParent(pages->masks), GV_ES_CODE_TABLE) : nullptr;
    SendMessageW(table, GV_MSG_ACCEPT_TEXT, 0, 0);
    wchar_t* list = pgvBuildValueList(request->pool, request->subPool, table);
    Apply(pages->masks, prefix + L"CodeTable=Yes #" + std::to_wstring(kTypes[index].column) + L".Values='" +
                            Escaped(list ? list : L"") + L"'");
    // The modify text held its own copy of the list, so the pool string can go.
    if (list) KcPoolFree(request->pool, list);
    Apply(pages->masks, prefix + L"CodeTable=YES");
  }
  if (pages->flags & GV_ES_PAGES_CLEAR_TEST) pgvClearMaskTestValue(pages);
}

void pgvPickMask(HWND dialog, GvEditStylePages* pages) {
  if (!dialog || !pages || !pages->masks) return;
  HWND list = GetDlgItem(dialog, GV_ES_MASK_LIST);
  const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // The list answers a negative number when nothing is selected.
  if (at < 0) return;
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  // One character more than the text for the terminator, which the resize below cuts off again.
  std::wstring entry(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry.data()));
  entry.resize(wcslen(entry.c_str()));
  // Leaves no entry marked. Setting the selection by message sends no change notice, so this does
  // not call the function again.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // The mask cell's editor takes the text at its caret.
  GveSetCurrentCell(pages->masks, 1, 1);
  SetFocus(pages->masks);
  HWND edit = reinterpret_cast<HWND>(SendMessageW(pages->masks, GV_MSG_EDIT_CONTROL_WINDOW, 0, 0));
  const std::wstring picked = pgvPickedMaskText(entry);
  if (!edit) {
    // No editor open: the picked mask becomes the cell's mask.
    pgvSetListCell(pages->masks, 1, 1, picked);
    pgvApplyMaskText(pages);
    return;
  }
  // The picked text goes into the open editor at its selection, so that several picks can build
  // one mask: "dd" and then "yy" are both inserted.
  pages->maskEdit = edit;
  pgvInsertAtSelection(edit, picked.c_str());
}
