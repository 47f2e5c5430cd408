// The XML service: documents, nodes, a safe parser and a writer of our own.
//
// Every object is reference counted (IUnknown) and may be released from any module;
// a document and its nodes are used by one thread at a time. Text crosses the service
// as string objects (kc_string.h): arguments are borrowed, out strings and out nodes
// carry one reference the caller releases, and every out parameter is set to null
// (or 0) before anything can fail.
//
// Parsing never resolves an external id: no external DTD subset, external entity or
// external parameter entity is read, from a file or from the network. Parameter
// entities are not expanded; internal entity expansion stops the parse after 10,000
// expansions or 1 MB of expanded text. Namespaces are not processed and no document
// is validated. A DOCTYPE is allowed; its internal subset is kept as text.
//
// Node types are the DOM's, plus 13 for the XML declaration, which stands as a node
// before the document element (its first child, when present).
//
// The writer writes the document in a named encoding. A character the encoding cannot
// hold becomes a character reference in text and attribute values; "--" in comment
// text is broken up by a blank so that the comment stays well-formed.
#pragma once

#include "kxcommon/kc_string.h"
#include "kxcommon/kc_textbuf.h"

#include <objbase.h>

// Node types.
enum {
  KC_XML_ELEMENT = 1,
  KC_XML_ATTRIBUTE = 2,
  KC_XML_TEXT = 3,
  KC_XML_CDATA = 4,
  KC_XML_ENTITY_REFERENCE = 5,
  KC_XML_ENTITY = 6,
  KC_XML_PROCESSING_INSTRUCTION = 7,
  KC_XML_COMMENT = 8,
  KC_XML_DOCUMENT = 9,
  KC_XML_DOCUMENT_TYPE = 10,
  KC_XML_DOCUMENT_FRAGMENT = 11,
  KC_XML_NOTATION = 12,
  KC_XML_DECLARATION = 13,
  // Markup already written (KcXmlWriteInPlace): the writer puts its value out as it is.
  KC_XML_MARKUP = 14,
};

// Document output options.
enum {
  // An element without children is written as a start and an end tag, not "<a/>".
  KC_XML_EXPAND_EMPTY_TAGS = 0x80,
};

// Error kinds of an error object.
enum {
  KC_XML_WARNING = 1,
  KC_XML_ERROR = 2,
  KC_XML_FATAL = 3,
};

// Limits of entity expansion in one parse.
#define KC_XML_MAX_EXPANSIONS 10000
#define KC_XML_MAX_EXPANDED_CHARS (1024 * 1024)

#ifdef __cplusplus
#define KC_XML_IID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr IID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#else
#define KC_XML_IID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  static const IID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#endif

