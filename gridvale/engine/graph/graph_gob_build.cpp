// A graph object's graph: made from the object's attributes and the report's rows,
// kept in the object's record, reused for the whole report and made again for a page,
// painted and freed through the requests the lower folders call.
#include <windows.h>

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/agg.h"
#include "expr/attr_eval.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "expr/group_nodes.h"
#include "rowdata/group_breaks.h"
#include "kxcommon/kc_decimal.h"
#include "expr/modify_context.h"
#include "gobs/gob_graph.h"
#include "gobs/graph_requests.h"
#include "graph/graph_handles.h"
#include "layout/colours.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

GVGraphGobRecord* graphOf(GVGobRecord* gob) {
  return gob && gob->kind == GV_GOB_GRAPH ? reinterpret_cast<GVGraphGobRecord*>(gob) : nullptr;
}

BGRGRAPH* keptGraph(const GVGraphGobRecord* r) {
  return r->instanceCount > 0 && r->instances && r->instances[0] ? static_cast<BGRGRAPH*>(r->instances[0]->graph)
                                                                 : nullptr;
}

void freeGraphs(GVInstance* instance, GVGobRecord* gob) {
  GVGraphGobRecord* r = graphOf(gob);
  if (!instance || !r || r->instanceCount == 0 || (r->graphState & GV_GRAPHSTATE_PAINTING)) return;
  for (int32_t i = 0; i < r->instanceCount && r->instances; ++i) {
    if (!r->instances[i]) continue;
    if (r->instances[i]->graph) bgrDestroyGraph(static_cast<BGRGRAPH*>(r->instances[i]->graph));
    KcPoolFree(instance->pool, r->instances[i]);
  }
  KcPoolFree(instance->pool, r->instances);
  r->instances = nullptr;
  r->instanceCount = 0;
}

// The report's graph type codes 1-17 as the engine's.
int32_t engineType(int32_t type) {
  if (type >= 1 && type <= 14) return type - 1;
  if (type == 15 || type == 16) return type;
  if (type == 17) return 14;
  return 1;
}

// The expressions of a list (code 182), or none.
struct List {
  const GVExprList* list = nullptr;
  explicit List(const GVExprNode* node)
      : list(node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node) : nullptr) {}
  int Count() const { return list ? list->count : 0; }
  // The tree of entry min(i, count - 1), or null.
  const GVExprNode* At(int i) const {
    if (!list || list->count == 0) return nullptr;
    const GVExprNode* value = list->values[std::min<int>(i, list->count - 1)];
    if (!value) return nullptr;
    const GVExprValue* v = reinterpret_cast<const GVExprValue*>(value);
    return v->tree ? v->tree : value;
  }
};

int compareDates(const KcDateTime& a, const KcDateTime& b) {
  const int64_t ka = ((((int64_t{a.year} * 12 + a.month) * 32 + a.day) * 256 + a.hour) * 64 + a.minute) * 64 + a.second;
  const int64_t kb = ((((int64_t{b.year} * 12 + b.month) * 32 + b.day) * 256 + b.hour) * 64 + b.minute) * 64 + b.second;
  if (ka != kb) return ka < kb ? -1 : 1;
  return a.microseconds < b.microseconds ? -1 : a.microseconds > b.microseconds ? 1 : 0;
}

// One evaluated value of a row, kept for the comparison and the data record.
struct Value {
  uint16_t typeClass = GV_CLASS_NONE;
  bool isNull = true;
  double number = 0;
  KcDateTime datetime{};
  std::wstring text;

  static Value Of(GVInstance* instance, const GVExprNode* tree, int32_t row) {
    Value v;
    if (!tree) return v;
    GVEvalContext context;
    gvEvalContextInit(&context, instance, row, 0);
    GVEvalResult result{};
    v.typeClass = gvEvalValue(tree, &context, &result);
    v.isNull = result.isNull != 0;
    switch (v.typeClass) {
      case GV_CLASS_NUMBER:
        v.number = result.number;
        v.isNull = v.isNull || gvIsNoValue(result.number);
        break;
      case GV_CLASS_DECIMAL:
        v.typeClass = GV_CLASS_NUMBER;
        KcDecToDouble(&v.number, &result.decimal);
        break;
      case GV_CLASS_DATE:
      case GV_CLASS_TIME:
        v.datetime = result.datetime;
        break;
      case GV_CLASS_BOOLEAN:
        v.typeClass = GV_CLASS_STRING;
        v.text = result.boolean ? L"true" : L"false";
        v.isNull = false;
        break;
      default:
        v.typeClass = GV_CLASS_STRING;
        if (result.text) v.text = gvTextOf(result.text);
        else v.isNull = true;
        break;
    }
    gvEvalResultRelease(instance, &result);
    return v;
  }

