// kx_add_test: FOCUS
// The property list as an owner drives it, through kxdevhost --props: descriptions and
// the styles they choose, row order and layout, deferred rows, tabs, values and what the
// owner hears when the user edits.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;

Lines Props(const std::vector<std::vector<std::wstring>>& operations) { return RunGroup(L"--props", operations); }

// The "win" lines of a run whose text is not empty: "CLASS Y TEXT".
Lines Labels(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) {
    if (line.rfind("win ", 0) != 0) continue;
    std::istringstream in(line.substr(4));
    std::string kind, x, y, w, h, shown, enabled, text;
    in >> kind >> x >> y >> w >> h >> shown >> enabled;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    if (!text.empty() && shown == "shown") out.push_back(kind + " " + y + " " + text);
  }
  return out;
}

const std::string kOk = "0x00000000";
const std::string kInvalid = "0x80070057";
const std::string kFail = "0x80004005";

}  // namespace

// A description picks its style, label and group: values keep further "=", keys and
// style names in any case, a pair without "=" ends parsing, an empty text is an
// EditText row labelled with its name in "General", data types derive their styles.
TEST(KxdevhostProps, DescriptionsChooseStylesAndLabels) {
  struct Case {
    std::wstring description;
    std::string add;
    Lines windows;  // shown windows with text, and the class of the value editor
    std::string tabs;
  } cases[] = {
      {L"Label=a=b\\tStyle=EditText", kOk, {"Static 28 a=b"}, "tabs 1 0 General"},
      {L"STYLE=BOOLEAN\\tLABEL=Flag", kOk, {"Button 28 Flag"}, "tabs 1 0 General"},
      {L"Group=Other\\tbroken\\tLabel=Lost", kOk, {"Static 28 p"}, "tabs 1 0 Other"},
      {L"", kOk, {"Static 28 p"}, "tabs 1 0 General"},
      {L"Style=NoSuchStyle\\tLabel=Falls", kOk, {"Static 28 Falls"}, "tabs 1 0 General"},
      {L"DataType=Integer\\tLabel=N", kOk, {"Static 28 N"}, "tabs 1 0 General"},
      {L"datatype=NoSuchType", kInvalid, {}, "tabs 0 -1 "},
      {L"Style=Boolean\\tTrue=maybe-not\\tVisibleList=1", kOk, {"Button 28 p"}, "tabs 1 0 General"},
      {L"Style=SingleChoice\\tSort=yes", kInvalid, {}, "tabs 1 0 General"},
      {L"Style=Number\\tUI=Dial", kInvalid, {}, "tabs 1 0 General"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.description));
    const Lines lines = Props({{L"add", L"p", c.description}, {L"tabs"}, {L"windows"}});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.add);
    EXPECT_EQ(lines[1], c.tabs);
    EXPECT_EQ(Labels(lines), c.windows);
  }
}

// Derived styles and their keys: integer bounds clamp on commit, character takes one
// letter; leaving a field (for the next one) commits it.
TEST(KxdevhostProps, DataTypesDeriveTheirRows) {
  EXPECT_EQ(Props({{L"add", L"i", L"DataType=integer"},
                   {L"type", L"i", L"40000"},
                   {L"leave", L"i"},
                   {L"get", L"i"},
                   {L"add", L"c", L"datatype=Character"},
                   {L"type", L"c", L"abc"},
                   {L"get", L"c"},
                   {L"add", L"u", L"DataType=UnsignedInteger"},
                   {L"type", L"u", L"70000"},
                   {L"leave", L"u"},
                   {L"get", L"u"}}),
            (Lines{kOk, "", "changed i 32767", "", "32767", kOk, "", "a", kOk, "changed c a", "", "changed u 65535", "",
                   "65535"}));
}

