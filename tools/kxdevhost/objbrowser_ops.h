// kxdevhost's --objbrowser operations: kxlibrary's object browser window
// (objbrowser_ops.cpp lists them).
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Runs one operation with its arguments from args[next]; `next` moves past them.
void ObjectBrowserOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
