// The XML service's parser over Xerces-C.
#include "xml_parse_internal.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using namespace xercesc;

namespace {

// The largest file the parser reads.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

std::wstring wide(const XMLCh* text) {
  return text ? std::wstring(reinterpret_cast<const wchar_t*>(text)) : std::wstring();
}

bool g_started = false;

BOOL CALLBACK startOnce(PINIT_ONCE, PVOID, PVOID*) {
  try {
    XMLPlatformUtils::Initialize();
    g_started = true;
  } catch (...) {
    g_started = false;
  }
  return TRUE;
}

// The memory of one parse. Xerces makes several small blocks for every attribute it
// reads (the attribute, its name, its value, its entry in the registry of the names
// seen) and frees them all when the parse ends; through the process heap those blocks
// cost more than the scan itself. Here small blocks of one size come from runs of
// their own, so that the registry's chains, walked entry by entry, stay in few pages,
// and a freed block waits for the next block of its size; large blocks go to the heap.
// The runs are kept for the next parse (KeptRuns). Exceptions take the run-time's
// manager, so that they outlive the parse.
class ParseMemory final : public MemoryManager {
 public:
  ParseMemory() : kept_(KeptRuns::Lease()) {
    if (kept_) {
      spare_ = kept_->runs;
      kept_->runs = nullptr;
      kept_->count = 0;
    }
  }
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;
  ~ParseMemory() override {
    while (spare_) {
      Run* next = spare_->next;
      Give(spare_);
      spare_ = next;
    }
    while (runs_) {
      Run* next = runs_->next;
      Give(runs_);
      runs_ = next;
    }
    if (kept_) KeptRuns::Release(kept_);
  }

  MemoryManager* getExceptionMemoryManager() override { return XMLPlatformUtils::fgMemoryManager; }

  void* allocate(XMLSize_t size) override {
    const size_t units = size == 0 ? 1 : (size - 1) / kUnit + 1;
    if (units >= kClasses) {
      if (size > SIZE_MAX - sizeof(Header)) throw OutOfMemoryException();
      auto* block = static_cast<Header*>(::operator new(sizeof(Header) + size, std::nothrow));
      if (!block) throw OutOfMemoryException();
      block->units = 0;
      return block + 1;
    }
    Class& kind = classes_[units];
    if (Free* free = kind.free) {
      kind.free = free->next;
      return free;
    }
    const size_t need = sizeof(Header) + units * kUnit;
    if (kind.left < need) {
      Run* run = spare_;
      if (run) {
        spare_ = run->next;
      } else {
        run = static_cast<Run*>(::operator new(kRunBytes, std::nothrow));
        if (!run) throw OutOfMemoryException();
      }
      run->next = runs_;
      runs_ = run;
      kind.next = reinterpret_cast<char*>(run + 1);
      kind.left = kRunBytes - sizeof(Run);
    }
    auto* block = reinterpret_cast<Header*>(kind.next);
    kind.next += need;
    kind.left -= need;
    block->units = units;
    return block + 1;
  }

  void deallocate(void* p) override {
    if (!p) return;
    Header* block = static_cast<Header*>(p) - 1;
    if (block->units == 0) {
      ::operator delete(block);
      return;
    }
    auto* free = static_cast<Free*>(p);
    Class& kind = classes_[block->units];
    free->next = kind.free;
    kind.free = free;
  }

 private:
  // Before each block: its size in units, 0 for a block of the heap.
  struct alignas(8) Header {
    size_t units;
  };
  struct alignas(8) Run {
    Run* next;
  };
  struct Free {
    Free* next;
  };
  struct Class {
    Free* free = nullptr;  // the freed blocks, the last first
    char* next = nullptr;  // the rest of the class's current run
    size_t left = 0;
  };
  static constexpr size_t kUnit = 8;
  static constexpr size_t kClasses = 33;  // blocks up to 256 bytes come from the runs
  static constexpr size_t kRunBytes = size_t{64} << 10;

  // The runs of the last parse, kept for the next one: made anew for each, the runs of a
  // large document would go back to the system and their pages be faulted in again. A
  // parse met while another holds them (another thread's) makes runs of its own.
  struct KeptRuns {
    static constexpr size_t kMost = (size_t{16} << 20) / kRunBytes;
    std::atomic<bool> busy{false};
    Run* runs = nullptr;
    size_t count = 0;

