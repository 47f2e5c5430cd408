// The result set description's readers: a procedure text split into its result-set number
// and its call, the type of a name in a database's type list, and the type a new column
// gets; random procedure texts never break the split.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dialogs/result_set_dialog.h"

namespace {

// Checks three readers with fixed tables, then the split again with random texts. Two helpers
// build type entries and pack them into one raw block laid out like the connection's list. The
// type readers return pointers into that block, so each test keeps it alive while it looks at the
// answers.
TEST(ResultSetDescription, AProcedureTextIsSplitIntoItsNumberAndCall) {
  const struct {
    const wchar_t* text;
    int number;
    const wchar_t* call;
  } cases[] = {
      {L"2 execute getrows", 2, L"execute getrows"},
      {L"  12  execute t :a", 12, L"execute t :a"},
      {L"execute plain", -1, L"execute plain"},
      {L"", -1, L""},
      {L"   ", -1, L"   "},
      {L"7", 7, L"7"},
      {L"99999999999 x", 2147483647, L"x"},
      // At most 30 leading characters are the number's.
      {L"000000000000000000000000000001 x", 1, L" x"},
      {L"0000000000000000000000000000000000000001 x", 0, L"0000000001 x"},
  };
  for (const auto& c : cases) {
    std::wstring call;
    // No number gives -1 and leaves the text untouched, even when it is all blanks. A number too
    // large for 32 bits is capped at 2147483647. In the case of 29 zeros and a 1, the digits use
    // up all thirty characters, so the blank after them stays in the call.
    EXPECT_EQ(pgvSplitProcedureText(c.text, &call), c.number) << static_cast<const void*>(c.text);
    EXPECT_EQ(call, c.call);
  }
  // The call output is optional; null asks for the number alone.
  EXPECT_EQ(pgvSplitProcedureText(L"3 x", nullptr), 3);
}

KcDbTypeEntry Type(const wchar_t* name, int32_t typeClass) {
  KcDbTypeEntry entry;
  // Zeroed first because wcsncpy writes no terminator when a name has 127 characters or more.
  std::memset(&entry, 0, sizeof entry);
  wcsncpy(entry.name, name, 127);
  entry.typeClass = typeClass;
  return entry;
}

// A type list of the entries (count and entries, as the connection answers).
std::vector<unsigned char> List(const std::vector<KcDbTypeEntry>& entries) {
  // Room for one entry is kept even for an empty list. The size is right only while the entries
  // follow the count directly, with no padding between them.
  std::vector<unsigned char> block(sizeof(int32_t) + sizeof(KcDbTypeEntry) * (entries.empty() ? 1 : entries.size()), 0);
  auto* list = reinterpret_cast<KcDbTypeList*>(block.data());
  list->count = static_cast<int32_t>(entries.size());
  if (!entries.empty()) std::memcpy(list->entries, entries.data(), sizeof(KcDbTypeEntry) * entries.size());
  return block;
}

// Class 1 wins at its first entry, class 2 at its last, and otherwise the very first entry is
// taken. With memo (2), real (3) and clob (2) there is no class 1, so clob is chosen.
TEST(ResultSetDescription, ANewColumnTakesTheFirstTextTypeElseTheLastLongTextElseTheFirst) {
  const struct {
    std::vector<KcDbTypeEntry> entries;
    const wchar_t* chosen;
  } cases[] = {
      {{Type(L"text", 2), Type(L"char", 1), Type(L"varchar", 1)}, L"char"},
      {{Type(L"memo", 2), Type(L"real", 3), Type(L"clob", 2)}, L"clob"},
      {{Type(L"real", 3), Type(L"int", 5)}, L"real"},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    const std::vector<unsigned char> block = List(c.entries);
    const KcDbTypeEntry* chosen = pgvResultSetDefaultType(reinterpret_cast<const KcDbTypeList*>(block.data()));
    if (!c.chosen) {
      EXPECT_EQ(chosen, nullptr);
      continue;
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->name, c.chosen);
  }
  // A null list gives null, as an empty one does.
  EXPECT_EQ(pgvResultSetDefaultType(nullptr), nullptr);
}

TEST(ResultSetDescription, TypesAreFoundByNameWithoutCase) {
  const std::vector<unsigned char> block = List({Type(L"VarChar", 1), Type(L"numeric", 4), Type(L"varchar", 2)});
  const auto* list = reinterpret_cast<const KcDbTypeList*>(block.data());
  ASSERT_NE(pgvResultSetType(list, L"varchar"), nullptr);
  // Two entries differ only in case; the first in the list wins, so the class is 1 and not 2.
  EXPECT_EQ(pgvResultSetType(list, L"VARCHAR")->typeClass, 1);
  EXPECT_EQ(pgvResultSetType(list, L"Numeric")->typeClass, 4);
  // A leading part of a name is no match.
  EXPECT_EQ(pgvResultSetType(list, L"num"), nullptr);
  EXPECT_EQ(pgvResultSetType(list, L""), nullptr);
  EXPECT_EQ(pgvResultSetType(list, nullptr), nullptr);
  EXPECT_EQ(pgvResultSetType(nullptr, L"varchar"), nullptr);
}

TEST(ResultSetDescription, RandomProcedureTextsSplitIntoTheirOwnTail) {
  // A fixed seed repeats the same texts on each run.
  std::mt19937 random(141);
  const std::wstring pieces[] = {L" ", L"0", L"9", L"12", L"execute", L":a", L"'", L"\t", L"-", L"\u00e9", L";1"};
  for (int i = 0; i < 2000; ++i) {
    std::wstring text;
    const int n = static_cast<int>(random() % 12);
    for (int k = 0; k < n; ++k) text += pieces[random() % std::size(pieces)];
    std::wstring call;
    const int number = pgvSplitProcedureText(text, &call);
    // The pieces include "-" before digits, so this also shows that a minus is not read as a sign.
    EXPECT_GE(number, -1) << i;
    // Must stop the test on failure: a longer call would make the subtraction below wrap around
    // and compare throw.
    ASSERT_LE(call.size(), text.size()) << i;
    EXPECT_EQ(text.compare(text.size() - call.size(), call.size(), call), 0) << i;
  }
}

}  // namespace
