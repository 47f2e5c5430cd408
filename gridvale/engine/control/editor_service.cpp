// The editor service: the text the current cell's editor shows and gives back, its
// keys, and drop-down reports read from report sources; with the report object's
// forwarders to it.
#include "control/editor_service.h"

#include <wchar.h>

#include <string>

#include "control/edit_table.h"
#include "control/list_child.h"
#include "control/paint_cells.h"
#include "control/paint_cells_internal.h"
#include "control/paint_service.h"
#include "control/report_ops.h"
#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_maskedit.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "layout/colours.h"
#include "layout/screen_renderer.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "layout/paint_entry.h"
#include "rowdata/accept_text.h"
#include "rowdata/code_tables.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_values.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kStateNoDropDown = 0x10u;
constexpr size_t kPathChars = 260;

GVColumnGobRecord* current(GVInstance* instance, int32_t* row) { return gvcells::CurrentColumn(instance, row); }

int columnType(GVInstance* instance, const GVColumnGobRecord* column) {
  const GVTableData* data = instance->rowData;
  if (!data || column->columnNumber < 1 || column->columnNumber > data->ColumnCount()) return 1;
  return data->columns[column->columnNumber].type;
}

bool isDateColumn(int type) { return type == 3 || type == 4 || type == 5; }

wchar_t* windowText(GVInstance* instance, HWND window) {
  const int length = GetWindowTextLengthW(window);
  auto* text = static_cast<wchar_t*>(gvInstanceAlloc(instance, (static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
  if (text) GetWindowTextW(window, text, length + 1);
  return text;
}

// Sets the editor's text while its change notification is not taken as typing.
void setWindowText(GVInstance* instance, HWND window, const wchar_t* text) {
  const uint32_t saved = instance->stateFlags & GV_STATE_ENGINE_SETS_TEXT;
  instance->stateFlags |= GV_STATE_ENGINE_SETS_TEXT;
  SetWindowTextW(window, text ? text : L"");
  instance->stateFlags = (instance->stateFlags & ~GV_STATE_ENGINE_SETS_TEXT) | saved;
}

// A value list's display text for a data text ("null!" for null), or null.
const wchar_t* displayFor(GVInstance* instance, const GVColumnGobRecord* column, const wchar_t* data) {
  GVCodeTable* values = gvBuildValueList(instance, column->columnNumber);
  if (!values) return nullptr;
  const GVCodeEntry* entry = gvValueListFind(values, data ? data : GV_CODE_NULL_TEXT, 0);
  return entry ? entry->display : nullptr;
}

// "a<TAB>b" pairs on a report: the row's text of a named column of a child report.
std::wstring childText(GVInstance* child, int32_t row, const wchar_t* columnName) {
  if (!child || !child->report || !columnName) return {};
  const int32_t column = gvLookupName(child->report, columnName);
  if (column <= 0) return {};
  wchar_t buffer[512] = {};
  int32_t length = 512;
  if (gvGetItemString(child->report, row + 1, column, 0, 0, buffer, &length) != 0) return {};
  return buffer;
}

// The 0-based row of a child report whose named column shows `text`, or -1.
int32_t childRowOf(GVInstance* child, const wchar_t* columnName, const wchar_t* text) {
  if (!child || !child->rowData || !text) return -1;
  const int32_t rows = child->rowData->RowCount(0);
  for (int32_t row = 0; row < rows; ++row)
    if (childText(child, row, columnName) == text) return row;
  return -1;
}

// An item's text as the masked edit takes it: numbers in plain form, dates and times
// in the system's form (the display form read back), other texts as they are.
std::wstring maskValueText(int type, const wchar_t* text) {
  if (!text || _wcsicmp(text, GV_CODE_NULL_TEXT) == 0) return {};
  if (isDateColumn(type)) {
    const int kind = type == 4 ? KC_DT_KIND_DATE : type == 5 ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
    KcDateTime value;
    if (KcDateTimeParse(&value, text, kind) != KC_DT_OK && KcDateTimeParseAlt(&value, text, kind, 1) != KC_DT_OK)
      return {};
    wchar_t buffer[64] = {};
    KcDateTimeToText(buffer, 64, &value, type == 4 ? 2 : type == 5 ? 3 : 1);
    return buffer;
  }
  if (type == 2 || type == 10 || type >= 11) {
    wchar_t plain[64] = {};
    if (wcslen(text) <= 50 && KcNumberTextToPlainLocale(plain, text, 64, 0) == KC_NUMTEXT_OK) return plain;
  }
  return text;
}

}  // namespace

// --- editor text ------------------------------------------------------------------------

wchar_t* GVEditService::EditText() {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  GVColumnGobRecord* column = current(instance, &row);
  if (!column || row < 0) return nullptr;
  GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  const uint32_t code = entry ? entry->editCode : gvColumnEditCode(instance, column);
  HWND window = entry ? entry->editWindow : nullptr;
  const int type = columnType(instance, column);
  wchar_t* text = nullptr;
  if (window && IsWindow(window) && (code & GV_EDIT_STYLE_EDITMASK)) {
    wchar_t buffer[512];
    const int length = KcEditMaskGetValueText(window, buffer, 512);
    // A date the places typed do not make goes on as typed, to be refused as such.
    if (length >= 0 || length == -2) text = gvInstanceStrDup(instance, buffer);
    if (SendMessageW(window, EM_GETMODIFY, 0, 0)) {
      instance->stateFlags |= GV_STATE_EDIT_CHANGED;
      SendMessageW(window, EM_SETMODIFY, FALSE, 0);
    }
  } else if (window && IsWindow(window) && (code & GV_EDIT_STYLE_RICHEDIT)) {
    const int32_t length = gvRichTextGetTextLength(window);
    text = static_cast<wchar_t*>(gvInstanceAlloc(instance, (static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
    if (text) gvRichTextGetText(window, text, length + 1);
  } else if (window && IsWindow(window)) {
    text = windowText(instance, window);
  } else if (code & (GV_EDIT_STYLE_CHECKBOX | GV_EDIT_STYLE_RADIOBUTTONS)) {
    text = gvGetCurrentItemText(instance);
  } else if (entry && entry->pendingText && *entry->pendingText) {
    text = gvInstanceStrDup(instance, entry->pendingText);
  } else if (!window) {
    text = gvGetCurrentItemText(instance);
  }
  if (text && !*text) {
    const bool nilIsNull = ((code & (GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_INKEDIT)) && (code & 0x100000u)) ||
                           ((code & GV_EDIT_STYLE_RICHEDIT) && (code & 0x2000000u)) ||
                           ((code & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)) && (code & 0x800000u)) ||
                           ((code & GV_EDIT_STYLE_EDITMASK) && isDateColumn(type));
    if (nilIsNull) {
      KcPoolFree(instance->pool, text);
      return nullptr;
    }
  }
  if (!text) return nullptr;
  // Shown texts go back as their data values.
  if (((code & GV_EDIT_STYLE_EDIT) && (code & 0x800000u)) || (code & GV_EDIT_STYLE_DDLB))
    return gvValueListDisplayToData(instance, text, column->columnNumber);
  if (code & GV_EDIT_STYLE_EDITMASK) {
    if ((code & 0x8000000u) && _wcsicmp(text, GV_CODE_NULL_TEXT) == 0) {
      GVCodeTable* values = gvBuildValueList(instance, column->columnNumber);
      if (values && gvValueListFind(values, GV_CODE_NULL_TEXT, 1)) {
        KcPoolFree(instance->pool, text);
        return nullptr;
      }
    }
    return text;
  }
  if ((code & GV_EDIT_STYLE_DDDW) && entry && entry->dropDownInstance) {
    const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
    const int32_t found = settings ? childRowOf(entry->dropDownInstance, settings->displayColumn, text) : -1;
    if (found >= 0) {
      const std::wstring data = childText(entry->dropDownInstance, found, settings->dataColumn);
      KcPoolFree(instance->pool, text);
      return gvInstanceStrDup(instance, data.c_str());
    }
  }
  return text;
}

int GVEditService::EditTextLength() {
  GVInstance* instance = report_->Instance();
  if (HWND window = instance->editWindow; window && IsWindow(window)) {
    const GVEditEntry* entry = gvCurrentEditEntry(instance);
    if (entry && (entry->editCode & GV_EDIT_STYLE_RICHEDIT)) return gvRichTextGetTextLength(window);
    return GetWindowTextLengthW(window);
  }
  wchar_t* text = gvGetCurrentItemText(instance);
  const int length = text ? static_cast<int>(wcslen(text)) : 0;
  if (text) KcPoolFree(instance->pool, text);
  return length;
}

void GVEditService::LoadEditText(const wchar_t* text) {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  GVColumnGobRecord* column = current(instance, &row);
  if (!column || row < 0) return;
  GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  if (!entry) return;
  if (instance->currentEdit != column->editIndex) {
    instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
    HideEditor();
    instance->editRect.left = -1;
    instance->currentEdit = column->editIndex;
    instance->editWindow = entry->editWindow;
  }
  instance->editCellRow = row;
  instance->editCellColumn = column->columnNumber;
  const uint32_t code = entry->editCode;
  HWND window = entry->editWindow && IsWindow(entry->editWindow) ? entry->editWindow : nullptr;
  std::wstring shown = text ? text : L"";
  if (((code & GV_EDIT_STYLE_EDIT) && (code & 0x800000u)) || (code & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW))) {
    if (const wchar_t* display = displayFor(instance, column, text)) shown = display;
  }
  if (code & GV_EDIT_STYLE_EDITMASK) {
    // The mask may be an expression of the row: evaluated again for this one.
    if (const auto* settings = static_cast<const GVEditMaskSettings*>(column->editSettings);
        settings && settings->mask && window) {
      GVEvalRowScope scope(instance, row);
      if (const wchar_t* mask = gvEvalAttrString(instance, settings->mask)) {
        const int type = columnType(instance, column);
        const int kind = type == 3                   ? KC_MASK_DATETIME
                         : type == 4                 ? KC_MASK_DATE
                         : type == 5                 ? KC_MASK_TIME
                         : type == 10                ? KC_MASK_DECIMAL
                         : (type == 2 || type >= 11) ? KC_MASK_NUMBER
                                                     : KC_MASK_STRING;
        std::wstring copy = mask;
        KcEditMaskSetMask(window, copy.c_str(), kind);
      }
    }
    const std::wstring value = maskValueText(columnType(instance, column), text);
    if (window) {
      const uint32_t saved = instance->stateFlags & GV_STATE_ENGINE_SETS_TEXT;
      instance->stateFlags |= GV_STATE_ENGINE_SETS_TEXT;
      KcEditMaskSetText(window, value.c_str());
      SendMessageW(window, EM_SETMODIFY, FALSE, 0);
      instance->stateFlags = (instance->stateFlags & ~GV_STATE_ENGINE_SETS_TEXT) | saved;
    } else if (entry->maskObject) {
      wchar_t buffer[512];
      KcEditMaskFormatValue(entry->maskObject, value.c_str(), buffer, 512);
      if (entry->pendingText) KcPoolFree(instance->pool, entry->pendingText);
      entry->pendingText = gvInstanceStrDup(instance, buffer);
    }
  } else if (code & GV_EDIT_STYLE_RICHEDIT) {
    if (window) {
      const uint32_t saved = instance->stateFlags & GV_STATE_ENGINE_SETS_TEXT;
      instance->stateFlags |= GV_STATE_ENGINE_SETS_TEXT;
      gvRichTextSetOption(window, ColumnBackColor(column));
      gvRichTextResetEditor(window, text, code);
      instance->stateFlags = (instance->stateFlags & ~GV_STATE_ENGINE_SETS_TEXT) | saved;
    }
  } else if (code & GV_EDIT_STYLE_DDDW) {
    instance->stateFlags &= ~GV_STATE_DROPDOWN_SHOWN;
    if (GVInstance* child = entry->dropDownInstance) {
      const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
      const int32_t found = settings ? childRowOf(child, settings->dataColumn, text) : -1;
      if (found >= 0 && settings) shown = childText(child, found, settings->displayColumn);
    }
    if (window) setWindowText(instance, window, shown.c_str());
  } else if (window) {
    setWindowText(instance, window, shown.c_str());
    if ((code & GV_EDIT_STYLE_DDLB) && entry->dropDownWindow &&
        SendMessageW(entry->dropDownWindow, GV_LIST_FIND_EXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(shown.c_str())) < 0) {
      const LRESULT nearest = SendMessageW(entry->dropDownWindow, GV_LIST_FIND_PREFIX, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(shown.c_str()));
      if (nearest >= 0) SendMessageW(entry->dropDownWindow, GV_LIST_SHOW_ENTRY, static_cast<WPARAM>(nearest), 0);
    }
  } else {
    if (entry->pendingText) KcPoolFree(instance->pool, entry->pendingText);
    entry->pendingText = gvInstanceStrDup(instance, shown.c_str());
  }
  if (window && !IsWindowVisible(window)) gvInvalidateGob(instance, &column->head, row, 1);
  if (code & (GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_EDITMASK)) EditBrush(column, row);
}

int GVEditService::RestoreEditText() {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  if (!current(instance, &row) || row < 0) return 0;
  wchar_t* text = nullptr;
  GVColumnGobRecord* column = current(instance, &row);
  const GVTableData* data = instance->rowData;
  // The stored value's data text: what LoadEditText turns into the shown one.
  if (data && data->primary) {
    GVFetchedItem value(data->primary, row, column->columnNumber);
    if (value) text = gvGetCurrentItemText(instance);
  }
  const GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  const uint32_t code = entry ? entry->editCode : 0;
  // Code-table columns show their display text, so the data text is looked up again.
  if (text &&
      (((code & GV_EDIT_STYLE_EDIT) && (code & 0x800000u)) || (code & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)))) {
    wchar_t* dataText = gvValueListDisplayToData(instance, text, column->columnNumber);
    text = dataText;
  }
  LoadEditText(text);
  if (text) KcPoolFree(instance->pool, text);
  instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;
  if (instance->editWindow && IsWindow(instance->editWindow)) SelectOnEntry();
  return 1;
}

void GVEditService::SetTextLimit(int limit) {
  GVInstance* instance = report_->Instance();
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !entry->editWindow) return;
  const uint32_t code = entry->editCode;
  const bool freeText = (code & GV_EDIT_STYLE_EDIT) || ((code & GV_EDIT_STYLE_DDLB) && (code & 0x40000000u)) ||
                        ((code & GV_EDIT_STYLE_INKEDIT) && !(code & 0x200000u)) ||
                        ((code & GV_EDIT_STYLE_DDDW) && (code & 0x80000000u));
  if (freeText) SendMessageW(entry->editWindow, EM_LIMITTEXT, limit > 0 ? static_cast<WPARAM>(limit) : 0, 0);
}

void GVEditService::SelectOnEntry() {
  GVInstance* instance = report_->Instance();
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !entry->editWindow) return;
  const uint32_t code = entry->editCode;
  HWND window = entry->editWindow;
  if (code & (GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_INKEDIT)) {
    if (code & 0x20000000u) SendMessageW(window, EM_SETSEL, 0, -1);
    else SendMessageW(window, EM_SETSEL, 0, 0);
  } else if (((code & GV_EDIT_STYLE_DDLB) && (code & 0x40000000u)) ||
             ((code & GV_EDIT_STYLE_DDDW) && (code & 0x80000000u))) {
    SendMessageW(window, EM_SETSEL, 0, -1);
  }
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

// --- editor windows ------------------------------------------------------------------------

void GVEditService::HideEditor() {
  GVInstance* instance = report_->Instance();
  if ((instance->style & GV_STYLE_DATA_ONLY) && !instance->window) return;
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry) return;
  const uint32_t code = entry->editCode;
  if ((code & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW)) && entry->dropDownWindow) {
    ShowWindow(entry->dropDownWindow, SW_HIDE);
    const bool border =
        ((code & GV_EDIT_STYLE_DDLB) && (code & 0x4000000u)) || ((code & GV_EDIT_STYLE_DDDW) && (code & 0x200000u));
    if (!border && instance->editRect.left != -1 && instance->renderer && instance->window)
      instance->renderer->InvalidateRect(instance->window, &instance->editRect, FALSE);
  }
  HWND window = entry->editWindow;
  if (!window || !IsWindow(window)) return;
  RECT client;
  GetClientRect(window, &client);
  ShowWindow(window, SW_HIDE);
  MoveWindow(window, -client.right, -client.bottom, client.right, client.bottom, FALSE);
}

