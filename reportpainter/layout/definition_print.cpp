// Printing the report's definition: the layout as the painter shows it (the canvas's
// print) under a header, then a text listing of the data source, the arguments, the update
// table, filter and sort, every column control with its settings and coded values, the
// computed fields, graphs and buttons, page by page under the same header. Also the
// painter's printer utilities: the default printer's device context, the abort dialog and
// the lists of paper sizes and paper sources.
#include "layout/definition_print.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"

namespace {

std::wstring Text(UINT id) { return pgvFormatString(id); }

// A null or empty text gives string 3803 without quotes, even when `quoted` is set, so the
// placeholder can be told from a quoted value.
std::wstring Or(const wchar_t* text, bool quoted = false) {
  if (!text || !*text) return Text(3803);
  return quoted ? L"\"" + std::wstring(text) + L"\"" : std::wstring(text);
}

std::wstring Indent() { return Text(3818); }

std::wstring YesNo(bool yes) { return Text(yes ? 3798 : 3799); }

// The border names of the column and computed-field border codes.
std::wstring BorderName(int border) {
  // Slot 0 only fills the place so that a border code indexes the table directly: code 3 gives
  // string 3735. Code 0 and codes above 6 fall back to 3803.
  static const UINT kNames[] = {0, 3820, 3821, 3735, 3822, 3736, 3737};
  return border >= 1 && border <= 6 ? Text(kNames[border]) : Text(3803);
}

// The first matching flag wins, so a style with several flags set is named by the earliest test.
// ColumnBlock repeats this order when it chooses the extra lines for a style; keep the two in
// step.
std::wstring EditStyleName(uint32_t style) {
  if (style & GV_EDIT_EDIT) return Text(3813);
  if (style & GV_EDIT_DDLB) return Text(3814);
  if (style & GV_EDIT_RADIOBUTTONS) return Text(3815);
  if (style & GV_EDIT_CHECKBOX) return Text(3816);
  if (style & GV_EDIT_DDDW) return Text(3733);
  if (style & GV_EDIT_EDITMASK) return Text(3734);
  return Text(3803);
}

std::wstring ButtonActionName(int action) {
  // Indexed by the action code, with slot 0 equal to the fallback. The last two ids are not in
  // ascending order: action 19 gives 4021 and action 20 gives 4020, so the table cannot be
  // replaced by adding 4001.
  static const UINT kNames[] = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011,
                                4012, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4021, 4020};
  return Text(action >= 1 && action <= 20 ? kNames[action] : 4001);
}

// The record is the user data hung on the drawing object. It may be null, and the passes over the
// canvas test for that before they use it.
const GvControlRecord* RecordOf(GvPainterContext* context, KXDrawGob* gob) {
  return static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
}

// When this flag is set the listing leaves out the update, validation, tab order, initial value
// and limit lines, and the page header takes another title.
bool Query(const GvPainterContext* context) { return (context->flags & GVF_QFR) != 0; }

// A suppressed-repeat entry that starts with a digit is a 1-based column number.
std::wstring SparseEntry(const GvDataDefinition* data, const std::wstring& entry) {
  if (entry.empty() || !iswdigit(entry[0]) || !data || !data->columns) return entry;
  const int number = _wtoi(entry.c_str());
  // The number is 1-based and the array 0-based: entry "2" gives the name of columns[1]. A number
  // out of range, or one whose column has no name, is listed as it was written.
  if (number >= 1 && number <= data->columnCount && data->columns[number - 1].name)
    return data->columns[number - 1].name;
  return entry;
}

