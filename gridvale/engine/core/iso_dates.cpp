// ISO 8601 texts of date-time values.
#include "core/iso_dates.h"

#include <cwchar>

std::wstring gvIsoDate(const KcDateTime& value) {
  if (value.year == KC_DT_NO_DATE) return std::wstring();
  wchar_t text[32];
  // The year counts from 1900 and the month from 0: year 124, month 2, day 5 gives "2024-03-05".
  swprintf(text, 32, L"%4.4d-%2.2d-%2.2d", value.year + 1900, value.month + 1, value.day);
  return text;
}

std::wstring gvIsoTime(const KcDateTime& value) {
  if (value.hour == KC_DT_NO_TIME) return std::wstring();
  wchar_t text[32];
  swprintf(text, 32, L"%2.2d:%2.2d:%2.2d", value.hour, value.minute, value.second);
  std::wstring out = text;
  if (value.microseconds) {
    // Zero padding to six digits keeps the fraction's value: 1500 microseconds become ".001500",
    // not ".1500".
    swprintf(text, 32, L".%6.6d", static_cast<int>(value.microseconds));
    out += text;
  }
  return out;
}

std::wstring gvIsoDateTime(const KcDateTime& value, int letterT) {
  std::wstring out = gvIsoDate(value);
  // A time without a date is dropped altogether. The hour is tested before the separator goes in,
  // so a plain date never ends in a stray "T" or blank.
  if (out.empty() || value.hour == KC_DT_NO_TIME) return out;
  out += letterT ? L'T' : L' ';
  return out + gvIsoTime(value);
}

namespace {

HRESULT MakeString(const std::wstring& text, IKcString** out) {
  if (!out) return E_POINTER;
  if (text.empty()) return S_FALSE;
  IKcString* made = nullptr;
  const HRESULT hr = KcStringCreate(text.c_str(), &made);
  // A success code with a null string counts as out of memory, so S_OK guarantees that `*out`
  // holds a string.
  if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  *out = made;
  return S_OK;
}

}  // namespace

HRESULT GVFormatISODate(const KcDateTime* value, IKcString** out) {
  return MakeString(value ? gvIsoDate(*value) : std::wstring(), out);
}

HRESULT GVFormatISODateTime(const KcDateTime* value, int letterT, IKcString** out) {
  return MakeString(value ? gvIsoDateTime(*value, letterT) : std::wstring(), out);
}
