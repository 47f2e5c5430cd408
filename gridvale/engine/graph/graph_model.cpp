/*
 * Creates, configures, repaints and destroys a graph, and answers the questions its view asks
 * about sizes and angles. The three creators build the same default parts, then apply defaults, a
 * settings record or another graph's contents, and register the finished graph as a live handle.
 * Setters store a value and mark the cached picture stale, and many also drop the 3-D chart;
 * drawing waits for Paint. Paint redraws the cached bitmap when it is missing or stale and copies
 * it out, or draws straight to the destination if there is no bitmap.
 */
#include "graph/graph_model.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "control/dialog_common.h"
#include "graph/direct3d_bridge.h"
#include "graph/graph_names.h"
#include "graph/graph_text.h"
#include "graph/text_report.h"
#include "graph/view_coprocessor.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

// The row number is the graph type, because bgrTypeInfo indexes the table directly. Moving a row
// would change the meaning of the type numbers kept in settings.
const BGRTYPEINFO kTypes[BGR_TYPE_COUNT] = {
    {BGR_KIND_AREA, 0, 0, 0, 1},    {BGR_KIND_BAR, 0, 0, 0, 2},      {BGR_KIND_BAR, 1, 0, 0, 3},
    {BGR_KIND_BAR, 0, 1, 0, 4},     {BGR_KIND_BAR, 0, 0, 1, 5},      {BGR_KIND_BAR, 0, 1, 1, 6},
    {BGR_KIND_COLUMN, 0, 0, 0, 7},  {BGR_KIND_COLUMN, 1, 0, 0, 8},   {BGR_KIND_COLUMN, 0, 1, 0, 9},
    {BGR_KIND_COLUMN, 0, 0, 1, 10}, {BGR_KIND_COLUMN, 0, 1, 1, 11},  {BGR_KIND_LINE, 0, 0, 0, 12},
    {BGR_KIND_PIE, 0, 0, 0, 13},    {BGR_KIND_SCATTER, 0, 0, 0, 14}, {BGR_KIND_PIE, 1, 0, 0, 17},
    {BGR_KIND_AREA, 1, 0, 0, 15},   {BGR_KIND_LINE, 1, 0, 0, 16},
};

// Handles are checked against this set; graphs are made and used on the user-interface
// thread, but a host may destroy one from another, so the set has its own lock.
std::mutex& liveLock() {
  // Made on first use, which C++ guarantees happens once even with several threads, so neither the
  // lock nor the set depends on the order of static initialisation.
  static std::mutex lock;
  return lock;
}
std::set<const BGRGRAPH*>& liveGraphs() {
  static std::set<const BGRGRAPH*> graphs;
  return graphs;
}

// Sets *result to 1 when the value had to be cut and leaves it alone otherwise, so callers start
// it at 0. 120 gives 90 with result 1.
int16_t clampDegrees(int32_t degrees, int32_t* result) {
  if (degrees < -90 || degrees > 90) *result = 1;
  return static_cast<int16_t>(std::clamp(degrees, -90, 90));
}

constexpr UINT kGeneralFormatId = 1006;
constexpr UINT kNoneTextId = 1008;

// A string of the engine's table into `buffer`; `fallback` when the table lacks it.
const wchar_t* loadString(UINT id, wchar_t* buffer, int capacity, const wchar_t* fallback) {
  // LoadStringW returns 0 when the string is missing. On success the result is the caller's
  // buffer, which has to stay alive as long as the text is used.
  if (LoadStringW(gvDialogModule(), id, buffer, capacity) > 0) return buffer;
  return fallback;
}

void setText(QFCPPTEXT* text, const wchar_t* value) {
  if (text) text->text = value ? value : L"";
}

// Compares by character code, so "Zebra" sorts before "apple". Descending order is the same
// comparison with its sign turned round.
int compareSeriesNames(void* context, const void* a, const void* b) {
  const int order = *static_cast<const int32_t*>(context);
  const int sign = wcscmp(static_cast<const BGRSERIES*>(a)->Name(), static_cast<const BGRSERIES*>(b)->Name());
  return order == BGR_SORT_DESCENDING ? -sign : sign;
}

// Eight percent of the extent, rounded: 800 gives 64 and 600 gives 48.
int32_t margin(int32_t extent) { return static_cast<int32_t>(extent * 0.08 + 0.5); }

// The default font height is (low 16 bits of the height) / 20.
int16_t fontHeightFor(int32_t height) { return static_cast<int16_t>(static_cast<uint16_t>(height) / 20); }

}  // namespace

// The type is unsigned, so a negative number cast to it becomes large and yields null like any
// other unknown type.
const BGRTYPEINFO* bgrTypeInfo(uint32_t type) { return type < BGR_TYPE_COUNT ? &kTypes[type] : nullptr; }

void bgrRegisterGraph(BGRGRAPH* graph) {
  std::lock_guard<std::mutex> hold(liveLock());
  liveGraphs().insert(graph);
}

// Erasing a graph that was never registered does nothing, which the creators rely on when they
// delete a half-built graph.
void bgrUnregisterGraph(BGRGRAPH* graph) {
  std::lock_guard<std::mutex> hold(liveLock());
  liveGraphs().erase(graph);
}

// Looks the pointer up without reading through it, so a handle to a graph that is already gone can
// be tested.
bool bgrIsLiveGraph(const BGRGRAPH* graph) {
  if (!graph) return false;
  std::lock_guard<std::mutex> hold(liveLock());
  return liveGraphs().count(graph) != 0;
}

