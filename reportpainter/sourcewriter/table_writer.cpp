// The table(...) section: update methods, result and blob columns, crosstab data, the
// retrieval, update settings, filter, arguments and sort, then the retained rows.
#include <cwctype>
#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_list.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"

namespace {

// Writes a report's data definition as the text of its table(...) section. pgvWriteTable drives
// it, appending each part to one writer in a set order: methods, columns, crosstab texts, source,
// update settings, filter, arguments, sort, closing parenthesis, trailing text. The output goes
// out in a single forward pass, so the small writers each close what they open and leave a
// separator behind them. One running column number passes from the ordinary columns to the two
// blob lists. Arguments and sort are separate entry points that check their own input, so the
// table can pass them on unchecked.
const wchar_t* TypeWord(int type) {
  switch (type & ~GV_ARGUMENT_LIST) {
    case GV_ARGUMENT_NUMBER:
      return type & GV_ARGUMENT_LIST ? L" numberlist" : L" number";
    case GV_ARGUMENT_STRING:
      return type & GV_ARGUMENT_LIST ? L" stringlist" : L" string";
    case GV_ARGUMENT_DATETIME:
      return type & GV_ARGUMENT_LIST ? L" datetimelist" : L" datetime";
    case GV_ARGUMENT_DATE:
      return type & GV_ARGUMENT_LIST ? L" datelist" : L" date";
    case GV_ARGUMENT_TIME:
      return type & GV_ARGUMENT_LIST ? L" timelist" : L" time";
    case GV_ARGUMENT_DECIMAL:
      return type & GV_ARGUMENT_LIST ? L" decimallist" : L" decimal";
    default:
      return L"";
  }
}

// A letter or "_", then letters, digits, "_" and ".": a word the source reads unquoted.
bool SourceWord(const wchar_t* name) {
  // Surrogate halves (0xD800 to 0xDFFF) are ruled out before iswalpha is asked, so a character
  // outside the basic plane makes the name a quoted one.
  auto letter = [](wchar_t c) { return c == L'_' || ((c < 0xD800 || c > 0xDFFF) && iswalpha(c)); };
  // An empty name fails here too, since its terminator is not a letter.
  if (!letter(name[0])) return false;
  for (const wchar_t* p = name + 1; *p; ++p)
    if (!letter(*p) && !(*p >= L'0' && *p <= L'9') && *p != L'.') return false;
  // "dept_id" and "t.id" get here; "3c" fails on its first character and "a b" on the space.
  return true;
}

// Flags that are off are left out, except updatewhereclause, which is written either way. The text
// fields from dbname on are tested for null alone, so an empty one still reaches the writer, while
// an empty compute or name counts as absent.
void WriteColumn(GvSourceWriter* w, const GvColumnEntry& c) {
  pgvWriterAppend(w, L"column=(");
  // A computed column gives its expression in place of a type, so c.type is not looked at here.
  if (c.compute && c.compute[0]) {
    pgvWriterAppend(w, L"compute=\"");
    pgvWriterAppendEscaped(w, c.compute);
    pgvWriterAppend(w, L"\" ");
  } else {
    switch (c.type) {
      case GV_COLUMN_CHAR:
        pgvWriterFormat(w, L"type=char(%ld) ", static_cast<long>(c.charLength));
        break;
      case GV_COLUMN_NUMBER:
        pgvWriterAppend(w, L"type=number ");
        break;
      case GV_COLUMN_DATETIME:
        pgvWriterAppend(w, L"type=datetime ");
        break;
      case GV_COLUMN_DATE:
        pgvWriterAppend(w, L"type=date ");
        break;
      case GV_COLUMN_TIME:
        pgvWriterAppend(w, L"type=time ");
        break;
      case GV_COLUMN_TIMESTAMP:
        pgvWriterAppend(w, L"type=timestamp ");
        break;
      case GV_COLUMN_DECIMAL:
        pgvWriterFormat(w, L"type=decimal(%d) ", c.decimals);
        break;
      case GV_COLUMN_REAL:
        pgvWriterAppend(w, L"type=real ");
        break;
      case GV_COLUMN_LONG:
        pgvWriterAppend(w, L"type=long ");
        break;
      case GV_COLUMN_ULONG:
        pgvWriterAppend(w, L"type=ulong ");
        break;
      case GV_COLUMN_BLOB:
        pgvWriterAppend(w, L"type=blob ");
        break;
      // An unlisted type writes no type word; the rest of the column still follows.
      default:
        break;
    }
  }
  if (c.update) pgvWriterAppend(w, L"update=yes ");
  pgvWriterAppend(w, c.updateWhereClause ? L"updatewhereclause=yes " : L"updatewhereclause=no ");
  if (c.key) pgvWriterAppend(w, L"key=yes ");
  if (c.identity) pgvWriterAppend(w, L"identity=yes ");
  if (c.binaryHex) pgvWriterAppend(w, L"binaryhex=yes ");
  // The name the report gives (an unnamed column's default name is left out): a word as it
  // is, any other name ("3c", "a b") quoted, as the engine reads both.
  if (c.name && c.name[0] && !pgvIsColumnDefaultName(c.name)) {
    if (SourceWord(c.name)) pgvWriterFormat(w, L"name=%ls ", c.name);
    else pgvWriterQuoted(w, L"name", c.name);
  }
  if (c.dbName) pgvWriterQuoted(w, L"dbname", c.dbName);
  if (c.dbAlias) pgvWriterQuoted(w, L"dbalias", c.dbAlias);
  if (c.initial) pgvWriterQuoted(w, L"initial", c.initial);
  if (c.values) pgvWriterQuotedList(w, L"values", c.values);
  if (c.validation) pgvWriterQuoted(w, L"validation", c.validation);
  if (c.validationMessage) pgvWriterQuoted(w, L"validationmsg", c.validationMessage);
  // No space follows this word because it is the last one before the closing parenthesis.
  if (c.criteriaDialog) pgvWriterAppend(w, L"criteria.dialog=yes");
  pgvWriterAppend(w, L")\r\n ");
}

// The blob controls of one of the painter's lists, numbered on from `*number`.
void WriteBlobColumns(GvSourceWriter* w, KCLIST gobs, int* number) {
  // The call moves *number past the controls it numbers, which lets a second list carry on where
  // the first stopped.
  for (const GvBlobColumn& column : pgvNumberBlobColumns(w, gobs, number)) {
    pgvWriterAppend(w, L"column=(type=blob ");
    if (column.name) pgvWriterFormat(w, L"name=%ls ", column.name);
    if (column.dbName) pgvWriterQuoted(w, L"dbname", column.dbName);
    pgvWriterAppend(w, L")\r\n ");
  }
}

// Writes nothing for an empty list, so no bare "arguments=()" appears. A column argument comes out
// as ("id",column=("dept",new,in)): name, source column, which value of it, direction.
void WriteMethodArguments(GvSourceWriter* w, const GvProcedureMethod* method, const wchar_t* op) {
  if (method->argumentCount <= 0 || !method->argumentList) return;
  pgvWriterFormat(w, L"%ls.method.arguments=(", op);
  for (int i = 0; i < method->argumentCount; ++i) {
    const GvMethodArgument& a = method->argumentList[i];
    if (i) pgvWriterAppend(w, L",");
    pgvWriterAppend(w, L"(\"");
    pgvWriterAppendEscaped(w, a.name ? a.name : L"");
    pgvWriterAppend(w, L"\",");
    // 2 is out and 3 is inout; every other value falls back to in. The word is used by column
    // arguments alone.
    const wchar_t* mode = a.mode == 2 ? L"out" : a.mode == 3 ? L"inout" : L"in";
    switch (a.source) {
      case GV_ARGUMENT_FROM_COLUMN:
        pgvWriterAppend(w, L"column=(\"");
        pgvWriterAppendEscaped(w, a.item ? a.item : L"");
        // The two parentheses close the column group and then the argument itself; the unused case
        // below opens no group and so closes just one.
        pgvWriterFormat(w, L"\",%ls,%ls))", a.original ? L"orig" : L"new", mode);
        break;
      case GV_ARGUMENT_FROM_COMPUTE:
        pgvWriterAppend(w, L"compute=(\"");
        pgvWriterAppendEscaped(w, a.item ? a.item : L"");
        pgvWriterAppend(w, L"\"))");
        break;
      case GV_ARGUMENT_FROM_EXPRESSION:
        pgvWriterAppend(w, L"expression=(\"");
        pgvWriterAppendEscaped(w, a.expression ? a.expression : L"");
        pgvWriterAppend(w, L"\"))");
        break;
      default:
        pgvWriterAppend(w, L"unused)");
    }
  }
  pgvWriterAppend(w, L") ");
}

// A method without procedure text is left out whole, its arguments included.
void WriteMethod(GvSourceWriter* w, const GvProcedureMethod* method, const wchar_t* op) {
  if (!method || !method->procedure) return;
  const wchar_t* call = method->procedure;
  while (*call == L' ') ++call;
  // With op "update" this starts "update.method.type=SP"; the same prefix names the call and the
  // argument list that follow.
  pgvWriterFormat(w, L"%ls.method.type=SP ", op);
  pgvWriterQuoted(w, (std::wstring(op) + L".method").c_str(), call);
  WriteMethodArguments(w, method, op);
}

// Shared by the table's own web service and by web-service methods. The result-set parameter is
// left to the callers because they treat zero differently.
void WriteWebServiceTexts(GvSourceWriter* w, const GvWebServiceSource* ws) {
  if (ws->wsdl) pgvWriterQuoted(w, L"WSDL", ws->wsdl);
  if (ws->assembly) pgvWriterQuoted(w, L"assembly", ws->assembly);
  if (ws->nameSpace) pgvWriterQuoted(w, L"namespace", ws->nameSpace);
  if (ws->className) pgvWriterQuoted(w, L"classname", ws->className);
  if (ws->method) pgvWriterQuoted(w, L"method", ws->method);
  if (ws->methodDefinition) pgvWriterQuoted(w, L"methoddefinition", ws->methodDefinition);
  if (ws->structureName) pgvWriterQuoted(w, L"structurename", ws->structureName);
  if (ws->inputParameters) pgvWriterQuoted(w, L"inputparms", ws->inputParameters);
}

// A web-service method: its group (the texts escaped, as the engine reads them; a result-set
// parameter the group gives kept) and its arguments as a procedure method's.
void WriteWebServiceMethod(GvSourceWriter* w, const GvProcedureMethod* method, const wchar_t* op) {
  // The group is opened and closed even when the method has no web-service record, giving an empty
  // "webservice=()".
  pgvWriterFormat(w, L"%ls.method.type=WS %ls.webservice=(", op, op);
  if (const GvWebServiceSource* ws = method->webService) {
    WriteWebServiceTexts(w, ws);
    // Zero counts as not given and is left out here, whereas the table's own group writes the
    // number whatever it is.
    if (ws->resultSetParameter) pgvWriterFormat(w, L"resultsetparm=%ld", static_cast<long>(ws->resultSetParameter));
  }
  pgvWriterAppend(w, L") \r\n ");
  WriteMethodArguments(w, method, op);
}

}  // namespace

