// kxcommon: image lists and 3-D edges for the pages and trees of the generators, over the
// common controls' image lists.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxcommon/kc_base.h"

// A new image list of images `width` x `height` (ILC_ flags; room for `count`, growing by
// `growth`), null when it cannot be made.
KCAPI HIMAGELIST KcImageListCreate(int width, int height, UINT flags, int count, int growth);
// Adds the icon (`index` -1) or replaces image `index` by it: the image's index, -1 on
// failure (a null list or icon, an index outside the list).
KCAPI int KcImageListAddIcon(HIMAGELIST list, int index, HICON icon);
// Adds the bitmap's images, the pixels of `mask` colour transparent: the first new index,
// -1 on failure.
KCAPI int KcImageListAddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
// A new icon of image `index` drawn with the ILD_ flags (the caller destroys it with
// DestroyIcon), null for a null list or an index outside the list.
KCAPI HICON KcImageListGetIcon(HIMAGELIST list, int index, UINT flags);
// The number of images, 0 for a null list.
KCAPI int KcImageListCount(HIMAGELIST list);
// Draws image `index` at (x, y) of the device context with the ILD_ style: 1, 0 on failure.
KCAPI int KcImageListDraw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Frees the list; null is ignored.
KCAPI void KcImageListDestroy(HIMAGELIST list);

// Draws a 3-D edge (EDGE_ kind, BF_ flags) around the rectangle: 1, 0 on failure.
KCAPI int KcDrawEdge(HDC dc, RECT* rectangle, UINT edge, UINT flags);