// --- draw areas and legend ----------------------------------------------------------

const BGRDRAWAREAS::Vtbl BGRDRAWAREAS::kVtbl = {{emptyHook, BGRDRAWAREAS::DeletingDestructor}};

BGRDRAWAREAS::BGRDRAWAREAS() noexcept {
  vtbl = &kVtbl.base;
  Clear();
}

void* GV_THISCALL BGRDRAWAREAS::DeletingDestructor(QFCPPMEM* self, uint32_t flags) { return Destroy(self, flags); }

void BGRDRAWAREAS::Clear() {
  for (int32_t i = 0; i < BGR_AREA_COUNT; ++i) x[i] = y[i] = width[i] = height[i] = 0;
}

// An index outside the table is ignored. Sizes are stored as given, even negative ones, so Layout
// checks for room itself.
void BGRDRAWAREAS::Set(int32_t area, int32_t ax, int32_t ay, int32_t w, int32_t h) {
  if (area < 0 || area >= BGR_AREA_COUNT) return;
  x[area] = ax;
  y[area] = ay;
  width[area] = w;
  height[area] = h;
}

// Right and bottom are origin plus size, as RECT expects. An unknown area gives an empty
// rectangle.
RECT BGRDRAWAREAS::Rect(int32_t area) const {
  if (area < 0 || area >= BGR_AREA_COUNT) return RECT{0, 0, 0, 0};
  return RECT{x[area], y[area], x[area] + width[area], y[area] + height[area]};
}

namespace {
int32_t GV_THISCALL legendKind(const QFCPPDRAWABLE*) { return QFCPP_PART_LEGEND; }
}  // namespace

const QFCPPDRAWABLEVtbl BGRLEGEND::kVtbl = {{emptyHook, BGRLEGEND::DeletingDestructor}, legendKind};

// The legend takes over the display it is given and deletes it in its destructor. The caller
// therefore passes a copy, not the graph's own display.
BGRLEGEND::BGRLEGEND(QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, QFCPPDISPLAYDEF* own) noexcept
    : QFCPPDRAWABLE(tree, shared), display(own), location(BGR_LEGEND_BOTTOM) {
  vtbl = &kVtbl.base;
}

void* GV_THISCALL BGRLEGEND::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* legend = static_cast<BGRLEGEND*>(self);
  if (legend && legend->display) legend->display->Delete();
  if (legend) legend->display = nullptr;
  return QFCPPDRAWABLE::Destroy(self, flags);
}

// --- the host slots -----------------------------------------------------------------

namespace {

// The functions below let the view read the graph's state through the host table. They return the
// current fields, so the view sees a change when it is next recomputed.
const BGRGRAPH* asGraph(const QFCPPDRAWHOST* host) { return static_cast<const BGRGRAPH*>(host); }
int32_t GV_THISCALL graphKind(const QFCPPDRAWABLE*) { return QFCPP_PART_GRAPH; }
// Gives 0 until the areas exist, because the view can be attached before MakeDefaultParts has made
// them.
int32_t GV_THISCALL graphAreaWidth(const QFCPPDRAWHOST* h) {
  return asGraph(h)->areas ? asGraph(h)->areas->width[2] : 0;
}
int32_t GV_THISCALL graphAreaHeight(const QFCPPDRAWHOST* h) {
  return asGraph(h)->areas ? asGraph(h)->areas->height[2] : 0;
}
int32_t GV_THISCALL graphDepthPixels(const QFCPPDRAWHOST* h) {
  const BGRGRAPH* g = asGraph(h);
  // The ratio applied to the horizontal label band, rounded: 400 at a ratio of 0.5 is 200. The
  // outlines use a depth that is 2 less.
  return g->areas ? static_cast<int32_t>(g->areas->width[BGR_AREA_HORIZONTAL_LABELS] * g->depth + 0.5) : 0;
}
int32_t GV_THISCALL graphCentreX(const QFCPPDRAWHOST* h) { return asGraph(h)->centreX; }
int32_t GV_THISCALL graphCentreY(const QFCPPDRAWHOST* h) { return asGraph(h)->centreY; }
int32_t GV_THISCALL graphElevation(const QFCPPDRAWHOST* h) { return asGraph(h)->elevation; }
int32_t GV_THISCALL graphRotation(const QFCPPDRAWHOST* h) { return asGraph(h)->rotation; }
int32_t GV_THISCALL graphPerspective(const QFCPPDRAWHOST* h) { return asGraph(h)->perspective; }
int32_t GV_THISCALL graphHasAxes(const QFCPPDRAWHOST* h) { return asGraph(h)->kind != BGR_KIND_PIE; }
int32_t GV_THISCALL graphDiameter(const QFCPPDRAWHOST* h) { return asGraph(h)->diameter; }

}  // namespace

// The entries are matched by position, so their order must follow the table's declaration.
// graphHasAxes fills two neighbouring slots.
const QFCPPDRAWHOSTVtbl BGRGRAPH::kVtbl = {
    {{emptyHook, BGRGRAPH::DeletingDestructor}, graphKind},
    graphAreaWidth,
    graphAreaHeight,
    graphDepthPixels,
    graphCentreX,
    graphCentreY,
    graphElevation,
    graphRotation,
    graphPerspective,
    graphHasAxes,
    graphHasAxes,
    graphDiameter,
};

// --- creation and destruction -------------------------------------------------------