    ~KeptRuns() {
      while (runs) {
        Run* next = runs->next;
        ::operator delete(runs);
        runs = next;
      }
    }
    static KeptRuns* Lease() {
      static KeptRuns kept;
      return kept.busy.exchange(true, std::memory_order_acquire) ? nullptr : &kept;
    }
    static void Release(KeptRuns* kept) { kept->busy.store(false, std::memory_order_release); }
  };

  // A run the parse is done with: kept for the next parse while there is room.
  void Give(Run* run) {
    if (kept_ && kept_->count < KeptRuns::kMost) {
      run->next = kept_->runs;
      kept_->runs = run;
      ++kept_->count;
      return;
    }
    ::operator delete(run);
  }

  KeptRuns* kept_;
  Class classes_[kClasses];
  Run* runs_ = nullptr;   // the runs in use, the last made first
  Run* spare_ = nullptr;  // kept runs not yet in use
};

// Keeps the errors of a parse with their place.
class Messages : public ErrorHandler {
 public:
  explicit Messages(std::vector<XmlMessage>* list) : list_(list) {}
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { Add(KC_XML_ERROR, e); }
  void fatalError(const SAXParseException& e) override { Add(KC_XML_FATAL, e); }
  void resetErrors() override {}

  void Add(int kind, std::wstring message, std::wstring source, XMLFileLoc line, XMLFileLoc column) {
    list_->push_back({kind, std::move(message), std::move(source), static_cast<int>(line), static_cast<int>(column)});
  }

 private:
  void Add(int kind, const SAXParseException& e) {
    Add(kind, wide(e.getMessage()), wide(e.getSystemId()), e.getLineNumber(), e.getColumnNumber());
  }
  std::vector<XmlMessage>* list_;
};

// Refuses every external id: the entity reads as empty and the parse fails with a
// message naming it, so that no file or network resource is ever opened.
class Refuser : public XMLEntityResolver {
 public:
  explicit Refuser(Messages& messages) : messages_(messages) {}
  InputSource* resolveEntity(XMLResourceIdentifier* id) override {
    const Locator* where = id ? id->getLocator() : nullptr;
    std::wstring system = id ? wide(id->getSystemId()) : std::wstring();
    messages_.Add(KC_XML_ERROR, L"The external entity \"" + system + L"\" is not loaded",
                  where ? wide(where->getSystemId()) : std::wstring(), where ? where->getLineNumber() : 0,
                  where ? where->getColumnNumber() : 0);
    static const XMLByte nothing[1] = {0};
    return new MemBufInputSource(nothing, 0, id && id->getSystemId() ? id->getSystemId() : u"", false);
  }

 private:
  Messages& messages_;
};

// Xerces' DOM parser with the entity rules of the service.
class SafeParser : public XercesDOMParser {
 public:
  SafeParser(std::vector<XmlMessage>* list, MemoryManager* memory)
      : XercesDOMParser(nullptr, memory), messages_(list), refuser_(messages_) {
    setValidationScheme(Val_Never);
    setDoNamespaces(false);
    setDoSchema(false);
    setLoadExternalDTD(false);
    setCreateEntityReferenceNodes(false);
    setDisableDefaultEntityResolution(true);
    setXMLEntityResolver(&refuser_);
    setErrorHandler(&messages_);
    security_.setEntityExpansionLimit(KC_XML_MAX_EXPANSIONS);
    setSecurityManager(&security_);
  }

  bool Stopped() const { return stopped_; }

  void entityDecl(const DTDEntityDecl& decl, const bool isPEDecl, const bool isIgnored) override {
    XercesDOMParser::entityDecl(decl, isPEDecl, isIgnored);
    if (isPEDecl) {
      // Parameter entities are never expanded: each reads as empty, external or not.
      auto& entity = const_cast<DTDEntityDecl&>(decl);
      entity.setSystemId(nullptr);
      entity.setPublicId(nullptr);
      entity.setValue(u"");
    }
  }

  void endIntSubset() override {
    XercesDOMParser::endIntSubset();
    // Stops before any expansion when one entity alone would exceed the cap.
    NameIdPool<DTDEntityDecl>* pool = getScanner()->getEntityDeclPool();
    if (!pool) return;
    NameIdPoolEnumerator<DTDEntityDecl> entities(pool);
    while (entities.hasMoreElements() && !stopped_) {
      DTDEntityDecl& entity = entities.nextElement();
      if (entity.getIsParameter()) continue;
      if (Expanded(entity.getName()) > KC_XML_MAX_EXPANDED_CHARS) Stop(entity.getName());
    }
  }

