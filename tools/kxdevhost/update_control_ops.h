// kxdevhost's operation on a report control's update properties (update_control_ops.cpp):
// gvdesign.dll's pgvUpdate over a hidden report control built from a source file.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) is an operation of the group: --update-control.
bool IsUpdateControlOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void UpdateControlOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
