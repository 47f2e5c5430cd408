// The XML service's writer. Text is escaped for where it stands; a character the
// target encoding cannot hold becomes a character reference where XML allows one and
// fails the write where it does not, so no character is ever replaced by "?".
#include "xml_write_internal.h"

#include <windows.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <thread>
#include <optional>
#include <vector>

namespace {

struct EncodingName {
  const wchar_t* name;
  XmlEncoding::Form form;
};

constexpr EncodingName kEncodings[] = {
    {L"UTF-8", XmlEncoding::kUtf8},
    {L"UTF-16", XmlEncoding::kUtf16Bom},
    {L"UTF-16LE", XmlEncoding::kUtf16Le},
    {L"UTF-16BE", XmlEncoding::kUtf16Be},
    {L"ISO-8859-1", XmlEncoding::kLatin1},
    {L"US-ASCII", XmlEncoding::kAscii},
    {L"windows-1252", XmlEncoding::kWindows1252},
};

// Code points of bytes 0x80-0x9F in windows-1252; 0 where the byte is undefined.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int windows1252Byte(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[i] == code) return 0x80 + i;
  return -1;
}

// The code point at `at` (advancing it); -1 for a lone surrogate.
long nextCode(std::wstring_view text, size_t& at) {
  char32_t unit = static_cast<char16_t>(text[at++]);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (at < text.size()) {
      char32_t low = static_cast<char16_t>(text[at]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++at;
        return static_cast<long>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      }
    }
    return -1;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return -1;
  return static_cast<long>(unit);
}

bool isXmlChar(long code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Where the writer puts its text: a string, or a text buffer it writes into directly.
class TextSink {
 public:
  explicit TextSink(std::wstring* text) : text_(text) {}
  explicit TextSink(XmlText* text) : nodeText_(text) {}
  explicit TextSink(GVTextBuffer* buffer) : buffer_(buffer) {}
  void append(const wchar_t* text, size_t count) {
    if (text_) {
      text_->append(text, count);
      return;
    }
    if (nodeText_) {
      nodeText_->append(text, count);
      return;
    }
    wchar_t* to = Room(count);
    wmemcpy(to, text, count);
    buffer_->length += static_cast<int32_t>(count);
  }
  void append(size_t count, wchar_t unit) {
    if (text_) {
      text_->append(count, unit);
      return;
    }
    if (nodeText_) {
      nodeText_->append(count, unit);
      return;
    }
    wchar_t* to = Room(count);
    for (size_t i = 0; i < count; ++i) to[i] = unit;
    buffer_->length += static_cast<int32_t>(count);
  }
  // With copies to make later (a text buffer only): a long text's room is taken at once
  // and the copy of `text` into it noted, to be made once the whole text is written.
  bool CopiesLater() const { return later_ != nullptr; }
  void SetCopiesLater(std::vector<XmlLaterCopy>* later) { later_ = buffer_ ? later : nullptr; }
  void AppendLater(const wchar_t* text, size_t count) {
    if (!later_) {
      append(text, count);
      return;
    }
    Room(count);
    later_->push_back({static_cast<size_t>(buffer_->length), text, count});
    buffer_->length += static_cast<int32_t>(count);
  }
  // A literal, its length known without measuring it.
  template <size_t N>
  TextSink& operator+=(const wchar_t (&text)[N]) {
    append(text, N - 1);
    return *this;
  }
  TextSink& operator+=(wchar_t unit) {
    append(1, unit);
    return *this;
  }

 private:
  // Room for `count` more characters and the terminator after the buffer's text.
  wchar_t* Room(size_t count) {
    const size_t needed = static_cast<size_t>(buffer_->length) + count + 1;
    if (needed > static_cast<size_t>(buffer_->capacity)) {
      if (needed > static_cast<size_t>(INT32_MAX / 2)) throw std::bad_alloc();
      size_t grown = buffer_->capacity < 256 ? 256 : static_cast<size_t>(buffer_->capacity);
      while (grown < needed) grown *= 2;
      if (grown > static_cast<size_t>(INT32_MAX / 2)) grown = needed;
      if (KcTextBufReserve(buffer_, static_cast<int32_t>(grown - 1)) < 0) throw std::bad_alloc();
    }
    return buffer_->text + buffer_->length;
  }

  std::wstring* text_ = nullptr;
  XmlText* nodeText_ = nullptr;
  GVTextBuffer* buffer_ = nullptr;
  std::vector<XmlLaterCopy>* later_ = nullptr;
};

// The length from which a markup node's text is copied later, by several threads with
// the rest of the document's long texts: a large page's memory is new, and its pages are
// faulted in faster by several threads than by one.
constexpr size_t kLaterCopyText = 0x8000;
// A line break and the indentation of up to 31 levels, the source of the breaks copied
// later.
constexpr size_t kLaterBreakDepth = 31;
const wchar_t kLaterBreak[] =
    L"\r\n"
    L"                                                              ";
static_assert(std::size(kLaterBreak) - 1 >= 2 + 2 * kLaterBreakDepth);

// Makes the copies noted into `text`: spread by their lengths over up to eight threads
// (one for each 1M characters), the calling thread among them; copies a thread cannot be
// started for are made by the calling thread.
void makeLaterCopies(wchar_t* text, const std::vector<XmlLaterCopy>& copies) {
  size_t total = 0;
  for (const XmlLaterCopy& copy : copies) total += copy.count;
  const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t threads = std::min({cores, size_t{8}, std::max<size_t>(1, total >> 20)});
  // Thread i copies the units from i * total / threads up to the next share's start,
  // counted over the copies in order.
  auto share = [&](size_t i) {
    const size_t from = static_cast<size_t>(static_cast<uint64_t>(total) * i / threads);
    const size_t to = static_cast<size_t>(static_cast<uint64_t>(total) * (i + 1) / threads);
    size_t at = 0;
    for (const XmlLaterCopy& copy : copies) {
      const size_t start = std::max(at, from), end = std::min(at + copy.count, to);
      if (start < end) memcpy(text + copy.at + (start - at), copy.text + (start - at), (end - start) * sizeof(wchar_t));
      at += copy.count;
      if (at >= to) break;
    }
  };
  std::vector<std::thread> started;
  size_t next = 1;
  try {
    started.reserve(threads - 1);
    for (; next < threads; ++next) started.emplace_back(share, next);
  } catch (...) {
  }
  share(0);
  for (; next < threads; ++next) share(next);
  for (std::thread& thread : started) thread.join();
}

void appendCode(TextSink& out, long code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
  } else {
    out += static_cast<wchar_t>(code);
  }
}

