// Stored-procedure update methods: the call for one row with one argument record per
// method argument, the outputs copied back into the row, and the affected-row check.
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>

#include "core/instance.h"
#include "core/messages.h"
#include "core/notify.h"
#include "core/recovery.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/control_requests.h"
#include "rowdata/update_internal.h"
#include "rowdata/update_sql_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint16_t kMsgRowChanged = 88;
constexpr uint16_t kMsgKeyNotUnique = 89;
// These sizes are bytes, not characters. With the two-byte wchar_t that the divisions by 2 below
// assume, 64 bytes hold 32 characters and 80 bytes hold 40.
constexpr int kDateTimeBytes = 80;
constexpr int kTimestampBytes = 64;
constexpr int kDecimalTextBytes = 80;

// Sets the instance's evaluation row for the time of an argument's evaluation.
class EvalRow {
 public:
  // saved_ is read in the initialiser list, before the body overwrites evalRow, so it holds the
  // row that was current outside this scope.
  EvalRow(GVInstance* instance, int32_t row) : instance_(instance), saved_(instance->evalRow) {
    instance->evalRow = row;
  }
  // The destructor puts the row back on every way out of the scope, including a bad_alloc thrown
  // by setTextArgument while an expression argument is being built.
  ~EvalRow() { instance_->evalRow = saved_; }
  EvalRow(const EvalRow&) = delete;
  EvalRow& operator=(const EvalRow&) = delete;

 private:
  GVInstance* instance_;
  int32_t saved_;
};

// A text argument record's value: the text (an empty text with the null indicator for
// none) in a buffer of characters x 2 + 2 bytes.
void setTextArgument(GVInstance* instance, KcDbProcArg* arg, const wchar_t* text, int32_t hostType) {
  const size_t length = text ? wcslen(text) : 0;
  // The size includes the terminator, and so does arg->length: "ab" takes (2 + 1) * 2 = 6 bytes,
  // and a null text still gets a buffer of 2 bytes beside its indicator of -1.
  const size_t bytes = (length + 1) * sizeof(wchar_t);
  arg->value = gvInstanceAlloc(instance, bytes);
  if (!arg->value) throw std::bad_alloc();
  if (text) memcpy(arg->value, text, bytes);
  arg->length = static_cast<int32_t>(bytes);
  arg->hostType = hostType;
  arg->indicator = text ? 0 : -1;
}

}  // namespace

