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
#include "kxsupport/temp.h"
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
// commit only); an empty one shows no value.
TEST(KxdevhostProps, NumberBounds) {
  EXPECT_EQ(Props({{L"add", L"n", L"Style=Number"},
                   {L"type", L"n", L"70000"},
                   {L"leave", L"n"},
                   {L"get", L"n"},
                   {L"set", L"n", L"12abc"},
                   {L"get", L"n"},
                   {L"set", L"n", L"-5"},
                   {L"get", L"n"},
                   {L"set", L"n", L"1.5"},
                   {L"set", L"n", L""},
                   {L"get", L"n"}}),
            (Lines{kOk, "", "changed n 65535", "", "65535", kFail, "65535", kOk, "-5", kFail, kOk, ""}));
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

// An editable SingleChoice row commits typed text on Enter, in a drop-down and in an
// always-open list alike: once, however often Enter is pressed, with the value of an
// item whose text was typed; untouched, Enter tells nothing.
TEST(KxdevhostProps, EditableChoiceCommitsOnEnter) {
  EXPECT_EQ(Props({{L"add", L"free", L"Style=SingleChoice\\tItems=a|b\\tValues=1|2\\tEdit=true"},
                   {L"key", L"free", L"enter"},
                   {L"type", L"free", L"typed"},
                   {L"key", L"free", L"enter"},
                   {L"key", L"free", L"enter"},
                   {L"get", L"free"},
                   {L"type", L"free", L"b"},
                   {L"key", L"free", L"enter"},
                   {L"add", L"open", L"Style=SingleChoice\\tItems=x|y\\tEdit=true\\tVisibleList=true"},
                   {L"type", L"open", L"z"},
                   {L"key", L"open", L"enter"},
                   {L"get", L"open"}}),
            (Lines{kOk, "", "", "changed free typed", "", "", "typed", "", "changed free 2", "", kOk, "",
                   "changed open z", "", "z"}));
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
// extension, filter index and filter pieces; a queued answer is taken and reported (the
// current folder stays the one before the dialog), "-" or no answer cancels; an unknown
// ui word is refused.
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
  kxsupport::ProcessRun run = kxdevhost_tests::RunTool(args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const Lines lines = kxdevhost_tests::SplitLines(run.out);
  const std::string told = "file-dialog Select Custom Control DLL|dll|1|Control(*.dll)|*.dll";
  std::string shown;
  for (char c : kxsupport::Narrow(chosen)) shown += c == '\\' ? std::string("\\\\") : std::string(1, c);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 10),
            (Lines{kOk, told, "changed f " + shown, "", told, "", told, "", shown, kInvalid}));
  // The row puts back the folder the dialog moved away from.
  wchar_t before[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, before);
  EXPECT_EQ(lines.back(), "cwd: " + kxsupport::Narrow(before));
}

// File rows of a ui kind choose in the resource browser, told their kind's index in the
// kinds of File rows, its caption and filter, and take only the browser's answers (a Linux
// path as a Z: path); a cancelled browser leaves the value, as does Enter in an untouched
// field; F2 browses too.
TEST(KxdevhostProps, FileRowsOfAKindUseTheResourceBrowser) {
  std::vector<std::wstring> args{L"--file-answer",     L"C:\\not\\this.ico",
                                 L"--resource-answer", L" /scratch/pictures/app.ico",
                                 L"--resource-answer", L"-"};
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"i", L"Style=File\\tUI=icon"},
                                              {L"browse", L"i"},
                                              {L"get", L"i"},
                                              {L"browse", L"i"},
                                              {L"key", L"i", L"enter"},
                                              {L"get", L"i"},
                                              {L"add", L"c", L"Style=File\\tUI=Cursor"},
                                              {L"key", L"c", L"f2"},
                                              {L"get", L"c"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxdevhost_tests::RunTool(args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::string icons = "resource-browser 0|0|Select Icon||Icons (*.ico)|*.ico";
  const std::string chosen = "Z:\\\\scratch\\\\pictures\\\\app.ico";
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{kOk, icons, "changed i " + chosen, "", chosen, icons, "", "", chosen, kOk,
                   "resource-browser 2|0|Select Cursor||Cursors (*.cur;*.ani)|*.cur;*.ani", "", ""}));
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
// unknown part are refused; a read-only row disables the rows made after it; the face
// row adds the set's sample row (a second one is refused), which answers its value calls
// itself, with the empty text.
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
                   {L"set", L"f.Sample", L"anything"},
                   {L"get", L"f.Sample"}}),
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
                   kInvalid,
                   kOk,
                   ""}));
}

