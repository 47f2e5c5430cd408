// Inline rows of report source: the data(...) section after the table section,
// a flat run of values converted by their columns' types and kept as the table's
// initial data set.
#include <windows.h>

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/instance.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowdata/table_syntax.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_slabs.h"

namespace {

// Longest number texts converted: decimals keep up to 645 characters, the
// binary types 23 after a sign (24 without).
constexpr size_t kDecimalDigits = 645;
constexpr size_t kNumberDigits = 24;

// Columns that fail this test are passed over by the reader: the source text holds no value for
// them, not even a null.
bool isDataColumn(const GVColumnEntry& column) { return !column.IsComputed() && !column.IsBlob(); }

template <class T>
T* newValue(GVInstance* instance, const T& value) {
  auto* block = static_cast<T*>(gvInstanceAlloc(instance, sizeof(T)));
  if (block) *block = value;
  return block;
}

// The CRT's own decimal point: the wide-text conversions read it, whatever
// locale the host set.
wchar_t crtDecimalPoint() {
  const lconv* conv = localeconv();
  return conv && conv->decimal_point && conv->decimal_point[0] ? static_cast<wchar_t>(conv->decimal_point[0]) : L'.';
}

// A number text converted for the column; null (with `ok` false) when the type
// takes no numbers or the text is no number.
void* convertNumber(GVInstance* instance, const GVColumnEntry& column, const std::wstring& text, bool& ok) {
  ok = false;
  // Decimals are converted from the text with its point as written, before the replacement below,
  // and scaled to the column's decimals.
  if (column.type == GV_COL_DECIMAL) {
    KcDecimal value;
    std::wstring digits = text.substr(0, kDecimalDigits);
    if (KcDecFromTextScaled(&value, digits.c_str(), column.decimals) != 0) return nullptr;
    ok = true;
    return newValue(instance, value);
  }
  std::wstring digits = text.substr(0, kNumberDigits);
  const wchar_t point = crtDecimalPoint();
  // The source writes the point as a full stop, but wcstod expects the one of the CRT locale:
  // where that is a comma, 1.5 must become 1,5 or the reading would stop after the 1.
  for (wchar_t& c : digits)
    if (c == L'.') c = point;
  wchar_t* end = nullptr;
  errno = 0;
  // The type also fixes the size of the stored block: a double for NUMBER, a float for REAL, 32
  // bits for LONG and ULONG. A conversion fails only when it reads nothing, so 12.7 for a LONG
  // column gives 12.
  switch (column.type) {
    case GV_COL_NUMBER:
    case GV_COL_REAL: {
      const double value = wcstod(digits.c_str(), &end);
      if (end == digits.c_str()) return nullptr;
      ok = true;
      if (column.type == GV_COL_REAL) return newValue(instance, static_cast<float>(value));
      return newValue(instance, value);
    }
    case GV_COL_LONG: {
      const long value = wcstol(digits.c_str(), &end, 10);
      if (end == digits.c_str()) return nullptr;
      ok = true;
      return newValue(instance, static_cast<int32_t>(value));
    }
    case GV_COL_ULONG: {
      const unsigned long value = wcstoul(digits.c_str(), &end, 10);
      if (end == digits.c_str()) return nullptr;
      ok = true;
      return newValue(instance, static_cast<uint32_t>(value));
    }
    default:
      return nullptr;
  }
}

// A date, time or date-time token for the column; `ok` false when the column
// does not take the token's kind or neither parse reads it.
void* convertDateTime(GVInstance* instance, const GVColumnEntry& column, int tokenKind, const wchar_t* text, bool& ok) {
  ok = false;
  int kind = 0;
  bool accepted = false;
  // A DATETIME column takes all three token kinds and a DATE column takes a date or a date-time,
  // but a TIME column takes only a time.
  switch (tokenKind) {
    case KC_LEX_DATE:
      kind = KC_DT_KIND_DATE;
      accepted = column.type == GV_COL_DATE || column.type == GV_COL_DATETIME;
      break;
    case KC_LEX_TIME:
      kind = KC_DT_KIND_TIME;
      accepted = column.type == GV_COL_TIME || column.type == GV_COL_DATETIME;
      break;
    default:
      kind = KC_DT_KIND_DATETIME;
      accepted = column.type == GV_COL_DATE || column.type == GV_COL_DATETIME;
      break;
  }
  if (!accepted) return nullptr;
  KcDateTime value;
  if (KcDateTimeParse(&value, text, kind) != KC_DT_OK && KcDateTimeParseAlt(&value, text, kind, 1) != KC_DT_OK)
    return nullptr;
  ok = true;
  return newValue(instance, value);
}

// kValue and kNull both fill a column and let reading go on; kEnd stops it normally, and kError
// stops it with a result of 1.
enum class Step { kValue, kNull, kEnd, kError };

// Reads the next value for the column.
Step readValue(GVCompileContext* context, const GVColumnEntry& column, void*& value) {
  GVInstance* instance = context->instance;
  value = nullptr;
  // The kind is looked at before anything is taken, so a token of an unexpected kind stays in
  // place for whoever parses next.
  const int kind = KcLexNextKind(context->scanner);
  bool ok = false;
  switch (kind) {
    case KC_LEX_STRING: {
      if (column.type != GV_COL_CHAR) return Step::kError;
      value = gvSyntaxTakeString(context);
      return value ? Step::kValue : Step::kError;
    }
    case KC_LEX_INTEGER:
    case KC_LEX_REAL:
    case KC_LEX_DECIMAL: {
      KcLexToken* token = gvSyntaxTake(context, kind);
      if (!token) return Step::kError;
      value = convertNumber(instance, column, token->text, ok);
      // Dropped only after the conversion, which reads the token's text.
      gvSyntaxDrop(context, token);
      return ok ? Step::kValue : Step::kError;
    }
    case KC_LEX_DATE:
    case KC_LEX_TIME:
    case KC_LEX_DATETIME: {
      KcLexToken* token = gvSyntaxTake(context, kind);
      if (!token) return Step::kError;
      value = convertDateTime(instance, column, kind, token->text, ok);
      gvSyntaxDrop(context, token);
      return ok ? Step::kValue : Step::kError;
    }
    case KC_LEX_WORD: {
      KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
      // The word null, in any letter case, is accepted whatever the column's type; another word is
      // an error.
      const bool isNull = word && _wcsicmp(word->text, L"null") == 0;
      gvSyntaxDrop(context, word);
      return isNull ? Step::kNull : Step::kError;
    }
    case KC_LEX_PUNCT: {
      KcLexToken* punct = gvSyntaxTake(context, KC_LEX_PUNCT);
      if (!punct) return Step::kEnd;
      // Punctuation other than a minus ends the values and is pushed back, so the caller still
      // finds the token that closes the section.
      if (wcscmp(punct->text, L"-") != 0) {
        gvSyntaxPushBack(context, punct);
        return Step::kEnd;
      }
      gvSyntaxDrop(context, punct);
      KcLexToken* number = nullptr;
      for (int numberKind : {KC_LEX_INTEGER, KC_LEX_REAL, KC_LEX_DECIMAL})
        if (!number) number = gvSyntaxTake(context, numberKind);
      if (!number) return Step::kError;
      // The sign is a token of its own, so it is joined to the number before conversion: a minus
      // and 12.5 become -12.5.
      std::wstring text = L"-";
      text += number->text;
      gvSyntaxDrop(context, number);
      value = convertNumber(instance, column, text, ok);
      return ok ? Step::kValue : Step::kError;
    }
    default:
      return Step::kEnd;
  }
}

}  // namespace

