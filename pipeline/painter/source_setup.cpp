// The data source of a pipeline: set from SQL, set up by the kind chosen for a new
// pipeline (the SQL painter, a query entry, a stored procedure, the quick select), and
// edited through Design > Edit Data Source.
#include "painter/source_setup.h"

#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxsqlpainter/kxsqlpainter.h"
#include "painter/derived_destination.h"
#include "painter/grids.h"
#include "painter/procedure_source.h"
#include "painter/profile_dialog.h"
#include "painter/storage.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// Object type that kind 2 of SetUpSourceByKind passes to the library's open dialog. ReadQueryEntry
// reads the chosen entry under the ".srq" suffix.
constexpr int kQueryEntryType = 27;
constexpr size_t kQueryNameChars = 50;

// A copy of an argument block in the painter's pool (capacity * 460 + 464 bytes reserved,
// count * 460 + 4 copied), or null.
PipelineArguments* CopyArguments(PipelinePainter* painter, const PipelineArguments* arguments) {
  if (!arguments) return nullptr;
  // The larger of the two sizes is reserved, so a block whose count exceeds its capacity still
  // fits. With 460-byte entries, capacity 2 and count 2 give 1384 against 924 bytes; capacity 2
  // and count 5 give 1384 against 2304, and the second is used. What lies beyond the copied part
  // stays zero.
  const size_t room = static_cast<size_t>(arguments->capacity) * sizeof(PipelineArgument) + 464;
  const size_t used = static_cast<size_t>(arguments->count) * sizeof(PipelineArgument) + 4;
  const size_t bytes = room > used ? room : used;
  auto* copy = static_cast<PipelineArguments*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!copy) return nullptr;
  std::memset(copy, 0, bytes);
  std::memcpy(copy, arguments, used);
  return copy;
}

// The painter's data source from SQL and arguments (copies); the SQL painter's pending
// result is dropped.
bool MakeDataSource(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments) {
  // An existing record is reused and its texts replaced, so the address in painter->dataSource
  // stays the same across edits.
  if (!painter->dataSource) {
    painter->dataSource =
        static_cast<SourceStatement*>(KcPoolAlloc(painter->pool, sizeof(SourceStatement), painter->subPool));
    if (!painter->dataSource) return false;
    std::memset(painter->dataSource, 0, sizeof(SourceStatement));
  }
  // The former texts are freed before the new ones are copied. The sql and arguments passed in
  // must therefore not point into the painter's present data source.
  FreeText(painter, &painter->dataSource->select);
  FreeText(painter, &painter->dataSource->arguments);
  painter->dataSource->select = PoolText(painter, sql ? sql : L"");
  // The field is declared as text but holds a PipelineArguments block. Code that reads it, such as
  // SetSourceFromSql and EditDataSource, casts it back.
  painter->dataSource->arguments = reinterpret_cast<wchar_t*>(CopyArguments(painter, arguments));
  painter->sqlRequest = nullptr;
  return painter->dataSource->select != nullptr;
}

// The two texts go before the record that holds their pointers. The field is then cleared, because
// the rest of the painter tests painter->dataSource to learn whether there is a source at all.
void DropDataSource(PipelinePainter* painter) {
  if (!painter->dataSource) return;
  FreeText(painter, &painter->dataSource->select);
  FreeText(painter, &painter->dataSource->arguments);
  KcPoolFree(painter->pool, painter->dataSource);
  painter->dataSource = nullptr;
}

// Takes the address of the field so that release and clearing happen together; an empty field is
// accepted. Callers can store a new description in the field straight afterwards.
void ReleaseDescription(PipelineDefinition* pipeline, TableDescription** description) {
  if (*description) PlReleaseRecord(pipeline, *description);
  *description = nullptr;
}

// Unlike the helper of the same name in storage.cpp, this one also lays the grids out, so callers
// here need no LayoutGrids of their own.
void RefillGrids(PipelinePainter* painter) {
  FillOptionsGrid(painter);
  FillColumnGrid(painter);
  LayoutGrids(painter);
}

