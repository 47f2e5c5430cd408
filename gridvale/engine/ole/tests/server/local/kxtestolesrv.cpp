// kxtestolesrv.exe: the local server of KxTest.LocalDrawing
// {6B1F3A10-2C4D-4E5F-9A01-0000000000B1}, an embeddable object in a process of its own.
//
// The object draws like KxTest.Drawing: it fills its rectangle with one colour, COLORREF
// 0x000080FF when new, which its "Contents" stream holds; SetData of CF_TEXT "#RRGGBB"
// changes it. A container draws it from the presentation the object hands over as a
// metafile picture (CF_METAFILEPICT), first when the container's cache advises and again
// after each change. In-place activation shows a child window of the container's window,
// filled with the colour; the hide verb ends it. Each step is a line of the log
// KX_TESTOLE_LOG names: "LocalDrawing DoVerb V", "LocalDrawing Close", "LocalServer exit".
//
// Verb 7 makes the server busy: for the milliseconds KX_TESTOLE_BUSY_MS gives (1000 when
// unset) its message filter turns every incoming call away (SERVERCALL_REJECTED), logging
// "LocalServer rejected" at the first call it turns away and "LocalServer ready" at the
// first it takes again.
//
// "/RegServer" registers the class (local server, the system's default handler in process,
// ProgID, user type "KX Test Local Drawing"), "/UnregServer" removes it; "-Embedding" is
// how the system starts it: the class object is offered until the last object and lock go.
#include <ole2.h>
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <new>

#include "kxtestole_inplace.h"
#include "kxtestole_shared.h"

namespace {

// A COM server process that runs its objects on one thread. wWinMain either edits the registration
// or enters serve, which offers the class object and pumps the messages through which COM delivers
// containers' calls. liveObjects and serverLocks decide how long the process stays: when both are
// zero mayLeave posts WM_QUIT to mainThread, which serve sets before anything can be created. Each
// LocalDrawing has one colour that its picture, its saved stream and its in-place window share,
// and SetData passes a change on to the window and the advised sinks.
const CLSID kLocalClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB1}};
// The text form of kLocalClass for the registry; the two must stay equal.
const wchar_t kLocalId[] = L"{6B1F3A10-2C4D-4E5F-9A01-0000000000B1}";
const wchar_t kLocalProgId[] = L"KxTest.LocalDrawing";
const wchar_t kLocalUserType[] = L"KX Test Local Drawing";
constexpr COLORREF kNewColor = 0x000080FF;
// Without a first object the server leaves after this long.
constexpr UINT kIdleMilliseconds = 30000;

LONG liveObjects = 0;
LONG serverLocks = 0;
// The thread whose message loop keeps the process alive, and the target of the WM_QUIT that
// mayLeave posts.
DWORD mainThread = 0;

// Opens the file anew for each line, so a container process that logs to the same file can write
// between two lines of the server.
void logLine(const char* text) {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_TESTOLE_LOG", path, MAX_PATH) || !path[0]) return;
  if (FILE* log = _wfopen(path, L"ab")) {
    fprintf(log, "%s\n", text);
    fclose(log);
  }
}

// The server's message filter: busy until `busyUntil` (a tick count), while `busy`.
bool busy = false;
// Meaningful only while `busy` is set. The tick count wraps, so it is compared through a signed
// difference.
DWORD busyUntil = 0;
// Whether the present busy spell has turned a call away yet; it keeps both log lines to one per
// spell.
bool rejected = false;

class BusyFilter final : public IMessageFilter {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  // The filter is a static object, so the count is a constant and no Release can destroy it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP_(DWORD) HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    // The signed difference holds across a wrap of the tick count. With 1000 ms begun at
    // 0xFFFFFF00, busyUntil is 0x2E8; 128 ms later the difference is 0xFFFFFC98, that is -872, so
    // the server is still busy.
    if (busy && static_cast<LONG>(GetTickCount() - busyUntil) < 0) {
      if (!rejected) logLine("LocalServer rejected");
      rejected = true;
      return SERVERCALL_REJECTED;
    }
    // No timer ends the spell: the first call after the deadline does. When no call was turned
    // away, no "ready" line is written either.
    if (busy && rejected) logLine("LocalServer ready");
    busy = rejected = false;
    return SERVERCALL_ISHANDLED;
  }
  // -1 gives up a call of the server's own that another process rejected, instead of trying it
  // again.
  STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  STDMETHODIMP_(DWORD) MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};
