#include "interfaces/window/window_hit_internal.h"

#include "core/instance.h"
#include "core/gob_record.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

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

// A band's height in pixels as the layout takes it (an auto-sized band's measured one).
int32_t laidOutPixels(GVInstance* instance, const GVBandRecord* band) {
  return gvUnitsToPixelsY(instance, band->autoSize ? gvBandComputedHeight(instance, band) : band->height);
}

// Where a row's parts lie, relative to the top of the rows: the group headers that
// start at it, its detail, the group trailers that end after it. Without a layout
// pass over the row (or without groups) the row is its detail alone.
struct RowSpan {
  int32_t headerTop, detailTop, detailBottom, trailerBottom;
  const GVGroupRowRecord* breaks;
};

RowSpan rowSpan(GVInstance* instance, int32_t row) {
  GVTableData* data = instance->rowData;
  RowSpan span;
  span.detailTop = gvRowYOffset(data, row);
  span.detailBottom = span.detailTop + gvRowHeight(data, row);
  span.headerTop = span.detailTop;
  span.trailerBottom = span.detailBottom;
  const GVRowLayout* layout = gvRowOwnLayout(data, data->primary->RowAt(row));
  span.breaks = layout ? static_cast<const GVGroupRowRecord*>(layout->groupBreak) : nullptr;
  const GVRowLayoutExtra* extra = span.breaks ? gvRowLayoutExtra(instance, row) : nullptr;
  if (!extra) {
    span.breaks = nullptr;
    return span;
  }
  if (span.breaks->starting && extra->headerY < span.detailTop) span.headerTop = extra->headerY;
  if (span.breaks->ending && extra->trailerY >= span.detailBottom) {
    int32_t height = 0;
    for (const GVGroupNode* node = span.breaks->ending; node; node = node->next)
      if (node->record) height += laidOutPixels(instance, &node->record->trailer);
    span.trailerBottom = extra->trailerY + height;
  }
  return span;
}

// The group band of the row's span at a y relative to the top of the rows, and the
// band's own top there; null inside the detail or outside the span.
GVBandRecord* groupBandAt(GVInstance* instance, const RowSpan& span, int32_t y, int32_t* top) {
  if (!span.breaks) return nullptr;
  if (y >= span.headerTop && y < span.detailTop) {
    int32_t at = span.headerTop;
    for (const GVGroupNode* node = span.breaks->starting; node; node = node->next) {
      if (!node->record) continue;
      const int32_t height = laidOutPixels(instance, &node->record->header);
      if (y < at + height) {
        *top = at;
        return &node->record->header;
      }
      at += height;
    }
    return nullptr;
  }
  if (y < span.detailBottom || y >= span.trailerBottom) return nullptr;
  // The innermost trailer comes first.
  const GVGroupNode* nodes[64];
  int count = 0;
  for (const GVGroupNode* node = span.breaks->ending; node && count < 64; node = node->next)
    if (node->record) nodes[count++] = node;
  int32_t at = span.trailerBottom;
  for (int i = 0; i < count; ++i) at -= laidOutPixels(instance, &nodes[i]->record->trailer);
  for (int i = count - 1; i >= 0; --i) {
    const int32_t height = laidOutPixels(instance, &nodes[i]->record->trailer);
    if (y < at + height) {
      *top = at;
      return &nodes[i]->record->trailer;
    }
    at += height;
  }
  return nullptr;
}

int32_t clientHeight(const GVInstance* instance) {
  RECT client = {};
  if (instance->window && GetClientRect(instance->window, &client)) return client.bottom;
  return instance->clientHeight;
}

// Once the paint service has laid the bands out, each band keeps its client
// rectangle; before that the header bands are taken as stacked from the top.
bool bandsLaidOut(const GVInstance* instance) { return (instance->paintSwitches & GV_PAINT_BANDS_LAID_OUT) != 0; }

