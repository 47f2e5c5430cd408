// kxdevhost's painter options sheet (options_ops.cpp), found by name in gvdesign.dll and run
// on the last painter opened.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are --dlg options.
bool IsOptionsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void OptionsOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