// Appends one column control's block to `out`, joining the control's own settings with those of
// its column in the data definition. The control may have no such column, so each use of `entry`
// allows for null.
void ColumnBlock(GvPainterContext* context, const GvDataDefinition* data, const GvControlRecord* record,
                 std::wstring* out) {
  std::wstring& s = *out;
  const std::wstring in = Indent();
  const bool query = Query(context);
  const GvColumnEntry* entry = pgvColumnEntryOf(context, record);
  s += Text(3806) + Or(record->name) + L"\n";
  // The update and key lines appear only for a column that takes part in the update of a named
  // table; other columns get neither line, not a "no".
  if (data && data->updateTable && *data->updateTable && entry && entry->update && !query) {
    s += in + Text(3829) + YesNo(true) + L"\n";
    s += in + Text(3830) + YesNo(entry->key != 0) + L"\n";
  }
  s += in + Text(3807) + Or(pgvKindField(record, L"format"), true) + L"\n";
  s += in + Text(3819) + BorderName(record->borderValue) + L"\n";
  if (!query) {
    s += in + Text(3808) + Or(entry ? entry->validation : nullptr) + L"\n";
    s += in + Text(3837) + Or(entry ? entry->validationMessage : nullptr) + L"\n";
    // A tab sequence of 32766 is listed as 0; other values are listed as they stand.
    s += in + Text(3823) + std::to_wstring(record->tabSequence == 32766 ? 0 : record->tabSequence) + L"\n";
    s += in + Text(3811) + Or(entry ? entry->initial : nullptr, true) + L"\n";
  }
  const uint32_t style = record->editStyle;
  s += in + Text(3812) + EditStyleName(style) + L"\n";
  // Excludes the styles that EditStyleName tests earlier, so the three dddw lines appear only
  // under a style line that names that style.
  const bool dddw =
      !(style & (GV_EDIT_EDIT | GV_EDIT_DDLB | GV_EDIT_RADIOBUTTONS | GV_EDIT_CHECKBOX)) && (style & GV_EDIT_DDDW);
  if (dddw) {
    // Unlike Or, a missing property gives an empty text here, not the 3803 placeholder.
    auto field = [&](const wchar_t* name) {
      const wchar_t* value = pgvKindField(record, name);
      return std::wstring(value ? value : L"");
    };
    s += in + Text(3732) + in + field(L"dddw.name") + L"\n";
    s += in + Text(3731) + in + field(L"dddw.datacolumn") + L"\n";
    s += in + Text(3730) + in + field(L"dddw.displaycolumn") + L"\n";
  }
  const bool ddlb = !(style & GV_EDIT_EDIT) && (style & GV_EDIT_DDLB);
  // The edit style lists its limit unconditionally; the dddw and ddlb styles do so only when their
  // own high bit is set in the style word.
  if (!query && ((style & GV_EDIT_EDIT) || (dddw && (style & 0x80000000u)) || (ddlb && (style & 0x40000000u)))) {
    // The limit is read from the edit property for all three styles, and a missing one is listed
    // as 0.
    const wchar_t* limit = pgvKindField(record, L"edit.limit");
    s += in + Text(3817) + std::wstring(limit && *limit ? limit : L"0") + L"\n";
  }
  if (entry && entry->values && *entry->values) {
    // Compares the name shown rather than the flag, so a style that also carries an earlier flag
    // does not count as a check box.
    const bool check = EditStyleName(style) == Text(3816);
    // A check box gets no heading, as pgvFormatCodedValues labels each of its lines itself.
    if (!check) s += in + Text(3809) + L"\n";
    s += pgvFormatCodedValues(entry->values, check);
  }
  s += L"\n";
}

// The measuring callback for pgvListingLineFit; `data` is the device context. If the call fails
// the width stays 0, which counts as fitting.
int MeasureOnDc(void* data, const wchar_t* text, size_t length) {
  SIZE size{};
  GetTextExtentPoint32W(static_cast<HDC>(data), text, static_cast<int>(length), &size);
  return size.cx;
}

// One waiting message; false when the abort window went.
bool KeepGoing(HWND abortWindow) {
  // Without an abort window there is nothing to cancel with, so printing goes on and no messages
  // are taken.
  if (!abortWindow) return true;
  MSG msg;
  // Takes a message for any window of the thread, at most one a call, so the abort dialog can
  // react while the pages are being drawn.
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessageW gives the dialog its keyboard handling, Escape as Cancel among it. A
    // message it does not use, or one that arrives once the window is gone, is dispatched
    // normally.
    if (!IsWindow(abortWindow) || !IsDialogMessageW(abortWindow, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The dialog destroys itself on Cancel, so the window's existence is the whole abort signal; no
  // separate flag is kept.
  return IsWindow(abortWindow) != FALSE;
}

}  // namespace

int pgvPrinterAvailable() {
  DWORD size = 0;
  // With a null buffer the call only reports the needed size, terminator included; the size stays
  // 0 when there is no default printer.
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return 0;
  std::wstring name(size, L'\0');
  return GetDefaultPrinterW(name.data(), &size) && name[0] ? 1 : 0;
}

// Null without a default printer or when the context cannot be created. The caller owns the
// context and releases it with DeleteDC.
HDC pgvDefaultPrinterDC() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return nullptr;
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size) || !name[0]) return nullptr;
  return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

