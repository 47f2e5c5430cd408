// The column edit style dialog and page: the describe and modify pair over the report
// control, the page table of the six kinds, the set-up, kind switches, the code table and
// the dialog's end.
#include "dialogs/edit_style_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/display_format_page.h"
#include "dialogs/edit_mask_page.h"
#include "dialogs/drag_lists.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "layout/code_table_grid.h"
#include "layout/edit_style.h"
#include "layout/painter_utils.h"
#include "propertymodel/editstyles/dropdown_columns.h"

namespace {

// Shows and stores a column's edit style, in a modal dialog or on a property page. Both window
// procedures share SetUp and Command; each kind has a page control, found through kPages, whose
// loader fills row 1 from a record and whose reader builds a record from it. SetUp shows a page,
// notices pass through PageNotice and Command, and pgvApplyEditStylePage reads the page into a
// copy that replaces the record only under the store flag. pgvDescribeEditStyle and
// pgvModifyEditStyle link the record with the report. The request holds the shared state, and its
// page set has to exist before SetUp.
constexpr wchar_t kProperty[] = L"EDITSTYLEDILOG";
constexpr UINT kTemplate = 3443;
constexpr UINT kHelpTopic = 303;
constexpr wchar_t kPasswordFormat[] = L"'*****';'*****'";

// Filled by pgvSetEditMaskPage during static initialization. Constant null initializers are set
// before that, so they cannot wipe out an earlier registration.
GvEditStylePageLoad g_maskLoad = nullptr;
GvEditStylePageRead g_maskRead = nullptr;
// Catalogue mode saves through this function; while it is null, OK leaves the dialog open.
GvNamedEditStyleSaver g_namedSaver = nullptr;

// ---- Row 1 of a page -------------------------------------------------------------------

std::wstring Cell(HWND page, int column, int limit = 255) { return pgvListCell(page, 1, column, limit); }
void SetCell(HWND page, int column, const std::wstring& text) { pgvSetListCell(page, 1, column, text); }
void SetOption(HWND page, int column, bool on) { SetCell(page, column, on ? L"1" : L"0"); }
// An option cell holds "1" or "0"; an empty cell reads as off.
bool Option(HWND page, int column) { return Cell(page, column, 8) == L"1"; }
// Text that is not a number converts to 0, which several readers then replace with a default.
long Number(HWND page, int column) { return wcstol(Cell(page, column, 32).c_str(), nullptr, 10); }
// A zero character gives an empty cell, and FirstOf turns an empty cell back into zero.
std::wstring Character(wchar_t c) { return c ? std::wstring(1, c) : std::wstring(); }
wchar_t FirstOf(const std::wstring& text) { return text.empty() ? L'\0' : text[0]; }

void Refuse(HWND dialog, const GvEditStyleRequest* request, UINT id, bool ownTitle) {
  wchar_t text[512] = {};
  pgvLoadMessage(kxgvd::Module(), text, id);
  wchar_t title[101] = {};
  // With ownTitle the box carries the dialog's window title, otherwise the request's caption or
  // the default one.
  if (ownTitle) GetWindowTextW(dialog, title, 101);
  SyMessageBoxText(request->context ? request->context : SyGetIdeContext(), dialog,
                   ownTitle ? title : (request->caption ? request->caption : L"Edit Style"), text,
                   MB_OK | MB_ICONERROR);
}

wchar_t* PoolCopy(GvEditStyleRequest* request, const std::wstring& text) {
  // The copy belongs to the request's pool, so a record can keep it after the page's strings are
  // gone.
  return KcPoolStrDup(request->pool, text.c_str(), request->subPool);
}

// ---- The code table --------------------------------------------------------------------

HWND CodeTable(HWND dialog) { return GetDlgItem(dialog, GV_ES_CODE_TABLE); }

void EnableCodeTable(HWND dialog, bool on) {
  HWND table = CodeTable(dialog);
  EnableWindow(table, on);
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_ADD), on);
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_INSERT), on);
  // The last row cannot be deleted, so the table keeps a row to type in. Callers fill the table
  // before they come here, as the count is taken now.
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), on && pgvListRowCount(table) > 1);
}

// Fills the code table from a value list, or gives it one empty row.
void FillCodeTable(HWND dialog, const wchar_t* list) {
  HWND table = CodeTable(dialog);
  SendMessageW(table, GV_MSG_RESET, 0, 0);
  // The tests run in order: an empty or missing list is not parsed at all, and a list that yields
  // no row is treated the same way.
  if (!list || !*list || pgvFillCodeTableGrid(table, list) <= 0) SendMessageW(table, GV_MSG_INSERT_ROW, 0, 0);
}

}  // namespace

