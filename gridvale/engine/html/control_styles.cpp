// Control styles, value text, fonts, currency formats and client column definitions.
#include "html/control_styles.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/units.h"
#include "expr/attr_eval.h"
#include "expr/tree_helpers.h"
#include "gobs/font_resolution.h"
#include "core/gob_record.h"
#include "html/client_rows.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/regional_formats.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_maskedit.h"
#include "kxcommon/kc_serial.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/code_tables.h"
#include "rowdata/shown_text.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// This bit counts only together with GV_EDIT_STYLE_EDIT. The meaning of the high edit-style bits
// depends on the style, so test the style first.
constexpr uint32_t kEditPassword = 0x10000000u;
// The column entry's mark of a column the page never sends to the client.
constexpr uint16_t kHiddenFromClient = 0x2000;

// "." and the currency digits in zeros, or nothing without digits.
std::wstring decimals(int32_t digits) {
  // 2 digits give ".00"; 0 or a negative count gives no decimal point at all. More than 20 digits
  // are cut to 20.
  if (digits <= 0) return L"";
  return L"." + std::wstring(static_cast<size_t>(digits > 20 ? 20 : digits), L'0');
}

// The answer is the number of characters kept, without the terminator. Capacity must be at least
// 1, which the callers check.
int copyOut(const std::wstring& text, wchar_t* out, int capacity) {
  const size_t kept = text.size() < static_cast<size_t>(capacity) ? text.size() : static_cast<size_t>(capacity - 1);
  wmemcpy(out, text.c_str(), kept);
  out[kept] = 0;
  return static_cast<int>(kept);
}

// A zero-terminated text built in a caller's array and cut at its end, as copyOut cuts;
// the names and fonts of every cell are built so, without heap or printf.
class FixedText {
 public:
  // room_ leaves out the terminator, so the capacity must be at least 1. The text is terminated
  // from the start and is valid even if nothing is added.
  FixedText(wchar_t* out, int capacity) : out_(out), room_(capacity - 1) { out_[0] = 0; }
  // The text must not be null. What does not fit is dropped silently, and the terminator is set
  // again after each addition.
  void Add(const wchar_t* text) {
    while (*text && used_ < room_) out_[used_++] = *text++;
    out_[used_] = 0;
  }
  void Add(long long value) {
    wchar_t digits[kDecimalTextSize];
    gvHtmlDecimalText(digits, value);
    Add(digits);
  }
  int Length() const { return used_; }

 private:
  wchar_t* out_;
  int room_;
  int used_ = 0;
};

}  // namespace

// A detail control "salary" with index 2 on row 7 becomes "salary_2_7", with index -1 "salary_7",
// and outside the detail just "salary". A control without a name takes a new serial number at each
// call, so asking twice does not give the same name.
int gvHtmlControlName(wchar_t* out, int capacity, const wchar_t* name, int inDetail, int32_t index, int32_t row) {
  if (!out || capacity <= 0) return 0;
  FixedText text(out, capacity);
  if (!name || !name[0]) {
    text.Add(L"no_name_");
    text.Add(KcNextSerial());
  } else {
    text.Add(name);
    // The index is read as a signed 16-bit number: 65535 counts as -1 and adds no index part.
    if (inDetail && static_cast<int16_t>(index) >= 0) {
      text.Add(L"_");
      text.Add(static_cast<int16_t>(index));
    }
    if (inDetail) {
      text.Add(L"_");
      text.Add(row);
    }
  }
  return text.Length();
}

// Actions are numbered from 1, while the table starts at 0. Action 8 is "Sort" and needs extended
// actions; action 18 is "QueryModeOn" and needs query-mode rendering. Null means that the button
// has no action under the given settings.
const wchar_t* gvHtmlButtonAction(int32_t action, int extendedActions, int queryModeRendering) {
  // 0 always, 1 with extended actions, 2 with query-mode rendering.
  struct Action {
    const wchar_t* name;
    int condition;
  };
  static const Action kActions[] = {
      {L"Retrieve", 0},  {L"Retrieve", 0},  {L"Cancel", 1},      {L"PageNext", 0},    {L"PagePrior", 0},
      {L"PageFirst", 0}, {L"PageLast", 0},  {L"Sort", 1},        {L"Filter", 1},      {L"DeleteRow", 0},
      {L"AppendRow", 0}, {L"InsertRow", 0}, {L"Update", 0},      {L"SaveRowsAs", 1},  {L"Print2", 1},
      {L"Preview", 1},   {L"Ruler", 1},     {L"QueryModeOn", 2}, {L"QuerySortOn", 2}, {L"QueryClear", 2},
  };
  // The bound follows the size of the table, so an entry added at the end is accepted without a
  // change here. Its place in the table is its action number.
  if (action < 1 || action > static_cast<int32_t>(sizeof kActions / sizeof kActions[0])) return nullptr;
  const Action& entry = kActions[action - 1];
  if (entry.condition == 1 && !extendedActions) return nullptr;
  if (entry.condition == 2 && !queryModeRendering) return nullptr;
  return entry.name;
}

// Null, the empty text and "[general]" in any case all count as no format of one's own.
int gvIsGeneralFormat(const wchar_t* format) { return !format || !format[0] || _wcsicmp(format, L"[general]") == 0; }

// Builds a text such as 10pt "Arial", sans-serif for 10 points, family 2. The pitch matters only
// when the family is none of 1 to 5. The result is cut to the capacity and its length returned.
int gvCssFontText(wchar_t* out, int capacity, int32_t points, const wchar_t* face, int family, int pitch,
                  int netscape) {
  if (!out || capacity <= 0) return 0;
  const wchar_t* shown = face ? face : L"";
  const wchar_t* tail = L"";
  switch (family) {
    case 1:
    case 3:
      tail = L", serif";
      break;
    case 2:
      tail = L", sans-serif";
      break;
    case 4:
      tail = L", cursive";
      break;
    case 5:
      tail = L", fantasy";
      break;
    default:
      tail = pitch == 1 ? L", monospaced" : L"";
      break;
  }
  FixedText text(out, capacity);
  text.Add(points);
  text.Add(L"pt ");
  // gvCreateStyleFont finds the face again between these two quotes. The Netscape form has none
  // and therefore cannot be measured.
  if (!netscape) text.Add(L"\"");
  text.Add(shown);
  if (!netscape) text.Add(L"\"");
  text.Add(tail);
  return text.Length();
}

// The limit counts the characters written, not those read, and a negative limit means none. A
// blank costs 6 of them. With limit 3, "a b" gives "ab": the blank does not fit and is left out,
// while the shorter "b" after it still does.
int gvSpacesToNbsp(GVTextBuffer* out, const wchar_t* text, int32_t length, int32_t limit) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int32_t count = length < 0 ? static_cast<int32_t>(wcslen(text)) : length;
  const int32_t room = limit < 0 ? INT32_MAX : limit;
  int32_t used = 0;
  std::wstring result;
  for (int32_t i = 0; i < count; ++i) {
    if (text[i] == L' ') {
      // An entity is written whole or not at all, so the limit can never cut "&nbsp;" in the
      // middle.
      if (room - used < 6) continue;
      result += L"&nbsp;";
      used += 6;
    } else {
      if (room - used < 1) continue;
      result += text[i];
      ++used;
    }
  }
  return KcTextBufAppend(out, result.c_str(), static_cast<int>(result.size()));
}

