// The tree browser (`CUB_TreeBrowser`): items as a hierarchy in a "KXTreeView32_100"
// control, filled one level per expansion below the items' headings, sorted by type rank
// and label, kept expanded over refreshes, with in-place rename and notifications.
#include "browser.h"

#include <cwchar>
#include <new>
#include <utility>

#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_url.h"
#include "kxdevcore/kxdevcore_images.h"
#include "item_url.h"
#include "provider.h"
#include "painter/library_painter_service.h"
#include "sourcecontrol/library_module.h"

// Each tree node keeps a pointer to its `CUB_TreeBrowserItem` in the control's lParam, and the
// control's delete notification is what gives that object up. `SetRootEx` empties the tree and
// inserts one root node. Expanding a node runs `Populate`, which reads the item's headings and
// passes their shown entries to `InsertNode`, while an idle request settles the expand button
// later. `Refresh` remembers the open nodes by URL keys rather than handles, so it can open them
// again after the nodes were deleted and rebuilt. `CreateControl` has to succeed before a root can
// be set, and control notifications arrive through `WindowProc` in `OnControlNotify`.
extern "C" HRESULT WINAPI FP_CreateWorkspaceItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid,
                                                 void** out);

namespace {

// Labels shown without their "::" qualifiers (set by the target headings).
int g_shortLabels = 0;

class CUB_TreeBrowser;

// The object behind one tree node. It starts with one reference, which belongs to the node in the
// control once `InsertNode` succeeds and is released on TVN_DELETEITEMW. Pointers got from
// `NodeItem` or `GetParent` are borrowed and end with the node.
class CUB_TreeBrowserItem final : public IKX_IdleRequest, public CUB_BrowserItem {
 public:
  CUB_TreeBrowserItem(CUB_TreeBrowser* browser, IUB_ProviderItem* item);
  CUB_TreeBrowserItem(CUB_TreeBrowser* browser, IUB_ProviderItem* item, std::wstring type, std::wstring label);
  ~CUB_TreeBrowserItem() override;

  // Answers only for IUnknown and the idle request; the `CUB_BrowserItem` side cannot be reached
  // through it. The out pointer is cleared before the test, so a refused caller gets null.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kIdleRequest)) return E_NOINTERFACE;
    *object = static_cast<IKX_IdleRequest*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_references); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP OnIdle() override;

  int Select(int keepScroll) override;
  // Reports success without touching the control, which keeps its selection until another node is
  // selected.
  int Deselect() override { return 1; }
  int IsSelected() override;
  int Populate(int toggle, int refresh) override;
  int IsExpanded() override;
  CUB_BrowserItem* GetParent() override;

  // Gives a pending idle request up (the idle manager lets go of the node).
  void DropIdleRequest();

  // Set by `InsertNode` after the insertion and back to null when the control deletes the node, so
  // code that can run later, such as `OnIdle`, has to test it.
  HTREEITEM node = nullptr;
  // 1 from a successful AddRequest until `OnIdle` has run or `DropIdleRequest` is called. It
  // ensures that a request is removed at most once.
  int idlePending = 0;

  // {00E541B2-AF00-11D1-BB3E-000086095DDA}
  static constexpr IID kIdleRequest = {0x00E541B2, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};

 private:
  // The downcast holds because both constructors take a `CUB_TreeBrowser`.
  CUB_TreeBrowser* Tree() const;
  LONG m_references = 1;
  UB_LiveCount m_live{L"CUB_TreeBrowserItem"};
};

// Gives null for a null node, so the results of TreeView_GetParent, TreeView_GetSelection or
// TreeView_HitTest can be passed in untested. No reference is added.
CUB_TreeBrowserItem* NodeItem(HWND tree, HTREEITEM node) {
  TVITEMW item = {};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = node;
  if (!node || !TreeView_GetItem(tree, &item)) return nullptr;
  return reinterpret_cast<CUB_TreeBrowserItem*>(item.lParam);
}

// Whether the node shows an expand button.
void SetNodeChildren(HWND tree, HTREEITEM node, int has) {
  TVITEMW item = {};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = node;
  item.cChildren = has;
  TreeView_SetItem(tree, &item);
}

class CUB_TreeBrowser final : public CUB_Browser {
 public:
  CUB_TreeBrowser(IUnknown* host, HINSTANCE module, HWND parent) : CUB_Browser(host, module, parent) {}

  bool IsList() const override { return false; }
  CUB_BrowserItem* GetRootBrowserItem() override {
    return m_control ? NodeItem(m_control, TreeView_GetRoot(m_control)) : nullptr;
  }
  int CreateControl() override;
  STDMETHODIMP SetRootEx(IUB_ProviderItem* item, int32_t addToHistory, int32_t populate, int32_t notify) override;
  int RemoveItem(IUB_ProviderItem* item) override;
  void Clear() override;
  void Refresh(int whole, IUB_ProviderItem* item) override;
  HRESULT HitTest(int x, int y, UINT* flags, IUB_ProviderItem** item) override;
  // The cast relies on the tree's nodes all being made by `InsertNode`. The edit still starts only
  // if `m_renameArmed` is set, because TVN_BEGINLABELEDITW refuses it otherwise.
  void BeginLabelEdit(CUB_BrowserItem* item) override {
    TreeView_EditLabel(m_control, static_cast<CUB_TreeBrowserItem*>(item)->node);
  }
  bool HandleNotify(uint32_t code, void* data, int32_t* answer) override;
  // The IDE's current workspace as the root (0x70000060).
  void ShowCurrentWorkspace();
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Inserts a node for the item under the parent (null: as a root); null on failure. A
  // caller that read the item's "Type" and "Label" already passes them (the node takes them
  // over: they are left moved from).
  CUB_TreeBrowserItem* InsertNode(IUB_ProviderItem* item, HTREEITEM parent, std::wstring* type = nullptr,
                                  std::wstring* label = nullptr);
  void UpdateNodeImage(HTREEITEM node);
  void SortChildren(HTREEITEM node);
  void CreateStateImageList();
  // Only the answer 1 counts here, whereas the 0x70000055 query in `HandleNotify` accepts any
  // nonzero answer.
  bool IsWorkspaceTargetPath(IUB_ProviderItem* item) const { return IsWorkspaceTarget(item) == 1; }
  // Set by `Clear`. The double-click handler zeroes it before publishing and reads it afterwards,
  // to learn whether a subscriber replaced the tree in the meantime.
  int32_t treeRebuilt = 0;
  // One-shot flag: the next TVN_ITEMEXPANDINGW resets it and returns without filling the node.
  int32_t skipNextExpanding = 0;
  // One-shot flag like the one above, for TVN_ITEMEXPANDEDW: the next one leaves the node's image
  // alone.
  int32_t skipNextExpanded = 0;

 protected:
  void OnDestroy() override;

 private:
  LRESULT OnControlNotify(NMHDR* header);
  void Rename(const wchar_t* text);
  void PublishTargetContext(IUB_ProviderItem* item);
  // Draws the workspace's current target bold.
  void MarkCurrentTarget();
  // The node drawn bold, without a reference. TVN_DELETEITEMW clears it when that node goes, so
  // `MarkCurrentTarget` never touches a deleted one.
  CUB_TreeBrowserItem* m_boldItem = nullptr;
  void CollectExpanded(HTREEITEM node, bool siblings, std::vector<UB_UrlKeys>& keys);
  void Reload(HTREEITEM node, bool siblings, const std::vector<UB_UrlKeys>& keys, int whole);
  TVITEMW m_savedEdit = {};
  // True from an accepted begin of a label edit to its first end, so one edit gives at most one
  // rename.
  bool m_editing = false;
  UB_LiveCount m_live{L"CUB_TreeBrowser"};
};

CUB_TreeBrowserItem::CUB_TreeBrowserItem(CUB_TreeBrowser* browser, IUB_ProviderItem* item)
    : CUB_BrowserItem(browser, item) {}

