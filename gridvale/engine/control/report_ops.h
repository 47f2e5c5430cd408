// The report object's operations as the function tables, the window-handle entry points
// and the Gridvale functions object call them: one free function per operation, the
// report object first, 32-bit arguments. Each resolves nothing itself (the caller turned
// its handle into the report), runs its work on the instance that holds the rows where
// the report shows another's, under a recovery frame where the work calls out, and never
// lets an exception out.
//
// Common results: 0 success; -1 row out of range; -2 column out of range (or refused for
// the presentation style); -3 no current row or item; -4 the column has no object; -5 a
// null report (every operation), no data, or a null required pointer; -6 no text to be
// had; -7 an expression does not compile; -15 index out of range. Rows are 1-based,
// buffers 0 primary, 1 deleted, 2 filter. Texts copied into a caller's buffer are cut to
// its length (characters, terminator included) and always terminated; a length below 1
// writes nothing. Pool texts given out come from the instance's pool (KcPoolFree).
//
// The row operations of a retrieve (retrieve with a mode, row counts, reset, sort,
// filter, their texts) are declared in control/row_ops.h and reached through here.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "control/row_ops.h"
#include "kxcommon/kc_pool.h"

// Copies a text (null: empty) into a caller's buffer of `length` characters, cut to fit
// and terminated; nothing for a null buffer or a length below 1. Every text the
// operations, slots and entry points hand into a caller's buffer goes through it.
void gvOpCopyText(const wchar_t* text, wchar_t* buffer, int32_t length);

class GVGridvale;
struct GVInstance;
struct GVRetrieveValues;

// The eight connection texts of a table's own database source, in the order of the
// getters (and of gvSetConnectionSetting): the database interface name, the login name,
// the login password, the server name, then the first, second and third connect text
// (database, user id, database password) and the connect parameters.
enum : int32_t {
  GV_CONNECT_INTERFACE = 1,
  GV_CONNECT_LOGIN = 2,
  GV_CONNECT_PASSWORD = 3,
  GV_CONNECT_SERVER = 4,
  GV_CONNECT_TEXT1 = 5,
  GV_CONNECT_TEXT2 = 6,
  GV_CONNECT_TEXT3 = 7,
  GV_CONNECT_PARAMETERS = 8,
};

// Characters a name buffer of gvReportFindRequired holds, terminator included.
#define GV_REPORT_NAME_BUFFER 256

// Value types of gvSetItem and gvGetItemValue: 1 string (const wchar_t*), 2 double,
// 3-5 date-time (KcDateTime), 10 decimal (KcDecimal), 11 real (float), 12 long
// (int32_t), 13 ulong (uint32_t).

// Options of gvGetItemString.
enum : int32_t {
  GV_ITEMTEXT_FORMATTED = 0x1,  // through the column's display format
  GV_ITEMTEXT_ORIGINAL = 0x2,   // the value before the first change
};

// --- rows (report_rows.cpp) ---------------------------------------------------------------

// Rows of the delete buffer; -5.
int32_t gvReportDeletedCount(GVGridvale* report);
// Modified rows of the primary and filter buffers; -5.
int32_t gvReportModifiedCount(GVGridvale* report);
// Inserts an empty row before `row` (0 appends); `second` is kept for the callers and
// not used: the new row, -1 for a bad row, 0 refused (crosstab), -5.
int32_t gvReportInsertRow(GVGridvale* report, int32_t row, int32_t second);
// Deletes `row` (0 the current row); `second` unused: 1, -1 bad row, 0 refused, -5.
int32_t gvReportDeleteRow(GVGridvale* report, int32_t row, int32_t second);
// The first row from `start` to `end` (backwards when start > end; bounds clipped to
// the buffer) for which the boolean expression is true: the row, 0 none, -5 bad
// expression or buffer.
int32_t gvReportFindRow(GVGridvale* report, const wchar_t* expression, int32_t start, int32_t end, int32_t buffer);
// The first row at or after `start` where a group of `level` (or an outer one; 0 any)
// breaks: the row, 0 none, -1 bad level, -5.
int32_t gvReportFindGroupChange(GVGridvale* report, int32_t start, int32_t level);
// From (*row, *column) on (row 0 or less: the first row; the column after *column), the
// next item of a required column that is null, in the primary (0) or filter (2) buffer,
// only in new or modified rows when `modifiedOnly`: 1 with the row, column and column
// name (a buffer of GV_REPORT_NAME_BUFFER characters, may be null) set; 0 with row 0
// when none; -5 for a bad buffer or null row or column pointer.
int32_t gvReportFindRequired(GVGridvale* report, int32_t buffer, int32_t* row, int32_t* column, wchar_t* columnName,
                             int32_t modifiedOnly);
