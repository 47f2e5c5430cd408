// kxpipeline: the data pipeline engine. It describes a source result set and a
// destination table, binds their columns to the database types (request 252 of
// kxcommon's ODBC layer), makes destination tables, and moves rows from a source
// connection to a destination connection with every value bound as a parameter.
// Rows the destination refuses are kept with the database's message in an error-row
// grid (a report control) where they can be edited and written again.
//
// The pipeline painter owns the PipelineDefinition (zero-filled, from its pool) and the
// engine fills most of it. Failures come back in the definition's `error`, `message`
// (a text of the definition's pool, freed by whoever shows it) and `messageSource`
// ('D' or 'S' for a database error whose code is `error`, 'P' for a text of the caller).
//
// Type ids of columns: 1 char, 2 varchar, 7 date, 8 time, 9 datetime, 14 long text,
// 15 long binary, 18 timestamp; the others are the engine's own (PL_TYPE_*).
//
// Transfer options: 0 create, 1 replace, 2 refresh, 3 append, 4 update. A source's key
// name is its primary key's name, else TABLE_pkey; a made table declares its key as
// CONSTRAINT KEYNAME PRIMARY KEY (...). The error rows hold the destination columns and
// a last column error_text.
//
// Records read at fixed byte offsets by other modules are packed, offsets asserted.
// User-interface thread only. No exception leaves a function.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

#ifdef KXPIPELINE_BUILD
#define PLAPI extern "C" __declspec(dllexport)
#else
#define PLAPI extern "C" __declspec(dllimport)
#endif
#define PLCALL __stdcall

// ---- Type ids ---------------------------------------------------------------------------
#define PL_TYPE_CHAR 1
#define PL_TYPE_VARCHAR 2
#define PL_TYPE_DOUBLE 3
#define PL_TYPE_DECIMAL 4
#define PL_TYPE_INTEGER 5
#define PL_TYPE_SMALLINT 6
#define PL_TYPE_DATE 7
#define PL_TYPE_TIME 8
#define PL_TYPE_DATETIME 9
#define PL_TYPE_TINYINT 11
#define PL_TYPE_LONGTEXT 14
#define PL_TYPE_LONGBINARY 15
#define PL_TYPE_TIMESTAMP 18
#define PL_TYPE_REAL 21
#define PL_TYPE_LONG 22
#define PL_TYPE_BIGINT 23
#define PL_TYPE_BINARY 24  // a short binary column (bytes as "0x" hex text)

// Column classes.
#define PL_CLASS_LARGE 20  // a large object
#define PL_CLASS_OTHER 21  // any other column (its initial value is validated)

// Options.
#define PL_OPTION_CREATE 0
#define PL_OPTION_REPLACE 1
#define PL_OPTION_REFRESH 2
#define PL_OPTION_APPEND 3
#define PL_OPTION_UPDATE 4

// Results and error codes (besides 0 and the database's own codes).
#define PL_OK 0
#define PL_ERR_FAILED (-1)         // a failure with a message
#define PL_ERR_RETRIEVE_OK (-6)    // PlOpenSource: the retrieval ran (counts as success)
#define PL_ERR_NO_CREATE (-12)     // PlCreateTable: no create syntax could be made
#define PL_ERR_KEY_MISMATCH (-19)  // PlVerifyBlobKeys: a blob column's keys do not match
#define PL_ERR_MAX_ERRORS (-21)    // a transfer ended because the maximum errors was reached

// Meter events (MeterRecord.event).
#define PL_METER_START 1
#define PL_METER_DONE 2
#define PL_METER_READ 50
#define PL_METER_WRITTEN 51
#define PL_METER_CANCELLED 52

// The initial-value keywords a column description keeps.
#define PL_INITIAL_SPACES L"spaces"
#define PL_INITIAL_TODAY L"today"
#define PL_INITIAL_EXCLUDE L"exclude"
#define PL_INITIAL_ZERO L"0"
#define PL_INITIAL_NONE L"none"

#define PL_KEY_NAME_CHARS 129