// Rows stay in ascending order with order-0 rows last; a duplicate name is refused and
// the first row stays; a divider row precedes its property; hiding a row moves the rows
// below up by its height + 2 and showing it puts them back.
TEST(KxdevhostProps, RowsKeepTheirOrderAndMoveWhenHidden) {
  const Lines lines = Props({{L"add", L"a", L"Order=30\\tLabel=Thirty"},
                             {L"add", L"b", L"Order=0\\tLabel=Zero"},
                             {L"add", L"c", L"Order=10\\tLabel=Ten"},
                             {L"add", L"d", L"Order=20\\tLabel=Twenty\\tDivider=Position"},
                             {L"add", L"a", L"Order=1\\tLabel=Again"},
                             {L"windows"},
                             {L"visible", L"c", L"0"},
                             {L"windows"},
                             {L"visible", L"c", L"1"},
                             {L"visible", L"c", L"1"},
                             {L"windows"},
                             {L"names"}});
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), (Lines{kOk, kOk, kOk, kOk, kInvalid}));
  const Lines all = Labels(lines);
  ASSERT_EQ(all.size(), 5u + 4u + 5u);
  const Lines before(all.begin(), all.begin() + 5), hidden(all.begin() + 5, all.begin() + 9),
      after(all.begin() + 9, all.end());
  EXPECT_EQ(before,
            (Lines{"Static 28 Ten", "Static 64 Position", "Static 92 Twenty", "Static 128 Thirty", "Static 164 Zero"}));
  // An edit row is its label (13 + 2) and its edit (19) high: the rows below move up by 34 + 2.
  EXPECT_EQ(hidden, (Lines{"Static 28 Position", "Static 56 Twenty", "Static 92 Thirty", "Static 128 Zero"}));
  EXPECT_EQ(after, before);
  EXPECT_EQ(lines.back(), "a|b|c|d|d_divider");
}

// Values set before the windows exist are applied when the group is built; a disable
// pending likewise; long and bool conversions of the text.
TEST(KxdevhostProps, PendingValuesAndConversions) {
  EXPECT_EQ(Props({{L"defer"},
                   {L"add-deferred", L"t", L"Label=T"},
                   {L"set", L"t", L"12abc"},
                   {L"enable", L"t", L"0"},
                   {L"state", L"t"},
                   {L"windows"},
                   {L"pending"},
                   {L"get", L"t"},
                   {L"long", L"t"},
                   {L"state", L"t"},
                   {L"set", L"t", L""},
                   {L"long", L"t"},
                   {L"set", L"t", L"TRUE"},
                   {L"bool", L"t"},
                   {L"set", L"t", L"yes"},
                   {L"bool", L"t"}}),
            (Lines{kOk, kOk, kOk, kOk, "shown disabled", kOk, "12abc", kFail + " 12", "shown disabled", kOk, kOk + " 0",
                   kOk, kOk + " 1", kOk, kFail + " 0"}));
}

// Boolean rows: their own value texts in any case, the empty unknown text makes the box
// indeterminate, other text is refused; a click toggles and tells the owner.
TEST(KxdevhostProps, BooleanTexts) {
  EXPECT_EQ(Props({{L"add", L"v", L"Style=Boolean\\tTrue=Yes\\tFalse=No"},
                   {L"get", L"v"},
                   {L"set", L"v", L"yes"},
                   {L"get", L"v"},
                   {L"bool", L"v"},
                   {L"set", L"v", L""},
                   {L"get", L"v"},
                   {L"bool", L"v"},
                   {L"set", L"v", L"maybe"},
                   {L"get", L"v"},
                   {L"click", L"v"},
                   {L"click", L"v"}}),
            (Lines{kOk, "No", kOk, "Yes", kOk + " 1", kOk, "", kOk + " 0", kFail, "", "changed v Yes", "",
                   "changed v No", ""}));
}

