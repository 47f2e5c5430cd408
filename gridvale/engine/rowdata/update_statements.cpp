// The statements of one row: DELETE, INSERT and UPDATE, their announcement and
// execution, the affected-row check, the values the database writes back (identity,
// timestamp), and the report of a failed run.
#include <string.h>
#include <wchar.h>

#include <string>
#include <string_view>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/deps.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/data_notify.h"
#include "rowdata/share_rows.h"
#include "rowdata/update_internal.h"
#include "rowdata/update_sql_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

using namespace std::string_view_literals;

namespace {

constexpr uint16_t kMsgNoChanges = 55;       // "%s\r\n\r\nNo changes made to database.\r\n\r\n%s"
constexpr uint16_t kMsgRowChanged = 88;      // "Row changed between retrieve and update."
constexpr uint16_t kMsgKeyNotUnique = 89;    // "Key is not unique."
constexpr uint16_t kMsgDatabaseError = 146;  // "Database Error"
constexpr uint16_t kMsgColumnFailed = 97;    // "Update of column '%s' failed."

// Whether a notification of the instance can reach anyone: its host's callback or
// handler, or the window gvNotify sends to. Without one, the SQL preview asks no one.
bool notifyReachable(const GVInstance* instance) {
  return instance->hostCallback || instance->hostHandler ||
         (instance->window && !(instance->stateFlags & GV_STATE_NO_NOTIFY_WINDOW));
}

template <class T>
uint32_t word(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Copies the message into a string and gives the pool's text back, so callers have nothing to
// free. Null inserts become empty texts, and a message that cannot be loaded gives an empty
// string.
std::wstring loaded(GVInstance* instance, uint16_t id, const wchar_t* a = nullptr, const wchar_t* b = nullptr) {
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, id, 0, a ? a : L"", b ? b : L"");
  if (!text) return {};
  std::wstring out = text;
  KcPoolFree(instance->pool, text);
  return out;
}

// Replaces the table's last error and owns the copy it stores: the earlier text is freed first,
// and an empty text is kept as a null pointer.
void setLastError(GVInstance* instance, GVTableData* data, const std::wstring& text, int32_t code) {
  if (data->lastErrorText) KcPoolFree(instance->pool, data->lastErrorText);
  data->lastErrorText = text.empty() ? nullptr : gvInstanceStrDup(instance, text.c_str());
  data->lastErrorCode = code;
}

// The record the transaction's event hook receives for a statement (kind 2) and for an
// error (kind 1).
struct StatementHookRecord {
  int32_t kind;
  const wchar_t* text;
};
struct ErrorHookRecord {
  int32_t code;
  const wchar_t* message;
  int32_t detail;
};

}  // namespace

// --- per-row dispatch ----------------------------------------------------------------

int GVSqlUpdater::InsertRow(GVDataBuffer* buffer, int32_t row, int* reusable) {
  // The flag is cleared before any return, so a procedure call or a missing method never reports a
  // reusable statement text.
  if (reusable) *reusable = 0;
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->insertMethod : nullptr;
  // A "Stored Procedure" table has no SQL to fall back on, so a missing method, or one of another
  // kind, fails the row. Other tables go on to the generated statement.
  if (IsStoredProcedureTable() && !(method && method->kind == GV_METHOD_PROCEDURE)) {
    ReportMissingMethod(112);
    return 0;
  }
  if (method && method->kind == GV_METHOD_PROCEDURE) return InsertByProcedure(buffer, row);
  // An INSERT has no WHERE clause whose IS NULL parts could change its text, so this is decided
  // here, while Delete and Update set the flag themselves once their comparisons are known.
  if (reusable) *reusable = timestampColumn_ == 0 ? 1 : 0;
  return Insert(buffer, row);
}

int GVSqlUpdater::DeleteRow(GVDataBuffer* buffer, int32_t row, int* reusable) {
  if (reusable) *reusable = 0;
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->deleteMethod : nullptr;
  if (IsStoredProcedureTable() && !(method && method->kind == GV_METHOD_PROCEDURE)) {
    ReportMissingMethod(111);
    return 0;
  }
  if (method && method->kind == GV_METHOD_PROCEDURE) return DeleteByProcedure(buffer, row);
  return Delete(buffer, row, reusable);
}

