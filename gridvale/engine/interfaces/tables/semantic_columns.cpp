// Semantic slots over columns and named objects: value lists, validation rules, style
// codes, text attributes, tab order, moving objects between bands, and the short
// descriptions of an object or a column.
#include <cwctype>
#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/gob_record.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

using gvsem::Call;
using gvsem::CallRouted;
using gvsem::Self;
using gvsem::Store;

namespace {

// Storage kinds of a described column: a column of the table, a computed field.
constexpr int32_t kKindColumn = 1;
constexpr int32_t kKindComputed = 8;

// Longest object name the name table holds.
constexpr size_t kObjectNameMax = 390;

// A 16-bit value as a message word carries it.
WPARAM Word16(int32_t value) { return static_cast<WPARAM>(static_cast<int16_t>(value)); }

// Copies the text into a buffer of `capacity` characters, cut to fit and terminated.
void CopyCut(wchar_t* buffer, size_t capacity, const std::wstring& text) {
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  text.copy(buffer, n);
  buffer[n] = L'\0';
}

std::wstring Described(int32_t kind, const wchar_t* name, const int32_t* number) {
  std::wstring text = std::to_wstring(kind) + L'\t' + (name ? name : L"");
  if (number) text += L'\t' + std::to_wstring(*number);
  return text;
}

bool SameName(const wchar_t* a, const wchar_t* b) { return a && b && _wcsicmp(a, b) == 0; }

}  // namespace

// --- value lists, rules, attributes --------------------------------------------------------------

int32_t GV_STDCALL SemClearValues(Self*, GVInstance* instance, int32_t column, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportClearColumnValues(report, column); });
}

int32_t GV_STDCALL SemGetValue(Self*, GVInstance* instance, int32_t column, int32_t index, wchar_t* buffer,
                               int32_t length, int32_t* out) {
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReportGetValueListItem(report, column, buffer, length, index); });
}

int32_t GV_STDCALL SemSetValue(Self*, GVInstance* instance, int32_t column, const wchar_t* value, int32_t index,
                               int32_t* out) {
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReportSetValueListItem(report, column, value, index); });
}

int32_t GV_STDCALL SemGetColumnHasValues(Self*, GVInstance* instance, int32_t column, int32_t* flag, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportColumnHasValueList(report, column, flag); });
}

int32_t GV_STDCALL SemGetValidate(Self*, GVInstance* instance, int32_t column, wchar_t* buffer, int32_t length,
                                  int32_t* out) {
  return Call(instance, out,
              [&](GVGridvale* report) { return gvReportGetValidationRule(report, column, buffer, length); });
}

int32_t GV_STDCALL SemSetValidate(Self*, GVInstance* instance, int32_t column, const wchar_t* rule, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetValidationRule(report, column, rule); });
}

int32_t GV_STDCALL SemGetColumnStyleCode(Self*, GVInstance* instance, int32_t column, int32_t* out) {
  return CallRouted(instance, out, {GV_MSG_COLUMN_STYLE_CODE, Word16(column), 0},
                    [&](GVGridvale* report) { return gvReportColumnStyleCode(report, column); });
}

int32_t GV_STDCALL SemSetColumnStyleCode(Self*, GVInstance* instance, int32_t column, int32_t code, int32_t* out) {
  return CallRouted(instance, out,
                    {GV_MSG_SET_COLUMN_STYLE_CODE, Word16(column), static_cast<LPARAM>(static_cast<int16_t>(code))},
                    [&](GVGridvale* report) { return gvReportSetColumnStyleCode(report, column, code); });
}

// `*buffer` is the caller's buffer; no result argument, no code.
int32_t GV_STDCALL SemGetColumnTextAttribute(Self*, GVInstance* instance, int32_t column, wchar_t** buffer,
                                             int32_t length) {
  return gvsem::CallNoCode(instance, [&](GVGridvale* report) {
    if (buffer && *buffer) gvReportColumnTextAttribute(report, column, *buffer, length);
  });
}