void appendReference(TextSink& out, long code) {
  wchar_t reference[16];
  _snwprintf(reference, 16, L"&#x%lX;", code);
  reference[15] = L'\0';
  out.append(reference, wcslen(reference));
}

std::wstring describe(long code) {
  wchar_t text[64];
  if (code < 0) _snwprintf(text, 64, L"an unpaired surrogate");
  else _snwprintf(text, 64, L"U+%04lX", code);
  text[63] = L'\0';
  return text;
}

class Writer {
 public:
  Writer(const XmlWriteRequest& request, TextSink& out, std::wstring& failure)
      : request_(request), out_(out), failure_(failure) {}

  bool Node(const XmlNode& root);
  bool Document(const XmlNode& document);
  // An element without children, of the name and the (name, value) pairs given.
  bool EmptyElement(std::wstring_view name, const std::wstring_view* texts, size_t count);
  // A text node's value, or an attribute's value, as it stands escaped.
  bool Escaped(std::wstring_view text, bool attribute) { return Put(text, attribute ? kAttribute : kText); }
  // A CDATA node of the value; of the parts' joined text when no "]]>" or surrogate pair
  // stands across two of them.
  bool Cdata(std::wstring_view value) { return Cdata(&value, 1); }
  bool Cdata(const std::wstring_view* parts, size_t count);
  static bool IsBlank(const XmlNode& node) { return Blank(node); }

 private:
  enum Where { kText, kAttribute, kCdata, kMarkup };

  bool Holds(long code) const { return !request_.encoding || request_.encoding->Holds(static_cast<char32_t>(code)); }
  bool Fail(long code, const wchar_t* where) {
    failure_ = L"The character " + describe(code) + L" cannot be written " + where;
    if (request_.encoding && isXmlChar(code)) failure_ += L" in this encoding";
    return false;
  }
  // Appends text as it may stand in a place of the document.
  bool Put(std::wstring_view text, Where where);
  bool Markup(std::wstring_view text) { return Put(text, kMarkup); }
  void Break(int depth) {
    out_ += L"\r\n";
    out_.append(static_cast<size_t>(depth) * 2, L' ');
  }
  bool Quoted(std::wstring_view text);
  bool Declaration(std::wstring_view version, const std::optional<std::wstring>& encoding,
                   const std::optional<std::wstring>& standalone);
  bool Leaf(const XmlNode& node);
  bool StartTag(const XmlNode& element, bool empty);
  static bool ElementOnly(const XmlNode& element);
  static bool Blank(const XmlNode& node);

  const XmlWriteRequest& request_;
  TextSink& out_;
  std::wstring& failure_;
};

// Printable ASCII other than the markup characters.
bool plainUnit(wchar_t c) { return c >= 0x20 && c <= 0x7E && c != L'&' && c != L'<' && c != L'>' && c != L'"'; }

// The number of plain units `text` starts with, eight at a time where it can.
size_t plainRun(const wchar_t* text, size_t size) {
  size_t at = 0;
#if defined(__SSE2__)
  // Compared as signed, units from 0x8000 up are below the blank.
  const __m128i blank = _mm_set1_epi16(0x20), tilde = _mm_set1_epi16(0x7E);
  const __m128i amp = _mm_set1_epi16(L'&'), lt = _mm_set1_epi16(L'<'), gt = _mm_set1_epi16(L'>');
  const __m128i quote = _mm_set1_epi16(L'"');
  for (; at + 8 <= size; at += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    __m128i stop = _mm_or_si128(_mm_cmplt_epi16(units, blank), _mm_cmpgt_epi16(units, tilde));
    stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(units, amp), _mm_cmpeq_epi16(units, lt)));
    stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(units, gt), _mm_cmpeq_epi16(units, quote)));
    const int mask = _mm_movemask_epi8(stop);
    if (mask) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)) / 2);
  }
#endif
  while (at < size && plainUnit(text[at])) ++at;
  return at;
}

// The number of units `text` starts with that stand as they are in a CDATA section
// written without an encoding: tabs, line feeds and the XML characters of the basic
// plane from the blank up, but for surrogates and "]" (which may end the section).
// Eight at a time where it can.
size_t cdataRun(const wchar_t* text, size_t size) {
  size_t at = 0;
#if defined(__SSE2__)
  // Compared without sign by saturating subtraction: a unit at most `top` leaves 0.
  const __m128i zero = _mm_setzero_si128(), controls = _mm_set1_epi16(0x1F);
  const __m128i tab = _mm_set1_epi16(L'\t'), feed = _mm_set1_epi16(L'\n');
  const __m128i surrogates = _mm_set1_epi16(static_cast<short>(0xD800)), surrogateSpan = _mm_set1_epi16(0x7FF);
  const __m128i two = _mm_set1_epi16(2), one = _mm_set1_epi16(1), close = _mm_set1_epi16(L']');
  for (; at + 8 <= size; at += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, controls), zero);
    const __m128i kept = _mm_or_si128(_mm_cmpeq_epi16(units, tab), _mm_cmpeq_epi16(units, feed));
    __m128i stop = _mm_or_si128(_mm_andnot_si128(kept, control), _mm_cmpeq_epi16(units, close));
    const __m128i surrogate = _mm_sub_epi16(units, surrogates);
    stop = _mm_or_si128(stop, _mm_cmpeq_epi16(_mm_subs_epu16(surrogate, surrogateSpan), zero));
    // 0xFFFE and 0xFFFF become 0 and 1.
    stop = _mm_or_si128(stop, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_add_epi16(units, two), one), zero));
    const int mask = _mm_movemask_epi8(stop);
    if (mask) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)) / 2);
  }
#endif
  for (; at < size; ++at) {
    const wchar_t c = text[at];
    if (c == L']' || !(c == L'\t' || c == L'\n' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD))) break;
  }
  return at;
}