  int Compare(const Value& o) const {
    if (isNull || o.isNull) return isNull == o.isNull ? 0 : isNull ? -1 : 1;
    if (typeClass == GV_CLASS_NUMBER && o.typeClass == GV_CLASS_NUMBER)
      return number < o.number ? -1 : number > o.number ? 1 : 0;
    if (typeClass == o.typeClass && (typeClass == GV_CLASS_DATE || typeClass == GV_CLASS_TIME))
      return compareDates(datetime, o.datetime);
    const int c = wcscmp(text.c_str(), o.text.c_str());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }

  // The engine's value record over this value (which must outlive it).
  BGRVALUE Record() const {
    BGRVALUE record{};
    record.flags = static_cast<uint16_t>(0x0D00 | (isNull ? 1 : 0));
    switch (typeClass) {
      case GV_CLASS_NUMBER:
        record.type = 4;
        record.value.p = const_cast<double*>(&number);
        break;
      case GV_CLASS_TIME:
        record.type = 13;
        record.value.p = const_cast<KcDateTime*>(&datetime);
        break;
      case GV_CLASS_DATE:
        record.type = 14;
        record.value.p = const_cast<KcDateTime*>(&datetime);
        break;
      default:
        record.type = 6;
        record.value.p = const_cast<wchar_t*>(text.c_str());
        break;
    }
    return record;
  }
};

// The axis data type of a list's first expression.
int32_t axisType(GVInstance* instance, const List& list, int32_t row) {
  const GVExprNode* tree = list.At(0);
  if (!tree) return 0;
  switch (Value::Of(instance, tree, row).typeClass) {
    case GV_CLASS_NUMBER:
      return 2;
    case GV_CLASS_DATE:
      return 3;
    case GV_CLASS_TIME:
      return 5;
    default:
      return 1;
  }
}

std::wstring seriesText(GVInstance* instance, const GVExprNode* tree, int32_t row) {
  if (!tree) return std::wstring();
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, 0);
  GVTextValue* text = gvEvalAsText(&context, tree);
  std::wstring result = gvTextOf(text) ? gvTextOf(text) : L"";
  gvTextRelease(instance, text);
  return result;
}

bool holdsAggregate(const GVExprNode* tree) { return tree && gvExprHasAggregate(tree); }

// The points of series index `index` over the rows of the loading buffer [0, count).
void loadSeries(GVInstance* instance, GVGraphGobRecord* r, BGRGRAPH* graph, GVDataBuffer* buffer, int index) {
  const List categories(r->category), values(r->values), series(r->series);
  const GVExprNode* x = categories.At(index);
  const GVExprNode* y = values.At(index);
  const GVExprNode* s = series.Count() > index ? series.At(index) : nullptr;
  const int32_t count = buffer->rowCount;
  if (!x || !y || count <= 0) return;
  const bool aggregates = holdsAggregate(y);
  const bool everyRow = !aggregates && !s;
  // Rows that compare equal come together: sorted, or grouped in order of appearance.
  struct Key {
    void** row;
    Value series, category;
    int32_t first;  // the first appearance of its series and category
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    keys.push_back({buffer->rows[i], Value::Of(instance, s, i), Value::Of(instance, x, i), i});
  if (!everyRow) {
    const bool sorted = r->categorySort && gvEvalAttrLong(instance, r->categorySort) != 0;
    if (!sorted) {
      // Each pair's first appearance, found through an ordered index of the pairs.
      auto less = [&](size_t a, size_t b) {
        const int bySeries = keys[a].series.Compare(keys[b].series);
        return bySeries ? bySeries < 0 : keys[a].category.Compare(keys[b].category) < 0;
      };
      std::map<size_t, int32_t, decltype(less)> seen(less);
      for (size_t i = 0; i < keys.size(); ++i) keys[i].first = seen.emplace(i, static_cast<int32_t>(i)).first->second;
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
      const int bySeries = a.series.Compare(b.series);
      if (bySeries) return bySeries < 0;
      if (sorted) return a.category.Compare(b.category) < 0;
      return a.first < b.first;
    });
    for (int32_t i = 0; i < count; ++i) buffer->rows[i] = keys[static_cast<size_t>(i)].row;
  }
  // The graph type whose rows are each a point even where their keys are equal.
  const bool pointPerRow = engineType(r->graphType ? gvEvalAttrLong(instance, r->graphType) : 0) == 13;
  int32_t seriesIndex = -1;
  std::wstring seriesName;
  auto close = [&](int32_t start, int32_t end) {
    // The series value at the group's first row, as text, names the series.
    const std::wstring shown = seriesText(instance, s, start);
    if (seriesIndex < 0 || shown != seriesName) {
      seriesName = shown;
      seriesIndex = bgrFindSeries(graph, seriesName.c_str());
      if (seriesIndex <= 0) seriesIndex = bgrAddSeries(graph, seriesName.c_str(), 0);
    }
    if (seriesIndex <= 0) return;
    gvEvaluateGobAggregates(instance, &r->head, start, end);
    GVEvalRowScope scope(instance, start);
    const Value vx = Value::Of(instance, x, start), vy = Value::Of(instance, y, start);
    const BGRVALUE pair[2] = {vx.Record(), vy.Record()};
    bgrInsertData(graph, seriesIndex, 0, pair, 2);
  };
  int32_t start = 0;
  for (int32_t i = 1; i < count; ++i) {
    const Key& a = keys[static_cast<size_t>(i - 1)];
    const Key& b = keys[static_cast<size_t>(i)];
    const bool differs =
        everyRow || pointPerRow || a.series.Compare(b.series) != 0 || a.category.Compare(b.category) != 0;
    if (!differs) continue;
    close(start, i);
    start = i;
  }
  close(start, count);
}

