// The database profile store and its profiles over a registry root of the test's own:
// secrets stored encrypted (only the part after a marker inside "DBParm"), older encodings
// read, alias look-ups, shared profiles from the shared file, vendors, settings, and
// profile files exported and imported (UTF-16 made new, single-byte files kept so, the rest
// of a file kept whole, the name list).
#include <windows.h>

#include <gtest/gtest.h>

#include <kxruntime/rt_generator.h>

#include <optional>
#include <string>
#include <vector>

#include "base/secret_codec.h"
#include "kxsupport/temp.h"
#include "profiles/db_profile.h"
#include "profiles/db_profile_manager.h"

namespace {

// Drives the database profile store through its interface and checks the outcome twice: through
// the interface again, and in the raw registry values or file bytes. The fixture points the
// product's registry root at a key of the running test before it makes the store. Tests fill the
// store with SaveNew, which goes through a profile object, or with PutStored, which writes values
// directly to imitate older data. Property then opens the profile afresh and reads one value,
// while Stored shows what the registry really holds. TextOf turns a null string object into empty
// text and leaves the reference with its caller.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

// Assigned anew by SetUp. The same text goes to RtSetRegistryRoot and into the raw registry paths
// built here, so the store and the direct registry calls look at the same keys.
std::wstring g_root;

class DBProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // tests of one process apart: the second test of process 4242 works below "dbprofiles4242_2".
    static int serial = 0;
    g_root =
        L"Software\\KxTests\\dbprofiles" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
    RtSetRegistryRoot(g_root.c_str());
    HKEY key = nullptr;
    // The root key has to exist for the store to work;
    // WithoutTheProductKeyEveryStoreOperationFails deletes it again to show what happens
    // otherwise.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, g_root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(kxsrv::KxsCreateDBProfileManager(&store_), S_OK);
    file_ = kxsupport::FreshTempPath(L"dbprof", L"profiles.ini");
  }
  void TearDown() override {
    // Still null when an assertion in SetUp ended it early, because TearDown runs even then.
    if (store_) store_->Release();
    RegDeleteTreeW(HKEY_CURRENT_USER, g_root.c_str());
    // The vendor test writes below HKEY_LOCAL_MACHINE, so both hives are cleared. Where a test
    // made nothing there, the call fails and its result is ignored.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, g_root.c_str());
    RtSetRegistryRoot(nullptr);
    DeleteFileW(file_.c_str());
  }

  // Must match the place below the root where the store keeps its profiles, since Stored and
  // PutStored go around the store.
  std::wstring StoreKey() const { return g_root + L"\\DatabaseProfiles\\Korvexstudio"; }

  // A stored value as the registry holds it, or null.
  std::optional<std::wstring> Stored(const wchar_t* profile, const wchar_t* value) {
    wchar_t data[4096] = L"";
    // RegGetValueW takes and returns this size in bytes, not characters. A value that does not fit
    // the 4096 characters makes the call fail and so looks like a missing one.
    DWORD size = sizeof(data);
    const std::wstring key = StoreKey() + L"\\" + profile;
    // The type filter makes a value that is not REG_SZ count as missing. RegGetValueW also ends
    // the text with a zero, which the conversion to a string below relies on.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
      return std::nullopt;
    return std::wstring(data);
  }
  void PutStored(const wchar_t* profile, const wchar_t* value, const std::wstring& data) {
    const std::wstring key = StoreKey() + L"\\" + profile;
    // Makes the profile's subkey when there is none. The size counts bytes with the closing zero:
    // "ODBC" is (4 + 1) * 2 = 10.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), value, REG_SZ, data.c_str(),
                              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // Gives back a profile that exists only in memory until it is saved; the caller owns the
  // reference. Failures are reported with EXPECT because the ASSERT macros need a function that
  // returns void. Null means that creation failed.
  IKX_Profile* Make(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, std::wstring>> properties) {
    IKX_Profile* profile = nullptr;
    EXPECT_EQ(store_->CreateProfile(name, &profile), S_OK);
    if (!profile) return nullptr;
    for (const auto& p : properties) EXPECT_EQ(profile->SetProperty(p.first, p.second.c_str()), S_OK);
    return profile;
  }
  void SaveNew(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, std::wstring>> properties) {
    IKX_Profile* profile = Make(name, properties);
    ASSERT_NE(profile, nullptr);
    // The argument 1 allows an already stored profile of that name to be replaced; with 0 the save
    // would answer KX_PROFILE_E_EXISTS.
    EXPECT_EQ(profile->Save(1), S_OK);
    profile->Release();
  }
  // A property of the opened profile (kind 0 or 2), or null.
  std::optional<std::wstring> Property(const wchar_t* profile, const wchar_t* name, int kind = 0) {
    IKX_Profile* opened = nullptr;
    // A profile that cannot be opened and a property that is not found both come out as null, so a
    // test that cares about the difference must check the status itself.
    if (store_->OpenProfile(profile, &opened) != S_OK || !opened) return std::nullopt;
    IKcString* value = nullptr;
    const HRESULT status = opened->GetProperty(kind, name, &value);
    // The profile is let go before the text is read, so the string has to live on its own
    // reference.
    opened->Release();
    std::optional<std::wstring> text;
    if (status == S_OK) text = TextOf(value);
    if (value) value->Release();
    return text;
  }
  // Takes over the caller's reference to the enumerator and releases it. A null enumerator gives
  // an empty list.
  static std::vector<std::wstring> Drain(IKcEnumUnknown* items) {
    std::vector<std::wstring> names;
    if (!items) return names;
    items->Reset();
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK && item) {
      // Stays null when the item is no string object; the list then gets an empty name, which
      // fails the comparison instead of crashing the test.
      IKcString* text = nullptr;
      item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text));
      names.push_back(TextOf(text));
      if (text) text->Release();
      item->Release();
    }
    items->Release();
    return names;
  }
  std::vector<std::wstring> Names() {
    IKcEnumUnknown* items = nullptr;
    const HRESULT status = store_->GetProfileNames(&items);
    // A failure becomes a one-item list, so a single comparison covers status and names. The
    // unsigned cast keeps the number positive: 0x80000003 reads "status 2147483651".
    if (status != S_OK) return {L"status " + std::to_wstring(static_cast<uint32_t>(status))};
    return Drain(items);
  }
  void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS empties a file that is already there, so a test can write the same path twice.
    // The bytes go out untranslated, which is why the texts spell out CR LF.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  // Builds the expected bytes of a UTF-16 little-endian file: FF FE, then the low byte of each
  // character before the high one. The character 00E9 becomes E9 00.
  static std::string Utf16(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }

  IDBProfileManager* store_ = nullptr;
  // A path of the test's own. The export test for new files counts on nothing being there at the
  // start.
  std::wstring file_;
};