// Builds one record per method argument, in the method's order, each with a value buffer of its
// own from the instance pool. StoreProcedureOutputs matches records to arguments by position
// alone, so every argument must add exactly one record, whatever its source. The caller releases
// the result with FreeProcedureArguments. A method without an argument list gives an empty list.
KCLIST GVSqlUpdater::BindProcedureArguments(const GVUpdateMethod* method, GVDataBuffer* buffer, int32_t row) {
  KCLIST list = KcListCreate(instance_->pool, instance_->subPool);
  if (!list) throw std::bad_alloc();
  const GVMethodArgumentList* arguments = method->arguments;
  KcDbTransaction* t = Transaction();
  for (uint16_t i = 0; arguments && i < arguments->count; ++i) {
    const GVMethodArgument& a = arguments->entries[i];
    auto* arg = static_cast<KcDbProcArg*>(gvInstanceAlloc(instance_, sizeof(KcDbProcArg)));
    // A record that could not be appended is not reachable through the list, so it is freed by
    // itself before the list and the earlier records go.
    if (!arg || !KcListAppend(list, arg)) {
      if (arg) KcPoolFree(instance_->pool, arg);
      FreeProcedureArguments(list);
      throw std::bad_alloc();
    }
    switch (a.source) {
      case GV_MAP_COLUMN: {
        const int c = a.column;
        // Column numbers start at 1. A number outside the table leaves this record without a value
        // from the row, but the record stays in the list and keeps the later positions right.
        if (c < 1 || c > data_->ColumnCount()) break;
        const GVColumnEntry& e = data_->columns[c];
        arg->output = a.direction == GV_MAP_OUT || a.direction == GV_MAP_INOUT ? 1 : 0;
        // GV_MAP_ORIGINAL asks for the value the cell had before it was changed, which a procedure
        // needs to find a row whose key was edited.
        void* value = buffer->GetItemVersion(row, c, a.version == GV_MAP_ORIGINAL ? 1 : 0);
        switch (e.type) {
          case GV_COL_CHAR:
            setTextArgument(instance_, arg, static_cast<const wchar_t*>(value), KC_DB_HOST_VARCHAR);
            if (arg->output) {
              // An output text may come back longer than the value that went in.
              const size_t bytes = static_cast<size_t>(std::max(e.size, 1) + 1) * sizeof(wchar_t);
              // The buffer is replaced when the column's declared size needs more room than the
              // value sent. With size 10 the column needs (10 + 1) * 2 = 22 bytes, so the 6 bytes
              // of "ab" move into a buffer of 22, and arg->length then states that capacity.
              if (static_cast<size_t>(arg->length) < bytes) {
                void* wider = gvInstanceAlloc(instance_, bytes);
                if (!wider) throw std::bad_alloc();
                memcpy(wider, arg->value, static_cast<size_t>(arg->length));
                KcPoolFree(instance_->pool, arg->value);
                arg->value = wider;
                arg->length = static_cast<int32_t>(bytes);
              }
            }
            break;
          case GV_COL_TIMESTAMP: {
            arg->value = gvInstanceAlloc(instance_, kTimestampBytes);
            if (!arg->value) throw std::bad_alloc();
            // At most 64 / 2 - 1 = 31 characters are copied, which leaves the last of the 32
            // places unwritten.
            if (value)
              wcsncpy(static_cast<wchar_t*>(arg->value), static_cast<const wchar_t*>(value), kTimestampBytes / 2 - 1);
            arg->length = kTimestampBytes;
            arg->hostType = KC_DB_HOST_TIMESTAMP;
            arg->indicator = value ? 0 : -1;
            break;
          }
          // A decimal travels as text with its scale beside it, and decimalAsText marks the
          // VARCHAR as a number. StoreProcedureOutputs parses the same buffer back into a
          // KcDecimal.
          case GV_COL_DECIMAL: {
            arg->value = gvInstanceAlloc(instance_, kDecimalTextBytes);
            if (!arg->value) throw std::bad_alloc();
            if (value) {
              const auto* decimal = static_cast<const KcDecimal*>(value);
              KcDecToTextN(static_cast<wchar_t*>(arg->value), kDecimalTextBytes / 2, decimal);
              arg->decimals = KcDecScale(decimal);
            }
            arg->length = kDecimalTextBytes;
            arg->hostType = KC_DB_HOST_VARCHAR;
            arg->decimalAsText = 1;
            arg->indicator = value ? 0 : -1;
            break;
          }
          default: {
            const size_t size = gvUpdateValueBytes(e.type);
            const bool dates = e.type == GV_COL_DATETIME || e.type == GV_COL_DATE || e.type == GV_COL_TIME;
            // The buffer has at least 8 bytes even for a smaller type, while arg->length keeps the
            // type's own size: a 4-byte value gets 8 bytes and a length of 4. Date and time kinds
            // use 80 for both.
            const size_t bytes = dates ? kDateTimeBytes : std::max<size_t>(size, 8);
            arg->value = gvInstanceAlloc(instance_, bytes);
            if (!arg->value) throw std::bad_alloc();
            if (value && size) memcpy(arg->value, value, size);
            arg->length = dates ? kDateTimeBytes : static_cast<int32_t>(size);
            arg->hostType = e.type == GV_COL_NUMBER     ? KC_DB_HOST_DOUBLE
                            : e.type == GV_COL_DATETIME ? KC_DB_HOST_DATETIME
                            : e.type == GV_COL_DATE     ? KC_DB_HOST_DATE
                            : e.type == GV_COL_TIME     ? KC_DB_HOST_TIME
                            : e.type == GV_COL_REAL     ? KC_DB_HOST_REAL
                            : e.type == GV_COL_LONG     ? KC_DB_HOST_INTEGER
                                                        : KC_DB_HOST_ULONG;
            arg->indicator = value ? 0 : -1;
            break;
          }
        }
        // Each branch above has copied the value into the record's own buffer, so the item can be
        // given back here. A record must not point into the row, because the row's cells are
        // replaced when outputs are stored.
        buffer->ReleaseItem(row, c, value);
        break;
      }
      case GV_MAP_EXPRESSION: {
        EvalRow evaluation(instance_, row);
        wchar_t* text = a.expression ? gvExprToText(instance_, a.expression) : nullptr;
        setTextArgument(instance_, arg, text, KC_DB_HOST_VARCHAR);
        // setTextArgument made its own copy, so the evaluated text is released here.
        if (text) KcPoolFree(instance_->pool, text);
        break;
      }
      case GV_MAP_COMPUTE: {
        std::wstring name = a.columnName ? a.columnName : L"";
        // The lookup uses the lower-cased name, so the case in which the method names the compute
        // makes no difference.
        for (wchar_t& ch : name) ch = static_cast<wchar_t>(towlower(ch));
        const GVGobRecord* gob = gvRequestReportObject(instance_, name.c_str());
        wchar_t* text = nullptr;
        // A name that finds nothing, or finds an object of another kind, leaves the text null, and
        // the argument is sent as a null.
        if (gob && gob->kind == GV_GOB_COMPUTE) {
          EvalRow evaluation(instance_, row);
          text = gvFormatComputeText(instance_, reinterpret_cast<const GVComputeGobRecord*>(gob), nullptr);
        }
        setTextArgument(instance_, arg, text, KC_DB_HOST_VARCHAR);
        if (text) KcPoolFree(instance_->pool, text);
        break;
      }
      case GV_MAP_UNUSED: {
        // The procedure's return value.
        const wchar_t* dbms = t ? t->dbms : L"";
        // Just the first three letters are compared, without regard to case, so a longer name that
        // begins with one of these prefixes also gets KC_DB_HOST_RETURN.
        const bool tvc =
            _wcsnicmp(dbms, L"tvc", 3) == 0 || _wcsnicmp(dbms, L"tvj", 3) == 0 || _wcsnicmp(dbms, L"vse", 3) == 0;
        arg->value = gvInstanceAlloc(instance_, 8);
        if (!arg->value) throw std::bad_alloc();
        arg->length = 8;
        // The value starts as null because nothing is sent in it. StoreProcedureOutputs passes
        // over this record, since its source is not a column.
        arg->indicator = -1;
        arg->hostType = tvc ? KC_DB_HOST_RETURN : KC_DB_HOST_ULONG;
        break;
      }
      default:
        break;
    }
  }
  return list;
}

