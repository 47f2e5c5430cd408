// Stored-procedure sources: the Result Set Description dialog of the report painter over
// the call, and the description it gives completed as the pipeline's source.
//
// The dialog takes and gives its own record layout (gvdesign's GvPipelineState and
// GvPipelineTable); the pipeline's descriptions are copied into it and back here.
#include "painter/procedure_source.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxpipeline/kxpipeline.h"
#include "painter/derived_destination.h"
#include "painter/grids.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// A longer name is cut at this length, not rejected, so the table name taken from it stays
// bounded.
constexpr size_t kMaxProcedureName = 128;

// Null stays null instead of becoming an empty text, so a missing name or type can still be told
// from a blank one after the copy.
wchar_t* Dup(PipelineDefinition* pipeline, const wchar_t* text) {
  return text ? KcPoolStrDup(pipeline->pool, text, pipeline->subPool) : nullptr;
}

// A copy of an argument block in the pipeline's pool: room for `capacity` entries and one
// spare, the entries in use copied.
PipelineArguments* CopyArguments(PipelineDefinition* pipeline, const PipelineArguments* arguments) {
  if (!arguments) return nullptr;
  const int count = arguments->count;
  // The capacity is raised to the count when it is smaller, so the entries copied below always
  // fit. With count 3 and capacity 2 the block gets room for 3 entries plus the spare.
  const int capacity = arguments->capacity > count ? arguments->capacity : count;
  // The 4 bytes are the header in front of the entries; the copy below takes the same 4 bytes
  // along with them.
  const size_t room = static_cast<size_t>(capacity) * sizeof(PipelineArgument) + sizeof(PipelineArgument) + 4;
  auto* copy = static_cast<PipelineArguments*>(KcPoolAlloc(pipeline->pool, room, pipeline->subPool));
  if (!copy) return nullptr;
  std::memset(copy, 0, room);
  std::memcpy(copy, arguments, static_cast<size_t>(count) * sizeof(PipelineArgument) + 4);
  // Set after the memcpy, because the copied header carries the old capacity, which may be smaller
  // than the room allocated here.
  copy->capacity = static_cast<uint16_t>(capacity);
  return copy;
}

// Accepts null, so callers can free optional texts and argument blocks without testing each one.
void FreeBlock(PipelineDefinition* pipeline, void* block) {
  if (block) KcPoolFree(pipeline->pool, block);
}

// The dialog's copy of a description: the call, its arguments (count twice) and each
// column's name, type text, width, decimals and database type number.
GvPipelineTable* DialogTable(PipelineDefinition* pipeline, const TableDescription* source) {
  // A null source gives a zeroed table without columns, which the dialog can still be opened on.
  const int count = source ? source->columnCount : 0;
  // The columns lie in the same block behind the fixed part, so a single free of the table
  // releases them too.
  const size_t bytes = 422 + sizeof(GvPipelineColumn) * static_cast<size_t>(count);
  auto* table = static_cast<GvPipelineTable*>(KcPoolAlloc(pipeline->pool, bytes, pipeline->subPool));
  if (!table) return nullptr;
  std::memset(table, 0, bytes);
  if (!source) return table;
  // The call text is borrowed from the source, as are the column names and type texts below; only
  // the argument block is a copy. The source must therefore outlive the table, and whoever frees
  // the table must leave those texts alone.
  table->procedure = source->statement;
  if (const PipelineArguments* arguments = source->arguments) {
    PipelineArguments* copy = CopyArguments(pipeline, arguments);
    if (copy) copy->capacity = copy->count;  // the dialog's list holds its count twice
    table->arguments = copy;
  }
  table->columnCount = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) {
    const ColumnDescription& c = source->columns[i];
    table->columns[i].name = c.name;
    // The plain type name is preferred. The type text, which may already carry a size such as
    // "(30)", is used only when there is no name.
    table->columns[i].typeName = c.typeName ? c.typeName : c.typeText;
    table->columns[i].length = c.width;
    table->columns[i].decimals = c.decimals;
    table->columns[i].typeId = c.dbTypeNumber;
  }
  return table;
}

