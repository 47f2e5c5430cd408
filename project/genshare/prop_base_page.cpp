// The managed generators' page base: the page procedure that routes a page's messages to its
// object, the change tracking, and the helpers the pages share.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare_pages.h"

namespace {

// The folder the last file choice was made in, shared by every page of the module.
wchar_t g_lastFolder[MAX_PATH + 1] = L"";

std::wstring ItemText(HWND list, int item) {
  std::wstring text(1024, L'\0');
  for (;;) {
    LVITEMW record{};
    record.iSubItem = 0;
    record.pszText = text.data();
    record.cchTextMax = static_cast<int>(text.size());
    const int length = static_cast<int>(
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&record)));
    if (length < static_cast<int>(text.size()) - 1) {
      text.resize(static_cast<size_t>(length));
      return text;
    }
    text.assign(text.size() * 2, L'\0');
  }
}

int CompareFirst260(const std::wstring& a, const std::wstring& b) { return _wcsnicmp(a.c_str(), b.c_str(), MAX_PATH); }

// A chosen file's path relative to `folder` (when it lies inside it), else null.
bool InsideFolder(const std::wstring& path, const std::wstring& folder) {
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  return path.size() > base.size() && _wcsnicmp(path.c_str(), base.c_str(), base.size()) == 0;
}

// The file-open dialog's hook: the OK button reads "Select".
UINT_PTR CALLBACK SelectHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CDN_INITDONE)
    SendMessageW(GetParent(dialog), CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(L"Select"));
  return 0;
}

// The paths a file-open record holds after a choice: a folder and names separated by
// NULs (the shown dialog), or full paths joined by ";" (an answered one).
std::vector<std::wstring> ChosenPaths(const wchar_t* buffer) {
  std::vector<std::wstring> paths;
  const std::wstring first = buffer;
  if (first.empty()) return paths;
  if (buffer[first.size() + 1]) {
    for (const wchar_t* name = buffer + first.size() + 1; *name; name += wcslen(name) + 1)
      paths.push_back(first + (first.back() == L'\\' ? L"" : L"\\") + name);
    return paths;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = first.find(L';', start);
    const std::wstring piece = first.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!piece.empty()) paths.push_back(piece);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return paths;
}

}  // namespace

PropBasePage::PropBasePage(KXGPageGenerator* generator, UINT templateId, UINT flags, UINT helpId)
    : m_generator(generator), m_templateId(templateId), m_flags(flags), m_helpId(helpId) {}

PropBasePage::PropBasePage(const PropBasePage& other) = default;

PropBasePage& PropBasePage::operator=(const PropBasePage& other) = default;

PropBasePage::~PropBasePage() = default;

int PropBasePage::OnCommand(UINT, UINT id, HWND) {
  if (id == KXGS_PAGE_HELP) OpenHelp();
  return 0;
}

LRESULT PropBasePage::OnPageNotify(NMHDR*) { return 0; }

void PropBasePage::OnContextMenu(HWND, int x, int y) {
  if (!m_generator || !m_generator->GetPageUIHost()) return;
  HMENU menu = KcMenuCreatePopup();
  if (!menu) return;
  KcMenuAppend(menu, KXGS_PAGE_MENU_HELP, L"&Help");
  const UINT chosen = KcMenuTrackPopup(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, m_hWnd);
  KcMenuDestroy(menu);
  if (chosen == KXGS_PAGE_MENU_HELP) OnCommand(0, KXGS_PAGE_HELP, nullptr);
}

int PropBasePage::IsAllowChanges(UINT, WPARAM, LPARAM) { return 1; }

UINT PropBasePage::GetPageFlags() const { return m_flags; }

UINT PropBasePage::GetTemplateId() const { return m_templateId; }

LRESULT PropBasePage::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (header->code == PSN_HELP) {
    OpenHelp();
    return 0;
  }
  if (header->code == PSN_APPLY) {
    if (OnApply() == 1) {
      if (HWND sheet = GetParent(m_hWnd)) PropSheet_UnChanged(sheet, m_hWnd);
      return PSNRET_NOERROR;
    }
    return PSNRET_INVALID;
  }
  return OnPageNotify(header);
}

