// Report geometry answered by the report object: header heights, gob heights,
// rectangles and border room, the getters over gob objects, and the gob counts.
#include "model/geometry.h"

#include <windows.h>

#include "core/instance.h"
#include "gobs/gob_objects.h"
#include "model/layout_state.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Accepts null, which lets GobRect ask before it has checked the record.
bool sizedToDisplay(const GVGobRecord* record) { return record && (record->flags & GV_GOB_FLAG_SIZETODISPLAY); }

// Answers 0 as long as the instance has no layout state, that is, when no display size has been
// stored.
int32_t displayWidth(const GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state ? state->displayWidth : 0;
}

int32_t displayHeight(const GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state ? state->displayHeight : 0;
}

// The number of rows in the primary buffer, or 0 when the instance, its row data or the buffer is
// absent. Valid rows run from 0 to one below this.
int32_t primaryRows(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The height a header band contributes: its computed height when it sizes itself,
// else its design height, in pixels, plus the line below it.
int32_t headerContribution(const GVInstance* instance, const GVHeaderBand* band) {
  // A band without a record adds nothing, not even the pixel for the line. Otherwise a band of 20
  // pixels contributes 21.
  const GVBandRecord* record = band ? band->Record() : nullptr;
  if (!record) return 0;
  const int32_t units = record->autoSize ? gvBandComputedHeight(instance, record) : record->height;
  return gvUnitsToPixelsY(instance, units) + 1;
}

// The state's cached values are valid while the gob's band is prepared for a row.
bool cacheInUse(const GVGobState* state) { return state && (state->flags & GV_GOBSTATE_VALID); }

}  // namespace

// Stores the display size that gobs flagged as sized to the display use in place of their own.
// Both values are limited to the 16-bit range of the state's fields: -5 becomes 0 and 40000
// becomes 32767.
void GVGridvale::SetDisplaySize(int width, int height) {
  GVLayoutState* state = gvLayoutState(instance_);
  if (!state) return;
  auto clamp16 = [](int v) { return static_cast<int16_t>(v < 0 ? 0 : v > 32767 ? 32767 : v); };
  state->displayWidth = clamp16(width);
  state->displayHeight = clamp16(height);
}

// --- header bands ----------------------------------------------------------------------------

GVHeaderBand* GVGridvale::FindHeaderBand(int number) const {
  // Callers count header bands from 1 while headerIndex counts from 0, so number 1 finds the band
  // with index 0. Null means there is no such band.
  for (GVHeaderBand* band = firstHeader_; band; band = band->next)
    if (band->Record() && band->Record()->headerIndex + 1 == number) return band;
  return nullptr;
}

// With bands of 20, 30 and 40 pixels the total is 21 + 31 + 41 = 93. The sum is kept in 32 bits
// and narrowed at the return.
int16_t GVGridvale::HeaderHeight() const {
  int32_t total = 0;
  for (GVHeaderBand* band = firstHeader_; band; band = band->next) total += headerContribution(instance_, band);
  return static_cast<int16_t>(total);
}

// Adds up the bands above stop, without stop itself. If stop is null or not in the list, the loop
// runs to the end and the result equals HeaderHeight.
int16_t GVGridvale::HeaderHeightBefore(const GVHeaderBand* stop) const {
  int32_t total = 0;
  for (GVHeaderBand* band = firstHeader_; band && band != stop; band = band->next)
    total += headerContribution(instance_, band);
  return static_cast<int16_t>(total);
}

int16_t GVGridvale::HeaderHeightAfter(const GVHeaderBand* start) const {
  // Walks to start first and begins adding with the band after it. A null or unknown start ends
  // the walk at null and gives 0, unlike HeaderHeightBefore, which gives the full height.
  GVHeaderBand* band = firstHeader_;
  while (band && band != start) band = band->next;
  if (!band) return 0;
  int32_t total = 0;
  for (band = band->next; band; band = band->next) total += headerContribution(instance_, band);
  return static_cast<int16_t>(total);
}

// --- gob heights -------------------------------------------------------------------------------

