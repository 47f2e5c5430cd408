// Series of a graph and their data points.
#include "graph/graph_series.h"

#include <wchar.h>

#include "control/dialog_common.h"
#include "graph/graph_axis.h"
#include "graph/graph_model.h"
#include "graph/graph_names.h"

namespace {

// Keeps a graph's series and their points, and adds, finds, colours, fills and deletes them. A
// series holds its points in a 1-based table that may contain null slots, and it deletes the items
// itself before their slots go. Record data enters through changeData, which converts it and asks
// the axes to accept its types; the point functions then turn a category into a point index, and
// SetValues stores the values and marks the graph stale. Palette colour and automatic symbol
// follow the series index, so inserting before other series or deleting one recolours them all.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

constexpr wchar_t kOverlayPrefix[] = L"@OVERLAY\t";
// Eight characters of "@OVERLAY" plus the tab, without the terminating null.
constexpr size_t kOverlayUnits = 9;
constexpr size_t kLongestName = 128;
constexpr UINT kSymbolNames = 2500;
constexpr int32_t kLine = 11, kPie = 12, kScatter = 13;

bool lineFamily(int32_t kind) { return kind == kLine || kind == kPie || kind == kScatter; }

// Halves the three low bytes in one shift and keeps the top byte. The mask drops the bit each byte
// receives from its neighbour: 0x00FF8040 becomes 0x007F4020.
uint32_t half(uint32_t c) { return ((c >> 1) & 0x7F7F7F) | (c & 0xFF000000); }

double numberAt(const BGRITEM* item, int32_t position, bool* counted) {
  *counted = false;
  if (!item || item->noValue || !item->second) return 0;
  double value = 0;
  *counted = true;
  // A value without a numeric reading stands for its position, so a text at point 3 contributes 3.
  if (item->second->GetDouble(&value) != 0) value = position;
  return value;
}

int32_t graphKind(const BGRGRAPH* graph) { return graph ? static_cast<int32_t>(graph->kind) : 0; }

void markChanged(BGRGRAPH* graph) {
  if (graph) graph->MarkStale();
}

}  // namespace

// The result points into the caller's string, so it lives only as long as that string:
// "@overlay\tSales" yields the address of "Sales" and sets the flag to 1.
const wchar_t* bgrStripOverlay(const wchar_t* name, int* overlay) {
  if (overlay) *overlay = 0;
  if (!name) return nullptr;
  if (_wcsnicmp(name, kOverlayPrefix, kOverlayUnits) == 0) {
    if (overlay) *overlay = 1;
    return name + kOverlayUnits;
  }
  return name;
}

// The length limit applies to what is left after the prefix is removed, and null compares like an
// empty name. The prefix matches in any case, but the rest is case-sensitive.
bool bgrSeriesNamesEqual(const wchar_t* a, const wchar_t* b) {
  a = bgrStripOverlay(a, nullptr);
  b = bgrStripOverlay(b, nullptr);
  if (!a) a = L"";
  if (!b) b = L"";
  if (wcslen(a) > kLongestName) a = L"";
  if (wcslen(b) > kLongestName) b = L"";
  return wcscmp(a, b) == 0;
}

const QFCPPDRAWABLEVtbl BGRSERIES::kVtbl = {{emptyHook, BGRSERIES::DeletingDestructor}, BGRSERIES::KindCode};

BGRSERIES::BGRSERIES(BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared, QFCPPDISPLAYDEF* display,
                     const wchar_t* text, int32_t index, int32_t kind) noexcept
    : QFCPPDRAWABLE(tree, shared),
      name(nullptr),
      nameText(nullptr),
      dataDisplay(nullptr),
      symbol(0),
      symbolFile(nullptr),
      symbolBitmap(nullptr),
      lineStyle(5),
      lineColours(nullptr),
      ownsLineColours(0),
      overlay(0),
      points(25),
      graph(owner),
      styleWord1(0),
      styleWord2(0) {
  // Set in the body, after the base constructor has run, so the series ends up with its own
  // destructor and kind code.
  vtbl = &kVtbl.base;
  points.pool = pool;  // a member table takes its blocks from the series' pool
  points.subPool = subPool;
  if (shared) {
    // The series gets a colour context of its own, because colourSeries writes palette colours
    // into it; writing into the shared one would recolour its other users.
    context = new (this) QFCPPDRAWCONTEXT(*shared, shared->cache);
    ownsContext = context ? 1 : 0;
  }
  int prefixed = 0;
  name = qfcppCopyText(this, bgrStripOverlay(text ? text : L"", &prefixed));
  // Must be set before ApplyKindStyle, which reads the flag and may clear it again for line, pie
  // and scatter graphs.
  overlay = prefixed;
  nameText = new (this) QFCPPTEXT(display, name ? name : L"");
  if (display) dataDisplay = new (this) QFCPPDISPLAYDEF(*display);
  ApplyKindStyle(kind, index);
}

