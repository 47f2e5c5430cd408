// The commit confirmation dialogs: the module's tree of files with check boxes, shown
// once its loader is ready while the busy picture plays, with or without a comment box.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include <cwchar>
#include <string>
#include <vector>

#include "dialogs.h"
#include "front_end.h"
#include "gitsvn_dialog.h"
#include "kxcommon/kc_pool.h"
#include "picture_ex.h"
#include "srcctl_module.h"

namespace SourceControlNS {

// Hangs from a node's `state` pointer: `StateOf` allocates it on first use and `FreeStates`
// releases it. An `index` of 0 is read as not worked out yet, and `item` stays null until the node
// has a row in the tree.
struct CommitItemState {
  uint32_t unused;
  int32_t index;  // 1 unchecked, 2 partly checked, 3 checked
  HTREEITEM item;
};

namespace {

// The three check values double as positions in the state image list, and their order matters:
// code tests `> kUnchecked` or `>= kPartly` to treat a partly checked node as checked.
enum { kTimer = 1025, kUnchecked = 1, kPartly = 2, kChecked = 3 };

HIMAGELIST IconList(int size, int initial, std::initializer_list<int> icons) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, initial, initial);
  if (!list) return nullptr;
  for (int id : icons) {
    HICON icon = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    if (!icon) continue;
    ImageList_AddIcon(list, icon);
    // The image list keeps its own copy of the picture, so the loaded icon has to be released here
    // or it would leak.
    DestroyIcon(icon);
  }
  return list;
}

CommitItemState* StateOf(SourceControlCommitItem* node) {
  if (!node->state) node->state = static_cast<CommitItemState*>(KcNew(sizeof(CommitItemState)));
  return node->state;
}

// Reads the node's own flag alone, so it never yields `kPartly`; that value comes from comparing
// children.
int IndexOf(SourceControlCommitItem* node) { return node->checked ? kChecked : kUnchecked; }

// Shows the loader's nodes in a tree view and writes the user's choices straight into their
// `checked` fields. Each row's lParam is its node. The class owns the image lists and the state
// records but never frees the nodes.
class CCommitItemTree {
 public:
  ~CCommitItemTree() {
    if (normal_) ImageList_Destroy(normal_);
    if (states_) ImageList_Destroy(states_);
  }

  void Attach(HWND tree) {
    tree_ = tree;
    // Position 0 is a closed folder, 1 an open folder and 2 a file; `InsertItem` and `OnExpanded`
    // rely on this order.
    normal_ = IconList(16, 3, {1031, 1033, 1035});
    // A tree view takes state image 0 to mean no image, so the first icon is never shown and
    // places 1 to 3 match `kUnchecked`, `kPartly` and `kChecked`.
    states_ = IconList(15, 4, {1037, 1039, 1041, 1043});
    if (normal_) TreeView_SetImageList(tree, normal_, TVSIL_NORMAL);
    if (states_) TreeView_SetImageList(tree, states_, TVSIL_STATE);
  }
  void TakeRoot(SourceControlCommitItem* root) {
    if (!root_) root_ = root;
  }
  SourceControlCommitItem* root() const { return root_; }
  void SetExpandAll(bool value) { expandAll_ = value; }
  bool hasLocked() const { return hasLocked_; }
  int anyChecked() const { return anyChecked_; }

  // Fills the tree once. A call before the root is known returns without setting `populated_`, so
  // a later call can still do the work. Several roots are listed side by side; a single root is
  // opened one level so that its children show at once.
  void Populate() {
    if (populated_ || !tree_ || !root_) return;
    populated_ = true;
    if (root_->next) {
      for (SourceControlCommitItem* node = root_; node; node = node->next) {
        // Must come before the insertion, which shows the index already stored in the state
        // record.
        ComputeCheckStates(node, mode_);
        HTREEITEM item = InsertItem(TVI_ROOT, node);
        if (expandAll_) ExpandAll(item);
      }
    } else {
      ComputeCheckStates(root_, mode_);
      HTREEITEM item = InsertItem(TVI_ROOT, root_);
      if (expandAll_) {
        ExpandAll(item);
      } else {
        // The children have to exist before the expand call, since an item without children cannot
        // be expanded.
        PopulateChildren(item);
        TreeView_Expand(tree_, item, TVE_EXPAND);
      }
    }
    RecomputeAnyChecked();
  }

