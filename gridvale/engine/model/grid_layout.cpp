// The grid column layout: the columns packed side by side from x = 2 whatever x the
// source gave them, every gob attached to a column following it, columns that do
// not fit on the rest of a printed page starting on the next page across.
#include <windows.h>

#include <wchar.h>

#include <new>
#include <string>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "core/units.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_pool.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "model/layout_state.h"

// --- the x and width values of gobs ------------------------------------------------------------

GVGridSlots gvGridSlotsOf(GVGobRecord* record) {
  // Starts with all slots null, so a null record or a kind not listed below gives slots that
  // callers must test before use.
  GVGridSlots slots = {};
  if (!record) return slots;
  auto place = [&slots](auto* r) {
    slots.x = &r->x;
    slots.width = &r->width;
  };
  switch (record->kind) {
    case GV_GOB_BITMAP:
      place(reinterpret_cast<GVBitmapGobRecord*>(record));
      break;
    case GV_GOB_COLUMN:
      place(reinterpret_cast<GVColumnGobRecord*>(record));
      break;
    case GV_GOB_COMPUTE:
      place(reinterpret_cast<GVComputeGobRecord*>(record));
      break;
    case GV_GOB_ELLIPSE:
      place(reinterpret_cast<GVEllipseGobRecord*>(record));
      break;
    case GV_GOB_RECTANGLE:
      place(reinterpret_cast<GVRectGobRecord*>(record));
      break;
    case GV_GOB_ROUNDRECTANGLE:
      place(reinterpret_cast<GVRoundRectGobRecord*>(record));
      break;
    case GV_GOB_TEXT:
      place(reinterpret_cast<GVTextGobRecord*>(record));
      break;
    case GV_GOB_GROUPBOX:
      place(reinterpret_cast<GVGroupBoxGobRecord*>(record));
      break;
    case GV_GOB_LINE: {
      auto* r = reinterpret_cast<GVLineGobRecord*>(record);
      // A line has no width slot: its right end x2 stands in for one, and `line` tells callers to
      // treat that number as a position, not a size.
      slots.x = &r->x1;
      slots.x2 = &r->x2;
      slots.line = true;
      break;
    }
    default:
      break;  // the other kinds keep no position of their own yet
  }
  return slots;
}

namespace {

// The text of a written value: the constant, then the old text from its tab on,
// however long the expression behind the tab is.
void rewriteText(GVInstance* instance, GVExprValue* value, int keepTail) {
  std::wstring text;
  try {
    text = std::to_wstring(static_cast<long>(value->value.integer.constant));
    // The tail is copied into the new string before the old text is overwritten or freed. With
    // constant 250, an old text of 100, tab, expression becomes 250, tab, the same expression.
    const wchar_t* tab = keepTail && value->text ? wcschr(value->text, L'\t') : nullptr;
    if (tab) text += tab;
  } catch (const std::bad_alloc&) {
    return;
  }
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  KCPOOL pool = instance->pool;
  wchar_t* old = value->text;
  // Only a text the pool owns may be written over or freed. Any other text is left untouched and
  // replaced by a pointer to a new copy.
  const bool owned = old && KcPoolOwns(pool, old);
  if (owned && KcPoolBlockSize(pool, old) >= bytes) {
    wcscpy(old, text.c_str());
    return;
  }
  wchar_t* fresh = gvInstanceStrDup(instance, text.c_str());
  if (!fresh) return;
  // The value points to the new text before the old block goes back to the pool, so it never holds
  // a freed pointer. If the copy fails, the old text stays.
  value->text = fresh;
  if (owned) KcPoolFree(pool, old);
}

}  // namespace

