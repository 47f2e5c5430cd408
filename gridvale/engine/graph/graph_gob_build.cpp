// A graph object's graph: made from the object's attributes and the report's rows,
// kept in the object's record, reused for the whole report and made again for a page,
// painted and freed through the requests the lower folders call.
#include <windows.h>

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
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
#include "control/paint_service.h"
#include "layout/colours.h"
#include "model/gridvale.h"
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
    v.Read(instance, tree, row);
    return v;
  }

  // The tree's value for the row into this value (its text's room kept for the next).
  void Read(GVInstance* instance, const GVExprNode* tree, int32_t row) {
    Value& v = *this;
    v.typeClass = GV_CLASS_NONE;
    v.isNull = true;
    v.number = 0;
    v.datetime = KcDateTime{};
    v.text.clear();
    if (!tree) return;
    GVEvalContext context;
    gvEvalContextInit(&context, instance, row, 0);
    // A text column is read as it is, without a text value of the pool.
    const int read = gvEvalColumnTextInto(tree, &context, &v.text);
    if (read >= 0) {
      v.typeClass = GV_CLASS_STRING;
      v.isNull = read == 0;
      return;
    }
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

  // The value's key for grouping, appended: values that compare equal have the same key.
  void AppendKey(std::wstring* key) const {
    if (isNull) {
      key->push_back(L'0');
      return;
    }
    auto bits = [&](const void* data, size_t bytes) {
      const auto* units = static_cast<const wchar_t*>(data);
      key->append(units, bytes / sizeof(wchar_t));
    };
    if (typeClass == GV_CLASS_NUMBER) {
      const double value = number == 0 ? 0.0 : number;  // -0 and 0 are one value
      key->push_back(L'N');
      bits(&value, sizeof value);
    } else if (typeClass == GV_CLASS_DATE || typeClass == GV_CLASS_TIME) {
      const int32_t fields[7] = {datetime.year,   datetime.month,  datetime.day,         datetime.hour,
                                 datetime.minute, datetime.second, datetime.microseconds};
      key->push_back(L'D');
      bits(fields, sizeof fields);
    } else {
      key->push_back(L'T');
      key->append(text);
      key->push_back(L'\0');
    }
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

// A null text category is a category: the one of the empty text, shown without a label,
// which rows with an empty text share (the graph's category list holds each text once).
Value& asCategory(Value& v) {
  if (v.isNull && v.typeClass == GV_CLASS_STRING) {
    v.isNull = false;
    v.text.clear();
  }
  return v;
}

// The axis data type of a list's first expression, from its first value that is not a
// NULL in rows [row, end) (a date alone is its own kind, which a NULL category takes).
int32_t axisType(GVInstance* instance, const List& list, int32_t row, int32_t end) {
  const GVExprNode* tree = list.At(0);
  if (!tree) return 0;
  Value value = Value::Of(instance, tree, row);
  while (value.isNull && ++row < end) value.Read(instance, tree, row);
  switch (value.typeClass) {
    case GV_CLASS_NUMBER:
      return 2;
    case GV_CLASS_DATE:
      return !value.isNull && value.datetime.year != KC_DT_NO_DATE && value.datetime.hour == KC_DT_NO_TIME ? 4 : 3;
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

// A group's series and category values.
struct GroupPair {
  Value series, category;
};

// The groups of a text category without a series, each found by the row's text as it is
// read (the same groups as the keys of both values give): an open-addressed table of the
// group numbers by the text's hash, the text compared with the group's category.
struct TextGroups {
  std::vector<GroupPair>* pairs = nullptr;
  std::vector<int32_t> slots;    // group + 1, 0 for a free slot; a power of two long
  std::vector<uint32_t> hashes;  // each group's hash
  int32_t group = -1;

  static void Skip(void*, const wchar_t*) {}
  static void Visit(void* data, const wchar_t* text) { static_cast<TextGroups*>(data)->Find(text); }

  size_t SlotOf(uint32_t hash) const { return (hash ^ (hash >> 15)) & (slots.size() - 1); }

  void Place(int32_t g) {
    const size_t mask = slots.size() - 1;
    size_t at = SlotOf(hashes[static_cast<size_t>(g)]);
    while (slots[at]) at = (at + 1) & mask;
    slots[at] = g + 1;
  }

  void Find(const wchar_t* text) {
    // A null text is the empty text's category (asCategory).
    const wchar_t* chars = text ? text : L"";
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; chars[length]; ++length) hash = (hash ^ static_cast<uint32_t>(chars[length])) * 16777619u;
    if (!slots.empty()) {
      const size_t mask = slots.size() - 1;
      for (size_t at = SlotOf(hash); slots[at]; at = (at + 1) & mask) {
        const int32_t g = slots[at] - 1;
        if (hashes[static_cast<size_t>(g)] != hash) continue;
        const std::wstring& held = (*pairs)[static_cast<size_t>(g)].category.text;
        if (held.size() == length && wmemcmp(held.data(), chars, length) == 0) {
          group = g;
          return;
        }
      }
    }
    group = static_cast<int32_t>(pairs->size());
    GroupPair pair;
    pair.category.typeClass = GV_CLASS_STRING;
    pair.category.isNull = false;
    pair.category.text.assign(chars, length);
    pairs->push_back(std::move(pair));
    hashes.push_back(hash);
    if (hashes.size() * 2 > slots.size()) {
      // Kept at most half full: made anew at twice the size.
      slots.assign(slots.empty() ? 64 : slots.size() * 2, 0);
      for (int32_t g = 0; g <= group; ++g) Place(g);
    } else {
      Place(group);
    }
  }
};

// The row-long arrays of a load.
struct LoadArrays {
  std::vector<int32_t> groupOf, groups;
  std::vector<void**> rows;
};

// The kept arrays for a load of up to kKeptRows rows: made anew for each load, arrays this
// long would be given back to the system and their pages faulted in again each time. A
// longer load, or one met while another holds them (another thread's, or an expression
// that builds a graph of its own), has arrays of its own.
class LoadArraysLease {
 public:
  static constexpr size_t kKeptRows = size_t{1} << 18;
  explicit LoadArraysLease(size_t count) {
    Kept& kept = TheKept();
    if (count <= kKeptRows && !kept.busy.exchange(true)) held_ = &kept;
  }
  ~LoadArraysLease() {
    if (held_) held_->busy.store(false);
  }
  LoadArraysLease(const LoadArraysLease&) = delete;
  LoadArraysLease& operator=(const LoadArraysLease&) = delete;
  LoadArrays& Use() { return held_ ? held_->arrays : own_; }

 private:
  struct Kept {
    std::atomic<bool> busy{false};
    LoadArrays arrays;
  };
  static Kept& TheKept() {
    static Kept kept;
    return kept;
  }
  Kept* held_ = nullptr;
  LoadArrays own_;
};

// The points of series index `index` over the rows of the loading buffer [0, count).
// Each row is evaluated once for its series and category and given the number of its
// group (its pair of values, numbered in order of first appearance); the rows are then
// placed group by group, in one pass, so that a group's rows stand together for its
// aggregates.
void loadSeries(GVInstance* instance, GVGraphGobRecord* r, BGRGRAPH* graph, GVDataBuffer* buffer, int index) {
  const List categories(r->category), values(r->values), series(r->series);
  const GVExprNode* x = categories.At(index);
  const GVExprNode* y = values.At(index);
  const GVExprNode* s = series.Count() > index ? series.At(index) : nullptr;
  const int32_t count = buffer->rowCount;
  if (!x || !y || count <= 0) return;
  const bool aggregates = holdsAggregate(y);
  const bool everyRow = !aggregates && !s;
  // The graph type whose rows are each a point even where their keys are equal.
  const bool pointPerRow = engineType(r->graphType ? gvEvalAttrLong(instance, r->graphType) : 0) == 13;
  LoadArraysLease lease(static_cast<size_t>(count));
  LoadArrays& arrays = lease.Use();
  std::vector<int32_t>& groupOf = arrays.groupOf;
  groupOf.assign(static_cast<size_t>(count), 0);
  int32_t groupCount = 0;
  // The object's aggregates summed as the rows are grouped, where their kinds allow;
  // else each group's rows are walked when it is loaded.
  GVGroupedObjectAggregates grouped;
  const bool inPass =
      aggregates && !everyRow && !pointPerRow && grouped.Begin(instance, r->firstAggregate, r->aggregateEnd);
  // The group of each loading place (its number in order of first appearance).
  std::vector<int32_t> order;
  if (everyRow) {
    for (int32_t i = 0; i < count; ++i) groupOf[static_cast<size_t>(i)] = i;
    groupCount = count;
  } else {
    // The groups' values, each group found by its key: the text of both values.
    using Pair = GroupPair;
    std::vector<Pair> pairs;
    std::unordered_map<std::wstring, int32_t> seen;
    std::wstring key;
    Value vs, vx;
    // A text column category without a series: each row's text is looked up as it is
    // read, without a copy or a key of its own.
    TextGroups texts;
    texts.pairs = &pairs;
    GVEvalContext context;
    gvEvalContextInit(&context, instance, 0, 0);
    const bool byText = !s && count > 0 && gvEvalColumnTextVisit(x, &context, TextGroups::Skip, nullptr) >= 0;
    for (int32_t i = 0; byText && i < count; ++i) {
      context.row = i;
      gvEvalColumnTextVisit(x, &context, TextGroups::Visit, &texts);
      groupOf[static_cast<size_t>(i)] = texts.group;
      if (inPass) grouped.Add(texts.group, i);
    }
    for (int32_t i = 0; !byText && i < count; ++i) {
      key.clear();
      if (s) {
        vs.Read(instance, s, i);
        vs.AppendKey(&key);
      }
      vx.Read(instance, x, i);
      asCategory(vx).AppendKey(&key);
      auto at = seen.find(key);
      if (at == seen.end()) {
        at = seen.emplace(key, static_cast<int32_t>(pairs.size())).first;
        pairs.push_back({vs, vx});
      }
      groupOf[static_cast<size_t>(i)] = at->second;
      if (inPass) grouped.Add(at->second, i);
    }
    groupCount = static_cast<int32_t>(pairs.size());
    // The groups in the order they are loaded: by series, then by category when sorted,
    // else by first appearance.
    const bool sorted = r->categorySort && gvEvalAttrLong(instance, r->categorySort) != 0;
    order.resize(static_cast<size_t>(groupCount));
    for (int32_t g = 0; g < groupCount; ++g) order[static_cast<size_t>(g)] = g;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const Pair& pa = pairs[static_cast<size_t>(a)];
      const Pair& pb = pairs[static_cast<size_t>(b)];
      const int bySeries = pa.series.Compare(pb.series);
      if (bySeries) return bySeries < 0;
      return sorted ? pa.category.Compare(pb.category) < 0 : a < b;
    });
    std::vector<int32_t> rank(static_cast<size_t>(groupCount));
    for (int32_t k = 0; k < groupCount; ++k) rank[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
    // Each group's first place, then the rows put there in their own order.
    std::vector<int32_t> place(static_cast<size_t>(groupCount) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
      int32_t& g = groupOf[static_cast<size_t>(i)];
      g = rank[static_cast<size_t>(g)];
      ++place[static_cast<size_t>(g) + 1];
    }
    for (int32_t g = 0; g < groupCount; ++g) place[static_cast<size_t>(g) + 1] += place[static_cast<size_t>(g)];
    std::vector<void**>& rows = arrays.rows;
    std::vector<int32_t>& groups = arrays.groups;
    rows.resize(static_cast<size_t>(count));
    groups.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t g = groupOf[static_cast<size_t>(i)];
      const int32_t at = place[static_cast<size_t>(g)]++;
      rows[static_cast<size_t>(at)] = buffer->rows[i];
      groups[static_cast<size_t>(at)] = g;
    }
    std::copy(rows.begin(), rows.end(), buffer->rows);
    groupOf.swap(groups);
  }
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
    if (inPass) grouped.Store(order[static_cast<size_t>(groupOf[static_cast<size_t>(start)])]);
    else gvEvaluateGobAggregates(instance, &r->head, start, end);
    GVEvalRowScope scope(instance, start);
    Value vx = Value::Of(instance, x, start);
    const Value vy = Value::Of(instance, y, start);
    asCategory(vx);
    const BGRVALUE pair[2] = {vx.Record(), vy.Record()};
    bgrInsertData(graph, seriesIndex, 0, pair, 2);
  };
  int32_t start = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (!everyRow && !pointPerRow && groupOf[static_cast<size_t>(i)] == groupOf[static_cast<size_t>(i - 1)]) continue;
    close(start, i);
    start = i;
  }
  close(start, count);
}

