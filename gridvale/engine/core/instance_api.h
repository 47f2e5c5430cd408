// Instances: creation of a fresh record, the control window that shows one, the
// liveness test every call-out is followed by, and destruction. core/instance_api.cpp
// defines them; what needs the engine's higher folders (the set-up of a new instance,
// its destruction, its data side and window) it asks of the control through
// core/instance_requests.h.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <atomic>

#include "core/instance.h"

struct GVTableData;

// A fresh instance in a pool of its own: the tag, the defaults of a compile (the
// report background, next object id 1000, one row per detail, no grid colour), the
// screen metrics (16 x 10 and 96 dots per inch without a screen device context),
// the host's hooks (`hooks` may be null) and the four band records every report
// has. Null when memory is exhausted. The instance is known to gvIsLiveInstance
// until it is released or destroyed.
GVInstance* gvNewInstance(const GVHostHooks* hooks);

// Gives a compiled instance its window-less data side (a data store): 1, or 0 for an
// instance that is no report.
int gvInitDataSide(GVInstance* instance);

// The instance held by a control window, or null (no window, not ours, or gone).
GVInstance* gvInstanceFromWindow(HWND window);
// 1 while the instance can be used: a control's window still exists, or a
// window-less instance has not been released. 0 for null and for records that are
// no live instance (a released or destroyed one, or any other pointer).
int gvIsLiveInstance(const GVInstance* instance, HWND window);

// 1 for a record made by gvNewInstance that has been neither released nor
// destroyed and still carries its tag.
int gvIsKnownInstance(const GVInstance* instance);

// The registry's last answer: the instance last found live. A host asks about the same
// instance call after call, so while that instance stays registered the answer holds
// without the registry's lock, and the tables' handle check is one load inline. It is
// set and cleared only under the registry's lock (by a lookup that finds the instance,
// by the instance's release), so it never names an instance that has gone.
extern std::atomic<const GVInstance*> gvLastLiveInstance;

inline bool gvLastLiveAnswerHolds(const GVInstance* instance) {
  return instance && instance == gvLastLiveInstance.load(std::memory_order_acquire);
}

// gvIsKnownInstance with the repeated answer inline.
inline int gvIsKnownInstanceInline(const GVInstance* instance) {
  if (instance && gvLastLiveAnswerHolds(instance)) return gvHasInstanceTag(instance);
  return gvIsKnownInstance(instance);
}

// Creates the control window of an instance with an extended style (the class is
// always rerizir170), or sets up a window-less data side when the style asks for data
// only and window creation is switched off (null is returned then). Null for a null
// instance. control/control_create.h declares the form without an extended style.
HWND gvCreateControlEx(uint32_t exStyle, const wchar_t* className, const wchar_t* windowText, uint32_t style, int x,
                       int y, int width, int height, HWND parent, HMENU id, void* reserved, GVInstance* instance);

// Destroys a window-less instance with its report object and pool: 1, 0 for null.
int gvDestroyInstance(GVInstance* instance);

// A message box for the instance that never blocks a host: nothing is shown (the
// default answer comes back at once) while the run-time is quiet, for an instance
// with NOUSERPROMPT, and for a window-less instance. The owner is the instance's
// window.
int gvMessageBox(const GVInstance* instance, const wchar_t* text, const wchar_t* caption, UINT style,
                 int defaultAnswer);
// 1 when the instance may show a dialog: live, the suppression bit clear and a control
// object present.
int gvDialogsAllowed(const GVInstance* instance);
// A host's listener of every message gvMessageBox raises, shown or not: the instance
// (or null) and the text. One for the process; null removes it.
typedef void(__stdcall* GVMessageListener)(const GVInstance* instance, const wchar_t* text);
void gvSetMessageListener(GVMessageListener listener);