void GVEditService::SetRedraw(int on) {
  GVInstance* instance = report_->Instance();
  HWND window = instance->editWindow;
  if (!window || !IsWindow(window)) return;
  const uint32_t saved = instance->stateFlags & GV_STATE_EDIT_CHANGED;
  SendMessageW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  instance->stateFlags = (instance->stateFlags & ~GV_STATE_EDIT_CHANGED) | saved;
  if (on && instance->renderer) instance->renderer->InvalidateRect(window, nullptr, TRUE);
}

void GVEditService::DrawFocusFrame(int32_t row, int) {
  GVInstance* instance = report_->Instance();
  if (!instance->window || !instance->renderer) return;
  int32_t currentRow = -1;
  GVColumnGobRecord* column = current(instance, &currentRow);
  RECT cell = instance->editRect;
  GVPaintService* paint = report_->PaintService();
  if (column && paint && (column->editStyle & GV_EDIT_STYLE_CHECKBOX))
    paint->CheckBoxRect(row, column->columnNumber, &cell);
  else if (column && paint && (column->editStyle & GV_EDIT_STYLE_RADIOBUTTONS))
    paint->RadioButtonRect(row, column->columnNumber, &cell);
  if (cell.left == -1) return;
  if (cell.bottom - cell.top < instance->charHeight) cell.bottom = cell.top + instance->charHeight;
  const RECT strips[4] = {{cell.left - 2, cell.top, cell.left, cell.bottom},
                          {cell.right, cell.top, cell.right + 2, cell.bottom},
                          {cell.left - 1, cell.top - 1, cell.right + 1, cell.top},
                          {cell.left - 1, cell.bottom, cell.right + 1, cell.bottom + 1}};
  for (const RECT& strip : strips) instance->renderer->InvalidateRect(instance->window, &strip, FALSE);
}

