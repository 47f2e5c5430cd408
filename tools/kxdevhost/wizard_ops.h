// kxdevhost's new-report group (wizard_ops.cpp): the default clauses of a presentation
// style and the IDE's report-generation defaults.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name is an operation of the group.
bool IsWizardOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void WizardOperation(const std::vector<std::wstring>& args, size_t& next);
// --wizard colors CLASS (wizard_colors_ops.cpp).
void WizardColors(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
