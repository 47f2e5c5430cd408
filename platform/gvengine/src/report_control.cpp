// Calls on a report control window over the engine's window-handle entry points, found by
// ordinal in the engine module the control's class came from (loaded once, kept loaded:
// the control windows run its code).
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_xml.h"
#include "object_internal.h"

namespace {

template <typename Function>
Function Entry(unsigned ordinal) {
  HMODULE engine = GveEngine();
  if (!engine) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(
      GetProcAddress(engine, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)))));
}

GVInstance* InstanceOf(HWND control) {
  auto get = Entry<GV_PFN_gvWndGetInstance>(GV_ORDINAL_gvWndGetInstance);
  return get && control && IsWindow(control) ? get(control) : nullptr;
}

// Every event of the control goes to its parent as the engine's WM_COMMAND.
LRESULT GV_STDCALL ToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t) {
  HWND parent = window ? GetParent(window) : nullptr;
  if (parent) SendMessageW(parent, message, wParam, lParam);
  return 0;
}

// The engine's tables, made once and kept with the engine.
IKX_GV_SemanticFunctions* Semantic() {
  static IKX_GV_SemanticFunctions* table = [] {
    auto create = Entry<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
    return create ? create() : nullptr;
  }();
  return table;
}

IKX_GV_ExternalFunctions* External() {
  static IKX_GV_ExternalFunctions* table = [] {
    auto create = Entry<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    return create ? create() : nullptr;
  }();
  return table;
}

// The column's type code (1 char, 2 number, 3 datetime, 4 date, 5 time, 6 timestamp, 10
// decimal, 11 real, 12 long, 13 ulong), or a negative code.
int32_t ColumnType(GVInstance* instance, int32_t column) {
  IKX_GV_ExternalFunctions* table = External();
  int32_t type = GV_ERR_NOT_REPORT;
  if (table) table->lpVtbl->GetColumnTypeCode(table, instance, column, &type);
  return type;
}

bool IsNumberType(int32_t type) { return type == 2 || (type >= 10 && type <= 13); }

// Stores a value of the engine's value type `valueType` (null: null).
int32_t SetValue(GVInstance* instance, int32_t row, int32_t column, int32_t valueType, const void* value) {
  IKX_GV_SemanticFunctions* table = Semantic();
  int32_t result = GV_ERR_NOT_REPORT;
  if (!table) return result;
  if (!value) table->lpVtbl->SetItemNull(table, instance, row, column, &result);
  else table->lpVtbl->SetItem(table, instance, valueType, row, column, 0, value, &result);
  return result;
}

// The whole item text, or a negative code.
int32_t ItemText(HWND control, int32_t row, int32_t column, std::wstring* text) {
  auto get = Entry<GV_PFN_gvWndGetItemString>(GV_ORDINAL_gvWndGetItemString);
  if (!get || !InstanceOf(control)) return GV_ERR_NOT_REPORT;
  std::vector<wchar_t> buffer(256, L'\0');
  for (;;) {
    int32_t length = static_cast<int32_t>(buffer.size());
    const int32_t result = get(control, row, column, 0, 0, buffer.data(), &length);
    if (result == GV_ERR_NOT_FOUND) {  // a null item
      text->clear();
      return 0;
    }
    if (result < 0) return result;
    if (length < static_cast<int32_t>(buffer.size())) {
      text->assign(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
      return 0;
    }
    buffer.assign(static_cast<size_t>(length) + 1, L'\0');
  }
}

// A text that is a number as a whole (blanks around it allowed), in the plain form.
bool NumberOfText(const std::wstring& text, double* value) {
  size_t first = 0, end = text.size();
  while (first < end && iswspace(text[first])) ++first;
  while (end > first && iswspace(text[end - 1])) --end;
  if (first == end) return false;
  std::wstring plain = text.substr(first, end - first);
  return KcNumberTextToPlainDouble(plain.data(), value) != 0;
}

}  // namespace

