// The pipeline painter window: PDP_Create opens a painter through the IDE frame, and
// PDP_PainterWnd is the procedure of its window. The window's record (PipelinePainter)
// hangs on the property "PROPPDP"; the painter's other files act on it through the
// functions of window.h.
#include "painter/window.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"
#include "kxdbtools/kxdbtools.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxsqlpainter/kxsqlpainter.h"
#include "kxsystem.h"
#include "kxdbprofiles.h"
#include "kxsystem_workspace.h"
#include "core/messages.h"
#include "gvengine/gve_object.h"
#include "painter/blob_dialogs.h"
#include "painter/execute.h"
#include "painter/grids.h"
#include "painter/storage.h"
#include "painter/new_dialog.h"
#include "painter/source_setup.h"

namespace kxpp {
namespace {

// What PDP_Create hands to the window's creation, which runs inside SyGetFrameWindow.
struct PendingCreation {
  // The IDE context and the source connection for the painter being made. OnCreate refuses to
  // create a window when ide is null.
  SyIdeContext* ide = nullptr;
  KcDbTransaction* connection = nullptr;
};
// Filled just before SyGetFrameWindow and reset right after it, so it holds values only during one
// creation. OnCreate has to copy what it needs.
PendingCreation g_pending;
// The painters that signed on to the IDE's connection (their close signs off).
std::set<PipelinePainter*> g_signedOn;

void FreeDataSource(PipelinePainter* painter);

// The report painter's governor values, found by name in gvdesign.dll.
void GovernorValuesOf(SyIdeContext* ide, GovernorValues* values) {
  // The library is loaded and the function looked up once, at the first call. If either is
  // missing, fill stays null for the rest of the process and callers get a record of zeros.
  static pgvReportGovernorValuesFn fill = [] {
    HMODULE design = LoadLibraryW(L"gvdesign.dll");
    return design ? reinterpret_cast<pgvReportGovernorValuesFn>(
                        reinterpret_cast<void*>(GetProcAddress(design, "pgvReportGovernorValues")))
                  : nullptr;
  }();
  memset(values, 0, sizeof(GovernorValues));
  if (fill) fill(ide, reinterpret_cast<GvGovernorRecord*>(values));
}

// The meter's formats, one copy for all painters of the process.
wchar_t g_meterFormats[4][64];

// Both lists must stay eight entries long, since PDP_MSG_TOOLBAR copies and reports exactly eight.
const int16_t kDesignToolbar[8] = {1452, -1, 1054, 2348, 1274, 2346, -1, 2290};
const int16_t kErrorToolbar[8] = {1452, -1, 2348, 1274, 2346, 1996, -1, 2350};

// The property holds the handle of a small global block, and the block holds the record's address.
// If the property cannot be set, the block is freed here because nothing else would know of it.
void StoreRecordProperty(HWND window, PipelinePainter* painter) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PipelinePainter*));
  if (!block) return;
  if (auto* address = static_cast<PipelinePainter**>(GlobalLock(block))) {
    *address = painter;
    GlobalUnlock(block);
  }
  if (!SetPropW(window, PDP_PROPERTY, block)) GlobalFree(block);
}

// RemovePropW gives back the handle once, so the block is freed once and a second call does
// nothing. After this the window has no record and PDP_PainterWnd passes its messages to
// DefWindowProcW.
void RemoveRecordProperty(HWND window) {
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(window, PDP_PROPERTY))) GlobalFree(block);
}

// Null never matches, not even another null.
bool SameNoCase(const wchar_t* a, const wchar_t* b) { return a && b && _wcsicmp(a, b) == 0; }

// The message box of the painter with a ready text: `caption` as caption.
int Box(PipelinePainter* painter, const std::wstring& text, UINT style) {
  return SyMessageBoxText(painter->ide, painter->painterWindow, painter->caption ? painter->caption : L"", text.c_str(),
                          style);
}

// The current target's name: the file name of its path without the extension.
std::wstring CurrentTargetName(SyIdeContext* ide) {
  if (!ide || !ide->services) return std::wstring();
  ISyWorkspace* workspace = nullptr;
  if (FAILED(ide->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return std::wstring();
  std::wstring name;
  ISyTarget* target = nullptr;
  if (SUCCEEDED(workspace->GetCurrentTarget(&target)) && target) {
    IKcString* path = nullptr;
    const wchar_t* text = nullptr;
    if (SUCCEEDED(target->GetPath(&path)) && path && SUCCEEDED(path->GetText(&text)) && text) {
      // The text is copied before path is released, since the pointer was obtained from that
      // string object.
      name = text;
      const size_t slash = name.find_last_of(L"\\/");
      if (slash != std::wstring::npos) name.erase(0, slash + 1);
      const size_t dot = name.find_last_of(L'.');
      // A dot in first place is kept, so a file named ".abc" does not end up with an empty name.
      if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    }
    // The path is released even if reading its text failed; the target and the workspace follow in
    // the reverse order of being obtained.
    if (path) path->Release();
    target->Release();
  }
  workspace->Release();
  return name;
}

// The profile functions of kxdbtools, found by name (its exports are undecorated).
template <class Fn>
Fn Dbtools(const char* name) {
  // The handle is static per function type, so each type of function loads the module once and
  // then reuses it. The result is null if the module or the name is missing, so callers test it
  // before each call.
  static HMODULE module = LoadLibraryW(L"kxdbtools.dll");
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Null can mean that the function was not found or that it gave no connection; callers treat both
// alike.
KcDbTransaction* ProfileSetup(PipelinePainter* painter) {
  auto setup = Dbtools<decltype(&PDX_ProfileSetup)>("PDX_ProfileSetup");
  return setup ? setup(painter->ide, painter->caption, painter->painterWindow, 0, 1) : nullptr;
}

// The IDE's profile manager, with a reference, or null.
IDBProfileManager* ProfileManager(SyIdeContext* ide) {
  if (!ide || !ide->services) return nullptr;
  IDBProfileManager* manager = nullptr;
  if (FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager)))) return nullptr;
  return manager;
}

