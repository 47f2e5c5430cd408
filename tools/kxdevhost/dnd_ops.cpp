// kxdevhost --dnd: the drag-and-drop service over two drop targets of the host's, T1
// and T2, the left and right halves of a frame window at 0,0 of the screen. A drag posts
// its mouse moves (and its release or Escape) to the capture window and then runs the
// service's drag loop; every target call prints a line. An OLE drag (ole, olefuzz) goes
// to T2 behind the service's OLE adapter, through the system's DoDragDrop.
#include <windows.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_dragdrop.h"

namespace kxdevhost {

namespace {

HMODULE g_module = nullptr;
IKX_DragDrop* g_service = nullptr;
HWND g_frame = nullptr;

std::wstring KindText(uint32_t kind) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%x", kind);
  return text;
}

// What an OLE data object offers: its enumerator's answers (a fetch of 2, then of 1 twice,
// and a skip after a reset), the format it hands out, and the directions it refuses.
std::wstring Formats(IDataObject* data) {
  std::wostringstream out;
  IEnumFORMATETC* formats = nullptr;
  out << HexCode(static_cast<uint32_t>(data->EnumFormatEtc(DATADIR_SET, &formats)));
  if (formats) formats->Release();
  formats = nullptr;
  if (FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return out.str() + L" none";
  FORMATETC got[2]{};
  ULONG fetched = 9;
  out << L" " << HexCode(static_cast<uint32_t>(formats->Next(2, got, &fetched))) << L"/" << fetched;
  fetched = 9;
  const HRESULT one = formats->Next(1, got, &fetched);
  out << L" " << HexCode(static_cast<uint32_t>(one)) << L"/" << fetched << L":" << got[0].cfFormat << L","
      << got[0].dwAspect << L"," << got[0].lindex << L"," << got[0].tymed;
  fetched = 9;
  out << L" " << HexCode(static_cast<uint32_t>(formats->Next(1, got, &fetched))) << L"/" << fetched;
  formats->Reset();
  out << L" " << HexCode(static_cast<uint32_t>(formats->Skip(1))) << L" "
      << HexCode(static_cast<uint32_t>(formats->Skip(1)));
  IEnumFORMATETC* clone = nullptr;
  out << L" " << HexCode(static_cast<uint32_t>(formats->Clone(&clone)));
  formats->Release();
  // The checks of a request, in their order, and a block too small for the text.
  FORMATETC asked{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  out << L" " << HexCode(static_cast<uint32_t>(data->QueryGetData(&asked)));
  asked = {CF_UNICODETEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL};
  out << L" " << HexCode(static_cast<uint32_t>(data->QueryGetData(&asked)));
  asked = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL};
  out << L" " << HexCode(static_cast<uint32_t>(data->QueryGetData(&asked)));
  asked = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  out << L" " << HexCode(static_cast<uint32_t>(data->QueryGetData(&asked)));
  asked.tymed = TYMED_HGLOBAL;
  STGMEDIUM small{};
  small.tymed = TYMED_HGLOBAL;
  small.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 2);
  out << L" " << HexCode(static_cast<uint32_t>(data->GetDataHere(&asked, &small)));
  GlobalFree(small.hGlobal);
  return out.str();
}

class HostTarget final : public IKX_DropTarget {
 public:
  explicit HostTarget(std::wstring name) : name_(std::move(name)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DropTarget) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references_); }
  STDMETHODIMP DragEnter(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t,
                         uint32_t* effect) override {
    if (fuzzing_) {
      seen_.push_back({kind, data});
      *effect = 1;
      return S_OK;
    }
    if (oleDrop_ && kind == 0 && data) HostLine(name_ + L" formats " + Formats(static_cast<IDataObject*>(data)));
    return Told(L"enter", keys, x, y, effect);
  }
  STDMETHODIMP DragOver(uint32_t, void*, uint32_t keys, int32_t x, int32_t y, uint32_t, uint32_t* effect) override {
    // The system's drag tracks on a timer: its number of moves is not the host's to say.
    if (oleDrop_ || fuzzing_) {
      *effect = fuzzing_ ? 1 : effect_;
      return S_OK;
    }
    return Told(L"over", keys, x, y, effect);
  }
  STDMETHODIMP DragLeave(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t*) override {
    if (!fuzzing_) HostLine(name_ + L" leave");
    return S_OK;
  }
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t,
                    uint32_t* effect) override {
    if (fuzzing_) {
      seen_.push_back({kind, data});
      *effect = 1;
      return S_OK;
    }
    if (oleDrop_) {
      std::wstring text = L"-";
      if (kind == 0 && data) {
        FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(static_cast<IDataObject*>(data)->GetData(&format, &medium))) {
          text = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal));
          GlobalUnlock(medium.hGlobal);
          ReleaseStgMedium(&medium);
        }
      }
      HostLine(name_ + L" ole-drop " + KindText(kind) + L" " + text);
      *effect = effect_;
      return S_OK;
    }
    return Told(L"drop", keys, x, y, effect);
  }
  uint32_t effect_ = 1;
  bool oleDrop_ = false;
  bool fuzzing_ = false;
  // What a fuzzed drag delivered: kind and data of each call.
  std::vector<std::pair<uint32_t, void*>> seen_;
  HWND window = nullptr;

 private:
  HRESULT Told(const wchar_t* what, uint32_t keys, int32_t x, int32_t y, uint32_t* effect) {
    std::wostringstream line;
    line << name_ << L' ' << what << L' ' << KindText(keys) << L' ' << x << L' ' << y;
    HostLine(line.str());
    *effect = effect_;
    return S_OK;
  }
  long references_ = 1;
  std::wstring name_;
};

