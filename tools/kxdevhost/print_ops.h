// kxdevhost's printing and window group (print_ops.cpp): the file print jobs write to, a
// library entry's definition printed on the default printer, and a window of any class as
// a child of the host window whose commands are printed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation of the group.
bool IsPrintOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void PrintOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);
// The window `--window` made, or null.
HWND TestWindow();

}  // namespace kxdevhost