// Builds a deep copy for another graph or drawing tree. Symbol and file go through their setters,
// so the copy loads its own bitmap instead of sharing the source's.
BGRSERIES::BGRSERIES(const BGRSERIES& other, BGRGRAPH* owner, QFCPPDRAWROOT* tree, QFCPPDRAWCONTEXT* shared) noexcept
    : QFCPPDRAWABLE(tree, shared),
      name(nullptr),
      nameText(nullptr),
      dataDisplay(nullptr),
      symbol(0),
      symbolFile(nullptr),
      symbolBitmap(nullptr),
      lineStyle(other.lineStyle),
      lineColours(nullptr),
      ownsLineColours(0),
      overlay(other.overlay),
      points(25),
      graph(owner),
      styleWord1(other.styleWord1),
      styleWord2(other.styleWord2) {
  vtbl = &kVtbl.base;
  points.pool = pool;
  points.subPool = subPool;
  // Colours come from the source series when it has a context, while the cache comes from the new
  // tree's shared context if there is one.
  const QFCPPDRAWCONTEXT* colours = other.context ? other.context : shared;
  if (colours) {
    context = new (this) QFCPPDRAWCONTEXT(*colours, shared ? shared->cache : colours->cache);
    ownsContext = context ? 1 : 0;
  }
  name = qfcppCopyText(this, other.Name());
  // With an owner the name text follows that graph's display definition; only without one does it
  // use the source's.
  QFCPPDISPLAYDEF* display = owner ? owner->graphDisplay : (other.nameText ? other.nameText->displayDef : nullptr);
  nameText = new (this) QFCPPTEXT(display, other.nameText ? other.nameText->text.text : name);
  if (other.dataDisplay) dataDisplay = new (this) QFCPPDISPLAYDEF(*other.dataDisplay, tree, context);
  if (other.symbol == BGR_SYMBOL_FILE) SetSymbolFile(other.symbolFile);
  else SetSymbol(other.symbol);
  if (other.ownsLineColours && other.lineColours) {
    lineColours = new (this) QFCPPDRAWCONTEXT(*other.lineColours, other.lineColours->cache);
    ownsLineColours = lineColours ? 1 : 0;
  }
  // Null slots are passed over, and the other points keep their index. A copy that the table
  // refuses is deleted at once, since nothing else would hold it.
  for (int32_t i = 1; i <= other.PointCount(); ++i) {
    const BGRITEM* point = other.Point(i);
    BGRITEM* copy = point ? point->CopyInto(this, tree, context) : nullptr;
    if (copy && points.SetAt(i, copy) == 0) copy->Delete();
  }
}

int32_t GV_THISCALL BGRSERIES::KindCode(const QFCPPDRAWABLE*) { return QFCPP_PART_SERIES; }

void* GV_THISCALL BGRSERIES::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* series = static_cast<BGRSERIES*>(self)) {
    // Points go first, because their values may borrow dataDisplay, which is deleted below.
    series->ClearData();
    if (series->nameText) series->nameText->Delete();
    if (series->dataDisplay) series->dataDisplay->Delete();
    if (series->symbolBitmap) series->symbolBitmap->Delete();
    if (series->ownsLineColours && series->lineColours) series->lineColours->Delete();
    if (series->name) series->Free(series->name);
    if (series->symbolFile) series->Free(series->symbolFile);
    series->nameText = nullptr;
    series->dataDisplay = nullptr;
    series->symbolBitmap = nullptr;
    series->lineColours = nullptr;
    series->name = series->symbolFile = nullptr;
  }
  return QFCPPDRAWABLE::Destroy(self, flags);
}

