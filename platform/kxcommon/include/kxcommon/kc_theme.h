// kxcommon: visual styles and the classic control parts.
//
// The theme calls reach uxtheme.dll, loaded on first use; where it is missing or no
// visual style is active (Wine without a theme, the classic look) KcThemeIsSupported
// answers 0, KcThemeOpen answers null and every drawing call fails with E_FAIL, so the
// caller draws its classic frame. The classic painters below draw with
// DrawFrameControl and need no theme.
//
// KXXPThemeHelp, a small header-only class over the C calls, holds one theme handle.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

typedef HANDLE KCTHEME;

// 1 when uxtheme is present, themes are active and the application is themed.
KCAPI int KcThemeIsSupported(void);
// Opens the theme data of a window class list ("Button", "Combobox", "Edit"); null when
// none (or themes are unsupported).
KCAPI KCTHEME KcThemeOpen(HWND window, const wchar_t* classList);
// Closes an open theme (null is ignored). S_OK or the failure.
KCAPI HRESULT KcThemeClose(KCTHEME theme);

// The drawing and measuring calls of the theme interface; a null theme gives E_FAIL.
KCAPI HRESULT KcThemeDrawBackground(KCTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
KCAPI HRESULT KcThemeDrawParentBackground(HWND window, HDC dc, const RECT* rect);
// 1 when the part is partly transparent in that state, else 0.
KCAPI int KcThemeIsPartiallyTransparent(KCTHEME theme, int part, int state);
KCAPI HRESULT KcThemeContentRect(KCTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content);
// `sizeKind`: 0 minimum, 1 true size, 2 the size that draws in `rect`.
KCAPI HRESULT KcThemePartSize(KCTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size);
KCAPI HRESULT KcThemeColor(KCTHEME theme, int part, int state, int property, COLORREF* color);
KCAPI HRESULT KcThemeDrawText(KCTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                              DWORD textFlags, DWORD textFlags2, const RECT* rect);

// ---- classic control parts ----------------------------------------------------------

// The side of the system check box in pixels (13 until the system is asked; the
// menu check-mark size of the system).
KCAPI int KcCheckBoxSize(void);

// Kinds and states of KcCreateCheckBitmap.
#define KC_CHECK_KIND_CHECKBOX 2
#define KC_CHECK_KIND_RADIO 4
#define KC_CHECK_OFF 0
#define KC_CHECK_ON 1
#define KC_CHECK_OTHER 2  // check boxes: the third (mixed) state
// The colour that the bitmap holds where nothing is drawn (draw it with
// KcDrawBitmapTransparent and this colour).
#define KC_CHECK_TRANSPARENT RGB(128, 0, 0)

// A KcCheckBoxSize square bitmap of a classic check box or radio button (`state`: off,
// on or other), sunken with `threeD`, else flat; `background` fills the box's face
// (-1: the window colour). The caller deletes it; null when GDI refuses.
KCAPI HBITMAP KcCreateCheckBitmap(int kind, int state, int32_t background, int threeD);
// Draws a classic push button (DFCS_* state bits of DrawFrameControl) over `rect`. 1 drawn.
KCAPI int KcDrawPushButtonFrame(HDC dc, const RECT* rect, UINT state);
// Draws a classic combo-box drop button over `rect`. 1 when drawn.
KCAPI int KcDrawDropButtonFrame(HDC dc, const RECT* rect, UINT state);
// Gives the rectangle the disabled look (embossed grey) of what it holds. 1 when done.
KCAPI int KcDrawDisabled(HDC dc, const RECT* rect);

#ifdef __cplusplus
// One theme handle and the calls over it. Exceptions never leave it.
class KXXPThemeHelp {
 public:
  KXXPThemeHelp() = default;
  KXXPThemeHelp(const KXXPThemeHelp&) = delete;
  KXXPThemeHelp& operator=(const KXXPThemeHelp&) = delete;
  virtual ~KXXPThemeHelp() { CloseThemeData(); }

  static bool IsXpThemeSupported() { return KcThemeIsSupported() != 0; }

  // Opens the class list's theme for the window into this holder (closing what it held).
  bool OpenThemeData(HWND window, const wchar_t* classList) {
    CloseThemeData();
    theme_ = KcThemeOpen(window, classList);
    return theme_ != nullptr;
  }
  void CloseThemeData() {
    if (theme_) KcThemeClose(theme_);
    theme_ = nullptr;
  }
  // Takes a handle to work on (not closed by this holder until detached and re-attached
  // by the owner); answers the handle it held.
  KCTHEME Attach(KCTHEME theme) {
    KCTHEME previous = theme_;
    theme_ = theme;
    return previous;
  }
  KCTHEME Detach() { return Attach(nullptr); }
  KCTHEME Theme() const { return theme_; }

  HRESULT DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    return KcThemeDrawBackground(theme_, dc, part, state, rect, clip);
  }
  HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
    return KcThemeDrawParentBackground(window, dc, rect);
  }
  bool IsThemeBackgroundPartiallyTransparent(int part, int state) {
    return KcThemeIsPartiallyTransparent(theme_, part, state) != 0;
  }
  HRESULT GetThemeBackgroundContentRect(HDC dc, int part, int state, const RECT* bounds, RECT* content) {
    return KcThemeContentRect(theme_, dc, part, state, bounds, content);
  }
  HRESULT GetThemePartSize(HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size) {
    return KcThemePartSize(theme_, dc, part, state, rect, sizeKind, size);
  }
  HRESULT GetThemeColor(int part, int state, int property, COLORREF* color) {
    return KcThemeColor(theme_, part, state, property, color);
  }
  HRESULT DrawThemeText(HDC dc, int part, int state, const wchar_t* text, int length, DWORD textFlags, DWORD textFlags2,
                        const RECT* rect) {
    return KcThemeDrawText(theme_, dc, part, state, text, length, textFlags, textFlags2, rect);
  }

 private:
  KCTHEME theme_ = nullptr;
};
#endif
