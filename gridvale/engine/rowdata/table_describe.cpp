// Describe of the table section.
#include "rowdata/table_describe.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <iterator>
#include <string>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "kxcommon/kc_hash.h"
#include "expr/syntax_writer.h"
#include "rowdata/table_object.h"
#include "rowdata/table_syntax.h"
#include "core/text.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Answers one attribute of the table section by appending its text to the describe context.
// gvDescribeTable turns the attribute word into a token, takes an optional index for CROSSTABDATA
// from the scanner, finds the row data, and hands both to a TableAnswer made for that single
// request. TableAnswer::Answer picks the case and either appends a short text itself or calls a
// helper that builds a longer one. Texts borrowed from the context's pool are freed once they have
// been appended or copied. Asking for the columns can change the table, because unnamed columns
// receive names on the way.
std::wstring trimmed(const wchar_t* text) { return gvTrim(text ? text : L"", L" \t"); }

// A sort text that already ends in its order letter keeps it as it stands.
bool endsWithOrder(const std::wstring& t) {
  // Texts of one or two characters count as having no order letter, so Sort() adds one: "id" with
  // order 0 becomes "id A".
  if (t.size() <= 2) return false;
  return t[t.size() - 2] == L' ' || t.back() == L'A' || t.back() == L'D';
}

// Holds the context and the row data for one request. Neither pointer is checked here, so both
// must be non-null when the object is made; gvDescribeTable sees to that.
class TableAnswer {
 public:
  TableAnswer(GVDescribeContext* context, GVTableData* data) : c_(context), d_(data) {}
  GVAnswer Answer(int16_t token, int crosstabIndex);

 private:
  // Gives Answered even for "?" and "!", so a missing value still counts as an answered attribute
  // and a case can return this call directly.
  GVAnswer Text(const wchar_t* text) {
    gvDescribeAppend(c_, text);
    return GVAnswer::Answered;
  }
  // For texts that must be escaped before they reach the answer. The escaped copy belongs to the
  // caller and goes back to the context's pool after the append.
  GVAnswer Escaped(const wchar_t* text) {
    wchar_t* escaped = gvDescribeEscape(c_, text);
    gvDescribeAppend(c_, escaped);
    if (escaped) KcPoolFree(c_->pool, escaped);
    return GVAnswer::Answered;
  }
  // The statement text with the bind variables' names back in it.
  std::wstring SelectText() {
    // The write context borrows the pool of the describe context, which is why the text is freed
    // to c_->pool below. The result is a copy, so callers have nothing to free.
    GVWriteContext write;
    gvWriteContextInit(&write, c_->instance);
    write.pool = c_->pool;
    write.sub = c_->sub;
    wchar_t* text = gvTableSelectText(&write, d_);
    std::wstring result = text ? text : L"";
    if (text) KcPoolFree(c_->pool, text);
    return result;
  }
  // Maps the method, arguments and type tokens of one operation to the same record. Any token
  // outside the delete and insert groups gets the update method, so pass method tokens only. The
  // result may be null.
  GVUpdateMethod* Method(int16_t token) const {
    const GVUpdateMethods* methods = d_->updateMethods;
    if (!methods) return nullptr;
    switch (token) {
      case GV_TBLKW_DELETE_METHOD:
      case GV_TBLKW_DELETE_ARGUMENTS:
      case GV_TBLKW_DELETE_TYPE:
        return methods->deleteMethod;
      case GV_TBLKW_INSERT_METHOD:
      case GV_TBLKW_INSERT_ARGUMENTS:
      case GV_TBLKW_INSERT_TYPE:
        return methods->insertMethod;
      default:
        return methods->updateMethod;
    }
  }
  GVAnswer Arguments();
  GVAnswer Columns();
  GVAnswer Sort();
  GVAnswer MethodArguments(const GVUpdateMethod* method);
  GVAnswer WebService();

  GVDescribeContext* c_;
  GVTableData* d_;
};

GVAnswer TableAnswer::Arguments() {
  const GVRetrieveArgList* args = d_->retrieveArgs;
  // No arguments gives "?", whether the list is absent or empty.
  if (!args || args->count == 0) return Text(L"?");
  std::wstring text;
  for (uint16_t i = 0; i < args->count; ++i) {
    const GVRetrieveArg& arg = args->entries[i];
    // The separator goes before every entry but the first, so the text has no trailing newline. A
    // number "id" and a string list "names" give "id", tab, "number", newline, "names", tab,
    // "stringlist".
    if (i) text += L'\n';
    text += arg.name ? arg.name : L"";
    text += L'\t';
    const bool list = arg.listFlag != 0;
    switch (arg.type) {
      case GV_ARG_STRING:
        text += list ? L"stringlist" : L"string";
        break;
      case GV_ARG_NUMBER:
        text += list ? L"numberlist" : L"number";
        break;
      case GV_ARG_DATETIME:
        text += list ? L"datetimelist" : L"datetime";
        break;
      case GV_ARG_DATE:
        text += list ? L"datelist" : L"date";
        break;
      case GV_ARG_TIME:
        text += list ? L"timelist" : L"time";
        break;
      case GV_ARG_DECIMAL:
        text += list ? L"decimallist" : L"decimal";
        break;
      // An unknown type leaves the part after the tab empty, and the argument still keeps its
      // line.
      default:
        break;
    }
  }
  return Text(text.c_str());
}

