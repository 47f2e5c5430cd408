/*
 * Reports the steps of a retrieve or save run to the host and hands the host's answer back to the
 * run. A null instance or an unwanted code gives 0; otherwise the argument words the code needs go
 * into instance->eventArgs and gvNotify delivers it. Those words belong to the instance and are
 * reused by the next notification, so they are written just before the call. A save also records
 * its buffer and row, which gvSavePosition can read while the host handles the statement.
 */
#include "rowdata/data_notify.h"

#include <unordered_map>
#include <utility>

#include "core/instance.h"
#include "core/notify.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

bool isNestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

// Missing data or a missing buffer counts as 0 rows, so the retrieve-end total can add two buffers
// without testing either.
int32_t rowsOf(const GVTableData* data, int kind) {
  const GVDataBuffer* buffer = data ? data->BufferByKind(kind) : nullptr;
  return buffer ? buffer->rowCount : 0;
}

}  // namespace

int32_t gvNotifyRetrieveStart(GVInstance* instance) {
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 0, GV_MASKA_RETRIEVE_START)) return 0;
  return gvNotify(instance, GV_NOTIFY_RETRIEVE_START);
}

int32_t gvNotifyRetrieveEnd(GVTableData* data) {
  GVInstance* instance = data ? data->instance : nullptr;
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 0, GV_MASKA_RETRIEVE_END)) return 0;
  instance->eventArgs[0] = static_cast<uint32_t>(rowsOf(data, 0) + rowsOf(data, 2));
  return gvNotify(instance, GV_NOTIFY_RETRIEVE_END);
}

int32_t gvNotifyRowFetched(GVInstance* instance, GVInstance* top, int32_t rows) {
  if (!instance || !gvNotifyWanted(instance, 0, GV_MASKA_ROW_FETCHED)) return 0;
  // The mask was read from the instance that fetched, but the argument and the code go to the top
  // instance when there is one.
  GVInstance* to = top ? top : instance;
  to->eventArgs[0] = static_cast<uint32_t>(rows);
  return gvNotify(to, GV_NOTIFY_ROW_FETCHED);
}

namespace {

// Fills the arguments of notification 2319 (the request: 1 retrieve, 2 reselect, 3
// save; the statement kind; the current statement; buffer; row).
void fillSqlPreview(GVInstance* instance, uint32_t request, uint32_t kind, int32_t buffer, int32_t row) {
  instance->eventArgs[0] = request;
  instance->eventArgs[1] = kind;
  instance->eventArgs[2] = gvEventWord(gvCurrentStatement(instance));
  instance->eventArgs[3] = static_cast<uint32_t>(buffer);
  instance->eventArgs[4] = static_cast<uint32_t>(row);
}

}  // namespace

int32_t gvNotifySqlPreview(GVTableData* data) {
  GVInstance* instance = data ? data->instance : nullptr;
  if (!instance || isNestedChild(instance) || !gvNotifyWanted(instance, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  fillSqlPreview(instance, 1, 1, 0, 0);
  return gvNotify(instance, GV_NOTIFY_SQL_PREVIEW);
}

int32_t gvNotifySqlPreviewReselect(GVInstance* instance, int32_t row) {
  if (!instance || !gvNotifyWanted(instance, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  fillSqlPreview(instance, 2, 1, 0, row);
  return gvNotify(instance, GV_NOTIFY_SQL_PREVIEW);
}

namespace {

// The row each save is at while its statement's notification is handled.
std::unordered_map<const GVInstance*, std::pair<int32_t, int32_t>>& savePositions() {
  // One map per thread: a position is found only on the thread that is sending the save's
  // notification.
  thread_local std::unordered_map<const GVInstance*, std::pair<int32_t, int32_t>> positions;
  return positions;
}

}  // namespace

int32_t gvNotifySqlPreviewSave(GVInstance* instance, int32_t statementKind, int32_t buffer, int32_t row) {
  if (!instance || !gvNotifyWanted(instance, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  fillSqlPreview(instance, 3, static_cast<uint32_t>(statementKind), buffer, row);
  // Ties the entry to the scope of the call: it is set before gvNotify runs and erased once the
  // answer is back, so later lookups give 0.
  struct Position {
    explicit Position(const GVInstance* i, int32_t b, int32_t r) : instance(i) { savePositions()[i] = {b, r}; }
    ~Position() { savePositions().erase(instance); }
    const GVInstance* instance;
  } position(instance, buffer, row);
  return gvNotify(instance, GV_NOTIFY_SQL_PREVIEW);
}

// Either output may be null; with no entry both are left untouched.
int gvSavePosition(const GVInstance* instance, int32_t* buffer, int32_t* row) {
  const auto found = savePositions().find(instance);
  if (found == savePositions().end()) return 0;
  if (buffer) *buffer = found->second.first;
  if (row) *row = found->second.second;
  return 1;
}

int32_t gvNotifyDbError(GVInstance* instance, GVTableData* data, const wchar_t* text) {
  if (!instance || !gvNotifyWanted(instance, 0, GV_MASKA_DB_ERROR)) return 0;
  instance->eventArgs[0] = static_cast<uint32_t>(data ? data->lastErrorCode : 0);
  instance->eventArgs[1] = gvEventWord(text);
  instance->eventArgs[2] = gvEventWord(gvCurrentStatement(instance));
  // The unused words are cleared so that values of an earlier notification do not reach the host.
  instance->eventArgs[3] = 0;
  instance->eventArgs[4] = 0;
  return gvNotify(instance, GV_NOTIFY_DB_ERROR);
}

int32_t gvNotifyConnectionMissing(GVInstance* instance) {
  return instance ? gvNotify(instance, GV_NOTIFY_CONNECTION_MISSING) : 0;
}