TEST_F(DBProfiles, SecretsAreStoredEncryptedAndOnlyTheMarkedPartOfTheParameters) {
  // A long remainder behind the secret shows that neither coding nor decoding cuts the text off.
  const std::wstring longTail(640, L'x');
  SaveNew(L"Lite", {{L"DBMS", L"ODBC"},
                    {L"DatabasePassword", L"db secret"},
                    {L"LogPassword", L"log secret"},
                    {L"DBParm", L"ConnectString='DSN=lite;UID=ann;PWD=hidden;Timeout=5'"},
                    {L"Lock", L"RU"}});
  SaveNew(L"Pool", {{L"DBParm", L"PoolPwd='pooled',PWD=first;Tail=" + longTail}});
  SaveNew(L"Plain", {{L"DBParm", L"ConnectString='DSN=plain'"}});

  // "HBX" marks the secrets of this profile as encrypted. Through the interface the same property
  // reads "TRUE", as the end of this test shows.
  EXPECT_EQ(Stored(L"Lite", L"NewLogic"), L"HBX");
  EXPECT_EQ(Stored(L"Lite", L"Lock"), L"RU");
  for (const wchar_t* secret : {L"DatabasePassword", L"LogPassword"}) {
    // Has to be fatal: the next lines dereference the optional.
    ASSERT_TRUE(Stored(L"Lite", secret));
    EXPECT_EQ(Stored(L"Lite", secret)->find(L"secret"), std::wstring::npos) << secret;
    EXPECT_FALSE(Stored(L"Lite", secret)->empty()) << secret;
  }
  const std::wstring parm = Stored(L"Lite", L"DBParm").value_or(L"");
  // With position 0, rfind can match at the start of the text and nowhere else, so a result of 0
  // means that the text begins with this.
  EXPECT_EQ(parm.rfind(L"ConnectString='DSN=lite;UID=ann;PWD=", 0), 0u) << parm;
  EXPECT_EQ(parm.find(L"hidden"), std::wstring::npos);
  // The piece behind the secret is 11 characters long and must come through in clear.
  EXPECT_EQ(parm.substr(parm.size() - 11), L";Timeout=5'");
  // Only the first applying row is coded: "PWD=" comes before "PoolPwd='" in the table.
  const std::wstring pool = Stored(L"Pool", L"DBParm").value_or(L"");
  EXPECT_EQ(pool.rfind(L"PoolPwd='pooled',PWD=", 0), 0u) << pool;
  EXPECT_EQ(pool.find(L"first"), std::wstring::npos);
  // ";Tail=" has 6 characters, so the last 640 + 6 = 646 characters are compared.
  EXPECT_EQ(pool.substr(pool.size() - longTail.size() - 6), L";Tail=" + longTail);
  EXPECT_EQ(Stored(L"Plain", L"DBParm"), L"ConnectString='DSN=plain'");

  EXPECT_EQ(Property(L"Lite", L"DatabasePassword"), L"db secret");
  EXPECT_EQ(Property(L"Lite", L"LogPassword"), L"log secret");
  EXPECT_EQ(Property(L"Lite", L"DBParm"), L"ConnectString='DSN=lite;UID=ann;PWD=hidden;Timeout=5'");
  EXPECT_EQ(Property(L"Pool", L"DBParm"), L"PoolPwd='pooled',PWD=first;Tail=" + longTail);
  EXPECT_EQ(Property(L"Lite", L"NewLogic"), L"TRUE");
}

