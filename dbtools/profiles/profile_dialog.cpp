// The database profile dialogs: the chooser of the pipeline's destination (5350) and the
// set-up dialog in which profiles are added, changed, deleted and connected (5360).
#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "profiles/dbtools_module.h"
#include "profiles/profile_dialog.h"
#include "profiles/signon.h"

namespace {

std::wstring ModuleText(UINT id) {
  const wchar_t* chars = nullptr;
  const int length = LoadStringW(kxdb::ThisModule(), id, reinterpret_cast<LPWSTR>(&chars), 0);
  return length > 0 && chars ? std::wstring(chars, static_cast<size_t>(length)) : std::wstring();
}

std::wstring ItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

std::wstring SelectedText(HWND list) {
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return std::wstring();
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

void SelectText(HWND list, const wchar_t* text) {
  LRESULT index = text && text[0] ? SendMessageW(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text)) : 0;
  if (index == LB_ERR) index = 0;
  SendMessageW(list, LB_SETCURSEL, index, 0);
}

void Complain(SyIdeContext* ide, HWND dialog, const std::wstring& caption, UINT id, const wchar_t* argument = nullptr) {
  std::wstring text = ModuleText(id);
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, argument ? argument : L"");
  SyMessageBoxText(ide, dialog, caption.c_str(), text.c_str(), MB_OK | MB_ICONSTOP);
}

// The display names of the stored profiles as the IDE's profile manager lists them.
std::vector<std::wstring> DisplayNames(SyIdeContext* ide) {
  std::vector<std::wstring> names;
  IDBProfileManager* profiles = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&profiles))) || !profiles)
    return names;
  IKcEnumUnknown* items = nullptr;
  if (profiles->GetProfileNames(&items) == S_OK && items) {
    items->Reset();
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK && item) {
      IKcString* name = nullptr;
      if (SUCCEEDED(item->QueryInterface(IID_IKX_ProfileName, reinterpret_cast<void**>(&name))) && name) {
        const wchar_t* text = nullptr;
        name->GetText(&text);
        if (text) names.emplace_back(text);
        name->Release();
      }
      item->Release();
    }
    items->Release();
  }
  profiles->Release();
  return names;
}

// The names of the stored profiles, the sections "[Profile NAME]" in the file's order.
std::vector<std::wstring> StoredNames() {
  std::vector<std::wstring> names;
  wchar_t path[MAX_PATH + 1] = L"";
  KcProfileGetPath(path, MAX_PATH + 1);
  std::vector<wchar_t> sections(16384);
  const DWORD got = GetPrivateProfileSectionNamesW(sections.data(), static_cast<DWORD>(sections.size()), path);
  for (DWORD at = 0; at < got && sections[at];) {
    const std::wstring section(sections.data() + at);
    at += static_cast<DWORD>(section.size()) + 1;
    if (section.size() > 8 && _wcsnicmp(section.c_str(), L"Profile ", 8) == 0) names.push_back(section.substr(8));
  }
  return names;
}

// ---- The chooser (5350).

struct SelectState {
  SyIdeContext* ide;
  std::wstring caption;
  const wchar_t* current;
  std::wstring chosen;
};

INT_PTR CALLBACK SelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SelectState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<SelectState*>(lParam);
      HWND list = GetDlgItem(dialog, KXDB_PROFILE_SELECT_LIST);
      for (const std::wstring& name : DisplayNames(state->ide))
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      SelectText(list, state->current);
      EnableWindow(GetDlgItem(dialog, IDOK), SendMessageW(list, LB_GETCOUNT, 0, 0) > 0);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == KXDB_PROFILE_SELECT_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
        state->chosen = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SELECT_LIST));
        if (state->chosen.empty()) {
          Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NO_CHOICE);
          return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- The set-up dialog (5360).

struct SetupState {
  SyIdeContext* ide;
  std::wstring caption;
  std::wstring chosen;  // the profile Connect chose
};

void FillSetupList(HWND dialog, const std::wstring& select) {
  HWND list = GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& name : StoredNames())
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SelectText(list, select.c_str());
}

// The fields show the profile selected in the list (empty fields for none).
void ShowSelected(HWND dialog, SyIdeContext* ide) {
  kxdb::StoredProfile profile;
  const std::wstring name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
  if (name.empty() || FAILED(kxdb::ReadProfile(ide, name.c_str(), &profile))) profile = kxdb::StoredProfile{};
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_NAME, profile.name.c_str());
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_DBMS, profile.name.empty() ? L"ODBC" : profile.dbms.c_str());
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_CONNECT, profile.connect.c_str());
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_DISPLAY, profile.display.c_str());
}

// The fields written as the profile of the typed name (replacing a stored one).
bool SaveFields(HWND dialog, SetupState* state) {
  const std::wstring name = ItemText(dialog, KXDB_PROFILE_SETUP_NAME);
  IKX_Profile* profile = nullptr;
  if (FAILED(SyCreateDBProfile(name.c_str(), &profile)) || !profile) {
    Complain(state->ide, dialog, state->caption, KXDB_PROFILE_BAD_NAME);
    SetFocus(GetDlgItem(dialog, KXDB_PROFILE_SETUP_NAME));
    return false;
  }
  bool ok = true;
  const struct {
    const wchar_t* key;
    int id;
  } kFields[] = {{L"DBMS", KXDB_PROFILE_SETUP_DBMS},
                 {L"ConnectString", KXDB_PROFILE_SETUP_CONNECT},
                 {L"DisplayName", KXDB_PROFILE_SETUP_DISPLAY}};
  for (const auto& field : kFields) {
    const std::wstring value = ItemText(dialog, field.id);
    if (value.empty()) continue;
    if (FAILED(profile->SetProperty(field.key, value.c_str()))) ok = false;
  }
  if (ok) ok = SUCCEEDED(profile->Save(1));
  profile->Release();
  if (!ok) {
    Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NOT_SAVED);
    return false;
  }
  FillSetupList(dialog, name);
  return true;
}

INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SetupState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<SetupState*>(lParam);
      if (!state->caption.empty()) SetWindowTextW(dialog, state->caption.c_str());
      std::wstring current;
      IDBProfileManager* profiles = nullptr;
      if (state->ide && state->ide->services &&
          SUCCEEDED(state->ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&profiles))) &&
          profiles) {
        IKcString* name = nullptr;
        if (profiles->GetMRUProfile(&name) == S_OK && name) {
          const wchar_t* text = nullptr;
          name->GetText(&text);
          current = text ? text : L"";
          name->Release();
        }
        profiles->Release();
      }
      FillSetupList(dialog, current);
      ShowSelected(dialog, state->ide);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      switch (LOWORD(wParam)) {
        case KXDB_PROFILE_SETUP_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) ShowSelected(dialog, state->ide);
          return TRUE;
        case KXDB_PROFILE_SETUP_NEW:
          SendDlgItemMessageW(dialog, KXDB_PROFILE_SETUP_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
          ShowSelected(dialog, state->ide);
          SetFocus(GetDlgItem(dialog, KXDB_PROFILE_SETUP_NAME));
          return TRUE;
        case KXDB_PROFILE_SETUP_SAVE:
          SaveFields(dialog, state);
          return TRUE;
        case KXDB_PROFILE_SETUP_DELETE: {
          const std::wstring name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
          if (name.empty()) {
            Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NO_CHOICE);
            return TRUE;
          }
          std::wstring ask = ModuleText(KXDB_PROFILE_DELETE_ASK);
          const size_t at = ask.find(L"%s");
          if (at != std::wstring::npos) ask.replace(at, 2, name);
          if (SyMessageBoxText(state->ide, dialog, state->caption.c_str(), ask.c_str(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return TRUE;
          IKX_Profile* profile = nullptr;
          if (SUCCEEDED(SyCreateDBProfile(name.c_str(), &profile)) && profile) {
            if (FAILED(profile->Delete())) Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NOT_SAVED);
            profile->Release();
          }
          FillSetupList(dialog, std::wstring());
          ShowSelected(dialog, state->ide);
          return TRUE;
        }
        case IDOK: {
          // Connect: the fields are saved first when they name a profile of their own.
          std::wstring name = ItemText(dialog, KXDB_PROFILE_SETUP_NAME);
          if (name.empty()) name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
          if (name.empty()) {
            Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NO_CHOICE);
            return TRUE;
          }
          if (!ItemText(dialog, KXDB_PROFILE_SETUP_NAME).empty() && !SaveFields(dialog, state)) return TRUE;
          state->chosen = name;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// Makes the profile the IDE's current one.
void MakeCurrentProfile(SyIdeContext* ide, const std::wstring& name) {
  IDBProfileManager* profiles = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&profiles))) || !profiles)
    return;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(name.c_str(), &text)) && text) {
    profiles->SetMRUProfile(text);
    text->Release();
  }
  profiles->Release();
}

}  // namespace

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSetup(SyIdeContext* ide, const wchar_t* caption, HWND owner, int32_t,
                                                    int32_t connect) {
  if (!ide) return nullptr;
  SetupState state{ide, caption ? caption : L"", std::wstring()};
  if (KcDialogBoxParam(kxdb::ThisModule(), KXDB_PROFILE_SETUP_DIALOG, owner, SetupProc,
                       reinterpret_cast<LPARAM>(&state)) != IDOK ||
      state.chosen.empty())
    return nullptr;
  MakeCurrentProfile(ide, state.chosen);
  if (!connect) return nullptr;
  IKX_DBConnectionManager* manager = nullptr;
  if (ide->services &&
      SUCCEEDED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))) &&
      manager) {
    int32_t code = 0;
    KcDbTransaction* t = PDX_ProfileSignon(ide, manager, caption, owner, state.chosen.c_str(), &code, 0, 0, 1);
    manager->Release();
    return t;
  }
  return PDX_Signon(ide, caption, owner, 0);
}

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSelect(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                     const wchar_t* caption, KcDbTransaction* current, HWND owner,
                                                     const wchar_t* currentProfile, wchar_t** chosen, KCSUBPOOL subPool,
                                                     int32_t) {
  if (chosen) *chosen = nullptr;
  if (!ide) return nullptr;
  // The chooser lists display names: the current profile is shown by its own.
  std::wstring shown = currentProfile ? currentProfile : L"";
  kxdb::StoredProfile stored;
  if (!shown.empty() && SUCCEEDED(kxdb::ReadProfile(ide, shown.c_str(), &stored)) && !stored.display.empty())
    shown = stored.display;
  SelectState state{ide, caption ? caption : L"", shown.c_str(), std::wstring()};
  if (KcDialogBoxParam(kxdb::ThisModule(), KXDB_PROFILE_SELECT_DIALOG, owner, SelectProc,
                       reinterpret_cast<LPARAM>(&state)) != IDOK ||
      state.chosen.empty())
    return nullptr;
  const std::wstring name = kxdb::StoredProfileName(ide, state.chosen.c_str());
  KcDbTransaction* t =
      PDX_DestinationProfileLogin(ide, manager, caption, owner, state.chosen.c_str(), current, nullptr);
  if (t && chosen && ide->pool)
    *chosen = KcPoolStrDup(ide->pool, name.empty() ? state.chosen.c_str() : name.c_str(), subPool);
  return t;
}