// The next modified row after `start`: the row, 0 none, -5 bad buffer or query mode.
int32_t gvReportNextModifiedRow(GVGridvale* report, int32_t start, int32_t buffer);
// The row's identifier: the id, -1 bad row, -5 bad buffer.
int32_t gvReportRowId(GVGridvale* report, int32_t row, int32_t buffer);
// The row that carries the identifier: the row, 0 none, -1 bad id, -5 bad buffer.
int32_t gvReportRowFromId(GVGridvale* report, int32_t id, int32_t buffer);
// Frees rows `start`..`end` of a buffer for good (no delete buffer, no update): 1, -1 a
// range beyond the rows, -5 empty range, start below 1 or bad buffer.
int32_t gvReportRowsDiscard(GVGridvale* report, int32_t start, int32_t end, int32_t buffer);
// Copies (`move` 0) or moves rows `start`..`end` of a source buffer to before
// `targetRow` (0 or past the end: appended) of a target buffer of `target` (this report
// or another with the same column types): 1, -1 bad range or target row, -3 the column
// types differ, -5 bad buffer or null target.
int32_t gvReportRowsTransfer(GVGridvale* report, int32_t start, int32_t end, int32_t sourceBuffer, GVGridvale* target,
                             int32_t targetRow, int32_t targetBuffer, int32_t move);
// Gives rows `start`..`end` (clipped to the rows) a detail height of their own (report
// units): 0, -1 bad range, -5 no detail band or an auto-sized one.
int32_t gvReportSetDetailHeight(GVGridvale* report, int32_t start, int32_t end, int32_t height);
// The changed rows as a change blob (control/change_blob_internal.h), a new block of
// the instance's pool, and its size: the rows carried, -1 none, -5.
int32_t gvReportGetChanges(GVGridvale* report, void** blob, int32_t ignored, int32_t* size);
// Applies a change blob: 0, -1 no change blob, -3 other columns, -5 null blob.
int32_t gvReportSetChanges(GVGridvale* report, const void* blob, int32_t length);
// Shows the rows of `other` (its own rows when it shows another's): 1, -5 refused
// (itself, a nested child, other column types, no table).
int32_t gvReportShareData(GVGridvale* report, GVGridvale* other);
// Ends sharing, as a sharing report or as the owner of shared rows: 0, -5.
int32_t gvReportShareDataOff(GVGridvale* report);
// Forgets the update state (deleted rows freed, flags cleared): 1, -5.
int32_t gvReportResetUpdate(GVGridvale* report);
// Recomputes groups and aggregates and lays out again: 1, -5.
int32_t gvReportGroupCalc(GVGridvale* report);
// Retrieves with an argument block of `count` arguments (null and 0: none; null and a
// count other than the declared one: the retrieve reports the mismatch): rows
// retrieved, -1 error (count not the block's), -2 a retrieve runs, -9 cancelled, -5.
int32_t gvReportRetrieveArguments(GVGridvale* report, int32_t count, const GVRetrieveValues* arguments);
// Saves the changes (`accept` accepts the pending edit first; `reset` clears the update
// state after success): 0, -1 failure, -9 cancelled, -17 web service, -5.
int32_t gvReportUpdate(GVGridvale* report, int32_t accept, int32_t reset);
// Reads a primary row again from the database: 1, 0 other columns, -1 not eligible, -5.
int32_t gvReportReselectRow(GVGridvale* report, int32_t row);
// The selection of one row (0 all rows): 1, -1 bad row, -5 nested child.
int32_t gvReportSelectRow(GVGridvale* report, int32_t row, int32_t select, int32_t repaint);
// 1 selected, 0 not (or nested child), -1 bad row, -5.
int32_t gvReportIsRowSelected(GVGridvale* report, int32_t row);
// The first selected row after `start`, 0 none; -5.
int32_t gvReportNextSelectedRow(GVGridvale* report, int32_t start);
// The row being saved while an update runs and its buffer; -5 when none runs.
int32_t gvReportUpdateStatusRow(GVGridvale* report);
int32_t gvReportUpdateStatusBuffer(GVGridvale* report);

