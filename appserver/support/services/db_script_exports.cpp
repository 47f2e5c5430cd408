// The script-callable functions over the database profiles: the names (all, or those of
// one DBMS), one profile's values, the default profile, the profile dialogs, and the IDE's
// active connection. Each call makes its own store for its duration. Failures are the
// result -1 (0 for kxhbx_is_connection_active); argument errors answer 0 with no result.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "base/module_state.h"
#include "kxsystem.h"
#include "profiles/db_profile_manager.h"
#include "services/script_args.h"

namespace {

using kxsrv::ArgText;
using kxsrv::ArgVariable;
using kxsrv::ArgWindow;
using kxsrv::SetIntResult;
using kxsrv::StoredNames;
using kxsrv::TakeText;

IDBProfileManager* NewStore() {
  IDBProfileManager* manager = nullptr;
  if (FAILED(kxsrv::KxsCreateDBProfileManager(&manager))) manager = nullptr;
  return manager;
}

// A store of its own for one call, released at the end.
using Store = kxsrv::CallStore<IDBProfileManager, NewStore>;

// The IDE context of the loaded kxsystem.dll, or null (nothing is loaded by asking).
SyIdeContext* IdeContext() {
  HMODULE system = GetModuleHandleW(L"kxsystem.dll");
  if (!system) return nullptr;
  auto get = reinterpret_cast<SyIdeContext* (*)()>(reinterpret_cast<void*>(GetProcAddress(system, "SyGetIdeContext")));
  return get ? get() : nullptr;
}

// An export of the database tools (kxdbtools.dll, loaded by name on first use and kept
// until this library unloads), or null.
template <class Fn>
Fn Dbtools(const char* name) {
  static HMODULE tools = nullptr;
  if (!tools) tools = GetModuleHandleW(L"kxdbtools.dll");
  if (!tools && (tools = LoadLibraryW(L"kxdbtools.dll")) != nullptr) kxsrv::AppendLoadedLibrary(tools);
  return tools ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(tools, name))) : nullptr;
}

// The IDE's caption: its main window's title.
std::wstring Caption(SyIdeContext* ide) {
  wchar_t text[256] = L"";
  if (ide && ide->mainWindow) GetWindowTextW(ide->mainWindow, text, 256);
  return text;
}

// The IDE's database connection manager, with a reference, or null.
IKX_DBConnectionManager* ConnectionManager(SyIdeContext* ide) {
  IKX_DBConnectionManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))))
    return nullptr;
  return manager;
}

// The connection the manager holds under the name, with a reference, or null.
IKX_DBConnection* FindConnection(IKX_DBConnectionManager* manager, IKcString* name) {
  IKX_DBConnection* connection = nullptr;
  if (FAILED(manager->FindConnection(name, &connection))) return nullptr;
  return connection;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// A property as the loaded profile holds it (kind 0); empty when absent.
bool ReadProperty(IKX_Profile* profile, const wchar_t* name, std::wstring* text) {
  IKcString* value = nullptr;
  if (FAILED(profile->GetProperty(0, name, &value)) || !value) return false;
  *text = TakeText(value);
  return true;
}

}  // namespace

namespace kxsrv {

// The profile's DBMS value names the interface `dbms` when their first three letters
// agree ignoring case, also after a leading "tra " or "trace " and blanks. Only the first
// 49 characters of the value count.
bool MatchesDBMS(const std::wstring& value, const std::wstring& dbms) {
  std::wstring have = Lower(value.substr(0, 49));
  const std::wstring want = Lower(dbms).substr(0, 3);
  if (have.substr(0, 3) == want) return true;
  size_t at = 0;
  if (have.rfind(L"trace ", 0) == 0) at = 6;
  else if (have.rfind(L"tra ", 0) == 0) at = 4;
  else return false;
  while (at < have.size() && have[at] == L' ') ++at;
  return have.substr(at, 3) == want;
}

}  // namespace kxsrv

