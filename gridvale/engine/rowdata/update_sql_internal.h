// Saving a table's changes through SQL: one GVSqlUpdater per update run builds and
// sends, row by row, the DELETE, INSERT and UPDATE statements (or the stored-procedure
// calls of the table's update methods), checks each by its affected-row count, and the
// save-changes driver (rowdata/save_changes.h) orders the rows and ends the run.
//
// Values travel as bound parameters whenever the database interface binds (its update
// binding request answers a marker style); only then, with binding switched off, are
// they written into the text as literals by the database's rules. Names are written as
// the report gives them, quoted by the database interface only where they need it.
//
// Every statement is announced to the host before it runs (notification 2319 with the
// request 3, the statement kind, the text, the buffer and the 1-based row): an answer 1
// stops the run, 2 skips the statement (the row counts as written), and a handler may
// replace the text (gvSetCurrentStatement).
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "rowdata/retrieve_db.h"

struct GVInstance;
struct GVTableData;
struct GVUpdateMethod;
class GVDataBuffer;

// Where options of the table (GVTableData::updateWhere).
enum : int32_t { GV_WHERE_KEY = 0, GV_WHERE_KEY_UPDATABLE = 1, GV_WHERE_KEY_MODIFIED = 2 };

// Bind modes (answer of the update binding request).
enum : int32_t { GV_BIND_LITERALS = 0, GV_BIND_COLON = 1, GV_BIND_QUESTION = 2, GV_BIND_PARM = 3 };

// Statement kinds of the preview notification.
enum : int32_t { GV_STMT_SELECT = 1, GV_STMT_INSERT = 2, GV_STMT_DELETE = 3, GV_STMT_UPDATE = 4 };

// Results of one statement's execution (Execute).
enum : int { GV_EXEC_FAILED = 0, GV_EXEC_DONE = 1, GV_EXEC_SKIPPED = 2 };

// How a row whose key changed is written when keys are not updated in place.
enum class GVKeyChangeForm {
  Update,        // an UPDATE that sets the key (the report may write every key column)
  DeleteInsert,  // DELETE of the old row, INSERT of the new one (the report holds every
                 // column of the table, so nothing is lost)
  Refused,       // neither: the run fails rather than lose columns the report lacks
};

class GVSqlUpdater {
 public:
  GVSqlUpdater(GVInstance* instance, GVTableData* data);
  ~GVSqlUpdater();
  GVSqlUpdater(const GVSqlUpdater&) = delete;
  GVSqlUpdater& operator=(const GVSqlUpdater&) = delete;

  // Binds the statement record to the host's transaction or to a connection of the
  // table's own (a transaction begun on it), and reads the database's settings once.
  // Nonzero when the run can go on; 0 after a failed connect or begin (reported).
  int Prepare(GVDbStatement* statement);
  // The save-changes run (rowdata/save_changes.cpp): 0 success, -1 failure. `keepFlags`
  // leaves the rows' update state as it is after success.
  int SaveChanges(int keepFlags);
  // Frees the bind list, the texts and the identity buffer; the connection of the table's
  // own is closed by SaveChanges or here when a run never started.
  void Release();

  // Per-row dispatch between statement and procedure (0-based row of the buffer):
  // 1 written or skipped, 0 failed. `reusable` (may be null) tells whether the statement
  // text depends on nothing but the row's values.
  int InsertRow(GVDataBuffer* buffer, int32_t row, int* reusable);
  int DeleteRow(GVDataBuffer* buffer, int32_t row, int* reusable);
  int UpdateRow(GVDataBuffer* buffer, int32_t row, int* reusable);
  // After a row's statement: its blob cells that changed written by statements of their
  // own. False with the error (message 32 for a row the table lacks) and the failing
  // statement's text set.
  bool WriteBlobCells(GVDataBuffer* buffer, int32_t row);

  // The statement forms.
  int Delete(GVDataBuffer* buffer, int32_t row, int* reusable);
  int Insert(GVDataBuffer* buffer, int32_t row);
  int Update(GVDataBuffer* buffer, int32_t row, int* reusable);