// --- current cell and editing (report_items.cpp) -------------------------------------------

// The current row, 0 without rows or for a nested child; -5.
int32_t gvReportCurrentRow(GVGridvale* report);
// The current column, 0 when none; -5.
int32_t gvReportCurrentColumn(GVGridvale* report);
// The current column's name (its object's name, else the column's name), owned by the
// report; null when none.
const wchar_t* gvReportCurrentColumnName(GVGridvale* report);
// Both: 0, -3 no rows or no current item; -5 also for null pointers.
int32_t gvReportCurrentPosition(GVGridvale* report, int32_t* row, int32_t* column);
// Makes the row (and the column unless 0) current: 0, -1 bad row, -2 bad column, -3
// nested child or crosstab, -4 a control's column without an object (a window-less
// instance shows nothing and takes any column, its typed text then accepted as
// gvAcceptItemText takes it).
int32_t gvReportSetCurrentCell(GVGridvale* report, int32_t row, int32_t column);
// The text of the current cell's editor (a window-less instance keeps a pending text;
// without one, the current item's text): 0, -3 no current item, -6 no text.
int32_t gvReportGetEditText(GVGridvale* report, wchar_t* buffer, int32_t length);
int32_t gvReportEditTextLength(GVGridvale* report);
// Puts the text into the current cell's editor: 0, -3 no current item or crosstab.
int32_t gvReportSetEditText(GVGridvale* report, const wchar_t* text);
// Applies the editor's text to the current item (a window-less instance's pending text
// is dropped either way): 1 accepted, -1 refused, -5.
int32_t gvReportAcceptText(GVGridvale* report);
// The editor window of the current cell when its column is editable, else null.
HWND gvReportEditControlWindow(GVGridvale* report);

// --- items (report_items.cpp) --------------------------------------------------------------

// The item's text into `text`, whose capacity `*length` gives on entry (characters, the
// terminator included); `*length` receives the text's full length. `options`
// GV_ITEMTEXT_*: 0, -1, -2, -5, -6 null (empty text).
int32_t gvGetItemString(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t options, wchar_t* text,
                        int32_t* length);
// The item's text as a new block of `pool` (null: the instance's pool and sub-pool) in
// `*text`, its length in `*length` (may be null): 0, -1, -2, -5, -6 null (`*text` null).
int32_t gvGetItemStringEx(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                          wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool);
// The value as type 2 (double), 3 (KcDateTime) or 10 (KcDecimal) into `value`: 0, -1,
// -2, -4 type, -5, -6 null.
int32_t gvGetItemValue(GVGridvale* report, int32_t row, int32_t column, void* value, int32_t valueType, int32_t buffer,
                       int32_t original);
