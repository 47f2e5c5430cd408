// The object browser's two-pane tree control: a window of class "KXMultiTree170" holding two
// tree panes of class "KXTreeBrowSub170" side by side with a splitter the user drags. Each
// pane has a context menu of its own and reports its menu commands and label clicks to the
// browser window (the control's parent); the tree utilities read and fill the panes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "kxlibrary/kxobjectbrowser.h"

struct BrowserListItem;

#define BR_MULTITREE_CLASS KXOB_MULTITREE_CLASS
#define BR_PANE_CLASS KXOB_PANE_CLASS

// Messages to the control.
constexpr UINT MTM_SETLAYOUT = KXOB_MTM_SETLAYOUT;
constexpr UINT MTM_GETPANE = KXOB_MTM_GETPANE;
// Messages to a pane.
constexpr UINT BTM_SETMENUTEXT = KXOB_BTM_SETMENUTEXT;
constexpr UINT BTM_CHECKMENUITEM = KXOB_BTM_CHECKMENUITEM;
constexpr UINT BTM_GETMENUSTATE = KXOB_BTM_GETMENUSTATE;
constexpr UINT BTM_ENABLEMENUITEM = KXOB_BTM_ENABLEMENUITEM;
// Notifications of a pane to the browser window (WM_NOTIFY, wParam 0).
constexpr UINT BTN_MENUCOMMAND = static_cast<UINT>(-420);  // idFrom: the command
constexpr UINT BTN_LABELCLICK = static_cast<UINT>(-421);

// The panes' menus and their commands.
enum : UINT {
  kBrLeftMenu = 20046,
  kBrRightMenu = 20047,
  kBrCmdPaste = 20048,
  kBrCmdExpandAll = 20049,
  kBrCmdCopy = 20050,
  kBrCmdDocument = 20051,
  kBrCmdHelp = 20052,
  kBrCmdShowInherited = 20053,
  kBrCmdShowLegend = 20054,
  kBrCmdShowHierarchy = 20055,
  kBrCmdRegenerate = 20059,
  kBrCmdEdit = 20060,
  kBrCmdProperties = 20114,
};

// The split of a control, for the layout's readers.
struct BrTreeLayout {
  float ratio;
  RECT left;
  RECT right;  // empty while the left pane is alone
};

// Registers both classes with the module (the pane class once per process): 1, or 0 when
// the run time's tree-view class is missing.
int BR_RegisterTreeClasses(HINSTANCE module);
void BR_UnregisterTreeClasses(HINSTANCE module);
// The split ratio and pane rectangles of a control (in its client coordinates): 1, or 0
// for a window that is no control.
int BR_GetTreeLayout(HWND control, BrTreeLayout* layout);

extern "C" {
LRESULT CALLBACK KXMultiTree_MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK KXTree_SubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int PL_SortAlpha(const void* a, const void* b);
void WINAPI PL_SetBrowserLeftFocus(HWND pane);
}

// The left-focus flag the panes record on a mouse press: 1 after a press on a control's
// left pane, 0 after one on its right pane.
int BR_LeftFocus();
void BR_SetLeftFocus(int flag);

// ---- Tree utilities.
BrowserListItem* BR_GetItemData(HWND tree, HTREEITEM item);
BrowserListItem* BR_GetSelectedData(HWND tree);
int BR_GetItemImage(HWND tree, HTREEITEM item);
HTREEITEM BR_GetSelectedText(HWND tree, wchar_t* buffer, int length);
HTREEITEM BR_NextItem(HWND tree, HTREEITEM item);
HTREEITEM BR_FindItemByText(HWND tree, const wchar_t* text);
bool BR_ItemHasNoImage(HWND tree, HTREEITEM item);
bool BR_IsCategoryItem(HWND tree, HTREEITEM item);
HTREEITEM BR_InsertItem(HWND tree, HTREEITEM parent, int image, const wchar_t* label, BrowserListItem* item,
                        int hasChildren);
HTREEITEM BR_RootItem(HWND tree, HTREEITEM item);
int BR_CompareWithResource(const wchar_t* text, UINT id);
// The label of an item, cut to `length` characters with the terminator.
void BR_GetItemText(HWND tree, HTREEITEM item, wchar_t* buffer, int length);