CUB_TreeBrowserItem::CUB_TreeBrowserItem(CUB_TreeBrowser* browser, IUB_ProviderItem* item, std::wstring type,
                                         std::wstring label)
    : CUB_BrowserItem(browser, item, std::move(type), std::move(label)) {}

// Does nothing when TVN_DELETEITEMW has already dropped the request.
CUB_TreeBrowserItem::~CUB_TreeBrowserItem() { DropIdleRequest(); }

void CUB_TreeBrowserItem::DropIdleRequest() {
  if (!idlePending) return;
  // The flag falls before the manager is called, so a repeated call, including the one from the
  // destructor, returns at once.
  idlePending = 0;
  if (auto* idle = static_cast<IKX_IdleManager*>(m_browser->Service(IID_IKX_IdleManager))) {
    idle->RemoveRequest(this);
    idle->Release();
  }
}

CUB_TreeBrowser* CUB_TreeBrowserItem::Tree() const { return static_cast<CUB_TreeBrowser*>(m_browser); }

// `InsertNode` gives the button a first value from the item alone; this pass looks one level
// deeper. With a hidden heading that has children and a shown heading that is empty, the result is
// 0 and the button goes. One shown heading with children is enough to keep it.
STDMETHODIMP CUB_TreeBrowserItem::OnIdle() {
  // Settles the expand button: a shown child that has children of its own.
  int has = 0;
  IKcEnumUnknown* children = nullptr;
  const std::wstring type = Type();
  if (SUCCEEDED(m_item->EnumChildren(&children)) && children) {
    std::vector<IUnknown*> all = UB_TakeAll(children);
    for (IUnknown* child : all) {
      // `Populate` skips these headings too, so the button does not promise children that an
      // expansion would leave out.
      if (UB_PropertyLong(child, L"IsDefaultParents", 0)) continue;
      IUB_ProviderItem* asked = nullptr;
      if (FAILED(child->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked) continue;
      // Below a targets item every heading counts without asking the type filter. Elsewhere a
      // heading of a hidden type cannot earn the button.
      const bool counts =
          type == ub_type::kTargets || m_browser->IsChildTypeShown(type, UB_PropertyText(child, L"Type"));
      const int grand = counts ? UB_ItemHasChildren(asked) : 0;
      asked->Release();
      if (grand) {
        has = 1;
        break;
      }
    }
    // The break above leaves only the loop, so the references of the children not looked at are
    // released here as well.
    UB_ReleaseAll(all);
  }
  idlePending = 0;
  HWND tree = m_browser->GetControlWindow();
  // The control or the node may be gone by the time the idle call comes.
  if (tree && node) SetNodeChildren(tree, node, has);
  return S_OK;
}

// A changed selection raises TVN_SELCHANGEDW, so subscribers hear of a selection made in code just
// as of one made by the user. `keepScroll` leaves out the explicit scroll to the node.
int CUB_TreeBrowserItem::Select(int keepScroll) {
  HWND tree = m_browser->GetControlWindow();
  TreeView_SelectItem(tree, node);
  if (!keepScroll) TreeView_EnsureVisible(tree, node);
  return 1;
}

int CUB_TreeBrowserItem::IsSelected() {
  return (TreeView_GetItemState(m_browser->GetControlWindow(), node, TVIS_SELECTED) & TVIS_SELECTED) ? 1 : 0;
}

int CUB_TreeBrowserItem::IsExpanded() {
  return (TreeView_GetItemState(m_browser->GetControlWindow(), node, TVIS_EXPANDED) & TVIS_EXPANDED) ? 1 : 0;
}

// Null for a root node, since TreeView_GetParent then gives no handle and `NodeItem` passes that
// on.
CUB_BrowserItem* CUB_TreeBrowserItem::GetParent() {
  HWND tree = m_browser->GetControlWindow();
  return NodeItem(tree, TreeView_GetParent(tree, node));
}

bool InSortOrder(const std::vector<CUB_TreeBrowserItem*>& nodes);

// Fills the node two provider levels at a time: the item's headings are read but not shown, and
// their entries become the child nodes. Returns 1 also when there is nothing to show, and 0 when
// an insertion or the expansion fails, when an entry below a files heading has no type, or when
// the node is already filled and neither `toggle` nor `refresh` asks for anything.
int CUB_TreeBrowserItem::Populate(int toggle, int refresh) {
  CUB_TreeBrowser* browser = Tree();
  HWND tree = browser->GetControlWindow();
  const bool hasNodes = TreeView_GetChild(tree, node) != nullptr;
  // Makes repeated calls cheap: each expansion by the user calls `Populate(0, 0)`, and a node that
  // already has children returns here without asking the provider again.
  if (hasNodes && !refresh) {
    if (!toggle) return 0;
    return TreeView_Expand(tree, node, TVE_TOGGLE) ? 1 : 0;
  }
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  IKcEnumUnknown* children = nullptr;
  if (FAILED(m_item->EnumChildren(&children)) || !children) {
    // An item that cannot list its children is treated as an empty one: the button goes and the
    // call still counts as a success.
    SetNodeChildren(tree, node, 0);
    SetCursor(old);
    return 1;
  }
  const std::wstring type = Type();
  int result = 1, added = 0;
  // The nodes made here in their order: children of a node that had none.
  std::vector<CUB_TreeBrowserItem*> made;
  std::vector<IUnknown*> headings = UB_TakeAll(children);
  const bool development = browser->DevelopmentEnvironment();
  for (IUnknown* heading : headings) {
    // After a failure the remaining headings are skipped, but the clean-up below still runs. Nodes
    // inserted up to then stay in the tree.
    if (!result) break;
    if (UB_PropertyLong(heading, L"IsDefaultParents", 0)) continue;
    const std::wstring headingType = UB_PropertyText(heading, L"Type");
    const bool files = headingType == ub_type::kFiles;
    // A files heading passes unfiltered because its entries are of mixed types; each is tested by
    // its own type further down. For other headings the heading's type decides for all its
    // entries.
    if (!files && !browser->IsChildTypeShown(type, headingType)) continue;
    IUB_ProviderItem* asked = nullptr;
    if (FAILED(heading->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked) continue;
    IKcEnumUnknown* entries = nullptr;
    const HRESULT listed = asked->EnumChildren(&entries);
    asked->Release();
    if (FAILED(listed) || !entries) continue;
    std::vector<IUnknown*> all = UB_TakeAll(entries);
    for (IUnknown* entry : all) {
      bool candidate = true;
      std::wstring entryType;
      // This library's files and folders give their type and label without being asked.
      const CUB_ProviderItem* own = CUB_ProviderItem::From(entry);
      // An item of this library that does not answer its own texts is read through its properties,
      // like a foreign one.
      if (own && !own->AnswersOwnTexts()) own = nullptr;
      if (files) {
        entryType = own ? own->Type() : UB_BrowserPropertyText(entry, L"Type");
        // Without a type no filter can be chosen, so the whole fill stops: the result 0 ends both
        // loops and the expansion below is left out.
        if (entryType.empty()) {
          result = 0;
          break;
        }
        // A file needs "Files" shown, an assembly ".NET Assemblies", a library
        // "Libraries"; a namespace is always shown; another type needs itself.
        const wchar_t* needs = entryType == ub_type::kFile       ? ub_type::kFiles
                               : entryType == ub_type::kAssembly ? ub_type::kAssemblies
                               : entryType == ub_type::kLibrary  ? ub_type::kLibraries
                                                                 : nullptr;
        candidate = entryType == ub_type::kNamespace ||
                    browser->IsChildTypeShown(type, needs ? std::wstring(needs) : entryType);
      }
      if (!candidate) continue;
      IUB_ProviderItem* shown = nullptr;
      if (FAILED(entry->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&shown))) || !shown) continue;
      // The entry's label and type, read once for the filter and the node.
      std::wstring label = own ? own->Label() : UB_BrowserPropertyText(shown, L"Label");
      // Outside a files heading the type took no part in the filter above, so it is read only now,
      // for `IsItemShown` and the new node.
      if (!files) entryType = own ? own->Type() : UB_BrowserPropertyText(shown, L"Type");
      if (browser->IsItemShown(label, entryType, development)) {
        CUB_BrowserItem* kept = nullptr;
        // A refresh only adds. An entry whose node already stands below this one keeps that node
        // with its open subtree. The parent is compared because the key lookup covers the tree,
        // and the same path may be shown under another node.
        if (refresh) {
          CUB_BrowserItem* existing = browser->FindBrowserItemByKey(UB_UrlText(shown, L"path"), false);
          if (existing && existing->GetParent() == this) kept = existing;
        }
        if (!kept) {
          // `InsertNode` moves the type and label out of these strings, so neither may be read
          // again in this pass.
          if (CUB_TreeBrowserItem* inserted = browser->InsertNode(shown, node, &entryType, &label)) {
            ++added;
            // Collected only if the node started empty. With older children present, the order of
            // the new ones alone would say nothing about the whole level.
            if (!hasNodes) made.push_back(inserted);
          } else {
            result = 0;
          }
        }
      }
      shown->Release();
      if (!result) break;
    }
    UB_ReleaseAll(all);
  }
  UB_ReleaseAll(headings);
  if (result && added) {
    result = TreeView_Expand(tree, node, TVE_EXPAND) ? 1 : 0;
    // In these three cases the provider's order is what the user sees: a library without
    // ".NetDetail", a workspaces item, and a targets item that is a workspace target.
    const bool keepOrder = (type == ub_type::kLibrary && UB_PropertyText(m_item, L".NetDetail").empty()) ||
                           type == ub_type::kWorkspaces ||
                           (type == ub_type::kTargets && browser->IsWorkspaceTargetPath(m_item));
    // Children inserted in the order the sort gives already are left as they are; the control
    // is still painted anew, as after a sort of an expanded node.
    if (!keepOrder && !hasNodes && InSortOrder(made)) {
      if (TreeView_GetItemState(tree, node, TVIS_EXPANDED) & TVIS_EXPANDED) InvalidateRect(tree, nullptr, TRUE);
    } else if (!keepOrder) {
      browser->SortChildren(node);
    }
  } else if (!TreeView_GetChild(tree, node)) {
    // Nothing was inserted and no older child remains, so the button is removed instead of opening
    // onto nothing.
    SetNodeChildren(tree, node, 0);
  }
  SetCursor(old);
  return result;
}