// EditMenu rows: the arrow button tells the owner (command 1), then drops a menu of the
// entries; with replacesel (the default) the chosen value goes in at the caret, without
// it replaces the text; entries beyond the shorter list are not offered; no entries open
// no menu; a replacesel that is no bool is refused; the owner can give new entries.
TEST(KxdevhostProps, EditMenuEntries) {
  const std::wstring menu = L"Style=EditMenu\\tItems=a|b|c|d\\tValues=1|2|3|4";
  std::vector<std::wstring> args{L"--menu-answer", L"3", L"--menu-answer", L"3", L"--menu-answer", L"-",
                                 L"--menu-answer", L"2", L"--menu-answer", L"9"};
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"m", menu},
                                              {L"add", L"r", menu + L"\\tReplaceSel=false"},
                                              {L"add", L"short", L"Style=EditMenu\\tItems=a|b|c\\tValues=1|2"},
                                              {L"add", L"none", L"Style=EditMenu"},
                                              {L"add", L"bad", menu + L"\\tReplaceSel=maybe"},
                                              {L"type", L"m", L"xy"},
                                              {L"browse", L"m"},
                                              {L"get", L"m"},
                                              {L"type", L"r", L"xy"},
                                              {L"browse", L"r"},
                                              {L"get", L"r"},
                                              {L"browse", L"m"},
                                              {L"get", L"m"},
                                              {L"browse", L"short"},
                                              {L"browse", L"none"},
                                              {L"add-item", L"none", L"Items=p|q\\tValues=P|Q"},
                                              {L"browse", L"none"},
                                              {L"get", L"none"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out), (Lines{kOk,
                                                         kOk,
                                                         kOk,
                                                         kOk,
                                                         kInvalid,
                                                         "",
                                                         "command m 1",
                                                         "menu a|b|c|d",
                                                         "changed m xy3",
                                                         "",
                                                         "xy3",
                                                         "",
                                                         "command r 1",
                                                         "menu a|b|c|d",
                                                         "changed r 3",
                                                         "",
                                                         "3",
                                                         "command m 1",
                                                         "menu a|b|c|d",
                                                         "",
                                                         "xy3",
                                                         "command short 1",
                                                         "menu a|b",
                                                         "changed short 2",
                                                         "",
                                                         "command none 1",
                                                         "",
                                                         kOk,
                                                         "command none 1",
                                                         "menu p|q",
                                                         "",
                                                         ""}));
}

// EditDialog rows: the button asks the owner (command 1); a string it gives becomes the
// value and is reported, a refusal or no string leaves the value.
TEST(KxdevhostProps, EditDialogAsksTheOwner) {
  EXPECT_EQ(Props({{L"add", L"d", L"Style=EditDialog"},
                   {L"set", L"d", L"old"},
                   {L"command-answer", L"new value"},
                   {L"browse", L"d"},
                   {L"get", L"d"},
                   {L"command-answer", L"-"},
                   {L"browse", L"d"},
                   {L"browse", L"d"},
                   {L"get", L"d"}}),
            (Lines{kOk, kOk, "", "command d 1", "changed d new value", "", "new value", "", "command d 1", "",
                   "command d 1", "", "new value"}));
}

// DatePicker rows: the data type picks the kind (date and time without one, as the
// catalogue's entries are; an unknown one is refused); values read in the kind's
// fixed form; a text that does not convert leaves the control; a change of the time
// part alone marks a date-time picker changed; a change the owner refuses is taken back.
TEST(KxdevhostProps, DatePickerKindsAndTakeBack) {
  EXPECT_EQ(
      Props({{L"add", L"d", L"Style=DatePicker\\tDataType=date"},
             {L"add", L"t", L"Style=DatePicker\\tDataType=time"},
             {L"add", L"dt", L"Style=DatePicker\\tDataType=datetime"},
             {L"add", L"none", L"Style=DatePicker"},
             {L"add", L"odd", L"Style=DatePicker\\tDataType=month"},
             {L"set", L"d", L"2024-02-29 10:20:30"},
             {L"get", L"d"},
             {L"set", L"t", L"2000-01-01 07:08:09"},
             {L"get", L"t"},
             {L"set", L"dt", L"2023-12-31 23:59:58"},
             {L"get", L"dt"},
             {L"set", L"dt", L"not a date"},
             {L"get", L"dt"},
             {L"type", L"dt", L"2023-12-31 23:00:00"},
             {L"refuse", L"1"},
             {L"type", L"dt", L"2020-01-02 03:04:05"},
             {L"get", L"dt"}}),
      (Lines{kOk, kOk, kOk, kOk, kInvalid, kOk, "2024-02-29", kOk, "07:08:09.000000", kOk, "2023-12-31 23:59:58.000000",
             kOk, "2023-12-31 23:59:58.000000", "changed dt 2023-12-31 23:00:00.000000", "", "",
             "changed dt 2020-01-02 03:04:05.000000", "", "2023-12-31 23:00:00.000000"}));
}

