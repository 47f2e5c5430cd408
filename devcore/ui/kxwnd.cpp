// The window and dialog wrappers.
#include "ui/kxwnd.h"

#include <commctrl.h>

#include <cstring>
#include <new>
#include <unordered_map>

#include "kxcommon/kc_pool.h"

namespace {

// Ties C++ objects to windows and sends each window's messages to the virtual handlers of its
// object. The tie is kept twice, as a window property and in a locked map that is quicker to read;
// SetObjectProperty and RemoveObjectProperty keep the two in step. KX_WndProc finds the wrapper,
// or binds one to a new window, offers messages about a child control to the child's wrapper, then
// runs WindowProc. OnFinalMessage follows once the window is gone and no call is nested. Dialogs
// carry their object in the creation parameter and then in DWLP_USER.
const wchar_t kPropertyName[] = L"PROP_KXWND";
// Counts the live wrappers of this module: the first constructor adds the atom and the last
// destructor deletes it.
int g_live = 0;
ATOM g_atom = 0;

const wchar_t* PropertyKey() {
  return g_atom ? reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(g_atom)) : kPropertyName;
}

// The wrappers this module bound, by window: the window procedure finds its wrapper at
// every message, and reading the property asks the window server each time (under Wine
// a round trip to its server). The property stays the record other modules read; a
// window this module did not bind is looked up there.
SRWLOCK g_boundLock = SRWLOCK_INIT;
std::unordered_map<HWND, KXWnd*>* g_bound = nullptr;

KXWnd* Bound(HWND window) {
  AcquireSRWLockShared(&g_boundLock);
  KXWnd* wrapper = nullptr;
  if (g_bound) {
    const auto found = g_bound->find(window);
    if (found != g_bound->end()) wrapper = found->second;
  }
  ReleaseSRWLockShared(&g_boundLock);
  return wrapper;
}

void Remember(HWND window, KXWnd* wrapper) {
  AcquireSRWLockExclusive(&g_boundLock);
  // If this allocation fails the map stays null, Bound finds nothing and FromHandle falls back to
  // the property.
  if (!g_bound) g_bound = new (std::nothrow) std::unordered_map<HWND, KXWnd*>();
  if (g_bound) {
    try {
      (*g_bound)[window] = wrapper;
    } catch (...) {
      g_bound->erase(window);  // the property alone answers then
    }
  }
  ReleaseSRWLockExclusive(&g_boundLock);
}

// Forgets `window`, or with `wrapper` every window bound to that wrapper.
void Forget(HWND window, const KXWnd* wrapper) {
  AcquireSRWLockExclusive(&g_boundLock);
  if (g_bound && window) g_bound->erase(window);
  if (g_bound && wrapper) {
    // The map is keyed by window, so finding a wrapper's entries takes a full scan; erase returns
    // the next valid iterator.
    for (auto it = g_bound->begin(); it != g_bound->end();)
      it = it->second == wrapper ? g_bound->erase(it) : std::next(it);
  }
  ReleaseSRWLockExclusive(&g_boundLock);
}

// The child control a message of the parent is about, or null.
HWND ReflectedChild(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Menu and accelerator commands and a window's own scroll bars carry a zero lparam, so they
      // give null and are not reflected.
      return reinterpret_cast<HWND>(lparam);
    case WM_DRAWITEM:
      return lparam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
      // These two carry a control id, not a handle; an owner-drawn menu sends 0 and is not
      // reflected.
      return wparam ? GetDlgItem(window, static_cast<int>(wparam)) : nullptr;
    case WM_NOTIFY:
      return lparam ? reinterpret_cast<const NMHDR*>(lparam)->hwndFrom : nullptr;
    default:
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC ? reinterpret_cast<HWND>(lparam) : nullptr;
  }
}

void Bind(KXWnd* wrapper, HWND window) {
  // The property and the window field are set before OnAttach, so an override can already use
  // both.
  KXWnd::SetObjectProperty(window, wrapper);
  wrapper->window = window;
  wrapper->OnAttach();
}

}  // namespace

