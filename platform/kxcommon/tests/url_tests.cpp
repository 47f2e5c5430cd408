// URL objects through kxcommon's exports: texts read into frozen sets and written back
// (service, path, the other keys in their order, "%XX" escapes), frozen sets that refuse
// every change, editable copies, and texts that are no URL.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_url.h"

namespace {

std::wstring TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return L"<null>";
  return text;
}

IKcString* Text(const wchar_t* text) {
  IKcString* object = nullptr;
  EXPECT_EQ(KcStringCreate(text, &object), S_OK);
  return object;
}

// The set's "KEY=VALUE" pairs in its order, joined by "|".
std::wstring Pairs(IKX_PropertySet* set) {
  std::wstring shown;
  IEnumUnknown* names = nullptr;
  EXPECT_EQ(set->Enumerate(&names), S_OK);
  IUnknown* member = nullptr;
  while (names && names->Next(1, &member, nullptr) == S_OK && member) {
    IKcString* name = nullptr;
    member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name));
    IKcString* value = nullptr;
    set->GetPropertyAsString(name, &value);
    shown += (shown.empty() ? L"" : L"|") + TextOf(name) + L"=" + TextOf(value);
    if (value) value->Release();
    if (name) name->Release();
    member->Release();
    member = nullptr;
  }
  if (names) names->Release();
  return shown;
}

std::wstring Format(IKX_PropertySet* set) {
  IKcString* text = nullptr;
  EXPECT_EQ(KcUrlFormat(set, &text), S_OK);
  const std::wstring shown = TextOf(text);
  if (text) text->Release();
  return shown;
}

struct ParseCase {
  const wchar_t* text;
  const wchar_t* pairs;    // the keys read, in their order
  const wchar_t* written;  // the text written back
};

TEST(Url, TextsReadIntoKeysAndWrittenBack) {
  const ParseCase cases[] = {
      {L"file://", L"service=file", L"file://"},
      {L"file://?type=Computer", L"service=file|type=Computer", L"file://?type=Computer"},
      {L"file:///bogus.kxw?type=Workspace", L"service=file|path=/bogus.kxw|type=Workspace",
       L"file:///bogus.kxw?type=Workspace"},
      {L"file:///Dummy.gvp?type=Gridvale Project", L"service=file|path=/Dummy.gvp|type=Gridvale Project",
       L"file:///Dummy.gvp?type=Gridvale Project"},
      {L"kxl://D:\\Lib\\a.kxl?object=w_main.win&type=Window",
       L"service=kxl|path=D:\\Lib\\a.kxl|object=w_main.win|type=Window",
       L"kxl://D:\\Lib\\a.kxl?object=w_main.win&type=Window"},
      // No "?": the rest is the path; an empty pair and a closing "&" are skipped.
      {L"file://D:\\Work", L"service=file|path=D:\\Work", L"file://D:\\Work"},
      {L"file://?&type=Files&&tag=1&", L"service=file|type=Files|tag=1", L"file://?type=Files&tag=1"},
      // Escapes in keys, path and values read back as the characters and are written again.
      {L"x://a%3Fb%26c?k%3D=v%26w%3D%5B1%5D%25", L"service=x|path=a?b&c|k==v&w=[1]%",
       L"x://a%3Fb%26c?k%3D=v%26w%3D%5B1%5D%25"},
      {L"x://?e=", L"service=x|e=", L"x://?e="},
      // An empty service is no key; a key in the query may set the path.
      {L"://p", L"path=p", L"://p"},
      {L"file://?path=C:\\&type=Drive", L"service=file|path=C:\\|type=Drive", L"file://C:\\?type=Drive"},
      // Non-ASCII and blanks stay as they are; keys keep their letters.
      {L"file://D:\\\u00e9t\u00e9 2?nsName=A b", L"service=file|path=D:\\\u00e9t\u00e9 2|nsName=A b",
       L"file://D:\\\u00e9t\u00e9 2?nsName=A b"},
  };
  for (const ParseCase& c : cases) {
    IKX_PropertySet* url = nullptr;
    ASSERT_EQ(KcUrlParse(c.text, &url), S_OK) << c.text;
    EXPECT_EQ(Pairs(url), c.pairs) << c.text;
    EXPECT_EQ(Format(url), c.written) << c.text;
    // What was written reads back into the same keys.
    IKX_PropertySet* again = nullptr;
    ASSERT_EQ(KcUrlParse(Format(url).c_str(), &again), S_OK);
    EXPECT_EQ(Pairs(again), c.pairs) << c.text;
    again->Release();
    url->Release();
  }
}

TEST(Url, TextsThatAreNoUrlFail) {
  const wchar_t* const texts[] = {L"",       L"file:/x", L"file",       L"x://?novalue", L"x://?=v",
                                  L"x://%4", L"x://%zz", L"x://?k=%G1", L"x://?k=v&=w"};
  for (const wchar_t* text : texts) {
    IKX_PropertySet* url = reinterpret_cast<IKX_PropertySet*>(1);
    EXPECT_EQ(KcUrlParse(text, &url), E_FAIL) << text;
    EXPECT_EQ(url, nullptr) << text;
  }
  IKX_PropertySet* url = nullptr;
  EXPECT_EQ(KcUrlParse(nullptr, &url), E_FAIL);
  EXPECT_EQ(KcUrlParse(L"file://", nullptr), E_POINTER);
  IKcString* text = nullptr;
  EXPECT_EQ(KcUrlFormat(nullptr, &text), E_INVALIDARG);
}