int GveSetTransObject(HWND control, void* transaction) {
  if (!InstanceOf(control)) return GV_ERR_NOT_REPORT;
  auto set = Entry<GV_PFN_gvWndSetTransaction>(GV_ORDINAL_gvWndSetTransaction);
  auto reset = Entry<GV_PFN_gvWndResetTransaction>(GV_ORDINAL_gvWndResetTransaction);
  if (!transaction) return reset ? reset(control) : GV_ERR_NOT_REPORT;
  return set ? set(control, transaction) : GV_ERR_NOT_REPORT;
}

int GveSetEventMask(HWND control, uint32_t maskA, uint32_t, int) {
  GVInstance* instance = InstanceOf(control);
  auto words = Entry<GV_PFN_gvWndSetNotifyWords>(GV_ORDINAL_gvWndSetNotifyWords);
  auto callback = Entry<GV_PFN_gvSetHostCallback>(GV_ORDINAL_gvSetHostCallback);
  if (!instance || !words || !callback) return 0;
  // The second mask stays as the engine keeps it: every event of that set is reported.
  words(0, control, 0, maskA, nullptr);
  return callback(instance, &ToParent, 0) ? 1 : 0;
}

int GveSetActionCode(HWND control, int32_t code, int) {
  auto set = Entry<GV_PFN_gvWndSetOwnerValue>(GV_ORDINAL_gvWndSetOwnerValue);
  return set && InstanceOf(control) ? set(control, code, nullptr) : GV_ERR_NOT_REPORT;
}

int32_t GveFind(HWND control, const wchar_t* expression, int32_t from, int32_t to) {
  auto find = Entry<GV_PFN_gvWndFindRow>(GV_ORDINAL_gvWndFindRow);
  if (!find || !expression || !InstanceOf(control)) return GV_ERR_NOT_REPORT;
  return find(control, expression, from, to);
}

int32_t GveSetCurrentCell(HWND control, int32_t row, int32_t column) {
  auto set = Entry<GV_PFN_gvWndSetCurrentCell>(GV_ORDINAL_gvWndSetCurrentCell);
  return set && InstanceOf(control) ? set(control, row, column) : GV_ERR_NOT_REPORT;
}

int GveResetData(HWND control) {
  auto end = Entry<GV_PFN_gvWndEndDbRequest>(GV_ORDINAL_gvWndEndDbRequest);
  if (end && InstanceOf(control)) end(control);
  return 0;
}

int32_t GveCrosstabDialog(HWND control) {
  auto dialog = Entry<GV_PFN_gvWndCrosstabDialog>(GV_ORDINAL_gvWndCrosstabDialog);
  return dialog && InstanceOf(control) ? dialog(control) : 0;
}

int GveReformat(HWND control) {
  if (!InstanceOf(control)) return 1;
  RECT box{};
  GetWindowRect(control, &box);
  HWND parent = GetParent(control);
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
  const int width = box.right - box.left, height = box.bottom - box.top;
  // The engine lays the rows out once for the window's size; one without the entry lays
  // them out when the height changes: one pixel less and back.
  auto layOut = Entry<GV_PFN_gvWndLayOutRows>(GV_ORDINAL_gvWndLayOutRows);
  if (height > 1 && layOut) {
    layOut(control);
  } else if (height > 1) {
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(control, nullptr, 0, 0, width, height - 1, flags);
    SetWindowPos(control, nullptr, 0, 0, width, height, flags);
  }
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  return 1;
}

int GveSaveChanges(HWND control, int, int) {
  if (!InstanceOf(control)) return GV_ERR_NOT_REPORT;
  auto tables = Entry<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
  IKX_GV_ExternalFunctions* table = tables ? tables() : nullptr;
  if (!table) return GV_ERR_NOT_REPORT;
  int32_t ended = 0;
  table->lpVtbl->OleUIDeactivate(table, control, 1, nullptr, &ended);
  table->lpVtbl->Release(table);
  return ended == 1 ? 1 : 0;
}

GVInPlaceFrameRecord* GveInPlaceFrameInfo(HWND control) {
  auto info = Entry<GV_PFN_gvWndInPlaceFrameInfo>(GV_ORDINAL_gvWndInPlaceFrameInfo);
  return info && InstanceOf(control) ? info(control) : nullptr;
}