void gvGridWriteX(GVInstance* instance, GVExprNode** slot, int32_t pixels, int keepTail) {
  if (!instance || !slot || !*slot) return;
  auto* value = reinterpret_cast<GVExprValue*>(*slot);
  // Only integer values have the cached and constant fields written below; any other kind of value
  // is left as it is.
  if (value->head.code != GV_EXPR_VALUE_INTEGER) return;
  // Writing to a shared value would move every gob that uses it. The copy replaces the node in the
  // slot, so the pointer has to be read again before the flag is cleared.
  if (value->shared) {
    if (!gvCopyAttrValueWithKind(instance, slot, GV_AXIS_X)) return;
    value = reinterpret_cast<GVExprValue*>(*slot);
    value->shared = 0;
  }
  value->value.integer.cached = pixels;
  value->value.integer.constant = gvPixelsToUnitsX(instance, pixels);
  rewriteText(instance, value, keepTail);
}

int32_t gvGridTreeIndentPixels(const GVInstance* /*instance*/, int /*level*/) {
  // Only a tree definition indents the first column, and the compile makes none yet.
  return 0;
}

int32_t gvGridTreeIndentUnits(const GVInstance* /*instance*/, int /*level*/) { return 0; }

// --- the column's x and width -------------------------------------------------------------------

namespace {

GVExprNode* valueAt(GVExprNode** slot) { return slot ? *slot : nullptr; }

// Gives 0 without row data, which makes the last row -1 in Width; measureRows then returns 0 and
// the column keeps its starting width.
int32_t primaryRowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The widest content of the rows first ... last, measured on `dc` or the control
// window's context.
int32_t measureRows(GVInstance* instance, GVGobRecord* record, HDC dc, int32_t first, int32_t last) {
  if (last < first) return 0;
  HDC windowDC = nullptr;
  // The window's context is borrowed only when the caller passed none, and only that one is
  // released; a caller's `dc` stays the caller's.
  if (!dc && instance->window) dc = windowDC = GetDC(instance->window);
  GVPaintContext paint = {};
  paint.dc = dc;
  const int32_t width = gvGobContentWidth(instance, &paint, record, first, last);
  if (windowDC) ReleaseDC(instance->window, windowDC);
  return width;
}

// The band of a gob is a header band other than the last one.
bool upperHeader(GVGridvale* report, const GVGobRecord* record) {
  // Place uses this to move a gob in an upper header band without touching its width or counting
  // it in the report width. With a single header band the answer is false.
  if (!record) return false;
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next)
    if (band->Record() == record->band) return band != report->LastHeaderBand();
  return false;
}

}  // namespace

int32_t GVGridColumnEntry::X(GVGridvale* report, int firstColumn) const {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !gob) return 0;
  const int32_t x = gvAttrLong(instance, valueAt(gvGridSlotsOf(gob->Record()).x));
  return firstColumn ? x - gvGridTreeIndentPixels(instance, 0) : x;
}

// With `measure` 0 this gives the width value as it stands. Otherwise the result is the larger of
// the content width and a starting width that depends on the autosize mode.
int16_t GVGridColumnEntry::Width(GVGridvale* report, int firstColumn, HDC dc, int measure) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !gob) return 0;
  GVGobRecord* record = gob->Record();
  int32_t w = gvAttrLong(instance, valueAt(gvGridSlotsOf(record).width));
  if (firstColumn) w += gvGridTreeIndentPixels(instance, 0);
  if (!measure) return static_cast<int16_t>(w);
  // The designed width must be caught at the first measurement, because Layout then overwrites the
  // width value with the measured one.
  if (designedWidth == -1) designedWidth = static_cast<int16_t>(w);
  int mode = gvGobGridBits(record);
  // While printing, mode 1 acts as mode 2, so a width grown earlier does not hold the printed
  // column wide.
  if (mode == 1 && (instance->stateFlags & GV_STATE_PRINTING)) mode = 2;
  if (mode == 0) return static_cast<int16_t>(w);
  int32_t first = 0, last = primaryRowCount(instance) - 1;
  // Modes other than 3 measure just the rows now shown, and without shown rows the present width
  // stands. Mode 3 measures every row of the primary buffer.
  if (mode != 3) {
    const GVTableData* data = instance->rowData;
    first = data ? data->firstShownRow : -1;
    last = data ? data->lastShownRow : -1;
    if (first < 0 || last < 0) return static_cast<int16_t>(w);
  }
  // Mode 2 starts from the designed width, so a column can shrink back to it; the other modes
  // start from the present width and never shrink. Designed 80, now 120, content 95: mode 2 gives
  // 95, mode 1 keeps 120. With content 60, mode 2 gives 80.
  const int32_t start = mode == 2 && designedWidth > 0 ? designedWidth : w;
  const int32_t measured = measureRows(instance, record, dc, first, last);
  return static_cast<int16_t>(measured > start ? measured : start);
}

