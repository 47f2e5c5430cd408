// The database interface: one transaction record per connection (or per second
// statement on a connection), numbered requests with an answer, and the statement,
// fetch, procedure, transaction and text operations the report engine, the generators
// and the painters call. Connections go through ODBC; the interface code is "ODBC".
//
// Protocol. Every operation takes the transaction record first, clears the record's
// error state when it starts, and reports failure only through the record: the error
// code (0 none, 1 end of rows, negative an error) and the message text. The functions'
// own results repeat that (1 done, 0 failed) for convenience. A request is made by
// storing its code (and its arguments) in the record and calling KcDbRequest; its answer
// is left in the answer field.
//
// Connection settings. KcDbTransInit takes the interface code, the server, the login
// name and password and the connect parameters; KcDbConnect then takes the database,
// the user id and the database password. The connect parameters are comma-separated
// Name=Value pairs, a value optionally in single quotes ('' inside stands for one):
//   ConnectString='DRIVER=SQLite3;Database=/tmp/app.db'   the ODBC connection string
//   DisableBind=1    values are written into statements as literals instead of being
//                    bound as parameters (for databases that cannot bind)
//   AutoCommit=1     every statement commits itself (default: explicit transactions)
// Unknown names are ignored. Login name, user id and passwords are added to the
// connection string as UID= and PWD= when it has none of its own. Passwords never
// appear in a message, an answer text or a trace.
//
// Values never change what a statement does: unless DisableBind is set, the binding
// requests answer so that arguments and update values (null ones included) are bound
// as parameters; with DisableBind the literal helpers write values by the database's
// own rules and refuse numbers that are not numbers.
//
// Records whose layout callers read and write at fixed byte offsets are packed, with
// every offset checked at compile time.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

#ifdef __cplusplus
#include <cstddef>
#define KC_DB_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " sits at byte " #offset)
#define KC_DB_SIZE(type, size) static_assert(sizeof(type) == (size), #type " is " #size " bytes")
#else
#define KC_DB_OFFSET(type, field, offset)
#define KC_DB_SIZE(type, size)
#endif

typedef struct KcDbTransaction KcDbTransaction;

// The request entry and the event hook the record carries.
typedef int (*KcDbRequestFn)(KcDbTransaction* transaction);
typedef void (*KcDbEventHookFn)(KcDbTransaction* transaction, void* record, int kind);

// Error codes.
#define KC_DB_OK 0
#define KC_DB_END_OF_ROWS 1
#define KC_DB_ERROR (-1)
#define KC_DB_ERROR_QUIET (-2)  // an error the event hook is not told about
#define KC_DB_ERROR_CHECK (-3)  // an affected-row check failed (set by callers)
#define KC_DB_NO_ROW 100        // a statement that names its row found none (SQL code 100)

#define KC_DB_MESSAGE_CHARS 1024
#define KC_DB_DBMS_CHARS 64

#pragma pack(push, 1)

// The transaction record. Fields named reserved_* are the interface's own.
struct KcDbTransaction {
  wchar_t message[KC_DB_MESSAGE_CHARS];  // 0: the last message, zero-terminated
  int32_t requestCode;                   // 2048: set before KcDbRequest
  int32_t errorCode;                     // 2052: KC_DB_OK, KC_DB_END_OF_ROWS or an error
  int32_t connected;                     // 2056: connected flag
  union {                                // 2060: answer of the last request
    int32_t value;
    void* pointer;
  } answer;
  uint8_t reserved_2064[4];
  KcDbRequestFn requestEntry;  // 2068: KcDbRequest (the error hook of callers)
  uint8_t reserved_2072[4];
  wchar_t dbms[KC_DB_DBMS_CHARS];  // 2076: the interface code, "ODBC"
  void* state;                     // 2204: the interface's own state
  uint8_t reserved_2208[136];
  union {  // 2344: error detail / request object / input text
    int32_t value;
    void* pointer;
    const wchar_t* text;
  } detail;
  uint8_t reserved_2348[8];
  wchar_t* userName;  // 2356: the login name (pool text) or null
  uint8_t reserved_2360[8];
  void* requestArg2;  // 2368: second request argument (owner window)
  void* requestArg3;  // 2372: third request argument (bind list, buffer)
  void* requestArg4;  // 2376: fourth request argument (second object)
  uint8_t reserved_2380[4];
  union {  // 2384: error code for the error hook / previous object
    int32_t value;
    void* pointer;
  } hookError;
  void* requestRecord;  // 2388: record argument of catalogue requests
  uint8_t reserved_2392[4];
  KCLIST columns;         // 2396: descriptors of the current result
  void* statementDesc;    // 2400: current statement description (KcDbSetStatement)
  int32_t noPrepare;      // 2404: set by callers: do not prepare here
  void* validationRules;  // 2408: stored validation rules (hash of KcDbAttribute), or null
  wchar_t* ownerName;     // 2412: owner name argument of catalogue requests
  void* displayFormats;   // 2416: the painter's display formats (hash of KcDbAttribute), or null
  uint8_t reserved_2420[8];
  int32_t secondCode;     // 2428: the database's own error number
  KCPOOL pool;            // 2432: pool of records, descriptors and lists
  int32_t connectedWord;  // 2436: the connected flag again
  KCLIST statementList;   // 2440: statements a request produced, or null
  uint8_t reserved_2444[4];
  int32_t fetchMode;  // 2448: 3 while rows are fetched (callers' field)
  int32_t busy;       // 2452: 1 during an interactive statement
  int32_t cancel;     // 2456: set by callers to stop a fetch
  int32_t quoteOff;   // 2460: names are not quoted
  uint8_t logOnly;    // 2464: log-only mode: statement-writing requests (399, 45) are captured, none runs
  uint8_t reserved_2465[2];
  uint8_t readOnly;  // 2467: the connection is read-only
  uint8_t reserved_2468[5];
  wchar_t* answerText;  // 2473: text answer of the last request (pool), or null
  uint8_t reserved_2477[8];
  KCSUBPOOL subPool;  // 2485: sub-pool with the pool above
  uint8_t reserved_2489[17];
  uint8_t commitOnDisconnect;   // 2506
  wchar_t identifierDelimiter;  // 2507: 0 when the database has none
  uint8_t reserved_2509[16];
  KcDbTransaction* rowStatement;  // 2525: auxiliary statement for blob reads, or null
  uint8_t reserved_2529[10];
  wchar_t decimalChar;  // 2539: decimal character of number texts, 0 for "."
  uint8_t reserved_2541[4];
  uint8_t bindNull;  // 2545: null arguments are bound
  int32_t noCommit;  // 2546: disconnecting neither commits nor rolls back
  uint8_t reserved_2550[44];
  void* connectionObject;     // 2594: IUnknown with the formatting interface
  KcDbEventHookFn eventHook;  // 2598: set by callers, or null
  int32_t passThrough;        // 2602: pass-through flag (0 for ODBC)
  uint8_t reserved_2606[10];
};

#ifdef __cplusplus
KC_DB_OFFSET(KcDbTransaction, message, 0);
KC_DB_OFFSET(KcDbTransaction, requestCode, 2048);
KC_DB_OFFSET(KcDbTransaction, errorCode, 2052);
KC_DB_OFFSET(KcDbTransaction, connected, 2056);
KC_DB_OFFSET(KcDbTransaction, answer, 2060);
KC_DB_OFFSET(KcDbTransaction, requestEntry, 2068);
KC_DB_OFFSET(KcDbTransaction, dbms, 2076);
KC_DB_OFFSET(KcDbTransaction, state, 2204);
KC_DB_OFFSET(KcDbTransaction, detail, 2344);
KC_DB_OFFSET(KcDbTransaction, userName, 2356);
KC_DB_OFFSET(KcDbTransaction, requestArg2, 2368);
KC_DB_OFFSET(KcDbTransaction, requestArg3, 2372);
KC_DB_OFFSET(KcDbTransaction, requestArg4, 2376);
KC_DB_OFFSET(KcDbTransaction, hookError, 2384);
KC_DB_OFFSET(KcDbTransaction, requestRecord, 2388);
KC_DB_OFFSET(KcDbTransaction, columns, 2396);
KC_DB_OFFSET(KcDbTransaction, statementDesc, 2400);
KC_DB_OFFSET(KcDbTransaction, noPrepare, 2404);
KC_DB_OFFSET(KcDbTransaction, validationRules, 2408);
KC_DB_OFFSET(KcDbTransaction, ownerName, 2412);
KC_DB_OFFSET(KcDbTransaction, displayFormats, 2416);
KC_DB_OFFSET(KcDbTransaction, secondCode, 2428);
KC_DB_OFFSET(KcDbTransaction, pool, 2432);
KC_DB_OFFSET(KcDbTransaction, connectedWord, 2436);
KC_DB_OFFSET(KcDbTransaction, statementList, 2440);
KC_DB_OFFSET(KcDbTransaction, fetchMode, 2448);
KC_DB_OFFSET(KcDbTransaction, busy, 2452);
KC_DB_OFFSET(KcDbTransaction, cancel, 2456);
KC_DB_OFFSET(KcDbTransaction, quoteOff, 2460);
KC_DB_OFFSET(KcDbTransaction, logOnly, 2464);
KC_DB_OFFSET(KcDbTransaction, readOnly, 2467);
KC_DB_OFFSET(KcDbTransaction, answerText, 2473);
KC_DB_OFFSET(KcDbTransaction, subPool, 2485);
KC_DB_OFFSET(KcDbTransaction, commitOnDisconnect, 2506);
KC_DB_OFFSET(KcDbTransaction, identifierDelimiter, 2507);
KC_DB_OFFSET(KcDbTransaction, rowStatement, 2525);
KC_DB_OFFSET(KcDbTransaction, decimalChar, 2539);
KC_DB_OFFSET(KcDbTransaction, bindNull, 2545);
KC_DB_OFFSET(KcDbTransaction, noCommit, 2546);
KC_DB_OFFSET(KcDbTransaction, connectionObject, 2594);
KC_DB_OFFSET(KcDbTransaction, eventHook, 2598);
KC_DB_OFFSET(KcDbTransaction, passThrough, 2602);
KC_DB_SIZE(KcDbTransaction, 2616);
#endif