int GveSetDesignMode(HWND control, int on) {
  auto set = Entry<GV_PFN_gvWndSetDesignMode>(GV_ORDINAL_gvWndSetDesignMode);
  return set && InstanceOf(control) ? set(control, on ? 1 : 0) : GV_ERR_NOT_REPORT;
}

int32_t GveGetItemString(HWND control, int32_t row, int32_t column, wchar_t* buffer, int32_t capacity, int32_t,
                         int32_t) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  std::wstring text;
  const int32_t result = ItemText(control, row, column, &text);
  if (result < 0) return result;
  if (buffer && capacity > 0) {
    const size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
    text.copy(buffer, n);
    buffer[n] = L'\0';
  }
  return static_cast<int32_t>(text.size());
}

int32_t GveGetItemTextLength(HWND control, int32_t row, int32_t column, int32_t, int32_t) {
  std::wstring text;
  const int32_t result = ItemText(control, row, column, &text);
  return result < 0 ? result : static_cast<int32_t>(text.size());
}

int32_t GveGetItemNumber(HWND control, int32_t row, int32_t column, double* value, int32_t, int32_t) {
  GVInstance* instance = InstanceOf(control);
  IKX_GV_SemanticFunctions* table = Semantic();
  if (!instance || !table || !value) return GV_ERR_NOT_REPORT;
  double number = 0;
  int32_t result = GV_ERR_NOT_REPORT;
  table->lpVtbl->GetItemNumber(table, instance, row, column, &number, 0, 0, &result);
  if (result == 0) {
    *value = number;
    return 0;
  }
  if (result != GV_ERR_NO_OBJECT) return result == GV_ERR_NOT_FOUND ? GV_ERR_NOT_FOUND : result;
  // A column of another type: its text when that is a number.
  std::wstring text;
  result = ItemText(control, row, column, &text);
  if (result < 0) return result;
  if (!NumberOfText(text, &number)) return GV_ERR_NOT_FOUND;
  *value = number;
  return 0;
}

int32_t GveSetItemString(HWND control, int32_t row, int32_t column, const wchar_t* text) {
  GVInstance* instance = InstanceOf(control);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (!text) return SetValue(instance, row, column, 1, nullptr);
  const int32_t type = ColumnType(instance, column);
  if (type < 0) return type;
  if (IsNumberType(type) && type != 10) {
    double number = 0;
    if (!NumberOfText(text, &number)) return GV_ERR_NO_OBJECT;
    return SetValue(instance, row, column, 2, &number);
  }
  if (type == 10) {
    KcDecimal decimal{};
    if (KcDecFromText(&decimal, text) != KC_DEC_OK) return GV_ERR_NO_OBJECT;
    return SetValue(instance, row, column, 10, &decimal);
  }
  if (type >= 3 && type <= 5) {
    KcDateTime moment{};
    const int kind = type == 3 ? KC_DT_KIND_DATETIME : type == 4 ? KC_DT_KIND_DATE : KC_DT_KIND_TIME;
    if (KcDateTimeParse(&moment, text, kind) != KC_DT_OK) return GV_ERR_NO_OBJECT;
    return SetValue(instance, row, column, type, &moment);
  }
  return SetValue(instance, row, column, 1, text);
}

int32_t GveSetItemNumber(HWND control, int32_t row, int32_t column, const double* value) {
  GVInstance* instance = InstanceOf(control);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (!value) return SetValue(instance, row, column, 2, nullptr);
  const int32_t type = ColumnType(instance, column);
  if (type < 0) return type;
  if (!IsNumberType(type)) return GV_ERR_NO_OBJECT;
  if (type == 10) {
    KcDecimal decimal{};
    if (KcDecFromDouble(&decimal, *value) != KC_DEC_OK) return GV_ERR_NO_OBJECT;
    return SetValue(instance, row, column, 10, &decimal);
  }
  return SetValue(instance, row, column, 2, value);
}

