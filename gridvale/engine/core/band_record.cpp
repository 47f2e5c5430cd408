/*
 * Hands the band records of an instance to a callback one at a time, in a fixed order.
 */
#include "core/band_record.h"

#include <initializer_list>

#include "core/instance.h"

void gvForEachBandRecord(GVInstance* instance, void (*visit)(void* context, GVBandRecord* band), void* context) {
  if (!instance || !visit) return;
  // The link is read after the visit, so a visitor must not free its band.
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) visit(context, band);
  for (GVBandRecord* band : {instance->detailBand, instance->summaryBand, instance->footerBand,
                             instance->backgroundBand, instance->foregroundBand})
    if (band) visit(context, band);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    visit(context, &group->header);
    visit(context, &group->trailer);
  }
}
