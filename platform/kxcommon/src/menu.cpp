// The run time's pop-up menus: the window system's, or the host's answerer.
#include <windows.h>

#include <cwchar>
#include <string>

#include "dialog_internal.h"
#include "kxcommon/kc_dialogs.h"

HMENU KcMenuCreatePopup(void) { return CreatePopupMenu(); }

int KcMenuAppend(HMENU menu, UINT id, const wchar_t* text) {
  if (!menu) return 0;
  return AppendMenuW(menu, MF_STRING, id, text ? text : L"") ? 1 : 0;
}

UINT KcMenuTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) {
  if (!menu) return 0;
  std::wstring told;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[1024] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
    told += (i ? L"|" : L"") + std::wstring(text);
    // The host is told the states that differ from a plain enabled entry.
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state != static_cast<UINT>(-1) && !(state & MF_SEPARATOR)) {
      if (state & MF_GRAYED) told += L" (grayed)";
      if (state & MF_CHECKED) told += L" (checked)";
    }
  }
  wchar_t answer[32] = {};
  int ok = 0;
  if (KcAskAnswerer(L"menu", told.c_str(), answer, 32, &ok)) {
    if (!ok) return 0;
    const UINT id = static_cast<UINT>(wcstoul(answer, nullptr, 10));
    // Only an id the menu holds is a choice.
    for (int i = 0; i < count; ++i)
      if (GetMenuItemID(menu, i) == id) return id;
    return 0;
  }
  return static_cast<UINT>(TrackPopupMenu(menu, flags | TPM_RETURNCMD, x, y, 0, owner, nullptr));
}

void KcMenuDestroy(HMENU menu) {
  if (menu) DestroyMenu(menu);
}
