// The painter's control site of an OLE gob: each slot of IROIControlSite, in the interface's
// order, mapped onto the gob, the canvas and the layout view.
#include "layout/ole_control_site.h"

#include <new>
#include <vector>

#include "layout/control_record.h"
#include "layout/ole_objects.h"

namespace {

struct KXROIControlSite_GVG : IROIControlSite {
  LONG refs;
  KXDrawGob* gob;
  GvPainterContext* context;
  std::vector<uint8_t> seen;  // the object's data when the site last looked
};

KXROIControlSite_GVG* SiteOf(IROIControlSite* self) { return static_cast<KXROIControlSite_GVG*>(self); }

HRESULT Zero(int32_t* failed) {
  if (failed) *failed = 0;
  return S_OK;
}
HRESULT NotImplemented(int32_t* failed) {
  if (failed) *failed = 0;
  return E_NOTIMPL;
}

HWND TopLevel(KXROIControlSite_GVG* site) {
  HWND view = site->context->viewWindow;
  return view && IsWindow(view) ? GetAncestor(view, GA_ROOT) : nullptr;
}

// The gob's rectangle in the canvas's client pixels.
RECT CanvasPixels(KXROIControlSite_GVG* site) {
  RECT r{};
  HWND canvas = site->context->canvas;
  kxDrawGetGobRect(canvas, site->gob, &r);
  return RECT{kxDrawGetLXtoPX(canvas, r.left), kxDrawGetLYtoPY(canvas, r.top), kxDrawGetLXtoPX(canvas, r.right),
              kxDrawGetLYtoPY(canvas, r.bottom)};
}

// The object changed when its data differs from what the site saw last: the record's
// changed flag set and the preview's cached run dropped; else the flag cleared. Either way
// the report is modified.
void ObjectChangedCheck(KXROIControlSite_GVG* site) {
  GvPainterContext* context = site->context;
  std::vector<uint8_t> now;
  pgvOleObjectData(context, site->gob, &now);
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, site->gob));
  if (now != site->seen) {
    site->seen.swap(now);
    if (record) record->flagByte |= GV_OLE_OBJECT_CHANGED;
    context->runRequest = nullptr;
  } else if (record) {
    record->flagByte &= static_cast<uint8_t>(~GV_OLE_OBJECT_CHANGED);
  }
  context->modified = 1;
}

HRESULT STDMETHODCALLTYPE QueryInterface(IROIControlSite* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IROIControlSite) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = self;
  self->vtbl->AddRef(self);
  return S_OK;
}
ULONG STDMETHODCALLTYPE AddRef(IROIControlSite* self) { return InterlockedIncrement(&SiteOf(self)->refs); }
ULONG STDMETHODCALLTYPE Release(IROIControlSite* self) {
  const LONG left = InterlockedDecrement(&SiteOf(self)->refs);
  if (left == 0) self->vtbl->DeletingDestructor(self, 1);
  return left;
}
void* GV_THISCALL DeletingDestructor(IROIControlSite* self, uint32_t flags) {
  if (flags & 1) delete SiteOf(self);
  return self;
}

