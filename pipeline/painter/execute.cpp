// Executing a pipeline and repairing its errors (commands 2346, 1996, 2350, 1998, 8005 and
// 8006): the checks before a run, the transaction the painter opens around the engine's
// work, the table create or replace, the retrieval and the transfer under the meter, the
// error-correction mode with its menus and command set, and the way back to Design.
#include "painter/execute.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsystem.h"
#include "painter/grids.h"
#include "painter/meter.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// A null transaction counts as not connected, so callers can test the pipeline's two connections
// without a null check of their own.
bool Connected(const KcDbTransaction* t) { return t && t->connected; }

// The pipeline's message := string `id` formatted with `argument`, composed by the painter.
void SetMessage(PipelineDefinition* pipeline, UINT id, const wchar_t* argument = L"") {
  // The old text goes back to the pipeline's pool before the pointer is overwritten, because the
  // pipeline owns its message.
  if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
  const std::wstring text = Format(id, argument ? argument : L"");
  pipeline->message = KcPoolStrDup(pipeline->pool, text.c_str(), pipeline->subPool);
  // 'P' marks a text made by the painter. DatabaseMessage accepts 'D' and 'S' only, so Execute and
  // ShowPending can tell the two kinds apart.
  pipeline->messageSource = 'P';
  // The string id doubles as the error code: SetMessage(pipeline, 1110) leaves error 1110, and the
  // later "is there an error" tests then see the refusal.
  pipeline->error = static_cast<int32_t>(id);
}

void DropMessage(PipelineDefinition* pipeline) {
  // Text, code and source are cleared together. A leftover code would make the next Execute stop
  // at its error check before it runs anything.
  if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
  pipeline->message = nullptr;
  pipeline->error = 0;
  pipeline->messageSource = 0;
}

bool DatabaseMessage(const PipelineDefinition* pipeline) {
  return pipeline->messageSource == 'D' || pipeline->messageSource == 'S';
}

// Shows what the pipeline holds (a text, or a database error) with the style; a bare code
// without a text and from no database is dropped.
void ShowPending(PipelinePainter* painter, UINT style) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (pipeline->message || (pipeline->error && DatabaseMessage(pipeline))) ShowPipelineMessage(painter, style);
  else DropMessage(pipeline);
}

// The destination's display name (a pool text of the pipeline, freed here).
std::wstring DisplayName(PipelineDefinition* pipeline) {
  std::wstring name;
  if (wchar_t* text = PlTableDisplayName(pipeline, pipeline->destinationConnection, pipeline->destination)) {
    name = text;
    KcPoolFree(pipeline->pool, text);
  }
  return name;
}

void SetGridsReadOnly(PipelinePainter* painter, bool readOnly) {
  const wchar_t* text = readOnly ? L"gridvale.READONLY=YES" : L"gridvale.READONLY=NO";
  // Either grid may not exist yet, so pane and control are both tested. A non-null answer from the
  // modify call is a text the caller has to free.
  for (GridPane* pane : {painter->optionsGrid, painter->columnGrid})
    if (pane && pane->control)
      if (wchar_t* refused = GveModifyWindow(pane->control, text)) GveFreeString(refused);
}

void EndTransaction(KcDbTransaction* destination, bool rollBack) {
  if (rollBack) KcDbRollback(destination);
  else KcDbCommit(destination);
  KcDbResetError(destination);
}

// Update needs at least one key column, and Run refuses with message 1110 when this finds none.
bool DestinationHasKey(const TableDescription* destination) {
  for (int i = 0; i < destination->columnCount; ++i)
    if (destination->columns[i].key) return true;
  return false;
}

