// The grid column table: making, copying and freeing it, building it from the
// detail band, assigning the other bands' gobs to its columns, the columns'
// visibility, the tab order of a grid and column moves.
#include "model/grid_columns.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <new>
#include <vector>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "core/units.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_sort.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/grid_columns_internal.h"
#include "model/gridvale.h"
#include "model/layout_requests.h"
#include "expr/attr_eval.h"

namespace {

// The table reaches its pool through the report it belongs to. A table without a report has no
// instance, and the methods that need one then do nothing.
GVInstance* instanceOf(const GVGridColumnTable* table) {
  return table && table->report ? table->report->Instance() : nullptr;
}

KCLIST newList(GVInstance* instance) { return instance ? KcListCreate(instance->pool, instance->subPool) : nullptr; }

}  // namespace

// --- construction and release --------------------------------------------------------------------

GVGridColumnTable* gvGridColumnTableCreate(size_t baseSize, GVGridvale* report, int columns) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance) return nullptr;
  // The structure already holds one entry, so only the others are added: 5 columns need room for 4
  // more, while 0 and 1 need none. `baseSize` lets a caller allocate a larger structure.
  const size_t extra = columns > 1 ? static_cast<size_t>(columns - 1) * sizeof(GVGridColumnEntry) : 0;
  auto* table = static_cast<GVGridColumnTable*>(gvInstanceAlloc(instance, baseSize + extra));
  if (table) table->report = report;
  return table;
}

// Only the block itself is freed. The gob lists are separate pool objects, so ClearLists has to
// run first when the table owns them.
void gvGridColumnTableFree(GVGridColumnTable* table) {
  GVInstance* instance = instanceOf(table);
  if (instance && instance->pool) KcPoolFree(instance->pool, table);
}

void gvGridColumnTableFreeAt(GVGridColumnTable** table) {
  if (!table || !*table) return;
  gvGridColumnTableFree(*table);
  *table = nullptr;
}

GVGridColumnTable* gvGridColumnTableOf(const GVInstance* instance) {
  return instance ? instance->gridColumns : nullptr;
}

// Expects a block made for at least `n` columns, with `gobs` in their final order. -1 stands for
// no column in the three index fields.
void GVGridColumnTable::Init(GVGob* const* gobs, int n) {
  current = target = resize = -1;
  drag = 0;
  needsRebuild = 0;
  paintFlag = rightPane = 0;
  anyAutoSize3 = anyAutoSize12 = renumbering = 0;
  GVInstance* instance = instanceOf(this);
  for (int i = 0; i < n; ++i) {
    GVGridColumnEntry* entry = EntryAt(i);
    entry->gob = gobs[i];
    entry->gobs = newList(instance);
    // Both values are placeholders until AssignGobs has run: ApplyVisibility sets the visibility,
    // and a width kept from an older table may replace the -1.
    entry->visible = 0;
    entry->designedWidth = -1;
  }
  count = total = static_cast<int16_t>(n);
}

// The columns, their lists and the drag state stay as they are.
void GVGridColumnTable::Reset() {
  current = target = resize = -1;
  needsRebuild = 0;
  anyAutoSize3 = anyAutoSize12 = renumbering = 0;
}

// The loop runs to `total`, not `count`, because hidden columns at the end have lists too. The
// handles are set to null, so a second call does nothing.
void GVGridColumnTable::ClearLists() {
  for (int i = 0; i < total; ++i) {
    GVGridColumnEntry* entry = EntryAt(i);
    if (entry->gobs) KcListDestroy(entry->gobs);
    entry->gobs = nullptr;
  }
}

// The list handles are copied, not the lists. Both tables then refer to the same lists, and only
// one of them may run ClearLists. This table's block must have room for the other's `total`
// entries, and what its own entries held before is overwritten.
void GVGridColumnTable::CopyFrom(const GVGridColumnTable* other) {
  if (!other) return;
  current = other->current;
  target = other->target;
  resize = other->resize;
  drag = other->drag;
  paintFlag = other->paintFlag;
  rightPane = other->rightPane;
  count = other->count;
  total = other->total;
  for (int i = 0; i < total; ++i) {
    entries[i].gob = other->entries[i].gob;
    entries[i].gobs = other->entries[i].gobs;
  }
}

