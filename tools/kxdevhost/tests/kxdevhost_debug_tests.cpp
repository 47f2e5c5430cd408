// Local debug sessions of kxdebugger.dll as kxdevhost --debug drives them: the debuggee
// (tests/data/debuggee.kxs) compiled into the IDE session, breakpoints armed, a run
// script played, and what the host sees at each stop.
//
// The debuggee's executable lines: u_p.of_g 3, 4, 5; u_p.of_f 13, 15, 16, 17, 18 (14 is
// blank).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using kxdevhost_tests::Lines;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring Debuggee() { return Wide(KX_SOURCE_DIR) + L"/tools/kxdevhost/tests/data/debuggee.kxs"; }

// kxdevhost over a fresh session: compile, session local, the operations (each a --debug
// operation and its arguments; a bare "run" plays `script`), then (`run`) the run of `script`. The compile's and the
// session's lines are checked and dropped.
Lines Debug(const std::string& script, const std::vector<std::vector<std::wstring>>& operations, bool run = true) {
  static int n = 0;
  const std::wstring path = kxsupport::FreshTempPath(L"kxdbg", (L"run" + std::to_wstring(++n) + L".txt").c_str());
  {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << script;
  }
  std::vector<std::vector<std::wstring>> all = {{L"compile", Debuggee()}, {L"session", L"local"}};
  for (auto operation : operations) {
    if (operation == std::vector<std::wstring>{L"run"}) operation.push_back(path);  // the script's place
    all.push_back(operation);
  }
  if (run) all.push_back({L"run", path});
  Lines lines = kxdevhost_tests::RunGroup(L"--debug", all);
  DeleteFileW(path.c_str());
  if (lines.size() < 2) {
    ADD_FAILURE() << "no compile and session lines";
    return lines;
  }
  EXPECT_EQ(lines[0], "result: 1");
  EXPECT_EQ(lines[1], "0x00000000");
  return Lines(lines.begin() + 2, lines.end());
}

const char* const kNested =
    "call u_p.of_f\nline 13\ncall u_p.of_g\nline 3\nline 4\nreturn\nline 15\nline 16\nline 17\nreturn\n";

}  // namespace

// Locals print name, type, value text, kind, scope and origin with their children one
// level below: a two-dimensional array 1 to 3 by 1 to 2 shows " [3, 2]" and labels its
// element 4 "[2, 2]"; an array 0 to 9 labels its first element "[0]"; a local without an
// initial value is 0 or empty, a blob null; `this` has no name and members of origin 0.
TEST(KxdevhostDebug, LocalsAndThisAtABreakpoint) {
  const Lines lines =
      Debug("call u_p.of_f\nline 13\nline 15\nreturn\n",
            {{L"break", L"u_p.of_f", L"13"}, {L"enable", L"1", L"1"}, {L"on-stop", L"locals;this;continue"}});
  Lines expected = {"bp 1 13",
                    "1",
                    "break 0 13",
                    "ai\tinteger\t0\t0 3 1",
                    "as\tstring\t\"\"\t0 3 1",
                    "ll_k\tlong\t5\t0 3 1",
                    "li_total\tinteger\t0\t0 3 1",
                    "a\tinteger\t1\t0 3 1",
                    "b\tinteger\t2\t0 3 1",
                    "lu_u\tuint\t0\t0 3 1",
                    "lb_b\tboolean\tfalse\t0 3 1",
                    "lbl_b\tblob\tnull\t0 3 1",
                    "ll_grid\tlong\t [3, 2]\t2 3 1",
                    "  [1, 1]\tlong\t0\t0 3 3",
                    "  [2, 1]\tlong\t0\t0 3 3",
                    "  [3, 1]\tlong\t0\t0 3 3",
                    "  [1, 2]\tlong\t0\t0 3 3",
                    "  [2, 2]\tlong\t0\t0 3 3",
                    "  [3, 2]\tlong\t0\t0 3 3",
                    "ll_ten\tlong\t [10]\t2 3 1"};
  for (int i = 0; i < 10; ++i) expected.push_back("  [" + std::to_string(i) + "]\tlong\t0\t0 3 3");
  expected.push_back("lx\tlong\t [10]\t2 3 1");
  for (int i = 1; i <= 10; ++i) expected.push_back("  [" + std::to_string(i) + "]\tlong\t0\t0 3 3");
  expected.insert(expected.end(), {"ld_d\tdate\t1900-01-01\t0 3 1", "~\tu_p\t~\t1 4 0", "  x\tinteger\t3\t0 4 0",
                                   "  is_text\tstring\t\"\"\t0 4 0", "  il_arr\tlong\t [3]\t2 4 0", "end -1"});
  EXPECT_EQ(lines, expected);
}

