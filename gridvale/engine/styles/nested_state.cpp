/*
 * Carries display state from a parent report into the child instances embedded in its rows.
 * gvNestedPushState walks the report's objects with a push as the callback; the push attaches each
 * row's child through forEachRowChild, writes the state, then calls recurse so that the same push
 * runs over the child's own nested objects. The value travels all the way down packed in the
 * callback's void pointer. gvNestedTakeDeviceState stands apart from that walk: it copies between
 * one parent and one child, and invalidates object attributes only when something differed.
 */
#include "styles/nested_state.h"

#include <stdint.h>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "model/layout_state.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

int32_t valueOf(void* argument) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(argument)); }

// Runs `work` (child, entry) on the nested object's child attached to each row of the
// parent's shown rows (only row 0 with `firstRowOnly`); the holder releases the child
// before the next row.
template <class Work>
void forEachRowChild(GVGridvale* report, GVGob* nested, bool firstRowOnly, Work&& work) {
  GVInstance* parent = report ? report->Instance() : nullptr;
  GVGobRecord* object = nested ? nested->Record() : nullptr;
  // A missing report, object or row data means there is nothing to do, not an error: the pushes
  // still answer 0.
  if (!parent || !object || !parent->rowData) return;
  const int number = gvNestedObjectNumber(object);
  const int band = gvNestedBandCode(parent, object);
  // Object numbers start at 1 and the entries are indexed from 0, so a number below 1 would turn
  // into a negative index in the calls below.
  if (number < 1 || band == 0) return;
  int32_t rows = parent->rowData->RowCount(0);
  if (firstRowOnly && rows > 1) rows = 1;
  for (int32_t row = 0; row < rows; ++row) {
    // The entry is looked up before anything is attached, so a row that has no child is passed
    // over.
    GVNestedRowEntry* entry = gvNestedReportEntry(parent, number - 1, row, band, object);
    if (!entry || !entry->child) continue;
    // The holder lives for one pass of the loop, so `work` must not keep the child pointer after
    // it returns.
    GVNestedReport holder(1);
    GVInstance* child = holder.Attach(parent, number - 1, row, band, object);
    if (child) work(child, entry);
  }
}

// The same push one level down, for a child that holds nested reports itself.
void recurse(GVInstance* child, GVGridvale::GobPredicate push, void* argument) {
  // The descent ends at a child without the nested mode bit. The child's report acts as the parent
  // of the next level, so a push must finish writing the child before it calls this; otherwise the
  // grandchildren would copy old values.
  if ((child->modeFlags & GV_MODE_HAS_NESTED) && child->report) child->report->FindGobIf(argument, push, GV_GOB_REPORT);
}

// The parent's page values: resolutions and the vertical scroll state; no split.
void copyPageValues(const GVInstance* parent, GVInstance* child) {
  child->resolutionX = parent->resolutionX;
  child->resolutionY = parent->resolutionY;
  child->verticalPosition = parent->verticalPosition;
  child->tallRowOffset = parent->tallRowOffset;
  child->verticalMaximum = parent->verticalMaximum;
  child->visibleHeight = parent->visibleHeight;
  child->verticalLineStep = parent->verticalLineStep;
  child->splitOffset = 0;
}

// The parent's print state: printing, native-document and rich-text context bits and
// resolutions; no scroll positions, no preview.
void copyPrintState(const GVInstance* parent, GVInstance* child) {
  constexpr uint32_t kState = GV_STATE_PRINTING | GV_STATE_PRINT_RICHTEXT_DC;
  // The bits are cleared before the parent's are merged in, so that a bit the parent has off goes
  // off in the child too. A child with preview and rich-text set under a parent that has only
  // printing set ends with only printing.
  child->stateFlags = (child->stateFlags & ~(kState | GV_STATE_PRINT_PREVIEW)) | (parent->stateFlags & kState);
  child->modeFlags =
      (child->modeFlags & ~GV_LAYOUT_MODE_NATIVE_DOCUMENT) | (parent->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT);
  child->resolutionX = parent->resolutionX;
  child->resolutionY = parent->resolutionY;
  child->verticalPosition = 0;
  child->tallRowOffset = 0;
  child->horizontalPosition = 0;
  child->horizontalPosition2 = 0;
}

}  // namespace

int gvNestedSetPreview(GVGridvale* report, GVGob* nested, void* flag) {
  const bool preview = valueOf(flag) == 1;
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    // Both bits change together, which leaves exactly one of them set. Any value other than 1
    // takes the branch that turns printing on.
    if (preview) child->stateFlags = (child->stateFlags | GV_STATE_PRINT_PREVIEW) & ~GV_STATE_PRINTING;
    else child->stateFlags = (child->stateFlags & ~GV_STATE_PRINT_PREVIEW) | GV_STATE_PRINTING;
    copyPageValues(report->Instance(), child);
    gvInvalidateObjectAttrs(child->report);
    entry->flags |= GV_NESTED_STALE;
    recurse(child, gvNestedSetPreview, flag);
  });
  return 0;
}