int GVGridColumnTable::AutoSizeGrows(GVGob* gob, int32_t row, HDC dc) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  const int index = IndexOfColumnGob(gob);
  if (!instance || index < 0) return 0;
  const int32_t measured = measureRows(instance, gob->Record(), dc, row, row);
  // Compares with the designed width, not the present one; content exactly as wide as designed
  // does not count as growth.
  return entries[index].designedWidth < measured ? 1 : 0;
}

void GVGridColumnTable::FixWidthText(GVExprNode* width) {
  auto* value = reinterpret_cast<GVExprValue*>(width);
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !value || value->head.code != GV_EXPR_VALUE_INTEGER || !value->text) return;
  if (!wcschr(value->text, L'\t') || value->value.integer.cached == value->value.integer.constant) return;
  // Turns the cached pixels into report units and rewrites the number before the tab, keeping the
  // expression. The early returns leave texts without a tab unchanged.
  value->value.integer.constant = gvPixelsToUnitsX(instance, value->value.integer.cached);
  rewriteText(instance, value, 1);
}

// --- the layout pass -----------------------------------------------------------------------------

namespace {

// The group level of the band that holds the object: a group header's or trailer's
// level, the detail level for the detail band, -1 for other bands.
int objectBreakLevel(const GVInstance* instance, const GVGobRecord* record) {
  if (!instance || !record || !record->band) return -1;
  // The detail band ranks just below the innermost group, so its level is the number of groups.
  if (record->band == instance->detailBand) return instance->groupCount;
  for (const GVGroupRecord* group = instance->groups; group; group = group->next)
    if (record->band == &group->header || record->band == &group->trailer) return group->level;
  return -1;
}

enum class Follow { kAlways, kUnlessKeepingShapes, kNever };

// Decides whether Place moves a gob with its column. Some kinds that follow, such as buttons and
// table blobs, have no slots in gvGridSlotsOf, so Place still leaves them where they are.
Follow followOf(uint16_t kind) {
  switch (kind) {
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_TEXT:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_INKPIC:
    case 16:
      return Follow::kAlways;
    case GV_GOB_BITMAP:
    case GV_GOB_ELLIPSE:
    case GV_GOB_RECTANGLE:
    case GV_GOB_ROUNDRECTANGLE:
    case GV_GOB_BUTTON:
    case GV_GOB_GROUPBOX:
    case GV_GOB_LINE:
      return Follow::kUnlessKeepingShapes;
    default:
      return Follow::kNever;
  }
}

// Shapes keep their offset from the column's defining gob and their own width, while other gobs
// take the column's left edge and width. Lines are left out because Place handles them through
// `slots.line`.
bool isShape(uint16_t kind) {
  switch (kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_ELLIPSE:
    case GV_GOB_RECTANGLE:
    case GV_GOB_ROUNDRECTANGLE:
    case GV_GOB_BUTTON:
    case GV_GOB_GROUPBOX:
      return true;
    default:
      return false;
  }
}

// The width of the report's row area (pixels): the page less both margins in
// preview, the display less the left margin while printing, else the display.
int32_t rowAreaWidth(GVInstance* instance) {
  // Without a layout state the result can be zero or negative; Place and Advance then do no page
  // breaking. Preview is tested before printing and wins when both flags are set.
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  const int32_t display = state ? state->displayWidth : 0;
  const int32_t left = gvUnitsToPixelsX(instance, instance->print.marginLeft);
  const int32_t right = gvUnitsToPixelsX(instance, instance->print.marginRight);
  if (instance->stateFlags & GV_STATE_PRINT_PREVIEW) return (state ? state->previewPageWidth : 0) - left - right;
  if (instance->stateFlags & GV_STATE_PRINTING) return display - left;
  return display;
}

// Holds the running position of one layout and serves for one pass only. Columns must be handed
// over from left to right, Counted ones before Trailing ones, since each starts where the one
// before ended.
class LayoutPass {
 public:
  LayoutPass(GVGridColumnTable* table, int keepShapes)
      : table_(table), report_(table->report), instance_(table->report->Instance()), keepShapes_(keepShapes != 0) {
    printing_ = (instance_->stateFlags & GV_STATE_PRINTING) != 0;
    paged_ = printing_ || (instance_->stateFlags & GV_STATE_PRINT_PREVIEW);
    // The gap is 2 screen pixels, scaled to the printer when printing: at 600 against 96 dots per
    // inch it is 600 * 2 / 96 = 12.
    gap_ =
        printing_ && instance_->screenResolutionX > 0 ? instance_->resolutionX * 2 / instance_->screenResolutionX : 2;
    area_ = rowAreaWidth(instance_);
    end_ = area_;
    marginsPixels_ = gvUnitsToPixelsX(instance_, instance_->print.marginLeft) +
                     gvUnitsToPixelsX(instance_, instance_->print.marginRight);
    marginsUnits_ = gvPixelsToUnitsX(instance_, marginsPixels_);
  }

