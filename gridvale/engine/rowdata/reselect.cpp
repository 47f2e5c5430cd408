// The row reselect: statement, result binding, storing, and its error report.
#include "rowdata/reselect.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "core/wait_cursor.h"
#include "rowdata/accept_text.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/update_internal.h"
#include "rowdata/data_notify.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint16_t kMsgSelectError = 48;      // "Select Error: %s"
constexpr uint16_t kMsgColumnsMismatch = 49;  // "Select Error: Column lists do not match."
constexpr uint16_t kMsgRowChanged = 99;       // "Row changed between retrieve and reselect."
constexpr uint16_t kMsgDatabaseError = 146;   // "Database Error"
// Each fetch buffer starts with this many bytes for an indicator, and the value follows; Store
// takes a negative indicator as null.
constexpr int32_t kIndicatorBytes = 4;

std::wstring loaded(GVInstance* instance, uint16_t id, const wchar_t* argument = nullptr) {
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, id, 0, argument ? argument : L"");
  if (!text) return {};
  std::wstring out = text;
  KcPoolFree(instance->pool, text);
  return out;
}

// The statement's columns: timestamp columns and updatable columns that statements may
// write.
std::vector<int> statementColumns(const GVTableData* data) {
  // The order of this list is the order of the SELECT list, and Bind and Store match result
  // columns to it by position. Column numbers start at 1. A column that gvUpdateWritable turns
  // down is left out even when it is a timestamp.
  std::vector<int> columns;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const GVColumnEntry& e = data->columns[c];
    if (!gvUpdateWritable(e)) continue;
    if (e.type == GV_COL_TIMESTAMP || (e.flags & GV_COLF_UPDATABLE)) columns.push_back(c);
  }
  return columns;
}

// Falls back to the plain name when quoting is off or fails. The error is reset so that a failed
// quoting is not taken for a failure of the statement that follows.
std::wstring quoted(KcDbTransaction* t, const std::wstring& name) {
  if (t->quoteOff || name.empty()) return name;
  std::vector<wchar_t> buffer(name.size() * 4 + 8, L'\0');
  KcDbQuoteName(t, name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
  const bool ok = t->errorCode == 0 && buffer[0];
  KcDbResetError(t);
  return ok ? std::wstring(buffer.data()) : name;
}

}  // namespace

