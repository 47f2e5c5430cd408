// Ink picture hosting (ink_picture.h).
#include "ole/ink_picture.h"

#include <ocidl.h>
#include <olectl.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>

#include "ole/call_guard.h"
#include "ole/ole_control.h"

namespace {

constexpr int32_t kInkUnavailable = 2;
// {E85662E0-379A-40D7-9B5C-757D233F9923}: the ink picture's own interface.
constexpr IID kIID_IInkPicture = {0xE85662E0, 0x379A, 0x40D7, {0x9B, 0x5C, 0x75, 0x7D, 0x23, 0x3F, 0x99, 0x23}};
// kxInkCreate writes it and kxInkPicturesUnavailable reads it. Nothing here sets it back, so one
// failed creation turns off activation and drawing of ink pictures for the rest of the process.
LONG inkState = 0;  // the process's: kInkUnavailable after a failed creation

CKXInkPicture* makeKxcommonWrapper() { return new (std::nothrow) CKXInkPicture; }
// Makes the wrappers of later creations. kxSetInkPictureMaker replaces it, and passing null there
// brings this default back.
KXInkPictureMaker maker = makeKxcommonWrapper;

// Accepts null and leaves null behind, so cleanup code can call it for objects that were never
// made.
template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// A wrapper member's answer, run under the call guard (a fault in the control is a
// failure).
template <typename Work>
HRESULT guarded(Work work) {
  return kxGuarded([&] { return work(); });
}

bool writeFile(const wchar_t* path, const void* bytes, DWORD count) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool done = WriteFile(file, bytes, count, &written, nullptr) && written == count;
  CloseHandle(file);
  // A partly written file is removed, so that a failed call does not leave a file that looks
  // complete.
  if (!done) DeleteFileW(path);
  return done;
}

// --- the control's two instances ------------------------------------------------------

KXOLEINKHOST* hostOf(KXOLECONTROL* control) { return control ? control->ink.host : nullptr; }

// The kind is used as a table index without a check, so the caller must have limited it to 0 to 7.
// Kind 6 carries its own verb, and its 0 in the table is just a filler.
LONG verbOfKind(const KXOLEINKACTIVATION* request) {
  static const LONG kVerbs[] = {OLEIVERB_OPEN,
                                OLEIVERB_SHOW,
                                OLEIVERB_HIDE,
                                OLEIVERB_UIACTIVATE,
                                OLEIVERB_PRIMARY,
                                OLEIVERB_DISCARDUNDOSTATE,
                                0,
                                OLEIVERB_PRIMARY};
  return request->kind == 6 ? request->verb : kVerbs[request->kind];
}

// Clears whatever is missing or fails to load. The wrapper is reused from cell to cell, and
// without this the picture or ink of the previous cell would show in the next one.
void loadCell(CKXInkPicture* wrapper, const wchar_t* picture, const void* ink, int32_t live) {
  if (!wrapper) return;
  if (!picture || FAILED(guarded([&] { return wrapper->LoadPicture(picture); })))
    guarded([&] { return wrapper->ClearPicture(); });
  if (!ink || FAILED(guarded([&] { return wrapper->LoadInk(ink, live); })))
    guarded([&] { return wrapper->ClearInk(); });
}

VARIANT longValue(int32_t value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
VARIANT shortValue(int32_t value) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = static_cast<SHORT>(value);
  return v;
}
VARIANT truthValue(int32_t value) {
  VARIANT v;
  v.vt = VT_BOOL;
  // Automation's true is -1 rather than 1, so any non-zero value is mapped to VARIANT_TRUE.
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The object swapped for the off-screen control while `work` runs.
template <typename Work>
void withOffscreen(KXOLECONTROL* control, Work work) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host || !host->offscreen) return;
  // Code that works on control->object acts on the off-screen instance for the length of `work`;
  // the live object is then put back.
  IOleObject* own = control->object;
  control->object = host->offscreen;
  work();
  control->object = own;
}

}  // namespace

