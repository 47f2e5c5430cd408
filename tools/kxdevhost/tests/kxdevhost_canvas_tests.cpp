// A bare canvas of gvdesign.dll through kxdevhost's canvas group: exports called with the
// canvas first, handles of gobs and bands by position, saved values, out words, and the
// owner's notifications as the canvas sends them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::SplitLines;

kxsupport::ProcessRun Host(const std::vector<std::wstring>& args) {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
}

Lines Canvas(std::vector<std::wstring> args) {
  args.insert(args.begin(), {L"--canvas", L"300x200"});
  kxsupport::ProcessRun run = Host(args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return SplitLines(run.out);
}

}  // namespace

// The unit systems through the exports: units 4 and -1 refused, 22 <-> 101 in units 0,
// -10 -> 0 in units 2.
TEST(KxdevhostCanvas, UnitConversions) {
  EXPECT_EQ(Canvas({L"--draw", L"kxDrawSetUnits",  L"4",   L"--draw", L"kxDrawSetUnits",  L"-1",
                    L"--draw", L"kxDrawGetLXtoPX", L"100", L"--draw", L"kxDrawGetPXtoLX", L"22",
                    L"--draw", L"kxDrawSetUnits",  L"2",   L"--draw", L"kxDrawGetLXtoPX", L"-10",
                    L"--draw", L"kxDrawGetLXtoPX", L"1000"}),
            (Lines{"0", "0", "22", "101", "1", "0", "96"}));
}

// Bands by position: heights 200 and 185, an inserted band at 231 and the second band moved.
TEST(KxdevhostCanvas, BandsByPosition) {
  const Lines lines = Canvas({L"--draw",
                              L"kxDrawSetUnits",
                              L"1",
                              L"--draw",
                              L"kxDrawSection",
                              L"0",
                              L"1",
                              L"200",
                              L"s:Header",
                              L"0",
                              L"0",
                              L"0",
                              L"=h",
                              L"--draw",
                              L"kxDrawSection",
                              L"0",
                              L"1",
                              L"400",
                              L"s:Detail",
                              L"0",
                              L"0",
                              L"0",
                              L"--draw",
                              L"kxDrawGetSectionHeight",
                              L"#1",
                              L"--draw",
                              L"kxDrawGetSectionHeight",
                              L"#2",
                              L"--draw",
                              L"kxDrawSectionInsert",
                              L"0",
                              L"1",
                              L"$h",
                              L"s:New",
                              L"16",
                              L"--draw",
                              L"kxDrawGetSectionPos",
                              L"#2",
                              L"--draw",
                              L"kxDrawGetSectionPos",
                              L"#3",
                              L"--draw",
                              L"kxDrawGetSectionHeight",
                              L"2"});
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3], "200");
  EXPECT_EQ(lines[4], "185");
  EXPECT_EQ(lines[6], "231");
  EXPECT_EQ(lines[7], "431");
  EXPECT_EQ(lines[8], "-1");
}

// Out words: a background record's mode and colour; a transparent one.
TEST(KxdevhostCanvas, OutWords) {
  EXPECT_EQ(
      Canvas({L"--draw", L"kxDrawBkgrnd", L"1", L"255", L"=bk", L"--draw", L"kxDrawGetBk", L"$bk", L"out:2"}).back(),
      "536871167 1,536871167");
}

// Deleting the current gob: the owner hears notification 2 before the call answers the
// owner data; the handle then counts as null.
TEST(KxdevhostCanvas, DeletingTheCurrentGob) {
  const Lines lines = Canvas({L"--draw",
                              L"kxDrawText",
                              L"0",
                              L"77",
                              L"0",
                              L"0",
                              L"0",
                              L"0",
                              L"0",
                              L"s:Hello",
                              L"0",
                              L"0",
                              L"10",
                              L"10",
                              L"100",
                              L"30",
                              L"0",
                              L"0",
                              L"=t",
                              L"--draw",
                              L"kxDrawSetGob",
                              L"@1",
                              L"--draw",
                              L"kxDrawGobDelete",
                              L"$t",
                              L"1",
                              L"--draw",
                              L"kxDrawGobDelete",
                              L"$t",
                              L"1",
                              L"--draw",
                              L"kxDrawGetGobFirst"});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "notify 2");
  EXPECT_EQ(lines[3], "77");
  EXPECT_EQ(lines[4], "0");
  EXPECT_EQ(lines[5], "0");
}

TEST(KxdevhostCanvas, SystemColour) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::string expected =
      std::to_string(GetRValue(face)) + "," + std::to_string(GetGValue(face)) + "," + std::to_string(GetBValue(face));
  kxsupport::ProcessRun run = Host({L"--syscolor", L"15"});
  EXPECT_EQ(SplitLines(run.out), (Lines{expected}));
}

// A draw call without a canvas, an unknown export and a bad size end the tool with 2.
TEST(KxdevhostCanvas, BadCommandsAreRefused) {
  EXPECT_EQ(Host({L"--draw", L"kxDrawGetGobFirst"}).exitCode, 2u);
  EXPECT_EQ(Host({L"--canvas", L"10x10", L"--draw", L"kxNoSuchExport"}).exitCode, 2u);
  EXPECT_EQ(Host({L"--canvas", L"axb"}).exitCode, 2u);
  EXPECT_EQ(Host({L"--canvas", L"10x10", L"--draw", L"kxDrawGetLXtoPX", L"out:99999"}).exitCode, 2u);
}
