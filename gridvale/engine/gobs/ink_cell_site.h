// The ink controls of a report's ink picture columns: one OLE control per column holding
// the two ink picture controls (ole/ink_picture.h), made when a cell of the column is
// first placed, with its control site (KXROIControlSite_GVI), in a hidden ink picture
// container window (GVAxInkPicture, ole/ink_edit_container.h) of the report window,
// which initializes the live control; the container goes with the control. Placing a row's cell
// activates the live control over the cell; drawing a cell paints it from the off-screen
// control into the cell's cached picture; the ink the pen writes comes back through the
// site into the row's blob cell. Where no ink control can be made (the system has no ink
// picture class) ink pictures are unavailable and nothing here draws or places a cell.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gobs/gob_embedded.h"

class KXOLECONTROL;
struct GVInstance;

// The class the ink controls are made of: the system's ink picture unless a host (the
// tests) names another; null restores the system's.
void gvSetInkCellClass(const CLSID* clsid);

// The column's control, or null when none has been made.
KXOLECONTROL* gvInkCellControl(GVInstance* instance, const GVInkPicGobRecord* gob);

// Places the live ink control over the cell of `row` (0-based, of the primary rows) and
// activates it, making the column's control (with the gob's settings applied) when it
// has none, and sends the control the row's pointer when the gob has a pointer
// expression: 1, or -1 when no ink control can be had. The cell's rectangle is the one
// it was last drawn in.
int32_t gvInkPlaceCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row);

// Draws the cell of `row` in `rect` of `dc` through the column's control: 1 when the
// control drew it (or the live control shows it in place), 0 when the column has no
// control and the caller draws the cell itself.
int gvInkDrawCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, HDC dc, const RECT& rect);

// The cell of `row` has new ink: its cached picture is drawn again.
void gvInkCellChanged(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row);

// Hides the live ink control of every ink picture column that is over a cell (activation
// kind 2 with the report window), or `control` alone: what a row change and a scroll do.
// The number of controls sent the request; nothing while ink pictures are unavailable.
int32_t gvInkDeactivateAll(GVInstance* instance);
int32_t gvInkDeactivate(GVInstance* instance, KXOLECONTROL* control);

// The ink the live control holds for the cell of `row` is handed back into the row's
// cell (marking the row changed): 1 when the control was active over that cell, else 0.
int32_t gvInkSaveActiveCell(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row);

// The cell of `row` was given ink from outside the pen: a live control over it is
// placed again and so loaded with the cell's new ink (the pen then adds to that ink, not
// to the old). 1 when the control was active over that cell, else 0.
int32_t gvInkReloadActiveCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row);

// The blob of `row` (0-based) in `column` is about to be written to the database: a
// live control over an ink cell of that column hands its ink back first, so the row
// writes what the pen wrote. And the blob came to hold other bytes (read again, set): the
// cell's cached picture is drawn again and a live control over it loads the new ink.
// The writing and the update reach the live controls of every report showing the rows
// (the one owning them and those sharing them).
void gvInkBlobWriting(GVInstance* instance, int32_t row, int column);
// Before the report's update: every live control hands back the ink of its cell.
void gvInkSaveActiveCells(GVInstance* instance);
void gvInkBlobChanged(GVInstance* instance, int32_t row, int column);

// Unloads the cell of `row`: a live control over it hands its ink back into the row and
// is hidden, and the cell's cached picture and place go. 1 when the cell had a control.
int32_t gvInkUnloadCell(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row);

// The rows changed under the cells (cleared, deleted, read again): every live control is
// hidden without handing back (its row may be gone) and every cell's cached picture and
// place go; the columns keep their controls.
void gvInkUnloadCells(GVInstance* instance);

// Releases every ink control of the instance and the cells' cached pictures.
void gvReleaseInkCellControls(GVInstance* instance);