bool Writer::Put(std::wstring_view text, Where where) {
  size_t at = 0;
  // Without an encoding, every XML character of a CDATA section but the CR stands as it
  // is, and "]]>" is split over two sections here.
  const bool sectionRuns = where == kCdata && !request_.encoding;
  while (at < text.size()) {
    // A run of printable ASCII other than the markup characters stands as it is in
    // every place and every encoding: it goes in whole.
    const size_t run = at + (sectionRuns ? cdataRun(text.data() + at, text.size() - at)
                                         : plainRun(text.data() + at, text.size() - at));
    if (run > at) {
      out_.append(text.data() + at, run - at);
      at = run;
      continue;
    }
    long code = nextCode(text, at);
    if (!isXmlChar(code)) return Fail(code, L"in XML");
    switch (code) {
      case L']':
        if (sectionRuns && at + 1 < text.size() && text[at] == L']' && text[at + 1] == L'>') {
          out_ += L"]]]]><![CDATA[";
          ++at;
          continue;
        }
        break;
      case L'&':
        if (where == kText || where == kAttribute) {
          out_ += L"&amp;";
          continue;
        }
        break;
      case L'<':
        if (where == kText || where == kAttribute) {
          out_ += L"&lt;";
          continue;
        }
        break;
      case L'>':
        if (where == kText || where == kAttribute) {
          out_ += L"&gt;";
          continue;
        }
        break;
      case L'"':
        if (where == kAttribute) {
          out_ += L"&quot;";
          continue;
        }
        break;
      case L'\r':
        // Parsers turn a bare CR into LF: a reference keeps it, outside the CDATA
        // section in which it stands.
        if (where == kText || where == kAttribute) {
          out_ += L"&#xD;";
          continue;
        }
        if (where == kCdata) {
          out_ += L"]]>&#xD;<![CDATA[";
          continue;
        }
        break;
      case L'\n':
      case L'\t':
        // Attribute values are normalised to blanks on reading.
        if (where == kAttribute) {
          appendReference(out_, code);
          continue;
        }
        break;
      default:
        break;
    }
    if (!Holds(code)) {
      if (where == kText || where == kAttribute) {
        appendReference(out_, code);
        continue;
      }
      if (where == kCdata) {
        out_ += L"]]>";
        appendReference(out_, code);
        out_ += L"<![CDATA[";
        continue;
      }
      return Fail(code, L"in a name, comment or declaration");
    }
    appendCode(out_, code);
  }
  return true;
}

bool Writer::Quoted(std::wstring_view text) {
  wchar_t quote = text.find(L'"') == std::wstring_view::npos ? L'"' : L'\'';
  if (quote == L'\'' && text.find(L'\'') != std::wstring_view::npos) {
    failure_ = L"An identifier holds both quotation marks";
    return false;
  }
  out_ += quote;
  if (!Markup(text)) return false;
  out_ += quote;
  return true;
}

bool Writer::Declaration(std::wstring_view version, const std::optional<std::wstring>& declared,
                         const std::optional<std::wstring>& standalone) {
  out_ += L"<?xml version=\"";
  if (!Markup(version.empty() ? std::wstring_view(L"1.0") : version)) return false;
  out_ += L'"';
  std::wstring_view encoding = request_.declaredEncoding;
  if (encoding.empty() && declared) encoding = *declared;
  if (!encoding.empty()) {
    out_ += L" encoding=\"";
    if (!Markup(encoding)) return false;
    out_ += L'"';
  }
  if (standalone && !standalone->empty()) {
    out_ += L" standalone=\"";
    if (!Markup(*standalone)) return false;
    out_ += L'"';
  }
  out_ += L"?>";
  return true;
}

bool Writer::Leaf(const XmlNode& node) {
  switch (node.type) {
    case KC_XML_TEXT:
      return Put(node.value, kText);
    case KC_XML_CDATA:
      return Cdata(node.value);
    case KC_XML_COMMENT: {
      // "--" may not stand in a comment, nor "-" at its end.
      std::wstring text;
      for (wchar_t unit : node.value) {
        if (unit == L'-' && !text.empty() && text.back() == L'-') text += L' ';
        text += unit;
      }
      if (!text.empty() && text.back() == L'-') text += L' ';
      out_ += L"<!--";
      if (!Markup(text)) return false;
      out_ += L"-->";
      return true;
    }
    case KC_XML_PROCESSING_INSTRUCTION: {
      out_ += L"<?";
      if (!Markup(node.name)) return false;
      if (!node.value.empty()) {
        std::wstring data = kcXmlWide(node.value);
        for (size_t at; (at = data.find(L"?>")) != std::wstring::npos;) data.insert(at + 1, L" ");
        out_ += L' ';
        if (!Markup(data)) return false;
      }
      out_ += L"?>";
      return true;
    }
    case KC_XML_ENTITY_REFERENCE:
      out_ += L'&';
      if (!Markup(node.name)) return false;
      out_ += L';';
      return true;
    case KC_XML_DOCUMENT_TYPE:
      out_ += L"<!DOCTYPE ";
      if (!Markup(node.name)) return false;
      if (node.first) {
        out_ += L" PUBLIC ";
        if (!Quoted(*node.first)) return false;
        out_ += L' ';
        if (!Quoted(node.second ? *node.second : std::wstring())) return false;
      } else if (node.second) {
        out_ += L" SYSTEM ";
        if (!Quoted(*node.second)) return false;
      }
      if (node.subset) {
        out_ += L" [";
        if (!Markup(*node.subset)) return false;
        out_ += L']';
      }
      out_ += L'>';
      return true;
    case KC_XML_DECLARATION:
      return Declaration(node.value, node.first, node.second);
    case KC_XML_MARKUP:
      if (node.value.size() >= kLaterCopyText) out_.AppendLater(node.value.data(), node.value.size());
      else out_.append(node.value.data(), node.value.size());
      return true;
    default:
      return true;  // entities and notations live in the internal subset text
  }
}

bool Writer::Cdata(const std::wstring_view* parts, size_t count) {
  out_ += L"<![CDATA[";
  for (size_t i = 0; i < count; ++i) {
    if (!request_.encoding) {
      if (!Put(parts[i], kCdata)) return false;
      continue;
    }
    // "]]>" would end the section: split it over two sections.
    std::wstring_view rest = parts[i];
    for (size_t end; (end = rest.find(L"]]>")) != std::wstring_view::npos; rest.remove_prefix(end + 2)) {
      if (!Put(rest.substr(0, end + 2), kCdata)) return false;
      out_ += L"]]><![CDATA[";
    }
    if (!Put(rest, kCdata)) return false;
  }
  out_ += L"]]>";
  return true;
}

