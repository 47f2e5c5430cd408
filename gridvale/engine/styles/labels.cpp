// The label sheet: positions and cells of the label settings, the clones of the
// detail band's objects per position, and their removal before the next layout.
#include "styles/labels.h"
#include "styles/gob_slots.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <unordered_set>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/geometry.h"
#include "expr/syntax_context.h"

namespace {

using gvslots::CoordinateSlots;
using gvslots::setSlot;
using gvslots::slotsOf;
using gvslots::slotValue;

// Saturates instead of wrapping: the layout sums are made in 64 bits and brought back to 32 here.
int32_t clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t constantOf(const GVGobRecord* record, ptrdiff_t offset) { return gvAttrConstant(slotValue(record, offset)); }

// Gives the slot a private copy (kind 1 horizontal, 2 vertical) holding `constant`.
void setPrivateConstant(GVInstance* instance, GVGobRecord* record, ptrdiff_t offset, uint16_t axis, int32_t constant) {
  GVExprNode* value = slotValue(record, offset);
  // Only integer attributes are rewritten; a slot that is empty or holds another type keeps its
  // value.
  if (!value || value->code != GV_ATTR_INTEGER) return;
  if (!gvCopyAttrValueWithKind(instance, &value, axis)) return;
  GVExprValue* copy = gvAttrValue(value);
  copy->value.integer.constant = constant;
  // Computed after the constant is stored, since the cached pixels are derived from the value as
  // it then stands.
  copy->value.integer.cached = gvAttrConstPixels(instance, value);
  setSlot(record, offset, value);
}

// For a coordinate value made by setPrivateConstant. Its text goes first, because the pointer to
// it lies in the value itself.
void freePrivateValue(GVInstance* instance, GVExprNode* value) {
  if (!value) return;
  GVExprValue* copy = gvAttrValue(value);
  if (copy->text) KcPoolFree(instance->pool, copy->text);
  KcPoolFree(instance->pool, copy);
}

// The shared mark keeps RemoveLabelClones from freeing the value with the first clone that uses
// it.
GVExprNode* compileShared(GVInstance* instance, const wchar_t* text) {
  GVExprNode* value = gvExprCompile(instance, text, GV_ATTR_INTEGER, 0);
  if (value) gvAttrValue(value)->shared = 1;
  return value;
}

}  // namespace

// Columns times rows, multiplied in 64 bits: 3 by 10 gives 30. A zero or negative product gives 1,
// so the layout has at least one position.
int32_t gvLabelPositions(const GVInstance* instance) {
  if (!instance) return 1;
  const int64_t count = int64_t{instance->label.columns} * instance->label.rows;
  return static_cast<int32_t>(std::clamp<int64_t>(count, 1, GV_LABEL_MAX_POSITIONS));
}

// Turns a position index into a zero-based row and column. With 3 columns and 5 rows, index 4 is
// row 1, column 1 when filling across, and row 4, column 0 when filling top down. Either output
// may be null.
void gvLabelPosition(const GVInstance* instance, int32_t index, int32_t* row, int32_t* column) {
  int32_t r = 0, c = 0;
  if (instance) {
    const GVLabelSettings& label = instance->label;
    if (label.topDown) {
      // Replacing a count of zero or less by 1 keeps the division below defined.
      const int32_t rows = label.rows > 0 ? label.rows : 1;
      c = index / rows;
      r = index % rows;
    } else {
      const int32_t columns = label.columns > 0 ? label.columns : 1;
      r = index / columns;
      c = index % columns;
    }
  }
  if (row) *row = r;
  if (column) *column = c;
}

// The cell in report units, relative to the detail band. With width 3000 and spacing 100, column 2
// starts at 6200 and its right edge is 6200 + 3000 + 1 = 9201. The spacing lies between cells and
// belongs to none.
RECT gvLabelCell(const GVInstance* instance, int32_t index) {
  RECT cell = {};
  if (!instance) return cell;
  const GVLabelSettings& label = instance->label;
  int32_t r = 0, c = 0;
  gvLabelPosition(instance, index, &r, &c);
  cell.left = clamp32(int64_t{c} * (int64_t{label.width} + label.columnsSpacing));
  cell.top = clamp32(int64_t{r} * (int64_t{label.height} + label.rowsSpacing));
  cell.right = clamp32(int64_t{cell.left} + label.width + 1);
  cell.bottom = clamp32(int64_t{cell.top} + label.height + 1);
  return cell;
}

