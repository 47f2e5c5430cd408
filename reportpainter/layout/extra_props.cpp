// The painter's extra properties object.
#include "layout/extra_props.h"

CGV_ExtraProps::CGV_ExtraProps(IKX_Publisher* publisher, IKX_UndoManager* undo, GvPainterContext* context)
    : publisher_(publisher), undo_(undo), context_(context) {
  if (publisher_) {
    publisher_->AddRef();
    subscribed_ = SUCCEEDED(publisher_->Subscribe(this));
  }
  if (undo_) undo_->AddRef();
}

CGV_ExtraProps::~CGV_ExtraProps() {
  if (publisher_) {
    if (subscribed_) publisher_->Unsubscribe(this);
    publisher_->Release();
  }
  if (undo_) undo_->Release();
}

STDMETHODIMP CGV_ExtraProps::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(this);
  } else if (IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

STDMETHODIMP CGV_ExtraProps::GetExpression(IKX_Property*, IUnknown** expression) {
  if (expression) *expression = nullptr;
  return E_FAIL;
}

STDMETHODIMP CGV_ExtraProps::OnNotify(uint32_t code, void* data, int32_t*) {
  if (code != KXN_PROPERTIES_FILLED || !data) return S_OK;
  auto* filled = static_cast<KX_PropertiesFilled*>(data);
  if (!context_ || !context_->reportLoaded || !filled->objects || !filled->objects[0]) return S_OK;
  if (!filled->extraCallBack) filled->extraCallBack = this;
  return S_OK;
}
