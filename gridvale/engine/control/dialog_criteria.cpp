// "Specify Retrieval Criteria": a grid of the report's criteria columns in query mode,
// built on the fly as report syntax. Each row is an OR alternative; on OK the report's
// SELECT comes back with the conditions added, and the typed rows are kept in the
// instance for the next time.
//
// Texts taken from the report or the system (database names, headings, the SELECT,
// the font face) go into the generated syntax with the tilde rule, so that none of
// them can end its quoted value early.
#include <windows.h>

#include <wchar.h>

#include <string>
#include <vector>

#include "control/control_create.h"
#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_criteria.h"
#include "control/report_ops.h"
#include "control/window_guard.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "core/module_init.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowdata/select_merge.h"
#include "expr/syntax_context.h"
#include "rowdata/accept_text.h"
#include "rowdata/query_mode.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Runs a modal dialog around a second, temporary report instance whose columns carry the same
// numbers as those of the calling report. GridSyntax gives the text that BuildGrid compiles;
// ColumnSetup then copies names and edit styles over, and only after that are query mode switched
// on and the saved rows loaded. Confirm turns the cells into a condition text, merges it into the
// SELECT and replaces the saved rows, and Close destroys the grid. A CriteriaDialogRecord on the
// stack of gvCriteriaDialog is shared by all these steps. Texts belong either to the report's pool
// or to the grid's, and each must be freed to its own.
constexpr wchar_t kProperty[] = L"PQRYDLG";
constexpr int kTemplate = 16;
constexpr int kFrame = 110;
constexpr int kGrid = 111;
constexpr int kHelp = 112;
constexpr uint16_t kMsgRequired = 33;
constexpr uint16_t kMsgNoCriteria = 37;
constexpr uint16_t kMsgCaption = 159;
// Limits only the rows LoadCriteriaData puts back; saved lines beyond the 24th are skipped.
constexpr int kCriteriaRows = 24;

struct CriteriaDialogRecord {
  GVInstance* instance = nullptr;
  std::wstring select;        // the statement to extend
  wchar_t* result = nullptr;  // the new statement (the instance's pool) after OK
  HWND control = nullptr;     // the criteria grid
  // Stays null when BuildGrid fails, which Confirm takes as "no criteria can be typed". Valid only
  // as long as `control` is.
  GVInstance* grid = nullptr;
};