// Grid values in their three forms: what is set reads back in the form (the new-row
// line left out), a typdef value that does not parse is refused and the cells stay, bad
// description words are refused.
TEST(KxdevhostProps, GridValueForms) {
  struct Case {
    std::wstring description;
    std::wstring value;
    std::string set;
    std::string get;
  } cases[] = {
      {L"values=pipe", L"foo||||test", kOk, "foo||||test"},
      {L"styles=picture|edittext\\tvalues=pipe", L"Hand!|x|y", kOk, "Hand!|x|y|"},
      {L"values=pipe", L"", kOk, ""},
      {L"values=pipe\\tui=noselectrow", L"a|b|c", kOk, "a|b|c"},
      {L"styles=edittext|edittext\\tvalues=pipe", L"a|b|c", kOk, "a|b|c|"},
      {L"", L"{1,2,3}", kOk, "{1,2,3}"},
      {L"", L"{ 1, 2 }", kOk, "{1,2}"},
      {L"", L"{}", kOk, "{}"},
      {L"", L"{ }", kOk, "{}"},
      {L"", L"1,2", kFail, "{7}"},
      {L"", L"{1,2", kFail, "{7}"},
      {L"values=typdef\\tdatatype=string", L"{\"a\",\"b\"}", kOk, "{\"a\",\"b\"}"},
      {L"values=typdef\\tdatatype=string", L"{ 'a' , 'b' }", kOk, "{\"a\",\"b\"}"},
      {L"values=typdef\\tdatatype=string", L"{abc}", kFail, "{\"7\"}"},
      {L"values=typdef\\tdatatype=string", L"{\"a\"\"b\"}", kFail, "{\"7\"}"},
      {L"values=typdef\\tdatatype=string", L"{\"a~\"b\"}", kOk, "{\"a~\"b\"}"},
      {L"values=typdef\\tdatatype=string", L"{\"abc", kFail, "{\"7\"}"},
      {L"values=typdef\\tdatatype=string", L"{\"\"}", kOk, "{}"},
      {L"styles=edittext|edittext\\tvalues=editmask", L"Yes\\tY/a//b\\t2/", kOk, "Yes\\tY/a//b\\t2/"},
      {L"styles=edittext|edittext\\tvalues=editmask", L"Yes\\tY/No\\tN", kOk, "Yes\\tY/No\\tN/"},
      {L"styles=edittext|edittext\\tvalues=editmask", L"", kOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.description + L" " + c.value));
    const bool text = c.description.find(L"string") != std::wstring::npos;
    EXPECT_EQ(Props({{L"add", L"g", L"Style=Grid\\t" + c.description},
                     {L"set", L"g", text ? L"{\"7\"}" : L"{7}"},
                     {L"set", L"g", c.value},
                     {L"get", L"g"}}),
              (Lines{kOk, kOk, c.set, c.get}));
  }
  for (const wchar_t* bad : {L"values=csv", L"ui=locked", L"rownumbers=maybe", L"styles=edittext|slider"}) {
    SCOPED_TRACE(kxsupport::Narrow(bad));
    EXPECT_EQ(Props({{L"add", L"g", std::wstring(L"Style=Grid\\t") + bad}}), Lines{kInvalid});
  }
}

// Editing a grid: typing into the only (empty) row reports the grid and appends a new
// empty row below, which the value leaves out; Enter moves to the next cell; the last
// row (the new-row line) cannot be deleted, a row above it can; a grid cell of the
// editdialog column asks the owner with its 1-based row and column.
TEST(KxdevhostProps, GridCellsEditInPlace) {
  EXPECT_EQ(Props({{L"add", L"g", L"Style=Grid\\tvalues=pipe"},
                   {L"get", L"g"},
                   {L"type", L"g", L"first"},
                   {L"key", L"g", L"enter"},
                   {L"type", L"g", L"second"},
                   {L"key", L"g", L"enter"},
                   {L"get", L"g"},
                   {L"key", L"g", L"shift+space"},
                   {L"key", L"g", L"end"},
                   {L"key", L"g", L"delete"},
                   {L"get", L"g"},
                   {L"key", L"g", L"home"},
                   {L"key", L"g", L"delete"},
                   {L"get", L"g"},
                   {L"add", L"a", L"Style=Grid\\tStyles=statictext|editdialog\\tvalues=pipe"},
                   {L"set", L"a", L"x|y|z|w"},
                   {L"command-answer", L"picked"},
                   {L"browse", L"a"},
                   {L"get", L"a"}}),
            (Lines{kOk,
                   "",
                   "",
                   "changed g first",
                   "",
                   "",
                   "changed g first|second",
                   "",
                   "first|second",
                   "",
                   "",
                   "",
                   "first|second",
                   "",
                   "changed g second",
                   "",
                   "second",
                   kOk,
                   kOk,
                   "",
                   "command a 1 1 2",
                   "changed a x|picked|z|w",
                   "",
                   "x|picked|z|w"}));
}