#pragma pack(push, 1)

// ---- Retrieval arguments: 16-bit capacity, 16-bit count, then 460-byte entries ----------
typedef struct PipelineArgument {
  wchar_t name[128];  // 0: at most 127 characters
  uint8_t type;       // 256: 1 number, 3 string, 5 date-time, 7 date, 9 time, 11 decimal
  uint8_t padding[3];
  wchar_t value[100];  // 260: the argument's value text (at most 99 characters)
} PipelineArgument;

typedef struct PipelineArguments {
  uint16_t capacity;
  uint16_t count;
  PipelineArgument entries[1];  // `count` entries
} PipelineArguments;

// ---- ColumnDescription: one column of a source or destination (98 bytes) ---------------
typedef struct ColumnDescription ColumnDescription;
struct ColumnDescription {
  wchar_t* columnTable;           // 0: the table the source column comes from, or null
  wchar_t* name;                  // 4: the column's name
  wchar_t* columnOwner;           // 8: the owner of columnTable, or null
  wchar_t* label;                 // 12: the engine's: the name as the result gave it
  wchar_t* typeText;              // 16: the type as declared ("varchar(20)", "decimal(10,2)")
  wchar_t* dbValue;               // 20: the database value (a default of the database), or null
  wchar_t* typeName;              // 24: the engine's: the bare type name of the type list
  wchar_t* initialValue;          // 28: a keyword (PL_INITIAL_*) or a value text, or null
  int32_t validated;              // 32: the result of PlValidateInitialValue
  int32_t hostType;               // 36: the engine's: kxcommon's host type of the values
  int32_t sqlType;                // 40: the engine's: the ODBC SQL type
  int32_t ordinal;                // 44: the engine's: 1-based position in the result, 0 none
  int32_t length;                 // 48: internal length: width + 1 for type ids 1, 2 and 14
  int32_t width;                  // 52
  int32_t decimals;               // 56
  int32_t dbTypeNumber;           // 60: the database's type number (the type list's SQL type)
  int32_t typeId;                 // 64: PL_TYPE_*
  ColumnDescription* sourceType;  // 68: link to the source column's type
  int32_t columnClass;            // 72: PL_CLASS_LARGE or PL_CLASS_OTHER
  int16_t sourceKey;              // 76: the column is a key column of the source
  int16_t key;                    // 78: the column is a key column (destination: of the new table)
  int16_t hasWidth;               // 80: the type takes a width
  int16_t hasDecimals;            // 82: the type takes decimals
  int16_t excluded;               // 84: the column is left out of the transfer
  int16_t keyMark;                // 86: the engine's key mark (1: a key column of its table)
  int16_t exclusionMark;          // 88: the source marks it excluded
  int16_t nullable;               // 90: the column may be null
  uint8_t reserved_92[6];         // 92: the engine's
};

// ---- TableDescription: a source result set or a destination table ----------------------
// Allocated as columnCount * 98 + 422 bytes, the columns following at byte 422 (the
// `columns` pointer points there); zero-filled.
#define PL_TABLE_HEADER_BYTES 422
typedef struct TableDescription {
  wchar_t* tableName;                  // 0: the table name (unquoted), or null
  wchar_t* typedName;                  // 4: the table name as typed (alternate name)
  int32_t typedNameSet;                // 8: typedName is the name to show
  wchar_t* owner;                      // 12: the owner (schema), or null
  PipelineArguments* arguments;        // 16: retrieval arguments (source only), or null
  int16_t columnCount;                 // 20
  int16_t keyCount;                    // 22: key columns
  wchar_t keyName[PL_KEY_NAME_CHARS];  // 24: the key (constraint) name
  ColumnDescription* columns;          // 282: columnCount entries
  wchar_t* statement;                  // 286: source: the SELECT text (or procedure call)
  int32_t tableValue;                  // 290: a table-level value copied to a derived destination
  wchar_t* databaseName;               // 294: the database qualifying the table, or null
  const KcDbTypeList* types;           // 298: the type list the columns are bound to
  int16_t side;                        // 302: 1 source, 0 destination (PlBindTable)
  int16_t bound;                       // 304: the columns are bound to `types`
  void* runData;                       // 306: the engine's buffers of a run (PlReleaseRunData)
  uint8_t reserved_310[112];           // 310: the engine's
} TableDescription;