// A text inside a double-quoted value of report syntax.
std::wstring Tilded(const wchar_t* text) {
  // Escapes for exactly one level of quoting: a"b~ becomes a~"b~~. A text placed inside two nested
  // quoted values would need a second pass. Null gives an empty text.
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    switch (*p) {
      case L'"':
        out += L"~\"";
        break;
      case L'~':
        out += L"~~";
        break;
      case L'\n':
        out += L"~n";
        break;
      case L'\r':
        out += L"~r";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

std::wstring TypeText(const GVColumnEntry& column) {
  wchar_t text[32] = {};
  switch (column.type) {
    case GV_COL_CHAR:
      // The declared length is one less than the stored size and at least 1: size 21 gives
      // char(20), sizes 0 and 1 give char(1). The limit of 31 leaves the last element of the
      // zeroed buffer as terminator.
      _snwprintf(text, 31, L"char(%ld)", static_cast<long>(column.size > 1 ? column.size - 1 : 1));
      break;
    case GV_COL_NUMBER:
      return L"number";
    case GV_COL_DATETIME:
      return L"datetime";
    case GV_COL_DATE:
      return L"date";
    case GV_COL_TIME:
      return L"time";
    case GV_COL_TIMESTAMP:
      return L"timestamp";
    case GV_COL_DECIMAL:
      _snwprintf(text, 31, L"decimal(%d)", static_cast<int>(column.decimals));
      break;
    case GV_COL_REAL:
      return L"real";
    case GV_COL_LONG:
      return L"long";
    case GV_COL_ULONG:
      return L"ulong";
    default:
      return L"char(255)";
  }
  return text;
}

const GVColumnGobRecord* gobOf(const GVTableData* data, int column) {
  // The kind is tested before the cast because only a GV_GOB_COLUMN record has the column fields
  // behind its head. Callers must expect null, also for a column with no bound control.
  const GVGobRecord* gob = data->columns[column].boundControl;
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

bool isCriteriaColumn(const GVColumnEntry& column) {
  // The flag alone is not enough: without a database name there is nothing a condition could be
  // written against.
  return (column.flags & GV_COLF_CRITERIA_DIALOG) && column.dbName && *column.dbName;
}

// The grid's report syntax: one column per table column, the criteria columns shown.
std::wstring GridSyntax(GVInstance* instance, const std::wstring& select, const wchar_t* face, int points) {
  const GVTableData* data = instance->rowData;
  const int columns = data->ColumnCount();
  wchar_t number[160];
  std::wstring table, objects;
  int x = 2;
  // Hidden columns are generated too. That keeps column k of the grid equal to column k of the
  // report, which ColumnSetup and Confirm rely on when they index the report's columns with a grid
  // column number.
  for (int k = 1; k <= columns; ++k) {
    const GVColumnEntry& e = data->columns[k];
    const wchar_t* name = e.name && *e.name ? e.name : e.dbName ? e.dbName : L"";
    // Only the type text and numbers pass through the fixed buffer. Names and headings can have
    // any length, so they are appended as strings.
    _snwprintf(number, 159, L"column=(type=%s name=column_%d dbname=\"", TypeText(e).c_str(), k);
    table += number + Tilded(e.dbName ? e.dbName : name) + L"\") ";
    const bool shown = isCriteriaColumn(e);
    const GVColumnGobRecord* gob = gobOf(data, k);
    const bool required = gob && (gob->columnFlags & GV_COLUMN_CRITERIA_REQUIRED);
    // The negated value states the height in points, so 8 points is written as "-8".
    const std::wstring font = L" font.face=\"" + Tilded(face) + L"\" font.height=\"" + std::to_wstring(-points) + L"\"";
    _snwprintf(
        number, 159,
        L"text(band=header alignment=\"2\" x=\"%d\" y=\"2\" height=\"16\" width=\"100\" name=column_%d_t text=\"", x,
        k);
    objects += number + Tilded(name) + L"\"" + font + (required ? L" font.underline=\"1\"" : L"") +
               (shown ? L"" : L" visible=\"0\"") + L")\r\n";
    // Tab order follows the column number, for example 30 for column 3, while 0 keeps a hidden
    // column out of it.
    _snwprintf(number, 159,
               L"column(band=detail id=%d x=\"%d\" y=\"2\" height=\"18\" width=\"100\" name=column_%d tabsequence=%d",
               k, x, k, shown ? k * 10 : 0);
    objects +=
        number + font + (shown ? L"" : L" visible=\"0\"") + (required ? L" criteria.required=yes" : L"") + L")\r\n";
    // Only shown columns take up space: 100 wide plus a gap of 4 puts them at x = 2, 106, 210. A
    // hidden column shares the x of the next shown one.
    if (shown) x += 104;
  }
  return L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=22)\r\ntable(" + table +
         L"retrieve=\"" + Tilded(select.c_str()) + L"\")\r\n" + objects;
}

// Style bits of the report's edit styles that the grid's set-up reads.
constexpr uint32_t kEditCodeTable = 1u << 23;
// Each of these bits is tested only after the edit style has been found to be the one its prefix
// names.
constexpr uint32_t kDdlbVScroll = 1u << 28;
// The unsigned literal matters here, as bit 31 does not fit a signed int.
constexpr uint32_t kDdlbSorted = 1u << 31;
constexpr uint32_t kDddwHSplit = 1u << 24;
constexpr uint32_t kDddwHScroll = 1u << 25;
constexpr uint32_t kDddwVScroll = 1u << 29;

std::wstring Describe(GVInstance* grid, const std::wstring& request) {
  // The answer belongs to the grid's pool, so it is copied and freed at once. A null answer
  // becomes an empty text, which callers then read as 0 or as no match.
  wchar_t* text = gvReportDescribe(grid->report, request.c_str());
  std::wstring out = text ? text : L"";
  if (text) KcPoolFree(grid->pool, text);
  return out;
}

// The trailing space separates this setting from the next one in the same modify text.
std::wstring YesNo(uint32_t style, uint32_t bit) { return style & bit ? L"yes " : L"no "; }

// A check box's values as list entries: its on, off and other values (the data part
// of each "text<TAB>value" item), "/" doubled again so that each stays one entry.
std::wstring CheckboxValues(const wchar_t* values) {
  std::wstring out, item;
  int count = 0;
  for (const wchar_t* p = values ? values : L"";; ++p) {
    // A doubled slash is a literal one: the first is added to the item here and the loop's own
    // step skips the second.
    if (*p == L'/' && p[1] == L'/') {
      item += *p++;
    } else if (*p == L'/' || *p == 0) {
      // "Yes<TAB>Y/No<TAB>N/Other<TAB>O" gives "Y/N/O/". An empty item between slashes still
      // counts as one of the three values, but the empty rest after a final slash does not. Items
      // after the third are dropped.
      if (count < 3 && (*p || !item.empty())) {
        const size_t tab = item.find(L'\t');
        // An item without a tab has no separate data part and is kept whole.
        if (tab != std::wstring::npos) item.erase(0, tab + 1);
        for (wchar_t c : Tilded(item.c_str())) out += c == L'/' ? L"//" : std::wstring(1, c);
        out += L'/';
        ++count;
      }
      item.clear();
      if (*p == 0) break;
    } else {
      item += *p;
    }
  }
  return out;
}

// The report column's edit style carried over to grid column `k` as a drop-down the
// user picks criteria from.
std::wstring ListSetup(const std::wstring& c, const GVColumnEntry& e, const GVColumnGobRecord& gob) {
  const uint32_t style = gob.editStyle;
  // Check boxes, radio buttons and edits with a code table come through here as well. Their style
  // bits are not drop-down list bits, so sorting is left out and the scroll bar is set to "no" for
  // them.
  const bool ddlb = (style & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDLB;
  std::wstring out = c + L".ddlb.limit=0 " + c + L".ddlb.allowedit=yes " + c + L".ddlb.case=any " + c +
                     L".ddlb.autohscroll=yes " + c + L".ddlb.useasborder=no ";
  if (ddlb && (style & kDdlbSorted)) out += c + L".ddlb.sorted=yes ";
  out += c + L".ddlb.vscrollbar=" + YesNo(ddlb ? style : 0, kDdlbVScroll);
  if ((style & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_CHECKBOX)
    out += c + L".values=\"" + CheckboxValues(e.valuesText) + L"\" ";
  else if (e.valuesText) out += c + L".values=\"" + Tilded(e.valuesText) + L"\" ";
  return out;
}

std::wstring ReportSetup(const std::wstring& c, const GVColumnGobRecord& gob) {
  const uint32_t style = gob.editStyle;
  // The settings may be null. The data column, display column and report name are then left out
  // and percentwidth is written as 0, while the scroll bars still come from the style bits.
  const auto* s = static_cast<const GVDddwSettings*>(gob.editSettings);
  std::wstring out = c + L".dddw.limit=0 " + c + L".dddw.allowedit=yes " + c + L".dddw.case=any " + c +
                     L".dddw.autohscroll=yes " + c + L".dddw.useasborder=no " + c + L".dddw.autoretrieve=yes ";
  if (s && s->dataColumn) out += c + L".dddw.datacolumn=\"" + Tilded(s->dataColumn) + L"\" ";
  if (s && s->displayColumn) out += c + L".dddw.displaycolumn=\"" + Tilded(s->displayColumn) + L"\" ";
  out += c + L".dddw.hscrollbar=" + YesNo(style, kDddwHScroll);
  out += c + L".dddw.hsplitscroll=" + YesNo(style, kDddwHSplit);
  if (s && s->name) out += c + L".dddw.name=\"" + Tilded(s->name) + L"\" ";
  out += c + L".dddw.percentwidth=" + std::to_wstring(s ? s->percentWidth : 0) + L" ";
  out += c + L".dddw.vscrollbar=" + YesNo(style, kDddwVScroll);
  return out;
}

// Grid column `k` set up from the report's: its name, whether it is shown, and the
// edit style criteria can be picked with. `inch` is the grid's units per inch.
std::wstring ColumnSetup(GVInstance* instance, GVInstance* grid, int k, int inch) {
  const GVTableData* data = instance->rowData;
  const GVColumnEntry& e = data->columns[k];
  const std::wstring c = L"#" + std::to_wstring(k);
  // A column without a database name keeps the one the syntax gave it.
  std::wstring out = e.dbName ? c + L".dbname=\"" + Tilded(e.dbName) + L"\" " : L"";
  // The grid syntax already hides these columns; setting it again here also ends the set-up early,
  // so no edit style is copied for them.
  if (!isCriteriaColumn(e)) return out + c + L".visible=0 " + c + L".tabsequence=0 ";
  const GVColumnGobRecord* gob = gobOf(data, k);
  const uint32_t kind = gob ? gob->editStyle & GV_EDIT_STYLE_MASK : 0;
  // With no edit style to carry over, the cell takes typed criteria directly. A required mark is
  // not lost by returning here, since GridSyntax has already written it.
  if (!kind) return out + c + L".criteria.override_edit=yes ";
  const std::wstring name = L"column_" + std::to_wstring(k), k_t = name + L"_t";
  out += c + L".alignment=0 " + k_t + L".alignment=0 ";
  // Widens columns narrower than an inch. The generated width of 100 stays at 96 units per inch,
  // but becomes 120 at 120 units per inch.
  if (_wtoi(Describe(grid, name + L".width").c_str()) < inch) out += c + L".width=" + std::to_wstring(inch) + L" ";
  const bool override = gob->columnFlags & GV_COLUMN_CRITERIA_OVERRIDE_EDIT;
  // These are the styles that choose from a fixed list of values. A plain edit counts only if it
  // has a code table.
  const bool list = kind == GV_EDIT_STYLE_DDLB || kind == GV_EDIT_STYLE_CHECKBOX ||
                    kind == GV_EDIT_STYLE_RADIOBUTTONS ||
                    (kind == GV_EDIT_STYLE_EDIT && (gob->editStyle & kEditCodeTable));
  // An override beats the copied drop-down: such a column gets no list or report settings, and the
  // override_edit setting at the end lets the user type freely.
  if (list && !override) out += ListSetup(c, e, *gob);
  else if (kind == GV_EDIT_STYLE_EDIT || kind == GV_EDIT_STYLE_EDITMASK) out += c + L".criteria.override_edit=yes ";
  else if (kind == GV_EDIT_STYLE_DDDW && !override) out += ReportSetup(c, *gob);
  if (gob->columnFlags & GV_COLUMN_CRITERIA_REQUIRED)
    out += c + L".criteria.required=yes " + k_t + L".font.underline=1 ";
  if (override) out += c + L".criteria.override_edit=yes ";
  return out;
}

// A down arrow in the header over every grid column that drops down a list or a
// report. `inch` is the grid's units per inch.
std::wstring DropDownIndicators(GVInstance* grid, int inch) {
  // Sizes are thousandths of an inch: at 96 units per inch, 20, 125 and 500 become 2, 12 and 48.
  const auto units = [inch](int thousandths) { return std::to_wstring(MulDiv(thousandths, inch, 1000)); };
  std::wstring out;
  for (int k = 1; k <= grid->rowData->ColumnCount(); ++k) {
    // The describe answers the column objects by name; "#k" there names the table column.
    const std::wstring c = L"column_" + std::to_wstring(k);
    // ListSetup and ReportSetup both set autohscroll, so a "?" for both properties marks a column
    // without a drop-down. The two answers come back on separate lines: "yes" then "?" means a
    // list. The column set-up must therefore have been applied before this runs.
    const std::wstring answer = Describe(grid, c + L".ddlb.autohscroll " + c + L".dddw.autohscroll");
    const size_t line = answer.find(L'\n');
    const std::wstring ddlb = answer.substr(0, line),
                       dddw = line == std::wstring::npos ? L"?" : answer.substr(line + 1);
    if (ddlb == L"?" && dddw == L"?") continue;
    // Wingdings 242, the down arrow, as the character itself.
    out += L"create text(band=header color='0' alignment='1' border='0' y='" + units(20) + L"' height='" + units(125) +
           L"' width='" + units(500) +
           L"' font.face='Wingdings' font.height='-8' font.weight='400' font.family='0'"
           L" font.pitch='2' font.charset='2' background.mode='1' x='" +
           std::to_wstring(_wtol(Describe(grid, c + L".x").c_str())) + L"' text='\u00F2' background.color='" +
           std::to_wstring(static_cast<long>(GetSysColor(COLOR_WINDOW))) + L"') ";
  }
  return out;
}

// The saved criteria rows (tab-separated cells, one line a row) into the grid.
void LoadCriteriaData(GVInstance* grid, const wchar_t* text) {
  if (!text) return;
  int32_t row = 0;
  int column = 1;
  std::wstring cell;
  for (const wchar_t* p = text;; ++p) {
    if (*p == L'\t' || *p == L'\n' || *p == 0) {
      // Empty cells are not written but still advance the column: "10<TAB><TAB>>5" fills columns 1
      // and 3 of row 0. Cells beyond the grid's last column are ignored, which covers rows saved
      // when the report had more columns.
      if (!cell.empty() && row < kCriteriaRows && column <= grid->rowData->ColumnCount())
        gvAcceptItemText(grid, row, column, cell.c_str());
      cell.clear();
      if (*p == L'\t') {
        ++column;
      } else {
        ++row;
        column = 1;
      }
      // The end of the text is tested last so that a final cell without a line break is still
      // stored.
      if (*p == 0) break;
    } else if (*p != L'\r') {
      cell += *p;
    }
  }
}

int FirstCriteriaColumn(const GVInstance* instance) {
  for (int k = 1; k <= instance->rowData->ColumnCount(); ++k)
    if (isCriteriaColumn(instance->rowData->columns[k])) return k;
  // Column 1 is the fallback when no column takes criteria.
  return 1;
}

// Makes the cell of `column` in criteria row `row` (from 0) the grid's current cell.
void MakeCurrent(GVInstance* grid, int32_t row, int column) {
  GVTableData* data = grid->rowData;
  const GVColumnGobRecord* gob = gobOf(data, column);
  // Leaves the current row alone too, so row and column never change separately.
  if (!gob || !data->columnGobIndex) return;
  for (int16_t i = 0; i < data->columnGobCount; ++i)
    if (data->columnGobIndex[i] == &gob->head) data->currentColumnGob = i;
  data->currentRow = row;
  if (grid->window) InvalidateRect(grid->window, nullptr, FALSE);
}

bool BuildGrid(HWND dialog, CriteriaDialogRecord* record) {
  GVInstance* instance = record->instance;
  // The dialog's own font, measured as the report window measures text.
  HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, IDOK, WM_GETFONT, 0, 0));
  wchar_t face[51] = L"Tahoma";
  int points = 8;
  int inch = 96;  // the grid's units (pixels) per inch
  // When no device context is available, the defaults above stay in force: Tahoma, 8 points, 96
  // units per inch.
  if (HDC dc = GetDC(instance->window)) {
    inch = GetDeviceCaps(dc, LOGPIXELSX);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    // Character height without internal leading, converted to points: (13 - 2) * 72 / 96 is 8.25,
    // rounded to 8.
    if (GetTextMetricsW(dc, &metrics))
      points = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, GetDeviceCaps(dc, LOGPIXELSY));
    GetTextFaceW(dc, 50, face);
    face[50] = 0;
    // The dialog still owns its font, so the old one is selected back before the context is
    // released.
    if (old) SelectObject(dc, old);
    ReleaseDC(instance->window, dc);
  }
  const std::wstring syntax = GridSyntax(instance, record->select, face, points);
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* grid = gvCompile(syntax.c_str(), error, nullptr, nullptr);
  if (!grid) return false;
  RECT frame{};
  HWND placeholder = GetDlgItem(dialog, kFrame);
  GetWindowRect(placeholder, &frame);
  // Treats the rectangle as two points to turn screen coordinates into the dialog's client
  // coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
  HWND control = gvCreateControl(GV_WINDOW_CLASS_REPORT, L"", 0x56B00003, frame.left, frame.top,
                                 frame.right - frame.left, frame.bottom - frame.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGrid)), nullptr, grid);
  if (!control) {
    // No window has taken the compiled grid over, so it is destroyed here. After success it is
    // reached through the control, and Close destroys only the window.
    gvDestroyInstance(grid);
    return false;
  }
  record->control = control;
  record->grid = grid;
  // The grid's drop-down report columns find their children where the report's did.
  if (instance->libraryList && instance->libraryCount)
    gvWndGuard<int32_t>(grid, GV_ERR_NOT_REPORT, [&] {
      return gvLoaderRequests().applyLibraryList(grid, instance->libraryList, instance->libraryCount);
    });
  // Places the control directly behind the placeholder in the window order, which is also the
  // dialog's tab order, before the placeholder is hidden.
  SetWindowPos(control, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(placeholder, SW_HIDE);
  // Column by column, so that a setting one column cannot take (a drop-down report
  // not found) leaves the others' set-up; the indicators follow it.
  std::vector<std::wstring> setup;
  // All texts are built before any is applied, so the widths ColumnSetup asks for are still those
  // of the generated syntax.
  for (int k = 1; k <= instance->rowData->ColumnCount(); ++k) setup.push_back(ColumnSetup(instance, grid, k, inch));
  for (const std::wstring& text : setup)
    if (wchar_t* failed = gvReportModify(grid->report, text.c_str())) KcPoolFree(grid->pool, failed);
  if (wchar_t* failed = gvReportModify(grid->report, DropDownIndicators(grid, inch).c_str()))
    KcPoolFree(grid->pool, failed);
  if (instance->rowData->hostTransaction) gvReportSetTransaction(grid->report, instance->rowData->hostTransaction);
  // Comes before the saved rows are loaded, because they hold criteria such as ">5" that are not
  // plain values of their columns' types.
  if (wchar_t* failed = gvReportModify(grid->report, L"gridvale.querymode=yes")) KcPoolFree(grid->pool, failed);
  LoadCriteriaData(grid, instance->criteriaData);
  SetFocus(control);
  MakeCurrent(grid, 0, FirstCriteriaColumn(instance));
  return true;
}

// The criteria rows as the describe of the grid's data gives them, or null when they
// hold nothing.
wchar_t* CriteriaData(CriteriaDialogRecord* record) {
  GVInstance* grid = record->grid;
  GVDataBuffer* primary = grid->rowData->primary;
  const int32_t rows = primary->rowCount;
  const int32_t used = GVQueryMode(grid).CriteriaRowCount();
  // The describe covers rowCount rows, so the count is lowered to the rows in use for this one
  // call. It must be restored on every path, or the grid would lose its remaining rows.
  primary->rowCount = used < rows ? used : rows;
  wchar_t* text = gvReportDescribe(grid->report, L"gridvale.data");
  primary->rowCount = rows;
  wchar_t* kept = nullptr;
  // A text made only of separators means no cell was filled: for two tabs and CR LF the span is 4
  // of 4 characters and null is returned. The copy goes to the report's pool because the grid is
  // destroyed with the dialog.
  if (text && wcsspn(text, L"\t\r\n") != wcslen(text)) kept = gvInstanceStrDup(record->instance, text);
  if (text) KcPoolFree(grid->pool, text);
  return kept;
}

bool Confirm(HWND dialog, CriteriaDialogRecord* record) {
  GVInstance* instance = record->instance;
  GVInstance* grid = record->grid;
  if (!grid) {
    // Without a grid, OK returns the statement unchanged, still as a copy the caller must free,
    // and leaves the saved rows alone.
    record->result = gvInstanceStrDup(instance, record->select.c_str());
    return true;
  }
  // Takes over the cell still being edited; without this its text would be missing from the
  // conditions. A negative answer keeps the dialog open.
  if (SendMessageW(record->control, GV_MSG_ACCEPT_TEXT, 0, 0) < 0) return false;
  GVQueryMode query(grid);
  int32_t row = 0;
  int column = 0;
  wchar_t name[391] = {};
  if (query.FindMissingRequired(&row, &column, name, 391, 0, 1)) {
    // The grid column number can index the report's columns because both number them alike. The
    // report's own name is preferred, as the grid knows the column only by a generated one.
    const GVColumnEntry& e = instance->rowData->columns[column];
    gvDialogWarning(instance, dialog, kMsgRequired, kMsgCaption, e.name ? e.name : name);
    // The row found is counted from 1, MakeCurrent counts from 0.
    MakeCurrent(grid, row - 1, column);
    SetFocus(record->control);
    return false;
  }
  // Null means no conditions were typed, in which case the result is a plain copy of the
  // statement. The condition text is from the grid's pool, the result from the report's.
  wchar_t* where = query.CriteriaText(nullptr);
  record->result = where ? gvSqlMergeCriteriaText(instance->pool, instance->subPool, record->select.c_str(), where)
                         : gvInstanceStrDup(instance, record->select.c_str());
  if (where) KcPoolFree(grid->pool, where);
  if (instance->criteriaData) KcPoolFree(instance->pool, instance->criteriaData);
  // Becomes null when all cells are blank, so clearing the grid and pressing OK also forgets the
  // earlier rows.
  instance->criteriaData = CriteriaData(record);
  return true;
}

void Close(HWND dialog, CriteriaDialogRecord* record, INT_PTR result) {
  if (record->control) DestroyWindow(record->control);
  record->control = nullptr;
  record->grid = nullptr;
  // After this the dialog procedure finds no record and ignores later messages, so nothing touches
  // a record that is about to leave the stack.
  gvDialogUnbind(dialog, kProperty);
  EndDialog(dialog, result);
}

INT_PTR CALLBACK CriteriaProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<CriteriaDialogRecord*>(lParam);
    gvDialogBind(dialog, kProperty, record);
    gvDialogHelpButton(dialog, kHelp, record->instance, 1);
    BuildGrid(dialog, record);
    gvDialogPlace(dialog);
    return FALSE;  // the grid has the focus
  }
  auto* record = static_cast<CriteriaDialogRecord*>(gvDialogRecord(dialog, kProperty));
  // Also covers messages that arrive before WM_INITDIALOG has bound the record.
  if (!record) return FALSE;
  if (const INT_PTR brush = gvDialogColor(message, wParam, nullptr)) return brush;
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // The grid reports keys instead of moving the focus itself: tabbing forward out of it leads to
  // OK, backward to Cancel, and Enter acts like OK. Confirm must succeed before Close, since Close
  // destroys the grid that Confirm reads.
  if (id == kGrid) {
    if (code == GV_NOTIFY_TAB_OUT) SetFocus(GetDlgItem(dialog, IDOK));
    if (code == GV_NOTIFY_BACKTAB_OUT) SetFocus(GetDlgItem(dialog, IDCANCEL));
    if (code == GV_NOTIFY_ENTER && Confirm(dialog, record)) Close(dialog, record, IDOK);
    return TRUE;
  }
  if (id == IDOK) {
    if (Confirm(dialog, record)) Close(dialog, record, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
    // Cancel skips Confirm, so neither the result nor the saved rows change.
    Close(dialog, record, IDCANCEL);
    return TRUE;
  }
  if (id == kHelp) {
    gvDialogShowHelp(record->instance, L"help.typeid.retrieve.criteria");
    return TRUE;
  }
  return FALSE;
}

}  // namespace