// Host types: how a value travels between callers and the database. The interface keeps
// one mapping to ODBC types: for each, the C type it is fetched or bound
// as and the SQL type a parameter of it declares.
#define KC_DB_HOST_CHAR 1        // fixed text                     SQL_C_WCHAR / SQL_WCHAR
#define KC_DB_HOST_VARCHAR 2     // text                           SQL_C_WCHAR / SQL_WVARCHAR
#define KC_DB_HOST_DOUBLE 3      // 8-byte double                  SQL_C_DOUBLE / SQL_DOUBLE
#define KC_DB_HOST_DECIMAL 4     // 16-byte KcDecimal              text / SQL_DECIMAL
#define KC_DB_HOST_INTEGER 5     // 32-bit integer column; fetched as text (80 bytes), bound as 4 bytes
#define KC_DB_HOST_SMALLINT 6    // 16-bit integer column          SQL_C_SLONG / SQL_SMALLINT
#define KC_DB_HOST_DATE 7        // 12-byte KcDateTime             SQL_C_TYPE_DATE
#define KC_DB_HOST_TIME 8        // 12-byte KcDateTime             SQL_C_TYPE_TIME
#define KC_DB_HOST_DATETIME 9    // 12-byte KcDateTime             SQL_C_TYPE_TIMESTAMP
#define KC_DB_HOST_TINYINT 11    // 8-bit integer or bit column    SQL_C_SLONG / SQL_TINYINT
#define KC_DB_HOST_LONGTEXT 14   // long text; binary data as "0x" hex text
#define KC_DB_HOST_RETURN 15     // return value of a procedure (8-byte)
#define KC_DB_HOST_TIMESTAMP 18  // 64-byte row-version text
#define KC_DB_HOST_ULONG 20      // 32-bit unsigned                SQL_C_ULONG / SQL_BIGINT
#define KC_DB_HOST_REAL 21       // 4-byte float                   SQL_C_FLOAT / SQL_REAL
#define KC_DB_HOST_LONG 22       // 32-bit integer                 SQL_C_SLONG / SQL_INTEGER
#define KC_DB_HOST_BIGINT 23     // 64-bit integer column, fetched as a decimal

// Column sub-types (descriptor offset 20, bind record offset 20).
#define KC_DB_SUBTYPE_BINARYHEX (-3)

// Column descriptor: one per result column in the record's column list; 816 bytes, from
// the record's pool. Callers that describe a result themselves (KcDbBeginOwnDescribe)
// put their own zero-filled descriptors in the list, marked by engineMade = 4.
struct KcDbColumn {
  wchar_t* name;   // 0: the column as the result names it (pool text)
  wchar_t* label;  // 4: extended heading, or null
  uint8_t reserved_8[8];
  int32_t width;          // 16: characters of a text column incl. terminator, else bytes
  int32_t subType;        // 20: -2/-3 binary shown in hex
  int32_t hostType;       // 24: KC_DB_HOST_...
  int32_t sqlType;        // 28: the ODBC SQL type (-4, -3, -2: binary)
  int32_t length;         // 32: declared length (column size)
  int32_t decimals;       // 36: scale
  int32_t nullable;       // 40: 1 when the column may be null
  int32_t identity;       // 44: 1 for an auto-increment column
  int32_t justification;  // 48: 23 left, 24 right
  int32_t ordinal;        // 52: 1-based result column number
  uint8_t reserved_56[12];
  wchar_t* displayFormat;  // 68: extended attribute, or null
  uint8_t reserved_72[4];
  int32_t displayHeight;     // 76
  int32_t displayWidth;      // 80
  wchar_t* validationRule;   // 84
  wchar_t* initialValue;     // 88
  int32_t computed;          // 92: the column is an expression
  int32_t computedOverride;  // 96
  uint8_t reserved_100[4];
  int32_t blob;  // 104: nonzero for a blob column
  uint8_t reserved_108[4];
  wchar_t* tableName;  // 112: the table the column comes from, or null
  void* value;         // 116: the value part of the fetch buffer; a fetched text longer
                       // than width - 1 is left in the record's own storage instead, with
                       // value pointing there and width grown to hold it, until the
                       // record's column list is freed
  int32_t* buffer;     // 120: fetch buffer: indicator (negative = null), then the value
  int32_t engineMade;  // 124: 4 for a descriptor made by the caller
  uint8_t reserved_128[8];
  int32_t hexChars;  // 136: (width - 2) / 2 for a binaryhex text column
  uint8_t reserved_140[258];
  wchar_t tableAlias[137];  // 398: the table's alias in the statement
  wchar_t* editStyle;       // 672: extended attribute, or null
  uint8_t reserved_676[140];
};

#ifdef __cplusplus
KC_DB_OFFSET(KcDbColumn, name, 0);
KC_DB_OFFSET(KcDbColumn, width, 16);
KC_DB_OFFSET(KcDbColumn, subType, 20);
KC_DB_OFFSET(KcDbColumn, hostType, 24);
KC_DB_OFFSET(KcDbColumn, sqlType, 28);
KC_DB_OFFSET(KcDbColumn, decimals, 36);
KC_DB_OFFSET(KcDbColumn, displayFormat, 68);
KC_DB_OFFSET(KcDbColumn, displayHeight, 76);
KC_DB_OFFSET(KcDbColumn, displayWidth, 80);
KC_DB_OFFSET(KcDbColumn, validationRule, 84);
KC_DB_OFFSET(KcDbColumn, initialValue, 88);
KC_DB_OFFSET(KcDbColumn, computed, 92);
KC_DB_OFFSET(KcDbColumn, computedOverride, 96);
KC_DB_OFFSET(KcDbColumn, blob, 104);
KC_DB_OFFSET(KcDbColumn, tableName, 112);
KC_DB_OFFSET(KcDbColumn, value, 116);
KC_DB_OFFSET(KcDbColumn, buffer, 120);
KC_DB_OFFSET(KcDbColumn, engineMade, 124);
KC_DB_OFFSET(KcDbColumn, hexChars, 136);
KC_DB_OFFSET(KcDbColumn, tableAlias, 398);
KC_DB_OFFSET(KcDbColumn, editStyle, 672);
KC_DB_SIZE(KcDbColumn, 816);
#endif

// Bind record: one per parameter marker, 322 bytes, zero-filled, in marker order in a
// list handed over with request 244 or KcDbPrepareBound.
struct KcDbBind {
  void* value;        // 0: text (wide) or value buffer
  int32_t indicator;  // 4: -1 null, else the text length in characters (0 otherwise)
  int32_t length;     // 8: text length in characters
  uint8_t reserved_12[4];
  int32_t hostType;  // 16: KC_DB_HOST_...
  int32_t subType;   // 20: -3 for "0x" hex text of a binary column
  uint8_t reserved_24[4];
  wchar_t name[133];   // 28: ":name" or ":n", zero-terminated
  int32_t decimals;    // 294: decimal places of a decimal value
  int32_t bufferSize;  // 298: size of the value buffer in bytes
  int32_t maxLength;   // 302: the column's character length
  uint8_t reserved_306[12];
  void* secondBuffer;  // 318: owned by the caller
};

#ifdef __cplusplus
KC_DB_OFFSET(KcDbBind, value, 0);
KC_DB_OFFSET(KcDbBind, indicator, 4);
KC_DB_OFFSET(KcDbBind, length, 8);
KC_DB_OFFSET(KcDbBind, hostType, 16);
KC_DB_OFFSET(KcDbBind, subType, 20);
KC_DB_OFFSET(KcDbBind, name, 28);
KC_DB_OFFSET(KcDbBind, decimals, 294);
KC_DB_OFFSET(KcDbBind, bufferSize, 298);
KC_DB_OFFSET(KcDbBind, maxLength, 302);
KC_DB_OFFSET(KcDbBind, secondBuffer, 318);
KC_DB_SIZE(KcDbBind, 322);
#endif

// Procedure argument record: one per argument of KcDbCallProcedure, 80 bytes.
struct KcDbProcArg {
  void* value;        // 0: value buffer
  int32_t indicator;  // 4: -1 null, else 0
  int32_t length;     // 8: bytes of the value buffer (text: characters x 2 + 2)
  int32_t decimals;   // 12
  int32_t hostType;   // 16
  uint8_t reserved_20[20];
  int32_t output;  // 40: 1 for output and in-out arguments
  uint8_t reserved_44[2];
  uint8_t decimalAsText;  // 46: 1 for a decimal passed as text
  uint8_t reserved_47[33];
};

#ifdef __cplusplus
KC_DB_OFFSET(KcDbProcArg, value, 0);
KC_DB_OFFSET(KcDbProcArg, indicator, 4);
KC_DB_OFFSET(KcDbProcArg, length, 8);
KC_DB_OFFSET(KcDbProcArg, decimals, 12);
KC_DB_OFFSET(KcDbProcArg, hostType, 16);
KC_DB_OFFSET(KcDbProcArg, output, 40);
KC_DB_OFFSET(KcDbProcArg, decimalAsText, 46);
KC_DB_SIZE(KcDbProcArg, 80);
#endif

// Statement description (KcDbParseSelect): the statement's kind and the tables of its
// FROM clause. Freed with KcDbFreeStatement, or handed to the record with
// KcDbSetStatement, which then owns it.
#define KC_DB_KIND_OTHER 0
#define KC_DB_KIND_SELECT 1
#define KC_DB_KIND_INSERT 2
#define KC_DB_KIND_UPDATE 3
#define KC_DB_KIND_DELETE 4
#define KC_DB_KIND_PROCEDURE 5

#define KC_DB_NAME_CHARS 260

typedef struct KcDbTableRef {
  wchar_t name[KC_DB_NAME_CHARS];   // the table name, unquoted
  wchar_t owner[KC_DB_NAME_CHARS];  // its owner (schema), or empty
  wchar_t alias[KC_DB_NAME_CHARS];  // its alias in the statement, or empty
} KcDbTableRef;

