// Each container's part of a layout string read through kxdevhost --views: containers
// with empty rectangles; cut, random and over-long parts of a tiled, a tabbed and a floating container never crash the
// host; a part that fails leaves the arrangement as it was, and one that loads saves a
// text that loads again.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host_groups.h"

namespace {

using kxdevhost_tests::Lines;
using Ops = std::vector<std::vector<std::wstring>>;

const std::string kOk = "0x00000000";
const std::string kFail = "0x80004005";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

Lines Views(Ops operations, const wchar_t* width = L"1000", const wchar_t* height = L"800") {
  operations.insert(operations.begin(), {L"new", width, height});
  Lines lines = kxdevhost_tests::RunGroup(L"--views", operations);
  if (!lines.empty()) lines.erase(lines.begin());  // the frame's blank line
  return lines;
}

// A container with `part` as its part; a floating window has its rectangle after it.
std::wstring Container(const std::wstring& id, const std::wstring& part) {
  std::wstring text = id + L"{0 " + part + L"}";
  if (id == L"KXF") text += L"40 50 340 450 ";
  return text;
}

struct Kind {
  const wchar_t* id;
  const wchar_t* part;  // a well-formed part with nested children
};

const Kind kKinds[] = {
    {L"KXTR", L"AAAA{0 }40 KXTB{0 BBBB{1 x}CCCC{0 }1 }60 "},
    {L"KXTV", L"AAAA{1 s}30 KXTR{0 BBBB{0 }50 CCCC{0 }50 }70 "},
    {L"KXTB", L"AAAA{0 }KXTV{0 BBBB{0 }50 CCCC{0 }50 }DDDD{0 q}2 "},
    {L"KXF", L"KXTV{0 AAAA{0 }50 BBBB{0 }50 }"},
};

const std::wstring kKept = L"KXTV{0 KEEP{0 k}100 }";

// Loads each text after the kept layout and saves: a failing load keeps the kept
// layout; a load that succeeds saves a text that loads again. (Shares that add up to
// more than the room are cut to it, so their text need not come back the same.)
void LoadEach(const std::vector<std::wstring>& texts) {
  Ops ops;
  for (const std::wstring& text : texts) {
    ops.push_back({L"load", kKept});
    ops.push_back({L"load", text});
    ops.push_back({L"save"});
  }
  const Lines lines = Views(ops);
  ASSERT_EQ(lines.size(), texts.size() * 3);
  std::vector<std::wstring> saved;
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(Narrow(texts[i].substr(0, 120)));
    EXPECT_EQ(lines[i * 3], kOk);
    const std::string& status = lines[i * 3 + 1];
    const std::string& text = lines[i * 3 + 2];
    if (status == kFail) EXPECT_EQ(text, Narrow(kKept));
    else if (status == kOk) saved.emplace_back(text.begin(), text.end());
    else ADD_FAILURE() << status;
  }
  if (saved.empty()) return;
  Ops again;
  for (const std::wstring& text : saved) {
    again.push_back({L"load", text});
  }
  const Lines reread = Views(again);
  ASSERT_EQ(reread.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(reread[i], kOk) << Narrow(saved[i]);
}

}  // namespace

// In a frame with an empty client the containers size their children against 100 by 100:
// the shares read come back written (a nested one rounded in that room), and a view
// opened at the top takes half of it.
TEST(KxdevhostLayoutParts, EmptyRectangles) {
  EXPECT_EQ(Views({{L"load", L"KXTV{0 AAAA{0 }30 BBBB{0 }70 }"},
                   {L"save"},
                   {L"load", L"KXTR{0 AAAA{0 }25 KXTV{0 BBBB{0 }40 CCCC{0 }60 }75 }"},
                   {L"save"},
                   {L"open", L"DDDD", L"2"},
                   {L"save"}},
                  L"0", L"0"),
            (Lines{kOk, "KXTV{0 AAAA{0 }30 BBBB{0 }70 }", kOk, "KXTR{0 AAAA{0 }25 KXTV{0 BBBB{0 }39 CCCC{0 }61 }75 }",
                   kOk, "KXTV{0 KXTR{0 AAAA{0 }24 KXTV{0 BBBB{0 }37 CCCC{0 }63 }76 }50 DDDD{0 }50 }"}));
}

// Every cut of a container's text before its closing brace fails and keeps the layout;
// the whole text round-trips.
TEST(KxdevhostLayoutParts, CutParts) {
  for (const Kind& kind : kKinds) {
    const std::wstring whole = Container(kind.id, kind.part);
    SCOPED_TRACE(Narrow(whole));
    const size_t closing = whole.rfind(L'}');
    std::vector<std::wstring> cuts;
    for (size_t cut = 1; cut <= closing; ++cut) cuts.push_back(whole.substr(0, cut));
    Ops ops;
    for (const std::wstring& cut : cuts) {
      ops.push_back({L"load", kKept});
      ops.push_back({L"load", cut});
      ops.push_back({L"save"});
    }
    ops.push_back({L"load", whole});
    ops.push_back({L"save"});
    const Lines lines = Views(ops);
    ASSERT_EQ(lines.size(), cuts.size() * 3 + 2);
    for (size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(lines[i * 3 + 1], kFail) << Narrow(cuts[i]);
      EXPECT_EQ(lines[i * 3 + 2], Narrow(kKept)) << Narrow(cuts[i]);
    }
    EXPECT_EQ(lines[cuts.size() * 3], kOk);
    EXPECT_EQ(lines[cuts.size() * 3 + 1], Narrow(whole));
  }
}

