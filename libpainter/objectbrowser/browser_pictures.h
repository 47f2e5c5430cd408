// The object browser's pictures, drawn when they are asked for: the strip of class
// pictures (16 by 16, bitmap 4565: one picture per left-pane image number), the strips of
// member pictures (26 by 15, bitmaps 4566 and 4567: the headings 1-9 and the members'
// access pictures 10-105) and the strip of the Korlang and category items (16 by 16,
// bitmap 8169). Each is a bitmap on the mask colour its users give (0xC0C0C0 for 4565,
// 0xFF00FF for the others).
#pragma once

#include <windows.h>
#include <commctrl.h>

// The strip of bitmap `id` (4565, 4566, 4567 or 8169) and its picture count; null for
// another id. The caller deletes the bitmap.
HBITMAP BR_MakePictureStrip(UINT id, int* count);
// A picture list of 16 by 16 (4565, 8169) or 26 by 15 (4566 with 4567) pictures: the
// list, or null.
HIMAGELIST BR_MakePictureList(UINT id);
// Adds bitmap `id`'s pictures to a list, masked by its colour: the first index, or -1.
int BR_AddPictureStrip(HIMAGELIST list, UINT id);
