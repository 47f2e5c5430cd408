// The type codes of a table column, as the table record, the object image and the
// expression compiler store them.
#pragma once

#include <stdint.h>

// Column type codes.
enum : uint8_t {
  GV_COL_PENDING = 0,  // a computed column that keeps its text until the end of a compile
  GV_COL_CHAR = 1,
  GV_COL_NUMBER = 2,
  GV_COL_DATETIME = 3,
  GV_COL_DATE = 4,
  GV_COL_TIME = 5,
  GV_COL_TIMESTAMP = 6,
  GV_COL_BLOB = 7,
  GV_COL_BLOB2 = 8,
  GV_COL_DECIMAL = 10,
  GV_COL_REAL = 11,
  GV_COL_LONG = 12,
  GV_COL_ULONG = 13,
  GV_COL_ROWHEADER = 17,
};
