// Connections through the IDE's database profiles: the IDE's current connection of the
// painters (PDX_Signon, PDX_Signoff), a named profile through a connection manager
// (PDX_ProfileSignon) and the pipeline's destination (PDX_DestinationProfileLogin and
// Logoff).
#include <windows.h>

#include <map>
#include <string>

#include "kxcommon/kc_profile.h"
#include "kxdbprofiles.h"
#include "kxdbtools/kxdbtools.h"
#include "profiles/dbtools_module.h"
#include "profiles/signon.h"

namespace {

// The connection of PDX_Signon and how many use it.
KcDbTransaction* g_signon = nullptr;
// This also counts a connection that PDX_Signoff has kept open: it stays at 1 then, even with no
// painter signed on. It means something only while g_signon is set.
int g_signonUsers = 0;

// How many uses each connection made by the profile functions has; the last use ends it.
std::map<IKX_DBConnection*, int>& Uses() {
  // The keys are bare addresses that hold no reference, so PDX_DestinationProfileLogoff erases an
  // entry before it lets go of the connection.
  static std::map<IKX_DBConnection*, int> uses;
  return uses;
}

// The characters are copied, so the caller may release the string object right after the call. A
// null object or null characters give an empty text.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

void SetCode(int32_t* code, int32_t value) {
  if (code) *code = value;
}

// A string object of the text, or null.
IKcString* NewString(const wchar_t* text) {
  IKcString* object = nullptr;
  if (FAILED(KcStringCreate(text, &object))) return nullptr;
  return object;
}

// A database connection that was refused, shown with the database's own text.
void ShowRefused(SyIdeContext* ide, KcDbTransaction* t, const wchar_t* caption, HWND owner) {
  wchar_t format[512] = L"";
  LoadStringW(kxdb::ThisModule(), 5187, format, 512);
  std::wstring text = format;
  const std::wstring detail = t && t->message[0] ? t->message : L"";
  // The detail is put in by a plain replace, not by a formatting call, so percent signs in the
  // database's message stay as they are. Only the first "%s" is replaced.
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, detail);
  SyMessageBoxText(ide, owner, caption && caption[0] ? caption : L"Database", text.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

namespace kxdb {

IDBProfileManager* ProfileStore(SyIdeContext* ide) {
  IDBProfileManager* profiles = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&profiles))))
    return nullptr;
  return profiles;
}

// `out` is written only once the profile is open, so after a failure it still holds what it held
// before. A property that is missing or cannot be read becomes an empty text, not an error.
HRESULT ReadProfile(SyIdeContext* ide, const wchar_t* name, StoredProfile* out) {
  if (!name || !name[0] || !out) return E_INVALIDARG;
  IDBProfileManager* profiles = ProfileStore(ide);
  if (!profiles) return E_NOINTERFACE;
  IKX_Profile* profile = nullptr;
  HRESULT hr = profiles->OpenProfile(name, &profile);
  profiles->Release();
  // A success code without an object becomes E_FAIL, so S_OK from here on means there was a
  // profile to read.
  if (FAILED(hr) || !profile) return FAILED(hr) ? hr : E_FAIL;
  auto read = [&](const wchar_t* key) {
    IKcString* value = nullptr;
    std::wstring text;
    if (SUCCEEDED(profile->GetProperty(0, key, &value)) && value) {
      text = TextOf(value);
      value->Release();
    }
    return text;
  };
  out->name = name;
  out->dbms = read(L"DBMS");
  out->connect = read(L"DBParm");
  out->database = read(L"Database");
  out->logId = read(L"LogId");
  out->logPassword = read(L"LogPassword");
  profile->Release();
  return S_OK;
}

// The test for existence is a full read, so any failure, a missing store included, counts as "not
// stored".
std::wstring StoredProfileName(SyIdeContext* ide, const wchar_t* name) {
  if (!name || !name[0]) return std::wstring();
  StoredProfile profile;
  return SUCCEEDED(ReadProfile(ide, name, &profile)) ? std::wstring(name) : std::wstring();
}

bool UsableProfileName(const std::wstring& name) {
  // The empty test has to come first: front() and back() below are undefined on an empty string.
  if (name.empty() || name.find_first_of(L"[]\\\r\n") != std::wstring::npos) return false;
  return name.front() != L' ' && name.back() != L' ';
}