CKXInkPicture* kxNewInkPictureWrapper() { return maker ? maker() : nullptr; }
void kxSetInkPictureMaker(KXInkPictureMaker made) { maker = made ? made : makeKxcommonWrapper; }

void* KXInkWrapperSource::SaveInk(int32_t persistenceFormat, int32_t compression) {
  void* block = nullptr;
  if (wrapper)
    guarded([&] {
      block = wrapper->SaveInkData(persistenceFormat, compression);
      return S_OK;
    });
  return block;
}
// Exchanging 0 for 0 changes nothing and serves as an atomic read of the state.
bool kxInkPicturesUnavailable() { return InterlockedCompareExchange(&inkState, 0, 0) == kInkUnavailable; }

// Creates two instances of the class: the live one, which is activated in the window and sends
// events, and an off-screen one, used to draw inactive cells into bitmaps. Returns 0 on success.
// Any object the control had before is released first, even if the new creation then fails.
int32_t kxInkCreate(KXOLECONTROL* control, const CLSID& requested) {
  if (!control) return KX_OLE_CONTROL_NOT_CREATED;
  control->ReleaseObject();
  control->ink.activeRow = control->ink.activeColumn = 0;
  control->ink.enabled = 1;
  control->RefreshDesignMode();
  control->linkKind = 0;
  CLSID clsid = requested;
  CLSID converted;
  // Honours a class conversion registered on the machine; otherwise the requested class is used.
  if (OleGetAutoConvert(requested, &converted) == S_OK) clsid = converted;
  IUnknown* made = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made))) ||
      !made) {
    InterlockedExchange(&inkState, kInkUnavailable);
    return KX_OLE_CONTROL_NOT_CREATED;
  }
  auto* host = new (std::nothrow) KXOLEINKHOST;
  IOleObject* object = nullptr;
  IOleObject* second = nullptr;
  // The second instance is created only if the first one is an OLE object. Nothing has been
  // attached to the control yet, so a failure is undone from the local pointers alone. Unlike a
  // failed first creation, it does not mark ink pictures as unavailable.
  if (!host || FAILED(made->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object ||
      FAILED(
          CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&second))) ||
      !second) {
    releaseInto(object);
    releaseInto(second);
    made->Release();
    delete host;
    return KX_OLE_CONTROL_NO_OBJECT;
  }
  control->object = object;
  IOleControl* isControl = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&isControl))) && isControl) {
    control->isControl = 1;
    isControl->Release();
  }
  host->offscreen = second;
  control->ink.host = host;
  // The control's own code runs from here on: a fault in it while the client site, the
  // wrappers and the event sink are set up fails the creation and leaves no object.
  const HRESULT setUp = kxGuarded([&] {
    DWORD status = 0;
    object->GetMiscStatus(DVASPECT_CONTENT, &status);
    control->miscStatus = status;
    // Objects with this status bit expect their client site before other calls, so it is set ahead
    // of the wrappers and the sink.
    if (status & OLEMISC_SETCLIENTSITEFIRST) object->SetClientSite(&control->sites.client);
    host->liveWrapper = kxNewInkPictureWrapper();
    host->offscreenWrapper = kxNewInkPictureWrapper();
    host->liveSource.wrapper = host->liveWrapper;
    // Without a wrapper the source stays null, which makes kxInkHandBack do nothing.
    control->ink.live = host->liveWrapper ? &host->liveSource : nullptr;
    IUnknown* ink = nullptr;
    if (SUCCEEDED(made->QueryInterface(kIID_IInkPicture, reinterpret_cast<void**>(&ink))) && ink) {
      // The sink gets the address of the control's busy flag, so the control's ink state has to
      // outlive it.
      host->sink = new (std::nothrow) KXInkPicEventSink(control, &control->ink.sinkBusy);
      if (host->sink) host->sink->Connect(ink);
      // These inner guards drop their result: a wrapper whose Init fails does not fail the
      // creation. The live wrapper is bound to the ink picture interface, the other one to the
      // second instance.
      if (CKXInkPicture* live = host->liveWrapper) guarded([&] { return live->Init(ink) ? S_OK : E_FAIL; });
      if (CKXInkPicture* off = host->offscreenWrapper) guarded([&] { return off->Init(second) ? S_OK : E_FAIL; });
      ink->Release();
    }
    return S_OK;
  });
  if (FAILED(setUp)) {
    kxGuarded([&] {
      control->ReleaseObject();
      made->Release();
      return S_OK;
    });
    return KX_OLE_CONTROL_NOT_CREATED;
  }
  object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&control->view2));
  object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&control->view));
  // Drops the reference from creation; the IOleObject reference in control->object keeps the
  // instance alive.
  made->Release();
  control->status = 1;
  return 0;
}

