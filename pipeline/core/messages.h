// The painter's message box, through which every message of a pipeline is shown.
#pragma once

#include <windows.h>

#include "kxpipepainter/kxpipepainter.h"

namespace kxpp {

// Shows the pipeline's pending message with the painter's caption, owner the painter
// window, in the caller's style: a database error ('D' or 'S') as "Database error N." with
// the database's text (or "No error message"), else the message itself (" " when none).
// The message is freed and `error` and `messageSource` are reset. The button pressed.
int ShowPipelineMessage(PipelinePainter* painter, UINT style);

// Shows the pending message only when there is one (a message text or an error code); 0
// when nothing was shown.
int ShowPendingMessage(PipelinePainter* painter, UINT style);

// Sets the pipeline's message to string `id` formatted with the arguments ('P').
void SetPainterMessage(PipelinePainter* painter, UINT id, ...);

}  // namespace kxpp
