// Regional settings in the client library's notation: the date, time, number and
// currency patterns a page script and its edit masks carry. Values come from the
// report's locale when it has one, else from the user profile's section "intl"; a key
// that cannot be read gives its default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct GVInstance;
class GVHTMLTemplateArgs;

// One regional value of a report's locale ("sDecimal" = ","); numbers as decimal text.
struct GVRegionalValue {
  const wchar_t* key;
  const wchar_t* value;
};

class GVRegionalFormats {
 public:
  // `locale`: the report locale's values (`count` of them, borrowed), or none for the
  // user profile; a key the locale lacks is read from the profile.
  explicit GVRegionalFormats(const GVRegionalValue* locale = nullptr, int count = 0) : locale_(locale), count_(count) {}
  // The values of a Windows locale id (a report's gridvale.locale); 0 reads the profile.
  explicit GVRegionalFormats(uint32_t localeId) : localeId_(localeId) {}

  // The regional text of `key` (default when unreadable) into `out` (`size` characters,
  // always terminated); its length.
  int GetString(const wchar_t* key, const wchar_t* fallback, wchar_t* out, int size) const;
  int GetInt(const wchar_t* key, int fallback) const;

  // The long date ("sLongDate") when `longDate`, else the page short date
  // ("sShortDate", default "m/d/yy"). `out` holds at least 100 characters.
  void GetPageDateFormat(wchar_t* out, int size, int longDate) const;
  // "hh:mm:ss" with the regional time separator.
  void GetPageTimeFormat(wchar_t* out, int size) const;
  // The client short-date mask: "sShortDate" (default "mm/dd/yyyy") in lower case with
  // single day and month letters doubled (d/M/yyyy gives dd/mm/yyyy).
  void GetMaskDateFormat(wchar_t* out, int size) const;
  // "hh:mm:ss:fff" with milliseconds, else "hh:mm:ss" on a 24-hour clock and
  // "hh:mm:ss AM/PM" on a 12-hour one.
  void GetMaskTimeFormat(wchar_t* out, int size, int withMilliseconds) const;
  // Every "," of a number pattern becomes the thousands and every "." the decimal
  // separator (their first characters), in place.
  void LocalizeNumberFormat(wchar_t* text) const;
  // The currency edit mask of a column type text ("decimal(12)"), the symbol text as
  // the mask carries it and whether it leads: the position code used (0-3).
  int BuildCurrencyMask(const wchar_t* typeText, wchar_t* mask, int maskSize, wchar_t* symbol, int symbolSize,
                        int* symbolLeads) const;

 private:
  const wchar_t* LocaleValue(const wchar_t* key) const;
  // The value of `key` from the locale id into `out`: false when the id is 0, the key has
  // no locale counterpart or Windows cannot read it.
  bool LocaleIdValue(const wchar_t* key, wchar_t* out, int size) const;

  const GVRegionalValue* locale_ = nullptr;
  int count_ = 0;
  uint32_t localeId_ = 0;
};

// The "IntlDateFormats" section (A short date, B long date, D time) and the
// "IntlNumberFormats" section (A positive and B negative currency format, D decimal and E
// thousands separator) of the instance's regional settings, each text through `escape`,
// each section through `expand`.
void gvExpandIntlFormatSections(GVInstance* instance, GVHTMLTemplateArgs* args,
                                const std::function<std::wstring(const wchar_t*)>& escape,
                                const std::function<void(const wchar_t*)>& expand);