// Tells the graph that its drawing no longer matches the data; does nothing for a series without a
// graph.
void BGRSERIES::Changed() { markChanged(graph); }

// Replaces the name used for lookups and sorting, not the displayed text, which Rename changes.
// The copy is made before the old name is freed, so a failed allocation leaves the series
// unchanged and the text may be the current name itself.
int32_t BGRSERIES::SetName(const wchar_t* text) {
  if (!text) return -1;
  wchar_t* copy = qfcppCopyText(this, bgrStripOverlay(text, nullptr));
  if (!copy) return -1;
  if (name) Free(name);
  name = copy;
  Changed();
  return 0;
}

// Changes only the displayed text; bgrGraphFindSeries still finds the series by its old name.
int32_t BGRSERIES::Rename(const wchar_t* text) {
  if (!text || !nameText) return -1;
  nameText->text = text;
  Changed();
  return 0;
}

// Derives line style and symbol from the graph kind and series index. Line graphs get style 0 and
// a symbol, scatter graphs style 5 and a symbol, other kinds style 5 and none. An overlay on a
// kind outside line, pie and scatter is then given the line look: style 0 and a symbol. A symbol
// loaded from a file is kept throughout.
void BGRSERIES::ApplyKindStyle(int32_t kind, int32_t index) {
  lineStyle = kind == kLine ? 0 : 5;
  if (symbol != BGR_SYMBOL_FILE) SetSymbol(kind == kLine || kind == kScatter ? qfcppSymbolCode(index) : 0);
  if (lineFamily(kind)) {
    // These kinds have no overlays, so the flag is dropped for good: a later change to another
    // kind does not bring it back.
    overlay = 0;
  } else if (overlay) {
    lineStyle = 0;
    if (symbol != BGR_SYMBOL_FILE) SetSymbol(qfcppSymbolCode(index));
  }
  Changed();
}

// Returns 0 when the symbol is set, -1 for the file code, which needs SetSymbolFile and changes
// nothing here, and -2 when no bitmap could be loaded. After -2 the code stays in symbol and the
// bitmap is null.
int32_t BGRSERIES::SetSymbol(int32_t code) {
  if (code == BGR_SYMBOL_FILE) return -1;
  if (symbolFile) Free(symbolFile);
  symbolFile = nullptr;
  if (symbolBitmap) symbolBitmap->Delete();
  symbolBitmap = nullptr;
  symbol = code;
  if (code == 0) return 0;
  wchar_t resource[64] = {};
  // The string table maps a code to its bitmap resource name: code 3 reads string 2503.
  if (code < 0 || LoadStringW(gvDialogModule(), kSymbolNames + code, resource, 64) <= 0) return -2;
  symbolBitmap = new (this) QFCPPBITMAP(gvDialogModule(), root ? &root->bitmaps : nullptr, resource);
  if (symbolBitmap && symbolBitmap->instance) return 0;
  if (symbolBitmap) symbolBitmap->Delete();
  symbolBitmap = nullptr;
  return -2;
}

// A null file removes the symbol. Otherwise the symbol code becomes 77 even if the bitmap does not
// load, and the -1 result is what tells the caller.
int32_t BGRSERIES::SetSymbolFile(const wchar_t* file) {
  if (symbolBitmap) symbolBitmap->Delete();
  symbolBitmap = nullptr;
  if (symbolFile) Free(symbolFile);
  symbolFile = nullptr;
  if (!file) {
    symbol = 0;
    return 0;
  }
  symbolFile = qfcppCopyText(this, file);
  symbol = BGR_SYMBOL_FILE;
  symbolBitmap = new (this) QFCPPBITMAP(nullptr, root ? &root->bitmaps : nullptr, file);
  return symbolBitmap && symbolBitmap->instance ? 0 : -1;
}

BGRITEM* BGRSERIES::Point(int32_t index) const {
  return index >= 1 && index <= points.count ? static_cast<BGRITEM*>(points.GetAt(index)) : nullptr;
}

