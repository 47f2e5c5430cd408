// The graph handle functions: thin, checked forwarders to the graph model. Each checks
// its handle against the live graphs and lets no exception out.
#include <new>
#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "graph/direct3d_bridge.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/handle_guard.h"

// Exposes the graph model to callers as flat C functions that answer with status numbers, plain
// values or borrowed pointers. A create call opens a sub-pool for the new graph, and
// bgrDestroyGraph deletes the graph before it closes that sub-pool. Calls on an existing graph
// mainly run a lambda through bgrOnGraph, whose second argument is the answer for a handle that is
// not live. Category calls first convert the caller's record to the axis's type, while data calls
// look up the series and then the point. Formatted texts come from shared static buffers, so a
// caller must copy them before asking for another.
static_assert(sizeof(BGRVALUE) == sizeof(QFCPPVALUERECORD), "a value record is the run-time's typed value");
// bgrGetDataDateTime copies one of these types over the other with memcpy, so their sizes must
// stay equal.
static_assert(sizeof(BGRDATETIME) == sizeof(KcDateTime), "the date-time record holds 12 bytes");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// offsetof on a type that is not standard-layout draws a GCC warning; the push and pop around
// these checks silence it here and nowhere else.
static_assert(sizeof(BGRGRAPHSETTINGS) == 1700, "the settings record holds 1700 bytes");
// Callers fill this record by byte position, so a field that changes size, order or packing must
// stop the build. Some offsets, such as 442 and 1566, are not multiples of four, so the layout
// depends on the packing set where the record is declared.
static_assert(offsetof(BGRGRAPHSETTINGS, optionWord) == 52 && offsetof(BGRGRAPHSETTINGS, overlapPercent) == 60 &&
                  offsetof(BGRGRAPHSETTINGS, seriesAxis) == 72 && offsetof(BGRGRAPHSETTINGS, categoryAxis) == 442 &&
                  offsetof(BGRGRAPHSETTINGS, valueAxis) == 812 && offsetof(BGRGRAPHSETTINGS, titleDisplay) == 1308 &&
                  offsetof(BGRGRAPHSETTINGS, legendLocation) == 1436 &&
                  offsetof(BGRGRAPHSETTINGS, graphDisplay) == 1440 && offsetof(BGRGRAPHSETTINGS, seriesSort) == 1566 &&
                  offsetof(BGRGRAPHSETTINGS, categorySort) == 1570 &&
                  offsetof(BGRGRAPHSETTINGS, dataLabelDisplay) == 1574,
              "the settings record's binary offsets");
#pragma GCC diagnostic pop

namespace {

// Picks the pool for a new graph: an explicit pool wins and the owner is then not looked at.
// Without either, the result is null, which inSubPool turns into a null graph.
KCPOOL poolFor(GVInstance* owner, void* pool) {
  if (pool) return static_cast<KCPOOL>(pool);
  // The instance is looked up before its pool field is read; the order of the && keeps an unknown
  // owner pointer from being dereferenced.
  return owner && gvIsKnownInstance(owner) ? owner->pool : nullptr;
}

// A graph made in a new sub-pool of `pool`; the sub-pool is closed again when it fails.
template <typename Make>
BGRGRAPH* inSubPool(KCPOOL pool, Make make) {
  // A null pool is the normal result of poolFor for an unknown owner, so it ends here as a failed
  // creation.
  if (!pool) return nullptr;
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  if (!sub) return nullptr;
  BGRGRAPH* graph = make(pool, sub);
  // Only a null result closes the sub-pool. On success it stays open for the graph's whole life,
  // and bgrDestroyGraph closes it.
  if (!graph) KcSubPoolClose(pool, sub);
  return graph;
}

// The record as a value of the category axis's type: 0, -2 when it cannot be converted.
int32_t categoryValue(BGRGRAPH* graph, const BGRVALUE* record, QFCPPDATA** out) {
  *out = nullptr;
  // The output is already null here, so each -2 path leaves the caller with nothing to delete.
  if (!record) return -2;
  QFCPPDISPLAYDEF* display = graph->categoryAxis ? graph->categoryAxis->valueDisplay : nullptr;
  // A graph without a category axis treats its categories as text, with no display format.
  const int32_t type = graph->categoryAxis ? graph->categoryAxis->dataType : QFCPP_TYPE_TEXT;
  QFCPPDATA* value = nullptr;
  // A negative code and a null value both count as failure, so the code below can use value
  // freely.
  if (qfcppValueFromRecord(graph, display, record, &value) < 0 || !value) return -2;
  const int32_t have = value->TypeCode();
  // Type codes from QFCPP_TYPE_DATETIME upwards count as one family: a value of one date-time type
  // is accepted on an axis of another without a trip through text. Below that, the codes must
  // match exactly.
  if (have == type || (type >= QFCPP_TYPE_DATETIME && have >= QFCPP_TYPE_DATETIME)) {
    *out = value;
    // Ownership of the value passes to the caller here, and likewise for the converted value
    // below; onCategory deletes it.
    return 0;
  }
  // Another type goes through its text: a text value's own characters, any other value
  // as the axis's display format writes it.
  wchar_t text[256];
  // Format wants somewhere to put a colour; the conversion has no use for it.
  uint32_t colour = 0;
  const wchar_t* formatted = nullptr;
  if (have == QFCPP_TYPE_TEXT) {
    // A failed read is turned into null, which skips the parse below and ends in -2.
    if (value->GetText(&formatted) < 0) formatted = nullptr;
  } else {
    // The text written here is parsed again below, so the conversion keeps only what the display
    // format shows: a format that drops decimals drops them from the category too.
    formatted = value->Format(text, 256, &colour);
  }
  QFCPPDATA* converted = nullptr;
  // The wanted type is passed along, so the parser aims at the axis's type instead of choosing one
  // from the text. For example, a text record on a number axis has its characters read as a
  // number.
  const int32_t rc = formatted ? qfcppValueFromText(graph, display, formatted, &converted, type) : -1;
  // This must come after the parse: for a text value, formatted points at the value's own
  // characters rather than at the local buffer.
  value->Delete();
  if (rc < 0 || !converted) return -2;
  *out = converted;
  return 0;
}

// `body` with the record as a category value of a live graph: -1 without a category
// list, -2 when the record cannot be converted.
template <typename Body>
int32_t onCategory(BGRGRAPH* graph, const BGRVALUE* record, Body body) {
  // The shared path of the find, insert and delete category calls. The -1 given for a handle that
  // is not live is the same as for a missing category list, so a caller cannot tell these two
  // apart, while -2 points at the record.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (!g->categories) return -1;
    QFCPPDATA* category = nullptr;
    if (categoryValue(g, record, &category) != 0) return -2;
    // The body only borrows the category and must not delete it. Its answer is kept in a local so
    // that the value can be deleted before returning.
    const int32_t result = body(g, category);
    category->Delete();
    return result;
  });
}

