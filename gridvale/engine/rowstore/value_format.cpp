#include "rowstore/value_format.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/gob_record.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pattern.h"
#include "kxcommon/kc_textbuf.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_types.h"

namespace {

// Formatted texts go into a buffer of 255 characters and the terminator.
constexpr int kFormatCapacity = 256;

wchar_t* poolText(GVInstance* instance, const wchar_t* text) {
  return instance ? KcPoolStrDup(instance->pool, text ? text : L"", instance->subPool) : nullptr;
}

// "%s" and the microseconds as six digits without trailing zeros, appended.
void appendFraction(wchar_t* buffer, int capacity, int32_t microseconds) {
  wchar_t separator[11];
  gvTimeSeparator(separator, 11);
  wchar_t digits[16];
  swprintf(digits, 16, L"%6.6ld", static_cast<long>(microseconds));
  size_t n = wcslen(digits);
  while (n > 0 && digits[n - 1] == L'0') digits[--n] = L'\0';
  const size_t used = wcslen(buffer);
  if (used + 1 >= static_cast<size_t>(capacity)) return;
  swprintf(buffer + used, static_cast<size_t>(capacity) - used, L"%ls%ls", separator, digits);
}

void fixedDateTime(wchar_t* out, const KcDateTime& v) {
  swprintf(out, kFormatCapacity, L"%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", v.year + 1900,
           static_cast<uint8_t>(v.month + 1), v.day, v.hour, v.minute, v.second, static_cast<long>(v.microseconds));
}

void fixedDate(wchar_t* out, const KcDateTime& v) {
  // A date without a month (0xFF) shows month 00.
  swprintf(out, kFormatCapacity, L"%4.4d-%2.2d-%2.2d", v.year + 1900, static_cast<uint8_t>(v.month + 1), v.day);
}

void fixedTime(wchar_t* out, const KcDateTime& v) {
  swprintf(out, kFormatCapacity, L"%2.2d:%2.2d:%2.2d:%6.6ld", v.hour, v.minute, v.second,
           static_cast<long>(v.microseconds));
}

// True for a text format that shows a text as it is: none, or the compiled general
// format, whose one section is the whole text (KcFormatString writes it unchanged and
// names no colour; a null shows nothing, there being no second section). A report's
// text columns carry the general format, and a page formats a value a cell.
bool showsTextAsIs(const wchar_t* format) {
  if (!format) return true;
  static const std::wstring general = [] {
    wchar_t compiled[64] = {};
    return KcFormatCompileString(compiled, L"[general]", 64) == KC_FORMAT_OK ? std::wstring(compiled) : std::wstring();
  }();
  return !general.empty() && general == format;
}

// The default format of the instance for a column type.
const wchar_t* defaultFormat(const GVInstance* instance, int type) {
  switch (type) {
    case GV_COL_NUMBER:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return instance->numberFormat;
    case GV_COL_DATETIME:
      return instance->datetimeFormat;
    case GV_COL_DATE:
      return instance->dateFormat;
    case GV_COL_TIME:
      return instance->timeFormat;
    default:
      return nullptr;
  }
}

}  // namespace

void gvTimeSeparator(wchar_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return;
  buffer[0] = L'\0';
  wchar_t text[11] = {};
  GetProfileStringW(L"intl", L"sTime", L":", text, 11);
  wcsncpy(buffer, text, static_cast<size_t>(capacity) - 1);
  buffer[capacity - 1] = L'\0';
}

