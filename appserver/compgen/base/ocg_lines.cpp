// The project definitions' tagged lines and the object-selection section.
#include "base/ocg_lines.h"

#include <emmintrin.h>

#include <cstdio>
#include <cwchar>
#include <new>

#include "kxruntime/rt_generator.h"

namespace kxocg {

namespace {

constexpr wchar_t kLineSeparator = 0x2028;

bool IsBreak(wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

std::wstring RawSectionText(const void* bytes, size_t byteCount) {
  std::wstring text(byteCount / sizeof(wchar_t), L'\0');
  if (!text.empty()) memcpy(text.data(), bytes, text.size() * sizeof(wchar_t));
  return text;
}

HRESULT ReadRaw(KXIGeneratorPersist* stream, std::wstring* text) {
  if (!stream || !text) return KX_GEN_FAIL;
  uint32_t size = 0;
  // A size the process cannot hold (or whose terminator would wrap the count) is refused
  // before any buffer is made.
  if (stream->GetSize(&size) != 0 || size > 0x7FFFFFF0u) return KX_GEN_FAIL;
  // The bytes are read straight into the text (with room for an odd last byte).
  std::wstring raw;
  try {
    raw.resize((size + 1) / sizeof(wchar_t));
  } catch (const std::bad_alloc&) {
    return KX_GEN_FAIL;
  }
  uint32_t read = 0;
  if (size && (stream->Read(raw.data(), size, &read) != 0 || read > size)) return KX_GEN_FAIL;
  raw.resize(read / sizeof(wchar_t));
  *text = std::move(raw);
  return 0;
}

}  // namespace

// ---- Reading.

void TabsForFormFeeds(std::wstring& text) {
  // Every character is stored back, so that the loop runs on whole vectors.
  for (wchar_t& c : text) c = c == L'\f' ? L'\t' : c;
}

size_t FindUnit(const wchar_t* chars, size_t at, size_t size, wchar_t unit) {
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
  for (; at + 8 <= size; at += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted)));
    if (found) return at + (static_cast<unsigned>(__builtin_ctz(found)) >> 1);
  }
  while (at < size && chars[at] != unit) ++at;
  return at;
}

bool HasFormFeed(std::wstring_view text) {
  // Thirty-two units a round, the comparisons gathered without a branch (a form feed is
  // rare, so the text is read to its end).
  const __m128i feed = _mm_set1_epi16(L'\f');
  const wchar_t* const chars = text.data();
  const size_t size = text.size();
  __m128i found = _mm_setzero_si128();
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    const __m128i* block = reinterpret_cast<const __m128i*>(chars + at);
    const __m128i low =
        _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(block), feed), _mm_cmpeq_epi16(_mm_loadu_si128(block + 1), feed));
    const __m128i high = _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(block + 2), feed),
                                      _mm_cmpeq_epi16(_mm_loadu_si128(block + 3), feed));
    found = _mm_or_si128(found, _mm_or_si128(low, high));
  }
  bool any = _mm_movemask_epi8(found) != 0;
  for (; at < size; ++at) any |= chars[at] == L'\f';
  return any;
}

std::wstring SectionText(const void* bytes, size_t byteCount) {
  // Bytes that lie on a unit's boundary are copied as units at once.
  std::wstring text = reinterpret_cast<uintptr_t>(bytes) % alignof(wchar_t) == 0
                          ? std::wstring(static_cast<const wchar_t*>(bytes), byteCount / sizeof(wchar_t))
                          : RawSectionText(bytes, byteCount);
  if (HasFormFeed(text)) TabsForFormFeeds(text);
  return text;
}

HRESULT ReadSectionText(KXIGeneratorPersist* stream, std::wstring* text) {
  std::wstring raw;
  const HRESULT status = ReadRaw(stream, &raw);
  if (status != 0) return status;
  if (HasFormFeed(raw)) TabsForFormFeeds(raw);
  *text = std::move(raw);
  return 0;
}

bool NextLine(std::wstring_view text, size_t& at, std::wstring_view& line) {
  const size_t size = text.size();
  if (at >= size) return false;
  const wchar_t* const chars = text.data();
  const size_t end = FindUnit(chars, at, size, L'\n');
  size_t last = end;
  if (last > at && chars[last - 1] == L'\r') --last;
  line = std::wstring_view(chars + at, last - at);
  at = end + 1;
  return true;
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  size_t at = 0;
  std::wstring_view line;
  while (NextLine(text, at, line)) lines.push_back(line);
  return lines;
}

int FindTag(std::wstring_view line, const wchar_t* const* tags, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wchar_t* tag = tags[i];
    if (!tag) continue;
    size_t at = 0;
    while (tag[at] && at < line.size() && line[at] == tag[at]) ++at;
    if (!tag[at]) return static_cast<int>(i);
  }
  return -1;
}

void LineFields::Add(size_t at, size_t end) {
  if (count_ < kKept) kept_[count_] = Span{at, end - at};
  else more_.push_back(Span{at, end - at});
  ++count_;
}

