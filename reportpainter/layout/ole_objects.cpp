// OLE object controls of the layout: the sites of OLE gobs, each with a run-time OLE object,
// and the painter's operations on them through the run-time's OLE calls.
#include "layout/ole_objects.h"

#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_session.h"

#include <ole2.h>

#include <cwchar>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvengine/gve_ole.h"
#include "layout/control_record.h"
#include "layout/layout_context.h"
#include "layout/ole_control_site.h"

namespace {

// The display options a new object is given (option, display, flag).
const int32_t kDefaultOptions[3] = {1, 1, 2};
// The name of an object whose control has none.
const wchar_t kUntitled[] = L"untitled";

struct GvOleSite : KXDrawOleSite {
  GvPainterContext* context;
  KXDrawGob* gob;
  // The run-time object: the holder of the object and of its window.
  RtOleControl* control;
  int isNew;
  // The control site the object's requests come to (one reference held here).
  IROIControlSite* controlSite;
  // The object was made as the map control.
  int linked;
  // The verb a new object is shown with.
  int verb;
};

}  // namespace

// The painter's OLE state: its sites, the gob active in place, the Insert Object answer
// and the window object whose drawing flag the sites' pictures honour.
struct GvOleState {
  std::vector<GvOleSite*> sites;
  KXDrawGob* active = nullptr;
  int choiceKind = GV_OLE_CHOICE_NONE;
  std::wstring choice;
  RtWindowObject* windowObject = nullptr;
  // The execution object of the IDE's run-time session (option 0x10000).
  RtSessionObject* session = nullptr;
};

namespace {

GvOleState* State(GvPainterContext* context, bool make) {
  if (!context->ole && make) {
    auto* state = new (std::nothrow) GvOleState;
    if (state && !(state->windowObject = RtWindowObjectCreate(nullptr))) {
      delete state;
      state = nullptr;
    }
    context->ole = state;
  }
  return context->ole;
}

bool HasObject(RtOleControl* control) {
  wchar_t info[8] = {};
  return control && RtOleInfo(control, info, 8) > 0 && info[0] == L'1';
}

// The canvas's paint entry: the object's picture, drawn by the run-time object over the
// gob's rectangle (nothing while the painter's window object does not draw).
int32_t PaintSite(KXDrawOleSite* base, HDC dc, const RECT* rect, HWND) {
  auto* site = static_cast<GvOleSite*>(base);
  if (!rect || !HasObject(site->control)) return 0;
  RtOleSetBorder(site->control, rect, 1);
  return RtOlePaint(site->control, dc, rect);
}

// A point of the canvas's client is the in-place object's when it lies in its window.
int32_t PointTestSite(KXDrawOleSite* base, POINT point) {
  return RtOleSitePointTest(static_cast<GvOleSite*>(base)->control, point);
}

const KXDrawOleSiteVtbl kSiteTable = {PaintSite, PointTestSite};

// The gob's site when it is one of this painter's.
GvOleSite* SiteOf(GvPainterContext* context, KXDrawGob* gob) {
  GvOleState* state = context && gob ? State(context, false) : nullptr;
  if (!state || !context->canvas) return nullptr;
  void* held = kxDrawGetOleControl(context->canvas, gob);
  for (GvOleSite* site : state->sites)
    if (site == held && site->gob == gob) return site;
  return nullptr;
}

RECT PlaceOf(GvPainterContext* context, KXDrawGob* gob) {
  RECT r{};
  kxDrawGetGobScreenRect(context->canvas, gob, &r);
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

void Repaint(GvPainterContext* context) {
  if (context->canvas) InvalidateRect(context->canvas, nullptr, FALSE);
}

// The run-time session prepared for the objects of an IDE that runs with its option
// 0x10000: the painter's execution object, taken once, given the session's libraries.
void PrepareSession(GvPainterContext* context, GvOleState* state) {
  SyIdeContext* ide = context->ide;
  if (!ide || !(ide->mode & 0x10000u) || !ide->session) return;
  if (!state->session) state->session = RtAttachSessionHeap(ide->session, context->pool);
  if (state->session) RtSetSessionLibraries(state->session, nullptr, nullptr, 0);
}

// Ends the in-place state in the painter and on the canvas.
void LeaveInPlace(GvPainterContext* context, GvOleState* state) {
  KXDrawGob* gob = state->active;
  state->active = nullptr;
  context->flags &= ~static_cast<uint32_t>(GVF_OLE_IN_PLACE);
  if (!gob) return;
  if (GvOleSite* site = SiteOf(context, gob)) RtOleSetActive(site->control, 0);
  kxDrawSetOleIPActiveOff(context->canvas, gob);
  // No object draws itself any more: the canvas draws the pictures again.
  if (state->windowObject) RtPaintDrawingMode(state->windowObject, 1);
}

// The host's caption the run-time objects are made with.
std::wstring IdeCaption(GvPainterContext* context) {
  wchar_t caption[129] = {};
  HWND main = context->ide ? context->ide->mainWindow : nullptr;
  if (main && IsWindow(main)) GetWindowTextW(main, caption, 129);
  return caption;
}

class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }

