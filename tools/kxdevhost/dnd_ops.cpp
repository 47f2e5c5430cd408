// kxdevhost --dnd: the drag-and-drop service over two drop targets of the host's, T1
// and T2, the left and right halves of a frame window at 0,0 of the screen. A drag posts
// its mouse moves (and its release or Escape) to the capture window and then runs the
// service's drag loop; every target call prints a line.
#include <windows.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "host_ops.h"
#include "kxdevcore_dragdrop.h"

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
  STDMETHODIMP DragEnter(uint32_t, void*, uint32_t keys, int32_t x, int32_t y, uint32_t, uint32_t* effect) override {
    return Told(L"enter", keys, x, y, effect);
  }
  STDMETHODIMP DragOver(uint32_t, void*, uint32_t keys, int32_t x, int32_t y, uint32_t, uint32_t* effect) override {
    return Told(L"over", keys, x, y, effect);
  }
  STDMETHODIMP DragLeave(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t*) override {
    HostLine(name_ + L" leave");
    return S_OK;
  }
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t,
                    uint32_t* effect) override {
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
  SetForegroundWindow(g_frame);
  SetActiveWindow(g_frame);
  const HRESULT first = Service()->RegisterTarget(g_t1.window, &g_t1);
  const HRESULT second = Service()->RegisterTarget(g_t2.window, &g_t2);
  const HRESULT again = Service()->RegisterTarget(g_t2.window, &g_t2);
  HostLine(HexCode(static_cast<uint32_t>(first)) + L" " + HexCode(static_cast<uint32_t>(second)) + L" " +
           HexCode(static_cast<uint32_t>(again)));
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