// The identities a node answers, by its kind. Every node answers IKcXmlNode.
KC_XML_IID(IID_IKcXmlNode, 0x4bb2bc11, 0xd38a, 0x11d5, 0x95, 0x9d, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlElement, 0x236083f6, 0xc6d7, 0x11d5, 0x95, 0x9b, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlAttribute, 0xf5000fa1, 0x059b, 0x11d6, 0x95, 0xa8, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
// Text, CDATA sections and comments.
KC_XML_IID(IID_IKcXmlCharacterData, 0x8231514f, 0xead6, 0x11d5, 0x95, 0xa4, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlDocumentType, 0x767cd0d3, 0xfa9c, 0x11d5, 0x95, 0xa7, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlProcessingInstruction, 0xb642834b, 0x00f2, 0x11d6, 0x95, 0xa7, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlDeclaration, 0x0a3bb7bf, 0x00c6, 0x11d6, 0x95, 0xa7, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlEntity, 0x131dc2b2, 0x0f0c, 0x11d6, 0x95, 0xaa, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
KC_XML_IID(IID_IKcXmlNotation, 0xe61a394b, 0x13c7, 0x11d6, 0x95, 0xab, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
// {5C0E7D21-8A43-4F1B-B6D2-3E9A01C4F7A8}: the document node.
KC_XML_IID(IID_IKcXmlDocument, 0x5c0e7d21, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)
// {5C0E7D22-8A43-4F1B-B6D2-3E9A01C4F7A8}
KC_XML_IID(IID_IKcXmlError, 0x5c0e7d22, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)
// {5C0E7D23-8A43-4F1B-B6D2-3E9A01C4F7A8}
KC_XML_IID(IID_IKcXmlErrorList, 0x5c0e7d23, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)
// {5C0E7D24-8A43-4F1B-B6D2-3E9A01C4F7A8}
KC_XML_IID(IID_IKcXmlService, 0x5c0e7d24, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)

#ifdef __cplusplus
struct IKcXmlDocument;
// The import engine and trace of the XML import (kc_xml_import.h).
struct IKcXmlImportEngine;
struct IKcXmlTrace;
#else
typedef struct IKcXmlDocument IKcXmlDocument;
typedef struct IKcXmlImportEngine IKcXmlImportEngine;
typedef struct IKcXmlTrace IKcXmlTrace;
#endif

// One message of a parse: what, where (source, 1-based line and column; 0 when
// unknown) and how grave.
#undef INTERFACE
#define INTERFACE IKcXmlError
DECLARE_INTERFACE_(IKcXmlError, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: KC_XML_WARNING, KC_XML_ERROR or KC_XML_FATAL.
  STDMETHOD(GetKind)(THIS_ int* kind) PURE;
  STDMETHOD(GetMessageText)(THIS_ IKcString * *text) PURE;
  // 5: the system id of the entity the message is about ("" for a text source).
  STDMETHOD(GetSource)(THIS_ IKcString * *text) PURE;
  STDMETHOD(GetLine)(THIS_ int* line) PURE;
  STDMETHOD(GetColumn)(THIS_ int* column) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlErrorList
DECLARE_INTERFACE_(IKcXmlErrorList, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  // 4: E_INVALIDARG outside 0 .. count - 1.
  STDMETHOD(GetItem)(THIS_ int index, IKcXmlError** error) PURE;
};
#undef INTERFACE

// Any node. Reading a property a node does not have gives S_FALSE and a null out.
#define INTERFACE IKcXmlNode
DECLARE_INTERFACE_(IKcXmlNode, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the DOM's node name ("#text", "#comment", "#document", ... for nameless kinds;
  // "xml" for the declaration).
  STDMETHOD(GetNodeName)(THIS_ IKcString * *name) PURE;
  // 4: the value of attributes, text, CDATA, comments and processing instructions.
  STDMETHOD(GetNodeValue)(THIS_ IKcString * *value) PURE;
  STDMETHOD(SetNodeValue)(THIS_ IKcString * value) PURE;
  STDMETHOD(GetNodeType)(THIS_ int* type) PURE;
  STDMETHOD(GetParentNode)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetFirstChild)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetLastChild)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetPreviousSibling)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetNextSibling)(THIS_ IKcXmlNode * *node) PURE;
  // 12: the element's attributes in document order (0 for other kinds).
  STDMETHOD(GetAttributeCount)(THIS_ int* count) PURE;
  STDMETHOD(GetAttributeItem)(THIS_ int index, IKcXmlNode** attribute) PURE;
  // 14: inserts `node` before `reference` (at the end when null); a node that has a
  // parent is moved, a fragment gives its children. `out` (optional) gets the node.
  // E_INVALIDARG for a reference that is not a child, a node that would contain
  // itself, or a kind that cannot stand there.
  STDMETHOD(InsertBefore)(THIS_ IKcXmlNode * node, IKcXmlNode * reference, IKcXmlNode * *out) PURE;
  STDMETHOD(ReplaceChild)(THIS_ IKcXmlNode * node, IKcXmlNode * old, IKcXmlNode * *out) PURE;
  STDMETHOD(RemoveChild)(THIS_ IKcXmlNode * old, IKcXmlNode * *out) PURE;
  STDMETHOD(AppendChild)(THIS_ IKcXmlNode * node, IKcXmlNode * *out) PURE;
  // 18: S_OK and 1 with children, S_FALSE and 0 without.
  STDMETHOD(HasChildNodes)(THIS_ int* flag) PURE;
  // 19: a copy without parent; `deep` copies the children too (attributes always).
  STDMETHOD(CloneNode)(THIS_ int deep, IKcXmlNode** copy) PURE;
  // 20: the concatenated text of the node and its descendants (text and CDATA).
  STDMETHOD(GetTextContent)(THIS_ IKcString * *text) PURE;
};
#undef INTERFACE

