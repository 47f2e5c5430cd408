// The New Data Pipeline dialog (8210, PDP_NewDlgProc): the kind of data source and the
// source and destination profiles of a new pipeline.
#pragma once

#include <windows.h>

#include "kxdbprofiles.h"
#include "kxpipepainter/kxpipepainter.h"

#define PDP_NEW_DIALOG 8210
#define PDP_NEW_GROUP_KINDS 301
#define PDP_NEW_QUICK_SELECT 302
#define PDP_NEW_SQL_SELECT 303
#define PDP_NEW_QUERY 304
#define PDP_NEW_PROCEDURE 305
#define PDP_NEW_GROUP_CONNECTIONS 306
#define PDP_NEW_SOURCE_LIST 307
#define PDP_NEW_DEST_LIST 308
#define PDP_NEW_HELP 274
// The pictures of the kind buttons.
#define PDP_ICON_QUICK_SELECT 8903
#define PDP_ICON_SQL_SELECT 8901
#define PDP_ICON_QUERY 9001
#define PDP_ICON_PROCEDURE 8904
// The picture buttons' messages.
#define PDP_BUTTON_SET_PUSHED 1025
#define PDP_BUTTON_GET_PUSHED 1026
#define PDP_BUTTON_SET_ICON 1027

// The kinds of data source.
#define PDP_KIND_SQL_SELECT 1
#define PDP_KIND_QUERY 2
#define PDP_KIND_PROCEDURE 3
#define PDP_KIND_QUICK_SELECT 4

// The request of the dialog, the caller's: zeroed from `profiles` to `sharedProfiles`
// before the dialog, `cancelled` set to 1.
#pragma pack(push, 1)
typedef struct NewPipelineRequest {
  PipelinePainter* painter;
  IKcEnumUnknown* profiles;  // the IDE's profile enumerator; released by the caller
  int16_t sourceKind;        // PDP_KIND_*
  int32_t noProcedures;      // 1 when the Stored Procedure button is hidden
  int32_t cancelled;         // 1 before the dialog, 0 when OK succeeded
  int32_t sharedProfiles;    // 1 when a profile name holds " (Shared)"
  void* procedureArguments;  // the procedure picker's argument block
} NewPipelineRequest;
#pragma pack(pop)

KXPPAPI INT_PTR __stdcall PDP_NewDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kxpp {

// File > New (1450) after the window cleared the painter: the dialog, then the source set
// up by the chosen kind. True when the dialog ended with OK.
bool RunNewPipeline(PipelinePainter* painter);

// The kind button the setting picks (1 SQL Select, 2 Query, 3 Stored Procedure when
// offered, anything else Quick Select).
int DefaultKindButton(int setting, bool procedures);
// The button left or right of `button` (left: code 3, right: code 4), 0 for none.
int NeighbourButton(int button, bool right, bool procedures);

}  // namespace kxpp