void GVEditService::SyncCurrentEditor() {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  GVColumnGobRecord* column = current(instance, &row);
  GVEditEntry* entry = column ? gvEditEntryAt(instance, column->editIndex) : nullptr;
  if (!entry || !entry->editWindow || !IsWindow(entry->editWindow)) {
    instance->currentEdit = -1;
    instance->editWindow = nullptr;
    instance->editRect.left = -1;
    return;
  }
  instance->currentEdit = column->editIndex;
  instance->editWindow = entry->editWindow;
}

// --- keys ---------------------------------------------------------------------------------

int GVEditService::EnterMakesNewLine() {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  GVColumnGobRecord* column = current(instance, &row);
  if (!column || row < 0) return 0;
  const uint32_t code = gvColumnEditCode(instance, column);
  if ((code & GV_EDIT_STYLE_EDITMASK) || columnType(instance, column) != 1) return 0;
  if ((instance->stateFlags & GV_STATE_QUERY_MODE)) return 0;
  GVEvalRowScope scope(instance, row);
  if (!(column->head.flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) {
    const int32_t height = column->height ? gvAttrLong(instance, column->height) : 0;
    RECT cell = instance->editRect;
    const int32_t pixels = cell.left != -1 ? cell.bottom - cell.top : height;
    if (pixels <= 2 * instance->charHeight) return 0;
  }
  if (instance->eventMask & GV_MASKA_ENTER) {
    const HWND window = instance->window;
    const int32_t answer = gvNotify(instance, GV_NOTIFY_ENTER);
    if (!gvIsLiveInstance(instance, window)) return 0;
    if (answer) return 0;
  }
  return 1;
}

int GVEditService::ToggleDropDown(WPARAM key) {
  GVInstance* instance = report_->Instance();
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (!(key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN)))) return 0;
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !entry->dropDownWindow) return 0;
  const uint32_t code = entry->editCode;
  const bool list = (code & GV_EDIT_STYLE_DDLB) && !(code & 0x8000000u);
  const bool reportList = (code & GV_EDIT_STYLE_DDDW) && !(code & 0x10000000u);
  if (!list && !reportList) return 0;
  GVPaintService* paint = report_->PaintService();
  if (!paint) return 0;
  const bool shown = IsWindowVisible(entry->dropDownWindow) != 0;
  if (!shown) instance->stateFlags |= GV_STATE_DROPDOWN_SHOWN;
  paint->DropDownListMessage(entry->dropDownWindow, entry->editWindow, shown ? GV_DROPDOWN_HIDE : GV_DROPDOWN_SHOW);
  return 1;
}