  // Opening a folder swaps its placeholder for the real children, so a level is built when it is
  // first needed. The picture then follows the open or closed state.
  void OnExpanded(const NMTREEVIEWW& change) {
    const bool expand = (change.action & TVE_EXPAND) != 0;
    if (expand) PopulateChildren(change.itemNew.hItem);
    SetImage(change.itemNew.hItem, expand ? 1 : 0);
  }

  // A click on an item's state icon flips its node.
  bool OnClick() {
    // The click notification carries no position, so the cursor's place is converted to tree
    // coordinates and tested. A click on the text or the folder picture gives false and changes no
    // check.
    TVHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree_, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree_, &hit);
    if (!item || !(hit.flags & TVHT_ONITEMSTATEICON)) return false;
    ToggleItemCheck(item);
    return true;
  }

  // Flips one node. In mode 2 the change then spreads up to all ancestors and down to all
  // descendants; in the other mode it stays with this node. A partly checked folder has `checked`
  // set to 1, so clicking it clears it.
  void ToggleItemCheck(HTREEITEM item) {
    SourceControlCommitItem* node = NodeOf(item);
    if (!node) return;
    node->checked = node->checked ? 0 : 1;
    StateOf(node)->index = IndexOf(node);
    SetStateImage(item, node);
    if (mode_ == 2) {
      // Goes from the nearest parent upwards, because each level reads the index just stored for
      // the level below.
      for (HTREEITEM parent = TreeView_GetParent(tree_, item); parent; parent = TreeView_GetParent(tree_, parent)) {
        SourceControlCommitItem* above = NodeOf(parent);
        if (!above) continue;
        int common = 0;
        for (SourceControlCommitItem* child = above->firstChild; child; child = child->next) {
          const int index = child->state ? child->state->index : IndexOf(child);
          // Folds the children into one value, with 0 meaning none seen yet. Children 3, 3 give 3;
          // children 3, 1, 3 go 3, then 2, and stay 2, because a mixed result never matches 1 or 3
          // again.
          common = common == 0 ? index : (common == index ? common : kPartly);
        }
        if (common == 0) common = IndexOf(above);
        StateOf(above)->index = common;
        above->checked = common >= kPartly ? 1 : 0;
        SetStateImage(parent, above);
      }
      SetSubtree(node, StateOf(node)->index);
    }
    // If the node is now checked the answer is known; if it was cleared, another node may still be
    // checked, so the whole tree is searched.
    anyChecked_ = node->checked;
    if (!anyChecked_) RecomputeAnyChecked();
  }

  // Every item's state image follows its node: only a click changes a check.
  void OnItemChanged(HTREEITEM item) {
    if (SourceControlCommitItem* node = NodeOf(item)) {
      TreeView_SetItemState(tree_, item, INDEXTOSTATEIMAGEMASK(node->checked ? kChecked : kUnchecked),
                            TVIS_STATEIMAGEMASK);
    }
  }

  // Sets every node at every level, whatever the selection mode. Nodes without a row yet only get
  // their record changed, and `InsertItem` shows it when their folder is opened.
  void SetAllChecks(int value) {
    for (SourceControlCommitItem* node = root_; node; node = node->next) {
      node->checked = value;
      StateOf(node)->index = value ? kChecked : kUnchecked;
      if (node->state->item) SetStateImage(node->state->item, node);
      SetSubtree(node, node->state->index);
    }
    anyChecked_ = value;
  }

  // Mode 2 ties folders to their contents; with 0 each node stands alone. Switching recomputes the
  // displayed indexes from the `checked` flags and leaves the flags themselves as they were.
  void SetSelectionMode(int mode) {
    if (mode == mode_) return;
    mode_ = mode;
    for (SourceControlCommitItem* node = root_; node; node = node->next) ComputeCheckStates(node, mode_);
  }

  int FirstIndex() const { return root_ && root_->state ? root_->state->index : 0; }

  // Rows go first, as their lParam points at the nodes. The state records are freed next, while
  // the root still leads to them. The nodes keep their `checked` values, so the choices outlive
  // the dialog's tree.
  void Clear() {
    if (tree_) TreeView_DeleteAllItems(tree_);
    tree_ = nullptr;
    for (SourceControlCommitItem* node = root_; node; node = node->next) FreeStates(node);
    root_ = nullptr;
  }

 private:
  // Gives null for a placeholder row, whose lParam is 0, as well as for a failed read.
  // `InsertChildren` uses this to tell placeholders from real children.
  SourceControlCommitItem* NodeOf(HTREEITEM item) const {
    TVITEMW read = {};
    read.mask = TVIF_PARAM;
    read.hItem = item;
    if (!TreeView_GetItem(tree_, &read)) return nullptr;
    return reinterpret_cast<SourceControlCommitItem*>(read.lParam);
  }

  void SetImage(HTREEITEM item, int image) {
    TVITEMW change = {};
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = item;
    change.iImage = change.iSelectedImage = image;
    TreeView_SetItem(tree_, &change);
  }

  void SetStateImage(HTREEITEM item, SourceControlCommitItem* node) {
    TreeView_SetItemState(tree_, item, INDEXTOSTATEIMAGEMASK(StateOf(node)->index), TVIS_STATEIMAGEMASK);
  }

  std::wstring DisplayText(SourceControlCommitItem* node) {
    // A path may fill all 260 characters with no terminator, so it is copied into a zeroed array
    // one longer.
    wchar_t path[261] = {};
    wmemcpy(path, node->path, 260);
    std::wstring text = path;
    std::wstring suffix;
    const DWORD attributes = GetFileAttributesW(path);
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!folder && (node->flags & 1)) {
      suffix = LoadText(902);
      // Set as a side effect of building row text, so `hasLocked` has meaning only after
      // `Populate` and covers the nodes inserted so far.
      hasLocked_ = true;
    }
    static const UINT kStatus[] = {0, 134, 133, 135, 137};
    // A status from 1 to 4 replaces the locked suffix instead of adding to it; any other status
    // leaves the suffix alone. Status 1, for example, loads text 134.
    if (node->status >= 1 && node->status <= 4) suffix = LoadText(kStatus[node->status]);
    text += suffix;
    if (text.size() > 299) text.resize(299);
    return text;
  }

  // Adds a row for the node, or with a null node an empty placeholder that gives its parent an
  // expand button. Top-level rows keep the order of the list, while children are sorted by their
  // text.
  HTREEITEM InsertItem(HTREEITEM parent, SourceControlCommitItem* node) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = parent == TVI_ROOT ? TVI_LAST : TVI_SORT;
    std::wstring text;
    if (node) {
      text = DisplayText(node);
      insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
      insert.item.iImage = insert.item.iSelectedImage = node->kind == 1 ? 0 : 2;
      insert.item.lParam = reinterpret_cast<LPARAM>(node);
    } else {
      insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    }
    insert.item.pszText = text.data();
    HTREEITEM item = TreeView_InsertItem(tree_, &insert);
    if (item && node) {
      CommitItemState* state = StateOf(node);
      // An index computed earlier is kept, which lets a partly checked folder show as such when
      // its row appears.
      if (!state->index) state->index = IndexOf(node);
      TreeView_SetItemState(tree_, item, INDEXTOSTATEIMAGEMASK(state->index), TVIS_STATEIMAGEMASK);
      if (!state->item) state->item = item;
    }
    return item;
  }

  // False when the children were there already.
  bool InsertChildren(HTREEITEM item, bool expandEach) {
    SourceControlCommitItem* node = NodeOf(item);
    if (!node) return false;
    HTREEITEM first = TreeView_GetChild(tree_, item);
    // A first child with a node means this level is already built. One without a node is the
    // placeholder, which is removed before the real rows go in.
    if (first) {
      if (NodeOf(first)) return false;
      TreeView_DeleteItem(tree_, first);
    }
    for (SourceControlCommitItem* child = node->firstChild; child; child = child->next) {
      HTREEITEM inserted = InsertItem(item, child);
      if (!inserted) continue;
      // Either the whole branch is built now, or a child that has children of its own gets a
      // placeholder and waits until it is opened.
      if (expandEach) ExpandAll(inserted);
      else if (child->firstChild) InsertItem(inserted, nullptr);
    }
    return true;
  }

  void PopulateChildren(HTREEITEM item) { InsertChildren(item, false); }

  void ExpandAll(HTREEITEM item) {
    InsertChildren(item, true);
    SourceControlCommitItem* node = NodeOf(item);
    if (node && node->firstChild) TreeView_Expand(tree_, item, TVE_EXPAND);
  }

  // Works from the leaves up, as a folder's index depends on those of its children. It changes
  // only the state records, never `checked`.
  void ComputeCheckStates(SourceControlCommitItem* node, int mode) {
    CommitItemState* state = StateOf(node);
    if (!state) return;
    state->index = IndexOf(node);
    if (!node->firstChild) return;
    int aggregate = 0;
    for (SourceControlCommitItem* child = node->firstChild; child; child = child->next) {
      if (child->firstChild) ComputeCheckStates(child, mode);
      else if (CommitItemState* leaf = StateOf(child); leaf && !leaf->index) leaf->index = IndexOf(child);
      const int index = child->state ? child->state->index : IndexOf(child);
      aggregate = aggregate == 0 ? index : (aggregate == index ? aggregate : kPartly);
    }
    // Partly checked needs mode 2, mixed children and the folder's own flag. A folder with
    // `checked` 1 over children 3 and 1 gets 2 in mode 2 but 3 in mode 0; with `checked` 0 it gets
    // 1 in both.
    state->index = mode == 2 && aggregate == kPartly && node->checked ? kPartly : IndexOf(node);
    if (state->item && tree_) SetStateImage(state->item, node);
  }

  // Gives all descendants the same index and matching flag, but leaves the node itself to the
  // caller. Rows are redrawn only where they exist.
  void SetSubtree(SourceControlCommitItem* node, int index) {
    for (SourceControlCommitItem* child = node->firstChild; child; child = child->next) {
      StateOf(child)->index = index;
      child->checked = index > kUnchecked ? 1 : 0;
      if (child->state->item && tree_) SetStateImage(child->state->item, child);
      SetSubtree(child, index);
    }
  }

  static bool AnyChecked(SourceControlCommitItem* node) {
    if (node->checked) return true;
    for (SourceControlCommitItem* child = node->firstChild; child; child = child->next)
      if (AnyChecked(child)) return true;
    return false;
  }

  void RecomputeAnyChecked() {
    anyChecked_ = 0;
    for (SourceControlCommitItem* node = root_; node; node = node->next)
      if (AnyChecked(node)) anyChecked_ = 1;
  }

  static void FreeStates(SourceControlCommitItem* node) {
    for (SourceControlCommitItem* child = node->firstChild; child; child = child->next) FreeStates(child);
    KcDelete(node->state);
    node->state = nullptr;
  }

  SourceControlCommitItem* root_ = nullptr;
  HWND tree_ = nullptr;
  bool populated_ = false;
  // Starts as 2 to agree with check box 1022, which `OnInitDialog` ticks.
  int mode_ = 2;
  HIMAGELIST normal_ = nullptr, states_ = nullptr;
  // Stays -1 until first worked out; the OK button tests for `> 0`, so this counts as nothing
  // checked.
  int anyChecked_ = -1;
  bool expandAll_ = false;
  bool hasLocked_ = false;
};

