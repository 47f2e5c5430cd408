// The XML service's node tree. One class serves every node kind and answers the
// interface of its kind; a document is a node that also answers IKcXmlDocument.
//
// A parent holds one reference to each child and each attribute node it has made (an
// element keeps its attributes' names and values itself until one is asked for as a
// node); children know their parent, siblings and owner element without a reference, and
// are unlinked when the parent goes. Trees of any depth are walked and freed without recursion, so a deeply
// nested document cannot exhaust the stack.
#pragma once

#include "kxcommon/kc_xml.h"
#include "xml_node_pool_internal.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// {5C0E7D2F-8A43-4F1B-B6D2-3E9A01C4F7A8}: answers the implementation itself (the
// service's own nodes only), so that nodes of other makers are refused.
inline constexpr IID IID_KcXmlNodeImpl = {0x5c0e7d2f, 0x8a43, 0x4f1b, {0xb6, 0xd2, 0x3e, 0x9a, 0x01, 0xc4, 0xf7, 0xa8}};

// An optional text kept behind a pointer: few nodes carry one, and every node of a large
// document is smaller for it.
class XmlOptionalText {
 public:
  XmlOptionalText() = default;
  XmlOptionalText(const XmlOptionalText& other) { *this = other; }
  XmlOptionalText& operator=(const XmlOptionalText& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<std::wstring>(*other.text_) : nullptr;
    return *this;
  }
  XmlOptionalText& operator=(std::wstring text) {
    text_ = std::make_unique<std::wstring>(std::move(text));
    return *this;
  }
  XmlOptionalText& operator=(const std::optional<std::wstring>& text) {
    if (text) *this = *text;
    else text_.reset();
    return *this;
  }
  explicit operator bool() const { return text_ != nullptr; }
  const std::wstring& operator*() const { return *text_; }
  operator std::optional<std::wstring>() const {
    return text_ ? std::optional<std::wstring>(*text_) : std::optional<std::wstring>();
  }
  void reset() { text_.reset(); }

 private:
  std::unique_ptr<std::wstring> text_;
};

// A node's name or value, its room from the text blocks.
using XmlText = std::basic_string<wchar_t, std::char_traits<wchar_t>, XmlTextAllocator<wchar_t>>;

// A node's text as a string of the standard allocator.
inline std::wstring kcXmlWide(const XmlText& text) { return std::wstring(text.data(), text.size()); }
// The text as a view.
inline std::wstring_view kcXmlView(const XmlText& text) { return std::wstring_view(text.data(), text.size()); }

// The text of a string object argument (empty for null).
std::wstring_view kcXmlText(IKcString* text);
// A new string object for the text in *out.
HRESULT kcXmlOutString(std::wstring_view text, IKcString** out);
// The same, S_FALSE and null for an absent value.
HRESULT kcXmlOutOptional(const std::optional<std::wstring>& text, IKcString** out);
HRESULT kcXmlOutOptional(const XmlOptionalText& text, IKcString** out);
// 1 when the text is an XML 1.0 name.
bool kcXmlIsName(std::wstring_view name);

class XmlNode;

// An element's attribute: its name and value kept in the element's list, and a node made
// only when a caller asks for the attribute as one (most attributes never are). Once made,
// the node holds the name and value, and the element holds one reference to it.
struct XmlAttribute {
  XmlText name;
  XmlText value;
  XmlNode* node = nullptr;
  inline const XmlText& Name() const;
  inline const XmlText& Value() const;
  inline void SetValue(std::wstring_view text);
};

