// Row insertion and deletion, initial values and the row-state accessors.
#include "rowdata/row_edit.h"

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/instance.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "expr/item_text.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "core/band_record.h"
#include "rowdata/accept_text.h"
#include "rowdata/code_tables.h"
#include "rowdata/computed_columns.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/share_rows.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// Instances whose gvDeleteRow is running on this thread.
std::unordered_set<const GVInstance*>& deleting() {
  // The set is thread_local, so gvIsDeletingRow answers only for deletes running on the calling
  // thread, and no lock is needed around insert and erase.
  thread_local std::unordered_set<const GVInstance*> instances;
  return instances;
}

// Scope guard for the deleting set. The instance leaves the set on whichever return ends the
// scope, so gvIsDeletingRow cannot stay at 1 after gvDeleteRow is over.
class DeletingMark {
 public:
  explicit DeletingMark(const GVInstance* instance) : instance_(instance) { deleting().insert(instance); }
  ~DeletingMark() { deleting().erase(instance_); }
  // A copy would erase the instance a second time, and earlier than the scope that registered it
  // ends.
  DeletingMark(const DeletingMark&) = delete;
  DeletingMark& operator=(const DeletingMark&) = delete;

 private:
  const GVInstance* instance_;
};

const GVColumnGobRecord* columnGobOf(const GVColumnEntry& e) {
  // The cast is allowed only after the kind check. A column without a control, or with a control
  // of another kind, gives null, and callers must expect that.
  const GVGobRecord* gob = e.boundControl;
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

bool is(const wchar_t* text, const wchar_t* a, const wchar_t* b) {
  return _wcsicmp(text, a) == 0 || _wcsicmp(text, b) == 0;
}

// Puts a converted value into a block of the instance's pool, the form in which a row slot holds
// it. When the allocation fails the result is null, which the callers cannot tell from a null
// value.
template <class T>
void* newBlock(GVInstance* instance, const T& value) {
  auto* block = static_cast<T*>(gvInstanceAlloc(instance, sizeof(T)));
  if (block) *block = value;
  return block;
}

double textNumber(const wchar_t* text) {
  std::vector<wchar_t> plain(wcslen(text) + 8, L'\0');
  // Text that cannot be turned into a plain number counts as 0, not as null. A numeric column with
  // unusable initial text therefore starts at 0, while a date column in the same situation starts
  // as null.
  if (KcNumberTextToPlain(plain.data(), text, static_cast<int>(plain.size())) != KC_NUMTEXT_OK) return 0;
  return wcstod(plain.data(), nullptr);
}

int dateKind(int type) {
  return type == GV_COL_DATE ? KC_DT_KIND_DATE : type == GV_COL_TIME ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
}

// The conversion of an initial text by the column's type; null for types that take none.
void* convertInitial(GVInstance* instance, const GVColumnEntry& e, const wchar_t* text) {
  switch (e.type) {
    case GV_COL_CHAR:
      return gvInstanceStrDup(instance, text);
    case GV_COL_NUMBER:
      return newBlock(instance, textNumber(text));
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      KcDateTime value;
      // Parsing and checking are separate steps: a text can have the form of a date and still fail
      // the check. Either failure leaves the column null.
      if (KcDateTimeParse(&value, text, dateKind(e.type)) != KC_DT_OK) return nullptr;
      if (KcDateTimeCheck(&value, nullptr, dateKind(e.type), 0) != KC_DT_OK) return nullptr;
      return newBlock(instance, value);
    }
    case GV_COL_DECIMAL: {
      KcDecimal value;
      // After a failed conversion the value is set to a zero decimal, so the block never receives
      // a half-filled result.
      if (KcDecFromTextScaled(&value, text, e.decimals) != KC_DEC_OK) KcDecReset(&value, 0);
      return newBlock(instance, value);
    }
    case GV_COL_REAL:
      return newBlock(instance, static_cast<float>(textNumber(text)));
    case GV_COL_LONG: {
      // The fraction is cut towards zero, then the range is clamped before the cast, because
      // casting an out-of-range double to int32_t is undefined. For example 2.9 gives 2, -2.9
      // gives -2 and 3000000000 gives 2147483647.
      const double value = trunc(textNumber(text));
      const int32_t integer = value >= 2147483647.0    ? INT32_MAX
                              : value <= -2147483648.0 ? INT32_MIN
                                                       : static_cast<int32_t>(value);
      return newBlock(instance, integer);
    }
    case GV_COL_ULONG: {
      const double value = trunc(textNumber(text));
      // Goes through 64 bits so that values outside the unsigned range wrap instead of being
      // clamped: -1 becomes 4294967295 and 4294967296 becomes 0. A magnitude of 9.2e18 or more
      // would not fit the signed cast and gives 0.
      const int64_t wide = fabs(value) < 9.2e18 ? static_cast<int64_t>(value) : 0;
      return newBlock(instance, static_cast<uint32_t>(static_cast<uint64_t>(wide)));
    }
    default:
      return nullptr;
  }
}