// `part` 0: the x value, 1: the value of the point at `position`; null when absent.
const QFCPPDATA* pointValue(BGRSERIES* series, int32_t position, int32_t part) {
  // The result is borrowed from the point, so callers must not delete it. A point flagged noValue
  // is treated like a missing one, and a part other than 0 or 1 also gives null.
  BGRITEM* item = series->Point(position);
  if (!item || item->noValue || (part != 0 && part != 1)) return nullptr;
  return part == 0 ? item->first : item->second;
}

// An axis's data type: -1 when the graph allows no axis changes, -2 without the axis,
// 1 when it is the type already, else the axis's own answer.
int32_t setAxisType(BGRGRAPH* graph, BGRAXIS* axis, int32_t type) {
  // The checks run in this order, so a graph that forbids axis changes answers -1 even when the
  // axis is missing too.
  if (!graph->axisChangesAllowed) return -1;
  if (!axis) return -2;
  // Setting the same type again leaves the picture, the 3D chart and the sample data untouched.
  if (axis->dataType == type) return 1;
  const int32_t result = axis->SetDataType(type);
  // The refresh runs whatever SetDataType answered. The 3D chart is dropped because it was built
  // with the old axis type, and the sample data is made anew for the new one.
  graph->MarkStale();
  graph->ReleaseChart3D();
  graph->RegenerateSample();
  return result;
}

}  // namespace

extern "C" {

BGRGRAPH* GV_STDCALL bgrCreateGraph(const BGRGRAPHSETTINGS* settings, GVInstance* owner, void* pool) {
  // There is no graph handle yet for bgrOnGraph to check, so the create functions catch exceptions
  // themselves and answer null.
  try {
    if (!settings) return nullptr;
    // The lambda receives both the parent pool and the fresh sub-pool; settings is captured by
    // reference and used before this call returns.
    return inSubPool(poolFor(owner, pool),
                     [&](KCPOOL p, KCSUBPOOL sub) { return BGRGRAPH::CreateFrom(p, sub, nullptr, settings); });
  } catch (...) {
    return nullptr;
  }
}

BGRGRAPH* GV_STDCALL bgrCreateReportGraph(GVInstance* owner, void* pool, HWND host, int32_t width, int32_t height) {
  try {
    // Differs from bgrCreateGraph in taking a host window and a size in place of a settings
    // record. The pool is chosen the same way.
    return inSubPool(poolFor(owner, pool),
                     [&](KCPOOL p, KCSUBPOOL sub) { return BGRGRAPH::Create(p, sub, nullptr, host, width, height); });
  } catch (...) {
    return nullptr;
  }
}

BGRGRAPH* GV_STDCALL bgrCopyGraph(BGRGRAPH* graph) {
  // The result type is spelled out because a bare nullptr would not tell the template which
  // pointer type to return.
  return bgrOnGraph<BGRGRAPH*>(graph, nullptr, [](BGRGRAPH* g) {
    // The copy gets a new sub-pool opened from the source graph's parent pool, not from the
    // source's own sub-pool, so destroying either graph leaves the other's sub-pool open.
    return inSubPool(g->Pool(), [&](KCPOOL p, KCSUBPOOL sub) { return BGRGRAPH::CreateCopy(p, sub, g, nullptr); });
  });
}

int32_t GV_STDCALL bgrDestroyGraph(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    // Both handles are read first because the graph cannot be asked for them once it is deleted.
    // The sub-pool is closed last, since the graph was made in it and Delete still needs it.
    const KCPOOL pool = g->Pool();
    const KCSUBPOOL sub = g->SubPool();
    g->Delete();
    KcSubPoolClose(pool, sub);
    return 0;
  });
}