// Dialog procedure of a modeless dialog: the print loop runs on beside it and polls whether its
// window still exists. The creation parameter, when given, is the caption text.
extern "C" INT_PTR CALLBACK PGV_PrtAbortDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      if (lparam) SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(lparam));
      // With Close greyed the dialog is left through its Cancel command, which is the one handled
      // below.
      if (HMENU menu = GetSystemMenu(dialog, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      // Centred over its owner (or the screen).
      RECT own{}, me{};
      HWND owner = GetWindow(dialog, GW_OWNER);
      if (owner) GetWindowRect(owner, &own);
      else SystemParametersInfoW(SPI_GETWORKAREA, 0, &own, 0);
      GetWindowRect(dialog, &me);
      // Half the spare width goes on the left: an owner from 100 to 900 and a dialog 300 wide give
      // 100 + (800 - 300) / 2 = 350. The height works the same way.
      const int x = own.left + ((own.right - own.left) - (me.right - me.left)) / 2;
      const int y = own.top + ((own.bottom - own.top) - (me.bottom - me.top)) / 2;
      SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) != IDCANCEL) return FALSE;
      // DestroyWindow rather than EndDialog, because the dialog is modeless; KeepGoing and
      // pgvPrintDefinitionJob then see the window gone and stop.
      DestroyWindow(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

// Sets up the state that the header and the listing share for one job. The line height comes from
// the font selected in `dc` at this moment, so a font change afterwards would not fit the computed
// lines.
void pgvFillPrintJob(GvPrintJob* job, GvPainterContext* context, HDC dc, HWND abortWindow) {
  job->painter = context;
  job->dc = dc;
  job->abortWindow = abortWindow;
  job->page = 1;
  // Page sizes are in device pixels and are used directly as drawing coordinates, which relies on
  // a mapping of one unit to one pixel.
  job->pageWidth = GetDeviceCaps(dc, HORZRES);
  job->pageHeight = GetDeviceCaps(dc, VERTRES);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // At least 1, even if the metrics could not be read, because the line height is a divisor below.
  const int h = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  // Adds a third of the text height as spacing: a height of 30 gives lines of 40, and a page of
  // 3000 then holds 75 of them.
  job->lineHeight = h + h / 3;
  job->linesPerPage = job->pageHeight / job->lineHeight;
  job->library.clear();
  job->entry.clear();
  // Only a report kept as a library entry has a name to split; otherwise library and entry stay
  // empty and the header falls back to the object name.
  const bool entry = context && context->fileMode != 1 && !(context->flags & GVF_NOT_ENTRY);
  wchar_t* library = nullptr;
  wchar_t* name = nullptr;
  if (entry && pgvSplitEntryName(context->pool, context->subPool, context->displayName, &library, &name, nullptr)) {
    job->library = library ? library : L"";
    job->entry = name ? name : L"";
    // Cuts at the first dot, so "orders.x" is shown as "orders".
    const size_t dot = job->entry.find(L'.');
    if (dot != std::wstring::npos) job->entry.resize(dot);
  }
  // Released whether or not the split succeeded, since either text may have been set.
  if (library) KcPoolFree(context->pool, library);
  if (name) KcPoolFree(context->pool, name);
  wchar_t text[64] = L"";
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 64);
  job->date = text;
  // Cleared so that a failed time call leaves an empty time rather than the date again. Both are
  // taken once here, so every page of the job shows the same moment.
  text[0] = L'\0';
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, 64);
  job->time = text;
}

