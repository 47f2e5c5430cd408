// The client, document and in-place site objects of an OLE control.
#include "ole/ole_sites.h"

#include <string.h>
#include <wchar.h>

#include "ole/call_guard.h"
#include "ole/ole_control.h"

namespace {

// The release runs through kxGuarded, as the object may live in another process. The pointer is
// nulled whatever comes of it.
template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) kxGuarded([&] { pointer->Release(); });
  pointer = nullptr;
}

// Calls a host slot: true when the host served it (its flag came back clear).
template <class Call>
bool host(KXOLECONTROL* control, Call&& call) {
  // Without a host nothing is served. The slot itself is not tested for null, unlike in `tell`
  // below, so the caller must use slots the host fills in.
  if (!control || !control->site) return false;
  // Starts as failed: a slot that returns without touching the flag counts as not served.
  int32_t failed = 1;
  call(control->site, &failed);
  return failed == 0;
}

bool isDocument(const KXOLECONTROL* control) { return control->sites.displayType == KX_OLE_DISPLAY_DOCUMENT; }

// The site objects share one count, kept with the owner; this is the number their AddRef and
// Release report. Once unbound they answer 0.
ULONG ownerAddRef(KXOLECONTROL* owner) { return owner ? static_cast<ULONG>(++owner->sites.comReferences) : 0; }
ULONG ownerRelease(KXOLECONTROL* owner) {
  if (!owner) return 0;
  // The count stops at zero, so a surplus release cannot take it below.
  if (owner->sites.comReferences > 0) --owner->sites.comReferences;
  return static_cast<ULONG>(owner->sites.comReferences);
}

// The common QueryInterface of the sites. An unbound site has nobody to ask and answers E_FAIL
// with a nulled `out`.
HRESULT ask(KXOLECONTROL* owner, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!owner) return E_FAIL;
  return kxOleControlQuery(owner, iid, out);
}

// The host's redraw of its control, unless the object is UI-active.
void redraw(KXOLECONTROL* control) {
  // A UI-active object paints in its own window, so the host is left alone.
  if (!control->sites.uiActive) control->RedrawRequest();
}

// Keeps the object that is active in place, for the frame and the UI window alike; a null object
// clears the entry.
HRESULT setActiveObject(KXOLECONTROL* control, IOleInPlaceActiveObject* object, LPCOLESTR name) {
  KXOLESITESET& sites = control->sites;
  releaseInto(sites.activeObject);
  sites.activeObject = object;
  sites.activeName = name;
  if (object) {
    object->AddRef();
    // Cleared first, so that an object that cannot name its window leaves none behind from its
    // predecessor.
    sites.activeWindow = nullptr;
    HWND window = nullptr;
    if (SUCCEEDED(kxGuarded([&] { return object->GetWindow(&window); }))) sites.activeWindow = window;
    // An embedded object's window is raised above its siblings without moving or resizing it; an
    // ActiveX control's window keeps its place.
    if (sites.activeWindow && !control->IsControl())
      SetWindowPos(sites.activeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // An object behind the system's handler (a server in a process of its own) gives its
    // in-place object through its active object only.
    if (!sites.inPlaceObject && sites.inPlaceActive)
      object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&sites.inPlaceObject));
  }
  return S_OK;
}

// S_OK means that the host answered; the window may still be null, and SetMenu checks for that.
HRESULT frameWindow(KXOLECONTROL* control, HWND* out) {
  HWND window = nullptr;
  if (!host(control, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetFrameWindow(s, &window, f); })) return E_FAIL;
  *out = window;
  return S_OK;
}

// Gives two answers: the return value says whether the host served the call, `*mdi` what it said.
// An unserved call leaves `*mdi` false, which InsertMenus accepts and SetMenu treats as an error.
bool frameIsMdi(KXOLECONTROL* control, bool* mdi) {
  int32_t answer = 0;
  const bool served =
      host(control, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetFrameIsTopLevel(s, &answer, f); });
  *mdi = answer != 0;
  return served;
}

// The window an in-place object shows in: the host's report window for an ActiveX
// control, the container window for an embedded object.
HWND siteWindow(KXOLECONTROL* control) {
  if (!control->IsControl()) return kxOleContainerWindow(control);
  HWND window = nullptr;
  if (!host(control, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetWindow(s, &window, f); })) return nullptr;
  return window;
}

