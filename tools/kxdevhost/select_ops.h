// kxdevhost's SELECT operations (select_ops.cpp): a new statement verified and merged into
// the open painter's report through gvdesign's export.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) is an operation of the group: --merge-select.
bool IsSelectOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void SelectOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
