// The OLE control object: creation, inserting and opening its object, and drawing it.
#include "ole/ole_control.h"

#include "ole/call_guard.h"
#include "ole/ink_picture.h"
#include "ole/ole_control_persist.h"
#include "ole/message_filter.h"
#include "ole/ole_drop.h"
#include "ole/ole_storage.h"

#include <ocidl.h>
#include <olectl.h>
#include <string.h>
#include <wchar.h>

namespace {

// Keeps one OLE object or ActiveX control together with its storage, view interfaces and site
// connections, from creation through drawing and verbs to release. InsertNew, InsertOleControl and
// Open first empty the control with ReleaseObject, then obtain object and storage in their own way
// and finish in Complete, which fetches the view interfaces and connects the notifications. View
// changes come back through RedrawRequest, which marks the cached bitmap stale, and the next Draw
// on a screen builds it again. ReleaseObject undoes all of this in a fixed order and also cleans
// up after failed creations.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Takes the pointer by reference so the member itself becomes null and a second release does
// nothing. A null pointer is allowed.
template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// The caller owns the one reference returned; null stands for any failure.
IStorage* temporaryStorage() {
  IStorage* storage = nullptr;
  return SUCCEEDED(kxOleCreateTemporaryStorage(0, &storage)) ? storage : nullptr;
}

// An object whose presentation comes through a cache that was asked for any format (the
// default handler's, for an object of a server in a process of its own) is given a
// metafile picture entry too, filled at once when the object runs: a cache entry of no
// format takes no data on every system.
void cacheMetafilePicture(IOleObject* object) {
  IOleCache* cache = nullptr;
  if (FAILED(object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache))) || !cache) return;
  FORMATETC picture = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  DWORD connection = 0;
  // The result is ignored, so an object that refuses the extra entry is still inserted.
  cache->Cache(&picture, ADVF_PRIMEFIRST, &connection);
  cache->Release();
}

}  // namespace

const QFCPPMEMVtbl KXOLECONTROL::kVtbl = {emptyHook, KXOLECONTROL::DeletingDestructor};

KXOLECONTROL::KXOLECONTROL() noexcept
    : applicationData(nullptr),
      object(nullptr),
      view(nullptr),
      view2(nullptr),
      storage(nullptr),
      persistStorage(nullptr),
      drawFormat{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL},
      miscStatus(0),
      isControl(0),
      linkKind(0),
      drawing(0),
      status(1),
      designMode(1),
      site(nullptr),
      adviseSink(this),
      adviseCookie(0),
      cacheWidth(0),
      cacheHeight(0),
      cacheBitmap(nullptr),
      cacheStale(0),
      runningLocked(0),
      eventConnection(0),
      linkSourceAvailable(0),
      dropTargetWanted(0),
      contentsAllowed(KX_OLE_CONTENTS_EITHER),
      linkUpdate(KX_OLE_LINK_AUTOMATIC),
      dropTarget(nullptr) {
  vtbl = &kVtbl;
  sites.Bind(this);
  controlSites.Bind(this);
}

int32_t KXOLECONTROL::Create(KXOLECONTROL** out) {
  // A missing out pointer is answered with the no-memory code; past this point a failure leaves
  // the caller's pointer null.
  if (!out) return KX_OLE_NO_MEMORY;
  *out = nullptr;
  KXROIAPPLICATION* application = roiCurrentApplication();
  if (!application || !application->OleData()) return ROI_NOT_ATTACHED;
  auto* control = new (application) KXOLECONTROL;
  if (!control) return KX_OLE_NO_MEMORY;
  control->applicationData = application->OleData();
  *out = control;
  return 0;
}

// The order matters: the drop target goes while the site is still held, the object goes while the
// site sets are still bound because its release deactivates through them, and the site's reference
// is dropped last before the memory is handed back.
void* GV_THISCALL KXOLECONTROL::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* control = static_cast<KXOLECONTROL*>(self);
  // A control that took drops is no drop target any more.
  control->SetDropTarget(0);
  delete control->dropTarget;
  control->dropTarget = nullptr;
  control->ReleaseObject();
  control->sites.Unbind();
  control->controlSites.Unbind();
  control->SetSite(nullptr);
  return QFCPPMEM::Destroy(self, flags);
}

