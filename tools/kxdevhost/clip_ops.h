// kxdevhost's clipboard and process group (clip_ops.cpp).
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Runs the operation with its arguments from args[next]; `next` moves past them.
void ClipOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
