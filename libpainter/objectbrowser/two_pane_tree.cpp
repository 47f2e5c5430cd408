// The object browser's two-pane tree control and its tree utilities (two_pane_tree.h).
#include "objectbrowser/two_pane_tree.h"

#include <cstring>
#include <cwchar>

#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "objectbrowser/browser_items.h"

namespace {

// The tree view's own procedure, which every pane message reaches after the pane's.
WNDPROC g_treeBase = nullptr;
// The pane record's place among the pane class's extra window words.
int g_paneOffset = 0;
// 1 while the last click or BR_SetLeftFocus named a left pane. There is one flag for the whole
// process, so every control shares it.
int g_leftFocus = 0;

// The notification records, filled just before they are sent or posted.
NMHDR g_commandNote{};
// Posted by address, so it needs static storage: the receiver reads it after the posting function
// has returned. It holds the latest click only.
NMHDR g_clickNote{};

// One per control, allocated from the owner's pool in WM_CREATE, reached through window word 0 and
// freed in WM_DESTROY.
struct ControlRecord {
  // The left pane's share of the client width less 12 pixels; it outlives resizing and hiding of
  // the right pane.
  float ratio;
  HWND left;
  HWND right;
  // The splitter bar last drawn, in client coordinates; empty from the button press until the
  // first move.
  RECT tracker;
  HCURSOR cursor;
  int tracking;
  // Set by the first mouse move of a drag, so that a plain click on the splitter leaves the ratio
  // alone.
  int moved;
  BrowseData* owner;
};

// Handed to a pane as its creation parameter. It lives on the stack of the control's WM_CREATE,
// which is enough because CreateWindowExW delivers the pane's WM_CREATE before it returns.
struct PaneCreation {
  BrowseData* owner;
  UINT menuId;
};

struct PaneRecord {
  BrowseData* owner;
  HMENU menu;
  // The first submenu of menu, not a menu of its own, so only menu is destroyed.
  HMENU popup;
};

KCPOOL OwnerPool(const BrowseData* owner) { return owner ? owner->pool : nullptr; }

// Null until WM_CREATE has stored the record and again once WM_DESTROY has cleared it; messages do
// arrive in both periods, so callers test it.
ControlRecord* Control(HWND window) { return reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, 0)); }
PaneRecord* Pane(HWND window) {
  return g_paneOffset >= 0 ? reinterpret_cast<PaneRecord*>(GetWindowLongPtrW(window, g_paneOffset)) : nullptr;
}

bool ReportedCommand(UINT id) {
  return (id >= kBrCmdPaste && id <= kBrCmdShowHierarchy) || id == kBrCmdRegenerate || id == kBrCmdEdit ||
         id == kBrCmdProperties;
}

// The splitter's rectangle: the client area less 3 pixels left and right, 5 top and bottom.
RECT SplitterArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return RECT{client.left + 3, client.top + 5, client.right - 3, client.bottom - 5};
}

// The right edge is outside the area, while the bottom edge counts as inside.
bool InSplitterArea(const RECT& area, int x, int y) {
  return x >= area.left && x < area.right && y >= area.top && y <= area.bottom;
}

// The zero size does no harm, because Size reads the client rectangle itself and ignores the
// message's parameters.
void LayOut(HWND window) { SendMessageW(window, WM_SIZE, 0, 0); }

