// kxdevhost's expression editor operations (expression_ops.cpp): the report painter's
// Modify Expression and Function for Toolbar dialogs, found by name in gvdesign.dll.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --dlg expr and --dlg toolfunc.
bool IsExpressionOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void ExpressionOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
