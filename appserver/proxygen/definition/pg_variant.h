// The proxy generator's two variants: the Harbex variant, whose texts name the server
// product, and the application-server variant, chosen by the class id the host hands it.
#pragma once

#include <windows.h>

namespace kxpg {

// True when `clsid` is the application-server variant's id.
bool IsServerVariant(const GUID& clsid);

}  // namespace kxpg
