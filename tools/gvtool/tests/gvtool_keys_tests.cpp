// kx_add_test: FOCUS
// The control as a user drives it: gvtool makes a cell current, types keys into the
// control's window and reads back the current cell, the stored values and the host's
// notifications.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

// Thirty rows of five columns: a (tab 10), b (tab 0, never current), c (tab 20,
// protected), d (tab 30) and e (tab 40), so that the tab order is a, d, e.
std::string NavigationReport() {
  std::string source =
      "release 17;\n"
      "gridvale(units=1 processing=0)\n"
      "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=char(8) name=a dbname=\"a\") column=(type=char(8) name=b dbname=\"b\")\n"
      " column=(type=char(8) name=c dbname=\"c\") column=(type=char(8) name=d dbname=\"d\")\n"
      " column=(type=char(8) name=e dbname=\"e\"))\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"18\" width=\"50\" tabsequence=10 name=a)\n"
      "column(band=detail id=2 x=\"60\" y=\"0\" height=\"18\" width=\"50\" tabsequence=0 name=b)\n"
      "column(band=detail id=3 x=\"120\" y=\"0\" height=\"18\" width=\"50\" tabsequence=20 protect=\"1\" name=c)\n"
      "column(band=detail id=4 x=\"180\" y=\"0\" height=\"18\" width=\"50\" tabsequence=30 name=d)\n"
      "column(band=detail id=5 x=\"240\" y=\"0\" height=\"18\" width=\"50\" tabsequence=40 name=e)\n"
      "data(";
  for (int row = 1; row <= 30; ++row) {
    const std::string n = std::to_string(row);
    source +=
        (row > 1 ? ", " : "") + ("\"a" + n + "\", \"b" + n + "\", \"c" + n + "\", \"d" + n + "\", \"e" + n + "\"");
  }
  return source + ")\n";
}

// One column of each edit style, in tab order, over two rows.
const char kTypingReport[] =
    "release 17;\n"
    "gridvale(units=1 processing=0)\n"
    "header(height=0) detail(height=24) summary(height=0) footer(height=0)\n"
    "table(column=(type=char(10) name=txt dbname=\"txt\")\n"
    " column=(type=char(10) name=phone dbname=\"phone\")\n"
    " column=(type=char(10) name=code dbname=\"code\" values=\"Red~tR/Green~tG/Blue~tB/\")\n"
    " column=(type=char(1) name=flag dbname=\"flag\")\n"
    " column=(type=char(1) name=pick dbname=\"pick\" values=\"A~tA/B~tB/C~tC/\")\n"
    " column=(type=char(10) name=last dbname=\"last\"))\n"
    "column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"60\" tabsequence=10 name=txt edit.limit=0)\n"
    "column(band=detail id=2 x=\"62\" y=\"2\" height=\"20\" width=\"70\" tabsequence=20 name=phone "
    "editmask.mask=\"###-####\")\n"
    "column(band=detail id=3 x=\"134\" y=\"2\" height=\"20\" width=\"60\" tabsequence=30 name=code ddlb.limit=0)\n"
    "column(band=detail id=4 x=\"196\" y=\"2\" height=\"20\" width=\"20\" tabsequence=40 name=flag "
    "checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\")\n"
    "column(band=detail id=5 x=\"218\" y=\"2\" height=\"20\" width=\"90\" tabsequence=50 name=pick "
    "radiobuttons.columns=3)\n"
    "column(band=detail id=6 x=\"310\" y=\"2\" height=\"20\" width=\"60\" tabsequence=60 name=last edit.limit=0)\n"
    "data(\"ann\", \"5551234\", \"G\", \"N\", \"A\", \"x\", \"bob\", \"\", \"B\", \"Y\", \"B\", \"y\")\n";

