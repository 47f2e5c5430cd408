// The picture drawing the background painter shares.
#pragma once

#include "kxcommon/kc_picture.h"

// Draws the picture's current frame stretched to width x height at (x, y) (0: its own
// size) with its opacity multiplied by alpha / 255. 1 when drawn.
int kcPictureBlend(KCPICTURE picture, HDC dc, int x, int y, int width, int height, BYTE alpha);