template <bool kText>
size_t LineFields::Split(const wchar_t* chars, size_t start, size_t size) {
  // The fields are the parts between TABs (of a text, form feeds too) that are not empty
  // (the first starts right after the colon). Sixteen units are looked at a time, each
  // comparison packed into a mask of one bit a unit.
  const __m128i tab = _mm_set1_epi16(L'\t');
  const __m128i feed = _mm_set1_epi16(L'\f');
  const __m128i cr = _mm_set1_epi16(L'\r');
  const __m128i lf = _mm_set1_epi16(L'\n');
  const auto mask = [](__m128i low, __m128i high, __m128i unit) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, unit), _mm_cmpeq_epi16(high, unit))));
  };
  // The carriage returns seen, up to two a block: only whether any but the line's last
  // unit is one counts.
  unsigned returns = 0;
  unsigned feeds = 0;
  size_t at = start;
  size_t end = size;
  for (; at + 16 <= size; at += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at + 8));
    const unsigned breaks = kText ? mask(low, high, lf) : 0u;
    // Only the units ahead of a line feed count.
    const unsigned before = breaks ? (breaks & (0u - breaks)) - 1 : 0xFFFFu;
    const unsigned formFeeds = kText ? mask(low, high, feed) & before : 0u;
    const unsigned carriageReturns = mask(low, high, cr) & before;
    if (carriageReturns) returns += (carriageReturns & (carriageReturns - 1)) ? 2 : 1;
    feeds |= formFeeds;
    unsigned separators = (mask(low, high, tab) & before) | formFeeds;
    while (separators) {
      const size_t stop = at + static_cast<unsigned>(__builtin_ctz(separators));
      separators &= separators - 1;
      if (stop > start) Add(start, stop);
      start = stop + 1;
    }
    if (breaks) {
      end = at + static_cast<unsigned>(__builtin_ctz(breaks));
      break;
    }
  }
  if (end == size) {
    for (; at < size; ++at) {
      const wchar_t c = chars[at];
      if (kText && c == L'\n') {
        end = at;
        break;
      }
      returns += c == L'\r' ? 1 : 0;
      const bool feed = kText && c == L'\f';
      feeds |= feed;
      if (c != L'\t' && !feed) continue;
      if (at > start) Add(start, at);
      start = at + 1;
    }
  }
  // A carriage return ending the line belongs to the line's end, not to its last field.
  size_t last = end;
  if (kText && last > start && chars[last - 1] == L'\r') {
    --last;
    --returns;
  }
  if (last > start) Add(start, last);
  returns_ = returns != 0;
  feeds_ = feeds != 0;
  return end;
}

LineFields::LineFields(std::wstring_view line, size_t tagLength) : line_(line) {
  Split<false>(line.data(), tagLength > line.size() ? line.size() : tagLength, line.size());
}

LineFields::LineFields(std::wstring_view text, size_t* at, size_t tagLength) {
  const size_t size = text.size();
  const size_t begin = *at > size ? size : *at;
  const wchar_t* const chars = text.data() + begin;
  const size_t left = size - begin;
  // A line shorter than the tag has no fields.
  const size_t tagEnd = FindUnit(chars, 0, tagLength > left ? left : tagLength, L'\n');
  const size_t end = tagEnd < tagLength ? tagEnd : Split<true>(chars, tagEnd, left);
  size_t last = end;
  if (last > 0 && chars[last - 1] == L'\r') --last;
  line_ = std::wstring_view(chars, last);
  *at = begin + end + 1;
}

std::wstring_view LineFields::BlankedView(std::wstring_view field) const {
  if (field.find(L'\r') == std::wstring_view::npos) return field;
  scratch_ = Blanked(field);
  return scratch_;
}

std::wstring LineFields::Text(size_t index) const {
  const std::wstring_view field = Raw(index);
  // A carriage return inside a line is the one break a field can hold: it reads as the
  // blank the writer would put down for it.
  return field == L" " ? std::wstring() : Blanked(field);
}

