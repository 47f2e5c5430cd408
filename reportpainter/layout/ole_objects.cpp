// OLE object controls of the layout: the sites of OLE gobs, each with its object in a
// one-control report of the engine, and the painter's operations on them.
#include "layout/ole_objects.h"

#include "kxruntime/rt_ole.h"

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

// The control's name in its own report.
const wchar_t kObject[] = L"o";

// An object's report: an `ole(` control that fills the header of a report W x H pixels,
// and its control window (hidden but while the object is active in place).
struct OleReport {
  GveObject* report = nullptr;
  HWND window = nullptr;
  int width = 0, height = 0;
};

struct GvOleSite : KXDrawOleSite {
  GvPainterContext* context;
  KXDrawGob* gob;
  OleReport object;
  int isNew;
  // The control site the object's requests come to (one reference held here).
  IROIControlSite* controlSite;
};

}  // namespace

// The painter's OLE state: its sites, the gob active in place, the Insert Object answer.
struct GvOleState {
  std::vector<GvOleSite*> sites;
  KXDrawGob* active = nullptr;
  int choiceKind = GV_OLE_CHOICE_NONE;
  std::wstring choice;
};

namespace {

GvOleState* State(GvPainterContext* context, bool make) {
  if (!context->ole && make) context->ole = new (std::nothrow) GvOleState;
  return context->ole;
}

void Release(OleReport& object) {
  if (object.window && IsWindow(object.window)) DestroyWindow(object.window);
  object.window = nullptr;
  GveDestroyObject(object.report);
  object.report = nullptr;
}

// A new empty object report for a gob of that client size, its window a hidden child of the
// canvas at the gob's place.
bool MakeReport(GvPainterContext* context, const RECT& place, OleReport* out) {
  const int width = place.right - place.left > 0 ? place.right - place.left : 1;
  const int height = place.bottom - place.top > 0 ? place.bottom - place.top : 1;
  wchar_t source[640];
  swprintf(source, 640,
           L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=%d)\r\n"
           L"detail(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
           L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
           L"ole(band=header x=\"0\" y=\"0\" height=\"%d\" width=\"%d\" border=\"0\" name=%ls)\r\n",
           height, height, width, kObject);
  OleReport made;
  made.report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
  if (!made.report) return false;
  made.window = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, place.left, place.top, width, height,
                                 context->canvas, 0, nullptr, made.report);
  if (!made.window) {
    Release(made);
    return false;
  }
  made.width = width;
  made.height = height;
  *out = made;
  return true;
}

bool HasObject(OleReport& object) {
  wchar_t info[8] = {};
  return object.report && GveOleObjectInfo(object.report, kObject, info, 8) > 0 && info[0] == L'1';
}

// The object of the site's report talks back to the painter through the site's control
// site: registered with the run-time object of the report's control.
int Register(GvOleSite* site, OleReport& object) {
  void* instance = site->controlSite ? GveOleEngineInstance(object.report) : nullptr;
  if (!instance) return -1;
  const RtOleObject runtime = {instance, kObject};
  return RtOleSetSite(&runtime, site->controlSite);
}

// Keeps the object's window at the gob's place (it shows there while active in place).
void Place(GvOleSite* site, const RECT& rect, bool show) {
  HWND window = site->object.window;
  if (!window || !IsWindow(window)) return;
  RECT now{};
  GetWindowRect(window, &now);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&now), 2);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
  if (show) flags |= SWP_SHOWWINDOW;
  if (now.left != rect.left || now.top != rect.top || show)
    SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, flags);
}

// The canvas's paint entry: the object's picture, drawn by its report's control, stretched
// over the gob's rectangle.
int32_t PaintSite(KXDrawOleSite* base, HDC dc, const RECT* rect, HWND) {
  auto* site = static_cast<GvOleSite*>(base);
  if (!rect || !HasObject(site->object)) return 0;
  Place(site, *rect, false);
  const int width = site->object.width, height = site->object.height;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  int32_t painted = 0;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(site->object.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    painted = StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, memory, 0, 0,
                         width, height, SRCCOPY)
                  ? 1
                  : 0;
    SetStretchBltMode(dc, mode);
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  return painted;
}