// Called directly for the listing pages and handed to kxDrawPrint as a callback for the layout
// pages. The cast made there hides a mismatch from the compiler, so a change of signature must be
// matched by hand. Returns the height the header takes, or 0 when there is nothing to draw on.
extern "C" int __stdcall PGV_PrintHeaderProc(GvPrintJob* job) {
  if (!job || !job->dc) return 0;
  HDC dc = job->dc;
  GvPainterContext* context = job->painter;
  const std::wstring shown = !job->entry.empty()              ? job->entry
                             : context && context->objectName ? context->objectName
                                                              : L"";
  const std::wstring title = pgvFormatString(context && Query(context) ? 3646 : 3833, shown.c_str());
  TextOutW(dc, 0, 0, title.c_str(), static_cast<int>(title.size()));
  const std::wstring page = pgvFormatString(3834, job->page);
  SIZE size{};
  GetTextExtentPoint32W(dc, page.c_str(), static_cast<int>(page.size()), &size);
  // Starting at the page width less the text's own width puts the page number flush with the right
  // edge.
  TextOutW(dc, job->pageWidth - size.cx, 0, page.c_str(), static_cast<int>(page.size()));
  // Without a library the second line is left empty, but the date keeps its place on the third.
  const std::wstring library = job->library.empty() ? std::wstring() : pgvFormatString(3835, job->library.c_str());
  TextOutW(dc, 0, job->lineHeight, library.c_str(), static_cast<int>(library.size()));
  const std::wstring when = pgvFormatString(3836, job->date.c_str(), job->time.c_str());
  TextOutW(dc, 0, 2 * job->lineHeight, when.c_str(), static_cast<int>(when.size()));
  return 3 * job->lineHeight;
}

// Turns a code table such as "Yes\tY/No\tN/" into one line an entry, the display text before the
// tab and the stored value after it. An entry without a tab stands for both.
std::wstring pgvFormatCodedValues(const wchar_t* values, bool checkBox) {
  std::wstring out;
  if (!values) return out;
  // The entries: "/" ends one, "//" is a "/" of its text, a leading "/" is skipped.
  std::vector<std::wstring> entries;
  const wchar_t* p = values;
  // A text that begins with "//" is not shortened, as that pair is a literal slash of the first
  // entry.
  if (*p == L'/' && p[1] != L'/') ++p;
  std::wstring current;
  bool any = false;
  for (; *p; ++p) {
    if (*p == L'/') {
      // In "a///b" the first two slashes become one in the text and the third ends the entry,
      // giving "a/" and "b".
      if (p[1] == L'/') {
        current += L'/';
        ++p;
        continue;
      }
      entries.push_back(current);
      current.clear();
      any = false;
      continue;
    }
    current += *p;
    any = true;
  }
  // The last entry needs no closing slash, and a closing slash adds no empty entry: "a/b" and
  // "a/b/" both give two.
  if (any || !current.empty()) entries.push_back(current);
  const std::wstring lead = Text(3818) + Text(3818);
  const std::wstring to = Text(3828);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::wstring& entry = entries[i];
    const size_t tab = entry.find(L'\t');
    const std::wstring display = entry.substr(0, tab);
    const std::wstring value = tab == std::wstring::npos ? entry : entry.substr(tab + 1);
    if (!checkBox) {
      if (tab == std::wstring::npos) out += lead + L"\"" + entry + L"\"\n";
      else out += lead + L"\"" + display + L"\"" + to + L"\"" + value + L"\"\n";
      continue;
    }
    // For a check box only the first entry's display text is listed, as the label of the box. Each
    // entry then gives its value: "Active\tA/x\tI" lists "Active", "A" and "I", and leaves out the
    // "x".
    if (i == 0) out += lead + Text(3831) + L"\"" + display + L"\"\n";
    const UINT maps = i == 0 ? 3825 : i == 1 ? 3826 : 3827;
    out += lead + Text(maps) + to + L"\"" + value + L"\"\n";
  }
  return out;
}