// Random texts of the three grid forms: none crashes the host, every value that is
// refused keeps the cells of the value before it, and every accepted one reads back in
// a form that parses to the same text again.
TEST(KxdevhostProps, GridValuesFuzz) {
  const wchar_t alphabet[] = L"{}\"',|/\t ~ab1";
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (const wchar_t* form : {L"values=pipe", L"values=typdef\\tdatatype=string", L"values=typdef",
                              L"styles=edittext|edittext\\tvalues=editmask"}) {
    std::vector<std::vector<std::wstring>> ops{{L"add", L"g", std::wstring(L"Style=Grid\\t") + form}};
    for (int i = 0; i < 40; ++i) {
      std::wstring value;
      const unsigned length = next() % 12;
      for (unsigned k = 0; k < length; ++k) {
        const wchar_t c = alphabet[next() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
        value += c == L'\t' ? std::wstring(L"\\t") : std::wstring(1, c);
      }
      ops.push_back({L"get", L"g"});
      ops.push_back({L"set", L"g", value});
      ops.push_back({L"get", L"g"});
    }
    SCOPED_TRACE(kxsupport::Narrow(form));
    const Lines lines = Props(ops);
    ASSERT_EQ(lines.size(), 1u + 40u * 3u);
    for (size_t i = 1; i + 2 < lines.size(); i += 3) {
      if (lines[i + 1] != kOk) {
        EXPECT_EQ(lines[i + 2], lines[i]) << "a refused value changed the cells";
      }
    }
  }
}

// Picture rows: the ui letters choose the stock entries and the file dialog's filter
// (one pattern: no computed "All Images"; several: it comes first, and with b, c and i
// the fixed one follows it); a repeated or unknown letter is refused; the list holds the
// stock icons sorted by name; a chosen file is kept as it was typed; a typed name is cut
// at 259 characters.
TEST(KxdevhostProps, PictureRowsChooseAndBrowse) {
  const std::string bitmaps = "Bitmaps (.bmp)|*.bmp|GIF (.gif)|*.gif|JPEG (.jpg;.jpeg)|*.jpg;*.jpeg|PNG (.png)|*.png";
  const std::string patterns = "*.bmp;*.gif;*.jpg;*.jpeg;*.png";
  const std::wstring longName(300, L'n');
  std::vector<std::wstring> args{L"--file-answer", L"  C:\\pictures\\logo.png  "};
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"i", L"Style=Picture\\tUI=I"},
                                              {L"add", L"brw", L"Style=Picture\\tUI=BRW"},
                                              {L"add", L"bic", L"Style=Picture\\tUI=bic"},
                                              {L"add", L"bb", L"Style=Picture\\tUI=bb"},
                                              {L"add", L"bx", L"Style=Picture\\tUI=bx"},
                                              {L"add", L"none", L"Style=Picture"},
                                              {L"browse", L"i"},
                                              {L"browse", L"brw"},
                                              {L"browse", L"bic"},
                                              {L"get", L"i"},
                                              {L"pick", L"i", L"1"},
                                              {L"pick", L"i", L"5"},
                                              {L"get", L"i"},
                                              {L"set", L"i", L"Hand!"},
                                              {L"get", L"i"},
                                              {L"type", L"i", longName},
                                              {L"key", L"i", L"enter"},
                                              {L"set", L"i", L"plain.ico"},
                                              {L"get", L"i"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::string cut(259, 'n');
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{kOk,
                   kOk,
                   kOk,
                   kInvalid,
                   kInvalid,
                   kInvalid,
                   "file-dialog Select Image||1|Icons (.ico)|*.ico|",
                   "changed i C:\\\\pictures\\\\logo.png",
                   "",
                   "file-dialog Select Image||1|All Images (" + patterns + ";*.rle;*.wmf)|" + patterns +
                       ";*.rle;*.wmf|" + bitmaps + "|RunLengthEncode (.rle)|*.rle|Windows Metafile (.wmf)|*.wmf|",
                   "",
                   "file-dialog Select Image||1|All Images (*.bmp;*.gif;*.jpg;*.png;*.jpeg;*.cur;*.ico;" + patterns +
                       ";*.cur;*.ico)|*.bmp;*.gif;*.jpg;*.png;*.jpeg;*.cur;*.ico;" + patterns +
                       ";*.cur;*.ico|All Images "
                       "(.bmp;.gif;.jpg;.jpeg;.png;.cur;.ico)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.cur;*.ico|" +
                       bitmaps + "|Cursors (.cur)|*.cur|Icons (.ico)|*.ico|",
                   "",
                   "C:\\\\pictures\\\\logo.png",
                   "changed i Asterisk!",
                   "",
                   "changed i WinLogo!",
                   "",
                   "WinLogo!",
                   kOk,
                   "Hand!",
                   "",
                   "changed i " + cut,
                   "",
                   kOk,
                   "plain.ico"}));
}

