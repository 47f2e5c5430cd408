#include "rowdata/visible_rows.h"

#include "core/instance.h"
#include "expr/agg.h"
#include "core/units.h"
#include "core/band_record.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

const GVRowLayout* layoutAt(const GVTableData* data, int32_t row) {
  return gvRowOwnLayout(data, data->primary->RowAt(row));
}

// Rows not laid out yet stand where their place puts them.
int32_t yAt(const GVTableData* data, int32_t row) { return gvRowYOffset(data, row); }

int32_t heightAt(const GVTableData* data, int32_t row) { return gvRowHeight(data, row); }

uint32_t sectionAt(const GVTableData* data, int32_t row) {
  const GVRowLayout* layout = layoutAt(data, row);
  return layout ? layout->sectionKey : 0;
}

int32_t rowCount(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t detailPixels(const GVInstance* instance) {
  return instance->detailBand ? gvUnitsToPixelsY(instance, instance->detailBand->height) : 0;
}

// The run of rows sharing the row's y, walked toward `limit`: the outer row of the run
// and the shown row (height above 0) of the run nearest the outer row, or -1.
void rowRun(const GVTableData* data, int32_t row, int32_t limit, int32_t* outer, int32_t* shown) {
  const int32_t y = yAt(data, row);
  *outer = row;
  *shown = heightAt(data, row) >= 1 ? row : -1;
  const int32_t step = row <= limit ? 1 : -1;
  for (int32_t r = row; r != limit;) {
    r += step;
    if (yAt(data, r) != y) break;
    *outer = r;
    if (heightAt(data, r) > 0) *shown = r;
  }
}

// The scroll position in pixels: the y of the instance's top row.
int32_t scrollPosition(const GVInstance* instance) {
  const int32_t rows = rowCount(instance);
  if (rows <= 0 || instance->topRow <= 0) return 0;
  const int32_t top = instance->topRow < rows ? instance->topRow : rows - 1;
  return yAt(instance->rowData, top);
}

}  // namespace

int32_t gvDetailAreaHeight(const GVInstance* instance) {
  if (!instance) return 0;
  int32_t height = instance->clientHeight;
  for (const GVBandRecord* band = instance->headerBands; band; band = band->next)
    height -= gvUnitsToPixelsY(instance, band->height);
  if (instance->footerBand) height -= gvUnitsToPixelsY(instance, instance->footerBand->height);
  return height > 0 ? height : 0;
}

int32_t gvRowPosition(GVInstance* instance, int32_t row, GVRowPositionRecord* record) {
  if (record) {
    *record = GVRowPositionRecord{row, -1, -1, -1, -1, -1, 0, 0, 0, -1};
  }
  const int32_t rows = rowCount(instance);
  if (rows <= 0 || row < 0 || row >= rows) return -1;
  const GVTableData* data = instance->rowData;
  const int32_t y = yAt(data, row);
  if (!record) return y;
  rowRun(data, row, 0, &record->runFirst, &record->shownBefore);
  rowRun(data, row, rows - 1, &record->runLast, &record->shownAfter);
  record->y = record->finalY = y;
  const int32_t first = record->runFirst;
  const int32_t before = first > 0 ? first - 1 : first;
  if (sectionAt(data, first) != sectionAt(data, before)) record->newSection = 1;
  return y;
}