int32_t GV_STDCALL bgrDestroyViewWindow(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    // Answers 1 when there is nothing to destroy: no hidden window, or one the graph does not own,
    // which is left alone.
    if (!g->hiddenReport || !g->hiddenReportOwned) return 1;
    // Windows lets only the thread that created a window destroy it, so this call belongs on that
    // thread. Clearing the field afterwards makes a second call answer 1 instead of using an old
    // window handle.
    DestroyWindow(g->hiddenReport);
    g->hiddenReport = nullptr;
    return 0;
  });
}

int32_t GV_STDCALL bgrGetWindow(BGRGRAPH* graph, HWND* window) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // The window goes out through the pointer, so a graph with no window still answers 0, with
    // null written.
    if (!window) return -1;
    *window = g->hostWindow;
    return 0;
  });
}

int32_t GV_STDCALL bgrSetWindow(BGRGRAPH* graph, HWND window) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // Only the stored handle changes: null is accepted, and the picture is not marked stale.
    g->hostWindow = window;
    return 0;
  });
}

int32_t GV_STDCALL bgrSetSampleData(BGRGRAPH* graph, int32_t threeSeries) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SampleLayout2(threeSeries); });
}

int32_t GV_STDCALL bgrReset(BGRGRAPH* graph, int32_t what) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->Reset(what); });
}

// --- drawing ------------------------------------------------------------------------

int32_t GV_STDCALL bgrPaint(BGRGRAPH* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The one device context serves as both reference and target; bgrPaintDirect lets the caller
  // separate the two.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return dc ? g->Paint(dc, dc, x, y, width, height) : -1; });
}

int32_t GV_STDCALL bgrPaintDirect(BGRGRAPH* graph, HDC reference, HDC dc, int32_t x, int32_t y, int32_t width,
                                  int32_t height) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // Only the target is required. A null reference falls back to the target, while a null target
    // answers -1 without drawing.
    return dc ? g->PaintDirect(reference ? reference : dc, dc, x, y, width, height) : -1;
  });
}

int32_t GV_STDCALL bgrDiscard3DChart(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    // Drops the built 3D chart without marking the picture stale, unlike the setters in this group
    // that do both.
    g->ReleaseChart3D();
    return 0;
  });
}

int32_t GV_STDCALL bgrGetDirect3DStatus(BGRGRAPH* graph, int32_t* loadsTried, int32_t* chartsBuilt,
                                        int32_t* chartHeld) {
  int32_t loads = 0, charts = 0;
  // The Direct3D state belongs to the module, not to one graph, so this does not go through
  // bgrOnGraph and works with a null graph.
  const int32_t state = bgrDirect3DState(&loads, &charts);
  if (loadsTried) *loadsTried = loads;
  if (chartsBuilt) *chartsBuilt = charts;
  // The graph is checked for being live before chart3D is read. A null or unknown handle gives 0
  // here and does not affect the returned state. Each output pointer may be null.
  if (chartHeld) *chartHeld = graph && bgrIsLiveGraph(graph) && graph->chart3D ? 1 : 0;
  return state;
}

int32_t GV_STDCALL bgrDiscardPicture(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    g->DiscardPicture();
    return 0;
  });
}

int32_t GV_STDCALL bgrSetRender3D(BGRGRAPH* graph, int32_t flag) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetRender3D(flag); });
}
int32_t GV_STDCALL bgrGetRender3D(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->render3D; });
}
int32_t GV_STDCALL bgrGetDiameter(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->diameter; });
}

// --- graph settings -----------------------------------------------------------------

int32_t GV_STDCALL bgrSetGraphType(BGRGRAPH* graph, int32_t type) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // The type is looked up before anything changes, so an unknown one leaves the graph as it was.
    // A negative number becomes a large unsigned one for the lookup: -1 is looked up as
    // 4294967295.
    if (!bgrTypeInfo(static_cast<uint32_t>(type))) return -1;
    return g->SetType(static_cast<uint32_t>(type), 0);
  });
}
int32_t GV_STDCALL bgrGetGraphType(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return static_cast<int32_t>(g->type); });
}
int32_t GV_STDCALL bgrIs3D(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->threeD; });
}