// Places the panes from the ratio and leaves them with drawing off until Paint turns it on again.
// With a client 312 wide and ratio 0.4, 300 pixels are shared out: the left pane spans 3 to 123,
// the right one 129 to 309, with a 6 pixel gap between them for the splitter.
void Size(HWND window, ControlRecord* record) {
  RECT client{};
  GetClientRect(window, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  if (IsWindowEnabled(record->right)) {
    const int available = w - 12;
    const int left = static_cast<int>(static_cast<float>(available) * record->ratio);
    SetWindowPos(record->left, nullptr, 3, 5, left, h - 8, flags);
    SetWindowPos(record->right, nullptr, left + 9, 5, available - left, h - 8, flags);
  } else {
    SetWindowPos(record->left, nullptr, 3, 5, w - 6, h - 8, flags);
  }
  // Keeps the panes from drawing before the control has erased its background and drawn their
  // edges; the invalidation below brings the WM_PAINT that ends this state.
  SendMessageW(record->left, WM_SETREDRAW, FALSE, 0);
  SendMessageW(record->right, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// The pane's rectangle in the control's client coordinates, grown by 2 pixels on each side to hold
// the sunken edge around it.
RECT PaneFrame(HWND window, HWND pane) {
  RECT rect{};
  GetWindowRect(pane, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  InflateRect(&rect, 2, 2);
  return rect;
}

LRESULT Paint(HWND window, ControlRecord* record) {
  const RECT frames[2] = {PaneFrame(window, record->left), PaneFrame(window, record->right)};
  // The default handling erases the background and validates the window, so it must come before
  // the edges are drawn or it would wipe them.
  const LRESULT result = DefWindowProcW(window, WM_PAINT, 0, 0);
  const HWND panes[2] = {record->left, record->right};
  // A pane whose drawing is off reads as hidden (WM_SETREDRAW clears its visible flag): the
  // panes shown are the left one and the right one while it is enabled.
  const bool shown[2] = {true, IsWindowEnabled(record->right) != FALSE};
  if (HDC dc = GetDC(window)) {
    for (int i = 0; i < 2; ++i) {
      RECT frame = frames[i];
      if (shown[i]) DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    }
    ReleaseDC(window, dc);
  }
  for (int i = 0; i < 2; ++i) {
    // Turning drawing on would set the visible flag again and bring a hidden right pane back on
    // screen.
    if (!shown[i]) continue;
    SendMessageW(panes[i], WM_SETREDRAW, TRUE, 0);
    RedrawWindow(panes[i], nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  return result;
}

int ClientWidth(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect.right - rect.left;
}

// Moves the bar with the mouse, keeping it 30 pixels inside the splitter area. For a client 312
// wide the area runs from 3 to 309, so x stays between 33 and 279. The panes themselves move only
// when the button is released.
void TrackSplitter(HWND window, ControlRecord* record, LPARAM lParam) {
  record->moved = 1;
  const RECT area = SplitterArea(window);
  const int minimum = area.left + 30, maximum = area.right - 30;
  // Read unsigned, so a position left of the window, such as -5, becomes 65531. The test against
  // the minimum comes first and catches it; the test against the maximum alone would throw the bar
  // to the right end.
  int x = static_cast<int>(static_cast<uint16_t>(LOWORD(lParam)));
  const int y = static_cast<short>(HIWORD(lParam));
  // Pulls the mouse pointer back to the limit along with the bar, so that the two stay together.
  auto moveTo = [&](int to) {
    x = to;
    POINT point{to, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
  };
  if (x < minimum || x > 4182) moveTo(minimum);
  else if (x > maximum) moveTo(maximum);
  RECT client{};
  GetClientRect(window, &client);
  if (HDC dc = GetDC(window)) {
    // Inverting the same rectangle twice restores the pixels, so this erases the previous bar. On
    // the first move the rectangle is empty and there is nothing to erase.
    if (!IsRectEmpty(&record->tracker)) InvertRect(dc, &record->tracker);
    record->tracker = RECT{x - 2, 5, x + 2, client.bottom - 3};
    InvertRect(dc, &record->tracker);
    ReleaseDC(window, dc);
  } else {
    // Recorded even without a device context, because WM_LBUTTONUP computes the new ratio from it.
    record->tracker = RECT{x - 2, 5, x + 2, client.bottom - 3};
  }
}

// A pane's parent is the two-pane control, and the control's parent is the window that receives
// the notifications.
HWND BrowserWindow(HWND pane) { return GetParent(GetParent(pane)); }

bool IsMemberItem(const BrowserListItem* item) {
  return item && item->scriptIndex != -1 && !BR_HasClass(item->classHandle);
}

// Selects the item under the pointer, then shows the popup, which gains Edit and Properties
// entries for a member item while it is open. The choice goes back to the pane as WM_COMMAND, so
// KXTree_SubProc reports it like any other menu command.
void RightClick(HWND pane, PaneRecord* record, LPARAM lParam) {
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  TVHITTESTINFO hit{};
  hit.pt = point;
  if (HTREEITEM item = TreeView_HitTest(pane, &hit)) TreeView_SelectItem(pane, item);
  const bool member = IsMemberItem(BR_GetSelectedData(pane));
  if (member) {
    wchar_t edit[151], properties[151];
    InsertMenuW(record->popup, 0, MF_BYPOSITION | MF_STRING, kBrCmdEdit, BR_LoadText(30459, edit, 151));
    InsertMenuW(record->popup, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // Positions 11 and 12 count the two entries just inserted at the top, so the popup needs at
    // least nine entries of its own for the removal below to match.
    InsertMenuW(record->popup, 11, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuW(record->popup, 12, MF_BYPOSITION | MF_STRING, kBrCmdProperties, BR_LoadText(30464, properties, 151));
  }
  g_clickNote = NMHDR{pane, 0, BTN_LABELCLICK};
  PostMessageW(BrowserWindow(pane), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_clickNote));
  // Only now, since the hit test above needed client coordinates and the menu takes screen
  // coordinates.
  ClientToScreen(pane, &point);
  const UINT chosen = KcMenuTrackPopup(record->popup, TPM_RIGHTBUTTON, point.x, point.y, pane);
  if (chosen) {
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    UpdateWindow(pane);
  }
  if (member) {
    // Order matters, as each removal shifts what follows. Taking out the separator at 1 and then
    // Edit at 0 moves the second separator from 11 to 9, where the third call finds it.
    RemoveMenu(record->popup, 1, MF_BYPOSITION);
    RemoveMenu(record->popup, kBrCmdEdit, MF_BYCOMMAND);
    RemoveMenu(record->popup, 9, MF_BYPOSITION);
    RemoveMenu(record->popup, kBrCmdProperties, MF_BYCOMMAND);
  }
}

}  // namespace

// Builds the pane class as a copy of the tree view class with its own procedure and one more
// pointer of window storage, then registers the control class that creates such panes. Returns 1
// on success, also when the classes already exist, and 0 on failure.
int BR_RegisterTreeClasses(HINSTANCE module) {
  KcControlsRegisterClasses();
  WNDCLASSEXW pane{};
  pane.cbSize = sizeof pane;
  if (!GetClassInfoExW(module, BR_PANE_CLASS, &pane)) {
    WNDCLASSEXW base{};
    base.cbSize = sizeof base;
    if (!GetClassInfoExW(nullptr, KC_TREEVIEW_CLASS, &base) && !GetClassInfoExW(module, KC_TREEVIEW_CLASS, &base))
      return 0;
    g_treeBase = base.lpfnWndProc;
    // The pane's pointer goes just behind the tree view's own extra bytes, which the tree view's
    // procedure keeps using.
    g_paneOffset = base.cbWndExtra;
    base.lpfnWndProc = &KXTree_SubProc;
    base.cbWndExtra += static_cast<int>(sizeof(void*));
    base.hInstance = module;
    base.lpszClassName = BR_PANE_CLASS;
    if (!RegisterClassExW(&base) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  }
  WNDCLASSEXW control{};
  control.cbSize = sizeof control;
  if (GetClassInfoExW(module, BR_MULTITREE_CLASS, &control)) return 1;
  control.style = CS_GLOBALCLASS;
  control.lpfnWndProc = &KXMultiTree_MainProc;
  control.cbWndExtra = static_cast<int>(sizeof(void*));
  control.hInstance = module;
  control.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  control.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  control.lpszClassName = BR_MULTITREE_CLASS;
  return RegisterClassExW(&control) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

// The pane class stays registered, so a later BR_RegisterTreeClasses that finds it leaves
// g_treeBase and g_paneOffset as they are.
void BR_UnregisterTreeClasses(HINSTANCE module) { UnregisterClassW(BR_MULTITREE_CLASS, module); }

int BR_GetTreeLayout(HWND control, BrTreeLayout* layout) {
  ControlRecord* record = control && layout ? Control(control) : nullptr;
  wchar_t name[64] = {};
  // The record is not followed until the class name matches, because the first window word of
  // another class can hold anything.
  if (!record || !GetClassNameW(control, name, 64) || wcscmp(name, BR_MULTITREE_CLASS) != 0) return 0;
  layout->ratio = record->ratio;
  layout->left = PaneFrame(control, record->left);
  // Takes back the 2 pixels PaneFrame added, leaving the pane's own rectangle. The right one stays
  // empty while that pane is disabled.
  InflateRect(&layout->left, -2, -2);
  layout->right = RECT{};
  if (IsWindowEnabled(record->right)) {
    layout->right = PaneFrame(control, record->right);
    InflateRect(&layout->right, -2, -2);
  }
  return 1;
}

// Creation and destruction come first, as they make and free the record; the other messages need
// one and get the default handling without it.
extern "C" LRESULT CALLBACK KXMultiTree_MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KcDlgDefaultMessage(window, message);
  ControlRecord* record = Control(window);
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      auto* owner = static_cast<BrowseData*>(create->lpCreateParams);
      KCPOOL pool = OwnerPool(owner);
      record = pool ? static_cast<ControlRecord*>(KcPoolAlloc(pool, sizeof(ControlRecord), nullptr)) : nullptr;
      if (!record) return -1;
      memset(record, 0, sizeof *record);
      record->owner = owner;
      // The style asked for: the window gets WS_VISIBLE only after its creation.
      const DWORD style = static_cast<DWORD>(create->style);
      PaneCreation leftCreation{owner, kBrLeftMenu}, rightCreation{owner, kBrRightMenu};
      const HINSTANCE module = BR_ResourceModule();
      record->left =
          CreateWindowExW(0, BR_PANE_CLASS, L"", style | 0x33, 0, 0, 0, 0, window, nullptr, module, &leftCreation);
      record->right =
          CreateWindowExW(0, BR_PANE_CLASS, L"", style | 0x13, 0, 0, 0, 0, window, nullptr, module, &rightCreation);
      record->ratio = 0.4f;
      record->cursor = LoadCursorW(nullptr, IDC_SIZEWE);
      // Stored after the panes exist, so anything they send the control during their creation gets
      // the default handling. It precedes the check below so that WM_DESTROY can find the record
      // if creation fails.
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record));
      if (!record->left || !record->right) return -1;
      return 0;
    }
    case WM_DESTROY:
      if (record) {
        // Cleared before the memory goes, so that messages arriving later find no record.
        SetWindowLongPtrW(window, 0, 0);
        KcPoolFree(OwnerPool(record->owner), record);
      }
      return 0;
    default:
      break;
  }
  if (!record) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case MTM_SETLAYOUT:
      // 2 shows both panes, 1 only the left, and other values just lay the panes out again. The
      // enabled state, not visibility, records which layout is in force, because WM_SETREDRAW
      // changes visibility.
      if (wParam == 2) {
        EnableWindow(record->right, TRUE);
        ShowWindow(record->right, SW_SHOW);
      } else if (wParam == 1) {
        RECT left{}, right{};
        GetClientRect(record->left, &left);
        GetClientRect(record->right, &right);
        const int total = (left.right - left.left) + (right.right - right.left);
        // Taken from the widths on screen before the pane is hidden, so layout 2 can restore the
        // split: 120 and 180 give 0.4. Panes without width leave the ratio unchanged.
        if (total > 0) record->ratio = static_cast<float>(left.right - left.left) / static_cast<float>(total);
        ShowWindow(record->right, SW_HIDE);
        EnableWindow(record->right, FALSE);
      }
      LayOut(window);
      return 0;
    case MTM_GETPANE:
      return reinterpret_cast<LRESULT>(wParam == 1 ? record->left : wParam == 2 ? record->right : nullptr);
    case WM_NOTIFY:
      // Passes the tree's notifications on unchanged; the tree gets 0 back whatever the parent
      // answers.
      SendMessageW(GetParent(window), WM_NOTIFY, wParam, lParam);
      return 0;
    case WM_SIZE:
      Size(window, record);
      return 0;
    case WM_PAINT:
      return Paint(window, record);
    case WM_MOUSEMOVE: {
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      if (InSplitterArea(SplitterArea(window), x, y)) SetCursor(record->cursor);
      if (record->tracking) TrackSplitter(window, record, lParam);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      if (!InSplitterArea(SplitterArea(window), x, y)) return 0;
      record->tracking = 1;
      record->moved = 0;
      record->tracker = RECT{};
      // Keeps the mouse messages coming here while the pointer is over a pane or outside the
      // window.
      SetCapture(window);
      return 0;
    }
    case WM_LBUTTONUP:
      if (!record->tracking) return 0;
      ReleaseCapture();
      record->tracking = 0;
      if (record->moved) {
        record->moved = 0;
        const int available = ClientWidth(window) - 12;
        // The bar starts 2 pixels left of the pointer, and the left pane starts at 3. Dropped at x
        // = 155 in a client 312 wide, it gives (153 - 3) / 300 = 0.5, and the left pane then ends
        // at 153. The layout that follows repaints the window and so removes the inverted bar.
        if (available > 0) record->ratio = static_cast<float>(record->tracker.left - 3) / static_cast<float>(available);
        LayOut(window);
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Does the pane's own work first, passes the message to the tree view, and then does what depends
// on the tree having handled it. BTM_GETMENUSTATE is answered here and goes no further.
extern "C" LRESULT CALLBACK KXTree_SubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  KcDlgDefaultMessage(window, message);
  PaneRecord* record = Pane(window);
  if (message == WM_CREATE) {
    auto* creation = static_cast<PaneCreation*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    KCPOOL pool = creation ? OwnerPool(creation->owner) : nullptr;
    record = pool ? static_cast<PaneRecord*>(KcPoolAlloc(pool, sizeof(PaneRecord), nullptr)) : nullptr;
    if (!record) return -1;
    memset(record, 0, sizeof *record);
    record->owner = creation->owner;
    record->menu = LoadMenuW(BR_ResourceModule(), MAKEINTRESOURCEW(creation->menuId));
    // A menu that fails to load does not stop creation; the pane then has no popup, and the menu
    // messages change nothing.
    record->popup = record->menu ? GetSubMenu(record->menu, 0) : nullptr;
    SetWindowLongPtrW(window, g_paneOffset, reinterpret_cast<LONG_PTR>(record));
  } else if (message == WM_DESTROY && record) {
    KcMenuDestroy(record->menu);
    SetWindowLongPtrW(window, g_paneOffset, 0);
    KcPoolFree(OwnerPool(record->owner), record);
    // Keeps the code below from touching the freed record when it handles this same message.
    record = nullptr;
  } else if (message == WM_COMMAND && lParam == 0 && ReportedCommand(LOWORD(wParam))) {
    g_commandNote = NMHDR{window, LOWORD(wParam), BTN_MENUCOMMAND};
    SendMessageW(BrowserWindow(window), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_commandNote));
  } else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    // Set before the tree handles the click, so the flag is already right when the tree sends its
    // notifications.
    PL_SetBrowserLeftFocus(window);
  }
  if (record && record->popup) {
    const UINT id = static_cast<UINT>(wParam);
    switch (message) {
      case BTM_SETMENUTEXT:
        ModifyMenuW(record->popup, id, MF_BYCOMMAND | MF_STRING, id, reinterpret_cast<const wchar_t*>(lParam));
        break;
      case BTM_CHECKMENUITEM:
        CheckMenuItem(record->popup, id, MF_BYCOMMAND | static_cast<UINT>(lParam));
        break;
      case BTM_GETMENUSTATE:
        // lParam is a mask: for an entry the popup holds, MF_CHECKED gives nonzero only while it
        // is checked.
        return static_cast<LRESULT>(GetMenuState(record->popup, id, MF_BYCOMMAND) & static_cast<UINT>(lParam));
      case BTM_ENABLEMENUITEM:
        EnableMenuItem(record->popup, id, MF_BYCOMMAND | static_cast<UINT>(lParam));
        break;
      default:
        break;
    }
  } else if (message == BTM_GETMENUSTATE) {
    return 0;
  }
  const LRESULT result = g_treeBase ? CallWindowProcW(g_treeBase, window, message, wParam, lParam)
                                    : DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_KILLFOCUS) {
    PostMessageW(BrowserWindow(window), WM_KILLFOCUS, wParam, lParam);
  } else if (message == WM_LBUTTONDOWN) {
    RECT text{};
    // Asked after the tree has processed the click, so this is the current selection. Only a click
    // on the selected item's text is reported, not one on its button, its image or the empty space
    // beside it.
    HTREEITEM selected = TreeView_GetSelection(window);
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (selected && TreeView_GetItemRect(window, selected, &text, TRUE) && PtInRect(&text, point)) {
      g_clickNote = NMHDR{window, 0, BTN_LABELCLICK};
      PostMessageW(BrowserWindow(window), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_clickNote));
    }
  } else if (message == WM_RBUTTONDOWN && record && record->popup) {
    RightClick(window, record, lParam);
  }
  return result;
}

// A qsort comparator for arrays of string pointers. It compares code units without regard to
// locale, so "Zoo" comes before "apple"; a null string counts as empty, and a prefix such as "ab"
// precedes "abc".
extern "C" int PL_SortAlpha(const void* a, const void* b) {
  const wchar_t* left = a ? *static_cast<wchar_t* const*>(a) : nullptr;
  const wchar_t* right = b ? *static_cast<wchar_t* const*>(b) : nullptr;
  if (!left) left = L"";
  if (!right) right = L"";
  for (;; ++left, ++right) {
    const auto l = static_cast<uint16_t>(*left), r = static_cast<uint16_t>(*right);
    if (l != r) return l < r ? -1 : 1;
    if (!l) return 0;
  }
}

extern "C" void WINAPI PL_SetBrowserLeftFocus(HWND pane) {
  // Only a control is asked for its left pane: the message means nothing to other windows.
  HWND control = pane ? GetParent(pane) : nullptr;
  wchar_t name[64] = {};
  const bool isControl = control && GetClassNameW(control, name, 64) && wcscmp(name, BR_MULTITREE_CLASS) == 0;
  g_leftFocus = isControl && reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, 1, 0)) == pane ? 1 : 0;
}