int32_t GveSetItemDate(HWND control, int32_t row, int32_t column, const void* value) {
  GVInstance* instance = InstanceOf(control);
  if (!instance) return GV_ERR_NOT_REPORT;
  if (!value) return SetValue(instance, row, column, 3, nullptr);
  const int32_t type = ColumnType(instance, column);
  if (type < 0) return type;
  if (type < 3 || type > 5) return GV_ERR_NO_OBJECT;
  return SetValue(instance, row, column, type, value);
}

int32_t GveClearValues(HWND control, int32_t column) {
  auto clear = Entry<GV_PFN_gvWndClearColumnValues>(GV_ORDINAL_gvWndClearColumnValues);
  return clear && InstanceOf(control) ? clear(control, column) : GV_ERR_NOT_REPORT;
}

int32_t GveSetValue(HWND control, int32_t column, const wchar_t* text, int32_t index) {
  auto set = Entry<GV_PFN_gvWndSetValueListItem>(GV_ORDINAL_gvWndSetValueListItem);
  return set && InstanceOf(control) ? set(control, column, text ? text : L"", index) : GV_ERR_NOT_REPORT;
}

int32_t GveGetObjectAtPointer(HWND control, wchar_t* text, int32_t capacity) {
  if (text && capacity > 0) text[0] = L'\0';
  auto get = Entry<GV_PFN_gvWndGetObjectAtPointer>(GV_ORDINAL_gvWndGetObjectAtPointer);
  if (!get || !InstanceOf(control)) return GV_ERR_NOT_REPORT;
  // The engine answers "KIND<TAB>NAME<TAB>COLUMN<TAB>ROW" (a rich-text report "NAME<TAB>ROW").
  wchar_t answer[512] = {};
  const int32_t result = get(control, answer);
  if (result < 0) return result;
  std::vector<std::wstring> fields;
  std::wstring field;
  for (const wchar_t* at = answer; *at; ++at) {
    if (*at == L'\t') {
      fields.push_back(field);
      field.clear();
    } else {
      field += *at;
    }
  }
  fields.push_back(field);
  std::wstring out;
  if (fields.size() >= 4) out = fields[1] + L"\t" + fields[3];
  else if (fields.size() == 2 && !fields[0].empty()) out = fields[0] + L"\t" + fields[1];
  if (text && capacity > 0) {
    const size_t n = out.size() < static_cast<size_t>(capacity - 1) ? out.size() : static_cast<size_t>(capacity - 1);
    out.copy(text, n);
    text[n] = L'\0';
  }
  return 1;
}

int32_t GveGetEditText(HWND control, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  auto length = Entry<GV_PFN_gvWndGetEditTextLength>(GV_ORDINAL_gvWndGetEditTextLength);
  auto get = Entry<GV_PFN_gvWndGetEditText>(GV_ORDINAL_gvWndGetEditText);
  if (!length || !get || !InstanceOf(control)) return GV_ERR_NOT_REPORT;
  const int32_t whole = length(control);
  if (whole <= 0) return 0;
  std::vector<wchar_t> text(static_cast<size_t>(whole) + 1, L'\0');
  get(control, text.data(), whole + 1);
  if (buffer && capacity > 0) {
    const int32_t n = whole < capacity - 1 ? whole : capacity - 1;
    wmemcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = L'\0';
  }
  return whole;
}

int32_t GveSetEditText(HWND control, const wchar_t* text) {
  GVInstance* instance = InstanceOf(control);
  IKX_GV_SemanticFunctions* table = Semantic();
  if (!instance || !table) return GV_ERR_NOT_REPORT;
  int32_t result = GV_ERR_NOT_REPORT;
  table->lpVtbl->SetText(table, instance, text ? text : L"", &result);
  return result < 0 ? result : 1;
}

LRESULT GveSendMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto send = Entry<GV_PFN_gvWndSendMessage>(GV_ORDINAL_gvWndSendMessage);
  return send && InstanceOf(control) ? send(control, message, wParam, lParam) : 0;
}

