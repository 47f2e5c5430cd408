// The view base: window class, attach and final message, activation and the view
// protocol notifications.
#include "shell/view_base.h"

#include <cwchar>

#include "canvas/canvas_module.h"

namespace gvd {

namespace {

// Registered by the first view and unregistered by the last, so every window of this class has to
// be gone before the view count returns to 0.
const wchar_t kClass[] = L"CKXWS_View";
int g_views = 0;

// The result stays null when creation yields no string; GetViewId and GetState turn that into
// E_OUTOFMEMORY.
IKcString* String(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text, &string);
  return string;
}

}  // namespace

int CKXWS_View::LiveViews() { return g_views; }

// The reference count starts at 1, which belongs to the creator. Site and host may be null, and
// without a publisher the view works but sends and receives no notices.
CKXWS_View::CKXWS_View(IKcServiceSite* site, IVS_View* host) : site_(site), host_(host) {
  if (g_views++ == 0) {
    WNDCLASSW wc{};
    wc.style = 11;
    wc.lpfnWndProc = KXWnd::SharedProc;
    wc.hInstance = kxgvd::Module();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(5);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
  }
  if (site_) site_->AddRef();
  if (host_) host_->AddRef();
  if (site_) site_->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_));
}

CKXWS_View::~CKXWS_View() {
  if (publisher_) publisher_->Release();
  if (host_) host_->Release();
  if (site_) site_->Release();
  if (--g_views == 0) UnregisterClassW(kClass, kxgvd::Module());
}

void CKXWS_View::SetId(const wchar_t* id) {
  // wcsncpy writes no terminator when the id has four or more characters, hence the explicit one:
  // "ABCDE" is kept as "ABCD". A null id becomes empty, which keeps the view out of the notices in
  // OnNotify and OnDestroy.
  wcsncpy(viewId_, id ? id : L"", 4);
  viewId_[4] = L'\0';
}

HWND CKXWS_View::Create(HWND parent) {
  KXWnd::Announce(this);
  HWND made = CreateWindowExW(0, kClass, L"", 0x56000000, 0, 0, 0, 0, parent, nullptr, kxgvd::Module(), nullptr);
  // Withdrawn only while it still names this view, so an announcement made meanwhile for another
  // window survives.
  if (KXWnd::Announced() == this) KXWnd::Announce(nullptr);
  return made;
}

// The window holds its own reference, which OnFinalMessage gives back; the view therefore outlives
// its creator's Release while the window exists.
int CKXWS_View::OnAttach() {
  AddRef();
  return 0;
}

void CKXWS_View::OnFinalMessage() { Release(); }

LRESULT CKXWS_View::OnCreate(CREATESTRUCTW*) {
  if (publisher_ && SUCCEEDED(publisher_->Subscribe(this))) subscribed_ = true;
  return 0;
}

// Unsubscribing comes first, so the notices below no longer reach this view. The order of the two
// notices matters: the first lets another view with the same id become current, and the second
// makes views that are current activate themselves, including that successor.
void CKXWS_View::OnDestroy() {
  if (subscribed_ && publisher_) publisher_->Unsubscribe(this);
  subscribed_ = false;
  if (host_) host_->Remove();
  if (!viewId_[0]) return;
  if (current_) {
    Publish(KXN_MAKE_VIEW_CURRENT, viewId_);
    current_ = 0;
    RefreshHost();
  }
  if (active_) {
    Publish(KXN_ACTIVE_VIEW_CLOSED, nullptr);
    active_ = 0;
    RefreshHost();
  }
}

LRESULT CKXWS_View::OnCommand(UINT, HWND, UINT) { return 0; }

void CKXWS_View::RefreshHost() {
  if (host_) host_->InvalidateGrip();
}

void CKXWS_View::Activate() {
  // An already active view publishes nothing again, though ActivateAndBringForward still activates
  // the host.
  if (active_) return;
  active_ = 1;
  current_ = 1;
  Publish(KXN_VIEW_ACTIVATED, viewId_);
  RefreshHost();
}

void CKXWS_View::ActivateAndBringForward() {
  Activate();
  if (host_) host_->Activate();
}

LRESULT CKXWS_View::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
    case WM_DESTROY:
      OnDestroy();
      return Default(message, wparam, lparam);
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
    default:
      return Default(message, wparam, lparam);
  }
}

// Gives 0 when there is no publisher or no subscriber sets an answer.
int32_t CKXWS_View::Publish(uint32_t code, void* data) {
  int32_t answer = 0;
  if (publisher_) publisher_->PublishEx(this, code, data, &answer);
  return answer;
}

