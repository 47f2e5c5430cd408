// Nested children per parent row: the parent's slots and entries, attaching a child
// to a row and releasing it, retrieving a row's child rows, and the key paths.
#include <wchar.h>

#include <new>
#include <string>
#include <utility>

#include "core/instance_api.h"
#include "core/notify.h"
#include "core/loader_requests.h"
#include "gobs/gob_nested.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "model/layout_requests.h"
#include "rowdata/data_notify.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowdata/retrieve_args.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested_internal.h"
#include "styles/nested_pages.h"
#include "styles/nested_state.h"

namespace {

GVDataBuffer* bufferOf(GVTableData* data, int kind) {
  if (!data) return nullptr;
  return kind == 0 ? data->primary : kind == 1 ? static_cast<GVDataBuffer*>(data->deleted) : data->filter;
}

// The key of a row record: its address and its id, which together stay unique while
// the row lives (a nested parent's row ids restart with each of its retrieves).
uint64_t keyOf(void** record) {
  GVRowHeader* header = gvRowHeader(record);
  if (!header) return 0;
  return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record)) << 32) ^ static_cast<uint32_t>(header->rowId);
}

// The key of a primary row of the parent, 0 for a bad row.
uint64_t rowKeyOf(GVInstance* parent, int32_t row) {
  GVDataBuffer* primary = parent && parent->rowData ? parent->rowData->primary : nullptr;
  return primary ? keyOf(primary->RowAt(row)) : 0;
}

// A child whose rows come with its definition keeps them for every parent row.
bool keepsOwnRows(const GVInstance* child) {
  const GVTableData* data = child ? child->rowData : nullptr;
  return !data || (data->sourceKind != GV_SOURCE_SELECT && data->sourceKind != GV_SOURCE_PROCEDURE);
}

// Moves the entry's rows into the child's buffers (which hold none), and trades the
// child's retrieval arguments for the row's, which saveRows trades back.
void loadRows(GVInstance* child, GVNestedRowEntry* entry) {
  GVTableData* data = child->rowData;
  std::swap(data->retrieveValues, entry->arguments);
  for (int kind = 0; kind < 3; ++kind) {
    GVDataBuffer* buffer = bufferOf(data, kind);
    if (!buffer) continue;
    buffer->rows = entry->rows[kind];
    buffer->rowCount = entry->rowCount[kind];
    buffer->capacity = entry->capacity[kind];
  }
  data->currentRow = entry->currentRow;
}

// Moves the child's rows back into the entry; the child's buffers hold none afterwards.
void saveRows(GVInstance* child, GVNestedRowEntry* entry) {
  GVTableData* data = child->rowData;
  for (int kind = 0; kind < 3; ++kind) {
    GVDataBuffer* buffer = bufferOf(data, kind);
    if (!buffer) continue;
    entry->rows[kind] = buffer->rows;
    entry->rowCount[kind] = buffer->rowCount;
    entry->capacity[kind] = buffer->capacity;
    buffer->rows = nullptr;
    buffer->rowCount = buffer->capacity = 0;
  }
  std::swap(data->retrieveValues, entry->arguments);
  entry->currentRow = data->currentRow;
  data->currentRow = 0;
}

GVNestedSlot* slotOf(GVNestedTable* table, const GVGobRecord* object) {
  if (!table) return nullptr;
  for (GVNestedSlot* slot : table->slots)
    if (slot->object == object) return slot;
  return nullptr;
}

// Frees the rows an entry keeps (the child must not be attached).
void freeEntryRows(GVNestedRowEntry* entry) {
  GVInstance* child = entry->child;
  GVNestedContext* context = gvNestedContextOf(child);
  if (!child || !child->rowData || !context || context->useCount || keepsOwnRows(child)) return;
  loadRows(child, entry);
  gvTableClearData(child, 0);
  saveRows(child, entry);
  for (int kind = 0; kind < 3; ++kind) {
    entry->rows[kind] = nullptr;
    entry->rowCount[kind] = entry->capacity[kind] = 0;
  }
  gvFreeRetrieveArgs(child, static_cast<GVRetrieveValues*>(entry->arguments));
  entry->arguments = nullptr;
  entry->totalHeight = -1;
}

