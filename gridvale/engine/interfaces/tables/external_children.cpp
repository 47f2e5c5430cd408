// External slots on a report's child instances and child controls: nested report
// children, and the column child controls of a cursor report.
#include <windows.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/gob_record.h"
#include "interfaces/tables/external_slots_internal.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

// A child instance handed to the host is no longer drawn window-less inside its
// parent; released, it is again (second flag word, bit 24).
constexpr uint32_t kStateWindowlessChild = 0x1000000;

constexpr uint16_t kFlagCursorColumn = 0x10;

// The child control of a column object: its entry in the instance's edit-control
// table, which holds no column child controls: no column has one.
HWND ChildControlOf(const GVInstance*, const GVColumnGobRecord*) { return nullptr; }

// Visits the cursor columns that have a child control, in the order of the column
// object slots: (column object, its child control).
template <class F>
void ForEachCursorColumn(GVInstance* instance, F&& visit) {
  const GVTableData* data = instance->rowData;
  if (!data || !data->columnGobIndex) return;
  for (int16_t i = 0; i < data->columnGobCount; ++i) {
    const GVGobRecord* gob = data->columnGobIndex[i];
    if (!gob || gob->kind != GV_GOB_COLUMN || !(gob->flags & kFlagCursorColumn)) continue;
    const auto* column = reinterpret_cast<const GVColumnGobRecord*>(gob);
    if (HWND window = ChildControlOf(instance, column)) visit(column, window);
  }
}

}  // namespace

// A nested object's child attached to parent row `row` (from 1), retrieved for it
// when needed; else a child report of that name. 1 found, 0 none. A nested child stays
// attached until slot 110 releases it.
int32_t GV_STDCALL gvExtGetNestedReportChild(GVExternal*, GVInstance* instance, const wchar_t* name, int32_t row,
                                             GVInstance** outChild, HWND* outWindow) {
  GVGridvale* report = gvExtReport(instance);
  GVInstance* child = nullptr;
  if (report && name) {
    if (GVGobRecord* object = gvNestedFindObject(instance, name)) {
      GVNestedReport holder(0);
      child = row >= 1 ? holder.AttachRetrieved(instance, object, row - 1) : nullptr;
    } else {
      child = gvExtLive(gvReportGetChild(report, name));
    }
  }
  if (outChild) *outChild = child;
  if (outWindow) *outWindow = child ? child->window : nullptr;
  if (!child) return 0;
  child->stateFlags &= ~kStateWindowlessChild;
  return 1;
}

int32_t GV_STDCALL gvExtReleaseNestedChild(GVExternal*, int32_t, GVInstance* child, int32_t) {
  if (GVInstance* live = gvExtLive(child)) {
    live->stateFlags |= kStateWindowlessChild;
    if (live->modeFlags & GV_MODE_NESTED_ATTACHED) gvNestedReportRelease(live);
  }
  return 1;
}

int32_t GV_STDCALL gvExtCountCursorColumns(GVExternal*, GVInstance* instance, int16_t* outCount) {
  if (!gvExtLive(instance)) return 0;
  int16_t count = 0;
  ForEachCursorColumn(instance, [&](const GVColumnGobRecord*, HWND) { ++count; });
  if (outCount) *outCount = count;
  return 1;
}

int32_t GV_STDCALL gvExtListCursorColumnWindows(GVExternal*, GVInstance* instance, HWND* outWindows) {
  if (!gvExtLive(instance)) return 0;
  if (outWindows) ForEachCursorColumn(instance, [&](const GVColumnGobRecord*, HWND window) { *outWindows++ = window; });
  return 1;
}

int32_t GV_STDCALL gvExtListCursorColumnIds(GVExternal*, GVInstance* instance, int32_t* outColumns) {
  if (!gvExtLive(instance)) return 0;
  if (outColumns)
    ForEachCursorColumn(instance, [&](const GVColumnGobRecord* column, HWND) { *outColumns++ = column->columnNumber; });
  return 1;
}

int32_t GV_STDCALL gvExtGetEditWindow(GVExternal*, GVInstance* instance, HWND* outWindow) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  if (outWindow) *outWindow = gvReportEditWindow(report);
  return 1;
}
