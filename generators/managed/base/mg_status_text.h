// A generator's status summary handed to the IDE: the text passes through a temporary file
// of the system's temporary folder (prefix "kxw") and is read back into a string object.
#pragma once

#include <windows.h>

#include <string>

#include "kxdevcore/kxgenerator.h"

namespace kxmg {

// 0 with the text read back in *out (one reference); KX_GEN_FAIL when the file cannot be
// made, written or the string object made. The file is removed in every case.
HRESULT StatusTextThroughFile(const std::wstring& text, KXIString** out);

}  // namespace kxmg
