// Opening a pipeline entry, connecting its source and destination through the database
// profiles, applying a new data source, and saving the definition back to its library.
#include "painter/storage.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxdbprofiles.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsystem.h"
#include "painter/derived_destination.h"
#include "painter/grids.h"
#include "painter/window.h"

namespace kxpp {
namespace {

constexpr int kEntryType = 34;
// Applied by EntryFileName and again by SavePipeline, so the name stored in the definition matches
// the entry that was written.
constexpr size_t kMaxEntryName = 100;
constexpr size_t kMaxTableName = 128;
constexpr size_t kMaxProfileFromPipeline = 2047;
// One more than the room given to GetMenuStringW, so the last element of the zeroed buffer stays
// zero.
constexpr int kMenuTextRoom = 2049;
// Measured in bytes, not characters: 64,000 bytes are 32,000 characters. OpenPipeline passes 0 to
// PlReadSyntax at exactly this size and 1 above it.
constexpr uint32_t kLargeText = 64000;

// The library's save dialog record.
#pragma pack(push, 2)
struct SaveObjectResult {
  // The layout is shared with the library's dialog, so the order and sizes of these fields must
  // not change.
  wchar_t comment[255];
  wchar_t entry[260];
  wchar_t library[260];
  int32_t cancelled;
  int16_t reserved;
};
#pragma pack(pop)
// The three texts take 510 + 520 + 520 = 1550 bytes, followed by 4 and 2. Packing to 2 bytes keeps
// the 32-bit field at offset 1550; with natural alignment it would move to 1552.
static_assert(sizeof(SaveObjectResult) == 1556, "the save dialog's record is 1556 bytes");

using OpenDialogFn = void* (*)(void*, SyIdeContext*, int, HWND);
using SaveDialogFn = void* (*)(void*, SyIdeContext*, int, HWND, const wchar_t*, const wchar_t*, int);
using ExportObjectFileFn = int32_t(WINAPI*)(const wchar_t*, const wchar_t*, BOOL);

using ProfileSignonFn = KcDbTransaction*(__stdcall*)(SyIdeContext*, IKX_DBConnectionManager*, const wchar_t*, HWND,
                                                     const wchar_t*, int32_t*, int32_t, int32_t, int32_t);
using DestinationLoginFn = KcDbTransaction*(__stdcall*)(SyIdeContext*, IKX_DBConnectionManager*, const wchar_t*, HWND,
                                                        const wchar_t*, KcDbTransaction*, int32_t*);
using ProfileSelectFn = KcDbTransaction*(__stdcall*)(SyIdeContext*, IKX_DBConnectionManager*, const wchar_t*,
                                                     KcDbTransaction*, HWND, const wchar_t*, wchar_t**, KCSUBPOOL,
                                                     int32_t);

// Turns a null text into an empty string, so stored and current profile names can be compared
// without null checks.
std::wstring Or(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

void Release(PipelineDefinition* pipeline, TableDescription** description) {
  if (*description) PlReleaseRecord(pipeline, *description);
  *description = nullptr;
}

// The old text is freed before the new one is copied, so text must not be the field's own string.
void SetPipelineText(PipelinePainter* painter, wchar_t** field, const wchar_t* text) {
  FreeText(painter, field);
  *field = PoolText(painter, text);
}

// The message of a failed step: the pipeline's message (error -1, 'P').
void Fail(PipelinePainter* painter, const std::wstring& text) {
  // Records the message without showing it. The caller, or whoever receives the failure result,
  // decides when ShowPipelineMessage is called.
  PipelineDefinition* pipeline = painter->pipeline;
  if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
  pipeline->message = KcPoolStrDup(pipeline->pool, text.c_str(), pipeline->subPool);
  pipeline->error = -1;
  pipeline->messageSource = 'P';
}

// Returns an interface reference that the caller has to release, or null when the IDE, its
// services or the manager is not available.
IDBProfileManager* ProfileManager(SyIdeContext* ide) {
  IDBProfileManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager))))
    return nullptr;
  return manager;
}

std::wstring CurrentProfileName(SyIdeContext* ide) {
  IDBProfileManager* manager = ProfileManager(ide);
  if (!manager) return std::wstring();
  IKcString* name = nullptr;
  std::wstring text;
  const wchar_t* chars = nullptr;
  // The characters are copied into text before the string object they were obtained from is
  // released.
  if (SUCCEEDED(manager->GetMRUProfile(&name)) && name && SUCCEEDED(name->GetText(&chars)) && chars) text = chars;
  if (name) name->Release();
  manager->Release();
  return text;
}

// Opens the profile merely to learn whether it exists and releases it at once. The connect methods
// use this to stop a stale menu text or stored name before a sign-on is attempted; success with a
// null profile counts as unknown.
bool ProfileKnown(SyIdeContext* ide, const std::wstring& name) {
  IDBProfileManager* manager = ProfileManager(ide);
  if (!manager) return false;
  IKX_Profile* profile = nullptr;
  const bool known = SUCCEEDED(manager->OpenProfile(name.c_str(), &profile)) && profile;
  if (profile) profile->Release();
  manager->Release();
  return known;
}

IKX_DBConnectionManager* IdeConnectionManager(SyIdeContext* ide) {
  IKX_DBConnectionManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))))
    return nullptr;
  return manager;
}

