// The "Temporary Tables" category node: the connection's temporary tables, of every owner,
// listed by their names, with columns alone below them; everything else is the table
// node's.
#include <new>

#include "base/db_support.h"
#include "tables/table_node.h"

namespace kxdb {

namespace {

constexpr UINT kTemporaryTablesText = 9057, kCategoryMenu = 9058, kTableMenu = 9059;
constexpr size_t kShownChars = 199;

}  // namespace

// Temporary tables reuse the table node's tree handling; the protected overrides at the end decide
// which tables belong here, their image and their text.
class CKXDS_TempTableTreeView final : public CKXDS_TableTreeView {
 public:
  CKXDS_TempTableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                          int folderImage)
      : CKXDS_TableTreeView(registry, connection, context, folderImage) {
    // The column item is replaced only where the base constructor made one, so columns_ can be
    // null and the methods below test it before use.
    if (columns_) {
      columns_->Release();
      columns_ = static_cast<CKXDS_TableItem*>(CreateTableItem(1, registry, connection, context, folderImage));
    }
  }

  STDMETHODIMP GetCategoryName(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = NewString(LoadText(kTemporaryTablesText));
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP AddImages(HIMAGELIST images) override {
    if (!images) return E_INVALIDARG;
    // tableImage_ means nothing before this call, so imagesAdded_ guards every comparison with it.
    tableImage_ = AddMaskedBitmap(images, 8050);
    imagesAdded_ = true;
    return columns_ ? columns_->AddImages(images) : S_OK;
  }

  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override {
    // Image -1 is answered as a temporary table even before the images are added; either out
    // pointer may be null.
    if (image == -1 || (imagesAdded_ && image == tableImage_)) {
      if (kind) *kind = KX_DBKIND_TEMP_TABLE;
      if (kind2) *kind2 = 0;
      return S_OK;
    }
    if (columns_) return columns_->GetObjectKind(image, kind, kind2);
    // This goes to CKXDS_DBObjectView directly, passing over the table node's own answer.
    return CKXDS_DBObjectView::GetObjectKind(image, kind, kind2);
  }

  STDMETHODIMP GetCategoryMenu(HMENU* menu) override {
    if (!menu) return E_INVALIDARG;
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kCategoryMenu));
    if (!*menu) return E_HANDLE;
    // LoadMenuW gives a fresh menu on each call, so graying 1710 lasts for this one only. With
    // readOnly starting at 0, the command stays enabled unless the connection reports the flag;
    // having no connection grays it too.
    uint8_t readOnly = 0;
    if (connection_) connection_->GetFlag1(&readOnly);
    if (!connection_ || readOnly) EnableMenuItem(*menu, 1710, MF_BYCOMMAND | MF_GRAYED);
    return S_OK;
  }

  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override {
    if (!item || !menu) return E_INVALIDARG;
    *menu = nullptr;
    // An item with another image belongs to the column level. Without one the result is S_OK with
    // a null menu, so callers must check the menu as well.
    if (!IsTableImage(item->iImage)) return columns_ ? columns_->GetItemMenu(item, menu) : S_OK;
    *menu = LoadMenuW(Module(), MAKEINTRESOURCEW(kTableMenu));
    if (!*menu) return E_HANDLE;
    // Only after the image test above may lParam be read as a KcDbTable.
    EnsureDescribed(reinterpret_cast<KcDbTable*>(item->lParam));
    return S_OK;
  }

  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override {
    // Set before the base call, which receives the same pointer and can still overwrite it.
    if (handled) *handled = 1;
    return CKXDS_TableTreeView::OnCommand(command, tree, extra, handled);
  }

 protected:
  bool Lists(const KcDbTable& table, bool) const override { return table.temporary != 0; }
  int ImageOf(const KcDbTable&) const override { return tableImage_; }
  std::wstring ItemName(const KcDbTable& table) const override {
    // At most 199 characters are read, even if no terminator comes sooner. The owner is not shown,
    // so tables of two owners can have equal texts; tell them apart by their records.
    return std::wstring(table.name, wcsnlen(table.name, kShownChars));
  }
  bool IsTableImage(int image) const override { return imagesAdded_ && image == tableImage_; }
};

}  // namespace kxdb

KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTempTableTreeView(ISyServiceProvider* registry,
                                                                IKX_DBConnection* connection,
                                                                KX_DBPainterContext* context, int folderImage) {
  // No exception may cross the exported __stdcall boundary; a failed allocation or constructor
  // becomes null.
  try {
    return new kxdb::CKXDS_TempTableTreeView(registry, connection, context, folderImage);
  } catch (...) {
    return nullptr;
  }
}
