// Modify of the table section: its single attributes, the replacement of the whole
// section, and new columns.
#include "rowdata/query_mode.h"
#include "rowdata/table_modify.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>
#include <vector>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/deps.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "kxcommon/kc_hash.h"
#include "rowdata/computed_columns.h"
#include "rowdata/group_breaks.h"
#include "rowdata/table_object.h"
#include "rowdata/table_syntax.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/row_slabs.h"
#include "rowstore/table_data.h"

namespace {

constexpr int16_t kTableKeywordCount = 42;

bool takeBoolean(GVModifyContext* context, bool* value) {
  int16_t error = 0;
  const int flag = gvModifyTakeBoolean(context, &error);
  if (error) return false;
  *value = flag != 0;
  return true;
}

// Shared literal constants are never freed.
void freeValue(GVInstance* instance, GVExprNode* value) {
  if (!value) return;
  if (value->code >= 34 && value->code <= 43 && gvAttrValue(value)->shared) return;
  gvExprFreeTree(instance->pool, value);
}

void freeSortCriteria(GVInstance* instance, GVSortCriteria* sort) {
  if (!sort) return;
  for (uint16_t i = 0; i < sort->count; ++i) freeValue(instance, sort->keys[i].value);
  KcPoolFree(instance->pool, sort);
}

void freeMappings(GVInstance* instance, GVMethodArgumentList* list) {
  if (!list) return;
  for (uint16_t i = 0; i < list->count; ++i) {
    KcPoolFree(instance->pool, list->entries[i].columnName);
    KcPoolFree(instance->pool, list->entries[i].argumentName);
    gvExprFreeTree(instance->pool, list->entries[i].expression);
  }
  KcPoolFree(instance->pool, list);
}

void freeWebService(GVInstance* instance, GVWebServiceDesc* ws) {
  if (!ws) return;
  for (wchar_t* text : {ws->assembly, ws->nameSpace, ws->className, ws->method, ws->methodDefinition, ws->structureName,
                        ws->inputParms, ws->wsdl})
    KcPoolFree(instance->pool, text);
  KcPoolFree(instance->pool, ws);
}

GVUpdateMethod** methodSlot(GVTableData* data, int16_t token) {
  GVUpdateMethods* methods = data->updateMethods;
  if (!methods) return nullptr;
  switch (token) {
    case GV_TBLKW_DELETE_METHOD:
    case GV_TBLKW_DELETE_ARGUMENTS:
    case GV_TBLKW_DELETE_TYPE:
      return &methods->deleteMethod;
    case GV_TBLKW_INSERT_METHOD:
    case GV_TBLKW_INSERT_ARGUMENTS:
    case GV_TBLKW_INSERT_TYPE:
      return &methods->insertMethod;
    default:
      return &methods->updateMethod;
  }
}

// A typed value of the text, parsed without a constant part (the way the table
// section reads its expressions); null when it does not parse.
GVExprNode* parseExpression(GVModifyContext* context, const wchar_t* text, uint16_t kind) {
  GVExprContext* expr = gvModifyExprContext(context);
  if (!expr || !text) return nullptr;
  const wchar_t* saved = expr->text;
  expr->text = text;
  wchar_t message[GV_EXPR_ERROR_SIZE];
  GVExprNode* value = gvExprParse(expr, kind, 0, message);
  expr->text = saved;
  return value;
}

// Computed columns keep their text until a compile finishes them: their values and
// types come from the expression context of the table they belong to. 0, or 1 when
// one does not parse.
int compileComputedColumns(GVModifyContext* context, GVTableData* data, int from, int to) {
  for (int c = from; c <= to; ++c) {
    GVColumnEntry& column = data->columns[c];
    if (!column.compute || column.type != GV_COL_PENDING) continue;
    auto* text = static_cast<wchar_t*>(column.compute);
    GVExprNode* value = parseExpression(context, text, GV_ATTR_ANY);
    if (!value) return 1;
    if (value->code == GV_ATTR_NUMBER) gvAttrValue(value)->value.number.constant = 1.7976931348623157e308;
    GVExprContext* expr = gvModifyExprContext(context);
    column.type = expr->resultKind ? expr->resultKind : static_cast<uint8_t>(GV_COL_CHAR);
    column.size = expr->resultLength;
    KcPoolFree(context->pool, text);
    column.compute = value;
  }
  return 0;
}

class TableModifier {
 public:
  TableModifier(GVModifyContext* context, GVTableData* data) : c_(context), d_(data) {}
  // 1 done, 0 refused.
  int Apply(int16_t token, int crosstabIndex);