// Blob columns seeded from the source's large columns (types 14 and 15) of a SELECT given
// at creation; only a source with key columns gets them.
void SeedBlobColumns(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  const TableDescription* source = pipeline->source;
  if (!source || !pipeline->destination || !pipeline->destination->keyName[0]) return;
  // Joins the names of the source's key columns in column order with slashes: key columns id and
  // line_no give "id/line_no". The same text is later copied into each blob column as its key.
  std::wstring key;
  for (int i = 0; i < source->columnCount; ++i) {
    const ColumnDescription& column = source->columns[i];
    if (!column.sourceKey || !column.name) continue;
    if (!key.empty()) key += L'/';
    key += column.name;
  }
  // The key text is held to 511 characters, and a source without a named key column ends the
  // seeding before any list is created.
  if (key.size() > 511) key.resize(511);
  if (key.empty()) return;
  for (int i = 0; i < source->columnCount; ++i) {
    const ColumnDescription& column = source->columns[i];
    if ((column.typeId != 14 && column.typeId != 15) || !column.name) continue;
    // The list is created at the first large column found, so a source without such columns leaves
    // pipeline->blobs as it was. If an allocation fails further on, the blob columns already
    // appended stay in the list.
    if (!pipeline->blobs) pipeline->blobs = KcListCreate(pipeline->pool, pipeline->subPool);
    if (!pipeline->blobs) return;
    auto* blob =
        static_cast<PipelineBlobColumn*>(KcPoolAlloc(pipeline->pool, sizeof(PipelineBlobColumn), pipeline->subPool));
    if (!blob) return;
    std::memset(blob, 0, sizeof(PipelineBlobColumn));
    blob->dbTypeNumber = column.dbTypeNumber;
    blob->typeId = column.typeId;
    // The struct copy also copies string pointers that belong to the source description, which is
    // released separately when the source changes. The name and type text are therefore duplicated
    // below, and the type name, label and initial value are cleared.
    blob->destination = column;
    blob->destination.name = KcPoolStrDup(pipeline->pool, column.name, pipeline->subPool);
    blob->destination.typeText =
        column.typeText ? KcPoolStrDup(pipeline->pool, column.typeText, pipeline->subPool) : nullptr;
    blob->destination.typeName = nullptr;
    blob->destination.label = nullptr;
    blob->destination.initialValue = nullptr;
    blob->sourceTypeText = column.typeText ? KcPoolStrDup(pipeline->pool, column.typeText, pipeline->subPool) : nullptr;
    blob->sourceTable =
        source->tableName ? KcPoolStrDup(pipeline->pool, source->tableName, pipeline->subPool) : nullptr;
    // The owner falls back from the description's own owner to the user name of the source
    // connection, and to null when neither is there.
    const wchar_t* owner = source->owner ? source->owner
                           : pipeline->sourceConnection && pipeline->sourceConnection->userName
                               ? pipeline->sourceConnection->userName
                               : nullptr;
    blob->sourceOwner = owner ? KcPoolStrDup(pipeline->pool, owner, pipeline->subPool) : nullptr;
    blob->sourceColumn = KcPoolStrDup(pipeline->pool, column.name, pipeline->subPool);
    blob->keyText = KcPoolStrDup(pipeline->pool, key.c_str(), pipeline->subPool);
    blob->inList = 1;
    blob->newColumn = 1;
    KcListAppend(pipeline->blobs, blob);
  }
}

// The SQL painter over the painter, with the current SQL and arguments (null for a new
// source).
void OpenSqlPainter(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PDP_SQL_RECORD_BYTES);
  auto* record = block ? static_cast<SqPainterData*>(GlobalLock(block)) : nullptr;
  if (!record) {
    // Reached when the allocation or the lock failed; a block that was allocated but could not be
    // locked is given back.
    if (block) GlobalFree(block);
    return;
  }
  // Marks the block as one the receiver frees. SqlPainterNotify and NewSourceApplied test this
  // flag before they call GlobalFree on a reported block.
  record->flags = PDP_SQL_FREE_BY_RECEIVER;
  // The record carries the caller's own pointers, not copies. The cast is there because the
  // record's field is not const.
  record->arguments = const_cast<PipelineArguments*>(arguments);
  record->statement = sql;
  record->pool = painter->pool;
  record->subPool = painter->subPool;
  if (painter->frameWindow) GetWindowTextW(painter->frameWindow, record->caption, SQ_CAPTION_UNITS);
  // The record is complete at this point and is unlocked before its handle is handed over, so
  // nothing may be written through the pointer afterwards.
  GlobalUnlock(block);
  HWND window = SqCreatePainterWindow(painter->painterWindow, 1009, 1035, 0, painter->ide, block, 0);
  painter->sqlPainterWindow = window;
  if (window) SendMessageW(window, SQ_MSG_ATTACH, reinterpret_cast<WPARAM>(painter->frameWindow), 0);
}