// The caller owns the profile and releases it. S_OK is returned only with an object, since a
// success that left null is turned into E_FAIL.
HRESULT CreateStoredProfile(SyIdeContext* ide, const std::wstring& name, IKX_Profile** profile) {
  if (!profile) return E_INVALIDARG;
  *profile = nullptr;
  IDBProfileManager* profiles = ProfileStore(ide);
  if (!profiles) return E_NOINTERFACE;
  const HRESULT hr = profiles->CreateProfile(name.c_str(), profile);
  profiles->Release();
  return SUCCEEDED(hr) && !*profile ? E_FAIL : hr;
}

bool InterfaceLoads(const std::wstring& dbms) {
  // This compares the first three letters with "ODB", ignoring case: "ODBC" and "odbc" pass,
  // "NOPE" does not. The length test keeps the comparison from reading three letters of a shorter
  // text such as "OD".
  return dbms.size() >= 3 && CompareStringOrdinal(dbms.c_str(), 3, L"ODB", 3, TRUE) == CSTR_EQUAL;
}

// The caller owns the returned record and ends it with KcDbDisconnect and then KcDbTransFree. On
// failure the record is freed here, and the code tells how far it got: no DBMS text, no record for
// the DBMS, or a refused connection.
KcDbTransaction* Connect(SyIdeContext* ide, const StoredProfile& profile, const wchar_t* caption, HWND owner,
                         int32_t* code, bool showRefusal) {
  const std::wstring& dbms = profile.dbms;
  const std::wstring& connect = profile.connect;
  if (dbms.empty()) {
    SetCode(code, KX_SIGNON_NO_DBMS);
    return nullptr;
  }
  KcDbTransaction* t = nullptr;
  if (!KcDbTransInitFromProfile(ide ? ide->pool : nullptr, dbms.c_str(), connect.c_str(), 0, 0, &t) || !t) {
    // A failed set-up may still have left a record, which nobody else would free.
    if (t) KcDbTransFree(t);
    SetCode(code, KX_SIGNON_NO_INTERFACE);
    return nullptr;
  }
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SyStatusText(ide, ThisModule(), 150, 0);
  // Empty texts are passed as null, meaning "not given". The other pointers point into `profile`,
  // which outlives the call.
  auto given = [](const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); };
  const int connected = KcDbConnect(t, given(profile.database), given(profile.logId), given(profile.logPassword), 0);
  // The cursor is put back before the refusal box can open, so the box does not appear under the
  // wait cursor.
  SetCursor(previous);
  if (!connected) {
    // The box shows the message held in the record, so it must come before the record is freed.
    if (showRefusal) ShowRefused(ide, t, caption, owner);
    KcDbTransFree(t);
    SetCode(code, KX_SIGNON_NOT_CONNECTED);
    return nullptr;
  }
  SetCode(code, 0);
  return t;
}

}  // namespace kxdb

