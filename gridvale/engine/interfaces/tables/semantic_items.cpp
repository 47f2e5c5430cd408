// Semantic slots over items and the current cell: reading and setting values, their
// status, the editor's text and the current row and column.
#include "control/item_value_read.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "kxcommon/kc_decimal.h"
#include "model/gridvale.h"

using gvsem::Call;
using gvsem::CallRouted;
using gvsem::Self;
using gvsem::Store;

namespace {

// Value types of gvGetItemValue.
enum : int32_t { kTypeNumber = 2, kTypeDate = 3, kTypeDecimal = 10 };

// What the item layer answers for a value that does not fit the column.
constexpr int32_t kNotOfType = -4;

// Computed fields are numbered from 1001.
constexpr int32_t kLastColumn = 1000;

// The typed getters share this path and differ only in the type code they pass. `value` is
// untyped, so nothing here checks that the host's storage matches that code: a caller passing 10
// must supply room for a decimal, one passing 3 room for a date.
int32_t GetValue(GVInstance* instance, int32_t row, int32_t column, void* value, int32_t type, int32_t buffer,
                 int32_t original, int32_t* out) {
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReadItemValue(report, row, column, value, type, buffer, original); });
}

// A text getter's result into the host's string record: the pool text (null for null)
// and its length.
template <class Get>
int32_t GetText(GVInstance* instance, GVItemString* text, int32_t* out, Get&& get) {
  // The getter runs inside Call, so it sees a resolved report, and its code travels to the host
  // through `out` while the text travels through the record.
  return Call(instance, out, [&](GVGridvale* report) -> int32_t {
    // Checked before the getter runs, so no text is fetched that could not be handed over.
    if (!text) return GV_ERR_NOT_REPORT;
    // Both start empty, so a getter that fails without writing them leaves the host a null text of
    // length 0 instead of whatever the record held before.
    wchar_t* value = nullptr;
    int32_t length = 0;
    const int32_t result = get(report, &value, &length);
    text->text = value;
    // The length counts only beside a text. A getter that reports a length with a null pointer
    // still yields 0, so the host tells null from an empty text by the pointer, not by the length.
    text->length = value ? length : 0;
    return result;
  });
}

}  // namespace

// --- values -----------------------------------------------------------------------------------

int32_t GV_STDCALL SemGetItemDate(Self*, GVInstance* instance, int32_t row, int32_t column, void* value, int32_t buffer,
                                  int32_t original, int32_t* out) {
  return GetValue(instance, row, column, value, kTypeDate, buffer, original, out);
}

int32_t GV_STDCALL SemGetItemDecimal(Self*, GVInstance* instance, int32_t row, int32_t column, void* value,
                                     int32_t buffer, int32_t original, int32_t* out) {
  return GetValue(instance, row, column, value, kTypeDecimal, buffer, original, out);
}

int32_t GV_STDCALL SemGetItemNumber(Self*, GVInstance* instance, int32_t row, int32_t column, void* value,
                                    int32_t buffer, int32_t original, int32_t* out) {
  return GetValue(instance, row, column, value, kTypeNumber, buffer, original, out);
}

// The ByWindow slots turn the window into its instance and go on through the table rather than
// calling the Sem function directly, so whatever function stands in the slot answers both forms.
// They therefore need a valid `self`, which the plain slots ignore.
int32_t GV_STDCALL SemGetItemDateByWindow(Self* self, HWND window, int32_t row, int32_t column, void* value,
                                          int32_t buffer, int32_t original, int32_t* out) {
  return self->lpVtbl->GetItemDate(self, gvsem::InstanceOfWindow(window), row, column, value, buffer, original, out);
}

int32_t GV_STDCALL SemGetItemString(Self*, GVInstance* instance, int32_t row, int32_t column, GVItemString* text,
                                    int32_t buffer, int32_t original, int32_t* out) {
  return GetText(instance, text, out, [&](GVGridvale* report, wchar_t** value, int32_t* length) {
    return gvGetItemStringEx(report, row, column, buffer, original, value, length, nullptr, 0);
  });
}

int32_t GV_STDCALL SemGetItemStringByWindow(Self* self, HWND window, int32_t row, int32_t column, GVItemString* text,
                                            int32_t buffer, int32_t original, int32_t* out) {
  return self->lpVtbl->GetItemString(self, gvsem::InstanceOfWindow(window), row, column, text, buffer, original, out);
}