namespace {

// A number type's value with a number format into `out` (kFormatCapacity characters);
// a null value is formatted as no value (0, a zero decimal), which shows the format's
// null section. The colour the section names, or 0.
uint32_t formatNumber(const void* value, int type, const wchar_t* format, wchar_t* out) {
  const int flags = value ? 0 : KC_FORMAT_NULL;
  uint32_t colour = 0;
  switch (type) {
    case GV_COL_NUMBER:
      colour = KcFormatNumber(out, kFormatCapacity, format, value ? *static_cast<const double*>(value) : 0.0, flags);
      break;
    case GV_COL_LONG:
      colour = KcFormatNumber(out, kFormatCapacity, format,
                              value ? static_cast<double>(*static_cast<const int32_t*>(value)) : 0.0, flags);
      break;
    case GV_COL_ULONG:
      colour = KcFormatNumber(out, kFormatCapacity, format,
                              value ? static_cast<double>(*static_cast<const uint32_t*>(value)) : 0.0, flags);
      break;
    case GV_COL_REAL: {
      const float copy = value ? *static_cast<const float*>(value) : 0.0f;
      colour = KcFormatReal(out, kFormatCapacity, format, &copy, flags);
      break;
    }
    case GV_COL_DECIMAL: {
      const KcDecimal zero = {};
      colour = KcFormatDec(out, kFormatCapacity, format, value ? static_cast<const KcDecimal*>(value) : &zero, flags);
      break;
    }
    default:
      break;
  }
  out[kFormatCapacity - 1] = L'\0';
  return colour;
}

// The display text of a value into `out` (kFormatCapacity characters), or for a char
// text whose formatted form may not fit there into `*block`, which it then holds. A null
// `value` is formatted as no value: the format's null section shows. The colour the
// format's section names, or 0.
uint32_t formatValue(GVInstance* instance, const void* value, int type, const wchar_t* format, uint32_t editKind,
                     wchar_t* out, std::vector<wchar_t>* block) {
  const bool editMask = (editKind & GV_EDIT_STYLE_EDITMASK) != 0;
  const int isNull = value ? 0 : 1;
  uint32_t colour = 0;
  // Every formatter ends its text; a page formats a value a cell, so the rest of the
  // buffer is not cleared first.
  out[0] = L'\0';
  if (!value && gvIsDateTimeType(type)) {
    // No date: the format's null section (the fixed forms of an edit mask have none).
    const wchar_t* fallback = type == GV_COL_DATETIME ? instance->datetimeFormat
                              : type == GV_COL_DATE   ? instance->dateFormat
                                                      : instance->timeFormat;
    if (!editMask) colour = KcFormatDateTime(out, kFormatCapacity, format ? format : fallback, nullptr, KC_FORMAT_NULL);
    out[kFormatCapacity - 1] = L'\0';
    return colour;
  }
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP: {
      const auto* text = value ? static_cast<const wchar_t*>(value) : L"";
      if (showsTextAsIs(format)) {
        block->assign(text, text + wcslen(text) + 1);
        return 0;
      }
      const size_t needed = wcslen(text) + wcslen(format) + 10;
      if (needed > 255) {
        // Long texts are formatted in full into a block of their own.
        block->assign(needed + 1, L'\0');
        return KcFormatString(block->data(), static_cast<int>(needed + 1), format, text, isNull);
      }
      colour = KcFormatString(out, kFormatCapacity, format, text, isNull);
      break;
    }
    case GV_COL_NUMBER:
    case GV_COL_LONG:
    case GV_COL_ULONG:
    case GV_COL_REAL:
    case GV_COL_DECIMAL:
      // Shown with the report's locale when no format is given.
      colour = formatNumber(value, type,
                            format                        ? format
                            : instance->shownNumberFormat ? instance->shownNumberFormat
                                                          : instance->numberFormat,
                            out);
      break;
    case GV_COL_DATETIME: {
      const auto& v = *static_cast<const KcDateTime*>(value);
      if (editMask) {
        fixedDateTime(out, v);
      } else if (format) {
        colour = KcFormatDateTime(out, kFormatCapacity, format, &v, 0);
      } else if (v.hour == 0 && v.minute == 0 && v.second == 0 && v.microseconds == 0) {
        colour = KcFormatDateTime(out, kFormatCapacity, instance->dateFormat, &v, 0);
      } else {
        colour = KcFormatDateTime(out, kFormatCapacity, instance->datetimeFormat, &v, 0);
        if (v.microseconds != 0) appendFraction(out, kFormatCapacity, v.microseconds);
      }
      break;
    }
    case GV_COL_DATE: {
      const auto& v = *static_cast<const KcDateTime*>(value);
      if (editMask) fixedDate(out, v);
      else colour = KcFormatDateTime(out, kFormatCapacity, format ? format : instance->dateFormat, &v, 0);
      break;
    }
    case GV_COL_TIME: {
      const auto& v = *static_cast<const KcDateTime*>(value);
      if (editMask) {
        fixedTime(out, v);
      } else {
        colour = KcFormatDateTime(out, kFormatCapacity, format ? format : instance->timeFormat, &v, 0);
        if (!format && v.microseconds != 0) appendFraction(out, kFormatCapacity, v.microseconds);
      }
      break;
    }
    default:
      break;  // blobs show nothing
  }
  out[kFormatCapacity - 1] = L'\0';
  return colour;
}

}  // namespace

