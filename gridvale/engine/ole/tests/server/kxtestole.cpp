// kxtestole.dll: a small in-process OLE server for the container's tests.
//
// KxTest.Drawing {6B1F3A10-2C4D-4E5F-9A01-0000000000D1} is an embeddable object
// (IOleObject, IViewObject2, IDataObject, IPersistStorage) with misc status 0 that fills
// the rectangle it is drawn into with one colour, COLORREF 0x000080FF when new. Its
// storage holds the colour in a "Contents" stream (four bytes, little-endian). SetData of
// CF_TEXT is taken: a text "#RRGGBB" changes the colour. DoVerb answers S_OK but for
// verbs 5, 6 and 7; verb 14 turns the drawing green (0x0000FF00) and saves it through
// its client site, as a user's edit and save in the server do, and verb 15 does the same
// once the verb has returned (from a thread timer, a save the user makes later in the
// server's window). KxTestLastVerb tells the last verb asked for. Every SetData on global
// memory is logged to the file KX_TESTOLE_LOG names: "SetData F BYTES". DllRegisterServer
// registers the class and its ProgID under HKEY_CLASSES_ROOT, DllUnregisterServer
// removes them.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <new>

#include "kxtestole_control.h"
#include "kxtestole_inplace.h"
#include "kxtestole_link.h"
#include "kxtestole_page.h"
#include "kxtestole_shared.h"

namespace {

// Serves the drawing class from one static factory and passes requests for the control, its page
// and the link class on to their own helpers. A drawing's lasting content is a single colour:
// InitNew, Load, SetData and the saving verbs set it, Draw fills with it and Save writes it.
// Saving verbs go through the client site, so SetClientSite has to come before them for anything
// to be stored. In-place work belongs to an inner object that holds a pointer to the same colour
// and is offered each verb first. Counts of objects and locks, shared by the whole module, decide
// when the DLL may unload.
const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
// The same class id as kDrawingClass, as text for the registry. The two must change together, or
// COM would load this DLL for an id that DllGetClassObject turns down.
const wchar_t kDrawingId[] = L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}";
const wchar_t kDrawingProgId[] = L"KxTest.Drawing";
const wchar_t kDrawingUserType[] = L"KX Test Drawing";
// A COLORREF holds red in its low byte, so this is red 255, green 128, blue 0.
constexpr COLORREF kNewColor = 0x000080FF;
constexpr LONG kFaultingVerb = 13;
constexpr LONG kSavingVerb = 14;
constexpr LONG kLaterSavingVerb = 15;
constexpr COLORREF kSavedColor = 0x0000FF00;

// Set in DllMain; DllRegisterServer needs it to find the path of this DLL.
HMODULE module = nullptr;
LONG liveObjects = 0;
LONG serverLocks = 0;
LONG lastVerb = 0x7FFFFFFF;  // none yet
// Keeps the rectangle of an earlier verb when a later one comes without any.
RECT lastVerbRect = {};

// One line of the log KX_TESTOLE_LOG names (nothing without it), in UTF-8.
void logLine(const char* text) {
  wchar_t path[MAX_PATH] = {};
  // Read again for each line, so a host can start, change or stop the log while the server stays
  // loaded.
  if (!GetEnvironmentVariableW(L"KX_TESTOLE_LOG", path, MAX_PATH) || !path[0]) return;
  // Opened and closed for each line, so the lines already written survive a server fault. Binary
  // mode keeps the line end a single \n.
  if (FILE* log = _wfopen(path, L"ab")) {
    fprintf(log, "%s\n", text);
    fclose(log);
  }
}

