// The web-service sheet's Security page and its Custom Permission dialog.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcertwrap/kxcertwrap.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"
#include "mg_module.h"
#include "pages/ws_general_pages.h"
#include "settings/ws_permissions.h"

namespace {

// Shows a list of permissions that can be switched on or off and edited as XML, working on a copy
// that OnApply writes to the settings. Row, working entry and default table share one index, and a
// row's data value (1 or 0) mirrors whether its entry has XML. A click in the second column goes
// from ListProc to Toggle, which changes the row, the entry and the on-count together. Code that
// sets several rows switches m_tracking off and updates the entries itself, so no change is
// counted twice. EditEntry opens a dialog whose text replaces the entry's XML only after
// validation.
constexpr UINT_PTR kSecurityListSubclass = 0x5753;
// Counts characters without the terminator; the dialog's read buffer is one longer.
constexpr size_t kPermissionTextLimit = 1024;

// The text with its one "%s" replaced.
std::wstring Formatted(UINT id, const std::wstring& value) {
  std::wstring text = kxmg::LoadText(id);
  const size_t at = text.find(L"%s");
  // The value is inserted as plain text, not through a format function, so a percent sign in it
  // stays as it is. A text without "%s" comes back unchanged.
  if (at != std::wstring::npos) text.replace(at, 2, value);
  return text;
}

// Returns -1 when the icon can't be loaded or added, and CustomDraw then leaves the cell without
// an image. The icon is not loaded as shared, so it is destroyed once the list has its copy.
int AddIcon(HIMAGELIST images, UINT id) {
  HICON icon = static_cast<HICON>(LoadImageW(kxmg::Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
  const int index = icon ? ImageList_AddIcon(images, icon) : -1;
  if (icon) DestroyIcon(icon);
  return index;
}

// The message of a refused permission text, by the utility's result.
UINT RefusalText(int result) {
  switch (result) {
    case KXCW_XML_SYNTAX:
      return WS_IDS_INVALID_XML_SYNTAX;
    case KXCW_BAD_UNRESTRICTED:
      return WS_IDS_INVALID_UNRESTRICTED;
    case KXCW_BAD_VALUE:
      return WS_IDS_INVALID_XML_VALUE;
    case KXCW_BAD_ATTRIBUTE:
      return WS_IDS_INVALID_XML_ATTRIBUTE;
    case KXCW_NOT_PERMISSION:
      return WS_IDS_INVALID_XML_ELEMENT;
    case KXCW_BAD_VERSION:
      return WS_IDS_INVALID_VERSION;
    // Also reached with KXCW_FAILED, the result that stands when no wrapper could be created.
    default:
      return WS_IDS_UNKNOWN_ERROR;
  }
}

}  // namespace

NVOWebSecurityPage::NVOWebSecurityPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : PropBasePage(generator, WS_IDD_SECURITY, 32, WS_HELP_SECURITY), m_settings(settings) {}

NVOWebSecurityPage::~NVOWebSecurityPage() {
  // The image list is never handed to the list control; CustomDraw draws from it directly, so the
  // page alone has to free it.
  if (m_images) ImageList_Destroy(m_images);
}

HWND NVOWebSecurityPage::List() const { return GetDlgItem(GetWindow(), WS_SECURITY_LIST); }

int NVOWebSecurityPage::Selected() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }

// A row that can't be read counts as off.
LPARAM NVOWebSecurityPage::ItemData(int item) const {
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  return ListView_GetItem(List(), &record) ? record.lParam : 0;
}

// Changes just the row, not the entry or m_onCount; the callers bring those in line themselves.
void NVOWebSecurityPage::SetItemData(int item, LPARAM value) {
  // The old value is restored instead of 1, because Reset and SwitchDefaultsOn call this for many
  // rows with tracking already off.
  const int tracking = m_tracking;
  m_tracking = 0;
  LVITEMW record{};
  record.mask = LVIF_PARAM;
  record.iItem = item;
  record.lParam = value;
  ListView_SetItem(List(), &record);
  ListView_RedrawItems(List(), item, item);
  m_tracking = tracking;
}

// Expects a real change, since the count moves by one on each call: from 3, switching on gives 4
// and switching off gives 3 again. Switching off drops the entry's XML, so an edited text is
// replaced by the default when the row is switched on again.
void NVOWebSecurityPage::DataChanged(int item, LPARAM value) {
  if (item < 0 || item >= static_cast<int>(m_entries.size())) return;
  const auto& table = WSDefaultPermissions();
  if (value == 1) {
    m_entries[item].xml = item < static_cast<int>(table.size()) ? table[item].xml : L"";
    ++m_onCount;
  } else {
    m_entries[item].xml.clear();
    --m_onCount;
  }
}

void NVOWebSecurityPage::Toggle(int item) {
  const LPARAM value = ItemData(item) ? 0 : 1;
  SetItemData(item, value);
  // SetItemData has kept the notification from reaching DataChanged, so it is called here, exactly
  // once per click.
  if (m_tracking) DataChanged(item, value);
  EnableControls();
  SetDirty();
}

void NVOWebSecurityPage::EnableControls() {
  HWND page = GetWindow();
  const bool custom = IsDlgButtonChecked(page, WS_SECURITY_FULL_TRUST) != BST_CHECKED;
  EnableWindow(List(), custom);
  EnableWindow(GetDlgItem(page, WS_SECURITY_RESET), custom);
  const int selected = Selected();
  // Details can be edited only for a selected row that is on, and only while full trust is not
  // chosen. This has to be run again after each change of selection, row value or trust option.
  EnableWindow(GetDlgItem(page, WS_SECURITY_DETAIL), custom && selected >= 0 && ItemData(selected) == 1);
}

BOOL NVOWebSecurityPage::OnInitDialog() {
  HWND page = GetWindow();
  CheckDlgButton(page, WS_SECURITY_FULL_TRUST, m_settings->SecurityType == kWSSecurityFullTrust ? BST_CHECKED : 0);
  CheckDlgButton(page, WS_SECURITY_CUSTOM, m_settings->SecurityType == kWSSecurityCustom ? BST_CHECKED : 0);

  HWND list = List();
  ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | ListView_GetExtendedListViewStyle(list));
  SetWindowSubclass(list, ListProc, kSecurityListSubclass, reinterpret_cast<DWORD_PTR>(this));
  RECT client{};
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  const std::wstring permission = kxmg::LoadText(WS_IDS_PERMISSION_COLUMN),
                     setting = kxmg::LoadText(WS_IDS_SETTING_COLUMN);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(permission.c_str());
  column.cx = width * 4 / 5;
  column.iSubItem = 0;
  ListView_InsertColumn(list, 0, &column);
  column.pszText = const_cast<wchar_t*>(setting.c_str());
  // The scroll bar's width is left free so that a vertical bar does not force a horizontal one.
  // With a width of 300 and a bar of 17 the columns get 240 and 60 - 17 = 43.
  column.cx = width / 5 - GetSystemMetrics(SM_CXVSCROLL);
  column.iSubItem = 1;
  ListView_InsertColumn(list, 1, &column);
  m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  m_offImage = AddIcon(m_images, WS_IDI_SETTING_OFF);
  m_onImage = AddIcon(m_images, WS_IDI_SETTING_ON);

