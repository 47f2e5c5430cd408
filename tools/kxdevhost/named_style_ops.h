// kxdevhost's named edit style operations (named_style_ops.cpp): the edit style dialog in
// catalogue mode on the current connection, through gvdesign.dll's exports.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) is an operation of the group: --style-catalogue.
bool IsNamedStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void NamedStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
