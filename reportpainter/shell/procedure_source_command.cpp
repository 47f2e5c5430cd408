// The painter's road to "Modify Stored Procedure Data Source" from a frame window: the
// dialog over the frame's painter, its design marked changed after OK.
#include "dialogs/procedure_source_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "shell/painter.h"

extern "C" int32_t __stdcall pgvModifyProcedureSourceDialog(HWND frame) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter ? painter->context() : nullptr;
  if (!context || !context->layout || !context->layout->data) return 0;
  const int stored = pgvModifyProcedureSource(context);
  if (stored) {
    context->runRequest = nullptr;
    PGV_PainterPublish(frame, 35017, nullptr);
  }
  return stored;
}