int GVSqlUpdater::UpdateRow(GVDataBuffer* buffer, int32_t row, int* reusable) {
  if (reusable) *reusable = 0;
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->updateMethod : nullptr;
  if (IsStoredProcedureTable() && !(method && method->kind == GV_METHOD_PROCEDURE)) {
    ReportMissingMethod(110);
    return 0;
  }
  if (method && method->kind == GV_METHOD_PROCEDURE) return UpdateByProcedure(buffer, row);
  return Update(buffer, row, reusable);
}

// --- statement forms -----------------------------------------------------------------

int GVSqlUpdater::Delete(GVDataBuffer* buffer, int32_t row, int* reusable) {
  KcDbTransaction* t = Transaction();
  ResetStatement();
  if (reusable) *reusable = 0;
  if (t->passThrough) {
    const GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
    // A pass-through transaction gets the table and a 0-based index instead of SQL: a rowId of 5
    // is written as index=4, and a row without a header as index=-1.
    AppendText(L"Delete table=" + tableName_ + L" index=" + std::to_wstring(header ? header->rowId - 1 : -1));
  } else {
    AppendText(L"DELETE FROM " + tableName_);
    // AppendWhere gives the number of IS NULL comparisons, or a negative number on failure. A null
    // key is compared as IS NULL instead of with a marker, so the text then depends on which cells
    // are null and cannot serve the next row.
    const int nulls = AppendWhere(buffer, row);
    if (nulls < 0) return 0;
    if (reusable) *reusable = timestampColumn_ == 0 && nulls == 0 ? 1 : 0;
    if (nulls > 0) statementPrepared_ = 0;
  }
  const int executed = Execute(L'D');
  if (executed == GV_EXEC_FAILED) return 0;
  if (executed == GV_EXEC_SKIPPED) return 1;
  return CheckRowCount();
}

int GVSqlUpdater::Insert(GVDataBuffer* buffer, int32_t row) {
  KcDbTransaction* t = Transaction();
  ResetStatement();
  std::wstring names;
  std::vector<int> columns;
  for (int c = 1; c <= data_->ColumnCount(); ++c) {
    const GVColumnEntry& e = data_->columns[c];
    // Timestamp and identity columns are left out because the database supplies them. Their values
    // are read back after the statement has run.
    if (!(e.flags & GV_COLF_UPDATABLE) || !gvUpdateWritable(e) || e.type == GV_COL_TIMESTAMP ||
        (e.flags & GV_COLF_IDENTITY))
      continue;
    if (bindMode_ == GV_BIND_LITERALS) {
      // Without binding a null is left to the column's default.
      void* value = buffer->GetItem(row, c);
      const bool isNull = value == nullptr;
      buffer->ReleaseItem(row, c, value);
      if (isNull) continue;
    }
    columns.push_back(c);
  }
  if (columns.empty()) return 1;
  AppendText(L"INSERT INTO " + tableName_ + L" ( ");
  // The names and the values are written from the same vector in the same order, so each value
  // stands at the position of its column.
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) AppendText(L", ");
    AppendText(ColumnName(columns[i]));
  }
  AppendText(L" ) VALUES ( ");
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) AppendText(L", ");
    if (!AppendValue(buffer, row, columns[i], 0, 1)) return 0;
  }
  AppendText(L" )");
  if (t->passThrough) {
    const GVRowHeader* header = gvRowHeader(buffer->RowAt(row));
    AppendText(L" index=" + std::to_wstring(header ? header->rowId - 1 : -1));
  }
  const int executed = Execute(L'I');
  if (executed == GV_EXEC_FAILED) return 0;
  if (executed == GV_EXEC_SKIPPED) return 1;
  // An INSERT is checked like the other statements: a row the database did not take
  // (a rule or trigger that dropped it) must not count as saved.
  if (!CheckRowCount()) return 0;
  // The identity is stored before the timestamp is read back, because Reselect finds the row by
  // the key values in the buffer, and the identity column may be one of them.
  if (identityColumn_ && !FetchIdentity(buffer, row)) return 0;
  if (timestampColumn_) return Reselect(buffer, row);
  return 1;
}

