// The typed read of a column item, inline for callers that read many items in a row
// (the function tables' item slots): the same work as gvGetItemValue, without its call.
#pragma once

#include <stdint.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "model/gridvale.h"
#include "rowstore/item_access.h"
#include "rowstore/row_file.h"
#include "styles/data_owner.h"

// As gvGetItemValue; computed fields (columns above 1000) go through it.
inline int32_t gvReadItemValue(GVGridvale* report, int32_t row, int32_t column, void* value, int32_t valueType,
                               int32_t buffer, int32_t original) {
  if (!value) return GV_ERR_NOT_REPORT;
  if (column > 1000) return gvGetItemValue(report, row, column, value, valueType, buffer, original);
  GVDataOwnerAccess access(report, 0);
  if (!access.Owner()) return GV_ERR_NOT_REPORT;
  if (valueType != 2 && valueType != 3 && valueType != 10) return GV_ITEM_BAD_TYPE;
  // Typed values are read through the share-data primary, out of its query mode too.
  GVInstance* primary = gvRowsOwner(access.Owner());
  GVQueryModeSuspend primaryQuery(primary != access.Owner() ? primary : nullptr);
  return gvItemGetTyped(primary->rowData, report ? report->Instance() : nullptr, buffer, valueType, row, column, value,
                        original);
}
