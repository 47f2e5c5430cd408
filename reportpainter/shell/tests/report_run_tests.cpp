// kx_add_test: FOCUS
// The report run and its window without a database: the retrieve argument texts, the
// status bar's parts, the frame kinds and toolbars, the no-source test, the AutoCommit
// setting, the find expression and range, the zoom dialog over a real report control and
// the run window made by PGVT_Create.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxsystem.h"
#include "layout/preview_request.h"
#include "shell/report_run.h"
#include "shell/run_window.h"
#include "shell/tests/run_host.h"

namespace {

SyIdeContext* Ide() { return painter_tests::RunHost(); }

// The text stops before the table clause, which Report() supplies, so it is not a complete report
// syntax on its own.
const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=20) detail(height=20) summary(height=0) footer(height=0)\r\n";

// The argument lands inside table(...), after the two columns, so it can carry a retrieve= or
// procedure= clause, or be empty for a report with no source. Later tests rely on this order: a is
// #1, n is #2 and the column count is 2, although only a is placed in the detail band.
std::wstring Report(const std::wstring& table) {
  return std::wstring(kHead) +
         L"table(column=(type=char(20) name=a dbname=\"a\") column=(type=long name=n dbname=\"n\") " + table +
         L")\r\ncolumn(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=a)\r\n";
}

// A run over the IDE pool with a sub-pool of its own.
struct TestRun {
  // Value-initialised, so the fields a test does not set start as zero or null; the flags in
  // particular start at 0.
  GvReportRun run{};
  TestRun() {
    run.ide = Ide();
    run.pool = Ide()->pool;
    run.sub = KcSubPoolOpen(run.pool);
  }
  // The arguments are released while the sub-pool is still open. The report, control and owner
  // stay with the test that set them, and those tests destroy the report before this runs, so
  // nothing here may touch run.report.
  ~TestRun() {
    pgvtFreeRetrieveArgs(&run);
    KcSubPoolClose(run.pool, run.sub);
  }
};

// ---- retrieve arguments

struct ArgCase {
  const wchar_t* text;
  // True with empty kinds means a list with no entries, which is a different answer from no list
  // at all.
  bool list;  // a list results
  // In the cases below 1 is a text, 2 a number, 3 a date with time, 4 a date and 5 a time.
  std::vector<int> kinds;
  std::vector<std::wstring> values;  // texts, numbers as "%.17g", dates "y-m-d h:m:s"
};

// The entry's value is an untyped pointer and kind alone decides the cast. Whatever is neither
// text nor number is read as a KcDateTime, so a further kind needs its own branch before that
// point.
std::wstring ValueText(const GvRetrieveArg& entry) {
  wchar_t text[64] = L"";
  if (entry.kind == GV_ARG_KIND_TEXT) return static_cast<const wchar_t*>(entry.value);
  if (entry.kind == GV_ARG_KIND_NUMBER) {
    // Seventeen significant digits identify a double exactly, so a loss of precision in the parser
    // would show. It is also why the 22-digit case is expected as 1.2345678901234568e+21.
    swprintf(text, 64, L"%.17g", *static_cast<const double*>(entry.value));
    return text;
  }
  // Years count from 1900 and months from 0: year 124, month 1, day 29 prints as 2024-2-29.
  // Nothing is zero-padded, so 03:04:05 is expected as 3:4:5.
  const auto* t = static_cast<const KcDateTime*>(entry.value);
  if (entry.kind == GV_ARG_KIND_DATE) swprintf(text, 64, L"%d-%d-%d", t->year + 1900, t->month + 1, t->day);
  else if (entry.kind == GV_ARG_KIND_TIME) swprintf(text, 64, L"%d:%d:%d", t->hour, t->minute, t->second);
  else swprintf(text, 64, L"%d-%d-%d %d:%d:%d", t->year + 1900, t->month + 1, t->day, t->hour, t->minute, t->second);
  return text;
}