// The source needs both a connection and a profile name on the painter, while the destination is
// judged by the pipeline's connection alone.
bool BothConnected(PipelinePainter* painter) {
  return painter->sourceConnection && painter->sourceProfile && painter->sourceProfile[0] && painter->pipeline &&
         painter->pipeline->destinationConnection;
}

}  // namespace

std::wstring ReadQueryEntry(PipelinePainter* painter, const wchar_t* library, const wchar_t* entry) {
  std::wstring name = entry ? entry : L"";
  // The name is cut before the suffix is added, so the file that is opened and the name shown in
  // message 8325 agree.
  if (name.size() > kQueryNameChars) name.resize(kQueryNameChars);
  KCLIB handle = KcLibOpen(painter->pool, library, KC_LIB_READ, 0x2000);
  if (!handle) {
    SetPainterMessage(painter, 8324, library);
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    return std::wstring();
  }
  const std::wstring file = name + L".srq";
  std::wstring text;
  if (KcLibEntryOpen(handle, file.c_str(), KC_LIB_READ, nullptr) != 0) {
    // The library is closed before the message is shown, so it does not stay open while the box
    // waits for an answer.
    KcLibClose(handle);
    SetPainterMessage(painter, 8325, name.c_str(), library);
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    return std::wstring();
  }
  KcLibEntryInfoRecord info{};
  // An entry of 64 MB (67,108,864 bytes) or more is not read and yields empty text without a
  // message, as does a failed size query.
  if (KcLibEntryInfo(handle, file.c_str(), &info) == 0 && info.size < (64u << 20)) {
    // An odd byte count is rounded down so that no half character is read: 101 bytes become 100,
    // and the buffer gets 51 characters, the last one staying zero.
    const uint32_t size = info.size & ~1u;
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    uint32_t have = 0;
    // One read may deliver less than was asked for, so reading goes on from the bytes already
    // held. A result of zero or below ends the loop with have short of size.
    while (have < size) {
      const int got = KcLibEntryRead(handle, reinterpret_cast<uint8_t*>(buffer.data()) + have, size - have);
      if (got <= 0) break;
      have += static_cast<uint32_t>(got);
    }
    // A short read gives no text.
    if (have == size) text.assign(buffer.c_str(), wcsnlen(buffer.c_str(), size / sizeof(wchar_t)));
  }
  KcLibEntryClose(handle);
  KcLibClose(handle);
  return text;
}

bool SetSourceFromSql(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !sql) return false;
  // The data source is recorded first, because the description below is made with its copy of the
  // arguments.
  if (!MakeDataSource(painter, sql, arguments)) return false;
  TableDescription* described = nullptr;
  {
    WaitCursor wait;
    described =
        PlDescribeSelect(pipeline, sql, reinterpret_cast<const PipelineArguments*>(painter->dataSource->arguments));
  }
  // A null result and a set pipeline error both count as failure, and a description that came
  // along with an error is released. The pipeline's former source stays in place, but the data
  // source just recorded is dropped.
  if (!described || pipeline->error) {
    if (described) PlReleaseRecord(pipeline, described);
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    DropDataSource(painter);
    return false;
  }
  ReleaseDescription(pipeline, &pipeline->source);
  pipeline->source = described;
  // Everything set through here counts as plain SQL, even when the text came from the stored
  // procedure dialog. EditDataSource later reads this flag to choose between the SQL painter and
  // the procedure dialog.
  pipeline->procedureSource = 0;
  painter->modified = 1;
  if (!painter->optionsGrid) MakeGrid(painter, PDP_OPTIONS_GRID);
  if (!painter->columnGrid) MakeGrid(painter, PDP_COLUMN_GRID);
  pipeline->hasDbValues = painter->hasDbValues;
  ReleaseDescription(pipeline, &pipeline->destination);
  pipeline->destination = DeriveDestination(painter, described);
  // Runs after the destination has been derived, because SeedBlobColumns gives up when the
  // destination is missing or has no key name.
  if (painter->fromGivenSelect && pipeline->destination) SeedBlobColumns(painter);
  RefillGrids(painter);
  SyRefreshCommandUI(painter->ide, painter->frameWindow);
  return true;
}

