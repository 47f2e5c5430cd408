// The picture button (kxdrawbt170: a large icon over a caption, chosen like a radio choice)
// and the toggle tool button (kxdrawtb100: a bitmap or a rounded label that flips between
// two states on a click). Both tell their parent with WM_COMMAND (control id | code << 16,
// the button window).
#include <windows.h>

#include <wchar.h>

#include "canvas/kxdraw.h"

namespace {

constexpr int kCaptionMax = 100;
// The property holds a memory handle, not a pointer: the block is movable and is locked anew for
// each message.
const wchar_t kStateProperty[] = L"PROPKXT";

void NotifyParent(HWND window, int code) {
  const int id = GetDlgCtrlID(window);
  SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window));
}

void CopyCaption(wchar_t* to, const wchar_t* from) {
  to[0] = L'\0';
  if (from) {
    wcsncpy(to, from, kCaptionMax);
    // wcsncpy adds no terminator when the text fills all 100 places, so one is set by hand.
    to[kCaptionMax] = L'\0';
  }
}

// ---- Picture button -------------------------------------------------------------------

struct PictureButton {
  HICON icon;
  // A copy made by SetPictureFont and therefore deleted here; icon stays the caller's and is not
  // destroyed.
  HFONT font;
  int32_t selected;
  int32_t focus;
  int32_t disabled;
  wchar_t caption[kCaptionMax + 1];
};

// UpdateWindow runs WM_PAINT before it returns, which enters the window procedure again. State
// must be set before the call; the picture button's nested GlobalLock just raises the lock count.
void RepaintNow(HWND window, BOOL erase) {
  InvalidateRect(window, nullptr, erase);
  UpdateWindow(window);
}

void PaintPicture(HWND window, PictureButton* b, HDC dc) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  // With a null pen Rectangle fills one pixel less on the right and bottom, so the box is drawn
  // oversized. This fill stands in for WM_ERASEBKGND, which paints nothing.
  Rectangle(dc, -1, -1, width + 1, height + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  HGDIOBJ oldFont = b->font ? SelectObject(dc, b->font) : nullptr;
  // Centres an icon 32 pixels wide: a width of 100 puts it at 34 to 66, and the focus box below
  // runs from 32 to 68. The caption starts at 37, under both.
  if (b->icon) DrawIcon(dc, width / 2 - 16, 2, b->icon);
  COLORREF back, text;
  if (b->disabled) {
    back = GetSysColor(COLOR_BTNFACE);
    text = GetSysColor(COLOR_GRAYTEXT);
  } else if (b->selected) {
    back = GetSysColor(COLOR_ACTIVECAPTION);
    text = GetSysColor(COLOR_CAPTIONTEXT);
  } else {
    back = GetSysColor(COLOR_BTNFACE);
    text = back < 0x808080 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  RECT captionRect = {0, 37, width, height};
  DrawTextW(dc, b->caption, -1, &captionRect, DT_WORDBREAK | DT_CENTER);
  if (b->focus) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    RECT focus = {width / 2 - 18, 0, width / 2 + 18, 36};
    DrawFocusRect(dc, &focus);
  }
  if (oldFont) SelectObject(dc, oldFont);
}

// The given font stays the caller's: its height, character set and actual face are read and a new
// font is made from them, with normal weight. Null drops the copy, and the caption then uses the
// context's own font.
void SetPictureFont(HWND window, PictureButton* b, HFONT font) {
  if (b->font) DeleteObject(b->font);
  b->font = nullptr;
  if (!font) return;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  wchar_t face[64] = L"";
  GetTextFaceW(dc, 64, face);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  LOGFONTW log{};
  log.lfHeight = tm.tmHeight;
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = tm.tmCharSet;
  wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  b->font = CreateFontIndirectW(&log);
}