// "SetData F BYTES": the format number, then the bytes up to the first NUL (or the end of
// the block), with tab, carriage return and line feed escaped.
void logSetData(CLIPFORMAT format, HGLOBAL handle) {
  char line[600];
  int at = snprintf(line, sizeof line, "SetData %u ", static_cast<unsigned>(format));
  const SIZE_T size = GlobalSize(handle);
  if (const char* bytes = static_cast<const char*>(GlobalLock(handle))) {
    // The limit leaves room for a two-character escape and the closing NUL: from 589 an escape
    // ends at 591, well inside the 600 bytes. Longer data is cut there.
    for (SIZE_T i = 0; i < size && bytes[i] && at < 590; ++i) {
      const char c = bytes[i];
      // A tab is logged as a backslash and a t, so one SetData stays on one line of the log
      // whatever line breaks its text holds.
      const char* escaped = c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : nullptr;
      if (escaped) {
        line[at++] = escaped[0];
        line[at++] = escaped[1];
      } else {
        line[at++] = c;
      }
    }
    GlobalUnlock(handle);
  }
  line[at] = '\0';
  logLine(line);
}

// One COM object with four interfaces of its own and the in-place ones lent by inPlace_. It starts
// with one reference, which belongs to its creator, and holds references on the site, the view
// sink and the advise holder until they are replaced or it is destroyed.
class Drawing final : public IOleObject, public IViewObject2, public IDataObject, public IPersistStorage {
 public:
  Drawing() { InterlockedIncrement(&liveObjects); }
  ~Drawing() {
    if (site_) site_->Release();
    if (viewSink_) viewSink_->Release();
    if (adviseHolder_) adviseHolder_->Release();
    InterlockedDecrement(&liveObjects);
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each cast picks the base whose method table the caller expects. IUnknown has to give the
    // same pointer each time, since COM compares it to tell whether two interfaces belong to one
    // object.
    if (iid == IID_IUnknown || iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2) *out = static_cast<IViewObject2*>(this);
    else if (iid == IID_IDataObject) *out = static_cast<IDataObject*>(this);
    else if (iid == IID_IPersistStorage || iid == IID_IPersist) *out = static_cast<IPersistStorage*>(this);
    else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) *out = static_cast<IOleInPlaceObject*>(&inPlace_);
    else if (iid == IID_IOleInPlaceActiveObject) *out = static_cast<IOleInPlaceActiveObject*>(&inPlace_);
    else return E_NOINTERFACE;
    // Counted on the drawing even when the pointer handed out is that of inPlace_, which lives
    // inside it.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot destroy it in between. Null just drops the old site.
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
  // Ends in-place activation only; the save option is ignored and nothing is saved here.
  STDMETHODIMP Close(DWORD) override {
    inPlace_.InPlaceDeactivate();
    return S_OK;
  }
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
  // Verbs 5, 6 and 7 are refused with E_NOTIMPL, OLEOBJ_E_NOVERBS and E_FAIL; verb 13
  // writes through a null pointer; verb 14 turns the drawing green and saves it, verb 15
  // does it from a timer after the verb.
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND parent, LPCRECT rect) override {
    // Recorded before anything else, so a verb that is refused or faults is still reported by
    // KxTestLastVerb.
    lastVerb = verb;
    if (rect) lastVerbRect = *rect;
    HRESULT activated = S_OK;
    // A true result means the in-place object took the verb, and its own HRESULT is the answer.
    // The site passed with the verb goes before the stored one.
    if (inPlace_.Verb(verb, active ? active : site_, parent, rect, &activated)) return activated;
    if (verb == 5) return E_NOTIMPL;
    if (verb == 6) return OLEOBJ_E_NOVERBS;
    if (verb == 7) return E_FAIL;
    // volatile keeps the compiler from dropping the write, so the fault really reaches the host.
    if (verb == kFaultingVerb) *static_cast<volatile int*>(nullptr) = verb;  // a server fault
    if (verb == kSavingVerb) SaveGreen();
    // A timer callback gets no object pointer, so the drawing waits in a static, one at a time:
    // another verb 15 before the timer fires answers S_OK and adds no save. The reference keeps
    // the drawing alive until SaveLater runs, even if the host lets go of it.
    if (verb == kLaterSavingVerb && !laterSave_) {
      laterSave_ = this;
      AddRef();
      // With no window the system picks the timer id, and the callback runs only when this thread
      // dispatches messages.
      SetTimer(nullptr, 0, 10, SaveLater);
    }
    return S_OK;
  }
  // The list comes from the class's registry entries, not from the verbs DoVerb handles.
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override { return OleRegEnumVerbs(kDrawingClass, out); }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = kDrawingClass;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* out) override { return kxTestCopyText(kDrawingUserType, out); }
  // One extent serves all aspects, and both GetExtent methods answer with it.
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
    // The holder is made at the first Advise; until then Unadvise answers that there is no
    // connection.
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
    *status = 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IViewObject2
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    // In the icon aspect nothing is drawn, so the host's background stays as it was.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    // FillRect leaves out the right and bottom edges, so a box from 0 to 10 fills pixels 0 to 9.
    const RECT box = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    HBRUSH brush = CreateSolidBrush(color_);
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
  // Holds one sink at a time: a new one replaces the old, and null ends the notifications.
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
    if (sink) sink->AddRef();
    if (viewSink_) viewSink_->Release();
    viewSink_ = sink;
    viewAspects_ = aspects;
    viewFlags_ = flags;
    return S_OK;
  }
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    if (aspects) *aspects = viewAspects_;
    if (flags) *flags = viewFlags_;
    if (sink) {
      *sink = viewSink_;
      // The caller gets a reference of its own and has to release it.
      if (viewSink_) viewSink_->AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }

  // IDataObject
  STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
    // Logged before the format is checked, so data on global memory that is refused below appears
    // in the log too.
    if (format && medium && medium->tymed == TYMED_HGLOBAL) logSetData(format->cfFormat, medium->hGlobal);
    if (!format || !medium || format->cfFormat != CF_TEXT || medium->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
    if (const char* text = static_cast<const char*>(GlobalLock(medium->hGlobal))) {
      unsigned r = 0, g = 0, b = 0;
      // "#0000FF" gives blue 255 and the COLORREF 0x00FF0000. Text of another form, such as rows
      // of a report, leaves the colour alone but is still accepted with S_OK.
      if (sscanf(text, "#%2x%2x%2x", &r, &g, &b) == 3) color_ = RGB(r, g, b);
      GlobalUnlock(medium->hGlobal);
    }
    // With release set the medium belongs to this object once the call succeeds, so it is freed
    // here, after the text has been read. On the refusal above it stays with the caller.
    if (release) ReleaseStgMedium(medium);
    // Tells the host that the content view changed, with -1 for the whole of it, so that it can
    // repaint.
    if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;
  }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // IPersistStorage
  STDMETHODIMP GetClassID(CLSID* out) override { return GetUserClassID(out); }
  STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  // A new drawing counts as changed, so a container that asks IsDirty learns that it has yet to be
  // saved. The storage is not kept.
  STDMETHODIMP InitNew(IStorage*) override {
    color_ = kNewColor;
    dirty_ = true;
    return S_OK;
  }
  STDMETHODIMP Load(IStorage* storage) override {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    BYTE bytes[4] = {};
    ULONG read = 0;
    hr = stream->Read(bytes, sizeof(bytes), &read);
    stream->Release();
    // Read can succeed with fewer bytes than asked for; a short stream is refused and the old
    // colour stays.
    if (FAILED(hr) || read != sizeof(bytes)) return STG_E_READFAULT;
    // Lowest byte first: FF 80 00 00 gives 0x000080FF.
    color_ = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<COLORREF>(bytes[3]) << 24);
    dirty_ = false;
    return S_OK;
  }
  STDMETHODIMP Save(IStorage* storage, BOOL) override {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    // STGM_CREATE replaces a "Contents" stream left by an earlier save.
    HRESULT hr = storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    const BYTE bytes[4] = {static_cast<BYTE>(color_), static_cast<BYTE>(color_ >> 8), static_cast<BYTE>(color_ >> 16),
                           static_cast<BYTE>(color_ >> 24)};
    hr = stream->Write(bytes, sizeof(bytes), nullptr);
    stream->Release();
    return hr;
  }
  // The changed mark is cleared here and not in Save, because only now does the container report
  // the save as finished.
  STDMETHODIMP SaveCompleted(IStorage*) override {
    dirty_ = false;
    return S_OK;
  }
  // Load and Save release their stream before they return, so there is nothing to let go of.
  STDMETHODIMP HandsOffStorage() override { return S_OK; }

 private:
  LONG refs_ = 1;
  COLORREF color_ = kNewColor;
  bool dirty_ = false;
  // In hundredths of a millimetre: 2540 is 25.4 mm, one inch each way.
  SIZEL extent_ = {2540, 2540};
  // The colour is set first because SaveObject asks the container to save the object as it stands.
  // Without a site only the colour changes.
  void SaveGreen() {
    color_ = kSavedColor;
    if (site_) site_->SaveObject();
  }

  static void CALLBACK SaveLater(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed, so this one is stopped before anything else.
    KillTimer(nullptr, timer);
    Drawing* drawing = laterSave_;
    // Emptied before the save, so a verb 15 that arrives during it can set up another.
    laterSave_ = nullptr;
    if (!drawing) return;
    drawing->SaveGreen();
    // Gives back the reference taken in DoVerb. It may be the last one, so the drawing is not
    // touched afterwards.
    drawing->Release();
  }

  static inline Drawing* laterSave_ = nullptr;  // the drawing verb 15 saves
  IOleClientSite* site_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  DWORD viewAspects_ = 0, viewFlags_ = 0;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  // The inner object gets plain pointers to its own drawing and the colour; as a member it is
  // destroyed along with them.
  InPlaceDrawing inPlace_{static_cast<IOleObject*>(this), &color_};
};

