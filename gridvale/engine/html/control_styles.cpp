// Control styles, value text, fonts, currency formats and client column definitions.
#include "html/control_styles.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "gobs/gob_record.h"
#include "html/client_rows.h"
#include "kxcommon/kc_serial.h"
#include "model/instance.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"
#include "rowdata/value_format.h"

namespace {

bool isNameStart(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }
bool isNamePart(wchar_t c) { return isNameStart(c) || (c >= L'0' && c <= L'9'); }

constexpr uint32_t kEditPassword = 0x10000000u;

// "." and the currency digits in zeros, or nothing without digits.
std::wstring decimals(int32_t digits) {
  if (digits <= 0) return L"";
  return L"." + std::wstring(static_cast<size_t>(digits > 20 ? 20 : digits), L'0');
}

int copyOut(const std::wstring& text, wchar_t* out, int capacity) {
  const size_t kept = text.size() < static_cast<size_t>(capacity) ? text.size() : static_cast<size_t>(capacity - 1);
  wmemcpy(out, text.c_str(), kept);
  out[kept] = 0;
  return static_cast<int>(kept);
}


}  // namespace

int gvIsClientObjectName(const wchar_t* name) {
  if (!name || !isNameStart(name[0])) return 0;
  for (const wchar_t* p = name + 1; *p; ++p)
    if (!isNamePart(*p)) return 0;
  return 1;
}

int gvHtmlControlName(wchar_t* out, int capacity, const wchar_t* name, int inDetail, int32_t index, int32_t row) {
  if (!out || capacity <= 0) return 0;
  std::wstring text;
  if (!name || !name[0]) {
    text = L"no_name_" + std::to_wstring(KcNextSerial());
  } else {
    text = name;
    if (inDetail && static_cast<int16_t>(index) >= 0) text += L"_" + std::to_wstring(static_cast<int16_t>(index));
    if (inDetail) text += L"_" + std::to_wstring(row);
  }
  return copyOut(text, out, capacity);
}

const wchar_t* gvHtmlButtonAction(int32_t action, int extendedActions, int queryModeRendering) {
  // 0 always, 1 with extended actions, 2 with query-mode rendering.
  struct Action {
    const wchar_t* name;
    int condition;
  };
  static const Action kActions[] = {
      {L"Retrieve", 0},   {L"Retrieve", 0},    {L"Cancel", 1},     {L"PageNext", 0},    {L"PagePrior", 0},
      {L"PageFirst", 0},  {L"PageLast", 0},    {L"Sort", 1},       {L"Filter", 1},      {L"DeleteRow", 0},
      {L"AppendRow", 0},  {L"InsertRow", 0},   {L"Update", 0},     {L"SaveRowsAs", 1},  {L"Print2", 1},
      {L"Preview", 1},    {L"Ruler", 1},       {L"QueryModeOn", 2}, {L"QuerySortOn", 2}, {L"QueryClear", 2},
  };
  if (action < 1 || action > static_cast<int32_t>(sizeof kActions / sizeof kActions[0])) return nullptr;
  const Action& entry = kActions[action - 1];
  if (entry.condition == 1 && !extendedActions) return nullptr;
  if (entry.condition == 2 && !queryModeRendering) return nullptr;
  return entry.name;
}

int gvIsGeneralFormat(const wchar_t* format) { return !format || !format[0] || _wcsicmp(format, L"[general]") == 0; }

int gvCssFontText(wchar_t* out, int capacity, int32_t points, const wchar_t* face, int family, int pitch,
                  int netscape) {
  if (!out || capacity <= 0) return 0;
  const wchar_t* shown = face ? face : L"";
  const wchar_t* tail = L"";
  switch (family) {
    case 1:
    case 3: tail = L", serif"; break;
    case 2: tail = L", sans-serif"; break;
    case 4: tail = L", cursive"; break;
    case 5: tail = L", fantasy"; break;
    default: tail = pitch == 1 ? L", monospaced" : L""; break;
  }
  std::wstring text = std::to_wstring(points) + L"pt ";
  text += netscape ? std::wstring(shown) : L"\"" + std::wstring(shown) + L"\"";
  return copyOut(text + tail, out, capacity);
}

int gvSpacesToNbsp(GVTextBuffer* out, const wchar_t* text, int32_t length, int32_t limit) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int32_t count = length < 0 ? static_cast<int32_t>(wcslen(text)) : length;
  const int32_t room = limit < 0 ? INT32_MAX : limit;
  int32_t used = 0;
  std::wstring result;
  for (int32_t i = 0; i < count; ++i) {
    if (text[i] == L' ') {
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

int gvHtmlColumnValueText(GVInstance* instance, int32_t row, const GVColumnGobRecord* column, GVTextBuffer* out,
                          uint32_t* colour) {
  if (colour) *colour = 0;
  if (!instance || !column || !out) return 0;
  const GVTableData* data = instance->rowData;
  const GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!primary || row < 0 || row >= primary->rowCount) return 0;
  // A password's value never reaches the page, not even in the page's source.
  if ((column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_EDIT && (column->editStyle & kEditPassword)) return 1;
  if (gvColumnKeptFromClient(instance, column->columnNumber)) return 1;
  GVEvalRowScope scope(instance, row);
  GVPoolText text(instance, gvColumnShownText(instance, column, row));
  if (text.get()) KcTextBufAppend(out, text.get(), -1);
  return 1;
}

void gvPageCurrencySettings(GVInstance* instance, GVCurrencySettings* settings) {
  (void)instance;
  if (!settings) return;
  *settings = GVCurrencySettings{2, 0, 0, L"$"};
}

namespace {

// A regional currency order: "$" stands for the symbol, "n" for the number.
int currencyFormat(const GVCurrencySettings* settings, const wchar_t* pattern, wchar_t* out, int capacity) {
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

int gvPositiveCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  static const wchar_t* const kOrders[] = {L"$n", L"n$", L"$ n", L"n $"};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!settings) return 0;
  const int32_t order = settings->positive >= 0 && settings->positive < 4 ? settings->positive : 0;
  return currencyFormat(settings, kOrders[order], out, capacity);
}

int gvNegativeCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  static const wchar_t* const kOrders[] = {L"($n)", L"-$n",  L"$-n",  L"$n-",  L"(n$)",  L"-n$",  L"n-$",  L"n$-",
                                           L"-n $", L"-$ n", L"n $-", L"$ n-", L"$ -n", L"n- $", L"($ n)", L"(n $)"};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!settings) return 0;
  const int32_t order = settings->negative >= 0 && settings->negative < 16 ? settings->negative : 0;
  return currencyFormat(settings, kOrders[order], out, capacity);
}

