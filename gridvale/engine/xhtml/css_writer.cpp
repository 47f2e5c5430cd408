// The CSS writer: rules of the style document as text or as one or two files.
#include "xhtml/css_writer.h"

#include <stdio.h>
#include <windows.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "xhtml/kept_room.h"
#include "xhtml/xhtml_writer.h"

namespace {

// A text as ASCII: characters beyond it as CSS escapes ("\" and six hexadecimal digits,
// which need no blank after them), a surrogate pair as its one code point. The ASCII
// goes into a narrow string (a file's bytes) or a wide one (a page's text) alike.
template <class Text>
void AppendAscii(Text* out, std::wstring_view text) {
  using Unit = typename Text::value_type;
  for (size_t i = 0; i < text.size(); ++i) {
    // A run of ASCII goes in at once.
    size_t run = i;
    while (run < text.size() && text[run] < 0x80) ++run;
    if (run > i) {
      if constexpr (std::is_same_v<Unit, wchar_t>) {
        out->append(text.data() + i, run - i);
      } else {
        const size_t at = out->size();
        out->resize(at + (run - i));
        for (size_t k = i; k < run; ++k) (*out)[at + (k - i)] = static_cast<Unit>(text[k]);
      }
      i = run - 1;
      continue;
    }
    uint32_t code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    char escape[16];
    snprintf(escape, sizeof escape, "\\%06X", static_cast<unsigned>(code));
    for (const char* c = escape; *c; ++c) *out += static_cast<Unit>(*c);
  }
}

// An ASCII literal (a line end) appended to either kind of string.
template <class Text>
void AppendLiteral(Text* out, const char* text) {
  for (; *text; ++text) *out += static_cast<typename Text::value_type>(*text);
}

// A node's text read in place, or a string object the service answered and its text
// ("" for none).
class HeldText {
 public:
  std::wstring_view view() const { return view_; }
  void Borrow(const wchar_t* text, int length) {
    object_.Reset();
    view_ = std::wstring_view(text, static_cast<size_t>(length));
  }
  // Takes over the object a successful call gave.
  void Take(HRESULT status, IKcString* object) {
    object_.Reset(object);
    view_ = {};
    const wchar_t* chars = nullptr;
    int length = 0;
    // The length counts the terminating zero.
    if (status == S_OK && object && object->GetText(&chars) >= 0 && chars && object->GetLength(&length) >= 0 &&
        length > 0)
      view_ = std::wstring_view(chars, static_cast<size_t>(chars[length - 1] == 0 ? length - 1 : length));
  }

 private:
  GVXmlRef<IKcString> object_;
  std::wstring_view view_;
};

// The style document is the service's: its names and texts are read where they lie.
HeldText NameOf(IKcXmlNode* node) {
  HeldText held;
  const wchar_t *name = nullptr, *text = nullptr;
  int nameLength = 0, length = 0;
  if (KcXmlGetNodeTexts(node, &name, &nameLength, &text, &length) >= 0) {
    held.Borrow(name, nameLength);
    return held;
  }
  IKcString* object = nullptr;
  const HRESULT status = node->GetNodeName(&object);
  held.Take(status, status == S_OK ? object : nullptr);
  if (status != S_OK && object) object->Release();
  return held;
}

HeldText TextOf(IKcXmlNode* node) {
  HeldText held;
  const wchar_t *name = nullptr, *content = nullptr;
  int nameLength = 0, length = 0;
  if (KcXmlGetNodeTexts(node, &name, &nameLength, &content, &length) == S_OK) {
    held.Borrow(content, length);
    return held;
  }
  IKcString* text = nullptr;
  const HRESULT status = node->GetTextContent(&text);
  held.Take(status, status == S_OK ? text : nullptr);
  if (status != S_OK && text) text->Release();
  return held;
}

GVXmlRef<IKcXmlNode> Next(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> next;
  node->GetNextSibling(next.out());
  return next;
}

GVXmlRef<IKcXmlNode> First(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> first;
  node->GetFirstChild(first.out());
  return first;
}

}  // namespace

