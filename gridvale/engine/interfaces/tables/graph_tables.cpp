// The graph tables. The stand-alone graph table: one business graph that belongs to no report, made from
// a settings record, attached to the host's window, styled, filled and painted through
// the graph handle functions. After a change the host window is invalidated (with the
// cached picture discarded first where the row asks for it). An object that holds no
// graph answers every slot as "no graph": 0 or -1, writing nothing.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <type_traits>
#include <utility>

#include "files/import/graph_import.h"
#include "graph/graph_handles.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"

namespace {

// The object handed to the host: the interface's table pointer in the base, then the graph and the
// memory pool it was created with. The two are kept as a pair: both are null until CreateGraph
// succeeds, both are null again when it fails, and Release and CreateGraph tear them down
// together. Code that sets one without the other breaks the test on graph alone that guards both.
struct GraphFunctions : IKX_GraphFunctions {
  BGRGRAPH* graph;
  KCPOOL pool;
};

// A null self and an object without a graph both come back as null, so the slots that go through
// On, Do or OnNamed need no separate check of self. The downcast holds because
// CreateGraphFunctions allocates a GraphFunctions for the interface pointer it hands out.
BGRGRAPH* G(IKX_GraphFunctions* self) { return self ? static_cast<GraphFunctions*>(self)->graph : nullptr; }

// What a slot does to the window after its change: nothing, an invalidation, or an invalidation
// after bgrDiscardPicture. With kRepaint the cached picture is left in place, so the choice
// matters for a new slot and is not just a matter of cost.
enum class Paint { kNone, kRepaint, kDiscard };

// Invalidates the host window, the cached picture discarded first for kDiscard.
void Repaint(IKX_GraphFunctions* self, Paint paint) {
  // The graph is looked up again rather than passed in, so a slot body can call this directly with
  // its own self, as SetRender3D, PointChange and SeriesChange do.
  BGRGRAPH* graph = G(self);
  if (!graph || paint == Paint::kNone) return;
  HWND window = nullptr;
  bgrGetWindow(graph, &window);
  // A graph without a window is a normal state: the change has been made, there is just nothing to
  // invalidate, and the cached picture is not discarded either.
  if (!window) return;
  if (paint == Paint::kDiscard) bgrDiscardPicture(graph);
  bgrGetWindow(graph, &window);
  // The invalidation just marks the client area; the drawing happens when the window handles its
  // paint message. Several changes in a row therefore cost one paint, unless a slot forces it with
  // UpdateWindow.
  InvalidateRect(window, nullptr, TRUE);
}

// `body` on the held graph, then the repaint; `none` without a graph.
template <typename R, typename Body>
R On(IKX_GraphFunctions* self, R none, Paint paint, Body body) {
  // R is deduced from the `none` argument and the body's answer is converted to it, so `none` must
  // already have the slot's return type. A bare nullptr would deduce the wrong type, which is why
  // GetTitle names R itself.
  BGRGRAPH* graph = G(self);
  if (!graph) return none;
  R result = body(graph);
  // The repaint comes after the body, so the paint sees the new state, and it does not look at the
  // result: a body that reports failure still causes an invalidation. Helpers that must not
  // repaint on failure pass kNone and call Repaint themselves.
  Repaint(self, paint);
  return result;
}
template <typename Body>
void Do(IKX_GraphFunctions* self, Paint paint, Body body) {
  // The twin of On for slots that return void; without a graph the host gets no sign that the call
  // had no effect.
  BGRGRAPH* graph = G(self);
  if (!graph) return;
  body(graph);
  Repaint(self, paint);
}

// --- value records --------------------------------------------------------------------

constexpr uint16_t kFlags = 0x0D00;

// The record points at the caller's text and no copy is made here, so the text must stay alive
// until the engine call returns. Type 6 marks text; the cast drops const because the record's
// pointer field is not const.
BGRVALUE TextRecord(const wchar_t* text) {
  BGRVALUE record{};
  record.value.p = const_cast<wchar_t*>(text);
  record.flags = kFlags;
  record.type = 6;
  return record;
}
// The record holds a pointer to the double, not the double itself, so the number must outlive the
// engine call. Type 4 is also what the later code tests for to know that this pointer still has to
// be filled in.
BGRVALUE NumberRecord(const double* value) {
  BGRVALUE record{};
  record.value.p = const_cast<double*>(value);
  record.flags = kFlags;
  record.type = 4;
  return record;
}
// Kind 12 a date, 13 a time, any other a date and time.
BGRVALUE DateRecord(const BGRDATETIME* value, int32_t kind) {
  BGRVALUE record{};
  record.value.p = const_cast<BGRDATETIME*>(value);
  record.flags = kFlags;
  // Kinds 12 and 13 go through as the record type, anything else becomes 14: kind 12 gives type
  // 12, while kind 0 or 99 gives type 14. An unknown kind is thus not refused.
  record.type = static_cast<uint16_t>(kind == 12 || kind == 13 ? kind : 14);
  return record;
}

// A value argument of a data slot: its record, the double it points at kept here.
struct Arg {
  // For a number the record's pointer stays null while the Arg is being passed around, because
  // copying an Arg would leave a pointer into the old copy. For text and dates the pointer is the
  // caller's, and number is unused.
  BGRVALUE record;
  double number;
};
Arg S(const wchar_t* text) { return Arg{TextRecord(text), 0}; }
// The null pointer is deliberate here: the returned Arg is copied on its way to Data, AddCategory
// or CategoryOp, and the address of number is taken there, once the Arg has reached its last
// place.
Arg N(double value) { return Arg{NumberRecord(nullptr), value}; }
Arg D(const BGRDATETIME* value, int32_t kind) { return Arg{DateRecord(value, kind), 0}; }

// `operation` (insert or modify) with one value, or with two: record 0 from the second
// argument and record 1 from the first, swapped on scatter graphs.
template <typename Op>
int32_t Data(BGRGRAPH* graph, Op operation, int32_t series, int32_t position, Arg first) {
  // This parameter is the last copy of the Arg, so the address of its number stays valid until the
  // operation returns.
  if (first.record.type == 4) first.record.value.p = &first.number;
  return operation(graph, series, position, &first.record, 1);
}
template <typename Op>
int32_t Data(BGRGRAPH* graph, Op operation, int32_t series, int32_t position, Arg first, Arg second) {
  // AddDataSN with L"Q1" and 5.0 gives args {5.0, L"Q1"}: record 0 is the number and record 1 the
  // text. On a graph of type 13 the swap below turns this back, so record 0 is L"Q1" and record 1
  // is 5.0.
  Arg args[2] = {second, first};
  if (bgrGetGraphType(graph) == 13) std::swap(args[0], args[1]);
  // Copied after the swap, so that records[i] and args[i] describe the same argument.
  BGRVALUE records[2] = {args[0].record, args[1].record};
  // The number pointers are set last. Had they been set before the swap, they would point at the
  // place the number has just left. args lives until the return, which covers the operation's use
  // of them.
  for (int i = 0; i < 2; ++i)
    if (records[i].type == 4) records[i].value.p = &args[i].number;
  return operation(graph, series, position, records, 2);
}

// --- the slots --------------------------------------------------------------------------

int32_t GV_STDCALL Release(IKX_GraphFunctions* self) {
  // A null object counts as released and answers 1.
  if (!self) return 1;
  auto* object = static_cast<GraphFunctions*>(self);
  // Testing the graph alone is enough to decide on the pool, because CreateGraph leaves no pool
  // behind when it has no graph.
  if (object->graph) {
    // The graph goes before its pool, since it was created from that pool and must still be whole
    // while it is being destroyed.
    bgrDestroyGraph(object->graph);
    KcPoolDestroy(object->pool);
  }
  // There is no reference count: one Release frees the object, and the host's pointer is dead
  // afterwards.
  KcDelete(object);
  return 1;
}

// Hands the window to the graph; Repaint later asks for it back through bgrGetWindow. Answers 0 on
// success and -1 without a graph, and invalidates nothing, so the first picture waits for the
// window's next paint.
int32_t GV_STDCALL AttachWindow(IKX_GraphFunctions* self, HWND window) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) {
    SetWindowLongW(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(g)));
    bgrSetWindow(g, window);
    return 0;
  });
}
// No invalidation follows, unlike the slots that add data; a window that already shows the graph
// keeps its picture until something else invalidates it.
int32_t GV_STDCALL SetSampleData(IKX_GraphFunctions* self) {
  return On(self, -1, Paint::kNone, [](BGRGRAPH* g) { return bgrSetSampleData(g, 1); });
}
void GV_STDCALL SetGraphType(IKX_GraphFunctions* self, int32_t type) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetGraphType(g, type); });
}
int32_t GV_STDCALL GetGraphType(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetGraphType); }
int32_t GV_STDCALL SetRender3D(IKX_GraphFunctions* self, int32_t flag) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // The comparison has to come before the set, or the old and new flags would be equal.
    // Invalidating first does no harm, because the window paints later, when its message is
    // handled, and by then the flag is in place. An unchanged flag is still set, but causes no
    // repaint.
    if (flag != bgrGetRender3D(g)) Repaint(self, Paint::kRepaint);
    return bgrSetRender3D(g, flag);
  });
}
int32_t GV_STDCALL GetRender3D(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetRender3D); }
// Takes up two places in kTable, slots 7 and 8, and does nothing. The places must stay filled, or
// the slots after them would move.
void GV_STDCALL Empty(IKX_GraphFunctions*, int32_t) {}
void GV_STDCALL SetTitle(IKX_GraphFunctions* self, const wchar_t* text) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) {
    bgrDestroyViewWindow(g);
    bgrSetTitle(g, text);
  });
}
const wchar_t* GV_STDCALL GetTitle(IKX_GraphFunctions* self) {
  // The pointer from bgrGetTitle is passed through without a copy. R is spelled out because
  // nullptr alone would not deduce a string pointer.
  return On<const wchar_t*>(self, nullptr, Paint::kNone, bgrGetTitle);
}
void GV_STDCALL SetColor(IKX_GraphFunctions* self, uint32_t colour) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetForeColor(g, colour); });
}
uint32_t GV_STDCALL GetColor(IKX_GraphFunctions* self) {
  // Without a graph the answer is 0xFFFFFFFF, the unsigned form of the -1 that the integer getters
  // give; the other two colour getters do the same.
  return On(self, 0xFFFFFFFFu, Paint::kNone, [](BGRGRAPH* g) { return static_cast<uint32_t>(bgrGetForeColor(g)); });
}
void GV_STDCALL SetShadeColor(IKX_GraphFunctions* self, uint32_t colour) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetShadeColor(g, colour); });
}
uint32_t GV_STDCALL GetShadeColor(IKX_GraphFunctions* self) {
  return On(self, 0xFFFFFFFFu, Paint::kNone, [](BGRGRAPH* g) { return static_cast<uint32_t>(bgrGetShadeColor(g)); });
}
int32_t GV_STDCALL GetGraphOption(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetGraphOption); }
void GV_STDCALL SetGraphOption(IKX_GraphFunctions* self, int32_t option) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetGraphOption(g, option); });
}
void GV_STDCALL SetBackColor(IKX_GraphFunctions* self, uint32_t colour) {
  // A discard rather than a plain repaint, as for spacing, depth and the two sort orders, whereas
  // the fore and shade colours keep the cached picture.
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetBackColor(g, colour); });
}
uint32_t GV_STDCALL GetBackColor(IKX_GraphFunctions* self) {
  return On(self, 0xFFFFFFFFu, Paint::kNone, [](BGRGRAPH* g) { return static_cast<uint32_t>(bgrGetBackColor(g)); });
}
int32_t GV_STDCALL GetOverlapPercent(IKX_GraphFunctions* self) {
  return On(self, -1, Paint::kNone, bgrGetOverlapPercent);
}
void GV_STDCALL SetOverlapPercent(IKX_GraphFunctions* self, int32_t percent) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetOverlapPercent(g, percent); });
}
int32_t GV_STDCALL GetSpacing(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetSpacing); }
void GV_STDCALL SetSpacing(IKX_GraphFunctions* self, int32_t percent) {
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetSpacing(g, percent); });
}
void GV_STDCALL SetElevation(IKX_GraphFunctions* self, int16_t degrees) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetElevation(g, degrees); });
}
int32_t GV_STDCALL GetElevation(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetElevation); }
int32_t GV_STDCALL GetRotation(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetRotation); }
void GV_STDCALL SetRotation(IKX_GraphFunctions* self, int16_t degrees) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetRotation(g, degrees); });
}
int32_t GV_STDCALL GetPerspective(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetPerspective); }
void GV_STDCALL SetPerspective(IKX_GraphFunctions* self, int16_t value) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetPerspective(g, value); });
}
void GV_STDCALL SetDepth(IKX_GraphFunctions* self, int16_t percent) {
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetDepth(g, percent); });
}
int32_t GV_STDCALL GetDepth(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrGetDepth); }
void GV_STDCALL SetSeriesSort(IKX_GraphFunctions* self, int32_t order) {
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetSeriesSort(g, order); });
}
int32_t GV_STDCALL GetSeriesSort(IKX_GraphFunctions* self) {
  return On(self, -1, Paint::kNone, [](BGRGRAPH* g) {
    // The engine reports the order through a pointer and its return code is not used. The zero is
    // what the host receives if nothing is written.
    int32_t order = 0;
    bgrGetSeriesSort(g, &order);
    return order;
  });
}
void GV_STDCALL SetCategorySort(IKX_GraphFunctions* self, int32_t order) {
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetCategorySort(g, order); });
}
int32_t GV_STDCALL GetCategorySort(IKX_GraphFunctions* self) {
  return On(self, -1, Paint::kNone, [](BGRGRAPH* g) {
    int32_t order = 0;
    bgrGetCategorySort(g, &order);
    return order;
  });
}
int32_t GV_STDCALL SetPlotNullData(IKX_GraphFunctions* self, int32_t flag) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) { return bgrSetPlotNullData(g, flag); });
}
int32_t GV_STDCALL GetPlotNullData(IKX_GraphFunctions* self) {
  // Just the low 16 bits are kept, read as a signed number: 1 stays 1, while 0xFFFF becomes -1,
  // the same value the slot gives without a graph.
  return On(self, -1, Paint::kNone,
            [](BGRGRAPH* g) { return static_cast<int32_t>(static_cast<int16_t>(bgrGetPlotNullData(g))); });
}
void GV_STDCALL SetLegendLocation(IKX_GraphFunctions* self, int32_t location) {
  Do(self, Paint::kRepaint, [&](BGRGRAPH* g) { bgrSetLegendLocation(g, location); });
}
int32_t GV_STDCALL GetLegendLocation(IKX_GraphFunctions* self) {
  return On(self, -1, Paint::kNone, bgrGetLegendLocation);
}
// Answers 1 without looking at the object, so it is no test for a graph; IsValid is the slot for
// that.
int32_t GV_STDCALL IsAvailable(IKX_GraphFunctions*) { return 1; }

