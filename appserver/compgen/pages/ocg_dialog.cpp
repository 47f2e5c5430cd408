// The application-server generators' page base and the text and tree helpers of the pages.
#include "pages/ocg_dialog.h"

#include <cwchar>

#include "base/ocg_module.h"
#include "kxgenshare/kxgenshare.h"
#include "kxsystem.h"

KXGOCGDialog::KXGOCGDialog(KXGOCGPageOwner* owner, UINT templateId, UINT helpId, KXGOCGDialogTraits traits)
    : KXGJCGDialog(kxocg::Module(), templateId, helpId), owner_(owner), traits_(traits) {}

INT_PTR KXGOCGDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (TrackChanges() == 1 &&
          ProjPropSheet_ChangeFilter(Window(), message, wParam, reinterpret_cast<HWND>(lParam))) {
        NotifyModified();
      }
      break;
    case WM_DESTROY:
      if (!traits_.dispatchDestroy) return 0;
      break;
    case KXOCG_REFRESH_PROFILES:
      return traits_.dispatchRefresh ? OnRefreshProfiles() : 0;
    default:
      break;
  }
  const INT_PTR result = KXGJCGDialog::DialogProc(message, wParam, lParam);
  if (message == WM_NOTIFY && owner_ && lParam &&
      reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY) &&
      GetWindowLongPtrW(Window(), DWLP_MSGRESULT) == PSNRET_INVALID) {
    owner_->PageRefused();
  }
  return result;
}

INT_PTR KXGOCGDialog::OnRefreshProfiles() { return 0; }

void KXGOCGDialog::NotifyModified() const {
  if (owner_) {
    if (KXGOCGChangeHost* host = owner_->ChangeHost()) host->SetModified(1);
  }
}

void KXGOCGDialog::MarkUnchanged() const {
  if (Window()) {
    if (HWND sheet = GetParent(Window())) SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(Window()), 0);
  }
}

std::wstring KXGOCGDialog::ItemString(int controlId) const {
  HWND control = Window() ? GetDlgItem(Window(), controlId) : nullptr;
  if (!control) return std::wstring();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void KXGOCGDialog::SetItemString(int controlId, const std::wstring& text) const {
  SetDlgItemTextW(Window(), controlId, text.c_str());
}

bool KXGOCGDialog::IsChecked(int controlId) const { return IsDlgButtonChecked(Window(), controlId) == BST_CHECKED; }

void KXGOCGDialog::SetChecked(int controlId, bool checked) const {
  CheckDlgButton(Window(), controlId, checked ? BST_CHECKED : BST_UNCHECKED);
}

void KXGOCGDialog::EnableItem(int controlId, bool enabled) const {
  if (HWND control = GetDlgItem(Window(), controlId)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void KXGOCGDialog::ShowItem(int controlId, bool shown) const {
  if (HWND control = GetDlgItem(Window(), controlId)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

std::wstring KXGOCGDialog::LoadText(UINT id) { return kxocg::LoadText(id); }

int KXGOCGDialog::MessageBoxText(const std::wstring& text, const std::wstring& caption, UINT style) {
  return SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), caption.c_str(), text.c_str(), style);
}

HTREEITEM KXGOCGDialog::TreeInsert(HWND tree, const wchar_t* text, int image, LPARAM data, HTREEITEM parent,
                                   int sorted) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = sorted ? TVI_SORT : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text ? text : L"");
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::wstring KXGOCGDialog::TreeItemText(HWND tree, HTREEITEM item, int limit) {
  if (!tree || !item || limit < 1) return std::wstring();
  std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
  TVITEMW request = {};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = text.data();
  request.cchTextMax = limit + 1;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request))) return std::wstring();
  text.resize(wcslen(text.c_str()));
  return text;
}

LPARAM KXGOCGDialog::TreeItemData(HWND tree, HTREEITEM item) {
  TVITEMW request = {};
  request.mask = TVIF_PARAM;
  request.hItem = item;
  if (!tree || !item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request))) return 0;
  return request.lParam;
}

bool KXGOCGDialog::TreeChecked(HWND tree, HTREEITEM item) {
  if (!tree || !item) return false;
  const LRESULT state = SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK);
  return ((static_cast<UINT>(state) & TVIS_STATEIMAGEMASK) >> 12) == 2;
}

void KXGOCGDialog::SetTreeChecked(HWND tree, HTREEITEM item, bool checked) {
  if (!tree || !item) return;
  TVITEMW request = {};
  request.mask = TVIF_STATE;
  request.hItem = item;
  request.stateMask = TVIS_STATEIMAGEMASK;
  request.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&request));
}

std::wstring KXGOCGTrim(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

std::wstring KXGOCGText(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return std::wstring();
  return text;
}

std::wstring KXGOCGText(IKcString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return std::wstring();
  return text;
}

void KXGOCGSetString(KXIString** field, const std::wstring& text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text.c_str(), &made) < 0) made = nullptr;
  if (*field) (*field)->Release();
  *field = made;
}

void KXGOCGSetString(IKcString** field, const std::wstring& text) {
  IKcString* made = nullptr;
  if (KcStringCreate(text.c_str(), &made) < 0) made = nullptr;
  if (*field) (*field)->Release();
  *field = made;
}