// The initial value of a column for a new row (null for null).
void* initialValue(GVInstance* instance, const GVColumnEntry& e, bool consultEditStyle) {
  const wchar_t* text = e.initial;
  // In query mode new rows start with nulls in every column, whatever initial values the columns
  // define.
  if (!text || (instance->stateFlags & GV_STATE_QUERY_MODE)) return nullptr;
  const bool emptyIsNull = consultEditStyle && gvEditEmptyIsNull(columnGobOf(e));
  // The keywords are tested before any conversion and without regard to case, so a character
  // column cannot get the literal word "null", "spaces", "empty" or "today" as its initial text.
  // Each keyword has a short and a long spelling.
  if (is(text, L"null", L"Set To Null")) return nullptr;
  if (is(text, L"spaces", L"Fill With Spaces")) {
    if (e.type != GV_COL_CHAR) return nullptr;
    // One character of the column size is left out of the fill: size 10 gives 9 blanks. Size 1 or
    // less gives an empty string, not null.
    const size_t blanks = e.size > 1 ? static_cast<size_t>(e.size - 1) : 0;
    std::wstring spaces(blanks, L' ');
    return gvInstanceStrDup(instance, spaces.c_str());
  }
  if (is(text, L"empty", L"Set To Empty String")) {
    if (e.type != GV_COL_CHAR || emptyIsNull) return nullptr;
    return gvInstanceStrDup(instance, L"");
  }
  if (is(text, L"today", L"Set To Today")) {
    if (e.type != GV_COL_DATETIME && e.type != GV_COL_DATE && e.type != GV_COL_TIME) return nullptr;
    KcDateTime now;
    KcDateTimeNow(&now);
    if (e.type == GV_COL_DATE) {
      // A date column stores a marker in the hour instead of the current time, and a time column
      // below stores one in the year. A datetime column keeps both parts of the clock reading.
      now.hour = KC_DT_NO_TIME;
      now.minute = now.second = 0;
      now.microseconds = 0;
    }
    if (e.type == GV_COL_TIME) {
      now.year = KC_DT_NO_DATE;
      now.month = 0;
      now.day = 0;
    }
    return newBlock(instance, now);
  }
  // Only an empty initial text is affected by the edit style. Without that style it goes on to the
  // conversion, where a character column gets an empty string.
  if (!*text && emptyIsNull) return nullptr;
  return convertInitial(instance, e, text);
}

// Builds the new row at the end of the buffer by storing one value per column. The insert
// operations and gvApplyInitialValues share it and differ in whether the edit style decides about
// empty text.
void** appendInitialRow(GVTableData* data, int kind, bool consultEditStyle) {
  GVDataBuffer* buffer = data ? data->BufferByKind(kind) : nullptr;
  GVInstance* instance = buffer ? buffer->instance : nullptr;
  if (!instance) return nullptr;
  // The index is fixed before the loop. It is one past the end for the first SetItemRaw, which
  // appends the row, and an existing row for the later calls, which just fill slots.
  const int32_t index = buffer->rowCount;
  const int columns = data->ColumnCount();
  for (int c = 1; c <= columns; ++c) {
    const GVColumnEntry& e = data->columns[c];
    if (e.IsComputed()) continue;
    void* value = initialValue(instance, e, consultEditStyle);
    // A null value is stored too, since the first store is what creates the row. If a store fails,
    // the value still belongs to this function and is freed here. The loop gives up only when no
    // row was created; otherwise that column stays empty and the others go on.
    if (buffer->SetItemRaw(index, c, value) != 0) {
      if (value) KcPoolFree(instance->pool, value);
      if (buffer->rowCount <= index) return nullptr;
    }
  }
  // A table of computed columns only still gets its row.
  if (buffer->rowCount <= index && (columns < 1 || buffer->SetItemRaw(index, 1, nullptr) != 0)) return nullptr;
  void** row = buffer->RowAt(index);
  GVRowHeader* header = gvRowHeader(row);
  if (!header) return nullptr;
  // Marks the row as not yet in the database. gvTableDeleteRow relies on this bit to free such a
  // row instead of keeping it for a DELETE.
  header->state |= GV_ROW_NEW;
  if (buffer->tracksPositions) data->flags |= GV_TABLE_ROWS_CHANGED;
  return row;
}