int GVEditService::DropDownTypeAhead(HWND popup, const wchar_t* typed) {
  GVInstance* instance = report_->Instance();
  int32_t row = -1;
  GVColumnGobRecord* column = current(instance, &row);
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!column || !entry || !popup || !typed || !*typed || entry->dropDownWindow != popup ||
      !(entry->editCode & GV_EDIT_STYLE_DDDW))
    return 0;
  GVInstance* child = entry->dropDownInstance;
  const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  if (!child || !child->report || !child->rowData || !settings) return 0;
  const int32_t rows = child->rowData->RowCount(0);
  if (rows < 1) return 0;
  // One character steps on to the next match, as in a list; a longer text keeps the
  // current row while it still matches.
  const int32_t currentRow = gvReportCurrentRow(child->report);
  int32_t start = currentRow >= 1 && currentRow <= rows ? currentRow - 1 : 0;
  if (typed[1] == L'\0' && currentRow >= 1) start = (start + 1) % rows;
  int32_t found = -1;
  std::wstring shown;
  for (int32_t step = 0; step < rows && found < 0; ++step) {
    const int32_t candidate = (start + step) % rows;
    shown = childText(child, candidate, settings->displayColumn);
    if (gvTextPrefixTest(typed, shown.c_str()) == 0) found = candidate;
  }
  if (found < 0) return 0;
  HWND editor = entry->editWindow;
  const int32_t target = found + 1;
  gvReportSelectRow(child->report, 0, 0, 0);
  gvReportSelectRow(child->report, target, 1, 1);
  gvReportSetCurrentCell(child->report, target, 0);
  gvScrollToRow(child->report, target);
  if (editor && IsWindow(editor)) setWindowText(instance, editor, shown.c_str());
  return 1;
}