GVAnswer TableAnswer::Columns() {
  GVInstance* instance = c_->instance;
  GVExprContext* expr = instance->exprContext;
  std::wstring text;
  // A flag is needed rather than a test for column 1, because column 1 may be removed; the tab
  // then still goes only between names that are written.
  bool first = true;
  for (int column = 1; column <= d_->ColumnCount(); ++column) {
    GVColumnEntry& entry = d_->columns[column];
    if (entry.flags & GV_COLF_REMOVED) continue;
    if (!entry.name || !entry.name[0]) {
      // A column without a name gets one, which expressions know from now on.
      wchar_t* name = gvDescribeMakeObjectName(c_, nullptr);
      // If no name can be made, the column is left out of the list and its entry stays as it was.
      if (!name) continue;
      if (entry.name) KcPoolFree(instance->pool, entry.name);
      entry.name = name;
      // The expression context shares this one name pointer with the column entry. Its column is
      // put in the name hash only after the name is set, and columns beyond columnBound are not
      // known there.
      if (expr && column < expr->columnBound) {
        expr->columns[column].name = name;
        if (expr->columnNames) KcHashInsert(expr->columnNames, &expr->columns[column]);
      }
    }
    if (!first) text += L'\t';
    first = false;
    text += entry.name;
  }
  return Text(text.c_str());
}

GVAnswer TableAnswer::Sort() {
  const GVSortCriteria* sort = d_->sortCriteria;
  if (!sort || sort->count == 0) return Text(L"?");
  std::wstring text;
  for (uint16_t i = 0; i < sort->count; ++i) {
    if (i) text += L',';
    // Blanks and tabs around the key are dropped first, so they cannot hide its ending from the
    // order test. Keys "name" with order 0 and "id" with order 1 give "name A,id D".
    const std::wstring key = trimmed(gvAttrKeptText(sort->keys[i].value));
    text += key;
    if (!endsWithOrder(key)) text += sort->keys[i].order == 0 ? L" A" : L" D";
  }
  return Text(text.c_str());
}

GVAnswer TableAnswer::MethodArguments(const GVUpdateMethod* method) {
  // A missing method, a missing list and an empty list all give "!".
  if (!method || !method->arguments || method->arguments->count == 0) return Text(L"!");
  GVWriteContext write;
  gvWriteContextInit(&write, c_->instance);
  write.pool = c_->pool;
  write.sub = c_->sub;
  wchar_t* text = gvTableMethodArgumentsText(&write, method->arguments);
  Text(text ? text : L"!");
  if (text) KcPoolFree(c_->pool, text);
  return GVAnswer::Answered;
}

GVAnswer TableAnswer::WebService() {
  const GVWebServiceDesc* ws = d_->webService;
  if (!ws) return Text(L"!");
  if (!ws->assembly) return Text(L"");
  std::wstring text = ws->nameSpace ? ws->nameSpace : L"";
  text += L'.';
  text += ws->className ? ws->className : L"";
  text += L"\\t";
  text += ws->method ? ws->method : L"";
  return Text(text.c_str());
}

