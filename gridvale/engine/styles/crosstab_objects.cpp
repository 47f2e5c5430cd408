/*
 * Makes copies of template objects inside a crosstab report and removes them again. A copy starts
 * as a byte copy of the template's record, then gets its own name, coordinates and expressions, is
 * linked into its band and given a live object. The report's Copies() list ties the two halves
 * together: cloning records each copy there with the values it owns, and the clean-up works from
 * that list alone.
 */
#include "gobs/gob_base.h"
#include "styles/crosstab_objects.h"

#include <windows.h>

#include <stddef.h>
#include <string.h>

#include <vector>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_objects.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/object_names.h"
#include "styles/crosstab_copy.h"
#include "styles/gob_slots.h"
#include "styles/report_styles.h"

namespace {

using gvslots::setSlot;
using gvslots::slotValue;

// The attribute slots a copy gets its own expressions in: those of the record's head,
// then the kind's own.
std::vector<ptrdiff_t> expressionSlots(uint16_t kind) {
  // Slots are kept as byte offsets, so one loop can serve records of different kinds. Kinds
  // without a case get the head's slots only.
  std::vector<ptrdiff_t> slots{offsetof(GVGobRecord, visible), offsetof(GVGobRecord, tag),
                               offsetof(GVGobRecord, pointer)};
  switch (kind) {
    case GV_GOB_COLUMN:
      slots.insert(slots.end(), {offsetof(GVColumnGobRecord, color), offsetof(GVColumnGobRecord, format),
                                 offsetof(GVColumnGobRecord, alignment), offsetof(GVColumnGobRecord, border),
                                 offsetof(GVColumnGobRecord, protect)});
      break;
    case GV_GOB_COMPUTE:
      slots.insert(slots.end(), {offsetof(GVComputeGobRecord, color), offsetof(GVComputeGobRecord, format),
                                 offsetof(GVComputeGobRecord, expression), offsetof(GVComputeGobRecord, alignment),
                                 offsetof(GVComputeGobRecord, border)});
      break;
    case GV_GOB_TEXT:
      slots.insert(slots.end(), {offsetof(GVTextGobRecord, color), offsetof(GVTextGobRecord, alignment),
                                 offsetof(GVTextGobRecord, border), offsetof(GVTextGobRecord, text)});
      break;
    default:
      break;
  }
  return slots;
}

// The presentation style is tested before the cast, because only a crosstab's report is treated as
// a GVCrosstabGV here.
GVCrosstabGV* crosstabReport(GVInstance* instance) {
  return instance && instance->report && instance->presentationStyle == GV_PRESENTATION_CROSSTAB
             ? static_cast<GVCrosstabGV*>(instance->report)
             : nullptr;
}

}  // namespace