int GVEditService::DropDownArrowKey(WPARAM key) {
  GVInstance* instance = report_->Instance();
  const bool down = key == VK_DOWN;
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  const int index = instance->currentEdit;
  if (!entry || !(entry->editCode & (GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW))) return 1;
  if (instance->stateFlags & kStateNoDropDown) return 0;
  HWND list = entry->dropDownWindow;
  if (!list) return 1;
  if (entry->editCode & GV_EDIT_STYLE_DDLB) {
    const LRESULT count = SendMessageW(list, GV_LIST_COUNT, 0, 0);
    LRESULT selection = SendMessageW(list, GV_LIST_SELECTION, 0, 0);
    if (count <= 0) return 0;
    if (selection < 0) {
      wchar_t typed[257] = {};
      if (entry->editWindow) GetWindowTextW(entry->editWindow, typed, 257);
      selection = SendMessageW(list, GV_LIST_FIND_PREFIX, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed));
      if (selection < 0) selection = 0;
    } else {
      const LRESULT next = selection + (down ? 1 : -1);
      if (next < 0 || next >= count) return 0;
      selection = next;
    }
    SendMessageW(list, GV_LIST_SELECT, static_cast<WPARAM>(selection), 0);
    SendMessageW(instance->window, WM_COMMAND, MAKEWPARAM(index + 10, 1), reinterpret_cast<LPARAM>(list));
    return 0;
  }
  GVInstance* child = entry->dropDownInstance;
  if (!child || !child->report || !child->rowData) return 0;
  const int32_t rows = child->rowData->RowCount(0);
  const int32_t currentRow = gvReportCurrentRow(child->report);
  int32_t target = 1;
  if (currentRow > 0) {
    target = currentRow + (down ? 1 : -1);
    if (target < 1 || target > rows) return 0;
  }
  if (rows < 1) return 0;
  gvReportSelectRow(child->report, 0, 0, 0);
  gvReportSelectRow(child->report, target, 1, 1);
  gvReportSetCurrentCell(child->report, target, 0);
  gvScrollToRow(child->report, target);
  SendMessageW(instance->window, WM_COMMAND, MAKEWPARAM(index + 10, 0x801), reinterpret_cast<LPARAM>(list));
  return 0;
}