// Walks the method's arguments and the bound records in step, and writes the OUT and INOUT columns
// back into the row. It must run after a successful call and before the records are freed.
void GVSqlUpdater::StoreProcedureOutputs(const GVUpdateMethod* method, KCLIST arguments, GVDataBuffer* buffer,
                                         int32_t row) {
  const GVMethodArgumentList* list = method->arguments;
  void* item = KcListFirst(arguments);
  for (uint16_t i = 0; list && i < list->count && item; ++i, item = KcListNext(arguments)) {
    const GVMethodArgument& a = list->entries[i];
    // Skipping with continue still advances both the index and the list, so the pairing holds for
    // the arguments that follow.
    if (a.source != GV_MAP_COLUMN || (a.direction != GV_MAP_OUT && a.direction != GV_MAP_INOUT)) continue;
    const int c = a.column;
    if (c < 1 || c > data_->ColumnCount()) continue;
    const auto* arg = static_cast<const KcDbProcArg*>(item);
    const GVColumnEntry& e = data_->columns[c];
    void* value = nullptr;
    // With a negative indicator the value stays null, and the cell is then overwritten with null
    // instead of keeping what was sent.
    if (arg->indicator >= 0 && arg->value) {
      switch (e.type) {
        case GV_COL_CHAR:
        case GV_COL_TIMESTAMP: {
          // The read is bounded by the buffer as well as by the terminator: a length of 22 allows
          // 11 characters, and a driver that fills all of them without a terminator is still read
          // within bounds.
          const size_t chars = static_cast<size_t>(std::max(arg->length, 2)) / sizeof(wchar_t);
          std::wstring text(static_cast<const wchar_t*>(arg->value),
                            wcsnlen(static_cast<const wchar_t*>(arg->value), chars));
          value = gvInstanceStrDup(instance_, text.c_str());
          break;
        }
        case GV_COL_DECIMAL: {
          KcDecimal decimal;
          if (KcDecFromText(&decimal, static_cast<const wchar_t*>(arg->value)) == KC_DEC_OK)
            value = gvUpdateCopyValue(instance_, &decimal, e.type);
          break;
        }
        default:
          value = gvUpdateCopyValue(instance_, arg->value, e.type);
          break;
      }
    }
    StoreWrittenValue(buffer, row, c, value);
  }
}

void GVSqlUpdater::FreeProcedureArguments(KCLIST arguments) {
  if (!arguments) return;
  for (void* item = KcListFirst(arguments); item; item = KcListNext(arguments)) {
    auto* arg = static_cast<KcDbProcArg*>(item);
    if (arg->value) KcPoolFree(instance_->pool, arg->value);
    KcPoolFree(instance_->pool, arg);
  }
  KcListDestroy(arguments);
}