namespace {

// The masked edit's data kind of a column type.
int maskKindOf(int type) {
  // Types without a case of their own are masked as strings.
  switch (type) {
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return KC_MASK_NUMBER;
    case GV_COL_DATETIME:
      return KC_MASK_DATETIME;
    case GV_COL_DATE:
      return KC_MASK_DATE;
    case GV_COL_TIME:
      return KC_MASK_TIME;
    case GV_COL_DECIMAL:
      return KC_MASK_DECIMAL;
    default:
      return KC_MASK_STRING;
  }
}

// A value as the mask takes it: numbers in plain form, dates and times in the system's
// form, texts as they are; null is the empty text.
std::wstring maskInput(const void* value, int type) {
  // The type decides how the bytes behind the pointer are read, so it must be the type of the
  // column the value came from.
  if (!value) return L"";
  wchar_t text[64] = {};
  switch (type) {
    case GV_COL_NUMBER:
      // 15 and 7 significant digits are what a double and a float hold reliably. More would show
      // rounding noise: a float 0.1 stays "0.1" with 7 digits, but turns into "0.100000001" with
      // 9.
      swprintf(text, 64, L"%.15g", *static_cast<const double*>(value));
      break;
    case GV_COL_REAL:
      swprintf(text, 64, L"%.7g", static_cast<double>(*static_cast<const float*>(value)));
      break;
    case GV_COL_LONG:
      swprintf(text, 64, L"%ld", static_cast<long>(*static_cast<const int32_t*>(value)));
      break;
    case GV_COL_ULONG:
      swprintf(text, 64, L"%lu", static_cast<unsigned long>(*static_cast<const uint32_t*>(value)));
      break;
    case GV_COL_DECIMAL:
      KcDecToTextN(text, 64, static_cast<const KcDecimal*>(value));
      break;
    case GV_COL_DATETIME:
      KcDateTimeToText(text, 64, static_cast<const KcDateTime*>(value), 1);
      break;
    case GV_COL_DATE:
      KcDateTimeToText(text, 64, static_cast<const KcDateTime*>(value), 2);
      break;
    case GV_COL_TIME:
      KcDateTimeToText(text, 64, static_cast<const KcDateTime*>(value), 3);
      break;
    default:
      return static_cast<const wchar_t*>(value);
  }
  return text;
}

// The edit-style bit that marks a column's display format as set: it then takes the
// edit mask's place.
constexpr uint32_t kDisplayFormatSet = 0x4000000u;

// A mask with its regional keywords as places the mask formatter fills: "[date]" and
// "[shortdate]" the regional short date, "[time]" the time, "[datetime]" both with a
// blank between (in any case). False when a "[" is left: the formatter reads no other
// keywords.
bool regionalMask(const std::wstring& mask, uint32_t localeId, std::wstring* out) {
  // Walks the mask once and replaces a keyword wherever one starts, copying the other characters.
  // If the regional date is "mm/dd/yyyy" and the time "hh:mm", "[date] [time]" becomes "mm/dd/yyyy
  // hh:mm".
  const GVRegionalFormats regional(localeId);
  wchar_t date[100] = {}, time[100] = {};
  regional.GetMaskDateFormat(date, 100);
  regional.GetPageTimeFormat(time, 100);
  const std::wstring both = std::wstring(date) + L" " + time;
  const struct {
    const wchar_t* keyword;
    const wchar_t* places;
  } keywords[] = {{L"[datetime]", both.c_str()}, {L"[shortdate]", date}, {L"[date]", date}, {L"[time]", time}};
  out->clear();
  for (size_t i = 0; i < mask.size();) {
    bool replaced = false;
    for (const auto& k : keywords) {
      // The closing bracket is part of the comparison, so "[date]" cannot match the start of
      // "[datetime]" and the order of the table does not matter.
      const size_t length = wcslen(k.keyword);
      if (_wcsnicmp(mask.c_str() + i, k.keyword, length) != 0) continue;
      *out += k.places;
      i += length;
      replaced = true;
      break;
    }
    if (replaced) continue;
    // `out` holds only the part before the bracket at this point; on false the caller must not use
    // it.
    if (mask[i] == L'[') return false;
    *out += mask[i++];
  }
  return true;
}

// The mask an XHTML page fills an edit-mask column's value into, and its data kind; false
// when the column's display format takes the mask's place.
bool xhtmlMaskOf(GVInstance* instance, const GVColumnGobRecord* column, const GVEditMaskSettings* settings, int type,
                 const wchar_t* format, std::wstring* mask, int* kind) {
  // Without the mark the edit mask is always used, whatever the display format says. With the
  // mark, a real format gives false and leaves `mask` and `kind` alone, while a general one falls
  // back to the regional keyword of a date or time type.
  const bool marked = (column->editStyle & kDisplayFormatSet) != 0;
  if (marked && !gvIsGeneralFormat(format)) return false;
  *kind = maskKindOf(type);
  const wchar_t* own = nullptr;
  if (marked && type == GV_COL_DATETIME) own = L"[datetime]";
  else if (marked && type == GV_COL_DATE) own = L"[date]";
  else if (marked && type == GV_COL_TIME) own = L"[time]";
  else own = gvEvalAttrString(instance, settings->mask);
  *mask = own ? own : L"";
  return true;
}

// An edit-mask column's value put through its mask, as the masked edit shows it: the
// display format when the column has one (with GV_COLUMN_TEXT_PAGE only when it is
// marked as set), else the edit mask; an XHTML page's as GV_COLUMN_TEXT_XHTML_MASK
// says. 0 when the column takes no mask here (another style, no mask, query mode).
bool maskedText(GVInstance* instance, int32_t row, const GVColumnGobRecord* column, GVTextBuffer* out,
                uint32_t options) {
  // True means that the value has been appended and the caller is done. On false nothing has been
  // appended, and gvHtmlColumnValueText goes on to the ordinary display text.
  const auto* settings = static_cast<const GVEditMaskSettings*>(column->editSettings);
  if ((column->editStyle & GV_EDIT_STYLE_MASK) != GV_EDIT_STYLE_EDITMASK || !settings || !settings->mask ||
      (instance->stateFlags & GV_STATE_QUERY_MODE))
    return false;
  const GVTableData* data = instance->rowData;
  const int number = column->columnNumber;
  // Column numbers start at 1, and the number indexes data->columns directly, so it is checked
  // before the type is read.
  if (number < 1 || number > data->ColumnCount()) return false;
  const int type = data->columns[number].type;
  const wchar_t* format = column->format ? gvAttrKeptText(column->format) : nullptr;
  std::wstring mask;
  int kind = maskKindOf(type);
  if (options & GV_COLUMN_TEXT_XHTML_MASK) {
    if (!xhtmlMaskOf(instance, column, settings, type, format, &mask, &kind)) {
      // The display format marked as set shows the value as a display format does.
      GVFetchedItem value(data->primary, row, number);
      gvAppendFormattedValue(instance, value.get(), type, gvEvalAttrFormat(instance, column->format), 0, out, nullptr,
                             1);
      return true;
    }
    if (mask.find(L'[') != std::wstring::npos) {
      std::wstring concrete;
      // A keyword that regionalMask does not know, for instance a currency, sends the value to the
      // ordinary display text.
      if (!regionalMask(mask, instance->localeId, &concrete)) return false;
      mask = concrete;
    }
  } else {
    // The display format takes the mask's place only when the report gave one (on a page,
    // marked as set). The type's default ("[shortdate] [time]", "[time]") was not given,
    // and the mask formatter reads no regional keywords: such a format is shown through
    // the ordinary display text.
    if ((options & GV_COLUMN_TEXT_PAGE) && !(column->editStyle & kDisplayFormatSet)) format = nullptr;
    // The two formats a column has by default are told from a given one by their text alone. They
    // then leave the choice to the edit mask.
    const bool typeDefault = format && ((type == GV_COL_DATETIME && _wcsicmp(format, L"[shortdate] [time]") == 0) ||
                                        (type == GV_COL_TIME && _wcsicmp(format, L"[time]") == 0));
    if (format && !typeDefault && !gvIsGeneralFormat(format) && wcschr(format, L'[')) return false;
    // On a datetime column with the format "[shortdate] [time]" and the mask "mm/dd/yyyy", the
    // mask is used. A format such as "#,##0.00" takes the mask's place instead.
    const wchar_t* own = typeDefault || gvIsGeneralFormat(format) ? gvEvalAttrString(instance, settings->mask) : format;
    mask = own ? own : L"";
    // A regional mask ("[date]", "[currency(7)]") is no picture the formatter can fill.
    if (mask.find(L'[') != std::wstring::npos) return false;
  }
  if (mask.empty()) return false;
  GVFetchedItem value(data->primary, row, number);
  const std::wstring input = maskInput(value.get(), type);
  // The column's formatter, made once for its mask and the report's locale.
  void* formatter = instance->report
                        ? instance->report->ColumnMasks().Formatter(instance, number, mask, kind, instance->localeId)
                        : nullptr;
  // The formatter is kept by the report's column masks and is not released here. Without a report
  // there is none, and the value is shown unmasked.
  if (!formatter) return false;
  // The first call has no buffer and only asks for the length; the second one fills a text of that
  // length plus its terminator. A length of 0 or less leaves room for the terminator alone.
  const int length = KcEditMaskFormatValue(formatter, input.c_str(), nullptr, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  KcEditMaskFormatValue(formatter, input.c_str(), text.data(), static_cast<int>(text.size()));
  KcTextBufAppend(out, text.c_str(), -1);
  return true;
}

}  // namespace

// The row is 0-based and must lie in the primary buffer. 0 means that there is no such row or an
// argument is missing; 1 means the request was handled, even when nothing was appended, as for a
// password. The colour is 0 unless the display text sets one.
int gvHtmlColumnValueText(GVInstance* instance, int32_t row, const GVColumnGobRecord* column, GVTextBuffer* out,
                          uint32_t* colour, uint32_t options) {
  if (colour) *colour = 0;
  if (!instance || !column || !out) return 0;
  const GVTableData* data = instance->rowData;
  const GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!primary || row < 0 || row >= primary->rowCount) return 0;
  // A password's value never reaches the page, not even in the page's source.
  if ((column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_EDIT && (column->editStyle & kEditPassword)) return 1;
  // GV_COLUMN_TEXT_SHOWN_TO_CLIENT says the caller has already asked whether the column is kept
  // back, as PrepareColumnValue does. The password test above does not depend on it.
  if (!(options & GV_COLUMN_TEXT_SHOWN_TO_CLIENT) && gvColumnKeptFromClient(instance, column->columnNumber)) return 1;
  // The row scope must stand before maskedText and the display text, since both evaluate
  // attributes of this row.
  GVEvalRowScope scope(instance, row);
  if (maskedText(instance, row, column, out, options)) return 1;
  // Only the page form passes the colour on; the other callers get the text and a colour of 0.
  if (options & GV_COLUMN_TEXT_PAGE) gvAppendColumnShownText(instance, column, row, out, colour, 1);
  else gvAppendColumnShownText(instance, column, row, out);
  return 1;
}

// Whatever the regional settings do not supply falls back to 2 digits, order 0 for both signs and
// "$".
void gvPageCurrencySettings(GVInstance* instance, GVCurrencySettings* settings) {
  if (!settings) return;
  // The report's locale, else the user profile.
  const GVRegionalFormats regional(instance ? instance->localeId : 0);
  settings->digits = regional.GetInt(L"iCurrDigits", 2);
  settings->positive = regional.GetInt(L"iCurrency", 0);
  settings->negative = regional.GetInt(L"iNegCurr", 0);
  // The capacity is given in characters, hence the division by the size of one.
  regional.GetString(L"sCurrency", L"$", settings->symbol, static_cast<int>(sizeof settings->symbol / sizeof(wchar_t)));
}

namespace {

// A regional currency order: "$" stands for the symbol, "n" for the number.
int currencyFormat(const GVCurrencySettings* settings, const wchar_t* pattern, wchar_t* out, int capacity) {
  // With 2 digits and the symbol "$", the pattern "($n)" gives "($#,##0.00)". The loop reads the
  // pattern and not the result, so an "n" within the currency symbol, as in "kn", is not taken for
  // the number.
  const std::wstring number = L"#,##0" + decimals(settings->digits);
  std::wstring text;
  for (const wchar_t* p = pattern; *p; ++p) {
    if (*p == L'$') text += settings->symbol;
    else if (*p == L'n') text += number;
    else text += *p;
  }
  return copyOut(text, out, capacity);
}

}  // namespace

// The table follows the values of the Windows setting iCurrency. Order 3 with the symbol "EUR" and
// 2 digits gives "#,##0.00 EUR". Missing settings leave an empty text and answer 0.
int gvPositiveCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  static const wchar_t* const kOrders[] = {L"$n", L"n$", L"$ n", L"n $"};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!settings) return 0;
  // An order outside the table falls back to its first entry, which also keeps the index in range.
  const int32_t order = settings->positive >= 0 && settings->positive < 4 ? settings->positive : 0;
  return currencyFormat(settings, kOrders[order], out, capacity);
}

