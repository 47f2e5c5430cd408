// The engine's side of a database access: the statement record that holds the
// transaction of one retrieve (or update), its set-up from the host's transaction or
// from the table's own connection settings with the failure messages, the thin
// statement operations, and the report of a database error.
//
// Every access follows one pattern: a request code goes into the transaction record,
// KcDbRequest or a named database function is called, and the record's error code is
// tested afterwards (0 none, 1 end of rows, other values errors).
#pragma once

#include <stdint.h>

#include "kxcommon/kc_db.h"

struct GVInstance;
struct GVTableData;

// Nine 32-bit words, zero-filled before use.
struct GVDbStatement {
  GVInstance* instance;
  uint32_t reserved[4];
  KcDbTransaction* transaction;        // in use
  KcDbTransaction* cursorTransaction;  // a second transaction for an open cursor, or null
  wchar_t* text;                       // the current retrieve's statement (pool text)
  int32_t textLength;                  // its characters plus one
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVDbStatement) == 36, "the statement record is nine words");
#endif

// Message numbers of the database side (texts in the module's string table).
enum : uint16_t {
  GV_MSG_SELECT_ERROR = 48,      // "Select Error: %s"
  GV_MSG_COLUMNS_MISMATCH = 49,  // "Select Error: Column lists do not match."
  GV_MSG_CANNOT_CONNECT = 50,    // "Cannot connect!\r\n\r\n%s"
  GV_MSG_SELECT_ARGUMENTS = 68,  // "Arguments for select are invalid or incomplete."
  GV_MSG_NO_TRANSACTION = 81,    // "Database transaction information not available. ..."
  GV_MSG_ARGUMENT_COUNT = 85,    // "Expecting %d retrieval arguments but got %d."
  GV_MSG_ARGUMENT_TYPE = 86,     // "Retrieve argument %d does not match expected type."
  GV_MSG_GRIDVALE_ERROR = 159,   // "Gridvale Error"
};

// The connection settings of a table: 1 the database interface code, 2 the login name,
// 3 its password, 4 the server, 5 the database, 6 the user id, 7 the database password,
// 8 the connect parameters. `number` 1-8; a null text clears the setting. 0, or -5 for
// a bad number or no table.
int gvSetConnectionSetting(GVInstance* instance, int number, const wchar_t* text);
// Clears all eight settings, the replaced texts zeroed as gvSetConnectionSetting does;
// run before an instance's pool goes, so that no password stays in freed memory.
void gvClearConnectionSettings(GVInstance* instance);
// The host's transaction for the table (null unbinds); the engine never closes it.
int gvSetHostTransaction(GVInstance* instance, KcDbTransaction* transaction);

// Fills the record for one access: the table's own connection when the host bound no
// transaction. The record, or null (after the failure was reported) when no transaction
// could be had. Only tables with data source kinds 2, 3 and 4 are served.
GVDbStatement* gvDbTransactionInit(GVInstance* instance, GVDbStatement* statement);
// Ends a cursor transaction, then releases the record's transaction; 1. The record
// forgets both.
int gvDbStatementClose(GVDbStatement* statement);
// Releases a transaction: one the engine set up itself goes with its own pool; any
// other (a cursor transaction made from the host's) is released alone.
void gvDbReleaseTransaction(KcDbTransaction* transaction);
// 1 when the transaction's error code is 0 afterwards, else 0.
int gvDbStatementCommit(GVDbStatement* statement);
int gvDbStatementRollback(GVDbStatement* statement);
int gvDbStatementBegin(GVDbStatement* statement);
// Prepares and executes a statement without a result: 1, or 0 with the error left in
// the transaction.
int gvDbStatementExecute(GVDbStatement* statement, const wchar_t* text);

// Reports a failure of a database access with message `id` (48 takes the database's
// message text): the table's last error text and code are set, notification 1536 goes
// to the host, and by its answer the message box is shown and the transaction's error
// hook called. The transaction's result is finished (its record stays in use). 0.
int gvDbReportError(GVDbStatement* statement, int id);

// Shows a retrieve message to the user (task-modal warning with the report's error
// caption, unless the instance suppresses boxes) and keeps it as the table's last error
// text with `code`, so that a host without boxes can still read why nothing came.
void gvShowRetrieveMessage(GVInstance* instance, const wchar_t* text, int32_t code);
// The table's last error text (null when none).
const wchar_t* gvLastRetrieveMessage(const GVInstance* instance);
// Clears the table's last error text and code.
void gvClearRetrieveMessage(GVInstance* instance);