  void startEntityReference(const XMLEntityDecl& decl) override {
    XercesDOMParser::startEntityReference(decl);
    if (depth_++ == 0) {
      expandedChars_ += Expanded(decl.getName());
      if (expandedChars_ > KC_XML_MAX_EXPANDED_CHARS) Stop(nullptr);
    }
  }

  void endEntityReference(const XMLEntityDecl& decl) override {
    XercesDOMParser::endEntityReference(decl);
    if (depth_ > 0) --depth_;
  }

  Messages& MessageSink() { return messages_; }

  // The attributes of the parsed elements, kept beside the tree: Xerces' attribute map
  // looks each new name up among the element's others, which makes an element of many
  // attributes quadratic. The tree's elements carry only the attributes a DTD gives.
  using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;
  std::unordered_map<const DOMNode*, Attributes>& ElementAttributes() { return attributes_; }

  void startElement(const XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                    const RefVectorOf<XMLAttr>& list, const XMLSize_t count, const bool isEmpty,
                    const bool isRoot) override {
    XercesDOMParser::startElement(decl, urlId, prefix, list, 0, isEmpty, isRoot);
    if (count == 0) return;
    // The new element is the current node; were an empty one ended already, its
    // parent would be, with the element as its last child.
    DOMNode* current = getCurrentNode();
    const DOMNode* element = isEmpty && current && current->getLastChild() ? current->getLastChild() : current;
    if (!element) return;
    Attributes& kept = attributes_[element];
    kept.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) {
      const XMLAttr* attribute = list.elementAt(i);
      kept.emplace_back(wide(attribute->getQName()), wide(attribute->getValue()));
    }
  }

 private:
  void Stop(const XMLCh* entity) {
    if (stopped_) return;
    stopped_ = true;
    const Locator* where = getScanner()->getLocator();
    wchar_t limit[32];
    _snwprintf(limit, 32, L"%u", static_cast<unsigned>(KC_XML_MAX_EXPANDED_CHARS));
    limit[31] = L'\0';
    std::wstring text = entity ? L"The entity \"" + wide(entity) + L"\" expands to more than " + limit + L" characters"
                               : std::wstring(L"Entity expansion exceeds ") + limit + L" characters";
    messages_.Add(KC_XML_FATAL, text, where ? wide(where->getSystemId()) : std::wstring(),
                  where ? where->getLineNumber() : 0, where ? where->getColumnNumber() : 0);
  }

  // The length of an entity's text with every entity in it expanded, saturating above
  // the cap; worked out without recursion and remembered.
  size_t Expanded(const XMLCh* name) {
    constexpr size_t kOver = KC_XML_MAX_EXPANDED_CHARS + 1;
    NameIdPool<DTDEntityDecl>* pool = getScanner()->getEntityDeclPool();
    auto known = lengths_.find(name);
    if (known != lengths_.end()) return known->second;
    struct Step {
      std::u16string name;
      const XMLCh* value;
      size_t at;
      size_t sum;
    };
    auto begin = [&](const XMLCh* entityName) -> Step {
      const DTDEntityDecl* entity = pool ? pool->getByKey(entityName) : nullptr;
      const XMLCh* text = entity && !entity->isExternal() ? entity->getValue() : nullptr;
      return {entityName, text ? text : u"", 0, 0};
    };
    std::unordered_set<std::u16string> open{name};
    std::vector<Step> steps{begin(name)};
    while (!steps.empty()) {
      Step& step = steps.back();
      const XMLCh* text = step.value;
      if (step.sum > KC_XML_MAX_EXPANDED_CHARS || text[step.at] == 0) {
        size_t length = std::min(step.sum, kOver);
        lengths_[step.name] = length;
        open.erase(step.name);
        steps.pop_back();
        if (!steps.empty()) steps.back().sum += length;
        continue;
      }
      if (text[step.at] == u'&' && text[step.at + 1] != u'#') {
        size_t end = step.at + 1;
        while (text[end] && text[end] != u';') ++end;
        std::u16string inner(text + step.at + 1, end - step.at - 1);
        step.at = text[end] ? end + 1 : end;
        auto found = lengths_.find(inner);
        if (found != lengths_.end()) {
          step.sum += found->second;
        } else if (!open.count(inner) && pool && pool->getByKey(inner.c_str())) {
          open.insert(inner);
          steps.push_back(begin(inner.c_str()));
        } else {
          step.sum += inner.size() + 2;  // unknown or recursive: Xerces reports it
        }
        continue;
      }
      ++step.at;
      ++step.sum;
    }
    return lengths_[name];
  }

