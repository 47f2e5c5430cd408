// The CP_ source-text utilities through kxdevcore's exports: case tables of comment
// stripping, finding, replacing, the ancestor of a class and the section of a text, and
// a fuzz of all of them over random source-like text.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_cp.h"

namespace {

wchar_t* Block(const std::wstring& text) {
  auto* block = static_cast<wchar_t*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(wchar_t)));
  wmemcpy(block, text.c_str(), text.size());
  return block;
}

std::wstring Take(wchar_t* text) {
  std::wstring out = text ? text : L"<null>";
  CP_UnloadObject(text);
  return out;
}

struct Context {
  int result;
  std::wstring section, line;
};

Context SourceContext(const std::wstring& source, const wchar_t* pattern, int start = 0, int mode = 0,
                      int caseSensitive = 1, int resume = 0) {
  std::wstring text = source;
  wchar_t line[256] = L"";
  wchar_t section[256] = L"";
  const int result = CP_GetSourceContext(text.data(), resume, start, pattern, line, section,
                                         static_cast<int>(text.size()), caseSensitive, mode);
  return {result, section, line};
}

const std::wstring kWindow =
    L"forward\r\nglobal type w_main from window\r\nend type\r\nend forward\r\n"
    L"global type w_main from window\r\ninteger x = 1\r\nend type\r\n"
    L"type variables\r\nlong il_count\r\nend variables\r\n"
    L"shared variables\r\nstring ss_name\r\nend variables\r\n"
    L"forward prototypes\r\npublic subroutine of_reset (integer a)\r\nend prototypes\r\n"
    L"event ue_go;\r\nlong ll_go\r\nend event\r\n"
    L"event kxm_menu;\r\nlong ll_menu\r\nend event\r\n"
    L"public function integer of_size (long b);\r\nreturn b\r\nend function\r\n"
    L"private subroutine of_clear ();\r\nlong ll_clear\r\nend subroutine\r\n"
    L"type cb_ok from commandbutton within w_main\r\nend type\r\n"
    L"on cb_ok.create\r\nlong ll_create\r\nend on\r\n"
    L"on w_main.destroy\r\nlong ll_destroy\r\nend on\r\n"
    L"on clicked;ll_click = 1\r\nend on\r\n";

}  // namespace

