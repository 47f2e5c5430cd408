// The application-server profile manager as the IDE's service: profiles created, saved,
// read back through the manager and, raw, from the registry; the password never stored
// in clear.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxprofiles.h"
#include "kxsystem.h"

namespace {

class ProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    root_ = L"Software\\KxsystemProfilesTest\\" + std::to_wstring(GetCurrentProcessId());
    KxsHostSetRegistryRoot(root_.c_str());
    ASSERT_EQ(context_->services->QueryService(IID_IOclProfileManager, reinterpret_cast<void**>(&manager_)), S_OK);
  }
  void TearDown() override {
    if (manager_) manager_->Release();
    KxsHostDestroy();
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  std::wstring Text(IOclProfile* profile, const wchar_t* name) {
    IKcString* value = nullptr;
    if (profile->GetProperty(name, &value) != S_OK || !value) return L"~";
    const wchar_t* text = nullptr;
    value->GetText(&text);
    std::wstring copy = text ? text : L"";
    value->Release();
    return copy;
  }
  SyIdeContext* context_ = nullptr;
  IOclProfileManager* manager_ = nullptr;
  std::wstring root_;
};

TEST_F(ProfilesTest, ASavedProfileReadsBackWithItsPasswordProtected) {
  IOclProfile* profile = nullptr;
  ASSERT_EQ(manager_->CreateProfile(L"<RemoteDebugProfile>", &profile), S_OK);
  EXPECT_EQ(profile->SetProperty(L"HostName", L"server one"), S_OK);
  EXPECT_EQ(profile->SetProperty(L"UserName", L"dev"), S_OK);
  EXPECT_EQ(profile->SetProperty(L"Password", L"s3cret pass"), S_OK);
  EXPECT_EQ(profile->SetProperty(L"port", L"1"), S_OK);
  // Names are compared ignoring case: the new pair replaces the old one.
  EXPECT_EQ(profile->SetProperty(L"Port", L"2000"), S_OK);
  int count = 0;
  profile->GetPropertyCount(&count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(profile->SetProperty(L"", L"x"), E_INVALIDARG);
  EXPECT_EQ(profile->SetProperty(nullptr, L"x"), E_INVALIDARG);
  EXPECT_EQ(profile->Save(1), S_OK);
  profile->Release();

  // The registry as any reader sees it.
  const std::wstring key = root_ + L"\\ApplicationServer\\Profiles\\<RemoteDebugProfile>";
  wchar_t text[64] = {};
  DWORD bytes = sizeof text;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"HostName", RRF_RT_REG_SZ, nullptr, text, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"server one");
  bytes = sizeof text;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Port", RRF_RT_REG_SZ, nullptr, text, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"2000");
  DWORD type = 0;
  std::vector<BYTE> sealed(4096);
  bytes = static_cast<DWORD>(sealed.size());
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Password", RRF_RT_ANY, &type, sealed.data(), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  sealed.resize(bytes);
  const std::wstring clear = L"s3cret pass";
  const BYTE* clearBytes = reinterpret_cast<const BYTE*>(clear.data());
  EXPECT_EQ(std::search(sealed.begin(), sealed.end(), clearBytes, clearBytes + clear.size() * sizeof(wchar_t)),
            sealed.end());

  ASSERT_EQ(manager_->GetProfile(L"<remotedebugprofile>", &profile), S_OK);
  EXPECT_EQ(Text(profile, L"password"), L"s3cret pass");
  EXPECT_EQ(Text(profile, L"UserName"), L"dev");
  EXPECT_EQ(Text(profile, L"Missing"), L"~");
  profile->Release();
}

TEST_F(ProfilesTest, MissingNamesAndProfilesAreRefused) {
  IOclProfile* profile = reinterpret_cast<IOclProfile*>(1);
  EXPECT_EQ(manager_->CreateProfile(L"", &profile), E_INVALIDARG);
  EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(manager_->CreateProfile(L"x", nullptr), E_INVALIDARG);
  EXPECT_EQ(manager_->GetProfile(nullptr, &profile), E_INVALIDARG);
  profile = reinterpret_cast<IOclProfile*>(1);
  EXPECT_EQ(manager_->GetProfile(L"never saved", &profile), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(profile, nullptr);
  ASSERT_EQ(manager_->CreateProfile(L"gone", &profile), S_OK);
  profile->Save(1);
  profile->Release();
  EXPECT_EQ(manager_->DeleteProfile(L"gone"), S_OK);
  EXPECT_EQ(manager_->DeleteProfile(L"gone"), S_FALSE);
}

}  // namespace