  Messages messages_;
  Refuser refuser_;
  SecurityManager security_;
  std::unordered_map<std::u16string, size_t> lengths_;
  std::unordered_map<const DOMNode*, Attributes> attributes_;
  size_t expandedChars_ = 0;
  int depth_ = 0;
  bool stopped_ = false;
};

// The element's attributes as our nodes, in the order of their names (UTF-16 units), as
// Xerces' DOM orders them; the parser has refused a name given twice.
void addSortedAttributes(XmlNode* element, SafeParser::Attributes own) {
  std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  element->attributes.reserve(own.size());
  for (auto& [name, value] : own) element->AddNewAttribute(std::move(name), std::move(value));
}

// Builds our tree straight from the scanner's events, as Xerces' DOM parser would
// build its own: adjacent text merged into one node, each CDATA section a node of its
// own, comments and instructions where they stand. A document type declaration stops
// it (HasDocumentType): such a document takes the DOM road, whose entity rules the
// service keeps; without one a document can name no entity but the predefined ones.
class TreeBuilder final : public DefaultHandler {
 public:
  struct HasDocumentType {};

  explicit TreeBuilder(XmlNode* document) : current_(document) {}

  bool HasRoot() const { return root_; }

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const xercesc::Attributes& list) override {
    auto* made = new XmlNode(KC_XML_ELEMENT, wide(qname), std::wstring());
    current_->Link(made, nullptr);
    current_ = made;
    text_ = nullptr;
    root_ = true;
    const XMLSize_t count = list.getLength();
    if (count == 0) return;
    SafeParser::Attributes own;
    own.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) own.emplace_back(wide(list.getQName(i)), wide(list.getValue(i)));
    addSortedAttributes(made, std::move(own));
  }

  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    if (current_->parent) current_ = current_->parent;
    text_ = nullptr;
  }

  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (current_->type != KC_XML_ELEMENT) return;  // nothing stands outside the root
    const auto* text = reinterpret_cast<const wchar_t*>(chars);
    if (inCdata_) {
      Add(KC_XML_CDATA, std::wstring(), std::wstring(text, length));
      cdataMade_ = true;
      return;
    }
    if (text_) {
      text_->value.append(text, length);
      return;
    }
    text_ = Add(KC_XML_TEXT, std::wstring(), std::wstring(text, length));
  }

  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override { characters(chars, length); }

  void comment(const XMLCh* const chars, const XMLSize_t length) override {
    Add(KC_XML_COMMENT, std::wstring(), std::wstring(reinterpret_cast<const wchar_t*>(chars), length));
  }

  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override {
    Add(KC_XML_PROCESSING_INSTRUCTION, wide(target), wide(data));
  }

  void startCDATA() override {
    inCdata_ = true;
    cdataMade_ = false;
  }

  void endCDATA() override {
    // An empty section is a node too.
    if (!cdataMade_) Add(KC_XML_CDATA, std::wstring(), std::wstring());
    inCdata_ = false;
  }

  void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { throw HasDocumentType(); }

 private:
  XmlNode* Add(int type, std::wstring name, std::wstring value) {
    auto* made = new XmlNode(type, std::move(name), std::move(value));
    current_->Link(made, nullptr);
    text_ = nullptr;
    return made;
  }

  XmlNode* current_;
  XmlNode* text_ = nullptr;  // the text node that characters go on into
  bool inCdata_ = false;
  bool cdataMade_ = false;
  bool root_ = false;
};

// Forwards a streamed parse's events to the sink. A document type declaration stops it
// (TreeBuilder::HasDocumentType) before the document element, as it stops the tree.
class EventForwarder final : public DefaultHandler {
 public:
  explicit EventForwarder(XmlEventSink* sink) : sink_(sink) {}

