// The rows of an export written as text, character for character as the XML
// service's writer writes the nodes they would be.
#include <stdio.h>
#include <wchar.h>

#include "kxcommon/kc_xml.h"
#include "files/xml/template_items_internal.h"

namespace {

// The code point at `at` (advancing it); -1 for a surrogate without its partner.
long NextCode(const wchar_t* text, size_t length, size_t& at) {
  const unsigned unit = static_cast<char16_t>(text[at++]);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (at < length) {
      const unsigned low = static_cast<char16_t>(text[at]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++at;
        return static_cast<long>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      }
    }
    return -1;
  }
  return unit >= 0xDC00 && unit <= 0xDFFF ? -1 : static_cast<long>(unit);
}

// The length of a name or a replacement: they are a few characters long, for which a loop
// here is quicker than the call into the C runtime that appending the bare text makes.
size_t TextLength(const wchar_t* text) {
  const wchar_t* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

bool IsXmlChar(long code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

}  // namespace

GVXMLRowWriter::GVXMLRowWriter(GVXML* document, bool indent, bool expandEmptyTags, int depth, bool breaks)
    : document_(document), indent_(indent), expand_(expandEmptyTags), breaks_(breaks), depth_(depth) {}

bool GVXMLRowWriter::Blank(const wchar_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] != L' ' && text[i] != L'\t' && text[i] != L'\r' && text[i] != L'\n') return false;
  return true;
}

void GVXMLRowWriter::Break(std::wstring& out, int depth) {
  out += L"\r\n";
  out.append(static_cast<size_t>(depth) * 2, L' ');
}

// The text that stands for a character where it stands, or null when it stands as
// itself: markup characters as entities, a CR (which a parser makes a LF) and, in an
// attribute, LF and TAB (made blanks) as character references.
const wchar_t* GVXMLRowWriter::Replacement(long code, Where where) {
  const bool text = where == kText || where == kAttribute;
  switch (code) {
    case L'&':
      return text ? L"&amp;" : nullptr;
    case L'<':
      return text ? L"&lt;" : nullptr;
    case L'>':
      return text ? L"&gt;" : nullptr;
    case L'"':
      return where == kAttribute ? L"&quot;" : nullptr;
    case L'\r':
      return text ? L"&#xD;" : where == kCdata ? L"]]>&#xD;<![CDATA[" : nullptr;
    case L'\n':
      return where == kAttribute ? L"&#xA;" : nullptr;
    case L'\t':
      return where == kAttribute ? L"&#x9;" : nullptr;
    default:
      return nullptr;
  }
}

void GVXMLRowWriter::Put(std::wstring& out, const wchar_t* text, size_t length, Where where) {
  size_t at = 0;
  while (at < length) {
    size_t run = at;
    while (run < length) {
      const wchar_t c = text[run];
      if (c < 0x20 || c > 0x7E || c == L'&' || c == L'<' || c == L'>' || c == L'"') break;
      ++run;
    }
    if (run > at) {
      out.append(text + at, run - at);
      at = run;
      continue;
    }
    const size_t start = at;
    const long code = NextCode(text, length, at);
    if (!IsXmlChar(code)) {
      if (failure_.empty()) {
        wchar_t described[64];
        if (code < 0) _snwprintf(described, 64, L"an unpaired surrogate");
        else _snwprintf(described, 64, L"U+%04lX", code);
        described[63] = L'\0';
        failure_ = std::wstring(L"The character ") + described + L" cannot be written in XML";
      }
      continue;
    }
    if (const wchar_t* replacement = Replacement(code, where)) {
      out.append(replacement, TextLength(replacement));
      continue;
    }
    out.append(text + start, at - start);
  }
}

bool GVXMLRowWriter::BeginNode(int kind, bool blank) {
  if (!open_.empty() || !breaks_) return true;
  if (kind == KC_XML_TEXT && blank) return false;
  if (written_) Break(out_, depth_);
  written_ = true;
  return true;
}

void GVXMLRowWriter::EndNode(size_t start, int kind, bool blank) {
  if (!open_.empty()) children_.push_back({start, out_.size(), kind, blank});
}

void GVXMLRowWriter::TextNode(const wchar_t* text, size_t length) {
  const bool blank = Blank(text, length);
  if (!BeginNode(KC_XML_TEXT, blank)) return;
  const size_t start = out_.size();
  Put(out_, text, length, kText);
  EndNode(start, KC_XML_TEXT, blank);
}

void GVXMLRowWriter::CdataNode(const wchar_t* text, size_t length) {
  if (!BeginNode(KC_XML_CDATA, false)) return;
  const size_t start = out_.size();
  out_ += L"<![CDATA[";
  // "]]>" would end the section: it is split over two sections.
  const std::wstring_view whole(text, length);
  size_t from = 0;
  for (size_t end; (end = whole.find(L"]]>", from)) != std::wstring_view::npos; from = end + 2) {
    Put(out_, text + from, end + 2 - from, kCdata);
    out_ += L"]]><![CDATA[";
  }
  Put(out_, text + from, length - from, kCdata);
  out_ += L"]]>";
  EndNode(start, KC_XML_CDATA, false);
}

void GVXMLRowWriter::CommentNode(const wchar_t* text, size_t length) {
  if (!BeginNode(KC_XML_COMMENT, false)) return;
  const size_t start = out_.size();
  // "--" may not stand in a comment, nor "-" at its end.
  content_.clear();
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == L'-' && !content_.empty() && content_.back() == L'-') content_ += L' ';
    content_ += text[i];
  }
  if (!content_.empty() && content_.back() == L'-') content_ += L' ';
  out_ += L"<!--";
  Put(out_, content_.data(), content_.size(), kMarkup);
  out_ += L"-->";
  EndNode(start, KC_XML_COMMENT, false);
}