// Returns a copy and keeps no reference, so the caller can release the string straight away.
std::wstring StringText(IKcString* string) {
  const wchar_t* text = nullptr;
  return string && SUCCEEDED(string->GetText(&text)) && text ? std::wstring(text) : std::wstring();
}

// The manager's current profile name, empty when none.
std::wstring CurrentProfileName(IDBProfileManager* manager) {
  if (!manager) return std::wstring();
  IKcString* name = nullptr;
  std::wstring text;
  if (SUCCEEDED(manager->GetMRUProfile(&name)) && name) text = StringText(name);
  // The name is tested by itself and not by the result of the call, so that a reference handed out
  // is given back in either case.
  if (name) name->Release();
  return text;
}

// Every stored profile's name, in the manager's order.
std::vector<std::wstring> ProfileNames(IDBProfileManager* manager) {
  std::vector<std::wstring> names;
  IKcEnumUnknown* items = nullptr;
  if (!manager || FAILED(manager->GetProfileNames(&items)) || !items) return names;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &item, &fetched) == S_OK && fetched == 1 && item) {
    IKcString* name = nullptr;
    if (SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
      names.push_back(StringText(name));
      name->Release();
    }
    item->Release();
    // Cleared so that the loop condition tests what the next call delivered and not the pointer
    // released above.
    item = nullptr;
  }
  items->Release();
  return names;
}

// The painter and its pipeline each hold the connection, and sourceConnected has to agree with it.
// Setting all three here keeps them in step; a null connection clears the flag.
void SetSourceConnection(PipelinePainter* painter, KcDbTransaction* connection) {
  painter->sourceConnection = connection;
  if (painter->pipeline) {
    painter->pipeline->sourceConnection = connection;
    painter->pipeline->sourceConnected = connection ? 1 : 0;
  }
}

// Makes the pipeline and its meter as zeroed blocks in the painter's pools. If memory runs out,
// painter->pipeline stays null, which is why so much of this file tests it before use.
void CreatePipelineRecords(PipelinePainter* painter) {
  auto* pipeline =
      static_cast<PipelineDefinition*>(KcPoolAlloc(painter->pool, sizeof(PipelineDefinition), painter->subPool));
  if (pipeline) {
    memset(pipeline, 0, sizeof(PipelineDefinition));
    pipeline->session = painter->ide->session;
    pipeline->pool = painter->pool;
    pipeline->subPool = painter->subPool;
    pipeline->instance = painter->instance;
    // The opening test in window_tests.cpp checks this same value.
    pipeline->errorGridStyle = 0x46300000u;
  }
  painter->pipeline = pipeline;
  auto* meter = static_cast<MeterRecord*>(KcPoolAlloc(painter->pool, sizeof(MeterRecord), painter->subPool));
  if (meter) {
    memset(meter, 0, sizeof(MeterRecord));
    meter->ide = painter->ide;
    meter->painter = painter;
    meter->painterWindow = painter->painterWindow;
  }
  // Closing the painter frees the meter through this link, before the pipeline block that holds
  // the link.
  if (pipeline) pipeline->meter = meter;
}

// Steps 9 to 11 of the creation: the source connects through the current profile (or the
// set-up dialog), the profile menus are built.
void ConnectInitialSource(PipelinePainter* painter) {
  IDBProfileManager* manager = ProfileManager(painter->ide);
  const std::wstring profile = CurrentProfileName(manager);
  if (manager) manager->Release();
  // The status text 8302 stands while a connection still has to be made or no profile is known;
  // 8301 replaces it once the menus are built.
  if (!painter->sourceConnection || profile.empty()) SyStatusText(painter->ide, painter->instance, 8302, 0);
  // Every sign-on is one use of the IDE's connection, which the painter's close ends; a
  // painter handed a connection of its own keeps it.
  KcDbTransaction* connection = painter->sourceConnection;
  // There are three cases. With a current profile the painter signs on, even if it was handed a
  // connection. With neither profile nor connection the set-up dialog runs. With a connection but
  // no profile nothing more is done.
  KcDbTransaction* signedOn = nullptr;
  if (!profile.empty()) {
    if (auto signon = Dbtools<decltype(&PDX_Signon)>("PDX_Signon"))
      signedOn = signon(painter->ide, painter->caption, painter->painterWindow, 0);
  } else if (!connection) {
    signedOn = ProfileSetup(painter);
  }
  // Only a painter that really signed on is remembered, because its close must sign off for it and
  // for no other.
  if (signedOn) g_signedOn.insert(painter);
  // A connection handed over wins; the one from the sign-on is used only when there was none.
  if (!connection) connection = signedOn;
  if (connection) SetSourceConnection(painter, connection);
  // The painter and the pipeline get separate copies, since each one's text is freed on its own.
  painter->sourceProfile = PoolText(painter, profile.c_str());
  if (painter->pipeline) painter->pipeline->sourceProfile = PoolText(painter, profile.c_str());
  if (!profile.empty()) {
    BuildProfileMenu(painter, true);
    // An empty destination name makes BuildProfileMenu check no item in the destination's menu.
    // Both menus are built only if there is a current profile.
    painter->destinationProfile = PoolText(painter, L"");
    BuildProfileMenu(painter, false);
    SyStatusText(painter->ide, painter->instance, 8301, 0);
  }
}