// Moves the live control to a cell: loads the cell's picture and ink, sets the rectangle, runs the
// verb and records the row and column as active. Hiding closes the object and forgets the active
// cell instead. A disabled control or one with a pressed button ignores the request and returns 0.
int32_t kxInkActivate(KXOLECONTROL* control, const KXOLEINKACTIVATION* request) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host || !request || kxInkPicturesUnavailable()) return 0;
  if (!control->ink.enabled || control->ink.sinkBusy) return 0;
  // Tested before the range check. It fills the off-screen wrapper alone and leaves the active
  // cell as it is; kxInkSaveInkFile can then save that ink.
  if (request->kind == KX_INK_KIND_LOAD_ONLY) {
    loadCell(host->offscreenWrapper, request->picture, request->ink, 1);
    return 0;
  }
  // Keeps the table index in verbOfKind within bounds; kind 8 has no verb and is answered on the
  // next line.
  if (request->kind < 0 || request->kind > 8) return KX_OLE_BAD_VERB_KIND;
  if (request->kind == 8) return control->sites.InPlaceDeactivate();
  HWND window = kxOleContainerWindow(control);
  LONG verb = verbOfKind(request);
  IOleObject* object = control->object;
  // Hiding can be asked for by kind 2 or by kind 6 with the hide verb, and both must take the
  // closing path.
  const bool hide = request->kind == 2 || (request->kind == 6 && verb == OLEIVERB_HIDE);
  if (hide) {
    if (object) kxGuarded([&] { return object->Close(OLECLOSE_SAVEIFDIRTY); });
  } else {
    CKXInkPicture* live = host->liveWrapper;
    // Read before the cell is loaded and the object is run, and written back afterwards, so that
    // the switch of cells does not change whether ink can be drawn. It counts as enabled if it
    // cannot be read.
    int32_t inkEnabled = 1;
    if (live) guarded([&] { return live->get_InkEnabled(&inkEnabled); });
    // With no active cell, showing means activating in place. Kind 1 on an idle control thus ends
    // in KX_INK_ACTIVATED_IN_PLACE, while the same request with a cell already active keeps
    // OLEIVERB_SHOW and returns 0.
    if (control->ink.activeColumn == 0 && verb == OLEIVERB_SHOW) verb = OLEIVERB_INPLACEACTIVATE;
    if (object) {
      DWORD status = 0;
      object->GetMiscStatus(DVASPECT_CONTENT, &status);
      if (status & OLEMISC_SETCLIENTSITEFIRST) object->SetClientSite(&control->sites.client);
      // Tells an embedded object that it is held by a container, so that the container's reference
      // alone does not keep it running.
      if (control->linkKind == 0) OleSetContainedObject(object, TRUE);
    }
    loadCell(live, request->picture, request->ink, 1);
    if (object && !OleIsRunning(object)) {
      // Starting the object can take a while, so the wait cursor is shown until OleRun returns.
      HCURSOR old = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
      OleRun(object);
      SetCursor(old);
    }
    if (live) guarded([&] { return live->put_InkEnabled(inkEnabled != 0); });
    // A rectangle of no width means that the control keeps its present place.
    if (request->rect.left != request->rect.right) kxInkSetRect(control, request->rect, 0);
  }
  HRESULT done = S_OK;
  if (window && object) {
    // DoVerb gets a copy, because the object may call back into the site and change the stored
    // position while the verb runs.
    const RECT place = control->sites.position;
    done = kxGuarded([&] { return object->DoVerb(verb, nullptr, &control->sites.client, 0, window, &place); });
  }
  if (!object) return 0;
  if (hide) {
    // Column 0 marks that no cell is active: kxInkDraw then paints this cell like the others, and
    // kxInkHandBack has nothing to hand over.
    control->ink.activeColumn = 0;
    return 0;
  }
  control->ink.activeRow = request->row;
  control->ink.activeColumn = request->column;
  if (verb == OLEIVERB_SHOW && control->sites.inPlaceObject) {
    HWND shown = nullptr;
    if (SUCCEEDED(control->sites.inPlaceObject->GetWindow(&shown)) && shown)
      SetWindowPos(shown, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
  }
  return verb == OLEIVERB_INPLACEACTIVATE && SUCCEEDED(done) ? KX_INK_ACTIVATED_IN_PLACE : 0;
}

