// Template sets: the export and import settings of a report, kept as lists with the
// engine's layout so that the painter's property types read and write them through the
// engine's interfaces.
#include "template_set.h"

#include <cwchar>
#include <memory>
#include <new>
#include <vector>

namespace {

// A string object held with one reference.
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { Set(nullptr); }
  IKcString* get() const { return text_; }
  // The new string gains its reference before the old one loses its own. Setting the string
  // already held therefore never drops its count to zero in between.
  void Set(IKcString* text) {
    if (text) text->AddRef();
    if (text_) text_->Release();
    text_ = text;
  }
  // Replaces the held string with a new one made from plain text. Null text or a failed creation
  // clears the field, so the former value does not survive a failure.
  void SetText(const wchar_t* text) {
    IKcString* made = nullptr;
    if (text && SUCCEEDED(KcStringCreate(text, &made)) && made) {
      Set(made);
      // Creation gave one reference and Set added a second; dropping the first leaves exactly the
      // one that this holder owns.
      made->Release();
    } else {
      Set(nullptr);
    }
  }
  // The text, or null.
  const wchar_t* Text() const {
    const wchar_t* text = nullptr;
    if (!text_ || FAILED(text_->GetText(&text))) return nullptr;
    return text;
  }

 private:
  IKcString* text_ = nullptr;
};

// Entry and List refer to each other. The Entry methods that touch the list's first pointer are
// therefore defined after List is complete.
class List;

// A template of a list's chain, or of no list until an insert links it.
class Entry final : public IGV_DataTemplateEntry {
 public:
  Entry(int32_t kind, const wchar_t* name) : kind_(kind) { name_.SetText(name); }
  // Searches from this template towards the end of the chain, so templates before it are not
  // found. The comparison is case sensitive and the first of several equal names wins. A missing
  // or unreadable name and an unsuccessful search all return S_OK with a null result, so callers
  // must test the pointer.
  HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_DataTemplateEntry** found) override {
    if (!found) return E_POINTER;
    *found = nullptr;
    const wchar_t* wanted = nullptr;
    if (!name || FAILED(name->GetText(&wanted)) || !wanted) return S_OK;
    for (Entry* at = this; at; at = at->next)
      if (at->name_.Text() && wcscmp(at->name_.Text(), wanted) == 0) {
        *found = at;
        break;
      }
    return S_OK;
  }
  // The neighbour is handed out without any reference count; it stays valid only until that
  // template is removed or its list is destroyed.
  HRESULT STDMETHODCALLTYPE GetNext(IGV_DataTemplateEntry** out) override {
    if (!out) return E_POINTER;
    *out = next;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPrevious(IGV_DataTemplateEntry** out) override {
    if (!out) return E_POINTER;
    *out = previous;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertAfter(IGV_DataTemplateEntry* added) override;
  HRESULT STDMETHODCALLTYPE InsertBefore(IGV_DataTemplateEntry* added) override;
  HRESULT STDMETHODCALLTYPE Remove() override;
  // The string getters return the held pointer without AddRef. A caller that keeps the string past
  // the next set of the same field must take its own reference.
  IKcString* STDMETHODCALLTYPE GetName() override { return name_.get(); }
  HRESULT STDMETHODCALLTYPE SetName(IKcString* text) override { return Keep(&name_, text); }
  IKcString* STDMETHODCALLTYPE GetComment() override { return comment_.get(); }
  HRESULT STDMETHODCALLTYPE SetComment(IKcString* text) override { return Keep(&comment_, text); }
  IKcString* STDMETHODCALLTYPE GetText() override { return text_.get(); }
  HRESULT STDMETHODCALLTYPE SetText(IKcString* text) override { return Keep(&text_, text); }
  IKcString* STDMETHODCALLTYPE GetEncoding() override { return encoding_.get(); }
  HRESULT STDMETHODCALLTYPE SetEncoding(IKcString* text) override { return Keep(&encoding_, text); }
  IKcString* STDMETHODCALLTYPE GetPublicId() override { return publicId_.get(); }
  HRESULT STDMETHODCALLTYPE SetPublicId(IKcString* text) override { return Keep(&publicId_, text); }
  IKcString* STDMETHODCALLTYPE GetSystemId() override { return systemId_.get(); }
  HRESULT STDMETHODCALLTYPE SetSystemId(IKcString* text) override { return Keep(&systemId_, text); }
  IKcString* STDMETHODCALLTYPE GetInternalSubset() override { return internalSubset_.get(); }
  HRESULT STDMETHODCALLTYPE SetInternalSubset(IKcString* text) override { return Keep(&internalSubset_, text); }
  IKcString* STDMETHODCALLTYPE GetOptions() override { return options_.get(); }
  HRESULT STDMETHODCALLTYPE SetOptions(IKcString* text) override { return Keep(&options_, text); }
  int32_t STDMETHODCALLTYPE GetTemplateKind() override { return kind_; }

  const wchar_t* NameText() const { return name_.Text(); }
  // The fields from a report's describe answers of one template ("...template[N]").
  void Load(const std::wstring& prefix, const std::function<const wchar_t*(const std::wstring&)>& attribute);

  Entry* next = nullptr;
  Entry* previous = nullptr;
  // Null while the template belongs to no list. Link copies it from the template beside which the
  // new one is inserted.
  List* owner = nullptr;
  // Marks a live template of this module, so that a pointer handed in is checked.
  uint32_t mark = kMark;
  static constexpr uint32_t kMark = 0x47565450;

 private:
  // A null, unreadable or empty string clears the field, so a getter then answers null rather than
  // an empty string object. The result is S_OK in those cases too.
  static HRESULT Keep(Held* field, IKcString* text) {
    const wchar_t* value = nullptr;
    if (text && (FAILED(text->GetText(&value)) || !value || !value[0])) text = nullptr;
    field->Set(text);
    return S_OK;
  }
  HRESULT Link(IGV_DataTemplateEntry* added, bool after);

  int32_t kind_;
  Held name_;
  Held comment_;
  Held text_;
  Held encoding_;
  Held publicId_;
  Held systemId_;
  Held internalSubset_;
  Held options_;
};

}  // namespace

