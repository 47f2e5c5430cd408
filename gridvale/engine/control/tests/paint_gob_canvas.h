// A gob painted alone into a top-down 32-bpp DIB section pre-filled with
// RGB(255, 0, 255): the report's own paint service visits the gob for a row with a
// pass record over the DIB, and the test reads the pixels (and may write a BMP to
// look at).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "control/paint_service.h"
#include "gobs/gob_objects.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/instance.h"

namespace painttest {

constexpr uint32_t kMagenta = 0xFF00FF;  // RGB(255, 0, 255) as the DIB stores it

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = kMagenta;
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }
  static bool Dark(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 300;
  }
  // Dark pixels inside the rectangle, and outside it.
  int DarkIn(const RECT& r) const { return Count(r, true); }
  int DarkOutside(const RECT& r) const { return Count(r, false); }
  // Pixels that are no longer the fill colour outside the rectangle.
  int ChangedOutside(const RECT& r) const {
    GdiFlush();
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (!Inside(r, x, y) && (bits_[y * width_ + x] & 0xFFFFFF) != kMagenta) ++n;
    return n;
  }
  // The left and right ends of the dark pixels (-1 without any).
  int DarkLeft() const { return Extent(true); }
  int DarkRight() const { return Extent(false); }
  // A 24-bit bottom-up BMP of the canvas, to look at.
  void Save(const std::wstring& path) const {
    GdiFlush();
    const int stride = (width_ * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const uint32_t p = bits_[y * width_ + x];
        uint8_t* out = &pixels[static_cast<size_t>(height_ - 1 - y) * stride + x * 3];
        out[0] = p & 0xFF;
        out[1] = (p >> 8) & 0xFF;
        out[2] = (p >> 16) & 0xFF;
      }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER head = {};
    head.biSize = sizeof(head);
    head.biWidth = width_;
    head.biHeight = height_;
    head.biPlanes = 1;
    head.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(head);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, &file, sizeof(file), &written, nullptr);
    WriteFile(h, &head, sizeof(head), &written, nullptr);
    WriteFile(h, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(h);
  }

 private:
  static bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
  int Count(const RECT& r, bool inside) const {
    GdiFlush();
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Inside(r, x, y) == inside && Dark(bits_[y * width_ + x] & 0xFFFFFF)) ++n;
    return n;
  }
  int Extent(bool left) const {
    GdiFlush();
    int found = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Dark(bits_[y * width_ + x] & 0xFFFFFF) && (found < 0 || (left ? x < found : x > found))) found = x;
    return found;
  }

  int width_, height_;
  uint32_t* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// Lets the report's paint service visit the named gob for `row` on the canvas; the
// visit's answer.
inline int PaintGob(layouttest::Report& report, Canvas& canvas, const wchar_t* name, int32_t row) {
  GVPaintService* service = report.report()->PaintService();
  GVGob* gob = report.Object(name);
  if (!service || !gob) return -1;
  GVPaintContext context;
  context.dc = canvas.dc();
  context.band = gob->Record()->band;
  GVPaintContext* previous = service->SetTarget(&context);
  const int32_t saved = report.instance->evalRow;
  report.instance->evalRow = row;
  const int answer = gob->Accept(service->GetVisitor());
  report.instance->evalRow = saved;
  service->SetTarget(previous);
  return answer;
}

}  // namespace painttest