// The element and the kind of repaint are template arguments because a table slot is a plain
// function pointer with no room for extra data. Each instantiation in kTable is a function of its
// own with both values built in.
template <int32_t Element, Paint How>
void GV_STDCALL SetDisplay(IKX_GraphFunctions* self, const BGRDISPLAYRECORD* record) {
  Do(self, How, [&](BGRGRAPH* g) { bgrSetDisplayDef(g, Element, record); });
}
template <int32_t Element>
int32_t GV_STDCALL GetDisplay(IKX_GraphFunctions* self, BGRDISPLAYRECORD* record) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) { return bgrGetDisplayDef(g, Element, record); });
}
// The axis number is built in the same way. kTable lists the axes in the order 1, 0, 2, so a
// slot's place does not tell its axis number. Changing an axis discards the cached picture.
template <int32_t Axis>
void GV_STDCALL SetAxis(IKX_GraphFunctions* self, const BGRAXISRECORD* record) {
  Do(self, Paint::kDiscard, [&](BGRGRAPH* g) { bgrSetAxis(g, Axis, record); });
}
template <int32_t Axis>
int32_t GV_STDCALL GetAxis(IKX_GraphFunctions* self, BGRAXISRECORD* record) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) { return bgrGetAxis(g, Axis, record); });
}