// The unit of lifetime for everything here: the lists have no counts of their own, and their
// AddRef and Release act on this one. A reference to a single list thus keeps the whole set alive,
// and the last release destroys all lists together.
struct GveTemplateSet {
  // Starts at one, for whoever created the set.
  LONG references = 1;
  int kind = 0;
  std::vector<std::unique_ptr<List>> lists;  // by list kind; null where the set has none
};

namespace {

// One list of a set, holding the head of a doubly linked chain of templates and the choice of the
// template in use. The chain is owned: templates are deleted with the list. The set pointer is not
// counted, since the set owns the list and counting it would form a cycle.
class List : public IGV_DataTemplateList {
 public:
  List(GveTemplateSet* set, int32_t kind) : set_(set), kind_(kind) {}
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  // Virtual because the set deletes its lists through List pointers, although some are XmlList or
  // PdfList objects with strings of their own to release.
  virtual ~List() {
    while (first_) first_->Remove();
  }
  // Returns a borrowed pointer without AddRef, unlike GveTemplateSetList. A kind outside the set
  // gives null, as for an XHTML list asked of an import set.
  IGV_DataTemplateList* STDMETHODCALLTYPE FindList(int32_t kind) override {
    if (kind < 0 || kind >= static_cast<int32_t>(set_->lists.size())) return nullptr;
    return set_->lists[static_cast<size_t>(kind)].get();
  }
  // The pointer is converted to the interface before it becomes void, and SetFirstTemplate casts
  // back through the same interface. Both sides must keep to that type for the address to come out
  // right.
  void* STDMETHODCALLTYPE GetFirstTemplate() override { return static_cast<IGV_DataTemplateEntry*>(first_); }
  // Moves the head to another template of this list, or adopts an unowned template while the list
  // is empty. Null, a template of the wrong kind or one owned by another list changes nothing. The
  // return value is this list in every case, so a refusal can be seen only by reading the first
  // template again.
  IGV_DataTemplateList* STDMETHODCALLTYPE SetFirstTemplate(void* first) override {
    Entry* entry = first ? static_cast<Entry*>(static_cast<IGV_DataTemplateEntry*>(first)) : nullptr;
    if (!entry || entry->mark != Entry::kMark || entry->GetTemplateKind() != EntryKind()) return this;
    if (entry->owner == this) {
      first_ = entry;
    } else if (!entry->owner && !first_) {
      entry->owner = this;
      first_ = entry;
    }
    return this;
  }
  IKcString* STDMETHODCALLTYPE GetUseTemplate() override { return use_.get(); }
  IKcString* STDMETHODCALLTYPE GetUseTemplateExpression() override { return useExpression_.get(); }
  // Stores the string as given; unlike the template fields, an empty one is kept and not turned
  // into null.
  HRESULT STDMETHODCALLTYPE SetUseTemplate(IKcString* name) override {
    use_.Set(name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetUseTemplateExpression(IKcString* expression) override {
    useExpression_.Set(expression);
    return S_OK;
  }
  IGV_DataTemplateList* STDMETHODCALLTYPE GetNext() override {
    // Steps over empty slots, so the walk goes on to the next list present. The result carries no
    // added reference.
    for (size_t k = static_cast<size_t>(kind_) + 1; k < set_->lists.size(); ++k)
      if (set_->lists[k]) return set_->lists[k].get();
    return nullptr;
  }
  IGV_DataTemplateList* STDMETHODCALLTYPE GetPrevious() override {
    for (int k = kind_ - 1; k >= 0; --k)
      if (set_->lists[static_cast<size_t>(k)]) return set_->lists[static_cast<size_t>(k)].get();
    return nullptr;
  }
  void* STDMETHODCALLTYPE GetExtension() override { return nullptr; }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(GveTemplateSetAddRef(set_)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(GveTemplateSetRelease(set_)); }

  // A new template of the name at the end of the chain, or null.
  Entry* Add(const wchar_t* name) {
    // Equal names are not checked for, so a chain may hold duplicates. A failed allocation leaves
    // the chain untouched.
    auto* entry = new (std::nothrow) Entry(EntryKind(), name);
    if (!entry) return nullptr;
    Entry* last = first_;
    while (last && last->next) last = last->next;
    entry->owner = this;
    if (last) {
      last->next = entry;
      entry->previous = last;
    } else {
      first_ = entry;
    }
    return entry;
  }
  // The first template of the chain (templates before the first stay in it but are not
  // counted).
  Entry* First() const { return first_; }
  void SetFirst(Entry* entry) { first_ = entry; }
  int Count() const {
    int count = 0;
    for (const Entry* at = first_; at; at = at->next) ++count;
    return count;
  }
  // Null means that there is no such position, while an empty string means a template without a
  // name. With three templates, index 2 gives the last name and index 3 gives null.
  const wchar_t* NameAt(int index) const {
    if (index < 0) return nullptr;
    const Entry* at = first_;
    // Each step uses up one from the index, and the walk also stops at the end of the chain, which
    // leaves `at` null for an index that is too large.
    for (; at && index > 0; --index) at = at->next;
    if (!at) return nullptr;
    const wchar_t* name = at->NameText();
    return name ? name : L"";
  }
  // XHTML lists hold XHTML templates; the others XML ones.
  int32_t EntryKind() const { return kind_ == GVE_LIST_XHTML ? GVE_TEMPLATE_XHTML : GVE_TEMPLATE_XML; }
  GveTemplateSet* Set() const { return set_; }
  const wchar_t* UseText() const { return use_.Text(); }
  void LoadUse(const wchar_t* answer);

 protected:
  GveTemplateSet* set_;
  int32_t kind_;

 private:
  Entry* first_ = nullptr;
  Held use_;
  Held useExpression_;
};

// Shared by both insert calls. On success the template takes this one's owner, which may be null
// when a chain is built outside a list. On refusal neither chain is altered.
HRESULT Entry::Link(IGV_DataTemplateEntry* added, bool after) {
  auto* entry = added ? static_cast<Entry*>(added) : nullptr;
  // A template that has an owner or any neighbour is already linked somewhere, and linking it
  // again would corrupt that chain. It must be new and on its own.
  if (!entry || entry == this || entry->mark != kMark || entry->owner || entry->next || entry->previous)
    return E_INVALIDARG;
  if (entry->kind_ != kind_) return E_INVALIDARG;
  entry->owner = owner;
  if (after) {
    entry->previous = this;
    // The new template copies the old neighbour before `next` is overwritten below. Inserting B
    // after A in the chain A, C gives B.next = C, C.previous = B and then A.next = B.
    entry->next = next;
    if (next) next->previous = entry;
    next = entry;
  } else {
    entry->next = this;
    entry->previous = previous;
    if (previous) previous->next = entry;
    previous = entry;
    // Inserting before the head makes the new template the head. Otherwise it would stand in front
    // of the first template and be left out of Count and NameAt.
    if (owner && owner->First() == this) owner->SetFirst(entry);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Entry::InsertAfter(IGV_DataTemplateEntry* added) { return Link(added, true); }
HRESULT STDMETHODCALLTYPE Entry::InsertBefore(IGV_DataTemplateEntry* added) { return Link(added, false); }

// Unlinks and deletes the template, so the caller's pointer is dead once this returns. Templates
// have no reference count, which makes this also the way to free one that was created but never
// inserted.
HRESULT STDMETHODCALLTYPE Entry::Remove() {
  // The head moves on before the object is deleted; the list's destructor relies on this to
  // advance its loop.
  if (owner && owner->First() == this) owner->SetFirst(next);
  if (previous) previous->next = next;
  if (next) next->previous = previous;
  mark = 0;
  delete this;
  return S_OK;
}

// The value part (before the TAB) and the expression part (after it) of an answer.
void Split(const wchar_t* answer, std::wstring* value, std::wstring* expression, bool* hasExpression) {
  value->clear();
  expression->clear();
  *hasExpression = false;
  if (!answer) return;
  const wchar_t* tab = wcschr(answer, L'\t');
  if (!tab) {
    *value = answer;
    return;
  }
  value->assign(answer, static_cast<size_t>(tab - answer));
  *expression = tab + 1;
  *hasExpression = !expression->empty();
}

// Null, an empty answer and a lone question mark all count as no value, so callers fall back to
// their defaults.
bool Present(const wchar_t* answer) { return answer && answer[0] && wcscmp(answer, L"?") != 0; }

void Entry::Load(const std::wstring& prefix, const std::function<const wchar_t*(const std::wstring&)>& attribute) {
  const auto field = [&](const wchar_t* key, Held* into) {
    // The key is looked up under the template's own prefix, as in
    // `gridvale.export.xml.template[2].comment`. The answer is copied into the field before the
    // next lookup.
    const wchar_t* value = attribute(prefix + L"." + key);
    into->SetText(Present(value) ? value : nullptr);
  };
  field(L"comment", &comment_);
  field(kind_ == GVE_TEMPLATE_XHTML ? L"xhtml" : L"xml", &text_);
  // XHTML templates have just the comment and the text to load; the fields below are asked for XML
  // templates alone.
  if (kind_ != GVE_TEMPLATE_XML) return;
  field(L"encoding", &encoding_);
  field(L"publicid", &publicId_);
  field(L"systemid", &systemId_);
  field(L"internalsubset", &internalSubset_);
  field(L"options", &options_);
}

void List::LoadUse(const wchar_t* answer) {
  if (!Present(answer)) return;
  std::wstring value, expression;
  bool hasExpression = false;
  Split(answer, &value, &expression, &hasExpression);
  // Either half may be missing: an answer that starts with a TAB sets the expression and leaves
  // the name unset.
  if (!value.empty()) use_.SetText(value.c_str());
  if (hasExpression) useExpression_.SetText(expression.c_str());
}

int Number(const wchar_t* text, int fallback) {
  if (!text) return fallback;
  while (*text == L' ') ++text;
  // Without a leading digit or sign the text is not taken as a number, so a word gives the
  // fallback instead of the zero that wcstol would return. Text after the digits is ignored:
  // `12abc` gives 12.
  if (!((*text >= L'0' && *text <= L'9') || *text == L'-' || *text == L'+')) return fallback;
  return static_cast<int>(wcstol(text, nullptr, 10));
}

// A flag with its expression from an answer: the constant's number, or the fallback.
void LoadFlag(const wchar_t* answer, int fallback, int32_t* value, Held* expression) {
  *value = fallback;
  if (!Present(answer)) return;
  std::wstring constant, text;
  bool hasExpression = false;
  // An answer of `yes<TAB>expr` stores 1 and the expression, while `maybe` stores the fallback. A
  // number is stored as it stands, not reduced to 0 or 1.
  Split(answer, &constant, &text, &hasExpression);
  if (_wcsicmp(constant.c_str(), L"yes") == 0 || _wcsicmp(constant.c_str(), L"true") == 0) *value = 1;
  else if (_wcsicmp(constant.c_str(), L"no") == 0 || _wcsicmp(constant.c_str(), L"false") == 0) *value = 0;
  else *value = Number(constant.c_str(), fallback);
  if (hasExpression) expression->SetText(text.c_str());
}

// A choice answered by its name ("XMLSchema!") or its number.
int Choice(const wchar_t* answer, std::initializer_list<const wchar_t*> names, int fallback) {
  if (!Present(answer)) return fallback;
  int index = 0;
  for (const wchar_t* name : names) {
    if (_wcsicmp(answer, name) == 0) return index;
    ++index;
  }
  return Number(answer, fallback);
}

class XmlList final : public List, public IGV_ExportDataXMLTemplateListProp {
 public:
  explicit XmlList(GveTemplateSet* set) : List(set, GVE_LIST_XML) {}
  // The result is a void pointer, so the cast must select the property interface here. As the
  // second base it lies at a different address than the list itself, and a plain `this` would lead
  // the receiver to the wrong function table.
  void* STDMETHODCALLTYPE GetExtension() override { return static_cast<IGV_ExportDataXMLTemplateListProp*>(this); }
  // Goes to the set's count, so a reference taken through this object keeps the whole set.
  ULONG STDMETHODCALLTYPE AddRef() override { return List::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return List::Release(); }
  int32_t STDMETHODCALLTYPE GetHeadGroups() override { return headGroups; }
  IKcString* STDMETHODCALLTYPE GetHeadGroupsExpression() override { return headGroupsExpression.get(); }
  HRESULT STDMETHODCALLTYPE SetHeadGroups(int32_t value) override {
    headGroups = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeadGroupsExpression(IKcString* expression) override {
    headGroupsExpression.Set(expression);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetIncludeWhitespace() override { return includeWhitespace; }
  IKcString* STDMETHODCALLTYPE GetIncludeWhitespaceExpression() override { return includeWhitespaceExpression.get(); }
  HRESULT STDMETHODCALLTYPE SetIncludeWhitespace(int32_t value) override {
    includeWhitespace = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetIncludeWhitespaceExpression(IKcString* expression) override {
    includeWhitespaceExpression.Set(expression);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetMetaDataType() override { return metaDataType; }
  HRESULT STDMETHODCALLTYPE SetMetaDataType(int32_t value) override {
    metaDataType = value;
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetSaveMetaData() override { return saveMetaData; }
  HRESULT STDMETHODCALLTYPE SetSaveMetaData(int32_t value) override {
    saveMetaData = value;
    return S_OK;
  }

  // These starting values agree with the fallbacks used in GveLoadTemplateSet, so a new set and a
  // report without answers give the same settings. Change both together.
  int32_t headGroups = 1;
  int32_t includeWhitespace = 0;
  int32_t metaDataType = 0;
  int32_t saveMetaData = 0;
  Held headGroupsExpression;
  Held includeWhitespaceExpression;
};

class PdfList final : public List, public IGV_ExportDataPDFProperties {
 public:
  explicit PdfList(GveTemplateSet* set) : List(set, GVE_LIST_PDF) {}
  // As in XmlList, the pointer must be that of the second base, because the caller receives it
  // untyped.
  void* STDMETHODCALLTYPE GetExtension() override { return static_cast<IGV_ExportDataPDFProperties*>(this); }
  ULONG STDMETHODCALLTYPE AddRef() override { return List::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return List::Release(); }
  int32_t STDMETHODCALLTYPE GetMethod() override { return method; }
  HRESULT STDMETHODCALLTYPE SetMethod(int32_t value) override { return Store(&method, value); }
  int32_t STDMETHODCALLTYPE GetCustomPostScript() override { return customPostScript; }
  IKcString* STDMETHODCALLTYPE GetCustomPostScriptExpression() override { return customPostScriptExpression.get(); }
  HRESULT STDMETHODCALLTYPE SetCustomPostScript(int32_t value) override { return Store(&customPostScript, value); }
  HRESULT STDMETHODCALLTYPE SetCustomPostScriptExpression(IKcString* text) override {
    customPostScriptExpression.Set(text);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetXslfopPrint() override { return xslfopPrint; }
  IKcString* STDMETHODCALLTYPE GetXslfopPrintExpression() override { return xslfopPrintExpression.get(); }
  HRESULT STDMETHODCALLTYPE SetXslfopPrint(int32_t value) override { return Store(&xslfopPrint, value); }
  HRESULT STDMETHODCALLTYPE SetXslfopPrintExpression(IKcString* text) override {
    xslfopPrintExpression.Set(text);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetCustomSize() override { return customSize; }
  HRESULT STDMETHODCALLTYPE SetCustomSize(int32_t value) override { return Store(&customSize, value); }
  int32_t STDMETHODCALLTYPE GetCustomOrientation() override { return customOrientation; }
  HRESULT STDMETHODCALLTYPE SetCustomOrientation(int32_t value) override { return Store(&customOrientation, value); }
  int32_t STDMETHODCALLTYPE GetPdfStandard() override { return pdfStandard; }
  HRESULT STDMETHODCALLTYPE SetPdfStandard(int32_t value) override { return Store(&pdfStandard, value); }
  int32_t STDMETHODCALLTYPE GetUsePrintSpec() override { return usePrintSpec; }
  HRESULT STDMETHODCALLTYPE SetUsePrintSpec(int32_t value) override { return Store(&usePrintSpec, value); }
  int32_t STDMETHODCALLTYPE GetImageFormat() override { return imageFormat; }
  HRESULT STDMETHODCALLTYPE SetImageFormat(int32_t value) override { return Store(&imageFormat, value); }

  int32_t method = 0;
  int32_t customPostScript = 0;
  int32_t xslfopPrint = 0;
  int32_t customSize = 0;
  int32_t customOrientation = 0;
  int32_t pdfStandard = 0;
  int32_t usePrintSpec = 0;
  int32_t imageFormat = 0;
  Held customPostScriptExpression;
  Held xslfopPrintExpression;

 private:
  // Values are stored without a range check, so a getter returns whatever number was last set.
  static HRESULT Store(int32_t* field, int32_t value) {
    *field = value;
    return S_OK;
  }
};

// Returns a set with one reference, owned by the caller, or null when memory runs out.
GveTemplateSet* NewSet(int kind) {
  auto* set = new (std::nothrow) GveTemplateSet;
  if (!set) return nullptr;
  set->kind = kind;
  try {
    if (kind == GVE_TEMPLATES_EXPORT) {
      // The order of these lines is the index by which ListOf and FindList reach the lists. It
      // must match the list kinds, and the casts in GveLoadTemplateSet depend on it as well.
      set->lists.emplace_back(new XmlList(set));
      set->lists.emplace_back(new PdfList(set));
      set->lists.emplace_back(new List(set, GVE_LIST_XHTML));
    } else {
      set->lists.emplace_back(new List(set, GVE_LIST_XML));
    }
  } catch (...) {
    // Nobody else has the set yet, so it is deleted directly, along with the lists already added.
    delete set;
    return nullptr;
  }
  return set;
}

// Gives a borrowed list, or null for a null set or a kind outside it. An import set has one list,
// so asking it for the PDF or XHTML list gives null.
List* ListOf(const GveTemplateSet* set, int kind) {
  if (!set || kind < 0 || kind >= static_cast<int>(set->lists.size())) return nullptr;
  return set->lists[static_cast<size_t>(kind)].get();
}

// The templates of one list of the report ("export.xml", "export.xhtml").
void LoadTemplates(List* list, const std::wstring& prefix,
                   const std::function<const wchar_t*(const std::wstring&)>& attribute) {
  // A missing or non-numeric count is taken as zero, and nothing is loaded.
  const int count = Number(attribute(prefix + L".templatecount"), 0);
  // Templates are numbered from 1 in the report, and the upper limit bounds the work when the
  // count is very large.
  for (int i = 1; i <= count && i <= 1000; ++i) {
    const std::wstring item = prefix + L".template[" + std::to_wstring(i) + L"]";
    const wchar_t* name = attribute(item + L".name");
    // A template without a name is still added, with empty text, so that its other fields are
    // loaded and it keeps its place in the order.
    if (Entry* entry = list->Add(Present(name) ? name : L"")) entry->Load(item, attribute);
  }
}

}  // namespace

GveTemplateSet* GveNewExportTemplateSet(void) { return NewSet(GVE_TEMPLATES_EXPORT); }
GveTemplateSet* GveNewImportTemplateSet(void) { return NewSet(GVE_TEMPLATES_IMPORT); }

// Returns a set with one reference, or null. Null covers an unknown kind, a report with no
// relevant settings and a failure while loading, so the caller cannot tell these apart.
GveTemplateSet* GveLoadTemplateSet(int kind, const std::function<const wchar_t*(const std::wstring&)>& attribute) {
  if (kind != GVE_TEMPLATES_EXPORT && kind != GVE_TEMPLATES_IMPORT) return nullptr;
  GveTemplateSet* set = NewSet(kind);
  if (!set) return nullptr;
  bool any = false;
  try {
    if (kind == GVE_TEMPLATES_EXPORT) {
      // The downcast holds because NewSet puts an XmlList in this slot of an export set.
      auto* xml = static_cast<XmlList*>(ListOf(set, GVE_LIST_XML));
      const std::wstring x = L"gridvale.export.xml";
      LoadTemplates(xml, x, attribute);
      // This answer and the ones kept below are read again when `any` is computed, after further
      // lookups. The pointers that `attribute` returns must therefore stay valid throughout the
      // block.
      const wchar_t* use = attribute(x + L".usetemplate");
      xml->LoadUse(use);
      const wchar_t* head = attribute(x + L".headgroups");
      LoadFlag(head, 1, &xml->headGroups, &xml->headGroupsExpression);
      const wchar_t* white = attribute(x + L".includewhitespace");
      LoadFlag(white, 0, &xml->includeWhitespace, &xml->includeWhitespaceExpression);
      const wchar_t* meta = attribute(x + L".metadatatype");
      xml->metaDataType = Choice(meta, {L"XMLNone!", L"XMLSchema!", L"XMLDTD!"}, 0);
      const wchar_t* save = attribute(x + L".savemetadata");
      xml->saveMetaData = Choice(save, {L"MetaDataInternal!", L"MetaDataExternal!"}, 0);
      any = any || xml->Count() > 0 || Present(use) || Present(head) || Present(white) || Present(meta);

      auto* pdf = static_cast<PdfList*>(ListOf(set, GVE_LIST_PDF));
      const std::wstring p = L"gridvale.export.pdf";
      const wchar_t* method = attribute(p + L".method");
      pdf->method = Choice(method, {L"Distill!", L"XSLFOP!", L"NativePDF!"}, 0);
      LoadFlag(attribute(p + L".distill.custompostscript"), 0, &pdf->customPostScript,
               &pdf->customPostScriptExpression);
      LoadFlag(attribute(p + L".xslfop.print"), 0, &pdf->xslfopPrint, &pdf->xslfopPrintExpression);
      pdf->customSize = Number(attribute(p + L".nativepdf.customsize"), 0);
      pdf->customOrientation = Number(attribute(p + L".nativepdf.customorientation"), 0);
      pdf->pdfStandard = Number(attribute(p + L".nativepdf.pdfstandard"), 0);
      const wchar_t* printSpecification = attribute(p + L".nativepdf.useprintspec");
      // Here the word yes, in any case, is the one answer that gives 1; the other spellings that
      // LoadFlag accepts give 0.
      pdf->usePrintSpec = printSpecification && _wcsicmp(printSpecification, L"yes") == 0 ? 1 : 0;
      pdf->imageFormat = Number(attribute(p + L".nativepdf.imageformat"), 0);
      any = any || Present(method);

      List* xhtml = ListOf(set, GVE_LIST_XHTML);
      const std::wstring h = L"gridvale.export.xhtml";
      LoadTemplates(xhtml, h, attribute);
      const wchar_t* xhtmlUse = attribute(h + L".usetemplate");
      xhtml->LoadUse(xhtmlUse);
      any = any || xhtml->Count() > 0 || Present(xhtmlUse);
    } else {
      List* xml = ListOf(set, GVE_LIST_XML);
      const wchar_t* use = attribute(L"gridvale.import.xml.usetemplate");
      xml->LoadUse(use);
      // The import chooses among the XML export templates.
      LoadTemplates(xml, L"gridvale.export.xml", attribute);
      any = Present(use) || xml->Count() > 0;
    }
  } catch (...) {
    // A set filled halfway is thrown away rather than returned, through the same release as an
    // empty one.
    any = false;
  }
  if (!any) {
    GveTemplateSetRelease(set);
    return nullptr;
  }
  return set;
}

long GveTemplateSetAddRef(GveTemplateSet* set) { return set ? InterlockedIncrement(&set->references) : 0; }

// Returns the count that is left. At zero the set goes, together with its lists and their
// templates, so pointers obtained from any of them end with it.
long GveTemplateSetRelease(GveTemplateSet* set) {
  if (!set) return 0;
  const LONG left = InterlockedDecrement(&set->references);
  if (left == 0) delete set;
  return left;
}

int GveTemplateSetKind(const GveTemplateSet* set) { return set ? set->kind : 0; }

// Counts the templates that GveTemplateSetName can index; the PDF list is left out.
int GveTemplateSetCount(const GveTemplateSet* set) {
  if (!set) return 0;
  if (set->kind == GVE_TEMPLATES_IMPORT) return ListOf(set, GVE_LIST_XML)->Count();
  return ListOf(set, GVE_LIST_XML)->Count() + ListOf(set, GVE_LIST_XHTML)->Count();
}

const wchar_t* GveTemplateSetName(const GveTemplateSet* set, int index) {
  if (!set || index < 0) return nullptr;
  const List* xml = ListOf(set, GVE_LIST_XML);
  if (index < xml->Count()) return xml->NameAt(index);
  // An import set has no XHTML list, so the index must not go on to the lookup below.
  if (set->kind == GVE_TEMPLATES_IMPORT) return nullptr;
  // XML names come first and XHTML names follow. With two XML templates, index 3 becomes XHTML
  // index 1.
  return ListOf(set, GVE_LIST_XHTML)->NameAt(index - xml->Count());
}

const wchar_t* GveTemplateSetUsed(const GveTemplateSet* set) {
  if (!set) return nullptr;
  // The XML choice takes precedence; the XHTML one is returned only when the XML list has none
  // set.
  if (const wchar_t* used = ListOf(set, GVE_LIST_XML)->UseText()) return used;
  return set->kind == GVE_TEMPLATES_EXPORT ? ListOf(set, GVE_LIST_XHTML)->UseText() : nullptr;
}

// The list comes with a reference on its set, which the caller gives back by calling Release on
// the list.
IGV_DataTemplateList* GveTemplateSetList(GveTemplateSet* set, int kind) {
  List* list = ListOf(set, kind);
  if (list) list->AddRef();
  return list;
}

int GveTemplateSetAddTemplate(GveTemplateSet* set, int kind, const wchar_t* name) {
  List* list = ListOf(set, kind);
  return list && list->Add(name) ? 1 : 0;
}

// The new template has no name and no owner. Inserting it into a list's chain passes ownership to
// that list; until then the caller must free it with Remove.
HRESULT GveCreateXmlTemplate(IGV_ExportDataXMLTemplate** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) Entry(GVE_TEMPLATE_XML, nullptr);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Ownership is as for an XML template. The kind is fixed at creation, and Link refuses to mix the
// two kinds in one chain.
HRESULT GveCreateXhtmlTemplate(IGV_ExportDataXHTMLTemplate** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) Entry(GVE_TEMPLATE_XHTML, nullptr);
  return *out ? S_OK : E_OUTOFMEMORY;
}

namespace {

HRESULT CreateSettings(int kind, IGV_DataTemplateList** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The reference made here is not counted a second time for the list, so one Release by the
  // caller frees the whole set.
  GveTemplateSet* set = NewSet(kind);
  if (!set) return E_OUTOFMEMORY;
  *out = ListOf(set, 0);  // the set's reference goes to the caller with its first list
  return S_OK;
}

}  // namespace

HRESULT GveCreateExportSettings(IGV_DataTemplateList** out) { return CreateSettings(GVE_TEMPLATES_EXPORT, out); }
HRESULT GveCreateImportSettings(IGV_DataTemplateList** out) { return CreateSettings(GVE_TEMPLATES_IMPORT, out); }

// Returns the set without adding a reference. The cast is unchecked, so the list must be one made
// by this module.
GveTemplateSet* GveTemplateSetOfList(IGV_DataTemplateList* list) {
  return list ? static_cast<List*>(list)->Set() : nullptr;
}

// The text is a constant and must not be freed by the caller.
const wchar_t* GveGetNativeEncoding(void) { return L"UTF-16LE"; }
