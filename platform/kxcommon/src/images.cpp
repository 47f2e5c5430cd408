// Image lists and 3-D edges over the common controls.
#include <windows.h>

#include <commctrl.h>

#include "kxcommon/kc_images.h"

// Non-positive sizes and negative counts give null before the common controls are asked; a count
// or growth of zero passes.
KCAPI HIMAGELIST KcImageListCreate(int width, int height, UINT flags, int count, int growth) {
  if (width <= 0 || height <= 0 || count < 0 || growth < 0) return nullptr;
  return ImageList_Create(width, height, flags, count, growth);
}

KCAPI int KcImageListAddIcon(HIMAGELIST list, int index, HICON icon) {
  // An index of -1 appends the icon, and 0 to count-1 replaces that image. With 3 images, -1 to 2
  // pass and 3 gives -1.
  if (!list || !icon || index < -1 || index >= ImageList_GetImageCount(list)) return -1;
  return ImageList_ReplaceIcon(list, index, icon);
}

KCAPI int KcImageListAddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
  if (!list || !bitmap) return -1;
  // Pixels of the mask colour become transparent. A bitmap several images wide adds them all, and
  // the result is the first one's index.
  return ImageList_AddMasked(list, bitmap, mask);
}

// The icon is a new one, which the caller must free with DestroyIcon.
KCAPI HICON KcImageListGetIcon(HIMAGELIST list, int index, UINT flags) {
  if (!list || index < 0 || index >= ImageList_GetImageCount(list)) return nullptr;
  return ImageList_GetIcon(list, index, flags);
}

KCAPI int KcImageListCount(HIMAGELIST list) { return list ? ImageList_GetImageCount(list) : 0; }

KCAPI int KcImageListDraw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  if (!list || !dc || index < 0 || index >= ImageList_GetImageCount(list)) return 0;
  return ImageList_Draw(list, index, dc, x, y, style) ? 1 : 0;
}

KCAPI void KcImageListDestroy(HIMAGELIST list) {
  if (list) ImageList_Destroy(list);
}

// DrawEdge shrinks the rectangle to the inner area when the flags hold BF_ADJUST.
KCAPI int KcDrawEdge(HDC dc, RECT* rectangle, UINT edge, UINT flags) {
  if (!dc || !rectangle) return 0;
  return DrawEdge(dc, rectangle, edge, flags) ? 1 : 0;
}