// Writes, for example, arguments=(("dept", number),("ids", numberlist)) and nothing at all for a
// null or empty list.
void pgvWriteArguments(GvSourceWriter* w, const GvArgumentList* arguments) {
  if (!w || !arguments || arguments->count <= 0) return;
  pgvWriterAppend(w, L"arguments=(");
  for (int i = 0; i < arguments->count; ++i) {
    const GvArgument& a = arguments->entries[i];
    if (i) pgvWriterAppend(w, L",");
    pgvWriterAppend(w, L"(\"");
    pgvWriterAppendEscaped(w, a.name ? a.name : L"");
    pgvWriterAppend(w, L"\",");
    // The type word brings its own leading space, which separates it from the comma before it.
    pgvWriterAppend(w, TypeWord(a.type));
    // Null means no value; an empty text is still written, as "".
    if (a.value) {
      pgvWriterAppend(w, L",\"");
      pgvWriterAppendEscaped(w, a.value);
      pgvWriterAppend(w, L"\"");
    }
    pgvWriterAppend(w, L")");
  }
  pgvWriterAppend(w, L") ");
}

// Keys go into one quoted text, each followed by its direction: dept ascending and salary
// descending give "dept A salary D ".
void pgvWriteSort(GvSourceWriter* w, const GvSortList* sort) {
  if (!w || !sort || sort->count <= 0) return;
  // Every expression is checked first: an invalid one leaves the whole sort out.
  if (!pgvSortChecked(w, sort)) return;
  pgvWriterAppend(w, L" sort=\"");
  for (int i = 0; i < sort->count; ++i) {
    pgvWriterAppendEscaped(w, sort->keys[i].column ? sort->keys[i].column : L"");
    pgvWriterAppend(w, sort->keys[i].direction ? L" D " : L" A ");
  }
  pgvWriterAppend(w, L"\" ");
}

