// A top-down 32-bpp DIB section selected into a memory device context, for code that
// paints into a picture it reads back pixel by pixel or writes as a 24-bit bottom-up
// BMP (header only).
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace kxsupport {

// The colour a picture is filled with before painting: nothing paints it by chance.
constexpr COLORREF kDibFill = RGB(255, 0, 255);

// A top-down 32-bpp section selected into a memory context.
class Dib {
 public:
  Dib(int width, int height, COLORREF fill = kDibFill) : width_(width), height_(height) {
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
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }

  void Fill(COLORREF color) {
    if (!bits_) return;
    const uint32_t value = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = value;
  }
  // The pixel as a COLORREF; RGB(1, 2, 3) with the high byte set outside the picture.
  COLORREF Pixel(int x, int y) const {
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFF000000u;
    GdiFlush();
    const uint32_t v = bits_[y * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The number of pixels of `color` in [left, right) x [top, bottom).
  int Count(COLORREF color, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += Pixel(x, y) == color ? 1 : 0;
    return count;
  }
  int CountNot(COLORREF color, int left, int top, int right, int bottom) const {
    return (right - left) * (bottom - top) - Count(color, left, top, right, bottom);
  }
  // Writes a 24-bit bottom-up BMP; false when the file could not be written.
  bool WriteBmp(const std::wstring& path) const {
    const int stride = (width_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width_;
    header.biHeight = height_;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * height_);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return false;
    bool ok = fwrite(&file, sizeof(file), 1, out) == 1 && fwrite(&header, sizeof(header), 1, out) == 1;
    for (int y = height_ - 1; ok && y >= 0; --y) {
      for (int x = 0; x < width_; ++x) {
        const COLORREF c = Pixel(x, y);
        row[x * 3] = GetBValue(c);
        row[x * 3 + 1] = GetGValue(c);
        row[x * 3 + 2] = GetRValue(c);
      }
      ok = fwrite(row.data(), 1, row.size(), out) == row.size();
    }
    return fclose(out) == 0 && ok;
  }

  HDC dc() const { return dc_; }
  uint32_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool ok() const { return bits_ && dc_; }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace kxsupport