struct KcDbStatementDesc {
  wchar_t* text;         // 0: pool copy of the statement
  KcDbTableRef* tables;  // 4: tableCount entries (pool), or null
  int32_t tableCount;    // 8: tables of the FROM clause, joins included
  KCPOOL pool;           // 12
  KCSUBPOOL subPool;     // 16
  int16_t kind;          // 20: KC_DB_KIND_...
  int16_t distinct;      // 22: SELECT DISTINCT
  int32_t grouped;       // 24: GROUP BY or an aggregate-only select list
};

#ifdef __cplusplus
KC_DB_OFFSET(KcDbStatementDesc, tableCount, 8);
KC_DB_OFFSET(KcDbStatementDesc, kind, 20);
KC_DB_SIZE(KcDbStatementDesc, 28);
#endif

#pragma pack(pop)

typedef struct KcDbColumn KcDbColumn;
typedef struct KcDbBind KcDbBind;
typedef struct KcDbProcArg KcDbProcArg;
typedef struct KcDbStatementDesc KcDbStatementDesc;

// Requests (KcDbRequest): the code goes in requestCode, arguments as noted.
#define KC_DB_REQ_AUTOCOMMIT_QUERY 240  // answer: 1 when statements commit themselves
#define KC_DB_REQ_POSITIONED 95         // answer: 1 when UPDATE/DELETE ... WHERE CURRENT OF run
#define KC_DB_REQ_PROCEDURES 136        // answer: 1, stored procedures are supported
#define KC_DB_REQ_FETCH_FIRST 158       // answer: 1 when a cursor fetches its first row again
#define KC_DB_REQ_FETCH_PRIOR 159       // answer: 1 when a cursor fetches backwards
#define KC_DB_REQ_FETCH_LAST 163        // answer: 1 when a cursor fetches its last row
#define KC_DB_REQ_DESCRIBE 171          // answerText: "ODBC" and the database, version, driver
#define KC_DB_REQ_OMIT_DATETIMES 194    // answer: 1 to leave date-time columns out of WHERE
#define KC_DB_REQ_DECIMAL_TEXT 221      // answer: 1 when decimal texts go through KcDbDecimalText
#define KC_DB_REQ_SELECT_BINDING 223    // answer: 0 literals, 1 ":name", 2 "?", other "@Parm"
#define KC_DB_REQ_UPDATE_BINDING 242    // answer: 0 literals, 1 ":n", 2 "?", 3 "@Parm"
#define KC_DB_REQ_PREPARE 243           // detail.text: the statement; prepares it
#define KC_DB_REQ_BIND 244              // requestArg3: the bind list; binds it
#define KC_DB_REQ_EXECUTE 245           // executes the prepared, bound statement
#define KC_DB_REQ_CLOSE 246             // closes the prepared statement
#define KC_DB_REQ_PROC_CALLS 249        // answer: 1, procedure update calls are made
#define KC_DB_REQ_TYPE_LIST 252         // answer.pointer: the database's types (KcDbTypeList)
#define KC_DB_REQ_NAME_LIMIT 122        // answer: the longest identifier (SQLite 128, PostgreSQL 63)
#define KC_DB_REQ_OWN_DESCRIBE 275      // answer: 0, the interface describes results
#define KC_DB_REQ_ROW_STATEMENT 277     // answer: 1, an auxiliary statement serves blob reads
#define KC_DB_REQ_QUOTE_TIMESTAMP 289   // answer: 1, timestamp values are quoted
#define KC_DB_REQ_QUOTE_TS_NAME 290     // answer: 1, the timestamp column name is quoted
#define KC_DB_REQ_ERROR_REPORTED 294    // an error was handed to the error hook; no answer
#define KC_DB_REQ_ARGUMENT 345          // requestArg3: a caller's argument; no answer
#define KC_DB_REQ_BINARY_WHERE 378      // answer: 0, binary columns stay out of WHERE
#define KC_DB_REQ_HEX_LITERAL \
  379                                  // detail.text "0x.." -> literal in requestArg3 (chars
                                       // x 2 + 20 bytes)
#define KC_DB_REQ_TIMESTAMP_EQUAL 382  // answer: 1, timestamps compare with "="
#define KC_DB_REQ_BIND_CAPABILITY 392  // answer: 1 bind every value (2 when binding is off)
#define KC_DB_REQ_TEXT_INTEGERS 393    // answer: 1, integer results may fill text columns
#define KC_DB_REQ_TRANSLATE 394        // answer: 0, statements are not translated

// One type of the database (request 252), as the driver lists it: its name, its SQL type
// as the type id, the engine's type class of that SQL type (0 none), and whether a column
// of the type is declared with a length and with decimals (1) or not (0).
typedef struct KcDbTypeEntry {
  wchar_t name[128];
  int32_t typeId;         // 256
  int32_t typeClass;      // 260
  int32_t takesLength;    // 264
  int32_t takesDecimals;  // 268
} KcDbTypeEntry;
// The answer of request 252, in the driver's order; it belongs to the record and stays the
// same for every later request on it.
typedef struct KcDbTypeList {
  int32_t count;
  KcDbTypeEntry entries[1];
} KcDbTypeList;
KC_DB_OFFSET(KcDbTypeEntry, typeId, 256);
KC_DB_OFFSET(KcDbTypeEntry, takesDecimals, 268);
KC_DB_SIZE(KcDbTypeEntry, 272);
KC_DB_OFFSET(KcDbTypeList, entries, 4);

// Formatting interface of the connection object (QueryInterface with this id).
// {A1D933DB-BF49-43DA-B1CC-0ACCB15DFA57}; slot 25 reads a property (kind, id, out value),
// slot 26 writes a date-time value as a literal (value, out text, capacity).
#define KC_DB_PROP_NUMBER_CONVERSION 250     // 0
#define KC_DB_PROP_NUMBERS_AS_TEXT 292       // 0
#define KC_DB_PROP_EXPONENT_FORMAT 295       // 1
#define KC_DB_PROP_NAMES_CASE_SENSITIVE 101  // 1 when catalogue names are matched with case

// ---- Transactions and connections ---------------------------------------------------

// Makes a transaction record in `pool` (zero-filled) and keeps the settings; the record
// is stored in *out even when the settings are refused, with its error code set. 1 done,
// 0 failed (no record for a null pool or out pointer).
KCAPI int KcDbTransInit(KCPOOL pool, const wchar_t* interfaceName, const wchar_t* serverName, const wchar_t* loginName,
                        const wchar_t* loginPassword, const wchar_t* connectParams, int reserved,
                        KcDbTransaction** out);
// The same for a connection profile: no login, the profile value is kept for callers.
KCAPI int KcDbTransInitFromProfile(KCPOOL pool, const wchar_t* interfaceName, const wchar_t* connectParams,
                                   int32_t profileValue, int reserved, KcDbTransaction** out);
// Connects a prepared record. `database` is added as DATABASE= when the connection string
// names none; `userId` and `password` serve when no login was given.
KCAPI int KcDbConnect(KcDbTransaction* t, const wchar_t* database, const wchar_t* userId, const wchar_t* password,
                      int reserved);
// Disconnects; an open transaction is rolled back (never committed) first.
KCAPI int KcDbDisconnect(KcDbTransaction* t, int flag);
// Frees a record (disconnecting it first when needed); the pointer is dead afterwards.
KCAPI void KcDbTransFree(KcDbTransaction* t);
// Ends the open statement and frees the record; the connection closes with the last
// record that uses it. The pointer is dead afterwards.
KCAPI void KcDbRelease(KcDbTransaction* t);
// A second record on the same connection with its own statement; null on failure (the
// error is left on `t`). Released with KcDbRelease.
KCAPI KcDbTransaction* KcDbCloneTransaction(KcDbTransaction* t, KcDbTransaction** out);
// An auxiliary statement record for blob reads, also kept at t->rowStatement.
KCAPI int KcDbOpenRowStatement(KcDbTransaction* t, KcDbTransaction** out);

KCAPI int KcDbCommit(KcDbTransaction* t);
KCAPI int KcDbRollback(KcDbTransaction* t);
KCAPI int KcDbBeginTransaction(KcDbTransaction* t);

// Closes the current result; the error code and message stay for the caller.
KCAPI int KcDbErrorDone(KcDbTransaction* t);
// Clears the error code, the message and the second code.
KCAPI void KcDbResetError(KcDbTransaction* t);

// The request in t->requestCode; 1 done, 0 failed (unknown requests fail).
KCAPI int KcDbRequest(KcDbTransaction* t);
KCAPI int KcDbRequestEx(KcDbTransaction* t);

// The interface code: *out points at the static text "ODBC".
KCAPI int KcDbInterfaceName(KcDbTransaction* t, const wchar_t** out);

// The ODBC handle of a connected record: its connection (kind 0), its statement (1, null
// before one was made) or its environment (2); null for another kind or record.
#define KC_DB_NATIVE_CONNECTION 0
#define KC_DB_NATIVE_STATEMENT 1
#define KC_DB_NATIVE_ENVIRONMENT 2
KCAPI void* KcDbGetNativeHandle(KcDbTransaction* t, int kind);

// ---- Statements ----------------------------------------------------------------------

// Prepares a statement (the previous one is closed). `flag` is accepted for callers.
KCAPI int KcDbPrepare(KcDbTransaction* t, const wchar_t* text, int flag);
// Prepares a statement with "?" markers and binds the list's bind records in order.
KCAPI int KcDbPrepareBound(KcDbTransaction* t, const wchar_t* text, KCLIST binds, int flag);
// Executes the prepared statement (or `text` when nothing is prepared).
KCAPI int KcDbExecute(KcDbTransaction* t, int withResult, const wchar_t* text);
// Runs a statement at once, without a result.
KCAPI int KcDbExecImmediate(KcDbTransaction* t, const wchar_t* text);
// Executes what was prepared or declared when no statement text was given.
KCAPI int KcDbOpenResult(KcDbTransaction* t);
// Describes the current result into t->columns (also stored in *out when given).
KCAPI int KcDbFetch(KcDbTransaction* t, int afterSelect, KCLIST* out);
// Empties t->columns for descriptors the caller makes itself.
KCAPI int KcDbBeginOwnDescribe(KcDbTransaction* t);
// Fetches the next row into the fetch buffers of the descriptors (*columns, or
// t->columns for null); KC_DB_END_OF_ROWS when none is left.
KCAPI int KcDbFetchRow(KcDbTransaction* t, KCLIST* columns);
// Rows the last statement changed; -1 when unknown (error code set on failure).
KCAPI int32_t KcDbRowCount(KcDbTransaction* t);
// Nothing to compute after a prepare over ODBC; succeeds.
KCAPI int KcDbPostPrepare(KcDbTransaction* t);
// Has the database compile a statement without running it: 1 when it accepts the text,
// 0 with the database's own message on the record. The record's current statement, and
// a transaction it has open, are left as they were (on PostgreSQL through a savepoint).
KCAPI int KcDbCheckStatement(KcDbTransaction* t, const wchar_t* text);

