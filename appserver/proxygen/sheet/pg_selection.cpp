// The proxy generator's component selection dialog: the server's packages, IDL modules and
// their components in a tree with tick boxes, turned into the selection list on apply.
#include <windows.h>

#include <commctrl.h>

#include <cwctype>
#include <new>
#include <vector>

#include "base/ocg_module.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_images.h"
#include "kxframework/kxg_string_list.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxsystem.h"
#include "sheet/pg_sheet.h"

namespace {

enum : int { kTree = 943, kApply = 944 };
enum : UINT {
  kCheckAll = 3001,
  kUncheckAll = 3002,
  kExpandChildren = 3003,
  kCollapseChildren = 3004,
};
enum : UINT {
  kSelectionTitle = 4012,
  kSelectionTitleServer = 4038,
  kNoConnection = 4016,
  kNoConnectionServer = 4041,
  kHostItem = 4026,
  kHostItemServer = 4037,
  kPackagesGroup = 1068,
  kIdlGroup = 1069,
};
// State images (tick boxes) and normal images.
enum : int { kUnticked = 1, kTicked = 2, kTickedThrough = 3 };
// These values are positions in the normal image list, so OnInitDialog has to add its bitmaps in
// the same order.
enum : int { kPackageImage = 0, kComponentImage = 1, kServerImage = 2, kGroupClosed = 3, kGroupOpen = 4 };

// Converts from the ANSI code page in two passes. With length -1 the count includes the
// terminator: "abc" gives n = 4 and a string of 3, and the second pass writes its terminator onto
// the string's own. Null text, empty text and a failed count all come back as an empty string.
std::wstring Wide(const char* text) {
  if (!text) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}

// Different lengths are unequal at once, which also keeps the index inside both strings. The
// folding is towlower's, so it follows the current C locale.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  return true;
}

// Appends an item below its parent, or at the root when parent is null. value is the packed number
// the dialog works from: the ones digit is the kind, the tens digit the tick, the hundreds digit
// the state of the children. 213 is thus a package, ticked, expanded. A state of 0 gives the item
// no tick box.
HTREEITEM Insert(HWND tree, HTREEITEM parent, const std::wstring& text, int image, LPARAM value, int state) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = value;
  insert.item.state = INDEXTOSTATEIMAGEMASK(state);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  return TreeView_InsertItem(tree, &insert);
}