// An index beyond the end is allowed; SetAt places the item there and the slots between hold no
// point. The table returns 0 on failure, and the new item must then be deleted here.
BGRITEM* BGRSERIES::MakePoint(int32_t index) {
  if (index < 1) return nullptr;
  if (BGRITEM* held = Point(index)) return held;
  auto* item = new (this) BGRITEM(root, context);
  if (!item) return nullptr;
  if (points.SetAt(index, item) == 0) {
    item->Delete();
    return nullptr;
  }
  return item;
}

// Moves the points from this position on up by one, in this series only. It does not mark the
// graph stale; the callers here do so through the SetValues that follows.
int32_t BGRSERIES::InsertEmptyPoint(int32_t position) {
  if (position < 1) return -1;
  if (position > points.count) return 0;  // nothing stands there to move
  auto* item = new (this) BGRITEM(root, context);
  if (!item) return -1;
  if (points.Insert(item, position) == 0) {
    item->Delete();
    return -1;
  }
  return 0;
}

int32_t BGRSERIES::DeletePoint(int32_t index) {
  if (index < 1 || index > points.count) return -1;
  // The item is deleted before its slot is removed, while the table can still give its address. A
  // null slot is removed too, so later points move down either way.
  if (BGRITEM* item = Point(index)) item->Delete();
  points.RemoveAt(index);
  Changed();
  return 0;
}

// Empties the values but keeps the item and its slot, so later points stay with their categories.
int32_t BGRSERIES::ClearPoint(int32_t index) {
  BGRITEM* item = Point(index);
  if (!item) return -1;
  item->ClearValues();
  Changed();
  return 0;
}

// Leaves the table empty without marking the graph stale, so a caller that wants a redraw must
// mark it.
void BGRSERIES::ClearData() {
  for (int32_t i = points.count; i >= 1; --i)
    if (BGRITEM* item = Point(i)) item->Delete();
  points.RemoveAll();
}

int32_t BGRSERIES::SwapPoints(int32_t a, int32_t b) {
  if (a < 1 || b < 1) return -1;
  const int32_t high = a > b ? a : b;
  if ((a < b ? a : b) > points.count) return 0;  // both slots empty
  // Swap needs both slots to exist. With 4 points, swapping 2 and 6 first stores null at 6, and
  // point 2 then moves there.
  if (high > points.count && points.SetAt(high, nullptr) == 0) return -1;
  return points.Swap(a, b) ? 0 : -1;
}

int32_t BGRSERIES::SetValues(int32_t index, const QFCPPDATA* x, const QFCPPDATA* y) {
  BGRITEM* item = MakePoint(index);
  if (!item || item->SetValues(x, y) != 0) return -1;
  // A value of the kind that dataDisplay formats borrows the series' definition, so one format
  // serves all such points. An owned definition is deleted first, and the cleared flag keeps the
  // point from deleting the shared one.
  if (item->second && dataDisplay && item->second->TypeCode() == dataDisplay->formatKind) {
    if (item->second->ownsDisplayDef && item->second->displayDef) item->second->displayDef->Delete();
    item->second->displayDef = dataDisplay;
    item->second->ownsDisplayDef = 0;
  }
  Changed();
  return index;
}

// Builds temporary value objects and hands them to SetValues, which stores copies; both are
// therefore deleted here whatever the result.
int32_t BGRSERIES::SetNumbers(int32_t index, const double* x, double y) {
  auto* value = new (this) QFCPPDOUBLE(dataDisplay, y);
  auto* first = x ? new (this) QFCPPDOUBLE(dataDisplay, *x) : nullptr;
  // Refuses when either needed allocation failed, so a point never loses its x unnoticed.
  const int32_t result = value && (!x || first) ? SetValues(index, first, value) : -1;
  if (value) value->Delete();
  if (first) first->Delete();
  return result;
}

double BGRSERIES::Sum() const {
  double sum = 0;
  bool counted = false;
  for (int32_t i = 1; i <= points.count; ++i) sum += numberAt(Point(i), i, &counted);
  return sum;
}

