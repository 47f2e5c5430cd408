// What the run time's OLE tests draw with: a window that paints its client red, and the colour
// at one point of a white memory bitmap after a drawing. Shared by the run time's tests and the
// engine client's, which drive the same window objects with an engine installed.
#pragma once

#include <windows.h>

namespace ole_test_window {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kRed = 0x000000FF;

// A window that fills its client red whenever it paints or prints its client.
inline LRESULT CALLBACK RedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT || message == WM_PRINTCLIENT) {
    PAINTSTRUCT paint{};
    HDC dc = message == WM_PAINT ? BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &client, red);
    DeleteObject(red);
    if (message == WM_PAINT) EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

inline HWND MakeWindow() {
  static const ATOM type = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = RedProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"KxRuntimeOleTestWindow";
    return RegisterClassW(&c);
  }();
  return type ? CreateWindowExW(0, L"KxRuntimeOleTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr)
              : nullptr;
}

// A white memory bitmap `draw` paints into, read back at one point.
template <class Draw>
COLORREF PixelAfter(int width, int height, POINT at, Draw draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  const COLORREF pixel = GetPixel(dc, at.x, at.y) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixel;
}

}  // namespace ole_test_window
