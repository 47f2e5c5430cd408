// The floating window: a tool window owned by the painter's frame that holds one view
// outside the docked arrangement and remembers where the view was docked.
#include <windows.h>

#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

// Counts the live floats: the first one constructed registers the window class and the last one
// destroyed unregisters it.
long g_floats = 0;
const wchar_t kFloatClass[] = L"CVS_Float";

}  // namespace

CVS_Float::CVS_Float(IKcServiceSite* site, CVS_Sheet* sheet) : CVS_View(site, sheet) {
  // The node is its own view, so calls that CVS_View forwards to view_ land in this class. It
  // holds no reference on itself, so ownsView_ is false to keep Remove and the base destructor
  // from releasing one.
  view_ = this;
  ownsView_ = false;
  autoDelete = 0;
  if (g_floats++ == 0)
    RegisterClass(kFloatClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, kxdv::Module(), nullptr,
                  LoadCursorW(nullptr, IDC_ARROW), COLOR_BTNSHADOW, 0, 0);
}

CVS_Float::~CVS_Float() {
  if (--g_floats == 0) UnregisterClassW(kFloatClass, kxdv::Module());
}

STDMETHODIMP CVS_Float::QueryInterface(REFIID iid, void** object) {
  return ContainerQueryInterface(this, static_cast<IVS_ViewWindow*>(this), iid, object);
}

HRESULT CVS_Float::Create(HWND owner, const RECT& rect) {
  return KXWnd::Create(
      kFloatClass, L"",
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
      WS_EX_TOOLWINDOW, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
      kxdv::Module());
}

STDMETHODIMP CVS_Float::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  CVS_View* child = GetChild();
  *flags = child ? child->Capabilities() : 3;
  return S_OK;
}

STDMETHODIMP CVS_Float::GetRect(RECT* rect) {
  if (!rect) return E_INVALIDARG;
  // The rectangle is first in screen coordinates. With an owner, both corners are mapped to its
  // client area; without one they stay screen coordinates.
  GetWindowRect(window, rect);
  if (HWND owner = ::GetWindow(window, GW_OWNER)) MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP CVS_Float::GetViewId(IKcString** id) { return StateString(L"KXF", id); }

void CVS_Float::AddChild(CVS_View* node, CVS_View* after, CVS_View* before) {
  // Inserting comes first because it moves the view's window into this one, and the client
  // rectangle set below is relative to that parent.
  InsertChild(node, after, before);
  SetWindowTextW(window, WindowTitle(node->Title()).c_str());
  RECT client{};
  GetClientRect(window, &client);
  node->SetRect(client);
}

void CVS_Float::RemoveChild(CVS_View* node) {
  if (!EraseChild(node)) return;
  // The float is not closed in the middle of the child's removal. The posted WM_USER arrives later
  // and closes it if children_ is still empty, so a view added in between keeps the window.
  if (window) PostMessageW(window, WM_USER, 0, 0);
}

void CVS_Float::OnChildTitleChanged(CVS_View* node) { SetWindowTextW(window, WindowTitle(node->Title()).c_str()); }

LRESULT CVS_Float::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (CVS_View* child = GetChild()) {
        RECT client;
        GetClientRect(window, &client);
        child->SetRect(client);
      }
      return 0;
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_CLOSE:
      // The child's Close asks its view first, so a refusal leaves this window open; a float with
      // no child is destroyed at once.
      if (CVS_View* child = GetChild()) child->Close();
      else DestroyWindow(window);
      return 0;
    case WM_CONTEXTMENU: {
      // Menu 107 for the floating view: only Dock and Close apply.
      ViewMenuState state;
      state.restore = state.maximize = state.floating = state.pinned = false;
      state.dock = true;
      CVS_View* child = GetChild();
      if (child && child->View()) child->View()->SetFocus();
      // Screen coordinates are negative left of or above the primary monitor, hence the signed
      // casts: a low word of 0xFFFB has to become -5, not 65531.
      POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      // An lparam of -1 means the menu was asked for from the keyboard and carries no position.
      if (lparam == -1) GetCursorPos(&at);
      if (const UINT chosen = TrackViewMenu(window, at.x, at.y, state)) SendMessageW(window, WM_COMMAND, chosen, 0);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == 40011) {
        if (CVS_View* child = GetChild())
          if (sheet_) sheet_->DockNode(child);
      } else if (LOWORD(wparam) == 40014) {
        if (CVS_View* child = GetChild()) child->Close();
      }
      return 0;
    case WM_MOVING:
      // Moving with Shift or Control held turns into a docking drag of the view.
      if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) {
        CVS_View* child = GetChild();
        CVS_View* docked = sheet_ ? sheet_->Docked() : nullptr;
        CVS_Tiled* root = docked ? docked->AsTiled() : nullptr;
        if (child && root) {
          // Ends the system's move loop before the docking drag starts. The reference below keeps
          // the child alive while the drag may take it out of this window.
          SendMessageW(window, WM_CANCELMODE, 0, 0);
          POINT start;
          GetCursorPos(&start);
          child->AddRef();
          root->BeginDrag(child, &start);
          child->Release();
        }
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      return 0;
    case WM_USER:
      if (children_.empty()) Close();
      return 0;
    case WM_NCDESTROY:
      return RemoveAtFinalMessage(message, wparam, lparam);
    default:
      break;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::docking