wchar_t* gvCriteriaDialog(GVInstance* instance, const wchar_t* select, int returnData, const wchar_t* data) {
  if (!gvDialogsAllowed(instance) || !instance->rowData || !select) return nullptr;
  if (!gvQueryModeAllowed(instance)) {
    gvDialogWarning(instance, gvDialogTopLevel(instance, 0), kMsgNoCriteria, kMsgCaption);
    return nullptr;
  }
  // Happens before the dialog opens, so the rows passed in stay as the saved ones even if the user
  // cancels.
  if (returnData && data) {
    if (instance->criteriaData) KcPoolFree(instance->pool, instance->criteriaData);
    instance->criteriaData = gvInstanceStrDup(instance, data);
  }
  // Can live on the stack because gvRunDialog returns only when the dialog has ended.
  CriteriaDialogRecord record;
  record.instance = instance;
  record.select = select;
  const INT_PTR answer = gvRunDialog(instance, kTemplate, nullptr, GV_DIALOG_DISABLE_POPUP, CriteriaProcedure,
                                     reinterpret_cast<LPARAM>(&record));
  if (answer != IDOK) {
    if (record.result) KcPoolFree(instance->pool, record.result);
    return nullptr;
  }
  if (!returnData) return record.result;
  // The caller asked for the rows, so the merged statement is dropped. The rows are returned as a
  // separate copy, and the instance keeps its own.
  if (record.result) KcPoolFree(instance->pool, record.result);
  return gvInstanceStrDup(instance, instance->criteriaData ? instance->criteriaData : L"");
}

