// kxdevhost's input group (input_ops.cpp): mouse and key messages to the painter's canvas.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

bool IsInputOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void InputOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