// The IDE learns of the table the run made: its connection object's table manager gets a
// record of the destination's name and owner, replacing a record it holds under that name
// when the table was replaced.
void TellTableManager(PipelinePainter* painter, bool replaced) {
  PipelineDefinition* pipeline = painter->pipeline;
  KcDbTransaction* destination = pipeline->destinationConnection;
  const TableDescription* table = pipeline->destination;
  // The new record is allocated in the destination connection's pool, so without a pool there is
  // nothing to tell the manager.
  if (!table || !table->tableName || !destination->pool) return;
  IKX_DBConnectionManager* manager = nullptr;
  if (painter->ide && painter->ide->services)
    painter->ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager));
  if (!manager && painter->connectionManager) {
    manager = painter->connectionManager;
    // A manager obtained through QueryService carries a reference. The painter's own pointer gets
    // one here as well, so the single Release at the end is right on both paths.
    manager->AddRef();
  }
  if (!manager) return;
  IKX_DBConnection* connection = nullptr;
  // FindMatchingConnection takes the address of the transaction pointer. Passing a local keeps
  // pipeline->destinationConnection unchanged whatever the call stores there.
  KcDbTransaction* record = destination;
  if (SUCCEEDED(manager->FindMatchingConnection(&record, &connection)) && connection) {
    IKX_TableManager* tables = nullptr;
    if (SUCCEEDED(connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables))) && tables) {
      auto* fresh = static_cast<KcDbTable*>(KcPoolAlloc(destination->pool, sizeof(KcDbTable), destination->subPool));
      if (fresh) {
        // Zeroing first means the bounded copy of the name below ends with a terminator even when
        // the name is cut, and fields not set here stay 0.
        memset(fresh, 0, sizeof(KcDbTable));
        wcsncpy(fresh->name, table->tableName, KC_DB_OBJECT_NAME_CHARS - 1);
        // A table without an owner of its own is recorded under the connected user. With owner
        // empty and user "sales", the record's owner is "sales".
        const wchar_t* owner = table->owner && table->owner[0] ? table->owner : destination->userName;
        if (owner) fresh->owner = KcPoolStrDup(destination->pool, owner, destination->subPool);
        KcDbTable* held = nullptr;
        // The lookup is made for Replace alone. When it finds no record, held stays null and the
        // table is added like a new one.
        if (replaced) {
          IKcString* ownerText = nullptr;
          IKcString* nameText = nullptr;
          if (owner) KcStringCreate(owner, &ownerText);
          KcStringCreate(fresh->name, &nameText);
          tables->FindTable(ownerText, nameText, &held);
          if (ownerText) ownerText->Release();
          if (nameText) nameText->Release();
        }
        if (held) {
          KX_TablePair pair{held, fresh};
          tables->ReplaceTable(nullptr, &pair);
        } else {
          tables->AddTable(nullptr, &fresh);
        }
      }
      tables->Release();
    }
    connection->Release();
  }
  manager->Release();
}

