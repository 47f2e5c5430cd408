#include "gobs/button_picture.h"

namespace {

// The module this code is linked into: the engine DLL, or a test program that links
// the core with the engine's resources.
HMODULE pictureModule() {
  static HMODULE module = [] {
    HMODULE found = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&pictureModule), &found))
      found = GetModuleHandleW(nullptr);
    return found;
  }();
  return module;
}

}  // namespace

HBITMAP gvLoadButtonPicture(int action, int dib) {
  int resource = 0;
  if (action == 1 || action == 2) resource = 200;
  else if (action >= 3 && action <= 20) resource = 198 + action;
  else return nullptr;
  const UINT flags = LR_LOADMAP3DCOLORS | (dib ? LR_CREATEDIBSECTION : 0);
  return static_cast<HBITMAP>(LoadImageW(pictureModule(), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, flags));
}
