// The property view base and the "Properties" list view.
#include "props/views/property_view.h"

#include <windowsx.h>

#include <cwchar>
#include <new>
#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "module/dv_module.h"

namespace {

// Hosts a property list control in a painter view and routes the list's callbacks to virtual
// methods, which the derived views override. The display mode is read from the profile before the
// list is made, applied to it, and travels as a decimal string through the state methods; only a
// menu choice writes it to the profile. The list may be missing if its creation failed, so its
// users test for null. The second class adds the focused row, kept with a reference so that a
// pending edit can be committed before the layout changes or the painter closes.
const wchar_t kSection[] = L"KX";
const wchar_t kModeKey[] = L"PropertiesMode";
constexpr UINT kMenuId = 102;
constexpr UINT kLabelsOnTop = 40002;
constexpr UINT kLabelsOnLeft = 40003;
constexpr UINT kHelp = 40021;
constexpr UINT kPropertiesText = 50037;

}  // namespace

// ---- CKX_PropertyView

CKX_PropertyView::CKX_PropertyView(IUnknown* host, IVS_View* frame) : CKX_View(host, frame) {}

CKX_PropertyView::~CKX_PropertyView() {
  if (list_) list_->Release();
  if (helpKeyword_) helpKeyword_->Release();
}

LRESULT CKX_PropertyView::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      OnSize(LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_SETFOCUS:
    case WM_MOUSEACTIVATE:
      // Both messages end here and do not reach the base window procedure, unlike the size and
      // context menu messages.
      Activate();
      return 0;
    case WM_CONTEXTMENU:
      // These macros keep the sign, which LOWORD would lose: on a monitor left of the primary one,
      // x = -5 would turn into 65531.
      OnContextMenu(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      break;
    default:
      break;
  }
  return CKX_View::WindowProc(message, wparam, lparam);
}

LRESULT CKX_PropertyView::OnCreate(CREATESTRUCTW* create) {
  CKX_View::OnCreate(create);
  // Without a stored value the mode is 0, which puts the labels on top.
  mode_ = static_cast<uint16_t>(SyProfileGetInt(SyGetIdeContext(), kSection, kModeKey, 0));
  RECT client{};
  GetClientRect(window, &client);
  if (SUCCEEDED(KX_CreatePropertyList(nullptr, window, 0, 0, client.right, client.bottom, &list_)) && list_) {
    list_->SetCallBack(&callBack_);
    list_->SetStyle(mode_);
  }
  // Also the answer when the list could not be made: the window then exists without a list.
  return 0;
}

HRESULT CKX_PropertyView::QueryInterface(REFIID iid, void** object) {
  // The callback part forwards its reference counting to the view, so the reference is taken on
  // the view itself.
  if (object && IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(&callBack_);
    AddRef();
    return S_OK;
  }
  return CKX_View::QueryInterface(iid, object);
}

HRESULT CKX_PropertyView::OnNotify(uint32_t code, void* data, int32_t* handled) {
  if (code != KXN_FIND_VIEW && code != KXN_SHOW_VIEW && code != KXN_CLOSE_VIEW)
    return CKX_View::OnNotify(code, data, handled);
  // A view with an empty id matches no notice, whatever id the data holds.
  const bool mine = viewId()[0] && HasViewId(data);
  // Only a find notice is reported as handled; show and close act on the frame but still set 0.
  if (handled) *handled = code == KXN_FIND_VIEW && mine ? 1 : 0;
  if (mine && frame()) {
    if (code == KXN_SHOW_VIEW) frame()->Activate();
    if (code == KXN_CLOSE_VIEW) frame()->Close();
  }
  return S_OK;
}

HRESULT CKX_PropertyView::GetViewIdString(IKcString** id) { return KcStringCreate(viewId(), id); }

HRESULT CKX_PropertyView::GetStateString(IKcString** state) {
  if (!state) return E_INVALIDARG;
  return KcStringCreate(std::to_wstring(mode_).c_str(), state);
}

HRESULT CKX_PropertyView::ApplyState(IKcString* state) {
  if (!state) return E_INVALIDARG;
  const wchar_t* text = nullptr;
  if (FAILED(state->GetText(&text)) || !text) return E_INVALIDARG;
  // Text that is not a number gives mode 0. The new mode reaches the list but is not stored in the
  // profile.
  mode_ = static_cast<uint16_t>(_wtoi(text));
  if (list_) list_->SetStyle(mode_);
  return S_OK;
}

void CKX_PropertyView::OnSize(int width, int height) {
  if (list_) list_->Move(0, 0, width, height);
}

