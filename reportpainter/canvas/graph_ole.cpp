// Graph and OLE gobs: the engine's graph through its bgr exports, an OLE gob's site and its
// in-place activation, and the graph-only and OLE-only modes in which one gob fills the
// canvas.
#include <windows.h>

#include <cwchar>

#include "canvas/canvas_internal.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_graph_dialogs.h"
#include "gvnetengine/gvnetengine.h"

using namespace kxgvd;

namespace {

// The engine's graph exports, found in the loaded engine when it is there.
struct GraphExports {
  // Set once the engine module has been found, not once every export has: an export the engine
  // lacks stays null for good, so each caller tests its own pointer before the call.
  bool tried = false;
  GV_PFN_bgrCreateReportGraph create = nullptr;
  GV_PFN_bgrDestroyGraph destroy = nullptr;
  GV_PFN_bgrSetGraphType setType = nullptr;
  GV_PFN_bgrSetForeColor setFore = nullptr;
  GV_PFN_bgrSetBackColor setBack = nullptr;
  GV_PFN_bgrPaint paint = nullptr;
  GV_PFN_bgrIs3D is3D = nullptr;
};

// GetProcAddress gives null for a name the module does not export, and that null passes through
// both casts unchanged.
template <class F>
F Find(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

GraphExports& Exports() {
  static GraphExports exports;
  // Looked up until the engine is there: a graph made before it stays without a picture.
  if (!exports.tried) {
    // GetModuleHandleW finds only a module that is already loaded and takes no reference on it, so
    // the pointers stored below hold only while the engine stays loaded. When the module is
    // absent, tried stays false and the next call looks again.
    if (HMODULE engine = GetModuleHandleW(L"gvnetengine.dll")) {
      exports.tried = true;
      exports.create = Find<GV_PFN_bgrCreateReportGraph>(engine, "bgrCreateReportGraph");
      exports.destroy = Find<GV_PFN_bgrDestroyGraph>(engine, "bgrDestroyGraph");
      exports.setType = Find<GV_PFN_bgrSetGraphType>(engine, "bgrSetGraphType");
      exports.setFore = Find<GV_PFN_bgrSetForeColor>(engine, "bgrSetForeColor");
      exports.setBack = Find<GV_PFN_bgrSetBackColor>(engine, "bgrSetBackColor");
      exports.paint = Find<GV_PFN_bgrPaint>(engine, "bgrPaint");
      exports.is3D = Find<GV_PFN_bgrIs3D>(engine, "bgrIs3D");
    }
  }
  return exports;
}

// Checks both arguments of an exported call. The caller's gob variable is overwritten: it becomes
// null when the window has no canvas or LiveGob does not accept the pointer, so callers must test
// both results before they touch the gob.
KXDrawCanvas* Live(HWND window, KXDrawGob*& gob) {
  KXDrawCanvas* c = CanvasOf(window);
  gob = c ? LiveGob(c, gob) : nullptr;
  return c;
}

// With only set, both ranges become 0 to 0, and Windows hides a standard scroll bar whose minimum
// equals its maximum. Otherwise the range is 0 to 100.
void ScrollRanges(KXDrawCanvas* c, bool only) {
  SetScrollRange(c->window, SB_HORZ, 0, only ? 0 : 100, TRUE);
  SetScrollRange(c->window, SB_VERT, 0, only ? 0 : 100, TRUE);
}

}  // namespace

namespace kxgvd {

void* GraphCreate(void* engine, KXDrawCanvas* c, int width, int height) {
  GraphExports& e = Exports();
  // Without an engine instance the graph lives in the canvas's pool.
  if (!e.create) return nullptr;
  // The result may be null, and the other Graph functions here accept a null graph and do nothing,
  // so a gob without a graph needs no special path.
  return e.create(static_cast<GVInstance*>(engine), c->pool, c->window, width, height);
}
void GraphDestroy(void* graph) {
  GraphExports& e = Exports();
  // Clears nothing on the caller's side: a field that held the graph still has the old pointer and
  // must be overwritten, as kxDrawGraphKeepLoaded does.
  if (graph && e.destroy) e.destroy(static_cast<BGRGRAPH*>(graph));
}
void GraphSetType(void* graph, int type) {
  GraphExports& e = Exports();
  if (graph && e.setType) e.setType(static_cast<BGRGRAPH*>(graph), static_cast<int16_t>(type));
}
void GraphSetColors(void* graph, uint32_t first, uint32_t second) {
  GraphExports& e = Exports();
  // The two exports are tested apart, so an engine with only one of them still gets that colour
  // set.
  if (graph && e.setFore) e.setFore(static_cast<BGRGRAPH*>(graph), first);
  if (graph && e.setBack) e.setBack(static_cast<BGRGRAPH*>(graph), second);
}
bool GraphDraw(void* graph, HDC dc, int x, int y, int width, int height) {
  GraphExports& e = Exports();
  // False covers a missing graph, a missing export and a failed paint alike, so the caller can
  // tell only that no picture was drawn.
  return graph && e.paint && e.paint(static_cast<BGRGRAPH*>(graph), dc, x, y, width, height) != 0;
}

bool OleClickOutside(KXDrawCanvas* c, POINT point) {
  // Bit 0x80 on the canvas says that some OLE gob is active in place. It spares the walk over all
  // gobs on an ordinary click.
  if (!(c->flags & 0x80)) return false;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    // The same bit on the OLE part marks the active gob itself. The first one found decides the
    // result, and later gobs are not looked at.
    if (gob->kind != KXDRAW_OLE || !(PartOf<KXDrawOlePart>(gob)->flags & 0x80)) continue;
    auto* site = static_cast<KXDrawOleSite*>(PartOf<KXDrawOlePart>(gob)->site);
    // A nonzero PointTest means that the click belongs to the active object, so nothing is sent.
    // An active gob without a site counts every click as outside.
    if (site && site->vtbl->PointTest(site, point)) return false;
    // Only the notification goes out here. The active bits stay set until kxDrawSetOleIPActiveOff
    // is called.
    Notify(c, KXDRAWN_OLE_OUTSIDE);
    return true;
  }
  return false;
}

}  // namespace kxgvd