// Builds the whole listing as one text with line breaks, which pgvPrintListingPages later wraps
// and splits into pages. A report without a data definition still gets the headings, with
// placeholders.
std::wstring pgvBuildDefinitionListing(GvPainterContext* context) {
  std::wstring s;
  if (!context) return s;
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  const bool query = Query(context);
  s += Text(3793);
  // Kinds 2 and 3 list the select statement or procedure name; kinds not tested here leave the
  // heading without a text.
  if (data && data->sourceKind == 1) s += Text(3794);
  else if (data && (data->sourceKind == 2 || data->sourceKind == 3) && data->source) s += data->source;
  s += L"\n\n";
  s += Text(3802);
  if (data && data->arguments && data->arguments->count > 0) {
    for (int i = 0; i < data->arguments->count; ++i)
      s += std::wstring(data->arguments->entries[i].name ? data->arguments->entries[i].name : L"") + L" ";
  } else {
    s += Text(3803);
  }
  s += L"\n\n";
  if (!query) {
    s += Text(3795);
    s += data && data->updateTable && *data->updateTable ? std::wstring(data->updateTable) : Text(3796);
    s += L"\n\n";
  }
  s += Text(3800) + Or(data ? data->filter : nullptr) + L"\n\n";
  s += Text(3801);
  if (data && data->sort && data->sort->count > 0) {
    for (int i = 0; i < data->sort->count; ++i) {
      const GvSortKey& key = data->sort->keys[i];
      s += std::wstring(key.column ? key.column : L"") + L" " + Text(key.direction ? 3805 : 3804) + L" ";
    }
  } else {
    s += Text(3803);
  }
  s += L"\n\n";
  // For style 7 the listing ends with the sort order; no suppressed repeats or controls follow.
  if (context->style == 7) return s;

  s += Text(3838);
  const wchar_t* sparse = context->layout ? context->layout->sparse : nullptr;
  if (sparse && *sparse) {
    std::wstring list(sparse), joined;
    size_t start = 0;
    // The test includes the end of the text because a trailing tab leaves `start` exactly there;
    // that last empty entry is skipped and the loop breaks. With "city" as second column,
    // "2\tregion" is listed as "city, region".
    while (start <= list.size()) {
      const size_t tab = list.find(L'\t', start);
      const std::wstring entry = list.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
      if (!entry.empty()) joined += (joined.empty() ? L"" : L", ") + SparseEntry(data, entry);
      if (tab == std::wstring::npos) break;
      start = tab + 1;
    }
    s += joined.empty() ? Text(3803) : joined;
  } else {
    s += Text(3803);
  }
  s += L"\n\n";

  HWND canvas = context->canvas;
  if (!canvas) return s;
  const std::wstring in = Indent();
  // The canvas is walked once for each kind, so the listing is grouped as columns, computed
  // fields, graphs and buttons, each group in the canvas's own order.
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = RecordOf(context, gob);
    if (record && record->kind == GV_KIND_COLUMN) ColumnBlock(context, data, record, &s);
  }
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = RecordOf(context, gob);
    if (!record || record->kind != GV_KIND_COMPUTE) continue;
    // A computed field is headed by its source text, not by its control name.
    s += Text(3832) + std::wstring(record->source ? record->source : L"") + L"\n";
    s += in + Text(3807) + Or(pgvKindField(record, L"format"), true) + L"\n";
    s += in + Text(3819) + BorderName(record->borderValue) + L"\n\n";
  }
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = RecordOf(context, gob);
    if (!record || record->kind != GV_KIND_GRAPH) continue;
    auto field = [&](const wchar_t* name) {
      const wchar_t* value = pgvKindField(record, name);
      return std::wstring(value ? value : L"");
    };
    s += Text(3738) + Or(record->name) + L"\n";
    s += in + Text(3739) + field(L"series") + L"\n";
    s += in + Text(3740) + field(L"category") + L"\n";
    s += in + Text(3741) + field(L"values") + L"\n\n";
  }
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const GvControlRecord* record = RecordOf(context, gob);
    if (!record || record->kind != GV_KIND_BUTTON) continue;
    s += Text(4030) + Or(record->name) + L"\n";
    // Action and picture are asked of the drawing object on the canvas; the name alone comes from
    // the control record.
    s += in + Text(4032) + ButtonActionName(kxDrawGetButtonAction(canvas, gob)) + L"\n";
    s += in + Text(4031) + Or(kxDrawGetButtonPictureFile(canvas, gob)) + L"\n\n";
  }
  return s;
}

