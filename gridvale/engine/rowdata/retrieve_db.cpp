/*
 * Gives a database access its transaction, runs plain statements on it and reports failures to
 * host and user. gvDbTransactionInit fills the statement record, the begin, execute, commit and
 * rollback calls work on that record and leave an error in the transaction for gvDbReportError,
 * and gvDbStatementClose ends the access. The set of transactions made here links set-up and
 * release: it decides whether a private pool must be destroyed too. Reported errors also stay in
 * the table as its last error text and code.
 */
#include "rowdata/retrieve_db.h"

#include <string.h>
#include <wchar.h>

#include <string>
#include <unordered_set>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/data_notify.h"
#include "rowstore/table_data.h"

namespace {

constexpr UINT kBoxStyle = MB_TASKMODAL | MB_ICONWARNING;
// The database's message is cut to this many characters before it is shown.
constexpr size_t kMessageChars = 1023;

// A pool text that frees itself unless it is handed over.
class PoolText {
 public:
  PoolText(GVInstance* instance, wchar_t* text) : instance_(instance), text_(text) {}
  ~PoolText() {
    if (text_) KcPoolFree(instance_->pool, text_);
  }
  PoolText(const PoolText&) = delete;
  PoolText& operator=(const PoolText&) = delete;
  const wchar_t* get() const { return text_ ? text_ : L""; }
  wchar_t* release() {
    wchar_t* text = text_;
    text_ = nullptr;
    return text;
  }

 private:
  GVInstance* instance_;
  wchar_t* text_;
};

std::wstring caption(GVInstance* instance) {
  if (instance->messageTitle && instance->messageTitle[0]) return instance->messageTitle;
  return gvMessageTemplate(GV_MSG_GRIDVALE_ERROR);
}

std::wstring databaseMessage(const KcDbTransaction* t) {
  if (!t) return {};
  // The length is bounded, so a message without a terminator is not read beyond the limit. The
  // copy can outlive the transaction.
  return std::wstring(t->message, wcsnlen(t->message, kMessageChars));
}

void setLastError(GVInstance* instance, const wchar_t* text, int32_t code) {
  GVTableData* data = instance->rowData;
  if (!data) return;
  // The old text is freed before the new one is copied, so the text passed in must not be the
  // stored one.
  if (data->lastErrorText) KcPoolFree(instance->pool, data->lastErrorText);
  data->lastErrorText = text ? gvInstanceStrDup(instance, text) : nullptr;
  data->lastErrorCode = code;
}

void showBox(GVInstance* instance, const wchar_t* text) {
  const std::wstring title = caption(instance);
  gvMessageBox(instance, text, title.c_str(), kBoxStyle, IDOK);
}

// The instance that hears of a database error: a nested child's parent, else itself.
GVInstance* errorListener(GVInstance* instance) {
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    // A parent that is no longer a known instance is passed over, and the child then hears of the
    // error itself.
    if (entry && entry->parent && gvIsKnownInstance(entry->parent)) return entry->parent;
  }
  return instance;
}

// The failure of a transaction set-up: message 81 or 50, notification 1536 and the box.
void reportSetUpFailure(GVInstance* instance, const GVRecoveryFrame& frame, int id, int32_t code,
                        const std::wstring& dbText) {
  PoolText text(instance,
                id == GV_MSG_CANNOT_CONNECT
                    ? gvLoadMessage(instance->pool, instance->subPool, GV_MSG_CANNOT_CONNECT, 0, dbText.c_str())
                    : gvLoadMessage(instance->pool, instance->subPool, static_cast<uint16_t>(id), 0));
  setLastError(instance, text.get(), code);
  // The answer stays 0 when the host does not want the notification. 0 and 2 both lead to the box;
  // other answers suppress it.
  int32_t answer = 0;
  if (gvNotifyWanted(instance, 0, GV_MASKA_DB_ERROR)) {
    instance->eventArgs[0] = static_cast<uint32_t>(code);
    instance->eventArgs[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text.get()));
    instance->eventArgs[2] = instance->eventArgs[3] = instance->eventArgs[4] = 0;
    answer = gvNotify(instance, GV_NOTIFY_DB_ERROR);
  }
  if (answer == 0 || answer == 2) {
    showBox(instance, text.get());
    // While the box is open the report can be destroyed, so the instance is checked again before
    // anything else is done with it.
    gvCheckInstanceOrJump(instance, instance->window, &frame, GV_NOTIFY_DB_ERROR);
  }
}

// The transactions the engine set up itself. Each lives in a pool of its own, so that it
// can still be released when the report it served is gone (a host that destroyed the
// report during a notification of the retrieve).
std::unordered_set<const KcDbTransaction*>& ownTransactions() {
  // The set is kept per thread, so a transaction has to be released on the thread that set it up;
  // on another it would count as foreign and its pool would stay.
  thread_local std::unordered_set<const KcDbTransaction*> set;
  return set;
}

