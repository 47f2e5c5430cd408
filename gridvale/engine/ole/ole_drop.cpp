// The drop source and drop target of an OLE control.
#include "ole/ole_drop.h"

#include "ole/ole_clipboard.h"

namespace {

// The effect a key state asks for: move; copy with Ctrl; link with Ctrl and Shift.
DWORD effectOf(DWORD keys) {
  // The pair is tested before Ctrl alone, because Ctrl+Shift satisfies the Ctrl test too and would
  // come out as a copy.
  if ((keys & MK_CONTROL) && (keys & MK_SHIFT)) return DROPEFFECT_LINK;
  if (keys & MK_CONTROL) return DROPEFFECT_COPY;
  return DROPEFFECT_MOVE;
}

// The host's answer to a drag notice: false when the call failed (`*refused` untouched),
// else `*refused` set for a negative answer. Without a host the drag is accepted.
bool askHost(IROIControlSite* site,
             HRESULT (STDMETHODCALLTYPE* IROIControlSiteVtbl::*slot)(IROIControlSite*, int32_t, int32_t*), int32_t code,
             bool* refused) {
  *refused = false;
  // A host that leaves the slot empty agrees by default, just as a missing host does.
  if (!site || !(site->vtbl->*slot)) return true;
  int32_t failed = 0;
  // Two answers come back: `failed` tells whether the call itself worked, the return value whether
  // the host agrees. With `failed` 0 and an answer of -1 the drag is refused; with `failed` 1 the
  // answer is not looked at.
  const HRESULT answer = (site->vtbl->*slot)(site, code, &failed);
  if (failed) return false;
  *refused = answer < 0;
  return true;
}

// The shared QueryInterface of both drag objects: each knows IUnknown and its one interface. `out`
// is nulled before the test, so a refused caller never keeps an old pointer, and success hands
// over a reference.
template <class I>
HRESULT answerFor(I* self, REFIID own, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, own)) return E_NOINTERFACE;
  *out = self;
  self->AddRef();
  return S_OK;
}

}  // namespace

// --- the drop source -----------------------------------------------------------------------

STDMETHODIMP KXIOLEDROPSOURCE::QueryInterface(REFIID iid, void** out) {
  return answerFor(static_cast<IDropSource*>(this), IID_IDropSource, iid, out);
}

// The system asks this again and again during a drag. Escape is tested first, so it cancels even
// when the button comes up at the same moment.
STDMETHODIMP KXIOLEDROPSOURCE::QueryContinueDrag(BOOL escape, DWORD keys) {
  if (escape) return DRAGDROP_S_CANCEL;
  if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

// Picks one host slot by the order move, copy, link, so an effect with several bits set gives the
// first of them. S_OK tells the system that the cursor is already set; in every other case its
// default cursors are used.
STDMETHODIMP KXIOLEDROPSOURCE::GiveFeedback(DWORD effect) {
  IROIControlSite* site = owner_ ? owner_->site : nullptr;
  if (!site) return DRAGDROP_S_USEDEFAULTCURSORS;
  HRESULT(STDMETHODCALLTYPE * feedback)(IROIControlSite*, int32_t*) = nullptr;
  if (effect & DROPEFFECT_MOVE) feedback = site->vtbl->GiveMoveFeedback;
  else if (effect & DROPEFFECT_COPY) feedback = site->vtbl->GiveCopyFeedback;
  else if (effect & DROPEFFECT_LINK) feedback = site->vtbl->GiveLinkFeedback;
  if (!feedback) return DRAGDROP_S_USEDEFAULTCURSORS;
  int32_t failed = 0;
  const HRESULT set = feedback(site, &failed);
  return !failed && set ? S_OK : DRAGDROP_S_USEDEFAULTCURSORS;
}

// --- the drop target -----------------------------------------------------------------------

KXIOLEDROPTARGET::~KXIOLEDROPTARGET() {
  // The system must forget this target before its memory goes, or the window would stay registered
  // with a dead object.
  Update(0);
  Let();
}

// Drops the data object of the present drag. A null `held_` also means "no accepted drag", which
// DragOver, DragLeave and Drop test.
void KXIOLEDROPTARGET::Let() {
  if (held_) held_->Release();
  held_ = nullptr;
}

STDMETHODIMP KXIOLEDROPTARGET::QueryInterface(REFIID iid, void** out) {
  return answerFor(static_cast<IDropTarget*>(this), IID_IDropTarget, iid, out);
}

// Starts a drag over the control. `held_` is set last, after the host has agreed and its window is
// known, so on every earlier return the notices that follow treat the drag as not accepted.
STDMETHODIMP KXIOLEDROPTARGET::DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  if (!owner_ || !effect) return E_FAIL;
  Let();
  // The control's own object is being dragged; dropping it back onto the same control is refused.
  if (dragging_) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  bool refused = false;
  // When the host call fails, the effect stays as the caller passed it and nothing is held.
  if (!askHost(owner_->site, &IROIControlSiteVtbl::OnDragEnter, 2, &refused)) return S_OK;
  if (refused) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  *effect = effectOf(keys);
  HWND window = nullptr;
  if (IROIControlSite* site = owner_->site; site && site->vtbl->GetWindow) {
    int32_t failed = 0;
    site->vtbl->GetWindow(site, &window, &failed);
    if (failed) return E_FAIL;
  }
  held_ = data;
  if (held_) held_->AddRef();
  if (window) {
    BringWindowToTop(window);
    UpdateWindow(window);
  }
  return S_OK;
}