int gvNestedSetPreviewZoom(GVGridvale* report, GVGob* nested, void* zoom) {
  // The low 16 bits are stored whole, fit bit included, and that bit is mirrored in the state
  // flags: 0x8064 stores 0x8064 and sets GV_STATE_PREVIEW_FIT, while 0x0064 clears it.
  const uint32_t word = static_cast<uint32_t>(valueOf(zoom));
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    // Page values follow only into a child already in preview, so gvNestedSetPreview has to run
    // earlier for this copy to happen.
    if (child->stateFlags & GV_STATE_PRINT_PREVIEW) copyPageValues(report->Instance(), child);
    entry->flags |= GV_NESTED_STALE;
    child->previewZoom = static_cast<uint16_t>(word);
    if (word & 0x8000) child->stateFlags |= GV_STATE_PREVIEW_FIT;
    else child->stateFlags &= ~GV_STATE_PREVIEW_FIT;
    recurse(child, gvNestedSetPreviewZoom, zoom);
  });
  return 0;
}

// Alone among the pushes, this one neither marks the row entry stale nor invalidates the child's
// object attributes.
int gvNestedSetZoom(GVGridvale* report, GVGob* nested, void* zoom) {
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry*) {
    child->zoom = static_cast<uint16_t>(valueOf(zoom));
    recurse(child, gvNestedSetZoom, zoom);
  });
  return 0;
}

// The value of `flag` is not read here; it is handed on only because the recursion needs an
// argument.
int gvNestedPrintPrepare(GVGridvale* report, GVGob* nested, void* flag) {
  forEachRowChild(report, nested, false, [&](GVInstance* child, GVNestedRowEntry* entry) {
    copyPrintState(report->Instance(), child);
    if (GVNestedContext* context = gvNestedContextOf(child)) context->flags &= ~GV_NESTED_CTX_PRINTER_UNITS;
    gvInvalidateObjectAttrs(child->report);
    entry->flags |= GV_NESTED_STALE;
    recurse(child, gvNestedPrintPrepare, flag);
  });
  return 0;
}

int gvNestedSetPrintPass(GVGridvale* report, GVGob* nested, void* value) {
  // With five rows only row 0's child gets the pass, and the recursion applies the same limit
  // again inside that child.
  forEachRowChild(report, nested, true, [&](GVInstance* child, GVNestedRowEntry*) {
    child->printPass = valueOf(value);
    gvInvalidateObjectAttrs(child->report);
    recurse(child, gvNestedSetPrintPass, value);
  });
  return 0;
}

void gvNestedPushState(GVGridvale* report, GVGridvale::GobPredicate push, int32_t value) {
  if (!report || !push) return;
  // Widening through intptr_t gives the integer pointer width before the cast; valueOf narrows it
  // back to the same 32 bits, negative values included.
  report->FindGobIf(reinterpret_cast<void*>(static_cast<intptr_t>(value)), push, GV_GOB_REPORT);
}

// Neither pointer is tested, so both must be valid.
void gvNestedTakeDeviceState(const GVInstance* parent, GVInstance* child) {
  constexpr uint32_t kDevice =
      GV_STATE_PRINTING | GV_STATE_PRINT_PREVIEW | GV_STATE_PRINT_RICHTEXT_DC | GV_STATE_PREVIEW_FIT;
  const uint32_t state = (child->stateFlags & ~kDevice) | (parent->stateFlags & kDevice);
  // The comparison has to come before the assignments, since afterwards both sides would be equal.
  // Scroll positions are left out of it, so clearing them alone invalidates nothing.
  const bool changed = state != child->stateFlags || child->resolutionX != parent->resolutionX ||
                       child->resolutionY != parent->resolutionY ||
                       child->screenResolutionX != parent->screenResolutionX ||
                       child->screenResolutionY != parent->screenResolutionY || child->zoom != parent->zoom ||
                       child->previewZoom != parent->previewZoom;
  child->stateFlags = state;
  child->resolutionX = parent->resolutionX;
  child->resolutionY = parent->resolutionY;
  child->screenResolutionX = parent->screenResolutionX;
  child->screenResolutionY = parent->screenResolutionY;
  child->zoom = parent->zoom;
  child->previewZoom = parent->previewZoom;
  // The child's rows start at its box: no scrolling of its own.
  child->verticalPosition = 0;
  child->tallRowOffset = 0;
  child->horizontalPosition = 0;
  child->horizontalPosition2 = 0;
  child->splitOffset = 0;
  if (changed && child->report) gvInvalidateObjectAttrs(child->report);
}