int gvSyntaxReadData(GVCompileContext* context) {
  GVInstance* instance = context ? context->instance : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  // Missing table data is an error, but a table without a primary buffer or a context without a
  // scanner simply has nothing to read.
  if (!data || !data->primary || !context->scanner) return data ? 0 : 1;
  // The values are dealt out over these column numbers in turn. With columns 1 to 3 and 2
  // computed, the list is 1, 3, so four values fill two rows.
  std::vector<int> columns;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (isDataColumn(data->columns[c])) columns.push_back(c);
  if (columns.empty()) return 0;

  GVDataBuffer* primary = data->primary;
  primary->FreeRows();
  primary->Reset();
  // The primary buffer serves as working space here. Both storage kinds are set to memory because
  // the code below handles its rows directly as pointer arrays; the saved kinds are put back at
  // the end, so the loop leaves by break and not by return.
  const uint16_t storage = data->storageKind;
  const uint16_t bufferStorage = primary->storageKind;
  data->storageKind = 0;
  primary->storageKind = 0;

  int result = 0;
  int32_t row = 0;
  size_t next = 0;
  for (;;) {
    const int column = columns[next];
    void* value = nullptr;
    const Step step = readValue(context, data->columns[column], value);
    // The end may come in the middle of a row; the columns not reached simply get no value from
    // this loop.
    if (step == Step::kEnd) break;
    if (step == Step::kError) {
      result = 1;
      break;
    }
    if (primary->SetItemRaw(row, column, value) != 0) {
      // The buffer did not take the value, so it is still owned here.
      KcPoolFree(instance->pool, value);
      result = 1;
      break;
    }
    if (++next == columns.size()) {
      next = 0;
      ++row;
    }
    // The result is ignored, which makes the comma between values optional.
    gvSyntaxTakeComma(context);
  }

  // The rows read become the initial data set, value arrays of their own (entry 0
  // unused); the row records go back and the buffer starts empty.
  if (data->savedRows) {
    for (int32_t r = 0; r < data->savedRowCount; ++r) KcPoolFree(instance->pool, data->savedRows[r]);
    KcPoolFree(instance->pool, data->savedRows);
  }
  // Only pointers are copied, so the value blocks themselves pass to the new array. With 4 slots
  // per row, the copy covers slots 1 to 3.
  const size_t slotBytes = sizeof(void*) * static_cast<size_t>(data->slotsPerRow);
  for (int32_t r = 0; r < primary->rowCount; ++r) {
    void** record = primary->rows[r];
    auto* values = static_cast<void**>(gvInstanceAlloc(instance, slotBytes));
    if (values) memcpy(values + 1, record + 1, slotBytes - sizeof(void*));
    else result = 1;
    gvFreeRowRecord(instance, record);
    // The buffer's own row array is reused for the saved rows. A failed allocation leaves a null
    // entry, so the row positions and the count still agree.
    primary->rows[r] = values;
  }
  data->savedRows = primary->rowCount > 0 ? primary->rows : nullptr;
  data->savedRowCount = primary->rowCount;
  // With no rows read, an array the buffer may already have allocated is not handed over and has
  // to be freed here.
  if (!data->savedRows && primary->rows) KcPoolFree(instance->pool, primary->rows);
  // The array now belongs to savedRows or is gone, so the buffer must forget it; otherwise freeing
  // the buffer's rows later would reach the initial data set.
  primary->rows = nullptr;
  primary->rowCount = 0;
  primary->capacity = 0;
  data->storageKind = storage;
  primary->storageKind = bufferStorage;
  return result;
}
