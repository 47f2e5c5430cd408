// kx_add_test: FOCUS
// kxdevcore's docking view service through kxdevhost --views: a frame window whose
// client starts at 0,0 of the screen, test views made by the host's factory, the places
// OpenView gives them, layout strings written and read back, pinning, maximizing,
// floating and docking, the splitter bars, the tab groups and the frame's messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;
using Ops = std::vector<std::vector<std::wstring>>;

Lines Views(Ops operations, int width = 1000, int height = 800) {
  operations.insert(operations.begin(), {L"new", std::to_wstring(width), std::to_wstring(height)});
  Lines lines = RunGroup(L"--views", operations);
  if (!lines.empty()) lines.erase(lines.begin());  // the frame's blank line
  return lines;
}

const std::string kOk = "0x00000000";
const std::string kFail = "0x80004005";

// One of the report painter's default layouts.
const wchar_t kDefault[] =
    L"KXTR{0 KXTV{0 KXTR{0 GVLO{1 }52 GVPR{1 }48 }77 KXPL{1 0}23 }70 KXTV{0 GVEX{1 }50 KXTB{1 GVCS{0 }GVDA{0 }GVCL{0 "
    L"}0 }50 }30 }";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// The first view makes a tiled container with the top strip (six pixels off the top); a
// second at the right shares its columns, (1000 - 12 + 6) / 2 = 497 each; one at the top
// wraps the columns into rows, which split the 794 pixels below the strip in two of 394.
TEST(KxdevhostViews, OpenViewInBothDirections) {
  EXPECT_EQ(
      Views({{L"open", L"AAAA", L"0"},
             {L"rect", L"AAAA"},
             {L"save"},
             {L"open", L"BBBB", L"2"},
             {L"rect", L"AAAA"},
             {L"rect", L"BBBB"},
             {L"open", L"CCCC", L"1"},
             {L"rect", L"CCCC"},
             {L"rect", L"AAAA"},
             {L"rect", L"BBBB"},
             {L"save"},
             {L"open", L"DDDD", L"5"},
             {L"refuse", L"EEEE"},
             {L"open", L"EEEE", L"3"},
             {L"save"}}),
      (Lines{kOk, "0 6 1000 794", "KXTV{0 AAAA{0 }100 }", kOk, "0 6 497 794", "503 6 497 794", kOk, "0 6 1000 394",
             "0 406 497 394", "503 406 497 394", "KXTR{0 CCCC{0 }50 KXTV{0 AAAA{0 }50 BBBB{0 }50 }50 }", kFail, "",
             kFail, "KXTR{0 CCCC{0 }50 KXTV{0 AAAA{0 }50 BBBB{0 }50 }50 }"}));
}

// Appending to columns 312 pixels wide holding three of 100: the old average is
// (312 - 18 + 6) / 3 = 100, the new one (312 - 24 + 6) / 4 = 73; the last takes 75.
TEST(KxdevhostViews, AddingAChildScalesTheOthers) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"open", L"CCCC", L"2"},
                   {L"rect", L"CCCC"},
                   {L"open", L"DDDD", L"2"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"CCCC"},
                   {L"rect", L"DDDD"}},
                  312, 100),
            (Lines{kOk, kOk, kOk, "212 6 100 94", kOk, "0 6 73 94", "158 6 73 94", "237 6 75 94"}));
}

// Opening at the left while the sheet holds only a floating window puts the docked
// arrangement in front of it; the layout lists the floating window last with its place.
TEST(KxdevhostViews, DockedBeforeFloating) {
  const Lines lines = Views({{L"load", L"KXF{0 FFFF{0 }}100 120 400 420 "},
                             {L"floats"},
                             {L"open", L"AAAA", L"0"},
                             {L"rect", L"AAAA"},
                             {L"save"}});
  EXPECT_EQ(lines, (Lines{kOk, "float FFFF shown 100 120 400 420", kOk, "0 6 1000 794",
                          "KXTV{0 AAAA{0 }100 }KXF{0 FFFF{0 }}100 120 400 420 "}));
}

