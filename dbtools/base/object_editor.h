// The base of every property editor of the database painter's object details view: the
// connection, publisher and property list it works with, the modified flag, and the
// property-list callback that marks the editor modified and publishes 323.
#pragma once

#include <windows.h>

#include "kxdbtools/kxdbtools.h"

namespace kxdb {

class CKXDS_ObjectEditor : public IKX_DBTableEditor, public IKX_PropertyCallBack {
 public:
  // Holds the connection, the publisher and the list; registers the callback part with the
  // list; reads driver items 101 and 132.
  CKXDS_ObjectEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                     IKX_Publisher* publisher, HWND parent);

  // IUnknown: IUnknown and IKX_DBObjectEditor give the editor, IKX_PropertyCallBack its
  // second part.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // Defaults of the editor interface (GetTitle and Load have none).
  STDMETHODIMP LoadNew(const KX_DBNotice*) override { return E_NOTIMPL; }
  STDMETHODIMP Save(void** record) override;  // clears the modified flag
  STDMETHODIMP SetSubKind(int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP IsModified(int* modified) override;
  STDMETHODIMP Reserved(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
  STDMETHODIMP GetListFlags(uint16_t* flags) override;
  STDMETHODIMP SetListFlags(uint16_t flags) override;
  STDMETHODIMP SetReadOnly(int readOnly) override;  // the transaction's read-only byte
  STDMETHODIMP_(void) DeleteThis() override { delete this; }
  STDMETHODIMP Clear() override;  // clears the property list
  STDMETHODIMP Fill(void*) override { return E_NOTIMPL; }

  // The callback part: a change sets the modified flag and publishes 323.
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override;
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property*) override { return S_OK; }
  STDMETHODIMP GetExpression(IKX_Property*, IUnknown**) override { return E_NOTIMPL; }

  IKX_PropertyCallBack* CallBackPart() { return static_cast<IKX_PropertyCallBack*>(this); }

 protected:
  virtual ~CKXDS_ObjectEditor();

  // Fields, in order.
  IKX_DBConnection* connection_ = nullptr;  // held
  IKX_Publisher* publisher_ = nullptr;      // held
  KX_DBPainterContext* context_ = nullptr;
  IKX_PropertyList* list_ = nullptr;  // held
  int32_t modified_ = 0;
  HWND parent_ = nullptr;
  int32_t transactionalDdl_ = 0;  // driver item 132
  int32_t caseSensitive_ = 0;     // driver item 101
  LONG refs_ = 1;
};

}  // namespace kxdb