// One row of dialog texts for an operation code; the last two flags say in which kind of dialog
// the row applies.
struct Heading {
  long code;
  UINT heading;
  UINT list;       // 0: "Files with changes:"
  bool keepLocks;  // "Keep locks" shown
  bool withComment, withoutComment;
};
// Operation 224 has a row only for the dialog with a comment box, and 225 only for the one
// without. A combination with no row gets an empty heading and the default list text 259.
const Heading kHeadings[] = {
    {211, 248, 0, false, true, true},   {212, 249, 0, false, true, true}, {221, 254, 0, true, true, true},
    {222, 252, 0, true, true, true},    {223, 250, 0, true, true, true},  {224, 258, 260, false, true, false},
    {225, 261, 262, true, false, true}, {231, 251, 0, false, true, true}, {232, 255, 0, true, true, true},
    {233, 253, 0, true, true, true},    {234, 256, 0, true, true, true},  {244, 257, 0, false, true, true},
};

// Opens with its controls disabled and polls the loader by timer. Once the loader is ready, the
// tree is filled and the controls are enabled. Derived classes hook in through `OnLoaded`,
// `UpdateOk` and `OnOk`. The loader is borrowed and must live until the dialog ends.
class CCommitConfirmBase : public GitSvnDialog {
 public:
  CCommitConfirmBase(SyIdeContext* owner, UINT templateId, CommitItemLoader* loader, const wchar_t* title,
                     const wchar_t* repository, long operation, bool withComment)
      : GitSvnDialog(owner, templateId),
        loader_(loader),
        hasTitle_(title != nullptr),
        hasRepository_(repository != nullptr),
        title_(title ? title : L""),
        repository_(repository ? repository : L""),
        operation_(operation),
        withComment_(withComment) {}

