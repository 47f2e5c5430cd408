// kxdevhost's --objbrowser and --kbrowser operations: kxlibrary's object browser window and
// its Korlang branch of a host's tree view (objbrowser_ops.cpp lists them).
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Runs one operation with its arguments from args[next]; `next` moves past them.
void ObjectBrowserOperation(const std::vector<std::wstring>& args, size_t& next);
// The --kbrowser operations: the Korlang branch in a host window's tree view.
void KorlangBrowserOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
