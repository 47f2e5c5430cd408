// Visual styles through uxtheme loaded at run time, and the classic control parts.
#include "kxcommon/kc_theme.h"

#include <mutex>

#include "dib_internal.h"

namespace {

using HTHEME_ = HANDLE;

// The entries of uxtheme the run-time uses; all null when the library is missing.
struct ThemeApi {
  BOOL(WINAPI* isThemeActive)() = nullptr;
  BOOL(WINAPI* isAppThemed)() = nullptr;
  HTHEME_(WINAPI* open)(HWND, LPCWSTR) = nullptr;
  HRESULT(WINAPI* close)(HTHEME_) = nullptr;
  HRESULT(WINAPI* drawBackground)(HTHEME_, HDC, int, int, const RECT*, const RECT*) = nullptr;
  HRESULT(WINAPI* drawParentBackground)(HWND, HDC, const RECT*) = nullptr;
  BOOL(WINAPI* partiallyTransparent)(HTHEME_, int, int) = nullptr;
  HRESULT(WINAPI* contentRect)(HTHEME_, HDC, int, int, const RECT*, RECT*) = nullptr;
  HRESULT(WINAPI* partSize)(HTHEME_, HDC, int, int, const RECT*, int, SIZE*) = nullptr;
  HRESULT(WINAPI* color)(HTHEME_, int, int, int, COLORREF*) = nullptr;
  HRESULT(WINAPI* drawText)(HTHEME_, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) = nullptr;
  bool complete = false;
};

template <class T>
void Resolve(HMODULE module, const char* name, T& entry) {
  entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The library is loaded from the system directory once and kept for the process.
const ThemeApi& Api() {
  static ThemeApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH - 16);
    if (length == 0 || length >= MAX_PATH - 16) return;
    lstrcatW(path, L"\\uxtheme.dll");
    HMODULE module = LoadLibraryW(path);
    if (!module) return;
    Resolve(module, "IsThemeActive", api.isThemeActive);
    Resolve(module, "IsAppThemed", api.isAppThemed);
    Resolve(module, "OpenThemeData", api.open);
    Resolve(module, "CloseThemeData", api.close);
    Resolve(module, "DrawThemeBackground", api.drawBackground);
    Resolve(module, "DrawThemeParentBackground", api.drawParentBackground);
    Resolve(module, "IsThemeBackgroundPartiallyTransparent", api.partiallyTransparent);
    Resolve(module, "GetThemeBackgroundContentRect", api.contentRect);
    Resolve(module, "GetThemePartSize", api.partSize);
    Resolve(module, "GetThemeColor", api.color);
    Resolve(module, "DrawThemeText", api.drawText);
    api.complete = api.isThemeActive && api.isAppThemed && api.open && api.close && api.drawBackground &&
                   api.drawParentBackground && api.partiallyTransparent && api.contentRect && api.partSize &&
                   api.color && api.drawText;
  });
  return api;
}

}  // namespace

KCAPI int KcThemeIsSupported(void) {
  const ThemeApi& api = Api();
  return api.complete && api.isThemeActive() && api.isAppThemed() ? 1 : 0;
}

KCAPI KCTHEME KcThemeOpen(HWND window, const wchar_t* classList) {
  const ThemeApi& api = Api();
  if (!api.complete || !classList) return nullptr;
  return api.open(window, classList);
}

KCAPI HRESULT KcThemeClose(KCTHEME theme) {
  const ThemeApi& api = Api();
  if (!theme) return S_OK;
  return api.complete ? api.close(theme) : E_FAIL;
}

KCAPI HRESULT KcThemeDrawBackground(KCTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  const ThemeApi& api = Api();
  if (!api.complete || !theme || !dc || !rect) return E_FAIL;
  return api.drawBackground(theme, dc, part, state, rect, clip);
}

KCAPI HRESULT KcThemeDrawParentBackground(HWND window, HDC dc, const RECT* rect) {
  const ThemeApi& api = Api();
  if (!api.complete || !window || !dc) return E_FAIL;
  return api.drawParentBackground(window, dc, rect);
}