  BOOL OnInitDialog() override {
    // Collected before the busy picture's window is created, so the list holds just the template's
    // own controls.
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      children_.push_back(child);
    if (hasTitle_) SetWindowTextW(window_, title_.c_str());
    if (hasRepository_) SetDlgItemTextW(window_, 117, repository_.c_str());
    const Heading* heading = nullptr;
    for (const Heading& row : kHeadings)
      if (row.code == operation_ && (withComment_ ? row.withComment : row.withoutComment)) heading = &row;
    SetDlgItemTextW(window_, 116, heading ? LoadText(heading->heading).c_str() : L"");
    SetDlgItemTextW(window_, 1010, LoadText(heading && heading->list ? heading->list : 259).c_str());
    if (withComment_ && heading && !heading->keepLocks) ShowWindow(Item(1024), SW_HIDE);
    tree_ = Item(1013);
    SetWindowTheme(tree_, L"Explorer", nullptr);
    items_.Attach(tree_);
    // Has no effect yet, because the root is first handed over in `OnTimer`.
    items_.Populate();
    CheckDlgButton(window_, 1022, BST_CHECKED);
    CheckDlgButton(window_, 1023, BST_CHECKED);
    selectAll_ = Item(1023);
    Centre();
    for (HWND child : children_) EnableWindow(child, FALSE);
    // Cancel stays usable, so the user need not wait for the loader.
    EnableWindow(Item(IDCANCEL), TRUE);
    CPictureEx& picture = gif_.picture();
    if (picture.LoadFromResource(ThisModule(), 1047, L"GIF") && picture.CreatePictureWindow(tree_, ThisModule()))
      gif_.Play();
    SetTimer(window_, kTimer, 200, nullptr);
    return TRUE;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_TIMER:
        if (wparam == kTimer) OnTimer();
        return 0;
      case WM_NOTIFY:
        OnNotify(*reinterpret_cast<NMHDR*>(lparam));
        return 0;
      case WM_DRAWITEM: {
        if (wparam != 1013) return 0;
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        // An owner-draw request goes to the parent window; it is sent back to the tree control so
        // that the control can draw itself.
        return SendMessageW(draw->hwndItem, WM_DRAWITEM, wparam, lparam);
      }
      default:
        return GitSvnDialog::DialogProc(message, wparam, lparam);
    }
  }

  int OnCommand(int code, int id, HWND) override {
    if (id == IDCANCEL) {
      EndDialog(window_, 0);
      return 1;
    }
    if (id == IDOK) {
      OnOk();
      return 1;
    }
    if (id == 1023 && code == BN_CLICKED) {
      items_.SetAllChecks(IsDlgButtonChecked(window_, 1023) == BST_CHECKED ? 1 : 0);
      UpdateOk();
      return 1;
    }
    if (id == 1022 && code == BN_CLICKED && items_.root()) {
      // The OK button needs no update here, as changing the mode alters no `checked` flag.
      items_.SetSelectionMode(IsDlgButtonChecked(window_, 1022) == BST_CHECKED ? 2 : 0);
      return 1;
    }
    return 0;
  }

  void OnDestroy() override {
    KillTimer(window_, kTimer);
    gif_.Stop();
    items_.Clear();
    tree_ = nullptr;
    root_ = nullptr;
  }

 protected:
  virtual void OnOk() { EndDialog(window_, 1); }
  virtual void UpdateOk() { EnableWindow(Item(IDOK), items_.root() && items_.anyChecked() > 0); }
  virtual void OnLoaded() {}

  // Does nothing until the loader is ready, then stops the timer so that the rest runs once. The
  // order counts: `OnLoaded` may set options that `Populate` reads, and `UpdateOk` needs the check
  // result that `Populate` leaves behind.
  void OnTimer() {
    if (!loader_ || !loader_->IsReady()) return;
    KillTimer(window_, kTimer);
    root_ = loader_->GetItems();
    for (HWND child : children_) EnableWindow(child, TRUE);
    gif_.Stop();
    items_.TakeRoot(root_);
    OnLoaded();
    items_.Populate();
    UpdateOk();
    HWND ok = Item(IDOK);
    SetFocus(ok);
    PostMessageW(ok, WM_KEYDOWN, VK_TAB, 0);
    HWND next = withComment_ ? Item(1015) : tree_;
    SetFocus(next);
    PostMessageW(next, WM_KEYDOWN, VK_TAB, 0);
    // Comes after all controls were enabled and after the rows were built, since it narrows the
    // first and depends on `hasLocked_` from the second.
    if (withComment_) EnableWindow(Item(1024), items_.hasLocked() ? TRUE : FALSE);
  }

  void OnNotify(NMHDR& header) {
    if (header.hwndFrom != tree_ || !items_.root()) return;
    switch (header.code) {
      case NM_CLICK:
        if (items_.OnClick()) {
          // The select-all box follows the first root: an index of 2 or 3 ticks it, 1 clears it.
          CheckDlgButton(window_, 1023, items_.FirstIndex() > 1 ? BST_CHECKED : BST_UNCHECKED);
          UpdateOk();
        }
        break;
      case TVN_ITEMEXPANDEDW:
        items_.OnExpanded(*reinterpret_cast<NMTREEVIEWW*>(&header));
        break;
      case TVN_ITEMCHANGEDW: {
        const auto& change = *reinterpret_cast<NMTVITEMCHANGE*>(&header);
        // Lets through only changes of the check image. Going from image 1 to 3 gives 0x1000 ^
        // 0x3000 = 0x2000, which lies in the mask; a mere change of selection does not.
        if ((change.uStateNew ^ change.uStateOld) & TVIS_STATEIMAGEMASK) items_.OnItemChanged(change.hItem);
        break;
      }
      default:
        break;
    }
  }

  CommitItemLoader* loader_;
  SourceControlCommitItem* root_ = nullptr;
  std::vector<HWND> children_;
  CCommitItemTree items_;
  CGifCtrl gif_;
  bool hasTitle_, hasRepository_;
  std::wstring title_, repository_;
  HWND tree_ = nullptr;
  HWND selectAll_ = nullptr;
  long operation_;
  bool withComment_;
};