double BGRSERIES::SignedSum(int sign) const {
  double sum = 0;
  for (int32_t i = 1; i <= points.count; ++i) {
    const BGRITEM* item = Point(i);
    double value = 0;
    // Unlike Sum, values without a numeric reading are left out instead of counting as their
    // position.
    if (item && !item->noValue && item->second && item->second->GetDouble(&value) == 0 && value * sign > 0)
      sum += value;
  }
  return sum;
}

namespace {

// Selects y for 0 and x for anything else; null points and missing items give null.
const QFCPPDATA* valueOf(const BGRITEM* item, int which) {
  if (!item || item->noValue) return nullptr;
  return which == 0 ? item->second : item->first;
}

// A value that cannot be read as a number is not negative, so Smallest keeps it even when asked
// for non-negative values.
bool negative(const QFCPPDATA* value) {
  double number = 0;
  return value->GetDouble(&number) == 0 && number < 0;
}

}  // namespace

// The result belongs to its point and is valid only while that point keeps its value. Of equal
// values the first is returned.
const QFCPPDATA* BGRSERIES::Smallest(int which, bool nonNegative) const {
  const QFCPPDATA* best = nullptr;
  for (int32_t i = 1; i <= points.count; ++i) {
    const QFCPPDATA* value = valueOf(Point(i), which);
    if (!value || (nonNegative && negative(value))) continue;
    if (!best || value->Compare(best) < 0) best = value;
  }
  return best;
}

const QFCPPDATA* BGRSERIES::Largest(int which) const {
  const QFCPPDATA* best = nullptr;
  for (int32_t i = 1; i <= points.count; ++i) {
    const QFCPPDATA* value = valueOf(Point(i), which);
    if (value && (!best || value->Compare(best) > 0)) best = value;
  }
  return best;
}

// An item set to inherit (88) reports the series' code and bitmap; any other kind reports its own
// marker.
int32_t BGRSERIES::PointSymbol(int32_t index, const QFCPPBITMAP** bitmap) const {
  const BGRITEM* item = Point(index);
  if (bitmap) *bitmap = nullptr;
  if (!item) return BGR_NO_CODE;
  if (item->markerKind == BGR_INHERIT) {
    if (bitmap) *bitmap = symbolBitmap;
    return symbol;
  }
  if (bitmap) *bitmap = item->marker;
  return item->markerKind;
}

int32_t BGRSERIES::PointIsNull(int32_t index) const {
  const BGRITEM* item = Point(index);
  return item ? item->noValue : 1;
}

const QFCPPBITMAP* ItemMarker(const BGRSERIES* series, int32_t index) {
  const QFCPPBITMAP* bitmap = nullptr;
  if (!series || series->PointSymbol(index, &bitmap) == BGR_NO_CODE) return nullptr;
  return bitmap;
}

// Graph-level operations.

BGRSERIES* bgrGraphSeries(const BGRGRAPH* graph, int32_t index) {
  return graph && index >= 1 && index <= graph->SeriesCount() ? graph->SeriesAt(index) : nullptr;
}

int32_t bgrGraphSeriesCount(const BGRGRAPH* graph) { return graph ? graph->SeriesCount() : 0; }

// Returns the index of the first match, or -1. The overlay prefix is ignored, so an overlay and a
// plain series cannot be told apart by name.
int32_t bgrGraphFindSeries(const BGRGRAPH* graph, const wchar_t* name) {
  if (!graph || !name) return -1;
  for (int32_t i = 1; i <= graph->SeriesCount(); ++i)
    if (const BGRSERIES* s = graph->SeriesAt(i); s && bgrSeriesNamesEqual(s->Name(), name)) return i;
  return -1;
}

