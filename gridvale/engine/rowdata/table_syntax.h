// The table section of report source: compile (table(...) into a new table
// record with its three empty row buffers), the parsing helpers the table modify
// operations share, the section writer's pieces, and the inline DATA rows.
//
// Until the end of the report compile a computed column keeps the text of its
// compute= attribute (an instance-pool wide text) in GVColumnEntry::compute and
// type 0; the end-of-compile pass replaces the text with the compiled value and
// sets the type.
#pragma once

#include <stdint.h>

#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

struct GVWriteContext;

// Keyword tokens of the table section.
enum : int16_t {
  GV_TBLKW_ARGUMENTS = 0,
  GV_TBLKW_COLUMN = 1,
  GV_TBLKW_COLUMNS = 2,
  GV_TBLKW_CROSSTABDATA = 3,
  GV_TBLKW_DATA = 4,
  GV_TBLKW_DATA_STORAGE = 5,
  GV_TBLKW_FILTER = 6,
  GV_TBLKW_PROCEDURE = 7,
  GV_TBLKW_DELETE_METHOD = 8,
  GV_TBLKW_DELETE_ARGUMENTS = 9,
  GV_TBLKW_DELETE_TYPE = 10,
  GV_TBLKW_DELETE_WEBSERVICE = 11,
  GV_TBLKW_GRIDCOLUMNS = 12,
  GV_TBLKW_INSERT_METHOD = 13,
  GV_TBLKW_INSERT_ARGUMENTS = 14,
  GV_TBLKW_INSERT_TYPE = 15,
  GV_TBLKW_INSERT_WEBSERVICE = 16,
  GV_TBLKW_UPDATE_METHOD = 17,
  GV_TBLKW_UPDATE_ARGUMENTS = 18,
  GV_TBLKW_UPDATE_TYPE = 19,
  GV_TBLKW_UPDATE_WEBSERVICE = 20,
  GV_TBLKW_RETRIEVE = 21,
  GV_TBLKW_LANGUAGE = 22,
  GV_TBLKW_UNBOUND = 23,
  GV_TBLKW_RETRIEVE_ASNEEDED = 24,
  GV_TBLKW_SELECT = 25,
  GV_TBLKW_SELECT_ATTRIBUTE = 26,
  GV_TBLKW_SORT = 27,
  GV_TBLKW_SORT_SEQUENCE = 28,
  GV_TBLKW_SQLSELECT = 29,
  GV_TBLKW_UPDATE = 30,
  GV_TBLKW_UPDATEWHERE = 31,
  GV_TBLKW_UPDATEKEYINPLACE = 32,
  GV_TBLKW_WEBSERVICE = 33,
  GV_TBLKW_WORKCOLUMN = 34,
};

// The sorted keyword tables of the section (tests check their order).
extern const GVKeywordEntry gvTableKeywords[42];
extern const GVKeywordEntry gvTableColumnKeywords[16];
extern const GVKeywordEntry gvTableTypeWords[12];
extern const GVKeywordEntry gvTableArgumentTypeWords[12];
extern const GVKeywordEntry gvTableWebServiceKeywords[9];
extern const GVKeywordEntry gvTableMappingKeywords[9];

// Most columns a table section may declare.
#define GV_TABLE_MAX_COLUMNS 1000
// Longest bind-variable name kept, colon included (longer names are cut).
#define GV_BIND_NAME_MAX 645

// A column group as parsed: the entry (its strings in the instance pool) and the
// validation texts, compiled once the table's expression context exists.
struct GVParsedColumn {
  GVColumnEntry entry;
  wchar_t* validationText;
  wchar_t* validationMessageText;
};

// "(" column attributes ")": a new entry in the compile pool, or null.
GVParsedColumn* gvSyntaxTakeColumn(GVCompileContext* context, int workColumn);
// "(" ("name", type [, "text"]) ... ")" in the instance pool, or null.
GVRetrieveArgList* gvSyntaxTakeArguments(GVCompileContext* context);
// "(" ("name", COLUMN=(...) | COMPUTE=(...) | EXPRESSION=(...) | UNUSED) ... ")"
// in the instance pool, or null.
GVMethodArgumentList* gvSyntaxTakeMethodArguments(GVCompileContext* context);
// An optional "(" keyword=value ... ")" group into `description` (texts in the
// compile pool); never fails: a bad group ends early, keeping what was read.
int gvSyntaxTakeWebService(GVCompileContext* context, GVWebServiceDesc* description);
// SQL 0, SP 1 (any case), WS 3 (upper case); -1 for another word or none.
int gvSyntaxTakeMethodKind(GVCompileContext* context);
// The list with a copy of the next string at `index` (grown, new entries null);
// null when no string follows (the list is kept then).
GVTextList* gvSyntaxTakeCrosstabData(GVCompileContext* context, int index, GVTextList* list);
// The SQL text with each bind variable replaced by U+0001 (instance pool); the
// table's bind-variable list is replaced by the names found.
wchar_t* gvExtractBindVariables(GVCompileContext* context, GVTableData* data, const wchar_t* sql);
// 1 when every bind variable names a retrieval argument (its index is stored).
int gvBindVariablesToArguments(GVCompileContext* context, GVTableData* data);
// Fills the column numbers of the column mappings from the table's columns.
void gvResolveMethodArguments(GVTableData* data, GVMethodArgumentList* list);
// Copies a parsed description's texts into the instance pool (freeing the
// compile-pool copies) and its resultsetparm.
void gvCopyWebServiceDesc(GVCompileContext* context, GVWebServiceDesc* out, GVWebServiceDesc* parsed);

// One web-service group: " webservice=(" for the retrieval service, "(" for a
// method's (`methodFlag`), the set texts, resultsetparm unless 0, ")" CR LF.
void gvWriteWebService(GVWriteContext* context, const GVWebServiceDesc* description, int methodFlag);
// The stored statement text with each U+0001 replaced by the next bind
// variable's name; a new pool text of the context, null without a text.
wchar_t* gvTableSelectText(GVWriteContext* context, const GVTableData* data);
// "( ( "name", COLUMN=("col", ORIG, IN)), ... )": the argument-mapping text; a
// new pool text of the context.
wchar_t* gvTableMethodArgumentsText(GVWriteContext* context, const GVMethodArgumentList* list);
// The source text of a compiled value, or the kept text of a computed column
// whose compute was not compiled yet; null when there is none.
const wchar_t* gvTableComputeText(const GVColumnEntry* column);

// The table section's readers, 0 on success, 1 on failure: gvCompileTable reads the table
// section (the scanner after "table("; the ")" is left for the caller) and installs the new
// record in the instance; modify's table requests call it too.
int gvCompileTable(GVCompileContext* context);
int gvSyntaxReadData(GVCompileContext* context);