int32_t GV_STDCALL bgrSetRotation(BGRGRAPH* graph, int32_t degrees) {
  // This and the setters below hand the number on unchanged; whatever limits or refuses a value is
  // the graph's own method, whose answer is returned.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetRotation(degrees); });
}
int32_t GV_STDCALL bgrGetRotation(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return static_cast<int32_t>(g->rotation); });
}
int32_t GV_STDCALL bgrSetElevation(BGRGRAPH* graph, int32_t degrees) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetElevation(degrees); });
}
int32_t GV_STDCALL bgrGetElevation(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return static_cast<int32_t>(g->elevation); });
}
int32_t GV_STDCALL bgrSetPerspective(BGRGRAPH* graph, int32_t value) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetPerspective(value); });
}
int32_t GV_STDCALL bgrGetPerspective(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return static_cast<int32_t>(g->perspective); });
}
int32_t GV_STDCALL bgrSetDepth(BGRGRAPH* graph, int32_t percent) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetDepth(percent); });
}
int32_t GV_STDCALL bgrGetDepth(BGRGRAPH* graph) {
  // Depth, spacing and overlap go through Percent on the way out, because their setters take
  // percentages; returning the raw field would not match what the caller set.
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return BGRGRAPH::Percent(g->depth); });
}
int32_t GV_STDCALL bgrSetSpacing(BGRGRAPH* graph, int32_t percent) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetSpacing(percent); });
}
int32_t GV_STDCALL bgrGetSpacing(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return BGRGRAPH::Percent(g->spacing); });
}
int32_t GV_STDCALL bgrSetOverlapPercent(BGRGRAPH* graph, int32_t percent) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetOverlap(percent); });
}
int32_t GV_STDCALL bgrGetOverlapPercent(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return BGRGRAPH::Percent(g->overlap); });
}

int32_t GV_STDCALL bgrSetLegendLocation(BGRGRAPH* graph, int32_t location) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // The location lives in the legend object, so without one there is nowhere to store it. The
    // number itself is stored without a range check.
    if (!g->legend) return -1;
    g->legend->location = location;
    // Both are needed: the 3D chart was laid out around the old legend place, and the stale mark
    // covers the drawn picture.
    g->ReleaseChart3D();
    g->MarkStale();
    return 0;
  });
}
int32_t GV_STDCALL bgrGetLegendLocation(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->legend ? g->legend->location : -1; });
}

int32_t GV_STDCALL bgrSetTitle(BGRGRAPH* graph, const wchar_t* text) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetTitleText(text); });
}
const wchar_t* GV_STDCALL bgrGetTitle(BGRGRAPH* graph) {
  // The graph's own pointer is handed out and nothing is copied here, so treat it as read-only and
  // copy it before changing the title or destroying the graph.
  return bgrOnGraph<const wchar_t*>(graph, nullptr, [](BGRGRAPH* g) { return g->TitleText(); });
}

int32_t GV_STDCALL bgrSetSeriesSort(BGRGRAPH* graph, int32_t order) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetSeriesSort(order); });
}
int32_t GV_STDCALL bgrGetSeriesSort(BGRGRAPH* graph, int32_t* order) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // The order goes out through a pointer, which leaves the return value free for the status.
    // bgrGetCategorySort works the same way, and also answers -1 without a category list.
    if (!order) return -1;
    *order = g->seriesSort;
    return 0;
  });
}
int32_t GV_STDCALL bgrSetCategorySort(BGRGRAPH* graph, int32_t order) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // The category order is kept by the category list, while the series order belongs to the graph
    // itself; hence the extra check here.
    if (!g->categories) return -1;
    g->categories->SetSortOrder(order);
    g->MarkStale();
    return 0;
  });
}
int32_t GV_STDCALL bgrGetCategorySort(BGRGRAPH* graph, int32_t* order) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (!order || !g->categories) return -1;
    g->categories->SortOrder(order);
    return 0;
  });
}

int32_t GV_STDCALL bgrSetPlotNullData(BGRGRAPH* graph, int32_t flag) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    g->plotNullData = flag;
    g->MarkStale();
    // Success is 1 here, where bgrSetLegendLocation and bgrSetCategorySort answer 0. Callers
    // should not test these setters for zero as a group.
    return 1;
  });
}
int32_t GV_STDCALL bgrGetPlotNullData(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->plotNullData; });
}
int32_t GV_STDCALL bgrSetGraphOption(BGRGRAPH* graph, int32_t value) {
  // The casts here and in the getter keep the 32 bits as they are, so a word with its top bit set,
  // such as 0x80000000, travels as a negative number and comes back the same.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->SetOptionWord(static_cast<uint32_t>(value)); });
}
int32_t GV_STDCALL bgrGetGraphOption(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return static_cast<int32_t>(g->optionWord); });
}

int32_t GV_STDCALL bgrSetSeriesAxisType(BGRGRAPH* graph, int32_t type) {
  // The three axis setters differ only in the axis they pass. A missing axis is passed as null and
  // answered with -2 by setAxisType.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return setAxisType(g, g->seriesAxis, type); });
}
int32_t GV_STDCALL bgrSetCategoryAxisType(BGRGRAPH* graph, int32_t type) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return setAxisType(g, g->categoryAxis, type); });
}
int32_t GV_STDCALL bgrSetValueAxisType(BGRGRAPH* graph, int32_t type) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return setAxisType(g, g->valueAxis, type); });
}

// --- categories, series and data ----------------------------------------------------

int32_t GV_STDCALL bgrCategoryCount(BGRGRAPH* graph) {
  // An empty list answers 0, so -1 means that there is no list or no live graph.
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->categories ? g->categories->Count() : -1; });
}

