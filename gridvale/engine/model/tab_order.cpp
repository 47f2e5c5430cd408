// The tab order of the focusable gobs, the refresh after a change, the screen
// rectangle of a gob, the grid width modes, and the removal of gobs and columns.
#include "model/tab_order.h"

#include <windows.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <type_traits>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "expr/deps.h"
#include "expr/expr_context.h"
#include "gobs/gob_base.h"
#include "gobs/gob_modify.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_sort.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "rowdata/table_object.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "model/layout_requests.h"

namespace {

// The kinds that keep a tab sequence of their own, columns aside.
bool carriesSequence(uint16_t kind) {
  switch (kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_GRAPH:
    case GV_GOB_REPORT:
    case GV_GOB_OLE:
    case GV_GOB_BUTTON:
      return true;
    default:
      return false;
  }
}

// The sequence a gob sorts by: 0 (never set) is no tab stop, like the end mark.
int16_t sortSequence(const GVGobRecord* record) {
  const int16_t sequence = gvGobTabSequence(record);
  return sequence == 0 ? static_cast<int16_t>(GV_TAB_SEQUENCE_NONE) : sequence;
}

int compareTabStops(const void* a, const void* b) {
  const auto* first = static_cast<const GVGobRecord*>(a);
  const auto* second = static_cast<const GVGobRecord*>(b);
  if (!first || !second) return first ? -1 : second ? 1 : 0;
  return static_cast<int16_t>(sortSequence(first) - sortSequence(second));
}

struct TabCollector {
  void** entries;
  int32_t count;
  int32_t capacity;
};

int appendTabStop(GVGridvale*, GVGob* gob, void* argument) {
  auto* collector = static_cast<TabCollector*>(argument);
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || !carriesSequence(record->kind)) return 0;
  if (gvGobTabSequence(record) == 0) gvGobSetTabSequence(record, GV_TAB_SEQUENCE_NONE);
  if (collector->count < collector->capacity) collector->entries[collector->count++] = record;
  return 0;
}

// Takes every entry that is `record` out of the tab-order array.
void dropTabStop(GVInstance* instance, const GVGobRecord* record) {
  if (!instance->tabObjects) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < instance->tabObjectCount; ++i)
    if (instance->tabObjects[i] != record) instance->tabObjects[kept++] = instance->tabObjects[i];
  for (int32_t i = kept; i < instance->tabObjectCount; ++i) instance->tabObjects[i] = nullptr;
  instance->tabObjectCount = kept;
}

void dropSparseEntry(GVInstance* instance, const GVGobRecord* record) {
  if (!instance->sparseList) return;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < instance->sparseCount; ++i)
    if (instance->sparseList[i] != record) instance->sparseList[kept++] = instance->sparseList[i];
  instance->sparseCount = kept;
}

// Takes a gob record out of its band and out of everything of the instance that
// points at it, then frees the record block.
void unlinkGobRecord(GVInstance* instance, GVGobRecord* record) {
  if (GVBandRecord* band = record->band) {
    if (band->firstGob == record) band->firstGob = record->next;
    if (band->lastGob == record) band->lastGob = record->previous;
  }
  if (record->previous) record->previous->next = record->next;
  if (record->next) record->next->previous = record->previous;
  record->next = record->previous = nullptr;

  dropTabStop(instance, record);
  dropSparseEntry(instance, record);
  if (instance->clickedObject == record) instance->clickedObject = nullptr;
  if (instance->lastObject == record) instance->lastObject = nullptr;
  if (record->kind == GV_GOB_COLUMN) {
    if (GVTableData* data = instance->rowData) {
      const int column = reinterpret_cast<GVColumnGobRecord*>(record)->columnNumber;
      if (column >= 1 && column <= data->ColumnCount() && data->columns[column].boundControl == record)
        data->columns[column].boundControl = nullptr;
      record->band = nullptr;
      gvIndexColumnGobs(instance);
      data->currentColumnGob = -1;
    }
  }
  KcPoolFree(instance->pool, record);
}

