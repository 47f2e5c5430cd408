// The undo manager as a painter uses it, through kxdevhost --undo with units of the
// host's: merging within 2000 ms, composites, the lock, failing units and the cached
// descriptions.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;

Lines Undo(const std::vector<std::vector<std::wstring>>& operations) { return RunGroup(L"--undo", operations); }

const std::string kOk = "0x00000000";
const std::string kFail = "0x80004005";

}  // namespace

// Units of one type 500 and 1900 ms after the last add are absorbed; 2000 ms after it a
// unit is pushed on its own. After an undo nothing merges and the redo stack empties.
// The description is asked once until the stack changes.
TEST(KxdevhostUndo, CombiningWithinTwoSeconds) {
  EXPECT_EQ(Undo({{L"clock", L"100000"},
                  {L"add", L"A", L"move"},
                  {L"clock", L"100500"},
                  {L"add", L"B", L"move"},
                  {L"clock", L"102400"},
                  {L"add", L"C", L"move"},
                  {L"add", L"X", L"size"},
                  {L"clock", L"104400"},
                  {L"add", L"D", L"size"},
                  {L"state"},
                  {L"state"},
                  {L"undo"},
                  {L"state"},
                  {L"add", L"E", L"size"},
                  {L"state"}}),
            (Lines{"",
                   kOk,
                   "",
                   "combine A B",
                   kOk,
                   "",
                   "combine A C",
                   kOk,
                   kOk,
                   "",
                   kOk,
                   "describe D",
                   "undo 1 D redo 0 -",
                   "undo 1 D redo 0 -",
                   "undo D",
                   kOk,
                   "describe X",
                   "describe D",
                   "undo 1 X redo 1 D",
                   kOk,
                   "describe E",
                   "undo 1 E redo 0 -"}));
}

// Composites: nested begins file one unit at the outer end, a single child is filed
// alone, children undo newest first and redo oldest first, an empty composite files
// nothing; the lock refuses adds; a unit whose undo fails is dropped with its failure.
TEST(KxdevhostUndo, CompositesLockAndFailures) {
  EXPECT_EQ(Undo({{L"begin", L"Outer"},
                  {L"begin", L"Inner"},
                  {L"add", L"U1"},
                  {L"end"},
                  {L"state"},
                  {L"end"},
                  {L"state"},
                  {L"begin", L"Three"},
                  {L"add", L"U2"},
                  {L"add", L"U3"},
                  {L"add", L"U4"},
                  {L"end"},
                  {L"undo"},
                  {L"redo"},
                  {L"state"},
                  {L"begin", L"Empty"},
                  {L"end"},
                  {L"end"},
                  {L"lock", L"1"},
                  {L"add", L"L"},
                  {L"lock", L"0"},
                  {L"state"},
                  {L"fail", L"U3"},
                  {L"undo"},
                  {L"state"},
                  {L"clear"},
                  {L"state"},
                  {L"undo"}}),
            (Lines{kOk,
                   kOk,
                   kOk,
                   kOk,
                   "undo 0 - redo 0 -",
                   kOk,
                   "describe U1",
                   "undo 1 U1 redo 0 -",
                   kOk,
                   kOk,
                   kOk,
                   kOk,
                   kOk,
                   "undo U4",
                   "undo U3",
                   "undo U2",
                   kOk,
                   "redo U2",
                   "redo U3",
                   "redo U4",
                   kOk,
                   "undo 1 Three redo 0 -",
                   kOk,
                   kOk,
                   kFail,
                   kOk,
                   kFail,
                   kOk,
                   "undo 1 Three redo 0 -",
                   "",
                   "undo U4",
                   "undo U3",
                   kFail,
                   "describe U1",
                   "undo 1 U1 redo 0 -",
                   kOk,
                   "undo 0 - redo 0 -",
                   kFail}));
}