STDMETHODIMP CKXWS_DropView::QueryInterface(REFIID iid, void** object) {
  if (object && IsEqualIID(iid, IID_IKX_DropTarget)) {
    *object = static_cast<IKX_DropTarget*>(this);
    AddRef();
    return S_OK;
  }
  return CKXWS_View::QueryInterface(iid, object);
}

// With a window, the count goes from 1 to 2 on attach, 3 on QueryInterface and back to 2: one
// reference for the window, one for the caller. The creator's reference is dropped last, since a
// windowless view has no other to keep it alive until QueryInterface adds the caller's.
HRESULT pgvHandOutView(CKXWS_View* view, HWND parent, IVS_ViewWindow** out, bool windowless) {
  if (!view) return E_OUTOFMEMORY;
  if (!view->Create(parent) && !windowless) {
    view->Release();
    return E_FAIL;
  }
  const HRESULT result = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  view->Release();
  return result;
}

STDMETHODIMP CKXWS_View::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Both interface bases carry an IUnknown; COM identity requires the same pointer for each
  // IUnknown query, so the view window's is used.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow))
    *object = static_cast<IVS_ViewWindow*>(this);
  else if (IsEqualIID(iid, IID_IKX_Subscriber)) *object = static_cast<IKX_Subscriber*>(this);
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKXWS_View::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CKXWS_View::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CKXWS_View::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_POINTER;
  *flags = (active_ ? 7u : 3u) + (current_ ? 8u : 0u);
  return S_OK;
}

STDMETHODIMP CKXWS_View::Destroy() {
  if (window()) DestroyWindow(window());
  return S_OK;
}

STDMETHODIMP CKXWS_View::Move(const RECT* rect) {
  if (rect && window())
    MoveWindow(window(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP CKXWS_View::GetRect(RECT* rect) {
  if (!rect) return E_POINTER;
  SetRectEmpty(rect);
  if (!window()) return S_OK;
  GetWindowRect(window(), rect);
  // Converts screen coordinates to the parent's client area, the coordinates Move takes; the
  // rectangle is mapped as its two corner points.
  MapWindowPoints(nullptr, GetParent(window()), reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP CKXWS_View::SetParent(HWND parent) {
  // The global qualifier selects the Win32 function; without it the method would be looked up.
  if (window()) ::SetParent(window(), parent);
  return S_OK;
}

STDMETHODIMP CKXWS_View::SetFocus() {
  if (window()) ::SetFocus(window());
  return S_OK;
}

STDMETHODIMP CKXWS_View::BringToTop() {
  if (window()) BringWindowToTop(window());
  return S_OK;
}

STDMETHODIMP CKXWS_View::GetViewId(IKcString** id) {
  if (!id) return E_POINTER;
  *id = String(viewId_);
  return *id ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXWS_View::GetState(IKcString** state) {
  if (!state) return E_POINTER;
  *state = String(L"");
  return *state ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXWS_View::OnNotify(uint32_t code, void* data, int32_t* answer) {
  if (!viewId_[0]) return S_OK;
  const wchar_t* named = static_cast<const wchar_t*>(data);
  switch (code) {
    case KXN_ACTIVE_VIEW_CLOSED:
      if (current_) {
        if (answer) *answer = 1;
        ActivateAndBringForward();
      }
      return S_OK;
    // Another view's activation ends this one's active state, but it stays current unless the ids
    // match, ignoring case. With ids "A" and "B", activating "B" leaves "A" inactive yet current.
    case KXN_VIEW_ACTIVATED:
      if (active_) {
        active_ = 0;
        RefreshHost();
      }
      if (current_ && named && _wcsicmp(named, viewId_) == 0) {
        current_ = 0;
        RefreshHost();
      }
      return S_OK;
    case KXN_MAKE_VIEW_CURRENT:
      if (named && _wcsicmp(named, viewId_) == 0) {
        if (answer) *answer = 1;
        current_ = 1;
        RefreshHost();
      }
      return S_OK;
    // Finding, showing and closing compare ids with case, unlike the two cases above: "ab" does
    // not match "AB".
    case KXN_FIND_VIEW:
      if (named && wcscmp(named, viewId_) == 0 && answer) *answer = 1;
      return S_OK;
    case KXN_SHOW_VIEW:
      if (named && wcscmp(named, viewId_) == 0 && host_) host_->Activate();
      return S_OK;
    case KXN_CLOSE_VIEW:
      if (named && wcscmp(named, viewId_) == 0 && host_) host_->Close();
      return S_OK;
    default:
      return S_OK;
  }
}

}  // namespace gvd
