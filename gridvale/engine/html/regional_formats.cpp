// Regional settings read for the client script and its edit masks.
#include "html/regional_formats.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

void copyCut(const std::wstring& text, wchar_t* out, int size) {
  if (!out || size <= 0) return;
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  wmemcpy(out, text.data(), n);
  out[n] = L'\0';
}

}  // namespace

const wchar_t* GVRegionalFormats::LocaleValue(const wchar_t* key) const {
  for (int i = 0; locale_ && i < count_; ++i) {
    if (locale_[i].key && locale_[i].value && _wcsicmp(locale_[i].key, key) == 0) return locale_[i].value;
  }
  return nullptr;
}

bool GVRegionalFormats::LocaleIdValue(const wchar_t* key, wchar_t* out, int size) const {
  // The profile's keys and the locale values they stand for.
  static const struct {
    const wchar_t* key;
    LCTYPE type;
  } kKeys[] = {{L"sShortDate", LOCALE_SSHORTDATE}, {L"sDate", LOCALE_SDATE},
               {L"sLongDate", LOCALE_SLONGDATE},   {L"sTime", LOCALE_STIME},
               {L"iTime", LOCALE_ITIME},           {L"sDecimal", LOCALE_SDECIMAL},
               {L"sThousand", LOCALE_STHOUSAND},   {L"iCurrDigits", LOCALE_ICURRDIGITS},
               {L"iCurrency", LOCALE_ICURRENCY},   {L"iNegCurr", LOCALE_INEGCURR},
               {L"sCurrency", LOCALE_SCURRENCY},   {L"iDate", LOCALE_IDATE},
               {L"iMeasure", LOCALE_IMEASURE}};
  if (localeId_ == 0 || !key || !out || size <= 0) return false;
  for (const auto& entry : kKeys) {
    if (_wcsicmp(entry.key, key) != 0) continue;
    return GetLocaleInfoW(localeId_, entry.type, out, size) > 0;
  }
  return false;
}

int GVRegionalFormats::GetString(const wchar_t* key, const wchar_t* fallback, wchar_t* out, int size) const {
  if (!out || size <= 0) return 0;
  out[0] = L'\0';
  if (const wchar_t* value = LocaleValue(key)) {
    copyCut(value, out, size);
    return static_cast<int>(wcslen(out));
  }
  if (LocaleIdValue(key, out, size)) return static_cast<int>(wcslen(out));
  out[0] = L'\0';
  const DWORD n = GetProfileStringW(L"intl", key, fallback ? fallback : L"", out, static_cast<DWORD>(size));
  out[n < static_cast<DWORD>(size) ? n : static_cast<DWORD>(size - 1)] = L'\0';
  return static_cast<int>(wcslen(out));
}

int GVRegionalFormats::GetInt(const wchar_t* key, int fallback) const {
  if (const wchar_t* value = LocaleValue(key)) {
    wchar_t* end = nullptr;
    const long number = wcstol(value, &end, 10);
    return end != value ? static_cast<int>(number) : fallback;
  }
  wchar_t text[16];
  if (LocaleIdValue(key, text, 16)) {
    wchar_t* end = nullptr;
    const long number = wcstol(text, &end, 10);
    return end != text ? static_cast<int>(number) : fallback;
  }
  return static_cast<int>(GetProfileIntW(L"intl", key, fallback));
}

void GVRegionalFormats::GetPageDateFormat(wchar_t* out, int size, int longDate) const {
  if (longDate) {
    GetString(L"sLongDate", L"mmmm d, yyyy", out, size);
  } else {
    GetString(L"sShortDate", L"m/d/yy", out, size);
  }
}

void GVRegionalFormats::GetPageTimeFormat(wchar_t* out, int size) const {
  wchar_t sep[10];
  GetString(L"sTime", L":", sep, 10);
  copyCut(std::wstring(L"hh") + sep + L"mm" + sep + L"ss", out, size);
}