void* buildGraph(GVInstance* instance, GVGobRecord* gob, int32_t width, int32_t height, HDC) {
  GVGraphGobRecord* r = graphOf(gob);
  if (!instance || !r) return nullptr;
  GVEvalRowScope saved(instance, instance->evalRow);
  const bool wholeReport = r->range == 0;
  if (wholeReport)
    if (BGRGRAPH* kept = keptGraph(r)) return kept;
  freeGraphs(instance, gob);
  GVTableData* table = instance->rowData;
  GVDataBuffer* buffer = table ? table->BufferByKind(0) : nullptr;
  int32_t first = 0, end = buffer ? buffer->rowCount : 0;
  if (r->range < 0 && table) {
    first = table->firstShownRow;
    end = first < 0 || table->lastShownRow < first ? 0 : std::min(end, table->lastShownRow + 1);
    if (first < 0) first = 0;
  }
  if (r->range > 0 && end > 0) {
    // The group of level `range` (or an outer one) that holds the current row.
    const int32_t level = r->range - 1;
    // Rows whose group runs were never worked out get them now.
    if (gvGroupNodes(instance) && !gvRowGroupRecord(instance, 0)) gvComputeGroupBreaks(instance, 0);
    auto startsGroup = [&](int32_t row) {
      const GVGroupRowRecord* breaks = gvRowGroupRecord(instance, row);
      return breaks && breaks->starting && breaks->starting->level <= level;
    };
    const int32_t current = std::clamp(instance->evalRow, 0, end - 1);
    first = current;
    while (first > 0 && !startsGroup(first)) --first;
    int32_t next = current + 1;
    while (next < end && !startsGroup(next)) ++next;
    end = next;
  }
  if (end < first) end = first;

  BGRGRAPH* graph = bgrCreateReportGraph(instance, nullptr, instance->window, width, height);
  if (!graph) return nullptr;
  auto** list = static_cast<GVGraphInstance**>(gvInstanceAlloc(instance, sizeof(GVGraphInstance*)));
  auto* entry = list ? static_cast<GVGraphInstance*>(gvInstanceAlloc(instance, sizeof(GVGraphInstance))) : nullptr;
  if (!entry) {
    KcPoolFree(instance->pool, list);
    bgrDestroyGraph(graph);
    return nullptr;
  }
  entry->reserved = 0;
  entry->graph = graph;
  list[0] = entry;
  r->instances = list;
  r->instanceCount = 1;

  instance->evalRow = first < end ? first : 0;
  bgrSetGraphType(graph, engineType(r->graphType ? gvEvalAttrLong(instance, r->graphType) : 0));
  bgrSetGraphOption(graph, 0);
  if (r->color) bgrSetForeColor(graph, gvResolveColor(static_cast<uint32_t>(gvEvalAttrLong(instance, r->color))));
  for (auto [value, set] : {std::pair{r->backColor, &bgrSetBackColor}, std::pair{r->shadeColor, &bgrSetShadeColor}}) {
    if (!value) continue;
    const uint32_t colour = static_cast<uint32_t>(gvEvalAttrLong(instance, value));
    set(graph, colour & 0x20000000u ? colour : gvResolveColor(colour));
  }
  struct Setter {
    GVExprNode* value;
    int32_t(GV_STDCALL* set)(BGRGRAPH*, int32_t);
  };
  for (const Setter& s : {Setter{r->perspective, bgrSetPerspective}, Setter{r->rotation, bgrSetRotation},
                          Setter{r->depth, bgrSetDepth}, Setter{r->elevation, bgrSetElevation},
                          Setter{r->spacing, bgrSetSpacing}, Setter{r->overlapPercent, bgrSetOverlapPercent}})
    if (s.value) s.set(graph, gvEvalAttrLong(instance, s.value));
  if (r->title) bgrSetTitle(graph, gvEvalAttrString(instance, r->title));
  bgrSetPlotNullData(graph, r->plotNullData && gvEvalAttrDouble(instance, r->plotNullData) != 0 ? 1 : 0);
  bgrSetRender3D(graph, r->render3d && gvEvalAttrDouble(instance, r->render3d) != 0 ? 1 : 0);
  const int32_t row = instance->evalRow;
  const List seriesList(r->series), categoryList(r->category);
  List valueList(r->values);
  if (seriesList.Count()) bgrSetSeriesAxisType(graph, axisType(instance, seriesList, row));
  if (categoryList.Count()) bgrSetCategoryAxisType(graph, axisType(instance, categoryList, row));
  if (valueList.Count()) bgrSetValueAxisType(graph, axisType(instance, valueList, row));
  const GVGraphAxisBlock* axes[3] = {&r->seriesAxis, &r->categoryAxis, &r->valuesAxis};
  for (int32_t axis = 0; axis < 3; ++axis)
    if (GVExprNode* label = axes[axis]->slot[GV_GAXIS_LABEL])
      bgrSetAxisLabel(graph, axis, gvEvalAttrString(instance, label));
  if (r->legend) {
    const int32_t legend = gvEvalAttrLong(instance, r->legend);
    bgrSetLegendLocation(graph, legend >= 0 && legend <= 3 ? legend : 4);
  }
  // The values' aggregate entries as their bound references name them (a report read
  // from an object image or given a new table has them where the binding put them).
  int32_t firstAggregate = 0, aggregateEnd = 0;
  auto findRange = [&](const List& values) {
    firstAggregate = aggregateEnd = 0;
    for (int i = 0; i < values.Count(); ++i) gvExprObjectAggregateRange(values.At(i), &firstAggregate, &aggregateEnd);
  };
  findRange(valueList);
  // References past the end of the object list (the list is not kept in an object image):
  // the values are read again from their text and bound afresh.
  const GVAggregateList* objectList = gvAggregateListOf(instance, GV_RANGE_OBJECT);
  if (aggregateEnd > (objectList ? objectList->count : 0) && gvRecompileExpr(instance, &r->values, 1)) {
    gvGraphGobBindAggregates(instance, &r->head);
    valueList = List(r->values);
    findRange(valueList);
  }
  r->firstAggregate = firstAggregate;
  r->aggregateEnd = aggregateEnd;
  if (first < end && buffer && categoryList.Count() && valueList.Count()) {
    // The range's rows in a copy that the buffer shows while the points are loaded, so
    // that a group's rows stand together for its aggregates.
    std::vector<void**> rows(buffer->rows + first, buffer->rows + end);
    void*** own = buffer->rows;
    const int32_t ownCount = buffer->rowCount;
    buffer->rows = rows.data();
    buffer->rowCount = static_cast<int32_t>(rows.size());
    const int seriesCount = seriesList.Count() ? seriesList.Count() : 1;
    for (int i = 0; i < seriesCount; ++i) loadSeries(instance, r, graph, buffer, i);
    buffer->rows = own;
    buffer->rowCount = ownCount;
  }
  return graph;
}

int32_t paintGraph(void* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  return graph ? bgrPaint(static_cast<BGRGRAPH*>(graph), dc, x, y, width, height) : -1;
}

void destroyViewWindow(void* graph) {
  if (graph) bgrDestroyViewWindow(static_cast<BGRGRAPH*>(graph));
}

const GVGraphGobRequests requests = {buildGraph, paintGraph, freeGraphs, destroyViewWindow};

}  // namespace

const GVGraphGobRequests& gvGraphGobRequests() { return requests; }