// Null gives no list, while an empty text gives an empty one. A single bad item rejects the whole
// text: "1 2024-02-30" has a good number, but February has no 30th. Items are separated by blanks,
// not commas, and a tilde escapes a quote inside a quoted text. A leading -NSA, in either case, is
// skipped without becoming an entry, but -NSAx is refused.
TEST(ReportRunArguments, TextsBecomeTheEnginesArgumentList) {
  const ArgCase cases[] = {
      {nullptr, false, {}, {}},
      {L"", true, {}, {}},
      {L"'abc'", true, {1}, {L"abc"}},
      {L"\"it's\" 'x~'y'", true, {1, 1}, {L"it's", L"x'y"}},
      // Numbers keep the double's precision (a float would give 123456792).
      {L"123456789", true, {2}, {L"123456789"}},
      {L"1.5 2.5e3", true, {2, 2}, {L"1.5", L"2500"}},
      {L"1234567890123456789012", true, {2}, {L"1.2345678901234568e+21"}},
      {L"2024-02-29", true, {4}, {L"2024-2-29"}},
      {L"12:30:15", true, {5}, {L"12:30:15"}},
      {L"2024-01-02 03:04:05", true, {3}, {L"2024-1-2 3:4:5"}},
      {L"-NSA 42 'b'", true, {2, 1}, {L"42", L"b"}},
      {L"  -nsa", true, {}, {}},
      {L"-NSAx", false, {}, {}},
      {L"abc", false, {}, {}},
      {L"-5", false, {}, {}},
      {L"1 2024-02-30", false, {}, {}},
      {L"'open", false, {}, {}},
      {L"1, 2", false, {}, {}},
  };
  for (const ArgCase& c : cases) {
    TestRun r;
    GvRetrieveArgs* list = pgvtParseRetrieveArgs(&r.run, c.text);
    const std::wstring label = c.text ? c.text : L"(null)";
    ASSERT_EQ(list != nullptr, c.list) << std::string(label.begin(), label.end());
    // The run keeps the same pointer it returns, null included. TestRun's destructor therefore
    // releases the list, and the test must not free it itself.
    EXPECT_EQ(list, r.run.arguments);
    if (!list) continue;
    // This has to stop the test on a mismatch, because the loop below indexes the entries by the
    // expected count.
    ASSERT_EQ(list->count, c.kinds.size()) << std::string(label.begin(), label.end());
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(list->entries[i].kind, c.kinds[i]);
      EXPECT_EQ(list->entries[i].elementCount, -1);
      EXPECT_EQ(ValueText(list->entries[i]), c.values[i]);
    }
  }
}

// The seed is fixed, so a failing round comes back on the next run. The alphabet mixes digits,
// date and time separators, both quotes, the tilde and the letters of -NSA, so that random texts
// come near the forms the parser accepts. Lengths run from 0 to 23.
TEST(ReportRunArguments, RandomTextsGiveAListOrNoneAndNeverFault) {
  std::mt19937 random(55);
  const std::wstring alphabet = L"0123456789.-:' \"~abcNSA,()e\t";
  for (int round = 0; round < 2000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    TestRun r;
    GvRetrieveArgs* list = pgvtParseRetrieveArgs(&r.run, text.c_str());
    // Having no list is a valid outcome for a random text; the checks below apply to the lists
    // that do result.
    if (!list) continue;
    for (int i = 0; i < list->count; ++i) {
      ASSERT_GE(list->entries[i].kind, 1);
      ASSERT_LE(list->entries[i].kind, 5);
      ASSERT_NE(list->entries[i].value, nullptr);
    }
  }
}

// ---- status bar, frame kinds, toolbars

TEST(ReportRunStatus, PartsForAWidth) {
  // Up to width 8 there is one part over the whole width. In the wider cases the first part is
  // width/2 - 2 wide, the second starts at width/2, and the last two are width/4 - 3 wide with a
  // gap of 2 between them. For 403 in integer division: 201 - 2 = 199, then 100 - 3 = 97, and the
  // third starts at 201 + 97 + 2 = 300. At width 9 the same sums give 2 - 3 = -1, a negative width
  // that is expected as it stands.
  struct Case {
    int width, count;
    int parts[3][2];  // position, width
  } cases[] = {
      {0, 1, {{0, 0}}},
      {8, 1, {{0, 8}}},
      {9, 3, {{0, 2}, {4, -1}, {5, -1}}},
      {100, 3, {{0, 48}, {50, 22}, {74, 22}}},
      {403, 3, {{0, 199}, {201, 97}, {300, 97}}},
  };
  for (const Case& c : cases) {
    GvStatusBarParts parts;
    pgvtStatusBarParts(c.width, &parts);
    ASSERT_EQ(parts.count, c.count) << c.width;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(parts.parts[i].position, c.parts[i][0]) << c.width << " part " << i;
      EXPECT_EQ(parts.parts[i].width, c.parts[i][1]) << c.width << " part " << i;
      EXPECT_EQ(parts.parts[i].text[0], L'\0');
    }
  }
}

// Modes outside 1030 to 1034 fall back to 1008, the kind of mode 1030. Flag 0x20 turns mode 1033
// from 1041 into 1040, while mode 1031 gives 1040 with or without it.
TEST(RunWindow, FrameKindOfEachMode) {
  struct Case {
    uint32_t mode, flags;
    uint16_t kind;
  } cases[] = {{1030, 0, 1008},    {1031, 0, 1040}, {1031, 0x20, 1040}, {1032, 0, 1009},   {1033, 0, 1041},
               {1033, 0x20, 1040}, {1034, 0, 1042}, {999, 0, 1008},     {1035, 0x20, 1008}};
  for (const Case& c : cases) EXPECT_EQ(pgvtFrameKind(c.mode, c.flags), c.kind) << c.mode << " " << c.flags;
}