// Serves two passes. Normally it makes the text and binds the values. With formOnly_ set, the
// Append calls leave text_ untouched, while the form is noted and the values are bound, so both
// passes must go through the same columns in the same order.
int GVSqlUpdater::BuildUpdate(GVDataBuffer* buffer, int32_t row, int* reusable) {
  KcDbTransaction* t = Transaction();
  if (formOnly_) {
    // ResetStatement is not called in this pass because text_ must survive it. The marker count
    // and the form are restarted by hand instead.
    bindCounter_ = 1;
    form_.clear();
  } else {
    ResetStatement();
  }
  if (reusable) *reusable = 0;
  void** record = buffer->RowAt(row);
  AppendText(L"UPDATE "sv);
  AppendText(tableName_);
  if (t->passThrough) {
    const GVRowHeader* header = gvRowHeader(record);
    AppendText(L" index=" + std::to_wstring(header ? header->rowId - 1 : -1));
  }
  AppendText(L" SET "sv);
  bool any = false;
  for (int c = 1; c <= data_->ColumnCount(); ++c) {
    const GVColumnEntry& e = data_->columns[c];
    if (!(e.flags & GV_COLF_UPDATABLE) || !gvUpdateWritable(e) || e.type == GV_COL_TIMESTAMP) continue;
    // A column takes part in the SET list when the row still holds an original value for it, which
    // means the cell was changed. If no column qualifies, the answer is 2 and no statement is run.
    if (!gvHasOriginalValue(record, c)) continue;
    if (any) AppendText(L", "sv);
    any = true;
    AppendText(ColumnName(c));
    AppendText(L" = "sv);
    NoteForm(c);
    if (!AppendValue(buffer, row, c, 0, 1)) return 0;
  }
  if (!any) return 2;
  if (!t->passThrough) {
    const int nulls = AppendWhere(buffer, row);
    if (nulls < 0) return 0;
    if (reusable) *reusable = timestampColumn_ == 0 && nulls == 0 ? 1 : 0;
    if (nulls > 0) statementPrepared_ = 0;
  }
  return 1;
}

int GVSqlUpdater::Update(GVDataBuffer* buffer, int32_t row, int* reusable) {
  KcDbTransaction* t = Transaction();
  // A row whose UPDATE has the form of the one prepared and executed last has its text:
  // only its values are bound. The form is taken as the text would be made; a row of
  // another form has its text made.
  const bool announced = Announced(t);
  // Keeping the text is possible when nobody may read or replace it, no timestamp is compared, and
  // the values travel as parameters. With literals the text would differ from row to row.
  const bool keepable = !announced && !t->passThrough && !timestampColumn_ && bindMode_ != GV_BIND_LITERALS;
  int built = -1;
  // For example, a row that sets columns 2 and 5 and compares column 1 has the form 2, 5, 1. If
  // column 1 is compared as IS NULL, the form is 2, 5, -1, which does not match, and the text is
  // made again.
  if (keepable && formKept_ && preparedOpen_) {
    formOnly_ = true;
    built = BuildUpdate(buffer, row, reusable);
    formOnly_ = false;
    // A failure (0) or nothing to set (2) in the form pass is not final: it also becomes -1, and
    // the full build below decides the answer.
    if (built != 1 || form_ != keptForm_) built = -1;
    textKept_ = built == 1;
  }
  if (built < 0) built = BuildUpdate(buffer, row, reusable);
  if (built == 0) return 0;
  if (built == 2) return 1;  // nothing the report may write changed: the row counts as written
  const int executed = Execute(L'U');
  // The flag holds for one Execute. Left set, it would let a later statement with a different text
  // run on the old prepared one.
  textKept_ = false;
  if (executed == GV_EXEC_FAILED) return 0;
  if (executed == GV_EXEC_SKIPPED) return 1;
  // The form is recorded after a successful execution, and just when text_ is still the text that
  // was prepared. The swap leaves the old contents in form_, which the next form pass clears.
  if (keepable && !formKept_ && preparedOpen_ && preparedText_ == text_) {
    keptForm_.swap(form_);
    formKept_ = true;
  }
  if (!CheckRowCount()) return 0;
  if (!timestampColumn_) return 1;
  // The pointer is cleared first so that an answer left by an earlier request cannot be taken for
  // the new timestamp. If the call succeeds but gives no pointer, Reselect reads the value from
  // the table.
  t->answer.pointer = nullptr;
  if (!KcDbUpdatedTimestamp(t) || t->errorCode != 0) return 0;
  const auto* stamp = static_cast<const wchar_t*>(t->answer.pointer);
  if (!stamp) return Reselect(buffer, row);
  // The stamp belongs to the transaction, so a copy is handed over. StoreWrittenValue takes
  // ownership of what it is given.
  StoreWrittenValue(buffer, row, timestampColumn_, gvInstanceStrDup(instance_, stamp));
  return 1;
}