wchar_t* gvFormatValueWith(GVInstance* instance, const void* value, int type, const wchar_t* format, uint32_t editKind,
                           uint32_t) {
  if (!instance) return nullptr;
  if (!value) return poolText(instance, L"");
  if (showsTextAsIs(format) && (type == GV_COL_CHAR || type == GV_COL_TIMESTAMP))
    return poolText(instance, static_cast<const wchar_t*>(value));
  wchar_t out[kFormatCapacity];
  std::vector<wchar_t> block;
  formatValue(instance, value, type, format, editKind, out, &block);
  return poolText(instance, block.empty() ? out : block.data());
}

bool gvAppendFormattedValue(GVInstance* instance, const void* value, int type, const wchar_t* format, uint32_t editKind,
                            GVTextBuffer* text, uint32_t* colour, int nullSection) {
  if (colour) *colour = 0;
  if (!instance || !text) return false;
  if (!value && !nullSection) return true;
  // A char text without a format, or with the general one, is the value itself.
  if (showsTextAsIs(format) && (type == GV_COL_CHAR || type == GV_COL_TIMESTAMP))
    return !value || KcTextBufAppend(text, static_cast<const wchar_t*>(value), -1) == KC_TEXTBUF_OK;
  wchar_t out[kFormatCapacity];
  std::vector<wchar_t> block;
  const uint32_t named = formatValue(instance, value, type, format, editKind, out, &block);
  if (colour) *colour = named;
  return KcTextBufAppend(text, block.empty() ? out : block.data(), -1) == KC_TEXTBUF_OK;
}

void gvFormatNumberInto(GVInstance* instance, const void* value, int type, const wchar_t* format, wchar_t* out) {
  static_assert(GV_NUMBER_TEXT_SIZE == kFormatCapacity, "one capacity for the number texts");
  out[0] = L'\0';
  formatNumber(value, type, format ? format : instance->numberFormat, out);
}

wchar_t* gvRawValueText(GVInstance* instance, const void* value, int type) {
  if (!instance) return nullptr;
  if (!value) return poolText(instance, L"");
  if ((instance->stateFlags & GV_STATE_QUERY_MODE) || gvIsStringType(type))
    return poolText(instance, static_cast<const wchar_t*>(value));
  wchar_t out[kFormatCapacity] = {};
  switch (type) {
    case GV_COL_NUMBER:
      KcFormatNumber(out, kFormatCapacity, instance->numberFormat, *static_cast<const double*>(value), 0);
      break;
    case GV_COL_LONG:
      KcFormatNumber(out, kFormatCapacity, instance->numberFormat, *static_cast<const int32_t*>(value), 0);
      break;
    case GV_COL_ULONG:
      KcFormatNumber(out, kFormatCapacity, instance->numberFormat, *static_cast<const uint32_t*>(value), 0);
      break;
    case GV_COL_REAL:
      KcFormatReal(out, kFormatCapacity, instance->numberFormat, static_cast<const float*>(value), 0);
      break;
    case GV_COL_DECIMAL:
      KcFormatDec(out, kFormatCapacity, instance->numberFormat, static_cast<const KcDecimal*>(value), 0);
      break;
    case GV_COL_DATETIME:
      fixedDateTime(out, *static_cast<const KcDateTime*>(value));
      break;
    case GV_COL_DATE:
      fixedDate(out, *static_cast<const KcDateTime*>(value));
      break;
    case GV_COL_TIME:
      fixedTime(out, *static_cast<const KcDateTime*>(value));
      break;
    default:
      break;
  }
  return poolText(instance, out);
}

wchar_t* gvCellRawText(GVInstance* instance, int32_t row, int column) {
  if (!instance) return nullptr;
  GVTableData* data = instance->rowData;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!primary || row < 0 || row >= primary->rowCount || column < 1 || column > data->ColumnCount())
    return poolText(instance, L"");
  GVFetchedItem value(primary, row, column);
  return gvRawValueText(instance, value.get(), data->columns[column].type);
}