  bool HasRoot() const { return root_; }

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                    const xercesc::Attributes& list) override {
    ++depth_;
    root_ = true;
    const Found found(list);
    sink_->StartElement(found);
  }

  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    if (depth_ > 0) --depth_;
    sink_->EndElement();
  }

  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (depth_ > 0) sink_->Characters(reinterpret_cast<const wchar_t*>(chars), length);
  }

  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override { characters(chars, length); }

  void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    throw TreeBuilder::HasDocumentType();
  }

 private:
  class Found final : public XmlEventSink::Attributes {
   public:
    explicit Found(const xercesc::Attributes& list) : list_(list) {}
    const wchar_t* Find(const wchar_t* name) const override {
      // Most elements of data have no attribute: no name is looked up among none.
      if (list_.getLength() == 0) return nullptr;
      return reinterpret_cast<const wchar_t*>(list_.getValue(reinterpret_cast<const XMLCh*>(name)));
    }

   private:
    const xercesc::Attributes& list_;
  };

  XmlEventSink* sink_;
  size_t depth_ = 0;
  bool root_ = false;
};

// Parses with Xerces' SAX reader and the service's entity rules into `handler` (a
// TreeBuilder or an EventForwarder): false, with the messages as they were, when the
// document declares a document type.
template <class Handler>
bool saxParse(InputSource& input, Handler& handler, std::vector<XmlMessage>* messages, ParseMemory& memory) {
  const size_t before = messages->size();
  Messages sink(messages);
  Refuser refuser(sink);
  SecurityManager security;
  security.setEntityExpansionLimit(KC_XML_MAX_EXPANSIONS);
  auto reader = std::make_unique<SAX2XMLReaderImpl>(&memory);
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
  reader->setXMLEntityResolver(&refuser);
  reader->setErrorHandler(&sink);
  reader->setContentHandler(&handler);
  reader->setLexicalHandler(&handler);
  try {
    reader->parse(input);
  } catch (const TreeBuilder::HasDocumentType&) {
    messages->resize(before);
    return false;
  }
  if (messages->size() == before && !handler.HasRoot())
    sink.Add(KC_XML_FATAL, L"The document has no root element", wide(input.getSystemId()), 0, 0);
  return true;
}

// Parses without Xerces' DOM: false, with the document and the messages as they were,
// when the document declares a document type.
bool buildTree(MemBufInputSource& input, XmlNode* document, std::vector<XmlMessage>* messages, ParseMemory& memory) {
  TreeBuilder builder(document);
  if (saxParse(input, builder, messages, memory)) return true;
  document->Clear();
  return false;
}

// The pseudo-attributes of an XML declaration at the start of the input.
struct Declared {
  bool present = false;
  std::wstring version;
  std::optional<std::wstring> encoding, standalone;
};

Declared sniffDeclaration(const void* bytes, size_t size, bool utf16) {
  // A wide copy of the first characters, whatever the byte form.
  std::wstring head;
  const auto* b = static_cast<const unsigned char*>(bytes);
  size_t limit = 512;
  if (utf16) {
    const auto* w = static_cast<const wchar_t*>(bytes);
    size_t count = size / 2;
    size_t start = count && w[0] == 0xFEFF ? 1 : 0;
    head.assign(w + start, std::min(count - start, limit));
  } else {
    size_t at = 0;
    int step = 1, offset = 0;
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
      at = 3;
    } else if (size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
      step = 2;
      offset = b[0] == 0xFE ? 1 : 0;
      at = 2;
    } else if (size >= 2 && b[0] == '<' && b[1] == 0) {
      step = 2;
    } else if (size >= 2 && b[0] == 0 && b[1] == '<') {
      step = 2;
      offset = 1;
    }
    for (; at + static_cast<size_t>(step) <= size && head.size() < limit; at += static_cast<size_t>(step))
      head += static_cast<wchar_t>(b[at + static_cast<size_t>(offset)]);
  }
  Declared declared;
  if (head.compare(0, 5, L"<?xml") != 0 || head.size() < 6 || !iswspace(head[5])) return declared;
  size_t end = head.find(L"?>");
  if (end == std::wstring::npos) return declared;
  declared.present = true;
  std::wstring_view body(head.data() + 5, end - 5);
  auto pseudo = [&](std::wstring_view key) -> std::optional<std::wstring> {
    size_t at = body.find(key);
    while (at != std::wstring_view::npos) {
      size_t cursor = at + key.size();
      while (cursor < body.size() && iswspace(body[cursor])) ++cursor;
      if (cursor < body.size() && body[cursor] == L'=') {
        ++cursor;
        while (cursor < body.size() && iswspace(body[cursor])) ++cursor;
        if (cursor < body.size() && (body[cursor] == L'"' || body[cursor] == L'\'')) {
          size_t close = body.find(body[cursor], cursor + 1);
          if (close != std::wstring_view::npos) return std::wstring(body.substr(cursor + 1, close - cursor - 1));
        }
      }
      at = body.find(key, at + 1);
    }
    return std::nullopt;
  };
  declared.version = pseudo(L"version").value_or(L"1.0");
  declared.encoding = pseudo(L"encoding");
  declared.standalone = pseudo(L"standalone");
  return declared;
}

