/*
 * Forwards report operations to a table of callbacks held in one atomic pointer. Each forwarding
 * member loads that pointer once into a local, so its null test and its call see the same table
 * even if another thread installs a new one in between. A missing table or entry gives a fixed
 * fallback result. The host texts are kept in the report object itself, and the memory image goes
 * through the loader's table instead.
 */
#include "model/report_control.h"

#include <atomic>

#include "core/loader_requests.h"
#include "model/gridvale.h"

namespace {

std::atomic<const GVReportControlRequests*> installed{nullptr};

const GVReportControlRequests* requests() { return installed.load(); }

}  // namespace

void gvSetReportControlRequests(const GVReportControlRequests* table) { installed.store(table); }

int GVGridvale::InitData() {
  const GVReportControlRequests* table = requests();
  return table && table->initData ? table->initData(this) : 0;
}

int32_t GVGridvale::LoadRetainedRows() {
  const GVReportControlRequests* table = requests();
  return table && table->loadRetainedRows ? table->loadRetainedRows(this) : 0;
}

void GVGridvale::ReleaseRuntime() {
  const GVReportControlRequests* table = requests();
  if (table && table->releaseRuntime) table->releaseRuntime(this);
}

void GVGridvale::ReleasePaintObjects() {
  const GVReportControlRequests* table = requests();
  if (table && table->releasePaintObjects) table->releasePaintObjects(this);
}

// The fallback is 1 here, not 0. The old row comes first, while ChangeCurrentRow takes the new row
// first; both are int32_t, so the compiler accepts swapped arguments.
int GVGridvale::FireRowFocusChanging(int32_t oldRow, int32_t newRow) {
  const GVReportControlRequests* table = requests();
  return table && table->fireRowFocusChanging ? table->fireRowFocusChanging(this, oldRow, newRow) : 1;
}

void GVGridvale::ChangeCurrentRow(int32_t newRow, int32_t oldRow, int notify) {
  const GVReportControlRequests* table = requests();
  if (table && table->changeCurrentRow) table->changeCurrentRow(this, newRow, oldRow, notify);
}

int32_t GVGridvale::MoveEditControl(int32_t row, int32_t item, int notify) {
  const GVReportControlRequests* table = requests();
  return table && table->moveEditControl ? table->moveEditControl(this, row, item, notify) : -1;
}

int GVGridvale::SetSelectedCellsText(const wchar_t* text) {
  const GVReportControlRequests* table = requests();
  return table && table->setSelectedCellsText ? table->setSelectedCellsText(this, text) : 0;
}

wchar_t* GVGridvale::SelectedCellsText() {
  const GVReportControlRequests* table = requests();
  return table && table->selectedCellsText ? table->selectedCellsText(this) : nullptr;
}

wchar_t* GVGridvale::SelectedCellsValues() {
  const GVReportControlRequests* table = requests();
  return table && table->selectedCellsValues ? table->selectedCellsValues(this) : nullptr;
}

// Made on first use and kept in richTextHost_. When making it fails the member stays null, and the
// next call tries again.
GVRichTextHost* GVGridvale::RichTextHost() {
  const GVReportControlRequests* table = requests();
  if (!richTextHost_ && table && table->makeRichTextHost) richTextHost_ = table->makeRichTextHost(this);
  return richTextHost_;
}

int32_t GVGridvale::SaveToMemoryImage(void** block, int32_t* size) {
  return gvLoaderRequests().saveToMemoryImage(Instance(), block, size);
}

void GVGridvale::SetHostText(int which, const wchar_t* text) {
  if (which < 0 || which > 1) return;
  hostTexts_[which] = text ? text : L"";
  hasHostText_[which] = text != nullptr;
}

// Null and empty are kept apart: after SetHostText(0, L"") index 0 gives an empty string, after
// SetHostText(0, nullptr) it gives null.
const wchar_t* GVGridvale::HostText(int which) const {
  return which >= 0 && which <= 1 && hasHostText_[which] ? hostTexts_[which].c_str() : nullptr;
}
