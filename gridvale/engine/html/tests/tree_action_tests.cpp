// Tree actions posted by a page: gvtool applies the action word and the page's context as a
// web server does, and the report's tree shows what the action did (its answer, the state
// of every group node, the selected node, the host's veto).
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace {

// Two group levels over five rows: A/x (rows 1-2), A/y (3), B/z (4-5); every node starts
// collapsed.
std::string TreeReport(const std::string& tree) {
  return "release 17;\n"
         "gridvale(units=1 processing=8)\n"
         "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
         "table(column=(type=char(5) name=g1 dbname=\"g1\") column=(type=char(5) name=g2 dbname=\"g2\")\n"
         " column=(type=long name=n dbname=\"n\") retrieve=\"select g1, g2, n from t\")\n"
         "group(level=1 header.height=10 trailer.height=0 by=(\"g1\"))\n"
         "group(level=2 header.height=10 trailer.height=0 by=(\"g2\"))\n"
         "column(band=detail id=3 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=n)\n"
         "data(\"A\" \"x\" 1, \"A\" \"x\" 2, \"A\" \"y\" 3, \"B\" \"z\" 4, \"B\" \"z\" 5)\n" +
         tree + "htmlgen(objectName=\"webGV\" generateJavaScript=\"yes\" clientScriptable=\"yes\" pagesize=\"0\")\n";
}

const std::string kTree = "tree(type=1 defaultexpandtolevel=1)\n";

std::string Gvtool(const std::string& source, const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

// The --tree-state lines in short: "R L e" or "R L c" for each group node, then the
// selected node's line.
std::string Groups(const std::string& state) {
  std::string out;
  size_t start = 0;
  for (size_t end; (end = state.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = state.substr(start, end - start);
    const bool expanded = line.find(" expanded") != std::string::npos;
    if (expanded || line.find(" collapsed") != std::string::npos)
      out += line.substr(0, line.find(' ', line.find(' ') + 1)) + (expanded ? " e|" : " c|");
    else if (line.rfind("selected", 0) == 0) out += line;
  }
  return out;
}

// The page's context as an HTML page posts it: the header, an empty serial group and the
// client group with the action row when one is given.
std::wstring Posted(int row) {
  return L"(webGV 0)(0 )(" + (row >= 0 ? L"(row " + std::to_wstring(row) + L")" : std::wstring()) + L")";
}

TEST(PostedTreeActions, ChangeTheReportsTree) {
  struct Case {
    const wchar_t* action;
    int row;  // the context's action row, 0-based; -1 none
    const char* answer;
    const char* groups;
  };
  const char* const kAllCollapsed = "1 1 c|1 2 c|3 2 c|4 1 c|4 2 c|selected none";
  const Case cases[] = {
      // Row calls name the innermost group node holding the row.
      {L"Expand", 0, "1", "1 1 c|1 2 e|3 2 c|4 1 c|4 2 c|selected none"},
      {L"expand", 4, "1", "1 1 c|1 2 c|3 2 c|4 1 c|4 2 e|selected none"},
      {L"ExpandAllChildren", 2, "1", "1 1 c|1 2 c|3 2 e|4 1 c|4 2 c|selected none"},
      {L"Collapse", 1, "1", kAllCollapsed},
      {L"Expand", -1, "-5", kAllCollapsed},
      {L"Expand", 9, "-5", kAllCollapsed},
      {L"ExpandAll", -1, "1", "1 1 e|1 2 e|3 2 e|4 1 e|4 2 e|selected none"},
      {L"CollapseAll", 3, "1", kAllCollapsed},
      // Level calls carry their level after a blank.
      {L"ExpandLevel 1", -1, "1", "1 1 e|1 2 c|3 2 c|4 1 e|4 2 c|selected none"},
      {L"ExpandLevel 2", -1, "1", "1 1 c|1 2 e|3 2 e|4 1 c|4 2 e|selected none"},
      {L"CollapseLevel 1", -1, "1", kAllCollapsed},
      {L"ExpandLevel 3", -1, "-5", kAllCollapsed},
      {L"CollapseLevel 0", -1, "-5", kAllCollapsed},
      {L"ExpandLevel", -1, "-5", kAllCollapsed},
      {L"ExpandLevel 1x", -1, "-5", kAllCollapsed},
      {L"ExpandLevel  1", -1, "-5", kAllCollapsed},
      {L"Expand 1", 0, "-5", kAllCollapsed},
      {L"ExpandLevel 99999999999", -1, "-5", kAllCollapsed},
      // Selection takes the row's own node.
      {L"SelectTreeNode", 2, "1", "1 1 c|1 2 c|3 2 c|4 1 c|4 2 c|selected 3 3"},
      {L"SelectTreeNode", -1, "-5", kAllCollapsed},
  };
  for (const Case& c : cases) {
    const std::string out = Gvtool(TreeReport(kTree), {L"--web-context", c.action, Posted(c.row), L"--tree-state"});
    const size_t line = out.find('\n');
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, line), c.answer) << std::string(c.action, c.action + wcslen(c.action)) << " " << c.row;
    EXPECT_EQ(Groups(out.substr(line + 1)), c.groups)
        << std::string(c.action, c.action + wcslen(c.action)) << " " << c.row;
  }
}

// The host is asked twice: the posted action (3072) and the tree's own event; either
// answer 1 keeps the tree as it was. A level the tree lacks is refused before either.
TEST(PostedTreeActions, TheHostMayRefuse) {
  EXPECT_EQ(Gvtool(TreeReport(kTree),
                   {L"--on", L"3072", L"1", L"--web-context", L"ExpandAll", Posted(-1), L"--tree", L"isexpanded 1 1"}),
            "EVENT 3072 0 0\n-4\n0 0\n");
  EXPECT_EQ(Gvtool(TreeReport(kTree),
                   {L"--on", L"3073", L"1", L"--web-context", L"Expand", Posted(0), L"--tree", L"isexpanded 1 2"}),
            "EVENT 3073 1 2\n0\n0 0\n");
  EXPECT_EQ(Gvtool(TreeReport(kTree),
                   {L"--on", L"3072", L"0", L"--on", L"3073", L"0", L"--web-context", L"ExpandLevel 3", Posted(-1)}),
            "EVENT 3072 0 0\n-5\n");
}

TEST(PostedTreeActions, AReportWithoutATreeHasNoNodes) {
  for (const wchar_t* action : {L"Expand", L"ExpandLevel 1", L"SelectTreeNode"})
    EXPECT_EQ(Gvtool(TreeReport(""), {L"--web-context", action, Posted(0)}), "-16\n");
}

// A posted selected node "n" + row selects that row's node in the report's tree; another
// word, or a row outside the report, selects nothing.
TEST(PostedTreeActions, APostedSelectedNodeSelectsTheRowsNode) {
  struct Case {
    const wchar_t* node;
    const char* selected;
  };
  const Case cases[] = {
      {L"n3", "selected 4 3\n"},  {L"N0", "selected 1 3\n"}, {L"n5", "selected none\n"},
      {L"g2", "selected none\n"}, {L"n", "selected none\n"}, {L"n1x", "selected none\n"},
  };
  for (const Case& c : cases) {
    const std::wstring context = std::wstring(L"(webGV 0)(xsl 0 0 (tree 0 3)(SelectNode ") + c.node + L") 0 )()";
    const std::string out = Gvtool(TreeReport(kTree), {L"--web-context", L"", context, L"--tree-state"});
    EXPECT_EQ(out.substr(0, 2), "0\n") << out;
    EXPECT_NE(out.find(c.selected), std::string::npos) << out;
  }
}

}  // namespace