// EditText rows: one change for Enter pressed twice, none for Ctrl+Enter in a multi-line
// field; heights of 9/2 and 21/2 character heights (13 pixels) for 4 and 10 lines.
TEST(KxdevhostProps, EditTextCommitsAndHeights) {
  EXPECT_EQ(Props({{L"add", L"e", L"Label=E"},
                   {L"type", L"e", L"one"},
                   {L"key", L"e", L"enter"},
                   {L"key", L"e", L"enter"},
                   {L"add", L"m", L"MultiLine=true"},
                   {L"type", L"m", L"two"},
                   {L"key", L"m", L"ctrl+enter"},
                   {L"size", L"m"},
                   {L"add", L"ten", L"MultiLine=true\\tLines=10"},
                   {L"size", L"ten"},
                   {L"add", L"bad", L"MultiLine=perhaps"},
                   {L"add", L"g", L"Grid=perhaps"}}),
            (Lines{kOk, "", "changed e one", "", "", kOk, "", "", "284 58", kOk, "284 136", kInvalid, kOk}));
}

// Number rows: 70000 over the default range commits as 65535 with one notice; a value
// with characters after the number is refused, a negative one is taken (bounds apply on
// commit only).
TEST(KxdevhostProps, NumberBounds) {
  EXPECT_EQ(Props({{L"add", L"n", L"Style=Number"},
                   {L"type", L"n", L"70000"},
                   {L"leave", L"n"},
                   {L"get", L"n"},
                   {L"set", L"n", L"12abc"},
                   {L"get", L"n"},
                   {L"set", L"n", L"-5"},
                   {L"get", L"n"},
                   {L"set", L"n", L"1.5"}}),
            (Lines{kOk, "", "changed n 65535", "", "65535", kFail, "65535", kOk, "-5", kFail}));
}

// SingleChoice rows: values stand for items, "||" is an empty item, a count of values
// that differs from the items is refused, an editable row keeps typed text.
TEST(KxdevhostProps, SingleChoiceValues) {
  EXPECT_EQ(
      Props({{L"add", L"s", L"Style=SingleChoice\\tItems=Default (0)|SSL2 (1)|SSL3 (2)\\tValues=0|1|2"},
             {L"pick", L"s", L"2"},
             {L"get", L"s"},
             {L"set", L"s", L"1"},
             {L"get", L"s"},
             {L"set", L"s", L"9"},
             {L"get", L"s"},
             {L"add", L"gap", L"Style=SingleChoice\\tItems=a||b"},
             {L"pick", L"gap", L"1"},
             {L"get", L"gap"},
             {L"pick", L"gap", L"2"},
             {L"get", L"gap"},
             {L"add", L"odd", L"Style=SingleChoice\\tItems=a|b\\tValues=1"},
             {L"add", L"free", L"Style=SingleChoice\\tItems=a|b\\tValues=1|2\\tEdit=true"},
             {L"set", L"free", L"typed"},
             {L"get", L"free"},
             {L"set", L"free", L"2"},
             {L"get", L"free"}}),
      (Lines{kOk, "changed s 2", "",       "2", kOk, "1",     kOk, "", kOk, "changed gap ", "", "", "changed gap b",
             "",  "b",           kInvalid, kOk, kOk, "typed", kOk, "2"}));
}