// The order matters here: preview and event hook first, then the close of any prepared statement,
// the binding, the call, the outputs and the release. Since nothing is bound before the preview
// has answered, a stop or a skip has no argument records to free.
int GVSqlUpdater::ExecuteProcedure(const GVUpdateMethod* method, GVDataBuffer* buffer, int32_t row, wchar_t letter) {
  KcDbTransaction* t = Transaction();
  const wchar_t* name = method ? method->ProcedureName() : nullptr;
  if (!t || !name) return 3;
  t->requestArg3 = nullptr;
  if (!gvUpdateRequest(t, KC_DB_REQ_PROC_CALLS) || t->answer.value == 0) {
    t->answer.value = 0;
    return 0;
  }
  t->answer.value = 0;
  ResetStatement();
  AppendText(L"execute ");
  AppendText(name);
  AppendChar(L' ');
  const int32_t kind = letter == L'D' ? GV_STMT_DELETE : letter == L'I' ? GV_STMT_INSERT : GV_STMT_UPDATE;
  // This text is what the preview and the event hook are shown. The call itself is made from the
  // procedure name and the argument records.
  gvSetCurrentStatement(instance_, text_.c_str());
  const int32_t answer = PreviewStatement(t, kind);
  // For this answer PreviewStatement has already set the error and cleared the current statement,
  // whereas a skip has to clear it here.
  if (answer == 1) return 1;
  if (answer == 2) {
    gvClearCurrentStatement(instance_);
    return 2;
  }
  if (answer == 0 && t->eventHook) {
    struct {
      int32_t kind;
      const wchar_t* text;
    } record{kind, text_.c_str()};
    t->eventHook(t, &record, 2);
    gvCheckInstanceOrJump(instance_, nullptr, nullptr, GV_NOTIFY_SQL_PREVIEW);
  }
  gvClearCurrentStatement(instance_);
  // The prepared statement is closed before the call. CloseStatement also resets the transaction's
  // error, so the errorCode tested below belongs to the call.
  CloseStatement();
  KCLIST arguments = BindProcedureArguments(method, buffer, row);
  KcDbCallProcedure(t, name, arguments);
  // The outcome is kept in a local before the outputs are stored and the records freed, so the
  // return value does not depend on what those steps do to the transaction.
  const bool called = t->errorCode == 0;
  if (called) StoreProcedureOutputs(method, arguments, buffer, row);
  FreeProcedureArguments(arguments);
  return called ? 0 : 3;
}

namespace {

// Turns ExecuteProcedure's result into the per-row answer: stopped (1) and failed (3) give 0, and
// skipped (2) gives 1 without looking at a row count, since no call was made. For result 0 the row
// count decides; a count of 0 sets message 88 as the error and fails the row.
int procedureForm(int result, KcDbTransaction* t, GVInstance* instance) {
  if (result == 1 || result == 3) return 0;
  if (result == 2) return 1;
  const int32_t count = KcDbRowCount(t);
  if (t->errorCode != 0) return 0;
  // A driver that cannot tell how many rows the call changed (-1) does not fail it.
  if (count >= 1 || count == -1) return 1;
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, count == 0 ? kMsgRowChanged : kMsgKeyNotUnique, 0);
  gvUpdateSetError(t, KC_DB_ERROR_CHECK, text ? text : L"");
  if (text) KcPoolFree(instance->pool, text);
  return 0;
}

}  // namespace

int GVSqlUpdater::InsertByProcedure(GVDataBuffer* buffer, int32_t row) {
  // A table without update methods gives a null method, which ExecuteProcedure answers with 3, so
  // the row fails.
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->insertMethod : nullptr;
  return procedureForm(ExecuteProcedure(method, buffer, row, L'I'), Transaction(), instance_);
}

int GVSqlUpdater::UpdateByProcedure(GVDataBuffer* buffer, int32_t row) {
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->updateMethod : nullptr;
  return procedureForm(ExecuteProcedure(method, buffer, row, L'U'), Transaction(), instance_);
}

int GVSqlUpdater::DeleteByProcedure(GVDataBuffer* buffer, int32_t row) {
  const GVUpdateMethod* method = data_->updateMethods ? data_->updateMethods->deleteMethod : nullptr;
  return procedureForm(ExecuteProcedure(method, buffer, row, L'D'), Transaction(), instance_);
}
