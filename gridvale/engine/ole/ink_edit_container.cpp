// The ink controls' container windows and the ink cell editor (ink_edit_container.h).
#include "ole/ink_edit_container.h"

#include <ole2.h>
#include <richedit.h>

#include <string>

#include "core/gob_record.h"
#include "ole/call_guard.h"
#include "ole/ink_edit_host.h"
#include "ole/ole_control.h"

namespace {

constexpr wchar_t kEditorProperty[] = L"gvinkedit";
constexpr wchar_t kOriginalProcProperty[] = L"KXGVINK_ORG_PROC";
constexpr wchar_t kHostProperty[] = L"KXGVINK_HOST";
constexpr wchar_t kClassProcProperty[] = L"KXGVINK_CLASS_PROC";

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

// Living containers of each kind; a kind's window class exists while it has one.
int livingEdits = 0;
int livingPictures = 0;

// The container's own procedure: its children's commands and notifications go back to
// them reflected; the rest to the class's ("STATIC").
LRESULT CALLBACK containerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto classProc = reinterpret_cast<WNDPROC>(GetPropW(window, kClassProcProperty));
  // The ink edit's window may have been moved into the report's window: its
  // notifications still come here.
  if (message == WM_COMMAND && lParam && IsWindow(reinterpret_cast<HWND>(lParam)))
    return SendMessageW(reinterpret_cast<HWND>(lParam), GV_INK_REFLECTED_COMMAND, wParam, lParam);
  if (message == WM_NOTIFY && lParam) {
    HWND from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    if (from && IsWindow(from)) return SendMessageW(from, GV_INK_REFLECTED_NOTIFY, wParam, lParam);
  }
  const LRESULT result = classProc ? CallWindowProcW(classProc, window, message, wParam, lParam)
                                   : DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) RemovePropW(window, kClassProcProperty);
  return result;
}

// The hook of the thread making a control, and the window it watches.
thread_local HHOOK hook = nullptr;

LONG_PTR procedureOf(HWND window) {
  return IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC) : GetWindowLongPtrA(window, GWLP_WNDPROC);
}

LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    HWND window = reinterpret_cast<const CWPSTRUCT*>(lParam)->hwnd;
    const auto original = reinterpret_cast<LONG_PTR>(GetPropW(window, kOriginalProcProperty));
    if (original) {
      const LONG_PTR installed = procedureOf(window);
      if (installed != original && installed != reinterpret_cast<LONG_PTR>(kxInkHostProc)) {
        // The host's procedure is called from the fixed one from now on.
        SetPropW(window, kHostProperty, reinterpret_cast<HANDLE>(installed));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kxInkHostProc));
      }
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

CKXInkEdit* systemInkEdit(HWND container) {
  IUnknown* control = kxAxCreateControl(container, CLSID_KXInkEdit);
  if (!control) return nullptr;
  auto* edit = new CKXInkEdit();
  const bool wrapped = edit->Init(control);
  control->Release();
  if (!wrapped) {
    delete edit;
    return nullptr;
  }
  return edit;
}

CKXInkPicture* systemInkPicture(HWND container) {
  IUnknown* control = kxAxCreateControl(container, CLSID_KXInkPicture);
  if (!control) return nullptr;
  auto* picture = new CKXInkPicture();
  const bool wrapped = picture->Init(control);
  control->Release();
  if (!wrapped) {
    delete picture;
    return nullptr;
  }
  return picture;
}

KXInkEditMaker editMaker = systemInkEdit;
KXInkHostedPictureMaker pictureMaker = systemInkPicture;

}  // namespace

void kxSetInkEditMaker(KXInkEditMaker maker) { editMaker = maker ? maker : systemInkEdit; }
void kxSetInkHostedPictureMaker(KXInkHostedPictureMaker maker) { pictureMaker = maker ? maker : systemInkPicture; }

IUnknown* kxAxCreateControl(HWND window, const CLSID& clsid) {
  LPOLESTR progId = nullptr;
  if (FAILED(ProgIDFromCLSID(clsid, &progId)) || !progId) return nullptr;
  IUnknown* control = nullptr;
  if (HMODULE atl = LoadLibraryW(L"atl.dll")) {
    using Create = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);
    using Get = HRESULT(WINAPI*)(HWND, IUnknown**);
    auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxCreateControl")));
    auto get = reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    IUnknown* host = nullptr;
    if (create && get && SUCCEEDED(create(progId, window, nullptr, &host))) {
      if (host) host->Release();
      if (FAILED(get(window, &control))) control = nullptr;
    }
    // The library stays loaded: the host window's procedure lives in it.
  }
  CoTaskMemFree(progId);
  return control;
}