// ---- Procedures -----------------------------------------------------------------------

// Prepares "execute NAME ARGS" (or "exec") as an ODBC call; result set `resultSet` (1-based)
// becomes current when it is executed.
KCAPI int KcDbDeclareProcedure(KcDbTransaction* t, const wchar_t* text, int resultSet);
// Declares and executes; result set `resultSet` is current afterwards.
KCAPI int KcDbExecProcedure(KcDbTransaction* t, const wchar_t* text, int resultSet);
// Calls NAME with one parameter per argument record (KcDbProcArg) of the list; output
// and in-out values are written back into the records' buffers.
KCAPI int KcDbCallProcedure(KcDbTransaction* t, const wchar_t* name, KCLIST args);

// The procedures of the connected database, as the driver's procedure catalogue lists
// them (SQLProcedures): one KcDbProcedure each, in the driver's order, in a new list of
// the record's pool. A name the database writes with its group number ("name;2") gives
// the plain name and that number; procedures listed under one owner and name are
// numbered 1, 2, ... in the order listed; any other has number 1. The database's own
// procedures (PostgreSQL's pg_catalog and information_schema, others' sys schema and
// "sp_", "dt_", "xp_" names) are listed with `system` set. A database without procedures
// gives an empty list. `kind` is the kind of routines asked for (KC_DB_PROC_ALL).
// 1 done, 0 with the database's error on the record (*out null).
#define KC_DB_PROC_ALL 2
typedef struct KcDbProcedure {
  wchar_t* name;     // the procedure's name, without a group number
  wchar_t* owner;    // its owner (schema), or null
  int32_t number;    // its group or overload number, from 1
  int32_t system;    // 1 for a procedure of the database's own
  int32_t function;  // 1 for a function (a routine that returns a value)
  int32_t trigger;   // 1 for a trigger function
} KcDbProcedure;
KCAPI int KcDbListProcedures(KcDbTransaction* t, int kind, KCLIST* out);
KCAPI void KcDbFreeProcedures(KcDbTransaction* t, KCLIST list);

// ---- Events and database web services (the painter's procedures area) ------------------
//
// An event (PostgreSQL: an event trigger), 624 bytes, one per entry of the list request
// 360 answers (answer.pointer, a KCLIST in the record's pool; null when the database has
// no events). Texts are pool texts of the list's maker; FreeEventEntry/FreeEventList of
// kxdbtools free them.
#pragma pack(push, 1)
typedef struct KcDbEvent {
  wchar_t name[256];         // 0: at most 255 characters
  wchar_t* owner;            // 512: owner, or null
  wchar_t* event;            // 516: what fires it (ddl_command_start, ...), or null
  wchar_t* handler;          // 520: the function it runs, or null
  wchar_t* enabled;          // 524: its state (O, D, R, A), or null
  wchar_t* comment;          // 528: or null
  wchar_t* definition;       // 532: its CREATE statement, read by KcDbDescribeEvent, or null
  KCLIST texts;              // 536: further pool texts (the command tags it is limited to), or null
  uint8_t reserved_540[84];  // 540
} KcDbEvent;

// A database web service (a DISH service and the SOAP service of its procedure), 302
// bytes, as request 350 lists them (answer.pointer, a KCLIST; texts in the record's pool).
typedef struct KcDbWebService {
  wchar_t name[129];        // 0: at most 128 characters
  uint8_t reserved_258[8];  // 258
  int32_t authorization;    // 266
  int32_t secure;           // 270
  uint8_t reserved_274[4];  // 274
  int32_t runAsUser;        // 278
  wchar_t* procedure;       // 282: the procedure it calls
  wchar_t* user;            // 286: the user it runs as; "NULL" for none
  wchar_t* texts[3];        // 290: further texts, or null
} KcDbWebService;
#pragma pack(pop)
#ifdef __cplusplus
KC_DB_OFFSET(KcDbEvent, owner, 512);
KC_DB_OFFSET(KcDbEvent, comment, 528);
KC_DB_OFFSET(KcDbEvent, definition, 532);
KC_DB_OFFSET(KcDbEvent, texts, 536);
KC_DB_SIZE(KcDbEvent, 624);
KC_DB_OFFSET(KcDbWebService, authorization, 266);
KC_DB_OFFSET(KcDbWebService, secure, 270);
KC_DB_OFFSET(KcDbWebService, runAsUser, 278);
KC_DB_OFFSET(KcDbWebService, procedure, 282);
KC_DB_OFFSET(KcDbWebService, user, 286);
KC_DB_OFFSET(KcDbWebService, texts, 290);
KC_DB_SIZE(KcDbWebService, 302);
#endif

// The requests of the procedures area (KcDbRequest / KcDbRequestEx).
#define KC_DB_REQ_LIST_WEB_SERVICES 350  // answer.pointer: a KCLIST of KcDbWebService (overlay)
#define KC_DB_REQ_DROP_PROCEDURE 351     // requestArg3: a KcDbProcedure; queues its DROP
#define KC_DB_REQ_DROP_EVENT 352         // requestArg3: a KcDbEvent; queues its DROP
#define KC_DB_REQ_LIST_EVENTS 360        // answer.pointer: a KCLIST of KcDbEvent, or null
#define KC_DB_REQ_SYSTEM_OWNERS 364      // answerText: the system owners, comma-separated
#define KC_DB_REQ_COMPLETE_EVENT 368     // requestArg3: a KcDbEvent named; fills the rest
#define KC_DB_REQ_MAP_WS_TABLES 369      // requestArg3: a WSDL location; queues the mapping
#define KC_DB_REQ_DROP_WS_TABLES 370     // requestArg3: a WSDL location; queues the drop
#define KC_DB_REQ_WS_BASE_ADDRESS 377    // requestArg3: int* secure; answerText: the base URL
// Reads an event's CREATE statement into its definition (a text of the record's pool,
// replacing one it held). 1 done, 0 with the error on the record.
KCAPI int KcDbDescribeEvent(KcDbTransaction* t, KcDbEvent* event);

// The parameters of a listed procedure (SQLProcedureColumns; result columns and the
// return value are left out), in order: one KcDbProcedureArg each in a new list of the
// record's pool; an empty list for a procedure without parameters. 1 done, 0 with the
// error on the record (*out null).
#define KC_DB_PARAM_IN 1
#define KC_DB_PARAM_OUT 2
#define KC_DB_PARAM_INOUT 3
typedef struct KcDbProcedureArg {
  wchar_t* name;      // as the database names it (a leading "@" kept)
  int32_t hostType;   // KC_DB_HOST_... of its SQL type
  int32_t direction;  // KC_DB_PARAM_...
  int32_t sqlType;    // the ODBC SQL type
  int32_t length;     // column size
  int32_t decimals;
} KcDbProcedureArg;
KCAPI int KcDbListProcedureArgs(KcDbTransaction* t, const KcDbProcedure* procedure, KCLIST* out);
KCAPI void KcDbFreeProcedureArgs(KcDbTransaction* t, KCLIST list);

// The source text of a listed procedure, read with its names as bound parameters: 1 with
// *out a text of the record's pool (freed with KcDbFreeList), 0 with the error on the
// record (a database without procedures, or none of that name).
KCAPI int KcDbGetProcedureText(KcDbTransaction* t, const KcDbProcedure* procedure, wchar_t** out);
// The names of the connection as the driver tells them: the database system, the
// database and the connected user (each cut to capacity - 1 characters, empty when the
// driver does not tell; a null buffer is not asked). 1 done, 0 not connected.
KCAPI int KcDbConnectionNames(KcDbTransaction* t, wchar_t* dbms, wchar_t* database, wchar_t* user, int capacity);

// ---- Statement texts ------------------------------------------------------------------

// Analyses a statement: kind and FROM tables. *out gets a new description (pool).
KCAPI int KcDbParseSelect(KcDbTransaction* t, const wchar_t* text, KcDbStatementDesc** out, int reserved);
// Makes `desc` the record's current statement (the record owns it; null clears).
KCAPI int KcDbSetStatement(KcDbTransaction* t, KcDbStatementDesc* desc);
KCAPI void KcDbFreeStatement(KcDbTransaction* t, KcDbStatementDesc* desc);
// The internal structured select form is not served over ODBC: fails on `t`.
KCAPI int KcDbBuildSelect(const wchar_t* text, KCPOOL pool, KCSUBPOOL sub, KcDbTransaction* t, wchar_t** out);
// Statements are not translated over ODBC: 0, the buffer left as it is.
KCAPI int KcDbTranslateSql(void* tableData, const wchar_t* text, wchar_t* buffer, int capacity, int32_t flag);
// Writes `name` quoted by the database's rules into buffer; leaves it empty when the
// name needs no quotes (or quoting is off). 1 done, 0 failed (buffer empty).
KCAPI int KcDbQuoteName(KcDbTransaction* t, const wchar_t* name, wchar_t* buffer, int capacity);

// The blob statements: one binary column of one row, read or written whole in chunks.
// `where` is the row's condition (the text after WHERE); its "?" markers take the values
// of `binds` (KcDbBind records in marker order, or null for none). The table and column
// names are quoted as KcDbQuoteName does; a condition with a ";" outside quotes is
// refused. They run on the record's statement (a pending result of it is closed).
// KcDbSelectBlob: 1 with *out a block of `pool` {32-bit length, the bytes}, or *out null
// for a null value; 0 with the error set, KC_DB_END_OF_ROWS when no row matches.
KCAPI int KcDbSelectBlob(KcDbTransaction* t, KCPOOL pool, const wchar_t* column, const wchar_t* table,
                         const wchar_t* where, KCLIST binds, void** out);
