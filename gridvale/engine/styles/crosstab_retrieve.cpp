#include "styles/crosstab_retrieve.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/column_types.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/agg_recalc.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "expr/tree_helpers.h"
#include "model/gridvale.h"
#include "rowdata/filter_sort.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/save_changes.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_types.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_headers.h"
#include "styles/crosstab_in_place.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"
#include "styles/report_styles.h"

namespace {

struct DestroyInstance {
  void operator()(GVInstance* instance) const { gvDestroyInstance(instance); }
};
using HeldInstance = std::unique_ptr<GVInstance, DestroyInstance>;

GVCrosstabGobRecord* crosstabOf(GVInstance* instance) {
  return instance && instance->report ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                                      : nullptr;
}

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

bool sameText(const wchar_t* a, const wchar_t* b) { return a && b && std::wcscmp(a, b) == 0; }

// The source report takes the shown report's definition, which may have been changed
// since the source was kept. False when a changed list does not read over the source.
bool takeDefinition(GVInstance* shown, GVInstance* source) {
  GVCrosstabGobRecord* from = crosstabOf(shown);
  GVCrosstabGobRecord* to = crosstabOf(source);
  if (!from || !to) return false;
  GVExprNode* GVCrosstabGobRecord::*slots[] = {&GVCrosstabGobRecord::columns, &GVCrosstabGobRecord::rows,
                                               &GVCrosstabGobRecord::values};
  GVExprNode* made[3] = {};
  bool read = true;
  for (int i = 0; i < 3; ++i) {
    const wchar_t* text = listText(from->*slots[i]);
    if (!text) {
      read = false;
    } else if (!sameText(text, listText(to->*slots[i]))) {
      made[i] = gvCrosstabParseListOver(source, source, text);
      if (!made[i]) read = false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!made[i]) continue;
    if (!read) {
      gvExprFree(source, made[i]);
      continue;
    }
    if (to->*slots[i]) gvExprFree(source, to->*slots[i]);
    to->*slots[i] = made[i];
  }
  if (read) to->dynamic = from->dynamic;
  return read;
}

// The source report uses the shown report's connection: its connection texts, the
// host's transaction and connection object.
void shareConnection(GVInstance* shown, GVInstance* source) {
  const GVTableData* from = shown->rowData;
  for (int n = 1; n <= 8; ++n) gvSetConnectionSetting(source, n, from->connection[n - 1]);
  gvSetHostTransaction(source, static_cast<KcDbTransaction*>(from->hostTransaction));
  source->rowData->connectionObject = from->connectionObject;
}

bool numberType(int type) { return type == GV_COL_NUMBER || (type >= GV_COL_DECIMAL && type <= GV_COL_ULONG); }

// One cell into a row of the table: texts into string columns, numbers into number
// columns (converted to the column's kind), a number shown as its text in a string
// column; nothing for a null or a value the column cannot hold.
void setCell(GVInstance* instance, int32_t row, int column, const GVCrosstabValue& cell) {
  GVTableData* table = instance->rowData;
  const int type = table->columns[column].type;
  if (cell.kind == GVCrosstabValue::Null) return;
  if (gvIsStringType(type)) {
    const std::wstring text = cell.kind == GVCrosstabValue::Text ? cell.text : cell.Shown();
    gvItemSetString(table, instance, GV_EVAL_PRIMARY, row, column, text.c_str());
  } else if (numberType(type) && cell.kind == GVCrosstabValue::Number && cell.exact) {
    gvItemSetDecimal(table, instance, GV_EVAL_PRIMARY, row, column, &cell.decimal);
  } else if (numberType(type) && cell.kind == GVCrosstabValue::Number) {
    gvItemSetDouble(table, instance, GV_EVAL_PRIMARY, row, column, &cell.number);
  }
}

// The table column each result column of the build goes to (-1 for none), by the
// data columns' headers; false when the table does not fit the build. `unnamed` gets
// the count of the build's column values the table has no columns for.
bool placeColumns(GVInstance* instance, const GVCrosstabBuild& build, int valueCount, std::vector<int>* from,
                  int* unnamed) {
  const GVTableData* table = instance->rowData;
  int rowColumns = 0;
  for (const GVCrosstabColumn& column : build.Columns()) rowColumns += column.rowColumn ? 1 : 0;
  const int dataColumns = table->ColumnCount() - rowColumns;
  if (rowColumns < 1 || valueCount < 1 || dataColumns < 1 || dataColumns % valueCount != 0) return false;
  std::vector<std::wstring> texts;
  const GVTextList* list = table->crosstabData;
  for (uint16_t i = 0; list && i < list->count; ++i) texts.emplace_back(list->texts[i] ? list->texts[i] : L"");
  std::vector<std::vector<std::wstring>> headers;
  if (texts.empty() || !gvCrosstabParseHeaders(texts, dataColumns, &headers)) return false;
  const std::vector<int> groups = gvCrosstabMatchStatic(build, headers, valueCount);
  from->assign(static_cast<size_t>(table->ColumnCount()) + 1, -1);
  for (int c = 1; c <= rowColumns; ++c) (*from)[static_cast<size_t>(c)] = c - 1;
  std::set<int> named;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g] < 0) continue;
    named.insert(groups[g]);
    for (int k = 0; k < valueCount; ++k)
      (*from)[static_cast<size_t>(rowColumns + 1) + g * static_cast<size_t>(valueCount) + static_cast<size_t>(k)] =
          groups[g] + k;
  }
  *unnamed = build.GroupCount() - static_cast<int>(named.size());
  return true;
}

