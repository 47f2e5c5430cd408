// kxdevhost's property type group (ptype_ops.cpp): the property types of the open
// painter's controls through gvdesign.dll's exports.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation of the group.
bool IsPropertyTypeOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void PropertyTypeOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
