// kxdevhost's rich-text group (richtext_ops.cpp): the rich-text host of the last painter
// opened on a rich-text report.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether the name (with the word after it) is an operation of the group.
bool IsRichTextOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them.
void RichTextOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