  // The procedure forms (rowdata/update_procedure.cpp) and the call itself: 0 called,
  // 1 stopped, 2 skipped, 3 failed.
  int InsertByProcedure(GVDataBuffer* buffer, int32_t row);
  int UpdateByProcedure(GVDataBuffer* buffer, int32_t row);
  int DeleteByProcedure(GVDataBuffer* buffer, int32_t row);
  int ExecuteProcedure(const GVUpdateMethod* method, GVDataBuffer* buffer, int32_t row, wchar_t letter);

  // Reports the failure of a run (message 55 with the database's text and the
  // statement): the table's last error, notification 1536, the box and the transaction's
  // hook. The work of the run is undone first: rolled back on a connection of the
  // table's own, rolled back to the run's savepoint in the host's transaction. 1 when
  // that undoing succeeded.
  int ReportDbError();
  // Message 110, 111 or 112 for a "Stored Procedure" table without the method.
  void ReportMissingMethod(int messageId);

  // The statement text being built (for tests and the preview).
  const std::wstring& StatementText() const { return text_; }
  KcDbTransaction* Transaction() const { return statement_ ? statement_->transaction : nullptr; }
  int32_t BindMode() const { return bindMode_; }
  int KeyInPlace() const { return keyInPlace_; }
  // How a key-changed row is written when keys are not updated in place.
  GVKeyChangeForm KeyChangeForm();
  // The name of a column as statements write it (empty for columns never written).
  const std::wstring& ColumnName(int column) const;
  const std::wstring& TableName() const { return tableName_; }

  int32_t deletedCount = 0;
  int32_t insertedCount = 0;
  int32_t updatedCount = 0;
  // The current buffer designator (0 primary, 1 delete, 2 filter) and 1-based row that
  // notifications and error reports read.
  int32_t currentDesignator = 0;
  int32_t currentRow = 0;

 private:
  // --- preparation ---
  void PrepareColumns();
  void PrepareTimestamp();
  void PrepareIdentity();
  std::wstring QuoteName(const wchar_t* name) const;
  int32_t RequestAnswer(int32_t code);
  void ReadWhetherTableCovered();

  // --- statement text ---
  // While only a statement's form is taken (formOnly_), its text is left as it is.
  void AppendText(const wchar_t* text) {
    if (!formOnly_) text_ += text;
  }
  void AppendText(const std::wstring& text) {
    if (!formOnly_) text_ += text;
  }
  // A piece of known length (the statements' own words, written for every row).
  void AppendText(std::wstring_view text) {
    if (!formOnly_) text_.append(text);
  }
  void AppendChar(wchar_t c) {
    if (!formOnly_) text_ += c;
  }
  // Notes a column of the UPDATE's form: one it sets, or one it compares (negative when
  // compared as IS NULL).
  void NoteForm(int column) { form_.push_back(column); }
  // The text (or with formOnly_ the form) and the bound values of a row's UPDATE: 0
  // failed, 1 made, 2 nothing to set.
  int BuildUpdate(GVDataBuffer* buffer, int32_t row, int* reusable);
  // Appends the value of a cell (its comparison value when asked) as a literal or a bound
  // marker. 0 when a date-time literal could not be written (nothing appended).
  int AppendValue(GVDataBuffer* buffer, int32_t row, int column, int comparison, int bindAllowed);
  int AppendLiteral(const void* value, int column);
  void AddBindValue(const void* value, int column);
  // Appends the WHERE clause; the number of IS NULL comparisons written.
  int AppendWhere(GVDataBuffer* buffer, int32_t row);
  // The text of the row's timestamp value as the WHERE clause compares it.
  std::wstring TimestampText(GVDataBuffer* buffer, int32_t row, bool* isNull);
  void ResetStatement();

