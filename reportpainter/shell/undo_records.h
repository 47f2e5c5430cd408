// The report painter's undo records of the layout: a control added or deleted (with every
// member of a group) and a change of tab order. Each is an IKX_Undo unit handed to the
// painter's undo manager; it tells the painter's views through the painter's publisher
// what changed.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_site.h"
#include "kxdevcore_undo.h"
#include "kxdevcore_views.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"
#include "shell/saved_controls.h"

// Description ids (a change of the report's columns: 8312 "Add Column", 8313 "Delete Column").
#define PGV_UNDO_CONTROL_ADD 8305
#define PGV_UNDO_CONTROL_DELETE 8306
#define PGV_UNDO_TAB_ORDER 8307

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

#ifdef __cplusplus
#include <vector>
// The tab number of every control of the canvas (the members of a selection group each),
// in canvas order: what a change of tab order is compared with.
std::vector<GvTabEntry> pgvTabOrderEntries(GvPainterContext* context);
// Records one "TabOrder" when a number differs from `before` (the entries taken when tab
// order editing began): the entries that changed, with their numbers then and now. S_OK,
// S_FALSE when nothing changed, or the undo manager's refusal.
HRESULT pgvRecordTabOrderChange(IKcServiceSite* site, GvPainterContext* context, const std::vector<GvTabEntry>& before);
#endif

// Records one "Control Add" for a control just made (the members of a selection group
// each): S_OK, S_FALSE for a null gob (nothing was made, nothing is recorded), or the undo
// manager's refusal.
HRESULT pgvRecordControlAdd(IKcServiceSite* site, GvPainterContext* context, KXDrawGob* gob);

// Adds the record to the undo manager the site offers and releases the caller's reference:
// the Add's result (E_FAIL while the manager is locked or without a manager).
HRESULT pgvAddUndo(IKcServiceSite* site, IKX_Undo* unit);
