// Top-down DIB sections, as the picture, background and control-part painters make them.
#pragma once

#include <windows.h>

// A top-down DIB section of 24 or 32 bits per pixel; its pixels in `bits`. Null when
// GDI refuses.
inline HBITMAP kcCreateDib(int width, int height, int bitCount, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}
