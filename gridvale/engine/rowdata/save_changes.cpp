// The save-changes driver: the order in which rows are written, the statement kept
// from row to row, the end of a run in success or failure, and what the host is told.
#include "rowdata/save_changes.h"

#include <string.h>

#include <optional>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"
#include "core/wait_cursor.h"
#include "rowdata/accept_text.h"
#include "rowdata/blob_statements.h"
#include "rowdata/row_edit.h"
#include "rowdata/share_rows.h"
#include "rowdata/update_internal.h"
#include "rowdata/update_sql_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

constexpr uint16_t kMsgNoUpdate = 87;        // "Gridvale does not have UPDATE capability."
constexpr uint16_t kMsgGridvaleError = 159;  // "Gridvale Error"
constexpr uint32_t kMaskBUpdateStart = 0x1000000u;
constexpr uint32_t kMaskBUpdateEnd = 0x2000000u;
constexpr int32_t kBlobWriteErrorCode = -4;  // the request's code after a failed blob write

GVRowHeader* headerAt(GVDataBuffer* buffer, int32_t row) { return gvRowHeader(buffer->RowAt(row)); }

// True only when all the given bits are set, not just one of them. A missing header counts as none
// set.
bool has(const GVRowHeader* header, uint16_t bits) { return header && (header->state & bits) == bits; }

void clearWrittenBits(GVDataBuffer* buffer) {
  for (int32_t r = 0; buffer && r < buffer->rowCount; ++r)
    if (GVRowHeader* header = headerAt(buffer, r)) header->state &= static_cast<uint16_t>(~GV_ROW_WRITTEN);
}

// The update state of one row forgotten: kept originals dropped, the row retrieved.
void resetRow(GVDataBuffer* buffer, int32_t row, int columns) {
  GVRowHeader* header = headerAt(buffer, row);
  if (!header) return;
  // The values are dropped one column at a time before their container, since DropOriginal still
  // needs it to find them.
  if (buffer->HasOriginals(row)) {
    for (int c = 1; c <= columns; ++c) buffer->DropOriginal(row, c);
    buffer->DropOriginals(row);
  }
  // A new row that was never modified keeps its new bit. WriteBuffer skips such a row, so it is
  // still absent from the database and must be inserted once it is edited.
  if (header->state & GV_ROW_MODIFIED)
    header->state &= static_cast<uint16_t>(~(GV_ROW_NEW | GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED));
  header->state &= static_cast<uint16_t>(~GV_ROW_WRITTEN);
}

// Frees the rows of the delete buffer from `first` on (all of them for 0) whose
// written bit is set, or every row when `onlyWritten` is false, and closes the gaps.
void freeDeletedRows(GVInstance* instance, GVTableData* data, bool onlyWritten) {
  GVDataBuffer* deleted = data->deleted;
  if (!deleted || !deleted->rows) return;
  // This branch serves gvResetUpdate, where the whole delete buffer is given up whether or not its
  // rows were written.
  if (!onlyWritten) {
    deleted->FreeRows();
    for (int32_t r = 0; r < deleted->rowCount; ++r) deleted->rows[r] = nullptr;
    deleted->rowCount = 0;
    return;
  }
  // Runs from the end because RemoveRowAt closes the gap. Going upwards, the row after each
  // removed one would be skipped.
  for (int32_t r = deleted->rowCount - 1; r >= 0; --r) {
    GVRowHeader* header = headerAt(deleted, r);
    if (!header || !(header->state & GV_ROW_WRITTEN)) continue;
    gvFreeRowRecord(instance, data, deleted, deleted->rows[r]);
    deleted->RemoveRowAt(r);
  }
}

}  // namespace

// --- the passes ------------------------------------------------------------------------

void GVSqlUpdater::EndPass(bool attempted, bool ok) {
  // After a failure the transaction keeps its error for the report.
  if (ok && attempted && bindMode_ != GV_BIND_LITERALS) CloseStatement();
  // A prepared statement is reused only within one pass, so the next pass always starts by
  // preparing its own, also after a failure.
  statementPrepared_ = 0;
}