// The copy comes from KcNew and belongs to the caller, who must give it back through FreeBlock and
// not through free or delete. The length counts the terminator: L"abc" needs 4 characters, 8 bytes
// with Windows' 2-byte wchar_t. A failed allocation comes back as null. No graph is needed.
wchar_t* GV_STDCALL DuplicateString(IKX_GraphFunctions*, const wchar_t* text) {
  const size_t length = text ? wcslen(text) : 0;
  auto* copy = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (copy && text) memcpy(copy, text, (length + 1) * sizeof(wchar_t));
  return copy;
}
// The counterpart of DuplicateString: it uses KcDelete to match KcNew, and works without a graph.
void GV_STDCALL FreeBlock(IKX_GraphFunctions*, void* block) { KcDelete(block); }
int32_t GV_STDCALL PaintSlot(IKX_GraphFunctions* self, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) { return bgrPaint(g, dc, x, y, width, height); });
}

// --- categories -------------------------------------------------------------------------

int32_t Write(int32_t* out, int32_t value) {
  // Output pointers are optional, and the 1 returned is not the engine's answer. A slot that ends
  // in Write returns 1 to say that a graph was there, while success or failure is in *rc; a host
  // that checks just the return value misses a failed insert.
  if (out) *out = value;
  return 1;
}

int32_t AddCategory(IKX_GraphFunctions* self, Arg value, int32_t position, int32_t* rc, Paint paint = Paint::kDiscard) {
  return On(self, -1, paint, [&](BGRGRAPH* g) {
    // value is this function's own copy and is captured by reference, so its number stays put
    // during the engine call and its address can be taken at last.
    if (value.record.type == 4) value.record.value.p = &value.number;
    return Write(rc, bgrInsertCategory(g, &value.record, position));
  });
}
int32_t GV_STDCALL AddCategoryDateTime(IKX_GraphFunctions* self, const BGRDATETIME* value, int32_t kind, int32_t* rc) {
  // The Add slots are inserts at position 0; the Insert slots below pass the host's position
  // through the same helper.
  return AddCategory(self, D(value, kind), 0, rc);
}
int32_t GV_STDCALL AddCategoryNumber(IKX_GraphFunctions* self, double value, int32_t* rc) {
  return AddCategory(self, N(value), 0, rc);
}
int32_t GV_STDCALL AddCategoryString(IKX_GraphFunctions* self, const wchar_t* value, int32_t* rc) {
  const int32_t result = AddCategory(self, S(value), 0, rc);
  HWND window = nullptr;
  // UpdateWindow makes the window paint before this slot returns, using the invalidation
  // AddCategory has just made. The date and number forms leave the paint to the message loop.
  // Without a graph or a window this step is skipped and the result stands.
  if (G(self) && bgrGetWindow(G(self), &window) == 0 && window) UpdateWindow(window);
  return result;
}

int32_t CategoryOp(IKX_GraphFunctions* self, Arg value, int32_t* out, bool find) {
  // Finding changes nothing and leaves the window alone; deleting discards the picture and
  // invalidates, even if nothing was deleted.
  return On(self, -1, find ? Paint::kNone : Paint::kDiscard, [&](BGRGRAPH* g) {
    if (value.record.type == 4) value.record.value.p = &value.number;
    const int32_t r = find ? bgrFindCategory(g, &value.record) : bgrDeleteCategory(g, &value.record);
    // A found index is cut to its low 16 bits and sign-extended, so an engine answer of 0xFFFF
    // reaches the host as -1. The answer to a delete goes out at full width.
    return Write(out, find ? static_cast<int16_t>(r) : r);
  });
}
int32_t GV_STDCALL DeleteCategoryDateTime(IKX_GraphFunctions* self, const BGRDATETIME* v, int32_t kind, int32_t* rc) {
  return CategoryOp(self, D(v, kind), rc, false);
}
int32_t GV_STDCALL DeleteCategoryNumber(IKX_GraphFunctions* self, double v, int32_t* rc) {
  return CategoryOp(self, N(v), rc, false);
}
int32_t GV_STDCALL DeleteCategoryString(IKX_GraphFunctions* self, const wchar_t* v, int32_t* rc) {
  return CategoryOp(self, S(v), rc, false);
}
int32_t GV_STDCALL FindCategoryDateTime(IKX_GraphFunctions* self, const BGRDATETIME* v, int32_t kind, int32_t* index) {
  return CategoryOp(self, D(v, kind), index, true);
}
int32_t GV_STDCALL FindCategoryNumber(IKX_GraphFunctions* self, double v, int32_t* index) {
  return CategoryOp(self, N(v), index, true);
}
int32_t GV_STDCALL FindCategoryString(IKX_GraphFunctions* self, const wchar_t* v, int32_t* index) {
  return CategoryOp(self, S(v), index, true);
}
int32_t GV_STDCALL InsertCategoryDateTime(IKX_GraphFunctions* self, const BGRDATETIME* v, int32_t kind,
                                          int32_t position, int32_t* rc) {
  return AddCategory(self, D(v, kind), position, rc);
}
int32_t GV_STDCALL InsertCategoryNumber(IKX_GraphFunctions* self, double v, int32_t position, int32_t* rc) {
  return AddCategory(self, N(v), position, rc);
}
int32_t GV_STDCALL InsertCategoryString(IKX_GraphFunctions* self, const wchar_t* v, int32_t position, int32_t* rc) {
  return AddCategory(self, S(v), position, rc);
}
int32_t GV_STDCALL CategoryCount(IKX_GraphFunctions* self) { return On(self, -1, Paint::kNone, bgrCategoryCount); }
int32_t GV_STDCALL CategoryName(IKX_GraphFunctions* self, int32_t index, const wchar_t** text) {
  return On(self, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // The 1 returned does not vouch for the index: the name is whatever bgrCategoryName gave, so a
    // caller has to look at *text itself.
    if (text) *text = bgrCategoryName(g, index);
    return 1;
  });
}

// --- data ---------------------------------------------------------------------------------

int32_t Insert(BGRGRAPH* g, int32_t s, int32_t p, const BGRVALUE* r, int32_t n) { return bgrInsertData(g, s, p, r, n); }
// Insert and Modify have the same parameter list, so Data can take either one as its operation.
int32_t Modify(BGRGRAPH* g, int32_t s, int32_t p, const BGRVALUE* r, int32_t n) { return bgrModifyData(g, s, p, r, n); }

// The number of Args, one or two, picks the Data overload. The engine's answer goes to *rc and the
// slot returns 1; InsertData and ModifyData have no rc and return the engine's answer itself.
template <typename... Args>
int32_t AddData(IKX_GraphFunctions* self, int32_t series, int32_t* rc, Args... args) {
  return On(self, -1, Paint::kDiscard, [&](BGRGRAPH* g) { return Write(rc, Data(g, Insert, series, 0, args...)); });
}
// The return value is the engine's own, so the -1 for a missing graph arrives by the same route as
// an engine error.
template <typename... Args>
int32_t InsertData(IKX_GraphFunctions* self, int32_t series, int32_t position, Args... args) {
  return On(self, -1, Paint::kDiscard, [&](BGRGRAPH* g) { return Data(g, Insert, series, position, args...); });
}
// How stands first so that a slot can name it while the compiler deduces the rest from the
// arguments.
template <Paint How, typename... Args>
int32_t ModifyData(IKX_GraphFunctions* self, int32_t series, int32_t position, Args... args) {
  return On(self, -1, How, [&](BGRGRAPH* g) { return Data(g, Modify, series, position, args...); });
}