// The cell's outline in pixels. Width and height are converted on their own rather than as the
// difference of two converted edges, so rounding of the position does not change a label's size.
RECT gvLabelOutline(const GVInstance* instance, int32_t index) {
  RECT outline = {};
  if (!instance) return outline;
  const GVLabelSettings& label = instance->label;
  const RECT cell = gvLabelCell(instance, index);
  int32_t r = 0;
  gvLabelPosition(instance, index, &r, nullptr);
  outline.left = gvUnitsToPixelsX(instance, cell.left);
  outline.right = clamp32(int64_t{outline.left} + gvUnitsToPixelsX(instance, label.width) + 1);
  outline.top = gvUnitsToPixelsY(instance, cell.top);
  // Rows above the last get one more pixel at the bottom. Without row spacing the last label ends
  // about where the detail band does, and the extra pixel would lie beyond it.
  const bool lastRow = r + 1 >= label.rows;
  outline.bottom = clamp32(int64_t{outline.top} + gvUnitsToPixelsY(instance, label.height) + (lastRow ? 0 : 1));
  return outline;
}

// Counts the spacing after the last row as well: 10 rows of 1000 with spacing 50 give 10500. A
// negative sum gives 0.
int32_t gvLabelDetailHeight(const GVInstance* instance) {
  if (!instance) return 0;
  const GVLabelSettings& label = instance->label;
  const int64_t height = int64_t{label.rows} * (int64_t{label.height} + label.rowsSpacing);
  return static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX));
}

// --- the clones ---------------------------------------------------------------------

void GVLabelGV::ClampGobIntoLabel(GVGobRecord* clone, int32_t index, GVExprNode* hidden) {
  GVInstance* instance = Instance();
  const CoordinateSlots slots = slotsOf(clone);
  const RECT cell = gvLabelCell(instance, index);
  bool hide = false;
  // One axis: the start moved into the cell, the size cut at the cell's far edge.
  auto clampAxis = [&](ptrdiff_t start, ptrdiff_t size, uint16_t axis, int32_t low, int32_t high) {
    // With a cell from 6200 to 9201, a start of 6100 and size 500 become 6200 and 400. A start of
    // 9000 with size 500 keeps its start and is cut to 201.
    int32_t from = constantOf(clone, start), extent = constantOf(clone, size);
    if (from < low) {
      extent = clamp32(int64_t{extent} - (int64_t{low} - from));
      from = low;
      setPrivateConstant(instance, clone, start, axis, from);
    }
    if (int64_t{from} + extent > high) {
      extent = clamp32(int64_t{high} - from);
    }
    setPrivateConstant(instance, clone, size, axis, extent);
    const int32_t pixels = axis == GV_AXIS_X ? gvUnitsToPixelsX(instance, extent) : gvUnitsToPixelsY(instance, extent);
    // An object lying wholly outside the cell ends with a size of zero or less, and so does one
    // too small to fill a pixel. One such axis is enough to hide the clone.
    if (pixels <= 0) hide = true;
  };
  clampAxis(slots.x, slots.width, GV_AXIS_X, cell.left, cell.right);
  clampAxis(slots.y, slots.height, GV_AXIS_Y, cell.top, cell.bottom);
  if (hide && hidden) clone->visible = hidden;
}

// Moves each end point into the cell on its own; for a line, the width and height slots hold the
// second point. A line crossing the edge may therefore change its slope, and one wholly outside is
// drawn onto the edge.
void GVLabelGV::ClampLineIntoLabel(GVGobRecord* clone, int32_t index) {
  GVInstance* instance = Instance();
  const CoordinateSlots slots = slotsOf(clone);
  const RECT cell = gvLabelCell(instance, index);
  auto clampPoint = [&](ptrdiff_t offset, uint16_t axis, int32_t low, int32_t high) {
    const int32_t value = constantOf(clone, offset);
    // std::clamp needs low <= high, which a negative label width or height would break; the range
    // then shrinks to `low`.
    const int32_t kept = std::clamp(value, low, std::max(low, high));
    if (kept != value) setPrivateConstant(instance, clone, offset, axis, kept);
  };
  clampPoint(slots.x, GV_AXIS_X, cell.left, cell.right);
  clampPoint(slots.width, GV_AXIS_X, cell.left, cell.right);
  clampPoint(slots.y, GV_AXIS_Y, cell.top, cell.bottom);
  clampPoint(slots.height, GV_AXIS_Y, cell.top, cell.bottom);
}