// Given to the factory, so that a host can keep the DLL loaded while no object is alive.
void lockServer(BOOL lock) {
  if (lock) InterlockedIncrement(&serverLocks);
  else InterlockedDecrement(&serverLocks);
}

KxTestFactory<Drawing, IOleObject> factory{lockServer};

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    module = instance;
    // Only the process attach is handled, so the calls for each thread are switched off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid == kKxTestControlClass) return kxTestControlClassObject(iid, out);
  if (clsid == kKxTestControlPageClass) return kxTestControlPageClassObject(iid, out);
  if (clsid == kKxTestLinkClass) return KxTestLinkClassObject(iid, out);
  if (clsid != kDrawingClass) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, out);
}

// The verb and rectangle of the last DoVerb of any object, for the tests.
LONG WINAPI KxTestLastVerb(RECT* rect) {
  if (rect) *rect = lastVerbRect;
  return lastVerb;
}

STDAPI DllCanUnloadNow() {
  // Objects of all kinds and the locks must be gone, since a call into an unloaded DLL would crash
  // the host.
  return liveObjects == 0 && serverLocks == 0 && kxTestControlsLive() == 0 && KxTestLiveLinks() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  // The path is asked for by this DLL's own handle; a null handle would give the path of the host
  // program.
  if (!GetModuleFileNameW(module, path, MAX_PATH)) return SELFREG_E_CLASS;
  // The steps stop at the first failure, and entries already written stay until
  // DllUnregisterServer removes them.
  const bool done = kxTestRegisterClass(kDrawingId, kDrawingUserType, kDrawingProgId) &&
                    kxTestRegisterInproc(kDrawingId, path) && kxTestControlRegister(path);
  return done && KxTestRegisterLink(path) ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  // The results of the removals are not looked at; the answer is S_OK in any case.
  kxTestUnregisterClass(kDrawingId, kDrawingProgId);
  kxTestControlUnregister();
  KxTestUnregisterLink();
  return S_OK;
}

}  // extern "C"
