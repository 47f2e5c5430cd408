// The run-time's list view and tooltip classes and the colour mapping of bitmaps.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "kxcommon/kc_controls.h"

namespace {

// The system procedures behind the three classes, each null until Superclass has registered its
// class.
WNDPROC g_listProc = nullptr;
WNDPROC g_tipsProc = nullptr;
WNDPROC g_treeProc = nullptr;

// Forwards everything unchanged, like the two procedures below; each class needs its own because
// the base to call differs.
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_listProc, window, message, wParam, lParam);
}

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_treeProc, window, message, wParam, lParam);
}

LRESULT CALLBACK TooltipsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_tipsProc, window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ListViewProc), &module);
  return module;
}

// Registers `name` as a global class over the system class `base`; `proc` forwards to
// the base procedure kept in `baseProc`.
bool Superclass(const wchar_t* base, const wchar_t* name, WNDPROC proc, WNDPROC& baseProc) {
  if (baseProc) return true;
  WNDCLASSEXW system = {};
  system.cbSize = sizeof(system);
  if (!GetClassInfoExW(nullptr, base, &system)) return false;
  // Starting from a copy keeps the extra window bytes and styles that the system procedure counts
  // on.
  WNDCLASSEXW mine = system;
  mine.lpfnWndProc = proc;
  mine.hInstance = ThisModule();
  mine.lpszClassName = name;
  mine.style |= CS_GLOBALCLASS;
  // Must come before registration: the new procedure forwards through it from a window's first
  // message on.
  baseProc = system.lpfnWndProc;
  if (!RegisterClassExW(&mine) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    baseProc = nullptr;
    return false;
  }
  return true;
}

}  // namespace

int KcControlsRegisterClasses(void) {
  INITCOMMONCONTROLSEX classes = {sizeof(classes),
                                  ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  // The common control classes must exist before Superclass can look them up.
  InitCommonControlsEx(&classes);
  // The three calls are made before any result is tested, so one failure does not keep the others
  // from being registered.
  const bool list = Superclass(WC_LISTVIEWW, KC_LISTVIEW_CLASS, ListViewProc, g_listProc);
  const bool tree = Superclass(WC_TREEVIEWW, KC_TREEVIEW_CLASS, TreeViewProc, g_treeProc);
  const bool tips = Superclass(TOOLTIPS_CLASSW, KC_TOOLTIPS_CLASS, TooltipsProc, g_tipsProc);
  return list && tree && tips ? 1 : 0;
}

// Recolours the bitmap in place and returns the number of pixels matched, or -1 when the input is
// bad or the pixels cannot be read or written back.
int KcBitmapMapColors(HBITMAP bitmap, const COLORREF* from, const COLORREF* to, int count) {
  BITMAP info = {};
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || count < 0 || (count > 0 && (!from || !to)) ||
      !GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
    return -1;
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof(header.bmiHeader);
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a pixel the rows need no padding, so width times height entries hold the image
  // exactly.
  std::vector<RGBQUAD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
  HDC screen = GetDC(nullptr);
  const int read =
      GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
  int changed = -1;
  if (read == info.bmHeight) {
    changed = 0;
    for (RGBQUAD& pixel : pixels) {
      const COLORREF color = RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue);
      for (int i = 0; i < count; ++i) {
        // The first matching pair wins and the pixel is then left alone, so mapping red to blue
        // and blue to red swaps them. The high byte of `from` is ignored.
        if ((from[i] & 0xFFFFFF) != color) continue;
        pixel.rgbRed = GetRValue(to[i]);
        pixel.rgbGreen = GetGValue(to[i]);
        pixel.rgbBlue = GetBValue(to[i]);
        ++changed;
        break;
      }
    }
    if (changed > 0 && SetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header,
                                 DIB_RGB_COLORS) != info.bmHeight)
      changed = -1;
  }
  ReleaseDC(nullptr, screen);
  return changed;
}

int KcOleTreeItemKind(HWND tree, HTREEITEM item) {
  if (!tree || !item) return -1;
  wchar_t name[64] = L"";
  GetClassNameW(tree, name, 64);
  // The class is checked first because another kind of window could read the tree view message
  // number as something else.
  if (_wcsicmp(name, WC_TREEVIEWW) != 0 && _wcsicmp(name, KC_TREEVIEW_CLASS) != 0) return -1;
  // 0 for a top-level item, 1 for one with a parent.
  return TreeView_GetParent(tree, item) ? 1 : 0;
}
