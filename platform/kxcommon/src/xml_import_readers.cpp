// The value readers of the XML import: the template reader (mapping entries from an
// import template), the default reader (values in document order) and the mapped
// reader (values through the mapping). They walk the parsed document without
// recursion, so deep nesting costs memory, never the stack.
#include "xml_import_readers_internal.h"

#include <windows.h>

#include <string.h>

#include <new>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kBandMarker[] = L"__kxband";

// One reference to a node, released with the holder.
class Node {
 public:
  Node() = default;
  explicit Node(IKcXmlNode* node) : node_(node) {}
  Node(Node&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  Node& operator=(Node&& other) noexcept {
    if (this != &other) {
      if (node_) node_->Release();
      node_ = std::exchange(other.node_, nullptr);
    }
    return *this;
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    if (node_) node_->Release();
  }

  IKcXmlNode* get() const { return node_; }
  explicit operator bool() const { return node_ != nullptr; }
  IKcXmlNode** out() {
    if (node_) node_->Release();
    node_ = nullptr;
    return &node_;
  }

  int Type() const {
    int type = 0;
    if (node_) node_->GetNodeType(&type);
    return type;
  }
  Node FirstChild() const {
    Node child;
    if (node_) node_->GetFirstChild(child.out());
    return child;
  }
  Node Next() const {
    Node next;
    if (node_) node_->GetNextSibling(next.out());
    return next;
  }
  // The first element among this node and its following siblings (this node included).
  static Node ElementFrom(Node node) {
    while (node && node.Type() != KC_XML_ELEMENT) node = node.Next();
    return node;
  }
  Node FirstElement() const { return ElementFrom(FirstChild()); }
  Node NextElement() const { return ElementFrom(Next()); }

 private:
  IKcXmlNode* node_ = nullptr;
};

std::wstring Take(IKcString* text) {
  std::wstring out;
  const wchar_t* chars = nullptr;
  if (text) {
    if (SUCCEEDED(text->GetText(&chars)) && chars) out = chars;
    text->Release();
  }
  return out;
}

std::wstring NameOf(const Node& node) {
  IKcString* name = nullptr;
  if (node) node.get()->GetNodeName(&name);
  return Take(name);
}

std::wstring TextOf(const Node& node) {
  IKcString* text = nullptr;
  if (node) node.get()->GetTextContent(&text);
  return Take(text);
}

// The element's attributes as (name, value) pairs, in document order.
std::vector<std::pair<std::wstring, std::wstring>> AttributesOf(const Node& element) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  int count = 0;
  if (!element || FAILED(element.get()->GetAttributeCount(&count))) return out;
  for (int i = 0; i < count; ++i) {
    Node attribute;
    if (FAILED(element.get()->GetAttributeItem(i, attribute.out())) || !attribute) continue;
    IKcString* value = nullptr;
    attribute.get()->GetNodeValue(&value);
    out.emplace_back(NameOf(attribute), Take(value));
  }
  return out;
}

const std::wstring* Find(const std::vector<std::pair<std::wstring, std::wstring>>& attributes, const wchar_t* name) {
  for (const auto& attribute : attributes)
    if (attribute.first == name) return &attribute.second;
  return nullptr;
}

bool IsNil(const std::vector<std::pair<std::wstring, std::wstring>>& attributes) {
  const std::wstring* nil = Find(attributes, L"xsi:nil");
  return nil && (*nil == L"true" || *nil == L"1");
}