// First pass: one DELETE for each kept row. It runs before the inserts, so a new row may use the
// key of a deleted one. The first failure ends the pass and, through SaveChanges, the whole save.
bool GVSqlUpdater::DeleteDeletedRows() {
  GVDataBuffer* buffer = data_->deleted;
  currentDesignator = 1;
  bool attempted = false;
  bool ok = true;
  for (int32_t r = 0; buffer && r < buffer->rowCount && ok; ++r) {
    GVRowHeader* header = headerAt(buffer, r);
    if (!header || (header->state & GV_ROW_NEW)) continue;  // never in the database
    // Row numbers are 1-based for reporting, while the buffer index stays 0-based.
    currentRow = r + 1;
    attempted = true;
    int reusable = 0;
    if (!DeleteRow(buffer, r, &reusable)) {
      ok = false;
      break;
    }
    ++deletedCount;
    // Remembers which rows reached the database. If the save fails later and each statement
    // committed itself, SaveChanges uses this bit to free exactly those rows.
    header->state |= GV_ROW_WRITTEN;
    // With literal values the statement text differs from row to row, so it is kept for the next
    // row only when values are bound and DeleteRow reports it reusable.
    if (bindMode_ != GV_BIND_LITERALS && reusable) statementPrepared_ = 1;
  }
  EndPass(attempted, ok);
  return ok;
}

// Second pass: removes the old rows of records whose key changed, before any of them is inserted
// again. Two rows that exchange keys 1 and 2 would collide if each were deleted and inserted in
// turn.
bool GVSqlUpdater::DeleteKeyChangedRows(GVDataBuffer* buffer, int designator) {
  currentDesignator = designator;
  bool attempted = false;
  bool ok = true;
  for (int32_t r = 0; buffer && r < buffer->rowCount && ok; ++r) {
    GVRowHeader* header = headerAt(buffer, r);
    if (!header || (header->state & GV_ROW_NEW) || !has(header, GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED)) continue;
    currentRow = r + 1;
    const GVKeyChangeForm form = KeyChangeForm();
    if (form == GVKeyChangeForm::Update) continue;  // written by pass 3 as an UPDATE
    if (form == GVKeyChangeForm::Refused) {
      // Deleting and inserting would lose the columns the report does not hold.
      int changedKey = 0;
      // Looks for the first key column with a kept original value, which is the one that was
      // changed, to name it in the message. It stays 0 when no key column has an original.
      for (uint16_t k = 0; data_->keyColumns && k < data_->keyColumns->count && !changedKey; ++k)
        if (gvHasOriginalValue(buffer->RowAt(r), data_->keyColumns->columns[k]))
          changedKey = data_->keyColumns->columns[k];
      SetEngineError(gvUpdateKeyChangeRefusedText(instance_, changedKey));
      ok = false;
      break;
    }
    attempted = true;
    int reusable = 0;
    if (!DeleteRow(buffer, r, &reusable)) {
      ok = false;
      break;
    }
    header->state |= GV_ROW_WRITTEN;
    if (bindMode_ != GV_BIND_LITERALS && reusable) statementPrepared_ = 1;
  }
  EndPass(attempted, ok);
  return ok;
}

