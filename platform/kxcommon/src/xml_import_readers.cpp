// The value readers of the XML import: the template reader (mapping entries from an
// import template), the default reader (values in document order) and the mapped
// reader (values through the mapping). They walk the parsed document without
// recursion, so deep nesting costs memory, never the stack.
#include "xml_import_objects_internal.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <atomic>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kBandMarker[] = L"__kxband";

XmlNode* ElementFrom(XmlNode* node) {
  while (node && node->type != KC_XML_ELEMENT) node = node->next;
  return node;
}
XmlNode* FirstElement(const XmlNode* node) { return node ? ElementFrom(node->firstChild) : nullptr; }
XmlNode* NextElement(const XmlNode* node) { return node ? ElementFrom(node->next) : nullptr; }

// The text and CDATA below a node, in document order.
std::wstring TextOf(const XmlNode* node) {
  std::wstring out;
  if (!node) return out;
  if (node->type == KC_XML_TEXT || node->type == KC_XML_CDATA) return kcXmlWide(node->value);
  std::vector<const XmlNode*> work;
  if (node->firstChild) work.push_back(node->firstChild);
  while (!work.empty()) {
    const XmlNode* at = work.back();
    work.pop_back();
    if (at->next) work.push_back(at->next);
    if (at->type == KC_XML_TEXT || at->type == KC_XML_CDATA) out += at->value;
    else if (at->firstChild && at->type != KC_XML_COMMENT && at->type != KC_XML_PROCESSING_INSTRUCTION)
      work.push_back(at->firstChild);
  }
  return out;
}

const XmlText* Find(const XmlNode* element, const wchar_t* name) {
  const XmlAttribute* attribute = element ? element->FindAttribute(name) : nullptr;
  return attribute ? &attribute->Value() : nullptr;
}

bool IsNil(const XmlNode* element) {
  const XmlText* nil = Find(element, L"xsi:nil");
  return nil && (*nil == L"true" || *nil == L"1");
}

bool HasMarker(const XmlNode* element, const wchar_t* band) {
  const XmlText* marker = Find(element, kBandMarker);
  return marker && *marker == band;
}

std::wstring Trimmed(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r\n");
  return std::wstring(text.substr(first, last - first + 1));
}

// The values of a reader in chunks of a fixed size, which never move once made: a growing
// store copies none of its values. Chunks past the size are kept for the values to come.
class ValueStore {
 public:
  static constexpr size_t kChunk = 8192;
  size_t size() const { return size_; }
  const KcXmlValue& operator[](size_t at) const { return chunks_[at / kChunk][at % kChunk]; }
  void push_back(const KcXmlValue& value) {
    if (size_ == chunks_.size() * kChunk) chunks_.emplace_back(new KcXmlValue[kChunk]);
    chunks_[size_ / kChunk][size_ % kChunk] = value;
    ++size_;
  }
  // Drops the values from `size` on (a store never grows this way); their chunks stay.
  void resize(size_t size) {
    if (size < size_) size_ = size;
  }
  size_t chunks() const { return chunks_.size(); }
  // Frees the chunks past the first `count` that hold no value.
  void FreeChunksFrom(size_t count) {
    const size_t used = (size_ + kChunk - 1) / kChunk;
    if (count < used) count = used;
    if (count < chunks_.size()) chunks_.resize(count);
  }

 private:
  std::vector<std::unique_ptr<KcXmlValue[]>> chunks_;
  size_t size_ = 0;
};

// Where a reader keeps its values, their texts and its rows.
struct ValueRooms {
  static constexpr size_t kBlockCharacters = 65536;
  struct Block {
    std::unique_ptr<wchar_t[]> text;
    size_t size;
  };
  ValueStore values;
  std::vector<Block> blocks;  // the first `inUse` hold texts; those after are kept for more
  size_t inUse = 0;
  size_t used = 0;           // characters taken in the last block in use
  std::vector<size_t> rows;  // the first value of each row

  // Empties the rooms, keeping their blocks and chunks up to `keptBytes` in all.
  void Empty(size_t keptBytes) {
    values.resize(0);
    rows.clear();
    inUse = used = 0;
    size_t kept = rows.capacity() * sizeof(size_t);
    size_t chunks = 0;
    while (chunks < values.chunks() && kept + ValueStore::kChunk * sizeof(KcXmlValue) <= keptBytes) {
      kept += ValueStore::kChunk * sizeof(KcXmlValue);
      ++chunks;
    }
    values.FreeChunksFrom(chunks);
    size_t count = 0;
    while (count < blocks.size() && kept + blocks[count].size * sizeof(wchar_t) <= keptBytes)
      kept += blocks[count++].size * sizeof(wchar_t);
    blocks.resize(count);
  }
};

