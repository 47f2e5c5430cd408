// The password scrambler, the source extension finder and generator registration.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "kxframework/kxg_helpers.h"
#include "kxframework/kxg_heap.h"

namespace {

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"";
  return value;
}

KXIString* Make(const std::wstring& text) {
  KXIString* made = nullptr;
  CreateKXIString(text.c_str(), &made);
  return made;
}

TEST(Scrambler, RoundTripsTextsOfCharacters32To255AndNeverWritesControlCharacters) {
  std::mt19937 random(94);
  std::uniform_int_distribution<int> code(32, 255);
  std::vector<std::wstring> texts = {L"", L"secret", std::wstring(20, L'\xFF'), std::wstring(20, L' ')};
  for (int i = 0; i < 50; ++i) {
    std::wstring text;
    for (int j = 0; j < 20; ++j) text += static_cast<wchar_t>(code(random));
    texts.push_back(text);
  }
  for (const std::wstring& text : texts) {
    KXIString* source = Make(text);
    KXIString* scrambled = nullptr;
    ASSERT_EQ(ScrambleText(source, &scrambled), 0);
    const std::wstring written = TextOf(scrambled);
    // The source itself holds the scrambled form now.
    EXPECT_EQ(TextOf(source), written);
    ASSERT_EQ(written.size(), text.size());
    for (wchar_t c : written) {
      EXPECT_GE(c, 32);
      EXPECT_LE(c, 255);
    }
    if (text.size() > 3) {
      EXPECT_NE(written, text);
    }
    KXIString* plain = nullptr;
    ASSERT_EQ(UnscrambleText(source, &plain), 0);
    EXPECT_EQ(TextOf(plain), text);
    EXPECT_EQ(TextOf(source), text);
    source->Release();
    scrambled->Release();
    plain->Release();
  }
}

TEST(Scrambler, RefusesTextsItCouldNotGiveBackAndLeavesThemAlone) {
  const std::wstring refused[] = {L"tab\there", std::wstring(1, L'\x01') + L"x", L"line\n", L"\x100wide",
                                  L"euro\x20AC"};
  for (const std::wstring& text : refused) {
    KXIString* source = Make(text);
    KXIString* result = reinterpret_cast<KXIString*>(1);
    EXPECT_EQ(ScrambleText(source, &result), KXG_FAIL);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TextOf(source), text);
    EXPECT_EQ(UnscrambleText(source, &result), KXG_FAIL);
    EXPECT_EQ(TextOf(source), text);
    source->Release();
  }
  KXIString* result = nullptr;
  EXPECT_EQ(ScrambleText(nullptr, &result), KXG_FAIL);
  KXIString* source = Make(L"x");
  EXPECT_EQ(ScrambleText(source, nullptr), KXG_FAIL);
  EXPECT_EQ(TextOf(source), L"x");
  source->Release();
}

TEST(SourceExtension, FindsADotSrAndOneLetterBeforeASpaceOrTheEnd) {
  struct Case {
    const wchar_t* text;
    int position;  // -1: none
  };
  const Case cases[] = {
      {L"n_order.sru", 7}, {L"n_order.srw other", 7}, {L"a.srx\tb", 1}, {L"x.sr", -1},  {L"x.srux", -1}, {L"x.sr1", -1},
      {L".srj", 0},        {L"a.srab c.srd", 8},      {L"", -1},        {L"x.SRU", -1}, {L"x.sru\n", 1},
  };
  for (const Case& c : cases) {
    const wchar_t* found = FindSourceExtension(c.text);
    EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.position) << c.text;
  }
  EXPECT_EQ(FindSourceExtension(nullptr), nullptr);
}

TEST(Registration, RegistersAndUnregistersThroughTheRunTimesRegistry) {
  const std::wstring root = L"Software\\KxTests\\kxframework_" + std::to_wstring(GetCurrentProcessId());
  RtSetRegistryRoot(root.c_str());
  const GUID id = {0x1A2B3C4D, 0x0094, 0x4006, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
  KXIString* module = Make(L"C:\\generators\\kxtestgen.dll");
  EXPECT_EQ(RegisterGenerator(id, 3, module), 0);
  KXIGeneratorRegistry* registry = nullptr;
  ASSERT_EQ(LoadGeneratorRegistry(&registry), 0);
  ASSERT_NE(registry, nullptr);
  KXIString* found = nullptr;
  ASSERT_EQ(registry->GetModule(id, &found), 0);
  EXPECT_EQ(TextOf(found), L"C:\\generators\\kxtestgen.dll");
  found->Release();
  EXPECT_EQ(UnregisterGenerator(id), 0);
  found = nullptr;
  EXPECT_EQ(registry->GetModule(id, &found), KXG_FAIL);
  registry->Release();
  // A null module is the registry's refusal, handed on.
  EXPECT_EQ(RegisterGenerator(id, 0, nullptr), KXG_FAIL);
  EXPECT_EQ(LoadGeneratorRegistry(nullptr), KXG_FAIL);
  module->Release();
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  RtSetRegistryRoot(nullptr);
}

}  // namespace
