// The control site of an `ole(` gob's control.
#include "gobs/ole_object_site.h"
#include "gobs/site_slots.h"

#include <windows.h>

#include <olectl.h>
#include <stddef.h>

#include <map>
#include <new>
#include <vector>

#include "core/band_record.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "gobs/gob_ole_control.h"
#include "ole/call_guard.h"
#include "ole/ole_control.h"
#include "ole/ole_sites.h"

#include "core/instance.h"

namespace {

struct KXROIControlSite_GVG : IROIControlSite {
  LONG refs;
  GVOleGobRecord* record;
  GVInstance* instance;
};

KXROIControlSite_GVG* siteOf(IROIControlSite* site) { return static_cast<KXROIControlSite_GVG*>(site); }

// The whole report window is invalidated with erasing while it is visible.
void repaint(IROIControlSite* site) {
  HWND window = gvOleSiteReportWindow(siteOf(site)->instance);
  if (window && IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
}

using gv_site_slots::served;

using gv_site_slots::notImplemented;

using gv_site_slots::notServed;

// The in-place state of each report with one: its in-place frame record (the UI-active
// gob, the frame menu set through the site, whether the frame is the top-level window and
// the child window moved aside for border space), and whether its objects are in design
// mode. Reports live on one thread each; the map is the process's, and its nodes keep
// their places, so that a host holds a record as long as the report lives.
struct GVOleInPlaceState {
  GVInPlaceFrameRecord frame = {};
  int32_t designMode = 0;
};
std::map<GVInstance*, GVOleInPlaceState>& inPlaceStates() {
  static std::map<GVInstance*, GVOleInPlaceState> states;
  return states;
}
CRITICAL_SECTION* uiActiveLock() {
  static CRITICAL_SECTION lock = [] {
    CRITICAL_SECTION made;
    InitializeCriticalSection(&made);
    return made;
  }();
  return &lock;
}
// A copy of the report's state (all empty for none).
GVOleInPlaceState stateOf(GVInstance* instance) {
  EnterCriticalSection(uiActiveLock());
  const auto found = inPlaceStates().find(instance);
  const GVOleInPlaceState state = found == inPlaceStates().end() ? GVOleInPlaceState{} : found->second;
  LeaveCriticalSection(uiActiveLock());
  return state;
}
template <typename Change>
void changeState(GVInstance* instance, Change change) {
  EnterCriticalSection(uiActiveLock());
  change(inPlaceStates()[instance]);
  LeaveCriticalSection(uiActiveLock());
}
GVOleGobRecord* activeGobOf(const GVOleInPlaceState& state) { return static_cast<GVOleGobRecord*>(state.frame.gob); }
// The UI-active gob and what the record says of it: the report's window and the gob's
// control; all cleared with none.
void setUIActive(GVInstance* instance, GVOleGobRecord* record) {
  changeState(instance, [&](GVOleInPlaceState& state) {
    state.frame.gob = record;
    state.frame.instance = record ? instance : nullptr;
    state.frame.window = record ? gvOleSiteReportWindow(instance) : nullptr;
    state.frame.control = record ? gvOleGobControl(record) : nullptr;
  });
}

// The parent window of the report (of the parent report for a nested child), and the
// frame window: the parent, or its top-level ancestor when the frame is the top level.
HWND parentWindow(GVInstance* instance) {
  HWND window = gvOleSiteReportWindow(instance);
  return window ? GetParent(window) : nullptr;
}
HWND frameWindowOf(GVInstance* instance) {
  HWND frame = parentWindow(instance);
  if (frame && stateOf(instance).frame.topLevelFrame)
    for (HWND up = GetParent(frame); up; up = GetParent(up)) frame = up;
  return frame;
}
// The rectangle the gob's control was last drawn in (report window pixels).
RECT controlRect(const GVOleGobRecord* record) {
  if (record && record->objectCount > 0 && record->objects && record->objects[0])
    return static_cast<const GVOleControlEntry*>(record->objects[0])->rect;
  return RECT{};
}
// The object of a report with a UI-active object, activated in place and no ActiveX
// control, shows in the parent window: its rectangles are the parent's.
bool showsInParent(IROIControlSite* self) {
  const GVOleGobRecord* record = siteOf(self)->record;
  KXOLECONTROL* control = gvOleGobControl(record);
  return record->activation == 1 && gvOleUIActiveGob(siteOf(self)->instance) && control && !control->IsControl();
}

HRESULT STDMETHODCALLTYPE onUIActivate(IROIControlSite* self, int32_t* failed) {
  GVInstance* instance = siteOf(self)->instance;
  gvNotify(instance, GV_NOTIFY_OLE_UI_ACTIVATE);
  setUIActive(instance, siteOf(self)->record);
  return served(failed);
}
// The entries of the shared menu go with it: the record forgets them.
void forgetObjectMenu(GVInstance* instance) {
  changeState(instance, [](GVOleInPlaceState& state) {
    if (state.frame.frameMenu == reinterpret_cast<HMENU>(state.frame.objectMenu)) state.frame.frameMenu = nullptr;
    state.frame.objectMenu = nullptr;
  });
}
HRESULT STDMETHODCALLTYPE onUIDeactivate(IROIControlSite* self, int32_t* failed) {
  gvNotify(siteOf(self)->instance, GV_NOTIFY_OLE_UI_DEACTIVATE);
  forgetObjectMenu(siteOf(self)->instance);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE requestUIDeactivate(IROIControlSite* self, int32_t* failed) {
  gvOleUIDeactivate(gvOleSiteReportWindow(siteOf(self)->instance), 0, nullptr);
  return served(failed);
}

// Border space: the object's tools go between the report window and its parent's client
// edges when they fit there; in a top-level frame with a child window moved aside, that
// window makes room for them instead.
HRESULT STDMETHODCALLTYPE setFrameBorderSpace(IROIControlSite* self, const RECT* widths, int32_t* failed) {
  GVInstance* instance = siteOf(self)->instance;
  const RECT w = widths ? *widths : RECT{};
  const GVInPlaceFrameRecord state = stateOf(instance).frame;
  if (state.topLevelFrame && state.movedChild) {
    RECT client = {};
    GetClientRect(frameWindowOf(instance), &client);
    KXOLECONTROL* control = gvOleGobControl(siteOf(self)->record);
    // A plain object's window has a pixel of frame on each side.
    const int edge = control && control->IsControl() ? 0 : 1;
    SetWindowPos(state.movedChild, nullptr, client.left + w.left - edge, client.top + w.top - edge,
                 client.right - w.left - w.right + 2 * edge, client.bottom - w.top - w.bottom + 2 * edge,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    return served(failed);
  }
  HWND window = gvOleSiteReportWindow(instance);
  HWND parent = parentWindow(instance);
  RECT report = {}, client = {};
  if (!window || !parent || !GetWindowRect(window, &report) || !GetClientRect(parent, &client)) {
    if (failed) *failed = 1;
    return S_OK;
  }
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&report), 2);
  const bool fits = report.top - client.top >= w.top && report.left - client.left >= w.left &&
                    client.right - report.right >= w.right && client.bottom - report.bottom >= w.bottom;
  if (failed) *failed = fits ? 0 : 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frameBorder(IROIControlSite* self, RECT* out, int32_t* failed) {
  RECT client = {};
  GetClientRect(frameWindowOf(siteOf(self)->instance), &client);
  if (out) *out = client;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE frameWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = frameWindowOf(siteOf(self)->instance);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE frameIsTopLevel(IROIControlSite* self, int32_t* out, int32_t* failed) {
  if (out) *out = stateOf(siteOf(self)->instance).frame.topLevelFrame;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE positionRect(IROIControlSite* self, RECT* out, int32_t* failed) {
  RECT rect = controlRect(siteOf(self)->record);
  HWND window = gvOleSiteReportWindow(siteOf(self)->instance);
  if (window && showsInParent(self)) MapWindowPoints(window, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  if (out) *out = rect;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE clipRect(IROIControlSite* self, RECT* out, int32_t* failed) {
  RECT client = {};
  GetClientRect(parentWindow(siteOf(self)->instance), &client);
  if (showsInParent(self)) InflateRect(&client, -1, -1);
  if (out) *out = client;
  return served(failed);
}
// The frame menu: the host hears that it is about to be read, and that it was set. What
// the host left in the record's frame menu is the answer; a menu set is kept there and as
// the object's menu, which the host then fills (the entries of a shared menu).
HRESULT STDMETHODCALLTYPE getFrameMenu(IROIControlSite* self, HMENU* out, int32_t* failed) {
  gvNotify(siteOf(self)->instance, GV_NOTIFY_OLE_GET_FRAME_MENU);
  if (out) *out = stateOf(siteOf(self)->instance).frame.frameMenu;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE setFrameMenu(IROIControlSite* self, HMENU menu, int32_t* failed) {
  changeState(siteOf(self)->instance, [&](GVOleInPlaceState& state) {
    state.frame.frameMenu = menu;
    state.frame.objectMenu = reinterpret_cast<GVInPlaceMenuEntry*>(menu);
  });
  gvNotify(siteOf(self)->instance, GV_NOTIFY_OLE_FRAME_MENU_SET);
  return served(failed);
}

// An object out of in-place activation is UI-active no more.
HRESULT STDMETHODCALLTYPE onInPlaceDeactivate(IROIControlSite* self, int32_t* failed) {
  if (gvOleUIActiveGob(siteOf(self)->instance) == siteOf(self)->record) setUIActive(siteOf(self)->instance, nullptr);
  return notImplemented(failed);
}

using gv_site_slots::queryInterface;
ULONG STDMETHODCALLTYPE addRef(IROIControlSite* self) { return InterlockedIncrement(&siteOf(self)->refs); }
ULONG STDMETHODCALLTYPE release(IROIControlSite* self) {
  const LONG left = InterlockedDecrement(&siteOf(self)->refs);
  if (left == 0) self->vtbl->DeletingDestructor(self, 1);
  return left;
}
void* GV_THISCALL deletingDestructor(IROIControlSite* self, uint32_t flags) {
  if (flags & 1) delete siteOf(self);
  return self;
}

// Slots that repaint.
HRESULT STDMETHODCALLTYPE repaintFlag(IROIControlSite* self, int32_t* failed) {
  repaint(self);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE repaintValue(IROIControlSite* self, int32_t, int32_t* failed) {
  repaint(self);
  return served(failed);
}

// Slots answered E_NOTIMPL with the flag clear, by their argument shapes.
HRESULT STDMETHODCALLTYPE noFlag(IROIControlSite*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noValue(IROIControlSite*, int32_t, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noRect(IROIControlSite*, const RECT*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noSaved(IROIControlSite*, const ROISAVEDDATA*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noAccelerator(IROIControlSite*, MSG*, int32_t, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noScroll(IROIControlSite*, int32_t, int32_t, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noText(IROIControlSite*, const wchar_t*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noAccelerators(IROIControlSite*, HACCEL*, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE colorNotServed(IROIControlSite*, COLORREF*, int32_t* failed) { return notServed(failed); }
HRESULT STDMETHODCALLTYPE valueNotServed(IROIControlSite*, int32_t*, int32_t* failed) { return notServed(failed); }

// Slots with answers.
HRESULT STDMETHODCALLTYPE hostWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  HWND window = gvOleSiteReportWindow(siteOf(self)->instance);
  if (out) *out = window ? GetParent(window) : nullptr;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE reportWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = gvOleSiteReportWindow(siteOf(self)->instance);
  served(failed);
  return E_NOTIMPL;  // the value is set all the same
}
HRESULT STDMETHODCALLTYPE opensOutOfPlace(IROIControlSite* self, int32_t* out, int32_t* failed) {
  // The gob's activation keyword: 1 opens the object in place.
  if (out) *out = siteOf(self)->record->activation == 1 ? 0 : 1;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE designMode(IROIControlSite* self, int32_t* out, int32_t* failed) {
  if (out) *out = stateOf(siteOf(self)->instance).designMode;  // 0 run mode unless the host said
  return served(failed);
}
HRESULT STDMETHODCALLTYPE canInPlaceActivate(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 1;
  return served(failed);
}

const IROIControlSiteVtbl kTable = {
    queryInterface,
    addRef,
    release,
    repaintFlag,          // 3 Invalidate
    onInPlaceDeactivate,  // 4 OnInPlaceDeactivate
    repaintValue,
    repaintValue,
    repaintValue,  // 5-7 drag enter, over, leave
    repaintValue,  // 8 OnViewChange
    repaintValue,  // 9
    repaintValue,  // 10 OnSave
    noSaved,       // 11 OnDataSaved
    repaintValue,  // 12 OnRename
    repaintValue,  // 13 OnClose
    noFlag,
    noFlag,
    noFlag,               // 14-16 feedback
    noFlag,               // 17 OnDrop
    onUIActivate,         // 18 OnUIActivate
    onUIDeactivate,       // 19 OnUIDeactivate
    requestUIDeactivate,  // 20 RequestUIDeactivate
    noAccelerator,        // 21 TranslateAccelerator
    noValue,
    noValue,
    noValue,
    noValue,   // 22-25
    noScroll,  // 26 Scroll
    noValue,
    noValue,
    noValue,  // 27-29
    noRect,   // 30 OnPositionRectChange
    noValue,  // 31
    setFrameBorderSpace,
    noRect,   // 32, 33 border space
    noValue,  // 34 EnableModeless
    noText,   // 35 SetStatusText
    noValue,  // 36 ContextSensitiveHelp
    noRect,   // 37 SetControlRect
    frameBorder,
    frameBorder,      // 38, 39 frame and window borders
    hostWindow,       // 40 GetHostWindow
    reportWindow,     // 41 GetWindow
    frameWindow,      // 42 GetFrameWindow
    frameIsTopLevel,  // 43 GetFrameIsTopLevel
    noAccelerators,   // 44 GetAccelerators
    positionRect,
    positionRect,
    clipRect,  // 45-47 position, layout, clip
    noRect,
    noRect,        // 48, 49
    getFrameMenu,  // 50 GetFrameMenu
    setFrameMenu,  // 51 SetFrameMenu
    opensOutOfPlace,
    opensOutOfPlace,  // 52, 53
    noValue,          // 54
    designMode,       // 55 GetDesignMode
    colorNotServed,
    colorNotServed,  // 56, 57 fore and back colours
    valueNotServed,
    valueNotServed,      // 58, 59 GetTextAlign
    canInPlaceActivate,  // 60
    deletingDestructor,  // 61
};

}  // namespace

HWND gvOleSiteReportWindow(GVInstance* instance) {
  if (!instance) return nullptr;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) {
    const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent) return entry->parent->window;
  }
  return instance->window;
}

IROIControlSite* gvNewOleObjectSite(GVOleGobRecord* record) {
  if (!record) return nullptr;
  auto* site = new (std::nothrow) KXROIControlSite_GVG;
  if (!site) return nullptr;
  site->vtbl = &kTable;
  site->refs = 0;
  site->record = record;
  site->instance = record->instance;
  return site;
}

GVOleGobRecord* gvOleUIActiveGob(GVInstance* instance) {
  GVOleGobRecord* record = activeGobOf(stateOf(instance));
  if (!record) return nullptr;
  // Only a gob the report still has: a report gone while its object was active leaves
  // nothing another report at its place could reach.
  bool held = false;
  if (gvIsKnownInstance(instance)) {
    gvForEachBand(instance, [&](GVBandRecord* band) {
      for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !held; gob = gob->next)
        held = gob == &record->head;
    });
  }
  if (!held) setUIActive(instance, nullptr);
  return held ? record : nullptr;
}

int32_t gvOleUIDeactivate(HWND window, int32_t noRetry, void* data) {
  GVInstance* instance = window && IsWindow(window) ? gvInstanceFromWindow(window) : nullptr;
  if (!instance) return 0;
  GVOleGobRecord* record = gvOleUIActiveGob(instance);
  if (!record) return 0;
  KXOLECONTROL* control = gvOleGobControl(record);
  if (!control) return 1;
  const int32_t ended = control->sites.InPlaceDeactivate();
  if (ended == KX_OLE_OBJECT_BUSY) {
    if (!noRetry) PostMessageW(window, 1360, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(data));
    return 0;
  }
  if (ended != 0) return 1;
  setUIActive(instance, nullptr);
  HWND frame = GetParent(gvOleSiteReportWindow(instance));
  if (frame) {
    SetFocus(frame);
    DrawMenuBar(frame);
  }
  return 1;
}

int32_t gvOleFitActiveObject(HWND window) {
  GVInstance* instance = window && IsWindow(window) ? gvInstanceFromWindow(window) : nullptr;
  GVOleGobRecord* record = instance ? gvOleUIActiveGob(instance) : nullptr;
  KXOLECONTROL* control = record ? gvOleGobControl(record) : nullptr;
  HWND active = control ? control->sites.activeWindow : nullptr;
  HWND parent = active ? GetParent(active) : nullptr;
  RECT client = {};
  if (parent && GetClientRect(parent, &client))
    MoveWindow(active, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
  return 1;
}

// The entries a host fills for the shared menu are the object frame's own.
static_assert(sizeof(KXOLEMENUENTRY) == sizeof(GVInPlaceMenuEntry), "menu entry size");
static_assert(offsetof(KXOLEMENUENTRY, popup) == offsetof(GVInPlaceMenuEntry, popup), "menu entry popup");
static_assert(offsetof(KXOLEMENUENTRY, flags) == offsetof(GVInPlaceMenuEntry, flags), "menu entry flags");
static_assert(offsetof(KXOLEMENUENTRY, caption) == offsetof(GVInPlaceMenuEntry, caption), "menu entry caption");
static_assert(offsetof(KXOLEMENUENTRY, group) == offsetof(GVInPlaceMenuEntry, group), "menu entry group");

GVInPlaceFrameRecord* gvOleInPlaceFrame(GVInstance* instance) {
  if (!instance) return nullptr;
  EnterCriticalSection(uiActiveLock());
  GVInPlaceFrameRecord* record = &inPlaceStates()[instance].frame;
  LeaveCriticalSection(uiActiveLock());
  return record;
}

void gvOleForgetInPlace(GVInstance* instance) {
  EnterCriticalSection(uiActiveLock());
  inPlaceStates().erase(instance);
  LeaveCriticalSection(uiActiveLock());
}

int32_t gvOleSetDesignMode(GVInstance* instance, int32_t on) {
  if (!instance) return 0;
  const int32_t mode = on ? 1 : 0;
  changeState(instance, [&](GVOleInPlaceState& state) { state.designMode = mode; });
  // Each ActiveX control of the report takes the mode and hears the ambient change.
  std::vector<KXOLECONTROL*> controls;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == GV_GOB_OLE)
        if (KXOLECONTROL* control = gvOleGobControl(reinterpret_cast<GVOleGobRecord*>(gob)))
          if (control->IsControl() && control->object) controls.push_back(control);
  });
  for (KXOLECONTROL* control : controls) {
    control->RefreshDesignMode();
    IOleControl* told = nullptr;
    if (SUCCEEDED(control->object->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&told))) && told) {
      kxGuarded([&] { return told->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE); });
      told->Release();
    }
  }
  return 0;
}

void gvOleFrameActivate(GVInstance* instance, int32_t active) {
  GVOleGobRecord* record = instance ? gvOleUIActiveGob(instance) : nullptr;
  if (!record) return;
  KXOLECONTROL* control = gvOleGobControl(record);
  if (control && control->sites.activeObject) {
    IOleInPlaceActiveObject* object = control->sites.activeObject;
    kxGuarded([&] { return object->OnFrameWindowActivate(active ? TRUE : FALSE); });
  }
  gvNotify(instance, active ? GV_NOTIFY_OLE_FRAME_ACTIVE : GV_NOTIFY_OLE_FRAME_INACTIVE);
}
