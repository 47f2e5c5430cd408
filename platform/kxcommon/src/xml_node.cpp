// The XML service's nodes.
#include "xml_node_internal.h"

#include <xercesc/util/XMLChar.hpp>

#include <array>
#include <new>
#include <utility>

namespace {

// Null means that the kind has no fixed name and the node's own name counts.
const wchar_t* kindName(int type) {
  switch (type) {
    case KC_XML_TEXT:
      return L"#text";
    case KC_XML_CDATA:
      return L"#cdata-section";
    case KC_XML_COMMENT:
      return L"#comment";
    case KC_XML_DOCUMENT:
      return L"#document";
    case KC_XML_DOCUMENT_FRAGMENT:
      return L"#document-fragment";
    case KC_XML_DECLARATION:
      return L"xml";
    case KC_XML_MARKUP:
      return L"#markup";
    default:
      return nullptr;
  }
}

// A declaration is left out although it keeps its version in the value field, so GetNodeValue and
// SetNodeValue do not reach the version.
bool hasValue(int type) {
  return type == KC_XML_ATTRIBUTE || type == KC_XML_TEXT || type == KC_XML_CDATA || type == KC_XML_COMMENT ||
         type == KC_XML_PROCESSING_INSTRUCTION || type == KC_XML_MARKUP;
}

template <class T>
void clearOut(T** out) {
  if (out) *out = nullptr;
}

// One of ours with its reference borrowed, or null.
XmlNode* ours(IKcXmlNode* node) { return node ? XmlNode::From(node) : nullptr; }

}  // namespace

// The view borrows the string's characters, so it may be used only while the string lives
// unchanged. The length reported by the string counts the closing zero: "abc" reports 4 and gives
// a view of 3. With no usable length, the characters are measured up to their zero.
std::wstring_view kcXmlText(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return {};
  int length = 0;
  if (FAILED(text->GetLength(&length)) || length < 1) return std::wstring_view(chars);
  return std::wstring_view(chars, static_cast<size_t>(length - 1));
}

HRESULT kcXmlOutString(std::wstring_view text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The string call takes an int length, so a size that would not fit is refused before the cast.
  if (text.size() > 0x7FFFFFF0u) return E_OUTOFMEMORY;
  return KcStringCreateN(text.data(), static_cast<int>(text.size()), out);
}

// An absent text gives S_FALSE and a null string, while a present but empty one gives S_OK and an
// empty string. Callers can tell the two apart by the status.
HRESULT kcXmlOutOptional(const std::optional<std::wstring>& text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!text) return S_FALSE;
  return kcXmlOutString(*text, out);
}

HRESULT kcXmlOutOptional(const XmlOptionalText& text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!text) return S_FALSE;
  return kcXmlOutString(*text, out);
}

namespace {

// The ASCII units of names: 1 for those that may start one (letters, "_" and ":"), 2 for
// those that may follow (these and digits, "-" and ".").
constexpr std::array<uint8_t, 128> kNameUnits = [] {
  // For example, "a" gets 3 (may start and may follow), "5" gets 2 (may follow only) and a space
  // gets 0.
  std::array<uint8_t, 128> units{};
  for (int c = 0; c < 128; ++c) {
    const bool first = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    const bool later = first || (c >= '0' && c <= '9') || c == '-' || c == '.';
    units[static_cast<size_t>(c)] = static_cast<uint8_t>((first ? 1 : 0) | (later ? 2 : 0));
  }
  return units;
}();

// A character from 128 on gets 0, which ends the quick scan in kcXmlIsName without deciding about
// the name.
uint8_t nameUnit(wchar_t c) { return static_cast<unsigned>(c) < 128 ? kNameUnits[static_cast<size_t>(c)] : 0; }

}  // namespace

bool kcXmlIsName(std::wstring_view name) {
  if (name.empty()) return false;
  // Names of ASCII letters, digits and ".-_:" (most names) are answered here: a letter, "_"
  // or ":" first. A name with any other character goes to the parser's tables.
  size_t plain = 0;
  // Afterwards plain is the count of leading characters that passed: "a:b" gives 3 and is a name
  // at once, while "1a" gives 0, as a digit has only the second bit.
  if (nameUnit(name[0]) & 1)
    for (plain = 1; plain < name.size() && (nameUnit(name[plain]) & 2); ++plain) {
    }
  if (plain == name.size()) return true;
  // An ASCII character that may not start a name settles the answer. A first character from 0x80
  // on also leaves plain at 0, but it may be a valid letter, so the parser decides.
  if (plain == 0 && name[0] < 0x80) return false;
  return xercesc::XMLChar1_0::isValidName(reinterpret_cast<const XMLCh*>(name.data()), name.size());
}

