/*
 * Ties an instance, its table record and the table object together, gathers the column gobs of the
 * bands into one array, and frees a record with what it owns. The array is built by two walks over
 * the same bands, one to count and one to fill. Object and record point at each other: the
 * constructor sets the record's pointer, the destructor clears it, and freeing a record moves the
 * object to whatever record the instance then holds. Freed blocks go back to the pool of the
 * instance passed in.
 */
#include "rowdata/table_object.h"
#include "rowdata/ws_client.h"

#include <string.h>

#include <initializer_list>
#include <new>

#include "core/instance.h"
#include "expr/expr_node.h"
#include "core/gob_record.h"
#include "core/band_record.h"
#include "rowstore/row_buffers.h"

namespace {

// The visiting order fixes the order of the column gob index, so moving a line here reorders that
// array. Group bands lie inside the group record, which is why their addresses are passed without
// a null test.
template <class F>
void forEachBand(GVInstance* instance, F&& visit) {
  if (instance->backgroundBand) visit(instance->backgroundBand);
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) visit(band);
  if (instance->detailBand) visit(instance->detailBand);
  if (instance->summaryBand) visit(instance->summaryBand);
  if (instance->footerBand) visit(instance->footerBand);
  if (instance->foregroundBand) visit(instance->foregroundBand);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    visit(&group->header);
    visit(&group->trailer);
  }
}

}  // namespace

int gvIndexColumnGobs(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  int32_t count = 0;
  forEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next)
      if (gob->kind == GV_GOB_COLUMN) ++count;
  });
  // Fewer than 1 row per detail counts as 1. With 5 columns and 2 rows per detail, room is (5 + 1)
  // x 2 = 12; 20 column gobs would raise it to 20.
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  int32_t room = (data->ColumnCount() + 1) * perDetail;
  if (count > room) room = count;
  // The pointer is overwritten right after the free, so a failed allocation leaves a null index
  // with both counts at 0, not a pointer to freed memory.
  KcPoolFree(instance->pool, data->columnGobIndex);
  data->columnGobIndex = static_cast<GVGobRecord**>(gvInstanceAlloc(instance, sizeof(GVGobRecord*) * (room + 1)));
  data->columnGobCount = 0;
  data->tabColumnGobCount = 0;
  if (!data->columnGobIndex) return 1;
  const bool noTabOrder = instance->presentationStyle == GV_PRESENTATION_LABEL || (instance->style & GV_STYLE_NESTED) ||
                          (instance->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED));
  forEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
      // 32766 marks a column outside the tab order. It is stored in the gob itself, replacing a
      // sequence of 0 and any sequence outside the detail band, so the count below needs one
      // comparison.
      if (noTabOrder || band != instance->detailBand || column->tabSequence == 0) column->tabSequence = 32766;
      data->columnGobIndex[data->columnGobCount++] = gob;
      if (column->tabSequence != 32766) ++data->tabColumnGobCount;
    }
  });
  return 0;
}

// The result tells whether there is a record: one without an object gives 1 and a null table.
int gvTableOfData(GVTableData* data, GVTable** table) {
  if (table) *table = data ? data->table : nullptr;
  return data ? 1 : 0;
}

namespace {

// Works for any node type whose first member is the link to the next node; the link is read before
// its node is freed.
void freeDependencyChain(KCPOOL pool, void* head) {
  while (head) {
    void* next = *static_cast<void**>(head);
    KcPoolFree(pool, head);
    head = next;
  }
}

void freeWebService(KCPOOL pool, GVWebServiceDesc* ws) {
  if (!ws) return;
  for (wchar_t* text : {ws->assembly, ws->nameSpace, ws->className, ws->method, ws->methodDefinition, ws->structureName,
                        ws->inputParms, ws->wsdl})
    KcPoolFree(pool, text);
  KcPoolFree(pool, ws);
}

void freeMethod(KCPOOL pool, GVUpdateMethod* method) {
  if (!method) return;
  // The kind decides how the target is released, so it must still match what the method holds.
  if (method->kind == GV_METHOD_WEBSERVICE) freeWebService(pool, method->WebService());
  else KcPoolFree(pool, method->target);
  if (GVMethodArgumentList* list = method->arguments) {
    for (uint16_t i = 0; i < list->count; ++i) {
      KcPoolFree(pool, list->entries[i].columnName);
      KcPoolFree(pool, list->entries[i].argumentName);
      gvExprFreeTree(pool, list->entries[i].expression);
    }
    KcPoolFree(pool, list);
  }
  KcPoolFree(pool, method);
}

// Shared literal constants are never freed.
void freeValue(KCPOOL pool, GVExprNode* value) {
  if (!value) return;
  // The code range is tested first, because the shared flag is read through a cast that only fits
  // those nodes.
  if (value->code >= 34 && value->code <= 43 && reinterpret_cast<GVExprValue*>(value)->shared) return;
  gvExprFreeTree(pool, value);
}

}  // namespace

