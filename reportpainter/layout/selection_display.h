// The selection shown in the painter's frame: the current control's text in the edit pane,
// its font, colours, alignment, border and toggles on the painter bar, and the control
// announced to the property list.
#pragma once

#include <string>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// A control's text for the edit pane: tab, line feed, vertical tab, form feed and carriage
// return become "~t", "~n", "~v", "~f" and "~r", "~" becomes "~~"; escaping stops once 256
// characters are written.
std::wstring pgvEscapePaneText(const wchar_t* text);
// Shows the selection (null: none) in the frame.
void pgvOnSelectionChanged(GvPainterContext* context, KXDrawGob* gob);