void CKX_PropertyView::OnContextMenu(int x, int y) {
  HMENU menu = LoadMenuW(kxdv::Module(), MAKEINTRESOURCEW(kMenuId));
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  // The two label commands have adjacent ids, so this range call checks one and unchecks the
  // other.
  CheckMenuRadioItem(popup, kLabelsOnTop, kLabelsOnLeft, (mode_ & 1) ? kLabelsOnLeft : kLabelsOnTop, MF_BYCOMMAND);
  EnableMenuItem(popup, kHelp, MF_BYCOMMAND | (helpKeyword_ ? MF_ENABLED : MF_GRAYED));
  const UINT chosen = KcMenuTrackPopup(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, window);
  if (chosen == kLabelsOnTop || chosen == kLabelsOnLeft) {
    // Only bit 0 changes: mode 2 becomes 3 for labels on the left, and 3 becomes 2 for labels on
    // top. A dismissed menu gives a choice of 0, which matches no command.
    mode_ = static_cast<uint16_t>(chosen == kLabelsOnLeft ? (mode_ | 1) : (mode_ & ~1));
    if (list_) list_->SetStyle(mode_);
    SyProfileWriteString(SyGetIdeContext(), kSection, kModeKey, std::to_wstring(mode_).c_str());
  } else if (chosen == kHelp && helpKeyword_) {
    const wchar_t* keyword = nullptr;
    helpKeyword_->GetText(&keyword);
    // The keyword is a help context number written in decimal; without readable text 0 is passed.
    SyHelpCommand(SyGetIdeContext(), 1, keyword ? static_cast<uint32_t>(wcstoul(keyword, nullptr, 10)) : 0);
  }
  // The popup belongs to the loaded menu and goes with it.
  KcMenuDestroy(menu);
}

void CKX_PropertyView::SetHelpKeyword(IKcString* keyword) {
  // The new keyword is referenced before the old one is released, so setting the same keyword
  // again can't destroy it in between. Null clears the keyword.
  if (keyword) keyword->AddRef();
  if (helpKeyword_) helpKeyword_->Release();
  helpKeyword_ = keyword;
}

HRESULT CKX_PropertyView::OnPropertyChanged(IKX_Property*) { return S_OK; }
HRESULT CKX_PropertyView::OnPropertyCommand(IKX_Property*, int, KX_PropertyCommand*) { return S_OK; }
HRESULT CKX_PropertyView::OnPropertyFocus(IKX_Property*) { return S_OK; }
HRESULT CKX_PropertyView::EditExpression(IKX_Property*) { return E_NOTIMPL; }
HRESULT CKX_PropertyView::GetExpression(IKX_Property*, IUnknown**) { return E_NOTIMPL; }

// ---- CKX_PropertyListView

CKX_PropertyListView::CKX_PropertyListView(IUnknown* host, IVS_View* frame) : CKX_PropertyView(host, frame) {
  SetViewId(L"KXPL");
  Activate();
}

CKX_PropertyListView::~CKX_PropertyListView() {
  if (selectedRow_) selectedRow_->Release();
}

LRESULT CKX_PropertyListView::OnCreate(CREATESTRUCTW* create) {
  CKX_PropertyView::OnCreate(create);
  if (frame()) {
    kxdv::StringHandle title(kxdv::String(kPropertiesText));
    frame()->SetTitle(title.get());
    frame()->SetTabLabel(title.get());
  }
  return 0;
}

HRESULT CKX_PropertyListView::OnNotify(uint32_t code, void* data, int32_t* handled) {
  if (code == KXN_LAYOUT_CHANGING || code == KXN_PAINTER_CLOSING) {
    // Commits what the user is still typing in the focused row while the row and its target are
    // there. Neither notice is passed to the base.
    if (selectedRow_) selectedRow_->Commit();
    return S_OK;
  }
  return CKX_PropertyView::OnNotify(code, data, handled);
}

HRESULT CKX_PropertyListView::OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) {
  if (!row) return E_INVALIDARG;
  return extraCallBack_ ? extraCallBack_->OnPropertyCommand(row, code, command) : S_OK;
}

HRESULT CKX_PropertyListView::OnPropertyFocus(IKX_Property* row) {
  if (extraCallBack_) extraCallBack_->OnPropertyFocus(row);
  // Same order as for the help keyword: the row may already be the selected one. A null row just
  // clears the selection.
  if (row) row->AddRef();
  if (selectedRow_) selectedRow_->Release();
  selectedRow_ = row;
  return S_OK;
}

// ---- Export

HRESULT KX_CreatePropertyListView(IUnknown* host, IVS_View* frame, HWND parent, IVS_ViewWindow** out) {
  // Since OnCreate returns 0 even without a list, the caller can receive a view that shows no
  // rows.
  return MakePropertyView<CKX_PropertyListView>(host, frame, parent, out);
}
