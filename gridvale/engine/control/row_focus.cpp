// The row focus indicator's settings.
#include "control/row_focus.h"

#include <stdlib.h>
#include <wchar.h>

#include "core/instance.h"
#include "layout/screen_renderer.h"

namespace {

constexpr int kHandResource = 10;

// The module this code is linked into: the engine DLL, or a test program that links
// the core with the engine's resources.
HMODULE ownModule() {
  HMODULE found = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ownModule), &found))
    found = GetModuleHandleW(nullptr);
  return found;
}

// The size of a bitmap that GetObjectW describes as one, else false.
bool bitmapSize(HBITMAP bitmap, int16_t* width, int16_t* height) {
  BITMAP info = {};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info || info.bmType != 0 || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return false;
  *width = static_cast<int16_t>(info.bmWidth);
  *height = static_cast<int16_t>(info.bmHeight);
  return true;
}

}  // namespace

void gvReleaseRowFocusIndicator(GVInstance* instance) {
  if (!instance) return;
  if (instance->rowFocusKind == GV_ROW_FOCUS_HAND && instance->rowFocusBitmap) DeleteObject(instance->rowFocusBitmap);
  instance->rowFocusBitmap = nullptr;
  free(instance->rowFocusPictureName);
  instance->rowFocusPictureName = nullptr;
  instance->rowFocusWidth = instance->rowFocusHeight = 0;
}

int32_t gvSetRowFocusIndicator(GVInstance* instance, int32_t offset, uintptr_t kind, const wchar_t* picture) {
  if (!instance || (instance->modeFlags & GV_MODE_NESTED_CHILD)) return -5;
  gvReleaseRowFocusIndicator(instance);
  instance->rowFocusOffset = static_cast<int16_t>(offset == -1 ? 0 : offset);
  int32_t result = 1;
  if (kind == GV_ROW_FOCUS_NONE && !picture) {
    instance->rowFocusKind = GV_ROW_FOCUS_NONE;
  } else if (kind == GV_ROW_FOCUS_RECT) {
    instance->rowFocusKind = GV_ROW_FOCUS_RECT;
  } else if (kind == GV_ROW_FOCUS_HAND) {
    instance->rowFocusKind = GV_ROW_FOCUS_HAND;
    instance->rowFocusBitmap =
        static_cast<HBITMAP>(LoadImageW(ownModule(), MAKEINTRESOURCEW(kHandResource), IMAGE_BITMAP, 0, 0, 0));
  } else if (picture) {
    // Kept by name: the painter loads the picture when it shows the row.
    instance->rowFocusKind = GV_ROW_FOCUS_PICTURE;
    instance->rowFocusPictureName = _wcsdup(picture);
  } else {
    instance->rowFocusKind = GV_ROW_FOCUS_PICTURE;
    instance->rowFocusBitmap = reinterpret_cast<HBITMAP>(kind);
  }
  if (instance->rowFocusBitmap &&
      !bitmapSize(instance->rowFocusBitmap, &instance->rowFocusWidth, &instance->rowFocusHeight)) {
    // A handle that is no bitmap is not taken for anything else.
    instance->rowFocusBitmap = nullptr;
    if (instance->rowFocusKind == GV_ROW_FOCUS_PICTURE) {
      instance->rowFocusKind = GV_ROW_FOCUS_NONE;
      result = -5;
    }
  }
  if (instance->window && instance->renderer) instance->renderer->Invalidate(instance->window, nullptr, FALSE);
  return result;
}