// Tabs: none shows the empty state; Ctrl+Tab wraps both ways; a hidden group's tab goes
// and comes back at its place; hiding empty groups; style flags with both 0x10 and 0x20
// are refused and the old flags stay.
TEST(KxdevhostProps, TabsAndGroups) {
  EXPECT_EQ(Props({{L"tabs"},
                   {L"group"},
                   {L"groups", L"General|Font|Other"},
                   {L"add", L"a", L"Label=A"},
                   {L"add", L"o", L"Group=Other"},
                   {L"tabs"},
                   {L"key", L"a", L"ctrl+shift+tab"},
                   {L"tabs"},
                   {L"key", L"o", L"ctrl+tab"},
                   {L"group"},
                   {L"show-group", L"Font", L"0"},
                   {L"tabs"},
                   {L"show-group", L"Font", L"1"},
                   {L"tabs"},
                   {L"hide-empty"},
                   {L"tabs"},
                   {L"select", L"Font"},
                   {L"select", L"Other"},
                   {L"group"},
                   {L"show-group", L"Nowhere", L"1"},
                   {L"style", L"1"},
                   {L"style", L"0x30"},
                   {L"get-style"}}),
            (Lines{"tabs 0 -1 ", "0x00000001",
                   kOk,          kOk,
                   kOk,          "tabs 3 0 General|Font|Other",
                   "",           "tabs 3 2 General|Font|Other",
                   "",           "General",
                   kOk,          "tabs 2 0 General|Other",
                   kOk,          "tabs 3 0 General|Font|Other",
                   kOk,          "tabs 2 0 General|Other",
                   "0x00000001", kOk,
                   "Other",      kFail,
                   kOk,          kInvalid,
                   "0x0001"}));
}

// The wheel: remainders carry over (two turns of 60 scroll once), a turn with Ctrl down
// does nothing, and a page without a scroll bar does not move.
TEST(KxdevhostProps, WheelScrollsInLines) {
  std::vector<std::vector<std::wstring>> operations;
  for (int i = 1; i <= 30; ++i) operations.push_back({L"add", L"r" + std::to_wstring(i), L"Label=Row"});
  for (const wchar_t* turn : {L"-60", L"-60", L"120"}) operations.push_back({L"wheel", turn});
  operations.push_back({L"wheel", L"-120", L"8"});
  const Lines lines = Props(operations);
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(Lines(lines.begin() + 30, lines.end()), (Lines{"scroll 0", "scroll 78", "scroll 0", "scroll 0"}));
  EXPECT_EQ(Props({{L"add", L"one", L""}, {L"wheel", L"-240"}}), (Lines{kOk, "scroll 0"}));
}

// Labels on the left: the label column is as wide as the widest label of that tab, and
// a Boolean row takes its label out of the box into the column.
TEST(KxdevhostProps, LabelsOnTheLeft) {
  const Lines lines = Props({{L"new", L"300", L"400", L"1"},
                             {L"add", L"a", L"Label=Short"},
                             {L"add", L"b", L"Style=Boolean\\tLabel=A much longer label"},
                             {L"add", L"c", L"Group=Two\\tLabel=X"},
                             {L"windows"},
                             {L"style", L"0"},
                             {L"windows"}});
  Lines left, top;
  bool second = false;
  for (const std::string& line : lines) {
    if (line == kOk && !left.empty()) second = true;
    if (line.rfind("win ", 0) == 0) (second ? top : left).push_back(line);
  }
  ASSERT_EQ(left.size(), 4u);
  // The edit starts 6 pixels right of the column; the check box has no text of its own.
  EXPECT_NE(left[1].find("Edit"), std::string::npos);
  EXPECT_NE(left[3].find("Button"), std::string::npos);
  EXPECT_NE(left[3].find("enabled "), std::string::npos);
  EXPECT_EQ(left[3].substr(left[3].size() - 8), "enabled ");
  ASSERT_EQ(top.size(), 4u);
  EXPECT_NE(top[3].find("A much longer label"), std::string::npos);
}

// Color rows: no selection until a value is set (E_FAIL), decimal values select their
// colour (an unlisted one is added), text that is no number is refused, the empty text
// clears; transparent is offered only with ShowTransparent.
TEST(KxdevhostProps, ColorValues) {
  EXPECT_EQ(Props({{L"add", L"c", L"Style=Color"},
                   {L"get", L"c"},
                   {L"set", L"c", L"255"},
                   {L"get", L"c"},
                   {L"set", L"c", L"12x"},
                   {L"get", L"c"},
                   {L"set", L"c", L"4242"},
                   {L"get", L"c"},
                   {L"set", L"c", L""},
                   {L"get", L"c"},
                   {L"pick", L"c", L"0"},
                   {L"add", L"t", L"Style=Color\\tShowTransparent=true"},
                   {L"set", L"t", L"536870912"},
                   {L"windows"},
                   {L"add", L"bad", L"Style=Color\\tShowTransparent=maybe"}}),
            (Lines{kOk, "error " + kFail, kOk, "255", kFail, "255", kOk, "4242", kOk, "error " + kFail, "changed c 0",
                   "", kOk, kOk, "win Static 8 28 284 13 shown enabled c",
                   "win ComboBox 8 43 284 21 shown enabled Black", "win Static 8 66 284 13 shown enabled t",
                   "win ComboBox 8 81 284 21 shown enabled Transparent", kInvalid}));
}