// One set of rooms kept between imports: made anew for each, the blocks of a large import
// would go back to the system and their pages be faulted in again by the next one. A reader
// met while another holds them (another thread's import) has rooms of its own.
class RoomsLease {
 public:
  static constexpr size_t kKeptBytes = size_t{32} << 20;
  RoomsLease() {
    Kept& kept = TheKept();
    if (!kept.busy.exchange(true)) held_ = &kept;
  }
  ~RoomsLease() {
    if (!held_) return;
    held_->rooms.Empty(kKeptBytes);
    held_->busy.store(false);
  }
  RoomsLease(const RoomsLease&) = delete;
  RoomsLease& operator=(const RoomsLease&) = delete;
  ValueRooms& Use() { return held_ ? held_->rooms : own_; }

 private:
  struct Kept {
    std::atomic<bool> busy{false};
    ValueRooms rooms;
  };
  static Kept& TheKept() {
    static Kept kept;
    return kept;
  }
  Kept* held_ = nullptr;
  ValueRooms own_;
};

// The common part of the readers: COM plumbing, settings and the value store.
class ReaderBase : public XmlValueReader {
 public:
  ReaderBase(KCPOOL pool, KCSUBPOOL sub, int mode) : pool_(pool), sub_(sub), mode_(mode) {}
  ~ReaderBase() override {
    if (trace_) trace_->Release();
  }

  STDMETHODIMP AttachTrace(IKcXmlTrace* trace) override { return kcXmlHold(trace_, trace); }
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
  void AddValue(const XmlText* text, int16_t column) {
    AddValue(text ? text->data() : nullptr, text ? text->size() : 0, column);
  }
  void AddValue(const std::wstring* text, int16_t column) {
    AddValue(text ? text->data() : nullptr, text ? text->size() : 0, column);
  }
  // The sizes of the store, to go back to.
  struct Mark {
    size_t values, rows, blocks, used;
  };
  Mark Marked() const { return {values_.size(), rows_.size(), rooms_.inUse, rooms_.used}; }
  void Restore(const Mark& mark) {
    values_.resize(mark.values);
    rows_.resize(mark.rows);
    rooms_.inUse = mark.blocks;
    rooms_.used = mark.used;
  }
  // A value of the current row from `length` characters at `text` (null for a null value).
  void AddValue(const wchar_t* text, size_t length, int16_t column) {
    KcXmlValue value = {};
    value.column = column;
    value.newRow = values_.size() == rows_.back() ? 1 : 0;
    if (text) {
      wchar_t* kept = Keep(length + 1);
      CopyText(kept, text, length);
      kept[length] = L'\0';
      value.text = kept;
    }
    values_.push_back(value);
  }
  // The characters of a value as they come, gathered where the value's text is kept: the
  // `pending` ones so far and `length` more at `text`.
  void AppendPending(size_t pending, const wchar_t* text, size_t length) {
    wchar_t* at = Reserve(pending + length + 1, pending);
    CopyText(at + pending, text, length);
  }
  // A value of the current row whose `length` characters were gathered by AppendPending.
  void AddPendingValue(size_t length, int16_t column) {
    wchar_t* kept = Reserve(length + 1, length);
    kept[length] = L'\0';
    rooms_.used += length + 1;
    KcXmlValue value = {};
    value.column = column;
    value.newRow = values_.size() == rows_.back() ? 1 : 0;
    value.text = kept;
    values_.push_back(value);
  }
  KCPOOL pool_;
  KCSUBPOOL sub_;
  int mode_;
  int columns_ = 32767;
  KCLIST mapping_ = nullptr;
  IKcXmlTrace* trace_ = nullptr;

 private:
  size_t RowEnd(size_t row) const { return row + 1 < rows_.size() ? rows_[row + 1] : values_.size(); }

  // The characters of a value are mostly a few: a plain loop copies them faster than a
  // call (the loop is not turned into one).
  __attribute__((optimize("no-tree-loop-distribute-patterns"))) static void CopyText(wchar_t* to, const wchar_t* from,
                                                                                     size_t length) {
    if (length > 32) {
      memcpy(to, from, length * sizeof(wchar_t));
      return;
    }
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }

