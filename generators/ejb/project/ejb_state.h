// The module state of kxejbproject.dll: its instance handle and the factory's lock count.
#pragma once

#include <windows.h>

namespace kxejb {

void SetModule(HINSTANCE instance);
// The module the generator's resources come from (the test program's own in the unit tests).
HINSTANCE Module();

}  // namespace kxejb
