// Named-value sets through kxcommon's exports: names without regard to letter case, a
// value set again replaced, the order of first setting through Enumerate, numbers, edit
// formats, deletion and the references they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_propset.h"

namespace {

IKcString* Text(const wchar_t* text) {
  IKcString* object = nullptr;
  EXPECT_EQ(KcStringCreate(text, &object), S_OK);
  return object;
}

std::wstring TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  object->GetText(&text);
  return text;
}

// The value (or edit format) of a name, "<none>" when the set has none.
std::wstring Get(IKX_PropertySet* set, const wchar_t* name, bool format = false) {
  IKcString* key = Text(name);
  IKcString* value = nullptr;
  const HRESULT found = format ? set->GetPropertyEditFormat(key, &value) : set->GetPropertyAsString(key, &value);
  key->Release();
  if (FAILED(found)) {
    EXPECT_EQ(value, nullptr);
    return L"<none>";
  }
  std::wstring result = TextOf(value);
  value->Release();
  return result;
}

HRESULT Put(IKX_PropertySet* set, const wchar_t* name, const wchar_t* value, bool format = false) {
  IKcString* key = Text(name);
  IKcString* text = Text(value);
  const HRESULT status = format ? set->SetPropertyEditFormat(key, text) : set->SetPropertyAsString(key, text);
  key->Release();
  text->Release();  // the set keeps its own reference
  return status;
}

std::vector<std::wstring> Names(IKX_PropertySet* set) {
  std::vector<std::wstring> names;
  IEnumUnknown* walk = nullptr;
  EXPECT_EQ(set->Enumerate(&walk), S_OK);
  IUnknown* name = nullptr;
  while (walk->Next(1, &name, nullptr) == S_OK) {
    names.push_back(TextOf(static_cast<IKcString*>(name)));
    name->Release();
  }
  EXPECT_EQ(walk->Release(), 0u);
  return names;
}

class PropertySetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KcPropertyBagCreate(&set_), S_OK); }
  void TearDown() override { EXPECT_EQ(set_->Release(), 0u); }
  IKX_PropertySet* set_ = nullptr;
};

TEST_F(PropertySetTest, NamesValuesAndOrder) {
  Put(set_, L"ServerName", L"one");
  Put(set_, L"Port", L"8080");
  Put(set_, L"servername", L"two");  // the same name: the value is replaced
  EXPECT_EQ(Get(set_, L"SERVERNAME"), L"two");
  EXPECT_EQ(Get(set_, L"Port"), L"8080");
  EXPECT_EQ(Get(set_, L"Missing"), L"<none>");
  // The first spelling and the first place stay.
  EXPECT_EQ(Names(set_), (std::vector<std::wstring>{L"ServerName", L"Port"}));
  EXPECT_EQ(set_->SetPropertyAsString(nullptr, nullptr), E_INVALIDARG);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(set_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  EXPECT_EQ(KcPropertyBagCreate(nullptr), E_POINTER);
}

TEST_F(PropertySetTest, EnumerationIsTheSetWhenAsked) {
  Put(set_, L"a", L"1");
  Put(set_, L"b", L"2");
  IEnumUnknown* walk = nullptr;
  ASSERT_EQ(set_->Enumerate(&walk), S_OK);
  Put(set_, L"c", L"3");  // a later name is not in an earlier walk
  IKcString* key = Text(L"A");
  EXPECT_EQ(set_->DeleteProperty(key), S_OK);
  key->Release();
  IUnknown* names[3] = {};
  ULONG fetched = 9;
  EXPECT_EQ(walk->Next(3, names, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(TextOf(static_cast<IKcString*>(names[0])), L"a");  // still held by the walk
  EXPECT_EQ(TextOf(static_cast<IKcString*>(names[1])), L"b");
  names[0]->Release();
  names[1]->Release();
  EXPECT_EQ(walk->Reset(), S_OK);
  EXPECT_EQ(walk->Skip(3), S_FALSE);
  EXPECT_EQ(walk->Next(1, names, nullptr), S_FALSE);
  walk->Release();
  EXPECT_EQ(Names(set_), (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(set_->Enumerate(nullptr), E_POINTER);
}

TEST_F(PropertySetTest, NumbersAreDecimalText) {
  IKcString* key = Text(L"Count");
  EXPECT_EQ(set_->SetPropertyAsLong(key, -2147483647 - 1), S_OK);
  EXPECT_EQ(Get(set_, L"count"), L"-2147483648");
  int32_t number = 0;
  EXPECT_EQ(set_->GetPropertyAsLong(key, &number), S_OK);
  EXPECT_EQ(number, -2147483647 - 1);
  const struct {
    const wchar_t* text;
    HRESULT status;
    int32_t number;
  } cases[] = {{L"42", S_OK, 42},          {L"+7", S_OK, 7},    {L"-0", S_OK, 0},   {L"2147483647", S_OK, 2147483647},
               {L"2147483648", E_FAIL, 0}, {L"12x", E_FAIL, 0}, {L" 5", E_FAIL, 0}, {L"", E_FAIL, 0},
               {L"-", E_FAIL, 0}};
  for (const auto& row : cases) {
    Put(set_, L"Count", row.text);
    number = -1;
    EXPECT_EQ(set_->GetPropertyAsLong(key, &number), row.status) << testing::PrintToString(std::wstring(row.text));
    EXPECT_EQ(number, row.status == S_OK ? row.number : -1);
  }
  key->Release();
  key = Text(L"Missing");
  EXPECT_EQ(set_->GetPropertyAsLong(key, &number), E_FAIL);
  EXPECT_EQ(set_->GetPropertyAsLong(key, nullptr), E_POINTER);
  key->Release();
}

TEST_F(PropertySetTest, EditFormatsAreKeptApartFromValues) {
  EXPECT_EQ(Put(set_, L"Width", L"style=number;tab=General", true), S_OK);
  EXPECT_EQ(Get(set_, L"width", true), L"style=number;tab=General");
  EXPECT_EQ(Get(set_, L"Width"), L"<none>");  // a format alone is no value
  EXPECT_TRUE(Names(set_).empty());
  Put(set_, L"Width", L"120");
  EXPECT_EQ(Get(set_, L"Width", true), L"style=number;tab=General");
  EXPECT_EQ(Names(set_), std::vector<std::wstring>{L"Width"});
  EXPECT_EQ(Get(set_, L"Height", true), L"<none>");
  // Deleting a name drops its value and its format; deleting it again fails.
  IKcString* key = Text(L"WIDTH");
  EXPECT_EQ(set_->DeleteProperty(key), S_OK);
  EXPECT_EQ(set_->DeleteProperty(key), E_FAIL);
  key->Release();
  EXPECT_EQ(Get(set_, L"Width", true), L"<none>");
  EXPECT_EQ(Get(set_, L"Width"), L"<none>");
  EXPECT_EQ(set_->DeleteProperty(nullptr), E_INVALIDARG);
  EXPECT_EQ(set_->SetPropertyEditFormat(nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
