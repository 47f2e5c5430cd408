// The paging state of the HTML generation, for the web generators outside this folder.
#include "core/instance.h"
#include "expr/eval.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"

// The parent's paging switches copied into a nested child's state for one page: the
// child keeps its own page size and starts at its first row. Texts are copied into
// the child's pool, which frees them with the child.
void gvHtmlCopyPagingState(GVInstance* parent, GVInstance* child) {
  const GVHTMLGenRecord* from = gvHtmlGenRecord(parent, 0);
  GVHTMLGenRecord* to = gvHtmlGenRecord(child, 1);
  if (!from || !from->state || !to || !to->state) return;
  GVHTMLGenState* state = to->state;
  const int32_t pageSize = state->leading[2];
  // The blocks the state points at live in its own instance's pool: the child keeps its own
  // posted and host blocks, which it frees or replaces in that pool.
  const GVHTMLGenState own = *state;
  *state = *from->state;
  state->leading[0] = 0;
  state->leading[2] = pageSize;
  state->postedSortText = own.postedSortText;
  state->keys = own.keys;
  state->hostText = own.hostText;
  state->postedTreeNodes = own.postedTreeNodes;
  state->postedTreeNodeCount = own.postedTreeNodeCount;
  state->postedTreeFirstRow = own.postedTreeFirstRow;
  state->postedTreeGiven = own.postedTreeGiven;
  state->postedTreeLevels = own.postedTreeLevels;
  state->postedSelectedNode = own.postedSelectedNode;
  state->masterObjectName = gvInstanceStrDup(child, from->state->masterObjectName);
  state->treeViewMinusIconUrl = gvInstanceStrDup(child, from->state->treeViewMinusIconUrl);
  state->treeViewPlusIconUrl = gvInstanceStrDup(child, from->state->treeViewPlusIconUrl);
  state->exemptedScriptCallbackDDGV = gvInstanceStrDup(child, from->state->exemptedScriptCallbackDDGV);
}

int32_t* gvHtmlPagingWords(GVInstance* instance) {
  GVHTMLGenRecord* record = instance ? gvHtmlGenRecord(instance, 1) : nullptr;
  return record && record->state ? record->state->leading : nullptr;
}

int32_t gvHtmlPageSizeSetting(GVInstance* instance) {
  GVHTMLGenRecord* record = instance ? gvHtmlGenRecord(instance, 0) : nullptr;
  if (!record || !record->pageSize) return 0;
  GVEvalContext context;
  gvEvalContextInit(&context, instance, instance->evalRow, 0);
  const double size = gvEvalNumber(record->pageSize, &context);
  return size > 0 && size < 2147483647.0 ? static_cast<int32_t>(size) : 0;
}

int gvHtmlGenerateJavaScript(GVInstance* instance) {
  GVHTMLGenRecord* record = instance ? gvHtmlGenRecord(instance, 0) : nullptr;
  if (!record || !record->generateJavaScript) return 1;
  GVEvalContext context;
  gvEvalContextInit(&context, instance, instance->evalRow, 0);
  return gvEvalBoolean(record->generateJavaScript, &context) > 0 ? 1 : 0;
}