bool Writer::StartTag(const XmlNode& element, bool empty) {
  out_ += L'<';
  if (!Markup(element.name)) return false;
  for (const XmlAttribute& attribute : element.attributes) {
    out_ += L' ';
    if (!Markup(attribute.Name())) return false;
    out_ += L"=\"";
    if (!Put(attribute.Value(), kAttribute)) return false;
    out_ += L'"';
  }
  if (!empty) {
    out_ += L'>';
  } else if (request_.expandEmptyTags) {
    out_ += L"></";
    if (!Markup(element.name)) return false;
    out_ += L'>';
  } else {
    out_ += L"/>";
  }
  return true;
}

bool Writer::EmptyElement(std::wstring_view name, const std::wstring_view* texts, size_t count) {
  out_ += L'<';
  if (!Markup(name)) return false;
  for (size_t i = 0; i + 1 < count * 2; i += 2) {
    out_ += L' ';
    if (!Markup(texts[i])) return false;
    out_ += L"=\"";
    if (!Put(texts[i + 1], kAttribute)) return false;
    out_ += L'"';
  }
  if (request_.expandEmptyTags) {
    out_ += L"></";
    if (!Markup(name)) return false;
    out_ += L'>';
  } else {
    out_ += L"/>";
  }
  return true;
}

bool Writer::Blank(const XmlNode& node) {
  return node.type == KC_XML_TEXT && node.value.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

bool Writer::ElementOnly(const XmlNode& element) {
  bool any = false;
  for (const XmlNode* child = element.firstChild; child; child = child->next) {
    if (child->type == KC_XML_CDATA || (child->type == KC_XML_TEXT && !Blank(*child))) return false;
    if (child->type != KC_XML_TEXT) any = true;
  }
  return any;
}

bool Writer::Node(const XmlNode& root) {
  struct Frame {
    const XmlNode* element;
    bool indentChildren;
    int depth;
  };
  std::vector<Frame> open;
  // Writes a node's start; an element with children is opened for its children.
  auto start = [&](const XmlNode& node, int depth) -> bool {
    if (node.type == KC_XML_ELEMENT) {
      if (!StartTag(node, node.firstChild == nullptr)) return false;
      if (node.firstChild) open.push_back({&node, request_.indent && ElementOnly(node), depth});
      return true;
    }
    if (node.type == KC_XML_DOCUMENT_FRAGMENT) {
      if (node.firstChild) open.push_back({&node, false, depth - 1});
      return true;
    }
    return Leaf(node);
  };
  if (!start(root, request_.depth)) return false;
  const XmlNode* at = open.empty() ? nullptr : root.firstChild;
  while (!open.empty()) {
    Frame& frame = open.back();
    if (!at) {
      const XmlNode* done = frame.element;
      if (done->type == KC_XML_ELEMENT) {
        if (frame.indentChildren) Break(frame.depth);
        out_ += L"</";
        if (!Markup(done->name)) return false;
        out_ += L'>';
      }
      open.pop_back();
      at = open.empty() ? nullptr : done->next;
      continue;
    }
    if (frame.indentChildren && Blank(*at)) {
      at = at->next;
      continue;
    }
    if (frame.indentChildren) Break(frame.depth + 1);
    const XmlNode* current = at;
    if (const std::vector<uint32_t>* pieces = current->type == KC_XML_MARKUP ? current->Pieces() : nullptr;
        pieces && frame.indentChildren) {
      // A run of markup children: each on its line, as each would stand as a node.
      size_t from = 0;
      const size_t depth = static_cast<size_t>(frame.depth) + 1;
      if (out_.CopiesLater() && current->value.size() >= kLaterCopyText && depth <= kLaterBreakDepth) {
        for (const uint32_t start : *pieces) {
          out_.AppendLater(current->value.data() + from, start - from);
          out_.AppendLater(kLaterBreak, 2 + 2 * depth);
          from = start;
        }
        out_.AppendLater(current->value.data() + from, current->value.size() - from);
        at = current->next;
        continue;
      }
      for (const uint32_t start : *pieces) {
        out_.append(current->value.data() + from, start - from);
        Break(frame.depth + 1);
        from = start;
      }
      out_.append(current->value.data() + from, current->value.size() - from);
      at = current->next;
      continue;
    }
    size_t depthBefore = open.size();
    if (!start(*current, frame.depth + 1)) return false;
    at = open.size() > depthBefore ? current->firstChild : current->next;
  }
  return true;
}

bool Writer::Document(const XmlNode& document) {
  bool first = true;
  if (request_.addDeclaration && !(document.firstChild && document.firstChild->type == KC_XML_DECLARATION)) {
    if (!Declaration(L"1.0", std::nullopt, std::nullopt)) return false;
    first = false;
  }
  for (const XmlNode* child = document.firstChild; child; child = child->next) {
    if (!first) out_ += L"\r\n";
    first = false;
    if (!Node(*child)) return false;
  }
  return true;
}

}  // namespace

bool XmlEncoding::Holds(char32_t code) const {
  switch (form) {
    case kLatin1:
      return code <= 0xFF;
    case kAscii:
      return code <= 0x7F;
    case kWindows1252:
      return windows1252Byte(code) >= 0;
    default:
      return true;
  }
}

bool kcXmlFindEncoding(std::wstring_view name, XmlEncoding* encoding) {
  for (const EncodingName& known : kEncodings) {
    std::wstring_view candidate = known.name;
    if (candidate.size() == name.size() &&
        CompareStringOrdinal(candidate.data(), static_cast<int>(candidate.size()), name.data(),
                             static_cast<int>(name.size()), TRUE) == CSTR_EQUAL) {
      if (encoding) encoding->form = known.form;
      return true;
    }
  }
  return false;
}