bool Expanded(HWND tree, HTREEITEM item) {
  return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The state image index sits in bits 12 to 15: kTicked (2) is stored as 0x2000 and shifted back to
// 2. The server and the two groups yield 0.
int StateOf(HWND tree, HTREEITEM item) {
  return static_cast<int>((TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

}  // namespace

// The selection is borrowed: the destructor leaves it alone and ApplySelection writes into it, so
// it has to outlive the dialog.
OPGSelCompSheet::OPGSelCompSheet(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                                 int32_t port, KXGOPGCompSelection* selection, bool serverVariant)
    : KXGOPGDialog(nullptr, 106, 0),
      host_(host),
      user_(user),
      password_(password),
      port_(port),
      selection_(selection),
      serverVariant_(serverVariant) {
  // A failed allocation leaves client_ null. FillTree reports that as a missing connection, and
  // LoadChildren returns early.
  client_ = new (std::nothrow) OcelinRepositoryClient();
  if (client_) client_->SetServer(host_.c_str(), static_cast<uint32_t>(port_), user_.c_str(), password_.c_str());
}

OPGSelCompSheet::~OPGSelCompSheet() {
  delete client_;
  // popup_ is a submenu of menu_, and DestroyMenu takes submenus with it, so it needs no call of
  // its own.
  if (menu_) DestroyMenu(menu_);
  if (images_) KcImageListDestroy(images_);
  if (states_) KcImageListDestroy(states_);
}

// Replaces the packed value, and the tick box too unless state is negative. Callers pass -1 when
// only the children digit changes, so the box on screen stays as it is.
void OPGSelCompSheet::SetValue(HTREEITEM item, LPARAM value, int state) {
  TVITEMW change = {};
  change.mask = TVIF_HANDLE | TVIF_PARAM;
  change.hItem = item;
  change.lParam = value;
  if (state >= 0) {
    change.mask |= TVIF_STATE;
    change.state = INDEXTOSTATEIMAGEMASK(state);
    change.stateMask = TVIS_STATEIMAGEMASK;
  }
  TreeView_SetItem(tree_, &change);
}

INT_PTR OPGSelCompSheet::OnInitDialog() {
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  tree_ = GetDlgItem(Window(), kTree);
  menu_ = LoadMenuW(kxocg::Module(), L"Popmenu");
  popup_ = menu_ ? GetSubMenu(menu_, 0) : nullptr;
  images_ = KcImageListCreate(16, 16, 25, 5, 1);
  states_ = KcImageListCreate(16, 16, 25, 4, 1);
  // State image 0 means "no image" to a tree view, so the first 2005 only fills that place. The
  // next three land on kUnticked, kTicked and kTickedThrough.
  for (UINT id : {2005u, 2005u, 2004u, 2006u}) {
    if (HBITMAP bitmap = LoadBitmapW(kxocg::Module(), MAKEINTRESOURCEW(id))) {
      KcImageListAddMasked(states_, bitmap, RGB(255, 255, 255));
      DeleteObject(bitmap);
    }
  }
  for (UINT id : {2002u, 2003u, serverVariant_ ? 2008u : 2001u, 2007u}) {
    if (HBITMAP bitmap = LoadBitmapW(kxocg::Module(), MAKEINTRESOURCEW(id))) {
      KcImageListAddMasked(images_, bitmap, RGB(255, 255, 255));
      DeleteObject(bitmap);
    }
  }
  TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
  TreeView_SetImageList(tree_, states_, TVSIL_STATE);
  // Apply stays grey until Click or TickBelow enables it.
  EnableWindow(GetDlgItem(Window(), kApply), FALSE);
  FillTree();
  SetCursor(cursor);
  if (serverVariant_) SetWindowTextW(Window(), LoadText(kSelectionTitleServer).c_str());
  return 1;
}

// Builds the whole tree: the server, its two groups, then each package or module with its
// components already loaded. Items start out ticked according to the current selection.
void OPGSelCompSheet::FillTree() {
  const std::wstring hostText = kxocg::Fill(LoadText(serverVariant_ ? kHostItemServer : kHostItem), {host_});
  HTREEITEM server = Insert(tree_, nullptr, hostText, kServerImage, 200, 0);
  KXGStringList packages, modules;
  // A failed GetPackages skips GetModules, so no other client call comes between the failure and
  // GetErrorText.
  const bool listed = client_ && client_->GetPackages(&packages) == 1 && client_->GetModules(&modules) == 1;
  if (!listed) {
    const wchar_t* reason = client_ ? client_->GetErrorText() : nullptr;
    const std::wstring text =
        kxocg::Fill(LoadText(serverVariant_ ? kNoConnectionServer : kNoConnection), {reason ? reason : L""});
    SyMessageBoxText(SyGetIdeContext(), Window(),
                     LoadText(serverVariant_ ? kSelectionTitleServer : kSelectionTitle).c_str(), text.c_str(), MB_OK);
    // EndDialog only marks the dialog for closing, so OnInitDialog still runs to its end. The tree
    // then holds just the server item.
    EndDialog(Window(), 2);
    return;
  }
  HTREEITEM packageGroup = Insert(tree_, server, LoadText(kPackagesGroup), kGroupClosed, 1, 0);
  HTREEITEM idlGroup = Insert(tree_, server, LoadText(kIdlGroup), kGroupClosed, 2, 0);
  TreeView_Expand(tree_, server, TVE_EXPAND);
  auto add = [&](HTREEITEM group, const std::wstring& name) {
    const bool ticked = selection_ && selection_->FindPackage(name.c_str()) >= 0;
    // The tick has to be in the value before LoadChildren runs, because it reads the digit back
    // from the item. A selected package goes in as 13 and becomes 113 once its components are
    // listed.
    HTREEITEM item = Insert(tree_, group, name, kPackageImage, ticked ? 13 : 3, ticked ? kTicked : kUnticked);
    LoadChildren(item);
  };
  std::vector<std::wstring> packageNames;
  for (int i = 0; i < packages.GetCount(); ++i) packageNames.emplace_back(packages.GetAt(i) ? packages.GetAt(i) : L"");
  for (const std::wstring& name : packageNames) add(packageGroup, name);
  for (int i = 0; i < modules.GetCount(); ++i) {
    const std::wstring name = modules.GetAt(i) ? modules.GetAt(i) : L"";
    bool isPackage = false;
    // A module that shares its name with a package, whatever the case, is shown once. With
    // packages {Billing} and modules {billing, Orders}, the IDL group gets only Orders.
    for (const std::wstring& package : packageNames) isPackage = isPackage || SameNoCase(package, name);
    if (!isPackage) add(idlGroup, name);
  }
  TreeView_SortChildren(tree_, packageGroup, FALSE);
  TreeView_SortChildren(tree_, idlGroup, FALSE);
  // Expanding is called directly, here and before the other expand calls, so the picture and the
  // children digit do not depend on the control sending a notification.
  Expanding(packageGroup, true);
  TreeView_Expand(tree_, packageGroup, TVE_EXPAND);
  // Opens the packages that hold something selected, so the current choice is visible at once. A
  // component ticked through its package has tick 2 and counts as well.
  for (HTREEITEM item = TreeView_GetChild(tree_, packageGroup); item; item = TreeView_GetNextSibling(tree_, item)) {
    bool tickedChild = false;
    for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child))
      tickedChild = tickedChild || KXGOPGTickOf(TreeItemData(tree_, child)) != 0;
    if (tickedChild) {
      Expanding(item, true);
      TreeView_Expand(tree_, item, TVE_EXPAND);
    }
  }
}

// Rebuilds the component items from the server. The old ones go first, so a repeated load makes no
// duplicates. If the listing fails, the value keeps its children digit; at 0, the next expansion
// tries again.
void OPGSelCompSheet::LoadChildren(HTREEITEM item) {
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetChild(tree_, item))
    TreeView_DeleteItem(tree_, child);
  const std::wstring name = TreeItemText(tree_, item);
  if (!client_ || client_->ListComponents(name.c_str()) != 1) return;
  const bool ticked = KXGOPGTickOf(TreeItemData(tree_, item)) == 1;
  for (int i = 0; i < client_->GetComponentCount(); ++i) {
    const std::wstring component = Wide(client_->GetComponentName(i));
    // Three cases: below a ticked package a component is 24, covered by the package; selected by
    // itself it is 14; otherwise it is 4. The package is tested first because it overrides single
    // entries.
    if (ticked) Insert(tree_, item, component, kComponentImage, 24, kTickedThrough);
    else if (selection_ && selection_->Find(name.c_str(), component.c_str()) >= 0)
      Insert(tree_, item, component, kComponentImage, 14, kTicked);
    else Insert(tree_, item, component, kComponentImage, 4, kUnticked);
  }
  SetValue(item, ticked ? 113 : 103, -1);
  TreeView_SortChildren(tree_, item, FALSE);
}

