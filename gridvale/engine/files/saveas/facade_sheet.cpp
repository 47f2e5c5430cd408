// The facade's spreadsheet and data-file saves: the BIFF2 worksheet (type 1), the
// workbook types' refusal (22, 23) and the run-time's data-file writers.
#include "files/saveas/data_file_save.h"
#include "files/saveas/excel_data_renderer.h"
#include "files/saveas/save_as_request.h"
#include "files/gridvale_renderer.h"

int32_t GVGridvaleRenderer::SaveAsExcel(GVSaveAsRequest* request) {
  GVExcelDataRenderer renderer(request->Instance(), request);
  return renderer.Render();
}

int32_t GVGridvaleRenderer::SaveAsWorkbook(GVSaveAsRequest* request, int mode) {
  GVExcel12DataRenderer renderer(request->Instance(), mode, request);
  return renderer.Render();
}

int32_t GVGridvaleRenderer::SaveAsDataFile(GVSaveAsRequest* request) {
  const int32_t type = request->Type();
  if (type == GV_SAVEAS_CSV || type == GV_SAVEAS_DIF || type == GV_SAVEAS_SQL)
    request->SetFlags(request->Flags() | GV_SAVEAS_TEXT_TYPE);
  return gvSaveDataFile(request);
}
