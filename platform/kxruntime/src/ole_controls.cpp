// Run-time OLE objects and window objects: each object lives in a one-control report of the
// engine (an `ole(` control filling its header), made through the engine table installed
// (rt_ole_engine.h), with a hidden control window over the object's place; a window object
// keeps the drawing flag its window's paints and its objects' pictures honour.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_ole_engine.h"
#include "ole_internal.h"

// ---- window objects -------------------------------------------------------------------

struct RtWindowObject {
  HWND window = nullptr;
  // Nonzero lets paints through. It is tested by GatedProc for the window and by RtOlePaint for
  // the pictures of objects owned by this one.
  LONG drawing = 1;
  // Counts the paints dropped by both GatedProc and RtOlePaint while the flag is off.
  LONG skipped = 0;
};

namespace {

const UINT_PTR kGateId = 0x4B585257;  // the window object's subclass id

LRESULT CALLBACK GatedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* object = reinterpret_cast<RtWindowObject*>(data);
  if ((message == WM_PAINT || message == WM_PRINTCLIENT) && !object->drawing) {
    // The flag is off: the window's area is left to what draws over it.
    InterlockedIncrement(&object->skipped);
    // BeginPaint and EndPaint validate the update region although nothing is drawn; without them
    // Windows would keep sending WM_PAINT. WM_PRINTCLIENT has no update region to clear.
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
    }
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // The window ends before its window object: the object keeps only its flag.
    RemoveWindowSubclass(window, &GatedProc, kGateId);
    object->window = nullptr;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

RTAPI RtWindowObject* RtWindowObjectCreate(HWND window) {
  DWORD_PTR held = 0;
  // A null window is allowed and gives an object that is only a flag. A window already gated is
  // refused, because setting the same procedure and id again would replace the first object's
  // pointer and leave that object cut off from its window.
  if (window && (!IsWindow(window) || GetWindowSubclass(window, &GatedProc, kGateId, &held))) return nullptr;
  auto* object = new (std::nothrow) RtWindowObject;
  if (!object || !window) return object;
  if (!SetWindowSubclass(window, &GatedProc, kGateId, reinterpret_cast<DWORD_PTR>(object))) {
    delete object;
    return nullptr;
  }
  object->window = window;
  return object;
}

RTAPI void RtWindowObjectDestroy(RtWindowObject* object) {
  if (!object) return;
  // The subclass must go before the object is freed, as GatedProc reads the object through the
  // pointer stored with the window.
  if (object->window && IsWindow(object->window)) RemoveWindowSubclass(object->window, &GatedProc, kGateId);
  delete object;
}

// Returns the flag as it was, 0 or 1, or -1 for null. Any nonzero value counts as 1, so passing 5
// while drawing is on returns 1 and repaints nothing; only a real change invalidates the window,
// which also brings back what was skipped while the flag was off.
RTAPI int32_t RtPaintDrawingMode(RtWindowObject* object, int32_t on) {
  if (!object) return -1;
  const LONG before = InterlockedExchange(&object->drawing, on ? 1 : 0);
  if (before != (on ? 1 : 0) && object->window && IsWindow(object->window))
    InvalidateRect(object->window, nullptr, TRUE);
  return before;
}

RTAPI int32_t RtPaintIsDrawing(const RtWindowObject* object) { return object ? (object->drawing ? 1 : 0) : -1; }

RTAPI int32_t RtWindowObjectSkippedPaints(const RtWindowObject* object) { return object ? object->skipped : -1; }

// ---- OLE objects ------------------------------------------------------------------------

namespace {

// The control's name in its own report.
const wchar_t kObject[] = L"o";
// Longest caption or name kept, in wchar_t units; RtOleCreate cuts longer ones.
const size_t kNameLimit = 128;

// An object's report (the engine table's handle) and its control window.
struct Holder {
  // A Holder has no destructor and is copied freely, so ownership is by convention: exactly one
  // copy must reach Release.
  void* report = nullptr;
  HWND window = nullptr;
  int width = 0, height = 0;
};

}  // namespace

struct RtOleControl {
  // The engine table the control's reports are made and asked through.
  const RtOleEngine* engine = nullptr;
  // Borrowed and may be null. RtOlePaint reads its flag, so it must still exist whenever the
  // control is painted.
  RtWindowObject* owner = nullptr;
  HWND parent = nullptr;
  // In the parent's client coordinates, with its edges in order once SetPlace has stored it.
  RECT place{};
  Holder held;
  std::wstring caption, name;
  // The control site registered with the object: no reference of its own, as the object's
  // control holds one while the object lives, and every replacing object registers it.
  IROIControlSite* site = nullptr;
  // Slots 0, 1 and 2 belong to RtOleSetOption, RtOleSetDisplay and RtOleSetFlag. They are only
  // stored and read back here; nothing passes them to the engine.
  int32_t options[3] = {0, 0, 0};
};

namespace {

// Every live control, so that a site registered through an object finds its control.
std::mutex g_controlsLock;
// Guarded by g_controlsLock. RtOleCreate adds a control only once it has a report, and
// RtOleDestroy removes it before that report goes.
std::vector<RtOleControl*> g_controls;

// Destroys the window before the report it shows. Both handles are nulled, so a half-made holder
// or a second call does no harm.
void Release(const RtOleEngine* engine, Holder& holder) {
  if (holder.window && IsWindow(holder.window)) DestroyWindow(holder.window);
  holder.window = nullptr;
  if (holder.report) engine->destroyReport(holder.report);
  holder.report = nullptr;
}

// The report's engine instance, or null.
void* InstanceOf(const RtOleControl* control, void* report) {
  return report ? control->engine->engineInstance(report) : nullptr;
}

// A new empty object report of the size of the control's place, its window a hidden child
// of the parent there, with the control's site registered.
bool Make(RtOleControl* control, Holder* out) {
  // At least 1 by 1, so an empty place still gives a usable report. A place of 10, 20, 110, 70
  // gives width 100 and height 50.
  const int width = std::max<LONG>(control->place.right - control->place.left, 1);
  const int height = std::max<LONG>(control->place.bottom - control->place.top, 1);
  wchar_t source[640];
  // The header takes the same height as the control in it, so the object fills the whole window.
  swprintf(source, 640,
           L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=%d)\r\n"
           L"detail(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
           L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
           L"ole(band=header x=\"0\" y=\"0\" height=\"%d\" width=\"%d\" border=\"0\" name=%ls)\r\n",
           height, height, width, kObject);
  Holder made;
  made.width = width;
  made.height = height;
  const RtOleEngine* engine = control->engine;
  made.report = engine->createReport(source);
  if (!made.report) return false;
  made.window =
      engine->createWindow(made.report, control->parent, control->place.left, control->place.top, width, height);
  // A missing window also ends up as a null instance, so one branch cleans up after both failures.
  void* instance = made.window ? InstanceOf(control, made.report) : nullptr;
  if (!instance) {
    Release(engine, made);
    return false;
  }
  // The site is registered before any object is put in the report, so it is already there when the
  // object is made.
  if (control->site) {
    const RtOleObject object = {instance, kObject};
    if (RtOleSetSite(&object, control->site) != 0) {
      Release(engine, made);
      return false;
    }
  }
  *out = made;
  return true;
}

// The engine's info text begins with 1 when the control holds an object; an empty or failed answer
// counts as none.
bool HasObject(const RtOleControl* control) {
  wchar_t info[8] = {};
  void* report = control->held.report;
  return report && control->engine->objectInfo(report, kObject, info, 8) > 0 && info[0] == L'1';
}

// Keeps the object's window at the control's place.
void Place(RtOleControl* control, bool show) {
  HWND window = control->held.window;
  if (!window || !IsWindow(window)) return;
  RECT now{};
  GetWindowRect(window, &now);
  // GetWindowRect answers in screen coordinates, while the place and SetWindowPos for a child use
  // the parent's client area.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
  // Only the position changes. The window keeps the size it got in Make, even if the place has
  // since grown or shrunk.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
  if (show) flags |= SWP_SHOWWINDOW;
  if (now.left != control->place.left || now.top != control->place.top || show)
    SetWindowPos(window, nullptr, control->place.left, control->place.top, 0, 0, flags);
}

// Null keeps the present place. Reversed edges are swapped, so left 50 and right 10 are stored as
// 10 and 50.
void SetPlace(RtOleControl* control, const RECT* place) {
  if (!place) return;
  RECT r = *place;
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  control->place = r;
}

// A new object made by `make` in a report of its own replaces the held one on success.
template <class MakeObject>
int32_t Replace(RtOleControl* control, MakeObject makeObject) {
  Holder made;
  if (!Make(control, &made)) return RT_OLE_NO_ENGINE;
  // The control's report is the new one while the object is made, so that the object's
  // notices are answered from it.
  const Holder old = control->held;
  control->held = made;
  const int code = makeObject(made.report);
  if (code != 0) {
    // The old report was never touched, so putting its handles back restores the previous object
    // whole.
    control->held = old;
    Release(control->engine, made);
    return code < 0 ? code : -1;
  }
  // The old object is given up only now that the new one exists; a copy is needed because Release
  // clears the holder it is given.
  Holder gone = old;
  Release(control->engine, gone);
  return 1;
}

bool Live(const RtOleControl* control) { return control && control->held.report; }

}  // namespace