 private:
  GVInstance* I() const { return c_->instance; }
  int ReplaceText(wchar_t*& field) {
    wchar_t* text = gvModifyTakeString(c_);
    if (!text) return 0;
    KcPoolFree(c_->pool, field);
    field = text;
    return 1;
  }
  int CrosstabData(int index);
  int Storage();
  int Filter();
  int Select(uint8_t kind);
  int MethodName(int16_t token);
  int MethodArguments(int16_t token);
  int MethodKind(int16_t token);
  int Sort();
  int UpdateWhere();

  GVModifyContext* c_;
  GVTableData* d_;
};

int TableModifier::CrosstabData(int index) {
  // A crosstab's own data texts are written by its rebuild, not by a request.
  if (c_->crosstabDisplay || index < 0 || index >= 0xFFFF) return 0;
  GVTextList* list = gvSyntaxTakeCrosstabData(gvModifyParser(c_), index, d_->crosstabData);
  if (!list) return 0;
  d_->crosstabData = list;
  c_->flags.relayoutMark = 1;
  return 1;
}

int TableModifier::Storage() {
  wchar_t* word = gvModifyTakeWordOrString(c_);
  if (!word) return 0;
  int kind = -1;
  if (_wcsicmp(word, L"memory") == 0) kind = 0;
  else if (_wcsicmp(word, L"disk") == 0) kind = 1;
  KcPoolFree(c_->pool, word);
  if (kind < 0) return 0;
  return gvSetRowStorage(I(), kind) == kind ? 1 : 0;
}

int TableModifier::Filter() {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text || !d_->filter) {
    KcPoolFree(c_->pool, text);
    return 0;
  }
  GVExprNode* value = text[0] ? parseExpression(c_, text, GV_ATTR_BOOLEAN) : nullptr;
  const bool parsed = value || !text[0];
  KcPoolFree(c_->pool, text);
  if (!parsed) return 0;
  freeValue(I(), d_->filter->filterExpression);
  d_->filter->filterExpression = value;
  return 1;
}

int TableModifier::Select(uint8_t kind) {
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 0;
  GVCompileContext* parser = gvModifyParser(c_);
  // The statement is taken only when every bind variable names a retrieval argument;
  // otherwise the old statement and its variables stay.
  GVBindVariableList* oldBinds = d_->bindVariables;
  d_->bindVariables = nullptr;
  wchar_t* sql = gvExtractBindVariables(parser, d_, text);
  KcPoolFree(c_->pool, text);
  if (!sql || !gvBindVariablesToArguments(parser, d_)) {
    KcPoolFree(c_->pool, sql);
    if (GVBindVariableList* binds = d_->bindVariables) {
      for (uint16_t i = 0; i < binds->count; ++i) KcPoolFree(c_->pool, binds->entries[i].name);
      KcPoolFree(c_->pool, binds);
    }
    d_->bindVariables = oldBinds;
    return 0;
  }
  if (oldBinds) {
    for (uint16_t i = 0; i < oldBinds->count; ++i) KcPoolFree(c_->pool, oldBinds->entries[i].name);
    KcPoolFree(c_->pool, oldBinds);
  }
  KcPoolFree(c_->pool, d_->sqlText);
  d_->sqlText = sql;
  d_->sourceKind = kind;
  return 1;
}