// --- execution ----------------------------------------------------------------------

int32_t GVSqlUpdater::PreviewStatement(KcDbTransaction* t, int32_t kind) {
  if (!gvNotifyWanted(instance_, 1, GV_MASKB_SQL_PREVIEW)) return 0;
  const int32_t answer = gvNotifySqlPreviewSave(instance_, kind, currentDesignator, currentRow);
  if (answer == 1) {
    stop_ = 1;
    gvClearCurrentStatement(instance_);
    gvUpdateSetError(t, KC_DB_ERROR, L"The update was stopped before this statement.");
  }
  return answer;
}

// Update asks this before it builds anything and Execute asks it again before running. A listener
// needs the full text as the current statement, so an announced statement does not use the kept
// form.
bool GVSqlUpdater::Announced(KcDbTransaction* t) const {
  return (gvNotifyWanted(instance_, 1, GV_MASKB_SQL_PREVIEW) && notifyReachable(instance_)) || t->eventHook;
}

int GVSqlUpdater::Execute(wchar_t kindLetter) {
  KcDbTransaction* t = Transaction();
  const int32_t kind = kindLetter == L'D'   ? GV_STMT_DELETE
                       : kindLetter == L'I' ? GV_STMT_INSERT
                       : kindLetter == L'S' ? GV_STMT_SELECT
                                            : GV_STMT_UPDATE;
  // The statement is the instance's current one while the SQL preview handler or the
  // transaction's event hook may read or replace it; with neither, the text goes as built.
  if (Announced(t)) {
    gvSetCurrentStatement(instance_, text_.c_str());
    const int32_t answer = PreviewStatement(t, kind);
    if (answer == 1) return GV_EXEC_FAILED;
    if (answer != 0) {
      gvClearCurrentStatement(instance_);
      // The markers of a skipped statement are dropped here, because this return comes before the
      // place where the count is normally taken and reset.
      bindCounter_ = 1;
      return GV_EXEC_SKIPPED;
    }
    if (t->eventHook) {
      StatementHookRecord record{kind, gvCurrentStatement(instance_)};
      t->eventHook(t, &record, 2);
      // The hook ran host code, so the instance is checked before its current statement is read
      // again.
      gvCheckInstanceOrJump(instance_, nullptr, nullptr, GV_NOTIFY_SQL_PREVIEW);
    }
    // A handler may have replaced the text.
    const wchar_t* current = gvCurrentStatement(instance_);
    // The text is copied into text_ before the current statement is cleared below, as the pointer
    // belongs to the instance.
    if (current) text_ = current;
  }
  gvClearCurrentStatement(instance_);

  // bindCounter_ is the number of the next marker: after three bound values it stands at 4, which
  // gives 3 markers, and the bind list is trimmed to those 3 records.
  const size_t markers = static_cast<size_t>(bindCounter_ - 1);
  bindCounter_ = 1;
  // Without markers there is nothing to bind, so the text is executed directly. The prepared
  // statement counts as gone afterwards, and the next bound statement prepares again.
  if (bindMode_ == GV_BIND_LITERALS || markers == 0) {
    preparedOpen_ = false;
    return gvDbStatementExecute(statement_, text_.c_str()) ? GV_EXEC_DONE : GV_EXEC_FAILED;
  }
  KcDbResetError(t);
  TrimBindList(markers);
  // The prepare is skipped when the open statement has the same text. With textKept_ set, even the
  // comparison is saved, because Update has already matched the forms.
  if (!(preparedOpen_ && (textKept_ || preparedText_ == text_))) {
    preparedOpen_ = false;
    t->detail.text = text_.c_str();
    const int prepared = gvUpdateRequest(t, KC_DB_REQ_PREPARE);
    // detail was lent the address of text_ for this request. It is cleared before the result is
    // tested, so the failure path does not leave that pointer behind either.
    t->detail.pointer = nullptr;
    if (!prepared) return GV_EXEC_FAILED;
    // The text is remembered after a successful prepare, so a failed one can never be reused.
    preparedText_ = text_;
    preparedOpen_ = true;
  }
  t->requestArg3 = bindList_;
  const int bound = gvUpdateRequest(t, KC_DB_REQ_BIND);
  t->requestArg3 = nullptr;
  if (!bound || !gvUpdateRequest(t, KC_DB_REQ_EXECUTE)) {
    // A failed bind or execute gives up the prepared statement, and the next statement starts with
    // a new prepare.
    preparedOpen_ = false;
    return GV_EXEC_FAILED;
  }
  return GV_EXEC_DONE;
}

