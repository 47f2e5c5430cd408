// The module that holds the report painter's resources and window classes: gvdesign.dll in
// the product, the test program when the tests link the painter statically.
#pragma once
#include <windows.h>

namespace kxgvd {

// The module handle resources load from and window classes register under.
HINSTANCE Module();
// Set once at process attach.
void SetModule(HINSTANCE module);
// While held, creating and changing gobs invalidates nothing of the window; letting go
// invalidates the whole client once (a load of many gobs pays one invalidation).
void HoldInvalidation(HWND canvas, bool hold);

}  // namespace kxgvd
