// The Run, Post-build and Version pages of the web-service property sheet.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "kxruntime/rt_generator.h"
#include "pages/ws_file_pages.h"

namespace {

constexpr UINT_PTR kEditSubclass = 0x5753;

enum : UINT {
  kApplication = 1113,
  kArguments = 1114,
  kStartIn = 1115,
  kStartInBrowse = 1116,
  kApplicationBrowse = 1117,
  kLines = 1120,
  kAdd = 1121,
  kDelete = 1122,
  kMoveUp = 1123,
  kMoveDown = 1124,
  kEdit = 1125,
  kBuildType = 1126,
};

const wchar_t* TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

void Replace(KXIString** field, const std::wstring& text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text.c_str(), &made) < 0) made = nullptr;
  if (*field) (*field)->Release();
  *field = made;
}

std::wstring LineText(HWND list, int item) {
  wchar_t text[1025] = L"";
  ListView_GetItemText(list, item, 0, text, 1025);
  return text;
}

bool Blank(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

// The version block's controls: four edits a version, in the order they are checked.
struct VersionRow {
  UINT first;
  UINT message;
  KXGVersionNumbers NVOWebSettings::*field;
};
constexpr VersionRow kVersionRows[] = {
    {1137, WS_IDS_PRODUCT_VERSION_BAD, &NVOWebSettings::productVersion},
    {1141, WS_IDS_FILE_VERSION_BAD, &NVOWebSettings::fileVersion},
    {1133, WS_IDS_ASSEMBLY_VERSION_BAD, &NVOWebSettings::assemblyVersion},
};
struct VersionText {
  UINT id;
  CKX_String NVOWebSettings::*field;
};
constexpr VersionText kVersionTexts[] = {
    {1127, &NVOWebSettings::productName},        {1128, &NVOWebSettings::companyName},
    {1129, &NVOWebSettings::description},        {1130, &NVOWebSettings::copyright},
    {1131, &NVOWebSettings::productVersionText}, {1132, &NVOWebSettings::fileVersionText},
};

}  // namespace

// ---- Run.

NVOWebRunProjectPage::NVOWebRunProjectPage(KXGPageGenerator* generator, NVOWebSettings* settings, KXGRunSettings* run)
    : NVOWebSettingsPage(generator, settings, WS_IDD_RUN, WS_HELP_RUN), m_run(run) {}

BOOL NVOWebRunProjectPage::OnInitDialog() {
  if (m_run) {
    SetItemText(kApplication, TextOf(m_run->application));
    SetItemText(kArguments, TextOf(m_run->arguments));
    SetItemText(kStartIn, TextOf(m_run->startIn));
  }
  return TRUE;
}

int NVOWebRunProjectPage::OnCommand(UINT code, UINT id, HWND control) {
  if (code == BN_CLICKED && id == kApplicationBrowse) {
    CKX_String file(GetItemText(kApplication).c_str());
    if (ChooseRunTabApplicationFileName(file)) SetItemText(kApplication, file.GetText());
  } else if (code == BN_CLICKED && id == kStartInBrowse) {
    CKX_String folder(GetItemText(kStartIn).c_str());
    if (ChooseRunTabStartInDirectory(m_hWnd, folder) == 1) SetItemText(kStartIn, folder.GetText());
  }
  return PropBasePage::OnCommand(code, id, control);
}

int NVOWebRunProjectPage::OnApply() {
  if (m_run) {
    Replace(&m_run->application, GetItemText(kApplication));
    Replace(&m_run->arguments, GetItemText(kArguments));
    Replace(&m_run->startIn, GetItemText(kStartIn));
  }
  return 1;
}

LRESULT NVOWebRunProjectPage::OnPageNotify(NMHDR*) { return 0; }

// ---- Post-build.

NVOWebPostBuildPage::NVOWebPostBuildPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : NVOWebSettingsPage(generator, settings, WS_IDD_POST_BUILD, WS_HELP_POST_BUILD) {}

int NVOWebPostBuildPage::IsAllowChanges(UINT, WPARAM wParam, LPARAM) {
  return LOWORD(wParam) == kBuildType && HIWORD(wParam) == CBN_SELCHANGE ? 0 : 1;
}

BOOL NVOWebPostBuildPage::OnInitDialog() {
  HWND list = Item(kLines);
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  RECT box{};
  GetClientRect(list, &box);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = box.right - box.left;
  ListView_InsertColumn(list, 0, &column);
  HWND types = Item(kBuildType);
  SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WsPageText(WS_IDS_DEBUG).c_str()));
  SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WsPageText(WS_IDS_RELEASE).c_str()));
  SendMessageW(types, CB_SETCURSEL, 0, 0);
  ShowBuildType();
  m_filled = 1;
  return TRUE;
}

void NVOWebPostBuildPage::ShowBuildType() {
  if (m_shownType >= 0) StoreShownType();
  const LRESULT selected = SendMessageW(Item(kBuildType), CB_GETCURSEL, 0, 0);
  m_shownType = selected == 1 ? 1 : 0;
  HWND list = Item(kLines);
  ListView_DeleteAllItems(list);
  const WSStringList& lines = m_shownType == 0 ? m_settings->PostBuildCmdLines : m_settings->PostBuildRCmdLines;
  for (const CKX_String& line : lines) AppendToListView(line.GetText() ? line.GetText() : L"", list);
  UpdateButtons();
}

