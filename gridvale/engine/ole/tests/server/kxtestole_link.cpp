// KxTest.Link {6B1F3A10-2C4D-4E5F-9A01-0000000000A1}: an object that also answers
// IOleLink. Its source moniker is a file moniker on C:\kxtest\link.txt, or the moniker
// set since; its storage keeps the source's display name in a "Link" stream (UTF-16 with
// its terminator), so a loaded object names the source it was saved with. It fills the
// rectangle it is drawn into with COLORREF 0x0000A000 and reports "KX Test Link".
#include "kxtestole_link.h"

#include <olectl.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

#include "kxtestole_shared.h"

// An in-process OLE object that answers as a link without ever binding to its source. The source
// is held as text in source_, which Load and Save carry through the storage, and also as moniker_
// while a moniker a caller set still stands. GetSourceMoniker hands back that moniker, or else
// builds a file moniker from the text. Drawing never looks at the source: it fills the given
// rectangle with one colour. Instances come from the static linkFactory with a count of one and
// are counted in liveLinks for the whole of their life.
const CLSID kKxTestLinkClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1}};

namespace {

// The text form of kKxTestLinkClass. The registry keys are built from this one and activation
// compares the binary one, so the two must change together.
const wchar_t kLinkId[] = L"{6B1F3A10-2C4D-4E5F-9A01-0000000000A1}";
const wchar_t kLinkProgId[] = L"KxTest.Link";
const wchar_t kLinkUserType[] = L"KX Test Link";
const wchar_t kDefaultSource[] = L"C:\\kxtest\\link.txt";
constexpr COLORREF kLinkColor = 0x0000A000;

// Raised by the constructor and lowered by the destructor of Link. The static factory is not
// counted, and as it has no onLock its LockServer leaves no trace here either.
LONG liveLinks = 0;

class Link final : public IOleObject, public IOleLink, public IViewObject2, public IPersistStorage {
 public:
  Link() { InterlockedIncrement(&liveLinks); }
  // Gives back the references the setters took. Release runs it when the last reference goes.
  ~Link() {
    if (site_) site_->Release();
    if (viewSink_) viewSink_->Release();
    if (adviseHolder_) adviseHolder_->Release();
    if (moniker_) moniker_->Release();
    InterlockedDecrement(&liveLinks);
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each base carries its own IUnknown, so IUnknown is answered through the IOleObject base
    // every time: COM compares that pointer to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleLink) *out = static_cast<IOleLink*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2) *out = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersistStorage || iid == IID_IPersist) *out = static_cast<IPersistStorage*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    // The new site is counted before the old one is released, so setting the same site again
    // cannot drop its last reference. Null just clears it.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** out) override {
    if (!out) return E_POINTER;
    *out = site_;
    if (site_) site_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override { return S_OK; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  // Every verb succeeds and does nothing, so activating the link shows no window.
  STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override { return OleRegEnumVerbs(kKxTestLinkClass, out); }
  // Only counts the call: IsUpToDate answers S_FALSE on a new object and S_OK from the first
  // Update on.
  STDMETHODIMP Update() override {
    ++updates_;
    return S_OK;
  }
  STDMETHODIMP IsUpToDate() override { return updates_ ? S_OK : S_FALSE; }
  STDMETHODIMP GetUserClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = kKxTestLinkClass;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD kind, LPOLESTR* out) override {
    return kxTestCopyText(kind == USERCLASSTYPE_SHORT ? L"Link" : kLinkUserType, out);
  }
  STDMETHODIMP SetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    // The aspect is ignored. Both GetExtent methods, the object's and the view's, answer with this
    // one size.
    extent_ = *size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
    // The holder is made at the first Advise. Before that Unadvise has no connection to find and
    // answers OLE_E_NOCONNECTION.
    if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(&adviseHolder_))) return E_OUTOFMEMORY;
    return adviseHolder_->Advise(sink, cookie);
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
  }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return adviseHolder_ ? adviseHolder_->EnumAdvise(out) : E_NOTIMPL;
  }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_ISLINKOBJECT;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleLink
  STDMETHODIMP SetUpdateOptions(DWORD options) override {
    if (options != OLEUPDATE_ALWAYS && options != OLEUPDATE_ONCALL) return E_INVALIDARG;
    updateOptions_ = options;
    return S_OK;
  }
  STDMETHODIMP GetUpdateOptions(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = updateOptions_;
    return S_OK;
  }
  // Sets moniker_ only after its display name has been stored in source_, so a held moniker comes
  // with its own text. A null moniker leaves no source, and both source getters then answer
  // MK_E_NOOBJECT.
  STDMETHODIMP SetSourceMoniker(IMoniker* moniker, REFCLSID) override {
    if (moniker_) moniker_->Release();
    moniker_ = nullptr;
    if (!moniker) {
      source_.clear();
      return S_OK;
    }
    LPOLESTR name = nullptr;
    IBindCtx* context = nullptr;
    HRESULT hr = CreateBindCtx(0, &context);
    if (SUCCEEDED(hr)) hr = moniker->GetDisplayName(context, nullptr, &name);
    if (context) context->Release();
    // A success that brings no name is turned into E_FAIL, so the caller does not take it for a
    // source that was set.
    if (FAILED(hr) || !name) return FAILED(hr) ? hr : E_FAIL;
    source_ = name;
    CoTaskMemFree(name);
    moniker->AddRef();
    if (moniker_) moniker_->Release();
    moniker_ = moniker;
    return S_OK;
  }
  STDMETHODIMP GetSourceMoniker(IMoniker** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (source_.empty()) return MK_E_NOOBJECT;
    // The caller's own moniker goes first because it need not be a file moniker, while the text
    // can only be turned into one.
    if (moniker_) {
      moniker_->AddRef();
      *out = moniker_;
      return S_OK;
    }
    return CreateFileMoniker(source_.c_str(), out);
  }
  STDMETHODIMP SetSourceDisplayName(LPCOLESTR name) override {
    // A held moniker would win over the new text in GetSourceMoniker, so it is dropped here.
    if (moniker_) moniker_->Release();
    moniker_ = nullptr;
    source_ = name ? name : L"";
    return S_OK;
  }
  STDMETHODIMP GetSourceDisplayName(LPOLESTR* out) override {
    if (source_.empty()) {
      if (out) *out = nullptr;
      return MK_E_NOOBJECT;
    }
    return kxTestCopyText(source_.c_str(), out);
  }
  STDMETHODIMP BindToSource(DWORD, IBindCtx*) override { return MK_E_NOOBJECT; }
  STDMETHODIMP BindIfRunning() override { return S_OK; }
  STDMETHODIMP GetBoundSource(IUnknown** out) override {
    if (out) *out = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP UnbindSource() override { return S_OK; }
  // Both interfaces share one counter, so an update through either makes IsUpToDate answer S_OK.
  STDMETHODIMP Update(IBindCtx*) override { return Update(); }

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    const RECT box = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    HBRUSH brush = CreateSolidBrush(kLinkColor);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD* out) override {
    if (out) *out = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
    // One sink is held at a time; a new one takes the place of the old, and null removes it.
    if (sink) sink->AddRef();
    if (viewSink_) viewSink_->Release();
    viewSink_ = sink;
    return S_OK;
  }
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    if (aspects) *aspects = DVASPECT_CONTENT;
    if (flags) *flags = 0;
    if (sink) {
      *sink = viewSink_;
      if (viewSink_) viewSink_->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }

  // IPersistStorage
  STDMETHODIMP GetClassID(CLSID* out) override { return GetUserClassID(out); }
  STDMETHODIMP IsDirty() override { return S_OK; }
  STDMETHODIMP InitNew(IStorage*) override {
    source_ = kDefaultSource;
    return S_OK;
  }
  STDMETHODIMP Load(IStorage* storage) override {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    // Streams of a compound file must be opened for exclusive sharing. When there is no such
    // stream the call's result is returned and source_ stays as it was.
    HRESULT hr = storage->OpenStream(L"Link", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    wchar_t text[512] = {};
    ULONG read = 0;
    // One character of the zeroed buffer is held back, so the text ends in a terminator whatever
    // the stream holds: 1024 - 2 = 1022 bytes, or 511 characters at most.
    hr = stream->Read(text, sizeof(text) - sizeof(wchar_t), &read);
    stream->Release();
    if (FAILED(hr)) return STG_E_READFAULT;
    source_ = text;
    return S_OK;
  }
  STDMETHODIMP Save(IStorage* storage, BOOL) override {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    // STGM_CREATE replaces a stream of an earlier save, so a shorter name leaves no tail of a
    // longer one.
    HRESULT hr = storage->CreateStream(L"Link", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    // The size counts the terminator: the default source has 18 characters and is written as 19 *
    // 2 = 38 bytes.
    hr = stream->Write(source_.c_str(), static_cast<ULONG>((source_.size() + 1) * sizeof(wchar_t)), nullptr);
    stream->Release();
    return hr;
  }
  STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
  STDMETHODIMP HandsOffStorage() override { return S_OK; }

 private:
  // Starts at the creator's reference, which the factory releases after its QueryInterface. If
  // that query fails, the release deletes the object.
  LONG refs_ = 1;
  std::wstring source_ = kDefaultSource;
  DWORD updateOptions_ = OLEUPDATE_ALWAYS;
  int updates_ = 0;
  // In HIMETRIC units of 0.01 mm: 2540 is 25.4 mm, one inch each way.
  SIZEL extent_ = {2540, 2540};
  IOleClientSite* site_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  IMoniker* moniker_ = nullptr;  // the moniker last set, or none
};

KxTestFactory<Link, IOleObject> linkFactory;

}  // namespace

HRESULT KxTestLinkClassObject(REFIID iid, void** out) { return linkFactory.QueryInterface(iid, out); }

LONG KxTestLiveLinks() { return liveLinks; }

// Stops at the first value that cannot be written; keys made before it stay until
// KxTestUnregisterLink removes them.
bool KxTestRegisterLink(const wchar_t* path) {
  return kxTestRegisterClass(kLinkId, kLinkUserType, kLinkProgId) && kxTestRegisterInproc(kLinkId, path);
}

void KxTestUnregisterLink() { kxTestUnregisterClass(kLinkId, kLinkProgId); }