void GVGridColumnTable::AttachGob(int index, GVGob* gob) {
  if (!gvIsGridStyle(instanceOf(this)) || index < 0 || index >= total || !gob) return;
  GVGridColumnEntry* entry = EntryAt(index);
  // Init or ClearLists may have left the column without a list, so it is made on demand. If that
  // fails, the gob stays unattached.
  if (!entry->gobs) entry->gobs = newList(instanceOf(this));
  if (entry->gobs) KcListAppend(entry->gobs, gob);
}

void GVGridColumnTable::AppendColumn(GVGob* gob) {
  if (!gvIsGridStyle(instanceOf(this))) return;
  // The entry is written behind the last one and the block does not grow, so the caller must have
  // allocated room for it. The new index equals the old `total`; `count` rises as well.
  GVGridColumnEntry* entry = EntryAt(total);
  entry->gob = gob;
  entry->gobs = newList(instanceOf(this));
  entry->visible = 1;
  entry->designedWidth = -1;
  ++count;
  ++total;
}

// The position of the walk is kept in the list itself. While a FirstGob and NextGob loop runs,
// nothing else may walk the same column's list, and that includes IndexOfAttachedGob.
GVGob* GVGridColumnTable::FirstGob(int index) {
  KCLIST list = index >= 0 && index < total ? entries[index].gobs : nullptr;
  return list ? static_cast<GVGob*>(KcListFirst(list)) : nullptr;
}

GVGob* GVGridColumnTable::NextGob(int index) {
  KCLIST list = index >= 0 && index < total ? entries[index].gobs : nullptr;
  return list ? static_cast<GVGob*>(KcListNext(list)) : nullptr;
}

int GVGridColumnTable::IndexOfColumnGob(const GVGob* gob) const {
  for (int i = 0; i < total; ++i)
    if (entries[i].gob == gob) return i;
  return -1;
}

// Searches the lists and not the defining gobs. It moves the position of each list it passes, so
// it must not be called from inside a walk over one of them.
int GVGridColumnTable::IndexOfAttachedGob(const GVGob* gob) const {
  for (int i = 0; i < total; ++i) {
    KCLIST list = entries[i].gobs;
    for (void* item = list ? KcListFirst(list) : nullptr; item; item = KcListNext(list))
      if (item == gob) return i;
  }
  return -1;
}

// --- the order of columns ------------------------------------------------------------------------

int gvGridVisibleIsConstantZero(GVInstance* instance, GVGobRecord* record) {
  // Only a constant counts. A column whose expression happens to give 0 now is still treated as
  // showable, so its place in the order does not depend on data.
  if (!record || !record->visible) return 0;
  const auto* value = reinterpret_cast<const GVExprValue*>(record->visible);
  if (value->tree) return 0;
  return gvGobIsVisible(instance, record) ? 0 : 1;
}

int gvCompareGridGobs(void* instance, const void* a, const void* b) {
  auto* in = static_cast<GVInstance*>(instance);
  GVGobRecord* first = a ? static_cast<const GVGob*>(a)->Record() : nullptr;
  GVGobRecord* second = b ? static_cast<const GVGob*>(b)->Record() : nullptr;
  // Constantly hidden columns go behind all others whatever their x, and TrimHiddenColumns relies
  // on finding them together at the end. With hidden A at x 10 and shown B at x 300, the result is
  // 1 - 0 = 1 and B comes first.
  const int hiddenFirst = gvGridVisibleIsConstantZero(in, first);
  const int hiddenSecond = gvGridVisibleIsConstantZero(in, second);
  if (hiddenFirst != hiddenSecond) return hiddenFirst - hiddenSecond;
  const int32_t x1 = first ? gvGobX(in, first) : 0;
  const int32_t x2 = second ? gvGobX(in, second) : 0;
  // Comparing instead of subtracting keeps far-apart values from overflowing.
  return x1 < x2 ? -1 : x1 > x2 ? 1 : 0;
}

