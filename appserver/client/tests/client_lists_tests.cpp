// The client's text conversions, its multibyte name list and the ORB-memory string list.
#include <gtest/gtest.h>
#include <oclorb/oclorb.h>

#include <string>

#include <kxcommon/kc_pool.h>

#include "kxoclclient/kxg_client_lists.h"

namespace {

// Fixes the contract of both conversions: the length leaves out the terminator, and a result of 0
// needs the pointer to tell an empty text from a null one.
TEST(ClientConversions, CopiesAreTerminatedAndMeasuredWithoutTheTerminator) {
  wchar_t* wide = nullptr;
  EXPECT_EQ(DupAsWide(&wide, "abc"), 3);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[3], 0);
  EXPECT_STREQ(wide, L"abc");
  KcDelete(wide);

  // An empty source gives an empty copy, not null.
  EXPECT_EQ(DupAsWide(&wide, ""), 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], 0);
  KcDelete(wide);
  // The pointer starts as a non-null dummy, so the null below proves that the function wrote it.
  wide = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(DupAsWide(&wide, nullptr), 0);
  EXPECT_EQ(wide, nullptr);

  char* bytes = nullptr;
  EXPECT_EQ(DupAsMultiByte(&bytes, L"server-1"), 8);
  ASSERT_NE(bytes, nullptr);
  EXPECT_STREQ(bytes, "server-1");
  KcDelete(bytes);
  EXPECT_EQ(DupAsMultiByte(&bytes, L""), 0);
  ASSERT_NE(bytes, nullptr);
  EXPECT_STREQ(bytes, "");
  KcDelete(bytes);
  bytes = reinterpret_cast<char*>(1);
  EXPECT_EQ(DupAsMultiByte(&bytes, nullptr), 0);
  EXPECT_EQ(bytes, nullptr);
}

// Needs an ANSI code page that holds these accented letters, since a character without a
// counterpart would not come back.
TEST(ClientConversions, TextsRoundTripThroughTheCodePage) {
  const std::wstring text = L"Gr\u00fc\u00dfe caf\u00e9";
  char* bytes = nullptr;
  const int n = DupAsMultiByte(&bytes, text.c_str());
  ASSERT_NE(bytes, nullptr);
  // Compared with the byte length, not with text.size(), because a code page may use more than one
  // byte for a character.
  EXPECT_EQ(n, static_cast<int>(strlen(bytes)));
  wchar_t* back = nullptr;
  EXPECT_EQ(DupAsWide(&back, bytes), static_cast<int>(text.size()));
  EXPECT_EQ(std::wstring(back), text);
  KcDelete(bytes);
  KcDelete(back);
}

TEST(MultiByteList, RawAddsGrowByTenAndClearKeepsTheArray) {
  KXGMultiByteStringList list;
  EXPECT_EQ(list.capacity, 0u);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.Add("p0", 2), 0);
  EXPECT_EQ(list.capacity, 10u);
  for (int i = 1; i < 10; ++i) list.Add("pkg", 3);
  EXPECT_EQ(list.capacity, 10u);
  // The eleventh add finds ten of ten slots taken and grows the array to 20.
  EXPECT_EQ(list.Add("eleventh", 8), 10);
  EXPECT_EQ(list.capacity, 20u);
  EXPECT_STREQ(list.GetAt(10), "eleventh");
  EXPECT_EQ(list.GetAt(11), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  // Bytes are copied as given and terminated.
  EXPECT_EQ(list.Add("abcdef", 3), 11);
  EXPECT_STREQ(list.GetAt(11), "abc");

  char** array = list.items;
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.capacity, 20u);
  // Covers the slots that never held a text too, so the array must come zeroed from Reserve as
  // well as be nulled by Clear.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(list.items[i], nullptr);
  for (int i = 0; i < 20; ++i) list.Add("x", 1);
  EXPECT_EQ(list.items, array);  // no new array until it is full again
  // The 21st text since the clear exceeds the 20 kept slots and adds ten more.
  list.Add("y", 1);
  EXPECT_EQ(list.capacity, 30u);
}

// Three limits are tried: 4 cuts "component" short, 3 fits "abc" exactly, and 10 leaves the rest
// of the buffer zero.
TEST(MultiByteList, ConvertedAddsGrowByTwelveAndKeepWhatFitsTheLimit) {
  KXGMultiByteStringList list;
  EXPECT_EQ(list.AddWide(L"component", 4), 0);
  EXPECT_EQ(list.capacity, 12u);
  EXPECT_STREQ(list.GetAt(0), "comp");
  EXPECT_EQ(list.AddWide(L"abc", 3), 1);
  EXPECT_STREQ(list.GetAt(1), "abc");
  EXPECT_EQ(list.AddWide(L"abc", 10), 2);
  EXPECT_STREQ(list.GetAt(2), "abc");

  KXGMultiByteStringList sized(3);
  EXPECT_EQ(sized.capacity, 3u);
  // The fourth add fills past the three reserved slots, so the capacity becomes 3 + 12 = 15.
  for (int i = 0; i < 4; ++i) sized.AddWide(L"n", 1);
  EXPECT_EQ(sized.capacity, 15u);
}

TEST(MultiByteList, FromAStringListTakesEveryItem) {
  KXGStringList source;
  for (int i = 0; i < 12; ++i) source.Add((L"opt" + std::to_wstring(i)).c_str());
  // A null added to the source list is stored as an empty item, so it counts towards the 13 and
  // arrives as "".
  source.Add(nullptr);
  KXGMultiByteStringList list(source);
  EXPECT_EQ(list.capacity, 13u + 5u);
  ASSERT_EQ(list.GetCount(), 13);
  EXPECT_STREQ(list.GetAt(0), "opt0");
  EXPECT_STREQ(list.GetAt(11), "opt11");
  EXPECT_STREQ(list.GetAt(12), "");
}

// Checks that this list takes its blocks from the ORB's allocator, which OclMemory_size can
// measure, while indexes, growth by ten and GetAt behave as usual.
TEST(OclStringList, BlocksAreOrbMemoryAndTheListWorksAsItsBase) {
  KXGOclStringList list;
  EXPECT_EQ(list.orbReady, 1);
  EXPECT_EQ(list.capacity, 0u);
  EXPECT_EQ(list.itemCount, 0);
  EXPECT_EQ(list.itemTextStep, 1024);
  EXPECT_EQ(list.items, nullptr);
  // Eleven adds pass the first step of ten and bring the capacity to 20.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(list.Add(L"value"), i);
  EXPECT_EQ(list.capacity, 20u);
  // ORB blocks know their size: the item's whole step.
  EXPECT_EQ(OclMemory_size(list.items[0]), 1024 * sizeof(wchar_t));
  EXPECT_EQ(OclMemory_size(list.items), 20 * sizeof(wchar_t*));
  EXPECT_STREQ(list.GetAt(10), L"value");
  list.Clear();
  // Clearing goes back to an array of ten slots here, whereas the multibyte list keeps its grown
  // array.
  EXPECT_EQ(list.capacity, 10u);
  EXPECT_EQ(OclMemory_size(list.items), 10 * sizeof(wchar_t*));
}

}  // namespace