// KcDbUpdateBlob: writes `length` bytes of `data` into the column of the rows the
// condition selects; 1 done, 0 with the error set, KC_DB_NO_ROW when no row changed.
KCAPI int KcDbUpdateBlob(KcDbTransaction* t, const wchar_t* column, const wchar_t* table, const wchar_t* where,
                         KCLIST binds, const void* data, uint32_t length);
// Rewrites a number text in place as the database reads it: `separator` (0 for ".")
// becomes ".", thousands separators are dropped; a text that is then no number fails and
// is emptied.
KCAPI int KcDbNumberText(KcDbTransaction* t, wchar_t* text, int capacity, wchar_t separator, int32_t conversion,
                         int reserved);
// The same check for a decimal text.
KCAPI int KcDbDecimalText(KcDbTransaction* t, wchar_t* text, int capacity);
// A date, time or date-time value as an ODBC escape literal: {d '...'}, {t '...'},
// {ts '...'}; a value that is no valid date-time fails and leaves the buffer empty.
KCAPI int KcDbDateTimeLiteral(KcDbTransaction* t, const KcDateTime* value, wchar_t* buffer, int capacity);
// A text as a string literal: quotes doubled, nothing else escaped.
KCAPI int KcDbTextLiteral(KcDbTransaction* t, const wchar_t* text, wchar_t* buffer, int capacity);

// ---- Catalogue --------------------------------------------------------------------------

// The primary-key column names of a table: a pool array of texts ended by an empty text
// (and a null pointer), freed with KcDbFreeList. An empty list for a table without key.
KCAPI int KcDbPrimaryKeyColumns(KcDbTransaction* t, const wchar_t* table, const wchar_t* owner, wchar_t*** out);
KCAPI int KcDbKeyColumns(void* reserved, KcDbTransaction* t, const wchar_t* table, const wchar_t* owner,
                         wchar_t*** out);
KCAPI void KcDbFreeList(KcDbTransaction* t, void* list);

// ---- Table records ---------------------------------------------------------------------
//
// The records of the catalogue that the database painter's nodes and editors share with
// the interface, laid out byte by byte (packed, offsets checked below). Texts inline are
// zero-terminated UTF-16; pointers are pool texts of the record's pool. A table record
// and everything hanging from it is freed by KcDbFreeTable / KcDbFreeResult.

#define KC_DB_OBJECT_NAME_CHARS 129  // inline names: 128 characters and the terminator
#define KC_DB_KEY_COLUMNS 32         // at most this many columns in a key or an index

#pragma pack(push, 1)

// A font stored with a table: a LOGFONTW's layout (92 bytes); set when its face name is
// not empty.
typedef struct KcDbLogFont {
  int32_t height;  // 0
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;  // 16
  uint8_t italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
  wchar_t faceName[32];  // 28
} KcDbLogFont;

struct KcDbTable;

// A column of a table (an item of the table record's column list).
typedef struct KcDbTableColumn {
  wchar_t* name;             // 0
  struct KcDbTable* table;   // 4: the column's table record
  wchar_t* typeName;         // 8: the type as the database declares it, or null
  wchar_t* comment;          // 12: or null
  int32_t typeNumber;        // 16: the ODBC SQL type (the type id of request 252)
  int32_t dataType;          // 20: the engine's type class (1 text ... 23 bigint)
  int32_t length;            // 24: characters or precision
  int32_t scale;             // 28
  int32_t declaredSize;      // 32: the size the declaration gives (binary types), or 0
  int32_t lengthKind;        // 36: 0 neither, 1 carries a length, 2 a precision
  int32_t number;            // 40: 1-based position in the table's column list
  int32_t nullCode;          // 44: 1 takes nulls, 0 not null
  int32_t identity;          // 48: 1 for an auto-increment column
  wchar_t* defaultText;      // 52: the column's default expression, or null
  wchar_t* label;            // 56: extended attributes (kx_catalog_columns), or null
  int32_t labelPosition;     // 60
  wchar_t* heading;          // 64
  int32_t headingPosition;   // 68
  int32_t justification;     // 72
  wchar_t* displayFormat;    // 76
  int32_t caseCode;          // 80
  int32_t displayHeight;     // 84
  int32_t displayWidth;      // 88
  wchar_t* validationRule;   // 92
  wchar_t* initialValue;     // 96
  int32_t picture;           // 100
  wchar_t* editStyle;        // 104
  uint8_t reserved_108[20];  // 108
} KcDbTableColumn;

// A primary key (715 bytes).
typedef struct KcDbPrimaryKey {
  wchar_t name[KC_DB_OBJECT_NAME_CHARS];      // 0
  int32_t columnCount;                        // 258: 0 to 32
  int32_t columns[KC_DB_KEY_COLUMNS];         // 262: column numbers in key order
  struct KcDbTable* table;                    // 390
  wchar_t userName[KC_DB_OBJECT_NAME_CHARS];  // 394: the logged-in user (default owner)
  int32_t clustered;                          // 652: 0 or 1
  uint8_t reserved_656[59];                   // 656
} KcDbPrimaryKey;

// A foreign key (1232 bytes; the first 652 as in the primary key).
#define KC_DB_FK_RULES 4
typedef struct KcDbForeignKey {
  wchar_t name[KC_DB_OBJECT_NAME_CHARS];             // 0
  int32_t columnCount;                               // 258
  int32_t columns[KC_DB_KEY_COLUMNS];                // 262: the referencing columns' numbers
  struct KcDbTable* table;                           // 390: the referencing table record
  wchar_t userName[KC_DB_OBJECT_NAME_CHARS];         // 394
  wchar_t referencedTable[KC_DB_OBJECT_NAME_CHARS];  // 652
  wchar_t referencedOwner[KC_DB_OBJECT_NAME_CHARS];  // 910: empty for a table without owner
  uint8_t rules[KC_DB_FK_RULES];                     // 1168: 1 at the chosen delete rule
  uint8_t reserved_1172[60];                         // 1172
} KcDbForeignKey;

// An index (919 bytes).
typedef struct KcDbIndex {
  wchar_t name[KC_DB_OBJECT_NAME_CHARS];  // 0
  int32_t columnCount;                    // 258
  int32_t columns[KC_DB_KEY_COLUMNS];     // 262: column numbers in index order
  uint8_t reserved_390[128];              // 390
  int32_t ascending;                      // 518: 0/1
  int32_t unique;                         // 522: 0/1
  int32_t clustered;                      // 526: 0/1
  struct KcDbTable* table;                // 530
  uint8_t reserved_534[4];                // 534
  wchar_t owner[128];                     // 538: the index's owner (creator)
  uint8_t reserved_794[12];               // 794
  uint8_t notEditable;                    // 806: shown read-only
  int32_t renamable;                      // 807: the database renames it in place
  uint8_t reserved_811[108];              // 811
} KcDbIndex;

// A trigger of a table (an item of the table record's trigger list).
typedef struct KcDbTrigger {
  wchar_t name[KC_DB_OBJECT_NAME_CHARS];  // 0
  struct KcDbTable* table;                // 258
  wchar_t* text;                          // 262: its definition, or null
  uint8_t reserved_266[16];               // 266
} KcDbTrigger;

// A table, view, synonym, temporary or web-service table (962 bytes).
typedef struct KcDbTable {
  wchar_t name[KC_DB_OBJECT_NAME_CHARS];  // 0
  int32_t catalogId;                      // 258: the database's id of the object, 0 unread
  wchar_t* owner;                         // 262: owner (schema), null for a database without
  int32_t keyInfo;                        // 266: primary-key columns, -1 none, 0 not read
  wchar_t* comment;                       // 270: or null
  wchar_t* wsdl;                          // 274: a web-service table's WSDL URI, or null
  wchar_t* method;                        // 278: its method, or null
  KcDbLogFont dataFont;                   // 282
  KcDbLogFont headingFont;                // 374
  KcDbLogFont labelFont;                  // 466
  KCLIST columns;                         // 558: KcDbTableColumn records, null until described
  KCLIST indexes;                         // 562: KcDbIndex records, or null
  KCLIST triggers;                        // 566: KcDbTrigger records, or null
  uint8_t reserved_570[4];                // 570
  KcDbPrimaryKey* primaryKey;             // 574: or null
  KCLIST foreignKeys;                     // 578: KcDbForeignKey records, or null
  uint8_t reserved_582[260];              // 582
  int32_t view;                           // 842: nonzero for a view
  int32_t system;                         // 846: nonzero for an object of the database's own
  int32_t temporary;                      // 850: nonzero for a temporary table
  int32_t described;                      // 854: nonzero once the details are read
  int32_t synonym;                        // 858: nonzero for a synonym
  int32_t webService;                     // 862: nonzero for a web-service table
  uint8_t reserved_866[96];               // 866
} KcDbTable;

#pragma pack(pop)

