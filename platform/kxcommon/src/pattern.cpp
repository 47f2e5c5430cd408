// Match patterns: compiler, compiled form and a set-of-states matcher.
//
// The compiled form is a zero-terminated wide text: the mark, then Begin when the
// pattern is anchored at the start, the items, and End when it is anchored at the end.
// An item is a literal character, Any, or a class (Class or ClassNot, its members,
// ClassEnd), optionally followed by a repetition code. A class member is a character or
// Range with two characters. Codes are characters of the private-use block; a literal
// from that block is stored behind Escape. Characters outside the basic plane are
// stored as their surrogate pairs.
//
// Matching runs all the pattern's positions at once over the text (a Thompson
// simulation): each text character is looked at once against each pattern position,
// so no pattern can make it backtrack.
#include "kxcommon/kc_pattern.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum Code : wchar_t {
  Mark = 0xE0A0,
  Begin = 0xE0A1,
  End = 0xE0A2,
  Any = 0xE0A3,
  Class = 0xE0A4,
  ClassNot = 0xE0A5,
  ClassEnd = 0xE0A6,
  Range = 0xE0A7,
  Star = 0xE0A8,
  Plus = 0xE0A9,
  Optional = 0xE0AA,
  Escape = 0xE0AB,
};

constexpr bool isCode(char32_t c) { return c >= 0xE000 && c <= 0xE0FF; }

enum class Atom : unsigned char { Literal, AnyChar, Set };
enum class Repeat : unsigned char { One, Optional, Star, Plus };

struct Item {
  Atom atom = Atom::Literal;
  Repeat repeat = Repeat::One;
  char32_t ch = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool matches(char32_t c) const {
    switch (atom) {
      case Atom::Literal:
        return c == ch;
      case Atom::AnyChar:
        return true;
      case Atom::Set:
        break;
    }
    bool in = false;
    for (const auto& [lo, hi] : ranges) {
      if (c >= lo && c <= hi) {
        in = true;
        break;
      }
    }
    return in != negated;
  }
};

struct Program {
  bool begin = false, end = false;
  std::vector<Item> items;
};

// The code point at `i` (a surrogate pair is one, a lone surrogate stands for itself).
char32_t nextChar(std::wstring_view s, size_t& i) {
  const char32_t c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
    return 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(s[i++]) - 0xDC00);
  return c;
}

// ---- the pattern text ----

std::optional<char32_t> classMember(std::wstring_view p, size_t& i) {
  if (p[i] == L'\\') {
    if (++i >= p.size()) return std::nullopt;
  }
  return nextChar(p, i);
}

bool parseClass(std::wstring_view p, size_t& i, Item& item) {
  item.atom = Atom::Set;
  if (i < p.size() && p[i] == L'^') {
    item.negated = true;
    ++i;
  }
  for (;;) {
    if (i >= p.size()) return false;  // no closing "]"
    if (p[i] == L']') {
      ++i;
      return !item.ranges.empty();
    }
    const auto lo = classMember(p, i);
    if (!lo) return false;
    if (i + 1 < p.size() && p[i] == L'-' && p[i + 1] != L']') {
      ++i;
      const auto hi = classMember(p, i);
      if (!hi || *hi < *lo) return false;
      item.ranges.emplace_back(*lo, *hi);
    } else {
      item.ranges.emplace_back(*lo, *lo);
    }
  }
}

std::optional<Program> parsePattern(std::wstring_view p) {
  Program prog;
  size_t i = 0;
  if (!p.empty() && p[0] == L'^') {
    prog.begin = true;
    i = 1;
  }
  while (i < p.size()) {
    const wchar_t c = p[i];
    if (c == L'$' && i + 1 == p.size()) {
      prog.end = true;
      ++i;
    } else if (c == L'*' || c == L'+' || c == L'?') {
      if (prog.items.empty() || prog.items.back().repeat != Repeat::One) return std::nullopt;
      prog.items.back().repeat = c == L'*' ? Repeat::Star : c == L'+' ? Repeat::Plus : Repeat::Optional;
      ++i;
    } else {
      Item item;
      if (c == L'.') {
        item.atom = Atom::AnyChar;
        ++i;
      } else if (c == L'[') {
        ++i;
        if (!parseClass(p, i, item)) return std::nullopt;
      } else {
        if (c == L'\\' && ++i >= p.size()) return std::nullopt;
        item.ch = nextChar(p, i);
      }
      prog.items.push_back(std::move(item));
    }
  }
  return prog;
}

// ---- the compiled form ----

void putChar(std::wstring& out, char32_t c) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    return;
  }
  if (isCode(c)) out += Escape;
  out += static_cast<wchar_t>(c);
}

std::wstring encode(const Program& prog) {
  std::wstring out(1, Mark);
  if (prog.begin) out += Begin;
  for (const Item& it : prog.items) {
    switch (it.atom) {
      case Atom::Literal:
        putChar(out, it.ch);
        break;
      case Atom::AnyChar:
        out += Any;
        break;
      case Atom::Set:
        out += it.negated ? ClassNot : Class;
        for (const auto& [lo, hi] : it.ranges) {
          if (lo != hi) out += Range;
          putChar(out, lo);
          if (lo != hi) putChar(out, hi);
        }
        out += ClassEnd;
        break;
    }
    if (it.repeat == Repeat::Star) out += Star;
    if (it.repeat == Repeat::Plus) out += Plus;
    if (it.repeat == Repeat::Optional) out += Optional;
  }
  if (prog.end) out += End;
  return out;
}

