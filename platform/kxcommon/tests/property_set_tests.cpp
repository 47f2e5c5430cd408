// Named-value sets through kxcommon's exports: names without regard to letter case, a
// value set again replaced, the order of first setting, and the references they keep.
#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_propset.h"

namespace {

IKcString* Text(const wchar_t* text) {
  IKcString* object = nullptr;
  EXPECT_EQ(KcStringCreate(text, &object), S_OK);
  return object;
}

std::wstring Get(IKX_PropertySet* set, const wchar_t* name) {
  IKcString* key = Text(name);
  IKcString* value = nullptr;
  const HRESULT found = set->GetPropertyAsString(key, &value);
  key->Release();
  if (found != S_OK) return L"<none>";
  const wchar_t* text = nullptr;
  value->GetText(&text);
  std::wstring result = text;
  value->Release();
  return result;
}

void Put(IKX_PropertySet* set, const wchar_t* name, const wchar_t* value) {
  IKcString* key = Text(name);
  IKcString* text = Text(value);
  EXPECT_EQ(set->SetPropertyAsString(key, text), S_OK);
  key->Release();
  text->Release();  // the set keeps its own reference
}

TEST(PropertySetTest, NamesValuesAndOrder) {
  IKX_PropertySet* set = nullptr;
  ASSERT_EQ(KcCreatePropertySet(&set), S_OK);
  Put(set, L"ServerName", L"one");
  Put(set, L"Port", L"8080");
  Put(set, L"servername", L"two");  // the same name: the value is replaced
  EXPECT_EQ(Get(set, L"SERVERNAME"), L"two");
  EXPECT_EQ(Get(set, L"Port"), L"8080");
  EXPECT_EQ(Get(set, L"Missing"), L"<none>");
  int count = 0;
  ASSERT_EQ(set->GetCount(&count), S_OK);
  ASSERT_EQ(count, 2);
  IKcString* name = nullptr;
  ASSERT_EQ(set->GetNameAt(0, &name), S_OK);
  const wchar_t* text = nullptr;
  name->GetText(&text);
  EXPECT_STREQ(text, L"ServerName");  // the first spelling stays
  name->Release();
  EXPECT_EQ(set->GetNameAt(2, &name), E_INVALIDARG);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(set->SetPropertyAsString(nullptr, nullptr), E_INVALIDARG);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(set->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  EXPECT_EQ(set->Release(), 0u);
  EXPECT_EQ(KcCreatePropertySet(nullptr), E_POINTER);
}

}  // namespace