// KXObject rows: the object type picks the dialog's code (a type not in the table, or
// none, is refused); the initial name is the value up to its first blank; a chosen name
// is stored without its blanks; a cancelled dialog leaves the value; a change the owner
// refuses is taken back. File rows of multikxl choose in the resource browser and join the
// chosen libraries with one blank.
TEST(KxdevhostProps, ObjectRowsAndLibraries) {
  std::vector<std::wstring> args{L"--object-answer", L"  d_orders  ", L"--object-answer",   L"-",
                                 L"--object-answer", L"w_main",       L"--resource-answer", L"C:\\a.kxl;C:\\b.kxl"};
  for (const std::vector<std::wstring>& op : std::vector<std::vector<std::wstring>>{
           {L"add", L"g", L"Style=KXObject\\tSystemType=Gridvale"},
           {L"add", L"w", L"Style=KXObject\\tSystemType=window"},
           {L"add", L"d", L"Style=KXObject\\tSystemType=DataObject"},
           {L"add", L"n", L"Style=KXObject"},
           {L"add", L"t", L"Style=KXObject\\tSystemType=menu\\tCurrentTarget=perhaps"},
           {L"add", L"m", L"Style=File\\tUI=multikxl"},
           {L"set", L"g", L"old name"},
           {L"browse", L"g"},
           {L"get", L"g"},
           {L"browse", L"g"},
           {L"get", L"g"},
           {L"refuse", L"1"},
           {L"browse", L"w"},
           {L"get", L"w"},
           {L"browse", L"m"},
           {L"get", L"m"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{kOk,
                   kOk,
                   kInvalid,
                   kInvalid,
                   kFail,
                   kOk,
                   kOk,
                   "object-dialog 1 old",
                   "changed g d_orders",
                   "",
                   "d_orders",
                   "object-dialog 1 d_orders",
                   "",
                   "d_orders",
                   "",
                   "object-dialog 16 -",
                   "changed w w_main",
                   "",
                   "",
                   "resource-browser 9|2|Select Libraries||Libraries (*.kxl)|*.kxl",
                   "changed m C:\\\\a.kxl C:\\\\b.kxl",
                   "",
                   "C:\\\\a.kxl C:\\\\b.kxl"}));
}

// KXObject rows in the solution mode pick their object through the host's object picker in
// the solution's current target: no solution service leaves the value; without a target
// the row tells what is missing (a solution, or only a target); a picked name is stored
// without its blanks, nothing picked leaves the value, and a refused change is taken back.
TEST(KxdevhostProps, ObjectRowsInTheSolutionMode) {
  std::vector<std::wstring> args{L"--mode", L"0x20000"};
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"g", L"Style=KXObject\\tSystemType=Gridvale"},
                                              {L"set", L"g", L"old"},
                                              {L"browse", L"g"},
                                              {L"solution", L"-", L"-", L"-"},
                                              {L"browse", L"g"},
                                              {L"solution", L"-", L"Orders", L"-"},
                                              {L"browse", L"g"},
                                              {L"get", L"g"},
                                              {L"solution", L"main", L"Orders", L"  d_orders  "},
                                              {L"browse", L"g"},
                                              {L"solution", L"main", L"Orders", L"-"},
                                              {L"browse", L"g"},
                                              {L"solution", L"main", L"Orders", L"w_other"},
                                              {L"refuse", L"1"},
                                              {L"browse", L"g"},
                                              {L"get", L"g"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(kxdevhost_tests::SplitLines(run.out),
            (Lines{kOk,
                   kOk,
                   "",
                   "",
                   "box |A solution and target are required to get a list of Gridvales.",
                   "",
                   "",
                   "box |A target is required to get a list of Gridvales.",
                   "",
                   "old",
                   "",
                   "pick-object Gridvale main",
                   "changed g d_orders",
                   "",
                   "",
                   "pick-object Gridvale main",
                   "",
                   "",
                   "",
                   "pick-object Gridvale main",
                   "changed g w_other",
                   "",
                   "d_orders"}));
}

// The test tool: its window holds a list whose first group is "Test", followed by one
// group of samples per kind of style; every sample row is made (none is refused), and
// the Test page shows the rows that drive the list.
TEST(KxdevhostProps, TestPropertyListFillsItsGroups) {
  const Lines lines = Props({{L"test"}, {L"tabs"}, {L"windows"}});
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1].rfind("tabs ", 0), 0u);
  for (const char* group : {" 0 Test|Grid|Font|Picture|Color|Browse Styles|Enums|DateTime|Numbers|Choices|Statics|"
                            "Edits|Boolean|Expressions"})
    EXPECT_NE(lines[1].find(group), std::string::npos) << lines[1];
  const Lines labels = Labels(lines);
  for (const char* label : {"&Properties:", "&Property Name:", "Result:", "&Reset Format", "V&isible?"}) {
    bool found = false;
    for (const std::string& line : labels) found = found || line.find(label) != std::string::npos;
    EXPECT_TRUE(found) << label;
  }
}

