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

// kxdevhost with `args`, its exit code and output. A run during which another program
// took the foreground from a property list's frame (the tool's last line says so when
// asked) is run again, a few times at most: its editors lost the focus for the desktop's
// reasons.
inline kxsupport::ProcessRun RunTool(const std::vector<std::wstring>& args) {
  kxsupport::ProcessRun run;
  SetEnvironmentVariableW(L"KXDEVHOST_NOTE_FOREGROUND", L"1");
  const std::string note = "foreground lost";
  for (int attempt = 0; attempt < 4; ++attempt) {
    run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", args);
    size_t end = run.out.size();
    while (end > 0 && (run.out[end - 1] == '\n' || run.out[end - 1] == '\r')) --end;
    if (end < note.size() || run.out.compare(end - note.size(), note.size(), note) != 0) break;
    const size_t start = end - note.size();
    if (start > 0 && run.out[start - 1] != '\n') break;
    run.out.erase(start);
  }
  SetEnvironmentVariableW(L"KXDEVHOST_NOTE_FOREGROUND", nullptr);
  return run;
}

// kxdevhost with `group` before each operation (an operation and its arguments).
inline Lines RunGroup(const wchar_t* group, const std::vector<std::vector<std::wstring>>& operations) {
  std::vector<std::wstring> args;
  for (const auto& operation : operations) {
    args.push_back(group);
    args.insert(args.end(), operation.begin(), operation.end());
  }
  kxsupport::ProcessRun run = RunTool(args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return SplitLines(run.out);
}

// kxdevhost with operations of several groups, each after its group.
inline Lines RunGroups(const std::vector<std::pair<const wchar_t*, std::vector<std::wstring>>>& operations) {
  std::vector<std::wstring> args;
  for (const auto& [group, operation] : operations) {
    args.push_back(group);
    args.insert(args.end(), operation.begin(), operation.end());
  }
  kxsupport::ProcessRun run = RunTool(args);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return SplitLines(run.out);
}

}  // namespace kxdevhost_tests
