// The classes of the table's column types as the item code stores their values.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowstore/table_data.h"

// A text value (char and timestamp columns).
inline bool gvIsStringType(int type) { return type == GV_COL_CHAR || type == GV_COL_TIMESTAMP; }

inline bool gvIsNumericType(int type) {
  return type == GV_COL_NUMBER || type == GV_COL_DECIMAL || type == GV_COL_REAL || type == GV_COL_LONG ||
         type == GV_COL_ULONG;
}

inline bool gvIsDateTimeType(int type) { return type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME; }

// Bytes of the fixed-size value block of a column type; 0 for strings, blobs and
// unknown types.
inline uint32_t gvValueBlockBytes(int type) {
  switch (type) {
    case GV_COL_NUMBER:
      return sizeof(double);
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      return sizeof(KcDateTime);
    case GV_COL_DECIMAL:
      return sizeof(KcDecimal);
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return 4;
    default:
      return 0;
  }
}