// Matches by engine instance, the only link between an RtOleObject and its control. While Make
// registers a site on a new report, that report is not held yet, so nothing matches and the site
// already stored stays.
void RtOleRememberSite(const RtOleObject* object, IROIControlSite* site) {
  if (!object || !object->instance) return;
  std::lock_guard<std::mutex> lock(g_controlsLock);
  for (RtOleControl* control : g_controls) {
    if (InstanceOf(control, control->held.report) == object->instance) control->site = site;
  }
}

RTAPI RtOleControl* RtOleCreate(RtWindowObject* owner, HWND parent, const RECT* place, const wchar_t* caption,
                                const wchar_t* name) {
  const RtOleEngine* engine = RtOleGetEngine();
  if (!engine) return nullptr;
  auto* control = new (std::nothrow) RtOleControl;
  if (!control) return nullptr;
  // The table is fixed for the control's lifetime; installing another one later affects only
  // controls created after it.
  control->engine = engine;
  control->owner = owner;
  control->parent = parent;
  // A null place leaves the zero rectangle, which Make turns into a window of 1 by 1.
  SetPlace(control, place);
  control->caption = std::wstring(caption ? caption : L"").substr(0, kNameLimit);
  control->name = std::wstring(name ? name : L"").substr(0, kNameLimit);
  if (!Make(control, &control->held)) {
    delete control;
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_controlsLock);
  // Listing comes last, so the failure path above has nothing to take off the list.
  g_controls.push_back(control);
  return control;
}