int32_t headersBottom(GVInstance* instance) {
  if (bandsLaidOut(instance) && instance->detailBand) return instance->detailBand->layout[1];
  return instance->report ? instance->report->HeaderHeight() : 0;
}

// Where the rows start, scrolled to the first row shown.
int32_t rowsTop(GVInstance* instance) {
  const int32_t top = headersBottom(instance);
  if (primaryRows(instance) <= 0) return top;
  return top - rowSpan(instance, firstShownRow(instance)).headerTop;
}

int32_t rowsBottom(GVInstance* instance) {
  const int32_t rows = primaryRows(instance);
  if (rows <= 0) return rowsTop(instance);
  return rowsTop(instance) + rowSpan(instance, rows - 1).trailerBottom;
}

// The header band at a client y, or null.
GVBandRecord* headerAt(GVInstance* instance, int32_t y) {
  GVGridvale* report = instance->report;
  for (GVHeaderBand* header = report->FirstHeaderBand(); header; header = header->next) {
    const GVBandRecord* band = header->Record();
    if (bandsLaidOut(instance) ? band && y >= band->layout[1] && y < band->layout[3]
                               : y < report->HeaderHeightBefore(header->next))
      return header->Record();
  }
  return nullptr;
}

// The topmost visible object of the band at the point, evaluated for the row; the
// band's own coordinates start at the client y `top`.
GVGobRecord* objectAt(GVInstance* instance, GVBandRecord* band, int32_t top, int32_t row, int32_t x, int32_t y) {
  GVGridvale* report = instance->report;
  if (!band || !report) return nullptr;
  const int32_t saved = instance->evalRow;
  instance->evalRow = row >= 0 ? row : 0;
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

int gvWndIsGroupBand(const GVInstance* instance, const GVBandRecord* band) {
  for (const GVGroupRecord* group = instance->groups; group; group = group->next)
    if (band == &group->header || band == &group->trailer) return 1;
  return 0;
}

int32_t gvWndBandClientTop(GVInstance* instance, const GVBandRecord* band) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!band || !report) return 0;
  if (band == instance->detailBand) return rowsTop(instance);
  if (band == instance->summaryBand) return rowsBottom(instance);
  if (bandsLaidOut(instance) && !gvWndIsGroupBand(instance, band)) return band->layout[1];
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
  int32_t bandTop = 0;  // the client y where the band's coordinates start
  int32_t row = rows > 0 ? first : -1;
  if (footer && y >= gvWndBandClientTop(instance, footer)) {
    band = footer;
  } else if (y < headersBottom(instance)) {
    band = headerAt(instance, y);
  } else if (y < rowsBottom(instance) &&
             (!bandsLaidOut(instance) || !instance->detailBand || y < instance->detailBand->layout[3])) {
    band = instance->detailBand;
    const int32_t top = rowsTop(instance);
    bandTop = top;
    for (int32_t r = first; r < rows; ++r) {
      const RowSpan span = rowSpan(instance, r);
      if (y < top + span.headerTop || y >= top + span.trailerBottom) continue;
      row = r;
      int32_t groupTop = 0;
      if (GVBandRecord* group = groupBandAt(instance, span, y - top, &groupTop)) {
        band = group;
        bandTop = top + groupTop;
      }
      break;
    }
  } else if (instance->summaryBand && y < rowsBottom(instance) + bandPixels(instance, instance->summaryBand)) {
    band = instance->summaryBand;
    row = rows - 1;
  } else {
    band = instance->backgroundBand ? instance->backgroundBand : nullptr;
  }
  if (band && band != instance->detailBand && !gvWndIsGroupBand(instance, band))
    bandTop = gvWndBandClientTop(instance, band);
  hit->band = band;
  hit->row = row;
  hit->object = objectAt(instance, band, bandTop, row, x, y);
  if (!hit->object && instance->foregroundBand)
    hit->object = objectAt(instance, instance->foregroundBand, 0, row, x, y);
  return hit->object ? 1 : 0;
}