void NVOWebPostBuildPage::StoreShownType() {
  HWND list = Item(kLines);
  if (m_shownType == 0) m_settings->ClearPostBuildCmdLines();
  else m_settings->ClearPostBuildRCmdLines();
  WSStringList& lines = m_shownType == 0 ? m_settings->PostBuildCmdLines : m_settings->PostBuildRCmdLines;
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) lines.push_back(CKX_String(LineText(list, i).c_str()));
}

void NVOWebPostBuildPage::UpdateButtons() {
  HWND list = Item(kLines);
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  const int count = ListView_GetItemCount(list);
  EnableWindow(Item(kDelete), selected >= 0);
  EnableWindow(Item(kEdit), selected >= 0);
  EnableWindow(Item(kMoveUp), selected > 0);
  EnableWindow(Item(kMoveDown), selected >= 0 && selected < count - 1);
}

void NVOWebPostBuildPage::MoveSelected(int by) {
  HWND list = Item(kLines);
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  const int to = selected + by;
  if (selected < 0 || to < 0 || to >= ListView_GetItemCount(list)) return;
  std::wstring text = LineText(list, selected);
  ListView_DeleteItem(list, selected);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = to;
  item.pszText = text.data();
  const int at = ListView_InsertItem(list, &item);
  ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SheetChanged();
  SetDirty();
}

int NVOWebPostBuildPage::OnCommand(UINT code, UINT id, HWND control) {
  HWND list = Item(kLines);
  if (id == kAdd && code == BN_CLICKED) {
    SetFocus(list);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(L"");
    const int at = ListView_InsertItem(list, &item);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SheetChanged();
    ListView_EditLabel(list, at);
  } else if (id == kEdit) {
    SetFocus(list);
    const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (selected >= 0) ListView_EditLabel(list, selected);
  } else if (id == kDelete && code == BN_CLICKED) {
    DeleteListViewSelectedItem(list);
    SheetChanged();
    SetDirty();
  } else if (id == kMoveUp) {
    MoveSelected(-1);
  } else if (id == kMoveDown) {
    MoveSelected(1);
  } else if (id == kBuildType && code == CBN_SELCHANGE) {
    ShowBuildType();
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT CALLBACK NVOWebPostBuildPage::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR data) {
  if ((message == WM_KEYDOWN || message == WM_CHAR) && (wParam == VK_RETURN || wParam == L'\r')) {
    SetFocus(reinterpret_cast<HWND>(data));
    return 0;
  }
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EditProc, kEditSubclass);
  return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT NVOWebPostBuildPage::OnPageNotify(NMHDR* header) {
  if (!m_filled || header->idFrom != kLines) return 0;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      UpdateButtons();
      return 0;
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA:
      if (HWND edit = ListView_GetEditControl(list))
        SetWindowSubclass(edit, EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(list));
      return 0;
    case LVN_ENDLABELEDITW: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
      const int item = info->item.iItem;
      if (item < 0) return 0;
      if (info->item.pszText) ListView_SetItemText(list, item, 0, info->item.pszText);
      ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      if (Blank(LineText(list, item))) DeleteListViewSelectedItem(list);
      UpdateButtons();
      return 0;
    }
    default:
      return 0;
  }
}

int NVOWebPostBuildPage::OnApply() {
  StoreShownType();
  return 1;
}

// ---- Version.

NVOWebVersionPage::NVOWebVersionPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : NVOWebSettingsPage(generator, settings, WS_IDD_VERSION, WS_HELP_VERSION) {}

BOOL NVOWebVersionPage::OnInitDialog() {
  for (const VersionText& text : kVersionTexts) SetItemText(text.id, (m_settings->*text.field).GetText());
  for (const VersionRow& row : kVersionRows) {
    const KXGVersionNumbers& version = m_settings->*row.field;
    const int32_t numbers[4] = {version.major, version.minor, version.build, version.revision};
    for (UINT i = 0; i < 4; ++i) SetItemText(row.first + i, std::to_wstring(numbers[i]).c_str());
  }
  return TRUE;
}

int NVOWebVersionPage::OnApply() {
  for (const VersionRow& row : kVersionRows) {
    for (UINT i = 0; i < 4; ++i) {
      if (!IsValidPositiveIntegerString(GetItemText(row.first + i).c_str(), true)) {
        Box(WsPageText(WS_IDS_ERROR), WsPageText(row.message), MB_OK);
        return 0;
      }
    }
  }
  for (const VersionText& text : kVersionTexts) (m_settings->*text.field) = CKX_String(GetItemText(text.id).c_str());
  for (const VersionRow& row : kVersionRows) {
    KXGVersionNumbers& version = m_settings->*row.field;
    version.major = GetItemTextToInt(row.first);
    version.minor = GetItemTextToInt(row.first + 1);
    version.build = GetItemTextToInt(row.first + 2);
    version.revision = GetItemTextToInt(row.first + 3);
  }
  return 1;
}
