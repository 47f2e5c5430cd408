// The report controls the engine makes: the painter's grids and the error-row grid.
#include "pipeline_internal.h"

PLAPI int32_t PLCALL PlCreateGrid(GridPane*, int32_t) { return 0; }
PLAPI void PLCALL PlDestroyGrid(HWND control) {
  if (control && IsWindow(control)) DestroyWindow(control);
}
PLAPI void PLCALL PlCloseErrorView(PipelineDefinition*) {}
