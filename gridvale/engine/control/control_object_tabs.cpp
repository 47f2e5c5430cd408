// Navigation over the report's objects in tab order. The tab-order array (the
// instance's tabObjects, built and sorted by the report) holds gob records, the tab
// stops first.
#include "control/control_object.h"

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/gob_record.h"
#include "gobs/gob_base.h"
#include "layout/scroll_manager.h"
#include "model/bands.h"
#include "model/gridvale.h"

namespace {

// Moves the focus through the report's tab-order array one index at a time and answers where the
// walk may enter or end. The next and previous steps turn the caller's index or column into one
// neighbouring candidate, and a shared step accepts or refuses it. Entry points that need the
// detail band's index range first have the tab order built and that range looked up. Making an
// index current is a separate call, which also works out the group band it belongs to.
bool isColumn(const GVGobRecord* record) { return record && record->kind == GV_GOB_COLUMN; }

// The kind is checked before the cast because only column records carry a column number. Null and
// other kinds give 0, so they never match a search for a column above 0.
int16_t columnOf(const GVGobRecord* record) {
  return isColumn(record) ? reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber : 0;
}

// A band shown once (header, footer, summary, background, foreground) rather than per
// group or row.
bool inFixedBand(const GVInstance* instance, const GVBandRecord* band) {
  if (!band) return false;
  for (const GVBandRecord* header = instance->headerBands; header; header = header->next)
    if (header == band) return true;
  return band == instance->footerBand || band == instance->summaryBand || band == instance->backgroundBand ||
         band == instance->foregroundBand;
}

// The last tab stop: the array is sorted with the objects of no tab sequence last.
int32_t lastStop(const GVInstance* instance) {
  // Stays -1 when there is no array or no stop, which makes every candidate index out of range.
  // The 0x7FFF bound keeps indexes within int16_t.
  int32_t last = -1;
  for (int32_t i = 0; instance->tabObjects && i < instance->tabObjectCount && i < 0x7FFF; ++i) {
    const auto* record = static_cast<const GVGobRecord*>(instance->tabObjects[i]);
    const int16_t sequence = record ? gvGobTabSequence(record) : 0;
    if (sequence != 0 && sequence != GV_TAB_SEQUENCE_NONE) last = i;
  }
  return last;
}

// A refused step is told by *index being -1, since the return value 0 is also used for a detail
// column.
void refuse(int16_t* index, int32_t* column, int32_t* flag) {
  if (index) *index = -1;
  if (column) *column = -1;
  if (flag) *flag = 1;
}

}  // namespace

GVGobRecord* GVGridvaleCtrl::TabObject(int16_t index) {
  // Negative indexes give null, so callers can pass the -1 of "no tab" without a check of their
  // own.
  if (index < 0 || !instance_ || !instance_->tabObjects || index >= instance_->tabObjectCount) return nullptr;
  return static_cast<GVGobRecord*>(instance_->tabObjects[index]);
}

int16_t GVGridvaleCtrl::TabIndexOf(const GVGobRecord* object) {
  if (!object || !instance_ || !instance_->tabObjects) return -1;
  for (int32_t i = 0; i < instance_->tabObjectCount && i < 0x7FFF; ++i)
    if (instance_->tabObjects[i] == object) return static_cast<int16_t>(i);
  return -1;
}

void GVGridvaleCtrl::EnsureDetailTabs() {
  if (!instance_) return;
  if (report_) report_->BuildTabOrder();
  // -2 means the range was not looked up yet; -1 after the lookup means the detail band has no
  // objects.
  if (lastDetailTab_ != -2) return;
  firstDetailTab_ = lastDetailTab_ = -1;
  for (int32_t i = 0; instance_->tabObjects && i < instance_->tabObjectCount && i < 0x7FFF; ++i) {
    const GVGobRecord* record = TabObject(static_cast<int16_t>(i));
    if (!record || record->band != instance_->detailBand) continue;
    if (firstDetailTab_ < 0) firstDetailTab_ = static_cast<int16_t>(i);
    lastDetailTab_ = static_cast<int16_t>(i);
  }
}

int GVGridvaleCtrl::TabObjectAllowed(const GVGobRecord* object, bool forward) {
  // Objects of group bands wait for the rows' band states, which come with the full
  // row layout: they are not stopped at.
  if (!inFixedBand(instance_, object->band)) return 0;
  // Leaving the detail rows is allowed only from the edge of the view: forward from the last
  // visible row, backward from the first. With rows 5 to 14 visible, going forward needs current
  // row 14.
  const int32_t current = report_ ? gvReportCurrentRow(report_) : 0;
  if (!scrollManager_ || current <= 0) return 0;
  const int32_t edge = forward ? scrollManager_->LastVisibleRow() : scrollManager_->FirstVisibleRow();
  return current == edge ? 1 : 0;
}

