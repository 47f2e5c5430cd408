// Themed drawing of the control's buttons, check boxes, radio buttons, group boxes,
// drop-down buttons and edit fields, while Windows visual styles are active.
//
// The screen renderer of an instance holds one service, or none when themes are not
// available (Wine, the classic look): callers then draw their classic frames.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_theme.h"

class GVCtrlDrawService : public KXXPThemeHelp {
 public:
  // Opens the "Button", "Combobox" and "Edit" themes for the window.
  explicit GVCtrlDrawService(HWND window);
  ~GVCtrlDrawService() override;
  GVCtrlDrawService(const GVCtrlDrawService&) = delete;
  GVCtrlDrawService& operator=(const GVCtrlDrawService&) = delete;

  // A new service for the window when every theme opened and themes are supported,
  // else null (nothing is kept).
  static GVCtrlDrawService* CreateFor(HWND window);
  // 1 when all three themes are open and themes are supported.
  int IsUsable() const;

  // WM_THEMECHANGED (794): reopens the themes and invalidates the whole window with
  // erase; other messages do nothing. The caller tests IsUsable afterwards.
  void OnThemeChanged(UINT message, WPARAM wParam, LPARAM lParam);

  // Drawing and measuring; each answers the theme call's HRESULT (E_FAIL without the theme).
  HRESULT DrawPushButton(HDC dc, int state, const RECT* rect);
  HRESULT PushButtonContentRect(HDC dc, int state, const RECT* rect, RECT* content);
  HRESULT PushButtonContentRectRaw(HDC dc, int state, const RECT* rect, RECT* content);
  HRESULT RadioButtonSize(HDC dc, int state, SIZE* size);
  HRESULT DrawRadioButton(HDC dc, int state, const RECT* rect);
  HRESULT CheckBoxSize(HDC dc, int state, SIZE* size);
  HRESULT DrawCheckBox(HDC dc, int state, const RECT* rect);
  HRESULT DrawGroupBox(HDC dc, int state, const RECT* rect);
  HRESULT GroupBoxContentRect(HDC dc, int state, const RECT* rect, RECT* content);
  HRESULT GroupBoxTextColor(int state, COLORREF* color);
  HRESULT DrawDropDownButton(HDC dc, int state, const RECT* rect);
  HRESULT EditContentRect(HDC dc, int state, const RECT* rect, RECT* content);
  HRESULT DrawEditBackground(HDC dc, int state, const RECT* rect);
  HRESULT DrawEditText(HDC dc, int state, const wchar_t* text, int length, DWORD textFlags, const RECT* rect);

  HWND Window() const { return window_; }

  // The hover record the mouse handling keeps.
  int32_t hotRow = -1;
  void* hotObject = nullptr;
  int32_t hotOption = -1;
  RECT hotRect = {0, 0, 0, 0};
  int32_t hotPane = 0;

 private:
  void OpenThemes();
  void CloseThemes();
  // Runs one call with `theme` attached, detaching it again afterwards.
  template <class F>
  HRESULT With(KCTHEME theme, F&& call);

  HWND window_;
  KCTHEME button_ = nullptr;
  KCTHEME combo_ = nullptr;
  KCTHEME edit_ = nullptr;
};