void destroyChild(GVInstance* child) {
  if (!child || !gvIsKnownInstance(child)) return;
  if (child->window && IsWindow(child->window)) DestroyWindow(child->window);
  else if (child->report) child->report->ReleaseRuntime();
  else gvDestroyInstance(child);
}

// The key path of a child: `number(instance)` per level, innermost first.
template <class Number>
wchar_t* keyPath(const GVInstance* instance, const wchar_t* text, GVInstance* owner, Number&& number) {
  std::wstring path;
  for (const GVInstance* at = instance; at && (at->modeFlags & GV_MODE_NESTED_CHILD);) {
    const GVNestedContext* context = gvNestedContextOf(at);
    if (!context) break;
    if (!path.empty()) path += L'_';
    path += std::to_wstring(number(context));
    at = context->head.parent;
  }
  if (path.empty()) return text ? gvInstanceStrDup(owner, text) : nullptr;
  if (path.size() > 645) path.resize(645);
  return gvInstanceStrDup(owner, path.c_str());
}

}  // namespace

GVNestedTable* gvNestedTableOf(GVInstance* parent, bool make) {
  if (!parent) return nullptr;
  auto* table = static_cast<GVNestedTable*>(parent->nestedReports);
  if (!table && make) parent->nestedReports = table = new (std::nothrow) GVNestedTable;
  return table;
}

GVNestedSlot* gvNestedSlotOf(GVInstance* parent, const GVGobRecord* object, bool make) {
  if (!object || object->kind != GV_GOB_REPORT) return nullptr;
  GVNestedTable* table = gvNestedTableOf(parent, make);
  GVNestedSlot* slot = slotOf(table, object);
  if (slot || !make || !table) return slot;
  slot = new (std::nothrow) GVNestedSlot;
  if (!slot) return nullptr;
  slot->object = const_cast<GVGobRecord*>(object);
  try {
    table->slots.push_back(slot);
  } catch (...) {
    delete slot;
    return nullptr;
  }
  return slot;
}

namespace {

// Calls `visit` with each nested object of the report until it answers true; that
// object, or null.
template <class Visit>
GVGobRecord* findNestedObject(const GVInstance* parent, Visit&& visit) {
  if (!parent) return nullptr;
  auto inBand = [&](const GVBandRecord* band) -> GVGobRecord* {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == GV_GOB_REPORT && visit(gob)) return gob;
    return nullptr;
  };
  for (const GVBandRecord* band = parent->headerBands; band; band = band->next)
    if (GVGobRecord* found = inBand(band)) return found;
  for (const GVBandRecord* band :
       {parent->detailBand, parent->footerBand, parent->summaryBand, parent->backgroundBand, parent->foregroundBand})
    if (GVGobRecord* found = inBand(band)) return found;
  for (const GVGroupRecord* group = parent->groups; group; group = group->next)
    for (const GVBandRecord* band : {&group->header, &group->trailer})
      if (GVGobRecord* found = inBand(band)) return found;
  return nullptr;
}

}  // namespace

GVGobRecord* gvNestedFindObject(GVInstance* parent, const wchar_t* name) {
  if (!name) return nullptr;
  return findNestedObject(parent, [&](const GVGobRecord* gob) { return gob->name && _wcsicmp(gob->name, name) == 0; });
}

int gvNestedCountObjects(const GVInstance* parent, const GVGobRecord* except) {
  int count = 0;
  findNestedObject(parent, [&](const GVGobRecord* gob) {
    if (gob != except) ++count;
    return false;
  });
  return count;
}

int gvNestedObjectNumber(const GVGobRecord* object) {
  return object && object->kind == GV_GOB_REPORT ? reinterpret_cast<const GVReportGobRecord*>(object)->reportNumber : 0;
}