// The profile a profile command names: the pipeline's (the "current" ids) or the text of
// the menu item with the command's id. Empty when there is none.
std::wstring CommandProfile(PipelinePainter* painter, UINT command, bool source) {
  const UINT current = source ? PDP_CMD_SOURCE_CURRENT : PDP_CMD_DEST_CURRENT;
  if (command == current) {
    std::wstring name = Or(source ? painter->pipeline->sourceProfile : painter->pipeline->destinationProfile);
    if (name.size() > kMaxProfileFromPipeline) name.resize(kMaxProfileFromPipeline);
    return name;
  }
  // The menu item's text itself is taken as the profile name, so the items must carry the bare
  // names. A missing menu or item gives an empty name, which the connect methods treat as a
  // failure.
  HMENU menu = painter->frameWindow ? GetMenu(painter->frameWindow) : nullptr;
  if (!menu) return std::wstring();
  wchar_t text[kMenuTextRoom] = {};
  if (GetMenuStringW(menu, command, text, kMenuTextRoom - 1, MF_BYCOMMAND) <= 0) return std::wstring();
  return text;
}

void ShowReady(PipelinePainter* painter) { SyStatusText(painter->ide, painter->instance, 8301, 0); }

void RefillGrids(PipelinePainter* painter) {
  FillOptionsGrid(painter);
  FillColumnGrid(painter);
}

// The source connection's binding of the source description and the blob columns.
void BindSource(PipelinePainter* painter, bool syncKeysAndColumns) {
  // Does nothing until there are both a source description and a connection. The last argument 1
  // of the binding and key calls marks the source side; the destination's calls pass 0. With
  // syncKeysAndColumns the keys and columns are matched against the connection as well, which is
  // what opening an entry needs.
  PipelineDefinition* pipeline = painter->pipeline;
  KcDbTransaction* connection = pipeline->sourceConnection;
  if (!pipeline->source || !connection) return;
  const KcDbTypeList* types = TypeListOf(connection);
  PlBindTable(pipeline, types, pipeline->source, 1);
  if (pipeline->blobs) PlSyncTableInfo(pipeline, types, pipeline->blobs, 1, 1);
  if (syncKeysAndColumns) {
    if (pipeline->blobs) PlSyncKeys(pipeline, connection, pipeline->blobs, 1);
    PlSyncColumns(pipeline, connection, pipeline->source);
  }
}

// Keeps the painter's connection, the pipeline's connection and the connected flag in step; a null
// connection clears all three.
void SetSource(PipelinePainter* painter, KcDbTransaction* connection) {
  painter->sourceConnection = connection;
  painter->pipeline->sourceConnection = connection;
  painter->pipeline->sourceConnected = connection ? 1 : 0;
}

// ---- Connecting through profiles.

int ConnectSourceProfile(PipelinePainter* painter, UINT command) {
  if (RefuseWhenBusy(painter)) return 1;
  const std::wstring name = CommandProfile(painter, command, true);
  if (name.empty() || !ProfileKnown(painter->ide, name)) return 1;
  auto signon = Export<ProfileSignonFn>(L"kxdbtools.dll", "PDX_ProfileSignon");
  if (!signon) return 1;
  IKX_DBConnectionManager* manager = IdeConnectionManager(painter->ide);
  int32_t code = 0;
  KcDbTransaction* connection =
      signon(painter->ide, manager, painter->caption, painter->painterWindow, name.c_str(), &code, 0, 0, 1);
  // The manager reference was taken just for the sign-on, so it is released before the result is
  // examined.
  if (manager) manager->Release();
  if (!connection) return 1;
  // The IDE tells its windows of the new current connection (1028); when it has not, the
  // connection is adopted here.
  if (painter->sourceConnection != connection) {
    // If the IDE already made this its current connection, the regular change handler does the
    // adopting and takes the name from the most recently used profile. Otherwise the connection,
    // the command's profile name and the binding are set here. When the painter already holds the
    // connection, nothing is left to do.
    if (painter->ide && painter->ide->transaction == connection) {
      CurrentConnectionChanged(painter);
    } else {
      SetSource(painter, connection);
      SetPipelineText(painter, &painter->sourceProfile, name.c_str());
      SetPipelineText(painter, &painter->pipeline->sourceProfile, name.c_str());
      BindSource(painter, painter->syncColumns != 0);
    }
  }
  return 0;
}

int ConnectDestinationProfile(PipelinePainter* painter, UINT command) {
  if (RefuseWhenBusy(painter)) return 1;
  const std::wstring name = CommandProfile(painter, command, false);
  if (name.empty() || !ProfileKnown(painter->ide, name)) return 1;
  auto login = Export<DestinationLoginFn>(L"kxdbtools.dll", "PDX_DestinationProfileLogin");
  if (!login) return 1;
  int32_t code = 0;
  // Uses the painter's own connection manager, unlike the source sign-on with the IDE's, and hands
  // over the present destination connection.
  KcDbTransaction* connection =
      login(painter->ide, painter->connectionManager, painter->caption, painter->painterWindow, name.c_str(),
            painter->pipeline->destinationConnection, &code);
  if (!connection) return 1;
  AdoptDestination(painter, connection, name.c_str());
  ShowReady(painter);
  return 0;
}