// Elements. An absent attribute reads as S_FALSE and null.
#define INTERFACE IKcXmlElement
DECLARE_INTERFACE_(IKcXmlElement, IKcXmlNode) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetNodeName)(THIS_ IKcString * *name) PURE;
  STDMETHOD(GetNodeValue)(THIS_ IKcString * *value) PURE;
  STDMETHOD(SetNodeValue)(THIS_ IKcString * value) PURE;
  STDMETHOD(GetNodeType)(THIS_ int* type) PURE;
  STDMETHOD(GetParentNode)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetFirstChild)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetLastChild)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetPreviousSibling)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetNextSibling)(THIS_ IKcXmlNode * *node) PURE;
  STDMETHOD(GetAttributeCount)(THIS_ int* count) PURE;
  STDMETHOD(GetAttributeItem)(THIS_ int index, IKcXmlNode** attribute) PURE;
  STDMETHOD(InsertBefore)(THIS_ IKcXmlNode * node, IKcXmlNode * reference, IKcXmlNode * *out) PURE;
  STDMETHOD(ReplaceChild)(THIS_ IKcXmlNode * node, IKcXmlNode * old, IKcXmlNode * *out) PURE;
  STDMETHOD(RemoveChild)(THIS_ IKcXmlNode * old, IKcXmlNode * *out) PURE;
  STDMETHOD(AppendChild)(THIS_ IKcXmlNode * node, IKcXmlNode * *out) PURE;
  STDMETHOD(HasChildNodes)(THIS_ int* flag) PURE;
  STDMETHOD(CloneNode)(THIS_ int deep, IKcXmlNode** copy) PURE;
  STDMETHOD(GetTextContent)(THIS_ IKcString * *text) PURE;
  // 21
  STDMETHOD(GetTagName)(THIS_ IKcString * *name) PURE;
  STDMETHOD(GetAttribute)(THIS_ IKcString * name, IKcString * *value) PURE;
  // 23: sets or replaces; E_INVALIDARG for a name that is not an XML name.
  STDMETHOD(SetAttribute)(THIS_ IKcString * name, IKcString * value) PURE;
  // 24: S_FALSE when there is none.
  STDMETHOD(RemoveAttribute)(THIS_ IKcString * name) PURE;
  STDMETHOD(GetAttributeNode)(THIS_ IKcString * name, IKcXmlNode * *attribute) PURE;
  // 26: adds an attribute node (one of another element is refused), replacing one of
  // the same name, which `old` (optional) receives.
  STDMETHOD(SetAttributeNode)(THIS_ IKcXmlNode * attribute, IKcXmlNode * *old) PURE;
  // 27: E_INVALIDARG when the node is not one of this element's attributes.
  STDMETHOD(RemoveAttributeNode)(THIS_ IKcXmlNode * attribute, IKcXmlNode * *removed) PURE;
};
#undef INTERFACE

// The node operations every kind repeats, for the derived interfaces below.
#define KC_XML_NODE_METHODS                                                                         \
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                                  \
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                                             \
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                                            \
  STDMETHOD(GetNodeName)(THIS_ IKcString * *name) PURE;                                             \
  STDMETHOD(GetNodeValue)(THIS_ IKcString * *value) PURE;                                           \
  STDMETHOD(SetNodeValue)(THIS_ IKcString * value) PURE;                                            \
  STDMETHOD(GetNodeType)(THIS_ int* type) PURE;                                                     \
  STDMETHOD(GetParentNode)(THIS_ IKcXmlNode * *node) PURE;                                          \
  STDMETHOD(GetFirstChild)(THIS_ IKcXmlNode * *node) PURE;                                          \
  STDMETHOD(GetLastChild)(THIS_ IKcXmlNode * *node) PURE;                                           \
  STDMETHOD(GetPreviousSibling)(THIS_ IKcXmlNode * *node) PURE;                                     \
  STDMETHOD(GetNextSibling)(THIS_ IKcXmlNode * *node) PURE;                                         \
  STDMETHOD(GetAttributeCount)(THIS_ int* count) PURE;                                              \
  STDMETHOD(GetAttributeItem)(THIS_ int index, IKcXmlNode** attribute) PURE;                        \
  STDMETHOD(InsertBefore)(THIS_ IKcXmlNode * node, IKcXmlNode * reference, IKcXmlNode * *out) PURE; \
  STDMETHOD(ReplaceChild)(THIS_ IKcXmlNode * node, IKcXmlNode * old, IKcXmlNode * *out) PURE;       \
  STDMETHOD(RemoveChild)(THIS_ IKcXmlNode * old, IKcXmlNode * *out) PURE;                           \
  STDMETHOD(AppendChild)(THIS_ IKcXmlNode * node, IKcXmlNode * *out) PURE;                          \
  STDMETHOD(HasChildNodes)(THIS_ int* flag) PURE;                                                   \
  STDMETHOD(CloneNode)(THIS_ int deep, IKcXmlNode** copy) PURE;                                     \
  STDMETHOD(GetTextContent)(THIS_ IKcString * *text) PURE;

