// The right-button menus of the painter's grid views.
#include "shell/view_menus.h"

#include "canvas/canvas_module.h"
#include "kxcommon/kc_dialogs.h"

UINT pgvTrackViewMenu(HWND owner, int menuId, std::initializer_list<GvViewMenuItem> items) {
  HMENU resource = LoadMenuW(kxgvd::Module(), MAKEINTRESOURCEW(menuId));
  HMENU menu = resource ? GetSubMenu(resource, 0) : nullptr;
  UINT chosen = 0;
  if (menu) {
    for (const GvViewMenuItem& item : items) {
      EnableMenuItem(menu, item.id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
      CheckMenuItem(menu, item.id, MF_BYCOMMAND | (item.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    POINT at{};
    GetCursorPos(&at);
    chosen = KcMenuTrackPopup(menu, TPM_RIGHTBUTTON, at.x, at.y, owner);
  }
  // The pop-up from GetSubMenu belongs to the loaded menu, so the resource alone is destroyed, and
  // not before tracking has ended. This step also covers a resource that loads but has no pop-up
  // at position 0.
  if (resource) KcMenuDestroy(resource);
  return chosen;
}