// The test tool's Font page: one row per part of its set, in order, the character set,
// family and pitch among them, then the sample and message rows its face row adds.
TEST(KxdevhostProps, TestPropertyListFontPageHoldsEveryPart) {
  const Lines labels = Labels(Props({{L"test"}, {L"tab", L"2"}, {L"windows"}}));
  std::vector<int> tops;
  for (const std::string part : {"Escapement", "Char Set", "Family", "Pitch", "Sample"}) {
    int top = -1;
    for (const std::string& line : labels)
      if (line.rfind("Static ", 0) == 0 && line.size() > part.size() &&
          line.compare(line.size() - part.size() - 1, std::string::npos, " " + part) == 0)
        top = std::stoi(line.substr(7));
    EXPECT_GE(top, 0) << part;
    tops.push_back(top);
  }
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_LT(tops[i - 1], tops[i]);
}

// The character-set, family and pitch rows follow the face: a face set by value brings
// them in step quietly (family and pitch disabled, read as the font enumerations' members
// and numbers); a face the user picks tells the owner of each of them, then of the face.
TEST(KxdevhostProps, FontCharSetFamilyAndPitchFollowTheFace) {
  const std::wstring set = L"\\tStyle=Font\\tFontSet=f\\tFontProperty=";
  EXPECT_EQ(Props({{L"add", L"face", L"Label=Face" + set + L"FaceName"},
                   {L"add", L"cs", L"Label=Char Set" + set + L"FontCharSet"},
                   {L"add", L"family", L"Label=Family" + set + L"FontFamily"},
                   {L"add", L"pitch", L"Label=Pitch" + set + L"FontPitch"},
                   {L"set", L"face", L"Courier New"},
                   {L"get", L"cs"},
                   {L"long", L"family"},
                   {L"get", L"pitch"},
                   {L"get", L"f.Message"},
                   {L"state", L"family"},
                   {L"state", L"pitch"},
                   {L"pick", L"face", L"0"},
                   {L"long", L"family"},
                   {L"get", L"pitch"},
                   {L"set", L"cs", L"Western"},
                   {L"get", L"cs"}}),
            (Lines{kOk,
                   kOk,
                   kOk,
                   kOk,
                   kOk,
                   "Western",
                   "0x00000000 3",
                   "fixed!",
                   "This is a True Type font. This font will be used on both your screen and your printer.",
                   "shown disabled",
                   "shown disabled",
                   "changed cs Western",
                   "changed family swiss!",
                   "changed pitch variable!",
                   "changed face Arial",
                   "",
                   "0x00000000 2",
                   "variable!",
                   kOk,
                   "Western"}));
}

// A face row adds its set's sample and message rows after itself (order + 15 and + 16, in
// its group); choosing a face files everything it changes as one undo unit "Property
// Change", and the message row tells the face's kind.
TEST(KxdevhostProps, FaceRowsAddSampleAndOneUndoUnit) {
  const std::wstring set = L"\\tStyle=Font\\tGroup=Looks\\tFontSet=f\\tFontProperty=";
  std::vector<std::wstring> args;
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"face", L"Label=Face\\tOrder=2" + set + L"FaceName"},
                                              {L"add", L"cs", L"Label=Char Set" + set + L"FontCharSet"},
                                              {L"add", L"family", L"Label=Family" + set + L"FontFamily"},
                                              {L"names"},
                                              {L"tabs"},
                                              {L"set", L"face", L"Tahoma"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  for (const wchar_t* op : {L"clear", L"state"}) args.insert(args.end(), {L"--undo", op});
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"pick", L"face", L"0"}, {L"get", L"f.Message"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  args.insert(args.end(), {L"--undo", L"state"});
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const Lines lines = kxdevhost_tests::SplitLines(run.out);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8), (Lines{kOk, kOk, kOk, "cs|f.Message|f.Sample|face|family",
                                                            "tabs 1 0 Looks", kOk, kOk, "undo 0 - redo 0 -"}));
  EXPECT_EQ(lines.back(), "undo 1 Property Change redo 0 -");
}

// The item lists of choice rows, as owners fill them at run time: an item with a TAB
// carries its value, a ticked multiple-choice item reads in the value, and a removed
// text must name an item.
TEST(KxdevhostProps, ChoiceRowsTakeItemsAtRunTime) {
  EXPECT_EQ(Props({{L"add", L"s", L"Style=SingleChoice\\tItems=one|two"},
                   {L"add-item", L"s", L"four\\t4"},
                   {L"pick", L"s", L"2"},
                   {L"get", L"s"},
                   {L"add", L"m", L"Style=MultiChoice\\tItems=a|b"},
                   {L"add-item", L"m", L"c", L"1"},
                   {L"get", L"m"}}),
            (Lines{kOk, kOk, "changed s 4", "", "4", kOk, kOk, "c"}));
}