// Records that an item is opening or closing: hundreds digit 2 for open, 1 for closed. Both are
// nonzero, so a package marked here is not loaded again.
void OPGSelCompSheet::Expanding(HTREEITEM item, bool expanding) {
  const LPARAM value = TreeItemData(tree_, item);
  const int base = expanding ? 200 : 100;
  switch (KXGOPGKindOf(value)) {
    case kOpgServer:
      SetValue(item, base, -1);
      break;
    case kOpgPackage:
      if (KXGOPGChildrenOf(value) == 0) LoadChildren(item);
      // value was read before the load, which leaves the tick digit alone, so it is still good
      // here. An unloaded ticked package goes 13, 113, then 213.
      SetValue(item, KXGOPGTickOf(value) * 10 + kOpgPackage + base, -1);
      break;
    case kOpgPackages:
    case kOpgIdl: {
      TVITEMW change = {};
      change.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      change.hItem = item;
      // Groups keep their plain values 1 and 2; only the folder picture changes.
      change.iImage = change.iSelectedImage = expanding ? kGroupOpen : kGroupClosed;
      TreeView_SetItem(tree_, &change);
      break;
    }
    default:
      break;
  }
}

void OPGSelCompSheet::Click(HTREEITEM item) {
  EnableWindow(GetDlgItem(Window(), kApply), TRUE);
  const LPARAM value = TreeItemData(tree_, item);
  const int tick = KXGOPGTickOf(value);
  // Tick 2 means the component comes with its package, so it cannot be changed alone; the package
  // has to be unticked first.
  if (tick == 2) return;
  const int kind = KXGOPGKindOf(value);
  const int ticked = tick == 1 ? 0 : 1;
  // Clicking an expanded package at 203 gives 3 + 10 + 200 = 213, and a second click returns it to
  // 203. Components take the same path, so 4 becomes 114; readers look only at their digits.
  SetValue(item, kind + ticked * 10 + (Expanded(tree_, item) ? 200 : 100), ticked ? kTicked : kUnticked);
  if (kind == kOpgPackage) TickBelow(item, ticked != 0);
}