// Works as the positive form does, with the sixteen orders of iNegCurr. The position in the table
// is the setting's value, so entries must not be moved: order 8 is "-n $" and gives "-#,##0.00 $"
// with 2 digits.
int gvNegativeCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  static const wchar_t* const kOrders[] = {L"($n)", L"-$n",  L"$-n",  L"$n-",  L"(n$)", L"-n$",  L"n-$",   L"n$-",
                                           L"-n $", L"-$ n", L"n $-", L"$ n-", L"$ -n", L"n- $", L"($ n)", L"(n $)"};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!settings) return 0;
  const int32_t order = settings->negative >= 0 && settings->negative < 16 ? settings->negative : 0;
  return currencyFormat(settings, kOrders[order], out, capacity);
}

// Always answers one of the static records, never null, and the caller must not free it. Decimals
// and reals share the number record, timestamps the datetime one. The default format and the
// section entries may be null, so users have to test them.
const GVClientColumnType* gvClientColumnType(int columnType) {
  static const GVClientColumnType kString = {
      L"GV_FormatString", nullptr,       L"1", {L"StringManagement", L"GV_FormatString", nullptr},
      L"GV_StringParse",  L"GV_IsString"};
  static const GVClientColumnType kNumber = {
      L"GV_FormatNumber", nullptr,       L"6", {L"NumberManagement", L"GV_FormatNumber", nullptr},
      L"GV_FloatParse",   L"GV_IsNumber"};
  static const GVClientColumnType kLong = {
      L"GV_FormatNumber", nullptr,       L"2", {L"NumberManagement", L"GV_FormatNumber", nullptr},
      L"GV_IntParse",     L"GV_IsNumber"};
  static const GVClientColumnType kUnsigned = {
      L"GV_FormatNumber",       nullptr, L"2", {L"NumberManagement", L"GV_FormatNumber", nullptr}, L"GV_IntParse",
      L"GV_IsNonNegativeNumber"};
  static const GVClientColumnType kDatetime = {
      L"GV_FormatDate",    L"[SHORTDATE] [TIME]", L"5", {L"DatetimeManagement", nullptr, nullptr},
      L"GV_DatetimeParse", L"GV_IsDatetime"};
  static const GVClientColumnType kDate = {
      L"GV_FormatDate", L"[SHORTDATE]", L"3", {L"DatetimeManagement", nullptr, nullptr}, L"GV_DateParse", L"GV_IsDate"};
  static const GVClientColumnType kTime = {
      L"GV_FormatDate", L"[TIME]", L"4", {L"DatetimeManagement", nullptr, nullptr}, L"GV_TimeParse", L"GV_IsTime"};
  // Parse and check are the text "null", not null pointers, because gvAppendColumnCreationCall
  // writes them without a test and the script then reads the literal null.
  static const GVClientColumnType kOther = {L"GV_FormatString",          nullptr, L"1",
                                            {nullptr, nullptr, nullptr}, L"null", L"null"};
  switch (columnType) {
    case GV_COL_CHAR:
      return &kString;
    case GV_COL_NUMBER:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
      return &kNumber;
    case GV_COL_LONG:
      return &kLong;
    case GV_COL_ULONG:
      return &kUnsigned;
    case GV_COL_DATETIME:
    case GV_COL_TIMESTAMP:
      return &kDatetime;
    case GV_COL_DATE:
      return &kDate;
    case GV_COL_TIME:
      return &kTime;
    default:
      return &kOther;
  }
}