// Places the code table and its three buttons (thousandths of an inch with the dialog's
// device context, else pixels) and shows or hides them.
void pgvPlaceCodeTable(HWND dialog, HWND table, int show, int x, int y, int width, int height, int px, int py,
                       int pwidth, int pheight) {
  if (!table) return;
  // Used as they are only without a device context.
  int gap = 14, step = 33;
  if (HDC dc = GetDC(dialog)) {
    const int perInch = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(dialog, dc);
    // The four pixel arguments are overwritten from the inch values. At 96 dots per inch x 115
    // becomes 11 and width 3115 becomes 299, the same numbers the callers pass in pixels.
    px = MulDiv(x, perInch, 1000);
    py = MulDiv(y, perInch, 1000);
    pwidth = MulDiv(width, perInch, 1000);
    pheight = MulDiv(height, perInch, 1000);
    // At 96 dots per inch these give 14 and 33, equal to the fallback values above.
    gap = MulDiv(146, perInch, 1000);
    step = MulDiv(343, perInch, 1000);
  }
  // Hidden while it moves, so the table is not seen jumping between two pages' places.
  if (show) ShowWindow(table, SW_HIDE);
  MoveWindow(table, px, py, pwidth, pheight, TRUE);
  const int ids[] = {GV_ES_CODE_ADD, GV_ES_CODE_DELETE, GV_ES_CODE_INSERT};
  for (int i = 0; i < 3; ++i) {
    HWND button = GetDlgItem(dialog, ids[i]);
    RECT r{};
    GetWindowRect(button, &r);
    // The buttons stand in a column to the right of the table. With px 11, pwidth 299 and gap 14
    // their left edge is 324, and the tops are py, py + 33 and py + 66. Their size is kept.
    SetWindowPos(button, nullptr, px + pwidth + gap, py + i * step, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(button, show ? SW_SHOW : SW_HIDE);
  }
  ShowWindow(table, show ? SW_SHOW : SW_HIDE);
}

namespace {

// The run-time session's library list.
std::vector<std::wstring> SessionLibraries(const GvEditStyleRequest* request) {
  std::vector<std::wstring> paths;
  RtSession* session = request && request->context ? request->context->session : nullptr;
  // Without a session the answer is an empty list, which callers treat as no libraries.
  if (!session) return paths;
  int count = 0;
  wchar_t** list = RtGetLibraryList(session, &count);
  for (int i = 0; list && i < count; ++i)
    if (list[i] && list[i][0]) paths.push_back(list[i]);
  // The paths have been copied by now; the list is handed back to the session that supplied it.
  if (list) RtSessionFree(session, list);
  return paths;
}

// Names as a column's value list (each name its own data value); a name the list syntax
// cannot hold is left out.
std::wstring NameValues(const std::vector<std::wstring>& names) {
  std::wstring values;
  for (const std::wstring& name : names) {
    // "/" ends an entry and a tab parts text from value, so a name holding one of them would break
    // up the list.
    if (name.empty() || name.find_first_of(L"/\t\r\n") != std::wstring::npos) continue;
    std::wstring quoted;
    for (wchar_t c : name) {
      // The list is placed between double quotes in a modify text, so quotes and tildes need a
      // tilde in front.
      if (c == L'~' || c == L'"') quoted += L'~';
      quoted += c;
    }
    // Text and value are the same: "emp" and "dept" give emp~temp/dept~tdept/, where ~t is the
    // escape for the tab.
    values += quoted + L"~t" + quoted + L"/";
  }
  return values;
}

void SetValues(HWND page, const wchar_t* column, const std::vector<std::wstring>& names) {
  // No names give .values="", which empties the column's list; pgvListDropDownColumns uses that.
  const std::wstring text = std::wstring(column) + L".values=\"" + NameValues(names) + L"\"";
  if (wchar_t* error = GveModifyWindow(page, text.c_str())) GveFreeString(error);
}

// Carried through the library enumeration as its context. The names vector belongs to the caller
// and has to outlive the enumeration.
struct EntryList {
  std::vector<std::wstring>* names;
  int16_t count;
};

// A report entry of a library: listed without its extension, unless its name holds "@".
int ListEntry(KcLibEntryRecord* entry, void* context) {
  auto* list = static_cast<EntryList*>(context);
  // A skipped entry returns the same 1 as a listed one.
  if (!entry || !entry->name || !list || wcschr(entry->name, L'@')) return 1;
  ++list->count;
  std::wstring name = entry->name;
  const size_t dot = name.rfind(L'.');
  // Cut at the last dot, so "a.b.gvo" is listed as "a.b".
  if (dot != std::wstring::npos) name.resize(dot);
  list->names->push_back(name);
  return 1;
}

}  // namespace

void pgvListDropDownReports(GvEditStyleRequest* request) {
  HWND page = request && request->pages ? request->pages->dropDownReport : nullptr;
  if (!page) return;
  // A status text stands while the libraries are searched, and 3600 replaces it at the end.
  if (request->context) SyStatusText(request->context, kxgvd::Module(), 3973, 0);
  std::vector<std::wstring> names;
  EntryList list{&names, 0};
  for (const std::wstring& path : SessionLibraries(request)) {
    std::wstring lower = path;
    // The path is lowered so that the run-time library is recognised and passed over in whatever
    // case it is written.
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    if (lower.find(L"kxruntime.dll") != std::wstring::npos) continue;
    KCLIB library = KcLibOpen(request->pool, path.c_str(), 1, 0x4000);
    // A library that cannot be opened is left out and the search goes on.
    if (!library) continue;
    KcLibEnumEntriesMatching(library, L"\\.gvo$", ListEntry, &list);
    KcLibClose(library);
  }
  // Sorted without regard to case over all libraries together. A report name found in two
  // libraries is listed twice.
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  SetValues(page, L"egridvale", names);
  if (request->context) SyStatusText(request->context, kxgvd::Module(), 3600, 0);
}

void pgvListDropDownColumns(const wchar_t* name, HWND page, GvEditStyleRequest* request) {
  if (!page || !request) return;
  // A null name asks for the text being typed in the page's cell, and so does one longer than 390
  // characters; the buffer below holds 390 and the terminator.
  std::wstring report = name && wcslen(name) <= 390 ? name : L"";
  if (!name || wcslen(name) > 390) {
    wchar_t text[391] = {};
    GveGetEditText(page, text, 391);
    report = text;
  }
  // An empty name returns before anything is cleared, so the lists shown so far stay.
  if (report.empty()) return;
  // The old report's columns and the two choices made from them go first, so nothing of it remains
  // if the new report yields no names. A loader that wants values in columns 2 and 3 has to write
  // them after this call.
  const std::vector<std::wstring> none;
  SetValues(page, L"edisplaycolumn", none);
  SetValues(page, L"edatacolumn", none);
  SetCell(page, 2, L"");
  SetCell(page, 3, L"");
  RtSession* session = request->context ? request->context->session : nullptr;
  // A null session is passed on when the request has no context.
  const std::vector<std::wstring> names = gvprop::DropDownColumnChoices(session, report.c_str());
  SetValues(page, L"edisplaycolumn", names);
  SetValues(page, L"edatacolumn", names);
}

namespace {

// The code table's placement for a kind (thousandths of an inch, then pixels).
void PlaceFor(HWND dialog, int kindId, bool show) {
  HWND table = CodeTable(dialog);
  // The edit and edit mask pages show the table only when asked to. Radio buttons and the
  // drop-down list cannot do without it and ignore the show argument. Other kinds hide it.
  switch (kindId) {
    case GV_ES_KIND_EDIT:
      pgvPlaceCodeTable(dialog, table, show ? SW_SHOW : SW_HIDE, 115, 1980, 3115, 1240, 11, 190, 299, 119);
      break;
    case GV_ES_KIND_EDITMASK:
      pgvPlaceCodeTable(dialog, table, show ? SW_SHOW : SW_HIDE, 115, 2565, 3115, 948, 11, 227, 299, 89);
      break;
    case GV_ES_KIND_RADIOBUTTONS:
      pgvPlaceCodeTable(dialog, table, SW_SHOW, 115, 1115, 3115, 2104, 11, 107, 299, 202);
      break;
    case GV_ES_KIND_DROPDOWNLIST:
      pgvPlaceCodeTable(dialog, table, SW_SHOW, 115, 1625, 3115, 1594, 11, 156, 299, 153);
      break;
    default:
      pgvPlaceCodeTable(dialog, table, SW_HIDE, 0, 0, 0, 0, 0, 0, 0, 0);
      break;
  }
}

// ---- The pages' loaders ----------------------------------------------------------------

uint32_t WordOf(const KcDbEditStyleBlock* record) { return static_cast<uint32_t>(record->editStyle); }

void LoadCheckBox(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  HWND page = pages->checkBox;
  // A record of another kind counts as a word of 0, which turns the options off and leaves the
  // texts empty.
  const uint32_t word = (WordOf(record) & GV_ES_BIT_CHECKBOX) ? WordOf(record) : 0;
  SetOption(page, 2, word & 0x80000000u);
  SetOption(page, 3, word & 0x40000000u);
  SetOption(page, 4, word & 0x10000000u);
  SetOption(page, 5, word & 0x20000000u);
  // Cleared first, since a list with fewer than three entries does not reach all of these cells.
  for (int column : {1, 6, 7, 8}) SetCell(page, column, L"");
  // The list: TEXT TAB VALUE "/" per entry; "//" stands for "/".
  const wchar_t* at = (word && record->codeTable) ? record->codeTable : L"";
  // A single "/" at the start is passed over; a doubled one belongs to the first text.
  if (*at == L'/' && at[1] != L'/') ++at;
  // "Paid TAB Y/Paid TAB N" puts Paid in column 1, Y in column 6 and N in column 7; a third
  // entry's value goes to column 8. Further entries are ignored.
  for (int entry = 0; entry < 3 && *at; ++entry) {
    std::wstring display, data;
    for (; *at && *at != L'\t'; ++at) {
      // In the text a doubled slash gives one: "A//B" is shown as "A/B".
      if (*at == L'/' && at[1] == L'/') ++at;
      display += *at;
    }
    if (*at == L'\t') ++at;
    for (; *at && *at != L'/'; ++at) data += *at;
    if (*at == L'/') ++at;
    // The entries share one text, so the first one supplies it; ReadCheckBox writes it back into
    // each entry.
    if (entry == 0) SetCell(page, 1, display.substr(0, 300));
    SetCell(page, 6 + entry, data.substr(0, 300));
  }
  (void)dialog;
}

void LoadEdit(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  HWND page = pages->edit;
  // The whole low byte is compared here, so a record with a second kind bit is not taken for an
  // edit style.
  const bool edit = (WordOf(record) & 0xFF) == GV_ES_BIT_EDIT;
  const uint32_t word = edit ? WordOf(record) : 0;
  const wchar_t* list = edit ? record->codeTable : nullptr;
  SetCell(page, 3, edit ? Character(record->accelerator) : L"");
  SetCell(page, 1, std::to_wstring(edit ? static_cast<int16_t>(record->kindValue) : 0));
  // The first bit wins when both are set. ReadEdit makes the same mapping in reverse: 1 for the
  // first bit, 2 or more for the second.
  SetCell(page, 2, word & 0x80000000u ? L"1" : word & 0x40000000u ? L"2" : L"0");
  SetOption(page, 10, edit && record->focusRectangle);
  SetCell(page, 4, edit && record->texts[0] ? record->texts[0] : L"");
  // Either the bit or a list with content turns the code table on, so a record holding a list
  // without the bit still shows it.
  const bool codes = (word & 0x00800000u) || (list && *list);
  SetOption(page, 5, codes);
  SetOption(page, 6, codes && (word & 0x00400000u));
  // The order matters: placing shows or hides the table, filling gives it rows, and
  // EnableCodeTable then counts them for the Delete button.
  PlaceFor(dialog, GV_ES_KIND_EDIT, codes);
  if (codes) FillCodeTable(dialog, list);
  EnableCodeTable(dialog, codes);
  // The same pairs of column and bit stand in ReadEdit; a change to one table needs the same
  // change in the other, or an option is lost when the page is stored.
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{7, 0x00200000u},  {8, 0x00100000u},  {9, 0x20000000u},  {11, 0x10000000u}, {12, 0x00080000u},
                 {13, 0x08000000u}, {14, 0x04000000u}, {15, 0x02000000u}, {16, 0x01000000u}};
  for (const auto& o : options) SetOption(page, o.column, word & o.bit);
}

void LoadRadio(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  HWND page = pages->radioButtons;
  const bool mine = WordOf(record) & GV_ES_BIT_RADIOBUTTONS;
  const uint32_t word = mine ? WordOf(record) : 0;
  const int16_t across = mine ? static_cast<int16_t>(record->kindValue) : 0;
  // A count of 0 is shown as 1, so a fresh record starts with one column across.
  SetCell(page, 1, std::to_wstring(across ? across : 1));
  // This table is always in use on the radio page, and FillCodeTable leaves at least one row for a
  // record without a list.
  FillCodeTable(dialog, mine ? record->codeTable : nullptr);
  SetOption(page, 2, word & 0x80000000u);
  SetOption(page, 4, word & 0x40000000u);
  SetOption(page, 3, word & 0x20000000u);
  EnableCodeTable(dialog, true);
}

void LoadListBox(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  HWND page = pages->dropDownList;
  const bool mine = WordOf(record) & GV_ES_BIT_DDLB;
  const uint32_t word = mine ? WordOf(record) : 0;
  SetCell(page, 3, mine ? Character(record->accelerator) : L"");
  SetCell(page, 1, std::to_wstring(mine ? static_cast<int16_t>(record->kindValue) : 0));
  // The same scheme as on the edit page, with this kind's own two bits: 1, 2, or 0 when neither is
  // set.
  SetCell(page, 2, word & 0x01000000u ? L"1" : word & 0x02000000u ? L"2" : L"0");
  // Has to match the table in ReadListBox; the order of the rows does not matter.
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{4, 0x80000000u}, {5, 0x08000000u}, {6, 0x20000000u},  {7, 0x00400000u},
                 {8, 0x04000000u}, {9, 0x10000000u}, {10, 0x40000000u}, {11, 0x00800000u}};
  for (const auto& o : options) SetOption(page, o.column, word & o.bit);
  FillCodeTable(dialog, mine ? record->codeTable : nullptr);
  EnableCodeTable(dialog, true);
}