// The pipeline's description of the table the dialog gave (its texts copied).
TableDescription* FromDialogTable(PipelineDefinition* pipeline, const GvPipelineTable* table) {
  if (!table) return nullptr;
  // A negative column count is taken as 0. The loop below runs on the new description's own count,
  // so it stays within the columns allocated here.
  TableDescription* d = NewDescription(pipeline, table->columnCount > 0 ? table->columnCount : 0);
  if (!d) return nullptr;
  d->side = 1;
  // Copied and not borrowed, because RunResultSetDialog frees the dialog's table and its texts as
  // soon as this function returns.
  d->statement = Dup(pipeline, table->procedure);
  if (table->arguments) {
    auto* arguments = static_cast<const PipelineArguments*>(table->arguments);
    PipelineArguments* copy = CopyArguments(pipeline, arguments);
    if (copy) copy->capacity = copy->count;
    d->arguments = copy;
  }
  for (int i = 0; i < d->columnCount; ++i) {
    const GvPipelineColumn& in = table->columns[i];
    ColumnDescription& c = d->columns[i];
    c.name = Dup(pipeline, in.name);
    c.typeText = Dup(pipeline, in.typeName);
    c.width = in.length;
    c.decimals = static_cast<int16_t>(in.decimals);
    c.nullable = 1;
  }
  return d;
}

// Runs the Result Set Description dialog over `current`: the dialog's description is left
// in the pipeline's `preparedSource`. Nonzero when the developer applied the dialog.
int RunResultSetDialog(PipelinePainter* painter, const TableDescription* current) {
  PipelineDefinition* pipeline = painter->pipeline;
  GvPipelineTable* table = DialogTable(pipeline, current);
  if (!table) return 0;
  GvPipelineState state{};
  // The dialog gets the pipeline's pool, and its result is freed back to that pool below.
  state.pool = pipeline->pool;
  state.subPool = pipeline->subPool;
  state.connection = pipeline->sourceConnection;
  state.source = table;
  HMODULE gvdesign = LoadLibraryW(L"gvdesign.dll");
  auto dialog = gvdesign ? reinterpret_cast<pgvModifyResultSetFn>(
                               reinterpret_cast<void*>(GetProcAddress(gvdesign, "pgvModifyResultSet")))
                         : nullptr;
  // Without the library or its export the answer is 0, the same as a cancelled dialog.
  const int applied = dialog ? dialog(painter->ide, painter->painterWindow, painter->caption, &state) : 0;
  // A description left from an earlier run is released first, so the pointer never holds a stale
  // result after the dialog.
  if (pipeline->preparedSource) PlReleaseRecord(pipeline, pipeline->preparedSource);
  pipeline->preparedSource = applied && state.result ? FromDialogTable(pipeline, state.result) : nullptr;
  // Tested apart from `applied`, so a result handed back by a dialog that was not applied is freed
  // as well.
  if (state.result) {
    auto* result = state.result;
    // The texts go before the block that holds their pointers.
    for (int i = 0; i < result->columnCount; ++i) {
      FreeBlock(pipeline, result->columns[i].name);
      FreeBlock(pipeline, result->columns[i].typeName);
    }
    FreeBlock(pipeline, result->procedure);
    FreeBlock(pipeline, result->arguments);
    FreeBlock(pipeline, result);
  }
  // The argument block is the table's own copy. The call text and column texts still belong to
  // `current` and must not be freed here.
  FreeBlock(pipeline, table->arguments);
  FreeBlock(pipeline, table);
  // Applied but without a usable description counts as not applied, so callers may rely on
  // `preparedSource` after a nonzero answer.
  return applied && pipeline->preparedSource ? 1 : 0;
}

void SetDataSource(PipelinePainter* painter, const TableDescription* from) {
  PipelineDefinition* pipeline = painter->pipeline;
  if (!painter->dataSource) {
    painter->dataSource =
        static_cast<SourceStatement*>(KcPoolAlloc(painter->pool, sizeof(SourceStatement), painter->subPool));
    if (!painter->dataSource) return;
    std::memset(painter->dataSource, 0, sizeof(SourceStatement));
  }
  // The old texts are freed before `from` is read, so `from` must not share its statement or
  // arguments with the data source.
  FreeText(painter, &painter->dataSource->select);
  FreeText(painter, &painter->dataSource->arguments);
  painter->dataSource->select = PoolText(painter, from && from->statement ? from->statement : L"");
  // The field is typed as text but holds an argument block here; ReEditProcedureSource casts it
  // back before use.
  painter->dataSource->arguments =
      reinterpret_cast<wchar_t*>(from ? CopyArguments(pipeline, from->arguments) : nullptr);
}

void ClearDataSource(PipelinePainter* painter) {
  if (!painter->dataSource) return;
  FreeText(painter, &painter->dataSource->select);
  FreeText(painter, &painter->dataSource->arguments);
  KcPoolFree(painter->pool, painter->dataSource);
  // Cleared so that SetDataSource allocates a new one next time and ReEditProcedureSource sees
  // that there is none.
  painter->dataSource = nullptr;
}

