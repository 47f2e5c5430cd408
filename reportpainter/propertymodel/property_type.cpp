// The property type base: registration, lookup, enumeration and lifetime of the variables.
#include "propertymodel/property_type.h"

#include <cwchar>
#include <algorithm>
#include <new>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_pool.h"
#include "propertymodel/property_names.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

using gvprop::TextOf;

namespace {

// Rises in the constructor and falls in the destructor. The constructor calls
// pgvCreatePropertyNames whenever the count goes from 0 to 1, so the call is made again if a type
// is built after all earlier ones have gone.
volatile LONG gLiveTypes = 0;

// An enumerator over a snapshot of variables (each referenced while it is held).
class VariableEnum final : public IEnumUnknown {
 public:
  // The vector is copied, so variables registered later do not appear in a running enumeration,
  // and growth of the type's own list cannot disturb it. The destructor gives back the references
  // taken here.
  explicit VariableEnum(const std::vector<CMT_GV_VARIABLE*>& items) : items_(items) {
    for (CMT_GV_VARIABLE* item : items_) item->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumUnknown)) {
      *object = static_cast<IEnumUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // Each element goes out with a reference the caller must release. With 5 variables and at_ at 3,
  // Next(4) hands out 2, sets fetched to 2 and returns S_FALSE; a further call hands out none.
  STDMETHODIMP Next(ULONG count, IUnknown** out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG given = 0;
    while (given < count && at_ < items_.size()) {
      // The conversion goes through IMT_VariableQuery because that is the pointer the variable's
      // QueryInterface gives for IID_IUnknown, so COM identity comparisons hold.
      out[given] = static_cast<IMT_VariableQuery*>(items_[at_++]);
      out[given++]->AddRef();
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    at_ += count;
    if (at_ > items_.size()) at_ = items_.size();
    return at_ < items_.size() ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumUnknown** out) override {
    if (!out) return E_POINTER;
    auto* copy = new (std::nothrow) VariableEnum(items_);
    if (!copy) return E_OUTOFMEMORY;
    // The clone continues from the current position, and the two positions then move
    // independently.
    copy->at_ = at_;
    *out = copy;
    return S_OK;
  }

 private:
  ~VariableEnum() {
    for (CMT_GV_VARIABLE* item : items_) item->Release();
  }
  // Starts at 1 for the creator, which must call Release once. The private destructor keeps the
  // object on the heap, where only Release ends it.
  LONG references_ = 1;
  std::vector<CMT_GV_VARIABLE*> items_;
  size_t at_ = 0;
};

// CGV_QIEnum: every element fetched from the inner enumerator converted to one interface.
class CGV_QIEnum final : public IEnumUnknown {
 public:
  CGV_QIEnum(REFIID iid, IEnumUnknown* inner) : iid_(iid), inner_(inner) { inner_->AddRef(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumUnknown)) {
      *object = static_cast<IEnumUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // The inner enumerator is asked for one element at a time, so each can be converted before the
  // next is fetched and the inner position moves no further than the loop got.
  STDMETHODIMP Next(ULONG count, IUnknown** out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG given = 0;
    HRESULT result = S_OK;
    while (given < count) {
      IUnknown* element = nullptr;
      ULONG one = 0;
      result = inner_->Next(1, &element, &one);
      if (result != S_OK || !one || !element) {
        if (element) element->Release();
        break;
      }
      IUnknown* converted = nullptr;
      const HRESULT asked = element->QueryInterface(iid_, reinterpret_cast<void**>(&converted));
      // The converted pointer carries its own reference, so the fetched one is given back whether
      // or not the conversion worked.
      element->Release();
      if (FAILED(asked)) {
        result = asked;
        break;
      }
      out[given++] = converted;
    }
    if (fetched) *fetched = given;
    if (FAILED(result)) return result;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override { return inner_->Skip(count); }
  STDMETHODIMP Reset() override { return inner_->Reset(); }
  STDMETHODIMP Clone(IEnumUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    IEnumUnknown* innerCopy = nullptr;
    const HRESULT result = inner_->Clone(&innerCopy);
    if (FAILED(result)) return result;
    // The new wrapper takes its own reference on the cloned inner enumerator. The Release below
    // therefore leaves the wrapper as owner, or frees the clone when the wrapper could not be
    // made.
    const HRESULT made = pgvCreateQIEnum(iid_, innerCopy, out);
    innerCopy->Release();
    return made;
  }

 private:
  ~CGV_QIEnum() { inner_->Release(); }
  IID iid_;
  IEnumUnknown* inner_;
  LONG references_ = 1;
};

}  // namespace

// Adds a reference to the inner enumerator and returns a wrapper whose first reference belongs to
// the caller. On E_OUTOFMEMORY the output is null and the inner enumerator is untouched.
HRESULT pgvCreateQIEnum(REFIID iid, IEnumUnknown* inner, IEnumUnknown** out) {
  if (!out || !inner) return E_POINTER;
  *out = new (std::nothrow) CGV_QIEnum(iid, inner);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The text a'b~ is appended as a~'b~~. Null appends nothing, and what is already in the output is
// not escaped again, so callers can build the text piece by piece.
void pgvAppendEscaped(std::wstring& out, const wchar_t* text) {
  for (const wchar_t* at = text ? text : L""; *at; ++at) {
    if (*at == L'~' || *at == L'\'' || *at == L'"') out += L'~';
    out += *at;
  }
}

// Returns 1 without sending when the context or text is missing or the text cannot be copied into
// the pool.
int32_t pgvSendModifyText(GvPainterContext* context, const wchar_t* text, int32_t rebuild) {
  if (!context || !text) return 1;
  GvModifyRecord record = {};
  record.kind = 1;
  record.text = KcPoolStrDup(context->pool, text, context->subPool);
  record.context = context;
  record.rebuild = rebuild;
  if (!record.text) return 1;
  // SendMessageW returns only after the window has handled the message, so the record can live on
  // the stack and the pool copy can be freed straight afterwards.
  if (context->frame) SendMessageW(context->frame, 3202, 0, reinterpret_cast<LPARAM>(&record));
  KcPoolFree(context->pool, const_cast<wchar_t*>(record.text));
  return record.error;
}

// ---- CMT_GV_TYPE

CMT_GV_TYPE::CMT_GV_TYPE(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : context_(context), record_(record), gob_(gob) {
  // The site, context, record and canvas object are kept as plain pointers without a reference, so
  // they must outlive the type or, for the record and canvas object, be dropped through
  // ForgetRecord.
  services_ = context ? context->site : nullptr;
  propertySet_.owner = this;
  hook_.owner = this;
  holder_.owner = this;
  if (InterlockedIncrement(&gLiveTypes) == 1) pgvCreatePropertyNames();
}

// Control-window mode delegates with three nulls, then fills in the services and window. The null
// context_ is what later tells the two modes apart.
CMT_GV_TYPE::CMT_GV_TYPE(IKcServiceSite* services, HWND control) : CMT_GV_TYPE(nullptr, nullptr, nullptr) {
  services_ = services;
  controlWindow_ = control;
}

// Each variable loses the reference AppendVariable took. The block may outlive this call, because
// variables still held elsewhere keep it alive through their own block references.
CMT_GV_TYPE::~CMT_GV_TYPE() {
  for (CMT_GV_VARIABLE* variable : variables_) variable->Release();
  variables_.clear();
  if (block_) block_->Release();
  if (registrationUndo_) registrationUndo_->Release();
  if (emptyText_) emptyText_->Release();
  if (lastDescriptor_) lastDescriptor_->Release();
  if (typeName_) typeName_->Release();
  if (helpTopic_) helpTopic_->Release();
  InterlockedDecrement(&gLiveTypes);
}

int CMT_GV_TYPE::LiveTypes() { return static_cast<int>(gLiveTypes); }

// The property set, hook and record holder are member objects that pass their IUnknown calls back
// here, so all interfaces share the one reference count.
STDMETHODIMP CMT_GV_TYPE::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery)) *object = static_cast<IMT_TypeQuery*>(this);
  else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(&propertySet_);
  else if (IsEqualIID(iid, IID_IGV_GV_GraphGV)) *object = static_cast<IGV_GV_GraphGV*>(&hook_);
  else if (IsEqualIID(iid, IID_IGV_RecordHolder)) *object = static_cast<IGV_RecordHolder*>(&holder_);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_GV_TYPE::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CMT_GV_TYPE::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) Destroy(1);
  return static_cast<ULONG>(left);
}

// With bit 0 set the object is destroyed and its memory freed, which is how Release ends it.
// Without the bit only the destructor runs and the memory stays with the caller.
STDMETHODIMP_(void) CMT_GV_TYPE::Destroy(uint32_t flags) {
  if (flags & 1) delete this;
  else this->~CMT_GV_TYPE();
}

// Made on first use and tried again after a failure. A variable takes this string for both its
// value and its expression, which spares two string objects per registered property.
IKcString* CMT_GV_TYPE::EmptyText() {
  if (!emptyText_ && FAILED(KcStringCreate(L"", &emptyText_))) emptyText_ = nullptr;
  return emptyText_;
}

const wchar_t* CMT_GV_TYPE::TypeNameText() const { return typeName_ ? TextOf(typeName_) : L"Untitled"; }

STDMETHODIMP CMT_GV_TYPE::GetName(IKcString** name) {
  if (!name) return E_POINTER;
  if (typeName_) {
    *name = typeName_;
    typeName_->AddRef();
    return S_OK;
  }
  return KcStringCreate(L"Untitled", name);
}

CMT_GV_VARIABLE* CMT_GV_TYPE::FindVariableText(const wchar_t* text, int length) {
  if (!text) return nullptr;
  // Variables are only ever appended while the type lives, so a differing count is enough to show
  // that the order is stale. Lookups between registrations reuse it without sorting again.
  if (!nameOrder_ || nameOrder_->names.size() != variables_.size()) {
    std::vector<IKcString*> names;
    try {
      names.reserve(variables_.size());
      for (CMT_GV_VARIABLE* member : variables_) names.push_back(member->nameObject());
    } catch (...) {
      return nullptr;
    }
    nameOrder_ = pgvNameOrder(names.data(), names.size());
    if (!nameOrder_) return nullptr;
  }
  const int at = nameOrder_->Find(text, length);
  // Find gives an index into the names as they were listed, which matches the index in variables_;
  // a negative one means no match.
  return at < 0 || static_cast<size_t>(at) >= variables_.size() ? nullptr : variables_[static_cast<size_t>(at)];
}

// A missing name and an unknown name both give E_FAIL with a null result. On success
// QueryInterface has added the reference the caller must release.
STDMETHODIMP CMT_GV_TYPE::FindVariable(IKcString* name, REFIID iid, void** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  const wchar_t* text = nullptr;
  if (!name || FAILED(name->GetText(&text)) || !text) return E_FAIL;
  CMT_GV_VARIABLE* member = FindVariableText(text, static_cast<int>(wcslen(text)));
  return member ? member->QueryInterface(iid, variable) : E_FAIL;
}

STDMETHODIMP CMT_GV_TYPE::GetVariables(REFIID iid, IEnumUnknown** variables) {
  if (!variables) return E_POINTER;
  *variables = nullptr;
  auto* inner = new (std::nothrow) VariableEnum(variables_);
  if (!inner) return E_OUTOFMEMORY;
  const HRESULT result = pgvCreateQIEnum(iid, inner, variables);
  // The converting enumerator holds its own reference on the inner one, so dropping the creation
  // reference leaves it as the owner.
  inner->Release();
  return result;
}

STDMETHODIMP CMT_GV_TYPE::GetSystemTypeID(int32_t* id) {
  if (!id) return E_POINTER;
  *id = systemTypeId_;
  return S_OK;
}

HRESULT CMT_GV_TYPE::LoadResourceText(UINT id, IKcString** text) {
  if (!text) return E_POINTER;
  *text = pgvResourceText(id);
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMT_GV_TYPE::Register(const wchar_t* name, int32_t id, IKcString* descriptor, uint32_t flags) {
  IKcString* nameText = pgvPropertyName(name);
  if (!nameText) return E_FAIL;
  const HRESULT result = RegisterNamed(nameText, id, descriptor, flags);
  // The variable took its own reference on the name in its constructor, so this one can go.
  nameText->Release();
  return result;
}

HRESULT CMT_GV_TYPE::RegisterNamed(IKcString* name, int32_t id, IKcString* descriptor, uint32_t flags) {
  if (!name) return E_FAIL;
  // The variables are made in blocks of growing room: a kind registers tens or hundreds.
  if (!block_ || block_->Full()) {
    // The first block has room for 64 variables and later ones for 128, so 200 registrations use
    // three blocks: 64, 128 and 8 of the third. Releasing a full block drops only the type's
    // reference. If no block can be made, operator new allocates the variable alone.
    const size_t room = block_ ? 128 : 64;
    if (block_) block_->Release();
    block_ = GvVariableBlock::Create(room);
  }
  CMT_GV_VARIABLE* variable =
      context_ ? new (block_, std::nothrow) CMT_GV_VARIABLE(context_, name, id, descriptor, this, flags)
               : new (block_, std::nothrow) CMT_GV_VARIABLE(services_, controlWindow_, name, id, descriptor, this);
  if (!variable) return E_OUTOFMEMORY;
  return AppendVariable(variable);
}

// Only the outermost call fetches and locks the undo manager. A kind that brackets its
// registration raises the depth to 1, and each AppendVariable inside then goes from 1 to 2 and
// back without touching the lock.
void CMT_GV_TYPE::BeginRegistration() {
  if (registering_++ > 0) return;
  if (services_)
    services_->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&registrationUndo_));
  if (registrationUndo_) registrationUndo_->SetLocked(1);
}