// The painter's state at WM_CLOSE: the destination disconnects, the pipeline and every
// block of the painter are released, the source signs off.
void ReleasePainterState(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  {
    // The pipeline's own profile name is preferred to the painter's. It points into memory that is
    // freed further down, so the log-off has to come first.
    const wchar_t* profile =
        pipeline && pipeline->destinationProfile ? pipeline->destinationProfile : painter->destinationProfile;
    auto logoff = Dbtools<decltype(&PDX_DestinationProfileLogoff)>("PDX_DestinationProfileLogoff");
    if (logoff && profile && profile[0]) logoff(painter->ide, painter->connectionManager, profile);
  }
  // Taking the painter out of the set here makes the sign-off at the end happen once at most.
  const bool signedOn = g_signedOn.erase(painter) > 0;
  if (pipeline) {
    // The contents go first, then the meter, whose address is still read from the pipeline, and
    // the pipeline's block last.
    PlReleasePipeline(pipeline);
    if (pipeline->meter) KcPoolFree(painter->pool, pipeline->meter);
    KcPoolFree(painter->pool, pipeline);
    painter->pipeline = nullptr;
  }
  for (wchar_t** text : {&painter->sourceProfile, &painter->destinationProfile, &painter->entryName,
                         &painter->libraryName, &painter->caption})
    FreeText(painter, text);
  // Entries that could not be allocated during creation are null, and FreeText passes over them.
  for (wchar_t*& text : painter->initialValueTexts) FreeText(painter, &text);
  if (painter->governorValues) KcPoolFree(painter->pool, painter->governorValues);
  painter->governorValues = nullptr;
  if (painter->dbValueList) KcListDestroy(painter->dbValueList);
  painter->dbValueList = nullptr;
  FreeDataSource(painter);
  ReleaseGrid(painter, &painter->columnGrid);
  ReleaseGrid(painter, &painter->optionsGrid);
  ReleaseGrid(painter, &painter->errorHeaderGrid);
  // The sign-off comes last, after the users of the source connection are gone. It is left out
  // when the IDE has no connection or transaction any more.
  if (signedOn && painter->ide && painter->ide->connected && painter->ide->transaction)
    if (auto signoff = Dbtools<decltype(&PDX_Signoff)>("PDX_Signoff")) signoff(painter->ide);
}

// Tests for exactly 1; other values do not hold up a close.
bool PipelineRunning(PipelinePainter* painter) { return painter->pipeline && painter->pipeline->running == 1; }

// ---- What the painter's other files do for the window.

// The commands the other files carry out: storage, grids, execution and blob dialogs.
LRESULT DelegatedCommand(PipelinePainter* painter, UINT command, WPARAM wparam, LPARAM lparam) {
  if (command == PDP_COLUMN_GRID || command == PDP_OPTIONS_GRID)
    return GridNotify(painter, static_cast<int>(command), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
  LRESULT result = 0;
  if (StorageCommand(painter, command, &result)) return result;
  if (RunCommand(painter, command)) return 0;
  if (command == PDP_CMD_BLOB) {
    ShowBlobSheet(painter, nullptr);
    return 0;
  }
  if (command == PDP_CMD_BLOB_PROPERTIES || command == PDP_CMD_BLOB_CLEAR) {
    BlobRowCommand(painter, command);
    return 0;
  }
  if (command == PDP_CMD_EDIT_SOURCE) {
    EditDataSource(painter);
    return 0;
  }
  return 0;
}

// GveModifyWindow returns a string that has to be given back, so its result goes straight to
// GveFreeString. A missing pane or control is skipped.
void ModifyGrid(const GridPane* pane, const wchar_t* text) {
  if (pane && pane->control) GveFreeString(GveModifyWindow(pane->control, text));
}

// New: both grids get their first tab orders back, are hidden and laid out, and the
// options grid's table name becomes an edit again.
void ResetGridsForNew(PipelinePainter* painter) {
  ModifyGrid(painter->optionsGrid, L"key.tabsequence=20");
  ModifyGrid(painter->columnGrid, L"dest_null.tabsequence=60");
  ModifyGrid(painter->columnGrid, L"dest_key.tabsequence=30");
  for (GridPane* pane : {painter->columnGrid, painter->optionsGrid}) {
    pane->hidden = 1;
    if (pane->control) ShowWindow(pane->control, SW_HIDE);
  }
  LayoutGrids(painter);
  SetTableColumnStyle(painter, true);
}

// New: the New Data Pipeline dialog and the source set-up that follows it.
void NewPipelineSteps(PipelinePainter* painter) {
  // Before the first pipeline there are no grids to reset, but the dialog has to run all the same.
  if (painter->columnGrid && painter->optionsGrid) ResetGridsForNew(painter);
  RunNewPipeline(painter);
}

// Mode 1: the destination connects through the source's profile, then the data source is
// built from the given SELECT; the frame closes when either fails.
void StartFromSelect(PipelinePainter* painter, PipelineSelectRequest* request) {
  PipelineDefinition* pipeline = painter->pipeline;
  const wchar_t* profile = painter->sourceProfile ? painter->sourceProfile : L"";
  FreeText(painter, &painter->destinationProfile);
  painter->destinationProfile = PoolText(painter, profile);
  if (pipeline) {
    // The pipeline's profile name is a second copy beside the painter's, so it is freed and set
    // separately.
    if (pipeline->destinationProfile) KcPoolFree(pipeline->pool, pipeline->destinationProfile);
    pipeline->destinationProfile = PoolText(painter, profile);
  }
  // The command is sent, not posted, so the destination connection can be tested as soon as the
  // call returns. A nonzero answer, a missing pipeline and a missing connection all count as
  // failure.
  if (SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_DEST_CURRENT, 0) != 0 || !pipeline ||
      !pipeline->destinationConnection) {
    Box(painter, Format(8366, profile), MB_OK | MB_ICONERROR);
    // The close is posted, so the record stays alive until PDP_Create has finished with this
    // painter.
    PostMessageW(painter->frameWindow, WM_CLOSE, 0, 0);
    return;
  }
  pipeline->blobCapable = 1;
  pipeline->sourceHasKey = 1;
  painter->fromGivenSelect = 1;
  // The tests run from left to right: first that there is a SELECT, then that it was taken, then
  // that it really left a data source.
  if (!request->select || !SourceFromSelect(painter, request->select) || !painter->dataSource) {
    ShowPendingMessage(painter, MB_OK | MB_ICONERROR);
    PostMessageW(painter->frameWindow, WM_CLOSE, 0, 0);
    return;
  }
  FreeText(painter, &painter->entryName);
  // The entry gets the untitled text 8343 as its name and no library, so SavePrompt names it
  // without a library in parentheses.
  painter->entryName = PoolText(painter, Text(8343).c_str());
  pipeline->procedureSource = 0;
  SetTitle(painter);
}