  // --- execution ---
  // Whether a statement is shown to the SQL preview or the transaction's event hook, which
  // may read or replace its text.
  bool Announced(KcDbTransaction* t) const;
  int Execute(wchar_t kindLetter);
  // Announces the current statement of `kind` to the host (SQL preview) and gives its
  // answer, 0 when it does not listen. On the stop answer (1) the save is stopped with
  // its error set in `t` and the current statement cleared.
  int32_t PreviewStatement(KcDbTransaction* t, int32_t kind);
  int CheckRowCount();
  int Reselect(GVDataBuffer* buffer, int32_t row);
  int FetchIdentity(GVDataBuffer* buffer, int32_t row);
  void CloseStatement();
  void StoreWrittenValue(GVDataBuffer* buffer, int32_t row, int column, void* value);
  void SetCheckError(int messageId);
  void SetEngineError(const std::wstring& text);
  void FreeBindList();
  void TrimBindList(size_t used);
  bool IsStoredProcedureTable() const;

  // --- procedure calls (rowdata/update_procedure.cpp) ---
  KCLIST BindProcedureArguments(const GVUpdateMethod* method, GVDataBuffer* buffer, int32_t row);
  void StoreProcedureOutputs(const GVUpdateMethod* method, KCLIST arguments, GVDataBuffer* buffer, int32_t row);
  void FreeProcedureArguments(KCLIST arguments);

  GVInstance* instance_;
  GVTableData* data_;
  GVDbStatement* statement_ = nullptr;
  std::wstring text_;
  int32_t quoteTimestampValues_ = 0;
  std::vector<wchar_t> exponentFormat_;
  wchar_t decimalSeparator_ = 0;  // 0 for "."
  int32_t decimalText_ = 0;
  int32_t stop_ = 0;
  int32_t ownConnection_ = 0;
  std::wstring tableName_;
  int32_t bindCounter_ = 1;
  std::vector<std::wstring> columnNames_;
  std::wstring timestampName_;
  int16_t timestampColumn_ = 0;
  int32_t whereOption_ = 0;
  std::vector<KcDbBind*> binds_;  // bind records by marker, kept across the rows
  KCLIST bindList_ = nullptr;     // the first `bound_` of them, as handed to the interface
  size_t bound_ = 0;
  void* identityBuffer_ = nullptr;
  int16_t identityColumn_ = 0;
  int16_t identityHostType_ = 0;
  int32_t identityBufferSize_ = 0;
  int32_t identityValueSize_ = 0;
  int16_t identityDecimals_ = 0;
  int32_t omitDatetimes_ = 0;
  int32_t keyInPlace_ = 0;
  int32_t statementPrepared_ = 0;
  int32_t bindMode_ = 0;
  // The text of the statement prepared on the transaction, which a later statement of the
  // same text executes again without a new prepare.
  std::wstring preparedText_;
  bool preparedOpen_ = false;
  // Whether the report holds every column of the update table: -1 not read yet.
  int tableCovered_ = -1;
  // The run works inside a savepoint of the host's transaction, so that a failure undoes
  // exactly what the run wrote and the rows' states stay true to the database.
  bool savepoint_ = false;
  // The host's transaction commits every statement itself: nothing can be undone.
  bool hostAutoCommit_ = false;
  // The update table is "Stored Procedure": its rows are written by methods only.
  bool storedProcedureTable_ = false;
  // The form of the UPDATE being made, and of the one text_ holds as it was prepared and
  // executed last (formKept_): a row of that form has that text, which is not made again.
  std::vector<int> form_, keptForm_;
  bool formKept_ = false;
  bool formOnly_ = false;
  // The statement about to be executed is the one prepared, its text kept as it was.
  bool textKept_ = false;

  // --- the driver's passes (rowdata/save_changes.cpp) ---
  bool DeleteDeletedRows();
  bool DeleteKeyChangedRows(GVDataBuffer* buffer, int designator);
  bool WriteBuffer(GVDataBuffer* buffer, int designator);
  void EndPass(bool attempted, bool ok);
  bool BeginSavepoint();
  void EndSavepoint();
};

// Release of a row written back by the database into the report (identity, timestamp,
// procedure outputs): the cell is refreshed and sharing instances are told.
void gvUpdateCellWritten(GVInstance* instance, GVDataBuffer* buffer, int32_t row, int column);