// _wcsicmp's order, with ASCII letters compared here and the rest from the first other
// character on left to _wcsicmp.
int CompareNoCase(const wchar_t* a, const wchar_t* b) {
  // Example: "Ab" against "aC" folds to equal first letters, then 'b' minus 'c' gives -1. "a"
  // against "ab" compares the terminator with 'b' and gives -98, so the shorter text comes first.
  for (;; ++a, ++b) {
    wchar_t x = *a, y = *b;
    // The pointers stand on the first position with another character, and everything before it
    // was equal, so comparing only the rest gives the same answer as comparing the whole texts.
    if (x >= 0x80 || y >= 0x80) return _wcsicmp(a, b);
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x + (L'a' - L'A'));
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y + (L'a' - L'A'));
    // The test for zero ends the loop when both texts end together, with the result 0.
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
}

// Sort callback for the control: a and b are the lParams of two sibling nodes, and a negative
// result puts the first one ahead. The tests run from coarse to fine: image for text items, then
// type rank, then label or, for a drive, "SortOn".
int CALLBACK CompareNodes(LPARAM a, LPARAM b, LPARAM) {
  auto* first = reinterpret_cast<CUB_TreeBrowserItem*>(a);
  auto* second = reinterpret_cast<CUB_TreeBrowserItem*>(b);
  const std::wstring& typeA = first->Type();
  const std::wstring& typeB = second->Type();
  // A category counts as equal to whatever it is compared with, and only the first node's type is
  // looked at.
  if (typeA == L"Category") return 0;
  if (typeA == L"TextItem") {
    // A missing image index reads as -1 and therefore comes ahead of index 0 and above.
    const int32_t imageA = UB_PropertyLong(first->Item(), L"ImageIndex", -1);
    const int32_t imageB = UB_PropertyLong(second->Item(), L"ImageIndex", -1);
    if (imageA != imageB) return imageA < imageB ? -1 : 1;
  }
  if (typeA != typeB) return UB_TypeRank(typeA) < UB_TypeRank(typeB) ? -1 : 1;
  // A drive sorts by "SortOn".
  std::wstring sortA, sortB;
  if (typeA == ub_type::kDrive) {
    sortA = UB_PropertyText(first->Item(), L"SortOn");
    sortB = UB_PropertyText(second->Item(), L"SortOn");
  }
  // Both types are equal from here on, so testing the first one chooses the text for both nodes.
  const std::wstring& labelA = typeA == ub_type::kDrive ? sortA : first->Label();
  const std::wstring& labelB = typeA == ub_type::kDrive ? sortB : second->Label();
  if (labelA.empty()) return -1;
  if (labelB.empty()) return 1;
  return CompareNoCase(labelA.c_str(), labelB.c_str());
}

// Whether CompareNodes orders the nodes as they stand, and no sort could give another order:
// every one before the next, compared by type rank and label alone (no "Category",
// "TextItem" or drive, two types never of one rank, no empty label). That order is total,
// so nodes in it, none equal to the next, are in the one order any sort gives.
bool InSortOrder(const std::vector<CUB_TreeBrowserItem*>& nodes) {
  // Holds each type met so far with its rank. The pointers refer to the strings inside the nodes,
  // which stay alive during the check.
  std::vector<std::pair<const std::wstring*, int>> ranks;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::wstring& type = nodes[i]->Type();
    if (type == L"Category" || type == L"TextItem" || type == ub_type::kDrive || nodes[i]->Label().empty())
      return false;
    bool known = false;
    const int rank = UB_TypeRank(type);
    for (const auto& [seen, seenRank] : ranks) {
      if (*seen == type) {
        known = true;
        break;
      }
      // `CompareNodes` sets no fixed order between two types that share a rank, so the shortcut is
      // given up and the control's sort decides.
      if (seenRank == rank) return false;
    }
    if (!known) ranks.emplace_back(&type, rank);
    // An equal pair also fails. The labels "alpha", "beta", "beta" give a negative value and then
    // 0, so the list goes to the sort.
    if (i && CompareNodes(reinterpret_cast<LPARAM>(nodes[i - 1]), reinterpret_cast<LPARAM>(nodes[i]), 0) >= 0)
      return false;
  }
  return true;
}

// Sorts the direct children of the node only; deeper levels were sorted when they were filled.
void CUB_TreeBrowser::SortChildren(HTREEITEM node) {
  TVSORTCB sort = {};
  sort.hParent = node;
  sort.lpfnCompare = CompareNodes;
  TreeView_SortChildrenCB(m_control, &sort, FALSE);
}

// The window class must be registered and the browser's own window must exist before the tree can
// be created as its child. The tree starts with no size. A missing image service only leaves the
// nodes without pictures; it does not fail the call.
int CUB_TreeBrowser::CreateControl() {
  KcControlsRegisterClasses();
  if (!CreateBrowserWindow()) return 0;
  m_control = CreateWindowExW(0, KC_TREEVIEW_CLASS, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TVS_HASBUTTONS |
                                  TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                              0, 0, 0, 0, m_window, reinterpret_cast<HMENU>(1), m_module, nullptr);
  if (!m_control) return 0;
  if (auto* images = static_cast<IKX_ImageService*>(Service(IID_IKX_ImageService))) {
    HIMAGELIST list = nullptr;
    // The list remains the image service's property. `OnDestroy` detaches it and destroys only the
    // state images made here.
    if (SUCCEEDED(images->GetSmallImageList(&list)) && list) TreeView_SetImageList(m_control, list, TVSIL_NORMAL);
    images->Release();
  }
  return 1;
}

