// Entry-name patterns of library files: a small regular expression compiled once per
// listing into an instruction string and searched in every entry name. kxlibdir lists
// single-byte names with it, kxcommon's library walks the names of both forms, so a
// pattern means the same whatever reads the library.
//
// The language: any other character stands for itself; "\c" the character c itself; "."
// any one character; "^" the start of the name and "$" its end, wherever they stand; "[...]"
// one of the members, "[^...]" any character that is none of them (members are single
// characters, ranges "a-z" and "\c"; "-" first or last is a member); "*", "+" and "?"
// repeat the element before them zero or more times, once or more, at most once. A
// double-byte character of the single-byte form, and a surrogate pair of UTF-16 names, is
// one element. The search is not anchored: a name matches when the pattern matches
// anywhere in it, and an empty name never matches.
//
// Compiled form, one unit each: literal (1 c), start (2), end (3), any (4), member set (5)
// and excluded set (6) with a length unit and the members (a range as 10 low high), the
// repetitions zero-or-more (7), one-or-more (8) and zero-or-one (9) in front of the
// element they repeat, which is then closed by 11, and the end of the pattern (11 0).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kxnamepattern {

// Results of Compile.
enum Result {
  kOk = 0,
  kBufferTooSmall = 1,
  kUnterminated = 2,  // ends inside a bracket expression or after a backslash
  kSetTooLong = 3,    // a bracket expression of more than 255 member units
  kEmptySet = 4,      // [] or [^]
  kBadRepeat = 5      // *, + or ? with nothing to repeat
};

namespace detail {

enum Op : unsigned {
  kOpLiteral = 1,
  kOpStart = 2,
  kOpEnd = 3,
  kOpAny = 4,
  kOpSet = 5,
  kOpNotSet = 6,
  kOpStar = 7,
  kOpPlus = 8,
  kOpOptional = 9,
  kOpRange = 10,
  kOpClose = 11
};

template <class Unit>
class Emitter {
 public:
  Emitter(Unit* out, size_t size) : out_(out), size_(size) {}

  bool Put(unsigned u) {
    if (used_ >= size_) return false;
    out_[used_++] = static_cast<Unit>(u);
    return true;
  }
  // Inserts `u` at `at`, moving what follows one unit up.
  bool Insert(size_t at, unsigned u) {
    if (used_ >= size_) return false;
    std::memmove(out_ + at + 1, out_ + at, (used_ - at) * sizeof(Unit));
    out_[at] = static_cast<Unit>(u);
    ++used_;
    return true;
  }
  void Patch(size_t at, unsigned u) { out_[at] = static_cast<Unit>(u); }
  size_t Used() const { return used_; }

 private:
  Unit* out_;
  size_t size_;
  size_t used_ = 0;
};

template <class Unit>
unsigned UnitValue(Unit u) {
  return static_cast<std::make_unsigned_t<Unit>>(u);
}

// Compiles a bracket expression; `i` stands behind the '['. Leaves `i` behind the ']'.
template <class Unit>
int CompileSet(Emitter<Unit>& e, std::basic_string_view<Unit> p, size_t& i) {
  const bool negated = i < p.size() && p[i] == Unit('^');
  if (negated) ++i;
  if (!e.Put(negated ? kOpNotSet : kOpSet)) return kBufferTooSmall;
  const size_t lengthAt = e.Used();
  if (!e.Put(0)) return kBufferTooSmall;
  size_t members = 0;
  bool first = true;
  auto member = [&](unsigned& out) -> int {  // one member unit, honouring the backslash
    if (p[i] == Unit('\\')) {
      if (++i >= p.size()) return kUnterminated;
    }
    out = UnitValue(p[i++]);
    return kOk;
  };
  for (;;) {
    if (i >= p.size()) return kUnterminated;
    if (p[i] == Unit(']')) {
      ++i;
      break;
    }
    unsigned low = 0;
    if (first && p[i] == Unit('-')) {
      low = '-';
      ++i;
    } else if (int r = member(low); r != kOk) {
      return r;
    }
    first = false;
    // low-high, unless the '-' is the last member before the ']'
    if (i + 1 < p.size() && p[i] == Unit('-') && p[i + 1] != Unit(']')) {
      ++i;
      unsigned high = 0;
      if (int r = member(high); r != kOk) return r;
      if (!e.Put(kOpRange) || !e.Put(low) || !e.Put(high)) return kBufferTooSmall;
      members += 3;
    } else if (low == kOpRange) {
      // a member equal to the range marker is stored as a range of itself
      if (!e.Put(kOpRange) || !e.Put(low) || !e.Put(low)) return kBufferTooSmall;
      members += 3;
    } else {
      if (!e.Put(low)) return kBufferTooSmall;
      ++members;
    }
  }
  if (members == 0) return kEmptySet;
  if (members > 255) return kSetTooLong;
  e.Patch(lengthAt, static_cast<unsigned>(members));
  return kOk;
}

template <class Unit>
size_t Width(const Unit* code, size_t pc) {
  switch (UnitValue(code[pc])) {
    case kOpLiteral:
      return 2;
    case kOpSet:
    case kOpNotSet:
      return 2 + UnitValue(code[pc + 1]);
    default:
      return 1;
  }
}

// Matching over a compiled pattern. Failures of (instruction, position) are remembered,
// so the backtracking search stays polynomial whatever the pattern.
template <class Unit, class BoolAllocator>
class Matcher {
 public:
  Matcher(std::basic_string_view<Unit> name, const Unit* code, size_t codeLength, const BoolAllocator& allocator)
      : name_(name), code_(code), width_(name.size() + 1), failed_(codeLength * width_, false, allocator) {}

