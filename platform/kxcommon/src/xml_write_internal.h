// The XML service's writer: a node tree as text, and text as the bytes of an encoding.
#pragma once

#include "kxcommon/kc_textbuf.h"
#include "xml_node_internal.h"

#include <string>
#include <string_view>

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

// Writes bytes to a new file (replacing one); false with the reason in `failure`.
bool kcXmlWriteFile(std::wstring_view path, const std::string& bytes, std::wstring* failure);