TEST_F(DBProfiles, OlderEncodingsLoadAndSaveAgainEncrypted) {
  // "Old" has no "NewLogic", so its secrets are read as EncodeSecret0 text. "One" carries "TRUE",
  // which selects EncodeSecret1.
  PutStored(L"Old", L"DBMS", L"ODBC");
  PutStored(L"Old", L"LogPassword", kxsrv::EncodeSecret0(L"zero"));
  // Just the piece between "PWD=" and the semicolon is coded; the rest of the parameter text is
  // plain in the older form too.
  PutStored(L"Old", L"DBParm", L"PWD=" + kxsrv::EncodeSecret0(L"pw") + L";DSN=x");
  PutStored(L"One", L"NewLogic", L"TRUE");
  // The hex escape ends at "t", which is no hex digit, so the text is three characters with a
  // non-ASCII one at both ends.
  PutStored(L"One", L"DatabasePassword", kxsrv::EncodeSecret1(L"\x00e9t\x00e9"));
  EXPECT_EQ(Property(L"Old", L"LogPassword"), L"zero");
  EXPECT_EQ(Property(L"Old", L"DBParm"), L"PWD=pw;DSN=x");
  EXPECT_EQ(Property(L"One", L"DatabasePassword"), L"\x00e9t\x00e9");

  IKX_Profile* old = nullptr;
  ASSERT_EQ(store_->OpenProfile(L"Old", &old), S_OK);
  EXPECT_EQ(old->Save(0), KX_PROFILE_E_EXISTS);
  // The refused save must not have touched the stored profile. Had it written "HBX" beside the old
  // secrets, the next load would decode them the wrong way.
  EXPECT_EQ(Stored(L"Old", L"NewLogic"), std::nullopt);
  EXPECT_EQ(old->Save(1), S_OK);
  old->Release();
  EXPECT_EQ(Stored(L"Old", L"NewLogic"), L"HBX");
  EXPECT_NE(Stored(L"Old", L"LogPassword"), kxsrv::EncodeSecret0(L"zero"));
  EXPECT_EQ(Property(L"Old", L"LogPassword"), L"zero");
  EXPECT_EQ(Property(L"Old", L"DBParm"), L"PWD=pw;DSN=x");
}

