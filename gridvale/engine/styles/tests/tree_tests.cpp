// The tree presentation: expansion and selection through gvtool as a host drives them
// (the API's codes, the host's vetoes, the state kept across a row delete), the written
// tree( section, and clean refusals of damaged tree sections and image blocks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "core/image_format.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"
#include "styles/tests/damaged_input.h"
#include "styles/tests/painted_bitmap.h"
#include "styles/tree.h"

namespace {

using kxsupport::ProcessRun;

ProcessRun RunTool(const std::vector<std::wstring>& args, const std::string& input) {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, input);
}

// Two group levels over five rows: A/x (rows 1-2), A/y (3), B/z (4-5).
std::string TreeReport(const std::string& tree) {
  return "release 17;\n"
         "gridvale(units=1 processing=0)\n"
         "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
         "table(column=(type=char(5) name=g1 dbname=\"g1\") column=(type=char(5) name=g2 dbname=\"g2\")\n"
         " column=(type=long name=n dbname=\"n\") retrieve=\"select g1, g2, n from t\")\n"
         "group(level=1 header.height=10 trailer.height=0 by=(\"g1\"))\n"
         "group(level=2 header.height=10 trailer.height=0 by=(\"g2\"))\n"
         "column(band=detail id=3 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=n)\n"
         "data(\"A\" \"x\" 1, \"A\" \"x\" 2, \"A\" \"y\" 3, \"B\" \"z\" 4, \"B\" \"z\" 5)\n" +
         tree;
}

const std::string kTree = "tree(type=1 defaultexpandtolevel=1 indent=64 showconnectlines=yes)\n";