// Runs when the first node with a state image is inserted, and returns at once on later calls
// while the list exists.
void CUB_TreeBrowser::CreateStateImageList() {
  if (m_stateImages) return;
  m_stateImages = ImageList_Create(7, 16, ILC_COLOR24 | ILC_MASK, 10, 10);
  if (!m_stateImages) return;
  // A bitmap's position here is its state index. The sixteen entries cover 0 to 15, the range
  // `InsertNode` can ask for with its mask; state 4, for instance, shows 8029. Tree views take
  // state index 0 as "no image", so the first entry only fills that place. Inserting or removing
  // an entry shifts all the later ones.
  static const UINT bitmaps[] = {8030, 8030, 8031, 8165, 8029, 8166, 8171, 8172,
                                 8183, 8182, 8184, 8187, 8188, 8189, 8194, 8193};
  for (UINT id : bitmaps) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap) {
      // Magenta is the transparent colour of these bitmaps.
      ImageList_AddMasked(m_stateImages, bitmap, RGB(255, 0, 255));
      DeleteObject(bitmap);
    } else {
      // A blank glyph keeps the indexes in place.
      HDC screen = GetDC(nullptr);
      HBITMAP blank = CreateCompatibleBitmap(screen, 7, 16);
      ReleaseDC(nullptr, screen);
      ImageList_AddMasked(m_stateImages, blank, RGB(0, 0, 0));
      DeleteObject(blank);
    }
  }
  TreeView_SetImageList(m_control, m_stateImages, TVSIL_STATE);
}

// On success the tree owns the new item object and the returned pointer is borrowed. Both `type`
// and `label` must be given for them to be used; with only one of them the node reads its own.
CUB_TreeBrowserItem* CUB_TreeBrowser::InsertNode(IUB_ProviderItem* item, HTREEITEM parent, std::wstring* type,
                                                 std::wstring* label) {
  auto* node = type && label ? new (std::nothrow) CUB_TreeBrowserItem(this, item, std::move(*type), std::move(*label))
                             : new (std::nothrow) CUB_TreeBrowserItem(this, item);
  if (!node) return nullptr;
  // The control copies the text: the node's label itself unless it is shown otherwise.
  const std::wstring* shownLabel = &node->Label();
  std::wstring changed;
  // Only the displayed text is replaced. The node's own label stays empty, and sorting works with
  // that.
  if (shownLabel->empty()) {
    changed = UB_String(30076, L"No Label Found!");
    shownLabel = &changed;
  }
  if (g_shortLabels) {
    // Only a qualifier within the first 255 characters is cut off. For "a::b::c" the last "::" is
    // at position 4, so the text from position 6, "c", is shown.
    const std::wstring head = shownLabel->substr(0, 255);
    const size_t qualifier = head.rfind(L"::");
    if (qualifier != std::wstring::npos) {
      changed = shownLabel->substr(qualifier + 2);
      shownLabel = &changed;
    }
  }
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  // Appending keeps the nodes in the order of insertion. `Populate` relies on this where it keeps
  // the provider's order and where `InSortOrder` spares the sort.
  insert.hInsertAfter = TVI_LAST;
  TVITEMW& entry = insert.item;
  entry.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  entry.pszText = const_cast<wchar_t*>(shownLabel->c_str());
  entry.lParam = reinterpret_cast<LPARAM>(node);
  // This library's files and folders give their images and children flag as they hold them.
  const CUB_ProviderItem* own = CUB_ProviderItem::From(item);
  if (own && !own->AnswersOwnTexts()) own = nullptr;
  const int32_t image = own ? own->Image(0) : UB_PropertyLong(item, L"ImageIndex", -1);
  const int32_t selected = own ? own->Image(1) : UB_PropertyLong(item, L"SelectedImageIndex", -1);
  const int32_t state = own ? own->Image(3) : UB_PropertyLong(item, L"StateImageIndex", -1);
  // A negative index means there is none: the mask bit stays off, and the control then ignores the
  // field.
  if (image >= 0) {
    entry.mask |= TVIF_IMAGE;
    entry.iImage = image;
  }
  if (selected >= 0) {
    entry.mask |= TVIF_SELECTEDIMAGE;
    entry.iSelectedImage = selected;
  }
  if (state > 0) {
    CreateStateImageList();
    // The control has four bits for the state image, so only the low four bits are used: 18
    // becomes 2.
    entry.state = INDEXTOSTATEIMAGEMASK(state & 15);
    entry.stateMask = TVIS_STATEIMAGEMASK;
  }
  // A first value for the expand button, taken without looking below the item's own children;
  // `OnIdle` may correct it.
  entry.cChildren = own ? (own->HasChildrenFlag() ? 1 : 0) : UB_ItemHasChildren(item);
  // Only nodes that show a button are worth the later check. Drives are left out, so their first
  // value stands. The flag is set only if the manager accepted the request, as otherwise there
  // would be nothing to remove.
  if (entry.cChildren && node->Type() != ub_type::kDrive) {
    if (auto* idle = static_cast<IKX_IdleManager*>(Service(IID_IKX_IdleManager))) {
      if (SUCCEEDED(idle->AddRequest(node))) node->idlePending = 1;
      idle->Release();
    }
  }
  node->node = TreeView_InsertItem(m_control, &insert);
  if (!node->node) {
    node->Release();
    return nullptr;
  }
  return node;
}

// The selected image takes precedence over the expanded one, and an index below 0 passes the
// choice on. A node that is both selected and expanded, with image 3, selected -1 and expanded 5,
// shows 5.
void CUB_TreeBrowser::UpdateNodeImage(HTREEITEM node) {
  CUB_TreeBrowserItem* shown = NodeItem(m_control, node);
  if (!shown) return;
  const UINT state = TreeView_GetItemState(m_control, node, TVIS_EXPANDED | TVIS_SELECTED);
  const int32_t image = UB_PropertyLong(shown->Item(), L"ImageIndex", -1);
  const int32_t selected = UB_PropertyLong(shown->Item(), L"SelectedImageIndex", -1);
  const int32_t expanded = UB_PropertyLong(shown->Item(), L"ExpandedImageIndex", -1);
  int32_t chosen = image;
  if ((state & TVIS_SELECTED) && selected >= 0) chosen = selected;
  else if ((state & TVIS_EXPANDED) && expanded >= 0) chosen = expanded;
  if (chosen < 0) return;
  TVITEMW item = {};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = node;
  // Both fields get the chosen index. Otherwise the control would switch to its own selected image
  // as soon as the node is selected.
  item.iImage = item.iSelectedImage = chosen;
  TreeView_SetItem(m_control, &item);
}