int gvCompareGridColumns(void* instance, const void* a, const void* b) {
  const auto* first = static_cast<const GVGridColumnEntry*>(a);
  const auto* second = static_cast<const GVGridColumnEntry*>(b);
  return gvCompareGridGobs(instance, first ? first->gob : nullptr, second ? second->gob : nullptr);
}

// For sorting an array of pointers to entries, where each item is one level further away than in
// gvCompareGridColumns.
int gvCompareGridColumnPointers(void* instance, const void* a, const void* b) {
  const auto* first = static_cast<const GVGridColumnEntry* const*>(a);
  const auto* second = static_cast<const GVGridColumnEntry* const*>(b);
  return gvCompareGridColumns(instance, first ? *first : nullptr, second ? *second : nullptr);
}

// --- building ------------------------------------------------------------------------------------

void gvBuildGridColumnTable(GVGridvale* report, GVGridColumnTable* old) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  // An existing table is never replaced here; a caller that wants a new one takes the old one out
  // of the instance first, as gvRebuildGridColumnTable does.
  if (!instance || !gvIsGridStyle(instance) || instance->gridColumns) return;
  if (!instance->columnResizeCursor && !(instance->modeFlags & GV_MODE_NESTED_CHILD) &&
      !(instance->style & GV_STYLE_DATA_ONLY))
    instance->columnResizeCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32644));  // IDC_SIZEWE
  // Only columns and computed fields of the detail band define grid columns. Everything else, in
  // any band, is merely attached to one of them later.
  std::vector<void*> gobs;
  try {
    for (GVGob* gob = report->DetailBand() ? report->DetailBand()->FirstGob() : nullptr; gob; gob = gob->next)
      if (gob->Record() && (gob->Record()->kind == GV_GOB_COLUMN || gob->Record()->kind == GV_GOB_COMPUTE))
        gobs.push_back(gob);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The table counts its columns in 16-bit signed fields, so a larger number could not be stored.
  if (gobs.size() > 32767) return;
  // The order fixed here becomes the column index, so it has to be settled before Init fills the
  // entries.
  if (gobs.size() > 1) KcSortItems(instance, gobs.data(), static_cast<uint16_t>(gobs.size()), gvCompareGridGobs);
  const int n = static_cast<int>(gobs.size());
  GVGridColumnTable* table = gvGridColumnTableCreate(sizeof(GVGridColumnTable), report, n);
  if (!table) return;
  table->Init(reinterpret_cast<GVGob* const*>(gobs.data()), n);
  // The table is entered in the instance before AssignGobs runs the layout, so code that looks it
  // up through the instance during the layout finds the new one.
  instance->gridColumns = table;
  table->AssignGobs(old, 1);
}

void gvRebuildGridColumnTable(GVGridvale* report) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !gvIsGridStyle(instance)) return;
  // The old table is kept aside while the new one is built, because its lists and designed widths
  // may be carried over. Clearing the instance's pointer is what lets the build go ahead.
  GVGridColumnTable* old = instance->gridColumns;
  instance->gridColumns = nullptr;
  // A table marked for rebuilding is not used as a source: its assignments are dropped and every
  // gob is assigned again by position.
  gvBuildGridColumnTable(report, old && !old->needsRebuild ? old : nullptr);
  // The new table has copied the list items into lists of its own, so the old lists can go now.
  // This also happens when the build failed, and the instance then has no table.
  if (old) {
    old->ClearLists();
    gvGridColumnTableFree(old);
  }
  if (!(instance->modeFlags & 0x10000) && instance->window)
    gvRequestInvalidateCurrent(instance, instance->window, nullptr, FALSE);
}

int gvGridColumnsForgetGob(GVInstance* instance, GVGob* gob) {
  GVGridColumnTable* table = instance ? instance->gridColumns : nullptr;
  if (!table) return 0;
  // The gob may define a column, be attached to one, or both, so both places are searched in every
  // entry. The emptied slot stays, which keeps the other columns' indexes unchanged until the next
  // rebuild.
  for (int i = 0; i < table->total; ++i) {
    GVGridColumnEntry* entry = table->EntryAt(i);
    if (entry->gob == gob) entry->gob = nullptr;
    KCLIST list = entry->gobs;
    for (void* item = list ? KcListFirst(list) : nullptr; item; item = KcListNext(list))
      if (item == gob) KcListRemoveCurrent(list);
  }
  table->MarkNeedsRebuild();
  return 1;
}