  // Room for `count` characters after the ones taken in the texts' blocks, which never move
  // once made, so a value points at its text from the start and a growing store copies
  // none of them. When the room is in a block of its own, the `carried` characters at the
  // end of the last one go with it.
  wchar_t* Reserve(size_t count, size_t carried) {
    std::vector<ValueRooms::Block>& blocks = rooms_.blocks;
    if (rooms_.inUse > 0 && blocks[rooms_.inUse - 1].size - rooms_.used >= count)
      return blocks[rooms_.inUse - 1].text.get() + rooms_.used;
    const wchar_t* from = rooms_.inUse > 0 ? blocks[rooms_.inUse - 1].text.get() + rooms_.used : nullptr;
    // The next kept block when it is large enough, else a new one in its place.
    if (rooms_.inUse == blocks.size() || blocks[rooms_.inUse].size < count) {
      const size_t size = count > ValueRooms::kBlockCharacters ? count : ValueRooms::kBlockCharacters;
      blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(rooms_.inUse),
                    ValueRooms::Block{std::unique_ptr<wchar_t[]>(new wchar_t[size]), size});
    }
    ++rooms_.inUse;
    rooms_.used = 0;
    wchar_t* at = blocks[rooms_.inUse - 1].text.get();
    if (carried) memcpy(at, from, carried * sizeof(wchar_t));
    return at;
  }
  wchar_t* Keep(size_t count) {
    wchar_t* at = Reserve(count, 0);
    rooms_.used += count;
    return at;
  }

  RoomsLease lease_;
  ValueRooms& rooms_ = lease_.Use();
  ValueStore& values_ = rooms_.values;
  std::vector<size_t>& rows_ = rooms_.rows;  // the first value of each row
  size_t row_ = static_cast<size_t>(-1);
  size_t cursor_ = 0;
};

// Mode 3: each element under the document element is a row.
class DefaultReader final : public ReaderBase, private XmlEventSink {
 public:
  DefaultReader(KCPOOL pool, KCSUBPOOL sub) : ReaderBase(pool, sub, KC_XML_READ_DEFAULT) {}

  // The same rows read while the document is parsed: an element below the document
  // element is a row unless it is a group's, whose children are; each element of a row
  // without element children is a leaf, whose text is all the characters inside it.
  XmlEventSink* BeginStream() override {
    mark_ = Marked();
    open_.clear();
    pending_ = 0;
    return this;
  }

  void EndStream(bool keep) override {
    if (!keep) Restore(mark_);
    open_.clear();
    pending_ = 0;
  }

  HRESULT Read(const XmlNode* document, std::wstring*, std::wstring*) override {
    // Row candidates as sibling cursors; a group element puts its children first.
    std::vector<const XmlNode*> rows{FirstElement(FirstElement(document))};
    std::vector<const XmlNode*> work;
    while (!rows.empty()) {
      const XmlNode* element = rows.back();
      rows.pop_back();
      if (!element) continue;
      rows.push_back(NextElement(element));
      if (HasMarker(element, L"group")) {
        rows.push_back(FirstElement(element));
        continue;
      }
      BeginRow();
      int16_t column = 0;
      const XmlNode* first = FirstElement(element);
      if (!first) {
        AddLeaf(element, &column);
        continue;
      }
      // The row's leaf elements in document order, depth first.
      work.assign(1, first);
      while (!work.empty()) {
        const XmlNode* node = work.back();
        work.pop_back();
        if (!node) continue;
        work.push_back(NextElement(node));
        if (const XmlNode* inner = FirstElement(node)) work.push_back(inner);
        else AddLeaf(node, &column);
      }
    }
    return S_OK;
  }

 private:
  void AddLeaf(const XmlNode* leaf, int16_t* column) {
    if (*column >= columns_) return;  // beyond the target columns
    ++*column;
    if (IsNil(leaf)) {
      AddValue(static_cast<const std::wstring*>(nullptr), *column);
      return;
    }
    const std::wstring text = TextOf(leaf);
    AddValue(&text, *column);
  }

  // An open element of the streamed parse.
  struct Open {
    bool rowsBelow;   // the document element or a group: its child elements are rows
    bool inRow;       // the row element or one inside it
    bool hasElement;  // a child element has started
    bool nil;
  };

