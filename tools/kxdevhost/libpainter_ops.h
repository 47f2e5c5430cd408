// kxdevhost's --libpainter group: the library painter of kxlibrary.dll (PL_Create) and what
// the other helpers of the group answer about its items.
#pragma once

#include "gitsvn_ops.h"

// --libpainter open [MODE]: PL_Create with the mode (0, or 1025 the workspace browser's
//   pane): "opened" or "not opened"; the docked form's frame becomes the last painter
//   (--menu, --close, --title, --send frame, --frame-command, --use).
// --libpainter view tree|list: that view becomes the command view and takes the focus; its
//   browser is the current one of --tbrowser / --lbrowser: "view tree|list", or "no view".
// --libpainter hold tree|list: a reference to that view's browser is kept: "held", or
//   "no view".
// --libpainter close: the painter window is destroyed: "closed", or "no painter".
// --libpainter release: the kept reference is released: "released N" with the count the
//   browser answers, or "nothing held".
// --libpainter layout: the layout text the painter would save, or "no painter".
// --libpainter split X: the bar between the tree and the list dragged to X of the painter
//   window: "split", or "no bar".
// --libpainter picture FILE: the painter window's pixels on the screen (24-bit BMP):
//   "picture W H", or "no painter".
// Every other verb goes to the group's other operations (record, owners, status, ...).
void LibPainterOperation(GitSvnHost& host);
// The painter window the group opened last, or null.
HWND LibPainterWindow();
// Closes the painter window the group opened, while the IDE services its browsers hold are
// still there.
void LibPainterShutdown();