void CMT_GV_TYPE::EndRegistration() {
  // An end without a begin is ignored, so the depth cannot fall below zero.
  if (registering_ <= 0 || --registering_ > 0) return;
  if (!registrationUndo_) return;
  registrationUndo_->SetLocked(0);
  registrationUndo_->Release();
  registrationUndo_ = nullptr;
}

HRESULT CMT_GV_TYPE::AppendVariable(CMT_GV_VARIABLE* variable) {
  if (!variable) return E_POINTER;
  // The undo manager is locked while it is appended (once for a whole registration).
  BeginRegistration();
  HRESULT result = S_OK;
  try {
    variables_.push_back(variable);
    // This is the reference the list holds; the type's destructor releases it.
    variable->AddRef();
  } catch (...) {
    result = E_OUTOFMEMORY;
  }
  EndRegistration();
  return result;
}

HRESULT CMT_GV_TYPE::AddProperty(const wchar_t* name, int32_t id, UINT descriptor) {
  return AddPropertyEx(name, id, descriptor, 0);
}

// The descriptor comes from a string resource here. The local reference is released after
// registration because the variable keeps its own.
HRESULT CMT_GV_TYPE::AddPropertyEx(const wchar_t* name, int32_t id, UINT descriptor, uint32_t flags) {
  IKcString* text = nullptr;
  if (FAILED(LoadResourceText(descriptor, &text)) || !text) return E_FAIL;
  const HRESULT result = Register(name, id, text, flags);
  text->Release();
  return result;
}