int ChooseDestination(PipelinePainter* painter) {
  if (RefuseWhenBusy(painter)) return 1;
  auto select = Export<ProfileSelectFn>(L"kxdbtools.dll", "PDX_ProfileSelect");
  if (!select) return 1;
  wchar_t* chosen = nullptr;
  KcDbTransaction* connection =
      select(painter->ide, painter->connectionManager, painter->caption, painter->pipeline->destinationConnection,
             painter->painterWindow, painter->destinationProfile ? painter->destinationProfile : L"", &chosen,
             painter->subPool, 0);
  // Stays 1 when the dialog gives no connection or gives the source's own, so ConnectAfterOpen
  // treats both cases as giving up.
  int answer = 1;
  // The very connection the source uses is refused as the destination.
  if (connection && connection != painter->sourceConnection) {
    AdoptDestination(painter, connection, chosen ? chosen : L"");
    answer = 0;
  }
  // AdoptDestination has stored its own copies of the name by now, so the returned text can be
  // freed.
  if (chosen && painter->ide) KcPoolFree(painter->ide->pool, chosen);
  return answer;
}

int Ask(PipelinePainter* painter, UINT id, const std::wstring& name) {
  Fail(painter, Format(id, name.c_str()));
  return ShowPipelineMessage(painter, MB_YESNO | MB_ICONQUESTION);
}