  void Counted(int i, HDC dc) {
    GVGridColumnEntry* entry = table_->EntryAt(i);
    // Width and old x are both read before any gob is placed, because Place overwrites the values
    // they come from.
    const int32_t w = entry->Width(report_, i == 0, dc, 1);
    const uint16_t kind = entry->gob && entry->gob->Record() ? entry->gob->Record()->kind : 0xFFFF;
    if (kind == GV_GOB_COLUMN || kind == GV_GOB_COMPUTE || kind == GV_GOB_TEXT) c_ = entry->X(report_, i == 0);
    bool first = true;
    for (GVGob* gob = table_->FirstGob(i); gob; gob = table_->NextGob(i)) {
      Place(entry, gob, i, w, first, true);
      first = false;
    }
    Advance(w);
  }

  // Hidden trailing columns are packed behind the others but not measured, and they add nothing to
  // the report width. Shapes stay put here, so `c_` need not be updated.
  void Trailing(int i) {
    GVGridColumnEntry* entry = table_->EntryAt(i);
    const int32_t w = entry->Width(report_, i == 0, nullptr, 0);
    bool first = true;
    for (GVGob* gob = table_->FirstGob(i); gob; gob = table_->NextGob(i)) {
      if (gob->Record() && followOf(gob->Record()->kind) == Follow::kAlways) {
        Place(entry, gob, i, w, first, false);
        first = false;
      }
    }
    Advance(w);
  }

