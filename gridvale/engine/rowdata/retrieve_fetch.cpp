// Result columns and rows: the description of the result, one fetch buffer per result
// column checked against the report column it fills, the fetch loop, and the row
// built from the buffers.
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/blob_statements.h"
#include "rowdata/computed_columns.h"
#include "rowdata/data_notify.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "rowdata/update_internal.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kIndicatorBytes = 4;

// Data columns: columns without a compute expression, not blobs and not removed.
bool isDataColumn(const GVColumnEntry& column) {
  return !column.IsComputed() && !column.IsBlob() && !(column.flags & GV_COLF_REMOVED);
}

int nextDataColumn(const GVTableData* data, int after) {
  for (int c = after + 1; c <= data->ColumnCount(); ++c)
    if (isDataColumn(data->columns[c])) return c;
  return 0;
}

struct Binding {
  bool accepted;
  int32_t bytes;  // after the indicator
  int32_t host;   // the host type afterwards
};

// How a result column of host type `host` and width `n` fills a column of `type`.
Binding bindingFor(int32_t host, int32_t n, int type, int acceptText) {
  const int32_t text = 2 * std::max<int32_t>(n, 1);
  const int32_t dateBytes = std::max<int32_t>(n, 12);
  switch (host) {
    case KC_DB_HOST_CHAR:
    case KC_DB_HOST_VARCHAR:
      return {type == GV_COL_CHAR, text, KC_DB_HOST_CHAR};
    case KC_DB_HOST_LONGTEXT:
      return {type == GV_COL_CHAR, text, KC_DB_HOST_CHAR};
    case KC_DB_HOST_DATE:
      return {type == GV_COL_DATE || type == GV_COL_DATETIME, dateBytes, KC_DB_HOST_DATE};
    case KC_DB_HOST_TIME:
      return {type == GV_COL_TIME || type == GV_COL_DATETIME, dateBytes, KC_DB_HOST_TIME};
    case KC_DB_HOST_DATETIME:
      return {type == GV_COL_DATETIME || type == GV_COL_TIME || type == GV_COL_DATE, dateBytes, KC_DB_HOST_DATETIME};
    case KC_DB_HOST_TIMESTAMP:
      return {type == GV_COL_TIMESTAMP, 64, KC_DB_HOST_TIMESTAMP};
    case 10:
    case 12:
    case 13:
    case KC_DB_HOST_RETURN:
    case 24:
      return {false, 0, host};
    default:
      break;
  }
  switch (type) {
    case GV_COL_NUMBER:
      return {true, std::max<int32_t>(n, 80), KC_DB_HOST_DOUBLE};
    case GV_COL_DECIMAL:
      return {true, std::max<int32_t>(n, 80), KC_DB_HOST_DECIMAL};
    case GV_COL_REAL:
      return {true, 80, KC_DB_HOST_REAL};
    case GV_COL_LONG:
      return {true, 80, KC_DB_HOST_LONG};
    case GV_COL_ULONG:
      return {true, 80, KC_DB_HOST_ULONG};
    default:
      break;
  }
  if (host == KC_DB_HOST_INTEGER && acceptText) return {true, 80, KC_DB_HOST_INTEGER};
  return {false, 0, host};
}

// A result column no report column takes: bound too, its values dropped.
Binding genericBinding(int32_t host, int32_t n) {
  switch (host) {
    case KC_DB_HOST_CHAR:
    case KC_DB_HOST_VARCHAR:
    case KC_DB_HOST_LONGTEXT:
      return {true, 2 * std::max<int32_t>(n, 1), host};
    case KC_DB_HOST_DATE:
    case KC_DB_HOST_TIME:
    case KC_DB_HOST_DATETIME:
      return {true, std::max<int32_t>(n, 12), host};
    case KC_DB_HOST_TIMESTAMP:
      return {true, 64, host};
    case 10:
    case 12:
    case 13:
    case KC_DB_HOST_RETURN:
    case 24:
      return {false, 0, host};
    default:
      return {true, 80, KC_DB_HOST_DOUBLE};
  }
}

