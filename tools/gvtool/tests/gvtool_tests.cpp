// gvtool as a host's black box: files in, UTF-8 text and exit codes out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/utf8.h"

namespace {

struct ToolRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;
};

std::wstring ToolPath() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"gvtool.exe";
}

std::wstring Quote(const std::wstring& arg) { return L"\"" + arg + L"\""; }

// Runs gvtool with the arguments, feeding `input` to its standard input.
ToolRun RunTool(const std::vector<std::wstring>& args, const std::string& input = {}) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, inRead, inWrite;
  CreatePipe(&outRead, &outWrite, &inherit, 0);
  CreatePipe(&inRead, &inWrite, &inherit, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = Quote(ToolPath());
  for (const auto& a : args) command += L" " + Quote(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = outWrite;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  ToolRun run;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                     &pi)) {
    CloseHandle(outWrite);
    CloseHandle(inRead);
    DWORD written = 0;
    if (!input.empty()) WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(outRead, chunk, sizeof chunk, &n, nullptr) && n > 0) run.out.append(chunk, n);
    WaitForSingleObject(pi.hProcess, 60000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  } else {
    CloseHandle(outWrite);
    CloseHandle(inRead);
    CloseHandle(inWrite);
  }
  CloseHandle(outRead);
  return run;
}

std::wstring SourceFile(const wchar_t* relative) {
  return std::wstring(KX_SOURCE_DIR_W) + L"/" + relative;
}

const char kReport[] =
    "release 17;\n"
    "gridvale(units=0 color=16777215 processing=0)\n"
    "header(height=72) detail(height=80) summary(height=0) footer(height=0)\n"
    "table(column=(type=long name=id dbname=\"t.id\") retrieve=\"select id from t\")\n"
    "text(band=header text=\"Caf\xC3\xA9 ~\"Z~\"\" x=\"9\" y=\"8\" height=\"64\" width=\"300\" name=t_1)\n"
    "column(band=detail id=1 x=\"9\" y=\"8\" height=\"64\" width=\"200\" name=id)\n";

}  // namespace

TEST(Gvtool, WrittenSyntaxCompilesToTheSameText) {
  const ToolRun first = RunTool({L"-", L"-s"}, kReport);
  ASSERT_EQ(first.exitCode, 0u) << first.out;
  EXPECT_NE(first.out.find("release 17;"), std::string::npos);
  EXPECT_NE(first.out.find("Caf\xC3\xA9 ~\"Z~\""), std::string::npos) << "UTF-8 out, escapes kept";
  const std::string written = first.out.substr(0, first.out.size() - 1);  // the operation's line feed
  const ToolRun second = RunTool({L"-", L"-s"}, written);
  ASSERT_EQ(second.exitCode, 0u) << second.out;
  EXPECT_EQ(second.out, first.out);
}

TEST(Gvtool, ReadsUtf16WithByteOrderMarkAndTheSampleReport) {
  std::string utf16 = "\xFF\xFE";
  const std::wstring text = kxsupport::FromUtf8(kReport).value();
  for (wchar_t c : text) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  const ToolRun run = RunTool({L"-", L"-s"}, utf16);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, RunTool({L"-", L"-s"}, kReport).out);

  const ToolRun sample = RunTool({SourceFile(L"examples/reports/employees.srd"), L"-s"});
  EXPECT_EQ(sample.exitCode, 0u) << sample.out;
}

TEST(Gvtool, ExitCodesForCompileErrorsAndUsage) {
  const ToolRun bad = RunTool({L"-"}, "release 17;\ngridvale(units=0 nosuchattribute=1)\n");
  EXPECT_EQ(bad.exitCode, 1u);
  EXPECT_FALSE(bad.out.empty()) << "the compiler's error text goes to standard output";
  EXPECT_EQ(RunTool({}).exitCode, 2u);
  EXPECT_EQ(RunTool({L"-", L"--bogus"}, kReport).exitCode, 2u);
  EXPECT_EQ(RunTool({L"-", L"-d"}, kReport).exitCode, 2u);
  EXPECT_EQ(RunTool({L"Z:/no/such/report.srd"}).exitCode, 1u);
}