// A row with an expression button: the owner is asked for the expression before the
// button is first drawn, the value column is 18 pixels narrower, and the 14 x 14 button
// sits 4 pixels right of it, bottom-aligned with the row. DateTime rows need their ui
// and keep the pattern's text.
TEST(KxdevhostProps, ExpressionButtonsAndDates) {
  const Lines lines = Props({{L"add", L"e", L"Label=E\\tExpression=true"},
                             {L"windows"},
                             {L"add", L"d", L"DataType=Date"},
                             {L"set", L"d", L"2024-02-29"},
                             {L"get", L"d"},
                             {L"add", L"t", L"Style=DateTime\\tUI=time"},
                             {L"set", L"t", L"12:34:56.000001"},
                             {L"get", L"t"},
                             {L"add", L"bad", L"Style=DateTime"}});
  EXPECT_EQ(lines, (Lines{kOk, "expr-get e", "win Static 8 28 284 13 shown enabled E",
                          "win Edit 8 43 266 19 shown enabled ", "win Button 278 48 14 14 shown enabled ", kOk, kOk,
                          "2024-02-29", kOk, kOk, "12:34:56.000001", kInvalid}));
}

// MultiChoice rows: "three|one" ticks one and three and reads back in list order, parts
// that name no item are dropped, a tick by the user is reported with the new value; the
// list is lines x character height + 4 high.
TEST(KxdevhostProps, MultiChoiceTicks) {
  EXPECT_EQ(Props({{L"add", L"m", L"Style=MultiChoice\\tItems=one|two|three"},
                   {L"set", L"m", L"three|one|nine"},
                   {L"get", L"m"},
                   {L"tick", L"m", L"0", L"0"},
                   {L"get", L"m"},
                   {L"size", L"m"},
                   {L"set", L"m", L""},
                   {L"get", L"m"},
                   {L"add", L"r", L"Style=MultiChoice\\tReadOnly=perhaps"}}),
            (Lines{kOk, kOk, "one|three", "changed m three", "", "three", "284 56", kOk, "", kInvalid}));
}

// Descriptions made at random from keys, values, separators and long texts: every add
// answers success or a refusal, nothing crashes, and the rows that were added are all
// listed.
TEST(KxdevhostProps, RandomDescriptionsAreAddedOrRefused) {
  static const wchar_t* const kPieces[] = {L"Style=",     L"style=",      L"DataType=",    L"Group=",      L"Order=",
                                           L"Label=",     L"Items=",      L"Values=",      L"Images=",     L"UI=",
                                           L"Divider=",   L"Expression=", L"Min=",         L"Max=",        L"Lines=",
                                           L"MultiLine=", L"Edit=",       L"Sort=",        L"True=",       L"Boolean",
                                           L"Number",     L"Color",       L"SingleChoice", L"MultiChoice", L"DateTime",
                                           L"Divider",    L"StaticText",  L"Command",      L"true",        L"false",
                                           L"TRUE",       L"maybe",       L"integer",      L"long",        L"date",
                                           L"-1",         L"0",           L"4294967296",   L"99999999999", L"|",
                                           L"||",         L"=",           L"\\t",          L"\\t\\t",      L"105|16|5",
                                           L"102",        L"slider",      L"time",         L"a=b=c"};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  std::vector<std::vector<std::wstring>> operations;
  const int count = 120;
  for (int i = 0; i < count; ++i) {
    std::wstring description;
    const uint32_t parts = next(12);
    for (uint32_t p = 0; p < parts; ++p) description += kPieces[next(sizeof(kPieces) / sizeof(*kPieces))];
    if (next(10) == 0) description += std::wstring(1500 + next(1000), L'x');
    operations.push_back({L"add", L"f" + std::to_wstring(i), description});
  }
  operations.push_back({L"names"});
  // The owner's notices (an expression button asks for its expression when drawn) are
  // no answers.
  Lines lines;
  for (const std::string& line : Props(operations))
    if (line.rfind("expr-get ", 0) != 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1) << "every add answers one line";
  size_t added = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    EXPECT_TRUE(line == kOk || line == kInvalid || line == kFail) << line;
    added += line == kOk;
  }
  size_t listed = lines.back().empty() ? 0 : 1;
  for (char c : lines.back()) listed += c == '|';
  EXPECT_GT(added, 0u);
  // Dividers add rows of their own ("_divider").
  EXPECT_GE(listed, added);
}