 private:
  HCURSOR old_;
};

}  // namespace

int pgvOleRuntimeObject(GvPainterContext* context, KXDrawGob* gob, RtOleObject* object) {
  if (!object || !pgvCreateOleObject(context, gob, 0)) return 0;
  GvOleSite* site = SiteOf(context, gob);
  return site && RtOleGetObject(site->control, object) ? 1 : 0;
}

int pgvCreateOleObject(GvPainterContext* context, KXDrawGob* gob, int isNew) {
  if (!context || !context->canvas || !gob) return 0;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (!record || record->kind != GV_KIND_OLE) return 0;
  if (SiteOf(context, gob)) return 1;
  GvOleState* state = State(context, true);
  if (!state) return 0;
  PrepareSession(context, state);
  auto* site = new (std::nothrow) GvOleSite{};
  if (!site) return 0;
  site->vtbl = &kSiteTable;
  site->context = context;
  site->gob = gob;
  site->isNew = isNew;
  site->verb = OLEIVERB_SHOW;
  const RECT place = PlaceOf(context, gob);
  const wchar_t* name = record->name && *record->name ? record->name : kUntitled;
  // The run time makes its OLE objects in reports of the painter's engine client.
  GveInstallRuntimeOle();
  site->control = RtOleCreate(state->windowObject, context->canvas, &place, IdeCaption(context).c_str(), name);
  site->controlSite = site->control ? pgvNewOleControlSite(context, gob) : nullptr;
  if (site->controlSite) site->controlSite->vtbl->AddRef(site->controlSite);
  RtOleObject runtime{};
  if (!site->controlSite || !RtOleGetObject(site->control, &runtime) ||
      RtOleSetSite(&runtime, site->controlSite) != 0 ||
      !kxDrawSetOleControl(context->canvas, gob, static_cast<KXDrawOleSite*>(site))) {
    RtOleDestroy(site->control);
    if (site->controlSite) site->controlSite->vtbl->Release(site->controlSite);
    delete site;
    return 0;
  }
  RtOleSetOption(site->control, kDefaultOptions[0]);
  RtOleSetDisplay(site->control, kDefaultOptions[1]);
  RtOleSetFlag(site->control, kDefaultOptions[2]);
  state->sites.push_back(site);
  context->flags |= GVF_OLE_OBJECTS;
  return 1;
}

void pgvSetOleChoice(GvPainterContext* context, int kind, const wchar_t* text) {
  GvOleState* state = context ? State(context, true) : nullptr;
  if (!state) return;
  const bool known = kind == GV_OLE_CHOICE_CLASS || kind == GV_OLE_CHOICE_FILE;
  state->choiceKind = known && text ? kind : GV_OLE_CHOICE_NONE;
  state->choice = state->choiceKind ? text : L"";
}

int pgvActivateOleControl(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !pgvCreateOleObject(context, gob, 0)) return 0;
  GvOleState* state = State(context, false);
  GvOleSite* site = SiteOf(context, gob);
  if (!site) return 0;
  WaitCursor wait;
  const RECT place = PlaceOf(context, gob);
  RtOleSetBorder(site->control, &place, 1);
  // A class or file that fails leaves the object the control held, and how it was made.
  int code = 0;
  if (context->flags & GVF_OLE_MAP_CONTROL) {
    context->flags &= ~static_cast<uint32_t>(GVF_OLE_MAP_CONTROL);
    code = RtOleCreateControl(site->control, GV_OLE_MAP_CONTROL_CLASS);
    if (code == 1) site->linked = 1;
  } else {
    // The step's answer is taken once; without one it ends as cancelled.
    const int kind = state->choiceKind;
    const std::wstring choice = state->choice;
    state->choiceKind = GV_OLE_CHOICE_NONE;
    state->choice.clear();
    if (kind != GV_OLE_CHOICE_NONE) {
      HWND owner = context->viewWindow ? context->viewWindow : context->canvas;
      code = RtOleInsertObject(site->control, owner,
                               kind == GV_OLE_CHOICE_CLASS ? RT_OLE_INSERT_CLASS : RT_OLE_INSERT_FILE, choice.c_str());
      if (code == 1) site->linked = 0;
    }
  }
  if (state->active == gob) LeaveInPlace(context, state);
  if (code != 1) {
    // Nothing new: the canvas shows the gob's object (or its empty box) again.
    if (context->canvas) InvalidateRect(context->canvas, &place, TRUE);
    return code;
  }
  // The new object shown in the gob's box; the report holds it whatever the verb answers.
  RtOleDoVerb(site->control, &place, site->verb);
  context->runRequest = nullptr;
  context->modified = 1;
  Repaint(context);
  return 1;
}

