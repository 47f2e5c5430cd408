/*
 * Keeps an XML template as two trees in step: the service's DOM, which holds the markup, and a
 * tree of TemplateItem objects with the kind, label and matching control of the nodes. An edit of
 * the markup changes the DOM first (Place or a direct replace) and the items after it (PlaceItem,
 * then Label), so a refused DOM change leaves the items as they were. BuildItems instead makes
 * items for nodes that are already in a DOM. editItem, insertParent and insertBefore are shared
 * state that tells these steps where to work, and NewDocument has to succeed before markup can be
 * added.
 */
#include "templates/template_document.h"

#include <cwchar>

#include "canvas/kxdraw.h"
#include "gvengine/gve_templates.h"
#include "layout/control_record.h"
#include "layout/expression_check.h"
#include "templates/template_strings.h"

namespace {

// A node reference released at the end of the scope.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller already owns, without an AddRef, so the caller must not
  // release it as well.
  explicit Ref(T* held) : held_(held) {}
  // A copy would release the same reference twice. As can still return a Ref by value, because the
  // returned temporary is constructed directly in the caller's variable.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  // Made for out parameters: the held reference is released before the address is handed out, so
  // one Ref can be filled repeatedly in a loop without a leak. Taking the address therefore
  // empties the Ref even when the call that follows fails.
  T** operator&() {
    Reset();
    return &held_;
  }
  T* operator->() const { return held_; }
  T* get() const { return held_; }
  explicit operator bool() const { return held_ != nullptr; }
  void Reset() {
    if (held_) held_->Release();
    held_ = nullptr;
  }

 private:
  T* held_ = nullptr;
};

using NodeRef = Ref<IKcXmlNode>;
using StringRef = Ref<IKcString>;

// A null node gives 0, so callers may pass an item's node without testing it first.
int TypeOf(IKcXmlNode* node) {
  int type = 0;
  if (node) node->GetNodeType(&type);
  return type;
}