// --- assigning gobs to columns -------------------------------------------------------------------

namespace {

// A value shared with equal constants of other records gets its own copy before it
// is written.
void makePrivate(GVInstance* instance, GVExprNode** slot, uint16_t axis) {
  // Writing to a shared value would change other records too. The slot is passed by address, so
  // callers read it again afterwards and do not keep a pointer from before the call.
  if (!slot || !*slot) return;
  auto* value = reinterpret_cast<GVExprValue*>(*slot);
  if (!value->shared) return;
  if (GVExprNode* copy = gvCopyAttrValueWithKind(instance, slot, axis)) {
    auto* fresh = reinterpret_cast<GVExprValue*>(copy);
    fresh->shared = 0;
  }
}

}  // namespace

void GVGridColumnTable::AssignGobs(GVGridColumnTable* old, int layOut) {
  GVInstance* instance = instanceOf(this);
  if (!instance) return;
  // With an old table each column takes back the gobs it had, even if it or they have moved since.
  // Assigning by position would tie a header to whichever column now lies beneath it.
  if (old) {
    for (int o = 0; o < old->total; ++o) {
      GVGridColumnEntry& was = old->entries[o];
      if (!was.gobs || KcListCount(was.gobs) == 0) continue;
      // Columns are matched by their defining gob, because the index may differ after sorting. A
      // column that no longer exists drops its list.
      const int now = IndexOfColumnGob(was.gob);
      if (now < 0) continue;
      GVGridColumnEntry* entry = EntryAt(now);
      if (entry->gobs) KcListDestroy(entry->gobs);
      entry->gobs = newList(instance);
      // The items are copied one by one into a fresh list, since the old table's lists are
      // destroyed after the rebuild.
      for (void* item = KcListFirst(was.gobs); item; item = KcListNext(was.gobs))
        if (entry->gobs) KcListAppend(entry->gobs, item);
      entry->designedWidth = was.designedWidth;
    }
  } else if (total > 0) {
    GVGridvale* owner = report;
    // Several header bands are compared by their constants in report units, a single one by
    // evaluated pixels like the other bands.
    const bool severalHeaders = owner->FirstHeaderBand() && owner->FirstHeaderBand()->next;
    for (GVHeaderBand* band = owner->FirstHeaderBand(); band; band = band->next)
      gvGridAssignBand(this, band, severalHeaders ? 1 : 0);
    gvGridAssignBand(this, owner->DetailBand(), 0);
    gvGridAssignBand(this, owner->FooterBand(), 0);
    gvGridAssignBand(this, owner->SummaryBand(), 0);
    for (GVGroup* group = owner->FirstGroup(); group; group = group->next) {
      gvGridAssignBand(this, group->Header(), 0);
      gvGridAssignBand(this, group->Trailer(), 0);
    }
  }
  // Trimming comes last: until then `count` includes the hidden columns, so they can receive gobs
  // and be scanned. The layout reads the scan's result only if the scan comes before it.
  ScanAutoSize();
  Layout(layOut, nullptr);
  ApplyVisibility();
  TrimHiddenColumns();
}