int TableModifier::MethodName(int16_t token) {
  GVUpdateMethod** slot = methodSlot(d_, token);
  GVUpdateMethod* method = slot ? *slot : nullptr;
  if (!method || method->kind != GV_METHOD_PROCEDURE) return 0;
  wchar_t* text = gvModifyTakeString(c_);
  if (!text) return 0;
  KcPoolFree(c_->pool, method->target);
  method->target = text;
  return 1;
}

int TableModifier::MethodArguments(int16_t token) {
  GVUpdateMethod** slot = methodSlot(d_, token);
  GVUpdateMethod* method = slot ? *slot : nullptr;
  if (!method) return 0;
  GVMethodArgumentList* list = gvSyntaxTakeMethodArguments(gvModifyParser(c_));
  if (!list) return 0;
  gvResolveMethodArguments(d_, list);
  freeMappings(I(), method->arguments);
  method->arguments = list;
  return 1;
}

int TableModifier::MethodKind(int16_t token) {
  const int kind = gvSyntaxTakeMethodKind(gvModifyParser(c_));
  if (kind < 0) return 0;
  if (!d_->updateMethods) {
    d_->updateMethods = static_cast<GVUpdateMethods*>(gvInstanceAlloc(I(), sizeof(GVUpdateMethods)));
    if (!d_->updateMethods) return 0;
  }
  GVUpdateMethod** slot = methodSlot(d_, token);
  if (!*slot) {
    *slot = static_cast<GVUpdateMethod*>(gvInstanceAlloc(I(), sizeof(GVUpdateMethod)));
    if (!*slot) return 0;
  }
  GVUpdateMethod* method = *slot;
  if (method->kind == kind) return 1;
  // The target is the kind's: a procedure name or a web-service description.
  GVWebServiceDesc* service = nullptr;
  if (kind == GV_METHOD_WEBSERVICE) {
    service = static_cast<GVWebServiceDesc*>(gvInstanceAlloc(I(), sizeof(GVWebServiceDesc)));
    if (!service) return 0;
    service->resultSetParm = -1;
  }
  if (method->kind == GV_METHOD_WEBSERVICE) freeWebService(I(), method->WebService());
  else KcPoolFree(c_->pool, method->target);
  method->target = service;
  method->kind = static_cast<uint16_t>(kind);
  return 1;
}

int TableModifier::Sort() {
  wchar_t* text = gvModifyTakeString(c_);
  GVExprContext* expr = gvModifyExprContext(c_);
  if (!text || !expr) {
    KcPoolFree(c_->pool, text);
    return 0;
  }
  GVSortCriteria* criteria = nullptr;
  if (text[0]) {
    const wchar_t* saved = expr->text;
    expr->text = text;
    criteria = gvExprParseSortList(expr, 0);
    expr->text = saved;
  }
  const bool parsed = criteria || !text[0];
  KcPoolFree(c_->pool, text);
  if (!parsed) return 0;
  freeSortCriteria(I(), d_->sortCriteria);
  d_->sortCriteria = criteria;
  return 1;
}

int TableModifier::UpdateWhere() {
  int32_t value = 0;
  if (!gvModifyTakeLong(c_, &value) || value < 0 || value > 2) return 0;
  d_->updateWhere = static_cast<int16_t>(value);
  return 1;
}