const wchar_t* GV_STDCALL bgrCategoryName(BGRGRAPH* graph, int32_t index) {
  return bgrOnGraph<const wchar_t*>(graph, nullptr, [&](BGRGRAPH* g) -> const wchar_t* {
    QFCPPDATA* value = nullptr;
    // ValueAt reports success with 0; the value it gives is borrowed from the list and is not
    // deleted here.
    if (!g->categories || g->categories->ValueAt(index, &value) != 0 || !value) return nullptr;
    // A text category returns its own characters and bypasses the buffer, so it is neither cut to
    // 128 characters nor overwritten by the next call.
    if (value->TypeCode() == QFCPP_TYPE_TEXT) {
      const wchar_t* text = nullptr;
      return value->GetText(&text) >= 0 ? text : nullptr;
    }
    // Formatted into a module buffer that the next call overwrites.
    static wchar_t buffer[128];
    uint32_t colour = 0;
    return value->Format(buffer, 128, &colour);
  });
}

int32_t GV_STDCALL bgrFindCategory(BGRGRAPH* graph, const BGRVALUE* value) {
  return onCategory(graph, value, [](BGRGRAPH* g, QFCPPDATA* category) {
    // A category's position is positive when found. Zero and negative answers are folded into -1,
    // but -2 can still come from onCategory when the record does not convert.
    const int32_t found = g->categories->Find(category);
    return found > 0 ? found : -1;
  });
}

int32_t GV_STDCALL bgrInsertCategory(BGRGRAPH* graph, const BGRVALUE* value, int32_t position) {
  return onCategory(graph, value, [&](BGRGRAPH* g, QFCPPDATA* category) {
    // The mark is set before the list is touched, so the picture counts as stale even when the
    // insert is refused. The position is passed on unchecked.
    g->MarkStale();
    return g->categories->Add(category, position, 1);
  });
}

int32_t GV_STDCALL bgrDeleteCategory(BGRGRAPH* graph, const BGRVALUE* value) {
  return onCategory(graph, value, [](BGRGRAPH* g, QFCPPDATA* category) {
    g->MarkStale();
    // The record is converted first, so the category to remove is matched by a value of the axis's
    // type, not by the caller's raw record.
    return g->categories->Remove(category);
  });
}

int32_t GV_STDCALL bgrSeriesCount(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->SeriesCount(); });
}

const wchar_t* GV_STDCALL bgrSeriesName(BGRGRAPH* graph, int32_t index) {
  return bgrOnGraph<const wchar_t*>(graph, nullptr, [&](BGRGRAPH* g) -> const wchar_t* {
    BGRSERIES* series = g->SeriesAt(index);
    // The name is borrowed from the series; copy it if it must outlast a deletion of the series.
    return series ? series->Name() : nullptr;
  });
}

int32_t GV_STDCALL bgrFindSeries(BGRGRAPH* graph, const wchar_t* name) {
  // A null name is stopped here with -1, as in bgrAddSeries, before it reaches the graph model.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return name ? bgrGraphFindSeries(g, name) : -1; });
}

int32_t GV_STDCALL bgrAddSeries(BGRGRAPH* graph, const wchar_t* name, int32_t position) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return name ? bgrGraphAddSeries(g, name, position) : -1; });
}

int32_t GV_STDCALL bgrDeleteSeries(BGRGRAPH* graph, int32_t index) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return bgrGraphDeleteSeries(g, index); });
}

int32_t GV_STDCALL bgrDataCount(BGRGRAPH* graph, int32_t series) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    // A series with no points answers 0; -1 means that the index names no series.
    return s ? s->PointCount() : -1;
  });
}

int32_t GV_STDCALL bgrInsertData(BGRGRAPH* graph, int32_t series, int32_t position, const BGRVALUE* values,
                                 int32_t kind) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    // One code covers an unknown series, missing values and a bad kind; bgrModifyData separates
    // them. The position is not checked here but left to the series.
    if (!s || !values || (kind != 1 && kind != 2)) return -1;
    const int32_t result = bgrSeriesInsertData(s, position, values, kind);
    // Marked stale even when the insert failed, which costs at most a needless redraw.
    g->MarkStale();
    // Negative codes of the series are flattened to -1, and other answers pass through: -3 becomes
    // -1, while 4 stays 4.
    return result < 0 ? -1 : result;
  });
}

int32_t GV_STDCALL bgrModifyData(BGRGRAPH* graph, int32_t series, int32_t position, const BGRVALUE* values,
                                 int32_t kind) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    // The order of these checks decides the code when several arguments are bad: a wrong kind
    // together with null values answers -2, not -3. Positions count from 1.
    if (!s || position < 1) return -1;
    if (kind != 1 && kind != 2) return -2;
    if (!values) return -3;
    const int32_t result = bgrSeriesModifyData(s, position, values, kind);
    g->MarkStale();
    // For example, an answer of 3 becomes 0, while -4 is returned as it is, unlike in
    // bgrInsertData.
    return result < 0 ? result : 0;  // the series answers the point's index
  });
}

