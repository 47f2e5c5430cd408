// The XML service object, its documents and its error objects.
#include "kxcommon/kc_xml.h"

#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_shared_object.h"
#include "xml_import_internal.h"
#include "xml_node_internal.h"
#include "xml_parse_internal.h"
#include "xml_write_internal.h"

namespace {

// Lets a method empty its result before it tests the pointer itself, so that a refused call still
// leaves null behind wherever there is a place to put it.
template <class T>
void clearOut(T** out) {
  if (out) *out = nullptr;
}

// A shared object in the global allocation, so that any module may drop it last.
template <class Object, class Interface, class... Args>
HRESULT make(Interface** out, Args&&... args) {
  *out = nullptr;
  // The object's memory comes from KcNew, not from this module's own new, so the object is built
  // into the block by placement new. The caller must have checked `out`, since it is written
  // unconditionally.
  void* block = KcNew(sizeof(Object));
  if (!block) return E_OUTOFMEMORY;
  // Anything the constructor throws stops here and is told as E_OUTOFMEMORY; no exception crosses
  // the interface.
  try {
    *out = new (block) Object(std::forward<Args>(args)...);
    return S_OK;
  } catch (...) {
    // Placement new does not give back a block it did not allocate, so a throwing constructor
    // leaves that to this call. `*out` is still null then, as it is assigned only after
    // construction.
    KcDelete(block);
    return E_OUTOFMEMORY;
  }
}

// One message handed to a caller. It owns its XmlMessage by value, so it stays valid after the
// document or list it came from has been parsed anew or released.
class XmlError final : public KcSharedObject<IKcXmlError, IID_IKcXmlError> {
 public:
  explicit XmlError(XmlMessage message) : message_(std::move(message)) {}
  STDMETHODIMP GetKind(int* kind) override {
    if (!kind) return E_POINTER;
    *kind = message_.kind;
    return S_OK;
  }
  STDMETHODIMP GetMessageText(IKcString** text) override { return kcXmlOutString(message_.message, text); }
  STDMETHODIMP GetSource(IKcString** text) override { return kcXmlOutString(message_.source, text); }
  STDMETHODIMP GetLine(int* line) override {
    if (!line) return E_POINTER;
    *line = message_.line;
    return S_OK;
  }
  STDMETHODIMP GetColumn(int* column) override {
    if (!column) return E_POINTER;
    *column = message_.column;
    return S_OK;
  }

 private:
  XmlMessage message_;
};

// The message is copied into the error object; the caller gets an independent object and owns its
// one reference.
HRESULT giveError(const XmlMessage& message, IKcXmlError** out) { return make<XmlError>(out, message); }

// A fixed copy of a document's messages, taken when the list is made. A later parse empties the
// document's own vector without touching a list already given out.
class XmlErrorList final : public KcSharedObject<IKcXmlErrorList, IID_IKcXmlErrorList> {
 public:
  explicit XmlErrorList(std::vector<XmlMessage> messages) : messages_(std::move(messages)) {}
  STDMETHODIMP GetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(messages_.size());
    return S_OK;
  }
  STDMETHODIMP GetItem(int index, IKcXmlError** error) override {
    clearOut(error);
    if (!error) return E_POINTER;
    // Indexes run from 0 to count - 1: with three messages 2 is the last one and 3 gives
    // E_INVALIDARG. The sign is tested first because the cast would turn a negative index into a
    // huge one.
    if (index < 0 || static_cast<size_t>(index) >= messages_.size()) return E_INVALIDARG;
    // Makes a new error object at each call, so asking twice for one index gives two objects with
    // equal content.
    return giveError(messages_[static_cast<size_t>(index)], error);
  }

 private:
  std::vector<XmlMessage> messages_;
};

// What the service keeps of its documents' parses.
struct ServiceState {
  // The first message of the latest parse that had any, from whichever document of the service it
  // came. A clean parse leaves it standing.
  std::optional<XmlMessage> lastError;
};

// The node methods of a document: ours, answering its second interface too.
#define KC_XML_FORWARD(method, params, args) \
  STDMETHODIMP method params override { return XmlNode::method args; }

// A document is both the root node of its tree and the object behind IKcXmlDocument. The tree, the
// reference count and the node methods are XmlNode's; this class adds making nodes, parsing and
// writing. Nodes it makes are not linked into it: the caller inserts them.
class XmlDocument final : public XmlNode, public IKcXmlDocument {
 public:
  // The state is shared with the service, not borrowed from it, so a document may outlive the
  // service and still record its errors.
  explicit XmlDocument(std::shared_ptr<ServiceState> state)
      : XmlNode(KC_XML_DOCUMENT, std::wstring(), std::wstring()), state_(std::move(state)) {}

  // Both bases lead to a node interface, so the cast names the one a document is handed out by.
  IKcXmlNode* AsNode() override { return static_cast<IKcXmlDocument*>(this); }