int32_t GveMoveOrCopyRows(HWND source, int32_t first, int32_t last, int32_t sourceBuffer, HWND target,
                          int32_t beforeRow, int32_t targetBuffer, int32_t mode) {
  GVInstance* from = InstanceOf(source);
  GVInstance* into = InstanceOf(target);
  IKX_GV_SemanticFunctions* table = Semantic();
  if (!from || !into || !table || (mode != 1 && mode != 2)) return GV_ERR_NOT_REPORT;
  int32_t result = GV_ERR_NOT_REPORT;
  table->lpVtbl->RowsCopyMove(table, from, first, last, sourceBuffer, into, beforeRow, targetBuffer, mode == 1 ? 1 : 0,
                              &result);
  if (result == 1) {
    GveReformat(source);
    if (target != source) GveReformat(target);
  }
  return result;
}

int32_t GveFillFunctionList(void*, HWND listBox, int32_t kind, int32_t* count, int32_t) {
  if (count) *count = 0;
  wchar_t type[16] = L"";
  IKX_GV_ExternalFunctions* table = External();
  if (!listBox || !GetClassNameW(listBox, type, 16) || _wcsicmp(type, L"ListBox") != 0 || !table) return -1;
  int32_t length = 0;
  table->lpVtbl->GetFunctionPrototypeListLength(table, kind, &length);
  if (length <= 0) return 0;
  std::vector<wchar_t> list(static_cast<size_t>(length) + 1, L'\0');
  table->lpVtbl->GetFunctionPrototypeList(table, kind, list.data(), length + 1);
  // The prototypes are cut at their tabs in place and added in one fill.
  std::vector<const wchar_t*> items;
  for (wchar_t* item = list.data();;) {
    wchar_t* tab = wcschr(item, L'\t');
    if (tab) *tab = L'\0';
    if (*item) items.push_back(item);
    if (!tab) break;
    item = tab + 1;
  }
  int32_t added = KcListBoxAddStrings(listBox, items.data(), static_cast<int>(items.size()));
  if (added < 0) added = 0;
  if (count) *count = added;
  return added;
}

int32_t GveGetXhtmlDocument(HWND control, IKcXmlDocument** document, IUnknown** extra) {
  if (document) *document = nullptr;
  if (extra) *extra = nullptr;
  GVInstance* instance = InstanceOf(control);
  auto generate = Entry<GV_PFN_gvGenerateXHTMLText>(GV_ORDINAL_gvGenerateXHTMLText);
  if (!document || !extra || !instance || !generate) return -5;
  // Each rendering is made anew and may come out longer than the one measured: the page is
  // asked for again in a larger buffer until it fits.
  std::wstring page;
  int32_t length = generate(instance, GV_XHTML_PAGE, nullptr, 0);
  for (int attempt = 0; length > 0 && attempt < 4; ++attempt) {
    page.assign(static_cast<size_t>(length) + length / 8 + 64, L'\0');
    const int32_t written = generate(instance, GV_XHTML_PAGE, page.data(), static_cast<int32_t>(page.size()));
    if (written > 0 && static_cast<size_t>(written) < page.size()) {
      page.resize(static_cast<size_t>(written));
      break;
    }
    page.clear();
    length = written;
  }
  if (page.empty()) return -5;
  IKcXmlService* service = nullptr;
  if (FAILED(KcXmlServiceCreate(&service)) || !service) return -1;
  IKcXmlDocument* made = nullptr;
  IKcString* text = nullptr;
  HRESULT status = service->CreateDocument(&made);
  if (SUCCEEDED(status) && made) status = KcStringCreateN(page.c_str(), static_cast<int>(page.size()), &text);
  if (SUCCEEDED(status) && text) status = made->ParseText(text);
  if (text) text->Release();
  int children = 0;
  if (made && SUCCEEDED(status)) made->HasChildNodes(&children);
  if (!made || FAILED(status) || !children) {
    if (made) made->Release();
    service->Release();
    return -1;
  }
  *document = made;
  *extra = service;
  return 0;
}