// --- the report's codes as the engine's -------------------------------------------------------

int32_t lineStyle(int32_t v) {
  switch (v) {
    case 0:
      return 5;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 5:
      return 4;
    default:
      return 0;
  }
}
int32_t tickKind(int32_t v) { return v == 1 ? 0 : v == 2 ? 1 : v == 4 ? 3 : 2; }
int32_t roundToUnit(int32_t v) { return v >= 1 && v <= 7 ? v : 0; }
int32_t scaleType(int32_t v) { return v == 2 ? 1 : v == 3 ? 2 : 0; }
int32_t scaleValue(int32_t v) { return v == 2 ? 1 : v == 3 ? 2 : v == 4 ? 3 : 0; }
int32_t sortOrder(int32_t v) { return v == 1 || v == 2 ? v : 0; }
int32_t alignment(int32_t v) { return v == 1 ? 2 : v == 2 ? 1 : 0; }

bool validDateTime(const KcDateTime& v) { return !(v.year == KC_DT_NO_DATE && v.hour == KC_DT_NO_TIME); }

// --- display blocks ------------------------------------------------------------------------------

bool hasFont(const GVGraphDispBlock& block) {
  for (GVExprNode* v : block.font.slot)
    if (v) return true;
  return false;
}

// The block's text height for the device, in its pixels: what the paint service makes
// of the block's font; 0 when the block gives no height.
int32_t fontHeightPixels(GVInstance* instance, GVGraphDispBlock& block, HDC dc) {
  GVPaintService* paint = instance->report ? instance->report->PaintService() : nullptr;
  if (!paint || !block.font.slot[GV_FONT_HEIGHT]) return 0;
  LOGFONTW font{};
  paint->MakeLogFont(&block.font, &font, dc);
  return font.lfHeight;
}

