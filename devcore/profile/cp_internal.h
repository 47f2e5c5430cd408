// What the CP_ layer's files share.
#pragma once

#include <stddef.h>

#include "kxdevcore/kxdevcore_cp.h"

namespace kxdv {

// A zeroed text block of `characters` and a terminator (GlobalAlloc), or null.
wchar_t* CpAllocText(size_t characters);
void CpFreeText(const wchar_t* text);
// Shows "GlobalAllocPtr Failed, Serious Error" ("System Error"); null.
wchar_t* CpAllocFailed();

}  // namespace kxdv