// Paints an inactive cell. On screen the off-screen instance draws into a bitmap kept in the
// request, and that bitmap is copied to the target; printers and metafiles are drawn to directly.
int32_t kxInkDraw(KXOLECONTROL* control, KXOLEINKDRAW* request) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host || !request || !request->dc || kxInkPicturesUnavailable()) return 0;
  // The active cell is painted by the live control itself.
  if (control->ink.activeColumn > 0 && request->row == control->ink.activeRow &&
      request->column == control->ink.activeColumn)
    return 0;
  // Calls into the control can lead to another paint request; the flag turns such a nested call
  // away. Each path below that sets it has to clear it before returning.
  if (control->drawing) return 0;
  control->drawing = 1;
  const int technology = GetDeviceCaps(request->dc, TECHNOLOGY);
  const DWORD type = GetObjectType(request->dc);
  if (technology == DT_RASPRINTER || technology == DT_METAFILE || type == OBJ_ENHMETADC || type == OBJ_METADC) {
    // On paper the live control draws the cell itself, its picture with the ink over it.
    if (CKXInkPicture* live = host->liveWrapper)
      guarded([&] {
        // Cleared first, so that a cell without a picture or ink does not print what the live
        // control held before.
        live->ClearPicture();
        live->ClearInk();
        if (request->picture) live->LoadPicture(request->picture);
        if (request->ink) live->LoadInk(request->ink, 0);
        return S_OK;
      });
    if (control->object)
      kxGuarded([&] { return OleDraw(control->object, DVASPECT_CONTENT, request->dc, &request->rect); });
    control->drawing = 0;
    return 0;
  }
  const int32_t width = request->rect.right - request->rect.left;
  const int32_t height = request->rect.bottom - request->rect.top;
  control->RefreshDesignMode();
  // A bitmap of another size cannot be reused and is deleted. A negative cached width also makes
  // the extent of the off-screen instance be set again.
  if (width != request->cachedWidth || height != request->cachedHeight) {
    if (request->cachedWidth < 0) host->extentSet = 0;
    request->cachedWidth = width;
    request->cachedHeight = height;
    if (request->cachedBitmap) DeleteObject(request->cachedBitmap);
    request->cachedBitmap = nullptr;
  }
  HDC memory = CreateCompatibleDC(request->dc);
  // Runs only when there is no bitmap for this size. New picture or ink data for a cell of
  // unchanged size shows up only after the cached bitmap has been dropped.
  if (!request->cachedBitmap && width > 0 && height > 0 && memory) {
    HWND active = GetActiveWindow();
    HDC windowDc = active ? GetDC(active) : nullptr;
    // A DC made by CreateCompatibleDC starts with default colours, so the background is taken from
    // the active window, or from the target when there is none.
    const COLORREF back = GetBkColor(windowDc ? windowDc : request->dc);
    if (windowDc) ReleaseDC(active, windowDc);
    HBRUSH brush = CreateSolidBrush(back);
    request->cachedBitmap = CreateCompatibleBitmap(request->dc, width, height);
    if (request->cachedBitmap) {
      HGDIOBJ oldBitmap = SelectObject(memory, request->cachedBitmap);
      HGDIOBJ oldBrush = SelectObject(memory, brush);
      SelectObject(memory, GetStockObject(NULL_PEN));
      // A rectangle drawn with the null pen stops short of its right and bottom edges; the extra
      // 10 pixels make sure the whole bitmap is filled.
      Rectangle(memory, 0, 0, width + 10, height + 10);
      if (!host->extentSet) {
        host->extentSet = 1;
        withOffscreen(control, [&] {
          // OLE extents are in hundredths of a millimetre, 2540 to the inch: 192 pixels at 96 dots
          // per inch give 5080.
          SIZEL extent = {MulDiv(width, 2540, GetDeviceCaps(request->dc, LOGPIXELSX)),
                          MulDiv(height, 2540, GetDeviceCaps(request->dc, LOGPIXELSY))};
          control->object->SetExtent(DVASPECT_CONTENT, &extent);
        });
      }
      loadCell(host->offscreenWrapper, request->picture, request->ink, 1);
      IViewObject* drawer = nullptr;
      if (host->offscreen &&
          SUCCEEDED(host->offscreen->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&drawer))) && drawer) {
        const RECTL inside = {0, 0, width, height};
        kxGuarded([&] {
          return drawer->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &inside, nullptr, nullptr, 0);
        });
        drawer->Release();
      }
      // The old objects go back in before the brush and the DC are deleted. The bitmap has to be
      // free of this DC too, since it lives on in the request.
      SelectObject(memory, oldBrush);
      SelectObject(memory, oldBitmap);
    }
    DeleteObject(brush);
  }
  if (request->cachedBitmap && memory) {
    HGDIOBJ old = SelectObject(memory, request->cachedBitmap);
    BitBlt(request->dc, request->rect.left, request->rect.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  control->drawing = 0;
  return 0;
}

// Maps a property code to a member name and a VARIANT type and puts it on the live wrapper. Rows
// with `both` set, BackColor and SizeMode, also go to the off-screen one. Unknown codes and failed
// puts return 0 as well.
int32_t kxInkSetProperty(KXOLECONTROL* control, const KXOLEINKPROPERTY* property) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host || !property || !property->value) return 0;
  enum Kind { kLong, kShort, kTruth };
  static const struct {
    int32_t code;
    const wchar_t* member;
    Kind kind;
    bool both;
  } kProperties[] = {
      {23, L"BackColor", kLong, true},         {24, L"CollectionMode", kShort, false},
      {25, L"DynamicRendering", kLong, false}, {26, L"EditingMode", kShort, false},
      {27, L"Enabled", kLong, false},          {28, L"EraserMode", kShort, false},
      {29, L"EraserWidth", kLong, false},      {30, L"SupportHighContrastInk", kLong, false},
      {31, L"InkEnabled", kLong, false},       {32, L"MarginX", kLong, false},
      {33, L"MarginY", kLong, false},          {34, L"MousePointer", kLong, false},
      {35, L"SizeMode", kShort, true},         {36, L"InkAntiAliased", kTruth, false},
      {38, L"IgnorePressure", kTruth, false},  {39, L"InkColor", kLong, false},
      {40, L"InkHeight", kLong, false},        {41, L"InkWidth", kLong, false},
      {42, L"PenTip", kShort, false},          {44, L"InkTransparency", kShort, false},
  };
  const int32_t value = *property->value;
  for (const auto& p : kProperties) {
    if (p.code != property->code) continue;
    const VARIANT given = p.kind == kShort   ? shortValue(value)
                          : p.kind == kTruth ? truthValue(value)
                                             : longValue(value);
    if (CKXInkPicture* live = host->liveWrapper) guarded([&] { return live->Put(p.member, given); });
    if (CKXInkPicture* off = p.both ? host->offscreenWrapper : nullptr)
      guarded([&] { return off->Put(p.member, given); });
    // Enabled is mirrored in the control's own state, because kxInkActivate checks it there
    // without asking the object.
    if (p.code == 27) control->ink.enabled = value ? 1 : 0;
    break;
  }
  return 0;
}

