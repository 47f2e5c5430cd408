// The data-owner lock and the frame of the item accessors (styles/data_owner.h).
#include "styles/data_owner.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/deps.h"
#include "core/gob_record.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowdata/query_mode.h"
#include "rowdata/share_rows.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

// The rich-text report's notice of a changed item (column in the word, row in the long).
constexpr UINT kRichTextItemChanged = 3102;

bool isNestedChild(const GVInstance* instance) { return instance && (instance->modeFlags & GV_MODE_NESTED_CHILD) != 0; }

}  // namespace

// --- the lock ----------------------------------------------------------------------------

GVDataOwnerLock::GVDataOwnerLock(GVInstance* instance, int useSharePrimary) : owner_(instance) {
  if (owner_) Resolve(useSharePrimary);
}

GVDataOwnerLock GVDataOwnerLock::FromWindow(HWND window, int useSharePrimary) {
  return GVDataOwnerLock(gvInstanceFromWindow(window), useSharePrimary);
}

GVDataOwnerLock::GVDataOwnerLock(GVDataOwnerLock&& other) noexcept : owner_(other.owner_), attached_(other.attached_) {
  other.owner_ = nullptr;
  other.attached_ = false;
}

GVDataOwnerLock::~GVDataOwnerLock() {
  // The child attached for this access goes back to its parent row.
  if (attached_) gvNestedReportRelease(owner_);
}

void GVDataOwnerLock::Resolve(int useSharePrimary) {
  if (useSharePrimary) owner_ = gvRowsOwner(owner_);
  if (isNestedChild(owner_)) {
    // A nested child holds rows only while it is attached to a parent row: the access
    // attaches row 0, and fails while the child is attached to another row.
    const GVNestedContext* context = gvNestedContextOf(owner_);
    GVInstance* parent = context ? context->head.parent : nullptr;
    GVGobRecord* object = context ? context->object : nullptr;
    owner_ = parent && object ? gvNestedReportInstance(parent, gvNestedObjectNumber(object) - 1, 0,
                                                       gvNestedBandCode(parent, object), object)
                              : nullptr;
    attached_ = owner_ != nullptr;
  }
  if (owner_ && !owner_->rowData) {
    if (attached_) gvNestedReportRelease(owner_);
    attached_ = false;
    owner_ = nullptr;
  }
}

void GVDataOwnerLock::SaveBack() {
  if (isNestedChild(owner_)) gvNestedReportSaveBuffers(owner_, owner_->rowData);
}

void GVDataOwnerLock::RefreshSharers(int32_t row) {
  if (owner_ && owner_->rowData && owner_->rowData->sharingList) gvNotifySharingInstances(owner_, row);
}

void GVDataOwnerLock::PropagateToSharers() {
  if (owner_ && owner_->rowData && owner_->rowData->sharingList) gvSharingReshare(owner_);
}

// --- query mode ---------------------------------------------------------------------------

GVQueryModeSuspend::GVQueryModeSuspend(GVInstance* instance) {
  if (!instance || !(instance->stateFlags & GV_STATE_QUERY_MODE)) return;
  // Toggling swaps the data rows back in; the criteria rows wait in their block.
  if (GVQueryMode(instance).Toggle(0)) instance_ = instance;
}

void GVQueryModeSuspend::Restore() {
  GVInstance* instance = instance_;
  instance_ = nullptr;
  if (instance && !(instance->stateFlags & GV_STATE_QUERY_MODE)) GVQueryMode(instance).Toggle(0);
}

// --- the accessors' frame -----------------------------------------------------------------

GVDataOwnerAccess::GVDataOwnerAccess(GVGridvale* report, int useSharePrimary)
    : lock_(report ? report->Instance() : nullptr, useSharePrimary), query_(lock_.Owner()) {}

void gvDataOwnerRepaintItem(GVInstance* owner, int32_t row, int32_t column) {
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return;
  if (GVGobRecord* bound = data->columns[column].boundControl) gvInvalidateGob(owner, bound, row - 1, 0);
  gvInvalidateGobList(owner, gvColumnDependencies(data, column), row - 1);
}

void gvDataOwnerAfterSet(GVDataOwnerAccess& access, int32_t row, int32_t column) {
  GVInstance* owner = access.Owner();
  if (!owner) return;
  gvRecalcComputedValues(owner);
  if (access.LeftQueryMode()) {
    access.RestoreQueryMode();
  } else {
    gvDataOwnerRepaintItem(owner, row, column);
  }
  if (owner->presentationStyle == GV_PRESENTATION_RICHTEXT && owner->window && IsWindow(owner->window))
    SendMessageW(owner->window, kRichTextItemChanged, static_cast<WPARAM>(column), static_cast<LPARAM>(row));
}
