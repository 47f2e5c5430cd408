// Descriptions of source result sets and destination tables, their names, keys and
// bindings, and the blob columns' keys.
#include "pipeline_internal.h"

PLAPI TableDescription* PLCALL PlDescribeSelect(PipelineDefinition* pipeline, const wchar_t*,
                                                const PipelineArguments*) {
  PlFailNotSupported(pipeline);
  return nullptr;
}
PLAPI TableDescription* PLCALL PlDescribeTable(PipelineDefinition* pipeline, const wchar_t*) {
  PlFailNotSupported(pipeline);
  return nullptr;
}
PLAPI int32_t PLCALL PlSetTableName(PipelineDefinition*, TableDescription*, KcDbTransaction*, const wchar_t*, wchar_t) {
  return 0;
}
PLAPI wchar_t* PLCALL PlTableDisplayName(PipelineDefinition*, KcDbTransaction*, const TableDescription*) {
  return nullptr;
}
PLAPI int32_t PLCALL PlBindTable(PipelineDefinition*, const KcDbTypeList*, TableDescription*, int32_t) { return 0; }
PLAPI int32_t PLCALL PlSyncColumns(PipelineDefinition*, KcDbTransaction*, TableDescription*) { return 0; }
PLAPI int32_t PLCALL PlSyncTableInfo(PipelineDefinition*, const KcDbTypeList*, KCLIST, int32_t, int32_t) { return 0; }
PLAPI int32_t PLCALL PlSyncKeys(PipelineDefinition*, KcDbTransaction*, KCLIST, int32_t) { return 0; }
PLAPI int32_t PLCALL PlLoadTableKey(PipelineDefinition*, KcDbTransaction*, TableDescription*, TableDescription*) {
  return 0;
}
PLAPI int32_t PLCALL PlAnalyzeSelect(PipelineDefinition*, const wchar_t*, TableDescription*) { return 0; }
PLAPI void PLCALL PlReleaseRecord(PipelineDefinition*, TableDescription*) {}
PLAPI void PLCALL PlReleaseRunData(PipelineDefinition*, void*) {}
PLAPI void PLCALL PlReleaseBlobList(PipelineDefinition*, KCLIST) {}
PLAPI void PLCALL PlReleaseBlobColumn(PipelineDefinition*, PipelineBlobColumn*) {}
PLAPI int32_t PLCALL PlVerifyBlobKeys(PipelineDefinition*) { return PL_ERR_KEY_MISMATCH; }