namespace {

KcDbTransaction* RecordOf(IKX_DBConnection* connection) {
  KcDbTransaction* t = nullptr;
  if (connection) connection->GetTransaction(&t);
  return t;
}

// The connection the manager holds under the name, with one more use; null when none.
KcDbTransaction* Reuse(IKX_DBConnectionManager* manager, const std::wstring& name) {
  if (!manager || name.empty()) return nullptr;
  IKcString* key = NewString(name.c_str());
  IKX_DBConnection* connection = nullptr;
  if (key) manager->FindConnection(key, &connection);
  if (key) key->Release();
  KcDbTransaction* t = RecordOf(connection);
  // A use is counted only when a record is really handed out. A connection not yet in the map
  // starts at 0 and so becomes 1.
  if (connection && t) ++Uses()[connection];
  if (connection) connection->Release();
  return t;
}

// A profile connected and handed to the manager under the name.
KcDbTransaction* SignonNamed(SyIdeContext* ide, IKX_DBConnectionManager* manager, const wchar_t* caption, HWND owner,
                             const wchar_t* name, int32_t* code, bool makeCurrent) {
  // The code is set ahead, so the early returns below for an empty, unknown or unreadable profile
  // need not set it. Connect overwrites it later.
  SetCode(code, KX_SIGNON_NO_PROFILE);
  if (!name || !name[0]) return nullptr;
  // The manager is asked before the store, so a held connection is shared without reading the
  // profile or connecting again.
  if (KcDbTransaction* held = Reuse(manager, name)) {
    SetCode(code, 0);
    return held;
  }
  const std::wstring stored = kxdb::StoredProfileName(ide, name);
  if (stored.empty()) return nullptr;
  if (stored != name) {
    if (KcDbTransaction* held = Reuse(manager, stored)) {
      SetCode(code, 0);
      return held;
    }
  }
  kxdb::StoredProfile profile;
  if (FAILED(kxdb::ReadProfile(ide, stored.c_str(), &profile))) return nullptr;
  KcDbTransaction* t = kxdb::Connect(ide, profile, caption, owner, code, true);
  // When Connect failed it has set the code already. Without a manager the connection is neither
  // named nor counted, and PDX_DestinationProfileLogoff does nothing, so the caller must end it.
  if (!t || !manager) return t;
  IKcString* key = NewString(stored.c_str());
  IKX_DBConnection* connection = nullptr;
  if (!key || FAILED(KX_CreateDBConnection(key, t, &connection)) || !connection ||
      FAILED(manager->AddConnection(key, connection, makeCurrent ? 1 : 0))) {
    if (connection) connection->Release();
    if (key) key->Release();
    KcDbTransFree(t);
    // Connect has already reported 0 for this connection, so the code has to be set again.
    SetCode(code, KX_SIGNON_NOT_CONNECTED);
    return nullptr;
  }
  // This is reached only for a new connection; a reused one has returned above.
  if (makeCurrent) manager->SetCurrent(key, connection);
  // The count is assigned, not incremented, so a new connection starts at one even if its address
  // was in the map before.
  Uses()[connection] = 1;
  connection->Release();
  key->Release();
  return t;
}

}  // namespace

KXDBAPI KcDbTransaction* __stdcall PDX_Signon(SyIdeContext* ide, const wchar_t* caption, HWND owner, int32_t) {
  if (!ide) return nullptr;
  // While a connection is shared, the current profile and the settings are not read again. A
  // change to them takes effect at the first sign-on after the connection has ended.
  if (g_signon) {
    ++g_signonUsers;
    return g_signon;
  }
  kxdb::StoredProfile profile;
  profile.dbms = L"ODBC";
  // The current profile, when it is stored; else the settings' own connect text.
  if (IDBProfileManager* profiles = kxdb::ProfileStore(ide)) {
    IKcString* current = nullptr;
    kxdb::StoredProfile stored;
    // Only S_OK counts as having a current profile; another success code, such as S_FALSE, leads
    // to the settings' text.
    if (profiles->GetMRUProfile(&current) == S_OK && current &&
        SUCCEEDED(kxdb::ReadProfile(ide, TextOf(current).c_str(), &stored)))
      profile = stored;
    if (current) current->Release();
    profiles->Release();
  }
  // A stored profile without connect text ends up here too. The whole profile is reset, so its
  // database and login are not mixed with the settings' connect text.
  if (profile.connect.empty()) {
    wchar_t text[4096] = L"";
    SyProfileGetString(ide, L"Database", L"ConnectString", L"", text, 4096);
    profile = kxdb::StoredProfile{};
    profile.connect = text;
    profile.dbms = L"ODBC";
  }
  const std::wstring& dbms = profile.dbms;
  // A stored profile with connect text but no DBMS stops here; it does not fall back to the
  // settings.
  if (profile.connect.empty() || dbms.empty()) {
    SyStatusText(ide, kxdb::ThisModule(), 5185, SY_STATUS_ERROR);
    MessageBeep(MB_ICONEXCLAMATION);
    return nullptr;
  }
  int32_t code = 0;
  KcDbTransaction* t = kxdb::Connect(ide, profile, caption, owner, &code, false);
  if (!t) {
    // An empty DBMS was ruled out above, so the code is either "no interface", whose text gets the
    // DBMS name, or a refused connection.
    SyStatusText(ide, kxdb::ThisModule(), code == KX_SIGNON_NO_INTERFACE ? 5186 : 5187, SY_STATUS_ERROR,
                 code == KX_SIGNON_NO_INTERFACE ? dbms.c_str() : L"");
    MessageBeep(MB_ICONEXCLAMATION);
    return nullptr;
  }
  g_signon = t;
  g_signonUsers = 1;
  SySetCurrentTransaction(ide, t);
  return t;
}