// Layout strings read back as they were written: the default layout in a 1000 x 800
// frame, the second tab selected, a floating window at -10 20 300 400, and nested parts
// with painter views' own state.
TEST(KxdevhostViews, LayoutRoundTrips) {
  const std::vector<std::wstring> layouts = {
      kDefault,
      L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }1 }100 }",
      L"KXF{0 AAAA{0 state}}-10 20 300 400 ",
      L"KXTV{0 AAAA{1 x}30 KXTR{0 BBBB{0 }25 CCCC{1 }75 }70 }KXF{0 DDDD{0 }}50 60 250 260 ",
  };
  for (const std::wstring& layout : layouts) {
    SCOPED_TRACE(Narrow(layout));
    EXPECT_EQ(Views({{L"load", layout}, {L"save"}}), (Lines{kOk, Narrow(layout)}));
  }
  // The second tab is the one in front.
  EXPECT_EQ(Views({{L"load", layouts[1]}, {L"rect", L"AAAA"}, {L"rect", L"BBBB"}}),
            (Lines{kOk, "none", "0 6 1000 778"}));
  EXPECT_EQ(Views({{L"load", layouts[2]}, {L"floats"}}), (Lines{kOk, "float AAAA shown -10 20 300 400"}));
}

// A text that fails its check leaves the arrangement as it was: no braces, an empty id,
// a missing closing brace, ids, indexes, percentages, rectangle numbers and parts past
// their limits. An id that the factory refuses is left out and the rest still loads.
TEST(KxdevhostViews, LoadLayoutRefusesBadTexts) {
  const std::wstring kept = L"KXTV{0 AAAA{0 }100 }";
  const std::vector<std::wstring> bad = {
      L"KXTV",
      L"KXTV{0 {0 }100 }",
      L"KXTV{0 AAAA{0 }100 ",
      L"KXTR{0 ABCDEFGHIJ{0 }100 }",
      L"ABCDEFGHIJKLMNOPQRST{0 }",
      L"KXTB{0 AAAA{0 }1234 }",
      L"KXTV{0 AAAA{0 }1234567890123456 }",
      L"KXF{0 AAAA{0 }}1234567890 0 10 10 ",
      L"KXTV{0 AAAA{0 " + std::wstring(2100, L'x') + L"}100 }",
  };
  for (const std::wstring& text : bad) {
    SCOPED_TRACE(Narrow(text.substr(0, 60)));
    EXPECT_EQ(Views({{L"load", kept}, {L"load", text}, {L"save"}}), (Lines{kOk, kFail, Narrow(kept)}));
  }
  EXPECT_EQ(Views({{L"refuse", L"XXXX"}, {L"load", L"XXXX{0 }KXTV{0 AAAA{0 }100 }"}, {L"save"}}),
            (Lines{"", kOk, Narrow(kept)}));
  // A saved text over 2047 characters is refused, never cut.
  EXPECT_EQ(Views({{L"load", L"KXF{0 AAAA{0 " + std::wstring(2030, L'x') + L"}}"}, {L"save"}}),
            (Lines{kOk, "error 0x80004005"}));
}

// Cut and random texts never crash the host, and a text that fails keeps the layout.
TEST(KxdevhostViews, LoadLayoutFuzz) {
  const std::wstring layout = kDefault;
  Ops ops = {{L"load", layout}};
  for (size_t cut = 1; cut < layout.size(); cut += 3) ops.push_back({L"load", layout.substr(0, cut)});
  std::mt19937 random(51);
  const std::wstring alphabet = L"{}{} 01-9KXTRVBFAG";
  for (int i = 0; i < 60; ++i) {
    std::wstring text;
    const size_t length = 1 + random() % 40;
    for (size_t j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
    ops.push_back({L"load", L"{" + text + L"}"});
    ops.push_back({L"load", layout});
  }
  ops.push_back({L"save"});
  const Lines lines = Views(ops);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Narrow(layout));
  // Every cut text fails.
  for (size_t i = 1; i <= (layout.size() - 1 + 2) / 3; ++i) EXPECT_EQ(lines[i], kFail) << i;
}

