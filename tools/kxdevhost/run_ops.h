// kxdevhost's run window group (run_ops.cpp): a report entry opened in gvdesign's run
// window, and --send / --describe aimed at a report control by a target word.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) with the words after it is an operation of the group:
// --run, --activate, --run-panes, --run-grab, and --send / --describe whose target word
// the group knows.
bool IsRunOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
void RunOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);
// The run window that the group's operations (--send run, --run-panes...) then act on: a
// sheet that another group opened.
void AdoptRunSheet(HWND sheet);

}  // namespace kxdevhost