using T = IKX_GraphFunctions*;
using DT = const BGRDATETIME*;
using W = const wchar_t*;

// In these names the letters give the types of the values in order: S text, N a number, D a date,
// which is followed by its kind. The slot passes them on in the host's order and Data does the
// reversing, so a new combination must not swap them itself.
int32_t GV_STDCALL AddDataSD(T o, int32_t s, W a, DT b, int32_t bk, int32_t* rc) {
  return AddData(o, s, rc, S(a), D(b, bk));
}
int32_t GV_STDCALL AddDataSN(T o, int32_t s, W a, double b, int32_t* rc) { return AddData(o, s, rc, S(a), N(b)); }
int32_t GV_STDCALL AddDataSS(T o, int32_t s, W a, W b, int32_t* rc) { return AddData(o, s, rc, S(a), S(b)); }
int32_t GV_STDCALL AddDataND(T o, int32_t s, double a, DT b, int32_t bk, int32_t* rc) {
  return AddData(o, s, rc, N(a), D(b, bk));
}
int32_t GV_STDCALL AddDataNN(T o, int32_t s, double a, double b, int32_t* rc) { return AddData(o, s, rc, N(a), N(b)); }
int32_t GV_STDCALL AddDataNS(T o, int32_t s, double a, W b, int32_t* rc) { return AddData(o, s, rc, N(a), S(b)); }
int32_t GV_STDCALL AddDataDS(T o, int32_t s, DT a, int32_t ak, W b, int32_t* rc) {
  return AddData(o, s, rc, D(a, ak), S(b));
}
int32_t GV_STDCALL AddDataDN(T o, int32_t s, DT a, int32_t ak, double b, int32_t* rc) {
  return AddData(o, s, rc, D(a, ak), N(b));
}
// Each date has its own kind: with ak 12 and bk 13, record 0 is b with type 13 and record 1 is a
// with type 12, or the other way round on a graph of type 13.
int32_t GV_STDCALL AddDataDD(T o, int32_t s, DT a, int32_t ak, DT b, int32_t bk, int32_t* rc) {
  return AddData(o, s, rc, D(a, ak), D(b, bk));
}
int32_t GV_STDCALL AddDataS(T o, int32_t s, W a, int32_t* rc) { return AddData(o, s, rc, S(a)); }
int32_t GV_STDCALL AddDataN(T o, int32_t s, double a, int32_t* rc) { return AddData(o, s, rc, N(a)); }
int32_t GV_STDCALL AddDataD(T o, int32_t s, DT a, int32_t ak, int32_t* rc) { return AddData(o, s, rc, D(a, ak)); }

// The position is passed to the engine as it is; these slots check neither the series number nor
// the position.
int32_t GV_STDCALL InsertDataDS(T o, int32_t s, int32_t p, DT a, int32_t ak, W b) {
  return InsertData(o, s, p, D(a, ak), S(b));
}
int32_t GV_STDCALL InsertDataDN(T o, int32_t s, int32_t p, DT a, int32_t ak, double b) {
  return InsertData(o, s, p, D(a, ak), N(b));
}
int32_t GV_STDCALL InsertDataDD(T o, int32_t s, int32_t p, DT a, int32_t ak, DT b, int32_t bk) {
  return InsertData(o, s, p, D(a, ak), D(b, bk));
}
int32_t GV_STDCALL InsertDataND(T o, int32_t s, int32_t p, double a, DT b, int32_t bk) {
  return InsertData(o, s, p, N(a), D(b, bk));
}
int32_t GV_STDCALL InsertDataNS(T o, int32_t s, int32_t p, double a, W b) { return InsertData(o, s, p, N(a), S(b)); }
int32_t GV_STDCALL InsertDataNN(T o, int32_t s, int32_t p, double a, double b) {
  return InsertData(o, s, p, N(a), N(b));
}
int32_t GV_STDCALL InsertDataSD(T o, int32_t s, int32_t p, W a, DT b, int32_t bk) {
  return InsertData(o, s, p, S(a), D(b, bk));
}
int32_t GV_STDCALL InsertDataSS(T o, int32_t s, int32_t p, W a, W b) { return InsertData(o, s, p, S(a), S(b)); }
int32_t GV_STDCALL InsertDataSN(T o, int32_t s, int32_t p, W a, double b) { return InsertData(o, s, p, S(a), N(b)); }
int32_t GV_STDCALL InsertDataS(T o, int32_t s, int32_t p, W a) { return InsertData(o, s, p, S(a)); }
int32_t GV_STDCALL InsertDataN(T o, int32_t s, int32_t p, double a) { return InsertData(o, s, p, N(a)); }
int32_t GV_STDCALL InsertDataD(T o, int32_t s, int32_t p, DT a, int32_t ak) { return InsertData(o, s, p, D(a, ak)); }

// A shorthand for the modify slots that discard the cached picture, which is most of them; those
// that differ name their Paint in full.
constexpr Paint kDis = Paint::kDiscard;
int32_t GV_STDCALL ModifyDataDS(T o, int32_t s, int32_t p, DT a, int32_t ak, W b) {
  return ModifyData<kDis>(o, s, p, D(a, ak), S(b));
}
int32_t GV_STDCALL ModifyDataDN(T o, int32_t s, int32_t p, DT a, int32_t ak, double b) {
  return ModifyData<kDis>(o, s, p, D(a, ak), N(b));
}
int32_t GV_STDCALL ModifyDataDD(T o, int32_t s, int32_t p, DT a, int32_t ak, DT b, int32_t bk) {
  return ModifyData<kDis>(o, s, p, D(a, ak), D(b, bk));
}
int32_t GV_STDCALL ModifyDataND(T o, int32_t s, int32_t p, double a, DT b, int32_t bk) {
  return ModifyData<kDis>(o, s, p, N(a), D(b, bk));
}
// Slots 121 and 122 change the data without touching the window; 123 repaints without a discard.
int32_t GV_STDCALL ModifyDataNS(T o, int32_t s, int32_t p, double a, W b) {
  return ModifyData<Paint::kNone>(o, s, p, N(a), S(b));
}
// Neither the cached picture nor the window is touched, so a host that uses this slot has to bring
// about the repaint by other means, for example after a run of many changes.
int32_t GV_STDCALL ModifyDataNN(T o, int32_t s, int32_t p, double a, double b) {
  return ModifyData<Paint::kNone>(o, s, p, N(a), N(b));
}
int32_t GV_STDCALL ModifyDataSD(T o, int32_t s, int32_t p, W a, DT b, int32_t bk) {
  return ModifyData<Paint::kRepaint>(o, s, p, S(a), D(b, bk));
}
int32_t GV_STDCALL ModifyDataSS(T o, int32_t s, int32_t p, W a, W b) { return ModifyData<kDis>(o, s, p, S(a), S(b)); }
int32_t GV_STDCALL ModifyDataSN(T o, int32_t s, int32_t p, W a, double b) {
  return ModifyData<kDis>(o, s, p, S(a), N(b));
}
int32_t GV_STDCALL ModifyDataS(T o, int32_t s, int32_t p, W a) { return ModifyData<kDis>(o, s, p, S(a)); }
int32_t GV_STDCALL ModifyDataN(T o, int32_t s, int32_t p, double a) { return ModifyData<kDis>(o, s, p, N(a)); }
int32_t GV_STDCALL ModifyDataD(T o, int32_t s, int32_t p, DT a, int32_t ak) {
  return ModifyData<kDis>(o, s, p, D(a, ak));
}

// --- series ---------------------------------------------------------------------------------

