// The retrieve driver and the SQL strategy's retrieve sequence: transaction, statement,
// preview, prepare, describe, bind, execute, fetch, end.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <optional>
#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "core/wait_cursor.h"
#include "core/band_record.h"
#include "rowdata/data_notify.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "rowdata/retrieve_ws_internal.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

bool isNestedChild(const GVInstance* instance) { return (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

// Goes one level up only: a nested child yields its parent, but only while the parent is still a
// known instance. Otherwise the instance itself is the answer, so the result is null only if the
// argument was.
GVInstance* topInstance(GVInstance* instance) {
  if (isNestedChild(instance)) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry && entry->parent && gvIsKnownInstance(entry->parent)) return entry->parent;
  }
  return instance;
}

bool cancelPending(const GVTableData* data) { return (data->flags & GV_TABLE_RETRIEVE_CANCEL) != 0; }

bool hasFilterExpression(const GVTableData* data) { return data->filter && data->filter->filterExpression; }

// The answer is zeroed before the call, so a request that sets nothing reads as 0, and again
// afterwards, so a later reader of the field does not see this reply.
int32_t request(KcDbTransaction* t, int32_t code) {
  t->requestCode = code;
  t->answer.value = 0;
  KcDbRequest(t);
  // Only the low 16 bits count and they are taken as signed: 0x0001FFFF gives -1, 0x00010000 gives
  // 0.
  const int32_t answer = static_cast<int16_t>(t->answer.value & 0xFFFF);
  t->answer.value = 0;
  return answer;
}

void setFlag(GVTableData* data, uint32_t bit, bool on) {
  if (on) data->flags |= bit;
  else data->flags &= ~bit;
}

// The statement text and bind list of one retrieve, given back at its end.
struct StatementHold {
  GVInstance* instance;
  GVDbStatement* statement;
  KCLIST binds = nullptr;
  // Must be set together with the binds, since the destructor passes both to gvFreeBindList.
  KcDbTransaction* bindsOwner = nullptr;
  ~StatementHold() {
    gvClearCurrentStatement(instance);
    // A host that destroyed the report in a notification took the pool with it.
    if (!gvIsKnownInstance(instance)) return;
    if (binds) gvFreeBindList(bindsOwner, binds);
    // The text comes from the instance's pool and goes back there. Clearing pointer and length
    // keeps statement_, which outlives this object, from holding freed memory.
    if (statement->text) KcPoolFree(instance->pool, statement->text);
    statement->text = nullptr;
    statement->textLength = 0;
  }
};

}  // namespace

// The caller owns the strategy. Null means no instance, no row data or a source kind without a
// strategy. An unbound source gets the SQL strategy too, although Run fetches nothing for it, so
// that an open cursor can be closed the same way.
std::unique_ptr<GVRetrieveBase> gvMakeRetrieveStrategy(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return nullptr;
  switch (data->sourceKind) {
    case GV_SOURCE_SELECT:
    case GV_SOURCE_UNBOUND:
      return std::make_unique<GVRetrieveDbiSql>(data, instance);
    case GV_SOURCE_PROCEDURE:
      return std::make_unique<GVRetrieveDbiSP>(data, instance);
    case GV_SOURCE_WEBSERVICE:
      return std::make_unique<GVRetrieveWS>(data, instance, data->webService);
    default:
      return nullptr;
  }
}

// Drains the queue of the whole thread, not just the report's window, so handlers run in the
// middle of a retrieve and may cancel it, start other calls or destroy the report. Callers treat 1
// (a quit was seen) like a cancel.
int gvPumpMessages(GVInstance* instance) {
  if (!instance) return 0;
  GVRecoveryFrame saved{};
  // Window and recovery frame are copied before dispatching, because the instance may be gone when
  // they are needed for the check after the loop.
  if (instance->recoveryFrame) saved = *instance->recoveryFrame;
  HWND window = instance->window;
  bool quit = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The host's own message loop still has to see the quit.
  if (quit) PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
  gvCheckInstanceOrJump(instance, window, &saved, 1536);
  return quit ? 1 : 0;
}

