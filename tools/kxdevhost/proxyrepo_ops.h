// kxdevhost's --proxyrepo group: the proxy generator's repository-browsing exports
// (kxproxygen.dll), one export an operation, its answer on one line; and the line the host
// prints for a remote-debug request an application-server generator hands the frame.
#pragma once

#include <string>
#include <vector>

#include "kxsystem.h"

namespace kxdevhost {

// --proxyrepo OPERATION ARGS...; `next` moves past them.
void ProxyRepoOperation(const std::vector<std::wstring>& args, size_t& next);

// "debugreq HOST PORT USER ***|- PROFILE|- APP|ARGS|START PKG/COMP;...|-": the password
// shown as *** when there is one, "-" for an empty one, no profile or no entry.
std::wstring DebugRequestLine(const SyDebugRequest* request);

// "request APP|ARGS|START|NAME|KIND" of a web-service generator's run request (managed_gen_ops.cpp).
std::wstring RunRequestLine(const SyRunRequest* request);
}  // namespace kxdevhost