int BR_LeftFocus() { return g_leftFocus; }
void BR_SetLeftFocus(int flag) { g_leftFocus = flag; }

// ---- Tree utilities.

BrowserListItem* BR_GetItemData(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  TVITEMW data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!TreeView_GetItem(tree, &data)) return nullptr;
  return reinterpret_cast<BrowserListItem*>(data.lParam);
}

BrowserListItem* BR_GetSelectedData(HWND tree) { return BR_GetItemData(tree, TreeView_GetSelection(tree)); }

// Returns 0 for a null item or a failed query, which can't be told from a real image 0.
int BR_GetItemImage(HWND tree, HTREEITEM item) {
  if (!item) return 0;
  TVITEMW data{};
  data.mask = TVIF_IMAGE | TVIF_HANDLE;
  data.hItem = item;
  if (!TreeView_GetItem(tree, &data)) return 0;
  return data.iImage;
}

void BR_GetItemText(HWND tree, HTREEITEM item, wchar_t* buffer, int length) {
  if (!buffer || length <= 0) return;
  // Cleared first, so a null item or a failed query leaves an empty string.
  buffer[0] = 0;
  if (!item) return;
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = length;
  if (!TreeView_GetItem(tree, &data)) buffer[0] = 0;
  // The tree may answer with a text of its own instead of filling the buffer.
  if (data.pszText && data.pszText != buffer) wcsncpy(buffer, data.pszText, static_cast<size_t>(length) - 1);
  // wcsncpy writes no terminator when the text is cut, so the last place is always closed here.
  buffer[length - 1] = 0;
}

