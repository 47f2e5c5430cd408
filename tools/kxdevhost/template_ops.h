// kxdevhost's export-template group (template_ops.cpp): the XML template document of the
// last painter opened, over gvdesign's template exports.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name (with the word after it) is an operation of the group.
bool IsTemplateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void TemplateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
