// kx_add_test: OLESERVER
// gvtool as a host: an `ole(` gob with a target list gives its drawing object the rows
// its range names when it is painted, as tab-separated text lines (numbers bare, other
// values quoted), and gives it nothing again while the rows stay the same. The test
// server logs every SetData it gets; the log is read back and compared line by line.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/tests/ole_test_server.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

std::string ReadFile(const std::wstring& path) {
  std::string bytes;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    fclose(f);
  }
  return bytes;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A report whose header holds the gob with the target list and range; the rows are
// grouped by k.
std::string Report(const char* target, int range) {
  return std::string(
             "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
             "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
             "table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=k dbname=\"k\") "
             "column=(type=char(20) name=t dbname=\"t\"))\r\n"
             "group(level=1 header.height=0 trailer.height=0 by=(\"k\"))\r\n"
             "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=id)\r\n"
             "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o target=\"") +
         target + "\" range=" + std::to_string(range) + ")\r\n";
}

class OleTarget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void TearDown() override {
    DeleteFileW(report_.c_str());
    DeleteFileW(log_.c_str());
    DeleteFileW(picture_.c_str());
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
  }

  // gvtool over the report with three rows (the second and third in one group of k),
  // the drawing inserted, then `more`; the server's log lines.
  std::string Run(const std::string& report, const std::vector<std::wstring>& more,
                  const wchar_t* classText = L"KxTest.Drawing") {
    WriteFile(report_, report);
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log_.c_str());
    std::vector<std::wstring> args = {report_};
    const wchar_t* rows[][3] = {{L"1", L"a", L"tab\there"}, {L"2", L"b", L"say \"hi\""}, {L"3", L"b", L"cr\r\nlf"}};
    for (int i = 0; i < 3; ++i) {
      const std::wstring row = std::to_wstring(i + 1);
      args.insert(args.end(), {L"--insert", L"0"});
      for (int c = 0; c < 3; ++c) args.insert(args.end(), {L"--set", row, std::to_wstring(c + 1), rows[i][c]});
    }
    args.insert(args.end(), {L"--ole-insert", L"o", classText});
    args.insert(args.end(), more.begin(), more.end());
    const auto run = kxsupport::RunProcess(tool_, args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    out_ = run.out;
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    return ReadFile(log_);
  }

  static inline HMODULE server_ = nullptr;
  const std::wstring tool_ = kxsupport::ProgramDir() + L"gvtool.exe";
  const std::wstring report_ = TempPath(L"kx_ole_target.srd");
  const std::wstring log_ = TempPath(L"kx_ole_target.log");
  const std::wstring picture_ = TempPath(L"kx_ole_target.bmp");
  std::string out_;
};

// Each range gives its rows, a line a row: the number bare, the texts in quotes with
// their tab, quote and line break as they are (the log escapes \t, \r and \n).
TEST_F(OleTarget, TheRangeChoosesTheRowsTheObjectIsGiven) {
  const struct {
    int range;
    std::vector<std::wstring> before;  // what runs before the paint
    const char* log;
  } cases[] = {
      {0,
       {},
       "SetData 1 1\\t\"a\"\\t\"tab\\there\"\\r\\n2\\t\"b\"\\t\"say \"hi\"\"\\r\\n3\\t\"b\"\\t\"cr\\r\\nlf\"\\r\\n\n"},
      {-1,
       {},
       "SetData 1 1\\t\"a\"\\t\"tab\\there\"\\r\\n2\\t\"b\"\\t\"say \"hi\"\"\\r\\n3\\t\"b\"\\t\"cr\\r\\nlf\"\\r\\n\n"},
      {-2, {L"--set-cell", L"2", L"1"}, "SetData 1 2\\t\"b\"\\t\"say \"hi\"\"\\r\\n\n"},
      {1, {L"--set-cell", L"3", L"1"}, "SetData 1 2\\t\"b\"\\t\"say \"hi\"\"\\r\\n3\\t\"b\"\\t\"cr\\r\\nlf\"\\r\\n\n"},
      {1, {L"--set-cell", L"1", L"1"}, "SetData 1 1\\t\"a\"\\t\"tab\\there\"\\r\\n\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> more = c.before;
    more.insert(more.end(), {L"--paint", picture_});
    // Moving the current row shows the window, which paints the first row's data first.
    std::string log = Run(Report("id k t", c.range), more);
    const std::string first = "SetData 1 1\\t\"a\"\\t\"tab\\there\"\\r\\n\n";
    if (c.range != 0 && log != c.log && log.rfind(first, 0) == 0) log.erase(0, first.size());
    EXPECT_EQ(log, c.log) << c.range << "\n" << out_;
  }
}

// A second paint of the same rows gives the object nothing; a changed value gives it the
// rows again. A gob without a target list gives nothing at all.
TEST_F(OleTarget, TheSameRowsAreGivenOnce) {
  EXPECT_EQ(Run(Report("id", 0),
                {L"--paint", picture_, L"--paint", picture_, L"--set", L"2", L"1", L"7", L"--paint", picture_}),
            "SetData 1 1\\r\\n2\\r\\n3\\r\\n\nSetData 1 1\\r\\n7\\r\\n3\\r\\n\n")
      << out_;
  std::string report = Report("id", 0);
  report.replace(report.find(" target=\"id\""), 12, "");
  EXPECT_EQ(Run(report, {L"--paint", picture_}), "") << out_;
}

// An ActiveX control has no data object: it is given nothing, and the report paints on
// (the tool prints the insert's and the paint's answers).
TEST_F(OleTarget, AnObjectWithoutADataObjectIsGivenNothing) {
  std::string log = Run(Report("id k t", 0), {L"--paint", picture_}, L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}");
  EXPECT_EQ(log.find("SetData"), std::string::npos) << log;
  EXPECT_NE(out_.find("0\n"), std::string::npos) << out_;
  EXPECT_NE(GetFileAttributesW(picture_.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