#define INTERFACE IKcXmlAttribute
DECLARE_INTERFACE_(IKcXmlAttribute, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  STDMETHOD(GetValue)(THIS_ IKcString * *value) PURE;
  STDMETHOD(SetValue)(THIS_ IKcString * value) PURE;
  // 24: the element the attribute belongs to (S_FALSE and null for none).
  STDMETHOD(GetOwnerElement)(THIS_ IKcXmlNode * *element) PURE;
};
#undef INTERFACE

// Text, CDATA sections and comments.
#define INTERFACE IKcXmlCharacterData
DECLARE_INTERFACE_(IKcXmlCharacterData, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetData)(THIS_ IKcString * *text) PURE;
  STDMETHOD(SetData)(THIS_ IKcString * text) PURE;
  // 23: in UTF-16 units.
  STDMETHOD(GetLength)(THIS_ int* length) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlDocumentType
DECLARE_INTERFACE_(IKcXmlDocumentType, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;
  STDMETHOD(GetPublicId)(THIS_ IKcString * *id) PURE;
  STDMETHOD(GetSystemId)(THIS_ IKcString * *id) PURE;
  // 24: the text between "[" and "]" of the declaration, as written.
  STDMETHOD(GetInternalSubset)(THIS_ IKcString * *text) PURE;
  // 25: the text is written between the system id and ">"; a text that does not begin
  // with "[" is enclosed in "[" and "]". Null or empty removes the subset.
  STDMETHOD(SetInternalSubset)(THIS_ IKcString * text) PURE;
  STDMETHOD(SetPublicId)(THIS_ IKcString * id) PURE;
  STDMETHOD(SetSystemId)(THIS_ IKcString * id) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlProcessingInstruction
DECLARE_INTERFACE_(IKcXmlProcessingInstruction, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetTarget)(THIS_ IKcString * *target) PURE;
  STDMETHOD(GetData)(THIS_ IKcString * *data) PURE;
  STDMETHOD(SetData)(THIS_ IKcString * data) PURE;
};
#undef INTERFACE

// The XML declaration. An absent encoding or standalone reads as S_FALSE and null.
#define INTERFACE IKcXmlDeclaration
DECLARE_INTERFACE_(IKcXmlDeclaration, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetVersion)(THIS_ IKcString * *version) PURE;
  STDMETHOD(GetEncoding)(THIS_ IKcString * *encoding) PURE;
  STDMETHOD(GetStandalone)(THIS_ IKcString * *standalone) PURE;
  STDMETHOD(SetVersion)(THIS_ IKcString * version) PURE;
  STDMETHOD(SetEncoding)(THIS_ IKcString * encoding) PURE;
  STDMETHOD(SetStandalone)(THIS_ IKcString * standalone) PURE;
};
#undef INTERFACE

// Entities and notations of a document type (made by the document's factories only;
// the parser keeps declarations in the internal subset text).
#define INTERFACE IKcXmlEntity
DECLARE_INTERFACE_(IKcXmlEntity, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetPublicId)(THIS_ IKcString * *id) PURE;
  STDMETHOD(GetSystemId)(THIS_ IKcString * *id) PURE;
  STDMETHOD(GetNotationName)(THIS_ IKcString * *name) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlNotation
