// The editor base of the database painter's object details view: the interface plumbing,
// the modified flag, the property list's display flags and the change callback.
#include "base/object_editor.h"

#include "base/db_support.h"

namespace kxdb {

// Ties one editor to a connection, a publisher and a property list, any of which may be null. The
// list calls back into the editor when a row changes; the editor then sets its modified flag and
// tells the publisher's subscribers, and Save clears the flag again. The object starts with one
// reference, owned by its creator, and gives up what it holds when the last reference goes.
CKXDS_ObjectEditor::CKXDS_ObjectEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent)
    : connection_(connection), publisher_(publisher), context_(context), list_(list), parent_(parent) {
  if (connection_) connection_->AddRef();
  if (publisher_) publisher_->AddRef();
  if (list_) {
    list_->AddRef();
    list_->SetCallBack(CallBackPart());
  }
  caseSensitive_ = DriverItem(connection_, 101);
  transactionalDdl_ = DriverItem(connection_, 132);
}

CKXDS_ObjectEditor::~CKXDS_ObjectEditor() {
  if (list_) {
    // The list can outlive the editor through other references, so the callback is taken out
    // before the editor's memory goes.
    list_->SetCallBack(nullptr);
    list_->Release();
  }
  if (publisher_) publisher_->Release();
  if (connection_) connection_->Release();
}

STDMETHODIMP CKXDS_ObjectEditor::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DBObjectEditor)) {
    *object = static_cast<IKX_DBObjectEditor*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKXDS_ObjectEditor::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) CKXDS_ObjectEditor::Release() {
  // The decremented value is kept in a local because the object no longer exists after DeleteThis.
  const LONG count = InterlockedDecrement(&refs_);
  if (count == 0) {
    DeleteThis();
    return 0;
  }
  return static_cast<ULONG>(count);
}

STDMETHODIMP CKXDS_ObjectEditor::Save(void**) {
  modified_ = 0;
  return S_OK;
}

STDMETHODIMP CKXDS_ObjectEditor::IsModified(int* modified) {
  if (!modified) return E_INVALIDARG;
  *modified = modified_;
  return S_OK;
}

STDMETHODIMP CKXDS_ObjectEditor::GetListFlags(uint16_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 0;
  if (!list_) return E_FAIL;
  return list_->GetStyle(flags);
}

STDMETHODIMP CKXDS_ObjectEditor::SetListFlags(uint16_t flags) {
  if (!list_) return E_FAIL;
  return list_->SetStyle(flags);
}

STDMETHODIMP CKXDS_ObjectEditor::SetReadOnly(int readOnly) {
  KcDbTransaction* t = Transaction(connection_);
  if (!t) return E_FAIL;
  // The flag lives in the connection's transaction record, not in this editor, so it affects
  // whoever else reads that record.
  t->readOnly = readOnly ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKXDS_ObjectEditor::Clear() {
  if (!list_) return E_FAIL;
  return list_->Clear();
}

STDMETHODIMP CKXDS_ObjectEditor::OnPropertyChanged(IKX_Property*) {
  // The flag is set before the notice goes out, so a subscriber that asks IsModified while
  // handling it already gets 1.
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

STDMETHODIMP CKXDS_ObjectEditor::OnPropertyCommand(IKX_Property*, int, KX_PropertyCommand*) { return E_NOTIMPL; }

}  // namespace kxdb
