// Columns: types from type texts and type lists, column names, initial values.
#include "pipeline_internal.h"

PLAPI int32_t PLCALL PlUpdateColumn(const KcDbTypeList*, ColumnDescription*, int32_t, int32_t) { return 0; }
PLAPI int32_t PLCALL PlSetColumnType(KCPOOL, KCSUBPOOL, const KcDbTypeList*, ColumnDescription*, int32_t, int32_t) {
  return 0;
}
PLAPI int32_t PLCALL PlMakeColumnName(PipelineDefinition* pipeline, ColumnDescription*, const wchar_t*, wchar_t) {
  return PlFailNotSupported(pipeline), 0;
}
PLAPI wchar_t* PLCALL PlDefaultInitialValue(PipelineDefinition*, int32_t) { return nullptr; }
PLAPI int32_t PLCALL PlValidateInitialValue(PipelineDefinition*, const ColumnDescription*, const wchar_t*) { return 0; }
