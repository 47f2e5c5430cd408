// The table section compile: table(...) into a new table record, its column
// entries, retrieval arguments, data source, update settings and methods, sort,
// filter and storage, with its three empty row buffers.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "rowdata/computed_columns.h"
#include "rowdata/control_requests.h"
#include "rowdata/query_mode.h"
#include "rowdata/table_object.h"
#include "rowdata/table_syntax.h"
#include "rowstore/row_buffers.h"

// The words stand in alphabetical order, as in the other keyword tables here, so a new one goes in
// at its place and the array length grows with it. An entry whose last number is 0 is a second
// spelling of a token that another entry carries with 1: DELETE.METHOD.TYPE and DELETE.TYPE both
// give GV_TBLKW_DELETE_TYPE, and UPDATETABLE gives the token of UPDATE.
const GVKeywordEntry gvTableKeywords[42] = {
    {L"ARGUMENTS", GV_TBLKW_ARGUMENTS, 1},
    {L"COLUMN", GV_TBLKW_COLUMN, 1},
    {L"COLUMNS", GV_TBLKW_COLUMNS, 1},
    {L"CROSSTABDATA", GV_TBLKW_CROSSTABDATA, 1},
    {L"DATA", GV_TBLKW_DATA, 1},
    {L"DATA.STORAGE", GV_TBLKW_DATA_STORAGE, 1},
    {L"DELETE.ARGUMENTS", GV_TBLKW_DELETE_ARGUMENTS, 1},
    {L"DELETE.METHOD", GV_TBLKW_DELETE_METHOD, 1},
    {L"DELETE.METHOD.ARGUMENTS", GV_TBLKW_DELETE_ARGUMENTS, 0},
    {L"DELETE.METHOD.TYPE", GV_TBLKW_DELETE_TYPE, 0},
    {L"DELETE.TYPE", GV_TBLKW_DELETE_TYPE, 1},
    {L"DELETE.WEBSERVICE", GV_TBLKW_DELETE_WEBSERVICE, 1},
    {L"FILTER", GV_TBLKW_FILTER, 1},
    {L"GRIDCOLUMNS", GV_TBLKW_GRIDCOLUMNS, 1},
    {L"INSERT.ARGUMENTS", GV_TBLKW_INSERT_ARGUMENTS, 1},
    {L"INSERT.METHOD", GV_TBLKW_INSERT_METHOD, 1},
    {L"INSERT.METHOD.ARGUMENTS", GV_TBLKW_INSERT_ARGUMENTS, 0},
    {L"INSERT.METHOD.TYPE", GV_TBLKW_INSERT_TYPE, 0},
    {L"INSERT.TYPE", GV_TBLKW_INSERT_TYPE, 1},
    {L"INSERT.WEBSERVICE", GV_TBLKW_INSERT_WEBSERVICE, 1},
    {L"LANGUAGE", GV_TBLKW_LANGUAGE, 1},
    {L"PROCEDURE", GV_TBLKW_PROCEDURE, 1},
    {L"RETRIEVE", GV_TBLKW_RETRIEVE, 1},
    {L"RETRIEVE.ASNEEDED", GV_TBLKW_RETRIEVE_ASNEEDED, 1},
    {L"SELECT", GV_TBLKW_SELECT, 1},
    {L"SELECT.ATTRIBUTE", GV_TBLKW_SELECT_ATTRIBUTE, 1},
    {L"SORT", GV_TBLKW_SORT, 1},
    {L"SORT.SEQUENCE", GV_TBLKW_SORT_SEQUENCE, 1},
    {L"SQLSELECT", GV_TBLKW_SQLSELECT, 1},
    {L"UNBOUND", GV_TBLKW_UNBOUND, 1},
    {L"UPDATE", GV_TBLKW_UPDATE, 1},
    {L"UPDATE.ARGUMENTS", GV_TBLKW_UPDATE_ARGUMENTS, 1},
    {L"UPDATE.METHOD", GV_TBLKW_UPDATE_METHOD, 1},
    {L"UPDATE.METHOD.ARGUMENTS", GV_TBLKW_UPDATE_ARGUMENTS, 0},
    {L"UPDATE.METHOD.TYPE", GV_TBLKW_UPDATE_TYPE, 0},
    {L"UPDATE.TYPE", GV_TBLKW_UPDATE_TYPE, 1},
    {L"UPDATE.WEBSERVICE", GV_TBLKW_UPDATE_WEBSERVICE, 1},
    {L"UPDATEKEYINPLACE", GV_TBLKW_UPDATEKEYINPLACE, 1},
    {L"UPDATETABLE", GV_TBLKW_UPDATE, 0},
    {L"UPDATEWHERE", GV_TBLKW_UPDATEWHERE, 1},
    {L"WEBSERVICE", GV_TBLKW_WEBSERVICE, 1},
    {L"WORKCOLUMN", GV_TBLKW_WORKCOLUMN, 1},
};

namespace {

// Given out by gvTableColumnKeywords and read by the switch in gvSyntaxTakeColumn. They count up
// from 0, so a negative lookup result cannot be mistaken for one.
enum : int16_t {
  kColBinaryHex,
  kColCompute,
  kColCriteriaDialog,
  kColDbAlias,
  kColDbName,
  kColId,
  kColIdentity,
  kColInitial,
  kColKey,
  kColName,
  kColType,
  kColUpdate,
  kColUpdateWhereClause,
  kColValidation,
  kColValidationMsg,
  kColValues
};

// gvSyntaxTakeWebService handles kWsResultSetParm apart, as a number, and lets its default case
// take kWsWsdl. A token added here needs a case of its own there, or its text lands in the wsdl
// slot.
enum : int16_t {
  kWsAssembly,
  kWsClassName,
  kWsInputParms,
  kWsMethod,
  kWsMethodDefinition,
  kWsNamespace,
  kWsResultSetParm,
  kWsStructureName,
  kWsWsdl
};

// One set of tokens serves three positions of a mapping: the source (column, compute, expression,
// unused), the version (orig, new) and the direction (in, out, inout). The lookup accepts any of
// them anywhere, so gvSyntaxTakeMethodArguments has to check at each position that the token
// belongs there.
enum : int16_t { kMapColumn, kMapCompute, kMapExpression, kMapIn, kMapInOut, kMapNew, kMapOrig, kMapOut, kMapUnused };

// The argument type words carry the type code, plus 0x100 for the list forms.
constexpr int16_t kListForm = 0x100;

}  // namespace

// UPDATE is a boolean of one column here, while UPDATE in gvTableKeywords takes a string for the
// whole table.
const GVKeywordEntry gvTableColumnKeywords[16] = {
    {L"BINARYHEX", kColBinaryHex, 1},
    {L"COMPUTE", kColCompute, 1},
    {L"CRITERIA.DIALOG", kColCriteriaDialog, 1},
    {L"DBALIAS", kColDbAlias, 1},
    {L"DBNAME", kColDbName, 1},
    {L"ID", kColId, 1},
    {L"IDENTITY", kColIdentity, 1},
    {L"INITIAL", kColInitial, 1},
    {L"KEY", kColKey, 1},
    {L"NAME", kColName, 1},
    {L"TYPE", kColType, 1},
    {L"UPDATE", kColUpdate, 1},
    {L"UPDATEWHERECLAUSE", kColUpdateWhereClause, 1},
    {L"VALIDATION", kColValidation, 1},
    {L"VALIDATIONMSG", kColValidationMsg, 1},
    {L"VALUES", kColValues, 1},
};

const GVKeywordEntry gvTableTypeWords[12] = {
    {L"BLOB", GV_COL_BLOB, 1},           {L"CHAR", GV_COL_CHAR, 1},       {L"DATE", GV_COL_DATE, 1},
    {L"DATETIME", GV_COL_DATETIME, 1},   {L"DECIMAL", GV_COL_DECIMAL, 1}, {L"LONG", GV_COL_LONG, 1},
    {L"NUMBER", GV_COL_NUMBER, 1},       {L"REAL", GV_COL_REAL, 1},       {L"TIME", GV_COL_TIME, 1},
    {L"TIMESTAMP", GV_COL_TIMESTAMP, 1}, {L"ULONG", GV_COL_ULONG, 1},     {L"UNSIGNEDLONG", GV_COL_ULONG, 0},
};