class XmlNode : public IKcXmlElement,
                public IKcXmlAttribute,
                public IKcXmlCharacterData,
                public IKcXmlDocumentType,
                public IKcXmlProcessingInstruction,
                public IKcXmlDeclaration,
                public IKcXmlEntity,
                public IKcXmlNotation {
 public:
  // A node of the kind; the caller owns the one reference. Throws std::bad_alloc.
  XmlNode(int type, std::wstring_view name, std::wstring_view value);
  // The same, taking the value's text as it is.
  XmlNode(int type, std::wstring_view name, XmlText&& value);

  // Plain nodes come from the node blocks; a document, being larger, from the heap.
  static void* operator new(size_t size) {
    return size == sizeof(XmlNode) ? kcXmlNodeTake(size) : ::operator new(size);
  }
  static void operator delete(void* memory, size_t size) {
    if (size == sizeof(XmlNode)) kcXmlNodeGive(memory);
    else ::operator delete(memory);
  }

  // The node of an interface pointer when it is one of ours, else null (borrowed).
  static XmlNode* From(IUnknown* object);
  // The node as its IKcXmlNode (the identity every query hands out).
  virtual IKcXmlNode* AsNode() { return static_cast<IKcXmlElement*>(this); }
  // A markup node standing for several consecutive markup children (XmlRunNode): where
  // each after the first starts in `value`. Null for every other node.
  virtual const std::vector<uint32_t>* Pieces() const { return nullptr; }
  // The value was set anew: it is one piece again.
  virtual void DropPieces() {}
  // The same with one reference added, into *out (which may be null).
  HRESULT Give(IKcXmlNode** out);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // Node
  STDMETHODIMP GetNodeName(IKcString** name) override;
  STDMETHODIMP GetNodeValue(IKcString** value) override;
  STDMETHODIMP SetNodeValue(IKcString* value) override;
  STDMETHODIMP GetNodeType(int* type) override;
  STDMETHODIMP GetParentNode(IKcXmlNode** node) override;
  STDMETHODIMP GetFirstChild(IKcXmlNode** node) override;
  STDMETHODIMP GetLastChild(IKcXmlNode** node) override;
  STDMETHODIMP GetPreviousSibling(IKcXmlNode** node) override;
  STDMETHODIMP GetNextSibling(IKcXmlNode** node) override;
  STDMETHODIMP GetAttributeCount(int* count) override;
  STDMETHODIMP GetAttributeItem(int index, IKcXmlNode** attribute) override;
  STDMETHODIMP InsertBefore(IKcXmlNode* node, IKcXmlNode* reference, IKcXmlNode** out) override;
  STDMETHODIMP ReplaceChild(IKcXmlNode* node, IKcXmlNode* old, IKcXmlNode** out) override;
  STDMETHODIMP RemoveChild(IKcXmlNode* old, IKcXmlNode** out) override;
  STDMETHODIMP AppendChild(IKcXmlNode* node, IKcXmlNode** out) override;
  STDMETHODIMP HasChildNodes(int* flag) override;
  STDMETHODIMP CloneNode(int deep, IKcXmlNode** copy) override;
  STDMETHODIMP GetTextContent(IKcString** text) override;

  // Element
  STDMETHODIMP GetTagName(IKcString** name) override;
  STDMETHODIMP GetAttribute(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetAttribute(IKcString* name, IKcString* value) override;
  STDMETHODIMP RemoveAttribute(IKcString* name) override;
  STDMETHODIMP GetAttributeNode(IKcString* name, IKcXmlNode** attribute) override;
  STDMETHODIMP SetAttributeNode(IKcXmlNode* attribute, IKcXmlNode** old) override;
  STDMETHODIMP RemoveAttributeNode(IKcXmlNode* attribute, IKcXmlNode** removed) override;

  // Attribute, document type
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetValue(IKcString** value) override;
  STDMETHODIMP SetValue(IKcString* value) override;
  STDMETHODIMP GetOwnerElement(IKcXmlNode** element) override;

  // Character data, processing instruction
  STDMETHODIMP GetData(IKcString** text) override;
  STDMETHODIMP SetData(IKcString* text) override;
  STDMETHODIMP GetLength(int* length) override;
  STDMETHODIMP GetTarget(IKcString** target) override;

  // Document type, entity, notation
  STDMETHODIMP GetPublicId(IKcString** id) override;
  STDMETHODIMP GetSystemId(IKcString** id) override;
  STDMETHODIMP GetInternalSubset(IKcString** text) override;
  STDMETHODIMP SetInternalSubset(IKcString* text) override;
  STDMETHODIMP SetPublicId(IKcString* id) override;
  STDMETHODIMP SetSystemId(IKcString* id) override;
  STDMETHODIMP GetNotationName(IKcString** name) override;

  // Declaration
  STDMETHODIMP GetVersion(IKcString** version) override;
  STDMETHODIMP GetEncoding(IKcString** encoding) override;
  STDMETHODIMP GetStandalone(IKcString** standalone) override;
  STDMETHODIMP SetVersion(IKcString* version) override;
  STDMETHODIMP SetEncoding(IKcString* encoding) override;
  STDMETHODIMP SetStandalone(IKcString* standalone) override;

  // The tree, for the parser, the writer and the document.
  int type;
  XmlText name;   // element, attribute, PI target, document type, entity, notation
  XmlText value;  // attribute, text, CDATA, comment, PI data; the declaration's version
  // Document type, entity and notation ids; document type internal subset (without
  // its brackets); declaration encoding (first) and standalone (second).
  XmlOptionalText first, second, subset;
  XmlNode* parent = nullptr;  // the owner element for attributes
  XmlNode* firstChild = nullptr;
  XmlNode* lastChild = nullptr;
  XmlNode* previous = nullptr;
  XmlNode* next = nullptr;
  using AttributeList = std::vector<XmlAttribute, XmlListAllocator<XmlAttribute>>;
  AttributeList attributes;

  // Links `child` (ours, without parent) before `reference` (null: at the end),
  // taking over the caller's reference.
  void Link(XmlNode* child, XmlNode* reference);
  // Unlinks a child and gives its reference to the caller.
  void Unlink(XmlNode* child);
  // Drops every child and attribute.
  void Clear();
  // The attribute of the name, or null.
  const XmlAttribute* FindAttribute(std::wstring_view attributeName) const;
  XmlAttribute* FindAttribute(std::wstring_view attributeName) {
    return const_cast<XmlAttribute*>(static_cast<const XmlNode*>(this)->FindAttribute(attributeName));
  }
  // The attribute's node, made when it has none. Throws std::bad_alloc.
  XmlNode* AttributeNode(XmlAttribute& attribute);
  // Sets or replaces an attribute. Throws std::bad_alloc.
  void PutAttribute(std::wstring_view attributeName, std::wstring_view attributeValue);
  // Adds an attribute of a name the element does not have yet (a parsed element's,
  // which the parser has checked), without looking for it. Throws std::bad_alloc.
  void AddNewAttribute(std::wstring_view attributeName, std::wstring_view attributeValue);
  // A copy (deep: with its descendants), without parent. Throws std::bad_alloc.
  XmlNode* Copy(bool deep) const;

 protected:
  virtual ~XmlNode();

 private:
  // Frees nodes queued by releases inside a destructor, one after the other.
  static void Destroy(XmlNode* node);
  HRESULT Insert(IKcXmlNode* node, IKcXmlNode* reference, IKcXmlNode** out);

  LONG references_ = 1;
};

// A markup node holding the markup of consecutive children of its parent, one after the
// other in its value (a page's rows): one node and one block of text for many, the
// writer putting each piece where it would put a node of its own, on its own line in an
// element of elements. Its value has the room of a run block (kKcXmlRunTextBytes), so
// that pieces are added without moving it; a piece goes in only while it fits.
class XmlRunNode : public XmlNode {
 public:
  // A run of the one piece `text`. Throws std::bad_alloc.
  explicit XmlRunNode(std::wstring_view text);
  const std::vector<uint32_t>* Pieces() const override { return &starts_; }
  void DropPieces() override { starts_.clear(); }
  // Adds a piece when it fits in the value's room; false, with nothing added, when not.
  // Throws std::bad_alloc.
  bool Add(std::wstring_view text);
  // The same pieces (a copy of the node).
  void CopyPieces(const XmlRunNode& from) { starts_ = from.starts_; }

 private:
  std::vector<uint32_t> starts_;
};

static_assert(sizeof(void*) != 4 || (sizeof(XmlAttribute) * 8 == kKcXmlShortListBytes &&
                                     sizeof(XmlAttribute) * 16 == kKcXmlLongListBytes),
              "the list slots hold eight and sixteen attributes");

const XmlText& XmlAttribute::Name() const { return node ? node->name : name; }
const XmlText& XmlAttribute::Value() const { return node ? node->value : value; }
void XmlAttribute::SetValue(std::wstring_view text) {
  if (node) node->value = text;
  else value = text;
}

// The node-kind rules of a parent: 1 when a node of `childType` may stand under it.
bool kcXmlMayContain(int parentType, int childType);