// Breakpoint edge cases: a blank line takes the next executable line and that line then
// is a duplicate; unknown classes and routines, and lines after which none follows, are
// refused; executable lines are the line blocks; a pass count of -5 is stored as 0; a
// condition is stored; N counts every breakpoint made; a removed breakpoint is gone.
TEST(KxdevhostDebug, AddingBreakpoints) {
  EXPECT_EQ(Debug("",
                  {{L"break", L"u_p.of_f", L"14"},
                   {L"break", L"u_p.of_f", L"15"},
                   {L"break", L"U_P.OF_G", L"1"},
                   {L"break", L"u_p.of_g", L"6"},
                   {L"break", L"u_nothing.of_f", L"13"},
                   {L"break", L"u_p.of_none", L"13"},
                   {L"break", L"u_p", L"13"},
                   {L"executable", L"u_p.of_f", L"14"},
                   {L"executable", L"u_p.of_f", L"15"},
                   {L"executable", L"u_p.nothing", L"15"},
                   {L"pass", L"1", L"-5"},
                   {L"pass", L"1", L"3"},
                   {L"cond", L"2", L"li_n=1"},
                   {L"cond", L"2", L"-"},
                   {L"remove", L"1"},
                   {L"remove", L"1"},
                   {L"enable", L"1", L"1"},
                   {L"pass", L"1", L"2"},
                   {L"break", L"u_p.of_f", L"15"}},
                  false),
            (Lines{"bp 1 15", "null", "bp 2 3", "null", "null", "null", "null", "0", "1", "0", "0", "3", "li_n=1",
                   "null", "0", "-1", "null", "null", "bp 3 15"}));
}

// Stepping: into a call (1), over it (2) and out of it (3); run to a line; every stop of a
// step is kind 5 at its line.
TEST(KxdevhostDebug, StepsAndRunToLine) {
  EXPECT_EQ(Debug(kNested, {{L"break", L"u_p.of_f", L"13"},
                            {L"enable", L"1", L"1"},
                            {L"on-stop", L"step1"},
                            {L"on-stop", L"step3"},
                            {L"on-stop", L"step2"},
                            {L"on-stop", L"runto 17"},
                            {L"on-stop", L"continue"}}),
            (Lines{"bp 1 13", "1", "break 0 13", "break 5 3", "break 5 15", "break 5 16", "break 5 17", "end -1"}));
  EXPECT_EQ(Debug(kNested, {{L"break", L"u_p.of_f", L"13"},
                            {L"enable", L"1", L"1"},
                            {L"on-stop", L"step2"},
                            {L"on-stop", L"step2"},
                            {L"on-stop", L"next 17"},
                            {L"on-stop", L"continue"}}),
            (Lines{"bp 1 13", "1", "break 0 13", "break 5 15", "break 5 16", "0", "break 5 17", "end -1"}));
}