// Pinning gives the view's top 16 pixels to its title bar and unpinning gives them back;
// the layout writes "1 " and "0 ". A view with capability 0x10 never gets a bar.
TEST(KxdevhostViews, PinningTakesSixteenPixels) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"pin", L"AAAA", L"1"},
                   {L"rect", L"AAAA"},
                   {L"save"},
                   {L"pin", L"AAAA", L"0"},
                   {L"rect", L"AAAA"},
                   {L"save"},
                   {L"caps", L"BBBB", L"0x10"},
                   {L"open", L"BBBB", L"1"},
                   {L"pin", L"BBBB", L"1"},
                   {L"rect", L"BBBB"},
                   {L"maximize", L"BBBB", L"1"},
                   {L"rect", L"BBBB"}}),
            (Lines{kOk, kOk, "0 22 1000 778", "KXTV{0 AAAA{1 }100 }", kOk, "0 6 1000 794", "KXTV{0 AAAA{0 }100 }", "",
                   kOk, kOk, "0 6 1000 394", kOk, "0 0 1000 800"}));
}

// A view that never gets a title bar (capability 0x10) is never pinned: asked to pin, it
// keeps its whole rectangle and the layout writes it unpinned, before and after a reload.
TEST(KxdevhostViews, AViewWithoutTitleBarIsSavedUnpinned) {
  EXPECT_EQ(Views({{L"caps", L"CCCC", L"16"},
                   {L"open", L"CCCC", L"0"},
                   {L"pin", L"CCCC", L"1"},
                   {L"rect", L"CCCC"},
                   {L"save"},
                   {L"load", L"KXTV{0 CCCC{1 }100 }"},
                   {L"save"}}),
            (Lines{"", kOk, kOk, "0 6 1000 794", "KXTV{0 CCCC{0 }100 }", kOk, "KXTV{0 CCCC{0 }100 }"}));
}

// The trace prints a notice's text for every code whose data is a text: the view protocol's
// that name a view, and none for those that carry no text.
TEST(KxdevhostViews, TracePrintsTheTextOfEveryNoticeThatHasOne) {
  Ops ops{{L"trace", L"0x70000031", L"0x70000036", L"0x70000037", L"0x70000040", L"0x70000041", L"0x70000032"}};
  for (const wchar_t* code : {L"0x70000031", L"0x70000036", L"0x70000037", L"0x70000040", L"0x70000041"})
    ops.push_back({L"publish", code, L"KXPL"});
  ops.push_back({L"publish", L"0x70000032", L"none"});
  const Lines lines = Views(ops);
  const Lines traced = [&lines] {
    Lines out;
    for (const std::string& line : lines)
      if (line.rfind("publish ", 0) == 0) out.push_back(line);
    return out;
  }();
  EXPECT_EQ(traced, (Lines{"publish 0x70000031 KXPL", "publish 0x70000036 KXPL", "publish 0x70000037 KXPL",
                           "publish 0x70000040 KXPL", "publish 0x70000041 KXPL", "publish 0x70000032"}));
}

// Maximizing covers the whole frame below a title bar and hides the other views;
// restoring puts the view back in its place, unpinned as it was.
TEST(KxdevhostViews, MaximizeAndRestore) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"maximize", L"AAAA", L"1"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"maximize", L"AAAA", L"0"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"save"}}),
            (Lines{kOk, kOk, kOk, "0 16 1000 784", "none", kOk, "0 6 497 794", "503 6 497 794",
                   "KXTV{0 AAAA{0 }50 BBBB{0 }50 }"}));
}

// The frame's messages: WM_CLOSE asks the views only once a host is set (result 1 when
// one refuses); WM_USER+42 hides the floating windows and WM_USER+41 shows them again.
TEST(KxdevhostViews, FrameMessages) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"veto", L"AAAA"},
                   {L"msg", L"0x10"},
                   {L"host"},
                   {L"msg", L"0x10"},
                   {L"close", L"AAAA"},
                   {L"rect", L"AAAA"}}),
            (Lines{kOk, "", "0x00000000 0", kOk, "0x00000000 1", kFail, "0 6 1000 794"}));
  EXPECT_EQ(Views({{L"load", L"KXF{0 AAAA{0 }}10 10 210 210 "},
                   {L"msg", L"0x42a"},
                   {L"floats"},
                   {L"msg", L"0x429"},
                   {L"floats"}}),
            (Lines{kOk, "0x00000000 0", "float AAAA hidden 10 10 210 210", "0x00000000 0",
                   "float AAAA shown 10 10 210 210"}));
}