// The band object whose list holds `gob`, or null.
GVBand* bandHolding(const GVGridvale* report, const GVGob* gob) {
  auto holds = [gob](GVBand* band) {
    for (GVGob* candidate = band ? band->FirstGob() : nullptr; candidate; candidate = candidate->next)
      if (candidate == gob) return true;
    return false;
  };
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next)
    if (holds(band)) return band;
  for (GVBand* band : {static_cast<GVBand*>(report->DetailBand()), static_cast<GVBand*>(report->SummaryBand()),
                       static_cast<GVBand*>(report->FooterBand()), static_cast<GVBand*>(report->ForegroundBand()),
                       static_cast<GVBand*>(report->BackgroundBand())})
    if (holds(band)) return band;
  for (GVGroup* group = report->FirstGroup(); group; group = group->next) {
    if (holds(group->Header())) return group->Header();
    if (holds(group->Trailer())) return group->Trailer();
  }
  return nullptr;
}

}  // namespace

// --- tab order -----------------------------------------------------------------------------------

void GVGridvale::BuildTabOrder() {
  if (!instance_ || instance_->tabObjects) return;
  GVTableData* data = instance_->rowData;
  const int32_t columns = data && data->columnGobIndex ? data->columnGobCount : 0;
  int32_t capacity = columns;
  for (int kind : {GV_GOB_BUTTON, GV_GOB_COMPUTE, GV_GOB_TEXT, GV_GOB_GRAPH, GV_GOB_BITMAP, GV_GOB_OLE, GV_GOB_REPORT,
                   GV_GOB_TABLEBLOB})
    capacity += CountGobsOfKind(kind);
  auto** entries =
      static_cast<void**>(gvInstanceAlloc(instance_, sizeof(void*) * static_cast<size_t>(capacity > 0 ? capacity : 1)));
  if (!entries) return;
  TabCollector collector = {entries, 0, capacity};
  for (int32_t i = 0; i < columns; ++i)
    if (data->columnGobIndex[i]) collector.entries[collector.count++] = data->columnGobIndex[i];
  FindGobIf(&collector, appendTabStop, 0);
  instance_->tabObjects = entries;
  instance_->tabObjectCount = collector.count;
  SortTabOrder();
}

void GVGridvale::SortTabOrder() {
  if (!instance_ || !instance_->tabObjects) return;
  const int32_t count = instance_->tabObjectCount;
  if (count > 0) KcSortArray(instance_->tabObjects, static_cast<uint32_t>(count), compareTabStops);
  instance_->lastTabIndex = -1;
  for (int32_t i = 0; i < count; ++i) {
    const auto* record = static_cast<const GVGobRecord*>(instance_->tabObjects[i]);
    if (!record) continue;
    const bool hasSequence = record->kind == GV_GOB_COLUMN || carriesSequence(record->kind);
    if (!hasSequence || sortSequence(record) == GV_TAB_SEQUENCE_NONE) {
      instance_->lastTabIndex = i - 1;
      break;
    }
  }
}

int GVGridvale::OnTabSequenceChanged(GVGobRecord* record, int32_t sequence) {
  if (!instance_) return GV_ERR_NOT_REPORT;
  if (sequence < 0 || static_cast<int16_t>(sequence) < 0 || (instance_->modeFlags & GV_MODE_NESTED_CHILD))
    return GV_ERR_NOT_REPORT;
  if (sequence == 0) {
    // The gob leaves the tab order: an existing array puts it behind the stops.
    if (instance_->tabObjects && record) SortTabOrder();
    return 0;
  }
  if (!instance_->tabObjects && sequence == GV_TAB_SEQUENCE_NONE) return 0;
  explicitTabOrder_ = 1;
  if (!instance_->tabObjects) BuildTabOrder();
  else SortTabOrder();
  return 0;
}