// The number of rows one as-needed step fetches; GV_ALL_ROWS switches the stepping off.
int32_t GVRetrieveBase::RowsToFill(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !(data->flags & GV_TABLE_RETRIEVE_ASNEEDED) || isNestedChild(instance)) return GV_ALL_ROWS;
  // Aggregates, sorting, filtering and graphs depend on the whole result, so a first screenful
  // would give wrong values or a wrong order.
  if (gvHasAggregates(instance) || data->sortCriteria || (instance->stateFlags & GV_STATE_GRAPH_ROW_INSTANCES) ||
      hasFilterExpression(data))
    return GV_ALL_ROWS;
  const int32_t detail = instance->detailBand ? gvUnitsToPixelsY(instance, instance->detailBand->height) : 0;
  if (detail <= 0) return GV_ALL_ROWS;
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  // Whole details that fit, times the rows in each, plus one row beyond the screen. An area of 510
  // pixels with details of 20 and 2 rows per detail gives 25 * 2 + 1 = 51.
  return (gvDetailAreaHeight(instance) / detail) * perDetail + 1;
}

// Runs the strategy and then brings the derived state (sort order, groups, filter, aggregates,
// visible rows) in line with the buffers. That second part also runs after a failed or cancelled
// retrieve, and the result stays the strategy's.
int GVRetrieveBase::Run(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive,
                        int plain) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  std::optional<GVCursor> wait;
  if (instance->window) wait.emplace(IDC_WAIT);
  int result = 0;
  switch (data->sourceKind) {
    case GV_SOURCE_SELECT:
    case GV_SOURCE_PROCEDURE:
    case GV_SOURCE_WEBSERVICE:
      result = Retrieve(instance, arguments, redraw, interactive, plain);
      break;
    case GV_SOURCE_UNBOUND:
      // Nothing is fetched for an unbound source, but an open cursor is closed and the flags are
      // set as a real retrieve would set them.
      if (data->flags & GV_TABLE_CURSOR_OPEN) Close();
      setFlag(data, GV_TABLE_RETRIEVE_STATE2, interactive != 0);
      data->flags &= ~GV_TABLE_RETRIEVE_CANCEL;
      result = 0;
      break;
    default:
      return 0;
  }
  // Read again because the host's handlers ran during the retrieve and the row data may have
  // changed or gone.
  data = instance->rowData;
  if (!data) return result;

  if (instance->stateFlags & GV_STATE_AGGREGATES_DUE) gvRecalcAggregatesNow(instance);
  gvSort(instance, 0);
  gvComputeGroupBreaks(instance, 1);
  if (hasFilterExpression(data)) gvFilter(instance, 0, 0);
  gvRecalcAggregates(instance);
  // The breaks found above date from before the filter and the aggregates, so reports that sort,
  // filter, group, preview, nest or place several rows per detail get them computed once more.
  if (data->sortCriteria || hasFilterExpression(data) || instance->groupCount > 0 ||
      (instance->stateFlags & GV_STATE_PRINT_PREVIEW) || (instance->modeFlags & GV_MODE_HAS_NESTED) ||
      instance->rowsPerDetail > 1)
    gvComputeGroupBreaks(instance, 0);
  gvComputeVisibleRows(instance, 0);
  instance->modeFlags &= ~0x8000u;
  if ((instance->modeFlags & GV_MODE_HAS_NESTED) && data->currentTransaction) {
    // A transaction the host supplied is only forgotten. One of the engine's own is closed through
    // a temporary statement that carries just the instance and the transaction.
    if (!data->hostTransaction) {
      GVDbStatement statement{};
      statement.instance = instance;
      statement.transaction = static_cast<KcDbTransaction*>(data->currentTransaction);
      gvDbStatementClose(&statement);
    }
    data->currentTransaction = nullptr;
  }
  return result;
}

// Borrows the host's transaction when there is one, otherwise sets up one of its own; End makes
// the same distinction. The return value is 0 either way, so success shows in
// statement_.transaction.
int GVRetrieveDbiSql::Open() {
  if (data_->hostTransaction) {
    memset(&statement_, 0, sizeof(statement_));
    statement_.instance = instance_;
    statement_.transaction = static_cast<KcDbTransaction*>(data_->hostTransaction);
  } else {
    gvDbTransactionInit(instance_, &statement_);
  }
  return 0;
}

int GVRetrieveDbiSql::End() {
  data_->currentTransaction = nullptr;
  if (!data_->hostTransaction) gvDbStatementClose(&statement_);
  statement_.transaction = nullptr;
  statement_.cursorTransaction = nullptr;
  return 0;
}