int32_t GV_STDCALL AddSeriesAt(T o, W name, int32_t position, int32_t* index) {
  return On(o, -1, Paint::kDiscard,
            [&](BGRGRAPH* g) { return Write(index, static_cast<int16_t>(bgrAddSeries(g, name, position))); });
}
int32_t GV_STDCALL AddSeries(T o, W name, int32_t* index) { return AddSeriesAt(o, name, 0, index); }

// The series of that name: its index, 0 or less for none.
int32_t Named(BGRGRAPH* g, W name) { return name ? static_cast<int16_t>(bgrFindSeries(g, name)) : -1; }

int32_t GV_STDCALL DataCount(T o, W series, int32_t* count) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    const int32_t index = Named(g, series);
    // A null or unknown name puts -1 in *count, while the slot still returns 1; a count of 0
    // therefore means a series that exists but has no points.
    return Write(count, index > 0 ? bgrDataCount(g, index) : -1);
  });
}
int32_t GV_STDCALL DeleteData(T o, int32_t s, int32_t p, int32_t* rc) {
  // The series is given by number here, not by name as in DeleteSeries and DataCount.
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) { return Write(rc, bgrDeleteData(g, s, p)); });
}
int32_t GV_STDCALL DeleteSeries(T o, W series, int32_t* rc) {
  // The name is turned into an index first, with a null name giving -1. The engine's answer goes
  // to *rc, and the window is repainted whatever that answer is.
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) { return Write(rc, bgrDeleteSeries(g, Named(g, series))); });
}
int32_t GV_STDCALL FindSeries(T o, W name, int32_t* index) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) { return Write(index, Named(g, name)); });
}
int32_t GV_STDCALL SeriesCount(T o, int32_t* count) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) { return Write(count, bgrSeriesCount(g)); });
}
int32_t GV_STDCALL SeriesName(T o, int32_t index, const wchar_t** text) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    if (text) *text = bgrSeriesName(g, index);
    return 1;
  });
}

// --- reading data -----------------------------------------------------------------------------

int32_t GV_STDCALL GetDataPart(T o, int32_t s, int32_t p, int32_t part, double* value) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // The slot returns 1 whenever there is a graph, so the return value does not show whether the
    // point exists; the number is bgrGetDataValue's answer, unchecked.
    if (value) *value = bgrGetDataValue(g, s, p, part);
    return 1;
  });
}
// The forms without a part argument read part 1; the record and text forms below do the same.
int32_t GV_STDCALL GetData(T o, int32_t s, int32_t p, double* value) { return GetDataPart(o, s, p, 1, value); }
// A point's value as a value record: the first word cleared, then bgrGetDataItem's answer.
int32_t GV_STDCALL GetDataValuePartRecord(T o, int32_t s, int32_t p, int32_t part, int32_t, BGRVALUE* record) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // Cleared before the call, so a caller does not find a stale pointer in the record if the
    // engine leaves the field alone.
    if (record) record->value.p = nullptr;
    return bgrGetDataItem(g, s, p, part, record);
  });
}
int32_t GV_STDCALL GetDataValuePartText(T o, int32_t s, int32_t p, int32_t part, const wchar_t** text) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    const wchar_t* got = bgrGetDataText(g, s, p, part);
    if (text) *text = got;
    // Unlike CategoryName and SeriesName, a missing text shows in the return value: *text is set
    // to null and the slot returns -1, the same answer as without a graph.
    return got ? 1 : -1;
  });
}
int32_t GV_STDCALL GetDataValuePartNumber(T o, int32_t s, int32_t p, int32_t part, double* value) {
  return GetDataPart(o, s, p, part, value);
}
int32_t GV_STDCALL GetDataValueRecord(T o, int32_t s, int32_t p, int32_t ignored, BGRVALUE* record) {
  return GetDataValuePartRecord(o, s, p, 1, ignored, record);
}
int32_t GV_STDCALL GetDataValueText(T o, int32_t s, int32_t p, const wchar_t** text) {
  return GetDataValuePartText(o, s, p, 1, text);
}
int32_t GV_STDCALL GetDataValueNumber(T o, int32_t s, int32_t p, double* value) { return GetData(o, s, p, value); }

// --- styles ---------------------------------------------------------------------------------------

// A style getter's result folded to *rc: -1 when negative, else 1.
int32_t Fold(int32_t* rc, int32_t result) { return Write(rc, result < 0 ? -1 : 1); }

int32_t GV_STDCALL DataColour(T o, int32_t s, int32_t p, int16_t kind, uint32_t* colour, int32_t* rc) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // Kinds 0, 1 and 2 pick the fore, back and shade colour; any other kind, for instance 3 or -1,
    // falls through to the line colour instead of being refused. The other three colour slots use
    // the same rule.
    const auto get = kind == 0   ? bgrGetDataForeColor
                     : kind == 1 ? bgrGetDataBackColor
                     : kind == 2 ? bgrGetDataShadeColor
                                 : bgrGetDataLineColor;
    return Fold(rc, get(g, s, p, colour));
  });
}
int32_t GV_STDCALL DataLineStyle(T o, int32_t s, int32_t p, int32_t* style, int32_t* rc) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) { return Fold(rc, bgrGetDataLineStyle(g, s, p, style)); });
}
int32_t GV_STDCALL DataLineStyleWidth(T o, int32_t s, int32_t p, int32_t* style, int32_t* width, int32_t* rc) {
  return On(o, -1, Paint::kNone,
            [&](BGRGRAPH* g) { return Fold(rc, bgrGetDataLineStyleWidth(g, s, p, style, width)); });
}
int32_t GV_STDCALL DataPattern(T o, int32_t s, int32_t p, int16_t* pattern, int32_t* rc) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // The engine writes 32 bits but the host's variable has 16. Passing the host's pointer on
    // would overwrite the two bytes after it, so the value lands here first and is narrowed. On a
    // failure the host's variable keeps its old value.
    int32_t value = 0;
    const int32_t r = bgrGetDataPattern(g, s, p, &value);
    if (r >= 0 && pattern) *pattern = static_cast<int16_t>(value);
    return Fold(rc, r);
  });
}
int32_t GV_STDCALL DataSymbol(T o, int32_t s, int32_t p, int32_t* symbol, int32_t* rc) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) { return Fold(rc, bgrGetDataSymbol(g, s, p, symbol)); });
}
int32_t GV_STDCALL GetDataPieExplode(T o, int32_t s, int32_t p, int32_t* percent, int32_t* rc) {
  // The answer is stored unfolded, so *rc can hold any value the engine returns, not just -1 or 1
  // as in the line style, pattern and symbol getters around it.
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) { return Write(rc, bgrGetDataPieExplode(g, s, p, percent)); });
}
int32_t GV_STDCALL SetDataPieExplode(T o, int32_t s, int32_t p, int32_t percent, int32_t* rc) {
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) { return Write(rc, bgrSetDataPieExplode(g, s, p, percent)); });
}
int32_t GV_STDCALL SetDataColour(T o, int32_t s, int32_t p, int16_t kind, uint32_t colour, int32_t* rc) {
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) {
    const auto set = kind == 0   ? bgrSetDataForeColor
                     : kind == 1 ? bgrSetDataBackColor
                     : kind == 2 ? bgrSetDataShadeColor
                                 : bgrSetDataLineColor;
    return Write(rc, set(g, s, p, colour));
  });
}
int32_t GV_STDCALL SetDataLineStyle(T o, int32_t s, int32_t p, int16_t style, int32_t* rc) {
  // The line style, pattern and symbol setters repaint with the cached picture kept, while the
  // colour and pie setters discard it.
  return On(o, -1, Paint::kRepaint, [&](BGRGRAPH* g) { return Write(rc, bgrSetDataLineStyle(g, s, p, style)); });
}
int32_t GV_STDCALL SetDataLineStyleWidth(T o, int32_t s, int32_t p, int16_t style, int32_t width, int32_t* rc) {
  return On(o, -1, Paint::kRepaint,
            [&](BGRGRAPH* g) { return Write(rc, bgrSetDataLineStyleWidth(g, s, p, style, width)); });
}
int32_t GV_STDCALL SetDataPattern(T o, int32_t s, int32_t p, int16_t pattern, int32_t* rc) {
  return On(o, -1, Paint::kRepaint, [&](BGRGRAPH* g) { return Write(rc, bgrSetDataPattern(g, s, p, pattern)); });
}
int32_t GV_STDCALL SetDataSymbol(T o, int32_t s, int32_t p, int32_t symbol, int32_t* rc) {
  return On(o, -1, Paint::kRepaint, [&](BGRGRAPH* g) { return Write(rc, bgrSetDataSymbol(g, s, p, symbol)); });
}

