// The database profile dialogs: the chooser of the pipeline's destination (5350), the
// set-up dialog in which profiles are added, changed, deleted and connected (5360) and the
// profile editor (5370).
#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "profiles/dbtools_module.h"
#include "profiles/profile_dialog.h"
#include "profiles/signon.h"

namespace {

// Drives three modal dialogs over the IDE's profile store, with each exported function keeping the
// dialog's state on its own stack and passing it in at WM_INITDIALOG. The dialogs take profile
// names from the store and write through profile objects, whose references are released on every
// path. The chooser and the set-up dialog hand back a chosen name, which the exported function
// then uses to sign on after the dialog has closed. The editor instead saves inside the dialog,
// and its caller learns just whether that ended with OK.
std::wstring ModuleText(UINT id) {
  const wchar_t* chars = nullptr;
  // The size 0 makes LoadStringW return the address of the text in the module; the length is
  // needed because a null need not follow it.
  const int length = LoadStringW(kxdb::ThisModule(), id, reinterpret_cast<LPWSTR>(&chars), 0);
  return length > 0 && chars ? std::wstring(chars, static_cast<size_t>(length)) : std::wstring();
}

std::wstring ItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  // The extra place for the closing null is dropped again, so that comparisons and empty() see
  // just the typed characters.
  text.resize(wcslen(text.c_str()));
  return text;
}

// Gives an empty string when nothing is selected, which the callers use as their test for no
// choice.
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

// Selects the item whose whole text matches, ignoring case, and falls back to the first item for
// an empty or unknown text. In an empty list nothing becomes selected.
void SelectText(HWND list, const wchar_t* text) {
  // The start index -1 makes the search cover the whole list.
  LRESULT index = text && text[0] ? SendMessageW(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text)) : 0;
  if (index == LB_ERR) index = 0;
  SendMessageW(list, LB_SETCURSEL, index, 0);
}

void Complain(SyIdeContext* ide, HWND dialog, const std::wstring& caption, UINT id, const wchar_t* argument = nullptr) {
  std::wstring text = ModuleText(id);
  const size_t at = text.find(L"%s");
  // The argument is put in by replacement, not by a formatting call, so a percent sign inside it
  // stays plain text. A null argument simply removes the %s.
  if (at != std::wstring::npos) text.replace(at, 2, argument ? argument : L"");
  SyMessageBoxText(ide, dialog, caption.c_str(), text.c_str(), MB_OK | MB_ICONSTOP);
}

// The profiles' names as the IDE's profile store lists them (the shared ones last).
std::vector<std::wstring> ProfileNames(SyIdeContext* ide) {
  std::vector<std::wstring> names;
  IDBProfileManager* profiles = kxdb::ProfileStore(ide);
  if (!profiles) return names;
  IKcEnumUnknown* items = nullptr;
  // A store that cannot list its names leaves the result empty, the same as a store without
  // profiles.
  if (profiles->GetProfileNames(&items) == S_OK && items) {
    items->Reset();
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK && item) {
      IKcString* name = nullptr;
      // The enumerator deals in plain IUnknown items, so each is asked for its string interface;
      // an item without one is skipped but still released.
      if (SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
        const wchar_t* text = nullptr;
        name->GetText(&text);
        // The characters are copied before the name object is released, since the pointer comes
        // from that object.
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

// ---- The chooser (5350).

struct SelectState {
  SyIdeContext* ide;
  std::wstring caption;
  // Borrowed from a string in PDX_ProfileSelect that outlives the dialog.
  const wchar_t* current;
  std::wstring chosen;
};

INT_PTR CALLBACK SelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SelectState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      // The pointer is stored in the dialog so that later messages find the state; until this
      // message it is null.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<SelectState*>(lParam);
      HWND list = GetDlgItem(dialog, KXDB_PROFILE_SELECT_LIST);
      for (const std::wstring& name : ProfileNames(state->ide))
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      SelectText(list, state->current);
      // With no profiles there is nothing to choose, so OK is disabled and Cancel is the way out.
      EnableWindow(GetDlgItem(dialog, IDOK), SendMessageW(list, LB_GETCOUNT, 0, 0) > 0);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      // A command can come in while the dialog is still being set up, before a state is stored.
      if (!state) return FALSE;
      // A double click on a name counts as OK.
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == KXDB_PROFILE_SELECT_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
        state->chosen = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SELECT_LIST));
        // The name is taken while the list still exists. An empty one brings a message and leaves
        // the dialog open.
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
  // Input and result of one run of the set-up dialog. Only chosen is written by the dialog, and it
  // stays empty unless Connect succeeds.
  SyIdeContext* ide;
  std::wstring caption;
  std::wstring start;   // the profile to select first (empty: the current one)
  bool hideTree;        // the list hidden: the one profile `start` shown
  std::wstring chosen;  // the profile Connect chose
};