bool SourceFromSelect(PipelinePainter* painter, const wchar_t* select) {
  if (!painter || !select) return false;
  SyRefreshCommandUI(painter->ide, painter->frameWindow);
  return SetSourceFromSql(painter, select, nullptr) && painter->dataSource;
}

// Kind 1 just opens the SQL painter window and returns; its SQL arrives later through
// SqlPainterNotify or SqlPainterHandback. The other three kinds obtain their text from a dialog
// and set the source before this method returns.
void SetUpSourceByKind(PipelinePainter* painter, int kind) {
  if (!BothConnected(painter)) return;
  switch (kind) {
    case 1:
      OpenSqlPainter(painter, nullptr, nullptr);
      return;
    case 2: {
      using OpenDialogFn = void*(__cdecl*)(void*, SyIdeContext*, int, HWND);
      OpenObjectResult chosen{};
      // Status 1 means cancelled. Setting it beforehand makes a missing dialog export end the same
      // way as a cancelled dialog.
      chosen.status = 1;
      if (auto dialog = Export<OpenDialogFn>(L"kxlibrary.dll", "PL_OpenObjectDlg"))
        dialog(&chosen, painter->ide, kQueryEntryType, painter->painterWindow);
      if (chosen.status == 1 || !chosen.entry[0]) return;
      const std::wstring text = ReadQueryEntry(painter, chosen.library, chosen.entry);
      if (!text.empty()) SetSourceFromSql(painter, text.c_str(), nullptr);
      return;
    }
    case 3: {
      auto pick = Export<pgvPickProcFn>(L"gvdesign.dll", "pgvPickProc");
      wchar_t* syntax = nullptr;
      GvRetrieveArgumentList* arguments = nullptr;
      if (!pick ||
          !pick(painter->ide, painter->ide, painter->painterWindow, painter->caption, &syntax, &arguments, 1) ||
          !syntax)
        return;
      // The dialog's argument list is read as a PipelineArguments block without conversion, so the
      // two layouts must stay identical.
      const auto* block = reinterpret_cast<const PipelineArguments*>(arguments);
      // The setting defaults to 1, which describes the text like any other SQL. With 0 the source
      // is built from the procedure's result set instead.
      if (SyProfileGetInt(painter->ide, L"gridvale", L"stored_procedure_build", 1) != 0)
        SetSourceFromSql(painter, syntax, block);
      else ProcedureSourceFromResultSet(painter, syntax, block);
      // The text and the arguments came from the IDE's pool, so they are returned to that pool and
      // not to the painter's.
      if (painter->ide && painter->ide->pool) {
        KcPoolFree(painter->ide->pool, syntax);
        if (arguments) KcPoolFree(painter->ide->pool, arguments);
      }
      return;
    }
    case 4: {
      wchar_t* select = SqRunSelectWizard(painter->ide, painter->painterWindow, 0, painter->pool, painter->subPool, 1);
      if (select) {
        // SetSourceFromSql keeps its own copy of the text, so the wizard's string can go back to
        // the painter's pool right after the call.
        SetSourceFromSql(painter, select, nullptr);
        KcPoolFree(painter->pool, select);
      }
      return;
    }
    default:
      return;
  }
}

void SqlPainterNotify(PipelinePainter* painter, HWND, LPARAM record) {
  if (!painter) return;
  auto block = reinterpret_cast<HGLOBAL>(record);
  auto* data = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (data) {
    // The fields are copied out by byte offset: flags at 0, code at 2, arguments at 10 and SQL at
    // 14. The last two are not multiples of 4, which is why memcpy is used instead of a typed
    // pointer.
    uint16_t flags = 0, code = 0;
    std::memcpy(&flags, data, 2);
    std::memcpy(&code, data + 2, 2);
    if (code == PDP_SQL_READY) {
      // When a data source exists, the whole block is parked in sqlRequest and NewSourceApplied
      // frees it later. Without one, the SQL is copied at once and the block is freed here if it
      // is marked for the receiver. Both branches clear data so that the block is not unlocked a
      // second time below.
      if (painter->dataSource) {
        GlobalUnlock(block);
        data = nullptr;
        painter->sqlRequest = block;
      } else {
        const wchar_t* sql = nullptr;
        const PipelineArguments* arguments = nullptr;
        std::memcpy(&arguments, data + 10, sizeof(arguments));
        std::memcpy(&sql, data + 14, sizeof(sql));
        MakeDataSource(painter, sql, arguments);
        GlobalUnlock(block);
        data = nullptr;
        if (flags & PDP_SQL_FREE_BY_RECEIVER) GlobalFree(block);
      }
    }
    if (data) GlobalUnlock(block);
  }
  SyStatusText(painter->ide, painter->instance, 8301, 0);
}