// The run of Execute (after the checks): the messages it leaves are the caller's to show.
void Run(PipelinePainter* painter) {
  WaitCursor wait;
  PipelineDefinition* pipeline = painter->pipeline;
  KcDbTransaction* source = pipeline->sourceConnection;
  KcDbTransaction* destination = pipeline->destinationConnection;
  // Starting from 0 lets the transfer step below tell an error set during this run from one left
  // earlier.
  pipeline->error = 0;
  const int option = pipeline->option;
  const bool creates = option == PL_OPTION_CREATE || option == PL_OPTION_REPLACE;

  UINT refusal = 0;
  int32_t exists = 0;
  if (destination->readOnly) {
    refusal = 1112;
  } else {
    // The destination is asked for the table after the read-only test has passed. The answer is
    // kept as 1 or 0 because PlCreateTable takes it as well.
    exists = PlTableExists(pipeline, destination, pipeline->destination) ? 1 : 0;
    // Create on an existing table gives 1108, and Replace on one gives the question 8341. An
    // option that fills an existing table gives 1107 when it is missing. Replace on a missing
    // table passes with exists 0.
    if (option == PL_OPTION_CREATE && exists) refusal = 1108;
    else if (option == PL_OPTION_REPLACE && exists) refusal = 8341;
    else if (!creates && !exists) refusal = 1107;
  }
  if (refusal) {
    SetMessage(pipeline, refusal, DisplayName(pipeline).c_str());
    if (refusal != 8341) return;
    // The question opens with No as the default button, so pressing Enter does not replace the
    // table. After Yes the question text is dropped, or it would be shown again as an error after
    // the run.
    if (ShowPipelineMessage(painter, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    DropMessage(pipeline);
  }

  // The transaction is opened before the table is made, so that the rollback at the end can cover
  // the create or replace too.
  const int32_t transaction = OpenRunTransaction(painter);
  const wchar_t* select = painter->dataSource->select;
  const PipelineArguments* arguments = pipeline->source ? pipeline->source->arguments : nullptr;
  bool tableMade = false;
  bool retrievalFailed = false;
  // The loop body runs once. Each break leaves the work early but still passes through the end of
  // the transaction and the release of the run data below.
  do {
    if (creates) {
      SyStatusText(painter->ide, painter->instance, 8303, 0);
      const int32_t made = PlCreateTable(pipeline, destination, source, select, arguments, 0, transaction, exists);
      if (made) {
        pipeline->error = made;
        // For this code SetMessage replaces the number just stored with 8340, so the user gets a
        // text. Other codes stay as returned.
        if (made == PL_ERR_NO_CREATE) SetMessage(pipeline, 8340);
        break;
      }
      tableMade = true;
    } else if (option == PL_OPTION_UPDATE && !DestinationHasKey(pipeline->destination)) {
      SetMessage(pipeline, 1110);
      break;
    }
    SyStatusText(painter->ide, painter->instance, 8349, 0);
    const int32_t opened = PlOpenSource(pipeline, painter->instance, select, arguments, 0, pipeline->source, source);
    if (opened == 0) {
      KcDbResetError(source);
    } else if (opened == PL_ERR_RETRIEVE_OK) {
      pipeline->error = 0;
    } else {
      pipeline->error = opened;
      KcDbErrorDone(source);
      retrievalFailed = true;
      break;
    }
    if (pipeline->blobs && KcListCount(pipeline->blobs) > 0) {
      // The blob keys are checked once the source is open and before the first row moves, so a
      // mismatch stops the run with no row transferred.
      const int32_t keys = PlVerifyBlobKeys(pipeline);
      if (keys) {
        if (keys == PL_ERR_KEY_MISMATCH) SetMessage(pipeline, 8360);
        else pipeline->error = keys;
        KcDbErrorDone(source);
        break;
      }
    }
    if (pipeline->meter) {
      // The same meter serves the run and the later apply. 0 means a run here, and UpdateDatabase
      // sets it to 1.
      pipeline->meter->correcting = 0;
      pipeline->meter->errorGridOpen = 0;
    }
    const int32_t moved = PlTransferRows(pipeline, PDP_Meter, transaction);
    // An error already recorded during the transfer is kept. The return code is used only when
    // nothing more exact was stored.
    if (moved && !pipeline->error) pipeline->error = moved;
    painter->toolbarStale = 1;
  } while (false);

  // A table made or replaced for a retrieval that then failed goes back with its old rows.
  if (transaction) EndTransaction(destination, tableMade && retrievalFailed);
  if (creates && !pipeline->error && !retrievalFailed) TellTableManager(painter, option == PL_OPTION_REPLACE);
  if (pipeline->run) PlCloseSource(pipeline, source);
  if (pipeline->source) PlReleaseRunData(pipeline, pipeline->source);
  if (pipeline->destination) PlReleaseRunData(pipeline, pipeline->destination);
}

// The frame menu's sub-menus: File (the first) and the one holding Execute.
HMENU FrameMenu(PipelinePainter* painter) { return SyGetFrameMenu(painter, painter->painterWindow); }
int FirstSubMenu(PipelinePainter* painter) {
  HWND frame = painter->frameWindow;
  // Windows puts the system menu of a maximized MDI child at position 0 of the frame's menu bar.
  // File is then at position 1 instead of 0.
  return frame && (GetWindowLongW(frame, GWL_STYLE) & WS_CHILD) && IsZoomed(frame) ? 1 : 0;
}
HMENU SubMenuWith(HMENU menu, UINT command) {
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    // GetMenuState answers -1 when the menu does not contain the command, so the first sub-menu
    // that does contain it is returned.
    if (sub && GetMenuState(sub, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) return sub;
  }
  return nullptr;
}

void SetCommand(PipelinePainter* painter, UINT command, bool enabled) {
  SySetCommandState(painter, painter->painterWindow, command, enabled ? 1 : 2);
}

void AddErrorMenus(PipelinePainter* painter) {
  HMENU menu = FrameMenu(painter);
  if (menu) {
    if (HMENU file = GetSubMenu(menu, FirstSubMenu(painter))) {
      const std::wstring saveRows = Text(8345), print = Text(8346);
      // Save Rows goes in first, so position 13 for Print is counted with the new item already in
      // the menu. Swapping the two calls would move Print.
      InsertMenuW(file, 6, MF_BYPOSITION | MF_STRING, PDP_CMD_SAVE_ROWS, saveRows.c_str());
      InsertMenuW(file, 13, MF_BYPOSITION | MF_STRING, PDP_CMD_PRINT, print.c_str());
    }
    // The menu is found by the Execute command, not by position, so a shifted menu bar does not
    // matter. RemoveErrorMenus finds it again by the Design command added here.
    if (HMENU design = SubMenuWith(menu, PDP_CMD_EXECUTE)) {
      const std::wstring update = Text(8320), back = Text(8321);
      AppendMenuW(design, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(design, MF_STRING, PDP_CMD_UPDATE_DB, update.c_str());
      AppendMenuW(design, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(design, MF_STRING, PDP_CMD_DESIGN, back.c_str());
      for (UINT command : {PDP_CMD_EDIT_SOURCE, PDP_CMD_BLOB, PDP_CMD_EXECUTE})
        EnableMenuItem(design, command, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  for (UINT command : {PDP_CMD_EDIT_SOURCE, PDP_CMD_BLOB, PDP_CMD_EXECUTE}) SetCommand(painter, command, false);
  if (painter->frameWindow) DrawMenuBar(painter->frameWindow);
}

void RemoveErrorMenus(PipelinePainter* painter) {
  HMENU menu = FrameMenu(painter);
  // Blob goes back to the state the definition allows, while Edit source and Execute are enabled
  // without a condition.
  const bool blob = painter->pipeline->blobCapable && painter->pipeline->sourceHasKey;
  if (menu) {
    if (HMENU file = GetSubMenu(menu, FirstSubMenu(painter))) {
      DeleteMenu(file, PDP_CMD_PRINT, MF_BYCOMMAND);
      DeleteMenu(file, PDP_CMD_SAVE_ROWS, MF_BYCOMMAND);
    }
    if (HMENU design = SubMenuWith(menu, PDP_CMD_DESIGN)) {
      // The four items error mode appended: a separator, Update database, a separator, Design.
      const int count = GetMenuItemCount(design);
      // The last item must be Design before anything is deleted, which protects the menu's
      // ordinary items. Deletion runs from the bottom: with 10 items it removes 9, 8, 7 and 6, so
      // the positions still to come do not shift.
      if (count >= 4 && GetMenuItemID(design, count - 1) == PDP_CMD_DESIGN)
        for (int i = count - 1; i >= count - 4; --i) DeleteMenu(design, i, MF_BYPOSITION);
      EnableMenuItem(design, PDP_CMD_EDIT_SOURCE, MF_BYCOMMAND | MF_ENABLED);
      EnableMenuItem(design, PDP_CMD_BLOB, MF_BYCOMMAND | (blob ? MF_ENABLED : MF_GRAYED));
      EnableMenuItem(design, PDP_CMD_EXECUTE, MF_BYCOMMAND | MF_ENABLED);
    }
  }
  SetCommand(painter, PDP_CMD_EDIT_SOURCE, true);
  SetCommand(painter, PDP_CMD_BLOB, blob);
  SetCommand(painter, PDP_CMD_EXECUTE, true);
  if (painter->frameWindow) DrawMenuBar(painter->frameWindow);
}

GridPane* ErrorRowGrid(PipelinePainter* painter) {
  return painter->pipeline && painter->pipeline->meter ? painter->pipeline->meter->errorGrid : nullptr;
}

// painter->busy is left at 1 by Execute while error mode lasts. A further Execute then only clears
// the running flag, until Design resets busy.
void EnterErrorMode(PipelinePainter* painter) {
  painter->pipeline->hasErrorRows = 1;
  painter->errorMode = 1;
  SyStatusText(painter->ide, painter->instance, 8319, 0);
  AddErrorMenus(painter);
  SySetPainterMode(painter->ide, painter->painterWindow, PDP_COMMAND_SET_ERRORS);
  LayoutGrids(painter);
}

void Execute(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (!pipeline || !Connected(pipeline->sourceConnection) || !Connected(pipeline->destinationConnection)) return;
  // An Execute that arrives during a run acts as a stop request: it clears the running flag and
  // starts nothing.
  if (painter->busy) {
    pipeline->running = 0;
    return;
  }
  const TableDescription* destination = pipeline->destination;
  if (!destination || !destination->tableName || !destination->tableName[0] || destination->columnCount < 1 ||
      !pipeline->source || !painter->dataSource || !painter->dataSource->select || !painter->dataSource->select[0] ||
      !painter->columnGrid || !painter->optionsGrid)
    return;

  // Pending cell edits are accepted in both grids first, and the grids are read into the
  // definition only if something changed. A refused edit leaves an error, which the next test
  // picks up.
  if (AcceptEdit(painter, painter->optionsGrid) && AcceptEdit(painter, painter->columnGrid) && painter->gridsChanged)
    ApplyGrids(painter);
  if (pipeline->error || pipeline->message) {
    // 1100 is the code AcceptEdit stores for a refused cell edit. It is dropped without a message
    // box and the focus goes back to the grid that holds the cell.
    if (pipeline->error == 1100 && !DatabaseMessage(pipeline)) DropMessage(pipeline);
    else ShowPipelineMessage(painter, MB_OK | MB_ICONERROR);
    if (painter->focusAfterError) {
      SetFocus(painter->focusAfterError);
      painter->focusAfterError = nullptr;
    }
    return;
  }

  SetGridsReadOnly(painter, true);
  // busy is set before Run, so an Execute command handled while the run is working takes the early
  // return above.
  painter->busy = 1;
  Run(painter);
  ShowPending(painter, MB_OK | MB_ICONERROR);
  // The presence of the error-row grid decides the outcome. Without one the grids become editable
  // again at once; with one they stay read-only until Design.
  if (!ErrorRowGrid(painter)) {
    SetGridsReadOnly(painter, false);
    painter->busy = 0;
  } else {
    EnterErrorMode(painter);
  }
}

void UpdateDatabase(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (!pipeline || !Connected(pipeline->sourceConnection) || !Connected(pipeline->destinationConnection)) return;
  // As with Execute, a second Update database during an apply asks the running one to stop.
  if (pipeline->applyRunning) {
    pipeline->running = 0;
    return;
  }
  {
    WaitCursor wait;
    const int32_t transaction = OpenRunTransaction(painter);
    if (pipeline->meter) pipeline->meter->correcting = 1;
    const int32_t applied = PlApplyErrorRows(pipeline, PDP_Meter, transaction);
    if (applied && !pipeline->error) pipeline->error = applied;
    // The apply is committed whatever it returned, so corrected rows that were written stay
    // written. Only Run asks for a rollback.
    if (transaction) EndTransaction(pipeline->destinationConnection, false);
  }
  ShowPending(painter, MB_OK | MB_ICONERROR);
  // While refused rows remain, error mode stays and the status text is set again. Otherwise the
  // Design command is sent, so leaving error mode has one path.
  if (pipeline->hasErrorRows) SyStatusText(painter->ide, painter->instance, 8319, 0);
  else SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_DESIGN, 0);
}

void Design(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (!pipeline) return;
  // The error rows and their grid are in use during an apply, so Design refuses with message 8323
  // instead of releasing them.
  if (pipeline->applyRunning) {
    SetMessage(pipeline, 8323);
    ShowPipelineMessage(painter, MB_OK | MB_ICONERROR);
    return;
  }
  if (pipeline->errorRows) PlReleaseRunData(pipeline, pipeline->errorRows);
  RemoveErrorMenus(painter);
  // The error header goes with the engine's error-row grid; the next failed row makes both anew.
  if (painter->errorHeaderGrid) ReleaseGrid(painter, &painter->errorHeaderGrid);
  PlCloseErrorView(pipeline);
  if (pipeline->meter) {
    // ErrorRowGrid and LayoutGrids both read this pointer. It is cleared before LayoutGrids runs,
    // so the closed grid is not placed again.
    pipeline->meter->errorGrid = nullptr;
    pipeline->meter->errorGridOpen = 0;
  }
  pipeline->hasErrorRows = 0;
  painter->errorMode = 0;
  painter->busy = 0;
  LayoutGrids(painter);
  SetGridsReadOnly(painter, false);
  SetDestinationRunning(painter, false);
  SySetPainterMode(painter->ide, painter->painterWindow, PDP_COMMAND_SET_DESIGN);
  SyStatusText(painter->ide, painter->instance, 8301, 0);
  painter->toolbarStale = 1;
}

void SaveRows(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  GridPane* grid = ErrorRowGrid(painter);
  if (!pipeline || !pipeline->destinationConnection || !grid || !grid->control) return;
  if (GveSetTransObject(grid->control, pipeline->destinationConnection) < 0) return;
  // A cell still being edited is accepted before saving, so the saved rows include what was just
  // typed.
  SendMessageW(grid->control, GV_MSG_ACCEPT_TEXT, 0, 0);
  if (SendMessageW(grid->control, GV_MSG_SAVE_ROWS_AS, 0, 0) < 0) {
    SetMessage(pipeline, 8344);
    ShowPipelineMessage(painter, MB_OK | MB_ICONWARNING);
  }
  SetFocus(grid->control);
}

void PrintRows(PipelinePainter* painter) {
  GridPane* grid = ErrorRowGrid(painter);
  if (!grid || !grid->control || !IsWindow(grid->control)) return;
  SendMessageW(grid->control, GV_MSG_PRINT, 0, 0);
  SetFocus(grid->control);
}

}  // namespace

bool ManualCommit(PipelinePainter* painter, KcDbTransaction* destination) {
  wchar_t setting[32] = L"";
  SyProfileGetString(painter->ide, L"database", L"AutoCommit", L"0", setting, 32);
  setting[31] = L'\0';
  // Any other setting, including the default "0", answers true without asking the destination.
  // With "TRUE" or "1" the destination's own commit mode decides.
  if (_wcsicmp(setting, L"true") != 0 && _wcsicmp(setting, L"yes") != 0 && wcscmp(setting, L"1") != 0) return true;
  if (!destination) return true;
  destination->requestCode = KC_DB_REQ_AUTOCOMMIT_QUERY;
  if (!KcDbRequest(destination)) return true;
  return destination->answer.value == 0;
}

int32_t OpenRunTransaction(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  KcDbTransaction* destination = pipeline->destinationConnection;
  // No transaction is opened only when statements commit themselves and the commit factor is 1.
  // With the same connection and a factor of 100 one is opened.
  if (!ManualCommit(painter, destination) && pipeline->commitFactor == 1) return 0;
  return KcDbBeginTransaction(destination) ? 1 : 0;
}

void StopTransfer(PipelinePainter* painter) {
  // This only clears a flag and returns at once. The transfer may still be running when the caller
  // continues.
  if (painter && painter->pipeline) painter->pipeline->running = 0;
}

bool RunCommand(PipelinePainter* painter, UINT command) {
  if (!painter) return false;
  switch (command) {
    case PDP_CMD_EXECUTE:
      Execute(painter);
      return true;
    case PDP_CMD_UPDATE_DB:
      UpdateDatabase(painter);
      return true;
    case PDP_CMD_DESIGN:
      Design(painter);
      return true;
    case PDP_CMD_STOP:
      StopTransfer(painter);
      return true;
    case PDP_CMD_SAVE_ROWS:
      SaveRows(painter);
      return true;
    case PDP_CMD_PRINT:
      PrintRows(painter);
      return true;
    default:
      return false;
  }
}

}  // namespace kxpp