// Third pass: inserts and updates for one buffer. The filter buffer goes through it as well,
// because rows hidden by a filter can hold changes too.
bool GVSqlUpdater::WriteBuffer(GVDataBuffer* buffer, int designator) {
  currentDesignator = designator;
  bool handled = false;
  bool ok = true;
  for (int32_t r = 0; buffer && r < buffer->rowCount && ok; ++r) {
    GVRowHeader* header = headerAt(buffer, r);
    // A new row without any edit is not modified and is therefore not inserted. It keeps its new
    // state for a later save.
    if (!header || !(header->state & GV_ROW_MODIFIED)) continue;
    currentRow = r + 1;
    handled = true;
    if (header->state & GV_ROW_NEW) {
      ok = InsertRow(buffer, r, nullptr) != 0;
      if (ok) ++insertedCount;
    } else if ((header->state & GV_ROW_KEY_CHANGED) && !keyInPlace_ &&
               KeyChangeForm() == GVKeyChangeForm::DeleteInsert) {
      // Its old row was deleted by the key-change pass.
      ok = InsertRow(buffer, r, nullptr) != 0;
      // Counted as an update although an INSERT was sent: for the host, a delete and insert of the
      // same row is one changed row.
      if (ok) ++updatedCount;
    } else {
      ok = UpdateRow(buffer, r, nullptr) != 0;
      if (ok) ++updatedCount;
    }
    // Blob cells are written after their row, since for a new row there is nothing in the database
    // to attach them to before the INSERT. A failure here also keeps the row from being marked as
    // written.
    if (ok && data_->blobCount != 0) ok = WriteBlobCells(buffer, r);
    if (ok) header->state |= GV_ROW_WRITTEN;
  }
  EndPass(handled, ok);
  return ok;
}

bool GVSqlUpdater::WriteBlobCells(GVDataBuffer* buffer, int32_t row) {
  // The blob statements take the transaction's statement: a prepared one is closed.
  CloseStatement();
  KcDbTransaction* t = Transaction();
  std::wstring error, statement;
  const int outcome = gvBlobWriteChangedCells(instance_, t, buffer, row, &error, &statement);
  if (outcome == GV_BLOB_DONE) return true;
  constexpr uint16_t kMsgBlobWriteFailed = 32;
  // This outcome brings no database error text of its own, so a loaded message takes its place.
  // The loaded text is a pool block and must be freed after the copy.
  if (outcome == GV_BLOB_NO_ROW) {
    wchar_t* text = gvLoadMessage(instance_->pool, instance_->subPool, kMsgBlobWriteFailed, 0);
    error = text ? text : L"";
    if (text) KcPoolFree(instance_->pool, text);
  }
  // Puts the blob statement in place of the row's statement, so that an error report shows the one
  // that failed.
  text_ = statement;
  gvUpdateSetError(t, kBlobWriteErrorCode, error);
  return false;
}

// Decides how a failed save can be undone. With its own connection there is nothing to set up, as
// SaveChanges commits only at the end. On the host's connection a savepoint is set, unless every
// statement commits itself.
bool GVSqlUpdater::BeginSavepoint() {
  savepoint_ = false;
  hostAutoCommit_ = false;
  if (ownConnection_) return true;
  KcDbTransaction* t = Transaction();
  // A host that lets every statement commit itself has nothing to undo into.
  hostAutoCommit_ = RequestAnswer(KC_DB_REQ_AUTOCOMMIT_QUERY) != 0;
  if (hostAutoCommit_) return true;
  // Without a savepoint a partial save could not be taken back, so a failure here stops the save
  // before the first row is written.
  if (!KcDbExecImmediate(t, L"SAVEPOINT gv_update") || t->errorCode != 0) return false;
  savepoint_ = true;
  return true;
}

// Releasing does not decide about the save: its outcome is ignored and the error state is reset,
// so a refused release does not turn a finished save into a failed one.
void GVSqlUpdater::EndSavepoint() {
  if (!savepoint_) return;
  KcDbTransaction* t = Transaction();
  KcDbExecImmediate(t, L"RELEASE SAVEPOINT gv_update");
  KcDbResetError(t);
  savepoint_ = false;
}

