// Entry-name patterns.
//
// Compiled form: literal byte (1 b), start (2), end (3), any byte (4), member set (5) and
// excluded set (6) with a length byte and the members (a range as 10 low high), the
// repetitions zero-or-more (7), one-or-more (8) and zero-or-one (9) in front of the
// element they repeat, which is then closed by 11, and the end of the pattern (11 0).
#include "lm_pattern.h"

#include <windows.h>

#include <cstring>
#include <string_view>

namespace kxlib {
namespace {

enum Op : uint8_t {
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

class Emitter {
public:
    Emitter(uint8_t* out, size_t size) : out_(out), size_(size) {}

    bool Put(uint8_t b) {
        if (used_ >= size_) return false;
        out_[used_++] = b;
        return true;
    }
    // Inserts `b` at `at`, moving what follows one byte up.
    bool Insert(size_t at, uint8_t b) {
        if (used_ >= size_) return false;
        std::memmove(out_ + at + 1, out_ + at, used_ - at);
        out_[at] = b;
        ++used_;
        return true;
    }
    void Patch(size_t at, uint8_t b) { out_[at] = b; }
    size_t Used() const { return used_; }

private:
    uint8_t* out_;
    size_t size_;
    size_t used_ = 0;
};

bool IsLead(uint8_t c) { return c >= 0x80 && IsDBCSLeadByte(c); }

// Compiles a bracket expression; `i` stands behind the '['. Leaves `i` behind the ']'.
int CompileSet(Emitter& e, std::string_view p, size_t& i) {
    bool negated = i < p.size() && p[i] == '^';
    if (negated) ++i;
    if (!e.Put(negated ? kOpNotSet : kOpSet)) return kPatternBufferTooSmall;
    const size_t lengthAt = e.Used();
    if (!e.Put(0)) return kPatternBufferTooSmall;
    size_t members = 0;
    bool first = true;
    auto member = [&](uint8_t& out) -> int {  // one member byte, honouring the backslash
        if (p[i] == '\\') {
            if (++i >= p.size()) return kPatternUnterminated;
        }
        out = static_cast<uint8_t>(p[i++]);
        return kPatternOk;
    };
    for (;;) {
        if (i >= p.size()) return kPatternUnterminated;
        if (p[i] == ']') {
            ++i;
            break;
        }
        uint8_t low = 0;
        if (first && p[i] == '-') {
            low = '-';
            ++i;
        } else if (int r = member(low); r != kPatternOk) {
            return r;
        }
        first = false;
        // low-high, unless the '-' is the last member before the ']'
        if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
            ++i;
            uint8_t high = 0;
            if (int r = member(high); r != kPatternOk) return r;
            if (!e.Put(kOpRange) || !e.Put(low) || !e.Put(high)) return kPatternBufferTooSmall;
            members += 3;
        } else if (low == kOpRange) {
            // a member byte equal to the range marker is stored as a range of itself
            if (!e.Put(kOpRange) || !e.Put(low) || !e.Put(low)) return kPatternBufferTooSmall;
            members += 3;
        } else {
            if (!e.Put(low)) return kPatternBufferTooSmall;
            ++members;
        }
    }
    if (members == 0) return kPatternEmptySet;
    if (members > 255) return kPatternSetTooLong;
    e.Patch(lengthAt, static_cast<uint8_t>(members));
    return kPatternOk;
}

// Matching over a compiled pattern. Failures of (instruction, position) are remembered, so
// the backtracking search stays polynomial whatever the pattern.
class Matcher {
public:
    Matcher(std::string_view name, const uint8_t* code, size_t codeLength, KxPoolSet* pool)
        : name_(name), code_(code), width_(name.size() + 1), pool_(pool),
          failed_(codeLength * width_, false, PoolAllocator<bool>(pool)) {}

