// The database profile manager as the IDE's service, over a settings file of the test's
// own: names and display names listed in the file's order, profiles opened and read,
// saved and deleted, the current profile, and texts the file cannot hold refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxdbprofiles.h"
#include "kxsystem.h"

namespace {

// A null object, or one whose GetText leaves no characters, reads as empty text, so a failed call
// shows up as an unequal string and not as a crash.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

// Each test starts with a fresh host and no settings file on disk; a test that needs stored
// profiles calls Write first or saves one itself.
class DBProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the path, so the file is deleted both before and after each.
    ini_ = std::wstring(folder) + L"kxsystem_dbprofiles_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    DeleteFileW(ini_.c_str());
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(KxsHostSetSettingsFile(ini_.c_str()), 1);
    ASSERT_EQ(context_->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager_)), S_OK);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp failed, so the manager may still be null. It is
    // released while its host still exists.
    if (manager_) manager_->Release();
    KxsHostSetSettingsFile(nullptr);
    KxsHostDestroy();
    DeleteFileW(ini_.c_str());
  }
  // Replaces the whole file with these bytes. A failed ASSERT in here leaves only Write; the
  // calling test goes on.
  void Write(const char* text) {
    HANDLE file = CreateFileW(ini_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
  }
  // The display names the enumerator gives, each read through IID_IKX_ProfileName's slot 5.
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    IKcEnumUnknown* items = nullptr;
    // Any other answer, such as KX_PROFILE_E_NO_NAMES, gives an empty list.
    if (manager_->GetProfileNames(&items) != S_OK || !items) return names;
    // Only the second pass's names are returned: if Reset did not rewind, the list would come back
    // empty.
    for (int pass = 0; pass < 2; ++pass) {
      items->Reset();
      names.clear();
      IUnknown* item = nullptr;
      while (items->Next(1, &item, nullptr) == S_OK && item) {
        IKcString* name = nullptr;
        // The pointer is typed IKcString although another interface is asked for, so GetText in
        // TextOf calls whatever that interface has in the same slot.
        EXPECT_EQ(item->QueryInterface(IID_IKX_ProfileName, reinterpret_cast<void**>(&name)), S_OK);
        names.push_back(TextOf(name));
        if (name) name->Release();
        item->Release();
      }
    }
    items->Release();
    return names;
  }
  std::wstring Property(IKX_Profile* profile, const wchar_t* name) {
    IKcString* value = nullptr;
    // "~" stands for a property that could not be read, which keeps it apart from one that is
    // present but empty.
    if (profile->GetProperty(0, name, &value) != S_OK) return L"~";
    std::wstring text = TextOf(value);
    value->Release();
    return text;
  }
  std::wstring ini_;
  SyIdeContext* context_ = nullptr;
  IDBProfileManager* manager_ = nullptr;
};

TEST_F(DBProfilesTest, ListsStoredProfilesByDisplayNameInFileOrder) {
  // The non-null start value shows that the failing call clears the pointer.
  IKcEnumUnknown* items = reinterpret_cast<IKcEnumUnknown*>(1);
  EXPECT_EQ(manager_->GetProfileNames(&items), KX_PROFILE_E_NO_NAMES);
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(manager_->GetProfileNames(nullptr), E_INVALIDARG);
  // Only the three profile sections count, whatever the case of the prefix. Sales is listed by its
  // DisplayName, the others by the rest of their section name, and the order is neither
  // alphabetical nor led by the current profile.
  Write(
      "[Database]\r\nProfile=Sales\r\n"
      "[Profile Zeta]\r\nDBMS=ODBC\r\nConnectString=DSN=z\r\n"
      "[Other]\r\nx=1\r\n"
      "[Profile Sales]\r\nDBMS=ODBC\r\nDisplayName=Sales (Shared)\r\n"
      "[profile alpha]\r\nDBMS=ODBC\r\n");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Zeta", L"Sales (Shared)", L"alpha"}));
}

