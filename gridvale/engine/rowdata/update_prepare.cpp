// The update record's set-up for one run: the transaction, the database's answers, the
// names statements write, the timestamp and identity columns.
#include <string.h>
#include <wchar.h>

#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/eval.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/update_internal.h"
#include "rowdata/update_sql_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Sets an updater up for one run and takes it down again. Prepare takes the host's transaction or
// opens one, asks the database how it wants values written, and stores the quoted names and the
// timestamp and identity columns, so that later statements needn't ask again. It has to succeed
// before the other methods give useful answers, because they rely on the transaction it sets.
// Whether the report covers the whole update table is asked only when a key change needs it.
// Release closes only a connection that Prepare opened.
constexpr wchar_t kExponentFormat[] = L"0.0##############e+##0";

}  // namespace

// Keeps both pointers without owning them; nothing is connected before Prepare.
GVSqlUpdater::GVSqlUpdater(GVInstance* instance, GVTableData* data) : instance_(instance), data_(data) {}

GVSqlUpdater::~GVSqlUpdater() { Release(); }

// Answers 0 both when the database says 0 and when the request can't be made. The error is reset,
// so a question the database doesn't support doesn't count as a failure of the run.
int32_t GVSqlUpdater::RequestAnswer(int32_t code) {
  KcDbTransaction* t = Transaction();
  if (!t) return 0;
  if (!gvUpdateRequest(t, code)) {
    KcDbResetError(t);
    return 0;
  }
  const int32_t answer = t->answer.value;
  // Cleared so that a later request that sets no answer can't return this one.
  t->answer.value = 0;
  return answer;
}

// Falls back to the name as given when there is no transaction, quoting is off or the quoting
// fails. A null or empty name gives an empty string.
std::wstring GVSqlUpdater::QuoteName(const wchar_t* name) const {
  if (!name || !*name) return {};
  KcDbTransaction* t = Transaction();
  if (!t || t->quoteOff) return name;
  // A quoted name at most doubles its characters and adds the quotes and the dots' pairs.
  const size_t length = wcslen(name);
  std::vector<wchar_t> buffer(length * 4 + 8, L'\0');
  KcDbQuoteName(t, name, buffer.data(), static_cast<int>(buffer.size()));
  // Read before the reset, so that a failed quoting can still be told from a good one below.
  const int32_t error = t->errorCode;
  KcDbResetError(t);
  if (error != 0 || buffer[0] == L'\0') return name;
  return buffer.data();
}

// Returns 1 when the run can start, and 0 with statement_ null otherwise, unless it was refused
// for a null argument or member. The caller's statement is zeroed, and its address is kept until
// Release, so it must live that long.
int GVSqlUpdater::Prepare(GVDbStatement* statement) {
  if (!statement || !instance_ || !data_) return 0;
  statement_ = statement;
  memset(statement, 0, sizeof(*statement));
  if (data_->hostTransaction) {
    statement->instance = instance_;
    // Borrowed from the host: ownConnection_ isn't set here, and Release closes the statement only
    // when it is.
    statement->transaction = static_cast<KcDbTransaction*>(data_->hostTransaction);
  } else {
    // The table connects by itself; the set-up reports its own failures.
    if (!gvDbTransactionInit(instance_, statement)) {
      statement_ = nullptr;
      return 0;
    }
    ownConnection_ = 1;
    if (!gvDbStatementBegin(statement)) {
      // Set before the report so that the table already names the failed transaction, and cleared
      // again once the statement is closed.
      data_->currentTransaction = statement->transaction;
      ReportDbError();
      gvDbStatementClose(statement);
      data_->currentTransaction = nullptr;
      // The statement is closed already, so a later Release must not close it a second time.
      ownConnection_ = 0;
      statement_ = nullptr;
      return 0;
    }
  }
  KcDbTransaction* t = statement->transaction;
  data_->currentTransaction = t;

  keyInPlace_ = (data_->flags & GV_TABLE_UPDATE_KEY_IN_PLACE) ? 1 : 0;
  whereOption_ = data_->updateWhere;
  const wchar_t separator = gvLocaleDecimalSeparator();
  // 0 means that numbers already use a period; for a locale with a decimal comma the comma itself
  // is kept.
  decimalSeparator_ = separator == L'.' ? 0 : separator;
  omitDatetimes_ = RequestAnswer(KC_DB_REQ_OMIT_DATETIMES);
  decimalText_ = RequestAnswer(KC_DB_REQ_DECIMAL_TEXT);
  bindMode_ = RequestAnswer(KC_DB_REQ_UPDATE_BINDING);
  // RequestAnswer leaves the field alone when a request fails, so it is cleared once more here.
  t->answer.value = 0;
  bindCounter_ = 1;
  exponentFormat_.assign(64, L'\0');
  // If the format can't be compiled the buffer is emptied, so no half-made format remains.
  if (KcFormatCompileNumber(exponentFormat_.data(), kExponentFormat, static_cast<int>(exponentFormat_.size())) !=
      KC_FORMAT_OK)
    exponentFormat_.clear();
  tableName_ = QuoteName(data_->updateTable);
  // Every row's statement asks: the answer is found once for the run, as the name is.
  storedProcedureTable_ = data_->updateTable && _wcsicmp(data_->updateTable, L"Stored Procedure") == 0;
  PrepareColumns();
  return 1;
}