// The result is empty for a null node and for one that does not offer the interface. The reference
// added by QueryInterface is the one the returned Ref releases.
template <class T>
Ref<T> As(IKcXmlNode* node, const IID& iid) {
  T* typed = nullptr;
  if (node && FAILED(node->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  return Ref<T>(typed);
}

// A node's name and value are read in place where the service allows it (no string object
// is made for each): building the items of a large template reads thousands of them.
std::wstring Name(IKcXmlNode* node) {
  if (!node) return std::wstring();
  const wchar_t *name = nullptr, *text = nullptr;
  int nameLength = 0, length = 0;
  // Any success code will do for the name, while Value below insists on S_OK before it uses the
  // text. When no name comes back, the slower string object is asked for instead.
  if (SUCCEEDED(KcXmlGetNodeTexts(node, &name, &nameLength, &text, &length)) && name)
    return std::wstring(name, static_cast<size_t>(nameLength));
  StringRef made;
  node->GetNodeName(&made);
  return pgvTemplateText(made.get());
}

// The value of a node whose type is known.
std::wstring Value(IKcXmlNode* node, int type) {
  // For these kinds the node's own value is its text content.
  if (type == KC_XML_TEXT || type == KC_XML_CDATA || type == KC_XML_COMMENT || type == KC_XML_ATTRIBUTE ||
      type == KC_XML_PROCESSING_INSTRUCTION) {
    const wchar_t *name = nullptr, *text = nullptr;
    int nameLength = 0, length = 0;
    if (KcXmlGetNodeTexts(node, &name, &nameLength, &text, &length) == S_OK && text)
      return std::wstring(text, static_cast<size_t>(length));
  }
  // Reached for the other node types and when the text could not be read in place. A failed call
  // leaves the holder empty, which pgvTemplateText turns into an empty string.
  StringRef value;
  node->GetNodeValue(&value);
  return pgvTemplateText(value.get());
}

std::wstring Value(IKcXmlNode* node) {
  if (!node) return std::wstring();
  int type = 0;
  node->GetNodeType(&type);
  return Value(node, type);
}

bool Empty(const wchar_t* text) { return !text || !text[0]; }

// The first item of `kind` from `from` on, its siblings after it and their children
// searched in document order.
TemplateItem* FindKindFrom(const std::vector<std::unique_ptr<TemplateItem>>& top, TemplateItem* from,
                           TemplateNodeKind kind) {
  if (!from) return nullptr;
  // The search never climbs above the level of `from`. Started at the first top item it covers the
  // whole tree; started at an item's first child it covers just what lies below that item, which
  // is how DeleteItem uses it.
  const std::vector<std::unique_ptr<TemplateItem>>& siblings = from->parent ? from->parent->children : top;
  size_t at = 0;
  while (at < siblings.size() && siblings[at].get() != from) ++at;
  for (; at < siblings.size(); ++at) {
    TemplateItem* item = siblings[at].get();
    if (item->kind == kind) return item;
    if (!item->children.empty())
      if (TemplateItem* found = FindKindFrom(top, item->children.front().get(), kind)) return found;
  }
  return nullptr;
}

}  // namespace

// The caller owns the returned string and has to release it, usually through a StringRef. Null
// text and a failed creation both give null.
IKcString* pgvTemplateString(const wchar_t* text) {
  IKcString* made = nullptr;
  if (text && FAILED(KcStringCreate(text, &made))) made = nullptr;
  return made;
}

// Copies the text and leaves the reference with the caller. Null and unreadable strings become
// empty, so the result of a failed getter can be passed straight in.
std::wstring pgvTemplateText(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return std::wstring();
  return value;
}

namespace {

// The thread's kept items, a list whose head is held in a slot of the thread's own storage
// (the compiler's thread-local variables go through a lock per access, twice per item).
// Each kept item knows how many are kept from it on. Reading the slot clears the thread's
// last error, which is kept for the caller.
struct FreeItem {
  FreeItem* next;
  size_t count;
};
// The limit is 65536 blocks for each thread; beyond it, deleted items go back to the heap.
constexpr size_t kKeptItems = 1 << 16;

DWORD FreeSlot() {
  // The slot is allocated once for the process, at the first use, and the initialisation of a
  // local static is thread-safe. If no slot can be had, TakeKept and Keep both decline and items
  // use the heap alone.
  static const DWORD slot = TlsAlloc();
  return slot;
}

// A kept item, or null.
void* TakeKept() {
  const DWORD slot = FreeSlot();
  if (slot == TLS_OUT_OF_INDEXES) return nullptr;
  const DWORD error = GetLastError();
  auto* item = static_cast<FreeItem*>(TlsGetValue(slot));
  // The block's own first bytes hold the link, so it has to be read before the block is handed out
  // and overwritten by a new item.
  if (item) TlsSetValue(slot, item->next);
  SetLastError(error);
  return item;
}

// Whether the memory was kept for the next item.
bool Keep(void* memory) {
  const DWORD slot = FreeSlot();
  if (slot == TLS_OUT_OF_INDEXES) return false;
  const DWORD error = GetLastError();
  auto* head = static_cast<FreeItem*>(TlsGetValue(slot));
  SetLastError(error);
  // The head's count is the length of the list, so the limit is tested without walking it. With
  // three blocks kept the head says 3; the next one kept gets 4, and taking it again brings the
  // head with 3 back.
  const size_t kept = head ? head->count : 0;
  if (kept >= kKeptItems) return false;
  // The dead item's memory is reused for the link, so this may run only after the destructor, and
  // TemplateItem must be no smaller than FreeItem.
  auto* item = static_cast<FreeItem*>(memory);
  item->next = head;
  item->count = kept + 1;
  TlsSetValue(slot, item);
  return true;
}

}  // namespace

void* TemplateItem::operator new(size_t size) {
  // Only blocks of exactly this size are in the list. The kept blocks came from the global
  // operator new, so a block may be made on one thread and kept or freed on another.
  if (size == sizeof(TemplateItem))
    if (void* kept = TakeKept()) return kept;
  return ::operator new(size);
}

void TemplateItem::operator delete(void* memory, size_t size) {
  if (!memory) return;
  if (size == sizeof(TemplateItem) && Keep(memory)) return;
  ::operator delete(memory);
}

// The item owns one reference to its node and to each of the three strings. Its children go with
// their unique_ptr holders.
TemplateItem::~TemplateItem() {
  if (node) node->Release();
  if (publicId) publicId->Release();
  if (systemId) systemId->Release();
  if (internalSubset) internalSubset->Release();
}

GvTemplateDocument::GvTemplateDocument(GvPainterContext* painter, int kind) : painter_(painter), kind_(kind) {
  // A failure here is not reported at once: service_ stays null and NewDocument then fails with
  // the service message.
  if (FAILED(KcXmlServiceCreate(&service_))) service_ = nullptr;
  if (painter_) {
    // The report's lower-case base name: the entry of "library(entry)", else the file's.
    std::wstring name;
    // For "reports(D_Orders)" the part after the bracket is "D_Orders)", then "D_Orders" once the
    // closing bracket is dropped, and "d_orders" after the lower-casing below.
    if (painter_->entryName && wcschr(painter_->entryName, L'(')) {
      name = wcschr(painter_->entryName, L'(') + 1;
      if (!name.empty() && name.back() == L')') name.pop_back();
    } else if (painter_->fileName && painter_->fileName[0]) {
      name = painter_->fileName;
    } else if (painter_->sourceFile && painter_->sourceFile[0]) {
      name = painter_->sourceFile;
    } else if (painter_->displayName[0]) {
      name = painter_->displayName;
    } else if (painter_->objectName) {
      name = painter_->objectName;
    }
    // The folder goes before the extension, so that a dot in a folder name is not taken for one.
    // Only the last dot counts: "C:\work\Sales.Q1.txt" becomes "Sales.Q1.txt", then "Sales.Q1",
    // then "sales.q1". A name that starts with its only dot is kept whole.
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
    if (name.size() > 255) name.resize(255);
    // A name no element may carry is no report name.
    if (KcXmlIsName(name.c_str())) reportName = name;
  }
}

GvTemplateDocument::~GvTemplateDocument() {
  // Items and document go first and the service that made the document last. The painter is not
  // owned, but it must still be alive here, because ReleaseCheck gives the expression check back
  // to it.
  ClearTemplate();
  ReleaseCheck();
  if (referenceDocument) referenceDocument->Release();
  if (referenceExtra) referenceExtra->Release();
  if (service_) service_->Release();
}

const wchar_t* GvTemplateDocument::KindName(TemplateNodeKind kind) {
  // Indexed by the enum value, so the order here must follow TemplateNodeKind, and a new kind at
  // the end also needs the bound below moved.
  static const wchar_t* const names[] = {L"XmlDeclaration",
                                         L"DocumentType",
                                         L"RootElement",
                                         L"DetailStartElement",
                                         L"Element",
                                         L"ColumnReference",
                                         L"ComputeReference",
                                         L"ReportReference",
                                         L"TextControlReference",
                                         L"Expression",
                                         L"Text",
                                         L"CDataSection",
                                         L"Comment",
                                         L"ProcessingInstruction",
                                         L"GroupHeaderStartElement"};
  return kind <= GroupHeaderStartElement ? names[kind] : L"?";
}

HRESULT GvTemplateDocument::Fail(IKcXmlNode* asked, const wchar_t* message, HRESULT status) {
  // `asked` only decides whether the service's own failure text is wanted; the text always comes
  // from the document. Without it, or when it is empty, `message` is used, so lastError does not
  // keep the text of an earlier failure.
  lastError.clear();
  if (asked && document_) {
    StringRef failure;
    if (document_->GetFailureText(&failure) == S_OK) lastError = pgvTemplateText(failure.get());
  }
  if (lastError.empty()) lastError = message;
  // The result is always a failure. A call may report success and still hand back no node, and its
  // S_OK must not reach the caller as the outcome.
  return FAILED(status) ? status : E_FAIL;
}

KXDrawGob* GvTemplateDocument::FindControlByName(const wchar_t* name, int* kind) const {
  if (kind) *kind = 0;
  if (!painter_ || !painter_->canvas || Empty(name)) return nullptr;
  // The guard ends the walk if the canvas's chain of controls should never come to an end.
  int guard = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(painter_->canvas); gob && guard < 1000000;
       gob = kxDrawGetGobNext(painter_->canvas, gob), ++guard) {
    if (gob == painter_->mainControl) continue;
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter_->canvas, gob));
    if (!record || !record->name) continue;
    const int k = record->kind;
    // Pictures and buttons are matched only for XHTML. A control of a kind not considered is
    // passed over without ending the search, so a later control with the same name can still be
    // found. The comparison is case-sensitive.
    const bool considered = k == GV_KIND_TEXT || k == GV_KIND_COLUMN || k == GV_KIND_COMPUTE || k == GV_KIND_REPORT ||
                            (Xhtml() && (k == GV_KIND_PICTURE || k == GV_KIND_BUTTON));
    if (!considered || wcscmp(record->name, name) != 0) continue;
    if (kind) *kind = k;
    return gob;
  }
  return nullptr;
}

