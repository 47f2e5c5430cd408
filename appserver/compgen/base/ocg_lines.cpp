// The project definitions' tagged lines and the object-selection section.
#include "base/ocg_lines.h"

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
  std::vector<char> buffer;
  try {
    buffer.resize(size + sizeof(wchar_t));
  } catch (const std::bad_alloc&) {
    return KX_GEN_FAIL;
  }
  uint32_t read = 0;
  if (size && (stream->Read(buffer.data(), size, &read) != 0 || read > size)) return KX_GEN_FAIL;
  *text = RawSectionText(buffer.data(), read);
  return 0;
}

}  // namespace

// ---- Reading.

std::wstring SectionText(const void* bytes, size_t byteCount) {
  std::wstring text = RawSectionText(bytes, byteCount);
  for (wchar_t& c : text)
    if (c == L'\f') c = L'\t';
  return text;
}

HRESULT ReadSectionText(KXIGeneratorPersist* stream, std::wstring* text) {
  std::wstring raw;
  const HRESULT status = ReadRaw(stream, &raw);
  if (status != 0) return status;
  for (wchar_t& c : raw)
    if (c == L'\f') c = L'\t';
  *text = std::move(raw);
  return 0;
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

int FindTag(std::wstring_view line, const wchar_t* const* tags, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (tags[i] && line.substr(0, wcslen(tags[i])) == tags[i]) return static_cast<int>(i);
  return -1;
}

LineFields::LineFields(std::wstring_view line, size_t tagLength) : line_(line) {
  if (tagLength > line.size()) tagLength = line.size();
  fields_.reserve(24);
  size_t at = tagLength;
  // The first field follows the colon directly.
  size_t end = line.find(L'\t', at);
  if (end == std::wstring_view::npos) end = line.size();
  if (end > at) fields_.push_back(line.substr(at, end - at));
  at = end;
  while (at < line.size()) {
    while (at < line.size() && line[at] == L'\t') ++at;
    if (at >= line.size()) break;
    end = line.find(L'\t', at);
    if (end == std::wstring_view::npos) end = line.size();
    fields_.push_back(line.substr(at, end - at));
    at = end;
  }
}

std::wstring_view LineFields::Raw(size_t index) const {
  return index < fields_.size() ? fields_[index] : std::wstring_view();
}

std::wstring_view LineFields::TextView(size_t index) const {
  const std::wstring_view field = Raw(index);
  if (field == L" ") return std::wstring_view();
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

int32_t LineFields::Number(size_t index) const {
  const std::wstring_view field = Raw(index);
  size_t at = 0;
  bool negative = false;
  if (at < field.size() && (field[at] == L'-' || field[at] == L'+')) negative = field[at++] == L'-';
  int64_t value = 0;
  for (; at < field.size() && field[at] >= L'0' && field[at] <= L'9'; ++at) {
    value = value * 10 + (field[at] - L'0');
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<int32_t>(value);
}

int32_t LineFields::Flag(size_t index) const { return Is(index, L"1") ? 1 : 0; }

bool LineFields::Is(size_t index, const wchar_t* text) const { return Has(index) && Raw(index) == text; }

std::wstring LineFields::Rest(size_t index) const {
  if (!Has(index)) return std::wstring();
  const size_t start = static_cast<size_t>(fields_[index].data() - line_.data());
  const std::wstring_view rest = line_.substr(start);
  return rest == L" " ? std::wstring() : std::wstring(rest);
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