// ---- GridPane: one report control of the painter (or the engine's error-row grid) ------
typedef struct GridPane {
  void* ide;            // 0: the IDE context
  void* session;        // 4: the IDE session
  KCPOOL pool;          // 8
  void* object;         // 12: the report object (GveObject) the control shows
  KCSUBPOOL subPool;    // 16
  HINSTANCE instance;   // 20
  HWND parent;          // 24: the painter window
  HWND control;         // 28: the control window, or null
  uint32_t style;       // 32: window style
  int32_t controlId;    // 36: 8500, 8501, 8503 (the error-row grid: 8502)
  int16_t hidden;       // 40
  int32_t width;        // 42
  int32_t height;       // 46
  int32_t x;            // 50
  int32_t y;            // 54
  POINT painterScreen;  // 58: screen position of the painter window
  int16_t redrawOff;    // 66: redraw-off nesting counter
} GridPane;

// ---- MeterRecord (108 bytes): progress the engine reports to the meter routine ---------
typedef struct MeterRecord {
  void* ide;                // 0: set by the painter
  void* painter;            // 4: the PipelinePainter, set by the painter
  GridPane* errorGrid;      // 8: the engine's error-row grid pane, null until a row failed
  void* pipeline;           // 12: the engine's: the PipelineDefinition of the run
  uint32_t rowsRead;        // 16
  uint32_t rowsHanded;      // 20: rows handed to the destination (written plus failed)
  uint32_t rowsInError;     // 24
  int32_t startTime;        // 28: GetTickCount at the start event (written by the meter)
  HWND refreshWindow;       // 32: refreshed after each write event
  uint8_t reserved_36[16];  // 36
  HWND painterWindow;       // 52: set by the painter
  uint8_t reserved_56[4];   // 56
  int32_t event;            // 60: PL_METER_*
  int16_t errorGridOpen;    // 64: written by the meter
  int16_t correcting;       // 66: 1 while error rows are applied, 0 while executing
  uint32_t rowsWritten;     // 68: the engine's: rows the destination took
  uint8_t reserved_72[36];  // 72
} MeterRecord;

// ---- PipelineBlobColumn (294 bytes): a large column moved by key ----------------------
typedef struct PipelineBlobColumn {
  wchar_t* sourceTable;           // 0
  wchar_t* text4;                 // 4: a further text, freed with the column
  wchar_t* sourceOwner;           // 8
  wchar_t* keyText;               // 12: "/"-separated key column names
  wchar_t* texts16[3];            // 16: further texts, freed with the column
  wchar_t* sourceColumn;          // 28
  uint8_t reserved_32[8];         // 32: 32 and 36 further texts, freed with the column
  wchar_t* sourceTypeText;        // 40: source type text with size
  uint8_t reserved_44[8];         // 44
  wchar_t* text52;                // 52: a further text, freed with the column
  uint8_t reserved_56[28];        // 56
  int32_t dbTypeNumber;           // 84
  int32_t typeId;                 // 88: 14 or 15
  uint8_t reserved_92[30];        // 92
  ColumnDescription destination;  // 122: the destination column (name at 126)
  wchar_t* text220;               // 220: a further text, freed with the column
  uint8_t reserved_224[66];       // 224
  int16_t inList;                 // 290: 1 once the column is in the list
  int16_t newColumn;              // 292: the option is create or replace
} PipelineBlobColumn;

// ---- Error rows of the last run ------------------------------------------------------
typedef struct PipelineErrorRow {
  wchar_t** values;    // one text per destination column (null for a null value)
  wchar_t* errorText;  // the database's message
  int32_t sourceRow;   // 1-based row of the source
} PipelineErrorRow;