int32_t detailHeight(const GVInstance* instance) {
  const GVBandRecord* detail = instance->detailBand;
  return detail ? gvUnitsToPixelsY(instance, detail->height) : 0;
}

const GVColumnGobRecord* currentGob(const GVTableData* data) {
  // The current column may be -1 or lie outside the control index, so both bounds are tested
  // before the index is read.
  if (!data->columnGobIndex || data->currentColumnGob < 0 || data->currentColumnGob >= data->columnGobCount)
    return nullptr;
  const GVGobRecord* gob = data->columnGobIndex[data->currentColumnGob];
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

GVDataBuffer* bufferOf(const GVTableData* data, int kind) { return data ? data->BufferByKind(kind) : nullptr; }

}  // namespace

// --- table level ------------------------------------------------------------------------

void gvFreeRowRecord(GVInstance* instance, GVTableData* data, GVDataBuffer* buffer, void** row) {
  // The buffer's own freeing over a one-row view of it.
  GVDeleteBuffer single(instance, data);
  // The storage kind tells how the slots are to be freed, so the temporary buffer must take it
  // from the buffer the row came from.
  single.storageKind = buffer->storageKind;
  void** rows[2] = {row, nullptr};
  single.rows = rows;
  single.rowCount = 1;
  single.capacity = 2;
  single.FreeRows();
  // The row array is on the stack, and the destructor of a buffer frees its row-pointer array. The
  // pointer must be cleared before `single` goes out of scope.
  single.rows = nullptr;
  single.rowCount = 0;
  single.capacity = 0;
}

void** gvApplyInitialValues(GVInstance* instance, int kind) {
  if (!instance || !instance->rowData) return nullptr;
  if (kind < 0 || kind > 2) kind = 0;
  return appendInitialRow(instance->rowData, kind, false);
}

// The row is first completed at the end of the buffer and moved only afterwards, so a failure
// while filling it never disturbs the order of the existing rows.
int32_t gvTableInsertRow(GVTableData* data, int32_t before, int kind, int32_t heightPixels) {
  GVDataBuffer* buffer = bufferOf(data, kind);
  void** row = buffer ? appendInitialRow(data, kind, true) : nullptr;
  if (!row) return -1;
  int32_t index = buffer->rowCount - 1;
  // With three rows before the call the new one has index 3 and the count is 4. `before` 2 moves
  // it to index 1, while 0, 4 or 9 leave it last.
  if (before >= 1 && buffer->rowCount >= before && buffer->rowCount > 1 && before - 1 != index) {
    // Out of the last place and in before the row asked for.
    buffer->rows[index] = nullptr;
    // The record is taken out of the count first, so that InsertRowAt does not see it twice.
    --buffer->rowCount;
    index = buffer->InsertRowAt(before, row, heightPixels);
    if (index < 0) {
      // When the move fails the record goes back to the slot it just left, which needs no growth.
      // The insert still succeeds, with the row at the end.
      buffer->rows[buffer->rowCount] = row;
      index = buffer->rowCount++;
    }
  }
  return index;
}

int gvTableDeleteRow(GVTableData* data, int32_t row, int kind) {
  if (kind == 1) return GV_ERR_NOT_REPORT;
  GVDataBuffer* buffer = bufferOf(data, kind);
  if (!buffer || !buffer->instance || row < 1 || row > buffer->rowCount || !buffer->rows[row - 1])
    return GV_ERR_NOT_REPORT;
  GVInstance* instance = buffer->instance;
  const int32_t index = row - 1;
  void** record = buffer->rows[index];
  GVRowHeader* header = gvRowHeader(record);
  // A table counts as updatable when it names an update table or has a delete method. Otherwise no
  // DELETE could be sent, and keeping the record would serve nothing.
  const bool updatable =
      (data->updateTable && *data->updateTable) || (data->updateMethods && data->updateMethods->deleteMethod);
  bool kept = false;
  if (header && !(header->state & GV_ROW_NEW) && updatable) {
    // The delete buffer is created with the first row that needs it. If it cannot be created, or
    // AppendRow returns -1, `kept` stays false and the record is freed below.
    if (!data->deleted) data->deleted = new (std::nothrow) GVDeleteBuffer(instance, data);
    if (data->deleted) {
      data->deleted->storageKind = buffer->storageKind;
      kept = data->deleted->AppendRow(record) >= 0;
    }
    // Blob cells do not go with a deleted row: their objects belong to the shown rows.
    for (int c = 1; kept && c <= data->ColumnCount(); ++c) {
      if (!data->columns[c].IsBlob() || !record[c]) continue;
      gvFreeItemValue(instance, c, buffer->storageKind, record[c]);
      record[c] = nullptr;
    }
  }
  if (!kept) gvFreeRowRecord(instance, data, buffer, record);
  // The record now belongs to the delete buffer or is already freed, so this buffer must drop its
  // pointer before the row is closed up.
  buffer->rows[index] = nullptr;
  if (buffer->rowCount == 1) buffer->rowCount = 0;
  else buffer->RemoveRowAt(index);
  if (buffer->tracksPositions) data->flags |= GV_TABLE_ROWS_CHANGED;
  return 0;
}