BusyFilter busyFilter;

void becomeBusy() {
  wchar_t text[32] = {};
  DWORD milliseconds = 1000;
  // The default of 1000 stands only when the variable is missing or empty; text that does not
  // begin with a number gives 0, and the next call is then taken at once.
  if (GetEnvironmentVariableW(L"KX_TESTOLE_BUSY_MS", text, 32) && text[0])
    milliseconds = static_cast<DWORD>(wcstoul(text, nullptr, 10));
  busy = true;
  rejected = false;
  busyUntil = GetTickCount() + milliseconds;
}

// The last object or lock gone: the server ends.
void mayLeave() {
  // The message is posted, so the call that let the last object or lock go can finish before the
  // loop sees WM_QUIT.
  if (liveObjects == 0 && serverLocks == 0) PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
}

// A metafile picture filled with one colour; it stretches over whatever rectangle it is
// played into.
HGLOBAL colorPicture(COLORREF color, SIZEL extent) {
  // A null name records into memory. The caller owns the result, both the metafile and the global
  // block that holds its handle.
  HDC recorder = CreateMetaFileW(nullptr);
  if (!recorder) return nullptr;
  SetWindowOrgEx(recorder, 0, 0, nullptr);
  // The drawing is 100 by 100 units and the rectangle covers them all. The player maps these units
  // to its own viewport: 200 pixels wide makes each unit two pixels.
  SetWindowExtEx(recorder, 100, 100, nullptr);
  HBRUSH brush = CreateSolidBrush(color);
  // The pen has the fill's colour, so that the rectangle shows no outline.
  HPEN pen = CreatePen(PS_SOLID, 0, color);
  HGDIOBJ oldBrush = SelectObject(recorder, brush);
  HGDIOBJ oldPen = SelectObject(recorder, pen);
  Rectangle(recorder, 0, 0, 100, 100);
  // Pen and brush are taken out of the recorder before they are deleted, as GDI objects must not
  // be deleted while selected.
  SelectObject(recorder, oldPen);
  SelectObject(recorder, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  HMETAFILE metafile = CloseMetaFile(recorder);
  if (!metafile) return nullptr;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* picture = handle ? static_cast<METAFILEPICT*>(GlobalLock(handle)) : nullptr;
  if (!picture) {
    // The block and the metafile are separate resources, so a failure here has to free both.
    if (handle) GlobalFree(handle);
    DeleteMetaFile(metafile);
    return nullptr;
  }
  // With this mapping mode xExt and yExt give the picture's natural size in HIMETRIC and the
  // player may stretch each axis by itself.
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = extent.cx;
  picture->yExt = extent.cy;
  picture->hMF = metafile;
  GlobalUnlock(handle);
  return handle;
}

// A format or an aspect of 0 stands for any, but the medium must include TYMED_MFPICT. A request
// with format 0 and TYMED_NULL therefore fails here, and DAdvise lets it in by a test of its own.
bool isPicture(const FORMATETC* format) {
  return format && (format->cfFormat == CF_METAFILEPICT || format->cfFormat == 0) && (format->tymed & TYMED_MFPICT) &&
         (format->dwAspect == DVASPECT_CONTENT || format->dwAspect == 0);
}

class LocalDrawing final : public IOleObject, public IDataObject, public IPersistStorage {
 public:
  LocalDrawing() { InterlockedIncrement(&liveObjects); }
  ~LocalDrawing() {
    // In-place activity ends first, while the site and the advise holder are still referenced.
    inPlace_.InPlaceDeactivate();
    if (site_) site_->Release();
    if (adviseHolder_) adviseHolder_->Release();
    for (Advised& advised : advised_)
      if (advised.sink) advised.sink->Release();
    InterlockedDecrement(&liveObjects);
    // Must follow the decrement: before it the count still includes this object and the server
    // would stay.
    mayLeave();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The in-place interfaces come from the member inPlace_, which forwards its IUnknown methods
    // here, so one count and one identity cover both objects. IOleWindow is a base of both
    // in-place interfaces and is answered through IOleInPlaceObject.
    if (iid == IID_IUnknown || iid == IID_IOleObject) *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IDataObject) *out = static_cast<IDataObject*>(this);
    else if (iid == IID_IPersistStorage || iid == IID_IPersist) *out = static_cast<IPersistStorage*>(this);
    else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) *out = static_cast<IOleInPlaceObject*>(&inPlace_);
    else if (iid == IID_IOleInPlaceActiveObject) *out = static_cast<IOleInPlaceActiveObject*>(&inPlace_);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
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
  STDMETHODIMP Close(DWORD) override {
    logLine("LocalDrawing Close");
    inPlace_.InPlaceDeactivate();
    if (adviseHolder_) adviseHolder_->SendOnClose();
    // Cuts the connections of remote callers, so references a container still holds in its own
    // process no longer keep this object, and with it the server, alive.
    CoDisconnectObject(static_cast<IOleObject*>(this), 0);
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
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND parent, LPCRECT rect) override {
    char line[64];
    snprintf(line, sizeof line, "LocalDrawing DoVerb %ld", static_cast<long>(verb));
    logLine(line);
    HRESULT activated = S_OK;
    // The site passed with the verb goes before the stored one. Verb is true only for the verbs it
    // handled, and then its result is the answer.
    if (inPlace_.Verb(verb, active ? active : site_, parent, rect, &activated)) return activated;
    if (verb == OLEIVERB_HIDE) {
      inPlace_.InPlaceDeactivate();
      return S_OK;
    }
    if (verb == 7) becomeBusy();
    // OLEIVERB_HIDE is -3, so 0 and 7 are accepted while -6 gets OLEOBJ_S_INVALIDVERB, which is
    // itself a success code.
    return verb >= OLEIVERB_HIDE ? S_OK : OLEOBJ_S_INVALIDVERB;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override { return OleRegEnumVerbs(kLocalClass, out); }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = kLocalClass;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* out) override { return kxTestCopyText(kLocalUserType, out); }
  STDMETHODIMP SetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    // Sets the natural size of the pictures GetData makes from now on.
    extent_ = *size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, SIZEL* size) override {
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override {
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
  // The same status that registerServer writes under MiscStatus; change both together.
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IDataObject: the presentation as a metafile picture.
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!medium) return E_POINTER;
    if (!isPicture(format)) return DV_E_FORMATETC;
    // A new picture is made for each request from the present colour and size, so the receiver can
    // own it outright.
    HGLOBAL picture = colorPicture(color_, extent_);
    if (!picture) return E_OUTOFMEMORY;
    medium->tymed = TYMED_MFPICT;
    medium->hMetaFilePict = picture;
    // Null leaves the freeing to the receiver, whose ReleaseStgMedium deletes the metafile and its
    // block.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP QueryGetData(FORMATETC* format) override { return isPicture(format) ? S_OK : DV_E_FORMATETC; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // The picture does not depend on a target device, so requests that differ only in that get the
    // same data.
    if (out) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
    if (!format || !medium || format->cfFormat != CF_TEXT || medium->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
    if (const char* text = static_cast<const char*>(GlobalLock(medium->hGlobal))) {
      unsigned r = 0, g = 0, b = 0;
      // All three pairs must parse or the colour stays. "#FF8000" gives 255, 128 and 0, which RGB
      // packs as 0x000080FF with red in the lowest byte.
      if (sscanf(text, "#%2x%2x%2x", &r, &g, &b) == 3) color_ = RGB(r, g, b);
      GlobalUnlock(medium->hGlobal);
    }
    // With `release` set the medium belongs to this object once the call succeeds. The refusal
    // above leaves it with the caller.
    if (release) ReleaseStgMedium(medium);
    // The notices come after the colour is set, because both the window and the pictures sent by
    // tell are made from color_.
    dirty_ = true;
    if (inPlace_.Window()) InvalidateRect(inPlace_.Window(), nullptr, TRUE);
    for (Advised& advised : advised_)
      if (advised.sink) tell(advised);
    return S_OK;
  }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC picture = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    return enumOneFormat(picture, out);
  }
  // Data advises are kept here rather than in the system's holder: a cache that asks
  // for any presentation (format 0) is told of the metafile picture by its own format.
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override {
    if (!format || !sink || !cookie) return E_INVALIDARG;
    // Lets in a cache that asks for any presentation, format 0 with TYMED_NULL, besides the
    // requests isPicture accepts.
    if (!isPicture(format) && !(format->cfFormat == 0 && format->tymed == TYMED_NULL)) return DV_E_FORMATETC;
    for (DWORD at = 0; at < kAdvises; ++at) {
      // The first slot without a sink is taken. When all eight are in use the advise is refused
      // with E_OUTOFMEMORY.
      if (advised_[at].sink) continue;
      sink->AddRef();
      // The cookie is the slot's index plus one, so slot 0 is cookie 1 and 0 never names a
      // connection.
      advised_[at] = {sink, flags};
      *cookie = at + 1;
      // ADVF_PRIMEFIRST asks for the data at once; the slot and the cookie are already filled in
      // by then.
      if (flags & ADVF_PRIMEFIRST) tell(advised_[at]);
      return S_OK;
    }
    return E_OUTOFMEMORY;
  }
  STDMETHODIMP DUnadvise(DWORD cookie) override {
    if (cookie == 0 || cookie > kAdvises || !advised_[cookie - 1].sink) return OLE_E_NOCONNECTION;
    advised_[cookie - 1].sink->Release();
    // A null sink marks the slot free, and a later advise may be given the same cookie.
    advised_[cookie - 1] = {};
    return S_OK;
  }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // IPersistStorage
  STDMETHODIMP GetClassID(CLSID* out) override { return GetUserClassID(out); }
  STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHODIMP InitNew(IStorage*) override {
    color_ = kNewColor;
    // A new object counts as changed, so that a container saves it a first time.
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
    // A stream of fewer than four bytes is an error, and the colour is left as it was.
    if (FAILED(hr) || read != sizeof(bytes)) return STG_E_READFAULT;
    // Lowest byte first, the order Save writes: FF 80 00 00 reads as 0x000080FF.
    color_ = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<COLORREF>(bytes[3]) << 24);
    dirty_ = false;
    return S_OK;
  }
  STDMETHODIMP Save(IStorage* storage, BOOL) override {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    const BYTE bytes[4] = {static_cast<BYTE>(color_), static_cast<BYTE>(color_ >> 8), static_cast<BYTE>(color_ >> 16),
                           static_cast<BYTE>(color_ >> 24)};
    // Saving leaves dirty_ alone; SaveCompleted clears it, when the container says the save is
    // done.
    hr = stream->Write(bytes, sizeof(bytes), nullptr);
    stream->Release();
    return hr;
  }
  STDMETHODIMP SaveCompleted(IStorage*) override {
    dirty_ = false;
    return S_OK;
  }
  STDMETHODIMP HandsOffStorage() override { return S_OK; }

 private:
  struct Advised {
    IAdviseSink* sink;
    DWORD flags;
  };
  static constexpr DWORD kAdvises = 8;
  // Only declared here because OneFormat is defined after this class.
  static HRESULT enumOneFormat(const FORMATETC& format, IEnumFORMATETC** out);
  // The metafile picture to one advised sink (nothing but the news with ADVF_NODATA).
  void tell(const Advised& advised) {
    FORMATETC picture = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    // Stays TYMED_NULL for a sink that wants no data, which makes the release below do nothing.
    STGMEDIUM medium = {};
    if (!(advised.flags & ADVF_NODATA) && FAILED(GetData(&picture, &medium))) return;
    advised.sink->OnDataChange(&picture, &medium);
    // The sink only borrows the medium during the call, so the picture is freed here.
    ReleaseStgMedium(&medium);
  }

  LONG refs_ = 1;
  COLORREF color_ = kNewColor;
  bool dirty_ = false;
  SIZEL extent_ = {2540, 2540};
  IOleClientSite* site_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  Advised advised_[kAdvises] = {};
  // Given a plain pointer to this object, since a counted one would form a cycle and keep it alive
  // for ever, and the address of color_, so it sees changes without being told. color_ is declared
  // earlier and so outlives it.
  InPlaceDrawing inPlace_{static_cast<IOleObject*>(this), &color_};
};

