// kxcommon: the run-time's own list view (window class KXListView32_100), tree view
// (KXTreeView32_100) and tooltip (KXTooltips16_100) classes, each the system's control
// under a class of this library
// that answers every list-view or tooltip message as the system's does, and the colour
// mapping of a bitmap that tints button pictures with the system colours.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxcommon/kc_base.h"

#define KC_LISTVIEW_CLASS L"KXListView32_100"
#define KC_TOOLTIPS_CLASS L"KXTooltips16_100"
#define KC_TREEVIEW_CLASS L"KXTreeView32_100"

// Registers the classes once per process (global classes of this library, found with
// any module instance): 1, 0 when the system's controls are not there.
KCAPI int KcControlsRegisterClasses(void);

// Replaces, pixel by pixel, each colour from[i] of `bitmap` by to[i] (the first entry
// that matches wins: a colour written is never mapped again). The bitmap keeps its size
// and must not be selected into a device context. Answers the number of pixels changed,
// -1 for a null or unreadable bitmap or a negative count.
KCAPI int KcBitmapMapColors(HBITMAP bitmap, const COLORREF* from, const COLORREF* to, int count);

// The kind of an item of the class-browser tree that the generators' pages fill (libraries,
// or the named server, at the top; their classes below them): 1 for a class item (an item
// with a parent), 0 for a top-level item, -1 for a null item or a window that is no tree
// view.
KCAPI int KcOleTreeItemKind(HWND tree, HTREEITEM item);