void LoadDropDown(HWND dialog, const KcDbEditStyleBlock* record, GvEditStylePages* pages) {
  HWND page = pages->dropDownReport;
  const bool mine = WordOf(record) & GV_ES_BIT_DDGV;
  const uint32_t word = mine ? WordOf(record) : 0;
  // Columns 2 and 3 are written after pgvShowEditStylePage has filled their value lists, as
  // pgvListDropDownColumns empties both cells.
  SetCell(page, 1, mine && record->texts[1] ? record->texts[1] : L"");
  SetCell(page, 2, mine && record->texts[2] ? record->texts[2] : L"");
  SetCell(page, 3, mine && record->texts[3] ? record->texts[3] : L"");
  SetCell(page, 4, mine ? Character(record->accelerator) : L"");
  SetCell(page, 7, std::to_wstring(mine ? static_cast<int16_t>(record->kindValue) : 0));
  SetCell(page, 8, word & 0x04000000u ? L"1" : word & 0x08000000u ? L"2" : L"0");
  // A negative value is shown as 0.
  SetCell(page, 17, std::to_wstring(mine && record->kindShorts[1] > 0 ? record->kindShorts[1] : 0));
  // A value below 1 is shown as 100, and ReadDropDown stores 100 for 0, so an untouched fresh page
  // stores 100.
  SetCell(page, 16, std::to_wstring(mine && record->kindShorts[0] >= 1 ? record->kindShorts[0] : 100));
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{11, 0x80000000u}, {6, 0x00200000u},  {10, 0x40000000u}, {9, 0x00400000u},  {12, 0x00800000u},
                 {13, 0x20000000u}, {18, 0x00100000u}, {14, 0x02000000u}, {15, 0x01000000u}, {5, 0x10000000u}};
  for (const auto& o : options) SetOption(page, o.column, word & o.bit);
  (void)dialog;
}

// ---- The pages' readers ----------------------------------------------------------------

// The page's pending cell edit taken: false when the report control refused it.
bool Accepted(HWND page) { return SendMessageW(page, GV_MSG_ACCEPT_TEXT, 0, 0) >= 0; }

void StoreName(HWND dialog, const GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  wchar_t name[31] = {};
  HWND field =
      GetDlgItem(dialog, (request->flags & (GV_ES_CATALOGUE | GV_ES_NAME_GIVEN)) ? GV_ES_NAME_FIELD : GV_ES_NAME_LIST);
  GetWindowTextW(field, name, 31);
  // The whole buffer is cleared before the copy, so no tail of a longer old name stays behind. At
  // most 30 characters and the terminator are taken.
  wmemset(out->name, L'\0', 33);
  wmemcpy(out->name, name, 31);
}

int ReadCheckBox(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  HWND page = request->pages->checkBox;
  // A cell that refuses its pending edit stops the read, and the caller keeps the dialog or page
  // open.
  if (!Accepted(page)) return 0;
  uint32_t word = GV_ES_BIT_CHECKBOX;
  if (Option(page, 2)) word |= 0x80000000u;
  if (Option(page, 3)) word |= 0x40000000u;
  if (Option(page, 4)) word |= 0x10000000u;
  if (Option(page, 5)) word |= 0x20000000u;
  // The first hit is the message shown: the third value if its option is on, then the value in
  // column 6, then the one in column 7. Column 8 is not checked while the option is off.
  const UINT missing = (word & 0x40000000u) && Cell(page, 8).empty() ? 3773
                       : Cell(page, 6).empty()                       ? 3771
                       : Cell(page, 7).empty()                       ? 3772
                                                                     : 0;
  if (missing) {
    Refuse(dialog, request, missing, false);
    SetFocus(page);
    return 0;
  }
  // "/" separates the entries, so a slash inside a text or value is doubled before the list is put
  // together.
  auto doubled = [](const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) out += c == L'/' ? std::wstring(L"//") : std::wstring(1, c);
    return out;
  };
  std::wstring text = doubled(Cell(page, 1, 300));
  // Without the blank, the separator before the second entry would run into the text's own doubled
  // slash and three slashes would stand in a row.
  if (!text.empty() && text[0] == L'/') text = L" " + text;
  // With text Paid and values Y and N this gives "Paid TAB Y/Paid TAB N". The third entry follows
  // only when its option is on.
  std::wstring list = text + L"\t" + doubled(Cell(page, 6, 300)) + L"/" + text + L"\t" + doubled(Cell(page, 7, 300));
  if (word & 0x40000000u) list += L"/" + text + L"\t" + doubled(Cell(page, 8, 300));
  out->codeTable = PoolCopy(request, list);
  out->editStyle = static_cast<int32_t>(word);
  return 1;
}

// The code table's value list (null for none) and its row count.
wchar_t* CodeList(HWND dialog, GvEditStyleRequest* request, int32_t* rows) {
  HWND table = CodeTable(dialog);
  // The cell still being typed in has to be taken first, or its text would be missing from the
  // list.
  SendMessageW(table, GV_MSG_ACCEPT_TEXT, 0, 0);
  *rows = pgvListRowCount(table);
  wchar_t* list = pgvBuildValueList(request->pool, request->subPool, table);
  // An empty string is freed and reported as null, so the readers have a single test for "no
  // list".
  if (list && !*list) {
    KcPoolFree(request->pool, list);
    list = nullptr;
  }
  return list;
}

int ReadEdit(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  HWND page = request->pages->edit;
  if (!Accepted(page)) return 0;
  uint32_t word = GV_ES_BIT_EDIT;
  // 0 sets neither bit and stands for the text as it is typed.
  const long kase = Number(page, 2);
  if (kase == 1) word |= 0x80000000u;
  if (kase >= 2) word |= 0x40000000u;
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{5, 0x00800000u},  {7, 0x00200000u},  {8, 0x00100000u},  {9, 0x20000000u},  {11, 0x10000000u},
                 {12, 0x00080000u}, {13, 0x08000000u}, {14, 0x04000000u}, {15, 0x02000000u}, {16, 0x01000000u}};
  for (const auto& o : options)
    if (Option(page, o.column)) word |= o.bit;
  wchar_t* list = nullptr;
  // Column 6 is looked at only with a code table, and a code table without entries is refused. The
  // refusal comes before the password step and before the record is written.
  if (word & 0x00800000u) {
    if (Option(page, 6)) word |= 0x00400000u;
    int32_t rows = 0;
    list = CodeList(dialog, request, &rows);
    if (rows == 0 || !list) {
      Refuse(dialog, request, 3775, false);
      SetFocus(CodeTable(dialog));
      return 0;
    }
  }
  // The password option brings the password display format and takes it away again.
  if (auto* format = static_cast<GvFormatPage*>(request->formatPage)) {
    // The request flag remembers that this page brought in the format, so repeated reads do not
    // set it again. The change goes straight to the shared format page and not to the copy being
    // read, so it also holds when the page is only checked and not stored.
    const bool password = word & 0x10000000u;
    if (password && !(request->flags & GV_ES_PASSWORD_FORMAT)) {
      format->format = KcPoolStrDup(request->pool, kPasswordFormat, request->subPool);
      request->flags |= GV_ES_PASSWORD_FORMAT;
    } else if (!password && (request->flags & GV_ES_PASSWORD_FORMAT)) {
      // Taken away only while it is still the password format; a format the user has put in since
      // then stays.
      if (format->format && wcscmp(format->format, kPasswordFormat) == 0)
        format->format = KcPoolStrDup(request->pool, L"[general]", request->subPool);
      request->flags &= static_cast<uint8_t>(~GV_ES_PASSWORD_FORMAT);
    }
  }
  // The record is filled after the last check, so a refused read leaves it as it was.
  out->editStyle = static_cast<int32_t>(word);
  out->kindValue = static_cast<int16_t>(Number(page, 1));
  out->codeTable = list;
  out->accelerator = FirstOf(Cell(page, 3, 8));
  const std::wstring format = Cell(page, 4);
  // An empty format is stored as null, not as an empty string.
  out->texts[0] = format.empty() ? nullptr : PoolCopy(request, format);
  out->focusRectangle = Option(page, 10) ? 1 : 0;
  return 1;
}

int ReadRadio(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  HWND page = request->pages->radioButtons;
  if (!Accepted(page)) return 0;
  uint32_t word = GV_ES_BIT_RADIOBUTTONS;
  if (Option(page, 2)) word |= 0x80000000u;
  if (Option(page, 3)) word |= 0x20000000u;
  if (Option(page, 4)) word |= 0x40000000u;
  int32_t rows = 0;
  wchar_t* list = CodeList(dialog, request, &rows);
  // At least two rows are needed, and the list built from them must not be empty.
  if (!list || rows < 2) {
    Refuse(dialog, request, 3722, false);
    SetFocus(page);
    return 0;
  }
  out->codeTable = list;
  out->editStyle = static_cast<int32_t>(word);
  out->kindValue = static_cast<int16_t>(Number(page, 1));
  return 1;
}