// The answer is not counted: AddRef and Release return fixed numbers, since the sink is a member
// of the control. Whoever holds it must therefore be disconnected before the control goes, which
// ReleaseObject does.
STDMETHODIMP KXIADVISESINK::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IAdviseSink)) return E_NOINTERFACE;
  *out = static_cast<IAdviseSink*>(this);
  return S_OK;
}

void KXOLECONTROL::RedrawRequest() {
  // Drawing an object can itself report a view change; without this test each paint would mark its
  // own picture stale and ask for another. Requests are also dropped while the object is
  // UI-active.
  if (drawing || sites.uiActive) return;
  // Marked before the site is asked, so a site that repaints at once does not get the old bitmap.
  cacheStale = 1;
  Invalidate();
}

// Works on an empty or half-built control too, which is why the creation methods call it on
// failure. The container's settings, such as the contents allowed and the link update mode, are
// kept.
void KXOLECONTROL::ReleaseObject() {
  controlSites.releasing = 1;
  kxInkRelease(this);
  kxOleDisconnectControlEvents(this);
  sites.InPlaceDeactivate();
  sites.ReleaseActivation();
  // Both notification connections are cut while the interfaces they were made on are still held.
  if (view) view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
  if (object && adviseCookie) object->Unadvise(adviseCookie);
  adviseCookie = 0;
  if (cacheBitmap) DeleteObject(cacheBitmap);
  cacheBitmap = nullptr;
  cacheWidth = cacheHeight = 0;
  cacheStale = 0;
  // Balances the single lock DoVerb took; the last argument lets the final unlock close the
  // object.
  if (object && runningLocked) OleLockRunning(object, FALSE, TRUE);
  runningLocked = 0;
  releaseInto(view2);
  releaseInto(view);
  if (object) {
    // Closed without saving and while it still has its client site; only then is the site taken
    // away.
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
  }
  releaseInto(object);
  // The object is released before the storages it lives in, and the sub-storage before the storage
  // that contains it.
  releaseInto(persistStorage);
  releaseInto(storage);
  isControl = 0;
  linkKind = 0;
  linkSourceAvailable = 0;
  miscStatus = 0;
  controlSites.releasing = 0;
}

// The new reference is taken before the old one is dropped, so setting the same site again cannot
// destroy it in between. Null just lets go of the current site.
void KXOLECONTROL::SetSite(IROIControlSite* newSite) {
  if (newSite) newSite->vtbl->AddRef(newSite);
  if (site) site->vtbl->Release(site);
  site = newSite;
}

int32_t KXOLECONTROL::Invalidate() {
  if (!site) return -99;
  int32_t failed = 0;
  site->vtbl->Invalidate(site, &failed);
  return failed;
}

int32_t KXOLECONTROL::RefreshDesignMode() {
  if (site) {
    // Starts from the known mode and is stored only when the site reports no failure, so the last
    // good answer survives a site that cannot tell.
    int32_t failed = 0, mode = designMode;
    site->vtbl->GetDesignMode(site, &mode, &failed);
    if (!failed) designMode = mode;
  }
  return designMode;
}

void KXOLECONTROL::Announce() {
  Invalidate();
  if (site) {
    int32_t failed = 0;
    site->vtbl->OnObjectChanged(site, 0, &failed);
  }
}

