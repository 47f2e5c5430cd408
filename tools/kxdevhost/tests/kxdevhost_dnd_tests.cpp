// kxdevcore's drag-and-drop service through kxdevhost --dnd: two registered targets, T1
// and T2, the halves of a 400 x 200 frame at 0,0 of the screen (T2 holds a child window
// of its own without a registration), and drags whose moves are posted to the capture
// window before the service's drag loop runs.
// kx_add_test: FOCUS
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;
using Ops = std::vector<std::vector<std::wstring>>;

// The targets' registration line first: T1, T2, and T2 again (already registered).
Lines Dnd(Ops operations) {
  operations.insert(operations.begin(), {L"targets"});
  Lines lines = RunGroup(L"--dnd", operations);
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) {
    EXPECT_EQ(lines.front(), "0x00000000 0x00000000 0x80040101");
    lines.erase(lines.begin());
  }
  return lines;
}

}  // namespace

// From T1 to T2: T1 hears enter and over, then leave before T2's enter; over T2's own
// child the parent's target answers; the release drops on T2 with its effect. Every key
// state carries the left start bit 0x40.
TEST(KxdevhostDnd, MovingBetweenTargets) {
  EXPECT_EQ(Dnd({{L"effect", L"T2", L"2"}, {L"drag", L"left", L"10,10", L"20,10", L"260,60", L"270,70", L"up"}}),
            (Lines{"", "T1 enter 0x41 10 10", "T1 over 0x41 20 10", "T1 leave", "T2 enter 0x41 260 60",
                   "T2 over 0x41 270 70", "T2 drop 0x40 270 70", "effect 0x2"}));
}

// A right-button drag: the start bit 0x100 is in every state, the drop's too.
TEST(KxdevhostDnd, RightButtonStartBit) {
  EXPECT_EQ(Dnd({{L"drag", L"right", L"300,20", L"up"}}),
            (Lines{"T2 enter 0x102 300 20", "T2 drop 0x100 300 20", "effect 0x1"}));
}

// Escape without a source cancels: no drop and no leave, effect 0. A release outside
// every registered window calls no target. A quit message ends the loop, releases the
// capture and is posted again.
TEST(KxdevhostDnd, CancelOutsideAndQuit) {
  EXPECT_EQ(Dnd({{L"drag", L"left", L"50,50", L"esc"}}), (Lines{"T1 enter 0x41 50 50", "effect 0x0"}));
  EXPECT_EQ(Dnd({{L"drag", L"left", L"500,500", L"up"}}), (Lines{"effect 0x0"}));
  EXPECT_EQ(Dnd({{L"drag", L"left", L"50,50", L"quit"}}), (Lines{"T1 enter 0x41 50 50", "effect 0x0 quit 7"}));
}

// Revoking: a window of the registry goes (S_OK), twice is not registered.
TEST(KxdevhostDnd, Revoking) {
  EXPECT_EQ(Dnd({{L"revoke", L"T1"}, {L"revoke", L"T1"}, {L"drag", L"left", L"50,50", L"up"}}),
            (Lines{"0x00000000", "0x80040100", "effect 0x0"}));
}

// An OLE drag of a text over T2 behind the service's OLE adapter: the target sees kind 0
// with the source's data object, whose enumerator hands out the one Unicode-text format
// (2 at once: S_FALSE and nothing; 1: the format; again: S_FALSE; skips likewise; no
// clone), whose requests are checked format, aspect, index and medium in that order, and
// whose copy into a too small block is refused; the drop reads the text.
TEST(KxdevhostDnd, OleDragOfAText) {
  EXPECT_EQ(Dnd({{L"ole", L"Hello drop"}}),
            (Lines{"T2 formats 0x80004001 0x00000001/0 0x00000000/1:13,1,-1,1 0x00000001/0 0x00000000 0x00000001 "
                   "0x80004001 0x80040064 0x8004006b 0x80040068 0x80040069 0x80030070",
                   "T2 enter 0x41 300 100", "T2 ole-drop 0x0 Hello drop", "0x00040100 1"}));
}

// Foreign data objects offering the painters' format with refusals, missing, short and
// other processes' blocks, some answering as proxies: no crash, and the painters' record
// reaches the target only from a well-formed block of this process.
TEST(KxdevhostDnd, OleAdapterFuzz) {
  const Lines lines = Dnd({{L"olefuzz", L"200", L"51"}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "olefuzz 200 wrong 0 some trusted");
  EXPECT_GE(std::stoi(lines[1].substr(lines[1].find(' ') + 1)), 100) << lines[1];
}