KXWnd* KXWnd::s_pendingWnd = nullptr;

void* KXWnd::operator new(size_t bytes) {
  void* block = KcNew(bytes);
  if (!block) throw std::bad_alloc();
  return block;
}

void KXWnd::operator delete(void* block) { KcDelete(block); }

KXWnd::KXWnd() {
  wcscpy(tag, L"WND");
  if (g_live++ == 0) g_atom = GlobalAddAtomW(kPropertyName);
}

KXWnd::~KXWnd() {
  // The handle may by now belong to another window or another wrapper, so the window is touched
  // only while it still leads back to this object.
  if (window && IsWindow(window) && FromHandle(window) == this) {
    RemoveObjectProperty(window);
    // The old procedure goes back only while KX_WndProc is the outermost one; otherwise a subclass
    // installed later would be cut out of the chain.
    if (previous && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == KX_WndProc)
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  Forget(nullptr, this);
  if (s_pendingWnd == this) s_pendingWnd = nullptr;
  if (--g_live == 0 && g_atom) {
    GlobalDeleteAtom(g_atom);
    g_atom = 0;
  }
  wcscpy(tag, L"DES");
}

LRESULT KXWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return previous ? CallWindowProcW(previous, window, message, wparam, lparam)
                  : DefWindowProcW(window, message, wparam, lparam);
}

BOOL KXWnd::OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

int KXWnd::OnAttach() { return 0; }

int KXWnd::OnFinalMessage() {
  // The object may be gone after this call, so callers must copy what they still need beforehand.
  if (autoDelete) delete this;
  return 0;
}

HRESULT KXWnd::Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
  destroyed = 0;
  depth = 0;
  // The last argument hands this wrapper to KX_WndProc, which binds it during WM_NCCREATE, so
  // `window` is normally set before the call returns.
  HWND made = CreateWindowExW(exStyle, className, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height,
                              parent, menu, instance, this);
  // A failed creation may have deleted an auto-deleting wrapper: it is not touched then.
  if (!made) return E_FAIL;
  // Still null when the class uses some other procedure, which never bound the wrapper.
  return window ? 0 : E_FAIL;
}

HRESULT KXWnd::RegisterClass(const wchar_t* className, UINT classStyle, HINSTANCE instance, HICON icon, HCURSOR cursor,
                             int colorIndex, int classExtra, int windowExtra) {
  WNDCLASSW wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = KX_WndProc;
  wc.cbClsExtra = classExtra;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  // A class brush given as a system colour must be the index plus one: COLOR_WINDOW, 5, is passed
  // as 6. An index of -1 gives a null brush, so no background is erased.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colorIndex + 1));
  wc.lpszClassName = className;
  return ::RegisterClassW(&wc) ? 0 : E_FAIL;
}

HRESULT KXWnd::Attach(HWND target) {
  destroyed = 0;
  depth = 0;
  window = target;
  // Must come before the procedure is swapped: a message reaching KX_WndProc without a binding
  // would take a pending wrapper or go to DefWindowProcW, bypassing the control's own procedure.
  SetObjectProperty(target, this);
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KX_WndProc)));
  OnAttach();
  return 0;
}

HRESULT KXWnd::Detach() {
  // A window made by Create has no previous procedure, so it cannot be detached.
  if (!window || !previous) return E_FAIL;
  // Copied out first because OnFinalMessage may delete this object; from there on only the locals
  // are used unless the wrapper is known to survive.
  HWND target = window;
  WNDPROC own = previous;
  const int deletes = autoDelete;
  OnFinalMessage();
  RemoveObjectProperty(target);
  SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  if (!deletes) {
    window = nullptr;
    previous = nullptr;
  }
  return 0;
}

