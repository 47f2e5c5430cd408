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

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/dialog_criteria.h"
#include "control/instance_api.h"
#include "control/module_init.h"
#include "control/report_ops.h"
#include "gobs/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/select_merge.h"
#include "model/syntax_context.h"
#include "rowdata/accept_text.h"
#include "rowdata/query_mode.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"

namespace {

constexpr wchar_t kProperty[] = L"PQRYDLG";
constexpr int kTemplate = 16;
constexpr int kFrame = 110;
constexpr int kGrid = 111;
constexpr int kHelp = 112;
constexpr UINT kAcceptText = 1338;
constexpr uint16_t kMsgRequired = 33;
constexpr uint16_t kMsgNoCriteria = 37;
constexpr uint16_t kMsgCaption = 159;
constexpr int kCriteriaRows = 24;

struct CriteriaDialogRecord {
  GVInstance* instance = nullptr;
  std::wstring select;       // the statement to extend
  wchar_t* result = nullptr; // the new statement (the instance's pool) after OK
  HWND control = nullptr;    // the criteria grid
  GVInstance* grid = nullptr;
};

// A text inside a double-quoted value of report syntax.
std::wstring Tilded(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    switch (*p) {
      case L'"': out += L"~\""; break;
      case L'~': out += L"~~"; break;
      case L'\n': out += L"~n"; break;
      case L'\r': out += L"~r"; break;
      default: out += *p;
    }
  }
  return out;
}

std::wstring TypeText(const GVColumnEntry& column) {
  wchar_t text[32] = {};
  switch (column.type) {
    case GV_COL_CHAR: _snwprintf(text, 31, L"char(%ld)", static_cast<long>(column.size > 1 ? column.size - 1 : 1)); break;
    case GV_COL_NUMBER: return L"number";
    case GV_COL_DATETIME: return L"datetime";
    case GV_COL_DATE: return L"date";
    case GV_COL_TIME: return L"time";
    case GV_COL_TIMESTAMP: return L"timestamp";
    case GV_COL_DECIMAL: _snwprintf(text, 31, L"decimal(%d)", static_cast<int>(column.decimals)); break;
    case GV_COL_REAL: return L"real";
    case GV_COL_LONG: return L"long";
    case GV_COL_ULONG: return L"ulong";
    default: return L"char(255)";
  }
  return text;
}

const GVColumnGobRecord* gobOf(const GVTableData* data, int column) {
  const GVGobRecord* gob = data->columns[column].boundControl;
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

bool isCriteriaColumn(const GVColumnEntry& column) {
  return (column.flags & GV_COLF_CRITERIA_DIALOG) && column.dbName && *column.dbName;
}

// The grid's report syntax: one column per table column, the criteria columns shown.
std::wstring GridSyntax(GVInstance* instance, const std::wstring& select, const wchar_t* face, int points) {
  const GVTableData* data = instance->rowData;
  const int columns = data->ColumnCount();
  wchar_t number[160];
  std::wstring table, objects;
  int x = 2;
  for (int k = 1; k <= columns; ++k) {
    const GVColumnEntry& e = data->columns[k];
    const wchar_t* name = e.name && *e.name ? e.name : e.dbName ? e.dbName : L"";
    _snwprintf(number, 159, L"column=(type=%s name=column_%d dbname=\"", TypeText(e).c_str(), k);
    table += number + Tilded(e.dbName ? e.dbName : name) + L"\") ";
    const bool shown = isCriteriaColumn(e);
    const GVColumnGobRecord* gob = gobOf(data, k);
    const bool required = gob && (gob->columnFlags & GV_COLUMN_CRITERIA_REQUIRED);
    const std::wstring font = L" font.face=\"" + Tilded(face) + L"\" font.height=\"" + std::to_wstring(-points) + L"\"";
    _snwprintf(number, 159, L"text(band=header alignment=\"2\" x=\"%d\" y=\"2\" height=\"16\" width=\"100\" name=column_%d_t text=\"", x, k);
    objects += number + Tilded(name) + L"\"" + font + (required ? L" font.underline=\"1\"" : L"") +
               (shown ? L"" : L" visible=\"0\"") + L")\r\n";
    _snwprintf(number, 159, L"column(band=detail id=%d x=\"%d\" y=\"2\" height=\"18\" width=\"100\" name=column_%d tabsequence=%d", k, x,
               k, shown ? k * 10 : 0);
    objects += number + font + (shown ? L"" : L" visible=\"0\"") + (required ? L" criteria.required=yes" : L"") + L")\r\n";
    if (shown) x += 104;
  }
  return L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=22)\r\ntable(" + table +
         L"retrieve=\"" + Tilded(select.c_str()) + L"\")\r\n" + objects;
}

// The saved criteria rows (tab-separated cells, one line a row) into the grid.
void LoadCriteriaData(GVInstance* grid, const wchar_t* text) {
  if (!text) return;
  int32_t row = 0;
  int column = 1;
  std::wstring cell;
  for (const wchar_t* p = text;; ++p) {
    if (*p == L'\t' || *p == L'\n' || *p == 0) {
      if (!cell.empty() && row < kCriteriaRows && column <= grid->rowData->ColumnCount())
        gvAcceptItemText(grid, row, column, cell.c_str());
      cell.clear();
      if (*p == L'\t') {
        ++column;
      } else {
        ++row;
        column = 1;
      }
      if (*p == 0) break;
    } else if (*p != L'\r') {
      cell += *p;
    }
  }
}

int FirstCriteriaColumn(const GVInstance* instance) {
  for (int k = 1; k <= instance->rowData->ColumnCount(); ++k)
    if (isCriteriaColumn(instance->rowData->columns[k])) return k;
  return 1;
}

// Makes the cell of `column` in criteria row `row` (from 0) the grid's current cell.
void MakeCurrent(GVInstance* grid, int32_t row, int column) {
  GVTableData* data = grid->rowData;
  const GVColumnGobRecord* gob = gobOf(data, column);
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
  if (HDC dc = GetDC(instance->window)) {
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) points = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, GetDeviceCaps(dc, LOGPIXELSY));
    GetTextFaceW(dc, 50, face);
    face[50] = 0;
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
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
  HWND control = gvCreateControl(GV_WINDOW_CLASS_REPORT, L"", 0x56B00003, frame.left, frame.top, frame.right - frame.left,
                                 frame.bottom - frame.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGrid)),
                                 nullptr, grid);
  if (!control) {
    gvDestroyInstance(grid);
    return false;
  }
  record->control = control;
  record->grid = grid;
  SetWindowPos(control, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(placeholder, SW_HIDE);
  if (instance->rowData->hostTransaction) gvReportSetTransaction(grid->report, instance->rowData->hostTransaction);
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
  primary->rowCount = used < rows ? used : rows;
  wchar_t* text = gvReportDescribe(grid->report, L"gridvale.data");
  primary->rowCount = rows;
  wchar_t* kept = nullptr;
  if (text && wcsspn(text, L"\t\r\n") != wcslen(text)) kept = gvInstanceStrDup(record->instance, text);
  if (text) KcPoolFree(grid->pool, text);
  return kept;
}

