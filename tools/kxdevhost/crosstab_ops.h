// kxdevhost's crosstab definition dialogs of the report painter (crosstab_ops.cpp), found by
// name in gvdesign.dll and run on the last painter opened.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are an operation of the group:
// --dlg crosstab [required], --dlg crosstab-wizard and --crosstab-record.
bool IsCrosstabOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void CrosstabOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