// Three frames, innermost first; frame 2 and back to frame 0 show each frame's locals;
// indexes outside the frames give null. The routine's frame name lists its argument types.
TEST(KxdevhostDebug, ThreeFramesAndSelectingOne) {
  const std::string script =
      "call u_p.of_f\nline 13\ncall u_p.of_g\nline 3\ncall u_p.of_g\nset li_n 6\nline 3\nreturn\nreturn\nreturn\n";
  EXPECT_EQ(
      Debug(script, {{L"break", L"u_p.of_g", L"3"},
                     {L"enable", L"1", L"1"},
                     {L"pass", L"1", L"2"},
                     {L"on-stop", L"frames;frame 2;watch ll_k;frame 0;watch li_n;frame 3;frame -1;continue"}}),
      (Lines{"bp 1 3", "1", "2", "break 0 3", "frame 0 u_p of_g(integer) 3", "frame 1 u_p of_g(integer) 3",
             "frame 2 u_p of_f(integer, string) 13", "frame 2 u_p of_f(integer, string) 13", "ll_k\tlong\t5\t0 3 1",
             "frame 0 u_p of_g(integer) 3", "li_n\tinteger\t6\t0 3 1", "null", "null", "end -1"}));
}

// The host's resume code: a stop without an action list gets the previous stop's code (0
// before any); Stop ends the run with -2 and every later signal reports state 5.
TEST(KxdevhostDebug, PreviousResumeCodeAndStop) {
  const std::string script = "call u_p.of_f\nline 13\nline 15\nline 16\nreturn\n";
  EXPECT_EQ(Debug(script, {{L"break", L"u_p.of_f", L"13"}, {L"enable", L"1", L"1"}, {L"signal"}}),
            (Lines{"bp 1 13", "1", "debug-started 1", "state 4", "0", "break 0 13", "end 0"}));
  EXPECT_EQ(
      Debug(script,
            {{L"break", L"u_p.of_f", L"13"},
             {L"enable", L"1", L"1"},
             {L"on-stop", L"step2"},
             {L"on-stop", L"stop"},
             {L"run"},
             {L"signal"},
             {L"signal"}},
            false),
      (Lines{"bp 1 13", "1", "break 0 13", "break 5 15", "end -2", "debug-started 1", "state 5", "0", "state 5", "0"}));
}

// A breakpoint that removes itself while it fires gets 0, stays valid until the stop ends
// and never fires again; a second breakpoint is untouched.
TEST(KxdevhostDebug, RemovingTheFiringBreakpoint) {
  const std::string script = "call u_p.of_f\nline 13\nline 15\nline 13\nline 15\nreturn\n";
  EXPECT_EQ(Debug(script, {{L"break", L"u_p.of_f", L"13"},
                           {L"break", L"u_p.of_f", L"15"},
                           {L"enable", L"1", L"1"},
                           {L"enable", L"2", L"1"},
                           {L"on-stop", L"remove 1;remove 1;continue"},
                           {L"on-stop", L"continue"},
                           {L"on-stop", L"continue"}}),
            (Lines{"bp 1 13", "bp 2 15", "1", "1", "break 0 13", "0", "-1", "break 0 15", "break 0 15", "end -1"}));
}

// Pass counts stop at the N-th hit; conditions NAME=TEXT compare the value text.
TEST(KxdevhostDebug, PassCountsAndConditions) {
  const std::string loop =
      "call u_p.of_f\nline 13\nset li_total 1\nline 15\nline 13\nset li_total 2\nline 15\n"
      "line 13\nset li_total 3\nline 15\nreturn\n";
  EXPECT_EQ(Debug(loop, {{L"break", L"u_p.of_f", L"15"},
                         {L"enable", L"1", L"1"},
                         {L"pass", L"1", L"3"},
                         {L"on-stop", L"watch li_total;continue"}}),
            (Lines{"bp 1 15", "1", "3", "break 0 15", "li_total\tinteger\t3\t0 3 1", "end -1"}));
  EXPECT_EQ(Debug(loop, {{L"break", L"u_p.of_f", L"15"},
                         {L"enable", L"1", L"1"},
                         {L"cond", L"1", L"li_total=2"},
                         {L"on-stop", L"watch li_total;continue"}}),
            (Lines{"bp 1 15", "1", "li_total=2", "break 0 15", "li_total\tinteger\t2\t0 3 1", "end -1"}));
}

