// The painter view base: window, frame interface and the view protocol.
#include "ui/painter_view.h"

#include <windowsx.h>

#include <cwchar>

// Gives docked views their shared window handling, interface parts and notification handling.
// Window messages arrive through WindowProc, frame calls through ViewWindowPart and publisher
// notices through OnNotify, and they work on the same object and its marks, active_ and current_.
// When a mark changes, the caption is redrawn and the states added by the matching hook are
// published. The subscription lasts from OnCreate to OnDestroy, and the window's own reference
// from OnAttach to OnFinalMessage. A view whose id is empty ignores the notices and hands on no
// marks when it closes.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

const wchar_t kClassName[] = L"CKX_View";
int g_views = 0;

// The linker places __ImageBase at the load address of the module, which is its instance handle; a
// DLL thus gets its own handle and not that of the executable.
HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

}  // namespace

CKX_View::CKX_View(IUnknown* host, IVS_View* frame) : host_(host), frame_(frame) {
  // The window class exists as long as any view does: the first view registers it and the last one
  // unregisters it.
  if (g_views++ == 0)
    KXWnd::RegisterClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ThisModule(),
                         LoadIconW(nullptr, IDI_APPLICATION), LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0, 0);
  if (host_) {
    host_->AddRef();
    // A host that offers no publisher leaves this null; subscribing and publishing are then
    // skipped.
    host_->QueryInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_));
  }
  if (frame_) frame_->AddRef();
}

CKX_View::~CKX_View() {
  if (publisher_) publisher_->Release();
  if (frame_) frame_->Release();
  if (host_) host_->Release();
  if (--g_views == 0) UnregisterClassW(kClassName, ThisModule());
}

ULONG CKX_View::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG CKX_View::Release() {
  const LONG left = InterlockedDecrement(&references_);
  // The count starts at 1 for the creator. After the delete only the local copy of the count may
  // be read.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CKX_View::AttachView(HWND target) {
  const HRESULT status = Attach(target);
  CREATESTRUCTW create{};
  // An existing window has had its WM_CREATE already, so the creation step is run by hand.
  OnCreate(&create);
  return status;
}

LRESULT CKX_View::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
    case WM_DESTROY:
      OnDestroy();
      return KXWnd::WindowProc(message, wparam, lparam);
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
    case WM_MOUSEWHEEL:
      // The wheel distance is signed: a high word of 0xFF88 must become -120, where without the
      // cast it would read as 65416.
      return OnMouseWheel(LOWORD(wparam), static_cast<int16_t>(HIWORD(wparam)), GET_X_LPARAM(lparam),
                          GET_Y_LPARAM(lparam));
    default:
      return KXWnd::WindowProc(message, wparam, lparam);
  }
}

BOOL CKX_View::OnReflectedMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  return KXWnd::OnReflectedMessage(message, wparam, lparam, result);
}

int CKX_View::OnAttach() {
  AddRef();
  return 0;
}

// Replaces the base's autoDelete handling: the view goes away only when its last reference does,
// which may be this one.
int CKX_View::OnFinalMessage() {
  Release();
  return 0;
}

HRESULT CKX_View::Create(HWND parent) {
  // The window starts with no size and gets one through ViewWindowPart::Move.
  return KXWnd::Create(kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0,
                       parent, nullptr, ThisModule());
}

LRESULT CKX_View::OnCreate(CREATESTRUCTW*) {
  if (publisher_) publisher_->Subscribe(&subscriber_);
  return 0;
}

void CKX_View::OnDestroy() {
  // Done before anything is published below, so the closing view does not answer its own notices
  // and take a mark back.
  if (publisher_) publisher_->Unsubscribe(&subscriber_);
  if (frame_) frame_->Remove();
  if (!viewId_[0] || (!active_ && !current_)) return;
  // Both hooks fill one record while the marks are still set, and it goes out before another view
  // is asked to take over.
  KX_CommandStates states{};
  if (active_) AddInactiveCommandStates(&states);
  if (current_) AddNonCurrentCommandStates(&states);
  ReportStates(states);
  if (current_) {
    // Offers the current mark to the other views with this id; the notice after it lets a visible
    // view become the active one.
    Publish(KXN_MAKE_VIEW_CURRENT, viewId_, nullptr);
    current_ = 0;
    RedrawCaption();
  }
  if (active_) {
    Publish(KXN_ACTIVE_VIEW_CLOSED, nullptr, nullptr);
    active_ = 0;
    RedrawCaption();
  }
}

