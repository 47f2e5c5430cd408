// The preview view (id GVPR): a report control over the painter's run request, the states
// of the IDE's commands it publishes while it is the active view, and the undo units of
// the rows it edits.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxdevcore/kxdevcore_views.h"
#include "shell/undo_records.h"

// The data of notification 0x70000035: the commands and their states (sums of 1 enabled,
// 2 disabled, 4 checked, 8 unchecked).
typedef KX_CommandStates GvCommandStates;
static_assert(sizeof(GvCommandStates) == 804, "a count, 100 ids and 100 states");

// Run flag of a request whose report has no border (print preview forced, no row edits).
#define GV_PREVIEW_NO_BORDER 0x80

// What the state lists read of the preview's run and its control.
typedef struct GvPreviewState {
  int processing;  // the report's processing style (7 rich text)
  uint32_t flags;  // the run request's flags
  int printPreview, rulers;
  int noRetrieveSource, notUpdatable, retrieving, sharesDataViewRows, hasNestedReports, forcedPreview, noRowInsert;
  int hasRows;       // the control holds rows
  int hasSelection;  // selected rows, or a non-empty selection in the edit field
  int hasConnection, connected;
  // Rich-text reports: whether the report has a header and footer, and the answers of the
  // control's messages 3117 (header/footer active), 3038, 3054 and 3053.
  int hasHeaderFooter, headerFooterActive, answer3038, answer3054, answer3053;
} GvPreviewState;

// The 30 commands the preview offers, all disabled.
void pgvPreviewAllDisabled(GvCommandStates* states);
// The states of a rich-text report's commands.
void pgvPreviewRichTextStates(const GvPreviewState* state, GvCommandStates* states);
// The states of every other report's commands.
void pgvPreviewStates(const GvPreviewState* state, GvCommandStates* states);

// Delete All Rows: one composite undo unit named "Preview Delete All Rows" in `undo`,
// holding a row unit for each row of the control, which is deleted from the last row up
// to row 1. The control is the first report control of `viewWindow`. The number of rows
// deleted, or -1 without a control or undo manager.
int pgvPreviewDeleteAllRows(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                            HWND control, const GvGridCells* cells, IKX_UndoManager* undo);

// Makes the preview view in `parent`: S_OK with the view's window interface, E_POINTER
// without `out`, E_OUTOFMEMORY when the view cannot be made (out null).
extern "C" HRESULT __stdcall KXWS_CreatePreviewView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                    IVS_ViewWindow** out);
