// kxdevhost's nested report arguments page of the report painter (nested_arguments_ops.cpp),
// found by name in gvdesign.dll.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are --dlg nest-args OBJECT.
bool IsNestedArgumentsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void NestedArgumentsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