// Each edit style keeps its "required" mark in another bit, so the style must be known first. Rich
// text accepts either of two bits, 0x1000000 or 0x80000. Styles without a case are never required.
int gvEditStyleRequired(uint32_t styleFlags) {
  uint32_t required = 0;
  switch (styleFlags & GV_EDIT_STYLE_MASK) {
    case GV_EDIT_STYLE_EDIT:
    case GV_EDIT_STYLE_INKEDIT:
      required = 0x80000u;
      break;
    case GV_EDIT_STYLE_RICHEDIT:
      required = 0x1080000u;
      break;
    case GV_EDIT_STYLE_DDDW:
    case GV_EDIT_STYLE_DDLB:
      required = 0x400000u;
      break;
    case GV_EDIT_STYLE_EDITMASK:
      required = 0x80000000u;
      break;
    default:
      break;
  }
  return (styleFlags & required) ? 1 : 0;
}

// Writes only the arguments and the closing bracket; WriteColumnCreation expands the
// "ColumnCreation" section in front of them. For an unsigned column "qty" without validation it
// adds 'qty',GV_IntParse,GV_IsNonNegativeNumber,null,null,null,null); and a line end. After the
// first failed append nothing more is written and that result is returned.
int gvAppendColumnCreationCall(GVTextBuffer* out, const wchar_t* columnName, const GVClientColumnType* type,
                               const wchar_t* validate, const wchar_t* message, const wchar_t* displayControl) {
  if (!out || !type) return KC_TEXTBUF_EINVAL;
  auto text = [out](const wchar_t* piece) { return KcTextBufAppend(out, piece, -1); };
  // Names are escaped and quoted. The pieces below are script expressions and go out unchanged, so
  // they must be valid script already.
  auto quoted = [out](const wchar_t* name) {
    int rc = KcTextBufAppendChar(out, L'\'');
    if (rc == KC_TEXTBUF_OK) rc = gvAppendScriptEscaped(out, name ? name : L"");
    if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L'\'');
    return rc;
  };
  int rc = quoted(columnName);
  const wchar_t* const pieces[] = {type->parse, type->check, validate ? validate : L"null", message ? message : L"null",
                                   L"null"};
  for (const wchar_t* piece : pieces) {
    if (rc == KC_TEXTBUF_OK) rc = text(L",");
    if (rc == KC_TEXTBUF_OK) rc = text(piece);
  }
  if (rc == KC_TEXTBUF_OK) rc = text(L",");
  if (rc == KC_TEXTBUF_OK) rc = displayControl ? quoted(displayControl) : text(L"null");
  if (rc == KC_TEXTBUF_OK) rc = text(L");\r\n");
  return rc;
}

// --- the page renderer's preparation of a control ----------------------------------------

namespace {

// A column with this tab sequence is outside the tab order. tabPlaceOf does not count it, and
// PrepareControl may hand the same number to the page as its tab index.
constexpr int16_t kNoTabOrder = 32766;
// A background of this colour is treated as transparent, whatever the background mode says.
constexpr int32_t kWindowColour = 0x20000000;
// An edit kind that shows one line less than its height holds.
constexpr uint32_t kOneLineLess = 0x8000000u;

// The fallback stands in only for an attribute that is absent; one that evaluates to 0 stays 0.
int32_t attrLong(GVInstance* instance, GVExprNode* attr, int32_t fallback) {
  return attr ? gvEvalAttrLong(instance, attr) : fallback;
}

// The page's tab index of a column in a row: rows of the detail come in blocks of the
// column-slot count, the column's place in the tab order within a block.
// A column's place in its band's tab order, counted in tens; its own tab sequence when
// no column of the band has it.
int32_t tabPlaceOf(const GVColumnGobRecord* column) {
  // If the band lists columns with the sequences 10, 0 and 30, the last one gets place 20, because
  // the 0 is not counted. The match is by number, so two columns with the same sequence share the
  // place of the first.
  const int16_t order = column->tabSequence;
  int32_t counted = 0;
  for (const GVGobRecord* gob = column->head.band ? column->head.band->firstGob : nullptr; gob; gob = gob->next) {
    if (gob->kind != GV_GOB_COLUMN) continue;
    const int16_t other = reinterpret_cast<const GVColumnGobRecord*>(gob)->tabSequence;
    if (other == 0 || other == kNoTabOrder) continue;
    counted += 10;
    if (other == order) return counted;
  }
  return order;
}

// The page's tab index of the column at `place` in the row.
int16_t tabIndexAt(GVInstance* instance, const GVHTMLGenArgs* args, int32_t place, int32_t row) {
  // With 4 columns there are 5 slots. At one row per detail, row 3 and place 20 give 3 * 5 + 2 =
  // 17 plus the base. With 2 rows per detail, rows 4 and 5 both start from 4 * 5, since they
  // belong to the same block.
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  const int32_t slots = instance->rowData ? instance->rowData->ColumnCount() + 1 : 1;
  int32_t index = (row / perDetail) * perDetail * slots + place / 10 + (args ? args->tabIndexBase : 0);
  // Brings the index into 0..32767, so that the cast to 16 bits cannot turn it negative. On very
  // long pages numbers repeat: 40000 becomes 7232.
  index &= 0xFFFF;
  if (index > 32767) index -= 32768;
  return static_cast<int16_t>(index);
}

}  // namespace

// An absent weight means 400, the normal weight. Every flag is written afresh, so nothing of an
// earlier control stays in a reused style, except when the font is null and the style is left
// alone.
void gvApplyFontFlags(GVInstance* instance, const GVFontRecord* font, GVTextStyle* style) {
  if (!instance || !font || !style) return;
  style->fontWeight = static_cast<int16_t>(attrLong(instance, font->slot[GV_FONT_WEIGHT], 400));
  style->italic = attrLong(instance, font->slot[GV_FONT_ITALIC], 0) ? 1 : 0;
  style->underline = attrLong(instance, font->slot[GV_FONT_UNDERLINE], 0) ? 1 : 0;
  style->strikeout = attrLong(instance, font->slot[GV_FONT_STRIKETHROUGH], 0) ? 1 : 0;
}

