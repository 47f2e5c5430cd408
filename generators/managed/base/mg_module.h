// The module whose resources the managed generator base loads: the generator DLL that links
// it (its DllMain sets it; a test program is its own), and kxgenshare's module for the texts
// and dialogs the generators share.
#pragma once

#include <windows.h>

#include <string>

namespace kxmg {

HMODULE Module();
void SetModule(HMODULE module);
// String `id` of the generator's module; empty when it has none.
std::wstring LoadText(UINT id);
// String `id` of kxgenshare's module (h_KXBaseGenInstance); empty when it has none.
std::wstring LoadShareText(UINT id);

}  // namespace kxmg