class CCommitConfirmWithoutCommentDialog final : public CCommitConfirmBase {
 public:
  CCommitConfirmWithoutCommentDialog(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title,
                                     const wchar_t* repository, long operation)
      : CCommitConfirmBase(owner, 104, loader, title, repository, operation, false) {}
};

// True when the text holds at least one character other than a tab, line break or space, so a
// comment of blanks counts as empty.
bool Visible(const std::wstring& text) { return text.find_first_not_of(L"\t\n\r ") != std::wstring::npos; }

class CCommitConfirmDialog final : public CCommitConfirmBase {
 public:
  CCommitConfirmDialog(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title, const wchar_t* repository,
                       long operation)
      : CCommitConfirmBase(owner, 103, loader, title, repository, operation, true),
        required_(SrcctlRequiresComments().value_or(0) != 0) {}

  // The buffer stays the caller's and must outlive the dialog. The capacity counts characters,
  // including the terminator.
  void SetComment(wchar_t* buffer, long capacity) {
    comment_ = buffer;
    capacity_ = capacity;
  }
  void SetCommit(bool commit) { commit_ = commit; }
  int keepLocks() const { return keepLocks_; }

 protected:
  void OnLoaded() override { items_.SetExpandAll(commit_); }

  // A pending merge commit puts the module's message in the comment box and enables OK even when
  // no file is checked.
  void UpdateOk() override {
    bool merge = false;
    unsigned size = 0;
    if (SrcctlMergeMessageSize(size).value_or(0)) {
      // One extra element, reset to zero after the call, guarantees that the text ends inside the
      // vector.
      std::vector<wchar_t> message(static_cast<size_t>(size) + 1, L'\0');
      if (SrcctlNeedMergeCommit(message.data()).value_or(0)) {
        merge = true;
        message.back() = L'\0';
        SetDlgItemTextW(window_, 1015, message.data());
      }
    }
    EnableWindow(Item(IDOK), (items_.root() && items_.anyChecked() > 0) || merge);
  }