// Fills the text and the style of one control. Within a kind the order matters: position first,
// then the font, and measuring last, since measuring reads the width and font from the style.
// Attributes are evaluated inside a row scope for the control's row.
void GVHTMLRenderer::PrepareControl(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text, int32_t row,
                                    int32_t bandBackground, const GVTextStyle* enclosingBox) {
  (void)enclosingBox;
  if (!text) return;
  // Empties the buffer without freeing it, so the caller can use the same memory from cell to
  // cell.
  text->length = 0;
  if (text->text) text->text[0] = 0;
  if (!control || !style || !instance_) return;
  const bool netscape = genArgs_ && genArgs_->isNetscape;
  switch (control->kind) {
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
      // A column may show a row further down in its detail block. PrepareColumnValue and
      // ColumnTabIndex take the plain `row` and add rowInDetail themselves, while RichTextHeight
      // takes the finished `at`; mixing them up would shift the row twice or not at all.
      const int32_t at = row + column->rowInDetail;
      uint32_t colour = 0;
      // If the row does not exist the style stays as the caller passed it.
      if (!PrepareColumnValue(column, row, text, &colour)) return;
      GVEvalRowScope scope(instance_, at);
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(attrLong(instance_, column->border, 0));
      const bool scriptLevel4 = genArgs_ && (netscape ? genArgs_->browserVersion >= 5 : genArgs_->dynamicPage != 0);
      // A column outside the tab order becomes read-only where the browser's script level is too
      // low. With enough script it stays editable and gets the tab index 32766 below.
      style->readOnly =
          attrLong(instance_, column->protect, 0) != 0 || (column->tabSequence == kNoTabOrder && !scriptLevel4) ? 1 : 0;
      if (column->tabSequence != kNoTabOrder) style->tabIndex = ColumnTabIndex(column, row);
      else if (scriptLevel4) style->tabIndex = kNoTabOrder;
      // Must come before LineHeightOf, which looks up the height by the font fields set here. A
      // colour from the value's display format wins over the column's own colour attribute; 0
      // stands for none.
      gvApplyControlFont(instance_, netscape ? 1 : 0, style, column->font, column->color, column->alignment,
                         &column->background, bandBackground, static_cast<int32_t>(colour));
      if (style->borderStyle >= 2 && style->borderStyle <= 4) style->borderColor = 0;
      // Lines by the font's own line height on the screen, the font height failing that.
      const int32_t measured = LineHeightOf(style);
      const int32_t line = measured > 0 ? measured : style->fontPixelHeight > 0 ? style->fontPixelHeight : 1;
      const int32_t rich = RichTextHeight(column, at, style);
      const int32_t height = rich > 0 ? rich : style->height;
      // Two whole lines must fit. With a line of 15, height 29 is a single line and height 30 is
      // multi-line. Height 47 gives 47 / 15 = 3 lines, or 2 with the kOneLineLess bit, so the
      // count never drops below 1.
      style->multiLine = height >= 2 * line ? 1 : 0;
      if (style->multiLine) {
        style->lineCount = static_cast<int16_t>(height / line - ((column->editStyle & kOneLineLess) ? 1 : 0));
      } else {
        style->lineCount = 1;
        // Growing comes after the decision on lines: a single-line control that grows here stays
        // single-line with a line count of 1. Rich text has been measured already and is not
        // measured again.
        if (rich <= 0) GrowToWrappedText(control, style, text->text);
      }
      // The laid-out rich text is the control's height.
      if (rich > style->height) style->height = rich;
      return;
    }
    // A computed value belongs to the given row itself, without the shift that columns have. Its
    // format may supply a colour, which overrides the control's own.
    case GV_GOB_COMPUTE: {
      auto* compute = reinterpret_cast<GVComputeGobRecord*>(control);
      GVEvalRowScope scope(instance_, row);
      uint32_t colour = 0;
      GVPoolText value(instance_, gvFormatComputeTextLocale(instance_, compute, &colour));
      if (value.get()) KcTextBufAppend(text, value.get(), -1);
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(attrLong(instance_, compute->border, 0));
      gvApplyControlFont(instance_, netscape ? 1 : 0, style, compute->font, compute->color, compute->alignment,
                         &compute->background, bandBackground, static_cast<int32_t>(colour));
      if (style->borderStyle >= 2 && style->borderStyle <= 4) style->borderColor = 0;
      GrowToWrappedText(control, style, text->text);
      return;
    }
    // Static text has no format colour, hence the 0 passed to gvApplyControlFont, and its height
    // is never grown to the wrapped text.
    case GV_GOB_TEXT: {
      auto* record = reinterpret_cast<GVTextGobRecord*>(control);
      GVEvalRowScope scope(instance_, row);
      const wchar_t* value = record->text ? gvEvalAttrString(instance_, record->text) : nullptr;
      if (value) KcTextBufAppend(text, value, -1);
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(attrLong(instance_, record->border, 0));
      gvApplyControlFont(instance_, netscape ? 1 : 0, style, record->font, record->color, record->alignment,
                         &record->background, bandBackground, 0);
      if (style->borderStyle >= 2 && style->borderStyle <= 4) style->borderColor = 0;
      return;
    }
    case GV_GOB_ELLIPSE:
      PrepareEllipse(control, style);
      return;
    case GV_GOB_LINE:
      PrepareLine(control, style);
      return;
    case GV_GOB_RECTANGLE:
      PrepareRectangle(control, style);
      return;
    case GV_GOB_ROUNDRECTANGLE:
      PrepareRoundRectangle(control, style);
      return;
    case GV_GOB_GRAPH:
      PrepareGraph(control, style);
      return;
    // Any other kind of control gets its position only, and its text stays empty.
    default:
      gvControlPosition(instance_, control, style);
      return;
  }
}

// Answers -1 without a column or an instance. Only the place within the band is remembered,
// because the row changes from cell to cell; the index itself is worked out at every call.
int16_t GVHTMLRenderer::ColumnTabIndex(GVColumnGobRecord* column, int32_t row) {
  if (!column || !instance_) return -1;
  // The band's tab order stays as it is while the page is written: each column's place
  // in it is looked up once, not once a cell.
  for (const auto& [known, place] : tabPlaces_)
    if (known == column) return tabIndexAt(instance_, genArgs_, place, row + column->rowInDetail);
  // tabPlaces_ is keyed by the column's record. A change of tab sequences while the page is being
  // written would not be noticed.
  const int32_t place = tabPlaceOf(column);
  tabPlaces_.emplace_back(column, place);
  return tabIndexAt(instance_, genArgs_, place, row + column->rowInDetail);
}

// True with an empty text means the cell exists but its value is held back; false means there is
// no such row and the cell must not be prepared. PrepareControl relies on this difference.
bool GVHTMLRenderer::PrepareColumnValue(GVColumnGobRecord* column, int32_t row, GVTextBuffer* text, uint32_t* colour) {
  if (!column || !text || !instance_) return false;
  const int32_t at = row + column->rowInDetail;
  const GVTableData* data = instance_->rowData;
  text->length = 0;
  if (text->text) text->text[0] = 0;
  if (!data || !data->primary || at < 0 || at >= data->primary->rowCount) return false;
  // A column hidden from the client shows the empty text.
  if (ColumnKeptFromClient(column->columnNumber)) {
    if (colour) *colour = 0;
    return true;
  }
  // The scope uses the shifted row, so attributes and value come from the same row.
  GVEvalRowScope scope(instance_, at);
  gvHtmlColumnValueText(instance_, at, column, text, colour, GV_COLUMN_TEXT_PAGE | GV_COLUMN_TEXT_SHOWN_TO_CLIENT);
  return true;
}

