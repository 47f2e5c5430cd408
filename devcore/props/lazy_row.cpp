// The stand-in of a row still unmade: the settings it keeps and the calls that make the row.
#include "props/lazy_row.h"

#include "props/props_internal.h"

namespace kxdv::props {

CKX_LazyRow::~CKX_LazyRow() {
  for (Kept& kept : kept_)
    if (kept.text) kept.text->Release();
  DropRecipe();
  if (recipe_.name) recipe_.name->Release();
  if (row_) row_->Release();
}

// Runs from Attach, at the end of MakeAlone and from the destructor, so style goes back to null
// and a second call finds nothing to release. The name stays, because GetName answers from it
// while no row is made.
void CKX_LazyRow::DropRecipe() {
  if (recipe_.style) recipe_.style->Release();
  recipe_.style = nullptr;
  recipe_.description.reset();
}

STDMETHODIMP CKX_LazyRow::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Property)) {
    *object = static_cast<IKX_Property*>(this);
    AddRef();
    return S_OK;
  }
  // A row still unmade that keeps its choices hands out its own list.
  if (!row_ && keeps_.choices && IsEqualIID(iid, IID_IKX_ListProperty)) {
    *object = static_cast<IKX_ListProperty*>(&choices_);
    AddRef();
    return S_OK;
  }
  // The row's other interfaces are the made row's.
  IKX_Property* row = Row();
  return row ? row->QueryInterface(iid, object) : E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CKX_LazyRow::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) CKX_LazyRow::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

// MakeLazyRow and MakeAlone both end in Attach when they succeed, so the outcome is read from row_
// and not from their results. After Detach there is no maker, and *alive_ must still be nonzero
// before window_ may be used.
IKX_Property* CKX_LazyRow::Row() {
  if (row_) return row_;
  if (maker_) maker_->MakeLazyRow(this);
  else if (window_ && alive_ && *alive_) MakeAlone();
  return row_;
}

HRESULT CKX_LazyRow::MakeAlone() {
  if (!recipe_.style) return E_FAIL;
  IKX_PropertyControl* made = nullptr;
  HRESULT hr = recipe_.style->CreateProperty(&made);
  if (FAILED(hr)) return hr;
  IKcPropBag* bag = nullptr;
  if (!recipe_.name || FAILED(MakeDescriptionBag(recipe_.description, &bag))) {
    made->Release();
    return E_OUTOFMEMORY;
  }
  IKX_Property* row = nullptr;
  hr = made->Initialize(recipe_.name, recipe_.labelsOnTop, bag, window_, &row);
  bag->Release();
  if (SUCCEEDED(hr) && row) {
    Attach(row);
    row->Release();
  }
  made->Release();
  // A row that cannot be made stays unmade: its recipe goes.
  DropRecipe();
  return FAILED(hr) ? hr : S_OK;
}

void CKX_LazyRow::Attach(IKX_Property* row) {
  if (!row || row_) return;
  row->AddRef();
  row_ = row;
  DropRecipe();
  std::vector<Kept> kept;
  kept.swap(kept_);
  IKX_ListProperty* choices = nullptr;
  for (Kept& call : kept) {
    // The choice list is asked for at the first choice call and used for the rest; without one,
    // the choice calls are passed over and their texts still released.
    if ((call.call == Call::AddChoice || call.call == Call::ClearChoices) && !choices) choices = ChoicesOf(row);
    switch (call.call) {
      case Call::Visible:
        row->SetVisible(static_cast<int>(call.number));
        break;
      case Call::Enabled:
        row->SetEnabled(static_cast<int>(call.number));
        break;
      case Call::Text:
        row->SetValueAsString(call.text);
        break;
      case Call::Number:
        row->SetValueAsLong(call.number);
        break;
      case Call::Flag:
        row->SetValueAsBool(static_cast<int>(call.number));
        break;
      case Call::AddChoice:
        if (choices) choices->AddItem(call.text, static_cast<int>(call.number));
        break;
      case Call::ClearChoices:
        if (choices) choices->ClearItems();
        break;
    }
    if (call.text) call.text->Release();
  }
  if (choices) choices->Release();
}

IKX_ListProperty* CKX_LazyRow::ChoicesOf(IKX_Property* row) {
  IKX_ListProperty* choices = nullptr;
  if (!row || FAILED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices)))) return nullptr;
  return choices;
}

STDMETHODIMP CKX_LazyRow::Choices::AddItem(IKcString* text, int select) {
  // Until the row exists a null text is refused here, since Keep would store it and report
  // success.
  if (!owner_->row_) return text ? owner_->Keep(Call::AddChoice, select, text) : E_INVALIDARG;
  IKX_ListProperty* choices = ChoicesOf(owner_->row_);
  const HRESULT hr = choices ? choices->AddItem(text, select) : E_NOINTERFACE;
  if (choices) choices->Release();
  return hr;
}

STDMETHODIMP CKX_LazyRow::Choices::ClearItems() {
  if (!owner_->row_) return owner_->Keep(Call::ClearChoices, 0, nullptr);
  IKX_ListProperty* choices = ChoicesOf(owner_->row_);
  const HRESULT hr = choices ? choices->ClearItems() : E_NOINTERFACE;
  if (choices) choices->Release();
  return hr;
}

// Whether the item is there depends on the items the row was described with: the row is
// made to answer.
STDMETHODIMP CKX_LazyRow::Choices::RemoveItem(IKcString* text) {
  IKX_ListProperty* choices = ChoicesOf(owner_->Row());
  const HRESULT hr = choices ? choices->RemoveItem(text) : E_FAIL;
  if (choices) choices->Release();
  return hr;
}