TemplateNodeKind GvTemplateDocument::Classify(const wchar_t* text, KXDrawGob** gob) const {
  *gob = nullptr;
  // A control's name wins over an expression: text that equals the name of a column is a
  // ColumnReference even if it would also pass the expression check.
  int kind = 0;
  if (KXDrawGob* found = FindControlByName(text, &kind)) {
    *gob = found;
    switch (kind) {
      case GV_KIND_TEXT:
        return TextControlReference;
      case GV_KIND_COLUMN:
        return ColumnReference;
      case GV_KIND_COMPUTE:
        return ComputeReference;
      case GV_KIND_REPORT:
        return ReportReference;
      default:
        *gob = nullptr;  // pictures and buttons: classified as other texts
    }
  }
  // Text of nothing but blanks is settled as Text before the check is taken, so the white space
  // between elements costs no expression check.
  if (!painter_ || Empty(text)) return Text;
  const wchar_t* at = text;
  while (*at == L' ' || *at == L'\t' || *at == L'\r' || *at == L'\n') ++at;
  if (!*at) return Text;
  // The check is taken from the painter once and reused for later texts until ReleaseCheck.
  // checkTaken_ is separate from the pointer so that a null answer is remembered too and not asked
  // for again at each text.
  if (!checkTaken_) {
    check_ = pgvTakeExpressionCheck(painter_);
    checkTaken_ = true;
  }
  int isString = 0, isNumber = 0;
  return check_ && pgvCheckExpressionKinds(check_, at, &isString, &isNumber) ? Expression : Text;
}

// Clearing checkTaken_ lets the next Classify take a fresh check, so this may be called between
// batches of work as well as at the end.
void GvTemplateDocument::ReleaseCheck() {
  if (check_) pgvGiveBackExpressionCheck(painter_, check_);
  check_ = nullptr;
  checkTaken_ = false;
}

void GvTemplateDocument::Label(TemplateItem* item) {
  IKcXmlNode* node = item->node;
  wchar_t buffer[512];
  // The range test relies on the enum order: the three column, compute and report references, the
  // text control reference and Expression stand next to each other.
  item->bold = item->kind >= ColumnReference && item->kind <= Expression;
  switch (item->kind) {
    case XmlDeclaration: {
      Ref<IKcXmlDeclaration> declaration = As<IKcXmlDeclaration>(node, IID_IKcXmlDeclaration);
      StringRef version, encoding, standalone;
      if (declaration) {
        declaration->GetVersion(&version);
        declaration->GetEncoding(&encoding);
        declaration->GetStandalone(&standalone);
      }
      if (standalone)
        swprintf(buffer, 512, L"?xml version=\"%ls\" encoding=\"%ls\" standalone=\"%ls\" ?",
                 pgvTemplateText(version.get()).c_str(), pgvTemplateText(encoding.get()).c_str(),
                 pgvTemplateText(standalone.get()).c_str());
      else
        swprintf(buffer, 512, L"?xml version=\"%ls\" encoding=\"%ls\" ?", pgvTemplateText(version.get()).c_str(),
                 pgvTemplateText(encoding.get()).c_str());
      item->label = buffer;
      return;
    }
    case DocumentType:
      swprintf(buffer, 512, L"!DOCTYPE %ls (Edit for full doctype...)", Name(node).c_str());
      item->label = buffer;
      return;
    case RootElement:
    case DetailStartElement:
    case Element:
    case GroupHeaderStartElement: {
      std::wstring label = Name(node);
      int count = 0;
      node->GetAttributeCount(&count);
      // One slot for each attribute, at the attribute's own index. A slot stays null when the
      // value names no control or the attribute can't be read.
      item->attributeGobs.assign(static_cast<size_t>(count > 0 ? count : 0), nullptr);
      for (int i = 0; i < count; ++i) {
        NodeRef attribute;
        if (FAILED(node->GetAttributeItem(i, &attribute)) || !attribute) continue;
        const std::wstring name = Name(attribute.get());
        const std::wstring value = Value(attribute.get());
        label += L" " + name + L"=";
        int kind = 0;
        // A value that names a control is written without quotes. An element row with id "x" and
        // class "total", where total is a control, is labelled: row id="x" class=total. FindPath
        // compares against this exact text.
        if (KXDrawGob* gob = FindControlByName(value.c_str(), &kind)) {
          item->attributeGobs[static_cast<size_t>(i)] = gob;
          label += value;
        } else {
          label += L"\"" + value + L"\"";
        }
      }
      if (label.size() > 10239) label.resize(10239);
      item->label = std::move(label);
      return;
    }
    case CDataSection:
      item->label = L"! [CDATA [ " + Value(node) + L" ] ]";
      return;
    case Comment:
      item->label = L"! -- " + Value(node) + L" --";
      return;
    case ProcessingInstruction:
      item->label = L"?" + Name(node) + L" " + Value(node) + L"?";
      return;
    default:
      item->label = Value(node);
  }
}

std::vector<std::unique_ptr<TemplateItem>>& GvTemplateDocument::SiblingsOf(TemplateItem* item) {
  // A null item, like an item without a parent, stands for the top level.
  return item && item->parent ? item->parent->children : top_;
}

TemplateItem* GvTemplateDocument::RootItem() const {
  for (const auto& item : top_)
    if (item->kind == RootElement) return item.get();
  return nullptr;
}

// Brings the item tree in line with a DOM change and takes its own reference to the node. With
// editItem set the existing item is given the new node and keeps its place and children; otherwise
// a new item is put at the insert position. Nothing is labelled here, so callers set or compute
// the label afterwards.
TemplateItem* GvTemplateDocument::PlaceItem(TemplateNodeKind kind, IKcXmlNode* node) {
  if (editItem) {
    TemplateItem* item = editItem;
    if (item->node) item->node->Release();
    item->node = node;
    node->AddRef();
    // Only items standing for a text node change their kind, for the kind of a text depends on its
    // content. An element keeps its kind, so a detail or group header start survives an edit.
    if (item->kind >= ColumnReference && item->kind <= Text) item->kind = kind;
    // The old control belonged to the old content. Callers that classify the new text set the
    // field again.
    item->gob = nullptr;
    return item;
  }
  auto made = std::make_unique<TemplateItem>();
  made->kind = kind;
  made->node = node;
  node->AddRef();
  TemplateItem* item = made.get();
  std::vector<std::unique_ptr<TemplateItem>>* siblings = &top_;
  TemplateItem* before = insertBefore;
  // The declaration and the document type belong to the top level whatever insertParent says, and
  // the declaration goes in front of everything else.
  if (kind == XmlDeclaration) {
    before = FirstTop();
  } else if (kind != DocumentType && insertParent) {
    siblings = &insertParent->children;
    made->parent = insertParent;
  }
  if (kind == XmlDeclaration) {
    top_.insert(top_.begin(), std::move(made));
    return item;
  }
  // The end is the fallback, both when no `before` is given and when it is not among these
  // siblings.
  auto at = siblings->end();
  if (before)
    for (auto it = siblings->begin(); it != siblings->end(); ++it)
      if (it->get() == before) at = it;
  siblings->insert(at, std::move(made));
  return item;
}