LRESULT CALLBACK kxInkHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto host = reinterpret_cast<WNDPROC>(GetPropW(window, kHostProperty));
  const LRESULT result =
      host ? CallWindowProcW(host, window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) RemovePropW(window, kHostProperty);
  return result;
}

GVInkAxContainer::~GVInkAxContainer() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

void GVInkAxContainer::Enter(int* living) {
  if ((*living)++ == 0) RegisterWindowClass();
}

void GVInkAxContainer::Leave(int* living) {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  if (--*living == 0) UnregisterWindowClass();
}

int GVInkAxContainer::RegisterWindowClass() {
  WNDCLASSEXW wc{sizeof(wc)};
  if (!GetClassInfoExW(nullptr, L"STATIC", &wc)) return 1;
  wc.lpszClassName = ClassName();
  wc.hInstance = thisModule();
  RegisterClassExW(&wc);
  return 1;
}

int GVInkAxContainer::UnregisterWindowClass() {
  UnregisterClassW(ClassName(), thisModule());
  return 1;
}

bool GVInkAxContainer::PreCreate() { return true; }
bool GVInkAxContainer::PostCreate() { return true; }

bool GVInkAxContainer::Create(int left, int top, int right, int bottom, HWND parent, DWORD style, DWORD exStyle) {
  if (window_) return false;
  style_ = style;
  exStyle_ = exStyle;
  bool made = false;
  kxGuarded([&] {
    if (!PreCreate()) return S_OK;
    window_ = CreateWindowExW(exStyle, ClassName(), L"", style, left, top, right - left, bottom - top, parent, nullptr,
                              thisModule(), nullptr);
    if (!window_) return S_OK;
    SetPropW(
        window_, kClassProcProperty,
        reinterpret_cast<HANDLE>(SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(containerProc))));
    made = CreateControl() && PostCreate();
    return S_OK;
  });
  return made;
}

void GVInkAxContainer::BeginHook() {
  SetPropW(window_, kOriginalProcProperty, reinterpret_cast<HANDLE>(procedureOf(window_)));
  hook = SetWindowsHookExW(WH_CALLWNDPROC, hookProc, nullptr, GetCurrentThreadId());
}

void GVInkAxContainer::EndHook() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  if (window_ && IsWindow(window_)) RemovePropW(window_, kOriginalProcProperty);
}

GVAxInkEdit::GVAxInkEdit() { Enter(&livingEdits); }

GVAxInkEdit::~GVAxInkEdit() {
  if (panel_) panel_->Release();
  HWND editWindow = EditWindow();
  kxGuarded([&] {
    delete edit_;
    return S_OK;
  });
  if (editWindow && IsWindow(editWindow)) DestroyWindow(editWindow);
  Leave(&livingEdits);
}

bool GVAxInkEdit::CreateControl() {
  return MakeHooked([&] {
    kxGuarded([&] {
      edit_ = editMaker(Window());
      return S_OK;
    });
    return edit_ != nullptr;
  });
}

bool GVAxInkEdit::PostCreate() { return kxInkEditPostCreate(edit_, &panel_); }

HWND GVAxInkEdit::EditWindow() const {
  HWND window = nullptr;
  if (edit_)
    kxGuarded([&] {
      window = edit_->get_hWnd();
      return S_OK;
    });
  return window && IsWindow(window) ? window : nullptr;
}

GVAxInkPicture::GVAxInkPicture() { Enter(&livingPictures); }

GVAxInkPicture::~GVAxInkPicture() {
  if (!column_)
    kxGuarded([&] {
      delete picture_;
      return S_OK;
    });
  Leave(&livingPictures);
}

bool GVAxInkPicture::CreateControl() {
  if (column_)
    return MakeHooked([&] {
      columnAnswer_ = kxInkCreate(column_, columnClass_);
      picture_ = columnAnswer_ == 0 && column_->ink.host ? column_->ink.host->liveWrapper : nullptr;
      return picture_ != nullptr;
    });
  return MakeHooked([&] {
    kxGuarded([&] {
      picture_ = pictureMaker(Window());
      return S_OK;
    });
    return picture_ != nullptr;
  });
}

bool GVAxInkPicture::PostCreate() { return kxInkPicturePostCreate(picture_); }
