// What the tests of kxdevhost's operation groups share: one run of the tool with a list
// of operations of one group, its output as lines.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace kxdevhost_tests {

using Lines = std::vector<std::string>;

inline Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// kxdevhost with `group` before each operation (an operation and its arguments). A run
// during which another program took the foreground (the tool's last line says so) is run
// again, a few times at most: its editors lost the focus for the desktop's reasons.
inline Lines RunGroup(const wchar_t* group, const std::vector<std::vector<std::wstring>>& operations) {
  std::vector<std::wstring> args;
  for (const auto& operation : operations) {
    args.push_back(group);
    args.insert(args.end(), operation.begin(), operation.end());
  }
  Lines lines;
  SetEnvironmentVariableW(L"KXDEVHOST_NOTE_FOREGROUND", L"1");
  for (int attempt = 0; attempt < 4; ++attempt) {
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    lines = SplitLines(run.out);
    if (lines.empty() || lines.back() != "foreground lost") break;
    lines.pop_back();
  }
  return lines;
}

// kxdevhost with operations of several groups, each after its group.
inline Lines RunGroups(const std::vector<std::pair<const wchar_t*, std::vector<std::wstring>>>& operations) {
  std::vector<std::wstring> args;
  for (const auto& [group, operation] : operations) {
    args.push_back(group);
    args.insert(args.end(), operation.begin(), operation.end());
  }
  kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return SplitLines(run.out);
}

}  // namespace kxdevhost_tests
