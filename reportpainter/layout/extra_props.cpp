// The painter's extra properties object.
#include "layout/extra_props.h"

#include "kxmetamodel.h"
#include "layout/editable_session.h"
#include "layout/registered_services.h"

// Connects the property list to the types of the objects it shows. The constructor subscribes to
// the publisher; when OnNotify hears that the list was filled, it offers this object as the
// call-back and has SetObjects keep the shown objects. Later calls from the list read objects_: a
// value change or an expression request is served for a single object, a command goes to each one.
// The objects stay referenced until the next fill or Detach, which also ends the subscription.
CGV_ExtraProps::CGV_ExtraProps(IKX_Publisher* publisher, IKX_UndoManager* undo, GvPainterContext* context)
    : publisher_(publisher), undo_(undo), context_(context) {
  if (publisher_) {
    publisher_->AddRef();
    subscribed_ = SUCCEEDED(publisher_->Subscribe(this));
  }
  if (undo_) undo_->AddRef();
}

CGV_ExtraProps::~CGV_ExtraProps() {
  // Detach needs publisher_ to unsubscribe, so it runs before the references are released.
  Detach();
  if (publisher_) publisher_->Release();
  if (undo_) undo_->Release();
}

// The publisher and undo references stay until the destructor. Since subscribed_ is cleared, a
// second call, such as the destructor's, does not unsubscribe again.
void CGV_ExtraProps::Detach() {
  SetObjects(nullptr, nullptr);
  context_ = nullptr;
  if (subscribed_ && publisher_) publisher_->Unsubscribe(this);
  subscribed_ = false;
}

STDMETHODIMP_(ULONG) CGV_ExtraProps::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CGV_ExtraProps::Release() {
  // The count is kept in a local because the members are gone after the delete.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CGV_ExtraProps::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Both bases carry their own IUnknown, so IUnknown is answered through the call-back table each
  // time; COM identity needs the same pointer for the same object.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(this);
  } else if (IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP CGV_ExtraProps::GetExpression(IKX_Property* item, IUnknown** expression) {
  if (expression) *expression = nullptr;
  if (!expression || objects_.size() != 1) return S_OK;
  IKcString* text = nullptr;
  pgvPropertyText(context_, objects_[0], item, &text);
  *expression = text;
  return S_OK;
}

STDMETHODIMP CGV_ExtraProps::OnNotify(uint32_t code, void* data, int32_t*) {
  if (code != KXN_PROPERTIES_FILLED || !data) return S_OK;
  auto* filled = static_cast<KX_PropertiesFilled*>(data);
  // A fill without a report or without objects still drops the objects held from the fill before.
  if (!context_ || !context_->reportLoaded || !filled->objects || !filled->objects[0]) {
    SetObjects(nullptr, nullptr);
    return S_OK;
  }
  // A call-back that another subscriber put there first is kept, but the objects are taken all the
  // same.
  if (!filled->extraCallBack) filled->extraCallBack = this;
  SetObjects(filled->objects, filled->list);
  return S_OK;
}

void CGV_ExtraProps::SetObjects(IUnknown** objects, IKX_PropertyList* list) {
  std::vector<IUnknown*> previous;
  // The old objects are released only after the new ones are referenced, so an object present in
  // both lists does not reach a count of zero in between.
  previous.swap(objects_);
  for (IUnknown** at = objects; at && *at; ++at) {
    (*at)->AddRef();
    objects_.push_back(*at);
  }
  for (IUnknown* object : previous) object->Release();
  if (objects_.size() != 1 || !list) return;
  IGV_GV_GraphGV* hook = nullptr;
  if (SUCCEEDED(objects_[0]->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) && hook) {
    hook->AttachPropertyList(list, 0);
    hook->Release();
  }
}

STDMETHODIMP CGV_ExtraProps::OnPropertyChanged(IKX_Property* item) {
  if (objects_.size() != 1) return S_OK;
  // The shown type takes the committed value; in graph-only mode that is the graph-only
  // object, which hands it to the report's type and then to the graph's.
  IMT_TypeQuery* type = nullptr;
  if (SUCCEEDED(objects_[0]->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) && type) {
    type->OnPropertyChanged(nullptr, item, 0);
    type->Release();
  }
  return S_OK;
}

STDMETHODIMP CGV_ExtraProps::OnPropertyCommand(IKX_Property* item, int code, KX_PropertyCommand* command) {
  const std::vector<IUnknown*> objects = objects_;
  for (IUnknown* object : objects) {
    IGV_GV_GraphGV* hook = nullptr;
    if (FAILED(object->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) || !hook) continue;
    // The last argument counts the shown objects, not those with a hook: with two shown and one
    // skipped above, the other still gets 1.
    hook->OnPropertyCommand(nullptr, item, code, reinterpret_cast<intptr_t>(command), objects.size() > 1 ? 1 : 0);
    hook->Release();
  }
  return S_OK;
}
