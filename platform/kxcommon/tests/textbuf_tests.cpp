#include "kxcommon/kc_serial.h"
#include "kxcommon/kc_textbuf.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring textOf(const GVTextBuffer& b) { return b.text ? std::wstring(b.text, b.length) : L""; }

TEST(TextBuf, AppendsGrowAndStayTerminated) {
  GVTextBuffer b{};
  EXPECT_EQ(KcTextBufAppend(&b, L"<TD>", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(KcTextBufAppend(&b, L"abcdef", 3), KC_TEXTBUF_OK);
  EXPECT_EQ(KcTextBufAppendChar(&b, L'\x2028'), KC_TEXTBUF_OK);
  EXPECT_EQ(KcTextBufAppend(&b, nullptr, 0), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b), L"<TD>abc\x2028");
  EXPECT_EQ(b.text[b.length], L'\0');
  // Many appends: the text grows past several reallocations intact.
  std::wstring expected = textOf(b);
  for (int i = 0; i < 5000; ++i) {
    const std::wstring piece = std::to_wstring(i) + L"\r\n";
    ASSERT_EQ(KcTextBufAppend(&b, piece.c_str(), static_cast<int>(piece.size())), KC_TEXTBUF_OK);
    expected += piece;
  }
  EXPECT_EQ(textOf(b), expected);
  EXPECT_EQ(wcslen(b.text), static_cast<size_t>(b.length));
  KcTextBufFree(&b);
  EXPECT_EQ(b.text, nullptr);
  EXPECT_EQ(b.length, 0);
  EXPECT_EQ(b.capacity, 0);
}

TEST(TextBuf, ClearAndLengthZeroKeepTheStorage) {
  GVTextBuffer b{};
  ASSERT_EQ(KcTextBufAppend(&b, L"first text", -1), KC_TEXTBUF_OK);
  wchar_t* storage = b.text;
  KcTextBufClear(&b);
  EXPECT_EQ(b.text, storage);
  EXPECT_EQ(b.length, 0);
  EXPECT_STREQ(b.text, L"");
  ASSERT_EQ(KcTextBufAppend(&b, L"abc", -1), KC_TEXTBUF_OK);
  b.length = 0;  // how the writers empty a buffer for reuse
  ASSERT_EQ(KcTextBufAppend(&b, L"x", -1), KC_TEXTBUF_OK);
  EXPECT_STREQ(b.text, L"x");
  EXPECT_EQ(b.text, storage);
  KcTextBufFree(&b);
  KcTextBufClear(&b);  // an empty record stays empty
  KcTextBufClear(nullptr);
  KcTextBufFree(nullptr);
}

TEST(TextBuf, AReservedBufferTakesItsTextWithoutMoving) {
  GVTextBuffer b{};
  ASSERT_EQ(KcTextBufReserve(&b, 1000), KC_TEXTBUF_OK);
  EXPECT_STREQ(b.text, L"");
  ASSERT_EQ(KcTextBufAppend(&b, L"kept", -1), KC_TEXTBUF_OK);
  wchar_t* storage = b.text;
  for (int i = 0; i < 199; ++i) ASSERT_EQ(KcTextBufAppend(&b, L"12345", 5), KC_TEXTBUF_OK);
  EXPECT_EQ(b.text, storage);
  EXPECT_EQ(b.length, 999);
  ASSERT_EQ(KcTextBufReserve(&b, 10), KC_TEXTBUF_OK);  // room enough already: nothing changes
  EXPECT_EQ(b.text, storage);
  EXPECT_EQ(std::wstring(b.text, 4), L"kept");
  EXPECT_EQ(KcTextBufReserve(&b, -1), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufReserve(nullptr, 10), KC_TEXTBUF_EINVAL);
  KcTextBufFree(&b);
}

TEST(TextBuf, AppendsFromItself) {
  GVTextBuffer b{};
  ASSERT_EQ(KcTextBufAppend(&b, L"ab", -1), KC_TEXTBUF_OK);
  // Doubling forces the storage to move while the source lies in it.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(KcTextBufAppendBuf(&b, &b), KC_TEXTBUF_OK);
  EXPECT_EQ(b.length, 512);
  EXPECT_EQ(textOf(b).find(L"aa"), std::wstring::npos);
  ASSERT_EQ(KcTextBufAppend(&b, b.text + 1, 3), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b).substr(512), L"bab");

  GVTextBuffer other{};
  ASSERT_EQ(KcTextBufAppendBuf(&other, &b), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(other), textOf(b));
  GVTextBuffer empty{};
  EXPECT_EQ(KcTextBufAppendBuf(&other, &empty), KC_TEXTBUF_OK);
  EXPECT_EQ(other.length, b.length);
  KcTextBufFree(&other);
  KcTextBufFree(&b);
}

TEST(TextBuf, BadRecordsAreRefusedAndLeftAlone) {
  GVTextBuffer b{};
  ASSERT_EQ(KcTextBufAppend(&b, L"abc", -1), KC_TEXTBUF_OK);
  struct Case {
    int32_t length, capacity;
  };
  const Case cases[] = {{-1, b.capacity}, {b.capacity, b.capacity}, {0, -5}, {b.capacity + 9, b.capacity}};
  for (const Case& c : cases) {
    GVTextBuffer bad = b;
    bad.length = c.length;
    bad.capacity = c.capacity;
    EXPECT_EQ(KcTextBufAppend(&bad, L"x", -1), KC_TEXTBUF_EINVAL) << c.length << " " << c.capacity;
    EXPECT_EQ(KcTextBufAppendChar(&bad, L'x'), KC_TEXTBUF_EINVAL);
    EXPECT_EQ(KcTextBufAppendBuf(&b, &bad), KC_TEXTBUF_EINVAL);
  }
  GVTextBuffer noText{};
  noText.length = 3;
  EXPECT_EQ(KcTextBufAppend(&noText, L"x", -1), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufAppend(nullptr, L"x", -1), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufAppendChar(nullptr, L'x'), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufAppendBuf(&b, nullptr), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufAppend(&b, nullptr, 4), KC_TEXTBUF_EINVAL);
  EXPECT_STREQ(b.text, L"abc");
  EXPECT_EQ(b.length, 3);
  KcTextBufFree(&b);
}

TEST(Serial, NumbersAreFreshAcrossThreads) {
  const long first = KcNextSerial();
  EXPECT_GT(first, 0);
  EXPECT_EQ(KcNextSerial(), first + 1);
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<long>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kEach; ++i) seen[t].push_back(KcNextSerial());
    });
  for (std::thread& t : threads) t.join();
  std::set<long> all;
  for (const auto& list : seen) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_GT(*all.begin(), first + 1);
}

}  // namespace
