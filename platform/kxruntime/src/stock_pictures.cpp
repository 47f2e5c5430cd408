// The stock pictures of the run time: the system's icons and cursors. No stock bitmaps
// and no second lists are kept.
#include "kxruntime/rt_stock.h"

namespace {

const RtStockPicture kIcons[] = {{L"Application!", 32512}, {L"Asterisk!", 32516}, {L"Exclamation!", 32515},
                                 {L"Hand!", 32513},        {L"Question!", 32514}, {L"WinLogo!", 32517}};
const RtStockPicture kCursors[] = {{L"Arrow!", 32512},    {L"Cross!", 32515},    {L"HourGlass!", 32514},
                                   {L"IBeam!", 32513},    {L"SizeNESW!", 32643}, {L"SizeNS!", 32645},
                                   {L"SizeNWSE!", 32642}, {L"SizeWE!", 32644},   {L"UpArrow!", 32516}};

const RtStockPicture* List(const RtStockPicture* list, int32_t size, int32_t* count) {
  if (count) *count = list ? size : 0;
  return list;
}

}  // namespace

RTAPI const RtStockPicture* RtStockBitmapList(int32_t* count) { return List(nullptr, 0, count); }
RTAPI const RtStockPicture* RtStockCursorList(int32_t* count) {
  return List(kCursors, static_cast<int32_t>(sizeof(kCursors) / sizeof(*kCursors)), count);
}
RTAPI const RtStockPicture* RtStockIconList(int32_t* count) {
  return List(kIcons, static_cast<int32_t>(sizeof(kIcons) / sizeof(*kIcons)), count);
}
RTAPI const RtStockPicture* RtStockBitmapList2(int32_t* count) { return List(nullptr, 0, count); }
RTAPI const RtStockPicture* RtStockIconList2(int32_t* count) { return List(nullptr, 0, count); }