// The root that stands for a "Workspaces" item: the IDE's open workspace file (or "(No
// Workspace)" without one) when the item names another; the item itself otherwise, and when
// the workspace's item cannot be made. With a reference.
IUB_ProviderItem* WorkspaceRoot(IUnknown* host, IUB_ProviderItem* item, bool model) {
  // The placeholder serves as name and as path: without a workspace service or an open file,
  // `name` keeps it and the new item's URL carries it.
  const std::wstring none = UB_String(30514, L"(No Workspace)");
  std::wstring name = none;
  wchar_t file[MAX_PATH + 1] = {};
  if (model && SyGetWorkspaceFileName(file, MAX_PATH + 1) > 0) name = file;
  // With an open file the item's path is compared with the file name. Without one the item's label
  // is compared with the placeholder, so an item already labelled "(No Workspace)" is kept.
  const std::wstring shown = model && name != none ? UB_UrlText(item, L"path") : UB_PropertyText(item, L"Label");
  IUB_ProviderItem* root = nullptr;
  if (_wcsicmp(shown.c_str(), name.c_str()) != 0) {
    IKX_PropertySet* bag = nullptr;
    IKX_PropertySet* url = nullptr;
    IKcString* key = nullptr;
    IKcString* value = nullptr;
    bool set = SUCCEEDED(KcPropertyBagCreate(&bag)) && bag;
    // Puts the two URL properties into the bag. Once a step fails, `set` stays false and the
    // remaining steps are skipped, while the strings of the current pass are still released.
    for (const auto& [k, v] : {std::pair<const wchar_t*, std::wstring>{L"service", L"file"}, {L"path", name}}) {
      if (!set) break;
      set = SUCCEEDED(KcStringCreate(k, &key)) && SUCCEEDED(KcStringCreate(v.c_str(), &value)) &&
            SUCCEEDED(bag->SetPropertyAsString(key, value));
      if (key) key->Release();
      if (value) value->Release();
      key = value = nullptr;
    }
    if (set && SUCCEEDED(KcPropBagFreeze(bag, &url)) && url &&
        FAILED(FP_CreateWorkspaceItem(host, url, 0, IID_IUB_ProviderItem, reinterpret_cast<void**>(&root))))
      root = nullptr;
    if (url) url->Release();
    if (bag) bag->Release();
  }
  // The extra reference makes both outcomes alike for the caller, who releases the result in
  // either case.
  if (!root) {
    root = item;
    root->AddRef();
  }
  return root;
}

// Replaces the whole tree. If the new root cannot be inserted, the old nodes are already gone, the
// tree stays empty and E_FAIL is returned.
STDMETHODIMP CUB_TreeBrowser::SetRootEx(IUB_ProviderItem* given, int32_t addToHistory, int32_t populate,
                                        int32_t notify) {
  if (!given || !m_control) return E_INVALIDARG;
  // The item may be held only by the node that `Clear` is about to delete, so it needs a reference
  // of its own until the end.
  given->AddRef();
  // The old nodes go and the new ones come with the control's redraw off (each node then
  // costs no layout of the whole tree); a refresh has it off already.
  const bool quiet = !m_refreshing;
  if (quiet) SendMessageW(m_control, WM_SETREDRAW, FALSE, 0);
  // Has to run on each way out after redraw was switched off, or the control would stay unpainted.
  // During a refresh it does nothing, and `Refresh` switches the redraw on itself.
  auto redraw = [&] {
    if (!quiet) return;
    SendMessageW(m_control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_control, nullptr, TRUE);
  };
  // `Clear` also sets `treeRebuilt`, which tells a double-click in progress that its node is gone.
  if (GetRootBrowserItem()) Clear();
  IUB_ProviderItem* item = given;
  if (UB_PropertyText(given, L"Type") == ub_type::kWorkspaces) {
    auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace));
    item = WorkspaceRoot(m_host, given, workspace != nullptr);
    if (workspace) workspace->Release();
  } else {
    // Matches the reference `WorkspaceRoot` returns, so the single release after the insertion
    // fits both branches.
    item->AddRef();
  }
  // Showing a target as the root also makes it the workspace's current target, provided the
  // workspace finds it by its path.
  if (UB_PropertyText(item, L"Type") == ub_type::kTargets) {
    if (auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace))) {
      IKcString* path = nullptr;
      ISyTarget* target = nullptr;
      if (SUCCEEDED(KcStringCreate(UB_UrlText(item, L"path").c_str(), &path)) &&
          SUCCEEDED(workspace->FindTarget(path, &target)) && target) {
        workspace->SetCurrentTarget(target);
        target->Release();
      }
      if (path) path->Release();
      workspace->Release();
    }
  }
  CUB_TreeBrowserItem* root = InsertNode(item, nullptr);
  item->Release();
  if (!root) {
    redraw();
    given->Release();
    return E_FAIL;
  }
  // The history keeps the item given, also when the workspace's item stands in for it.
  m_history.SetCurrent(given);
  if (addToHistory) m_history.Add(given);
  if (populate) root->Populate(0, 0);
  // Redraw is back on before subscribers are told, so whatever they do meets a tree that paints
  // normally.
  redraw();
  if (notify) PublishNotification(UB_TREE_ROOT_SET, nullptr);
  given->Release();
  return S_OK;
}

// Looks for the node by the item object first and then by its URL, so another object for the same
// item works too. Returns 0 if the item is not shown. Deleting the node makes the control report
// each node of the subtree, and their objects are released there.
int CUB_TreeBrowser::RemoveItem(IUB_ProviderItem* item) {
  CUB_BrowserItem* shown = BrowserItemOf(item);
  if (!shown) {
    IKX_PropertySet* url = UB_ItemUrl(item);
    shown = url ? FindBrowserItem(url) : nullptr;
    if (url) url->Release();
  }
  if (!shown) return 0;
  CUB_BrowserItem* root = GetRootBrowserItem();
  // The keys are compared, since the lookup may have found the root through its URL. The notice
  // goes out before the deletion, while the root's item is still held by its node.
  if (root && root->Keys() == shown->Keys()) PublishNotification(UB_TREE_ROOT_REMOVED, root->Item());
  return TreeView_DeleteItem(m_control, static_cast<CUB_TreeBrowserItem*>(shown)->node) ? 1 : 0;
}

void CUB_TreeBrowser::Clear() {
  if (!m_control) return;
  if (CUB_BrowserItem* root = GetRootBrowserItem()) {
    // Emptying the tree for a new root is not announced as a removed root. The earlier value is
    // put back instead of 1, so notifications that were already off stay off.
    const int32_t enabled = m_notificationsEnabled;
    m_notificationsEnabled = 0;
    RemoveItem(root->Item());
    m_notificationsEnabled = enabled;
  }
  // Takes whatever `RemoveItem` left, as that call deletes one node and its subtree only.
  TreeView_DeleteAllItems(m_control);
  treeRebuilt = 1;
}

// Gathers the keys of open nodes from the top down. A collapsed node ends its branch: with the
// root open, child A closed and a node open below A, only the root's key is kept. `siblings` is
// false to take the start node alone; its children are always walked in full.
void CUB_TreeBrowser::CollectExpanded(HTREEITEM node, bool siblings, std::vector<UB_UrlKeys>& keys) {
  for (; node; node = siblings ? TreeView_GetNextSibling(m_control, node) : nullptr) {
    HTREEITEM child = TreeView_GetChild(m_control, node);
    if (child && (TreeView_GetItemState(m_control, node, TVIS_EXPANDED) & TVIS_EXPANDED)) {
      if (CUB_TreeBrowserItem* shown = NodeItem(m_control, node)) keys.push_back(shown->Keys());
      CollectExpanded(child, true, keys);
    }
  }
}

// Fills each remembered node and then goes down into the children that this fill may just have
// created, so the saved openings come back level by level. Nodes without a remembered key are not
// filled, and freshly made ones have no children to go into.
void CUB_TreeBrowser::Reload(HTREEITEM node, bool siblings, const std::vector<UB_UrlKeys>& keys, int whole) {
  for (; node; node = siblings ? TreeView_GetNextSibling(m_control, node) : nullptr) {
    CUB_TreeBrowserItem* shown = NodeItem(m_control, node);
    if (!shown) continue;
    for (const UB_UrlKeys& expanded : keys)
      if (expanded == shown->Keys()) {
        shown->Populate(0, whole);
        break;
      }
    Reload(TreeView_GetChild(m_control, node), true, keys, whole);
  }
}

