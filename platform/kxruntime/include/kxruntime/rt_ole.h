// The run-time OLE calls on an OLE object control: its container options passed to the
// OLE container of the report that shows it, through the engine table a module showing
// reports installed (rt_ole_engine.h); without one they answer as without an engine.
#pragma once

#include <windows.h>

#include "kxruntime/rt_base.h"

// A run-time OLE object: the engine instance of the report that holds the `ole(` control
// and the control's name in that report.
typedef struct RtOleObject {
  void* instance;
  const wchar_t* control;
} RtOleObject;

// What paste and drop may make (0 embedded, 1 linked, 2 any), the display type (0 icon, 1
// content) and the link update mode (0 automatic, 1 manual): 0, the container's code, or
// -1 for a null object or when no engine table is installed.
RTAPI int32_t RtOleSetContentsAllowed(const RtOleObject* object, int32_t value);
RTAPI int32_t RtOleSetDisplayType(const RtOleObject* object, int32_t value);
RTAPI int32_t RtOleSetLinkUpdate(const RtOleObject* object, int32_t value);

// Gives the object's control the host's own control site (an IROIControlSite, which the
// control holds a reference on), so that the object's requests go to that host: 0, the
// container's code, or -1 for a null object or when no engine table is installed. A null
// site leaves the control without one.
struct IROIControlSite;
RTAPI int32_t RtOleSetSite(const RtOleObject* object, struct IROIControlSite* site);

// Whether the object changed since it was last loaded or saved: 1, 0 when it did not or
// holds no object, -1 for a null object, an unknown control or when no engine table is
// installed.
RTAPI int32_t RtWindowObjectChanged(const RtOleObject* object);

// Tells every option call above (the contents, display and link-update calls: its name
// and value) to `observer` before it is made; null stops that. The observer set before is
// given back.
typedef void (*RtOleCallObserver)(void* data, const wchar_t* call, int32_t value);
RTAPI RtOleCallObserver RtOleSetCallObserver(RtOleCallObserver observer, void* data);

// ---- Window objects: the drawing flag of a window the run time paints in.

// A window object: its drawing flag (on when made) and, for a window given, that window's
// painting, which skips (validates without drawing) while the flag is off. A null window
// gives a window object that only keeps the flag for the OLE objects made under it. Null
// without memory or for a window that has one already.
typedef struct RtWindowObject RtWindowObject;
RTAPI RtWindowObject* RtWindowObjectCreate(HWND window);
// Ends the window object (its window paints as before). Nothing for null.
RTAPI void RtWindowObjectDestroy(RtWindowObject* object);
// Sets the drawing flag (nonzero on): the flag before, or -1 for a null object.
RTAPI int32_t RtPaintDrawingMode(RtWindowObject* object, int32_t on);
// The drawing flag (1 on, 0 off), or -1 for a null object.
RTAPI int32_t RtPaintIsDrawing(const RtWindowObject* object);
// How many paints the window object skipped (its window's paints and its OLE objects'
// pictures) while its flag was off, or -1 for a null object.
RTAPI int32_t RtWindowObjectSkippedPaints(const RtWindowObject* object);

// ---- Run-time OLE objects: the holder of an OLE object and of its window.

// The object lives in a one-control report of the engine (an `ole(` control filling it)
// with a control window, a hidden child of the parent at the object's place, which shows
// while the object is active in place. Its pictures are drawn only while its window
// object draws.
typedef struct RtOleControl RtOleControl;

// A new empty OLE object at `place` (the parent's client pixels) under `owner` (may be
// null: it then always draws), with the host's caption and the object's name (each cut
// to 128 characters): null when the engine cannot make it or no engine table is installed.
RTAPI RtOleControl* RtOleCreate(RtWindowObject* owner, HWND parent, const RECT* place, const wchar_t* caption,
                                const wchar_t* name);
// Releases the object and its window (the object's control lets its site go). Nothing
// for null.
RTAPI void RtOleDestroy(RtOleControl* control);
// The object's engine instance and control name for the option calls above (valid until
// the object is replaced or destroyed): 1, or 0 for a null control.
RTAPI int32_t RtOleGetObject(const RtOleControl* control, RtOleObject* out);
// The caption and name the object was made with, in `buffer`: the length, or -1.
RTAPI int32_t RtOleGetName(const RtOleControl* control, int32_t caption, wchar_t* buffer, int32_t capacity);