// Saves the ink of the off-screen wrapper, that is, of the cell last loaded there by a paint or a
// load-only request, which need not be the active one. Returns 0 if there is no wrapper.
int32_t kxInkSaveInkFile(KXOLECONTROL* control, const wchar_t* path, int32_t format, int32_t compression) {
  KXOLEINKHOST* host = hostOf(control);
  CKXInkPicture* off = host ? host->offscreenWrapper : nullptr;
  int32_t saved = 0;
  if (off)
    guarded([&] {
      saved = off->SaveInk(path, format, compression);
      return S_OK;
    });
  return saved;
}

// Works on the live wrapper, unlike kxInkSaveInkFile, so it saves what the live control currently
// holds.
int32_t kxInkSavePictureFile(KXOLECONTROL* control, const wchar_t* path, int16_t value, int32_t format) {
  KXOLEINKHOST* host = hostOf(control);
  CKXInkPicture* live = host ? host->liveWrapper : nullptr;
  int32_t saved = 0;
  if (live)
    guarded([&] {
      saved = live->SavePicture(path, value, format);
      return S_OK;
    });
  return saved;
}

void kxInkForwardMouse(KXOLECONTROL* control, UINT message, int32_t x, int32_t y) {
  HWND window = control ? kxOleContainerWindow(control) : nullptr;
  if (!window) return;
  // Button messages are moved from picture to container coordinates, as in
  // KXInkPicEventSink::PostButton. Other messages carry x and y unshifted as wParam and lParam.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
    const RECT& place = control->sites.position;
    const WORD low = static_cast<WORD>(static_cast<int16_t>(x + place.left));
    const WORD high = static_cast<WORD>(static_cast<int16_t>(y + place.top));
    PostMessageW(window, message, 0, MAKELPARAM(low, high));
    return;
  }
  PostMessageW(window, message, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
}

