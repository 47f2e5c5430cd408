// The General and Library Files pages of the .NET assembly property sheet, and the shared
// pages' view of its settings record.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "mg_module.h"
#include "pages/as_pages.h"

using namespace kxmgpages;

namespace {

// Copies the assembly settings record into the controls of two property pages and back again. Both
// pages work on the record they were given, not on a copy. The General page stores its text fields
// as their edits lose the focus and the nullable choice as it is clicked; its OnApply then reads
// the texts once more, with the build choices. The Library Files page keeps its changes in the
// list view alone until OnApply replaces the stored file list with the rows.
const wchar_t* FieldText(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }

// The control's text, at most `limit` characters.
std::wstring LimitedText(HWND page, UINT id, int limit) {
  // One cell more than the limit, all zero: the text is terminated even when nothing could be
  // read, and the result is then empty.
  std::vector<wchar_t> text(static_cast<size_t>(limit) + 1, L'\0');
  GetDlgItemTextW(page, static_cast<int>(id), text.data(), limit + 1);
  return text.data();
}

// Letters and digits of every script.
bool IsLetter(wchar_t c) {
  // One UTF-16 unit is classified at a time, so a character made of a surrogate pair is judged by
  // its halves. A failed call counts as no letter.
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_ALPHA);
}
bool IsDigit(wchar_t c) {
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_DIGIT);
}

// Strips spaces only, not tabs. For "  a b " the first kept index is 2 and the last 4, so 3
// characters remain: "a b". Text made of spaces alone gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

// The lambda captures the pointer, so the folder follows the targetFile of the moment it runs; the
// settings must still exist then.
KXGPageRecord AsPageRecord(NVOAssSettings* settings) {
  return KXGPageRecordOf(settings, [settings]() { return KXGFolderOf(settings->targetFile.GetText()); });
}

// ---- General.

NVOAssGeneralPage::NVOAssGeneralPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGSettingsPage(generator, AS_IDD_GENERAL, AS_HELP_GENERAL), m_settings(settings) {}

BOOL NVOAssGeneralPage::OnInitDialog() {
  // The namespace and the setup file are read with 260 characters as they are left: their
  // edits take no more, so that nothing a user typed is cut away unseen.
  SendMessageW(Item(AS_GENERAL_NAMESPACE), EM_SETLIMITTEXT, MAX_PATH, 0);
  SendMessageW(Item(AS_GENERAL_SETUP_FILE), EM_SETLIMITTEXT, MAX_PATH, 0);
  SetItemText(AS_GENERAL_NAMESPACE, FieldText(m_settings->Namespace));
  SetItemText(AS_GENERAL_ASSEMBLY_FILE, FieldText(m_settings->AssemblyFileName));
  SetItemText(AS_GENERAL_SETUP_FILE, FieldText(m_settings->SetupFileName));
  // Only the exact value 1 shows as checked here, while for DebugBuild every value but 0 means
  // debug.
  CheckDlgButton(m_hWnd, AS_GENERAL_NULLABLE, m_settings->useNullableTypes == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, AS_GENERAL_DEBUG, m_settings->DebugBuild != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, AS_GENERAL_RELEASE, m_settings->DebugBuild == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, AS_GENERAL_DEBUG_SYMBOL, m_settings->EnableDebugSymbol != 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Returns how many message boxes the text earns and sets whether it may be stored. An empty text
// or "1abc" gives 1 and is not stored; "A.B" gives 0; "A..b-c" gives 2, one for the hyphen and one
// for the double dot, and is still stored.
int NVOAssGeneralPage::NamespaceMessages(const std::wstring& text, bool* store) {
  *store = false;
  if (text.empty() || !IsLetter(text[0])) return 1;
  *store = true;
  int messages = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!IsLetter(c) && !IsDigit(c) && c != L'_' && c != L'.') {
      ++messages;
      // Several wrong characters count as one message.
      break;
    }
  }
  if (text.find(L"..") != std::wstring::npos) ++messages;
  return messages;
}

void NVOAssGeneralPage::StoreNamespace() {
  const std::wstring text = LimitedText(m_hWnd, AS_GENERAL_NAMESPACE, MAX_PATH);
  bool store = false;
  const int messages = NamespaceMessages(text, &store);
  for (int i = 0; i < messages; ++i) {
    Box(kxmg::LoadText(AS_IDS_NAMESPACE_ERROR), kxmg::LoadText(AS_IDS_NAMESPACE_INVALID), MB_OK);
    // The focus returns once the change of focus under way has ended (set at once, the
    // namespace would lose it again to that change and be checked twice).
    PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(AS_GENERAL_NAMESPACE)), TRUE);
  }
  // A text that does not begin with a letter leaves the stored namespace as it was.
  if (store) m_settings->Namespace = CKX_String(text.c_str());
}

