// The "Edit Styles" category of the extended-attributes view: the named edit styles of
// the connection's catalogue, one item per style with its kind's picture, the request
// that hands a new or an existing style to the edit-style editor, and deletion.
#pragma once

#include <string>

#include "base/object_view.h"
#include "gvdesign/gvdesign_dialogs.h"

namespace kxdb {

// The edit-style kinds of the catalogue (85-91) and the images they are shown with.
constexpr int32_t kFirstStyleKind = 85;
constexpr int32_t kStyleKindCount = 7;

class CKXDS_EditStyleTree final : public CKXDS_DBObjectView {
 public:
  CKXDS_EditStyleTree(ISyServiceProvider* registry, IKX_DBConnection* connection, KX_DBPainterContext* context);

  STDMETHODIMP GetCategoryName(IKcString** name) override;
  STDMETHODIMP AddImages(HIMAGELIST images) override;
  STDMETHODIMP PopulateChildren(int reload, int isCategory, HWND tree, HTREEITEM item) override;
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP InsertObjectItem(HWND tree, HTREEITEM parent, int32_t kind, void* record) override;
  STDMETHODIMP DeleteObject(HWND tree, IKcString* text, int image, void* record, int* deleted) override;
  STDMETHODIMP GetCategoryMenu(HMENU* menu) override;
  STDMETHODIMP GetItemMenu(const TVITEMW* item, HMENU* menu) override;
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;

  // The image of a kind (85-91); 0 for any other code.
  int EditStyleImage(int32_t kind) const;

 private:
  ~CKXDS_EditStyleTree() override;

  // A fresh request for the editor (mode GV_ES_CATALOGUE or GV_ES_NEW_STYLE) with the
  // run-time context the editor opens report objects with.
  void PrepareRequest(uint8_t mode);
  SyIdeContext* RuntimeContext();
  // Inserts the item of a style unless the tree has one of that name on its second level.
  HTREEITEM InsertStyleItem(const wchar_t* name, int32_t kind, LPARAM data, HTREEITEM parent);
  bool DeleteStyle(HWND tree, HTREEITEM item);

  // Fields, in order.
  GvEditStyleRequest request_ = {};
  int images_[kStyleKindCount] = {};        // kinds 85 to 91
  ISyServiceProvider* registry_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;      // held
  SyIdeContext runtime_ = {};               // the context the request carries
};

}  // namespace kxdb