// Reads the names afresh from the store, so saved and deleted profiles show at once. Setting the
// selection from code sends no LBN_SELCHANGE, so a caller that wants the fields to follow has to
// call ShowSelected itself.
void FillSetupList(HWND dialog, SyIdeContext* ide, const std::wstring& select) {
  HWND list = GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& name : ProfileNames(ide))
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SelectText(list, select.c_str());
}

// The fields show the profile selected in the list (empty fields for none).
void ShowSelected(HWND dialog, SyIdeContext* ide) {
  kxdb::StoredProfile profile;
  const std::wstring name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
  // A profile that cannot be read is replaced by an empty one, so no half-read values reach the
  // fields.
  if (name.empty() || FAILED(kxdb::ReadProfile(ide, name.c_str(), &profile))) profile = kxdb::StoredProfile{};
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_NAME, profile.name.c_str());
  // An empty name means that no stored profile is shown, and the DBMS field then offers ODBC as a
  // start for a new one.
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_DBMS, profile.name.empty() ? L"ODBC" : profile.dbms.c_str());
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_CONNECT, profile.connect.c_str());
  SetDlgItemTextW(dialog, KXDB_PROFILE_SETUP_DATABASE, profile.database.c_str());
}

// The fields written as the profile of the typed name (replacing a stored one).
bool SaveFields(HWND dialog, SetupState* state) {
  const std::wstring name = ItemText(dialog, KXDB_PROFILE_SETUP_NAME);
  IKX_Profile* profile = nullptr;
  // The name is checked first, so CreateStoredProfile is not called with an unusable one. Either
  // failure puts the focus back on the name for correction.
  if (!kxdb::UsableProfileName(name) || FAILED(kxdb::CreateStoredProfile(state->ide, name, &profile))) {
    Complain(state->ide, dialog, state->caption, KXDB_PROFILE_BAD_NAME);
    SetFocus(GetDlgItem(dialog, KXDB_PROFILE_SETUP_NAME));
    return false;
  }
  bool ok = true;
  // Pairs a property key with its control; a further field in the dialog needs a row here and a
  // line in ShowSelected.
  const struct {
    const wchar_t* key;
    int id;
  } kFields[] = {{L"DBMS", KXDB_PROFILE_SETUP_DBMS},
                 {L"DBParm", KXDB_PROFILE_SETUP_CONNECT},
                 {L"Database", KXDB_PROFILE_SETUP_DATABASE}};
  // The stored profile's other properties (passwords, switches) stay as they are.
  profile->Load();
  for (const auto& field : kFields) {
    const std::wstring value = ItemText(dialog, field.id);
    // An emptied field removes the property, where otherwise the value loaded above would survive
    // the save.
    if (value.empty()) {
      profile->RemoveProperty(field.key);
      continue;
    }
    // One failed property does not stop the loop, but it does prevent the save, so a partial set
    // is not written.
    if (FAILED(profile->SetProperty(field.key, value.c_str()))) ok = false;
  }
  // The argument 1 lets the save replace a profile that is already stored.
  if (ok) ok = SUCCEEDED(profile->Save(1));
  profile->Release();
  if (!ok) {
    Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NOT_SAVED);
    return false;
  }
  // The refill brings a new name into the list and selects it. The fields already show what was
  // saved, so ShowSelected is not needed.
  FillSetupList(dialog, state->ide, name);
  return true;
}

INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SetupState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<SetupState*>(lParam);
      if (!state->caption.empty()) SetWindowTextW(dialog, state->caption.c_str());
      std::wstring current = state->start;
      // The store is asked for the most recently used profile only if the caller named none;
      // otherwise the pointer stays null and the block below is skipped.
      IDBProfileManager* profiles = current.empty() ? kxdb::ProfileStore(state->ide) : nullptr;
      if (profiles) {
        IKcString* name = nullptr;
        if (profiles->GetMRUProfile(&name) == S_OK && name) {
          const wchar_t* text = nullptr;
          name->GetText(&text);
          // Copied before the name object is released.
          current = text ? text : L"";
          name->Release();
        }
        profiles->Release();
      }
      FillSetupList(dialog, state->ide, current);
      // The list is hidden but still filled, because ShowSelected and Connect read the selection
      // from it.
      if (state->hideTree) {
        ShowWindow(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LABEL), SW_HIDE);
      }
      // Needed because the selection made by FillSetupList sends no notification.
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
          // Index -1 clears the selection. ShowSelected then finds no name and empties the fields,
          // apart from the ODBC default.
          SendDlgItemMessageW(dialog, KXDB_PROFILE_SETUP_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
          ShowSelected(dialog, state->ide);
          SetFocus(GetDlgItem(dialog, KXDB_PROFILE_SETUP_NAME));
          return TRUE;
        case KXDB_PROFILE_SETUP_SAVE:
          SaveFields(dialog, state);
          return TRUE;
        case KXDB_PROFILE_SETUP_DELETE: {
          // Deleting goes by the selection in the list, not by the name typed in the field.
          const std::wstring name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
          if (name.empty()) {
            Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NO_CHOICE);
            return TRUE;
          }
          std::wstring ask = ModuleText(KXDB_PROFILE_DELETE_ASK);
          const size_t at = ask.find(L"%s");
          if (at != std::wstring::npos) ask.replace(at, 2, name);
          // The No button is the default, so pressing Enter at once does not delete.
          if (SyMessageBoxText(state->ide, dialog, state->caption.c_str(), ask.c_str(),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return TRUE;
          IDBProfileManager* profiles = kxdb::ProfileStore(state->ide);
          if (!profiles || FAILED(profiles->DeleteProfile(name.c_str())))
            Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NOT_SAVED);
          if (profiles) profiles->Release();
          // The list is read again even after a failed deletion, so it shows what the store really
          // holds; the empty name selects the first profile.
          FillSetupList(dialog, state->ide, std::wstring());
          ShowSelected(dialog, state->ide);
          return TRUE;
        }
        case IDOK: {
          // Connect: the fields are saved first when they name a profile of their own.
          std::wstring name = ItemText(dialog, KXDB_PROFILE_SETUP_NAME);
          // A typed name wins over the selection. With an empty name field the selected profile is
          // used as it is stored.
          if (name.empty()) name = SelectedText(GetDlgItem(dialog, KXDB_PROFILE_SETUP_LIST));
          if (name.empty()) {
            Complain(state->ide, dialog, state->caption, KXDB_PROFILE_NO_CHOICE);
            return TRUE;
          }
          // The fields are saved only when the name field is filled. If that fails, SaveFields has
          // shown the reason and the dialog stays open, with nothing chosen.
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
  // Hands the name to the store as its most recently used profile, the one SetupProc reads back
  // when it is started without a name. Without a store, or if the string cannot be made, the call
  // does nothing.
  IDBProfileManager* profiles = kxdb::ProfileStore(ide);
  if (!profiles) return;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(name.c_str(), &text)) && text) {
    profiles->SetMRUProfile(text);
    text->Release();
  }
  profiles->Release();
}

}  // namespace

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSetupWithHideTree(SyIdeContext* ide, const wchar_t* caption, HWND owner,
                                                                const wchar_t* profile, int32_t connect,
                                                                int32_t hideTree) {
  if (!ide) return nullptr;
  // An empty start lets the dialog begin with the most recently used profile.
  SetupState state{ide, caption ? caption : L"", profile ? profile : L"", hideTree != 0, std::wstring()};
  // The wait cursor shows while the dialog is being built, and the earlier cursor returns once it
  // has closed.
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const INT_PTR answer = KcDialogBoxParam(kxdb::ThisModule(), KXDB_PROFILE_SETUP_DIALOG, owner, SetupProc,
                                          reinterpret_cast<LPARAM>(&state));
  SetCursor(previous);
  SyStatusText(ide, kxdb::ThisModule(), 150, 0);
  // Null stands for several outcomes: a cancelled dialog, a call that asked for no connection and
  // a sign-on that gave no transaction.
  if (answer != IDOK || state.chosen.empty()) return nullptr;
  // This comes before the connect test, so the choice becomes the current profile even when the
  // caller wants no connection.
  MakeCurrentProfile(ide, state.chosen);
  if (!connect) return nullptr;
  IKX_DBConnectionManager* manager = nullptr;
  // The connection manager comes from the IDE's services and its reference is given back after the
  // sign-on.
  if (ide->services &&
      SUCCEEDED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))) &&
      manager) {
    int32_t code = 0;
    KcDbTransaction* t = PDX_ProfileSignon(ide, manager, caption, owner, state.chosen.c_str(), &code, 0, 0, 1);
    manager->Release();
    return t;
  }
  // Reached when no connection manager can be had. This sign-on takes no profile name, in contrast
  // to the one above.
  return PDX_Signon(ide, caption, owner, 0);
}

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSetup(SyIdeContext* ide, const wchar_t* caption, HWND owner,
                                                    const wchar_t* profile, int32_t connect) {
  // The same dialog with its list visible.
  return PDX_ProfileSetupWithHideTree(ide, caption, owner, profile, connect, 0);
}

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSelect(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                     const wchar_t* caption, KcDbTransaction* current, HWND owner,
                                                     const wchar_t* currentProfile, wchar_t** chosen, KCSUBPOOL subPool,
                                                     int32_t) {
  // Cleared before the first return, so the caller can test it after a failure too.
  if (chosen) *chosen = nullptr;
  if (!ide) return nullptr;
  // A local copy turns a null name into an empty one and must live as long as the dialog, since
  // the state keeps a pointer into it.
  const std::wstring shown = currentProfile ? currentProfile : L"";
  SelectState state{ide, caption ? caption : L"", shown.c_str(), std::wstring()};
  if (KcDialogBoxParam(kxdb::ThisModule(), KXDB_PROFILE_SELECT_DIALOG, owner, SelectProc,
                       reinterpret_cast<LPARAM>(&state)) != IDOK ||
      state.chosen.empty())
    return nullptr;
  // The name as the store holds it is preferred for the result; if the lookup gives nothing, the
  // text chosen in the list is returned.
  const std::wstring name = kxdb::StoredProfileName(ide, state.chosen.c_str());
  KcDbTransaction* t =
      PDX_DestinationProfileLogin(ide, manager, caption, owner, state.chosen.c_str(), current, nullptr);
  // The name is handed out only along with a transaction. It is copied into the IDE's pool, under
  // the caller's sub-pool, because the local strings end here.
  if (t && chosen && ide->pool)
    *chosen = KcPoolStrDup(ide->pool, name.empty() ? state.chosen.c_str() : name.c_str(), subPool);
  return t;
}