void FillGrids(PipelinePainter* painter) {
  // Existing grids are kept and refilled; only a missing one is made, before the fill and layout
  // that need it.
  if (!painter->optionsGrid) MakeGrid(painter, PDP_OPTIONS_GRID);
  if (!painter->columnGrid) MakeGrid(painter, PDP_COLUMN_GRID);
  painter->pipeline->hasDbValues = painter->hasDbValues;
  FillOptionsGrid(painter);
  FillColumnGrid(painter);
  LayoutGrids(painter);
}

}  // namespace

std::wstring ProcedureName(const wchar_t* syntax) {
  if (!syntax) return std::wstring();
  // The first "execute" in the text counts. "execute dbo.sales;1 @y" skips 7 characters and the
  // blank, then reads up to the ";" and gives "dbo.sales".
  const wchar_t* at = wcsstr(syntax, L"execute");
  if (!at) return std::wstring();
  at += 7;
  while (*at == L' ' || *at == L'\t' || *at == L'\r' || *at == L'\n') ++at;
  std::wstring name;
  while (*at && *at != L' ' && *at != L'\t' && *at != L'\r' && *at != L'\n' && *at != L';' &&
         name.size() < kMaxProcedureName)
    name += *at++;
  return name;
}

TableDescription* BuildProcedureDescription(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline || !pipeline->preparedSource) return nullptr;
  TableDescription* description = pipeline->preparedSource;
  // Ownership passes to the caller here. With the pointer cleared, the next dialog run cannot
  // release a description that is already in use.
  pipeline->preparedSource = nullptr;
  KcDbTransaction* connection = pipeline->sourceConnection;
  const std::wstring name = ProcedureName(description->statement);
  int set = 0;
  if (!name.empty()) set = PlSetTableName(pipeline, description, connection, name.c_str(), QuoteOf(connection));
  if (!set) {
    if (description->tableName) KcPoolFree(pipeline->pool, description->tableName);
    if (description->owner) KcPoolFree(pipeline->pool, description->owner);
    description->tableName = Dup(pipeline, L"output");
    description->owner = connection ? Dup(pipeline, connection->userName) : nullptr;
  }
  const KcDbTypeList* types = TypeListOf(connection);
  for (int i = 0; i < description->columnCount; ++i) {
    ColumnDescription* column = &description->columns[i];
    // Held across PlUpdateColumn, which completes the column from the database's type list, so
    // that the sizes given in the dialog win over whatever it sets.
    const int width = column->width, decimals = column->decimals;
    PlUpdateColumn(types, column, 1, 0);
    column->width = width;
    column->decimals = decimals;
    // Only a large type is a large object: every other column keeps its initial value and
    // its editable destination name.
    column->columnClass =
        column->typeId == PL_TYPE_LONGTEXT || column->typeId == PL_TYPE_LONGBINARY ? PL_CLASS_LARGE : PL_CLASS_OTHER;
    // One more than the width: a width of 20 gives a length of 21.
    column->length = column->width + 1;
    // A size of 0 is no size: the type text stays as the dialog gave it.
    if (column->hasWidth && column->width > 0 && column->typeText) {
      // Builds the sized type text: "varchar" with width 30 becomes "varchar(30)", and "decimal"
      // with 10 and 2 becomes "decimal(10,2)" if the type has decimals. The old text is copied
      // into the string first, since it is freed before the new one is stored.
      std::wstring text = column->typeText;
      text += FormatText(L"(%i", column->width);
      if (column->hasDecimals) text += FormatText(L",%i", column->decimals);
      text += L")";
      KcPoolFree(pipeline->pool, column->typeText);
      column->typeText = Dup(pipeline, text.c_str());
    }
  }
  return description;
}

bool ProcedureSourceFromResultSet(PipelinePainter* painter, const wchar_t* syntax, const PipelineArguments* arguments) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline) return false;
  // The painter's data source: the call and its arguments.
  TableDescription* temporary = NewDescription(pipeline, 0);
  if (!temporary) return false;
  temporary->statement = Dup(pipeline, syntax ? syntax : L"");
  temporary->arguments = CopyArguments(pipeline, arguments);
  // Set before the dialog runs, which is why each failure after this point has to clear it again.
  SetDataSource(painter, temporary);
  painter->sqlRequest = nullptr;
  TableDescription* described = nullptr;
  TableDescription* derived = nullptr;
  if (RunResultSetDialog(painter, temporary)) {
    described = BuildProcedureDescription(painter);
    if (described) derived = DeriveDestination(painter, described);
  }
  // Can go now: the data source and the described source hold their own copies of the call and the
  // arguments.
  PlReleaseRecord(pipeline, temporary);
  // Source and destination are accepted together or not at all. The pipeline's present pair has
  // not been touched yet, so a cancelled dialog leaves it as it was.
  if (!described || !derived) {
    if (described) PlReleaseRecord(pipeline, described);
    if (derived) PlReleaseRecord(pipeline, derived);
    ClearDataSource(painter);
    return false;
  }
  // Taken again from the result, since the call or its arguments may have been changed in the
  // dialog.
  SetDataSource(painter, described);
  painter->modified = 1;
  pipeline->procedureSource = 1;
  pipeline->sourceHasKey = 0;
  if (pipeline->source) PlReleaseRecord(pipeline, pipeline->source);
  if (pipeline->destination) PlReleaseRecord(pipeline, pipeline->destination);
  pipeline->source = described;
  pipeline->destination = derived;
  FillGrids(painter);
  SyRefreshCommandUI(painter->ide, painter->frameWindow);
  return true;
}

