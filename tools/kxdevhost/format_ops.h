// kxdevhost's display format operations (format_ops.cpp): the report painter's format dialog
// and its stored-format exports, found by name in gvdesign.dll.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --shformat, and --dlg format.
bool IsFormatOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void FormatOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