// Our tree from the parser's, walked without recursion, with the attributes the parser
// kept beside it.
void convert(xercesc::DOMDocument* source, XmlNode* document,
             std::unordered_map<const DOMNode*, SafeParser::Attributes>& kept) {
  std::vector<std::pair<DOMNode*, XmlNode*>> work{{source, document}};
  while (!work.empty()) {
    auto [from, into] = work.back();
    work.pop_back();
    for (DOMNode* child = from->getFirstChild(); child; child = child->getNextSibling()) {
      XmlNode* made = nullptr;
      switch (child->getNodeType()) {
        case DOMNode::ELEMENT_NODE: {
          made = new XmlNode(KC_XML_ELEMENT, wide(child->getNodeName()), std::wstring());
          into->Link(made, nullptr);
          // The element's attributes in the order of their names, as Xerces' own map
          // keeps them: the defaults of a DTD (which the tree holds, in that order)
          // merged with the element's own, which win over a default of their name.
          DOMNamedNodeMap* attributes = child->getAttributes();
          const XMLSize_t defaults = attributes ? attributes->getLength() : 0;
          const auto found = kept.empty() ? kept.end() : kept.find(child);
          SafeParser::Attributes own;
          if (found != kept.end()) own = std::move(found->second);
          // Names compare by their UTF-16 units, as Xerces compares them.
          std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
          made->attributes.reserve(defaults + own.size());
          size_t next = 0;
          for (XMLSize_t i = 0; i < defaults; ++i) {
            DOMNode* attribute = attributes->item(i);
            std::wstring name = wide(attribute->getNodeName());
            while (next < own.size() && own[next].first < name) {
              made->AddNewAttribute(std::move(own[next].first), std::move(own[next].second));
              ++next;
            }
            if (next < own.size() && own[next].first == name) {
              made->AddNewAttribute(std::move(own[next].first), std::move(own[next].second));
              ++next;
            } else {
              made->AddNewAttribute(std::move(name), wide(attribute->getNodeValue()));
            }
          }
          // The parser refuses an element with one attribute twice, so each is new.
          for (; next < own.size(); ++next)
            made->AddNewAttribute(std::move(own[next].first), std::move(own[next].second));
          work.emplace_back(child, made);
          continue;
        }
        case DOMNode::TEXT_NODE:
          made = new XmlNode(KC_XML_TEXT, std::wstring(), wide(child->getNodeValue()));
          break;
        case DOMNode::CDATA_SECTION_NODE:
          made = new XmlNode(KC_XML_CDATA, std::wstring(), wide(child->getNodeValue()));
          break;
        case DOMNode::COMMENT_NODE:
          made = new XmlNode(KC_XML_COMMENT, std::wstring(), wide(child->getNodeValue()));
          break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
          made = new XmlNode(KC_XML_PROCESSING_INSTRUCTION, wide(child->getNodeName()), wide(child->getNodeValue()));
          break;
        case DOMNode::DOCUMENT_TYPE_NODE: {
          auto* type = static_cast<DOMDocumentType*>(child);
          made = new XmlNode(KC_XML_DOCUMENT_TYPE, wide(type->getName()), std::wstring());
          if (type->getPublicId() && *type->getPublicId()) made->first = wide(type->getPublicId());
          if (type->getSystemId() && *type->getSystemId()) made->second = wide(type->getSystemId());
          if (type->getInternalSubset() && *type->getInternalSubset()) made->subset = wide(type->getInternalSubset());
          break;
        }
        case DOMNode::ENTITY_REFERENCE_NODE:
          // Its expansion stands in its place.
          work.emplace_back(child, into);
          continue;
        default:
          continue;
      }
      into->Link(made, nullptr);
    }
  }
}

}  // namespace