bool ReEditProcedureSource(PipelinePainter* painter) {
  PipelineDefinition* pipeline = painter ? painter->pipeline : nullptr;
  if (!pipeline) return false;
  // Decides below whether the change must be confirmed: with only one side or none there is no
  // complete definition to overwrite.
  const bool bothExisted = pipeline->source && pipeline->destination;
  // The dialog shows the painter's call and arguments over the current columns.
  TableDescription* shown = pipeline->source;
  TableDescription* temporary = nullptr;
  // `temporary` is set only when there is no source. It marks that the description is owned here
  // and must be released, while the pipeline's own source must not be.
  if (!shown) shown = temporary = NewDescription(pipeline, 0);
  if (!shown) return false;
  // The painter's call and arguments are lent to the description for the dialog. The description's
  // own pointers are kept here and put back before any return that follows.
  wchar_t* heldStatement = shown->statement;
  PipelineArguments* heldArguments = shown->arguments;
  shown->statement =
      Dup(pipeline, painter->dataSource && painter->dataSource->select ? painter->dataSource->select : L"");
  shown->arguments = CopyArguments(
      pipeline,
      painter->dataSource ? reinterpret_cast<const PipelineArguments*>(painter->dataSource->arguments) : nullptr);
  const int applied = RunResultSetDialog(painter, shown);
  TableDescription* described = nullptr;
  TableDescription* derived = nullptr;
  int accepted = 0;
  if (applied) {
    if (bothExisted) {
      SetPainterMessage(painter, 8310);
      if (ShowPipelineMessage(painter, MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        described = BuildProcedureDescription(painter);
        if (described) accepted = AcceptSourceChange(1, painter, &derived, described);
      } else if (pipeline->preparedSource) {
        // The developer refused the change, so the applied description is dropped; `accepted`
        // stays 0 and the old definition remains.
        PlReleaseRecord(pipeline, pipeline->preparedSource);
        pipeline->preparedSource = nullptr;
      }
    } else {
      described = BuildProcedureDescription(painter);
      if (described) accepted = AcceptSourceChange(0, painter, &derived, described);
    }
  }
  // Frees the lent copies and restores the originals. This must come before the pipeline's source
  // is released further down, which would otherwise free the wrong texts and lose the held ones.
  FreeBlock(pipeline, shown->statement);
  FreeBlock(pipeline, shown->arguments);
  shown->statement = heldStatement;
  shown->arguments = heldArguments;
  if (temporary) PlReleaseRecord(pipeline, temporary);
  if (!accepted) {
    if (described) PlReleaseRecord(pipeline, described);
    if (derived) PlReleaseRecord(pipeline, derived);
    return false;
  }
  SetDataSource(painter, described);
  painter->modified = 1;
  pipeline->procedureSource = 1;
  if (pipeline->source) PlReleaseRecord(pipeline, pipeline->source);
  pipeline->source = described;
  // An accepted change may come without a new destination; the present one is then kept.
  if (derived) {
    if (pipeline->destination) PlReleaseRecord(pipeline, pipeline->destination);
    pipeline->destination = derived;
  }
  FillOptionsGrid(painter);
  FillColumnGrid(painter);
  if (painter->columnGrid && painter->columnGrid->control) {
    // The column count may have changed, so the grid goes back to its first row before it is
    // repainted.
    SendMessageW(painter->columnGrid->control, WM_VSCROLL, SB_TOP, 0);
    InvalidateRect(painter->columnGrid->control, nullptr, FALSE);
  }
  if (painter->optionsGrid && painter->optionsGrid->control)
    InvalidateRect(painter->optionsGrid->control, nullptr, FALSE);
  return true;
}

}  // namespace kxpp