bool settingsComplete(const GVTableData* data) {
  // Settings 1 to 7 must be present, though an empty text counts; the eighth, the connect
  // parameters, is optional.
  for (int n = 0; n < 7; ++n)
    if (!data->connection[n]) return false;
  return true;
}

}  // namespace

int gvSetConnectionSetting(GVInstance* instance, int number, const wchar_t* text) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || number < 1 || number > 8) return GV_ERR_NOT_REPORT;
  wchar_t*& slot = data->connection[number - 1];
  // The copy is made before the old setting is touched, so a failed allocation returns -1 with
  // that setting intact.
  wchar_t* copy = text ? gvInstanceStrDup(instance, text) : nullptr;
  if (text && !copy) return -1;
  if (slot) {
    // A setting may hold a password: leave nothing of it in the freed block.
    SecureZeroMemory(slot, wcslen(slot) * sizeof(wchar_t));
    KcPoolFree(instance->pool, slot);
  }
  slot = copy;
  return 0;
}

void gvClearConnectionSettings(GVInstance* instance) {
  for (int n = 1; n <= 8; ++n) gvSetConnectionSetting(instance, n, nullptr);
}

int gvSetHostTransaction(GVInstance* instance, KcDbTransaction* transaction) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return GV_ERR_NOT_REPORT;
  data->hostTransaction = transaction;
  return 0;
}

GVDbStatement* gvDbTransactionInit(GVInstance* instance, GVDbStatement* statement) {
  if (!statement) return nullptr;
  memset(statement, 0, sizeof(*statement));
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return nullptr;
  if (data->sourceKind != GV_SOURCE_SELECT && data->sourceKind != GV_SOURCE_PROCEDURE &&
      data->sourceKind != GV_SOURCE_UNBOUND)
    return nullptr;
  GVRecoveryFrame frame{};
  // The frame is copied so that checks made after a notification or a box need not read it through
  // an instance that may be gone.
  if (instance->recoveryFrame) frame = *instance->recoveryFrame;

  // The table's own settings come first: a host transaction is used only when one of the seven is
  // missing. It is read after the notification, so one bound while the host handles that is found.
  if (!settingsComplete(data)) {
    gvNotifyConnectionMissing(instance);
    if (data->hostTransaction) {
      statement->instance = instance;
      statement->transaction = static_cast<KcDbTransaction*>(data->hostTransaction);
      return statement;
    }
    reportSetUpFailure(instance, frame, GV_MSG_NO_TRANSACTION, -1, {});
    return nullptr;
  }

  statement->instance = instance;
  const wchar_t* const* s = data->connection;
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  if (pool) {
    KcPoolSetName(pool, L"GVTransaction");
    // The array counts from 0, so s[0] is setting 1, the interface code, and s[7] setting 8. With
    // a profile value, the server, login name and login password are not passed.
    if (data->profileValue != 0) KcDbTransInitFromProfile(pool, s[0], s[7], data->profileValue, 0, &t);
    else KcDbTransInit(pool, s[0], s[3], s[1], s[2], s[7], 0, &t);
  }
  data->lastErrorCode = 0;
  if (!t) {
    if (pool) KcPoolDestroy(pool);
    reportSetUpFailure(instance, frame, GV_MSG_CANNOT_CONNECT, -1, L"Out of memory.");
    statement->instance = nullptr;
    return nullptr;
  }
  if (t->errorCode != 0) {
    // Code and message are copied out first because the transaction and its pool go before the
    // failure is reported.
    const int32_t code = t->errorCode;
    const std::wstring message = databaseMessage(t);
    KcDbTransFree(t);
    KcPoolDestroy(pool);
    reportSetUpFailure(instance, frame, GV_MSG_CANNOT_CONNECT, code, message);
    statement->instance = nullptr;
    return nullptr;
  }
  KcDbConnect(t, s[4], s[5], s[6], 0);
  if (t->errorCode != 0) {
    const int32_t code = t->errorCode;
    const std::wstring message = databaseMessage(t);
    // An error can be set although the connection was made; the transaction then needs a release
    // instead of a mere free.
    if (t->connected) KcDbRelease(t);
    else KcDbTransFree(t);
    KcPoolDestroy(pool);
    reportSetUpFailure(instance, frame, GV_MSG_CANNOT_CONNECT, code, message);
    statement->instance = nullptr;
    return nullptr;
  }
  ownTransactions().insert(t);
  statement->transaction = t;
  return statement;
}

int gvDbStatementClose(GVDbStatement* statement) {
  if (!statement) return 1;
  // The cursor's result is finished and its transaction released before the main one. Both fields
  // become null, so a second close does nothing.
  if (KcDbTransaction* cursor = statement->cursorTransaction) {
    KcDbErrorDone(cursor);
    KcDbRelease(cursor);
    statement->cursorTransaction = nullptr;
  }
  if (statement->transaction) gvDbReleaseTransaction(statement->transaction);
  statement->transaction = nullptr;
  return 1;
}