namespace {

// The text in the encoding's bytes, appended to `bytes`; `flush` (when given) is offered
// the bytes whenever more than `chunk` of them are waiting and empties them, false to stop.
template <class Flush>
bool encodeInto(std::wstring_view text, const XmlEncoding& encoding, std::string& bytes, size_t chunk, Flush flush) {
  auto unit16 = [&](unsigned unit, bool big) {
    char pair[2] = {static_cast<char>(big ? unit >> 8 : unit & 0xFF), static_cast<char>(big ? unit & 0xFF : unit >> 8)};
    bytes.append(pair, 2);
  };
  switch (encoding.form) {
    case XmlEncoding::kUtf16Bom:
    case XmlEncoding::kUtf16Le:
    case XmlEncoding::kUtf16Be: {
      bool big = encoding.form == XmlEncoding::kUtf16Be;
      bytes.reserve(std::min(text.size(), chunk) * 2 + 2);
      if (encoding.form == XmlEncoding::kUtf16Bom) unit16(0xFEFF, false);
      for (wchar_t unit : text) {
        unit16(static_cast<char16_t>(unit), big);
        if (bytes.size() > chunk && !flush()) return false;
      }
      return true;
    }
    default:
      break;
  }
  bytes.reserve(std::min(text.size(), chunk) + 4);
  size_t at = 0;
  while (at < text.size()) {
    if (bytes.size() > chunk && !flush()) return false;
    // A run of ASCII is the same bytes in each of these encodings: it goes in at once (a
    // chunk at most).
    size_t run = at;
    const size_t stop = text.size() - at > chunk ? at + chunk : text.size();
    while (run < stop && text[run] < 0x80) ++run;
    if (run > at) {
      const size_t from = bytes.size();
      bytes.resize(from + (run - at));
      for (size_t k = at; k < run; ++k) bytes[from + (k - at)] = static_cast<char>(text[k]);
      at = run;
      continue;
    }
    long code = nextCode(text, at);
    if (code < 0) code = 0xFFFD;
    if (encoding.form == XmlEncoding::kUtf8) {
      if (code < 0x80) {
        bytes += static_cast<char>(code);
      } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else if (encoding.form == XmlEncoding::kWindows1252) {
      bytes += static_cast<char>(windows1252Byte(static_cast<char32_t>(code)));
    } else {
      bytes += static_cast<char>(code);
    }
  }
  return true;
}

}  // namespace

std::string kcXmlEncode(std::wstring_view text, const XmlEncoding& encoding) {
  std::string bytes;
  encodeInto(text, encoding, bytes, static_cast<size_t>(-1), [] { return true; });
  return bytes;
}

bool kcXmlWriteEncodedFile(std::wstring_view path, std::wstring_view text, const XmlEncoding& encoding,
                           std::wstring* failure) {
  std::wstring name(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *failure = L"The file cannot be created: " + name;
    return false;
  }
  // The bytes go out a piece at a time: a large document's bytes are never all in memory.
  constexpr size_t kPiece = size_t{1} << 16;
  std::string bytes;
  const auto write = [&] {
    size_t written = 0;
    while (written < bytes.size()) {
      DWORD done = 0;
      if (!WriteFile(file, bytes.data() + written, static_cast<DWORD>(bytes.size() - written), &done, nullptr) ||
          done == 0)
        return false;
      written += done;
    }
    bytes.clear();
    return true;
  };
  bool ok = encodeInto(text, encoding, bytes, kPiece, write) && write();
  ok = CloseHandle(file) != 0 && ok;
  if (!ok) *failure = L"The file cannot be written: " + name;
  return ok;
}

std::wstring kcXmlReferenceUnheld(std::wstring_view text, const XmlEncoding& encoding) {
  std::wstring out;
  out.reserve(text.size());
  TextSink sink(&out);
  size_t at = 0;
  while (at < text.size()) {
    size_t start = at;
    long code = nextCode(text, at);
    if (code >= 0 && !encoding.Holds(static_cast<char32_t>(code))) appendReference(sink, code);
    else out.append(text.substr(start, at - start));
  }
  return out;
}

namespace {

// About the length of the node written: its names, values and markup without escapes
// (which only lengthen it), with a line break and indentation for each node when indented.
size_t estimatedLength(const XmlNode& root, bool indent) {
  size_t total = 0;
  size_t depth = 0;
  const XmlNode* at = &root;
  while (at) {
    total += at->name.size() * 2 + at->value.size() + 12 + (indent ? depth * 2 + 2 : 0);
    for (const XmlAttribute& attribute : at->attributes)
      total += attribute.Name().size() + attribute.Value().size() + 4;
    if (at->firstChild) {
      at = at->firstChild;
      ++depth;
      continue;
    }
    while (at && at != &root && !at->next) {
      at = at->parent;
      --depth;
    }
    at = at && at != &root ? at->next : nullptr;
  }
  return total;
}

}  // namespace

bool kcXmlWrite(const XmlNode& node, const XmlWriteRequest& request, std::wstring* out, std::wstring* failure) {
  // A large document's text is made at its length at once instead of growing through
  // copies of ever larger blocks; without room for that it grows as it is written.
  if (out->empty()) {
    const size_t estimate = estimatedLength(node, request.indent);
    if (estimate > 4096) {
      try {
        out->reserve(estimate + estimate / 16);
      } catch (const std::exception&) {
      }
    }
  }
  TextSink text(out);
  Writer writer(request, text, *failure);
  return node.type == KC_XML_DOCUMENT ? writer.Document(node) : writer.Node(node);
}

bool kcXmlWrite(const XmlNode& node, const XmlWriteRequest& request, GVTextBuffer* out, std::wstring* failure) {
  const int32_t held = out->length;
  const size_t estimate = estimatedLength(node, request.indent);
  if (estimate > 4096) {
    const size_t room = static_cast<size_t>(held) + estimate + estimate / 16;
    if (room < static_cast<size_t>(INT32_MAX / 2)) KcTextBufReserve(out, static_cast<int32_t>(room));
  }
  TextSink text(out);
  // The long markup texts are copied once the rest stands.
  std::vector<XmlLaterCopy> later;
  text.SetCopiesLater(&later);
  Writer writer(request, text, *failure);
  bool written = false;
  try {
    written = node.type == KC_XML_DOCUMENT ? writer.Document(node) : writer.Node(node);
  } catch (...) {
    out->length = held;
    if (out->text) out->text[held] = L'\0';
    throw;
  }
  if (!written) out->length = held;
  else if (!later.empty()) makeLaterCopies(out->text, later);
  if (out->text) out->text[out->length] = L'\0';
  return written;
}

bool kcXmlWriteEmptyElement(std::wstring_view name, const std::wstring_view* texts, size_t count,
                            const XmlWriteRequest& request, std::wstring* out, std::wstring* failure) {
  TextSink text(out);
  Writer writer(request, text, *failure);
  return writer.EmptyElement(name, texts, count);
}

size_t kcXmlCdataLength(const std::wstring_view* parts, size_t count) {
  // Each CR adds "]]>&#xD;<![CDATA[" around itself; each "]]>" adds "]]><![CDATA[", and
  // takes two "]" at least.
  size_t length = 9 + 3, returns = 0, brackets = 0;
  for (size_t i = 0; i < count; ++i) {
    const wchar_t* text = parts[i].data();
    const size_t size = parts[i].size();
    length += size;
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(L'\r'), bracket = _mm_set1_epi16(L']');
    for (; at + 8 <= size; at += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, cr)));
      const unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, bracket)));
      if (crs | closes) {
        returns += static_cast<size_t>(__builtin_popcount(crs)) / 2;
        brackets += static_cast<size_t>(__builtin_popcount(closes)) / 2;
      }
    }