// Enum rows list the members of a system enumeration with their "!": alignment counts
// left, right, center, justify from 0; a data type that names an enumeration derives an
// Enum row; a type that is none, or none at all, is refused.
TEST(KxdevhostProps, EnumMembers) {
  EXPECT_EQ(Props({{L"add", L"a", L"Style=Enum\\tSystemType=Alignment"},
                   {L"get", L"a"},
                   {L"set", L"a", L"right!"},
                   {L"get", L"a"},
                   {L"long", L"a"},
                   {L"set", L"a", L"Right!"},
                   {L"get", L"a"},
                   {L"add", L"p", L"DataType=fontpitch"},
                   {L"pick", L"p", L"2"},
                   {L"add", L"v", L"Style=Enum\\tSystemType=fontfamily\\tVisibleList=true"},
                   {L"pick", L"v", L"5"},
                   {L"long", L"v"},
                   {L"add", L"x", L"Style=Enum\\tSystemType=nosuch"},
                   {L"add", L"y", L"Style=Enum"}}),
            (Lines{kOk, "", kOk, "right!", kOk + " 1", kOk, "", kOk, "changed p variable!", "", kOk,
                   "changed v decorative!", "", kOk + " 5", kInvalid, kInvalid}));
}

// File rows: the browse button and F2 in the field tell the file dialog its caption,
// extension, filter index and filter pieces; a queued answer is taken and reported (and
// its folder becomes the current one), "-" or no answer cancels; an unknown ui word is
// refused.
TEST(KxdevhostProps, FileRowsBrowse) {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder = temp;
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  const std::wstring chosen = folder + L"\\control.dll";
  std::vector<std::wstring> args{L"--file-answer", chosen, L"--file-answer", L"-"};
  for (const std::vector<std::wstring>& op : std::vector<std::vector<std::wstring>>{
           {L"add", L"f", L"Style=File\\tCaption=Select Custom Control DLL\\tDefExt=dll\\tItems=Control(*.dll)|*.dll"},
           {L"browse", L"f"},
           {L"browse", L"f"},
           {L"key", L"f", L"f2"},
           {L"get", L"f"},
           {L"add", L"bad", L"Style=File\\tUI=nothing"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  args.push_back(L"--session");
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const Lines lines = kxdevhost_tests::SplitLines(run.out);
  const std::string told = "file-dialog Select Custom Control DLL|dll|1|Control(*.dll)|*.dll";
  std::string shown;
  for (char c : kxsupport::Narrow(chosen)) shown += c == '\\' ? std::string("\\\\") : std::string(1, c);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 10),
            (Lines{kOk, told, "changed f " + shown, "", told, "", told, "", shown, kInvalid}));
  EXPECT_EQ(lines.back(), "cwd: " + kxsupport::Narrow(folder));
}

// Clearing the list while a row's field has the focus: the focus moves to other rows'
// windows while the rows go, and no row is looked up (or freed) twice.
TEST(KxdevhostProps, ClearWithTheFocusInARow) {
  EXPECT_EQ(Props({{L"add", L"a", L"Style=File\\tLabel=A"},
                   {L"add", L"b", L"Label=B"},
                   {L"add", L"c", L"Style=Boolean\\tLabel=C"},
                   {L"type", L"a", L"x"},
                   {L"clear"},
                   {L"tabs"}}),
            (Lines{kOk, kOk, kOk, "", kOk, "tabs 0 -1 "}));
}

// Font rows of one set: a face name is cut at its last blanks until an installed face
// matches (a name over 255 characters too); the size reads with "-" in front; weight
// reads 700 or 400 only; a part taken twice in a set, a missing set or part and an
// unknown part are refused; a read-only row disables the rows made after it; the sample
// row answers its value calls itself, with the empty text.
TEST(KxdevhostProps, FontRowsShareTheirSet) {
  const std::wstring longName = L"Tahoma " + std::wstring(300, L'x');
  const std::wstring set = L"\\tStyle=Font\\tFontSet=f\\tFontProperty=";
  EXPECT_EQ(Props({{L"add", L"face", L"Label=Face" + set + L"FaceName"},
                   {L"add", L"size", L"Label=Size" + set + L"TextSize"},
                   {L"add", L"bold", L"Label=Bold" + set + L"Weight"},
                   {L"add", L"italic", L"Label=Italic" + set + L"Italic"},
                   {L"add", L"again", L"Label=Again" + set + L"italic"},
                   {L"add", L"noset", L"Style=Font\\tFontProperty=Italic"},
                   {L"add", L"nopart", L"Style=Font\\tFontSet=g"},
                   {L"add", L"odd", L"Style=Font\\tFontSet=g\\tFontProperty=Shadow"},
                   {L"set", L"face", L"Tahoma Extra Words"},
                   {L"get", L"face"},
                   {L"set", L"face", longName},
                   {L"get", L"face"},
                   {L"set", L"face", L"Nothing Like It"},
                   {L"get", L"face"},
                   {L"set", L"size", L"-12"},
                   {L"get", L"size"},
                   {L"set", L"size", L"0"},
                   {L"get", L"size"},
                   {L"type", L"size", L"10"},
                   {L"key", L"size", L"enter"},
                   {L"get", L"size"},
                   {L"set", L"bold", L"700"},
                   {L"bool", L"bold"},
                   {L"get", L"bold"},
                   {L"set", L"bold", L"500"},
                   {L"get", L"bold"},
                   {L"set", L"italic", L"true"},
                   {L"get", L"italic"},
                   {L"add", L"locked", L"Label=Under\\tReadOnly=true" + set + L"Underline"},
                   {L"add", L"next", L"Label=Strike" + set + L"Strikeout"},
                   {L"state", L"next"},
                   {L"state", L"face"},
                   {L"add", L"sample", L"Label=Sample" + set + L"FontSample"},
                   {L"set", L"sample", L"anything"},
                   {L"get", L"sample"}}),
            (Lines{kOk,
                   kOk,
                   kOk,
                   kOk,
                   kInvalid,
                   kInvalid,
                   kInvalid,
                   kInvalid,
                   kOk,
                   "Tahoma",
                   kOk,
                   "Tahoma",
                   kFail,
                   "Tahoma",
                   kOk,
                   "-12",
                   kOk,
                   "0",
                   "",
                   "changed size -10",
                   "",
                   "-10",
                   kOk,
                   kOk + " 1",
                   "700",
                   kOk,
                   "400",
                   kOk,
                   "true",
                   kOk,
                   kOk,
                   "shown disabled",
                   "shown enabled",
                   kOk,
                   kOk,
                   ""}));
}