// Adds up wheel movement until it makes whole notches and keeps the rest. Three deltas of 50 give
// 50, 100, then 150: one step towards plus, with 30 left over. A single delta of -240 gives two
// steps towards minus.
void CKX_View::Scroll(int32_t* remainder, int delta, UINT message, WORD towardsMinus, WORD towardsPlus) {
  *remainder += delta;
  // Each notch asks the setting again; "one page per notch" scrolls one page.
  auto step = [this, message](WORD line) {
    // Three lines apply if the setting cannot be read; a setting of 0 uses up the notch without
    // scrolling.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
      // The page codes lie two above the line codes: SB_LINEUP 0 becomes SB_PAGEUP 2 and
      // SB_LINEDOWN 1 becomes SB_PAGEDOWN 3, and likewise for left and right.
      SendMessageW(window, message, line + 2, 0);
      return;
    }
    for (UINT i = 0; i < lines; ++i) SendMessageW(window, message, line, 0);
  };
  while (*remainder <= -WHEEL_DELTA) {
    *remainder += WHEEL_DELTA;
    step(towardsMinus);
  }
  while (*remainder >= WHEEL_DELTA) {
    *remainder -= WHEEL_DELTA;
    step(towardsPlus);
  }
}

LRESULT CKX_View::OnMouseWheel(UINT keys, int delta, int, int) {
  // The key state must match exactly, so turning the wheel with Ctrl or Shift held scrolls
  // nothing.
  if (keys == 0) Scroll(&verticalRemainder_, delta, WM_VSCROLL, SB_LINEDOWN, SB_LINEUP);
  else if (keys == MK_MBUTTON) Scroll(&horizontalRemainder_, delta, WM_HSCROLL, SB_LINERIGHT, SB_LINELEFT);
  return 1;
}

LRESULT CKX_View::OnCommand(UINT, HWND, UINT) { return 0; }

void CKX_View::Activate() {
  if (active_) return;
  // Set before publishing, so a nested Activate returns at once.
  active_ = current_ = 1;
  // The other views give up their marks and report their states during this call, so the states of
  // this view, reported below, come last.
  Publish(KXN_VIEW_ACTIVATED, viewId_, nullptr);
  RedrawCaption();
  KX_CommandStates states{};
  AddActiveCommandStates(&states);
  AddCurrentCommandStates(&states);
  ReportStates(states);
}

void CKX_View::ActivateAndShow() {
  Activate();
  if (frame_) frame_->Activate();
}

void CKX_View::AddActiveCommandStates(KX_CommandStates*) {}
void CKX_View::AddCurrentCommandStates(KX_CommandStates*) {}
void CKX_View::AddInactiveCommandStates(KX_CommandStates*) {}
void CKX_View::AddNonCurrentCommandStates(KX_CommandStates*) {}
int CKX_View::OnActiveCommand(int32_t) { return 0; }
int CKX_View::OnCurrentCommand(int32_t) { return 0; }
HRESULT CKX_View::GetViewIdString(IKcString** id) { return KcStringCreate(L"", id); }
HRESULT CKX_View::GetStateString(IKcString** state) { return KcStringCreate(L"", state); }
HRESULT CKX_View::ApplyState(IKcString*) { return S_OK; }

void CKX_View::AddCommandState(KX_CommandStates* states, int32_t command, int32_t state) {
  if (!states || states->count < 0 || states->count >= KX_COMMAND_STATES_MAX) return;
  states->ids[states->count] = command;
  states->states[states->count] = state;
  ++states->count;
}

void CKX_View::SetViewId(const wchar_t* id) {
  viewId_[0] = 0;
  // Nine characters and the terminator fill the buffer. Longer ids are cut, and HasViewId compares
  // whole strings, so an id must have at most nine characters.
  if (id) wcsncat(viewId_, id, 9);
}

bool CKX_View::HasViewId(const void* text) const {
  return text && _wcsicmp(static_cast<const wchar_t*>(text), viewId_) == 0;
}

void CKX_View::Publish(uint32_t code, void* data, int32_t* handled) {
  int32_t answer = 0;
  // The local answer gives subscribers a place to write when the caller does not want the result.
  if (publisher_) publisher_->PublishEx(&subscriber_, code, data, handled ? handled : &answer);
}

void CKX_View::RedrawCaption() {
  if (frame_) frame_->InvalidateGrip();
}

