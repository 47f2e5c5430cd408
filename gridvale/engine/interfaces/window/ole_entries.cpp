// The host entry points of a report's OLE objects: an `ole(` gob given a new object of a
// class or the object of a compound file, and what the gob holds.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "control/window_guard.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "gobs/gob_ole_control.h"
#include "gobs/ole_object_site.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "ole/ole_control.h"
#include "interfaces/window/named_ole_gob.h"

namespace {

// Runs an action on the named gob for the entries that may change it. An unknown instance is
// refused before anything in it is read, and the name lookup happens inside gvRecover together
// with the action. The action's own code is returned unchanged; -1 also stands for a name that
// finds no `ole(` gob. The redraw follows a failed action as well as a successful one.
template <class Run>
int32_t onGob(GVInstance* instance, const wchar_t* name, Run&& run) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, name);
    if (!gob) return -1;
    const int32_t result = run(gob);
    // The box shows what the gob holds now.
    if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
    return result;
  });
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvOleInsertObject(GVInstance* instance, const wchar_t* object, const wchar_t* classText) {
  return onGob(instance, object, [&](GVOleGobRecord* gob) { return gvOleGobInsert(gob, classText); });
}

int32_t GV_STDCALL gvOleOpenObject(GVInstance* instance, const wchar_t* object, const wchar_t* path) {
  return onGob(instance, object, [&](GVOleGobRecord* gob) { return gvOleGobOpen(gob, path); });
}

int32_t GV_STDCALL gvOleObjectVerb(GVInstance* instance, const wchar_t* object, int32_t kind, int32_t verb) {
  return onGob(instance, object, [&](GVOleGobRecord* gob) -> int32_t {
    KXOLECONTROL* control = gvOleGobControl(gob);
    // Tested before the notification, so the host is not told of an opening for a gob that has no
    // control.
    if (!control) return KX_OLE_NO_OBJECT;
    // A verb that opens the object (all but hiding, discarding the undo state and
    // deactivating) is told to the host first: it may prepare the in-place frame record.
    if (kind != 2 && kind != 5 && kind != 8) gvNotify(instance, GV_NOTIFY_OLE_OPENING);
    // The box the gob was last drawn in, in 0.1 mm of the screen.
    RECT box = {};
    // Without an entry in the first slot the box stays all zero, and the verb is requested with an
    // empty rectangle.
    if (const GVOleControlEntry* entry = static_cast<const GVOleControlEntry*>(gob->objects[0])) box = entry->rect;
    HDC screen = GetDC(nullptr);
    // 96 pixels to the inch stands in when no screen device context can be had, which also keeps
    // the divisor below from being zero.
    const int across = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96,
              down = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // An inch is 254 tenths of a millimetre, so pixels are multiplied by 254 and divided by the
    // resolution: at 96 to the inch, 48 pixels become 127. MulDiv keeps the product in 64 bits and
    // rounds to the nearest. The verb number is narrowed to 16 bits. The request lives on this
    // stack frame, so it is valid only until DoVerb returns.
    KXOLEVERBREQUEST request = {kind,
                                static_cast<int16_t>(verb),
                                instance->window,
                                {MulDiv(box.left, 254, across), MulDiv(box.top, 254, down),
                                 MulDiv(box.right, 254, across), MulDiv(box.bottom, 254, down)},
                                nullptr};
    return control->DoVerb(&request);
  });
}

// Describes the gob as one line of tab-separated fields: whether it has an object, whether that is
// a control, the link kind and the user type. An object that is no control, with link kind 0,
// starts "1", "0", "0". Nothing is changed, so there is no redraw and onGob is not used.
int32_t GV_STDCALL gvOleObjectInfo(GVInstance* instance, const wchar_t* object, wchar_t* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    // A gob without a control is answered with the dash alone.
    wchar_t text[300] = L"-";
    if (const KXOLECONTROL* control = gvOleGobControl(gob)) {
      // A type name of 255 characters plus at most 16 for the flags, the link kind and the tabs
      // stays within the 300 of the text.
      wchar_t type[256] = {};
      control->GetUserType(type, 256);
      swprintf(text, 300, L"%d\t%d\t%d\t%ls", control->HasObject() ? 1 : 0, control->IsControl() ? 1 : 0,
               control->linkKind, type);
    }
    // Measured before the copy, so a caller with a short buffer sees from the result that the text
    // was cut and how much room it needs.
    const int32_t length = static_cast<int32_t>(wcslen(text));
    if (buffer && capacity > 0) {
      wcsncpy(buffer, text, static_cast<size_t>(capacity - 1));
      buffer[capacity - 1] = L'\0';
    }
    return length;
  });
}

// Passes on the pointer that gvOleInPlaceFrame gives, not a copy, so what the host writes through
// it goes into that same record. The GV_NOTIFY_OLE_OPENING sent by gvOleObjectVerb comes before
// the verb runs, in time for the host to prepare it.
GVInPlaceFrameRecord* GV_STDCALL gvWndInPlaceFrameInfo(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  return instance ? gvOleInPlaceFrame(instance) : nullptr;
}

int32_t GV_STDCALL gvWndSetDesignMode(HWND window, int32_t on) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  // Here the value handed to gvRecover is GV_ERR_NOT_REPORT, not the -1 used by the gob entries.
  return gvRecover<int32_t>(instance, GV_ERR_NOT_REPORT, [&] { return gvOleSetDesignMode(instance, on); });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvOleInsertObject), GV_PFN_gvOleInsertObject>);
static_assert(std::is_same_v<decltype(&gvOleOpenObject), GV_PFN_gvOleOpenObject>);
static_assert(std::is_same_v<decltype(&gvOleObjectInfo), GV_PFN_gvOleObjectInfo>);
static_assert(std::is_same_v<decltype(&gvOleObjectVerb), GV_PFN_gvOleObjectVerb>);
static_assert(std::is_same_v<decltype(&gvWndInPlaceFrameInfo), GV_PFN_gvWndInPlaceFrameInfo>);
static_assert(std::is_same_v<decltype(&gvWndSetDesignMode), GV_PFN_gvWndSetDesignMode>);