// A list form is the plain type code with bit 0x100 added, so the plain codes have to stay below
// 0x100. gvSyntaxTakeArguments splits the two again: DATELIST becomes type GV_ARG_DATE with
// listFlag 1, DATE the same type with listFlag 0.
const GVKeywordEntry gvTableArgumentTypeWords[12] = {
    {L"DATE", GV_ARG_DATE, 1},         {L"DATELIST", GV_ARG_DATE | kListForm, 1},
    {L"DATETIME", GV_ARG_DATETIME, 1}, {L"DATETIMELIST", GV_ARG_DATETIME | kListForm, 1},
    {L"DECIMAL", GV_ARG_DECIMAL, 1},   {L"DECIMALLIST", GV_ARG_DECIMAL | kListForm, 1},
    {L"NUMBER", GV_ARG_NUMBER, 1},     {L"NUMBERLIST", GV_ARG_NUMBER | kListForm, 1},
    {L"STRING", GV_ARG_STRING, 1},     {L"STRINGLIST", GV_ARG_STRING | kListForm, 1},
    {L"TIME", GV_ARG_TIME, 1},         {L"TIMELIST", GV_ARG_TIME | kListForm, 1},
};

const GVKeywordEntry gvTableWebServiceKeywords[9] = {
    {L"ASSEMBLY", kWsAssembly, 1},
    {L"CLASSNAME", kWsClassName, 1},
    {L"INPUTPARMS", kWsInputParms, 1},
    {L"METHOD", kWsMethod, 1},
    {L"METHODDEFINITION", kWsMethodDefinition, 1},
    {L"NAMESPACE", kWsNamespace, 1},
    {L"RESULTSETPARM", kWsResultSetParm, 1},
    {L"STRUCTURENAME", kWsStructureName, 1},
    {L"WSDL", kWsWsdl, 1},
};

const GVKeywordEntry gvTableMappingKeywords[9] = {
    {L"COLUMN", kMapColumn, 1}, {L"COMPUTE", kMapCompute, 1}, {L"EXPRESSION", kMapExpression, 1},
    {L"IN", kMapIn, 1},         {L"INOUT", kMapInOut, 1},     {L"NEW", kMapNew, 1},
    {L"ORIG", kMapOrig, 1},     {L"OUT", kMapOut, 1},         {L"UNUSED", kMapUnused, 1},
};

namespace {

template <size_t N>
int16_t lookup(const wchar_t* word, const GVKeywordEntry (&table)[N]) {
  return gvLookupKeyword(word, table, static_cast<int16_t>(N));
}

// Takes a word and looks it up: the token, -1 for an unknown word (consumed), -2
// when no word follows.
template <size_t N>
int16_t takeWord(GVCompileContext* context, const GVKeywordEntry (&table)[N]) {
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) return -2;
  const int16_t token = lookup(word->text, table);
  // The word is used up whether it was known or not. A caller that wants to leave an unknown word
  // for the next reader, as gvSyntaxTakeWebService does, takes the word and looks it up itself.
  gvSyntaxDrop(context, word);
  return token;
}

KCPOOL poolOf(GVCompileContext* context) { return context->pool; }

// Clears the caller's pointer as well, so a second call on the same slot does nothing. dropParse
// leans on this: it frees whatever the parse state still holds, and a text freed earlier has left
// a null behind.
void freeText(GVCompileContext* context, wchar_t*& text) {
  if (text) KcPoolFree(poolOf(context), text);
  text = nullptr;
}

// Replaces a kept text by a newly taken one; false when no string follows.
bool takeStringInto(GVCompileContext* context, wchar_t*& slot) {
  // The new text is taken before the old one goes, so a failed read leaves the slot as it was. An
  // attribute given twice keeps its last text.
  wchar_t* text = gvSyntaxTakeString(context);
  if (!text) return false;
  freeText(context, slot);
  slot = text;
  return true;
}

// The value is written even when the read fails, so callers go by the result alone.
bool takeBoolean(GVCompileContext* context, int& value) {
  int16_t error = 0;
  value = gvSyntaxTakeBoolean(context, &error);
  return error == 0;
}

// Zeroed, so that a group given up halfway can be freed field by field: the texts not read yet are
// null.
void* compileAlloc(GVCompileContext* context, size_t bytes) {
  void* block = KcPoolAlloc(context->pool, bytes, context->sub);
  if (block) memset(block, 0, bytes);
  return block;
}

// A missing instance gives null just as exhausted memory does, which leaves callers one failure to
// handle.
void* instanceAlloc(GVCompileContext* context, size_t bytes) {
  return context->instance ? gvInstanceAlloc(context->instance, bytes) : nullptr;
}

// Frees whatever the entry still holds: all of it for a refused group, nothing once gvCompileTable
// has moved the entry into the record and reset it. The compute field is still plain text at this
// stage, hence the cast.
void freeParsedColumn(GVCompileContext* context, GVParsedColumn* parsed) {
  if (!parsed) return;
  GVColumnEntry& e = parsed->entry;
  for (wchar_t** text :
       {&e.name, &e.dbName, &e.dbAlias, &e.initial, &e.valuesText, reinterpret_cast<wchar_t**>(&e.compute),
        &parsed->validationText, &parsed->validationMessageText})
    freeText(context, *text);
  KcPoolFree(context->pool, parsed);
}

// Clears as well as sets, so the last of repeated attributes counts: a key attribute that is true
// and then false leaves GV_COLF_KEY off.
void setFlag(uint16_t& flags, uint16_t bit, int on) {
  if (on) flags |= bit;
  else flags &= static_cast<uint16_t>(~bit);
}

// Only the texts go. resultSetParm keeps its value here, and gvSyntaxTakeWebService sets it anew
// for each group it reads.
void freeWebServiceTexts(GVCompileContext* context, GVWebServiceDesc& ws) {
  for (wchar_t** text : {&ws.assembly, &ws.nameSpace, &ws.className, &ws.method, &ws.methodDefinition,
                         &ws.structureName, &ws.inputParms, &ws.wsdl})
    freeText(context, *text);
}

// For an expression mapping columnName holds the text of the expression, so text and tree go
// together here.
void freeMappings(GVCompileContext* context, GVMethodArgumentList* list) {
  if (!list) return;
  for (uint16_t i = 0; i < list->count; ++i) {
    freeText(context, list->entries[i].columnName);
    freeText(context, list->entries[i].argumentName);
    gvExprFreeTree(context->pool, list->entries[i].expression);
  }
  KcPoolFree(context->pool, list);
}

// An expression context over the instance's current table (or no columns), for
// the expressions of argument mappings.
GVExprContext* temporaryContext(GVCompileContext* context) {
  // While a section is being read this is still the table from before it, because gvCompileTable
  // installs the new record only after all attributes are read. On a first compile there is none,
  // and the expressions are parsed with no columns.
  GVInstance* instance = context->instance;
  GVTableData* data = instance ? instance->rowData : nullptr;
  std::vector<GVExprColumnSource> columns;
  // A computed column keeps its place but goes in without a name, so the positions of the columns
  // after it still agree with their numbers.
  if (data)
    for (int c = 1; c <= data->ColumnCount(); ++c)
      columns.push_back({data->columns[c].type, data->columns[c].IsComputed() ? nullptr : data->columns[c].name,
                         data->columns[c].size});
  GVExprContextSetup setup = gvExprContextSetupOf(instance);
  setup.columnCount = static_cast<uint16_t>(columns.size());
  setup.columns = columns.empty() ? nullptr : columns.data();
  setup.retrieveArgs = data ? data->retrieveArgs : nullptr;
  return gvExprContextInit(setup, nullptr);
}

}  // namespace

// --- column groups ------------------------------------------------------------------

