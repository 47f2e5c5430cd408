// The OLE control an `ole(` gob shows: made on the thread that shows the report, given
// its object by class (a ProgID or a braced class id) or from a compound file, drawn in
// the gob's box, and released with the report.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gobs/gob_embedded.h"

class KXOLECONTROL;
struct GVInstance;

// The gob's control-list entry: the control and the rectangle it was last drawn in.
struct GVOleControlEntry {
  KXOLECONTROL* control;
  RECT rect;
  size_t fedDigest;  // of the last data the gob's target list gave the object
  int32_t fed;       // 1 once data was given
};

// The gob's control, or null.
KXOLECONTROL* gvOleGobControl(const GVOleGobRecord* record);
// The gob's control, made when missing: null with `*code` when the thread cannot attach
// or there is no memory.
KXOLECONTROL* gvOleGobEnsureControl(GVOleGobRecord* record, int32_t* code);
// The ambient display name the gob's control hears: the gob's client name, else (none
// given) the gob's name.
const wchar_t* gvOleGobDisplayName(const GVOleGobRecord* record);
// Gives the gob a new object of a class: a text beginning with "{" is a class id (an
// ActiveX control), any other a ProgID, which names an ActiveX control when its class is
// registered as one and an embeddable object otherwise. 0 or the container's code; after
// a failure the gob shows nothing.
int32_t gvOleGobInsert(GVOleGobRecord* record, const wchar_t* classText);
// Gives the gob the object a compound file holds: 0 or the container's code.
int32_t gvOleGobOpen(GVOleGobRecord* record, const wchar_t* path);
// Releases the gob's control (and the thread's use of the container layer it took).
void gvOleGobRelease(GVOleGobRecord* record);
// Releases the controls of every `ole(` gob of the instance's bands.
void gvReleaseOleGobControls(GVInstance* instance);
// Draws the gob's object into `rect` of `dc`: 1 when it drew, 0 without an object.
int gvOleGobDraw(GVOleGobRecord* record, HDC dc, const RECT& rect);
