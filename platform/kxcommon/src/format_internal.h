// The compiled display format shared by the format compiler and the formatters.
//
// A compiled format is a zero-terminated wide text, self-contained so that callers
// may copy and store it: a kind mark, a kind-specific header, then the sections as a
// stream of items. Codes are characters of the private-use block U+E000-U+E0FF; any
// other character is literal text. A literal blank is stored as the code Blank and a
// literal from the private block behind the code Escape, so a compiled format holds
// no U+0020 (some callers squeeze blanks out of a stored format).
//
//   number     Kind Number, decimal separator, thousands separator (or None), sections
//   date-time  Kind DateTime, 8 hex digits of the locale id, sections
//   string     Kind String, sections
//
// Sections are separated by the code Section. A section may start with Color and 8
// hex digits (a COLORREF). A date-time [GENERAL] is General, the short-date items,
// GeneralTime, the time items, GeneralEnd.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kc::fmt {

enum Code : wchar_t {
  KindNumber = 0xE001,
  KindDateTime = 0xE002,
  KindString = 0xE003,
  Section = 0xE010,
  Color = 0xE011,
  General = 0xE012,
  GeneralTime = 0xE013,
  GeneralEnd = 0xE014,
  Blank = 0xE020,
  // numbers
  DigitZero = 0xE030,   // 0
  DigitHash = 0xE031,   // #
  DigitSpace = 0xE032,  // ?
  DecimalPoint = 0xE033,
  Comma = 0xE034,
  Percent = 0xE035,
  ExpPlusLower = 0xE036,  // e+
  ExpMinusLower = 0xE037,
  ExpPlusUpper = 0xE038,  // E+
  ExpMinusUpper = 0xE039,
  // date-times
  Day = 0xE040,
  Day2 = 0xE041,
  WeekdayShort = 0xE042,
  WeekdayLong = 0xE043,
  Month = 0xE044,
  Month2 = 0xE045,
  MonthShort = 0xE046,
  MonthLong = 0xE047,
  Year2 = 0xE048,
  Year4 = 0xE049,
  Hour12 = 0xE04A,
  Hour12Pad = 0xE04B,
  Hour24 = 0xE04C,
  Hour24Pad = 0xE04D,
  Minute = 0xE04E,
  Minute2 = 0xE04F,
  Second = 0xE050,
  Second2 = 0xE051,
  Fraction1 = 0xE052,  // ... Fraction6 = 0xE057
  Fraction6 = 0xE057,
  AmPmUpper = 0xE058,
  AmPmLower = 0xE059,
  ApUpper = 0xE05A,
  ApLower = 0xE05B,
  // strings
  Placeholder = 0xE060,  // @
  None = 0xE0FE,
  Escape = 0xE0FF,
};

constexpr bool isCode(wchar_t c) { return c >= 0xE000 && c <= 0xE0FF; }

// One item of a section: a code, or a literal character (code 0).
struct Item {
  wchar_t code;
  wchar_t ch;
};

struct FormatSection {
  std::vector<Item> items;
  uint32_t color = 0;
};

struct Compiled {
  wchar_t kind = 0;
  wchar_t decimal = L'.';
  wchar_t thousands = L',';  // 0: none
  LCID lcid = LOCALE_USER_DEFAULT;
  std::vector<FormatSection> sections;
};

// Compile results, as the exported compile functions give them.
constexpr int kOk = 0;
constexpr int kTooSmall = 1;
constexpr int kInvalid = 2;
constexpr int kBadArgument = 3;

// Compiles `text` of format kind `kind` into `out`; kOk or kInvalid. `lenient`
// accepts every text, taking what it does not understand as literal.
int compileFormat(wchar_t kind, std::wstring_view text, LCID lcid, bool lenient, std::wstring& out);

// Reads a compiled format of `kind`. A text that is not one (a caller handing over
// the format text itself) is compiled leniently for the user's locale first; a null
// format is [GENERAL].
Compiled readCompiled(const wchar_t* compiled, wchar_t kind);

// readCompiled's result, kept for the texts that are compiled formats already: a
// report formats every value of a column by the same one, and reading it anew builds
// its sections once a value. Format texts still to compile are read every time, since
// their result follows the user's locale settings.
std::shared_ptr<const Compiled> sharedCompiled(const wchar_t* compiled, wchar_t kind);

// Whether a number section is well formed (one decimal point, one exponent with
// digits after it, [GENERAL] alone).
bool validNumberSection(const std::vector<Item>& items);

// A non-negative number as decimal digits: 0.digits x 10^exp, no leading or
// trailing zeros; no digits for zero.
struct Digits {
  std::string digits;
  int exp = 0;
};

// The magnitude a number section formats: a double (rounded to its 15 significant
// digits), or exact digits that are kept in full (decimals, reals).
struct Magnitude {
  double value = 0;
  bool exact = false;
  Digits digits;
};

// Picks the section for a value of sign `sign` (-1, 0, 1) or no value, formats the
// magnitude with it into the caller's buffer and returns the section's colour.
uint32_t formatNumberSections(wchar_t* buffer, int capacity, const Compiled& c, const Magnitude& magnitude, int sign,
                              bool isNull);

LCID resolveLocale(uint32_t locale);
std::wstring localeString(LCID lcid, LCTYPE type);

// Writes `text` into the caller's buffer, truncated to capacity - 1 characters
// (never through the middle of a surrogate pair) and terminated.
void writeResult(wchar_t* buffer, int capacity, std::wstring_view text);

}  // namespace kc::fmt