KXDBAPI void __stdcall PDX_Signoff(SyIdeContext* ide) {
  if (!g_signon) return;
  // With three sign-ons the count goes 3, 2, 1 and the first two sign-offs return here; only the
  // third reaches the test for staying connected.
  if (--g_signonUsers > 0) return;
  if ((ide && (ide->mode & 0x8000)) || SyProfileGetInt(ide, L"Database", L"StayConnected", 1) != 0) {
    // The kept connection holds one use of its own: the next sign-on makes it 2, and the matching
    // sign-off brings it back to 1 and returns above.
    g_signonUsers = 1;
    return;
  }
  KcDbTransaction* t = g_signon;
  g_signon = nullptr;
  // The IDE's transaction may by now be another one, such as a profile made current by
  // PDX_ProfileSignon, and is then left alone. If it is this one, it is cleared before the record
  // is freed.
  if (ide && ide->transaction == t) SySetCurrentTransaction(ide, nullptr);
  KcDbDisconnect(t, 0);
  KcDbTransFree(t);
}

KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSignon(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                     const wchar_t* caption, HWND owner, const wchar_t* profile,
                                                     int32_t* code, int32_t, int32_t, int32_t makeCurrent) {
  // Only the value 1 makes the connection current; other nonzero values do not.
  return SignonNamed(ide, manager, caption, owner, profile, code, makeCurrent == 1);
}

KXDBAPI KcDbTransaction* __stdcall PDX_DestinationProfileLogin(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                               const wchar_t* caption, HWND owner,
                                                               const wchar_t* profile, KcDbTransaction*,
                                                               int32_t* code) {
  // A destination is not made current, so the IDE's transaction stays with the source. The record
  // passed in is not used.
  return SignonNamed(ide, manager, caption, owner, profile, code, false);
}

KXDBAPI void __stdcall PDX_DestinationProfileLogoff(SyIdeContext*, IKX_DBConnectionManager* manager,
                                                    const wchar_t* profile) {
  if (!manager || !profile || !profile[0]) return;
  IKcString* key = NewString(profile);
  IKX_DBConnection* connection = nullptr;
  if (key) manager->FindConnection(key, &connection);
  if (!connection) {
    if (key) key->Release();
    return;
  }
  auto use = Uses().find(connection);
  // After two logins the first logoff lowers the count from 2 to 1 and leaves here; the second
  // reaches 0 and ends the connection. A connection with no entry in the map is ended at once.
  if (use != Uses().end() && --use->second > 0) {
    connection->Release();
    key->Release();
    return;
  }
  if (use != Uses().end()) Uses().erase(use);
  // The record must be fetched before SetTransaction(&none) takes it out of the connection. It is
  // detached before the removal and the releases so that the connection no longer refers to it
  // when it is freed below.
  KcDbTransaction* t = RecordOf(connection);
  KcDbTransaction* none = nullptr;
  connection->SetTransaction(&none);
  manager->RemoveConnection(key, connection);
  connection->Release();
  key->Release();
  if (t) {
    KcDbDisconnect(t, 0);
    KcDbTransFree(t);
  }
}

namespace {

void* __stdcall HookSignon(SyIdeContext* ide, const wchar_t* caption, HWND owner, int32_t flag) {
  return PDX_Signon(ide, caption, owner, flag);
}

// Tells beforehand whether the next PDX_Signoff will end the connection, without changing the
// count. It repeats the conditions of PDX_Signoff, so a change to one must be made in the other.
int __stdcall HookSignoffEnds(SyIdeContext* ide) {
  return g_signon && g_signonUsers == 1 && !(ide && (ide->mode & 0x8000)) &&
                 SyProfileGetInt(ide, L"Database", L"StayConnected", 1) == 0
             ? 1
             : 0;
}

const SyDbSignonHooks kHooks = {HookSignon, PDX_Signoff, HookSignoffEnds};

}  // namespace

namespace kxdb {

// The table is static and stays valid while the module is loaded; the caller does not free it.
const SyDbSignonHooks* SignonHooks() { return &kHooks; }

}  // namespace kxdb