void gvGridAssignBand(GVGridColumnTable* table, GVBand* band, int unitsMode) {
  GVInstance* instance = instanceOf(table);
  if (!band || !instance) return;
  const bool detail = band->IsKind(GV_BAND_DETAIL) != 0;
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    GVGobRecord* record = gob->Record();
    if (!record || record->kind == GV_GOB_CROSSTAB) continue;
    GVGridSlots slots = gvGridSlotsOf(record);
    // A kind without an x slot has no place to compare and stays unattached.
    if (!slots.x) continue;
    // x and width get copies of their own so that they can later be written for this gob alone.
    makePrivate(instance, slots.x, GV_AXIS_X);
    makePrivate(instance, slots.width, GV_AXIS_X);
    // Column 0 is the default, so the search below can stop at 1: a gob that is not found there is
    // either column 0 itself or falls to it.
    int chosen = 0;
    if (detail && (record->kind == GV_GOB_COLUMN || record->kind == GV_GOB_COMPUTE)) {
      for (int i = table->total - 1; i >= 1; --i)
        if (table->entries[i].gob == gob) {
          chosen = i;
          break;
        }
    } else if (unitsMode) {
      chosen = gvGridColumnInUnits(table, record, slots);
    } else {
      chosen = gvGridColumnInPixels(table, record, slots);
    }
    table->AttachGob(chosen, gob);
  }
}

namespace {

// The span of a gob: its left end and half its width (a line: half its length),
// the half width never negative.
void gobSpan(GVInstance* instance, const GVGridSlots& slots, bool units, int32_t* left, int32_t* half) {
  // Units mode reads the constant and ignores expressions; pixel mode evaluates. Both sides of a
  // comparison must be read the same way.
  auto read = [&](GVExprNode* value) { return units ? gvAttrConstant(value) : gvAttrLong(instance, value); };
  *left = read(*slots.x);
  // Half the width is used so that a gob reaching slightly into the next column is still judged by
  // its left part. A line from 200 back to 40 gives (40 - 200) / 2 = -80, which becomes 0 and
  // leaves only its first end.
  const int32_t width = slots.line ? (read(*slots.x2) - *left) / 2 : read(slots.width ? *slots.width : nullptr) / 2;
  *half = width < 0 ? 0 : width;
}

GVExprNode* columnWidthValue(const GVGob* gob) {
  GVGridSlots slots = gvGridSlotsOf(gob ? gob->Record() : nullptr);
  return slots.width ? *slots.width : nullptr;
}

GVExprNode* columnXValue(const GVGob* gob) {
  GVGridSlots slots = gvGridSlotsOf(gob ? gob->Record() : nullptr);
  return slots.x ? *slots.x : nullptr;
}

}  // namespace

int gvGridColumnInUnits(GVGridColumnTable* table, GVGobRecord* record, const GVGridSlots& slots) {
  GVInstance* instance = instanceOf(table);
  int32_t left = 0, half = 0;
  gobSpan(instance, slots, true, &left, &half);
  const int32_t right = left + half;
  const int32_t indent = gvGridTreeIndentUnits(instance, 0);
  // The first match from the left wins. For a column after the first at 1000 with width 500, a gob
  // at 1400 that is 400 wide spans 1400 to 1600 by its half width; 1400 < 1500 and 1000 < 1600, so
  // it belongs there even though it reaches further. The last column is not tested because it is
  // the fallback.
  for (int m = 0; m <= table->count - 2; ++m) {
    const int32_t t = m == 0 ? indent : 0;
    const int32_t start = gvAttrConstant(columnXValue(table->entries[m].gob)) + t;
    const int32_t end = start + gvAttrConstant(columnWidthValue(table->entries[m].gob)) + t;
    const bool inside = left >= start && right <= end;
    const bool overlaps = left < end && start < right;
    if (inside || overlaps) return m;
  }
  (void)record;
  return table->count > 0 ? table->count - 1 : 0;
}

int gvGridColumnInPixels(GVGridColumnTable* table, GVGobRecord* record, const GVGridSlots& slots) {
  GVInstance* instance = instanceOf(table);
  int32_t left = 0, half = 0;
  gobSpan(instance, slots, false, &left, &half);
  const int32_t right = left + half;
  int first = -1, named = -1;
  // The scan runs from right to left, so `first` is the rightmost match. A gob at 100 that is 60
  // wide spans 100 to 130; it meets both a column from 40 to 110 and one from 110 to 190, and the
  // latter is taken.
  for (int i = table->count - 1; i >= 1; --i) {
    GVGob* column = table->entries[i].gob;
    const int32_t x = gvAttrLong(instance, columnXValue(column));
    const int32_t width = gvAttrLong(instance, columnWidthValue(column));
    const bool inside = left >= x && right <= x + width;
    const bool overlaps = left < x + width && right > x;
    const bool sameSign = (half >= 0 && width >= 0) || (half <= 0 && width <= 0);
    // As the half width is never negative, a column of negative width can match only a gob whose
    // half width is 0.
    if (!(inside || overlaps) || !sameSign) continue;
    if (first < 0) first = i;
    const wchar_t* columnName = column ? column->Name() : nullptr;
    // The gob's name has to begin with the column's name, so "price_t" goes with "price". The name
    // decides only among columns that the gob already meets.
    if (named < 0 && columnName && columnName[0] && record->name &&
        wcsncmp(record->name, columnName, wcslen(columnName)) == 0)
      named = i;
  }
  // A matching name outranks position. A gob that meets none of the tested columns goes to column
  // 0.
  if (named >= 0) return named;
  return first >= 0 ? first : 0;
}