// Stores the rectangle, tells the site and resizes the object. `force` repeats the resizing even
// when the rectangle is unchanged.
int32_t kxInkSetRect(KXOLECONTROL* control, const RECT& rect, int32_t force) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host) return 0;
  RECT& stored = control->sites.position;
  bool changed = !EqualRect(&stored, &rect);
  // The first rectangle is just stored: it then counts as unchanged, so the object's extent is
  // left alone unless forced, though the site still hears of it.
  if (!host->positionStored && !host->extentPending) {
    stored = control->sites.clip = rect;
    host->positionStored = 1;
    changed = false;
  }
  if (control->site) {
    int32_t failed = 1;
    control->site->vtbl->SetControlRect(control->site, &rect, &failed);
  }
  if (!changed && !force) return 0;
  stored = control->sites.clip = rect;
  host->positionStored = 1;
  host->extentPending = 0;
  if (!control->object) return 0;
  HDC screen = GetDC(nullptr);
  // Pixels to hundredths of a millimetre at the screen's resolution: a width of 96 at 96 dots per
  // inch becomes 2540.
  SIZEL extent = {MulDiv(rect.right - rect.left, 2540, GetDeviceCaps(screen, LOGPIXELSX)),
                  MulDiv(rect.bottom - rect.top, 2540, GetDeviceCaps(screen, LOGPIXELSY))};
  ReleaseDC(nullptr, screen);
  IOleObject* object = control->object;
  const HRESULT set = kxGuarded([&] { return object->SetExtent(DVASPECT_CONTENT, &extent); });
  if (control->sites.inPlaceObject) control->SetObjectRects(rect, rect);
  // An object that does not implement SetExtent is accepted; other failures are reported.
  return FAILED(set) && set != E_NOTIMPL ? KX_OLE_VERB_OTHER : 0;
}

