// kxdevhost's report painter saves (save_ops.cpp).
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation of the group.
bool IsSaveOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void SaveOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