// The connections of a definition just read: 1 the developer gave up, 0 connected as
// stored, -1 connected through another profile.
int ConnectAfterOpen(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (!painter->optionsGrid) MakeGrid(painter, PDP_OPTIONS_GRID);
  // Remembered because a column grid made just now has not yet been given the destination's types;
  // the reuse branch below calls DestinationTypesChanged for that.
  const bool newColumnGrid = !painter->columnGrid;
  if (newColumnGrid) MakeGrid(painter, PDP_COLUMN_GRID);
  bool reconnected = false;
  // Copied because connecting replaces pipeline->sourceProfile, while the question and the
  // comparison below still need the name as it was stored.
  const std::wstring storedSource = Or(pipeline->sourceProfile);
  // The painter's present source connection is reused when the definition names no profile or
  // names exactly the current one. The comparison is case-sensitive.
  if (painter->sourceConnection && (storedSource.empty() || storedSource == Or(painter->sourceProfile))) {
    SetSource(painter, painter->sourceConnection);
    BindSource(painter, true);
  } else {
    // An empty name at this point means that the painter has no source connection either, so there
    // is nothing to try and the profile choice starts at once.
    bool setUp = storedSource.empty();
    if (!setUp && ConnectSourceProfile(painter, PDP_CMD_SOURCE_CURRENT) != 0) {
      if (Ask(painter, 8333, storedSource) != IDYES) return 1;
      setUp = true;
    }
    if (setUp) {
      // Sent rather than posted, so the choice is finished when the call returns. Both a zero
      // result and a connection on the pipeline are required to go on.
      const LRESULT failed = SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_SOURCE_MORE, 0);
      if (failed || !pipeline->sourceConnection) return 1;
      BindSource(painter, true);
      const std::wstring current = CurrentProfileName(painter->ide);
      // Names that differ only in case count as the same profile and keep their stored spelling:
      // "Sales" is not replaced by "SALES".
      if (!current.empty() && _wcsicmp(current.c_str(), storedSource.c_str()) != 0) {
        SetPipelineText(painter, &painter->sourceProfile, current.c_str());
        SetPipelineText(painter, &pipeline->sourceProfile, current.c_str());
      }
      reconnected = true;
    }
  }
  const std::wstring storedDestination = Or(pipeline->destinationProfile);
  // The destination's connection is reused when the names match. resyncing is set while the
  // binding and the grids are brought up to date and cleared before returning.
  if (!storedDestination.empty() && storedDestination == Or(painter->destinationProfile) &&
      pipeline->destinationConnection) {
    KcDbTransaction* connection = pipeline->destinationConnection;
    const KcDbTypeList* types = TypeListOf(connection);
    painter->resyncing = 1;
    if (newColumnGrid) DestinationTypesChanged(painter);
    // Without a destination description, or from the refresh option upwards, the columns are
    // matched to the table and the grids resynchronized. Otherwise the stored description is bound
    // to the connection's types and the grids are simply refilled.
    if (!pipeline->destination || pipeline->option >= PL_OPTION_REFRESH) {
      painter->tableListFilled = 0;
      if (pipeline->destination) PlSyncColumns(pipeline, connection, pipeline->destination);
      if (pipeline->blobs) PlSyncKeys(pipeline, connection, pipeline->blobs, 0);
      ResyncGrids(painter, true);
    } else {
      PlBindTable(pipeline, types, pipeline->destination, 0);
      if (pipeline->blobs) {
        PlSyncTableInfo(pipeline, types, pipeline->blobs, 0, 0);
        PlSyncKeys(pipeline, connection, pipeline->blobs, 0);
      }
      PlSyncColumns(pipeline, connection, pipeline->destination);
      RefillGrids(painter);
    }
    painter->resyncing = 0;
    return reconnected ? -1 : 0;
  }
  if (!storedDestination.empty()) {
    // A login to the stored destination gives -1 only if the source was changed above. A
    // destination picked by hand further down always gives -1, because it replaces or adds a
    // stored name.
    if (ConnectDestinationProfile(painter, PDP_CMD_DEST_CURRENT) == 0) return reconnected ? -1 : 0;
    if (Ask(painter, 8332, storedDestination) != IDYES) return 1;
  } else {
    Fail(painter, Text(8337));
    if (ShowPipelineMessage(painter, MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
  }
  return ChooseDestination(painter) == 0 ? -1 : 1;
}

// The entry's text read whole: true with the text (a pool block with room for a closing
// zero), or false with the message set.
bool ReadEntry(PipelinePainter* painter, const std::wstring& library, const std::wstring& entry, wchar_t** text,
               uint32_t* bytes) {
  *text = nullptr;
  *bytes = 0;
  KCLIB handle = KcLibOpen(painter->pool, library.c_str(), KC_LIB_READ, 0);
  if (!handle) {
    Fail(painter, Format(8324, library.c_str()));
    return false;
  }
  const std::wstring name = EntryFileName(entry.c_str());
  std::wstring failure;
  if (KcLibEntryOpen(handle, name.c_str(), KC_LIB_READ, nullptr) != 0) {
    failure = Format(8325, entry.c_str(), library.c_str());
  } else {
    KcLibEntryInfoRecord info{};
    bool whole = KcLibEntryInfo(handle, name.c_str(), &info) == 0;
    if (whole) {
      *bytes = info.size;
      *text = static_cast<wchar_t*>(KcPoolAlloc(painter->pool, info.size + 2 * sizeof(wchar_t), painter->subPool));
      whole = *text != nullptr;
      if (whole) {
        std::memset(*text, 0, info.size + 2 * sizeof(wchar_t));
        uint32_t got = 0;
        // Reads may come in pieces, so the loop continues from the bytes already received until
        // the size is reached or a read returns nothing.
        while (got < info.size) {
          const int n = KcLibEntryRead(handle, reinterpret_cast<uint8_t*>(*text) + got, info.size - got);
          if (n <= 0) break;
          got += static_cast<uint32_t>(n);
        }
        whole = got == info.size;
      }
    }
    // A short read is named like an entry that cannot be opened: the entry is damaged.
    if (!whole) failure = Format(8325, entry.c_str(), library.c_str());
    // A failed close of the entry is reported only when nothing failed earlier, while a failed
    // close of the library replaces whatever message was noted before.
    if (KcLibEntryClose(handle) != 0 && failure.empty()) failure = Text(8327);
  }
  if (KcLibClose(handle) != 0) failure = Text(8328);
  if (failure.empty()) return true;
  // A failed close discards the text too, so the caller receives a block to free only when the
  // method returns true.
  if (*text) KcPoolFree(painter->pool, *text);
  *text = nullptr;
  Fail(painter, failure);
  return false;
}

void FreeDataSource(PipelinePainter* painter) {
  if (!painter->dataSource) return;
  FreeText(painter, &painter->dataSource->select);
  FreeText(painter, &painter->dataSource->arguments);
  KcPoolFree(painter->pool, painter->dataSource);
  painter->dataSource = nullptr;
}

PipelineArguments* CopyArguments(PipelineDefinition* pipeline, const PipelineArguments* arguments) {
  if (!arguments) return nullptr;
  const size_t used = 4 + static_cast<size_t>(arguments->count) * sizeof(PipelineArgument);
  // One spare zeroed entry is reserved behind the copied ones, yet the capacity is set to the
  // count. With 460-byte entries, three arguments copy 1384 bytes into a block of 1844. The block
  // comes from the pipeline's pool.
  const size_t room = used + sizeof(PipelineArgument);
  auto* copy = static_cast<PipelineArguments*>(KcPoolAlloc(pipeline->pool, room, pipeline->subPool));
  if (!copy) return nullptr;
  std::memset(copy, 0, room);
  std::memcpy(copy, arguments, used);
  copy->capacity = arguments->count;
  return copy;
}

// Rebuilds the painter's data source from the description just read, so that a later edit starts
// from the stored SQL. A missing source or statement gives a record with empty SQL, not a missing
// record.
void NewDataSource(PipelinePainter* painter, const TableDescription* source) {
  FreeDataSource(painter);
  auto* statement =
      static_cast<SourceStatement*>(KcPoolAlloc(painter->pool, sizeof(SourceStatement), painter->subPool));
  if (!statement) return;
  std::memset(statement, 0, sizeof(*statement));
  statement->select = PoolText(painter, source && source->statement ? source->statement : L"");
  statement->arguments =
      reinterpret_cast<wchar_t*>(source ? CopyArguments(painter->pipeline, source->arguments) : nullptr);
  painter->dataSource = statement;
}

// Sets the flag on the panes that exist and lets LayoutGrids act on it. OpenPipeline uses this to
// keep the grids out of sight while it connects.
void HideGrids(PipelinePainter* painter, int16_t hidden) {
  for (GridPane* pane : {painter->optionsGrid, painter->columnGrid})
    if (pane) pane->hidden = hidden;
  LayoutGrids(painter);
}

}  // namespace

std::wstring EntryFileName(const wchar_t* entry) {
  std::wstring name = Or(entry);
  // The cut comes before the suffix, so the file name has at most 104 characters.
  if (name.size() > kMaxEntryName) name.resize(kMaxEntryName);
  return name + L".srp";
}

std::wstring ExportFileName(const wchar_t* entry) { return FormatText(L"%s.%s", entry ? entry : L"", L"pip"); }

bool IsProcedureText(const wchar_t* text) {
  if (!text) return false;
  while (iswspace(*text)) ++text;
  // Leading white space is skipped and the case of the word is ignored, so "  Execute p" counts as
  // a procedure, as does text starting with a digit; "SELECT a FROM t" does not. OpenPipeline sets
  // procedureSource from this answer.
  return _wcsnicmp(text, L"execute", 7) == 0 || (*text >= L'0' && *text <= L'9');
}