GVCompanionFile::GVCompanionFile(const wchar_t* path) {
  // Shared for reading and writing while open, as a file opened by the C library is.
  HANDLE file = path && *path ? CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                              : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) return;
  file_ = file;
  ok_ = true;
}

GVCompanionFile::~GVCompanionFile() { Close(); }

bool GVCompanionFile::Write(const char* bytes, size_t size) {
  while (ok_ && size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    ok_ = WriteFile(file_, bytes, piece, &written, nullptr) && written == piece;
    bytes += written;
    size -= written;
  }
  return ok_;
}

bool GVCompanionFile::Close() {
  if (!file_) return false;
  // What stood past the new end is cut off, after a failed write too: the file then holds
  // what was written, as a file written anew would.
  bool ok = SetEndOfFile(file_) != 0 && ok_;
  ok = CloseHandle(file_) != 0 && ok;
  file_ = nullptr;
  ok_ = false;
  return ok;
}

bool gvXHTMLWriteFile(const wchar_t* path, const char* bytes, size_t size) {
  GVCompanionFile file(path);
  file.Write(bytes, size);
  return file.Close();
}

namespace {

// The code point at `i` as AppendAscii reads it: a surrogate pair as one, `i` then at its
// second half.
uint32_t CodeAt(std::wstring_view text, size_t& i) {
  uint32_t code = text[i];
  if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  }
  return code;
}

// The length of a text as AppendAscii writes it: an escape is seven characters.
size_t AsciiLength(std::wstring_view text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) {
      ++length;
      continue;
    }
    CodeAt(text, i);
    length += 7;
  }
  return length;
}

// Whether every unit of the text is ASCII, so that AppendAscii writes it as it is.
bool IsAscii(std::wstring_view text) {
  unsigned units = 0;
  for (const wchar_t c : text) units |= c;
  return units < 0x80;
}

// The text as AppendAscii writes it, into room for it at `to`: the end of what it wrote.
template <class Unit>
Unit* PutAscii(Unit* to, std::wstring_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) {
      *to++ = static_cast<Unit>(text[i]);
      continue;
    }
    char escape[16];
    snprintf(escape, sizeof escape, "\\%06X", static_cast<unsigned>(CodeAt(text, i)));
    for (const char* c = escape; *c; ++c) *to++ = static_cast<Unit>(*c);
  }
  return to;
}

// One of the waiting rules' records, the one at `*at` (which it moves past it):
// `part(text)` for its selector, names and values, `unit(c)` for each separator and line
// end character written around them.
template <class Part, class Unit>
void WalkPendingRule(std::wstring_view all, size_t* at, const char* lineEnd, Part part, Unit unit) {
  auto next = [&]() {
    if (*at >= all.size()) return std::wstring_view();
    const size_t end = std::min(all.find(L'\0', *at), all.size());
    const std::wstring_view text = all.substr(*at, end - *at);
    *at = end + 1;
    return text;
  };
  const int count = all[(*at)++];
  part(next());
  unit('{');
  for (int i = 0; i < count; ++i) {
    part(next());
    unit(':');
    part(next());
    unit(';');
  }
  unit('}');
  for (const char* c = lineEnd; *c; ++c) unit(*c);
}

// Without hand-over the text is made whole.
struct Whole {
  bool operator()() const { return true; }
};

// A zero of a waiting rule's record as it is written: the selector's opens the
// declarations, a name's is a colon (one below the semicolon) and a value's a semicolon.
char RuleSeparator(size_t zero) { return zero == 0 ? '{' : static_cast<char>(';' - (zero & 1)); }

