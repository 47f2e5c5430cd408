// Control styles, value text, fonts, currency formats and client column definitions.
#include "html/control_styles.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "kxcommon/kc_serial.h"

namespace {

bool isNameStart(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }
bool isNamePart(wchar_t c) { return isNameStart(c) || (c >= L'0' && c <= L'9'); }

// swprintf's length, or the characters it kept when the text was cut.
int printed(wchar_t* out, int capacity, int result) {
  if (result >= 0) return result;
  out[capacity - 1] = 0;
  return static_cast<int>(wcslen(out));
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
  if (!name || !name[0]) return printed(out, capacity, swprintf(out, capacity, L"no_name_%ld", KcNextSerial()));
  if (!inDetail) return printed(out, capacity, swprintf(out, capacity, L"%ls", name));
  if (static_cast<int16_t>(index) < 0)
    return printed(out, capacity, swprintf(out, capacity, L"%ls_%d", name, static_cast<int>(row)));
  return printed(out, capacity,
                 swprintf(out, capacity, L"%ls_%d_%d", name, static_cast<int>(index), static_cast<int>(row)));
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
  const wchar_t* pattern = netscape ? L"%ldpt %ls%ls" : L"%ldpt \"%ls\"%ls";
  return printed(out, capacity, swprintf(out, capacity, pattern, static_cast<long>(points), shown, tail));
}

int gvSpacesToNbsp(GVTextBuffer* out, const wchar_t* text, int32_t length, int32_t limit) {
  (void)out, (void)text, (void)length, (void)limit;
  return KC_TEXTBUF_OK;
}

int gvHtmlColumnValueText(GVInstance* instance, int32_t row, const GVColumnGobRecord* column, GVTextBuffer* out,
                          uint32_t* colour) {
  (void)instance, (void)row, (void)column, (void)out;
  if (colour) *colour = 0;
  return 0;
}

void gvPageCurrencySettings(GVInstance* instance, GVCurrencySettings* settings) {
  (void)instance;
  if (!settings) return;
  *settings = GVCurrencySettings{2, 0, 0, L"$"};
}

int gvPositiveCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  (void)settings;
  if (out && capacity > 0) out[0] = 0;
  return 0;
}

int gvNegativeCurrencyFormat(const GVCurrencySettings* settings, wchar_t* out, int capacity) {
  (void)settings;
  if (out && capacity > 0) out[0] = 0;
  return 0;
}

const GVClientColumnType* gvClientColumnType(int columnType) {
  (void)columnType;
  static const GVClientColumnType kOther = {L"GV_FormatString", nullptr, L"1", nullptr, L"null", L"null"};
  return &kOther;
}

int gvEditStyleRequired(uint32_t styleFlags) {
  (void)styleFlags;
  return 0;
}

int gvAppendColumnCreationCall(GVTextBuffer* out, const wchar_t* columnName, const GVClientColumnType* type,
                               const wchar_t* validate, const wchar_t* message, const wchar_t* displayControl) {
  (void)out, (void)columnName, (void)type, (void)validate, (void)message, (void)displayControl;
  return KC_TEXTBUF_OK;
}