size_t pgvListingLineFit(const wchar_t* line, size_t length, int width, int (*measure)(void*, const wchar_t*, size_t),
                         void* data, size_t* next) {
  // Drops characters from the end until the text measures strictly less than `width`. If "total
  // amount" fits up to 8 characters, the search below finds the blank at 5: the line is "total"
  // and the next starts at 6 with "amount". Without white space the line is cut at the 8.
  size_t fit = length;
  while (fit > 0 && measure(data, line, fit) >= width) --fit;
  // `after` is where the next line starts. It differs from `fit` when the break falls on white
  // space, which is then printed on neither line.
  size_t after = fit;
  if (fit < length) {
    // Back to the last white space at or before the first character left out.
    for (size_t i = fit + 1; i-- > 0;) {
      if (i < length && iswspace(line[i])) {
        fit = i;
        after = i + 1;
        break;
      }
    }
  }
  if (fit == 0 && length > 0 && after == 0) fit = after = 1;  // a character wider than the page
  if (next) *next = after;
  return fit;
}

// Returns 0 when the whole text was printed and 1 when it was stopped or a page failed. Only pages
// are opened here, so on a printer the document must already have been started.
int pgvPrintListingPages(const wchar_t* text, GvPrintJob* job, HDC dc) {
  if (!text || !job || !dc) return 1;
  const bool printer = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
  const wchar_t* p = text;
  while (*p) {
    int stopped = 0;
    if (printer && StartPage(dc) <= 0) stopped = 1;
    SetBkMode(dc, TRANSPARENT);
    // The header draws on the job's context, so it must be the one these pages go to.
    job->dc = dc;
    PGV_PrintHeaderProc(job);
    // A page too short for more than its header still takes one line, so the print ends.
    int available = std::max(1, job->linesPerPage - 4);
    // Three header lines and an empty one stay free. With 75 lines of 40 the text starts at 160
    // and its 71 lines end at 3000, the page height.
    int y = 4 * job->lineHeight;
    while (available > 0 && *p) {
      size_t length = 0;
      while (p[length] && p[length] != L'\n') ++length;
      size_t next = length;
      const size_t fit = length ? pgvListingLineFit(p, length, job->pageWidth, MeasureOnDc, dc, &next) : 0;
      if (fit) TextOutW(dc, 0, y, p, static_cast<int>(fit));
      p += next;
      // Only a line printed to its end moves past the break. A run of line breaks is skipped as
      // one, so the empty lines between blocks take no space; a wrapped line goes on with its
      // remainder.
      if (next >= length)
        while (*p == L'\n') ++p;
      y += job->lineHeight;
      --available;
      if (!KeepGoing(job->abortWindow)) {
        stopped = 1;
        break;
      }
    }
    // Reached for a stopped page too, so the page is closed before the function returns.
    if (printer && EndPage(dc) <= 0) stopped = 1;
    ++job->page;
    if (stopped) return 1;
    if (!printer) break;  // a device that is no printer shows the first page
  }
  return 0;
}

namespace {

// The file every print job of the painter writes to instead of its printer's port; empty
// for the port.
std::wstring& PrintOutput() {
  // One setting for the whole process, not for a painter or a job; it stays in force until it is
  // set again.
  static std::wstring output;
  return output;
}

}  // namespace

extern "C" void __stdcall PGV_SetPrintOutput(const wchar_t* file) { PrintOutput() = file ? file : L""; }

// The pointer refers to the shared text and may no longer be valid after the next
// PGV_SetPrintOutput.
const wchar_t* pgvPrintOutput() { return PrintOutput().empty() ? nullptr : PrintOutput().c_str(); }