// The view objects and the misc status of a new or loaded object.
int32_t KXOLECONTROL::Complete() {
  // The caller must have set the object, and also the link kind, which is read below. The answers
  // of these calls are not checked: either view pointer may stay null, and Draw takes whichever it
  // finds.
  object->GetMiscStatus(DVASPECT_CONTENT, &miscStatus);
  object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view2));
  object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
  // Tells OLE that the object is embedded in a container, which would be untrue of a link.
  if (linkKind == 0) OleSetContainedObject(object, TRUE);
  // Repeats what InsertNew, InsertOleControl and Open already gave, but CreateFromData creates its
  // object without a client site and gets it only here.
  object->SetClientSite(&sites.client);
  object->Advise(&adviseSink, &adviseCookie);
  if (view) view->SetAdvise(DVASPECT_CONTENT, 0, &adviseSink);
  AdjustDrawAspect();
  return 0;
}

int32_t KXOLECONTROL::InsertNew(const wchar_t* progId) {
  // The old object is gone even when the ProgID then proves unknown.
  ReleaseObject();
  RefreshDesignMode();
  CLSID clsid;
  if (!progId || !*progId || FAILED(CLSIDFromProgID(progId, &clsid))) return KX_OLE_UNKNOWN_PROGID;
  storage = temporaryStorage();
  if (!storage) return KX_OLE_NO_STORAGE;
  // Drawn in the display type's aspect; a drawing cache names no format of its own.
  FORMATETC drawn = {0, nullptr, drawFormat.dwAspect, -1, TYMED_NULL};
  const HRESULT created = OleCreate(clsid, IID_IOleObject, OLERENDER_DRAW, &drawn, &sites.client, storage,
                                    reinterpret_cast<void**>(&object));
  if (FAILED(created) || !object) {
    object = nullptr;
    // There is no object to release here, but the temporary storage just made must go.
    ReleaseObject();
    return KX_OLE_CANNOT_CREATE;
  }
  cacheMetafilePicture(object);
  Complete();
  Announce();
  return 0;
}

int32_t KXOLECONTROL::InsertOleControl(const CLSID& requested) {
  ReleaseObject();
  RefreshDesignMode();
  CLSID clsid = requested;
  CLSID converted;
  // A class registered as automatically converted to another is created as that other class, and
  // the new class id is also the one written to the storage below.
  if (OleGetAutoConvert(requested, &converted) == S_OK) clsid = converted;
  IUnknown* unknown = nullptr;
  if (FAILED(
          CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unknown))) ||
      !unknown)
    return KX_OLE_CONTROL_NOT_CREATED;
  // The object keeps its own reference, so the first interface is released whatever the answer
  // was.
  const HRESULT asked = unknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  unknown->Release();
  if (FAILED(asked) || !object) {
    object = nullptr;
    return KX_OLE_CONTROL_NO_OBJECT;
  }
  isControl = 1;
  object->SetClientSite(&sites.client);  // controls want their site before their data
  storage = temporaryStorage();
  IPersistStorage* persist = nullptr;
  IPersistStreamInit* streamInit = nullptr;
  if (storage && SUCCEEDED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
    const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    wchar_t name[64];
    // The control's data gets a sub-storage of its own, kept in persistStorage for as long as the
    // object lives; SaveObjectStorage later prefers it over the outer storage.
    if (kxOleControlStorageName(name, 64) && SUCCEEDED(storage->CreateStorage(name, mode, 0, 0, &persistStorage)) &&
        SUCCEEDED(persist->InitNew(persistStorage))) {
      // Saving straight after InitNew leaves the class id and the initial state in the
      // sub-storage. SaveCompleted then lets the object use its storage again, which a save
      // suspends.
      WriteClassStg(persistStorage, clsid);
      OleSave(persist, persistStorage, FALSE);
      persist->SaveCompleted(nullptr);
    }
    persist->Release();
  } else if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&streamInit)))) {
    // A control that persists to a stream must be initialised before it is used, just as with a
    // storage.
    streamInit->InitNew();
    streamInit->Release();
  }
  if (FAILED(OleRun(object))) {
    ReleaseObject();
    return KX_OLE_CONTROL_NOT_RUN;
  }
  IOleCache* cache = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache))) && cache) {
    FORMATETC format = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD connection = 0;
    // The entry is made without asking for data; InitCache then fills the cache from the object's
    // own data object.
    cache->Cache(&format, ADVF_NODATA, &connection);
    IDataObject* data = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) && data) {
      cache->InitCache(data);
      data->Release();
    }
    cache->Release();
  }
  Complete();
  // A control without events or connection points still works: the code is kept.
  eventConnection = kxOleConnectControlEvents(this);
  return 0;
}