// `body` on the series of that name: -1 in *rc (and no repaint) without one.
template <typename Body>
int32_t OnNamed(T o, W series, Paint paint, int32_t* rc, Body body) {
  BGRGRAPH* g = G(o);
  if (!g) return -1;
  const int32_t index = Named(g, series);
  // Covers both a null name (-1) and a name that is not found. The slot itself then returns 1,
  // since Write does, and only *rc tells the host that the series is missing.
  if (index <= 0) return Write(rc, -1);
  const int32_t result = body(g, index);
  // This repaint does not depend on the body's answer. SeriesChange passes kNone for that reason
  // and repaints by itself after a success.
  Repaint(o, paint);
  return result;
}

int32_t GV_STDCALL SeriesColour(T o, W series, int16_t kind, uint32_t* colour, int32_t* rc) {
  BGRGRAPH* g = G(o);
  // Checked ahead of OnNamed so that an unknown name returns 1 with *rc and *colour left as they
  // were, where the other series getters write -1 to *rc. A host should set *rc before the call if
  // it wants to notice this.
  if (!g || Named(g, series) <= 0) return g ? 1 : -1;
  return OnNamed(o, series, Paint::kNone, rc, [&](BGRGRAPH* graph, int32_t index) {
    const auto get = kind == 0   ? bgrGetSeriesForeColor
                     : kind == 1 ? bgrGetSeriesBackColor
                     : kind == 2 ? bgrGetSeriesShadeColor
                                 : bgrGetSeriesLineColor;
    uint32_t value = 0;
    const int32_t r = get(graph, index, &value);
    // The colour is handed over on success alone; on a negative answer the host's variable is left
    // unchanged and *rc becomes -1.
    if (r >= 0 && colour) *colour = value;
    return Fold(rc, r);
  });
}
int32_t GV_STDCALL SeriesLineStyle(T o, W series, int32_t* style, int32_t* rc) {
  return OnNamed(o, series, Paint::kNone, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Fold(rc, bgrGetSeriesLineStyle(g, i, style)); });
}
int32_t GV_STDCALL SeriesLineStyleWidth(T o, W series, int32_t* style, int32_t* width, int32_t* rc) {
  return OnNamed(o, series, Paint::kNone, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Fold(rc, bgrGetSeriesLineStyleWidth(g, i, style, width)); });
}
int32_t GV_STDCALL SeriesPattern(T o, W series, int16_t* pattern, int32_t* rc) {
  return OnNamed(o, series, Paint::kNone, rc, [&](BGRGRAPH* g, int32_t i) {
    int32_t value = 0;
    const int32_t r = bgrGetSeriesPattern(g, i, &value);
    if (r >= 0 && pattern) *pattern = static_cast<int16_t>(value);
    return Fold(rc, r);
  });
}
int32_t GV_STDCALL SeriesSymbol(T o, W series, int16_t* symbol, int32_t* rc) {
  return OnNamed(o, series, Paint::kNone, rc, [&](BGRGRAPH* g, int32_t i) {
    // The host's symbol variable has 16 bits here, hence the detour through a 32-bit local;
    // DataSymbol takes a 32-bit pointer and needs none.
    int32_t value = 0;
    const int32_t r = bgrGetSeriesSymbol(g, i, &value);
    if (r >= 0 && symbol) *symbol = static_cast<int16_t>(value);
    return Fold(rc, r);
  });
}
int32_t GV_STDCALL SeriesOverlay(T o, W series, int32_t* flag, int32_t* rc) {
  return OnNamed(o, series, Paint::kNone, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrGetSeriesOverlay(g, i, flag)); });
}
int32_t GV_STDCALL SetSeriesColour(T o, W series, int16_t kind, uint32_t colour, int32_t* rc) {
  BGRGRAPH* g = G(o);
  if (!g) return -1;
  const int32_t index = Named(g, series);
  // The failure is written first and replaced by the setter's answer if the name is found, so *rc
  // is set on both paths.
  Write(rc, -1);
  if (index > 0) {
    const auto set = kind == 0   ? bgrSetSeriesForeColor
                     : kind == 1 ? bgrSetSeriesBackColor
                     : kind == 2 ? bgrSetSeriesShadeColor
                                 : bgrSetSeriesLineColor;
    Write(rc, set(g, index, colour));
  }
  // Runs for an unknown name too, which is why this slot does not use OnNamed: that helper returns
  // before its repaint when there is no such series.
  Repaint(o, Paint::kDiscard);
  return 1;
}
int32_t GV_STDCALL SetSeriesLineStyle(T o, W series, int16_t style, int32_t* rc) {
  return OnNamed(o, series, Paint::kRepaint, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrSetSeriesLineStyle(g, i, style)); });
}
int32_t GV_STDCALL SetSeriesLineStyleWidth(T o, W series, int16_t style, int32_t width, int32_t* rc) {
  return OnNamed(o, series, Paint::kRepaint, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrSetSeriesLineStyleWidth(g, i, style, width)); });
}
int32_t GV_STDCALL SetSeriesPattern(T o, W series, int32_t pattern, int32_t* rc) {
  return OnNamed(o, series, Paint::kRepaint, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrSetSeriesPattern(g, i, pattern)); });
}
int32_t GV_STDCALL SetSeriesSymbol(T o, W series, int32_t symbol, int32_t* rc) {
  return OnNamed(o, series, Paint::kRepaint, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrSetSeriesSymbol(g, i, symbol)); });
}
int32_t GV_STDCALL SetSeriesOverlay(T o, W series, int32_t flag, int32_t* rc) {
  return OnNamed(o, series, Paint::kDiscard, rc,
                 [&](BGRGRAPH* g, int32_t i) { return Write(rc, bgrSetSeriesOverlay(g, i, flag)); });
}

// A point getter folded: the value and 1, or -1 and nothing written.
template <typename Get>
int32_t PointValue(T o, int32_t* out, int32_t* rc, Get get) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    int32_t value = 0;
    const int32_t r = get(g, &value);
    // A negative answer leaves *out alone, so the local's starting zero cannot be taken for a real
    // value.
    if (r < 0) return Write(rc, -1);
    if (out) *out = value;
    return Write(rc, 1);
  });
}
// A point setter: -1 and no repaint on failure, else a repaint and 1.
template <typename Set>
int32_t PointChange(T o, int32_t* rc, Set set) {
  // kNone keeps On from repainting after a failure; the repaint is made in the body once the
  // setter has answered 0 or more. With an answer of -3, *rc becomes -1 and the window is left
  // alone.
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    if (set(g) < 0) return Write(rc, -1);
    Repaint(o, Paint::kRepaint);
    return Write(rc, 1);
  });
}
// The same on the series of that name.
template <typename Get>
int32_t SeriesValue(T o, W series, int32_t* out, int32_t* rc, Get get) {
  return OnNamed(o, series, Paint::kNone, rc, [&](BGRGRAPH* g, int32_t i) {
    int32_t value = 0;
    // For an engine answer of -2 the host gets -1 in *rc and an untouched *out; an answer of 5
    // gives 1 and the value. The exact engine code is lost either way.
    if (get(g, i, &value) < 0) return Write(rc, -1);
    if (out) *out = value;
    return Write(rc, 1);
  });
}
// Three outcomes share the return value 1: an unknown name, a failed setter, and a success. The
// first two give -1 in *rc and no repaint, the last gives 1 and a repaint with the cached picture
// kept.
template <typename Set>
int32_t SeriesChange(T o, W series, int32_t* rc, Set set) {
  return OnNamed(o, series, Paint::kNone, rc, [&](BGRGRAPH* g, int32_t i) {
    if (set(g, i) < 0) return Write(rc, -1);
    Repaint(o, Paint::kRepaint);
    return Write(rc, 1);
  });
}