// Asks the host for tool space on the frame or the document window. Null widths ask for nothing
// and are granted without a call.
HRESULT requestBorder(KXOLECONTROL* control, LPCBORDERWIDTHS widths, bool frame) {
  if (!widths) return S_OK;
  const RECT copy = *widths;
  const bool agreed = host(control, [&](IROIControlSite* s, int32_t* f) {
    if (frame) s->vtbl->RequestFrameBorderSpace(s, &copy, f);
    else s->vtbl->RequestUIWindowBorderSpace(s, &copy, f);
  });
  return agreed ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT setBorder(KXOLECONTROL* control, LPCBORDERWIDTHS widths, bool frame) {
  if (!widths) return S_OK;
  // The space is asked for again before it is set, so an object that skipped the request cannot
  // take space the host would refuse.
  const HRESULT requested = requestBorder(control, widths, frame);
  if (FAILED(requested)) return requested;
  const RECT copy = *widths;
  const bool set = host(control, [&](IROIControlSite* s, int32_t* f) {
    if (frame) s->vtbl->SetFrameBorderSpace(s, &copy, f);
    else s->vtbl->SetUIWindowBorderSpace(s, &copy, f);
  });
  return set ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT getBorder(KXOLECONTROL* control, LPRECT out, bool frame) {
  if (!out) return E_POINTER;
  // Read into a local, so the caller's rectangle is left as it was when the host does not serve
  // the call.
  RECT border = {};
  const bool served = host(control, [&](IROIControlSite* s, int32_t* f) {
    if (frame) s->vtbl->GetFrameBorder(s, &border, f);
    else s->vtbl->GetUIWindowBorder(s, &border, f);
  });
  if (!served) return E_FAIL;
  *out = border;
  return S_OK;
}

}  // namespace

// Finds the window that contains an embedded object: the host's own choice, or else the parent of
// the report window. A host that serves the first call with a null window falls through to the
// second. Null when neither gives a window.
HWND kxOleContainerWindow(KXOLECONTROL* control) {
  HWND window = nullptr;
  if (host(control, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetHostWindow(s, &window, f); }) && window)
    return window;
  HWND report = nullptr;
  if (!host(control, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetWindow(s, &report, f); }) || !report)
    return nullptr;
  return GetParent(report);
}

// The one place where interfaces of the control's sites are looked up, so that a site reaches its
// sister interfaces however the object came by it. The caller owns the reference in `*out`.
HRESULT kxOleControlQuery(KXOLECONTROL* control, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!control) return E_FAIL;
  KXOLESITESET& sites = control->sites;
  IUnknown* found = nullptr;
  // IUnknown is answered by the client site, the common identity of the sites that do not redirect
  // the question themselves.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) found = &sites.client;
  else if (IsEqualIID(iid, IID_IAdviseSink)) found = &control->adviseSink;
  else if (IsEqualIID(iid, IID_IOleDocumentSite)) {
    // Offered in document display and run mode only; otherwise the object gets E_NOINTERFACE and
    // activates as an ordinary embedded one.
    if (isDocument(control) && !control->RefreshDesignMode()) found = &sites.document;
  } else if (IsEqualIID(iid, IID_IOleInPlaceFrame)) found = &sites.frame;
  else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow)) found = &sites.uiWindow;
  else if (IsEqualIID(iid, IID_IOleInPlaceSite)) found = &sites.inPlaceSite;
  else found = static_cast<IUnknown*>(kxOleControlSiteLookup(control, iid));
  if (!found) return E_NOINTERFACE;
  found->AddRef();
  *out = found;
  return S_OK;
}

// Points the sites at their control, or at none when `owner` is null. From then on their methods
// fail instead of reaching a control that may be gone.
void KXOLESITESET::Bind(KXOLECONTROL* owner) {
  client.owner = document.owner = frame.owner = uiWindow.owner = inPlaceSite.owner = owner;
}

// Drops everything an activation left here, without asking the object to deactivate;
// InPlaceDeactivate has to run first where that is wanted.
void KXOLESITESET::ReleaseActivation() {
  releaseInto(activeObject);
  releaseInto(inPlaceObject);
  releaseInto(documentView);
  releaseInto(viewState);
  activeWindow = nullptr;
  activeName = nullptr;
  inPlaceActive = uiActive = 0;
  // The menu memory came from the owner's allocator, so this must happen while the client site
  // still knows its owner.
  if (menuGroup && client.owner) {
    client.owner->Free(menuGroup->entries);
    client.owner->Free(menuGroup);
  }
  menuGroup = nullptr;
}

// Asks the object to end its activation; the state itself is cleared by the callbacks the object
// then makes. Returns 0 also when nothing is active, KX_OLE_OBJECT_BUSY when the object's server
// turned the call away for now, and KX_OLE_VERB_OTHER on other failures.
int32_t KXOLESITESET::InPlaceDeactivate() {
  if (!inPlaceObject && inPlaceActive && client.owner && client.owner->object) {
    // In place without an in-place object of its own to ask (an object of a server in a
    // process of its own, through the system's handler): the object is asked to hide,
    // which ends its activation.
    IOleObject* shown = client.owner->object;
    // Held for the length of the call, as the object calls back into these sites while it hides.
    shown->AddRef();
    const HRESULT hidden = kxGuarded([&] {
      return shown->DoVerb(OLEIVERB_HIDE, nullptr, &client, 0, kxOleContainerWindow(client.owner), &position);
    });
    shown->Release();
    if (hidden == RPC_E_CALL_REJECTED || hidden == RPC_E_SERVERCALL_RETRYLATER) return KX_OLE_OBJECT_BUSY;
    return FAILED(hidden) ? KX_OLE_VERB_OTHER : 0;
  }
  if (!inPlaceObject) return 0;
  IOleInPlaceObject* object = inPlaceObject;
  // The object answers with OnInPlaceDeactivate, which releases `inPlaceObject`. Without this
  // reference the object could go in the middle of its own call.
  object->AddRef();
  HRESULT done = S_OK;
  // The user interface goes before the in-place state, so the menus and the tool space are given
  // back first.
  if (uiActive) kxGuarded([&] { return object->UIDeactivate(); });
  done = kxGuarded([&] { return object->InPlaceDeactivate(); });
  object->Release();
  if (done == RPC_E_CALL_REJECTED || done == RPC_E_SERVERCALL_RETRYLATER) return KX_OLE_OBJECT_BUSY;
  return FAILED(done) ? KX_OLE_VERB_OTHER : 0;
}

