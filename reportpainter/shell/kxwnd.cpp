// The shared window procedure of the painter's wrappers.
#include "shell/kxwnd.h"

#include <unordered_map>

namespace gvd {

namespace {

const wchar_t kProperty[] = L"PROP_KXWND";
KXWnd* g_announced = nullptr;
// The wrappers by window, beside the window property: a report control sends its parent a
// notification for every row it retrieves, and reading a window property costs far more
// than a look-up here.
SRWLOCK g_wrappersLock = SRWLOCK_INIT;
std::unordered_map<HWND, KXWnd*> g_wrappers;

void Remember(HWND window, KXWnd* wrapper) {
  AcquireSRWLockExclusive(&g_wrappersLock);
  g_wrappers[window] = wrapper;
  ReleaseSRWLockExclusive(&g_wrappersLock);
}

void Forget(HWND window) {
  AcquireSRWLockExclusive(&g_wrappersLock);
  g_wrappers.erase(window);
  ReleaseSRWLockExclusive(&g_wrappersLock);
}

bool IsReflected(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return true;
    default:
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

}  // namespace

KXWnd::~KXWnd() {
  if (g_announced == this) g_announced = nullptr;
  if (window_) Forget(window_);
  if (window_ && IsWindow(window_)) {
    RemovePropW(window_, kProperty);
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
}

LRESULT KXWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) { return Default(message, wparam, lparam); }

int KXWnd::OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT*) { return 0; }

int KXWnd::OnAttach() { return 0; }

void KXWnd::OnFinalMessage() {}

void KXWnd::Announce(KXWnd* wrapper) { g_announced = wrapper; }

KXWnd* KXWnd::Announced() { return g_announced; }

KXWnd* KXWnd::Of(HWND window) {
  if (!window) return nullptr;
  AcquireSRWLockShared(&g_wrappersLock);
  const auto found = g_wrappers.find(window);
  KXWnd* wrapper = found == g_wrappers.end() ? nullptr : found->second;
  ReleaseSRWLockShared(&g_wrappersLock);
  return wrapper;
}

LRESULT KXWnd::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK KXWnd::SharedProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KXWnd* wrapper = Of(window);
  if (!wrapper && g_announced) {
    wrapper = g_announced;
    g_announced = nullptr;
    wrapper->window_ = window;
    SetPropW(window, kProperty, wrapper);
    Remember(window, wrapper);
    wrapper->OnAttach();
  }
  if (!wrapper) return DefWindowProcW(window, message, wparam, lparam);
  if (IsReflected(message) && lparam && message != WM_NOTIFY) {
    HWND child = reinterpret_cast<HWND>(lparam);
    // A child without a wrapper (a report control notifying each row it retrieves) needs
    // no window check: only a wrapper's window is looked at again.
    if (KXWnd* target = Of(child); target && target != wrapper && IsWindow(child)) {
      LRESULT result = 0;
      if (target->OnReflectedMessage(message, wparam, lparam, &result)) return result;
    }
  }
  const LRESULT result = wrapper->WindowProc(message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kProperty);
    Forget(window);
    wrapper->window_ = nullptr;
    wrapper->OnFinalMessage();
  }
  return result;
}

}  // namespace gvd