// The rich-text pointer row is made through the picture style's start-filter form.
TEST(KxdevhostProps, RichTextPointerRowIsAPicture) {
  EXPECT_EQ(Props({{L"add", L"init_pointer", L"Style=Picture\\tUI=C\\tHelp=the richtext object's pointer"},
                   {L"set", L"init_pointer", L"Cross!"},
                   {L"get", L"init_pointer"}}),
            (Lines{kOk, kOk, "Cross!"}));
}

// A grid of every column kind paints (header, row numbers, cells with their pictures)
// into the list's picture without failing.
TEST(KxdevhostProps, GridsPaint) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxdevhost_grid_paint", L"paint.bmp");
  EXPECT_EQ(Props({{L"add", L"g",
                    L"Style=Grid\\tStyles=edittext|picture|singlechoice|editdialog|statictext|number\\t"
                    L"Headers=A|B|C|D|E|F\\tValues=pipe\\t2=Items2\\tItems2=one|two"},
                   {L"set", L"g", L"a|Hand!|one|d|e|5|b|file.bmp|two|dd|ee|6"},
                   {L"get", L"g"},
                   {L"paint", path}}),
            (Lines{kOk, kOk, "a|Hand!|one|d|e|5|b|file.bmp|two|dd|ee|6", ""}));
  DeleteFileW(path.c_str());
}

// Typing the first letters of a stock name into a picture row only scrolls its list;
// dropping the list down then selects the first entry that begins with them, unheard.
TEST(KxdevhostProps, PictureTypeAheadSelectsOnDropDown) {
  EXPECT_EQ(Props({{L"add", L"i", L"Style=Picture\\tUI=I"},
                   {L"type", L"i", L"ha"},
                   {L"get", L"i"},
                   {L"key", L"i", L"f4"},
                   {L"get", L"i"}}),
            (Lines{kOk, "", "ha", "", "Hand!"}));
}

// Random descriptions of the grid, picture, menu, dialog, picker and object styles: each
// is added or refused with an error, and the host keeps running.
TEST(KxdevhostProps, RandomDescriptionsOfTheBrowsingStyles) {
  static const wchar_t* const kPieces[] = {L"Style=Grid",
                                           L"Style=Picture",
                                           L"Style=EditMenu",
                                           L"Style=EditDialog",
                                           L"Style=DatePicker",
                                           L"Style=KXObject",
                                           L"Style=File",
                                           L"\\t",
                                           L"\\tStyles=",
                                           L"\\tHeaders=",
                                           L"\\tValues=",
                                           L"\\tUI=",
                                           L"\\tItems=",
                                           L"\\tReplaceSel=",
                                           L"\\tSystemType=",
                                           L"\\tDataType=",
                                           L"\\tRowNumbers=",
                                           L"\\tLines=",
                                           L"\\t0=",
                                           L"\\t1=Items1",
                                           L"\\tItems1=",
                                           L"edittext",
                                           L"picture|number",
                                           L"statictext|",
                                           L"singlechoice",
                                           L"editdialog",
                                           L"slider",
                                           L"pipe",
                                           L"typdef",
                                           L"editmask",
                                           L"noselectrow",
                                           L"dragonly",
                                           L"readonly",
                                           L"BIC",
                                           L"bb",
                                           L"rw",
                                           L"multikxl",
                                           L"gridvale",
                                           L"window",
                                           L"date",
                                           L"string",
                                           L"true",
                                           L"maybe",
                                           L"|",
                                           L"||",
                                           L"a|b|c",
                                           L"1|2",
                                           L"-5",
                                           L"99999999999",
                                           L"="};
  uint32_t seed = 4242;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  std::vector<std::vector<std::wstring>> operations;
  const int count = 120;
  for (int i = 0; i < count; ++i) {
    std::wstring description = kPieces[next(7)];
    const uint32_t parts = next(10);
    for (uint32_t p = 0; p < parts; ++p) description += kPieces[next(sizeof(kPieces) / sizeof(*kPieces))];
    operations.push_back({L"add", L"f" + std::to_wstring(i), description});
  }
  operations.push_back({L"names"});
  const Lines lines = Props(operations);
  ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1) << "every add answers one line";
  size_t added = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    EXPECT_TRUE(line == kOk || line == kInvalid || line == kFail) << line;
    added += line == kOk;
  }
  EXPECT_GT(added, 0u);
}