int TableModifier::Apply(int16_t token, int crosstabIndex) {
  switch (token) {
    case GV_TBLKW_CROSSTABDATA:
      return CrosstabData(crosstabIndex);
    case GV_TBLKW_DATA_STORAGE:
      return Storage();
    case GV_TBLKW_FILTER:
      return Filter();
    case GV_TBLKW_PROCEDURE:
      return Select(GV_SOURCE_PROCEDURE);
    case GV_TBLKW_SELECT:
      return Select(GV_SOURCE_SELECT);
    case GV_TBLKW_DELETE_METHOD:
    case GV_TBLKW_INSERT_METHOD:
    case GV_TBLKW_UPDATE_METHOD:
      return MethodName(token);
    case GV_TBLKW_DELETE_ARGUMENTS:
    case GV_TBLKW_INSERT_ARGUMENTS:
    case GV_TBLKW_UPDATE_ARGUMENTS:
      return MethodArguments(token);
    case GV_TBLKW_DELETE_TYPE:
    case GV_TBLKW_INSERT_TYPE:
    case GV_TBLKW_UPDATE_TYPE:
      return MethodKind(token);
    case GV_TBLKW_LANGUAGE:
      return ReplaceText(d_->language);
    case GV_TBLKW_SORT:
      return Sort();
    case GV_TBLKW_UPDATE:
      return ReplaceText(d_->updateTable);
    case GV_TBLKW_UPDATEWHERE:
      return UpdateWhere();
    case GV_TBLKW_UPDATEKEYINPLACE: {
      bool on = false;
      if (!takeBoolean(c_, &on)) return 0;
      d_->SetUpdateKeyInPlace(on ? 1 : 0);
      return 1;
    }
    default:
      return 0;
  }
}

// --- the whole section ----------------------------------------------------------------

void deleteBuffers(GVTableData* data) {
  if (!data) return;
  gvQueryFreeCriteria(data);  // the other set of rows is kept there
  if (data->primary) data->primary->FreeRows();
  if (data->deleted) data->deleted->FreeRows();
  if (data->filter) data->filter->FreeRows();
  delete data->primary;
  delete data->deleted;
  delete data->filter;
  data->primary = nullptr;
  data->deleted = nullptr;
  data->filter = nullptr;
}

// Puts the old record back after a replacement that did not complete.
void restoreTable(GVInstance* instance, GVTableData* old) {
  GVTableData* made = instance->rowData;
  if (made && made != old) {
    deleteBuffers(made);
    gvFreeTableData(instance, made);
  }
  instance->rowData = old;
  if (old) {
    old->currentColumnGob = -1;
    if (old->table) old->table->SetData(old);
  }
}

}  // namespace

int gvTableRebuildKeyColumns(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  int keys = 0;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if ((data->columns[c].flags & GV_COLF_KEY) && !data->columns[c].IsComputed() &&
        !(data->columns[c].flags & GV_COLF_REMOVED))
      ++keys;
  GVKeyColumnList* list = nullptr;
  if (keys > 0) {
    list = static_cast<GVKeyColumnList*>(
        gvInstanceAlloc(instance, offsetof(GVKeyColumnList, columns) + sizeof(uint16_t) * keys));
    if (!list) return 1;
    for (int c = 1; c <= data->ColumnCount(); ++c)
      if ((data->columns[c].flags & GV_COLF_KEY) && !data->columns[c].IsComputed() &&
          !(data->columns[c].flags & GV_COLF_REMOVED))
        list->columns[list->count++] = static_cast<uint16_t>(c);
  }
  KcPoolFree(instance->pool, data->keyColumns);
  data->keyColumns = list;
  return 0;
}

int gvModifyTable(GVModifyContext* context, GVTable* table, const wchar_t* attribute) {
  if (!context || !attribute || !context->instance) return -1;
  const int16_t token = gvLookupKeyword(attribute, gvTableKeywords, kTableKeywordCount);
  if (token < 0) return -1;
  int32_t index = 0;
  if (token == GV_TBLKW_CROSSTABDATA && KcLexTakeToken(context->scanner, KC_LEX_OPEN)) {
    if (!gvModifyTakeLong(context, &index) || !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) return 0;
  }
  if (!gvModifyTakeEquals(context)) return 0;
  GVTableData* data = table ? table->Data() : context->instance->rowData;
  if (!data) return 0;
  return TableModifier(context, data).Apply(token, index);
}