void GVXMLRowWriter::ProcessingInstruction(const wchar_t* target, const wchar_t* data) {
  if (!BeginNode(KC_XML_PROCESSING_INSTRUCTION, false)) return;
  const size_t start = out_.size();
  out_ += L"<?";
  out_ += target ? target : L"";
  if (data && *data) {
    content_ = data;
    for (size_t at; (at = content_.find(L"?>")) != std::wstring::npos;) content_.insert(at + 1, L" ");
    out_ += L' ';
    Put(out_, content_.data(), content_.size(), kMarkup);
  }
  out_ += L"?>";
  EndNode(start, KC_XML_PROCESSING_INSTRUCTION, false);
}

void GVXMLRowWriter::Open(const wchar_t* name, bool provisional) {
  BeginNode(KC_XML_ELEMENT, false);
  open_.push_back({out_.size(), children_.size(), attributes_.size(), name != nullptr, name && provisional});
  if (name) {
    out_ += L'<';
    out_.append(name, TextLength(name));
    out_ += L'>';
  }
}

void GVXMLRowWriter::Attribute(const wchar_t* name, const wchar_t* value, size_t length) {
  if (open_.empty() || !name || (open_.back().tagWritten && !open_.back().provisional)) return;
  for (size_t i = open_.back().firstAttribute; i < attributes_.size(); ++i) {
    if (attributes_[i].first == name) {
      attributes_[i].second.assign(value, length);
      return;
    }
  }
  attributes_.emplace_back(name, std::wstring(value, length));
}

void GVXMLRowWriter::Nil() {
  Attribute(L"xsi:nil", L"true", 4);
  wroteNil_ = true;
}

void GVXMLRowWriter::Close(const wchar_t* name) {
  if (open_.empty()) return;
  const Frame frame = open_.back();
  const int depth = depth_ + static_cast<int>(open_.size()) - 1;
  const size_t nameLength = TextLength(name);
  // The start tag written at Open stands for the element's unless attributes came since.
  const bool tagStands = frame.tagWritten && attributes_.size() == frame.firstAttribute;
  // The start tag with the attributes, which an element opened with its name already has
  // in front of its children.
  const auto startTag = [&] {
    tag_.assign(1, L'<');
    tag_.append(name, nameLength);
    for (size_t i = frame.firstAttribute; i < attributes_.size(); ++i) {
      tag_ += L' ';
      tag_ += attributes_[i].first;
      tag_ += L"=\"";
      Put(tag_, attributes_[i].second.data(), attributes_[i].second.size(), kAttribute);
      tag_ += L'"';
    }
  };
  if (children_.size() == frame.firstChild) {
    startTag();
    if (expand_) {
      tag_ += L"></";
      tag_.append(name, nameLength);
      tag_ += L'>';
    } else {
      tag_ += L"/>";
    }
    out_.resize(frame.start);
    out_ += tag_;
  } else {
    // The children go on lines of their own when they are elements and blank text.
    bool any = false, elementOnly = indent_, blankText = false;
    for (size_t i = frame.firstChild; i < children_.size() && elementOnly; ++i) {
      const Child& child = children_[i];
      if (child.kind == KC_XML_CDATA || (child.kind == KC_XML_TEXT && !child.blank)) elementOnly = false;
      if (child.kind != KC_XML_TEXT) any = true;
      if (child.kind == KC_XML_TEXT && child.blank) blankText = true;
    }
    if (elementOnly && any && tagStands && !blankText) {
      // Each child moves once, the last first, to make room for the line breaks in front
      // of it; the start tag stays where it was written.
      const size_t step = 2 + 2 * static_cast<size_t>(depth + 1);
      const size_t count = children_.size() - frame.firstChild;
      const size_t oldEnd = out_.size();
      out_.resize(oldEnd + count * step + 2 + 2 * static_cast<size_t>(depth));
      wchar_t* text = out_.data();
      size_t to = out_.size();
      to -= 2 + 2 * static_cast<size_t>(depth);
      text[to] = L'\r';
      text[to + 1] = L'\n';
      wmemset(text + to + 2, L' ', 2 * static_cast<size_t>(depth));
      for (size_t i = children_.size(); i-- > frame.firstChild;) {
        const Child& child = children_[i];
        const size_t length = child.end - child.start;
        to -= length;
        wmemmove(text + to, text + child.start, length);
        to -= step;
        text[to] = L'\r';
        text[to + 1] = L'\n';
        wmemset(text + to + 2, L' ', step - 2);
      }
    } else if (elementOnly && any) {
      startTag();
      tag_ += L'>';
      content_.clear();
      for (size_t i = frame.firstChild; i < children_.size(); ++i) {
        const Child& child = children_[i];
        if (child.kind == KC_XML_TEXT && child.blank) continue;
        Break(content_, depth + 1);
        content_.append(out_, child.start, child.end - child.start);
      }
      Break(content_, depth);
      out_.resize(frame.start);
      out_ += tag_;
      out_ += content_;
    } else if (!frame.tagWritten) {
      startTag();
      tag_ += L'>';
      out_.insert(frame.start, tag_);
    } else if (!tagStands) {
      startTag();
      tag_ += L'>';
      out_.replace(frame.start, nameLength + 2, tag_);
    }
    out_ += L"</";
    out_.append(name, nameLength);
    out_ += L'>';
  }
  children_.resize(frame.firstChild);
  attributes_.resize(frame.firstAttribute);
  open_.pop_back();
  EndNode(frame.start, KC_XML_ELEMENT, false);
}