BGRGRAPH::BGRGRAPH() noexcept
    : hostWindow(nullptr),
      ownerHook(nullptr),
      type(BGR_TYPE_COLUMN),
      kind(BGR_KIND_COLUMN),
      width(0),
      height(0),
      diameter(0),
      centreX(0),
      centreY(0),
      legend(nullptr),
      optionWord(0),
      marginX(0),
      marginY(0),
      sampleMode(0),
      title(nullptr),
      graphDisplay(nullptr),
      areas(nullptr),
      threeD(0),
      threeDObjects(0),
      stacked(0),
      overlap(0),
      spacing(1.0),
      elevation(20),
      rotation(-20),
      perspective(2),
      depth(1.0),
      seriesSort(0),
      seriesAxis(nullptr),
      categoryAxis(nullptr),
      valueAxis(nullptr),
      categories(nullptr),
      series(25),
      plotNullData(0),
      axisChangesAllowed(1),
      hiddenReport(nullptr),
      hiddenReportOwned(1),
      displayColumns{},
      dataLabelDisplay(nullptr),
      pictureStale(1),
      drawn(0),
      picture(nullptr),
      chart3D(nullptr),
      render3D(0),
      defaultFontHeight(0),
      suppressOverlays(0),
      renders(0),
      pictureDc(nullptr),
      pictureMemory(nullptr),
      pictureMemoryOld(nullptr),
      depthRaised(0),
      depthSwapped(0) {
  // The initialisers above have set the owned pointers to null, so the destructor can run on a
  // graph whose creation stopped half way.
  vtbl = &kVtbl.drawable.base;
  root = new (this) QFCPPDRAWROOT(&info, nullptr, nullptr);
  // The view reads the graph's answers when the pass recomputes it.
  if (root && root->view) static_cast<QFCPPVIEWCOPROCESSOR*>(root->view)->host = this;
}

// Must be called after a change of width or height, because Layout derives its gaps from these two
// values.
int32_t BGRGRAPH::Margins() {
  marginX = margin(width);
  marginY = margin(height);
  return 0;
}

// Makes the parts that every creator needs. It returns 0 only if all of them exist; on failure the
// parts already made stay attached, and the creators delete the whole graph.
int32_t BGRGRAPH::MakeDefaultParts(uint32_t text, uint32_t background, uint32_t shade) {
  if (!root) return -1;
  qfcppSetDefaultFontHeight(height);
  context = new (this) QFCPPDRAWCONTEXT(&root->gdi, text, background, shade, 0);
  ownsContext = context ? 1 : 0;
  if (!context) return -1;
  graphDisplay = new (this) QFCPPDISPLAYDEF(root, context);
  dataLabelDisplay = new (this) QFCPPDISPLAYDEF(root, context);
  if (dataLabelDisplay) {
    dataLabelDisplay->horizontalAlign = 0;
    dataLabelDisplay->verticalAnchor = 1;
  }
  // The legend gets a copy of the graph's display, so its font can change and it can be deleted
  // without touching the original.
  QFCPPDISPLAYDEF* legendDisplay = graphDisplay ? new (this) QFCPPDISPLAYDEF(*graphDisplay) : nullptr;
  legend = new (this) BGRLEGEND(root, context, legendDisplay);
  // Without a legend nobody owns the copied display, so it is freed here.
  if (!legend && legendDisplay) legendDisplay->Delete();
  categoryAxis = new (this) BGRAXIS(this, root, context, BGR_AXIS_CATEGORY, static_cast<int32_t>(kind));
  valueAxis = new (this) BGRAXIS(this, root, context, BGR_AXIS_VALUE, static_cast<int32_t>(kind));
  seriesAxis = new (this) BGRAXIS(this, root, context, BGR_AXIS_SERIES, static_cast<int32_t>(kind));
  categories = new (this) BGRCATEGORY(this);
  // The title's own font: one and a half times the default height, bold, centred.
  LOGFONTW font = qfcppDisplayDefaults()->font;
  // This changes a local copy, so the shared defaults keep their height; -20 becomes -30 here.
  font.lfHeight = static_cast<LONG>(font.lfHeight * 1.5);
  font.lfWeight = FW_BOLD;
  QFCPPDISPLAYDEF* titleDisplay = new (this) QFCPPDISPLAYDEF(root, context, &font);
  if (titleDisplay) {
    titleDisplay->horizontalAlign = 1;
    titleDisplay->verticalAnchor = 0;
  }
  title = titleDisplay ? new (this) QFCPPTEXT(titleDisplay, L"") : nullptr;
  // The title now deletes its display. If the title could not be made, the display is freed here
  // instead.
  if (title) title->ownsDisplayDef = 1;
  else if (titleDisplay) titleDisplay->Delete();
  areas = new (this) BGRDRAWAREAS();
  return graphDisplay && dataLabelDisplay && legend && categoryAxis && valueAxis && seriesAxis && categories && title &&
                 areas
             ? 0
             : -1;
}

// The graph is registered after the last step that can fail, so a handle check never accepts an
// unfinished graph.
BGRGRAPH* BGRGRAPH::Create(KCPOOL pool, KCSUBPOOL sub, void* hook, HWND host, int32_t w, int32_t h) {
  BGRGRAPH* graph = new (pool, sub) BGRGRAPH();
  if (!graph) return nullptr;
  graph->ownerHook = hook;
  graph->hostWindow = host;
  graph->width = w;
  graph->height = h;
  graph->defaultFontHeight = fontHeightFor(h);
  graph->Margins();
  if (graph->MakeDefaultParts(0x000000, 0xFFFFFF, 0x7F7F7F) != 0) {
    graph->Delete();
    return nullptr;
  }
  graph->ResetToDefaults();
  bgrRegisterGraph(graph);
  return graph;
}

