// The "Views" and "Synonyms" categories of a connection in the database painter's object
// tree: table nodes that list only the connection's views, or its synonyms, with their own
// pictures, menus and object kinds; below an item only its columns.
#pragma once

#include <windows.h>

#include "tables/table_node.h"

namespace kxdb {

class CKXDS_ViewTreeView : public CKXDS_TableTreeView {
 public:
  CKXDS_ViewTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context,
                     int folderImage);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;

 protected:
  // Whether a record is one of the category's: views, or synonyms, and system ones only
  // while they are shown.
  bool Lists(const KcDbTable& table, bool added) const override;
  int ImageOf(const KcDbTable& table) const override;
  bool IsTableImage(int image) const override;
  // The kind of the category's objects and what tells its records.
  virtual int32_t ObjectKind() const { return KX_DBKIND_VIEW; }
  virtual bool IsOwnKind(const KcDbTable& table) const { return table.view != 0; }
  virtual UINT CategoryText() const { return 8283; }
  virtual UINT CategoryMenu() const { return 8063; }
  virtual UINT ItemMenu() const { return 8117; }
  // Whether the category menu offers a new object (and when it is greyed).
  virtual bool OffersNew() const { return true; }
};

class CKXDS_SynonymTreeView final : public CKXDS_ViewTreeView {
 public:
  using CKXDS_ViewTreeView::CKXDS_ViewTreeView;

  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;

 protected:
  int32_t ObjectKind() const override { return KX_DBKIND_SYNONYM; }
  bool IsOwnKind(const KcDbTable& table) const override { return table.synonym != 0; }
  UINT CategoryText() const override { return 8335; }
  UINT CategoryMenu() const override { return 8336; }
  UINT ItemMenu() const override { return 8338; }
  bool OffersNew() const override { return false; }
};

// A pop-up menu of the module, detached from its bar (the caller destroys it), or null.
HMENU LoadPopup(UINT id);

}  // namespace kxdb
