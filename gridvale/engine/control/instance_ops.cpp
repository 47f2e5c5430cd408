// The instance operations that reach the current cell's editor and the drop-down
// reports of columns.
#include <string.h>
#include <wchar.h>

#include "control/control_keys_internal.h"
#include "control/edit_table.h"
#include "control/report_ops.h"
#include "control/report_ops_internal.h"
#include "core/gob_record.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kTypedKinds =
    GV_EDIT_STYLE_EDIT | GV_EDIT_STYLE_EDITMASK | GV_EDIT_STYLE_INKEDIT | GV_EDIT_STYLE_RICHEDIT;
constexpr uint32_t kDdlbEditable = 0x40000000u;
constexpr uint32_t kDddwEditable = 0x80000000u;

}  // namespace

HWND gvReportEditWindow(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || (instance->modeFlags & GV_MODE_NESTED_CHILD)) return nullptr;
  const GVColumnGobRecord* column = gvKeysCurrentColumn(instance, nullptr);
  const uint32_t code = gvKeysEditCode(instance, column);
  const uint32_t kind = code & GV_EDIT_STYLE_MASK;
  const bool edits = (kind & kTypedKinds) || (kind == GV_EDIT_STYLE_DDLB && (code & kDdlbEditable)) ||
                     (kind == GV_EDIT_STYLE_DDDW && (code & kDddwEditable));
  if (!column || !edits) return nullptr;
  const GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  return entry && entry->editWindow && IsWindow(entry->editWindow) ? entry->editWindow : nullptr;
}

GVInstance* gvReportGetChild(GVGridvale* report, const wchar_t* name) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !name || (instance->modeFlags & GV_MODE_NESTED_CHILD)) return nullptr;
  // Nested report objects come with the nested-report style; a column's drop-down
  // report is the child its editor entry keeps.
  const int32_t number = gvLookupName(report, name);
  GVTableData* data = instance->rowData;
  if (!data || number < 1 || number > data->ColumnCount()) return nullptr;
  const GVGobRecord* record = data->columns[number].boundControl;
  if (!record || record->kind != GV_GOB_COLUMN) return nullptr;
  const auto* column = reinterpret_cast<const GVColumnGobRecord*>(record);
  if ((column->editStyle & GV_EDIT_STYLE_MASK) != GV_EDIT_STYLE_DDDW) return nullptr;
  const GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  return entry ? entry->dropDownInstance : nullptr;
}