TEST(CpText, StripComments) {
  struct Case {
    const wchar_t* input;
    const wchar_t* output;
  };
  const Case cases[] = {
      // A string keeps its quotes and "~" pairs only; a line comment keeps its line feed.
      {L"s = 'a~'b' // note\nx", L"s = '~'' \nx"},
      {L"t = \"ab~\"c~~\" + 1", L"t = \"~\"~~\" + 1"},
      {L"a /* one */ ;b\nc", L"a b\nc"},
      {L"a /* one */  \nc", L"a \nc"},
      {L"a /* never closed", L"a "},
      {L"x // to the end", L"x "},
      {L"'open string ~", L"'~"},
      {L"/", L"/"},
      {L"*/ a", L"*/ a"},
      {L"", L""},
      // Characters above 255 are no word characters after a block comment.
      {L"/**/\x0100\x0101z", L"z"},
      {L"/**/-x", L"-x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(CP_StripComments(Block(c.input))), c.output) << c.input;
  EXPECT_EQ(CP_StripComments(nullptr), nullptr);
}

TEST(CpText, FindReplaceSizeAndCopy) {
  struct Case {
    const wchar_t* text;
    int start;
    const wchar_t* pattern;
    int caseSensitive;
    int result;
  };
  const Case cases[] = {
      {L"Hello World", 0, L"World", 1, 6}, {L"Hello World", 0, L"world", 1, -1}, {L"Hello World", 0, L"world", 0, 6},
      {L"abab", 1, L"ab", 1, 2},           {L"abab", 3, L"ab", 1, -1},           {L"abab", 4, L"", 1, 4},
      {L"abab", 5, L"a", 1, -1},           {L"abab", -3, L"a", 1, -1},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    EXPECT_EQ(CP_FindGeneric(text.data(), c.start, c.pattern, 0, c.caseSensitive), c.result) << c.text << c.start;
  }
  std::wstring upper = L"ABC";
  CP_FindGeneric(upper.data(), 0, L"b", 0, 0);
  EXPECT_EQ(upper, L"abc");  // lower-cased in place

  EXPECT_EQ(Take(CP_ReplaceName(Block(L"global type w_a from window"), 12, 3, L"w_longer")),
            L"global type w_longer from window");
  EXPECT_EQ(Take(CP_ReplaceName(Block(L"abc"), 3, 0, L"d")), L"abcd");
  EXPECT_EQ(Take(CP_ReplaceName(Block(L"abc"), 0, 3, L"")), L"");
  // A range outside the text answers null and leaves the text to the caller.
  wchar_t* kept = Block(L"abc");
  EXPECT_EQ(CP_ReplaceName(kept, 2, 2, L"x"), nullptr);
  EXPECT_EQ(CP_ReplaceName(kept, 4, 0, L"x"), nullptr);
  EXPECT_EQ(CP_ReplaceName(kept, -1, 0, L"x"), nullptr);
  EXPECT_STREQ(kept, L"abc");
  CP_UnloadObject(kept);

  EXPECT_EQ(CP_GetSourceSize(L"abcd"), 4);
  EXPECT_EQ(CP_GetSourceSize(nullptr), 0);
  std::wstring big(70000, L'x');
  std::vector<wchar_t> buffer(64001, L'#');
  CP_GetSource(big.c_str(), buffer.data());
  EXPECT_EQ(wcslen(buffer.data()), 63999u);
  EXPECT_EQ(buffer[64000], L'#');
}

TEST(CpText, ClassName) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
    int result;
    const wchar_t* ancestor;
  };
  const std::wstring defined =
      L"forward\r\nglobal type w_a from window\r\nend type\r\nend forward\r\n\r\nglobal type w_a from w_base\r\n"
      L"int x\r\nend type\r\n";
  const size_t definition = defined.rfind(L"global type");
  const int measured = static_cast<int>(2 * (defined.find(L"end type", definition) - definition) + 1);
  const Case cases[] = {
      // The definition, not the forward declaration, gives the ancestor.
      {defined.c_str(), L"w_a", measured, L"w_base"},
      // One declaration: "end type" measured from it.
      {L" global type u_x from nonvisualobject\r\nend type", L"u_x", 2 * 38 + 1, L"nonvisualobject"},
      // No "end type": the index of the line feed in the taken text.
      {L" global type u_x from userobject\r\nlong a", L"u_x", 11, L"userobject"},
      // No line feed at all: the taken text, result 0.
      {L" global type u_x from userobject", L"u_x", 0, L"userobject"},
      // A definition at the very start, or none: 0 and no ancestor.
      {L"global type u_x from userobject\r\nend type", L"u_x", 0, L""},
      {L"global type u_y from userobject\r\n", L"u_x", 0, L""},
  };
  for (const Case& c : cases) {
    wchar_t ancestor[256] = L"#";
    EXPECT_EQ(CP_GetClassName(c.text, c.name, ancestor, 0), c.result) << c.text;
    EXPECT_STREQ(ancestor, c.ancestor) << c.text;
  }
  // A long ancestor line is cut to the 255 taken characters.
  const std::wstring longLine = L" global type u_x from " + std::wstring(400, L'a');
  wchar_t ancestor[256];
  CP_GetClassName(longLine.c_str(), L"u_x", ancestor, 0);
  EXPECT_EQ(wcslen(ancestor), 255u);
}

TEST(CpText, SourceContextSections) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* section;
    const wchar_t* line;
  };
  const Case cases[] = {
      {L"integer x", L"Object Type Definition", L"integer x = 1"},
      {L"il_count", L"Instance Variables", L"long il_count"},
      {L"ss_name", L"Shared Variables", L"string ss_name"},
      {L"of_reset", L"of_reset subroutine", L"public subroutine of_reset (integer a)"},
      {L"ll_go", L"ue_go event for w_main", L"long ll_go"},
      {L"ll_menu", L"ue_go event for w_main", L"long ll_menu"},
      {L"return b", L"of_size function", L"return b"},
      {L"ll_clear", L"of_clear subroutine", L"long ll_clear"},
      {L"ll_create", L"Create for cb_ok", L"long ll_create"},
      {L"ll_destroy", L"Destroy for w_main", L"long ll_destroy"},
      // An "on" unit is searched in its first word only.
      {L"ll_click", L"", L""},
      {L"nowhere", L"", L""},
  };
  for (const Case& c : cases) {
    const Context got = SourceContext(kWindow, c.pattern);
    if (c.section[0] == L'\0') {
      EXPECT_EQ(got.result, -1) << c.pattern;
      continue;
    }
    ASSERT_GT(got.result, 0) << c.pattern;
    // The position after the matching line's line feed.
    EXPECT_EQ(kWindow.substr(0, got.result).substr(got.result - 2), L"\r\n") << c.pattern;
    EXPECT_EQ(got.section, c.section) << c.pattern;
    EXPECT_EQ(got.line, c.line) << c.pattern;
  }
  // Resuming from the answer finds the next occurrence. Until a unit was searched
  // without a match (or with resume 1) each unit starts in the forward section.
  const std::wstring twice = L"type variables\r\nlong a\r\nend variables\r\nlong a\r\n";
  EXPECT_EQ(SourceContext(twice, L"long a").section, L"Forward Declarations");
  const Context first = SourceContext(twice, L"long a", 0, 0, 1, 1);
  EXPECT_EQ(first.section, L"Instance Variables");
  const Context second = SourceContext(twice, L"long a", first.result, 0, 1, 1);
  EXPECT_EQ(second.result, static_cast<int>(twice.size()));
  EXPECT_EQ(SourceContext(twice, L"long a", second.result).result, -1);
}

