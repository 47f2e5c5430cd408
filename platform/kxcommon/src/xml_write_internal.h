// The XML service's writer: a node tree as text, and text as the bytes of an encoding.
#pragma once

#include "kxcommon/kc_textbuf.h"
#include "xml_node_internal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An encoding the writer can produce and the parser read.
struct XmlEncoding {
  enum Form { kUtf8, kUtf16Bom, kUtf16Le, kUtf16Be, kLatin1, kAscii, kWindows1252 };
  Form form;
  // 1 when the encoding holds the code point.
  bool Holds(char32_t code) const;
};

// The encoding of a name (letter case aside); false when the writer knows none.
bool kcXmlFindEncoding(std::wstring_view name, XmlEncoding* encoding);

// The text in the encoding, with a byte-order mark for "UTF-16". Every character must
// be one the encoding holds (the writer made sure). Throws std::bad_alloc.
std::string kcXmlEncode(std::wstring_view text, const XmlEncoding& encoding);

// The text with each character the encoding cannot hold as a character reference.
// Throws std::bad_alloc.
std::wstring kcXmlReferenceUnheld(std::wstring_view text, const XmlEncoding& encoding);

// What the writer needs of a write.
struct XmlWriteRequest {
  const XmlEncoding* encoding = nullptr;  // null: the text stays UTF-16, nothing is referenced
  std::wstring_view declaredEncoding;     // the declaration's encoding, when not empty
  bool indent = false;
  bool expandEmptyTags = false;
  bool addDeclaration = false;  // write one when the document has none
  int depth = 0;                // the indentation depth of the node written (not of a document)
};

// The node (a document writes all its children) as text. False, with the reason in
// `failure`, when a character cannot be written (it is not an XML character, or it
// stands in a name, comment or processing instruction the encoding cannot hold).
// Throws std::bad_alloc.
bool kcXmlWrite(const XmlNode& node, const XmlWriteRequest& request, std::wstring* out, std::wstring* failure);
// The same appended to a text buffer; on failure the buffer holds what it held.
bool kcXmlWrite(const XmlNode& node, const XmlWriteRequest& request, GVTextBuffer* out, std::wstring* failure);

// An element without children, of `name` and `count` attributes (texts holds each name
// followed by its value), appended to `out` as the writer writes such an element. False,
// with the reason in `failure`, as kcXmlWrite. Throws std::bad_alloc.
bool kcXmlWriteEmptyElement(std::wstring_view name, const std::wstring_view* texts, size_t count,
                            const XmlWriteRequest& request, std::wstring* out, std::wstring* failure);

// A CDATA node of the parts' joined text appended to `out` as the writer writes it without
// an encoding ("]]>" split over two sections, a CR referenced between them). False, with
// the reason in `failure` and part of the text in `out`, when the text holds a character
// XML cannot hold. Throws std::bad_alloc.
bool kcXmlWriteCdata(const std::wstring_view* parts, size_t count, XmlText* out, std::wstring* failure);
// The most characters kcXmlWriteCdata appends for the parts.
size_t kcXmlCdataLength(const std::wstring_view* parts, size_t count);

// Writes bytes to a new file (replacing one); false with the reason in `failure`.
bool kcXmlWriteFile(std::wstring_view path, const std::string& bytes, std::wstring* failure);
// Writes the text in the encoding's bytes (as kcXmlEncode makes them) to a new file
// (replacing one), as kcXmlWriteFile writes them; false with the reason in `failure`.
bool kcXmlWriteEncodedFile(std::wstring_view path, std::wstring_view text, const XmlEncoding& encoding,
                           std::wstring* failure);

// Attributes made ready for many start tags of a markup writer: `text` holds the names
// and each value's texts, raw and escaped for an attribute (without an encoding).
// A copy of `count` units of `text` to make at `at` of a text being written.
struct XmlLaterCopy {
  size_t at;
  const wchar_t* text;
  size_t count;
};

// The bit of a start tag's names that an attribute name of its length and first character
// sets: a name whose bit the tag lacks is new to it.
inline uint64_t kcXmlNameSign(std::wstring_view name) {
  return uint64_t{1} << ((name.size() * 7 + static_cast<size_t>(name[0])) & 63);
}

struct XmlAttributeMarkup {
  struct Piece {
    size_t rawAt = 0, rawLength = 0;  // the text as given
    size_t at = 0, length = 0;        // escaped
    size_t hole = SIZE_MAX;           // or the hole's number
  };
  struct Attribute {
    size_t nameAt = 0, nameLength = 0;
    size_t first = 0, count = 0;  // its value's pieces
    // In `markup`: the name, the value's start and end; the holes met before the name
    // and up to the value's end.
    size_t nameMark = 0, valueMark = 0, endMark = 0;
    size_t holesBefore = 0, holesThrough = 0;
    uint64_t sign = 0;  // kcXmlNameSign of the name
  };
  // A stretch of `markup`, followed by the text of the hole `hole` (SIZE_MAX: none).
  struct Run {
    size_t at = 0, length = 0;
    size_t hole = SIZE_MAX;
  };
  std::wstring text;
  std::vector<Attribute> attributes;
  std::vector<Piece> pieces;
  size_t holes = 0;
  std::wstring markup;  // every attribute's markup, the holes' texts left out
  std::vector<Run> runs;
  bool repeated = false;  // a name stands twice
  uint64_t signs = 0;     // every name's sign
  std::wstring_view Name(const Attribute& attribute) const {
    return std::wstring_view(text).substr(attribute.nameAt, attribute.nameLength);
  }
};

