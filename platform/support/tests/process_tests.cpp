// kxsupport::RunProcess over this test program run again as the child: the child's part is
// the test Child.Runs, which does what KX_PROCESS_CHILD says and is skipped otherwise
// (what the test runner prints first comes before the child's own output).
#include "kxsupport/process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

// Path of the running test program itself, so parent and child are the same executable and differ
// only in the environment.
std::wstring Self() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

kxsupport::ProcessRun RunChild(const wchar_t* mode, DWORD limitMs = 300000) {
  // The child inherits this process's environment, so the mode has to be set before the start. It
  // is cleared afterwards so that Child.Runs in this process still finds no mode and skips itself.
  SetEnvironmentVariableW(L"KX_PROCESS_CHILD", mode);
  auto run = kxsupport::RunProcess(Self(), {L"--gtest_filter=Child.Runs", L"--gtest_brief=1"}, {}, limitMs);
  SetEnvironmentVariableW(L"KX_PROCESS_CHILD", nullptr);
  return run;
}

TEST(Child, Runs) {
  char mode[32] = {};
  if (!GetEnvironmentVariableA("KX_PROCESS_CHILD", mode, sizeof mode)) GTEST_SKIP() << "run as a child only";
  const std::string what = mode;
  // Binary mode keeps "\n" as one byte. In text mode it would become "\r\n", and the fixed
  // 100-byte lines the parent indexes would no longer line up.
  _setmode(_fileno(stdout), _O_BINARY);
  if (what == "much") {
    // Far more than a pipe holds, in lines of 100 characters.
    const std::string line(99, 'x');
    // 5 digits, 94 of the 99 x's and the newline make 100 bytes, 2,000,000 in all.
    for (int i = 0; i < 20000; ++i) printf("%05d%s\n", i, line.c_str() + 5);
    // ExitProcess bypasses the C runtime's normal exit, so buffered output is flushed by hand
    // first.
    fflush(stdout);
    ExitProcess(7);
  }
  if (what == "hang") {
    printf("started\n");
    fflush(stdout);
    for (;;) Sleep(1000);
  }
  if (what == "leave") {
    // A program it starts inherits the output and outlives it.
    std::wstring command = L"\"" + Self() + L"\" --gtest_filter=Child.Runs";
    // Changes only this child's environment; the program started below inherits "hang" and never
    // ends by itself.
    SetEnvironmentVariableW(L"KX_PROCESS_CHILD", L"hang");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) ExitProcess(9);
    printf("left %lu\n", static_cast<unsigned long>(pi.dwProcessId));
    fflush(stdout);
    ExitProcess(0);
  }
  ExitProcess(8);
}

TEST(RunProcess, ReadsAllOfALongOutputAndTheExitCode) {
  const auto whole = RunChild(L"much");
  EXPECT_EQ(whole.exitCode, 7u);
  const size_t first = whole.out.find("00000x");
  ASSERT_NE(first, std::string::npos);
  const kxsupport::ProcessRun run{whole.exitCode, whole.out.substr(first)};
  ASSERT_EQ(run.out.size(), 20000u * 100u);
  for (int i : {0, 1, 9999, 19999}) {
    char expected[8];
    snprintf(expected, sizeof expected, "%05d", i);
    EXPECT_EQ(run.out.substr(static_cast<size_t>(i) * 100, 5), expected);
    EXPECT_EQ(run.out[static_cast<size_t>(i) * 100 + 99], '\n');
  }
}

TEST(RunProcess, EndsAProgramPastTheLimitAndSaysSo) {
  const DWORD start = GetTickCount();
  const auto run = RunChild(L"hang", 3000);
  EXPECT_EQ(run.exitCode, kxsupport::kRunTimedOut);
  const std::string ending = "started\n\n[the program did not end within 3 s]\n";
  ASSERT_GE(run.out.size(), ending.size());
  EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending);
  // The unsigned difference stays right even when the tick count wraps.
  EXPECT_LT(GetTickCount() - start, 60000u);
}

TEST(RunProcess, ReturnsWhenTheProgramEndsThoughAProgramItStartedHoldsTheOutput) {
  const auto run = RunChild(L"leave", 120000);
  EXPECT_EQ(run.exitCode, 0u);
  unsigned long id = 0;
  const size_t at = run.out.find("left ");
  ASSERT_NE(at, std::string::npos) << run.out;
  ASSERT_EQ(sscanf(run.out.c_str() + at, "left %lu", &id), 1) << run.out;
  // The started program would sleep forever, so the test ends it by the id it printed.
  if (HANDLE left = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
    TerminateProcess(left, 0);
    WaitForSingleObject(left, 10000);
    CloseHandle(left);
  }
}

}  // namespace