namespace {

// Gives the series the palette colour of its index, with a shade of half its brightness, and then
// the symbol and line style for that index. A series without its own context is left alone, style
// included.
void colourSeries(BGRGRAPH* graph, BGRSERIES* series, int32_t index) {
  if (!series->context) return;
  const uint32_t fill = qfcppPaletteColour(index);
  series->context->SetColour(QFCPP_FOREGROUND, fill);
  series->context->SetColour(QFCPP_BACKGROUND, graph->Colour(QFCPP_FOREGROUND));
  series->context->SetColour(QFCPP_SHADE, half(fill));
  series->ApplyKindStyle(graphKind(graph), index);
}

// A sorted graph ignores the requested position. In ascending order (1), "B" goes between "A" and
// "C" at 2; in descending order (2), the scan from the end also puts it at 2, between "C" and "A".
// Unsorted, 0 means at the end.
int32_t insertPosition(const BGRGRAPH* graph, const wchar_t* name, int32_t position) {
  const int32_t count = graph->SeriesCount();
  const wchar_t* bare = bgrStripOverlay(name, nullptr);
  if (graph->seriesSort == 1) {
    for (int32_t i = 1; i <= count; ++i)
      if (wcscmp(graph->SeriesAt(i)->Name(), bare) > 0) return i;
    return count + 1;
  }
  if (graph->seriesSort == 2) {
    for (int32_t i = count; i >= 1; --i)
      if (wcscmp(graph->SeriesAt(i)->Name(), bare) > 0) return i + 1;
    return 1;
  }
  return position == 0 ? count + 1 : position;
}

}  // namespace

void bgrGraphReassignColours(BGRGRAPH* graph) {
  if (!graph) return;
  for (int32_t i = 1; i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* s = graph->SeriesAt(i)) colourSeries(graph, s, i);
}

// Returns the 1-based index of the series, or -1. A name already present returns its index, and
// neither position nor overlay flag of that series changes.
int32_t bgrGraphAddSeries(BGRGRAPH* graph, const wchar_t* name, int32_t position) {
  if (!graph || !name || position < 0) return -1;
  const int32_t existing = bgrGraphFindSeries(graph, name);
  if (existing > 0) return existing;
  const int32_t count = graph->SeriesCount();
  // Positions past the end close up so no gaps arise: with 3 series, 9 becomes 4.
  if (position > count) position = count + 1;
  position = insertPosition(graph, name, position);
  auto* series =
      new (graph) BGRSERIES(graph, graph->root, graph->context, graph->graphDisplay, name, position, graphKind(graph));
  if (!series) return -1;
  if (!graph->series.pool) {  // a member table takes its blocks from the graph's pool
    graph->series.pool = graph->pool;
    graph->series.subPool = graph->subPool;
  }
  // The graph holds the series only once the table has taken it; until then a failure must delete
  // it here.
  if (graph->series.Insert(series, position) == 0) {
    series->Delete();
    return -1;
  }
  // The points of existing categories: a new series has as many slots, all empty.
  if (position <= count) bgrGraphReassignColours(graph);
  else colourSeries(graph, series, position);
  markChanged(graph);
  return position;
}

// Later series move down by one, so all are recoloured to match their new indexes.
int32_t bgrGraphDeleteSeries(BGRGRAPH* graph, int32_t index) {
  BGRSERIES* series = bgrGraphSeries(graph, index);
  if (!series) return -1;
  series->Delete();
  graph->series.RemoveAt(index);
  bgrGraphReassignColours(graph);
  markChanged(graph);
  return 0;
}

// Data.

namespace {

bool scatter(const BGRSERIES* series) { return graphKind(series->graph) == kScatter; }

// The category index of a value: found, or inserted at `index` (0: by the list's own order).
int32_t categoryIndex(BGRSERIES* series, const QFCPPDATA* value, int32_t index, bool insert) {
  BGRCATEGORY* categories = series->graph ? series->graph->categories : nullptr;
  if (!categories) return -1;
  const int32_t found = categories->Find(value);
  if (found > 0 && !insert) return found;
  if (found > 0) return found;
  return categories->Add(value, index, 0);
}

QFCPPTEXT* textValue(const QFCPPMEM* owner, const wchar_t* text) { return new (owner) QFCPPTEXT(nullptr, text); }

}  // namespace

// Outside scatter graphs x names a category and its index decides the point; the given index only
// places a category not yet known. If "May" is category 3, a call with index 7 still writes point
// 3. Without a category, index 0 appends.
int32_t bgrSeriesSetPoint(BGRSERIES* series, int32_t index, const QFCPPDATA* x, const QFCPPDATA* y) {
  if (!series || index < 0) return -1;
  if (!scatter(series) && x) {
    index = categoryIndex(series, x, index, false);
    if (index < 1) return -1;
    // The category table holds the label, so the point itself stores no x.
    x = nullptr;
  } else if (index == 0) {
    index = series->PointCount() + 1;
  }
  return series->SetValues(index, scatter(series) ? x : nullptr, y);
}