HTREEITEM BR_GetSelectedText(HWND tree, wchar_t* buffer, int length) {
  if (buffer && length > 0) buffer[0] = 0;
  HTREEITEM selected = TreeView_GetSelection(tree);
  if (selected) BR_GetItemText(tree, selected, buffer, length);
  return selected;
}

// Steps through the tree depth first: the first child, else the next sibling of the item or of its
// nearest ancestor that has one. With A holding A1 and A2, followed by B, the order is A, A1, A2,
// B, then null.
HTREEITEM BR_NextItem(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  if (HTREEITEM child = TreeView_GetChild(tree, item)) return child;
  for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at))
    if (HTREEITEM next = TreeView_GetNextSibling(tree, at)) return next;
  return nullptr;
}

// Returns the first item in BR_NextItem's order whose label matches exactly, case included. Labels
// are read up to 255 characters, so a longer text finds nothing.
HTREEITEM BR_FindItemByText(HWND tree, const wchar_t* text) {
  if (!text) return nullptr;
  wchar_t label[256];
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = BR_NextItem(tree, item)) {
    BR_GetItemText(tree, item, label, 256);
    if (wcscmp(label, text) == 0) return item;
  }
  return nullptr;
}

// False for a null item, since BR_GetItemImage answers that with 0 and not -1.
bool BR_ItemHasNoImage(HWND tree, HTREEITEM item) { return BR_GetItemImage(tree, item) == -1; }

