/*
 * Compiles a crosstab report's own syntax into a second instance, the template, and lists that
 * instance's grid columns in the order in which they are to be copied. gvCrosstabTemplatePrepare
 * compiles only when the report has no template yet, then walks the template's grid column table,
 * where callsOf settles the kind of a computed field from the crosstab calls and column references
 * in its expression. gvCrosstabTemplateRenew compiles again and hands the result over only on
 * success. The entries point at records of the template, so a list made before a renewal describes
 * the earlier one.
 */
#include "styles/crosstab_template.h"

#include <algorithm>
#include <string>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "styles/crosstab_source.h"
#include "styles/report_styles.h"

namespace {

// The highest level argument of the crosstab calls of a tree (-1 without any), and
// whether it refers to a table column beyond `rowColumns`.
struct Calls {
  // -1 has to stay distinct from 0: level 0 makes a grand total, while -1 leaves the choice to
  // dataColumn.
  int level = -1;
  bool dataColumn = false;
};

// Collects from the tree twice, first the crosstab calls and then the column references. Calls of
// levels 1 and 2 in one expression give level 2; a call from the `one` ranges counts as level 0.
Calls callsOf(GVInstance* instance, const GVExprNode* tree, int rowColumns) {
  Calls calls;
  if (!tree) return calls;
  GVExprCollector collector{instance, instance->pool, instance->subPool,
                            KcListCreate(instance->pool, instance->subPool)};
  if (!collector.list) return calls;
  gvExprCollectAggregates(&collector, tree);
  for (void* item = KcListFirst(collector.list); item; item = KcListNext(collector.list)) {
    const auto* node = static_cast<const GVExprNode*>(item);
    const bool three = (node->code >= 228 && node->code <= 238) || (node->code >= 327 && node->code <= 330);
    const bool one = (node->code >= 191 && node->code <= 201) || (node->code >= 311 && node->code <= 314);
    if (three)
      calls.level =
          std::max(calls.level, static_cast<int>(reinterpret_cast<const GVExprCrosstabValue3*>(node)->second));
    else if (one) calls.level = std::max(calls.level, 0);
  }
  KcListDestroy(collector.list);
  // A fresh list, because the loop below casts each item to a column reference and must not meet
  // the call nodes of the first pass.
  collector.list = KcListCreate(instance->pool, instance->subPool);
  if (!collector.list) return calls;
  gvExprCollectColumnRefs(&collector, tree);
  for (void* item = KcListFirst(collector.list); item; item = KcListNext(collector.list))
    if (static_cast<const GVExprColumnRef*>(item)->column > rowColumns) calls.dataColumn = true;
  KcListDestroy(collector.list);
  return calls;
}

// The caller owns the instance returned. The syntax text is freed whether or not it compiled, and
// an instance without a report or of another style is destroyed here.
GVInstance* compileTemplate(GVInstance* instance) {
  wchar_t* source = gvGridvaleDescribe(instance->report, L"gridvale.syntax");
  if (!source) return nullptr;
  wchar_t error[512] = {};
  GVInstance* made = source[0] ? gvCompile(source, error, nullptr, nullptr) : nullptr;
  KcPoolFree(instance->pool, source);
  if (made && (!made->report || made->presentationStyle != GV_PRESENTATION_CROSSTAB)) {
    gvDestroyInstance(made);
    made = nullptr;
  }
  return made;
}

// Gives 0 when the row list cannot be read; a column numbered 1 or higher then counts as a data
// column.
int rowColumnCount(GVInstance* instance) {
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
  std::vector<std::wstring> rows;
  return crosstab && gvCrosstabListTexts(crosstab->rows, &rows) ? static_cast<int>(rows.size()) : 0;
}

int columnLevelCount(GVInstance* instance) {
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
  std::vector<std::wstring> columns;
  return crosstab && gvCrosstabListTexts(crosstab->columns, &columns) ? static_cast<int>(columns.size()) : 0;
}

// Where a kind stands in the copying order.
int rank(GVCrosstabTemplateColumn::Kind kind) { return static_cast<int>(kind); }

}  // namespace

