/*
 * Checks lookups in a sorted word table: one call gives an entry's value, the other its position,
 * and a miss or bad argument gives -1 for the value.
 */
#include "kxcommon/kc_table.h"

#include <gtest/gtest.h>

namespace {

// Sorted by lower-case name, code unit by code unit ("_" before letters).
const KcTableEntry kWords[] = {{L"_debug", 319}, {L"alias", 316}, {L"and", 262},         {L"next", 297},
                               {L"next", 297},   {L"then", 269},  {L"\x00e9t\x00e9", 7}, {L"\x0444", 8}};
constexpr int kCount = sizeof(kWords) / sizeof(kWords[0]);

}  // namespace

TEST(TableTest, FindsValuesWithoutRegardToCase) {
  struct Case {
    const wchar_t* name;
    int value;
  } cases[] = {{L"_debug", 319}, {L"ALIAS", 316}, {L"And", 262}, {L"next", 297}, {L"THEN", 269}, {L"\x00c9T\x00c9", 7},
               {L"\x0424", 8},   {L"an", -1},     {L"andx", -1}, {L"", -1},      {L"zzz", -1}};
  // "an" and "andx" are near misses of "and": neither a beginning of a name nor a longer word may
  // match.
  for (const auto& c : cases) EXPECT_EQ(KcTableIndexOf(c.name, kWords, kCount), c.value) << c.name;
}

TEST(TableTest, PositionsAndBadArguments) {
  EXPECT_EQ(KcTablePosition(L"alias", kWords, kCount), 1);
  EXPECT_EQ(KcTablePosition(L"then", kWords, kCount), 5);
  const int next = KcTablePosition(L"next", kWords, kCount);
  // "next" stands at 3 and 4 with the same value, so a search may land on either.
  EXPECT_TRUE(next == 3 || next == 4);
  EXPECT_EQ(KcTableIndexOf(nullptr, kWords, kCount), -1);
  EXPECT_EQ(KcTableIndexOf(L"and", nullptr, kCount), -1);
  EXPECT_EQ(KcTableIndexOf(L"and", kWords, 0), -1);
  EXPECT_EQ(KcTableIndexOf(L"and", kWords, -3), -1);
  // With a count of 1 only the first entry is searched.
  EXPECT_EQ(KcTableIndexOf(L"_debug", kWords, 1), 319);
}