// What Insert Object takes: a new object of a class (a ProgID or a braced class id) or
// the object a compound file holds.
#define RT_OLE_INSERT_CLASS 1
#define RT_OLE_INSERT_FILE 2
// Insert Object: the class or file given makes a new object, which replaces the one held
// only when it was made (the control site given with RtOleSetSite goes with it). 1 done, 0
// cancelled (another kind or no text), else the container's negative code (the old object
// stays). `owner` is the window the step runs for (may be null).
RTAPI int32_t RtOleInsertObject(RtOleControl* control, HWND owner, int32_t kind, const wchar_t* text);
// The same with a control's class (a ProgID or braced class id): 1 or the negative code.
RTAPI int32_t RtOleCreateControl(RtOleControl* control, const wchar_t* classText);
// Runs `verb` on the object with its window at `place` (the parent's client pixels; null
// keeps it); the in-place verbs (-4, -5) activate it in place and show the window there.
// 0 or the container's code; 1 when it holds no object.
RTAPI int32_t RtOleDoVerb(RtOleControl* control, const RECT* place, int32_t verb);
// Releases the object (the control keeps an empty one): 1 when it held one, else 0.
RTAPI int32_t RtOleClear(RtOleControl* control);
// Paste Special and whether it can run: there is no clipboard path into an object here,
// so the step answers as a cancelled dialog (0) and changes nothing; can-paste answers 0.
RTAPI int32_t RtOlePasteSpecial(RtOleControl* control, HWND owner);
RTAPI int32_t RtOleCanPasteSpecial(const RtOleControl* control);
// The object active in place is asked to leave that state: RT_OLE_STAYS_ACTIVE in the
// high word when it stays active, 0 when it left (or the control is null).
#define RT_OLE_STAYS_ACTIVE 0xEFCBu
RTAPI uint32_t RtOleActiveCommand(RtOleControl* control);
// The object's window shown (on, at its last place) or hidden. 0, -1 for a null control.
RTAPI int32_t RtOleSetActive(RtOleControl* control, int32_t on);
// The object's place (the parent's client pixels), which the object's window and the
// objects made for the control next take: with `move` the window is moved there now (it
// keeps its visibility). 0, -1 for a null control or place.
RTAPI int32_t RtOleSetBorder(RtOleControl* control, const RECT* place, int32_t move);
// The three display options the host keeps for the object (kept with it; the previous
// value is given back, -1 for a null control), and all three at once in `out`.
RTAPI int32_t RtOleSetOption(RtOleControl* control, int32_t value);
RTAPI int32_t RtOleSetDisplay(RtOleControl* control, int32_t value);
RTAPI int32_t RtOleSetFlag(RtOleControl* control, int32_t value);
RTAPI int32_t RtOleGetDisplayOptions(const RtOleControl* control, int32_t out[3]);
// Whether a point of the parent's client lies in the object's shown window: 1 or 0.
RTAPI int32_t RtOleSitePointTest(const RtOleControl* control, POINT point);
// What the control holds ("-" without an object holder, else has object, is control,
// link kind and user type, tab-separated) in `buffer`: the length, or a negative code.
RTAPI int32_t RtOleInfo(const RtOleControl* control, wchar_t* buffer, int32_t capacity);
// The object's picture drawn by its control, stretched over `rect` of `dc`: 1 when
// drawn, 0 without an object or while the window object's drawing flag is off (counted
// as a skipped paint).
RTAPI int32_t RtOlePaint(RtOleControl* control, HDC dc, const RECT* rect);

// The object's state (its object saved as a compound file, else the data it was given):
// the length with the bytes in `*bytes` (freed with RtOleControlFreeState), 0 without
// state (`*bytes` null), or a negative code.
RTAPI int32_t RtOleControlSaveState(RtOleControl* control, void** bytes);
RTAPI void RtOleControlFreeState(void* bytes);
// Gives the object `length` bytes of state: kept only, or (`load`) also loaded as its
// object where the engine allows the class. 0 or a negative code.
RTAPI int32_t RtOleControlLoadState(RtOleControl* control, const void* bytes, int32_t length, int32_t load);
