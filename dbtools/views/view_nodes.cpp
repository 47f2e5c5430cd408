// The view and synonym categories of the object tree.
#include "views/view_nodes.h"

#include "base/db_support.h"

namespace kxdb {

HMENU LoadPopup(UINT id) {
  HMENU bar = LoadMenuW(Module(), MAKEINTRESOURCEW(id));
  if (bar == nullptr) return nullptr;
  HMENU popup = GetSubMenu(bar, 0);
  if (popup != nullptr) RemoveMenu(bar, 0, MF_BYPOSITION);
  DestroyMenu(bar);
  return popup;
}

CKXDS_ViewTreeView::CKXDS_ViewTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                       KX_DBPainterContext* context, int folderImage)
    : CKXDS_TableTreeView(registry, connection, context, folderImage) {
  // Below a view or synonym only its columns are shown.
  if (columns_ != nullptr) {
    columns_->Release();
    columns_ = nullptr;
  }
  if (tableManager_ != nullptr) columns_ = new CKXDS_TableItem(1, registry, connection, context, folderImage);
  tableImage_ = -2;
  systemImage_ = -2;
  wsImage_ = -2;
}

STDMETHODIMP CKXDS_ViewTreeView::GetCategoryName(IKcString** name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = NewString(LoadText(CategoryText()).substr(0, 50));
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ViewTreeView::AddImages(HIMAGELIST images) {
  if (images == nullptr) return E_INVALIDARG;
  tableImage_ = AddMaskedBitmap(images, 8051);
  systemImage_ = AddMaskedBitmap(images, 8372);
  return columns_ != nullptr ? columns_->AddImages(images) : S_OK;
}

bool CKXDS_ViewTreeView::IsTableImage(int image) const {
  return image >= 0 && (image == tableImage_ || image == systemImage_);
}

bool CKXDS_ViewTreeView::Lists(const KcDbTable& table, bool) const {
  return IsOwnKind(table) && (table.system == 0 || showSystem_ != 0);
}

int CKXDS_ViewTreeView::ImageOf(const KcDbTable& table) const { return table.system != 0 ? systemImage_ : tableImage_; }

STDMETHODIMP CKXDS_ViewTreeView::GetObjectKind(int image, int32_t* kind, int32_t* kind2) {
  if (kind == nullptr) return E_INVALIDARG;
  if (image == -1 || IsTableImage(image)) {
    *kind = ObjectKind();
    if (kind2 != nullptr) *kind2 = ObjectKind();
    return S_OK;
  }
  if (columns_ != nullptr) return columns_->GetObjectKind(image, kind, kind2);
  *kind = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_ViewTreeView::GetCategoryMenu(HMENU* menu) {
  if (menu == nullptr) return E_INVALIDARG;
  *menu = LoadPopup(CategoryMenu());
  if (*menu == nullptr) return E_FAIL;
  if (OffersNew() && DriverItem(connection_, 334) != 0) EnableMenuItem(*menu, 1680, MF_BYCOMMAND | MF_GRAYED);
  CheckMenuItem(*menu, 8116, MF_BYCOMMAND | (showSystem_ ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(*menu, OffersNew() ? 8065 : 8337, MF_BYCOMMAND | MF_GRAYED);
  return S_OK;
}

STDMETHODIMP CKXDS_ViewTreeView::GetItemMenu(const TVITEMW* item, HMENU* menu) {
  if (item == nullptr || menu == nullptr) return E_INVALIDARG;
  *menu = nullptr;
  if (!IsTableImage(item->iImage)) return columns_ != nullptr ? columns_->GetItemMenu(item, menu) : E_FAIL;
  *menu = LoadPopup(ItemMenu());
  if (*menu == nullptr) return E_FAIL;
  if (context_ != nullptr && (context_->flags & 0x20000u) != 0) DeleteMenu(*menu, 1794, MF_BYCOMMAND);
  return S_OK;
}

STDMETHODIMP CKXDS_SynonymTreeView::OnCommand(int command, HWND tree, int32_t extra, int* handled) {
  const HRESULT hr = CKXDS_TableTreeView::OnCommand(command, tree, extra, handled);
  if (handled != nullptr) *handled = 1;
  return hr;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateViewTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage) {
  try {
    return new kxdb::CKXDS_ViewTreeView(registry, connection, context, folderImage);
  } catch (...) {
    return nullptr;
  }
}

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateSynonymTreeView(ISyServiceProvider* registry,
                                                              IKX_DBConnection* connection,
                                                              KX_DBPainterContext* context, int folderImage) {
  try {
    return new kxdb::CKXDS_SynonymTreeView(registry, connection, context, folderImage);
  } catch (...) {
    return nullptr;
  }
}