void KXOLESITESET::Unbind() {
  // The order matters: the object can still call sites that know their owner, the menu memory is
  // freed through that owner, and then the link is cut.
  InPlaceDeactivate();
  ReleaseActivation();
  Bind(nullptr);
}

// --- advise sink -------------------------------------------------------------------

namespace {

// The owner of a notification, when it has an object; its host is told only in run mode.
KXOLECONTROL* notified(KXIADVISESINK* sink, bool* runMode) {
  // Each notice passes through here. Null means that it is to be dropped, because the sink has no
  // owner or the owner has no object any more.
  KXOLECONTROL* owner = sink->Owner();
  if (!owner || !owner->object) return nullptr;
  *runMode = owner->RefreshDesignMode() == 0;
  return owner;
}

// A host slot of the sink's notifications; a host without that slot is not told.
template <class Slot>
int32_t tell(KXOLECONTROL* owner, Slot slot, int32_t code) {
  // Unlike `host`, a missing slot counts as success here, and the raw flag is returned so that the
  // caller can tell a negative one from the rest.
  IROIControlSite* site = owner->site;
  if (!site || !(site->vtbl->*slot)) return 0;
  int32_t failed = 0;
  (site->vtbl->*slot)(site, code, &failed);
  return failed;
}

}  // namespace

STDMETHODIMP_(void) KXIADVISESINK::OnViewChange(DWORD, LONG) {
  bool runMode = false;
  KXOLECONTROL* owner = notified(this, &runMode);
  // A redraw can make the object report another change; the flag breaks that circle by ignoring
  // notices that arrive while one is being handled.
  if (!owner || owner->sites.inViewChange) return;
  owner->sites.inViewChange = 1;
  // In design mode the host is not told, but the control is redrawn all the same.
  const int32_t failed = runMode ? tell(owner, &IROIControlSiteVtbl::OnViewChange, 7) : 0;
  // A negative flag is the host's way to stop the redraw; 0 and positive values let it go on.
  if (failed >= 0) owner->RedrawRequest();
  owner->sites.inViewChange = 0;
}

// This and the two notices below only pass the event to a host in run mode, each with its own
// code; nothing in the control changes.
STDMETHODIMP_(void) KXIADVISESINK::OnRename(IMoniker*) {
  bool runMode = false;
  if (KXOLECONTROL* owner = notified(this, &runMode); owner && runMode) tell(owner, &IROIControlSiteVtbl::OnRename, 9);
}

STDMETHODIMP_(void) KXIADVISESINK::OnSave() {
  bool runMode = false;
  if (KXOLECONTROL* owner = notified(this, &runMode); owner && runMode) tell(owner, &IROIControlSiteVtbl::OnSave, 8);
}

STDMETHODIMP_(void) KXIADVISESINK::OnClose() {
  bool runMode = false;
  if (KXOLECONTROL* owner = notified(this, &runMode); owner && runMode) tell(owner, &IROIControlSiteVtbl::OnClose, 10);
}

// --- client site -------------------------------------------------------------------

STDMETHODIMP KXIOLECLIENTSITE::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
// Counts twice: `refs` for this site alone, and the owner's shared count, which is the one
// returned. The other sites do the same.
STDMETHODIMP_(ULONG) KXIOLECLIENTSITE::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
// Nothing is deleted at zero: the sites are members of the owner's site set and live as long as it
// does.
STDMETHODIMP_(ULONG) KXIOLECLIENTSITE::Release() {
  if (refs > 0) --refs;
  return ownerRelease(owner);
}

// The object asks to be saved. In run mode the host hears of it first, with a code of its own (11,
// where the advise sink sends 8), but its answer does not hold the save back.
STDMETHODIMP KXIOLECLIENTSITE::SaveObject() {
  if (!owner) return E_FAIL;
  if (owner->object && !owner->RefreshDesignMode())
    host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnSave(s, 11, f); });
  owner->SaveObjectStorage();
  return S_OK;
}

STDMETHODIMP KXIOLECLIENTSITE::GetMoniker(DWORD, DWORD, IMoniker** out) {
  // Nulled before any return, since no case here gives a moniker.
  if (out) *out = nullptr;
  if (!owner) return E_FAIL;
  return isDocument(owner) ? E_NOTIMPL : E_FAIL;
}