void GVSqlUpdater::CloseStatement() {
  KcDbTransaction* t = Transaction();
  if (t && bindMode_ != GV_BIND_LITERALS) {
    gvUpdateRequest(t, KC_DB_REQ_CLOSE);
    // An error from the close itself is dropped, so that it is not taken for a failure of whatever
    // runs next.
    KcDbResetError(t);
  }
  preparedOpen_ = false;
  preparedText_.clear();
  statementPrepared_ = 0;
}

void GVSqlUpdater::SetCheckError(int messageId) {
  gvUpdateSetError(Transaction(), KC_DB_ERROR_CHECK, loaded(instance_, static_cast<uint16_t>(messageId)));
}

void GVSqlUpdater::SetEngineError(const std::wstring& text) {
  gvUpdateSetError(Transaction(), KC_DB_ERROR_CHECK, text);
}

// An error raised by the count itself is kept and fails the row. A pass-through transaction passes
// with any count; otherwise a count of 0 sets message 88, the sign that the WHERE clause no longer
// found the row.
int GVSqlUpdater::CheckRowCount() {
  KcDbTransaction* t = Transaction();
  const int32_t count = KcDbRowCount(t);
  if (t->errorCode != 0) return 0;
  if (count >= 1 || t->passThrough) return 1;
  SetCheckError(count == 0 ? kMsgRowChanged : kMsgKeyNotUnique);
  return 0;
}

// Takes ownership of value, which may be null: it is freed here when the row does not exist or
// when SetItemRaw refuses it with a nonzero answer. The old item is freed first, and the row's
// change count is raised before the cell is refreshed.
void GVSqlUpdater::StoreWrittenValue(GVDataBuffer* buffer, int32_t row, int column, void* value) {
  if (!buffer->RowAt(row)) {
    if (value) KcPoolFree(instance_->pool, value);
    return;
  }
  buffer->FreeItem(row, column);
  if (buffer->SetItemRaw(row, column, value) != 0 && value) KcPoolFree(instance_->pool, value);
  if (GVRowHeader* header = gvRowHeader(buffer->RowAt(row))) ++header->changeCount;
  gvUpdateCellWritten(instance_, buffer, row, column);
}