// Both texts are freed before the block that holds their pointers. The painter's pointer is then
// cleared, so calling this again does nothing.
void FreeDataSource(PipelinePainter* painter) {
  SourceStatement* source = painter->dataSource;
  if (!source) return;
  FreeText(painter, &source->select);
  FreeText(painter, &source->arguments);
  KcPoolFree(painter->pool, source);
  painter->dataSource = nullptr;
}

// Takes the address of the pointer so that it can be cleared together with the release; an empty
// slot is accepted.
void ReleaseDescription(PipelineDefinition* pipeline, TableDescription** description) {
  if (*description) PlReleaseRecord(pipeline, *description);
  *description = nullptr;
}

// What New clears before its dialog runs.
void ClearPipeline(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (pipeline) {
    pipeline->blobCapable = 1;
    pipeline->sourceHasKey = 1;
  }
  FreeText(painter, &painter->entryName);
  FreeText(painter, &painter->libraryName);
  if (pipeline) {
    // The pipeline has its own copies of the entry and library names, beside the painter's freed
    // just above.
    if (pipeline->entryName) KcPoolFree(pipeline->pool, pipeline->entryName);
    if (pipeline->libraryName) KcPoolFree(pipeline->pool, pipeline->libraryName);
    pipeline->entryName = pipeline->libraryName = nullptr;
  }
  painter->untitled = 1;
  ResetToolbar(painter);
  FreeDataSource(painter);
  // What belongs to the painter alone is already cleared here, so a painter without a pipeline is
  // still reset that far.
  if (!pipeline) return;
  if (pipeline->blobs) PlReleaseBlobList(pipeline, pipeline->blobs);
  pipeline->blobs = nullptr;
  ReleaseDescription(pipeline, &pipeline->source);
  ReleaseDescription(pipeline, &pipeline->destination);
  ReleaseDescription(pipeline, &pipeline->destinationTable);
  ReleaseDescription(pipeline, &pipeline->savedDestination);
  ReleaseDescription(pipeline, &pipeline->pendingDestination);
}

bool BothConnected(PipelinePainter* painter) {
  return painter->pipeline && painter->pipeline->sourceConnection && painter->pipeline->destinationConnection;
}

// Only clears the flag and does not wait. That is why a close during a run needs a second close
// once the pipeline has stopped.
void StopPipeline(PipelinePainter* painter) {
  if (painter->pipeline) painter->pipeline->running = 0;
}

// 1050 without a source connection: the pipeline forgets its source.
void ForgetSourceConnection(PipelinePainter* painter) {
  if (!painter->pipeline) return;
  painter->pipeline->sourceConnected = 0;
  painter->pipeline->sourceConnection = nullptr;
}

// The commands of the painter's menu, its toolbar and its grids.
LRESULT OnCommand(PipelinePainter* painter, WPARAM wparam, LPARAM lparam) {
  const UINT command = LOWORD(wparam);
  switch (command) {
    case PDP_CMD_NEW:
      // The order must stay: a busy painter refuses before anything is asked, and the prompt comes
      // before ClearPipeline, which throws away the definition that the prompt may save.
      if (RefuseWhenBusy(painter)) return 0;
      if (painter->modified && !SavePrompt(painter)) return 0;
      ClearPipeline(painter);
      NewPipelineSteps(painter);
      SetTitle(painter);
      return 0;
    case PDP_CMD_OPEN:
      if (RefuseWhenBusy(painter)) return 0;
      if (painter->modified && !SavePrompt(painter)) return 0;
      {
        const LRESULT result = DelegatedCommand(painter, command, wparam, lparam);
        // Anything the open left pending is shown here, after the command has done its work.
        ShowPendingMessage(painter, MB_OK | MB_ICONWARNING);
        return result;
      }
    case PDP_CMD_SOURCE_SETUP:
    case PDP_CMD_SOURCE_MORE: {
      if (RefuseWhenBusy(painter)) return 0;
      KcDbTransaction* connection = ProfileSetup(painter);
      if (painter->pipeline) painter->pipeline->sourceConnection = connection;
      if (connection) {
        SetSourceConnection(painter, connection);
        g_signedOn.insert(painter);
      }
      // Answers 0 when a connection came of the dialog and 1 when none did.
      return connection ? 0 : 1;
    }
    case PDP_CMD_EDIT_SOURCE:
      // Connections are tested first, so without both of them the command does nothing and shows
      // no busy message.
      if (!BothConnected(painter) || RefuseWhenBusy(painter)) return 0;
      for (GridPane* grid : {painter->optionsGrid, painter->columnGrid})
        if (grid && grid->control) SendMessageW(grid->control, 1346, 0, 0);
      if (painter->columnGrid && painter->dataSource) {
        ResetToolbar(painter);
        // The saved and the pending destination belong to the source as it was before the edit, so
        // they are dropped before the edit starts.
        ReleaseDescription(painter->pipeline, &painter->pipeline->savedDestination);
        ReleaseDescription(painter->pipeline, &painter->pipeline->pendingDestination);
        return DelegatedCommand(painter, command, wparam, lparam);
      }
      return 0;
    case PDP_CMD_BLOB:
      if (!BothConnected(painter) || RefuseWhenBusy(painter)) return 0;
      if (painter->columnGrid && painter->dataSource) {
        ResetToolbar(painter);
        return DelegatedCommand(painter, command, wparam, lparam);
      }
      return 0;
    // Has no busy check, because it must work exactly while a transfer runs.
    case PDP_CMD_STOP:
      StopPipeline(painter);
      return 0;
    case PDP_CMD_CLOSE:
      // The frame service leaves Close to its painter: the frame's sheet is asked to close.
      PostMessageW(painter->frameWindow, WM_CLOSE, 0, 0);
      return 0;
    default:
      return DelegatedCommand(painter, command, wparam, lparam);
  }
}