// The DOM half of an insertion, to be followed by PlaceItem. It only reads editItem, insertParent
// and insertBefore, so both halves work from the same position.
HRESULT GvTemplateDocument::Place(IKcXmlNode* node, const wchar_t* message) {
  if (!document_) return Fail(nullptr, message);
  if (editItem && editItem->node) {
    NodeRef parent;
    editItem->node->GetParentNode(&parent);
    if (!parent) return Fail(nullptr, message);
    NodeRef out;
    const HRESULT status = parent->ReplaceChild(node, editItem->node, &out);
    return FAILED(status) ? Fail(parent.get(), message, status) : S_OK;
  }
  IKcXmlNode* parent = insertParent ? insertParent->node : document_;
  if (!parent) return Fail(nullptr, message);
  // insertBefore counts only if it is a child of insertParent; a leftover from another branch
  // would not be a child of the node asked to insert. Null means the end, as in PlaceItem.
  IKcXmlNode* before = insertBefore && insertBefore->parent == insertParent ? insertBefore->node : nullptr;
  NodeRef out;
  const HRESULT status = parent->InsertBefore(node, before, &out);
  return FAILED(status) ? Fail(parent, message, status) : S_OK;
}

HRESULT GvTemplateDocument::SetXmlDeclaration(TemplateItem** out, const wchar_t* version, const wchar_t* encoding,
                                              const wchar_t* standalone) {
  if (out) *out = nullptr;
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_DECLARATION);
  if (!document_) return Fail(nullptr, message);
  StringRef v(pgvTemplateString(Empty(version) ? L"1.0" : version));
  StringRef e(pgvTemplateString(Empty(encoding) ? GveGetNativeEncoding() : encoding));
  StringRef s(pgvTemplateString(Empty(standalone) ? L"no" : standalone));
  NodeRef made;
  HRESULT status = document_->CreateDeclaration(v.get(), e.get(), s.get(), &made);
  if (FAILED(status) || !made) return Fail(document_, message, status);
  NodeRef placed;
  if (editItem && editItem->kind == XmlDeclaration && editItem->node) {
    status = document_->ReplaceChild(made.get(), editItem->node, &placed);
  } else {
    // The item being edited is not a declaration, and PlaceItem would otherwise give it the
    // declaration's node.
    editItem = nullptr;
    NodeRef first;
    document_->GetFirstChild(&first);
    status = document_->InsertBefore(made.get(), first.get(), &placed);
  }
  if (FAILED(status)) return Fail(document_, message, status);
  TemplateItem* item = PlaceItem(XmlDeclaration, made.get());
  Label(item);
  if (out) *out = item;
  return S_OK;
}

// An attribute node belongs to one element at a time, so each is cloned and the clone set on the
// new element. The old element keeps its own attributes.
HRESULT GvTemplateDocument::CopyAttributes(IKcXmlNode* made, IKcXmlNode* old) {
  Ref<IKcXmlElement> element = As<IKcXmlElement>(made, IID_IKcXmlElement);
  if (!element) return E_FAIL;
  int count = 0;
  old->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    NodeRef attribute, copy, replaced;
    if (FAILED(old->GetAttributeItem(i, &attribute)) || !attribute) continue;
    if (FAILED(attribute->CloneNode(0, &copy)) || !copy) return E_FAIL;
    const HRESULT status = element->SetAttributeNode(copy.get(), &replaced);
    if (FAILED(status)) return status;
  }
  return S_OK;
}

HRESULT GvTemplateDocument::MoveChildrenAndReplace(IKcXmlNode* made, IKcXmlNode* old) {
  // The first child is asked for anew each time because the list shrinks as children move, which
  // also keeps their order. The nodes themselves are moved, not copied, so the items below the old
  // element still point to the right nodes afterwards.
  for (int guard = 0; guard < 10000000; ++guard) {
    NodeRef child, removed, appended;
    old->GetFirstChild(&child);
    if (!child) break;
    HRESULT status = old->RemoveChild(child.get(), &removed);
    if (SUCCEEDED(status)) status = made->AppendChild(child.get(), &appended);
    if (FAILED(status)) return status;
  }
  NodeRef parent, replaced;
  old->GetParentNode(&parent);
  if (!parent) return E_FAIL;
  return parent->ReplaceChild(made, old, &replaced);
}

// Makes or updates the item of an element that already stands in the DOM. An edited item passes on
// its kind; a new one is the root if there is no insertParent and a plain element otherwise.
HRESULT GvTemplateDocument::ElementItem(IKcXmlNode* element, TemplateItem** out) {
  TemplateNodeKind kind = editItem ? editItem->kind : (insertParent ? Element : RootElement);
  if (!editItem && !insertParent) kind = RootElement;
  // Band markers move from the DOM into the item's kind.
  int attributes = 0;
  element->GetAttributeCount(&attributes);
  // The element interface is asked for only when there are attributes, as without them there can
  // be no marker.
  Ref<IKcXmlElement> typed = attributes > 0 ? As<IKcXmlElement>(element, IID_IKcXmlElement) : Ref<IKcXmlElement>();
  bool detail = false, group = false;
  if (typed) {
    const wchar_t* value = nullptr;
    int length = 0;
    if (KcXmlGetAttributeText(typed.get(), GV_TEMPLATE_BAND_MARKER, &value, &length) == S_OK && value) {
      // Copied before the attribute is removed, since `value` points to text read in place.
      const std::wstring text(value, static_cast<size_t>(length));
      if (text == L"detail" || text == L"group") {
        StringRef marker(pgvTemplateString(GV_TEMPLATE_BAND_MARKER));
        typed->RemoveAttribute(marker.get());
        (text == L"detail" ? detail : group) = true;
      }
    }
  }
  // The marker has left the DOM by now, so it doesn't show in the label. The band is set only
  // after the item is placed, because SetDetailStart needs its parent and searches the tree for
  // the previous holder.
  TemplateItem* item = PlaceItem(kind, element);
  Label(item);
  if (detail) SetDetailStart(item);
  if (group) SetGroupHeaderStart(item);
  if (out) *out = item;
  return S_OK;
}