GVParsedColumn* gvSyntaxTakeColumn(GVCompileContext* context, int workColumn) {
  (void)workColumn;  // a work column reads like a column
  // Takes one parenthesized group of attributes in any order and returns a block the caller owns.
  // It gives null for a missing "(", an unknown attribute, a bad value or an incomplete group. The
  // tokens read by then are used up, so the caller cannot try another reading.
  if (!context || !context->instance || !gvSyntaxTakeToken(context, KC_LEX_OPEN)) return nullptr;
  auto* parsed = static_cast<GVParsedColumn*>(compileAlloc(context, sizeof(GVParsedColumn)));
  if (!parsed) return nullptr;
  GVColumnEntry& e = parsed->entry;
  bool typed = false;
  // A column takes part in the where clause unless the group says otherwise, while the stored
  // flag, GV_COLF_NOT_IN_WHERE, says the reverse. Starting at 1 and inverting after the loop makes
  // an absent attribute and a true one the same: the flag stays clear.
  int whereClause = 1;
  bool ok = true;
  while (ok && KcLexNextKind(context->scanner) == KC_LEX_WORD) {
    const int16_t keyword = takeWord(context, gvTableColumnKeywords);
    if (keyword < 0 || !gvSyntaxTakeEquals(context)) {
      ok = false;
      break;
    }
    int flag = 0;
    switch (keyword) {
      case kColBinaryHex:
        ok = takeBoolean(context, flag);
        setFlag(e.flags, GV_COLF_BINARYHEX, flag);
        break;
      case kColCriteriaDialog:
        ok = takeBoolean(context, flag);
        setFlag(e.flags, GV_COLF_CRITERIA_DIALOG, flag);
        break;
      case kColIdentity:
        ok = takeBoolean(context, flag);
        setFlag(e.flags, GV_COLF_IDENTITY, flag);
        break;
      case kColKey:
        ok = takeBoolean(context, flag);
        setFlag(e.flags, GV_COLF_KEY, flag);
        break;
      case kColUpdate:
        ok = takeBoolean(context, flag);
        setFlag(e.flags, GV_COLF_UPDATABLE, flag);
        break;
      case kColUpdateWhereClause:
        ok = takeBoolean(context, whereClause);
        break;
      case kColCompute: {
        wchar_t* text = reinterpret_cast<wchar_t*>(e.compute);
        ok = takeStringInto(context, text);
        e.compute = text;
        break;
      }
      case kColDbAlias:
        ok = takeStringInto(context, e.dbAlias);
        break;
      case kColDbName:
        ok = takeStringInto(context, e.dbName);
        break;
      case kColInitial:
        ok = takeStringInto(context, e.initial);
        break;
      case kColValidation:
        ok = takeStringInto(context, parsed->validationText);
        break;
      case kColValidationMsg:
        ok = takeStringInto(context, parsed->validationMessageText);
        break;
      case kColValues:
        ok = takeStringInto(context, e.valuesText);
        break;
      case kColId: {
        // The id has to be an integer but is not kept; readAttributes numbers the columns by their
        // order in the section.
        int32_t ignored = 0;
        ok = gvSyntaxTakeInteger(context, &ignored) == 0;
        break;
      }
      case kColName: {
        wchar_t* name = nullptr;
        // A name may be a bare word or a string, and only the bare word goes through
        // gvSyntaxTakeNameLower.
        if (KcLexNextKind(context->scanner) == KC_LEX_WORD) {
          int16_t error = 0;
          name = gvSyntaxTakeNameLower(context, &error);
        } else {
          name = gvSyntaxTakeString(context);
        }
        ok = name != nullptr;
        if (ok) {
          freeText(context, e.name);
          e.name = name;
        }
        break;
      }
      case kColType: {
        const int16_t type = takeWord(context, gvTableTypeWords);
        if (type < 0) {
          ok = false;
          break;
        }
        e.type = static_cast<uint8_t>(type);
        typed = true;
        switch (type) {
          case GV_COL_CHAR:
          case GV_COL_DECIMAL: {
            int32_t n = 0;
            // The upper limit leaves room for the + 1 of the char size, which would overflow at
            // 0x7FFFFFFF. A char length of 20 gives size 21. A decimal with 2 gives decimals 2 and
            // size 16; one with 40 is cut to 30 decimals, not refused.
            ok = gvSyntaxTakeInteger(context, &n) == 0 && n >= 0 && n < 0x7FFFFFFF;
            if (type == GV_COL_CHAR) {
              e.size = n + 1;
            } else {
              e.decimals = static_cast<uint8_t>(n > 30 ? 30 : n);
              e.size = 16;
            }
            break;
          }
          case GV_COL_NUMBER:
            e.size = 8;
            break;
          case GV_COL_DATETIME:
          case GV_COL_DATE:
          case GV_COL_TIME:
            e.size = 12;
            break;
          case GV_COL_REAL:
          case GV_COL_LONG:
          case GV_COL_ULONG:
            e.size = 4;
            break;
          default:
            e.size = 0;
            break;  // timestamp, blob
        }
        break;
      }
      default:
        ok = false;
        break;
    }
  }
  // A computed column needs neither a type nor a database name, any other column needs both. A
  // column without a name passes.
  if (ok) ok = (typed || e.compute) && (e.dbName || e.compute);
  if (ok) ok = gvSyntaxTakeToken(context, KC_LEX_CLOSE) != 0;
  if (!ok) {
    freeParsedColumn(context, parsed);
    return nullptr;
  }
  setFlag(e.flags, GV_COLF_NOT_IN_WHERE, !whereClause);
  // Done after the whole group is read, so a type, size or decimals written beside compute has no
  // effect, whichever of them came first.
  if (e.compute) {
    // The type of a computed column comes from its expression, compiled at the end.
    e.type = GV_COL_PENDING;
    e.size = 0;
    e.decimals = 0;
  }
  return parsed;
}

// --- retrieval arguments ------------------------------------------------------------

GVRetrieveArgList* gvSyntaxTakeArguments(GVCompileContext* context) {
  // Reads a list such as (("region", string), ("ids", numberlist)), which gives two entries: a
  // string with listFlag 0 and a number with listFlag 1. An empty "()" gives a list with count 0,
  // so null means failure and nothing else.
  if (!context || !context->instance || !gvSyntaxTakeToken(context, KC_LEX_OPEN)) return nullptr;
  std::vector<GVRetrieveArg> args;
  bool ok = true;
  // The list keeps its count in 16 bits. After 65535 entries the loop stops in front of the next
  // "(", and the test for the closing ")" then refuses the whole group.
  while (ok && KcLexNextKind(context->scanner) == KC_LEX_OPEN && args.size() < 0xFFFF) {
    gvSyntaxTakeToken(context, KC_LEX_OPEN);
    GVRetrieveArg arg = {};
    arg.name = gvSyntaxTakeString(context);
    int16_t type = -1;
    ok = arg.name && gvSyntaxTakeComma(context) && (type = takeWord(context, gvTableArgumentTypeWords)) >= 0;
    if (ok) {
      arg.type = static_cast<uint16_t>(type & 0xFF);
      arg.listFlag = (type & kListForm) ? 1 : 0;
      // The third part is optional, but once its comma is read a string has to follow.
      if (gvSyntaxTakeComma(context)) ok = (arg.secondText = gvSyntaxTakeString(context)) != nullptr;
    }
    if (ok) ok = gvSyntaxTakeToken(context, KC_LEX_CLOSE) != 0;
    // The entry goes in even when reading it failed, because the failure path below frees texts
    // only through this vector.
    args.push_back(arg);
    // The result is not looked at, so a comma between two entries may be missing and one after the
    // last is accepted. The mapping list differs: there a missing comma ends the list.
    if (ok) gvSyntaxTakeComma(context);
  }
  if (ok) ok = gvSyntaxTakeToken(context, KC_LEX_CLOSE) != 0;
  GVRetrieveArgList* list = nullptr;
  if (ok) {
    // Room for one entry is allocated even when there are none.
    const size_t bytes =
        offsetof(GVRetrieveArgList, entries) + sizeof(GVRetrieveArg) * (args.empty() ? 1 : args.size());
    list = static_cast<GVRetrieveArgList*>(instanceAlloc(context, bytes));
  }
  if (!list) {
    for (GVRetrieveArg& arg : args) {
      freeText(context, arg.name);
      freeText(context, arg.secondText);
    }
    return nullptr;
  }
  list->count = static_cast<uint16_t>(args.size());
  // The plain copy hands the text pointers to the list. From here on the list owns them, and the
  // vector goes without freeing anything.
  for (size_t i = 0; i < args.size(); ++i) list->entries[i] = args[i];
  return list;
}

// --- update method argument mappings -------------------------------------------------

