#include "styles/nested_pages.h"

#include <algorithm>
#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/layout_state.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

// Where a row's block begins: at the group headers before it, else at the row.
int64_t blockTop(GVInstance* child, int32_t row) {
  const int64_t y = gvRowYOffset(child->rowData, row);
  if (row == 0) return 0;
  const GVRowLayoutExtra* extra = gvRowLayoutExtra(child, row);
  return extra && extra->headerY > 0 && extra->headerY < y ? extra->headerY : y;
}

int64_t positiveModulo(int64_t value, int64_t page) { return ((value % page) + page) % page; }

}  // namespace

namespace {

// The report whose pages `parent` prints on: the outermost report of a nested child.
const GVInstance* pageOwner(const GVInstance* parent) {
  const GVNestedContext* context = gvNestedContextOf(parent);
  return context && context->root ? context->root : parent;
}

}  // namespace

int32_t gvNestedParentPageHeight(const GVInstance* parent) {
  // A child inside a nested child lies on the pages of the outermost report.
  const GVInstance* owner = pageOwner(parent);
  if (!owner || !(owner->stateFlags & GV_STATE_PRINTING) || (owner->stateFlags & GV_STATE_PRINT_PREVIEW)) return 0;
  if ((owner->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT) || gvHasNestedParent(owner)) return 0;
  if (owner != parent && (!(parent->stateFlags & GV_STATE_PRINTING) || (parent->stateFlags & GV_STATE_PRINT_PREVIEW)))
    return 0;
  const GVLayoutState* state = gvLayoutStateIfAny(owner);
  return state && state->nestedPageHeight > 0 ? state->nestedPageHeight : 0;
}

HDC gvNestedParentPageDC(const GVInstance* parent) {
  if (gvNestedParentPageHeight(parent) <= 0) return nullptr;
  const GVLayoutState* state = gvLayoutStateIfAny(pageOwner(parent));
  return state ? state->nestedPageDC : nullptr;
}

int32_t gvNestedPageY(const GVInstance* parent, int32_t y) {
  const int32_t page = gvNestedParentPageHeight(parent);
  const GVInstance* owner = pageOwner(parent);
  if (page <= 0 || !owner->detailBand) return 0;
  const int64_t at = static_cast<int64_t>(y) - owner->detailBand->layout[1] + owner->verticalPosition;
  return static_cast<int32_t>(positiveModulo(at, page));
}

int32_t gvNestedRowsPageY(GVInstance* parent, GVGobRecord* object, int32_t row, int32_t childHeader) {
  const int32_t page = gvNestedParentPageHeight(parent);
  if (page <= 0 || !parent->rowData) return 0;
  int64_t rowY = 0;
  if (const GVNestedContext* context = gvNestedContextOf(parent)) {
    // A nested parent's row lies where its rows begin on the page, moved as its rows
    // before it were moved onto the pages.
    std::vector<int32_t> moves;
    gvNestedRowsOnPages(parent, context->pageStart, page, &moves);
    rowY = context->pageStart + gvRowYOffset(parent->rowData, row) +
           (row >= 0 && row < static_cast<int32_t>(moves.size()) ? moves[static_cast<size_t>(row)] : 0);
  } else {
    const GVLayoutState* state = gvLayoutStateIfAny(parent);
    // The row the pass is measuring is not in its place yet: the pass says where it goes.
    rowY = state && state->pagedRow == row + 1 ? state->pagedRowY : gvRowYOffset(parent->rowData, row);
  }
  const int64_t y = rowY + gvGobYAtRow(parent, nullptr, object, row) + childHeader;
  return static_cast<int32_t>(positiveModulo(y, page));
}

int64_t gvNestedRowsOnPages(GVInstance* child, int64_t start, int32_t page, std::vector<int32_t>* moves) {
  GVTableData* data = child ? child->rowData : nullptr;
  const int32_t rows = data && data->primary ? data->RowCount(0) : 0;
  if (moves) moves->assign(static_cast<size_t>(std::max(rows, 0)), 0);
  if (rows <= 0) return 0;
  // A row holding nested reports that grow with it stays where it begins while its
  // designed height fits there, its children going on over the next pages.
  const bool continues = (child->modeFlags & GV_MODE_HAS_NESTED) && child->detailBand && child->detailBand->autoSize;
  const int64_t design = continues ? gvUnitsToPixelsY(child, child->detailBand->height) : 0;
  int64_t bottom = 0;  // the bottom of the rows laid out so far
  int64_t move = 0;
  int32_t next = 0;  // the first row of the next block
  for (int32_t row = 0; row < rows; row = next) {
    const int64_t top = blockTop(child, row);
    // The block: the rows that share its line (an N-up detail), up to the next block.
    next = row + 1;
    int64_t end = gvRowYOffset(data, row) + gvRowHeight(data, row);
    while (next < rows && blockTop(child, next) <= top) {
      end = std::max<int64_t>(end, gvRowYOffset(data, next) + gvRowHeight(data, next));
      ++next;
    }
    if (next < rows) {
      end = std::max(end, blockTop(child, next));
    } else if (child->groups) {
      // Every group ends at the last row: its trailers follow it (also before the row's
      // group breaks are known).
      int64_t trailers = 0;
      for (const GVGroupRecord* group = child->groups; group; group = group->next)
        trailers += gvBandPixels(child, &group->trailer);
      end += trailers;
    }
    if (page > 0) {
      const int64_t offset = positiveModulo(start + top + move, page);
      // A block that would cross the page's bottom starts the next page; one taller than
      // a page starts at a page's top and is cut only there.
      const int64_t span = continues ? std::min(end - top, design) : end - top;
      if (offset > 0 && offset + span > page) move += page - offset;
    }
    if (moves)
      for (int32_t at = row; at < next; ++at) (*moves)[static_cast<size_t>(at)] = static_cast<int32_t>(move);
    bottom = std::max(bottom, end);
  }
  return bottom + move;
}