RTAPI void RtOleDestroy(RtOleControl* control) {
  if (!control) return;
  {
    // Unlisted first, so RtOleRememberSite cannot reach a control whose report is being destroyed.
    // The scope ends the lock before Release calls into the engine, which could otherwise come
    // back for the same mutex.
    std::lock_guard<std::mutex> lock(g_controlsLock);
    g_controls.erase(std::remove(g_controls.begin(), g_controls.end(), control), g_controls.end());
  }
  Release(control->engine, control->held);
  delete control;
}

// The instance belongs to the report held now. Insert, create and clear calls that succeed swap
// the report, so callers must ask again afterwards.
RTAPI int32_t RtOleGetObject(const RtOleControl* control, RtOleObject* out) {
  void* instance = control ? InstanceOf(control, control->held.report) : nullptr;
  if (!instance || !out) return 0;
  out->instance = instance;
  out->control = kObject;
  return 1;
}

// Returns the characters copied without the terminator, which is written in every successful call.
// With a capacity of 4, the caption Chart gives Cha and 3.
RTAPI int32_t RtOleGetName(const RtOleControl* control, int32_t caption, wchar_t* buffer, int32_t capacity) {
  if (!control || !buffer || capacity <= 0) return -1;
  const std::wstring& text = caption ? control->caption : control->name;
  const size_t kept = std::min(text.size(), static_cast<size_t>(capacity - 1));
  text.copy(buffer, kept);
  buffer[kept] = L'\0';
  return static_cast<int32_t>(kept);
}

