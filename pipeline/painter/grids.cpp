// The column mapping grid, the table options grid and the error header: made over the
// report objects of gvobjtypes.dll, laid out in the painter window, filled from the
// pipeline's descriptions and read back into a new destination description.
#include "painter/grids.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxpipeline/kxpipeline.h"
#include "painter/blob_dialogs.h"
#include "painter/derived_destination.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// The constants from here to kBlobNeedsKey are string ids for the status line or for messages.
// kEditRefused is an error code that Execute compares with 1100, so the two must stay equal.
constexpr UINT kReady = 8301;
constexpr UINT kTableRequired = 1102;
constexpr UINT kColumnNameRequired = 1103;
constexpr UINT kHintTable = 8311;
constexpr UINT kHintColumn = 8312;
constexpr UINT kKeyNameRequired = 8313;
constexpr UINT kUpdateNeedsKey = 8314;
constexpr UINT kKeyNeedsColumns = 8315;
constexpr UINT kHintCommit = 8316;
constexpr UINT kBlobNeedsKey = 8359;
constexpr int32_t kEditRefused = 1100;
constexpr UINT kDatabaseValues = 280;
constexpr UINT kDatabaseValueList = 283;
constexpr UINT kDropDownOpening = 2327;

constexpr uint32_t kColumnGridStyle = 0x46300003;
constexpr uint32_t kOtherGridStyle = 0x46000000;

// The initial-value keywords in the order of the painter's localized words.
const wchar_t* const kKeywords[5] = {PL_INITIAL_SPACES, PL_INITIAL_TODAY, PL_INITIAL_EXCLUDE, PL_INITIAL_ZERO,
                                     PL_INITIAL_NONE};
// These values index kKeywords and also painter->initialValueTexts, so the three orders must be
// changed together.
enum Keyword { kSpaces, kToday, kExclude, kZero, kNone };

// Each entry gives a default, a tab and an expression worked out per row. FillColumnGrid writes
// the flags they test: a blob row has dest_bblob 1, which protects its name, key, null and value
// cells.
const wchar_t* const kProtections[] = {
    L"dest_value.visible='1~t if(dest_null=1,0,1)'",   L"dest_precision.visible='1~t if(dest_bprecision>0,1,0)'",
    L"dest_scale.visible='1~t if(dest_bscale>0,1,0)'", L"dest_name.protect='0~t if(dest_bblob>0,1,0)'",
    L"dest_key.protect='0~t if(dest_bblob>0,1,0)'",    L"dest_null.protect='0~t if(dest_bblob>0,1,0)'",
    L"dest_value.protect='0~t if(dest_bblob>0,1,0)'"};

// These settings apply while the destination table is still to be made. dest_value is in neither
// this set nor the next, so initial values are not locked by the choice of option.
const wchar_t* const kEditableColumns[] = {L"dest_null.tabsequence=60",
                                           L"dest_key.tabsequence=30",
                                           L"dest_name.tabsequence=10 dest_name.background.color=1090518784",
                                           L"dest_type.tabsequence=20 dest_type.background.color=1090518784",
                                           L"dest_precision.tabsequence=40 dest_precision.background.color=1090518784",
                                           L"dest_scale.tabsequence=50 dest_scale.background.color=1090518784",
                                           L"dest_dbvalue.tabsequence=80 dest_dbvalue.background.color=1090518784"};
// With an existing table its columns are fixed, so tab sequence 0 takes these cells out of editing
// and the colour shows it. ApplyOptionSet opens dest_key again for Update.
const wchar_t* const kExistingColumns[] = {L"dest_null.tabsequence=0",
                                           L"dest_name.tabsequence=0 dest_name.background.color=75530240",
                                           L"dest_type.tabsequence=0 dest_type.background.color=75530240",
                                           L"dest_key.tabsequence=0",
                                           L"dest_precision.tabsequence=0 dest_precision.background.color=75530240",
                                           L"dest_scale.tabsequence=0 dest_scale.background.color=75530240",
                                           L"dest_dbvalue.tabsequence=0 dest_dbvalue.background.color=75530240"};

constexpr wchar_t kTableAsEdit[] =
    L"table.edit.limit=0 table.edit.case=any table.edit.autoselect=yes table.edit.required=yes "
    L"table.edit.nilisnull=yes table.edit.autohscroll=yes";
constexpr wchar_t kTableAsDropDown[] =
    L"table.ddlb.limit=0 table.ddlb.sorted=yes table.ddlb.allowedit=yes table.ddlb.case=any "
    L"table.ddlb.required=no table.ddlb.nilisnull=yes table.ddlb.autohscroll=yes table.ddlb.vscrollbar=yes";
constexpr wchar_t kGreyed[] =
    L"dest_name.background.color=75530240 dest_type.background.color=75530240 "
    L"dest_precision.background.color=75530240 dest_scale.background.color=75530240 "
    L"dest_value.background.color=75530240 dest_dbvalue.background.color=75530240";
constexpr wchar_t kRestored[] =
    L"dest_name.background.color=1090518784 dest_type.background.color=1090518784 "
    L"dest_precision.background.color=1090518784 dest_scale.background.color=1090518784 "
    L"dest_value.background.color=1090518784 dest_dbvalue.background.color=1090518784";
// For an existing table only the initial value returns to the editable colour after a run. The
// other cells keep the colour that kExistingColumns gave them.
constexpr wchar_t kValueRestored[] = L"dest_value.background.color=1090518784 ";

// The test relies on the numeric order of the options: those below PL_OPTION_REFRESH define a new
// table, and the rest work on a table that is there. A new option must get a number on the right
// side.
bool Editable(int option) { return option < PL_OPTION_REFRESH; }

HWND Control(const GridPane* pane) { return pane ? pane->control : nullptr; }

void Modify(const GridPane* pane, const wchar_t* text) {
  if (!Control(pane)) return;
  GveFreeString(GveModifyWindow(pane->control, text));
}

PipelineDefinition* Pipeline(const PipelinePainter* painter) { return painter ? painter->pipeline : nullptr; }

wchar_t* Dup(const PipelineDefinition* pipeline, const wchar_t* text) {
  return text ? KcPoolStrDup(pipeline->pool, text, pipeline->subPool) : nullptr;
}

void Free(const PipelineDefinition* pipeline, wchar_t** text) {
  // The pointer is cleared after the free, so a second call on the same field does nothing.
  if (*text) KcPoolFree(pipeline->pool, *text);
  *text = nullptr;
}

void SetText(HWND control, int row, int column, const wchar_t* text) {
  GveSetItemString(control, row, column, text ? text : L"");
}

void SetNumber(HWND control, int row, int column, double value) { GveSetItemNumber(control, row, column, &value); }

// The destination's type list (request 252), or null.
const KcDbTypeList* DestinationTypes(const PipelineDefinition* pipeline) {
  return pipeline && pipeline->destinationConnection ? TypeListOf(pipeline->destinationConnection) : nullptr;
}

void Release(PipelineDefinition* pipeline, TableDescription** description) {
  // Clearing the pointer afterwards lets the callers store a replacement, or call Release again,
  // without releasing a description twice.
  if (*description) PlReleaseRecord(pipeline, *description);
  *description = nullptr;
}

std::wstring Trimmed(const std::wstring& text) {
  // Only leading white space is removed. "  orders" becomes "orders", while spaces at the end stay
  // in the name.
  size_t start = 0;
  while (start < text.size() && iswspace(text[start])) ++start;
  return text.substr(start);
}

// The first character decides, so a text that begins with a space is treated like an empty one.
bool BlankOrEmpty(const std::wstring& text) { return text.empty() || iswspace(text[0]); }

// The first blob column of the list in order, then the next.
template <typename Fn>
void ForEachBlob(const PipelineDefinition* pipeline, Fn fn) {
  if (!pipeline->blobs) return;
  // The list keeps its own current position, which KcListFirst and KcListNext move. Collecting the
  // pointers first lets the callback walk or search the same list without upsetting this loop.
  std::vector<PipelineBlobColumn*> columns;
  for (void* item = KcListFirst(pipeline->blobs); item; item = KcListNext(pipeline->blobs))
    columns.push_back(static_cast<PipelineBlobColumn*>(item));
  for (PipelineBlobColumn* column : columns) fn(column);
}

bool BlobValid(const PipelineBlobColumn* column) { return column->inList != 0; }