GVAnswer TableAnswer::Answer(int16_t token, int crosstabIndex) {
  switch (token) {
    case GV_TBLKW_ARGUMENTS:
      return Arguments();
    case GV_TBLKW_COLUMNS:
      return Columns();
    case GV_TBLKW_CROSSTABDATA: {
      // The index counts from 0 and is checked against the list, since it can come straight from
      // the request text. A null entry inside the range also gives "?".
      const GVTextList* list = d_->crosstabData;
      if (!list || crosstabIndex < 0 || crosstabIndex >= list->count || !list->texts[crosstabIndex]) return Text(L"?");
      return Text(list->texts[crosstabIndex]);
    }
    case GV_TBLKW_DATA_STORAGE:
      return Text(d_->storageKind == 1 ? L"disk" : L"memory");
    case GV_TBLKW_FILTER: {
      const wchar_t* filter = d_->filter ? gvAttrKeptText(d_->filter->filterExpression) : nullptr;
      return filter ? Escaped(filter) : Text(L"?");
    }
    case GV_TBLKW_PROCEDURE:
      if (d_->sourceKind != GV_SOURCE_PROCEDURE) return Text(L"!");
      return Escaped(SelectText().c_str());
    case GV_TBLKW_SELECT:
    case GV_TBLKW_SQLSELECT: {
      if (d_->sourceKind != GV_SOURCE_SELECT || !d_->sqlText) return Text(L"!");
      return Escaped(SelectText().c_str());
    }
    case GV_TBLKW_SELECT_ATTRIBUTE:
      // The statement is appended without the escaping that the SELECT case applies. An unbound
      // source gives "?", and the remaining sources give "!".
      if (d_->sourceKind == GV_SOURCE_SELECT) return Text(SelectText().c_str());
      return Text(d_->sourceKind == GV_SOURCE_UNBOUND ? L"?" : L"!");
    case GV_TBLKW_DELETE_METHOD:
    case GV_TBLKW_INSERT_METHOD:
    case GV_TBLKW_UPDATE_METHOD: {
      const GVUpdateMethod* method = Method(token);
      if (!method || method->kind != GV_METHOD_PROCEDURE) return Text(L"!");
      // The name is escaped before the outer quotes are added, so that those quotes stay plain.
      wchar_t* escaped = gvDescribeEscape(c_, method->ProcedureName());
      std::wstring quoted = L"\"";
      quoted += escaped ? escaped : L"";
      quoted += L'"';
      if (escaped) KcPoolFree(c_->pool, escaped);
      return Text(quoted.c_str());
    }
    case GV_TBLKW_DELETE_ARGUMENTS:
    case GV_TBLKW_INSERT_ARGUMENTS:
    case GV_TBLKW_UPDATE_ARGUMENTS:
      return MethodArguments(Method(token));
    case GV_TBLKW_DELETE_TYPE:
    case GV_TBLKW_INSERT_TYPE:
    case GV_TBLKW_UPDATE_TYPE: {
      const GVUpdateMethod* method = Method(token);
      // A table without a method record for the operation reports "SQL", as does a method of a
      // kind other than procedure or web service.
      if (!method) return Text(L"SQL");
      return Text(method->kind == GV_METHOD_PROCEDURE ? L"SP" : method->kind == GV_METHOD_WEBSERVICE ? L"WS" : L"SQL");
    }
    case GV_TBLKW_GRIDCOLUMNS:
      return Text(L"?");  // the report keeps no grid column table yet
    case GV_TBLKW_LANGUAGE:
      return d_->language ? Escaped(d_->language) : Text(L"?");
    case GV_TBLKW_SORT:
      return Sort();
    case GV_TBLKW_UPDATE:
      // A named update table wins over the methods; "Method" is given only when there is none and
      // the update method is a web service.
      if (d_->updateTable) return Escaped(d_->updateTable);
      if (d_->updateMethods && d_->updateMethods->updateMethod &&
          d_->updateMethods->updateMethod->kind == GV_METHOD_WEBSERVICE)
        return Text(L"Method");
      return Text(L"?");
    case GV_TBLKW_UPDATEWHERE: {
      gvDescribeAppendLong(c_, d_->updateWhere);
      return GVAnswer::Answered;
    }
    case GV_TBLKW_UPDATEKEYINPLACE: {
      gvDescribeAppendBoolean(c_, (d_->flags & GV_TABLE_UPDATE_KEY_IN_PLACE) != 0);
      return GVAnswer::Answered;
    }
    case GV_TBLKW_WEBSERVICE:
      return WebService();
    default:
      // COLUMN, DATA, RETRIEVE, UNBOUND, RETRIEVE.ASNEEDED, SORT.SEQUENCE,
      // WORKCOLUMN and the methods' web services are section words only.
      return GVAnswer::Failed;
  }
}

}  // namespace

GVAnswer gvDescribeTable(GVDescribeContext* context, GVTable* table, const wchar_t* attribute) {
  // NotMine means that the word is no table attribute. Failed is kept for words known here that
  // cannot be answered.
  if (!context || !attribute) return GVAnswer::NotMine;
  const int16_t token = gvLookupKeyword(attribute, gvTableKeywords, static_cast<int16_t>(std::size(gvTableKeywords)));
  if (token < 0) return GVAnswer::NotMine;
  int index = 0;
  // Without a bracket the index stays 0, so plain CROSSTABDATA gives the first text. Once the
  // bracket is taken, a missing number or closing bracket fails the request.
  if (token == GV_TBLKW_CROSSTABDATA && KcLexTakeToken(context->scanner, KC_LEX_OPEN)) {
    KcLexToken* number = KcLexTakeValue(context->scanner, KC_LEX_INTEGER);
    index = number ? _wtoi(number->text) : -1;
    if (number) KcLexRelease(context->pool, number);
    // After the release, number is only compared with null and no longer read.
    if (!number || !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) return GVAnswer::Failed;
  }
  GVTableData* data = table ? table->Data() : nullptr;
  // A null table, or one without data, falls back to the row data of the instance; if that is
  // missing too, the answer is "?".
  if (!data && context->instance) data = context->instance->rowData;
  if (!data) {
    gvDescribeAppend(context, L"?");
    return GVAnswer::Answered;
  }
  return TableAnswer(context, data).Answer(token, index);
}