void pgvWriteTable(GvSourceWriter* w, const GvDataDefinition* t) {
  if (!w || !t) return;
  pgvWriterAppend(w, L"table(");
  // The methods as the record keeps them: update, delete, insert; written update, insert,
  // delete.
  static const int kOrder[] = {0, 2, 1};
  // Indexed by the record's position, not by the written order: the second pass has at = 2 and so
  // takes methods[2] with "insert".
  static const wchar_t* const kOps[] = {L"update", L"delete", L"insert"};
  for (int at : kOrder) {
    const GvProcedureMethod* method = t->methods[at];
    // Kind 3 is a web-service method; any other kind is written as a stored procedure.
    if (method && method->kind == 3) WriteWebServiceMethod(w, method, kOps[at]);
    else if (method) WriteMethod(w, method, kOps[at]);
  }
  int number = 0;
  for (int i = 0; t->columns && i < t->columnCount; ++i) {
    // Columns that belong to a blob control are skipped here and not counted, because the
    // painter's lists write them below. Of five columns with two such, number ends at 3 and the
    // blob columns continue from there.
    if (pgvIsBlobControlColumn(w, &t->columns[i])) continue;
    WriteColumn(w, t->columns[i]);
    ++number;
  }
  WriteBlobColumns(w, w->painter->tableBlobGobs, &number);
  WriteBlobColumns(w, w->painter->inkPictureGobs, &number);
  for (int j = 0; t->crosstabData && j < t->crosstabData->count; ++j) {
    // The first text has no index and later ones count from 1: crosstabdata, crosstabdata(1),
    // crosstabdata(2). A null text is written empty so that the later ones keep their index.
    if (j == 0) pgvWriterAppend(w, L"crosstabdata=\"");
    else pgvWriterFormat(w, L"crosstabdata(%u)=\"", static_cast<unsigned>(j));
    pgvWriterAppendEscaped(w, t->crosstabData->texts[j] ? t->crosstabData->texts[j] : L"");
    pgvWriterAppend(w, L"\" ");
  }
  switch (t->sourceKind) {
    case GV_SOURCE_SELECT:
      if (t->source) pgvWriterQuoted(w, L"retrieve", t->source);
      break;
    case GV_SOURCE_PROCEDURE:
      if (t->source) pgvWriterQuoted(w, L"procedure", t->source);
      break;
    case GV_SOURCE_UNBOUND:
      if (t->unboundGiven) pgvWriterAppend(w, L"unbound = \"yes\" ");
      break;
    case GV_SOURCE_WEBSERVICE:
      if (t->webService) {
        pgvWriterAppend(w, L"webservice=(");
        WriteWebServiceTexts(w, t->webService);
        pgvWriterFormat(w, L" resultsetparm=%ld) \r\n", static_cast<long>(t->webService->resultSetParameter));
      }
      break;
    default:
      break;
  }
  if (t->language && t->language[0]) pgvWriterQuoted(w, L"language", t->language);
  // The update settings go together: without permission to update or without a table name, neither
  // the where mode nor the key setting is written.
  if (t->updateAllowed && t->updateTable && t->updateTable[0]) {
    pgvWriterQuoted(w, L"update", t->updateTable);
    pgvWriterFormat(w, L"updatewhere=%d updatekeyinplace=%ls ", t->updateWhere, pgvYesNo(t->updateKeyInPlace));
  }
  if (t->retrieveAsNeeded) pgvWriterAppend(w, L"retrieve.asneeded=yes ");
  // Storage is named only when rows are not kept in memory.
  if (!t->rowsInMemory) pgvWriterAppend(w, L"data.storage=disk ");
  if (t->filter && t->filter[0]) pgvWriterQuoted(w, L"filter", t->filter);
  pgvWriteArguments(w, t->arguments);
  pgvWriteSort(w, t->sort);
  pgvWriterAppend(w, L")\r\n");
  // This text follows the section's closing parenthesis and is appended as it stands, without
  // escaping.
  if (t->trailing) {
    pgvWriterAppend(w, t->trailing);
    pgvWriterAppend(w, L"\r\n");
  }
}