int GVEditService::SelectListText(const wchar_t* text) {
  GVEditEntry* entry = gvCurrentEditEntry(report_->Instance());
  if (!entry || !entry->dropDownWindow || !(entry->editCode & GV_EDIT_STYLE_DDLB)) return 0;
  const LRESULT found =
      SendMessageW(entry->dropDownWindow, GV_LIST_FIND_EXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (found < 0) return 0;
  SendMessageW(entry->dropDownWindow, GV_LIST_SELECT, static_cast<WPARAM>(found), 0);
  return 1;
}

int GVEditService::ListCount() {
  GVInstance* instance = report_->Instance();
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !entry->dropDownWindow || !(entry->editCode & GV_EDIT_STYLE_DDLB)) return 0;
  if (instance->stateFlags & GV_STATE_DROPDOWN_SHOWN) instance->stateFlags &= ~GV_STATE_DROPDOWN_SHOWN;
  else ShowWindow(entry->dropDownWindow, SW_HIDE);
  return static_cast<int>(SendMessageW(entry->dropDownWindow, GV_LIST_COUNT, 0, 0));
}

// --- colours --------------------------------------------------------------------------

COLORREF GVEditService::ColumnBackColor(GVColumnGobRecord* column) { return ColumnBackColorAtRow(column, -1); }