// The source columns the column grid shows beside the destination's, in order: every one
// but a large column moved by key whose destination column the destination leaves out (an
// existing table is described without the columns blob columns write). The transfer pairs
// the columns the same way, so a row shows what the run writes into its destination column.
std::vector<int> ShownSourceColumns(const PipelineDefinition* pipeline) {
  // With source columns id, name and photo, a blob column that moves photo into pic, and a
  // destination of id and name, the result is 0 and 1. If the destination does contain pic, photo
  // is shown too and the result is 0, 1, 2.
  std::vector<int> shown;
  const TableDescription* source = pipeline->source;
  const TableDescription* destination = pipeline->destination;
  for (int i = 0; source && i < source->columnCount; ++i) {
    const wchar_t* name = source->columns[i].name;
    bool skip = false;
    ForEachBlob(pipeline, [&](PipelineBlobColumn* blob) {
      // Names are compared without regard to case. Once one blob column has caused the skip, the
      // remaining ones are not examined.
      if (skip || !name || !blob->sourceColumn || _wcsicmp(blob->sourceColumn, name) != 0) return;
      bool present = false;
      for (int j = 0; destination && blob->destination.name && j < destination->columnCount; ++j)
        if (destination->columns[j].name && _wcsicmp(destination->columns[j].name, blob->destination.name) == 0)
          present = true;
      skip = !present;
    });
    if (!skip) shown.push_back(i);
  }
  return shown;
}

void EnableBlobMenu(PipelinePainter* painter) {
  // Both conditions must hold: the destination can take a blob column and the source has a key
  // column. ComputeBlobCapable works out the two flags.
  const PipelineDefinition* pipeline = Pipeline(painter);
  const UINT state = pipeline && pipeline->blobCapable && pipeline->sourceHasKey ? MF_ENABLED : MF_GRAYED;
  if (HMENU menu = SyGetFrameMenu(painter, painter->frameWindow)) EnableMenuItem(menu, PDP_CMD_BLOB, state);
}

// The library path of gvobjtypes.dll: beside the painter's module.
std::wstring ObjectLibrary() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(ThisModule(), path, MAX_PATH);
  std::wstring text = path;
  const size_t slash = text.find_last_of(L"\\/");
  // The separator stays in the path, so "C:\app\painter.dll" gives "C:\app\gvobjtypes.dll".
  // Without a separator the bare library name is returned.
  return (slash == std::wstring::npos ? std::wstring() : text.substr(0, slash + 1)) + L"gvobjtypes.dll";
}

// The address of the painter's field is returned, so MakeGrid can store a new pane or clear the
// field. An unknown id gives null, which MakeGrid reports as failure.
GridPane** PaneSlot(PipelinePainter* painter, int id) {
  switch (id) {
    case PDP_COLUMN_GRID:
      return &painter->columnGrid;
    case PDP_OPTIONS_GRID:
      return &painter->optionsGrid;
    case PDP_ERROR_HEADER_GRID:
      return &painter->errorHeaderGrid;
    default:
      return nullptr;
  }
}

int Dpi(HWND window) {
  HDC dc = GetDC(window);
  // 0 tells the height functions below to use their fixed values.
  if (!dc) return 0;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi;
}

void Place(GridPane* pane, int x, int y, int width, int height, bool hidden) {
  if (!pane) return;
  // The place is recorded even when the pane has no control yet. LayoutGrids reads the hidden flag
  // back on its next pass, so it has to match what was last asked for.
  pane->x = x;
  pane->y = y;
  pane->width = width;
  pane->height = height;
  pane->hidden = hidden ? 1 : 0;
  if (!pane->control) return;
  MoveWindow(pane->control, x, y, width, height, TRUE);
  // SW_SHOWNA shows the grid without activating it, so a new layout does not take the focus from
  // where the user is typing.
  ShowWindow(pane->control, hidden ? SW_HIDE : SW_SHOWNA);
}

// Fills column 9's drop-down with the initial-value words for the row's type.
void FillInitialValueList(PipelinePainter* painter, HWND control, int row) {
  PipelineDefinition* pipeline = Pipeline(painter);
  ColumnDescription probe{};
  const std::wstring type = CellText(control, row, kDestType);
  // The probe borrows the text of the local string for the type lookup. It must not be released as
  // a record or outlive this function.
  probe.typeText = const_cast<wchar_t*>(type.c_str());
  if (const KcDbTypeList* types = DestinationTypes(pipeline)) PlUpdateColumn(types, &probe, 1, 0);
  // Exclude and none are offered for each type. A text type adds spaces, a date or datetime adds
  // today, a time or timestamp adds nothing, and the remaining types add zero.
  std::vector<int> words = {kExclude, kNone};
  switch (probe.typeId) {
    case PL_TYPE_CHAR:
    case PL_TYPE_VARCHAR:
    case PL_TYPE_LONGTEXT:
      words.push_back(kSpaces);
      break;
    case PL_TYPE_DATE:
    case PL_TYPE_DATETIME:
      words.push_back(kToday);
      break;
    case PL_TYPE_TIME:
    case PL_TYPE_TIMESTAMP:
      break;
    default:
      words.push_back(kZero);
  }
  GveClearValues(control, kDestValue);
  int index = 1;
  // The list shows the localized words while the definition stores the keywords.
  // StoredInitialValue turns the choice back when the grid is read.
  for (int word : words) GveSetValue(control, kDestValue, ShownInitialValue(painter, kKeywords[word]).c_str(), index++);
}

void FillDatabaseValueList(PipelinePainter* painter, HWND control) {
  GveClearValues(control, kDestDbValue);
  // The old entries are already cleared here, so a missing list leaves the drop-down empty and
  // does not show the values of another connection.
  if (!painter->dbValueList) return;
  int index = 1;
  for (void* item = KcListFirst(painter->dbValueList); item; item = KcListNext(painter->dbValueList))
    GveSetValue(control, kDestDbValue, static_cast<const wchar_t*>(item), index++);
}

// The table names of the destination for the options grid's drop-down.
void FillTableList(PipelinePainter* painter, HWND control) {
  PipelineDefinition* pipeline = Pipeline(painter);
  KcDbTransaction* connection = pipeline ? pipeline->destinationConnection : nullptr;
  if (!connection) return;
  KCLIST tables = nullptr;
  // On failure tableListFilled stays 0, so the next opening of the drop-down asks the database
  // again.
  if (KcDbListTables(connection, 0, &tables) != 1 || !tables) return;
  GveClearValues(control, kTable);
  const wchar_t* user = connection->userName;
  int index = 1;
  for (void* item = KcListFirst(tables); item; item = KcListNext(tables)) {
    const KcDbTable* table = static_cast<const KcDbTable*>(item);
    if (table->system) continue;
    std::wstring text;
    const std::wstring owner = std::wstring(table->owner ? table->owner : L"").substr(0, 396);
    // The owner is left out when it is the connected user, in any case. For user "sales", the
    // table orders of "SALES" is listed as "orders" and that of "hr" as "hr.orders".
    if (!owner.empty() && (!user || _wcsicmp(owner.c_str(), user) != 0)) text += owner + L".";
    text += std::wstring(table->name).substr(0, 396);
    GveSetValue(control, kTable, text.c_str(), index++);
  }
  // The list belongs to the connection and goes back to it after the names have been copied into
  // the grid.
  KcDbFreeResult(connection, tables);
  // Later openings reuse the filled list. SetTableColumnStyle and DestinationTypesChanged reset
  // the flag when the list has to be read again.
  painter->tableListFilled = 1;
}

void Refill(PipelinePainter* painter) {
  FillOptionsGrid(painter);
  FillColumnGrid(painter);
}

// Marks the definition changed by a grid edit.
void NoteEdit(PipelinePainter* painter) {
  // A hint on the status line lasts until the next edit, which puts the ready text back.
  if (painter->hintShown) {
    SyStatusText(painter->ide, ThisModule(), kReady, 0);
    painter->hintShown = 0;
  }
  ResetToolbar(painter);
  painter->modified = 1;
  // gridsChanged tells Execute that the grids hold edits the definition lacks. modified is the
  // separate mark for the definition as a whole.
  painter->gridsChanged = 1;
}

void Hint(PipelinePainter* painter, UINT id) {
  SyStatusText(painter->ide, ThisModule(), id, 0);
  painter->hintShown = 1;
}