// The value of a fetch buffer as a new row value of the column's type; null when
// memory ran out.
void* valueFromBuffer(GVInstance* instance, const GVColumnEntry& column, const KcDbColumn& d) {
  const void* from = d.value;
  size_t bytes = 0;
  switch (column.type) {
    case GV_COL_CHAR: {
      // The interface terminates texts within the buffer; a buffer read to its end
      // is still cut at its last character.
      const size_t room = d.hostType == KC_DB_HOST_INTEGER ? 40 : static_cast<size_t>(std::max(d.width, 1));
      const auto* text = static_cast<const wchar_t*>(from);
      const size_t length = wcsnlen(text, room);
      auto* copy = static_cast<wchar_t*>(gvInstanceAlloc(instance, (length + 1) * sizeof(wchar_t)));
      if (copy) wmemcpy(copy, text, length);
      return copy;
    }
    case GV_COL_NUMBER:
      bytes = sizeof(double);
      break;
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      auto* value = static_cast<KcDateTime*>(gvInstanceAlloc(instance, sizeof(KcDateTime)));
      if (!value) return nullptr;
      memcpy(value, from, sizeof(KcDateTime));
      // A date column keeps no time part and a time column no date part.
      if (column.type == GV_COL_DATE) {
        value->hour = KC_DT_NO_TIME;
        value->minute = value->second = 0;
        value->microseconds = 0;
      } else if (column.type == GV_COL_TIME) {
        value->year = KC_DT_NO_DATE;
        value->month = 0;
        value->day = 0;
      }
      return value;
    }
    case GV_COL_TIMESTAMP: {
      auto* value = static_cast<wchar_t*>(gvInstanceAlloc(instance, 64));
      if (value) {
        memcpy(value, from, 64);
        value[31] = 0;
      }
      return value;
    }
    case GV_COL_DECIMAL:
      bytes = sizeof(KcDecimal);
      break;
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      bytes = 4;
      break;
    default:
      return nullptr;
  }
  void* value = gvInstanceAlloc(instance, bytes);
  if (value) memcpy(value, from, bytes);
  return value;
}

GVInstance* topInstance(GVInstance* instance) {
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent && gvIsKnownInstance(entry->parent)) return entry->parent;
  }
  return instance;
}

bool cancelPending(const GVInstance* instance) {
  return instance->rowData && (instance->rowData->flags & GV_TABLE_RETRIEVE_CANCEL) != 0;
}

int32_t& storeFailureRow() {
  static int32_t row = 0;
  return row;
}

// Frees the rows from `first` on, the way the buffer frees all of its rows: through a
// view of the buffer's tail.
void dropRowsFrom(GVInstance* instance, GVDataBuffer* buffer, int32_t first) {
  if (!buffer->rows || first >= buffer->rowCount) return;
  GVDataBuffer tail(instance, buffer->table);
  tail.storageKind = buffer->storageKind;
  tail.rows = buffer->rows + first;
  tail.rowCount = buffer->rowCount - first;
  tail.capacity = tail.rowCount;
  tail.FreeRows();
  tail.rows = nullptr;
  for (int32_t r = first; r < buffer->rowCount; ++r) buffer->rows[r] = nullptr;
  buffer->rowCount = first;
}

}  // namespace

int GVRetrieveBase::BindColumns(GVInstance* instance, KCLIST columns, int acceptText) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !columns) return 0;
  int column = 0;
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
    auto* d = static_cast<KcDbColumn*>(item);
    if (d->hostType < 1 || d->hostType > 25) return 0;
    column = nextDataColumn(data, column);
    Binding binding;
    if (column) {
      GVColumnEntry& entry = data->columns[column];
      binding = bindingFor(d->hostType, d->width, entry.type, acceptText);
      if (!binding.accepted) return 0;
      // A result column fetched as text that a text column takes (an integer, or an
      // expression the interface could not type) is read as a text of its own length.
      if (binding.host == KC_DB_HOST_INTEGER && entry.type == GV_COL_CHAR) {
        d->width = std::max<int32_t>(entry.size + 1, 40);
        binding = {true, 2 * d->width, KC_DB_HOST_CHAR};
      }
      if (d->hostType == KC_DB_HOST_LONGTEXT) entry.flags |= GV_COLF_NOT_IN_WHERE;
      if (binding.host == KC_DB_HOST_DECIMAL) d->decimals = entry.decimals;
    } else {
      binding = genericBinding(d->hostType, d->width);
      if (!binding.accepted) return 0;
    }
    if (d->buffer) KcPoolFree(instance->pool, d->buffer);
    auto* buffer =
        static_cast<int32_t*>(gvInstanceAlloc(instance, static_cast<size_t>(binding.bytes + kIndicatorBytes)));
    if (!buffer) return 0;
    d->buffer = buffer;
    d->value = buffer + 1;
    d->hostType = binding.host;
  }
  return 1;
}