STDMETHODIMP KXIOLECLIENTSITE::GetContainer(IOleContainer** out) {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return E_NOTIMPL;
  if (out) *out = nullptr;
  // The document windows of this layer keep no container object.
  return E_FAIL;
}

STDMETHODIMP KXIOLECLIENTSITE::ShowObject() {
  if (!owner) return E_FAIL;
  // In document display the view paints itself, so no redraw is asked for.
  if (!isDocument(owner)) owner->RedrawRequest();
  return S_OK;
}

STDMETHODIMP KXIOLECLIENTSITE::OnShowWindow(BOOL) {
  if (owner && isDocument(owner)) return S_OK;
  if (!owner) return E_FAIL;
  // Whether the object's own window opens or closes, the picture in the control is drawn anew.
  redraw(owner);
  return S_OK;
}

// Fits an embedded object into its place again after its size changed: the size comes from the
// object, the corner and the clip from the host. In document display the host's layout rules, so
// nothing is done.
STDMETHODIMP KXIOLECLIENTSITE::RequestNewObjectLayout() {
  if (owner && isDocument(owner)) return S_OK;
  if (!owner) return E_FAIL;
  IViewObject2* view = owner->view2;
  if (!view) return E_FAIL;
  SIZEL extent = {};
  const HRESULT measured = kxGuarded([&] { return view->GetExtent(owner->drawFormat.dwAspect, -1, nullptr, &extent); });
  if (FAILED(measured)) return measured;
  RECT layout = {}, clip = {};
  if (!host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetLayoutRect(s, &layout, f); }) ||
      !host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetClipRect(s, &clip, f); }))
    return E_FAIL;
  // The right and bottom of the host's layout are not used. With the layout at 10, 20 and an
  // extent of 300 by 200 the object gets 10, 20, 310, 220.
  const RECT position = {layout.left, layout.top, layout.left + extent.cx, layout.top + extent.cy};
  return owner->SetObjectRects(position, clip) == 0 ? S_OK : E_FAIL;
}

// --- document site -----------------------------------------------------------------

STDMETHODIMP KXIOLEDOCUMENTSITE::QueryInterface(REFIID iid, void** out) { return ask(owner, iid, out); }
STDMETHODIMP_(ULONG) KXIOLEDOCUMENTSITE::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIOLEDOCUMENTSITE::Release() {
  --refs;
  return ownerRelease(owner);
}

// Shows the object as a document view. The view is the given one, else the one already stored,
// else a new one from the object; it is stored in the site set and then laid out and shown.
STDMETHODIMP KXIOLEDOCUMENTSITE::ActivateMe(IOleDocumentView* given) {
  if (!owner) return E_FAIL;
  KXOLESITESET& sites = owner->sites;
  // Opened once and kept until ReleaseActivation. The stream is created when the storage has none
  // yet; without a storage the view simply gets no saved state.
  if (!sites.viewState && owner->storage) {
    static const wchar_t kStream[] = L"\x0003KXActiveXDocStream";
    const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    if (FAILED(owner->storage->OpenStream(kStream, nullptr, mode, 0, &sites.viewState)))
      owner->storage->CreateStream(kStream, mode | STGM_CREATE, 0, 0, &sites.viewState);
  }
  IOleDocumentView* view = given ? given : sites.documentView;
  if (view) {
    // Makes this branch equal to the other: CreateView also hands over a reference, so below
    // `view` holds exactly one that must be stored or released.
    view->AddRef();
    // The view needs its site before its state is applied.
    kxGuarded([&] { return view->SetInPlaceSite(&sites.inPlaceSite); });
    if (sites.viewState) kxGuarded([&] { return view->ApplyViewState(sites.viewState); });
  } else {
    IOleDocument* document = nullptr;
    if (!owner->object ||
        FAILED(owner->object->QueryInterface(IID_IOleDocument, reinterpret_cast<void**>(&document))) || !document)
      return E_FAIL;
    const HRESULT made = kxGuarded([&] { return document->CreateView(&sites.inPlaceSite, sites.viewState, 0, &view); });
    document->Release();
    if (FAILED(made) || !view) return E_OUTOFMEMORY;
  }
  if (sites.documentView != view) {
    // The reference taken above moves into the site set, so it is not released here.
    releaseInto(sites.documentView);
    sites.documentView = view;
  } else {
    view->Release();  // the stored view kept its reference
  }
  RECT layout = {};
  host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetLayoutRect(s, &layout, f); });
  kxGuarded([&] {
    view->UIActivate(TRUE);
    view->SetRect(&layout);
    return view->Show(TRUE);
  });
  return S_OK;
}

// --- in-place frame ----------------------------------------------------------------