HRESULT CMT_GV_TYPE::AddPropertyText(const wchar_t* name, int32_t id, const wchar_t* descriptor) {
  return AddPropertyTextEx(name, id, descriptor, 0);
}

HRESULT CMT_GV_TYPE::AddPropertyTextEx(const wchar_t* name, int32_t id, const wchar_t* descriptor, uint32_t flags) {
  // A run of properties with equal descriptor text shares one string object. Only the latest text
  // is remembered, so alternating between two descriptors creates a new string each time.
  if (descriptor && lastDescriptor_ && wcscmp(TextOf(lastDescriptor_), descriptor) == 0)
    return Register(name, id, lastDescriptor_, flags);
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(descriptor, &text)) || !text) return E_FAIL;
  const HRESULT result = Register(name, id, text, flags);
  if (lastDescriptor_) lastDescriptor_->Release();
  // The creation reference moves into the field instead of being released, which is why there is
  // no Release of text on this path.
  lastDescriptor_ = text;
  return result;
}

HRESULT CMT_GV_TYPE::AddNamedPropertyText(IKcString* name, int32_t id, const wchar_t* descriptor) {
  if (descriptor && lastDescriptor_ && wcscmp(TextOf(lastDescriptor_), descriptor) == 0)
    return RegisterNamed(name, id, lastDescriptor_, 0);
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(descriptor, &text)) || !text) return E_FAIL;
  const HRESULT result = RegisterNamed(name, id, text, 0);
  if (lastDescriptor_) lastDescriptor_->Release();
  lastDescriptor_ = text;
  return result;
}

