// Entry-name patterns, seen through ListEntries over a library of chosen names.
#include "library_image.h"

#include <set>

using namespace libimage;

namespace {

// No name occurs twice, so a set holds them without loss. A new name can change the hand-written
// expectations below: another name of two characters, say, would have to join the set of "^..$".
const std::vector<std::string> kNames = {"w_main.win", "w_main.srw", "xw_main.srw", "bx",  "dx",  "ax",
                                         "a.fun",      "d_cust.srd", "zz.srd",      "abc", "a",   "x-y",
                                         "a*b",        "a.b",        "acb",         "ab",  "aab", "caab"};

using NameSet = std::set<std::string>;

// Matching is not anchored, so a pattern that boils down to one literal character selects exactly
// the names that hold it somewhere.
NameSet Containing(char c) {
  NameSet s;
  for (const std::string& n : kNames)
    if (n.find(c) != std::string::npos) s.insert(n);
  return s;
}

class PatternTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    std::vector<Entry> entries;
    for (const std::string& n : kNames) entries.push_back({n, "", n});
    library = Open(folder.Write(L"names.kxl", BuildFlat(entries).bytes));
    ASSERT_NE(library, nullptr);
  }
  // Runs even when SetUp stopped at its ASSERT; library is then null and nothing is closed. The
  // base class comes last, while lm can still be called here.
  void TearDown() override {
    if (lm && library) lm->CloseLibrary(library);
    ManagerTest::TearDown();
  }
  // Widens the pattern character by character, which is right for ASCII. The set drops order and
  // repetition; the listing's own code comes back through result.
  NameSet Matching(const char* pattern, int* result) {
    const std::wstring wide(pattern, pattern + strlen(pattern));
    std::vector<std::string> listed = List(library, wide.c_str(), result);
    return NameSet(listed.begin(), listed.end());
  }
  LM_LibraryHandle* library = nullptr;
};

TEST_F(PatternTest, SelectsTheNamesThatMatch) {
  struct Case {
    const char* pattern;
    NameSet expected;
  };
  const NameSet all(kNames.begin(), kNames.end());
  const Case cases[] = {
      {".*", all},
      {"", all},               // the empty pattern matches every non-empty name
      {"a", Containing('a')},  // one literal character
      {"^w_", {"w_main.win", "w_main.srw"}},
      {"\\.win$", {"w_main.win"}},
      {"w_main", {"w_main.win", "w_main.srw", "xw_main.srw"}},  // not anchored
      {".+\\.srd$", {"d_cust.srd", "zz.srd"}},
      {"[a-c]x", {"ax", "bx"}},
      {"[^a-c]x", {"dx"}},
      {"a*b", Containing('b')},  // zero or more a, then b
      {"^a+b$", {"ab", "aab"}},
      {"^ca?a+b$", {"caab"}},
      {"^a?$", {"a"}},
      {"^a.b$", {"a*b", "a.b", "acb", "aab"}},
      {"^a\\.b$", {"a.b"}},
      {"a\\*b", {"a*b"}},
      {"[\\*]", {"a*b"}},
      {"x-y", {"x-y"}},
      {"[-x]-y", {"x-y"}},  // - as the first member is a member
      {"[x-]y", {"x-y"}},   // '-' before ']' is a member
      {"^[a-b]+$", {"a", "ab", "aab"}},
      {"b$", {"a*b", "a.b", "acb", "ab", "aab", "caab"}},
      {"^..$", {"bx", "dx", "ax", "ab"}},
      {"^ab[a-z]", {"abc"}},  // a set never matches past the end of a name
      {"^ab[^a]", {"abc"}},
      {"^ab$", {"ab"}},
      {"^zz\\.srd$", {"zz.srd"}},
      {"qqq", {}},
  };
  for (const Case& c : cases) {
    int r = 1;
    const NameSet got = Matching(c.pattern, &r);
    EXPECT_EQ(r, LM_OK) << c.pattern;
    EXPECT_EQ(got, c.expected) << c.pattern;
  }
}

TEST_F(PatternTest, MalformedPatternsFailTheListing) {
  // The groups are: a quantifier with nothing to repeat, a quantifier after a quantifier, a set
  // that is empty or not closed, and a backslash with nothing behind it.
  for (const char* pattern : {"*", "^*", "a**", "+a", "$?", "a?*", "[]", "[^]", "[abc", "[a\\", "abc\\", "\\"}) {
    int r = 0;
    EXPECT_TRUE(Matching(pattern, &r).empty()) << pattern;
    EXPECT_EQ(r, LM_E_BAD_PATTERN) << pattern;
  }
  // The pattern is refused before anything is appended, so twelve failed listings leave the list
  // empty.
  EXPECT_EQ(lm->GetEntryCount(), 0);
}

TEST_F(PatternTest, LongPatternsAndBacktrackingStayCorrect) {
  int r = 1;
  // For "aab" the ten stars can share two a's in many ways, and one may have to give characters
  // back before b fits.
  EXPECT_EQ(Matching("^a*a*a*a*a*a*a*a*a*a*b$", &r), (NameSet{"ab", "aab"}));
  EXPECT_EQ(r, LM_OK);
  EXPECT_EQ(Matching("^.*.*.*.*.*.*.*.*x.*.*.*$", &r), (NameSet{"bx", "dx", "ax", "xw_main.srw", "x-y"}));
  std::string many;
  // 300 optional sets of 8 characters make a pattern of 2402 with its anchors. The longest name
  // has 11 characters, so at least 289 sets must match nothing.
  for (int i = 0; i < 300; ++i) many += "[a-z_.]?";
  EXPECT_EQ(Matching(("^" + many + "$").c_str(), &r).size(), kNames.size() - 2);  // not a*b, x-y
  EXPECT_EQ(r, LM_OK);
}

}  // namespace