// A description of an existing table rebuilt for the blobs: the destination without the
// columns that blob columns write.
void RebuildFromExisting(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  Release(pipeline, &pipeline->destinationTable);
  // Without blob columns there is nothing to leave out, so the destination stays as described and
  // only the blob flags are computed again.
  if (pipeline->blobs && KcListCount(pipeline->blobs) && pipeline->destination && pipeline->destination->tableName) {
    const std::wstring name = pipeline->destination->tableName;
    pipeline->destinationTable = PlDescribeTable(pipeline, name.c_str());
    // PruneBlobs checks the blob columns against destinationTable, so the full description has to
    // be in place first. Columns it drops no longer hide anything in the loop below.
    PruneBlobs(painter);
    TableDescription* existing = pipeline->destinationTable;
    if (existing) {
      std::vector<const ColumnDescription*> kept;
      for (int i = 0; i < existing->columnCount; ++i) {
        const ColumnDescription& column = existing->columns[i];
        bool blob = false;
        ForEachBlob(pipeline, [&](PipelineBlobColumn* b) {
          if (b->destination.name && column.name && _wcsicmp(b->destination.name, column.name) == 0) blob = true;
        });
        // For a table of id, name and pic with a blob column writing pic, kept holds id and name,
        // and the rebuilt destination has 2 columns.
        if (!blob) kept.push_back(&column);
      }
      // The current destination is released only after the new description exists and is filled.
      // When memory is short it simply stays.
      if (TableDescription* rebuilt = NewDescription(pipeline, static_cast<int>(kept.size()))) {
        rebuilt->tableName = Dup(pipeline, existing->tableName);
        rebuilt->typedName = Dup(pipeline, existing->typedName);
        rebuilt->typedNameSet = existing->typedNameSet;
        rebuilt->owner = Dup(pipeline, existing->owner);
        rebuilt->databaseName = Dup(pipeline, existing->databaseName);
        wcsncpy(rebuilt->keyName, existing->keyName, PL_KEY_NAME_CHARS - 1);
        int keys = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
          ColumnDescription& to = rebuilt->columns[i];
          // The structure copy brings the numbers and flags over, but its text pointers still
          // belong to the full description. The lines below give the copy its own texts, because
          // the two records are released separately.
          to = *kept[i];
          // A column of the existing table links to its own type: to the copy's from now on.
          if (kept[i]->sourceType == kept[i] || !kept[i]->sourceType) to.sourceType = &to;
          to.columnTable = Dup(pipeline, kept[i]->columnTable);
          to.name = Dup(pipeline, kept[i]->name);
          to.columnOwner = Dup(pipeline, kept[i]->columnOwner);
          to.label = Dup(pipeline, kept[i]->label);
          to.typeText = Dup(pipeline, kept[i]->typeText);
          to.dbValue = Dup(pipeline, kept[i]->dbValue);
          to.typeName = Dup(pipeline, kept[i]->typeName);
          to.initialValue = Dup(pipeline, kept[i]->initialValue);
          // Keys are counted again over the kept columns, since the count of the full table may
          // include a column that was left out.
          if (to.key) ++keys;
        }
        rebuilt->keyCount = static_cast<int16_t>(keys);
        Release(pipeline, &pipeline->destination);
        pipeline->destination = rebuilt;
      }
    }
  }
  ComputeBlobCapable(painter);
}

}  // namespace

// ---- Texts and cells -----------------------------------------------------------------

std::wstring CellText(HWND control, int row, int column) {
  const int32_t length = GveGetItemTextLength(control, row, column, 0, 0);
  // A negative length and an empty cell both give an empty string, so callers cannot tell a null
  // cell from an empty text.
  if (length <= 0) return L"";
  // One character more than the length is reserved for the terminator, and the same size is passed
  // to the read.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GveGetItemString(control, row, column, text.data(), length + 1, 0, 0);
  return text.data();
}

double CellNumber(HWND control, int row, int column, double fallback) {
  double value = fallback;
  // The fallback is also returned when the read fails after touching value. Callers use it to keep
  // a setting whose cell has no number.
  if (GveGetItemNumber(control, row, column, &value, 0, 0) != 0) return fallback;
  return value;
}

std::wstring ShownInitialValue(const PipelinePainter* painter, const wchar_t* keyword) {
  if (!keyword) return L"";
  // A text that is not a keyword, such as a literal value, is returned as it is. The same happens
  // for a keyword without a localized word.
  for (int i = 0; i < 5; ++i)
    if (wcscmp(keyword, kKeywords[i]) == 0 && painter->initialValueTexts[i] && painter->initialValueTexts[i][0])
      return painter->initialValueTexts[i];
  return keyword;
}

std::wstring StoredInitialValue(const PipelinePainter* painter, const std::wstring& shown) {
  // This undoes ShownInitialValue. A typed literal such as 5 matches no word and is stored
  // unchanged; if two keywords had the same word, the first in the order would win.
  for (int i = 0; i < 5; ++i)
    if (painter->initialValueTexts[i] && shown == painter->initialValueTexts[i]) return kKeywords[i];
  return shown;
}

// ---- Panes ---------------------------------------------------------------------------

bool MakeGrid(PipelinePainter* painter, int id) {
  GridPane** slot = PaneSlot(painter, id);
  if (!slot) return false;
  GridPane* pane = *slot;
  // An existing pane structure is used again, so a grid can be remade in place. A new one is
  // zeroed, which makes the tests of control and object below meaningful.
  if (!pane) {
    pane = static_cast<GridPane*>(KcPoolAlloc(painter->pool, sizeof(GridPane), painter->subPool));
    if (!pane) return false;
    memset(pane, 0, sizeof *pane);
  }
  pane->ide = painter->ide;
  pane->session = painter->ide ? painter->ide->session : nullptr;
  pane->pool = painter->pool;
  pane->subPool = painter->subPool;
  pane->instance = painter->instance;
  pane->parent = painter->painterWindow;
  const wchar_t* name = id == PDP_COLUMN_GRID    ? kColumnGridObject
                        : id == PDP_OPTIONS_GRID ? kOptionsGridObject
                                                 : kErrorHeaderObject;
  // The control is destroyed before the object it shows, and both pointers are replaced before the
  // new grid is created.
  if (pane->control) PlDestroyGrid(pane->control);
  pane->control = nullptr;
  if (pane->object) GveDestroyObject(static_cast<GveObject*>(pane->object));
  pane->object = GveLoadObject(ObjectLibrary().c_str(), name);
  pane->x = pane->y = pane->width = pane->height = 0;
  pane->style = id == PDP_COLUMN_GRID ? kColumnGridStyle : kOtherGridStyle;
  pane->controlId = id;
  // On failure the pane is given up entirely and the painter's field cleared, so later code sees
  // no grid and not a half-made one.
  if (!pane->object || !PlCreateGrid(pane, 1) || !pane->control) {
    if (pane->object) GveDestroyObject(static_cast<GveObject*>(pane->object));
    KcPoolFree(painter->pool, pane);
    *slot = nullptr;
    return false;
  }
  // Every notification of the control reaches the painter window as WM_COMMAND.
  GveForwardNotifications(static_cast<GveObject*>(pane->object));
  // Only the column grid has the dest_ columns these expressions name, so the other two grids are
  // left alone.
  if (id == PDP_COLUMN_GRID)
    for (const wchar_t* text : kProtections) Modify(pane, text);
  *slot = pane;
  // A new pane has width and height 0. It gets its real place when LayoutGrids next runs, and that
  // clears this flag.
  painter->layoutPending = 1;
  return true;
}

void ReleaseGrid(PipelinePainter* painter, GridPane** pane) {
  if (!pane || !*pane) return;
  // The order is control, object, structure: each step still needs what the next one releases. The
  // caller's pointer is cleared last, so a second call returns at once.
  if ((*pane)->control) PlDestroyGrid((*pane)->control);
  if ((*pane)->object) GveDestroyObject(static_cast<GveObject*>((*pane)->object));
  KcPoolFree(painter->pool, *pane);
  *pane = nullptr;
}

// Calls nest, and only the first one switches drawing off. ResyncGrids starts an update and then
// fills the grids, each fill adding its own pair: the count goes 1, 2, 1, 0, with one redraw at
// the end. Each call needs a matching EndUpdate.
void BeginUpdate(GridPane* pane) {
  if (!pane) return;
  if (pane->redrawOff > 32766) {
    pane->redrawOff = 1;
  } else if (++pane->redrawOff == 1 && pane->control) {
    SendMessageW(pane->control, WM_SETREDRAW, FALSE, 0);
  }
}