// Parts made of random pieces: entries, nested containers, numbers, stray braces and
// blanks, letters.
TEST(KxdevhostLayoutParts, RandomParts) {
  const std::vector<std::wstring> pieces = {L"AAAA{0 }",
                                            L"BBBB{1 x}",
                                            L"CCCC{0 {}}",
                                            L"KXTB{0 DDDD{0 }EEEE{0 }1 }",
                                            L"KXTR{0 FFFF{0 }100 }",
                                            L"KXTV{0 GGGG{0 }50 HHHH{1 }50 }",
                                            L"0 ",
                                            L"50 ",
                                            L"-7 ",
                                            L"100 ",
                                            L"999 ",
                                            L"3 ",
                                            L"{",
                                            L"}",
                                            L" ",
                                            L"{0 ",
                                            L"Z",
                                            L"-",
                                            L"KXF{0 IIII{0 }}"};
  std::mt19937 random(5116);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(Narrow(kind.id));
    std::vector<std::wstring> texts;
    for (int i = 0; i < 40; ++i) {
      std::wstring part = L"JJJJ{0 }";
      const size_t count = random() % 8;
      for (size_t j = 0; j < count; ++j) part += pieces[random() % pieces.size()];
      texts.push_back(Container(kind.id, part));
    }
    LoadEach(texts);
  }
}

// Parts past the limits inside each container: the whole part, a child's id, a tab
// index, a percentage, a child's own part.
TEST(KxdevhostLayoutParts, OverLongParts) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(Narrow(kind.id));
    const std::wstring id = kind.id;
    std::vector<std::wstring> texts = {
        Container(id, std::wstring(kind.part) + std::wstring(2100, L' ')),
        Container(id, L"ABCDEFGHIJ{0 }1 "),
        Container(id, L"AAAA{0 " + std::wstring(2048, L'x') + L"}"),
        Container(id, L"AAAA{0 }" + std::wstring(2040, L'7') + L" "),
    };
    Ops ops;
    for (const std::wstring& text : texts) {
      ops.push_back({L"load", kKept});
      ops.push_back({L"load", text});
      ops.push_back({L"save"});
    }
    const Lines lines = Views(ops);
    ASSERT_EQ(lines.size(), texts.size() * 3);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(lines[i * 3 + 1], kFail) << i;
      EXPECT_EQ(lines[i * 3 + 2], Narrow(kKept)) << i;
    }
  }
  // A tab index of four digits and a percentage of sixteen are refused in their
  // containers; three and fifteen are read.
  LoadEach({Container(L"KXTB", L"AAAA{0 }BBBB{0 }1000 "), Container(L"KXTV", L"AAAA{0 }1234567890123456 "),
            Container(L"KXTB", L"AAAA{0 }BBBB{0 }001 ")});
}

// A tab group with no tabs saves only its index, and that text loads again: one loaded
// empty, and one whose every tab the factory refuses.
TEST(KxdevhostLayoutParts, EmptyTabGroups) {
  const std::string empty = "KXTB{0 0 }";
  EXPECT_EQ(Views({{L"load", L"KXTB{0 }"}, {L"save"}, {L"load", L"KXTB{0 0 }"}, {L"save"}}),
            (Lines{kOk, empty, kOk, empty}));
  EXPECT_EQ(Views({{L"refuse", L"XXXX"},
                   {L"load", L"KXTV{0 KXTB{0 XXXX{0 }XXXX{0 }1 }100 }"},
                   {L"save"},
                   {L"load", L"KXTV{0 KXTB{0 0 }100 }"},
                   {L"save"}}),
            (Lines{"", kFail, "KXTV{0 KXTB{0 0 }100 }", kOk, "KXTV{0 KXTB{0 0 }100 }"}));
  // Only an index of at most three digits stands alone.
  EXPECT_EQ(Views({{L"load", L"KXTB{0 1000 }"}}), (Lines{kFail}));
}

// Each child takes its share, at most what the children before it left of the room:
// fifteen digits fill the room, shares past 100 leave the last child nothing, and a
// negative share gives none.
TEST(KxdevhostLayoutParts, SharesStayInTheRoom) {
  const struct {
    const wchar_t* text;
    const wchar_t* saved;
  } cases[] = {
      {L"KXTV{0 AAAA{0 }999999999999999 BBBB{0 }1 }", L"KXTV{0 AAAA{0 }100 BBBB{0 }0 }"},
      {L"KXTR{0 AAAA{0 }70 BBBB{0 }70 CCCC{0 }1 }", L"KXTR{0 AAAA{0 }70 BBBB{0 }30 CCCC{0 }0 }"},
      {L"KXTV{0 AAAA{0 }-5 BBBB{0 }50 }", L"KXTV{0 AAAA{0 }0 BBBB{0 }100 }"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(Narrow(item.text));
    const std::string saved = Narrow(item.saved);
    EXPECT_EQ(Views({{L"load", item.text}, {L"save"}, {L"load", item.saved}, {L"save"}}),
              (Lines{kOk, saved, kOk, saved}));
  }
}