TEST(Url, FrozenSetsRefuseChangesAndCopiesEdit) {
  IKX_PropertySet* url = nullptr;
  ASSERT_EQ(KcUrlParse(L"file://D:\\Work?type=Folders", &url), S_OK);
  IKcString* name = Text(L"type");
  IKcString* value = Text(L"Files");
  EXPECT_EQ(url->SetPropertyAsString(name, value), E_ACCESSDENIED);
  EXPECT_EQ(url->SetPropertyAsLong(name, 3), E_ACCESSDENIED);
  EXPECT_EQ(url->DeleteProperty(name), E_ACCESSDENIED);
  EXPECT_EQ(url->SetPropertyEditFormat(name, value), E_ACCESSDENIED);
  EXPECT_EQ(Pairs(url), L"service=file|path=D:\\Work|type=Folders");

  // Freezing a frozen set gives the set itself.
  IKX_PropertySet* same = nullptr;
  ASSERT_EQ(KcPropBagFreeze(url, &same), S_OK);
  EXPECT_EQ(same, url);
  same->Release();

  IKX_PropertySet* edit = nullptr;
  ASSERT_EQ(KcPropBagEdit(url, &edit), S_OK);
  EXPECT_EQ(edit->SetPropertyAsString(name, value), S_OK);
  IKcString* tag = Text(L"tag");
  IKcString* one = Text(L"1");
  EXPECT_EQ(edit->SetPropertyAsString(tag, one), S_OK);
  IKcString* path = Text(L"PATH");
  EXPECT_EQ(edit->DeleteProperty(path), S_OK);
  IKX_PropertySet* frozen = nullptr;
  ASSERT_EQ(KcPropBagFreeze(edit, &frozen), S_OK);
  // The copy's later changes do not reach the frozen set, nor the first URL.
  EXPECT_EQ(edit->DeleteProperty(tag), S_OK);
  EXPECT_EQ(Format(frozen), L"file://?type=Files&tag=1");
  EXPECT_EQ(Format(url), L"file://D:\\Work?type=Folders");
  int32_t number = 0;
  EXPECT_EQ(frozen->GetPropertyAsLong(tag, &number), S_OK);
  EXPECT_EQ(number, 1);

  // A set the caller gives up is frozen without a copy: it reads and formats as the set,
  // refuses changes, and lives on after the caller's release.
  IKX_PropertySet* owned = nullptr;
  ASSERT_EQ(KcPropBagEdit(url, &owned), S_OK);
  EXPECT_EQ(owned->SetPropertyAsString(tag, one), S_OK);
  IKX_PropertySet* kept = nullptr;
  ASSERT_EQ(KcPropBagFreezeOwned(owned, &kept), S_OK);
  owned->Release();
  EXPECT_EQ(Format(kept), L"file://D:\\Work?type=Folders&tag=1");
  EXPECT_EQ(Pairs(kept), L"service=file|path=D:\\Work|type=Folders|tag=1");
  EXPECT_EQ(kept->SetPropertyAsString(name, value), E_ACCESSDENIED);
  EXPECT_EQ(kept->DeleteProperty(tag), E_ACCESSDENIED);
  IKX_PropertySet* again = nullptr;
  ASSERT_EQ(KcPropBagFreezeOwned(kept, &again), S_OK);
  EXPECT_EQ(again, kept);
  again->Release();
  kept->Release();

  IKX_PropertySet* none = reinterpret_cast<IKX_PropertySet*>(1);
  EXPECT_EQ(KcPropBagFreezeOwned(nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(KcPropBagFreezeOwned(url, nullptr), E_POINTER);
  EXPECT_EQ(KcPropBagEdit(nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(KcPropBagFreeze(nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(KcPropBagEdit(url, nullptr), E_POINTER);
  for (IUnknown* object : std::vector<IUnknown*>{name, value, tag, one, path, edit, frozen, url}) object->Release();
}

// Random texts built from the URL's own characters: each one reads into a set that writes
// a text reading back into the same keys, or fails with E_FAIL.
TEST(Url, FuzzTextsGiveAResultOrFail) {
  std::mt19937 random(1234);
  const std::wstring alphabet = L":/?&=%[]ab09F\\ .\u00e9";
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    if (round % 3 == 0) text = L"s://" + text;
    IKX_PropertySet* url = nullptr;
    const HRESULT result = KcUrlParse(text.c_str(), &url);
    if (FAILED(result)) {
      EXPECT_EQ(result, E_FAIL) << text;
      EXPECT_EQ(url, nullptr);
      continue;
    }
    IKX_PropertySet* again = nullptr;
    ASSERT_EQ(KcUrlParse(Format(url).c_str(), &again), S_OK) << text;
    EXPECT_EQ(Pairs(again), Pairs(url)) << text;
    again->Release();
    url->Release();
  }
}

}  // namespace