// One of the waiting rules' records, the one at `*at`, appended to `out` in one pass when
// it is whole, short and all its texts are ASCII: its zeros become the separators, so its
// text is as long as the record with a line end in place of the number. False, with `out`
// and `*at` untouched, for any other record.
template <class Text>
bool PutAsciiRule(std::wstring_view all, size_t* at, std::string_view lineEnd, Text* out) {
  using Unit = typename Text::value_type;
  // Room for a rule of a few declarations and a long name, and for a last group of units
  // read past its end.
  constexpr size_t kRoom = 256;
  Unit made[kRoom + 8];
  const wchar_t* const first = all.data() + *at + 1;
  const size_t most = std::min(all.size() - *at - 1, kRoom - 1 - lineEnd.size());
  const size_t zeros = 1 + 2 * static_cast<size_t>(all[*at]);
  size_t zero = 0, length = 0, i = 0;
  unsigned units = 0;  // every unit or-ed: ASCII below 0x80
#if defined(__SSE2__)
  // Eight units at a time are copied, and the zeros among them found and replaced. Units
  // past the record's end count in the test for ASCII: such a rule takes the longer way.
  __m128i seen = _mm_setzero_si128();
  for (; i + 8 <= most && !length; i += 8) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    seen = _mm_or_si128(seen, group);
    if constexpr (sizeof(Unit) == 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(made + i), group);
    else _mm_storel_epi64(reinterpret_cast<__m128i*>(made + i), _mm_packus_epi16(group, group));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(group, _mm_setzero_si128()))); mask;
         mask &= mask - 1, mask &= mask - 1) {
      const size_t k = i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
      made[k] = static_cast<Unit>(RuleSeparator(zero));
      if (++zero == zeros) {
        length = k + 1;
        break;
      }
    }
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(seen, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                        _mm_setzero_si128())) != 0xFFFF)
    return false;
#endif
  for (; i < most && !length; ++i) {
    const wchar_t c = first[i];
    units |= c;
    made[i] = c ? static_cast<Unit>(c) : static_cast<Unit>(RuleSeparator(zero));
    if (!c && ++zero == zeros) length = i + 1;
  }
  if (!length || units >= 0x80) return false;
  Unit* to = made + length;
  *to++ = static_cast<Unit>('}');
  for (const char c : lineEnd) *to++ = static_cast<Unit>(c);
  out->append(made, static_cast<size_t>(to - made));
  *at += 1 + length;
  return true;
}

// The waiting rules appended to `out`; `handOver()` after each rule answers false to stop.
template <class Text, class HandOver>
bool PendingRulesInto(const std::wstring& rules, const char* lineEnd, Text* out, HandOver handOver) {
  using Unit = typename Text::value_type;
  const std::wstring_view all(rules);
  const std::string_view ending(lineEnd);
  // A large page has many thousands of short parts. A rule of ASCII goes in at once;
  // another is measured first and then written straight into its room.
  for (size_t at = 0; at < all.size();) {
    if (PutAsciiRule(all, &at, ending, out)) {
      if (!handOver()) return false;
      continue;
    }
    size_t length = 0, end = at;
    WalkPendingRule(
        all, &end, lineEnd, [&](std::wstring_view text) { length += AsciiLength(text); }, [&](char) { ++length; });
    const size_t start = out->size();
    out->resize(start + length);
    Unit* to = out->data() + start;
    WalkPendingRule(
        all, &at, lineEnd, [&](std::wstring_view text) { to = PutAscii(to, text); },
        [&](char c) { *to++ = static_cast<Unit>(c); });
    if (!handOver()) return false;
  }
  return true;
}