COLORREF GVEditService::ColumnBackColorAtRow(GVColumnGobRecord* column, int32_t row) {
  GVInstance* instance = report_->Instance();
  if (!column) return GetSysColor(COLOR_WINDOW);
  GVEvalRowScope scope(instance, row);
  const int32_t mode = column->background.mode ? gvAttrLong(instance, column->background.mode) : 0;
  if (mode != 1 && column->background.slot[GV_BG_COLOR]) {
    const uint32_t color = static_cast<uint32_t>(gvAttrLong(instance, column->background.slot[GV_BG_COLOR]));
    if (!gvIsTransparentColor(color)) return gvResolveColor(color);
  }
  if (const GVBandRecord* band = column->head.band) {
    const auto* block = reinterpret_cast<const GVBackgroundBlock*>(band->background);
    if (block->slot[GV_BG_COLOR]) {
      const uint32_t color = static_cast<uint32_t>(gvAttrLong(instance, block->slot[GV_BG_COLOR]));
      if (!gvIsTransparentColor(color)) return gvResolveColor(color);
    }
  }
  return gvResolveColor(instance->background.color);
}

HBRUSH GVEditService::CreateColumnBrush(GVColumnGobRecord* column) { return CreateSolidBrush(ColumnBackColor(column)); }

HBRUSH GVEditService::EditBrush(GVColumnGobRecord* column, int32_t row) {
  GVInstance* instance = report_->Instance();
  GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (!entry || !column) return nullptr;
  const COLORREF color = ColumnBackColorAtRow(column, row);
  if (color == entry->backColor && entry->brush) return entry->brush;
  if (entry->brush) DeleteObject(entry->brush);
  entry->brush = CreateSolidBrush(color);
  entry->backColor = color;
  return entry->brush;
}

int GVEditService::FillDropDownList(GVCodeTable* values, HWND list, int start) {
  GVInstance* instance = report_->Instance();
  if (!list) return 0;
  if (instance->stateFlags & GV_STATE_DROPDOWN_SHOWN) instance->stateFlags &= ~GV_STATE_DROPDOWN_SHOWN;
  else ShowWindow(list, SW_HIDE);
  if (start == 0) SendMessageW(list, GV_LIST_RESET, 0, 0);
  for (int i = start; values && i < values->count; ++i) {
    const GVCodeEntry& pair = values->entries[i];
    // A display text that occurs twice is listed once, for its first pair.
    if (gvValueListFind(values, pair.display ? pair.display : L"", 1) != &pair) continue;
    if (pair.data && gvValueListFind(values, pair.data, 0) != &pair) continue;
    SendMessageW(list, GV_LIST_ADD, 0, reinterpret_cast<LPARAM>(pair.display ? pair.display : L""));
  }
  return static_cast<int>(SendMessageW(list, GV_LIST_SORT, 0, 0));
}

// --- report sources ------------------------------------------------------------------------

int gvLibraryListHasFolder(GVInstance* instance) {
  return instance && instance->libraryList && instance->libraryList[0] && wcsstr(instance->libraryList[0], L".kxlx")
             ? 1
             : 0;
}