// Names are stored under the column's own number, from 1, so entry 0 stays empty. Columns that
// statements can't write keep an empty name and are never chosen as timestamp or identity column.
void GVSqlUpdater::PrepareColumns() {
  const int columns = data_->ColumnCount();
  columnNames_.assign(static_cast<size_t>(columns) + 1, std::wstring());
  timestampColumn_ = 0;
  identityColumn_ = 0;
  for (int c = 1; c <= columns; ++c) {
    const GVColumnEntry& e = data_->columns[c];
    if (!gvUpdateWritable(e)) continue;
    const std::wstring raw = gvUpdateNamePart(e);
    columnNames_[static_cast<size_t>(c)] = QuoteName(raw.c_str());
    if (e.type == GV_COL_TIMESTAMP) {
      // The first timestamp column is taken for now. With update table "orders", a column "log.ts"
      // is replaced by a later "orders.ts", but not the other way round.
      if (!timestampColumn_) {
        timestampColumn_ = static_cast<int16_t>(c);
      } else if (data_->updateTable && e.dbName) {
        // A later timestamp column of the update table itself wins.
        const wchar_t* dot = wcschr(e.dbName, L'.');
        // The owner is the text before the first dot, or the whole name when it has none.
        const std::wstring owner =
            dot ? std::wstring(e.dbName, static_cast<size_t>(dot - e.dbName)) : std::wstring(e.dbName);
        if (_wcsicmp(owner.c_str(), data_->updateTable) == 0) timestampColumn_ = static_cast<int16_t>(c);
      }
    }
    // When several columns carry the flag, the last one is kept.
    if (e.flags & GV_COLF_IDENTITY) identityColumn_ = static_cast<int16_t>(c);
  }
  // Done after the loop, because a later column can still replace the choice.
  if (timestampColumn_) PrepareTimestamp();
  if (identityColumn_) PrepareIdentity();
}

// A column without any name is written as "timestamp". The database's answer decides whether the
// name is quoted.
void GVSqlUpdater::PrepareTimestamp() {
  std::wstring raw = gvUpdateNamePart(data_->columns[timestampColumn_]);
  if (raw.empty()) raw = L"timestamp";
  timestampName_ = RequestAnswer(KC_DB_REQ_QUOTE_TS_NAME) ? QuoteName(raw.c_str()) : raw;
  quoteTimestampValues_ = RequestAnswer(KC_DB_REQ_QUOTE_TIMESTAMP);
}

// Chooses the host type and sizes for reading the identity value back. Apart from texts and
// timestamps, the value sizes equal those of gvUpdateValueBytes, so the two must change together.
void GVSqlUpdater::PrepareIdentity() {
  const GVColumnEntry& e = data_->columns[identityColumn_];
  identityDecimals_ = 0;
  switch (e.type) {
    case GV_COL_CHAR:
      identityHostType_ = KC_DB_HOST_CHAR;
      identityValueSize_ = 0;
      // Counted in bytes with room for the terminator: a size of 10 needs 22 bytes with two-byte
      // characters.
      identityBufferSize_ = (e.size + 1) * static_cast<int32_t>(sizeof(wchar_t));
      break;
    case GV_COL_NUMBER:
      identityHostType_ = KC_DB_HOST_DOUBLE;
      identityValueSize_ = 8;
      identityBufferSize_ = 80;
      break;
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      identityHostType_ = e.type == GV_COL_DATETIME ? KC_DB_HOST_DATETIME
                          : e.type == GV_COL_DATE   ? KC_DB_HOST_DATE
                                                    : KC_DB_HOST_TIME;
      identityValueSize_ = 12;
      identityBufferSize_ = 80;
      break;
    case GV_COL_TIMESTAMP:
      identityHostType_ = KC_DB_HOST_TIMESTAMP;
      identityValueSize_ = 64;
      identityBufferSize_ = 64;
      break;
    case GV_COL_DECIMAL:
      identityHostType_ = KC_DB_HOST_DECIMAL;
      identityValueSize_ = 16;
      identityBufferSize_ = 80;
      identityDecimals_ = e.decimals;
      break;
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      identityHostType_ = e.type == GV_COL_REAL   ? KC_DB_HOST_REAL
                          : e.type == GV_COL_LONG ? KC_DB_HOST_LONG
                                                  : KC_DB_HOST_ULONG;
      identityValueSize_ = 4;
      identityBufferSize_ = 80;
      break;
    default:
      // A type without a host form is dropped, and the run goes on as if there were no identity
      // column.
      identityColumn_ = 0;
      break;
  }
}