void CKX_View::ReportStates(const KX_CommandStates& states) {
  // The record lives on the caller's stack, so its pointer is good only during the publish call.
  if (states.count) Publish(KXN_COMMAND_STATES, const_cast<KX_CommandStates*>(&states), nullptr);
}

// ---- IVS_ViewWindow

HRESULT CKX_View::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown gives the same pointer whichever part is asked, as COM identity requires.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow)) {
    *object = static_cast<IVS_ViewWindow*>(&viewWindow_);
  } else if (IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(&subscriber_);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_POINTER;
  *flags =
      VS_CAP_GRIP | VS_CAP_SLIDING_TITLE | (view_->active_ ? VS_CAP_LAMP1 : 0u) | (view_->current_ ? VS_CAP_LAMP2 : 0u);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::Destroy() {
  // This runs OnDestroy and then OnFinalMessage, whose Release may delete the view, so view_ is
  // not used afterwards.
  if (view_->window) DestroyWindow(view_->window);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::Move(const RECT* rect) {
  // MoveWindow wants a size, not a corner: left 10, top 20, right 110, bottom 70 becomes 100 by 50
  // at (10, 20).
  if (rect) MoveWindow(view_->window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::GetRect(RECT* rect) {
  if (!rect) return E_POINTER;
  GetWindowRect(view_->window, rect);
  // Turns screen coordinates into the parent's client coordinates, the ones Move takes; the
  // rectangle is mapped as two points.
  if (HWND parent = GetParent(view_->window)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::SetParent(HWND parent) {
  ::SetParent(view_->window, parent);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::SetFocus() {
  ::SetFocus(view_->window);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::BringToTop() {
  BringWindowToTop(view_->window);
  return S_OK;
}

STDMETHODIMP CKX_View::ViewWindowPart::GetViewId(IKcString** id) { return view_->GetViewIdString(id); }

STDMETHODIMP CKX_View::ViewWindowPart::GetState(IKcString** state) { return view_->GetStateString(state); }

STDMETHODIMP CKX_View::ViewWindowPart::SetState(IKcString* state) { return view_->ApplyState(state); }

// ---- IKX_Subscriber: the view protocol

HRESULT CKX_View::OnNotify(uint32_t code, void* data, int32_t* handled) {
  CKX_View* view = this;
  if (!view->viewId_[0]) return S_OK;
  switch (code) {
    case KXN_ACTIVE_VIEW_CLOSED: {
      int32_t visible = 0;
      if (view->frame_) view->frame_->IsVisible(&visible);
      // A hidden view, or one without a frame, does not offer itself as the successor.
      if (visible) {
        if (handled) *handled = 1;
        view->ActivateAndShow();
      }
      break;
    }
    case KXN_VIEW_ACTIVATED: {
      KX_CommandStates states{};
      if (view->active_) {
        view->active_ = 0;
        view->RedrawCaption();
        view->AddInactiveCommandStates(&states);
      }
      // The notice carries the id of the view being activated. When a view with id B is activated,
      // an active and current view with id A loses only the active mark; when another A is
      // activated, it loses both.
      if (view->current_ && view->HasViewId(data)) {
        view->current_ = 0;
        view->RedrawCaption();
        view->AddNonCurrentCommandStates(&states);
      }
      view->ReportStates(states);
      break;
    }
    case KXN_UPDATE_COMMANDS: {
      if (!view->active_ && !view->current_) break;
      KX_CommandStates states{};
      if (view->active_) view->AddActiveCommandStates(&states);
      if (view->current_) view->AddCurrentCommandStates(&states);
      view->ReportStates(states);
      break;
    }
    case KXN_VIEW_COMMAND: {
      if (!data) break;
      const int32_t command = *static_cast<const int32_t*>(data);
      // The active hook is asked first; if it declines, a view that is also current gets a second
      // chance through the other hook.
      if (view->active_ && view->OnActiveCommand(command)) {
        if (handled) *handled = 1;
      } else if (view->current_ && view->OnCurrentCommand(command)) {
        if (handled) *handled = 1;
        // A view that took the command only as the current one becomes active and is brought
        // forward.
        if (!view->active_) view->ActivateAndShow();
      }
      break;
    }
    case KXN_MAKE_VIEW_CURRENT: {
      if (!view->HasViewId(data)) break;
      if (handled) *handled = 1;
      // Only the current mark is taken here; the view does not become active.
      view->current_ = 1;
      view->RedrawCaption();
      KX_CommandStates states{};
      view->AddCurrentCommandStates(&states);
      view->ReportStates(states);
      break;
    }
    default:
      break;
  }
  return S_OK;
}