#endif
    for (; at < size; ++at) {
      returns += text[at] == L'\r';
      brackets += text[at] == L']';
    }
  }
  return length + returns * 16 + brackets * 6;
}

bool kcXmlWriteCdata(const std::wstring_view* parts, size_t count, XmlText* out, std::wstring* failure) {
  const XmlWriteRequest request;
  TextSink text(out);
  Writer writer(request, text, *failure);
  // A "]]>" or a surrogate pair across two parts is only found in their joined text: a
  // part ending with "]" or a high surrogate ends where the next one goes on.
  const std::wstring_view* last = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].empty()) continue;
    const wchar_t end = last ? last->back() : 0;
    if (end == L']' || (end >= 0xD800 && end <= 0xDBFF)) {
      std::wstring joined;
      for (size_t k = 0; k < count; ++k) joined.append(parts[k]);
      return writer.Cdata(joined);
    }
    last = &parts[i];
  }
  return writer.Cdata(parts, count);
}

bool kcXmlWriteFile(std::wstring_view path, const std::string& bytes, std::wstring* failure) {
  std::wstring name(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *failure = L"The file cannot be created: " + name;
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 24));
    DWORD done = 0;
    if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0) break;
    written += done;
  }
  bool closed = CloseHandle(file) != 0;
  if (written != bytes.size() || !closed) {
    *failure = L"The file cannot be written: " + name;
    return false;
  }
  return true;
}

namespace {

bool blankText(std::wstring_view text) { return text.find_first_not_of(L" \t\r\n") == std::wstring_view::npos; }

}  // namespace

void XmlMarkupWriter::Reset(const XmlWriteRequest& request) {
  request_ = request;
  text_.clear();
  open_ = 0;
  complete_ = false;
  failures_ = 0;
  failedNode_ = false;
  spent_ = false;
}

void XmlMarkupWriter::Fail(std::wstring_view text) {
  failedText_.assign(text);
  ++failures_;
  failedNode_ = false;
}

XmlText XmlMarkupWriter::TakeText() {
  XmlText taken;
  taken.swap(text_);
  // A markup node keeps its text's room: room well beyond the text goes back, and the
  // next part starts with the room this one took.
  if (taken.capacity() > taken.size() + taken.size() / 8 + 64) taken.shrink_to_fit();
  try {
    text_.reserve(taken.size() + taken.size() / 32 + 32);
  } catch (const std::bad_alloc&) {
  }
  spent_ = true;
  return taken;
}

bool XmlMarkupWriter::EscapedValue(std::wstring_view value, XmlText* out) {
  TextSink sink(out);
  Writer writer(request_, sink, failure_);
  return writer.Escaped(value, true);
}

bool XmlMarkupWriter::StartTag(Frame& frame, bool empty) {
  for (size_t i = 0; i < frame.attributeCount; ++i)
    if (frame.attributes[i].failed) Fail(frame.attributes[i].failedValue);
  TextSink out(&text_);
  if (!empty) {
    out += L'>';
  } else if (request_.expandEmptyTags) {
    out += L"></";
    out.append(frame.name.data(), frame.name.size());
    out += L'>';
  } else {
    out += L"/>";
  }
  frame.started = true;
  return true;
}

bool XmlMarkupWriter::BeginContent(bool blank, bool mixed, bool node) {
  if (open_ == 0) return false;
  Frame& frame = frames_[open_ - 1];
  if (!frame.started) {
    StartTag(frame, false);
    frame.contentStart = text_.size();
  }
  frame.mixed = frame.mixed || mixed;
  frame.anyNode = frame.anyNode || node;
  // A node of an element without text so far gets its line at once, as the element is
  // mostly one of elements; End makes good a guess that was wrong.
  const bool broken = request_.indent && node && !frame.mixed;
  if (broken) {
    TextSink out(&text_);
    out += L"\r\n";
    out.append(static_cast<size_t>(request_.depth + open_) * 2, L' ');
    ++frame.breaks;
  }
  frame.exact = frame.exact && broken && !blank;
  if (frame.childCount == frame.children.size()) frame.children.emplace_back();
  frame.children[frame.childCount++] = {text_.size(), text_.size(), blank};
  return true;
}

void XmlMarkupWriter::EndContent() {
  if (open_ == 0) return;
  Frame& frame = frames_[open_ - 1];
  frame.children[frame.childCount - 1].end = text_.size();
}

bool XmlMarkupWriter::Start(std::wstring_view name) {
  if (complete_ || !kcXmlIsName(name)) return false;
  const size_t textBefore = text_.size();
  size_t parentChildren = 0, parentBreaks = 0;
  bool parentMixed = false, parentAnyNode = false, parentStarted = false, parentExact = true;
  if (open_ > 0) {
    const Frame& parent = frames_[open_ - 1];
    parentChildren = parent.childCount;
    parentBreaks = parent.breaks;
    parentExact = parent.exact;
    parentMixed = parent.mixed;
    parentAnyNode = parent.anyNode;
    parentStarted = parent.started;
    if (!BeginContent(false, false, true)) return false;
  }
  if (open_ == frames_.size()) frames_.emplace_back();
  Frame& frame = frames_[open_++];
  frame.textBefore = textBefore;
  frame.parentChildren = parentChildren;
  frame.parentMixed = parentMixed;
  frame.parentAnyNode = parentAnyNode;
  frame.parentStarted = parentStarted;
  frame.parentBreaks = parentBreaks;
  frame.parentExact = parentExact;
  frame.breaks = 0;
  frame.exact = true;
  frame.name.assign(name);
  frame.attributeCount = 0;
  frame.names = 0;
  frame.started = false;
  text_ += L'<';
  text_.append(name.data(), name.size());
  frame.childCount = 0;
  frame.mixed = false;
  frame.anyNode = false;
  return true;
}