// Resizing the frame keeps the children's proportions, the last taking the remainder.
TEST(KxdevhostViews, ResizingKeepsProportions) {
  EXPECT_EQ(Views({{L"load", L"KXTV{0 AAAA{0 }25 BBBB{0 }75 }"},
                   {L"rect", L"AAAA"},
                   {L"size", L"506", L"400"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"save"}}),
            (Lines{kOk, "0 6 248 794", "", "0 6 124 394", "130 6 376 394", "KXTV{0 AAAA{0 }25 BBBB{0 }75 }"}));
}

// A bar dragged moves the edges of its neighbours; dragged past a neighbour it collapses
// it to nothing, and the collapsed child can be dragged open again.
TEST(KxdevhostViews, SplitterBars) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"bar", L"BBBB", L"100"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"bar", L"BBBB", L"-900"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"bar", L"BBBB", L"300"},
                   {L"rect", L"AAAA"}}),
            (Lines{kOk, kOk, "", "0 6 597 794", "603 6 397 794", "", "0 6 0 794", "6 6 994 794", "", "0 6 300 794"}));
}

// Closing the second-last tab leaves a plain view where the group was; closing a view
// of a tiled container gives its room to the others.
TEST(KxdevhostViews, ClosingViews) {
  EXPECT_EQ(Views({{L"load", L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }CCCC{0 }2 }60 DDDD{0 }40 }"},
                   {L"close", L"CCCC"},
                   {L"save"},
                   {L"close", L"BBBB"},
                   {L"save"},
                   {L"close", L"DDDD"},
                   {L"save"},
                   {L"rect", L"AAAA"}}),
            (Lines{kOk, kOk, "KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }1 }60 DDDD{0 }40 }", kOk, "KXTR{0 AAAA{0 }60 DDDD{0 }40 }",
                   kOk, "KXTR{0 AAAA{0 }100 }", "0 6 1000 794"}));
}

// Float takes a pinned view out into a floating window at 95% of its rectangle; Dock
// puts it back between its former neighbours. When its container has gone meanwhile it
// docks at the side it was nearest to.
TEST(KxdevhostViews, FloatAndDock) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"open", L"CCCC", L"2"},
                   {L"pin", L"BBBB", L"1"},
                   {L"float", L"BBBB"},
                   {L"save"},
                   {L"dock", L"BBBB"},
                   {L"save"}}),
            (Lines{kOk, kOk, kOk, kOk, "", "KXTV{0 AAAA{0 }50 CCCC{0 }50 }KXF{0 BBBB{1 }}343 26 655 780 ", "",
                   "KXTV{0 AAAA{0 }33 BBBB{1 }33 CCCC{0 }33 }"}));
}

// The layouts menu lists "(Default)", at most 39 stored layouts of "Layout\kxdevhost"
// below the registry root, a separator and "Manage". Applying an entry publishes
// 0x70000042, loads the layout and publishes 0x70000043; a subscriber that answers the
// first vetoes the change (0x70000045) and the arrangement stays.
TEST(KxdevhostViews, LayoutsMenuAndApplying) {
  const std::wstring root = L"Software\\KxdevhostViewsTest\\" + std::to_wstring(GetCurrentProcessId());
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  std::vector<std::wstring> args{L"--reg-root", root, L"--views", L"new", L"1000", L"800"};
  auto add = [&args](std::vector<std::wstring> op) {
    args.push_back(L"--views");
    args.insert(args.end(), op.begin(), op.end());
  };
  std::string listed = "menu (Default)";
  for (int i = 0; i < 41; ++i) {
    wchar_t name[8];
    swprintf(name, 8, L"L%02d", i);
    add({L"store", name, L"KXTV{0 N" + std::wstring(name) + L"{0 }100 }"});
    if (i < 39) listed += "|" + Narrow(name);
  }
  listed += "|-|Manage";
  add({L"storage", L"Layout\\kxdevhost", L"KXTR{0 DFLT{0 }100 }"});
  add({L"menu"});
  add({L"trace", L"0x70000042", L"0x70000043", L"0x70000045"});
  add({L"msg", L"0x111", L"128"});  // the third entry: L01
  add({L"save"});
  add({L"msg", L"0x111", L"126"});  // (Default)
  add({L"save"});
  add({L"answer", L"0x70000042", L"1"});
  add({L"msg", L"0x111", L"127"});
  add({L"save"});
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  Lines lines = kxdevhost_tests::SplitLines(run.out);
  ASSERT_EQ(lines.size(), 58u);
  for (int i = 1; i <= 41; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "0") << i;
  lines.erase(lines.begin(), lines.begin() + 43);
  EXPECT_EQ(lines,
            (Lines{listed, "", "publish 0x70000042", "publish 0x70000043", "0x00000000 0", "KXTV{0 NL01{0 }100 }",
                   "publish 0x70000042", "publish 0x70000043", "0x00000000 0", "KXTR{0 DFLT{0 }100 }", "",
                   "publish 0x70000042", "publish 0x70000045", "0x00000000 0", "KXTR{0 DFLT{0 }100 }"}));
}