// An enumerator of one format.
class OneFormat final : public IEnumFORMATETC {
 public:
  explicit OneFormat(const FORMATETC& format) : format_(format) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFORMATETC) return E_NOINTERFACE;
    *out = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    ULONG given = 0;
    // at_ is 0 until the one format has been given. Next(1) answers S_OK and then S_FALSE; Next(3)
    // gives one and answers S_FALSE because fewer came than were asked for.
    if (count && out && at_ == 0) {
      out[0] = format_;
      given = 1;
      at_ = 1;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    at_ += count;
    // From the start Skip(1) lands on the end and succeeds, while Skip(2) passes it and answers
    // S_FALSE.
    return at_ <= 1 ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    at_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    auto* copy = new (std::nothrow) OneFormat(format_);
    if (!copy) return E_OUTOFMEMORY;
    // A clone goes on from the same position, not from the start.
    copy->at_ = at_;
    *out = copy;
    return S_OK;
  }

 private:
  LONG refs_ = 1;
  FORMATETC format_;
  ULONG at_ = 0;
};

HRESULT LocalDrawing::enumOneFormat(const FORMATETC& format, IEnumFORMATETC** out) {
  *out = new (std::nothrow) OneFormat(format);
  return *out ? S_OK : E_OUTOFMEMORY;
}