// (names by reference): 0 when the names were delivered, else -1 (the array untouched).
KXSRV_API int WINAPI kxhbx_get_db_profiles(RtCallContext* call, int count) {
  if (count != 1) return 0;
  RtValue* target = ArgVariable(call);
  if (!target) return 0;
  Store store;
  const std::vector<std::wstring> names = StoredNames(store.manager);
  SetIntResult(call, !names.empty() && kxsrv::AssignTexts(call, target, names) ? 0 : -1);
  return 1;
}

// (DBMS, names by reference): the names whose profile opens and whose "DBMS" matches. A
// null DBMS matches no profile.
KXSRV_API int WINAPI kxhbx_get_specific_db_profiles(RtCallContext* call, int count) {
  if (count != 2) return 0;
  const wchar_t* dbms = ArgText(call);
  RtValue* target = ArgVariable(call);
  if (!target) return 0;
  Store store;
  std::vector<std::wstring> matching;
  for (const std::wstring& name : StoredNames(store.manager)) {
    if (!dbms) break;
    IKX_Profile* profile = nullptr;
    if (FAILED(store.manager->OpenProfile(name.c_str(), &profile)) || !profile) continue;
    std::wstring value;
    if (ReadProperty(profile, L"DBMS", &value) && kxsrv::MatchesDBMS(value, dbms)) matching.push_back(name);
    profile->Release();
  }
  SetIntResult(call, !matching.empty() && kxsrv::AssignTexts(call, target, matching) ? 0 : -1);
  return 1;
}

// (name; by reference DBMS, database, user, database password, log-on name, log-on
// password, server, DBMS parameters): 0 when the profile opened; every variable is emptied
// first, then takes its property (secrets decrypted).
KXSRV_API int WINAPI kxhbx_get_db_profile_info(RtCallContext* call, int count) {
  if (count != 9) return 0;
  const wchar_t* name = nullptr;
  RtValue* targets[8] = {};
  if (!kxsrv::ArgTextAndVariables(call, &name, targets, 8)) return 0;
  static const wchar_t* const kProperties[8] = {L"DBMS",  L"Database",    L"UserId",     L"DatabasePassword",
                                                L"LogId", L"LogPassword", L"ServerName", L"DBParm"};
  Store store;
  kxsrv::ReadProfileResult(call, store.manager, name, [&](IKX_Profile* profile) {
    for (int i = 0; i < 8; ++i) {
      std::wstring value;
      ReadProperty(profile, kProperties[i], &value);
      RtSetRefString(call, targets[i], value.c_str(), 0);
    }
  });
  return 1;
}

// (name by reference): 0 with the default profile's name, else -1.
KXSRV_API int WINAPI kxhbx_get_default_db_profile(RtCallContext* call, int count) {
  if (count != 1) return 0;
  RtValue* target = ArgVariable(call);
  if (!target) return 0;
  Store store;
  kxsrv::SetMRUResult(call, store.manager, target);
  return 1;
}

// (name): 0 when it became the default profile, else -1.
KXSRV_API int WINAPI kxhbx_set_default_db_profile(RtCallContext* call, int count) {
  if (count != 1) return 0;
  const wchar_t* name = ArgText(call);
  if (!name) return 0;
  int result = -1;
  Store store;
  IKcString* text = nullptr;
  if (store.manager && SUCCEEDED(KcStringCreate(name, &text)) && text) {
    if (SUCCEEDED(store.manager->SetMRUProfile(text))) result = 0;
    text->Release();
  }
  SetIntResult(call, result);
  return 1;
}

// (owner window): the profile set-up dialog; 0 whatever it answers.
KXSRV_API int WINAPI kxhbx_manage_db_profiles(RtCallContext* call, int count) {
  if (count != 1) return 0;
  HWND owner = ArgWindow(call);
  if (!owner) return 0;
  SyIdeContext* ide = IdeContext();
  if (auto setup = Dbtools<decltype(&PDX_ProfileSetup)>("PDX_ProfileSetup"))
    setup(ide, Caption(ide).c_str(), owner, nullptr, 1);
  SetIntResult(call, 0);
  return 1;
}

