// The report mode of the "Modify Result Set Description" dialog: the report's columns shown
// as a description, the accepted description turned into the report's data definition,
// the layout following it (controls of dropped columns gone, new columns placed), and the
// report's argument list put back after a cancel.
#include "shell/result_set_command.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "dialogs/argument_dialog.h"
#include "dialogs/procedure_picker.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/column_insert.h"
#include "layout/painter_utils.h"
#include "layout/table_section.h"
#include "shell/column_changes.h"
#include "shell/columns_view.h"
#include "shell/painter.h"

namespace {

constexpr UINT kUpdateSwitchedOff = 3624;

bool Computed(const GvColumnEntry& column) { return column.compute && column.compute[0]; }

wchar_t* Dup(GvPainterContext* painter, const std::wstring& text) {
  return KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
}

void FreeText(GvPainterContext* painter, wchar_t*& text) {
  if (text) KcPoolFree(painter->pool, text);
  text = nullptr;
}

// The report's word for a column's type: the column view's, "string" where it has none.
std::wstring TypeWord(const GvColumnEntry& column) {
  const std::wstring word = gvd::pgvColumnSpecTypeText(column, GV_SOURCE_PROCEDURE);
  return word == L"???" ? L"string" : word;
}

// Whether the accepted rows are the old result columns in their order with their types:
// the stored rows still fit them.
bool SameResultColumns(const GvDataDefinition* old, const GvResultSetDescription& made) {
  size_t row = 0;
  for (int i = 0; i < old->columnCount; ++i) {
    const GvColumnEntry& column = old->columns[i];
    if (Computed(column)) continue;
    if (row >= made.columns.size()) return false;
    const GvResultSetColumn& taken = made.columns[row++];
    if (taken.source != i || gvd::pgvColumnSpecTypeCode(taken.typeName.c_str()) != column.type) return false;
    if (column.type == GV_COLUMN_CHAR && taken.length != column.charLength) return false;
    if (column.type == GV_COLUMN_DECIMAL && taken.decimals != column.decimals) return false;
  }
  return row == made.columns.size();
}

// OK's work on the report: the new definition, the layout following it, the update
// settings checked, the canvas read again from the report as it is now written.
int ApplyDescription(GvModifyResultSetContext* context, HWND dialog) {
  GvPainterContext* painter = context->painter;
  GvDataDefinition* old = context->tableCell ? *context->tableCell : nullptr;
  if (!painter || !old || !context->table) return 0;
  GvArgumentList* arguments = pgvArgumentsFromBlock(painter, context->arguments);
  std::vector<int> map;
  const int oldCount = old->columnCount;
  GvDataDefinition* data = pgvResultSetDefinition(painter, old, *context->table, arguments, &map);
  if (!data) {
    pgvFreeArgumentList(painter, arguments);
    return 0;
  }
  // The arguments the dialog set in the old definition go; those it opened with are the
  // caller's.
  if (old->arguments && old->arguments != context->previousArguments) pgvFreeArgumentList(painter, old->arguments);
  data->argumentsChanged = old->argumentsChanged || !pgvSameArguments(data->arguments, context->previousArguments);
  *context->tableCell = data;
  if (old->columns) KcPoolFree(painter->pool, old->columns);
  KcPoolFree(painter->pool, old);

  pgvApplyColumnSpecification(painter, 0, map.data(), oldCount);
  // New columns get controls, except in a crosstab, a report that is one graph or one OLE
  // object, or a detail of several rows.
  const bool whole = (painter->style == 3 || painter->style == 6) && painter->mainControl;
  const bool controls = painter->style != 4 && !whole && painter->rowsPerDetail <= 1;
  for (int i = 0; i < data->columnCount; ++i) {
    if (data->columns[i].newColumn && controls) {
      GvInsertColumnRequest request{};
      request.index = i;
      request.textColor = -1;
      pgvInsertColumnEx(painter, &request);
    }
    data->columns[i].newColumn = 0;
  }
  if (data->updateAllowed) {
    bool key = false;
    for (int i = 0; i < data->columnCount && !key; ++i) key = data->columns[i].key != 0;
    if (!key) {
      data->updateAllowed = 0;
      pgvMessageBox(painter, dialog, MB_OK | MB_ICONWARNING, kUpdateSwitchedOff);
    }
  }
  pgvReloadWrittenReport(painter);
  painter->modified = 1;
  return 1;
}

}  // namespace