// The settings record supplies the size and colours in both cases. With useDefaults set, its
// remaining fields are left out and the standard defaults apply.
BGRGRAPH* BGRGRAPH::CreateFrom(KCPOOL pool, KCSUBPOOL sub, void* hook, const BGRGRAPHSETTINGS* s) {
  if (!s) return nullptr;
  BGRGRAPH* graph = new (pool, sub) BGRGRAPH();
  if (!graph) return nullptr;
  graph->ownerHook = hook;
  graph->hostWindow = s->host;
  graph->width = s->width;
  graph->height = s->height;
  graph->defaultFontHeight = fontHeightFor(s->height);
  graph->Margins();
  const uint32_t back = s->backgroundColour;
  // Halves the three colour channels in one step. The mask drops bits that slid in from the
  // neighbouring channel, so 0x0101FF gives 0x00007F. The top byte, which holds the flags, is
  // kept.
  const uint32_t shade = s->useDefaults ? (((back >> 1) & 0x7F7F7F) | (back & 0xFF000000u)) : s->shadeColour;
  if (graph->MakeDefaultParts(s->textColour, back, shade) != 0) {
    graph->Delete();
    return nullptr;
  }
  if (s->useDefaults) graph->ResetToDefaults();
  else graph->ApplySettings(s);
  bgrRegisterGraph(graph);
  return graph;
}

void BGRGRAPH::ApplySettings(const BGRGRAPHSETTINGS* s) {
  // Taken as they stand, without the setters' limits.
  if (bgrTypeInfo(static_cast<uint32_t>(s->type))) SetType(static_cast<uint32_t>(s->type), 0);
  // SetType above resets the view angles, perspective and depth to the type's defaults, so the
  // record's own values have to be stored after it.
  render3D = s->render3D;
  optionWord = s->optionWord;
  if (legend) legend->location = s->legendLocation;
  // The record holds percentages and the graph holds ratios: 150 becomes 1.5.
  overlap = s->overlapPercent / 100.0;
  spacing = s->spacingPercent / 100.0;
  elevation = s->elevation;
  rotation = s->rotation;
  perspective = s->perspective;
  depth = s->depthPercent / 100.0;
  plotNullData = s->plotNullData;
  SetTitleText(s->title);
  // Reads the stored bytes in place as a settings record; nothing is copied at this point.
  auto display = [](const uint8_t* bytes) { return reinterpret_cast<const QFCPPDISPLAYSETTINGS*>(bytes); };
  if (graphDisplay) graphDisplay->Import(display(s->graphDisplay), 0);
  if (legend && legend->display) legend->display->Import(display(s->graphDisplay), 0);
  if (title && title->displayDef) title->displayDef->Import(display(s->titleDisplay), 0);
  // Records and axes are paired by index, so both arrays must keep the same order.
  const uint8_t* records[3] = {s->seriesAxis, s->categoryAxis, s->valueAxis};
  BGRAXIS* axes[3] = {seriesAxis, categoryAxis, valueAxis};
  for (int i = 0; i < 3; ++i)
    if (axes[i]) axes[i]->ApplySettings(reinterpret_cast<const BGRAXISSETTINGS*>(records[i]));
  // Stored directly, so no series are sorted and no sample data is made, as SetSeriesSort would
  // do.
  seriesSort = s->seriesSort;
  if (categories) categories->SetSortOrder(s->categorySort);
  if (dataLabelDisplay) dataLabelDisplay->Import(display(s->dataLabelDisplay), 0);
  bgrFillDefaultExpressions(this);
  MarkStale();
}