// (owner window, DBMS, profile name, value by reference[, hide tree]): an empty name opens
// the editor for a new profile of the DBMS (1 when it was saved, else 0); a name opens the
// set-up dialog on it (0).
KXSRV_API int WINAPI kxhbx_manage_specific_db_profile(RtCallContext* call, int count) {
  if (count != 4 && count != 5) return 0;
  HWND owner = ArgWindow(call);
  const wchar_t* dbms = ArgText(call);
  const wchar_t* name = ArgText(call);
  RtValue* value = RtArgRef(call);
  const int hideTree = count == 5 ? RtArgBoolean(call, nullptr) : 0;
  if (!owner || !dbms || !name || !value) return 0;
  SyIdeContext* ide = IdeContext();
  const std::wstring caption = Caption(ide);
  if (!name[0]) {
    auto edit = Dbtools<decltype(&PDX_EditProfile)>("PDX_EditProfile");
    SetIntResult(call, edit && edit(ide, L"", dbms, caption.c_str(), owner, 1, 1) ? 1 : 0);
  } else {
    if (auto setup = Dbtools<decltype(&PDX_ProfileSetupWithHideTree)>("PDX_ProfileSetupWithHideTree"))
      setup(ide, caption.c_str(), owner, name, 1, hideTree);
    SetIntResult(call, 0);
  }
  return 1;
}

// (owner window, profile name, message by reference): makes the profile's connection the
// IDE's active one, signing on when the manager holds none (or holds one whose profile was
// edited since): 0 when active, else -1 with the message. Without a connection manager the
// message says so and the call answers 0.
KXSRV_API int WINAPI kxhbx_set_active_db_profile(RtCallContext* call, int count) {
  if (count != 3) return 0;
  HWND owner = ArgWindow(call);
  const wchar_t* name = ArgText(call);
  RtValue* message = ArgVariable(call);
  if (!owner || !name || !message) return 0;
  SyIdeContext* ide = IdeContext();
  IKX_DBConnectionManager* manager = ConnectionManager(ide);
  if (!manager) {
    RtSetRefString(call, message, L"Connection Manager not found", 0);
    SetIntResult(call, -1);
    return 0;
  }
  int result = -1;
  IKcString* key = nullptr;
  bool done = false;
  if (SUCCEEDED(KcStringCreate(name, &key)) && key) {
    if (IKX_DBConnection* connection = FindConnection(manager, key)) {
      uint32_t changed = 0;
      connection->GetUserValue(&changed);
      if (changed == 0) {
        manager->SetCurrent(key, connection);
        result = 0;
        done = true;
      } else {
        KcDbTransaction* record = nullptr;
        connection->GetTransaction(&record);
        manager->RemoveConnection(key, connection);
        KcDbTransaction* none = nullptr;
        connection->SetTransaction(&none);
        if (record) KcDbRelease(record);
      }
      connection->Release();
    }
    key->Release();
  }
  if (!done) {
    int32_t code = 0;
    const std::wstring caption = Caption(ide);
    auto signon = Dbtools<decltype(&PDX_ProfileSignon)>("PDX_ProfileSignon");
    if (signon && signon(ide, manager, caption.c_str(), owner, name, &code, 0, 0, 1)) {
      result = 0;
    } else {
      wchar_t text[101] = L"";
      swprintf(text, 101, L"Connect Error: %d", static_cast<int>(code));
      RtSetRefString(call, message, text, 0);
    }
  }
  manager->Release();
  SetIntResult(call, result);
  return 1;
}

// (profile name): 1 when the IDE's connection manager holds a connection of that name.
KXSRV_API int WINAPI kxhbx_is_connection_active(RtCallContext* call, int count) {
  if (count != 1) return 0;
  const wchar_t* name = ArgText(call);
  if (!name) return 0;
  int result = 0;
  if (IKX_DBConnectionManager* manager = ConnectionManager(IdeContext())) {
    IKcString* key = nullptr;
    if (SUCCEEDED(KcStringCreate(name, &key)) && key) {
      if (IKX_DBConnection* connection = FindConnection(manager, key)) {
        result = 1;
        connection->Release();
      }
      key->Release();
    }
    manager->Release();
  }
  SetIntResult(call, result);
  return 1;
}
