// The in-place activation of the test server's drawing.
#include "kxtestole_inplace.h"

#include <stdio.h>

namespace {

void logLine(const char* text) {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_TESTOLE_LOG", path, MAX_PATH) || !path[0]) return;
  if (FILE* log = _wfopen(path, L"ab")) {
    fprintf(log, "%s\n", text);
    fclose(log);
  }
}

LRESULT CALLBACK inPlaceWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint marks the window as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    // Verb stores a pointer to the colour, not the colour, so each paint shows the current value
    // and the colour must outlive the window. While the pointer is null the brush is black.
    const auto* color = reinterpret_cast<const COLORREF*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    RECT all;
    GetClientRect(window, &all);
    HBRUSH brush = CreateSolidBrush(color ? *color : 0);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Runs at each new activation. Once the class exists RegisterClassW merely fails, and the existing
// class is used, so the result is not checked.
void registerClass() {
  WNDCLASSW type = {};
  type.lpfnWndProc = inPlaceWindow;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kKxTestInPlaceClass;
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  RegisterClassW(&type);
}

template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

}  // namespace

// Frees what is still held when the object goes without InPlaceDeactivate, which leaves these
// members null.
InPlaceDrawing::~InPlaceDrawing() {
  if (menuDescriptor_) OleDestroyMenuDescriptor(menuDescriptor_);
  if (sharedMenu_) DestroyMenu(sharedMenu_);
  if (window_) DestroyWindow(window_);
  releaseInto(frame_);
  releaseInto(document_);
  releaseInto(site_);
}

// False tells the caller that the verb was not carried out here; true means that result holds the
// answer. A set site_ marks the object as active in place, so a later call goes straight to the UI
// part.
bool InPlaceDrawing::Verb(LONG verb, IOleClientSite* client, HWND, LPCRECT, HRESULT* result) {
  if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE) return false;
  *result = S_OK;
  if (!site_) {
    IOleInPlaceSite* site = nullptr;
    if (!client || FAILED(client->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site))) || !site)
      return false;
    if (site->CanInPlaceActivate() != S_OK) {
      site->Release();
      *result = OLEOBJ_S_CANNOT_DOVERB_NOW;
      return true;
    }
    // Without a window to show in the drawing is only shown.
    HWND parent = nullptr;
    if (FAILED(site->GetWindow(&parent)) || !parent) {
      site->Release();
      return false;
    }
    if (FAILED(site->OnInPlaceActivate())) {
      site->Release();
      *result = E_FAIL;
      return true;
    }
    RECT position = {}, clip = {};
    OLEINPLACEFRAMEINFO info = {sizeof(OLEINPLACEFRAMEINFO)};
    // The container has already been told of the activation, so a failure here must be paired with
    // OnInPlaceDeactivate.
    if (FAILED(site->GetWindowContext(&frame_, &document_, &position, &clip, &info))) {
      site->OnInPlaceDeactivate();
      site->Release();
      *result = E_FAIL;
      return true;
    }
    registerClass();
    // The rectangle holds edges, while the call wants a size: edges 10, 20, 110, 70 give a window
    // 100 by 50 at 10, 20.
    window_ = CreateWindowExW(0, kKxTestInPlaceClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, position.left,
                              position.top, position.right - position.left, position.bottom - position.top, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(color_));
    // The reference from QueryInterface passes to site_ only here, after the last early return of
    // this block.
    site_ = site;
  }
  if (verb == OLEIVERB_UIACTIVATE && !uiActive_) {
    // The container is asked first, so a refusal leaves frame, menus and focus untouched.
    if (FAILED(site_->OnUIActivate())) {
      *result = E_FAIL;
      return true;
    }
    uiActive_ = true;
    if (frame_) {
      frame_->SetActiveObject(this, L"KX Test Drawing");
      ShowTools();
    }
    if (document_) document_->SetActiveObject(this, L"KX Test Drawing");
    if (window_) SetFocus(window_);
  }
  return true;
}

STDMETHODIMP InPlaceDrawing::GetWindow(HWND* out) {
  if (!out) return E_POINTER;
  *out = window_;
  return window_ ? S_OK : E_FAIL;
}