  void StartElement(const XmlEventSink::Attributes& attributes) override {
    Open made{open_.empty(), false, false, false};
    if (!open_.empty()) {
      Open& parent = open_.back();
      parent.hasElement = true;
      if (parent.inRow) {
        made.inRow = true;
      } else if (parent.rowsBelow) {
        const wchar_t* marker = attributes.Find(kBandMarker);
        if (marker && wcscmp(marker, L"group") == 0) {
          made.rowsBelow = true;
        } else {
          BeginRow();
          column_ = 0;
          made.inRow = true;
        }
      }
      if (made.inRow) {
        const wchar_t* nil = attributes.Find(L"xsi:nil");
        made.nil = nil && (wcscmp(nil, L"true") == 0 || wcscmp(nil, L"1") == 0);
      }
    }
    open_.push_back(made);
    pending_ = 0;
  }

  void EndElement() override {
    if (open_.empty()) return;
    const Open done = open_.back();
    open_.pop_back();
    // A leaf beyond the target columns is dropped.
    if (done.inRow && !done.hasElement && column_ < columns_) {
      ++column_;
      if (done.nil) AddValue(nullptr, 0, column_);
      else AddPendingValue(pending_, column_);
    }
    pending_ = 0;
  }

  // Only the characters of an element of a row with no element inside it so far can
  // become a value; they are gathered where the value will be kept.
  void Characters(const wchar_t* text, size_t length) override {
    if (open_.empty() || !open_.back().inRow || open_.back().hasElement || length == 0) return;
    AppendPending(pending_, text, length);
    pending_ += length;
  }

  Mark mark_{};
  std::vector<Open> open_;
  size_t pending_ = 0;  // the characters gathered since the last element started or ended
  int16_t column_ = 0;
};

// Mode 2: mapping entries from the template's row element.
class TemplateReader final : public ReaderBase {
 public:
  TemplateReader(KCPOOL pool, KCSUBPOOL sub) : ReaderBase(pool, sub, KC_XML_READ_TEMPLATE) {}

  HRESULT Read(const XmlNode* document, std::wstring* rowPath, std::wstring* failure) override {
    if (!mapping_) {
      *failure = L"The import template has no mapping list to fill.";
      return E_FAIL;
    }
    // The first element marked as the detail band, in document order. Paths are kept
    // as links to the parent's step, so that deep nesting costs no copies of them.
    std::vector<Step> work{{FirstElement(document), kNone}};
    const XmlNode* detail = nullptr;
    size_t detailAt = kNone;
    while (!work.empty() && !detail) {
      const Step step = work.back();
      work.pop_back();
      if (!step.node) continue;
      work.push_back({NextElement(step.node), step.parent});
      const size_t here = Keep(step.node, step.parent);
      if (HasMarker(step.node, L"detail")) {
        detail = step.node;
        detailAt = here;
      } else if (const XmlNode* inner = FirstElement(step.node)) {
        work.push_back({inner, here});
      }
    }
    if (!detail) {
      *failure = L"The import template has no element marked __kxband=\"detail\".";
      return E_FAIL;
    }
    *rowPath = L"/" + PathOf(detailAt, kNone);
    if (!Add(kBandMarker, *rowPath, L"detail", 1) || !AddAttributes(detail, detailAt, detailAt)) return E_OUTOFMEMORY;
    work.assign(1, Step{FirstElement(detail), detailAt});
    while (!work.empty()) {
      const Step step = work.back();
      work.pop_back();
      if (!step.node) continue;
      work.push_back({NextElement(step.node), step.parent});
      const size_t here = Keep(step.node, step.parent);
      if (!AddAttributes(step.node, here, detailAt)) return E_OUTOFMEMORY;
      if (const XmlNode* inner = FirstElement(step.node)) {
        work.push_back({inner, here});
      } else {
        const std::wstring column = Trimmed(TextOf(step.node));
        if (!column.empty() && !Add(kcXmlWide(step.node->name), PathOf(here, detailAt), column, 0))
          return E_OUTOFMEMORY;
      }
    }
    return AddEnclosing(detail) ? S_OK : E_OUTOFMEMORY;
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Step {
    const XmlNode* node;
    size_t parent;  // the parent's place in names_, kNone for none
  };

  size_t Keep(const XmlNode* node, size_t parent) {
    names_.push_back({node, parent});
    return names_.size() - 1;
  }
  // The names from below `top` down to `at`, joined by "/".
  std::wstring PathOf(size_t at, size_t top) const {
    std::vector<const XmlText*> parts;
    for (size_t i = at; i != top && i != kNone; i = names_[i].parent) parts.push_back(&names_[i].node->name);
    std::wstring out;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      if (!out.empty()) out += L'/';
      out += kcXmlView(**part);
    }
    return out;
  }