int32_t GV_STDCALL bgrClearData(BGRGRAPH* graph, int32_t series, int32_t position) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    if (!s || position < 1) return -1;
    // Clearing past the end counts as done. In a series of 5 points, position 6 answers 0 without
    // marking the picture stale, while position 0 answers -1.
    if (position > s->PointCount()) return 0;
    s->ClearPoint(position);
    g->MarkStale();
    return 0;
  });
}

int32_t GV_STDCALL bgrDeleteData(BGRGRAPH* graph, int32_t series, int32_t position) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    // Stricter than bgrClearData: with 5 points, deleting position 6 is an error. The check comes
    // first, so a refused call does not mark the picture stale.
    if (!s || position < 1 || position > s->PointCount()) return -1;
    s->DeletePoint(position);
    g->MarkStale();
    return 0;
  });
}

double GV_STDCALL bgrGetDataValue(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part) {
  // There is no separate error code: a dead handle, an unknown series, an absent point and a
  // stored zero all give 0.0.
  return bgrOnGraph(graph, 0.0, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    if (!s) return 0.0;
    // Part 2 stands for the series, whose number is simply the index passed in; the position is
    // not looked at.
    if (part == 2) return static_cast<double>(series);
    const QFCPPDATA* value = pointValue(s, position, part);
    if (!value) return 0.0;
    // For example, a text x value at position 3 gives 3.0.
    double number = 0;
    // A value that is no number gives its position.
    return value->GetDouble(&number) < 0 ? static_cast<double>(position) : number;
  });
}

int32_t GV_STDCALL bgrGetDataDateTime(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part,
                                      BGRDATETIME* out) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    if (!s || !out) return -1;
    // For part 2 the answer is the series index and out is not written, so a positive result does
    // not mean that a date was stored.
    if (part == 2) return series;
    const QFCPPDATA* value = pointValue(s, position, part);
    // The same type boundary as in categoryValue: numbers and texts are refused instead of being
    // converted.
    if (!value || value->TypeCode() < QFCPP_TYPE_DATETIME) return -1;
    // Read into a local of the run-time's type and then copied by bytes, since the caller's record
    // is a different type of equal size. On failure the caller's record stays untouched.
    KcDateTime record{};
    if (value->GetDateTime(&record) < 0) return -1;
    memcpy(out, &record, sizeof record);
    return 0;
  });
}

const wchar_t* GV_STDCALL bgrGetDataText(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part) {
  return bgrOnGraph<const wchar_t*>(graph, nullptr, [&](BGRGRAPH* g) -> const wchar_t* {
    BGRSERIES* s = g->SeriesAt(series);
    if (!s) return nullptr;
    // Part 0 gives the name of the category at this position, not the x value stored in the point;
    // position 3 reads category 3, whether or not the series has a third point.
    if (part == 0) return bgrCategoryName(g, position);
    if (part == 2) return s->Name();
    // Any part other than 0 and 2 is read as the point's value here, whereas bgrGetDataValue
    // answers 0.0 for an unknown part. The cast drops const so that Format can be called.
    QFCPPDATA* value = const_cast<QFCPPDATA*>(pointValue(s, position, 1));
    if (!value) return nullptr;
    // Separate from the buffer in bgrCategoryName, so a value text and a formatted category name
    // can be held together; a second value text overwrites the first.
    static wchar_t buffer[128];
    uint32_t colour = 0;
    return value->Format(buffer, 128, &colour);
  });
}

// The point's value as a value record: a text's characters, a number's double or a
// date-time's record, pointed at inside the graph (valid while the point is unchanged);
// part 0 the category (the x value of a scatter graph), 1 the value, 2 the series name.
int32_t GV_STDCALL bgrGetDataItem(BGRGRAPH* graph, int32_t series, int32_t position, int32_t part, BGRVALUE* out) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    BGRSERIES* s = g->SeriesAt(series);
    if (!s || !out) return -1;
    constexpr uint16_t kFlags = 0x0D00;
    // The series name has no value object behind it, so its record is filled by hand. The pointer
    // is the series' own, and the cast only fits the record's non-const field; callers must not
    // write through it.
    if (part == 2) {
      out->value.p = const_cast<wchar_t*>(s->Name());
      out->flags = kFlags;
      out->type = 6;
      return 0;
    }
    QFCPPDATA* value = const_cast<QFCPPDATA*>(pointValue(s, position, part));
    // A point without an x value of its own takes the category at the same position, so position 2
    // falls back to category 2. Points that are missing or flagged noValue get no such fallback.
    if (!value && part == 0 && s->Point(position) && !s->Point(position)->noValue && g->categories)
      g->categories->ValueAt(position, &value);
    // The value may still be null at this point; the answer is then the one qfcppRecordOf gives
    // for null.
    return qfcppRecordOf(value, out);
  });
}

int32_t GV_STDCALL bgrQueryRedraw(BGRGRAPH* graph) {
  // Turns the flag into exactly 1 or 0, keeping -1 for a handle that is not live.
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) { return g->pictureStale ? 1 : 0; });
}

// --- hit testing and the layout -----------------------------------------------------

