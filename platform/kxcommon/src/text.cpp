// In-place trimming and the unchecked plain form of number texts.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "kxcommon/kc_text.h"

namespace {

int clean(wchar_t* text, int mode) {
  if (!text) return 0;
  size_t length = wcslen(text);
  if (mode & KC_TRIM_TRAILING)
    while (length && text[length - 1] == L' ') --length;
  text[length] = 0;
  if (mode & KC_TRIM_LEADING) {
    size_t start = 0;
    while (start < length && text[start] == L' ') ++start;
    if (start) {
      memmove(text, text + start, (length - start) * sizeof(wchar_t));
      length -= start;
      text[length] = 0;
    }
  }
  return static_cast<int>(length);
}

wchar_t localeChar(LCTYPE type, wchar_t fallback) {
  wchar_t value[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, value, 8) < 2) return fallback;
  return value[0];
}

}  // namespace

KCAPI int KcStrCleanInPlace(wchar_t* text, int mode) { return clean(text, mode); }

KCAPI int KcStrTrim(wchar_t* text, int mode) { return clean(text, mode == 0 ? KC_TRIM_TRAILING : mode); }

KCAPI int KcTextToPlainNumber(wchar_t* buffer, const wchar_t* text, int capacity) {
  if (!buffer || !text || capacity < 1) return -1;
  const wchar_t decimal = localeChar(LOCALE_SDECIMAL, L'.');
  wchar_t thousands = localeChar(LOCALE_STHOUSAND, L',');
  if (thousands == decimal) thousands = 0;
  // The output is never longer than the input, so writing over the text is safe.
  int out = 0;
  for (const wchar_t* p = text; *p && out < capacity - 1; ++p) {
    const wchar_t c = *p;
    if (c == L' ' || c == L'\t' || (thousands && c == thousands)) continue;
    buffer[out++] = c == decimal ? L'.' : c;
  }
  buffer[out] = 0;
  return out;
}

KCAPI int KcDecimalToText(wchar_t* buffer, int capacity, const wchar_t* text) {
  if (!buffer || capacity <= 0) return -1;
  buffer[0] = 0;
  if (!text) return -1;
  // The plain form is never longer than the text: one of the text's size holds it whole.
  std::wstring plain(wcslen(text) + 1, L'\0');
  const int length = KcTextToPlainNumber(plain.data(), text, static_cast<int>(plain.size()));
  if (length <= 0 || length >= capacity) return -1;
  wmemcpy(buffer, plain.data(), static_cast<size_t>(length) + 1);
  return length;
}