#ifdef __cplusplus
KC_DB_OFFSET(KcDbLogFont, weight, 16);
KC_DB_OFFSET(KcDbLogFont, faceName, 28);
KC_DB_SIZE(KcDbLogFont, 92);
KC_DB_OFFSET(KcDbTableColumn, number, 40);
KC_DB_OFFSET(KcDbTableColumn, editStyle, 104);
KC_DB_SIZE(KcDbTableColumn, 128);
KC_DB_OFFSET(KcDbPrimaryKey, columnCount, 258);
KC_DB_OFFSET(KcDbPrimaryKey, columns, 262);
KC_DB_OFFSET(KcDbPrimaryKey, table, 390);
KC_DB_OFFSET(KcDbPrimaryKey, userName, 394);
KC_DB_OFFSET(KcDbPrimaryKey, clustered, 652);
KC_DB_SIZE(KcDbPrimaryKey, 715);
KC_DB_OFFSET(KcDbForeignKey, columnCount, 258);
KC_DB_OFFSET(KcDbForeignKey, columns, 262);
KC_DB_OFFSET(KcDbForeignKey, table, 390);
KC_DB_OFFSET(KcDbForeignKey, userName, 394);
KC_DB_OFFSET(KcDbForeignKey, referencedTable, 652);
KC_DB_OFFSET(KcDbForeignKey, referencedOwner, 910);
KC_DB_OFFSET(KcDbForeignKey, rules, 1168);
KC_DB_SIZE(KcDbForeignKey, 1232);
KC_DB_OFFSET(KcDbIndex, columnCount, 258);
KC_DB_OFFSET(KcDbIndex, columns, 262);
KC_DB_OFFSET(KcDbIndex, ascending, 518);
KC_DB_OFFSET(KcDbIndex, unique, 522);
KC_DB_OFFSET(KcDbIndex, clustered, 526);
KC_DB_OFFSET(KcDbIndex, table, 530);
KC_DB_OFFSET(KcDbIndex, owner, 538);
KC_DB_OFFSET(KcDbIndex, notEditable, 806);
KC_DB_OFFSET(KcDbIndex, renamable, 807);
KC_DB_SIZE(KcDbIndex, 919);
KC_DB_OFFSET(KcDbTrigger, table, 258);
KC_DB_OFFSET(KcDbTrigger, text, 262);
KC_DB_OFFSET(KcDbTable, catalogId, 258);
KC_DB_OFFSET(KcDbTable, owner, 262);
KC_DB_OFFSET(KcDbTable, comment, 270);
KC_DB_OFFSET(KcDbTable, dataFont, 282);
KC_DB_OFFSET(KcDbTable, headingFont, 374);
KC_DB_OFFSET(KcDbTable, labelFont, 466);
KC_DB_OFFSET(KcDbTable, columns, 558);
KC_DB_OFFSET(KcDbTable, indexes, 562);
KC_DB_OFFSET(KcDbTable, primaryKey, 574);
KC_DB_OFFSET(KcDbTable, foreignKeys, 578);
KC_DB_OFFSET(KcDbTable, view, 842);
KC_DB_OFFSET(KcDbTable, system, 846);
KC_DB_OFFSET(KcDbTable, described, 854);
KC_DB_OFFSET(KcDbTable, synonym, 858);
KC_DB_SIZE(KcDbTable, 962);
#endif

// The delete rules a database offers for foreign keys (KcDbForeignKeyRules): a packed
// block of the rule count, the label of the rule choice and the rule names, each
// zero-terminated one after the other; all zero when the database offers none. The texts
// are static.
#pragma pack(push, 1)
typedef struct KcDbRuleDescription {
  int16_t count;           // 0
  const wchar_t* label;    // 2
  const wchar_t* names;    // 6
  uint8_t reserved_10[2];  // 10
} KcDbRuleDescription;
#pragma pack(pop)
#ifdef __cplusplus
KC_DB_OFFSET(KcDbRuleDescription, label, 2);
KC_DB_OFFSET(KcDbRuleDescription, names, 6);
KC_DB_SIZE(KcDbRuleDescription, 12);
#endif
// Fills `out` for the connected database (PostgreSQL: "On Delete" RESTRICT, CASCADE, SET
// NULL, NO ACTION; others none): 1 done, 0 for a record that is not connected.
KCAPI int KcDbForeignKeyRules(KcDbTransaction* t, KcDbRuleDescription* out);

// KcDbListTables flags.
#define KC_DB_LIST_VIEWS 2   // views are listed with the tables (view flag set)
#define KC_DB_LIST_SYSTEM 4  // the database's own tables and views too (system flag set)
#define KC_DB_LIST_TEMPORARY \
  8  // temporary tables too (temporary flag set): PostgreSQL's
     // temporary schemas, SQLite's temp_master

// Lists the tables of the connected database (and what the flags add), ordered by owner
// and name, into a new list of KcDbTable records in the record's pool, with their kind
// flags and catalogue ids; not described yet. 1 done, 0 failed (error on the record, *out
// null).
KCAPI int KcDbListTables(KcDbTransaction* t, int flags, KCLIST* out);
// The tables, views and temporary tables named `name` (case as the database compares),
// of the owner t->ownerName when it is set, as KcDbListTables gives them. An empty list
// when there is none.
KCAPI int KcDbFindTables(KcDbTransaction* t, const wchar_t* name, KCLIST* out);
// Frees a table list with its records and everything hanging from them; null lists are
// ignored.
KCAPI void KcDbFreeResult(KcDbTransaction* t, KCLIST list);
// Describes a table of a listing: its column list (with the extended attributes of
// kx_catalog_columns), its primary key (keyInfo: its column count, -1 for none), its
// foreign keys with their referenced tables and delete rules (as KcDbForeignKeyRules
// orders them), its indexes (the ones the database makes for keys marked not editable)
// and its triggers with their texts, all in the database's order and linked back to the
// table; `described` is set. What it held before is freed. 1 done, 0 failed (error on
// the record, the table as it was). `flags` is reserved (0 or 1).
KCAPI int KcDbDescribeTable(KcDbTransaction* t, KcDbTable* table, int flags);
// Frees one table record of a listing (one taken out of its list) with everything
// hanging from it into the pool of the record that listed it; null is ignored.
KCAPI void KcDbFreeTable(KCPOOL pool, KcDbTable* table);
// Frees a record hanging from a table (a column, index, key or trigger record) with its
// texts into `pool`; `kind` is the object kind: 2 column, 3 index, 4 foreign key,
// 5 primary key, 7 trigger.
KCAPI void KcDbFreeTableObject(KCPOOL pool, int kind, void* object);
// The tables whose foreign keys refer to `table` (owner and name), as KcDbListTables
// gives them, in a new list. 1 done, 0 failed.
KCAPI int KcDbListDependentTables(KcDbTransaction* t, const KcDbTable* table, KCLIST* out);

// ---- Object lists ----------------------------------------------------------------------
//
// Requests that answer a list of the database's objects (answer.pointer), also reached as
// KcDbObjectList(t, item, &out):
//   20   the folders users and groups are shown in (none but the overlay's): one pool
//        block of zero-terminated texts ended by an empty text, freed with KcDbFreeList;
//        null when there are none
//   252  the type list (KcDbTypeList, owned by the record)
//   300  users (PostgreSQL: roles that log in), 304 groups (the other roles), 308 logins
//        (none but the overlay's): a KCLIST of KcDbObjectEntry in the record's pool,
//        freed with KcDbFreeObjectList; empty when there are none; with an owner argument
//        (ownerName) only the users or groups of that folder: the entries whose second
//        field names it
//   350, 360  the web services and events of the procedures area (KcDbWebService,
//        KcDbEvent lists, as those requests answer)
// Entries of the dialect overlay's "list.N=" lines come after the database's own.
#define KC_DB_LIST_OWNERS 20
#define KC_DB_LIST_USERS 300
#define KC_DB_LIST_GROUPS 304
#define KC_DB_LIST_LOGINS 308
typedef struct KcDbObjectEntry {
  void* datum;         // 0: the tree item's datum: the entry itself
  wchar_t* name;       // 4: the display name
  int32_t fieldCount;  // 8: fields[0] is the name
  wchar_t** fields;    // 12: the entry's fields in order (pool texts)
} KcDbObjectEntry;
KCAPI int KcDbObjectList(KcDbTransaction* t, int32_t item, void** out);
KCAPI void KcDbFreeObjectList(KcDbTransaction* t, KCLIST list);

// The security objects' requests: a create or a drop names the object in detail.text and
// runs at once (PostgreSQL's DROP ROLE; logins exist only on the dialect overlay); a free request
// hands back a list of the matching object list (detail.pointer).
#define KC_DB_REQ_DROP_USER 301
#define KC_DB_REQ_FREE_USERS 302
#define KC_DB_REQ_DROP_GROUP 305
#define KC_DB_REQ_FREE_GROUPS 306
#define KC_DB_REQ_DROP_LOGIN 309
#define KC_DB_REQ_FREE_LOGINS 310
// Creating one, named as a drop is: a user (PostgreSQL: a role that logs in), a group (a
// role that does not), a login (the overlay's only).
#define KC_DB_REQ_CREATE_USER 4301
#define KC_DB_REQ_CREATE_GROUP 4305
#define KC_DB_REQ_CREATE_LOGIN 4309

// Texts of a record's connection settings: the server, the login name and the ODBC
// connection string, each with every password replaced by "********".
#define KC_DB_TEXT_SERVER 1
#define KC_DB_TEXT_LOGIN 2
#define KC_DB_TEXT_CONNECT 3
// Copies the text (cut to capacity - 1 characters) and answers its whole length; -1 when
// the record holds none (an empty setting included) or is not a record.
KCAPI int KcDbConnectionText(KcDbTransaction* t, int which, wchar_t* buffer, int capacity);

// The identity value the last INSERT made: 1 with the value in buffer (host type as for
// fetching), 0 when none is known or on error.
KCAPI int KcDbFetchIdentity(KcDbTransaction* t, int32_t bufferSize, void* buffer, int32_t hostType,
                            const wchar_t* table, const wchar_t* column, int32_t decimals);
// Row-version timestamps are not read back over ODBC: the answer is 0 (reselect).
KCAPI int KcDbUpdatedTimestamp(KcDbTransaction* t);

// ---- Result-column descriptions for report generation ---------------------------------
//
// Report generation reads what a SELECT would give without running it: the statement is
// prepared (retrieval-argument references ":name" become "?" markers bound as nulls) and
// described only; a procedure call is described through the driver's procedure-column
// catalogue. Each result column gets a GVSelectColumn with the engine's type class:
//   1 char/varchar (length = column size + 1), 2 long text, 3 double/float/real,
//   4 decimal/numeric, 5 integer/smallint, 7 date, 8 time, 9 timestamp, 14 binary,
//   23 bigint.
// The display settings come from our own catalogue when the connected database has its
// tables (names compared without case):
//   kx_catalog_columns(table_name, column_name, label, heading, format, edit_style)
//   kx_catalog_editstyles(name, option_word, value_text, format, limit_value)
// Without them nothing comes from the catalogue. Table fonts are not stored.

// A font stored with a table (none are stored: the height stays 0).
typedef struct KcDbStoredFont {
  int32_t height;  // negative: points; 0: none stored
  int32_t weight;
  uint8_t italic, underline, strikethrough, charset, pitchAndFamily;
  wchar_t face[33];
} KcDbStoredFont;