// Runs the passes in a fixed order: deletes, old rows of changed keys, then inserts and updates.
// Each step runs only if all before it succeeded, and success and failure meet again in the
// clean-up at the end.
int GVSqlUpdater::SaveChanges(int keepFlags) {
  deletedCount = insertedCount = updatedCount = 0;
  statementPrepared_ = 0;
  tableCovered_ = -1;
  KcDbTransaction* t = Transaction();
  bool ok = t != nullptr && BeginSavepoint();
  if (ok && data_->deleted && data_->deleted->rowCount > 0) ok = DeleteDeletedRows();
  // Both buffers finish their key-change deletes before either is written, because a row in the
  // filter buffer may still hold a key that a primary row is about to take. With in-place key
  // changes the pass is not needed.
  if (ok && !keyInPlace_) ok = DeleteKeyChangedRows(data_->primary, 0) && DeleteKeyChangedRows(data_->filter, 2);
  if (ok && data_->primary && data_->primary->rowCount > 0) ok = WriteBuffer(data_->primary, 0);
  if (ok && data_->filter && data_->filter->rowCount > 0) ok = WriteBuffer(data_->filter, 2);
  // Only the updater's own connection is committed here. On the host's connection the transaction
  // stays the host's to commit. The change flags are reset after the commit, so a failed commit
  // leaves them in place.
  if (ok && ownConnection_) ok = gvDbStatementCommit(statement_) != 0;
  if (ok && t->passThrough) {
    ResetStatement();
    AppendText(L"SaveChanges table= " + tableName_);
    ok = gvDbStatementExecute(statement_, text_.c_str()) != 0;
  }

  if (ok) {
    EndSavepoint();
    // With `keepFlags` the modified bits, originals and deleted rows remain, and the same changes
    // would be sent again by the next save unless gvResetUpdate is called first.
    if (!keepFlags) gvResetUpdate(instance_);
  } else {
    if (t) ReportDbError();
    if (hostAutoCommit_) {
      // Each statement committed itself: the rows written so far are saved, and only
      // the others keep their changes for the next save.
      const int columns = data_->ColumnCount();
      // Deletes that already committed are dropped from the delete buffer, or the next save would
      // send them a second time.
      freeDeletedRows(instance_, data_, true);
      for (GVDataBuffer* buffer :
           {static_cast<GVDataBuffer*>(data_->primary), static_cast<GVDataBuffer*>(data_->filter)})
        for (int32_t r = 0; buffer && r < buffer->rowCount; ++r)
          if (has(headerAt(buffer, r), GV_ROW_WRITTEN)) resetRow(buffer, r, columns);
    }
    // Freeing and resetting above both read the written bit, so it is cleared only now. A bit left
    // over would make a later failed save take unwritten rows for saved ones.
    clearWrittenBits(data_->deleted);
    clearWrittenBits(data_->primary);
    clearWrittenBits(data_->filter);
    // A failed run reports zero for all three counts in the notification below.
    deletedCount = insertedCount = updatedCount = 0;
  }
  currentRow = 0;
  currentDesignator = 0;
  data_->currentTransaction = nullptr;
  if (ownConnection_ && statement_) gvDbStatementClose(statement_);
  ownConnection_ = 0;
  // Sent after success and failure alike, when the statement is closed and the counts are final.
  gvNotifyUpdateEnd(instance_, insertedCount, updatedCount, deletedCount);
  return ok ? 0 : -1;
}

// --- the table-level operation -----------------------------------------------------------

void gvNotifyUpdateEnd(GVInstance* instance, int32_t inserted, int32_t updated, int32_t deleted) {
  if (!instance) return;
  // A nested child has its parent's host as listener, so the event and its arguments go to the
  // parent instance when there is one.
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent) instance = entry->parent;
  }
  if (!gvNotifyWanted(instance, 1, kMaskBUpdateEnd)) return;
  // The arguments must be in place before gvNotify, because the host reads them from the instance
  // during the call.
  instance->eventArgs[0] = static_cast<uint32_t>(inserted);
  instance->eventArgs[1] = static_cast<uint32_t>(updated);
  instance->eventArgs[2] = static_cast<uint32_t>(deleted);
  gvNotify(instance, GV_NOTIFY_UPDATE_END);
}

// Declares the current contents saved without writing anything: deleted rows are freed for good,
// and originals and change bits are dropped. An instance without table data also gives 1.
int gvResetUpdate(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 1;
  freeDeletedRows(instance, data, false);
  const int columns = data->ColumnCount();
  for (GVDataBuffer* buffer : {static_cast<GVDataBuffer*>(data->primary), static_cast<GVDataBuffer*>(data->filter)})
    for (int32_t r = 0; buffer && r < buffer->rowCount; ++r) resetRow(buffer, r, columns);
  if (data->primary && data->primary->tracksPositions) data->flags |= GV_TABLE_ROWS_CHANGED;
  // Instances sharing these rows must be brought in line, since their view of the row state is out
  // of date after the reset.
  gvSharingReshare(instance);
  return 1;
}

