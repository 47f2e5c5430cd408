// Stand-ins for the print service's print dialog and preview operations until their
// own code (layout/print_preview.cpp, control/print_dialog.cpp) lands: no dialog, no
// preview geometry. This file goes then.
#include "layout/print_service.h"

HDC GVPrintService::RunPrintDialog() { return nullptr; }
void GVPrintService::UpdatePreviewLayout() {}
