// The host's table of browser services (entries by category and name, their service ids and
// creation functions) and service objects by class id.
#include <windows.h>

#include <gtest/gtest.h>

#include "kxsystem.h"

namespace {

constexpr IID kService = {0x5a1c0e11, 0x2b3d, 0x4c5e, {0x8f, 0x60, 0x71, 0x82, 0x93, 0xa4, 0xb5, 0xc6}};
constexpr IID kOther = {0x5a1c0e12, 0x2b3d, 0x4c5e, {0x8f, 0x60, 0x71, 0x82, 0x93, 0xa4, 0xb5, 0xc6}};

int g_created = 0;

HRESULT WINAPI CreateFirst(IUnknown*, REFIID, void** out) {
  g_created = 1;
  *out = nullptr;
  return S_FALSE;
}

HRESULT WINAPI CreateSecond(IUnknown*, REFIID, void** out) {
  g_created = 2;
  *out = nullptr;
  return S_FALSE;
}

class BrowserServices : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(context_->services->QueryService(IID_ISyBrowserServices, reinterpret_cast<void**>(&table_)), S_OK);
  }
  void TearDown() override {
    if (table_) table_->Release();
    KxsHostDestroy();
  }
  SyIdeContext* context_ = nullptr;
  ISyBrowserServices* table_ = nullptr;
};

TEST_F(BrowserServices, EntriesByCategoryAndName) {
  ASSERT_EQ(SyAddBrowserService(L"Browser", L"test", &kService, CreateFirst), 1);
  IID id{};
  EXPECT_EQ(table_->GetServiceId(L"browser", L"TEST", &id), S_OK);
  EXPECT_TRUE(IsEqualIID(id, kService));
  SyCreateServiceFn create = nullptr;
  ASSERT_EQ(table_->GetFunction(kService, L"CreateFunc", &create), S_OK);
  void* made = nullptr;
  EXPECT_EQ(create(nullptr, IID_IUnknown, &made), S_FALSE);
  EXPECT_EQ(g_created, 1);
  // An entry of the same category and name is replaced; the table's own addition works too.
  ASSERT_EQ(table_->AddService(L"Browser", L"test", kOther, CreateSecond), S_OK);
  EXPECT_EQ(table_->GetServiceId(L"Browser", L"test", &id), S_OK);
  EXPECT_TRUE(IsEqualIID(id, kOther));
  EXPECT_EQ(table_->GetFunction(kService, L"CreateFunc", &create), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(create, nullptr);
  ASSERT_EQ(table_->GetFunction(kOther, L"CreateFunc", &create), S_OK);
  create(nullptr, IID_IUnknown, &made);
  EXPECT_EQ(g_created, 2);
  // Unknown names and values, null arguments.
  EXPECT_EQ(table_->GetServiceId(L"Browser", L"nothing", &id), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(table_->GetServiceId(L"Other", L"test", &id), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(table_->GetFunction(kOther, L"DeleteFunc", &create), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(table_->GetServiceId(nullptr, L"test", &id), E_INVALIDARG);
  EXPECT_EQ(table_->GetFunction(kOther, nullptr, &create), E_INVALIDARG);
  EXPECT_EQ(SyAddBrowserService(L"Browser", L"x", nullptr, CreateFirst), 0);
  EXPECT_EQ(SyAddBrowserService(L"Browser", L"x", &kService, nullptr), 0);
}

TEST_F(BrowserServices, ServiceObjectsByClassId) {
  // The host's service registered under the class id comes first.
  ISyNotify* notify = nullptr;
  EXPECT_EQ(SyCreateServiceObject(context_->services, &IID_ISyNotify, IID_ISyNotify, reinterpret_cast<void**>(&notify)),
            S_OK);
  ASSERT_NE(notify, nullptr);
  notify->Release();
  // Neither a service nor a registered class.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_LT(SyCreateServiceObject(context_->services, &kService, IID_IUnknown, &none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(SyCreateServiceObject(context_->services, nullptr, IID_IUnknown, &none), E_INVALIDARG);
  EXPECT_EQ(SyCreateServiceObject(nullptr, &kService, IID_IUnknown, nullptr), E_INVALIDARG);
}

}  // namespace