// Only a nonzero `whole` together with an item refreshes in place, for that node alone, adding
// what is new. With `whole` 0, or without an item, the tree is emptied and rebuilt from its root,
// and the remembered nodes are opened again. An item that has no node is replaced by the root as
// the starting point.
void CUB_TreeBrowser::Refresh(int whole, IUB_ProviderItem* item) {
  if (!m_control || !TreeView_GetRoot(m_control)) return;
  if (GetCapture() == m_control) ReleaseCapture();
  CUB_TreeBrowserItem* selected = NodeItem(m_control, TreeView_GetSelection(m_control));
  // The URL is read now because the selected node's object goes with the old tree.
  IKX_PropertySet* selectedUrl = selected ? UB_ItemUrl(selected->Item()) : nullptr;
  SCROLLINFO horizontal = {sizeof(SCROLLINFO), SIF_POS}, vertical = {sizeof(SCROLLINFO), SIF_POS};
  if (m_keepScroll) {
    GetScrollInfo(m_control, SB_HORZ, &horizontal);
    GetScrollInfo(m_control, SB_VERT, &vertical);
  }
  // Tells `SetRootEx` that redraw is off already, so it does not switch it on again halfway
  // through.
  m_refreshing = 1;
  SendMessageW(m_control, WM_SETREDRAW, FALSE, 0);
  CUB_BrowserItem* start = item ? BrowserItemOf(item) : nullptr;
  HTREEITEM startNode = start ? static_cast<CUB_TreeBrowserItem*>(start)->node : TreeView_GetRoot(m_control);
  std::vector<UB_UrlKeys> keys;
  // Has to come before the tree is cleared, since it reads the open state from the control.
  CollectExpanded(startNode, !whole, keys);
  IUB_ProviderItem* root = nullptr;
  // This reference keeps the root item alive while the tree holding it is emptied.
  GetRoot(&root);
  if (!whole) Clear();
  // A cleared tree is rebuilt from its root (the start node went with it).
  if ((!item || !whole) && root) {
    // The root is not populated here, as `Reload` opens it if it was open before, and subscribers
    // get no notice of a new root.
    SetRootEx(root, 1, 0, 0);
    startNode = TreeView_GetRoot(m_control);
  } else if (!whole) {
    startNode = nullptr;
  }
  if (root) root->Release();
  if (startNode) Reload(startNode, !whole, keys, whole);
  // The old handle is no longer valid after the rebuild, so the selection is found again by URL.
  if (!whole && selectedUrl) SelectItem(selectedUrl, 0);
  if (selectedUrl) selectedUrl->Release();
  if (m_keepScroll) {
    // The positions are set without drawing; the repaint at the end shows everything at once.
    SetScrollInfo(m_control, SB_HORZ, &horizontal, FALSE);
    SetScrollInfo(m_control, SB_VERT, &vertical, FALSE);
  }
  m_refreshing = 0;
  SendMessageW(m_control, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(m_control, nullptr, TRUE);
  UpdateWindow(m_control);
}

// Takes screen coordinates. A point beside the nodes still gives S_OK, with a null item and the
// hit flags telling where it lies. A returned item carries a reference for the caller to release.
HRESULT CUB_TreeBrowser::HitTest(int x, int y, UINT* flags, IUB_ProviderItem** item) {
  *item = nullptr;
  TVHITTESTINFO hit = {};
  hit.pt = {x, y};
  ScreenToClient(m_control, &hit.pt);
  HTREEITEM node = TreeView_HitTest(m_control, &hit);
  *flags = hit.flags;
  if (CUB_TreeBrowserItem* shown = NodeItem(m_control, node)) {
    *item = shown->Item();
    (*item)->AddRef();
  }
  return S_OK;
}

// The order matters: listeners are told while the tree is still complete, the image lists are
// detached before the own one is destroyed, and the nodes go before the base class closes down,
// because dropping their idle requests still needs the browser's services.
void CUB_TreeBrowser::OnDestroy() {
  if (m_notify) {
    int32_t answer = 0;
    m_notify->Broadcast(nullptr, UB_NOTIFY_TREE_GONE, static_cast<IUB_Browser*>(this), &answer);
  }
  if (m_control) {
    TreeView_SetImageList(m_control, nullptr, TVSIL_NORMAL);
    TreeView_SetImageList(m_control, nullptr, TVSIL_STATE);
    if (m_stateImages) ImageList_Destroy(m_stateImages);
    m_stateImages = nullptr;
    Clear();
  }
  CUB_Browser::OnDestroy();
}

void CUB_TreeBrowser::MarkCurrentTarget() {
  // The old mark is taken off first, so at most one node is bold, and none is if the current
  // target is not shown.
  if (m_boldItem && m_boldItem->node) TreeView_SetItemState(m_control, m_boldItem->node, 0, TVIS_BOLD);
  m_boldItem = nullptr;
  auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace));
  if (!workspace) return;
  ISyTarget* target = nullptr;
  IKcString* path = nullptr;
  if (SUCCEEDED(workspace->GetCurrentTarget(&target)) && target && SUCCEEDED(target->GetPath(&path)) && path) {
    if (CUB_BrowserItem* shown = FindBrowserItemByKey(UB_Text(path), false)) {
      m_boldItem = static_cast<CUB_TreeBrowserItem*>(shown);
      TreeView_SetItemState(m_control, m_boldItem->node, TVIS_BOLD, TVIS_BOLD);
    }
  }
  if (path) path->Release();
  if (target) target->Release();
  workspace->Release();
  SyIdeContext* context = Context();
  using TypeFn = int(__stdcall*)();
  // The export is looked up at run time. Without the module or the function the pointer is null,
  // and the refresh below is left out.
  auto type = context && context->sourceControlModule
                  ? reinterpret_cast<TypeFn>(reinterpret_cast<void*>(GetProcAddress(
                        context->sourceControlModule, "?GetSourceControlType@@YG?AW4SourceControlType@@XZ")))
                  : nullptr;
  if (type && type()) RefreshAll(1);
}

// Sends the target-context notice for certain item types only. A library is judged by its parent:
// below a targets item it sends the notice, below a type not listed here it does not, and without
// a parent it sends it at once. The notice carries no item.
void CUB_TreeBrowser::PublishTargetContext(IUB_ProviderItem* item) {
  if (!m_publisher || !m_notificationsEnabled || !item) return;
  std::wstring type = UB_PropertyText(item, L"Type");
  IUB_ProviderItem* subject = item;
  IUB_ProviderItem* parent = nullptr;
  if (type == ub_type::kLibrary) {
    if (FAILED(GetParentItem(item, &parent)) || !parent) {
      int32_t handled = 0;
      m_publisher->PublishEx(this, UB_TREE_TARGET_CONTEXT, nullptr, &handled);
      return;
    }
    subject = parent;
    type = UB_PropertyText(subject, L"Type");
  }
  if (type == ub_type::kTargets || type == ub_type::kDrive || type == ub_type::kFiles || type == ub_type::kWorkspaces ||
      type == L"Computer") {
    int32_t handled = 0;
    m_publisher->PublishEx(this, UB_TREE_TARGET_CONTEXT, nullptr, &handled);
  }
  if (parent) parent->Release();
}