// Prints the layout first and the listing after it, with one job record so that both share the
// header data. Returns 0 only when both parts went through.
int pgvPrintDefinitionJob(GvPainterContext* context, HDC dc, HWND abortWindow) {
  if (!context || !dc) return 1;
  GvPrintJob job;
  pgvFillPrintJob(&job, context, dc, abortWindow);
  if (context->canvas &&
      kxDrawPrint(context->canvas, dc, abortWindow, reinterpret_cast<KXDrawPrintHeader>(PGV_PrintHeaderProc), &job))
    return 1;
  // Cancelling may have destroyed the dialog by now; testing here avoids building and starting the
  // listing.
  if (abortWindow && !IsWindow(abortWindow)) return 1;
  const std::wstring listing = pgvBuildDefinitionListing(context);
  // The listing begins on the number after the one the job holds, and its pages count on from
  // there.
  ++job.page;
  return pgvPrintListingPages(listing.c_str(), &job, dc);
}

namespace {

// The default printer's name, empty without one.
std::wstring DefaultPrinter() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return std::wstring();
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return std::wstring();
  // The size reported by the system includes the terminator; cutting there lets callers test the
  // name with empty().
  name.resize(wcslen(name.c_str()));
  return name;
}

void AddPaper(KCLIST list, KCPOOL pool, KCSUBPOOL sub, const wchar_t* name, size_t limit, uint16_t code) {
  auto* entry = static_cast<GvPaperEntry*>(KcPoolAlloc(pool, sizeof(GvPaperEntry), sub));
  if (!entry) return;
  // wcsncpy adds no terminator when a name fills its limit, as a bin name of 24 characters does;
  // the zeroed record supplies it.
  memset(entry, 0, sizeof *entry);
  wcsncpy(entry->name, name, std::min<size_t>(limit, 64));
  entry->code = code;
  KcListAppend(list, entry);
}

}  // namespace

KCLIST pgvPaperSizeList(KCPOOL pool, KCSUBPOOL sub) {
  KCLIST list = KcListCreate(pool, sub);
  if (!list) return nullptr;
  // The list opens with this entry of code 0 whatever the printer offers, and without a default
  // printer it is the only one.
  AddPaper(list, pool, sub, pgvFormatString(3655).c_str(), 64, 0);
  const std::wstring printer = DefaultPrinter();
  // The call with no buffer returns the number of papers, or -1 on failure, hence the test for
  // more than 0 before the arrays are sized.
  const int count = printer.empty() ? 0 : DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, nullptr, nullptr);
  if (count > 0) {
    std::vector<WORD> papers(count);
    DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, reinterpret_cast<wchar_t*>(papers.data()), nullptr);
    for (WORD code : papers) {
      // Codes up to 42 have a string each, found by offset: code 9 gives 3668. A higher code gets
      // string 3702 with its number in it.
      const std::wstring name = code <= 42 ? pgvFormatString(3659 + code) : pgvFormatString(3702, code);
      AddPaper(list, pool, sub, name.c_str(), 64, code);
    }
  }
  return list;
}

KCLIST pgvPaperSourceList(KCPOOL pool, KCSUBPOOL sub) {
  KCLIST list = KcListCreate(pool, sub);
  if (!list) return nullptr;
  AddPaper(list, pool, sub, pgvFormatString(3655).c_str(), 24, 0);
  const std::wstring printer = DefaultPrinter();
  const int count = printer.empty() ? 0 : DeviceCapabilitiesW(printer.c_str(), nullptr, DC_BINS, nullptr, nullptr);
  if (count > 0) {
    std::vector<WORD> bins(count);
    // The system writes the names in fixed fields of 24 characters, so the name of bin 2 starts at
    // 48.
    std::vector<wchar_t> names(static_cast<size_t>(count) * 24 + 1, L'\0');
    DeviceCapabilitiesW(printer.c_str(), nullptr, DC_BINS, reinterpret_cast<wchar_t*>(bins.data()), nullptr);
    const int named = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_BINNAMES, names.data(), nullptr);
    for (int i = 0; i < count; ++i) {
      // One character longer than a field, because a name that fills all 24 comes without a
      // terminator. A bin beyond the names returned, or every bin when that call fails, keeps its
      // code with an empty name.
      wchar_t name[25] = L"";
      if (i < named) wcsncpy(name, &names[static_cast<size_t>(i) * 24], 24);
      AddPaper(list, pool, sub, name, 24, bins[i]);
    }
  }
  return list;
}
