// The band an object copied from another report (a crosstab from its template) goes
// into: the band of the same place in this report.
#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "model/gridvale.h"

GVBandRecord* GVGridvale::BandMatchingObject(const GVGobRecord* templateObject) {
  GVInstance* in = instance_;
  const GVBandRecord* band = templateObject ? templateObject->band : nullptr;
  GVInstance* from = in ? in->crosstabSource : nullptr;
  if (!in || !band || !from) return nullptr;
  if (band == from->detailBand) return in->detailBand;
  if (band == from->summaryBand) return in->summaryBand;
  if (band == from->footerBand) return in->footerBand;
  if (band == from->foregroundBand) return in->foregroundBand;
  if (band == from->backgroundBand) return in->backgroundBand;
  for (GVBandRecord *theirs = from->headerBands, *ours = in->headerBands; theirs;
       theirs = theirs->next, ours = ours ? ours->next : nullptr)
    if (theirs == band) return ours;
  for (GVGroupRecord *theirs = from->groups, *ours = in->groups; theirs;
       theirs = theirs->next, ours = ours ? ours->next : nullptr) {
    if (band == &theirs->header) return ours ? &ours->header : nullptr;
    if (band == &theirs->trailer) return ours ? &ours->trailer : nullptr;
  }
  return nullptr;
}