TEST_F(DBProfiles, AliasLookUpsAnswerFromWhereTheDbmsKeepsTheValue) {
  // "ConnectString='" takes 15 characters, so with the 700 that follow, ";UID=" begins at index
  // 715. This shows that the look-up searches long values to their end.
  const std::wstring longParm = L"ConnectString='" + std::wstring(700, L'a') + L";UID=far;PWD=deep'";
  // The user names differ on purpose, so the answer tells where it came from: kind 2 finds
  // "reader" in the connect string, kind 0 gives "stored user". The lower-case "odbc", "dsn" and
  // "uid" show that case does not matter here.
  SaveNew(L"Odbc", {{L"DBMS", L"odbc"},
                    {L"UserId", L"stored user"},
                    {L"LogId", L"log user"},
                    {L"LogPassword", L"log pass"},
                    {L"DBParm", L"ConnectString='dsn=Books;uid=reader;PWD=pw1'"}});
  // Without a connect string the password falls back to "LogPassword", while "DSN" has no fallback
  // and is not found.
  SaveNew(L"OdbcBare", {{L"DBMS", L"ODBC"}, {L"LogPassword", L"fallback"}, {L"DBParm", L"Timeout=5"}});
  SaveNew(L"OdbcLong", {{L"DBMS", L"ODBC"}, {L"DBParm", longParm}});
  // The text after "IN9" does not stop the match. For this DBMS the password comes from
  // "DatabasePassword", where "SYC" below gets it from "LogPassword".
  SaveNew(L"In9", {{L"DBMS", L"IN9 Informix"}, {L"UserId", L"inf"}, {L"DatabasePassword", L"infpw"}});
  SaveNew(L"Other", {{L"DBMS", L"SYC"}, {L"UserId", L"sy"}, {L"LogPassword", L"sylog"}});
  const struct {
    const wchar_t* profile;
    const wchar_t* asked;
    int kind;
    std::optional<std::wstring> expected;
  } kCases[] = {
      {L"Odbc", L"UserId", 2, L"reader"},
      {L"Odbc", L"DSN", 2, L"Books"},
      {L"Odbc", L"Password", 2, L"pw1"},
      {L"Odbc", L"UserId", 0, L"stored user"},
      {L"OdbcBare", L"Password", 2, L"fallback"},
      {L"OdbcBare", L"DSN", 2, std::nullopt},
      {L"OdbcLong", L"UserId", 2, L"far"},
      {L"OdbcLong", L"Password", 2, L"deep"},
      {L"In9", L"Password", 2, L"infpw"},
      {L"In9", L"UserId", 2, L"inf"},
      {L"Other", L"Password", 2, L"sylog"},
      // The fallback names "LogId", which is missing: not found, no second try of "UserId".
      {L"Other", L"UserId", 2, std::nullopt},
      {L"Other", L"Lock", 2, std::nullopt},
      {L"Other", L"DBMS", 2, L"SYC"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Property(c.profile, c.asked, c.kind), c.expected) << c.profile << " " << c.asked << " " << c.kind;

  // Never saved, so the three checks run on the list in memory alone. An empty name and a null
  // result pointer are refused as bad arguments; a proper name without a value gets a status of
  // its own.
  IKX_Profile* profile = Make(L"X", {});
  IKcString* value = nullptr;
  EXPECT_EQ(profile->GetProperty(2, L"", &value), E_INVALIDARG);
  EXPECT_EQ(profile->GetProperty(2, L"UserId", nullptr), E_INVALIDARG);
  EXPECT_EQ(profile->GetProperty(2, L"UserId", &value), KX_PROFILE_E_NOPROPERTY);
  profile->Release();
}

TEST_F(DBProfiles, SecretTestFollowsTheMarkers) {
  // Made without a store, because the secret test and the coding need no registry. AddRef pairs
  // with the Release at the end of the test, which is how the object is let go.
  auto* profile = new kxsrv::CDBProfile(L"T", nullptr);
  profile->AddRef();
  // The property name is compared without regard to case, but the markers are not: "PWD=" and
  // "pwd=" count, "Pwd=" does not. A password property is secret by its name even when empty, and
  // "UserId" is not secret even with a marker in its value.
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    int secret;
  } kCases[] = {
      {L"DBParm", L"Timeout=5", 0},     {L"DBParm", L"PWD=x", 1},           {L"dbparm", L"a;pwd=x", 1},
      {L"DBParm", L"Pwd=x", 0},         {L"DBParm", L"DS_Password='p'", 1}, {L"Password", L"", 1},
      {L"LOGPASSWORD", L"anything", 1}, {L"UserId", L"PWD=x", 0},
  };
  for (const auto& c : kCases) {
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    KcStringCreate(c.name, &name);
    KcStringCreate(c.value, &value);
    EXPECT_EQ(profile->IsSecretProperty(name, value), c.secret) << c.name << " " << c.value;
    // Each form must decode back to the same text, also for properties that are not secret and for
    // an empty password. Both calls have to get the same mode.
    for (int mode : {0, 1, 2}) {
      IKcString* stored = profile->EncryptProperty(name, value, mode);
      ASSERT_NE(stored, nullptr);
      IKcString* plain = profile->DecryptProperty(name, stored, mode);
      ASSERT_NE(plain, nullptr);
      EXPECT_EQ(TextOf(plain), c.value) << c.name << " mode " << mode;
      plain->Release();
      stored->Release();
    }
    name->Release();
    value->Release();
  }
  profile->Release();
}