GVMethodArgumentList* gvSyntaxTakeMethodArguments(GVCompileContext* context) {
  // Reads a list of mappings such as ("id", column=("cust_id", orig, in)): the argument name, then
  // the source with what belongs to it. As with the retrieval arguments, "()" gives an empty list
  // and null means failure.
  if (!context || !context->instance || !gvSyntaxTakeToken(context, KC_LEX_OPEN)) return nullptr;
  std::vector<GVMethodArgument> maps;
  bool ok = true;
  auto freeAll = [&] {
    for (GVMethodArgument& m : maps) {
      freeText(context, m.columnName);
      freeText(context, m.argumentName);
      gvExprFreeTree(context->pool, m.expression);
    }
  };
  while (ok && KcLexNextKind(context->scanner) == KC_LEX_OPEN && maps.size() < 0xFFFF) {
    gvSyntaxTakeToken(context, KC_LEX_OPEN);
    // Added before anything is read into it, so freeAll reaches the texts of a half-read mapping
    // too. The reference taken next stays valid because the vector does not grow again until the
    // next turn of the loop.
    maps.push_back({});
    GVMethodArgument& m = maps.back();
    m.argumentName = gvSyntaxTakeString(context);
    ok = m.argumentName && gvSyntaxTakeComma(context);
    // After a missing name or comma the source is -1, which ends in the default case and keeps ok
    // false without reading further.
    const int16_t source = ok ? takeWord(context, gvTableMappingKeywords) : -1;
    switch (source) {
      case kMapColumn: {
        m.source = GV_MAP_COLUMN;
        ok = gvSyntaxTakeEquals(context) && gvSyntaxTakeToken(context, KC_LEX_OPEN) &&
             (m.columnName = gvSyntaxTakeString(context)) != nullptr && gvSyntaxTakeComma(context);
        // The version and direction lookups are skipped once something has failed, and the -1 put
        // in their place matches none of the accepted tokens. The values written to m in that case
        // do not matter, as the mapping is freed.
        const int16_t version = ok ? takeWord(context, gvTableMappingKeywords) : -1;
        ok = ok && (version == kMapOrig || version == kMapNew) && gvSyntaxTakeComma(context);
        m.version = version == kMapOrig ? GV_MAP_ORIGINAL : GV_MAP_NEW;
        const int16_t direction = ok ? takeWord(context, gvTableMappingKeywords) : -1;
        ok = ok && (direction == kMapIn || direction == kMapOut || direction == kMapInOut);
        m.direction = direction == kMapIn ? GV_MAP_IN : direction == kMapOut ? GV_MAP_OUT : GV_MAP_INOUT;
        ok = ok && gvSyntaxTakeToken(context, KC_LEX_CLOSE);
        break;
      }
      case kMapCompute:
        m.source = GV_MAP_COMPUTE;
        ok = gvSyntaxTakeEquals(context) && gvSyntaxTakeToken(context, KC_LEX_OPEN) &&
             (m.columnName = gvSyntaxTakeString(context)) != nullptr && gvSyntaxTakeToken(context, KC_LEX_CLOSE);
        break;
      case kMapExpression: {
        m.source = GV_MAP_EXPRESSION;
        // The text is kept beside the tree so that the writer can give it back.
        ok = gvSyntaxTakeEquals(context) && gvSyntaxTakeToken(context, KC_LEX_OPEN) &&
             (m.columnName = gvSyntaxTakeString(context)) != nullptr && gvSyntaxTakeToken(context, KC_LEX_CLOSE);
        // The tree is not tested. When the text does not parse or no context can be made, the
        // mapping stays in the list with its text and a null tree, and the compile goes on.
        if (ok) {
          if (GVExprContext* temporary = temporaryContext(context)) {
            wchar_t error[GV_EXPR_ERROR_SIZE];
            temporary->text = m.columnName;
            m.expression = gvExprParse(temporary, GV_EXPR_NO_KEYWORD, 0, error);
            // The text belongs to the mapping, so the context lets go of it before it is freed.
            temporary->text = nullptr;
            gvExprContextFree(temporary);
          }
        }
        break;
      }
      case kMapUnused:
        m.source = GV_MAP_UNUSED;
        break;
      default:
        ok = false;
        break;
    }
    if (ok) ok = gvSyntaxTakeToken(context, KC_LEX_CLOSE) != 0;
    if (ok && !gvSyntaxTakeComma(context)) break;  // an element without "," is the last
  }
  if (ok) ok = gvSyntaxTakeToken(context, KC_LEX_CLOSE) != 0;
  GVMethodArgumentList* list = nullptr;
  if (ok) {
    const size_t bytes =
        offsetof(GVMethodArgumentList, entries) + sizeof(GVMethodArgument) * (maps.empty() ? 1 : maps.size());
    list = static_cast<GVMethodArgumentList*>(instanceAlloc(context, bytes));
  }
  if (!list) {
    freeAll();
    return nullptr;
  }
  list->count = static_cast<uint16_t>(maps.size());
  for (size_t i = 0; i < maps.size(); ++i) list->entries[i] = maps[i];
  return list;
}

// --- web-service groups, method kinds, crosstab data ----------------------------------

int gvSyntaxTakeWebService(GVCompileContext* context, GVWebServiceDesc* ws) {
  // Returns 0 on every way out: a group that breaks off is not reported but leaves in ws what was
  // read so far. readAttributes then goes on at the token where the reading stopped.
  if (!context || !ws) return 0;
  bool resultSetRead = false;
  if (!gvSyntaxTakeToken(context, KC_LEX_OPEN)) {
    ws->resultSetParm = -1;
    return 0;
  }
  while (KcLexNextKind(context->scanner) == KC_LEX_WORD) {
    KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
    const int16_t keyword = word ? lookup(word->text, gvTableWebServiceKeywords) : -1;
    if (keyword < 0) {
      // Given back rather than dropped, so the section reader meets the same word next and looks
      // it up in its own table.
      gvSyntaxPushBack(context, word);
      break;
    }
    gvSyntaxDrop(context, word);
    if (!gvSyntaxTakeEquals(context)) break;
    if (keyword == kWsResultSetParm) {
      int32_t value = 0;
      if (gvSyntaxTakeInteger(context, &value) != 0) break;
      ws->resultSetParm = value;
      resultSetRead = true;
      continue;
    }
    wchar_t** slot = nullptr;
    switch (keyword) {
      case kWsAssembly:
        slot = &ws->assembly;
        break;
      case kWsClassName:
        slot = &ws->className;
        break;
      case kWsInputParms:
        slot = &ws->inputParms;
        break;
      case kWsMethod:
        slot = &ws->method;
        break;
      case kWsMethodDefinition:
        slot = &ws->methodDefinition;
        break;
      case kWsNamespace:
        slot = &ws->nameSpace;
        break;
      case kWsStructureName:
        slot = &ws->structureName;
        break;
      default:
        slot = &ws->wsdl;
        break;
    }
    if (!takeStringInto(context, *slot)) break;
  }
  // A group without the attribute sets -1 even when ws held a number before, so no value carries
  // over from an earlier group.
  if (!resultSetRead) ws->resultSetParm = -1;
  gvSyntaxTakeToken(context, KC_LEX_CLOSE);
  return 0;
}

// The -1 for a missing or unknown word is also what MethodParse holds when no kind was given.
// readAttributes therefore refuses the section on it instead of storing it.
int gvSyntaxTakeMethodKind(GVCompileContext* context) {
  KcLexToken* word = context ? gvSyntaxTake(context, KC_LEX_WORD) : nullptr;
  if (!word) return -1;
  int kind = -1;
  if (_wcsicmp(word->text, L"SQL") == 0) kind = GV_METHOD_SQL;
  else if (_wcsicmp(word->text, L"SP") == 0) kind = GV_METHOD_PROCEDURE;
  else if (wcscmp(word->text, L"WS") == 0) kind = GV_METHOD_WEBSERVICE;
  gvSyntaxDrop(context, word);
  return kind;
}

GVTextList* gvSyntaxTakeCrosstabData(GVCompileContext* context, int index, GVTextList* list) {
  // The upper limit keeps index + 1 within the 16-bit count of the list.
  if (!context || index < 0 || index >= 0xFFFF) return nullptr;
  wchar_t* text = gvSyntaxTakeString(context);
  if (!text) return nullptr;
  const int count = list ? list->count : 0;
  // The list grows to exactly the index asked for. With 2 texts and index 4 a new list of 5 is
  // made, texts 0 and 1 move over, 2 and 3 stay null and 4 gets the new text. The old block goes
  // only after the new one exists, so on failure the caller's list is still whole.
  if (index >= count) {
    const size_t bytes = offsetof(GVTextList, texts) + sizeof(wchar_t*) * static_cast<size_t>(index + 1);
    auto* grown = static_cast<GVTextList*>(instanceAlloc(context, bytes));
    if (!grown) {
      freeText(context, text);
      return nullptr;
    }
    for (int i = 0; i < count; ++i) grown->texts[i] = list->texts[i];
    grown->count = static_cast<uint16_t>(index + 1);
    if (list) KcPoolFree(context->pool, list);
    list = grown;
  }
  // Null in a slot that was just added, so this frees something only when an index is given a
  // second time.
  freeText(context, list->texts[index]);
  list->texts[index] = text;
  return list;
}