LRESULT PictureMessage(HWND window, PictureButton* b, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Frees the font alone; kxDrawBtWinProc releases the block after this returns.
    case WM_DESTROY:
      if (b->font) DeleteObject(b->font);
      b->font = nullptr;
      return 1;
    case WM_SETFOCUS:
      b->focus = 1;
      NotifyParent(window, 6);
      RepaintNow(window, FALSE);
      return 1;
    case WM_KILLFOCUS:
      b->focus = 0;
      RepaintNow(window, FALSE);
      return 1;
    case WM_ENABLE:
      b->disabled = !wParam;
      RepaintNow(window, FALSE);
      return 0;
    case WM_SETTEXT:
      CopyCaption(b->caption, reinterpret_cast<const wchar_t*>(lParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintPicture(window, b, dc);
      EndPaint(window, &ps);
      return 1;
    }
    case WM_PRINTCLIENT:
      PaintPicture(window, b, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      SetFocus(window);
      return MA_ACTIVATE;
    case WM_SETFONT:
      SetPictureFont(window, b, reinterpret_cast<HFONT>(wParam));
      return 1;
    case WM_GETDLGCODE:
      // Without DLGC_WANTARROWS a dialog would use the arrow keys to move the focus; here they
      // reach WM_KEYDOWN and go to the parent as codes 2 to 5.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      const int code = wParam == VK_DOWN ? 2 : wParam == VK_LEFT ? 3 : wParam == VK_RIGHT ? 4 : wParam == VK_UP ? 5 : 0;
      if (code) NotifyParent(window, code);
      return 1;
    }
    case WM_CHAR:
      if (wParam != L' ') return 1;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // Like a radio choice, a click on a selected button does nothing. selected is set before the
      // parent is told, so a WM_USER + 2 sent from its handler already gets 1, and painting comes
      // last to show what the parent changed.
      if (!b->selected) {
        b->selected = 1;
        NotifyParent(window, 1);
        RepaintNow(window, FALSE);
      }
      return 1;
    case WM_LBUTTONDBLCLK:
      NotifyParent(window, 7);
      return 1;
    // Sets the choice without telling the parent, so the parent can clear other buttons from its
    // own WM_COMMAND handler without a new notification.
    case WM_USER + 1: {
      const int32_t value = static_cast<int32_t>(wParam);
      const bool changed = value != b->selected;
      b->selected = value;
      if (changed) RepaintNow(window, FALSE);
      return 1;
    }
    case WM_USER + 2:
      return b->selected;
    case WM_USER + 3:
      b->icon = reinterpret_cast<HICON>(wParam);
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- Toggle tool button -----------------------------------------------------------------

struct ToolButton {
  // Kept for WM_DESTROY, which has to unlock and free the block. It stays locked for the life of
  // the window, so the pointer in the window's extra bytes remains valid.
  HGLOBAL memory;
  HWND window;
  HWND parent;
  int32_t state;
  // Used as given and not deleted here, unlike the picture button's font.
  HFONT font;
  HBITMAP first;
  HBITMAP second;
  uint16_t id;
  uint16_t height;
  uint16_t width;
  wchar_t caption[kCaptionMax + 1];
};

void PaintTool(ToolButton* t, HDC dc) {
  const RECT all = {0, 0, t->width, t->height};
  if (t->first) {
    // With one bitmap, the set state is shown by inverting the whole button; with two, the second
    // is shown instead.
    HBITMAP shown = t->state && t->second ? t->second : t->first;
    BITMAP info{};
    GetObjectW(shown, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, shown);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    if (t->state && !t->second) InvertRect(dc, &all);
  } else {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(t->state ? BLACK_BRUSH : WHITE_BRUSH));
    RoundRect(dc, 0, 0, t->width, t->height, t->width / 4, t->width / 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    HGDIOBJ oldFont = t->font ? SelectObject(dc, t->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, t->state ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT text = all;
    DrawTextW(dc, t->caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
  }
}

}  // namespace

KXDRAW_API LRESULT kxDrawBtWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PictureButton));
    // A result of -1 from WM_CREATE makes the window's creation fail.
    if (!memory) return -1;
    SetPropW(window, kStateProperty, memory);
    if (auto* b = static_cast<PictureButton*>(GlobalLock(memory))) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // lpszName may carry an ordinal in place of a string pointer, which must not be read as
      // text.
      CopyCaption(b->caption, create && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : nullptr);
      GlobalUnlock(memory);
    }
    return 0;
  }
  HGLOBAL memory = static_cast<HGLOBAL>(GetPropW(window, kStateProperty));
  auto* b = memory ? static_cast<PictureButton*>(GlobalLock(memory)) : nullptr;
  // Messages outside the span from WM_CREATE to WM_DESTROY, such as WM_NCCREATE, find no state and
  // take the default path.
  if (!b) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = PictureMessage(window, b, message, wParam, lParam);
  GlobalUnlock(memory);
  if (message == WM_DESTROY) {
    RemovePropW(window, kStateProperty);
    GlobalFree(memory);
  }
  return result;
}

KXDRAW_API LRESULT kxDrawTBWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ToolButton));
    auto* t = memory ? static_cast<ToolButton*>(GlobalLock(memory)) : nullptr;
    if (!t) {
      if (memory) GlobalFree(memory);
      return -1;
    }
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    t->memory = memory;
    t->window = window;
    t->parent = create ? create->hwndParent : GetParent(window);
    t->id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(create ? create->hMenu : nullptr));
    CopyCaption(t->caption, create && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : nullptr);
    // The window class must reserve extra bytes for a pointer at offset 0.
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(t));
    return 0;
  }
  auto* t = reinterpret_cast<ToolButton*>(GetWindowLongPtrW(window, 0));
  if (!t) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY: {
      // Cleared first, so messages after WM_DESTROY take the default path above instead of using
      // freed memory.
      SetWindowLongPtrW(window, 0, 0);
      HGLOBAL memory = t->memory;
      GlobalUnlock(memory);
      GlobalFree(memory);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_SIZE:
      t->width = LOWORD(lParam);
      t->height = HIWORD(lParam);
      return 0;
    case WM_SETTEXT:
      CopyCaption(t->caption, reinterpret_cast<const wchar_t*>(lParam));
      RepaintNow(window, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintTool(t, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintTool(t, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) RepaintNow(window, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      // Each click flips the state and repaints before the parent is told, in contrast to the
      // picture button.
      t->state = !t->state;
      RepaintNow(window, TRUE);
      SendMessageW(t->parent, WM_COMMAND, MAKEWPARAM(t->id, 1), reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_USER + 2: {
      const int32_t previous = t->state;
      // Reduced to 0 or 1 so the comparison with the former state holds for any nonzero wParam;
      // the parent is not told.
      t->state = wParam != 0;
      if (t->state != previous) RepaintNow(window, TRUE);
      return previous;
    }
    case WM_USER + 3:
      // The first bitmap is for state 0; each later one replaces the second, for state 1.
      if (!t->first) t->first = reinterpret_cast<HBITMAP>(wParam);
      else t->second = reinterpret_cast<HBITMAP>(wParam);
      RepaintNow(window, TRUE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