int ReadListBox(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  HWND page = request->pages->dropDownList;
  int32_t rows = 0;
  wchar_t* list = CodeList(dialog, request, &rows);
  // One row without content is allowed, because FillCodeTable leaves such a row in a table with no
  // list; the record then gets a null list. With no list and some other row count the page is
  // refused.
  if (!list && rows != 1) {
    Refuse(dialog, request, 3775, false);
    SetFocus(page);
    return 0;
  }
  if (!Accepted(page)) return 0;
  // The accelerator, the case and the options are read after the control has accepted its text;
  // the table above was accepted separately by CodeList.
  uint32_t word = GV_ES_BIT_DDLB;
  const long kase = Number(page, 2);
  if (kase == 1) word |= 0x01000000u;
  if (kase >= 2) word |= 0x02000000u;
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{4, 0x80000000u}, {5, 0x08000000u}, {6, 0x20000000u},  {7, 0x00400000u},
                 {8, 0x04000000u}, {9, 0x10000000u}, {10, 0x40000000u}, {11, 0x00800000u}};
  for (const auto& o : options)
    if (Option(page, o.column)) word |= o.bit;
  out->editStyle = static_cast<int32_t>(word);
  out->accelerator = FirstOf(Cell(page, 3, 8));
  out->kindValue = static_cast<int16_t>(Number(page, 1));
  out->codeTable = list;
  return 1;
}

int ReadDropDown(HWND dialog, GvEditStyleRequest* request, KcDbEditStyleBlock* out) {
  HWND page = request->pages->dropDownReport;
  if (!Accepted(page)) return 0;
  uint32_t word = GV_ES_BIT_DDGV;
  const struct {
    int column;
    uint32_t bit;
  } options[] = {{5, 0x10000000u},  {6, 0x00200000u},  {9, 0x00400000u},  {10, 0x40000000u}, {11, 0x80000000u},
                 {12, 0x00800000u}, {13, 0x20000000u}, {14, 0x02000000u}, {15, 0x01000000u}, {18, 0x00100000u}};
  for (const auto& o : options)
    if (Option(page, o.column)) word |= o.bit;
  // The case counts only together with the option of column 11; without it neither case bit is
  // set.
  if (word & 0x80000000u) {
    const long kase = Number(page, 8);
    if (kase == 1) word |= 0x04000000u;
    if (kase >= 2) word |= 0x08000000u;
  }
  // One message for each of columns 1 to 3, in that order.
  const UINT messages[] = {3844, 3845, 3846};
  std::wstring names[3];
  for (int column = 1; column <= 3; ++column) {
    names[column - 1] = Cell(page, column, 100);
    if (names[column - 1].empty()) {
      Refuse(dialog, request, messages[column - 1], true);
      // The first empty one of the three is named and its cell gets the focus. The record is still
      // untouched then, as the names are copied after the loop.
      GveSetCurrentCell(page, 1, column);
      SetFocus(page);
      return 0;
    }
  }
  out->texts[1] = PoolCopy(request, names[0]);
  out->texts[2] = PoolCopy(request, names[1]);
  out->texts[3] = PoolCopy(request, names[2]);
  out->editStyle = static_cast<int32_t>(word);
  out->kindValue = static_cast<int16_t>(Number(page, 7));
  // The record starts as a copy of the old style, so a code list of another kind has to be dropped
  // here.
  out->codeTable = nullptr;
  const long width = Number(page, 16);
  // Zero, which an empty cell also gives, is stored as 100.
  out->kindShorts[0] = static_cast<int16_t>(width == 0 ? 100 : width);
  out->kindShorts[1] = static_cast<int16_t>(Number(page, 17));
  out->accelerator = FirstOf(Cell(page, 4, 8));
  return 1;
}

// Entries are found by kind id, so their order is free. The edit mask entry has no functions of
// its own: they come from pgvSetEditMaskPage, and callers have to treat that kind separately.
const GvEditStylePageEntry kPages[] = {
    {GV_ES_KIND_CHECKBOX, GV_ES_PAGE_CHECKBOX, GV_ES_BIT_CHECKBOX, L"es_checkbox", 8, LoadCheckBox, ReadCheckBox},
    {GV_ES_KIND_DROPDOWNREPORT, GV_ES_PAGE_DROPDOWNREPORT, GV_ES_BIT_DDGV, L"es_ddgv", 17, LoadDropDown, ReadDropDown},
    {GV_ES_KIND_DROPDOWNLIST, GV_ES_PAGE_DROPDOWNLIST, GV_ES_BIT_DDLB, L"es_listbox", 11, LoadListBox, ReadListBox},
    {GV_ES_KIND_EDIT, GV_ES_PAGE_EDIT, GV_ES_BIT_EDIT, L"es_edit", 16, LoadEdit, ReadEdit},
    {GV_ES_KIND_EDITMASK, GV_ES_PAGE_MASKS, GV_ES_BIT_EDITMASK, L"es_emmasks", 6, nullptr, nullptr},
    {GV_ES_KIND_RADIOBUTTONS, GV_ES_PAGE_RADIOBUTTONS, GV_ES_BIT_RADIOBUTTONS, L"es_radio", 4, LoadRadio, ReadRadio},
};

// The page set's field of a page control.
HWND* PageField(GvEditStylePages* pages, int control) {
  // Anything not named falls to the masks field. The answer is a pointer to the field, so the
  // caller can store the control it looks up.
  switch (control) {
    case GV_ES_PAGE_CHECKBOX:
      return &pages->checkBox;
    case GV_ES_PAGE_EDIT:
      return &pages->edit;
    case GV_ES_PAGE_RADIOBUTTONS:
      return &pages->radioButtons;
    case GV_ES_PAGE_DROPDOWNLIST:
      return &pages->dropDownList;
    case GV_ES_PAGE_DROPDOWNREPORT:
      return &pages->dropDownReport;
    default:
      return &pages->masks;
  }
}

// The entry a kind shows with: the edit mask's without its registered page is the edit's.
const GvEditStylePageEntry* Shown(int kindId) {
  const GvEditStylePageEntry* entry = pgvEditStylePageOfKind(kindId);
  // Both functions have to be registered. A mask style is otherwise shown on the edit page, and
  // pgvApplyEditStylePage makes the matching choice when it reads.
  if (entry && entry->kindId == GV_ES_KIND_EDITMASK && !(g_maskLoad && g_maskRead))
    return pgvEditStylePageOfKind(GV_ES_KIND_EDIT);
  return entry;
}

}  // namespace

const GvEditStylePageEntry* pgvEditStylePageOfKind(int kindId) {
  for (const GvEditStylePageEntry& entry : kPages)
    if (entry.kindId == kindId) return &entry;
  // Kind 0, the value used when the Style list has no selection, ends up here.
  return nullptr;
}

int pgvSetEditMaskPage(GvEditStylePageLoad load, GvEditStylePageRead read) {
  // The return value lets another source file call this from a constant's initializer, as the edit
  // mask page does.
  g_maskLoad = load;
  g_maskRead = read;
  return 1;
}

int pgvSetNamedEditStyleSaver(GvNamedEditStyleSaver save) {
  g_namedSaver = save;
  return 1;
}