// Setting values from text: -5 on an unsigned kind and "maybe" on a boolean are refused,
// TRUE stores true; a blob never takes a value; strings, dates and members are stored; null
// stores the null value. The lists read afterwards show the stored values.
TEST(KxdevhostDebug, SettingValues) {
  EXPECT_EQ(Debug("call u_p.of_f\nline 13\nline 15\nreturn\n",
                  {{L"break", L"u_p.of_f", L"13"},
                   {L"enable", L"1", L"1"},
                   {L"on-stop",
                    L"set lu_u -5;set lu_u 12;set lb_b TRUE;set lb_b maybe;set lbl_b 1;set ld_d 2024-02-03;set as two "
                    L"words;set this.x 9;set lx[2] 4;set ll_grid[2,1] 7;null ll_k;set nothing 1;set ll_grid 1;step2"},
                   {L"on-stop",
                    L"watch lu_u;watch lb_b;watch ld_d;watch as;watch this.x;watch lx[2];watch ll_grid[2,1];"
                    L"watch ll_k;continue"}}),
            (Lines{"bp 1 13",
                   "1",
                   "break 0 13",
                   "-1",
                   "0",
                   "0",
                   "-1",
                   "-1",
                   "0",
                   "0",
                   "0",
                   "0",
                   "0",
                   "0",
                   "-1",
                   "-1",
                   "break 5 15",
                   "lu_u\tuint\t12\t0 3 1",
                   "lb_b\tboolean\ttrue\t0 3 1",
                   "ld_d\tdate\t2024-02-03\t0 3 1",
                   "as\tstring\t\"two words\"\t0 3 1",
                   "this.x\tinteger\t9\t0 4 2",
                   "lx[2]\tlong\t4\t0 3 3",
                   "ll_grid[2,1]\tlong\t7\t0 3 3",
                   "ll_k\tlong\tnull\t0 3 1",
                   "end -1"}));
}

// Strings: 126 characters show in full between quotes, 127 show their first 120, a quote
// and "(more)"; a null string shows "null".
TEST(KxdevhostDebug, LongStrings) {
  const std::string s126(126, 'a'), s127(127, 'b');
  EXPECT_EQ(Debug("call u_p.of_f\nline 13\nset as " + s126 + "\nline 15\nset as " + s127 +
                      "\nline 16\nset as null\n"
                      "line 17\nreturn\n",
                  {{L"break", L"u_p.of_f", L"15"},
                   {L"break", L"u_p.of_f", L"16"},
                   {L"break", L"u_p.of_f", L"17"},
                   {L"enable", L"1", L"1"},
                   {L"enable", L"2", L"1"},
                   {L"enable", L"3", L"1"},
                   {L"on-stop", L"watch as;continue"},
                   {L"on-stop", L"watch as;continue"},
                   {L"on-stop", L"watch as;continue"}}),
            (Lines{"bp 1 15", "bp 2 16", "bp 3 17", "1", "1", "1", "break 0 15", "as\tstring\t\"" + s126 + "\"\t0 3 1",
                   "break 0 16", "as\tstring\t\"" + std::string(120, 'b') + "\"(more)\t0 3 1", "break 0 17",
                   "as\tstring\tnull\t0 3 1", "end -1"}));
}

