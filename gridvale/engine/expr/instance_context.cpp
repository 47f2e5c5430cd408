// The expression context wrappers over an instance: the context built from the
// instance's table, and a compile of one text with the instance's message policy.
#include <stdint.h>

#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "rowstore/table_data.h"

// The instance must not be null. The column fields stay zero here and are filled by
// gvExprContextInit when the table has columns.
GVExprContextSetup gvExprContextSetupOf(const GVInstance* instance) {
  GVExprContextSetup setup = {};
  setup.pool = instance->pool;
  setup.sub = instance->subPool;
  setup.groupCount = instance->groupCount;
  setup.namedObjects = instance->nameTable;
  setup.externalHook = instance->externalFunction;
  return setup;
}

GVExprContext* gvExprContextInit(GVInstance* instance) {
  if (!instance) return nullptr;
  GVExprContextSetup setup = gvExprContextSetupOf(instance);
  GVExprColumnSource* columns = nullptr;
  GVTableData* table = instance->rowData;
  const int count = table ? table->ColumnCount() : 0;
  if (count > 0) {
    // A temporary array that only describes the columns to the call below; it is freed right after
    // it.
    columns = static_cast<GVExprColumnSource*>(
        KcPoolAlloc(instance->pool, sizeof(GVExprColumnSource) * static_cast<size_t>(count), instance->subPool));
    // Leaves before the instance's present context is touched, so that one stays in use.
    if (!columns) return nullptr;
    // Table columns count from 1 and the array from 0: column 1 goes to columns[0].
    for (int n = 1; n <= count; ++n) {
      const GVColumnEntry& column = table->columns[n];
      columns[n - 1].type = column.type;
      columns[n - 1].name = column.name;
      columns[n - 1].width = column.size;
    }
    setup.columnCount = static_cast<uint16_t>(count);
    setup.columns = columns;
    setup.retrieveArgs = table->retrieveArgs;
  }
  // The present context is handed in, and the result takes its place on the instance even when it
  // is null.
  GVExprContext* context = gvExprContextInit(setup, instance->exprContext);
  if (columns) KcPoolFree(instance->pool, columns);
  instance->exprContext = context;
  return context;
}

GVExprNode* gvExprCompile(GVInstance* instance, const wchar_t* text, uint16_t expected, int alwaysReport) {
  if (!instance || !instance->exprContext) return nullptr;
  // The two quiet bits stay 0, so only the no-prompt mode can suppress the message box here.
  GVExprMessagePolicy policy = {};
  policy.caption = instance->messageTitle;
  policy.noMessageBox = (instance->modeFlags & GV_MODE_NOUSERPROMPT) ? 1 : 0;
  return gvExprCompile(instance->exprContext, text, expected, alwaysReport, &policy);
}
