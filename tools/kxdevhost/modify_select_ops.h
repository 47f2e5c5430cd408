// kxdevhost's Modify SQL Select and Result Set Description dialogs (modify_select_ops.cpp):
// --dlg modify-select and --dlg newresult over the open painter, found by name in gvdesign.dll.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are --dlg modify-select or newresult.
bool IsModifySelectOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it (the watcher drives the dialog): the result, 1 merged or 0; "no painter" without one.
void ModifySelectOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