void EndUpdate(GridPane* pane) {
  if (!pane) return;
  // The count does not go below 0. An EndUpdate without a BeginUpdate therefore leaves it at 0 and
  // just repaints.
  if (pane->redrawOff > 0) --pane->redrawOff;
  if (pane->redrawOff == 0 && pane->control) {
    SendMessageW(pane->control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(pane->control, nullptr, FALSE);
  }
}

// ---- Layout --------------------------------------------------------------------------

int OptionsGridHeight(int dpi) { return dpi > 0 ? dpi * 771 / 1000 : 74; }
int ErrorHeaderHeight(int dpi) { return dpi > 0 ? dpi * 521 / 1000 : 50; }
int ColumnGridMinimum(int dpi) { return dpi > 0 ? dpi * 781 / 1000 : 75; }

void LayoutGrids(PipelinePainter* painter) {
  if (!painter || !painter->painterWindow) return;
  RECT client{};
  GetClientRect(painter->painterWindow, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  const int dpi = Dpi(painter->painterWindow);
  const int optionsHeight = OptionsGridHeight(dpi), headerHeight = ErrorHeaderHeight(dpi),
            minimum = ColumnGridMinimum(dpi);
  GridPane* options = painter->optionsGrid;
  GridPane* columns = painter->columnGrid;
  GridPane* header = painter->errorHeaderGrid;
  const PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* errors = pipeline && pipeline->meter ? pipeline->meter->errorGrid : nullptr;
  // An error grid structure without a window is treated as absent, so no room is kept for it.
  if (errors && !errors->control) errors = nullptr;

  bool optionsHidden = options ? options->hidden != 0 : true;
  bool headerHidden = true, errorsHidden = true;
  // The options grid and the error header share the top of the window and are shown in turn. The
  // header appears only when the error grid exists too; in the other cases the options grid takes
  // the place.
  if (!header || !header->control) {
    optionsHidden = false;
  } else if (errors) {
    headerHidden = header->hidden != 0;
    optionsHidden = !headerHidden;
    errorsHidden = headerHidden;
  } else {
    headerHidden = true;
    optionsHidden = false;
  }
  const bool columnsHidden = columns ? columns->hidden != 0 : true;
  // The options grid is not shown alone: while the column grid is hidden, it is hidden as well.
  if (columnsHidden) optionsHidden = true;

  int errorsHeight = 0;
  if (!headerHidden) {
    Place(header, 0, 0, width, headerHeight, false);
    // At 96 dpi with a client height of 600, the header takes 50 and the column grid keeps 74, so
    // the error grid gets 476. The column grid then starts at 526 and ends at 600.
    errorsHeight = std::max(height - ColumnGridMinimum(dpi) - headerHeight, minimum);
    Place(errors, 0, headerHeight, width, errorsHeight, errorsHidden);
  } else {
    if (header) Place(header, header->x, header->y, header->width, header->height, true);
    // A hidden grid keeps its old place, and only its visibility changes.
    if (errors) Place(errors, errors->x, errors->y, errors->width, errors->height, true);
  }
  Place(options, 0, 0, width, optionsHeight, optionsHidden);
  if (!errorsHidden && errors) {
    const int top = headerHeight + errorsHeight;
    Place(columns, 0, top, width, std::max(height - top, minimum), columnsHidden);
  } else {
    // The minimum wins over the window size. In a low window the grid reaches past the bottom edge
    // instead of shrinking to nothing.
    Place(columns, 0, optionsHeight, width, std::max(height - optionsHeight, minimum), columnsHidden);
  }
  painter->layoutPending = 0;
}

// ---- Filling -------------------------------------------------------------------------

void FillOptionsGrid(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* pane = painter->optionsGrid;
  if (!pipeline || !Control(pane)) return;
  HWND control = pane->control;
  // The flag makes GridNotify ignore changes made by the program. Its old value is restored at the
  // end, so a fill inside another fill does not switch notifications back on too early.
  const int16_t filling = painter->fillingGrids;
  painter->fillingGrids = 1;
  BeginUpdate(pane);
  GveSendMessage(control, GV_MSG_RESET, 0, 0);
  const int row = static_cast<int>(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0));
  const TableDescription* destination = pipeline->destination;
  if (destination) {
    // A name marked as typed is shown just as the user wrote it. Otherwise the display name is
    // built from the parts, and that text has to be freed here.
    if (!destination->tableName || destination->typedNameSet) {
      SetText(control, row, kTable, destination->typedNameSet ? destination->typedName : L"");
    } else {
      wchar_t* shown = PlTableDisplayName(pipeline, pipeline->destinationConnection, destination);
      SetText(control, row, kTable, shown);
      if (shown) KcPoolFree(pipeline->pool, shown);
    }
    SetText(control, row, kKeyName, destination->keyName);
  }
  SetNumber(control, row, kOption, pipeline->option);
  SetNumber(control, row, kCommit, pipeline->commitFactor);
  SetNumber(control, row, kMaxErrors, pipeline->maxErrors);
  SetNumber(control, row, kCatalogInfo, pipeline->extendedAttributes == 1 ? 1 : 0);
  // The extended attributes choice is hidden for an existing table and for a procedure source. The
  // cell keeps its value, so reading the grid back still works.
  Modify(pane, pipeline->option >= PL_OPTION_REFRESH || pipeline->procedureSource ? L"cataloginfo.visible=0"
                                                                                  : L"cataloginfo.visible=1");
  EnableBlobMenu(painter);
  EndUpdate(pane);
  painter->fillingGrids = filling;
}

void FillColumnGrid(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* pane = painter->columnGrid;
  if (!pipeline || !Control(pane)) return;
  HWND control = pane->control;
  const int16_t filling = painter->fillingGrids;
  painter->fillingGrids = 1;
  BeginUpdate(pane);
  GveSendMessage(control, GV_MSG_RESET, 0, 0);
  const TableDescription* source = pipeline->source;
  TableDescription* destination = pipeline->destination;
  const std::vector<int> shown = ShownSourceColumns(pipeline);
  const int sources = static_cast<int>(shown.size()), destinations = destination ? destination->columnCount : 0;
  // The longer side sets the number of rows. With 3 source columns and 2 destination columns, row
  // 3 has only its source cells filled.
  for (int i = 0; i < std::max(sources, destinations); ++i) {
    const int row = static_cast<int>(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0));
    if (i < sources) {
      // The row number and the source index can differ, so the source goes through shown. Using i
      // directly would put the wrong source beside the columns that follow a skipped one.
      SetText(control, row, kSourceName, source->columns[shown[i]].name);
      SetText(control, row, kSourceType, source->columns[shown[i]].typeText);
    }
    if (i >= destinations) continue;
    ColumnDescription& column = destination->columns[i];
    SetText(control, row, kDestName, column.name);
    SetText(control, row, kDestType, column.typeText);
    SetNumber(control, row, kDestKey, column.key ? 1 : 0);
    SetNumber(control, row, kDestPrecision, column.width);
    SetNumber(control, row, kDestScale, column.decimals);
    SetNumber(control, row, kDestBlob, column.columnClass == PL_CLASS_LARGE ? 1 : 0);
    if (column.initialValue) SetText(control, row, kDestValue, ShownInitialValue(painter, column.initialValue).c_str());
    // The visibility expressions test for more than 0, so -1 hides the precision or scale cell of
    // a type that has none.
    SetNumber(control, row, kDestHasPrecision, column.hasWidth ? 1 : -1);
    SetNumber(control, row, kDestHasScale, column.hasDecimals ? 1 : -1);
    // -1 marks an ordinary row and 1 a blob row. The initial value cell is hidden where this is 1.
    SetNumber(control, row, kDestNull, -1);
    // A connection without database values must not keep those set for another one, so the text is
    // dropped from the definition and not merely left out of the grid.
    if (!painter->hasDbValues) Free(pipeline, &column.dbValue);
    SetText(control, row, kDestDbValue, column.dbValue);
  }
  ForEachBlob(pipeline, [&](PipelineBlobColumn* blob) {
    // The blob rows come last and invalid blob columns get none. ReadColumns counts with the same
    // test, and a difference between the two would read a row into the wrong blob column.
    if (!BlobValid(blob)) return;
    const int row = static_cast<int>(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0));
    // In a blob row the two source cells hold the source table and the source column, not a column
    // name and its type.
    SetText(control, row, kSourceName, blob->sourceTable);
    SetText(control, row, kSourceType, blob->sourceColumn);
    SetText(control, row, kDestName, blob->destination.name);
    SetText(control, row, kDestType, blob->destination.typeText);
    SetNumber(control, row, kDestBlob, 1);
    SetNumber(control, row, kDestHasPrecision, blob->destination.hasWidth ? 1 : -1);
    SetNumber(control, row, kDestHasScale, blob->destination.hasDecimals ? 1 : -1);
    SetNumber(control, row, kDestPrecision, blob->destination.width);
    SetNumber(control, row, kDestScale, blob->destination.decimals);
    SetNumber(control, row, kDestNull, 1);
  });
  EndUpdate(pane);
  painter->fillingGrids = filling;
}

void FillErrorHeader(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* pane = painter->errorHeaderGrid;
  if (!pipeline || !Control(pane)) return;
  HWND control = pane->control;
  GveSendMessage(control, GV_MSG_RESET, 0, 0);
  const int row = static_cast<int>(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0));
  if (const TableDescription* destination = pipeline->destination) {
    // Without a table name there is nothing to build a display name from, so the header falls back
    // to the name as typed.
    wchar_t* shown =
        destination->tableName ? PlTableDisplayName(pipeline, pipeline->destinationConnection, destination) : nullptr;
    SetText(control, row, 1, shown ? shown : destination->typedName);
    if (shown) KcPoolFree(pipeline->pool, shown);
  }
  SetNumber(control, row, 2, pipeline->option);
}