// Builds a graph with default parts and then swaps in copies of the source's parts. If one copy
// cannot be made, the default part stays, so the new graph remains complete.
BGRGRAPH* BGRGRAPH::CreateCopy(KCPOOL pool, KCSUBPOOL sub, const BGRGRAPH* source, void* hook) {
  if (!source) return nullptr;
  BGRGRAPH* graph = new (pool, sub) BGRGRAPH();
  if (!graph) return nullptr;
  graph->hostWindow = source->hostWindow;
  graph->ownerHook = hook ? hook : source->ownerHook;
  graph->width = source->width;
  graph->height = source->height;
  graph->defaultFontHeight = source->defaultFontHeight;
  graph->Margins();
  if (graph->MakeDefaultParts(source->Colour(QFCPP_FOREGROUND), source->Colour(QFCPP_BACKGROUND),
                              source->Colour(QFCPP_SHADE)) != 0) {
    graph->Delete();
    return nullptr;
  }
  // Type and flags are copied directly, because SetType would put the view, stacking and depth
  // back to the type's defaults.
  graph->type = source->type;
  graph->kind = source->kind;
  graph->optionWord = source->optionWord;
  graph->overlap = source->overlap;
  graph->spacing = source->spacing;
  graph->threeD = source->threeD;
  graph->threeDObjects = source->threeDObjects;
  graph->stacked = source->stacked;
  graph->elevation = source->elevation;
  graph->rotation = source->rotation;
  graph->perspective = source->perspective;
  graph->depth = source->depth;
  graph->axisChangesAllowed = source->axisChangesAllowed;
  graph->plotNullData = source->plotNullData;
  // The hidden report belongs to the source, so the copy starts without one.
  graph->hiddenReport = nullptr;
  graph->hiddenReportOwned = 0;
  if (source->title) graph->SetTitleText(source->TitleText());
  if (source->legend && graph->legend) graph->legend->location = source->legend->location;
  graph->seriesSort = source->seriesSort;
  // Axes, displays and series as copies of the source's.
  BGRAXIS* const* from[3] = {&source->seriesAxis, &source->categoryAxis, &source->valueAxis};
  BGRAXIS** to[3] = {&graph->seriesAxis, &graph->categoryAxis, &graph->valueAxis};
  for (int i = 0; i < 3; ++i) {
    if (!*from[i]) continue;
    // The copy is tied to the new graph and its drawing context, so it does not depend on the
    // source staying alive.
    BGRAXIS* copy = new (graph) BGRAXIS(**from[i], graph->context, graph);
    if (!copy) continue;
    // The default axis goes only after its replacement exists, so the pointer never refers to a
    // deleted axis.
    if (*to[i]) (*to[i])->Delete();
    *to[i] = copy;
  }
  QFCPPDISPLAYDEF* const* displayFrom[2] = {&source->graphDisplay, &source->dataLabelDisplay};
  QFCPPDISPLAYDEF** displayTo[2] = {&graph->graphDisplay, &graph->dataLabelDisplay};
  for (int i = 0; i < 2; ++i) {
    if (!*displayFrom[i]) continue;
    QFCPPDISPLAYDEF* copy = new (graph) QFCPPDISPLAYDEF(**displayFrom[i], graph->root, graph->context);
    if (!copy) continue;
    if (*displayTo[i]) (*displayTo[i])->Delete();
    *displayTo[i] = copy;
  }
  for (int32_t i = 1; i <= source->series.count; ++i) {
    const BGRSERIES* from = source->SeriesAt(i);
    BGRSERIES* copy = from ? new (graph) BGRSERIES(*from, graph, graph->root, graph->context) : nullptr;
    // An Insert result of 0 means that the list did not take the copy, so it is deleted here.
    if (copy && graph->series.Insert(copy, 0) == 0) copy->Delete();
  }
  if (source->categories && graph->categories) {
    BGRCATEGORY* copy = new (graph) BGRCATEGORY(*source->categories, graph);
    if (copy) {
      graph->categories->Delete();
      graph->categories = copy;
    }
  }
  graph->sampleMode = source->sampleMode;
  graph->pictureStale = 1;
  bgrRegisterGraph(graph);
  return graph;
}

uint32_t BGRGRAPH::Colour(int32_t which) const { return context ? context->Colour(which) : 0; }

// Accepts a graph with missing parts, because failed creators come through here too. The order
// goes from outside users to the inside: handle, 3-D chart, picture, report, series, parts, and
// the root at the end.
void* GV_THISCALL BGRGRAPH::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* graph = static_cast<BGRGRAPH*>(self);
  if (!graph) return nullptr;
  // Comes first, so handle checks from other threads already fail while the parts are taken down.
  bgrUnregisterGraph(graph);
  graph->ReleaseChart3D();
  graph->drawn = 0;
  // The picture DC is the same handle as the picture's memory DC, so it is given up before
  // DiscardPicture deletes that DC.
  graph->ClosePictureDC();
  if (graph->root) graph->root->Run(4);
  graph->DiscardPicture();
  if (graph->hiddenReport && graph->hiddenReportOwned) DestroyWindow(graph->hiddenReport);
  graph->hiddenReport = nullptr;
  // The list holds plain pointers, so its entries are deleted one by one before the list is
  // emptied.
  for (int32_t i = graph->series.count; i >= 1; --i)
    if (auto* entry = static_cast<QFCPPMEM*>(graph->series.GetAt(i))) entry->Delete();
  graph->series.RemoveAll();
  // The list is a member of the graph and not an allocation of its own, so it is destroyed in
  // place with flags 0.
  graph->series.vtbl->DeletingDestructor(&graph->series, 0);
  for (QFCPPMEM** part :
       {reinterpret_cast<QFCPPMEM**>(&graph->graphDisplay), reinterpret_cast<QFCPPMEM**>(&graph->dataLabelDisplay),
        reinterpret_cast<QFCPPMEM**>(&graph->categoryAxis), reinterpret_cast<QFCPPMEM**>(&graph->valueAxis),
        reinterpret_cast<QFCPPMEM**>(&graph->seriesAxis), reinterpret_cast<QFCPPMEM**>(&graph->title),
        reinterpret_cast<QFCPPMEM**>(&graph->categories), reinterpret_cast<QFCPPMEM**>(&graph->areas),
        reinterpret_cast<QFCPPMEM**>(&graph->legend)}) {
    if (*part) (*part)->Delete();
    *part = nullptr;
  }
  graph->Release();
  // Displays, axes and legend were built on the root, so it is deleted after them.
  if (graph->root) graph->root->Delete();
  graph->root = nullptr;
  return QFCPPDRAWABLE::Destroy(self, flags);
}

// --- settings -----------------------------------------------------------------------

void BGRGRAPH::ReleaseChart3D() { bgrDestroyDirect3DChart(this); }

