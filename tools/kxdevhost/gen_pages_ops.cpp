// kxdevhost --gen OP: the page operations over the generator's property sheet, which the
// generator makes a child of a host window of kxdevhost's. Controls are reached by id on
// the sheet's current page (then on the sheet itself) and driven as a user drives them.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "kxgenshare/kxgenshare.h"

namespace kxdevhost {

namespace {

// The host window, null until the first sheet operation makes it. Later sheet operations reuse it,
// Sheet looks for the generator's sheet among its children, and GenPagesShutdown destroys it.
HWND g_parent = nullptr;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  // The buffer starts empty, so a failing call gives an empty name, which matches none of the
  // classes asked for.
  GetClassNameW(window, name, 64);
  return name;
}

// Window class names are compared without regard to case, as Windows itself treats them: BUTTON
// and Button are the same class.
bool Is(HWND window, const wchar_t* name) { return _wcsicmp(ClassOf(window).c_str(), name) == 0; }

std::wstring WindowText(HWND window) {
  // One character more than the reported length, for the terminating null. The reported length may
  // be larger than the real one, so the text is then cut to the count GetWindowTextW copied: for 5
  // characters the buffer has 6 and ends at 5.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HWND Sheet() {
  if (!g_parent) Fail(L"--gen sheet comes first");
  // The sheet is searched for on each call and not remembered, so a sheet made anew is found as
  // well. It is recognised by the dialog class among the direct children of the host window.
  for (HWND child = GetWindow(g_parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (Is(child, L"#32770")) return child;
  Fail(L"--gen: the generator made no sheet");
}

// The property sheet itself is asked which page is current. The answer can be null, so the callers
// test it before they look inside.
HWND Page() { return reinterpret_cast<HWND>(SendMessageW(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)); }

// The control of that id on the current page, else on the sheet; null (printed "none").
HWND Control(long id) {
  HWND page = Page();
  HWND control = page ? GetDlgItem(page, static_cast<int>(id)) : nullptr;
  if (!control) control = GetDlgItem(Sheet(), static_cast<int>(id));
  // The answer for a missing control is printed here, so callers just stop on null and add no line
  // of their own.
  if (!control) HostLine(L"none");
  return control;
}

// Tells the control's parent what a user's action would have told it. The low word of wParam is
// the control's id and the high word the code: id 1001 (0x3E9) with CBN_SELCHANGE (1) gives
// 0x000103E9. The handle goes in lParam.
void Notify(HWND control, UINT code) {
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

// The tree items in order, depth-first, with their depths.
void Walk(HWND tree, HTREEITEM item, int depth, std::vector<std::pair<HTREEITEM, int>>& items) {
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    items.emplace_back(item, depth);
    // Children come before the next sibling: roots A and D, with B and C under A, give A 0, B 1, C
    // 1, D 0. A null first item, as in an empty tree or under a leaf, adds nothing.
    Walk(tree, TreeView_GetChild(tree, item), depth + 1, items);
  }
}

std::wstring TreeText(HWND tree, HTREEITEM item, int* image = nullptr, int* check = nullptr) {
  wchar_t text[1024] = L"";
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.stateMask = TVIS_STATEIMAGEMASK;
  tv.pszText = text;
  tv.cchTextMax = 1024;
  TreeView_GetItem(tree, &tv);
  if (image) *image = tv.iImage;
  // The state image index sits in bits 12 to 15 of the state: 0x1000 gives 1 and 0x2000 gives 2.
  // An item without a state image gives 0.
  if (check) *check = static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12);
  return text;
}

// The item of "TEXT" (the first of that text in tree order) or "ROOT|CHILD|...", without
// regard to case; null when there is none.
HTREEITEM FindTreeItem(HWND tree, const std::wstring& path) {
  const std::vector<std::wstring> names = SplitText(path, L'|');
  // A single name is looked for at every depth, while a path with a bar is followed strictly from
  // the roots down.
  if (names.size() == 1) {
    std::vector<std::pair<HTREEITEM, int>> items;
    Walk(tree, TreeView_GetRoot(tree), 0, items);
    for (const auto& [item, depth] : items)
      if (_wcsicmp(TreeText(tree, item).c_str(), path.c_str()) == 0) return item;
    return nullptr;
  }
  HTREEITEM item = TreeView_GetRoot(tree);
  for (size_t level = 0; item; ++level) {
    // For ROOT|CHILD, level 0 searches the root items and level 1 the children of the match. The
    // first match at a level is final: if it lacks the next name the answer is null, even when a
    // later sibling of the same text has it.
    while (item && _wcsicmp(TreeText(tree, item).c_str(), names[level].c_str()) != 0)
      item = TreeView_GetNextSibling(tree, item);
    if (!item || level + 1 == names.size()) return item;
    item = TreeView_GetChild(tree, item);
  }
  return nullptr;
}

// Looks at direct children only, in their window order, and gives null when none is of the class.
HWND FirstOfClass(HWND parent, const wchar_t* name) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (Is(child, name)) return child;
  return nullptr;
}

void Items(HWND control) {
  if (Is(control, WC_TREEVIEWW)) {
    std::vector<std::pair<HTREEITEM, int>> items;
    Walk(control, TreeView_GetRoot(control), 0, items);
    HTREEITEM selected = TreeView_GetSelection(control);
    for (const auto& [item, depth] : items) {
      int image = 0, check = 0;
      const std::wstring text = TreeText(control, item, &image, &check);
      HostLine(L"node " + std::to_wstring(depth) + L" " + ShownText(text.c_str(), true) + L" image=" +
               std::to_wstring(image) + L" check=" + std::to_wstring(check) + (item == selected ? L" selected" : L""));
    }
    return;
  }
  if (Is(control, WC_LISTVIEWW)) {
    HWND header = ListView_GetHeader(control);
    // A list without a header, or with an empty one, still has its item text in column 0, so at
    // least one column is read.
    const int columns = header ? std::max(1, Header_GetItemCount(header)) : 1;
    const int count = ListView_GetItemCount(control);
    for (int row = 0; row < count; ++row) {
      std::wstring line = L"row ";
      for (int column = 0; column < columns; ++column) {
        wchar_t text[1024] = L"";
        ListView_GetItemText(control, row, column, text, 1024);
        line += (column ? L"\t" : L"") + ShownText(text, true);
      }
      LVITEMW item{};
      item.mask = LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
      item.iItem = row;
      // Only the state bits named here are filled in by the control; without them the check and
      // selected parts of the line could not be told.
      item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
      ListView_GetItem(control, &item);
      HostLine(line + L" check=" + std::to_wstring((item.state & LVIS_STATEIMAGEMASK) >> 12) + L" data=" +
               std::to_wstring(static_cast<long long>(item.lParam)) + L" image=" + std::to_wstring(item.iImage) +
               ((item.state & LVIS_SELECTED) ? L" selected" : L""));
    }
    return;
  }
  const bool combo = Is(control, WC_COMBOBOXW);
  if (!combo && !Is(control, WC_LISTBOXW)) return HostLine(L"none");
  const LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  // With nothing selected the answer is -1, which equals no index, so no row is marked.
  const LRESULT current = SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
    // Room for the text and its terminating null: 4 characters take 5. A negative length, the
    // control's error answer, counts as 0.
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    const LRESULT data = SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, i, 0);
    HostLine(L"row " + ShownText(text.c_str(), true) + L" data=" + std::to_wstring(static_cast<long long>(data)) +
             (i == current ? L" selected" : L""));
  }
}

