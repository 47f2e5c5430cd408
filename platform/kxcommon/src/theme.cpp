// Visual styles through uxtheme loaded at run time, and the classic control parts.
#include "kxcommon/kc_theme.h"

KCAPI int KcThemeIsSupported(void) { return 0; }
KCAPI KCTHEME KcThemeOpen(HWND, const wchar_t*) { return nullptr; }
KCAPI HRESULT KcThemeClose(KCTHEME) { return E_FAIL; }
KCAPI HRESULT KcThemeDrawBackground(KCTHEME, HDC, int, int, const RECT*, const RECT*) { return E_FAIL; }
KCAPI HRESULT KcThemeDrawParentBackground(HWND, HDC, const RECT*) { return E_FAIL; }
KCAPI int KcThemeIsPartiallyTransparent(KCTHEME, int, int) { return 0; }
KCAPI HRESULT KcThemeContentRect(KCTHEME, HDC, int, int, const RECT*, RECT*) { return E_FAIL; }
KCAPI HRESULT KcThemePartSize(KCTHEME, HDC, int, int, const RECT*, int, SIZE*) { return E_FAIL; }
KCAPI HRESULT KcThemeColor(KCTHEME, int, int, int, COLORREF*) { return E_FAIL; }
KCAPI HRESULT KcThemeDrawText(KCTHEME, HDC, int, int, const wchar_t*, int, DWORD, DWORD, const RECT*) {
  return E_FAIL;
}
KCAPI int KcCheckBoxSize(void) { return 13; }
KCAPI HBITMAP KcCreateCheckBitmap(int, int, int32_t, int) { return nullptr; }
KCAPI int KcDrawPushButtonFrame(HDC, const RECT*, UINT) { return 0; }
KCAPI int KcDrawDropButtonFrame(HDC, const RECT*, UINT) { return 0; }
KCAPI int KcDrawDisabled(HDC, const RECT*) { return 0; }