// Makes the memory DC on first need and keeps it with the picture selected until
// ReleasePictureMemory. Returns null when there is no picture or the DC cannot be made.
HDC BGRGRAPH::PictureMemory(HDC target) {
  if (pictureMemory || !picture) return pictureMemory;
  pictureMemory = CreateCompatibleDC(target);
  if (pictureMemory) pictureMemoryOld = SelectObject(pictureMemory, picture);
  return pictureMemory;
}

void BGRGRAPH::ReleasePictureMemory() {
  if (!pictureMemory) return;
  // GDI cannot delete a bitmap that is still selected into a DC, so the old object goes back in
  // before DiscardPicture deletes the picture.
  SelectObject(pictureMemory, pictureMemoryOld);
  DeleteDC(pictureMemory);
  pictureMemory = nullptr;
  pictureMemoryOld = nullptr;
}

void BGRGRAPH::DiscardPicture() {
  ReleasePictureMemory();
  if (picture) DeleteObject(picture);
  picture = nullptr;
  pictureStale = 1;
}

// The view setters keep the 3-D chart: the next paint sets the new view on it.
int32_t BGRGRAPH::SetElevation(int32_t degrees) {
  int32_t result = 0;
  elevation = clampDegrees(degrees, &result);
  MarkStale();
  return result;
}

int32_t BGRGRAPH::SetRotation(int32_t degrees) {
  int32_t result = 0;
  rotation = clampDegrees(degrees, &result);
  MarkStale();
  return result;
}

// Limits the value to 1 to 100. Like the other limiting setters it returns 1 when the value was
// cut, but still stores the limit.
int32_t BGRGRAPH::SetPerspective(int32_t value) {
  const int32_t clamped = std::clamp(value, 1, 100);
  perspective = static_cast<int16_t>(clamped);
  MarkStale();
  return clamped == value ? 0 : 1;
}

int32_t BGRGRAPH::SetDepth(int32_t percent) {
  const int32_t clamped = std::clamp(percent, 10, 500);
  const double value = clamped / 100.0;
  // Compared before the new value is stored, so setting the same depth again keeps the 3-D chart.
  // The range is 10 to 500 percent: 700 is stored as 5.0 and returns 1.
  if (value != depth) ReleaseChart3D();
  depth = value;
  MarkStale();
  return clamped == percent ? 0 : 1;
}

int32_t BGRGRAPH::SetSpacing(int32_t percent) {
  ReleaseChart3D();
  // At 0 the groups touch, because BarWidth then leaves no gaps in its divisor; at 100 a gap is as
  // wide as a bar.
  const int32_t clamped = std::clamp(percent, 0, 999);
  spacing = clamped / 100.0;
  MarkStale();
  return clamped == percent ? 0 : 1;
}

int32_t BGRGRAPH::SetOverlap(int32_t percent) {
  // Overlap applies to the plain bar and column types alone; other types get -1 and keep their
  // value. At 100 percent the bars of a group lie on top of each other.
  if (type != BGR_TYPE_BAR && type != BGR_TYPE_COLUMN) return -1;
  const int32_t clamped = std::clamp(percent, 0, 100);
  overlap = clamped / 100.0;
  MarkStale();
  ReleaseChart3D();
  return clamped == percent ? 0 : 1;
}

int32_t BGRGRAPH::SetThreeD(int32_t flag) {
  const BGRTYPEINFO* info = bgrTypeInfo(type);
  // 3-D can be switched on only for a type whose table row has it; switching it off is accepted
  // for every type.
  if (flag && !(info && info->threeD)) return -1;
  threeD = flag;
  MarkStale();
  ReleaseChart3D();
  return 0;
}

int32_t BGRGRAPH::SetThreeDObjects(int32_t flag) {
  threeDObjects = flag;
  MarkStale();
  ReleaseChart3D();
  return 0;
}

int32_t BGRGRAPH::SetOptionWord(uint32_t word) {
  optionWord = word;
  MarkStale();
  return 0;
}

int32_t BGRGRAPH::SetWidth(int32_t value) {
  width = value;
  Margins();
  // The bitmap was made for the old size, so marking it stale would not be enough; the next paint
  // has to create a new one.
  DiscardPicture();
  ReleaseChart3D();
  return 0;
}

int32_t BGRGRAPH::SetHeight(int32_t value) {
  height = value;
  // The default font height follows the graph's height, so it is set here but not in SetWidth.
  defaultFontHeight = fontHeightFor(value);
  Margins();
  DiscardPicture();
  ReleaseChart3D();
  return 0;
}

// Returns 1 whether or not the request changed anything. The chart is dropped only on a real
// change.
int32_t BGRGRAPH::SetRender3D(int32_t request) {
  if (request != render3D) {
    render3D = request;
    MarkStale();
    ReleaseChart3D();
  }
  return 1;
}

// Gives an empty string and never null, so callers can read the first character without a check.
const wchar_t* BGRGRAPH::TitleText() const {
  if (!title) return L"";
  const wchar_t* text = nullptr;
  if (title->GetText(&text) < 0 || !text) return L"";
  return text;
}

int32_t BGRGRAPH::SetTitleText(const wchar_t* text) {
  if (!title) return -1;
  const wchar_t* next = text ? text : L"";
  const wchar_t* old = TitleText();
  // Same shape means both titles are empty or both are not, with equal line counts: "Sales" to
  // "Costs" qualifies, an empty title to "Sales" does not. It is worked out before setText,
  // because the old text is replaced there.
  const bool sameShape = (old[0] == 0) == (next[0] == 0) && qfcppCountLines(old) == qfcppCountLines(next);
  setText(title, next);
  MarkStale();
  if (!sameShape) return 0;
  // The layout holds: the hidden report's title cell takes the new text.
  HWND report = nullptr;
  if (bgrTextReportWindow(this, &report) == 0 && report) bgrStoreGraphRow(this);
  return 0;
}

