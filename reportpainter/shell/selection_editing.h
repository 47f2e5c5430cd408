// Editing the selection from the painter's commands: selecting by kind or direction into a
// selection group, aligning, sizing and spacing its members, and the slide, autosize,
// newspaper-column and border settings of the current control or every member of it.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/painter_bar.h"
#include "layout/painter_context.h"

// The painter record of a gob, or null.
GvControlRecord* pgvRecordOf(GvPainterContext* context, KXDrawGob* gob);
// 1 for the report's own graph gob (graph style) or OLE gob (OLE style), which are never
// selected with other controls.
int pgvIsStyleGob(GvPainterContext* context, KXDrawGob* gob);

// Shows the control (null: none) as the selection in the frame: its text in the edit pane
// (escaped), its font, colours, alignment, border and toggles in the painter bar, and the
// control in the property list.
void pgvOnSelectionChanged(GvPainterContext* context, KXDrawGob* gob);

// Selecting changes no report: a selection group made, grown, shrunk or dissolved while
// one of these lives leaves the canvas's modified flag as it was, so that a report only
// selected in is not asked to be saved.
class GvSelectionScope {
 public:
  explicit GvSelectionScope(HWND canvas) : canvas_(canvas), was_(canvas ? kxDrawIsModified(canvas) : 0) {}
  ~GvSelectionScope() {
    if (canvas_ && IsWindow(canvas_)) kxSetDrawModified(canvas_, was_ ? 1 : 0);
  }
  GvSelectionScope(const GvSelectionScope&) = delete;
  GvSelectionScope& operator=(const GvSelectionScope&) = delete;

 private:
  HWND canvas_;
  intptr_t was_;
};

// Clears the selection: a selection group is dissolved and its record freed, the edit pane
// emptied, the current control and the highlight removed. 0.
int pgvClearSelection(GvPainterContext* context);
// Dissolves a selection group that is the current control (its members become top-level
// controls again and no control is current), so that whatever walks the canvas's controls
// finds each one. Nothing for a single current control.
void pgvDissolveSelectionGroup(GvPainterContext* context);
// Selects by kind or direction: selector 0 every control, a kind code every control of the
// kind, -1 below, -2 above, -3 right of, -5 left of the current selection. Two or more make
// a selection group, which becomes the current control. 1.
int pgvSelectControls(GvPainterContext* context, int selector);

// A control's rectangle in report units (a column control: its visible member's): 1 when
// it has one.
int pgvControlRect(GvPainterContext* context, KXDrawGob* gob, RECT* out);
// Gives the control a new rectangle (report units). With the check on, a negative left or
// top, or a top in another band than the control's, leaves it where it is (0). The
// property list hears of the changed coordinates inside one "Size/Move" undo group. 1 when
// the control was moved.
int pgvSetControlRect(GvPainterContext* context, KXDrawGob* gob, const RECT* rect, int check);
// Aligns the members of the selection group with its first member: 1 left, 2 vertical
// centre line, 3 right, 4 top, 5 horizontal centre line, 6 bottom. A position of 0 or more
// (pixels) also stacks the members downwards (1-3) or to the right (4-6) with that gap.
// 1, or 0 when the current control is no selection group.
int pgvAlignSelection(GvPainterContext* context, int alignment, int position);
// Gives the members the first member's width (9) or height (10). 0.
int pgvSizeSelection(GvPainterContext* context, int dimension);
// Lays the members out from the first member's left (7) or top (8) with the gap between
// the first two. 0.
int pgvSpaceSelection(GvPainterContext* context, int direction);

// The toggles of the current control (every member of a selection group): set when the
// context's state bit (0x20000, 0x10000, 0x8000) is clear, else cleared. 1, or 0 without a
// control record.
int pgvToggleAutoSizeHeight(GvPainterContext* context, KXDrawGob* gob);
int pgvToggleHideSnaked(GvPainterContext* context, KXDrawGob* gob);
int pgvToggleSlideLeft(GvPainterContext* context, KXDrawGob* gob);
// Slide above: 1804 all above, 1806 directly above, 1812 none. 1, or 0 for another command.
int pgvSetSlideUp(GvPainterContext* context, KXDrawGob* gob, int command);
// The border of command 1760-1772 (none, underline, box, shadow box, 3D raised, 3D
// lowered, resize). 1, or 0 for another command or a kind without a border.
int pgvSetBorder(GvPainterContext* context, KXDrawGob* gob, int command);
// The border code of a border command, -1 for another command.
int pgvBorderCodeOfCommand(int command);