wchar_t* gvReadTextFile(const wchar_t* path, GVInstance* instance) {
  if (!path || !instance) return nullptr;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size = {};
  wchar_t* text = nullptr;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFF0) {
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    auto* block = static_cast<char*>(gvInstanceAlloc(instance, bytes + 2u));
    DWORD read = 0;
    if (block && ReadFile(file, block, bytes, &read, nullptr) && read == bytes) {
      block[bytes] = 0;
      block[bytes + 1] = 0;
      text = reinterpret_cast<wchar_t*>(block);
    } else if (block) {
      KcPoolFree(instance->pool, block);
    }
  }
  CloseHandle(file);
  return text;
}

int gvIsPlainReportName(const wchar_t* name) {
  if (!name || !*name) return 0;
  return wcspbrk(name, L"\\/:") || wcsstr(name, L"..") ? 0 : 1;
}

GVInstance* gvLoadReportSourceFromFolder(GVInstance* instance, const wchar_t* name) {
  // A name is looked up in the library folders only: one that could reach outside them
  // is refused before any file is opened.
  if (!instance || !instance->libraryList || !gvIsPlainReportName(name)) return nullptr;
  wchar_t* source = nullptr;
  for (wchar_t** path = instance->libraryList; *path && !source; ++path) {
    if (!wcsstr(*path, L".kxlx")) continue;
    std::wstring folder = *path;
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0) continue;
    folder.resize(slash);
    const std::wstring file = folder + L"\\" + name + L".srd";
    if (file.size() > kPathChars) continue;
    source = gvReadTextFile(file.c_str(), instance);
  }
  if (!source) return nullptr;
  // A source without "release" gets one; what stood before the report keyword goes.
  const wchar_t* keyword = wcsstr(source, L"gridvale");
  GVInstance* child = nullptr;
  if (keyword) {
    const wchar_t* release = wcsstr(source, L"release");
    std::wstring text =
        release && release < keyword ? std::wstring(release) : L"release 12;\r\n" + std::wstring(keyword);
    GVHostHooks hooks = {instance->externalFunction, instance->resourceLocator, instance->hostData};
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    child = gvCompile(text.c_str(), error, &hooks, nullptr);
  }
  KcPoolFree(instance->pool, source);
  return child;
}

// --- forwarders of the report object ---

wchar_t* gvEditText(GVGridvale* report) {
  GVEditService* editor = report->EditService();
  return editor ? editor->EditText() : nullptr;
}
int gvEditorTextLength(GVGridvale* report) {
  GVEditService* editor = report->EditService();
  return editor ? editor->EditTextLength() : 0;
}
void gvHideEditControl(GVGridvale* report) {
  if (GVEditService* editor = report->EditService()) editor->HideEditor();
}
int gvEditorEnterKey(GVGridvale* report) {
  GVEditService* editor = report->EditService();
  return editor ? editor->EnterMakesNewLine() : 0;
}
void gvLoadEditText(GVGridvale* report, const wchar_t* text) {
  if (GVEditService* editor = report->EditService()) editor->LoadEditText(text);
}
void gvSetEditorLimit(GVGridvale* report, int limit) {
  if (GVEditService* editor = report->EditService()) editor->SetTextLimit(limit);
}
int gvDropDownTypeAhead(GVGridvale* report, HWND popup, const wchar_t* typed) {
  GVEditService* editor = report->EditService();
  return editor ? editor->DropDownTypeAhead(popup, typed) : 0;
}
void gvDrawFocusFrame(GVGridvale* report, int32_t row, int tabIndex) {
  if (GVEditService* editor = report->EditService()) editor->DrawFocusFrame(row, tabIndex);
}

int gvEditorShownValue(GVInstance* instance, wchar_t** text) {
  *text = nullptr;
  HWND editor = instance ? instance->editWindow : nullptr;
  if (!editor || !IsWindow(editor)) return 0;
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  GVEditService* service = instance->report ? instance->report->EditService() : nullptr;
  const uint32_t code = entry ? entry->editCode : 0;
  const bool shownDiffers =
      (code & (GV_EDIT_STYLE_EDITMASK | GV_EDIT_STYLE_DDLB | GV_EDIT_STYLE_DDDW | GV_EDIT_STYLE_RICHEDIT)) ||
      ((code & GV_EDIT_STYLE_EDIT) && (code & 0x800000u));
  if (!service || !entry || entry->editWindow != editor || !shownDiffers) return 0;
  *text = service->EditText();
  return 1;
}