// Refuses scatter graphs, whose points have no categories. The label object serves only the
// category lookup and is deleted before the number is stored.
int32_t bgrSeriesSetValue(BGRSERIES* series, int32_t index, const wchar_t* category, double value) {
  if (!series || scatter(series) || index < 0) return -1;
  if (category) {
    QFCPPTEXT* label = textValue(series, category);
    if (!label) return -1;
    index = categoryIndex(series, label, index, false);
    label->Delete();
    if (index < 1) return -1;
  } else if (index == 0) {
    index = series->PointCount() + 1;
  }
  return series->SetNumbers(index, nullptr, value);
}

int32_t bgrSeriesSetXY(BGRSERIES* series, int32_t index, double x, double y) {
  if (!series || index < 1) return -1;
  return series->SetNumbers(index, &x, y);
}

// Position 0 or one past the last point moves nothing and is handled as a set.
int32_t bgrSeriesInsertPoint(BGRSERIES* series, int32_t position, const QFCPPDATA* x, const QFCPPDATA* y) {
  if (!series || position < 0) return -1;
  if (position == 0 || position > series->PointCount()) return bgrSeriesSetPoint(series, position, x, y);
  if (scatter(series)) {
    if (!x || series->InsertEmptyPoint(position) != 0) return -1;
    return series->SetValues(position, x, y);
  }
  if (x) {
    BGRCATEGORY* categories = series->graph ? series->graph->categories : nullptr;
    // The category table shifts the points of every series itself, so InsertEmptyPoint must not be
    // called here: this series would shift twice.
    const int32_t at = categories ? categories->InsertAt(x, position, 0) : -1;
    if (at < 1) return -1;
    return series->SetValues(at, nullptr, y);
  }
  // Without a category only this series shifts, and its later points move to the next category.
  if (series->InsertEmptyPoint(position) != 0) return -1;
  return series->SetValues(position, nullptr, y);
}

int32_t bgrSeriesInsertValue(BGRSERIES* series, int32_t position, const wchar_t* category, double value) {
  if (!series) return -1;
  auto* number = new (series) QFCPPDOUBLE(series->dataDisplay, value);
  QFCPPTEXT* label = category ? textValue(series, category) : nullptr;
  const int32_t result = number && (!category || label) ? bgrSeriesInsertPoint(series, position, label, number) : -1;
  if (label) label->Delete();
  if (number) number->Delete();
  return result;
}

// A position past the end appends: with 5 points, position 8 writes point 6, where
// bgrSeriesInsertPoint would write point 8.
int32_t bgrSeriesInsertXY(BGRSERIES* series, int32_t position, double x, double y) {
  if (!series || position < 0) return -1;
  if (position == 0 || position > series->PointCount()) return series->SetNumbers(series->PointCount() + 1, &x, y);
  if (series->InsertEmptyPoint(position) != 0) return -1;
  return series->SetNumbers(position, &x, y);
}

int32_t bgrGraphAdjustAxisType(BGRGRAPH* graph, int32_t axisKind, int32_t type) {
  if (!graph) return 0;
  BGRAXIS* axis = axisKind == BGR_AXIS_SERIES     ? graph->seriesAxis
                  : axisKind == BGR_AXIS_CATEGORY ? graph->categoryAxis
                                                  : graph->valueAxis;
  if (axisKind == BGR_AXIS_SERIES) return type == 0 || type == QFCPP_TYPE_TEXT ? 1 : 0;
  if (axisKind == BGR_AXIS_VALUE && type == QFCPP_TYPE_TEXT) return 0;
  // Tested before axisChangesAllowed, so data of the axis's present type is accepted even when
  // type changes are not allowed.
  if (!axis || type == 0 || type == axis->dataType) return 1;
  if (!graph->axisChangesAllowed) return 0;
  if (axisKind == BGR_AXIS_CATEGORY) {
    if (graph->kind == static_cast<uint32_t>(kScatter) && type == QFCPP_TYPE_TEXT) return 0;
    return axis->SetDataType(type) >= 0 ? 1 : 0;
  }
  if (type == QFCPP_TYPE_TEXT) return 0;
  // Pie slices and stacked values are added up, so their value axis takes only numbers.
  if ((graph->kind == static_cast<uint32_t>(kPie) || graph->stacked) && type != QFCPP_TYPE_NUMBER) return 0;
  return axis->SetDataType(type) >= 0 ? 1 : 0;
}