int pgvOleIsLinked(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  return site && site->linked ? 1 : 0;
}

RtSessionObject* pgvOleSessionObject(GvPainterContext* context) {
  GvOleState* state = context ? State(context, false) : nullptr;
  return state ? state->session : nullptr;
}

int pgvClearOleObject(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !HasObject(site->control)) return 0;
  WaitCursor wait;
  const RECT place = PlaceOf(context, gob);
  RtOleSetBorder(site->control, &place, 1);
  if (GvOleState* state = State(context, false); state && state->active == gob) LeaveInPlace(context, state);
  if (RtOleClear(site->control) != 1) return 0;
  context->modified = 1;
  Repaint(context);
  return 1;
}

int pgvOpenOleObject(GvPainterContext* context, KXDrawGob* gob, int verb) {
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !HasObject(site->control)) return 1;
  const RECT place = PlaceOf(context, gob);
  const int code = RtOleDoVerb(site->control, &place, verb);
  if (code != 0) return code;
  if (verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_INPLACEACTIVATE) {
    pgvOleEnterInPlace(context, gob);
    RtOleSetActive(site->control, 1);
  }
  Repaint(context);
  return 0;
}

int pgvPasteSpecialOle(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !RtOleCanPasteSpecial(site->control) ||
      !RtOlePasteSpecial(site->control, context->viewWindow ? context->viewWindow : context->canvas))
    return 0;
  RtOleObject object{};
  const bool changed = RtOleGetObject(site->control, &object) && RtWindowObjectChanged(&object) == 1;
  if (context->canvas) InvalidateRect(context->canvas, nullptr, changed ? FALSE : TRUE);
  context->modified = 1;
  return 1;
}

int pgvOleObjectInfo(GvPainterContext* context, KXDrawGob* gob, wchar_t* buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  GvOleSite* site = SiteOf(context, gob);
  if (!site) return -1;
  return RtOleInfo(site->control, buffer, capacity);
}

KXDrawGob* pgvOleActiveGob(GvPainterContext* context) {
  GvOleState* state = context ? State(context, false) : nullptr;
  return state ? state->active : nullptr;
}

void pgvOleEnterInPlace(GvPainterContext* context, KXDrawGob* gob) {
  GvOleState* state = context && gob ? State(context, true) : nullptr;
  if (!state || !context->canvas) return;
  if (state->active && state->active != gob) LeaveInPlace(context, state);
  state->active = gob;
  context->flags |= GVF_OLE_IN_PLACE;
  kxDrawSetOleIPActiveOn(context->canvas, gob);
}

void pgvOleLeaveInPlace(GvPainterContext* context) {
  if (GvOleState* state = context ? State(context, false) : nullptr) LeaveInPlace(context, state);
}

RtWindowObject* pgvOleWindowObject(GvPainterContext* context) {
  GvOleState* state = context ? State(context, true) : nullptr;
  return state ? state->windowObject : nullptr;
}

void pgvOleDrawingMode(GvPainterContext* context, int on) {
  if (RtWindowObject* object = pgvOleWindowObject(context)) {
    if (RtPaintDrawingMode(object, on) != (on ? 1 : 0)) Repaint(context);
  }
}

IROIControlSite* pgvOleControlSite(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  return site ? site->controlSite : nullptr;
}

RtOleControl* pgvOleControl(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  return site ? site->control : nullptr;
}

int pgvOleMenuCommand(GvPainterContext* context, int flag, LPARAM argument) {
  GvOleState* state = context ? State(context, false) : nullptr;
  if (!state || !state->active) return 0;
  GvOleSite* site = SiteOf(context, state->active);
  const uint32_t answer = site ? RtOleActiveCommand(site->control) : 0;
  if ((answer >> 16) == RT_OLE_STAYS_ACTIVE) {
    // The object stays active: the frame hears of it once more.
    if (flag == 0 && context->frame) PostMessageW(context->frame, 1225, 0, argument);
    return 0;
  }
  if ((answer >> 16) != 0) return 1;
  LeaveInPlace(context, state);
  if (context->ide && context->ide->mainWindow && IsWindow(context->ide->mainWindow)) {
    SetFocus(context->ide->mainWindow);
    DrawMenuBar(context->ide->mainWindow);
  }
  if (context->currentControl) kxDrawHilite(context->canvas, static_cast<KXDrawGob*>(context->currentControl));
  Repaint(context);
  return 1;
}