  // The values of the elements that enclose the detail band (its group bands and the
  // rows of a grouped export): their attributes and the leaves beside the path down to
  // the detail element, as labels that step up from the row ("../name", "../../@key").
  // They come after the detail band's own, which win a column both name.
  bool AddEnclosing(const XmlNode* detail) {
    std::wstring up;
    const XmlNode* path = detail;
    for (const XmlNode* owner = detail->parent; owner && owner->type == KC_XML_ELEMENT;
         path = owner, owner = owner->parent) {
      up += L"../";
      for (const XmlAttribute& attribute : owner->attributes) {
        if (attribute.Name() == kBandMarker) continue;
        const std::wstring column = Trimmed(attribute.Value());
        if (!column.empty() && !Add(kcXmlWide(attribute.Name()), up + L"@" + kcXmlWide(attribute.Name()), column, 0))
          return false;
      }
      for (const XmlNode* child = FirstElement(owner); child; child = NextElement(child)) {
        if (child == path || FirstElement(child)) continue;
        const std::wstring column = Trimmed(TextOf(child));
        if (!column.empty() && !Add(kcXmlWide(child->name), up + kcXmlWide(child->name), column, 0)) return false;
      }
    }
    return true;
  }

  bool AddAttributes(const XmlNode* element, size_t at, size_t top) {
    for (const XmlAttribute& attribute : element->attributes) {
      if (attribute.Name() == kBandMarker) continue;
      const std::wstring column = Trimmed(attribute.Value());
      if (column.empty()) continue;
      const std::wstring path = PathOf(at, top);
      if (!Add(kcXmlWide(attribute.Name()), (path.empty() ? L"" : path + L"/") + L"@" + kcXmlWide(attribute.Name()),
               column, 0))
        return false;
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

  std::vector<Step> names_;  // every element met, with its parent's place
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

  HRESULT Read(const XmlNode* document, std::wstring*, std::wstring* failure) override {
    if (rowPath_.empty()) {
      *failure = L"No import template was read before the data.";
      return E_FAIL;
    }
    // The matched entries and their paths below the row element.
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
    // Elements along the row path, level by level, in document order.
    struct Step {
      const XmlNode* node;
      size_t depth;  // the place of the node's name in the row path
    };
    const XmlNode* root = FirstElement(document);
    std::vector<Step> work;
    if (root && kcXmlView(root->name) == rowPath_[0]) work.push_back({root, 0});
    while (!work.empty()) {
      const Step step = work.back();
      work.pop_back();
      if (!step.node) continue;
      if (step.depth > 0) {
        work.push_back({NextElement(step.node), step.depth});
        if (kcXmlView(step.node->name) != rowPath_[step.depth]) continue;
      }
      if (step.depth + 1 == rowPath_.size()) ReadRow(step.node, targets);
      else work.push_back({FirstElement(step.node), step.depth + 1});
    }
    return S_OK;
  }

 private:
  struct Target {
    std::vector<std::wstring> elements;
    std::wstring attribute;  // empty: the element's text
    int16_t column;
  };

  void ReadRow(const XmlNode* row, const std::vector<Target>& targets) {
    BeginRow();
    for (const Target& target : targets) {
      const XmlNode* at = row;
      for (const std::wstring& name : target.elements) {
        if (name == L"..") {
          at = at->parent && at->parent->type == KC_XML_ELEMENT ? at->parent : nullptr;
          if (!at) break;
          continue;
        }
        const XmlNode* child = FirstElement(at);
        while (child && kcXmlView(child->name) != name) child = NextElement(child);
        at = child;
        if (!at) break;
      }
      if (!at) continue;
      if (!target.attribute.empty()) {
        if (const XmlText* value = Find(at, target.attribute.c_str())) AddValue(value, target.column);
      } else if (IsNil(at)) {
        AddValue(static_cast<const std::wstring*>(nullptr), target.column);
      } else {
        const std::wstring text = TextOf(at);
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
      case KC_XML_READ_TEMPLATE:
        return new TemplateReader(pool, sub);
      case KC_XML_READ_DEFAULT:
        return new DefaultReader(pool, sub);
      case KC_XML_READ_MAPPED:
        return new MappedReader(pool, sub, rowPath);
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}