int32_t GVGridvale::GobAutoHeightAtRow(GVGobRecord* record, GVPaintContext* paint, int32_t row) {
  if (!record || !instance_) return 0;
  // A gob that does not size its height goes to GobHeightAtRow. That method calls back here just
  // for gobs with the flag, so the two cannot loop.
  if (!(record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) return GobHeightAtRow(record, paint, row, 1, 0);
  GVGobState* state = gvGobState(record);
  // The kept height is not tied to the row argument. It may be used because cached values count as
  // valid only while the band is prepared for a row, so whoever moves to another row must end that
  // validity.
  if (cacheInUse(state) && (state->flags & GV_GOBSTATE_AUTOHEIGHT)) return state->autoHeight;
  if (!FindGob(record)) return 0;
  const int32_t height = gvGobAutoHeight(instance_, paint, record, row);
  // A measurement that failed is not kept: the next call measures again.
  if (height == -1) return 0;
  // Outside a prepared band the height is returned but not kept, since nothing would say which row
  // it belongs to.
  if (cacheInUse(state)) {
    state->autoHeight = height;
    state->flags |= GV_GOBSTATE_AUTOHEIGHT;
  }
  return height;
}

int32_t GVGridvale::GobHeightAtRow(GVGobRecord* record, GVPaintContext* paint, int32_t row, int autoSize,
                                   int /*extra*/) {
  if (!record || !instance_) return 0;
  // A gob sized to the display ignores the row and its own height, so this test precedes the
  // others.
  if (sizedToDisplay(record)) return displayHeight(instance_);
  if (autoSize && (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) {
    int32_t at = row;
    // With several rows in one detail, a column shows the row at its own distance from the first.
    // For row 4 and rowInDetail 1 the height is measured at row 5. The cast is valid because the
    // kind was checked.
    if (record->kind == GV_GOB_COLUMN) at += reinterpret_cast<const GVColumnGobRecord*>(record)->rowInDetail;
    const GVBand* band = FindBand(record->band);
    const bool headerText = record->kind == GV_GOB_TEXT && band && band->IsKind(GV_BAND_HEADER);
    // Measuring needs an existing row: with 5 rows, row 5 is past the end and the height is 0.
    // Text in a header band is the exception, so headings keep their height in an empty report.
    if (at < primaryRows(instance_) || headerText) return GobAutoHeightAtRow(record, paint, at);
    return 0;
  }
  if (!FindGob(record)) return 0;
  return gvGobHeightAtRow(instance_, paint, record, row);
}

// --- rectangles --------------------------------------------------------------------------------

void GVGridvale::GobRect(GVGobRecord* record, RECT* rect, int16_t offset) {
  if (!rect) return;
  // The display rectangle starts at 0, 0 and ignores the offset. The test comes before the null
  // check, which sizedToDisplay allows.
  if (sizedToDisplay(record)) {
    *rect = {0, 0, displayWidth(instance_), displayHeight(instance_)};
    return;
  }
  // All sides at -1 mark a gob that is null or not part of this report, which differs from an
  // empty rectangle at the origin.
  if (!record || !instance_ || !FindGob(record)) {
    *rect = {-1, -1, -1, -1};
    return;
  }
  int32_t values[4];
  // The values are used as left, top, right and height: the third goes into the rectangle
  // unchanged, while the fourth is added to the top.
  gvGobRectValues(instance_, record, values);
  int32_t top = values[1];
  // Positions in the detail band are relative to their row, so the y offset of the current row is
  // added if that row exists. With a gob top of 5, a row offset of 100, an offset of 3 and a
  // height of 20, the rectangle runs from 108 to 128.
  if (record->band && record->band == instance_->detailBand) {
    const int32_t row = instance_->evalRow;
    GVTableData* data = instance_->rowData;
    if (row >= 0 && row < primaryRows(instance_)) top += gvRowYOffset(data, row);
  }
  top += offset;
  *rect = {values[0], top, values[2], top + values[3]};
}

void GVGridvale::GobObjectRect(GVGob* gob, RECT* rect, int16_t offset) {
  if (!gob || !rect) return;
  GobRect(gob->Record(), rect, offset);
}

void GVGridvale::InflateForBorder(GVGobRecord* record, RECT* rect) {
  if (!rect) return;
  // An unknown gob counts as border kind 0, which leaves the rectangle as it is.
  const int kind = record && FindGob(record) ? gvGobBorderKind(instance_, record) : 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  // The amounts are added to the sides, so negative values on the left and top enlarge the
  // rectangle. Kind 1 is lopsided: 10, 10, 50, 30 becomes 9, 9, 54, 34.
  switch (kind) {
    case 1:
      left = top = -1;
      right = bottom = 4;
      break;
    case 2:
      left = top = -1;
      right = bottom = 1;
      break;
    case 3: {
      // The frame sizes are asked from Windows at each call, so the room follows the system's
      // current window frame.
      const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
      left = -frameX;
      top = -frameY;
      right = frameX;
      bottom = frameY;
      break;
    }
    case 4:
      // Kind 4 needs room below the gob and nowhere else.
      bottom = 2;
      break;
    case 5:
    case 6:
      left = top = -2;
      right = bottom = 2;
      break;
    default:
      break;
  }
  rect->left += left;
  rect->top += top;
  rect->right += right;
  rect->bottom += bottom;
}

// --- getters over gob objects --------------------------------------------------------------------

int32_t GVGridvale::GobX(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || sizedToDisplay(record)) return 0;
  return gvGobX(instance_, record);
}

int32_t GVGridvale::GobY(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  if (sizedToDisplay(record)) return displayHeight(instance_);
  return gvGobY(instance_, record);
}

int32_t GVGridvale::GobWidth(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || sizedToDisplay(record)) return 0;
  return gvGobWidth(instance_, record);
}