// Writes a key value as SQL text for a transaction that does not bind. `value` must not be null,
// because Build writes nulls as IS NULL before it gets here. False means that the type has no
// literal form or the conversion failed.
bool gvKeyValueLiteral(GVInstance* instance, KcDbTransaction* t, const GVColumnEntry& e, const void* value,
                       std::wstring* out) {
  switch (e.type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP: {
      *out = L"'";
      for (const wchar_t* p = static_cast<const wchar_t*>(value); *p; ++p) {
        *out += *p;
        // A quote inside the text is doubled so that it does not end the literal: it's becomes
        // 'it''s'.
        if (*p == L'\'') *out += L'\'';
      }
      *out += L'\'';
      return true;
    }
    case GV_COL_NUMBER:
    case GV_COL_LONG:
    case GV_COL_ULONG:
    case GV_COL_REAL: {
      // A double holds every 32-bit integer and every float exactly, so one variable serves all
      // four types.
      double number = 0;
      if (e.type == GV_COL_NUMBER) memcpy(&number, value, sizeof number);
      if (e.type == GV_COL_LONG) number = *static_cast<const int32_t*>(value);
      if (e.type == GV_COL_ULONG) number = *static_cast<const uint32_t*>(value);
      if (e.type == GV_COL_REAL) number = *static_cast<const float*>(value);
      // The buffer is zeroed and at most 255 characters are written, so the text stays terminated
      // even when _snwprintf fills its limit.
      wchar_t text[256] = {};
      if (e.type == GV_COL_REAL && instance->numberFormat)
        KcFormatReal(text, 255, instance->numberFormat, static_cast<const float*>(value), 0);
      else if (instance->numberFormat) KcFormatNumber(text, 255, instance->numberFormat, number, 0);
      else _snwprintf(text, 255, L"%.17g", number);
      if (!KcDbNumberText(t, text, 256, 0, 0, 0)) return false;
      *out = text;
      return true;
    }
    case GV_COL_DECIMAL: {
      wchar_t text[KC_DEC_TEXT_SIZE] = {};
      // Goes straight from decimal to text, since a detour through double could lose digits and
      // the key would no longer match.
      if (KcDecToTextN(text, KC_DEC_TEXT_SIZE, static_cast<const KcDecimal*>(value)) != KC_DEC_OK) return false;
      *out = text;
      return true;
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      KcDateTime moment;
      // Works on a copy, because the next two lines overwrite the hour of a date or the year of a
      // time with a marker for the absent half, and the stored item must keep its value.
      memcpy(&moment, value, sizeof moment);
      if (e.type == GV_COL_DATE) moment.hour = KC_DT_NO_TIME;
      if (e.type == GV_COL_TIME) moment.year = KC_DT_NO_DATE;
      wchar_t text[80] = {};
      if (!KcDbDateTimeLiteral(t, &moment, text, 80) || t->errorCode != 0) return false;
      *out = text;
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The reselect of one row on one transaction; owns the bind records and fetch buffers.
class Reselect {
 public:
  // `row` counts from 0 here, while gvReselectRow takes it from 1.
  Reselect(GVInstance* instance, GVTableData* data, KcDbTransaction* t, int32_t row)
      : instance_(instance), data_(data), t_(t), row_(row), columns_(statementColumns(data)) {}
  ~Reselect() {
    // A host that destroyed the report during the preview took the pool with it.
    if (!gvIsKnownInstance(instance_)) return;
    for (KcDbBind* b : binds_) {
      if (b->value) KcPoolFree(instance_->pool, b->value);
      KcPoolFree(instance_->pool, b);
    }
    if (bindList_) KcListDestroy(bindList_);
    FreeBuffers();
  }
  Reselect(const Reselect&) = delete;
  Reselect& operator=(const Reselect&) = delete;

  // The SELECT text; false when the row cannot be found by its key.
  bool Build() {
    // Asked before the text is begun, since the answer decides whether key values become ? markers
    // or literals. Binding also resets the transaction's error.
    const bool bind = Binding();
    text_ = L"SELECT ";
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i) text_ += L", ";
      text_ += quoted(t_, gvUpdateNamePart(data_->columns[columns_[i]]));
    }
    text_ += L" FROM " + quoted(t_, data_->updateTable) + L" WHERE ";
    const GVKeyColumnList* keys = data_->keyColumns;
    for (uint16_t i = 0; keys && i < keys->count; ++i) {
      const int c = keys->columns[i];
      if (c < 1 || c > data_->ColumnCount()) continue;
      const GVColumnEntry& e = data_->columns[c];
      // A blob key cannot be compared, so the build is given up; gvReselectRow then returns -1
      // without running a statement or reporting an error.
      if (e.IsBlob()) return false;
      if (i) text_ += L" AND ";
      text_ += quoted(t_, gvUpdateNamePart(e));
      // A changed key is found by the value it had.
      void* value = data_->primary->GetItemVersion(row_, c, 1);
      bool ok = true;
      // In SQL "= NULL" matches no row, so a null key needs IS NULL. It takes no bind record: with
      // keys a = 7, b null and c = 9 the condition is a = ? AND b IS NULL AND c = ?, and the
      // records are named :1 and :2.
      if (!value) {
        text_ += L" IS NULL";
      } else if (bind) {
        text_ += L" = ?";
        auto* b = static_cast<KcDbBind*>(gvInstanceAlloc(instance_, sizeof(KcDbBind)));
        if (b) {
          // Recorded before it is filled, so the destructor frees the record however the build
          // ends. The name uses the new size, which makes the first one :1.
          binds_.push_back(b);
          _snwprintf(b->name, 132, L":%d", static_cast<int>(binds_.size()));
          gvUpdateFillBind(instance_, b, e, value);
        }
        ok = b != nullptr;
      } else {
        std::wstring written;
        ok = gvKeyValueLiteral(instance_, t_, e, value, &written);
        text_ += L" = " + written;
      }
      // Comes before the failure return so that the item is released on both paths.
      data_->primary->ReleaseItem(row_, c, value);
      if (!ok) return false;
    }
    return true;
  }

  const std::wstring& Text() const { return text_; }
  // Copies the text, as gvReselectRow clears the current statement right afterwards. The bind
  // records stay as Build made them, so a replaced text has to keep the same markers in the same
  // order.
  void SetText(const wchar_t* text) { text_ = text; }

  bool Prepare() {
    if (binds_.empty()) return KcDbPrepare(t_, text_.c_str(), 1) != 0 && t_->errorCode == 0;
    bindList_ = KcListCreate(instance_->pool, instance_->subPool);
    if (!bindList_) return false;
    // Appended in the order in which Build wrote the ? markers, which is how values and markers
    // are paired.
    for (KcDbBind* b : binds_) KcListAppend(bindList_, b);
    return KcDbPrepareBound(t_, text_.c_str(), bindList_, 1) != 0 && t_->errorCode == 0;
  }

  bool Execute() { return KcDbExecute(t_, 1, nullptr) != 0 && t_->errorCode == 0; }

  // Describes the result and binds one fetch buffer per statement column: 1, 0 when a
  // result column does not fit its column, -1 on a database error.
  int Bind() {
    if (!KcDbFetch(t_, 1, &result_) || !result_) return -1;
    // The statement may have been replaced during the preview, so the number of result columns is
    // checked before they are matched by position.
    if (KcListCount(result_) != columns_.size()) return 0;
    size_t i = 0;
    for (void* item = KcListFirst(result_); item; item = KcListNext(result_), ++i) {
      auto* d = static_cast<KcDbColumn*>(item);
      GVColumnEntry& e = data_->columns[columns_[i]];
      const int32_t host = d->hostType;
      const int type = e.type;
      int32_t bytes = 0;
      int32_t boundAs = host;
      if (host == KC_DB_HOST_CHAR || host == KC_DB_HOST_VARCHAR || host == KC_DB_HOST_LONGTEXT) {
        if (type != GV_COL_CHAR) return 0;
        boundAs = KC_DB_HOST_CHAR;
        // Two bytes per character: a width of 20 gives 40 bytes, 44 with the indicator. No room is
        // added for a terminator, so Store limits its read to the width.
        bytes = 2 * std::max(d->width, 1);
        // This changes the table's own column entry, so the mark outlasts the reselect.
        if (host == KC_DB_HOST_LONGTEXT) e.flags |= GV_COLF_NOT_IN_WHERE;
      } else if (host == KC_DB_HOST_DATE || host == KC_DB_HOST_TIME || host == KC_DB_HOST_DATETIME) {
        // A datetime column takes all three kinds of result, but a date column refuses a time and
        // a time column refuses a date.
        const bool fits = host == KC_DB_HOST_DATE ? type == GV_COL_DATETIME || type == GV_COL_DATE
                          : host == KC_DB_HOST_TIME
                              ? type == GV_COL_DATETIME || type == GV_COL_TIME
                              : type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME;
        if (!fits) return 0;
        bytes = std::max(d->width, 12);
      } else if (host == KC_DB_HOST_TIMESTAMP) {
        if (type != GV_COL_TIMESTAMP) return 0;
        // Room for 32 wide characters, the limit Store uses when it reads a timestamp.
        bytes = 64;
      } else {
        static const int32_t numeric[] = {3, 4, 5, 6, 11, 16, 17, 19, 20, 21, 22, 23, 25};
        if (std::find(std::begin(numeric), std::end(numeric), host) == std::end(numeric)) return 0;
        bytes = 80;
        // Fetches the number in the column's own type, whatever numeric type the database
        // reported, because Store copies the bytes by the column's type. An integer result for a
        // decimal column thus arrives as a decimal with the column's decimals.
        switch (type) {
          case GV_COL_NUMBER:
            boundAs = KC_DB_HOST_DOUBLE;
            break;
          case GV_COL_DECIMAL:
            boundAs = KC_DB_HOST_DECIMAL;
            d->decimals = e.decimals;
            break;
          case GV_COL_REAL:
            boundAs = KC_DB_HOST_REAL;
            break;
          case GV_COL_LONG:
            boundAs = KC_DB_HOST_LONG;
            break;
          case GV_COL_ULONG:
            boundAs = KC_DB_HOST_ULONG;
            break;
          default:
            return 0;
        }
      }
      auto* buffer = static_cast<int32_t*>(gvInstanceAlloc(instance_, static_cast<size_t>(bytes + kIndicatorBytes)));
      if (!buffer) return 0;
      d->buffer = buffer;
      // The buffer is an int32_t array, so one element further is just past the 4-byte indicator.
      d->value = buffer + 1;
      d->hostType = boundAs;
    }
    return 1;
  }

  bool Fetch() { return KcDbFetchRow(t_, nullptr) != 0 && t_->errorCode == 0; }

  // Stores the fetched values and leaves the row unmodified.
  void Store() {
    GVDataBuffer* primary = data_->primary;
    const GVColumnGobRecord* current = nullptr;
    // `current` is set only when the reselected row is the current one and the current gob is a
    // column; the index is checked before it is used.
    if (data_->currentRow == row_ && data_->columnGobIndex && data_->currentColumnGob >= 0 &&
        data_->currentColumnGob < data_->columnGobCount) {
      const GVGobRecord* gob = data_->columnGobIndex[data_->currentColumnGob];
      if (gob && gob->kind == GV_GOB_COLUMN) current = reinterpret_cast<const GVColumnGobRecord*>(gob);
    }
    size_t i = 0;
    for (void* item = KcListFirst(result_); item && i < columns_.size(); item = KcListNext(result_), ++i) {
      const auto* d = static_cast<const KcDbColumn*>(item);
      const int c = columns_[i];
      const GVColumnEntry& e = data_->columns[c];
      void* value = nullptr;
      // With a negative indicator `value` stays null, and the cell is stored as null.
      if (d->buffer && *d->buffer >= 0 && d->value) {
        if (e.type == GV_COL_CHAR || e.type == GV_COL_TIMESTAMP) {
          const size_t room = e.type == GV_COL_TIMESTAMP ? 32 : static_cast<size_t>(std::max(d->width, 1));
          const auto* text = static_cast<const wchar_t*>(d->value);
          value = gvInstanceStrDup(instance_, std::wstring(text, wcsnlen(text, room)).c_str());
        } else {
          value = gvUpdateCopyValue(instance_, d->value, e.type);
        }
      }
      // The old value is freed before its slot is overwritten. When SetItemRaw reports a failure
      // the new value was not taken over, so it is freed here.
      primary->FreeItem(row_, c);
      if (primary->SetItemRaw(row_, c, value) != 0 && value) KcPoolFree(instance_->pool, value);
      if (GVRowHeader* header = gvRowHeader(primary->RowAt(row_))) ++header->changeCount;
      if (current && current->columnNumber == c) instance_->stateFlags &= ~GV_STATE_EDIT_CHANGED;
      if (e.boundControl) gvInvalidateGob(instance_, e.boundControl, row_, 0);
    }
    // The row now equals the database row, so its modified marks go, and below them the original
    // values; an original left behind would still be used as the key value by a later Build.
    if (GVRowHeader* header = gvRowHeader(primary->RowAt(row_)))
      header->state &= static_cast<uint16_t>(~(GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED));
    if (primary->HasOriginals(row_)) {
      for (int c = 0; c <= data_->ColumnCount(); ++c) primary->DropOriginal(row_, c);
      primary->DropOriginals(row_);
    }
    // Runs last because computed values depend on the columns just stored.
    gvRecalcComputedValues(instance_);
  }

 private:
  // True only for the answer 2; a failed request counts as no binding. The answer and the error
  // are cleared so that neither leaks into the next request or into the errorCode checks of
  // Prepare.
  bool Binding() {
    const bool ok = gvUpdateRequest(t_, KC_DB_REQ_UPDATE_BINDING) != 0;
    const int32_t answer = ok ? t_->answer.value : 0;
    t_->answer.value = 0;
    KcDbResetError(t_);
    return answer == 2;
  }

  void FreeBuffers() {
    // Frees only the buffers, not the result list or its records, and clears the pointers so that
    // the records do not refer to freed memory. The list is null when Bind was not reached.
    for (void* item = result_ ? KcListFirst(result_) : nullptr; item; item = KcListNext(result_)) {
      auto* d = static_cast<KcDbColumn*>(item);
      if (d->buffer) KcPoolFree(instance_->pool, d->buffer);
      d->buffer = nullptr;
      d->value = nullptr;
    }
  }

  GVInstance* instance_;
  GVTableData* data_;
  KcDbTransaction* t_;
  int32_t row_;
  std::vector<int> columns_;
  // Owned here together with their values; bindList_ holds the same pointers.
  std::vector<KcDbBind*> binds_;
  KCLIST bindList_ = nullptr;
  KCLIST result_ = nullptr;
  std::wstring text_;
};

// The report of a failed reselect (message 48 with the database's text, or `id`): the
// table's last error, notification 1536, the box, the transaction's hook. -1.
int reselectError(GVInstance* instance, KcDbTransaction* t, uint16_t id, const std::wstring& statement) {
  GVTableData* data = instance->rowData;
  // Text and code are copied first, because the notification and the message box run before the
  // last use of them and the transaction may change meanwhile.
  const std::wstring dbText(t->message, wcsnlen(t->message, KC_DB_MESSAGE_CHARS));
  const std::wstring message = id == kMsgSelectError ? loaded(instance, id, dbText.c_str()) : loaded(instance, id);
  const int32_t code = t->errorCode;
  if (data->lastErrorText) KcPoolFree(instance->pool, data->lastErrorText);
  data->lastErrorText = gvInstanceStrDup(instance, message.c_str());
  data->lastErrorCode = code;
  // Copied now because the report may be destroyed while the message box is open, and its recovery
  // frame could not be read from the instance then.
  GVRecoveryFrame frame{};
  if (instance->recoveryFrame) frame = *instance->recoveryFrame;
  gvSetCurrentStatement(instance, statement.c_str());
  const int32_t answer = gvNotifyDbError(instance, data, data->lastErrorText);
  gvClearCurrentStatement(instance);
  // Answer 1 drops the message box, 2 drops the transaction's hook and 3 drops both; with any
  // other answer both run, except that a quiet error never reaches the hook.
  if (answer != 1 && answer != 3) {
    const std::wstring caption = instance->messageTitle && *instance->messageTitle
                                     ? std::wstring(instance->messageTitle)
                                     : loaded(instance, kMsgDatabaseError);
    gvMessageBox(instance, message.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING, IDOK);
    gvCheckInstanceOrJump(instance, instance->window, &frame, GV_NOTIFY_DB_ERROR);
  }
  if (answer != 2 && answer != 3 && t->eventHook && code != KC_DB_ERROR_QUIET) {
    struct {
      int32_t code;
      const wchar_t* message;
      const wchar_t* statement;
    } record{code, message.c_str(), statement.c_str()};
    t->eventHook(t, &record, 1);
  }
  KcDbErrorDone(t);
  return -1;
}

}  // namespace