// Watch texts: a pasted declaration names its variable, "a + b" is evaluated, an element
// out of bounds falls back to evaluation (and fails), the "For" form lists a class's
// shared variables, "::" looks among the globals or (with a class) the shared variables,
// with hint 3 a qualified text is no path, "this.x" is a member of scope 4 and origin 2, a
// blank text gives null, and an unknown name is an expression without a value.
TEST(KxdevhostDebug, WatchForms) {
  EXPECT_EQ(Debug("new w_main\ncall u_p.of_f\nline 13\nreturn\n",
                  {{L"break", L"u_p.of_f", L"13"},
                   {L"enable", L"1", L"1"},
                   {L"on-stop",
                    L"watch integer li_total;watch a + b;watch (a + b) * 4 / 2 - 1;watch lx[11];watch lx[2];"
                    L"watch For window w_main;watch ::count;watch ::gi_count;watch w_main::count;"
                    L"watch w_main(win)::count;watch w_main::count 3;watch this.x;watch   ;watch nothing;"
                    L"watch constant a;continue"}}),
            (Lines{"bp 1 13",
                   "1",
                   "break 0 13",
                   "li_total\tinteger\t0\t0 3 1",
                   "a + b\t~\t3\t3 6 0",
                   "(a + b) * 4 / 2 - 1\t~\t5\t3 6 0",
                   "lx[11]\t~\t~\t3 6 0",
                   "lx[2]\tlong\t0\t0 3 3",
                   "w_main\twindow\t~\t4 2 1",
                   "  count\tinteger\t2\t0 2 1",
                   "::count\tinteger\t2\t0 2 1",
                   "::gi_count\tinteger\t7\t0 1 1",
                   "w_main::count\tinteger\t2\t0 2 1",
                   "w_main(win)::count\tinteger\t2\t0 2 1",
                   "w_main::count\t~\t~\t3 6 0",
                   "this.x\tinteger\t3\t0 4 2",
                   "null",
                   "nothing\t~\t~\t3 6 0",
                   "a\tinteger\t1\t0 3 1",
                   "end -1"}));
}

// The shared entries (the application header, one header per window, the current object's
// shared variables), the globals (the window objects among them) and the classes with
// live instances, each instance named by its handle.
TEST(KxdevhostDebug, SharedGlobalsAndInstances) {
  EXPECT_EQ(Debug("new w_main\nnew w_main\ncall u_p.of_f\nline 13\nreturn\n",
                  {{L"break", L"u_p.of_f", L"13"},
                   {L"enable", L"1", L"1"},
                   {L"on-stop", L"shared;globals;instances;parent;continue"}}),
            (Lines{"bp 1 13",
                   "1",
                   "break 0 13",
                   "application\tapplication\t~\t4 2 1",
                   "w_main\twindow\t~\t4 2 1",
                   "  count\tinteger\t2\t0 2 1",
                   "w_main\twindow\t~\t4 2 1",
                   "  count\tinteger\t2\t0 2 1",
                   "count\tinteger\t2\t0 2 1",
                   "gi_count\tinteger\t7\t0 1 1",
                   "w_main\tw_main\t~\t1 1 1",
                   "  wi_size\tinteger\t4\t0 1 2",
                   "w_main\tw_main\t~\t1 1 1",
                   "  wi_size\tinteger\t4\t0 1 2",
                   "w_main\t~\t~\t5 7 1",
                   "  (1)\tw_main\t~\t1 7 0",
                   "  (2)\tw_main\t~\t1 7 0",
                   "u_p\t~\t~\t5 7 1",
                   "  (3)\tu_p\t~\t1 7 0",
                   "null",
                   "end -1"}));
}

// Exceptions: with the default (inherit) nothing stops and the run goes on (-1); "Korlang/" with 1 stops every
// exception (kind 2 with its class), a class setting of 0 overrides it for the class and
// its descendants without their own; classes that do not descend from throwable are
// refused, paths without the prefix ignored.
TEST(KxdevhostDebug, ExceptionFilter) {
  const std::string script =
      "call u_p.of_f\nline 13\nthrow e_bad\ncall u_p.of_f\nline 13\nthrow e_worse\n"
      "call u_p.of_f\nline 13\nthrow runtimeerror\n";
  EXPECT_EQ(Debug(script, {}), (Lines{"end -1"}));  // the filter passes them: the run goes on
  EXPECT_EQ(Debug(script, {{L"exception", L"Korlang/", L"1"},
                           {L"exception", L"Korlang/e_bad", L"0"},
                           {L"exception", L"Korlang/u_p", L"1"},
                           {L"exception", L"Korlang/nothing", L"1"},
                           {L"exception", L"Other/e_bad", L"1"},
                           {L"on-stop", L"continue"}}),
            (Lines{"0", "0", "-1", "-1", "0", "break 2 13 runtimeerror", "end -1"}));
  EXPECT_EQ(Debug(script, {{L"exception", L"Korlang/", L"1"},
                           {L"exception", L"Korlang/e_bad", L"0"},
                           {L"exception", L"Korlang/e_worse", L"1"},
                           {L"exception", L"Korlang/e_bad", L"2"},
                           {L"on-stop", L"continue"},
                           {L"on-stop", L"continue"},
                           {L"on-stop", L"continue"}}),
            (Lines{"0", "0", "0", "0", "break 2 13 e_bad", "break 2 13 e_worse", "break 2 13 runtimeerror", "end -1"}));
}