// The chosen name goes into the edit only; the settings receive it when that edit next loses the
// focus or the page is applied.
void NVOAssGeneralPage::ChooseSetupFile() {
  wchar_t filter[MAX_PATH] = L"";
  LoadFileFilterString(kxmg::Module(), AS_IDS_SETUP_FILTER, filter, MAX_PATH);
  const std::wstring title = kxmg::LoadText(AS_IDS_SETUP_TITLE);
  const std::wstring extension = kxmg::LoadText(AS_IDS_SETUP_EXTENSION);
  std::vector<wchar_t> file(MAX_PATH + 1, L'\0');
  const std::wstring current = LimitedText(m_hWnd, AS_GENERAL_SETUP_FILE, MAX_PATH - 1);
  // wcsncpy adds no terminator when the source fills the count; the zeroed buffer, longer than the
  // 259 characters copied, supplies it. The dialog reads this buffer as its first name and writes
  // its result there.
  wcsncpy(file.data(), current.c_str(), MAX_PATH - 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_hWnd;
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_HIDEREADONLY;
  if (KcFileSaveDialog(nullptr, &dialog) && file[0]) SetItemText(AS_GENERAL_SETUP_FILE, file.data());
}

int NVOAssGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == AS_GENERAL_NAMESPACE && code == EN_KILLFOCUS) {
    // A sheet being closed hides its pages first: no message then.
    if (IsWindowVisible(m_hWnd)) StoreNamespace();
  } else if (id == AS_GENERAL_NULLABLE) {
    // The debug, release and symbol controls have no branch here: they are read in OnApply alone.
    m_settings->useNullableTypes = GetItemToBool(AS_GENERAL_NULLABLE) ? 1 : 0;
  } else if (id == AS_GENERAL_SETUP_FILE && code == EN_KILLFOCUS) {
    m_settings->SetupFileName = CKX_String(LimitedText(m_hWnd, AS_GENERAL_SETUP_FILE, MAX_PATH).c_str());
  } else if (id == AS_GENERAL_ASSEMBLY_FILE && code == EN_KILLFOCUS) {
    m_settings->AssemblyFileName = CKX_String(GetItemText(AS_GENERAL_ASSEMBLY_FILE).c_str());
  } else if (id == AS_GENERAL_SETUP_BROWSE && code == BN_CLICKED) {
    ChooseSetupFile();
  }
  return PropBasePage::OnCommand(code, id, control);
}

int NVOAssGeneralPage::OnApply() {
  m_settings->Namespace = CKX_String(Trimmed(GetItemText(AS_GENERAL_NAMESPACE)).c_str());
  m_settings->AssemblyFileName = CKX_String(GetItemText(AS_GENERAL_ASSEMBLY_FILE).c_str());
  m_settings->SetupFileName = CKX_String(GetItemText(AS_GENERAL_SETUP_FILE).c_str());
  // Release needs no reading of its own: whenever Debug is not checked, 0 is stored. The nullable
  // choice is absent because OnCommand already stored it.
  m_settings->DebugBuild = GetItemToBool(AS_GENERAL_DEBUG) ? 1 : 0;
  m_settings->EnableDebugSymbol = GetItemToBool(AS_GENERAL_DEBUG_SYMBOL) ? 1 : 0;
  return 1;
}

LRESULT NVOAssGeneralPage::OnPageNotify(NMHDR*) { return 0; }

// ---- Library Files.

NVOAssKXLibraryFilesPage::NVOAssKXLibraryFilesPage(KXGPageGenerator* generator, NVOAssSettings* settings)
    : KXGSettingsPage(generator, AS_IDD_LIBRARY_FILES, AS_HELP_LIBRARY_FILES), m_settings(settings) {}

BOOL NVOAssKXLibraryFilesPage::OnInitDialog() {
  HWND natives = Item(AS_LIBRARY_NATIVES);
  ListView_SetExtendedListViewStyleEx(natives, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  AddColumn(natives, 0, nullptr, ClientWidth(natives));
  // Entries without text get no row, and since OnApply rebuilds the file list from the rows,
  // applying drops them.
  for (const CKX_String& native : m_settings->Win32DllFiles)
    if (native.GetText()) AppendToListView(native.GetText(), natives);
  ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
  // Set last, so that the item changes raised by the filling above are ignored in OnPageNotify.
  m_filled = 1;
  return TRUE;
}

int NVOAssKXLibraryFilesPage::OnCommand(UINT code, UINT id, HWND control) {
  HWND natives = Item(AS_LIBRARY_NATIVES);
  if (code == BN_CLICKED && id == AS_LIBRARY_ADD) {
    SelectFilesIntoListView(kxmg::LoadText(AS_IDS_SELECT_DLLS).c_str(), kxmg::LoadText(AS_IDS_DLL_FILTER).c_str(),
                            kxmg::Module(), natives, -1, nullptr);
    ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
    SetFocus(natives);
  } else if (code == BN_CLICKED && id == AS_LIBRARY_DELETE) {
    DeleteListViewSelectedItem(natives);
    ListView_SetColumnWidth(natives, 0, LVSCW_AUTOSIZE);
    SheetChanged();
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOAssKXLibraryFilesPage::OnPageNotify(NMHDR* header) {
  // The code is tested before the cast below, since only some notifications carry an NMLISTVIEW.
  if (!m_filled || header->code != LVN_ITEMCHANGED || header->idFrom != AS_LIBRARY_NATIVES) return 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // The button follows the number of selected rows, not this one row's new state: with two rows
  // selected, deselecting one leaves a count of 1 and Delete stays enabled.
  if (change->uChanged & LVIF_STATE)
    EnableWindow(Item(AS_LIBRARY_DELETE), ListView_GetSelectedCount(header->hwndFrom) > 0);
  return 0;
}

int NVOAssKXLibraryFilesPage::OnApply() {
  HWND natives = Item(AS_LIBRARY_NATIVES);
  // The rows are appended below, so without clearing first each apply would add the whole list
  // again. An empty list view stores an empty file list.
  m_settings->ClearWin32DllFiles();
  const int count = ListView_GetItemCount(natives);
  for (int i = 0; i < count; ++i) m_settings->Win32DllFiles.push_back(CKX_String(ListText(natives, i).c_str()));
  return 1;
}