int32_t GV_STDCALL SemSetColumnTextAttribute(Self*, GVInstance* instance, int32_t column, const wchar_t* text,
                                             int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetColumnTextAttribute(report, column, text); });
}

// --- tab order and position ---------------------------------------------------------------------

int32_t GV_STDCALL SemSetTabOrder(Self*, GVInstance* instance, int32_t column, int32_t value, int32_t* out) {
  return CallRouted(instance, out,
                    {GV_MSG_SET_TAB_ORDER, Word16(column), static_cast<LPARAM>(static_cast<int16_t>(value))},
                    [&](GVGridvale* report) { return gvReportSetTabOrder(report, column, value); });
}

int32_t GV_STDCALL SemGetTabOrder(Self*, GVInstance* instance, const wchar_t* name, int32_t* value, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportTabOrder(report, name, value); });
}

int32_t GV_STDCALL SemSetPosition(Self*, GVInstance* instance, const wchar_t* object, const wchar_t* band,
                                  int32_t toFront, int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) { return gvReportSetPosition(report, object, band, toFront); });
}

// --- descriptions --------------------------------------------------------------------------------

// An object by name ("kind<TAB>name", a column object "1<TAB>name<TAB>its column number"),
// else a column of that name without an object ("1<TAB>name<TAB>number less one"). At most GV_OBJECT_DESCRIPTION_CHARS
// characters.
int32_t GV_STDCALL SemDescribeObjectByName(Self*, GVInstance* instance, const wchar_t* name, wchar_t* buffer,
                                           int32_t* out) {
  return Call(instance, out, [&](GVGridvale* report) -> int32_t {
    if (!name || !buffer) return GV_ERR_NOT_REPORT;
    std::wstring lower(name, wcsnlen(name, kObjectNameMax));
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    std::wstring text;
    if (const GVGobRecord* record = report->FindObjectByName(lower.c_str())) {
      if (record->kind == GV_GOB_COLUMN) {
        const int32_t number = reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber;
        text = Described(kKindColumn, record->name, &number);
      } else {
        text = Described(record->kind, record->name, nullptr);
      }
    } else {
      const GVTableData* data = instance->rowData;
      const int count = data ? data->ColumnCount() : 0;
      int found = 0;
      for (int column = 1; column <= count && !found; ++column)
        if (SameName(data->columns[column].name, name)) found = column;
      if (!found) return GV_ERR_NOT_REPORT;
      const GVColumnEntry& entry = data->columns[found];
      if (!entry.boundControl && entry.compute) return GV_ERR_NOT_REPORT;
      const int32_t number = found - 1;
      text = Described(kKindColumn, entry.name, &number);
    }
    CopyCut(buffer, GV_OBJECT_DESCRIPTION_CHARS, text);
    return GV_OK;
  });
}

// A column by number: "kind<TAB>name<TAB>number" with kind 1 for a column, 8 for a
// computed one. At most GV_COLUMN_DESCRIPTION_CHARS characters; the result argument is
// left as it was on success.
int32_t GV_STDCALL SemDescribeColumnByNumber(Self*, GVInstance* instance, int32_t column, wchar_t* buffer,
                                             int32_t* out) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  const int32_t result = gvsem::Guarded(-1, [&]() -> int32_t {
    const GVTableData* data = instance->rowData;
    if (!data || column < 1 || column > data->ColumnCount()) return GV_ERR_COLUMN;
    if (!buffer) return GV_ERR_NOT_REPORT;
    const GVColumnEntry& entry = data->columns[column];
    const int32_t kind = entry.compute ? kKindComputed : kKindColumn;
    const wchar_t* name = entry.boundControl && entry.boundControl->name ? entry.boundControl->name : entry.name;
    CopyCut(buffer, GV_COLUMN_DESCRIPTION_CHARS, Described(kind, name, &column));
    return GV_OK;
  });
  if (result != GV_OK) Store(out, result);
  return 1;
}