// Builds the painter inside WM_CREATE. An answer of -1 makes Windows give up the window, so
// SyGetFrameWindow has no finished window to return.
int OnCreate(HWND window) {
  SyIdeContext* ide = g_pending.ide;
  if (!ide || !ide->pool) return -1;
  // 1. The record, its property.
  auto* painter = static_cast<PipelinePainter*>(KcPoolAlloc(ide->pool, sizeof(PipelinePainter), nullptr));
  if (!painter) return -1;
  // Zeroing makes every pointer null, which the release code relies on if a later allocation
  // fails.
  memset(painter, 0, sizeof(PipelinePainter));
  // From here on the window procedure can find the record. That has to be so before the source
  // connects, since the connection may bring up a dialog while WM_CREATE is still running.
  StoreRecordProperty(window, painter);
  // 2. The connection manager, kept for the painter's life.
  KX_CreateDBConnectionManager(ide, 1, 0, &painter->connectionManager);
  // 3. The painter's windows, pools and module.
  painter->sourceConnection = g_pending.connection;
  painter->ide = ide;
  painter->painterWindow = window;
  painter->frameWindow = GetParent(window);
  painter->ideWindow = ide->mainWindow;
  painter->pool = ide->pool;
  painter->instance = ThisModule();
  // Texts and records made for this painter go into this sub-pool, so it has to be open before the
  // first of them is allocated. The painter record itself lies outside it.
  painter->subPool = KcSubPoolOpen(painter->pool);
  painter->blobRow = -1;
  // 8 (before the title and the pipeline, which every message box uses). The caption.
  {
    // The block of 80 bytes holds 40 characters, so at most 39 are taken and the zeroed last one
    // ends the text.
    std::wstring caption = Text(8300).substr(0, 39);
    painter->caption = static_cast<wchar_t*>(KcPoolAlloc(painter->pool, 80, painter->subPool));
    if (painter->caption) {
      memset(painter->caption, 0, 80);
      wcsncpy(painter->caption, caption.c_str(), 39);
    }
  }
  // 4. The title.
  SetTitle(painter);
  // 5. The initial-value words, 64 characters each in 128-byte blocks.
  for (int i = 0; i < 5; ++i) {
    auto* text = static_cast<wchar_t*>(KcPoolAlloc(painter->pool, 128, painter->subPool));
    // A word that gets no memory stays null and the others are still loaded.
    if (!text) continue;
    memset(text, 0, 128);
    wcsncpy(text, Text(static_cast<UINT>(8367 + i)).c_str(), 63);
    painter->initialValueTexts[i] = text;
  }
  // 6. The pipeline and its meter record.
  CreatePipelineRecords(painter);
  // 7. The meter's formats.
  static const UINT kFormats[4] = {8304, 8305, 8306, 8317};
  // Each new painter loads the same four texts into the shared array again. Copying at most 63 of
  // 64 characters leaves the final zero in place.
  for (int i = 0; i < 4; ++i) wcsncpy(g_meterFormats[i], Text(kFormats[i]).c_str(), 63);
  // 8. The governor values.
  painter->governorValues =
      static_cast<GovernorValues*>(KcPoolAlloc(painter->pool, sizeof(GovernorValues), painter->subPool));
  if (painter->governorValues) {
    GovernorValuesOf(ide, painter->governorValues);
  }
  // 9 to 11. The source connection and the profile menus.
  ConnectInitialSource(painter);
  return 0;
}

// Ends the painter's life, from an accepted WM_CLOSE or from WM_DESTROY. Removing the property
// keeps the second of these from running it again. The record must not be touched by any caller
// afterwards.
void OnDestroyState(PipelinePainter* painter) {
  HWND window = painter->painterWindow;
  ReleasePainterState(painter);
  // The manager goes after ReleasePainterState, whose destination log-off still passes it on.
  if (painter->connectionManager) painter->connectionManager->Release();
  painter->connectionManager = nullptr;
  // The sub-pool is closed only after its blocks were freed one by one; the record is freed last,
  // because the pool and window are read from it until then.
  KcSubPoolClose(painter->pool, painter->subPool);
  RemoveRecordProperty(window);
  KcPoolFree(painter->pool, painter);
}

// Answers 1 when the painter stays and 0 when its state is gone. A running pipeline is stopped
// first, and this happens even with a nonzero wParam, which only skips the save prompt.
LRESULT OnClose(PipelinePainter* painter, WPARAM wparam) {
  if (PipelineRunning(painter)) {
    SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_STOP, 0);
    return 1;
  }
  if (painter->modified && wparam == 0 && !SavePrompt(painter)) return 1;
  OnDestroyState(painter);
  return 0;
}

// 1079: the IDE's window-list record.
LRESULT FillWindowList(PipelinePainter* painter, LPARAM lparam) {
  auto* record = reinterpret_cast<wchar_t*>(lparam);
  if (!record) return 1;
  memset(record, 0, 520 * sizeof(wchar_t));
  if (painter->entryName) wcsncpy(record, painter->entryName, 259);
  if (painter->libraryName) wcsncpy(record + 260, painter->libraryName, 259);
  reinterpret_cast<uint16_t*>(record)[524] = PDP_WINDOW_LIST_TAG;
  return 1;
}

// 1080: the frame when the record names this painter's entry.
LRESULT IsShowing(PipelinePainter* painter, LPARAM lparam) {
  const auto* record = reinterpret_cast<const wchar_t*>(lparam);
  if (!record || reinterpret_cast<const uint16_t*>(record)[524] != PDP_WINDOW_LIST_TAG) return 0;
  if (!painter->entryName || !painter->libraryName) return 0;
  // The fields are read with a limit of 260, so a text that fills its field without a terminator
  // does not run into the next one.
  const std::wstring entry(record, wcsnlen(record, 260));
  const std::wstring library(record + 260, wcsnlen(record + 260, 260));
  if (!SameNoCase(painter->entryName, entry.c_str()) || !SameNoCase(painter->libraryName, library.c_str())) return 0;
  if (painter->ide && painter->ide->clientWindow)
    SendMessageW(painter->ide->clientWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(painter->frameWindow), 0);
  // The frame service's frame of the painter is the painter window (PDP_Create's answer).
  return reinterpret_cast<LRESULT>(painter->painterWindow);
}