typedef struct PipelineErrorRows {
  int32_t columnCount;  // destination columns
  KCLIST rows;          // PipelineErrorRow records
} PipelineErrorRows;

// ---- PipelineDefinition: the painter's fields in order, then the engine's own ----------
typedef struct PipelineDefinition {
  KCPOOL pool;                             // 0
  KCSUBPOOL subPool;                       // 4
  wchar_t* entryName;                      // 8
  wchar_t* libraryName;                    // 12
  wchar_t* sourceProfile;                  // 16
  wchar_t* destinationProfile;             // 20
  void* session;                           // 24
  KcDbTransaction* sourceConnection;       // 28
  KcDbTransaction* destinationConnection;  // 32
  TableDescription* source;                // 36
  TableDescription* destination;           // 40
  PipelineErrorRows* errorRows;            // 44
  TableDescription* savedDestination;      // 48
  TableDescription* pendingDestination;    // 52
  TableDescription* preparedSource;        // 56
  TableDescription* destinationTable;      // 60
  MeterRecord* meter;                      // 64
  wchar_t* message;                        // 68
  KCLIST blobs;                            // 72: PipelineBlobColumn records
  uint32_t errorGridStyle;                 // 76: 0x46300000
  int32_t error;                           // 80
  int32_t commitFactor;                    // 84
  int32_t pendingCommit;                   // 88
  int32_t maxErrors;                       // 92
  int32_t pendingMaxErrors;                // 96
  HINSTANCE instance;                      // 100
  int16_t option;                          // 104
  int16_t pendingOption;                   // 106
  int16_t procedureSource;                 // 108
  uint16_t messageSource;                  // 110: 'P', 'D', 'S' or 0
  int16_t sourceConnected;                 // 112
  int16_t destinationChanged;              // 114
  int16_t hasErrorRows;                    // 116
  int16_t applyRunning;                    // 118
  int16_t running;                         // 120
  int16_t extendedAttributes;              // 122
  int16_t pendingExtendedAttributes;       // 124
  int16_t blobCapable;                     // 126
  int16_t sourceHasKey;                    // 128
  int16_t hasDbValues;                     // 130
  // The engine's own.
  wchar_t* sourceDbms;       // 132: the source profile's DBMS text of a read definition
  wchar_t* destinationDbms;  // 136
  uint32_t rowsRead;         // 140: counts of the last transfer or apply
  uint32_t rowsWritten;      // 144
  uint32_t rowsFailed;       // 148
  void* run;                 // 152: the engine's state of an open retrieval
  void* errorObject;         // 156: the report object of the error-row grid
  int32_t keyFromSource;     // 160: the read definition named a key of its own
  uint8_t reserved_164[60];  // 164
} PipelineDefinition;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PipelineArgument) == 460, "an argument entry is 460 bytes");
static_assert(offsetof(PipelineArgument, value) == 260, "argument value at 260");
static_assert(offsetof(PipelineArguments, entries) == 4, "arguments after two counts");
static_assert(sizeof(ColumnDescription) == 98, "a column description is 98 bytes");
static_assert(offsetof(ColumnDescription, name) == 4, "column name at 4");
static_assert(offsetof(ColumnDescription, typeText) == 16, "type text at 16");
static_assert(offsetof(ColumnDescription, initialValue) == 28, "initial value at 28");
static_assert(offsetof(ColumnDescription, length) == 48, "length at 48");
static_assert(offsetof(ColumnDescription, width) == 52, "width at 52");
static_assert(offsetof(ColumnDescription, decimals) == 56, "decimals at 56");
static_assert(offsetof(ColumnDescription, dbTypeNumber) == 60, "type number at 60");
static_assert(offsetof(ColumnDescription, typeId) == 64, "type id at 64");
static_assert(offsetof(ColumnDescription, hasWidth) == 80, "has-width at 80");
static_assert(offsetof(ColumnDescription, hasDecimals) == 82, "has-decimals at 82");
static_assert(offsetof(TableDescription, keyName) == 24, "key name at 24");
static_assert(sizeof(TableDescription) == PL_TABLE_HEADER_BYTES, "a description header is 422 bytes");
static_assert(sizeof(GridPane) == 68, "a grid pane is 68 bytes");
static_assert(sizeof(MeterRecord) == 108, "the meter record is 108 bytes");
static_assert(offsetof(MeterRecord, rowsRead) == 16, "rows read at 16");
static_assert(offsetof(MeterRecord, rowsHanded) == 20, "rows handed at 20");
static_assert(offsetof(MeterRecord, rowsInError) == 24, "rows in error at 24");
static_assert(offsetof(MeterRecord, startTime) == 28, "start time at 28");
static_assert(offsetof(MeterRecord, refreshWindow) == 32, "refresh window at 32");
static_assert(offsetof(MeterRecord, painterWindow) == 52, "painter window at 52");
static_assert(offsetof(MeterRecord, event) == 60, "event at 60");
static_assert(offsetof(MeterRecord, errorGridOpen) == 64, "grid flag at 64");
static_assert(offsetof(MeterRecord, correcting) == 66, "correcting at 66");
static_assert(sizeof(PipelineBlobColumn) == 294, "a blob column is 294 bytes");
static_assert(offsetof(PipelineBlobColumn, keyText) == 12, "key text at 12");
static_assert(offsetof(PipelineBlobColumn, sourceColumn) == 28, "source column at 28");
static_assert(offsetof(PipelineBlobColumn, sourceTypeText) == 40, "source type at 40");
static_assert(offsetof(PipelineBlobColumn, dbTypeNumber) == 84, "type number at 84");
static_assert(offsetof(PipelineBlobColumn, typeId) == 88, "type id at 88");
static_assert(offsetof(PipelineBlobColumn, destination) == 122, "destination column at 122");
static_assert(offsetof(PipelineBlobColumn, destination.name) == 126, "destination name at 126");
static_assert(offsetof(PipelineBlobColumn, destination.typeId) == 186, "destination type id at 186");
static_assert(offsetof(PipelineBlobColumn, text220) == 220, "text at 220");
static_assert(offsetof(PipelineBlobColumn, inList) == 290, "list word at 290");
static_assert(offsetof(PipelineBlobColumn, newColumn) == 292, "new-column flag at 292");
static_assert(offsetof(PipelineDefinition, error) == 80, "error at 80");
static_assert(offsetof(PipelineDefinition, option) == 104, "option at 104");
static_assert(offsetof(PipelineDefinition, running) == 120, "running at 120");
static_assert(offsetof(PipelineDefinition, hasDbValues) == 130, "last painter field at 130");
static_assert(sizeof(PipelineDefinition) == 224, "the definition is 224 bytes");
#endif