void GVRetrieveBase::FreeColumnBuffers(GVInstance* instance, KCLIST columns) {
  if (!instance || !columns) return;
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
    auto* d = static_cast<KcDbColumn*>(item);
    if (d->buffer) KcPoolFree(instance->pool, d->buffer);
    d->buffer = nullptr;
    d->value = nullptr;
  }
}

void gvFailRowStoresFrom(int32_t row) { storeFailureRow() = row; }

int GVRetrieveDbiSql::StoreFetchedRow(GVInstance* instance, int32_t row, KCLIST columns) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary || !columns) return 1;
  if (storeFailureRow() > 0 && row + 1 >= storeFailureRow()) return 1;
  int column = 0;
  for (void* item = KcListFirst(columns); item; item = KcListNext(columns)) {
    column = nextDataColumn(data, column);
    if (!column) break;
    const auto* d = static_cast<const KcDbColumn*>(item);
    void* value = nullptr;
    if (d->buffer && *d->buffer >= 0 && d->value) {
      value = valueFromBuffer(instance, data->columns[column], *d);
      if (!value) return 1;
    }
    if (data->primary->SetItemAt(row, column, value) != 0) {
      if (value) KcPoolFree(instance->pool, value);
      return 1;
    }
  }
  // A row whose every value is null still counts: make sure it exists.
  if (row == data->primary->rowCount && column == 0 && data->primary->SetItemAt(row, 1, nullptr) != 0) return 1;
  return gvComputeRowColumns(instance, data->primary, row);
}

KCLIST GVRetrieveDbiSql::DescribeResult(int first, int end, int describe) {
  KcDbTransaction* t = statement_.cursorTransaction ? statement_.cursorTransaction : statement_.transaction;
  if (!t) return nullptr;
  if (instance_->presentationStyle != GV_PRESENTATION_CROSSTAB && describe) {
    t->requestCode = KC_DB_REQ_OWN_DESCRIBE;
    t->answer.value = 0;
    KcDbRequest(t);
    const int32_t own = t->answer.value;
    t->answer.value = 0;
    if (own) {
      KcDbBeginOwnDescribe(t);
      int made = 0;
      for (int c = first; c <= end && c <= data_->ColumnCount(); ++c) {
        const GVColumnEntry& column = data_->columns[c];
        if (!isDataColumn(column)) continue;
        int32_t width = 80, host = 0;
        switch (column.type) {
          case GV_COL_CHAR:
            width = column.size + 1;
            host = KC_DB_HOST_CHAR;
            break;
          case GV_COL_NUMBER:
            host = KC_DB_HOST_DOUBLE;
            break;
          case GV_COL_DATETIME:
            host = KC_DB_HOST_DATETIME;
            break;
          case GV_COL_DATE:
            host = KC_DB_HOST_DATE;
            break;
          case GV_COL_TIME:
            host = KC_DB_HOST_TIME;
            break;
          case GV_COL_TIMESTAMP:
            width = 64;
            host = KC_DB_HOST_TIMESTAMP;
            break;
          case GV_COL_DECIMAL:
            width = 160;
            host = KC_DB_HOST_DECIMAL;
            break;
          case GV_COL_REAL:
            host = KC_DB_HOST_REAL;
            break;
          case GV_COL_LONG:
            host = KC_DB_HOST_LONG;
            break;
          case GV_COL_ULONG:
            host = KC_DB_HOST_ULONG;
            break;
          default:
            host = 0;
            break;
        }
        if (!host) {
          made = 0;
          break;
        }
        auto* d = static_cast<KcDbColumn*>(KcPoolAlloc(t->pool, sizeof(KcDbColumn), t->subPool));
        if (!d) break;
        memset(d, 0, sizeof(*d));
        d->width = width;
        d->hostType = host;
        d->engineMade = 4;
        d->decimals = column.decimals;
        if (column.type == GV_COL_CHAR && (column.flags & GV_COLF_BINARYHEX)) {
          d->subType = KC_DB_SUBTYPE_BINARYHEX;
          d->hexChars = (width - 2) / 2;
        }
        if (!t->columns) t->columns = KcListCreate(t->pool, t->subPool);
        if (!t->columns || !KcListAppend(t->columns, d)) {
          KcPoolFree(t->pool, d);
          break;
        }
        ++made;
      }
      if (made > 0) {
        KcDbResetError(t);
        return t->columns;
      }
    }
  }
  KcDbFetch(t, 1, nullptr);
  return t->columns;
}