int gvNestedBandCode(const GVInstance* parent, const GVGobRecord* object) {
  const GVBandRecord* band = object ? object->band : nullptr;
  if (!parent || !band) return 0;
  if (band == parent->detailBand) return GV_NESTED_BAND_DETAIL;
  if (band == parent->footerBand) return GV_NESTED_BAND_FOOTER;
  if (band == parent->summaryBand) return GV_NESTED_BAND_SUMMARY;
  if (band == parent->backgroundBand) return GV_NESTED_BAND_BACKGROUND;
  if (band == parent->foregroundBand) return GV_NESTED_BAND_FOREGROUND;
  for (const GVGroupRecord* group = parent->groups; group; group = group->next) {
    if (band == &group->header) return GV_NESTED_BAND_GROUP_HEADER;
    if (band == &group->trailer) return GV_NESTED_BAND_GROUP_TRAILER;
  }
  return GV_NESTED_BAND_HEADER;
}

GVInstance* gvNestedChildOf(GVInstance* parent, const GVGobRecord* object) {
  GVNestedSlot* slot = slotOf(gvNestedTableOf(parent, false), object);
  return slot ? slot->child : nullptr;
}

GVNestedContext* gvNestedContextOf(const GVInstance* instance) {
  if (!instance || !(instance->modeFlags & GV_MODE_NESTED_CHILD) || !instance->nestedBlock) return nullptr;
  return static_cast<GVNestedContext*>(instance->nestedBlock);
}

// --- attaching ----------------------------------------------------------------------------------

GVNestedRowEntry* gvNestedReportEntry(GVInstance* parent, int, int32_t row, int, GVGobRecord* object) {
  GVNestedSlot* slot = slotOf(gvNestedTableOf(parent, false), object);
  const uint64_t id = rowKeyOf(parent, row);
  if (!slot || !id) return nullptr;
  auto found = slot->entries.find(id);
  return found == slot->entries.end() ? nullptr : &found->second;
}

namespace {

// The entry of row `row` of the parent's buffer `kind`, or null; nothing is created.
// An entry follows its row into the delete and filter buffers: its key is the row's.
GVNestedRowEntry* bufferEntry(GVInstance* parent, int kind, int32_t row, const GVGobRecord* object) {
  GVNestedSlot* slot = slotOf(gvNestedTableOf(parent, false), object);
  GVDataBuffer* buffer = parent ? bufferOf(parent->rowData, kind) : nullptr;
  const uint64_t id = buffer && row >= 0 && row < buffer->rowCount ? keyOf(buffer->RowAt(row)) : 0;
  if (!slot || !id) return nullptr;
  auto found = slot->entries.find(id);
  return found == slot->entries.end() ? nullptr : &found->second;
}

// Attaches the entry's child to the entry (parent row `row` of its buffer).
GVInstance* attachEntry(GVNestedRowEntry* entry, int32_t row) {
  GVInstance* child = entry ? entry->child : nullptr;
  GVNestedContext* context = gvNestedContextOf(child);
  if (!context || !child->rowData) return nullptr;
  if (context->useCount > 0) {
    if (context->entry != entry) return nullptr;  // held for another parent row
    ++context->useCount;
    return child;
  }
  if (!keepsOwnRows(child) && !(context->flags & GV_NESTED_CTX_RETRIEVING)) loadRows(child, entry);
  context->entry = entry;
  context->parentRow = row;
  context->useCount = 1;
  child->modeFlags |= GV_MODE_NESTED_ATTACHED;
  // The child's groups, aggregates and shown rows are those of this row's rows.
  gvRecalcAndRegroup(child);
  gvComputeVisibleRows(child, 1);
  return child;
}

}  // namespace

GVInstance* gvNestedReportInstance(GVInstance* parent, int objectIndex, int32_t row, int band, GVGobRecord* object) {
  return attachEntry(gvNestedReportEntry(parent, objectIndex, row, band, object), row);
}