// Characters of a string, the value size of another type: length, -1, -2, -5.
int32_t gvGetItemLength(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original);
// Column 0: the row's status 0-3 (not modified, modified, new, new modified); else the
// item's: 1 modified, 0 not. -1, -2, -5.
int32_t gvGetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer);
// The column's type code: code, -2.
int32_t gvGetColumnType(GVGridvale* report, int32_t column);
// Stores a value of `valueType` (null: null): 0, -1, -2, -4, -5.
int32_t gvSetItem(GVGridvale* report, int32_t row, int32_t column, int32_t valueType, int32_t buffer,
                  const void* value);
// Column 0: the row status 0-3; else the item's 0 not modified, 1 modified: 0, -1, -2, -5.
int32_t gvSetItemStatus(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t status);
// `*isNull` 1 when the item is null: 0, -1, -2, -5.
int32_t gvIsItemNull(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                     int32_t* isNull);
// A column (1..n) or computed field (1001 up) by name, lower-cased and cut at a tab: the
// number, 0 unknown, -5.
int32_t gvLookupName(GVGridvale* report, const wchar_t* name);
// The item's text for the programming interface (a code-table column shows its display
// text; a computed field from 1001 up its value at the row), query mode left for the
// call: as gvGetItemStringEx.
int32_t gvReportItemTextEx(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                           wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool);
// The same through the column's display format.
int32_t gvReportItemFormattedText(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                                  wchar_t** text, int32_t* length, KCPOOL pool, KCSUBPOOL subPool);
// A computed field's (id from 1001) text at a row: as gvGetItemStringEx, -2 bad id.
int32_t gvReportComputeTextEx(GVGridvale* report, int32_t row, int32_t id, int32_t buffer, wchar_t** text,
                              int32_t* length, KCPOOL pool, KCSUBPOOL subPool);
// The item's value as a new block of the instance's pool (its column type's layout; a
// computed field's from 1001 up), null for null: 0, -1, -2, -5.
int32_t gvReportGetItemRaw(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, int32_t original,
                           void** value);
// Converts a text by the column's type ('.' as the decimal point; dates and times in
// the system's forms or the forms people type) and stores it: 0 (also for a type
// without a text form, nothing set), -1, -2, -4 no number, -5 no date or time.
int32_t gvSetItemFromText(GVGridvale* report, int32_t row, int32_t column, int32_t buffer, const wchar_t* text);
// Stores null as `valueType`: 0, -1, -2, -4, -5.
int32_t gvReportSetItemNullOfType(GVGridvale* report, int32_t row, int32_t column, int32_t valueType, int32_t buffer);
// Retrieval arguments from `count` texts, one per declared argument (the text "NULL" a
// null): a block of the instance's pool, null when the count differs or a text is no
// value of its type.
GVRetrieveValues* gvReportBuildRetrieveArgs(GVGridvale* report, const wchar_t* const* texts, int32_t count);
// Frees such a block: 0, -5.
int32_t gvReportFreeRetrieveArgs(GVGridvale* report, GVRetrieveValues* arguments);

// --- columns (report_columns.cpp) --------------------------------------------------------