KXDRAW_API void* kxDrawGraphGetHandle(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_GRAPH ? PartOf<KXDrawGraphPart>(gob)->graph : nullptr;
}

KXDRAW_API int32_t kxDrawGraphKeepLoaded(HWND window, KXDrawGob* gob, void* engine, int32_t graphType,
                                         uint32_t firstColor, uint32_t secondColor) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_GRAPH) return 0;
  auto* p = PartOf<KXDrawGraphPart>(gob);
  // A second graph is kept only beside a first one: a gob whose own graph could not be made is
  // refused.
  if (!p->graph) return 0;
  // The earlier loaded graph goes first, and the assignment below replaces its pointer even when
  // creation fails, so loaded never keeps a destroyed graph. The new graph takes its size from the
  // gob's rectangle: left 100 and right 500 give a width of 400.
  GraphDestroy(p->loaded);
  p->loaded = GraphCreate(engine, c, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top);
  if (!p->loaded) return 0;
  GraphSetType(p->loaded, graphType);
  GraphSetColors(p->loaded, firstColor, secondColor);
  return 1;
}

KXDRAW_API void* kxDrawGraphGetLoaded(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_GRAPH ? PartOf<KXDrawGraphPart>(gob)->loaded : nullptr;
}

// The graph gob's graph, or null for any other gob (or a graph that could not be made).
static void* GraphOf(KXDrawCanvas*& c, HWND window, KXDrawGob*& gob) {
  // Also hands back the canvas and the checked gob through its reference parameters. A graph that
  // is not null proves that both are valid, which is why callers test the graph alone and then use
  // c and gob freely.
  c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_GRAPH ? PartOf<KXDrawGraphPart>(gob)->graph : nullptr;
}