// Shows the page of the record's kind with the record loaded into it.
void pgvShowEditStylePage(HWND dialog, const KcDbEditStyleBlock* record, GvEditStyleRequest* request) {
  GvEditStylePages* pages = request ? request->pages : nullptr;
  if (!dialog || !record || !pages) return;
  const uint32_t word = WordOf(record);
  // The bits are tested in this order and the first one set decides. A word with no kind bit is
  // shown as an edit style.
  const int kindId = word & GV_ES_BIT_CHECKBOX       ? GV_ES_KIND_CHECKBOX
                     : word & GV_ES_BIT_EDIT         ? GV_ES_KIND_EDIT
                     : word & GV_ES_BIT_RADIOBUTTONS ? GV_ES_KIND_RADIOBUTTONS
                     : word & GV_ES_BIT_DDLB         ? GV_ES_KIND_DROPDOWNLIST
                     : word & GV_ES_BIT_DDGV         ? GV_ES_KIND_DROPDOWNREPORT
                     : word & GV_ES_BIT_EDITMASK     ? GV_ES_KIND_EDITMASK
                                                     : GV_ES_KIND_EDIT;
  const GvEditStylePageEntry* entry = Shown(kindId);
  HWND* field = PageField(pages, entry->control);
  if (!*field) {
    *field = GetDlgItem(dialog, entry->control);
    // First use of this page control: its notices are switched on and it gets the single row that
    // the loaders write to. The report search runs here too, so it is done once for each dialog
    // and not at every kind switch.
    GveSetEventMask(*field, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
    SendMessageW(*field, GV_MSG_INSERT_ROW, 0, 0);
    if (entry->kindId == GV_ES_KIND_DROPDOWNREPORT) pgvListDropDownReports(request);
  }
  HWND page = *field;
  // The table is placed only when the page changes. The edit page is missing below because
  // LoadEdit places the table itself, depending on the record.
  const bool current = pages->current == page;
  if (!current && (entry->kindId == GV_ES_KIND_CHECKBOX || entry->kindId == GV_ES_KIND_DROPDOWNREPORT))
    PlaceFor(dialog, entry->kindId, false);
  if (!current && (entry->kindId == GV_ES_KIND_RADIOBUTTONS || entry->kindId == GV_ES_KIND_DROPDOWNLIST))
    PlaceFor(dialog, entry->kindId, true);
  // Painting stops while the cells are filled, and the page is invalidated at the end to show them
  // in one go.
  SendMessageW(page, WM_SETREDRAW, FALSE, 0);
  // A drop-down report record's report gives the page's column lists before its cells are
  // loaded.
  if (entry->kindId == GV_ES_KIND_DROPDOWNREPORT && (word & GV_ES_BIT_DDGV) && record->texts[1] && record->texts[1][0])
    pgvListDropDownColumns(record->texts[1], page, request);
  // The pointer is not null here, since Shown returns the mask entry only when both functions are
  // registered.
  if (entry->kindId == GV_ES_KIND_EDITMASK) g_maskLoad(dialog, record, pages);
  else entry->load(dialog, record, pages);
  SendMessageW(page, WM_SETREDRAW, TRUE, 0);
  // The old page goes after the new one is loaded. The edit mask page is made of several controls,
  // so its options, list and label have to be hidden with it; the mask loader shows them again.
  if (pages->current && !current) {
    ShowWindow(pages->current, SW_HIDE);
    if (pages->current == pages->masks)
      for (int id : {GV_ES_MASK_OPTIONS, GV_ES_MASK_LIST, GV_ES_MASK_LIST_LABEL})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  }
  // BackIntoPage and the code table notices go by this field to tell which page is in front.
  pages->current = page;
  InvalidateRect(page, nullptr, TRUE);
  ShowWindow(page, SW_SHOW);
}

int pgvApplyEditStylePage(HWND dialog, GvEditStyleRequest* request) {
  if (!dialog || !request || !request->pages || !request->style) return 0;
  HWND list = GetDlgItem(dialog, GV_ES_STYLE_LIST);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // The kind comes from the Style list, not from the page in front, so SwitchKind has to keep the
  // two together.
  const int kindId = at < 0 ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, at, 0));
  const GvEditStylePageEntry* entry = pgvEditStylePageOfKind(kindId);
  if (!entry) return 0;
  GvEditStylePageRead read = entry->kindId == GV_ES_KIND_EDITMASK ? g_maskRead : entry->read;
  // With no mask page registered the edit page is the one showing, so its reader is used.
  if (!read) read = ReadEdit;
  // The page is read into a copy: the record changes only when it is stored.
  KcDbEditStyleBlock out = *request->style;
  if (!read(dialog, request, &out)) return 0;
  // Without the store flag the call only checks the page: a property page that is being left asks
  // for that, while OK and Apply set the flag.
  if (request->pages->flags & GV_ES_PAGES_STORE) {
    StoreName(dialog, request, &out);
    *request->style = out;
  }
  return 1;
}

namespace {

GvEditStyleRequest* RequestOf(HWND dialog) {
  return static_cast<GvEditStyleRequest*>(pgvDialogPropertyGet(dialog, kProperty));
}

void Status(GvEditStyleRequest* request, UINT id) {
  if (request->context) SyStatusText(request->context, kxgvd::Module(), id, 0);
}

void FillStyleList(HWND dialog) {
  HWND list = GetDlgItem(dialog, GV_ES_STYLE_LIST);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // The loop needs the six kind ids to be consecutive and the message strings to follow the same
  // order from 3245 on.
  for (int kindId = GV_ES_KIND_CHECKBOX; kindId <= GV_ES_KIND_RADIOBUTTONS; ++kindId) {
    wchar_t text[64] = {};
    pgvLoadMessage(kxgvd::Module(), text, static_cast<UINT>(3245 + kindId - GV_ES_KIND_CHECKBOX));
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The id travels as item data, so a kind is found whatever its position in the list.
    SendMessageW(list, CB_SETITEMDATA, at, kindId);
  }
}

void SelectKind(HWND dialog, int kindId) {
  HWND list = GetDlgItem(dialog, GV_ES_STYLE_LIST);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  // Setting the selection by message sends no change notice, so SwitchKind does not run and the
  // page just loaded stays.
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessageW(list, CB_GETITEMDATA, i, 0) == kindId) SendMessageW(list, CB_SETCURSEL, i, 0);
}

KcDbTransaction* TransactionOf(GvEditStyleRequest* request) {
  // Without a context there is no transaction, and the callers then go on without a catalogue.
  return request->context ? static_cast<KcDbTransaction*>(request->context->transaction) : nullptr;
}

// The named style `name` as the request's loaded style, when the catalogue has it.
void LoadNamed(GvEditStyleRequest* request, const wchar_t* name) {
  KcDbTransaction* t = TransactionOf(request);
  if (!t || !name || !*name) return;
  // The catalogue is read at first need and kept by the transaction.
  if (!KcDbEditStylesLoaded(t)) KcDbLoadEditStyles(t);
  if (!KcDbFindStoredEditStyle(t, name)) return;
  KcDbEditStyleRequest load = {};
  load.owner = request->context;
  load.pool = request->pool;
  load.subPool = request->subPool;
  // The loaded field is set on success alone. The block belongs to the request's pool, and the
  // caller frees it after showing it.
  if (KcDbLoadNamedEditStyle(t, &load, name) && load.block) request->loaded = load.block;
}

void FillNameList(HWND dialog, GvEditStyleRequest* request) {
  HWND list = GetDlgItem(dialog, GV_ES_NAME_LIST);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  KcDbTransaction* t = TransactionOf(request);
  if (!t) return;
  // If the catalogue cannot be read, the record's style name is dropped, as it cannot be looked
  // up.
  if (!KcDbEditStylesLoaded(t) && !KcDbLoadEditStyles(t)) request->style->name[0] = L'\0';
  for (int32_t i = 0, n = KcDbStoredEditStyleCount(t); i < n; ++i) {
    const KcDbStoredEditStyle* row = KcDbStoredEditStyleAt(t, i);
    // Rows of a stored style are numbered, and the one numbered 1 stands for the style in the
    // list.
    if (!row || !row->name || row->sequence != 1) continue;
    // A mask style is listed only when its mask type (the first digit of its second value)
    // is the column's.
    if (row->kindCode == KC_DB_STYLE_KIND_EDITMASK) {
      // A missing value counts as 0, the string type. For a date column, data type 4, the type
      // index is 2, so only mask styles whose value starts with "2" are offered.
      const wchar_t digit = row->value2 && *row->value2 ? row->value2[0] : L'0';
      if (digit != static_cast<wchar_t>(L'0' + pgvMaskTypeIndex(request->style->kindShorts[2]))) continue;
    }
    // A name already in the list is not added again.
    if (SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row->name)) < 0)
      SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->name));
  }
}