// Sets components to 24 or 4, never 14, so a ticked package is later stored as one entry. Click
// updates the package's own value first, because Expanding copies that tick digit back into the
// item.
void OPGSelCompSheet::TickBelow(HTREEITEM item, bool tick) {
  EnableWindow(GetDlgItem(Window(), kApply), TRUE);
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child)) {
    const int kind = KXGOPGKindOf(TreeItemData(tree_, child));
    if (kind == kOpgServer || kind == kOpgPackage) TickBelow(child, tick);
    else if (kind == kOpgComponent) SetValue(child, tick ? 24 : 4, tick ? kTickedThrough : kUnticked);
  }
  Expanding(item, true);
  TreeView_Expand(tree_, item, TVE_EXPAND);
}

void OPGSelCompSheet::ExpandBelow(HTREEITEM item, bool expand, bool first) {
  // Collapsing from the menu leaves the clicked item itself open and closes only what lies below
  // it; expanding includes it.
  if (expand || !first) {
    Expanding(item, expand);
    TreeView_Expand(tree_, item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  }
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child)) {
    const LPARAM value = TreeItemData(tree_, child);
    if (value == 0 || value == 3) ExpandBelow(child, expand, false);
  }
}

// Collects the ticked items depth first, in the order the tree shows them. package is the
// qualified name so far, and the server and groups pass it on unchanged.
void OPGSelCompSheet::Walk(HTREEITEM item, const std::wstring& package, KXGOPGCompSelection* list) {
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child; child = TreeView_GetNextSibling(tree_, child)) {
    const LPARAM value = TreeItemData(tree_, child);
    const std::wstring name = TreeItemText(tree_, child);
    switch (KXGOPGKindOf(value)) {
      case kOpgPackages:
      case kOpgIdl:
        Walk(child, package, list);
        break;
      case kOpgPackage: {
        // A package "B" found inside "A" is recorded as "A::B"; at the top level the name stands
        // alone.
        const std::wstring full = package.empty() ? name : package + L"::" + name;
        if (KXGOPGTickOf(value) == 1) list->AddPackage(full.c_str(), false);
        Walk(child, full, list);
        break;
      }
      case kOpgComponent:
        // Only a component's own tick counts. One at tick 2 is already covered by the entry for
        // its package.
        if (KXGOPGTickOf(value) == 1) list->Add(package.c_str(), name.c_str(), false);
        break;
      default:
        Walk(child, package, list);
        break;
    }
  }
}

// Reads the tree into a separate list and replaces the caller's only if they differ. It returns 1
// on every path, also when there is no tree or no selection.
int OPGSelCompSheet::ApplySelection() {
  if (!tree_ || !selection_) return 1;
  KXGOPGCompSelection fresh;
  if (HTREEITEM server = TreeView_GetRoot(tree_)) Walk(server, std::wstring(), &fresh);
  // Equal counts come first, so index i is valid in both lists. Entries are compared by position,
  // so the same names in another order count as a change.
  bool same = fresh.GetCount() == selection_->GetCount();
  for (int i = 0; same && i < fresh.GetCount(); ++i) {
    const wchar_t* a = fresh.PackageAt(i);
    const wchar_t* b = selection_->PackageAt(i);
    const wchar_t* c = fresh.ComponentAt(i);
    const wchar_t* d = selection_->ComponentAt(i);
    same = std::wstring(a ? a : L"") == (b ? b : L"") && std::wstring(c ? c : L"") == (d ? d : L"");
  }
  if (same) return 1;
  selection_->Clear();
  for (int i = 0; i < fresh.GetCount(); ++i) {
    if (fresh.IsPackageAt(i)) selection_->AddPackage(fresh.PackageAt(i), false);
    else selection_->Add(fresh.PackageAt(i), fresh.ComponentAt(i), false);
  }
  // Nothing here resets the flag, so an Apply followed by Cancel still tells the opener that the
  // selection changed.
  replaced = true;
  return 1;
}