GVInstance* gvNestedAttachBufferRow(GVInstance* parent, GVGobRecord* object, int kind, int32_t row) {
  return attachEntry(bufferEntry(parent, kind, row, object), row);
}

void gvNestedReportRelease(GVInstance* child) {
  GVNestedContext* context = gvNestedContextOf(child);
  if (!context || context->useCount == 0) return;
  if (--context->useCount > 0) return;
  if (context->entry && child->rowData && !keepsOwnRows(child) && !(context->flags & GV_NESTED_CTX_RETRIEVING))
    saveRows(child, context->entry);
  context->entry = nullptr;
  context->parentRow = -1;
  child->modeFlags &= ~GV_MODE_NESTED_ATTACHED;
}

int gvNestedReportSaveBuffers(GVInstance* child, GVTableData*) {
  GVNestedContext* context = gvNestedContextOf(child);
  if (!context || !context->entry || context->useCount == 0) return 0;
  // The rows stay in the child while it is attached; release puts them in the entry.
  // Every other row's child is retrieved again for the change to show everywhere.
  GVInstance* parent = context->head.parent;
  if (GVNestedSlot* slot = slotOf(gvNestedTableOf(parent, false), context->object))
    for (auto& [id, entry] : slot->entries)
      if (&entry != context->entry) entry.flags |= GV_NESTED_STALE;
  if (parent && parent->report) parent->report->Refresh();
  return 1;
}

int gvNestedReportDepth(const GVInstance* instance, int start) {
  int depth = start;
  for (const GVNestedContext* context = gvNestedContextOf(instance); context;
       context = gvNestedContextOf(context->head.parent))
    ++depth;
  return depth;
}

wchar_t* gvNestedReportPath(const GVInstance* instance, const wchar_t* text, GVInstance* owner) {
  return keyPath(instance, text, owner, [](const GVNestedContext* context) {
    return static_cast<unsigned>(gvNestedObjectNumber(context->object));
  });
}

wchar_t* gvNestedRowPath(const GVInstance* instance, const wchar_t* text, GVInstance* owner) {
  return keyPath(instance, text, owner,
                 [](const GVNestedContext* context) { return static_cast<unsigned long>(context->parentRow + 1); });
}

void gvNestedForEachChild(GVInstance* parent, void (*visit)(GVInstance* child, void* argument), void* argument) {
  GVNestedTable* table = gvNestedTableOf(parent, false);
  if (!table || !visit) return;
  for (GVNestedSlot* slot : table->slots) {
    if (!slot->child) continue;
    visit(slot->child, argument);
    gvNestedForEachChild(slot->child, visit, argument);
  }
}

// --- the parent's side --------------------------------------------------------------------------

void gvNestedMarkStale(GVInstance* parent) {
  GVNestedTable* table = gvNestedTableOf(parent, false);
  if (!table) return;
  for (GVNestedSlot* slot : table->slots)
    for (auto& [id, entry] : slot->entries) entry.flags |= GV_NESTED_STALE;
}

void gvNestedReleaseRowData(GVInstance* parent) {
  GVNestedTable* table = gvNestedTableOf(parent, false);
  if (!table || !parent->rowData) return;
  for (GVNestedSlot* slot : table->slots) {
    GVNestedContext* context = gvNestedContextOf(slot->child);
    for (int kind = 0; kind < 3; ++kind) {
      const GVDataBuffer* buffer = bufferOf(parent->rowData, kind);
      for (int32_t row = 0; buffer && row < buffer->rowCount; ++row) {
        auto found = slot->entries.find(keyOf(buffer->RowAt(row)));
        if (found == slot->entries.end()) continue;
        if (context && context->entry == &found->second) continue;  // a holder still reads it
        freeEntryRows(&found->second);
        slot->entries.erase(found);
      }
    }
  }
}