  // Only the document's own interface is answered here; other ids go to XmlNode, which knows the
  // node interfaces.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object && IsEqualIID(iid, IID_IKcXmlDocument)) {
      *object = static_cast<IKcXmlDocument*>(this);
      AddRef();
      return S_OK;
    }
    return XmlNode::QueryInterface(iid, object);
  }
  // Both bases declare the counting methods. Sending them to XmlNode keeps one count, whichever
  // interface the caller holds.
  STDMETHODIMP_(ULONG) AddRef() override { return XmlNode::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return XmlNode::Release(); }
  // IKcXmlDocument declares the node methods once more, and XmlNode's versions do not override
  // those of a sibling base. A node method added to the interface needs a line here too.
  KC_XML_FORWARD(GetNodeName, (IKcString * *a), (a))
  KC_XML_FORWARD(GetNodeValue, (IKcString * *a), (a))
  KC_XML_FORWARD(SetNodeValue, (IKcString * a), (a))
  KC_XML_FORWARD(GetNodeType, (int* a), (a))
  KC_XML_FORWARD(GetParentNode, (IKcXmlNode * *a), (a))
  KC_XML_FORWARD(GetFirstChild, (IKcXmlNode * *a), (a))
  KC_XML_FORWARD(GetLastChild, (IKcXmlNode * *a), (a))
  KC_XML_FORWARD(GetPreviousSibling, (IKcXmlNode * *a), (a))
  KC_XML_FORWARD(GetNextSibling, (IKcXmlNode * *a), (a))
  KC_XML_FORWARD(GetAttributeCount, (int* a), (a))
  KC_XML_FORWARD(GetAttributeItem, (int a, IKcXmlNode** b), (a, b))
  KC_XML_FORWARD(InsertBefore, (IKcXmlNode * a, IKcXmlNode* b, IKcXmlNode** c), (a, b, c))
  KC_XML_FORWARD(ReplaceChild, (IKcXmlNode * a, IKcXmlNode* b, IKcXmlNode** c), (a, b, c))
  KC_XML_FORWARD(RemoveChild, (IKcXmlNode * a, IKcXmlNode** b), (a, b))
  KC_XML_FORWARD(AppendChild, (IKcXmlNode * a, IKcXmlNode** b), (a, b))
  KC_XML_FORWARD(HasChildNodes, (int* a), (a))
  KC_XML_FORWARD(CloneNode, (int a, IKcXmlNode** b), (a, b))
  KC_XML_FORWARD(GetTextContent, (IKcString * *a), (a))

  STDMETHODIMP CreateNewDocument(IKcString* nameSpace, IKcString* rootName, IKcString* docTypeName, IKcString* publicId,
                                 IKcString* systemId) override;
  // Gives S_FALSE and null, not an error, for a document that has no root element yet.
  STDMETHODIMP GetDocumentElement(IKcXmlNode** element) override { return GiveChild(KC_XML_ELEMENT, element); }
  STDMETHODIMP GetDocumentType(IKcXmlNode** docType) override { return GiveChild(KC_XML_DOCUMENT_TYPE, docType); }
  // The makers differ only in what they hand to Make: the text goes in as a name or as a value,
  // and the flag says whether the name must pass the XML name test.
  STDMETHODIMP CreateElement(IKcString* name, IKcXmlNode** node) override {
    return Make(KC_XML_ELEMENT, kcXmlText(name), {}, true, node);
  }
  STDMETHODIMP CreateAttribute(IKcString* name, IKcXmlNode** node) override {
    return Make(KC_XML_ATTRIBUTE, kcXmlText(name), {}, true, node);
  }
  // Text has no name to test, and its content is taken as it stands; nothing here refuses
  // characters.
  STDMETHODIMP CreateTextNode(IKcString* text, IKcXmlNode** node) override {
    return Make(KC_XML_TEXT, {}, kcXmlText(text), false, node);
  }
  STDMETHODIMP CreateDeclaration(IKcString* version, IKcString* encoding, IKcString* standalone,
                                 IKcXmlNode** node) override;
  STDMETHODIMP CreateEntityReference(IKcString* name, IKcXmlNode** node) override {
    return Make(KC_XML_ENTITY_REFERENCE, kcXmlText(name), {}, true, node);
  }
  // The target is compared without regard to case: "XML" is refused, while "xml-stylesheet" has
  // another length and goes on to the name test. The result is cleared first because the refusal
  // returns before Make would do it.
  STDMETHODIMP CreateProcessingInstruction(IKcString* target, IKcString* data, IKcXmlNode** node) override {
    std::wstring_view name = kcXmlText(target);
    clearOut(node);
    // "xml" in any letter case is the declaration's.
    if (name.size() == 3 && CompareStringOrdinal(name.data(), 3, L"xml", 3, TRUE) == CSTR_EQUAL) return E_INVALIDARG;
    return Make(KC_XML_PROCESSING_INSTRUCTION, name, kcXmlText(data), true, node);
  }
  STDMETHODIMP CreateCDATASection(IKcString* text, IKcXmlNode** node) override {
    return Make(KC_XML_CDATA, {}, kcXmlText(text), false, node);
  }
  STDMETHODIMP CreateComment(IKcString* text, IKcXmlNode** node) override {
    return Make(KC_XML_COMMENT, {}, kcXmlText(text), false, node);
  }
  STDMETHODIMP CreateDocumentType(IKcString* name, IKcXmlNode** node) override {
    return Make(KC_XML_DOCUMENT_TYPE, kcXmlText(name), {}, true, node);
  }
  STDMETHODIMP CreateDocumentFragment(IKcXmlNode** node) override {
    return Make(KC_XML_DOCUMENT_FRAGMENT, {}, {}, false, node);
  }
  // Copies the node, with its subtree when `deep` is not zero. A null argument, a node From does
  // not recognise and a whole document all give E_INVALIDARG.
  STDMETHODIMP ImportNode(IKcXmlNode* node, int deep, IKcXmlNode** copy) override {
    clearOut(copy);
    XmlNode* source = node ? XmlNode::From(node) : nullptr;
    if (!source || !copy || source->type == KC_XML_DOCUMENT) return E_INVALIDARG;
    try {
      *copy = source->Copy(deep != 0)->AsNode();
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP ParseFile(IKcString* path) override;
  STDMETHODIMP ParseText(IKcString* text) override;
  STDMETHODIMP GetErrors(IKcXmlErrorList** errors) override {
    clearOut(errors);
    if (!errors) return E_POINTER;
    // The vector is passed as an lvalue, so it is copied and the document keeps its own.
    return make<XmlErrorList>(errors, messages_);
  }
  // The text of the last call that went through Fail. Messages of a parse are not repeated here;
  // GetErrors gives those.
  STDMETHODIMP GetFailureText(IKcString** text) override { return kcXmlOutOptional(failure_, text); }
  STDMETHODIMP GetOptions(unsigned int* options) override {
    if (!options) return E_POINTER;
    *options = options_;
    return S_OK;
  }
  // The bits are stored unchecked and take effect at the next write; KC_XML_EXPAND_EMPTY_TAGS is
  // the one read here.
  STDMETHODIMP SetOptions(unsigned int options) override {
    options_ = options;
    return S_OK;
  }
  STDMETHODIMP WriteToString(int indent, IKcString* encoding, IKcString** text) override;
  // 1 when elements without children are written with an end tag.
  bool ExpandsEmptyTags() const { return (options_ & KC_XML_EXPAND_EMPTY_TAGS) != 0; }
  // The text WriteToString writes without an encoding, appended to `out`.
  HRESULT WriteText(int indent, GVTextBuffer* out);
  STDMETHODIMP WriteToFile(IKcString* path, IKcString* encoding, int indent) override;

 private:
  // Walks the document's direct children and gives the first of the kind. Finding none is S_FALSE
  // with null, which a caller testing only FAILED would take for success.
  HRESULT GiveChild(int kind, IKcXmlNode** out) {
    clearOut(out);
    if (!out) return E_POINTER;
    for (XmlNode* child = firstChild; child; child = child->next)
      if (child->type == kind) return child->Give(out);
    return S_FALSE;
  }
  // `named` tells whether `name` must be a valid XML name; kinds without a name pass false and an
  // empty name.
  HRESULT Make(int kind, std::wstring_view name, std::wstring_view value, bool named, IKcXmlNode** out);
  // An empty document without messages, before it is filled anew.
  void Reset() {
    // Drops the tree, the messages and the failure text together, so nothing of an earlier parse
    // mixes with the next. The options and the service's last error stay.
    Clear();
    messages_.clear();
    failure_.reset();
  }
  // Keeps the text for GetFailureText and hands the status back, so a method can refuse in one
  // return statement.
  HRESULT Fail(HRESULT status, std::wstring text) {
    // The status matters more than its text: if the text cannot be kept, the caller still gets the
    // status it was meant to get.
    try {
      failure_ = std::move(text);
    } catch (...) {
    }
    return status;
  }
  HRESULT Parse(const void* bytes, size_t size, bool utf16, std::wstring_view source);
  // The document as text for a write; false with the failure kept.
  HRESULT Render(XmlWriteRequest& request, std::wstring* text);

  // Shared with the service and its other documents; a parse writes lastError through it.
  std::shared_ptr<ServiceState> state_;
  // Messages of the latest ParseFile or ParseText; emptied by Reset.
  std::vector<XmlMessage> messages_;
  // Unset until a call fails through Fail. Reset clears it, but a later successful write does not.
  std::optional<std::wstring> failure_;
  unsigned int options_ = 0;
};

// The result pointer is tested before the name, so a null `out` gives E_POINTER and leaves the
// failure text as it was. The new node's one reference goes to the caller.
HRESULT XmlDocument::Make(int kind, std::wstring_view name, std::wstring_view value, bool named, IKcXmlNode** out) {
  clearOut(out);
  if (!out) return E_POINTER;
  // The bad name is quoted in the kept failure text, so GetFailureText can tell which one was
  // refused.
  if (named && !kcXmlIsName(name)) return Fail(E_INVALIDARG, L"\"" + std::wstring(name) + L"\" is not an XML name");
  try {
    *out = (new XmlNode(kind, std::wstring(name), std::wstring(value)))->AsNode();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Refills this document instead of making another: everything it held is gone, even when the names
// are then refused. An empty root or document type name is allowed and leaves that node out.
HRESULT XmlDocument::CreateNewDocument(IKcString* nameSpace, IKcString* rootName, IKcString* docTypeName,
                                       IKcString* publicId, IKcString* systemId) {
  Reset();
  std::wstring_view root = kcXmlText(rootName);
  std::wstring_view typeName = kcXmlText(docTypeName);
  // Both names are tested before any node is made, so a refusal leaves an empty document and not
  // half of one.
  if ((!root.empty() && !kcXmlIsName(root)) || (!typeName.empty() && !kcXmlIsName(typeName)))
    return Fail(E_INVALIDARG, L"The root or document type name is not an XML name");
  try {
    if (!typeName.empty()) {
      auto* type = new XmlNode(KC_XML_DOCUMENT_TYPE, std::wstring(typeName), std::wstring());
      // The document type is linked before the root element, which gives the order XML demands.
      // Linking right after making it also hands it to the document, so the Clear below frees it
      // if a later step throws.
      Link(type, nullptr);
      // On a document type node `first` holds the public id and `second` the system id. An empty
      // id is left unset.
      if (!kcXmlText(publicId).empty()) type->first = std::wstring(kcXmlText(publicId));
      if (!kcXmlText(systemId).empty()) type->second = std::wstring(kcXmlText(systemId));
    }
    if (!root.empty()) {
      auto* element = new XmlNode(KC_XML_ELEMENT, std::wstring(root), std::wstring());
      Link(element, nullptr);
      // The namespace is written as a plain xmlns attribute on the root; the node has no separate
      // namespace here.
      if (!kcXmlText(nameSpace).empty()) element->PutAttribute(L"xmlns", kcXmlText(nameSpace));
    }
    return S_OK;
  } catch (...) {
    // Takes away whatever was linked before the throw, so a failed call leaves an empty document.
    Clear();
    return E_OUTOFMEMORY;
  }
}

// A declaration node keeps its version in the value, the encoding in `first` and standalone in
// `second`. The texts are not checked here, and the last two stay unset when null or empty.
HRESULT XmlDocument::CreateDeclaration(IKcString* version, IKcString* encoding, IKcString* standalone,
                                       IKcXmlNode** node) {
  clearOut(node);
  if (!node) return E_POINTER;
  try {
    std::wstring_view text = kcXmlText(version);
    // An empty version becomes 1.0, because a declaration must carry one.
    auto* made = new XmlNode(KC_XML_DECLARATION, std::wstring(), std::wstring(text.empty() ? L"1.0" : text));
    if (encoding && !kcXmlText(encoding).empty()) made->first = std::wstring(kcXmlText(encoding));
    if (standalone && !kcXmlText(standalone).empty()) made->second = std::wstring(kcXmlText(standalone));
    *node = made->AsNode();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The caller has run Reset, so `messages_` holds only this parse. Just the first message goes to
// the service: later ones often follow from it.
HRESULT XmlDocument::Parse(const void* bytes, size_t size, bool utf16, std::wstring_view source) {
  HRESULT status = kcXmlParse(bytes, size, utf16, source, this, &messages_);
  if (!messages_.empty()) state_->lastError = messages_.front();
  return status;
}

// A file that cannot be read and a file that does not parse both end with messages in the
// document, so a caller can look to GetErrors in either case.
HRESULT XmlDocument::ParseFile(IKcString* path) {
  Reset();
  try {
    std::string bytes;
    XmlMessage failure;
    std::wstring_view name = kcXmlText(path);
    // A reading failure never reaches the parser, so its message is put by hand where a parse
    // would have put it: in the document's list and in the service's last error. It is kept as the
    // failure text as well.
    if (!kcXmlReadFile(name, &bytes, &failure)) {
      failure.kind = KC_XML_FATAL;
      messages_.push_back(failure);
      state_->lastError = failure;
      return Fail(E_FAIL, failure.message);
    }
    // With `utf16` false the parser goes by the encoding the bytes declare. The path serves as the
    // source named in messages.
    return Parse(bytes.data(), bytes.size(), false, name);
  } catch (...) {
    // The messages stay as they are; only the tree, which may be half built, is dropped.
    Clear();
    return E_OUTOFMEMORY;
  }
}

HRESULT XmlDocument::ParseText(IKcString* text) {
  Reset();
  try {
    std::wstring_view body = kcXmlText(text);
    // A leading byte order mark is taken off, so that the parser sees the document's first
    // character first. Only one is removed; a second would remain as content.
    if (!body.empty() && body.front() == 0xFEFF) body.remove_prefix(1);
    // The size is in bytes, not characters: with two-byte characters, a text of five that starts
    // with the mark is passed as 4 characters, 8 bytes. `utf16` makes the parser disregard
    // whatever encoding the text declares.
    return Parse(body.data(), body.size() * sizeof(wchar_t), true, std::wstring_view());
  } catch (...) {
    Clear();
    return E_OUTOFMEMORY;
  }
}

// Sets the document's own option on the request, so WriteToString and WriteToFile follow it alike;
// the rest of the request is the caller's. A refusal by the writer becomes E_FAIL with its text
// kept.
HRESULT XmlDocument::Render(XmlWriteRequest& request, std::wstring* text) {
  request.expandEmptyTags = (options_ & KC_XML_EXPAND_EMPTY_TAGS) != 0;
  std::wstring failure;
  if (!kcXmlWrite(*this, request, text, &failure)) return Fail(E_FAIL, failure);
  return S_OK;
}

// The result is always a wide string: naming an encoding puts it in the request for the writer to
// heed, but no bytes are made here. An empty name writes without any encoding.
HRESULT XmlDocument::WriteToString(int indent, IKcString* encoding, IKcString** text) {
  clearOut(text);
  if (!text) return E_POINTER;
  try {
    XmlWriteRequest request;
    XmlEncoding target{};
    std::wstring_view name = kcXmlText(encoding);
    if (!name.empty()) {
      if (!kcXmlFindEncoding(name, &target))
        return Fail(E_INVALIDARG, L"The encoding \"" + std::wstring(name) + L"\" is not supported");
      // The request holds a pointer to the local `target`, so it must not be used after this
      // method returns.
      request.encoding = &target;
      request.declaredEncoding = name;
    }
    request.indent = indent != 0;
    std::wstring written;
    HRESULT status = Render(request, &written);
    if (FAILED(status)) return status;
    return kcXmlOutString(written, text);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Writes straight into the caller's buffer, without a string between. Nothing is caught here, so
// the caller must catch what an allocation throws, as KcXmlWriteToTextBuffer does.
HRESULT XmlDocument::WriteText(int indent, GVTextBuffer* out) {
  XmlWriteRequest request;
  request.indent = indent != 0;
  request.expandEmptyTags = (options_ & KC_XML_EXPAND_EMPTY_TAGS) != 0;
  std::wstring failure;
  if (!kcXmlWrite(*this, request, out, &failure)) return Fail(E_FAIL, failure);
  return S_OK;
}

namespace {

// The room of a file's text kept between writes: a large document's text is megabytes, and
// room made anew for each write is touched fresh. Room of more than kMost characters is
// not kept.
class KeptFileRoom {
 public:
  // A function's static is made at first use, and once only even if threads arrive together.
  static KeptFileRoom& Shared() {
    static KeptFileRoom room;
    return room;
  }
  // The kept room, into `into`, which is left empty.
  void Take(std::wstring* into) {
    // The room is swapped out, not copied, so the lock is held only briefly. A second write
    // running at the same time finds no room here and simply grows its own.
    const std::lock_guard<std::mutex> held(lock_);
    into->swap(room_);
    into->clear();
  }
  // Empties `room` and keeps its room in place of a smaller one kept.
  void Keep(std::wstring* room) {
    room->clear();
    // Too large a room is left with its owner and is freed with it, so one huge document does not
    // hold memory for the rest of the process.
    if (room->capacity() > kMost) return;
    const std::lock_guard<std::mutex> held(lock_);
    // Of two rooms the larger stays. The smaller goes back to the caller by the swap and is freed
    // there, after the lock is let go.
    if (room->capacity() > room_.capacity()) room_.swap(*room);
  }

 private:
  // 16 times 2^20 is 16,777,216 characters, counted by capacity and not by bytes.
  static constexpr size_t kMost = size_t{16} << 20;
  std::mutex lock_;
  std::wstring room_;
};

// Holds the kept room for one write and gives it back after it.
class FileRoom {
 public:
  // Taking in the constructor and keeping in the destructor gives the room back on each way out of
  // a write, a failure or an exception included.
  FileRoom() { KeptFileRoom::Shared().Take(&text); }
  ~FileRoom() { KeptFileRoom::Shared().Keep(&text); }
  // A copy would hand back a second room for the one taken, so copying is ruled out.
  FileRoom(const FileRoom&) = delete;
  FileRoom& operator=(const FileRoom&) = delete;
  std::wstring text;
};

}  // namespace

HRESULT XmlDocument::WriteToFile(IKcString* path, IKcString* encoding, int indent) {
  try {
    std::wstring_view name = kcXmlText(encoding);
    // A file needs some encoding, so unlike WriteToString an empty name means UTF-8 here.
    if (name.empty()) name = L"UTF-8";
    XmlEncoding target{};
    if (!kcXmlFindEncoding(name, &target))
      return Fail(E_INVALIDARG, L"The encoding \"" + std::wstring(name) + L"\" is not supported");
    XmlWriteRequest request;
    request.encoding = &target;
    request.declaredEncoding = name;
    request.indent = indent != 0;
    // XML read without a declaration is taken as UTF-8, so only the other encodings must name
    // themselves in the file.
    request.addDeclaration = target.form != XmlEncoding::kUtf8;
    // Lives until the method returns, and `written` refers into it; the file has been written by
    // the time the room is given back.
    FileRoom room;
    std::wstring& written = room.text;
    HRESULT status = Render(request, &written);
    if (FAILED(status)) return status;
    std::wstring failure;
    // The path is first touched here, so a document the writer refuses leaves an existing file as
    // it was.
    if (!kcXmlWriteEncodedFile(kcXmlText(path), written, target, &failure)) return Fail(E_FAIL, failure);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The entry object: it makes documents, the import engine and traces, and gives its documents one
// shared ServiceState, through which GetLastError sees their parses.
class XmlService final : public KcSharedObject<IKcXmlService, IID_IKcXmlService> {
 public:
  XmlService() : state_(std::make_shared<ServiceState>()) {}

  STDMETHODIMP CreateDocument(IKcXmlDocument** document) override {
    clearOut(document);
    if (!document) return E_POINTER;
    try {
      *document = new XmlDocument(state_);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // Writes plain text, not a document: the text is not parsed or checked for being XML. References
  // are put in before the encoding step, since after it an unheld character could no longer be
  // told apart.
  STDMETHODIMP WriteTextFile(IKcString* text, IKcString* path, IKcString* encoding) override {
    try {
      std::wstring_view name = kcXmlText(encoding);
      if (name.empty()) name = L"UTF-8";
      XmlEncoding target{};
      if (!kcXmlFindEncoding(name, &target)) return E_INVALIDARG;
      // Characters the encoding cannot hold become references; the rest stays as given.
      std::wstring ready = kcXmlReferenceUnheld(kcXmlText(text), target);
      std::wstring failure;
      // The writer's failure text ends here; the caller learns only E_FAIL.
      return kcXmlWriteFile(kcXmlText(path), kcXmlEncode(ready, target), &failure) ? S_OK : E_FAIL;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  STDMETHODIMP IsEncodingSupported(IKcString* encoding, int* flag) override {
    if (!encoding || !flag) return E_POINTER;
    *flag = kcXmlFindEncoding(kcXmlText(encoding), nullptr) ? 1 : 0;
    return S_OK;
  }

  // Changes the locale of the C run-time, not something of this service, so other code using that
  // run-time may be affected. E_FAIL means the run-time refused the name or category.
  STDMETHODIMP SetLocale(int category, IKcString* locale) override {
    try {
      std::wstring text(kcXmlText(locale));
      return _wsetlocale(category, text.c_str()) ? S_OK : E_FAIL;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  STDMETHODIMP CreateImportEngine(IKcXmlImportEngine** engine) override {
    clearOut(engine);
    if (!engine) return E_POINTER;
    return kcXmlCreateImportEngine(engine);
  }

  STDMETHODIMP CreateTrace(IKcXmlTrace** trace) override {
    clearOut(trace);
    if (!trace) return E_POINTER;
    return kcXmlCreateTrace(trace);
  }

  STDMETHODIMP GetLastError(IKcXmlError** error) override {
    clearOut(error);
    if (!error) return E_POINTER;
    // No parse has yet left a message: S_FALSE with null.
    if (!state_->lastError) return S_FALSE;
    return giveError(*state_->lastError, error);
  }

 private:
  std::shared_ptr<ServiceState> state_;
};

}  // namespace

// XmlError is local to this source, so the XML code outside it makes error objects through this
// function.
HRESULT kcXmlCreateError(const XmlMessage& message, IKcXmlError** out) { return giveError(message, out); }

// Appends the document's text to a buffer the caller owns. The cast refuses a document of some
// other implementation, whose tree could not be walked here.
KCAPI HRESULT KcXmlWriteToTextBuffer(IKcXmlDocument* document, int indent, int32_t front, GVTextBuffer* out) {
  auto* own = dynamic_cast<XmlDocument*>(document);
  if (!own || !out || front < 0) return E_INVALIDARG;
  try {
    // Room in front is reserved only while the buffer is empty. With text already in it `front` is
    // passed over and the write just appends.
    if (out->length == 0 && front > 0 && KcTextBufReserveFront(out, front) < 0) return E_OUTOFMEMORY;
    return own->WriteText(indent, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Replaces an element by a node holding its finished markup, which frees the element's subtree
// once nobody else refers to it. A caller who wants to use the element afterwards needs a
// reference of its own.
KCAPI HRESULT KcXmlWriteInPlace(IKcXmlElement* element, int indent) {
  XmlNode* node = XmlNode::From(element);
  // The element must have a parent to be replaced in. One standing alone is refused.
  if (!node || node->type != KC_XML_ELEMENT || !node->parent) return E_INVALIDARG;
  // The element's depth is the number of elements above it.
  int depth = 0;
  // The climb ends at the first ancestor that is not an element, and that must be the document.
  // For the root element the depth is 0, for its child 1. A tree under a fragment, or cut off from
  // any document, is refused.
  XmlNode* above = node->parent;
  for (; above && above->type == KC_XML_ELEMENT; above = above->parent) ++depth;
  auto* document = above ? dynamic_cast<XmlDocument*>(above) : nullptr;
  if (!document) return E_INVALIDARG;
  try {
    XmlWriteRequest request;
    request.indent = indent != 0;
    request.expandEmptyTags = document->ExpandsEmptyTags();
    request.depth = depth;
    std::wstring text, failure;
    // The text is made in full before the tree is touched, so a refused element stays where it
    // was.
    if (!kcXmlWrite(*node, request, &text, &failure)) return E_FAIL;
    auto* markup = new XmlNode(KC_XML_MARKUP, std::wstring_view(), text);
    XmlNode* parent = node->parent;
    parent->Link(markup, node);  // the parent takes the markup's one reference
    parent->Unlink(node);
    node->Release();  // the parent's reference
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Appends an element without children as ready markup, sparing the nodes for it and its
// attributes. `attributes` holds 2 * count pointers, name and value by turns: for count 2 they are
// name, value, name, value.
KCAPI HRESULT KcXmlAppendEmptyElement(IKcXmlNode* parent, const wchar_t* name, const wchar_t* const* attributes,
                                      int count) {
  XmlNode* node = XmlNode::From(parent);
  if (!node || node->type != KC_XML_ELEMENT || !name || count < 0 || (count > 0 && !attributes)) return E_INVALIDARG;
  // Only the top is wanted here, for the document's option on empty tags; the depth does not
  // matter, as the element is written without indentation.
  XmlNode* above = node;
  for (; above && above->type == KC_XML_ELEMENT; above = above->parent) {
  }
  auto* document = above ? dynamic_cast<XmlDocument*>(above) : nullptr;
  if (!document || !kcXmlIsName(name)) return E_INVALIDARG;
  try {
    // Elements mostly carry a few attributes: their texts stay on the stack.
    std::wstring_view few[64];
    std::vector<std::wstring_view> many;
    // The 64 views on the stack serve 32 attributes, two views for each; from 33 on the vector
    // takes over. The views point into the caller's strings, so nothing is copied.
    if (count > 32) many.resize(static_cast<size_t>(count) * 2);
    std::wstring_view* texts = count > 32 ? many.data() : few;
    // An estimate for the reserve, with the name counted twice in case an end tag is written. For
    // the name "row" and one attribute "id" of value "7" it is 3 * 2 + 4 + 2 + 1 + 4 = 17, and 17
    // + 17 / 8 = 19 characters are reserved. Escaping may take more; the string then grows.
    size_t length = wcslen(name) * 2 + 4;
    for (int i = 0; i < count; ++i) {
      const wchar_t* attributeName = attributes[2 * i];
      const wchar_t* value = attributes[2 * i + 1];
      if (!attributeName || !kcXmlIsName(attributeName)) return E_INVALIDARG;
      // XML forbids a name twice in one element. Comparing with the earlier names is quadratic but
      // needs no allocation, and letter case counts: "Id" and "id" are two names.
      for (int j = 0; j < i; ++j)
        if (texts[2 * j] == attributeName) return E_INVALIDARG;
      texts[2 * i] = attributeName;
      // A null value is written as an empty one; a null name was refused above.
      texts[2 * i + 1] = value ? std::wstring_view(value) : std::wstring_view();
      length += texts[2 * i].size() + texts[2 * i + 1].size() + 4;
    }
    XmlWriteRequest request;
    request.expandEmptyTags = document->ExpandsEmptyTags();
    std::wstring text, failure;
    text.reserve(length + length / 8);
    if (!kcXmlWriteEmptyElement(name, texts, static_cast<size_t>(count), request, &text, &failure)) return E_FAIL;
    // Linked only after the whole text is made, so a refused attribute adds nothing to the parent.
    node->Link(new XmlNode(KC_XML_MARKUP, std::wstring_view(), text), nullptr);  // the parent takes its reference
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Inserts one CDATA section made of several parts before a child of `parent`, or at the end when
// `before` is null.
KCAPI HRESULT KcXmlInsertCDATAMarkup(IKcXmlNode* parent, IKcXmlNode* before, const wchar_t* const* parts,
                                     const int* lengths, int count) {
  XmlNode* node = XmlNode::From(parent);
  XmlNode* reference = before ? XmlNode::From(before) : nullptr;
  // `before` must be a direct child of this parent, or the node would be linked into another list
  // of children.
  if (!node || node->type != KC_XML_ELEMENT || (before && (!reference || reference->parent != node)) || count < 0 ||
      (count > 0 && !parts))
    return E_INVALIDARG;
  // Declared outside the try, so the handler can release a node made before the throw.
  XmlNode* markup = nullptr;
  try {
    std::wstring_view few[4];
    std::vector<std::wstring_view> many;
    if (count > 4) many.resize(static_cast<size_t>(count));
    std::wstring_view* views = count > 4 ? many.data() : few;
    for (int i = 0; i < count; ++i) {
      // Without `lengths`, or with a negative length, a part is read up to its ending zero. A null
      // part passes only with an explicit length of 0 and counts as empty.
      const int length = lengths ? lengths[i] : -1;
      if (!parts[i] && length != 0) return E_INVALIDARG;
      views[i] = !parts[i]    ? std::wstring_view()
                 : length < 0 ? std::wstring_view(parts[i])
                              : std::wstring_view(parts[i], static_cast<size_t>(length));
    }
    markup = new XmlNode(KC_XML_MARKUP, std::wstring_view(), std::wstring_view());
    // The section is written into the node's own text, made at its length at once.
    markup->value.reserve(kcXmlCdataLength(views, static_cast<size_t>(count)));
    std::wstring failure;
    if (!kcXmlWriteCdata(views, static_cast<size_t>(count), &markup->value, &failure)) {
      markup->Release();
      return E_FAIL;
    }
  } catch (...) {
    if (markup) markup->Release();
    return E_OUTOFMEMORY;
  }
  // Reached only with a complete section. Until here the node belongs to this function, which is
  // why both failures above release it.
  node->Link(markup, reference);  // the parent takes the markup's one reference
  return S_OK;
}

// Markup under construction for one parent. It is made by KcXmlMarkupBegin, filled by the step
// functions, put into the tree by KcXmlMarkupAppend and given up by KcXmlMarkupFree;
// KcXmlMarkupRestart readies it for another part.
struct KcXmlMarkup {
  XmlNode* parent;  // one reference
  XmlMarkupWriter writer;
  // Kept here so that repeated calls reuse the vector's room; its views are set anew by each call.
  std::vector<std::wstring_view> holes;  // KcXmlMarkupAttributes' texts
};

namespace {

// The length of a zero-ended text, eight units at a time. The loads read aligned 16-byte
// blocks, which never reach into a page the text does not.
size_t textLength(const wchar_t* text) {
#if defined(__SSE2__)
  const uintptr_t address = reinterpret_cast<uintptr_t>(text);
  // Two-byte units can line up with the lanes of a block only at an even address; a text at an odd
  // one goes to wcslen.
  if ((address & 1) == 0) {
    const __m128i zero = _mm_setzero_si128();
    // Rounds down to the block the text begins in, which may hold units that lie before the text.
    uintptr_t block = address & ~uintptr_t{15};
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
    // Clears the bits of the bytes before the text, so a zero there does not end it. For a text 6
    // bytes into its block, bits 0 to 5 go, which are three units.
    mask &= ~0u << (address - block);  // the units before the text
    while (mask == 0) {
      block += 16;
      mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
    }
    // The lowest set bit is the byte offset of the ending zero in the block. With the text at
    // offset 6 and the zero at 12, (12 - 6) / 2 gives a length of 3.
    return (block + static_cast<uintptr_t>(__builtin_ctz(mask)) - address) / sizeof(wchar_t);
  }
#endif
  return wcslen(text);
}

// A failure the markup left out stands in the parent: the document's write meets it.
HRESULT markupStep(KcXmlMarkup* markup, XmlNode* node, bool (*step)(XmlMarkupWriter&, const void*),
                   const void* argument) {
  // The shared course of the step functions: it runs one writer call and turns its outcome into a
  // status. `step` is a plain function pointer, so lambdas passed here cannot capture and get what
  // they need through `argument`.
  if (!markup) return E_INVALIDARG;
  try {
    // The writer counts its failures, so comparing the counts tells a failure of this step from
    // one met earlier.
    const size_t before = markup->writer.Failures();
    // False means the writer did not take the call at this point, which is told apart from content
    // it could not write.
    if (!step(markup->writer, argument)) return E_UNEXPECTED;
    if (markup->writer.Failures() == before) return S_OK;
    // The node itself is kept if the failing step was given one and the writer lays the failure to
    // it; otherwise a text node is made of the failed text.
    XmlNode* kept = markup->writer.FailedNode() && node ? node : nullptr;
    // Link takes over a reference. The caller keeps its own to the given node, so one is added for
    // the parent; a new node's first reference serves directly.
    if (kept) kept->AddRef();
    else kept = new XmlNode(KC_XML_TEXT, std::wstring_view(), markup->writer.FailedText());
    markup->parent->Link(kept, nullptr);  // the parent takes the reference
    return E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

namespace {

// The request of markup appended to `parent`, or false when it is not an element of a
// document the service made.
bool markupRequest(XmlNode* parent, int indent, XmlWriteRequest* request) {
  // Runs before anything is made, and a false result may leave `request` as it was.
  if (!parent || parent->type != KC_XML_ELEMENT) return false;
  // A child's depth is the number of elements from its parent up.
  int depth = 0;
  // The parent itself is counted: markup appended to the root element gets depth 1, to a child of
  // the root depth 2.
  XmlNode* above = parent;
  for (; above && above->type == KC_XML_ELEMENT; above = above->parent) ++depth;
  auto* document = above ? dynamic_cast<XmlDocument*>(above) : nullptr;
  if (!document) return false;
  request->indent = indent != 0;
  request->expandEmptyTags = document->ExpandsEmptyTags();
  request->depth = depth;
  return true;
}

}  // namespace

KCAPI HRESULT KcXmlMarkupBegin(IKcXmlNode* parent, int indent, KcXmlMarkup** markup) {
  if (!markup) return E_INVALIDARG;
  *markup = nullptr;
  XmlNode* node = XmlNode::From(parent);
  XmlWriteRequest request;
  if (!markupRequest(node, indent, &request)) return E_INVALIDARG;
  try {
    *markup = new KcXmlMarkup{node, XmlMarkupWriter(request)};
    // Taken after the allocation, so a throw leaves no reference to undo. It keeps the parent
    // alive while the markup is built.
    node->AddRef();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Points existing markup at another parent and starts it afresh, sparing a new writer. The
// arguments are tested first, so a refusal leaves the markup as it was.
KCAPI HRESULT KcXmlMarkupRestart(KcXmlMarkup* markup, IKcXmlNode* parent, int indent) {
  XmlNode* node = XmlNode::From(parent);
  XmlWriteRequest request;
  if (!markup || !markupRequest(node, indent, &request)) return E_INVALIDARG;
  // The new reference is taken before the old one is dropped: with the same parent, the old one
  // might be the last.
  node->AddRef();
  markup->parent->Release();
  markup->parent = node;
  markup->writer.Reset(request);
  return S_OK;
}

// Opens an element. The name is tested here, before the writer sees it, so a bad one changes
// nothing.
KCAPI HRESULT KcXmlMarkupStart(KcXmlMarkup* markup, const wchar_t* name) {
  if (!markup || !name || !kcXmlIsName(name)) return E_INVALIDARG;
  return markupStep(
      markup, nullptr,
      [](XmlMarkupWriter& writer, const void* text) { return writer.Start(static_cast<const wchar_t*>(text)); }, name);
}

KCAPI HRESULT KcXmlMarkupAttribute(KcXmlMarkup* markup, const wchar_t* name, const wchar_t* value) {
  if (!markup || !name) return E_INVALIDARG;
  // Both lengths are measured once here and travel as views. The array outlives the step, which
  // runs before this function returns.
  const std::wstring_view texts[2] = {std::wstring_view(name, textLength(name)),
                                      value ? std::wstring_view(value, textLength(value)) : std::wstring_view()};
  if (!kcXmlIsName(texts[0])) return E_INVALIDARG;
  return markupStep(
      markup, nullptr,
      [](XmlMarkupWriter& writer, const void* pair) {
        const auto* given = static_cast<const std::wstring_view*>(pair);
        return writer.Attribute(given[0], given[1]);
      },
      texts);
}

// As KcXmlMarkupAttribute, for texts whose lengths are known and which need no ending zero. A null
// value is allowed only with length 0.
KCAPI HRESULT KcXmlMarkupAttributeN(KcXmlMarkup* markup, const wchar_t* name, int32_t nameLength, const wchar_t* value,
                                    int32_t valueLength) {
  if (!markup || !name || nameLength < 0 || valueLength < 0 || (!value && valueLength > 0)) return E_INVALIDARG;
  const std::wstring_view texts[2] = {
      std::wstring_view(name, static_cast<size_t>(nameLength)),
      value ? std::wstring_view(value, static_cast<size_t>(valueLength)) : std::wstring_view()};
  if (!kcXmlIsName(texts[0])) return E_INVALIDARG;
  return markupStep(
      markup, nullptr,
      [](XmlMarkupWriter& writer, const void* pair) {
        const auto* given = static_cast<const std::wstring_view*>(pair);
        return writer.Attribute(given[0], given[1]);
      },
      texts);
}

// Gives callers a named type to point to without showing them XmlAttributeMarkup.
struct KcXmlAttributeMarkup {
  XmlAttributeMarkup made;
};

namespace {

// The span as a view; false for a negative length, or a null text of a length.
bool spanView(const KcXmlSpan& span, std::wstring_view* view) {
  if (span.length < 0 || (!span.text && span.length > 0)) return false;
  *view = span.text ? std::wstring_view(span.text, static_cast<size_t>(span.length)) : std::wstring_view();
  return true;
}

}  // namespace

// Prepares a set of attributes once, so that KcXmlMarkupAttributes can write it many times with
// only the holes' values changing. First names and pieces are gathered in one text, then the
// markup is laid out as runs between the holes.
KCAPI HRESULT KcXmlAttributeMarkupCreate(const KcXmlAttributeForm* attributes, int32_t count, int32_t holeCount,
                                         KcXmlAttributeMarkup** markup) {
  if (!markup) return E_INVALIDARG;
  *markup = nullptr;
  if (count < 0 || holeCount < 0 || (count > 0 && !attributes)) return E_INVALIDARG;
  KcXmlAttributeMarkup* made = nullptr;
  try {
    made = new KcXmlAttributeMarkup();
    XmlAttributeMarkup& out = made->made;
    out.holes = static_cast<size_t>(holeCount);
    // Errors are carried in `status` instead of returned at once, so one place below deletes the
    // unfinished object.
    HRESULT status = S_OK;
    for (int32_t a = 0; a < count && status == S_OK; ++a) {
      const KcXmlAttributeForm& form = attributes[a];
      std::wstring_view name;
      if (!spanView(form.name, &name) || !kcXmlIsName(name) || form.pieceCount < 0 ||
          (form.pieceCount > 0 && !form.pieces)) {
        status = E_INVALIDARG;
        break;
      }
      XmlAttributeMarkup::Attribute attribute;
      // Places in the text are kept as offsets, not views, because the string moves as it grows.
      attribute.nameAt = out.text.size();
      attribute.nameLength = name.size();
      out.text.append(name);
      attribute.first = out.pieces.size();
      for (int32_t i = 0; i < form.pieceCount; ++i) {
        const KcXmlValuePiece& given = form.pieces[i];
        XmlAttributeMarkup::Piece piece;
        std::wstring_view text;
        // A number from 0 up names a hole, which must be below `holeCount`; a negative one marks
        // literal text.
        if (given.hole >= 0) {
          if (given.hole >= holeCount) status = E_INVALIDARG;
          piece.hole = static_cast<size_t>(given.hole);
        } else if (!spanView(given.text, &text)) {
          status = E_INVALIDARG;
        } else {
          // The literal is stored twice, raw and then escaped. A raw text of 3 characters at
          // offset 10 with an escaped form of 7 gives rawAt 10, rawLength 3, at 13 and length 7.
          piece.rawAt = out.text.size();
          piece.rawLength = text.size();
          out.text.append(text);
          piece.at = out.text.size();
          // A text the escaping refuses gives E_FAIL, unless an earlier piece has already set a
          // status.
          if (!kcXmlEscapeAttributeValue(text, &out.text) && status == S_OK) status = E_FAIL;
          piece.length = out.text.size() - piece.at;
        }
        out.pieces.push_back(piece);
      }
      attribute.count = out.pieces.size() - attribute.first;
      attribute.sign = kcXmlNameSign(name);
      // The signs of all the names are gathered into one set of bits for the whole form.
      out.signs |= attribute.sign;
      // A name given twice is not refused here, only marked in `repeated`.
      for (const XmlAttributeMarkup::Attribute& before : out.attributes)
        out.repeated = out.repeated || out.Name(before) == name;
      out.attributes.push_back(attribute);
    }
    // The markup of them all, as runs between the holes.
    size_t run = 0;
    // Attributes a = x + hole 0 and b = hole 1 + y give 12 characters of markup in three runs:
    // start 0, length 5, hole 0; start 5, length 5, hole 1; start 10, length 2, no hole. For b,
    // nameMark is 7, valueMark 10, endMark 11, holesBefore 1 and holesThrough 2.
    for (XmlAttributeMarkup::Attribute& attribute : out.attributes) {
      out.markup += L' ';
      attribute.nameMark = out.markup.size();
      attribute.holesBefore = out.runs.size();
      out.markup.append(out.Name(attribute));
      out.markup += L"=\"";
      attribute.valueMark = out.markup.size();
      for (size_t i = 0; i < attribute.count; ++i) {
        const XmlAttributeMarkup::Piece& piece = out.pieces[attribute.first + i];
        // SIZE_MAX stands for no hole; such a piece adds its escaped text to the current run.
        if (piece.hole == SIZE_MAX) {
          out.markup.append(out.text, piece.at, piece.length);
          continue;
        }
        // A hole closes the run before it. That run may be empty, as when two holes follow one
        // another.
        out.runs.push_back({run, out.markup.size() - run, piece.hole});
        run = out.markup.size();
      }
      attribute.endMark = out.markup.size();
      attribute.holesThrough = out.runs.size();
      out.markup += L'"';
    }
    // The closing run carries SIZE_MAX, so there is one run more than there are holes used, and
    // one empty run even for no attributes.
    out.runs.push_back({run, out.markup.size() - run, SIZE_MAX});
    if (status != S_OK) {
      delete made;
      return status;
    }
  } catch (...) {
    delete made;
    return E_OUTOFMEMORY;
  }
  *markup = made;
  return S_OK;
}

// Null is allowed and does nothing.
KCAPI void KcXmlAttributeMarkupFree(KcXmlAttributeMarkup* attributes) { delete attributes; }

// `holes` must have as many spans as the form was made with; it may be null only when that number
// is 0.
KCAPI HRESULT KcXmlMarkupAttributes(KcXmlMarkup* markup, const KcXmlAttributeMarkup* attributes,
                                    const KcXmlSpan* holes) {
  if (!markup || !attributes || (attributes->made.holes > 0 && !holes)) return E_INVALIDARG;
  struct Given {
    const XmlAttributeMarkup* made;
    const std::wstring_view* holes;
  };
  const size_t count = attributes->made.holes;
  try {
    markup->holes.resize(count);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  std::wstring_view* views = markup->holes.data();
  // All spans are checked before the writer is called, so a bad one leaves the markup as it was.
  for (size_t i = 0; i < count; ++i)
    if (!spanView(holes[i], &views[i])) return E_INVALIDARG;
  const Given given{&attributes->made, views};
  return markupStep(
      markup, nullptr,
      [](XmlMarkupWriter& writer, const void* at) {
        const auto* both = static_cast<const Given*>(at);
        return writer.Attributes(*both->made, both->holes);
      },
      &given);
}

// Null counts as empty text. A null markup is refused by markupStep.
KCAPI HRESULT KcXmlMarkupText(KcXmlMarkup* markup, const wchar_t* text) {
  return markupStep(
      markup, nullptr,
      [](XmlMarkupWriter& writer, const void* given) { return writer.Text(static_cast<const wchar_t*>(given)); },
      text ? text : L"");
}

// Hands the node to markupStep as well, so that if it is what fails, the node itself is kept in
// the parent and not a text in its place.
KCAPI HRESULT KcXmlMarkupNode(KcXmlMarkup* markup, IKcXmlNode* node) {
  XmlNode* given = XmlNode::From(node);
  if (!markup || !given) return E_INVALIDARG;
  return markupStep(
      markup, given,
      [](XmlMarkupWriter& writer, const void* at) { return writer.Node(*static_cast<const XmlNode*>(at)); }, given);
}

// The flag travels as a pointer: the markup's address merely stands for true and is not read
// through.
KCAPI HRESULT KcXmlMarkupEnd(KcXmlMarkup* markup, int endTag) {
  return markupStep(
      markup, nullptr, [](XmlMarkupWriter& writer, const void* tag) { return writer.End(tag != nullptr); },
      endTag ? markup : nullptr);
}

KCAPI HRESULT KcXmlMarkupCancel(KcXmlMarkup* markup) {
  if (!markup) return E_INVALIDARG;
  return markup->writer.Cancel() ? S_OK : E_UNEXPECTED;
}

// Puts the finished markup into the parent. E_UNEXPECTED means the writer is not complete; S_FALSE
// means a step failed earlier, so nothing is added beyond what markupStep already left there.
KCAPI HRESULT KcXmlMarkupAppend(KcXmlMarkup* markup) {
  if (!markup) return E_INVALIDARG;
  if (!markup->writer.Complete()) return E_UNEXPECTED;
  if (markup->writer.Failed()) return S_FALSE;
  try {
    // Markup following a run of markup joins it while the run's room holds it; other
    // markup, but for a part that would take a good share of a run's room, begins a run.
    // The writer keeps its room for the next part.
    const std::wstring_view text = kcXmlView(markup->writer.Text());
    XmlNode* last = markup->parent->lastChild;
    // Only a run node reports pieces, which is what makes the cast right; plain markup nodes fail
    // that test. Add gives false when the run has no room left.
    if (last && last->type == KC_XML_MARKUP && last->Pieces() && static_cast<XmlRunNode*>(last)->Add(text)) {
      markup->writer.Spend();
      return S_OK;
    }
    // The bound is a quarter of the characters a run's bytes can hold. Larger parts would leave
    // little of the run for others and get a node of their own.
    if (text.size() <= kKcXmlRunTextBytes / sizeof(wchar_t) / 4) {
      markup->parent->Link(new XmlRunNode(text), nullptr);  // the parent takes the reference
      markup->writer.Spend();
      return S_OK;
    }
    // The node takes the markup's text; the writer takes nothing more until it starts again.
    auto* node = new XmlNode(KC_XML_MARKUP, std::wstring_view(), XmlText());
    // The text is taken last: if making or linking the node throws, the writer still has it.
    markup->parent->Link(node, nullptr);  // the parent takes the reference
    node->value = markup->writer.TakeText();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// Drops the reference to the parent and the markup with it. Markup not yet appended is lost; what
// was appended belongs to the tree.
KCAPI void KcXmlMarkupFree(KcXmlMarkup* markup) {
  if (!markup) return;
  markup->parent->Release();
  delete markup;
}

// Appends and frees in one call. The markup is gone whatever the status says, so the caller must
// not use or free it afterwards.
KCAPI HRESULT KcXmlMarkupFinish(KcXmlMarkup* markup) {
  if (!markup) return S_OK;
  const HRESULT status = KcXmlMarkupAppend(markup);
  KcXmlMarkupFree(markup);
  return status;
}

KCAPI HRESULT KcXmlServiceCreate(IKcXmlService** service) {
  if (!service) return E_POINTER;
  *service = nullptr;
  // Documents parse without starting the run-time themselves, so no service is given out unless it
  // has started.
  if (!kcXmlStartParser()) return E_FAIL;
  return make<XmlService>(service);
}