int32_t GV_STDCALL GetDataTransparency(T o, int32_t s, int32_t p, int32_t* percent, int32_t* rc) {
  return PointValue(o, percent, rc, [&](BGRGRAPH* g, int32_t* v) { return bgrGetDataTransparency(g, s, p, v); });
}
int32_t GV_STDCALL GetSeriesTransparency(T o, W series, int32_t* percent, int32_t* rc) {
  // The engine's getter already takes the graph, the index and the output pointer in the order
  // SeriesValue calls it with, so it needs no lambda. The point getters do, as they also carry a
  // series and a point number.
  return SeriesValue(o, series, percent, rc, bgrGetSeriesTransparency);
}
int32_t GV_STDCALL SetDataTransparency(T o, int32_t s, int32_t p, int32_t percent, int32_t* rc) {
  return PointChange(o, rc, [&](BGRGRAPH* g) { return bgrSetDataTransparency(g, s, p, percent); });
}
int32_t GV_STDCALL ResetDataTransparency(T o, int32_t s, int32_t p, int32_t* rc) {
  // A reset counts as a change like any other here: it goes through PointChange, so it repaints on
  // success alone.
  return PointChange(o, rc, [&](BGRGRAPH* g) { return bgrResetDataTransparency(g, s, p); });
}
int32_t GV_STDCALL SetSeriesTransparency(T o, W series, int32_t percent, int32_t* rc) {
  return SeriesChange(o, series, rc, [&](BGRGRAPH* g, int32_t i) { return bgrSetSeriesTransparency(g, i, percent); });
}
int32_t GV_STDCALL GetDataLabelling(T o, int32_t s, int32_t p, int32_t* flag, int32_t* rc) {
  return PointValue(o, flag, rc, [&](BGRGRAPH* g, int32_t* v) { return bgrGetDataLabels(g, s, p, v); });
}
int32_t GV_STDCALL GetSeriesLabelling(T o, W series, int32_t* flag, int32_t* rc) {
  return SeriesValue(o, series, flag, rc, bgrGetSeriesLabels);
}
int32_t GV_STDCALL SetDataLabelling(T o, int32_t s, int32_t p, int32_t flag, int32_t* rc) {
  return PointChange(o, rc, [&](BGRGRAPH* g) { return bgrSetDataLabels(g, s, p, flag); });
}
int32_t GV_STDCALL ResetDataLabelling(T o, int32_t s, int32_t p, int32_t* rc) {
  return PointChange(o, rc, [&](BGRGRAPH* g) { return bgrResetDataLabels(g, s, p); });
}
int32_t GV_STDCALL SetSeriesLabelling(T o, W series, int32_t flag, int32_t* rc) {
  return SeriesChange(o, series, rc, [&](BGRGRAPH* g, int32_t i) { return bgrSetSeriesLabels(g, i, flag); });
}

// --- hit testing, reset, import, save and the clipboard -----------------------------------

int32_t GV_STDCALL ObjectAtPoint(T o, int32_t* first, int32_t* second, int32_t* third, int32_t x, int32_t y) {
  // The outputs are not in the engine's order: first receives the series, second the data point
  // and third the part. x and y are passed on as they come; ObjectAtCursor supplies client
  // coordinates.
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    int32_t part = 0, series = 0, data = 0;
    const int32_t result = bgrObjectAtPoint(g, POINT{x, y}, &part, &series, &data);
    if (third) *third = part;
    if (first) *first = series;
    if (second) *second = data;
    return result;
  });
}
int32_t GV_STDCALL ObjectAtCursor(T o, int32_t* first, int32_t* second, int32_t* third) {
  BGRGRAPH* g = G(o);
  HWND window = nullptr;
  // The graph is tested first because bgrGetWindow needs it. Without a window the cursor's place
  // cannot be related to the graph, so the answer is -1 and the outputs stay unwritten.
  if (!g || bgrGetWindow(g, &window) != 0 || !window) return -1;
  POINT point{};
  GetCursorPos(&point);
  // GetCursorPos gives screen coordinates, while the hit test works in those of the window's
  // client area.
  ScreenToClient(window, &point);
  return ObjectAtPoint(o, first, second, third, point.x, point.y);
}

// `reset` on the graph: when it succeeds the window is redrawn at once; then the repaint.
template <typename Reset>
int32_t ResetWith(T o, int32_t* rc, Reset reset) {
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) {
    const int32_t r = reset(g);
    HWND window = nullptr;
    // Just an answer of exactly 0 counts as success for the immediate redraw; any other answer
    // still reaches *rc and still gets the ordinary repaint from On.
    if (r == 0 && bgrGetWindow(g, &window) == 0 && window) {
      InvalidateRect(window, nullptr, FALSE);
      // Paints before this returns, and thus before On discards the cached picture and invalidates
      // again. A successful reset with a window therefore leads to two paints: this one, and a
      // later one from the message loop.
      UpdateWindow(window);
    }
    return Write(rc, r);
  });
}
int32_t GV_STDCALL Reset(T o, int32_t what, int32_t* rc) {
  return ResetWith(o, rc, [&](BGRGRAPH* g) { return bgrReset(g, what); });
}
int32_t GV_STDCALL ResetDataColors(T o, int32_t s, int32_t p, int32_t* rc) {
  return ResetWith(o, rc, [&](BGRGRAPH* g) { return bgrResetDataColors(g, s, p); });
}

// An import: the caller's option word with the source bit, the two rows and the first
// column; bgrImport's answer, after the repaint.
int32_t Import(T o, int32_t source, int32_t options, W text, int32_t first, int32_t last, int16_t column) {
  return On(o, -1, Paint::kDiscard, [&](BGRGRAPH* g) {
    // The source bit is merged into the host's options and the result cut to 16 bits: options
    // 0x0100 with source 8 gives 0x0108, and higher option bits are dropped. The request lives on
    // the stack, so it is valid just for the duration of bgrImport.
    BGRIMPORTREQUEST request = {text, static_cast<uint16_t>(options | source), first, last, column, -1, -1};
    return bgrImport(g, &request);
  });
}
int32_t GV_STDCALL ImportClipboard(T o, int32_t options, int32_t first, int32_t last, int16_t column) {
  // Source 1 reads from the clipboard, so there is no text to pass; a file goes in as source 8
  // with its path, and a string as source 2 with its contents, both through the same text field.
  return Import(o, 1, options, nullptr, first, last, column);
}
int32_t GV_STDCALL ImportFile(T o, int32_t options, W file, int32_t first, int32_t last, int16_t column) {
  return Import(o, 8, options, file, first, last, column);
}
int32_t GV_STDCALL ImportString(T o, int32_t options, W text, int32_t first, int32_t last, int16_t column) {
  return Import(o, 2, options, text, first, last, column);
}
// The flag asks for the header row, bit 15 of the save's flags.
int32_t GV_STDCALL SaveAs(T o, W file, int32_t format, int32_t flag, int32_t encoding, int32_t* rc) {
  return On(o, -1, Paint::kNone, [&](BGRGRAPH* g) {
    // With format 3, a non-zero flag gives save flags of 0x8003 and a zero flag gives 3. The
    // format itself is passed unchanged beside them. Saving changes nothing in the graph, so there
    // is no repaint.
    return Write(rc, bgrSaveAs(g, file, format, flag ? format | 0x8000 : format, encoding));
  });
}
int32_t GV_STDCALL Clipboard(T o) { return On(o, -1, Paint::kNone, bgrClipboard); }

// --- the graph itself ---------------------------------------------------------------------------