void gvNestedReleaseChildren(GVInstance* parent, GVGobRecord* object) {
  GVNestedTable* table = gvNestedTableOf(parent, false);
  if (!table) return;
  for (size_t i = 0; i < table->slots.size();) {
    GVNestedSlot* slot = table->slots[i];
    if (object && slot->object != object) {
      ++i;
      continue;
    }
    // The child's rows of every entry live in its own pool and go with it.
    GVInstance* child = slot->child;
    slot->child = nullptr;
    slot->entries.clear();
    if (GVNestedContext* context = gvNestedContextOf(child)) {
      context->useCount = 0;
      context->entry = nullptr;
      context->head.parent = nullptr;
    }
    destroyChild(child);
    table->slots.erase(table->slots.begin() + static_cast<ptrdiff_t>(i));
    delete slot;
  }
  if (!object) {
    parent->nestedReports = nullptr;
    delete table;
  }
}

// --- the holder ------------------------------------------------------------------------------------

GVNestedReport::~GVNestedReport() {
  if (owns_) Release();
}

GVInstance* GVNestedReport::Attach(GVInstance* parent, int objectIndex, int32_t row, int band, GVGobRecord* object) {
  if (owns_) Release();
  GVInstance* child = gvNestedReportInstance(parent, objectIndex, row, band, object);
  if (!child) return nullptr;
  parent_ = parent;
  child_ = child;
  row_ = row;
  return child;
}

GVInstance* GVNestedReport::AttachBufferRow(GVInstance* parent, GVGobRecord* object, int kind, int32_t row) {
  if (owns_) Release();
  GVInstance* child = gvNestedAttachBufferRow(parent, object, kind, row);
  if (!child) return nullptr;
  parent_ = parent;
  child_ = child;
  row_ = row;
  return child;
}

void GVNestedReport::Release() {
  if (child_ && gvIsKnownInstance(child_)) gvNestedReportRelease(child_);
  child_ = nullptr;
  parent_ = nullptr;
  row_ = -1;
}

int GVNestedReport::SaveBuffers(GVTableData* data) { return child_ ? gvNestedReportSaveBuffers(child_, data) : 0; }

GVInstance* GVNestedReport::AttachRetrieved(GVInstance* parent, GVGobRecord* object, int32_t row) {
  if (owns_) Release();
  if (!RetrieveForRow(parent, object, row, 1, nullptr)) return nullptr;
  try {
    return Attach(parent, gvNestedObjectNumber(object) - 1, row, gvNestedBandCode(parent, object), object);
  } catch (...) {
    return nullptr;  // callers of every area treat it as a row without a child
  }
}

namespace {

// The transaction the child retrieves with: the nearest one of the parent and its
// nested parents (a parent's host transaction, or one made from its connection for
// this retrieve and closed by the destructor); without any, the root's host is asked.
class ParentTransaction {
 public:
  explicit ParentTransaction(GVInstance* parent) {
    GVInstance* root = parent;
    for (GVInstance* at = parent; at;) {
      GVTableData* data = at->rowData;
      if (data && data->hostTransaction) {
        transaction_ = static_cast<KcDbTransaction*>(data->hostTransaction);
        return;
      }
      if (data && data->connection[0]) {
        if (gvDbTransactionInit(at, &statement_)) {
          transaction_ = statement_.transaction;
          owned_ = true;
        }
        return;
      }
      root = at;
      GVNestedContext* context = gvNestedContextOf(at);
      at = context ? context->head.parent : nullptr;
    }
    gvNotifyConnectionMissing(root);
    if (gvIsKnownInstance(root) && root->rowData && root->rowData->hostTransaction)
      transaction_ = static_cast<KcDbTransaction*>(root->rowData->hostTransaction);
  }
  ~ParentTransaction() {
    if (owned_) gvDbStatementClose(&statement_);
  }
  ParentTransaction(const ParentTransaction&) = delete;
  ParentTransaction& operator=(const ParentTransaction&) = delete;
  KcDbTransaction* Get() const { return transaction_; }