int OPGSelCompSheet::IsAllowChanges() { return ApplySelection(); }

INT_PTR OPGSelCompSheet::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // 2 is the value of IDCANCEL; closing the window applies nothing.
    EndDialog(Window(), 2);
    return 1;
  }
  return KXGOPGDialog::DialogProc(message, wParam, lParam);
}

INT_PTR OPGSelCompSheet::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (header->code == static_cast<UINT>(PSN_HELP)) {
    wchar_t help[MAX_PATH] = {};
    if (SyGetHelpFilePath(L"kxhelp.hlp", help, MAX_PATH)) WinHelpW(Window(), help, HELP_CONTEXT, 338);
    return 1;
  }
  if (header->idFrom != static_cast<UINT_PTR>(kTree)) return KXGOPGDialog::OnNotify(header);
  if (header->code == TVN_ITEMEXPANDINGW) {
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    // This runs before the control opens the item, so a package not loaded yet gets its children
    // in time.
    Expanding(change->itemNew.hItem, change->action == TVE_EXPAND);
    return 0;
  }
  if (header->code == static_cast<UINT>(NM_CLICK) || header->code == static_cast<UINT>(NM_RCLICK)) {
    TVHITTESTINFO hit = {};
    POINT cursor = {};
    // The click notification carries no position, so the cursor is read instead. The tree's hit
    // test needs client coordinates, while the popup menu below takes the screen ones.
    GetCursorPos(&cursor);
    hit.pt = cursor;
    ScreenToClient(tree_, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree_, &hit);
    if (header->code == static_cast<UINT>(NM_CLICK)) {
      // Only a hit on the tick box itself toggles. The state test leaves out items without a box,
      // such as the groups.
      if (item && (hit.flags & TVHT_ONITEMSTATEICON) && StateOf(tree_, item) > 0) Click(item);
      return 0;
    }
    clicked_ = item;
    const int kind = item ? KXGOPGKindOf(TreeItemData(tree_, item)) : -1;
    if (popup_ && (kind == kOpgServer || kind == kOpgPackage)) {
      // With TPM_RETURNCMD the menu returns the chosen id instead of posting it, and 0 when
      // dismissed. OnCommand then finds its target in clicked_, which is why that is set first.
      if (UINT command = KcMenuTrackPopup(popup_, TPM_RETURNCMD, cursor.x, cursor.y, Window()))
        OnCommand(0, command, nullptr);
    }
    return 1;
  }
  return KXGOPGDialog::OnNotify(header);
}

INT_PTR OPGSelCompSheet::OnCommand(UINT code, UINT id, HWND control) {
  switch (id) {
    case IDOK:
      if (code == 0) {
        ApplySelection();
        EndDialog(Window(), IDOK);
      }
      return 0;
    case IDCANCEL:
      EndDialog(Window(), IDCANCEL);
      return 0;
    case kApply:
      EnableWindow(GetDlgItem(Window(), kApply), FALSE);
      ApplySelection();
      return 0;
    case kCheckAll:
    case kUncheckAll:
      if (clicked_) TickBelow(clicked_, id == kCheckAll);
      clicked_ = nullptr;
      return 0;
    case kExpandChildren:
    case kCollapseChildren:
      if (clicked_) ExpandBelow(clicked_, id == kExpandChildren, true);
      clicked_ = nullptr;
      return 0;
    default:
      return KXGOPGDialog::OnCommand(code, id, control);
  }
}

OPGSelCompDialog::OPGSelCompDialog(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                                   int32_t port, KXGOPGCompSelection* selection, bool serverVariant)
    : KXGOPGDialog(nullptr, 106, 0), sheet(host, user, password, port, selection, serverVariant) {}

INT_PTR OPGSelCompDialog::DoModal() {
  // The tree's class (the run time's own) must be there before the template makes it.
  KcControlsRegisterClasses();
  // The cast to KXGJCGDialog* comes before the pointer turns into an integer, since no base
  // adjustment can be made afterwards.
  return KcDialogBoxParam(kxocg::Module(), 106, GetActiveWindow(), &KXGJCGDialog::ModalProc,
                          reinterpret_cast<LPARAM>(static_cast<KXGJCGDialog*>(&sheet)));
}
