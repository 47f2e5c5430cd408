// Repaint scheduling: the rows in which a gob is shown, and the invalidation of
// its area there.
#include <windows.h>

#include "core/instance.h"
#include "core/screen_requests.h"
#include "core/units.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "core/band_record.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

GVRepaintObserver gObserver = nullptr;

// State bit 14: list repaints go on while redraw is off.
constexpr uint32_t kRepaintWhileRedrawOff = 0x4000u;

bool isHeaderBand(const GVInstance* instance, const GVBandRecord* band) {
  for (const GVBandRecord* header = instance->headerBands; header; header = header->next)
    if (header == band) return true;
  return false;
}

// The whole window, through the instance's screen renderer.
void invalidateWindow(GVInstance* instance, BOOL erase) {
  if (gObserver) gObserver(instance, nullptr, -1);
  if (instance->screenRenderer && instance->window) gvRequestInvalidate(instance, instance->window, nullptr, erase);
}

// The client strip of a shown detail row, across the window and two pixels over its edges,
// which holds every gob's rectangle in that row with its border and focus frame (both panes
// of a split view); false where no such strip is known: a row not shown, several rows a
// detail line, a nested report (its rows are drawn in its parent's window).
bool detailRowStrip(const GVInstance* instance, int32_t row, RECT* strip) {
  const GVTableData* table = instance->rowData;
  if (!table || row < 0 || row < table->firstShownRow || row > table->lastShownRow || instance->rowsPerDetail > 1 ||
      (instance->modeFlags & GV_MODE_NESTED_CHILD) || instance->clientWidth < 1)
    return false;
  const int32_t height = gvRowHeight(table, row);
  if (height < 1) return false;
  const int32_t top = gvReportToClientY(instance, instance->detailBand, gvRowYOffset(table, row), 1);
  *strip = {0, top - 2, instance->clientWidth, top + height + 2};
  return true;
}

// The area of a gob in one row: the row's strip of the window for a shown detail row, else
// the window's client area, which holds every rectangle of the gob.
void invalidateGobRow(GVInstance* instance, const GVGobRecord* gob, int32_t row, bool detail) {
  if (instance->stateFlags & GV_STATE_REDRAW_OFF) return;  // no invalidation while redraw is off
  if (gObserver) gObserver(instance, gob, row);
  if (!instance->screenRenderer || !instance->window) return;
  RECT strip;
  const bool inRow = detail && detailRowStrip(instance, row, &strip);
  gvRequestInvalidate(instance, instance->window, inRow ? &strip : nullptr, FALSE);
}

}  // namespace

void gvSetRepaintObserver(GVRepaintObserver observer) { gObserver = observer; }

void gvInvalidateGob(GVInstance* instance, GVGobRecord* gob, int32_t row, int border) {
  (void)border;  // the row's strip holds the border of every gob in the row
  if (!instance || !gob) return;
  const GVBandRecord* band = gob->band;
  GVTableData* table = instance->rowData;
  const int32_t rows = table && table->primary ? table->primary->rowCount : 0;
  const int32_t firstShown = table ? table->firstShownRow : 0;
  const int32_t lastShown = table ? table->lastShownRow : -1;
  const int32_t savedRow = instance->evalRow;
  const bool detail = band && band == instance->detailBand;
  auto repaintRow = [&](int32_t r) {
    instance->evalRow = r;  // position expressions evaluate for the row
    invalidateGobRow(instance, gob, r, detail);
  };
  if (detail) {
    if (rows <= 0) return;
    if (row < 0) {
      if (lastShown < 0) return;
      const int32_t last = lastShown < rows - 1 ? lastShown : rows - 1;
      for (int32_t r = firstShown < 0 ? 0 : firstShown; r <= last; ++r) repaintRow(r);
    } else {
      repaintRow(row < rows ? row : rows - 1);
    }
  } else if (band &&
             (isHeaderBand(instance, band) || band == instance->backgroundBand || band == instance->foregroundBand)) {
    repaintRow(firstShown);
  } else if (band && band == instance->footerBand) {
    repaintRow(lastShown);
  } else if (band && band == instance->summaryBand) {
    invalidateWindow(instance, FALSE);
    return;
  } else {
    invalidateWindow(instance, TRUE);  // group header and trailer bands
    return;
  }
  instance->evalRow = savedRow;
}

void gvInvalidateGobList(GVInstance* instance, const GVExprDependency* list, int32_t row) {
  if (!instance) return;
  const GVTableData* table = instance->rowData;
  if ((instance->stateFlags & GV_STATE_REDRAW_OFF) && !(instance->stateFlags & kRepaintWhileRedrawOff) &&
      !(table && table->blobCount > 0))
    return;
  for (const GVExprDependency* entry = list; entry; entry = entry->next) {
    if (entry->flags & GV_DEP_OTHER_ROW) invalidateWindow(instance, FALSE);
    gvInvalidateGob(instance, entry->gob, row, 1);
  }
}
