// kxdevhost's query governor operations (governor_ops.cpp): the governor record and dialog
// of gvdesign.dll, found by name.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --governor, and --dlg governor.
bool IsGovernorOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void GovernorOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
