// Pixel tests of painting: a report compiled from source shown in a control window
// (a visible child of a top-level window; Wine's null display driver shows nothing),
// painted by WM_PRINTCLIENT into a top-down 32-bpp DIB section pre-filled with
// RGB(255, 0, 255); pixels are read from the section's bits and the picture can be
// written as a 24-bit BMP to look at.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "control/instance_api.h"
#include "control/module_init.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/syntax_context.h"

namespace painttest {

constexpr COLORREF kFill = RGB(255, 0, 255);

// A top-down 32-bpp section selected into a memory context.
class Dib {
 public:
  Dib(int width, int height, COLORREF fill = kFill) : width_(width), height_(height) {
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

// The report source of a few bands and char columns in pixel units, with inline rows.
struct Source {
  std::wstring report = L"color=16777215";  // extra attributes of the gridvale clause
  std::wstring bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";
  std::wstring columns = L"column=(type=char(20) name=a dbname=\"a\")";
  std::wstring rows;  // DATA values, e.g. L"\"x\" \"y\""; empty: no rows
  std::wstring sections;
};

inline std::wstring TextOf(const Source& source) {
  std::wstring text = L"release 17;\r\ngridvale(units=1 processing=0 " + source.report + L")\r\n" +
                      source.bands + L"table(" + source.columns + L" retrieve=\"select a from t\")\r\n";
  if (!source.rows.empty()) text += L"data(" + source.rows + L")\r\n";
  return text + source.sections;
}

// The module set up once per test program (window classes registered).
inline void EnsureModule() {
  static const bool done = [] {
    gvModuleInit(GetModuleHandleW(nullptr));
    return true;
  }();
  (void)done;
}

inline LRESULT CALLBACK TopLevelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of the tests' own class.
inline HWND MakeTopLevel(int width, int height) {
  static const ATOM atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = TopLevelProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"gvPaintTestHost";
    return RegisterClassW(&windowClass);
  }();
  (void)atom;
  return CreateWindowExW(0, L"gvPaintTestHost", L"paint test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                         width + 40, height + 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A control window over a report compiled from source, `width` x `height` client pixels.
class Control {
 public:
  Control(const std::wstring& source, int width = 200, int height = 100, uint32_t style = 0) {
    EnsureModule();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    error[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    this->error = error;
    if (!instance) return;
    parent = MakeTopLevel(width, height);
    window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, width, height, parent,
                             nullptr, nullptr, instance);
    if (!window) {
      gvDestroyInstance(instance);
      instance = nullptr;
    }
  }
  explicit Control(const Source& source, int width = 200, int height = 100, uint32_t style = 0)
      : Control(TextOf(source), width, height, style) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() {
    if (window && IsWindow(window)) DestroyWindow(window);
    if (parent) DestroyWindow(parent);
  }

  bool ok() const { return instance && window; }
  // The client size of the control.
  SIZE Client() const {
    RECT r = {};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  void Resize(int width, int height) { MoveWindow(window, 0, 0, width, height, TRUE); }
  // Paints the control into the DIB with WM_PRINTCLIENT; the message's answer.
  LRESULT Print(const Dib& dib) const {
    return SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
  }

  GVInstance* instance = nullptr;
  HWND parent = nullptr;
  HWND window = nullptr;
  std::wstring error;
};

}  // namespace painttest