int gvTableReplaceSection(GVModifyContext* context, GVTableReplacement* replacement) {
  if (!context || !context->instance || !replacement) return 1;
  GVInstance* instance = context->instance;
  replacement->old = nullptr;
  replacement->moved.clear();
  // Query mode holds criteria per column of the table in force; the section is
  // replaced outside query mode only.
  if (!instance->report || (instance->stateFlags & GV_STATE_QUERY_MODE)) return 1;
  if (!KcLexTakeToken(context->scanner, KC_LEX_OPEN)) return 1;

  // The new section is compiled beside the old record, which stays untouched (its
  // rows included) until the new one is complete.
  GVTableData* old = instance->rowData;
  instance->rowData = nullptr;
  GVCompileContext* parser = gvModifyParser(context);
  const int compiled = gvCompileTable(parser);
  GVTableData* data = instance->rowData;
  if (compiled != 0 || !data || data == old || !KcLexTakeToken(context->scanner, KC_LEX_CLOSE)) {
    restoreTable(instance, old);
    gvModifyParser(context);
    return 1;
  }
  const int count = data->ColumnCount();
  // The new table's own expressions are read over its columns.
  GVExprContext* expr = gvModifyRebuildExprContext(context);
  if (!expr || compileComputedColumns(context, data, 1, count) != 0) {
    restoreTable(instance, old);
    gvModifyRebuildExprContext(context);
    return 1;
  }
  data->expressionCount = 0;
  data->trailingCount = 0;

  // The objects of the old columns follow their column's name into the new table.
  const int oldCount = old ? old->ColumnCount() : 0;
  std::vector<int>& moved = replacement->moved;
  moved.assign(static_cast<size_t>(oldCount) + 1, 0);
  for (int n = 1; n <= count; ++n) {
    GVColumnEntry& column = data->columns[n];
    if (!column.name) continue;
    for (int o = 1; o <= oldCount; ++o) {
      GVColumnEntry& before = old->columns[o];
      if (moved[static_cast<size_t>(o)] || (before.flags & GV_COLF_REMOVED) || !before.name ||
          _wcsicmp(before.name, column.name) != 0)
        continue;
      column.boundControl = before.boundControl;
      before.boundControl = nullptr;
      moved[static_cast<size_t>(o)] = n;
      break;
    }
  }
  if (old) {
    data->hostTransaction = old->hostTransaction;
    old->hostTransaction = nullptr;
    data->connectionObject = old->connectionObject;
    old->connectionObject = nullptr;
    for (int i = 0; i < 8; ++i) {
      data->connection[i] = old->connection[i];
      old->connection[i] = nullptr;
    }
    data->oleClientClass = old->oleClientClass;
    data->oleClientName = old->oleClientName;
    old->oleClientClass = old->oleClientName = nullptr;
  }

  // Column objects take their column's new number; those whose column is gone are
  // the caller's to remove.
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
      const int number = column->columnNumber;
      const int now = number >= 1 && number <= oldCount ? moved[static_cast<size_t>(number)] : 0;
      if (now) column->columnNumber = static_cast<int16_t>(now);
      else replacement->orphans.push_back(gob);
    }
  });
  replacement->old = old;
  return 0;
}

void gvTableDropReplaced(GVInstance* instance, GVTableReplacement* replacement) {
  GVTableData* old = replacement->old;
  if (!old) return;
  GVTableData* data = instance->rowData;
  instance->rowData = old;
  deleteBuffers(old);
  instance->rowData = data;
  gvFreeTableData(instance, old);
  replacement->old = nullptr;
}

// --- one more column ---------------------------------------------------------------------