// Answers 1 in each case, also when no memory is left and no layout is passed on.
LRESULT OnStatusLayout(PipelinePainter* painter, int width) {
  // Follows the limit in StatusLayout: up to 16 there are no parts, so they get no text buffers
  // either.
  const size_t bytes = width <= 16 ? 24 : 72;
  auto* layout = static_cast<PainterStatusLayout*>(KcPoolAlloc(painter->pool, 72, painter->subPool));
  if (!layout) return 1;
  memset(layout, 0, 72);
  StatusLayout(width, layout);
  if (bytes == 72)
    for (PainterStatusPart& part : layout->parts) {
      // Each part gets room for 80 characters and starts out as an empty text.
      part.text = static_cast<wchar_t*>(KcPoolAlloc(painter->pool, 80 * sizeof(wchar_t), painter->subPool));
      if (part.text) part.text[0] = L'\0';
    }
  SyStatusBarLayout(painter->painterWindow, painter->ide, painter->painterWindow, layout);
  return 1;
}

}  // namespace

// True means the caller may go on and false that it must stop. Cancel stops and No goes on with
// modified still set. Yes goes on only if the save cleared the flag.
bool SavePrompt(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  // Without both tables there is no definition to save, so the flags are cleared and nothing is
  // asked.
  if (!pipeline || !pipeline->source || !pipeline->destination) {
    painter->modified = 0;
    painter->untitled = 0;
    return true;
  }
  std::wstring name = Text(8343);
  // An entry not yet stored in a library (a painter for a given SELECT) is named alone.
  if (painter->entryName && painter->entryName[0])
    name = painter->libraryName && painter->libraryName[0]
               ? FormatText(L"%s.(%s)", painter->entryName, painter->libraryName)
               : std::wstring(painter->entryName);
  const int answer = Box(painter, Format(8331, name.c_str()), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  // The save runs to its end inside SendMessageW, so modified already shows whether it worked when
  // it is tested below.
  SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_SAVE, 0);
  // A save that did not go through leaves the definition modified.
  return !painter->modified;
}

// Builds a new pop-up and swaps it for the old one under the same menu item. If the manager, the
// frame's menu or the pop-up is missing, the existing menu stays as it is.
void BuildProfileMenu(PipelinePainter* painter, bool source) {
  IDBProfileManager* manager = ProfileManager(painter->ide);
  if (!manager) return;
  HMENU frameMenu = SyGetFrameMenu(nullptr, painter->painterWindow);
  HMENU popup = frameMenu ? CreatePopupMenu() : nullptr;
  if (!popup) {
    manager->Release();
    return;
  }
  const std::wstring current = CurrentProfileName(manager);
  const wchar_t* shown = source ? painter->sourceProfile : painter->destinationProfile;
  // A source without a name of its own falls back to the manager's current profile. A destination
  // does not, so its menu may have no checked item.
  const std::wstring checked = shown && shown[0] ? std::wstring(shown) : (source ? current : std::wstring());
  if (!checked.empty())
    AppendMenuW(popup, MF_STRING | MF_CHECKED, source ? PDP_CMD_SOURCE_CURRENT : PDP_CMD_DEST_CURRENT, checked.c_str());
  // Counts the listed profiles and also forms their command ids: the first gets the base id and
  // the tenth the base id + 9.
  int added = 0;
  for (const std::wstring& name : ProfileNames(manager)) {
    if (added == 10) break;
    // The checked profile already stands at the top. Skipping it does not raise the count, so the
    // command ids stay without gaps.
    if (!checked.empty() && _wcsicmp(name.c_str(), checked.c_str()) == 0) continue;
    AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>((source ? PDP_CMD_SOURCE_FIRST : PDP_CMD_DEST_FIRST) + added),
                name.c_str());
    ++added;
  }
  manager->Release();
  // The test is for ten listed names, so "More..." also appears when there are exactly ten and
  // none was left out.
  if (added == 10) AppendMenuW(popup, MF_STRING, source ? PDP_CMD_SOURCE_MORE : PDP_CMD_DEST_MORE, Text(8100).c_str());
  if (source) {
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, PDP_CMD_SOURCE_SETUP, Text(8150).c_str());
  }
  // The item keeps its command id, so that it is found again for the next rebuild.
  const UINT item = source ? PDP_CMD_SOURCE_CONNECT : PDP_CMD_DESTINATION_CONNECT;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  // The old pop-up is looked up before the item changes, because afterwards its handle could no
  // longer be found through the menu.
  HMENU previous = GetMenuItemInfoW(frameMenu, item, FALSE, &info) ? info.hSubMenu : nullptr;
  info.fMask = MIIM_SUBMENU | MIIM_ID;
  info.hSubMenu = popup;
  info.wID = item;
  // If the swap fails, the new pop-up belongs to no menu and has to be destroyed here. The old one
  // is destroyed only after a successful swap.
  if (!SetMenuItemInfoW(frameMenu, item, FALSE, &info)) {
    DestroyMenu(popup);
    return;
  }
  if (previous) DestroyMenu(previous);
  if (painter->frameWindow) DrawMenuBar(painter->frameWindow);
}

PipelinePainter* PainterOf(HWND painterWindow) { return PDP_PainterOf(painterWindow); }

// An index outside 0 to 3 gives an empty text instead of reading past the array.
const wchar_t* MeterFormat(int which) { return which >= 0 && which < 4 ? g_meterFormats[which] : L""; }

const int16_t* ToolbarList(bool errorMode) { return errorMode ? kErrorToolbar : kDesignToolbar; }

// The first field gets about two fifths of the width and four equal parts share the rest, with
// gaps of 2. For width 200, first is (400 - 16) / 5 = 76 and a part (600 - 24) / 20 = 28, so the
// parts start at 78, 108, 138 and 168 and the last ends at 196.
void StatusLayout(int width, PainterStatusLayout* layout) {
  memset(layout, 0, sizeof(PainterStatusLayout));
  if (width <= 16) {
    // A narrow bar is one field over the whole width; count and parts keep the zeros set above.
    layout->first = width;
    return;
  }
  layout->first = (2 * width - 16) / 5;
  layout->count = 4;
  const int partWidth = (3 * width - 24) / 20;
  int start = layout->first + 2;
  for (PainterStatusPart& part : layout->parts) {
    part.start = start;
    part.width = partWidth;
    start += partWidth + 2;
  }
}