void lockServer(BOOL lock) {
  if (lock) {
    InterlockedIncrement(&serverLocks);
  } else {
    InterlockedDecrement(&serverLocks);
    // Only an unlock can bring the count to zero, so only this branch asks whether to leave.
    mayLeave();
  }
}

// Unlike a factory without onLock, this one keeps the process alive on LockServer(TRUE).
KxTestFactory<LocalDrawing, IOleObject> factory{lockServer};

bool registerServer() {
  wchar_t path[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return false;
  wchar_t command[MAX_PATH + 2];
  // The quotes keep a path with spaces in one piece when the system starts the command; the two
  // extra characters in the buffer are for them.
  swprintf(command, MAX_PATH + 2, L"\"%ls\"", path);
  const std::wstring key = kxTestClassKey(kLocalId);
  return kxTestRegisterClass(kLocalId, kLocalUserType, kLocalProgId) &&
         kxTestSetValue(key + L"\\LocalServer32", nullptr, command) &&
         kxTestSetValue(key + L"\\InprocHandler32", nullptr, L"ole32.dll") &&
         kxTestSetValue(key + L"\\MiscStatus", nullptr, L"0");
}

void unregisterServer() { kxTestUnregisterClass(kLocalId, kLocalProgId); }

// Looks right after each '/' or '-', without regard to case, and compares only the length of
// `name`. "/UnregServer" is therefore not taken for "RegServer", whose letters do not follow the
// mark directly.
bool hasSwitch(const wchar_t* line, const wchar_t* name) {
  for (const wchar_t* at = line; (at = wcspbrk(at, L"/-")) != nullptr; ++at)
    if (_wcsnicmp(at + 1, name, wcslen(name)) == 0) return true;
  return false;
}

int serve() {
  // Set before the class object is offered, since mayLeave needs it as soon as an object can go.
  mainThread = GetCurrentThreadId();
  if (FAILED(OleInitialize(nullptr))) return 1;
  DWORD cookie = 0;
  // REGCLS_MULTIPLEUSE lets this one process serve any number of activations.
  if (FAILED(CoRegisterClassObject(kLocalClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
    OleUninitialize();
    return 1;
  }
  IMessageFilter* previous = nullptr;
  // The filter that was there before is kept and put back when the loop ends.
  CoRegisterMessageFilter(&busyFilter, &previous);
  // A server nobody asks anything of does not stay.
  const UINT_PTR idle = SetTimer(nullptr, 0, kIdleMilliseconds, nullptr);
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; either ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == idle) {
      // The idle check happens once. If something is alive at that moment, from then on the server
      // ends through mayLeave.
      KillTimer(nullptr, idle);
      if (liveObjects == 0 && serverLocks == 0) break;
      continue;
    }
    TranslateMessage(&message);
    // Calls into this apartment arrive as messages to a window COM owns, so without dispatching no
    // container call would run.
    DispatchMessageW(&message);
  }
  // The class object is withdrawn before COM shuts down, so no new activation reaches a server
  // that is leaving.
  CoRevokeClassObject(cookie);
  CoRegisterMessageFilter(previous, nullptr);
  logLine("LocalServer exit");
  OleUninitialize();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR line, int) {
  if (hasSwitch(line, L"UnregServer")) {
    unregisterServer();
    return 0;
  }
  if (hasSwitch(line, L"RegServer")) return registerServer() ? 0 : 1;
  // "-Embedding" matches neither switch and ends up here, as does a start without any.
  return serve();
}
