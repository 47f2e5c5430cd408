// The painter's commands on a rich-text report's band controls.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

// "&Insert File..." of the band menus: 3124 the detail, 3125 the header, 3126 the footer. The
// file chosen goes to the band's control at its caret, as rich text when its name ends in
// ".rtf" (in any case), else as plain text; the report is marked modified when the control
// took it. The control's answer (1 inserted, -1 a file it could not read as that), 0 when no
// file was chosen or the band has no control.
int pgvRichTextInsertFile(GvPainterContext* painter, int command, HWND owner);
