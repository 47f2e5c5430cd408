// The rules a new SELECT is merged by: the statement sent as one line, the arguments it
// names (quoted texts and longer names do not count), a column's short name, and how a new
// column finds an old one (the database names equal, else the short names by the qualifier
// rule, letter case ignored). Random names never break the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "layout/tests/painter_context_fixture.h"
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

TEST(SelectMerge, ValidationRuleTexts) {
  const struct {
    const wchar_t* text;
    const wchar_t* reference;
    const wchar_t* converted;
  } cases[] = {
      {L"@amt > 0", L" real(gettext()) ", L" real(gettext())  > 0"},
      {L"@a_1$ = @B", L" gettext() ", L" gettext()  =  gettext() "},
      // Quoted texts are copied as they are, references in them included.
      {L"@a = 'x @a'", L" gettext() ", L" gettext()  = 'x @a'"},
      {L"@a = \"it's @a\" or @a", L" gettext() ", L" gettext()  = \"it's @a\" or  gettext() "},
      // A tilde before the quote keeps the text open; outside quotes it is copied.
      {L"'a~'@b' + @c", L" gettext() ", L"'a~'@b' +  gettext() "},
      {L"~'@a", L" gettext() ", L"~' gettext() "},
      // An at-sign not followed by a letter is no reference.
      {L"@1 + @ + @", L" gettext() ", L"@1 + @ + @"},
      {L"", L" gettext() ", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvConvertRuleText(c.text, c.reference), c.converted) << c.text;
  EXPECT_STREQ(pgvValidationReference(7), L" date(gettext()) ");
  EXPECT_STREQ(pgvValidationReference(8), L" time(gettext()) ");
  EXPECT_STREQ(pgvValidationReference(9), L" datetime(gettext()) ");
  EXPECT_STREQ(pgvValidationReference(23), L" real(gettext()) ");
  EXPECT_STREQ(pgvValidationReference(14), L" gettext() ");
  EXPECT_EQ(pgvValidationReference(18), nullptr);
  EXPECT_EQ(pgvValidationReference(10), nullptr);
}

class SelectMergeRuleTest : public painter_tests::PainterContextTest {};

// A stored rule of the connection's cache becomes the column's validation and message by
// the column's type; a type no rule is converted for, an unknown name or a rule with both
// texts empty leave the column as it was.
TEST_F(SelectMergeRuleTest, StoredRulesBecomeTheColumnsValidation) {
  GvPainterContext* context = &context_;
  const auto stored = [](const wchar_t* name, const wchar_t* text, const wchar_t* message) {
    KcDbValidationRule rule{};
    rule.name = const_cast<wchar_t*>(name);
    rule.rule = const_cast<wchar_t*>(text);
    rule.message = const_cast<wchar_t*>(message);
    return rule;
  };
  KcDbValidationRule rules[] = {
      stored(L"positive", L"@amt > 0 and @amt <> '@x'", L"'Bad ' + @amt"),
      stored(L"empty", L"", L""),
      stored(L"told", L"", L"Say @it"),
  };
  KCHASH table = KcHashCreate(
      73, [](const void* entry) -> const wchar_t* { return static_cast<const KcDbValidationRule*>(entry)->name; },
      KC_HASH_NOCASE, 0, context->pool, nullptr);
  for (auto& rule : rules) KcHashInsert(table, &rule);
  KcDbTransaction t;
  memset(&t, 0, sizeof(t));
  t.validationRules = table;
  const struct {
    const wchar_t* rule;
    int type;
    const wchar_t* validation;
    const wchar_t* message;
  } cases[] = {
      {L"Positive", 4, L" real(gettext())  > 0 and  real(gettext())  <> '@x'", L"'Bad ' +  gettext() "},
      {L"positive", 7, L" date(gettext())  > 0 and  date(gettext())  <> '@x'", L"'Bad ' +  gettext() "},
      {L"positive", 1, L" gettext()  > 0 and  gettext()  <> '@x'", L"'Bad ' +  gettext() "},
      {L"positive", 18, L"kept", L"kept"},
      {L"unknown", 4, L"kept", L"kept"},
      {L"empty", 4, L"kept", L"kept"},
      {L"told", 4, L"kept", L"Say  gettext() "},
  };
  for (const auto& c : cases) {
    GVSelectColumn column{};
    column.type = c.type;
    column.validationRule = const_cast<wchar_t*>(c.rule);
    wchar_t* validation = KcPoolStrDup(context->pool, L"kept", nullptr);
    wchar_t* message = KcPoolStrDup(context->pool, L"kept", nullptr);
    pgvConvertValidationRule(context, &validation, &message, &t, &column);
    EXPECT_STREQ(validation, c.validation) << c.rule << " " << c.type;
    EXPECT_STREQ(message, c.message) << c.rule << " " << c.type;
    KcPoolFree(context->pool, validation);
    KcPoolFree(context->pool, message);
  }
  // No cache, no rule name: nothing changes.
  GVSelectColumn bare{};
  bare.type = 4;
  wchar_t* validation = nullptr;
  wchar_t* message = nullptr;
  pgvConvertValidationRule(context, &validation, &message, &t, &bare);
  t.validationRules = nullptr;
  bare.validationRule = const_cast<wchar_t*>(L"positive");
  pgvConvertValidationRule(context, &validation, &message, &t, &bare);
  EXPECT_EQ(validation, nullptr);
  EXPECT_EQ(message, nullptr);
  KcHashDestroy(table);
}

}  // namespace