int GVSqlUpdater::Reselect(GVDataBuffer* buffer, int32_t row) {
  KcDbTransaction* t = Transaction();
  // The read-back text is built with literals whatever the binding.
  const int32_t mode = bindMode_;
  // Literal mode is switched on for the building of this text alone, and the old mode is restored
  // before the first return, so a failed literal does not leave the run without binding.
  bindMode_ = GV_BIND_LITERALS;
  ResetStatement();
  AppendText(L"select " + timestampName_ + L" from " + tableName_ + L" where ");
  const GVKeyColumnList* keys = data_->keyColumns;
  bool ok = true;
  for (uint16_t i = 0; keys && i < keys->count && ok; ++i) {
    const int c = keys->columns[i];
    if (c < 1 || c > data_->ColumnCount()) continue;
    if (i > 0) AppendText(L"AND ");
    void* value = buffer->GetItem(row, c);
    const bool isNull = value == nullptr;
    buffer->ReleaseItem(row, c, value);
    AppendText(ColumnName(c));
    if (isNull) {
      AppendText(L" IS NULL ");
    } else {
      AppendText(L" = ");
      ok = AppendValue(buffer, row, c, 0, 0) != 0;
      AppendChar(L' ');
    }
  }
  bindMode_ = mode;
  // The select below goes through the same transaction, so the prepared statement is given up and
  // the next row prepares its own again.
  preparedOpen_ = false;
  if (!ok) return 0;
  KCLIST columns = nullptr;
  if (!KcDbPrepare(t, text_.c_str(), 1) || !KcDbExecute(t, 1, nullptr) || !KcDbFetch(t, 1, &columns) || !columns)
    return 0;
  auto* column = static_cast<KcDbColumn*>(KcListFirst(columns));
  if (!column) return 0;
  // This makes 1 + 16 + 1 = 18 integers: the first receives the indicator, the next 16 are 64
  // bytes for 32 two-byte characters, and the last is spare.
  int32_t fetched[1 + 64 / 4 + 1] = {};
  column->hostType = KC_DB_HOST_TIMESTAMP;
  column->width = 32;
  column->buffer = fetched;
  column->value = fetched + 1;
  const int got = KcDbFetchRow(t, nullptr) && t->errorCode == 0;
  // The column record outlives this call while fetched is on the stack, so its pointers are
  // cleared before any return.
  column->buffer = nullptr;
  column->value = nullptr;
  if (!got) return 0;
  wchar_t stamp[33] = {};
  // A negative first integer means the timestamp is null, and the cell is then set to null.
  // Otherwise at most 32 characters are copied, and the zeroed 33rd ends the text.
  if (fetched[0] >= 0) wcsncpy(stamp, reinterpret_cast<const wchar_t*>(fetched + 1), 32);
  StoreWrittenValue(buffer, row, timestampColumn_, fetched[0] >= 0 ? gvInstanceStrDup(instance_, stamp) : nullptr);
  KcDbErrorDone(t);
  return t->errorCode == 0 ? 1 : 0;
}

int GVSqlUpdater::FetchIdentity(GVDataBuffer* buffer, int32_t row) {
  KcDbTransaction* t = Transaction();
  {
    void* value = buffer->GetItem(row, identityColumn_);
    const bool present = value != nullptr;
    buffer->ReleaseItem(row, identityColumn_, value);
    // An identity value the row already holds is kept, and the database is not asked.
    if (present) return 1;
  }
  if (!identityBuffer_) identityBuffer_ = gvInstanceAlloc(instance_, static_cast<size_t>(identityBufferSize_) + 16);
  if (!identityBuffer_) return 0;
  // The buffer is kept across rows, so it is cleared to keep an earlier row's value from showing
  // through.
  memset(identityBuffer_, 0, static_cast<size_t>(identityBufferSize_) + 16);
  const GVColumnEntry& e = data_->columns[identityColumn_];
  const std::wstring name = gvUpdateNamePart(e);
  const int found = KcDbFetchIdentity(t, identityBufferSize_, identityBuffer_, identityHostType_, data_->updateTable,
                                      name.c_str(), identityDecimals_);
  if (t->errorCode != 0) return 0;
  // No identity found, with no error, still counts as success, and the cell is left as it is.
  if (!found) return 1;
  void* value = nullptr;
  // A value size of 0 marks an identity delivered as text, which is copied up to its terminator.
  // Other sizes are copied as that many raw bytes.
  if (identityValueSize_ == 0) {
    value = gvInstanceStrDup(instance_, static_cast<const wchar_t*>(identityBuffer_));
  } else {
    value = gvInstanceAlloc(instance_, static_cast<size_t>(identityValueSize_));
    if (value) memcpy(value, identityBuffer_, static_cast<size_t>(identityValueSize_));
  }
  StoreWrittenValue(buffer, row, identityColumn_, value);
  return 1;
}

// --- failure reports -------------------------------------------------------------------

void GVSqlUpdater::ReportMissingMethod(int messageId) {
  // The message becomes the run's failure, reported once by ReportDbError.
  gvUpdateSetError(Transaction(), -5, loaded(instance_, static_cast<uint16_t>(messageId)));
}