// Forwards to the longer slot, whose argument list has one more number after `out`; that one is
// passed as 0.
int32_t GV_STDCALL SemGetItemStringDefault(Self* self, GVInstance* instance, int32_t row, int32_t column,
                                           GVItemString* text, int32_t buffer, int32_t original, int32_t second,
                                           int32_t* out) {
  return self->lpVtbl->GetItemStringEx2(self, instance, row, column, text, buffer, original, second, out, 0);
}

// Columns through the row data (a code-table column shows its display text), computed
// fields through their own text.
int32_t GV_STDCALL SemGetItemStringEx2(Self*, GVInstance* instance, int32_t row, int32_t column, GVItemString* text,
                                       int32_t buffer, int32_t original, int32_t, int32_t* out, int32_t) {
  return GetText(instance, text, out, [&](GVGridvale* report, wchar_t** value, int32_t* length) {
    // The split falls between 1000 and 1001: column 1000 is still read from the row data, 1001 is
    // the first computed field. The computed reader takes no `original`, so that argument has an
    // effect only for columns.
    if (column > kLastColumn) return gvReportComputeTextEx(report, row, column, buffer, value, length, nullptr, 0);
    return gvReportItemTextEx(report, row, column, buffer, original, value, length, nullptr, 0);
  });
}

int32_t GV_STDCALL SemGetItemFormattedString(Self*, GVInstance* instance, int32_t row, int32_t column,
                                             GVItemString* text, int32_t buffer, int32_t original, int32_t,
                                             int32_t* out) {
  // No split on the column number here: computed fields and columns go to the same formatter.
  return GetText(instance, text, out, [&](GVGridvale* report, wchar_t** value, int32_t* length) {
    return gvReportItemFormattedText(report, row, column, buffer, original, value, length, nullptr, 0);
  });
}

int32_t GV_STDCALL SemGetItemRaw(Self*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t flag,
                                 void** value, int32_t* out) {
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReportGetItemRaw(report, row, column, buffer, flag, value); });
}

int32_t GV_STDCALL SemSetItem(Self*, GVInstance* instance, int32_t type, int32_t row, int32_t column, int32_t buffer,
                              const void* value, int32_t* out) {
  // The slot takes the type before the row, gvSetItem after the column. All of these are int32_t,
  // so a swapped pair would compile without a warning and write to the wrong cell.
  return Call(instance, out, [&](GVGridvale* report) { return gvSetItem(report, row, column, type, buffer, value); });
}

int32_t GV_STDCALL SemSetItemPrimary(Self* self, GVInstance* instance, int32_t type, int32_t row, int32_t column,
                                     const void* value, int32_t* out) {
  // The 0 is the buffer argument, which this shorter form does not offer its caller.
  return self->lpVtbl->SetItem(self, instance, type, row, column, 0, value, out);
}

int32_t GV_STDCALL SemSetItemText(Self*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                  const wchar_t* text, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvSetItemFromText(report, row, column, buffer, text); });
}

// The buffer follows the text here, while SemSetItemText takes it before the text.
int32_t GV_STDCALL SemSetItemDecimal(Self*, GVInstance* instance, int32_t row, int32_t column, const wchar_t* text,
                                     int32_t buffer, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) -> int32_t {
    if (!text) return GV_ERR_NOT_REPORT;
    // A text that is no number is refused, not stored as null.
    KcDecimal value{};
    // With "12.50" the parse succeeds and the decimal is set below; with "abc" the slot answers -4
    // and gvSetItem is not reached, so the item keeps its value. The code is the item layer's own,
    // so the host handles one code for both kinds of misfit.
    if (KcDecFromText(&value, text) != KC_DEC_OK) return kNotOfType;
    // `value` lives in this frame, so its address holds only until the call returns.
    return gvSetItem(report, row, column, kTypeDecimal, buffer, &value);
  });
}

// Computed fields and columns whose type is unknown cannot be set to null: -2.
int32_t GV_STDCALL SemSetItemNull(Self*, GVInstance* instance, int32_t row, int32_t column, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) -> int32_t {
    // Tested first, so the type lookup is made only for column numbers up to 1000.
    if (column > kLastColumn) return GV_ERR_COLUMN;
    const int32_t type = gvGetColumnType(report, column);
    // A negative type means the lookup failed. Passing it on would ask for a null of no real type,
    // so the column is refused instead.
    if (type < 0) return GV_ERR_COLUMN;
    return gvReportSetItemNullOfType(report, row, column, type, 0);
  });
}

// --- status ------------------------------------------------------------------------------------

int32_t GV_STDCALL SemGetItemStatus(Self*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                    int32_t* out) {
  // The status is the operation's result, so it reaches the host through `out`, the same place an
  // error code would.
  return Call(instance, out, [&](GVGridvale* report) { return gvGetItemStatus(report, row, column, buffer); });
}