std::string Gvtool(const std::string& source, const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const ProcessRun run = RunTool(args, source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

// The --tree-state lines of the expanded flags only: "R L e|c" for the group nodes.
std::string Groups(const std::string& state) {
  std::string out;
  size_t start = 0;
  for (size_t end; (end = state.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = state.substr(start, end - start);
    if (line.find("expanded") != std::string::npos || line.find("collapsed") != std::string::npos)
      out += line.substr(0, line.find(' ', line.find(' ') + 1)) +
             (line.find("expanded") != std::string::npos ? " e|" : " c|");
  }
  return out;
}

}  // namespace

TEST(Tree, DefaultExpansionFollowsDefaultExpandToLevel) {
  struct Case {
    const char* level;
    const char* groups;
  };
  const Case cases[] = {
      {"0", "1 1 c|1 2 c|3 2 c|4 1 c|4 2 c|"},
      {"1", "1 1 c|1 2 c|3 2 c|4 1 c|4 2 c|"},
      {"2", "1 1 e|1 2 c|3 2 c|4 1 e|4 2 c|"},
      {"3", "1 1 e|1 2 e|3 2 e|4 1 e|4 2 e|"},
  };
  for (const Case& c : cases) {
    const std::string out =
        Gvtool(TreeReport(std::string("tree(type=1 defaultexpandtolevel=") + c.level + ")\n"), {L"--tree-state"});
    EXPECT_EQ(Groups(out), c.groups) << c.level;
  }
}

TEST(Tree, TheStateListsEveryNodeInRowOrder) {
  const std::string out = Gvtool(TreeReport(kTree), {L"--tree", L"expand 1 1", L"--tree-state"});
  EXPECT_EQ(out,
            "1\n"
            "1 1 expanded shown\n1 2 collapsed shown\n1 3 leaf hidden\n2 3 leaf hidden\n3 2 collapsed shown\n"
            "3 3 leaf hidden\n4 1 collapsed shown\n4 2 collapsed hidden\n4 3 leaf hidden\n5 3 leaf hidden\n"
            "selected none\n");
}

// Any row of a group names the group's node; the leaf level and rows or levels out of
// range answer -5, the flag 0.
TEST(Tree, CallsAnswerTheirCodes) {
  struct Case {
    const wchar_t* call;
    const char* answer;
  };
  const Case cases[] = {
      {L"expand 2 1", "1"},        {L"isexpanded 3 1", "0 1"}, {L"isexpanded 4 1", "0 0"},
      {L"collapse 3 1", "1"},      {L"isexpanded 1 1", "0 0"}, {L"expand 5 2", "1"},
      {L"isexpanded 4 2", "0 1"},  {L"expand 1 3", "-5"},      {L"collapse 1 3", "-5"},
      {L"isexpanded 1 3", "-5 0"}, {L"expand 9 1", "-5"},      {L"expand 1 0", "-5"},
      {L"expandlevel 3", "-5"},    {L"expandlevel 2", "1"},    {L"isexpanded 3 2", "0 1"},
      {L"collapseall", "1"},       {L"isexpanded 4 2", "0 0"}, {L"expandrecursive 2 1", "1"},
      {L"isexpanded 3 2", "0 1"},  {L"isexpanded 4 2", "0 0"}, {L"collapserecursive 1 1", "1"},
      {L"isexpanded 2 2", "0 0"},  {L"expandall", "1"},        {L"isexpanded 5 2", "0 1"},
      {L"select 2 3 1", "1"},      {L"select 2 4 1", "-5"},    {L"next", "1"},
      {L"previous", "1"},          {L"previous", "1"},         {L"select 1 1 0", "1"},
  };
  std::vector<std::wstring> args;
  std::string expected;
  for (const Case& c : cases) {
    args.push_back(L"--tree");
    args.push_back(c.call);
    expected += std::string(c.answer) + "\n";
  }
  args.push_back(L"--tree-state");
  const std::string out = Gvtool(TreeReport(kTree), args);
  ASSERT_GE(out.size(), expected.size()) << out;
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  // Row 2's leaf, next to the group that begins on row 3, back to row 2's leaf and on to
  // the deepest node shown on row 1; unselecting a node that is not selected keeps it.
  EXPECT_NE(out.find("selected 1 3\n"), std::string::npos) << out;
}

TEST(Tree, WithoutADefinitionEveryCallIsNotATree) {
  const std::string out =
      Gvtool(TreeReport(""), {L"--tree", L"expand 1 1", L"--tree", L"isexpanded 1 1", L"--tree", L"select 1 1 1",
                              L"--tree", L"next", L"--tree-state", L"-d", L"gridvale.tree.indent"});
  EXPECT_EQ(out, "-16\n-16 0\n-16\n-16\n-16\n?\n");
}

// The host refuses through its answer to the event before the change; the events carry
// the row and level the host asked for.
TEST(Tree, TheHostVetoesThroughItsAnswer) {
  const std::string refused = Gvtool(TreeReport(kTree), {L"--on", L"3073", L"1", L"--on", L"3075", L"0", L"--tree",
                                                         L"expand 2 1", L"--tree", L"isexpanded 1 1"});
  EXPECT_EQ(refused, "EVENT 3073 2 1\n0\n0 0\n");
  const std::string taken = Gvtool(TreeReport(kTree), {L"--on", L"3073", L"0", L"--on", L"3075", L"0", L"--tree",
                                                       L"expand 2 1", L"--tree", L"isexpanded 1 1"});
  EXPECT_EQ(taken, "EVENT 3073 2 1\nEVENT 3075 2 1\n1\n0 1\n");
  const std::string all = Gvtool(TreeReport(kTree), {L"--on", L"3074", L"0", L"--tree", L"collapseall"});
  EXPECT_EQ(all, "EVENT 3074 -1 -1\n1\n");
  const std::string select =
      Gvtool(TreeReport(kTree), {L"--on", L"3077", L"1", L"--tree", L"select 1 1 1", L"--tree-state"});
  EXPECT_NE(select.find("EVENT 3077 1 1\n0\n"), std::string::npos) << select;
  EXPECT_NE(select.find("selected none\n"), std::string::npos) << select;
}

// Deleting a row keeps the expansion of the groups before and after it.
TEST(Tree, ExpansionIsKeptAcrossADelete) {
  const std::string out = Gvtool(
      TreeReport(kTree), {L"--tree", L"expand 4 1", L"--tree", L"expand 3 2", L"--delete", L"2", L"--tree-state"});
  // Rows now: A/x 1, A/y 2, B/z 3-4.
  EXPECT_EQ(Groups(out.substr(out.find("1\n1\n1\n") + 6)), "1 1 c|1 2 c|2 2 e|3 1 e|3 2 c|") << out;
  const std::string first = Gvtool(TreeReport(kTree), {L"--tree", L"expand 1 1", L"--delete", L"1", L"--tree-state"});
  EXPECT_EQ(Groups(first.substr(first.find("1\n1\n") + 4)), "1 1 e|1 2 c|2 2 c|3 1 c|3 2 c|") << first;
}

// Sorting and filtering move the groups: a type-1 tree is built again from the new rows.
TEST(Tree, SortingBuildsTheTreeAgain) {
  const std::string out =
      Gvtool(TreeReport(kTree), {L"--tree", L"expand 1 1", L"--sort", L"g1 D, g2 A, n A", L"--tree-state"});
  EXPECT_EQ(Groups(out.substr(out.find("\n", 2) + 1)), "1 1 c|1 2 c|3 1 c|3 2 c|5 2 c|") << out;
  const std::string filtered = Gvtool(TreeReport(kTree), {L"--tree-state", L"--filter", L"g2 <> 'x'", L"--tree-state"});
  EXPECT_EQ(Groups(filtered.substr(filtered.find("selected none\n") + 14)), "1 1 c|1 2 c|2 1 c|2 2 c|") << filtered;
}

// A row whose group value changes moves to the other group with the row count kept: the
// outline and the layout follow it (a group aggregate makes the change regroup).
TEST(Tree, ARowMovedToAnotherGroupGetsItsNodes) {
  std::string source = TreeReport("tree(type=1 defaultexpandtolevel=3 indent=64 showconnectlines=yes)\n");
  source.insert(source.find("data("),
                "compute(band=header.1 expression=\"count(n for group 1)\" x=\"1\" y=\"1\" height=\"8\" "
                "width=\"50\" name=c1)\n");
  const std::string out = Gvtool(source, {L"--tree-state", L"--set", L"4", L"g1", L"A", L"--layout", L"--tree-state"});
  const size_t layout = out.find("pages 1\n");
  ASSERT_NE(layout, std::string::npos) << out;
  EXPECT_EQ(Groups(out.substr(0, layout)), "1 1 e|1 2 e|3 2 e|4 1 e|4 2 e|") << out;
  // Rows now: A/x 1-2, A/y 3, A/z 4, B/z 5.
  EXPECT_EQ(Groups(out.substr(layout)), "1 1 e|1 2 e|3 2 e|4 2 e|5 1 e|5 2 e|") << out;
  EXPECT_NE(out.find("pages 1\n1 20 20\n2 40 20\n3 70 20\n4 100 20\n5 140 20\n"), std::string::npos) << out;
}

// Hidden rows take no room: a collapsed group shows its header only.
TEST(Tree, TheLayoutLeavesOutWhatIsHidden) {
  const std::string collapsed = Gvtool(TreeReport(kTree), {L"--layout"});
  EXPECT_EQ(collapsed, "pages 1\n1 10 0\n2 10 0\n3 10 0\n4 20 0\n5 20 0\n");
  const std::string open = Gvtool(TreeReport(kTree), {L"--tree", L"expandall", L"--layout"});
  EXPECT_EQ(open, "1\npages 1\n1 20 20\n2 40 20\n3 70 20\n4 110 20\n5 130 20\n");
  const std::string plain = Gvtool(TreeReport(""), {L"--layout"});
  EXPECT_EQ(plain.substr(plain.find('\n') + 1), open.substr(open.find("pages 1\n") + 8));
}

using styletest::ReadBmp;

// A tree collapsed to its top level paints every node the client has room for, however
// many hidden rows lie between them: 40 groups of 30 rows, each node a 20-pixel header,
// laid out before the window is made as a retrieve lays them out.
TEST(Tree, ACollapsedTreePaintsEveryNodeInTheClient) {
  std::string data;
  for (int row = 0; row < 1200; ++row)
    data += (row ? ", \"" : "\"") + std::to_string(row / 30 + 100) + "\" " + std::to_string(row);
  const std::string source =
      "release 17;\n"
      "gridvale(units=1 color=16777215 processing=0)\n"
      "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=char(5) name=g dbname=\"g\") column=(type=long name=n dbname=\"n\") "
      "retrieve=\"select g, n from t\")\n"
      "group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\n"
      "column(band=header.1 id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=g)\n"
      "column(band=detail id=2 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=n)\n"
      "data(" +
      data +
      ")\n"
      "tree(type=1 defaultexpandtolevel=1 indent=20)\n";
  const std::wstring bmp = kxsupport::FreshTempPath(L"kxtree", L"collapsed.bmp");
  const std::string out = Gvtool(source, {L"--tree", L"collapseall", L"--paint", bmp, L"400x300"});
  EXPECT_EQ(out, "1\n\n");
  const auto pixels = ReadBmp(bmp);
  ASSERT_EQ(pixels.size(), 300u) << out;
  // Each of the 15 headers the client holds has dark pixels of its text.
  std::string painted;
  for (int node = 0; node < 15; ++node) {
    int dark = 0;
    for (int y = node * 20; y < node * 20 + 20; ++y)
      for (COLORREF c : pixels[y]) dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300 ? 1 : 0;
    painted += dark > 0 ? '#' : '.';
  }
  EXPECT_EQ(painted, std::string(15, '#'));
  DeleteFileW(bmp.c_str());
}

TEST(Tree, TheSectionIsWrittenAsTheReportHasIt) {
  const std::string source = TreeReport(
      "tree(type=1 showconnectlines=yes indent=64 defaultexpandtolevel=0 selectnodebymouse=yes "
      "level=(expandedtreenodeiconname=\"open.bmp\" collapsedtreenodeicontranscolor=\"255\") level=())\n");
  const std::string out = Gvtool(source, {L"-s"});
  EXPECT_NE(out.find("tree(type=1 showconnectlines=yes showleafnodeconnectLines=no  indent=64 showtreenodeicon=no "
                     "defaultexpandtolevel=1 stateiconalignmode=0  selectnodebymouse=yes rtollayout=no \r\n"
                     "level=(expandedtreenodeiconname=\"open.bmp\" collapsedtreenodeicontranscolor=\"255\" ) \r\n"
                     "level=() \r\n) "),
            std::string::npos)
      << out;
  // The written text compiles to the same text, and so does the image saved from it.
  const std::string again = Gvtool(out.substr(0, out.size() - 1), {L"-s"});
  EXPECT_EQ(again, out);
  const std::wstring image = kxsupport::FreshTempPath(L"gvtree", L"tree_image.img");
  Gvtool(source, {L"--save-image", image});
  const ProcessRun loaded = RunTool({L"--image", image, L"-s"}, "");
  DeleteFileW(image.c_str());
  EXPECT_EQ(loaded.out, out);
}

TEST(Tree, DescribeAndModifyTheDefinition) {
  struct Case {
    const wchar_t* op;
    const wchar_t* text;
    const char* answer;
  };
  const Case cases[] = {
      {L"-d", L"gridvale.tree.defaultexpandtolevel", "1"},
      {L"-m", L"gridvale.tree.defaultexpandtolevel=3", ""},
      {L"-d", L"gridvale.tree.defaultexpandtolevel", "3"},
      {L"-d", L"gridvale.tree.showconnectlines", "yes"},
      {L"-m", L"gridvale.tree.indent=12", ""},
      {L"-d", L"gridvale.tree.indent", "12"},
      {L"-d", L"gridvale.tree.selectnodebymouse", "no"},
      {L"-d", L"gridvale.tree.rtollayout", "0"},
      {L"-m", L"gridvale.tree.rtollayout=yes", ""},
      {L"-d", L"gridvale.tree.rtollayout", "1"},
      {L"-m", L"gridvale.tree.level.2.expandedtreenodeiconname='b.bmp'", ""},
      {L"-d", L"gridvale.tree.level.2.expandedtreenodeiconname", "b.bmp"},
      {L"-d", L"gridvale.tree.level.1.expandedtreenodeiconname", ""},
      {L"-d", L"gridvale.tree.level.7.collapsedtreenodeiconname", ""},
      {L"-d", L"gridvale.tree.stateiconalignmode", "0"},
      {L"-m", L"gridvale.tree.stateiconalignmode=2", ""},
      {L"-d", L"gridvale.tree.stateiconalignmode", "2"},
  };
  std::vector<std::wstring> args;
  std::string expected;
  for (const Case& c : cases) {
    args.push_back(c.op);
    args.push_back(c.text);
    expected += std::string(c.answer) + "\n";
  }
  EXPECT_EQ(Gvtool(TreeReport(kTree), args), expected);
  // Bad values and paths are refused.
  const std::string refused = Gvtool(TreeReport(kTree), {L"-m", L"gridvale.tree.indent=x", L"-m",
                                                         L"gridvale.tree.level.0.expandedtreenodeiconname='a'", L"-m",
                                                         L"gridvale.tree.level=1", L"-d", L"gridvale.tree.nosuch"});
  EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 4) << refused;
  EXPECT_EQ(refused.find("\n\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\n!\n"), std::string::npos) << refused;
}

// --- damaged input -----------------------------------------------------------------------------

using styletest::Compile;

TEST(Tree, DamagedSectionsAreRefusedWithTheSyntaxMessage) {
  const char* const sections[] = {
      "tree(type=x)",
      "tree(nosuch=1)",
      "tree(indent 5)",
      "tree(level=(x=\"a\"))",
      "tree(level=(expandedtreenodeiconname=\"a\"",
      "tree(showconnectlines=maybe)",
      "tree(level=1)",
      "tree(type=99999999999)",
  };
  for (const char* section : sections) {
    std::wstring error;
    GVInstance* instance = Compile(TreeReport(std::string(section) + "\n"), &error);
    EXPECT_EQ(instance, nullptr) << section;
    EXPECT_NE(error.find(L"incorrect syntax"), std::wstring::npos) << section;
    if (instance) gvDestroyInstance(instance);
  }
}

// Random changes to the section's text and to the bytes of a saved image: each is
// compiled or loaded, or refused, without a crash; what loads writes its syntax.
TEST(Tree, FuzzedSectionsAndImagesAreRefusedCleanly) {
  const std::string base =
      "tree(type=1 showconnectlines=yes indent=64 defaultexpandtolevel=2 selectnodebymouse=yes "
      "level=(expandedtreenodeiconname=\"open.bmp\" collapsedtreenodeicontranscolor=\"255\") level=())\n";
  styletest::FuzzSectionAndImage(base, TreeReport, "()=\" .~lev1xyz", 18);
}

// The outline painted on the screen: group A (rows 1-2) expanded, group B (row 3)
// collapsed; headers and details 20 pixels, indent 20, so A's box is centred at (16, 10),
// its leaves' lines meet x 16 at y 30 and 50, and B's box is centred at (16, 70).
TEST(Tree, TheOutlineIsPaintedAtItsIndents) {
  const auto source = [](const std::string& lines) {
    return "release 17;\n"
           "gridvale(units=1 color=16777215 processing=0)\n"
           "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
           "table(column=(type=char(5) name=g dbname=\"g\") column=(type=long name=n dbname=\"n\") "
           "retrieve=\"select g, n from t\")\n"
           "group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\n"
           "column(band=header.1 id=1 x=\"80\" y=\"1\" height=\"18\" width=\"100\" name=g)\n"
           "column(band=detail id=2 x=\"80\" y=\"1\" height=\"18\" width=\"100\" name=n)\n"
           "data(\"A\" 1, \"A\" 2, \"B\" 3)\n"
           "tree(type=1 defaultexpandtolevel=1 indent=20 " +
           lines + ")\n";
  };
  const COLORREF grey = RGB(0x7A, 0x7A, 0x7A), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  struct Spot {
    int x, y;
    COLORREF all, noLeafLines, noLines;  // with every line, without the leaves', without any
  };
  const Spot spots[] = {
      {12, 10, grey, grey, grey},     // A's box frame
      {16, 10, black, black, black},  // A's minus
      {16, 8, white, white, white},   // no plus: A is expanded
      {16, 68, black, black, black},  // B's plus
      {16, 20, grey, white, white},   // down from A's box, a dot on even y
      {16, 21, white, white, white},  // and none between
      {16, 40, grey, white, white},   // on to the second leaf
      {20, 30, grey, white, white},   // across to the first leaf
      {40, 50, grey, white, white},   // across to the second leaf, up to its indent
      {42, 50, white, white, white},  // and no further
      {16, 56, white, white, white},  // the last child ends the line
      {16, 62, white, white, white},  // the top level has no lines
  };
  const char* const variants[] = {"showconnectlines=yes showleafnodeconnectLines=yes",
                                  "showconnectlines=yes showleafnodeconnectLines=no",
                                  "showconnectlines=no showleafnodeconnectLines=yes"};
  for (int v = 0; v < 3; ++v) {
    const std::wstring bmp = kxsupport::FreshTempPath(L"kxtree", L"outline.bmp");
    const std::string out = Gvtool(source(variants[v]), {L"--tree", L"expand 1 1", L"--paint", bmp, L"300x120"});
    const auto pixels = ReadBmp(bmp);
    DeleteFileW(bmp.c_str());
    ASSERT_EQ(pixels.size(), 120u) << out;
    for (const Spot& s : spots) {
      const COLORREF want = v == 0 ? s.all : v == 1 ? s.noLeafLines : s.noLines;
      EXPECT_EQ(pixels[s.y][s.x], want) << variants[v] << " at " << s.x << "," << s.y;
    }
  }
}