// --- instance level -------------------------------------------------------------------------

int32_t gvInsertRow(GVInstance* instance, int32_t before, int kind, int) {
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || !bufferOf(data, kind)) return -1;
  const bool primary = kind == 0;
  const bool richText = owner->presentationStyle == GV_PRESENTATION_RICHTEXT;
  // Read before anything is inserted, because it is compared with the new row's index further
  // down.
  const int32_t current = data->currentRow;
  const int32_t height = detailHeight(owner);
  if (primary) {
    if (before > 0) ++owner->changeCount;
    // Pending edit text is accepted while the row numbers are still the old ones. After the insert
    // the same edit could land in a different row.
    if (!richText) gvAcceptText(owner, nullptr, 0);  // its outcome does not stop the insert
  }
  const int32_t index = gvTableInsertRow(data, before, kind, height);
  if (index < 0) return -1;
  // The first row of a control window's empty table is laid out at once, as the rows
  // after it are from the row before them: the window paints it without a new layout.
  if (primary && !richText && (owner->window || instance->window) && data->primary->rowCount == 1)
    gvMakeOwnLayout(data, data->primary, index);
  // A new row's computed columns hold their values from the start, not from its first edit.
  gvComputeRowColumns(owner, bufferOf(data, kind), index);
  // Sharing instances are told only after the computed columns are filled, so they find a complete
  // row.
  if (data->sharingList) {
    gvSharingRowAdded(owner, index, kind);
    gvNotifySharingInstances(owner, index);
  }
  if (primary && !richText) {
    gvRecalcAggregatesAndPage(owner);
    gvInvalidateGobList(owner, gvRowSetDependencies(data), -1);
    // A row inserted at or above the current one pushes it down. With current row 4, a new row at
    // index 2 makes it 5; a new row at index 6 leaves it at 4.
    if (current >= 0 && index <= current) data->currentRow = current + 1;
    gvComputeVisibleRows(owner, 0);
    if (data->primary->rowCount == 1) {
      // The first row becomes the current one, as the editor goes to row 0, column 0.
      data->currentRow = 0;
      if (data->currentColumnGob < 0 && data->columnGobCount > 0) data->currentColumnGob = 0;
    }
  }
  // Back to the 1-based numbering of the instance level, so 0 is never returned for a successful
  // insert.
  return index + 1;
}

// The mark is set for the instance that owns the rows and only for primary-buffer deletes. Asking
// with an instance that merely shares the rows gives 0.
int gvIsDeletingRow(const GVInstance* instance) { return deleting().count(instance) ? 1 : 0; }