// The block over the element's present definition: the attributes it sets replace
// theirs (colours resolved, a transparent background kept as it is).
void applyDisplay(GVInstance* instance, BGRGRAPH* graph, GVGraphDispBlock& block, int32_t element, HDC dc) {
  BGRDISPLAYRECORD record{};
  if (bgrGetDisplayDef(graph, element, &record) < 0) return;
  if (block.textColor)
    record.textColour = gvResolveColor(static_cast<uint32_t>(gvEvalAttrLong(instance, block.textColor)));
  if (block.backColor) {
    const uint32_t colour = static_cast<uint32_t>(gvEvalAttrLong(instance, block.backColor));
    record.backColour = colour & 0x20000000u ? colour : gvResolveColor(colour);
  }
  if (block.autosize) record.autosize = static_cast<int16_t>(gvEvalAttrLong(instance, block.autosize));
  if (block.alignment) record.alignment = alignment(gvEvalAttrLong(instance, block.alignment));
  GVPaintService* paint = instance->report ? instance->report->PaintService() : nullptr;
  if (paint && hasFont(block)) paint->MakeLogFont(&block.font, &record.font, dc);
  std::wstring format, expression;
  if (block.format) format = gvEvalAttrString(instance, block.format) ? gvEvalAttrString(instance, block.format) : L"";
  if (block.displayExpression) {
    const wchar_t* text = gvEvalAttrString(instance, block.displayExpression);
    expression = text ? text : L"";
  }
  if (block.format) record.format = format.c_str();
  if (block.displayExpression) record.expression = expression.c_str();
  bgrSetDisplayDef(graph, element, &record);
}

