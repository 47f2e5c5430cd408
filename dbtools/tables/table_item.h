// The column level of a table item in the database painter's object tree: the folders
// "Columns", "Primary Key" (or "Entity Key"), "Foreign Keys", "Indexes" (or "Indices")
// and "Triggers" below a table, and the column, key, index and trigger items in them.
// Every table-like category node owns one and forwards what lies below its table items.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "base/object_view.h"

namespace kxdb {

// Notices the owning category node hands down: {tree window, table item, the painter's
// KX_DBNotice}.
#define KX_DBN_ITEM_DELETED 310
#define KX_DBN_ITEM_CREATED 311
#define KX_DBN_ITEM_CHANGED 312
struct KX_DBItemNotice {
  HWND tree;
  HTREEITEM tableItem;
  const KX_DBNotice* request;
};

class CKXDS_TableItem : public CKXDS_DBObjectView {
 public:
  // `columnsOnly`: the object has only columns (no key, index or trigger folders, the
  // columns not editable).
  CKXDS_TableItem(int columnsOnly, ISyServiceProvider* registry, IKX_DBConnection* connection,
                  KX_DBPainterContext* context, int folderImage);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM tableItem, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

  int FolderImage() const { return folderImage_; }
  // Whether `image` is one of the column images.
  bool IsColumnImage(int image) const { return image == columnImage_ || image == keyColumnImage_; }
  // The table record of a tree item at the column level or of a table item: the record of
  // the item right below the category (the topmost item of the path); null for the
  // category itself.
  static KcDbTable* TableOfItem(HWND tree, HTREEITEM item, HTREEITEM* tableItem);

 protected:
  ~CKXDS_TableItem() override;

 private:
  // The folder of an object kind below the table item, or null.
  HTREEITEM FindFolder(HWND tree, HTREEITEM tableItem, int32_t kind) const;
  std::wstring FolderLabel(int32_t kind) const;
  int ImageOfKind(int32_t kind) const;
  // The text an object of a kind shows.
  std::wstring DisplayText(int32_t kind, const void* object) const;
  HRESULT ObjectDeleted(const KX_DBItemNotice& notice);
  HRESULT ObjectChanged(const KX_DBItemNotice& notice);
  // Reads the table's description again into a scratch record: whether it has a primary
  // key now; with `adopt` the key moves to the table.
  bool FreshPrimaryKey(KcDbTable* table, bool adopt);
  // Hosted mode: whether the shell takes `command` for the object (enabled in *enabled).
  bool HostTakes(int32_t command, const wchar_t* name, const wchar_t* owner, const wchar_t* tableName,
                 int32_t* enabled) const;

  ISyServiceProvider* registry_ = nullptr;      // not held: the painter's, it outlives the node
  IKX_TableManager* tableManager_ = nullptr;    // held
  IKX_DBConnection* connectionHeld_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;          // held
  int folderImage_ = 0;
  int columnImage_ = -2, primaryKeyImage_ = -2, foreignKeyImage_ = -2, indexImage_ = -2, keyColumnImage_ = -2,
      triggerImage_ = -2;
  HTREEITEM columnsFolder_ = nullptr, indexesFolder_ = nullptr, foreignKeysFolder_ = nullptr,
            primaryKeyFolder_ = nullptr, triggersFolder_ = nullptr;
  int32_t primaryKeyDrop_ = 0;        // item 197
  int32_t primaryKeysSupported_ = 0;  // item 195
  int32_t foreignKeyDrop_ = 0;        // item 198
  int32_t foreignKeysSupported_ = 0;  // item 196
  int32_t caseSensitiveIds_ = 0;      // item 101
  int32_t columnsOnly_ = 0;
  int32_t noColumnAdd_ = 0;        // item 181
  int32_t triggersSupported_ = 0;  // item 354
  int32_t triggersOffered_ = 0;    // the hosted shell takes 8813
  int32_t triggerDrop_ = 0;        // item 357
};

// Hosted mode: asks the painter's outside shell whether it takes `command` for an object of
// the connection (profile and database from the connection's name): S_OK with *enabled, or
// a failure when there is no shell or it declines.
HRESULT QueryHostCommand(KX_DBPainterContext* context, IKX_DBConnection* connection, int32_t command,
                         const wchar_t* objectName, const wchar_t* owner, const wchar_t* tableName, bool withDatabase,
                         int32_t* enabled);

}  // namespace kxdb