// Returns 1 when the graph already has this type, and then nothing is reset. Otherwise the type's
// defaults replace the view, depth and stacking, so callers with values of their own set them
// afterwards.
int32_t BGRGRAPH::SetType(uint32_t newType, int sample) {
  if (newType == type) return 1;
  const BGRTYPEINFO* typeInfo = bgrTypeInfo(newType);
  MarkStale();
  ReleaseChart3D();
  // The report was built for the old type. Draw builds it again before the next layout.
  bgrDestroyTextReport(this);
  // Scatter graphs take numbers on the category axis: its label format starts over.
  if ((newType == BGR_TYPE_SCATTER) != (type == BGR_TYPE_SCATTER) && categoryAxis && categoryAxis->valueDisplay) {
    wchar_t general[32];
    categoryAxis->valueDisplay->SetFormat(loadString(kGeneralFormatId, general, 32, L"[General]"), 0, 1);
  }
  type = newType;
  // A type without a table row uses its own number as the kind, and ApplyTypeDefaults then changes
  // nothing.
  kind = typeInfo ? typeInfo->kind : newType;
  info.hasAxes = kind != BGR_KIND_PIE;
  ApplyTypeDefaults();
  for (int32_t i = 1; i <= series.count; ++i)
    if (BGRSERIES* s = SeriesAt(i)) s->ApplyKindStyle(static_cast<int32_t>(kind), i);
  if (sample) SampleLayout1();
  else RegenerateSample();
  return 0;
}

// Works from the type field, so SetType stores the new type first. A 3-D pie is tilted to -60
// degrees at half depth; the other types share 20 degrees and full depth.
int32_t BGRGRAPH::ApplyTypeDefaults() {
  const BGRTYPEINFO* typeInfo = bgrTypeInfo(type);
  if (!typeInfo) return -1;
  const bool pie3D = type == BGR_TYPE_PIE_3D;
  elevation = pie3D ? -60 : 20;
  rotation = -20;
  perspective = pie3D ? 1 : 2;
  depth = pie3D ? 0.5 : 1.0;
  threeD = typeInfo->threeD;
  stacked = typeInfo->stacked;
  threeDObjects = typeInfo->threeDObjects;
  if (type == BGR_TYPE_LINE) plotNullData = 0;
  if (legend && legend->display)
    legend->display->SetExpression(bgrElementExpression(BGR_TEXT_LEGEND, static_cast<int32_t>(kind)));
  for (BGRAXIS* axis : {categoryAxis, valueAxis, seriesAxis})
    if (axis) axis->ApplyLayout(static_cast<int32_t>(kind));
  MarkStale();
  return 0;
}

int32_t BGRGRAPH::SetSeriesSort(int32_t order) {
  if (order == seriesSort) return 0;
  MarkStale();
  ReleaseChart3D();
  seriesSort = order;
  // Sorting is for real data in ascending or descending order. In the other cases the request goes
  // to RegenerateSample.
  if (sampleMode == 0 && (order == 1 || order == 2)) SortSeries();
  else RegenerateSample();
  return 0;
}

// Returns -1 and leaves the list as it stands when no direction is set. The comparison receives
// the order by pointer, so the local copy lives until Sort returns.
int32_t BGRGRAPH::SortSeries() {
  if (seriesSort != BGR_SORT_ASCENDING && seriesSort != BGR_SORT_DESCENDING) return -1;
  int32_t order = seriesSort;
  series.Sort(&order, compareSeriesNames);
  MarkStale();
  return 0;
}

int32_t BGRGRAPH::ResetToDefaults() {
  const int32_t wasDrawn = drawn;
  // Kept at 0 while the setters below run and put back to its old value afterwards.
  drawn = 0;
  // On a newly made graph this returns at once, because the constructor already chose the column
  // type, and the constructor's view values stand.
  SetType(BGR_TYPE_COLUMN, 0);
  // A hidden legend stays hidden; only a visible one moves back to its default side.
  if (legend && legend->location != BGR_LEGEND_NONE)
    legend->location = kind == BGR_KIND_PIE ? BGR_LEGEND_LEFT : BGR_LEGEND_BOTTOM;
  overlap = 0.0;
  spacing = 1.0;
  optionWord = 1;
  SetSeriesSort(BGR_SORT_ASCENDING);
  if (categories) categories->SetSortOrder(BGR_SORT_ASCENDING);
  wchar_t none[64];
  const wchar_t* noneText = loadString(kNoneTextId, none, 64, L"(None)");
  setText(title, noneText);
  for (BGRAXIS* axis : {seriesAxis, categoryAxis, valueAxis})
    if (axis) setText(axis->title, noneText);
  drawn = wasDrawn;
  bgrResetExpressions(this);
  // Data labels: colours of their own over a transparent background.
  if (dataLabelDisplay && root) {
    auto* own = new (this)
        QFCPPDRAWCONTEXT(&root->gdi, Colour(QFCPP_FOREGROUND), BGR_COLOUR_TRANSPARENT, Colour(QFCPP_SHADE), 0);
    if (own) {
      // The old context is deleted only if the display owns it. A display that shares the graph's
      // context must leave that one alone.
      if (dataLabelDisplay->ownsContext && dataLabelDisplay->context) dataLabelDisplay->context->Delete();
      dataLabelDisplay->context = own;
      dataLabelDisplay->ownsContext = 1;
    }
    dataLabelDisplay->horizontalAlign = 0;
    dataLabelDisplay->verticalAnchor = 1;
  }
  MarkStale();
  return 0;
}

