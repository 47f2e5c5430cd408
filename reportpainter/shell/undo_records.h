// The report painter's undo records: a control added or deleted (with every member of a
// group), controls moved or resized, a change of tab order or of the report's columns, and
// the data view's inserted rows, deleted rows and changed cells. Each is an IKX_Undo unit handed to the
// painter's undo manager; it tells the painter's views through the painter's publisher
// what changed.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxdevcore/kxdevcore_views.h"
#include "layout/column_lists.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"
#include "shell/saved_controls.h"

// Description ids (a change of the report's columns: 8312 "Add Column", 8313 "Delete Column").
#define PGV_UNDO_CONTROL_ADD 8305
#define PGV_UNDO_CONTROL_DELETE 8306
#define PGV_UNDO_TAB_ORDER 8307
#define PGV_UNDO_DATA_INSERT_ROW 8308
#define PGV_UNDO_DATA_DELETE_ROW 8309
#define PGV_UNDO_DATA_DELETE_ALL_ROWS 8310
#define PGV_UNDO_DATA_ITEM_CHANGE 8311
#define PGV_UNDO_SIZE_MOVE 4150

// A control added (state 1: `gob` is on the canvas, `saved` null) or about to be deleted
// (state 0: `saved` holds what goes; the record takes the list). Undo and Redo take the
// control off the canvas and put it back in turn. S_OK, or E_OUTOFMEMORY with a null out.
HRESULT pgvCreateControlUndo(IKcServiceSite* site, GvPainterContext* context, GvSavedControls* saved, KXDrawGob* gob,
                             int state, IKX_Undo** out);

// One control's tab number.
typedef struct GvTabEntry {
  KXDrawGob* gob;
  int16_t number;
} GvTabEntry;

// A change of tab order: Undo gives each control its number of `before`, Redo of `after`,
// in array order. Both arrays are copied. S_OK, E_INVALIDARG without arrays, or
// E_OUTOFMEMORY with a null out.
HRESULT pgvCreateTabOrderUndo(IKcServiceSite* site, GvPainterContext* context, const GvTabEntry* before,
                              const GvTabEntry* after, int count, IKX_Undo** out);

// A change of the report's columns made in `view`: Undo installs a fresh copy of
// `before` as the report's data definition, Redo of `after` (the copies live in the
// painter's pool; the record frees neither). While the painter's view service `views` no
// longer holds the view, Undo and Redo answer E_FAIL and change nothing. S_OK, or
// E_OUTOFMEMORY.
HRESULT pgvCreateTableChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view,
                                 GvPainterContext* context, const GvDataDefinition* before,
                                 const GvDataDefinition* after, UINT description, IKX_Undo** out);

// The rows of a data view's grid: the grid is the first child of the view's window of
// class "kxgv170"; its rows are inserted, deleted, counted and scrolled to by the engine's
// grid messages (GV_MSG_INSERT_ROW, GV_MSG_DELETE_ROW, GV_MSG_ROW_COUNT, GV_MSG_RESET,
// GV_MSG_SCROLL_TO_ROW, the row in lParam), its cells read and set through these calls.
// Value types are the data definition's column types: 1 and 6 texts, 2, 11, 12 and 13
// numbers, 3, 4 and 5 date/time, 10 decimal; a cell of another type is neither read nor set.
typedef struct GvGridCells {
  // The grid's column count, below 0 when the grid gives none.
  int (*columnCount)(HWND grid);
  // The value type of the column (from 1).
  int (*columnType)(HWND grid, int column);
  // The cell's value into the snapshot (reset before the call): 0 when read, -6 for a null
  // cell, another value for none. A text read stays valid until the next call.
  int (*read)(HWND grid, int row, int column, int type, GvCellSnapshot* value);
  // Sets the cell from the snapshot by the type: 0 when set.
  int (*write)(HWND grid, int row, int column, int type, const GvCellSnapshot* value);
} GvGridCells;

// A row inserted in the view's grid (at `row`): Undo deletes that row, Redo inserts a row
// before it again and scrolls to the new row. While `views` no longer holds `view`, Undo
// and Redo answer E_FAIL and send nothing. Both publish 35030. S_OK or E_OUTOFMEMORY.
HRESULT pgvCreateInsertRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                               int row, UINT description, IKX_Undo** out);
// Rows about to be deleted from the view's grid (`row`, or every row for -1): the record
// captures their cells now through `cells`; Undo inserts each row again at its place and
// sets its cells (a null cell is left as the new row has it), Redo deletes them again. The
// view test and the notice as above. S_OK, E_INVALIDARG without `cells`, or E_OUTOFMEMORY.
HRESULT pgvCreateDeleteRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                               const GvGridCells* cells, int row, UINT description, IKX_Undo** out);
// A cell of the view's grid changed from `oldValue` to `newValue` (both copied, texts
// included): Undo sets the old value, Redo the new one, publishing 35030 when `notify` is
// set. The view test as above. S_OK, E_INVALIDARG without `cells` or values, or
// E_OUTOFMEMORY.
HRESULT pgvCreateItemChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                                const GvGridCells* cells, int row, int column, int type, int notify,
                                const GvCellSnapshot* newValue, const GvCellSnapshot* oldValue, UINT description,
                                IKX_Undo** out);

#ifdef __cplusplus
#include <vector>
// The tab number of every control of the canvas (the members of a selection group each),
// in canvas order: what a change of tab order is compared with.
std::vector<GvTabEntry> pgvTabOrderEntries(GvPainterContext* context);
// Records one "TabOrder" when a number differs from `before` (the entries taken when tab
// order editing began): the entries that changed, with their numbers then and now. S_OK,
// S_FALSE when nothing changed, or the undo manager's refusal.
HRESULT pgvRecordTabOrderChange(IKcServiceSite* site, GvPainterContext* context, const std::vector<GvTabEntry>& before);

#include <string>
// A control's place: its name, its rectangle (as pgvControlRect gives it) and its band.
struct GvControlPlace {
  std::wstring name;
  RECT rect;
  KXDrawBand* band;
};
// The place of each control `gob` stands for (the members of a selection group each).
std::vector<GvControlPlace> pgvControlPlaces(GvPainterContext* context, KXDrawGob* gob);
// Records one "Size/Move" when a control of `before` (the places taken before the move)
// stands elsewhere now: Undo puts those controls back in their bands at their rectangles
// then, Redo where they stand now; a control no longer on the canvas is left out. S_OK,
// S_FALSE when nothing moved, or the undo manager's refusal.
HRESULT pgvRecordControlMove(IKcServiceSite* site, GvPainterContext* context,
                             const std::vector<GvControlPlace>& before);
#endif

// Records one "Control Add" for a control just made (the members of a selection group
// each): S_OK, S_FALSE for a null gob (nothing was made, nothing is recorded), or the undo
// manager's refusal.
HRESULT pgvRecordControlAdd(IKcServiceSite* site, GvPainterContext* context, KXDrawGob* gob);

// Adds the record to the undo manager the site offers and releases the caller's reference:
// the Add's result (E_FAIL while the manager is locked or without a manager).
HRESULT pgvAddUndo(IKcServiceSite* site, IKX_Undo* unit);