// The meter routine the painter hands to a transfer (PDP_Meter): the meter record and a
// value it does not read.
typedef void(PLCALL* PlMeterFn)(MeterRecord* meter, int32_t value);

// ---- Definitions ----------------------------------------------------------------------

// Reads a definition's entry text into the pipeline: descriptions, blobs, options and
// profiles. `large` is nonzero for a text over 64000 bytes. 0, or an error code with
// the message set.
PLAPI int32_t PLCALL PlReadSyntax(PipelineDefinition* pipeline, const wchar_t* text, int32_t large);
// The definition's entry text: a text of the pipeline's pool (freed with KcPoolFree), or
// null with the message set.
PLAPI wchar_t* PLCALL PlWriteSyntax(PipelineDefinition* pipeline);
// Frees everything the pipeline holds (descriptions, blobs, error rows, the error-row
// grid, an open retrieval, texts); the definition record itself stays the caller's,
// zeroed but for its pool, sub-pool, instance, session and meter.
PLAPI void PLCALL PlReleasePipeline(PipelineDefinition* pipeline);

// ---- Descriptions ---------------------------------------------------------------------

// The source description of a SELECT on the pipeline's source connection (retrieval
// arguments bound as they stand): a new description (PlReleaseRecord), or null with the
// message set. Its statement and arguments are copies; its key name is the primary key's
// of its table, else TABLE_pkey; key marks as PlAnalyzeSelect gives them.
PLAPI TableDescription* PLCALL PlDescribeSelect(PipelineDefinition* pipeline, const wchar_t* select,
                                                const PipelineArguments* arguments);