// A literal character of the compiled form, or nothing at a code or the end.
std::optional<char32_t> readChar(std::wstring_view s, size_t& i) {
  if (i >= s.size()) return std::nullopt;
  if (s[i] == Escape) {
    if (i + 1 >= s.size()) return std::nullopt;
    i += 2;
    return s[i - 1];
  }
  if (isCode(s[i])) return std::nullopt;
  return nextChar(s, i);
}

std::optional<Program> decode(std::wstring_view s) {
  if (s.empty() || s[0] != Mark) return std::nullopt;
  Program prog;
  size_t i = 1;
  if (i < s.size() && s[i] == Begin) {
    prog.begin = true;
    ++i;
  }
  while (i < s.size()) {
    const wchar_t c = s[i];
    if (c == End && i + 1 == s.size()) {
      prog.end = true;
      ++i;
    } else if (c == Star || c == Plus || c == Optional) {
      if (prog.items.empty() || prog.items.back().repeat != Repeat::One) return std::nullopt;
      prog.items.back().repeat = c == Star ? Repeat::Star : c == Plus ? Repeat::Plus : Repeat::Optional;
      ++i;
    } else if (c == Any) {
      prog.items.push_back(Item{Atom::AnyChar});
      ++i;
    } else if (c == Class || c == ClassNot) {
      Item item{Atom::Set};
      item.negated = c == ClassNot;
      ++i;
      for (;;) {
        if (i >= s.size()) return std::nullopt;
        if (s[i] == ClassEnd) {
          ++i;
          break;
        }
        const bool range = s[i] == Range;
        if (range) ++i;
        const auto lo = readChar(s, i);
        if (!lo) return std::nullopt;
        const auto hi = range ? readChar(s, i) : lo;
        if (!hi || *hi < *lo) return std::nullopt;
        item.ranges.emplace_back(*lo, *hi);
      }
      if (item.ranges.empty()) return std::nullopt;
      prog.items.push_back(std::move(item));
    } else {
      const auto ch = readChar(s, i);
      if (!ch) return std::nullopt;
      Item item;
      item.ch = *ch;
      prog.items.push_back(std::move(item));
    }
  }
  return prog;
}

// ---- matching ----

// One position of the pattern: an item to match once, or any number of times.
struct State {
  const Item* item;
  bool loops;      // matching stays here
  bool skippable;  // the position may be passed without matching
};

bool run(const Program& prog, std::wstring_view text) {
  std::vector<State> states;
  for (const Item& it : prog.items) {
    switch (it.repeat) {
      case Repeat::One:
        states.push_back({&it, false, false});
        break;
      case Repeat::Optional:
        states.push_back({&it, false, true});
        break;
      case Repeat::Star:
        states.push_back({&it, true, true});
        break;
      case Repeat::Plus:  // x+ is x x*
        states.push_back({&it, false, false});
        states.push_back({&it, true, true});
        break;
    }
  }
  const size_t accept = states.size();
  std::vector<size_t> seen(accept + 1, 0);
  size_t step = 0;
  std::vector<size_t> current, next;
  // Adds a position with the positions reachable from it without matching.
  auto add = [&](std::vector<size_t>& set, size_t k) {
    for (; seen[k] != step; ++k) {
      seen[k] = step;
      set.push_back(k);
      if (k == accept || !states[k].skippable) return;
    }
  };

  ++step;
  add(current, 0);
  size_t pos = 0;
  for (;;) {
    const bool accepted = seen[accept] == step;
    if (accepted && !prog.end) return true;
    if (pos >= text.size()) return accepted;
    const char32_t c = nextChar(text, pos);
    ++step;
    next.clear();
    for (size_t k : current)
      if (k < accept && states[k].item->matches(c)) add(next, states[k].loops ? k : k + 1);
    if (!prog.begin) add(next, 0);  // a match may also start after this character
    std::swap(current, next);
    if (current.empty()) return false;
  }
}

}  // namespace

KCAPI int KcPatternCompile(wchar_t* buffer, const wchar_t* pattern, int capacity) {
  if (!buffer || !pattern || capacity < 1) return KC_PATTERN_BAD_ARGUMENT;
  buffer[0] = L'\0';
  try {
    const auto prog = parsePattern(pattern);
    if (!prog) return KC_PATTERN_INVALID;
    const std::wstring out = encode(*prog);
    if (out.size() >= static_cast<size_t>(capacity)) return KC_PATTERN_TOO_SMALL;
    out.copy(buffer, out.size());
    buffer[out.size()] = L'\0';
    return KC_PATTERN_OK;
  } catch (...) {
    buffer[0] = L'\0';
    return KC_PATTERN_BAD_ARGUMENT;
  }
}

KCAPI int KcPatternMatch(const wchar_t* text, const wchar_t* compiled) {
  if (!text || !compiled) return 0;
  try {
    std::optional<Program> prog = decode(compiled);
    if (!prog) prog = parsePattern(compiled);  // a pattern text never compiled
    return prog && run(*prog, text) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