 private:
  void Place(GVGridColumnEntry* entry, GVGob* gob, int i, int32_t w, bool first, bool counted) {
    GVGobRecord* record = gob->Record();
    if (!record) return;
    const Follow follow = followOf(record->kind);
    if (follow == Follow::kNever || (follow == Follow::kUnlessKeepingShapes && keepShapes_)) return;
    GVGridSlots slots = gvGridSlotsOf(record);
    if (!slots.x) return;
    int32_t indent = 0;
    if (i == 0) {
      const int level = instance_->treeSettings ? objectBreakLevel(instance_, record) : -1;
      if (level >= 0) indent = gvGridTreeIndentPixels(instance_, level);
    }
    // Tested once per column, so all its gobs land on the same page. Area 600, `end_` 600, `pos_`
    // 500, width 150: 650 passes 600, so in preview the column starts at 602 and `end_` becomes
    // 1200. An exact fit stays, and the first column never moves.
    if (paged_ && first && i != 0 && area_ > 0 && end_ < pos_ + w) {
      if (printing_ && counted) {
        end_ += marginsPixels_;
        // Rounds up, so a column of 1300 on an area of 600 counts 3 pages. The count later takes
        // the skipped margins out of the report width.
        pages_ += (w + area_ - 1) / area_;
      }
      pos_ = end_ + 2;
      end_ += area_;
    }
    const bool shape = isShape(record->kind) || slots.line;
    // The distance to the defining gob's old x. A rectangle at 296 beside a column at 300 has
    // offset -4 and lands at 98 when the column moves to 102.
    const int32_t offset = gvAttrLong(instance_, *slots.x) - c_;
    const int32_t left = printing_ && pos_ == 2 ? gap_ : pos_;
    const int32_t x = left + (shape ? offset : indent);
    const int32_t oldX2 = slots.line ? gvAttrLong(instance_, *slots.x2) : 0;
    gvGridWriteX(instance_, slots.x, x, 1);
    if (upperHeader(report_, record)) return;
    GVExprNode** widthSlot = slots.line ? slots.x2 : slots.width;
    if (!widthSlot || !*widthSlot) return;
    const bool defining = gob == entry->gob;
    if (slots.line) {
      // Shifts the right end along with the column so the line keeps its length: x2 of 380 with
      // the column going from 300 to 102 becomes 182.
      gvGridWriteX(instance_, widthSlot, oldX2 - c_ + pos_, 1);
    } else if (!isShape(record->kind)) {
      const int32_t width = w - indent < 1 ? 0 : w - indent;
      // In a trailing column only the defining gob keeps the expression behind its width; the
      // attached gobs are left with the plain number.
      gvGridWriteX(instance_, widthSlot, width, counted || defining ? 1 : 0);
    } else {
      // The column does not resize a shape; its own width is written back, which brings cached
      // value, constant and text into step.
      gvGridWriteX(instance_, widthSlot, gvAttrLong(instance_, *widthSlot), 1);
    }
    if (!counted) return;
    if (record->visible && !gvGobIsVisible(instance_, record)) return;
    // Works in report units from the constants just written. The margins crossed between printed
    // pages are part of x but not of the report's width, so they are subtracted.
    const int32_t right = slots.line ? gvAttrConstant(*slots.x2)
                                     : gvAttrConstant(*widthSlot) - marginsUnits_ * pages_ + gvAttrConstant(*slots.x);
    if (right > instance_->reportWidth) instance_->reportWidth = right;
  }

  void Advance(int32_t w) {
    // A column without width takes no room and no gap, so the next one starts at the same place.
    if (w <= 0) return;
    if (area_ <= 0) {
      pos_ += w + gap_;
      return;
    }
    int32_t rest = w;
    bool gapAdded = false;
    // A column wider than the area runs over several pages, and the gap is added once however many
    // it crosses. From 2 with area 600 and width 1300, outside printing, `pos_` goes to 604, 1204
    // and finally 1304. Printing also steps over the margins at each page.
    while (rest > area_) {
      const int32_t step = printing_ ? area_ + marginsPixels_ : area_;
      end_ += step;
      pos_ += step;
      rest -= area_;
      if (!gapAdded) {
        pos_ += gap_;
        gapAdded = true;
      }
    }
    pos_ += rest;
    if (!gapAdded) pos_ += gap_;
  }

  GVGridColumnTable* table_;
  GVGridvale* report_;
  GVInstance* instance_;
  bool keepShapes_;
  bool printing_ = false;
  bool paged_ = false;
  int32_t gap_ = 2;
  int32_t area_ = 0;
  // Right end of the page being filled; the next column's right edge is tested against it.
  int32_t end_ = 0;
  int32_t pos_ = 2;
  // The defining gob's x before this pass moved it, the origin for the offsets of shapes and
  // lines.
  int32_t c_ = 0;
  int32_t pages_ = 0;
  int32_t marginsPixels_ = 0;
  int32_t marginsUnits_ = 0;
};

}  // namespace

void GVGridColumnTable::Layout(int keepShapes, HDC dc) {
  if (!report || !report->Instance()) return;
  // Must be zeroed first, because the pass only ever raises it; otherwise a report that became
  // narrower would keep its old width.
  report->Instance()->reportWidth = 0;
  LayoutPass pass(this, keepShapes);
  for (int i = 0; i < count; ++i) pass.Counted(i, dc);
  for (int i = count; i < total; ++i) pass.Trailing(i);
  UpdateTabOrder();
}
