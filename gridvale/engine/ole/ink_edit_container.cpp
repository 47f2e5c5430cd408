// The ink edit's container window and the ink cell editor (ink_edit_container.h).
#include "ole/ink_edit_container.h"

#include <ole2.h>

#include "ole/call_guard.h"
#include "ole/ink_edit_host.h"

namespace {

constexpr wchar_t kClassName[] = L"KXInkEditContainer";
constexpr wchar_t kEditorProperty[] = L"gvinkedit";

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

// Living containers; the window class exists while there is one.
int living = 0;

bool registerClass() {
  WNDCLASSEXW wc{sizeof(wc)};
  if (!GetClassInfoExW(nullptr, L"STATIC", &wc)) return false;
  wc.lpszClassName = kClassName;
  wc.hInstance = thisModule();
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CKXInkEdit* systemInkEdit(HWND) {
  IUnknown* control = nullptr;
  if (FAILED(CoCreateInstance(CLSID_KXInkEdit, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&control))))
    return nullptr;
  auto* edit = new CKXInkEdit();
  const bool wrapped = edit->Init(control);
  control->Release();
  if (!wrapped) {
    delete edit;
    return nullptr;
  }
  return edit;
}

KXInkEditMaker editMaker = systemInkEdit;

}  // namespace

void kxSetInkEditMaker(KXInkEditMaker maker) { editMaker = maker ? maker : systemInkEdit; }

GVAxInkEdit::GVAxInkEdit() {
  if (living++ == 0) registerClass();
}

GVAxInkEdit::~GVAxInkEdit() {
  if (panel_) panel_->Release();
  HWND editWindow = EditWindow();
  kxGuarded([&] {
    delete edit_;
    return S_OK;
  });
  if (editWindow && IsWindow(editWindow)) DestroyWindow(editWindow);
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  if (--living == 0) UnregisterClassW(kClassName, thisModule());
}

bool GVAxInkEdit::Create(int x, int y, int width, int height, HWND parent, DWORD style) {
  if (window_) return false;
  window_ = CreateWindowExW(0, kClassName, L"", style, x, y, width, height, parent, nullptr, thisModule(), nullptr);
  if (!window_) return false;
  kxGuarded([&] {
    edit_ = editMaker(window_);
    return S_OK;
  });
  if (!edit_) return false;
  return kxInkEditPostCreate(edit_, &panel_);
}

HWND GVAxInkEdit::EditWindow() const {
  HWND window = nullptr;
  if (edit_)
    kxGuarded([&] {
      window = edit_->get_hWnd();
      return S_OK;
    });
  return window && IsWindow(window) ? window : nullptr;
}

GVInkEditCtrl::GVInkEditCtrl(HWND window, GVAxInkEdit* host)
    : window_(window), control_(GetParent(window)), host_(host) {}

LRESULT GVInkEditCtrl::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC old = host_ ? host_->OldProc() : nullptr;
  return old ? CallWindowProcW(old, window_, message, wParam, lParam) : 0;
}

LRESULT GVInkEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETCURSOR:
      SendMessageW(control_, message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_MOUSEWHEEL:
      return SendMessageW(control_, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: {
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      // Up on the first line and Down on the last leave the text for the row above or
      // below.
      const LRESULT line = SendMessageW(window_, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
      const bool outOfText = (wParam == VK_UP && line <= 0) ||
                             (wParam == VK_DOWN && line >= SendMessageW(window_, EM_GETLINECOUNT, 0, 0) - 1);
      const bool moves = wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_PRIOR || wParam == VK_NEXT ||
                         (ctrl && (wParam == VK_HOME || wParam == VK_END)) || outOfText ||
                         (wParam == VK_RETURN && !(host_ && host_->KeepsEnter()));
      if (!moves) return PassOn(message, wParam, lParam);
      // The report control moves the current cell; the ink edit never sees the key.
      if (message == WM_KEYDOWN) SendMessageW(control_, message, wParam, lParam);
      return 0;
    }
    case WM_CHAR:
      if (wParam == L'\t' || wParam == 27) return 0;
      if (wParam == L'\r' && !(host_ && host_->KeepsEnter())) return 0;
      return PassOn(message, wParam, lParam);
    default:
      return PassOn(message, wParam, lParam);
  }
}

LRESULT CALLBACK gvInkEditCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* editor = static_cast<GVInkEditCtrl*>(GetPropW(window, kEditorProperty));
  if (message == GV_INKEDIT_ATTACH) {
    if (!editor) {
      auto* host = reinterpret_cast<GVAxInkEdit*>(lParam);
      editor = new GVInkEditCtrl(window, host);
      SetPropW(window, kEditorProperty, editor);
    }
    return 0;
  }
  if (!editor) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kEditorProperty);
    const LRESULT result = editor->WindowProc(message, wParam, lParam);
    delete editor;
    return result;
  }
  return editor->WindowProc(message, wParam, lParam);
}