int32_t KXOLECONTROL::Open(const wchar_t* path) {
  ReleaseObject();
  RefreshDesignMode();
  if (!path || !*path) return KX_OLE_NO_FILE;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return KX_OLE_NO_FILE;
  // Both checks come before the file is opened, so a directory or sector chain that loops never
  // reaches the system's storage code.
  if (StgIsStorageFile(path) != S_OK || kxOleCompoundFileAtPathSound(path) == 0) return KX_OLE_NOT_COMPOUND_FILE;
  // Opened for writing and exclusively: the file stays locked against others until ReleaseObject
  // drops the storage.
  if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)) || !storage) {
    storage = nullptr;
    return KX_OLE_CANNOT_OPEN_FILE;
  }
  // A compound file that names no class holds no object.
  CLSID clsid = CLSID_NULL;
  // The tests run in order, so OleLoad is only tried once the storage has named a class.
  if (FAILED(ReadClassStg(storage, &clsid)) || IsEqualCLSID(clsid, CLSID_NULL) ||
      FAILED(OleLoad(storage, IID_IOleObject, &sites.client, reinterpret_cast<void**>(&object))) || !object) {
    object = nullptr;
    ReleaseObject();
    return KX_OLE_LOAD_FAILED;
  }
  // Must precede Complete, which treats the object as embedded unless the link kind is already
  // set.
  LinkSetUp();
  Complete();
  Announce();
  return 0;
}