bool GVRetrieveDbiSql::ReadFetchedBlobs(GVInstance* instance, KcDbTransaction* t, int32_t row) {
  t->fetchMode = 0;
  // The cells are read beside the fetch's cursor, by a statement of their own.
  if (!t->rowStatement && gvUpdateRequest(t, KC_DB_REQ_ROW_STATEMENT) && !KcDbOpenRowStatement(t, nullptr)) {
    t->fetchMode = 3;
    return false;
  }
  std::wstring error;
  const bool read = gvBlobReadFetchedRow(instance, t->rowStatement ? t->rowStatement : t, row, &error) != 0;
  t->fetchMode = 3;
  if (!read) gvUpdateSetError(t, KC_DB_ERROR, error);
  return read;
}

namespace {

// Between fetched rows the thread's messages are pumped at most this often: looking at an
// empty queue costs more than fetching a row, and input and painting still come in time.
constexpr DWORD kPumpEveryMs = 15;
// The clock is read for the first row of a fetch and then every so many rows: under Wine
// each read is a system call, and so many rows take far less than a pump's interval.
constexpr int32_t kClockEveryRows = 8;

bool PumpDue(DWORD* last, int32_t fetched) {
  if (fetched % kClockEveryRows != 0) return false;
  const DWORD now = GetTickCount();
  if (now - *last < kPumpEveryMs) return false;
  *last = now;
  return true;
}

}  // namespace

int GVRetrieveDbiSql::FetchRows(GVInstance* instance, int32_t limit, int redraw, int interactive) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return 0;
  GVInstance* top = topInstance(instance);
  data->flags |= GV_TABLE_RETRIEVE_STATE1;
  auto* t = static_cast<KcDbTransaction*>(data->cursorTransaction ? data->cursorTransaction : data->currentTransaction);
  if (!t) {
    data->flags &= ~GV_TABLE_RETRIEVE_STATE1;
    return 0;
  }
  t->errorCode = 0;
  t->fetchMode = 3;
  const bool sp = data->sourceKind == GV_SOURCE_PROCEDURE;
  const int32_t first = data->primary->rowCount;
  DWORD lastPump = GetTickCount() - kPumpEveryMs;
  for (int32_t n = 0; n < limit; ++n) {
    KcDbFetchRow(t, &t->columns);
    if (t->errorCode != 0) break;
    if (StoreFetchedRow(instance, data->primary->rowCount, t->columns) != 0) {
      // A row that cannot be kept ends the fetch as a failure, never as its end.
      KcDbErrorDone(t);
      gvUpdateSetError(t, KC_DB_ERROR,
                       L"Out of memory: row " + std::to_wstring(data->primary->rowCount + 1) +
                           L" of the result could not be stored.");
      break;
    }
    if (data->blobCount != 0 && !ReadFetchedBlobs(instance, t, data->primary->rowCount - 1)) break;
    if (!interactive) continue;
    if (redraw) gvComputeVisibleRows(instance, 0);
    const bool cursorOpen = top->rowData && (top->rowData->flags & GV_TABLE_CURSOR_OPEN);
    if (!cursorOpen && ((PumpDue(&lastPump, n) && gvPumpMessages(top)) || cancelPending(top))) {
      t->errorCode = KC_DB_END_OF_ROWS;
      break;
    }
    if (gvNotifyWanted(instance, 0, GV_MASKA_ROW_FETCHED)) {
      const int32_t answer = gvNotifyRowFetched(instance, top, data->primary->rowCount);
      if ((answer & 0xFFFF) != 0 || cancelPending(instance)) {
        KcDbErrorDone(t);
        t->errorCode = KC_DB_END_OF_ROWS;
        break;
      }
    } else if (cancelPending(instance)) {
      KcDbErrorDone(t);
      t->errorCode = KC_DB_END_OF_ROWS;
      break;
    }
  }
  if (t->errorCode != 0) {
    t->fetchMode = 0;
    FreeColumnBuffers(instance, t->columns);
    // Only a cancel (or the end) keeps the rows of a fetch; a failed one gives back
    // what it took, so that no part of a result passes for the whole.
    if (t->errorCode != KC_DB_END_OF_ROWS) dropRowsFrom(instance, data->primary, first);
    if (sp && t->errorCode == KC_DB_END_OF_ROWS) {
      KcDbErrorDone(t);
      t->errorCode = KC_DB_END_OF_ROWS;
    }
  }
  data->flags &= ~GV_TABLE_RETRIEVE_STATE1;
  return 0;
}