// Works from the table's record and not from statement_, so it can end a retrieve whose statement_
// is no longer filled in. Without a transaction in the record only the open flag is cleared and no
// end is notified.
int GVRetrieveDbiSql::Close() {
  data_->flags &= ~GV_TABLE_CURSOR_OPEN;
  auto* cursor = static_cast<KcDbTransaction*>(data_->cursorTransaction);
  auto* current = static_cast<KcDbTransaction*>(data_->currentTransaction);
  KcDbTransaction* work = cursor ? cursor : current;
  if (!work) return 0;
  work->busy = 0;
  work->fetchMode = 0;
  data_->flags &= ~GV_TABLE_RETRIEVE_CANCEL;
  FreeColumnBuffers(instance_, work->columns);
  KcDbErrorDone(work);
  if (cursor) KcDbRelease(cursor);
  // The cursor is the engine's own clone and is released in any case; the current transaction is
  // released only if the host did not supply it.
  if (current && !data_->hostTransaction) gvDbReleaseTransaction(current);
  data_->cursorTransaction = nullptr;
  data_->currentTransaction = nullptr;
  statement_.transaction = nullptr;
  statement_.cursorTransaction = nullptr;
  // STATE1 is set while FetchRows runs. A close from inside a fetch therefore sends no
  // retrieve-end and leaves STATE2 alone.
  if (!(data_->flags & GV_TABLE_RETRIEVE_STATE1)) {
    gvNotifyRetrieveEnd(data_);
    data_->flags &= ~GV_TABLE_RETRIEVE_STATE2;
  }
  return 0;
}

int GVRetrieveDbiSql::ReportError(int id) { return gvDbReportError(&statement_, id); }