int OpenPipeline(PipelinePainter* painter, const OpenObjectResult* chosen) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline) return 1;
  OpenObjectResult asked{};
  if (!chosen) {
    // Status 1 is the cancelled answer, so a dialog that cannot be loaded is handled like one the
    // user closed.
    asked.status = 1;
    if (auto dialog = Export<OpenDialogFn>(L"kxlibrary.dll", "PL_OpenObjectDlg"))
      dialog(&asked, painter->ide, kEntryType, painter->painterWindow);
    chosen = &asked;
  }
  if (chosen->status == 1) {
    // A painter without an options grid has nothing open to return to, so its frame is closed. The
    // message is posted, which lets this call finish first.
    if (!painter->optionsGrid && painter->frameWindow) PostMessageW(painter->frameWindow, WM_CLOSE, 0, 0);
    return 1;
  }
  if (chosen->status == 2) {
    // Status 2 asks for a new pipeline, which the window's own command handles.
    SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_NEW, 0);
    return 0;
  }
  if (chosen->status != 0 && chosen->status != 6) return 0;
  // The lengths are bounded by the array sizes, so a name that fills its array without a closing
  // zero is still read correctly.
  const std::wstring entry(chosen->entry, wcsnlen(chosen->entry, 260));
  const std::wstring library(chosen->library, wcsnlen(chosen->library, 260));
  wchar_t* text = nullptr;
  uint32_t bytes = 0;
  // The text is read before the definition is touched, so an entry that cannot be read leaves the
  // open pipeline as it was.
  if (!ReadEntry(painter, library, entry, &text, &bytes)) return 1;

  // The current definition is set aside until the text has been read.
  TableDescription* keptSource = std::exchange(pipeline->source, nullptr);
  TableDescription* keptDestination = std::exchange(pipeline->destination, nullptr);
  TableDescription* keptTable = std::exchange(pipeline->destinationTable, nullptr);
  KCLIST keptBlobs = std::exchange(pipeline->blobs, nullptr);
  wchar_t* keptEntry = std::exchange(pipeline->entryName, PoolText(painter, entry.c_str()));
  wchar_t* keptLibrary = std::exchange(pipeline->libraryName, PoolText(painter, library.c_str()));
  int answer = 1;
  {
    WaitCursor wait;
    SyStatusText(painter->ide, painter->instance, 8334, 0, entry.c_str());
    const int32_t read = PlReadSyntax(pipeline, text, bytes > kLargeText ? 1 : 0);
    // Freed before the result is examined, which covers the failure return and the normal path
    // with one call.
    KcPoolFree(painter->pool, text);
    if (read != 0) {
      // The reader may have filled parts of the definition. The new names and descriptions are
      // released before the ones set aside return to their fields, and the painter continues with
      // the former pipeline.
      FreeText(painter, &pipeline->entryName);
      FreeText(painter, &pipeline->libraryName);
      pipeline->entryName = keptEntry;
      pipeline->libraryName = keptLibrary;
      Release(pipeline, &pipeline->source);
      Release(pipeline, &pipeline->destination);
      pipeline->source = keptSource;
      pipeline->destination = keptDestination;
      pipeline->destinationTable = keptTable;
      pipeline->blobs = keptBlobs;
      if (!pipeline->message) Fail(painter, Text(8353));
      pipeline->error = -1;
      pipeline->messageSource = 'P';
      ShowReady(painter);
      return 1;
    }
    // From here the former definition is gone. If the developer later gives up on the connections,
    // the painter is left without a pipeline and the earlier one does not return.
    if (keptSource) PlReleaseRecord(pipeline, keptSource);
    if (keptDestination) PlReleaseRecord(pipeline, keptDestination);
    if (keptTable) PlReleaseRecord(pipeline, keptTable);
    if (keptBlobs) PlReleaseBlobList(pipeline, keptBlobs);
    FreeText(painter, &keptEntry);
    FreeText(painter, &keptLibrary);
    HideGrids(painter, 1);
    FreeDataSource(painter);
    // These two descriptions still belong to the previous pipeline, and the calls below would
    // otherwise bind them to the new destination connection.
    Release(pipeline, &pipeline->savedDestination);
    Release(pipeline, &pipeline->pendingDestination);
    painter->toolbarStale = 0;
    // Tells the connection handlers that an entry is being opened: they match columns and keys
    // against the connection while it is set, and CurrentConnectionChanged leaves the grids alone.
    // It is cleared near the end.
    painter->syncColumns = 1;

    // Copied before connecting, because matching against the database can leave the destination
    // without a table name. Message 1107 below then still names the table that was stored.
    std::wstring tableName = pipeline->destination ? Or(pipeline->destination->tableName) : std::wstring();
    if (tableName.size() > kMaxTableName) tableName.resize(kMaxTableName);
    answer = ConnectAfterOpen(painter);
    if (answer != 1) {
      SetPipelineText(painter, &painter->entryName, entry.c_str());
      SetPipelineText(painter, &painter->libraryName, library.c_str());
      SetTitle(painter);
      TableDescription* source = pipeline->source;
      NewDataSource(painter, source);
      const wchar_t* statement = source ? source->statement : nullptr;
      // A procedure text is not passed to PlAnalyzeSelect and has no key. A SELECT is analyzed
      // first, and the key marks of its source columns are looked at after that.
      if (IsProcedureText(statement)) {
        pipeline->procedureSource = 1;
        pipeline->sourceHasKey = 0;
      } else {
        pipeline->procedureSource = 0;
        if (source && statement) PlAnalyzeSelect(pipeline, statement, source);
        // A source column with the key mark lets blob columns be moved by key.
        pipeline->sourceHasKey = 0;
        for (int i = 0; source && i < source->columnCount; ++i)
          if (source->columns[i].keyMark) pipeline->sourceHasKey = 1;
      }
      painter->sqlRequest = nullptr;
      // The options up to replace allow blob columns outright; for the later options
      // ComputeBlobCapable decides.
      if (pipeline->option <= PL_OPTION_REPLACE) {
        pipeline->blobCapable = 1;
        SetTableColumnStyle(painter, true);
      } else {
        ComputeBlobCapable(painter);
        SetTableColumnStyle(painter, false);
      }
      ApplyOptionSet(painter, true);
      HideGrids(painter, 0);
      RefillGrids(painter);
      LayoutGrids(painter);
      if (!pipeline->destination || !pipeline->destination->tableName || !pipeline->destination->tableName[0])
        Fail(painter, Format(1107, tableName.c_str()));
    } else {
      // Without connections the definition just read is not kept. SavePipeline then returns at
      // once, since it requires a destination.
      Release(pipeline, &pipeline->source);
      Release(pipeline, &pipeline->destination);
    }
    painter->gridsChanged = 0;
    painter->syncColumns = 0;
    // Answer -1 means that a profile differs from the stored one, so the definition counts as
    // modified and can be saved. A definition connected as stored starts unmodified, whatever the
    // calls above set.
    painter->modified = answer == -1 ? 1 : 0;
    painter->untitled = 0;
  }
  ShowReady(painter);
  return answer == 1 ? 1 : 0;
}