// The copy lives in the painter's sub-pool and is given back with FreeText. A null text gives
// null.
wchar_t* PoolText(PipelinePainter* painter, const wchar_t* text) {
  return text ? KcPoolStrDup(painter->pool, text, painter->subPool) : nullptr;
}

// The pointer is cleared together with the block, so a repeated call is harmless and later tests
// see that there is no text.
void FreeText(PipelinePainter* painter, wchar_t** text) {
  if (*text) KcPoolFree(painter->pool, *text);
  *text = nullptr;
}

// Has to be called again after each change of the entry or library name. With entry "orders",
// target "sales" and library "C:\libs\app.kxl" the name is "orders (sales) (C:\libs\app.kxl)",
// which text 8342 then completes to the title.
void SetTitle(PipelinePainter* painter) {
  const wchar_t* entry = painter->entryName && painter->entryName[0] ? painter->entryName : nullptr;
  std::wstring name = entry ? std::wstring(entry) : Text(8343);
  const std::wstring target = CurrentTargetName(painter->ide);
  if (!target.empty()) name += L" (" + target + L")";
  if (painter->libraryName && painter->libraryName[0]) name += L" (" + std::wstring(painter->libraryName) + L")";
  const std::wstring title = Format(8342, name.c_str());
  if (painter->frameWindow) SetWindowTextW(painter->frameWindow, title.c_str());
}

// True means the command was refused and the user told, so the caller just returns. The error mode
// selects the wording about error corrections.
bool RefuseWhenBusy(PipelinePainter* painter) {
  if (!painter->busy) return false;
  Box(painter, Text(painter->errorMode ? 8323 : 8322), MB_OK | MB_ICONERROR);
  return true;
}

void ShowStatusItem(PipelinePainter* painter, int item, const wchar_t* text) {
  SySetStatusItem(painter->ide, painter->painterWindow, item, text);
}

// Does nothing unless the toolbar was marked stale, so commands can call it freely. It then sets
// the four items 0 to 3 back to 0.
void ResetToolbar(PipelinePainter* painter) {
  if (!painter->toolbarStale) return;
  for (int item = 0; item < 4; ++item) SyPainterToolbarItem(painter->ide, painter->painterWindow, item, 0);
  painter->toolbarStale = 0;
}

}  // namespace kxpp

using namespace kxpp;

namespace {

// The request is the painter's from PDP_Create on: it goes back to the IDE's pool with its
// texts and the caller's extra block.
void FreeRequest(SyIdeContext* ide, PipelineOpenRequest* open, PipelineSelectRequest* select) {
  // At most one of the two requests is set and the other is null. The inner blocks go before the
  // record that points to them. The connection of a SELECT request is not freed, because the
  // painter goes on using it.
  if (open) {
    if (open->extra) KcPoolFree(ide->pool, open->extra);
    KcPoolFree(ide->pool, open);
  }
  if (select) {
    if (select->select) KcPoolFree(ide->pool, select->select);
    KcPoolFree(ide->pool, select);
  }
}

}  // namespace

// Opens a painter and returns its window, or null if none was made. Mode 1 takes the request as a
// SELECT request and other modes as an open request; without a request the Open dialog is shown.
KXPPAPI HWND __stdcall PDP_Create(int32_t, int32_t, int16_t mode, void* request, SyIdeContext* ide) {
  if (!ide || !ide->pool) return nullptr;
  auto* open = mode != 1 ? static_cast<PipelineOpenRequest*>(request) : nullptr;
  auto* select = mode == 1 ? static_cast<PipelineSelectRequest*>(request) : nullptr;
  // 1. The library of an entry to open must exist.
  if (open && open->kind != PDP_OPEN_NEW) {
    KcOpenFileRecord found{};
    const std::wstring library(open->libraryPath, wcsnlen(open->libraryPath, 260));
    if (!KcOpenFile(library.c_str(), &found, KC_OF_EXIST)) {
      const std::wstring text = Format(8372, library.c_str());
      const std::wstring caption = Text(8373);
      SyMessageBoxText(ide, ide->mainWindow, caption.c_str(), text.c_str(), MB_OK | MB_ICONERROR);
      FreeRequest(ide, open, nullptr);
      return nullptr;
    }
  }
  // 2. The initial source connection.
  g_pending.ide = ide;
  // A SELECT request brings its own connection. Otherwise the IDE's transaction is used if it is
  // connected, and null leaves it to ConnectInitialSource to get one.
  g_pending.connection =
      select ? select->connection : static_cast<KcDbTransaction*>(ide->connected ? ide->transaction : nullptr);
  // 3. The frame.
  SyFrameDescriptor descriptor{};
  descriptor.menu = PDP_MENU;
  descriptor.accelerators = PDP_ACCELERATORS;
  descriptor.value5 = 5;
  descriptor.value4 = sizeof(PipelinePainter);
  descriptor.windowProcedure = PDP_PainterWnd;
  descriptor.instance = ThisModule();
  descriptor.kind = PDP_COMMAND_SET_DESIGN;
  descriptor.helpBase = 9000;
  // OnCreate runs inside this call, so the record is complete, or missing, when it returns.
  HWND window = SyGetFrameWindow(ide, &descriptor);
  g_pending = PendingCreation();
  // 4. The record.
  PipelinePainter* painter = window ? PainterOf(window) : nullptr;
  // A window may exist without a record. Its frame is then destroyed, and the request is freed on
  // this path too.
  if (!painter) {
    if (window) DestroyWindow(GetParent(window));
    FreeRequest(ide, open, select);
    return nullptr;
  }
  SySetPainterMode(ide, window, PDP_COMMAND_SET_DESIGN);
  if (select) {
    // 5. A pipeline for the given SELECT.
    StartFromSelect(painter, select);
  } else if (open) {
    // 6. An entry, a new pipeline or the Open dialog.
    if (open->kind == PDP_OPEN_ENTRY) {
      const std::wstring entry(open->entryName, wcsnlen(open->entryName, 260));
      const std::wstring library(open->libraryPath, wcsnlen(open->libraryPath, 260));
      OpenEntry(painter, entry.c_str(), library.c_str());
      if (painter->painterWindow) InvalidateRect(painter->painterWindow, nullptr, TRUE);
      // Shows what the open reported. On failure the painter stays open, without source or
      // destination.
      ShowPendingMessage(painter, MB_OK | MB_ICONWARNING);
    } else {
      // New and Open go through the same commands as the menu, with the same checks and steps.
      SendMessageW(window, WM_COMMAND, open->kind == PDP_OPEN_NEW ? PDP_CMD_NEW : PDP_CMD_OPEN, 0);
    }
  } else {
    // 7. The Open dialog.
    SendMessageW(window, WM_COMMAND, PDP_CMD_OPEN, 0);
  }
  // Freed only here, after the steps above have used its texts.
  FreeRequest(ide, open, select);
  // The dialogs above process messages, so the painter may have been closed by now; a dead handle
  // must not be returned.
  return IsWindow(window) ? window : nullptr;
}