// The column's validation rule text (empty when none): 0, -2, -5.
int32_t gvReportGetValidationRule(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length);
int32_t gvReportValidationRuleLength(GVGridvale* report, int32_t column);
// Compiles and installs a boolean rule (empty removes it): 0, -2 bad column or crosstab,
// -5 nested child, -7 does not compile.
int32_t gvReportSetValidationRule(GVGridvale* report, int32_t column, const wchar_t* text);
// Entry `index` (1-based) of the column's value list as display text, a tab, data text:
// 0, -2, -4 no list, -15 bad index, -5.
int32_t gvReportGetValueListItem(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length, int32_t index);
int32_t gvReportValueListItemLength(GVGridvale* report, int32_t column, int32_t index);
// Replaces entry `index` or appends past the end ("display<TAB>data"; without a tab
// the text is both): 0, -2 bad column or crosstab, -5 nested child, -15 index below 1.
int32_t gvReportSetValueListItem(GVGridvale* report, int32_t column, const wchar_t* text, int32_t index);
// Empties the value list: 0, -1 error, -2, -4 no list, -5.
int32_t gvReportClearColumnValues(GVGridvale* report, int32_t column);
// `*flag` 1 when the column has a value list: 0, -2, -5.
int32_t gvReportColumnHasValueList(GVGridvale* report, int32_t column, int32_t* flag);
// The column object's text attribute expression as source text (empty when unset): 0,
// -2, -4 no object, -5.
int32_t gvReportColumnTextAttribute(GVGridvale* report, int32_t column, wchar_t* buffer, int32_t length);
int32_t gvReportColumnTextLength(GVGridvale* report, int32_t column);
// Makes a string expression the column object's text attribute: 0, -2, -4, -5 no text,
// -7 does not parse.
int32_t gvReportSetColumnTextAttribute(GVGridvale* report, int32_t column, const wchar_t* text);
// Compiles an expression for the column's edit style: 0, -2, -4, -7.
int32_t gvReportSetColumnExpression(GVGridvale* report, int32_t column, const wchar_t* text);
// The code 0-6 of the column object's style expression (0 none): code, -2, -4, -5.
int32_t gvReportColumnStyleCode(GVGridvale* report, int32_t column);
// Sets it to a constant code 0-6: 0, -2, -4, -5 other codes, -7.
int32_t gvReportSetColumnStyleCode(GVGridvale* report, int32_t column, int32_t code);
// Ids below 1001: 1 for char and timestamp columns, else the type code 2-5, 10-13;
// computed fields from 1001 their value type: code, -2 bad id, -5 unknown type.
int32_t gvReportColumnTypeCode(GVGridvale* report, int32_t id);
// The column object's tab sequence: the previous value, -1 and -2 bad column, -5 a
// negative value or a nested child.
int32_t gvReportSetTabOrder(GVGridvale* report, int32_t column, int32_t value);
// The tab sequence of the column object of that name (0 when unset): 0, -5 no column
// object of the name.
int32_t gvReportTabOrder(GVGridvale* report, const wchar_t* name, int32_t* value);
// Moves a named object into a band ("header", "detail", ..., "header.N", "trailer.N"):
// 0, -5 unknown object or band, nested child.
int32_t gvReportSetPosition(GVGridvale* report, const wchar_t* objectName, const wchar_t* bandName, int32_t front);

// --- connection and database (report_connection.cpp) -----------------------------------