// ---- Reading back --------------------------------------------------------------------

bool AcceptEdit(PipelinePainter* painter, GridPane* pane) {
  // A grid that does not exist has nothing pending and counts as accepted.
  if (!Control(pane)) return true;
  const int16_t accepting = painter->acceptingText;
  // Accepting the text can raise a change notification. While this is set, GridNotify records the
  // edit but goes no further and ChangeOption returns, so accepting does not start another option
  // change.
  painter->acceptingText = 1;
  const LRESULT accepted = GveSendMessage(pane->control, GV_MSG_ACCEPT_TEXT, 0, 0);
  painter->acceptingText = accepting;
  if (accepted >= 0) return true;
  // The grid is only remembered here. Execute sets the focus after it has dealt with the error,
  // because a message box in between would take the focus away.
  painter->focusAfterError = pane->control;
  if (PipelineDefinition* pipeline = Pipeline(painter)) pipeline->error = kEditRefused;
  return false;
}

namespace {

void Fail(PipelinePainter* painter, UINT id, int32_t error) {
  PipelineDefinition* pipeline = Pipeline(painter);
  // The former message is freed first, so a failure following another one leaves a single text in
  // the pool.
  Free(pipeline, &pipeline->message);
  pipeline->message = Dup(pipeline, Text(id).c_str());
  pipeline->error = error;
  pipeline->messageSource = 'P';
}

// The options grid into a new description (null on an error).
TableDescription* ReadOptions(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* pane = painter->optionsGrid;
  if (!AcceptEdit(painter, pane)) return nullptr;
  HWND control = Control(pane);
  // The new description gets as many columns as the current destination, since the grid changes
  // columns but does not add or remove ordinary ones.
  const int count = pipeline->destination ? pipeline->destination->columnCount : 0;
  TableDescription* description = NewDescription(pipeline, count);
  if (!description) return nullptr;
  const std::wstring table = Trimmed(CellText(control, 1, kTable));
  const wchar_t quote = QuoteOf(pipeline->destinationConnection);
  // An empty name and one that cannot be taken apart end the same way, with message 1102 and
  // nothing kept.
  if (table.empty() || !PlSetTableName(pipeline, description, pipeline->destinationConnection, table.c_str(), quote)) {
    PlReleaseRecord(pipeline, description);
    Fail(painter, kTableRequired, -1);
    return nullptr;
  }
  const std::wstring key = CellText(control, 1, kKeyName);
  // The description is zero-filled and one place is left free, so a key name that is too long is
  // cut and still terminated.
  if (!BlankOrEmpty(key)) wcsncpy(description->keyName, key.c_str(), PL_KEY_NAME_CHARS - 1);
  // The options go into the pending fields, not into the definition. ApplyGrids takes them over
  // once its checks have passed, so a failed read leaves the settings in force.
  pipeline->pendingOption = static_cast<int16_t>(CellNumber(control, 1, kOption, pipeline->option));
  pipeline->pendingCommit = static_cast<int32_t>(CellNumber(control, 1, kCommit, pipeline->commitFactor));
  pipeline->pendingMaxErrors = static_cast<int32_t>(CellNumber(control, 1, kMaxErrors, pipeline->maxErrors));
  pipeline->pendingExtendedAttributes = CellNumber(control, 1, kCatalogInfo) > 0 ? 1 : 0;
  return description;
}

// The column grid into the description: false on an error.
bool ReadColumns(PipelinePainter* painter, TableDescription* description) {
  PipelineDefinition* pipeline = Pipeline(painter);
  GridPane* pane = painter->columnGrid;
  if (!AcceptEdit(painter, pane)) return false;
  HWND control = Control(pane);
  const TableDescription* source = pipeline->source;
  const TableDescription* old = pipeline->destination;
  const KcDbTypeList* types = DestinationTypes(pipeline);
  const int count = description->columnCount;
  const std::vector<int> shown = ShownSourceColumns(pipeline);
  int keys = 0;
  bool keyDiffers = false;
  for (int i = 0; i < count; ++i) {
    // Grid rows count from 1 and columns in the description from 0.
    const int row = i + 1;
    ColumnDescription& column = description->columns[i];
    const ColumnDescription* before = old && i < old->columnCount ? &old->columns[i] : nullptr;
    // The grid does not show these fields, so they are carried over from the current destination
    // by position. Without this, reading the grid would lose them.
    if (before) {
      column.columnTable = Dup(pipeline, before->columnTable);
      column.columnOwner = Dup(pipeline, before->columnOwner);
      column.sourceKey = before->sourceKey;
      column.keyMark = before->keyMark;
      column.exclusionMark = before->exclusionMark;
      column.nullable = before->nullable;
    }
    const std::wstring name = CellText(control, row, kDestName);
    if (BlankOrEmpty(name)) {
      Fail(painter, kColumnNameRequired, -1);
      return false;
    }
    column.name = Dup(pipeline, name.c_str());
    column.typeText = Dup(pipeline, CellText(control, row, kDestType).c_str());
    // The type lookup comes before the width, length and scale, so the grid's values have the last
    // word. It also sets typeId, which the length and the default initial value depend on.
    if (types) PlUpdateColumn(types, &column, 1, 0);
    column.width = static_cast<int32_t>(CellNumber(control, row, kDestPrecision));
    // Character types get one place more than their width: a varchar of width 20 has length 21.
    // For the other types the length equals the width.
    column.length =
        column.typeId == PL_TYPE_CHAR || column.typeId == PL_TYPE_VARCHAR || column.typeId == PL_TYPE_LONGTEXT
            ? column.width + 1
            : column.width;
    column.decimals = static_cast<int32_t>(CellNumber(control, row, kDestScale));
    column.columnClass = CellNumber(control, row, kDestBlob) > 0 ? PL_CLASS_LARGE : PL_CLASS_OTHER;
    column.key = CellNumber(control, row, kDestKey) > 0 ? 1 : 0;
    if (column.key) ++keys;
    const ColumnDescription* sourceColumn = i < static_cast<int>(shown.size()) ? &source->columns[shown[i]] : nullptr;
    // One column whose key choice differs from the source is enough. After the loop sourceKey is
    // then cleared in each column, since the key as a whole is no longer the source's.
    if (sourceColumn && (column.key != 0) != (sourceColumn->keyMark != 0)) keyDiffers = true;
    const std::wstring shown = CellText(control, row, kDestValue);
    std::wstring value;
    // An empty cell means the default for the type, not an empty initial value. The text of that
    // default is pool memory and is freed after copying.
    if (shown.empty()) {
      wchar_t* fallback = PlDefaultInitialValue(pipeline, column.typeId);
      value = fallback ? fallback : L"";
      if (fallback) KcPoolFree(pipeline->pool, fallback);
    } else {
      value = StoredInitialValue(painter, shown);
    }
    // A large column cannot be excluded this way, because the mark is set for the other class
    // alone.
    if (column.columnClass == PL_CLASS_OTHER && value == PL_INITIAL_EXCLUDE) column.excluded = 1;
    // The link to the source column's type: the destination's own past the source (a link
    // into the description being replaced would outlive it).
    column.sourceType = sourceColumn && sourceColumn->sourceType ? sourceColumn->sourceType
                        : sourceColumn                           ? const_cast<ColumnDescription*>(sourceColumn)
                                                                 : &column;
    // None, an excluded column and a large column have no value to check, so validated stays as
    // the zero-filled description left it.
    if (value != PL_INITIAL_NONE && !column.excluded && column.columnClass == PL_CLASS_OTHER) {
      column.validated = PlValidateInitialValue(pipeline, column.sourceType, value.c_str());
      // A value the type does not accept is replaced by the type's default, checked again and
      // written back to the cell. Typing abc for a number column therefore changes the cell
      // without an error message.
      if (!column.validated) {
        wchar_t* fallback = PlDefaultInitialValue(pipeline, column.typeId);
        value = fallback ? fallback : L"";
        if (fallback) KcPoolFree(pipeline->pool, fallback);
        column.validated = PlValidateInitialValue(pipeline, column.sourceType, value.c_str());
        GveSetItemString(control, row, kDestValue, ShownInitialValue(painter, value.c_str()).c_str());
      }
    }
    column.initialValue = Dup(pipeline, value.c_str());
    if (painter->hasDbValues) {
      const std::wstring dbValue = CellText(control, row, kDestDbValue);
      if (!dbValue.empty()) column.dbValue = Dup(pipeline, dbValue.c_str());
    }
  }
  if (keyDiffers)
    for (int i = 0; i < count; ++i) description->columns[i].sourceKey = 0;
  description->keyCount = static_cast<int16_t>(keys);
  // Blob rows are read back only while the table is still to be made. With an existing table the
  // column types come from the database.
  if (pipeline->blobs && Editable(pipeline->option)) {
    // The blob rows follow the rows of both descriptions.
    int row = std::max(count, static_cast<int>(shown.size())) + 1;
    ForEachBlob(pipeline, [&](PipelineBlobColumn* blob) {
      if (!BlobValid(blob)) return;
      const std::wstring type = CellText(control, row, kDestType);
      // An empty type cell keeps the blob column's former type, while the width below is taken
      // from the grid in either case.
      if (!type.empty()) {
        Free(pipeline, &blob->destination.typeText);
        blob->destination.typeText = Dup(pipeline, type.c_str());
        if (types) PlUpdateColumn(types, &blob->destination, 1, 0);
      }
      blob->destination.width = static_cast<int32_t>(CellNumber(control, row, kDestPrecision));
      ++row;
    });
  }
  return true;
}

}  // namespace