TEST_F(DBProfiles, NamesComeFromTheRegistryThenTheSharedFile) {
  // An empty store without a shared file answers with a failure, not with an empty list.
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"status " + std::to_wstring(0x80000003u)});
  SaveNew(L"Alpha", {{L"DBMS", L"ODBC"}});
  SaveNew(L"Beta", {{L"DBMS", L"ODBC"}});
  WriteBytes(file_,
             "[DBMS_PROFILES]\r\nProfiles=Team, 'Quoted Name',Last\r\n[Profile Team]\r\nDBMS=ODBC\r\n"
             "DBParm=ConnectString='DSN=team'\r\nAutoCommit=Yes\r\n");
  // This setting makes the store add the file's names after those of the registry, marked "
  // (Shared)". Asking for the file's names directly gives them without the mark.
  ASSERT_EQ(store_->SetSetting(L"SharedIni", file_.c_str()), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Team (Shared)", L"Quoted Name (Shared)",
                                                L"Last (Shared)"}));
  IKcEnumUnknown* listed = nullptr;
  ASSERT_EQ(store_->GetProfileNamesFromFile(file_.c_str(), &listed), S_OK);
  EXPECT_EQ(Drain(listed), (std::vector<std::wstring>{L"Team", L"Quoted Name", L"Last"}));

  // A shared profile reads from the file and is neither saved nor deleted.
  EXPECT_EQ(Property(L"Team (Shared)", L"DBParm"), L"ConnectString='DSN=team'");
  // The file says "Yes"; loading turns it into "1".
  EXPECT_EQ(Property(L"Team (Shared)", L"AutoCommit"), L"1");
  IKX_Profile* shared = nullptr;
  ASSERT_EQ(store_->OpenProfile(L"Team (Shared)", &shared), S_OK);
  EXPECT_EQ(shared->Save(1), E_FAIL);
  EXPECT_EQ(shared->Delete(), E_FAIL);
  shared->Release();
  // "Last" is listed but has no section in the file, so it cannot be opened. The pointer still
  // held the profile released above, so the null check proves that the call clears it.
  EXPECT_EQ(store_->OpenProfile(L"Last (Shared)", &shared), E_FAIL);
  EXPECT_EQ(shared, nullptr);

  // A shared file without names leaves the registry's.
  WriteBytes(file_, "[DBMS_PROFILES]\r\nProfiles=\r\n");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
  EXPECT_EQ(store_->GetProfileNamesFromFile(file_.c_str(), &listed), KX_PROFILE_E_NOPROFILES);
  EXPECT_EQ(store_->GetProfileNamesFromFile(L"", &listed), E_INVALIDARG);

  EXPECT_EQ(store_->DeleteProfile(L"Alpha"), S_OK);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Beta"}));
  // A second delete reports that nothing is stored, so the first one really removed the profile.
  EXPECT_EQ(store_->DeleteProfile(L"Alpha"), KX_PROFILE_E_NOTSTORED);
}