    // The end of a match starting at `pos`, or -1.
    long MatchAt(size_t pc, size_t pos) {
        if (code_[pc] == kOpClose) return static_cast<long>(pos);  // end of the pattern
        const size_t memo = pc * width_ + pos;
        if (failed_[memo]) return -1;
        long result = -1;
        const uint8_t op = code_[pc];
        if (op == kOpStar || op == kOpPlus || op == kOpOptional) {
            const size_t group = pc + 1;
            const size_t after = GroupEnd(group) + 1;
            PoolVector<size_t> ends(1, pos, PoolAllocator<size_t>(pool_));
            const size_t most = op == kOpOptional ? 1 : name_.size();
            while (ends.size() <= most) {
                long next = MatchGroup(group, ends.back());
                if (next < 0) break;
                ends.push_back(static_cast<size_t>(next));
            }
            const size_t least = op == kOpPlus ? 1 : 0;
            for (size_t k = ends.size(); k-- > least && result < 0;)
                result = MatchAt(after, ends[k]);
        } else {
            long next = MatchSimple(pc, pos);
            if (next >= 0) result = MatchAt(pc + Width(pc), static_cast<size_t>(next));
        }
        if (result < 0) failed_[memo] = true;
        return result;
    }

private:
    size_t Width(size_t pc) const {
        switch (code_[pc]) {
        case kOpLiteral: return 2;
        case kOpSet:
        case kOpNotSet: return 2 + code_[pc + 1];
        default: return 1;
        }
    }
    size_t GroupEnd(size_t pc) const {
        while (code_[pc] != kOpClose) pc += Width(pc);
        return pc;
    }
    // A repeated element: its instructions up to the closing marker, in sequence.
    long MatchGroup(size_t pc, size_t pos) const {
        while (code_[pc] != kOpClose) {
            long next = MatchSimple(pc, pos);
            if (next < 0) return -1;
            pos = static_cast<size_t>(next);
            pc += Width(pc);
        }
        return static_cast<long>(pos);
    }
    long MatchSimple(size_t pc, size_t pos) const {
        const bool atEnd = pos >= name_.size();
        const uint8_t c = atEnd ? 0 : static_cast<uint8_t>(name_[pos]);
        switch (code_[pc]) {
        case kOpLiteral: return !atEnd && c == code_[pc + 1] ? long(pos + 1) : -1;
        case kOpStart: return pos == 0 ? long(pos) : -1;
        case kOpEnd: return atEnd ? long(pos) : -1;
        case kOpAny: return !atEnd ? long(pos + 1) : -1;
        case kOpSet:
        case kOpNotSet: {
            if (atEnd) return -1;
            const bool member = InSet(code_ + pc + 2, code_[pc + 1], c);
            return member == (code_[pc] == kOpSet) ? long(pos + 1) : -1;
        }
        default: return -1;
        }
    }
    static bool InSet(const uint8_t* m, size_t length, uint8_t c) {
        for (size_t i = 0; i < length;) {
            if (m[i] == kOpRange) {
                if (c >= m[i + 1] && c <= m[i + 2]) return true;
                i += 3;
            } else {
                if (c == m[i]) return true;
                ++i;
            }
        }
        return false;
    }

    std::string_view name_;
    const uint8_t* code_;
    size_t width_;
    KxPoolSet* pool_;
    PoolVector<bool> failed_;
};

}  // namespace

int LM_CompileNamePattern(uint8_t* out, const char* pattern, size_t size) {
    if (!out || !pattern) return kPatternBufferTooSmall;
    const std::string_view p(pattern);
    Emitter e(out, size);
    // Where the element that a following repetition would apply to begins; none at the
    // start and behind ^, $ and repetitions.
    long lastElement = -1;
    size_t i = 0;
    while (i < p.size()) {
        const uint8_t c = static_cast<uint8_t>(p[i]);
        const size_t elementAt = e.Used();
        switch (c) {
        case '*':
        case '+':
        case '?': {
            if (lastElement < 0) return kPatternBadRepeat;
            const uint8_t op = c == '*' ? kOpStar : c == '+' ? kOpPlus : kOpOptional;
            if (!e.Insert(static_cast<size_t>(lastElement), op) || !e.Put(kOpClose))
                return kPatternBufferTooSmall;
            lastElement = -1;
            ++i;
            continue;
        }
        case '^':
        case '$':
            if (!e.Put(c == '^' ? kOpStart : kOpEnd)) return kPatternBufferTooSmall;
            lastElement = -1;
            ++i;
            continue;
        case '.':
            if (!e.Put(kOpAny)) return kPatternBufferTooSmall;
            ++i;
            break;
        case '[': {
            ++i;
            if (int r = CompileSet(e, p, i); r != kPatternOk) return r;
            break;
        }
        default: {
            if (c == '\\' && ++i >= p.size()) return kPatternUnterminated;
            const uint8_t b = static_cast<uint8_t>(p[i++]);
            if (!e.Put(kOpLiteral) || !e.Put(b)) return kPatternBufferTooSmall;
            // a double-byte character is one element of two literal bytes
            if (IsLead(b) && i < p.size()) {
                if (!e.Put(kOpLiteral) || !e.Put(static_cast<uint8_t>(p[i++])))
                    return kPatternBufferTooSmall;
            }
            break;
        }
        }
        lastElement = static_cast<long>(elementAt);
    }
    if (!e.Put(kOpClose) || !e.Put(0)) return kPatternBufferTooSmall;
    return kPatternOk;
}

int LM_MatchNamePattern(const char* name, const uint8_t* compiled, KxPoolSet* pool) {
    if (!name || !compiled || !*name) return 0;
    size_t codeLength = 0;  // up to and including the end marker
    while (!(compiled[codeLength] == kOpClose && compiled[codeLength + 1] == 0)) {
        const uint8_t op = compiled[codeLength];
        codeLength += op == kOpLiteral ? 2 : (op == kOpSet || op == kOpNotSet) ? 2 + compiled[codeLength + 1] : 1;
    }
    codeLength += 2;
    const std::string_view text(name);
    Matcher matcher(text, compiled, codeLength, pool);
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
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

}  // namespace kxlib
