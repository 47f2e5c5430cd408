// The report engine behind the run-time OLE objects (rt_ole.h): a table of calls that a
// module showing reports fills with its client of the engine and installs in the run time.
// Each run-time OLE object lives in a one-control report made through the table; the option
// calls on an RtOleObject go to the engine instance through it too. Until a table is
// installed the calls answer as they do in a process without an engine: no object is made
// and every call on an object gives its "no engine" answer.
#pragma once

#include <windows.h>

#include "kxruntime/rt_base.h"

struct IROIControlSite;

// Answer of the object calls (Insert Object, a control's class, ...) when the engine or its
// call is missing.
#define RT_OLE_NO_ENGINE (-5)

typedef struct RtOleEngine {
  // sizeof(RtOleEngine): a smaller table is refused.
  uint32_t size;
  // The report of a report source text (the client's own handle), or null.
  void* (*createReport)(const wchar_t* source);
  // Frees a report made by createReport (its window is gone by then). Null is ignored.
  void (*destroyReport)(void* report);
  // A hidden report control window over the report, a child of `parent` at (x, y) of the
  // given size, or null.
  HWND (*createWindow)(void* report, HWND parent, int x, int y, int width, int height);
  // The engine instance behind the report, which an RtOleObject names, or null.
  void* (*engineInstance)(void* report);
  // The calls on the `ole(` control `control` of a report: a new object of a class (a ProgID
  // or a braced class id), the object of a compound file, what the control holds (tab-
  // separated), a verb (kind 3 activate in place, 6 `verb`, 8 leave in-place activation),
  // the control's stored data and new data for it: as the engine answers them, or
  // RT_OLE_NO_ENGINE.
  int (*insertObject)(void* report, const wchar_t* control, const wchar_t* classText);
  int (*openObject)(void* report, const wchar_t* control, const wchar_t* path);
  int (*objectInfo)(void* report, const wchar_t* control, wchar_t* buffer, int capacity);
  int (*objectVerb)(void* report, const wchar_t* control, int kind, int verb);
  int (*getObjectData)(void* report, const wchar_t* control, void* buffer, int capacity);
  int (*setObjectData)(void* report, const wchar_t* control, const void* bytes, int length, int load);
  // The container's calls on the control `control` of an engine instance: the contents
  // allowed, the display type, the link update mode, the host's control site, and whether
  // the object changed: the container's answer, or -1 without the engine's call.
  int32_t (*setContentsAllowed)(void* instance, const wchar_t* control, int32_t value);
  int32_t (*setDisplayType)(void* instance, const wchar_t* control, int32_t value);
  int32_t (*setLinkUpdate)(void* instance, const wchar_t* control, int32_t value);
  int32_t (*setControlSite)(void* instance, const wchar_t* control, struct IROIControlSite* site);
  int32_t (*objectChanged)(void* instance, const wchar_t* control);
} RtOleEngine;

// Installs `engine` (null takes the table back) for the run-time OLE objects made from now
// on and for the option calls: the table must stay valid while it is installed and while
// objects made through it live (each keeps the table it was made with). 0, or -1 (nothing
// changes) for a table whose size is too small or that lacks one of the report calls (from
// createReport to setObjectData; the container's calls may be null and then answer -1).
RTAPI int32_t RtOleSetEngine(const RtOleEngine* engine);
// The table installed, or null.
RTAPI const RtOleEngine* RtOleGetEngine(void);