int32_t gvFirstRowBelow(GVInstance* instance, int32_t y) {
  const int32_t rows = rowCount(instance);
  if (rows <= 0) return 0;
  const GVTableData* data = instance->rowData;
  const int32_t offset = y > 0 ? y : 0;
  int32_t low = 0, high = rows - 1, candidate = rows;
  while (low <= high) {
    const int32_t middle = (low + high) >> 1;
    if (yAt(data, middle) > offset) {
      candidate = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return candidate;
}

int32_t gvRowAtPosition(GVInstance* instance, int32_t y) {
  const int32_t rows = rowCount(instance);
  if (rows <= 0) return 0;
  int32_t low = 0, high = rows - 1, last = 0;
  while (low <= high) {
    const int32_t middle = (low + high) >> 1;
    last = middle;
    const int32_t position = gvRowPosition(instance, middle, nullptr);
    if (position == y) break;
    if (position > y) {
      high = middle - 1;
      last = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  if (last < 0) last = 0;
  if (last >= rows) last = rows - 1;
  GVRowPositionRecord record;
  gvRowPosition(instance, last, &record);
  return record.shownBefore > record.runFirst ? record.shownBefore : record.runFirst;
}

namespace {

// The row the search of gvRowAtPosition finds at `scroll` when the row shown first
// before still stands there: it begins its line (the row before it is above) and takes
// room, so whichever row of the line the search meets, its answer is this row. Row
// positions only grow from row to row, as the searches take them.
bool stillFirstAt(const GVTableData* data, int32_t row, int32_t rows, int32_t scroll) {
  if (row < 0 || row >= rows || yAt(data, row) != scroll || heightAt(data, row) < 1) return false;
  return row == 0 || yAt(data, row - 1) < scroll;
}

// The answer of gvFirstRowBelow for `offset` found next to the last row shown before:
// the first row below the shown ones is one or two rows after it (a row cut by the
// area's bottom still begins within it). -1 when none of those rows is the answer.
int32_t firstRowBelowNear(const GVTableData* data, int32_t lastShown, int32_t rows, int32_t offset) {
  const int32_t from = lastShown > 1 ? lastShown : 1;
  if (from > rows) return -1;
  // Each row's y is read once: the row before a candidate is the one read last.
  bool beforeWithin = yAt(data, from - 1) <= offset;
  for (int32_t candidate = from; candidate <= lastShown + 3 && candidate <= rows; ++candidate) {
    if (candidate == rows) return beforeWithin ? candidate : -1;
    const bool within = yAt(data, candidate) <= offset;
    if (beforeWithin && !within) return candidate;
    beforeWithin = within;
  }
  return -1;
}

}  // namespace

void gvComputeVisibleRows(GVInstance* instance, int force) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return;
  const int32_t oldFirst = data->firstShownRow, oldLast = data->lastShownRow;
  const int32_t rows = rowCount(instance);
  if (rows <= 0) {
    data->firstShownRow = data->lastShownRow = -1;
  } else {
    const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
    const int32_t scroll = scrollPosition(instance);
    const int32_t area = gvDetailAreaHeight(instance);
    // The rows shown before are checked first: while rows are added below them (a
    // retrieve's fetch) they are the answer of both searches, found in a few steps.
    int32_t first = stillFirstAt(data, oldFirst, rows, scroll) ? oldFirst : gvRowAtPosition(instance, scroll);
    int32_t last;
    if (first >= rows) {
      first = last = rows - 1;
    } else {
      const int32_t h = detailPixels(instance);
      last = h == 0 ? rows - 1 : first + (area / h) * perDetail + 1;
      // Rows that take no room (those under a collapsed tree node) do not count against
      // the area: every row that begins within it is a candidate.
      const int32_t offset = scroll + area > 0 ? scroll + area : 0;
      int32_t below = firstRowBelowNear(data, oldLast, rows, offset);
      if (below < 0) below = gvFirstRowBelow(instance, scroll + area);
      if (below - 1 > last) last = below - 1;
      if (last > rows - 1) last = rows - 1;
      while (first < last && last - first >= perDetail) {
        const int32_t bottom = yAt(data, last) + (h > 0 ? h : heightAt(data, last));
        if (bottom <= scroll + area) break;
        --last;
      }
    }
    data->firstShownRow = first;
    data->lastShownRow = last;
  }
  if (force || data->firstShownRow != oldFirst || data->lastShownRow != oldLast) gvEvaluatePageAggregates(instance);
}
