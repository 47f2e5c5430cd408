// OLE object controls of the layout: each OLE gob's site holds a run-time OLE object of
// kxruntime (the holder of the object and of its window over the gob); the site paints the
// object's picture on the canvas, and the painter inserts, opens, clears and activates the
// object in place through the run-time's OLE calls.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "gvengine/gve_object.h"

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Context flags: the report holds OLE objects of sites (released with the context), an
// object is active in place.
#define GVF_OLE_OBJECTS 0x1000
#define GVF_OLE_IN_PLACE 0x2000
// The next Insert Object makes the map control (cleared by it).
#define GVF_OLE_MAP_CONTROL 0x4000
// The class of the map control.
#define GV_OLE_MAP_CONTROL_CLASS L"AtlasMapViewer.Map.1"

// What the Insert Object step takes: nothing (the step answers as cancelled), a new object
// of a class (a ProgID or a braced class id) or the object a compound file holds.
enum GvOleChoiceKind { GV_OLE_CHOICE_NONE = 0, GV_OLE_CHOICE_CLASS = 1, GV_OLE_CHOICE_FILE = 2 };

// The site of an OLE gob, made for the gob when it is missing (`isNew`: the control is new
// in the report). 1 when the gob has its site, 0 for a gob that is no OLE control or when
// the engine cannot make the object's report. When the IDE runs with its option 0x10000,
// the painter's execution object of the IDE's run-time session is taken (once) and
// prepared with the session's libraries before a site is made.
int pgvCreateOleObject(GvPainterContext* context, KXDrawGob* gob, int isNew);
// The painter's execution object of the IDE's run-time session (released with the OLE
// objects), or null when none was taken.
struct RtSessionObject* pgvOleSessionObject(GvPainterContext* context);
// Sets what the next Insert Object step takes (a pool copy of `text`; kind 0 clears it).
void pgvSetOleChoice(GvPainterContext* context, int kind, const wchar_t* text);
// Insert Object (3143), with the wait cursor: the chosen class or file, or with
// GVF_OLE_MAP_CONTROL (cleared) the map control, gives the gob a new object, which replaces
// the one it held only when it was made. A new object is shown in the gob's box with the
// site's verb (OLEIVERB_SHOW), the preview is built afresh and the report is modified: 1.
// Cancelled (0) or failed (the container's negative code; the old object stays): the gob's
// in-place display is switched off and its box repainted. 0 also for a gob that is no OLE
// control.
int pgvActivateOleControl(GvPainterContext* context, KXDrawGob* gob);
// Whether the gob's object was made as the map control (1) or not (0; also without a site).
int pgvOleIsLinked(GvPainterContext* context, KXDrawGob* gob);
// Clear (3142): the gob's object released. 1 when it held one.
int pgvClearOleObject(GvPainterContext* context, KXDrawGob* gob);
// Open (3146 with verb 0, a double click): the verb run on the gob's object in its box; the
// in-place verbs (-4, -5) activate it in place. 0 or the container's code, 1 without an
// object.
int pgvOpenOleObject(GvPainterContext* context, KXDrawGob* gob, int verb);
// Paste Special (3147): the painter has no clipboard path into an object; the step answers
// as a cancelled dialog (0) and changes nothing.
int pgvPasteSpecialOle(GvPainterContext* context, KXDrawGob* gob);
// What the gob's object is (has object, is control, link kind, user type, tab-separated;
// "-" without an object holder) in `buffer`: the length, or a negative code.
int pgvOleObjectInfo(GvPainterContext* context, KXDrawGob* gob, wchar_t* buffer, int capacity);
// The gob active in place, or null.
KXDrawGob* pgvOleActiveGob(GvPainterContext* context);
// The gob's object is active in place (the gob active before leaves it): the canvas leaves
// the gob's area to the object (kxDrawSetOleIPActiveOn) and the context has GVF_OLE_IN_PLACE.
void pgvOleEnterInPlace(GvPainterContext* context, KXDrawGob* gob);
// The object active in place leaves it: the canvas paints its picture again and
// GVF_OLE_IN_PLACE is cleared. Nothing without one.
void pgvOleLeaveInPlace(GvPainterContext* context);
// The control site of the gob's object (no reference added), or null for a gob without a
// site.
struct IROIControlSite* pgvOleControlSite(GvPainterContext* context, KXDrawGob* gob);
// The command routing of an in-place object: without one 0. The object is asked to leave
// in-place activation; when it stays active and `flag` is 0, message 1225 with `argument`
// is posted to the frame (answer 0); when it left, the focus goes back to the IDE's main
// window, its menu bar is redrawn and the current control highlighted (answer 1).
int pgvOleMenuCommand(GvPainterContext* context, int flag, LPARAM argument);
// The frame was activated (on) or deactivated: an in-place object's window is shown over its
// gob, or hidden while the canvas paints the object's picture.
void pgvOleSetInPlaceMode(GvPainterContext* context, int on);
// The in-place object's window fitted to its gob's place on the canvas again.
void pgvOleResizeActive(GvPainterContext* context);
// The painter's window object: its drawing flag, on unless an object draws in place, is
// what the sites' pictures honour (the canvas paints no object picture while it is off).
// Null without memory.
struct RtWindowObject* pgvOleWindowObject(GvPainterContext* context);
// Sets that drawing flag (the canvas is repainted when it changes).
void pgvOleDrawingMode(GvPainterContext* context, int on);
// The run-time object of the gob's site (no site made), or null.
struct RtOleControl* pgvOleControl(GvPainterContext* context, KXDrawGob* gob);
// Releases every site's object and window (the context's end).
void pgvReleaseOleObjects(GvPainterContext* context);

// The gob's object data (its object saved as a compound file, else the data it was given)
// in `out`: the length, 0 without data or site, or a negative code.
int pgvOleObjectData(GvPainterContext* context, KXDrawGob* gob, std::vector<uint8_t>* out);
// Gives the gob's object data to the `ole(` control `control` of another report (kept,
// not loaded there): 0, also without data, or a negative code.
int pgvGiveOleObjectData(GvPainterContext* context, KXDrawGob* gob, GveObject* report, const wchar_t* control);
// After a load: each named OLE gob whose control in `report` holds data gets a site whose
// object is made from it (where the engine allows the class; else the site keeps the
// data). The number of gobs given data.
int pgvTakeOleObjects(GvPainterContext* context, GveObject* report);

// The run-time OLE object of the gob's control (its site's report and control name), the
// site made for the gob when it is missing: 1, or 0 for a gob that is no OLE control or
// whose site cannot be made. `object` holds while the site lives.
int pgvOleRuntimeObject(GvPainterContext* context, KXDrawGob* gob, struct RtOleObject* object);

// The Insert Object step's answer for the next Insert Object of the painter whose canvas is
// given (kind and text as pgvSetOleChoice): 1, or 0 for a window of no painter.
extern "C" int32_t __stdcall PGV_OleChoice(HWND canvas, int32_t kind, const wchar_t* text);
