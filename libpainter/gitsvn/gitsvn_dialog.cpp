// The front end's modal dialog base, its message boxes, the hint edit and the
// required-field map.
#include "gitsvn_dialog.h"

#include "front_end.h"

namespace SourceControlNS {

// Binds a Windows dialog to a C++ object and supplies the text, message and field helpers around
// it. DoModal or CreateModeless passes the object as the creation parameter, Proc stores it in the
// window at WM_INITDIALOG, and DialogProc then spreads later messages over the virtual handlers.
// CHintEdit is no window procedure: its dialog has to call OnFocus when the edit gains or loses
// the focus. Strings, icons and templates come from the module that ThisModule names.
std::wstring LoadText(UINT id) {
  wchar_t text[1024] = {};
  LoadStringW(ThisModule(), id, text, 1024);
  return text;
}

void ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT icon, int focus) {
  MSGBOXPARAMSW box = {};
  box.cbSize = sizeof box;
  box.hwndOwner = owner;
  box.hInstance = ThisModule();
  box.lpszText = text.c_str();
  box.lpszCaption = caption.c_str();
  // MB_USERICON makes the box load `lpszIcon` from `hInstance`, so both must refer to this
  // library.
  box.dwStyle = MB_OK | MB_USERICON;
  box.lpszIcon = MAKEINTRESOURCEW(icon);
  MessageBoxIndirectW(&box);
  // The box blocks until it is closed, so the focus moves only after the user has answered.
  if (focus && owner) {
    HWND control = GetDlgItem(owner, focus);
    if (control) {
      SetFocus(control);
      SendMessageW(control, EM_SETSEL, 0, -1);
    }
  }
}

HWND GitSvnDialog::Frame() const {
  return owner_ ? (owner_->ownerWindow ? owner_->ownerWindow : owner_->mainWindow) : nullptr;
}

INT_PTR GitSvnDialog::DoModal() {
  instance_ = ThisModule();
  return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), Frame(), &GitSvnDialog::Proc,
                         reinterpret_cast<LPARAM>(this));
}

// Returns while the window is still open. Proc keeps a bare pointer to this object, so the object
// has to outlive the window.
HWND GitSvnDialog::CreateModeless(HWND parent) {
  instance_ = ThisModule();
  return CreateDialogParamW(instance_, MAKEINTRESOURCEW(templateId_), parent, &GitSvnDialog::Proc,
                            reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK GitSvnDialog::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* dialog = reinterpret_cast<GitSvnDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<GitSvnDialog*>(lparam);
    // Stored before DialogProc runs, so that OnInitDialog can use window_ and messages it triggers
    // find their dialog.
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    dialog->window_ = window;
  }
  // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG, when no object is stored
  // yet.
  if (!dialog) return FALSE;
  const INT_PTR result = dialog->DialogProc(message, wparam, lparam);
  // This is a window's last message, so the link is cut only after the handlers have run. The
  // object is still written to here and must not delete itself while handling it.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    dialog->window_ = nullptr;
  }
  return result;
}

INT_PTR GitSvnDialog::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets Windows set the default focus; FALSE keeps a focus set by the handler.
      return OnInitDialog();
    case WM_COMMAND:
      return OnCommand(HIWORD(wparam), LOWORD(wparam), reinterpret_cast<HWND>(lparam));
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return 0;
  }
}

void GitSvnDialog::Centre() {
  RECT dialog = {}, frame = {};
  GetWindowRect(window_, &dialog);
  HWND over = Frame();
  // A missing or hidden frame, or one whose rectangle cannot be read, is replaced by the work
  // area.
  if (!over || !IsWindowVisible(over) || !GetWindowRect(over, &frame))
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &frame, 0);
  const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
  // Adding the frame's left edge keeps the dialog on the frame's monitor: a frame from 1920 to
  // 3840 and a width of 400 give 1920 + 760 = 2680.
  const int left = frame.left + (frame.right - frame.left - width) / 2;
  const int top = frame.top + (frame.bottom - frame.top - height) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring GitSvnDialog::Text(int id, size_t limit) const {
  std::wstring text(limit + 1, L'\0');
  const int length = GetDlgItemTextW(window_, id, text.data(), static_cast<int>(limit + 1));
  // Cuts the buffer to the copied length; otherwise the string would carry its unused nulls.
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

void GitSvnDialog::Message(const std::wstring& text, const std::wstring& caption, UINT icon, int focus) {
  ShowMessage(window_, text, caption, icon, focus);
}

CHintEdit::~CHintEdit() {
  // Only the italic font was created here; the normal one was merely asked from the edit and is
  // not ours to delete.
  if (italicFont_) DeleteObject(italicFont_);
}

void CHintEdit::Attach(HWND edit, const std::wstring& hint) {
  // The first edit stays attached; a second call would otherwise lose the italic font already
  // made.
  if (edit_ || !edit) return;
  edit_ = edit;
  hint_ = hint;
  HDC dc = GetDC(edit);
  normalColour_ = GetTextColor(dc);
  ReleaseDC(edit, dc);
  normalFont_ = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  LOGFONTW font = {};
  // An edit without a font of its own reports null, so the GUI font serves as the model for the
  // italic one.
  GetObjectW(normalFont_ ? static_cast<HGDIOBJ>(normalFont_) : GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfItalic = TRUE;
  italicFont_ = CreateFontIndirectW(&font);
  ShowHint();
}

void CHintEdit::ShowHint() {
  if (!edit_) return;
  // Set before the text, because SetWindowTextW notifies the parent at once and its handler may
  // ask hintShown or Value.
  state_ = 1;
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(italicFont_), TRUE);
  SetWindowTextW(edit_, hint_.c_str());
}

void CHintEdit::LeaveHint() {
  if (!edit_ || state_ != 1) return;
  state_ = 0;
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(normalFont_), TRUE);
  SetWindowTextW(edit_, saved_.c_str());
}

void CHintEdit::OnFocus() {
  if (!edit_) return;
  // One method serves both notifications and tells them apart by who holds the focus now.
  if (GetFocus() == edit_) {
    if (state_ == 1) LeaveHint();
    return;
  }
  wchar_t text[1025] = {};
  GetWindowTextW(edit_, text, 1025);
  if (state_ != 1 && !text[0]) ShowHint();
}

std::wstring CHintEdit::Value() const {
  // Goes by the state, not by comparing texts, so typed text that equals the hint still counts.
  if (!edit_ || state_ == 1) return std::wstring();
  wchar_t text[1025] = {};
  GetWindowTextW(edit_, text, 1025);
  return text;
}

// The order of `ids` decides which empty field is reported. On success `empty` and `message` stay
// as they were.
bool CRequiredFieldMap::Check(const std::vector<int>& ids, int& empty, std::wstring& message) const {
  for (int id : ids) {
    if (GetWindowTextLengthW(GetDlgItem(window_, id)) > 0) continue;
    empty = id;
    const auto found = messages_.find(id);
    message = found == messages_.end() ? std::wstring() : found->second;
    return false;
  }
  return true;
}

}  // namespace SourceControlNS