typedef struct KcDbTableAttributes {
  KcDbStoredFont data, heading, label;
} KcDbTableAttributes;

typedef struct GVSelectColumn {
  wchar_t* name;            // the result column's name (pool text), or null
  wchar_t* tableName;       // the base table, or null for an expression
  wchar_t* tableText;       // the dbname prefix (the base table name), or null
  int32_t keepWholeName;    // the whole name is the label source
  wchar_t* label;           // catalogue label, or null
  wchar_t* heading;         // catalogue heading, or null
  int32_t type;             // type class (above)
  int32_t sqlType;          // the ODBC SQL type (-4 to -2 binary)
  int32_t length;           // declared length (+1 for type class 1)
  int32_t decimals;         // scale
  int32_t displayWidth;     // 1/32 of the average character width; 0 none
  int32_t height;           // 1/64 of the character height; 0 one line
  int32_t labelPosition;    // 24 right of the column, else left
  int32_t justification;    // 23 left, 24 right, 25 centred
  int32_t caseCode;         // 27 upper, 28 lower, else any
  int32_t nullableMark;     // 20 when the column takes nulls
  int32_t bitmap;           // shown as a picture
  wchar_t* format;          // catalogue display format, or null
  wchar_t* editStyle;       // catalogue edit style name, or null
  wchar_t* initialValue;    // or null
  wchar_t* validationRule;  // name of a stored validation rule, or null
  int32_t computed;         // an expression of the select list
  int32_t computedOverride;
  int32_t identity;                            // auto-increment column
  int32_t key;                                 // set by the generator's key analysis
  const KcDbTableAttributes* tableAttributes;  // or null
} GVSelectColumn;

// An entry of the record's table of stored validation rules (validationRules, a hash
// keyed by the rule's name, case ignored). KcDbDescribeSelect reads the table from
// kxcatvld (KcDbLoadValidationRules) once per record, the first time a described
// column names a rule (kx_catalog_columns' optional validation_rule column; its optional
// initial_value column gives the column's initial value); the entries belong to the record.
//
// The entries are extended-attribute records (KcDbAttribute, below): `rule` is the
// record's text, `message` its message.
#pragma pack(push, 1)
// The 90-byte extended-attribute record of the painter's catalogue: a validation rule
// (kxcatvld), a display format (kxcatfmt) or a row of an edit style, exchanged in this
// layout between the caches of the record and the painter's nodes and editors.
typedef struct KcDbAttribute {
  wchar_t* name;  // 0: the attribute's name
  union {         // 4: the rule's condition, the display format, the style row's value
    wchar_t* text;
    wchar_t* rule;
  };
  uint32_t type;            // 8: data type 80 string, 81 number, 82 date, 83 time, 84 date-time
  uint32_t counter;         // 12: the catalogue row's change counter
  int32_t reserved_16;      // 16: 0
  int16_t sequence;         // 20: the row's number within an edit style, else 0
  wchar_t* message;         // 22: a rule's message expression, or null
  uint8_t reserved_26[64];  // 26: 0
} KcDbAttribute;
#pragma pack(pop)
typedef KcDbAttribute KcDbValidationRule;

// An edit style of the catalogue.
typedef struct KcDbEditStyle {
  int32_t optionWord;  // kind bits in the low byte, option bits 19 to 31
  wchar_t* valueText;  // code table or check box texts (pool), or null
  wchar_t* format;     // edit format or mask (pool), or null
  int32_t limit;
} KcDbEditStyle;

// Describes `text` (null: the record's current result as it stands) into a new list of
// GVSelectColumn records in the record's pool; `argumentNames` (`argumentCount` entries)
// are the retrieval arguments the text may reference. 1 done; 0 a database error on the
// record (a procedure the driver cannot describe included); -1 a reference names no
// argument (nothing was sent to the database). Nothing is executed.
KCAPI int KcDbDescribeSelect(KcDbTransaction* t, const wchar_t* text, const wchar_t* const* argumentNames,
                             int32_t argumentCount, KCLIST* out);
// Frees a list KcDbDescribeSelect made, with its records.
KCAPI void KcDbFreeSelectColumns(KcDbTransaction* t, KCLIST list);
// The catalogue's edit style `name`: 1 with the record filled (texts in the record's
// pool, freed with KcPoolFree), 0 when there is no such style or no catalogue.
KCAPI int KcDbCatalogEditStyle(KcDbTransaction* t, const wchar_t* name, KcDbEditStyle* out);
// ---- Stored display formats and edit styles ------------------------------------------
//
// Our catalogue tables, read once per record and kept with it until it is freed:
//   kxcatfmt(kxf_name, kxf_frmt, kxf_type, kxf_cntr)   kxf_type 80 string, 81 number,
//                                                      82 date, 83 time, 84 date-time
//   kx_catalog_editstyles(name, option_word, value_text, format, limit_value[, data_type])
//     one row per style: the edit-style word (kind bit in the low byte), the code table or
//     check box texts, the edit format or mask, the limit; data_type ('0' string, '1'
//     number, '2' date, '3' time, '4' date-time) tells which columns an edit mask fits.
// A database without a table has no entries of it. The entries are walked in the order
// of their names (KcDbDisplayFormatAt, KcDbStoredEditStyleAt); names are looked up
// without regard to case. Entries and their texts belong to the record.

// One stored display format.
typedef struct KcDbDisplayFormat {
  const wchar_t* name;
  int32_t typeClass;  // 80-84
  const wchar_t* format;
} KcDbDisplayFormat;

// One row of a stored edit style.
#define KC_DB_STYLE_KIND_EDITMASK 90  // the row's style is an edit mask
#define KC_DB_STYLE_KIND_OTHER 85     // any other kind
typedef struct KcDbStoredEditStyle {
  const wchar_t* name;
  const wchar_t* text;      // value_text, or null
  int32_t kindCode;         // the row's type code (85-90); the one-row table's 90 or 85
  int32_t flags;            // option_word: the edit-style word
  int32_t sequence;         // the row's sequence number (1 for the one-row table's)
  const wchar_t* dataType;  // data_type of an edit mask, or null
  const wchar_t* format;    // the edit format or mask, or null
  int32_t limit;
  const wchar_t* value2;  // a row of kx_catalog_editstyle_rows: its second value, or null
  int32_t rowForm;        // 1: a row of kx_catalog_editstyle_rows, 0: the one-row table's
} KcDbStoredEditStyle;

// Reads kxcatfmt into the record's cache unless it is loaded: 1 loaded (now or
// before), 0 with the error on the record (the cache stays unloaded).
KCAPI int KcDbLoadDisplayFormats(KcDbTransaction* t);
// 1 when the record's display formats are loaded.
KCAPI int KcDbDisplayFormatsLoaded(KcDbTransaction* t);
// The number of loaded formats, and the one at `index` (0-based, by name), or null.
KCAPI int32_t KcDbDisplayFormatCount(KcDbTransaction* t);
KCAPI const KcDbDisplayFormat* KcDbDisplayFormatAt(KcDbTransaction* t, int32_t index);
KCAPI const KcDbDisplayFormat* KcDbFindDisplayFormat(KcDbTransaction* t, const wchar_t* name);
// Makes the painter's catalogue tables kxcatfmt and kxcatvld when the connected database
// lacks them (in the connection's current schema), committing what it made: 1 when both
// are there, 0 with the database's error on the record (what it made rolled back unless
// the record commits every statement itself).
KCAPI int KcDbEnsureCatalog(KcDbTransaction* t);

// Reads kx_catalog_editstyles into the record's cache, as KcDbLoadDisplayFormats.
KCAPI int KcDbLoadEditStyles(KcDbTransaction* t);
KCAPI int KcDbEditStylesLoaded(KcDbTransaction* t);
// Forgets the loaded edit styles and reads them again, as KcDbLoadEditStyles.
KCAPI int KcDbReloadEditStyles(KcDbTransaction* t);
// Request 218: deletes the named style (detail.text) from the catalogue, its rows and its
// one-row entry in one transaction, and forgets the loaded styles. Runs at once.
#define KC_DB_REQ_DELETE_EDIT_STYLE 218
KCAPI int32_t KcDbStoredEditStyleCount(KcDbTransaction* t);
KCAPI const KcDbStoredEditStyle* KcDbStoredEditStyleAt(KcDbTransaction* t, int32_t index);
KCAPI const KcDbStoredEditStyle* KcDbFindStoredEditStyle(KcDbTransaction* t, const wchar_t* name);

#pragma pack(push, 1)
// The settings of one edit style, as a painter applies them to a column.
typedef struct KcDbEditStyleBlock {
  int32_t editStyle;               // 0: the edit-style word
  wchar_t* codeTable;              // 4: the code table or check box texts, or null
  wchar_t* texts[4];               // 8: the kind's texts; [0] the edit format or mask
  wchar_t name[33];                // 24: the stored style's name
  int32_t kindValue;               // 90: the kind's number (the limit)
  int16_t kindShorts[3];           // 94
  wchar_t accelerator;             // 100
  int32_t inkColor;                // 102
  int32_t inkHeight;               // 106
  int32_t inkWidth;                // 110
  int16_t penTip;                  // 114
  int16_t inkTransparency;         // 116
  int16_t rasterOperation;         // 118
  int16_t inkFlags;                // 120
  wchar_t* factoid;                // 122
  int32_t recognitionTimer;        // 126
  int16_t inkMode;                 // 130
  int16_t zoomFactor;              // 132
  int16_t inkEditFlags;            // 134
  int32_t calendarTextColor;       // 136
  int32_t calendarTitleTextColor;  // 140
  int32_t calendarTrailingColor;   // 144
  int32_t calendarBackColor;       // 148
  int32_t calendarTitleBackColor;  // 152
  int16_t calendarAlignment;       // 156
  int32_t focusRectangle;          // 158: 1 the focus rectangle is shown
  uint8_t reserved_162[2];
} KcDbEditStyleBlock;