int gvDeleteRow(GVInstance* instance, int32_t row, int kind) {
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data) return -1;
  if (kind != 0) {
    // Other buffers have no layout, current row or aggregates to follow, so the table-level delete
    // is enough. Success is 0 on this path and 1 for the primary buffer, and callers must tell the
    // two apart.
    const int result = gvTableDeleteRow(data, row, kind);
    if (result == 0 && data->sharingList) {
      gvSharingReshare(owner);
      gvNotifySharingInstances(owner, 0);
    }
    return result;
  }
  GVDataBuffer* buffer = data->primary;
  ++owner->changeCount;
  if (!buffer || buffer->rowCount <= 0) return -1;
  if (row < 0 || row > buffer->rowCount) return -1;
  const GVColumnGobRecord* gob = currentGob(data);
  // When one detail shows several rows, the current control adds its own offset. Current row 4
  // with a control at rowInDetail 1 means buffer row 5, and that is the row deleted for `row` 0.
  const int32_t current = data->currentRow >= 0 ? data->currentRow + (gob ? gob->rowInDetail : 0) : -1;
  if (row == 0) {
    if (current < 0 || current >= buffer->rowCount) return -1;
    row = current + 1;
  }
  const int32_t index = row - 1;
  // Set only after the argument checks and held until the return, so the recalculation and the
  // further retrieval below also run under the mark.
  DeletingMark mark(owner);
  GVRowHeader* header = gvRowHeader(buffer->RowAt(index));
  GVRowLayout* layout = gvRowOwnLayout(data, buffer->RowAt(index));
  // The height must be read while the record is still in the buffer, as the delete may free it. A
  // row without its own layout has the height of the detail band.
  const int32_t rowHeight = layout ? layout->height : detailHeight(owner);
  if (header) header->state |= GV_ROW_EXCLUDED;
  data->flags |= GV_TABLE_ROWS_CHANGED;

  // Where the current row goes: the next row takes the deleted one's place; deleting
  // the last row moves to the one before; deleting the only row leaves none.
  int32_t next = data->currentRow;
  // Of five rows with the last one current (4), deleting row 5 gives 3. With current row 3,
  // deleting row 1 gives 2. Deleting the current row in the middle keeps the number, which then
  // means the following row.
  if (buffer->rowCount == 1) next = -1;
  else if (index == current && index == buffer->rowCount - 1) next = data->currentRow - 1;
  else if (current >= 0 && index < current) next = data->currentRow - 1;

  gvTableDeleteRow(data, row, 0);  // a row kept in the delete buffer stays excluded
  if (data->sharingList) {
    gvSharingReshare(owner);
    gvNotifySharingInstances(owner, index);
  }
  if (owner->groupCount > 0 || owner->rowsPerDetail > 1) {
    gvRecalcGroups(owner);
  } else {
    // Without groups and with one row per detail, the rows below simply move up by the deleted
    // height: a y offset of 60 becomes 40 after a row of 20. In the other case the groups are
    // recalculated instead.
    for (int32_t r = index; r < buffer->rowCount; ++r)
      if (GVRowLayout* following = gvRowOwnLayout(data, buffer->RowAt(r))) following->yOffset -= rowHeight;
  }
  gvRecalcAggregatesAndPage(owner);
  gvComputeVisibleRows(owner, 0);
  gvInvalidateGobList(owner, gvRowSetDependencies(data), -1);
  // An open cursor may still have rows to deliver, so retrieval gets a chance to go on before the
  // current row is set and checked against the final row count.
  if (data->flags & GV_TABLE_CURSOR_OPEN) gvRetrieveMore(owner, 0);
  data->currentRow = next;
  if (data->currentRow >= buffer->rowCount) data->currentRow = buffer->rowCount > 0 ? buffer->rowCount - 1 : -1;
  // Without a current row the current column is dropped too, but only when the buffer is empty.
  if (data->currentRow < 0) data->currentColumnGob = buffer->rowCount > 0 ? data->currentColumnGob : -1;
  return 1;
}

// --- the current item -----------------------------------------------------------------------

wchar_t* gvGetCurrentItemText(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary || data->primary->rowCount <= 0 || data->currentRow < 0) return nullptr;
  const GVColumnGobRecord* gob = currentGob(data);
  if (!gob) return nullptr;
  const int32_t row = data->currentRow + gob->rowInDetail;
  const int column = gob->columnNumber;
  if (row < 0 || row >= data->primary->rowCount || column < 1 || column > data->ColumnCount()) return nullptr;
  bool isNull = false;
  {
    // The inner block limits the fetched value to the null test, so it is gone before the code
    // table is searched or text is built.
    GVFetchedItem value(data->primary, row, column);
    isNull = !value;
  }
  if (isNull) {
    auto* table = static_cast<GVCodeTable*>(data->columns[column].codeTable);
    // A column without its own code table may still have a value list, which is built on demand.
    // If neither has an entry for null, the ordinary text path below handles the value.
    if (!table) table = gvBuildValueList(instance, column);
    if (const GVCodeEntry* entry = table ? gvValueListFind(table, GV_CODE_NULL_TEXT, 0) : nullptr)
      return gvInstanceStrDup(instance, entry->display ? entry->display : L"");
  }
  if ((gob->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDDW) return gvCellRawText(instance, row, column);
  return gvGetItemText(instance, row, gob);
}