// Out-of-range numbers get a static empty string, so the returned reference is valid in either
// case.
const std::wstring& GVSqlUpdater::ColumnName(int column) const {
  static const std::wstring none;
  return column >= 0 && static_cast<size_t>(column) < columnNames_.size() ? columnNames_[static_cast<size_t>(column)]
                                                                          : none;
}

void GVSqlUpdater::ReadWhetherTableCovered() {
  // Set first, so that each early return means not covered, and KeyChangeForm doesn't ask again.
  tableCovered_ = 0;
  KcDbTransaction* t = Transaction();
  if (!t || tableName_.empty()) return;
  CloseStatement();
  // The update table's own columns, from an empty result of all of them.
  const std::wstring probe = L"SELECT * FROM " + tableName_ + L" WHERE 1 = 0";
  KCLIST columns = nullptr;
  // The steps stop at the first failure, which leaves the table counted as not covered.
  if (!KcDbPrepare(t, probe.c_str(), 1) || !KcDbExecute(t, 1, nullptr) || !KcDbFetch(t, 1, &columns) || !columns) {
    KcDbErrorDone(t);
    return;
  }
  bool covered = true;
  for (void* item = KcListFirst(columns); item && covered; item = KcListNext(columns)) {
    const auto* column = static_cast<const KcDbColumn*>(item);
    bool held = false;
    for (int c = 1; c <= data_->ColumnCount() && !held; ++c) {
      const GVColumnEntry& e = data_->columns[c];
      // Only columns the report can fill itself count. A table with an identity column is
      // therefore not covered through that column, since a new insert couldn't give it its old
      // value.
      if (!gvUpdateWritable(e) || !(e.flags & GV_COLF_UPDATABLE) || e.type == GV_COL_TIMESTAMP ||
          (e.flags & GV_COLF_IDENTITY))
        continue;
      held = column->name && gvUpdateSameName(gvUpdateNamePart(e), column->name, t->identifierDelimiter);
    }
    // One table column without a match ends the search, as delete and insert would lose its value.
    covered = held;
  }
  KcDbErrorDone(t);
  tableCovered_ = covered ? 1 : 0;
}

// Deletes and inserts the row only when the report holds all of the table's columns. Otherwise it
// needs an UPDATE of the key, and refuses when there are no key columns or one of them can't be
// written. The database is asked only while tableCovered_ is below 0.
GVKeyChangeForm GVSqlUpdater::KeyChangeForm() {
  if (tableCovered_ < 0) ReadWhetherTableCovered();
  if (tableCovered_ == 1) return GVKeyChangeForm::DeleteInsert;
  // Otherwise the key is set by an UPDATE, which the report can send only when it may
  // write every key column itself.
  const GVKeyColumnList* keys = data_->keyColumns;
  if (!keys || keys->count == 0) return GVKeyChangeForm::Refused;
  for (uint16_t i = 0; i < keys->count; ++i) {
    const int c = keys->columns[i];
    // A key number outside the table's columns refuses the change before it is used as an index.
    if (c < 1 || c > data_->ColumnCount()) return GVKeyChangeForm::Refused;
    const GVColumnEntry& e = data_->columns[c];
    if (!gvUpdateWritable(e) || !(e.flags & GV_COLF_UPDATABLE) || (e.flags & GV_COLF_IDENTITY) ||
        e.type == GV_COL_TIMESTAMP)
      return GVKeyChangeForm::Refused;
  }
  return GVKeyChangeForm::Update;
}

// Gives back what the run holds and leaves statement_ null, so the destructor can call it after an
// earlier Release without closing the statement twice.
void GVSqlUpdater::Release() {
  // The pointer is looked up before anything is read through it, because the instance may be gone.
  if (instance_ && !gvIsKnownInstance(instance_)) {
    // The host destroyed the report during a notification of the run: its pool took
    // the bind records and buffers, and its table gave back the run's transaction.
    bindList_ = nullptr;
    binds_.clear();
    identityBuffer_ = nullptr;
    instance_ = nullptr;
    data_ = nullptr;
    ownConnection_ = 0;
    statement_ = nullptr;
    return;
  }
  FreeBindList();
  if (identityBuffer_ && instance_) KcPoolFree(instance_->pool, identityBuffer_);
  identityBuffer_ = nullptr;
  text_.clear();
  // clear alone keeps the capacity, so this gives the text's memory back.
  text_.shrink_to_fit();
  columnNames_.clear();
  if (statement_ && ownConnection_) gvDbStatementClose(statement_);
  if (statement_ && data_ && data_->currentTransaction == statement_->transaction) data_->currentTransaction = nullptr;
  ownConnection_ = 0;
  statement_ = nullptr;
}

// Reads the answer Prepare stored, so it costs no comparison per row.
bool GVSqlUpdater::IsStoredProcedureTable() const { return storedProcedureTable_; }
