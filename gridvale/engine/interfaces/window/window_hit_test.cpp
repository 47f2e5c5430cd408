#include "interfaces/window/window_hit_internal.h"

#include "gobs/gob_record.h"
#include "layout/units.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"

namespace {

int32_t bandPixels(GVInstance* instance, const GVBandRecord* band) {
  return band ? gvUnitsToPixelsY(instance, band->height) : 0;
}

int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

int32_t firstShownRow(const GVInstance* instance) {
  const int32_t rows = primaryRows(instance);
  return instance->topRow > 0 && instance->topRow < rows ? instance->topRow : 0;
}

int32_t clientHeight(const GVInstance* instance) {
  RECT client = {};
  if (instance->window && GetClientRect(instance->window, &client)) return client.bottom;
  return instance->clientHeight;
}

// Where the rows start, scrolled to the first row shown.
int32_t rowsTop(GVInstance* instance) {
  const int32_t top = instance->report ? instance->report->HeaderHeight() : 0;
  return top - gvRowYOffset(instance->rowData, firstShownRow(instance));
}

int32_t rowsBottom(GVInstance* instance) {
  const int32_t rows = primaryRows(instance);
  if (rows <= 0) return rowsTop(instance) + gvRowYOffset(instance->rowData, 0);
  return rowsTop(instance) + gvRowYOffset(instance->rowData, rows - 1) +
         gvRowHeight(instance->rowData, rows - 1);
}

// The topmost visible object of the band at the point, evaluated for the row.
GVGobRecord* objectAt(GVInstance* instance, GVBandRecord* band, int32_t row, int32_t x, int32_t y) {
  GVGridvale* report = instance->report;
  if (!band || !report) return nullptr;
  const int32_t saved = instance->evalRow;
  instance->evalRow = row >= 0 ? row : 0;
  const int32_t top = gvWndBandClientTop(instance, band);
  GVGobRecord* found = nullptr;
  for (GVGobRecord* record = band->firstGob; record; record = record->next) {
    if (!report->FindGob(record) || !gvGobIsVisible(instance, record)) continue;
    RECT rect;
    report->GobRect(record, &rect, 0);
    if (rect.left < 0 && rect.right < 0) continue;
    const int32_t left = gvReportToClientX(instance, 0, rect.left, 0);
    const int32_t right = left + (rect.right - rect.left);
    if (x >= left && x < right && y >= top + rect.top && y < top + rect.bottom) found = record;
  }
  instance->evalRow = saved;
  return found;
}

}  // namespace

int32_t gvWndBandClientTop(GVInstance* instance, const GVBandRecord* band) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!band || !report) return 0;
  if (band == instance->detailBand) return rowsTop(instance);
  if (band == instance->summaryBand) return rowsBottom(instance);
  if (band == instance->footerBand) return clientHeight(instance) - bandPixels(instance, band) - 1;
  for (GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next)
    if (header->Record() == band) return report->HeaderHeightBefore(header);
  return 0;
}

int gvWndHitTest(GVInstance* instance, int32_t x, int32_t y, GVWndHit* hit) {
  *hit = {nullptr, -1, nullptr};
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report || y < 0 || y >= clientHeight(instance)) return 0;
  const int32_t rows = primaryRows(instance);
  const int32_t first = firstShownRow(instance);
  GVBandRecord* footer = instance->footerBand;
  GVBandRecord* band = nullptr;
  int32_t row = rows > 0 ? first : -1;
  if (footer && y >= gvWndBandClientTop(instance, footer)) {
    band = footer;
  } else if (y < report->HeaderHeight()) {
    for (GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next)
      if (y < report->HeaderHeightBefore(header->next)) {
        band = header->Record();
        break;
      }
  } else if (y < rowsBottom(instance)) {
    band = instance->detailBand;
    const int32_t top = rowsTop(instance);
    for (int32_t r = first; r < rows; ++r) {
      const int32_t start = top + gvRowYOffset(instance->rowData, r);
      if (y >= start && y < start + gvRowHeight(instance->rowData, r)) {
        row = r;
        break;
      }
    }
  } else if (instance->summaryBand &&
             y < rowsBottom(instance) + bandPixels(instance, instance->summaryBand)) {
    band = instance->summaryBand;
    row = rows - 1;
  } else {
    band = instance->backgroundBand ? instance->backgroundBand : nullptr;
  }
  hit->band = band;
  hit->row = row;
  hit->object = objectAt(instance, band, row, x, y);
  if (!hit->object && instance->foregroundBand) hit->object = objectAt(instance, instance->foregroundBand, row, x, y);
  return hit->object ? 1 : 0;
}
