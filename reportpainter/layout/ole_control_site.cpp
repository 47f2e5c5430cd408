// The painter's control site of an OLE gob's object: every slot of IROIControlSite, in
// the interface's order. Each slot after Release clears the failure flag when it answers
// and sets it when it cannot serve the call.
#include "layout/ole_control_site.h"

#include <cwchar>
#include <new>

#include "kxruntime/rt_ole.h"

#include "layout/control_record.h"
#include "layout/ole_objects.h"

namespace {

using Site = IROIControlSite;

KXROIControlSite_GVG* SiteOf(Site* self) { return static_cast<KXROIControlSite_GVG*>(self); }

HRESULT Served(int32_t* failed) {
  if (failed) *failed = 0;
  return S_OK;
}
HRESULT NotImplemented(int32_t* failed) {
  if (failed) *failed = 0;
  return E_NOTIMPL;
}
HRESULT Refused(int32_t* failed) {
  if (failed) *failed = 1;
  return S_OK;
}

// The site's canvas, or null when the painter has none.
HWND CanvasOf(const KXROIControlSite_GVG* site) {
  return site->context && site->context->canvas && IsWindow(site->context->canvas) ? site->context->canvas : nullptr;
}

HWND ViewOf(const KXROIControlSite_GVG* site) {
  HWND view = site->context ? site->context->viewWindow : nullptr;
  return view && IsWindow(view) ? view : nullptr;
}

HWND TopLevelOf(const KXROIControlSite_GVG* site) {
  HWND view = ViewOf(site);
  return view ? GetAncestor(view, GA_ROOT) : nullptr;
}

// The gob's rectangle in the canvas's client pixels.
RECT CanvasRect(const KXROIControlSite_GVG* site) {
  RECT r{};
  HWND canvas = CanvasOf(site);
  if (canvas && site->gob) kxDrawGetGobScreenRect(canvas, site->gob, &r);
  return r;
}

// --- IUnknown ------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE QueryInterface(Site* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IROIControlSite) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = self;
  self->vtbl->AddRef(self);
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(Site* self) { return static_cast<ULONG>(InterlockedIncrement(&SiteOf(self)->refs)); }

ULONG STDMETHODCALLTYPE Release(Site* self) {
  const LONG left = InterlockedDecrement(&SiteOf(self)->refs);
  if (left == 0) self->vtbl->DeletingDestructor(self, 1);
  return static_cast<ULONG>(left);
}

// --- the slots that answer fixed values ------------------------------------------------

HRESULT STDMETHODCALLTYPE NoFlag(Site*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoValue(Site*, int32_t, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE ZeroValue(Site*, int32_t, int32_t* failed) { return Served(failed); }
HRESULT STDMETHODCALLTYPE ZeroSaved(Site*, const ROISAVEDDATA*, int32_t* failed) { return Served(failed); }
HRESULT STDMETHODCALLTYPE NoAccelerator(Site*, MSG*, int32_t, int32_t* result, int32_t* failed) {
  if (result) *result = 0;
  return NotImplemented(failed);
}
HRESULT STDMETHODCALLTYPE NoScroll(Site*, int32_t, int32_t, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoRect(Site*, const RECT*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE ZeroRect(Site*, const RECT*, int32_t* failed) { return Served(failed); }
HRESULT STDMETHODCALLTYPE NoText(Site*, const wchar_t*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoAccelerators(Site*, HACCEL* table, int32_t* count, int32_t* failed) {
  if (table) *table = nullptr;
  if (count) *count = 0;
  return NotImplemented(failed);
}
HRESULT STDMETHODCALLTYPE ZeroOut(Site*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  return Served(failed);
}
HRESULT STDMETHODCALLTYPE ZeroOutRect(Site*, RECT* out, int32_t* failed) {
  if (out) *out = RECT{};
  return Served(failed);
}
HRESULT STDMETHODCALLTYPE OneOut(Site*, int32_t* out, int32_t* failed) {
  if (out) *out = 1;
  return Served(failed);
}
HRESULT STDMETHODCALLTYPE OneColor(Site*, COLORREF* out, int32_t* failed) {
  if (out) *out = 1;
  return Served(failed);
}
// The final query: 1, its out value 0.
HRESULT STDMETHODCALLTYPE CanInPlaceActivate(Site*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  if (failed) *failed = 0;
  return 1;
}

// --- the gob's area, the object's changes ----------------------------------------------

// The gob's area of the canvas repainted (erasing).
HRESULT STDMETHODCALLTYPE Invalidate(Site* self, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  HWND canvas = CanvasOf(site);
  if (!canvas) return Refused(failed);
  const RECT r = CanvasRect(site);
  InvalidateRect(canvas, &r, TRUE);
  return Served(failed);
}
HRESULT STDMETHODCALLTYPE InvalidateValue(Site* self, int32_t, int32_t* failed) { return Invalidate(self, failed); }

// The object told the painter it may have changed (saved, changed, moved): the run-time
// says whether it did. A changed object is marked in its record and the preview is built
// afresh; an unchanged one has the mark cleared. The report is modified either way.
void ObjectChanged(KXROIControlSite_GVG* site) {
  GvPainterContext* context = site->context;
  HWND canvas = CanvasOf(site);
  if (!context || !canvas || !site->gob) return;
  RtOleObject object{};
  const bool changed = pgvOleRuntimeObject(context, site->gob, &object) && RtWindowObjectChanged(&object) == 1;
  if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, site->gob))) {
    if (changed) record->flagByte |= GV_OLE_OBJECT_CHANGED;
    else record->flagByte &= static_cast<uint8_t>(~GV_OLE_OBJECT_CHANGED);
  }
  if (changed) context->runRequest = nullptr;
  context->modified = 1;
}
HRESULT STDMETHODCALLTYPE ObjectChangedValue(Site* self, int32_t, int32_t* failed) {
  ObjectChanged(SiteOf(self));
  return Served(failed);
}

// --- activation --------------------------------------------------------------------------

// The object draws itself: the painter's window object stops drawing object pictures.
HRESULT STDMETHODCALLTYPE DrawingMode(Site* self, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  if (site->context) pgvOleDrawingMode(site->context, 0);
  return Served(failed);
}

// The object left in-place activation: the canvas shows its picture again.
HRESULT STDMETHODCALLTYPE InPlaceDeactivate(Site* self, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  if (!site->context) return Refused(failed);
  pgvOleLeaveInPlace(site->context);
  pgvOleDrawingMode(site->context, 1);
  return Served(failed);
}

// The object asks to end its UI activation: the painter's menu command routing decides.
HRESULT STDMETHODCALLTYPE MenuCommand(Site* self, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  if (site->context) pgvOleMenuCommand(site->context, 0, 0);
  return Served(failed);
}

// The object is active in place: the canvas leaves its area to the object's window.
HRESULT STDMETHODCALLTYPE InPlaceActivate(Site* self, int32_t, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  if (!site->context || !CanvasOf(site)) return Refused(failed);
  pgvOleEnterInPlace(site->context, site->gob);
  return Served(failed);
}

// The object moved or resized itself (the rectangle in the layout view's client pixels):
// the gob takes the new place, except in the OLE style, where the report is the object.
HRESULT STDMETHODCALLTYPE ObjectMoved(Site* self, const RECT* rect, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  HWND canvas = CanvasOf(site);
  HWND view = ViewOf(site);
  if (!rect || !canvas || !site->gob) return Refused(failed);
  if (site->context->style != GV_STYLE_OLE) {
    RECT r = *rect;
    if (view) MapWindowPoints(view, canvas, reinterpret_cast<POINT*>(&r), 2);
    int32_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    kxDrawScreenToDocument(canvas, &left, &top);
    kxDrawScreenToDocument(canvas, &right, &bottom);
    kxDrawSetOleCoord(canvas, site->gob, left, top, right, bottom);
    InvalidateRect(canvas, nullptr, TRUE);
  }
  ObjectChanged(site);
  return Served(failed);
}

// --- border space, windows and rectangles ---------------------------------------------

// The object wants border space (widths left, top, right, bottom) of the top-level window:
// when its client area holds them, the IDE's frame client is moved to what is left, one
// pixel larger on every side; otherwise the request is refused.
HRESULT STDMETHODCALLTYPE BorderSpace(Site* self, const RECT* widths, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  HWND top = TopLevelOf(site);
  RECT client{};
  if (!widths || !top || !GetClientRect(top, &client)) return Refused(failed);
  const RECT w = *widths;
  const LONG width = client.right - client.left - w.left - w.right;
  const LONG height = client.bottom - client.top - w.top - w.bottom;
  if (w.left < 0 || w.top < 0 || w.right < 0 || w.bottom < 0 || width < 0 || height < 0) return Refused(failed);
  HWND frame = site->context->ide ? site->context->ide->clientWindow : nullptr;
  if (frame && IsWindow(frame))
    SetWindowPos(frame, nullptr, client.left + w.left - 1, client.top + w.top - 1, width + 2, height + 2,
                 SWP_NOACTIVATE | SWP_NOZORDER);
  return Served(failed);
}

// The client rectangle of the layout view's top-level ancestor.
HRESULT STDMETHODCALLTYPE AncestorClientRect(Site* self, RECT* out, int32_t* failed) {
  HWND top = TopLevelOf(SiteOf(self));
  RECT client{};
  if (top) GetClientRect(top, &client);
  if (out) *out = client;
  return top ? Served(failed) : Refused(failed);
}
HRESULT STDMETHODCALLTYPE AncestorClientRect2(Site* self, RECT* out, int32_t* failed) {
  AncestorClientRect(self, out, failed);
  if (failed) *failed = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewWindow(Site* self, HWND* out, int32_t* failed) {
  HWND view = ViewOf(SiteOf(self));
  if (out) *out = view;
  return view ? Served(failed) : Refused(failed);
}

HRESULT STDMETHODCALLTYPE AncestorWindow(Site* self, HWND* out, int32_t* failed) {
  HWND top = TopLevelOf(SiteOf(self));
  if (out) *out = top;
  return top ? Served(failed) : Refused(failed);
}

HRESULT STDMETHODCALLTYPE GobRect(Site* self, RECT* out, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  if (!CanvasOf(site) || !site->gob) {
    if (out) *out = RECT{};
    return Refused(failed);
  }
  if (out) *out = pgvOleGobViewRect(site->context, site->gob);
  return Served(failed);
}

// --- menu merging ------------------------------------------------------------------------

// The count of the menus the object may merge (the frame's entries that SetFrameMenu fills).
HRESULT STDMETHODCALLTYPE MenuCount(Site*, HMENU* out, int32_t* failed) {
  if (out) *out = reinterpret_cast<HMENU>(static_cast<intptr_t>(2));
  return Served(failed);
}

// Fills the two entries: the frame menu's items at positions 0 and 5 (submenu, state and
// a caption of at most 64 characters), the first of group 2, the second of group 0.
HRESULT STDMETHODCALLTYPE MenuMerging(Site* self, HMENU entries, int32_t* failed) {
  auto* out = reinterpret_cast<KXOLEMENUENTRY*>(entries);
  if (!out) return Refused(failed);
  HWND top = TopLevelOf(SiteOf(self));
  HMENU menu = top ? GetMenu(top) : nullptr;
  const int positions[2] = {0, 5};
  const int32_t groups[2] = {2, 0};
  for (int i = 0; i < 2; ++i) {
    KXOLEMENUENTRY& entry = out[i];
    entry = KXOLEMENUENTRY{};
    entry.group = groups[i];
    if (!menu) continue;
    entry.popup = GetSubMenu(menu, positions[i]);
    const UINT state = GetMenuState(menu, static_cast<UINT>(positions[i]), MF_BYPOSITION);
    entry.flags = state == static_cast<UINT>(-1) ? 0 : (state & 0xFF);
    GetMenuStringW(menu, static_cast<UINT>(positions[i]), entry.caption, 65, MF_BYPOSITION);
    entry.caption[64] = L'\0';
  }
  return Served(failed);
}

void* ROI_THISCALL DeletingDestructor(Site* self, uint32_t flags) {
  auto* site = SiteOf(self);
  if (flags & 1) delete site;
  return site;
}

const IROIControlSiteVtbl kTable = {
    QueryInterface,
    AddRef,
    Release,
    Invalidate,       // 3 invalidate
    NoFlag,           // 4
    ZeroValue,        // 5
    ZeroValue,        // 6
    ZeroValue,        // 7
    InvalidateValue,  // 8 second invalidate
    ObjectChangedValue,
    ObjectChangedValue,  // 9, 10 object changed
    ZeroSaved,           // 11
    ZeroValue,           // 12
    ZeroValue,           // 13
    NoFlag,
    NoFlag,
    NoFlag,
    NoFlag,             // 14-17
    DrawingMode,        // 18 drawing mode
    InPlaceDeactivate,  // 19 in-place deactivation
    MenuCommand,        // 20 menu command
    NoAccelerator,      // 21
    InPlaceActivate,    // 22 in-place activation
    NoValue,
    NoValue,
    NoValue,
    NoScroll,
    NoValue,              // 23-27
    ObjectChangedValue,   // 28 third object-changed check
    NoValue,              // 29
    ObjectMoved,          // 30 object moved (the object's new position rectangle)
    NoValue,              // 31
    BorderSpace,          // 32 border-space request
    NoRect,               // 33
    NoValue,              // 34
    NoText,               // 35
    NoValue,              // 36
    ZeroRect,             // 37
    AncestorClientRect,   // 38 ancestor client rectangle
    AncestorClientRect2,  // 39 the same, out 0
    ViewWindow,
    ViewWindow,      // 40, 41 layout view window
    AncestorWindow,  // 42 ancestor window
    ZeroOut,         // 43
    NoAccelerators,  // 44
    GobRect,
    GobRect,      // 45, 46 gob rectangle
    ZeroOutRect,  // 47
    ZeroRect,
    ZeroRect,     // 48, 49
    MenuCount,    // 50 the count of menus to merge
    MenuMerging,  // 51 menu merging
    ZeroOut,
    ZeroOut,
    ZeroValue,
    ZeroOut,  // 52-55
    OneColor,
    OneColor,
    OneOut,
    OneOut,              // 56-59
    CanInPlaceActivate,  // 60
    DeletingDestructor,  // 61
};

}  // namespace

RECT pgvOleGobViewRect(GvPainterContext* context, KXDrawGob* gob) {
  RECT r{};
  if (!context || !context->canvas || !gob) return r;
  kxDrawGetGobScreenRect(context->canvas, gob, &r);
  if (context->viewWindow && IsWindow(context->viewWindow))
    MapWindowPoints(context->canvas, context->viewWindow, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

IROIControlSite* pgvNewOleControlSite(GvPainterContext* context, KXDrawGob* gob) {
  auto* site = new (std::nothrow) KXROIControlSite_GVG{};
  if (!site) return nullptr;
  site->vtbl = &kTable;
  site->refs = 0;
  site->gob = gob;
  site->context = context;
  return site;
}