KXDRAW_API intptr_t kxDrawGraphType(HWND window, KXDrawGob* gob, int32_t type) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  if (!graph) return 0;
  GraphSetType(graph, static_cast<int16_t>(type));
  InvalidateGob(c, gob);
  // The canvas pointer serves as the success value, with 0 for failure; the other intptr_t calls
  // follow the same rule.
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGraphColor(HWND window, KXDrawGob* gob, uint32_t first, uint32_t second) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  if (!graph) return 0;
  GraphSetColors(graph, first, second);
  InvalidateGob(c, gob);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawGraphRepaint(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_GRAPH) return 0;
  InvalidateGob(c, gob);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API int32_t kxDrawGraphIs3D(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  GraphExports& e = Exports();
  return graph && e.is3D && e.is3D(static_cast<BGRGRAPH*>(graph)) ? 1 : 0;
}

KXDRAW_API int32_t kxDrawGraphIsBorder(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  // The gob is read only when graph is not null, and GraphOf has then already confirmed that it is
  // a live graph gob.
  return graph ? GveGraphHasBorder(graph, PartOf<KXDrawGraphPart>(gob)->border) : 0;
}

KXDRAW_API int32_t kxDrawGraphMousePos(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  if (!graph) return 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The cursor comes in screen coordinates and must be made relative to the window before it is
  // compared with the gob's box.
  ScreenToClient(window, &cursor);
  // Starts empty: PtInRect finds no point in an empty rectangle, so a box that is not filled in
  // leads to the 0 below.
  RECT box{};
  kxDrawGetGobScreenRect(window, gob, &box);
  if (!PtInRect(&box, cursor)) return 0;
  // The engine expects a point relative to the graph's corner: with the box at 40, 30 and the
  // cursor at 100, 50 it gets 60, 20. The part found is then marked in the window and returned.
  const int32_t part = GveGraphPartAtPoint(graph, cursor.x - box.left, cursor.y - box.top);
  GveGraphMarkPart(graph, window, box.left, box.top, part);
  return part;
}

namespace {

// Fills the place, graph and text of a dialog request for the graph gob: false when the
// gob has no graph or the caller's text does not fit the request's 155 characters.
template <class Request>
bool Ask(KXDrawGob* gob, void* graph, const wchar_t* text, Request* request) {
  // Counting stops at 156, which is enough to tell a text that fits from one that does not: 155
  // characters leave room for the terminator, while a count of 156 means too long.
  const size_t length = text ? wcsnlen(text, 156) : 0;
  if (length > 155) return false;
  // Zeroing all 156 places first provides the terminator, since wmemcpy copies the characters
  // alone. A null or empty text leaves the field empty.
  wmemset(request->text, 0, 156);
  if (length) wmemcpy(request->text, text, length);
  const RECT& r = PartOf<KXDrawGraphPart>(gob)->rect;
  request->left = r.left;
  request->top = r.top;
  request->width = r.right - r.left;
  request->height = r.bottom - r.top;
  request->graph = graph;
  request->apply = 1;
  return true;
}

// After a confirmed dialog: the text back to the caller and the gob repainted.
template <class Request>
int32_t Confirmed(KXDrawCanvas* c, KXDrawGob* gob, wchar_t* text, const Request& request) {
  // The copy can be longer than the text that came in, so the caller's buffer must have room for
  // whatever the dialog returns, up to the request's 156 places with the terminator. A null text
  // skips the copy.
  if (text) wcscpy(text, request.text);
  InvalidateGob(c, gob);
  return 1;
}

}  // namespace

KXDRAW_API int32_t kxDrawGraphDefDlg(HWND window, KXDrawGob* gob, wchar_t* text, int32_t value1, int32_t value2,
                                     int32_t value3) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  GveGraphDefaultsRequest request{};
  if (!graph || !Ask(gob, graph, text, &request)) return 0;
  request.value1 = value1;
  request.value2 = value2;
  request.value3 = value3;
  // Any result but 1 counts as not confirmed: the caller's text is left as it was and no repaint
  // is asked for.
  if (GveGraphDefaultsDialog(c->window, &request) != 1) return 0;
  return Confirmed(c, gob, text, request);
}

