// kxdevhost's --tbrowser and --lbrowser operations: kxlibrary's tree and list browsers in
// host windows of their own (browser_ops.cpp lists the operations).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

bool IsBrowserOperation(const std::wstring& name);
// Runs it with its arguments from args[next]; `next` moves past them.
void BrowserOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);
// Makes a browser shown elsewhere (a library painter's view) the current tree or list
// browser of --tbrowser or --lbrowser (until another is adopted); it is not closed here.
// The IDE's services the browsers ask of the host (publisher, image service, idle
// manager), made once when the host has none.
void EnsureBrowserServices();
void AdoptBrowser(IUnknown* browser, bool list);
// Closes the browsers and their host windows.
void BrowserShutdown();

}  // namespace kxdevhost
