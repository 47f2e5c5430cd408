// The module whose resources (strings, dialogs, icons, the header texts) the COM generator
// loads: kxcomgen.dll itself, or the test program that links its core.
#pragma once

#include <windows.h>

namespace kxcom {

HINSTANCE Module();
void SetModule(HINSTANCE instance);

}  // namespace kxcom
