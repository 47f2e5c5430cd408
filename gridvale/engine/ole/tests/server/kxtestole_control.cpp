// KxTest.Control: an ActiveX control with a type library made in memory (a default
// dispatch interface and a default source interface), connection points for its events
// and for property changes, IOleControl and IPersistStreamInit only (its data is the
// text "Caption=kx;", the caption being "kx" until the property Caption is set); it has
// no IDataObject and its properties verb (-7) answers S_OK without showing anything. A
// stream that is not "Caption=TEXT;" (at most 256 characters) is refused. Its property
// page is KxTest.ControlPage (ISpecifyPropertyPages).
//
// At each save it writes to the log KX_TESTOLE_LOG names, one item a line:
//   UserMode=-1 or 0, DisplayName=the text (the container's ambient properties -709 and
//   -702; a failed ambient logs its HRESULT as 0x%08X);
//   EventMethod=, EventGet=: the HRESULTs of event 1 fired as a method and as a get;
//   ExtNames=: the HRESULT and both DISPIDs of the extended control's
//   GetIDsOfNames("Left", "foo"), blank-separated (the HRESULT of GetExtendedControl
//   alone when the container gives none).
#include "kxtestole_control.h"

#include "kxtestole_page.h"
#include "kxtestole_shared.h"

#include <ocidl.h>
#include <olectl.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

// kControlId below spells the same value as text for the registry, so the two must change
// together; otherwise the registered class and the one reported by GetUserClassID would differ.
const CLSID kKxTestControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};

namespace {

// The library and its two interfaces differ from the class only in the last byte (C3, C4 and C5
// against C1). kEventInterface goes both into the type information and into FindConnectionPoint,
// because a container reads it from the first and asks for it at the second.
const GUID kLibrary = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC3}};
const IID kDefaultInterface = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC4}};
const IID kEventInterface = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC5}};
const wchar_t kControlId[] = L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}";
const wchar_t kControlProgId[] = L"KxTest.Control";
const wchar_t kControlUserType[] = L"KX Test Control";
const char kSavedHead[] = "Caption=";
// Counts the narrowed caption without its head and ';'. Invoke refuses a longer text, and Load
// uses the value to bound its reading.
constexpr size_t kCaptionMost = 256;

// Raised by the constructor of Control and lowered by its destructor, with interlocked calls so
// that the count stays right across threads.
LONG live = 0;

