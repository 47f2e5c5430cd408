// The paging state of the HTML generation, for the web generators outside this folder.
#include "core/instance.h"
#include "expr/eval.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"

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
