// kx_add_test: DATABASE
// gvtool's row operations as a host's black box: --db, --arg, --preview, -r, --filter and
// --sort against a SQLite database made for the test.
#include "rowdata/tests/retrieve_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace {

using namespace retrievetest;

using ToolRun = kxsupport::ProcessRun;

// Runs the command-line tool as a child process and compares its whole captured output with the
// expected text. SetUp writes a SQLite table of four rows and a report whose select takes a number
// and a text, and each test passes both paths to the tool. The tool works through its options from
// left to right, so the --arg values before an -r belong to that retrieve and later options act on
// the rows it left.
std::wstring ToolPath() { return kxsupport::ProgramDir() + L"gvtool.exe"; }

ToolRun RunTool(const std::vector<std::wstring>& args) { return kxsupport::RunProcess(ToolPath(), args); }

class GvtoolRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, which is why it
    // checks for empty paths before deleting.
    if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
    database_ = TempFile(L"kx_tool_");
    connect_ = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(database_);
    DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
    ASSERT_TRUE(direct.Ok()) << direct.Message();
    ASSERT_TRUE(direct.Run(L"CREATE TABLE e (name VARCHAR(20), pay DOUBLE PRECISION)"));
    ASSERT_TRUE(direct.Run(L"INSERT INTO e VALUES ('ann', 10.5), ('bob', NULL), ('cy', 3), ('O''Brien', 7)"));
    report_ = TempFile(L"kx_tool_report_") + L".srd";
    const std::string source =
        "release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
        "table(column=(type=char(20) name=name dbname=\"name\") column=(type=number name=pay dbname=\"pay\")\r\n"
        " retrieve=\"select name, pay from e where pay > :low or name = :who\"\r\n"
        " arguments=((\"low\", number), (\"who\", string)))\r\n";
    // Binary mode keeps the \r\n of the source as it stands; text mode would turn each \n into
    // \r\n again.
    FILE* f = _wfopen(report_.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(source.data(), 1, source.size(), f);
    fclose(f);
  }
  void TearDown() override {
    if (!database_.empty()) DeleteFileW(database_.c_str());
    if (!report_.empty()) DeleteFileW(report_.c_str());
  }

  std::wstring database_, connect_, report_;
};

TEST_F(GvtoolRows, RetrievesWithArgumentsAndPrintsTheStatementFirst) {
  // With low = 5 and who = bob, ann (10.5) and O'Brien (7) pass on pay, bob passes by name
  // although his pay is null, and cy (3) drops out. The null prints as an empty field.
  const ToolRun run = RunTool({report_, L"--preview", L"--db", L"ODBC", connect_, L"--arg", L"5", L"--arg", L"bob",
                               L"-r", L"-d", L"gridvale.data"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out,
            "SQL: select name, pay from e where pay > ? or name = ?\n"
            "3\n"
            "ann\t10.5\r\nbob\t\r\nO'Brien\t7\n");
}

TEST_F(GvtoolRows, LiteralsWithDisableBindAndAHostileText) {
  const std::wstring params = L"ConnectString=" + Quoted(connect_) + L",DisableBind=1";
  // The doubled quotes keep the first text one literal, so no name matches. If a quote ended it,
  // the OR would hold for all four rows. The second -r uses only its own two arguments.
  const ToolRun run = RunTool({report_, L"--preview", L"--db", L"ODBC", params, L"--arg", L"100", L"--arg",
                               L"x' OR '1'='1", L"-r", L"--arg", L"100", L"--arg", L"O'Brien", L"-r"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out,
            "SQL: select name, pay from e where pay > 100 or name = 'x'' OR ''1''=''1'\n"
            "0\n"
            "SQL: select name, pay from e where pay > 100 or name = 'O''Brien'\n"
            "1\n");
}

TEST_F(GvtoolRows, FailuresPrintTheResultAndTheReason) {
  const ToolRun missing = RunTool({report_, L"--arg", L"1", L"--arg", L"x", L"-r"});
  EXPECT_EQ(missing.out,
            "-1\nDatabase transaction information not available.\n\nCall SetTrans or SetTransObject function.\n");
  // Without arguments there is nobody to ask for them: nothing is retrieved.
  EXPECT_EQ(RunTool({report_, L"--db", L"ODBC", connect_, L"-r"}).out, "-1\n");
  const ToolRun count = RunTool({report_, L"--db", L"ODBC", connect_, L"--arg", L"1", L"-r"});
  EXPECT_EQ(count.out, "-1\nExpecting 2 retrieval arguments but got 1.\n");
  // The first argument is declared number, so "lots" is refused; the message counts arguments from
  // 1.
  const ToolRun type = RunTool({report_, L"--db", L"ODBC", connect_, L"--arg", L"lots", L"--arg", L"x", L"-r"});
  EXPECT_EQ(type.out, "-1\nArgument 1 is no value of its declared type.\n");
}

TEST_F(GvtoolRows, FilterAndSortPrintTheirResults) {
  // Pay above 0 gives ann, cy and O'Brien. The filter then drops ann and keeps the sorted order.
  // The broken filter and the unknown sort column each print -1, yet the exit code stays 0.
  const ToolRun run = RunTool({report_,          L"--db",     L"ODBC",    connect_,  L"--arg",         L"0",
                               L"--arg",         L"NULL",     L"-r",      L"--sort", L"pay D",         L"-d",
                               L"gridvale.data", L"--filter", L"pay < 8", L"-d",     L"gridvale.data", L"--filter",
                               L"pay <",         L"--sort",   L"nosuch A"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out, "3\n1\nann\t10.5\r\nO'Brien\t7\r\ncy\t3\n1\nO'Brien\t7\r\ncy\t3\n-1\n-1\n");
}

}  // namespace