void Select(HWND control, const std::wstring& text) {
  if (Is(control, WC_COMBOBOXW) || Is(control, WC_LISTBOXW)) {
    const bool combo = Is(control, WC_COMBOBOXW);
    // Starting at -1 searches the list from its top. The whole text must match, without regard to
    // case.
    const LRESULT at = SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return HostLine(L"none");
    SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // Setting the selection by message does not notify the parent, unlike a user's choice, so the
    // change is reported here; without it the page would not react.
    return Notify(control, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
  }
  if (Is(control, WC_TREEVIEWW)) {
    HTREEITEM item = FindTreeItem(control, text);
    if (!item) return HostLine(L"none");
    // No notification is sent by hand here, as the tree view reports a changed selection to its
    // parent itself.
    TreeView_SelectItem(control, item);
    return;
  }
  if (Is(control, WC_LISTVIEWW)) {
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = text.c_str();
    // LVFI_STRING compares the item's own text, that of column 0, in full; texts in the other
    // columns are not searched.
    const int at = ListView_FindItem(control, -1, &find);
    if (at < 0) return HostLine(L"none");
    // Index -1 addresses all rows, clearing the old selection first. Otherwise a list that allows
    // several selected rows would keep the earlier ones beside the new one.
    ListView_SetItemState(control, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(control, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  HostLine(L"none");
}

void Click(HWND control, bool down) {
  if (Is(control, L"ScrollBar") || Is(control, UPDOWN_CLASSW)) {
    // A scroll bar or spin control reports to its parent, so the line step goes there with the
    // control's handle in lParam. Without the word down the step is up.
    SendMessageW(GetParent(control), WM_VSCROLL, MAKEWPARAM(down ? SB_LINEDOWN : SB_LINEUP, 0),
                 reinterpret_cast<LPARAM>(control));
    return;
  }
  if (Is(control, WC_BUTTONW)) {
    // BM_CLICK makes the button go through press and release and send its own BN_CLICKED, so
    // Notify is not called for it. Controls of other classes get the bare notification below.
    SendMessageW(control, BM_CLICK, 0, 0);
    return;
  }
  Notify(control, BN_CLICKED);
}

}  // namespace

// The names here and the branches of GenPagesOperation must agree: a name added only here would
// have its ID read there and, if the control exists, end without a line.
bool IsGenPagesOperation(const std::wstring& op) {
  for (const wchar_t* name :
       {L"sheet", L"page", L"set", L"click", L"select", L"toggle", L"text", L"state", L"items", L"apply", L"picture"})
    if (op == name) return true;
  return false;
}

// The sheet, apply, page, picture and toggle operations return before the ID is read; the others
// all take a control ID as their first argument. Each branch moves next past what it consumed, so
// the following operation starts at the right argument.
void GenPagesOperation(const std::wstring& op, const std::vector<std::wstring>& args, size_t& next) {
  if (op == L"sheet") {
    KXIGeneratorUI* ui = DrivenPart<KXIGeneratorUI>(IID_KXIGeneratorUI);
    if (!ui) return HostLine(HexCode(static_cast<uint32_t>(KX_GEN_FAIL)));
    if (!g_parent) {
      g_parent =
          CreateWindowExW(0, WC_STATICW, L"kxdevhost generator", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                          0, 720, 560, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The sink is set before the pages are created, so it is already in place for changes reported
    // while they are being built.
    ui->SetChangeSink(SheetSink(args, next));
    const HRESULT hr = ui->CreatePages(0, g_parent);
    ui->Release();
    // Messages are pumped before the code is printed, so lines their handlers print come ahead of
    // it.
    PumpGenMessages();
    return HostLine(HexCode(static_cast<uint32_t>(hr)));
  }
  if (op == L"apply") {
    KXIGeneratorUI* ui = DrivenPart<KXIGeneratorUI>(IID_KXIGeneratorUI);
    if (!ui) return HostLine(HexCode(static_cast<uint32_t>(KX_GEN_FAIL)));
    const HRESULT hr = ui->Apply();
    ui->Release();
    PumpGenMessages();
    return HostLine(HexCode(static_cast<uint32_t>(hr)));
  }
  if (op == L"page") {
    SendMessageW(Sheet(), KXGS_SELECT_PAGE, static_cast<WPARAM>(TakeNumber(args, next, L"N")), 0);
    return PumpGenMessages();
  }
  if (op == L"picture") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
    RECT box{};
    // GetWindowRect gives screen coordinates, which suit a copy taken from the screen.
    GetWindowRect(Sheet(), &box);
    Settle();
    return HostLine(SaveScreen(box, path) ? L"picture" : L"unwritable " + path);
  }
  if (op == L"toggle") {
    const std::wstring path = TakeArgument(args, next, L"LIB[|CLASS]");
    HWND page = Page();
    HWND tree = page ? FirstOfClass(page, WC_TREEVIEWW) : nullptr;
    if (!tree && page) {
      // A list view's row of that text: focused, then the space bar toggles its tick.
      HWND list = FirstOfClass(page, WC_LISTVIEWW);
      LVFINDINFOW find = {};
      find.flags = LVFI_STRING;
      find.psz = path.c_str();
      // A page without a list view gives -1 too, so it is answered like a row that is not found.
      const int row = list ? ListView_FindItem(list, -1, &find) : -1;
      if (row < 0) return HostLine(L"none");
      SetFocus(list);
      ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      // In the last argument the low word is a repeat count of 1 and 0x39 the space bar's scan
      // code. The release adds the two top bits, for a key that was down and is now going up.
      SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0x00390001);
      SendMessageW(list, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
      return PumpGenMessages();
    }
    HTREEITEM item = tree ? FindTreeItem(tree, path) : nullptr;
    if (!item) return HostLine(L"none");
    // As the user does: the item selected, then the space bar.
    TreeView_SelectItem(tree, item);
    PumpGenMessages();
    // The selection can be refused, or moved by a handler while messages are pumped. The space bar
    // would then toggle some other item, so the operation ends without a key or a line.
    if (TreeView_GetSelection(tree) != item) return;
    SendMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
    // Sent messages bypass the message loop, where a key press would be translated into its
    // character, so WM_CHAR is sent explicitly between press and release.
    SendMessageW(tree, WM_CHAR, L' ', 0x00390001);
    SendMessageW(tree, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    return PumpGenMessages();
  }
  const long id = TakeNumber(args, next, L"ID");
  if (op == L"set") {
    // TEXT is taken before the control is looked up, so next moves past it even when there is no
    // such control.
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    if (HWND control = Control(id)) {
      SetWindowTextW(control, text.c_str());
      // A combo box's edit reports the change as the user's typing does.
      if (Is(control, WC_COMBOBOXW)) Notify(control, CBN_EDITCHANGE);
    }
    return PumpGenMessages();
  }
  if (op == L"click") {
    const bool down = HasArgument(args, next) && args[next] == L"down";
    // The optional word is consumed only if it is exactly down; any other argument is left in
    // place for whoever reads next.
    if (down) ++next;
    if (HWND control = Control(id)) Click(control, down);
    return PumpGenMessages();
  }
  if (op == L"select") {
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    if (HWND control = Control(id)) Select(control, text);
    return PumpGenMessages();
  }
  // The operations from here on only read the control, so no messages are pumped after them.
  HWND control = Control(id);
  if (!control) return;
  if (op == L"text") return HostLine(ShownText(WindowText(control).c_str(), true));
  if (op == L"state") {
    // BM_GETCHECK means something to buttons only, so other controls report 0. A button gives 0
    // for clear, 1 for checked and 2 for the undetermined third state.
    const LRESULT check = Is(control, WC_BUTTONW) ? SendMessageW(control, BM_GETCHECK, 0, 0) : 0;
    return HostLine(L"enabled=" + std::to_wstring(IsWindowEnabled(control) ? 1 : 0) + L" visible=" +
                    std::to_wstring(IsWindowVisible(control) ? 1 : 0) + L" check=" + std::to_wstring(check));
  }
  if (op == L"items") return Items(control);
}

void GenPagesShutdown() {
  // Destroying the host window takes its child windows with it, the sheet included. The handle is
  // then cleared, so a later sheet operation would make a new window; without an earlier one
  // nothing happens here.
  if (g_parent) DestroyWindow(g_parent);
  g_parent = nullptr;
}

}  // namespace kxdevhost