HostTarget g_t1(L"T1"), g_t2(L"T2");
// The last point of a drag, in the capture window's client.
POINT g_last{};

IKX_DragDrop* Service() {
  if (g_service) return g_service;
  using CreateFn = HRESULT (*)(IKX_DragDrop**);
  auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "KX_CreateDragDrop")));
  if (!create || FAILED(create(&g_service)) || !g_service) Fail(L"the drag-and-drop service cannot be made");
  return g_service;
}

void MakeTargets() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = L"KXDH_DropFrame";
  RegisterClassW(&wc);
  g_frame = CreateWindowExW(0, wc.lpszClassName, L"kxdevhost drops", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                            nullptr, wc.hInstance, nullptr);
  g_t1.window = CreateWindowExW(0, wc.lpszClassName, L"T1", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, g_frame, nullptr,
                                wc.hInstance, nullptr);
  g_t2.window = CreateWindowExW(0, wc.lpszClassName, L"T2", WS_CHILD | WS_VISIBLE, 200, 0, 200, 200, g_frame, nullptr,
                                wc.hInstance, nullptr);
  // A child without a registration of its own inside T2. (Static controls are
  // transparent to the hit test, so the windows are of a class of the host's.)
  CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, g_t2.window, nullptr, wc.hInstance,
                  nullptr);
  // Above other programs' windows, which share the desktop and its points.
  SetWindowPos(g_frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(g_frame);
  SetActiveWindow(g_frame);
  const HRESULT first = Service()->RegisterTarget(g_t1.window, &g_t1);
  const HRESULT second = Service()->RegisterTarget(g_t2.window, &g_t2);
  const HRESULT again = Service()->RegisterTarget(g_t2.window, &g_t2);
  HostLine(HexCode(static_cast<uint32_t>(first)) + L" " + HexCode(static_cast<uint32_t>(second)) + L" " +
           HexCode(static_cast<uint32_t>(again)));
}

// The pointer over T2 with the left button down, T2 behind the service's OLE adapter; the
// button goes up after 150 ms, and a key message makes the system's drag look at once.
UINT_PTR g_releaseTimer = 0;
void CALLBACK ReleaseButton(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_LBUTTON] = 0;
  SetKeyboardState(keys);
  PostMessageW(nullptr, WM_KEYUP, VK_F24, 0);
}