// The block that feeds each of the elements 1-9 (element 9: the pie's rule, with the
// expression it takes from the pie block, or null).
GVGraphDispBlock* elementBlock(GVGraphGobRecord* r, int32_t element, int32_t engineGraphType,
                               GVExprNode** pieExpression) {
  *pieExpression = nullptr;
  switch (element) {
    case 1:
      return &r->titleDisp;
    case 2:
      return &r->seriesAxis.labelDisp;
    case 3:
      return &r->categoryAxis.labelDisp;
    case 4:
      return &r->valuesAxis.labelDisp;
    case 5:
      return &r->seriesAxis.disp;
    case 6:
      return &r->categoryAxis.disp;
    case 7:
      return &r->valuesAxis.disp;
    case 8:
      return &r->legendDisp;
    default:
      if ((engineGraphType == 12 || engineGraphType == 14) && (r->pieDisp.textColor || r->pieDisp.backColor))
        return &r->pieDisp;
      if (engineGraphType == 14 && r->pieDisp.displayExpression) *pieExpression = r->pieDisp.displayExpression;
      return &r->legendDisp;
  }
}

void applyElement(GVInstance* instance, GVGraphGobRecord* r, BGRGRAPH* graph, int32_t element, HDC dc) {
  GVExprNode* pieExpression = nullptr;
  GVGraphDispBlock* block = elementBlock(r, element, bgrGetGraphType(graph), &pieExpression);
  if (!pieExpression) {
    applyDisplay(instance, graph, *block, element, dc);
    return;
  }
  GVGraphDispBlock legend = *block;
  legend.displayExpression = pieExpression;
  applyDisplay(instance, graph, legend, element, dc);
}