DECLARE_INTERFACE_(IKcXmlNotation, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21
  STDMETHOD(GetPublicId)(THIS_ IKcString * *id) PURE;
  STDMETHOD(GetSystemId)(THIS_ IKcString * *id) PURE;
};
#undef INTERFACE

// A document: the node of type 9, its factories, parse and write.
#define INTERFACE IKcXmlDocument
DECLARE_INTERFACE_(IKcXmlDocument, IKcXmlNode) {
  KC_XML_NODE_METHODS
  // 21: empties the document and starts a new one: with a document type name a
  // document type node of that name and ids, then the root element `rootName`
  // (nothing when it is null or empty). E_INVALIDARG, and an empty document, for a
  // root or document type name that is not an XML name. The namespace is accepted
  // and, when not empty, written as the root's xmlns attribute.
  STDMETHOD(CreateNewDocument)
  (THIS_ IKcString * nameSpace, IKcString * rootName, IKcString * docTypeName, IKcString * publicId,
   IKcString * systemId) PURE;
  // 22: S_FALSE and null when the document has no element.
  STDMETHOD(GetDocumentElement)(THIS_ IKcXmlNode * *element) PURE;
  // 23: the document type node, S_FALSE and null when there is none.
  STDMETHOD(GetDocumentType)(THIS_ IKcXmlNode * *docType) PURE;
  // 24: factories. A name that is not an XML name gives E_INVALIDARG.
  STDMETHOD(CreateElement)(THIS_ IKcString * name, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateAttribute)(THIS_ IKcString * name, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateTextNode)(THIS_ IKcString * text, IKcXmlNode * *node) PURE;
  // 27: version null or empty gives "1.0"; encoding and standalone may be null.
  STDMETHOD(CreateDeclaration)
  (THIS_ IKcString * version, IKcString * encoding, IKcString * standalone, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateEntityReference)(THIS_ IKcString * name, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateProcessingInstruction)(THIS_ IKcString * target, IKcString * data, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateCDATASection)(THIS_ IKcString * text, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateComment)(THIS_ IKcString * text, IKcXmlNode * *node) PURE;
  // 32: a document type without ids or subset, to be inserted before the root.
  STDMETHOD(CreateDocumentType)(THIS_ IKcString * name, IKcXmlNode * *node) PURE;
  STDMETHOD(CreateDocumentFragment)(THIS_ IKcXmlNode * *node) PURE;
  // 34: a copy of a node (of any document) that belongs to no parent.
  STDMETHOD(ImportNode)(THIS_ IKcXmlNode * node, int deep, IKcXmlNode** copy) PURE;
  // 35: parse into this document, replacing its content. A document that does not
  // parse leaves the document empty, gives a negative status and keeps its
  // messages in the error list. `path` is a file name.
  STDMETHOD(ParseFile)(THIS_ IKcString * path) PURE;
  STDMETHOD(ParseText)(THIS_ IKcString * text) PURE;
  // 37: the messages of the last parse (warnings included); an empty list after a
  // clean parse or before any.
  STDMETHOD(GetErrors)(THIS_ IKcXmlErrorList * *errors) PURE;
  // 38: the text of the last failure that was not a parse message (a file that
  // cannot be opened or written, an unsupported encoding, no memory); S_FALSE and
  // null when there is none.
  STDMETHOD(GetFailureText)(THIS_ IKcString * *text) PURE;
  STDMETHOD(GetOptions)(THIS_ unsigned int* options) PURE;
  STDMETHOD(SetOptions)(THIS_ unsigned int options) PURE;
  // 41: the document as text. A declaration node names `encoding` when it is given
  // (the encoding the caller will store the text in), else its own. With
  // `indent` nonzero, elements whose content is elements only are laid out one per
  // line ("\r\n", two blanks a level); else the nodes are written as they are.
  STDMETHOD(WriteToString)(THIS_ int indent, IKcString* encoding, IKcString** text) PURE;
  // 42: the document to a file in the encoding (UTF-8 when null or empty); a
  // declaration is written naming the encoding (a document without one gets one
  // unless the encoding is UTF-8). E_INVALIDARG for an unsupported encoding.
  STDMETHOD(WriteToFile)(THIS_ IKcString * path, IKcString * encoding, int indent) PURE;
};
#undef INTERFACE