// A null name is answered with 0, as an empty one is.
KCAPI int KcXmlIsName(const wchar_t* name) { return name && kcXmlIsName(name) ? 1 : 0; }

// Checks the kinds alone, not how many children of a kind there are: a document that has an
// element is still told that it may contain one. Attributes are in no list, so they cannot be
// inserted as children.
bool kcXmlMayContain(int parentType, int childType) {
  switch (parentType) {
    case KC_XML_ELEMENT:
    case KC_XML_DOCUMENT_FRAGMENT:
    case KC_XML_ENTITY:
    case KC_XML_ENTITY_REFERENCE:
      return childType == KC_XML_ELEMENT || childType == KC_XML_TEXT || childType == KC_XML_CDATA ||
             childType == KC_XML_COMMENT || childType == KC_XML_PROCESSING_INSTRUCTION ||
             childType == KC_XML_ENTITY_REFERENCE || childType == KC_XML_MARKUP;
    case KC_XML_DOCUMENT:
      return childType == KC_XML_ELEMENT || childType == KC_XML_COMMENT || childType == KC_XML_PROCESSING_INSTRUCTION ||
             childType == KC_XML_DOCUMENT_TYPE || childType == KC_XML_DECLARATION;
    default:
      return false;
  }
}

XmlNode::XmlNode(int kind, std::wstring_view nodeName, std::wstring_view nodeValue)
    : type(kind), name(nodeName), value(nodeValue) {}

XmlNode::XmlNode(int kind, std::wstring_view nodeName, XmlText&& nodeValue)
    : type(kind), name(nodeName), value(std::move(nodeValue)) {}

// A text longer than the reserved room is still taken whole, and the string grows for it. The
// length of this first text is where the first piece from Add begins.
XmlRunNode::XmlRunNode(std::wstring_view text) : XmlNode(KC_XML_MARKUP, std::wstring_view(), XmlText()) {
  // The string's room is its capacity and its end: a run block exactly.
  value.reserve(kKcXmlRunTextBytes / sizeof(wchar_t) - 1);
  value.assign(text.data(), text.size());
}

// Returns false, with nothing changed, when the text does not fit in the room left, and the caller
// has to put it elsewhere. The string does not grow here.
bool XmlRunNode::Add(std::wstring_view text) {
  if (text.size() > value.capacity() - value.size() || value.size() > UINT32_MAX) return false;
  // The start is recorded before the text is appended, because this is the step that can throw. If
  // it does, the text is still unchanged. Starts are kept in 32 bits, hence the limit above.
  starts_.push_back(static_cast<uint32_t>(value.size()));
  value.append(text.data(), text.size());  // within its room: nothing is thrown
  return true;
}

namespace {
// The nodes a destruction on this thread has left to free (null when none is running):
// releases inside a destructor queue their nodes here instead of recursing.
thread_local std::vector<XmlNode*>* tPendingNodes = nullptr;
}  // namespace

XmlNode::~XmlNode() { Clear(); }

// Gives up the node's references to its children and attribute nodes. A node that someone else
// still holds lives on as a detached one. The links are therefore cut before the reference is
// dropped, or the survivor would point to a parent and siblings that may be gone.
void XmlNode::Clear() {
  // Most nodes of a tree (attributes, texts) hold nothing.
  if (!firstChild && attributes.empty()) return;
  // The children and attributes are ours alone mostly: they join the running
  // destruction's queue at once instead of each going through Release.
  std::vector<XmlNode*>* pending = tPendingNodes;
  // Does the work of Release by hand, so that a node whose last reference goes can join the queue
  // directly. If the queue cannot grow, Destroy takes over.
  auto drop = [pending](XmlNode* node) {
    if (InterlockedDecrement(&node->references_) != 0) return;
    if (pending) {
      try {
        pending->push_back(node);
        return;
      } catch (...) {
      }
    }
    Destroy(node);
  };
  XmlNode* child = firstChild;
  firstChild = lastChild = nullptr;
  while (child) {
    // The next sibling is read first, since the child's links are cut and the child itself may be
    // freed before the loop goes on.
    XmlNode* following = child->next;
    child->parent = child->previous = child->next = nullptr;
    drop(child);
    child = following;
  }
  AttributeList owned;
  // The list is emptied before any node is dropped, so the element no longer refers to attribute
  // nodes that are being freed.
  owned.swap(attributes);
  for (XmlAttribute& attribute : owned) {
    if (!attribute.node) continue;
    attribute.node->parent = nullptr;
    drop(attribute.node);
  }
}