RTAPI int32_t RtOleInsertObject(RtOleControl* control, HWND, int32_t kind, const wchar_t* text) {
  // A request that cannot be tried answers 0, which keeps it apart from the negative codes of a
  // failed Replace.
  if (!Live(control) || !text || (kind != RT_OLE_INSERT_CLASS && kind != RT_OLE_INSERT_FILE)) return 0;
  const std::wstring chosen = text;
  const RtOleEngine* engine = control->engine;
  return Replace(control, [&](void* report) {
    return kind == RT_OLE_INSERT_CLASS ? engine->insertObject(report, kObject, chosen.c_str())
                                       : engine->openObject(report, kObject, chosen.c_str());
  });
}

RTAPI int32_t RtOleCreateControl(RtOleControl* control, const wchar_t* classText) {
  if (!Live(control) || !classText) return RT_OLE_NO_ENGINE;
  const std::wstring chosen = classText;
  const RtOleEngine* engine = control->engine;
  return Replace(control, [&](void* report) { return engine->insertObject(report, kObject, chosen.c_str()); });
}

// Answers 1 when there is no object to act on, otherwise the engine's code, with 0 for success.
RTAPI int32_t RtOleDoVerb(RtOleControl* control, const RECT* place, int32_t verb) {
  if (!Live(control) || !HasObject(control)) return 1;
  SetPlace(control, place);
  // The window is moved before the verb runs, so an object activated in place opens at the right
  // spot; it is not shown yet.
  Place(control, false);
  const bool inPlace = verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_INPLACEACTIVATE;
  const int code = control->engine->objectVerb(control->held.report, kObject, inPlace ? 3 : 6, verb);
  // Shown only after in-place activation succeeded, so a failed verb does not bring up a hidden
  // window.
  if (code == 0 && inPlace) Place(control, true);
  return code;
}

RTAPI int32_t RtOleClear(RtOleControl* control) {
  if (!Live(control) || !HasObject(control)) return 0;
  Holder empty;
  // The empty report is made before the old one is released, so a failure here leaves the object
  // in place. The registered site carries over through Make.
  if (!Make(control, &empty)) return 0;
  Release(control->engine, control->held);
  control->held = empty;
  return 1;
}

RTAPI int32_t RtOlePasteSpecial(RtOleControl*, HWND) { return 0; }

RTAPI int32_t RtOleCanPasteSpecial(const RtOleControl*) { return 0; }

RTAPI uint32_t RtOleActiveCommand(RtOleControl* control) {
  if (!Live(control)) return 0;
  // The flag sits in the high word and the low word stays 0.
  return control->engine->objectVerb(control->held.report, kObject, 8, 0) != 0 ? (RT_OLE_STAYS_ACTIVE << 16) : 0;
}

// Turning it on also moves the window to the stored place. Turning it off only hides the window;
// the object and its report remain.
RTAPI int32_t RtOleSetActive(RtOleControl* control, int32_t on) {
  if (!Live(control)) return -1;
  if (on) Place(control, true);
  else if (control->held.window) ShowWindow(control->held.window, SW_HIDE);
  return 0;
}

RTAPI int32_t RtOleSetBorder(RtOleControl* control, const RECT* place, int32_t move) {
  if (!Live(control) || !place) return -1;
  SetPlace(control, place);
  // Without move the new place is just recorded, and the window follows at the next Place call,
  // such as from RtOleDoVerb or RtOleSetActive.
  if (move) Place(control, false);
  return 0;
}

namespace {

// Returns the value replaced. The index is not checked, so callers must pass 0 to 2.
int32_t SetOption(RtOleControl* control, int index, int32_t value) {
  if (!control) return -1;
  const int32_t before = control->options[index];
  control->options[index] = value;
  return before;
}

}  // namespace

RTAPI int32_t RtOleSetOption(RtOleControl* control, int32_t value) { return SetOption(control, 0, value); }
RTAPI int32_t RtOleSetDisplay(RtOleControl* control, int32_t value) { return SetOption(control, 1, value); }
RTAPI int32_t RtOleSetFlag(RtOleControl* control, int32_t value) { return SetOption(control, 2, value); }