// --- autosize and visibility ---------------------------------------------------------------------

void GVGridColumnTable::ScanAutoSize() {
  // Both flags are computed anew, so a mode that no column uses any more does not linger. Columns
  // beyond `count` are left out.
  anyAutoSize3 = anyAutoSize12 = 0;
  for (int i = 0; i < count; ++i) {
    const int mode = gvGobGridBits(entries[i].gob ? entries[i].gob->Record() : nullptr);
    if (mode == 3) anyAutoSize3 = 1;
    else if (mode == 1 || mode == 2) anyAutoSize12 = 1;
  }
}

namespace {

// The constant visibility of a defining gob: 1 when it has no "visible" value or an
// expression, else its constant.
int32_t constantVisibility(GVInstance* instance, GVGobRecord* record) {
  // An expression counts as visible whatever it gives at the moment, in line with
  // gvGridVisibleIsConstantZero.
  if (!record || !record->visible) return 1;
  if (reinterpret_cast<const GVExprValue*>(record->visible)->tree) return 1;
  return gvGobIsVisible(instance, record);
}

// An attached gob of a hidden column: its own "visible" gives 0 until its column shows.
void hideAttached(GVInstance* instance, GVGobRecord* record, GVGobRecord* column) {
  if (!record->visible) {
    // A gob without a "visible" value gets one of the column's type. Its constant is 1, the gob's
    // own wish to be shown, while the zeroed block leaves `evaluate` and the cached result at 0,
    // so it is hidden for now.
    auto* copy = static_cast<GVExprValue*>(gvInstanceAlloc(instance, sizeof(GVExprValue)));
    if (!copy) return;
    const auto* model = reinterpret_cast<const GVExprValue*>(column->visible);
    copy->head.code = model->head.code;
    copy->text = gvInstanceStrDup(instance, L"1");
    if (model->head.code == GV_EXPR_VALUE_INTEGER) copy->value.integer.constant = 1;
    else if (model->head.code == GV_EXPR_VALUE_NUMBER) copy->value.number.constant = 1.0;
    record->visible = &copy->head;
    return;
  }
  // The value is changed in place, so a shared one is copied first; otherwise unrelated gobs would
  // vanish as well.
  makePrivate(instance, &record->visible, GV_AXIS_NONE);
  auto* value = reinterpret_cast<GVExprValue*>(record->visible);
  // With evaluation off, the cached 0 stands in for the gob's own constant or expression. That
  // stays untouched, so ApplyVisibility can bring it back by setting `evaluate` again.
  value->evaluate = 0;
  value->value.integer.cached = 0;
  if (value->head.code == GV_EXPR_VALUE_BOOLEAN) value->value.boolean = 0;
  else if (value->head.code == GV_EXPR_VALUE_NUMBER) value->value.number.cached = 0.0;
}

}  // namespace