KCAPI int KcThemeIsPartiallyTransparent(KCTHEME theme, int part, int state) {
  const ThemeApi& api = Api();
  return api.complete && theme && api.partiallyTransparent(theme, part, state) ? 1 : 0;
}

KCAPI HRESULT KcThemeContentRect(KCTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content) {
  const ThemeApi& api = Api();
  if (!api.complete || !theme || !bounds || !content) return E_FAIL;
  return api.contentRect(theme, dc, part, state, bounds, content);
}

KCAPI HRESULT KcThemePartSize(KCTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size) {
  const ThemeApi& api = Api();
  if (!api.complete || !theme || !size) return E_FAIL;
  return api.partSize(theme, dc, part, state, rect, sizeKind, size);
}

KCAPI HRESULT KcThemeColor(KCTHEME theme, int part, int state, int property, COLORREF* color) {
  const ThemeApi& api = Api();
  if (!api.complete || !theme || !color) return E_FAIL;
  return api.color(theme, part, state, property, color);
}

KCAPI HRESULT KcThemeDrawText(KCTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                              DWORD textFlags, DWORD textFlags2, const RECT* rect) {
  const ThemeApi& api = Api();
  if (!api.complete || !theme || !dc || !text || !rect) return E_FAIL;
  return api.drawText(theme, dc, part, state, text, length, textFlags, textFlags2, rect);
}

KCAPI int KcCheckBoxSize(void) {
  const int size = GetSystemMetrics(SM_CXMENUCHECK);
  return size > 0 ? size : 13;
}

KCAPI HBITMAP KcCreateCheckBitmap(int kind, int state, int32_t background, int threeD) {
  const int size = KcCheckBoxSize();
  void* data = nullptr;
  HBITMAP bitmap = kcCreateDib(size, size, 32, &data);
  if (!bitmap) return nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT box = {0, 0, size, size};
  HBRUSH clear = CreateSolidBrush(KC_CHECK_TRANSPARENT);
  FillRect(memory, &box, clear);
  DeleteObject(clear);
  UINT how = threeD ? 0 : DFCS_FLAT;
  if (kind == KC_CHECK_KIND_RADIO) {
    how |= DFCS_BUTTONRADIO | (state == KC_CHECK_ON ? DFCS_CHECKED : 0);
  } else {
    how |= state == KC_CHECK_OTHER ? DFCS_BUTTON3STATE | DFCS_CHECKED
                                   : DFCS_BUTTONCHECK | (state == KC_CHECK_ON ? DFCS_CHECKED : 0);
  }
  DrawFrameControl(memory, &box, DFC_BUTTON, how);
  SelectObject(memory, old);
  DeleteDC(memory);
  GdiFlush();
  // The face is drawn in the window colour: give it the caller's background.
  if (background >= 0) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const uint32_t from = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
    const uint32_t to = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    uint32_t* pixels = static_cast<uint32_t*>(data);
    for (int i = 0; i < size * size; ++i)
      if ((pixels[i] & 0xFFFFFF) == from) pixels[i] = to;
  }
  return bitmap;
}

KCAPI int KcDrawPushButtonFrame(HDC dc, const RECT* rect, UINT state) {
  if (!dc || !rect) return 0;
  RECT r = *rect;
  return DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | state) ? 1 : 0;
}

KCAPI int KcDrawDropButtonFrame(HDC dc, const RECT* rect, UINT state) {
  if (!dc || !rect) return 0;
  RECT r = *rect;
  return DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | state) ? 1 : 0;
}

KCAPI int KcDrawDisabled(HDC dc, const RECT* rect) {
  if (!dc || !rect || IsRectEmpty(rect)) return 0;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
  HDC memory = copy ? CreateCompatibleDC(dc) : nullptr;
  int done = 0;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, dc, rect->left, rect->top, SRCCOPY);
    SelectObject(memory, old);
    RECT whole = *rect;
    FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));
    done = DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(copy), 0, rect->left, rect->top, width, height,
                      DST_BITMAP | DSS_DISABLED)
               ? 1
               : 0;
    DeleteDC(memory);
  }
  if (copy) DeleteObject(copy);
  return done;
}