  void OnOk() override {
    std::wstring copied;
    if (comment_ && capacity_ > 1) {
      // One place is kept for the terminator: with a capacity of 100, at most 99 characters are
      // asked for and up to 100 are written.
      copied = Text(1015, static_cast<size_t>(capacity_ - 1));
      wmemcpy(comment_, copied.c_str(), copied.size() + 1);
    }
    // A blank comment is refused only when comments are required and there are items. Otherwise
    // the dialog closes; on refusal it stays open with a message.
    if (!items_.root() || !required_ || Visible(copied)) {
      keepLocks_ = IsDlgButtonChecked(window_, 1024) == BST_CHECKED ? 1 : 0;
      EndDialog(window_, 1);
      return;
    }
    Message(LoadText(190), LoadText(kCaptionString), kIconError, 1015);
  }

 private:
  wchar_t* comment_ = nullptr;
  long capacity_ = 0;
  bool required_;
  bool commit_ = false;
  int keepLocks_ = 0;
};

}  // namespace

INT_PTR ShowCommitConfirm(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title,
                          const wchar_t* repository, long operation, wchar_t* comment, long capacity, int* keepLocks) {
  CCommitConfirmDialog dialog(owner, loader, title, repository, operation);
  dialog.SetComment(comment, capacity);
  // Must be set before `DoModal`, because the choice to open the whole tree is read while the
  // dialog runs. Operations 223 and 231 open it fully.
  dialog.SetCommit(operation == 223 || operation == 231);
  const INT_PTR result = dialog.DoModal();
  // Written after a cancel too, in which case it is 0, as the box is read only when OK is
  // accepted.
  if (keepLocks) *keepLocks = dialog.keepLocks();
  return result;
}

INT_PTR ShowConfirmWithoutComment(SyIdeContext* owner, CommitItemLoader* loader, const wchar_t* title,
                                  const wchar_t* repository, long operation) {
  CCommitConfirmWithoutCommentDialog dialog(owner, loader, title, repository, operation);
  return dialog.DoModal();
}

}  // namespace SourceControlNS