// 0 removes series and categories, 1 the series alone, 2 clears the points and categories, and 3
// the points alone. Other numbers return -1 and change nothing.
int32_t BGRGRAPH::Reset(int32_t what) {
  if (what < 0 || what > 3) return -1;
  if (root) root->Run(4);
  if (what == 0 || what == 1) {
    for (int32_t i = series.count; i >= 1; --i)
      if (auto* entry = static_cast<QFCPPMEM*>(series.GetAt(i))) entry->Delete();
    series.RemoveAll();
  } else {
    for (int32_t i = 1; i <= series.count; ++i)
      if (BGRSERIES* s = SeriesAt(i)) s->ClearData();
  }
  if ((what == 0 || what == 2) && categories) categories->Clear();
  sampleMode = 0;
  MarkStale();
  ReleaseChart3D();
  return 0;
}

// --- painting -----------------------------------------------------------------------

int32_t BGRGRAPH::RenderPicture(HDC target) {
  // The bitmap is made compatible with the target, because a fresh memory DC would give a
  // monochrome one. A graph with no width or height gets no bitmap, and Paint then draws directly.
  if (!picture) picture = width > 0 && height > 0 ? CreateCompatibleBitmap(target, width, height) : nullptr;
  HDC memory = PictureMemory(target);
  if (!memory) {
    pictureStale = 1;
    return -1;
  }
  // With a transparent background the parent window paints into the bitmap first, so the graph is
  // drawn over what lies behind it.
  if ((Colour(QFCPP_BACKGROUND) & BGR_COLOUR_TRANSPARENT) && hostWindow)
    if (HWND parent = GetParent(hostWindow))
      SendMessageW(parent, BGR_MSG_PAINT_BACKGROUND, reinterpret_cast<WPARAM>(memory),
                   reinterpret_cast<LPARAM>(hostWindow));
  // Text is measured against the target and painted into the bitmap. Both are cleared after the
  // pass, because they belong to the caller or the cache and must not be used later.
  root->target = target;
  root->output = memory;
  Draw();
  root->target = nullptr;
  root->output = nullptr;
  ++renders;
  pictureStale = 0;
  return 0;
}

// Shows the graph at the given place and size and redraws the cached picture only when needed. It
// returns 0 even if it had to fall back to direct drawing.
int32_t BGRGRAPH::Paint(HDC target, HDC destination, int32_t px, int32_t py, int32_t w, int32_t h) {
  if (picture && (w != width || h != height)) {
    DiscardPicture();
    ReleaseChart3D();
  }
  defaultFontHeight = fontHeightFor(h);
  if (h != height) SetHeight(h);
  if (w != width) SetWidth(w);
  // The wait cursor shows while the picture is drawn; a copy of it is too quick for one.
  const bool render = !picture || pictureStale;
  HCURSOR cursor = render ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr;
  if (render) RenderPicture(target);
  if (HDC memory = PictureMemory(target)) {
    // The size now equals w and h, so this copies the picture one to one without stretching.
    BitBlt(destination, px, py, width, height, memory, 0, 0, SRCCOPY);
  } else {
    PaintDirect(target, destination, px, py, w, h);
  }
  if (render) SetCursor(cursor);
  return 0;
}

// Draws without the cache, for example when no bitmap could be made. The 3-D chart is released
// before and after, so one made for this destination is not carried over to the next paint.
int32_t BGRGRAPH::PaintDirect(HDC target, HDC destination, int32_t px, int32_t py, int32_t w, int32_t h) {
  ReleaseChart3D();
  if (h != height) SetHeight(h);
  if (w != width) SetWidth(w);
  POINT origin{};
  GetViewportOrgEx(destination, &origin);
  // The graph draws from 0, 0, so the origin is moved to the wanted place and put back after the
  // pass. Adding to the old origin keeps an offset the caller has set.
  SetViewportOrgEx(destination, origin.x + px, origin.y + py, nullptr);
  root->target = target ? target : destination;
  root->output = destination;
  Draw();
  root->target = nullptr;
  root->output = nullptr;
  SetViewportOrgEx(destination, origin.x, origin.y, nullptr);
  ReleaseChart3D();
  return 0;
}

// Lets code outside a paint measure and draw on the cached picture by making it both target and
// output. It fails without a picture, and a successful call is to be paired with ClosePictureDC.
int32_t BGRGRAPH::OpenPictureDC() {
  if (!picture) return -1;
  HDC screen = GetDC(hostWindow);
  // Borrowed from the cache; the window's DC only serves as the model for creating it and is
  // released at once.
  pictureDc = PictureMemory(screen);
  ReleaseDC(hostWindow, screen);
  if (!pictureDc) return -1;
  root->target = pictureDc;
  root->output = pictureDc;
  return 0;
}

// Drops the borrowed handle without deleting it, since ReleasePictureMemory owns that step.
// Calling it with nothing open does no harm.
void BGRGRAPH::ClosePictureDC() {
  if (!pictureDc) return;
  pictureDc = nullptr;
  if (root) root->target = root->output = nullptr;
}