GvResultSetDescription pgvReportResultSetDescription(const GvDataDefinition* data) {
  GvResultSetDescription table;
  if (!data) return table;
  table.kind = data->sourceKind;
  if (data->sourceKind == GV_SOURCE_PROCEDURE && data->source) table.procedure = data->source;
  for (int i = 0; data->columns && i < data->columnCount; ++i) {
    const GvColumnEntry& entry = data->columns[i];
    if (Computed(entry)) continue;
    GvResultSetColumn column;
    const wchar_t* name = entry.dbName && entry.dbName[0] ? entry.dbName : entry.name;
    column.name = name ? name : L"";
    column.typeName = TypeWord(entry);
    column.length = entry.type == GV_COLUMN_CHAR ? entry.charLength : 10;
    column.decimals = entry.type == GV_COLUMN_DECIMAL ? entry.decimals : 0;
    column.source = i;
    table.columns.push_back(column);
  }
  return table;
}

GvDataDefinition* pgvResultSetDefinition(GvPainterContext* painter, GvDataDefinition* old,
                                         const GvResultSetDescription& made, GvArgumentList* arguments,
                                         std::vector<int>* map) {
  if (!painter || !old || !map) return nullptr;
  const int oldCount = old->columns ? old->columnCount : 0;
  std::vector<int> computedOld;
  for (int i = 0; i < oldCount; ++i)
    if (Computed(old->columns[i])) computedOld.push_back(i);
  const int rows = static_cast<int>(made.columns.size());
  const int count = rows + static_cast<int>(computedOld.size());
  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(painter->pool, sizeof(GvDataDefinition), painter->subPool));
  if (!data) return nullptr;
  const size_t bytes = sizeof(GvColumnEntry) * static_cast<size_t>(count > 0 ? count : 1);
  auto* columns = static_cast<GvColumnEntry*>(KcPoolAlloc(painter->pool, bytes, painter->subPool));
  if (!columns) {
    KcPoolFree(painter->pool, data);
    return nullptr;
  }
  memset(columns, 0, bytes);
  const bool sameRows = SameResultColumns(old, made);
  // The header moves over whole (update settings, filter, sort, groups, methods and the
  // report's other settings); the columns, the source and the arguments are made anew.
  memcpy(data, old, sizeof(GvDataDefinition));
  data->columns = columns;
  data->columnCount = static_cast<int16_t>(count);
  data->computedColumns = static_cast<int16_t>(computedOld.size());
  data->arguments = arguments;
  if (!sameRows) {
    FreeText(painter, old->trailing);
    data->trailing = nullptr;
    data->rowsChanged = 1;
  }
  old->trailing = nullptr;
  map->assign(static_cast<size_t>(oldCount), -1);

  // The names the kept columns bring, so that a new column takes none of them.
  std::vector<const wchar_t*> keptNames;
  for (const GvResultSetColumn& row : made.columns)
    if (row.source >= 0 && row.source < oldCount && !Computed(old->columns[row.source]) &&
        old->columns[row.source].name)
      keptNames.push_back(old->columns[row.source].name);
  auto taken = [&](const std::wstring& name, int upTo) {
    for (const wchar_t* kept : keptNames)
      if (_wcsicmp(kept, name.c_str()) == 0) return true;
    for (int k = 0; k < upTo; ++k)
      if (columns[k].name && _wcsicmp(columns[k].name, name.c_str()) == 0) return true;
    return false;
  };

  for (int r = 0; r < rows; ++r) {
    const GvResultSetColumn& row = made.columns[static_cast<size_t>(r)];
    GvColumnEntry& column = columns[r];
    const int j = row.source;
    if (j >= 0 && j < oldCount && !Computed(old->columns[j]) && (*map)[static_cast<size_t>(j)] < 0) {
      column = old->columns[j];
      old->columns[j] = GvColumnEntry{};
      (*map)[static_cast<size_t>(j)] = r;
      FreeText(painter, column.dbName);
      column.newColumn = 0;
    } else {
      column.newColumn = 1;
      column.updateWhereClause = 1;
      if (pgvIsValidControlName(painter, row.name.c_str(), 1) && !taken(row.name, r))
        column.name = Dup(painter, row.name);
    }
    column.dbName = Dup(painter, row.name);
    column.type = static_cast<int16_t>(gvd::pgvColumnSpecTypeCode(row.typeName.c_str()));
    if (column.type == GV_COLUMN_CHAR) column.charLength = row.length;
    if (column.type == GV_COLUMN_DECIMAL) column.decimals = static_cast<int16_t>(row.decimals);
  }
  for (size_t k = 0; k < computedOld.size(); ++k) {
    const int j = computedOld[k];
    columns[rows + static_cast<int>(k)] = old->columns[j];
    old->columns[j] = GvColumnEntry{};
    (*map)[static_cast<size_t>(j)] = rows + static_cast<int>(k);
  }
  for (int i = 0; i < count; ++i) {
    GvColumnEntry& column = columns[i];
    if (column.name && iswalpha(column.name[0])) continue;
    wchar_t name[600];
    pgvColumnDefaultName(i + 1, column.compute, column.dbName, nullptr, name, 600);
    FreeText(painter, column.name);
    column.name = Dup(painter, name);
  }
  if (made.kind == GV_SOURCE_PROCEDURE) {
    data->source = Dup(painter, made.procedure);
    FreeText(painter, old->source);
  }
  old->source = nullptr;
  // What the old columns still own goes.
  for (int j = 0; j < oldCount; ++j) {
    GvColumnEntry& gone = old->columns[j];
    for (wchar_t** field : {&gone.name, &gone.dbName, &gone.dbAlias, &gone.validation, &gone.validationMessage,
                            &gone.values, &gone.compute, &gone.initial})
      FreeText(painter, *field);
  }
  return data;
}