  // The end of a match starting at `pos`, or -1.
  long MatchAt(size_t pc, size_t pos) {
    if (UnitValue(code_[pc]) == kOpClose) return static_cast<long>(pos);  // the end
    const size_t memo = pc * width_ + pos;
    if (failed_[memo]) return -1;
    long result = -1;
    const unsigned op = UnitValue(code_[pc]);
    if (op == kOpStar || op == kOpPlus || op == kOpOptional) {
      const size_t group = pc + 1;
      const size_t after = GroupEnd(group) + 1;
      std::vector<size_t, Rebound<size_t>> ends(1, pos, Rebound<size_t>(failed_.get_allocator()));
      const size_t most = op == kOpOptional ? 1 : name_.size();
      while (ends.size() <= most) {
        const long next = MatchGroup(group, ends.back());
        if (next < 0) break;
        ends.push_back(static_cast<size_t>(next));
      }
      const size_t least = op == kOpPlus ? 1 : 0;
      for (size_t k = ends.size(); k-- > least && result < 0;) result = MatchAt(after, ends[k]);
    } else {
      const long next = MatchSimple(pc, pos);
      if (next >= 0) result = MatchAt(pc + Width(code_, pc), static_cast<size_t>(next));
    }
    if (result < 0) failed_[memo] = true;
    return result;
  }

 private:
  template <class T>
  using Rebound = typename std::allocator_traits<BoolAllocator>::template rebind_alloc<T>;

  size_t GroupEnd(size_t pc) const {
    while (UnitValue(code_[pc]) != kOpClose) pc += Width(code_, pc);
    return pc;
  }
  // A repeated element: its instructions up to the closing marker, in sequence.
  long MatchGroup(size_t pc, size_t pos) const {
    while (UnitValue(code_[pc]) != kOpClose) {
      const long next = MatchSimple(pc, pos);
      if (next < 0) return -1;
      pos = static_cast<size_t>(next);
      pc += Width(code_, pc);
    }
    return static_cast<long>(pos);
  }
  long MatchSimple(size_t pc, size_t pos) const {
    const bool atEnd = pos >= name_.size();
    const unsigned c = atEnd ? 0 : UnitValue(name_[pos]);
    switch (UnitValue(code_[pc])) {
      case kOpLiteral:
        return !atEnd && c == UnitValue(code_[pc + 1]) ? long(pos + 1) : -1;
      case kOpStart:
        return pos == 0 ? long(pos) : -1;
      case kOpEnd:
        return atEnd ? long(pos) : -1;
      case kOpAny:
        return !atEnd ? long(pos + 1) : -1;
      case kOpSet:
      case kOpNotSet: {
        if (atEnd) return -1;
        const bool member = InSet(code_ + pc + 2, UnitValue(code_[pc + 1]), c);
        return member == (UnitValue(code_[pc]) == kOpSet) ? long(pos + 1) : -1;
      }
      default:
        return -1;
    }
  }
  static bool InSet(const Unit* m, size_t length, unsigned c) {
    for (size_t i = 0; i < length;) {
      if (UnitValue(m[i]) == kOpRange) {
        if (c >= UnitValue(m[i + 1]) && c <= UnitValue(m[i + 2])) return true;
        i += 3;
      } else {
        if (c == UnitValue(m[i])) return true;
        ++i;
      }
    }
    return false;
  }