GVGobRecord* gvCrosstabCloneObject(GVInstance* instance, GVGobRecord* templateObject,
                                   const GVCrosstabCopyRequest& request) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report || !templateObject || !gvCrosstabCopyableKind(templateObject->kind)) return nullptr;
  GVBandRecord* bandRecord = report->BandMatchingObject(templateObject);
  GVBand* band = bandRecord ? report->FindBand(bandRecord) : nullptr;
  if (!band) return nullptr;
  // The size goes by kind, so the fields behind the common head are copied too.
  const uint32_t size = gvGobRecordSize(templateObject->kind);
  auto* copy = static_cast<GVGobRecord*>(gvInstanceAlloc(instance, size));
  if (!copy) return nullptr;
  // From here the copy's slots point at the template's values; those not replaced below stay
  // shared.
  memcpy(copy, templateObject, size);
  copy->transient = 0;
  copy->name = nullptr;
  if (templateObject->kind == GV_GOB_COLUMN && request.column > 0)
    reinterpret_cast<GVColumnGobRecord*>(copy)->columnNumber = request.column;

  GVCrosstabGV::Copy made{copy, templateObject, {}};
  // Its name first: the expressions that name the template are redirected to it. The
  // name is entered once the object is made.
  // A name another object holds already is never given twice: it takes a number.
  const wchar_t* stem = request.stem ? request.stem : templateObject->name;
  if (request.counter > 0 || stem) {
    // The plain stem is used only when no number was asked for and no object holds it. A taken
    // stem is numbered from 1, a request with counter 3 from 3.
    const bool free = request.counter == 0 && !gvReportHoldsName(instance, stem);
    copy->name = free ? gvInstanceStrDup(instance, stem)
                      : report->UniqueObjectName(nullptr, request.counter > 0 ? request.counter : 1, stem);
    if (!copy->name) return nullptr;
    CharLowerW(copy->name);
  }

  // Its own position and size.
  const gvslots::CoordinateSlots box = gvslots::slotsOf(copy);
  const ptrdiff_t coordinates[] = {box.x, box.y, box.width, box.height};
  const uint16_t axes[] = {GV_AXIS_X, GV_AXIS_Y, GV_AXIS_X, GV_AXIS_Y};
  for (int i = 0; i < 4; ++i) {
    // This still reads the template's value, through the pointer the byte copy brought along. When
    // it cannot be copied, the slot keeps sharing it.
    GVExprNode* value = slotValue(copy, coordinates[i]);
    if (!value || !gvCopyAttrValueWithKind(instance, &value, axes[i])) continue;
    setSlot(copy, coordinates[i], value);
    made.owned.push_back(value);
  }
  // Its expressions, and its texts with their placeholders.
  for (ptrdiff_t slot : expressionSlots(copy->kind)) {
    GVExprNode* value = slotValue(templateObject, slot);
    if (!value) continue;
    // Only the text slot of a text object has its placeholders expanded, and only when the request
    // brings a text for them. Other slots are translated so that references to the template object
    // lead to the copy.
    const bool text = copy->kind == GV_GOB_TEXT && slot == static_cast<ptrdiff_t>(offsetof(GVTextGobRecord, text));
    GVExprNode* own = text && request.expand
                          ? gvCrosstabCloneAttribute(instance, value, request.expand)
                          : gvCrosstabTranslateExpression(instance, copy, value, templateObject, value, true);
    if (!own) continue;
    setSlot(copy, slot, own);
    // A value returned as it was still belongs to the template. Listing it as owned would make the
    // clean-up free it under the template.
    if (own != value) made.owned.push_back(own);
  }

  // The record is linked before its object is created, so a failed creation has to unlink it
  // again.
  gvslots::appendToBand(bandRecord, copy);
  GVGob* gob = band->CreateGob(copy);
  if (!gob) {
    gvslots::unlinkFromBand(bandRecord, copy);
    return nullptr;
  }
  // The name is registered and counted only now that the object exists; the clean-up lowers the
  // same count.
  if (copy->name) {
    report->RegisterGobName(gob);
    ++instance->namedObjectCount;
  }
  report->Copies().push_back(std::move(made));
  return copy;
}

int CrossTabCleanupDynamic(GVInstance* instance) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report) return 0;
  std::vector<GVCrosstabGV::Copy> copies;
  // The list is emptied first, so a second call finds nothing to remove.
  copies.swap(report->Copies());
  int removed = 0;
  for (GVCrosstabGV::Copy& copy : copies) {
    // A copy whose object the report no longer holds is passed over and not counted.
    if (!report->FindGob(copy.record)) continue;
    // Read before the object is destroyed, while the record can still be consulted.
    const bool named = copy.record->name != nullptr;
    // The object goes before the values its record points to are freed.
    report->DestroyGobOfRecord(nullptr, copy.record);
    if (named && instance->namedObjectCount > 0) --instance->namedObjectCount;
    for (GVExprNode* value : copy.owned)
      if (value) gvExprFree(instance, value);
    ++removed;
  }
  return removed;
}
