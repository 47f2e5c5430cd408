// The outline scanner through scn_init and scn_source: the blocks of a source with their
// kinds and lines, texts that are not an outline, and random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxcompiler/kxcompiler.h"

namespace {

// The reader callback takes no arguments, so the text and the position in it have to be globals.
// Outline sets both before each scan and the string must live until the scan returns. After the
// last character Next goes on returning 0.
const std::wstring* g_text = nullptr;
size_t g_at = 0;
wchar_t __stdcall Next() { return g_at < g_text->size() ? (*g_text)[g_at++] : 0; }

// Each item is kept as {kind, begin line, end line}, so whole lists compare with one EXPECT_EQ.
struct Scan {
  int result;
  std::vector<std::vector<int>> items;
};

// Runs one text through a fresh pool and scanner. The items are copied out before KcPoolDestroy,
// since they live in that pool.
Scan Outline(const std::wstring& text) {
  KCPOOL pool = KcPoolCreate(0);
  scn_scanner* scanner = scn_init(nullptr, pool);
  g_text = &text;
  g_at = 0;
  Scan scan{scn_source(scanner, Next), {}};
  for (int i = 0; i < scanner->count; ++i)
    scan.items.push_back({scanner->items[i].kind, scanner->items[i].begin_line, scanner->items[i].end_line});
  KcPoolDestroy(pool);
  return scan;
}

TEST(Outline, BlocksAndLines) {
  const struct {
    std::wstring text;
    int result;
    std::vector<std::vector<int>> items;
  } cases[] = {
      {L"forward\r\nend forward\r\n", 1, {{0, 1, 2}}},
      {L"global type w_main from window\r\nend type\r\nglobal w_main w_main\r\n", 1, {{3, 1, 2}, {2, 3, 3}}},
      {L"type variables\r\ninteger i\r\nend variables\r\n\r\n// only a comment\r\n"
       L"event open;if i = 1 then\r\n  i = 2\r\nend if\r\nend event\r\n",
       1,
       {{8, 1, 3}, {4, 6, 9}}},
      {L"public function integer f (string s)\r\nreturn 1\r\nend function\r\n"
       L"private subroutine g ()\r\nend subroutine\r\non w_main.create\r\ncall super::create\r\nend on",
       1,
       {{5, 1, 3}, {6, 4, 5}, {4, 6, 8}}},
      {L"forward prototypes\r\nend prototypes\r\ntype prototypes\r\nend prototypes\r\n"
       L"shared variables\r\nend variables\r\nnamespace n\r\nend namespace\r\n",
       1,
       {{9, 1, 2}, {7, 3, 4}, {1, 5, 6}, {10, 7, 8}}},
      // A string that runs to its line's end, a continued line, a nested comment.
      {L"function f ()\r\ns = \"open\r\nx = 1 &\r\n + 2 /* a /* b */\r\n */\r\nend function\r\n", 1, {{5, 1, 6}}},
      {L"// nothing but comments\r\n\r\n/* and */\r\n", 0, {}},
      {L"", 0, {}},
      {L"function f ()\r\nend if\r\n", 0, {}},
      {L"forward\r\nend forward\r\n+ 1\r\n", 0, {{0, 1, 2}}},
  };
  for (const auto& c : cases) {
    const Scan scan = Outline(c.text);
    EXPECT_EQ(scan.result, c.result) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(scan.items, c.items) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(Outline, RandomTextsEndCleanly) {
  // Fragments rather than single characters, so that block words, unclosed quotes and comments,
  // and a "~" or "&" at the very end of the text come up often.
  const std::wstring words[] = {L"end ", L"forward", L"function ", L"type ",      L"variables", L"\r\n", L"\"",
                                L"/*",   L"*/",      L"&",         L"x ",         L"global ",   L"on ",  L"'",
                                L"~",    L"\n",      L"\u4e2d",    L"prototypes", L"1.5e3 ",    L"!",    L"@p "};
  // A fixed seed makes every run produce the same texts, so a failure can be repeated.
  std::mt19937 random(48);
  for (int round = 0; round < 2000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += words[random() % std::size(words)];
    const Scan scan = Outline(text);
    EXPECT_TRUE(scan.result == 0 || scan.result == 1);
    for (const auto& item : scan.items) {
      EXPECT_GE(item[1], 1);
      // Holds because line numbers only grow along the token list, and the end is taken from a
      // later token than the beginning.
      EXPECT_GE(item[2], item[1]);
    }
  }
}

}  // namespace