// Copies one designed object to position `index`: the record first, then its place in the band and
// its object, last its coordinates. Returns null when a step fails. `visibility` applies to kinds
// other than columns, `hidden` to a box that clamping leaves without size.
GVGobRecord* GVLabelGV::CloneGobForLabel(GVGobRecord* designed, int32_t index, GVExprNode* visibility,
                                         GVExprNode* hidden) {
  GVInstance* instance = Instance();
  GVDetailBand* band = DetailBand();
  if (!instance || !band || !designed) return nullptr;
  const uint32_t size = gvGobRecordSize(designed->kind);
  auto* clone = static_cast<GVGobRecord*>(gvInstanceAlloc(instance, size));
  if (!clone) return nullptr;
  // A flat copy: the clone's pointers still lead to the designed object's values until the steps
  // below replace them.
  memcpy(clone, designed, size);
  // LayoutLabels stops at this mark and RemoveLabelClones selects by it, so it has to be set
  // before the record joins the band.
  clone->flags |= GV_GOB_FLAG_LABEL_PLACED;
  clone->transient = 0;
  GVGobState* state = gvEnsureGobState(instance, clone);
  if (state) state->labelCopy = static_cast<int16_t>(index + 1);
  if (designed->kind != GV_GOB_COLUMN && !clone->visible) clone->visible = visibility;
  // Position 0 reads the detail's first row, as the designed field does, and keeps sharing its
  // expression. Position 3 needs a copy that reads three rows further.
  if (designed->kind == GV_GOB_COMPUTE && index > 0) {
    // The field's value reads the row at its position: a private copy, freed with the clone.
    auto* field = reinterpret_cast<GVComputeGobRecord*>(clone);
    if (GVExprNode* copy = gvExprCopyTree(instance->pool, instance->subPool, field->expression)) {
      gvAttrValue(copy)->shared = 0;
      gvExprSetRowOffset(copy, index);
      field->expression = copy;
    }
  }

  // Appended at the end, so the designed objects stay in front. The record is linked before its
  // object is made, hence the unlinking when that fails.
  gvslots::appendToBand(band->Record(), clone);
  if (!band->CreateGob(clone)) {
    UnlinkLabelRecord(clone);
    return nullptr;
  }

  // Private coordinates, moved into the position's cell.
  const CoordinateSlots slots = slotsOf(clone);
  const RECT cell = gvLabelCell(instance, index);
  // Designed coordinates are relative to a label's corner: x 100 in a cell starting at 6200
  // becomes 6300.
  auto shift = [&](ptrdiff_t offset, uint16_t axis, int32_t by) {
    setPrivateConstant(instance, clone, offset, axis, clamp32(int64_t{constantOf(clone, offset)} + by));
  };
  if (slots.line) {
    shift(slots.x, GV_AXIS_X, cell.left);
    shift(slots.width, GV_AXIS_X, cell.left);
    shift(slots.y, GV_AXIS_Y, cell.top);
    shift(slots.height, GV_AXIS_Y, cell.top);
  } else {
    shift(slots.x, GV_AXIS_X, cell.left);
    // The number is unchanged, but the slot needs its own value: the clone's size may be cut
    // later, and its unshared values are freed with it.
    setPrivateConstant(instance, clone, slots.width, GV_AXIS_X, constantOf(clone, slots.width));
    shift(slots.y, GV_AXIS_Y, cell.top);
    setPrivateConstant(instance, clone, slots.height, GV_AXIS_Y, constantOf(clone, slots.height));
  }

  if (designed->kind == GV_GOB_COLUMN) reinterpret_cast<GVColumnGobRecord*>(clone)->rowInDetail = index;
  // Clamping follows the shift because the cell's bounds are in band coordinates.
  if (slots.line) ClampLineIntoLabel(clone, index);
  else ClampGobIntoLabel(clone, index, hidden);
  return clone;
}