// A point of the canvas's client is the in-place object's when it lies in its window.
int32_t PointTestSite(KXDrawOleSite* base, POINT point) {
  auto* site = static_cast<GvOleSite*>(base);
  HWND window = site->object.window;
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return 0;
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return PtInRect(&r, point) ? 1 : 0;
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

// Ends the in-place state in the painter and on the canvas.
void LeaveInPlace(GvPainterContext* context, GvOleState* state) {
  KXDrawGob* gob = state->active;
  state->active = nullptr;
  context->flags &= ~static_cast<uint32_t>(GVF_OLE_IN_PLACE);
  if (!gob) return;
  if (GvOleSite* site = SiteOf(context, gob); site && site->object.window) ShowWindow(site->object.window, SW_HIDE);
  kxDrawSetOleIPActiveOff(context->canvas, gob);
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
  void* instance = site ? GveOleEngineInstance(site->object.report) : nullptr;
  if (!instance) return 0;
  object->instance = instance;
  object->control = kObject;
  return 1;
}

int pgvCreateOleObject(GvPainterContext* context, KXDrawGob* gob, int isNew) {
  if (!context || !context->canvas || !gob) return 0;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (!record || record->kind != GV_KIND_OLE) return 0;
  if (SiteOf(context, gob)) return 1;
  GvOleState* state = State(context, true);
  if (!state) return 0;
  auto* site = new (std::nothrow) GvOleSite{};
  if (!site) return 0;
  site->vtbl = &kSiteTable;
  site->context = context;
  site->gob = gob;
  site->isNew = isNew;
  site->controlSite = pgvNewOleControlSite(context, gob);
  if (site->controlSite) site->controlSite->vtbl->AddRef(site->controlSite);
  if (!site->controlSite || !MakeReport(context, PlaceOf(context, gob), &site->object) ||
      Register(site, site->object) != 0 ||
      !kxDrawSetOleControl(context->canvas, gob, static_cast<KXDrawOleSite*>(site))) {
    Release(site->object);
    if (site->controlSite) site->controlSite->vtbl->Release(site->controlSite);
    delete site;
    return 0;
  }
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
  // The step's answer is taken once; without one it ends as cancelled.
  const int kind = state->choiceKind;
  const std::wstring choice = state->choice;
  state->choiceKind = GV_OLE_CHOICE_NONE;
  state->choice.clear();
  if (kind == GV_OLE_CHOICE_NONE || !site) return 0;
  WaitCursor wait;
  // The object is made in a report of its own first: a class or file that fails leaves the
  // object the control held.
  OleReport made;
  if (!MakeReport(context, PlaceOf(context, gob), &made)) return GVE_OLE_NO_ENGINE;
  if (Register(site, made) != 0) {
    Release(made);
    return GVE_OLE_NO_ENGINE;
  }
  // The site's report is the new one while the object is made, so that the object's
  // notices are answered from it.
  const OleReport held = site->object;
  site->object = made;
  const int code = kind == GV_OLE_CHOICE_CLASS ? GveOleInsertObject(made.report, kObject, choice.c_str())
                                               : GveOleOpenObject(made.report, kObject, choice.c_str());
  if (code != 0) {
    site->object = held;
    Release(made);
    return code < 0 ? code : -1;
  }
  if (state->active == gob) LeaveInPlace(context, state);
  OleReport old = held;
  Release(old);
  context->modified = 1;
  Repaint(context);
  return 1;
}

int pgvClearOleObject(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !HasObject(site->object)) return 0;
  OleReport empty;
  if (!MakeReport(context, PlaceOf(context, gob), &empty)) return 0;
  if (Register(site, empty) != 0) {
    Release(empty);
    return 0;
  }
  WaitCursor wait;
  if (GvOleState* state = State(context, false); state && state->active == gob) LeaveInPlace(context, state);
  Release(site->object);
  site->object = empty;
  context->modified = 1;
  Repaint(context);
  return 1;
}