// What KcDbLoadEditStyle fills: zero it, set the owner, pool and sub-pool; the block is
// the caller's or, when null, made in the pool.
typedef struct KcDbEditStyleRequest {
  void* owner;
  KCPOOL pool;
  KCSUBPOOL subPool;
  KcDbEditStyleBlock* block;
  int32_t reserved[4];
} KcDbEditStyleRequest;
#pragma pack(pop)

#ifdef __cplusplus
KC_DB_OFFSET(KcDbEditStyleBlock, name, 24);
KC_DB_OFFSET(KcDbEditStyleBlock, factoid, 122);
KC_DB_OFFSET(KcDbEditStyleBlock, calendarAlignment, 156);
KC_DB_OFFSET(KcDbEditStyleBlock, focusRectangle, 158);
KC_DB_SIZE(KcDbEditStyleBlock, 164);
#endif

// Fills the request's block from the stored style `name` (loading the cache first): 1
// done (the block zeroed, then the word, the code table, the format as texts[0], the
// limit as kindValue and the name; texts are copies in the request's pool, freed with
// KcPoolFree); 0 for no such style, a name longer than 32 characters, no cache or a
// bad request (the block is not touched, none is made).
KCAPI int KcDbLoadEditStyle(KcDbTransaction* t, KcDbEditStyleRequest* request, const wchar_t* name);
// Frees the texts of a block KcDbLoadEditStyle filled (and the block when `own`).
KCAPI void KcDbFreeEditStyleBlock(KCPOOL pool, KcDbEditStyleBlock* block, int own);

// ---- Named edit styles as catalogue rows ----------------------------------------------
//
// A named edit style is stored as rows, one per piece, in
//   kx_catalog_editstyle_rows(name, seq, kind, value1, value2, is_new, flags)
// (made by the first write). Both readers of named styles (the cache above and
// KcDbCatalogEditStyle) take a style's rows when it has any, and the one-row
// kx_catalog_editstyles entry of that name only when it has none. Rows of a style, by
// sequence (value / second value):
//   85 check box:      1 text / -; 2 on value; 3 off value; 4 other value (with the "other" state)
//   86 radio buttons:  1 columns / -; code-table rows from 2
//   87 drop-down list: 1 limit / accelerator; code-table rows from 2
//   88 drop-down report: 1 report name / limit; 2 data column / accelerator;
//                      3 display column / "PERCENT,LINES"
//   89 edit:           1 limit / accelerator; 2 format / "1" with the focus rectangle;
//                      code-table rows from 3
//   90 edit mask:      1 mask / type digit (0 string, 1 number, 2 date, 3 time, 4 date-time),
//                      focus "1"/"0", accelerator; with spin 2 "MIN~MAX" / increment;
//                      code-table rows from 3
// Code-table rows come in pairs: the display value, then the data value.
#define KC_DB_STYLE_CHECKBOX 85
#define KC_DB_STYLE_RADIOBUTTONS 86
#define KC_DB_STYLE_DROPDOWNLIST 87
#define KC_DB_STYLE_DROPDOWNREPORT 88
#define KC_DB_STYLE_EDIT 89

#pragma pack(push, 1)
// One row of a named style as a writer hands it over (zero-filled, 90 bytes).
typedef struct KcDbEditStyleRow {
  wchar_t* name;     // 0: the style's name
  wchar_t* value;    // 4: the row's value, or null
  int32_t typeCode;  // 8: 85-90
  int32_t isNew;     // 12: 1 when the style is being created
  int32_t flags;     // 16: the edit-style word (first row; 0 in the others)
  int16_t sequence;  // 20: from 1
  wchar_t* value2;   // 22: the row's second value, or null
  uint8_t reserved_26[64];
} KcDbEditStyleRow;
#pragma pack(pop)

#ifdef __cplusplus
KC_DB_OFFSET(KcDbEditStyleRow, typeCode, 8);
KC_DB_OFFSET(KcDbEditStyleRow, sequence, 20);
KC_DB_OFFSET(KcDbEditStyleRow, value2, 22);
KC_DB_SIZE(KcDbEditStyleRow, 90);
#endif

// Writes the styles of `rows` (a list of KcDbEditStyleRow; the rows of one style
// together, names compared without case, at most 40 characters), each style in a
// transaction of its own with bound parameters: its previous rows are replaced. A style
// marked new whose name has rows already is refused. On success the error code is 0 and
// the record's loaded cache of stored edit styles holds the written rows; on failure the
// style's transaction is rolled back (no half style is stored; styles written before it
// stay) and the error code and text are the database's (or the refusal's). `owner` is not
// used. 1 written, 0 failed.
KCAPI int KcDbWriteCatalogRows(KcDbTransaction* t, KCLIST rows, void* owner);
// The named style `name` as a block, as KcDbLoadEditStyle; a style stored as rows fills
// every field its rows hold (texts[0] format or mask, texts[1] report name, texts[2]
// display column or spin range, texts[3] data column, kindValue limit / columns / spin
// increment, kindShorts[0] width percent, kindShorts[1] lines, kindShorts[2] the column
// data type of a mask (1 string, 2 number, 4 date, 5 time, 3 date-time), accelerator,
// focusRectangle).
KCAPI int KcDbLoadNamedEditStyle(KcDbTransaction* t, KcDbEditStyleRequest* request, const wchar_t* name);

// A heading made from a column name: underscores become blanks and every word starts
// upper case and goes on lower case ("emp_name" gives "Emp Name"). A new pool text, or
// null for a null name or an exhausted pool.
KCAPI wchar_t* KcMakeHeadingText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* name);

#ifdef __cplusplus
KC_DB_OFFSET(KcDbAttribute, text, 4);
KC_DB_OFFSET(KcDbAttribute, type, 8);
KC_DB_OFFSET(KcDbAttribute, counter, 12);
KC_DB_OFFSET(KcDbAttribute, sequence, 20);
KC_DB_OFFSET(KcDbAttribute, message, 22);
KC_DB_SIZE(KcDbAttribute, 90);
#endif

// ---- The painter's extended-attribute catalogue ------------------------------------------
//
// Validation rules and display formats live in two tables of the connected database:
//   kxcatvld(kxv_name, kxv_vald, kxv_type, kxv_cntr, kxv_msg)   validation rules
//   kxcatfmt(kxf_name, kxf_frmt, kxf_type, kxf_cntr)            display formats
// (name, text, data type 80-84, change counter[, message]). The record keeps each as a
// cache: a hash of KcDbAttribute records keyed by name (case ignored), the rules at
// t->validationRules and the formats at t->displayFormats. The loaders read a table anew
// into a fresh cache in the record's pool; the records of the cache they replace that the
// record's pool holds are freed with their texts (records a caller put in from another
// pool stay the caller's). A table that is missing, or holds no row, leaves the cache null.
// Rows without a name are skipped; a name that comes twice keeps its first row. 1 read,
// 0 with the database's error on the record (the cache then null).
KCAPI int KcDbLoadValidationRules(KcDbTransaction* t);
KCAPI int KcDbLoadFormatCache(KcDbTransaction* t);

// Request 399 writes catalogue rows: requestArg2 a KCLIST of KcDbAttribute records,
// requestArg3 0 validation rules or 1 display formats, requestArg4 the mode: 1 store (an
// UPDATE guarded by the counter when the name is in the record's cache, else an INSERT),
// 2 delete (guarded by the counter). It leaves one statement per record in
// t->statementList, as the painter's catalogue writer words them, and runs none: in
// log-only mode (t->logOnly) that list is what the activity log captures.
#define KC_DB_REQ_CATALOG_OWNER 94  // answerText: the catalogue's owner (schema), or null
#define KC_DB_REQ_CATALOG_WRITE 399
// Metadata types: requestArg2 the type's number in the list of request 252 (from 1);
// the answer the default length (39), the maximum length (17) or the maximum scale (125).
#define KC_DB_REQ_TYPE_DEFAULT_LENGTH 39
#define KC_DB_REQ_TYPE_MAX_LENGTH 17
#define KC_DB_REQ_TYPE_MAX_SCALE 125

// ---- Extended attributes of tables and columns, view and synonym texts ------------------
//
// The table and column editors keep what they save in two tables of the connected database,
// made (or grown by the columns they lack) by request 45 when they are missing:
//   kx_catalog_tables(table_owner, table_name, comment, data_face, data_height,
//     data_weight, data_italic, data_underline, data_charset, data_pitch, the same seven
//     for heading_ and label_; PRIMARY KEY (table_owner, table_name))
//     one row per table; the owner '' for a database without owners; a font whose face is
//     null is not stored.
//   kx_catalog_columns(table_name, column_name, label, heading, format, edit_style,
//     initial_value, validation_rule, label_position, heading_position, justification,
//     case_code, display_height, display_width, picture, comment)
//     one row per column (names compared without case); the codes as KcDbTableColumn
//     holds them; heights and widths in report units.
// KcDbDescribeTable reads both back into the record (comment and fonts, and each column's
// attributes).
//
// Request 45 writes them: requestArg2 a KCLIST of KcDbTable records (the column list of
// each the columns whose rows are written), ownerName the table's owner, requestArg3 the
// caller's window, requestArg4 0. It leaves in t->statementList, per record, first the
// table's row (one statement that stores it whether or not it is there), then for each
// column a DELETE of its old row and the INSERT of its new one; texts are SQL literals
// with quotes doubled. Nothing runs: in log-only mode (t->logOnly) the list is what the
// activity log captures, and the tables are not made either.
#define KC_DB_REQ_EXTENDED_ATTRIBUTES 45
// Request 220: the text of a synonym (ownerName its owner, requestRecord its table
// record): answer.pointer a pool text, or null when the database gives none.
#define KC_DB_REQ_SYNONYM_TEXT 220
// Request 381: answer 1 when the database gives a view's text as the whole CREATE VIEW
// statement (SQLite), 0 when it gives the query only (PostgreSQL).
#define KC_DB_REQ_VIEW_TEXT_WHOLE 381
// The text of a view of `owner` (null or empty: any owner) as the database keeps it: a
// pool text in *out (freed with KcPoolFree into the record's pool), null when there is
// none. 1 done, 0 with the error on the record.
KCAPI int KcDbViewSyntax(KcDbTransaction* t, const wchar_t* owner, const KcDbTable* view, wchar_t** out);