STDMETHODIMP KXIOLEDROPTARGET::DragOver(DWORD keys, POINTL, DWORD* effect) {
  if (!owner_ || !effect) return E_FAIL;
  if (!held_) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  bool refused = false;
  if (!askHost(owner_->site, &IROIControlSiteVtbl::OnDragOver, 3, &refused)) return S_OK;
  *effect = refused ? DROPEFFECT_NONE : effectOf(keys);
  return S_OK;
}

STDMETHODIMP KXIOLEDROPTARGET::DragLeave() {
  if (!owner_) return E_FAIL;
  if (!held_) return S_OK;
  bool refused = false;
  // A refusal means nothing here, since the drag is leaving anyway. If the host call fails the
  // data stays held until the next DragEnter or Update(0).
  if (askHost(owner_->site, &IROIControlSiteVtbl::OnDragLeave, 4, &refused)) Let();
  return S_OK;
}

STDMETHODIMP KXIOLEDROPTARGET::Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  if (!owner_ || !effect) return E_FAIL;
  *effect = DROPEFFECT_NONE;
  if (!held_) return E_FAIL;
  // The caller keeps `data` alive for the length of this call, so the held reference can go before
  // the data is used.
  Let();
  if (IROIControlSite* site = owner_->site; site && site->vtbl->OnDrop) {
    int32_t failed = 0;
    const HRESULT answer = site->vtbl->OnDrop(site, &failed);
    // The host turned the drop down: the call succeeds, but the effect stays DROPEFFECT_NONE, so
    // the source does not take it for a move.
    if (failed || answer < 0) return S_OK;
  }
  const bool link = (keys & MK_SHIFT) && (keys & MK_CONTROL);
  if (owner_->CreateFromData(data, link ? 1 : 0) != 0) return E_FAIL;
  if (owner_->object) owner_->object->SetHostNames(L"Gridvale", L"Gridvale");
  owner_->Invalidate();
  if (IROIControlSite* site = owner_->site; site && site->vtbl->OnObjectChanged) {
    int32_t failed = 0;
    site->vtbl->OnObjectChanged(site, 0, &failed);
  }
  *effect = effectOf(keys);
  return S_OK;
}

int32_t KXIOLEDROPTARGET::Update(int32_t wanted) {
  if (!wanted) {
    Let();
    if (registered_) {
      RevokeDragDrop(registered_);
      // Pairs with the lock taken at registration; the two must stay balanced.
      CoLockObjectExternal(this, FALSE, TRUE);
      registered_ = nullptr;
    }
    return 0;
  }
  HWND window = nullptr;
  IROIControlSite* site = owner_ ? owner_->site : nullptr;
  // Starts as failed, so a missing site or an empty slot ends in KX_OLE_NO_DROP_WINDOW as well.
  int32_t failed = 1;
  if (site && site->vtbl->GetWindow) site->vtbl->GetWindow(site, &window, &failed);
  if (failed || !window) return KX_OLE_NO_DROP_WINDOW;
  if (registered_ == window) return 0;
  // The host has another window now, so the old registration goes first.
  if (registered_) Update(0);
  CoLockObjectExternal(this, TRUE, FALSE);
  if (SUCCEEDED(RegisterDragDrop(window, this))) {
    registered_ = window;
  } else {
    CoLockObjectExternal(this, FALSE, TRUE);
  }
  return 0;
}

int32_t KXIOLEDROPTARGET::DoDragDrop(KXIOLEDROPSOURCE* source) {
  if (!owner_ || !owner_->object || !source) return KX_OLE_NO_DRAG_DATA;
  // Makes DragEnter refuse this control as the target while the drag runs; each way out below
  // clears it.
  dragging_ = true;
  KXOLEXFEROBJ* transfer = KXOLEXFEROBJ::Create(owner_->object, owner_->storage, nullptr, nullptr);
  if (!transfer) {
    dragging_ = false;
    return KX_OLE_NO_DRAG_DATA;
  }
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT done = ::DoDragDrop(transfer, source, DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  transfer->Release();
  const bool moved = done == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE;
  // Both DRAGDROP codes are success codes, so FAILED is false for them. A drop with
  // DROPEFFECT_COPY gives 0 and keeps the object; one with DROPEFFECT_MOVE gives KX_OLE_DRAG_MOVED
  // and releases it.
  int32_t result = FAILED(done) ? static_cast<int32_t>(done) : 0;
  if (done == DRAGDROP_S_DROP && moved) result = KX_OLE_DRAG_MOVED;
  if (done == DRAGDROP_S_CANCEL) result = KX_OLE_DRAG_CANCELLED;
  if (!FAILED(done) && moved) owner_->ReleaseObject();
  dragging_ = false;
  return result;
}