int32_t GV_STDCALL bgrObjectAtPoint(BGRGRAPH* graph, POINT point, int32_t* part, int32_t* series, int32_t* data) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // Locals let the caller pass null for any output it does not need. They start at zero and are
    // copied out whatever the return code, so outputs never hold leftovers from an earlier call.
    int32_t p = 0, s = 0, d = 0;
    const int32_t rc = g->ObjectAtPoint(point, &p, &s, &d);
    if (part) *part = p;
    if (series) *series = s;
    if (data) *data = d;
    return rc;
  });
}

int32_t GV_STDCALL bgrGetDrawAreas(BGRGRAPH* graph, BGRDRAWAREASRECORD* out) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    // Without computed areas there is nothing to copy, and the caller's record is left unwritten.
    if (!out || !g->areas) return -1;
    // Copied field by field into the caller's record, whose arrays must hold BGR_AREA_COUNT
    // entries each; the loop depends on both sides using that same count.
    for (int32_t i = 0; i < BGR_AREA_COUNT; ++i) {
      out->x[i] = g->areas->x[i];
      out->y[i] = g->areas->y[i];
      out->width[i] = g->areas->width[i];
      out->height[i] = g->areas->height[i];
    }
    out->centreX = g->centreX;
    out->centreY = g->centreY;
    out->diameter = g->diameter;
    return 0;
  });
}

int32_t GV_STDCALL bgrHighlightArea(BGRGRAPH* graph, HWND window, int32_t dx, int32_t dy, int32_t part) {
  // The offsets, the part and the window are passed on as given; no check on them is made here.
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) { return g->HighlightArea(window, dx, dy, part); });
}

}  // extern "C"