// Frees a node whose count has reached zero. The outermost call on a thread owns the queue and
// empties it in a loop, and calls made from within a destructor just add to it. A tree 100,000
// levels deep thus does not need as many nested destructor calls.
void XmlNode::Destroy(XmlNode* node) {
  std::vector<XmlNode*>*& pending = tPendingNodes;
  if (pending) {
    try {
      pending->push_back(node);
      return;
    } catch (...) {
      // With no memory for the queue, the node is deleted directly. That may nest, but the node is
      // not leaked.
      delete node;
      return;
    }
  }
  std::vector<XmlNode*> queue;
  pending = &queue;
  delete node;
  while (!queue.empty()) {
    // The node is taken off the queue before it is deleted, because its destructor may add nodes
    // and so move the queue's storage.
    XmlNode* next = queue.back();
    queue.pop_back();
    delete next;
  }
  pending = nullptr;
}

// Asks for the private interface that QueryInterface answers with the XmlNode itself, so an object
// of another implementation gives null. The reference gained is given back at once: the result is
// borrowed and holds only as long as the caller's own reference to the object.
XmlNode* XmlNode::From(IUnknown* object) {
  if (!object) return nullptr;
  XmlNode* node = nullptr;
  if (FAILED(object->QueryInterface(IID_KcXmlNodeImpl, reinterpret_cast<void**>(&node))) || !node) return nullptr;
  node->Release();
  return node;
}

// A null out counts as success here, because methods with an optional result end with this call.
// The caller gets a reference of its own.
HRESULT XmlNode::Give(IKcXmlNode** out) {
  if (!out) return S_OK;
  *out = AsNode();
  AddRef();
  return S_OK;
}

STDMETHODIMP XmlNode::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // This branch hands out the XmlNode pointer itself, which From relies on. IUnknown and
  // IKcXmlNode below give one and the same pointer, as COM requires for comparing identities. The
  // further interfaces depend on the node's type, though a single class implements them all.
  if (IsEqualIID(iid, IID_KcXmlNodeImpl)) {
    *object = this;
  } else if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKcXmlNode)) {
    *object = AsNode();
  } else if (IsEqualIID(iid, IID_IKcXmlElement) && type == KC_XML_ELEMENT) {
    *object = static_cast<IKcXmlElement*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlAttribute) && type == KC_XML_ATTRIBUTE) {
    *object = static_cast<IKcXmlAttribute*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlCharacterData) &&
             (type == KC_XML_TEXT || type == KC_XML_CDATA || type == KC_XML_COMMENT)) {
    *object = static_cast<IKcXmlCharacterData*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlDocumentType) && type == KC_XML_DOCUMENT_TYPE) {
    *object = static_cast<IKcXmlDocumentType*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlProcessingInstruction) && type == KC_XML_PROCESSING_INSTRUCTION) {
    *object = static_cast<IKcXmlProcessingInstruction*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlDeclaration) && type == KC_XML_DECLARATION) {
    *object = static_cast<IKcXmlDeclaration*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlEntity) && type == KC_XML_ENTITY) {
    *object = static_cast<IKcXmlEntity*>(this);
  } else if (IsEqualIID(iid, IID_IKcXmlNotation) && type == KC_XML_NOTATION) {
    *object = static_cast<IKcXmlNotation*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) XmlNode::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) XmlNode::Release() {
  // The count is kept in a local variable because the object may be gone after Destroy.
  LONG left = InterlockedDecrement(&references_);
  if (left == 0) Destroy(this);
  return static_cast<ULONG>(left);
}

STDMETHODIMP XmlNode::GetNodeName(IKcString** out) {
  const wchar_t* fixed = kindName(type);
  return kcXmlOutString(fixed ? std::wstring_view(fixed) : std::wstring_view(name), out);
}

STDMETHODIMP XmlNode::GetNodeValue(IKcString** out) {
  if (!hasValue(type)) {
    clearOut(out);
    return out ? S_FALSE : E_POINTER;
  }
  return kcXmlOutString(value, out);
}

