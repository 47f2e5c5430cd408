// The generators' dialog and property-page base, and the folder browser's start-up callback.
#include "kxframework/kxg_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include <string>

#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"

namespace {

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : nullptr;
}

// The object kept with the window, binding it at WM_INITDIALOG.
KXGJCGDialog* Bind(HWND window, UINT message, LPARAM object) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, object);
    return reinterpret_cast<KXGJCGDialog*>(object);
  }
  return reinterpret_cast<KXGJCGDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

}  // namespace

KXGJCGDialog::KXGJCGDialog(HMODULE module, UINT templateId, UINT helpId)
    : module_(module), templateId_(templateId), helpId_(helpId) {}

KXGJCGDialog::~KXGJCGDialog() = default;

INT_PTR KXGJCGDialog::DoModal() {
  return KcDialogBoxParam(module_, templateId_, GetActiveWindow(), ModalProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR KXGJCGDialog::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      return OnDestroy();
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lparam));
    case WM_CONTEXTMENU:
      return OnContextMenu();
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      return OnCommand(HIWORD(wparam), LOWORD(wparam), reinterpret_cast<HWND>(lparam));
    default:
      return 0;
  }
}

INT_PTR KXGJCGDialog::OnInitDialog() { return 0; }

INT_PTR KXGJCGDialog::OnNotify(NMHDR* header) {
  if (!header || header->code != static_cast<UINT>(PSN_APPLY)) return 0;
  const int accepted = IsAllowChanges();
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, accepted ? PSNRET_NOERROR : PSNRET_INVALID);
  return 1;
}

INT_PTR KXGJCGDialog::OnCommand(UINT, UINT id, HWND) {
  if (id == KXG_HELP_COMMAND) SyHelpCommand(SyGetIdeContext(), HELP_CONTEXT, helpId_);
  return 0;
}

INT_PTR KXGJCGDialog::OnContextMenu() {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(KXG_CONTEXT_MENU));
  if (!menu) return 1;
  POINT at{};
  GetCursorPos(&at);
  if (HMENU popup = GetSubMenu(menu, 0)) {
    const UINT command = KcMenuTrackPopup(popup, TPM_RIGHTBUTTON, at.x, at.y, window_);
    if (command) SendMessageW(window_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }
  KcMenuDestroy(menu);
  return 1;
}

int KXGJCGDialog::IsAllowChanges() { return 1; }

INT_PTR KXGJCGDialog::OnDestroy() { return 0; }

KXIString* KXGJCGDialog::GetItemText(int controlId) const {
  HWND control = GetDlgItem(window_, controlId);
  std::wstring text;
  if (control) {
    text.resize(static_cast<size_t>(GetWindowTextLengthW(control)) + 1);
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  }
  KXIString* result = nullptr;
  return CreateKXIString(text.c_str(), &result) >= 0 ? result : nullptr;
}

INT_PTR CALLBACK KXGJCGDialog::ModalProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KXGJCGDialog* dialog = Bind(window, message, lparam);
  if (!dialog) return 0;
  if (message == WM_INITDIALOG) dialog->window_ = window;
  return dialog->DialogProc(message, wparam, lparam);
}

INT_PTR CALLBACK KXGJCGDialog::PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LPARAM object = 0;
  if (message == WM_INITDIALOG && lparam) object = reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam;
  KXGJCGDialog* dialog = Bind(window, message, object);
  if (!dialog) return 0;
  if (message == WM_INITDIALOG) dialog->window_ = window;
  return dialog->DialogProc(message, wparam, lparam);
}

int CALLBACK BrowseFolderInitProc(HWND window, UINT message, LPARAM, LPARAM data) {
  const auto* init = reinterpret_cast<const KXGBrowseFolderInit*>(data);
  if (message != BFFM_INITIALIZED || !init) return 0;
  if (const wchar_t* title = TextOf(init->title)) SetWindowTextW(window, title);
  if (const wchar_t* folder = TextOf(init->folder)) {
    SendMessageW(window, BFFM_SETEXPANDED, TRUE, reinterpret_cast<LPARAM>(folder));
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder));
  }
  return 0;
}