TEST_F(DBProfilesTest, OpensSavesAndDeletesProfiles) {
  // The value itself holds "=" and ";", so only the first "=" may split the line and the ";" must
  // not cut it off.
  Write("[Profile Src]\r\nDBMS=ODBC\r\nConnectString=Driver=SQLite3;Database=/tmp/a.db\r\n");
  IKX_Profile* profile = nullptr;
  ASSERT_EQ(manager_->OpenProfile(L"src", &profile), S_OK);
  EXPECT_EQ(Property(profile, L"dbms"), L"ODBC");
  EXPECT_EQ(Property(profile, L"ConnectString"), L"Driver=SQLite3;Database=/tmp/a.db");
  IKcString* missing = reinterpret_cast<IKcString*>(1);
  EXPECT_EQ(profile->GetProperty(0, L"DisplayName", &missing), KX_PROFILE_E_NO_PROPERTY);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(profile->RemoveProperty(L"DisplayName"), E_FAIL);
  // A stored profile is kept by Save(0) and written anew by Save(1): a removed key goes.
  EXPECT_EQ(profile->SetProperty(L"DisplayName", L"Source"), S_OK);
  EXPECT_EQ(profile->RemoveProperty(L"ConnectString"), S_OK);
  // The refused save keeps the edits in the object: Save(1) then writes them, as the reopened
  // profile shows.
  EXPECT_EQ(profile->Save(0), KX_PROFILE_E_EXISTS);
  EXPECT_EQ(profile->Save(1), S_OK);
  profile->Release();
  ASSERT_EQ(manager_->OpenProfile(L"Src", &profile), S_OK);
  EXPECT_EQ(Property(profile, L"DisplayName"), L"Source");
  EXPECT_EQ(Property(profile, L"ConnectString"), L"~");
  EXPECT_EQ(profile->Delete(), S_OK);
  profile->Release();
  EXPECT_EQ(manager_->OpenProfile(L"Src", &profile), KX_PROFILE_E_NOT_STORED);
  // The variable still held the released profile, so null here proves that OpenProfile cleared it.
  EXPECT_EQ(profile, nullptr);

  // A new profile is listed once saved.
  ASSERT_EQ(SyCreateDBProfile(L"New One", &profile), S_OK);
  EXPECT_EQ(profile->SetProperty(L"DBMS", L"ODBC"), S_OK);
  EXPECT_EQ(profile->Save(0), S_OK);
  profile->Release();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"New One"}));
}

TEST_F(DBProfilesTest, RefusesTextsTheFileCannotHold) {
  IKX_Profile* profile = nullptr;
  // An inner "]" would end the section header early, and a line break would split it.
  for (const wchar_t* name : {L"", L"a]b", L"[x", L"line\nbreak", L" lead", L"trail "}) {
    EXPECT_EQ(SyCreateDBProfile(name, &profile), E_INVALIDARG) << name;
    EXPECT_EQ(manager_->OpenProfile(name, &profile), E_INVALIDARG) << name;
    EXPECT_EQ(profile, nullptr);
  }
  ASSERT_EQ(SyCreateDBProfile(L"P", &profile), S_OK);
  // Written as it stands, this value would start a second section, "[Profile Evil]". Below, "a=b"
  // would read back as key "a", and ";c" as a comment line.
  EXPECT_EQ(profile->SetProperty(L"ConnectString", L"DSN=a\r\n[Profile Evil]"), E_INVALIDARG);
  EXPECT_EQ(profile->SetProperty(L"a=b", L"x"), E_INVALIDARG);
  EXPECT_EQ(profile->SetProperty(L";c", L"x"), E_INVALIDARG);
  EXPECT_EQ(profile->SetProperty(L"DBMS", L"ODBC"), S_OK);
  EXPECT_EQ(profile->Save(0), S_OK);
  profile->Release();
  // The refused texts left the profile usable and added no section of their own.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"P"}));
}

TEST_F(DBProfilesTest, KeepsTheCurrentProfileAndAnswersTheOtherSlotsNotImplemented) {
  IKcString* name = nullptr;
  EXPECT_EQ(manager_->GetMRUProfile(&name), S_FALSE);
  EXPECT_EQ(name, nullptr);
  IKcString* sales = nullptr;
  ASSERT_EQ(KcStringCreate(L"Sales", &sales), S_OK);
  // No settings file yet: none is made for it.
  EXPECT_EQ(manager_->SetMRUProfile(sales), S_FALSE);
  EXPECT_EQ(GetFileAttributesW(ini_.c_str()), INVALID_FILE_ATTRIBUTES);
  Write("[Other]\r\nx=1\r\n");
  // The file now exists, which is enough: the name is taken although no "[Profile Sales]" section
  // is stored.
  EXPECT_EQ(manager_->SetMRUProfile(sales), S_OK);
  sales->Release();
  wchar_t stored[64] = L"";
  // Read through Windows and not the manager, to pin down the section and key used.
  GetPrivateProfileStringW(L"Database", L"Profile", L"", stored, 64, ini_.c_str());
  EXPECT_STREQ(stored, L"Sales");
  ASSERT_EQ(manager_->GetMRUProfile(&name), S_OK);
  EXPECT_EQ(TextOf(name), L"Sales");
  name->Release();
  // Null clears the current profile.
  EXPECT_EQ(manager_->SetMRUProfile(nullptr), S_OK);
  EXPECT_EQ(manager_->GetMRUProfile(&name), S_FALSE);

  IKX_Profile* profile = nullptr;
  EXPECT_EQ(manager_->CreateProfile(L"x", &profile), E_NOTIMPL);
  // Even null out pointers get E_NOTIMPL here, not E_INVALIDARG.
  EXPECT_EQ(manager_->GetVendors(nullptr), E_NOTIMPL);
  EXPECT_EQ(manager_->GetProfileNamesFromFile(L"f", nullptr), E_NOTIMPL);
  EXPECT_EQ(manager_->DeleteProfile(L"x"), E_NOTIMPL);
  EXPECT_EQ(manager_->SetPlainTransfer(1), E_NOTIMPL);
}

}  // namespace