void GVGridColumnTable::ApplyVisibility() {
  GVInstance* instance = instanceOf(this);
  if (!instance) return;
  // The entries are settled in a pass of their own, before any attached gob's value is changed.
  for (int i = 0; i < total; ++i) {
    GVGobRecord* record = entries[i].gob ? entries[i].gob->Record() : nullptr;
    entries[i].visible = constantVisibility(instance, record) ? 1 : 0;
  }
  for (int i = 0; i < total; ++i) {
    GVGobRecord* column = entries[i].gob ? entries[i].gob->Record() : nullptr;
    if (!column || !column->visible) continue;
    // Mode 1 is a constantly hidden column, 2 a constantly shown one and 3 an expression. Modes 2
    // and 3 both let the attached gobs evaluate their own value again.
    const bool expression = reinterpret_cast<const GVExprValue*>(column->visible)->tree != nullptr;
    const int mode = expression ? 3 : constantVisibility(instance, column) ? 2 : 1;
    for (GVGob* gob = FirstGob(i); gob; gob = NextGob(i)) {
      GVGobRecord* record = gob->Record();
      // The defining gob may be in its own column's list. Its value is the source of the decision
      // and must not be overwritten.
      if (!record || record == column) continue;
      if (mode == 1) hideAttached(instance, record, column);
      else if (record->visible) reinterpret_cast<GVExprValue*>(record->visible)->evaluate = 1;
    }
  }
}

void GVGridColumnTable::TrimHiddenColumns() {
  GVInstance* instance = instanceOf(this);
  // Expects `count` to cover all columns still. Of 6 columns with the last 2 constantly hidden,
  // `total` stays 6 and `count` becomes 4; indexes from `count` up to `total` are then the hidden
  // ones.
  total = count;
  while (count > 0) {
    GVGobRecord* record = entries[count - 1].gob ? entries[count - 1].gob->Record() : nullptr;
    // The loop stops at the first column that can show, which is enough because sorting has put
    // the hidden ones at the end.
    if (!gvGridVisibleIsConstantZero(instance, record)) break;
    --count;
  }
}

int GVGridColumnTable::OnGobModified(GVGob* gob) {
  GVInstance* instance = instanceOf(this);
  if (!instance || !gob) return 0;
  const int column = IndexOfColumnGob(gob);
  // The entry still holds the visibility found at the last assignment. 1 reports that the gob's
  // constant now differs from it; the entry itself is not updated here.
  if (column >= 0) return (constantVisibility(instance, gob->Record()) ? 1 : 0) != entries[column].visible ? 1 : 0;
  const int attached = IndexOfAttachedGob(gob);
  // A new "visible" value on a gob in a hidden column would make it appear alone, so evaluation is
  // switched off again.
  if (attached >= 0 && !entries[attached].visible && gob->Record() && gob->Record()->visible) {
    makePrivate(instance, &gob->Record()->visible, GV_AXIS_NONE);
    auto* value = reinterpret_cast<GVExprValue*>(gob->Record()->visible);
    value->evaluate = 0;
    value->value.integer.cached = 0;
  }
  return 0;
}

// --- tab order -----------------------------------------------------------------------------------

namespace {

bool rightToLeftColumn(const GVGob* gob) {
  const GVGobRecord* record = gob ? gob->Record() : nullptr;
  return record && record->kind == GV_GOB_COLUMN && (record->flags & GV_GOB_FLAG_RIGHTTOLEFT);
}

}  // namespace

int GVGridColumnTable::RenumberTabOrder() {
  // The test runs before any number is written, so a grid with a right-to-left column keeps its
  // tab order untouched.
  for (int i = 0; i < count; ++i)
    if (rightToLeftColumn(entries[i].gob)) return -1;
  int16_t next = 10;
  for (int i = 0; i < count; ++i) {
    GVGobRecord* record = entries[i].gob ? entries[i].gob->Record() : nullptr;
    const int16_t sequence = gvGobTabSequence(record);
    // A sequence of 0 or none keeps a gob out of the tab order, so it is passed over and uses up
    // no number: 5, 0, 7 becomes 10, 0, 20.
    if (!record || sequence == 0 || sequence == GV_TAB_SEQUENCE_NONE) continue;
    gvGobSetTabSequence(record, next);
    next = static_cast<int16_t>(next + 10);
  }
  // The records now carry new numbers, but the report's own order follows only after this sort.
  if (report) report->SortTabOrder();
  return 0;
}