HRESULT GvTemplateDocument::SetDocumentType(TemplateItem** out, const wchar_t* name, const wchar_t* systemId,
                                            const wchar_t* publicId, const wchar_t* internalSubset) {
  if (out) *out = nullptr;
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_DOCTYPE);
  if (!document_) return Fail(nullptr, message);
  NodeRef root;
  document_->GetDocumentElement(&root);
  std::wstring wanted = name ? name : L"";
  // Without a name the root element's name is used, then the report's. If there is none at all,
  // the call does nothing and succeeds, unless an id or subset was given that would have nowhere
  // to go.
  if (wanted.empty()) wanted = root ? Name(root.get()) : reportName;
  if (wanted.empty()) return systemId || publicId || internalSubset ? Fail(nullptr, message) : S_OK;
  StringRef typeName(pgvTemplateString(wanted.c_str()));
  NodeRef made, placed;
  // The node is made from the name alone. The ids and the internal subset are kept on the item
  // further down.
  HRESULT status = document_->CreateDocumentType(typeName.get(), &made);
  if (FAILED(status) || !made) return Fail(document_, message, status);
  NodeRef oldType;
  document_->GetDocumentType(&oldType);
  TemplateItem* typeItem = nullptr;
  for (const auto& item : top_)
    if (item->kind == DocumentType) typeItem = item.get();
  if (oldType) status = document_->ReplaceChild(made.get(), oldType.get(), &placed);
  else status = document_->InsertBefore(made.get(), root.get(), &placed);
  if (FAILED(status)) return Fail(document_, message, status);
  // The root element takes the name.
  bool newRoot = false;
  // An element's name can't be changed in place, so a differing root is replaced by a new element
  // that receives its attributes and children. All DOM work is finished before the first item is
  // touched.
  NodeRef element;
  if (!root || Name(root.get()) != wanted) {
    status = document_->CreateElement(typeName.get(), &element);
    if (FAILED(status) || !element) return Fail(document_, message, status);
    NodeRef appended;
    if (!root) {
      status = document_->AppendChild(element.get(), &appended);
    } else {
      status = CopyAttributes(element.get(), root.get());
      if (SUCCEEDED(status)) status = MoveChildrenAndReplace(element.get(), root.get());
    }
    if (FAILED(status)) return Fail(document_, message, status);
    newRoot = true;
  }
  // PlaceItem takes its target from editItem, so the field is lent to it and put back after. A
  // null typeItem makes it add a new item instead of updating one.
  TemplateItem* saved = editItem;
  editItem = typeItem;
  TemplateItem* item = PlaceItem(DocumentType, made.get());
  editItem = saved;
  item->kind = DocumentType;
  // Releases the string held before, as the item may be an existing one. Empty text is stored as
  // null.
  const auto keep = [](IKcString** field, const wchar_t* text) {
    if (*field) (*field)->Release();
    *field = Empty(text) ? nullptr : pgvTemplateString(text);
  };
  keep(&item->publicId, publicId);
  keep(&item->systemId, systemId);
  keep(&item->internalSubset, internalSubset);
  Label(item);
  if (newRoot) {
    TemplateItem* rootItem = RootItem();
    saved = editItem;
    TemplateItem* parent = insertParent;
    editItem = rootItem;
    // With insertParent cleared, a root that has no item yet is added at the top level and not
    // below the current insert position.
    insertParent = nullptr;
    TemplateItem* placedRoot = PlaceItem(RootElement, element.get());
    Label(placedRoot);
    editItem = saved;
    insertParent = parent;
  }
  if (out) *out = item;
  return S_OK;
}

HRESULT GvTemplateDocument::SetRootElement(TemplateItem** out, const wchar_t* name) {
  if (out) *out = nullptr;
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_ROOT);
  if (!document_) return Fail(nullptr, message);
  NodeRef root, docType;
  document_->GetDocumentElement(&root);
  document_->GetDocumentType(&docType);
  std::wstring wanted = name ? name : L"";
  // The name falls back to the document type's, then the report's, then a fixed one, so there is
  // always a name to create the root with.
  if (wanted.empty()) wanted = docType ? Name(docType.get()) : reportName;
  if (wanted.empty()) wanted = L"Gridvale";
  StringRef rootName(pgvTemplateString(wanted.c_str()));
  NodeRef element;
  HRESULT status = document_->CreateElement(rootName.get(), &element);
  if (FAILED(status) || !element) return Fail(document_, message, status);
  if (root) {
    status = MoveChildrenAndReplace(element.get(), root.get());
  } else {
    NodeRef appended;
    status = document_->AppendChild(element.get(), &appended);
  }
  if (FAILED(status)) return Fail(document_, message, status);
  // A DOCTYPE has to carry the name of the root element, so it is remade when the two differ. If
  // that fails, the old type stays and the new root is still set. The item keeps its ids and
  // subset, as only its node and label change.
  if (docType && Name(docType.get()) != wanted) {
    NodeRef madeType, replaced;
    if (SUCCEEDED(document_->CreateDocumentType(rootName.get(), &madeType)) && madeType &&
        SUCCEEDED(document_->ReplaceChild(madeType.get(), docType.get(), &replaced)))
      for (const auto& item : top_)
        if (item->kind == DocumentType) {
          item->node->Release();
          item->node = madeType.get();
          item->node->AddRef();
          Label(item.get());
        }
  }
  TemplateItem* saved = editItem;
  TemplateItem* parent = insertParent;
  editItem = RootItem();
  insertParent = nullptr;
  TemplateItem* item = PlaceItem(RootElement, element.get());
  editItem = saved;
  insertParent = parent;
  Label(item);
  if (out) *out = item;
  return S_OK;
}

void GvTemplateDocument::BeginAdd(TemplateItem** out, TemplateItem* parent, TemplateItem* before) {
  if (out) *out = nullptr;
  // A null argument keeps the position of an earlier call, so several nodes can be added under one
  // parent by naming it once. To clear a position the field itself has to be reset.
  if (parent) insertParent = parent;
  if (before) insertBefore = before;
}

HRESULT GvTemplateDocument::PlaceNew(IKcXmlNode* node, TemplateNodeKind kind, const wchar_t* message,
                                     TemplateItem** out) {
  // The DOM comes first: if it refuses the node, no item is made and the two trees still agree.
  const HRESULT status = Place(node, message);
  if (FAILED(status)) return status;
  TemplateItem* item = PlaceItem(kind, node);
  Label(item);
  if (out) *out = item;
  return S_OK;
}

HRESULT GvTemplateDocument::AddElement(TemplateItem** out, const wchar_t* name, TemplateItem* parent,
                                       TemplateItem* before) {
  BeginAdd(out, parent, before);
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_ELEMENT);
  if (!document_ || (!editItem && !insertParent)) return Fail(nullptr, message);
  StringRef tag(pgvTemplateString(name ? name : L""));
  NodeRef element;
  HRESULT status = document_->CreateElement(tag.get(), &element);
  if (FAILED(status) || !element) return Fail(document_, message, status);
  // Renaming means making a new element, moving attributes and children over and giving the item
  // the new node. The item's child items stay as they are, and its kind is passed back in, so a
  // detail start remains one.
  if (editItem && editItem->node) {
    status = CopyAttributes(element.get(), editItem->node);
    if (SUCCEEDED(status)) status = MoveChildrenAndReplace(element.get(), editItem->node);
    if (FAILED(status)) return Fail(document_, message, status);
    TemplateItem* item = PlaceItem(editItem->kind, element.get());
    Label(item);
    if (out) *out = item;
    return S_OK;
  }
  status = Place(element.get(), message);
  if (FAILED(status)) return status;
  return ElementItem(element.get(), out);
}