void GVRegionalFormats::GetMaskDateFormat(wchar_t* out, int size) const {
  wchar_t pattern[100];
  GetString(L"sShortDate", L"mm/dd/yyyy", pattern, 100);
  std::wstring mask;
  bool longDay = false, longMonth = false;  // a run of two or more was seen
  for (size_t i = 0; pattern[i];) {
    const wchar_t c = static_cast<wchar_t>(towlower(pattern[i]));
    if (c != L'd' && c != L'm') {
      mask += pattern[i++];
      continue;
    }
    size_t run = 0;
    while (towlower(pattern[i + run]) == c) ++run;
    bool& seenLong = c == L'd' ? longDay : longMonth;
    mask.append(run, c);
    if (run == 1 && !seenLong) mask += c;
    if (run >= 2) seenLong = true;
    i += run;
  }
  copyCut(mask, out, size);
}

void GVRegionalFormats::GetMaskTimeFormat(wchar_t* out, int size, int withMilliseconds) const {
  wchar_t sep[10];
  GetString(L"sTime", L":", sep, 10);
  std::wstring mask = std::wstring(L"hh") + sep + L"mm" + sep + L"ss";
  if (withMilliseconds) {
    mask += sep;
    mask += L"fff";
  } else if (GetInt(L"iTime", 1) != 1) {
    mask += L" AM/PM";
  }
  copyCut(mask, out, size);
}

void GVRegionalFormats::LocalizeNumberFormat(wchar_t* text) const {
  if (!text) return;
  wchar_t decimal[10], thousand[10];
  GetString(L"sDecimal", L".", decimal, 10);
  GetString(L"sThousand", L",", thousand, 10);
  // An empty separator leaves its character as it stands.
  for (wchar_t* p = text; *p; ++p) {
    if (*p == L',' && thousand[0]) {
      *p = thousand[0];
    } else if (*p == L'.' && decimal[0]) {
      *p = decimal[0];
    }
  }
}

int GVRegionalFormats::BuildCurrencyMask(const wchar_t* typeText, wchar_t* mask, int maskSize, wchar_t* symbol,
                                         int symbolSize, int* symbolLeads) const {
  int decimals = GetInt(L"iCurrDigits", 2);
  if (decimals < 0) decimals = 0;
  if (decimals > 38) decimals = 38;
  int position = GetInt(L"iCurrency", 0);
  if (position < 0 || position > 3) position = 0;
  wchar_t currency[10];
  GetString(L"sCurrency", L"", currency, 10);

  int digits = 7;
  const wchar_t* open = typeText ? wcschr(typeText, L'(') : nullptr;
  const wchar_t* close = open ? wcschr(open, L')') : nullptr;
  if (open && close && close - open - 1 <= 38) {
    digits = static_cast<int>(wcstol(open + 1, nullptr, 10));
    if (digits < decimals) digits = decimals;
  }
  std::wstring pattern;
  const int whole = digits - decimals;
  if (whole > 0) {
    const int first = whole % 3 ? whole % 3 : 3;
    pattern.append(static_cast<size_t>(first), L'#');
    for (int rest = whole - first; rest > 0; rest -= 3) pattern += L",###";
  }
  if (decimals > 0) {
    pattern += L'.';
    pattern.append(static_cast<size_t>(decimals), L'0');
  }
  std::wstring shown;
  std::wstring sym = currency;
  bool leads = true;
  switch (position) {
    case 1:
      shown = pattern + sym;
      leads = false;
      break;
    case 2:
      sym += L' ';
      shown = sym + pattern;
      break;
    case 3:
      sym = L' ' + sym;
      shown = pattern + sym;
      leads = false;
      break;
    default:
      shown = sym + pattern;
      break;
  }
  copyCut(shown, mask, maskSize);
  copyCut(sym, symbol, symbolSize);
  if (symbolLeads) *symbolLeads = leads ? 1 : 0;
  return position;
}
