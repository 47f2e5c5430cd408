// The server profiles over the registry (a root of the test's own): the profile's
// properties, its stored form and secrets, the store's names, most recently used name and
// deletion, the factory's faces, the service context set-up and the connection test over
// the scripted ORB.
#include <gtest/gtest.h>
#include <kxcommon/kc_service_context.h>
#include <kxruntime/rt_generator.h>
#include <oclorb/oclorb.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kxdbprofiles.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "profiles/ocl_profile.h"
#include "profiles/ocl_profile_manager.h"

namespace {

// Tests the server profiles by comparing what the interfaces answer with the registry values
// underneath, and runs the connection test against a scripted ORB. The OcProfiles fixture sets a
// registry root named after the process and the test, then makes the store. Store saves a usual
// profile through the interface, Write puts raw values in place, and Stored reads them back
// without the product's code. ConnectionTest builds on this fixture and adds a script that sets
// how the ORB behaves and a log of what it did. Text releases the string it is given, so the
// caller must not use that string afterwards.
std::wstring Text(IKcString* text) {
  const wchar_t* value = nullptr;
  std::wstring result = text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
  if (text) text->Release();
  return result;
}

// A registry root of the test's own, deleted at the end; the store is made below it.
class OcProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = Name();
    // Widening character by character is enough, as test names are C++ identifiers in plain ASCII
    // here. The process id keeps parallel runs apart.
    root_ = L"Software\\KxTests\\kxsrvsupport-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::wstring(name.begin(), name.end());
    RtSetRegistryRoot(root_.c_str());
    // The root is set first because the store is to be made below it. Unlike the database fixture,
    // this one does not create the root key beforehand.
    ASSERT_EQ(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager_)), S_OK);
  }
  void TearDown() override {
    // Holds a profile that a test leaves open; tests that use a local pointer release it
    // themselves.
    if (profile_) profile_->Release();
    if (manager_) manager_->Release();
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RtSetRegistryRoot(nullptr);
  }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  std::wstring Key(const std::wstring& profile) const { return root_ + L"\\OcelinServerProfiles\\" + profile; }
  // The stored values of a profile's subkey, read with the registry's own functions.
  std::map<std::wstring, std::wstring> Stored(const std::wstring& profile) const {
    // A profile without a key gives an empty map, which is how the delete test sees that the
    // profile is gone.
    std::map<std::wstring, std::wstring> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Key(profile).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256], data[2048];
      // RegEnumValueW overwrites both sizes with what it found, so they are set again for each
      // value. The name's size counts characters, the data's size bytes.
      DWORD nameSize = 256, dataSize = sizeof data, type = 0;
      // Any failure ends the loop: normally the end of the values, but also a value too large for
      // these buffers.
      if (RegEnumValueW(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
          ERROR_SUCCESS)
        break;
      // A value of another type gets a text that no test expects, so a comparison fails visibly.
      values[name] = type == REG_SZ ? std::wstring(data) : L"<not text>";
    }
    RegCloseKey(key);
    return values;
  }
  // Adds to the values the key already holds and does not clear it. A test that needs a fresh
  // profile deletes the key first.
  void Write(const std::wstring& profile, const std::map<std::wstring, std::wstring>& values) const {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, Key(profile).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    for (const auto& value : values)
      RegSetValueExW(key, value.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.second.c_str()),
                     static_cast<DWORD>((value.second.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  std::wstring Property(IKX_Profile* profile, const wchar_t* name, HRESULT expected = S_OK) {
    // Starts as a pointer that is not null, so the check after a failure proves that the call
    // cleared it.
    IKcString* value = reinterpret_cast<IKcString*>(1);
    EXPECT_EQ(profile->GetProperty(0, name, &value), expected) << name;
    if (FAILED(expected)) {
      EXPECT_EQ(value, nullptr);
    }
    return FAILED(expected) ? L"" : Text(value);
  }
  std::vector<std::wstring> Names(HRESULT expected = S_OK) {
    IKcEnumUnknown* names = nullptr;
    EXPECT_EQ(manager_->GetProfileNames(&names), expected);
    std::vector<std::wstring> list;
    // On failure there is no enumerator, and the list stays empty.
    if (!names) return list;
    IUnknown* item = nullptr;
    while (names->Next(1, &item, nullptr) == S_OK && item) list.push_back(Text(static_cast<IKcString*>(item)));
    names->Release();
    return list;
  }
  // A stored profile of the usual properties.
  void Store(const wchar_t* name, const wchar_t* host, const wchar_t* password) {
    IKX_Profile* profile = nullptr;
    ASSERT_EQ(manager_->CreateProfile(name, &profile), S_OK);
    profile->SetProperty(L"ServerType", L"Harbex");
    profile->SetProperty(L"HostName", host);
    profile->SetProperty(L"Port", L"2000");
    profile->SetProperty(L"UserName", L"dev");
    profile->SetProperty(L"Password", password);
    // Saves without replace, so a name can be stored once per test.
    EXPECT_EQ(profile->Save(0), S_OK);
    profile->Release();
  }

  std::wstring root_;
  IOclProfileManager* manager_ = nullptr;
  IKX_Profile* profile_ = nullptr;
};

TEST_F(OcProfiles, PropertiesAreFoundIgnoringCaseAndHeldOnce) {
  ASSERT_EQ(manager_->CreateProfile(L"dev", &profile_), S_OK);
  EXPECT_EQ(Text([&] {
              IKcString* name = nullptr;
              profile_->GetName(&name);
              return name;
            }()),
            L"dev");
  EXPECT_EQ(profile_->SetProperty(L"Password", L"one"), S_OK);
  // The name differs in case alone, so this changes the existing entry; one removal further down
  // is enough to make the property disappear.
  EXPECT_EQ(profile_->SetProperty(L"password", L"two"), S_OK);
  EXPECT_EQ(Property(profile_, L"PASSWORD"), L"two");
  // A null value is kept as empty text: the property exists afterwards, unlike "Port", which was
  // not set.
  EXPECT_EQ(profile_->SetProperty(L"HostName", nullptr), S_OK);
  EXPECT_EQ(Property(profile_, L"HostName"), L"");
  Property(profile_, L"Port", KX_PROFILE_E_NOPROPERTY);
  // Removing a property that is not there gives E_FAIL, while reading it gives
  // KX_PROFILE_E_NOPROPERTY.
  EXPECT_EQ(profile_->RemoveProperty(L"Port"), E_FAIL);
  EXPECT_EQ(profile_->RemoveProperty(L"PassWord"), S_OK);
  Property(profile_, L"Password", KX_PROFILE_E_NOPROPERTY);
  // Bad arguments.
  IKcString* out = nullptr;
  EXPECT_EQ(profile_->GetProperty(0, L"", &out), E_INVALIDARG);
  EXPECT_EQ(profile_->GetProperty(0, L"HostName", nullptr), E_INVALIDARG);
  EXPECT_EQ(profile_->SetProperty(nullptr, L"x"), E_INVALIDARG);
  EXPECT_EQ(profile_->SetProperty(L"", L"x"), E_INVALIDARG);
  EXPECT_EQ(profile_->RemoveProperty(L""), E_INVALIDARG);
  EXPECT_EQ(profile_->GetName(nullptr), E_INVALIDARG);
  EXPECT_EQ(profile_->Reserved11(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), E_NOTIMPL);
  // The profile list shows the newest entry first.
  IKcObjectList* pairs = nullptr;
  ASSERT_EQ(KxsProfileProperties(profile_, &pairs), S_OK);
  int count = 0;
  pairs->GetCount(&count);
  EXPECT_EQ(count, 2);
  pairs->Release();
}

TEST_F(OcProfiles, TheAutomationFaceForwardsAndAnswersNoDispatch) {
  ASSERT_EQ(manager_->CreateProfile(L"auto", &profile_), S_OK);
  IGenericProfile* generic = nullptr;
  // A reference of its own, released at the end of the test apart from the one in profile_.
  ASSERT_EQ(profile_->QueryInterface(IID_IGenericProfile, reinterpret_cast<void**>(&generic)), S_OK);
  UINT count = 0;
  EXPECT_EQ(generic->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(generic->Invoke(0, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  BSTR name = SysAllocString(L"HostName");
  BSTR value = SysAllocString(L"srv");
  EXPECT_EQ(generic->SetProperty(name, value), S_OK);
  BSTR read = nullptr;
  EXPECT_EQ(generic->GetProperty(0, name, &read), S_OK);
  EXPECT_STREQ(read, L"srv");
  SysFreeString(read);
  // On failure this face leaves the caller's pointer as it was. The other face sets it to null, as
  // the Property helper checks.
  read = reinterpret_cast<BSTR>(1);
  BSTR missing = SysAllocString(L"Port");
  EXPECT_EQ(generic->GetProperty(0, missing, &read), KX_PROFILE_E_NOPROPERTY);
  EXPECT_EQ(read, reinterpret_cast<BSTR>(1));
  BSTR own = nullptr;
  EXPECT_EQ(generic->GetName(&own), S_OK);
  EXPECT_STREQ(own, L"auto");
  SysFreeString(own);
  // Both faces are one object.
  IKX_Profile* back = nullptr;
  ASSERT_EQ(generic->QueryInterface(IID_IKX_Profile, reinterpret_cast<void**>(&back)), S_OK);
  // Asking the automation face for the profile gives back the same pointer, not a second object.
  EXPECT_EQ(back, profile_);
  back->Release();
  IUnknown* other = reinterpret_cast<IUnknown*>(1);
  // The automation face has the dispatch methods but answers E_NOTIMPL to them, and the object
  // does not claim IDispatch. The refused pointer must be cleared.
  EXPECT_EQ(profile_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  SysFreeString(missing);
  SysFreeString(name);
  SysFreeString(value);
  generic->Release();
}

TEST_F(OcProfiles, ASavedPasswordIsEncryptedAndLoadsBackPlain) {
  Store(L"dev", L"127.0.0.1", L"s3cr3t-pw");
  const auto stored = Stored(L"dev");
  EXPECT_EQ(stored.at(L"NewLogic"), L"HBX");
  EXPECT_EQ(stored.at(L"HostName"), L"127.0.0.1");
  const std::wstring password = stored.at(L"Password");
  EXPECT_FALSE(password.empty());
  EXPECT_EQ(password.find(L"s3cr3t"), std::wstring::npos);
  // The encrypted password is kept as upper-case hex digits, so it is plain text for the registry.
  EXPECT_EQ(password.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos) << password;

  ASSERT_EQ(manager_->OpenProfile(L"dev", &profile_), S_OK);
  // Opening the profile has already decoded the password; the caller gets it in clear.
  EXPECT_EQ(Property(profile_, L"Password"), L"s3cr3t-pw");
  // The loaded list says "TRUE"; a save writes "HBX" again.
  EXPECT_EQ(Property(profile_, L"NewLogic"), L"TRUE");
  EXPECT_EQ(profile_->Save(1), S_OK);
  EXPECT_EQ(Stored(L"dev").at(L"NewLogic"), L"HBX");
  // Reads the list from the registry again, which proves that the second save wrote a password
  // that still decodes.
  EXPECT_EQ(profile_->Load(), S_OK);
  EXPECT_EQ(Property(profile_, L"Password"), L"s3cr3t-pw");
}

TEST_F(OcProfiles, OlderStoredFormsLoadAndAreSavedInTheNewOne) {
  // Without "NewLogic", and with "TRUE": the password in encoding 0 ('p' 'w' -> d5 d2).
  for (const wchar_t* marker : {L"", L"TRUE", L"other"}) {
    std::map<std::wstring, std::wstring> values = {{L"HostName", L"old"}, {L"Password", L"d5d2"}};
    if (*marker) values[L"NewLogic"] = marker;
    // The round before saved "HBX" into this key, and Write would leave it there for the case
    // without a marker.
    RegDeleteTreeW(HKEY_CURRENT_USER, Key(L"old").c_str());
    Write(L"old", values);
    IKX_Profile* profile = nullptr;
    ASSERT_EQ(manager_->OpenProfile(L"old", &profile), S_OK) << marker;
    EXPECT_EQ(Property(profile, L"Password"), L"pw") << marker;
    EXPECT_EQ(profile->Save(1), S_OK);
    const auto stored = Stored(L"old");
    EXPECT_EQ(stored.at(L"NewLogic"), L"HBX");
    EXPECT_NE(stored.at(L"Password"), L"d5d2");
    EXPECT_EQ(profile->Load(), S_OK);
    EXPECT_EQ(Property(profile, L"Password"), L"pw");
    profile->Release();
  }
}

TEST_F(OcProfiles, StoredSecretsThatDoNotDecodeNeverCrashALoad) {
  // Empty text, a single letter, an odd number of digits, zero bytes, words, and 32 proper digits
  // that were not made by the encryption.
  const wchar_t* garbage[] = {L"", L"z", L"e4e", L"00FF00", L"not hex at all", L"0123456789ABCDEF0123456789ABCDEF"};
  // The marker chooses the decoder, so the same texts run through the older and the newer one.
  for (const wchar_t* marker : {L"", L"TRUE", L"HBX"}) {
    for (const wchar_t* stored : garbage) {
      RegDeleteTreeW(HKEY_CURRENT_USER, Key(L"junk").c_str());
      std::map<std::wstring, std::wstring> values = {{L"Password", stored}};
      if (*marker) values[L"NewLogic"] = marker;
      Write(L"junk", values);
      IKX_Profile* profile = nullptr;
      ASSERT_EQ(manager_->OpenProfile(L"junk", &profile), S_OK) << marker << L" " << stored;
      // Requires that the property can be read; what text it holds is left open.
      Property(profile, L"Password");
      profile->Release();
    }
  }
}

TEST_F(OcProfiles, SaveWithoutReplaceKeepsAStoredProfileAndReplaceDropsItsOtherValues) {
  Write(L"dev", {{L"HostName", L"kept"}, {L"Extra", L"only stored"}});
  ASSERT_EQ(manager_->CreateProfile(L"dev", &profile_), S_OK);
  profile_->SetProperty(L"HostName", L"new");
  EXPECT_EQ(profile_->Save(0), KX_PROFILE_E_EXISTS);
  EXPECT_EQ(Stored(L"dev"), (std::map<std::wstring, std::wstring>{{L"HostName", L"kept"}, {L"Extra", L"only stored"}}));
  EXPECT_EQ(profile_->Save(1), S_OK);
  // Replacing clears the stored key first: "Extra" was not in the new profile and is gone.
  // "NewLogic" was not set here; the save adds it.
  EXPECT_EQ(Stored(L"dev"), (std::map<std::wstring, std::wstring>{{L"HostName", L"new"}, {L"NewLogic", L"HBX"}}));
}

// A server profile that has no cryptor (the cryptography service made none).
class ProfileWithoutCryptor : public kxsrv::COclProfile {
 public:
  ProfileWithoutCryptor(const wchar_t* name, IKcRegKey* store) : COclProfile(name, store) {
    // Frees the cryptor that the base constructor made. The pointer is then cleared, so that the
    // base class finds none when it saves and when it is destroyed.
    if (cryptor_) cryptor_->DeleteThis(1);
    cryptor_ = nullptr;
  }
};

TEST_F(OcProfiles, WithoutACryptorAPasswordIsNeverStoredAndTheStoreIsUntouched) {
  // Also makes the store's key, which the test opens below.
  Write(L"dev", {{L"HostName", L"kept"}});
  IKcString* path = nullptr;
  KcStringCreate((root_ + L"\\OcelinServerProfiles").c_str(), &path);
  IKcRegKey* store = nullptr;
  ASSERT_EQ(KcRegKeyOpen(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, 0, &store), S_OK);
  auto* profile = new ProfileWithoutCryptor(L"dev", store);
  profile->AddRef();
  profile->SetProperty(L"HostName", L"new");
  profile->SetProperty(L"Password", L"s3cr3t");
  // The replacing save has to encrypt the password before it touches the stored values. Otherwise
  // the old profile would be lost or half written when encryption fails.
  EXPECT_EQ(profile->Save(1), E_FAIL);
  EXPECT_EQ(Stored(L"dev"), (std::map<std::wstring, std::wstring>{{L"HostName", L"kept"}}));
  // An empty password holds no secret: it is stored.
  profile->SetProperty(L"Password", L"");
  EXPECT_EQ(profile->Save(1), S_OK);
  EXPECT_EQ(Stored(L"dev").at(L"Password"), L"");
  profile->Release();
  store->Release();
  path->Release();
}

TEST_F(OcProfiles, TheStoreListsItsNamesButNeverTheDebuggersProfile) {
  Names(KX_PROFILE_E_NOPROFILES);
  Write(L"<RemoteDebugProfile>", {{L"HostName", L"dbg"}});
  // With the debugger's profile as the sole entry the store counts as empty and gives the same
  // failure as before.
  EXPECT_EQ(Names(KX_PROFILE_E_NOPROFILES), std::vector<std::wstring>{});
  Store(L"b", L"h1", L"p");
  Store(L"a", L"h2", L"p");
  // Saved as "b" then "a": the names come in the registry's order, not in the order of saving.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(manager_->GetProfileNames(nullptr), E_INVALIDARG);
}

TEST_F(OcProfiles, OpenDeleteAndTheMostRecentlyUsedName) {
  // Not null at first, so the check below shows that a failed open clears the pointer.
  IKX_Profile* profile = reinterpret_cast<IKX_Profile*>(1);
  EXPECT_EQ(manager_->OpenProfile(L"none", &profile), KX_PROFILE_E_NOTSTORED);
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(manager_->DeleteProfile(L"none"), KX_PROFILE_E_NOTSTORED);
  EXPECT_EQ(manager_->CreateProfile(L"", &profile), E_INVALIDARG);
  // A name no single registry key can hold.
  EXPECT_EQ(manager_->CreateProfile(L"dev\\other", &profile), E_INVALIDARG);
  EXPECT_EQ(profile, nullptr);
  // A leading backslash is refused as well, not just one between two names.
  EXPECT_EQ(manager_->OpenProfile(L"\\dev", &profile), E_INVALIDARG);
  EXPECT_EQ(manager_->DeleteProfile(nullptr), E_INVALIDARG);
  Store(L"gone", L"h", L"p");
  EXPECT_EQ(manager_->DeleteProfile(L"gone"), S_OK);
  EXPECT_TRUE(Stored(L"gone").empty());

  IKcString* mru = reinterpret_cast<IKcString*>(1);
  // Any failure will do, as a failing HRESULT is negative. What matters is that no name is made up
  // before one was set.
  EXPECT_LT(manager_->GetMRUProfile(&mru), 0);
  EXPECT_EQ(mru, nullptr);
  EXPECT_EQ(manager_->SetMRUProfile(nullptr), E_INVALIDARG);
  EXPECT_EQ(manager_->SetMRUProfile(L"dev"), S_OK);
  ASSERT_EQ(manager_->GetMRUProfile(&mru), S_OK);
  EXPECT_EQ(Text(mru), L"dev");
  EXPECT_EQ(manager_->SaveProfile(nullptr, 0), E_INVALIDARG);
}

TEST_F(OcProfiles, TheFactoryHandsOutTheFacesItIsAskedFor) {
  IUnknown* object = nullptr;
  ASSERT_EQ(CreateOcelinProfileManager(IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  IOclProfileManager* face = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IOclProfileManager, reinterpret_cast<void**>(&face)), S_OK);
  // For the store's interface and for IUnknown the object gives the same address, so either
  // pointer may stand for it.
  EXPECT_EQ(static_cast<void*>(face), static_cast<void*>(object));
  IOclProfileDialog* dialog = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IOclProfileDialog, reinterpret_cast<void**>(&dialog)), S_OK);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(dialog->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // The dialog face answers IUnknown with its own address. It is compared with the dialog, not
  // with the store's pointer.
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(dialog));
  unknown->Release();
  dialog->Release();
  face->Release();
  object->Release();
  void* none = reinterpret_cast<void*>(1);
  // An interface the factory does not know is refused and the pointer cleared.
  EXPECT_EQ(CreateOcelinProfileManager(IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CreateOcelinProfileManager(IID_IUnknown, nullptr), E_INVALIDARG);
}

TEST_F(OcProfiles, TheContextSetUpRegistersTheStores) {
  EXPECT_EQ(kxhbx_InitContext(nullptr), E_INVALIDARG);
  IKcServiceContext* context = nullptr;
  ASSERT_EQ(kxhbx_CreateContext(&context), S_OK);
  EXPECT_EQ(kxhbx_InitContext(context), S_OK);
  IOclProfileManager* store = nullptr;
  ASSERT_EQ(context->QueryService(IID_IOclProfileManager, reinterpret_cast<void**>(&store)), S_OK);
  store->Release();
  IDBProfileManager* databases = nullptr;
  ASSERT_EQ(context->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&databases)), S_OK);
  databases->Release();
  context->Release();

  // Hosted by Eclipse (a module "eclipse.exe" loaded: here a copy of a small library of the
  // build), only the database store is registered.
  wchar_t self[MAX_PATH], temp[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring source = self;
  // Swaps the program's file name for the library's: "C:\\out\\tests.exe" becomes
  // "C:\\out\\kxcrypto.dll". The library has to lie beside the test program.
  source = source.substr(0, source.find_last_of(L'\\') + 1) + L"kxcrypto.dll";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kxsrvsupport-eclipse-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring image = folder + L"\\eclipse.exe";
  ASSERT_TRUE(CopyFileW(source.c_str(), image.c_str(), FALSE));
  // Has to be loaded before the second context is set up, which looks for a loaded module of this
  // name.
  HMODULE eclipse = LoadLibraryW(image.c_str());
  ASSERT_NE(eclipse, nullptr);
  ASSERT_EQ(kxhbx_CreateContext(&context), S_OK);
  EXPECT_EQ(kxhbx_InitContext(context), S_OK);
  store = reinterpret_cast<IOclProfileManager*>(1);
  EXPECT_EQ(context->QueryService(IID_IOclProfileManager, reinterpret_cast<void**>(&store)), E_NOINTERFACE);
  EXPECT_EQ(store, nullptr);
  ASSERT_EQ(context->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&databases)), S_OK);
  databases->Release();
  context->Release();
  // Must come before the file is deleted, as Windows keeps a loaded image from being removed. It
  // also ends the Eclipse condition for the tests that follow in this process.
  FreeLibrary(eclipse);
  DeleteFileW(image.c_str());
  RemoveDirectoryW(folder.c_str());
}

// The scripted ORB's script and log in the test's temporary folder.
class ConnectionTest : public OcProfiles {
 protected:
  void SetUp() override {
    OcProfiles::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    script_ = std::string(temp) + "kxsrvsupport-orb-" + std::to_string(GetCurrentProcessId()) + ".script";
    log_ = script_ + ".log";
    // The ORB finds its script and its log through these two variables, so they are set before
    // Script starts it.
    SetEnvironmentVariableA("KX_OCLORB_SCRIPT", script_.c_str());
    SetEnvironmentVariableA("KX_OCLORB_LOG", log_.c_str());
  }
  void TearDown() override {
    DeleteFileA(script_.c_str());
    DeleteFileA(log_.c_str());
    // The base class comes last: it releases the profile and the store and removes the registry
    // root.
    OcProfiles::TearDown();
  }
  void Script(const std::string& text) {
    // The running number makes the text differ from the one before even when a script is repeated.
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before OclORB_init runs.
    std::ofstream(script_, std::ios::binary) << "# " << ++scripts_ << "\n" << text;
    OclORB_init(nullptr);
    // Empties the log after the start of the ORB, so that Log shows just what the test itself
    // causes.
    std::ofstream(log_, std::ios::binary | std::ios::trunc);
  }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    // Binary mode keeps the bytes as written; a log that is not there reads as empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string script_, log_;
  int scripts_ = 0;
};

TEST_F(ConnectionTest, EachEndGivesItsMessageAndStatus) {
  struct Case {
    const char* script;
    HRESULT status;
    const wchar_t* message;
  } cases[] = {
      {"", S_OK, L"Connection successful"},
      {"createSession=status=7\n", E_FAIL, L"SystemException: CORBA::COMM_FAILURE"},
      {"OclORB_string_to_object=status=29\n", E_FAIL, L"SystemException: CORBA::TRANSIENT"},
      // A user exception the session manager does not declare comes as CORBA::UNKNOWN.
      {"createSession=status=1 string:IDL:Other/Error:1.0\n", E_FAIL, L"SystemException: CORBA::UNKNOWN"},
      // Any other failure: here the server's object is no session manager.
      {"OclObjectRef_narrow=0\n", E_FAIL, L"Exception: connection failed"},
  };
  Store(L"dev", L"127.0.0.1", L"s3cr3t-pw");
  // One opened profile serves all the cases; what changes between them is the script.
  ASSERT_EQ(manager_->OpenProfile(L"dev", &profile_), S_OK);
  for (const Case& c : cases) {
    Script(c.script);
    wchar_t message[256];
    // Filled without a zero, so the comparison also proves that the function ended its message.
    wmemset(message, L'x', 256);
    EXPECT_EQ(KxsOclTestConnection(profile_, message), c.status) << c.script;
    EXPECT_STREQ(message, c.message) << c.script;
    EXPECT_EQ(Log().find("s3cr3t-pw"), std::string::npos) << "the password is not logged";
  }
}

TEST_F(ConnectionTest, APortThatIsNoNumberStillFormsTheAddress) {
  ASSERT_EQ(manager_->CreateProfile(L"odd", &profile_), S_OK);
  profile_->SetProperty(L"HostName", L"srv");
  // The port is text and is not checked as a number; it has to reach the address as it stands.
  profile_->SetProperty(L"Port", L"http");
  SetEnvironmentVariableA("KX_OCLORB_TRACE", "1");
  // The scripted status makes the call end in BAD_PARAM, so no server is needed to see the
  // address.
  Script("OclORB_string_to_object=status=4\n");
  wchar_t message[256];
  EXPECT_EQ(KxsOclTestConnection(profile_, message), E_FAIL);
  // A null value removes the variable, so tracing does not carry over to other tests in this
  // process.
  SetEnvironmentVariableA("KX_OCLORB_TRACE", nullptr);
  EXPECT_STREQ(message, L"SystemException: CORBA::BAD_PARAM");
  // Host and port are joined unchanged, "srv" and "http" giving "srv:http". The log is printed
  // when this fails.
  EXPECT_NE(Log().find("iiop://srv:http"), std::string::npos) << Log();
}

}  // namespace