STDMETHODIMP XmlNode::SetNodeValue(IKcString* text) {
  // Setting the value of a kind that has none changes nothing and reports S_FALSE rather than an
  // error.
  if (!hasValue(type)) return S_FALSE;
  try {
    value = kcXmlText(text);
    // The pieces are offsets into the old text and would not match the new one.
    if (type == KC_XML_MARKUP) DropPieces();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP XmlNode::GetNodeType(int* out) {
  if (!out) return E_POINTER;
  *out = type;
  return S_OK;
}

namespace {

HRESULT giveOrNull(XmlNode* node, IKcXmlNode** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!node) return S_FALSE;
  return node->Give(out);
}

}  // namespace

STDMETHODIMP XmlNode::GetParentNode(IKcXmlNode** out) {
  // An attribute does have the parent field set, to its element, but the element is not its parent
  // node. GetOwnerElement gives it instead.
  return giveOrNull(type == KC_XML_ATTRIBUTE ? nullptr : parent, out);
}
STDMETHODIMP XmlNode::GetFirstChild(IKcXmlNode** out) { return giveOrNull(firstChild, out); }
STDMETHODIMP XmlNode::GetLastChild(IKcXmlNode** out) { return giveOrNull(lastChild, out); }
STDMETHODIMP XmlNode::GetPreviousSibling(IKcXmlNode** out) { return giveOrNull(previous, out); }
STDMETHODIMP XmlNode::GetNextSibling(IKcXmlNode** out) { return giveOrNull(next, out); }

STDMETHODIMP XmlNode::GetAttributeCount(int* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int>(attributes.size());
  return S_OK;
}

STDMETHODIMP XmlNode::GetAttributeItem(int index, IKcXmlNode** out) {
  clearOut(out);
  if (!out) return E_POINTER;
  if (index < 0 || static_cast<size_t>(index) >= attributes.size()) return E_INVALIDARG;
  try {
    return AttributeNode(attributes[static_cast<size_t>(index)])->Give(out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Attributes are kept as plain name and value pairs until someone asks for a node. From then on
// the node holds the texts and the pair's own are emptied, so readers must go through Name() and
// Value(). Repeated calls give the same node. Throws when there is no memory, with the attribute
// unchanged.
XmlNode* XmlNode::AttributeNode(XmlAttribute& attribute) {
  if (attribute.node) return attribute.node;
  auto* node = new XmlNode(KC_XML_ATTRIBUTE, attribute.name, attribute.value);
  node->parent = this;
  attribute.node = node;  // the element's reference
  attribute.name = XmlText();
  attribute.value = XmlText();
  return node;
}

// Puts the child in front of the reference, or at the end when that is null. No count is changed:
// the caller must already hold the reference that the parent is to own, and the child must not be
// linked elsewhere.
void XmlNode::Link(XmlNode* child, XmlNode* reference) {
  child->parent = this;
  child->next = reference;
  child->previous = reference ? reference->previous : lastChild;
  if (child->previous) child->previous->next = child;
  else firstChild = child;
  if (reference) reference->previous = child;
  else lastChild = child;
}

// The opposite of Link. The parent's reference is not released but passes to the caller, who must
// release it, hand it out or link the child again.
void XmlNode::Unlink(XmlNode* child) {
  if (child->previous) child->previous->next = child->next;
  else firstChild = child->next;
  if (child->next) child->next->previous = child->previous;
  else lastChild = child->previous;
  child->parent = child->previous = child->next = nullptr;
}

HRESULT XmlNode::Insert(IKcXmlNode* node, IKcXmlNode* reference, IKcXmlNode** out) {
  clearOut(out);
  XmlNode* child = ours(node);
  XmlNode* before = reference ? ours(reference) : nullptr;
  if (!child || (reference && (!before || before->parent != this))) return E_INVALIDARG;
  // Nothing is to be done when a node goes before itself. Going on would unlink it and then link
  // it to itself.
  if (child == before) return child->Give(out);
  if (child->type == KC_XML_DOCUMENT_FRAGMENT) {
    // All the fragment's children are checked before the first one moves, so a refused kind leaves
    // both lists as they were.
    for (XmlNode* part = child->firstChild; part; part = part->next)
      if (!kcXmlMayContain(type, part->type)) return E_INVALIDARG;
    while (XmlNode* part = child->firstChild) {
      child->Unlink(part);
      // The fragment's reference to the part becomes this node's, so no count changes. Since each
      // part goes before the same reference, the parts keep their order.
      Link(part, before);
    }
    return child->Give(out);
  }
  if (!kcXmlMayContain(type, child->type)) return E_INVALIDARG;
  // A node may not become its own descendant.
  for (XmlNode* up = this; up; up = up->parent)
    if (up == child) return E_INVALIDARG;
  if (child->parent) {
    child->parent->Unlink(child);  // the old parent's reference moves to us
  } else {
    // A node without a parent has no reference that could move, so the new parent takes one of its
    // own. The caller keeps theirs.
    child->AddRef();
  }
  Link(child, before);
  return child->Give(out);
}

STDMETHODIMP XmlNode::InsertBefore(IKcXmlNode* node, IKcXmlNode* reference, IKcXmlNode** out) {
  return Insert(node, reference, out);
}

STDMETHODIMP XmlNode::AppendChild(IKcXmlNode* node, IKcXmlNode** out) { return Insert(node, nullptr, out); }

STDMETHODIMP XmlNode::RemoveChild(IKcXmlNode* old, IKcXmlNode** out) {
  clearOut(out);
  XmlNode* child = ours(old);
  // The type is checked too, because an attribute node names this element as its parent without
  // being in the list of children that Unlink works on.
  if (!child || child->parent != this || child->type == KC_XML_ATTRIBUTE) return E_INVALIDARG;
  Unlink(child);
  if (out) *out = child->AsNode();  // our reference goes to the caller
  else child->Release();
  return S_OK;
}

STDMETHODIMP XmlNode::ReplaceChild(IKcXmlNode* node, IKcXmlNode* old, IKcXmlNode** out) {
  clearOut(out);
  XmlNode* oldChild = ours(old);
  if (!oldChild || oldChild->parent != this || oldChild->type == KC_XML_ATTRIBUTE) return E_INVALIDARG;
  if (ours(node) == oldChild) return oldChild->Give(out);  // replacing a node by itself changes nothing
  // The new node goes in before the old one is removed. The old one marks the place, and if the
  // insertion is refused it is still there.
  HRESULT status = Insert(node, old, nullptr);
  if (FAILED(status)) return status;
  return RemoveChild(old, out);
}

// The answer is given twice, as the flag and as S_OK or S_FALSE, so a test for success alone does
// not tell whether there are children.
STDMETHODIMP XmlNode::HasChildNodes(int* flag) {
  if (!flag) return E_POINTER;
  *flag = firstChild ? 1 : 0;
  return firstChild ? S_OK : S_FALSE;
}

// The copy has no parent and one reference, which belongs to the caller. Throws when there is no
// memory, after freeing what was built.
XmlNode* XmlNode::Copy(bool deep) const {
  // Copies the node, then (deep) its descendants level by level without recursion.
  auto copyOne = [](const XmlNode* source) {
    // A node with pieces is an XmlRunNode and must be copied as one, since the piece offsets are
    // copied along with the text.
    auto* run = source->Pieces() ? static_cast<const XmlRunNode*>(source) : nullptr;
    XmlNode* made =
        run ? new XmlRunNode(kcXmlView(run->value)) : new XmlNode(source->type, source->name, source->value);
    try {
      if (run) static_cast<XmlRunNode*>(made)->CopyPieces(*run);
      made->first = source->first;
      made->second = source->second;
      made->subset = source->subset;
      made->attributes.reserve(source->attributes.size());
      // Attributes are copied as plain texts even where the source has nodes for them, so the copy
      // shares no attribute node with the source.
      for (const XmlAttribute& attribute : source->attributes)
        made->attributes.push_back({attribute.Name(), attribute.Value(), nullptr});
    } catch (...) {
      made->Release();
      throw;
    }
    return made;
  };
  XmlNode* root = copyOne(this);
  if (!deep || type == KC_XML_ATTRIBUTE) return root;
  try {
    // Holds pairs of a source and its copy whose children are still to be copied. The order in
    // which pairs are taken does not matter, because one step appends all the children of its
    // source in their order.
    std::vector<std::pair<const XmlNode*, XmlNode*>> work{{this, root}};
    while (!work.empty()) {
      auto [source, target] = work.back();
      work.pop_back();
      for (const XmlNode* child = source->firstChild; child; child = child->next) {
        XmlNode* copy = copyOne(child);
        // The copy's first reference becomes the parent's. Linking comes before the work list
        // grows, so if that throws, releasing the root frees this copy too.
        target->Link(copy, nullptr);
        work.emplace_back(child, copy);
      }
    }
  } catch (...) {
    root->Release();
    throw;
  }
  return root;
}

STDMETHODIMP XmlNode::CloneNode(int deep, IKcXmlNode** copy) {
  clearOut(copy);
  if (!copy) return E_POINTER;
  try {
    *copy = Copy(deep != 0)->AsNode();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// A kind with a value gives that value. Other kinds give the joined text and CDATA nodes at all
// depths below them, so comments and processing instructions inside an element add nothing.
STDMETHODIMP XmlNode::GetTextContent(IKcString** out) {
  clearOut(out);
  if (!out) return E_POINTER;
  if (hasValue(type)) return kcXmlOutString(value, out);
  try {
    std::wstring text;
    // Preorder walk below this node.
    const XmlNode* at = firstChild;
    // Walks by the links alone, without recursion: down to the first child, else to the next
    // sibling, else up until a parent has one. With x, then an element holding y, then z, the
    // result is "xyz": after y the walk climbs to the element and finds z, and after z it reaches
    // this node and ends.
    while (at) {
      if (at->type == KC_XML_TEXT || at->type == KC_XML_CDATA) text += at->value;
      if (at->firstChild) {
        at = at->firstChild;
        continue;
      }
      while (at && at != this && !at->next) at = at->parent;
      at = (at && at != this) ? at->next : nullptr;
    }
    return kcXmlOutString(text, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Element

STDMETHODIMP XmlNode::GetTagName(IKcString** out) { return kcXmlOutString(name, out); }

const XmlAttribute* XmlNode::FindAttribute(std::wstring_view attributeName) const {
  // Sizes and first letters first: most names differ in them, and the full comparison
  // calls into the run-time library.
  const size_t size = attributeName.size();
  for (const XmlAttribute& attribute : attributes) {
    const XmlText& name = attribute.Name();
    // The size test also guards the first letters: with two empty names there is no first letter
    // to compare. Names are compared exactly, with case.
    if (name.size() == size && (size == 0 || (name[0] == attributeName[0] && kcXmlView(name) == attributeName)))
      return &attribute;
  }
  return nullptr;
}

// Keeps names unique: an existing attribute gets the new value and keeps its place, and another
// name is added at the end.
void XmlNode::PutAttribute(std::wstring_view attributeName, std::wstring_view attributeValue) {
  if (XmlAttribute* existing = FindAttribute(attributeName)) {
    existing->SetValue(attributeValue);
    return;
  }
  AddNewAttribute(attributeName, attributeValue);
}

// Does not look for an attribute of the same name. The caller must know that the name is new, or
// the element gets it twice and FindAttribute finds the first.
void XmlNode::AddNewAttribute(std::wstring_view attributeName, std::wstring_view attributeValue) {
  // Elements mostly carry a few attributes: room for them at once spares the growth.
  if (attributes.empty()) attributes.reserve(8);
  attributes.push_back({XmlText(attributeName), XmlText(attributeValue), nullptr});
}

STDMETHODIMP XmlNode::GetAttribute(IKcString* attributeName, IKcString** out) {
  clearOut(out);
  if (!out) return E_POINTER;
  const XmlAttribute* attribute = FindAttribute(kcXmlText(attributeName));
  // A missing attribute gives S_FALSE and null, and one with an empty value gives S_OK and an
  // empty string.
  if (!attribute) return S_FALSE;
  return kcXmlOutString(attribute->Value(), out);
}

// Lends the attribute's own characters instead of making a string. The pointer must not be freed
// and holds only until the element's attributes change. A missing attribute gives S_FALSE with an
// empty text, not null.
KCAPI HRESULT KcXmlGetAttributeText(IKcXmlElement* element, const wchar_t* name, const wchar_t** text, int* length) {
  if (text) *text = L"";
  if (length) *length = 0;
  XmlNode* node = XmlNode::From(element);
  if (!node || !name || !text || !length || node->type != KC_XML_ELEMENT) return E_INVALIDARG;
  const XmlAttribute* attribute = node->FindAttribute(name);
  if (!attribute) return S_FALSE;
  *text = attribute->Value().c_str();
  *length = static_cast<int>(attribute->Value().size());
  return S_OK;
}

// Lends a node's name and text in one call, without copies, as long as the text lies in one place.
// That is so for a node with a value, a node without children (empty text) and a node whose single
// child is text or CDATA. The pointers hold only while the nodes stay unchanged.
KCAPI HRESULT KcXmlGetNodeTexts(IKcXmlNode* object, const wchar_t** name, int* nameLength, const wchar_t** text,
                                int* length) {
  if (name) *name = L"";
  if (nameLength) *nameLength = 0;
  if (text) *text = nullptr;
  if (length) *length = 0;
  XmlNode* node = XmlNode::From(object);
  if (!node || !name || !nameLength || !text || !length) return E_INVALIDARG;
  if (const wchar_t* fixed = kindName(node->type)) {
    *name = fixed;
    *nameLength = static_cast<int>(wcslen(fixed));
  } else {
    *name = node->name.c_str();
    *nameLength = static_cast<int>(node->name.size());
  }
  const XmlNode* holder = nullptr;
  if (hasValue(node->type)) {
    holder = node;
  } else if (!node->firstChild) {
    *text = L"";
    return S_OK;
  } else if (const XmlNode* only = node->firstChild;
             !only->next && !only->firstChild && (only->type == KC_XML_TEXT || only->type == KC_XML_CDATA)) {
    holder = only;
  }
  // The text is spread over several nodes or lies deeper. The name is set all the same, while the
  // text stays null. GetTextContent can join such a text.
  if (!holder) return S_FALSE;
  *text = holder->value.c_str();
  *length = static_cast<int>(holder->value.size());
  return S_OK;
}

STDMETHODIMP XmlNode::SetAttribute(IKcString* attributeName, IKcString* attributeValue) {
  std::wstring_view key = kcXmlText(attributeName);
  if (!kcXmlIsName(key)) return E_INVALIDARG;
  try {
    // A null value is stored as an empty one and does not remove the attribute.
    PutAttribute(key, kcXmlText(attributeValue));
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP XmlNode::RemoveAttribute(IKcString* attributeName) {
  XmlAttribute* attribute = FindAttribute(kcXmlText(attributeName));
  if (!attribute) return S_FALSE;
  // The node is read out before the erase, which leaves the pointer to the slot invalid. If the
  // caller holds the node, it lives on with its texts but without an owner.
  XmlNode* node = attribute->node;
  attributes.erase(attributes.begin() + (attribute - attributes.data()));
  if (node) {
    node->parent = nullptr;
    node->Release();
  }
  return S_OK;
}

STDMETHODIMP XmlNode::GetAttributeNode(IKcString* attributeName, IKcXmlNode** out) {
  XmlAttribute* attribute = FindAttribute(kcXmlText(attributeName));
  try {
    // Asking for the node is what creates it, so even this reading call can run out of memory.
    return giveOrNull(attribute ? AttributeNode(*attribute) : nullptr, out);
  } catch (...) {
    if (out) *out = nullptr;
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP XmlNode::SetAttributeNode(IKcXmlNode* node, IKcXmlNode** old) {
  clearOut(old);
  XmlNode* attribute = ours(node);
  if (!attribute || attribute->type != KC_XML_ATTRIBUTE) return E_INVALIDARG;
  // The node is already an attribute of this element, so nothing is replaced and old stays null.
  if (attribute->parent == this) return S_OK;
  if (attribute->parent) return E_INVALIDARG;  // in use by another element
  for (XmlAttribute& slot : attributes) {
    if (slot.Name() == attribute->name) {
      // The replaced attribute goes to the caller as a node.
      XmlNode* replaced = nullptr;
      try {
        // The one step here that can throw comes first, so a failure leaves the element with its
        // old attribute. It also moves the old texts out of the slot, which then takes its name
        // and value from the new node.
        replaced = AttributeNode(slot);
      } catch (...) {
        return E_OUTOFMEMORY;
      }
      attribute->AddRef();
      attribute->parent = this;
      slot.node = attribute;
      // The element's reference to the replaced node goes to the caller, or is released when the
      // caller does not want it.
      replaced->parent = nullptr;
      if (old) *old = replaced->AsNode();
      else replaced->Release();
      return S_OK;
    }
  }
  try {
    // The slot is added before the reference is taken, so a failure leaves the node's count and
    // owner as they were.
    attributes.push_back({XmlText(), XmlText(), attribute});
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  attribute->AddRef();
  attribute->parent = this;
  return S_OK;
}

STDMETHODIMP XmlNode::RemoveAttributeNode(IKcXmlNode* node, IKcXmlNode** removed) {
  clearOut(removed);
  XmlNode* attribute = ours(node);
  for (auto at = attributes.begin(); at != attributes.end(); ++at) {
    // The null test is needed because attributes without a node have null in their slot, and an
    // object that is not one of ours would match the first of them.
    if (attribute && at->node == attribute) {
      attributes.erase(at);
      attribute->parent = nullptr;
      if (removed) *removed = attribute->AsNode();
      else attribute->Release();
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// Attribute, document type, processing instruction

STDMETHODIMP XmlNode::GetName(IKcString** out) { return kcXmlOutString(name, out); }
STDMETHODIMP XmlNode::GetValue(IKcString** out) { return kcXmlOutString(value, out); }
STDMETHODIMP XmlNode::SetValue(IKcString* text) { return SetNodeValue(text); }
STDMETHODIMP XmlNode::GetOwnerElement(IKcXmlNode** out) { return giveOrNull(parent, out); }
STDMETHODIMP XmlNode::GetData(IKcString** out) { return kcXmlOutString(value, out); }
STDMETHODIMP XmlNode::SetData(IKcString* text) { return SetNodeValue(text); }

// Counts the wchar_t units without a closing zero, so a character stored as a surrogate pair
// counts as 2.
STDMETHODIMP XmlNode::GetLength(int* length) {
  if (!length) return E_POINTER;
  *length = static_cast<int>(value.size());
  return S_OK;
}

STDMETHODIMP XmlNode::GetTarget(IKcString** out) { return kcXmlOutString(name, out); }

namespace {

// A null text makes the field absent, while an empty one leaves it present and empty. The getters
// report the first as S_FALSE.
HRESULT setOptional(XmlOptionalText& field, IKcString* text) {
  try {
    if (text) field = std::wstring(kcXmlText(text));
    else field.reset();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

STDMETHODIMP XmlNode::GetPublicId(IKcString** out) { return kcXmlOutOptional(first, out); }
STDMETHODIMP XmlNode::GetSystemId(IKcString** out) { return kcXmlOutOptional(second, out); }
STDMETHODIMP XmlNode::SetPublicId(IKcString* id) { return setOptional(first, id); }
STDMETHODIMP XmlNode::SetSystemId(IKcString* id) { return setOptional(second, id); }
STDMETHODIMP XmlNode::GetInternalSubset(IKcString** out) { return kcXmlOutOptional(subset, out); }

STDMETHODIMP XmlNode::SetInternalSubset(IKcString* text) {
  std::wstring_view body = kcXmlText(text);
  // The brackets are ours to write: take the text between them.
  size_t begin = body.find_first_not_of(L" \t\r\n");
  if (begin != std::wstring_view::npos && body[begin] == L'[') {
    size_t end = body.find_last_not_of(L" \t\r\n");
    // For "[x] " begin is 0 and end is 2, so the two characters from position 1 are kept, "x]",
    // and the closing bracket goes next. A text that does not begin with a bracket is stored as it
    // is, outer spaces included.
    body = body.substr(begin + 1, end - begin);
    if (!body.empty() && body.back() == L']') body.remove_suffix(1);
  }
  try {
    // Both "[]" and an empty text remove the subset, so GetInternalSubset then gives S_FALSE and
    // not an empty string.
    if (body.empty()) subset.reset();
    else subset = std::wstring(body);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The notation name is kept in the subset field, the same one that GetInternalSubset reads.
STDMETHODIMP XmlNode::GetNotationName(IKcString** out) { return kcXmlOutOptional(subset, out); }

// Declaration: the version is the value, encoding and standalone the optional fields.

STDMETHODIMP XmlNode::GetVersion(IKcString** out) { return kcXmlOutString(value, out); }
STDMETHODIMP XmlNode::GetEncoding(IKcString** out) { return kcXmlOutOptional(first, out); }
STDMETHODIMP XmlNode::GetStandalone(IKcString** out) { return kcXmlOutOptional(second, out); }

STDMETHODIMP XmlNode::SetVersion(IKcString* version) {
  try {
    std::wstring_view text = kcXmlText(version);
    // A declaration is not left without a version: null or empty text sets "1.0". Other text is
    // stored unchecked.
    value = text.empty() ? std::wstring_view(L"1.0") : text;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Null removes the encoding from the declaration. This stores the name alone and converts no text.
STDMETHODIMP XmlNode::SetEncoding(IKcString* encoding) { return setOptional(first, encoding); }
STDMETHODIMP XmlNode::SetStandalone(IKcString* standalone) { return setOptional(second, standalone); }
