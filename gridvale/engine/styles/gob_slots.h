// Where the gob kinds keep their coordinate attributes, reading and writing an
// attribute slot of a record by its byte offset (the text record is packed, so slots
// are copied rather than dereferenced), and placing a record made apart at the end of a
// band's list or taking it out again.
#pragma once

#include <stddef.h>
#include <string.h>

#include "core/band_record.h"
#include "core/gob_record.h"

namespace gvslots {

// Where a kind keeps its coordinate attributes (byte offsets in the record; -1 none).
// The text record is packed, so the slots are read and written by copying.
struct CoordinateSlots {
  ptrdiff_t x = -1, y = -1, width = -1, height = -1;  // a line: x1, y1, x2, y2
  bool line = false;
};

template <class R>
CoordinateSlots boxSlots() {
  return {offsetof(R, x), offsetof(R, y), offsetof(R, width), offsetof(R, height), false};
}

inline CoordinateSlots slotsOf(const GVGobRecord* record) {
  switch (record->kind) {
    case GV_GOB_BITMAP:
      return boxSlots<GVBitmapGobRecord>();
    case GV_GOB_COLUMN:
      return boxSlots<GVColumnGobRecord>();
    case GV_GOB_COMPUTE:
      return boxSlots<GVComputeGobRecord>();
    case GV_GOB_ELLIPSE:
      return boxSlots<GVEllipseGobRecord>();
    case GV_GOB_RECTANGLE:
      return boxSlots<GVRectGobRecord>();
    case GV_GOB_ROUNDRECTANGLE:
      return boxSlots<GVRoundRectGobRecord>();
    case GV_GOB_TEXT:
      return boxSlots<GVTextGobRecord>();
    case GV_GOB_GROUPBOX:
      return boxSlots<GVGroupBoxGobRecord>();
    case GV_GOB_BUTTON:
      return boxSlots<GVButtonGobRecord>();
    case GV_GOB_LINE:
      return {offsetof(GVLineGobRecord, x1), offsetof(GVLineGobRecord, y1), offsetof(GVLineGobRecord, x2),
              offsetof(GVLineGobRecord, y2), true};
    default:
      return {};
  }
}

inline GVExprNode* slotValue(const GVGobRecord* record, ptrdiff_t offset) {
  GVExprNode* value = nullptr;
  if (offset >= 0) memcpy(&value, reinterpret_cast<const char*>(record) + offset, sizeof value);
  return value;
}

inline void setSlot(GVGobRecord* record, ptrdiff_t offset, GVExprNode* value) {
  if (offset >= 0) memcpy(reinterpret_cast<char*>(record) + offset, &value, sizeof value);
}

// Puts the record at the end of the band's list.
inline void appendToBand(GVBandRecord* band, GVGobRecord* record) {
  record->band = band;
  record->next = nullptr;
  record->previous = band->lastGob;
  if (band->lastGob) band->lastGob->next = record;
  else band->firstGob = record;
  band->lastGob = record;
}

// Takes the record out of its band's list.
inline void unlinkFromBand(GVBandRecord* band, GVGobRecord* record) {
  if (record->previous) record->previous->next = record->next;
  else if (band && band->firstGob == record) band->firstGob = record->next;
  if (record->next) record->next->previous = record->previous;
  else if (band && band->lastGob == record) band->lastGob = record->previous;
  record->next = record->previous = nullptr;
}

}  // namespace gvslots