// Moves the description into blocks of the instance and empties the parsed one, so a later
// freeWebServiceTexts on it finds nothing. The old texts of out are overwritten without being
// freed, so out has to be new or empty. A text that was not given stays null and does not become
// an empty one.
void gvCopyWebServiceDesc(GVCompileContext* context, GVWebServiceDesc* out, GVWebServiceDesc* parsed) {
  if (!context || !out || !parsed) return;
  GVWebServiceDesc copy = {};
  wchar_t* GVWebServiceDesc::*fields[] = {&GVWebServiceDesc::assembly,         &GVWebServiceDesc::nameSpace,
                                          &GVWebServiceDesc::className,        &GVWebServiceDesc::method,
                                          &GVWebServiceDesc::methodDefinition, &GVWebServiceDesc::structureName,
                                          &GVWebServiceDesc::inputParms,       &GVWebServiceDesc::wsdl};
  for (auto field : fields) {
    copy.*field = parsed->*field ? gvInstanceStrDup(context->instance, parsed->*field) : nullptr;
    freeText(context, parsed->*field);
  }
  copy.resultSetParm = parsed->resultSetParm;
  *out = copy;
}

// --- bind variables -------------------------------------------------------------------

wchar_t* gvExtractBindVariables(GVCompileContext* context, GVTableData* data, const wchar_t* sql) {
  // Replaces each bind variable of the statement by the character 0x0001 and keeps the names in
  // data->bindVariables in the order of the markers. From "a = :x and b = ':y'" it makes a text
  // with one marker after "a = " and the single name ":x"; the colon inside the quotes is plain
  // text. A name used twice gets two entries. The result is a new text of the instance.
  if (!context || !data || !sql) return nullptr;
  enum { kNormal, kBind, kString, kComment } state = kNormal;
  std::wstring out;
  std::vector<std::wstring> names;
  std::wstring name;
  const size_t length = wcslen(sql);
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const wchar_t c = sql[i];
    if (state == kBind) {
      // Characters beyond GV_BIND_NAME_MAX, which counts the colon too, are left out of the name
      // but still read past, so they do not end up in the statement.
      if (IsCharAlphaNumericW(c) || c == L'_' || c == L'$') {
        if (name.size() < GV_BIND_NAME_MAX) name += c;
        continue;
      }
      // The name ends at the first character that cannot belong to it, and that character may
      // itself start something. In ":a:b" the second colon closes ":a" and then opens ":b".
      names.push_back(name);
      out += L'\x0001';
      state = kNormal;  // this character is handled as normal text
    }
    switch (state) {
      case kNormal:
        // At the last character the look ahead meets the terminating null, which matches none of
        // the tests, so the scan stays within the text.
        if (c == L'/' && sql[i + 1] == L'*') {
          out += L"/*";
          ++i;
          state = kComment;
        } else if (c == L'\'') {
          out += c;
          // A colon opens a name only in front of a letter, so 12:30 outside quotes stays as it
          // is.
          state = kString;
        } else if (c == L':' && IsCharAlphaW(sql[i + 1])) {
          name.assign(1, L':');
          state = kBind;
        } else {
          out += c;
        }
        break;
      case kString:
        out += c;
        if (c == L'\'') {
          // Two quotes in a row are one quote inside the string and do not end it, so in 'it''s
          // :x' the :x is still string text.
          if (sql[i + 1] == L'\'') {
            out += L'\'';
            ++i;
          } else {
            state = kNormal;
          }
        }
        break;
      case kComment:
        out += c;
        if (c == L'*' && sql[i + 1] == L'/') {
          out += L'/';
          ++i;
          state = kNormal;
        }
        break;
      default:
        break;
    }
  }
  // A name that runs to the end of the statement has no following character to close it, so it is
  // closed here.
  if (state == kBind) {
    names.push_back(name);
    out += L'\x0001';
  }
  // A record that already had a statement loses the old names before it gets the new ones. When
  // the new statement has no names the list stays null, which gvBindVariablesToArguments takes as
  // success.
  if (GVBindVariableList* old = data->bindVariables) {
    for (uint16_t i = 0; i < old->count; ++i) KcPoolFree(context->pool, old->entries[i].name);
    KcPoolFree(context->pool, old);
    data->bindVariables = nullptr;
  }
  if (!names.empty()) {
    const size_t count = names.size() > 0xFFFF ? 0xFFFF : names.size();
    auto* list = static_cast<GVBindVariableList*>(
        instanceAlloc(context, offsetof(GVBindVariableList, entries) + sizeof(GVBindVariable) * count));
    if (list) {
      list->count = static_cast<uint16_t>(count);
      for (size_t i = 0; i < count; ++i) {
        list->entries[i].name = gvInstanceStrDup(context->instance, names[i].c_str());
        // Marks the name as not yet tied to an argument; gvBindVariablesToArguments puts the index
        // in.
        list->entries[i].argumentIndex = -1;
      }
    }
    data->bindVariables = list;
  }
  return gvInstanceStrDup(context->instance, out.c_str());
}

int gvBindVariablesToArguments(GVCompileContext*, GVTableData* data) {
  // Ties every bind variable to the retrieval argument of its name. The result is 1 when each one
  // was found or there are none, and 0 when one has no argument. Both data->bindVariables and
  // data->retrieveArgs have to be in place before the call.
  if (!data) return 0;
  GVBindVariableList* binds = data->bindVariables;
  if (!binds || binds->count == 0) return 1;
  GVRetrieveArgList* args = data->retrieveArgs;
  if (!args || args->count == 0) return 0;
  for (uint16_t b = 0; b < binds->count; ++b) {
    GVBindVariable& bind = binds->entries[b];
    // Kept names begin with their colon and argument names do not, so the first character is
    // skipped: ":Region" finds the argument "region", as letter case does not count.
    const wchar_t* name = bind.name ? bind.name + 1 : L"";
    bind.argumentIndex = -1;
    for (uint16_t a = 0; a < args->count; ++a) {
      if (args->entries[a].name && _wcsicmp(args->entries[a].name, name) == 0) {
        bind.argumentIndex = static_cast<int16_t>(a);
        break;
      }
    }
    // The first variable without an argument ends the work, and the entries after it are left as
    // they were.
    if (bind.argumentIndex < 0) return 0;
  }
  return 1;
}

void gvResolveMethodArguments(GVTableData* data, GVMethodArgumentList* list) {
  // Puts column numbers to the column names of the mappings. A name that fits no column leaves
  // m.column unchanged and is not reported.
  if (!data || !list || data->ColumnCount() < 1) return;
  // The request code of the host transaction is the database interface's; without
  // a host transaction names compare exactly.
  const bool exact = data->hostTransaction == nullptr;
  auto same = [exact](const wchar_t* a, const wchar_t* b) {
    return a && b && (exact ? wcscmp(a, b) : _wcsicmp(a, b)) == 0;
  };
  for (uint16_t i = 0; i < list->count; ++i) {
    GVMethodArgument& m = list->entries[i];
    // A compute or expression mapping keeps another kind of text in columnName, which could match
    // a column by chance.
    if (m.source == GV_MAP_COMPUTE || m.source == GV_MAP_EXPRESSION || m.source == GV_MAP_UNUSED) continue;
    // The loop goes on after a match, so when columns 2 and 5 both fit the name, 5 is kept.
    // Database name and column name count equally.
    for (int c = 1; c <= data->ColumnCount(); ++c)
      if (same(m.columnName, data->columns[c].dbName) || same(m.columnName, data->columns[c].name))
        m.column = static_cast<uint16_t>(c);
  }
}

// --- the section --------------------------------------------------------------------

namespace {

// What one statement kind's method keywords collected.
struct MethodParse {
  int kind = -1;  // from the kind keyword; -1 not given
  bool webServiceGiven = false;
  wchar_t* name = nullptr;
  GVWebServiceDesc webService = {};
  GVMethodArgumentList* arguments = nullptr;