// --- refresh and screen rectangle ------------------------------------------------------------------

void GVGridvale::Refresh() {
  if (!instance_) return;
  if (gvHasNestedParent(instance_)) {
    GVInstance* parent = static_cast<GVNestedEntry*>(instance_->nestedBlock)->parent;
    if (parent->report) {
      parent->report->Refresh();
      return;
    }
  }
  gvRequestLayout(this, nullptr, 1);
  if (instance_->window) {
    gvRequestInvalidate(instance_, instance_->window, nullptr, FALSE);
    gvRequestUpdate(instance_, instance_->window);
  }
}

void GVGridvale::GobScreenRect(GVGob* gob, RECT* rect) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!rect || !record || !instance_) return;
  int32_t x, y, width, height;
  if (record->flags & GV_GOB_FLAG_SIZETODISPLAY) {
    RECT whole;
    GobRect(record, &whole, 0);
    x = y = 0;
    width = whole.right;
    height = whole.bottom;
  } else {
    x = gvGobX(instance_, record);
    y = gvGobY(instance_, record);
    width = gvGobWidth(instance_, record);
    height = gvGobHeightAtRow(instance_, nullptr, record, instance_->evalRow);
  }
  RECT screen;
  screen.top = gvReportToClientY(instance_, record->band, y, 1);
  screen.bottom = screen.top + height;
  screen.left = gvReportToClientX(instance_, 0, x, 1);
  screen.right = screen.left + width;
  *rect = screen;
}

// --- removing gobs ------------------------------------------------------------------------------------

void GVGridvale::DestroyGob(GVModifyContext* context, GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || !instance_) return;
  // The object is found in its band before the record goes.
  GVBand* band = FindBand(record->band);
  if (!band || band->FindGob(record) != gob) band = bandHolding(this, gob);
  if (record->name) {
    if (instance_->nameTable && KcHashFind(instance_->nameTable, record->name) == record)
      KcHashRemoveCurrent(instance_->nameTable);
    if (gobTable_ && KcHashFind(gobTable_, record->name) == gob) KcHashRemoveCurrent(gobTable_);
  }
  // Repainted where it was, while its values still tell where that is.
  gvInvalidateGob(instance_, record, -1, 1);
  gvExprDependsRemoveGob(instance_, record);
  // A modify frees the record's values with it; without one they stay in the pool.
  if (context) gvFreeGobValues(context, record);
  unlinkGobRecord(instance_, record);
  // The grid column table must not keep the object: it is built again without it.
  const bool grid = gvGridColumnsForgetGob(instance_, gob) != 0;
  if (band) band->DestroyGob(gob);
  else delete gob;
  if (grid) gvRebuildGridColumnTable(this);
}

void GVGridvale::DestroyGobOfRecord(GVModifyContext* context, GVGobRecord* record) {
  if (!instance_) return;
  if (GVGob* gob = FindGob(record)) DestroyGob(context, gob);
  instance_->viewFlags |= GV_VIEW_GOBS_REMOVED;
}

// --- helpers --------------------------------------------------------------------------------------------

int gvParseBracketIndex(const wchar_t* text, int32_t* number) {
  if (number) *number = 0;
  const wchar_t* open = text ? wcschr(text, L'[') : nullptr;
  const wchar_t* close = open ? wcschr(open + 1, L']') : nullptr;
  if (!close || close - open - 1 > 256) return 0;
  wchar_t digits[258] = {};
  wmemcpy(digits, open + 1, static_cast<size_t>(close - open - 1));
  const wchar_t* p = digits;
  while (*p == L' ') ++p;
  const wchar_t* start = p;
  if (*p == L'-' || *p == L'+') ++p;
  if (!iswdigit(*p)) return 0;
  errno = 0;
  wchar_t* end = nullptr;
  const long value = wcstol(start, &end, 10);
  while (*end == L' ') ++end;
  if (*end || errno == ERANGE) return 0;
  if (number) *number = static_cast<int32_t>(value);
  return 1;
}

