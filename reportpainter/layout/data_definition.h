// The painter's copy of a report's data definition: where its rows come from, its columns,
// retrieval arguments, sort order, filter, update settings and group levels. Every text is
// a pool copy the record owns.
#pragma once

#include <stdint.h>

#include "gvengine/gve_walk.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

// Source kinds.
#define GV_SOURCE_SELECT 2
#define GV_SOURCE_PROCEDURE 3
#define GV_SOURCE_UNBOUND 4
#define GV_SOURCE_WEBSERVICE 5

// Column types.
enum GvColumnType {
  GV_COLUMN_CHAR = 1,
  GV_COLUMN_NUMBER = 2,
  GV_COLUMN_DATETIME = 3,
  GV_COLUMN_DATE = 4,
  GV_COLUMN_TIME = 5,
  GV_COLUMN_TIMESTAMP = 6,
  GV_COLUMN_BLOB = 7,  // kept and written back; no other part of the painter works on it
  GV_COLUMN_DECIMAL = 10,
  GV_COLUMN_REAL = 11,
  GV_COLUMN_LONG = 12,
  GV_COLUMN_ULONG = 13
};

// Retrieval argument types (a list adds GV_ARGUMENT_LIST).
enum GvArgumentType {
  GV_ARGUMENT_NUMBER = 1,
  GV_ARGUMENT_DECIMAL = 2,
  GV_ARGUMENT_STRING = 3,
  GV_ARGUMENT_DATETIME = 4,
  GV_ARGUMENT_DATE = 5,
  GV_ARGUMENT_TIME = 6
};
#define GV_ARGUMENT_LIST 0x100

typedef struct GvSortKey {
  wchar_t* column;
  int16_t direction;  // 0 ascending, 1 descending
} GvSortKey;

typedef struct GvSortList {
  int16_t count;
  int16_t count2;  // the count again
  GvSortKey keys[1];
} GvSortList;

typedef struct GvArgument {
  wchar_t* name;
  int16_t type;    // GvArgumentType, with GV_ARGUMENT_LIST for a list
  wchar_t* value;  // the default value the source gives the argument, or null
} GvArgument;

typedef struct GvArgumentList {
  int16_t capacity;
  int16_t count;
  GvArgument entries[1];
} GvArgumentList;

// The crosstab's data expressions.
typedef struct GvTextList {
  int16_t count;
  wchar_t* texts[1];
} GvTextList;

// One argument of an update method: where its value comes from.
#define GV_ARGUMENT_FROM_COLUMN 1
#define GV_ARGUMENT_FROM_COMPUTE 2
#define GV_ARGUMENT_FROM_EXPRESSION 3
#define GV_ARGUMENT_UNUSED 4
typedef struct GvMethodArgument {
  wchar_t* name;
  wchar_t* item;        // the column or computed field it takes its value from, or null
  wchar_t* expression;  // or null
  int16_t source;       // GV_ARGUMENT_FROM_COLUMN ... GV_ARGUMENT_UNUSED
  int16_t mode;         // 1 in, 2 out, 3 in-out
  int32_t original;     // a column's: nonzero its original value, 0 its new value
} GvMethodArgument;

struct GvWebServiceSource;
// An update, delete or insert method of a stored procedure (kind 1) or web service (kind
// 3): its name, the argument list as the report writes it and its arguments one by one; a
// web-service method's service, class, method and parameter texts in its web service.
typedef struct GvProcedureMethod {
  int16_t kind;
  wchar_t* procedure;
  wchar_t* arguments;
  int16_t argumentCount;
  GvMethodArgument* argumentList;
  struct GvWebServiceSource* webService;  // kind 3 only
} GvProcedureMethod;

typedef struct GvColumnEntry {
  int32_t charLength;
  wchar_t* name;
  wchar_t* dbName;
  wchar_t* dbAlias;  // not filled by loading
  wchar_t* validation;
  wchar_t* validationMessage;
  wchar_t* values;
  wchar_t* compute;
  wchar_t* initial;
  int16_t type;
  int16_t decimals;
  int32_t update;
  int32_t key;
  int32_t newColumn;
  int32_t criteriaDialog;
  int32_t identity;
  int32_t updateWhereClause;
  int32_t binaryHex;
} GvColumnEntry;

#define GV_UPDATE_METHODS 3  // update, delete, insert

// A web-service data source (source kind 5), as the report's source names it.
typedef struct GvWebServiceSource {
  wchar_t* assembly;
  wchar_t* nameSpace;
  wchar_t* className;
  wchar_t* method;
  wchar_t* methodDefinition;
  wchar_t* structureName;
  wchar_t* inputParameters;
  wchar_t* wsdl;
  int32_t resultSetParameter;
} GvWebServiceSource;