bool XmlMarkupWriter::Attribute(std::wstring_view name, std::wstring_view value) {
  if (open_ == 0 || frames_[open_ - 1].started || name.empty()) return false;
  Frame& frame = frames_[open_ - 1];
  // A name of a length and first character no attribute of the tag has is new.
  const uint64_t sign = kcXmlNameSign(name);
  for (size_t i = (frame.names & sign) ? 0 : frame.attributeCount; i < frame.attributeCount; ++i) {
    AttributeMark& mark = frame.attributes[i];
    // Most names differ in length or first character already.
    if (mark.nameLength != name.size() || text_[mark.nameStart] != name[0] ||
        std::wstring_view(text_.data() + mark.nameStart, mark.nameLength) != name)
      continue;
    // A name set again keeps its place: its value is written again where it stands.
    scratch_.clear();
    mark.failed = !EscapedValue(value, &scratch_);
    if (mark.failed) mark.failedValue.assign(value);
    const size_t was = mark.valueEnd - mark.valueStart;
    text_.replace(mark.valueStart, was, scratch_);
    mark.valueEnd = mark.valueStart + scratch_.size();
    for (size_t j = i + 1; j < frame.attributeCount; ++j) {
      AttributeMark& after = frame.attributes[j];
      after.nameStart = after.nameStart - was + scratch_.size();
      after.valueStart = after.valueStart - was + scratch_.size();
      after.valueEnd = after.valueEnd - was + scratch_.size();
    }
    return true;
  }
  if (frame.attributeCount == frame.attributes.size()) frame.attributes.emplace_back();
  AttributeMark& mark = frame.attributes[frame.attributeCount++];
  frame.names |= sign;
  // The value's plain start is copied as it is, the rest (mostly none) escaped after it.
  const size_t plain = plainRun(value.data(), value.size());
  text_.reserve(text_.size() + name.size() + plain + 4);
  text_ += L' ';
  mark.nameStart = text_.size();
  mark.nameLength = name.size();
  // A short name goes in unit by unit, within the room just made, without a call to copy it.
  if (name.size() <= 8) {
    for (const wchar_t unit : name) text_ += unit;
  } else {
    text_.append(name.data(), name.size());
  }
  text_ += L'=';
  text_ += L'"';
  mark.valueStart = text_.size();
  text_.append(value.data(), plain);
  mark.failed = plain < value.size() && !EscapedValue(value.substr(plain), &text_);
  if (mark.failed) mark.failedValue.assign(value);
  mark.valueEnd = text_.size();
  text_ += L'"';
  return true;
}

bool kcXmlEscapeAttributeValue(std::wstring_view value, std::wstring* out) {
  const XmlWriteRequest request;
  std::wstring failure;
  TextSink sink(out);
  Writer writer(request, sink, failure);
  return writer.Escaped(value, true);
}

namespace {

// The texts of attributes are short: they are copied without a call, up to 64 units in
// blocks of eight and a last block of eight that overlaps the one before it, fewer than
// eight as two overlapping halves. The two texts never overlap.
inline __attribute__((always_inline)) wchar_t* copyUnits(wchar_t* to, const wchar_t* from, size_t count) {
  if (count > 64) {
    memcpy(to, from, count * sizeof(wchar_t));
  } else if (count >= 8) {
#if defined(__SSE2__)
    for (size_t at = 0; at + 8 < count; at += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 8),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 8)));
#else
    memcpy(to, from, count * sizeof(wchar_t));
#endif
  } else if (count >= 4) {
    uint64_t head, tail;
    memcpy(&head, from, 8);
    memcpy(&tail, from + count - 4, 8);
    memcpy(to, &head, 8);
    memcpy(to + count - 4, &tail, 8);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
  return to + count;
}

}  // namespace