KXPPAPI LRESULT __stdcall PDP_PainterWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Handled before the record is looked up, because this message is what creates it.
  if (message == WM_CREATE) return OnCreate(window);
  PipelinePainter* painter = PainterOf(window);
  // Without a record there are only default answers. This covers messages that arrive before
  // WM_CREATE, and those after an accepted close until the window is gone.
  if (!painter) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      // LayoutGrids is called only when both grids exist; in an empty painter there is nothing to
      // arrange.
      if (painter->optionsGrid && painter->columnGrid) LayoutGrids(painter);
      return 0;
    case WM_PAINT:
      // The painter draws nothing itself, but the area has to be validated, or Windows would go on
      // sending WM_PAINT.
      ValidateRect(window, nullptr);
      return 0;
    case WM_CLOSE:
      return OnClose(painter, wparam);
    case PDP_MSG_SAVE_ALL:
      if (painter->ide && painter->ide->mainWindow)
        SendMessageW(painter->ide->mainWindow, WM_COMMAND, PDP_MSG_SAVE_ALL, 0);
      return 0;
    case WM_COMMAND: {
      SyRefreshCommandUI(painter->ide, window);
      const LRESULT result = OnCommand(painter, wparam, lparam);
      // The command may have closed the painter and freed its record. The window and its property
      // are tested again before painter is used.
      if (IsWindow(window) && PainterOf(window)) SyRefreshCommandUI(painter->ide, window);
      return result;
    }
    case PDP_MSG_GOVERNOR:
      if (painter->governorValues) GovernorValuesOf(painter->ide, painter->governorValues);
      return 0;
    case PDP_MSG_CLOSE_DROPDOWNS:
      for (GridPane* grid : {painter->optionsGrid, painter->columnGrid})
        if (grid && grid->control) SendMessageW(grid->control, CB_SHOWDROPDOWN, FALSE, 0);
      return 0;
    case PDP_MSG_CONNECTION:
      CurrentConnectionChanged(painter);
      return 0;
    case PDP_MSG_STATUS_LAYOUT:
      return OnStatusLayout(painter, static_cast<int>(wparam));
    case PDP_MSG_STOP:
      // Only a busy painter stops its transfer, while wParam is returned in both cases.
      if (painter->busy) StopTransfer(painter);
      return static_cast<LRESULT>(wparam);
    case PDP_MSG_DISCONNECTED:
      if (!painter->sourceConnection) ForgetSourceConnection(painter);
      else CurrentConnectionChanged(painter);
      return 0;
    case PDP_MSG_TOOLBAR: {
      // Kinds other than 0 and 16 answer 0 and leave the buffer as it is. A null buffer still gets
      // the length 8.
      if (wparam != 0 && wparam != 16) return 0;
      auto* list = reinterpret_cast<int16_t*>(lparam);
      if (list) memcpy(list, ToolbarList(painter->errorMode != 0), 8 * sizeof(int16_t));
      return 8;
    }
    case PDP_MSG_FRAME_ITEM:
      painter->frameItem = static_cast<int32_t>(wparam);
      SyAttachChild(painter->ide, reinterpret_cast<void*>(wparam));
      return 0;
    case PDP_MSG_SQL_NOTIFY:
      SqlPainterNotify(painter, reinterpret_cast<HWND>(wparam), lparam);
      return 0;
    case PDP_MSG_SQL_CLOSED:
      NewSourceApplied(painter);
      return 0;
    case SQ_MSG_HANDBACK:
      // The SQL painter hands its statement back as it closes.
      SqlPainterHandback(painter, reinterpret_cast<const wchar_t*>(wparam),
                         reinterpret_cast<const PipelineArguments*>(lparam));
      NewSourceApplied(painter);
      return 0;
    case PDP_MSG_WINDOW_LIST:
      return FillWindowList(painter, lparam);
    case PDP_MSG_IS_OPEN:
      return IsShowing(painter, lparam);
    case PDP_MSG_QUERY_CLOSE:
    case PDP_MSG_QUERY_CLOSE2:
      // Answers 1 to hold the close back and 0 to let it go on.
      return painter->modified && !SavePrompt(painter) ? 1 : 0;
    case PDP_MSG_QUERY_1084:
    case PDP_MSG_QUERY_1085:
      return 1;
    case PDP_MSG_MAY_CLOSE:
      // The context is stored before the prompt, so the caller has it whatever the user answers.
      if (lparam) *reinterpret_cast<SyIdeContext**>(lparam) = painter->ide;
      // Here 1 allows the close and 0 refuses it, the reverse of the two close queries above.
      return !painter->modified || SavePrompt(painter) ? 1 : 0;
    case PDP_MSG_CONTEXT:
      if (lparam) *reinterpret_cast<SyIdeContext**>(lparam) = painter->ide;
      return 0;
    // After an accepted WM_CLOSE the property is gone and this case is not reached, so the state
    // is released only once.
    case WM_DESTROY:
      // A window destroyed without a WM_CLOSE it accepted still gives its state back.
      OnDestroyState(painter);
      return 0;
    default:
      // The frame service hands the painter window no outer procedure of its own.
      return DefWindowProcW(window, message, wparam, lparam);
  }
}