// The text heights of elements 1-9 for the device.
void applyFontHeights(GVInstance* instance, GVGraphGobRecord* r, BGRGRAPH* graph, HDC dc) {
  for (int32_t element = 1; element <= 9; ++element) {
    GVExprNode* pieExpression = nullptr;
    GVGraphDispBlock* block = elementBlock(r, element, bgrGetGraphType(graph), &pieExpression);
    if (const int32_t height = fontHeightPixels(instance, *block, dc)) bgrSetDisplayFontHeight(graph, element, height);
  }
}

// An axis's attributes, bounds, text elements and sort.
void applyAxis(GVInstance* instance, GVGraphGobRecord* r, BGRGRAPH* graph, int32_t axis, HDC dc) {
  static constexpr int32_t kElements[3][2] = {{5, 2}, {6, 3}, {7, 4}};
  GVGraphAxisBlock& block = axis == 0 ? r->seriesAxis : axis == 1 ? r->categoryAxis : r->valuesAxis;
  GVExprNode** slot = block.slot;
  auto value = [&](GVGraphAxisSlot which) { return gvEvalAttrLong(instance, slot[which]); };
  struct Setter {
    GVGraphAxisSlot slot;
    int32_t(GV_STDCALL* set)(BGRGRAPH*, int32_t, int32_t);
    int32_t (*map)(int32_t);
  };
  static const Setter kSetters[] = {
      {GV_GAXIS_AUTOSCALE, bgrSetAxisAutoscale, nullptr},
      {GV_GAXIS_DROPLINES, bgrSetAxisDropLines, lineStyle},
      {GV_GAXIS_FRAME, bgrSetAxisFrame, lineStyle},
      {GV_GAXIS_MAJORGRIDLINE, bgrSetAxisMajorGrid, lineStyle},
      {GV_GAXIS_MINORGRIDLINE, bgrSetAxisMinorGrid, lineStyle},
      {GV_GAXIS_ORIGINLINE, bgrSetAxisOriginLine, lineStyle},
      {GV_GAXIS_PRIMARYLINE, bgrSetAxisPrimaryLine, lineStyle},
      {GV_GAXIS_SECONDARYLINE, bgrSetAxisSecondaryLine, lineStyle},
      {GV_GAXIS_DISPLAYEVERYNLABELS, bgrSetAxisLabelEvery, nullptr},
      {GV_GAXIS_MAJORDIVISIONS, bgrSetAxisMajorDivisions, nullptr},
      {GV_GAXIS_MINORDIVISIONS, bgrSetAxisMinorDivisions, nullptr},
      {GV_GAXIS_MAJORTIC, bgrSetAxisMajorTics, tickKind},
      {GV_GAXIS_MINORTIC, bgrSetAxisMinorTics, tickKind},
      {GV_GAXIS_ROUNDTOUNIT, bgrSetAxisRoundToUnit, roundToUnit},
      {GV_GAXIS_SCALETYPE, bgrSetAxisScaleType, scaleType},
      {GV_GAXIS_SCALEVALUE, bgrSetAxisScaleValue, scaleValue},
      {GV_GAXIS_SHADEBACKEDGE, bgrSetAxisShadeBackEdge, nullptr},
  };
  if (slot[GV_GAXIS_LABEL]) bgrSetAxisLabel(graph, axis, gvEvalAttrString(instance, slot[GV_GAXIS_LABEL]));
  for (const Setter& s : kSetters) {
    if (!slot[s.slot]) continue;
    const int32_t v = value(s.slot);
    s.set(graph, axis, s.map ? s.map(v) : v);
  }
  if (slot[GV_GAXIS_ROUNDTO]) {
    const double to = gvEvalAttrDouble(instance, slot[GV_GAXIS_ROUNDTO]);
    bgrSetAxisRoundTo(graph, axis, gvIsNoValue(to) ? 0 : to);
  }
  GVExprNode* maximum = slot[GV_GAXIS_MAXIMUMVALUE];
  GVExprNode* minimum = slot[GV_GAXIS_MINIMUMVALUE];
  if (maximum && minimum) {
    double low = gvEvalAttrDouble(instance, minimum), high = gvEvalAttrDouble(instance, maximum);
    if (gvIsNoValue(low)) low = 0;
    if (gvIsNoValue(high)) high = 0;
    bgrSetAxisRange(graph, axis, &low, &high);
  } else if (maximum) {
    const double high = gvEvalAttrDouble(instance, maximum);
    bgrSetAxisMaximum(graph, axis, &high);
  } else if (minimum) {
    const double low = gvEvalAttrDouble(instance, minimum);
    bgrSetAxisMinimum(graph, axis, &low);
  }
  if (slot[GV_GAXIS_MINVALDATETIME] || slot[GV_GAXIS_MAXVALDATETIME]) {
    KcDateTime low{}, high{};
    low.year = high.year = KC_DT_NO_DATE;
    low.hour = high.hour = KC_DT_NO_TIME;
    if (slot[GV_GAXIS_MINVALDATETIME]) gvEvalAttrDateTime(&low, instance, slot[GV_GAXIS_MINVALDATETIME]);
    if (slot[GV_GAXIS_MAXVALDATETIME]) gvEvalAttrDateTime(&high, instance, slot[GV_GAXIS_MAXVALDATETIME]);
    const auto* l = reinterpret_cast<const BGRDATETIME*>(&low);
    const auto* h = reinterpret_cast<const BGRDATETIME*>(&high);
    if (validDateTime(low) && validDateTime(high)) bgrSetAxisRangeDateTime(graph, axis, l, h);
    else if (validDateTime(high)) bgrSetAxisMaximumDateTime(graph, axis, h);
    else if (validDateTime(low)) bgrSetAxisMinimumDateTime(graph, axis, l);
  }
  applyElement(instance, r, graph, kElements[axis][0], dc);
  applyElement(instance, r, graph, kElements[axis][1], dc);
  if (axis == 0 && r->seriesSort) bgrSetSeriesSort(graph, sortOrder(gvEvalAttrLong(instance, r->seriesSort)));
  if (axis == 1 && r->categorySort) bgrSetCategorySort(graph, sortOrder(gvEvalAttrLong(instance, r->categorySort)));
}