// --- measuring text in a style's font ----------------------------------------------------------

HFONT gvCreateStyleFont(HDC dc, const GVTextStyle* style, int32_t resolution, int32_t weight) {
  // Rebuilds a GDI font from the style's CSS text and pixel height. The caller owns the handle and
  // must delete it. Null means the text cannot be measured: no quoted face, too long a name, or no
  // device context.
  if (!dc || !style || resolution <= 0) return nullptr;
  // The face stands between the font text's first pair of double quotes; a text without
  // them (Netscape's) is not measured.
  const wchar_t* open = wcschr(style->font, L'"');
  const wchar_t* close = open ? wcschr(open + 1, L'"') : nullptr;
  // lfFaceName holds LF_FACESIZE characters including its terminator, so the name may have at most
  // one less.
  if (!close || close - open - 1 >= LF_FACESIZE) return nullptr;
  // Rounds up to undo the truncation in gvApplyControlFont. There 10 points become 10 * 96 / 72 =
  // 13 pixels; here, at 96 dpi, (13 * 72 + 95) / 96 gives 10 again, where plain division would
  // give 9.
  const int32_t points = (style->fontPixelHeight * 72 + resolution - 1) / resolution;
  LOGFONTW font = {};
  // A negative height asks GDI for the character height, without internal leading, which is how
  // point sizes are meant. 10 points at 96 dpi give -13.
  font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = weight;
  font.lfItalic = style->italic ? TRUE : FALSE;
  font.lfUnderline = style->underline ? TRUE : FALSE;
  font.lfStrikeOut = style->strikeout ? TRUE : FALSE;
  font.lfCharSet = ANSI_CHARSET;
  font.lfOutPrecision = OUT_OUTLINE_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  // Copies the face without a terminator; the zeroed structure supplies it.
  wmemcpy(font.lfFaceName, open + 1, static_cast<size_t>(close - open - 1));
  return CreateFontIndirectW(&font);
}

// An unknown vertical resolution counts as 96 dpi.
HFONT GVHTMLRenderer::CreateStyleFont(HDC dc, const GVTextStyle* style) {
  if (!instance_ || !style) return nullptr;
  return gvCreateStyleFont(dc, style, instance_->resolutionY > 0 ? instance_->resolutionY : 96, style->fontWeight);
}

namespace {

// A memory device context of the screen with a style's font selected, released on
// every way out.
class MeasureDC {
 public:
  MeasureDC(GVHTMLRenderer* renderer, const GVTextStyle* style) : dc_(CreateCompatibleDC(nullptr)) {
    font_ = dc_ ? renderer->CreateStyleFont(dc_, style) : nullptr;
    if (font_) old_ = SelectObject(dc_, font_);
  }
  ~MeasureDC() {
    // The old font goes back first, because GDI does not delete an object that is still selected.
    // The font is deleted next, and the context last.
    if (old_) SelectObject(dc_, old_);
    if (font_) DeleteObject(font_);
    if (dc_) DeleteDC(dc_);
  }
  // A copy would release the same handles a second time.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  // Null when the font could not be made, even if the context exists, so that nobody measures in
  // the context's default font by mistake.
  HDC dc() const { return font_ ? dc_ : nullptr; }