int pgvOpenOleObject(GvPainterContext* context, KXDrawGob* gob, int verb) {
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !HasObject(site->object)) return 1;
  const bool inPlace = verb == OLEIVERB_UIACTIVATE || verb == OLEIVERB_INPLACEACTIVATE;
  const RECT place = PlaceOf(context, gob);
  Place(site, place, false);
  const int code = GveOleObjectVerb(site->object.report, kObject, inPlace ? 3 : 6, verb);
  if (code != 0) return code;
  if (inPlace) {
    pgvOleEnterInPlace(context, gob);
    Place(site, place, true);
  }
  Repaint(context);
  return 0;
}

int pgvPasteSpecialOle(GvPainterContext*, KXDrawGob*) { return 0; }

int pgvOleObjectInfo(GvPainterContext* context, KXDrawGob* gob, wchar_t* buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  GvOleSite* site = SiteOf(context, gob);
  if (!site) return -1;
  return GveOleObjectInfo(site->object.report, kObject, buffer, capacity);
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

IROIControlSite* pgvOleControlSite(GvPainterContext* context, KXDrawGob* gob) {
  GvOleSite* site = SiteOf(context, gob);
  return site ? site->controlSite : nullptr;
}

int pgvOleMenuCommand(GvPainterContext* context, int flag, LPARAM argument) {
  GvOleState* state = context ? State(context, false) : nullptr;
  if (!state || !state->active) return 0;
  GvOleSite* site = SiteOf(context, state->active);
  if (site && GveOleObjectVerb(site->object.report, kObject, 8, 0) != 0) {
    // The object stays active: the frame hears of it once more.
    if (flag == 0 && context->frame) PostMessageW(context->frame, 1225, 0, argument);
    return 0;
  }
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
  if (on) {
    kxDrawSetOleIPActiveOn(context->canvas, state->active);
    Place(site, PlaceOf(context, state->active), true);
  } else {
    // While the frame is not active the canvas shows the object's picture.
    ShowWindow(site->object.window, SW_HIDE);
    kxDrawSetOleIPActiveOff(context->canvas, state->active);
  }
}

void pgvOleResizeActive(GvPainterContext* context) {
  GvOleState* state = context ? State(context, false) : nullptr;
  if (!state || !state->active) return;
  if (GvOleSite* site = SiteOf(context, state->active))
    Place(site, PlaceOf(context, state->active), IsWindowVisible(site->object.window) != 0);
}

void pgvReleaseOleObjects(GvPainterContext* context) {
  GvOleState* state = context ? context->ole : nullptr;
  if (!state) return;
  for (GvOleSite* site : state->sites) {
    if (context->canvas && kxDrawGetOleControl(context->canvas, site->gob) == site)
      kxDrawSetOleControl(context->canvas, site->gob, nullptr);
    Release(site->object);
    if (auto* controlSite = static_cast<KXROIControlSite_GVG*>(site->controlSite)) {
      // A control that outlives its report finds a site without a painter.
      controlSite->context = nullptr;
      controlSite->gob = nullptr;
      controlSite->vtbl->Release(controlSite);
    }
    delete site;
  }
  delete state;
  context->ole = nullptr;
  context->flags &= ~static_cast<uint32_t>(GVF_OLE_OBJECTS | GVF_OLE_IN_PLACE);
}

int pgvOleObjectData(GvPainterContext* context, KXDrawGob* gob, std::vector<uint8_t>* out) {
  if (out) out->clear();
  GvOleSite* site = SiteOf(context, gob);
  if (!site || !out) return 0;
  // A live object is saved afresh on every call, and its compound file need not come out
  // the size the call before gave: a larger one is asked for again with room for it.
  int length = GveOleGetObjectData(site->object.report, kObject, nullptr, 0);
  for (int tries = 0; length > 0 && tries < 4; ++tries) {
    out->resize(static_cast<size_t>(length));
    const int again = GveOleGetObjectData(site->object.report, kObject, out->data(), length);
    if (again <= 0) {
      out->clear();
      return again < 0 ? again : -1;
    }
    if (again <= length) {
      out->resize(static_cast<size_t>(again));
      return again;
    }
    length = again;
  }
  out->clear();
  return length <= 0 ? length : -1;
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
    const int code = site ? GveOleSetObjectData(site->object.report, kObject, data.data(), length, 1) : -1;
    if (code == 0 || HasObject(site->object) || GveOleGetObjectData(site->object.report, kObject, nullptr, 0) > 0)
      ++taken;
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