int GVGridColumnTable::RenumberTabOrderAll() {
  for (int i = 0; i < count; ++i)
    if (rightToLeftColumn(entries[i].gob)) return i;
  int16_t next = 10;
  for (int i = 0; i < count; ++i) {
    GVGobRecord* record = entries[i].gob ? entries[i].gob->Record() : nullptr;
    const int16_t sequence = gvGobTabSequence(record);
    if (record && sequence != 0 && sequence != GV_TAB_SEQUENCE_NONE) {
      gvGobSetTabSequence(record, next);
      next = static_cast<int16_t>(next + 10);
    }
    // Gobs attached to a column object are not renumbered; those of a column defined by a computed
    // field follow directly after it.
    if (record && record->kind == GV_GOB_COLUMN) continue;
    for (GVGob* gob = FirstGob(i); gob; gob = NextGob(i)) {
      GVGobRecord* attached = gob->Record();
      if (!attached || attached == record) continue;
      const int16_t own = gvGobTabSequence(attached);
      if (own == 0 || own == GV_TAB_SEQUENCE_NONE) continue;
      gvGobSetTabSequence(attached, next);
      next = static_cast<int16_t>(next + 10);
    }
  }
  if (report) report->SortTabOrder();
  return 0;
}

void GVGridColumnTable::UpdateTabOrder() {
  if (!report) return;
  // Without an explicit tab order the numbers always follow the columns. With one they are left
  // alone, except while MoveColumn has `renumbering` set.
  if (report->ExplicitTabOrder() == 0) RenumberTabOrder();
  else if (renumbering) RenumberTabOrderAll();
}

// --- moving a column -----------------------------------------------------------------------------

int GVGridColumnTable::MoveColumn() {
  // `target` is the position before which the column goes, counted with the column still in its
  // old place. It may lie at or beyond the end.
  const int from = current, to = target;
  GVInstance* instance = instanceOf(this);
  if (!instance || from < 0 || from >= total || to < 0) return 0;
  // Moving before itself or before its right neighbour changes nothing, and neither does moving
  // the last shown column to the end.
  if ((to >= count && from == count - 1) || to == from || to == from + 1) return 0;
  // In every header band the gob at position `from` of the band's list goes before
  // the one at position `to`, so that painting order follows the columns.
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) {
    // Positions are counted in the band's own list, and both gobs are looked up before unlinking,
    // since taking one out would shift the positions behind it. A band with too few gobs is
    // skipped.
    GVGob* moved = band->FirstGob();
    for (int i = 0; moved && i < from; ++i) moved = moved->next;
    if (!moved) continue;
    GVGob* before = band->FirstGob();
    for (int i = 0; before && i < to; ++i) before = before->next;
    if (before == moved) continue;
    band->UnlinkGob(moved);
    // No gob at the target position means the end of the list. The first gob needs PrependGob so
    // that the band's head is updated; between two gobs the four links are set here.
    if (!before) {
      band->AppendGob(moved);
    } else if (!before->previous) {
      band->PrependGob(moved);
    } else {
      moved->previous = before->previous;
      moved->next = before;
      before->previous->next = moved;
      before->previous = moved;
    }
  }
  // The whole entry is saved before the shift, so the gob list, visibility and designed width
  // travel with the column.
  const GVGridColumnEntry entry = entries[from];
  if (to < from) {
    for (int i = from; i > to; --i) entries[i] = entries[i - 1];
    entries[to] = entry;
  } else {
    // Taking the column out moves the target one to the left. In A B C D E, moving 1 to 4 gives
    // place 3 and A C D B E; moving 3 to 1 takes the other branch and gives A D B C E.
    const int place = to - 1 < total ? to - 1 : total - 1;
    for (int i = from; i < place; ++i) entries[i] = entries[i + 1];
    entries[place] = entry;
  }
  // The flag is up only during this layout, so that an explicit tab order follows the move but
  // stays as it is in other layouts.
  renumbering = 1;
  Layout(0, nullptr);
  renumbering = 0;
  if (instance->window && gvRequestInvalidateCurrent(instance, instance->window, nullptr, FALSE))
    gvRequestUpdateCurrent(instance, instance->window);
  return 1;
}