  // A method name or an argument list alone does not count. No method is built from them then, and
  // dropParse frees them.
  bool Given() const { return kind >= 0 || webServiceGiven; }
};

// Owns everything read from the section until it moves into the table record. Whoever moves a
// pointer out has to clear it here, or dropParse frees what the record still uses.
struct SectionParse {
  // The column with number c is at position c - 1.
  std::vector<GVParsedColumn*> columns;
  GVRetrieveArgList* arguments = nullptr;
  GVTextList* crosstab = nullptr;
  uint16_t storage = 0;
  // methodOf and the slots array in gvCompileTable both go by this order, so the three have to
  // change together.
  MethodParse methods[3];  // delete, insert, update
  wchar_t* filter = nullptr;
  wchar_t* language = nullptr;
  wchar_t* procedure = nullptr;
  wchar_t* retrieve = nullptr;
  wchar_t* unbound = nullptr;
  wchar_t* sort = nullptr;
  wchar_t* sortSequence = nullptr;
  wchar_t* updateTable = nullptr;
  int asNeeded = 0;
  int keyInPlace = 0;
  int32_t updateWhere = 0;
  bool webServiceGiven = false;
  GVWebServiceDesc webService = {};
};

void freeArguments(GVCompileContext* context, GVRetrieveArgList* args) {
  if (!args) return;
  for (uint16_t i = 0; i < args->count; ++i) {
    freeText(context, args->entries[i].name);
    freeText(context, args->entries[i].secondText);
  }
  KcPoolFree(context->pool, args);
}

// The update keywords have no cases of their own. Any keyword that is not a delete or insert one
// gets the update method, so only method keywords may be passed in.
MethodParse* methodOf(SectionParse& s, int16_t keyword) {
  switch (keyword) {
    case GV_TBLKW_DELETE_METHOD:
    case GV_TBLKW_DELETE_ARGUMENTS:
    case GV_TBLKW_DELETE_TYPE:
    case GV_TBLKW_DELETE_WEBSERVICE:
      return &s.methods[0];
    case GV_TBLKW_INSERT_METHOD:
    case GV_TBLKW_INSERT_ARGUMENTS:
    case GV_TBLKW_INSERT_TYPE:
    case GV_TBLKW_INSERT_WEBSERVICE:
      return &s.methods[1];
    default:
      return &s.methods[2];
  }
}

// Reads the attributes up to the first token that is not a word; false on error.
bool readAttributes(GVCompileContext* context, SectionParse& s) {
  // Every error returns at once with no cleanup here, because what was read so far hangs on s and
  // CompileCleanup frees it.
  while (KcLexNextKind(context->scanner) == KC_LEX_WORD) {
    const int16_t keyword = takeWord(context, gvTableKeywords);
    if (keyword < 0) return false;
    int32_t index = 0;
    if (gvSyntaxTakeToken(context, KC_LEX_OPEN)) {
      // Only CROSSTABDATA carries an index; for the others the "=" check fails.
      if (keyword == GV_TBLKW_CROSSTABDATA &&
          (gvSyntaxTakeInteger(context, &index) != 0 || !gvSyntaxTakeToken(context, KC_LEX_CLOSE)))
        return false;
    }
    if (!gvSyntaxTakeEquals(context)) return false;
    bool ok = true;
    switch (keyword) {
      case GV_TBLKW_ARGUMENTS: {
        GVRetrieveArgList* args = gvSyntaxTakeArguments(context);
        ok = args != nullptr;
        if (ok) {
          freeArguments(context, s.arguments);
          s.arguments = args;
        }
        break;
      }
      case GV_TBLKW_COLUMN:
      case GV_TBLKW_WORKCOLUMN: {
        GVParsedColumn* column = gvSyntaxTakeColumn(context, keyword == GV_TBLKW_WORKCOLUMN);
        if (!column) return false;
        // Stored before it is numbered, so the first column gets number 1 and agrees with
        // data->columns, where entry 0 is the row header. Storing it first also lets dropParse
        // free a work column, which is refused just below.
        s.columns.push_back(column);
        column->entry.number = static_cast<int32_t>(s.columns.size());
        // A work column is parsed and numbered, but the section does not accept it.
        if (keyword == GV_TBLKW_WORKCOLUMN) return false;
        break;
      }
      case GV_TBLKW_CROSSTABDATA: {
        GVTextList* list = gvSyntaxTakeCrosstabData(context, index, s.crosstab);
        ok = list != nullptr;
        if (ok) s.crosstab = list;
        break;
      }
      case GV_TBLKW_DATA: {
        // The string is required but nothing of it is kept.
        wchar_t* ignored = gvSyntaxTakeString(context);
        ok = ignored != nullptr;
        freeText(context, ignored);
        break;
      }
      case GV_TBLKW_DATA_STORAGE: {
        KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
        ok = word != nullptr;
        if (ok) {
          if (_wcsicmp(word->text, L"memory") == 0) s.storage = 0;
          else if (_wcsicmp(word->text, L"disk") == 0) s.storage = 1;
          else ok = false;
          gvSyntaxDrop(context, word);
        }
        break;
      }
      case GV_TBLKW_DELETE_ARGUMENTS:
      case GV_TBLKW_INSERT_ARGUMENTS:
      case GV_TBLKW_UPDATE_ARGUMENTS: {
        GVMethodArgumentList* list = gvSyntaxTakeMethodArguments(context);
        ok = list != nullptr;
        if (ok) {
          MethodParse* m = methodOf(s, keyword);
          freeMappings(context, m->arguments);
          m->arguments = list;
        }
        break;
      }
      case GV_TBLKW_DELETE_METHOD:
      case GV_TBLKW_INSERT_METHOD:
      case GV_TBLKW_UPDATE_METHOD:
        ok = takeStringInto(context, methodOf(s, keyword)->name);
        break;
      case GV_TBLKW_DELETE_TYPE:
      case GV_TBLKW_INSERT_TYPE:
      case GV_TBLKW_UPDATE_TYPE: {
        const int kind = gvSyntaxTakeMethodKind(context);
        ok = kind >= 0;
        if (ok) methodOf(s, keyword)->kind = kind;
        break;
      }
      case GV_TBLKW_DELETE_WEBSERVICE:
      case GV_TBLKW_INSERT_WEBSERVICE:
      case GV_TBLKW_UPDATE_WEBSERVICE: {
        MethodParse* m = methodOf(s, keyword);
        // A second group replaces the first as a whole. Without this, texts that the second group
        // leaves out would remain from the first.
        freeWebServiceTexts(context, m->webService);
        gvSyntaxTakeWebService(context, &m->webService);
        m->webServiceGiven = true;
        break;
      }
      case GV_TBLKW_WEBSERVICE:
        freeWebServiceTexts(context, s.webService);
        gvSyntaxTakeWebService(context, &s.webService);
        s.webServiceGiven = true;
        break;
      case GV_TBLKW_FILTER:
        ok = takeStringInto(context, s.filter);
        break;
      case GV_TBLKW_LANGUAGE:
        ok = takeStringInto(context, s.language);
        break;
      case GV_TBLKW_PROCEDURE:
        ok = takeStringInto(context, s.procedure);
        break;
      case GV_TBLKW_RETRIEVE:
        ok = takeStringInto(context, s.retrieve);
        break;
      case GV_TBLKW_UNBOUND:
        ok = takeStringInto(context, s.unbound);
        break;
      case GV_TBLKW_SORT:
        ok = takeStringInto(context, s.sort);
        break;
      case GV_TBLKW_SORT_SEQUENCE:
        ok = takeStringInto(context, s.sortSequence);
        break;
      case GV_TBLKW_UPDATE:
        ok = takeStringInto(context, s.updateTable);
        break;
      case GV_TBLKW_RETRIEVE_ASNEEDED:
        ok = takeBoolean(context, s.asNeeded);
        break;
      case GV_TBLKW_UPDATEKEYINPLACE:
        ok = takeBoolean(context, s.keyInPlace);
        break;
      case GV_TBLKW_UPDATEWHERE:
        // The lower limit is that of the 16-bit field the value is cast to later, so the cast
        // cannot change it.
        ok = gvSyntaxTakeIntegerIn(context, &s.updateWhere, -32768, 2) == 0;
        break;
      default:  // COLUMNS, GRIDCOLUMNS, SELECT, SELECT.ATTRIBUTE, SQLSELECT: describe-only names
        ok = false;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// A typed value for a text: the parse, or an empty value of the kind keeping the text.
GVExprNode* compileOrEmpty(GVExprContext* exprContext, const wchar_t* text, uint16_t kind) {
  // The error text is dropped, as a text that does not parse does not fail the compile. The empty
  // node has to be made while exprContext->text still points at the text. The pointer is cleared
  // afterwards because the text is freed later while the context may live on.
  wchar_t error[GV_EXPR_ERROR_SIZE];
  exprContext->text = text;
  GVExprNode* node = gvExprParse(exprContext, kind, 0, error);
  if (!node) node = gvExprNewNode(exprContext, kind);
  exprContext->text = nullptr;
  return node;
}

GVUpdateMethod* buildMethod(GVCompileContext* context, GVTableData* data, MethodParse& m) {
  // Takes over from the parse state what the method's kind uses and leaves the rest to dropParse.
  // Null when memory runs out.
  auto* method = static_cast<GVUpdateMethod*>(instanceAlloc(context, sizeof(GVUpdateMethod)));
  if (!method) return nullptr;
  // A web service given without a kind counts as SQL here, so its description is not used and goes
  // with the parse state.
  method->kind = static_cast<uint16_t>(m.kind >= 0 ? m.kind : GV_METHOD_SQL);
  if (method->kind == GV_METHOD_PROCEDURE) {
    // The name moves into the method without a copy, so the parse state has to forget it.
    method->target = m.name;
    m.name = nullptr;
  } else if (method->kind == GV_METHOD_WEBSERVICE) {
    auto* ws = static_cast<GVWebServiceDesc*>(instanceAlloc(context, sizeof(GVWebServiceDesc)));
    if (ws) {
      if (m.webServiceGiven) gvCopyWebServiceDesc(context, ws, &m.webService);
      else ws->resultSetParm = -1;
    }
    method->target = ws;
  }
  method->arguments = m.arguments;
  m.arguments = nullptr;
  // Compares with the columns of the record, so the column entries have to be filled in before
  // methods are built.
  gvResolveMethodArguments(data, method->arguments);
  return method;
}

// The expression columns are the computed columns of the table's tail: the
// columns after the last one that is neither computed nor a blob, where the
// expression context (which sees only the leading columns) never reaches. The
// trailing count is the number of blob columns among them after the first
// computed one, so that the columns from (column count + 1 - trailing count -
// expression count) on are the ones to walk.
void countExpressionColumns(GVTableData* data) {
  // Any data column starts the count over, since only the tail matters. For char, compute, long,
  // compute, blob the long in column 3 resets both counts, column 4 makes one expression and
  // column 5 one trailing blob, so the walk starts at 5 + 1 - 1 - 1 = 4. A blob before the first
  // computed column of the tail is not counted: char, blob, compute, blob, compute gives 2
  // expressions, 1 trailing and a start at 3.
  int expressions = 0, trailing = 0;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const GVColumnEntry& column = data->columns[c];
    if (column.IsComputed()) {
      ++expressions;
    } else if (!column.IsBlob()) {
      expressions = 0;
      trailing = 0;
    } else if (expressions > 0) {
      ++trailing;
    }
  }
  data->expressionCount = static_cast<int16_t>(expressions);
  data->trailingCount = static_cast<int16_t>(trailing);
}

void deleteBuffers(GVTableData* data) {
  // Also called for a record whose buffers were only partly created, hence the test on primary;
  // deleting a null pointer does nothing. The pointers are cleared so that an old record does not
  // keep pointing at buffers that are gone.
  if (!data) return;
  gvQueryFreeCriteria(data);  // the other set of rows is kept there
  if (data->primary) data->primary->FreeRows();
  delete data->primary;
  delete data->deleted;
  delete data->filter;
  data->primary = nullptr;
  data->deleted = nullptr;
  data->filter = nullptr;
}

// Runs after a successful compile too. What remains then are the texts that were copied or
// compiled and those that were passed over, such as a procedure next to a retrieve.
void dropParse(GVCompileContext* context, SectionParse& s) {
  for (GVParsedColumn* column : s.columns) freeParsedColumn(context, column);
  s.columns.clear();
  for (MethodParse& m : s.methods) {
    freeText(context, m.name);
    freeWebServiceTexts(context, m.webService);
    freeMappings(context, m.arguments);
    m.arguments = nullptr;
  }
  freeWebServiceTexts(context, s.webService);
  for (wchar_t** text :
       {&s.filter, &s.language, &s.procedure, &s.retrieve, &s.unbound, &s.sort, &s.sortSequence, &s.updateTable})
    freeText(context, *text);
  freeArguments(context, s.arguments);
  s.arguments = nullptr;
  if (GVTextList* list = s.crosstab) {
    for (uint16_t i = 0; i < list->count; ++i) freeText(context, list->texts[i]);
    KcPoolFree(context->pool, list);
    s.crosstab = nullptr;
  }
}

// The cleanup of a table compile on every way out: the parse state always goes, and
// a new record with its buffers until it is installed in the instance.
class CompileCleanup {
 public:
  // Keeps only a reference to the parse state, so it has to be declared after it: locals are
  // destroyed in reverse order, and the state must still exist when the destructor runs.
  CompileCleanup(GVCompileContext* context, SectionParse& s) : context_(context), s_(s) {}
  CompileCleanup(const CompileCleanup&) = delete;
  CompileCleanup& operator=(const CompileCleanup&) = delete;
  ~CompileCleanup() {
    if (record_) {
      deleteBuffers(record_);
      KcPoolFree(context_->instance->pool, record_);
    }
    dropParse(context_, s_);
  }
  void Hold(GVTableData* record) { record_ = record; }
  // Called once the instance points to the record. From then on the destructor frees only the
  // parse state.
  void Installed() { record_ = nullptr; }

 private:
  GVCompileContext* context_;
  SectionParse& s_;
  GVTableData* record_ = nullptr;
};

}  // namespace

int gvCompileTable(GVCompileContext* context) {
  // Returns 0 on success and 1 on failure. A failure before the install leaves the instance with
  // its former table. After the install the only failure left is a bind variable without an
  // argument, and the new record stays in place even then.
  if (!context || !context->instance || !context->scanner) return 1;
  GVInstance* instance = context->instance;
  SectionParse s;
  CompileCleanup cleanup(context, s);
  if (!readAttributes(context, s) || s.columns.size() > GV_TABLE_MAX_COLUMNS) return 1;
  const int n = static_cast<int>(s.columns.size());

  // The record with its buffers.
  auto* data = static_cast<GVTableData*>(gvInstanceAlloc(instance, gvTableDataBytes(n)));
  if (!data) return 1;
  cleanup.Hold(data);
  // A new table is shown by its own instance alone, so a row has one layout record; each sharing
  // instance needs a further one.
  data->viewsPerRow = 1;
  data->currentColumnGob = -1;
  data->firstShownRow = -1;
  data->lastShownRow = -1;
  // Moved without a copy, like the crosstab data below.
  data->updateTable = s.updateTable;
  s.updateTable = nullptr;
  data->crosstabData = s.crosstab;
  s.crosstab = nullptr;
  data->primary = new (std::nothrow) GVDataBuffer(instance, data);
  data->deleted = new (std::nothrow) GVDeleteBuffer(instance, data);
  data->filter = new (std::nothrow) GVFilterBuffer(instance, data);
  // Partly created buffers are freed by the cleanup, which already holds the record.
  if (!data->primary || !data->deleted || !data->filter) return 1;

  // The expression context of the new columns.
  std::vector<GVExprColumnSource> sources;
  for (GVParsedColumn* parsed : s.columns)
    sources.push_back(
        {parsed->entry.type, parsed->entry.IsComputed() ? nullptr : parsed->entry.name, parsed->entry.size});
  GVExprContextSetup setup = gvExprContextSetupOf(instance);
  setup.columnCount = static_cast<uint16_t>(n);
  setup.columns = sources.empty() ? nullptr : sources.data();
  setup.retrieveArgs = s.arguments;
  // Remembered because the end of the compile decides by it whether the new context stays or the
  // old one comes back.
  GVExprContext* previous = context->exprContext;
  GVExprContext* exprContext = gvExprContextInit(setup, nullptr);
  if (!exprContext) return 1;
  context->exprContext = exprContext;

  // The column entries; entry 0 is the row header.
  data->slotsPerRow = static_cast<int16_t>(n + 1);
  data->allocatedSlots = static_cast<uint16_t>(n + 1);
  data->columns[0].type = GV_COL_ROWHEADER;
  data->columns[0].size = 26;
  for (int c = 1; c <= n; ++c) {
    // Record and parse state now point to the same texts until the parsed entry is reset further
    // down. A return added between the two places would free the texts under the record.
    data->columns[c] = s.columns[c - 1]->entry;
    // Entry 0 gathers this flag, so one look there tells whether any column has it.
    if (data->columns[c].flags & GV_COLF_CRITERIA_DIALOG) data->columns[0].flags |= GV_COLF_CRITERIA_DIALOG;
  }

  // Install the record; an old one (a second table section) gives up its buffers.
  if (instance->rowData && instance->rowData != data) deleteBuffers(instance->rowData);
  instance->rowData = data;
  cleanup.Installed();
  data->instance = instance;
  if (GVTable* table = gvRequestReportTable(instance)) {
    data->table = table;
    data->table->SetData(data);
  }

  // Key columns, counts, validations.
  int keys = 0;
  // A computed column marked as key does not count. The loop that fills the list has to use the
  // same test, because the list is allocated for exactly this many numbers.
  for (int c = 1; c <= n; ++c)
    if ((data->columns[c].flags & GV_COLF_KEY) && !data->columns[c].IsComputed()) ++keys;
  if (keys > 0) {
    auto* list = static_cast<GVKeyColumnList*>(
        gvInstanceAlloc(instance, offsetof(GVKeyColumnList, columns) + sizeof(uint16_t) * keys));
    if (list) {
      for (int c = 1; c <= n; ++c)
        if ((data->columns[c].flags & GV_COLF_KEY) && !data->columns[c].IsComputed())
          list->columns[list->count++] = static_cast<uint16_t>(c);
    }
    data->keyColumns = list;
  }
  for (int c = 1; c <= n; ++c) {
    GVColumnEntry& column = data->columns[c];
    GVParsedColumn* parsed = s.columns[c - 1];
    if (column.IsComputed()) {
      ++data->computedCount;
      gvInstallRowCompute();
    }
    if (column.IsBlob()) ++data->blobCount;
    if (parsed->validationText) {
      // The text is freed right after, as the column keeps only the compiled expression. A text
      // that does not parse still gives a node, so a faulty validation does not stop the table
      // from loading.
      column.validation = compileOrEmpty(exprContext, parsed->validationText, GV_EXPR_VALUE_BOOLEAN);
      freeText(context, parsed->validationText);
    }
    if (parsed->validationMessageText) {
      // An empty message leaves the column without a message expression, while an empty validation
      // text is still passed to the compile above.
      if (parsed->validationMessageText[0])
        column.validationMessage = compileOrEmpty(exprContext, parsed->validationMessageText, GV_EXPR_VALUE_STRING);
      freeText(context, parsed->validationMessageText);
    }
    // The entry's texts now belong to the record.
    parsed->entry = GVColumnEntry{};
  }

  // Update methods: a statement kind counts when its kind or web service was given.
  if (s.methods[0].Given() || s.methods[1].Given() || s.methods[2].Given()) {
    auto* methods = static_cast<GVUpdateMethods*>(gvInstanceAlloc(instance, sizeof(GVUpdateMethods)));
    if (methods) {
      // In the order of SectionParse::methods: delete, insert, update.
      GVUpdateMethod** slots[3] = {&methods->deleteMethod, &methods->insertMethod, &methods->updateMethod};
      for (int k = 0; k < 3; ++k)
        if (s.methods[k].Given()) *slots[k] = buildMethod(context, data, s.methods[k]);
    }
    data->updateMethods = methods;
  }

  countExpressionColumns(data);

  // Expressions reach every column up to the last one with data; only the computed and
  // blob columns after it stay outside (the tail's expression columns are taken over
  // by computed fields when the compile finishes). Computed and blob columns may come
  // anywhere, so a count of them says nothing about which columns they are.
  int lastData = 0;
  for (int c = 1; c <= n; ++c)
    if (!data->columns[c].IsComputed() && !data->columns[c].IsBlob()) lastData = c;
  // For char, compute, long, compute, blob the last data column is 3 and the bound 4, so
  // expressions see the computed column 2 but neither column 4 nor 5. Set before the sort list and
  // the filter are parsed, so it holds for both.
  exprContext->columnBound = static_cast<uint16_t>(lastData + 1);

  data->SetUpdateKeyInPlace(s.keyInPlace);
  data->SetRetrieveAsNeeded(s.asNeeded);
  data->updateWhere = static_cast<int16_t>(s.updateWhere);
  // Each buffer has its own copy of the storage kind, so all four places have to agree.
  data->storageKind = s.storage;
  data->primary->storageKind = s.storage;
  data->deleted->storageKind = s.storage;
  data->filter->storageKind = s.storage;
  data->language = s.language;
  s.language = nullptr;

  // The data source.
  if (s.retrieve) {
    // When several sources are given the first in this chain counts: retrieve, procedure, unbound,
    // web service. The statement is a new text with markers, and the text that was read goes with
    // the parse state.
    data->sqlText = gvExtractBindVariables(context, data, s.retrieve);
    data->sourceKind = GV_SOURCE_SELECT;
  } else if (s.procedure) {
    data->sqlText = gvExtractBindVariables(context, data, s.procedure);
    data->sourceKind = GV_SOURCE_PROCEDURE;
  } else if (s.unbound) {
    // Only the fact that the attribute was given is kept, not its text.
    data->sourceKind = GV_SOURCE_UNBOUND;
  } else if (s.webServiceGiven) {
    data->webService = static_cast<GVWebServiceDesc*>(gvInstanceAlloc(instance, sizeof(GVWebServiceDesc)));
    if (data->webService) gvCopyWebServiceDesc(context, data->webService, &s.webService);
    data->sourceKind = GV_SOURCE_WEBSERVICE;
  } else {
    data->sourceKind = GV_SOURCE_NONE;
  }

  if (s.sort) {
    exprContext->text = s.sort;
    GVSortCriteria* criteria = gvExprParseSortList(exprContext, 0);
    // A sort list that does not parse does not fail the compile. One string key flagged
    // GV_EXPR_FLAG_PLACEHOLDER takes its place, made while exprContext->text still points at the
    // sort text.
    if (!criteria) {
      criteria = static_cast<GVSortCriteria*>(gvInstanceAlloc(instance, sizeof(GVSortCriteria)));
      if (criteria) {
        criteria->count = 1;
        criteria->keys[0].value = gvExprNewNode(exprContext, GV_EXPR_VALUE_STRING);
        criteria->keys[0].order = 0;
        if (criteria->keys[0].value) criteria->keys[0].value->flags |= GV_EXPR_FLAG_PLACEHOLDER;
      }
    }
    exprContext->text = nullptr;
    data->sortCriteria = criteria;
  }
  // The filter expression belongs to the filter buffer, not to the record, so it goes when
  // deleteBuffers deletes that buffer.
  if (s.filter) data->filter->filterExpression = compileOrEmpty(exprContext, s.filter, GV_EXPR_VALUE_BOOLEAN);

  // The same block that was given to the expression context in the setup, so it changes owner but
  // not address.
  data->retrieveArgs = s.arguments;
  s.arguments = nullptr;
  data->sortSequence = s.sortSequence;
  s.sortSequence = nullptr;

  // Has to come after both the statement's names and the argument list are in the record. A table
  // without a statement has no names and passes.
  const int bound = gvBindVariablesToArguments(context, data);

  // A report compile starts with the instance's column-less context: the new one
  // replaces it for the rest of the compile. A caller's own context (a table
  // replacement) is made current again, and the new one goes.
  const bool compiling = !previous || (context->deferred != 0 && previous == instance->exprContext);
  if (compiling) {
    // context->exprContext already points to the new context, so only the instance's pointer has
    // to follow once the old one is gone.
    if (previous) gvExprContextFree(previous);
    instance->exprContext = exprContext;
  } else {
    // The table keeps its compiled expressions, while the context they were parsed with goes.
    context->exprContext = previous;
    gvExprContextFree(exprContext);
  }
  return bound ? 0 : 1;
}