int32_t KXOLECONTROL::Draw(const KXOLEDRAWREQUEST& request) {
  if (!object || drawing || !request.dc) return 0;
  // Blocks a nested Draw and the redraw requests the object raises meanwhile. Every return below
  // has to clear it, or the control would never draw again.
  drawing = 1;
  // A recording context is known by its object type too: not every system answers
  // DT_METAFILE for one.
  const int technology = GetDeviceCaps(request.dc, TECHNOLOGY);
  const DWORD type = GetObjectType(request.dc);
  // Printers and metafiles bypass the bitmap, so the object's own drawing commands reach them
  // rather than a picture at screen resolution.
  if (technology == DT_RASPRINTER || technology == DT_METAFILE || type == OBJ_ENHMETADC || type == OBJ_METADC) {
    kxGuarded([&] { return OleDraw(object, drawFormat.dwAspect, request.dc, &request.rect); });
    drawing = 0;
    return 0;
  }
  // On screen an ActiveX control that is active whenever it is visible (or invisible at
  // run time) shows itself in run mode: the container paints nothing over the band
  // beneath it.
  if (isControl && (miscStatus & (OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INVISIBLEATRUNTIME)) &&
      RefreshDesignMode() == 0) {
    drawing = 0;
    return 0;
  }
  IViewObject* drawer = view2 ? view2 : view;
  // A rectangle from (10, 20) to (110, 70) gives 100 by 50. Mirrored or empty rectangles give zero
  // or less and draw nothing.
  const int32_t width = request.rect.right - request.rect.left, height = request.rect.bottom - request.rect.top;
  if (!drawer || width <= 0 || height <= 0) {
    drawing = 0;
    return 0;
  }
  // An unchanged size and a fresh picture skip all this, and the paint is a plain copy of the
  // bitmap.
  if (cacheStale || width != cacheWidth || height != cacheHeight) {
    if (cacheBitmap) DeleteObject(cacheBitmap);
    cacheBitmap = nullptr;
    cacheWidth = width;
    cacheHeight = height;
    cacheStale = 0;
  }
  HDC memory = CreateCompatibleDC(request.dc);
  if (!cacheBitmap && memory) {
    // Made from the request's context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    cacheBitmap = CreateCompatibleBitmap(request.dc, width, height);
    if (cacheBitmap) {
      HGDIOBJ old = SelectObject(memory, cacheBitmap);
      // The background the object draws over: the request context's.
      HBRUSH brush = CreateSolidBrush(GetBkColor(request.dc));
      const RECT all = {0, 0, width, height};
      FillRect(memory, &all, brush);
      DeleteObject(brush);
      // The bitmap has its own origin, so the object draws at (0, 0); the request's position only
      // counts in the copy below.
      const RECTL inside = {0, 0, width, height};
      kxGuarded([&] {
        return drawer->Draw(drawFormat.dwAspect, -1, nullptr, nullptr, nullptr, memory, &inside, nullptr, nullptr, 0);
      });
      // The bitmap must leave the context, because it is selected again below and a bitmap still
      // selected cannot be deleted.
      SelectObject(memory, old);
    }
  }
  if (cacheBitmap && memory) {
    HGDIOBJ old = SelectObject(memory, cacheBitmap);
    BitBlt(request.dc, request.rect.left, request.rect.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  drawing = 0;
  return 0;
}

int32_t KXOLECONTROL::DoVerb(KXOLEVERBREQUEST* request) {
  if (!object || !request) return KX_OLE_NO_OBJECT;
  // Keeps the index inside the table below; kind 8 passes here but returns before the table is
  // used.
  if (request->kind < 0 || request->kind > 8) return KX_OLE_BAD_VERB_KIND;
  if (request->kind == 8) return sites.InPlaceDeactivate();
  static const LONG kVerbs[] = {OLEIVERB_OPEN,
                                OLEIVERB_SHOW,
                                OLEIVERB_HIDE,
                                OLEIVERB_UIACTIVATE,
                                OLEIVERB_PRIMARY,
                                OLEIVERB_DISCARDUNDOSTATE,
                                0,
                                OLEIVERB_PRIMARY};
  // Kind 3 takes OLEIVERB_UIACTIVATE from the table, while kind 6 with verb 2 runs the object's
  // own verb 2; the table's 0 at index 6 is only a filler.
  LONG verb = request->kind == 6 ? request->verb : kVerbs[request->kind];
  // Overrides the choice above, so for an ActiveX control the kind no longer matters from here on.
  if (isControl) verb = OLEIVERB_PROPERTIES;
  // The rectangle from 0.1 mm to the screen's pixels.
  if (HDC screen = GetDC(nullptr)) {
    const int mode = SetMapMode(screen, MM_LOMETRIC);
    POINT corners[2] = {{request->rect.left, request->rect.top}, {request->rect.right, request->rect.bottom}};
    LPtoDP(screen, corners, 2);
    // The metric mode's y axis points up: the device's down is its negative.
    request->rect = {corners[0].x, -corners[0].y, corners[1].x, -corners[1].y};
    SetMapMode(screen, mode);
    ReleaseDC(nullptr, screen);
  }
  // Set before the verb runs, as an object that activates in place asks its site for these
  // rectangles during the call.
  sites.position = sites.clip = request->rect;
  // A busy server's refusal is tried again as the thread's message filter allows.
  KXOLEMESSAGEFILTER* filter = applicationData ? applicationData->messageFilter : nullptr;
  auto runVerb = [&] {
    auto once = [&] {
      return kxGuarded(
          [&] { return object->DoVerb(verb, request->message, &sites.client, -1, request->parent, &request->rect); });
    };
    // Without a filter the verb is tried just once.
    return filter ? filter->RetryWhileRejected(once) : once();
  };
  HRESULT done = runVerb();
  // A control that does not run its properties verb gets its property pages shown.
  if (FAILED(done) && isControl && verb == OLEIVERB_PROPERTIES) done = controlSites.controlSite.ShowPropertyFrame();
  if (done == OLE_E_CLASSDIFF) {
    // A link whose source changed class: bound again once, then the verb again.
    IOleLink* link = nullptr;
    // Only a link can be bound again; anything else that gives this answer fails here.
    if (FAILED(object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))) || !link)
      return KX_OLE_VERB_OTHER;
    IBindCtx* context = nullptr;
    if (FAILED(CreateBindCtx(0, &context)) || !context) {
      link->Release();
      return KX_OLE_NO_BIND_CONTEXT;
    }
    // The flag makes the link accept the source although its class is no longer the one it
    // remembers.
    const HRESULT bound = link->BindToSource(OLELINKBIND_EVENIFCLASSDIFF, context);
    context->Release();
    link->Release();
    if (FAILED(bound)) return KX_OLE_REBIND_FAILED;
    // There is no further round: a second class difference ends in the default case below.
    done = runVerb();
  }
  if (FAILED(done)) {
    switch (done) {
      case E_NOTIMPL:
        return KX_OLE_VERB_NOT_IMPLEMENTED;
      case static_cast<HRESULT>(0x80040068):
        return KX_OLE_VERB_REFUSED;
      case OLEOBJ_E_NOVERBS:
        return KX_OLE_NO_VERBS;
      default:
        return KX_OLE_VERB_OTHER;
    }
  }
  // The table holds no in-place verb, so this needs kind 6 with that verb number. The flag keeps
  // it to one lock however often the verb runs, matching the one unlock in ReleaseObject.
  if (verb == OLEIVERB_INPLACEACTIVATE && !runningLocked && SUCCEEDED(OleLockRunning(object, TRUE, FALSE)))
    runningLocked = 1;
  if (verb == OLEIVERB_PROPERTIES && site) {
    int32_t failed = 0;
    site->vtbl->OnSave(site, 8, &failed);
  }
  return 0;
}

