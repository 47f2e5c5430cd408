/*
 * Makes the band and group records of a report in the instance's pool and links them into the
 * instance. Single bands sit in a field of their own, while header bands and groups form doubly
 * linked lists ordered by header index and by level. Each maker allocates first and links only on
 * success, so a failed allocation leaves the lists and the group count as they were.
 */
#include "model/band_records.h"

#include <string.h>

#include "core/instance.h"

namespace {

GVBandRecord* newBand(GVInstance* instance, int16_t scrolls, int16_t secondMarker) {
  if (!instance) return nullptr;
  auto* band = static_cast<GVBandRecord*>(gvInstanceAlloc(instance, sizeof(GVBandRecord)));
  if (!band) return nullptr;
  band->scrolls = scrolls;
  band->secondMarker = secondMarker;
  return band;
}

}  // namespace

GVBandRecord* gvNewDetailBandRecord(GVInstance* instance) {
  GVBandRecord* band = newBand(instance, 1, 1);
  // A second call replaces the pointer in the instance; the earlier record is not released here.
  if (band) instance->detailBand = band;
  return band;
}

GVBandRecord* gvNewSummaryBandRecord(GVInstance* instance) {
  GVBandRecord* band = newBand(instance, 1, 1);
  if (band) instance->summaryBand = band;
  return band;
}

GVBandRecord* gvNewFooterBandRecord(GVInstance* instance) {
  GVBandRecord* band = newBand(instance, 0, 1);
  if (band) instance->footerBand = band;
  return band;
}

GVBandRecord* gvNewHeaderBandRecord(GVInstance* instance) {
  GVBandRecord* band = newBand(instance, 0, 1);
  if (!band) return nullptr;
  // The zeroed record has header index 0 and goes to the front, which keeps the list in order
  // because further headers have an index of 1 or more.
  band->next = instance->headerBands;
  if (instance->headerBands) instance->headerBands->previous = band;
  instance->headerBands = band;
  return band;
}

GVBandRecord* gvNewBackgroundBandRecord(GVInstance* instance) {
  if (!instance) return nullptr;
  // A failed allocation leaves the field null, so a later call tries again.
  if (!instance->backgroundBand) instance->backgroundBand = newBand(instance, 0, 1);
  return instance->backgroundBand;
}

GVBandRecord* gvNewForegroundBandRecord(GVInstance* instance) {
  if (!instance) return nullptr;
  if (!instance->foregroundBand) instance->foregroundBand = newBand(instance, 0, 1);
  return instance->foregroundBand;
}

GVBandRecord* gvNewExtraHeaderBandRecord(GVInstance* instance, int index) {
  // Index 1 belongs to the first header's maker, and the upper bound keeps the stored value within
  // 16 bits.
  if (!instance || index < 2 || index > 32767) return nullptr;
  GVBandRecord* band = newBand(instance, 0, 1);
  if (!band) return nullptr;
  band->headerIndex = static_cast<int16_t>(index - 1);
  // Before the first record whose index is at least its own, else at the end.
  GVBandRecord* before = instance->headerBands;
  GVBandRecord* last = nullptr;
  // With indexes 0, 1 and 3 in the list, a call with 3 stores 2 and goes between 1 and 3. A
  // duplicate goes before its equal, so gvFindHeaderBandRecord then finds the newer one.
  while (before && before->headerIndex < band->headerIndex) {
    last = before;
    before = before->next;
  }
  band->next = before;
  band->previous = last;
  if (before) before->previous = band;
  if (last) last->next = band;
  else instance->headerBands = band;
  return band;
}

GVBandRecord* gvFindHeaderBandRecord(GVInstance* instance, int index) {
  if (!instance || index < 1) return nullptr;
  for (GVBandRecord* band = instance->headerBands; band; band = band->next)
    if (band->headerIndex == index - 1) return band;
  return nullptr;
}

// The expression pointers are copied into the record, not the expressions, which must therefore
// stay valid as long as the group is used. No expressions at all is allowed, and by may then be
// null.
GVGroupRecord* gvNewGroupRecord(GVInstance* instance, int16_t level, GVExprNode* const* by, uint16_t byCount) {
  if (!instance || (byCount && !by)) return nullptr;
  auto* group = static_cast<GVGroupRecord*>(gvInstanceAlloc(instance, gvGroupRecordSize(byCount)));
  if (!group) return nullptr;
  group->level = level;
  group->byCount = byCount;
  for (uint16_t i = 0; i < byCount; ++i) group->by[i] = by[i];
  GVGroupRecord* before = instance->groups;
  GVGroupRecord* last = nullptr;
  // The walk stops at the first equal level, so a new group goes ahead of one with the same level.
  while (before && before->level < level) {
    last = before;
    before = before->next;
  }
  group->next = before;
  group->previous = last;
  if (before) before->previous = group;
  if (last) last->next = group;
  else instance->groups = group;
  ++instance->groupCount;
  return group;
}

GVGroupRecord* gvFindGroupRecord(GVInstance* instance, int level) {
  if (!instance) return nullptr;
  for (GVGroupRecord* group = instance->groups; group; group = group->next)
    if (group->level == level) return group;
  return nullptr;
}
