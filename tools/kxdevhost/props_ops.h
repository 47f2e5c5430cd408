// kxdevhost's --props group: a property list over the client of a frame window, driven
// through the development core's exports as an owner drives it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Writes one line of output (kxdevhost's writer).
void HostLine(const std::wstring& text);

// Runs the operation at args[next] and its arguments; `next` moves past them. Ends the
// program with 2 for a bad operation.
void PropsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

// Releases the list and its frame.
void PropsShutdown();

}  // namespace kxdevhost