STDMETHODIMP KXIOLEINPLACEFRAME::QueryInterface(REFIID iid, void** out) {
  // These three are claimed for the frame. The common lookup would answer IUnknown with the client
  // site and IOleInPlaceUIWindow with the document window's object.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceUIWindow))
    return ask(owner, IID_IOleInPlaceFrame, out);
  return ask(owner, iid, out);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACEFRAME::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACEFRAME::Release() {
  --refs;
  return ownerRelease(owner);
}

STDMETHODIMP KXIOLEINPLACEFRAME::GetWindow(HWND* out) {
  if (!out) return E_POINTER;
  if (!owner) return E_FAIL;
  return frameWindow(owner, out);
}
STDMETHODIMP KXIOLEINPLACEFRAME::ContextSensitiveHelp(BOOL enter) {
  if (!owner) return E_FAIL;
  return host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->ContextSensitiveHelp(s, enter, f); }) ? S_OK
                                                                                                          : E_FAIL;
}
STDMETHODIMP KXIOLEINPLACEFRAME::SetStatusText(LPCOLESTR text) {
  if (!owner) return E_FAIL;
  return host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->SetStatusText(s, text, f); }) ? S_OK : E_FAIL;
}
STDMETHODIMP KXIOLEINPLACEFRAME::EnableModeless(BOOL enable) {
  if (!owner) return E_FAIL;
  return host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->EnableModeless(s, enable, f); }) ? S_OK : E_FAIL;
}
// Called directly rather than through `host`, because the returned HRESULT counts here. E_NOTIMPL
// alone is no failure, but a host that leaves the flag untouched still ends in E_FAIL, as it
// starts at 1.
STDMETHODIMP KXIOLEINPLACEFRAME::TranslateAccelerator(LPMSG message, WORD id) {
  if (!owner || !owner->site) return E_FAIL;
  int32_t failed = 1, result = 0;
  const HRESULT called = owner->site->vtbl->TranslateAccelerator(owner->site, message, id, &result, &failed);
  return FAILED(called) && called != E_NOTIMPL ? E_FAIL : failed ? E_FAIL : S_OK;
}
STDMETHODIMP KXIOLEINPLACEFRAME::GetBorder(LPRECT out) {
  if (!owner) return E_FAIL;
  return getBorder(owner, out, true);
}
STDMETHODIMP KXIOLEINPLACEFRAME::RequestBorderSpace(LPCBORDERWIDTHS widths) {
  if (!owner) return E_FAIL;
  return requestBorder(owner, widths, true);
}
STDMETHODIMP KXIOLEINPLACEFRAME::SetBorderSpace(LPCBORDERWIDTHS widths) {
  if (!owner) return E_FAIL;
  return setBorder(owner, widths, true);
}
STDMETHODIMP KXIOLEINPLACEFRAME::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) {
  if (!owner) return E_FAIL;
  return setActiveObject(owner, object, name);
}

// Builds the container's share of the merged menu. The host first tells how many entries it has,
// then fills them in, and their popups go into `shared` in groups. The entries are kept in the
// site set, since SetMenu and RemoveMenus need them later.
STDMETHODIMP KXIOLEINPLACEFRAME::InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) {
  if (!owner) return E_FAIL;
  bool mdi = false;
  frameIsMdi(owner, &mdi);
  auto* group = static_cast<KXOLEMENUGROUP*>(owner->Alloc(sizeof(KXOLEMENUGROUP)));
  if (!group) return E_FAIL;
  // A second call without RemoveMenus in between replaces the old group, which is freed here.
  if (owner->sites.menuGroup) {
    owner->Free(owner->sites.menuGroup->entries);
    owner->Free(owner->sites.menuGroup);
  }
  owner->sites.menuGroup = group;
  HMENU counted = nullptr;
  if (host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetFrameMenu(s, &counted, f); })) {
    // A host that answers its frame menu itself gives no entries to merge.
    const intptr_t count = reinterpret_cast<intptr_t>(counted);
    // The slot's menu handle doubles as a number: a value of 3 means three entries to fetch, while
    // a real menu handle, or a value above 0x7FFF, counts as none.
    group->count = count > 0 && count <= 0x7FFF && !IsMenu(counted) ? static_cast<int16_t>(count) : 0;
  }
  if (group->count > 0) {
    group->entries = static_cast<KXOLEMENUENTRY*>(owner->Alloc(sizeof(KXOLEMENUENTRY) * group->count));
    // The array travels in the place of a menu handle, and the host writes the entries into it. If
    // the host fails, the merge goes on with no entries.
    if (!group->entries || !host(owner, [&](IROIControlSite* s, int32_t* f) {
          s->vtbl->SetFrameMenu(s, reinterpret_cast<HMENU>(group->entries), f);
        })) {
      owner->Free(group->entries);
      group->entries = nullptr;
      group->count = 0;
    }
  }
  // The container owns groups 0, 2 and 4 of the six widths; the object fills in the odd ones,
  // which are left untouched.
  if (widths) widths->width[0] = widths->width[2] = widths->width[4] = 0;
  if (!shared || !widths) return S_OK;
  UINT position = 0;
  // Inserts at a running position, so the order of the three loops below is the order in the menu
  // bar. It has to agree with the widths, by which the object finds its own places.
  auto insert = [&](const KXOLEMENUENTRY& entry) {
    wchar_t caption[128];
    wcsncpy(caption, entry.caption, 127);
    // A caption of 127 characters or more fills the copy without a terminator.
    caption[127] = L'\0';
    InsertMenuW(shared, position++, entry.flags | MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(entry.popup),
                caption);
  };
  // Takes the first entry of group 0 and no more, so this width is 0 or 1.
  for (int i = 0; i < group->count; ++i) {
    if (group->entries[i].popup && group->entries[i].group == 0) {
      insert(group->entries[i]);
      widths->width[0] = 1;
      break;
    }
  }
  // All entries of group 4 go into the middle width. For entries of groups 0, 4, 4 and 2 the
  // container's widths become 1, 2, 1 with an MDI frame and 1, 3, 0 without one.
  for (int i = 0; i < group->count; ++i) {
    if (group->entries[i].popup && group->entries[i].group == 4) {
      insert(group->entries[i]);
      ++widths->width[2];
    }
  }
  for (int i = 0; i < group->count; ++i) {
    if (group->entries[i].popup && group->entries[i].group == 2) {
      insert(group->entries[i]);
      // Remembered for SetMenu, which hands it to the MDI client as the popup that lists the
      // windows.
      group->windowPopup = group->entries[i].popup;
      if (mdi) widths->width[4] = 1;
      else ++widths->width[2];
      break;
    }
  }
  return S_OK;
}