  // The working copy: the table's permissions in order; a stored entry of exactly that name
  // gives its XML (the entry is then on).
  m_entries.clear();
  m_onCount = 0;
  for (const WSDefaultPermission& permissionEntry : WSDefaultPermissions()) {
    WSPermissionEntry entry{permissionEntry.name, L"", permissionEntry.isDefault};
    for (const WSCustomPermission& stored : m_settings->CustomSecurity) {
      // The first stored entry with the name wins. Stored names that the table lacks do not enter
      // the working copy, so the next OnApply drops them.
      if (TextOf(stored.CustomSecurityName) == entry.name) {
        entry.xml = TextOf(stored.CustomSecurityDetail);
        break;
      }
    }
    if (!entry.xml.empty()) ++m_onCount;
    m_entries.push_back(entry);
  }
  // Notifications raised while rows are inserted must not reach DataChanged, which would replace
  // stored XML with the default text and count the entries a second time.
  m_tracking = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(m_entries[i].name.c_str());
    item.lParam = m_entries[i].xml.empty() ? 0 : 1;
    ListView_InsertItem(list, &item);
  }
  m_tracking = 1;
  EnableControls();
  return TRUE;
}

// Handles the mouse on the list: a press in the second column toggles the row, and a double-click
// on the name of a row that is on opens its dialog. The second press of a double-click arrives as
// WM_LBUTTONDBLCLK, so double-clicking the second column toggles once.
LRESULT CALLBACK NVOWebSecurityPage::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
  auto* page = reinterpret_cast<NVOWebSecurityPage*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LVHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ListView_SubItemHitTest(list, &hit);
      if (hit.iItem >= 0 && hit.iSubItem == 1 && message == WM_LBUTTONDOWN) {
        // The list handles the click first, so the row is already selected when Toggle calls
        // EnableControls.
        const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
        page->Toggle(hit.iItem);
        return result;
      }
      if (hit.iItem >= 0 && hit.iSubItem == 0 && message == WM_LBUTTONDBLCLK && page->ItemData(hit.iItem) == 1) {
        const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
        const int selected = page->Selected();
        if (selected >= 0 && page->EditEntry(selected)) page->SetDirty();
        return result;
      }
      break;
    }
    case WM_NOTIFY: {
      // The "Setting" column keeps its width.
      const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
      // The header control notifies its parent, the list, which is why this is caught here and not
      // in OnPageNotify. TRUE refuses the drag, and since the message is not passed on, a
      // double-click on the divider does not resize the column either.
      if ((header->hdr.code == HDN_BEGINTRACKW || header->hdr.code == HDN_BEGINTRACKA ||
           header->hdr.code == HDN_DIVIDERDBLCLICKW || header->hdr.code == HDN_DIVIDERDBLCLICKA) &&
          header->iItem == 1)
        return TRUE;
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(list, ListProc, kSecurityListSubclass);
      break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

// The list reports single cells only when asked at each level: the first answer requests the rows,
// the second their cells. Just the second column is then drawn here; the first keeps the normal
// drawing.
LRESULT NVOWebSecurityPage::CustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      if (draw->iSubItem != 1) return CDRF_DODEFAULT;
      const int item = static_cast<int>(draw->nmcd.dwItemSpec);
      RECT cell{};
      ListView_GetSubItemRect(List(), item, 1, LVIR_BOUNDS, &cell);
      // The whole cell is painted in the window colour first, so an old image does not show
      // through and the selection highlight stays out of this column.
      FillRect(draw->nmcd.hdc, &cell, GetSysColorBrush(COLOR_WINDOW));
      // The 16-pixel image is centred in the cell: one 60 wide gives an offset of (60 - 16) / 2 =
      // 22.
      const int image = ItemData(item) ? m_onImage : m_offImage;
      if (image >= 0)
        ImageList_Draw(m_images, image, draw->nmcd.hdc, cell.left + (cell.right - cell.left - 16) / 2,
                       cell.top + (cell.bottom - cell.top - 16) / 2, ILD_TRANSPARENT);
      // Keeps the list from drawing its own cell content over the image.
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT NVOWebSecurityPage::OnPageNotify(NMHDR* header) {
  if (header->idFrom != WS_SECURITY_LIST) return 0;
  if (header->code == NM_CUSTOMDRAW) return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Takes effect only for data changes made while m_tracking is on; SetItemData and the bulk
    // methods turn it off and do the bookkeeping themselves.
    if ((change->uChanged & LVIF_PARAM) && m_tracking) DataChanged(change->iItem, change->lParam);
    if (change->uChanged & (LVIF_STATE | LVIF_PARAM)) EnableControls();
  }
  return 0;
}

