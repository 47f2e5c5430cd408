// The aggregate functions of the painter's toolbar: the command that adds, for the selected
// columns and computed fields, a computed field holding the aggregate in the band below
// (a group trailer or the summary band), the routine that makes a computed field on the
// canvas, and the "Function for Toolbar" dialog (template 3450) in which a custom toolbar
// button's function is chosen.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "kxsystem.h"
#include "layout/painter_context.h"

// The aggregate functions, in list order.
extern const wchar_t* const kGvAggregateFunctions[13];

// The dialog's record (the window property "CMPDILOG" holds its address).
typedef struct GvToolFunctionDialog {
  SyIdeContext* ide;
  int16_t index;  // into kGvAggregateFunctions
} GvToolFunctionDialog;

// Runs the dialog over `owner`: a copy of the chosen function's name in the IDE context's
// pool (the caller frees it), or null after Cancel.
extern "C" wchar_t* __stdcall pgvToolFunctionDlg(HWND owner, SyIdeContext* ide);
// The dialog procedure.
extern "C" INT_PTR CALLBACK PGV_ToolFunctionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The aggregate command of the toolbar: for the selected column or computed field (each
// member of a selection group in turn) a computed field "FUNCTION(REFERENCE for all)" in the
// summary band, or "... for group N)" in group N's trailer, below the control's band. 1 when
// the command succeeded (the selection, the publisher and the undo manager told through the
// registered shell services); else message 3647 and 0, nothing changed.
int pgvInsertAggregateControls(GvPainterContext* painter, const wchar_t* function);
// The aggregate of `reference` (a column name, "#N", or a computed field's expression) for
// the control `source`: 1 when such an aggregate field exists afterwards (`made`, may be
// null, gets the field made now, null when one already had the expression), 0 when none
// could be made (the band below is no trailer nor the summary band, or the engine refuses
// the expression).
int pgvInsertAggregateControl(const wchar_t* reference, const wchar_t* function, GvPainterContext* painter,
                              KXDrawGob* source, KXDrawGob** made);
// 1 when a computed field among the canvas objects from `first` on (members of selection
// groups included) has exactly the expression `text`, else 0.
int pgvFindComputedExpression(GvPainterContext* painter, KXDrawGob* first, const wchar_t* text);
// A computed field of `expression` in `band` at the logical point, sized as `sample` shows in
// the font, named with the default name of `nameKind`, format "[general]", right-aligned
// when numeric; in the grid styles a field of the detail band gets a layout column of 100
// units at x. The new canvas object, or null.
KXDrawGob* pgvCreateComputedControl(GvPainterContext* painter, const wchar_t* expression, KXDrawBand* band,
                                    KXDrawAttribute* font, KXDrawAttribute* background, uint32_t textColor,
                                    const wchar_t* sample, int32_t x, int32_t y, int nameKind);
// The band an aggregate of a control in `band` goes to: for the detail band the innermost
// group's trailer (the summary band without groups), for a group trailer the next outer
// trailer (the summary band for the outermost); null for any other band.
KXDrawBand* pgvNextBandDown(GvPainterContext* painter, KXDrawBand* band);

// What the painter's shell does around the aggregate command (it registers these when it
// loads; without them the command only changes the canvas). `font`: the painter's current
// font. `finish`: after a successful command, with the source control (its selection kept
// for a single control, cleared for a group) and the fields made: the report marked
// modified, 35017 and 35020 published, the painter window focused and a "Control Add" undo
// record for each field made.
typedef struct GvAggregateShell {
  KXDrawAttribute* (*font)(GvPainterContext* painter);
  void (*finish)(GvPainterContext* painter, KXDrawGob* source, int single, KXDrawGob* const* made, int count);
} GvAggregateShell;
void pgvSetAggregateShell(const GvAggregateShell* shell);