int GVGridvaleCtrl::NextTabObject(int16_t* index, int32_t* column, int32_t* flag) {
  if (!index || !instance_) {
    refuse(index, column, flag);
    return 0;
  }
  EnsureDetailTabs();
  int32_t start = *index;
  // A column above 0 overrides *index; if several stops show it, the last one counts.
  if (column && *column > 0) {
    for (int32_t i = 0; i <= lastStop(instance_); ++i)
      if (columnOf(TabObject(static_cast<int16_t>(i))) == *column) start = i;
  }
  return StepTo(start + 1, true, index, column, flag);
}

int GVGridvaleCtrl::PrevTabObject(int16_t* index, int32_t* column, int32_t* flag) {
  if (!index || !instance_) {
    refuse(index, column, flag);
    return 0;
  }
  EnsureDetailTabs();
  // A negative index starts one past the last stop, so the step back lands on the last stop
  // itself.
  int32_t start = *index < 0 ? lastStop(instance_) + 1 : *index;
  if (column && *column > 0) {
    for (int32_t i = 0; i <= lastStop(instance_); ++i)
      if (columnOf(TabObject(static_cast<int16_t>(i))) == *column) start = i;
  }
  return StepTo(start - 1, false, index, column, flag);
}

int GVGridvaleCtrl::StepTo(int32_t candidate, bool forward, int16_t* index, int32_t* column, int32_t* flag) {
  const GVGobRecord* record =
      candidate >= 0 && candidate <= lastStop(instance_) ? TabObject(static_cast<int16_t>(candidate)) : nullptr;
  if (!record) {
    refuse(index, column, flag);
    return 0;
  }
  const bool inDetail = record->band == instance_->detailBand;
  // With detail tabs 2 to 5, going forward to 6 or back to 1 leaves the detail band and needs
  // permission, while going forward from 0 to 1 does not.
  const bool beyondDetail = forward ? candidate > lastDetailTab_ : candidate < firstDetailTab_;
  if (!inDetail && beyondDetail && !TabObjectAllowed(record, forward)) {
    refuse(index, column, flag);
    return 0;
  }
  // A detail column answers 0 with its index and number set.
  if (inDetail && isColumn(record)) {
    *index = static_cast<int16_t>(candidate);
    const int16_t number = columnOf(record);
    if (column) *column = number;
    if (flag) *flag = number > 0 ? 0 : 1;
    return 0;
  }
  // Any other stop, including a column outside the detail band, answers 1 and leaves *column as it
  // was.
  const int16_t sequence = gvGobTabSequence(record);
  if (sequence != 0 && sequence != GV_TAB_SEQUENCE_NONE) {
    *index = static_cast<int16_t>(candidate);
    if (flag) *flag = 1;
    return 1;
  }
  refuse(index, column, flag);
  return 0;
}

void GVGridvaleCtrl::SetCurrentTab(int16_t index) {
  currentTab_ = index;
  groupLinkBand_ = nullptr;
  groupLinkIsHeader_ = 0;
  // The row is cleared on each change, so SetGroupLinkRow has to come after this call.
  groupLinkRow_ = -1;
  const GVGobRecord* record = TabObject(index);
  if (!record || !report_ || record->band == instance_->detailBand) return;
  for (GVGroup* group = report_->FirstGroup(); group; group = group->next) {
    GVBand* header = group->Header();
    GVBand* trailer = group->Trailer();
    if (header && header->Record() == record->band) {
      groupLinkBand_ = record->band;
      groupLinkIsHeader_ = 1;
    } else if (trailer && trailer->Record() == record->band) {
      groupLinkBand_ = record->band;
    }
  }
}

int GVGridvaleCtrl::CurrentTabOutsideDetail() {
  const GVGobRecord* record = CurrentTabObject();
  return record && instance_ && record->band != instance_->detailBand ? 1 : 0;
}

int GVGridvaleCtrl::FirstTabIsNotColumn() {
  EnsureDetailTabs();
  const GVGobRecord* first = TabObject(0);
  // An empty tab order also answers 1.
  return first && isColumn(first) && first->band == instance_->detailBand ? 0 : 1;
}

int GVGridvaleCtrl::FirstTabForRow(int32_t, int16_t* index) {
  EnsureDetailTabs();
  // The row is not used: the answer is the same for each row.
  const GVGobRecord* first = TabObject(firstDetailTab_);
  if (!first || isColumn(first)) return 0;
  if (index) *index = firstDetailTab_;
  return 1;
}

int GVGridvaleCtrl::LastTabIndex(int16_t* index) {
  EnsureDetailTabs();
  const int32_t stop = instance_ ? lastStop(instance_) : -1;
  if (stop < 0) return 0;
  const int16_t last = static_cast<int16_t>(stop);
  const GVGobRecord* record = TabObject(last);
  if (!record || isColumn(record)) return 0;
  if (index) *index = last;
  return 1;
}

int GVGridvaleCtrl::LastTabForRow(int32_t, int16_t* index) {
  EnsureDetailTabs();
  const GVGobRecord* last = TabObject(lastDetailTab_);
  if (!last || isColumn(last)) return 0;
  if (index) *index = lastDetailTab_;
  return 1;
}
