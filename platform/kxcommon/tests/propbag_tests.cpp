#include "kxcommon/kc_propbag.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Bag {
  Bag() { EXPECT_EQ(KcPropBagCreate(&p), S_OK); }
  ~Bag() {
    if (p) p->Release();
  }
  IKcPropBag* operator->() const { return p; }
  IKcPropBag* p = nullptr;
};

std::wstring valueOf(const Bag& bag, const wchar_t* key) {
  const wchar_t* value = nullptr;
  return bag->GetValue(key, &value) == S_OK ? value : L"<absent>";
}

TEST(PropBag, SetsFindsReplacesAndRemoves) {
  Bag bag;
  EXPECT_EQ(bag->SetValue(L"GV_RightTrim", nullptr), S_OK);
  EXPECT_EQ(bag->SetValue(L"service", L"gridvale"), S_OK);
  EXPECT_EQ(bag->SetValue(L"Service", L"other"), S_OK);  // keys are exact
  EXPECT_EQ(bag->SetValue(L"service", L"menu"), S_OK);
  int count = 0;
  EXPECT_EQ(bag->GetCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(valueOf(bag, L"service"), L"menu");
  EXPECT_EQ(valueOf(bag, L"Service"), L"other");
  EXPECT_EQ(valueOf(bag, L"GV_RightTrim"), L"");
  EXPECT_EQ(bag->HasKey(L"GV_RightTrim"), S_OK);
  EXPECT_EQ(bag->HasKey(L"GV_LeftTrim"), S_FALSE);
  const wchar_t* value = L"x";
  EXPECT_EQ(bag->GetValue(L"GV_LeftTrim", &value), KC_E_NOTFOUND);
  EXPECT_EQ(value, nullptr);

  const wchar_t* key = nullptr;
  EXPECT_EQ(bag->GetKeyAt(0, &key), S_OK);
  EXPECT_STREQ(key, L"GV_RightTrim");
  EXPECT_EQ(bag->GetKeyAt(2, &key), S_OK);
  EXPECT_STREQ(key, L"service");

  EXPECT_EQ(bag->Remove(L"Service"), S_OK);
  EXPECT_EQ(bag->Remove(L"Service"), S_FALSE);
  EXPECT_EQ(bag->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST(PropBag, BadArgumentsAreRefused) {
  Bag bag;
  const wchar_t* text = nullptr;
  EXPECT_EQ(bag->SetValue(nullptr, L"v"), E_INVALIDARG);
  EXPECT_EQ(bag->SetValue(L"", L"v"), E_INVALIDARG);
  EXPECT_EQ(bag->Remove(nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->HasKey(nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->GetValue(nullptr, &text), E_INVALIDARG);
  EXPECT_EQ(bag->GetValue(L"k", nullptr), E_POINTER);
  EXPECT_EQ(bag->GetCount(nullptr), E_POINTER);
  EXPECT_EQ(bag->GetKeyAt(0, &text), E_INVALIDARG);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(bag->GetKeyAt(-1, &text), E_INVALIDARG);
  EXPECT_EQ(KcPropBagCreate(nullptr), E_POINTER);
}

TEST(PropBag, IsReferenceCounted) {
  IKcPropBag* bag = nullptr;
  ASSERT_EQ(KcPropBagCreate(&bag), S_OK);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(bag->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  void* none = &unknown;
  EXPECT_EQ(bag->QueryInterface(IID_IKcString, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(bag->Release(), 1u);
  EXPECT_EQ(unknown->Release(), 0u);
}

}  // namespace
