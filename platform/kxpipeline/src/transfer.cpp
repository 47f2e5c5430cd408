// Running a pipeline: the destination table, the retrieval, the transfer of rows and the
// writing of corrected error rows.
#include "pipeline_internal.h"

PLAPI int32_t PLCALL PlTableExists(PipelineDefinition*, KcDbTransaction*, TableDescription*) { return 0; }
PLAPI int32_t PLCALL PlCreateTable(PipelineDefinition* pipeline, KcDbTransaction*, KcDbTransaction*, const wchar_t*,
                                   const PipelineArguments*, int32_t, int32_t, int32_t) {
  return PlFailNotSupported(pipeline);
}
PLAPI int32_t PLCALL PlOpenSource(PipelineDefinition* pipeline, HINSTANCE, const wchar_t*, const PipelineArguments*,
                                  int32_t, TableDescription*, KcDbTransaction*) {
  return PlFailNotSupported(pipeline);
}
PLAPI int32_t PLCALL PlTransferRows(PipelineDefinition* pipeline, PlMeterFn, int32_t) {
  return PlFailNotSupported(pipeline);
}
PLAPI int32_t PLCALL PlApplyErrorRows(PipelineDefinition* pipeline, PlMeterFn, int32_t) {
  return PlFailNotSupported(pipeline);
}
PLAPI int32_t PLCALL PlCloseSource(PipelineDefinition*, KcDbTransaction*) { return 0; }