int GVSqlUpdater::ReportDbError() {
  KcDbTransaction* t = Transaction();
  // The message, code, detail and statement are copied first because the rollback and the error
  // resets below go through the same transaction record.
  const std::wstring dbText = t ? std::wstring(t->message, wcsnlen(t->message, KC_DB_MESSAGE_CHARS)) : L"";
  const int32_t code = t ? t->errorCode : -1;
  const int32_t detail = t ? t->detail.value : 0;
  const std::wstring statementText = text_;
  const std::wstring message = loaded(instance_, kMsgNoChanges, dbText.c_str(), statementText.c_str());

  // The run's work is undone before anyone hears of it.
  int undone = 1;
  if (t) {
    if (ownConnection_) {
      undone = gvDbStatementRollback(statement_);
    } else if (savepoint_) {
      // The result is taken before the error is reset. Rolling back to a savepoint leaves the
      // savepoint itself in place, so it is released separately, and the reset keeps an error of
      // the rollback from touching that step.
      undone = KcDbExecImmediate(t, L"ROLLBACK TO SAVEPOINT gv_update") && t->errorCode == 0;
      KcDbResetError(t);
      KcDbExecImmediate(t, L"RELEASE SAVEPOINT gv_update");
      savepoint_ = false;
    }
    KcDbErrorDone(t);
    KcDbResetError(t);
    preparedOpen_ = false;
  }

  setLastError(instance_, data_, message, code);
  gvSetCurrentStatement(instance_, statementText.c_str());
  GVRecoveryFrame frame{};
  // The frame is copied before any host code runs, and both checks below are given the copy
  // instead of the instance's own pointer.
  if (instance_->recoveryFrame) frame = *instance_->recoveryFrame;
  int32_t answer = 0;
  if (gvNotifyWanted(instance_, 0, GV_MASKA_DB_ERROR)) {
    instance_->eventArgs[0] = static_cast<uint32_t>(code);
    instance_->eventArgs[1] = word(data_->lastErrorText);
    instance_->eventArgs[2] = word(gvCurrentStatement(instance_));
    instance_->eventArgs[3] = static_cast<uint32_t>(currentDesignator);
    instance_->eventArgs[4] = static_cast<uint32_t>(currentRow);
    answer = gvNotify(instance_, GV_NOTIFY_DB_ERROR);
  }
  // The handler's answer is read as bits: 1 keeps the message box away and 2 keeps the event hook
  // from being called, so 3 silences both and 0 neither.
  if (!(answer & 1)) {
    const std::wstring caption = loaded(instance_, kMsgDatabaseError);
    gvMessageBox(instance_, message.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING, IDOK);
    gvCheckInstanceOrJump(instance_, instance_->window, &frame, GV_NOTIFY_DB_ERROR);
  }
  if (!(answer & 2) && t && t->eventHook && code != KC_DB_ERROR_QUIET) {
    ErrorHookRecord record{code, message.c_str(), detail};
    t->eventHook(t, &record, 1);
    gvCheckInstanceOrJump(instance_, instance_->window, &frame, GV_NOTIFY_DB_ERROR);
  }
  // The table keeps the message as its last error, so that a host without boxes can
  // still read why nothing was saved.
  gvClearCurrentStatement(instance_);
  return undone;
}

// A column number out of range or a column without a name gives an empty name, so the text reads
// "Update of column '' failed."
std::wstring gvUpdateKeyChangeRefusedText(GVInstance* instance, int column) {
  const GVTableData* data = instance->rowData;
  const wchar_t* name = data && column >= 1 && column <= data->ColumnCount() && data->columns[column].name
                            ? data->columns[column].name
                            : L"";
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, kMsgColumnFailed, 0, name);
  if (!text) return {};
  std::wstring out = text;
  KcPoolFree(instance->pool, text);
  return out;
}

void gvUpdateCellWritten(GVInstance* instance, GVDataBuffer* buffer, int32_t row, int column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  // Cells are refreshed and shared just for the buffer of kind 0. A value written into a row of
  // another buffer is stored without telling anyone.
  if (!data || !buffer || buffer->Kind() != 0 || column < 1 || column > data->ColumnCount()) return;
  // A column without a bound control has nothing to repaint, but the sharing instances are still
  // told of the change.
  if (GVGobRecord* gob = data->columns[column].boundControl) gvInvalidateGob(instance, gob, row, 0);
  gvSharingItemChanged(instance, row, column);
}
