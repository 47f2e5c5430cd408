// Band placement of a nested child inside its object (styles/nested_layout.h).
#include "styles/nested_layout.h"

#include <algorithm>
#include <climits>

#include "core/instance.h"
#include "model/layout_state.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"

namespace {

// The last step of every band: clamped to the paint's clip box, its region made from
// one pixel above the top (mirrored on a right-to-left device; the rectangle is not)
// and both kept in the band, the rectangle relative to the child's top origin.
void finishBand(GVBandRecord* band, RECT area, const GVNestedPlacement& in) {
  if (!band) return;
  area.left = std::max(area.left, in.clipBox.left);
  area.right = std::min(area.right, in.clipBox.right);
  area.top = std::max(area.top, in.clipBox.top);
  area.bottom = std::min(area.bottom, in.clipBox.bottom);
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  RECT region = {area.left, area.top - 1, area.right, area.bottom};
  if (in.rightToLeft) {
    const LONG axis = in.rootClientWidth + in.rootOriginX;
    region = {axis - area.right, region.top, axis - area.left, region.bottom};
  }
  if (band->clipRegion) DeleteObject(band->clipRegion);
  band->clipRegion = CreateRectRgn(region.left, region.top, region.right, region.bottom);
  band->layout[0] = area.left;
  band->layout[1] = area.top - in.topOrigin;
  band->layout[2] = area.right;
  band->layout[3] = area.bottom - in.topOrigin;
}

// The horizontal extent every band shares.
void horizontalExtent(const GVInstance* child, const GVNestedPlacement& in, LONG* left, LONG* right) {
  *left = in.object.left;
  *right = in.object.right + 2;
  if (in.parentClip) {
    *left = std::max(*left, in.parentClip->content.left);
    *right = std::min(*right, in.parentClip->content.right);
  }
  const int16_t style = child->presentationStyle;
  if (style != 3 && style != 6) {
    if (in.rootClientWidth > 0) *right = std::min<LONG>(*right, in.rootClientWidth);
    if (*left + in.childScrollX <= 0) *left = in.childOriginX - in.childScrollX;
  }
}

}  // namespace

int gvNestedPlaceBands(GVInstance* child, const GVNestedPlacement& in, GVNestedClip* clip) {
  GVGridvale* report = child ? child->report : nullptr;
  if (!report || !clip) return 0;
  clip->object = in.object;
  horizontalExtent(child, in, &clip->content.left, &clip->content.right);
  const LONG left = clip->content.left, right = clip->content.right;
  const bool detailObject = in.inDetail != 0;
  // An object in the summary band may begin above the update box; the others have
  // their band tops raised to it (what lies above is not drawn, nothing moves).
  const LONG floor = in.inSummary ? LONG_MIN : in.update.top;
  const int32_t headers = report->HeaderHeight();
  const int32_t footer = gvBandPixels(child, child->footerBand);
  const int32_t objectHeight = in.object.bottom - in.object.top;

  // A growing object in the parent's detail stacks its headers from the bounded
  // ancestor's top, else from the update box's; every other object from its own top.
  LONG stackTop = in.object.top;
  if (detailObject && in.automaticHeight) stackTop = in.bounded ? in.boundedTop : in.update.top;
  clip->content.top = stackTop;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) {
    GVBandRecord* record = band->Record();
    const LONG top = stackTop + report->HeaderHeightBefore(band);
    const LONG shown = std::max<LONG>(top, floor);
    if (band == report->FirstHeaderBand()) clip->content.top = shown;
    finishBand(record, {left, shown, right, top + gvBandPixels(child, record)}, in);
  }

  // The footer's bottom, and the detail between the headers and the footer (its top
  // the top of the first row's strip).
  LONG footerBottom = 0, detailTop = 0, detailBottom = 0;
  if (!detailObject) {
    footerBottom = in.automaticHeight ? in.update.bottom : in.object.bottom;
    detailTop = in.object.top + headers;
    detailBottom = in.automaticHeight ? in.update.bottom - footer : in.object.bottom - footer + 1;
  } else if (!in.automaticHeight) {
    footerBottom = clip->content.top + objectHeight;
    detailTop = in.firstRowY - in.firstRowHeight - in.childScrollY;
    detailBottom = in.object.bottom - footer + 1;
  } else if (in.bounded) {
    footerBottom = in.boundedBottom;
    detailTop = in.boundedTop + headers;
    detailBottom = in.boundedBottom - footer + 1;
  } else {
    // On the child's last page the footer follows its last row, trailers and summary;
    // elsewhere it stands at the update box's bottom above the ancestors' footers.
    const bool follows = in.lastPage && in.contentEnd >= 0;
    footerBottom = follows ? in.contentEnd + footer : in.update.bottom - in.ancestorsFooter;
    detailTop = in.firstRowY - in.firstRowHeight - in.childScrollY;
    detailBottom = footerBottom - footer;
  }
  clip->content.bottom = footerBottom;
  finishBand(child->footerBand, {left, std::max<LONG>(footerBottom - footer, floor), right, footerBottom}, in);
  finishBand(child->detailBand, {left, std::max<LONG>(detailTop, floor), right, detailBottom}, in);

  // Background and foreground cover the content.
  finishBand(child->backgroundBand, clip->content, in);
  finishBand(child->foregroundBand, clip->content, in);
  return 1;
}