// Puts the merged menu on the frame, or, when menu and descriptor are both null, the frame's own
// one back. OnUIDeactivate uses the second form.
STDMETHODIMP KXIOLEINPLACEFRAME::SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) {
  if (!owner) return E_FAIL;
  KXOLESITESET& sites = owner->sites;
  // Nothing was installed, so there is no saved menu; going on would take the frame's own menu
  // away.
  if (!shared && !descriptor && !sites.sharedMenuInstalled) return S_OK;
  bool mdi = false;
  HWND frame = nullptr;
  if (!frameIsMdi(owner, &mdi) || FAILED(frameWindow(owner, &frame))) return E_FAIL;
  HWND mdiClient = nullptr;
  // An MDI frame's menu is changed through its client window, which is looked for among the
  // frame's direct children by class name.
  if (mdi) {
    for (HWND child = frame ? ::GetWindow(frame, GW_CHILD) : nullptr; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[128] = {};
      GetClassNameW(child, name, 128);
      if (_wcsicmp(name, L"MDICLIENT") == 0) {
        mdiClient = child;
        break;
      }
    }
    if (!mdiClient) return E_FAIL;
  }
  HMENU show = nullptr;
  if (shared || descriptor) {
    // Saved before the change; the restoring call reads it from here.
    sites.savedFrameMenu = frame ? GetMenu(frame) : nullptr;
    sites.activeWindow = activeObject;
    show = shared;
  } else {
    show = sites.savedFrameMenu;
    sites.savedFrameMenu = nullptr;
    sites.activeWindow = nullptr;
  }
  if (mdi) {
    // The client window sets the frame's menu and moves its list of windows to the given popup.
    if (sites.menuGroup)
      SendMessageW(mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(show),
                   reinterpret_cast<LPARAM>(sites.menuGroup->windowPopup));
  } else if (frame && (show || !(shared || descriptor))) {
    // Restoring puts the frame's own menu back, also none: the shared menu is the
    // object's, which destroys it.
    ::SetMenu(frame, show);
  }
  sites.sharedMenuInstalled = shared || descriptor ? 1 : 0;
  // A changed menu bar is not repainted by itself.
  if (frame) DrawMenuBar(frame);
  // Taking a descriptor off a frame that had none is no failure (the system says E_FAIL).
  const HRESULT set = OleSetMenuDescriptor(descriptor, frame, activeObject, nullptr, nullptr);
  return descriptor ? set : S_OK;
}

// Takes the container's popups out of the shared menu before the object destroys it, and frees the
// entries InsertMenus kept.
STDMETHODIMP KXIOLEINPLACEFRAME::RemoveMenus(HMENU shared) {
  if (!owner) return E_FAIL;
  if (!shared) return S_OK;
  KXOLEMENUGROUP* group = owner->sites.menuGroup;
  if (!group) return E_FAIL;
  // Runs from the end, so a removal does not shift the positions still to be visited.
  for (int position = GetMenuItemCount(shared) - 1; position >= 0; --position) {
    HMENU popup = GetSubMenu(shared, position);
    for (int i = 0; i < group->count; ++i) {
      if (popup && group->entries[i].popup == popup) {
        // RemoveMenu only detaches the popup. DeleteMenu, or leaving it in, would destroy a menu
        // that is still the host's.
        RemoveMenu(shared, position, MF_BYPOSITION);
        break;
      }
    }
  }
  owner->Free(group->entries);
  owner->Free(group);
  owner->sites.menuGroup = nullptr;
  return S_OK;
}

// --- in-place UI window ------------------------------------------------------------