TEST(CpText, SourceContextUnits) {
  // Before a unit searched without a match the label is the forward section's.
  EXPECT_EQ(SourceContext(L"x\r\nfind me\r\n", L"find").section, L"Forward Declarations");
  EXPECT_EQ(SourceContext(L"x\r\nglobal type u from n\r\nfind\r\n", L"find").section, L"Object Type Definition");
  EXPECT_EQ(SourceContext(L"find me\r\n", L"find").section, L"Forward Declarations");
  EXPECT_EQ(SourceContext(L"a b c ", L"b", 0, 1).section, L"Gridvale Attributes");
  EXPECT_EQ(SourceContext(L"a b c ", L"b", 0, 1).result, 4);
  // Start -1 reads from 1; the last line without a line feed is not read.
  EXPECT_EQ(SourceContext(L"xfind\r\n", L"xfind", -1).result, -1);
  EXPECT_EQ(SourceContext(L"xfind\r\n", L"find", -1).result, 7);
  EXPECT_EQ(SourceContext(L"a\r\nfind", L"find").result, -1);
  // Lines over 255 characters and empty ones are skipped; a line feed alone ends a line.
  EXPECT_EQ(SourceContext(std::wstring(256, L'f') + L"\r\n\r\nfind\n", L"find").result, 265);
  EXPECT_EQ(SourceContext(std::wstring(256, L'f') + L"\r\n\r\nfind\n", L"find").line, L"find");
  // Case 0 lower-cases the text; the type name is kept between calls.
  EXPECT_EQ(SourceContext(L"global type W_Kept from window\r\nx\r\n", L"nothing", 0, 0, 0).result, -1);
  EXPECT_EQ(SourceContext(L"event ue_a;\r\nFIND\r\n", L"find", 0, 0, 0).section, L"ue_a event for w_kept");
  // The given length bounds the reading.
  std::wstring text = L"a\r\nfind\r\n";
  wchar_t line[256], section[256];
  EXPECT_EQ(CP_GetSourceContext(text.data(), 0, 0, L"find", line, section, 3, 1, 0), -1);
  EXPECT_EQ(CP_GetSourceContext(text.data(), 0, 0, L"find", line, section, 4, 1, 0), 9);
}

// Random source-like texts through every utility: answers within the text, outputs
// within their buffers, the texts of case-sensitive calls untouched.
TEST(CpText, Fuzz) {
  std::mt19937 random(52);
  const std::wstring alphabet = L"ab~'\"/*\r\n \t;.(ontypevarglobal_#-\x00e9\x0100";
  const wchar_t* patterns[] = {L"a", L"on", L"type", L"~'", L"", L"/*"};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const size_t length = random() % 600;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::wstring original = text;
    const wchar_t* pattern = patterns[random() % 6];

    wchar_t* stripped = CP_StripComments(Block(text));
    ASSERT_NE(stripped, nullptr);
    EXPECT_LE(wcslen(stripped), text.size());
    CP_UnloadObject(stripped);

    const int start = static_cast<int>(random() % (length + 3)) - 1;
    const int found = CP_FindGeneric(text.data(), start, pattern, 0, 1);
    EXPECT_TRUE(found == -1 || (found >= start && static_cast<size_t>(found) <= text.size()));

    wchar_t ancestor[257];
    ancestor[256] = L'#';
    CP_GetClassName(text.c_str(), L"a", ancestor, 0);
    EXPECT_LT(wcslen(ancestor), 256u);
    EXPECT_EQ(ancestor[256], L'#');

    wchar_t line[257], section[257];
    line[256] = section[256] = L'#';
    line[0] = section[0] = 0;
    const int at = CP_GetSourceContext(text.data(), static_cast<int>(random() % 2), start, pattern, line, section,
                                       static_cast<int>(random() % (length + 2)), 1, static_cast<int>(random() % 2));
    EXPECT_TRUE(at == -1 || (at > 0 && static_cast<size_t>(at) <= text.size()));
    EXPECT_EQ(line[256], L'#');
    EXPECT_EQ(section[256], L'#');
    EXPECT_EQ(text, original);

    const int position = static_cast<int>(random() % (length + 2));
    const int cut = static_cast<int>(random() % 5);
    wchar_t* block = Block(text);
    wchar_t* replaced = CP_ReplaceName(block, position, cut, L"name");
    if (static_cast<size_t>(position) + cut <= length) {
      ASSERT_NE(replaced, nullptr);
      EXPECT_EQ(std::wstring(replaced), text.substr(0, position) + L"name" + text.substr(position + cut));
      CP_UnloadObject(replaced);
    } else {
      EXPECT_EQ(replaced, nullptr);
      EXPECT_EQ(std::wstring(block), text);
      CP_UnloadObject(block);
    }
  }
}