const GVClientColumnType* gvClientColumnType(int columnType) {
  static const GVClientColumnType kString = {L"GV_FormatString", nullptr, L"1",
                                             {L"StringManagement", L"GV_FormatString", nullptr},
                                             L"GV_StringParse", L"GV_IsString"};
  static const GVClientColumnType kNumber = {L"GV_FormatNumber", nullptr, L"6",
                                             {L"NumberManagement", L"GV_FormatNumber", nullptr},
                                             L"GV_FloatParse", L"GV_IsNumber"};
  static const GVClientColumnType kLong = {L"GV_FormatNumber", nullptr, L"2",
                                           {L"NumberManagement", L"GV_FormatNumber", nullptr},
                                           L"GV_IntParse", L"GV_IsNumber"};
  static const GVClientColumnType kUnsigned = {L"GV_FormatNumber", nullptr, L"2",
                                               {L"NumberManagement", L"GV_FormatNumber", nullptr},
                                               L"GV_IntParse", L"GV_IsNonNegativeNumber"};
  static const GVClientColumnType kDatetime = {L"GV_FormatDate", L"[SHORTDATE] [TIME]", L"5",
                                               {L"DatetimeManagement", nullptr, nullptr},
                                               L"GV_DatetimeParse", L"GV_IsDatetime"};
  static const GVClientColumnType kDate = {L"GV_FormatDate", L"[SHORTDATE]", L"3",
                                           {L"DatetimeManagement", nullptr, nullptr},
                                           L"GV_DateParse", L"GV_IsDate"};
  static const GVClientColumnType kTime = {L"GV_FormatDate", L"[TIME]", L"4",
                                           {L"DatetimeManagement", nullptr, nullptr},
                                           L"GV_TimeParse", L"GV_IsTime"};
  static const GVClientColumnType kOther = {L"GV_FormatString", nullptr, L"1", {nullptr, nullptr, nullptr},
                                            L"null", L"null"};
  switch (columnType) {
    case GV_COL_CHAR: return &kString;
    case GV_COL_NUMBER:
    case GV_COL_DECIMAL:
    case GV_COL_REAL: return &kNumber;
    case GV_COL_LONG: return &kLong;
    case GV_COL_ULONG: return &kUnsigned;
    case GV_COL_DATETIME:
    case GV_COL_TIMESTAMP: return &kDatetime;
    case GV_COL_DATE: return &kDate;
    case GV_COL_TIME: return &kTime;
    default: return &kOther;
  }
}

int gvEditStyleRequired(uint32_t styleFlags) {
  uint32_t required = 0;
  switch (styleFlags & GV_EDIT_STYLE_MASK) {
    case GV_EDIT_STYLE_EDIT:
    case GV_EDIT_STYLE_INKEDIT: required = 0x80000u; break;
    case GV_EDIT_STYLE_RICHEDIT: required = 0x1080000u; break;
    case GV_EDIT_STYLE_DDDW:
    case GV_EDIT_STYLE_DDLB: required = 0x400000u; break;
    case GV_EDIT_STYLE_EDITMASK: required = 0x80000000u; break;
    default: break;
  }
  return (styleFlags & required) ? 1 : 0;
}

int gvAppendColumnCreationCall(GVTextBuffer* out, const wchar_t* columnName, const GVClientColumnType* type,
                               const wchar_t* validate, const wchar_t* message, const wchar_t* displayControl) {
  if (!out || !type) return KC_TEXTBUF_EINVAL;
  auto text = [out](const wchar_t* piece) { return KcTextBufAppend(out, piece, -1); };
  auto quoted = [out](const wchar_t* name) {
    int rc = KcTextBufAppendChar(out, L'\'');
    if (rc == KC_TEXTBUF_OK) rc = gvAppendScriptEscaped(out, name ? name : L"");
    if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L'\'');
    return rc;
  };
  int rc = quoted(columnName);
  const wchar_t* const pieces[] = {type->parse, type->check, validate ? validate : L"null",
                                   message ? message : L"null", L"null"};
  for (const wchar_t* piece : pieces) {
    if (rc == KC_TEXTBUF_OK) rc = text(L",");
    if (rc == KC_TEXTBUF_OK) rc = text(piece);
  }
  if (rc == KC_TEXTBUF_OK) rc = text(L",");
  if (rc == KC_TEXTBUF_OK) rc = displayControl ? quoted(displayControl) : text(L"null");
  if (rc == KC_TEXTBUF_OK) rc = text(L");\r\n");
  return rc;
}