STDMETHODIMP KXIOLEINPLACEUIWINDOW::QueryInterface(REFIID iid, void** out) {
  // Claimed for this object, since the common lookup would answer IUnknown with the client site.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow)) return ask(owner, IID_IOleInPlaceUIWindow, out);
  return ask(owner, iid, out);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACEUIWINDOW::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACEUIWINDOW::Release() {
  --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIOLEINPLACEUIWINDOW::GetWindow(HWND* out) {
  if (!out) return E_POINTER;
  if (!owner) return E_FAIL;
  *out = siteWindow(owner);
  return *out ? S_OK : E_FAIL;
}
STDMETHODIMP KXIOLEINPLACEUIWINDOW::ContextSensitiveHelp(BOOL) { return owner ? E_NOTIMPL : E_FAIL; }
STDMETHODIMP KXIOLEINPLACEUIWINDOW::GetBorder(LPRECT out) {
  if (!owner) return E_FAIL;
  return getBorder(owner, out, false);
}
STDMETHODIMP KXIOLEINPLACEUIWINDOW::RequestBorderSpace(LPCBORDERWIDTHS widths) {
  if (!owner) return E_FAIL;
  return requestBorder(owner, widths, false);
}
STDMETHODIMP KXIOLEINPLACEUIWINDOW::SetBorderSpace(LPCBORDERWIDTHS widths) {
  if (!owner) return E_FAIL;
  return setBorder(owner, widths, false);
}
STDMETHODIMP KXIOLEINPLACEUIWINDOW::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) {
  if (!owner) return E_FAIL;
  return setActiveObject(owner, object, name);
}

// --- in-place site -----------------------------------------------------------------

STDMETHODIMP KXIOLEINPLACESITE::QueryInterface(REFIID iid, void** out) {
  // IOleWindow alone is redirected, because several sites derive from it; IUnknown keeps the
  // common identity of the client site.
  if (IsEqualIID(iid, IID_IOleWindow)) return ask(owner, IID_IOleInPlaceSite, out);
  return ask(owner, iid, out);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACESITE::AddRef() {
  ++refs;
  return ownerAddRef(owner);
}
STDMETHODIMP_(ULONG) KXIOLEINPLACESITE::Release() {
  if (refs > 0) --refs;
  return ownerRelease(owner);
}
STDMETHODIMP KXIOLEINPLACESITE::GetWindow(HWND* out) {
  if (!out) return E_POINTER;
  if (!owner) return E_FAIL;
  *out = siteWindow(owner);
  return *out ? S_OK : E_FAIL;
}
STDMETHODIMP KXIOLEINPLACESITE::ContextSensitiveHelp(BOOL) {
  if (!owner) return E_FAIL;
  return isDocument(owner) ? S_OK : E_NOTIMPL;
}
// S_FALSE makes the object open in a window of its own. That is the answer when in-place
// activation is switched off or the control shows another aspect than the content, for instance an
// icon.
STDMETHODIMP KXIOLEINPLACESITE::CanInPlaceActivate() {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return S_OK;
  return owner->sites.noInPlace || owner->drawFormat.dwAspect != DVASPECT_CONTENT ? S_FALSE : S_OK;
}
// Records the activation. In document display nothing is recorded here, as the view is managed by
// ActivateMe.
STDMETHODIMP KXIOLEINPLACESITE::OnInPlaceActivate() {
  if (owner && isDocument(owner)) return S_OK;
  if (!owner || !owner->object) return E_FAIL;
  KXOLESITESET& sites = owner->sites;
  host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnInPlaceActivate(s, 0, f); });
  releaseInto(sites.inPlaceObject);
  // May leave the pointer null, which is no failure: setActiveObject tries again with the active
  // object, provided `inPlaceActive` is set.
  owner->object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&sites.inPlaceObject));
  sites.inPlaceActive = 1;
  return S_OK;
}
STDMETHODIMP KXIOLEINPLACESITE::OnUIActivate() {
  if (!owner) return E_FAIL;
  // An ActiveX control never sets `uiActive`, so its redraws are not held back.
  if (owner->IsControl()) return S_OK;
  // The flag is raised after the host has agreed; a refusal leaves the control as it was.
  if (!host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnUIActivate(s, f); })) return E_FAIL;
  owner->sites.uiActive = 1;
  return S_OK;
}
// Tells the object where it shows and with which frame. The three host answers are fetched before
// any interface is handed out, so a failure leaves both pointers null and no reference to give
// back.
STDMETHODIMP KXIOLEINPLACESITE::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                 LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (frame) *frame = nullptr;
  if (document) *document = nullptr;
  if (!owner) return E_FAIL;
  if (!frame || !document || !position || !clip || !info) return E_POINTER;
  KXOLESITESET& sites = owner->sites;
  RECT place = sites.position;
  const RECT cut = sites.clip;
  int32_t mdi = 0;
  HWND frameWin = nullptr;
  HACCEL table = nullptr;
  int32_t entries = 0;
  if (!host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetFrameIsTopLevel(s, &mdi, f); }) ||
      !host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetFrameWindow(s, &frameWin, f); }) ||
      !host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetAccelerators(s, &table, &entries, f); }))
    return E_FAIL;
  // This reference and the one on the UI window belong to the caller, who has to release them.
  sites.frame.AddRef();
  *frame = &sites.frame;
  sites.uiWindow.AddRef();
  *document = &sites.uiWindow;
  int32_t own = 0;
  host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->CanInPlaceActivate(s, &own, f); });
  HWND window = nullptr;
  // Picks the window whose device context converts the position: the container window for an
  // embedded object or when the host says so, else the report window.
  if (!owner->IsControl() || own) window = kxOleContainerWindow(owner);
  else host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetWindow(s, &window, f); });
  if (HDC dc = GetDC(window)) {
    // A RECT is read as two points, its corners. The conversion works on the copy, so the stored
    // position keeps its logical units.
    LPtoDP(dc, reinterpret_cast<POINT*>(&place), 2);
    ReleaseDC(window, dc);
  }
  *position = place;
  *clip = cut;
  info->fMDIApp = mdi ? TRUE : FALSE;
  info->hwndFrame = frameWin;
  info->haccel = table;
  info->cAccelEntries = static_cast<UINT>(entries);
  return S_OK;
}
STDMETHODIMP KXIOLEINPLACESITE::Scroll(SIZE extent) {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return E_NOTIMPL;
  return host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->Scroll(s, extent.cx, extent.cy, f); }) ? S_OK
                                                                                                           : E_NOTIMPL;
}
// Undoes OnUIActivate. The host is told but cannot object, a redraw is marked as due, and the
// frame gets its own menu back.
STDMETHODIMP KXIOLEINPLACESITE::OnUIDeactivate(BOOL) {
  if (!owner) return E_FAIL;
  if (owner->IsControl()) return S_OK;
  host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnUIDeactivate(s, f); });
  owner->sites.uiActive = 0;
  owner->sites.redrawNeeded = 1;
  return owner->sites.frame.SetMenu(nullptr, nullptr, nullptr);
}
// The last callback of an activation. The host is told twice: once before the state is cleared and
// once after.
STDMETHODIMP KXIOLEINPLACESITE::OnInPlaceDeactivate() {
  if (!owner) return E_FAIL;
  KXOLESITESET& sites = owner->sites;
  host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnDeactivated(s, 0, f); });
  // Here the stored reference goes, while InPlaceDeactivate may still be inside the object; it
  // holds one of its own for that reason.
  releaseInto(sites.inPlaceObject);
  sites.inPlaceActive = 0;
  if (isDocument(owner) && sites.documentView) {
    IOleDocumentView* view = sites.documentView;
    kxGuarded([&] {
      // The view is hidden but stays stored, so a later ActivateMe can show it again.
      view->Show(FALSE);
      return view->UIActivate(FALSE);
    });
  }
  host(owner, [](IROIControlSite* s, int32_t* f) { s->vtbl->OnInPlaceDeactivate(s, f); });
  // The object may have been edited in place, so its cached picture is no longer good and the
  // control is drawn anew.
  owner->cacheStale = 1;
  owner->Invalidate();
  return S_OK;
}
STDMETHODIMP KXIOLEINPLACESITE::DiscardUndoState() {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return E_NOTIMPL;
  HRESULT answer = E_FAIL;
  if (owner->site) {
    int32_t failed = 1;
    // The returned HRESULT decides here, so the slot is called directly and the flag is not looked
    // at; DeactivateAndUndo works the same way.
    answer = owner->site->vtbl->DiscardUndoState(owner->site, 0, &failed);
  }
  return FAILED(answer) ? E_FAIL : S_OK;
}
STDMETHODIMP KXIOLEINPLACESITE::DeactivateAndUndo() {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return S_OK;
  HRESULT answer = E_FAIL;
  if (owner->site) {
    int32_t failed = 1;
    answer = owner->site->vtbl->DeactivateAndUndo(owner->site, 0, &failed);
  }
  return FAILED(answer) ? E_FAIL : S_OK;
}
// The object wants another place or size. The host is told, its clip is fetched, both rectangles
// are stored, and the object is then given them, since it moves when SetObjectRects is called and
// not before.
STDMETHODIMP KXIOLEINPLACESITE::OnPosRectChange(LPCRECT rect) {
  if (!owner) return E_FAIL;
  if (isDocument(owner)) return E_NOTIMPL;
  if (!rect) return E_POINTER;
  KXOLESITESET& sites = owner->sites;
  // Any other size mode keeps the change from the host, but the object still gets its rectangle.
  if (sites.sizeMode == 0)
    host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->OnPositionRectChange(s, rect, f); });
  RECT clip = sites.clip;
  if (!host(owner, [&](IROIControlSite* s, int32_t* f) { s->vtbl->GetClipRect(s, &clip, f); })) return E_FAIL;
  sites.position = *rect;
  sites.clip = clip;
  IOleInPlaceObject* object = sites.inPlaceObject;
  // Without an in-place object the stored rectangles wait for GetWindowContext, which reads them
  // at the next activation.
  if (!object) return S_OK;
  return kxGuarded([&] { return object->SetObjectRects(rect, &clip); });
}