void kxInkRelease(KXOLECONTROL* control) {
  KXOLEINKHOST* host = hostOf(control);
  if (!host) return;
  // The control is detached from the host before anything is destroyed, so calls that come back
  // during the teardown find no host and return early.
  control->ink.host = nullptr;
  control->ink.live = nullptr;
  control->ink.activeColumn = 0;
  // The sink goes first: its destructor disconnects it from the ink picture, so no event can reach
  // it while the rest is taken apart.
  delete host->sink;
  delete host->liveWrapper;
  delete host->offscreenWrapper;
  if (host->offscreen) {
    IOleObject* offscreen = host->offscreen;
    kxGuarded([&] { return offscreen->Close(OLECLOSE_NOSAVE); });
    offscreen->Release();
  }
  delete host;
}

// Takes over the block, which must come from CoTaskMemAlloc: small ink stays in memory, larger ink
// goes to a temporary file. With a valid cell the caller must not use or free the block
// afterwards, even when 0 is returned.
int32_t kxInkCellKeep(KXINKCELLDATA* cell, void* block) {
  if (!cell) return 0;
  // The old content is freed first, so the block passed in must not be the one the cell already
  // holds.
  kxInkCellClear(cell);
  if (!block) return 1;
  uint32_t count = 0;
  memcpy(&count, block, sizeof count);
  // The count leaves out its own four bytes, and ink of exactly the limit still stays in memory.
  if (count <= KX_INK_MEMORY_LIMIT) {
    cell->block = block;
    return 1;
  }
  wchar_t folder[MAX_PATH] = {};
  const bool written = GetTempPathW(MAX_PATH, folder) && GetTempFileNameW(folder, L"kxi", 0, cell->file) &&
                       writeFile(cell->file, block, sizeof count + count);
  CoTaskMemFree(block);
  if (!written) {
    // GetTempFileNameW has already created the file when the write fails, so it is deleted and the
    // name emptied; the cell then counts as empty.
    if (cell->file[0]) DeleteFileW(cell->file);
    cell->file[0] = L'\0';
    return 0;
  }
  return 1;
}

// Returns the cell's block, bringing it back from the file if it was moved there. It then stays in
// memory whatever its size. The pointer remains the cell's and is valid until the cell is cleared
// or given new ink.
const void* kxInkCellBlock(KXINKCELLDATA* cell) {
  if (!cell) return nullptr;
  if (cell->block || !cell->file[0]) return cell->block;
  HANDLE file = CreateFileW(cell->file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  void* block = size != INVALID_FILE_SIZE && size >= sizeof(uint32_t) ? CoTaskMemAlloc(size) : nullptr;
  DWORD read = 0;
  uint32_t count = 0;
  if (block && ReadFile(file, block, size, &read, nullptr) && read == size) memcpy(&count, block, sizeof count);
  CloseHandle(file);
  // Guards against a damaged file: one of 104 bytes must start with the count 100. On a mismatch
  // the file and its name are kept, and a later call tries again.
  if (!block || read != size || count != size - sizeof count) {
    CoTaskMemFree(block);
    return nullptr;
  }
  // Deleted only after the content has been read and checked, so the ink exists in one place or
  // the other throughout.
  DeleteFileW(cell->file);
  cell->file[0] = L'\0';
  cell->block = block;
  return block;
}

// Frees the memory and the file and leaves the cell empty, so calling it again does no harm.
void kxInkCellClear(KXINKCELLDATA* cell) {
  if (!cell) return;
  CoTaskMemFree(cell->block);
  cell->block = nullptr;
  if (cell->file[0]) DeleteFileW(cell->file);
  cell->file[0] = L'\0';
}