HRESULT GvTemplateDocument::AddText(TemplateItem** out, const wchar_t* text, TemplateItem* parent,
                                    TemplateItem* before) {
  BeginAdd(out, parent, before);
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_TEXT);
  if (!document_ || (!editItem && !insertParent)) return Fail(nullptr, message);
  StringRef value(pgvTemplateString(text ? text : L""));
  NodeRef node;
  HRESULT status = document_->CreateTextNode(value.get(), &node);
  if (FAILED(status) || !node) return Fail(document_, message, status);
  status = Place(node.get(), message);
  if (FAILED(status)) return status;
  KXDrawGob* gob = nullptr;
  const TemplateNodeKind kind = Classify(text, &gob);
  TemplateItem* item = PlaceItem(kind, node.get());
  // Set again after PlaceItem, which leaves the kind of some edited items alone and clears the
  // control.
  item->kind = kind;
  item->gob = gob;
  Label(item);
  if (out) *out = item;
  return S_OK;
}

HRESULT GvTemplateDocument::AddCDataSection(TemplateItem** out, const wchar_t* text, TemplateItem* parent,
                                            TemplateItem* before) {
  BeginAdd(out, parent, before);
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_CDATA);
  if (!document_ || (!editItem && !insertParent)) return Fail(nullptr, message);
  StringRef value(pgvTemplateString(text ? text : L""));
  NodeRef node;
  HRESULT status = document_->CreateCDATASection(value.get(), &node);
  if (FAILED(status) || !node) return Fail(document_, message, status);
  return PlaceNew(node.get(), CDataSection, message, out);
}

HRESULT GvTemplateDocument::AddComment(TemplateItem** out, const wchar_t* text, TemplateItem* parent,
                                       TemplateItem* before) {
  BeginAdd(out, parent, before);
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_COMMENT);
  // No parent is needed here, unlike for text and CDATA: XML allows comments and processing
  // instructions outside the root element.
  if (!document_) return Fail(nullptr, message);
  StringRef value(pgvTemplateString(text ? text : L""));
  NodeRef node;
  HRESULT status = document_->CreateComment(value.get(), &node);
  if (FAILED(status) || !node) return Fail(document_, message, status);
  return PlaceNew(node.get(), Comment, message, out);
}

HRESULT GvTemplateDocument::AddProcessingInstruction(TemplateItem** out, const wchar_t* target, const wchar_t* data,
                                                     TemplateItem* parent, TemplateItem* before) {
  BeginAdd(out, parent, before);
  const wchar_t* message = pgvTemplateMessage(GV_TEMPLATE_ERROR_PI);
  // XML reserves the target "xml" in any case of letters, and the declaration has its own method.
  // Only the exact three letters are refused, so "xml-stylesheet" passes.
  if (!document_ || Empty(target) || (wcslen(target) == 3 && _wcsicmp(target, L"xml") == 0))
    return Fail(nullptr, message);
  StringRef t(pgvTemplateString(target)), d(pgvTemplateString(data ? data : L""));
  NodeRef node;
  HRESULT status = document_->CreateProcessingInstruction(t.get(), d.get(), &node);
  if (FAILED(status) || !node) return Fail(document_, message, status);
  return PlaceNew(node.get(), ProcessingInstruction, message, out);
}

TemplateItem* GvTemplateDocument::FindDetailStart(TemplateItem* from) const {
  return FindKindFrom(top_, from, DetailStartElement);
}

TemplateItem* GvTemplateDocument::FindGroupHeaderStart(TemplateItem* from) const {
  return FindKindFrom(top_, from, GroupHeaderStartElement);
}

HRESULT GvTemplateDocument::SetDetailStart(TemplateItem* item) {
  if (!item) item = editItem;
  // The root has no parent and can't be the detail start.
  if (!item || !item->parent) return E_FAIL;
  // At most one item is the detail start, so the previous holder, looked for in the whole tree,
  // goes back to a plain element.
  TemplateItem* previous = FindDetailStart(FirstTop());
  if (previous != item) {
    if (previous) previous->kind = Element;
    if (item->kind == GroupHeaderStartElement) --groupHeaderCount;
    item->kind = DetailStartElement;
    modified = previous ? 1 : 0;
  }
  return S_OK;
}

void GvTemplateDocument::ClearDetailStart(TemplateItem* item) {
  if (!item) return;
  item->kind = Element;
  modified = 1;
}

void GvTemplateDocument::SetGroupHeaderStart(TemplateItem* item) {
  if (!item) return;
  if (item->kind != GroupHeaderStartElement) modified = 1;
  item->kind = GroupHeaderStartElement;
  ++groupHeaderCount;
}

void GvTemplateDocument::ClearGroupHeaderStart(TemplateItem* item) {
  if (!item) return;
  if (item->kind == GroupHeaderStartElement) modified = 1;
  item->kind = Element;
  --groupHeaderCount;
}

void GvTemplateDocument::ClearAllGroupHeaderStarts() {
  // Each pass turns the first group header found into a plain element, so the next search finds
  // the one after it. The guard bounds the loop.
  for (int guard = 0; guard < 1000000; ++guard) {
    TemplateItem* found = FindGroupHeaderStart(FirstTop());
    if (!found) break;
    ClearGroupHeaderStart(found);
  }
}

// Must run before the item is destroyed: the three position fields are plain pointers and would
// otherwise point to freed memory. The children are visited too, since a position may lie deep
// below the deleted item.
void GvTemplateDocument::DropItem(TemplateItem* item) {
  if (insertParent == item) insertParent = nullptr;
  if (insertBefore == item) insertBefore = nullptr;
  if (editItem == item) editItem = nullptr;
  for (const auto& child : item->children) DropItem(child.get());
}

