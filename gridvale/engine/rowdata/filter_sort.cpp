// The filter: its text, its run over the primary buffer, and the rows it brings back.
#include "rowdata/filter_sort.h"

#include <wchar.h>

#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_pool.h"
#include "expr/syntax_context.h"
#include "rowdata/control_requests.h"
#include "rowdata/group_breaks.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The blob value record keeps the index of its row in its first word.
struct BlobHead {
  int32_t rowIndex;
};

void bumpChangeCount(void** row) {
  if (GVRowHeader* header = gvRowHeader(row)) ++header->changeCount;
}

GVFilterBuffer* filterBufferOf(GVInstance* instance, GVTableData* data) {
  if (!data->filter) data->filter = new (std::nothrow) GVFilterBuffer(instance, data);
  if (data->filter) data->filter->Attach(instance, data);
  return data->filter;
}

// Blob values of a row learn the row's new index in the primary buffer.
void renumberBlobs(GVTableData* data, void** row, int32_t index) {
  if (!row || data->blobCount == 0) return;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (data->columns[c].IsBlob())
      if (auto* blob = static_cast<BlobHead*>(row[c])) blob->rowIndex = index;
}

// Marks the filter run whose string comparisons go code unit by code unit.
class ExactComparison {
 public:
  explicit ExactComparison(bool on) : saved_(gvSetFilterComparesExactly(on ? 1 : 0)) {}
  ~ExactComparison() { gvSetFilterComparesExactly(saved_); }
  ExactComparison(const ExactComparison&) = delete;
  ExactComparison& operator=(const ExactComparison&) = delete;

 private:
  int saved_;
};

}  // namespace

int gvSetFilterText(GVInstance* instance, const wchar_t* text) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return -1;
  // Without a text the user is asked through the control's filter dialog; a report
  // without a control, or one that suppresses dialogs, has nobody to ask.
  wchar_t* asked = nullptr;
  if (!text) {
    asked = gvRequestFilterText(instance);
    if (!asked || !gvIsKnownInstance(instance)) return -1;
    data = instance->rowData;
    text = asked;
  }
  std::wstring source(text);
  if (asked) {
    KcPoolFree(instance->pool, asked);
    text = nullptr;
  }
  GVExprNode* expression = nullptr;
  uint32_t marker = 0;
  if (!source.empty()) {
    size_t end = source.find_last_not_of(L' ');
    if (end != std::wstring::npos && end >= 2 && source.compare(end - 2, 3, L" \\s") == 0) {
      source.resize(end - 2);
      marker = 1;
    }
    if (!instance->exprContext) return -1;
    expression = gvExprCompile(instance, source.c_str(), GV_EXPR_VALUE_BOOLEAN, 1);
    if (!expression) return -1;
  }
  GVFilterBuffer* filter = filterBufferOf(instance, data);
  if (!filter) {
    gvExprFreeTree(instance->pool, expression);
    return -1;
  }
  if (filter->filterExpression) gvExprFreeTree(instance->pool, filter->filterExpression);
  filter->filterExpression = expression;
  filter->filterPending = 1;
  filter->filterMarker = marker;
  instance->stateFlags |= GV_FILTER_SORT_CHANGED;
  return 0;
}

int32_t gvFilter(GVInstance* instance, int acceptPending, int redraw) {
  (void)acceptPending;  // a window-less report has no editor with pending text
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return data && data->filter ? data->filter->rowCount : 0;
  GVFilterBuffer* filter = filterBufferOf(instance, data);
  if (!filter) return 0;
  const bool queryMode = (instance->stateFlags & GV_STATE_QUERY_MODE) != 0;
  instance->stateFlags &= ~GV_STATE_QUERY_MODE;
  ++instance->changeCount;
  GVDataBuffer* primary = data->primary;
  bool moved = false;
  bool resort = false;

  if (filter->filterPending && filter->rowCount > 0) {
    const int32_t missing = primary->rowCount + filter->rowCount + 1 - primary->capacity;
    if (missing > 0) primary->Grow(missing);
    for (int32_t r = 0; r < filter->rowCount; ++r) {
      void** row = filter->rows[r];
      bumpChangeCount(row);
      if (primary->AppendRow(row) < 0) break;
      renumberBlobs(data, row, primary->rowCount - 1);
      filter->rows[r] = nullptr;
    }
    filter->rowCount = 0;
    moved = true;
    if (data->sortCriteria) resort = true;
  }

  if (const GVExprNode* expression = filter->filterExpression) {
    ExactComparison exact(filter->filterMarker != 0);
    // Rows that fail go to the filter buffer from the last row to the first; the rows
    // that stay close up in one pass.
    const int32_t count = primary->rowCount;
    std::vector<uint8_t> keep(static_cast<size_t>(count), 1);
    GVEvalContext context;
    for (int32_t r = count - 1; r >= 0; --r) {
      gvEvalContextInit(&context, instance, r, GV_EVAL_PRIMARY);
      if (gvEvalBoolean(expression, &context) == 1) continue;
      keep[static_cast<size_t>(r)] = 0;
      void** row = primary->rows[r];
      bumpChangeCount(row);
      filter->AppendRow(row);
      moved = true;
    }
    int32_t to = 0;
    for (int32_t r = 0; r < count; ++r) {
      if (!keep[static_cast<size_t>(r)]) continue;
      void** row = primary->rows[r];
      if (to != r) renumberBlobs(data, row, to);
      primary->rows[to++] = row;
    }
    for (int32_t r = to; r < count; ++r) primary->rows[r] = nullptr;
    primary->rowCount = to;
  }

  if (filter->rowCount == 0 && filter->rows) {
    KcPoolFree(instance->pool, filter->rows);
    filter->rows = nullptr;
    filter->capacity = 0;
  }
  if (resort && primary->rowCount > 0) {
    gvSort(instance, redraw);
  } else if (redraw && instance->presentationStyle != GV_PRESENTATION_RICHTEXT && instance->report) {
    gvRequestLayout(instance);
  }
  gvComputeVisibleRows(instance, 0);
  gvRecalcAggregates(instance);
  filter->filterPending = 0;
  if (queryMode) instance->stateFlags |= GV_STATE_QUERY_MODE;
  if (moved) data->flags |= GV_TABLE_ROWS_CHANGED;
  return filter->rowCount;
}