int32_t GV_STDCALL SemSetItemStatus(Self*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                    int32_t status, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvSetItemStatus(report, row, column, buffer, status); });
}

// --- the current cell and its editor -------------------------------------------------------------

int32_t GV_STDCALL SemAcceptText(Self*, GVInstance* instance, int32_t* out) {
  // CallRouted gets both forms of the operation: the message for a rich-text report's control
  // window, and the lambda for a report that is handled directly. The two must mean the same, so a
  // change to one needs the other changed too.
  return CallRouted(instance, out, {GV_MSG_ACCEPT_TEXT, 0, 0},
                    [](GVGridvale* report) { return gvReportAcceptText(report); });
}

// `row` takes the place of `out`: the row number and a failure code arrive in the same variable.
int32_t GV_STDCALL SemGetRow(Self*, GVInstance* instance, int32_t* row) {
  return CallRouted(instance, row, {GV_MSG_CURRENT_ROW, 0, 0},
                    [](GVGridvale* report) { return gvReportCurrentRow(report); });
}

int32_t GV_STDCALL SemGetColumn(Self*, GVInstance* instance, int32_t* column) {
  return CallRouted(instance, column, {GV_MSG_CURRENT_COLUMN, 0, 0},
                    [](GVGridvale* report) { return gvReportCurrentColumn(report); });
}

int32_t GV_STDCALL SemGetColumnByWindow(Self* self, HWND window, int32_t* out) {
  return self->lpVtbl->GetColumn(self, gvsem::InstanceOfWindow(window), out);
}

// The name is the report's own; no code.
int32_t GV_STDCALL SemGetColumnName(Self*, GVInstance* instance, wchar_t** name) {
  // For a rich-text report without a window neither branch runs and `name` is left untouched, so
  // the host should set it to null before the call.
  return gvsem::CallNoCode(instance, [&](GVGridvale* report) {
    if (!gvsem::IsRichText(instance)) {
      // The const is dropped only to fit the slot's signature; the host must neither write to the
      // name nor free it.
      gvsem::StorePointer(name, const_cast<wchar_t*>(gvReportCurrentColumnName(report)));
    } else if (HWND window = gvsem::WindowOf(instance)) {
      // The first message argument picks the answer: 1 asks for the name, returned as a pointer in
      // the message result, while SemSetRow sends 0 and reads a number.
      gvsem::StorePointer(name, reinterpret_cast<wchar_t*>(SendMessageW(window, GV_MSG_CURRENT_COLUMN, 1, 0)));
    }
  });
}

int32_t GV_STDCALL SemSetColumn(Self*, GVInstance* instance, int32_t column, int32_t* out) {
  // The cell is set as a pair, so the current row is read and passed back: from row 5, setting
  // column 3 asks for cell (5, 3).
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReportSetCurrentCell(report, gvReportCurrentRow(report), column); });
}

int32_t GV_STDCALL SemSetColumnByWindow(Self* self, HWND window, int32_t column, int32_t* out) {
  return self->lpVtbl->SetColumn(self, gvsem::InstanceOfWindow(window), column, out);
}

// A rich-text report's current column is asked of its window (0 without one).
int32_t GV_STDCALL SemSetRow(Self*, GVInstance* instance, int32_t row, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) {
    int32_t column = 0;
    // The column is read before the move so that it survives it: from cell (2, 4), setting row 7
    // asks for cell (7, 4).
    if (!gvsem::IsRichText(instance)) column = gvReportCurrentColumn(report);
    else if (HWND window = gvsem::WindowOf(instance))
      column = static_cast<int32_t>(SendMessageW(window, GV_MSG_CURRENT_COLUMN, 0, 0));
    return gvReportSetCurrentCell(report, row, column);
  });
}

int32_t GV_STDCALL SemSetRowByWindow(Self* self, HWND window, int32_t row, int32_t* out) {
  return self->lpVtbl->SetRow(self, gvsem::InstanceOfWindow(window), row, out);
}

int32_t GV_STDCALL SemGetText(Self*, GVInstance* instance, wchar_t* buffer, int32_t length, int32_t* out) {
  // This is the editor's text, which can differ from the item's value until SemAcceptText has
  // passed it on.
  return Call(instance, out, [&](GVGridvale* report) { return gvReportGetEditText(report, buffer, length); });
}

int32_t GV_STDCALL SemSetText(Self*, GVInstance* instance, const wchar_t* text, int32_t* out) {
  // Changes the editor only; SemSetItemText is the slot that writes to an item.
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetEditText(report, text); });
}