// The current destination is not touched. The caller owns the returned description and must either
// put it in the pipeline or release it.
TableDescription* ReadGrids(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline) return nullptr;
  TableDescription* description = ReadOptions(painter);
  if (!description) return nullptr;
  if (!ReadColumns(painter, description)) {
    PlReleaseRecord(pipeline, description);
    return nullptr;
  }
  return description;
}

bool ApplyGrids(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline) return false;
  painter->gridsChanged = 0;
  TableDescription* description = ReadGrids(painter);
  if (!description) return false;
  const bool creating = Editable(pipeline->pendingOption);
  const bool hasBlobs = pipeline->blobs && KcListCount(pipeline->blobs) > 0;
  const bool hasKeyName = description->keyName[0] != L'\0';
  UINT failure = 0;
  // The first failing rule is the one reported. For Replace with two key columns and no key name
  // it is kKeyNameRequired; with a key name and no key column it is kKeyNeedsColumns.
  if (pipeline->pendingOption == PL_OPTION_UPDATE && description->keyCount == 0) failure = kUpdateNeedsKey;
  else if (hasBlobs && description->keyCount == 0) failure = kBlobNeedsKey;
  else if (creating && description->keyCount > 0 && !hasKeyName) failure = kKeyNameRequired;
  else if (creating && hasKeyName && description->keyCount == 0) failure = kKeyNeedsColumns;
  if (failure) {
    Fail(painter, failure, static_cast<int32_t>(failure));
    if (HWND control = Control(painter->optionsGrid)) {
      GveSetCurrentCell(control, 1, kKeyName);
      // The painter window is told as if the cell had changed. When this reaches GridNotify,
      // NoteEdit sets gridsChanged again, so the rejected grids are read anew next time.
      SendMessageW(painter->painterWindow, WM_COMMAND, MAKEWPARAM(PDP_OPTIONS_GRID, GV_NOTIFY_ITEM_CHANGED),
                   reinterpret_cast<LPARAM>(control));
      painter->focusAfterError = control;
    }
    PlReleaseRecord(pipeline, description);
    return false;
  }
  // The old destination goes only after the new one has passed each check. Until here a failure
  // leaves the definition's destination and options as they were.
  Release(pipeline, &pipeline->destination);
  pipeline->destination = description;
  pipeline->option = pipeline->pendingOption;
  pipeline->commitFactor = pipeline->pendingCommit;
  pipeline->maxErrors = pipeline->pendingMaxErrors;
  pipeline->extendedAttributes = pipeline->pendingExtendedAttributes;
  return true;
}

// ---- Modify sets ---------------------------------------------------------------------

void ApplyOptionSet(PipelinePainter* painter, bool opening) {
  const PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline) return;
  // For a new table the key name and the column cells open for editing; for an existing one they
  // close, apart from the key marks that Update needs.
  if (Editable(pipeline->option)) {
    Modify(painter->optionsGrid, L"key.tabsequence=20");
    for (const wchar_t* text : kEditableColumns) Modify(painter->columnGrid, text);
    if (opening) Modify(painter->columnGrid, L"dest_key.tabsequence=30");
  } else {
    Modify(painter->optionsGrid, L"key.tabsequence=0");
    for (const wchar_t* text : kExistingColumns) Modify(painter->columnGrid, text);
    // This must follow the loop, because kExistingColumns has just closed dest_key. Update chooses
    // its rows by key, so the key marks stay open for it.
    Modify(painter->columnGrid,
           pipeline->option == PL_OPTION_UPDATE ? L"dest_key.tabsequence=30" : L"dest_key.tabsequence=0");
  }
}

void SetTableColumnStyle(PipelinePainter* painter, bool edit) {
  // A new table's name is typed into an edit field, while an existing one is picked from a list.
  // Going back to the list makes it load again at its next opening.
  Modify(painter->optionsGrid, edit ? kTableAsEdit : kTableAsDropDown);
  if (!edit) painter->tableListFilled = 0;
}

void SetDestinationRunning(PipelinePainter* painter, bool running) {
  const PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline) return;
  // The colours afterwards depend on the option: a new table gets them back for the six columns,
  // an existing one for the initial value alone.
  Modify(painter->columnGrid, running ? kGreyed : Editable(pipeline->option) ? kRestored : kValueRestored);
}

// ---- Option change -------------------------------------------------------------------

void PruneBlobs(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline || !pipeline->blobs) return;
  const TableDescription* existing = pipeline->destinationTable;
  std::vector<PipelineBlobColumn*> invalid;
  ForEachBlob(pipeline, [&](PipelineBlobColumn* blob) {
    bool valid = false;
    if (Editable(pipeline->option)) {
      // For a new table a blob column survives if it was made as a new column; one tied to a
      // column of an existing table does not.
      valid = blob->newColumn != 0;
    } else if (existing) {
      for (int i = 0; i < existing->columnCount && !valid; ++i) {
        const ColumnDescription& column = existing->columns[i];
        valid = column.name && blob->destination.name && _wcsicmp(column.name, blob->destination.name) == 0 &&
                (column.typeId == PL_TYPE_LONGTEXT || column.typeId == PL_TYPE_LONGBINARY);
      }
    }
    if (!valid) invalid.push_back(blob);
  });
  for (PipelineBlobColumn* blob : invalid) {
    // The list can remove only its current item, so it is walked again up to the blob column. It
    // is released after it has left the list, which therefore does not hold a released pointer.
    for (void* item = KcListFirst(pipeline->blobs); item; item = KcListNext(pipeline->blobs))
      if (item == blob) {
        KcListRemoveCurrent(pipeline->blobs);
        break;
      }
    PlReleaseBlobColumn(pipeline, blob);
  }
}

void ComputeBlobCapable(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline) return;
  const TableDescription* destination = pipeline->destination;
  bool large = false;
  if (destination)
    for (int i = 0; i < destination->columnCount; ++i)
      large = large || destination->columns[i].typeId == PL_TYPE_LONGTEXT ||
              destination->columns[i].typeId == PL_TYPE_LONGBINARY;
  // Blob rows are found through a key, so the destination must have a key name or be in Update,
  // and must have a long column too. A keyed table with only numbers gives 0.
  const bool keyed = pipeline->option == PL_OPTION_UPDATE || (destination && destination->keyName[0]);
  pipeline->blobCapable = keyed && large ? 1 : 0;
  bool sourceKey = false;
  if (const TableDescription* source = pipeline->source)
    for (int i = 0; i < source->columnCount; ++i) sourceKey = sourceKey || source->columns[i].keyMark != 0;
  pipeline->sourceHasKey = sourceKey ? 1 : 0;
}

