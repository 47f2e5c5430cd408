// The rules a new SELECT is merged by: the statement sent as one line, the arguments it
// names (quoted texts and longer names do not count), a column's short name, and how a new
// column finds an old one (the database names equal, else the short names by the qualifier
// rule, letter case ignored). Random names never break the rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "shell/select_merge.h"

namespace {

TEST(SelectMerge, TheStatementIsOneLine) {
  EXPECT_EQ(pgvSelectOneLine(L"select a\r\nfrom t\nwhere\rb = 1"), L"select a  from t where b = 1");
  EXPECT_EQ(pgvSelectOneLine(nullptr), L"");
}

TEST(SelectMerge, ArgumentsTheStatementNames) {
  const struct {
    const wchar_t* text;
    const wchar_t* name;
    bool named;
  } cases[] = {
      {L"select a from t where n < :lim", L"lim", true},
      {L"select a from t where n < :LIM and m = 1", L"lim", true},
      {L"select a from t where n < :limit", L"lim", false},
      {L"select a from t where s = ':lim'", L"lim", false},
      {L"select a from t where s = \":lim\" or n = :lim", L"lim", true},
      {L"select a from t where n = :lim_2", L"lim", false},
      {L"select a from t where n in (:lim)", L"lim", true},
      {L"select a from t", L"", false},
      {L"select a from t where n = :", L"lim", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvSelectNamesArgument(c.text, c.name), c.named) << c.text << " " << c.name;
}

TEST(SelectMerge, NewColumnsFindOldOnes) {
  EXPECT_EQ(pgvSelectShortName(L"owner.t.a"), L"a");
  EXPECT_EQ(pgvSelectShortName(L"a"), L"a");
  EXPECT_EQ(pgvSelectShortName(nullptr), L"");
  const struct {
    const wchar_t* old;
    const wchar_t* fresh;
    bool exact, same;
  } cases[] = {
      {L"t.a", L"t.a", true, true},      {L"t.a", L"T.A", true, false},   {L"t.a", L"T.A", false, true},
      {L"t.a", L"a", false, true},       {L"a", L"u.A", false, true},     {L"t.a", L"u.a", false, false},
      {L"o.t.a", L"O.T.a", false, true}, {L"t.a", L"t.ab", false, false}, {nullptr, L"a", false, false},
      {L"a", nullptr, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pgvSelectSameColumn(c.old, c.fresh, c.exact), c.same)
        << (c.old ? c.old : L"null") << " " << (c.fresh ? c.fresh : L"null") << " " << c.exact;
}

TEST(SelectMerge, RandomNamesNeverBreakTheRules) {
  std::mt19937 random(86);
  const wchar_t pieces[] = L"ab.:'\"_ ";
  for (int round = 0; round < 2000; ++round) {
    std::wstring a, b;
    for (int i = static_cast<int>(random() % 12); i > 0; --i) a += pieces[random() % 8];
    for (int i = static_cast<int>(random() % 12); i > 0; --i) b += pieces[random() % 8];
    // Equal names are the same column by either rule.
    EXPECT_TRUE(pgvSelectSameColumn(a.c_str(), a.c_str(), true));
    EXPECT_TRUE(pgvSelectSameColumn(a.c_str(), a.c_str(), false));
    pgvSelectSameColumn(a.c_str(), b.c_str(), false);
    pgvSelectNamesArgument(a, b.c_str());
    EXPECT_EQ(pgvSelectOneLine(a.c_str()).size(), a.size());
  }
}

}  // namespace