bool gvCrosstabTemplatePrepare(GVInstance* instance, std::vector<GVCrosstabTemplateColumn>* list) {
  if (list) list->clear();
  if (!instance || !instance->report || instance->presentationStyle != GV_PRESENTATION_CROSSTAB) return false;
  auto* report = static_cast<GVCrosstabGV*>(instance->report);
  if (!report->Template()) {
    GVInstance* made = compileTemplate(instance);
    if (!made) return false;
    report->AdoptTemplate(made);
  }
  GVInstance* t = report->Template();
  // Without a list the caller only wants the template to exist.
  if (!list) return true;
  if (!gvGridColumnTableOf(t)) gvBuildGridColumnTable(t->report, nullptr);
  GVGridColumnTable* grid = gvGridColumnTableOf(t);
  if (!grid) return true;
  const int rowColumns = rowColumnCount(t);
  // At least one level, so an entry has three header slots or more; two column levels give four.
  const int levels = std::max(1, columnLevelCount(t));
  for (int g = 0; g < grid->total; ++g) {
    GVGob* gob = grid->ColumnGob(g);
    GVGobRecord* record = gob ? gob->Record() : nullptr;
    if (!record) continue;
    GVCrosstabTemplateColumn entry;
    entry.object = record;
    entry.gridColumn = static_cast<int16_t>(g);
    entry.headerSlots.assign(static_cast<size_t>(levels + 2), 0);
    if (record->kind == GV_GOB_COLUMN) {
      // Row columns come first in the table: with two of them, column 2 is fixed and column 3 is
      // repeated.
      const bool data = reinterpret_cast<GVColumnGobRecord*>(record)->columnNumber > rowColumns;
      entry.kind = data ? GVCrosstabTemplateColumn::RepeatedColumn : GVCrosstabTemplateColumn::Fixed;
    } else if (record->kind == GV_GOB_COMPUTE) {
      const GVExprNode* value = reinterpret_cast<GVComputeGobRecord*>(record)->expression;
      entry.expressionType = value ? value->code : 0;
      const GVExprNode* tree = value ? reinterpret_cast<const GVExprValue*>(value)->tree : nullptr;
      const Calls calls = callsOf(t, tree, rowColumns);
      // The level is tested before dataColumn, so a field with both a crosstab call and a data
      // column is a total, not a repeated computed field.
      if (calls.level > 0) {
        entry.kind = GVCrosstabTemplateColumn::Subtotal;
        entry.level = static_cast<int16_t>(calls.level);
      } else if (calls.level == 0) {
        entry.kind = GVCrosstabTemplateColumn::GrandTotal;
      } else {
        entry.kind = calls.dataColumn ? GVCrosstabTemplateColumn::RepeatedCompute : GVCrosstabTemplateColumn::Fixed;
      }
    } else {
      continue;
    }
    list->push_back(std::move(entry));
  }
  // The sort must be stable: entries of equal kind, and of equal level for subtotals, compare as
  // equal and keep their grid order.
  std::stable_sort(list->begin(), list->end(),
                   [](const GVCrosstabTemplateColumn& a, const GVCrosstabTemplateColumn& b) {
                     if (a.kind != b.kind) return rank(a.kind) < rank(b.kind);
                     return a.kind == GVCrosstabTemplateColumn::Subtotal && a.level < b.level;
                   });
  return true;
}

bool gvCrosstabTemplateRenew(GVInstance* instance) {
  if (!instance || !instance->report || instance->presentationStyle != GV_PRESENTATION_CROSSTAB) return false;
  // The report's own source, not its template's.
  const uint8_t kept = instance->crosstabStaticMode;
  // Set only while the syntax is described and compiled, and put back before the result is tested,
  // so that a failed compile leaves the mode unchanged too.
  instance->crosstabStaticMode = 1;
  GVInstance* made = compileTemplate(instance);
  instance->crosstabStaticMode = kept;
  if (!made) return false;
  static_cast<GVCrosstabGV*>(instance->report)->AdoptTemplate(made);
  return true;
}