 private:
  GVDbStatement statement_{};
  KcDbTransaction* transaction_ = nullptr;
  bool owned_ = false;
};

// Retrieves the attached child with the nest arguments of parent row `row`.
void retrieveChild(GVInstance* parent, GVNestedSlot* slot, GVInstance* child, GVNestedContext* context, int32_t row) {
  GVRetrieveValues* arguments = nullptr;
  if (!gvNestedRetrieveArgs(parent, slot, child, row, &arguments)) return;
  ParentTransaction transaction(parent);
  if (transaction.Get() && child->rowData) {
    GVTableData* data = child->rowData;
    void* own = data->hostTransaction;
    data->hostTransaction = transaction.Get();
    context->flags |= GV_NESTED_CTX_RETRIEVING;
    gvRetrieve(child, 0, arguments);
    context->flags &= ~GV_NESTED_CTX_RETRIEVING;
    if (gvIsKnownInstance(child) && child->rowData) child->rowData->hostTransaction = own;
  }
  if (arguments && gvIsKnownInstance(child)) gvFreeRetrieveArgs(child, arguments);
}

}  // namespace

int GVNestedReport::RetrieveForRow(GVInstance* parent, GVGobRecord* object, int32_t row, int retrieve, HDC) {
  try {
    if (!parent || !object || object->kind != GV_GOB_REPORT || !parent->rowData || row < 0 ||
        row >= parent->rowData->RowCount(0))
      return 0;
    GVNestedContext* parentContext = gvNestedContextOf(parent);
    GVInstance* root = parentContext && parentContext->root ? parentContext->root : parent;
    GVNestedTable* rootTable = gvNestedTableOf(root, false);
    if (rootTable && (rootTable->flags & GV_NESTED_CTX_STOP)) return 0;
    if (retrieve && rootTable && (rootTable->flags & GV_NESTED_CTX_NO_RETRIEVAL)) return 0;
    GVNestedSlot* slot = gvNestedSlotOf(parent, object, true);
    const uint64_t id = rowKeyOf(parent, row);
    if (!slot || !id) return 0;
    if (slot->flags & (GV_NESTED_SLOT_LOAD_FAILED | GV_NESTED_SLOT_UNUSABLE)) return 0;
    auto found = slot->entries.find(id);
    if (found != slot->entries.end() && found->second.child && !(found->second.flags & GV_NESTED_STALE)) return 1;
    if (!slot->child && !(slot->child = gvNestedLoadChild(parent, slot))) return 0;
    GVInstance* child = slot->child;
    GVNestedContext* context = gvNestedContextOf(child);
    if (!context || (context->useCount && context->parentRow != row)) return 0;
    GVNestedRowEntry& entry = slot->entries[id];
    if (!entry.child) {
      entry.child = child;
      entry.object = object;
      entry.parentRowId = gvRowHeader(parent->rowData->primary->RowAt(row))->rowId;
      entry.totalHeight = -1;
      entry.bandCode = static_cast<uint16_t>(gvNestedBandCode(parent, object));
    }
    if (keepsOwnRows(child)) {
      // A child read from a report file has no rows of its definition: the file kept them.
      if (child->rowData && child->rowData->RowCount(0) == 0)
        gvLoaderRequests().loadKeptNestedRows(root, parent, child, gvNestedObjectNumber(object) - 1, row);
      entry.flags = static_cast<uint16_t>((entry.flags | GV_NESTED_OWN_ROWS) & ~GV_NESTED_STALE);
      return 1;
    }
    if (!retrieve) return 1;
    const bool wasAttached = context->useCount > 0;
    if (wasAttached) {
      // The holder's row is retrieved again in place.
      gvTableClearData(child, 0);
    } else {
      freeEntryRows(&entry);
      if (!gvNestedReportInstance(parent, gvNestedObjectNumber(object) - 1, row, entry.bandCode, object)) return 0;
    }
    entry.flags &= static_cast<uint16_t>(~GV_NESTED_STALE);
    auto* report = reinterpret_cast<GVReportGobRecord*>(object);
    const int32_t evalRow = parent->evalRow;
    parent->evalRow = row;
    // Criteria cannot be merged into a union or nested select: refused once per object.
    if (report->criteria && child->rowData->sqlText && !gvStatementTakesCriteria(child->rowData->sqlText)) {
      entry.flags |= GV_NESTED_CRITERIA_REFUSED;
      if (!(slot->flags & GV_NESTED_SLOT_CRITERIA_BAD)) {
        slot->flags |= GV_NESTED_SLOT_CRITERIA_BAD;
        gvNestedMessage(parent, object, 37);
      }
    }
    // A report loaded from a file reads its children's rows there, not from a database.
    if (!gvLoaderRequests().loadKeptNestedRows(root, parent, child, gvNestedObjectNumber(object) - 1, row) &&
        !(entry.flags & (GV_NESTED_NO_RETRIEVE | GV_NESTED_CRITERIA_REFUSED)))
      retrieveChild(parent, slot, child, context, row);
    if (!gvIsKnownInstance(parent)) return 0;
    parent->evalRow = evalRow;
    report->lastRow = row;
    if (gvIsKnownInstance(child)) {
      child->modeFlags |= GV_MODE_NESTED_ATTACHED;  // the retrieve's end clears the bit
      if (!wasAttached) gvNestedReportRelease(child);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

void gvNestedForEachRowObject(GVInstance* parent, int kind, int32_t row,
                              void (*visit)(GVGobRecord* object, void* argument), void* argument) {
  GVNestedTable* table = parent && visit ? gvNestedTableOf(parent, false) : nullptr;
  if (!table) return;
  for (GVNestedSlot* slot : table->slots) {
    if (!slot || !slot->child) continue;
    const GVNestedRowEntry* entry = bufferEntry(parent, kind, row, slot->object);
    if (entry && entry->child) visit(slot->object, argument);
  }
}

int32_t gvNestedExtentForRow(GVInstance* parent, GVGobRecord* object, int32_t row) {
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(parent, object, row);
  GVGridvale* report = child ? child->report : nullptr;
  if (!report) return -1;
  gvNestedTakeDeviceState(parent, child);
  const int32_t page = gvNestedParentPageHeight(parent);
  // On paper the child's rows are laid out as the printer lays them out: measured on
  // its context, as the painter lays them out on the page.
  // Its own nested children lie on the same pages: they are measured from where its rows
  // begin there.
  GVNestedContext* context = gvNestedContextOf(child);
  if (page > 0) {
    context->pageStart = gvNestedRowsPageY(parent, object, row, report->HeaderHeight());
    gvRequestLayout(report, gvNestedParentPageDC(parent), 1);
  } else if (child->modeFlags & GV_MODE_HAS_NESTED) {
    // Its rows' heights count its own children's, which are this parent row's.
    gvRequestLayout(report, nullptr, 1);
  }
  const int32_t header = report->HeaderHeight();
  if (page > 0) context->pageStart = gvNestedRowsPageY(parent, object, row, header);
  const int32_t rows = child->rowData->RowCount(0);
  // A child without rows draws nothing, its bands included: it takes no room either.
  int64_t height = rows > 0 ? header : 0;
  // The rows with their group bands; on a printed page the rows that cross its bottom
  // continue on the next page.
  if (rows > 0) height += gvNestedRowsOnPages(child, page > 0 ? context->pageStart : 0, page, nullptr);
  if (rows > 0 && child->summaryBand) height += gvUnitsToPixelsY(child, child->summaryBand->height);
  if (rows > 0 && child->footerBand &&
      (reinterpret_cast<GVReportGobRecord*>(object)->reportFlags & GV_REPORT_TRAIL_FOOTER))
    height += gvUnitsToPixelsY(child, child->footerBand->height);
  if (GVNestedRowEntry* entry = context->entry) entry->totalHeight = static_cast<int32_t>(height);
  return height > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(height);
}