int GVRetrieveDbiSql::Retrieve(GVInstance* instance, const GVRetrieveValues* arguments, int redraw, int interactive,
                               int /*plain*/) {
  GVTableData* data = data_;
  GVInstance* top = topInstance(instance);
  // Has to come before the flags are set and before Open: Close clears STATE2 and resets the
  // transaction pointers in statement_.
  if (data->flags & GV_TABLE_CURSOR_OPEN) Close();
  setFlag(data, GV_TABLE_RETRIEVE_STATE2, interactive != 0);
  data->flags &= ~GV_TABLE_RETRIEVE_CANCEL;
  Open();
  KcDbTransaction* t = statement_.transaction;
  if (!t || cancelPending(data)) return 0;

  // From here the table's record holds the transaction: a host that destroys the report
  // while the retrieve runs releases it through the record (Close), and the unwind
  // then leaves it alone.
  int result = 0;
  {
    StatementHold hold{instance, &statement_};
    data->currentTransaction = t;
    const bool sp = data->sourceKind == GV_SOURCE_PROCEDURE;
    // A lambda, so that each early return still reaches the common end below: busy cleared, text
    // and binds given back, transaction ended. A return that leaves result at 0 means stopped
    // without an error, as after a cancel.
    [&] {
      if (interactive && (gvPumpMessages(top) || cancelPending(data))) return;
      const bool criteria = data->ColumnCount() >= 0 && (data->columns[0].flags & GV_COLF_CRITERIA_DIALOG);
      const int style = sp || criteria ? 0 : request(t, KC_DB_REQ_SELECT_BINDING);
      GVBuiltStatement built = PrepareStatementText(data, arguments, t, style);
      // Handed over before the status is looked at, so binds of an unsuccessful build are freed as
      // well.
      hold.binds = built.binds;
      hold.bindsOwner = t;
      if (built.status == GVStatementStatus::NeedsArguments) return;
      if (built.status != GVStatementStatus::Built || !built.text) {
        // The text is not yet in statement_, so the hold would not free it.
        if (built.text) KcPoolFree(instance->pool, built.text);
        result = ReportError(GV_MSG_SELECT_ARGUMENTS);
        return;
      }
      // A criteria dialog needs a control to ask in; a report without one has none.
      if (criteria && !sp) {
        KcPoolFree(instance->pool, built.text);
        return;
      }
      statement_.text = built.text;
      // The length counts the terminator: a text of 8 characters gives 9.
      statement_.textLength = static_cast<int32_t>(wcslen(built.text)) + 1;
      // Makes the text visible to the preview handlers, which may replace it; the outcome is read
      // back below.
      gvSetCurrentStatement(instance, statement_.text);
      const int32_t preview = gvNotifySqlPreview(data);
      if (preview != 0) {
        // Any nonzero answer stops the retrieve and becomes its result, without an error report.
        result = preview;
        return;
      }
      if (t->eventHook) {
        struct {
          int32_t kind;
          const wchar_t* text;
        } record = {1, statement_.text};
        t->eventHook(t, &record, 2);
        gvCheckInstanceOrJump(instance, nullptr, nullptr, GV_NOTIFY_SQL_PREVIEW);
      }
      // A handler may have put another statement in place of the engine's.
      if (const wchar_t* now = gvCurrentStatement(instance); now && wcscmp(now, statement_.text) != 0) {
        // Copied before the old text is freed, so if memory runs out statement_ still holds a
        // valid text for the hold to free.
        wchar_t* replaced = gvInstanceStrDup(instance, now);
        if (!replaced) return;
        KcPoolFree(instance->pool, statement_.text);
        statement_.text = replaced;
        statement_.textLength = static_cast<int32_t>(wcslen(replaced)) + 1;
      }
      gvClearCurrentStatement(instance);

      KcDbTransaction* work = t;
      const bool asNeeded = (data->flags & GV_TABLE_RETRIEVE_ASNEEDED) && !isNestedChild(instance);
      // An as-needed result stays open between calls, so on a host's transaction it gets a cloned
      // cursor of its own. If no clone is made, work remains the host's transaction.
      if (statement_.text[0] && data->hostTransaction && asNeeded) {
        KcDbTransaction* cursor = nullptr;
        KcDbCloneTransaction(t, &cursor);
        if (cursor) {
          statement_.cursorTransaction = cursor;
          data->cursorTransaction = cursor;
          work = cursor;
        }
      } else {
        data->cursorTransaction = nullptr;
        t->errorCode = 0;
      }
      GVRecoveryFrame frame{};
      if (instance->recoveryFrame) frame = *instance->recoveryFrame;
      if (interactive) t->busy = 1;
      if (work->errorCode != 0) return;

      const bool described = statement_.text[0] != 0;
      if (sp) gvProcedureText(work, statement_.text);
      else if (hold.binds) KcDbPrepareBound(work, statement_.text, hold.binds, 0);
      else KcDbPrepare(work, statement_.text, 1);
      gvCheckInstanceOrJump(instance, instance->window, &frame, 1536);
      // With passThrough set, busy stays on through execute and fetch and is cleared after the
      // lambda.
      if (interactive && !t->passThrough) t->busy = 0;
      if (work->errorCode != 0) {
        result = ReportError(GV_MSG_SELECT_ERROR);
        return;
      }
      if (cancelPending(data)) return;
      // An empty text has no statement to describe or execute; its result is opened with
      // KcDbOpenResult further down instead.
      if (described) {
        DescribeResult(1, data->ColumnCount(), 1);
        if (work->errorCode != 0) {
          result = ReportError(GV_MSG_SELECT_ERROR);
          return;
        }
        if (cancelPending(data)) return;
      }
      const int acceptText = request(work, KC_DB_REQ_TEXT_INTEGERS);
      // Must follow the describe, which supplies the column list, and precede the fetch, which
      // writes into the buffers allocated here.
      if ((BindColumns(instance, work->columns, acceptText) & 0xFFFF) == 0) {
        FreeColumnBuffers(instance, work->columns);
        result = ReportError(GV_MSG_COLUMNS_MISMATCH);
        return;
      }
      if (described && !sp) KcDbExecute(work, 1, nullptr);
      else if (!sp) KcDbOpenResult(work);
      if (work->errorCode != 0) {
        FreeColumnBuffers(instance, work->columns);
        result = ReportError(GV_MSG_SELECT_ERROR);
        return;
      }
      if (interactive && (gvPumpMessages(top) || cancelPending(data))) {
        // Marked as the end of rows, so this stop is not taken for a database error.
        work->errorCode = KC_DB_END_OF_ROWS;
        FreeColumnBuffers(instance, work->columns);
        return;
      }
      const int32_t limit = asNeeded ? RowsToFill(instance) : GV_ALL_ROWS;
      FetchRows(instance, limit, redraw, interactive);
      // No error after a limited fetch means the limit was reached, so the cursor and the column
      // buffers stay for RetrieveMore. With a limit of 51, a result of 200 rows stops here; one of
      // 30 meets its end on the 31st fetch and takes the next branch.
      if (asNeeded && work->errorCode == 0) {
        data->flags |= GV_TABLE_CURSOR_OPEN;
        result = 1;
        return;
      }
      // FetchRows reports a cancel during the fetch with this code too, so the rows fetched until
      // then are kept and count as success.
      if (work->errorCode == KC_DB_END_OF_ROWS) {
        if (statement_.cursorTransaction) {
          KcDbErrorDone(statement_.cursorTransaction);
          KcDbRelease(statement_.cursorTransaction);
          statement_.cursorTransaction = nullptr;
          data->cursorTransaction = nullptr;
        }
        result = 1;
        return;
      }
      FreeColumnBuffers(instance, work->columns);
      result = ReportError(GV_MSG_SELECT_ERROR);
    }();
    t->busy = 0;
  }
  // An open cursor still needs its transaction; RetrieveMore or Close ends it later.
  if (data->flags & GV_TABLE_CURSOR_OPEN) return result;
  data->flags &= ~(GV_TABLE_CURSOR_OPEN | GV_TABLE_RETRIEVE_CANCEL);
  data->flags |= GV_TABLE_ROWS_CHANGED;
  if (isNestedChild(instance)) data->currentTransaction = nullptr;
  else End();
  return result;
}