bool Confirm(HWND dialog, CriteriaDialogRecord* record) {
  GVInstance* instance = record->instance;
  GVInstance* grid = record->grid;
  if (!grid) {
    record->result = gvInstanceStrDup(instance, record->select.c_str());
    return true;
  }
  if (SendMessageW(record->control, kAcceptText, 0, 0) < 0) return false;
  GVQueryMode query(grid);
  int32_t row = 0;
  int column = 0;
  wchar_t name[391] = {};
  if (query.FindMissingRequired(&row, &column, name, 391, 0, 1)) {
    const GVColumnEntry& e = instance->rowData->columns[column];
    gvDialogWarning(instance, dialog, kMsgRequired, kMsgCaption, e.name ? e.name : name);
    MakeCurrent(grid, row - 1, column);
    SetFocus(record->control);
    return false;
  }
  wchar_t* where = query.CriteriaText(nullptr);
  record->result = where ? gvSqlMergeCriteriaText(instance->pool, instance->subPool, record->select.c_str(), where)
                         : gvInstanceStrDup(instance, record->select.c_str());
  if (where) KcPoolFree(grid->pool, where);
  if (instance->criteriaData) KcPoolFree(instance->pool, instance->criteriaData);
  instance->criteriaData = CriteriaData(record);
  return true;
}

void Close(HWND dialog, CriteriaDialogRecord* record, INT_PTR result) {
  if (record->control) DestroyWindow(record->control);
  record->control = nullptr;
  record->grid = nullptr;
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
  if (!record) return FALSE;
  if (const INT_PTR brush = gvDialogColor(message, wParam, nullptr)) return brush;
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kGrid) {
    if (code == 2304) SetFocus(GetDlgItem(dialog, IDOK));
    if (code == 2305) SetFocus(GetDlgItem(dialog, IDCANCEL));
    if (code == 2308 && Confirm(dialog, record)) Close(dialog, record, IDOK);
    return TRUE;
  }
  if (id == IDOK) {
    if (Confirm(dialog, record)) Close(dialog, record, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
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
  if (returnData && data) {
    if (instance->criteriaData) KcPoolFree(instance->pool, instance->criteriaData);
    instance->criteriaData = gvInstanceStrDup(instance, data);
  }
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
  if (record.result) KcPoolFree(instance->pool, record.result);
  return gvInstanceStrDup(instance, instance->criteriaData ? instance->criteriaData : L"");
}

int GVGridvaleCtrl::QueryCriteriaDialog() {
  GVInstance* instance = Instance();
  if (!instance || !Report()) return 0;
  wchar_t* select = nullptr;
  if (gvReportGetSQLSelect(Report(), &select) != 0 || !select) return 0;
  wchar_t* result = gvCriteriaDialog(instance, select, 0, nullptr);
  KcPoolFree(instance->pool, select);
  if (!result) return 0;
  if (instance->criteriaSelect) KcPoolFree(instance->pool, instance->criteriaSelect);
  instance->criteriaSelect = result;
  return 1;
}

int GVGridvaleCtrl::SetCriteriaText(HWND control, int32_t column, const wchar_t* text) {
  GVGridvale* report = nullptr;
  if (control) {
    if (!gvGetGridvaleFromWindow(control, &report)) return 0;
  } else {
    report = Report();
  }
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !instance->rowData || !(instance->stateFlags & GV_STATE_QUERY_MODE)) return 0;
  const int32_t row = instance->rowData->currentRow < 0 ? 0 : instance->rowData->currentRow;
  return gvAcceptItemText(instance, row, column, text) == 1 ? 1 : 0;
}