// The rules appended to `out`; `handOver()` after each rule answers false to stop. False
// when the document cannot be read (before anything is appended) or when stopped.
template <class Text, class HandOver = Whole>
bool RulesInto(IKcXmlDocument* document, const char* lineEnd, Text* out, const std::wstring* pendingRules,
               const GVCSSWaitingSelectors* waitingSelectors, HandOver handOver = {}) {
  GVXmlRef<IKcXmlNode> root;
  if (!document || document->GetDocumentElement(root.out()) != S_OK || !root) return false;
  // The waiting rules are most of a large page's: a text made whole is made in the room
  // for them.
  if (pendingRules && std::is_same_v<HandOver, Whole>) out->reserve(out->size() + pendingRules->size() + 0x1000);
  // A rule goes straight into `out`: only its selectors come before the test of whether
  // it has any.
  Text& line = *out;
  for (GVXmlRef<IKcXmlNode> rule = First(root.get()); rule; rule = Next(rule.get())) {
    if (NameOf(rule.get()).view() != L"rule") continue;
    bool selectors = false;
    GVXmlRef<IKcXmlNode> declarations;
    for (GVXmlRef<IKcXmlNode> child = First(rule.get()); child; child = Next(child.get())) {
      const HeldText held = NameOf(child.get());
      const std::wstring_view name = held.view();
      if (name == L"selector") {
        if (selectors) line += ',';
        AppendAscii(&line, TextOf(child.get()).view());
        selectors = true;
      } else if (name == L"declarations" && !declarations) {
        declarations = child;
      }
    }
    if (waitingSelectors && !waitingSelectors->empty())
      if (const auto found = waitingSelectors->find(rule.get()); found != waitingSelectors->end()) {
        const std::wstring_view waiting(found->second);
        if (!waiting.empty() && waiting.back() == 0 && IsAscii(waiting)) {
          // Selectors of ASCII, each ended by its zero, go in at once: the zero before
          // each next one becomes its comma.
          using Unit = typename Text::value_type;
          const size_t start = line.size();
          line.resize(start + waiting.size() - (selectors ? 0 : 1));
          Unit* to = line.data() + start;
          if (selectors) *to++ = static_cast<Unit>(',');
          for (size_t i = 0; i + 1 < waiting.size(); ++i)
            *to++ = waiting[i] ? static_cast<Unit>(waiting[i]) : static_cast<Unit>(',');
          selectors = true;
        } else {
          for (size_t at = 0; at < waiting.size();) {
            const size_t end = std::min(waiting.find(L'\0', at), waiting.size());
            if (selectors) line += ',';
            AppendAscii(&line, waiting.substr(at, end - at));
            selectors = true;
            at = end + 1;
          }
        }
      }
    if (!selectors) continue;
    line += '{';
    if (declarations) {
      for (GVXmlRef<IKcXmlNode> item = First(declarations.get()); item; item = Next(item.get())) {
        int type = 0;
        item->GetNodeType(&type);
        if (type != KC_XML_ELEMENT) continue;
        AppendAscii(&line, NameOf(item.get()).view());
        line += ':';
        AppendAscii(&line, TextOf(item.get()).view());
        line += ';';
      }
    }
    line += '}';
    AppendLiteral(out, lineEnd);
    if (!handOver()) return false;
  }
  return !pendingRules || PendingRulesInto(*pendingRules, lineEnd, out, handOver);
}

// The room of the text WriteInParts hands on, kept for the next page's (up to 4M
// characters).
GVKeptRoom& PartRoom() {
  static auto* const room = new GVKeptRoom(size_t{4} << 20);  // lives as long as the process
  return *room;
}
// Gives the room back as the writing ends, whichever way it ends.
struct PartRoomKeeper {
  std::wstring* room;
  ~PartRoomKeeper() { PartRoom().Keep(room); }
};

// The room of the bytes WriteToFiles writes, kept for the next page's (up to 32 MB).
GVKeptRoomOf<std::string>& FileRoom() {
  static auto* const room = new GVKeptRoomOf<std::string>(size_t{32} << 20);  // lives as long as the process
  return *room;
}
struct FileRoomKeeper {
  std::string* room;
  ~FileRoomKeeper() { FileRoom().Keep(room); }
};

}  // namespace

void GVCSSWriter::FormatPendingRules(const std::wstring& rules, const char* lineEnd, std::string* out) {
  out->reserve(out->size() + rules.size());
  PendingRulesInto(rules, lineEnd, out, Whole());
}

bool GVCSSWriter::FormatRules(IKcXmlDocument* document, const char* lineEnd, std::string* out,
                              const std::wstring* pendingRules, const GVCSSWaitingSelectors* waitingSelectors) {
  return RulesInto(document, lineEnd, out, pendingRules, waitingSelectors);
}