// With `following` set, the item and all siblings after it go; otherwise just the item. An item
// that is not found among its siblings changes nothing.
void GvTemplateDocument::DeleteItem(TemplateItem* item, bool following) {
  if (!item) return;
  std::vector<std::unique_ptr<TemplateItem>>& siblings = SiblingsOf(item);
  size_t at = 0;
  while (at < siblings.size() && siblings[at].get() != item) ++at;
  if (at == siblings.size()) return;
  const size_t end = following ? siblings.size() : at + 1;
  for (size_t i = at; i < end; ++i) {
    TemplateItem* gone = siblings[i].get();
    if (gone->node) {
      NodeRef parent, removed;
      gone->node->GetParentNode(&parent);
      if (parent) parent->RemoveChild(gone->node, &removed);
    }
    if (gone->kind == GroupHeaderStartElement) --groupHeaderCount;
    DropItem(gone);
  }
  // Found out before the erase, while the items still exist. The detail start may be one of the
  // deleted items or lie anywhere below them.
  const bool detail = [&] {
    for (size_t i = at; i < end; ++i)
      if (siblings[i]->kind == DetailStartElement ||
          FindDetailStart(siblings[i]->children.empty() ? nullptr : siblings[i]->children.front().get()))
        return true;
    return false;
  }();
  // The erase moves the holders and not the items, so this pointer stays valid. For siblings A, B
  // and C with B the detail start, deleting B alone gives at 1 and end 2, and C becomes the detail
  // start.
  TemplateItem* next = !following && end < siblings.size() ? siblings[end].get() : nullptr;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at),
                 siblings.begin() + static_cast<std::ptrdiff_t>(end));
  if (detail) {
    // The detail start moves to the next sibling, else to the root's first child.
    TemplateItem* root = RootItem();
    TemplateItem* moved = next && next->node && TypeOf(next->node) == KC_XML_ELEMENT ? next : nullptr;
    if (!moved && root && !root->children.empty() && TypeOf(root->children.front()->node) == KC_XML_ELEMENT)
      moved = root->children.front().get();
    // A group header start is not overwritten, as an item has only one kind; in that case the
    // template is left without a detail start.
    if (moved && moved->kind == Element) moved->kind = DetailStartElement;
  }
}

void GvTemplateDocument::ClearTemplate() {
  // The items let go of their nodes before the document is released. The service, the report name
  // and the reference documents stay, so NewDocument can start again from here.
  top_.clear();
  if (document_) document_->Release();
  document_ = nullptr;
  lastError.clear();
  insertParent = insertBefore = editItem = nullptr;
  modified = 0;
  groupHeaderCount = 0;
  templateName.clear();
  templateComment.clear();
  schemaPrefix.clear();
  schemaUri.clear();
  schemaRootName.clear();
}

HRESULT GvTemplateDocument::NewDocument(bool initialise) {
  // The old document is released first, because document_ is about to be overwritten with the new
  // one.
  ClearTemplate();
  if (!service_ || FAILED(service_->CreateDocument(&document_)) || !document_) {
    document_ = nullptr;
    lastError = pgvTemplateMessage(GV_TEMPLATE_ERROR_SERVICE);
    return E_FAIL;
  }
  if (initialise && !reportName.empty()) {
    // The service's initialisation with the root name, emptied again.
    StringRef root(pgvTemplateString(reportName.c_str()));
    if (SUCCEEDED(document_->CreateNewDocument(nullptr, root.get(), nullptr, nullptr, nullptr)))
      for (int guard = 0; guard < 16; ++guard) {
        NodeRef first, removed;
        document_->GetFirstChild(&first);
        if (!first) break;
        document_->RemoveChild(first.get(), &removed);
      }
  }
  groupHeaderCount = 0;
  return S_OK;
}

// Makes items for a node already in the DOM and, for elements and documents, for everything below
// it. It sets insertParent, insertBefore and editItem for its own use and does not restore them,
// so a caller that needs a position must set it again afterwards.
HRESULT GvTemplateDocument::BuildItems(IKcXmlNode* node, TemplateItem** out, TemplateItem* parent,
                                       TemplateItem* before) {
  if (out) *out = nullptr;
  insertParent = parent;
  insertBefore = before;
  if (!node) return E_FAIL;
  const int type = TypeOf(node);
  HRESULT status = S_OK;
  TemplateItem* item = nullptr;
  const auto children = [&](IKcXmlNode* of, TemplateItem* under) -> HRESULT {
    NodeRef child;
    of->GetFirstChild(&child);
    while (child) {
      // The nested call changes the shared position, but each call sets it from its own arguments
      // first, so the next sibling still lands under the right parent.
      TemplateItem* made = nullptr;
      const HRESULT result = BuildItems(child.get(), &made, under, nullptr);
      if (FAILED(result)) return result;
      // The sibling's reference passes to the holder, which lets the child go.
      IKcXmlNode* next = nullptr;
      child->GetNextSibling(&next);
      *(&child) = next;
    }
    return S_OK;
  };
  editItem = nullptr;
  switch (type) {
    case KC_XML_ELEMENT:
      // An existing root item is given this node, so that the top level doesn't get a second root.
      if (!parent) editItem = RootItem();
      status = ElementItem(node, &item);
      editItem = nullptr;
      if (SUCCEEDED(status)) status = children(node, item);
      break;
    case KC_XML_TEXT: {
      KXDrawGob* gob = nullptr;
      // The value is read once and used for both the classification and the label, which is why
      // Label, with its second read, is not called here.
      std::wstring text = Value(node, type);
      const TemplateNodeKind kind = Classify(text.c_str(), &gob);
      item = PlaceItem(kind, node);
      item->gob = gob;
      // A text's label is its value.
      item->bold = item->kind >= ColumnReference && item->kind <= Expression;
      item->label = std::move(text);
      break;
    }
    case KC_XML_CDATA:
      item = PlaceItem(CDataSection, node);
      Label(item);
      break;
    case KC_XML_PROCESSING_INSTRUCTION:
      item = PlaceItem(ProcessingInstruction, node);
      Label(item);
      break;
    case KC_XML_COMMENT:
      item = PlaceItem(Comment, node);
      Label(item);
      break;
    // Entities get no item and are no error; `out` is then null.
    case KC_XML_ENTITY_REFERENCE:
    case KC_XML_ENTITY:
      break;
    case KC_XML_DOCUMENT:
      // The document has no item of its own: its children become top items.
      status = children(node, nullptr);
      break;
    case KC_XML_DOCUMENT_TYPE: {
      item = PlaceItem(DocumentType, node);
      Ref<IKcXmlDocumentType> typed = As<IKcXmlDocumentType>(node, IID_IKcXmlDocumentType);
      if (typed) {
        // An empty string is treated like a missing one, as SetDocumentType does. editItem is null
        // here, so the item is a new one and has no older string to release.
        const auto keep = [](IKcString** field, IKcString* value) {
          if (value && !pgvTemplateText(value).empty()) {
            value->AddRef();
            *field = value;
          }
        };
        StringRef p, s, i;
        typed->GetPublicId(&p);
        typed->GetSystemId(&s);
        typed->GetInternalSubset(&i);
        keep(&item->publicId, p.get());
        keep(&item->systemId, s.get());
        keep(&item->internalSubset, i.get());
      }
      Label(item);
      break;
    }
    case KC_XML_DECLARATION:
      item = PlaceItem(XmlDeclaration, node);
      Label(item);
      break;
    default:
      status = E_FAIL;
  }
  if (out) *out = item;
  return status;
}