// Returns 1 when the row was stored, 0 when the result columns do not fit the table's columns, and
// -1 for anything else, including a row outside 1 to rowCount.
int gvReselectRow(GVInstance* instance, int32_t row) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->sourceKind != GV_SOURCE_SELECT || !data->updateTable || !*data->updateTable || !data->primary ||
      row < 1 || row > data->primary->rowCount)
    return -1;
  std::optional<GVCursor> wait;
  if (instance->window) wait.emplace(IDC_WAIT);
  // The reselect's own connection is known to nobody else: it goes when the reselect
  // ends, also when the host destroyed the report meanwhile.
  struct OwnStatement {
    GVDbStatement statement{};
    ~OwnStatement() { gvDbStatementClose(&statement); }
  } own;
  KcDbTransaction* t = nullptr;
  // Without a host transaction the reselect opens its own, which `own` closes on return; a host
  // transaction is left open.
  if (!data->hostTransaction) {
    if (!gvDbTransactionInit(instance, &own.statement)) return -1;
    t = own.statement.transaction;
  } else {
    t = static_cast<KcDbTransaction*>(data->hostTransaction);
  }
  if (!t) return -1;

  int result = -1;
  {
    // Declared after `own`, so it is destroyed first: its destructor walks the result list
    // obtained from the transaction, which has to happen before the statement is closed.
    Reselect reselect(instance, data, t, row - 1);
    if (reselect.Build()) {
      // Published before the preview so that the host can read or replace the text; what is
      // current afterwards is what runs. A nonzero preview answer skips only the hook, not the
      // statement.
      gvSetCurrentStatement(instance, reselect.Text().c_str());
      const int32_t answer = gvNotifySqlPreviewReselect(instance, row);
      if (answer == 0 && t->eventHook) {
        struct {
          int32_t kind;
          const wchar_t* text;
        } record{1, gvCurrentStatement(instance)};
        t->eventHook(t, &record, 2);
        // The hook runs host code that may destroy the report, so the instance is checked before
        // it is used again.
        gvCheckInstanceOrJump(instance, nullptr, nullptr, GV_NOTIFY_SQL_PREVIEW);
      }
      if (const wchar_t* current = gvCurrentStatement(instance)) reselect.SetText(current);
      gvClearCurrentStatement(instance);
      if (!reselect.Prepare() || !reselect.Execute()) {
        result = reselectError(instance, t, kMsgSelectError, reselect.Text());
      } else if (const int bound = reselect.Bind(); bound <= 0) {
        // The comma expression reports the mismatch and then yields 0 in place of the -1 that
        // reselectError returns.
        result = bound < 0 ? reselectError(instance, t, kMsgSelectError, reselect.Text())
                           : (reselectError(instance, t, kMsgColumnsMismatch, reselect.Text()), 0);
      } else if (!reselect.Fetch()) {
        // No row has the key any more. The end-of-rows state is replaced by an error with its own
        // text, which reselectError then reads from the transaction like a database error.
        if (t->errorCode == KC_DB_END_OF_ROWS) gvUpdateSetError(t, KC_DB_ERROR_CHECK, loaded(instance, kMsgRowChanged));
        result = reselectError(instance, t, kMsgSelectError, reselect.Text());
      } else {
        reselect.Store();
        KcDbErrorDone(t);
        result = 1;
      }
    }
  }
  return result;
}