void OpenEntry(PipelinePainter* painter, const wchar_t* entry, const wchar_t* library) {
  OpenObjectResult chosen{};
  // At most 259 characters are copied into zeroed arrays of 260, so a longer name is cut and still
  // ends in zero. Status 0 then sends the request down the same path as a confirmed dialog.
  if (entry) wcsncpy(chosen.entry, entry, 259);
  if (library) wcsncpy(chosen.library, library, 259);
  chosen.status = 0;
  OpenPipeline(painter, &chosen);
}

int SavePipeline(PipelinePainter* painter, bool askName) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !pipeline->destination) return 1;
  TableDescription* destination = pipeline->destination;
  // A destination table name is required. The focus goes to the options grid so that the name can
  // be entered there.
  if (!destination->tableName || !destination->tableName[0]) {
    Fail(painter, Text(8311));
    ShowPipelineMessage(painter, MB_OK | MB_ICONWARNING);
    if (painter->optionsGrid && painter->optionsGrid->control) SetFocus(painter->optionsGrid->control);
    return 1;
  }
  if (!pipeline->source || !painter->optionsGrid || !painter->columnGrid || destination->columnCount < 1) return 1;
  if (painter->optionsGrid->control && painter->columnGrid->control) {
    // A cell still being edited is accepted first, so that its value is in the grid before
    // ApplyGrids carries the changes into the definition.
    if (!AcceptEdit(painter, painter->optionsGrid) || !AcceptEdit(painter, painter->columnGrid)) {
      ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
      if (painter->focusAfterError) SetFocus(painter->focusAfterError);
      return 1;
    }
  }
  if (painter->gridsChanged && !ApplyGrids(painter)) {
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    return 1;
  }
  // The source's arguments are the data source's.
  if (painter->dataSource && pipeline->source) {
    // The copy is made before the former arguments are freed. PlWriteSyntax works from the
    // pipeline, so arguments changed in the painter's data source have to be on the source
    // description by then.
    PipelineArguments* arguments =
        CopyArguments(pipeline, reinterpret_cast<const PipelineArguments*>(painter->dataSource->arguments));
    if (pipeline->source->arguments) KcPoolFree(pipeline->pool, pipeline->source->arguments);
    pipeline->source->arguments = arguments;
  }
  // The text is produced before a name is asked for, so a definition that cannot be written ends
  // here without a dialog. From this point each way out has to free it.
  wchar_t* text = PlWriteSyntax(pipeline);
  if (!text) {
    if (!pipeline->message) Fail(painter, Text(8353));
    pipeline->error = -1;
    pipeline->messageSource = 'P';
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    return 1;
  }
  SaveObjectResult chosen{};
  // Set beforehand so that a missing save dialog counts as cancelled and nothing is written.
  chosen.cancelled = 1;
  // A plain save passes the known names and 1 as the last argument. Save As, an untitled pipeline
  // or an empty name passes no names and 0.
  const bool named = painter->entryName && painter->entryName[0] && !askName && !painter->untitled;
  if (auto dialog = Export<SaveDialogFn>(L"kxlibrary.dll", "PL_SaveObjectDlg")) {
    if (named)
      dialog(&chosen, painter->ide, kEntryType, painter->painterWindow, painter->entryName, painter->libraryName, 1);
    else dialog(&chosen, painter->ide, kEntryType, painter->painterWindow, nullptr, nullptr, 0);
  }
  if (chosen.cancelled) {
    KcPoolFree(pipeline->pool, text);
    return 1;
  }
  std::wstring entry(chosen.entry, wcsnlen(chosen.entry, 260));
  if (entry.size() > kMaxEntryName) entry.resize(kMaxEntryName);
  const std::wstring library(chosen.library, wcsnlen(chosen.library, 260));
  std::wstring failure;
  {
    WaitCursor wait;
    const std::wstring name = EntryFileName(entry.c_str());
    KCLIB handle = KcLibOpen(painter->pool, library.c_str(), KC_LIB_READWRITE, 0);
    if (!handle) {
      failure = Format(8324, library.c_str());
    } else {
      KcLibEntryRecord description{};
      wcsncpy(description.comment, chosen.comment, KC_LIB_MAX_COMMENT);
      if (KcLibEntryOpen(handle, name.c_str(), KC_LIB_READWRITE, &description) != 0) {
        failure = Format(8325, entry.c_str(), library.c_str());
      } else {
        // The closing zero is not written: 500 characters make 1000 bytes. ReadEntry supplies the
        // zero again when the entry is opened. A write that returns another count is a failure.
        const uint32_t count = static_cast<uint32_t>(wcslen(text) * sizeof(wchar_t));
        if (KcLibEntryWrite(handle, text, count) != static_cast<int>(count))
          failure = Format(8326, entry.c_str(), library.c_str());
        if (KcLibEntryClose(handle) != 0 && failure.empty()) failure = Text(8327);
      }
      if (KcLibClose(handle) != 0) failure = Text(8328);
    }
    ShowReady(painter);
  }
  KcPoolFree(pipeline->pool, text);
  // A failed save returns before the names, the title and the modified flag are touched, so the
  // pipeline still counts as unsaved.
  if (!failure.empty()) {
    Fail(painter, failure);
    ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
    return 1;
  }
  SetPipelineText(painter, &pipeline->entryName, entry.c_str());
  SetPipelineText(painter, &pipeline->libraryName, library.c_str());
  SetPipelineText(painter, &painter->entryName, entry.c_str());
  SetPipelineText(painter, &painter->libraryName, library.c_str());
  SetTitle(painter);
  // The IDE's source control is told of the saved entry.
  if (HMODULE module = painter->ide ? painter->ide->sourceControlModule : nullptr) {
    // The module names it as C++ does (library, entry, a bool that arrives as a 32-bit
    // stack word), or plainly.
    FARPROC found = GetProcAddress(module, "?ExportObjectFile@@YGJPA_W0_N@Z");
    // The number after the at sign is the size of the stdcall arguments: two pointers and a 32-bit
    // flag, 4 bytes each, make 12.
    if (!found) found = GetProcAddress(module, "_ExportObjectFile@12");
    if (!found) found = GetProcAddress(module, "ExportObjectFile@12");
    if (!found) found = GetProcAddress(module, "ExportObjectFile");
    if (found)
      reinterpret_cast<ExportObjectFileFn>(reinterpret_cast<void*>(found))(library.c_str(),
                                                                           ExportFileName(entry.c_str()).c_str(), TRUE);
  }
  painter->modified = 0;
  painter->untitled = 0;
  return 0;
}