void CUB_TreeBrowser::Rename(const wchar_t* text) {
  CUB_TreeBrowserItem* selected = NodeItem(m_control, TreeView_GetSelection(m_control));
  std::wstring old, renamed;
  if (!text || !*text || !selected || !RenamedPath(selected, text, old, renamed)) return;
  // MoveFileW would fail on an existing name as well, but without a word; this test is what brings
  // up the message.
  if (GetFileAttributesW(renamed.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // The old path goes in place of the text's "%s" (never used as a format).
    std::wstring message = UB_String(30625, L"Cannot rename %s: A file with the name you specified already exists.");
    const size_t mark = message.find(L"%s");
    if (mark != std::wstring::npos) message.replace(mark, 2, old);
    SyMessageBoxText(Context(), m_window, UB_String(30079, L"Library").c_str(), message.c_str(), MB_ICONWARNING);
    return;
  }
  // A failed move ends here without a message, and the tree keeps the old name.
  if (!MoveFileW(old.c_str(), renamed.c_str())) return;
  // The node's text is not changed here. The new name appears only through the refresh this
  // request leads to.
  PublishRefreshRequest();
}

// The result goes back to the control as the answer to WM_NOTIFY, so its meaning depends on the
// code: nonzero refuses a label edit, while zero lets an expansion go ahead.
LRESULT CUB_TreeBrowser::OnControlNotify(NMHDR* header) {
  switch (header->code) {
    case TVN_BEGINLABELEDITW: {
      // The control's style permits label edits at any time, for example by a second click on a
      // label. Refusing here limits them to those armed beforehand.
      if (!m_renameArmed) return 1;
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
      wchar_t text[81] = {};
      if (HWND edit = TreeView_GetEditControl(m_control)) GetWindowTextW(edit, text, 81);
      m_editLabel = text;
      m_savedEdit = info->item;
      m_editing = true;
      return 0;
    }
    case TVN_ENDLABELEDITW: {
      // One end per edit (the control may tell it again as its edit window goes).
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
      // The text is null when the user cancelled the edit.
      if (m_editing && info->item.pszText) {
        // Cleared before `Rename`, which can show a message box. A second end of the same edit
        // arriving meanwhile finds the flag off and renames nothing.
        m_editing = false;
        Rename(info->item.pszText);
      }
      m_editing = false;
      m_renameArmed = 0;
      // Zero makes the control drop the typed text and show the old label again.
      return 0;
    }
    case TVN_DELETEITEMW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      if (auto* node = reinterpret_cast<CUB_TreeBrowserItem*>(info->itemOld.lParam)) {
        if (node == m_boldItem) m_boldItem = nullptr;
        // The handle is void from now on; whoever still holds the object sees that the node is
        // gone.
        node->node = nullptr;
        // The idle manager's reference goes first, or the node would outlive its tree.
        node->DropIdleRequest();
        // Gives back the reference the object was created with, which the tree has held since
        // `InsertNode`.
        node->Release();
      }
      return 1;
    }
    case TVN_BEGINDRAGW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      CUB_TreeBrowserItem* node = reinterpret_cast<CUB_TreeBrowserItem*>(info->itemNew.lParam);
      LRESULT result = 0;
      SetDragging(1);
      if (node && PublishNotification(UB_TREE_DRAG, node->Item())) {
        if (IKX_PropertySet* url = UB_ItemUrl(node->Item())) {
          SelectItem(url, 0);
          url->Release();
        }
        result = 1;
      }
      SetDragging(0);
      return result;
    }
    case TVN_BEGINRDRAGW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      CUB_TreeBrowserItem* node = reinterpret_cast<CUB_TreeBrowserItem*>(info->itemNew.lParam);
      return node && PublishNotification(UB_TREE_RIGHT_DRAG, node->Item()) ? 1 : 0;
    }
    case TVN_ITEMEXPANDINGW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      if (skipNextExpanding) {
        skipNextExpanding = 0;
        return 0;
      }
      // A collapse passes without filling anything.
      if (info->action & TVE_EXPAND) {
        CUB_TreeBrowserItem* node = reinterpret_cast<CUB_TreeBrowserItem*>(info->itemNew.lParam);
        if (node) {
          // Comes first, so the owning target is loaded before the children are listed.
          LoadOwningTarget(node->Item());
          node->Populate(0, 0);
        }
      }
      return 0;
    }
    case TVN_ITEMEXPANDEDW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      if (skipNextExpanded) {
        skipNextExpanded = 0;
        return 0;
      }
      UpdateNodeImage(info->itemNew.hItem);
      return 1;
    }
    case TVN_SELCHANGEDW: {
      auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
      // Both nodes change their pictures: the one left loses its selected image and the new one
      // gains it. There is no old node at the first selection.
      if (info->itemOld.hItem) UpdateNodeImage(info->itemOld.hItem);
      UpdateNodeImage(info->itemNew.hItem);
      CUB_TreeBrowserItem* node = reinterpret_cast<CUB_TreeBrowserItem*>(info->itemNew.lParam);
      // During a drag the selection may still move and its target context is published, but the
      // selection notice is held back.
      if (node && !m_dragging) PublishNotification(UB_TREE_SELECTED, node->Item());
      if (node) PublishTargetContext(node->Item());
      return 1;
    }
    case TVN_KEYDOWN: {
      auto* info = reinterpret_cast<NMTVKEYDOWN*>(header);
      if (info->wVKey == VK_F5) PublishNotification(UB_TREE_F5, nullptr);
      // The workspace browser's pane deletes the selected entries.
      if (info->wVKey == VK_DELETE)
        if (IPL_LibraryPainterService* painter = PL_FindLibraryPainter(Host())) {
          if (painter->GetCreationMode() == PL_MODE_WORKSPACE_BROWSER && m_parent)
            SendMessageW(m_parent, WM_COMMAND, 1266, 0);
          painter->Release();
        }
      return 0;
    }
    case NM_SETFOCUS:
      PublishNotification(UB_TREE_FOCUS, nullptr);
      return 0;
    case NM_RETURN: {
      CUB_TreeBrowserItem* node = NodeItem(m_control, TreeView_GetSelection(m_control));
      PublishNotification(UB_TREE_ENTER, node ? node->Item() : nullptr);
      return 1;
    }
    case NM_RCLICK: {
      TVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      // Kept apart because the conversion below overwrites the point, while the menu needs screen
      // coordinates.
      const POINT screen = hit.pt;
      ScreenToClient(m_control, &hit.pt);
      HTREEITEM node = TreeView_HitTest(m_control, &hit);
      CUB_TreeBrowserItem* shown = nullptr;
      // Clicks on the button, the indent or the space beside a label do not count as hits, so the
      // menu then opens without an item.
      if (node && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) {
        shown = NodeItem(m_control, node);
        // When a menu follows, the flag doubles as `keepScroll` and no explicit scroll is made
        // under the pointer.
        if (shown) shown->Select(m_displayContextMenu);
      }
      if (m_displayContextMenu) ShowContextMenu(shown, screen);
      return 1;
    }
    case NM_DBLCLK: {
      TVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      ScreenToClient(m_control, &hit.pt);
      CUB_TreeBrowserItem* node = NodeItem(m_control, TreeView_HitTest(m_control, &hit));
      if (!node) return 0;
      const int32_t rebuilt = treeRebuilt;
      // Zeroed so that a 1 after the notice below can only come from a rebuild during it. If there
      // was none, the earlier value is put back.
      treeRebuilt = 0;
      if (InExecutableLibrary(node)) return 0;
      IUB_ProviderItem* item = node->Item();
      // A subscriber may replace the tree while it handles the notice and so delete `node`. From
      // here on only `item`, with its own reference, may be used.
      item->AddRef();
      PublishNotification(UB_TREE_OPEN, item);
      LRESULT result = 0;
      if (treeRebuilt) {
        // Expansion notices still to come from this double-click would meet the new tree, so one
        // of each kind is ignored.
        skipNextExpanded = skipNextExpanding = 1;
      } else {
        treeRebuilt = rebuilt;
        const std::wstring type = UB_PropertyText(item, L"Type");
        static const wchar_t* const leaves[] = {L"Application", L"Window",   L"Structure", L"User Object",
                                                L"Menu",        L"Gridvale", L"Function",  L"Proxy"};
        bool leaf = type == ub_type::kWorkspaces;
        for (const wchar_t* kind : leaves) leaf = leaf || type == kind;
        if (m_closing) {
        } else if (leaf) {
          // Items of these types are opened and not unfolded, so an expansion following the
          // double-click must not fill the node.
          skipNextExpanding = 1;
        } else if (CUB_BrowserItem* again = BrowserItemOf(item)) {
          // A filled node opens or closes, an empty one is filled. The node is looked up again
          // from the item, since the old pointer may be void, and its image follows the new open
          // state.
          if (again->Populate(1, 0)) UpdateNodeImage(static_cast<CUB_TreeBrowserItem*>(again)->node);
        }
      }
      item->Release();
      return result;
    }
    case NM_CLICK: {
      TVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      ScreenToClient(m_control, &hit.pt);
      CUB_TreeBrowserItem* node = NodeItem(m_control, TreeView_HitTest(m_control, &hit));
      PublishClick(UB_TREE_CLICK, node ? node->Item() : nullptr);
      return 0;
    }
  }
  return 0;
}