void SetUp(HWND dialog, GvEditStyleRequest* request) {
  GvEditStylePages* pages = request->pages;
  Status(request, 3972);
  if (HDC dc = GetDC(dialog)) {
    // The field's own font is measured, and the old font is selected again before the context is
    // released.
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, GV_ES_NAME_FIELD, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    pages->fontWeight = metrics.tmWeight;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }
  // 30 characters, which fits the 31-character buffers used when the names are read.
  SendDlgItemMessageW(dialog, GV_ES_NAME_LIST, CB_LIMITTEXT, 30, 0);
  SendDlgItemMessageW(dialog, GV_ES_NAME_FIELD, EM_LIMITTEXT, 30, 0);
  KcDbEditStyleBlock* record = request->style;
  const bool catalogue = request->flags & GV_ES_CATALOGUE;
  if (catalogue || (request->flags & GV_ES_NAME_GIVEN)) {
    ShowWindow(GetDlgItem(dialog, GV_ES_NAME_LIST), SW_HIDE);
    if (catalogue) {
      // An existing catalogue style is edited from its stored form. If it is not found, the record
      // becomes a nameless edit style, which is the start for a new one.
      LoadNamed(request, record->name);
      if (!request->loaded) {
        record->name[0] = L'\0';
        record->editStyle = GV_ES_BIT_EDIT;
      }
    }
  } else {
    ShowWindow(GetDlgItem(dialog, GV_ES_NAME_FIELD), SW_HIDE);
    FillNameList(dialog, request);
  }
  // The data type belongs to the column being edited, not to the named style, and the mask page
  // picks its type by it.
  if (request->loaded) request->loaded->kindShorts[2] = record->kindShorts[2];
  const KcDbEditStyleBlock* shown = request->loaded ? request->loaded : record;
  pgvPrepareCodeTableGrid(dialog, GV_ES_CODE_TABLE);
  GveSetEventMask(CodeTable(dialog), 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  ShowWindow(CodeTable(dialog), SW_HIDE);
  // All pages start hidden; pgvShowEditStylePage brings up the one that fits the record.
  for (int id : {114, 115, 116, 117, 118, 119, 125, 124, 126}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  // Cleared before the page loads, so that change notices during the load find no named style to
  // detach.
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
  pgvShowEditStylePage(dialog, shown, request);
  if ((catalogue && !(request->flags & GV_ES_NEW_STYLE)) || (request->flags & GV_ES_NAME_GIVEN)) {
    wchar_t name[31] = {};
    wcsncpy(name, shown->name, 30);
    SetDlgItemTextW(dialog, GV_ES_NAME_FIELD, name);
    // The name and the kind can be changed here only when the caller gave the name and the page
    // set carries the host name flag. An existing catalogue style keeps both fixed.
    const bool open = (request->flags & GV_ES_NAME_GIVEN) && (pages->flags & GV_ES_PAGES_HOST_NAME);
    EnableWindow(GetDlgItem(dialog, GV_ES_NAME_FIELD), open);
    EnableWindow(GetDlgItem(dialog, GV_ES_STYLE_LIST), open);
  } else if (shown->name[0]) {
    const LRESULT at = SendDlgItemMessageW(dialog, GV_ES_NAME_LIST, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(shown->name));
    // The flag records that the page shows a named style unchanged, which is what Detach looks
    // for.
    if (at >= 0) {
      SendDlgItemMessageW(dialog, GV_ES_NAME_LIST, CB_SETCURSEL, at, 0);
      request->flags |= GV_ES_NAMED_SHOWN;
    }
  }
  FillStyleList(dialog);
  pages->kindId = static_cast<int16_t>(pgvEditStyleKindId(shown));
  SelectKind(dialog, pages->kindId);
  if (request->loaded) {
    // This has to come after the last use of the record shown, which may point into this block.
    KcDbFreeEditStyleBlock(request->pool, request->loaded, 1);
    request->loaded = nullptr;
  }
  Status(request, 3600);
}

void SwitchKind(HWND dialog, GvEditStyleRequest* request, bool modal) {
  HWND list = GetDlgItem(dialog, GV_ES_STYLE_LIST);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  const int kindId = at < 0 ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, at, 0));
  // Choosing the same kind again returns early and keeps what has been entered.
  if (!kindId || kindId == request->pages->kindId) return;
  request->pages->kindId = static_cast<int16_t>(kindId);
  // The new page starts from an empty record that keeps just the column's data type and the new
  // kind. Settings of the old kind are not carried over, and the stored record stays as it is
  // until the page is stored.
  KcDbEditStyleBlock fresh = {};
  fresh.kindShorts[2] = request->style->kindShorts[2];
  fresh.editStyle = static_cast<int32_t>(pgvEditStyleKindBit(kindId));
  // The modal dialog gives a new drop-down report the option of its page's column 18.
  if (modal && kindId == GV_ES_KIND_DROPDOWNREPORT) fresh.editStyle |= 0x100000;
  // The pages share one code table, so the rows of the old kind are removed first.
  SendMessageW(CodeTable(dialog), GV_MSG_RESET, 0, 0);
  pgvShowEditStylePage(dialog, &fresh, request);
}

// The code table's Add, Delete and Insert.
void CodeTableButton(HWND dialog, GvEditStyleRequest* request, int id) {
  HWND table = CodeTable(dialog);
  if (id == GV_ES_CODE_DELETE) {
    const LRESULT row = SendMessageW(table, GV_MSG_CURRENT_ROW, 0, 0);
    SendMessageW(table, GV_MSG_DELETE_ROW, 0, row > 0 ? row : 0);
    // A deletion marks the list as changed here, while a new row does so once something is typed
    // into it.
    request->pages->flags |= GV_ES_PAGES_CODES_CHANGED;
  } else {
    // Add and Insert use the same message: Insert passes the current row, Add passes 0.
    const LRESULT current = id == GV_ES_CODE_INSERT ? SendMessageW(table, GV_MSG_CURRENT_ROW, 0, 0) : 0;
    const LRESULT row = SendMessageW(table, GV_MSG_INSERT_ROW, 0, current > 0 ? current : 0);
    // The new row is scrolled into view and its first cell made current, unless the insertion
    // failed.
    if (row > 0) {
      SendMessageW(table, GV_MSG_SCROLL_TO_ROW, 0, row);
      GveSetCurrentCell(table, static_cast<int32_t>(row), 1);
    }
  }
  SetFocus(table);
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), pgvListRowCount(table) > 1);
}

// The edit page's code-table option changed: the table follows it.
void EditCodeOption(HWND dialog, GvEditStyleRequest* request) {
  HWND page = request->pages->edit;
  // The notice comes for any option of the page, so the current column tells whether it was the
  // code table option.
  if (!page || SendMessageW(page, GV_MSG_CURRENT_COLUMN, 0, 0) != 5) return;
  const bool on = Cell(page, 5, 8) != L"0";
  PlaceFor(dialog, GV_ES_KIND_EDIT, on);
  if (on) {
    // Rows already there are kept; an empty table gets one row to type in.
    if (pgvListRowCount(CodeTable(dialog)) == 0) SendMessageW(CodeTable(dialog), GV_MSG_INSERT_ROW, 0, 0);
  } else {
    // Column 6 depends on the code table, so it is switched off with it and the rows are dropped.
    SetCell(page, 6, L"0");
    SendMessageW(CodeTable(dialog), GV_MSG_RESET, 0, 0);
  }
  EnableCodeTable(dialog, on);
  // Overrules what EnableCodeTable chose for Delete. CodeTableButton turns it on again once there
  // are two rows.
  EnableWindow(GetDlgItem(dialog, GV_ES_CODE_DELETE), FALSE);
}

void End(HWND dialog, GvEditStyleRequest* request, int result) {
  // Removed before the dialog ends, so that later messages find no request and are left alone.
  pgvDialogPropertyRemove(dialog, kProperty);
  // pdxColEditStyleDialog allocated this record for catalogue mode, so it is freed here. In the
  // other mode the record belongs to the caller and has to survive the dialog.
  if ((request->flags & GV_ES_CATALOGUE) && request->style) {
    KcDbFreeEditStyleBlock(request->pool, request->style, 1);
    request->style = nullptr;
  }
  EndDialog(dialog, result);
}

// OK: the named style saved in catalogue mode; otherwise the page stored into the record
// and applied to the report column.
void Ok(HWND dialog, GvEditStyleRequest* request) {
  if (request->flags & GV_ES_CATALOGUE) {
    // The dialog closes only if a saver is registered and reports success; otherwise it stays open
    // with the entries kept.
    if (g_namedSaver && g_namedSaver(dialog, request)) End(dialog, request, 1);
    return;
  }
  // The flag is set for this one call and taken back whatever the result, so that a later check
  // does not store by accident.
  request->pages->flags |= GV_ES_PAGES_STORE;
  const int stored = pgvApplyEditStylePage(dialog, request);
  request->pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_STORE);
  if (!stored) return;
  // The record is already stored at this point. The dialog closes even when the report refuses the
  // text, since pgvModifyEditStyle shows the message itself.
  pgvModifyEditStyle(request);
  End(dialog, request, 1);
}

}  // namespace

