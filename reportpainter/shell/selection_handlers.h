// The canvas notification handlers of the selection: click, Ctrl-click and lasso
// selection, Tab and Shift+Tab to the adjacent control, the checks of a proposed move or
// resize against the placement rules, and the band fitting that finishes a move.
#pragma once

#include <windows.h>

#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

// What the placement rules look at for one control and one proposed step.
typedef struct GvPlacement {
  int style;       // the presentation style
  int kind;        // the control's kind
  int mode;        // 0 a single control, 1 a member of a selection group, 2 grid-type styles
  int onLayer;     // the control lies on a layer (band value 1 or 2)
  int horizontal;  // the left or right delta is not 0
  RECT rect;       // the proposed rectangle; a line's end points (x1, y1, x2, y2)
  int hasLastBand;
  int lastBandPos;  // the position of the report's last body band
  int sameBand;     // the band under the proposed top is the control's present band
} GvPlacement;

// 1 when the placement rules accept the step, 0 when they refuse it.
int pgvPlacementAccepted(const GvPlacement* placement);
// 1 for the grid-type styles (grid, crosstab, and style 9), in which controls keep their band
// and most kinds move only vertically.
int pgvIsGridStyle(int style);

// Click selection of the hit gob (Ctrl toggles it in a selection group). 0.
int pgvSelectHitControl(GvPainterContext* context, KXDrawGob* hit);
// The controls the lasso rectangle (report units) touches become the selection. 0.
int pgvSelectLassoControls(GvPainterContext* context, const RECT* lasso);
// Tab (code 8) selects the gob after the current control, Shift+Tab (9) the one before it,
// wrapping round. 0 when nothing changed.
int pgvSelectAdjacentControl(GvPainterContext* context, int code);
// A double click or Enter: an OLE object control is opened. 0.
int pgvActivateControl(GvPainterContext* context, int unused);
// The answer to a proposed move or resize: 0 accepts the step, 1 refuses it.
int pgvShowDragStatus(GvPainterContext* context);
// Finishes a move or resize: every moved control is put into the band under its reference
// edge and fitted into it. 1 when a control changed band, else 0.
int pgvCheckControlPlacement(GvPainterContext* context);
// One control put into the band its top lies in, as the placement check puts a moved one
// (its top kept in the band's reach): 1 when its band changed.
int pgvFitControlIntoBand(GvPainterContext* context, KXDrawGob* gob);
// Keeps one control inside its band and the report by its own rectangle, with no drag:
// its top edge is the reference and no picture loses its own size. 1 when the control
// changed band, else 0. The property types reach it through pgvCheckPlacementOf.
int pgvKeepControlPlaced(GvPainterContext* context, void* gob);
// Puts the control into the band (nothing for a control on a layer); a column takes its
// members with it.
void pgvMoveToBand(GvPainterContext* context, KXDrawGob* gob, KXDrawBand* band);
// Ordering of two controls for sorting (-1, 0, 1): side by side by left edge, else by top.
int pgvCompareControlPositions(const RECT* a, const RECT* b);

// The edit pane's text as a control text: "~f", "~n", "~r", "~t", "~v" (either case) give
// form feed, line feed, carriage return, tab and vertical tab, "~~" gives "~", a "~" before
// any other character stays; at most 256 characters of the pane are read.
std::wstring pgvUnescapePaneText(const wchar_t* text);
// The frame's edit pane was edited: a text, graph, button or group box control takes the
// pane's text (a graph as its title) and the property list hears of its Text, Width and
// Height. Nothing while the selection is being cleared. 0.
int pgvApplyPaneText(GvPainterContext* context, HWND edit);
// The property list is told that a band's property changed (recorded as "BandChanged TEXT
// PROPERTY" by the painter's session). 0.
int pgvNotifyBandChanged(GvPainterContext* context, KXDrawBand* band, const wchar_t* property);
// The property list is told that a property of the report itself changed, in the report
// property set of the style (recorded as "ReportChanged SET PROPERTY"). 0.
int pgvNotifyReportChanged(GvPainterContext* context, const wchar_t* property);