namespace {

// ---- The profile editor (5370).

struct EditorField {
  const wchar_t* key;
  int id;
};
// Both filling and storing run over this table, so a new row with its control works in both
// directions. The name and the DBMS are not in it, as they follow rules of their own.
constexpr EditorField kEditorFields[] = {
    {L"Database", KXDB_PROFILE_EDIT_DATABASE}, {L"ServerName", KXDB_PROFILE_EDIT_SERVER},
    {L"LogId", KXDB_PROFILE_EDIT_LOGID},       {L"LogPassword", KXDB_PROFILE_EDIT_LOGPASSWORD},
    {L"DBParm", KXDB_PROFILE_EDIT_DBPARM},
};

struct EditorState {
  SyIdeContext* ide;
  std::wstring name, dbms;
  // True for a new profile. It decides whether the name can be typed, whether stored properties
  // are loaded and whether a save may replace.
  bool fresh;
  IKX_Profile* profile;  // the stored profile's properties (null for a new profile)
};

// Gives an empty text for a null profile, a missing property or a null value, so the editor's
// fields for a new profile start empty without a special case.
std::wstring PropertyText(IKX_Profile* profile, const wchar_t* key) {
  IKcString* value = nullptr;
  std::wstring text;
  if (profile && SUCCEEDED(profile->GetProperty(0, key, &value)) && value) {
    const wchar_t* chars = nullptr;
    value->GetText(&chars);
    text = chars ? chars : L"";
  }
  if (value) value->Release();
  return text;
}

// The editor's fields stored as the profile; false (with a message) when it cannot be.
bool StoreEditor(HWND dialog, EditorState* state) {
  const std::wstring name = ItemText(dialog, KXDB_PROFILE_EDIT_NAME);
  IKX_Profile* profile = nullptr;
  // As in SaveFields, the name is tested before a profile object is asked for.
  if (!kxdb::UsableProfileName(name) || FAILED(kxdb::CreateStoredProfile(state->ide, name, &profile))) {
    Complain(state->ide, dialog, L"", KXDB_PROFILE_BAD_NAME);
    SetFocus(GetDlgItem(dialog, KXDB_PROFILE_EDIT_NAME));
    return false;
  }
  // A new profile starts empty; an edited one keeps the properties the editor does not show.
  if (!state->fresh) profile->Load();
  // The DBMS comes from the state, which PDX_EditProfile has checked against the interface, and is
  // not read back from the dialog.
  bool ok = SUCCEEDED(profile->SetProperty(L"DBMS", state->dbms.c_str()));
  for (const EditorField& field : kEditorFields) {
    const std::wstring value = ItemText(dialog, field.id);
    // Clearing a field takes the property out of an edited profile, which would otherwise keep the
    // value loaded above.
    if (value.empty()) {
      profile->RemoveProperty(field.key);
    } else if (FAILED(profile->SetProperty(field.key, value.c_str()))) {
      ok = false;
    }
  }
  // A new profile does not replace a stored one of the same name.
  if (ok) ok = SUCCEEDED(profile->Save(state->fresh ? 0 : 1));
  // Released before the message, so the object is not held while the box waits for an answer.
  profile->Release();
  if (!ok) Complain(state->ide, dialog, L"", KXDB_PROFILE_NOT_SAVED);
  return ok;
}

INT_PTR CALLBACK EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<EditorState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<EditorState*>(lParam);
      SetDlgItemTextW(dialog, KXDB_PROFILE_EDIT_NAME, state->name.c_str());
      // A stored profile's name is fixed, because StoreEditor writes to the name in this field:
      // changing it would save a second profile and leave the first as it was.
      SendDlgItemMessageW(dialog, KXDB_PROFILE_EDIT_NAME, EM_SETREADONLY, state->fresh ? FALSE : TRUE, 0);
      SetDlgItemTextW(dialog, KXDB_PROFILE_EDIT_DBMS, state->dbms.c_str());
      for (const EditorField& field : kEditorFields)
        SetDlgItemTextW(dialog, field.id, PropertyText(state->profile, field.key).c_str());
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        // The dialog closes only after a successful save; otherwise the typed values stay for
        // another try.
        if (StoreEditor(dialog, state)) EndDialog(dialog, IDOK);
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

}  // namespace