// Checks come in order of effect: update capability, pending edits, method kinds, then the host's
// consent. Nothing is prepared or written until all have passed, and each early return leaves the
// change flags as they were.
int gvTableUpdate(GVInstance* instance, int noAccept, int keepFlags) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return -1;
  const GVUpdateMethods* methods = data->updateMethods;
  const bool hasMethod = methods && (methods->deleteMethod || methods->insertMethod || methods->updateMethod);
  if (!(data->updateTable && *data->updateTable) && !hasMethod) {
    wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, kMsgNoUpdate, 0);
    wchar_t* caption = gvLoadMessage(instance->pool, instance->subPool, kMsgGridvaleError, 0);
    if (data->lastErrorText) KcPoolFree(instance->pool, data->lastErrorText);
    // The stored error text is a separate pool copy. It lives on in the table after the loaded
    // message is freed below, and the previous one has to be freed before it is replaced.
    data->lastErrorText = text ? gvInstanceStrDup(instance, text) : nullptr;
    data->lastErrorCode = -1;
    if (text) gvMessageBox(instance, text, caption ? caption : L"", MB_TASKMODAL | MB_ICONWARNING, IDOK);
    if (text) KcPoolFree(instance->pool, text);
    if (caption) KcPoolFree(instance->pool, caption);
    return -1;
  }
  if (!noAccept) {
    // Text that cannot be accepted stops the save; otherwise the row would be written without the
    // user's last edit. Instances sharing the rows may have pending edits of their own and are
    // asked too.
    if (gvAcceptText(instance, nullptr, 0) == 0) return -1;
    if (data->sharingList && gvSharingAcceptText(instance) == 0) return -1;
  }
  // A web-service method needs the web-service runtime, which this engine does not load.
  for (const GVUpdateMethod* m : {methods ? methods->deleteMethod : nullptr, methods ? methods->insertMethod : nullptr,
                                  methods ? methods->updateMethod : nullptr})
    if (m && m->kind == GV_METHOD_WEBSERVICE) return GV_UPDATE_NO_WEB_SERVICE;
  GVInstance* listener = instance;
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent) listener = entry->parent;
  }
  // A nonzero answer from the host cancels the save. No end notification follows, because that is
  // sent by SaveChanges.
  if (gvNotifyWanted(listener, 1, kMaskBUpdateStart) && gvNotify(listener, GV_NOTIFY_UPDATE_START) != 0)
    return GV_UPDATE_CANCELLED;

  // The optional keeps the wait cursor for the rest of the function, and an instance without a
  // window never sets one.
  std::optional<GVCursor> wait;
  if (instance->window) wait.emplace(IDC_WAIT);
  if (data->lastErrorText) KcPoolFree(instance->pool, data->lastErrorText);
  data->lastErrorText = nullptr;
  // Errors of an earlier save are cleared only once this one really starts, so a cancelled save
  // leaves the last error readable.
  data->lastErrorCode = 0;
  GVDbStatement statement{};
  GVSqlUpdater updater(instance, data);
  int result = -1;
  if (updater.Prepare(&statement)) result = updater.SaveChanges(keepFlags);
  // Release runs whether or not Prepare succeeded, so whatever a partial Prepare took is given
  // back. `statement` must outlive the updater's use of it and is therefore declared first.
  updater.Release();
  return result;
}

int gvReportUpdate(GVInstance* instance, int accept, int keepFlags) {
  GVInstance* owner = gvRowsOwner(instance);
  if (!owner || !owner->rowData) return 0;
  // The flag changes sense on the way: `accept` 1 becomes `noAccept` 0. The save runs on the
  // instance that owns the rows, so a sharing instance saves the same data as its owner.
  return gvRecover(owner, -1, [&] { return gvTableUpdate(owner, accept ? 0 : 1, keepFlags); });
}