// The whole report's graph: range 0 outside a nested child, or in a child whose parent is
// a composite report that is no child itself.
bool wholeReport(const GVInstance* instance, const GVGraphGobRecord* r) {
  if (r->range != 0) return false;
  if (!(instance->modeFlags & GV_MODE_NESTED_CHILD)) return true;
  const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
  const GVInstance* parent = entry ? entry->parent : nullptr;
  return parent && parent->presentationStyle == GV_PRESENTATION_COMPOSITE &&
         !(parent->modeFlags & GV_MODE_NESTED_CHILD);
}

// The host's sample-display flag: the instance's, or for a nested child without rows
// its parent's.
bool sampleDisplay(const GVInstance* instance, const GVDataBuffer* buffer) {
  constexpr uint32_t kSampleDisplay = 0x40000000;
  if (instance->modeFlags & kSampleDisplay) return true;
  if (!(instance->modeFlags & GV_MODE_NESTED_CHILD) || (buffer && buffer->rowCount > 0)) return false;
  const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
  return entry && entry->parent && (entry->parent->modeFlags & kSampleDisplay);
}

// Notification 2328 with the object's name, when the host asked for it.
void notifyBuilt(GVInstance* instance, GVGobRecord* gob) {
  constexpr uint32_t kMaskAGraphBuilt = 0x800000;
  if (!(instance->eventMask & kMaskAGraphBuilt)) return;
  gvSetEventText(instance, gob->name);
  gvNotify(instance, GV_NOTIFY_GRAPH_BUILT);
}