namespace {

wchar_t* prepareFormat(GVInstance* instance, const wchar_t* text, int type, int lenient, uint32_t locale) {
  if (!instance) return nullptr;
  const bool number = type == GV_COL_NUMBER || (type >= GV_COL_DECIMAL && type <= GV_COL_ULONG);
  const bool datetime = type >= GV_COL_DATETIME && type <= GV_COL_TIME;
  if (type != GV_COL_CHAR && !number && !datetime) return nullptr;
  if (text) {
    // The size is a 16-bit count of characters: a text that cannot fit falls back.
    size_t size = wcslen(text) + 20;
    while (size <= 0x7FFF) {
      auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(instance->pool, size * sizeof(wchar_t), instance->subPool));
      if (!buffer) break;
      const int capacity = static_cast<int>(size);
      int result;
      if (type == GV_COL_CHAR) result = KcFormatCompileString(buffer, text, capacity);
      else if (number && lenient) result = KcFormatCompileNumberLocaleAlt(buffer, text, capacity, locale);
      else if (number) result = KcFormatCompileNumberLocale(buffer, text, capacity, locale);
      else result = KcFormatCompileDateTimeLocale(buffer, text, capacity, locale);
      if (result == KC_FORMAT_OK) return buffer;
      KcPoolFree(instance->pool, buffer);
      if (result != KC_FORMAT_TOO_SMALL) break;
      size += 30;
    }
  }
  const wchar_t* fallback = defaultFormat(instance, type);
  return fallback ? poolText(instance, fallback) : nullptr;
}

}  // namespace

wchar_t* gvPrepareDisplayFormat(GVInstance* instance, const wchar_t* text, int type, int lenient) {
  return prepareFormat(instance, text, type, lenient, instance ? instance->localeId : 0);
}

wchar_t* gvPrepareDisplayFormatAlt(GVInstance* instance, const wchar_t* text, int type, int lenient) {
  return prepareFormat(instance, text, type, lenient, instance ? instance->localeId : 0);
}

namespace {

// A pool copy of a default format compiled for the report's locale, or null when it does
// not compile.
wchar_t* compileDefault(GVInstance* instance, const wchar_t* text, bool number, uint32_t locale) {
  std::vector<wchar_t> buffer(128);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int capacity = static_cast<int>(buffer.size());
    const int result = number ? KcFormatCompileNumberLocale(buffer.data(), text, capacity, locale)
                              : KcFormatCompileDateTimeLocale(buffer.data(), text, capacity, locale);
    if (result == KC_FORMAT_OK) return poolText(instance, buffer.data());
    if (result != KC_FORMAT_TOO_SMALL) return nullptr;
    buffer.resize(buffer.size() * 2);
  }
  return nullptr;
}

void replaceDefault(GVInstance* instance, wchar_t*& field, const wchar_t* text, bool number, uint32_t locale) {
  wchar_t* compiled = compileDefault(instance, text, number, locale);
  if (!compiled) return;  // the old form stays rather than none
  if (field) KcPoolFree(instance->pool, field);
  field = compiled;
}

}  // namespace

void gvCompileDefaultFormats(GVInstance* instance) {
  if (!instance) return;
  const uint32_t locale = instance->localeId;
  // Item texts and statement literals keep the user's number form.
  if (!instance->numberFormat) replaceDefault(instance, instance->numberFormat, L"[GENERAL]", true, 0);
  if (locale) {
    replaceDefault(instance, instance->shownNumberFormat, L"[GENERAL]", true, locale);
  } else if (instance->shownNumberFormat) {
    KcPoolFree(instance->pool, instance->shownNumberFormat);
    instance->shownNumberFormat = nullptr;
  }
  replaceDefault(instance, instance->datetimeFormat, L"[SHORTDATE] [TIME]", false, locale);
  replaceDefault(instance, instance->dateFormat, L"[SHORTDATE]", false, locale);
  replaceDefault(instance, instance->timeFormat, L"[TIME]", false, locale);
}

wchar_t* gvCompilePattern(GVInstance* instance, const wchar_t* pattern) {
  if (!instance || !pattern) return nullptr;
  size_t size = wcslen(pattern);
  if (size == 0) size = 2;
  while (size <= 0x7FFFFFF) {
    auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(instance->pool, size * sizeof(wchar_t), instance->subPool));
    if (!buffer) return nullptr;
    const int result = KcPatternCompile(buffer, pattern, static_cast<int>(size));
    if (result == KC_PATTERN_OK) return buffer;
    KcPoolFree(instance->pool, buffer);
    if (result != KC_PATTERN_TOO_SMALL) return nullptr;
    size += 30;
  }
  return nullptr;
}

int gvHasOriginalValue(void** row, int column) {
  const GVRowHeader* header = gvRowHeader(row);
  return header && header->originals && column >= 0 && header->originals[column] != GV_ORIGINAL_UNCHANGED ? 1 : 0;
}