namespace {

// Property page: a named style stays selected only while it is shown unchanged.
void Detach(HWND dialog, GvEditStyleRequest* request, bool modal) {
  if (modal || !(request->flags & GV_ES_NAMED_SHOWN)) return;
  // Refilling the list removes its selection, so the property page no longer claims the named
  // style. The flag is then cleared, and further edits return at the test above without another
  // refill.
  FillNameList(dialog, request);
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
}

// Property page: the Name list's choice shows the named style.
void ChooseNamed(HWND dialog, GvEditStyleRequest* request) {
  wchar_t name[31] = {};
  GetDlgItemTextW(dialog, GV_ES_NAME_LIST, name, 31);
  wmemcpy(request->styleName, name, 31);
  // Off while the new style is loaded, for the reason SetUp clears it; it is set again in the last
  // step.
  request->flags &= static_cast<uint8_t>(~GV_ES_NAMED_SHOWN);
  LoadNamed(request, name);
  // A name the catalogue does not have leaves the page alone, and the refilled list shows no
  // selection.
  if (!request->loaded) {
    FillNameList(dialog, request);
    return;
  }
  SendMessageW(CodeTable(dialog), GV_MSG_RESET, 0, 0);
  pgvShowEditStylePage(dialog, request->loaded, request);
  request->pages->kindId = static_cast<int16_t>(pgvEditStyleKindId(request->loaded));
  SelectKind(dialog, request->pages->kindId);
  // Freed after the kind id has been taken from it. Clearing the pointer also keeps the next
  // LoadNamed from passing off this block as its own result.
  KcDbFreeEditStyleBlock(request->pool, request->loaded, 1);
  request->loaded = nullptr;
  request->flags |= GV_ES_NAMED_SHOWN;
}

// Focus to cell (1, COLUMN) of a page control; false when the control refused the cell.
bool FocusCell(HWND control, int column) {
  if (!control) return false;
  const bool taken = GveSetCurrentCell(control, 1, column) >= 0;
  // The control gets the focus even when it refuses the cell; the caller decides by the answer
  // whether to move on.
  SetFocus(control);
  return taken;
}

// Focus to OK, or to the Style list on the property page (its template has no OK).
void FocusOk(HWND dialog) {
  HWND ok = GetDlgItem(dialog, IDOK);
  // The Style list stands in where there is no OK button, so the focus has a target in both forms.
  SetFocus(ok ? ok : GetDlgItem(dialog, GV_ES_STYLE_LIST));
}

// Leaving the code table backward: the last option of the page shown.
void BackIntoPage(GvEditStyleRequest* request) {
  GvEditStylePages* pages = request->pages;
  HWND page = pages->current;
  // Column 1 is the target for a page without a branch below. With no page in front, FocusCell
  // gets null and does nothing.
  int column = 1;
  if (page && page == pages->edit) column = 16;
  else if (page && page == pages->radioButtons) column = 4;
  else if (page && page == pages->dropDownList) column = 11;
  else if (page && page == pages->masks) {
    // Edits of the table reach the test field before the focus goes back to the options.
    if (pages->flags & GV_ES_PAGES_CODES_CHANGED) pgvCommitMaskCodeTable(pages, request);
    // A string mask goes to column 8 and the other types to column 10.
    FocusCell(pages->maskOptions, pages->maskType == 1 ? 8 : 10);
    return;
  }
  FocusCell(page, column);
}

// The edit mask page's controls and the pages' tab-out notices; true when handled.
bool PageNotice(HWND dialog, GvEditStyleRequest* request, int id, int code, bool modal) {
  GvEditStylePages* pages = request->pages;
  // This range test needs the page ids to be consecutive. For all the pages, notice 2305 moves the
  // focus back to the Style list.
  if (id >= GV_ES_PAGE_CHECKBOX && id <= GV_ES_PAGE_MASKS && code == 2305) {
    SetFocus(GetDlgItem(dialog, GV_ES_STYLE_LIST));
    return true;
  }
  switch (id) {
    case GV_ES_PAGE_CHECKBOX:
    case GV_ES_PAGE_DROPDOWNREPORT:
      if (code != 2304) return false;
      FocusOk(dialog);
      return true;
    case GV_ES_PAGE_EDIT:
    case GV_ES_PAGE_RADIOBUTTONS:
    case GV_ES_PAGE_DROPDOWNLIST:
      if (code != 2304) return false;
      // Notice 2304 moves the focus forward into the code table. When the table refuses the cell,
      // the modal dialog goes on to OK from the edit page; the property page stays put.
      if (!FocusCell(CodeTable(dialog), 1) && modal && id == GV_ES_PAGE_EDIT) FocusOk(dialog);
      return true;
    case GV_ES_PAGE_MASKS:
      if (code == 2304) {
        FocusCell(pages->maskOptions, 1);
      } else if (code == 2316) {
        // A test value typed in another column does not alter the style, so the named style is
        // given up only for the mask column.
        if (SendMessageW(pages->masks, GV_MSG_CURRENT_COLUMN, 0, 0) == 1) Detach(dialog, request, modal);
        pgvApplyMaskText(pages);
      } else if (code == 2309 && (pages->flags & GV_ES_PAGES_PENDING_TEXT)) {
        // pgvApplyMaskText raised this flag while the mask was being typed. It is cleared before
        // the text is accepted, so one edit is taken once.
        pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_PENDING_TEXT);
        SendMessageW(pages->masks, GV_MSG_ACCEPT_TEXT, 0, 0);
      }
      return true;
    case GV_ES_MASK_LIST:
      if (code == LBN_SELCHANGE) {
        // The named style is given up first, then the mask changes, as in the other branches that
        // edit the style.
        Detach(dialog, request, modal);
        pgvPickMask(dialog, pages);
      }
      return true;
    case GV_ES_MASK_OPTIONS:
      // A changed option acts at once, while typed spin values are noted on 2316 and sent to the
      // test field on 2309.
      if (code == 256) {
        Detach(dialog, request, modal);
        pgvMaskOptionChanged(request, dialog);
      } else if (code == 2304) {
        if (!FocusCell(CodeTable(dialog), 1) && modal) FocusOk(dialog);
      } else if (code == 2305) {
        // Going back leads to column 2 of the masks control, which is the string type's test
        // column.
        FocusCell(pages->masks, 2);
      } else if (code == 2309) {
        pgvReadMaskSpin(pages);
      } else if (code == 2316) {
        Detach(dialog, request, modal);
        pgvNoteMaskEdit(pages);
      }
      return true;
    case GV_ES_CODE_TABLE:
      if (code == 2304) {
        if (modal) {
          // Table changes are pushed into the mask's test field on leaving, and only when there
          // are some. Other pages have no test field.
          if (pages->current == pages->masks && (pages->flags & GV_ES_PAGES_CODES_CHANGED))
            pgvCommitMaskCodeTable(pages, request);
          SetFocus(GetDlgItem(dialog, GV_ES_CODE_ADD));
        } else {
          // On the property page going forward leads back into the page, where the modal dialog
          // goes on to its Add button.
          BackIntoPage(request);
        }
        return true;
      }
      if (code == 2305) {
        BackIntoPage(request);
        return true;
      }
      if (code == 2309) {
        if (pages->current == pages->masks && (pages->flags & GV_ES_PAGES_CODES_CHANGED))
          pgvCommitMaskCodeTable(pages, request);
        return true;
      }
      // The table's other notices, typing among them, are handled by Command.
      return false;
    default:
      return false;
  }
}

// Always Show List (column 5) and the arrow (8 of the list box page, 6 of the drop-down
// report page): the one just cleared clears the other (both tests at once after every change
// would clear an option as soon as it is set while the other is clear).
void PairOptions(HWND page, int id) {
  // With both options on, clearing column 5 also clears the other one; setting either leaves its
  // partner alone.
  const int other = id == GV_ES_PAGE_DROPDOWNLIST ? 8 : 6;
  const LRESULT column = SendMessageW(page, GV_MSG_CURRENT_COLUMN, 0, 0);
  if (column == 5 && Cell(page, 5, 8) == L"0") SetCell(page, other, L"0");
  if (column == other && Cell(page, other, 8) == L"0") SetCell(page, 5, L"0");
}

