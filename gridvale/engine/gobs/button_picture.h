// The built-in pictures of button actions, from the engine's own resources.
#pragma once

#include <windows.h>

// The picture of a button action (1 and 2 share one; 3 to 20 each their own), loaded
// with LR_LOADMAP3DCOLORS, as a DIB section when `dib` is set; null for any other code.
// The caller deletes the bitmap.
HBITMAP gvLoadButtonPicture(int action, int dib);
