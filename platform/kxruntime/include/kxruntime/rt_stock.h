// kxruntime: the stock pictures, named with a trailing "!" as scripts write them, with
// the resource numbers they stand for.
#pragma once

#include "kxruntime/rt_base.h"

typedef struct RtStockPicture {
  const wchar_t* name;
  int32_t number;
} RtStockPicture;

// Each list's first entry, with its count in `count`; a list the run time does not keep
// answers null with a count of 0.
RTAPI const RtStockPicture* RtStockBitmapList(int32_t* count);
RTAPI const RtStockPicture* RtStockCursorList(int32_t* count);
RTAPI const RtStockPicture* RtStockIconList(int32_t* count);
RTAPI const RtStockPicture* RtStockBitmapList2(int32_t* count);
RTAPI const RtStockPicture* RtStockIconList2(int32_t* count);