typedef struct GvDataDefinition {
  wchar_t* source;  // the select statement or the procedure name
  wchar_t* language;
  wchar_t* updateTable;
  wchar_t* trailing;  // the rows stored with the report in source form ("data(...)"), or null
  wchar_t* filter;
  GvSortList* sort;
  GvArgumentList* arguments;
  // The group table, filled by the band walk.
  int16_t levelCount;
  GvGroupLevel* levels;
  int16_t sourceKind;
  // An unbound source (GV_SOURCE_UNBOUND) is one the table names (unbound="yes"), or none at
  // all: the writers write it back only in the first case, so a retrieve leaves the rows a
  // report without a source holds as they are.
  int16_t unboundGiven;
  int16_t computedColumns;
  int16_t columnCount;
  int16_t engineColumnCount;
  int32_t updateAllowed;
  int32_t updateKeyInPlace;
  int16_t updateWhere;
  int32_t retrieveAsNeeded;
  int32_t rowsInMemory;
  GvTextList* crosstabData;
  // The retrieval arguments were replaced since the load: the writer writes them.
  int32_t argumentsChanged;
  // The stored rows were replaced since the load (by the data view or a column change that
  // drops them): the writer writes them instead of the rows the report was loaded with.
  int32_t rowsChanged;
  // Group levels were made or their items changed since the load: the writer writes every
  // level's "by" list as the group table holds it.
  int32_t groupsChanged;
  GvProcedureMethod* methods[GV_UPDATE_METHODS];
  GvColumnEntry* columns;
  GvWebServiceSource* webService;  // source kind 5 only
} GvDataDefinition;

// The data source of the walk's report into `data`: its kind and text (in the context's
// pool); no text for an unbound report.
void pgvReadDataSource(GvPainterContext* context, GveWalk* walk, GvDataDefinition* data);
// Reads the data definition of the walk into the layout record's definition (which the
// loader made empty).
void pgvLoadDataDefinition(GvPainterContext* context, GveWalk* walk);
// The web-service source of a report source text (the "webservice=(...)" of its table
// section; texts in the context's pool), or null when it has none.
GvWebServiceSource* pgvReadWebServiceSource(GvPainterContext* context, const wchar_t* syntax);
// The web-service group of a method of the report source text ("update", "insert" or
// "delete": the "update.webservice = (...)" of its table section), or null when it has none.
GvWebServiceSource* pgvReadMethodWebService(GvPainterContext* context, const wchar_t* syntax, const wchar_t* which);
// A copy of a web-service source in the context's pool (null for none), and its release.
GvWebServiceSource* pgvCopyWebServiceSource(GvPainterContext* context, const GvWebServiceSource* source);
void pgvFreeWebServiceSource(GvPainterContext* context, GvWebServiceSource* source);
// Frees every text and list the definition owns, and the definition (with the context's
// web-service column list).
void pgvFreeDataDefinition(GvPainterContext* context, GvDataDefinition* data);
// The arguments of a method's argument text ("( ( "a", COLUMN=("t.id", ORIG, OUT)), ...
// )") into `method`: 1 when the text reads as such a list (none gives 0 arguments).
int pgvCopyMethodArguments(GvPainterContext* context, GvProcedureMethod* method, const wchar_t* text);
// The argument list of the engine's "name\ttype" lines (one a line), or null for none;
// freed with pgvFreeArgumentList.
GvArgumentList* pgvCopyArgumentLines(GvPainterContext* context, const wchar_t* text);
void pgvFreeArgumentList(GvPainterContext* context, GvArgumentList* list);
// The sort list of a sort text ("a A,b D"), or null for none.
GvSortList* pgvCopySortList(GvPainterContext* context, const wchar_t* text);
// The type code of a column type word ("char(20)" 1 with length 20, "decimal(2)" 10 with two
// places, ...); 0 for a word it does not know.
int pgvColumnType(const wchar_t* word, int32_t* length, int16_t* decimals);
// The name "%d=%s" of an unnamed column.
void pgvColumnDefaultName(int number, const wchar_t* compute, const wchar_t* dbName, const wchar_t* engineName,
                          wchar_t* out, size_t size);
// Whether a column's name has the form of pgvColumnDefaultName's ("3=c"): a name the source
// does not give, which the saved source leaves out.
int pgvIsColumnDefaultName(const wchar_t* name);