RTAPI int32_t RtOleGetDisplayOptions(const RtOleControl* control, int32_t out[3]) {
  if (!control || !out) return -1;
  std::copy(control->options, control->options + 3, out);
  return 0;
}

// The point is in the parent's client coordinates, and a hidden window is never hit. PtInRect
// leaves out the right and bottom edges: for a window from 10 to 110, x of 109 is inside and 110
// is not.
RTAPI int32_t RtOleSitePointTest(const RtOleControl* control, POINT point) {
  HWND window = control ? control->held.window : nullptr;
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return 0;
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return PtInRect(&r, point) ? 1 : 0;
}

RTAPI int32_t RtOleInfo(const RtOleControl* control, wchar_t* buffer, int32_t capacity) {
  // Emptied before the checks, so a caller that ignores the -1 still reads a terminated string.
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!Live(control)) return -1;
  return control->engine->objectInfo(control->held.report, kObject, buffer, capacity);
}

// Prints the control window into a bitmap of the window's own size, then stretches that onto rect,
// so the window itself may stay hidden. A 100 by 50 object drawn into a 200 by 100 rect comes out
// doubled. Returns 1 only if the stretch succeeded.
RTAPI int32_t RtOlePaint(RtOleControl* control, HDC dc, const RECT* rect) {
  if (!Live(control) || !dc || !rect || !HasObject(control)) return 0;
  // The owner's flag gates pictures just as GatedProc gates its window, and a dropped one is
  // counted in the same place.
  if (control->owner && !control->owner->drawing) {
    InterlockedIncrement(&control->owner->skipped);
    return 0;
  }
  const int width = control->held.width, height = control->held.height;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  int32_t painted = 0;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    // A new compatible bitmap has undefined content, so whatever the control leaves unpainted must
    // already be white.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(control->held.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of merging their bits,
    // which would spoil colours. The caller's mode is put back afterwards, as the dc is not ours.
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    painted = StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, memory, 0, 0,
                         width, height, SRCCOPY)
                  ? 1
                  : 0;
    SetStretchBltMode(dc, mode);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  return painted;
}

RTAPI int32_t RtOleControlSaveState(RtOleControl* control, void** bytes) {
  if (bytes) *bytes = nullptr;
  if (!Live(control) || !bytes) return -1;
  // A live object is saved afresh on every call, and its compound file need not come out
  // the size the call before gave: a larger one is asked for again with room for it.
  const RtOleEngine* engine = control->engine;
  // A null block asks only for the size.
  int length = engine->getObjectData(control->held.report, kObject, nullptr, 0);
  for (int tries = 0; length > 0 && tries < 4; ++tries) {
    void* block = HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(length));
    if (!block) return -1;
    // If 4096 bytes were asked for and the answer is 5000, the block is freed and the next try
    // allocates 5000. A smaller answer fits and is returned as the length.
    const int again = engine->getObjectData(control->held.report, kObject, block, length);
    if (again > 0 && again <= length) {
      *bytes = block;
      // The block now belongs to the caller, who gives it back through RtOleControlFreeState.
      return again;
    }
    HeapFree(GetProcessHeap(), 0, block);
    if (again <= 0) return again < 0 ? again : -1;
    length = again;
  }
  // A first size of 0 or an error code is passed on as it is; a length still positive here means
  // all four tries came out too small.
  return length <= 0 ? length : -1;
}

RTAPI void RtOleControlFreeState(void* bytes) {
  // The bytes must come from RtOleControlSaveState, which allocates them on this same process
  // heap.
  if (bytes) HeapFree(GetProcessHeap(), 0, bytes);
}

// Writes into the report already held, unlike the insert calls, so the instance stays the same.
// Any nonzero load reaches the engine as 1.
RTAPI int32_t RtOleControlLoadState(RtOleControl* control, const void* bytes, int32_t length, int32_t load) {
  if (!Live(control) || !bytes || length <= 0) return -1;
  return control->engine->setObjectData(control->held.report, kObject, bytes, length, load ? 1 : 0);
}