void ChangeOption(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  HWND options = Control(painter->optionsGrid);
  // AcceptEdit below can raise the very notification that leads here. The acceptingText test ends
  // that inner call.
  if (!pipeline || !options || painter->acceptingText) return;
  WaitCursor wait;
  const int column = static_cast<int>(GveSendMessage(options, GV_MSG_CURRENT_COLUMN, 0, 0));
  if (column == kOption) {
    AcceptEdit(painter, painter->optionsGrid);
    const int16_t old = pipeline->option;
    const int16_t option = static_cast<int16_t>(CellNumber(options, 1, kOption, old));
    // The new option is stored first, because PruneBlobs, Refill and ApplyOptionSet read it from
    // the pipeline. The comparisons below use the local old and option.
    pipeline->option = pipeline->pendingOption = option;
    // Three cases follow: the kind of table stays the same, it changes to a new table, or it
    // changes to an existing one. Between two options for a new table nothing has to be rebuilt.
    if (Editable(old) == Editable(option)) {
      if (!Editable(option)) {
        ApplyOptionSet(painter, false);
        // Update lets the user change the key marks. On leaving it the table's own key is loaded
        // again and shown, so those choices do not stay with an option that cannot edit them.
        if (old == PL_OPTION_UPDATE && pipeline->destination && pipeline->destination->tableName) {
          PlLoadTableKey(pipeline, pipeline->destinationConnection, pipeline->destination, pipeline->source);
          Refill(painter);
        }
      }
    } else if (Editable(option)) {
      SetTableColumnStyle(painter, true);
      TableDescription* replacement = nullptr;
      // The edited grids kept from before come first, then the former destination, and last a
      // fresh one derived from the source. Taking one moves its ownership, so its field is
      // cleared.
      if (pipeline->pendingDestination) {
        replacement = pipeline->pendingDestination;
        pipeline->pendingDestination = nullptr;
      } else if (pipeline->savedDestination) {
        replacement = pipeline->savedDestination;
        pipeline->savedDestination = nullptr;
      } else if (pipeline->source) {
        // Deriving a destination resets the option, commit factor, maximum errors and extended
        // attributes. The user is only switching the option, so the settings are saved and put
        // back.
        const int16_t keepOption = pipeline->option;
        const int32_t commit = pipeline->commitFactor, errors = pipeline->maxErrors;
        const int16_t extended = pipeline->extendedAttributes;
        replacement = DeriveDestination(painter, pipeline->source);
        pipeline->option = pipeline->pendingOption = keepOption;
        pipeline->commitFactor = commit;
        pipeline->maxErrors = errors;
        pipeline->extendedAttributes = extended;
      }
      if (replacement) {
        Release(pipeline, &pipeline->destination);
        pipeline->destination = replacement;
      }
      PruneBlobs(painter);
      pipeline->blobCapable = 1;
      Refill(painter);
      ApplyOptionSet(painter, false);
      Release(pipeline, &pipeline->pendingDestination);
    } else {
      SetTableColumnStyle(painter, false);
      Release(pipeline, &pipeline->pendingDestination);
      AcceptEdit(painter, painter->columnGrid);
      // The grids as edited are kept to come back to; the one kept before goes.
      pipeline->pendingDestination = ReadGrids(painter);
      // Edits that cannot be read are no error here, because the user is leaving them anyway. The
      // message is removed so that it does not stop the next Execute.
      if (!pipeline->pendingDestination) {
        Free(pipeline, &pipeline->message);
        pipeline->error = 0;
        pipeline->messageSource = 0;
      }
      // ReadGrids has written the pending option from the grid, so both fields are set again to
      // the option chosen.
      pipeline->option = pipeline->pendingOption = option;
      // The destination edited for create or replace is kept to come back to.
      Release(pipeline, &pipeline->savedDestination);
      // The destination changes owner and is not copied. It must be cleared right after, or a
      // later release would free the same record twice.
      pipeline->savedDestination = pipeline->destination;
      pipeline->destination = nullptr;
      const std::wstring table = Trimmed(CellText(options, 1, kTable));
      TableDescription* existing = table.empty() ? nullptr : PlDescribeTable(pipeline, table.c_str());
      if (existing) {
        pipeline->destination = existing;
        RebuildFromExisting(painter);
      } else {
        if (pipeline->message) ShowPipelineMessage(painter, MB_OK | MB_ICONEXCLAMATION);
        // An empty or unknown table name gives a description without columns, so the grid shows
        // the source columns with nothing beside them.
        pipeline->destination = NewDescription(pipeline, 0);
      }
      Refill(painter);
      // The settings come after the refill, once the option and the destination match.
      ApplyOptionSet(painter, false);
    }
  } else if (column == kTable && pipeline->option >= PL_OPTION_REFRESH) {
    AcceptEdit(painter, painter->optionsGrid);
    const std::wstring table = Trimmed(CellText(options, 1, kTable));
    // The old destination is released only when the new table could be described. After a wrong
    // name the message is shown and the refill puts the former table back in the grid.
    if (TableDescription* existing = table.empty() ? nullptr : PlDescribeTable(pipeline, table.c_str())) {
      Release(pipeline, &pipeline->destination);
      pipeline->destination = existing;
      RebuildFromExisting(painter);
    } else if (pipeline->message) {
      ShowPipelineMessage(painter, MB_OK | MB_ICONEXCLAMATION);
    }
    Refill(painter);
  }
  painter->gridsChanged = 1;
}

void ResyncGrids(PipelinePainter* painter, bool keepChoices) {
  PipelineDefinition* pipeline = Pipeline(painter);
  if (!pipeline || !Control(painter->optionsGrid) || !Control(painter->columnGrid)) return;
  WaitCursor wait;
  BeginUpdate(painter->optionsGrid);
  BeginUpdate(painter->columnGrid);
  // The choices are remembered by column name, because the destination may be described anew below
  // and its column pointers and positions would no longer hold.
  std::vector<std::wstring> excluded, none, keys;
  std::wstring keyName;
  if (keepChoices) {
    SetTableColumnStyle(painter, false);
    FillOptionsGrid(painter);
    if (const TableDescription* destination = pipeline->destination) {
      for (int i = 0; i < destination->columnCount; ++i) {
        const ColumnDescription& column = destination->columns[i];
        if (!column.name || !column.initialValue) continue;
        if (wcscmp(column.initialValue, PL_INITIAL_EXCLUDE) == 0) excluded.push_back(column.name);
        if (wcscmp(column.initialValue, PL_INITIAL_NONE) == 0) none.push_back(column.name);
      }
      if (pipeline->option == PL_OPTION_UPDATE) {
        for (int i = 0; i < destination->columnCount; ++i)
          if (destination->columns[i].key && destination->columns[i].name) keys.push_back(destination->columns[i].name);
        keyName = destination->keyName;
      }
    }
  }
  // ChangeOption acts on the grid's current column. Placing the cell on the table name makes it
  // describe an existing table again; with an option for a new table it does nothing there.
  GveSetCurrentCell(painter->optionsGrid->control, 1, kTable);
  ChangeOption(painter);
  if (TableDescription* destination = pipeline->destination; keepChoices && destination) {
    auto has = [](const std::vector<std::wstring>& names, const wchar_t* name) {
      return name && std::find(names.begin(), names.end(), name) != names.end();
    };
    int count = 0;
    for (int i = 0; i < destination->columnCount; ++i) {
      ColumnDescription& column = destination->columns[i];
      const wchar_t* value = has(excluded, column.name) ? PL_INITIAL_EXCLUDE
                             : has(none, column.name)   ? PL_INITIAL_NONE
                                                        : nullptr;
      // Columns without a remembered choice keep the value they have. The excluded flag is set
      // along with the keyword, since the two have to agree.
      if (value) {
        Free(pipeline, &column.initialValue);
        column.initialValue = Dup(pipeline, value);
        column.excluded = wcscmp(value, PL_INITIAL_EXCLUDE) == 0 ? 1 : 0;
      }
      // For Update the remembered marks replace those of the new description: a column that was no
      // key before is unmarked even if the database lists it as one.
      if (pipeline->option == PL_OPTION_UPDATE) column.key = has(keys, column.name) ? 1 : 0;
      if (column.key) ++count;
    }
    // The key name is put back with the marks. An empty one does not overwrite the name that came
    // with the table.
    if (pipeline->option == PL_OPTION_UPDATE && !keyName.empty())
      wcsncpy(destination->keyName, keyName.c_str(), PL_KEY_NAME_CHARS - 1);
    destination->keyCount = static_cast<int16_t>(count);
  }
  Refill(painter);
  // Only the flag is set, and the window itself is untouched. LayoutGrids reads it on its next
  // pass and then hides the options grid too.
  if (keepChoices) painter->columnGrid->hidden = 1;
  // The two updates begun above end here in reverse order. Drawing is switched on again and the
  // grids repaint once.
  EndUpdate(painter->columnGrid);
  EndUpdate(painter->optionsGrid);
  if (!keepChoices) {
    UpdateWindow(painter->optionsGrid->control);
    UpdateWindow(painter->columnGrid->control);
  }
}