// Docking drags by a view's grip. On the centre of another view it makes a tab group of
// the two with the dropped view selected; on a group's centre it joins the group as its
// selected tab. On the strip along a container's direction it inserts before or after
// a child; across it, it splits the child; on an edge of the arrangement outside every
// child it wraps the arrangement. With Shift it floats at the pointer at 95% of its size;
// a drop on the view itself changes nothing.
TEST(KxdevhostViews, DockingDrags) {
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"open", L"CCCC", L"2"},
                   {L"drag", L"CCCC", L"500", L"400"},
                   {L"save"},
                   {L"rect", L"CCCC"},
                   {L"drag", L"AAAA", L"10", L"400"},
                   {L"save"},
                   {L"drag", L"AAAA", L"750", L"400"},
                   {L"save"}}),
            (Lines{kOk, kOk, kOk, "", "KXTV{0 AAAA{0 }50 KXTB{0 BBBB{0 }CCCC{0 }1 }50 }", "503 6 497 778", "",
                   "KXTV{0 AAAA{0 }50 KXTB{0 BBBB{0 }CCCC{0 }1 }50 }", "",
                   "KXTV{0 KXTB{0 BBBB{0 }CCCC{0 }AAAA{0 }2 }100 }"}));
  EXPECT_EQ(Views({{L"load", L"KXTR{0 AAAA{0 }50 BBBB{0 }50 }"},
                   {L"drag", L"BBBB", L"500", L"20"},
                   {L"save"},
                   {L"drag", L"BBBB", L"990", L"600"},
                   {L"save"}}),
            (Lines{kOk, "", "KXTR{0 BBBB{0 }50 AAAA{0 }50 }", "", "KXTV{0 AAAA{0 }50 BBBB{0 }50 }"}));
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"open", L"CCCC", L"2"},
                   {L"drag", L"CCCC", L"332", L"790"},
                   {L"save"}}),
            (Lines{kOk, kOk, kOk, "", "KXTR{0 KXTV{0 AAAA{0 }50 BBBB{0 }50 }50 CCCC{0 }50 }"}));
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"open", L"BBBB", L"2"},
                   {L"drag", L"AAAA", L"502", L"300", L"shift"},
                   {L"save"}}),
            (Lines{kOk, kOk, "", "KXTV{0 BBBB{0 }100 }KXF{0 AAAA{0 }}512 323 984 1077 "}));
}

// A pinned title bar's context menu (menu 107 of kxdevcore): its entries, and the
// command chosen acting on the view: Maximize, then Restore.
TEST(KxdevhostViews, TitleBarContextMenu) {
  std::vector<std::wstring> args{L"--menu-answer", L"40009", L"--menu-answer", L"40008"};
  const Ops ops{{L"new", L"1000", L"800"}, {L"open", L"AAAA", L"0"}, {L"open", L"BBBB", L"2"}, {L"pin", L"AAAA", L"1"},
                {L"titlemenu", L"AAAA"},   {L"rect", L"BBBB"},       {L"titlemenu", L"AAAA"},  {L"rect", L"BBBB"}};
  for (const auto& op : ops) {
    args.push_back(L"--views");
    args.insert(args.end(), op.begin(), op.end());
  }
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::string maximize = "menu &Restore (grayed)|Ma&ximize||&Float|&Dock (grayed)|Pinned (checked)||&Close";
  const std::string restore =
      "menu &Restore|Ma&ximize (grayed)||&Float|&Dock (grayed)|Pinned (grayed) (checked)||&Close";
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{"", kOk, kOk, kOk, maximize, "", "none", restore, "", "503 6 497 794"}));
}

