// Module start-up: the window class is registered while the module is loaded.
#include <kxrichtext/kxrichtext.h>

extern "C" LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

extern "C" wchar_t* WINAPI RTC_SaveToMemory(HWND, int32_t) { return nullptr; }