int32_t GVCSSWriter::WriteToText(IKcXmlDocument* document, std::wstring* text, const std::wstring* pendingRules,
                                 const GVCSSWaitingSelectors* waitingSelectors) {
  // The ASCII rules are made as wide text at once: a page's text is its style sheet's
  // largest copy.
  std::wstring rules;
  if (!RulesInto(document, "\n", &rules, pendingRules, waitingSelectors)) {
    errorCode_ = GV_XHTML_MSG_CSS_FORMAT;
    return E_FAIL;
  }
  if (text) text->swap(rules);
  return S_OK;
}

int32_t GVCSSWriter::WriteInParts(IKcXmlDocument* document, size_t chunk, const GVCSSTextTaker& take,
                                  const std::wstring* pendingRules, const GVCSSWaitingSelectors* waitingSelectors) {
  // The text made so far is handed on once it is longer than `chunk`: a large page's
  // rules are never all in one string, and the string's room serves the next page's.
  std::wstring text;
  PartRoom().Take(&text);
  const PartRoomKeeper keeper{&text};
  int32_t stopped = S_OK;
  auto handOver = [&] {
    if (text.size() <= chunk) return true;
    stopped = take(&text, false);
    return stopped >= 0;
  };
  if (!RulesInto(document, "\n", &text, pendingRules, waitingSelectors, handOver)) {
    if (stopped < 0) return stopped;
    errorCode_ = GV_XHTML_MSG_CSS_FORMAT;
    return E_FAIL;
  }
  return take(&text, true);
}

int32_t GVCSSWriter::WriteToFiles(IKcXmlDocument* document, const wchar_t* path, const wchar_t* secondPath,
                                  int* secondUsed, const std::wstring* pendingRules,
                                  const GVCSSWaitingSelectors* waitingSelectors) {
  if (secondUsed) *secondUsed = 0;
  if (!path || !*path) {
    errorCode_ = GV_XHTML_MSG_CSS_OPEN;
    return E_FAIL;
  }
  std::string rules;
  FileRoom().Take(&rules);
  const FileRoomKeeper keeper{&rules};
  int32_t result = S_OK;
  if (!FormatRules(document, "\r\n", &rules, pendingRules, waitingSelectors)) {
    errorCode_ = GV_XHTML_MSG_CSS_FORMAT;
    result = E_FAIL;
  }
  GVCompanionFile file(path);
  if (!file.Open()) {
    errorCode_ = GV_XHTML_MSG_CSS_OPEN;
    return E_FAIL;
  }
  // Each byte is written once: the part past the split point goes to the second file
  // before the first file takes the rest.
  const auto finish = [&file](const char* bytes, size_t size) {
    file.Write(bytes, size);
    return file.Close();
  };
  if (rules.size() <= GV_CSS_SPLIT_SIZE) {
    if (finish(rules.data(), rules.size())) return result;
    errorCode_ = GV_XHTML_MSG_CSS_OPEN;
    return E_FAIL;
  }
  // The split point: the end of the line that holds the first third. A second file that
  // cannot be written leaves the whole text in the first.
  const size_t feed = rules.find('\n', rules.size() / 3);
  const bool split = feed != std::string::npos && feed + 1 < rules.size();
  const char* rest = split ? rules.data() + feed + 1 : "";
  const size_t restSize = split ? rules.size() - feed - 1 : 0;
  if (!secondPath || !gvXHTMLWriteFile(secondPath, rest, restSize)) {
    finish(rules.data(), rules.size());
    errorCode_ = GV_XHTML_MSG_CSS_OPEN;
    return E_FAIL;
  }
  if (!finish(rules.data(), split ? feed + 1 : rules.size())) {
    errorCode_ = GV_XHTML_MSG_CSS_OPEN;
    return E_FAIL;
  }
  if (split && secondUsed) *secondUsed = 1;
  return result;
}