  std::basic_string_view<Unit> name_;
  const Unit* code_;
  size_t width_;
  std::vector<bool, BoolAllocator> failed_;
};

}  // namespace detail

// Compiles `pattern` into `out` (capacity `size` units). A pattern of n units needs at
// most 3 * n units, the empty one 2 and a single literal character 4. `leads(u)` tells
// whether a unit begins a two-unit character (a double-byte lead byte, a high surrogate).
template <class Unit, class LeadTest>
int Compile(Unit* out, std::basic_string_view<Unit> p, size_t size, LeadTest leads) {
  using namespace detail;
  if (!out) return kBufferTooSmall;
  Emitter<Unit> e(out, size);
  // Where the element that a following repetition would apply to begins; none at the
  // start and behind ^, $ and repetitions.
  long lastElement = -1;
  size_t i = 0;
  while (i < p.size()) {
    const unsigned c = UnitValue(p[i]);
    const size_t elementAt = e.Used();
    switch (c) {
      case '*':
      case '+':
      case '?': {
        if (lastElement < 0) return kBadRepeat;
        const unsigned op = c == '*' ? kOpStar : c == '+' ? kOpPlus : kOpOptional;
        if (!e.Insert(static_cast<size_t>(lastElement), op) || !e.Put(kOpClose)) return kBufferTooSmall;
        lastElement = -1;
        ++i;
        continue;
      }
      case '^':
      case '$':
        if (!e.Put(c == '^' ? kOpStart : kOpEnd)) return kBufferTooSmall;
        lastElement = -1;
        ++i;
        continue;
      case '.':
        if (!e.Put(kOpAny)) return kBufferTooSmall;
        ++i;
        break;
      case '[': {
        ++i;
        if (int r = CompileSet(e, p, i); r != kOk) return r;
        break;
      }
      default: {
        if (c == '\\' && ++i >= p.size()) return kUnterminated;
        const unsigned u = UnitValue(p[i++]);
        if (!e.Put(kOpLiteral) || !e.Put(u)) return kBufferTooSmall;
        // a two-unit character is one element of two literals
        if (leads(u) && i < p.size()) {
          if (!e.Put(kOpLiteral) || !e.Put(UnitValue(p[i++]))) return kBufferTooSmall;
        }
        break;
      }
    }
    lastElement = static_cast<long>(elementAt);
  }
  if (!e.Put(kOpClose) || !e.Put(0)) return kBufferTooSmall;
  return kOk;
}

// The number of non-overlapping matches of the compiled pattern in `name`; 0 when the
// name does not match (an empty name never does). Scratch memory comes from `allocator`
// (an allocator of bool).
template <class Unit, class BoolAllocator>
int Match(std::basic_string_view<Unit> name, const Unit* compiled, const BoolAllocator& allocator) {
  using namespace detail;
  if (!compiled || name.empty()) return 0;
  size_t codeLength = 0;  // up to and including the end marker
  while (!(UnitValue(compiled[codeLength]) == kOpClose && UnitValue(compiled[codeLength + 1]) == 0))
    codeLength += Width(compiled, codeLength);
  codeLength += 2;
  Matcher<Unit, BoolAllocator> matcher(name, compiled, codeLength, allocator);
  int count = 0;
  size_t pos = 0;
  while (pos < name.size()) {
    const long end = matcher.MatchAt(0, pos);
    if (end < 0) {
      ++pos;
      continue;
    }
    ++count;
    if (static_cast<size_t>(end) == pos) break;
    pos = static_cast<size_t>(end);
  }
  return count;
}

}  // namespace kxnamepattern