// Opening and closing the file for each line lets other code append to the same log between two
// calls. Mode "ab" writes at the end and keeps the line break a single byte. When the variable is
// unset or empty, or the file cannot be opened, the line is dropped, and no caller learns of it.
void log(const std::string& line) {
  char path[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("KX_TESTOLE_LOG", path, MAX_PATH) || !path[0]) return;
  if (FILE* f = fopen(path, "ab")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

std::string hex(HRESULT value) {
  char text[16];
  // Ten characters and the closing null fit the 16 bytes: E_NOINTERFACE gives "0x80004002", and
  // the DISPID -1 gives "0xFFFFFFFF".
  snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Each UTF-16 unit from 128 up becomes one '?', so "Grün" gives "Gr?n". A null pointer, which is a
// valid empty BSTR, gives an empty string.
std::string narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

// The class's type information: a coclass with a default dispatch interface and a
// default source interface whose method 1 is its one event.
ITypeInfo* makeClassInfo() {
  // The library is used only in memory: SaveAllChanges is not called, so the file name is just a
  // required argument. Each call builds a new library.
  ICreateTypeLib2* library = nullptr;
  if (FAILED(CreateTypeLib2(SYS_WIN32, L"kxtestcontrol.tlb", &library))) return nullptr;
  library->SetGuid(kLibrary);
  library->SetName(const_cast<LPOLESTR>(L"KxTestControlLib"));
  library->SetVersion(1, 0);
  ITypeLib* standard = nullptr;
  ITypeInfo* dispatch = nullptr;
  // stdole2.tlb supplies the description of IDispatch, the base of both dispatch interfaces. The
  // second call can fail with the library already loaded, hence the check on standard before its
  // release.
  if (FAILED(LoadTypeLib(L"stdole2.tlb", &standard)) || FAILED(standard->GetTypeInfoOfGuid(IID_IDispatch, &dispatch))) {
    if (standard) standard->Release();
    library->Release();
    return nullptr;
  }
  // Returns a reference that the caller must release, or null. QueryInterface takes that reference
  // before made is released.
  auto makeInterface = [&](const wchar_t* name, const IID& iid, bool withEvent) -> ITypeInfo* {
    ICreateTypeInfo* made = nullptr;
    if (FAILED(library->CreateTypeInfo(const_cast<LPOLESTR>(name), TKIND_DISPATCH, &made))) return nullptr;
    made->SetGuid(iid);
    HREFTYPE base = 0;
    // A type refers to another only through a handle of its own: AddRefTypeInfo makes the handle,
    // and AddImplType places it at index 0 as the base interface.
    made->AddRefTypeInfo(dispatch, &base);
    made->AddImplType(0, base);
    if (withEvent) {
      // The zeroed fields already say that there are no parameters. LogContainer fires DISPID 1 at
      // the sink, so memid and that call must change together.
      FUNCDESC function = {};
      function.memid = 1;
      function.funckind = FUNC_DISPATCH;
      function.invkind = INVOKE_FUNC;
      function.callconv = CC_STDCALL;
      function.elemdescFunc.tdesc.vt = VT_VOID;
      made->AddFuncDesc(0, &function);
      LPOLESTR names[] = {const_cast<LPOLESTR>(L"Changed")};
      made->SetFuncAndParamNames(0, names, 1);
    }
    made->LayOut();
    ITypeInfo* info = nullptr;
    made->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&info));
    made->Release();
    return info;
  };
  ITypeInfo* main = makeInterface(L"DKxTestControl", kDefaultInterface, false);
  ITypeInfo* events = makeInterface(L"DKxTestControlEvents", kEventInterface, true);
  ITypeInfo* result = nullptr;
  ICreateTypeInfo* made = nullptr;
  // The coclass refers to both interfaces, so they have to exist first. If a step fails, result
  // stays null and the releases below still free what was made.
  if (main && events &&
      SUCCEEDED(library->CreateTypeInfo(const_cast<LPOLESTR>(L"KxTestControl"), TKIND_COCLASS, &made))) {
    made->SetGuid(kKxTestControlClass);
    HREFTYPE first = 0, second = 0;
    made->AddRefTypeInfo(main, &first);
    made->AddImplType(0, first);
    // Containers choose by these flags: index 0, default alone, is the interface they call; index
    // 1, default and source, is the one the control calls and the container implements as its
    // event sink.
    made->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT);
    made->AddRefTypeInfo(events, &second);
    made->AddImplType(1, second);
    made->SetImplTypeFlags(1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    made->LayOut();
    made->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&result));
    made->Release();
  }
  if (main) main->Release();
  if (events) events->Release();
  dispatch->Release();
  standard->Release();
  library->Release();
  return result;
}

// One connection point with one sink at most (cookie 1).
class Point final : public IConnectionPoint {
 public:
  // The owner is held without a reference. The point is a member of the control and lives exactly
  // as long, while a counted pointer would keep the control alive for ever.
  Point(IConnectionPointContainer* owner, const IID& iid) : owner_(owner), iid_(iid) {}
  ~Point() {
    if (sink_) sink_->Release();
  }
  IUnknown* Sink() const { return sink_; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  // The point has no count of its own: a reference to it is one to the control, so a container
  // that holds just the point keeps the whole control alive.
  STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* out) override {
    if (!out) return E_POINTER;
    *out = iid_;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override {
    if (!out) return E_POINTER;
    *out = owner_;
    owner_->AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    // A second sink is refused until Unadvise frees the place, which is why a constant cookie is
    // enough.
    if (sink_) return CONNECT_E_ADVISELIMIT;
    IUnknown* asked = nullptr;
    // The sink must answer this point's own interface, not merely IUnknown. The reference gained
    // here is kept in sink_ until Unadvise or the destructor releases it.
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&asked))) || !asked) return CONNECT_E_CANNOTCONNECT;
    sink_ = asked;
    *cookie = 1;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    if (cookie != 1 || !sink_) return CONNECT_E_NOCONNECTION;
    sink_->Release();
    sink_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  IConnectionPointContainer* owner_;
  IID iid_;
  IUnknown* sink_ = nullptr;
};