void CurrentConnectionChanged(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline) return;
  // A missing IDE or transaction clears the source connection, and BindSource below then does
  // nothing.
  SetSource(painter, painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr);
  const std::wstring profile = CurrentProfileName(painter->ide);
  BuildProfileMenu(painter, true);
  SetPipelineText(painter, &painter->sourceProfile, profile.c_str());
  SetPipelineText(painter, &pipeline->sourceProfile, profile.c_str());
  if (painter->destinationProfile && painter->destinationProfile[0]) BuildProfileMenu(painter, false);
  BindSource(painter, painter->syncColumns != 0);
  // Skipped while an entry is being opened, when syncColumns is set: OpenPipeline refills the
  // grids and decides the modified flag itself after both sides are connected.
  if (painter->optionsGrid && painter->columnGrid && pipeline->source && pipeline->destination &&
      !painter->syncColumns) {
    painter->modified = 1;
    RefillGrids(painter);
  }
}

void AdoptDestination(PipelinePainter* painter, KcDbTransaction* connection, const wchar_t* profile) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !connection) return;
  pipeline->destinationChanged = 1;
  pipeline->destinationConnection = connection;
  // Held until the end of the method, so the grid calls below run with the resynchronizing mark
  // set.
  painter->resyncing = 1;
  const KcDbTypeList* types = TypeListOf(connection);
  // Both stored names are replaced in turn, so profile must not point to either of them. The
  // callers in storage.cpp pass a local string, the text from the profile dialog or an empty
  // literal.
  SetPipelineText(painter, &painter->destinationProfile, profile ? profile : L"");
  SetPipelineText(painter, &pipeline->destinationProfile, profile ? profile : L"");
  BuildProfileMenu(painter, false);
  if (GridPane* grid = painter->columnGrid; grid && grid->control) {
    // A hidden grid's control is shrunk to nothing before its types change, and the layout is run
    // again afterwards.
    if (grid->hidden) MoveWindow(grid->control, 0, 0, 0, 0, FALSE);
    DestinationTypesChanged(painter);
    pipeline->hasDbValues = painter->hasDbValues;
    if (grid->hidden) LayoutGrids(painter);
  }
  // The new connection's user becomes the owner of both descriptions. Each gets its own duplicate,
  // since the descriptions are released separately; a connection without a user name leaves the
  // owner null.
  for (TableDescription* d : {pipeline->destination, pipeline->pendingDestination}) {
    if (!d) continue;
    if (d->owner) KcPoolFree(pipeline->pool, d->owner);
    d->owner = connection->userName ? KcPoolStrDup(pipeline->pool, connection->userName, pipeline->subPool) : nullptr;
  }
  // When the pipeline works on an existing table, the saved and pending descriptions are the ones
  // bound to the new types. Otherwise the current destination is bound and, during an open, its
  // columns are matched too.
  const bool existingTable = !pipeline->destination || pipeline->option >= PL_OPTION_REFRESH;
  if (existingTable) {
    for (TableDescription* d : {pipeline->savedDestination, pipeline->pendingDestination})
      if (d) PlBindTable(pipeline, types, d, 0);
  } else {
    PlBindTable(pipeline, types, pipeline->destination, 0);
    if (painter->syncColumns) PlSyncColumns(pipeline, connection, pipeline->destination);
  }
  if (pipeline->blobs) {
    PlSyncTableInfo(pipeline, types, pipeline->blobs, 0, 0);
    if (painter->syncColumns) PlSyncKeys(pipeline, connection, pipeline->blobs, 0);
  }
  if (painter->optionsGrid && painter->columnGrid && pipeline->source && pipeline->destination) {
    painter->modified = 1;
    if (pipeline->option >= PL_OPTION_REFRESH) {
      painter->tableListFilled = 0;
      if (!painter->syncColumns) {
        ResyncGrids(painter, false);
      } else {
        PlSyncColumns(pipeline, connection, pipeline->destination);
        // With static_pipeline set in the database section, the grids are refilled from the stored
        // definition instead of being resynchronized. The default 0 resynchronizes.
        if (SyProfileGetInt(painter->ide, L"database", L"static_pipeline", 0) == 0) ResyncGrids(painter, true);
        else RefillGrids(painter);
      }
    } else {
      RefillGrids(painter);
    }
  }
  // Cleared last, so that the filling above does not count as an edit that SavePipeline would have
  // to apply.
  painter->gridsChanged = 0;
  painter->resyncing = 0;
}