// The column values the table has data columns for.
int groupsOf(const GVInstance* instance, const GVCrosstabBuild& build, int valueCount) {
  int rowColumns = 0;
  for (const GVCrosstabColumn& column : build.Columns()) rowColumns += column.rowColumn ? 1 : 0;
  const int dataColumns = instance->rowData->ColumnCount() - rowColumns;
  return valueCount > 0 && dataColumns > 0 ? dataColumns / valueCount : 0;
}

// The table's rows made from the build's crosstab rows.
void fillRows(GVInstance* instance, const GVCrosstabBuild& build, const std::vector<int>& from) {
  GVTableData* table = instance->rowData;
  GVDataBuffer* primary = table->primary;
  if (!primary) return;
  for (int32_t r = 0; r < build.RowCount(); ++r) {
    if (!primary->NewRow(primary->rowCount)) break;
    ++primary->rowCount;
  }
  const std::vector<GVCrosstabColumn>& columns = build.Columns();
  for (int32_t r = 0; r < primary->rowCount; ++r)
    for (int c = 1; c < static_cast<int>(from.size()); ++c) {
      const int source = from[static_cast<size_t>(c)];
      if (source < 0 || static_cast<size_t>(source) >= columns.size()) continue;
      const std::vector<GVCrosstabValue>& cells = columns[static_cast<size_t>(source)].cells;
      if (static_cast<size_t>(r) < cells.size()) setCell(instance, r + 1, c, cells[static_cast<size_t>(r)]);
    }
  // The rows are retrieved rows, not rows the user changed.
  gvResetUpdate(instance);
}

// The snapshot the window shows while the crosstab retrieves.
struct Snapshot {
  explicit Snapshot(GVInstance* instance) : instance(instance) { gvCrosstabTakeSnapshot(instance); }
  ~Snapshot() {
    if (gvIsKnownInstance(instance)) gvCrosstabDropSnapshot(instance);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  GVInstance* instance;
};

}  // namespace

bool gvCrosstabTakeDefinition(GVInstance* shown, GVInstance* source) { return takeDefinition(shown, source); }

int32_t gvCrosstabShowBuild(GVInstance* instance, GVInstance* source, const GVCrosstabBuild& build, int redraw,
                            int* message) {
  gvTableClearData(instance, redraw);
  std::vector<std::wstring> valueTexts;
  GVCrosstabGobRecord* definition = crosstabOf(source);
  if (!definition || !crosstabOf(instance) || !gvCrosstabListTexts(definition->values, &valueTexts)) {
    if (message) *message = GV_CROSSTAB_MESSAGE_REFRESH;
    return -1;
  }
  const int valueCount = static_cast<int>(valueTexts.size());
  std::vector<int> from;
  int unnamed = 0;
  bool placed = placeColumns(instance, build, valueCount, &from, &unnamed);
  // A dynamic crosstab whose column values are not those it has columns for, or whose
  // source names changed, is rebuilt in place by the values the source rows now hold.
  auto* report =
      instance->presentationStyle == GV_PRESENTATION_CROSSTAB ? static_cast<GVCrosstabGV*>(instance->report) : nullptr;
  const bool renamed = report && (report->CrosstabFlags() & GVCrosstabGV::SourceRenamed) != 0;
  if (crosstabOf(instance)->dynamic &&
      (renamed || !placed || unnamed > 0 || groupsOf(instance, build, valueCount) != build.GroupCount())) {
    if (report) report->CrosstabFlags() &= ~GVCrosstabGV::SourceRenamed;
    if (gvCrosstabRebuildInPlace(instance, source, build))
      placed = placeColumns(instance, build, valueCount, &from, &unnamed);
  }
  if (!placed) {
    if (message) *message = GV_CROSSTAB_MESSAGE_REFRESH;
    return -1;
  }
  gvCrosstabShowStatus(instance, 170);
  fillRows(instance, build, from);
  // A dynamic crosstab shows every column value: one it has no columns for asks for
  // its definition to be refreshed.
  if (unnamed > 0 && crosstabOf(instance)->dynamic && message) *message = GV_CROSSTAB_MESSAGE_REFRESH;
  return instance->rowData->RowCount(GV_EVAL_PRIMARY);
}