void DestinationTypesChanged(PipelinePainter* painter) {
  PipelineDefinition* pipeline = Pipeline(painter);
  HWND control = Control(painter->columnGrid);
  if (!pipeline || !control) return;
  GveClearValues(control, kDestType);
  if (const KcDbTypeList* types = DestinationTypes(pipeline))
    for (int i = 0; i < types->count; ++i) GveSetValue(control, kDestType, types->entries[i].name, i + 1);
  // The table list may belong to the former connection, so it is read again when the drop-down
  // next opens.
  painter->tableListFilled = 0;
  KcDbTransaction* connection = pipeline->destinationConnection;
  bool values = false;
  if (connection) {
    connection->requestCode = kDatabaseValues;
    values = KcDbRequest(connection) == 1;
  }
  // The painter and the pipeline each hold a copy of the flag, and both are set together. The fill
  // and read functions test the painter's copy.
  painter->hasDbValues = pipeline->hasDbValues = values ? 1 : 0;
  if (values) {
    // The heading and the column are shown or hidden together, depending on whether the
    // destination answers the first request with 1.
    Modify(painter->columnGrid, L"dest_dbvalue_t.visible=1 dest_dbvalue.visible=1");
    connection->requestCode = kDatabaseValueList;
    KcDbRequest(connection);
  } else {
    Modify(painter->columnGrid, L"dest_dbvalue_t.visible=0 dest_dbvalue.visible=0");
  }
}

// ---- Notifications -------------------------------------------------------------------

namespace {

// The blob rows come after the rows of both descriptions.
int FirstBlobRow(const PipelineDefinition* pipeline) {
  const int sources = static_cast<int>(ShownSourceColumns(pipeline).size());
  const int destinations = pipeline->destination ? pipeline->destination->columnCount : 0;
  // With 3 shown source columns and 2 destination columns the first blob row is 4. This must agree
  // with FillColumnGrid, which adds the blob rows after the longer of the two lists.
  return std::max(sources, destinations) + 1;
}

void BlobMenu(PipelinePainter* painter, HWND control) {
  PipelineDefinition* pipeline = Pipeline(painter);
  const int row = static_cast<int>(GveSendMessage(control, GV_MSG_CLICKED_ROW, 0, 0));
  // Only blob rows have a menu, and a right click on an ordinary row does nothing.
  if (row < FirstBlobRow(pipeline)) return;
  GveSendMessage(control, GV_MSG_SELECT_ROW, 1, row);
  // During a run or in error mode the remembered row stays as it was, although the clicked row is
  // still selected.
  if (!painter->busy) painter->blobRow = row;
  HMENU menu = LoadMenuW(ThisModule(), MAKEINTRESOURCEW(PDP_BLOB_MENU));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  const UINT busy = painter->busy ? MF_GRAYED : MF_ENABLED;
  // Properties needs a key column in the source as well as an idle painter, while Clear needs only
  // the idle painter.
  EnableMenuItem(popup, PDP_CMD_BLOB_PROPERTIES, painter->busy || !pipeline->sourceHasKey ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(popup, PDP_CMD_BLOB_CLEAR, busy);
  POINT at{};
  GetCursorPos(&at);
  // TPM_RETURNCMD makes the call return the chosen command instead of posting it, and 0 when the
  // menu is dismissed. The menu can then be destroyed before the command is sent.
  const UINT command = KcMenuTrackPopup(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                        painter->ideWindow ? painter->ideWindow : painter->painterWindow);
  DestroyMenu(menu);
  if (command) SendMessageW(painter->painterWindow, WM_COMMAND, command, 0);
}

}  // namespace

bool BlobRowCommand(PipelinePainter* painter, UINT command) {
  PipelineDefinition* pipeline = Pipeline(painter);
  HWND control = Control(painter->columnGrid);
  if (!pipeline || !control || !pipeline->blobs) return false;
  const std::wstring name = CellText(control, painter->blobRow, kDestName);
  PipelineBlobColumn* chosen = nullptr;
  ForEachBlob(pipeline, [&](PipelineBlobColumn* blob) {
    // The blob column is found by its destination name in the remembered row, not by counting
    // rows. If two had the same name, the first in the list would be taken.
    if (!chosen && blob->destination.name && name == blob->destination.name) chosen = blob;
  });
  if (!chosen) return false;
  if (command == PDP_CMD_BLOB_PROPERTIES) {
    ShowBlobSheet(painter, chosen);
    return true;
  }
  // Clear is refused while the painter is busy, because a run uses the list. The false answer
  // tells the caller that nothing was done.
  if (command != PDP_CMD_BLOB_CLEAR || painter->busy) return false;
  for (void* item = KcListFirst(pipeline->blobs); item; item = KcListNext(pipeline->blobs))
    if (item == chosen) {
      KcListRemoveCurrent(pipeline->blobs);
      break;
    }
  // The column has left the list before it is released, so the rebuild and refill below do not
  // meet it.
  PlReleaseBlobColumn(pipeline, chosen);
  if (Editable(pipeline->option)) {
    GveSendMessage(control, GV_MSG_DELETE_ROW, painter->blobRow, 0);
  } else {
    RebuildFromExisting(painter);
    EnableBlobMenu(painter);
    FillColumnGrid(painter);
  }
  painter->gridsChanged = painter->modified = 1;
  painter->untitled = 1;
  return true;
}

LRESULT GridNotify(PipelinePainter* painter, int id, UINT code, HWND control) {
  PipelineDefinition* pipeline = Pipeline(painter);
  // Pipeline accepts a null painter, so it may be called before this test.
  if (!painter || !pipeline || !control) return 0;
  const int column = static_cast<int>(GveSendMessage(control, GV_MSG_CURRENT_COLUMN, 0, 0));
  const int row = static_cast<int>(GveSendMessage(control, GV_MSG_CURRENT_ROW, 0, 0));
  switch (code) {
    case GV_NOTIFY_ITEM_CHANGED:
      // Changes written by the fill functions are not edits by the user and must not mark the
      // definition as modified.
      if (painter->fillingGrids) return 0;
      NoteEdit(painter);
      // The edit is already recorded by now, so text committed through AcceptEdit counts as a
      // change. Only the follow-up work is left out.
      if (painter->acceptingText) return 0;
      if (id == PDP_OPTIONS_GRID) {
        ChangeOption(painter);
      } else if (column == kDestType) {
        // The new type must be accepted before the cell is read, or the lookup would work with the
        // former text. The flags then show or hide the precision and scale cells of this row.
        AcceptEdit(painter, painter->columnGrid);
        ColumnDescription probe{};
        const std::wstring type = CellText(control, row, kDestType);
        probe.typeText = const_cast<wchar_t*>(type.c_str());
        if (const KcDbTypeList* types = DestinationTypes(pipeline)) PlUpdateColumn(types, &probe, 1, 0);
        SetNumber(control, row, kDestHasPrecision, probe.hasWidth ? 1 : -1);
        SetNumber(control, row, kDestHasScale, probe.hasDecimals ? 1 : -1);
      }
      return 0;
    case GV_NOTIFY_ITEM_ERROR:
      if (id == PDP_OPTIONS_GRID && column == kTable) Hint(painter, kHintTable);
      else if (id == PDP_OPTIONS_GRID && column == kCommit) Hint(painter, kHintCommit);
      else if (id == PDP_COLUMN_GRID && column == kDestName && pipeline->destination &&
               row <= pipeline->destination->columnCount)
        Hint(painter, kHintColumn);
      // The action code is set for whichever cell raised the error, also when no hint applied.
      GveSetActionCode(control, 1, 0);
      return 1;
    case GV_NOTIFY_ITEM_FOCUS_CHANGED:
      if (painter->fillingGrids || id != PDP_COLUMN_GRID) return 0;
      if (column == kDestValue) {
        AcceptEdit(painter, painter->columnGrid);
        // The list depends on the type in the current row, so it is filled each time the cell gets
        // the focus and not once for the whole grid.
        FillInitialValueList(painter, control, row);
      } else if (column == kDestDbValue) {
        FillDatabaseValueList(painter, control);
      }
      return 0;
    case kDropDownOpening:
      // The tables are fetched at the first opening, so a user who never opens the list causes no
      // query for it.
      if (id == PDP_OPTIONS_GRID && column == kTable && !painter->tableListFilled) FillTableList(painter, control);
      return 0;
    case GV_NOTIFY_RBUTTON_DOWN:
      if (id == PDP_COLUMN_GRID) BlobMenu(painter, control);
      return 0;
    case GV_NOTIFY_DOUBLE_CLICKED:
      if (id == PDP_COLUMN_GRID && pipeline->sourceHasKey) {
        const int clicked = static_cast<int>(GveSendMessage(control, GV_MSG_CLICKED_ROW, 0, 0));
        // A double click on a blob row opens its properties through the same command as the menu.
        // The row is stored first, because BlobRowCommand looks the column up from it.
        if (clicked >= FirstBlobRow(pipeline)) {
          painter->blobRow = clicked;
          SendMessageW(painter->painterWindow, WM_COMMAND, PDP_CMD_BLOB_PROPERTIES, 0);
        }
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace kxpp