KXWnd* KXWnd::FromHandle(HWND target) {
  // A remembered wrapper still bound to the window answers; else the property.
  if (KXWnd* wrapper = target ? Bound(target) : nullptr; wrapper && wrapper->window == target) return wrapper;
  return static_cast<KXWnd*>(GetPropW(target, PropertyKey()));
}

void KXWnd::SetObjectProperty(HWND target, KXWnd* wrapper) {
  // A null wrapper or a failed SetPropW drops the map entry too, so the map does not name a
  // wrapper the property lacks.
  if (SetPropW(target, PropertyKey(), wrapper) && wrapper) {
    Remember(target, wrapper);
  } else {
    Forget(target, nullptr);
  }
}

void KXWnd::RemoveObjectProperty(HWND target) {
  Forget(target, nullptr);
  RemovePropW(target, PropertyKey());
}

LRESULT CALLBACK KX_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KXWnd* wrapper = KXWnd::FromHandle(window);
  if (!wrapper) {
    if (KXWnd::s_pendingWnd) {
      wrapper = KXWnd::s_pendingWnd;
      // Cleared before Bind, so a window created from within OnAttach does not take the same
      // wrapper again.
      KXWnd::s_pendingWnd = nullptr;
      Bind(wrapper, window);
    } else if ((message == WM_NCCREATE || message == WM_CREATE) && lparam) {
      wrapper = static_cast<KXWnd*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
      if (!wrapper) return DefWindowProcW(window, message, wparam, lparam);
      Bind(wrapper, window);
    } else {
      return DefWindowProcW(window, message, wparam, lparam);
    }
  }
  if (HWND child = ReflectedChild(window, message, wparam, lparam)) {
    if (IsWindow(child)) {
      if (KXWnd* childWrapper = KXWnd::FromHandle(child)) {
        LRESULT result = 0;
        // A message the child handled ends here; the parent's WindowProc does not see it.
        if (childWrapper->OnReflectedMessage(message, wparam, lparam, &result)) return result;
      }
    }
  }
  // Counts nested calls so the wrapper outlives them. If a handler at depth 1 destroys its window,
  // WM_NCDESTROY runs at depth 2 and returns to 1 with `destroyed` set; OnFinalMessage waits until
  // the outer call brings the depth to 0.
  ++wrapper->depth;
  const LRESULT result = wrapper->WindowProc(message, wparam, lparam);
  --wrapper->depth;
  if (message == WM_NCDESTROY) wrapper->destroyed = 1;
  if (wrapper->destroyed && wrapper->depth == 0) {
    // Unbinding comes first because OnFinalMessage may free the wrapper; nothing after it touches
    // the object.
    KXWnd::RemoveObjectProperty(window);
    wrapper->OnFinalMessage();
  }
  return result;
}

HWND KXDialog::Parent() const {
  if (!owner_) return nullptr;
  return owner_->ownerWindow ? owner_->ownerWindow : owner_->mainWindow;
}

INT_PTR KXDialog::DoModal() {
  return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), Parent(), KX_DialogBoxProc,
                         reinterpret_cast<LPARAM>(this));
}

int KXDialog::CreateModeless() {
  HWND dialog = CreateDialogParamW(instance_, MAKEINTRESOURCEW(templateId_), Parent(), KX_DialogBoxProc,
                                   reinterpret_cast<LPARAM>(this));
  if (dialog) ShowWindow(dialog, SW_SHOW);
  return 0;
}

INT_PTR KXDialog::DialogProc(UINT, WPARAM, LPARAM) { return 0; }

extern "C" INT_PTR CALLBACK KX_DialogBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* object = reinterpret_cast<KXDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!object) {
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, have no object yet and are left to
    // the dialog manager.
    if (message != WM_INITDIALOG || !lparam) return 0;
    object = reinterpret_cast<KXDialog*>(lparam);
    // Stored before DialogProc runs, so messages sent from inside the WM_INITDIALOG handling find
    // the object.
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    object->window_ = dialog;
  }
  return object->DialogProc(message, wparam, lparam);
}