// The description of an existing table of the destination connection ("owner.table" or
// "table"): a new description with its key columns marked, or null with the message set
// (1107 "Table %s not found." when it does not exist).
PLAPI TableDescription* PLCALL PlDescribeTable(PipelineDefinition* pipeline, const wchar_t* tableName);
// Sets the description's table name and owner from `name` ("owner.table", either part
// possibly in `quote` characters): nonzero when set, 0 for an empty name.
PLAPI int32_t PLCALL PlSetTableName(PipelineDefinition* pipeline, TableDescription* description,
                                    KcDbTransaction* connection, const wchar_t* name, wchar_t quote);
// The table's name as the connection shows it ("owner.table" when the owner differs from
// the connection's user): a text of the pipeline's pool the caller frees.
PLAPI wchar_t* PLCALL PlTableDisplayName(PipelineDefinition* pipeline, KcDbTransaction* connection,
                                         const TableDescription* description);
// Binds every column to the type list: type id, host type and flags from its type text
// (source: 1, destination: 0). Nonzero when done.
PLAPI int32_t PLCALL PlBindTable(PipelineDefinition* pipeline, const KcDbTypeList* types, TableDescription* description,
                                 int32_t isSource);
// Brings the columns in step with the connection's rules (name case, the name limit).
PLAPI int32_t PLCALL PlSyncColumns(PipelineDefinition* pipeline, KcDbTransaction* connection,
                                   TableDescription* description);
// Binds the blob columns' types to the type list (side 1 source, 0 destination).
PLAPI int32_t PLCALL PlSyncTableInfo(PipelineDefinition* pipeline, const KcDbTypeList* types, KCLIST blobs,
                                     int32_t isSource, int32_t reserved);
// Re-reads the key columns of the blob columns' tables on the connection.
PLAPI int32_t PLCALL PlSyncKeys(PipelineDefinition* pipeline, KcDbTransaction* connection, KCLIST blobs,
                                int32_t isSource);
// Re-reads the destination table's key into the destination's key flags and key name.
PLAPI int32_t PLCALL PlLoadTableKey(PipelineDefinition* pipeline, KcDbTransaction* destinationConnection,
                                    TableDescription* destination, TableDescription* source);
// Marks the source columns that are key columns of their tables (keyMark, sourceKey)
// and sets the key name and key count. Nonzero when done.
PLAPI int32_t PLCALL PlAnalyzeSelect(PipelineDefinition* pipeline, const wchar_t* select, TableDescription* source);
// Frees a description and its texts.
PLAPI void PLCALL PlReleaseRecord(PipelineDefinition* pipeline, TableDescription* description);
// Frees the run buffers of a description, or, given the pipeline's errorRows, the error
// rows (the field is cleared).
PLAPI void PLCALL PlReleaseRunData(PipelineDefinition* pipeline, void* record);

// ---- Columns --------------------------------------------------------------------------

// Sets the column's type id, database type number and has-width/has-decimals flags (and
// width and decimals from a "(w[,d])" in the text) from its type text and the type list.
// Nonzero when the type is known.
PLAPI int32_t PLCALL PlUpdateColumn(const KcDbTypeList* types, ColumnDescription* column, int32_t fromText,
                                    int32_t reserved);
// Completes the column for a database: the type list's type for the type id as the type
// text (with its width and decimals). Nonzero when the list has a type for it.
PLAPI int32_t PLCALL PlSetColumnType(KCPOOL pool, KCSUBPOOL subPool, const KcDbTypeList* types,
                                     ColumnDescription* column, int32_t typeId, int32_t reserved);
// Makes the column's name from `name`: an identifier of the destination (quoted with
// `quote` when it needs to be). Nonzero when set.
PLAPI int32_t PLCALL PlMakeColumnName(PipelineDefinition* pipeline, ColumnDescription* column, const wchar_t* name,
                                      wchar_t quote);