void NewSourceApplied(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline) return;
  painter->sqlPainterWindow = nullptr;
  if (painter->dataSource) {
    // A parked request together with an existing source means that the SQL painter's result was
    // already dealt with, so what remains is to dispose of the block. The flag is read under the
    // lock, and the block is unlocked before it is freed.
    if (painter->sqlRequest && pipeline->source) {
      // The request of the SQL painter is the data source set-up's; a block marked for it
      // is freed here.
      if (auto* word = static_cast<uint16_t*>(GlobalLock(painter->sqlRequest))) {
        const bool ours = (*word & 0x2000) != 0;
        GlobalUnlock(painter->sqlRequest);
        if (ours) GlobalFree(painter->sqlRequest);
      }
      painter->sqlRequest = nullptr;
    } else if (!pipeline->source) {
      const wchar_t* select = painter->dataSource->select;
      // This is the first source: MakeDataSource had recorded the SQL without describing it. The
      // description, the derived destination and the grids are made here, provided there is a
      // connection and some SQL.
      if (pipeline->sourceConnection && select && select[0]) {
        TableDescription* described = nullptr;
        {
          WaitCursor wait;
          described = PlDescribeSelect(pipeline, select,
                                       reinterpret_cast<const PipelineArguments*>(painter->dataSource->arguments));
        }
        if (!described) {
          ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
        } else {
          painter->modified = 1;
          pipeline->source = described;
          Release(pipeline, &pipeline->destination);
          pipeline->destination = DeriveDestination(painter, described);
          if (!painter->optionsGrid) MakeGrid(painter, PDP_OPTIONS_GRID);
          if (!painter->columnGrid) MakeGrid(painter, PDP_COLUMN_GRID);
          RefillGrids(painter);
          LayoutGrids(painter);
        }
      }
    }
  }
  // Also reached when describing failed. The destination, its variants and the blob columns depend
  // on a source, so they are released together and their fields cleared.
  if (!pipeline->source) {
    Release(pipeline, &pipeline->destination);
    Release(pipeline, &pipeline->destinationTable);
    Release(pipeline, &pipeline->savedDestination);
    Release(pipeline, &pipeline->pendingDestination);
    if (pipeline->blobs) PlReleaseBlobList(pipeline, pipeline->blobs);
    pipeline->blobs = nullptr;
  }
}

// Returns false for a command that is not handled here and leaves *result untouched. For the
// others *result receives the step's answer, 0 when it was carried out and 1 when it was refused,
// cancelled or failed; result itself may be null.
bool StorageCommand(PipelinePainter* painter, UINT command, LRESULT* result) {
  LRESULT answer = 0;
  if (command == PDP_CMD_OPEN) {
    answer = OpenPipeline(painter, nullptr);
  } else if (command == PDP_CMD_SAVE) {
    // An untitled pipeline is asked for its name even on a plain save.
    answer = SavePipeline(painter, painter->untitled != 0);
  } else if (command == PDP_CMD_SAVE_AS) {
    answer = SavePipeline(painter, true);
  } else if (command >= PDP_CMD_SOURCE_FIRST && command <= PDP_CMD_SOURCE_CURRENT) {
    answer = ConnectSourceProfile(painter, command);
  } else if (command >= PDP_CMD_DEST_FIRST && command <= PDP_CMD_DEST_CURRENT) {
    answer = ConnectDestinationProfile(painter, command);
  } else if (command == PDP_CMD_DEST_MORE) {
    answer = ChooseDestination(painter);
  } else {
    return false;
  }
  if (result) *result = answer;
  return true;
}

}  // namespace kxpp
