// The node base of the database painter's object tree and extended-attributes view: the
// interface plumbing, the category item, tree-item insertion and the hosted-mode change
// notice.
#include "base/object_view.h"

#include <oleauto.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/db_support.h"

namespace kxdb {

namespace {

constexpr int kPathLevels = 6;
constexpr int kItemTextChars = 4094;

bool IsUtilities(const wchar_t* text) { return text && wcsstr(text, L"Utilities") != nullptr; }

// Whether `item` is `ancestor` or lies below it.
bool IsWithin(HWND tree, HTREEITEM item, HTREEITEM ancestor) {
  for (; item; item = TreeView_GetNextItem(tree, item, TVGN_PARENT))
    if (item == ancestor) return true;
  return false;
}

}  // namespace

void DeleteChildItems(HWND tree, HTREEITEM item) {
  if (!tree || !item || !TreeView_GetNextItem(tree, item, TVGN_CHILD)) return;
  // A collapse that resets the item takes all its children in one message, where each
  // deletion of its own has the control look over every item it holds. The selection
  // is not inside (its deletion moves it on with notices); the item's expand state and
  // child count are put back as the deletions one by one leave them.
  HTREEITEM caret = TreeView_GetNextItem(tree, nullptr, TVGN_CARET);
  if (!IsWithin(tree, caret, item)) {
    TVITEMW before = {};
    before.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    before.hItem = item;
    before.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&before))) {
      SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(item));
      TVITEMW after = {};
      after.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
      after.hItem = item;
      after.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      after.state = before.state & after.stateMask;
      after.cChildren = before.cChildren > 0 ? 0 : before.cChildren;
      SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&after));
    }
  }
  while (HTREEITEM child = TreeView_GetNextItem(tree, item, TVGN_CHILD)) {
    // A child that cannot be deleted would come back forever.
    if (!SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child))) break;
  }
}

CKXDS_DBObjectView::CKXDS_DBObjectView(IKX_DBConnection* connection, KX_DBPainterContext* context)
    : connection_(connection), context_(context) {
  if (connection_) connection_->AddRef();
  caseSensitive_ = DriverItem(connection_, 101);
  transactionalDdl_ = DriverItem(connection_, 132);
}

CKXDS_DBObjectView::~CKXDS_DBObjectView() {
  if (connection_) connection_->Release();
}

STDMETHODIMP CKXDS_DBObjectView::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DBObjectTreeView)) {
    *object = static_cast<IKX_DBObjectTreeView*>(this);
  } else if (IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKXDS_DBObjectView::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) CKXDS_DBObjectView::Release() {
  const LONG count = InterlockedDecrement(&refs_);
  if (count == 0) {
    DeleteThis();
    return 0;
  }
  return static_cast<ULONG>(count);
}

STDMETHODIMP CKXDS_DBObjectView::SetParentItem(HWND tree, HTREEITEM item) {
  if (!tree || !item) return E_INVALIDARG;
  categoryItem_ = item;
  tree_ = tree;
  DeleteChildItems(tree, item);
  return S_OK;
}

STDMETHODIMP CKXDS_DBObjectView::GetObjectKind(int, int32_t* kind, int32_t* kind2) {
  if (kind) *kind = 0;
  if (kind2) *kind2 = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_DBObjectView::CanEditData(int, int* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = 1;
  return S_OK;
}

STDMETHODIMP CKXDS_DBObjectView::CanPreviewData(int, int* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_DBObjectView::OnCommand(int, HWND, int32_t, int* handled) {
  if (handled) *handled = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_DBObjectView::OnNotify(uint32_t, void*, int32_t*) { return S_OK; }

STDMETHODIMP CKXDS_DBObjectView::OnPublish(uint32_t) { return S_OK; }

HTREEITEM CKXDS_DBObjectView::InsertTreeItem(const wchar_t* text, int image, int selectedImage, LPARAM data,
                                             HTREEITEM parent, HWND tree, int sorted) {
  if (!tree) return nullptr;
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  // A tree that was ever given a utilities item carries this mark: only there does a
  // sorted insertion look for it among the children.
  static const wchar_t kUtilitiesMark[] = L"KxdbUtilitiesItem";
  if (IsUtilities(text)) SetPropW(tree, kUtilitiesMark, reinterpret_cast<HANDLE>(1));
  if (sorted && !IsUtilities(text) && !GetPropW(tree, kUtilitiesMark)) {
    insert.hInsertAfter = TVI_SORT;
  } else if (sorted && !IsUtilities(text)) {
    // Sorted among the other children; a utilities item stays last even when it was
    // inserted before them.
    HTREEITEM after = TVI_FIRST;
    bool utilities = false;
    for (HTREEITEM child = TreeView_GetNextItem(tree, parent ? parent : TVI_ROOT, parent ? TVGN_CHILD : TVGN_ROOT);
         child; child = TreeView_GetNextItem(tree, child, TVGN_NEXT)) {
      const std::wstring childText = ItemText(tree, child, kItemTextChars + 1);
      if (IsUtilities(childText.c_str())) {
        utilities = true;
        continue;
      }
      if (lstrcmpiW(childText.c_str(), text ? text : L"") <= 0) after = child;
    }
    insert.hInsertAfter = utilities ? after : TVI_SORT;
  }
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text ? text : L"");
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

int CKXDS_DBObjectView::NotifyHostOfChange(int32_t code, const wchar_t* name, const wchar_t* owner,
                                           const wchar_t* parentName, const wchar_t* parentOwner, HWND tree) {
  if (!context_ || !context_->registry) return 1;
  IKX_HostDBCommands* host = nullptr;
  if (FAILED(context_->registry->QueryService(IID_IKX_HostDBCommands, reinterpret_cast<void**>(&host))) || !host)
    return 1;

  // The caret item and its ancestors, nearest first.
  std::vector<std::wstring> levels;
  if (tree) {
    for (HTREEITEM item = TreeView_GetNextItem(tree, nullptr, TVGN_CARET); item;
         item = TreeView_GetNextItem(tree, item, TVGN_PARENT))
      levels.push_back(ItemText(tree, item, kItemTextChars + 1));
  }
  int32_t result = 1;
  if (levels.size() <= static_cast<size_t>(kPathLevels)) {
    BSTR path[kPathLevels] = {};
    const size_t depth = levels.size();
    for (size_t i = 0; i < depth; ++i) path[i] = SysAllocString(levels[depth - 1 - i].c_str());
    const bool parentForm = code == 8817;
    BSTR text1 = name ? SysAllocString(name) : nullptr;
    BSTR text2 = nullptr;
    BSTR text3 = nullptr;
    if (parentForm) {
      if (parentOwner) text2 = SysAllocString(parentOwner);
      if (parentName) text3 = SysAllocString(parentName);
    } else if (owner) {
      text2 = SysAllocString(owner);
    }
    host->NotifyChange(code, path[0], path[1], path[2], path[3], path[4], path[5], text1, text2, text3, &result);
    for (BSTR& entry : path) SysFreeString(entry);
    SysFreeString(text1);
    SysFreeString(text2);
    SysFreeString(text3);
  }
  host->Release();
  return result;
}

}  // namespace kxdb