int pgvResultSetByHand(GvPainterContext* painter) {
  return painter && SyProfileGetInt(painter->ide, L"Gridvale", L"stored_procedure_build", 1) == 0 ? 1 : 0;
}

int pgvModifyReportResultSet(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GvDataDefinition** cell = &painter->layout->data;
  GvResultSetDescription table = pgvReportResultSetDescription(*cell);
  GvModifyResultSetContext context{};
  context.painter = painter;
  context.ide = painter->ide;
  context.caption = painter->painterName ? painter->painterName : L"";
  context.table = &table;
  context.owner = painter->viewWindow ? painter->viewWindow : painter->frame;
  context.pool = painter->pool;
  context.subPool = painter->subPool;
  context.tableCell = cell;
  context.previousArguments = (*cell)->arguments;
  context.apply = &ApplyDescription;
  GvRetrieveArgumentList* block = pgvReportArgumentBlock(painter);
  context.arguments = pgvCopyArgumentBlock(block, painter->pool, painter->subPool, 6);
  if (block) KcPoolFree(painter->pool, block);
  SetCursor(was);
  const int result = pgvRunResultSetDialog(&context);
  GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  if (result) {
    pgvFreeArgumentList(painter, context.previousArguments);
    painter->modified = 1;
  } else if (data && data->arguments != context.previousArguments) {
    pgvFreeArgumentList(painter, data->arguments);
    data->arguments = context.previousArguments;
  }
  if (context.arguments) KcPoolFree(painter->pool, context.arguments);
  pgvForgetPickedArguments(painter);
  return result;
}

extern "C" int32_t __stdcall pgvModifyReportResultSetDialog(HWND frame) {
  gvd::CKXWS_GridvalePainter* owner = gvd::PainterOfFrame(frame);
  GvPainterContext* painter = owner ? owner->context() : nullptr;
  if (!painter) return 0;
  const int result = pgvModifyReportResultSet(painter);
  // The design changed: the preview's run request goes and the painter's views hear of it.
  if (result) {
    painter->runRequest = nullptr;
    PGV_PainterPublish(frame, 35017, nullptr);
  }
  return result;
}