int GVGridvaleCtrl::QueryCriteriaDialog() {
  GVInstance* instance = Instance();
  if (!instance || !Report()) return 0;
  wchar_t* select = nullptr;
  if (gvReportGetSQLSelect(Report(), &select) != 0 || !select) return 0;
  wchar_t* result = gvCriteriaDialog(instance, select, 0, nullptr);
  // The dialog worked on its own copy of the statement, so this one is freed whether or not the
  // user confirmed.
  KcPoolFree(instance->pool, select);
  if (!result) return 0;
  // The previous statement is released only once a new one exists; cancelling therefore keeps it.
  // The instance then owns the result.
  if (instance->criteriaSelect) KcPoolFree(instance->pool, instance->criteriaSelect);
  instance->criteriaSelect = result;
  return 1;
}

int GVGridvaleCtrl::SetCriteriaText(HWND control, int32_t column, const wchar_t* text) {
  GVGridvale* report = nullptr;
  if (control) {
    // A window handle addresses the report in that window; without one the text goes to this
    // control's own report.
    if (!gvGetGridvaleFromWindow(control, &report)) return 0;
  } else {
    report = Report();
  }
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !instance->rowData || !(instance->stateFlags & GV_STATE_QUERY_MODE)) return 0;
  // With no current row, shown by a negative value, the text goes to the first criteria row.
  const int32_t row = instance->rowData->currentRow < 0 ? 0 : instance->rowData->currentRow;
  return gvAcceptItemText(instance, row, column, text) == 1 ? 1 : 0;
}