// The close button of a pinned title bar is drawn from bitmap 1009 with its greys in
// the system's button colours: the highlight at its corner, the face inside, the black
// cross from (4,3).
TEST(KxdevhostViews, TitleBarButtonsInSystemColours) {
  const Lines lines =
      Views({{L"open", L"AAAA", L"0"}, {L"pin", L"AAAA", L"1"}, {L"barpixels", L"AAAA", L"0,0;2,2;4,3"}});
  char expected[64];
  std::snprintf(expected, sizeof(expected), "%06lx %06lx 000000", GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFFul,
                GetSysColor(COLOR_BTNFACE) & 0xFFFFFFul);
  EXPECT_EQ(lines, (Lines{kOk, kOk, expected}));
  // Over the bar the grip cursor, over the pin button the arrow.
  EXPECT_EQ(Views({{L"open", L"AAAA", L"0"},
                   {L"pin", L"AAAA", L"1"},
                   {L"barcursor", L"AAAA", L"100", L"8"},
                   {L"barcursor", L"AAAA", L"8", L"8"}}),
            (Lines{kOk, kOk, "grip", "arrow"}));
}

// A right click on a tab selects it and shows menu 107; Close closes that tab's view,
// and the group left with one view dissolves into it.
TEST(KxdevhostViews, TabContextMenu) {
  std::vector<std::wstring> args{L"--menu-answer", L"40014"};
  const Ops ops{{L"new", L"1000", L"800"},
                {L"load", L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }1 }100 }"},
                {L"tabmenu", L"10", L"790"},
                {L"save"}};
  for (const auto& op : ops) {
    args.push_back(L"--views");
    args.insert(args.end(), op.begin(), op.end());
  }
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{"", kOk, "menu &Restore (grayed)|Ma&ximize||&Float|&Dock (grayed)|Pinned (grayed)||&Close", "",
                   "KXTR{0 BBBB{0 }100 }"}));
}

// A right click on a floating window's caption shows menu 107 with only Dock and Close
// enabled; Dock puts the view back into the docked arrangement.
TEST(KxdevhostViews, FloatContextMenu) {
  std::vector<std::wstring> args{L"--menu-answer", L"40011"};
  const Ops ops{{L"new", L"1000", L"800"},
                {L"load", L"KXTR{0 AAAA{0 }100 }KXF{0 BBBB{0 }}512 323 984 1077 "},
                {L"floatmenu"},
                {L"floatmenu"}};
  for (const auto& op : ops) {
    args.push_back(L"--views");
    args.insert(args.end(), op.begin(), op.end());
  }
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{"", kOk, "menu &Restore (grayed)|Ma&ximize (grayed)||&Float (grayed)|&Dock|Pinned (grayed)||&Close",
                   "", "no floating window"}));
}