int32_t GV_STDCALL IsValid(T o) { return G(o) ? 1 : 0; }

// Makes the object's graph, replacing one it already holds, and returns the new graph or null. The
// old graph is gone before the new one is attempted, so after a failure the object is empty, and
// graph pointers the host got earlier from this object are no longer valid. The new graph's window
// has to be attached again with AttachWindow.
BGRGRAPH* GV_STDCALL CreateGraph(T o, const BGRGRAPHSETTINGS* definition) {
  if (!o) return nullptr;
  auto* object = static_cast<GraphFunctions*>(o);
  if (object->graph) {
    // The same order as in Release: the graph first, then the pool it was created with.
    bgrDestroyGraph(object->graph);
    KcPoolDestroy(object->pool);
    // Cleared at once, because the pool creation below can fail and return early; Release would
    // otherwise destroy the old graph a second time.
    object->graph = nullptr;
  }
  // Each graph gets a fresh pool of its own, so destroying the pool later cannot touch another
  // graph's memory. A failure here leaves pool null and graph null.
  object->pool = KcPoolCreateAlt(0);
  if (!object->pool) return nullptr;
  KcPoolSetName(object->pool, L"DotNet Compiler");
  // Opening the sub-pool just serves to name it, so a failure here is passed over and the graph is
  // still created.
  if (KCSUBPOOL sub = KcSubPoolOpen(object->pool)) KcSubPoolSetName(object->pool, sub, L"DotNet Compiler");
  object->graph = bgrCreateGraph(definition, nullptr, object->pool);
  if (!object->graph) {
    // Without a graph the pool must go now: Release and the next CreateGraph look at graph alone
    // and would never free it.
    KcPoolDestroy(object->pool);
    object->pool = nullptr;
  }
  return object->graph;
}

// The element numbers that SetDisplay and GetDisplay hand to the engine's display functions;
// changing one redirects both the setter and the getter of its pair.
constexpr int32_t kTitle = 1, kLegend = 8, kPieLabels = 9;

// The host calls by position, so the order is the contract, and it follows no rule that the
// functions above share. Slots count from 0 at Release, which puts SetTitle at 9 and ModifyDataNS
// at 121. Two functions with the same signature, such as GetSpacing and GetDepth, can be exchanged
// without a compile error, so a change here needs a check of the places as well as a build.
const IKX_GraphFunctionsVtbl kTable = {
    Release,
    AttachWindow,
    SetSampleData,
    SetGraphType,
    GetGraphType,
    SetRender3D,
    GetRender3D,
    Empty,
    Empty,
    SetTitle,
    GetTitle,
    SetColor,
    GetColor,
    SetShadeColor,
    GetShadeColor,
    GetGraphOption,
    SetGraphOption,
    SetBackColor,
    GetBackColor,
    GetOverlapPercent,
    SetOverlapPercent,
    GetSpacing,
    SetSpacing,
    SetElevation,
    GetElevation,
    GetRotation,
    SetRotation,
    GetPerspective,
    SetPerspective,
    SetDepth,
    GetDepth,
    SetSeriesSort,
    GetSeriesSort,
    SetCategorySort,
    GetCategorySort,
    SetPlotNullData,
    GetPlotNullData,
    SetLegendLocation,
    GetLegendLocation,
    IsAvailable,
    SetDisplay<kTitle, Paint::kRepaint>,
    GetDisplay<kTitle>,
    SetDisplay<kLegend, Paint::kRepaint>,
    GetDisplay<kLegend>,
    SetDisplay<kPieLabels, Paint::kDiscard>,
    GetDisplay<kPieLabels>,
    SetAxis<1>,
    GetAxis<1>,
    SetAxis<0>,
    GetAxis<0>,
    SetAxis<2>,
    GetAxis<2>,
    DuplicateString,
    FreeBlock,
    PaintSlot,
    AddCategoryDateTime,
    AddCategoryNumber,
    AddCategoryString,
    AddDataSD,
    AddDataSN,
    AddDataSS,
    AddDataND,
    AddDataNN,
    AddDataNS,
    AddDataDS,
    AddDataDN,
    AddDataDD,
    AddDataS,
    AddDataN,
    AddDataD,
    AddSeries,
    AddSeriesAt,
    CategoryCount,
    CategoryName,
    Clipboard,
    DataCount,
    DataColour,
    DataLineStyle,
    DataLineStyleWidth,
    DataPattern,
    DataSymbol,
    DeleteCategoryDateTime,
    DeleteCategoryNumber,
    DeleteCategoryString,
    DeleteData,
    DeleteSeries,
    FindCategoryDateTime,
    FindCategoryNumber,
    FindCategoryString,
    FindSeries,
    GetDataPart,
    GetData,
    GetDataValuePartRecord,
    GetDataValuePartText,
    GetDataValuePartNumber,
    GetDataValueRecord,
    GetDataValueText,
    GetDataValueNumber,
    GetDataPieExplode,
    ImportClipboard,
    ImportFile,
    ImportString,
    InsertCategoryDateTime,
    InsertCategoryNumber,
    InsertCategoryString,
    InsertDataDS,
    InsertDataDN,
    InsertDataDD,
    InsertDataND,
    InsertDataNS,
    InsertDataNN,
    InsertDataSD,
    InsertDataSS,
    InsertDataSN,
    InsertDataS,
    InsertDataN,
    InsertDataD,
    ModifyDataDS,
    ModifyDataDN,
    ModifyDataDD,
    ModifyDataND,
    ModifyDataNS,
    ModifyDataNN,
    ModifyDataSD,
    ModifyDataSS,
    ModifyDataSN,
    ModifyDataS,
    ModifyDataN,
    ModifyDataD,
    ObjectAtPoint,
    ObjectAtCursor,
    Reset,
    ResetDataColors,
    SaveAs,
    SeriesCount,
    SeriesName,
    SeriesColour,
    SeriesLineStyle,
    SeriesLineStyleWidth,
    SeriesPattern,
    SeriesSymbol,
    SeriesOverlay,
    SetDataPieExplode,
    SetDataColour,
    SetDataLineStyle,
    SetDataLineStyleWidth,
    SetDataPattern,
    SetDataSymbol,
    SetSeriesColour,
    SetSeriesLineStyle,
    SetSeriesLineStyleWidth,
    SetSeriesPattern,
    SetSeriesSymbol,
    SetSeriesOverlay,
    GetDataTransparency,
    GetSeriesTransparency,
    SetDataTransparency,
    ResetDataTransparency,
    SetSeriesTransparency,
    GetDataLabelling,
    GetSeriesLabelling,
    SetDataLabelling,
    ResetDataLabelling,
    SetSeriesLabelling,
    IsValid,
    CreateGraph,
};

}  // namespace

// Makes an empty object for the host: it has its table but no graph, so IsValid answers 0 until
// the host has called CreateGraph through it. The object is freed by its own Release slot. Returns
// 1 on success and 0 for a null outObject or a failed allocation, in which case *outObject is set
// to null.
extern "C" int32_t GV_STDCALL CreateGraphFunctions(IKX_GraphFunctions** outObject) {
  if (!outObject) return 0;
  auto* object = static_cast<GraphFunctions*>(KcNew(sizeof(GraphFunctions)));
  *outObject = object;
  if (!object) return 0;
  // KcNew hands back raw memory and no constructor runs, so the fields are set one by one. The two
  // nulls matter: Release and CreateGraph would take a stray value in graph for a live one and
  // destroy it. A field added to GraphFunctions needs its starting value here too.
  object->lpVtbl = &kTable;
  object->graph = nullptr;
  object->pool = nullptr;
  return 1;
}
// Stops the build if the export's signature or calling convention drifts from the function pointer
// type declared for it; otherwise a caller going through that type would pass its arguments
// wrongly at run time.
static_assert(std::is_same_v<decltype(&CreateGraphFunctions), GV_PFN_CreateGraphFunctions>);