template <class Drag>
void OleDrag(Drag drag) {
  if (!g_t2.window) Fail(L"--dnd targets comes first");
  OleInitialize(nullptr);
  const HRESULT registered = Service()->RegisterOleTarget(g_t2.window, &g_t2);
  if (FAILED(registered)) {
    HostLine(L"register " + HexCode(static_cast<uint32_t>(registered)));
    return;
  }
  g_t2.oleDrop_ = true;
  SetCursorPos(300, 100);
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_LBUTTON] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(nullptr, WM_KEYUP, VK_F24, 0);
  g_releaseTimer = SetTimer(nullptr, 0, 150, ReleaseButton);
  drag();
  KillTimer(nullptr, g_releaseTimer);
  keys[VK_LBUTTON] = 0;
  SetKeyboardState(keys);
  g_t2.oleDrop_ = false;
  Service()->RevokeOleTarget(g_t2.window);
}

// A data object of the host's that offers the painters' format and answers its requests
// at random: refusals, empty or short blocks, blocks naming another process, and good
// blocks; some of them answer as a proxy of another process would.
class FuzzData final : public IDataObject {
 public:
  FuzzData(std::mt19937& random, void* record) {
    queryAnswer_ = random() % 4 ? S_OK : DV_E_FORMATETC;
    getAnswer_ = random() % 5 ? S_OK : E_FAIL;
    proxy_ = random() % 4 == 0;
    shape_ = static_cast<int>(random() % 5);
    size_ = random() % 12;
    for (auto& byte : garbage_) byte = static_cast<unsigned char>(random());
    record_ = record;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) *object = static_cast<IDataObject*>(this);
    else if (proxy_ && IsEqualIID(iid, IID_IClientSecurity)) *object = static_cast<IDataObject*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references_); }
  STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* medium) override {
    *medium = STGMEDIUM{};
    if (getAnswer_ != S_OK) return getAnswer_;
    medium->tymed = TYMED_HGLOBAL;
    if (shape_ == 0) return S_OK;  // no block at all
    const DWORD owner = shape_ == 3 ? GetCurrentProcessId() + 1 : GetCurrentProcessId();
    const SIZE_T bytes = shape_ == 1 ? size_ : sizeof(DWORD) + sizeof(void*);
    medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, bytes ? bytes : 1);
    auto* block = static_cast<unsigned char*>(GlobalLock(medium->hGlobal));
    memcpy(block, garbage_, bytes ? bytes : 1);
    if (shape_ >= 2) {
      memcpy(block, &owner, sizeof(DWORD));
      memcpy(block + sizeof(DWORD), &record_, sizeof(void*));
    }
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return queryAnswer_; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // The record is the painters' only for a well-formed block of this process, asked for
  // and handed out, from an object that is no proxy.
  bool Trusted() const { return queryAnswer_ == S_OK && getAnswer_ == S_OK && !proxy_ && (shape_ == 2 || shape_ == 4); }

 private:
  long references_ = 1;
  HRESULT queryAnswer_, getAnswer_;
  bool proxy_;
  int shape_;
  SIZE_T size_;
  unsigned char garbage_[16];
  void* record_;
};

// Drops at once: the system's drag enters the target under the pointer and drops there.
class DropAtOnce final : public IDropSource {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP QueryContinueDrag(BOOL, DWORD) override { return DRAGDROP_S_DROP; }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Drags of random foreign data objects over T2: each call must carry kind 0 and the data
// object, or the painters' kind and record for a trusted block only.
void OleFuzz(int count, unsigned seed) {
  if (!g_t2.window) Fail(L"--dnd targets comes first");
  OleInitialize(nullptr);
  if (FAILED(Service()->RegisterOleTarget(g_t2.window, &g_t2))) Fail(L"T2 takes no OLE drops");
  g_t2.fuzzing_ = true;
  SetCursorPos(300, 100);
  std::mt19937 random(seed);
  int trusted = 0, wrong = 0, dropped = 0;
  static int record = 0;
  DropAtOnce source;
  for (int i = 0; i < count; ++i) {
    FuzzData data(random, &record);
    g_t2.seen_.clear();
    PostMessageW(nullptr, WM_KEYUP, VK_F24, 0);
    DWORD effect = 0;
    DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect);
    if (!g_t2.seen_.empty()) ++dropped;
    for (const auto& [kind, what] : g_t2.seen_) {
      const bool painters = kind == KX_DRAG_GRIDVALE_OBJECT;
      if (painters != data.Trusted() || (painters && what != &record) ||
          (!painters && (kind != 0 || what != static_cast<IDataObject*>(&data))))
        ++wrong;
    }
    if (data.Trusted()) ++trusted;
  }
  g_t2.fuzzing_ = false;
  Service()->RevokeOleTarget(g_t2.window);
  // Other programs' windows on the desktop may take a drag's point: how many reached T2
  // is the desktop's to say.
  HostLine(L"olefuzz " + std::to_wstring(count) + L" wrong " + std::to_wstring(wrong) +
           (trusted ? L" some trusted" : L" none trusted"));
  HostLine(L"dropped " + std::to_wstring(dropped));
}

}  // namespace

void DndOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  g_module = devcore;
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"targets") {
    MakeTargets();
  } else if (op == L"effect") {
    const std::wstring name = TakeArgument(args, next, L"T");
    const uint32_t effect = static_cast<uint32_t>(TakeNumber(args, next, L"N"));
    (name == L"T1" ? g_t1 : g_t2).effect_ = effect;
    HostLine(L"");
  } else if (op == L"revoke") {
    const std::wstring name = TakeArgument(args, next, L"T");
    HostLine(HexCode(static_cast<uint32_t>(Service()->RevokeTarget((name == L"T1" ? g_t1 : g_t2).window))));
  } else if (op == L"drag") {
    const std::wstring button = TakeArgument(args, next, L"left|right");
    const bool right = button == L"right";
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[right ? VK_RBUTTON : VK_LBUTTON] = 0x80;
    SetKeyboardState(keys);
    HWND capture = GetActiveWindow() ? GetActiveWindow() : g_frame;
    const WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
    while (HasArgument(args, next)) {
      const std::wstring step = TakeArgument(args, next, L"X,Y|up|esc|quit");
      if (step == L"up") {
        PostMessageW(capture, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(g_last.x, g_last.y));
      } else if (step == L"esc") {
        PostMessageW(capture, WM_KEYDOWN, VK_ESCAPE, 0);
      } else if (step == L"quit") {
        PostQuitMessage(7);
      } else {
        int x = 0, y = 0;
        if (swscanf(step.c_str(), L"%d,%d", &x, &y) != 2) Fail(L"a point is X,Y: " + step);
        POINT point{x, y};
        ScreenToClient(capture, &point);
        g_last = point;
        PostMessageW(capture, WM_MOUSEMOVE, held, MAKELPARAM(point.x, point.y));
      }
    }
    const uint32_t effect = Service()->DoDragLoop(0x51, nullptr, nullptr, 7, 0);
    keys[right ? VK_RBUTTON : VK_LBUTTON] = 0;
    SetKeyboardState(keys);
    MSG quit;
    const bool quitPosted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    HostLine(L"effect " + KindText(effect) + (quitPosted ? L" quit " + std::to_wstring(quit.wParam) : L"") +
             (GetCapture() ? L" captured" : L""));
  } else if (op == L"ole") {
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    OleDrag([&] {
      uint32_t effect = 0;
      using DragFn = HRESULT (*)(const wchar_t*, uint32_t, uint32_t*);
      auto drag = reinterpret_cast<DragFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "KX_OleDragDrop")));
      if (!drag) Fail(L"kxdevcore.dll has no KX_OleDragDrop");
      const HRESULT status = drag(text.c_str(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
      HostLine(HexCode(static_cast<uint32_t>(status)) + L" " + std::to_wstring(effect));
    });
  } else if (op == L"olefuzz") {
    const long count = TakeNumber(args, next, L"N");
    const long seed = TakeNumber(args, next, L"SEED");
    OleFuzz(static_cast<int>(count), static_cast<unsigned>(seed));
  } else {
    Fail(L"unknown --dnd operation " + op);
  }
}

void DndShutdown() {
  if (g_service) {
    if (g_t1.window) g_service->RevokeTarget(g_t1.window);
    if (g_t2.window) g_service->RevokeTarget(g_t2.window);
    g_service->Release();
  }
  g_service = nullptr;
  if (g_frame) DestroyWindow(g_frame);
  g_frame = nullptr;
}

}  // namespace kxdevhost