int32_t KXOLECONTROL::GetUserType(wchar_t* buffer, int32_t length) const {
  if (!buffer || length <= 0) return KX_OLE_NO_OBJECT;
  // Emptied before the object is looked at, so the caller has a valid string after a failure too.
  buffer[0] = L'\0';
  if (!object) return KX_OLE_NO_OBJECT;
  LPOLESTR type = nullptr;
  const HRESULT asked = object->GetUserType(USERCLASSTYPE_FULL, &type);
  // Success without a string still counts as a failure.
  if (FAILED(asked) || !type) return asked == S_OK ? E_FAIL : asked;
  wcsncpy(buffer, type, static_cast<size_t>(length) - 1);
  // wcsncpy adds no terminator when the text is too long: with a length of 8, "Worksheet" becomes
  // "Workshe" and the terminator.
  buffer[length - 1] = L'\0';
  CoTaskMemFree(type);
  return 0;
}

int32_t KXOLECONTROL::SaveObjectStorage() {
  // An ActiveX control made here keeps its data in the sub-storage; other objects save to the
  // storage itself.
  IStorage* into = persistStorage ? persistStorage : storage;
  if (!object || !into) return KX_OLE_NO_STORAGE;
  IPersistStorage* persist = nullptr;
  if (FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
    return KX_OLE_NO_STORAGE;
  const HRESULT saved = kxGuarded([&] { return OleSave(persist, into, TRUE); });
  // Called after a failed save as well, since the object may not write to its storage until it
  // hears that the save is over.
  kxGuarded([&] { return persist->SaveCompleted(nullptr); });
  persist->Release();
  return FAILED(saved) ? KX_OLE_NO_STORAGE : 0;
}

int32_t KXOLECONTROL::SetObjectRects(const RECT& position, const RECT& clip) {
  // Stored even when nothing is active in place; the next DoVerb replaces both with its own
  // rectangle.
  sites.position = position;
  sites.clip = clip;
  IOleInPlaceObject* inPlace = sites.inPlaceObject;
  if (!inPlace) return 0;
  return FAILED(kxGuarded([&] { return inPlace->SetObjectRects(&position, &clip); })) ? KX_OLE_VERB_OTHER : 0;
}
