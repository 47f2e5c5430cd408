// kxdevhost --ejbproxy CLASSPATH|- PREFIX|- REMOTE HOME|-: calls kxejbproxy's export
// EJB_GenerateEJBProxy in the current folder (see --cwd) with the texts in the ANSI code page
// ("-" passes null) and prints its result and the list file buffer: "1 ejbproxies.txt", or
// "0 untouched" when the export left the buffer alone.
#pragma once

#include <string>

namespace kxdevhost {

// Null for "-".
void EjbProxyOperation(const std::wstring* classPath, const std::wstring* prefix, const std::wstring& remote,
                       const std::wstring* home);

}  // namespace kxdevhost