// The layout page: an arrangement that matches a stored layout selects it with no
// "(Current)" entry; a new name that is already taken is refused with the "Duplicate
// Name" message and the entry keeps its empty name; a double click applies an entry.
TEST(KxdevhostViews, LayoutPage) {
  const std::wstring root = L"Software\\KxdevhostViewsPage\\" + std::to_wstring(GetCurrentProcessId());
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  std::vector<std::wstring> args{L"--reg-root", root};
  auto add = [&args](const wchar_t* group, std::vector<std::wstring> op) {
    args.push_back(group);
    args.insert(args.end(), op.begin(), op.end());
  };
  add(L"--views", {L"new", L"1000", L"800"});
  add(L"--views", {L"store", L"Mine", L"KXTV{0 MINE{0 }100 }"});
  add(L"--views", {L"storage", L"Layout\\kxdevhost", L"KXTR{0 DFLT{0 }100 }"});
  add(L"--views", {L"load", L"KXTV{0 MINE{0 }100 }"});
  add(L"--layouts", {L"open"});
  add(L"--layouts", {L"list"});
  add(L"--layouts", {L"classes"});
  add(L"--layouts", {L"new", L"Mine"});
  add(L"--layouts", {L"list"});
  add(L"--layouts", {L"select", L"(Default)"});
  add(L"--layouts", {L"dblclick"});
  add(L"--views", {L"save"});
  add(L"--layouts", {L"close"});
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{"", "0", kOk, kOk, kOk, "(Default)|Mine*",
                   "list VSListView over KXListView32_100 images 3 0 apply 008000 tips KXTooltips16_100 4 "
                   "Apply Layout|New Layout|Rename Layout|Delete Layout",
                   "box Duplicate Name|Layout name Mine is a duplicate name.", "", "(Default)|Mine|*", "", "",
                   "KXTR{0 DFLT{0 }100 }", ""}));
}

// The "Properties" view that kxdevcore's export makes for "KXPL": its title, its state
// (the list's display mode) in the layout, the notices that find, show and close it by
// id, and its context menu, whose labels-on-left entry sets bit 0 of the mode, keeps the
// other bits and stores the mode under "PropertiesMode", where the next view reads it.
TEST(KxdevhostViews, PropertyListViewFromItsExport) {
  const std::wstring ini = kxsupport::FreshTempPath(L"kxdv", L"property_view.ini");
  std::vector<std::wstring> args{L"--ini", ini, L"--menu-answer", L"40003", L"--menu-answer", L"40002"};
  const Ops ops{{L"new", L"400", L"300"},
                {L"open", L"KXPL", L"0"},
                {L"title", L"KXPL"},
                {L"save"},
                {L"publish", L"0x70000036", L"kxpl"},
                {L"publish", L"0x70000036", L"KXPS"},
                {L"load", L"KXTV{0 KXPL{0 6}100 }"},
                {L"save"},
                {L"context", L"KXPL"},
                {L"save"},
                {L"publish", L"0x70000041", L"KXPL"},
                {L"rect", L"KXPL"},
                {L"open", L"KXPL", L"0"},
                {L"save"},
                {L"context", L"KXPL"},
                {L"save"}};
  for (const auto& op : ops) {
    args.push_back(L"--views");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  Lines lines = kxdevhost_tests::SplitLines(run.out);
  ASSERT_FALSE(lines.empty());
  lines.erase(lines.begin());
  const std::string onTop = "menu &Labels On Top (checked)|La&bels On Left||&Help (grayed)";
  const std::string onLeft = "menu &Labels On Top|La&bels On Left (checked)||&Help (grayed)";
  EXPECT_EQ(lines, (Lines{kOk, "Properties", "KXTV{0 KXPL{0 0}100 }", "answer 1", "answer 0", kOk,
                          "KXTV{0 KXPL{0 6}100 }", onTop, "", "KXTV{0 KXPL{0 7}100 }", "answer 0", "none", kOk,
                          "KXTV{0 KXPL{0 7}100 }", onLeft, "", "KXTV{0 KXPL{0 6}100 }"}));
  wchar_t stored[16] = L"";
  GetPrivateProfileStringW(L"KX", L"PropertiesMode", L"", stored, 16, ini.c_str());
  EXPECT_STREQ(stored, L"6");
  DeleteFileW(ini.c_str());
}

// A drag of the painter's own that hovers over an unselected tab for 100 ms selects it,
// and the tab group takes no drop (effect 0); one that leaves sooner selects nothing.
TEST(KxdevhostViews, TabHoverUnderADrag) {
  EXPECT_EQ(Views({{L"load", L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }0 }100 }"},
                   {L"title", L"AAAA", L"First"},
                   {L"title", L"BBBB", L"Second"},
                   {L"hover", L"60", L"292", L"300"},
                   {L"rect", L"AAAA"},
                   {L"rect", L"BBBB"},
                   {L"hover", L"15", L"292", L"30"},
                   {L"rect", L"AAAA"},
                   {L"hover", L"15", L"292", L"300"},
                   {L"rect", L"AAAA"}},
                  400, 300),
            (Lines{kOk, kOk, kOk, "effect 0", "none", "0 6 400 278", "effect 0", "none", "effect 0", "0 6 400 278"}));
}