void SqlPainterHandback(PipelinePainter* painter, const wchar_t* statement, const PipelineArguments* arguments) {
  if (!painter) return;
  if (statement && statement[0]) {
    if (!painter->dataSource) {
      MakeDataSource(painter, statement, arguments);
    } else if (!painter->dataSource->select || wcscmp(painter->dataSource->select, statement) != 0) {
      ApplyEditedSource(painter, statement, arguments);
    }
  }
  SyStatusText(painter->ide, painter->instance, 8301, 0);
}

bool ApplyEditedSource(PipelinePainter* painter, const wchar_t* sql, const PipelineArguments* arguments) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !sql) return false;
  // The question is asked only when there is a definition to lose. Cancelling returns before
  // anything has changed.
  if (pipeline->source && pipeline->destination) {
    SetPainterMessage(painter, 8310);
    if (ShowPipelineMessage(painter, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return false;
  }
  TableDescription* described = nullptr;
  {
    WaitCursor wait;
    // Described with the caller's arguments, since the painter's data source must keep the former
    // SQL until the change is accepted.
    described = PlDescribeSelect(pipeline, sql, arguments);
  }
  if (!described || pipeline->error) {
    if (described) PlReleaseRecord(pipeline, described);
    ShowPendingMessage(painter, MB_OK | MB_ICONSTOP);
    return false;
  }
  TableDescription* destination = nullptr;
  // A refusal may still have produced a destination, so both new descriptions are released and the
  // pipeline keeps what it had.
  if (!AcceptSourceChange(1, painter, &destination, described)) {
    PlReleaseRecord(pipeline, described);
    if (destination) PlReleaseRecord(pipeline, destination);
    return false;
  }
  TableDescription* old = pipeline->source;
  // The new source is put in place before the blob columns are handled, because PruneBlobColumns
  // is given nothing but the pipeline. The old description is held in a local until that is done.
  pipeline->source = described;
  if (pipeline->blobs) {
    if (pipeline->sourceHasKey) {
      PruneBlobColumns(pipeline);
    } else {
      PlReleaseBlobList(pipeline, pipeline->blobs);
      pipeline->blobs = nullptr;
    }
  }
  MakeDataSource(painter, sql, arguments);
  painter->modified = 1;
  if (old) PlReleaseRecord(pipeline, old);
  // A null destination here means that the present one stays in use.
  if (destination) {
    ReleaseDescription(pipeline, &pipeline->destination);
    pipeline->destination = destination;
  }
  RefillGrids(painter);
  if (painter->columnGrid && painter->columnGrid->control)
    SendMessageW(painter->columnGrid->control, WM_VSCROLL, SB_TOP, 0);
  for (GridPane* pane : {painter->columnGrid, painter->optionsGrid})
    if (pane && pane->control) InvalidateRect(pane->control, nullptr, TRUE);
  return true;
}

void EditDataSource(PipelinePainter* painter) {
  if (!painter || !painter->pipeline) return;
  SyRefreshCommandUI(painter->ide, painter->frameWindow);
  if (!BothConnected(painter)) {
    // The connections are tested again after the dialog, so a true result without both connections
    // still ends the command.
    if (!ChooseProfiles(painter) || !BothConnected(painter)) return;
  }
  if (painter->pipeline->procedureSource == 1) {
    ReEditProcedureSource(painter);
    return;
  }
  // Without a data source the SQL painter starts with no statement and no arguments. The edited
  // text comes back through SqlPainterHandback.
  OpenSqlPainter(
      painter, painter->dataSource ? painter->dataSource->select : nullptr,
      painter->dataSource ? reinterpret_cast<const PipelineArguments*>(painter->dataSource->arguments) : nullptr);
}

}  // namespace kxpp