void CUB_TreeBrowser::ShowCurrentWorkspace() {
  SyIdeContext* context = Context();
  // The report designer's settings show the current Gridvale project, the others the
  // current workspace.
  const bool project = context && (context->mode & SY_MODE_REPORT_PROJECT);
  // Room for 260 characters and the terminator, the same limit the path is cut to below.
  wchar_t file[261] = L"";
  std::wstring path;
  if (project) {
    if (SyGetProjectFileName(file, 261) > 0 && file[0]) path = file;
    else path = UB_String(30704, L"(No Project)");
  } else {
    if (SyGetWorkspaceFileName(file, 261) > 0 && file[0]) path = file;
    else path = UB_String(30514, L"(No Workspace)");
  }
  if (path.size() > 260) path.resize(260);
  IKX_PropertySet* url = nullptr;
  // Only the project's URL names its type. The workspace item needs none, as its kind is passed
  // directly when it is created.
  const HRESULT edited =
      project ? UB_UrlEdit(
                    nullptr,
                    {{L"service", std::wstring(L"file")}, {L"path", path}, {L"type", std::wstring(ub_type::kProject)}},
                    &url)
              : UB_UrlEdit(nullptr, {{L"service", std::wstring(L"file")}, {L"path", path}}, &url);
  if (FAILED(edited) || !url) return;
  IUB_ProviderItem* item = nullptr;
  const HRESULT made = project ? UB_CreateItemFromUrl(Host(), url, &item)
                               : UB_CreateItem(ItemKind::Workspace, Host(), url, nullptr, IID_IUB_ProviderItem,
                                               reinterpret_cast<void**>(&item));
  if (SUCCEEDED(made) && item) {
    // Unlike a refresh, this enters the history, fills the first level and tells subscribers about
    // the new root.
    SetRootEx(item, 1, 1, 1);
    item->Release();
  }
  url->Release();
  // The workspace browser's pane then shows the most recent object.
  if (IPL_LibraryPainterService* painter = PL_FindLibraryPainter(Host())) {
    if (painter->GetCreationMode() == PL_MODE_WORKSPACE_BROWSER && painter->GetPainterWindow())
      SendMessageW(painter->GetPainterWindow(), WM_COMMAND, 1640, 0);
    painter->Release();
  }
}

// True means the code was dealt with here, false leaves it to the caller. The codes that ask a
// question write 0 or 1 through `data` as an int32_t and write nothing if it is null.
bool CUB_TreeBrowser::HandleNotify(uint32_t code, void* data, int32_t* answer) {
  switch (code) {
    case 0x70000052:
      Refresh(0, nullptr);
      if (SyIdeContext* context = Context())
        if (context->mainWindow) SetForegroundWindow(context->mainWindow);
      return true;
    case 0x70000053:
      RefreshForChangedFile(static_cast<ISyTarget*>(data));
      return true;
    case 0x70000054:
      if (data) {
        CUB_BrowserItem* root = GetRootBrowserItem();
        // The answer is 1 only with a root, a workspace service and ".kxw" in the root's key text:
        // a root keyed "c:\work\shop.kxw" qualifies, the "(No Workspace)" placeholder does not.
        auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace));
        *static_cast<int32_t*>(data) =
            root && workspace && root->GetKeyValue(false).find(L".kxw") != std::wstring::npos ? 1 : 0;
        if (workspace) workspace->Release();
      }
      return true;
    case 0x70000055:
      if (data) {
        CUB_BrowserItem* root = GetRootBrowserItem();
        *static_cast<int32_t*>(data) = 0;
        // The fourth key value has to be the targets type before the item itself is asked whether
        // it is a workspace target.
        if (root && root->Keys().values[3] == std::optional<std::wstring>(ub_type::kTargets) &&
            IsWorkspaceTarget(root->Item()))
          *static_cast<int32_t*>(data) = 1;
      }
      return true;
    case 0x70000056:
      MarkCurrentTarget();
      return true;
    case 0x70000060:
      // A workspace or project item this tree shows asks it to follow the IDE's workspace.
      if (data && BrowserItemOf(static_cast<IUB_ProviderItem*>(data))) ShowCurrentWorkspace();
      return true;
    case 0x70000064:
      // Whether the open application's object is a library-list target.
      if (data) {
        *static_cast<int32_t*>(data) = 0;
        if (auto* workspace = static_cast<ISyWorkspace*>(Service(IID_ISyWorkspace))) {
          IUnknown* application = nullptr;
          IUnknown* libraries = nullptr;
          // Exactly S_OK is required, so another success code counts as no open application. The
          // object qualifies by offering the target-properties interface.
          if (workspace->GetApplicationObject(&application) == S_OK && application &&
              SUCCEEDED(application->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&libraries))) &&
              libraries)
            *static_cast<int32_t*>(data) = 1;
          if (libraries) libraries->Release();
          if (application) application->Release();
          workspace->Release();
        }
      }
      return true;
    case 0x70000059:
      Refresh(0, nullptr);
      return true;
  }
  (void)answer;
  return false;
}

LRESULT CUB_TreeBrowser::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    // Notices from other windows, and all other messages, go on to the base class.
    if (header && header->hwndFrom == m_control) return OnControlNotify(header);
  }
  return CUB_Browser::WindowProc(message, wparam, lparam);
}

}  // namespace

// Null when memory runs out. The object has no tree control yet; `CreateControl` makes it.
CUB_Browser* UB_NewTreeBrowser(IUnknown* host, HINSTANCE module, HWND parent) {
  return new (std::nothrow) CUB_TreeBrowser(host, module, parent);
}

extern "C" HRESULT WINAPI PL_CreateTreeBrowser(IUnknown* host, REFIID iid, HWND parent, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // No C++ exception may cross this C interface, so a failed allocation, for example, reaches the
  // caller as E_FAIL.
  try {
    CUB_Browser* browser = UB_NewTreeBrowser(host, PL_LibraryModule(), parent);
    const HRESULT result = UB_OpenBrowser(browser, iid, out);
    if (FAILED(result)) return result;
    // The browser lives on through the reference given out.
    SyIdeContext* context = SyGetIdeContext();
    if (context && context->sourceControlModule) {
      using SetFn = long(__stdcall*)(void*);
      auto set = reinterpret_cast<SetFn>(
          reinterpret_cast<void*>(GetProcAddress(context->sourceControlModule, "?SetTreeViewHandle@@YGJPAX@Z")));
      // The module receives the browser's interface pointer, not a window handle. A module without
      // this export is skipped.
      if (set) set(static_cast<IUB_Browser*>(browser));
    }
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

// Asks any browser for a full refresh through its subscriber interface. The 1 is a plain value
// carried in the pointer argument and must not be dereferenced. E_FAIL covers a null browser as
// well as one without that interface.
extern "C" HRESULT WINAPI KX_TreeBrowser_OnNotify(IUnknown* browser) {
  if (!browser) return E_FAIL;
  IKX_Subscriber* subscriber = nullptr;
  if (FAILED(browser->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber))) || !subscriber)
    return E_FAIL;
  const HRESULT result = subscriber->OnNotify(UB_NOTIFY_REFRESH_ALL, reinterpret_cast<void*>(1), nullptr);
  subscriber->Release();
  return result;
}