bool gvCrosstabTakeSnapshot(GVInstance* instance) {
  HWND window = instance ? instance->window : nullptr;
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return false;
  RECT client{};
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return false;
  HDC screen = GetDC(window);
  if (!screen) return false;
  HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HDC memory = picture ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(window, screen);
  if (!memory) {
    if (picture) DeleteObject(picture);
    return false;
  }
  // The report paints its picture into the bitmap as it would paint its window.
  gvCrosstabDropSnapshot(instance);
  HGDIOBJ old = SelectObject(memory, picture);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  SelectObject(memory, old);
  DeleteDC(memory);
  instance->crosstabSnapshot = picture;
  return true;
}

void gvCrosstabDropSnapshot(GVInstance* instance) {
  if (!instance || !instance->crosstabSnapshot) return;
  DeleteObject(instance->crosstabSnapshot);
  instance->crosstabSnapshot = nullptr;
  if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
}

int gvCrosstabRetrieve(GVInstance* instance, int redraw, int32_t* result) {
  if (result) *result = -1;
  if (!result || !instance || instance->presentationStyle != GV_PRESENTATION_CROSSTAB || !crosstabOf(instance))
    return 0;
  if (!gvCrosstabHoldsComputedRows(instance)) {
    // Its columns are the source columns: they take the source names on every retrieve.
    gvCrosstabNameSourceColumns(instance);
    // A report of the crosstab style over its source rows, with a dynamic definition,
    // is its own source: it keeps its source and is rebuilt in place into the crosstab
    // of the rows it retrieves.
    if (!crosstabOf(instance)->dynamic || instance->crosstabStaticMode || !gvCrosstabKeepSource(instance, instance))
      return 0;
  }
  // Without the source it was computed from (a crosstab read from its syntax), the
  // source is made from its SELECT; without either its rows cannot be made again.
  gvCrosstabDescribeSource(instance);
  HeldInstance source(gvCrosstabSourceReport(instance, false));
  if (source) gvInitDataSide(source.get());
  if (!source || !source->rowData || !takeDefinition(instance, source.get())) {
    gvCrosstabShowMessage(instance, GV_CROSSTAB_MESSAGE_REFRESH);
    return 1;
  }
  shareConnection(instance, source.get());
  // While the source rows come, the window shows the crosstab as it was.
  const Snapshot snapshot(instance);
  const auto* values = static_cast<const GVRetrieveValues*>(instance->rowData->retrieveValues);
  // A source that cannot be retrieved leaves the crosstab as it is.
  // The source retrieves its own rows, also when it is a report of the crosstab style.
  const uint8_t sourceMode = source->crosstabStaticMode;
  source->crosstabStaticMode = 1;
  const int32_t retrieved = gvRetrieve(source.get(), 0, values && values->count > 0 ? values : nullptr);
  source->crosstabStaticMode = sourceMode;
  if (retrieved < 0) return 1;

  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(source.get(), &build);
  int message = outcome.message;
  int32_t rows = 0;
  if (outcome.computed && build) {
    rows = gvCrosstabShowBuild(instance, source.get(), *build, redraw, &message);
  } else {
    gvTableClearData(instance, redraw);
  }
  gvSort(instance, 0);
  gvRecalcAggregates(instance);
  gvComputeVisibleRows(instance, 0);
  // The rows the crosstab was computed from are kept for a definition changed later.
  gvCrosstabRenewSource(source.get(), instance);
  gvCrosstabDropSnapshot(instance);
  if (redraw && instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
  gvCrosstabShowMessage(instance, message);
  *result = rows;
  return 1;
}