// One reference count serves the eight interfaces and both connection points. The saved state is
// caption_, with dirty_ telling whether it needs saving; site_ is the way to the container,
// through which the logging methods ask their questions.
class Control final : public IOleObject,
                      public IOleControl,
                      public IViewObject2,
                      public IPersistStreamInit,
                      public IProvideClassInfo,
                      public IConnectionPointContainer,
                      public ISpecifyPropertyPages,
                      public IDispatch {
 public:
  Control() { InterlockedIncrement(&live); }
  ~Control() {
    if (site_) site_->Release();
    if (adviseHolder_) adviseHolder_->Release();
    if (viewSink_) viewSink_->Release();
    InterlockedDecrement(&live);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each base has its own pointer, so the casts decide which method table the caller gets. COM
    // compares objects by their IUnknown pointer, so that query must give the same one each time,
    // here that of IOleObject.
    if (iid == IID_IUnknown || iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleControl) *out = static_cast<IOleControl*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2) *out = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersistStreamInit || iid == IID_IPersist) *out = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IProvideClassInfo) *out = static_cast<IProvideClassInfo*>(this);
    else if (iid == IID_IConnectionPointContainer) *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_ISpecifyPropertyPages) *out = static_cast<ISpecifyPropertyPages*>(this);
    else if (iid == IID_IDispatch || iid == kDefaultInterface) *out = static_cast<IDispatch*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local variable because refs_ no longer exists after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference. Null just lets go of the site.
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
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
    // Other verbs, such as OLEIVERB_INPLACEACTIVATE, get E_NOTIMPL. The three accepted ones have
    // no effect here beyond their S_OK.
    return verb == OLEIVERB_PROPERTIES || verb == OLEIVERB_SHOW || verb == OLEIVERB_PRIMARY ? S_OK : E_NOTIMPL;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override {
    if (out) *out = nullptr;
    return OLEOBJ_E_NOVERBS;
  }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = kKxTestControlClass;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* out) override { return kxTestCopyText(kControlUserType, out); }
  // One size serves all aspects: the aspect is ignored here and in both GetExtent methods.
  STDMETHODIMP SetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    extent_ = *size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
    // The holder is made on first use and then keeps the sinks and their cookies. Before that,
    // Unadvise has nothing to look in and answers OLE_E_NOCONNECTION.
    if (!adviseHolder_ && FAILED(CreateOleAdviseHolder(&adviseHolder_))) return E_OUTOFMEMORY;
    return adviseHolder_->Advise(sink, cookie);
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
  }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  // OLEMISC_SETCLIENTSITEFIRST asks the container to call SetClientSite before Load or InitNew, so
  // that the site is there from the start.
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_RECOMPOSEONRESIZE | OLEMISC_ACTIVATEWHENVISIBLE;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override {
    if (!info) return E_POINTER;
    info->cb = sizeof(CONTROLINFO);
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  STDMETHODIMP OnMnemonic(MSG*) override { return S_OK; }
  // A change of the ambient user mode is logged with the mode the container now answers.
  STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override {
    if (dispid != DISPID_AMBIENT_USERMODE) return S_OK;
    IDispatch* ambient = nullptr;
    // Ambient properties are read through the IDispatch of the client site. Without a site, or
    // without that interface, ambient stays null and E_NOINTERFACE is logged.
    if (site_) site_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient));
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none = {};
    const HRESULT hr = ambient
                           ? ambient->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)
                           : E_NOINTERFACE;
    if (ambient) ambient->Release();
    // VARIANT_TRUE is the number -1, so true is logged as "-1" and false as "0". An answer of
    // another type logs the HRESULT, which is then a success code such as 0x00000000.
    log(FAILED(hr) || value.vt != VT_BOOL ? "AmbientChange UserMode=" + hex(hr)
                                          : "AmbientChange UserMode=" + std::to_string(value.boolVal));
    VariantClear(&value);
    return S_OK;
  }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // IViewObject2: a control draws nothing of its own.
  STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECTL, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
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
  // There is room for one sink: a new one replaces the old, and null removes it. AddRef comes
  // before Release for the case that the same sink is set twice.
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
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
  // The two-argument overload from IOleObject does the work, so both interfaces report the same
  // size.
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size) override { return GetExtent(0, size); }

  // IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* out) override { return GetUserClassID(out); }
  STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  // The caption changes only after the whole text has been read and its head checked, so a refused
  // stream leaves caption_ and dirty_ as they were. For "Caption=kx;" the loop gathers
  // "Caption=kx", the head matches and "kx" remains.
  STDMETHODIMP Load(LPSTREAM stream) override {
    if (!stream) return E_POINTER;
    // The head, the caption and its ';', read a byte at a time up to the ';'.
    std::string text;
    for (;;) {
      char c = 0;
      ULONG read = 0;
      // Reading single bytes leaves the stream right behind the ';', so data that the container
      // stored after it is not consumed.
      const HRESULT hr = stream->Read(&c, 1, &read);
      if (FAILED(hr)) return hr;
      // A read of no bytes means that the stream ended before a ';'. The size test ends the loop
      // on a stream that goes on without one.
      if (read != 1 || text.size() > kCaptionMost + sizeof(kSavedHead)) return E_FAIL;
      if (c == ';') break;
      text += c;
    }
    // sizeof counts the closing null, so the head is 9 - 1 = 8 characters long. A shorter text
    // compares as different too, so substr is reached only with 8 characters or more.
    if (text.compare(0, sizeof(kSavedHead) - 1, kSavedHead) != 0) return E_FAIL;
    caption_ = text.substr(sizeof(kSavedHead) - 1);
    dirty_ = false;
    return S_OK;
  }
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override {
    if (!stream) return E_POINTER;
    const std::string text = kSavedHead + caption_ + ";";
    const HRESULT hr = stream->Write(text.data(), static_cast<ULONG>(text.size()), nullptr);
    // The control stays dirty when the write fails, or when the container does not ask to clear
    // the mark, as when it saves a copy.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    // The log is written even after a failed write, and hr is left alone, so the container's
    // answers cannot change the result of the save.
    LogContainer();
    return hr;
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
    if (!size) return E_POINTER;
    // The null counted by sizeof makes up for the ';' that Save adds: for "kx" 9 + 2 = 11, the
    // length of "Caption=kx;".
    size->QuadPart = sizeof(kSavedHead) + caption_.size();
    return S_OK;
  }
  // A new control counts as changed, so a container that asks IsDirty saves it even though no
  // property has been set.
  STDMETHODIMP InitNew() override {
    dirty_ = true;
    return S_OK;
  }

  // IProvideClassInfo
  STDMETHODIMP GetClassInfo(ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = makeClassInfo();
    return *out ? S_OK : TYPE_E_CANTLOADLIBRARY;
  }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    Point* point = iid == kEventInterface ? &events_ : iid == IID_IPropertyNotifySink ? &properties_ : nullptr;
    if (!point) return CONNECT_E_NOCONNECTION;
    point->AddRef();
    *out = point;
    return S_OK;
  }

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override {
    if (!pages) return E_POINTER;
    // The array passes to the caller, who frees it with CoTaskMemFree, so it has to come from the
    // COM allocator. On failure cElems is 0, so that nobody reads the null array.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) {
      pages->cElems = 0;
      return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = kKxTestControlPageClass;
    return S_OK;
  }

  // IDispatch: the property Caption (DISPID_CAPTION), a text of at most 256 characters.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return DISP_E_BADINDEX;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      // Only the first name can be a member; later ones would be its parameters, and Caption has
      // none. {"Caption", "x"} gives DISPID_CAPTION and DISPID_UNKNOWN with DISP_E_UNKNOWNNAME.
      // The loop goes on after an unknown name so that each id gets a value.
      ids[i] = i == 0 && names[0] && _wcsicmp(names[0], L"Caption") == 0 ? DISPID_CAPTION : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id != DISPID_CAPTION) return DISP_E_MEMBERNOTFOUND;
    // The flags are tested as bits because a caller may combine them, for example DISPATCH_METHOD
    // with DISPATCH_PROPERTYGET.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      VARIANT text;
      VariantInit(&text);
      // Converting into a copy leaves the caller's argument untouched and accepts other types as
      // well: the number 5 becomes the caption "5".
      if (FAILED(VariantChangeType(&text, &params->rgvarg[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
      const std::string given = narrow(text.bstrVal);
      VariantClear(&text);
      // A ';' would end the saved text early: Load would read "a;b" back as "a". Nothing has been
      // stored yet, so a refused value keeps the old caption.
      if (given.size() > kCaptionMost || given.find(';') != std::string::npos) return E_INVALIDARG;
      caption_ = given;
      dirty_ = true;
      return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    // The caller may pass an uninitialised VARIANT, so it is initialised, not cleared;
    // VariantClear could try to free whatever its bytes seem to name.
    VariantInit(result);
    const std::wstring wide(caption_.begin(), caption_.end());
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(wide.c_str());
    return result->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // What the container answers: its ambients, its event sink and its extended control.
  void LogContainer() {
    IDispatch* ambient = nullptr;
    if (site_) site_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient));
    // Each ambient gives one line, whatever the answer: an HRESULT on failure, a number, a text,
    // or "vt" and the type for anything else, so a VT_I4 answer gives "vt3".
    for (const auto& [dispid, name] : {std::pair<DISPID, const char*>{DISPID_AMBIENT_USERMODE, "UserMode="},
                                       std::pair<DISPID, const char*>{DISPID_AMBIENT_DISPLAYNAME, "DisplayName="}}) {
      VARIANT value;
      VariantInit(&value);
      DISPPARAMS none = {};
      const HRESULT hr =
          ambient ? ambient->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)
                  : E_NOINTERFACE;
      if (FAILED(hr)) log(std::string(name) + hex(hr));
      else if (value.vt == VT_BOOL) log(std::string(name) + std::to_string(value.boolVal));
      else if (value.vt == VT_BSTR) log(std::string(name) + narrow(value.bstrVal));
      else log(std::string(name) + "vt" + std::to_string(value.vt));
      VariantClear(&value);
    }
    if (ambient) ambient->Release();
    IDispatch* sink = nullptr;
    if (events_.Sink()) events_.Sink()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink));
    // The same DISPID is fired with both flags, so the log shows whether the sink treats a method
    // call and a property get differently. Without a usable sink both lines show
    // CONNECT_E_NOCONNECTION.
    for (const auto& [flags, name] : {std::pair<WORD, const char*>{DISPATCH_METHOD, "EventMethod="},
                                      std::pair<WORD, const char*>{DISPATCH_PROPERTYGET, "EventGet="}}) {
      DISPPARAMS none = {};
      VARIANT result;
      VariantInit(&result);
      log(std::string(name) +
          hex(sink ? sink->Invoke(1, IID_NULL, 0, flags, &none, &result, nullptr, nullptr) : CONNECT_E_NOCONNECTION));
    }
    if (sink) sink->Release();
    IOleControlSite* controlSite = nullptr;
    IDispatch* extended = nullptr;
    HRESULT hr =
        site_ ? site_->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&controlSite)) : E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = controlSite->GetExtendedControl(&extended);
    if (controlSite) controlSite->Release();
    // A success that brings no object is logged as E_POINTER, so it cannot be mistaken for an
    // extended control that was found.
    if (FAILED(hr) || !extended) {
      log("ExtNames=" + hex(FAILED(hr) ? hr : E_POINTER));
      return;
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Left"), const_cast<LPOLESTR>(L"foo")};
    // An id that the container leaves untouched is logged as 0x00000000, which tells it from
    // DISPID_UNKNOWN, logged as 0xFFFFFFFF.
    DISPID ids[2] = {0, 0};
    hr = extended->GetIDsOfNames(IID_NULL, names, 2, 0, ids);
    extended->Release();
    log("ExtNames=" + hex(hr) + " " + hex(ids[0]) + " " + hex(ids[1]));
  }

  // Starts at 1: the creator owns the first reference and has to release it.
  LONG refs_ = 1;
  bool dirty_ = false;
  std::string caption_ = "kx";
  // In HIMETRIC units of 0.01 mm, as IOleObject measures: 25.4 mm by 12.7 mm, or 1 inch by half an
  // inch, until SetExtent replaces it.
  SIZEL extent_ = {2540, 1270};
  IOleClientSite* site_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  Point events_{this, kEventInterface};
  Point properties_{this, IID_IPropertyNotifySink};
};

KxTestFactory<Control, IOleObject> factory;

}  // namespace

HRESULT kxTestControlClassObject(REFIID iid, void** out) { return factory.QueryInterface(iid, out); }

bool kxTestControlRegister(const wchar_t* serverPath) {
  // The first failing step ends the chain, so false can mean that earlier entries are already
  // written. The Control subkey marks the class as an ActiveX control.
  return kxTestRegisterClass(kControlId, kControlUserType, kControlProgId) &&
         kxTestRegisterInproc(kControlId, serverPath) &&
         kxTestSetValue(kxTestClassKey(kControlId) + L"\\Control", nullptr, L"") &&
         kxTestControlPageRegister(serverPath);
}

void kxTestControlUnregister() {
  kxTestUnregisterClass(kControlId, kControlProgId);
  kxTestControlPageUnregister();
}

// Exchanges 0 for 0 at most, so the count never changes; the call serves as an atomic read.
LONG kxTestControlsLive() { return InterlockedCompareExchange(&live, 0, 0); }
