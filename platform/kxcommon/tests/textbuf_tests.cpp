/*
 * Exercises the growable text record, the hand-over of its storage to a pool, and the serial
 * counter. A record starts zeroed, gets storage from its first append or reserve, and gives it up
 * through a free or a hand-over to a pool. The tests read its fields directly, and sometimes set
 * them, to pin how pointer, length, capacity and front room relate. The counter is shared by the
 * whole process, so its tests compare differences and never fixed numbers.
 */
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_serial.h"
#include "kxcommon/kc_textbuf.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Built from pointer and length, not from the terminator, so a wrong length shows up here. A
// record without storage reads as an empty text.
std::wstring textOf(const GVTextBuffer& b) { return b.text ? std::wstring(b.text, b.length) : L""; }

TEST(TextBuf, AppendsGrowAndStayTerminated) {
  GVTextBuffer b{};
  EXPECT_EQ(KcTextBufAppend(&b, L"<TD>", -1), KC_TEXTBUF_OK);
  // An explicit length takes just that many characters, here three of six; -1 measures up to the
  // terminator.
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
  // The two agree only if the terminator stands directly after the last character and no null
  // character lies inside the text.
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
  // Only the length changes, so the old characters stay in the storage. The next append has to
  // write its own terminator, or L"x" over L"abc" would read as L"xbc".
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
  // 4 characters of L"kept" and 199 * 5 more make 999, which with the terminator fills exactly the
  // 1000 asked for.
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
  // Two characters doubled eight times: 2 * 256 = 512.
  EXPECT_EQ(b.length, 512);
  // The text has to alternate between a and b from end to end, so a piece copied from the wrong
  // offset would bring two equal letters together.
  EXPECT_EQ(textOf(b).find(L"aa"), std::wstring::npos);
  // The source pointer lies inside the buffer's own text. If the append has to grow, the source
  // moves with the storage, and the three characters from position 1 must still arrive as L"bab".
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
  // In order: a negative length, a length that leaves no place for the terminator, a negative
  // capacity, and a length past the capacity.
  const Case cases[] = {{-1, b.capacity}, {b.capacity, b.capacity}, {0, -5}, {b.capacity + 9, b.capacity}};
  for (const Case& c : cases) {
    // This copies the record but shares the storage of b. It must therefore not be freed, and a
    // write through it would show up when the text of b is compared at the end.
    GVTextBuffer bad = b;
    bad.length = c.length;
    bad.capacity = c.capacity;
    EXPECT_EQ(KcTextBufAppend(&bad, L"x", -1), KC_TEXTBUF_EINVAL) << c.length << " " << c.capacity;
    EXPECT_EQ(KcTextBufAppendChar(&bad, L'x'), KC_TEXTBUF_EINVAL);
    EXPECT_EQ(KcTextBufAppendBuf(&b, &bad), KC_TEXTBUF_EINVAL);
  }
  // A length without any storage contradicts itself and is refused as well.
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

TEST(TextBuf, PrependsIntoTheRoomInFrontWithoutMovingTheText) {
  GVTextBuffer b{};
  ASSERT_EQ(KcTextBufAppend(&b, L"<TR>body</TR>", -1), KC_TEXTBUF_OK);
  ASSERT_EQ(KcTextBufReserveFront(&b, 40), KC_TEXTBUF_OK);
  EXPECT_EQ(b.front, 40);
  EXPECT_EQ(textOf(b), L"<TR>body</TR>");
  // Growing now keeps the saved body pointer meaningful: after this, only the prepend could move
  // the text.
  ASSERT_EQ(KcTextBufReserve(&b, 5000), KC_TEXTBUF_OK);
  const wchar_t* body = b.text;
  ASSERT_EQ(KcTextBufPrepend(&b, L"<SCRIPT>head</SCRIPT>", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(b.text + 21, body);  // the body stayed where it was
  // The script text is 21 characters, so 40 - 21 = 19 remain in front.
  EXPECT_EQ(b.front, 19);
  EXPECT_EQ(textOf(b), L"<SCRIPT>head</SCRIPT><TR>body</TR>");
  EXPECT_EQ(b.text[b.length], L'\0');
  // Appends and growth keep the room and the text.
  std::wstring expected = textOf(b);
  for (int i = 0; i < 2000; ++i) {
    const std::wstring piece = L"<TD>" + std::to_wstring(i) + L"</TD>";
    ASSERT_EQ(KcTextBufAppend(&b, piece.c_str(), -1), KC_TEXTBUF_OK);
    expected += piece;
  }
  EXPECT_EQ(b.front, 19);
  EXPECT_EQ(textOf(b), expected);
  // More than the room holds moves the text instead.
  const std::wstring longer(30, L'x');
  // 30 characters do not fit the 19 in front.
  ASSERT_EQ(KcTextBufPrepend(&b, longer.c_str(), 30), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b), longer + expected);
  // Unlike an append, a prepend does not accept a source inside the buffer's own text.
  EXPECT_EQ(KcTextBufPrepend(&b, b.text + 3, 2), KC_TEXTBUF_EINVAL);  // its own text
  EXPECT_EQ(KcTextBufPrepend(&b, nullptr, 2), KC_TEXTBUF_EINVAL);
  EXPECT_EQ(KcTextBufPrepend(&b, nullptr, 0), KC_TEXTBUF_OK);
  b.length = 0;  // emptied for reuse: the room stays
  ASSERT_EQ(KcTextBufAppend(&b, L"again", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b), L"again");
  KcTextBufFree(&b);
  // A freed record is back in its zeroed state, room included, which is why the same one can be
  // used again below.
  EXPECT_EQ(b.front, 0);
  // An empty buffer takes room and a prepended text too.
  ASSERT_EQ(KcTextBufReserveFront(&b, 8), KC_TEXTBUF_OK);
  EXPECT_STREQ(b.text, L"");
  ASSERT_EQ(KcTextBufPrepend(&b, L"abc", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b), L"abc");
  KcTextBufFree(&b);
  ASSERT_EQ(KcTextBufPrepend(&b, L"xyz", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(textOf(b), L"xyz");
  EXPECT_EQ(KcTextBufReserveFront(&b, -1), KC_TEXTBUF_EINVAL);
  KcTextBufFree(&b);
}

TEST(TextBuf, HandsItsTextToAPool) {
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  KcPoolStatsRecord stats{};
  // With room in front the storage becomes the block; without, the text is copied; an
  // odd room leaves the block aligned as its characters are.
  for (int32_t room : {0, 4, 64, 66}) {
    // Each room is tried twice, with a block of the pool itself (null) and with one of the
    // sub-pool.
    for (KCSUBPOOL in : {static_cast<KCSUBPOOL>(nullptr), sub}) {
      GVTextBuffer b{};
      ASSERT_EQ(KcTextBufAppend(&b, L"<TABLE>", -1), KC_TEXTBUF_OK);
      ASSERT_EQ(KcTextBufReserveFront(&b, room), KC_TEXTBUF_OK);
      std::wstring expected(20000, L'r');
      ASSERT_EQ(KcTextBufAppend(&b, expected.c_str(), -1), KC_TEXTBUF_OK);
      // Takes three characters of the room where there is enough, so 64 and 66 reach the hand-over
      // as 61 and 63, and 4 as 1.
      ASSERT_EQ(KcTextBufPrepend(&b, L"<P>", -1), KC_TEXTBUF_OK);
      expected = L"<P><TABLE>" + expected;
      // Kept for comparing addresses only. When the text is copied instead, this storage is no
      // longer the buffer's and must not be read.
      const wchar_t* storage = b.text;
      uint32_t capacity = 0;
      wchar_t* block = KcTextBufToPool(&b, pool, in, &capacity);
      ASSERT_NE(block, nullptr) << room;
      EXPECT_EQ(block == storage, room >= 64) << room;
      EXPECT_EQ(b.text, nullptr);
      EXPECT_EQ(b.length, 0);
      EXPECT_EQ(b.front, 0);
      EXPECT_EQ(std::wstring(block), expected);
      EXPECT_GE(capacity, expected.size() + 1);
      EXPECT_EQ(KcPoolOwns(pool, block), 1);
      // Capacity counts characters and block size counts bytes. The text is 3 + 7 + 20000 = 20010
      // characters, so the capacity is at least 20011.
      EXPECT_GE(KcPoolBlockSize(pool, block), capacity * sizeof(wchar_t));
      // The block grows and shrinks as pool blocks do, its text kept.
      block = static_cast<wchar_t*>(KcPoolRealloc(pool, block, 90000 * sizeof(wchar_t), nullptr));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(std::wstring(block), expected);
      block = static_cast<wchar_t*>(KcPoolRealloc(pool, block, 16 * sizeof(wchar_t), nullptr));
      ASSERT_NE(block, nullptr);
      // Shrinking to 16 characters cuts off the old terminator, so the text is compared by count.
      EXPECT_EQ(std::wstring(block, 10), L"<P><TABLE>");
      if (room == 64) {
        KcPoolFree(pool, block);
        EXPECT_EQ(KcPoolOwns(pool, block), 0);
      }
    }
  }
  // An empty buffer gives an empty text; the sub-pool's close frees its blocks.
  GVTextBuffer empty{};
  wchar_t* none = KcTextBufToPool(&empty, pool, sub, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none, L"");
  EXPECT_EQ(KcTextBufToPool(&empty, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(KcTextBufToPool(nullptr, pool, nullptr, nullptr), nullptr);
  KcSubPoolClose(pool, sub);
  GVTextBuffer closed{};
  ASSERT_EQ(KcTextBufReserveFront(&closed, 64), KC_TEXTBUF_OK);
  ASSERT_EQ(KcTextBufAppend(&closed, L"kept", -1), KC_TEXTBUF_OK);
  EXPECT_EQ(KcTextBufToPool(&closed, pool, sub, nullptr), nullptr);  // a closed sub-pool
  // A refused hand-over leaves the text with the buffer, so the caller still has to free it.
  EXPECT_EQ(textOf(closed), L"kept");
  KcTextBufFree(&closed);
  ASSERT_EQ(KcPoolStats(pool, &stats), 1);
  // Four rooms gave the pool itself four blocks, and the one for room 64 was freed: 4 - 1 = 3.
  // Those of the sub-pool went with its close.
  EXPECT_EQ(stats.count, 3u);  // the blocks of the pool itself, but the one freed
  KcPoolDestroy(pool);
}

TEST(Serial, NumbersAreFreshAcrossThreads) {
  const long first = KcNextSerial();
  EXPECT_GT(first, 0);
  EXPECT_EQ(KcNextSerial(), first + 1);
  constexpr int kThreads = 4, kEach = 2000;
  // Sized before the threads start, and each thread appends to its own list only, so no lock is
  // needed.
  std::vector<std::vector<long>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kEach; ++i) seen[t].push_back(KcNextSerial());
    });
  for (std::thread& t : threads) t.join();
  std::set<long> all;
  for (const auto& list : seen) all.insert(list.begin(), list.end());
  // A set drops duplicates, so it reaches 4 * 2000 = 8000 entries only if no number was given out
  // twice.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_GT(*all.begin(), first + 1);
}

// The result is the last number taken. With before at 10, taking 5 uses up 11 to 15 and returns
// 15, and the next single call gives 16. A count of zero or less returns that 16 again and takes
// nothing, so the next number is 17.
TEST(Serial, TakingSeveralIsTakingThemOneByOne) {
  const long before = KcNextSerial();
  EXPECT_EQ(KcTakeSerials(5), before + 5);
  EXPECT_EQ(KcNextSerial(), before + 6);
  EXPECT_EQ(KcTakeSerials(0), before + 6);  // nothing taken
  EXPECT_EQ(KcTakeSerials(-3), before + 6);
  EXPECT_EQ(KcNextSerial(), before + 7);
}

}  // namespace