#define INTERFACE IKcXmlService
DECLARE_INTERFACE_(IKcXmlService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: a new empty document.
  STDMETHOD(CreateDocument)(THIS_ IKcXmlDocument * *document) PURE;
  // 4: writes a ready text to a file in the encoding (UTF-8 when null or empty),
  // with a byte-order mark for "UTF-16" only; a character the encoding cannot hold
  // becomes a character reference. E_INVALIDARG for an unsupported encoding.
  STDMETHOD(WriteTextFile)(THIS_ IKcString * text, IKcString * path, IKcString * encoding) PURE;
  // 5: S_OK with 1 when the writer and the parser both know the encoding name
  // (letter case aside), else 0; E_POINTER for a null name or flag.
  STDMETHOD(IsEncodingSupported)(THIS_ IKcString * encoding, int* flag) PURE;
  // 6: the C run-time locale of the category (LC_ALL = 0) from a locale text such as
  // ".1252"; E_FAIL when the run-time refuses it.
  STDMETHOD(SetLocale)(THIS_ int category, IKcString* locale) PURE;
  // 7: the import engine of the XML import (kc_xml_import.h).
  STDMETHOD(CreateImportEngine)(THIS_ IKcXmlImportEngine * *engine) PURE;
  // 8: a trace object of the XML import (kc_xml_import.h).
  STDMETHOD(CreateTrace)(THIS_ IKcXmlTrace * *trace) PURE;
  // 9: the first error of the last parse that failed in any document of this
  // service; S_FALSE and null when none failed.
  STDMETHOD(GetLastError)(THIS_ IKcXmlError * *error) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcXmlNode, 0x4bb2bc11, 0xd38a, 0x11d5, 0x95, 0x9d, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
__CRT_UUID_DECL(IKcXmlElement, 0x236083f6, 0xc6d7, 0x11d5, 0x95, 0x9b, 0x00, 0xb0, 0xd0, 0x24, 0x63, 0x1c)
__CRT_UUID_DECL(IKcXmlDocument, 0x5c0e7d21, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)
__CRT_UUID_DECL(IKcXmlService, 0x5c0e7d24, 0x8a43, 0x4f1b, 0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8)
#endif

// XML service
// A new XML service. Gives S_OK, or a negative status with *service null.
KCAPI HRESULT KcXmlServiceCreate(IKcXmlService** service);
// 1 when `name` is an XML 1.0 name, else 0 (null gives 0).
KCAPI int KcXmlIsName(const wchar_t* name);
// Appends the document's text, as WriteToString writes it without an encoding, to `out`:
// the writer writes into the buffer itself. `front` characters of room are kept before an
// empty buffer's text (KcTextBufReserveFront), so that the text can be handed on in
// place. E_INVALIDARG for a document the service did not make; on failure `out` holds
// what it held.
KCAPI HRESULT KcXmlWriteToTextBuffer(IKcXmlDocument* document, int indent, int32_t front, GVTextBuffer* out);
// Writes the element with its subtree, as KcXmlWriteToTextBuffer writes it with `indent`
// at the element's place in its document, and puts a KC_XML_MARKUP node holding that text
// in the element's place: a part of a document that is complete and only to be written
// then costs one node instead of its whole tree. The element leaves the document (a
// reference the caller holds stays valid); the markup keeps the indentation of its place,
// so the document is written as it would have been. S_OK; E_INVALIDARG for an element the
// service did not make or one that does not stand under elements of a document; E_FAIL,
// with the element left in its place, when its text cannot be written.
KCAPI HRESULT KcXmlWriteInPlace(IKcXmlElement* element, int indent);
// Appends to the element `parent` a KC_XML_MARKUP node holding the text of an element
// without children named `name` with `count` attributes (attributes[2 * i] the name of the
// i-th, attributes[2 * i + 1] its value, null for ""), in their order, as the document's
// writer writes such an element (with the document's empty-tag option): an element that is
// only ever written then costs no element node. S_OK; E_INVALIDARG for a parent that is
// not an element of a document the service made, a name that is not an XML name or one
// given twice; E_FAIL, with nothing appended, when a value holds a character XML cannot hold.
KCAPI HRESULT KcXmlAppendEmptyElement(IKcXmlNode* parent, const wchar_t* name, const wchar_t* const* attributes,
                                      int count);
// Inserts into the element `parent`, before its child `before` (null: after its last
// child), a KC_XML_MARKUP node holding a CDATA section of the `count` parts joined (part i
// of lengths[i] characters, or up to its zero when that is negative or `lengths` null) as
// the document's writer writes such a CDATA node without an encoding: a large section that
// is only ever written is then made once, as its text. The element may stand in its
// document or not yet. S_OK; E_INVALIDARG for a parent that is not an element the service
// made, a `before` that is not its child, a negative count, or a null part with a length
// other than 0; E_FAIL, with nothing inserted, when the text holds a character XML cannot
// hold (a CDATA node of it would fail the document's write); E_OUTOFMEMORY.
KCAPI HRESULT KcXmlInsertCDATAMarkup(IKcXmlNode* parent, IKcXmlNode* before, const wchar_t* const* parts,
                                     const int* lengths, int count);
// A writer of markup for a part of a document that is only ever written: one element
// with its content, written step by step as the document's writer writes the same nodes
// appended to the element `parent` (with `indent`, at the parent's depth and with the
// document's empty-tag option), then appended to `parent` as one KC_XML_MARKUP node by
// KcXmlMarkupFinish. A start tag takes attributes (a name set again keeps its place and
// takes the new value) until the element's first content or its end; an element ended
// without content is written as the writer writes an element without children.
typedef struct KcXmlMarkup KcXmlMarkup;
// S_OK; E_INVALIDARG for a null output or a parent that is not an element of a document
// the service made.
KCAPI HRESULT KcXmlMarkupBegin(IKcXmlNode* parent, int indent, KcXmlMarkup** markup);
// Each step answers S_OK; E_INVALIDARG for a null markup, or a name that is not an XML
// name; E_UNEXPECTED, with nothing written, for a step that does not fit where the markup
// stands (an attribute after the element's content, content or an end outside an element,
// a second outermost element); E_FAIL when a text (an attribute value, a text, a node) holds
// a character XML cannot hold: that text is left out of the markup and stands in `parent`
// as a node of its own (a text node of it, or the node given), so that the document's
// write fails on it as it would have failed on the element's nodes.
KCAPI HRESULT KcXmlMarkupStart(KcXmlMarkup* markup, const wchar_t* name);
KCAPI HRESULT KcXmlMarkupAttribute(KcXmlMarkup* markup, const wchar_t* name, const wchar_t* value);
// The same with the name's and the value's lengths: the texts need not end with a zero
// (a null value of length 0 is empty). E_INVALIDARG also for a negative length.
KCAPI HRESULT KcXmlMarkupAttributeN(KcXmlMarkup* markup, const wchar_t* name, int32_t nameLength, const wchar_t* value,
                                    int32_t valueLength);
// Attributes made ready once for the start tags of many elements: names checked and the
// texts of their values escaped once. A value is made of pieces, each a text or a hole,
// whose text each use gives.
typedef struct KcXmlAttributeMarkup KcXmlAttributeMarkup;
// A text of `length` characters, which need not end with a zero (null of length 0 is "").
typedef struct KcXmlSpan {
  const wchar_t* text;
  int32_t length;
} KcXmlSpan;
// A piece of a value: with `hole` negative the text `text`, else the hole of that number.
typedef struct KcXmlValuePiece {
  KcXmlSpan text;
  int32_t hole;
} KcXmlValuePiece;
// An attribute of `name` whose value is its `pieceCount` pieces joined.
typedef struct KcXmlAttributeForm {
  KcXmlSpan name;
  const KcXmlValuePiece* pieces;
  int32_t pieceCount;
} KcXmlAttributeForm;
// The `count` attributes in their order, with holes numbered from 0 to `holeCount` - 1.
// S_OK; E_INVALIDARG for a null output, a negative count or length, a name that is not
// an XML name, or a hole out of range; E_FAIL, with no markup, when a text of a value holds
// a character XML cannot hold; E_OUTOFMEMORY.
KCAPI HRESULT KcXmlAttributeMarkupCreate(const KcXmlAttributeForm* attributes, int32_t count, int32_t holeCount,
                                         KcXmlAttributeMarkup** markup);
// Frees the attributes (null does nothing).
KCAPI void KcXmlAttributeMarkupFree(KcXmlAttributeMarkup* attributes);
// Sets the attributes on the element started last, with holes[i] the text of hole i: as
// KcXmlMarkupAttributeN of each in turn with its value's pieces joined (a name set already
// keeps its place, and a value that cannot be written fails as there). E_UNEXPECTED, with
// nothing written, for a start tag that takes no attributes; E_INVALIDARG for null
// markup or attributes, or a hole text null with a length other than 0 or negative.
KCAPI HRESULT KcXmlMarkupAttributes(KcXmlMarkup* markup, const KcXmlAttributeMarkup* attributes,
                                    const KcXmlSpan* holes);
KCAPI HRESULT KcXmlMarkupText(KcXmlMarkup* markup, const wchar_t* text);
// A node of the parent's document with its subtree, written where it stands.
KCAPI HRESULT KcXmlMarkupNode(KcXmlMarkup* markup, IKcXmlNode* node);
// Ends the element started last; with `endTag` one without content is written with an end
// tag, as one holding an empty text.
KCAPI HRESULT KcXmlMarkupEnd(KcXmlMarkup* markup, int endTag);
// Drops the element started last while it takes attributes: the markup is as it was
// before its KcXmlMarkupStart. S_OK; E_UNEXPECTED when there is no such element;
// E_INVALIDARG for null.
KCAPI HRESULT KcXmlMarkupCancel(KcXmlMarkup* markup);
// Appends the markup to the parent; the writer then takes no step until it starts again.
// Markup appended right after markup a writer appended joins that node (a page's rows are
// one node for many), which the document's writer writes as it would write each part as
// a node of its own; the node's value is the parts' markup one after the other.
// S_OK; S_FALSE, with nothing appended, when a step failed with E_FAIL; E_UNEXPECTED, with
// nothing appended, when no element was written, one is still open or the markup was
// appended already; E_INVALIDARG for null; E_OUTOFMEMORY.
KCAPI HRESULT KcXmlMarkupAppend(KcXmlMarkup* markup);
// The writer, in any state, empty again for an element appended to `parent` (as
// KcXmlMarkupBegin), keeping the room it has: a page writes many parts one after another.
// S_OK; E_INVALIDARG, with the writer as it was, for null or a parent KcXmlMarkupBegin
// refuses.
KCAPI HRESULT KcXmlMarkupRestart(KcXmlMarkup* markup, IKcXmlNode* parent, int indent);
// Frees the writer without appending anything (null does nothing).
KCAPI void KcXmlMarkupFree(KcXmlMarkup* markup);
// KcXmlMarkupAppend, then KcXmlMarkupFree; null gives S_OK.
KCAPI HRESULT KcXmlMarkupFinish(KcXmlMarkup* markup);
// The value of the element's attribute `name`, read in place: *text points at the
// attribute's own characters (*length of them, followed by a zero) and stays valid until
// the attribute changes or goes. S_OK; S_FALSE, with "" and 0, when the element has no
// such attribute; E_INVALIDARG for a null name or output, or an element the service did
// not make.
KCAPI HRESULT KcXmlGetAttributeText(IKcXmlElement* element, const wchar_t* name, const wchar_t** text, int* length);
// The node's name as GetNodeName answers it, and the text GetTextContent answers when
// that is the node's own value or the value of its one child, a text or CDATA node
// without children: each read in place, *text pointing at the node's own characters
// (*length of them, followed by a zero), valid until the node changes or goes. S_OK;
// S_FALSE, with the name read and *text null, when the text content is made of more
// than that (GetTextContent gives it); E_INVALIDARG for null outputs or a node the
// service did not make.
KCAPI HRESULT KcXmlGetNodeTexts(IKcXmlNode* node, const wchar_t** name, int* nameLength, const wchar_t** text,
                                int* length);
