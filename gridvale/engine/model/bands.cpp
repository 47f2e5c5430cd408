/*
 * Builds the objects that stand for a report's bands and groups over their pool records. A band
 * creates one object per gob record, owns those objects in a doubly linked list, and keeps its
 * clip regions in the record. A group puts a header and a trailer band over the two records inside
 * its own record and owns their prefixed backgrounds. The records are not deleted here and must
 * outlive the objects, since destroying a band still writes to its record.
 */
#include "model/bands.h"

#include <new>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_objects.h"
#include "model/report_syntax.h"

GVBand::GVBand(GVBandRecord* record) : record_(record) {
  // A null record gives an empty band.
  if (!record_) return;
  for (GVGobRecord* gob = record_->firstGob; gob; gob = gob->next) CreateGob(gob);
  // Keeps the height the record has now, apart from later changes to the record.
  designHeight_ = record_->height;
  background_ = gvCreateBandBackground(record_, GV_BG_PREFIX_NONE);
}

GVBand::~GVBand() {
  while (firstGob_) DestroyGob(firstGob_);
  delete background_;
  FreeRegions();
}

int GVBand::Describe(GVDescribeContext*, const wchar_t*) { return 1; }
int GVBand::Modify(GVModifyContext*, const wchar_t*) { return 1; }
int GVBand::WriteSyntax(GVWriteContext* context) {
  gvWriteBandClause(context, Record(), KindName(), Background());
  return 0;
}

GVGob* GVBand::CreateGob(GVGobRecord* record) {
  GVGob* gob = gvCreateGobObject(record);
  // A record for which no object could be made is skipped, so FindGob can return null for a record
  // of this band.
  if (gob) AppendGob(gob);
  return gob;
}

void GVBand::UnlinkGob(GVGob* gob) {
  if (!gob) return;
  // A gob without neighbours may be the whole list or not linked at all. Comparing it with the
  // ends tells the two apart, so unlinking a loose gob leaves the list intact.
  if (gob->previous) gob->previous->next = gob->next;
  else if (firstGob_ == gob) firstGob_ = gob->next;
  if (gob->next) gob->next->previous = gob->previous;
  else if (lastGob_ == gob) lastGob_ = gob->previous;
  gob->next = gob->previous = nullptr;
}

void GVBand::DestroyGob(GVGob* gob) {
  if (!gob) return;
  UnlinkGob(gob);
  delete gob;
}

// The gob must not be linked elsewhere: its links are overwritten, and the old neighbours would
// still point to it.
void GVBand::PrependGob(GVGob* gob) {
  if (!gob) return;
  gob->previous = nullptr;
  gob->next = firstGob_;
  if (firstGob_) firstGob_->previous = gob;
  else lastGob_ = gob;
  firstGob_ = gob;
}

void GVBand::AppendGob(GVGob* gob) {
  if (!gob) return;
  gob->next = nullptr;
  gob->previous = lastGob_;
  if (lastGob_) lastGob_->next = gob;
  else firstGob_ = gob;
  lastGob_ = gob;
}

GVGob* GVBand::FindGob(const GVGobRecord* record) const {
  for (GVGob* gob = firstGob_; gob; gob = gob->next)
    if (gob->Record() == record) return gob;
  return nullptr;
}

void GVBand::ResetGobCaches() {
  for (GVGob* gob = firstGob_; gob; gob = gob->next) gob->ResetCache();
}

// The handles are set to null after deletion because both UpdateRegions and the destructor come
// through here.
void GVBand::FreeRegions() {
  if (!record_) return;
  if (record_->clipRegion) DeleteObject(record_->clipRegion);
  if (record_->clipRegionRight) DeleteObject(record_->clipRegionRight);
  record_->clipRegion = nullptr;
  record_->clipRegionRight = nullptr;
}

void GVBand::UpdateRegions(GVInstance* instance) {
  // The old regions go even when there is no instance, so none is left with outdated bounds.
  FreeRegions();
  if (!record_ || !instance) return;
  const int left = record_->layout[0];
  const int top = record_->layout[1];
  const int bottom = record_->layout[3];
  const bool split = instance->splitOffset > 0;
  const int right = split ? instance->splitOffset : instance->clientWidth;
  record_->clipRegion = CreateRectRgn(left, top, right, bottom);
  if (split) {
    // The right region starts past the split bar, whose width is derived from the window frame.
    // With a split at 200 and a frame of 8, it starts at 200 + 8 x 5 / 4 - 1 = 209, while the left
    // region ends at 200.
    const int start = instance->splitOffset + GetSystemMetrics(SM_CXFRAME) * 5 / 4 - 1;
    record_->clipRegionRight = CreateRectRgn(start, top, instance->clientWidth, bottom);
  }
}

GVGroup::GVGroup(GVGroupRecord* record) : record_(record) {
  if (!record_) return;
  // Allocation may fail and leave a null band, which is why WriteSyntax tests both bands before
  // asking for a background.
  header_ = new (std::nothrow) GVGroupHeaderBand(&record_->header);
  trailer_ = new (std::nothrow) GVGroupTrailerBand(&record_->trailer);
  // The group's clause writes its bands' backgrounds with the header. and trailer. prefixes.
  headerBackground_ = gvCreateBandBackground(&record_->header, GV_BG_PREFIX_HEADER);
  trailerBackground_ = gvCreateBandBackground(&record_->trailer, GV_BG_PREFIX_TRAILER);
}

GVGroup::~GVGroup() {
  delete header_;
  delete trailer_;
  delete headerBackground_;
  delete trailerBackground_;
}

int GVGroup::Describe(GVDescribeContext*, const wchar_t*) { return -1; }
int GVGroup::Modify(GVModifyContext*, const wchar_t*) { return -1; }
int GVGroup::WriteSyntax(GVWriteContext* context) {
  // The group's own background comes first; the band's is used only when the group has none.
  GVObject* header = headerBackground_ ? headerBackground_ : (header_ ? header_->Background() : nullptr);
  GVObject* trailer = trailerBackground_ ? trailerBackground_ : (trailer_ ? trailer_->Background() : nullptr);
  gvWriteGroupClauseWith(context, record_, Number(), header, trailer);
  return 0;
}

// The group takes ownership and deletes the one it replaces. Setting the same object again must do
// nothing, or it would be deleted while still in use.
void GVGroup::SetHeaderBackground(GVObject* background) {
  if (background == headerBackground_) return;
  delete headerBackground_;
  headerBackground_ = background;
}

void GVGroup::SetTrailerBackground(GVObject* background) {
  if (background == trailerBackground_) return;
  delete trailerBackground_;
  trailerBackground_ = background;
}

// The number is the place in the list, counted from 1, so a group with two before it is 3. It
// changes when groups are linked or removed ahead of it.
int GVGroup::Number() const {
  int number = 1;
  for (const GVGroup* g = previous; g; g = g->previous) ++number;
  return number;
}
