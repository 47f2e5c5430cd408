// kx_add_test: DATABASE
// Where a retrieve leaves the current cell, seen through gvtool's -r and --current as a
// host sees it: the first row and the first object that takes the focus, the first row
// without an object when none does, no row without rows, and the rows a retrieve in
// query mode brings.
#include "rowdata/tests/retrieve_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace {

using namespace retrievetest;

std::wstring ToolPath() { return kxsupport::ProgramDir() + L"gvtool.exe"; }

class RetrievePlacesTheEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
    database_ = TempFile(L"kx_place_");
    connect_ = L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(database_);
    DirectConnection direct(Database{L"sqlite", connect_, L"", L""});
    ASSERT_TRUE(direct.Ok()) << direct.Message();
    ASSERT_TRUE(direct.Run(L"CREATE TABLE t (a VARCHAR(10), b VARCHAR(10), c VARCHAR(10))"));
    ASSERT_TRUE(direct.Run(L"INSERT INTO t VALUES ('a1', 'b1', 'c1'), ('a2', 'b2', 'c2'), ('a3', 'b3', 'c3')"));
    ASSERT_TRUE(direct.Run(L"CREATE TABLE none (a VARCHAR(10), b VARCHAR(10), c VARCHAR(10))"));
  }
  void TearDown() override {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    if (!database_.empty()) DeleteFileW(database_.c_str());
  }

  // A report over `table` with the three columns' objects given by `objects`.
  std::wstring Report(const std::string& table, const std::string& objects) {
    const std::wstring path = TempFile(L"kx_place_report_") + L".srd";
    const std::string source =
        "release 17;\r\ngridvale(processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
        "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
        "column=(type=char(10) name=c dbname=\"c\")\r\n retrieve=\"select a, b, c from " +
        table + "\")\r\n" + objects;
    FILE* f = _wfopen(path.c_str(), L"wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      fwrite(source.data(), 1, source.size(), f);
      fclose(f);
    }
    files_.push_back(path);
    return path;
  }

  std::string Run(const std::wstring& report, const std::vector<std::wstring>& operations) {
    std::vector<std::wstring> args = {report, L"--db", L"ODBC", connect_};
    args.insert(args.end(), operations.begin(), operations.end());
    const kxsupport::ProcessRun run = kxsupport::RunProcess(ToolPath(), args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    return run.out;
  }

  std::wstring database_, connect_;
  std::vector<std::wstring> files_;
};

std::string Column(const char* name, int x, const char* extra) {
  return std::string("column(band=detail id=") + std::to_string(x / 60 + 1) + " x=\"" + std::to_string(x) +
         "\" y=\"1\" height=\"18\" width=\"50\" name=" + name + " " + extra + ")\r\n";
}

TEST_F(RetrievePlacesTheEditor, OnTheFirstRowAndTheFirstObjectThatTakesTheFocus) {
  struct Case {
    const char* what;
    std::string table, objects;
    std::string current;  // --current after the retrieve
  } cases[] = {
      {"tab order b, a", "t",
       Column("a", 0, "tabsequence=20") + Column("b", 60, "tabsequence=10") + Column("c", 120, "tabsequence=0"),
       "3\n1\t2\tb\n"},
      {"a protected first stop", "t",
       Column("a", 0, "tabsequence=10 protect=\"1\"") + Column("b", 60, "tabsequence=20") +
           Column("c", 120, "tabsequence=30"),
       "3\n1\t2\tb\n"},
      {"a first stop hidden", "t",
       Column("a", 0, "tabsequence=10 visible=\"0\"") + Column("b", 60, "tabsequence=20") +
           Column("c", 120, "tabsequence=30"),
       "3\n1\t2\tb\n"},
      {"no tab stops", "t",
       Column("a", 0, "tabsequence=0") + Column("b", 60, "tabsequence=0") + Column("c", 120, "tabsequence=0"),
       "3\n1\t0\t\n"},
      {"no rows", "none",
       Column("a", 0, "tabsequence=10") + Column("b", 60, "tabsequence=20") + Column("c", 120, "tabsequence=30"),
       "0\n0\t0\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring report = Report(c.table, c.objects);
    EXPECT_EQ(Run(report, {L"-r", L"--current"}), c.current);
  }
}

TEST_F(RetrievePlacesTheEditor, AgainAfterTheHostMovedTheCell) {
  // A later retrieve starts on the first row again, also in a control window whose
  // redraw is off (WM_SETREDRAW 0), and the editor is there: an inserted row goes before
  // the first.
  const std::wstring report = Report(
      "t", Column("a", 0, "tabsequence=10") + Column("b", 60, "tabsequence=20") + Column("c", 120, "tabsequence=30"));
  EXPECT_EQ(Run(report, {L"-r", L"--set-cell", L"3", L"3", L"--current", L"-r", L"--current"}),
            "3\n0\t0\n3\t3\tc\n3\n1\t1\ta\n");
  EXPECT_EQ(Run(report, {L"--send", L"11", L"0", L"-r", L"--current", L"--set-cell", L"2", L"2", L"-r", L"--current"}),
            "0\n3\n1\t1\ta\n0\t0\n3\n1\t1\ta\n");
}

TEST_F(RetrievePlacesTheEditor, AfterARetrieveThatEndedQueryMode) {
  // A retrieve while criteria are typed ends query mode: the retrieved rows get the
  // editor on their first row, where the criteria had it on column 0.
  const std::wstring query = Report(
      "t", Column("a", 0, "tabsequence=10") + Column("b", 60, "tabsequence=20") + Column("c", 120, "tabsequence=30"));
  EXPECT_EQ(
      Run(query, {L"-m", L"gridvale.querymode=yes", L"--current", L"-r", L"--current", L"-d", L"gridvale.querymode"}),
      "\n1\t0\t\n3\n1\t1\ta\nno\n");
}

}  // namespace
