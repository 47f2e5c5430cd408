// gvtool runs against the databases of update_fixture.h: a report file written for the
// test, connected to the test's database by its ODBC connection string.
#pragma once

#include "rowdata/tests/update_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace tooltest {

using namespace updatetest;

inline std::wstring ToolPath() { return kxsupport::ProgramDir() + L"gvtool.exe"; }

class GvtoolTest : public DatabaseTest {
 protected:
  void SetUp() override {
    if (GetFileAttributesW(ToolPath().c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "gvtool.exe is not built";
    DatabaseTest::SetUp();
  }
  void TearDown() override {
    if (!report_.empty()) DeleteFileW(report_.c_str());
    DatabaseTest::TearDown();
  }

  // The report's own connection: the ODBC connection string, or connect parameters
  // with `extra` (for example ",DisableBind=1").
  std::wstring Connect(const std::wstring& extra) const {
    std::wstring text = db_.connectString;
    if (!db_.user.empty()) text += L";UID=" + db_.user;
    if (!db_.password.empty()) text += L";PWD=" + db_.password;
    return extra.empty() ? text : L"ConnectString=" + Quoted(text) + extra;
  }

  // Runs gvtool on the report `source` with the connection, then `ops`: its output.
  std::string Tool(const std::string& source, const std::vector<std::wstring>& ops, const std::wstring& extra = L"") {
    if (report_.empty()) report_ = TempFile(L"kx_tool_report_") + L".srd";
    FILE* f = _wfopen(report_.c_str(), L"wb");
    if (!f) return "<no report file>";
    fwrite(source.data(), 1, source.size(), f);
    fclose(f);
    std::vector<std::wstring> args = {report_, L"--db", L"ODBC", Connect(extra)};
    args.insert(args.end(), ops.begin(), ops.end());
    const kxsupport::ProcessRun run = kxsupport::RunProcess(ToolPath(), args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    return run.out;
  }

  std::wstring report_;
};

}  // namespace tooltest