void InPlaceDrawing::ShowTools() {
  char line[160];
  RECT border = {};
  HRESULT hr = frame_->GetBorder(&border);
  snprintf(line, sizeof line, "InPlace GetBorder 0x%08lX %ld %ld %ld %ld", static_cast<unsigned long>(hr), border.left,
           border.top, border.right, border.bottom);
  logLine(line);
  // The widths run left, top, right, bottom, so only a strip at the top is requested. If the frame
  // refuses it, SetBorderSpace gets null, which claims no space.
  const BORDERWIDTHS tools = {0, kKxTestToolHeight, 0, 0};
  hr = frame_->RequestBorderSpace(&tools);
  snprintf(line, sizeof line, "InPlace RequestBorderSpace 0x%08lX", static_cast<unsigned long>(hr));
  logLine(line);
  hr = frame_->SetBorderSpace(SUCCEEDED(hr) ? &tools : nullptr);
  snprintf(line, sizeof line, "InPlace SetBorderSpace 0x%08lX", static_cast<unsigned long>(hr));
  logLine(line);
  hr = frame_->SetStatusText(L"KX Test Drawing");
  snprintf(line, sizeof line, "InPlace SetStatusText 0x%08lX", static_cast<unsigned long>(hr));
  logLine(line);

  sharedMenu_ = CreateMenu();
  OLEMENUGROUPWIDTHS widths = {};
  // The container fills groups 0, 2 and 4; groups 1, 3 and 5 belong to the object. With width[0] =
  // 1 the object's pop-up goes in at position 1, right behind the container's first group.
  hr = frame_->InsertMenus(sharedMenu_, &widths);
  snprintf(line, sizeof line, "InPlace InsertMenus 0x%08lX %ld %ld %ld %d", static_cast<unsigned long>(hr),
           widths.width[0], widths.width[2], widths.width[4], GetMenuItemCount(sharedMenu_));
  logLine(line);
  // The object's own group: one pop-up after the container's file group.
  HMENU own = CreatePopupMenu();
  AppendMenuW(own, MF_STRING, 1, L"&Colour");
  InsertMenuW(sharedMenu_, widths.width[0], MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(own), L"&Drawing");
  widths.width[1] = 1;
  // Made after width[1] is set, because OLE uses these counts to tell whose pop-up a command comes
  // from.
  menuDescriptor_ = OleCreateMenuDescriptor(sharedMenu_, &widths);
  hr = frame_->SetMenu(sharedMenu_, menuDescriptor_, window_);
  snprintf(line, sizeof line, "InPlace SetMenu 0x%08lX", static_cast<unsigned long>(hr));
  logLine(line);
}

// The order matters: the frame stops showing the menu, the container takes its groups out, and
// only then is the menu destroyed, since DestroyMenu also destroys the pop-ups still attached.
void InPlaceDrawing::HideTools() {
  if (!frame_ || !sharedMenu_) return;
  char line[96];
  HRESULT hr = frame_->SetMenu(nullptr, nullptr, nullptr);
  snprintf(line, sizeof line, "InPlace RestoreMenu 0x%08lX", static_cast<unsigned long>(hr));
  logLine(line);
  hr = frame_->RemoveMenus(sharedMenu_);
  snprintf(line, sizeof line, "InPlace RemoveMenus 0x%08lX %d", static_cast<unsigned long>(hr),
           GetMenuItemCount(sharedMenu_));
  logLine(line);
  if (menuDescriptor_) OleDestroyMenuDescriptor(menuDescriptor_);
  menuDescriptor_ = nullptr;
  DestroyMenu(sharedMenu_);  // the object's own pop-up with it
  sharedMenu_ = nullptr;
}

STDMETHODIMP InPlaceDrawing::UIDeactivate() {
  if (!uiActive_) return S_OK;
  // Cleared before the container is called, so a nested call returns at once.
  uiActive_ = false;
  HideTools();
  if (frame_) frame_->SetActiveObject(nullptr, nullptr);
  if (document_) document_->SetActiveObject(nullptr, nullptr);
  if (site_) site_->OnUIDeactivate(FALSE);
  return S_OK;
}

STDMETHODIMP InPlaceDrawing::InPlaceDeactivate() {
  if (!site_) return S_OK;
  // Has to run while frame_, document_ and site_ are still set, because it reaches the container
  // through them.
  UIDeactivate();
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  releaseInto(frame_);
  releaseInto(document_);
  // site_ is emptied before the container is told, so a nested call finds nothing to do, while the
  // local pointer keeps the site alive until the notice is over.
  IOleInPlaceSite* site = site_;
  site_ = nullptr;
  site->OnInPlaceDeactivate();
  site->Release();
  return S_OK;
}

STDMETHODIMP InPlaceDrawing::SetObjectRects(LPCRECT position, LPCRECT) {
  if (!position) return E_POINTER;
  if (window_)
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  return S_OK;
}
