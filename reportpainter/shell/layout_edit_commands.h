// The layout's editing commands on its controls: Cut (1260), Copy (1262), Paste (1264),
// Delete (1266) and Duplicate (20027), each deletion recorded for undo.
#pragma once

#include <windows.h>

#include "kxcommon/kc_site.h"
#include "layout/painter_context.h"

// Runs the command on the painter's current control: 1 when it is one of the five (the
// command's answer in `answer`, may be null), else 0 and nothing happens. The site gives
// the painter's undo manager and publisher.
int pgvLayoutEditCommand(GvPainterContext* context, IKcServiceSite* site, UINT command, int* answer);