TEST(RunWindow, ToolbarButtonsOfEachListAndKind) {
  using B = std::vector<uint16_t>;
  constexpr uint16_t S = 65535;
  const B entry = {1994, 1996, S, 1546, 1266, S, 2000, 2004, 2002, 2006, S, 1438, S, 2290};
  // The 65535 entries count as entries, two in a row included, so this list is 11 long. The run
  // window test expects that number back from message 1054.
  const B preview = {1994, S, S, 2000, 2004, 2002, 2006, S, 1438, S, 2290};
  // This differs from the entry list in its last button alone, 2312 instead of 2290. It is also
  // what an unknown frame kind such as 1234 receives.
  const B plain = {1994, 1996, S, 1546, 1266, S, 2000, 2004, 2002, 2006, S, 1438, S, 2312};
  struct Case {
    int list;
    uint16_t kind, flags;
    B buttons;
  } cases[] = {
      {0, 1009, 0, entry},  {16, 1009, 0, entry}, {0, 1040, 0, preview}, {16, 1041, 0, preview}, {0, 1042, 0, preview},
      {0, 1008, 0, plain},  {16, 1234, 0, plain}, {17, 1009, 0, {2138}}, {17, 1009, 0x20, {}},   {17, 1041, 0, {1430}},
      {17, 1041, 0x20, {}}, {17, 1008, 0, {}},    {17, 1040, 0, {}},     {1, 1009, 0, {}},       {18, 1041, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pgvtToolbarButtons(c.list, c.kind, c.flags), c.buttons) << c.list << " " << c.kind << " " << c.flags;
}

// ---- the data source and the settings

TEST(ReportRun, NoRetrieveSourceOfEachTable) {
  // A report has no source when its table has neither clause, or when its procedure is named
  // exactly ADO Dataset in upper or lower case; the longer name ADO Dataset2 is an ordinary
  // procedure. Flag 0x20 gives 0 even for a table with no clause.
  struct Case {
    const wchar_t* table;
    uint16_t flags;
    int none;
  } cases[] = {
      {L"retrieve=\"select a, n from t\"", 0, 0},
      {L"procedure=\"1 execute ADO Dataset\"", 0, 1},
      {L"procedure=\"1 execute ado dataset\"", 0, 1},
      {L"procedure=\"1 execute dbo.list;1\"", 0, 0},
      {L"procedure=\"1 execute ADO Dataset2\"", 0, 0},
      {L"", 0, 1},
      // Previewed from the painter, the report is rebuilt before it retrieves.
      {L"", 0x20, 0},
  };
  for (const Case& c : cases) {
    GveObject* report = GveCreateFromSyntax(Report(c.table).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    TestRun r;
    r.run.report = report;
    r.run.flags = c.flags;
    EXPECT_EQ(pgvtNoRetrieveSource(&r.run), c.none) << std::wstring(c.table).size();
    GveDestroyObject(report);
  }
}

// The whole value has to match 1, true or yes, with case ignored. Nothing is trimmed and a
// matching start is not enough, so " 1" and "11" are both off, as are an empty and a null value.
TEST(ReportRun, AutoCommitSettingValues) {
  struct Case {
    const wchar_t* value;
    bool automatic;
  } cases[] = {{L"1", true}, {L"true", true}, {L"TRUE", true}, {L"Yes", true}, {L"yes", true}, {L"0", false},
               {L"", false}, {L"no", false},  {L"11", false},  {L" 1", false}, {L"on", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(pgvtAutoCommitSetting(c.value), c.automatic) << (c.value ? "" : "null");
}

// A tilde goes before a double quote, a single quote and a tilde, and then the whole is put in
// double quotes. The last case shows why: a text that closes the quotes and names a property of
// its own stays one literal.
TEST(ReportRun, QuotedTextsEscapeTheEnginesQuotes) {
  struct Case {
    const wchar_t* text;
    const wchar_t* quoted;
  } cases[] = {{L"", L"\"\""},          {L"plain", L"\"plain\""},
               {L"a\"b", L"\"a~\"b\""}, {L"it's", L"\"it~'s\""},
               {L"~x", L"\"~~x\""},     {L"\" gridvale.readonly=yes \"", L"\"~\" gridvale.readonly=yes ~\"\""}};
  for (const Case& c : cases) EXPECT_EQ(pgvtQuoted(c.text), c.quoted);
}

// ---- find

TEST(RunDialogs, FindExpressionQuoting) {
  // A text whose first non-blank character is a quote is taken as already quoted and goes in as
  // typed, leading blanks included. Other texts for a character column are quoted and escaped.
  // Without matchCase both sides are wrapped in upper(). For a column that is not character the
  // text goes in bare and matchCase makes no difference.
  struct Case {
    const wchar_t* column;
    bool character, matchCase;
    const wchar_t* text;
    const wchar_t* expression;
  } cases[] = {
      {L"a", true, false, L"abc", L"upper(a) = upper(\"abc\")"},
      {L"a", true, true, L"abc", L"a = \"abc\""},
      {L"a", true, true, L"'abc'", L"a = 'abc'"},
      {L"a", true, false, L"  \"ab\"", L"upper(a) = upper(  \"ab\")"},
      {L"a", true, true, L"say \"hi\"", L"a = \"say ~\"hi~\"\""},
      {L"a", true, true, L"x' or 1=1 or 'y", L"a = \"x~' or 1=1 or ~'y\""},
      {L"n", false, false, L"42", L"n = 42"},
      {L"n", false, true, L"123456789", L"n = 123456789"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pgvtFindExpression(c.column, c.character, c.matchCase, c.text), c.expression) << c.text;
}

// Down starts one row after the current one and up starts one row before it, running backwards to
// row 1. At the ends the range falls outside the rows, 0 to 1 from the first row and 11 to 10 from
// the last of ten, and the call still reports a search. On cancel the result is false and the
// range is not looked at.
TEST(RunDialogs, FindRangeOfEachDirection) {
  struct Case {
    int direction;
    long current, count;
    bool searches;
    long from, to;
  } cases[] = {{GV_FIND_ALL, 3, 10, true, 1, 10},    {GV_FIND_DOWN, 3, 10, true, 4, 10},
               {GV_FIND_UP, 3, 10, true, 2, 1},      {GV_FIND_UP, 1, 10, true, 0, 1},
               {GV_FIND_DOWN, 10, 10, true, 11, 10}, {GV_FIND_CANCELLED, 3, 10, false, 0, 0}};
  for (const Case& c : cases) {
    long from = 0, to = 0;
    EXPECT_EQ(pgvtFindRange(c.direction, c.current, c.count, &from, &to), c.searches);
    if (!c.searches) continue;
    EXPECT_EQ(from, c.from) << c.direction << " " << c.current;
    EXPECT_EQ(to, c.to) << c.direction << " " << c.current;
  }
}

TEST(RunDialogs, FindItRefusesAnUnknownMode) {
  GvFindState find{};
  for (int16_t mode : {0, 4, -1}) {
    find.mode = mode;
    // The run is null in all these calls, so the mode and the find state have to be checked before
    // the run is used.
    EXPECT_EQ(gvFindIt(nullptr, &find), -1) << mode;
  }
  EXPECT_EQ(gvFindIt(nullptr, nullptr), -1);
  // Find next without an expression looks for nothing.
  find.mode = GV_FIND_NEXT;
  EXPECT_EQ(gvFindIt(nullptr, &find), 0);
}

// This walks the built expression the way a reader of the quoted string would, to show that no
// typed quote can end the string early.
TEST(RunDialogs, FindTextsOfAnyKindStayInsideTheQuotes) {
  std::mt19937 random(117);
  const std::wstring alphabet = L"ab'\"~ ()=+-1;";
  for (int round = 0; round < 1000; ++round) {
    std::wstring text;
    const int length = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    // Texts that begin with a quote are left out, since they pass through as typed and are not
    // escaped. The npos test must come first: an all-blank text has no position to index.
    if (text.find_first_not_of(L" ") != std::wstring::npos &&
        (text[text.find_first_not_of(L" ")] == L'\'' || text[text.find_first_not_of(L" ")] == L'"'))
      continue;
    const std::wstring expression = pgvtFindExpression(L"a", true, true, text);
    // After "a = ", one quoted string: every quote inside is escaped.
    const std::wstring value = expression.substr(4);
    ASSERT_EQ(value.front(), L'"');
    ASSERT_EQ(value.back(), L'"');
    // A tilde consumes the character after it, so any quote met directly is unescaped. The text
    // b"~ becomes "b~"~~" and the walk steps over ~" and then over ~~ without meeting a bare
    // quote.
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      if (value[i] == L'~') {
        ++i;
        continue;
      }
      ASSERT_NE(value[i], L'"') << std::string(expression.begin(), expression.end());
      ASSERT_NE(value[i], L'\'');
    }
  }
}

// ---- zoom and print choices

TEST(RunDialogs, ZoomButtonAndShownNumber) {
  // Buttons 111 to 114 stand for 200, 100, 65 and 30, and 115 for any other zoom. The shown number
  // is capped above 1000, not at it: 1000 is shown as it is, while 1001 becomes 999.
  struct Case {
    int zoom, button, shown;
  } cases[] = {{200, 111, 200}, {100, 112, 100},   {65, 113, 65},    {30, 114, 30},
               {75, 115, 75},   {1000, 115, 1000}, {1001, 115, 999}, {1200, 115, 999}};
  for (const Case& c : cases) {
    EXPECT_EQ(pgvtZoomButton(c.zoom), c.button) << c.zoom;
    EXPECT_EQ(pgvtZoomShown(c.zoom), c.shown) << c.zoom;
  }
}

// Digits, commas, hyphens and blanks survive and the rest is dropped. In the third case the 1, the
// blank after the quote, the 9 and the blank after it remain, giving "1 9 " with its trailing
// blank.
TEST(RunDialogs, PageRangeKeepsOnlyItsCharacters) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* kept;
  } cases[] = {{L"2,5,8-10", L"2,5,8-10"},
               {L"", L""},
               {L"1' gridvale.print.copies=9 '", L"1 9 "},
               {L"3 - 4", L"3 - 4"},
               {L"a~b\"", L""}};
  for (const Case& c : cases) EXPECT_EQ(pgvtPageRange(c.typed), c.kept) << c.typed;
}

// What the zoom dialog showed, then the answer the timer typed.
struct ZoomSeen {
  std::wstring shown;
  // 0 means that none of the five zoom buttons was checked, as CheckedZoomButton returns it.
  int checked = 0;
  int checkedAfterTyping = 0;
  const wchar_t* typed = L"65";
};
// A timer callback gets no pointer of the caller's, so the test hands over its record here. It
// must point to a live ZoomSeen for as long as the timer can fire.
ZoomSeen* g_zoom = nullptr;

int CheckedZoomButton(HWND dialog) {
  for (int id = 111; id <= 115; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return 0;
}

// Runs from the message loop while pgvtZoomDialog waits for an answer. A tick that finds no dialog
// yet returns with the timer still running, so the next tick tries again.
void CALLBACK AnswerZoom(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(L"#32770", L"Zoom");
  if (!dialog) return;
  // Stopped before anything is sent to the dialog, so that no second tick can answer it again. A
  // timer without a window has an id chosen by the system, which arrives here as a parameter.
  KillTimer(nullptr, id);
  wchar_t text[16] = L"";
  GetDlgItemTextW(dialog, 116, text, 16);
  g_zoom->shown = text;
  g_zoom->checked = CheckedZoomButton(dialog);
  SetDlgItemTextW(dialog, 116, g_zoom->typed);
  // Read before OK is sent, so this is the button that the typed text alone selected.
  g_zoom->checkedAfterTyping = CheckedZoomButton(dialog);
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST(RunDialogs, ZoomDialogShowsTheZoomAndAppliesTheTypedOne) {
  Ide();
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  HWND owner =
      CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND control =
      GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, owner, 5007, nullptr, report);
  ASSERT_NE(control, nullptr);
  // 1200 is above the limit of the shown number, so the first dialog must open with 999 and button
  // 115. The string that comes back has to be freed even though it is not used.
  GveFreeString(GveModifyWindow(control, L"gridvale.zoom=1200"));
  struct Case {
    const wchar_t* typed;
    int checkedAfter;
    int result;
    const wchar_t* zoomAfter;
  } cases[] = {{L"65", 113, 65, L"65"}, {L"200", 111, 200, L"200"}, {L"42", 115, 42, L"42"}};
  bool first = true;
  for (const Case& c : cases) {
    ZoomSeen seen;
    seen.typed = c.typed;
    g_zoom = &seen;
    // Only the first dialog's opening state is compared; the later ones open on the zoom the case
    // before applied.
    const wchar_t* before = first ? L"999" : nullptr;
    // The timer has to be set before the dialog call, which does not return until the dialog has
    // been answered.
    SetTimer(nullptr, 0, 50, AnswerZoom);
    EXPECT_EQ(pgvtZoomDialog(owner, control, 1, Ide()), c.result);
    if (before) {
      EXPECT_EQ(seen.shown, before);
      EXPECT_EQ(seen.checked, 115);
    }
    EXPECT_EQ(seen.checkedAfterTyping, c.checkedAfter) << c.typed;
    wchar_t* zoom = GveDescribeWindow(control, L"gridvale.zoom");
    EXPECT_STREQ(zoom, c.zoomAfter);
    GveFreeString(zoom);
    first = false;
  }
  g_zoom = nullptr;
  // The control shows the report and is a child of the owner, so it goes first and the report
  // last.
  DestroyWindow(control);
  DestroyWindow(owner);
  GveDestroyObject(report);
}

// ---- print choices

struct PrintAnswer {
  const wchar_t* copies;
  const wchar_t* pages;  // null: All
  bool collate;
  // Index into the include list: 0 all pages in the range, 1 even pages, 2 odd pages.
  int include;
  bool cancel;
  // From here on the callback fills the fields in; the cases give values for the five above.
  std::wstring printer;
  // Starts as true so that the test's check for false can pass only if the callback has really
  // looked at the button.
  bool currentPageEnabled = true;
  std::vector<std::wstring> includes;
};
PrintAnswer* g_print = nullptr;

void CALLBACK AnswerPrint(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(L"#32770", L"Print");
  if (!dialog) return;
  KillTimer(nullptr, id);
  wchar_t text[128] = L"";
  GetDlgItemTextW(dialog, 110, text, 128);
  g_print->printer = text;
  g_print->currentPageEnabled = IsWindowEnabled(GetDlgItem(dialog, 113)) != FALSE;
  const int count = static_cast<int>(SendDlgItemMessageW(dialog, 116, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so the entries must fit the 128 characters of text.
    SendDlgItemMessageW(dialog, 116, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    g_print->includes.push_back(text);
  }
  // The dialog has been read by now, so a cancelled case still checks the printer and the include
  // list, but types nothing.
  if (g_print->cancel) {
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  SetDlgItemTextW(dialog, 111, g_print->copies);
  if (g_print->pages) {
    // Typing selects Pages.
    SetDlgItemTextW(dialog, 115, g_print->pages);
    // With an empty text the Pages button is checked by hand, so the case means Pages with nothing
    // typed and not All.
    if (!g_print->pages[0]) CheckRadioButton(dialog, 112, 114, 114);
  }
  CheckDlgButton(dialog, 120, g_print->collate ? BST_CHECKED : BST_UNCHECKED);
  // Selecting by message sends the dialog no selection notice, so the choice counts through what
  // the dialog reads on OK.
  SendDlgItemMessageW(dialog, 116, CB_SETCURSEL, static_cast<WPARAM>(g_print->include), 0);
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// The cases share one control and depend on their order. The cancelled case expects 4 copies,
// collated, with an empty range, which is what the case before it left. Copies that are not a
// number become 1, and choosing All clears the range.
TEST(RunDialogs, PrintChoicesBecomeModifyTexts) {
  Ide();
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  HWND owner =
      CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  TestRun r;
  r.run.report = report;
  r.run.owner = owner;
  r.run.control =
      GveCreateControl(GVE_CONTROL_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, owner, 5007, nullptr, report);
  ASSERT_NE(r.run.control, nullptr);
  struct Case {
    PrintAnswer answer;
    int result;
    const wchar_t* copies;
    const wchar_t* collate;
    const wchar_t* range;
    const wchar_t* include;
  } cases[] = {
      {{L"2", L"2,5,8-10", true, 1, false}, 1, L"2", L"yes", L"2,5,8-10", L"1"},
      // Only a page range's characters reach the modify text.
      {{L"3", L"1' gridvale.print.copies=9 '", false, 2, false}, 1, L"3", L"no", L"1 9 ", L"2"},
      {{L"x", L"", true, 0, false}, 1, L"1", L"yes", L"", L"0"},
      {{L"4", nullptr, true, 0, false}, 1, L"4", L"yes", L"", L"0"},
      // Cancel applies nothing.
      {{L"7", L"5", false, 1, true}, 0, L"4", L"yes", L"", L"0"},
  };
  const std::wstring printer = pgvtDescribe(&r.run, L"gridvale.printer");
  for (Case& c : cases) {
    {
      const std::wstring modified = pgvtDescribe(&r.run, L"gridvale.syntax.modified");
      // The callback writes into a copy, so its include list starts empty and the case keeps the
      // answers it was given.
      PrintAnswer answer = c.answer;
      g_print = &answer;
      SetTimer(nullptr, 0, 50, AnswerPrint);
      EXPECT_EQ(pgvtPrintDialog(&r.run), c.result);
      EXPECT_EQ(answer.printer, printer);
      EXPECT_FALSE(answer.currentPageEnabled);
      EXPECT_EQ(answer.includes, (std::vector<std::wstring>{L"All Pages in Range", L"Even Pages", L"Odd Pages"}));
      EXPECT_EQ(pgvtDescribe(&r.run, L"gridvale.print.copies"), c.copies) << c.answer.copies;
      EXPECT_EQ(pgvtDescribe(&r.run, L"gridvale.print.collate"), c.collate) << c.answer.copies;
      EXPECT_EQ(pgvtDescribe(&r.run, L"gridvale.print.page.range"), c.range) << c.answer.copies;
      EXPECT_EQ(pgvtDescribe(&r.run, L"gridvale.print.page.rangeinclude"), c.include) << c.answer.copies;
      // Print choices are not edits of the report: applying them must leave its modified mark as
      // it was.
      EXPECT_EQ(pgvtDescribe(&r.run, L"gridvale.syntax.modified"), modified);
    }
  }
  g_print = nullptr;
  DestroyWindow(r.run.control);
  DestroyWindow(owner);
  GveDestroyObject(report);
}

// ---- the run window

TEST(RunWindow, CreateRunsTheRequestsReportInAFrameOfItsKind) {
  SyIdeContext* ide = Ide();
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  GvRunRequest request{};
  request.report = report;
  request.title = const_cast<wchar_t*>(L"Orders");
  request.flags = 0x80;
  HWND sheet = PGVT_Create(nullptr, 1033, 0, &request, ide);
  ASSERT_NE(sheet, nullptr);
  GvReportRun* run = PGVT_RunOfWindow(sheet);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(pgvtCurrentFrameKind(), 1041);
  EXPECT_EQ(run->frameKind, 1041);
  EXPECT_EQ(run->report, report);
  ASSERT_NE(run->control, nullptr);
  EXPECT_EQ(GetDlgCtrlID(run->control), GV_RUN_CONTROL_ID);
  wchar_t caption[64] = L"";
  GetWindowTextW(sheet, caption, 64);
  EXPECT_STREQ(caption, L"Orders");
  // Borderless: one pixel outside the frame on each side, no update, no row insert.
  RECT frame{}, box{};
  GetClientRect(run->owner, &frame);
  GetWindowRect(run->control, &box);
  // Two points are mapped, the top left and bottom right corners, which brings the control's
  // screen rectangle into the owner's client coordinates. For a client area 600 wide the control
  // is then expected from -1 to 601.
  MapWindowPoints(nullptr, run->owner, reinterpret_cast<POINT*>(&box), 2);
  EXPECT_EQ(box.left, -1);
  EXPECT_EQ(box.top, -1);
  EXPECT_EQ(box.right, frame.right + 1);
  EXPECT_EQ(box.bottom, frame.bottom + 1);
  EXPECT_EQ(run->notUpdatable, 1);
  EXPECT_EQ(run->noRowInsert, 1);
  EXPECT_EQ(run->printPreview, 1);
  // Frame message 1054 answers the buttons of a list.
  uint16_t buttons[32] = {};
  // The message returns the number of entries and writes them to the array, which must hold the
  // longest list, 14 entries in the toolbar test. List 17 of frame 1041 has one button, and a list
  // number that is not known gives 0.
  EXPECT_EQ(SendMessageW(run->owner, 1054, 17, reinterpret_cast<LPARAM>(buttons)), 1);
  EXPECT_EQ(buttons[0], 1430);
  EXPECT_EQ(SendMessageW(run->owner, 1054, 0, reinterpret_cast<LPARAM>(buttons)), 11);
  EXPECT_EQ(buttons[10], 2290);
  EXPECT_EQ(SendMessageW(run->owner, 1054, 5, reinterpret_cast<LPARAM>(buttons)), 0);
  // Without rows the status says so (print preview on: nothing).
  std::wstring pane0, pane1;
  pgvtRowStatusTexts(run, &pane0, &pane1);
  EXPECT_EQ(pane0, L"");
  run->printPreview = 0;
  pgvtRowStatusTexts(run, &pane0, &pane1);
  EXPECT_EQ(pane0, L"No rows");
  EXPECT_EQ(pane1, L"");
  // Printing and retrieving refuse the close.
  run->retrieving = 1;
  EXPECT_EQ(SendMessageW(run->owner, WM_CLOSE, 0, 0), 1);
  run->retrieving = 0;
  run->printing = 1;
  EXPECT_EQ(SendMessageW(run->owner, WM_CLOSE, 0, 0), 1);
  run->printing = 0;
  // With both marks cleared the close is no longer refused, and the answer is 0 instead of 1.
  EXPECT_EQ(SendMessageW(run->owner, WM_CLOSE, 0, 0), 0);
  DestroyWindow(sheet);
  // The run belongs to its window: once the sheet is destroyed the handle leads to no run, and the
  // run pointer taken above must not be used any more.
  EXPECT_EQ(PGVT_RunOfWindow(sheet), nullptr);
  GveDestroyObject(report);
}

// Copies the engine's string before freeing it. A null answer turns into a readable text, so a
// comparison fails with a message instead of reading through null.
std::wstring Described(GveObject* report, const wchar_t* request) {
  wchar_t* answer = GveDescribe(report, request);
  std::wstring text = answer ? answer : L"(null)";
  GveFreeString(answer);
  return text;
}

// A run window borrows the request's report: after each window over it closed, the report
// still describes its columns and takes the next window.
TEST(RunWindow, TheRequestsReportDescribesItselfAfterEachRunWindowOverItClosed) {
  SyIdeContext* ide = Ide();
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  for (int frame : {1033, 1030, 1031}) {
    GvRunRequest request{};
    request.report = report;
    HWND sheet = PGVT_Create(nullptr, frame, 0, &request, ide);
    ASSERT_NE(sheet, nullptr) << frame;
    GvReportRun* run = PGVT_RunOfWindow(sheet);
    ASSERT_NE(run, nullptr) << frame;
    ASSERT_NE(run->control, nullptr) << frame;
    EXPECT_EQ(run->report, report) << frame;
    // Asked through the control while the window is open; after the close the same report is asked
    // directly.
    wchar_t* shown = GveDescribeWindow(run->control, L"#2.name");
    EXPECT_STREQ(shown, L"n") << frame;
    GveFreeString(shown);
    DestroyWindow(sheet);
    EXPECT_EQ(Described(report, L"gridvale.column.count"), L"2") << frame;
    EXPECT_EQ(Described(report, L"#1.name"), L"a") << frame;
    EXPECT_EQ(Described(report, L"#2.name"), L"n") << frame;
    EXPECT_EQ(Described(report, L"#1.dbname"), L"a") << frame;
    EXPECT_EQ(Described(report, L"gridvale.table.select"), L"select a, n from t") << frame;
  }
  GveDestroyObject(report);
}

// One report serves all three windows. The plain run in the middle and the second empty run show
// that neither kind of run leaves the report or the next window in a changed state.
TEST(RunWindow, APreviewAskingForTheEmptyReportRunsIt) {
  SyIdeContext* ide = Ide();
  struct Case {
    uint32_t flags;
    bool empty;
  } cases[] = {{0x20, true}, {0x0, false}, {0x20, true}};
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  for (const Case& c : cases) {
    GvRunRequest request{};
    request.report = report;
    request.flags = c.flags;
    HWND sheet = PGVT_Create(nullptr, 1031, 0, &request, ide);
    ASSERT_NE(sheet, nullptr) << c.flags;
    GvReportRun* run = PGVT_RunOfWindow(sheet);
    ASSERT_NE(run, nullptr) << c.flags;
    ASSERT_NE(run->control, nullptr) << c.flags;
    // The empty report ("empty", its one column) belongs to the run; the request's report
    // is not shown.
    wchar_t* name = GveDescribeWindow(run->control, L"#1.name");
    EXPECT_STREQ(name, c.empty ? L"empty" : L"a") << c.flags;
    GveFreeString(name);
    EXPECT_EQ(run->report != report, c.empty) << c.flags;
    EXPECT_EQ(run->ownReport != nullptr, c.empty) << c.flags;
    EXPECT_EQ(SendMessageW(run->control, 1320, 0, 0), 0) << c.flags;
    DestroyWindow(sheet);
  }
  GveDestroyObject(report);
}

TEST(RunWindow, AnEntryThatDoesNotOpenClosesTheWindow) {
  SyIdeContext* ide = Ide();
  // Mode 1032 is given a GvOpenRequest through the parameter that carries a GvRunRequest for the
  // other modes here, so the mode and the type of the request have to agree.
  GvOpenRequest request{};
  wcscpy(request.entry, L"missing");
  wcscpy(request.path, L"Z:\\no\\such\\library.kxl");
  HWND sheet = PGVT_Create(nullptr, 1032, 0, &request, ide);
  // A failed entry still returns a window, and its run exists without a control. Callers have to
  // check run->control and cannot take a non-null sheet as success.
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(pgvtCurrentFrameKind(), 1009);
  EXPECT_EQ(pgvtCurrentFrameFlags() & 0x200, 0x200);
  GvReportRun* run = PGVT_RunOfWindow(sheet);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->control, nullptr);
  // The close command posted to the window takes the sheet down.
  MSG message;
  // No message loop runs in a test, so the posted close waits until it is dispatched here. The
  // wait ends as soon as the window is gone, or after 50 rounds of 10 ms, about half a second.
  for (int i = 0; i < 50 && IsWindow(sheet); ++i) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  EXPECT_FALSE(IsWindow(sheet));
}

TEST(RunWindow, MailingMakesAFreshTemporaryFileAndRemovesIt) {
  SyIdeContext* ide = Ide();
  GveObject* report = GveCreateFromSyntax(Report(L"retrieve=\"select a, n from t\"").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  GvRunRequest request{};
  request.report = report;
  HWND sheet = PGVT_Create(nullptr, 1030, 0, &request, ide);
  ASSERT_NE(sheet, nullptr);
  GvReportRun* run = PGVT_RunOfWindow(sheet);
  ASSERT_NE(run, nullptr);
  // "report1.qfr" of the current folder is left alone.
  wchar_t current[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, current);
  const std::wstring mine = std::wstring(current) + L"\\report1.qfr";
  // Noted beforehand so that the test passes whether or not such a file already lies in the
  // folder; what counts is that mailing does not change it.
  const bool existed = GetFileAttributesW(mine.c_str()) != INVALID_FILE_ATTRIBUTES;
  const size_t before = pgvtMailedFiles().size();
  EXPECT_EQ(pgvtCanSendMail(), 0);
  // The host cannot send mail and the call returns 0, yet the file is still made and listed, which
  // is what lets the test see its path.
  EXPECT_EQ(pgvtMailReport(run, run->owner), 0);
  // Must stop the test on failure, since back() on an empty list is undefined.
  ASSERT_EQ(pgvtMailedFiles().size(), before + 1);
  const std::wstring sent = pgvtMailedFiles().back();
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  // Compares just the leading part of the path, as long as the temporary folder's own, and ignores
  // case as Windows paths do.
  EXPECT_EQ(_wcsnicmp(sent.c_str(), temp, wcslen(temp)), 0);
  EXPECT_EQ(sent.substr(sent.size() - 4), L".qfr");
  // By the time the call has returned the file is already removed, though its path stays in the
  // list.
  EXPECT_EQ(GetFileAttributesW(sent.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(mine.c_str()) != INVALID_FILE_ATTRIBUTES, existed);
  DestroyWindow(sheet);
  GveDestroyObject(report);
}

}  // namespace