void gvFreeTableData(GVInstance* instance, GVTableData* data) {
  if (!instance || !data) return;
  KCPOOL pool = instance->pool;
  GVTableData* current = instance->rowData;
  instance->rowData = data;  // the expression frees may look at the record
  freeDependencyChain(pool, data->otherDependencies);
  KcPoolFree(pool, data->aggregateExpressions);
  KcPoolFree(pool, data->aggregateResults);
  KcPoolFree(pool, data->sqlText);
  if (data->filter) {
    freeValue(pool, data->filter->filterExpression);
    data->filter->filterExpression = nullptr;
  }
  if (GVSortCriteria* sort = data->sortCriteria) {
    for (uint16_t i = 0; i < sort->count; ++i) freeValue(pool, sort->keys[i].value);
    KcPoolFree(pool, sort);
  }
  if (GVBindVariableList* binds = data->bindVariables) {
    for (uint16_t i = 0; i < binds->count; ++i) KcPoolFree(pool, binds->entries[i].name);
    KcPoolFree(pool, binds);
  }
  if (GVRetrieveArgList* args = data->retrieveArgs) {
    for (uint16_t i = 0; i < args->count; ++i) {
      KcPoolFree(pool, args->entries[i].name);
      KcPoolFree(pool, args->entries[i].secondText);
    }
    KcPoolFree(pool, args);
  }
  if (GVTextList* texts = data->crosstabData) {
    for (uint16_t i = 0; i < texts->count; ++i) KcPoolFree(pool, texts->texts[i]);
    KcPoolFree(pool, texts);
  }
  if (GVUpdateMethods* methods = data->updateMethods) {
    freeMethod(pool, methods->deleteMethod);
    freeMethod(pool, methods->insertMethod);
    freeMethod(pool, methods->updateMethod);
    KcPoolFree(pool, methods);
  }
  GVWSRuntime::Destroy(data);
  freeWebService(pool, data->webService);
  KcPoolFree(pool, data->keyColumns);
  KcPoolFree(pool, data->updateTable);
  KcPoolFree(pool, data->language);
  KcPoolFree(pool, data->sortSequence);
  // Without an allocated count the slots per row are used. Entry 0 is freed too, although table
  // columns count from 1.
  const int entries = data->allocatedSlots > 0 ? data->allocatedSlots : data->slotsPerRow;
  for (int c = 0; c < entries; ++c) {
    GVColumnEntry& column = data->columns[c];
    for (wchar_t* text : {column.name, column.dbName, column.dbAlias, column.initial, column.valuesText})
      KcPoolFree(pool, text);
    // Until the end of the compile a computed column (type 0) keeps its text.
    if (column.compute && column.type == GV_COL_PENDING && c > 0) KcPoolFree(pool, column.compute);
    else freeValue(pool, static_cast<GVExprNode*>(column.compute));
    freeValue(pool, column.validation);
    freeValue(pool, column.validationMessage);
    freeDependencyChain(pool, column.dependenciesA);
    freeDependencyChain(pool, column.dependenciesB);
  }
  // Freeing the instance's own record leaves it with none; freeing another, such as a replaced
  // one, puts the current record back. The table object follows before the record that names it
  // goes.
  instance->rowData = current == data ? nullptr : current;
  if (data->table) data->table->SetData(instance->rowData);
  KcPoolFree(pool, data);
}

GVTable::GVTable(GVInstance* instance, GVTableData* data) : instance_(instance), data_(data) {
  if (data_) data_->table = this;
}

GVTable::~GVTable() {
  // Cleared only while the record still names this object, so another object's link survives.
  if (data_ && data_->table == this) data_->table = nullptr;
}

// The instance's record wins over data_, which serves only when the instance is null or has no
// record.
GVTableData* GVTable::Data() const { return instance_ && instance_->rowData ? instance_->rowData : data_; }

int GVTable::IsSharingData() const {
  const GVTableData* data = Data();
  return data && data->primaryInstance ? 1 : 0;
}

int GVTable::HasSharingInstances() const {
  const GVTableData* data = Data();
  return data && data->sharingList ? 1 : 0;
}

int GVTable::Describe(GVDescribeContext*, const wchar_t*) { return -1; }
int GVTable::Modify(GVModifyContext*, const wchar_t*) { return -1; }