// The factory makes "KXPS" through its export: the view titles itself.
TEST(KxdevhostViews, PropertySetViewByItsExport) {
  EXPECT_EQ(Views({{L"open", L"KXPS", L"0"}, {L"title", L"KXPS"}, {L"rect", L"KXPS"}}, 400, 300),
            (Lines{kOk, "Property Set", "0 6 400 294"}));
}

// The grid service of the painter: it registers with the IDE's grid window at its first
// notice, answers the "KXPL" id in any case, shows the grid window for it, and answers
// names without a row neutrally or with E_INVALIDARG.
TEST(KxdevhostViews, GridServiceWithoutRows) {
  Lines lines = kxdevhost_tests::RunGroups({{L"--views", {L"new", L"400", L"300"}},
                                            {L"--grid", {L"new"}},
                                            {L"--views", {L"publish", L"0x70000036", L"kxpl"}},
                                            {L"--views", {L"publish", L"0x70000036", L"KXPS"}},
                                            {L"--views", {L"publish", L"0x70000040", L"KXPL"}},
                                            {L"--grid", {L"readonly", L"x"}},
                                            {L"--grid", {L"visible", L"x"}},
                                            {L"--grid", {L"items", L"x"}},
                                            {L"--grid", {L"values", L"x"}},
                                            {L"--grid", {L"set", L"x", L"1"}},
                                            {L"--grid", {L"command", L"x"}},
                                            {L"--grid", {L"browse", L"x"}},
                                            {L"--grid", {L"expr", L"x"}}});
  EXPECT_EQ(lines, (Lines{"", kOk, "gridwin 10", "answer 1", "answer 0", "gridwin 13 1", "answer 0", "1", "0", "null",
                          "null", "0x80070057", "0x80070057 null", "0x80070057 null", "0x80070057"}));
}

// The pointer in the strip above a view slides its title bar in after 75 ms, to its full
// 16 pixels; it goes within a tick once the pointer leaves, unless it was pinned meanwhile.
// Over the bar between two rows the bar of the view below slides in; a view without
// capability 0x02 gets none.
TEST(KxdevhostViews, SlidingTitleBars) {
  EXPECT_EQ(Views({{L"load", L"KXTR{0 AAAA{0 }50 BBBB{0 }50 }"},
                   {L"strip", L"AAAA"},
                   {L"wait", L"250"},
                   {L"titlebar", L"AAAA", L"16", L"5000"},
                   {L"point", L"200", L"250"},
                   {L"wait", L"100"},
                   {L"titlebar", L"AAAA", L"none", L"5000"},
                   {L"strip", L"BBBB"},
                   {L"wait", L"250"},
                   {L"titlebar", L"BBBB", L"16", L"5000"},
                   {L"pin", L"BBBB", L"1"},
                   {L"point", L"200", L"50"},
                   {L"wait", L"100"},
                   {L"titlebar", L"BBBB"},
                   {L"caps", L"AAAA", L"1"},
                   {L"strip", L"AAAA"},
                   {L"wait", L"250"},
                   {L"titlebar", L"AAAA"}},
                  400, 300),
            (Lines{kOk, "", "", "16", "", "", "none", "", "", "16", kOk, "", "", "16", "", "", "", "none"}));
}

// Moving a floating window with Shift held turns into a docking drag of its view: dropped
// on the right strip of the docked view it splits it; without a key the move stays the
// system's.
TEST(KxdevhostViews, ShiftMoveOfAFloatingWindowDocks) {
  EXPECT_EQ(Views({{L"load", L"KXTR{0 AAAA{0 }100 }"},
                   {L"open", L"BBBB", L"8"},
                   {L"drag", L"BBBB", L"390", L"150"},
                   {L"drag", L"BBBB", L"390", L"150", L"shift"},
                   {L"floats"},
                   {L"save"}},
                  400, 300),
            (Lines{kOk, kOk, "no drag", "", "none", "KXTR{0 KXTV{0 AAAA{0 }50 BBBB{0 }50 }100 }"}));
}
