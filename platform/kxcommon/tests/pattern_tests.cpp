#include <gtest/gtest.h>

#include <string>

#include "kxcommon/kc_pattern.h"

namespace {

std::wstring compile(const std::wstring& pattern) {
  std::wstring buf(KC_PATTERN_CAPACITY(pattern.size()), L'\0');
  const int rc = KcPatternCompile(buf.data(), pattern.c_str(), static_cast<int>(buf.size()));
  EXPECT_EQ(rc, KC_PATTERN_OK) << pattern;
  return buf.c_str();
}

int match(const std::wstring& text, const std::wstring& pattern) {
  return KcPatternMatch(text.c_str(), compile(pattern).c_str());
}

TEST(Pattern, Matches) {
  struct {
    const wchar_t* pattern;
    const wchar_t* text;
    int expected;
  } const cases[] = {
      {L"", L"", 1},
      {L"", L"anything", 1},
      {L"bc", L"abcd", 1},
      {L"bd", L"abcd", 0},
      {L"^ab", L"abc", 1},
      {L"^bc", L"abc", 0},
      {L"bc$", L"abc", 1},
      {L"ab$", L"abc", 0},
      {L"^$", L"", 1},
      {L"^$", L"x", 0},
      {L"^abc$", L"abc", 1},
      {L"^abc$", L"abcc", 0},
      {L"a.c", L"abc", 1},
      {L"a.c", L"ac", 0},
      {L"^[abc]+$", L"cabba", 1},
      {L"^[abc]+$", L"cabxa", 0},
      {L"^[a-z0-9_]*$", L"w_user42", 1},
      {L"^[a-z]*$", L"Upper", 0},  // letter case counts
      {L"^[^0-9]+$", L"abc", 1},
      {L"^[^0-9]+$", L"ab1", 0},
      {L"[-+]", L"a-b", 1},
      {L"^[a-]$", L"-", 1},
      {L"^[\\]x]$", L"]", 1},
      {L"^ab*c$", L"ac", 1},
      {L"^ab*c$", L"abbbc", 1},
      {L"^ab+c$", L"ac", 0},
      {L"^ab+c$", L"abbc", 1},
      {L"^ab?c$", L"abc", 1},
      {L"^ab?c$", L"abbc", 0},
      {L"^.*$", L"", 1},
      {L"^w_.*$", L"w_main", 1},
      {L"^w_.*$", L"d_main", 0},
      {L"^a\\.b$", L"a.b", 1},
      {L"^a\\.b$", L"axb", 0},
      {L"^a\\*$", L"a*", 1},
      {L"\\\\", L"a\\b", 1},
      {L"a^b", L"a^b", 1},  // anchors only at the ends
      {L"a$b", L"a$b", 1},
      {L"^a\\$$", L"a$", 1},
      {L"(x)", L"(x)", 1},
      {L"^\U0001F600.$", L"\U0001F600\U0001F601", 1},  // a surrogate pair is one character
      {L"^[\U0001F600-\U0001F64F]$", L"\U0001F601", 1},
      {L"^\xE0A3$", L"\xE0A3", 1},  // private-use characters are literal
      {L"^\xE0A3$", L"x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(match(c.text, c.pattern), c.expected) << c.pattern << L" / " << c.text;
}

TEST(Pattern, MalformedPatterns) {
  const wchar_t* const bad[] = {L"*a", L"^*", L"+", L"a**", L"a?+", L"[abc", L"[]", L"[^]", L"[z-a]", L"a\\", L"[a\\"};
  for (const wchar_t* p : bad) {
    wchar_t buf[64] = L"x";
    EXPECT_EQ(KcPatternCompile(buf, p, 64), KC_PATTERN_INVALID) << p;
    EXPECT_STREQ(buf, L"") << p;
    EXPECT_EQ(KcPatternMatch(L"a", p), 0) << p;  // never compiled, and invalid
  }
  wchar_t buf[8];
  EXPECT_EQ(KcPatternCompile(nullptr, L"a", 8), KC_PATTERN_BAD_ARGUMENT);
  EXPECT_EQ(KcPatternCompile(buf, nullptr, 8), KC_PATTERN_BAD_ARGUMENT);
  EXPECT_EQ(KcPatternCompile(buf, L"a", 0), KC_PATTERN_BAD_ARGUMENT);
  EXPECT_EQ(KcPatternMatch(nullptr, L"a"), 0);
  EXPECT_EQ(KcPatternMatch(L"a", nullptr), 0);
}

TEST(Pattern, GrowingBuffer) {
  // The engine starts at the pattern's length and grows by 30 while told it is too small;
  // the browser gives 3 x length + 1 once.
  const std::wstring pattern = L"^[\xE000-\xE0FF]x*[abcdef]?\\$$";
  std::wstring buf(pattern.size(), L'\0');
  int rc;
  while ((rc = KcPatternCompile(buf.data(), pattern.c_str(), static_cast<int>(buf.size()))) == KC_PATTERN_TOO_SMALL)
    buf.resize(buf.size() + 30);
  EXPECT_EQ(rc, KC_PATTERN_OK);
  EXPECT_LE(wcslen(buf.c_str()) + 1, static_cast<size_t>(KC_PATTERN_CAPACITY(pattern.size())));
  EXPECT_EQ(KcPatternMatch(L"\xE005xx$", buf.c_str()), 1);
  EXPECT_EQ(KcPatternMatch(L"\xE005xxg$", buf.c_str()), 0);

  wchar_t small[2];
  EXPECT_EQ(KcPatternCompile(small, L"", 2), KC_PATTERN_OK);
  EXPECT_EQ(KcPatternMatch(L"x", small), 1);
  EXPECT_EQ(KcPatternCompile(small, L"ab", 2), KC_PATTERN_TOO_SMALL);
  EXPECT_STREQ(small, L"");
}

TEST(Pattern, UncompiledPatternTextIsCompiledOnTheFly) {
  EXPECT_EQ(KcPatternMatch(L"w_main", L"^w_.*$"), 1);
  EXPECT_EQ(KcPatternMatch(L"d_main", L"^w_.*$"), 0);
  EXPECT_EQ(KcPatternMatch(L"anything", L""), 1);
}

TEST(Pattern, PathologicalPatternsStayLinear) {
  const std::wstring run(20000, L'a');
  EXPECT_EQ(match(run, L"a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
  EXPECT_EQ(match(run + L"b", L"a*a*a*a*a*a*a*a*a*a*a*a*b"), 1);
  EXPECT_EQ(match(run, L"^(a*)*b$"), 0);
  EXPECT_EQ(match(run, L"^a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?.*a$"), 1);
  EXPECT_EQ(match(run + L"x", L"^.*.*.*.*.*.*.*.*y"), 0);
}

}  // namespace