KXDRAW_API int32_t kxDrawGraph3DDlg(HWND window, KXDrawGob* gob, wchar_t* text, int32_t value) {
  KXDrawCanvas* c = nullptr;
  void* graph = GraphOf(c, window, gob);
  GveGraph3DRequest request{};
  if (!graph || !Ask(gob, graph, text, &request)) return 0;
  request.value = value;
  if (GveGraph3DDialog(c->window, &request) != 1) return 0;
  return Confirmed(c, gob, text, request);
}

KXDRAW_API intptr_t kxDrawGraphOnly(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  // A null gob leaves the mode. A gob that is not live or not a graph changes nothing, so the
  // graph already chosen stays.
  if (!gob) {
    c->graphOnly = nullptr;
  } else if (KXDrawGob* live = LiveGob(c, gob); live && live->kind == KXDRAW_GRAPH) {
    c->graphOnly = live;
  }
  // Taken from the resulting state and not from the argument, so a refused gob leaves the scroll
  // ranges in step with the mode that is still on.
  ScrollRanges(c, c->graphOnly != nullptr);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawOleOnly(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return 0;
  if (!gob) {
    c->oleOnly = nullptr;
  } else if (KXDrawGob* live = LiveGob(c, gob); live && live->kind == KXDRAW_OLE) {
    c->oleOnly = live;
  }
  ScrollRanges(c, c->oleOnly != nullptr);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawSetOleControl(HWND window, KXDrawGob* gob, void* site) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_OLE) return 0;
  // The pointer is stored as it is, with no reference taken and none released on the old one.
  // OleClickOutside later casts it to KXDrawOleSite, so it must point to one and outlive its use
  // here; pass null before it goes away.
  PartOf<KXDrawOlePart>(gob)->site = site;
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API void* kxDrawGetOleControl(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  return c && gob && gob->kind == KXDRAW_OLE ? PartOf<KXDrawOlePart>(gob)->site : nullptr;
}

KXDRAW_API intptr_t kxDrawSetOleIPActiveOn(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_OLE) return 0;
  // Both bits are needed: OleClickOutside tests the canvas first and then looks for the gob that
  // carries its own.
  PartOf<KXDrawOlePart>(gob)->flags |= 0x80;
  c->flags |= 0x80;
  kxDrawHilite(window, nullptr);
  // From here on, any mouse action in progress is ended, because the active object takes over the
  // input. Each handle is zeroed after its release, so a later cleanup does not release it twice.
  if (c->captured) {
    ReleaseCapture();
    c->captured = 0;
  }
  if (c->dragTimer) {
    KillTimer(window, c->dragTimer);
    c->dragTimer = 0;
  }
  c->dragging = 0;
  ReleaseDragDc(c);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API intptr_t kxDrawSetOleIPActiveOff(HWND window, KXDrawGob* gob) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_OLE) return 0;
  PartOf<KXDrawOlePart>(gob)->flags &= static_cast<uint8_t>(~0x80u);
  // With the canvas bit gone, OleClickOutside returns false at its first test.
  c->flags &= static_cast<uint8_t>(~0x80u);
  InvalidateGob(c, gob);
  return reinterpret_cast<intptr_t>(c);
}

KXDRAW_API const wchar_t* kxDrawSetReportName(HWND window, KXDrawGob* gob, const wchar_t* name) {
  KXDrawCanvas* c = Live(window, gob);
  if (!c || !gob || gob->kind != KXDRAW_REPORT) return nullptr;
  auto* p = PartOf<KXDrawReportPart>(gob);
  // The gob owns its copy of the name, from the canvas's allocator. The pointer returned below is
  // that copy: it is good only until the next call for this gob frees it, and the caller must not
  // free it. A null name clears it.
  Free(c, p->name);
  p->name = name ? Dup(c, name) : nullptr;
  InvalidateGob(c, gob);
  return p->name;
}