HRESULT CMT_GV_TYPE::SetTypeName(IKcString* name) {
  // The new name is referenced before the old one is released, so setting the same string again
  // cannot free it. Null removes the name and TypeNameText falls back to "Untitled".
  if (name) name->AddRef();
  if (typeName_) typeName_->Release();
  typeName_ = name;
  return S_OK;
}

HRESULT CMT_GV_TYPE::ApplyItemValue(IKX_Property* item) {
  if (!item) return E_POINTER;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  item->GetName(&name);
  item->GetValueAsString(&value);
  // For a type named gridvale.detail and an item Color with the value it's, the text becomes
  // gridvale.detail.Color='it~'s'. Only the value is escaped; the names go in as they are.
  std::wstring text = std::wstring(TypeNameText()) + L"." + TextOf(name) + L"='";
  pgvAppendEscaped(text, TextOf(value));
  text += L"'";
  if (name) name->Release();
  if (value) value->Release();
  // In painter mode the text goes to the painter's frame window, otherwise straight to the report
  // in the control window, whose error text must be freed.
  if (context_) {
    pgvSendModifyText(context_, text.c_str(), 0);
  } else if (wchar_t* error = GveModifyWindow(controlWindow_, text.c_str())) {
    GveFreeString(error);
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE::PropertySetTable::GetPropertyAsString(IKcString* key, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // This is the one key the type answers. A type without a help topic succeeds with an empty
  // string, while any other key fails with a null value.
  if (wcscmp(TextOf(key), L"kx_help") != 0) return E_FAIL;
  return KcStringCreate(owner->helpTopic_ ? TextOf(owner->helpTopic_) : L"", value);
}

// The three hook methods pass the call to the owning type and report S_OK whatever it did.
STDMETHODIMP CMT_GV_TYPE::HookTable::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  owner->AttachPropertyList(list, multiple);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE::HookTable::OnPropertyEdit(IKX_Property* item) {
  owner->OnPropertyEdit(item);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE::HookTable::OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first,
                                                       intptr_t second, int32_t multiple) {
  owner->OnPropertyCommand(list, item, first, second, multiple);
  return S_OK;
}