 private:
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

// Measures a single unwrapped line. An empty text succeeds with a size of 0; 0 is answered only
// without a size to fill or when measuring fails. GDI works in screen pixels, so the size is
// converted to page pixels at the end.
int GVHTMLRenderer::MeasureText(const GVTextStyle* style, const wchar_t* text, SIZE* size) {
  if (!size) return 0;
  *size = SIZE{};
  if (!text || !*text) return 1;
  MeasureDC measure(this, style);
  if (!measure.dc() || !GetTextExtentPoint32W(measure.dc(), text, static_cast<int>(wcslen(text)), size)) return 0;
  size->cx = ScreenToPagePixels(size->cx);
  size->cy = ScreenToPagePixels(size->cy);
  return 1;
}

int32_t GVHTMLRenderer::LineHeightOf(const GVTextStyle* style) {
  if (!style) return 0;
  // Every cell of a column asks with the same font: a context and a font per cell made
  // large pages crawl.
  for (const LineHeight& known : lineHeights_)
    if (known.pixelHeight == style->fontPixelHeight && known.weight == style->fontWeight &&
        known.italic == style->italic && known.underline == style->underline && known.strikeout == style->strikeout &&
        known.font == style->font)
      return known.measured;
  // One blank is enough, as the extent's height depends on the font and not on the characters.
  SIZE blank = {};
  const int32_t measured = MeasureText(style, L" ", &blank) ? blank.cy : 0;
  // A failed measurement is kept as 0 too and is not tried again for that font. PrepareControl
  // then falls back to the pixel height of the font.
  lineHeights_.push_back({style->font, style->fontPixelHeight, style->fontWeight, style->italic, style->underline,
                          style->strikeout, measured});
  return measured;
}

// The style's width is in page pixels; it goes to GDI in screen pixels and the results come back
// in page pixels. The outputs are cleared first, so an empty text answers 1 with zeros, while a
// font that cannot be made answers 0.
int GVHTMLRenderer::MeasureWrappedText(const GVTextStyle* style, const wchar_t* text, SIZE* size, int32_t* lines,
                                       int32_t* lineHeight) {
  if (size) *size = SIZE{};
  if (lines) *lines = 0;
  if (lineHeight) *lineHeight = 0;
  if (!style || !size || !text || !*text) return 1;
  MeasureDC measure(this, style);
  if (!measure.dc()) return 0;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(measure.dc(), &metrics);
  const int32_t line = metrics.tmHeight + metrics.tmExternalLeading;
  RECT area = {0, 0, PageToScreenPixels(style->width), 0};
  const UINT align = style->alignment == 0 ? DT_CENTER : style->alignment == 2 ? DT_RIGHT : DT_LEFT;
  // With DT_CALCRECT nothing is drawn: the rectangle keeps its width for wrapping and its bottom
  // moves to the height needed. DT_NOPREFIX keeps "&" as an ordinary character, which would
  // otherwise be taken as an underline mark and left out of the measured width.
  DrawTextW(measure.dc(), text, -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | align);
  if (lines) *lines = line > 0 ? (area.bottom - area.top) / line : 0;
  if (lineHeight) *lineHeight = ScreenToPagePixels(line);
  size->cx = ScreenToPagePixels(area.right - area.left);
  size->cy = ScreenToPagePixels(area.bottom - area.top);
  return 1;
}

// 0 means that the rich-text painter does not lay out this column, and the caller then uses the
// style's height. All conditions must hold, among them auto-height for both the control and the
// detail band. `row` is the column's own row, already shifted by rowInDetail.
int32_t GVHTMLRenderer::RichTextHeight(GVColumnGobRecord* column, int32_t row, const GVTextStyle* style) {
  // Only Internet Explorer shows the rich text of a plain page as the report's own
  // rich-text painter lays it out.
  GVGobRecord* control = &column->head;
  if ((column->editStyle & GV_EDIT_STYLE_MASK) != GV_EDIT_STYLE_RICHEDIT || !genArgs_ || !genArgs_->isExplorer ||
      genArgs_->webPage || !(control->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) || !instance_->detailBand ||
      control->band != instance_->detailBand || !instance_->detailBand->autoSize || !report_)
    return 0;
  GVRichTextHost* host = report_->RichTextHost();
  const int32_t height = host ? host->MeasureColumn(nullptr, row, control, PageToScreenPixels(style->width)) : 0;
  return height > 0 ? ScreenToPagePixels(height) : 0;
}

void GVHTMLRenderer::GrowToWrappedText(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  // An auto-height detail control grows to the lines its text wraps to; the band's
  // greatest bottom follows its style. Netscape's placed text is not measured.
  if (!(control->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) || control->band != instance_->detailBand) return;
  // Only Netscape's absolutely placed text is left out; its other text is measured like
  // everyone's.
  if (genArgs_ && genArgs_->isNetscape && style->absolute == 1) return;
  SIZE wrapped = {};
  int32_t lines = 0, line = 0;
  // The height only ever grows. An empty text measures as 0 and therefore changes nothing.
  if (MeasureWrappedText(style, text, &wrapped, &lines, &line) && wrapped.cy > style->height)
    style->height = wrapped.cy;
}

// --- client column definitions -------------------------------------------------------------

namespace {

// A quoted constant format, or "null" for none.
std::wstring quotedFormat(const wchar_t* format) {
  // A real format always comes back with its double quotes, so it cannot be confused with the bare
  // word null that stands for no format.
  if (!format || !format[0]) return L"null";
  GVTextBuffer text = {};
  gvAppendScriptString(&text, format);
  std::wstring result = text.text ? text.text : L"null";
  KcTextBufFree(&text);
  return result;
}

}  // namespace

// Appends everything the client needs for one control: the format function, the definition, a code
// table if there is one, and last the dependent-column section. The state flag makes sure that a
// control is defined only once, however often this is called.
void GVHTMLRenderer::WriteColumnDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* control) {
  if (!buffer || !control || control->kind != GV_GOB_COLUMN || !genArgs_ || !genArgs_->writer || !report_) return;
  auto* record = reinterpret_cast<GVColumnGobRecord*>(control);
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return;
  GVGobState* state = report_->EnsureObjectState(control);
  if (state && (state->flags & GV_GOBSTATE_CLIENT_DEFINED)) return;
  const GVClientColumnType* type = gvClientColumnType(data->columns[column].type);
  const uint32_t flags = record->editStyle;
  const uint32_t style = flags & GV_EDIT_STYLE_MASK;
  // Without client formatting these stay the script literal null, and no format section is
  // written.
  std::wstring edit = L"null", display = L"null";
  const wchar_t* function = L"null";
  if (genArgs_->clientFormatting) {
    function = type->formatFunction;
    if (style == GV_EDIT_STYLE_EDITMASK && record->editSettings) {
      const auto* mask = static_cast<const GVEditMaskSettings*>(record->editSettings);
      const wchar_t* text = mask->mask ? gvAttrKeptText(mask->mask) : nullptr;
      edit = quotedFormat(text);
    }
    // The comparison includes the quotes because quotedFormat has added them already. A general
    // mask on a character column thus counts as none.
    if (data->columns[column].type == GV_COL_CHAR && _wcsicmp(edit.c_str(), L"\"[general]\"") == 0) edit = L"null";
    // The edit format is the mask, else the type's default; the display format is the column's
    // own, else the edit format. A date column with neither gets "[SHORTDATE]" for both, and a
    // number column null for both.
    if (edit == L"null") edit = quotedFormat(type->defaultFormat);
    const wchar_t* own = record->format ? gvAttrKeptText(record->format) : nullptr;
    display = gvIsGeneralFormat(own) ? edit : quotedFormat(own);
    WriteSectionIfNeeded(buffer, function);
  }
  const std::wstring controlName = control->name ? control->name : L"";
  // The same argument record serves every section. Init is called before each of them, and the
  // fields a section needs must be set after it.
  templateArgs_.Init(-1, column, controlName.c_str());
  templateArgs_.numbers[0] = record->rowInDetail;
  int32_t id = 0, level = 0;
  GetControlBandInfo(control, &id, &level);
  templateArgs_.numbers[1] = id;
  templateArgs_.numbers[2] = level;
  templateArgs_.string = function;
  templateArgs_.editFormat = edit.c_str();
  templateArgs_.displayFormat = display.c_str();
  templateArgs_.booleans[0] = gvEditStyleRequired(flags);
  // The same bit means different things in different styles. 0x800000 sets booleans[1] for a
  // drop-down report, but for a plain edit it asks for the code table below, so keep each test
  // within its style.
  if (style == GV_EDIT_STYLE_EDIT || style == GV_EDIT_STYLE_INKEDIT) {
    templateArgs_.autoSelect = (flags & 0x20000000u) ? 1 : 0;
    templateArgs_.booleans[1] = (flags & 0x100000u) ? 1 : 0;
  } else if (style == GV_EDIT_STYLE_EDITMASK) {
    templateArgs_.autoSelect = 1;
    templateArgs_.booleans[3] = (flags & 0x2000000u) ? 1 : 0;
  } else if (style == GV_EDIT_STYLE_DDDW) {
    templateArgs_.booleans[1] = (flags & 0x800000u) ? 1 : 0;
  }
  genArgs_->writer->ExpandSection(templateText_, L"DefineColumnGob", &templateArgs_, buffer);
  // A code table shown by its display values travels with the column.
  GVCodeTable* table =
      style == GV_EDIT_STYLE_EDIT && (flags & 0x800000u) ? gvBuildValueList(instance_, column) : nullptr;
  if (table) {
    WriteSectionIfNeeded(buffer, L"GV_ShowCodeTableDisplayValue");
    std::wstring shown, stored;
    // One section is expanded per entry, numbered from 0 in the table's order. Display and stored
    // values are escaped here without quotes.
    for (int16_t i = 0; i < table->count; ++i) {
      GVTextBuffer a = {}, b = {};
      gvAppendScriptEscaped(&a, table->entries[i].display);
      gvAppendScriptEscaped(&b, table->entries[i].data);
      // An empty value leaves the buffer without any text, so null is turned into the empty text
      // here.
      shown = a.text ? a.text : L"";
      stored = b.text ? b.text : L"";
      KcTextBufFree(&a);
      KcTextBufFree(&b);
      templateArgs_.Init(-1, column, controlName.c_str());
      templateArgs_.numbers[0] = i;
      templateArgs_.displayFormat = shown.c_str();
      templateArgs_.editFormat = stored.c_str();
      genArgs_->writer->ExpandSection(templateText_, L"ColumnClassDisplayAndDataValues", &templateArgs_, buffer);
    }
    templateArgs_.Init(-1, column, controlName.c_str());
    templateArgs_.displayFormat = (flags & 0x400000u) ? L"GV_IsValidDisplayOrDataValue" : L"null";
    genArgs_->writer->ExpandSection(templateText_, L"CodeTableFunctions", &templateArgs_, buffer);
  }
  templateArgs_.Init(-1, column, controlName.c_str());
  genArgs_->writer->ExpandSection(templateText_, L"DependentColumn", &templateArgs_, buffer);
  // Set only after all sections are out. The early returns above leave the control unmarked, so it
  // can still be defined by a later call.
  if (state) state->flags |= GV_GOBSTATE_CLIENT_DEFINED;
}

// Collects the whole definition of a column in `buffer` and sends it to the page with one write at
// the end. Helper sections and validation functions go in ahead of the creation call that names
// them, and the control definitions follow it.
void GVHTMLRenderer::WriteColumnCreation(GVTextBuffer* buffer, int32_t column, const void* columnEntry) {
  const auto* entry = static_cast<const GVColumnEntry*>(columnEntry);
  if (!buffer || !entry || !genArgs_ || !genArgs_->writer || !instance_) return;
  // A column hidden from the client, or a password, gets no client column at all.
  if ((entry->flags & kHiddenFromClient) || gvColumnKeptFromClient(instance_, column)) return;
  // What the caller had in the buffer is dropped here, but only for a column that is really
  // written; the returns above leave it untouched.
  buffer->length = 0;
  const GVClientColumnType* type = gvClientColumnType(entry->type);
  for (const wchar_t* section : type->sections)
    if (section) WriteSectionIfNeeded(buffer, section);
  GVTextBuffer validate = {}, message = {};
  // The functions themselves go into `buffer`, while `validate` and `message` receive what the
  // call below passes as its arguments. If one stays empty, the call gets null in its place.
  WriteExpressionFunction(buffer, entry->name, L"validate", entry->validation, 0, &validate);
  WriteExpressionFunction(buffer, entry->name, L"validateMsg", entry->validationMessage, 1, &message);
  templateArgs_.Init(-1, column);
  genArgs_->writer->ExpandSection(templateText_, L"ColumnCreation", &templateArgs_, buffer);
  gvAppendColumnCreationCall(buffer, entry->name, type, validate.length ? validate.text : nullptr,
                             message.length ? message.text : nullptr, nullptr);
  KcTextBufFree(&validate);
  KcTextBufFree(&message);
  // A column can stand in the detail band more than once, and each of its controls gets a
  // definition. Controls in other bands are not visited.
  for (GVGobRecord* gob = report_ && report_->DetailBand() ? report_->DetailBand()->Record()->firstGob : nullptr; gob;
       gob = gob->next)
    if (gob->kind == GV_GOB_COLUMN && reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber == column)
      WriteColumnDefinition(buffer, column, gob);
  genArgs_->writer->WriteString(buffer->text ? buffer->text : L"");
}

// The third value is the right edge and must be turned into a width, whereas the fourth is a
// height already: 10, 5, 110, 20 gives x 10, y 5, width 100, height 20.
void gvControlPosition(GVInstance* instance, GVGobRecord* control, GVTextStyle* style) {
  int32_t values[4] = {};
  gvGobRectValues(instance, control, values);  // x, y, right, height
  style->x = values[0];
  style->y = values[1];
  style->width = values[2] - values[0];
  style->height = values[3];
}

namespace {

// The points of a resolved font height: a height of 0 or less is points already; a
// positive one is a length in the report's units, taken to pixels of the resolution it is
// drawn at (unzoomed: the zooms scale the points) and then to points, rounded. A report in
// pixels gives pixels of the page's 96 dpi.
int32_t fontPoints(const GVInstance* instance, int32_t height) {
  // A height of -10 is 10 points. In a pixel report, 16 gives (16 * 72 + 48) / 96 = 12 points; the
  // 48 is half the divisor and rounds to the nearest.
  if (height <= 0) return -height;
  if (instance->units == GV_UNITS_PIXELS) return (height * 72 + 48) / 96;
  GVUnitMetrics metrics = gvUnitMetricsOf(instance);
  // gvApplyControlFont multiplies by both zooms afterwards, so they must be neutral here or they
  // would count twice.
  metrics.zoom = metrics.previewZoom = 100;
  // Kept in 64 bits, so that the multiplication by 72 cannot overflow.
  const int64_t pixels = gvUnitsToPixelsYWith(metrics, height);
  const int16_t drawn = metrics.printing ? metrics.resolutionY : metrics.screenResolutionY;
  const int64_t resolution = drawn > 0 ? drawn : 96;
  return static_cast<int32_t>((pixels * 72 + resolution / 2) / resolution);
}

}  // namespace

// Colours and font flags are evaluated at every call because they may differ from row to row. Only
// the costly part, resolving the face and sizes, is taken from `kept` when it fits. `kept` may be
// null and is then neither read nor filled.
void gvApplyControlFont(GVInstance* instance, int netscape, GVTextStyle* style, const GVFontRecord* font,
                        GVExprNode* colour, GVExprNode* alignment, const GVGobBackground* background,
                        int32_t bandBackground, int32_t textColour, GVControlFontKept* kept) {
  style->alignment = static_cast<int16_t>(attrLong(instance, alignment, 0));
  // Values outside 0 to 3 are treated as 0.
  if (style->alignment > 3 || style->alignment < 0) style->alignment = 0;
  style->textColor = textColour ? textColour : attrLong(instance, colour, 0);
  // A missing background colour counts as the window colour and a missing mode as 1, so a control
  // without background settings is transparent and shows the band's background.
  const int32_t back = background && background->slot[GV_BG_COLOR]
                           ? gvEvalAttrLong(instance, background->slot[GV_BG_COLOR])
                           : kWindowColour;
  const int32_t mode = background && background->mode ? gvEvalAttrLong(instance, background->mode) : 1;
  if (mode == 1 || back == kWindowColour) {
    style->transparent = 1;
    style->backColor = bandBackground;
  } else {
    style->backColor = back;
  }
  if (!font) return;
  auto slot = [&](int index) { return font->slot[index]; };
  gvApplyFontFlags(instance, font, style);
  // Zooms are percentages, and 0 or a negative value means 100. The preview zoom counts only while
  // the report is in print preview.
  const int32_t zoom = instance->zoom > 0 && instance->zoom != 100 ? instance->zoom : 100;
  const int32_t previewZoom =
      (instance->stateFlags & GV_STATE_PRINT_PREVIEW) && instance->previewZoom > 0 ? instance->previewZoom : 100;
  static_assert(sizeof kept->text == sizeof style->font, "a kept font text is a style's");
  // Everything the kept sizes depend on is compared, including both zooms. A new influence on the
  // size must be added here and where the record is filled below.
  if (kept && kept->font == font && kept->instance == instance && kept->netscape == netscape && kept->zoom == zoom &&
      kept->previewZoom == previewZoom) {
    style->fontPixelHeight = kept->fontPixelHeight;
    style->avgCharWidth = kept->avgCharWidth;
    memcpy(style->font, kept->text, (wcslen(kept->text) + 1) * sizeof(wchar_t));
    return;
  }
  GVResolvedFont resolved;
  gvResolveFont(instance, font, &resolved);
  // 10 points at zoom 150 give 15 points, then 15 * 96 / 72 = 20 pixels and an average width of
  // 12, or 18 for Netscape. Each division truncates, so changing the order of the steps can change
  // the result.
  const int32_t shown = fontPoints(instance, resolved.height) * zoom / 100 * previewZoom / 100;
  style->fontPixelHeight = shown * 96 / 72;
  style->avgCharWidth = style->fontPixelHeight * (netscape ? 90 : 60) / 100;
  gvCssFontText(style->font, GVTextStyle::kFontCapacity, shown, resolved.face,
                static_cast<int>(attrLong(instance, slot(GV_FONT_FAMILY), 0)),
                static_cast<int>(attrLong(instance, slot(GV_FONT_PITCH), 0)), netscape ? 1 : 0);
  if (!kept) return;
  // A font that varies is stored as null. The next call then finds no match, since a null font has
  // returned long before the comparison, and resolves the font again.
  kept->font = resolved.varies ? nullptr : font;
  kept->instance = instance;
  kept->netscape = netscape;
  kept->zoom = zoom;
  kept->previewZoom = previewZoom;
  kept->fontPixelHeight = style->fontPixelHeight;
  kept->avgCharWidth = style->avgCharWidth;
  memcpy(kept->text, style->font, (wcslen(style->font) + 1) * sizeof(wchar_t));
}