bool kcXmlStartParser() {
  static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
  return InitOnceExecuteOnce(&once, startOnce, nullptr, nullptr) && g_started;
}

HRESULT kcXmlParse(const void* bytes, size_t size, bool utf16, std::wstring_view source, XmlNode* document,
                   std::vector<XmlMessage>* messages) {
  document->Clear();
  if (!kcXmlStartParser()) {
    messages->push_back({KC_XML_FATAL, L"The XML parser cannot start", std::wstring(source), 0, 0});
    return E_FAIL;
  }
  size_t before = messages->size();
  // Outlives the parsers and whatever they throw.
  ParseMemory memory;
  try {
    std::u16string system(source.begin(), source.end());
    static const XMLByte nothing[1] = {0};
    MemBufInputSource input(size ? static_cast<const XMLByte*>(bytes) : nothing, size, system.c_str(), false);
    // The bytes outlive the parse: the parser reads them where they are, not a copy.
    input.setCopyBufToStream(false);
    if (utf16) input.setEncoding(u"UTF-16LE");
    if (buildTree(input, document, messages, memory)) {
      if (messages->size() == before) {
        Declared declared = sniffDeclaration(bytes, size, utf16);
        if (declared.present) {
          auto* declaration = new XmlNode(KC_XML_DECLARATION, std::wstring(), declared.version);
          declaration->first = declared.encoding;
          declaration->second = declared.standalone;
          document->Link(declaration, document->firstChild);
        }
        return S_OK;
      }
      document->Clear();
      return E_FAIL;
    }
    SafeParser parser(messages, &memory);
    XMLPScanToken token;
    bool going = parser.parseFirst(input, token);
    while (going && !parser.Stopped()) going = parser.parseNext(token);
    if (parser.Stopped()) parser.parseReset(token);
    xercesc::DOMDocument* tree = parser.getDocument();
    if (messages->size() == before) {
      if (!tree || !tree->getDocumentElement()) {
        parser.MessageSink().Add(KC_XML_FATAL, L"The document has no root element", std::wstring(source), 0, 0);
      } else {
        Declared declared = sniffDeclaration(bytes, size, utf16);
        if (declared.present) {
          auto* declaration = new XmlNode(KC_XML_DECLARATION, std::wstring(), declared.version);
          declaration->first = declared.encoding;
          declaration->second = declared.standalone;
          document->Link(declaration, nullptr);
        }
        convert(tree, document, parser.ElementAttributes());
      }
    }
  } catch (const OutOfMemoryException&) {
    document->Clear();
    return E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    document->Clear();
    return E_OUTOFMEMORY;
  } catch (const XMLException& e) {
    messages->push_back({KC_XML_FATAL, wide(e.getMessage()), std::wstring(source), 0, 0});
  } catch (const DOMException& e) {
    messages->push_back({KC_XML_FATAL, wide(e.getMessage()), std::wstring(source), 0, 0});
  } catch (...) {
    messages->push_back({KC_XML_FATAL, L"The document cannot be parsed", std::wstring(source), 0, 0});
  }
  if (messages->size() == before) return S_OK;
  document->Clear();
  return E_FAIL;
}

namespace {

// The bytes of an open file as the parser asks for them, a buffer at a time; a read that
// fails ends the bytes and is remembered.
class FileStream final : public BinInputStream {
 public:
  FileStream(HANDLE file, bool* failed) : file_(file), failed_(failed) {}
  XMLFilePos curPos() const override { return position_; }
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<XMLSize_t>(maxToRead, 1u << 24));
    if (*failed_ || wanted == 0) return 0;
    if (!ReadFile(file_, toFill, wanted, &got, nullptr)) {
      *failed_ = true;
      return 0;
    }
    position_ += got;
    return got;
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  HANDLE file_;
  bool* failed_;
  XMLFilePos position_ = 0;
};

// An open file as the parser's input, named by its path.
class FileSource final : public InputSource {
 public:
  FileSource(HANDLE file, const XMLCh* systemId) : InputSource(systemId), file_(file) {}
  // The parser owns the stream it asks for.
  BinInputStream* makeStream() const override { return new FileStream(file_, &failed_); }
  // True when a read of the file failed during the parse.
  bool ReadFailed() const { return failed_; }