// Appends `value` to `out` escaped for an attribute as the markup writer escapes it; false
// when it holds a character XML cannot hold. Throws std::bad_alloc.
bool kcXmlEscapeAttributeValue(std::wstring_view value, std::wstring* out);

// An element and its content written as markup one step at a time, as the writer writes
// the same nodes standing at `request.depth` (its indentation and empty-tag option): a
// part of a document that is only ever written then needs no nodes. A start tag stays
// open for attributes until the element's first content or its end. The steps answer
// false when they do not fit where the writer stands (an attribute after content, an end
// without an open element, a second element at the outermost place) and leave the
// markup as it was. A text the writer cannot write sets Failed() and is kept as
// FailedText() (a node that cannot be written sets FailedNode() instead), and is left out
// of the markup. Throws std::bad_alloc.
class XmlMarkupWriter {
 public:
  explicit XmlMarkupWriter(const XmlWriteRequest& request) : request_(request) {}
  // Empty again for a new element written by `request`, keeping the room it has.
  void Reset(const XmlWriteRequest& request);
  // Its markup is taken: it answers as complete with nothing more to write (every step
  // refused) until Reset.
  void Spend() {
    text_.clear();
    spent_ = true;
  }
  // Spend, giving the markup away instead of dropping it.
  XmlText TakeText();
  bool Start(std::wstring_view name);
  // Sets the attribute of the element started last (a name set again keeps its place).
  // The caller has checked that `name` is an XML name.
  bool Attribute(std::wstring_view name, std::wstring_view value);
  // Attribute of each of `made` in turn, holes[i] the text of its hole i; false, with
  // nothing written, when the element takes no attributes.
  bool Attributes(const XmlAttributeMarkup& made, const std::wstring_view* holes);
  bool Text(std::wstring_view text);
  // A node with its subtree, at its place in the element started last.
  bool Node(const XmlNode& node);
  // With `endTag`, an element without content is written with an end tag, as one holding
  // an empty text.
  bool End(bool endTag);
  // Drops the element started last while its start tag is open: the markup is as it was
  // before Start.
  bool Cancel();
  // Open elements; true once the outermost element has ended.
  size_t Open() const { return open_; }
  bool Complete() const { return complete_ && !spent_; }
  bool Failed() const { return failures_ > 0; }
  size_t Failures() const { return failures_; }
  const std::wstring& FailedText() const { return failedText_; }
  bool FailedNode() const { return failedNode_; }
  const XmlText& Text() const { return text_; }

 private:
  struct Child {
    size_t start, end;
    bool blank;
  };
  // An attribute of the open start tag, written in the text at once: its name at
  // [nameStart, nameStart + nameLength), its escaped value at [valueStart, valueEnd).
  struct AttributeMark {
    size_t nameStart, nameLength, valueStart, valueEnd;
    bool failed;               // the value cannot be written: the tag's end reports it
    std::wstring failedValue;  // kept only when `failed`
  };
  struct Frame {
    std::wstring name;
    std::vector<AttributeMark> attributes;  // the first `attributeCount`
    size_t attributeCount = 0;
    uint64_t names = 0;    // a bit for each length and first character of the attributes' names
    bool started = false;  // the start tag is closed: "<name" and the attributes stand from Start on
    size_t contentStart = 0;
    std::vector<Child> children;  // the first `childCount`
    size_t childCount = 0;
    bool mixed = false;    // holds CDATA or text that is not blank
    bool anyNode = false;  // holds a node other than text
    size_t breaks = 0;     // children given their line at once
    bool exact = true;     // each child has its line, and none is blank

    // The parent's state before this element (Cancel restores it).
    size_t textBefore = 0, parentChildren = 0, parentBreaks = 0;
    bool parentMixed = false, parentAnyNode = false, parentStarted = false, parentExact = true;
  };
  // Writes the open start tag of the innermost element and opens a child record there;
  // false at the outermost place.
  bool BeginContent(bool blank, bool mixed, bool node);
  void EndContent();
  // Closes the open start tag of `frame`, reporting the values that cannot be written.
  bool StartTag(Frame& frame, bool empty);
  void Fail(std::wstring_view text);
  // Appends `value` escaped for an attribute; false when it cannot be written.
  bool EscapedValue(std::wstring_view value, XmlText* out);

  XmlWriteRequest request_;
  XmlText text_, scratch_;  // the markup, made as a node's text
  std::wstring failure_, failedText_;
  std::vector<Frame> frames_;  // the first open_ are open; the rest keep their room
  size_t open_ = 0;
  bool complete_ = false;
  size_t failures_ = 0;
  bool failedNode_ = false;
  bool spent_ = false;
};
