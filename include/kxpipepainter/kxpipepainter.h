// kxpipepainter: the data pipeline painter. The IDE frame opens a painter with PDP_Create;
// the painter window's procedure is PDP_PainterWnd. A pipeline (source statement on one
// connection, destination table on another, column mapping, table option, commit and error
// limits) is edited in one painter window, run through the pipeline engine (kxpipeline.dll)
// and stored as a library entry.
//
// All painter state hangs on one PipelinePainter record per painter window, reachable from
// the window property "PROPPDP" (a movable 4-byte global block holding the record's
// address). Everything runs on the user-interface thread; no exception leaves an export.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsystem.h"

#ifdef KXPIPEPAINTER_BUILD
#define KXPPAPI extern "C"
#else
#define KXPPAPI extern "C" __declspec(dllimport)
#endif

// The engine's records (kxpipeline/kxpipeline.h).
struct PipelineDefinition;
struct MeterRecord;

#ifdef __cplusplus
struct IKX_DBConnectionManager;
#endif

// The window property holding the painter record.
#define PDP_PROPERTY L"PROPPDP"
// The painter's frame menu, its accelerators and the command sets of its two modes.
#define PDP_MENU 8000
#define PDP_ACCELERATORS 8000
#define PDP_COMMAND_SET_DESIGN 1043
#define PDP_COMMAND_SET_ERRORS 1044

// Control ids of the painter's three grids.
#define PDP_COLUMN_GRID 8500
#define PDP_OPTIONS_GRID 8501
#define PDP_ERROR_HEADER_GRID 8503

// The painter window's messages.
#define PDP_MSG_SAVE_ALL 167
#define PDP_MSG_GOVERNOR 1026         // refill the governor values
#define PDP_MSG_CLOSE_DROPDOWNS 1027  // close the grids' drop-downs
#define PDP_MSG_CONNECTION 1028       // the IDE's current connection became the source
#define PDP_MSG_STATUS_LAYOUT 1039    // status bar layout for wParam pixels: 1
#define PDP_MSG_STOP 1049             // stop a running transfer: wParam
#define PDP_MSG_DISCONNECTED 1050     // the IDE's connection went away or changed
#define PDP_MSG_TOOLBAR 1054          // toolbar list into lParam: 8, or 0
#define PDP_MSG_FRAME_ITEM 1061       // the frame item (wParam)
#define PDP_MSG_SQL_NOTIFY 1062       // a notification of the embedded SQL painter
#define PDP_MSG_SQL_CLOSED 1063       // the embedded SQL painter closed
#define PDP_MSG_WINDOW_LIST 1079      // fill the window-list record at lParam: 1
#define PDP_MSG_IS_OPEN 1080          // the frame when the painter shows the record's entry
#define PDP_MSG_QUERY_CLOSE 1082      // 1 when the save prompt cancelled
#define PDP_MSG_QUERY_CLOSE2 1083
#define PDP_MSG_QUERY_1084 1084   // 1
#define PDP_MSG_QUERY_1085 1085   // 1
#define PDP_MSG_MAY_CLOSE 1095    // the IDE context into the record; 1 when the painter may close
#define PDP_MSG_CONTEXT 1096      // the IDE context into the record
#define PDP_WINDOW_LIST_TAG 1064  // the tag in 16-bit word 524 of the window-list record

// The painter's commands.
#define PDP_CMD_CLOSE 2290
#define PDP_CMD_NEW 1450
#define PDP_CMD_OPEN 2300
#define PDP_CMD_SAVE 1452
#define PDP_CMD_SAVE_AS 8004
#define PDP_CMD_SOURCE_CONNECT 8193
#define PDP_CMD_DESTINATION_CONNECT 8194
#define PDP_CMD_SOURCE_SETUP 8101
#define PDP_CMD_SOURCE_MORE 8102
#define PDP_CMD_SOURCE_FIRST 8103    // to 8112: the other source profiles
#define PDP_CMD_SOURCE_CURRENT 8113  // the current source profile
#define PDP_CMD_DEST_FIRST 8133      // to 8142: the other destination profiles
#define PDP_CMD_DEST_CURRENT 8143    // connect the current destination profile
#define PDP_CMD_DEST_MORE 2348       // destination "More..." and the toolbar's Destination
#define PDP_CMD_SOURCE_PROFILE 1054  // the toolbar's Source Profile
#define PDP_CMD_EDIT_SOURCE 1274
#define PDP_CMD_BLOB 1800
#define PDP_CMD_EXECUTE 2346
#define PDP_CMD_UPDATE_DB 1996
#define PDP_CMD_DESIGN 2350
#define PDP_CMD_STOP 1998
#define PDP_CMD_SAVE_ROWS 8005
#define PDP_CMD_PRINT 8006
#define PDP_CMD_BLOB_PROPERTIES 8191
#define PDP_CMD_BLOB_CLEAR 8192
#define PDP_BLOB_MENU 8190