KXDBAPI int32_t __stdcall PDX_EditProfile(SyIdeContext* ide, const wchar_t* name, const wchar_t* dbms, const wchar_t*,
                                          HWND owner, int32_t newProfile, int32_t) {
  if (!ide) return 0;
  // Only the value 1 means a new profile, and then a name passed in is ignored and the field
  // starts empty.
  EditorState state{ide, newProfile == 1 || !name ? L"" : name, dbms ? dbms : L"", newProfile == 1, nullptr};
  if (!state.fresh) {
    IDBProfileManager* profiles = kxdb::ProfileStore(ide);
    // If the profile cannot be opened, the pointer stays null and PropertyText supplies empty
    // fields.
    if (profiles) profiles->OpenProfile(state.name.c_str(), &state.profile);
    if (profiles) profiles->Release();
    // The caller's DBMS has priority; the stored one fills in when none was given. This must come
    // before the interface test below, which needs the final value.
    if (state.dbms.empty()) state.dbms = PropertyText(state.profile, L"DBMS");
  }
  // The DBMS's first three letters select its database interface: ODBC is the one there is.
  if (!kxdb::InterfaceLoads(state.dbms)) {
    if (state.profile) state.profile->Release();
    SyStatusText(ide, kxdb::ThisModule(), KXDB_PROFILE_NO_INTERFACE, SY_STATUS_ERROR);
    MessageBeep(MB_ICONEXCLAMATION);
    return 1;
  }
  const INT_PTR answer = KcDialogBoxParam(kxdb::ThisModule(), KXDB_PROFILE_EDIT_DIALOG, owner, EditorProc,
                                          reinterpret_cast<LPARAM>(&state));
  // The profile was needed until the dialog closed, as its properties fill the fields; StoreEditor
  // works on an object of its own.
  if (state.profile) state.profile->Release();
  return answer == IDOK ? 1 : 0;
}