// Variable breakpoints: a pasted declaration keeps the name in lower case, the same name
// and hint again is a duplicate, another hint is not; enabling resolves the name in the
// stopped context (an array or a name out of scope leaves it not valid); a change of the
// variable stops with kind 1 at line 0.
TEST(KxdevhostDebug, VariableBreakpoints) {
  EXPECT_EQ(Debug("call u_p.of_f\nline 13\nset li_total 3\nline 15\nset ll_k 4\nline 16\nreturn\n",
                  {{L"watchbp", L"Integer li_Total", L"3"},
                   {L"watchbp", L"LI_TOTAL", L"3"},
                   {L"watchbp", L"li_total", L"1"},
                   {L"watchbp", L"ll_grid", L"3"},
                   {L"watchbp", L"li_n", L"3"},
                   {L"break", L"u_p.of_f", L"13"},
                   {L"enable", L"5", L"1"},
                   {L"on-stop", L"enable 1 1;enable 3 1;enable 4 1;remove 5;continue"},
                   {L"on-stop", L"watch li_total;continue"}}),
            (Lines{"vbp 1 1", "null", "vbp 2 1", "vbp 3 1", "vbp 4 1", "bp 5 13", "1", "break 0 13", "1 1", "0 0",
                   "0 0", "0", "break 1 0", "li_total\tinteger\t3\t0 3 1", "end -1"}));
}

// A breakpoint on a global enabled before the first run is valid at once ("1 1"), and the
// run stops when the global changes.
TEST(KxdevhostDebug, GlobalBreakpointEnabledBeforeTheRun) {
  EXPECT_EQ(Debug("call u_p.of_f\nline 13\nset gi_count 9\nline 15\nreturn\n",
                  {{L"watchbp", L"gi_count", L"1"}, {L"enable", L"1", L"1"}, {L"on-stop", L"watch gi_count;continue"}}),
            (Lines{"vbp 1 1", "1 1", "break 1 0", "gi_count\tinteger\t9\t0 1 1", "end -1"}));
}

// A line that is not executable ends the run with "end error LINE"; a statement the run
// does not know with "end bad LINE".
TEST(KxdevhostDebug, RunScriptErrors) {
  EXPECT_EQ(Debug("call u_p.of_f\nline 14\n", {}), (Lines{"end error 14"}));
  EXPECT_EQ(Debug("call u_p.of_f\njump 13\n", {}), (Lines{"end bad 2"}));
  EXPECT_EQ(Debug("call u_nothing.of_f\n", {}), (Lines{"end bad 1"}));
  EXPECT_EQ(Debug("line 13\n", {}), (Lines{"end bad 1"}));
}

// The session's callbacks stay registered from its creation (their table was the
// creation's temporary) until its release: the first run stops, the run after the
// release plays through with nobody called.
TEST(KxdevhostDebug, NoStopAfterTheSessionsRelease) {
  const Lines lines = Debug("call u_p.of_g\nline 3\nline 4\nreturn\n", {{L"break", L"u_p.of_g", L"3"},
                                                                        {L"enable", L"1", L"1"},
                                                                        {L"on-stop", L"frames;continue"},
                                                                        {L"run"},
                                                                        {L"release"}});
  EXPECT_EQ(lines, (Lines{"bp 1 3", "1", "break 0 3", "frame 0 u_p of_g(integer) 3", "end -1", "", "end 0"}));
}
