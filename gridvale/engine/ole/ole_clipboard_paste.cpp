// The OLE control's clipboard: what it can paste, pasting and creating from data, and
// its object put on the clipboard.
#include "ole/ole_clipboard.h"
#include "ole/ole_control.h"
#include "ole/ole_storage.h"

int32_t KXOLECONTROL::CanPaste(int32_t kind, int32_t contentsAllowed, int32_t* flag) {
  if (!flag) return 0;
  *flag = 0;
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || !data) return 0;
  const bool embed = contentsAllowed != 1 && OleQueryCreateFromData(data) == S_OK;
  const bool link = contentsAllowed != 0 && OleQueryLinkFromData(data) == S_OK;
  data->Release();
  *flag = (kind == 0 ? embed : kind == 1 ? link : embed || link) ? 1 : 0;
  return 0;
}

int32_t KXOLECONTROL::CreateFromData(IDataObject* data, int32_t link) {
  ReleaseObject();
  RefreshDesignMode();
  if (!data) return KX_OLE_FROM_DATA_FAILED;
  // OLE names the embedding formats by the numbers its clipboard registers: ask it about
  // the clipboard first, so that a drop that never met the clipboard finds them too.
  OleIsCurrentClipboard(data);
  IStorage* made = nullptr;
  if (FAILED(kxOleCreateTemporaryStorage(0, &made)) || !made) return KX_OLE_NO_STORAGE;
  storage = made;
  const HRESULT created = link ? OleCreateLinkFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                                       reinterpret_cast<void**>(&object))
                               : OleCreateFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                                                   reinterpret_cast<void**>(&object));
  if (FAILED(created) || !object) {
    object = nullptr;
    ReleaseObject();
    return KX_OLE_FROM_DATA_FAILED;
  }
  IOleLink* answersLink = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&answersLink))) && answersLink) {
    answersLink->Release();
    linkKind = 1;
  } else if (link) {
    ReleaseObject();
    return KX_OLE_NOT_A_LINK;
  }
  return Complete();
}

int32_t KXOLECONTROL::Paste(int32_t link) {
  ReleaseObject();
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || !data) return KX_OLE_NO_CLIPBOARD;
  if ((link ? OleQueryLinkFromData(data) : OleQueryCreateFromData(data)) != S_OK) {
    data->Release();
    return KX_OLE_CLIPBOARD_EMPTY;
  }
  const int32_t result = CreateFromData(data, link);
  data->Release();
  if (result != 0) return result;
  if (!link && object) object->SetHostNames(L"Gridvale", L"Gridvale");
  Announce();
  return 0;
}

int32_t KXOLECONTROL::CopyToClipboard() {
  if (!object) return KX_OLE_NO_OBJECT;
  KXOLECLIPBOARDDATAOBJECT* clipboard = roiThreadClipboardObject();
  if (!clipboard) return KX_OLE_NO_MEMORY;
  KXOLEXFEROBJ* copy = KXOLEXFEROBJ::Create(object, nullptr, nullptr, nullptr);
  if (!copy) return KX_OLE_NO_STORAGE;
  // The copy's own data object when it has one, else the transfer object's.
  IDataObject* data = nullptr;
  if (!copy->Copy() || FAILED(copy->Copy()->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data)
    copy->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
  HGLOBAL descriptor = roiObjectDescriptor(copy->Copy(), nullptr, DVASPECT_CONTENT, POINTL{0, 0}, nullptr);
  const HRESULT put = clipboard->Put(data, copy->Storage(), descriptor, 0);
  if (FAILED(put)) {
    if (data) data->Release();
    if (descriptor) GlobalFree(descriptor);
  }
  copy->Release();
  return FAILED(put) ? put : 0;
}
