// The OLE control's link container and the link set-up of a loaded object.
#include "ole/ole_links.h"

#include <string.h>
#include <wchar.h>

// Finds out whether a freshly loaded object is a link by asking for IOleLink. The interface serves
// as a test and is released at once; an object without it leaves `linkKind` as it was and skips
// the update matching.
void KXOLECONTROL::LinkSetUp() {
  IOleLink* link = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))) || !link) return;
  linkKind = 1;
  link->Release();
  MatchLinkUpdate();
}

STDMETHODIMP KXIOLEUILINKCONTAINER::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The interface is handed out by the code that holds the control, never looked up.
  if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = static_cast<IOleUILinkContainerW*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) KXIOLEUILINKCONTAINER::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) KXIOLEUILINKCONTAINER::Release() {
  // The count is kept in a local because `refs_` is gone once the object has deleted itself.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// The gate of the methods that work on the link. The caller must release the answer. A non-null
// answer also proves that `owner_` and its object exist, which UpdateLink and GetLinkSource rely
// on when they use them unchecked.
IOleLink* KXIOLEUILINKCONTAINER::LinkOf(DWORD link) const {
  if (!owner_ || link != 1 || !owner_->object || owner_->linkKind != 1) return nullptr;
  IOleLink* answer = nullptr;
  if (FAILED(owner_->object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&answer)))) return nullptr;
  return answer;
}

// The walk starts with 0 and gets 1; asked with 1 it gets 0, which ends the list.
STDMETHODIMP_(DWORD) KXIOLEUILINKCONTAINER::GetNextLink(DWORD link) { return link == 0 ? 1 : 0; }

STDMETHODIMP KXIOLEUILINKCONTAINER::SetLinkUpdateOptions(DWORD link, DWORD options) {
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  const HRESULT hr = ole->SetUpdateOptions(options);
  ole->Release();
  return hr;
}

STDMETHODIMP KXIOLEUILINKCONTAINER::GetLinkUpdateOptions(DWORD link, DWORD* options) {
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  const HRESULT hr = ole->GetUpdateOptions(options);
  ole->Release();
  return hr;
}

// Points the link at a new source. With `validate` the name is parsed and bound, to learn the
// source's class and whether it can be reached; without it a moniker is built from the text alone
// and nothing is opened. Both ways meet at the call that sets the source.
STDMETHODIMP KXIOLEUILINKCONTAINER::SetLinkSource(DWORD link, LPWSTR displayName, ULONG fileNameLength, ULONG* eaten,
                                                  BOOL validate) {
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  if (!displayName) {
    ole->Release();
    return E_INVALIDARG;
  }
  IMoniker* moniker = nullptr;
  CLSID clsid = CLSID_NULL;
  bool available = false;
  HRESULT hr = S_OK;
  if (validate) {
    IBindCtx* context = nullptr;
    ULONG used = 0;
    if (SUCCEEDED(CreateBindCtx(0, &context)) && context) {
      if (SUCCEEDED(MkParseDisplayName(context, displayName, &used, &moniker)) && moniker) {
        IOleObject* source = nullptr;
        // Binding may start the source's server. If it fails, the parsed moniker is still used,
        // with CLSID_NULL for the class.
        if (SUCCEEDED(moniker->BindToObject(context, nullptr, IID_IOleObject, reinterpret_cast<void**>(&source))) &&
            source) {
          if (SUCCEEDED(source->GetUserClassID(&clsid)) && !IsEqualCLSID(clsid, CLSID_NULL)) available = true;
          source->Release();
        }
      }
      context->Release();
    }
    // After a parse that stopped early this is the number of characters understood, so the caller
    // can point at the bad place.
    if (eaten) *eaten = used;
  } else {
    // The file part is the first `fileNameLength` characters; an item follows after its
    // separator.
    const size_t length = wcslen(displayName);
    // For C:\a.xls\Sheet1 with `fileNameLength` 8 the length is 15 and the file part 8; the item
    // begins at index 9, after the separator. A length of 0, or one not below the text's, makes
    // the whole text the file.
    const size_t filePart = fileNameLength && fileNameLength < length ? fileNameLength : length;
    wchar_t* file = static_cast<wchar_t*>(CoTaskMemAlloc((filePart + 1) * sizeof(wchar_t)));
    if (!file) {
      ole->Release();
      return E_OUTOFMEMORY;
    }
    wcsncpy(file, displayName, filePart);
    // wcsncpy writes no terminator when it copies the full count, so it is added here.
    file[filePart] = L'\0';
    hr = CreateFileMoniker(file, &moniker);
    CoTaskMemFree(file);
    // A separator with nothing after it gives no item, and the plain file moniker stays.
    if (SUCCEEDED(hr) && moniker && filePart + 1 < length) {
      IMoniker* item = nullptr;
      IMoniker* composite = nullptr;
      hr = CreateItemMoniker(L"\\", displayName + filePart + 1, &item);
      if (SUCCEEDED(hr) && item) hr = CreateGenericComposite(moniker, item, &composite);
      // The composite keeps its own references to its parts, so both can be released here.
      if (item) item->Release();
      moniker->Release();
      moniker = SUCCEEDED(hr) ? composite : nullptr;
      if (!moniker && composite) composite->Release();
    }
    if (FAILED(hr) || !moniker) {
      if (moniker) moniker->Release();
      ole->Release();
      return E_FAIL;
    }
    if (eaten) *eaten = static_cast<ULONG>(length);
  }
  // Without a moniker, which happens after a validated name could not be parsed, the link gets the
  // text itself to work with.
  hr = moniker ? ole->SetSourceMoniker(moniker, clsid) : ole->SetSourceDisplayName(displayName);
  if (moniker) moniker->Release();
  ole->Release();
  if (FAILED(hr)) return hr;
  // Raised for a source that was bound and named its class. S_FALSE below means that the source
  // was set while the flag is down.
  if (available && owner_) owner_->linkSourceAvailable = 1;
  return owner_ && owner_->linkSourceAvailable ? S_OK : S_FALSE;
}