// 3 and 8: the gob's rectangle invalidated on the canvas, erasing.
HRESULT STDMETHODCALLTYPE Invalidate(IROIControlSite* self, int32_t* failed) {
  const RECT r = CanvasPixels(SiteOf(self));
  InvalidateRect(SiteOf(self)->context->canvas, &r, TRUE);
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE InvalidateValue(IROIControlSite* self, int32_t, int32_t* failed) {
  return Invalidate(self, failed);
}

// 9, 10 and 28.
HRESULT STDMETHODCALLTYPE ObjectChanged(IROIControlSite* self, int32_t, int32_t* failed) {
  ObjectChangedCheck(SiteOf(self));
  return Zero(failed);
}

// 18: the object draws itself while UI-active; the canvas keeps painting its picture.
HRESULT STDMETHODCALLTYPE DrawingMode(IROIControlSite*, int32_t* failed) { return Zero(failed); }

// 19: the active object left in-place activation.
HRESULT STDMETHODCALLTYPE InPlaceDeactivated(IROIControlSite* self, int32_t* failed) {
  pgvOleLeaveInPlace(SiteOf(self)->context);
  return Zero(failed);
}

// 20: the object's command routing.
HRESULT STDMETHODCALLTYPE MenuCommand(IROIControlSite* self, int32_t* failed) {
  pgvOleMenuCommand(SiteOf(self)->context, 0, 0);
  return Zero(failed);
}

// 22: the site's gob became active in place.
HRESULT STDMETHODCALLTYPE InPlaceActivated(IROIControlSite* self, int32_t, int32_t* failed) {
  pgvOleEnterInPlace(SiteOf(self)->context, SiteOf(self)->gob);
  return Zero(failed);
}

// 29: the object moved or resized itself; the value is the address of its new rectangle
// in the layout view's client pixels.
HRESULT STDMETHODCALLTYPE ObjectMoved(IROIControlSite* self, int32_t value, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  const auto* moved = reinterpret_cast<const RECT*>(static_cast<intptr_t>(value));
  if (!moved) return NotImplemented(failed);
  GvPainterContext* context = site->context;
  RECT r = *moved;
  MapWindowPoints(context->viewWindow, context->canvas, reinterpret_cast<POINT*>(&r), 2);
  HWND canvas = context->canvas;
  kxDrawSetOleCoord(canvas, site->gob, kxDrawGetPXtoLX(canvas, r.left), kxDrawGetPYtoLY(canvas, r.top),
                    kxDrawGetPXtoLX(canvas, r.right), kxDrawGetPYtoLY(canvas, r.bottom));
  InvalidateRect(canvas, nullptr, TRUE);
  ObjectChangedCheck(site);
  return Zero(failed);
}

// 32: room for the object's tools: the frame moved into the top-level window's client
// area shrunk by the widths (one pixel larger on every side); refused (flag 1) when the
// client area cannot give them.
HRESULT STDMETHODCALLTYPE BorderSpace(IROIControlSite* self, const RECT* widths, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  HWND top = TopLevel(site);
  RECT client{};
  const bool fits = widths && top && GetClientRect(top, &client) && widths->left >= 0 && widths->top >= 0 &&
                    widths->right >= 0 && widths->bottom >= 0 &&
                    widths->left + widths->right < client.right - client.left &&
                    widths->top + widths->bottom < client.bottom - client.top;
  HWND frame = site->context->frame;
  if (!fits || !frame || !IsWindow(frame)) {
    if (failed) *failed = 1;
    return S_OK;
  }
  RECT place{client.left + widths->left - 1, client.top + widths->top - 1, client.right - widths->right + 1,
             client.bottom - widths->bottom + 1};
  if (frame != top) MapWindowPoints(top, GetParent(frame), reinterpret_cast<POINT*>(&place), 2);
  SetWindowPos(frame, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOACTIVATE | SWP_NOZORDER);
  return Zero(failed);
}

// 38 and 39: the client rectangle of the layout view's top-level ancestor.
HRESULT STDMETHODCALLTYPE AncestorClient(IROIControlSite* self, RECT* out, int32_t* failed) {
  RECT client{};
  if (HWND top = TopLevel(SiteOf(self))) GetClientRect(top, &client);
  if (out) *out = client;
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE AncestorClient2(IROIControlSite* self, RECT* out, int32_t* failed) {
  self->vtbl->GetFrameBorder(self, out, failed);
  if (failed) *failed = 0;
  return S_OK;
}

// 40 and 41, 42.
HRESULT STDMETHODCALLTYPE ViewWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = SiteOf(self)->context->viewWindow;
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE AncestorWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = TopLevel(SiteOf(self));
  return Zero(failed);
}

// 45 and 46: the gob's rectangle in the layout view's client pixels.
HRESULT STDMETHODCALLTYPE GobRect(IROIControlSite* self, RECT* out, int32_t* failed) {
  KXROIControlSite_GVG* site = SiteOf(self);
  RECT r{};
  kxDrawGetGobScreenRect(site->context->canvas, site->gob, &r);
  MapWindowPoints(site->context->canvas, site->context->viewWindow, reinterpret_cast<POINT*>(&r), 2);
  if (out) *out = r;
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE GobRect2(IROIControlSite* self, RECT* out, int32_t* failed) {
  return self->vtbl->GetPositionRect(self, out, failed);
}

// 51: the menus for in-place menu merging: the frame menu's items at positions 0 and 5
// inserted into the object's shared menu (their submenu, state and text of at most 64
// characters), the first group before the object's own menus, the second after them.
HRESULT STDMETHODCALLTYPE MergeMenus(IROIControlSite* self, HMENU shared, int32_t* failed) {
  HWND top = TopLevel(SiteOf(self));
  HMENU frameMenu = top ? GetMenu(top) : nullptr;
  if (!shared || !frameMenu) return Zero(failed);
  int at = 0;
  for (int position : {0, 5}) {
    wchar_t text[65] = L"";
    if (!GetMenuStringW(frameMenu, position, text, 65, MF_BYPOSITION)) continue;
    const UINT state = GetMenuState(frameMenu, position, MF_BYPOSITION);
    HMENU sub = GetSubMenu(frameMenu, position);
    const UINT flags = MF_BYPOSITION | (sub ? MF_POPUP : MF_STRING) | (state & (MF_GRAYED | MF_DISABLED));
    InsertMenuW(shared, position == 0 ? at++ : static_cast<UINT>(-1), flags, reinterpret_cast<UINT_PTR>(sub), text);
  }
  return Zero(failed);
}

// Slots answered 0 (and their out value 0), E_NOTIMPL, 1 or 2, by their argument shapes.
HRESULT STDMETHODCALLTYPE ZeroValue(IROIControlSite*, int32_t, int32_t* failed) { return Zero(failed); }
HRESULT STDMETHODCALLTYPE ZeroSaved(IROIControlSite*, const ROISAVEDDATA*, int32_t* failed) { return Zero(failed); }
HRESULT STDMETHODCALLTYPE ZeroRect(IROIControlSite*, const RECT*, int32_t* failed) { return Zero(failed); }
HRESULT STDMETHODCALLTYPE ZeroOutRect(IROIControlSite*, RECT* out, int32_t* failed) {
  if (out) *out = RECT{};
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE ZeroOut(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  return Zero(failed);
}
HRESULT STDMETHODCALLTYPE NoFlag(IROIControlSite*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoValue(IROIControlSite*, int32_t, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoRect(IROIControlSite*, const RECT*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoAccelerator(IROIControlSite*, MSG*, int32_t, int32_t* result, int32_t* failed) {
  if (result) *result = 0;
  return NotImplemented(failed);
}
HRESULT STDMETHODCALLTYPE NoScroll(IROIControlSite*, int32_t, int32_t, int32_t* failed) {
  return NotImplemented(failed);
}
HRESULT STDMETHODCALLTYPE NoText(IROIControlSite*, const wchar_t*, int32_t* failed) { return NotImplemented(failed); }
HRESULT STDMETHODCALLTYPE NoAccelerators(IROIControlSite*, HACCEL* table, int32_t* count, int32_t* failed) {
  if (table) *table = nullptr;
  if (count) *count = 0;
  return NotImplemented(failed);
}
HRESULT STDMETHODCALLTYPE TwoMenu(IROIControlSite*, HMENU* out, int32_t* failed) {
  if (out) *out = nullptr;
  if (failed) *failed = 0;
  return 2;
}
HRESULT STDMETHODCALLTYPE OneColor(IROIControlSite*, COLORREF* out, int32_t* failed) {
  if (out) *out = 0;
  if (failed) *failed = 0;
  return 1;
}
HRESULT STDMETHODCALLTYPE OneOut(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  if (failed) *failed = 0;
  return 1;
}
// 60: the final query.
HRESULT STDMETHODCALLTYPE FinalQuery(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 1;
  if (failed) *failed = 0;
  return 1;
}

const IROIControlSiteVtbl kTable = {
    QueryInterface,
    AddRef,
    Release,
    Invalidate,  // 3
    NoFlag,      // 4
    ZeroValue,
    ZeroValue,
    ZeroValue,        // 5-7
    InvalidateValue,  // 8
    ObjectChanged,
    ObjectChanged,  // 9, 10
    ZeroSaved,
    ZeroValue,
    ZeroValue,  // 11-13
    NoFlag,
    NoFlag,
    NoFlag,
    NoFlag,              // 14-17
    DrawingMode,         // 18
    InPlaceDeactivated,  // 19
    MenuCommand,         // 20
    NoAccelerator,       // 21
    InPlaceActivated,    // 22
    NoValue,
    NoValue,
    NoValue,
    NoScroll,
    NoValue,        // 23-27
    ObjectChanged,  // 28
    ObjectMoved,    // 29
    NoRect,
    NoValue,      // 30, 31
    BorderSpace,  // 32
    NoRect,
    NoValue,
    NoText,
    NoValue,   // 33-36
    ZeroRect,  // 37
    AncestorClient,
    AncestorClient2,  // 38, 39
    ViewWindow,
    ViewWindow,      // 40, 41
    AncestorWindow,  // 42
    ZeroOut,         // 43
    NoAccelerators,  // 44
    GobRect,
    GobRect2,  // 45, 46
    ZeroOutRect,
    ZeroRect,
    ZeroRect,    // 47-49
    TwoMenu,     // 50
    MergeMenus,  // 51
    ZeroOut,
    ZeroOut,
    ZeroValue,
    ZeroOut,  // 52-55
    OneColor,
    OneColor,
    OneOut,
    OneOut,              // 56-59
    FinalQuery,          // 60
    DeletingDestructor,  // 61
};

}  // namespace

IROIControlSite* pgvCreateControlSite(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !gob) return nullptr;
  auto* site = new (std::nothrow) KXROIControlSite_GVG{};
  if (!site) return nullptr;
  site->vtbl = &kTable;
  site->refs = 0;
  site->gob = gob;
  site->context = context;
  pgvOleObjectData(context, gob, &site->seen);
  return site;
}
