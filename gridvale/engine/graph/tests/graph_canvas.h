// A small drawing surface for the graph tests: a 32-bit top-down DIB section selected
// into a memory device context, filled with 0x123456, whose pixels are read back.
#pragma once

#include <windows.h>

#include <stdint.h>

class Canvas {
 public:
  Canvas(int width, int height) : width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    count_ = width * height;
    Fill(0x123456);
  }
  // Every pixel the same (0xRRGGBB as the DIB holds it).
  void Fill(uint32_t pixel) {
    GdiFlush();
    for (int i = 0; i < count_; ++i) bits_[i] = pixel;
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // As a COLORREF (0x00BBGGRR).
  uint32_t At(int x, int y) const {
    GdiFlush();
    const uint32_t p = bits_[y * width_ + x] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16);
  }

 private:
  int width_;
  int count_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};