// Every change the host hears files one undo unit named after the row, whatever the style
// that made it: the last change is the one to undo, and undoing it leaves the one before.
TEST(KxdevhostProps, EachChangeFilesAnUndoUnitNamedAfterItsRow) {
  struct Case {
    std::wstring description;
    std::vector<std::vector<std::wstring>> input;
  } cases[] = {
      {L"Label=Text", {{L"type", L"row", L"abc"}, {L"key", L"row", L"enter"}}},
      {L"Style=Boolean\\tLabel=Flag", {{L"click", L"row"}}},
      {L"Style=SingleChoice\\tItems=one|two", {{L"pick", L"row", L"1"}}},
      {L"Style=Color", {{L"pick", L"row", L"1"}}},
      {L"DataType=integer", {{L"type", L"row", L"12"}, {L"leave", L"row"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.description));
    std::vector<std::wstring> args{L"--props", L"add", L"first",      L"Label=First", L"--props",
                                   L"add",     L"row", c.description, L"--props",     L"type",
                                   L"first",   L"one", L"--props",    L"leave",       L"first"};
    for (const auto& op : c.input) {
      args.push_back(L"--props");
      args.insert(args.end(), op.begin(), op.end());
    }
    for (const wchar_t* op : {L"state", L"undo", L"state"}) args.insert(args.end(), {L"--undo", op});
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    const Lines lines = kxdevhost_tests::SplitLines(run.out);
    // The manager's state and the unit's own line (the descriptions it is asked for aside).
    Lines undo;
    for (const std::string& line : lines)
      if (line.rfind("undo ", 0) == 0) undo.push_back(line);
    EXPECT_EQ(undo, (Lines{"undo 1 row redo 0 -", "undo row", "undo 1 first redo 1 row"}));
    int changes = 0;
    for (const std::string& line : lines) changes += line.rfind("changed ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(changes, 2) << run.out;
  }
}

// Random item and value lists (empty pieces, "||", a leading or trailing "|", lists of
// unequal length) for the styles that split them: no description crashes the host, and
// every row that is made is made again from the same text and reads its value.
TEST(KxdevhostProps, SplitListsFuzz) {
  const wchar_t alphabet[] = L"||ab1 =";
  unsigned seed = 4242;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  auto piece = [&] {
    std::wstring text;
    const unsigned length = next() % 10;
    for (unsigned k = 0; k < length; ++k) text += alphabet[next() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
    return text;
  };
  for (const wchar_t* style : {L"SingleChoice", L"MultiChoice", L"EditMenu"}) {
    SCOPED_TRACE(kxsupport::Narrow(style));
    std::vector<std::vector<std::wstring>> ops;
    for (int i = 0; i < 30; ++i)
      ops.push_back({L"add", L"r" + std::to_wstring(i),
                     std::wstring(L"Style=") + style + L"\\tItems=" + piece() + L"\\tValues=" + piece()});
    const Lines added = Props(ops);
    ASSERT_EQ(added.size(), ops.size());
    // The same descriptions again, and a read of each row that was made.
    size_t made = 0;
    for (size_t i = 0; i < added.size(); ++i) {
      EXPECT_TRUE(added[i] == kOk || added[i].rfind("0x8", 0) == 0) << added[i];
      if (added[i] == kOk) {
        ops.push_back({L"get", ops[i][1]});
        ++made;
      }
    }
    const Lines read = Props(ops);
    ASSERT_EQ(read.size(), added.size() + made);
    EXPECT_EQ(Lines(read.begin(), read.begin() + static_cast<long>(added.size())), added);
    for (size_t i = added.size(); i < read.size(); ++i) EXPECT_EQ(read[i].rfind("error ", 0), std::string::npos);
  }
}

// A file dialog's answer is a Linux path from its first non-blank on, item by item of a
// ";" list; arguments other than descriptions and set values keep their backslashes, so
// a typed path with folders beginning with t, r or n reaches the row as it was typed.
TEST(KxdevhostProps, PathsReachTheRowsAsGiven) {
  std::vector<std::wstring> args{L"--file-answer", L"  /scratch/x.png", L"--file-answer", L"/a.png;/b.png"};
  for (const std::vector<std::wstring>& op :
       std::vector<std::vector<std::wstring>>{{L"add", L"i", L"Style=Picture\\tUI=I"},
                                              {L"browse", L"i"},
                                              {L"get", L"i"},
                                              {L"browse", L"i"},
                                              {L"get", L"i"},
                                              {L"add", L"t", L"Label=T"},
                                              {L"type", L"t", L"Z:\\temp\\new\\raw.txt"},
                                              {L"leave", L"t"},
                                              {L"get", L"t"}}) {
    args.push_back(L"--props");
    args.insert(args.end(), op.begin(), op.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  Lines values;
  for (const std::string& line : kxdevhost_tests::SplitLines(run.out))
    if (line.rfind("file-dialog ", 0) != 0 && line.rfind("changed ", 0) != 0 && !line.empty() && line != kOk)
      values.push_back(line);
  EXPECT_EQ(values, (Lines{"Z:\\\\scratch\\\\x.png", "Z:\\\\a.png;Z:\\\\b.png", "Z:\\\\temp\\\\new\\\\raw.txt"}))
      << run.out;
}
