// kxdevhost's groups over the development core's CP_ layer, migration and conversion.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// --cp OPERATION ARGS...
void CpOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
// --migrate OPERATION ARGS...
void MigrateOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
// --convert OPERATION ARGS...
void ConvertOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
