// kxdevhost's operations on the painter's columns and control list views
// (views55_ops.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is one of the group's operations.
bool IsViews55Operation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void Views55Operation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);
// The report control window of the painter view ID ("GVCS", "GVDA"), or null: what
// --send grid:ID and --describe grid:ID reach.
HWND Views55Grid(const std::wstring& id);

}  // namespace kxdevhost