// The commands both forms share; true when handled.
bool Command(HWND dialog, GvEditStyleRequest* request, int id, int code, bool modal) {
  // The focus and mask notices come first. A true answer ends the command, so the cases below see
  // only what PageNotice passed on.
  if (PageNotice(dialog, request, id, code, modal)) return true;
  switch (id) {
    case GV_ES_NAME_LIST:
      // In the modal dialog a choice in this list loads nothing; its text is read as the style's
      // name when the page is stored.
      if (!modal && code == CBN_SELCHANGE) ChooseNamed(dialog, request);
      return true;
    case GV_ES_STYLE_LIST:
      if (code == CBN_SELCHANGE) {
        Detach(dialog, request, modal);
        SwitchKind(dialog, request, modal);
      }
      return true;
    case GV_ES_CODE_ADD:
    case GV_ES_CODE_DELETE:
    case GV_ES_CODE_INSERT:
      if (code == BN_CLICKED) {
        Detach(dialog, request, modal);
        CodeTableButton(dialog, request, id);
      }
      return true;
    case GV_ES_PAGE_EDIT:
      // 256 follows a changed option and may show or hide the code table; 2316 follows typing and
      // just gives up the named style.
      if (code == 256) {
        Detach(dialog, request, modal);
        EditCodeOption(dialog, request);
      }
      if (code == 2316) Detach(dialog, request, modal);
      return true;
    case GV_ES_PAGE_CHECKBOX:
    case GV_ES_PAGE_RADIOBUTTONS:
      if (code == 256 || code == 2316) Detach(dialog, request, modal);
      return true;
    case GV_ES_PAGE_DROPDOWNLIST:
    case GV_ES_PAGE_DROPDOWNREPORT:
      // Another report named in column 1: its column lists.
      if (id == GV_ES_PAGE_DROPDOWNREPORT && code == 256 && request->pages->dropDownReport &&
          SendMessageW(request->pages->dropDownReport, GV_MSG_CURRENT_COLUMN, 0, 0) == 1)
        pgvListDropDownColumns(nullptr, request->pages->dropDownReport, request);
      if (code == 256 || code == 2316) {
        Detach(dialog, request, modal);
        // The property page keeps the list and its arrow together: one cleared clears the other.
        if (!modal && (id == GV_ES_PAGE_DROPDOWNLIST || code == 256)) PairOptions(GetDlgItem(dialog, id), id);
      }
      return true;
    case GV_ES_CODE_TABLE:
      if (code == 2316) {
        Detach(dialog, request, modal);
        // Read by the mask page's handlers, which push the table into the test field when the
        // focus moves on.
        request->pages->flags |= GV_ES_PAGES_CODES_CHANGED;
      }
      if (code == 2307) CodeTableButton(dialog, request, GV_ES_CODE_ADD);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The modal form. The request arrives with the initialization and is kept as a window property,
// from which the later messages fetch it. Without its page set and record, or when the property
// cannot be set, the dialog ends with 0. OK and Cancel end it with 1 and 0, and other commands go
// to the handling shared with the property page.
extern "C" INT_PTR __stdcall PGV_ColEditStyleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<GvEditStyleRequest*>(lparam);
    if (!request || !request->pages || !request->style || !pgvDialogPropertyOpen(dialog, kProperty, request)) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    KcDlgCenter(dialog);
    SetUp(dialog, request);
    return TRUE;
  }
  GvEditStyleRequest* request = RequestOf(dialog);
  // Messages that arrive before the initialization or after End find no request and are left to
  // the default handling.
  if (!request || message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  switch (id) {
    case IDOK:
      Ok(dialog, request);
      return TRUE;
    case IDCANCEL:
      End(dialog, request, 0);
      return TRUE;
    case 130:
      if (request->context) SyShowHelp(request->context, kHelpTopic);
      return TRUE;
    default:
      return Command(dialog, request, id, HIWORD(wparam), true) ? TRUE : 0;
  }
}

// The property page form. It has no OK of its own: leaving the page checks it, and Apply checks
// and stores it. The request is kept as dialog data, and messages are ignored as long as it lacks
// a page set or a record.
extern "C" INT_PTR __stdcall PGV_PropColEditStyleProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR answer = FALSE;
  if (message == WM_INITDIALOG) {
    auto* request = static_cast<GvEditStyleRequest*>(KcDlgSetData(page, lparam));
    // Called before the test below, so it has the chance to supply the page set and the record.
    if (request && request->startUp) request->startUp(request);
    if (request && request->pages && request->style) {
      SetUp(page, request);
      // Filling the controls in SetUp can mark the page as changed, so that mark is taken back.
      PropSheet_UnChanged(GetParent(page), page);
    }
    KcDlgDefaultMessage(page, message);
    return TRUE;
  }
  auto* request = static_cast<GvEditStyleRequest*>(KcDlgGetData(page));
  if (request && request->pages && request->style) {
    if (message == WM_COMMAND) {
      const int id = LOWORD(wparam);
      // The masks control's commands outside its mask column do not change the page.
      if (id != GV_ES_PAGE_MASKS || SendMessageW(GetDlgItem(page, id), GV_MSG_CURRENT_COLUMN, 0, 0) == 1)
        KcDlgCommand(page, message, wparam, lparam);
      // Commands outside the id range of the page's own controls are not passed on.
      answer = id >= GV_ES_NAME_LIST && id <= GV_ES_MASK_OPTIONS && Command(page, request, id, HIWORD(wparam), false)
                   ? TRUE
                   : FALSE;
    } else if (message == WM_NOTIFY) {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      const bool apply = notice->code == static_cast<UINT>(PSN_APPLY);
      if (notice->code == static_cast<UINT>(PSN_HELP)) {
        if (request->context) SyShowHelp(request->context, kHelpTopic);
        answer = TRUE;
      } else if ((apply || notice->code == static_cast<UINT>(PSN_KILLACTIVE)) && IsWindowVisible(GetParent(page))) {
        // Apply stores the page. Leaving it runs the same reader as a check, without changing the
        // record.
        if (apply) request->pages->flags |= GV_ES_PAGES_STORE;
        else request->pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_STORE);
        LRESULT result = 0;
        if (!pgvApplyEditStylePage(page, request)) {
          // 1 keeps the property sheet on this page, because a reader has refused an entry and has
          // already shown its message.
          result = 1;
        } else if (apply && request->apply && request->apply(request)) {
          // The changed mark goes away only when the host's apply function reports success.
          PropSheet_UnChanged(GetParent(page), page);
        }
        request->pages->flags &= static_cast<uint8_t>(~GV_ES_PAGES_STORE);
        // A dialog procedure returns such a result through DWLP_MSGRESULT; its own return value of
        // TRUE only says that the notice was handled.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
        answer = TRUE;
      }
    }
  }
  KcDlgDefaultMessage(page, message);
  return answer;
}

// Runs the modal dialog and returns 1 for OK and 0 for anything else, a missing pool, a failed
// allocation or a dialog that could not be created included. Catalogue mode brings its own record,
// made here from the style name and freed by End; the other mode works on the caller's record and
// needs one.
extern "C" int16_t __stdcall pdxColEditStyleDialog(HWND owner, GvEditStyleRequest* request) {
  if (!request || !request->pool) return 0;
  if (request->flags & GV_ES_CATALOGUE) {
    auto* record = static_cast<KcDbEditStyleBlock*>(KcPoolAlloc(request->pool, sizeof(KcDbEditStyleBlock), nullptr));
    if (!record) return 0;
    // Zeroing ends the name as well: the copy below takes up to 30 characters and adds no
    // terminator to a name that long.
    memset(record, 0, sizeof(*record));
    wcsncpy(record->name, request->styleName, 30);
    request->style = record;
    // Tells the two owners of the record apart; the other branch sets the flag.
    request->flags &= static_cast<uint8_t>(~GV_ES_CALLER_RECORD);
  } else {
    if (!request->style) return 0;
    request->flags |= GV_ES_CALLER_RECORD;
  }
  auto* pages = static_cast<GvEditStylePages*>(KcPoolAlloc(request->pool, sizeof(GvEditStylePages), request->subPool));
  if (!pages) return 0;
  // The zeroed fields mean that no page control has been looked up yet, which pgvShowEditStylePage
  // relies on.
  memset(pages, 0, sizeof(*pages));
  request->pages = pages;
  // The template's report controls can be created only after their window class is registered.
  GveRegisterControlClass();
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int result =
      KcDialogBoxParam(kxgvd::Module(), kTemplate, owner, PGV_ColEditStyleProc, reinterpret_cast<LPARAM>(request));
  SetCursor(old);
  // Only 1 passes as success, so a failure value of the dialog call also becomes 0.
  return static_cast<int16_t>(result == 1 ? 1 : 0);
}

// Reads a column's data type and edit style from the report into the request's record. It returns
// without a change when the record, the report or the column name is missing. The kind's own
// describe function fills in the rest.
extern "C" void __stdcall pgvDescribeEditStyle(GvEditStyleRequest* request) {
  if (!request || !request->style || !request->report || !request->column || !request->column[0]) return;
  std::wstring column(request->column);
  // A longer name is cut, which bounds the describe texts built from it.
  if (column.size() > 420) column.resize(420);
  if (wchar_t* type = GveDescribeWindow(request->report, (column + L".coltype").c_str())) {
    // A type that is not recognised gives 0 and leaves the record's data type alone.
    if (const int16_t code = pgvEditStyleColumnType(type)) request->style->kindShorts[2] = code;
    GveFreeString(type);
  }
  wchar_t* answer = GveDescribeWindow(request->report, (column + L".Edit.Style").c_str());
  const std::wstring style = answer ? answer : L"";
  if (answer) GveFreeString(answer);
  // Style names are compared without regard to case.
  auto is = [&style](const wchar_t* word) { return _wcsicmp(style.c_str(), word) == 0; };
  if (is(L"Checkbox")) pgvDescribeEsCheckBox(request);
  else if (is(L"dddw") || is(L"ddgv")) pgvDescribeEsDropDownGV(request);
  else if (is(L"ddlb")) pgvDescribeEsDropDownListBox(request);
  else if (is(L"radiobuttons")) pgvDescribeEsRadioButtons(request);
  else if (is(L"editmask")) pgvDescribeEsEditMask(request);
  else if (is(L"inkedit")) pgvDescribeEsInkEdit(request);
  else if (is(L"richtext")) pgvDescribeEsRichText(request);
  else {
    // Also reached when the report gives no answer, so an unknown style is described as a plain
    // edit.
    pgvDescribeEsEdit(request);
    // An edit column's display format goes to its format page.
    if (request->formatPage) pgvDescribeFormat(static_cast<GvFormatPage*>(request->formatPage));
  }
}

// Sends the record to the report as one modify text. An edit style's display format goes first,
// through its format page. The return value is 1 in every case, so a caller learns from the
// modified flag whether the report took the change.
extern "C" int __stdcall pgvModifyEditStyle(GvEditStyleRequest* request) {
  if (request && request->style && request->formatPage && (request->style->editStyle & GV_ES_BIT_EDIT) &&
      !(request->style->editStyle & GV_ES_BIT_CHECKBOX))
    pgvModifyFormat(static_cast<GvFormatPage*>(request->formatPage));
  wchar_t* text = pgvEditStyleModifyText(request);
  // No text means there is nothing to change.
  if (!text) return 1;
  if (request->report) {
    if (wchar_t* error = GveModifyWindow(request->report, text)) {
      // The report refuses the text: its message and the text in a box.
      std::wstring shown = std::wstring(error) + L"\n\n" + text;
      // The message above holds its own copy of the error, so the engine's string can go before
      // the box is shown.
      GveFreeString(error);
      SyMessageBoxText(request->context ? request->context : SyGetIdeContext(), GetParent(request->report),
                       request->caption ? request->caption : L"Edit Style", shown.c_str(), MB_OK | MB_ICONERROR);
    } else {
      // Set only when the report took the text without an error.
      request->flags |= GV_ES_MODIFIED;
    }
  }
  // This text came from the request's pool, unlike the error string, which the engine frees.
  KcPoolFree(request->pool, text);
  return 1;
}

// Returns the text without applying it. In pgvModifyEditStyle the same text is given back to the
// request's pool after use.
extern "C" wchar_t* __stdcall pgvModifyEditStyleText(GvEditStyleRequest* request) {
  return pgvEditStyleModifyText(request);
}

extern "C" int __stdcall pgvEditStyleKindOf(const KcDbEditStyleBlock* record) { return pgvEditStyleKindId(record); }