// Connection text `which` (GV_CONNECT_*) into a buffer: 0, -5 unless the source is SQL
// or a stored procedure. The password has no getter: an empty text and -5.
int32_t gvReportConnectText(GVGridvale* report, int32_t which, wchar_t* buffer, int32_t length);
// Its length: length, -5 (always for the password).
int32_t gvReportConnectTextLength(GVGridvale* report, int32_t which);
// Replaces it with a copy (null: empty); a replaced password is zeroed: 0, -5.
int32_t gvReportSetConnectText(GVGridvale* report, int32_t which, const wchar_t* text);
// The eight texts in the semantic table's order (T1 first connect text, T2 interface,
// T3 third connect text, T4 login, T5 password, T6 server, T7 second connect text, T8
// parameters; a null text sets an empty one), then the connection object when T2 is
// "ADO.NET" and one is given (else it is cleared): the T8 setter's result, or the object
// setter's.
int32_t gvReportSetConnectTexts(GVGridvale* report, const wchar_t* const texts[8], void* object);
// Stores or clears the connection object of the source: 0, -5.
int32_t gvReportSetConnectionObject(GVGridvale* report, void* object);
// Binds a host transaction (KcDbTransaction*; null unbinds): 0, -5.
int32_t gvReportSetTransaction(GVGridvale* report, void* transaction);
// Ends a pending request and unbinds the transaction: 0, -5.
int32_t gvReportResetTransaction(GVGridvale* report);
// Releases the transaction's pending error state: 1, -3 no transaction, -7 still an error.
int32_t gvReportEndDbRequest(GVGridvale* report);
// The last database error's message into a buffer (empty when none): its code, -5.
int32_t gvReportLastDbError(GVGridvale* report, wchar_t* buffer, int32_t length);
int32_t gvReportLastDbErrorLength(GVGridvale* report);
// Stops a running request: 1, -3 none runs, -7 error, -5.
int32_t gvReportCancelDatabaseRequest(GVGridvale* report);
// The report's SELECT as a new pool text: 0, -1 none, -5.
int32_t gvReportGetSQLSelect(GVGridvale* report, wchar_t** text);
// Sets the SELECT: 0, -1 not an SQL source or it does not parse, -5.
int32_t gvReportSetSQLSelect(GVGridvale* report, const wchar_t* text);
// Hands a record to the auxiliary object of the SQL retrieval strategy of the table
// whose rows the report shows. The engine's strategies are made for each retrieve and
// keep no such object: GV_ERR_NO_STRATEGY_OBJECT for a table that retrieves through SQL
// (a SELECT or a stored procedure), -5 otherwise.
int32_t gvReportSetRetrieveStrategyRecord(GVGridvale* report, void* record);
// The statement of the current database request (owned by the engine), or null.
const wchar_t* gvReportSQLPreviewText(GVGridvale* report);
// Replaces it: 0, -5.
int32_t gvReportSetSQLPreviewText(GVGridvale* report, const wchar_t* text);

// --- the report object (report_object.cpp) ---------------------------------------------

// Describe and modify; the texts are new pool texts (modify: null on success).
wchar_t* gvReportDescribe(GVGridvale* report, const wchar_t* request);
wchar_t* gvReportModify(GVGridvale* report, const wchar_t* text);
// The child instance of an object by name: a drop-down report column's report (its
// editor entry's); null for anything else, and for a nested child (control/instance_ops.cpp).
GVInstance* gvReportGetChild(GVGridvale* report, const wchar_t* name);
// The window that edits the current cell: the editor of its entry when the column's
// edit style takes typed text (an edit, masked, ink or rich edit, an editable drop-down
// list or report); null otherwise and for a nested child (control/instance_ops.cpp).
HWND gvReportEditWindow(GVGridvale* report);
// The four date name tables (12, 12, 7, 7 texts; null leaves a table empty): 0, -5.
int32_t gvReportSetDateNames(GVGridvale* report, const wchar_t* const* months, const wchar_t* const* shortMonths,
                             const wchar_t* const* days, const wchar_t* const* shortDays);
// The host texts (copies; null clears), owned by the report: 0, -5 / the text or null.
int32_t gvReportSetHostText(GVGridvale* report, const wchar_t* text);
const wchar_t* gvReportHostText(GVGridvale* report);
int32_t gvReportSetSecondHostText(GVGridvale* report, const wchar_t* text);
const wchar_t* gvReportSecondHostText(GVGridvale* report);
// The setting words: A of the presentation settings (0 without them), B of the
// instance; 0 for a null report.
int32_t gvReportSettingWordA(GVGridvale* report);
int32_t gvReportSettingWordB(GVGridvale* report);
// Sets up a window-less instance's data side: 1, 0 bad instance.
int32_t gvReportInitData(GVGridvale* report);
// Releases the run-time side (rows, sharing, files).
void gvReportReleaseRuntime(GVGridvale* report);
// The message of the last export as a new pool text (empty: no exports yet); null for a
// null report.
wchar_t* gvReportExportMessageText(GVGridvale* report);
// The height that goes with a row in pixels: its own, else the detail band's; -5.
int32_t gvReportRowExtraHeight(GVGridvale* report, int32_t row);