int GVRetrieveDbiSql::RetrieveMore(GVInstance* instance, int allRows) {
  GVTableData* data = data_;
  // Rebuilt from the table's record, because the earlier call's text has been freed and only the
  // record carries the open transaction and cursor.
  memset(&statement_, 0, sizeof(statement_));
  statement_.instance = instance;
  statement_.transaction = static_cast<KcDbTransaction*>(data->currentTransaction);
  statement_.cursorTransaction = static_cast<KcDbTransaction*>(data->cursorTransaction);
  KcDbTransaction* work = statement_.cursorTransaction ? statement_.cursorTransaction : statement_.transaction;
  // STATE1 guards against re-entry: messages pumped during a fetch can lead back here while rows
  // are still being stored.
  if (!(data->flags & GV_TABLE_CURSOR_OPEN) || !work || (data->flags & GV_TABLE_RETRIEVE_STATE1)) return 0;
  std::optional<GVCursor> wait;
  if (instance->window) wait.emplace(IDC_WAIT);
  const int32_t limit = allRows ? GV_ALL_ROWS : RowsToFill(instance);
  // STATE2 keeps the choice made when the retrieve began; here it decides about redrawing as well.
  const int interactive = (data->flags & GV_TABLE_RETRIEVE_STATE2) ? 1 : 0;
  FetchRows(instance, limit, interactive, interactive);
  if (hasFilterExpression(data)) gvFilter(instance, 0, 0);
  gvRecalcAggregates(instance);
  gvComputeGroupBreaks(instance, 0);
  // Cleared before the visible rows are computed, so that step already sees the retrieve as
  // finished.
  if (work->errorCode != 0) data->flags &= ~GV_TABLE_CURSOR_OPEN;
  gvComputeVisibleRows(instance, 0);
  if (work->errorCode == 0) return 1;

  int result = 1;
  work->busy = 0;
  data->flags &= ~GV_TABLE_RETRIEVE_CANCEL;
  FreeColumnBuffers(instance, work->columns);
  // The end of the result and a cancel both give 1; any other code is reported while statement_
  // still has its transaction.
  if (work->errorCode == KC_DB_END_OF_ROWS) {
    if (statement_.cursorTransaction) {
      KcDbErrorDone(statement_.cursorTransaction);
      KcDbRelease(statement_.cursorTransaction);
      statement_.cursorTransaction = nullptr;
      data->cursorTransaction = nullptr;
    }
  } else {
    result = ReportError(GV_MSG_SELECT_ERROR);
  }
  data->currentTransaction = nullptr;
  if (!data->hostTransaction) gvDbStatementClose(&statement_);
  // Sent after the transaction has been given up, and before STATE2 is cleared, the same order as
  // in Close.
  gvNotifyRetrieveEnd(data);
  data->flags &= ~GV_TABLE_RETRIEVE_STATE2;
  return result;
}