// Changes the declaration's node in place, so the item and its position stay. Without `relabel`
// the label goes on showing the old encoding.
HRESULT GvTemplateDocument::ReplaceDeclarationEncoding(TemplateItem* item, const wchar_t* encoding, bool relabel) {
  if (!item || item->kind != XmlDeclaration) return E_INVALIDARG;
  Ref<IKcXmlDeclaration> declaration = As<IKcXmlDeclaration>(item->node, IID_IKcXmlDeclaration);
  if (!declaration) return E_FAIL;
  StringRef text(pgvTemplateString(encoding));
  const HRESULT status = declaration->SetEncoding(text.get());
  if (relabel) Label(item);
  return status;
}

// The path is a chain of labels from the top level down, joined by ">", and must match them
// exactly. At each level the first item with the label is taken. For "orders>row" the first round
// reads 0 to 6 and goes on from 7, the second reads "row" and sets `from` to 11, past the length
// of 10, which ends the loop.
TemplateItem* GvTemplateDocument::FindPath(const std::wstring& path) const {
  const std::vector<std::unique_ptr<TemplateItem>>* level = &top_;
  TemplateItem* found = nullptr;
  size_t from = 0;
  while (from <= path.size()) {
    size_t end = path.find(L'>', from);
    if (end == std::wstring::npos) end = path.size();
    // An empty path, or one ending in ">", looks for an item with an empty label. A label that
    // contains ">" itself can't be reached, since the path is split there.
    const std::wstring label = path.substr(from, end - from);
    found = nullptr;
    for (const auto& item : *level)
      if (item->label == label) {
        found = item.get();
        break;
      }
    if (!found) return nullptr;
    level = &found->children;
    from = end + 1;
  }
  return found;
}

// One line for each item in document order: two blanks per level, the kind, a bar and the label. A
// row one level down reads "  Element|row".
std::wstring GvTemplateDocument::TreeText() const {
  std::wstring out;
  std::vector<std::pair<const TemplateItem*, int>> stack;
  // A stack takes the last pushed first, so siblings are pushed in reverse to come out in order.
  for (auto it = top_.rbegin(); it != top_.rend(); ++it) stack.emplace_back(it->get(), 0);
  while (!stack.empty()) {
    const auto [item, depth] = stack.back();
    stack.pop_back();
    std::wstring label;
    for (wchar_t c : item->label) {
      // Line breaks in a label are written as escapes, so that each item stays on one line.
      if (c == L'\r') label += L"\\r";
      else if (c == L'\n') label += L"\\n";
      else label += c;
    }
    out += std::wstring(static_cast<size_t>(depth) * 2, L' ') + KindName(item->kind) + L"|" + label + L"\n";
    for (auto it = item->children.rbegin(); it != item->children.rend(); ++it) stack.emplace_back(it->get(), depth + 1);
  }
  return out;
}

namespace {

// The element's attribute value read in place ("" for none); `present` tells whether it has it.
std::wstring AttributeOf(IKcXmlNode* node, const wchar_t* name, bool* present = nullptr) {
  if (present) *present = false;
  Ref<IKcXmlElement> element = As<IKcXmlElement>(node, IID_IKcXmlElement);
  if (!element) return std::wstring();
  const wchar_t* text = nullptr;
  int length = 0;
  // Only S_OK counts as having the attribute. An attribute with an empty value gives the same
  // empty string as a missing one, and `present` tells them apart.
  if (KcXmlGetAttributeText(element.get(), name, &text, &length) != S_OK || !text) return std::wstring();
  if (present) *present = true;
  return std::wstring(text, static_cast<size_t>(length));
}

std::wstring Skipped(const std::wstring& value, int prefix) {
  // A prefix longer than the value is not cut and the value is returned whole. With prefix 3,
  // "t1_total" gives "total" and "ab" stays "ab".
  return prefix > 0 && static_cast<size_t>(prefix) <= value.size() ? value.substr(static_cast<size_t>(prefix)) : value;
}

}  // namespace

IKcXmlNode* GvTemplateDocument::FindMatchingElement(IKcXmlNode* templateElement, IKcXmlNode* node) const {
  if (!templateElement || !node) return nullptr;
  // The key: name, else src, else id, else class.
  static const wchar_t* const kKeys[] = {L"name", L"src", L"id", L"class"};
  int keyIndex = -1;
  std::wstring key;
  // The first of the keys with a non-empty value is used and the others are not looked at. An
  // element with none of them can't be matched.
  for (int i = 0; i < 4 && keyIndex < 0; ++i) {
    key = AttributeOf(templateElement, kKeys[i]);
    if (!key.empty()) keyIndex = i;
  }
  if (keyIndex < 0) return nullptr;
  // Both sides lose their own prefix before they are compared. With a template prefix of 3 and a
  // reference prefix of 2, "t1_total" and "r_total" both become "total" and match.
  key = Skipped(key, templatePrefixLength);
  // Depth first, without recursion: a rendering may be deep.
  std::vector<IKcXmlNode*> stack;
  // The stack owns one reference to each node in it. The start node gets an extra one, so that it
  // can be released like the others while the caller keeps its own.
  node->AddRef();
  stack.push_back(node);
  IKcXmlNode* found = nullptr;
  while (!stack.empty()) {
    IKcXmlNode* at = stack.back();
    stack.pop_back();
    const int type = TypeOf(at);
    if (!found && type == KC_XML_ELEMENT) {
      std::wstring value;
      // A key from name or src is looked for in the node's name, or in its src if it has no name.
      // A key from id or class is compared with class.
      if (keyIndex <= 1) {
        value = AttributeOf(at, L"name");
        if (value.empty()) value = AttributeOf(at, L"src");
      } else {
        value = AttributeOf(at, L"class");
      }
      if (!value.empty() && Skipped(value, referencePrefixLength) == key) {
        // The first match in document order wins. Its reference passes to the caller, who must
        // release it; the nodes still on the stack are only popped and released from here on.
        found = at;
        continue;  // the reference is handed on
      }
    }
    if (!found && (type == KC_XML_ELEMENT || type == KC_XML_DOCUMENT)) {
      // Children pushed last first, so that the first is taken next.
      std::vector<IKcXmlNode*> children;
      IKcXmlNode* child = nullptr;
      at->GetFirstChild(&child);
      while (child) {
        children.push_back(child);
        IKcXmlNode* next = nullptr;
        child->GetNextSibling(&next);
        child = next;
      }
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // Reached by every node but the match: its children hold references of their own, so the node
    // can go now.
    at->Release();
  }
  for (IKcXmlNode* left : stack) left->Release();
  return found;
}

std::wstring pgvTemplateNodeName(IKcXmlNode* node) { return Name(node); }
std::wstring pgvTemplateNodeValue(IKcXmlNode* node) { return Value(node); }
