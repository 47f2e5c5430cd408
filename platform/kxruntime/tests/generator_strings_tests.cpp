// The generator family's string objects: made from a whole text or part of one, and
// every slot's answer before and after the text changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxruntime/rt_generator.h"

namespace {

std::wstring TextOf(KXIString* s) {
  const wchar_t* text = nullptr;
  EXPECT_EQ(s->GetText(&text), S_OK);
  return text ? text : L"<null>";
}

uint32_t LengthOf(KXIString* s) {
  uint32_t length = 99;
  EXPECT_EQ(s->GetLength(&length), S_OK);
  return length;
}

TEST(GeneratorStrings, MadeFromAPartOfAText) {
  struct Case {
    const wchar_t* text;
    uint32_t length;
    const wchar_t* made;
  } cases[] = {
      {L"component", 4, L"comp"}, {L"component", 0, L""}, {L"ab\0cd", 5, L"ab"},  // up to a zero
      {nullptr, 3, L""},          {L"xyz", 3, L"xyz"},
  };
  for (const Case& c : cases) {
    KXIString* s = nullptr;
    ASSERT_EQ(CreateKXIStringN(c.text, c.length, &s), S_OK);
    EXPECT_EQ(TextOf(s), c.made);
    EXPECT_EQ(LengthOf(s), wcslen(c.made));
    s->Release();
  }
  EXPECT_EQ(CreateKXIStringN(L"x", 1, nullptr), KX_GEN_FAIL);
}

// Strings of every length up to 40 units, made from a part of a text and cloned, read back
// unit for unit.
TEST(GeneratorStrings, TextsOfEveryLengthReadBack) {
  std::wstring all;
  for (int i = 0; i < 40; ++i) all += static_cast<wchar_t>(L'a' + i);
  for (uint32_t n = 0; n <= all.size(); ++n) {
    KXIString* s = nullptr;
    ASSERT_EQ(CreateKXIStringN(all.c_str(), n, &s), S_OK);
    EXPECT_EQ(TextOf(s), all.substr(0, n)) << n;
    EXPECT_EQ(LengthOf(s), n);
    KXIString* copy = nullptr;
    ASSERT_EQ(s->Clone(&copy), S_OK);
    EXPECT_EQ(TextOf(copy), all.substr(0, n)) << n;
    copy->Release();
    s->Release();
  }
}

TEST(GeneratorStrings, EverySlotAnswersBeforeAndAfterAChange) {
  KXIString* s = nullptr;
  ASSERT_EQ(CreateKXIString(L"Order", &s), S_OK);
  int value = -2;
  EXPECT_EQ(s->IsEmpty(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(s->Find(L"der", &value), S_OK);
  EXPECT_EQ(value, 2);

  // Appending keeps the first text and grows past the room it was made with.
  const std::wstring tail(300, L'x');
  ASSERT_EQ(s->Append(L"s"), S_OK);
  ASSERT_EQ(s->Append(tail.c_str()), S_OK);
  EXPECT_EQ(TextOf(s), L"Orders" + tail);
  EXPECT_EQ(LengthOf(s), 306u);
  // Its own text appended to itself.
  const wchar_t* own = nullptr;
  ASSERT_EQ(s->SetText(L"ab"), S_OK);
  ASSERT_EQ(s->GetText(&own), S_OK);
  ASSERT_EQ(s->Append(own), S_OK);
  EXPECT_EQ(TextOf(s), L"abab");

  KXIString* copy = nullptr;
  ASSERT_EQ(s->Clone(&copy), S_OK);
  ASSERT_EQ(s->SetText(nullptr), S_OK);
  EXPECT_EQ(TextOf(s), L"");
  EXPECT_EQ(s->IsEmpty(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(TextOf(copy), L"abab");  // the clone keeps its own text
  EXPECT_EQ(copy->Find(L"zz", &value), S_OK);
  EXPECT_EQ(value, -1);

  KXIString* upper = nullptr;
  ASSERT_EQ(CreateKXIString(L"ABAB", &upper), S_OK);
  EXPECT_EQ(copy->CompareNoCase(upper, &value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(copy->Compare(upper, &value), S_OK);
  EXPECT_GT(value, 0);
  EXPECT_EQ(copy->Compare(nullptr, &value), KX_GEN_FAIL);

  // A copy made from a changed string holds the changed text.
  ASSERT_EQ(upper->Append(L"!"), S_OK);
  KXIString* again = nullptr;
  ASSERT_EQ(upper->Clone(&again), S_OK);
  EXPECT_EQ(TextOf(again), L"ABAB!");

  for (KXIString* each : {s, copy, upper, again}) EXPECT_EQ(each->Release(), 0u);
}

// A dropped string's block serves the next string of its size, which holds its own text,
// also when the string dropped had moved its text out of the block.
TEST(GeneratorStrings, ADroppedStringsBlockServesTheNextOfItsSize) {
  for (bool changed : {false, true}) {
    KXIString* first = nullptr;
    ASSERT_EQ(CreateKXIString(L"first text", &first), S_OK);
    if (changed) {
      ASSERT_EQ(first->SetText(std::wstring(300, L'm').c_str()), S_OK);
    }
    void* const block = first;
    EXPECT_EQ(first->Release(), 0u);
    KXIString* next = nullptr;
    ASSERT_EQ(CreateKXIString(L"other text", &next), S_OK);
    EXPECT_EQ(static_cast<void*>(next), block) << changed;
    EXPECT_EQ(TextOf(next), L"other text");
    uint32_t length = 0;
    ASSERT_EQ(next->GetLength(&length), S_OK);
    EXPECT_EQ(length, 10u);
    ASSERT_EQ(next->Append(L" and more"), S_OK);
    EXPECT_EQ(TextOf(next), L"other text and more");
    EXPECT_EQ(next->Release(), 0u);
  }
}

// Strings made and dropped on several threads at once all read back their own text.
TEST(GeneratorStrings, MadeAndDroppedOnSeveralThreads) {
  struct Work {
    static DWORD WINAPI Run(void* arg) {
      const int id = *static_cast<int*>(arg);
      for (int round = 0; round < 200; ++round) {
        std::vector<KXIString*> made;
        for (int i = 0; i < 50; ++i) {
          const std::wstring text = std::to_wstring(id) + L":" + std::wstring(static_cast<size_t>(i), L'q');
          KXIString* s = nullptr;
          if (CreateKXIStringN(text.c_str(), static_cast<uint32_t>(text.size()), &s) != S_OK) return 1;
          made.push_back(s);
        }
        for (int i = 0; i < 50; ++i) {
          const wchar_t* text = nullptr;
          made[i]->GetText(&text);
          if (std::wstring(text) != std::to_wstring(id) + L":" + std::wstring(static_cast<size_t>(i), L'q')) return 2;
          made[i]->Release();
        }
      }
      return 0;
    }
  };
  int ids[4] = {0, 1, 2, 3};
  HANDLE threads[4];
  for (int i = 0; i < 4; ++i) threads[i] = CreateThread(nullptr, 0, Work::Run, &ids[i], 0, nullptr);
  WaitForMultipleObjects(4, threads, TRUE, 30000);
  for (HANDLE thread : threads) {
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(thread);
  }
}

}  // namespace
