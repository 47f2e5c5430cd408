// The display-format compiler: user format text to the compiled item stream.
#include <cwctype>
#include <optional>
#include <utility>
#include <vector>

#include "format_internal.h"
#include "kxcommon/kc_format.h"

namespace kc::fmt {
namespace {

// Codes only the compiler sees: "m" and "h" before their meaning is known.
constexpr wchar_t kMinuteOrMonth = 0xE0F0;
constexpr wchar_t kMinuteOrMonth2 = 0xE0F1;
constexpr wchar_t kHour = 0xE0F2;
constexpr wchar_t kHour2 = 0xE0F3;

// step() indexes this with kind_ - KindNumber + 1, so entry 0 is filler and the kinds must be
// consecutive. A number format may have four sections, that is, three semicolons.
constexpr size_t kMaxSections[] = {0, 4, 2, 2};  // by kind: number, date-time, string

// The range test needs the codes from Hour12 to Hour24Pad to stay one unbroken run of hour codes.
bool isHourCode(wchar_t c) { return c == kHour || c == kHour2 || (c >= Hour12 && c <= Hour24Pad); }
bool isMeridiemCode(wchar_t c) { return c >= AmPmUpper && c <= ApLower; }

wchar_t upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); }

bool startsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upper(s[i]) != upper(prefix[i])) return false;
  return true;
}

// Writes a literal so that the reader cannot take it for a code: a space becomes Blank, and a
// character that collides with a code gets Escape in front. decodeChar() is the inverse, so the
// two must change together.
void appendEncoded(std::wstring& out, wchar_t ch) {
  if (ch == L' ') {
    out += Blank;
  } else if (isCode(ch)) {
    out += Escape;
    out += ch;
  } else {
    out += ch;
  }
}