void PropBasePage::FillSheetPage(PROPSHEETPAGEW* page, HINSTANCE instance) {
  *page = PROPSHEETPAGEW{};
  page->dwSize = sizeof(PROPSHEETPAGEW);
  page->dwFlags = m_flags;
  page->hInstance = instance;
  page->pszTemplate = MAKEINTRESOURCEW(m_templateId);
  page->pfnDlgProc = &PropBasePage::PageProc;
  page->lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR CALLBACK PropBasePage::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<PropBasePage*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    page = record ? reinterpret_cast<PropBasePage*>(record->lParam) : nullptr;
    if (!page) return FALSE;
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
    page->m_hWnd = window;
    return page->OnInitDialog();
  }
  if (!page) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lParam);
      if (page->m_trackChanges && page->IsAllowChanges(message, wParam, lParam) &&
          ProjPropSheet_ChangeFilter(window, message, wParam, control)) {
        if (KXIGeneratorUIHost* host = page->m_generator ? page->m_generator->GetPageUIHost() : nullptr)
          host->SetModified(1);
      }
      page->OnCommand(HIWORD(wParam), LOWORD(wParam), control);
      return TRUE;
    }
    case WM_NOTIFY:
      SetWindowLongPtrW(window, DWLP_MSGRESULT, page->OnNotify(reinterpret_cast<NMHDR*>(lParam)));
      return TRUE;
    case WM_CONTEXTMENU:
      page->OnContextMenu(reinterpret_cast<HWND>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return TRUE;
    case WM_NCDESTROY:
      page->m_hWnd = nullptr;
      SetWindowLongPtrW(window, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

void PropBasePage::SetDirty() {
  if (m_hWnd)
    if (HWND sheet = GetParent(m_hWnd)) PropSheet_Changed(sheet, m_hWnd);
  if (KXIGeneratorUIHost* host = m_generator ? m_generator->GetPageUIHost() : nullptr) host->SetModified(1);
}

void PropBasePage::OpenHelp() const {
  SyHelpCommand(m_generator ? m_generator->GetPageContext() : nullptr, HELP_CONTEXT, m_helpId);
}

bool PropBasePage::GetItemToBool(UINT id) const {
  return IsDlgButtonChecked(m_hWnd, static_cast<int>(id)) == BST_CHECKED;
}

bool PropBasePage::GetItemTextToCKX_String(UINT id, CKX_String* out) const {
  HWND control = GetDlgItem(m_hWnd, static_cast<int>(id));
  if (!control || !out) return false;
  out->AssignText(out, GetItemText(id).c_str());
  return true;
}

std::wstring PropBasePage::GetItemText(UINT id) const {
  HWND control = GetDlgItem(m_hWnd, static_cast<int>(id));
  if (!control) return std::wstring();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

int PropBasePage::GetItemTextToInt(UINT id) const {
  const std::wstring text = GetItemText(id);
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + (c - L'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(value);
}

int PropBasePage::AppendToListView(const wchar_t* text, HWND list) {
  if (!text || !list) return 0;
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i)
    if (CompareFirst260(ItemText(list, i), text) == 0) return 0;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = count;
  item.pszText = const_cast<wchar_t*>(text);
  return ListView_InsertItem(list, &item) >= 0 ? 1 : 0;
}

bool PropBasePage::AddOneFileToListView(const wchar_t* path, HWND list, int image) {
  if (!path || !list) return false;
  if (image == -1) {
    if (!AppendToListView(path, list)) return false;
    if (m_hWnd)
      if (HWND sheet = GetParent(m_hWnd)) PropSheet_Changed(sheet, m_hWnd);
    return true;
  }
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i)
    if (CompareFirst260(ItemText(list, i), path) == 0) return false;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = FindInsertionPointForResourceItem(path, list);
  item.iImage = image;
  item.pszText = const_cast<wchar_t*>(path);
  return ListView_InsertItem(list, &item) >= 0;
}

int PropBasePage::FindInsertionPointForResourceItem(const wchar_t* text, HWND list) {
  const bool folder = ResourceItemIsFolder(text);
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    const std::wstring other = ItemText(list, i);
    const bool otherFolder = ResourceItemIsFolder(other.c_str());
    if (folder && !otherFolder) return i;
    if (folder == otherFolder && _wcsicmp(text, other.c_str()) < 0) return i;
  }
  return count;
}

void PropBasePage::DeleteListViewSelectedItem(HWND list) {
  if (!list) return;
  int last = -1;
  for (int item = ListView_GetNextItem(list, -1, LVNI_SELECTED); item >= 0;
       item = ListView_GetNextItem(list, -1, LVNI_SELECTED)) {
    ListView_DeleteItem(list, item);
    last = item;
    SetDirty();
  }
  SetFocus(list);
  if (last < 0) return;
  const int count = ListView_GetItemCount(list);
  if (count == 0) return;
  const int select = last < count ? last : 0;
  ListView_SetItemState(list, select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void PropBasePage::UnSelectAllItems(HWND list) {
  if (list) ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
}

void PropBasePage::SetItemSelected(const wchar_t* text, HWND list) {
  if (!text || !list) return;
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    if (_wcsicmp(ItemText(list, i).c_str(), text) == 0) {
      ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      ListView_EnsureVisible(list, i, FALSE);
      return;
    }
  }
}

bool PropBasePage::ResourceItemIsFolder(const wchar_t* text) {
  if (!text) return false;
  const size_t length = wcslen(text);
  return length > 0 && text[length - 1] == L'\\';
}

void PropBasePage::LoadFileFilterString(HINSTANCE instance, UINT id, wchar_t* buffer, int size) {
  if (!buffer || size < 2) return;
  const int length = LoadStringW(instance, id, buffer, size - 1);
  buffer[length > 0 ? length : 0] = L'\0';
  buffer[(length > 0 ? length : 0) + 1] = L'\0';
  for (int i = 0; i < length; ++i)
    if (buffer[i] == L'|') buffer[i] = L'\0';
}

const wchar_t* PropBasePage::GetLastFileOpenPath() { return g_lastFolder; }

void PropBasePage::SetLastFileOpenPath(const wchar_t* folder) {
  wcsncpy(g_lastFolder, folder ? folder : L"", MAX_PATH);
  g_lastFolder[MAX_PATH] = L'\0';
}

int PropBasePage::GetTargetPath(wchar_t* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = L'\0';
  wchar_t target[MAX_PATH] = L"";
  if (!GetTargetFullName(m_generator ? m_generator->GetPageContext() : nullptr, target, MAX_PATH)) return 0;
  wchar_t* slash = wcsrchr(target, L'\\');
  if (!slash) return 0;
  *slash = L'\0';
  if (static_cast<int>(wcslen(target)) >= size) return 0;
  wcscpy(buffer, target);
  return 1;
}

void PropBasePage::SetFileOpenDialogInitialDirectory(OPENFILENAMEW* dialog, const wchar_t* folder) {
  if (!dialog) return;
  if (folder && *folder) {
    m_folder = CKX_String(folder);
  } else {
    if (!*g_lastFolder) {
      wchar_t target[MAX_PATH] = L"";
      if (GetTargetPath(target, MAX_PATH)) SetLastFileOpenPath(target);
    }
    m_folder = *g_lastFolder ? CKX_String(g_lastFolder) : CKX_String();
  }
  dialog->lpstrInitialDir = m_folder.IsEmpty() ? nullptr : m_folder.GetText();
}

int PropBasePage::SelectFilesIntoListView(const wchar_t* title, const wchar_t* filter, HINSTANCE, HWND list, int image,
                                          const wchar_t* folder) {
  if (!list) return 0;
  // The filter's "|" pieces as the dialog takes them.
  std::wstring pieces = filter ? filter : L"";
  for (wchar_t& c : pieces)
    if (c == L'|') c = L'\0';
  pieces.append(2, L'\0');
  std::vector<wchar_t> buffer(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_hWnd;
  dialog.lpstrFilter = pieces.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = title;
  dialog.Flags =
      OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
  dialog.lpfnHook = SelectHook;
  SetFileOpenDialogInitialDirectory(&dialog, folder);
  if (!KcFileOpenDialog(dialog.lpstrInitialDir, &dialog)) return 0;
  const std::vector<std::wstring> paths = ChosenPaths(dialog.lpstrFile);
  if (paths.empty()) return 0;
  int added = 0;
  const std::wstring base = folder ? folder : L"";
  for (const std::wstring& path : paths) {
    std::wstring shown = path;
    if (!base.empty()) {
      if (!InsideFolder(path, base)) continue;
      shown = path.substr(base.size() + (base.back() == L'\\' ? 0 : 1));
    }
    if (AddOneFileToListView(shown.c_str(), list, image)) ++added;
    SetItemSelected(shown.c_str(), list);
  }
  const std::wstring& first = paths.front();
  const size_t slash = first.rfind(L'\\');
  if (slash != std::wstring::npos) SetLastFileOpenPath(first.substr(0, slash).c_str());
  if (added) SetDirty();
  return added;
}

bool PropBasePage::IsValidPositiveIntegerString(const wchar_t* text, bool zeroAllowed) {
  if (!text || !*text) return false;
  bool nonZero = false;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c < L'0' || *c > L'9') return false;
    if (*c != L'0') nonZero = true;
  }
  return nonZero || zeroAllowed;
}

int PropBasePage::ChooseRunTabStartInDirectory(HWND window, CKX_String& folder) {
  wchar_t chosen[MAX_PATH] = L"";
  if (!BrowseForStartFolder(window, L"Choose Start In Directory", L"Choose a start in directory for the application:",
                            folder.GetText(), chosen))
    return 0;
  folder = CKX_String(chosen);
  return 1;
}

bool PropBasePage::ChooseRunTabApplicationFileName(CKX_String& file) {
  std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
  if (const wchar_t* start = file.GetText()) wcsncpy(buffer.data(), start, MAX_PATH);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = L"Executable (*.exe)\0*.exe\0\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrTitle = L"Select Executable File";
  dialog.lpstrDefExt = L"exe";
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!KcFileOpenDialog(nullptr, &dialog) || !buffer[0]) return false;
  file = CKX_String(buffer.data());
  return true;
}

const wchar_t* PropBasePage::KXGGetHelpFileName() { return ::KXGGetHelpFileName(); }
