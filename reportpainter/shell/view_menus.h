// The right-button menus of the painter's grid views: a menu resource of the module opened
// at the cursor with some items grayed or checked, answering the chosen command.
#pragma once

#include <windows.h>

#include <initializer_list>

// One item's state in an opened menu: grayed when not enabled, checked when checked.
struct GvViewMenuItem {
  UINT id;
  bool enabled;
  bool checked;
};

// Opens the first pop-up of menu resource `menuId` at the cursor (right button tracking),
// owned by `owner`, its items set as `items` say: the chosen command, 0 when none was
// chosen or the menu does not exist.
UINT pgvTrackViewMenu(HWND owner, int menuId, std::initializer_list<GvViewMenuItem> items);