// The default initial value of a type id: a new text of the pipeline's pool.
PLAPI wchar_t* PLCALL PlDefaultInitialValue(PipelineDefinition* pipeline, int32_t typeId);
// Nonzero when `value` (a keyword or a value text) is an initial value of the linked type.
PLAPI int32_t PLCALL PlValidateInitialValue(PipelineDefinition* pipeline, const ColumnDescription* typeLink,
                                            const wchar_t* value);

// ---- Blob columns ---------------------------------------------------------------------
PLAPI void PLCALL PlReleaseBlobList(PipelineDefinition* pipeline, KCLIST blobs);
PLAPI void PLCALL PlReleaseBlobColumn(PipelineDefinition* pipeline, PipelineBlobColumn* column);
// 0 when every blob column's key columns are in the source and destination, else -19.
PLAPI int32_t PLCALL PlVerifyBlobKeys(PipelineDefinition* pipeline);

// ---- Report controls ------------------------------------------------------------------

// Makes the pane's control window over its report object (pane->object) with its style,
// id and rectangle, shown when `show` is nonzero and the pane is not hidden. Nonzero
// when made.
PLAPI int32_t PLCALL PlCreateGrid(GridPane* pane, int32_t show);
// Destroys a control window PlCreateGrid made.
PLAPI void PLCALL PlDestroyGrid(HWND control);
// Removes the error-row grid of the last run (its window, pane and object).
PLAPI void PLCALL PlCloseErrorView(PipelineDefinition* pipeline);

// ---- Running --------------------------------------------------------------------------

// Nonzero when the destination table exists on the connection.
PLAPI int32_t PLCALL PlTableExists(PipelineDefinition* pipeline, KcDbTransaction* destinationConnection,
                                   TableDescription* destination);
// Creates the destination table (replace: drops the existing one first, `exists`
// nonzero). With `transaction` nonzero the caller holds a transaction open; the engine
// then runs the statements in it and, when they fail, rolls back so that an old table
// and its rows stay. `time` is accepted and not read. 0, -12 no create syntax, or the
// database's error code with the message set.
PLAPI int32_t PLCALL PlCreateTable(PipelineDefinition* pipeline, KcDbTransaction* destinationConnection,
                                   KcDbTransaction* sourceConnection, const wchar_t* select,
                                   const PipelineArguments* arguments, int32_t time, int32_t transaction,
                                   int32_t exists);
// Executes the retrieval on the source connection for a following PlTransferRows: 0 or
// -6 success, else the database's error code with the message set.
PLAPI int32_t PLCALL PlOpenSource(PipelineDefinition* pipeline, HINSTANCE instance, const wchar_t* select,
                                  const PipelineArguments* arguments, int32_t reserved, TableDescription* source,
                                  KcDbTransaction* sourceConnection);
// Moves the rows of the open retrieval into the destination by the option, a commit per
// commitFactor rows when `transaction` is 0 (else the caller's transaction holds them),
// stopping when `running` becomes 0 (tested before each row) or after maxErrors failed
// rows. Meter events 1, 50 per row read, 51 per row handed on, then 2 or 52 (a stop
// through `running` answers 0). Failed rows are kept in errorRows and, when the meter
// names a painter window, in the error-row grid. 0, -21 when maxErrors rows failed, or
// an error code with the message set.
PLAPI int32_t PLCALL PlTransferRows(PipelineDefinition* pipeline, PlMeterFn meter, int32_t transaction);
// Writes the error-row grid's rows (as edited) into the destination; rows that fail again
// stay in the grid with their new message, the others leave it. hasErrorRows tells
// whether rows are left. 0, or an error code with the message set.
PLAPI int32_t PLCALL PlApplyErrorRows(PipelineDefinition* pipeline, PlMeterFn meter, int32_t transaction);
// Closes the open retrieval.
PLAPI int32_t PLCALL PlCloseSource(PipelineDefinition* pipeline, KcDbTransaction* sourceConnection);