int32_t LineFields::NumberOf(std::wstring_view field) {
  size_t at = 0;
  bool negative = false;
  if (at < field.size() && (field[at] == L'-' || field[at] == L'+')) negative = field[at++] == L'-';
  // Held at 2^31 once past it, the most either sign can take.
  constexpr uint32_t kLimit = 0x80000000u;
  uint32_t value = 0;
  for (; at < field.size() && field[at] >= L'0' && field[at] <= L'9'; ++at) {
    value = value > kLimit / 10 ? kLimit : value * 10 + static_cast<uint32_t>(field[at] - L'0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int32_t>(0u - value);
  return value >= kLimit ? 0x7FFFFFFF : static_cast<int32_t>(value);
}

bool LineFields::Is(size_t index, const wchar_t* text) const { return Has(index) && Raw(index) == text; }

std::wstring LineFields::Rest(size_t index) const {
  if (!Has(index)) return std::wstring();
  const size_t start = index < kKept ? kept_[index].at : more_[index - kKept].at;
  const std::wstring_view rest = line_.substr(start);
  if (rest == L" ") return std::wstring();
  std::wstring text(rest);
  if (feeds_)
    for (wchar_t& c : text) c = c == L'\f' ? L'\t' : c;
  return text;
}

std::wstring CommentFromField(std::wstring_view field) {
  if (field == L" ") return std::wstring();
  std::wstring text;
  text.reserve(field.size());
  for (wchar_t c : field) {
    if (c == kLineSeparator) text += L"\r\n";
    else text += c;
  }
  return text;
}

// ---- Writing.

std::wstring Blanked(std::wstring_view text) {
  std::wstring copy(text);
  for (wchar_t& c : copy)
    if (IsBreak(c)) c = L' ';
  return copy;
}

LineWriter::LineWriter(const wchar_t* tag) : text_(tag ? tag : L"") {}

void LineWriter::Separate() {
  if (!first_) text_ += L'\t';
  first_ = false;
}

LineWriter& LineWriter::Text(std::wstring_view text) {
  Separate();
  text_ += text.empty() ? std::wstring(L" ") : Blanked(text);
  return *this;
}

LineWriter& LineWriter::Roles(std::wstring_view text) {
  Separate();
  text_ += text.empty() ? std::wstring(L",") : Blanked(text);
  return *this;
}

LineWriter& LineWriter::Comment(std::wstring_view text) {
  Separate();
  if (text.empty()) {
    text_ += L' ';
    return *this;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      text_ += kLineSeparator;
    } else if (c == L'\n') {
      text_ += kLineSeparator;
    } else {
      text_ += IsBreak(c) ? L' ' : c;
    }
  }
  return *this;
}

LineWriter& LineWriter::Number(int32_t value) {
  Separate();
  text_ += std::to_wstring(value);
  return *this;
}

LineWriter& LineWriter::Flag(int32_t value) {
  Separate();
  text_ += value ? L'1' : L'0';
  return *this;
}

LineWriter& LineWriter::Raw(std::wstring_view text) {
  Separate();
  text_ += text;
  return *this;
}

LineWriter& LineWriter::Tab() {
  text_ += L'\t';
  first_ = false;
  return *this;
}

HRESULT WriteText(KXIGeneratorPersist* stream, std::wstring_view text) {
  if (!stream) return KX_GEN_FAIL;
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
  uint32_t written = 0;
  const HRESULT status = stream->Write(text.data(), bytes, &written);
  if (status != 0) return status;
  return written == bytes ? 0 : KX_GEN_FAIL;
}

// ---- The object-selection section.

std::wstring BuildSelectionText(const BuildSelection& selection) {
  std::wstring body;
  for (const std::wstring& library : selection.libraries) body += L"L\t" + Blanked(library) + L"\r\n";
  for (const std::wstring& object : selection.objects) body += L"O\t" + Blanked(object) + L"\r\n";
  wchar_t count[16];
  swprintf(count, 16, L"%08u", static_cast<unsigned>(body.size()));
  return L"GENBC" + std::wstring(count) + L"\r\n" + body;
}

HRESULT WriteBuildList(KXIGeneratorPersist* stream, std::wstring_view body) {
  if (body.size() > 99999999u) return KX_GEN_FAIL;
  wchar_t header[24];
  swprintf(header, 24, L"GENBC%08u\r\n", static_cast<unsigned>(body.size()));
  HRESULT status = WriteText(stream, header);
  if (status == 0 && !body.empty()) status = WriteText(stream, body);
  return status == 0 ? 0 : KX_GEN_FAIL;
}

HRESULT ParseBuildSelection(std::wstring_view text, BuildSelection* selection) {
  if (!selection || text.size() < 13) return KX_GEN_FAIL;
  const std::wstring_view header = text.substr(0, 5);
  size_t lineEnd = 0;
  if (header == L"GENBC") lineEnd = 2;
  else if (header == L"GENUI") lineEnd = 1;
  else return KX_GEN_FAIL;
  size_t count = 0;
  for (size_t i = 5; i < 13; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return KX_GEN_FAIL;
    count = count * 10 + static_cast<size_t>(text[i] - L'0');
  }
  BuildSelection read;
  if (count) {
    if (text.size() < 13 + lineEnd || text.size() - 13 - lineEnd < count) return KX_GEN_FAIL;
    for (std::wstring_view line : SplitLines(text.substr(13 + lineEnd, count))) {
      if (line.size() < 2) continue;
      if (line[0] == L'L') read.libraries.emplace_back(line.substr(2));
      else if (line[0] == L'O') read.objects.emplace_back(line.substr(2));
    }
  }
  *selection = std::move(read);
  return 0;
}

HRESULT ReadBuildSelection(KXIGeneratorPersist* stream, BuildSelection* selection) {
  std::wstring text;
  if (ReadRaw(stream, &text) != 0) return KX_GEN_FAIL;
  return ParseBuildSelection(text, selection);
}

}  // namespace kxocg