int32_t GVGridvale::GobXAtRow(GVGob* gob, GVPaintContext* paint, int32_t row) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || sizedToDisplay(record)) return 0;
  return gvGobXAtRow(instance_, paint, record, row);
}

int32_t GVGridvale::GobYAtRow(GVGob* gob, GVPaintContext* paint, int32_t row) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || sizedToDisplay(record)) return 0;
  return gvGobYAtRow(instance_, paint, record, row);
}

int32_t GVGridvale::GobWidthAtRow(GVGob* gob, GVPaintContext* paint, int32_t row, int /*flag*/) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record) return 0;
  if (sizedToDisplay(record)) return displayWidth(instance_);
  const GVGobState* state = gvGobState(record);
  // A width kept for the prepared row is preferred. This method just reads it; on a miss the width
  // is worked out and not stored here.
  if (cacheInUse(state) && (state->flags & GV_GOBSTATE_WIDTH)) return state->width;
  return gvGobWidthAtRow(instance_, paint, record, row);
}

int32_t GVGridvale::GobDefaultX(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  // The design position is answered even for a gob sized to the display, since it describes the
  // definition and not the place on screen.
  return record ? gvGobDesignX(instance_, record) : 0;
}

int32_t GVGridvale::GobDefaultWidth(GVGob* gob) {
  GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || sizedToDisplay(record)) return 0;
  return gvGobDesignWidth(instance_, record);
}

int GVGridvale::CountGobsOfKind(int kind) const {
  int count = 0;
  // Walks the gob chain of one band. A null band counts as empty, and a gob without a record is
  // passed over.
  auto countIn = [&](const GVBand* band) {
    for (GVGob* gob = band ? band->FirstGob() : nullptr; gob; gob = gob->next)
      if (gob->Record() && gob->Record()->kind == kind) ++count;
  };
  for (GVHeaderBand* band = firstHeader_; band; band = band->next) countIn(band);
  countIn(detail_);
  countIn(summary_);
  countIn(footer_);
  countIn(background_);
  countIn(foreground_);
  // Groups hold their bands separately from the fixed ones, so their headers and trailers are
  // counted in a pass of their own.
  for (GVGroup* group = firstGroup_; group; group = group->next) {
    countIn(group->Header());
    countIn(group->Trailer());
  }
  return count;
}

GVGobState* GVGridvale::EnsureObjectState(GVGobRecord* record) { return gvEnsureGobState(instance_, record); }