// The source in a file of its own for the runs of one test.
class ReportFile {
 public:
  ReportFile(const wchar_t* name, const std::string& source) : path_(kxsupport::FreshTempPath(L"gvkeys", name)) {
    std::ofstream(path_.c_str(), std::ios::binary) << source;
  }
  ~ReportFile() { DeleteFileW(path_.c_str()); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// gvtool on the report with the operations after it: exit code 0 and its output.
std::string RunTool(const ReportFile& report, std::vector<std::wstring> args) {
  args.insert(args.begin(), report.path());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

// A cell made current, keys typed into it, and what the report then shows.
struct KeyCase {
  const char* what;
  const wchar_t* row;
  const wchar_t* column;
  const wchar_t* keys;
  const char* shown;
};

// Runs each case on its own: --set-cell, --keys, then the current cell (`current`) or
// the value stored in the case's cell; `shown` is what that read prints.
void ExpectAfterKeys(const ReportFile& report, std::initializer_list<KeyCase> cases, bool current) {
  for (const KeyCase& c : cases) {
    std::vector<std::wstring> args = {L"--set-cell", c.row, c.column, L"--keys", c.keys};
    if (current) {
      args.push_back(L"--current");
    } else {
      args.push_back(L"-d");
      args.push_back(L"evaluate('" + std::wstring(c.column) + L"', " + c.row + L")");
    }
    EXPECT_EQ(RunTool(report, args), "0\t0\n" + std::string(c.shown) + "\n") << c.what;
  }
}

TEST(GvtoolKeys, NavigationKeysMoveTheCurrentCell) {
  const ReportFile report(L"navigation.srd", NavigationReport());
  // The current row, column and name after the keys.
  ExpectAfterKeys(
      report,
      {
          {"Tab skips the column without a tab sequence and the protected one", L"1", L"a", L"{TAB}", "1\t4\td"},
          {"Tab goes on along the row", L"1", L"d", L"{TAB}", "1\t5\te"},
          {"Tab from the last cell of a row wraps to the next row", L"1", L"e", L"{TAB}", "2\t1\ta"},
          {"Shift+Tab skips them backwards", L"2", L"d", L"{S-TAB}", "2\t1\ta"},
          {"Shift+Tab from the first cell wraps to the row before", L"2", L"a", L"{S-TAB}", "1\t5\te"},
          {"Shift+Tab in the first cell stays", L"1", L"a", L"{S-TAB}", "1\t1\ta"},
          {"Down keeps the column", L"5", L"d", L"{DOWN}", "6\t4\td"},
          {"Up keeps the column", L"5", L"e", L"{UP}", "4\t5\te"},
          {"Up in the first row stays", L"1", L"d", L"{UP}", "1\t4\td"},
          {"Down in the last row stays", L"30", L"d", L"{DOWN}", "30\t4\td"},
          {"Page Down goes to the row below the fifteen shown", L"1", L"a", L"{PGDN}", "16\t1\ta"},
          {"Page Down past the rows stops in the last row", L"1", L"d", L"{PGDN}{PGDN}{PGDN}", "30\t4\td"},
          {"Page Up comes back a page", L"1", L"a", L"{PGDN}{PGUP}", "1\t1\ta"},
          {"Page Up from the last page goes to the first row", L"30", L"e", L"{PGUP}", "1\t5\te"},
          {"Ctrl+Home goes to the first cell", L"17", L"e", L"{C-HOME}", "1\t1\ta"},
          {"Ctrl+End goes to the last cell", L"3", L"a", L"{C-END}", "30\t5\te"},
          {"Enter goes a row down", L"7", L"d", L"{ENTER}", "8\t4\td"},
          {"Enter in the last row stays", L"30", L"e", L"{ENTER}", "30\t5\te"},
      },
      true);
}

// Keys typed into a cell of each style, then Tab (or nothing for the buttons, whose
// keys store at once): the value the row holds afterwards.
TEST(GvtoolKeys, TypedKeysAreStoredInTheCell) {
  const ReportFile report(L"typing.srd", kTypingReport);
  ExpectAfterKeys(report,
                  {
                      {"text replaces a plain edit's value", L"1", L"txt", L"hello{TAB}", "hello"},
                      {"a mask places the digits among its literals", L"1", L"phone", L"9876543{TAB}", "987-6543"},
                      {"a mask drops letters where it wants digits", L"2", L"phone", L"12ab34567{TAB}", "123-4567"},
                      {"Space turns a check box on", L"1", L"flag", L"{SPACE}", "Y"},
                      {"Space twice turns it back off", L"1", L"flag", L"{SPACE}{SPACE}", "N"},
                      {"Right steps a radio button to the next value", L"1", L"pick", L"{RIGHT}", "B"},
                      {"Left steps it back", L"2", L"pick", L"{LEFT}", "A"},
                      {"Left on the first value stays", L"1", L"pick", L"{LEFT}", "A"},
                  },
                  false);
}

// An arrow key in a closed drop-down list with no selection yet finds the entry the
// editor shows; its text stays in the editor and its data value reaches the row (the
// stepping itself is the editor tests'). The cell was once left empty here.
TEST(GvtoolKeys, AnArrowKeyKeepsTheDropDownListsEntry) {
  const ReportFile report(L"list.srd", kTypingReport);
  ExpectAfterKeys(report,
                  {
                      {"Down on Green keeps Green", L"1", L"code", L"{DOWN}{TAB}", "G"},
                      {"Up on Blue keeps Blue", L"2", L"code", L"{UP}{TAB}", "B"},
                  },
                  false);
}

// Tab out of the last cell of the last row tells the host (which asked for it) and
// stays; Tab out of a row's last cell elsewhere moves on without telling.
TEST(GvtoolKeys, TabOutOfTheLastCellTellsTheHost) {
  const ReportFile report(L"tabout.srd", NavigationReport());
  EXPECT_EQ(RunTool(report, {L"--on", L"2304", L"0", L"--set-cell", L"30", L"e", L"--keys", L"{TAB}", L"--current"}),
            "0\t0\nEVENT 2304 0 0\n30\t5\te\n");
  EXPECT_EQ(RunTool(report, {L"--on", L"2304", L"0", L"--set-cell", L"29", L"e", L"--keys", L"{TAB}", L"--current"}),
            "0\t0\n30\t1\ta\n");
}

}  // namespace