int32_t bgrGraphAdjustAxisTypes(BGRGRAPH* graph, int32_t xType, int32_t yType) {
  if (!graph) return 0;
  // These refusals repeat rules of the single-axis function so that an unsuitable y type is caught
  // before the category axis has been changed.
  if (graph->kind == static_cast<uint32_t>(kScatter) && xType == QFCPP_TYPE_TEXT) return 0;
  if (yType == QFCPP_TYPE_TEXT) return 0;
  if ((graph->kind == static_cast<uint32_t>(kPie) || graph->stacked) && yType != 0 && yType != QFCPP_TYPE_NUMBER)
    return 0;
  return bgrGraphAdjustAxisType(graph, BGR_AXIS_CATEGORY, xType) && bgrGraphAdjustAxisType(graph, BGR_AXIS_VALUE, yType)
             ? 1
             : 0;
}

namespace {

// Returns the point's index, or -1 for a bad series or position or a failed store, -2 for an
// unknown kind, -3 for missing records or an unreadable x, -4 for an unreadable value and -5 when
// an axis refuses the type.
int32_t changeData(BGRSERIES* series, int32_t position, const QFCPPVALUERECORD* records, int32_t kind, bool insert) {
  if (!series || position < 0) return -1;
  if (kind != 1 && kind != 2) return -2;
  if (!records) return -3;
  const QFCPPVALUERECORD* yRecord = kind == 2 ? &records[1] : &records[0];
  const QFCPPVALUERECORD* xRecord = kind == 2 ? &records[0] : nullptr;
  // Modifying with a null value clears the point and ignores any x record; the position comes back
  // even if no point was there. An insert goes on, since it still has to make room.
  if ((yRecord->flags & 1) && !insert) {
    series->ClearPoint(position);
    return position;
  }
  QFCPPDATA* x = nullptr;
  QFCPPDATA* y = nullptr;
  if (xRecord && !(xRecord->flags & 1) && qfcppValueFromRecord(series, nullptr, xRecord, &x) != 0) return -3;
  // A NULL number or date-time category is a category of its own, of the axis's kind.
  if (xRecord && (xRecord->flags & 1) && !scatter(series)) {
    const BGRAXIS* axis = series->graph ? series->graph->categoryAxis : nullptr;
    qfcppNullFromRecord(series, nullptr, xRecord, axis ? axis->dataType : 0, &x);
  }
  if (!(yRecord->flags & 1) && qfcppValueFromRecord(series, series->dataDisplay, yRecord, &y) != 0) {
    if (x) x->Delete();
    return -4;
  }
  int32_t result = -5;
  // An absent value passes type 0, which leaves its axis as it is. The axes must agree before
  // anything is stored, so a refused type leaves the points untouched.
  const int32_t accepted = kind == 2
                               ? bgrGraphAdjustAxisTypes(series->graph, x ? x->TypeCode() : 0, y ? y->TypeCode() : 0)
                               : bgrGraphAdjustAxisType(series->graph, BGR_AXIS_VALUE, y ? y->TypeCode() : 0);
  if (accepted)
    result = insert ? bgrSeriesInsertPoint(series, position, x, y) : bgrSeriesSetPoint(series, position, x, y);
  if (x) x->Delete();
  if (y) y->Delete();
  return result;
}

}  // namespace

int32_t bgrSeriesModifyData(BGRSERIES* series, int32_t position, const QFCPPVALUERECORD* records, int32_t kind) {
  return changeData(series, position, records, kind, false);
}

int32_t bgrSeriesInsertData(BGRSERIES* series, int32_t position, const QFCPPVALUERECORD* records, int32_t kind) {
  return changeData(series, position, records, kind, true);
}