void gvDbReleaseTransaction(KcDbTransaction* transaction) {
  if (!transaction) return;
  if (ownTransactions().erase(transaction) == 0) {
    KcDbRelease(transaction);
    return;
  }
  // The transaction lives in this pool, so the handle is read before the release and the pool is
  // destroyed last.
  KCPOOL pool = transaction->pool;
  KcDbRelease(transaction);
  KcPoolDestroy(pool);
}

int gvDbStatementCommit(GVDbStatement* statement) {
  if (!statement || !statement->transaction) return 0;
  KcDbCommit(statement->transaction);
  return statement->transaction->errorCode == 0 ? 1 : 0;
}

int gvDbStatementRollback(GVDbStatement* statement) {
  if (!statement || !statement->transaction) return 0;
  KcDbRollback(statement->transaction);
  return statement->transaction->errorCode == 0 ? 1 : 0;
}

int gvDbStatementBegin(GVDbStatement* statement) {
  if (!statement || !statement->transaction) return 0;
  KcDbBeginTransaction(statement->transaction);
  return statement->transaction->errorCode == 0 ? 1 : 0;
}

int gvDbStatementExecute(GVDbStatement* statement, const wchar_t* text) {
  if (!statement || !statement->transaction || !text) return 0;
  KcDbTransaction* t = statement->transaction;
  KcDbPrepare(t, text, 1);
  // Executing is not tried after a failed prepare, so the error code of the prepare is still there
  // to be reported.
  if (t->errorCode != 0) return 0;
  KcDbExecute(t, 0, text);
  return t->errorCode == 0 ? 1 : 0;
}

int gvDbReportError(GVDbStatement* statement, int id) {
  GVInstance* instance = statement ? statement->instance : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  KcDbTransaction* t = statement->transaction;
  // When the cursor transaction holds an error, that is the one to report, not the state of the
  // main transaction.
  if (statement->cursorTransaction && statement->cursorTransaction->errorCode != 0) t = statement->cursorTransaction;
  GVRecoveryFrame frame{};
  if (instance->recoveryFrame) frame = *instance->recoveryFrame;

  data->lastErrorCode = 0;
  int32_t code = -1;
  wchar_t* loaded = nullptr;
  // Only message 48 carries the database's own text and code; other messages are reported with
  // code -1.
  if (id == GV_MSG_SELECT_ERROR) {
    if (t) code = t->errorCode;
    loaded = gvLoadMessage(instance->pool, instance->subPool, GV_MSG_SELECT_ERROR, 0, databaseMessage(t).c_str());
  } else {
    loaded = gvLoadMessage(instance->pool, instance->subPool, static_cast<uint16_t>(id), 0);
  }
  PoolText text(instance, loaded);
  setLastError(instance, text.get(), code);

  // The failing statement is the current statement for the time of the report.
  const wchar_t* previous = gvCurrentStatement(instance);
  // The text is copied because setting another statement below may invalidate what the pointer
  // refers to.
  const std::wstring kept = previous ? previous : L"";
  const bool hadPrevious = previous != nullptr;
  if (statement->text) gvSetCurrentStatement(instance, statement->text);

  GVInstance* listener = errorListener(instance);
  if (listener != instance && statement->text) gvSetCurrentStatement(listener, statement->text);
  const int32_t answer = gvNotifyDbError(listener, data, text.get());
  if (listener != instance) gvClearCurrentStatement(listener);
  // Bit 1 of the answer suppresses the box and bit 2 the error hook: 0 allows both, 1 the hook
  // alone, 2 the box alone and 3 neither.
  if (!(answer & 1)) {
    showBox(instance, text.get());
    gvCheckInstanceOrJump(instance, instance->window, &frame, GV_NOTIFY_DB_ERROR);
  }
  if (!(answer & 2) && t && t->eventHook && t->errorCode != KC_DB_ERROR_QUIET) {
    struct {
      int32_t code;
      int32_t detail;
      KcDbTransaction* transaction;
    } record = {t->errorCode, t->detail.value, t};
    t->eventHook(t, &record, 1);
    gvCheckInstanceOrJump(instance, instance->window, &frame, GV_NOTIFY_DB_ERROR);
  }
  // The result is finished only after the hook, which is handed the transaction with its error
  // code still set.
  if (t) KcDbErrorDone(t);
  if (hadPrevious) gvSetCurrentStatement(instance, kept.c_str());
  else gvClearCurrentStatement(instance);
  return 0;
}

void gvShowRetrieveMessage(GVInstance* instance, const wchar_t* text, int32_t code) {
  if (!instance || !text) return;
  // The text is stored before the box opens, so the host can already read it while the user is
  // looking at the message.
  setLastError(instance, text, code);
  showBox(instance, text);
}

const wchar_t* gvLastRetrieveMessage(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  // The pointer is to the table's own text and holds only until the last error is next set or
  // cleared.
  return data && data->lastErrorText && data->lastErrorText[0] ? data->lastErrorText : nullptr;
}

void gvClearRetrieveMessage(GVInstance* instance) {
  if (instance && instance->rowData) setLastError(instance, nullptr, 0);
}