// The first value kept wins, so a repeated call cannot replace the designed visibility with the
// hidden one set by the layout.
void GVLabelGV::KeepDesignedVisibility(GVGobRecord* designed) {
  if (designed) designedVisibility_.try_emplace(designed, designed->visible);
}

void GVLabelGV::RestoreDesignedVisibilities() {
  // Only records still in the detail band: a destroyed object's address may be reused.
  if (GVDetailBand* band = DetailBand())
    for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
      GVGobRecord* record = gob->Record();
      auto kept = designedVisibility_.find(record);
      if (kept != designedVisibility_.end()) record->visible = kept->second;
    }
  // Emptied so that the next layout records the visibilities afresh.
  designedVisibility_.clear();
}

// A kept null is a real answer: the object was designed without a visibility expression. Records
// the layout has not touched give their current one.
GVExprNode* GVLabelGV::DesignedVisibility(const GVGobRecord* record) const {
  if (!record) return nullptr;
  auto kept = designedVisibility_.find(record);
  return kept != designedVisibility_.end() ? kept->second : record->visible;
}

GVExprNode* gvLabelDesignedVisibility(const GVInstance* instance, const GVGobRecord* record) {
  if (!record) return nullptr;
  // Only the label report keeps designed visibilities.
  const auto* labels = instance ? dynamic_cast<const GVLabelGV*>(instance->report) : nullptr;
  return labels ? labels->DesignedVisibility(record) : record->visible;
}

void GVLabelGV::UnlinkLabelRecord(GVGobRecord* clone) {
  GVDetailBand* band = DetailBand();
  if (!band || !clone) return;
  gvslots::unlinkFromBand(band->Record(), clone);
}

// --- the label report ---------------------------------------------------------------

void GVLabelGV::LayoutLabels() {
  GVInstance* instance = Instance();
  GVDetailBand* band = DetailBand();
  if (!instance || !band) return;
  // A report read from an object image brings the clones it was saved with: the
  // sheet is built from the designed objects alone.
  RemoveLabelClones();
  // The other bands get height 0 below, so that the sheet consists of the detail band alone.
  instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  if (GVSummaryBand* summary = SummaryBand()) summary->Record()->height = 0;
  if (GVFooterBand* footer = FooterBand()) footer->Record()->height = 0;
  for (GVHeaderBand* header = FirstHeaderBand(); header; header = header->next) header->Record()->height = 0;
  for (GVGroup* group = FirstGroup(); group; group = group->next) {
    if (group->Header()) group->Header()->Record()->height = 0;
    if (group->Trailer()) group->Trailer()->Record()->height = 0;
  }
  const int32_t positions = gvLabelPositions(instance);
  // One detail now stands for as many rows as the sheet has positions.
  instance->rowsPerDetail = positions;
  if (!labelHidden_) labelHidden_ = compileShared(instance, L"0");

  // The designed objects come first in the list; clones are appended behind them.
  GVGob* last = band->LastGob();
  // The list grows while it is walked. `last`, taken beforehand, ends the loop at the final
  // designed object; if that one was skipped by a `continue`, the flag test stops it at the first
  // clone.
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    GVGobRecord* designed = gob->Record();
    if (!designed) continue;
    if (designed->flags & GV_GOB_FLAG_LABEL_PLACED) break;
    if (slotsOf(designed).x < 0) continue;  // kinds without a place of their own stay as they are
    // Kept before it is cleared. With a null visibility in the designed record, the clones take
    // the one compiled for their position.
    KeepDesignedVisibility(designed);
    designed->visible = nullptr;
    for (int32_t i = 0; i < positions; ++i) {
      // getrow() names the detail's first row: the position's own row is i further.
      wchar_t text[64];
      // Hides positions past the last row. With 100 rows and a detail starting at row 91, position
      // 9 shows row 100, while position 10 gives 101 > 100 and evaluates to 0.
      wsprintfW(text, L"1\tif(getrow()+%ld>rowcount(),0,1)", static_cast<long>(i));
      GVExprNode* visibility =
          designed->kind == GV_GOB_COLUMN ? nullptr : gvExprCompile(instance, text, GV_ATTR_INTEGER, 0);
      if (!CloneGobForLabel(designed, i, visibility, labelHidden_)) break;
    }
    // From here on only the clones show; RemoveLabelClones puts the designed visibility back.
    designed->visible = labelHidden_;
    if (gob == last) break;
  }
  band->Record()->height = gvLabelDetailHeight(instance);
}