// The width is fixed at eight upper-case digits with no terminator, as in 0x409 giving "00000409".
// readCompiled() relies on that when it skips eight characters after a value.
void appendHex(std::wstring& out, uint32_t v) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  for (int shift = 28; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

// Looks at the first eight characters and ignores what follows. Lower-case digits are refused,
// which matches what appendHex() writes.
std::optional<uint32_t> readHex(std::wstring_view s) {
  if (s.size() < 8) return std::nullopt;
  uint32_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    const wchar_t c = s[i];
    int d = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  return v;
}

std::optional<uint32_t> namedColor(std::wstring_view name) {
  struct Named {
    const wchar_t* name;
    uint32_t rgb;  // COLORREF: 0x00BBGGRR
  };
  static const Named colors[] = {{L"BLACK", 0x000000},   {L"WHITE", 0xFFFFFF}, {L"RED", 0x0000FF},
                                 {L"GREEN", 0x00FF00},   {L"BLUE", 0xFF0000},  {L"YELLOW", 0x00FFFF},
                                 {L"MAGENTA", 0xFF00FF}, {L"CYAN", 0xFFFF00}};
  // The lengths must agree as well as the prefix, or a longer word that begins with "RED" would
  // pass as red.
  for (const Named& c : colors)
    if (name.size() == wcslen(c.name) && startsWithNoCase(name, c.name)) return c.rgb;
  if (!startsWithNoCase(name, L"COLOR")) return std::nullopt;
  std::wstring_view n = name.substr(5);
  if (!n.empty() && n[0] == L'=') n.remove_prefix(1);
  // Ten digits are enough for 4294967295, the largest 32-bit value, and the 64-bit sum cannot
  // overflow on them before the range check. The number is the colour itself, not a palette index:
  // "COLOR255" and "COLOR=255" both give 0x0000FF, red.
  if (n.empty() || n.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (wchar_t c : n) {
    if (c < L'0' || c > L'9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - L'0');
  }
  if (v > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// Compiles one format text: step() turns the text into items section by section, resolve() settles
// "m" and "h", faulty number sections are refused or mended, and serialize() writes the result.
// run() does not clear sections_, so use a new object for each text.
class Compiler {
 public:
  Compiler(wchar_t kind, LCID lcid, bool lenient) : kind_(kind), lcid_(lcid), lenient_(lenient) {
    // The first section exists from the start, so items() and the colour assignment can use back()
    // without a check.
    sections_.emplace_back();
  }

  int run(std::wstring_view text, std::wstring& out) {
    if (text.empty()) text = L"[GENERAL]";
    size_t i = 0;
    // On success step() moves i forward by at least one character, which is what ends this loop.
    // On a fault the function returns before serialize(), so `out` keeps its former content.
    while (i < text.size()) {
      if (!step(text, i)) return kInvalid;
    }
    // This has to wait until the whole text is read, because an AM/PM mark may come after the hour
    // it affects.
    for (Part& s : sections_) resolve(s.items);
    if (kind_ == KindNumber) {
      for (Part& s : sections_) {
        if (validNumberSection(s.items)) continue;
        if (!lenient_) return kInvalid;
        mend(s.items);
      }
    }
    serialize(out);
    return kOk;
  }

 private:
  struct Part {
    std::vector<Item> items;
    std::optional<uint32_t> color;
  };

  std::vector<Item>& items() { return sections_.back().items; }
  // An item holds either a code or a literal. A code of 0 marks a literal whose character is in
  // the second member, and later passes test for that 0.
  void code(wchar_t c) { items().push_back({c, 0}); }
  void literal(wchar_t c) { items().push_back({0, c}); }
  void literals(std::wstring_view s) {
    for (wchar_t c : s) literal(c);
  }

  // Consumes one element of the format text at `i`; false on a fault.
  bool step(std::wstring_view text, size_t& i) {
    const wchar_t c = text[i];
    // A backslash has no special meaning inside quotes, and the text ends at the next quote. A
    // lenient compile takes an unclosed quote as running to the end of the text.
    if (c == L'"') {
      const size_t close = text.find(L'"', i + 1);
      if (close == std::wstring_view::npos) {
        if (!lenient_) return false;
        literals(text.substr(i + 1));
        i = text.size();
      } else {
        literals(text.substr(i + 1, close - i - 1));
        i = close + 1;
      }
      return true;
    }
    if (c == L'\\') {
      // A backslash at the very end has nothing to escape: it is a fault in a strict compile and a
      // plain backslash in a lenient one.
      if (i + 1 >= text.size()) {
        if (!lenient_) return false;
        literal(c);
        ++i;
      } else {
        literal(text[i + 1]);
        i += 2;
      }
      return true;
    }
    if (c == L';') {
      // The count is checked before a section is added. A number format that already has four
      // sections therefore faults on its fourth semicolon, or, when lenient, ignores the rest of
      // the text.
      if (sections_.size() >= kMaxSections[kind_ - KindNumber + 1]) {
        if (!lenient_) return false;
        i = text.size();  // later sections would never be used
        return true;
      }
      sections_.emplace_back();
      ++i;
      return true;
    }
    if (c == L'[') return keyword(text, i);
    if (kind_ == KindNumber) return numberCode(text, i);
    if (kind_ == KindDateTime) return dateCode(text, i);
    // In a string format "@" is the one character with a meaning here; quotes, backslashes,
    // semicolons and brackets were dealt with above for every kind.
    if (c == L'@') code(Placeholder);
    else literal(c);
    ++i;
    return true;
  }

  bool keyword(std::wstring_view text, size_t& i) {
    const size_t close = text.find(L']', i + 1);
    // Without a closing bracket the name stays empty and `known` becomes false below, so `close`
    // is not used as a position.
    std::wstring_view name = close == std::wstring_view::npos ? std::wstring_view() : text.substr(i + 1, close - i - 1);
    auto is = [&](std::wstring_view k) { return name.size() == k.size() && startsWithNoCase(name, k); };
    bool known = true;
    if (close == std::wstring_view::npos) {
      known = false;
    } else if (is(L"GENERAL")) {
      if (kind_ == KindDateTime) {
        // The date and time pictures are both stored, fenced by General, GeneralTime and
        // GeneralEnd. Which of them to show depends on the value, so DateWriter chooses when it
        // formats. The fences must stay in this order.
        code(General);
        picture(localeString(lcid_, LOCALE_SSHORTDATE), L"M/d/yyyy");
        code(GeneralTime);
        picture(localeString(lcid_, LOCALE_STIMEFORMAT), L"h:mm:ss tt");
        code(GeneralEnd);
      } else {
        code(General);
      }
    } else if (auto color = namedColor(name)) {
      // A colour adds no item. If a section names several, the last one wins.
      sections_.back().color = *color;
    } else if (kind_ == KindNumber && is(L"CURRENCY")) {
      // The symbol is copied in as literal text at compile time, so a compiled format keeps it
      // even if the regional settings change later.
      literals(localeString(lcid_, LOCALE_SCURRENCY));
    } else if (kind_ == KindDateTime && is(L"SHORTDATE")) {
      picture(localeString(lcid_, LOCALE_SSHORTDATE), L"M/d/yyyy");
    } else if (kind_ == KindDateTime && is(L"LONGDATE")) {
      picture(localeString(lcid_, LOCALE_SLONGDATE), L"dddd, MMMM d, yyyy");
    } else if (kind_ == KindDateTime && is(L"TIME")) {
      picture(localeString(lcid_, LOCALE_STIMEFORMAT), L"h:mm:ss tt");
    } else {
      known = false;
    }
    if (!known) {
      if (!lenient_) return false;
      literal(text[i]);  // the "[" as text; what follows is read as usual
      ++i;
      return true;
    }
    i = close + 1;
    return true;
  }

  bool numberCode(std::wstring_view text, size_t& i) {
    const wchar_t c = text[i];
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
    switch (c) {
      case L'0':
        code(DigitZero);
        break;
      case L'#':
        code(DigitHash);
        break;
      case L'?':
        code(DigitSpace);
        break;
      case L'.':
        code(DecimalPoint);
        break;
      case L',':
        code(Comma);
        break;
      case L'%':
        code(Percent);
        break;
      case L'e':
      case L'E':
        // "e" starts an exponent when a sign follows directly, and is otherwise plain text.
        // "0E+00" gives DigitZero, ExpPlusUpper and two DigitZero items.
        if (next == L'+' || next == L'-') {
          code(c == L'e' ? (next == L'+' ? ExpPlusLower : ExpMinusLower)
                         : (next == L'+' ? ExpPlusUpper : ExpMinusUpper));
          // Steps over the sign, which the exponent code already carries; the increment after the
          // switch steps over the letter.
          ++i;
        } else {
          literal(c);
        }
        break;
      default:
        literal(c);
        break;
    }
    ++i;
    return true;
  }

  bool dateCode(std::wstring_view text, size_t& i) {
    const wchar_t c = text[i];
    const wchar_t u = upper(c);
    if (u == L'A') {
      // These marks are tested before the letter runs, because the "M" in "AM/PM" would otherwise
      // be read as a month or minute. The case of the first letter alone picks upper or lower case
      // output. An "a" that starts neither mark falls through to literal text.
      if (startsWithNoCase(text.substr(i), L"AM/PM")) {
        code(c == L'A' ? AmPmUpper : AmPmLower);
        i += 5;
        return true;
      }
      if (startsWithNoCase(text.substr(i), L"A/P")) {
        code(c == L'A' ? ApUpper : ApLower);
        i += 3;
        return true;
      }
    }
    if (std::wstring_view(L"DMYHSF").find(u) == std::wstring_view::npos) {
      literal(c);
      ++i;
      return true;
    }
    size_t run = 1;
    while (i + run < text.size() && upper(text[i + run]) == u) ++run;
    // The whole run is consumed before the switch, so a case needs only its length. Runs longer
    // than the longest form use that form: "ddddd" is read like "dddd".
    i += run;
    switch (u) {
      case L'D':
        code(run == 1 ? Day : run == 2 ? Day2 : run == 3 ? WeekdayShort : WeekdayLong);
        break;
      case L'M':
        // One or two letters are ambiguous and wait for resolve(). Three or more can only mean a
        // month name.
        code(run == 1   ? kMinuteOrMonth
             : run == 2 ? kMinuteOrMonth2
             : run == 3 ? wchar_t{MonthShort}
                        : wchar_t{MonthLong});
        break;
      case L'Y':
        code(run <= 2 ? Year2 : Year4);
        break;
      case L'H':
        code(run == 1 ? kHour : kHour2);
        break;
      case L'S':
        code(run == 1 ? Second : Second2);
        break;
      default:  // F
        if (run > 6 && !lenient_) return false;
        // The fraction codes must be consecutive, since the run length is added to the first:
        // "fff" gives Fraction1 + 2. A lenient compile cuts longer runs to six, the number of
        // digits in microseconds.
        code(static_cast<wchar_t>(Fraction1 + std::min<size_t>(run, 6) - 1));
        break;
    }
    return true;
  }

  // A Windows date or time picture (LOCALE_SSHORTDATE...) in this language's codes.
  void picture(std::wstring pattern, const wchar_t* fallback) {
    // localeString() returns an empty string when the lookup fails, so the fallback keeps the
    // picture from vanishing.
    if (pattern.empty()) pattern = fallback;
    std::wstring_view p = pattern;
    size_t i = 0;
    while (i < p.size()) {
      const wchar_t c = p[i];
      // Quoted text in a Windows picture is literal, and a doubled apostrophe inside it stands for
      // one apostrophe: 'o''clock' gives o'clock.
      if (c == L'\'') {
        ++i;
        while (i < p.size()) {
          if (p[i] == L'\'') {
            if (i + 1 < p.size() && p[i + 1] == L'\'') {
              literal(L'\'');
              i += 2;
              continue;
            }
            break;
          }
          literal(p[i++]);
        }
        // Steps over the closing apostrophe. If there is none, i ends one past the size, which the
        // loop condition tolerates.
        ++i;
        continue;
      }
      size_t run = 1;
      while (i + run < p.size() && p[i + run] == c) ++run;
      // Unlike dateCode(), this is case-sensitive: "M" is month and "m" minute, "H" is 24-hour and
      // "h" 12-hour. The final codes can be stored at once, and resolve() leaves them alone.
      switch (c) {
        case L'd':
          code(run == 1 ? Day : run == 2 ? Day2 : run == 3 ? WeekdayShort : WeekdayLong);
          break;
        case L'M':
          code(run == 1 ? Month : run == 2 ? Month2 : run == 3 ? MonthShort : MonthLong);
          break;
        case L'y':
          code(run <= 2 ? Year2 : Year4);
          break;
        case L'h':
          code(run == 1 ? Hour12 : Hour12Pad);
          break;
        case L'H':
          code(run == 1 ? Hour24 : Hour24Pad);
          break;
        case L'm':
          code(run == 1 ? Minute : Minute2);
          break;
        case L's':
          code(run == 1 ? Second : Second2);
          break;
        case L't':
          code(run == 1 ? ApUpper : AmPmUpper);
          break;
        case L'g':
          break;  // era: not shown
        default:
          for (size_t k = 0; k < run; ++k) literal(c);
          break;
      }
      i += run;
    }
  }

  // Gives "m" and "h" their meaning: "m" right after an hour or right before a
  // second is minutes, else the month; "h" is 12-hour when the section shows AM/PM.
  static void resolve(std::vector<Item>& items) {
    bool meridiem = false;
    // The whole section is searched, so a mark that came from a locale picture such as [TIME] also
    // turns the user's own "h" into a 12-hour hour.
    for (const Item& it : items) meridiem = meridiem || isMeridiemCode(it.code);
    for (size_t i = 0; i < items.size(); ++i) {
      wchar_t& c = items[i].code;
      if (c == kHour) c = meridiem ? Hour12 : Hour24;
      if (c == kHour2) c = meridiem ? Hour12Pad : Hour24Pad;
      if (c != kMinuteOrMonth && c != kMinuteOrMonth2) continue;
      bool minute = false;
      // Finds the nearest code to the left, skipping literals, so the colon in "h:mm" does not
      // hide the hour. Counting down inside the condition keeps the unsigned index from wrapping
      // at 0.
      for (size_t k = i; k-- > 0;) {
        if (items[k].code == 0) continue;
        minute = isHourCode(items[k].code);
        break;
      }
      // Looks right only if the left side did not decide. In "mm/dd/yyyy hh:mm" the first "mm" has
      // a day after it and becomes the month, while the second follows an hour and becomes
      // minutes; in "mm:ss" the seconds decide.
      for (size_t k = i + 1; !minute && k < items.size(); ++k) {
        if (items[k].code == 0) continue;
        minute = items[k].code == Second || items[k].code == Second2;
        break;
      }
      const bool two = c == kMinuteOrMonth2;
      c = minute ? (two ? Minute2 : Minute) : (two ? Month2 : Month);
    }
  }

  // Makes a faulty number section of a lenient format usable: a second decimal point
  // or exponent becomes text, then an exponent without digits, then a [GENERAL] among
  // digit codes is dropped.
  static void mend(std::vector<Item>& items) {
    // Rebuilds the two characters that an exponent code was read from, so that it can go back to
    // being text as typed.
    auto expText = [](wchar_t c) {
      return std::wstring(1, c == ExpPlusLower || c == ExpMinusLower ? L'e' : L'E') +
             (c == ExpPlusLower || c == ExpPlusUpper ? L'+' : L'-');
    };
    std::vector<Item> out;
    bool point = false, exp = false;
    for (const Item& it : items) {
      const bool isExp = it.code >= ExpPlusLower && it.code <= ExpMinusUpper;
      // A point after the exponent is turned into text as well, not just a second one: "0.0.0"
      // keeps its first point as a code and its second as a literal.
      if (it.code == DecimalPoint && (point || exp)) {
        out.push_back({0, L'.'});
      } else if (isExp && exp) {
        for (wchar_t ch : expText(it.code)) out.push_back({0, ch});
      } else {
        point = point || it.code == DecimalPoint;
        exp = exp || isExp;
        out.push_back(it);
      }
    }
    // Each further repair is made only if the section still fails the check, so that as little as
    // possible of the format changes. At most one exponent code is left at this stage.
    if (!validNumberSection(out)) {
      std::vector<Item> plain;
      for (const Item& it : out) {
        if (it.code >= ExpPlusLower && it.code <= ExpMinusUpper) {
          for (wchar_t ch : expText(it.code)) plain.push_back({0, ch});
        } else {
          plain.push_back(it);
        }
      }
      out.swap(plain);
    }
    if (!validNumberSection(out)) std::erase_if(out, [](const Item& it) { return it.code == General; });
    items.swap(out);
  }

  // Writes the kind, then a header that depends on the kind, then the sections with Section
  // between them. readCompiled() reads the parts back in this order, so a change here needs the
  // same change there.
  void serialize(std::wstring& out) const {
    out.clear();
    out += kind_;
    if (kind_ == KindNumber) {
      const std::wstring dec = localeString(lcid_, LOCALE_SDECIMAL);
      const std::wstring thou = localeString(lcid_, LOCALE_STHOUSAND);
      // Only the first character of each separator is kept, as the reader expects one. None tells
      // a locale without a thousands separator from one that has it.
      appendEncoded(out, dec.empty() ? L'.' : dec[0]);
      if (thou.empty()) out += None;
      else appendEncoded(out, thou[0]);
    } else if (kind_ == KindDateTime) {
      // A date-time format stores the locale because day and month names are looked up when a
      // value is formatted.
      appendHex(out, lcid_);
    }
    for (size_t s = 0; s < sections_.size(); ++s) {
      if (s > 0) out += Section;
      if (sections_[s].color) {
        out += Color;
        appendHex(out, *sections_[s].color);
      }
      for (const Item& it : sections_[s].items) {
        if (it.code) out += it.code;
        else appendEncoded(out, it.ch);
      }
    }
  }

  wchar_t kind_;
  LCID lcid_;
  bool lenient_;
  std::vector<Part> sections_;
};

wchar_t decodeChar(std::wstring_view s, size_t& i) {
  wchar_t c = s[i++];
  if (c == Blank) return L' ';
  // The character after Escape is taken as it stands, even if it equals a code. An Escape at the
  // very end has no partner and is returned itself. The caller must make sure that i is inside the
  // text.
  if (c == Escape && i < s.size()) return s[i++];
  return c;
}

// The shared body of the exported compile functions. It keeps exceptions from crossing the
// exported interface, and after any failure past the null check it leaves an empty string if the
// buffer has room for one.
int compileExported(wchar_t* buffer, const wchar_t* text, int capacity, wchar_t kind, uint32_t locale, bool lenient) {
  if (!buffer || !text) return kBadArgument;
  try {
    std::wstring out;
    const int rc = compileFormat(kind, text, resolveLocale(locale), lenient, out);
    if (rc != kOk) {
      if (capacity > 0) buffer[0] = L'\0';
      return rc;
    }
    // The capacity includes the terminator, so ten characters need a capacity of eleven. A result
    // that does not fit is refused, not cut, since a shortened text would be a different format.
    if (capacity < 1 || out.size() >= static_cast<size_t>(capacity)) {
      if (capacity > 0) buffer[0] = L'\0';
      return kTooSmall;
    }
    out.copy(buffer, out.size());
    buffer[out.size()] = L'\0';
    return kOk;
  } catch (...) {
    if (capacity > 0) buffer[0] = L'\0';
    return kBadArgument;
  }
}

}  // namespace

int compileFormat(wchar_t kind, std::wstring_view text, LCID lcid, bool lenient, std::wstring& out) {
  return Compiler(kind, lcid, lenient).run(text, out);
}

std::shared_ptr<const Compiled> sharedCompiled(const wchar_t* compiled, wchar_t kind) {
  const std::wstring_view s = compiled ? std::wstring_view(compiled) : std::wstring_view();
  // Such text is compiled on the spot with the user's default locale. The result depends on more
  // than the text, so it is not kept under the text as key.
  if (s.empty() || s[0] != kind) return std::make_shared<const Compiled>(readCompiled(compiled, kind));
  // The last few formats read; a compiled text starts with its kind, so the text alone
  // is the key. Kept for the life of the process, as its formatters may run until then.
  // Every formatted value looks here: readers share a slim lock, which takes no call
  // into the system while no one adds a format.
  constexpr size_t kKept = 16;
  static SRWLOCK lock = SRWLOCK_INIT;
  static auto* kept = new std::vector<std::pair<std::wstring, std::shared_ptr<const Compiled>>>();
  {
    AcquireSRWLockShared(&lock);
    // The pointer is copied while the lock is held, so the format survives if another thread drops
    // its entry right after the release.
    std::shared_ptr<const Compiled> found;
    for (const auto& entry : *kept)
      if (entry.first == s) {
        found = entry.second;
        break;
      }
    ReleaseSRWLockShared(&lock);
    if (found) return found;
  }
  // Parsing happens outside the lock to keep the exclusive section short. Two threads may parse
  // and add the same format; the duplicate is harmless, as a lookup takes the first match.
  auto made = std::make_shared<const Compiled>(readCompiled(compiled, kind));
  AcquireSRWLockExclusive(&lock);
  // An exception must not get past the release below, or the lock would stay held and block later
  // callers.
  try {
    // Drops the entry that was added first, however recently it was used. Reordering on use would
    // need the exclusive lock for every lookup.
    if (kept->size() >= kKept) kept->erase(kept->begin());
    kept->emplace_back(std::wstring(s), made);
  } catch (...) {
    // Not kept: the format is read again next time.
  }
  ReleaseSRWLockExclusive(&lock);
  return made;
}

Compiled readCompiled(const wchar_t* compiled, wchar_t kind) {
  std::wstring own;
  std::wstring_view s = compiled ? std::wstring_view(compiled) : std::wstring_view();
  if (s.empty() || s[0] != kind) {
    // Text without the expected kind mark is taken as plain format text, and null as empty text,
    // which compiles as [GENERAL]. A lenient compile has no path to a fault, so `own` starts with
    // the kind. It must outlive `s`, which views it.
    compileFormat(kind, s, resolveLocale(0), true, own);
    s = own;
  }
  Compiled c;
  c.kind = kind;
  size_t i = 1;
  if (kind == KindNumber) {
    if (i < s.size()) c.decimal = decodeChar(s, i);
    if (i < s.size()) {
      if (s[i] == None) {
        c.thousands = 0;
        ++i;
      } else {
        c.thousands = decodeChar(s, i);
      }
    }
  } else if (kind == KindDateTime) {
    // If the eight digits are not there, the default locale stays and reading goes on from the
    // same position.
    if (auto lcid = readHex(s.substr(std::min(i, s.size())))) {
      c.lcid = *lcid;
      i += 8;
    }
  }
  // There is at least one section even when the text has no items, so callers may use sections[0]
  // unchecked.
  c.sections.emplace_back();
  while (i < s.size()) {
    const wchar_t ch = s[i];
    if (ch == Section) {
      c.sections.emplace_back();
      ++i;
    } else if (ch == Color) {
      ++i;
      if (auto rgb = readHex(s.substr(i))) {
        c.sections.back().color = *rgb;
        i += 8;
      }
    } else if (ch == Blank || ch == Escape || !isCode(ch)) {
      // Blank and Escape stand for literal characters, so they must be decoded here and not stored
      // as codes by the branch below.
      c.sections.back().items.push_back({0, decodeChar(s, i)});
    } else {
      c.sections.back().items.push_back({ch, 0});
      ++i;
    }
  }
  return c;
}

// Turns 0 and the two default markers into a concrete locale, so that a compiled date-time format
// records the locale itself and not "whatever the default is".
LCID resolveLocale(uint32_t locale) {
  if (locale == 0 || locale == LOCALE_USER_DEFAULT) return GetUserDefaultLCID();
  if (locale == LOCALE_SYSTEM_DEFAULT) return GetSystemDefaultLCID();
  return locale;
}

std::wstring localeString(LCID lcid, LCTYPE type) {
  wchar_t buf[128] = {};
  const int n = GetLocaleInfoW(lcid, type, buf, 128);
  // The count from GetLocaleInfoW includes the terminator and is 0 on failure. A count of 1 is
  // therefore an empty value, and both cases return an empty string, as does a value too long for
  // the buffer.
  return n > 1 ? std::wstring(buf) : std::wstring();
}

void writeResult(wchar_t* buffer, int capacity, std::wstring_view text) {
  if (!buffer || capacity < 1) return;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  // If the cut falls between the halves of a surrogate pair, the first half is dropped too. With
  // capacity 4 and five characters, three are written, or two if the third is a high surrogate.
  if (n > 0 && n < text.size() && IS_HIGH_SURROGATE(text[n - 1])) --n;
  text.copy(buffer, n);
  buffer[n] = L'\0';
}

}  // namespace kc::fmt

using namespace kc::fmt;

// Locale 0 means the user's default, and the compile is strict, so a fault in the text returns
// kInvalid.
KCAPI int KcFormatCompileNumber(wchar_t* buffer, const wchar_t* text, int capacity) {
  return compileExported(buffer, text, capacity, KindNumber, 0, false);
}

KCAPI int KcFormatCompileNumberLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale) {
  return compileExported(buffer, text, capacity, KindNumber, locale, false);
}

// Differs from KcFormatCompileNumberLocale in being lenient: faulty parts are mended or kept as
// text instead of being refused.
KCAPI int KcFormatCompileNumberLocaleAlt(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale) {
  return compileExported(buffer, text, capacity, KindNumber, locale, true);
}

KCAPI int KcFormatCompileDateTime(wchar_t* buffer, const wchar_t* text, int capacity) {
  return compileExported(buffer, text, capacity, KindDateTime, 0, false);
}

KCAPI int KcFormatCompileDateTimeLocale(wchar_t* buffer, const wchar_t* text, int capacity, uint32_t locale) {
  return compileExported(buffer, text, capacity, KindDateTime, locale, false);
}

KCAPI int KcFormatCompileString(wchar_t* buffer, const wchar_t* text, int capacity) {
  return compileExported(buffer, text, capacity, KindString, 0, false);
}