// Reads the link's source for the dialog. The outputs are preset before the link is asked for, so
// a failure leaves nulls and zeros instead of stray values. The caller frees the strings with
// CoTaskMemFree.
STDMETHODIMP KXIOLEUILINKCONTAINER::GetLinkSource(DWORD link, LPWSTR* displayName, ULONG* fileNameLength,
                                                  LPWSTR* fullType, LPWSTR* shortType, BOOL* sourceAvailable,
                                                  BOOL* selected) {
  if (!owner_) return E_FAIL;
  if (sourceAvailable) *sourceAvailable = owner_->linkSourceAvailable ? TRUE : FALSE;
  if (selected) *selected = FALSE;
  if (displayName) *displayName = nullptr;
  if (fileNameLength) *fileNameLength = 0;
  if (fullType) *fullType = nullptr;
  if (shortType) *shortType = nullptr;
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  IMoniker* moniker = nullptr;
  HRESULT hr = ole->GetSourceMoniker(&moniker);
  if (FAILED(hr)) {
    ole->Release();
    return hr;
  }
  if (fullType) owner_->object->GetUserType(USERCLASSTYPE_FULL, fullType);
  if (shortType) owner_->object->GetUserType(USERCLASSTYPE_SHORT, shortType);
  // The length of the file part's display name: the first element of a composite.
  if (moniker && fileNameLength) {
    // `first` holds a reference of its own, so it can be swapped for the head of a composite and
    // released the same way in both cases.
    IMoniker* first = moniker;
    first->AddRef();
    IEnumMoniker* elements = nullptr;
    DWORD kind = 0;
    if (SUCCEEDED(moniker->IsSystemMoniker(&kind)) && kind == MKSYS_GENERICCOMPOSITE &&
        SUCCEEDED(moniker->Enum(TRUE, &elements)) && elements) {
      IMoniker* head = nullptr;
      if (elements->Next(1, &head, nullptr) == S_OK && head) {
        first->Release();
        first = head;
      }
      elements->Release();
    }
    IBindCtx* context = nullptr;
    LPOLESTR name = nullptr;
    // A length is given for a file moniker alone; another kind leaves it 0. A composite of
    // C:\a.xls and an item gives 8, the same split SetLinkSource takes back.
    if (SUCCEEDED(first->IsSystemMoniker(&kind)) && kind == MKSYS_FILEMONIKER &&
        SUCCEEDED(CreateBindCtx(0, &context)) && context && SUCCEEDED(first->GetDisplayName(context, nullptr, &name)) &&
        name) {
      *fileNameLength = static_cast<ULONG>(wcslen(name));
      CoTaskMemFree(name);
    }
    if (context) context->Release();
    first->Release();
  }
  if (moniker) moniker->Release();
  hr = displayName ? ole->GetSourceDisplayName(displayName) : S_OK;
  ole->Release();
  return hr;
}

// Opens the source by running a zeroed verb request on the control's object. The link number is
// not looked at.
STDMETHODIMP KXIOLEUILINKCONTAINER::OpenLinkSource(DWORD) {
  if (!owner_) return E_FAIL;
  KXOLEVERBREQUEST request = {};
  owner_->DoVerb(&request);
  return S_OK;
}

// The link is fetched just to check the number and state; the update itself goes through the
// object, and is skipped when the object says it is up to date. Other success codes are turned
// into S_OK.
STDMETHODIMP KXIOLEUILINKCONTAINER::UpdateLink(DWORD link, BOOL, BOOL) {
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  ole->Release();
  if (owner_->object->IsUpToDate() == S_OK) return S_OK;
  const HRESULT hr = owner_->object->Update();
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP KXIOLEUILINKCONTAINER::CancelLink(DWORD link) {
  IOleLink* ole = LinkOf(link);
  if (!ole) return E_FAIL;
  // Clears the link's source; the control keeps its object.
  const HRESULT hr = ole->SetSourceMoniker(nullptr, CLSID_NULL);
  ole->Release();
  return hr;
}
