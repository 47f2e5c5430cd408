// kxdevhost's web-service update methods (web_service_update_ops.cpp): --dlg ws-update.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// Whether args[next - 1] (the name) and what follows are the operation.
bool IsWebServiceUpdateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it: the "Web Services Update" sheet over the open painter's report, driven by the
// watcher; the sheet's answer ("no painter" without one).
void WebServiceUpdateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
