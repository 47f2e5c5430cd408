// kxdevhost's editable-session group (session_ops.cpp): the painter's cache of property
// objects as the property list reaches it.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation of the group.
bool IsEditSessionOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void EditSessionOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