TEST_F(DBProfiles, SettingsVendorsAndRefusedArguments) {
  IKcString* text = nullptr;
  EXPECT_TRUE(FAILED(store_->GetMRUProfile(&text)));
  IKcString* name = nullptr;
  KcStringCreate(L"Beta", &name);
  EXPECT_EQ(store_->SetMRUProfile(name), S_OK);
  name->Release();
  ASSERT_EQ(store_->GetMRUProfile(&text), S_OK);
  EXPECT_EQ(TextOf(text), L"Beta");
  text->Release();
  EXPECT_EQ(store_->GetSetting(L"MRUProfile", nullptr), E_INVALIDARG);
  EXPECT_EQ(store_->SetSetting(L"", L"x"), E_INVALIDARG);

  IKcEnumUnknown* vendors = nullptr;
  EXPECT_EQ(store_->GetVendors(&vendors), KX_PROFILE_E_NOVENDORS);
  const std::wstring key = g_root + L"\\Vendors";
  // The sizes are bytes with the closing zero: "ODBC" takes 10, an empty text 2. Writing here
  // normally needs an elevated process.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"ODB", REG_SZ, L"ODBC", 10);
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"SNC", REG_SZ, L"", 2);
  ASSERT_EQ(store_->GetVendors(&vendors), S_OK);
  // Value name and text are joined by a blank; with an empty text the name stands alone, without a
  // trailing blank.
  EXPECT_EQ(Drain(vendors), (std::vector<std::wstring>{L"ODB ODBC", L"SNC"}));

  IKX_Profile* profile = nullptr;
  // A backslash separates registry keys, so such a name would reach a deeper key instead of naming
  // one profile.
  for (const wchar_t* bad : {L"", L"a\\b"}) {
    EXPECT_EQ(store_->CreateProfile(bad, &profile), E_INVALIDARG) << bad;
    EXPECT_EQ(store_->OpenProfile(bad, &profile), E_INVALIDARG) << bad;
  }
  EXPECT_EQ(store_->CreateProfile(L"x", nullptr), E_INVALIDARG);
  EXPECT_EQ(store_->SaveProfile(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(store_->OpenProfile(L"Nobody", &profile), KX_PROFILE_E_NOTSTORED);
  EXPECT_EQ(profile, nullptr);
}

TEST_F(DBProfiles, WithoutTheProductKeyEveryStoreOperationFails) {
  // Undoes what SetUp made. A second store is created afterwards, so that it starts without the
  // key.
  RegDeleteTreeW(HKEY_CURRENT_USER, g_root.c_str());
  IDBProfileManager* store = nullptr;
  ASSERT_EQ(kxsrv::KxsCreateDBProfileManager(&store), S_OK);
  IKcEnumUnknown* names = nullptr;
  IKcString* text = nullptr;
  IKX_Profile* profile = nullptr;
  EXPECT_EQ(store->GetProfileNames(&names), E_FAIL);
  EXPECT_EQ(store->GetSetting(L"SharedIni", &text), E_FAIL);
  EXPECT_EQ(store->OpenProfile(L"A", &profile), E_FAIL);
  // Creating works without the key because it makes just the object in memory; the save is the
  // step that needs the registry.
  ASSERT_EQ(store->CreateProfile(L"A", &profile), S_OK);
  EXPECT_EQ(profile->Save(1), E_FAIL);
  profile->Release();
  store->Release();
  // Nothing was made on the way.
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, g_root.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(DBProfiles, ExportToANewFileWritesUtf16InTheFileLayout) {
  SaveNew(L"Lite", {{L"DBMS", L"ODBC"}});
  // The third argument allows replacing a listed profile. The fourth chooses the section name: 1
  // gives "[Profile Lite]", 0 the bare name.
  ASSERT_EQ(store_->ExportProfile(L"Lite", file_.c_str(), 0, 1), S_OK);
  EXPECT_EQ(
      kxsupport::ReadFileBytes(file_),
      Utf16(L"\r\n[DBMS_PROFILES]\r\nProfiles=Lite\r\n\r\n\r\n[Profile Lite]\r\nNewLogic=HBX\r\nDBMS=ODBC\r\n\r\n"));
  // Listed already: refused without replace, the file unchanged; rewritten with it.
  const std::string before = kxsupport::ReadFileBytes(file_);
  EXPECT_EQ(store_->ExportProfile(L"Lite", file_.c_str(), 0, 1), KX_PROFILE_E_EXISTS);
  EXPECT_EQ(kxsupport::ReadFileBytes(file_), before);
  EXPECT_EQ(store_->ExportProfile(L"Lite", file_.c_str(), 1, 1), S_OK);
  EXPECT_EQ(kxsupport::ReadFileBytes(file_), before);

  // A name that is only part of a listed one is added; a bare section without the prefix.
  SaveNew(L"Lit", {{L"DBMS", L"SYC"}});
  ASSERT_EQ(store_->ExportProfile(L"Lit", file_.c_str(), 0, 0), S_OK);
  EXPECT_EQ(
      kxsupport::ReadFileBytes(file_),
      Utf16(L"\r\n[DBMS_PROFILES]\r\nProfiles=Lite, Lit\r\n\r\n\r\n[Profile Lite]\r\nNewLogic=HBX\r\nDBMS=ODBC\r\n"
            L"\r\n\r\n[Lit]\r\nNewLogic=HBX\r\nDBMS=SYC\r\n\r\n"));
  EXPECT_EQ(store_->ExportProfile(L"Nobody", file_.c_str(), 1, 1), KX_PROFILE_E_NOTSTORED);
  EXPECT_EQ(store_->ExportProfile(L"Lite", L"", 1, 1), E_INVALIDARG);
}

TEST_F(DBProfiles, ExportAndImportRoundTripsSecretsEncryptedOrPlain) {
  SaveNew(L"Src", {{L"DBMS", L"ODBC"},
                   {L"LogPassword", L"s3cret"},
                   {L"DBParm", L"ConnectString='DSN=a;PWD=inner'"},
                   {L"AutoCommit", L"1"}});
  ASSERT_EQ(store_->ExportProfile(L"Src", file_.c_str(), 1, 1), S_OK);
  std::string bytes = kxsupport::ReadFileBytes(file_);
  // The needle is UTF-16, so its length of 12 must be given; otherwise the string would end at the
  // first zero byte. In "\0003" the escape takes three octal digits, which leaves a zero byte
  // followed by the character 3.
  EXPECT_EQ(bytes.find(std::string("s\0003\0c\0r\0e\0t\0", 12)), std::string::npos);
  EXPECT_EQ(bytes.find(std::string("i\0n\0n\0e\0r\0", 10)), std::string::npos);

  // Imported back over a deleted profile: the same plain secrets.
  ASSERT_EQ(store_->DeleteProfile(L"Src"), S_OK);
  ASSERT_EQ(store_->ImportProfile(L"Src", file_.c_str(), 0, 1), S_OK);
  EXPECT_EQ(Property(L"Src", L"LogPassword"), L"s3cret");
  EXPECT_EQ(Property(L"Src", L"DBParm"), L"ConnectString='DSN=a;PWD=inner'");
  EXPECT_EQ(store_->ImportProfile(L"Src", file_.c_str(), 0, 1), KX_PROFILE_E_EXISTS);

  // Plain transfer writes the secrets in clear; importing a file without "HBX" encrypts them.
  const std::wstring plain = kxsupport::FreshTempPath(L"dbprof", L"plain.ini");
  ASSERT_EQ(store_->SetPlainTransfer(1), S_OK);
  // The last argument 0 writes the section under the bare name, and the import below has to pass 0
  // as well to find it.
  ASSERT_EQ(store_->ExportProfile(L"Src", plain.c_str(), 1, 0), S_OK);
  bytes = kxsupport::ReadFileBytes(plain);
  EXPECT_NE(bytes.find(std::string("s\0003\0c\0r\0e\0t\0", 12)), std::string::npos);
  EXPECT_EQ(bytes.find(std::string("H\0B\0X\0", 6)), std::string::npos);
  ASSERT_EQ(store_->ImportProfile(L"Src", plain.c_str(), 1, 0), S_OK);
  // The fallback is the secret itself, so a value that was not stored at all fails this check too.
  EXPECT_EQ(Stored(L"Src", L"LogPassword").value_or(L"s3cret").find(L"s3cret"), std::wstring::npos);
  EXPECT_EQ(Property(L"Src", L"LogPassword"), L"s3cret");
  EXPECT_EQ(Property(L"Src", L"AutoCommit"), L"1");
  DeleteFileW(plain.c_str());
  // A section without "DBMS" is refused.
  EXPECT_EQ(store_->ImportProfile(L"Missing", plain.c_str(), 1, 0), E_FAIL);
}

TEST_F(DBProfiles, AnExistingFileKeepsItsFormAndEverythingElseItHolds) {
  SaveNew(L"Lite", {{L"DBMS", L"ODBC"}, {L"Database", L"books"}});
  // A single-byte file stays single-byte, its other sections kept.
  WriteBytes(file_, "[App]\r\nTitle=Mine\r\n[DBMS_PROFILES]\r\nProfiles=Old\r\n");
  ASSERT_EQ(store_->ExportProfile(L"Lite", file_.c_str(), 0, 1), S_OK);
  std::string bytes = kxsupport::ReadFileBytes(file_);
  EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(bytes.find("Title=Mine"), std::string::npos);
  EXPECT_NE(bytes.find("Profiles=Old, Lite"), std::string::npos);
  EXPECT_NE(bytes.find("Database=books"), std::string::npos);

  // A UTF-16 file longer than 40,960 bytes is kept whole; its other text too.
  std::wstring big = L"[Big]\r\n";
  // The 3000 lines come to 57,780 characters, or 115,560 bytes as UTF-16, far above the 40,960
  // checked below.
  for (int i = 0; i < 3000; ++i) big += L"Key" + std::to_wstring(i) + L"=value " + std::to_wstring(i) + L"\r\n";
  // The old section stands between two others: its "Stale" key must go while "[After]" stays. The
  // file has no name list, so the export without replace is accepted although the section exists;
  // it is the list that decides.
  big += L"[Profile Lite]\r\nDBMS=stale\r\nStale=1\r\n\r\n[After]\r\nLast=\x00e9nd\r\n";
  WriteBytes(file_, Utf16(big));
  ASSERT_GT(kxsupport::ReadFileBytes(file_).size(), 40960u);
  ASSERT_EQ(store_->ExportProfile(L"Lite", file_.c_str(), 0, 1), S_OK);
  wchar_t value[64] = L"";
  GetPrivateProfileStringW(L"Big", L"Key2999", L"", value, 64, file_.c_str());
  EXPECT_STREQ(value, L"value 2999");
  GetPrivateProfileStringW(L"After", L"Last", L"", value, 64, file_.c_str());
  EXPECT_STREQ(value, L"\x00e9nd");
  GetPrivateProfileStringW(L"Profile Lite", L"DBMS", L"", value, 64, file_.c_str());
  EXPECT_STREQ(value, L"ODBC");
  // The default is empty, so empty text here means that the key is gone.
  GetPrivateProfileStringW(L"Profile Lite", L"Stale", L"", value, 64, file_.c_str());
  EXPECT_STREQ(value, L"");
  bytes = kxsupport::ReadFileBytes(file_);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

  // A value a line cannot hold is refused before anything is written.
  SaveNew(L"Broken", {{L"DBMS", L"ODBC"}, {L"Database", L"two\r\nlines"}});
  EXPECT_EQ(store_->ExportProfile(L"Broken", file_.c_str(), 1, 1), E_INVALIDARG);
  EXPECT_EQ(kxsupport::ReadFileBytes(file_), bytes);
}

}  // namespace