void CKX_LazyRow::Detach(IKX_PropertyListWindow* window, std::shared_ptr<const int> alive) {
  maker_ = nullptr;
  if (row_) return;
  window_ = window;
  alive_ = std::move(alive);
}

// The last kept call decides: hidden and then shown gives true, and with no such call the answer
// is shown.
bool CKX_LazyRow::KeptVisible() const {
  int shown = 1;
  for (const Kept& kept : kept_)
    if (kept.call == Call::Visible) shown = static_cast<int>(kept.number);
  return shown != 0;
}

// The text gets its reference after push_back, so a failed allocation leaves the count as it was.
HRESULT CKX_LazyRow::Keep(Call call, long number, IKcString* text) {
  try {
    // A row is told a few settings before it is made: room for them is made once.
    if (kept_.capacity() == 0) kept_.reserve(4);
    kept_.push_back({call, number, text});
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (text) text->AddRef();
  return S_OK;
}

// A row without its windows keeps its visibility and enabling and answers S_OK.
STDMETHODIMP CKX_LazyRow::SetVisible(int show) {
  return row_ ? row_->SetVisible(show) : Keep(Call::Visible, show ? 1 : 0, nullptr);
}

STDMETHODIMP CKX_LazyRow::SetEnabled(int enable) {
  return row_ ? row_->SetEnabled(enable) : Keep(Call::Enabled, enable ? 1 : 0, nullptr);
}

STDMETHODIMP CKX_LazyRow::SetValueAsString(IKcString* value) {
  if (row_) return row_->SetValueAsString(value);
  if (value && keeps_.text) return Keep(Call::Text, 0, value);
  // An empty text or "12" is kept, while "red" is refused without making the row.
  if (value && keeps_.wholeNumbers) return WholeNumberOrEmpty(Text(value)) ? Keep(Call::Text, 0, value) : E_FAIL;
  IKX_Property* row = Row();
  return row ? row->SetValueAsString(value) : E_FAIL;
}

STDMETHODIMP CKX_LazyRow::SetValueAsLong(long value) {
  if (row_) return row_->SetValueAsLong(value);
  if (keeps_.number) return Keep(Call::Number, value, nullptr);
  IKX_Property* row = Row();
  return row ? row->SetValueAsLong(value) : E_FAIL;
}

STDMETHODIMP CKX_LazyRow::SetValueAsBool(int value) {
  if (row_) return row_->SetValueAsBool(value);
  if (keeps_.text) return Keep(Call::Flag, value, nullptr);
  // The flag's text ("true" or "false") is no number.
  if (keeps_.wholeNumbers) return E_FAIL;
  IKX_Property* row = Row();
  return row ? row->SetValueAsBool(value) : E_FAIL;
}

// The name is the one the row is made with.
STDMETHODIMP CKX_LazyRow::GetName(IKcString** name) {
  if (row_) return row_->GetName(name);
  if (!name) return E_INVALIDARG;
  *name = recipe_.name;
  if (!*name) return E_OUTOFMEMORY;
  (*name)->AddRef();
  return S_OK;
}

// Serves as a whole method body, since it declares row and returns. The getters go through it too:
// GetVisible makes the row and does not read the kept calls.
#define KX_LAZY_FORWARD(call) \
  IKX_Property* row = Row();  \
  return row ? row->call : E_FAIL;

STDMETHODIMP CKX_LazyRow::GetVisible(int* shown){
    KX_LAZY_FORWARD(GetVisible(shown))} STDMETHODIMP CKX_LazyRow::GetEnabled(int* enabled){
    KX_LAZY_FORWARD(GetEnabled(enabled))} STDMETHODIMP CKX_LazyRow::SetFocus(){
    KX_LAZY_FORWARD(SetFocus())} STDMETHODIMP CKX_LazyRow::GetValueAsString(IKcString** value){
    KX_LAZY_FORWARD(GetValueAsString(value))} STDMETHODIMP CKX_LazyRow::GetValueAsLong(long* value){
    KX_LAZY_FORWARD(GetValueAsLong(value))} STDMETHODIMP CKX_LazyRow::GetValueAsBool(int* value){
    KX_LAZY_FORWARD(GetValueAsBool(value))} STDMETHODIMP CKX_LazyRow::Commit(){
    KX_LAZY_FORWARD(Commit())} STDMETHODIMP CKX_LazyRow::CreateLabel(){
    KX_LAZY_FORWARD(CreateLabel())} STDMETHODIMP CKX_LazyRow::ApplyDescription(IKcPropBag* bag){
    KX_LAZY_FORWARD(ApplyDescription(bag))} STDMETHODIMP CKX_LazyRow::CreateEditor(){
    KX_LAZY_FORWARD(CreateEditor())} STDMETHODIMP CKX_LazyRow::AttachEditor(){
    KX_LAZY_FORWARD(AttachEditor())} STDMETHODIMP CKX_LazyRow::PlaceInTabOrder(){
    KX_LAZY_FORWARD(PlaceInTabOrder())} STDMETHODIMP CKX_LazyRow::RegisterWindows(){
    KX_LAZY_FORWARD(RegisterWindows())} STDMETHODIMP CKX_LazyRow::SetPendingValue(IKcString* value){
    KX_LAZY_FORWARD(SetPendingValue(value))} STDMETHODIMP CKX_LazyRow::ApplyPendingState() {
  KX_LAZY_FORWARD(ApplyPendingState())
}

#undef KX_LAZY_FORWARD

}  // namespace kxdv::props
