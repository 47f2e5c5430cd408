// kxdevhost's --libpainter drag: kxlibrary's drag sources over items made from URLs.
#pragma once

#include <string>

#include "gitsvn_ops.h"

// drag URL... [clip]: the items of the URLs dragged as the library painter drags a
// selection, into a drop target of the host's that records what it is offered: "format
// NAME" per format of the data object, "answers set=... next2=.../N again=.../N reset=.../N
// other=... aspect=..." (EnumFormatEtc of DATADIR_SET, Next of 2 and of 1 on a fresh
// enumerator, Next after Reset, QueryGetData of a format not offered and of another
// aspect), "source escape=... both=... left=... none=... feedback=..." (QueryContinueDrag
// with Escape, both buttons, the left one, none; GiveFeedback), then "drop PATH" per file
// of a file drop, or "object 0x%08x" (the drag record's address) for an object drag;
// "loop" when the drag
// runs the painter's own drag loop (no OLE data object). With "clip" the data object goes
// on the clipboard (flushed, so that another process reads it) in place of the drop
// target. Then the drag's result "0x%08x".
// drag-view tree|list [clip]: that painter view's browser control tells the view that a
// drag begins (the tree's selected node, the list's first selected row), so the view drags
// as a mouse drag makes it, into the same recording drop target; a drag of the painter's
// own loop also prints "record URL|- COUNT painter|-" (the first item's URL, the number of
// items travelling, whether the record names the painter). Then "dragged", or "no item" /
// "no view".
// False when the verb is neither (nothing taken).
bool DragOperation(const std::wstring& verb, GitSvnHost& host);
