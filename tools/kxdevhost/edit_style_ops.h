// kxdevhost's column edit style operations (edit_style_ops.cpp): a column of the last
// painter's report described into its edit style record and written back as a modify text,
// and the edit style dialog over that record, through gvdesign.dll's exports.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --edit-style, and --dlg editstyle.
bool IsEditStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void EditStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
