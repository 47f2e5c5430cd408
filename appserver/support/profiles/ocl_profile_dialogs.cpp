// The server profiles' dialogs: the profiles list (101), where profiles are added, edited,
// removed and tested, and the edit dialog (102).
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "base/module_state.h"
#include "kxpublisher.h"
#include "base/profile_base.h"
#include "profiles/ocl_dialog_ids.h"
#include "profiles/ocl_profile_manager.h"
#include "profiles/strings.h"

namespace kxsrv {
namespace {

const wchar_t* const kServerTypes[] = {L"Harbex", L"JBoss", L"WebLogic", L"WebSphere", L"ProxyServer"};
const wchar_t* const kShownProperties[] = {L"ServerType", L"HostName", L"Port", L"UserName"};
const int kColumnWidths[] = {100, 80, 80, 50, 80, 80};

COclProfileManager* ManagerOf(HWND dialog) {
  return reinterpret_cast<COclProfileManager*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void Box(HWND owner, UINT text, UINT caption, UINT style) {
  HostMessageBox(owner, Text(text).c_str(), Text(caption).c_str(), style);
}

std::wstring PropertyText(IKX_Profile* profile, const wchar_t* name) {
  IKcString* value = nullptr;
  std::wstring text;
  if (profile && SUCCEEDED(profile->GetProperty(0, name, &value)) && value) text = TextOf(value);
  ReleaseObject(value);
  return text;
}

std::wstring ControlText(HWND dialog, int id, int limit) {
  wchar_t buffer[200] = {};
  GetDlgItemTextW(dialog, id, buffer, limit + 1);
  return buffer;
}

// ---- The profiles dialog.

HWND List(HWND dialog) { return GetDlgItem(dialog, KXSRV_IDC_PROFILE_LIST); }

void EnableRowButtons(HWND dialog, bool enable) {
  EnableWindow(GetDlgItem(dialog, KXSRV_IDC_CONFIGURE), enable);
  EnableWindow(GetDlgItem(dialog, KXSRV_IDC_REMOVE), enable);
  EnableWindow(GetDlgItem(dialog, KXSRV_IDC_TEST), enable);
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Columns 1 to 5 of a row from the profile (the properties it holds; the password hidden).
void FillRow(HWND list, int row, IKX_Profile* profile) {
  if (profile) {
    for (int column = 1; column <= 4; ++column) {
      IKcString* value = nullptr;
      if (SUCCEEDED(profile->GetProperty(0, kShownProperties[column - 1], &value)) && value)
        SetCell(list, row, column, TextOf(value));
      ReleaseObject(value);
    }
  }
  SetCell(list, row, 5, Text(kIdsHiddenPassword));
}

void SelectRow(HWND list, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int InsertRow(HWND list, int at, const std::wstring& name, bool selected) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | (selected ? LVIF_STATE : 0);
  item.iItem = at;
  item.pszText = const_cast<wchar_t*>(name.c_str());
  if (selected) {
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
  }
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int SelectedRow(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::wstring RowName(HWND list, int row) {
  wchar_t buffer[100] = {};
  LVITEMW item = {};
  item.iSubItem = 0;
  item.pszText = buffer;
  item.cchTextMax = 100;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

void OpenProfilesDialog(HWND dialog, COclProfileManager* manager) {
  COclProfileManager::CenterWindow(dialog);
  EnableRowButtons(dialog, false);
  HWND list = List(dialog);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int column = 0; column < 6; ++column) {
    const std::wstring title = Text(kIdsColumnFirst + static_cast<UINT>(column));
    LVCOLUMNW info = {};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    info.fmt = LVCFMT_LEFT;
    info.cx = kColumnWidths[column];
    info.pszText = const_cast<wchar_t*>(title.c_str());
    info.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
  }
  std::wstring recent;
  IKcString* mru = nullptr;
  if (SUCCEEDED(manager->GetMRUProfile(&mru)) && mru) recent = TextOf(mru);
  ReleaseObject(mru);
  IKcEnumUnknown* names = nullptr;
  if (SUCCEEDED(manager->GetProfileNames(&names)) && names) {
    IUnknown* item = nullptr;
    int row = 0;
    while (names->Next(1, &item, nullptr) == S_OK && item) {
      const std::wstring name = TextOf(static_cast<IKcString*>(item));
      item->Release();
      item = nullptr;
      const int at = InsertRow(list, row, name, name == recent);
      IKX_Profile* profile = nullptr;
      manager->OpenProfile(name.c_str(), &profile);
      FillRow(list, at, profile);
      ReleaseObject(profile);
      ++row;
    }
    names->Release();
  }
  if (SelectedRow(list) >= 0) EnableRowButtons(dialog, true);
  SetFocus(list);
}

void AddFromDialog(HWND dialog, COclProfileManager* manager) {
  HWND list = List(dialog);
  IKX_Profile* profile = nullptr;
  const HRESULT answer = manager->AddProfileDialog(dialog, &profile);
  if (FAILED(answer)) {
    Box(dialog, kIdsErrorAdding, kIdsErrorCaption, MB_OK);
  } else if (answer == S_OK) {
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const int at = InsertRow(list, count, manager->Remembered(), true);
    FillRow(list, at, profile);
    SelectRow(list, at);
  }
  ReleaseObject(profile);
  SetFocus(list);
}

void ConfigureRow(HWND dialog, COclProfileManager* manager) {
  HWND list = List(dialog);
  const int row = SelectedRow(list);
  if (row < 0) return;
  const std::wstring name = RowName(list, row);
  IKX_Profile* profile = nullptr;
  const HRESULT answer = manager->EditProfileDialog(dialog, name.c_str(), &profile);
  if (FAILED(answer)) {
    Box(dialog, kIdsErrorEditing, kIdsErrorCaption, MB_OK);
  } else if (answer == S_OK) {
    SetCell(list, row, 0, manager->Remembered());
    for (int column = 1; column <= 4; ++column) SetCell(list, row, column, L"");
    FillRow(list, row, profile);
    SelectRow(list, row);
  }
  ReleaseObject(profile);
  SetFocus(list);
}

void RemoveRow(HWND dialog, COclProfileManager* manager) {
  HWND list = List(dialog);
  const int row = SelectedRow(list);
  if (row < 0) return;
  const std::wstring name = RowName(list, row);
  const std::wstring question = Format(kIdsConfirmDelete, name.c_str());
  if (HostMessageBox(dialog, question.c_str(), Text(kIdsWarningCaption).c_str(), MB_YESNO) != IDYES) return;
  if (FAILED(manager->DeleteProfile(name.c_str()))) {
    Box(dialog, kIdsErrorDeleting, kIdsErrorCaption, MB_OK);
    return;
  }
  SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (count == 0) {
    manager->SetMRUProfile(L"");
    EnableRowButtons(dialog, false);
  } else {
    const int next = row < count ? row : count - 1;
    SelectRow(list, next);
    manager->SetMRUProfile(RowName(list, next).c_str());
  }
  SetFocus(list);
}

void TestRow(HWND dialog, COclProfileManager* manager) {
  HWND list = List(dialog);
  const int row = SelectedRow(list);
  if (row < 0) return;
  const std::wstring name = RowName(list, row);
  IKX_Profile* profile = nullptr;
  if (FAILED(manager->OpenProfile(name.c_str(), &profile)) || !profile) {
    Box(dialog, kIdsErrorReading, kIdsRegistryCaption, MB_OK);
  } else {
    wchar_t message[256];
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const HRESULT status = COclProfileManager::TestConnection(profile, message);
    if (SUCCEEDED(status)) {
      IKcString* own = nullptr;
      if (SUCCEEDED(profile->GetName(&own)) && own) manager->SetMRUProfile(TextOf(own));
      ReleaseObject(own);
    }
    SetCursor(previous);
    HostMessageBox(dialog, message, Text(kIdsServerCaption).c_str(), MB_OK | MB_ICONINFORMATION);
  }
  ReleaseObject(profile);
  SelectRow(list, row);
  SetFocus(list);
}

INT_PTR CALLBACK ProfilesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  COclProfileManager* manager = ManagerOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      OpenProfilesDialog(dialog, reinterpret_cast<COclProfileManager*>(lparam));
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (!manager || header->idFrom != KXSRV_IDC_PROFILE_LIST) return FALSE;
      if (header->code == LVN_ITEMCHANGED) EnableRowButtons(dialog, SelectedRow(header->hwndFrom) >= 0);
      if (header->code == NM_DBLCLK) ConfigureRow(dialog, manager);
      return FALSE;
    }
    case WM_COMMAND:
      if (!manager || HIWORD(wparam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wparam)) {
        case KXSRV_IDC_ADD:
          AddFromDialog(dialog, manager);
          return TRUE;
        case KXSRV_IDC_CONFIGURE:
          ConfigureRow(dialog, manager);
          return TRUE;
        case KXSRV_IDC_REMOVE:
          RemoveRow(dialog, manager);
          return TRUE;
        case KXSRV_IDC_TEST:
          TestRow(dialog, manager);
          return TRUE;
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// ---- The edit dialog.

void OpenEditDialog(HWND dialog, COclProfileManager* manager) {
  HWND types = GetDlgItem(dialog, KXSRV_IDC_SERVER_TYPE);
  for (const wchar_t* type : kServerTypes) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
  const wchar_t* remembered = manager->Remembered();
  if (*remembered) {
    EnableWindow(GetDlgItem(dialog, KXSRV_IDC_PROFILE_NAME), FALSE);
    IKX_Profile* profile = nullptr;
    if (SUCCEEDED(manager->OpenProfile(remembered, &profile)) && profile) {
      SetDlgItemTextW(dialog, KXSRV_IDC_PROFILE_NAME, remembered);
      IKcString* type = nullptr;
      if (SUCCEEDED(profile->GetProperty(0, L"ServerType", &type)) && type) {
        const LRESULT at =
            SendMessageW(types, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(TextOf(type)));
        SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      }
      ReleaseObject(type);
      SetDlgItemTextW(dialog, KXSRV_IDC_HOST_NAME, PropertyText(profile, L"HostName").c_str());
      SetDlgItemTextW(dialog, KXSRV_IDC_PORT, PropertyText(profile, L"Port").c_str());
      SetDlgItemTextW(dialog, KXSRV_IDC_LOGIN_NAME, PropertyText(profile, L"UserName").c_str());
      std::wstring password = PropertyText(profile, L"Password");
      SetDlgItemTextW(dialog, KXSRV_IDC_PASSWORD, password.c_str());
      SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    }
    ReleaseObject(profile);
  } else {
    SendMessageW(types, CB_SETCURSEL, 0, 0);
  }
  COclProfileManager::CenterWindow(dialog);
}

// A new profile of the dialog's fields (OK's steps 1 and 2), or null for a name the store
// refuses.
IKX_Profile* ProfileFromFields(HWND dialog, COclProfileManager* manager, std::wstring& name) {
  name = ControlText(dialog, KXSRV_IDC_PROFILE_NAME, 199);
  IKX_Profile* profile = nullptr;
  if (FAILED(manager->CreateProfile(name.c_str(), &profile)) || !profile) return nullptr;
  profile->SetProperty(L"ServerType", ControlText(dialog, KXSRV_IDC_SERVER_TYPE, 99).c_str());
  profile->SetProperty(L"HostName", ControlText(dialog, KXSRV_IDC_HOST_NAME, 99).c_str());
  profile->SetProperty(L"Port", ControlText(dialog, KXSRV_IDC_PORT, 99).c_str());
  profile->SetProperty(L"UserName", ControlText(dialog, KXSRV_IDC_LOGIN_NAME, 99).c_str());
  std::wstring password = ControlText(dialog, KXSRV_IDC_PASSWORD, 99);
  profile->SetProperty(L"Password", password.c_str());
  SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
  return profile;
}

void SaveFromDialog(HWND dialog, COclProfileManager* manager) {
  std::wstring name;
  IKX_Profile* profile = ProfileFromFields(dialog, manager, name);
  if (!profile) return;
  wchar_t* remembered = manager->Remembered();
  const bool adding = !*remembered;
  const bool replacing = !adding && name == remembered;
  const HRESULT saved = profile->Save(replacing ? 1 : 0);
  if (FAILED(saved)) {
    // A further OK saves the entered name as an added profile.
    remembered[0] = L'\0';
    if (saved == KX_PROFILE_E_EXISTS) Box(dialog, kIdsProfileExists, kIdsSavingCaption, MB_OK);
    else Box(dialog, kIdsErrorSaving, kIdsRegistryCaption, MB_OK);
  } else if (!adding && !replacing) {
    if (FAILED(manager->DeleteProfile(remembered))) {
      Box(dialog, kIdsErrorRenaming, kIdsErrorCaption, MB_OK);
    } else {
      lstrcpynW(remembered, name.c_str(), 100);
      EndDialog(dialog, 1);
    }
  } else {
    lstrcpynW(remembered, name.c_str(), 100);
    EndDialog(dialog, 1);
  }
  profile->Release();
}

void TestFromDialog(HWND dialog, COclProfileManager* manager) {
  std::wstring name;
  IKX_Profile* profile = ProfileFromFields(dialog, manager, name);
  if (!profile) return;
  wchar_t message[256];
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const HRESULT status = COclProfileManager::TestConnection(profile, message);
  if (SUCCEEDED(status) && SUCCEEDED(profile->Load())) manager->SetMRUProfile(name.c_str());
  SetCursor(previous);
  HostMessageBox(dialog, message, Text(kIdsServerCaption).c_str(), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  profile->Release();
}

INT_PTR CALLBACK EditProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  COclProfileManager* manager = ManagerOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      OpenEditDialog(dialog, reinterpret_cast<COclProfileManager*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (!manager || HIWORD(wparam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK:
          SaveFromDialog(dialog, manager);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case KXSRV_IDC_TEST:
          TestFromDialog(dialog, manager);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR RunEditDialog(HWND owner, COclProfileManager* manager) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  return DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(KXSRV_IDD_EDIT_PROFILE), owner, EditProc,
                         reinterpret_cast<LPARAM>(manager));
}

}  // namespace

void COclProfileManager::CenterWindow(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int left = GetSystemMetrics(SM_CXSCREEN) / 2 - (rect.right - rect.left) / 2;
  const int top = GetSystemMetrics(SM_CYSCREEN) / 2 - (rect.bottom - rect.top) / 2;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

STDMETHODIMP COclProfileManager::ShowDialog(HWND owner) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  AddRef();
  DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(KXSRV_IDD_PROFILES), owner, ProfilesProc,
                  reinterpret_cast<LPARAM>(this));
  IKX_Publisher* publisher = nullptr;
  if (SUCCEEDED(GetHostInterface(IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) && publisher) {
    publisher->PublishEx(nullptr, KX_NOTIFY_SERVER_PROFILES_CHANGED, nullptr, nullptr);
    publisher->Release();
  }
  Release();
  return S_OK;
}

HRESULT COclProfileManager::AddProfileDialog(HWND owner, IKX_Profile** profile) {
  if (profile) *profile = nullptr;
  remembered_[0] = L'\0';
  const INT_PTR result = RunEditDialog(owner, this);
  if (result == 1) {
    if (profile) OpenProfile(remembered_, profile);
    SetMRUProfile(remembered_);
    return S_OK;
  }
  return result == 0 ? S_FALSE : E_FAIL;
}

HRESULT COclProfileManager::EditProfileDialog(HWND owner, const wchar_t* name, IKX_Profile** profile) {
  if (profile) *profile = nullptr;
  lstrcpynW(remembered_, name ? name : L"", 100);
  const INT_PTR result = RunEditDialog(owner, this);
  if (result == 1) {
    const HRESULT status = profile ? OpenProfile(remembered_, profile) : S_OK;
    if (SUCCEEDED(status)) SetMRUProfile(remembered_);
    return status;
  }
  return result == 0 ? S_FALSE : E_FAIL;
}

}  // namespace kxsrv