void pgvOleSetInPlaceMode(GvPainterContext* context, int on) {
  GvOleState* state = context ? State(context, false) : nullptr;
  if (!state || !state->active) return;
  GvOleSite* site = SiteOf(context, state->active);
  if (!site) return;
  // While the frame is not active the canvas shows the object's picture.
  if (on) {
    kxDrawSetOleIPActiveOn(context->canvas, state->active);
    const RECT place = PlaceOf(context, state->active);
    RtOleSetBorder(site->control, &place, 1);
  }
  RtOleSetActive(site->control, on ? 1 : 0);
  if (!on) kxDrawSetOleIPActiveOff(context->canvas, state->active);
  pgvOleDrawingMode(context, on ? 0 : 1);
}

void pgvOleResizeActive(GvPainterContext* context) {
  GvOleState* state = context ? State(context, false) : nullptr;
  if (!state || !state->active) return;
  if (GvOleSite* site = SiteOf(context, state->active)) {
    const RECT place = PlaceOf(context, state->active);
    RtOleSetBorder(site->control, &place, 1);
  }
}

void pgvReleaseOleObjects(GvPainterContext* context) {
  GvOleState* state = context ? context->ole : nullptr;
  if (!state) return;
  for (GvOleSite* site : state->sites) {
    if (context->canvas && kxDrawGetOleControl(context->canvas, site->gob) == site)
      kxDrawSetOleControl(context->canvas, site->gob, nullptr);
    RtOleDestroy(site->control);
    if (auto* controlSite = static_cast<KXROIControlSite_GVG*>(site->controlSite)) {
      // A control that outlives its report finds a site without a painter.
      controlSite->context = nullptr;
      controlSite->gob = nullptr;
      controlSite->vtbl->Release(controlSite);
    }
    delete site;
  }
  RtWindowObjectDestroy(state->windowObject);
  RtReleaseSessionObject(state->session);
  delete state;
  context->ole = nullptr;
  context->flags &= ~static_cast<uint32_t>(GVF_OLE_OBJECTS | GVF_OLE_IN_PLACE);
}

int pgvOleObjectData(GvPainterContext* context, KXDrawGob* gob, std::vector<uint8_t>* out) {
  if (out) out->clear();
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !out) return 0;
  void* bytes = nullptr;
  const int length = RtOleControlSaveState(site->control, &bytes);
  if (length > 0 && bytes) out->assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
  RtOleControlFreeState(bytes);
  return length;
}

int pgvGiveOleObjectData(GvPainterContext* context, KXDrawGob* gob, GveObject* report, const wchar_t* control) {
  std::vector<uint8_t> data;
  const int length = pgvOleObjectData(context, gob, &data);
  if (length <= 0) return length;
  return GveOleSetObjectData(report, control, data.data(), length, 0);
}

int pgvTakeOleObjects(GvPainterContext* context, GveObject* report) {
  if (!context || !context->canvas || !report) return 0;
  int taken = 0;
  std::vector<uint8_t> data;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (!record || record->kind != GV_KIND_OLE || record->unnamed || !record->name) continue;
    const int length = GveOleGetObjectData(report, record->name, nullptr, 0);
    if (length <= 0) continue;
    data.resize(static_cast<size_t>(length));
    if (GveOleGetObjectData(report, record->name, data.data(), length) != length) continue;
    if (!pgvCreateOleObject(context, gob, 0)) continue;
    GvOleSite* site = SiteOf(context, gob);
    // Where the engine does not allow the class the data names, the data is kept without
    // an object: the next save writes it again.
    const int code = site ? RtOleControlLoadState(site->control, data.data(), length, 1) : -1;
    if (code == 0 || (site && HasObject(site->control))) {
      ++taken;
    } else if (site) {
      void* kept = nullptr;
      if (RtOleControlSaveState(site->control, &kept) > 0) ++taken;
      RtOleControlFreeState(kept);
    }
  }
  if (taken) Repaint(context);
  return taken;
}

extern "C" int32_t __stdcall PGV_OleChoice(HWND canvas, int32_t kind, const wchar_t* text) {
  GvPainterContext* context = canvas && IsWindow(canvas) ? pgvContextOfWindow(GetParent(canvas)) : nullptr;
  if (!context || context->canvas != canvas) return 0;
  pgvSetOleChoice(context, kind, text);
  return 1;
}