// The request of PDP_Create's mode 1: a pipeline for a given SELECT over a connection.
typedef struct PipelineSelectRequest {
  KcDbTransaction* connection;
  wchar_t* select;
} PipelineSelectRequest;

// The request of the other modes.
#define PDP_OPEN_ENTRY 0  // open this entry
#define PDP_OPEN_NEW 1    // a new pipeline
typedef struct PipelineOpenRequest {
  wchar_t entryName[260];
  wchar_t libraryPath[260];
  int16_t kind;  // PDP_OPEN_ENTRY, PDP_OPEN_NEW, anything else: the Open dialog
  void* extra;   // a block of the caller, freed into the IDE's pool with the request
} PipelineOpenRequest;

// The report governor limits (pgvReportGovernorValues): 30 bytes, no gaps.
#pragma pack(push, 1)
typedef struct GovernorValues {
  int16_t tablesFlag;
  int16_t tablesCount;
  int16_t crossFlag;
  int16_t outerJoinFlag;
  int16_t distinctFlag;
  int16_t rowsFlag;
  int16_t timeFlag;
  int32_t rowsLimit;
  uint8_t timeLimit[12];  // byte 8 the hour, 9 the minute, 10 the second
} GovernorValues;
#pragma pack(pop)
static_assert(sizeof(GovernorValues) == 30, "the governor values are 30 bytes");

// The data source: the SELECT text (or the procedure call) and its retrieval-argument
// block, both pool strings of the painter.
typedef struct SourceStatement {
  wchar_t* select;
  wchar_t* arguments;
} SourceStatement;

// The painter's record per window: 158 bytes, packed, zero-filled at WM_CREATE.
#pragma pack(push, 1)
typedef struct PipelinePainter {
  KcDbTransaction* sourceConnection;
  SyIdeContext* ide;
  KCPOOL pool;
  KCSUBPOOL subPool;
  int32_t blobRow;
  HWND frameWindow;  // the painter window's parent: its caption is the title
  HWND painterWindow;
  HWND ideWindow;
  HWND sqlPainterWindow;
  int32_t frameItem;
  HWND focusAfterError;
  PipelineDefinition* pipeline;
  GovernorValues* governorValues;
  wchar_t* caption;  // 80 bytes: "Data Pipeline"
  HGLOBAL sqlRequest;
  wchar_t* sourceProfile;
  wchar_t* destinationProfile;
  wchar_t* entryName;
  wchar_t* libraryName;
  wchar_t* initialValueTexts[5];  // "spaces", "today", "exclude", "0", "none"
  SourceStatement* dataSource;
  GridPane* columnGrid;
  GridPane* optionsGrid;
  GridPane* errorHeaderGrid;
  KCLIST dbValueList;
  HINSTANCE instance;
  int16_t acceptingText;
  int16_t modified;
  uint16_t untitled;
  int16_t layoutPending;
  int16_t toolbarStale;
  int16_t gridsChanged;
  int16_t hintShown;
  int16_t tableListFilled;
  int16_t errorMode;
  int16_t busy;
  int16_t syncColumns;
  int16_t resyncing;
  int16_t fromGivenSelect;
  int16_t hasDbValues;
  int16_t fillingGrids;
  struct IKX_DBConnectionManager* connectionManager;
  uint32_t reserved;  // kept zero
} PipelinePainter;
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(PipelinePainter) == 158, "the painter record is 158 bytes");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, pipeline) == 44, "pipeline at 44");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, initialValueTexts) == 76, "texts at 76");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, instance) == 116, "instance at 116");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, acceptingText) == 120, "flags at 120");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, fillingGrids) == 148, "last flag at 148");
static_assert(sizeof(void*) != 4 || offsetof(PipelinePainter, connectionManager) == 150, "manager at 150");

// The painter's grids (GridPane), its PipelineDefinition and its MeterRecord are the
// engine's records (kxpipeline/kxpipeline.h).

// The painter record of a painter window (from "PROPPDP"), or null.
inline PipelinePainter* PDP_PainterOf(HWND painterWindow) {
  HGLOBAL block = painterWindow ? static_cast<HGLOBAL>(GetPropW(painterWindow, PDP_PROPERTY)) : nullptr;
  auto* address = block ? static_cast<PipelinePainter**>(GlobalLock(block)) : nullptr;
  PipelinePainter* painter = address ? *address : nullptr;
  if (address) GlobalUnlock(block);
  return painter;
}

// Opens a painter: mode 1 with a PipelineSelectRequest, other modes with a
// PipelineOpenRequest or null (the Open dialog). The request is the painter's from here
// on. The painter's frame window, or null.
KXPPAPI HWND __stdcall PDP_Create(int32_t reserved1, int32_t reserved2, int16_t mode, void* request, SyIdeContext* ide);
typedef HWND(__stdcall* PDP_CreateFn)(int32_t, int32_t, int16_t, void*, SyIdeContext*);
// The painter window's procedure.
KXPPAPI LRESULT __stdcall PDP_PainterWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