namespace {

// Gives every row of a buffer one more (null) slot: the header moves behind the new
// last slot, and a row's originals get an unchanged entry for the column.
bool widenRows(GVInstance* instance, GVDataBuffer* buffer, int oldSlots) {
  if (!buffer || !buffer->rows) return true;
  const size_t newSlots = static_cast<size_t>(oldSlots) + 1;
  for (int32_t r = 0; r < buffer->rowCount; ++r) {
    void** row = buffer->rows[r];
    if (!row) continue;
    void** wider = gvAllocRowRecord(instance, newSlots * sizeof(void*) + sizeof(GVRowHeader));
    if (!wider) return false;
    const GVRowHeader* header = gvRowHeader(row);
    memcpy(wider, row, static_cast<size_t>(oldSlots) * sizeof(void*));
    wider[oldSlots] = nullptr;
    auto* moved = reinterpret_cast<GVRowHeader*>(wider + newSlots);
    if (header) memcpy(moved, header, sizeof(GVRowHeader));
    wider[0] = moved;
    if (moved->originals) {
      auto* originals = static_cast<void**>(
          KcPoolRealloc(instance->pool, moved->originals, newSlots * sizeof(void*), instance->subPool));
      if (!originals) {
        gvFreeRowRecord(instance, wider);
        return false;
      }
      originals[oldSlots] = GV_ORIGINAL_UNCHANGED;
      moved->originals = originals;
    }
    gvFreeRowRecord(instance, row);
    buffer->rows[r] = wider;
  }
  return true;
}

void freeParsed(GVCompileContext* parser, GVParsedColumn* parsed) {
  GVColumnEntry& e = parsed->entry;
  for (wchar_t* text : {e.name, e.dbName, e.dbAlias, e.initial, e.valuesText, static_cast<wchar_t*>(e.compute),
                        parsed->validationText, parsed->validationMessageText})
    KcPoolFree(parser->pool, text);
  KcPoolFree(parser->pool, parsed);
}

// An expression context over the table's columns with `entry` standing in column
// `slot` (one past the last for a new column); null when memory ran out.
GVExprContext* contextWithColumn(GVInstance* instance, const GVTableData* data, const GVColumnEntry& entry, int slot) {
  const int count = slot > data->ColumnCount() ? slot : data->ColumnCount();
  std::vector<GVExprColumnSource> columns(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    const GVColumnEntry& column = n == slot ? entry : data->columns[n];
    columns[static_cast<size_t>(n - 1)] = {column.type, column.name, column.size};
  }
  GVExprContextSetup setup = gvExprContextSetupOf(instance);
  setup.columnCount = static_cast<uint16_t>(count);
  setup.columns = columns.data();
  setup.retrieveArgs = data->retrieveArgs;
  return gvExprContextInit(setup, nullptr);
}

// A typed value of `text` over `expr`, without a constant part; null when it does not
// parse.
GVExprNode* parseOver(GVExprContext* expr, const wchar_t* text, uint16_t kind) {
  expr->text = text;
  wchar_t message[GV_EXPR_ERROR_SIZE];
  GVExprNode* value = gvExprParse(expr, kind, 0, message);
  expr->text = nullptr;
  return value;
}

}  // namespace

