// The base of every node of the database painter's object tree and extended-attributes
// view: the interface plumbing (IKX_DBObjectTreeView first, IKX_Subscriber behind it),
// the connection and painter context it works for, the category item and tree window,
// and the tree-item and hosted-mode services every node shares.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "kxdbtools/kxdbtools.h"

namespace kxdb {

// Deletes every child item of `item` (and theirs), leaving the item itself as deleting
// them one by one leaves it.
void DeleteChildItems(HWND tree, HTREEITEM item);

class CKXDS_DBObjectView : public IKX_DBObjectTreeView, public IKX_Subscriber {
 public:
  // Holds a reference to the connection; reads driver items 101 and 132.
  CKXDS_DBObjectView(IKX_DBConnection* connection, KX_DBPainterContext* context);

  // IUnknown: IUnknown and IKX_DBObjectTreeView give the node, IKX_Subscriber its second
  // part; both add a reference.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // Defaults of the node interface.
  STDMETHODIMP Subscribe() override { return S_OK; }
  STDMETHODIMP Unsubscribe() override { return S_OK; }
  STDMETHODIMP SetParentItem(HWND tree, HTREEITEM item) override;  // not overridden
  STDMETHODIMP GetObjectKind(int image, int32_t* kind, int32_t* kind2) override;
  STDMETHODIMP CanEditData(int image, int* flag) override;     // 1
  STDMETHODIMP CanPreviewData(int image, int* flag) override;  // 0
  STDMETHODIMP OnCommand(int command, HWND tree, int32_t extra, int* handled) override;
  STDMETHODIMP_(void) DeleteThis() override { delete this; }

  // The subscriber part (its IUnknown slots forward to the node).
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t code) override;

  IKX_Subscriber* SubscriberPart() { return static_cast<IKX_Subscriber*>(this); }

  // Inserts one item (text, image, selected image, parameter) under `parent`; sorted
  // unless the text holds "Utilities" (which stays last).
  static HTREEITEM InsertTreeItem(const wchar_t* text, int image, int selectedImage, LPARAM data, HTREEITEM parent,
                                  HWND tree, int sorted);
  // Hosted mode: tells the outside shell of a change (code 8807, 8812, 8817, 8822) with
  // the caret item's path and the object's texts; the shell's answer, 1 without a shell.
  // `name`, `owner`: the object record's name and owner; `parentName`, `parentOwner`:
  // those of the record the object belongs to (8817), else null.
  int NotifyHostOfChange(int32_t code, const wchar_t* name, const wchar_t* owner, const wchar_t* parentName,
                         const wchar_t* parentOwner, HWND tree);

 protected:
  virtual ~CKXDS_DBObjectView();

  // Fields, in order.
  LONG refs_ = 1;
  IKX_DBConnection* connection_ = nullptr;  // held
  HTREEITEM categoryItem_ = nullptr;
  HWND tree_ = nullptr;
  KX_DBPainterContext* context_ = nullptr;
  int32_t caseSensitive_ = 0;     // driver item 101
  int32_t transactionalDdl_ = 0;  // driver item 132
};

}  // namespace kxdb