bool HasMarker(const Node& element, const wchar_t* band) {
  const auto attributes = AttributesOf(element);
  const std::wstring* marker = Find(attributes, kBandMarker);
  return marker && *marker == band;
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The common part of the readers: COM plumbing, settings and the value store.
class ReaderBase : public XmlValueReader {
 public:
  ReaderBase(KCPOOL pool, KCSUBPOOL sub, int mode) : pool_(pool), sub_(sub), mode_(mode) {}
  ~ReaderBase() override {
    if (trace_) trace_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP AttachTrace(IKcXmlTrace* trace) override {
    if (trace) trace->AddRef();
    if (trace_) trace_->Release();
    trace_ = trace;
    return S_OK;
  }
  STDMETHODIMP SetColumnCount(int count) override {
    if (count < 1 || count > 32767) return E_INVALIDARG;
    columns_ = count;
    return S_OK;
  }
  STDMETHODIMP SetMapping(KCLIST list) override {
    mapping_ = list;
    return S_OK;
  }
  STDMETHODIMP NextRow(const KcXmlValue** first) override {
    if (!first) return E_POINTER;
    *first = nullptr;
    const size_t next = row_ + 1;
    if (next >= rows_.size()) return S_FALSE;
    row_ = next;
    cursor_ = rows_[row_];
    if (cursor_ < RowEnd(row_)) *first = &values_[cursor_];
    return S_OK;
  }
  STDMETHODIMP NextValue(const KcXmlValue** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (row_ >= rows_.size()) return S_FALSE;
    const size_t end = mode_ == KC_XML_READ_MAPPED ? values_.size() : RowEnd(row_);
    if (cursor_ + 1 >= end) {
      cursor_ = end;
      return S_FALSE;
    }
    *value = &values_[++cursor_];
    return S_OK;
  }

 protected:
  void BeginRow() { rows_.push_back(values_.size()); }
  // A value of the current row: `text` null for a null value.
  void AddValue(const std::wstring* text, int16_t column) {
    KcXmlValue value = {};
    value.column = column;
    value.newRow = values_.size() == rows_.back() ? 1 : 0;
    offsets_.push_back(text ? chars_.size() : kNull);
    if (text) {
      const size_t at = chars_.size();
      chars_.resize(at + text->size() + 1);
      memcpy(&chars_[at], text->c_str(), (text->size() + 1) * sizeof(wchar_t));
    }
    values_.push_back(value);
  }
  // Points the values at their texts once the store no longer moves.
  void Seal() {
    for (size_t i = 0; i < values_.size(); ++i) values_[i].text = offsets_[i] == kNull ? nullptr : &chars_[offsets_[i]];
    offsets_.clear();
    offsets_.shrink_to_fit();
  }

  static constexpr size_t kNull = static_cast<size_t>(-1);
  KCPOOL pool_;
  KCSUBPOOL sub_;
  int mode_;
  int columns_ = 32767;
  KCLIST mapping_ = nullptr;
  IKcXmlTrace* trace_ = nullptr;

 private:
  size_t RowEnd(size_t row) const { return row + 1 < rows_.size() ? rows_[row + 1] : values_.size(); }

  volatile LONG refs_ = 1;
  std::vector<KcXmlValue> values_;
  std::vector<size_t> offsets_;
  std::vector<wchar_t> chars_;
  std::vector<size_t> rows_;  // the first value of each row
  size_t row_ = static_cast<size_t>(-1);
  size_t cursor_ = 0;
};

// Mode 3: each element under the document element is a row.
class DefaultReader final : public ReaderBase {
 public:
  DefaultReader(KCPOOL pool, KCSUBPOOL sub) : ReaderBase(pool, sub, KC_XML_READ_DEFAULT) {}

  HRESULT Read(IKcXmlDocument* document, std::wstring*, std::wstring*) override {
    Node root;
    document->GetDocumentElement(root.out());
    // Row candidates as sibling cursors; a group element puts its children first.
    std::vector<Node> rows;
    rows.push_back(root.FirstElement());
    std::vector<Node> work;
    while (!rows.empty()) {
      Node element = std::move(rows.back());
      rows.pop_back();
      if (!element) continue;
      rows.push_back(element.NextElement());
      if (HasMarker(element, L"group")) {
        rows.push_back(element.FirstElement());
        continue;
      }
      BeginRow();
      int16_t column = 0;
      Node first = element.FirstElement();
      if (!first) {
        AddLeaf(element, &column);
        continue;
      }
      // The row's leaf elements in document order, depth first.
      work.clear();
      work.push_back(std::move(first));
      while (!work.empty()) {
        Node node = std::move(work.back());
        work.pop_back();
        if (!node) continue;
        work.push_back(node.NextElement());
        Node inner = node.FirstElement();
        if (inner) work.push_back(std::move(inner));
        else AddLeaf(node, &column);
      }
    }
    Seal();
    return S_OK;
  }

 private:
  void AddLeaf(const Node& leaf, int16_t* column) {
    if (*column >= columns_) return;  // beyond the target columns
    ++*column;
    if (IsNil(AttributesOf(leaf))) {
      AddValue(nullptr, *column);
      return;
    }
    const std::wstring text = TextOf(leaf);
    AddValue(&text, *column);
  }
};

// Mode 2: mapping entries from the template's row element.
class TemplateReader final : public ReaderBase {
 public:
  TemplateReader(KCPOOL pool, KCSUBPOOL sub) : ReaderBase(pool, sub, KC_XML_READ_TEMPLATE) {}

  HRESULT Read(IKcXmlDocument* document, std::wstring* rowPath, std::wstring* failure) override {
    if (!mapping_) {
      *failure = L"The import template has no mapping list to fill.";
      return E_FAIL;
    }
    Node root;
    document->GetDocumentElement(root.out());
    // The first element marked as the detail band, in document order, with its path.
    struct Step {
      Node node;
      std::wstring path;
    };
    std::vector<Step> work;
    if (root) work.push_back({std::move(root), L""});
    Node detail;
    std::wstring path;
    while (!work.empty() && !detail) {
      Step step = std::move(work.back());
      work.pop_back();
      if (!step.node) continue;
      Node next = step.node.NextElement();
      if (next) work.push_back({std::move(next), step.path});
      const std::wstring here = step.path + L"/" + NameOf(step.node);
      if (HasMarker(step.node, L"detail")) {
        detail = std::move(step.node);
        path = here;
        break;
      }
      Node inner = step.node.FirstElement();
      if (inner) work.push_back({std::move(inner), here});
    }
    if (!detail) {
      *failure = L"The import template has no element marked __kxband=\"detail\".";
      return E_FAIL;
    }
    *rowPath = path;
    if (!Add(kBandMarker, path, L"detail", 1)) return E_OUTOFMEMORY;
    if (!AddAttributes(detail, L"")) return E_OUTOFMEMORY;
    work.clear();
    work.push_back({detail.FirstElement(), L""});
    while (!work.empty()) {
      Step step = std::move(work.back());
      work.pop_back();
      if (!step.node) continue;
      Node next = step.node.NextElement();
      if (next) work.push_back({std::move(next), step.path});
      const std::wstring name = NameOf(step.node);
      const std::wstring label = step.path.empty() ? name : step.path + L"/" + name;
      if (!AddAttributes(step.node, label + L"/")) return E_OUTOFMEMORY;
      Node inner = step.node.FirstElement();
      if (inner) {
        work.push_back({std::move(inner), label});
      } else {
        const std::wstring column = Trimmed(TextOf(step.node));
        if (!column.empty() && !Add(name, label, column, 0)) return E_OUTOFMEMORY;
      }
    }
    return S_OK;
  }

 private:
  bool AddAttributes(const Node& element, const std::wstring& prefix) {
    for (const auto& attribute : AttributesOf(element)) {
      if (attribute.first == kBandMarker) continue;
      const std::wstring column = Trimmed(attribute.second);
      if (!column.empty() && !Add(attribute.first, prefix + L"@" + attribute.first, column, 0)) return false;
    }
    return true;
  }

  bool Add(const std::wstring& source, const std::wstring& label, const std::wstring& column, int16_t kind) {
    auto* entry = static_cast<KcXmlMapEntry*>(KcPoolAlloc(pool_, sizeof(KcXmlMapEntry), sub_));
    if (!entry) return false;
    entry->source = KcPoolStrDup(pool_, source.c_str(), sub_);
    entry->label = KcPoolStrDup(pool_, label.c_str(), sub_);
    entry->column = KcPoolStrDup(pool_, column.c_str(), sub_);
    entry->number = 0;
    entry->kind = kind;
    if (entry->source && entry->label && entry->column && KcListAppend(mapping_, entry)) return true;
    if (entry->source) KcPoolFree(pool_, entry->source);
    if (entry->label) KcPoolFree(pool_, entry->label);
    if (entry->column) KcPoolFree(pool_, entry->column);
    KcPoolFree(pool_, entry);
    return false;
  }
};

std::vector<std::wstring> Split(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find(L'/', start);
    const size_t end = slash == std::wstring::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::wstring::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Mode 4: the rows at the template's row path, their values through the mapping.
class MappedReader final : public ReaderBase {
 public:
  MappedReader(KCPOOL pool, KCSUBPOOL sub, const std::wstring& rowPath)
      : ReaderBase(pool, sub, KC_XML_READ_MAPPED), rowPath_(Split(rowPath)) {}

  HRESULT Read(IKcXmlDocument* document, std::wstring*, std::wstring* failure) override {
    if (rowPath_.empty()) {
      *failure = L"No import template was read before the data.";
      return E_FAIL;
    }
    // The matched entries and their paths below the row element.
    struct Target {
      std::vector<std::wstring> elements;
      std::wstring attribute;  // empty: the element's text
      int16_t column;
    };
    std::vector<Target> targets;
    if (mapping_)
      for (auto* entry = static_cast<KcXmlMapEntry*>(KcListFirst(mapping_)); entry;
           entry = static_cast<KcXmlMapEntry*>(KcListNext(mapping_))) {
        if (entry->number < 1 || !entry->label) continue;
        Target target{Split(entry->label), L"", entry->number};
        if (!target.elements.empty() && target.elements.back()[0] == L'@') {
          target.attribute = target.elements.back().substr(1);
          target.elements.pop_back();
        }
        targets.push_back(std::move(target));
      }
    Node root;
    document->GetDocumentElement(root.out());
    if (!root || NameOf(root) != rowPath_[0]) {
      Seal();
      return S_OK;
    }
    // Elements along the row path, level by level, in document order.
    struct Step {
      Node node;
      size_t depth;  // index of the node's name in the row path
    };
    std::vector<Step> work;
    work.push_back({std::move(root), 0});
    while (!work.empty()) {
      Step step = std::move(work.back());
      work.pop_back();
      if (!step.node) continue;
      if (step.depth > 0) {
        Node next = step.node.NextElement();
        if (next) work.push_back({std::move(next), step.depth});
        if (NameOf(step.node) != rowPath_[step.depth]) continue;
      }
      if (step.depth + 1 == rowPath_.size()) {
        ReadRow(step.node, targets);
        continue;
      }
      Node inner = step.node.FirstElement();
      if (inner) work.push_back({std::move(inner), step.depth + 1});
    }
    Seal();
    return S_OK;
  }

 private:
  template <class Targets>
  void ReadRow(const Node& row, const Targets& targets) {
    BeginRow();
    for (const auto& target : targets) {
      Node node;
      bool found = true;
      const Node* at = &row;
      for (const std::wstring& name : target.elements) {
        Node child = at->FirstElement();
        while (child && NameOf(child) != name) child = child.NextElement();
        if (!child) {
          found = false;
          break;
        }
        node = std::move(child);
        at = &node;
      }
      if (!found) continue;
      const auto attributes = AttributesOf(*at);
      if (!target.attribute.empty()) {
        if (const std::wstring* value = Find(attributes, target.attribute.c_str())) AddValue(value, target.column);
      } else if (IsNil(attributes)) {
        AddValue(nullptr, target.column);
      } else {
        const std::wstring text = TextOf(*at);
        AddValue(&text, target.column);
      }
    }
  }

  std::vector<std::wstring> rowPath_;
};

}  // namespace

XmlValueReader* kcXmlNewValueReader(KCPOOL pool, KCSUBPOOL sub, int mode, const std::wstring& rowPath) {
  try {
    switch (mode) {
      case KC_XML_READ_TEMPLATE: return new TemplateReader(pool, sub);
      case KC_XML_READ_DEFAULT: return new DefaultReader(pool, sub);
      case KC_XML_READ_MAPPED: return new MappedReader(pool, sub, rowPath);
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}