int gvIsGridOrTreeGridStyle(const GVInstance* instance) {
  return instance && (instance->presentationStyle == GV_PRESENTATION_GRID ||
                      instance->presentationStyle == GV_PRESENTATION_GRID_TREE)
             ? 1
             : 0;
}

// --- removing table columns --------------------------------------------------------------------------

namespace {

KCHASH columnNames(const GVInstance* instance) {
  return instance->exprContext ? instance->exprContext->columnNames : nullptr;
}

// Takes the column's name out of the column name table (when it names this column).
void dropColumnName(GVInstance* instance, int32_t column, const wchar_t* name) {
  KCHASH names = columnNames(instance);
  if (!names || !name) return;
  const auto* entry = static_cast<const GVExprColumnEntry*>(KcHashFind(names, name));
  if (entry && entry->number == column) KcHashRemoveCurrent(names);
}

int destroyColumn(GVInstance* instance, int32_t column) {
  GVTableData* data = instance->rowData;
  GVColumnEntry& entry = data->columns[column];
  if (entry.boundControl && instance->report) instance->report->DestroyGobOfRecord(nullptr, entry.boundControl);
  entry.boundControl = nullptr;
  for (GVDataBuffer* buffer :
       {data->primary, static_cast<GVDataBuffer*>(data->filter), static_cast<GVDataBuffer*>(data->deleted)}) {
    if (!buffer) continue;
    for (int32_t row = 0; row < buffer->rowCount; ++row) gvReleaseColumnValue(buffer, row, column);
  }
  // The column's texts and expressions stay in the pool: computed fields and the
  // expression context may share them.
  memset(&entry, 0, sizeof(entry));
  entry.flags = GV_COLF_REMOVED;
  entry.number = column;
  ++data->removedCount;
  return 0;
}

}  // namespace

void gvReleaseColumnValue(GVDataBuffer* buffer, int32_t row, int column) {
  if (!buffer) return;
  buffer->DropOriginal(row, column);
  buffer->FreeItem(row, column);
}

int gvDestroyColumnNumbered(GVInstance* instance, int32_t column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  if (column < 1 || column > data->ColumnCount()) return 0;
  if (data->columns[column].flags & GV_COLF_REMOVED) return 0;
  dropColumnName(instance, column, data->columns[column].name);
  return destroyColumn(instance, column);
}

int gvDestroyColumnNamed(GVInstance* instance, const wchar_t* name) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !name || instance->presentationStyle == GV_PRESENTATION_CROSSTAB) return 0;
  std::wstring lower(name, wcsnlen(name, 389));
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  KCHASH names = columnNames(instance);
  const auto* found = names ? static_cast<const GVExprColumnEntry*>(KcHashFind(names, lower.c_str())) : nullptr;
  if (!found) return 0;
  const int32_t column = found->number;
  KcHashRemoveCurrent(names);
  if (column < 1 || column > data->ColumnCount()) return 0;
  if (data->columns[column].flags & GV_COLF_REMOVED) return 1;
  return destroyColumn(instance, column);
}

int gvDestroyColumnFrom(GVInstance* instance, KCLEX scanner, KCPOOL pool) {
  if (!instance || !scanner) return 0;
  if (KcLexToken* word = KcLexTakeValue(scanner, KC_LEX_WORD)) {
    const int result = gvDestroyColumnNamed(instance, word->text);
    KcLexRelease(pool, word);
    return result;
  }
  if (KcLexToken* number = KcLexTakeValue(scanner, KC_LEX_COLUMN)) {
    wchar_t* end = nullptr;
    errno = 0;
    const long column = wcstol(number->text, &end, 10);
    const bool valid = end != number->text && errno != ERANGE;
    KcLexRelease(pool, number);
    return valid ? gvDestroyColumnNumbered(instance, static_cast<int32_t>(column)) : 0;
  }
  return 0;
}