 private:
  HANDLE file_;
  mutable bool failed_ = false;
};

// Opens the file at `name` for reading, checked for size: INVALID_HANDLE_VALUE with a
// message when it cannot be opened or is too large.
HANDLE openChecked(const std::wstring& name, XmlMessage* failure) {
  failure->source = name;
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure->message = L"The file cannot be opened: " + name;
    return INVALID_HANDLE_VALUE;
  }
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file, &length) && static_cast<unsigned long long>(length.QuadPart) > kMaxFileBytes) {
    failure->message = L"The file is too large to parse: " + name;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// The streamed parse of `input` into `sink`, as kcXmlParseEvents and kcXmlParseFileEvents
// give it.
HRESULT parseEvents(InputSource& input, std::wstring_view source, XmlEventSink* sink,
                    std::vector<XmlMessage>* messages) {
  const size_t before = messages->size();
  // Outlives the reader and whatever it throws.
  ParseMemory memory;
  try {
    EventForwarder forwarder(sink);
    if (!saxParse(input, forwarder, messages, memory)) return S_FALSE;
  } catch (const OutOfMemoryException&) {
    return E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const XMLException& e) {
    messages->push_back({KC_XML_FATAL, wide(e.getMessage()), std::wstring(source), 0, 0});
  } catch (...) {
    messages->push_back({KC_XML_FATAL, L"The document cannot be parsed", std::wstring(source), 0, 0});
  }
  return messages->size() == before ? S_OK : E_FAIL;
}

}  // namespace

HRESULT kcXmlParseEvents(const void* bytes, size_t size, bool utf16, std::wstring_view source, XmlEventSink* sink,
                         std::vector<XmlMessage>* messages) {
  if (!kcXmlStartParser()) {
    messages->push_back({KC_XML_FATAL, L"The XML parser cannot start", std::wstring(source), 0, 0});
    return E_FAIL;
  }
  try {
    std::u16string system(source.begin(), source.end());
    static const XMLByte nothing[1] = {0};
    MemBufInputSource input(size ? static_cast<const XMLByte*>(bytes) : nothing, size, system.c_str(), false);
    // The bytes outlive the parse: the parser reads them where they are, not a copy.
    input.setCopyBufToStream(false);
    if (utf16) input.setEncoding(u"UTF-16LE");
    return parseEvents(input, source, sink, messages);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT kcXmlParseFileEvents(std::wstring_view path, XmlEventSink* sink, std::vector<XmlMessage>* messages) {
  if (!kcXmlStartParser()) {
    messages->push_back({KC_XML_FATAL, L"The XML parser cannot start", std::wstring(path), 0, 0});
    return E_FAIL;
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  HRESULT result = E_FAIL;
  try {
    const std::wstring name(path);
    XmlMessage failure;
    failure.kind = KC_XML_FATAL;
    file = openChecked(name, &failure);
    if (file == INVALID_HANDLE_VALUE) {
      messages->push_back(failure);
      return E_FAIL;
    }
    const size_t before = messages->size();
    const std::u16string system(name.begin(), name.end());
    FileSource input(file, system.c_str());
    result = parseEvents(input, path, sink, messages);
    if (input.ReadFailed()) {
      // What the parser made of the shortened bytes does not count: the read failed.
      messages->resize(before);
      failure.message = L"The file cannot be read: " + name;
      messages->push_back(failure);
      result = E_FAIL;
    }
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return result;
}

bool kcXmlReadFile(std::wstring_view path, std::string* bytes, XmlMessage* failure) {
  std::wstring name(path);
  HANDLE file = openChecked(name, failure);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  bool ok = GetFileSizeEx(file, &length) != 0;
  try {
    if (ok) bytes->resize(static_cast<size_t>(length.QuadPart));
  } catch (...) {
    CloseHandle(file);
    failure->message = L"There is not enough memory to read the file: " + name;
    return false;
  }
  size_t done = 0;
  while (ok && done < bytes->size()) {
    DWORD got = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1u << 24));
    ok = ReadFile(file, bytes->data() + done, chunk, &got, nullptr) && got > 0;
    done += got;
  }
  CloseHandle(file);
  if (!ok) {
    failure->message = L"The file cannot be read: " + name;
    return false;
  }
  return true;
}