void* buildGraph(GVInstance* instance, GVGobRecord* gob, int32_t width, int32_t height, HDC dc) {
  GVGraphGobRecord* r = graphOf(gob);
  if (!instance || !r) return nullptr;
  GVEvalRowScope saved(instance, instance->evalRow);
  const bool printing = (instance->stateFlags & GV_STATE_PRINTING) != 0;
  if (wholeReport(instance, r)) {
    if (BGRGRAPH* kept = keptGraph(r)) {
      // Only the text heights follow the device: the printer's, then the screen's again.
      if (printing) {
        applyFontHeights(instance, r, kept, dc);
        r->graphState |= GV_GRAPHSTATE_PRINTER_FONTS;
      } else if (r->graphState & GV_GRAPHSTATE_PRINTER_FONTS) {
        applyFontHeights(instance, r, kept, dc);
        r->graphState &= static_cast<uint16_t>(~GV_GRAPHSTATE_PRINTER_FONTS);
      }
      return kept;
    }
  }
  // A graph kept because it is being painted is cleared and used again.
  BGRGRAPH* reused = nullptr;
  if (r->range == 1 && r->instanceCount == 1 && keptGraph(r) && (r->graphState & GV_GRAPHSTATE_PAINTING)) {
    reused = keptGraph(r);
    bgrReset(reused, 0);
    r->instances[0]->reserved = 0;
  } else {
    freeGraphs(instance, gob);
  }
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
  if (printing) r->graphState |= GV_GRAPHSTATE_PRINTER_FONTS;
  else r->graphState &= static_cast<uint16_t>(~GV_GRAPHSTATE_PRINTER_FONTS);

  BGRGRAPH* graph = reused;
  if (!graph) {
    graph = bgrCreateReportGraph(instance, nullptr, instance->window, width, height);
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
  }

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
  if (seriesList.Count()) bgrSetSeriesAxisType(graph, axisType(instance, seriesList, row, row + 1));
  if (categoryList.Count()) bgrSetCategoryAxisType(graph, axisType(instance, categoryList, row, end));
  if (valueList.Count()) bgrSetValueAxisType(graph, axisType(instance, valueList, row, row + 1));
  // The axes that have a list.
  for (int32_t axis = 0; axis < 3; ++axis) {
    const List& list = axis == 0 ? seriesList : axis == 1 ? categoryList : valueList;
    if (list.At(0)) applyAxis(instance, r, graph, axis, dc);
  }
  if (r->legend) {
    const int32_t legend = gvEvalAttrLong(instance, r->legend);
    bgrSetLegendLocation(graph, legend >= 0 && legend <= 3 ? legend : 4);
  }
  for (int32_t element : {1, 8, 9}) applyElement(instance, r, graph, element, dc);
  if (printing) applyFontHeights(instance, r, graph, dc);
  if (sampleDisplay(instance, buffer)) {
    bgrSetSampleData(graph, seriesList.Count() > 0 ? 1 : 0);
    notifyBuilt(instance, gob);
    return graph;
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
    if (reused) return graph;
  }
  notifyBuilt(instance, gob);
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

// Installed while the program starts (the core's link options take this object into
// every program that links the core).
extern "C" const bool gvGraphGobsSetUp = (gvSetGraphGobRequests(&requests), true);