bool XmlMarkupWriter::Attributes(const XmlAttributeMarkup& made, const std::wstring_view* holes) {
  if (open_ == 0 || frames_[open_ - 1].started) return false;
  const std::wstring_view text(made.text);
  // Names new to the tag and holes whose texts can be written: the markup is written in
  // one stretch, the made texts as they stand.
  constexpr size_t kMostHoles = 32;
  const size_t holeCount = made.runs.size() - 1;
  bool each = request_.encoding != nullptr || made.repeated || holeCount > kMostHoles;
  {
    const Frame& frame = frames_[open_ - 1];
    // Only a name whose length and first character a name on the tag has may be there.
    for (size_t a = 0; a < made.attributes.size() && !each && (frame.names & made.signs); ++a) {
      if (!(frame.names & made.attributes[a].sign)) continue;
      const std::wstring_view name = made.Name(made.attributes[a]);
      for (size_t i = 0; i < frame.attributeCount && !each; ++i) {
        const AttributeMark& mark = frame.attributes[i];
        each = mark.nameLength == name.size() && text_[mark.nameStart] == name[0] &&
               std::wstring_view(text_.data() + mark.nameStart, mark.nameLength) == name;
      }
    }
  }
  // The holes' texts as they are written: one with units to escape is escaped into the
  // scratch text first (and found there once every hole is done); one that cannot be
  // written goes the way of each.
  const wchar_t* texts[kMostHoles];
  size_t sizes[kMostHoles], escapedAt[kMostHoles];
  size_t length = made.markup.size();
  bool escaped = false;
  for (size_t i = 0; i < holeCount && !each; ++i) {
    const std::wstring_view hole = holes[made.runs[i].hole];
    texts[i] = hole.data();
    sizes[i] = hole.size();
    // Most holes are a few units: those are looked at here.
    size_t plain = 0;
    if (hole.size() < 8)
      while (plain < hole.size() && plainUnit(hole[plain])) ++plain;
    else plain = plainRun(hole.data(), hole.size());
    if (plain != hole.size()) {
      if (!escaped) scratch_.clear();
      escaped = true;
      const size_t at = scratch_.size();
      scratch_.append(hole.data(), plain);
      each = !EscapedValue(hole.substr(plain), &scratch_);
      texts[i] = nullptr;
      sizes[i] = scratch_.size() - at;
      escapedAt[i] = at;
    }
    length += sizes[i];
  }
  for (size_t i = 0; escaped && !each && i < holeCount; ++i)
    if (!texts[i]) texts[i] = scratch_.data() + escapedAt[i];
  if (!each) {
    Frame& frame = frames_[open_ - 1];
    const size_t start = text_.size();
    text_.resize(start + length);
    wchar_t* out = text_.data() + start;
    const wchar_t* const markup = made.markup.data();
    size_t shifts[kMostHoles + 1];
    shifts[0] = 0;
    for (size_t i = 0; i < made.runs.size(); ++i) {
      const XmlAttributeMarkup::Run& run = made.runs[i];
      out = copyUnits(out, markup + run.at, run.length);
      if (i == holeCount) break;
      out = copyUnits(out, texts[i], sizes[i]);
      shifts[i + 1] = shifts[i] + sizes[i];
    }
    const size_t first = frame.attributeCount;
    frame.attributeCount += made.attributes.size();
    if (frame.attributes.size() < frame.attributeCount) frame.attributes.resize(frame.attributeCount);
    AttributeMark* mark = frame.attributes.data() + first;
    for (const XmlAttributeMarkup::Attribute& attribute : made.attributes) {
      mark->nameStart = start + attribute.nameMark + shifts[attribute.holesBefore];
      mark->nameLength = attribute.nameLength;
      mark->valueStart = start + attribute.valueMark + shifts[attribute.holesBefore];
      mark->valueEnd = start + attribute.endMark + shifts[attribute.holesThrough];
      mark->failed = false;
      ++mark;
    }
    frame.names |= made.signs;
    return true;
  }
  for (const XmlAttributeMarkup::Attribute& attribute : made.attributes) {
    const std::wstring_view name = made.Name(attribute);
    const XmlAttributeMarkup::Piece* pieces = made.pieces.data() + attribute.first;
    // The texts were escaped without an encoding: a name set already, an encoding or a
    // hole that cannot be written takes the value whole through Attribute.
    Frame& frame = frames_[open_ - 1];
    bool whole = request_.encoding != nullptr;
    for (size_t i = 0; i < frame.attributeCount && !whole; ++i) {
      const AttributeMark& mark = frame.attributes[i];
      whole = mark.nameLength == name.size() && text_[mark.nameStart] == name[0] &&
              std::wstring_view(text_.data() + mark.nameStart, mark.nameLength) == name;
    }
    if (!whole) {
      const size_t before = text_.size();
      text_ += L' ';
      const size_t nameStart = text_.size();
      text_.append(name.data(), name.size());
      text_ += L"=\"";
      const size_t valueStart = text_.size();
      for (size_t i = 0; i < attribute.count && !whole; ++i) {
        const XmlAttributeMarkup::Piece& piece = pieces[i];
        if (piece.hole == SIZE_MAX) text_.append(text.data() + piece.at, piece.length);
        else whole = !EscapedValue(holes[piece.hole], &text_);
      }
      if (!whole) {
        if (frame.attributeCount == frame.attributes.size()) frame.attributes.emplace_back();
        AttributeMark& mark = frame.attributes[frame.attributeCount++];
        mark.nameStart = nameStart;
        mark.nameLength = name.size();
        mark.valueStart = valueStart;
        mark.valueEnd = text_.size();
        mark.failed = false;
        frame.names |= kcXmlNameSign(name);
        text_ += L'"';
        continue;
      }
      text_.resize(before);
    }
    std::wstring value;
    for (size_t i = 0; i < attribute.count; ++i) {
      const XmlAttributeMarkup::Piece& piece = pieces[i];
      if (piece.hole == SIZE_MAX) value.append(text.data() + piece.rawAt, piece.rawLength);
      else value.append(holes[piece.hole]);
    }
    Attribute(name, value);
  }
  return true;
}

bool XmlMarkupWriter::Text(std::wstring_view text) {
  const bool blank = blankText(text);
  if (!BeginContent(blank, !blank, false)) return false;
  TextSink out(&text_);
  Writer writer(request_, out, failure_);
  if (!writer.Escaped(text, false)) Fail(text);
  EndContent();
  return true;
}

bool XmlMarkupWriter::Node(const XmlNode& node) {
  if (node.type == KC_XML_DOCUMENT || node.type == KC_XML_ATTRIBUTE) return false;
  const bool blank = Writer::IsBlank(node);
  const bool mixed = node.type == KC_XML_CDATA || (node.type == KC_XML_TEXT && !blank);
  if (!BeginContent(blank, mixed, node.type != KC_XML_TEXT)) return false;
  XmlWriteRequest request = request_;
  request.depth = request_.depth + static_cast<int>(open_);
  TextSink out(&text_);
  Writer writer(request, out, failure_);
  const size_t before = text_.size();
  if (!writer.Node(node)) {
    text_.resize(before);
    ++failures_;
    failedNode_ = true;
  }
  EndContent();
  return true;
}

bool XmlMarkupWriter::Cancel() {
  if (open_ == 0 || frames_[open_ - 1].started) return false;
  const Frame& frame = frames_[--open_];
  text_.resize(frame.textBefore);
  if (open_ > 0) {
    Frame& parent = frames_[open_ - 1];
    parent.childCount = frame.parentChildren;
    parent.mixed = frame.parentMixed;
    parent.anyNode = frame.parentAnyNode;
    parent.started = frame.parentStarted;
    parent.breaks = frame.parentBreaks;
    parent.exact = frame.parentExact;
  }
  return true;
}

bool XmlMarkupWriter::End(bool endTag) {
  if (open_ == 0) return false;
  Frame& frame = frames_[open_ - 1];
  const int depth = request_.depth + static_cast<int>(open_) - 1;
  TextSink out(&text_);
  if (!frame.started) {
    // Without content: an empty tag, or with `endTag` the element of one empty text.
    StartTag(frame, !endTag);
    if (endTag) {
      out += L"</";
      out.append(frame.name.data(), frame.name.size());
      out += L'>';
    }
  } else {
    // The writer puts each child of an element of elements on a line of its own and
    // leaves out its blank texts; other content stands as it is.
    const bool indented = request_.indent && !frame.mixed && frame.anyNode;
    if (indented ? !frame.exact : frame.breaks > 0) {
      scratch_.assign(text_.data() + frame.contentStart, text_.size() - frame.contentStart);
      text_.resize(frame.contentStart);
      for (size_t i = 0; i < frame.childCount; ++i) {
        const Child& child = frame.children[i];
        if (indented && child.blank) continue;
        if (indented) {
          out += L"\r\n";
          out.append(static_cast<size_t>(depth + 1) * 2, L' ');
        }
        out.append(scratch_.data() + (child.start - frame.contentStart), child.end - child.start);
      }
    }
    if (indented) {
      out += L"\r\n";
      out.append(static_cast<size_t>(depth) * 2, L' ');
    }
    out += L"</";
    out.append(frame.name.data(), frame.name.size());
    out += L'>';
  }
  --open_;
  if (open_ == 0) complete_ = true;
  else EndContent();
  return true;
}