// Every export has the type its header entry declares.
static_assert(std::is_same_v<decltype(&bgrCreateGraph), GV_PFN_bgrCreateGraph>);
// The comparison covers the return type, each parameter and the calling convention where it is
// part of the type. A new export needs its own line here, or a difference from the header's
// pointer type goes unnoticed until a caller runs into it.
static_assert(std::is_same_v<decltype(&bgrCreateReportGraph), GV_PFN_bgrCreateReportGraph>);
static_assert(std::is_same_v<decltype(&bgrCopyGraph), GV_PFN_bgrCopyGraph>);
static_assert(std::is_same_v<decltype(&bgrDestroyGraph), GV_PFN_bgrDestroyGraph>);
static_assert(std::is_same_v<decltype(&bgrDestroyViewWindow), GV_PFN_bgrDestroyViewWindow>);
static_assert(std::is_same_v<decltype(&bgrGetWindow), GV_PFN_bgrGetWindow>);
static_assert(std::is_same_v<decltype(&bgrSetWindow), GV_PFN_bgrSetWindow>);
static_assert(std::is_same_v<decltype(&bgrSetSampleData), GV_PFN_bgrSetSampleData>);
static_assert(std::is_same_v<decltype(&bgrReset), GV_PFN_bgrReset>);
static_assert(std::is_same_v<decltype(&bgrPaint), GV_PFN_bgrPaint>);
static_assert(std::is_same_v<decltype(&bgrPaintDirect), GV_PFN_bgrPaintDirect>);
static_assert(std::is_same_v<decltype(&bgrDiscard3DChart), GV_PFN_bgrDiscard3DChart>);
static_assert(std::is_same_v<decltype(&bgrGetDirect3DStatus), GV_PFN_bgrGetDirect3DStatus>);
static_assert(std::is_same_v<decltype(&bgrDiscardPicture), GV_PFN_bgrDiscardPicture>);
static_assert(std::is_same_v<decltype(&bgrSetRender3D), GV_PFN_bgrSetRender3D>);
static_assert(std::is_same_v<decltype(&bgrGetRender3D), GV_PFN_bgrGetRender3D>);
static_assert(std::is_same_v<decltype(&bgrGetDiameter), GV_PFN_bgrGetDiameter>);
static_assert(std::is_same_v<decltype(&bgrSetGraphType), GV_PFN_bgrSetGraphType>);
static_assert(std::is_same_v<decltype(&bgrGetGraphType), GV_PFN_bgrGetGraphType>);
static_assert(std::is_same_v<decltype(&bgrIs3D), GV_PFN_bgrIs3D>);
static_assert(std::is_same_v<decltype(&bgrSetRotation), GV_PFN_bgrSetRotation>);
static_assert(std::is_same_v<decltype(&bgrGetRotation), GV_PFN_bgrGetRotation>);
static_assert(std::is_same_v<decltype(&bgrSetElevation), GV_PFN_bgrSetElevation>);
static_assert(std::is_same_v<decltype(&bgrGetElevation), GV_PFN_bgrGetElevation>);
static_assert(std::is_same_v<decltype(&bgrSetPerspective), GV_PFN_bgrSetPerspective>);
static_assert(std::is_same_v<decltype(&bgrGetPerspective), GV_PFN_bgrGetPerspective>);
static_assert(std::is_same_v<decltype(&bgrSetDepth), GV_PFN_bgrSetDepth>);
static_assert(std::is_same_v<decltype(&bgrGetDepth), GV_PFN_bgrGetDepth>);
static_assert(std::is_same_v<decltype(&bgrSetSpacing), GV_PFN_bgrSetSpacing>);
static_assert(std::is_same_v<decltype(&bgrGetSpacing), GV_PFN_bgrGetSpacing>);
static_assert(std::is_same_v<decltype(&bgrSetOverlapPercent), GV_PFN_bgrSetOverlapPercent>);
static_assert(std::is_same_v<decltype(&bgrGetOverlapPercent), GV_PFN_bgrGetOverlapPercent>);
static_assert(std::is_same_v<decltype(&bgrSetLegendLocation), GV_PFN_bgrSetLegendLocation>);
static_assert(std::is_same_v<decltype(&bgrGetLegendLocation), GV_PFN_bgrGetLegendLocation>);
static_assert(std::is_same_v<decltype(&bgrSetTitle), GV_PFN_bgrSetTitle>);
static_assert(std::is_same_v<decltype(&bgrGetTitle), GV_PFN_bgrGetTitle>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesSort), GV_PFN_bgrSetSeriesSort>);
static_assert(std::is_same_v<decltype(&bgrGetSeriesSort), GV_PFN_bgrGetSeriesSort>);
static_assert(std::is_same_v<decltype(&bgrSetCategorySort), GV_PFN_bgrSetCategorySort>);
static_assert(std::is_same_v<decltype(&bgrGetCategorySort), GV_PFN_bgrGetCategorySort>);
static_assert(std::is_same_v<decltype(&bgrSetPlotNullData), GV_PFN_bgrSetPlotNullData>);
static_assert(std::is_same_v<decltype(&bgrGetPlotNullData), GV_PFN_bgrGetPlotNullData>);
static_assert(std::is_same_v<decltype(&bgrSetGraphOption), GV_PFN_bgrSetGraphOption>);
static_assert(std::is_same_v<decltype(&bgrGetGraphOption), GV_PFN_bgrGetGraphOption>);
static_assert(std::is_same_v<decltype(&bgrSetSeriesAxisType), GV_PFN_bgrSetSeriesAxisType>);
static_assert(std::is_same_v<decltype(&bgrSetCategoryAxisType), GV_PFN_bgrSetCategoryAxisType>);
static_assert(std::is_same_v<decltype(&bgrSetValueAxisType), GV_PFN_bgrSetValueAxisType>);
static_assert(std::is_same_v<decltype(&bgrCategoryCount), GV_PFN_bgrCategoryCount>);
static_assert(std::is_same_v<decltype(&bgrCategoryName), GV_PFN_bgrCategoryName>);
static_assert(std::is_same_v<decltype(&bgrFindCategory), GV_PFN_bgrFindCategory>);
static_assert(std::is_same_v<decltype(&bgrInsertCategory), GV_PFN_bgrInsertCategory>);
static_assert(std::is_same_v<decltype(&bgrDeleteCategory), GV_PFN_bgrDeleteCategory>);
static_assert(std::is_same_v<decltype(&bgrSeriesCount), GV_PFN_bgrSeriesCount>);
static_assert(std::is_same_v<decltype(&bgrSeriesName), GV_PFN_bgrSeriesName>);
static_assert(std::is_same_v<decltype(&bgrFindSeries), GV_PFN_bgrFindSeries>);
static_assert(std::is_same_v<decltype(&bgrAddSeries), GV_PFN_bgrAddSeries>);
static_assert(std::is_same_v<decltype(&bgrDeleteSeries), GV_PFN_bgrDeleteSeries>);
static_assert(std::is_same_v<decltype(&bgrDataCount), GV_PFN_bgrDataCount>);
static_assert(std::is_same_v<decltype(&bgrInsertData), GV_PFN_bgrInsertData>);
static_assert(std::is_same_v<decltype(&bgrModifyData), GV_PFN_bgrModifyData>);
static_assert(std::is_same_v<decltype(&bgrClearData), GV_PFN_bgrClearData>);
static_assert(std::is_same_v<decltype(&bgrDeleteData), GV_PFN_bgrDeleteData>);
// Here the return type matters most: a double comes back by another route than an integer, so a
// wrong declaration would give callers meaningless numbers.
static_assert(std::is_same_v<decltype(&bgrGetDataValue), GV_PFN_bgrGetDataValue>);
static_assert(std::is_same_v<decltype(&bgrGetDataDateTime), GV_PFN_bgrGetDataDateTime>);
static_assert(std::is_same_v<decltype(&bgrGetDataText), GV_PFN_bgrGetDataText>);
static_assert(std::is_same_v<decltype(&bgrGetDataItem), GV_PFN_bgrGetDataItem>);
static_assert(std::is_same_v<decltype(&bgrQueryRedraw), GV_PFN_bgrQueryRedraw>);
// POINT is passed by value, so a pointer type that declared a pointer there instead would make the
// callee misread its arguments.
static_assert(std::is_same_v<decltype(&bgrObjectAtPoint), GV_PFN_bgrObjectAtPoint>);
static_assert(std::is_same_v<decltype(&bgrGetDrawAreas), GV_PFN_bgrGetDrawAreas>);
static_assert(std::is_same_v<decltype(&bgrHighlightArea), GV_PFN_bgrHighlightArea>);