bool BR_IsCategoryItem(HWND tree, HTREEITEM item) {
  const int image = BR_GetItemImage(tree, item);
  return image >= 1 && image <= 9;
}

HTREEITEM BR_InsertItem(HWND tree, HTREEITEM parent, int image, const wchar_t* label, BrowserListItem* item,
                        int hasChildren) {
  // Declared at function level because the label may point into it until the item is inserted.
  wchar_t placeholder[151];
  if (image == kBrPlaceholderImage) label = BR_LoadText(kBrStrEmptyList, placeholder, 151);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.iImage = insert.item.iSelectedImage = image;
  if (label && *label) {
    insert.item.mask |= TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(label);
  }
  if (item) {
    insert.item.mask |= TVIF_PARAM;
    // The tree keeps the bare pointer and BR_GetItemData hands it back, so the data must live as
    // long as the item does.
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
  }
  if (hasChildren) {
    insert.item.mask |= TVIF_CHILDREN;
    // Lets the tree show an expand button before any child has been inserted.
    insert.item.cChildren = hasChildren;
  }
  return TreeView_InsertItem(tree, &insert);
}

// Climbs to the top-level ancestor; an item already at the top is returned itself.
HTREEITEM BR_RootItem(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  for (HTREEITEM parent = TreeView_GetParent(tree, item); parent; parent = TreeView_GetParent(tree, item))
    item = parent;
  return item;
}

// Compares by code unit like PL_SortAlpha, with null text taken as empty; 0 means equal.
int BR_CompareWithResource(const wchar_t* text, UINT id) {
  wchar_t resource[151];
  BR_LoadText(id, resource, 151);
  const wchar_t* a = text ? text : L"";
  for (const wchar_t* b = resource;; ++a, ++b) {
    const auto l = static_cast<uint16_t>(*a), r = static_cast<uint16_t>(*b);
    if (l != r) return l < r ? -1 : 1;
    if (!l) return 0;
  }
}
