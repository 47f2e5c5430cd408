// The export template lists, their templates and the lists of an instance.
#include "model/settings/template_lists.h"

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

#include "core/instance.h"
#include "expr/syntax_context.h"

namespace {

// The attribute value's text cut at its first TAB: the constant part and, when
// there is a TAB, the expression part. False for a missing value or text.
bool splitAttribute(const GVExprNode* value, std::wstring* constant, std::wstring* expression, bool* hasExpression) {
  const wchar_t* text = value ? gvAttrValue(value)->text : nullptr;
  if (!text) return false;
  const wchar_t* tab = wcschr(text, L'\t');
  *hasExpression = tab != nullptr;
  if (tab) {
    constant->assign(text, static_cast<size_t>(tab - text));
    expression->assign(tab + 1);
  } else {
    constant->assign(text);
    expression->clear();
  }
  return true;
}

// The leading decimal digits of a text as a number (0 without a leading digit);
// more digits than 32 bits hold stop at the largest value.
int32_t leadingNumber(const std::wstring& text) {
  int64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

// Splits an attribute into a number and an expression string (the defaults for a
// missing value).
void splitNumberAttribute(const GVExprNode* value, int32_t fallback, int32_t* number, CKX_String* expression) {
  std::wstring constant, rest;
  bool hasExpression = false;
  if (!splitAttribute(value, &constant, &rest, &hasExpression)) {
    *number = fallback;
    expression->Clear();
    return;
  }
  *number = leadingNumber(constant);
  if (hasExpression) *expression = CKX_String(rest.c_str());
  else expression->Clear();
}

// A name the lists may look templates up by: null, empty and expression names
// are decided at rendering.
bool nameDecidedLater(const GVExprNode* value, const wchar_t** name) {
  const wchar_t* text = value ? gvAttrValue(value)->text : nullptr;
  *name = text;
  return !text || !text[0] || wcschr(text, L'\t');
}

}  // namespace

namespace {

// The chain operations the XML and XHTML templates share, over their own interface
// `T`; `self` is the template the call is made on, `next` and `previous` its links.
template <class T>
HRESULT findInChain(T* first, IKcString* name, T** found) {
  if (!found) return E_POINTER;
  *found = nullptr;
  if (!name) return S_FALSE;
  for (T* at = first; at;) {
    if (IKcString* own = at->GetName()) {
      int order = 1;
      if (SUCCEEDED(own->Compare(name, &order)) && order == 0) {
        *found = at;
        return S_OK;
      }
    }
    T* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  return S_FALSE;
}

template <class T>
HRESULT giveLink(T* link, T** out) {
  if (!out) return E_POINTER;
  *out = link;
  return S_OK;
}

template <class T>
HRESULT insertAfter(T* self, T*& next, T* added) {
  if (!added) return S_FALSE;
  added->SetNextLink(next);
  added->SetPreviousLink(self);
  if (next) next->SetPreviousLink(added);
  next = added;
  return S_OK;
}

template <class T>
HRESULT insertBefore(T* self, T*& previous, T* added) {
  if (!added) return S_FALSE;
  added->SetPreviousLink(previous);
  added->SetNextLink(self);
  if (previous) previous->SetNextLink(added);
  previous = added;
  return S_OK;
}

// Joins the neighbours of a template that leaves its chain.
template <class T>
void unlink(T* previous, T* next) {
  if (previous) previous->SetNextLink(next);
  if (next) next->SetPreviousLink(previous);
}

}  // namespace

// --- XML export templates ------------------------------------------------------------

CGV_ExportDataXMLTemplate* CGV_ExportDataXMLTemplate::Create() {
  return new (std::nothrow) CGV_ExportDataXMLTemplate();
}

HRESULT CGV_ExportDataXMLTemplate::FindByName(IKcString* name, IGV_ExportDataXMLTemplate** found) {
  return findInChain<IGV_ExportDataXMLTemplate>(this, name, found);
}

HRESULT CGV_ExportDataXMLTemplate::GetNext(IGV_ExportDataXMLTemplate** next) { return giveLink(next_, next); }

HRESULT CGV_ExportDataXMLTemplate::GetPrevious(IGV_ExportDataXMLTemplate** previous) {
  return giveLink(previous_, previous);
}

HRESULT CGV_ExportDataXMLTemplate::InsertAfter(IGV_ExportDataXMLTemplate* added) {
  return insertAfter<IGV_ExportDataXMLTemplate>(this, next_, added);
}

HRESULT CGV_ExportDataXMLTemplate::InsertBefore(IGV_ExportDataXMLTemplate* added) {
  return insertBefore<IGV_ExportDataXMLTemplate>(this, previous_, added);
}

HRESULT CGV_ExportDataXMLTemplate::Remove() {
  unlink(previous_, next_);
  delete this;
  return S_OK;
}

HRESULT CGV_ExportDataXMLTemplate::SetNextLink(IGV_ExportDataXMLTemplate* next) {
  next_ = next;
  return S_OK;
}

HRESULT CGV_ExportDataXMLTemplate::SetPreviousLink(IGV_ExportDataXMLTemplate* previous) {
  previous_ = previous;
  return S_OK;
}

HRESULT CGV_ExportDataXMLTemplate::FindByName(IKcString* name, IGV_ImportDataXMLTemplate** found) {
  if (!found) return E_POINTER;
  IGV_ExportDataXMLTemplate* match = nullptr;
  const HRESULT status = FindByName(name, &match);
  *found = gvImportView(match);
  return status;
}

HRESULT CGV_ExportDataXMLTemplate::GetNext(IGV_ImportDataXMLTemplate** next) {
  return giveLink(gvImportView(next_), next);
}

HRESULT CGV_ExportDataXMLTemplate::GetPrevious(IGV_ImportDataXMLTemplate** previous) {
  return giveLink(gvImportView(previous_), previous);
}

IGV_ImportDataXMLTemplate* gvImportView(IGV_ExportDataXMLTemplate* first) {
  return first ? first->GetImportTemplate() : nullptr;
}

// --- XHTML export templates ------------------------------------------------------------

CGV_ExportDataXHTMLTemplate* CGV_ExportDataXHTMLTemplate::Create() {
  return new (std::nothrow) CGV_ExportDataXHTMLTemplate();
}

HRESULT CGV_ExportDataXHTMLTemplate::FindByName(IKcString* name, IGV_ExportDataXHTMLTemplate** found) {
  return findInChain<IGV_ExportDataXHTMLTemplate>(this, name, found);
}

HRESULT CGV_ExportDataXHTMLTemplate::GetNext(IGV_ExportDataXHTMLTemplate** next) { return giveLink(next_, next); }

HRESULT CGV_ExportDataXHTMLTemplate::GetPrevious(IGV_ExportDataXHTMLTemplate** previous) {
  return giveLink(previous_, previous);
}

HRESULT CGV_ExportDataXHTMLTemplate::InsertAfter(IGV_ExportDataXHTMLTemplate* added) {
  return insertAfter<IGV_ExportDataXHTMLTemplate>(this, next_, added);
}

HRESULT CGV_ExportDataXHTMLTemplate::InsertBefore(IGV_ExportDataXHTMLTemplate* added) {
  return insertBefore<IGV_ExportDataXHTMLTemplate>(this, previous_, added);
}

HRESULT CGV_ExportDataXHTMLTemplate::Remove() {
  unlink(previous_, next_);
  delete this;
  return S_OK;
}

HRESULT CGV_ExportDataXHTMLTemplate::SetNextLink(IGV_ExportDataXHTMLTemplate* next) {
  next_ = next;
  return S_OK;
}

HRESULT CGV_ExportDataXHTMLTemplate::SetPreviousLink(IGV_ExportDataXHTMLTemplate* previous) {
  previous_ = previous;
  return S_OK;
}

// --- counting templates ------------------------------------------------------------------

namespace {

// Removes every template of a chain.
template <class Template>
void removeTemplates(Template* first) {
  for (Template* at = first; at;) {
    Template* next = nullptr;
    at->GetNext(&next);
    at->Remove();
    at = next;
  }
}

// Whether a list of templates `first` may use the template its attribute names.
template <class Template>
int templateUsable(Template* first, const GVExprNode* value) {
  const wchar_t* name = nullptr;
  if (nameDecidedLater(value, &name)) return 1;
  if (!first) return 0;
  CKX_String key(name);
  Template* found = nullptr;
  first->FindByName(key.GetObject(), &found);
  return found ? 1 : 0;
}

template <class Template>
int countTemplates(Template* first) {
  int count = 0;
  for (Template* at = first; at;) {
    ++count;
    Template* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  return count;
}

}  // namespace

int gvTemplateCount(IGV_ExportDataXMLTemplate* first) { return countTemplates(first); }
int gvTemplateCount(IGV_ImportDataXMLTemplate* first) { return countTemplates(first); }
int gvTemplateCount(IGV_ExportDataXHTMLTemplate* first) { return countTemplates(first); }

// --- the base list ---------------------------------------------------------------------------

CGV_DataTemplateList::~CGV_DataTemplateList() = default;

IGV_DataTemplateList* CGV_DataTemplateList::FindList(int32_t kind) { return Find(kind); }

CGV_DataTemplateList* CGV_DataTemplateList::Find(int32_t kind) {
  for (CGV_DataTemplateList* list = this; list; list = list->next_)
    if (list->kind_ == kind) return list;
  return nullptr;
}

void CGV_DataTemplateList::Append(CGV_DataTemplateList* list) {
  if (!list || list->previous_) return;
  CGV_DataTemplateList* last = this;
  while (last->next_) {
    if (last == list) return;  // already in the chain
    last = last->next_;
  }
  if (last == list) return;
  last->next_ = list;
  list->previous_ = last;
  for (CGV_DataTemplateList* at = list; at; at = at->next_) at->refCount_ = at->previous_->refCount_;
}

ULONG CGV_DataTemplateList::AddRef() {
  const LONG count = InterlockedIncrement(&refCount_);
  if (next_) next_->AddRef();
  return static_cast<ULONG>(count);
}

ULONG CGV_DataTemplateList::Release() {
  if (next_) next_->Release();
  const LONG count = InterlockedDecrement(&refCount_);
  if (count == 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(count);
}

int CGV_DataTemplateList::IsValidUseTemplate(const GVExprNode*) { return 1; }

void CGV_DataTemplateList::SetUseTemplateAttribute(GVExprNode* value) {
  useTemplateAttribute_ = value;
  std::wstring constant, expression;
  bool hasExpression = false;
  if (!splitAttribute(value, &constant, &expression, &hasExpression)) {
    useTemplate_.Clear();
    useTemplateExpression_.Clear();
    return;
  }
  useTemplate_ = CKX_String(constant.c_str());
  if (hasExpression) useTemplateExpression_ = CKX_String(expression.c_str());
  else useTemplateExpression_.Clear();
}

// --- the XML export list ------------------------------------------------------------------------

CGV_ExportDataXMLTemplateList* CGV_ExportDataXMLTemplateList::Create() {
  return new (std::nothrow) CGV_ExportDataXMLTemplateList();
}

CGV_ExportDataXMLTemplateList::~CGV_ExportDataXMLTemplateList() { RemoveTemplates(); }

void CGV_ExportDataXMLTemplateList::RemoveTemplates() {
  IGV_ExportDataXMLTemplate* first = First();
  first_ = nullptr;
  removeTemplates(first);
}

int CGV_ExportDataXMLTemplateList::IsValidUseTemplate(const GVExprNode* value) {
  return templateUsable(First(), value);
}

void CGV_ExportDataXMLTemplateList::SetHeadGroupsAttribute(GVExprNode* value) {
  headGroupsAttribute_ = value;
  splitNumberAttribute(value, 1, &headGroups_, &headGroupsExpression_);
}

void CGV_ExportDataXMLTemplateList::SetIncludeWhitespaceAttribute(GVExprNode* value) {
  includeWhitespaceAttribute_ = value;
  splitNumberAttribute(value, 0, &includeWhitespace_, &includeWhitespaceExpression_);
}

// --- the import and XHTML lists ----------------------------------------------------------------

CGV_ImportDataXMLTemplateList* CGV_ImportDataXMLTemplateList::Create() {
  return new (std::nothrow) CGV_ImportDataXMLTemplateList();
}

int CGV_ImportDataXMLTemplateList::IsValidUseTemplate(const GVExprNode* value) {
  return templateUsable(First(), value);
}

CGV_ExportDataXHTMLTemplateList* CGV_ExportDataXHTMLTemplateList::Create() {
  return new (std::nothrow) CGV_ExportDataXHTMLTemplateList();
}

CGV_ExportDataXHTMLTemplateList::~CGV_ExportDataXHTMLTemplateList() { RemoveTemplates(); }

void CGV_ExportDataXHTMLTemplateList::RemoveTemplates() {
  IGV_ExportDataXHTMLTemplate* first = First();
  first_ = nullptr;
  removeTemplates(first);
}

int CGV_ExportDataXHTMLTemplateList::IsValidUseTemplate(const GVExprNode* value) {
  return templateUsable(First(), value);
}

// --- the PDF list ---------------------------------------------------------------------------------

CGV_ExportDataPDF* CGV_ExportDataPDF::Create() { return new (std::nothrow) CGV_ExportDataPDF(); }

void CGV_ExportDataPDF::SetCustomPostScriptAttribute(GVExprNode* value) {
  customPostScriptAttribute_ = value;
  splitNumberAttribute(value, 0, &customPostScript_, &customPostScriptExpression_);
}

void CGV_ExportDataPDF::SetXslfopPrintAttribute(GVExprNode* value) {
  xslfopPrintAttribute_ = value;
  splitNumberAttribute(value, 0, &xslfopPrint_, &xslfopPrintExpression_);
}

// --- the lists of an instance ---------------------------------------------------------------------

CGV_DataTemplateList* gvExportChain(const GVInstance* instance) {
  return instance ? static_cast<CGV_DataTemplateList*>(instance->exportTemplates) : nullptr;
}

namespace {

// The chain's list of the kind, made and appended when missing and asked for.
template <class List>
List* chainList(GVInstance* instance, int32_t kind, int create) {
  if (!instance) return nullptr;
  CGV_DataTemplateList* chain = gvExportChain(instance);
  if (CGV_DataTemplateList* found = chain ? chain->Find(kind) : nullptr) return static_cast<List*>(found);
  if (!create) return nullptr;
  List* made = List::Create();
  if (!made) return nullptr;
  if (chain) chain->Append(made);
  else instance->exportTemplates = static_cast<CGV_DataTemplateList*>(made);
  return made;
}

}  // namespace

CGV_ExportDataXMLTemplateList* gvExportXmlList(GVInstance* instance, int create) {
  return chainList<CGV_ExportDataXMLTemplateList>(instance, GV_LIST_XML, create);
}

CGV_ExportDataPDF* gvExportPdfList(GVInstance* instance, int create) {
  return chainList<CGV_ExportDataPDF>(instance, GV_LIST_PDF, create);
}

CGV_ExportDataXHTMLTemplateList* gvExportXhtmlList(GVInstance* instance, int create) {
  return chainList<CGV_ExportDataXHTMLTemplateList>(instance, GV_LIST_XHTML, create);
}

CGV_ImportDataXMLTemplateList* gvImportXmlList(GVInstance* instance, int create) {
  if (!instance) return nullptr;
  auto* list =
      static_cast<CGV_ImportDataXMLTemplateList*>(static_cast<CGV_DataTemplateList*>(instance->importTemplates));
  if (list || !create) return list;
  list = CGV_ImportDataXMLTemplateList::Create();
  instance->importTemplates = static_cast<CGV_DataTemplateList*>(list);
  return list;
}

void gvReleaseTemplateLists(GVInstance* instance) {
  if (!instance) return;
  // The import list points into the XML list's templates: it goes first.
  if (auto* imported = static_cast<CGV_DataTemplateList*>(instance->importTemplates)) imported->Release();
  instance->importTemplates = nullptr;
  if (CGV_DataTemplateList* chain = gvExportChain(instance)) chain->Release();
  instance->exportTemplates = nullptr;
}