// Puts every row back to the table's state, discarding edited XML, but only while the custom
// option is chosen. The count is rebuilt from 0, because rows may go either way.
void NVOWebSecurityPage::Reset() {
  m_tracking = 0;
  if (IsDlgButtonChecked(GetWindow(), WS_SECURITY_CUSTOM) == BST_CHECKED) {
    const auto& table = WSDefaultPermissions();
    m_onCount = 0;
    for (size_t i = 0; i < m_entries.size() && i < table.size(); ++i) {
      m_entries[i].name = table[i].name;
      m_entries[i].isDefault = table[i].isDefault;
      if (table[i].isDefault == 1) {
        m_entries[i].xml = table[i].xml;
        ++m_onCount;
      } else {
        m_entries[i].xml.clear();
      }
      SetItemData(static_cast<int>(i), table[i].isDefault == 1 ? 1 : 0);
    }
  }
  m_tracking = 1;
  EnableControls();
}

// Switches on the default permissions that are off and leaves the other rows alone, so edited XML
// and extra permissions survive. With defaults A (on, edited) and B (off) and a non-default C
// (off), only B changes and the count goes from 1 to 2. A default that the user had switched off
// comes back on this way.
void NVOWebSecurityPage::SwitchDefaultsOn() {
  m_tracking = 0;
  const auto& table = WSDefaultPermissions();
  for (size_t i = 0; i < m_entries.size() && i < table.size(); ++i) {
    if (ItemData(static_cast<int>(i)) == 1 || !m_entries[i].isDefault) continue;
    SetItemData(static_cast<int>(i), 1);
    m_entries[i].xml = table[i].xml;
    ++m_onCount;
  }
  m_tracking = 1;
  // Needed here because choosing the custom option also enables the list and the reset button.
  EnableControls();
}

int NVOWebSecurityPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == WS_SECURITY_DETAIL) {
    const int selected = Selected();
    if (selected >= 0 && EditEntry(selected)) SetDirty();
  } else if (id == WS_SECURITY_RESET) {
    Reset();
  } else if (id == WS_SECURITY_FULL_TRUST) {
    EnableControls();
  } else if (id == WS_SECURITY_CUSTOM) {
    SwitchDefaultsOn();
  }
  return PropBasePage::OnCommand(code, id, control);
}

int NVOWebSecurityPage::OnApply() {
  // A page that was never opened has an empty working copy; going on would clear the stored
  // permissions and overwrite the security type.
  if (!GetWindow()) return 1;
  m_settings->SecurityType =
      IsDlgButtonChecked(GetWindow(), WS_SECURITY_CUSTOM) == BST_CHECKED ? kWSSecurityCustom : kWSSecurityFullTrust;
  // The stored entries are the working entries that are on, in table order; their number is
  // the project's count.
  m_settings->CustomSecurity.clear();
  for (const WSPermissionEntry& entry : m_entries) {
    if (entry.xml.empty()) continue;
    WSCustomPermission stored;
    stored.CustomSecurityName = CKX_String(entry.name.c_str());
    stored.CustomSecurityDetail = CKX_String(entry.xml.c_str());
    stored.CustomSecurityIsDefault = entry.isDefault;
    m_settings->CustomSecurity.push_back(stored);
  }
  // Brings the running count in line with what was really stored.
  m_onCount = static_cast<int>(m_settings->CustomSecurity.size());
  return 1;
}

// ---- The Custom Permission dialog.

bool NVOWebSecurityPage::EditEntry(int index) {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return false;
  // Set before the dialog opens, because CustomProc uses it as an index from WM_INITDIALOG on. It
  // returns to -1 afterwards, so it is valid only while the dialog runs.
  m_editing = index;
  const int result = KcDialogBoxParam(kxmg::Module(), WS_IDD_CUSTOM_PERMISSION, GetWindow(), CustomProc,
                                      reinterpret_cast<LPARAM>(this));
  m_editing = -1;
  return result == IDOK;
}

INT_PTR CALLBACK NVOWebSecurityPage::CustomProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the page. Messages that arrive earlier are turned away by
  // the null test below.
  auto* page = reinterpret_cast<NVOWebSecurityPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    page = reinterpret_cast<NVOWebSecurityPage*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const WSPermissionEntry& entry = page->m_entries[page->m_editing];
    SendDlgItemMessageW(dialog, WS_CUSTOM_PERMISSION_TEXT, EM_LIMITTEXT, kPermissionTextLimit, 0);
    SetDlgItemTextW(dialog, WS_CUSTOM_PERMISSION_TEXT, entry.xml.c_str());
    SetWindowTextW(dialog, Formatted(WS_IDS_CUSTOM_CAPTION, entry.name).c_str());
    return TRUE;
  }
  if (message != WM_COMMAND || !page) return FALSE;
  const UINT id = LOWORD(wParam);
  if (id == IDCANCEL) {
    // Nothing has been written to the entry at this point, so cancelling needs no undo.
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (id != IDOK) return FALSE;
  WSPermissionEntry& entry = page->m_entries[page->m_editing];
  std::vector<wchar_t> text(kPermissionTextLimit + 1, L'\0');
  GetDlgItemTextW(dialog, WS_CUSTOM_PERMISSION_TEXT, text.data(), static_cast<int>(text.size()));
  ICryptoWrapper* wrapper = ICryptoWrapper::CreateInstance();
  // Stays in place when no wrapper can be created, so the text is then refused instead of being
  // stored unchecked.
  int result = KXCW_FAILED;
  std::wstring error, normalized;
  if (wrapper) {
    wchar_t* checked = nullptr;
    result = wrapper->ValidatePermissionDetail(entry.name.c_str(), text.data(), &checked);
    // The checked text and the error text are copied into local strings before the wrapper is
    // destroyed, since both are used after that.
    if (result == KXCW_OK && checked) normalized = checked;
    error = wrapper->errorText;
    ICryptoWrapper::Destroy(wrapper);
  }
  if (result == KXCW_OK) {
    // The entry receives the text returned by the validation, which may differ from what was
    // typed.
    entry.xml = normalized;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  SyIdeContext* context = page->GetGenerator() ? page->GetGenerator()->GetPageContext() : SyGetIdeContext();
  SyMessageBoxText(context, dialog, Formatted(WS_IDS_INVALID_CAPTION, entry.name).c_str(),
                   Formatted(RefusalText(result), error).c_str(), MB_OK | MB_ICONERROR);
  // The dialog stays open after a refusal with the typed text untouched, so the user can correct
  // it and press OK again.
  SetFocus(GetDlgItem(dialog, WS_CUSTOM_PERMISSION_TEXT));
  return TRUE;
}
