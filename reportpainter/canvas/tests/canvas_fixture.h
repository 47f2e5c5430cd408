// The canvas tests' fixture: an owner window recording the canvas's notifications and a
// canvas of class kxdraw170 as its child, with 96 pixels per inch in its record so that
// the unit conversions are those of the usual screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

#include "canvas/canvas_internal.h"
#include "canvas/kxdraw.h"

namespace canvas_tests {

inline std::vector<int>& Notifications() {
  static std::vector<int> codes;
  return codes;
}

inline LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Notifications().push_back(HIWORD(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KXGVD_Init(GetModuleHandleW(nullptr));
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"canvas_tests_owner";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"canvas_tests_owner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    canvas_ = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, owner_,
                              reinterpret_cast<HMENU>(7), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(canvas_, nullptr);
    record()->dpiX = record()->dpiY = 96;
    Notifications().clear();
  }
  void TearDown() override { DestroyWindow(owner_); }
  KXDrawCanvas* record() const { return reinterpret_cast<KXDrawCanvas*>(GetWindowLongPtrW(canvas_, 0)); }
  // A text gob in pixels (units 1) in a band or layer.
  KXDrawGob* Text(KXDrawBand* band, int l, int t, int r, int b, const wchar_t* text = L"x") {
    kxDrawSetUnits(canvas_, 1);
    return kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, text, 0, 0, l, t, r, b, 0,
                      0);
  }
  KXDrawGob* Rect(KXDrawBand* band, int l, int t, int r, int b) {
    kxDrawSetUnits(canvas_, 1);
    return kxDrawRect(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, l, t, r, b);
  }
  KXDrawBand* Band(int bottom, const wchar_t* label = L"Band") {
    kxDrawSetUnits(canvas_, 1);
    return kxDrawSection(canvas_, nullptr, 1, bottom, label, nullptr, nullptr, 0);
  }
  HWND owner_ = nullptr;
  HWND canvas_ = nullptr;
};

// A 24-bit top-down DIB of the canvas's client drawn through WM_PRINTCLIENT.
class Picture {
 public:
  Picture(HWND canvas, int w, int h) : w_(w), h_(h) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    SendMessageW(canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    GdiFlush();
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const {
    const uint8_t* p = bits_ + y * ((w_ * 3 + 3) / 4 * 4) + x * 3;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint8_t* bits_ = nullptr;
};

inline KXDrawBand* Layer(int n) { return KXDRAW_LAYER_HANDLE(n); }

}  // namespace canvas_tests