int gvTableAddColumn(GVCompileContext* parser) {
  GVInstance* instance = parser ? parser->instance : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->ColumnCount() >= GV_TABLE_MAX_COLUMNS + 32000) return 1;
  if (!instance->exprContext) gvExprContextInit(instance);
  parser->exprContext = instance->exprContext;
  GVParsedColumn* parsed = gvSyntaxTakeColumn(parser, 0);
  if (!parsed) return 1;
  GVColumnEntry& entry = parsed->entry;
  GVExprContext* current = instance->exprContext;
  if (entry.name && current && current->columnNames && KcHashFind(current->columnNames, entry.name)) {
    freeParsed(parser, parsed);
    return 1;
  }
  int slot = 0;
  for (int c = 1; c <= data->ColumnCount() && !slot; ++c)
    if (data->columns[c].flags & GV_COLF_REMOVED) slot = c;
  const bool reuse = slot != 0;
  if (!reuse) slot = data->ColumnCount() + 1;

  // The column's expressions are read over the table as it will be before anything
  // changes: one that does not read refuses the column.
  GVExprContext* expr = contextWithColumn(instance, data, entry, slot);
  if (!expr) {
    freeParsed(parser, parsed);
    return 1;
  }
  GVExprNode* compute = nullptr;
  GVExprNode* validation = nullptr;
  GVExprNode* message = nullptr;
  bool ok = true;
  if (entry.compute) {
    compute = parseOver(expr, static_cast<wchar_t*>(entry.compute), GV_ATTR_ANY);
    ok = compute != nullptr;
    if (ok) {
      if (compute->code == GV_ATTR_NUMBER) gvAttrValue(compute)->value.number.constant = 1.7976931348623157e308;
      entry.type = expr->resultKind ? expr->resultKind : static_cast<uint8_t>(GV_COL_CHAR);
      entry.size = expr->resultLength;
    }
  }
  if (ok && parsed->validationText && parsed->validationText[0]) {
    validation = parseOver(expr, parsed->validationText, GV_ATTR_BOOLEAN);
    ok = validation != nullptr;
  }
  if (ok && parsed->validationMessageText && parsed->validationMessageText[0]) {
    message = parseOver(expr, parsed->validationMessageText, GV_ATTR_TEXT);
    ok = message != nullptr;
  }
  gvExprContextFree(expr);
  auto refuse = [&]() {
    for (GVExprNode* value : {compute, validation, message})
      if (value) gvExprFreeTree(instance->pool, value);
    freeParsed(parser, parsed);
    return 1;
  };
  if (!ok) return refuse();

  const int oldSlots = data->slotsPerRow;
  if (!reuse) {
    auto* grown = static_cast<GVTableData*>(
        KcPoolRealloc(instance->pool, data, gvTableDataBytes(data->ColumnCount() + 1), instance->subPool));
    if (!grown) return refuse();
    data = grown;
    instance->rowData = data;
    data->columns[slot] = GVColumnEntry{};
    // The buffers and the table object hold the record: they follow it.
    GVDataBuffer* buffers[] = {data->primary, data->deleted, data->filter};
    for (GVDataBuffer* buffer : buffers)
      if (buffer) buffer->table = data;
    if (data->table) data->table->SetData(data);
    for (GVDataBuffer* buffer : buffers)
      if (!widenRows(instance, buffer, oldSlots)) return refuse();
    for (int32_t r = 0; data->savedRows && r < data->savedRowCount; ++r) {
      if (!data->savedRows[r]) continue;
      auto* values = static_cast<void**>(KcPoolRealloc(
          instance->pool, data->savedRows[r], static_cast<size_t>(oldSlots + 1) * sizeof(void*), instance->subPool));
      if (!values) return refuse();
      values[oldSlots] = nullptr;
      data->savedRows[r] = values;
    }
    data->slotsPerRow = static_cast<int16_t>(oldSlots + 1);
    data->allocatedSlots = static_cast<uint16_t>(oldSlots + 1);
  } else {
    --data->removedCount;
  }

  KcPoolFree(instance->pool, entry.compute);
  entry.compute = compute;
  entry.validation = validation;
  entry.validationMessage = message;
  entry.number = slot;
  data->columns[slot] = entry;
  parsed->entry = GVColumnEntry{};
  freeParsed(parser, parsed);
  const GVColumnEntry& column = data->columns[slot];
  if (column.IsComputed()) {
    ++data->computedCount;
    gvInstallRowCompute();
  }
  if (column.IsBlob()) ++data->blobCount;
  if (column.flags & GV_COLF_CRITERIA_DIALOG) data->columns[0].flags |= GV_COLF_CRITERIA_DIALOG;
  if (column.type == GV_COL_CHAR && column.size > data->textLimit) data->textLimit = column.size;
  if (column.flags & GV_COLF_KEY) gvTableRebuildKeyColumns(instance);
  if (GVExprContext* rebuilt = gvExprContextInit(instance)) rebuilt->namedObjects = instance->nameTable;
  parser->exprContext = instance->exprContext;
  return 0;
}