// Undoes LayoutLabels for the objects: destroys the clones with the values they own, then restores
// the designed visibilities. Values marked shared and expressions still used by designed fields
// must survive.
void GVLabelGV::RemoveLabelClones() {
  GVInstance* instance = Instance();
  GVDetailBand* band = DetailBand();
  if (!instance || !band) return;
  // A clone whose private copy could not be made shares its designed field's expression.
  std::unordered_set<const GVExprNode*> designedExpressions;
  // Gathered before anything is freed. The clone at position 0 shares its field's expression as
  // well, so freeing it would leave the designed field with a dangling pointer.
  for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) {
    const GVGobRecord* record = gob->Record();
    if (record && record->kind == GV_GOB_COMPUTE && !(record->flags & GV_GOB_FLAG_LABEL_PLACED))
      designedExpressions.insert(reinterpret_cast<const GVComputeGobRecord*>(record)->expression);
  }
  for (GVGob* gob = band->FirstGob(); gob;) {
    // Read ahead, since DestroyGob ends the current object.
    GVGob* next = gob->next;
    GVGobRecord* clone = gob->Record();
    if (clone && (clone->flags & GV_GOB_FLAG_LABEL_PLACED)) {
      band->DestroyGob(gob);
      UnlinkLabelRecord(clone);
      const CoordinateSlots slots = slotsOf(clone);
      for (ptrdiff_t offset : {slots.x, slots.y, slots.width, slots.height}) {
        GVExprNode* value = slotValue(clone, offset);
        // Shared coordinate values belong to others. A kind without coordinate slots yields null
        // here and is passed over.
        if (value && !gvAttrValue(value)->shared) freePrivateValue(instance, value);
      }
      // Clones hidden by clamping all point to labelHidden_, which is marked shared and serves the
      // next layout again.
      if (clone->visible && !gvAttrValue(clone->visible)->shared) gvExprFree(instance, clone->visible);
      if (clone->kind == GV_GOB_COMPUTE) {
        GVExprNode* own = reinterpret_cast<GVComputeGobRecord*>(clone)->expression;
        if (own && !designedExpressions.count(own)) gvExprFree(instance, own);
      }
      if (GVGobState* state = gvGobState(clone)) KcPoolFree(instance->pool, state);
      // The instance may still refer to this clone from mouse handling; these pointers would
      // dangle once the record is freed.
      if (instance->mouseObject == clone) instance->mouseObject = nullptr;
      if (instance->pressedButton == clone) instance->pressedButton = nullptr;
      if (instance->dragObject == clone) instance->dragObject = nullptr;
      KcPoolFree(instance->pool, clone);
    }
    gob = next;
  }
  RestoreDesignedVisibilities();
}

// Draws the outline of each position, with bandLeft and bandTop as the detail band's origin in
// device pixels. Shape 3 is an ellipse, 5 a rectangle, and other values a rounded rectangle. The
// hollow brush leaves the inside unpainted.
void GVLabelGV::PaintLabelShapes(HDC dc, int32_t bandLeft, int32_t bandTop) {
  GVInstance* instance = Instance();
  if (!instance || !dc) return;
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  const int32_t positions = gvLabelPositions(instance);
  const int32_t cornerWidth = gvUnitsToPixelsX(instance, instance->label.ellipseWidth);
  const int32_t cornerHeight = gvUnitsToPixelsY(instance, instance->label.ellipseHeight);
  for (int32_t i = 0; i < positions; ++i) {
    RECT r = gvLabelOutline(instance, i);
    OffsetRect(&r, bandLeft, bandTop);
    // Labels outside the clipping region are skipped, which saves drawing when only part of a
    // sheet is repainted.
    if (!RectVisible(dc, &r)) continue;
    if (instance->label.shape == 3) Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else if (instance->label.shape == 5) Rectangle(dc, r.left, r.top, r.right, r.bottom);
    else RoundRect(dc, r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight);
  }
  // The caller's brush and pen go back into the device context; the stock objects need no
  // deletion.
  SelectObject(dc, brush);
  SelectObject(dc, pen);
}
