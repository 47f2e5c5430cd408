// --as-host NAME.exe: the process looks as if it ran in the host program NAME.exe to
// whatever asks Windows for a module of that image name (the support library's host
// tests). An empty module beside the program (kxemptymodule.dll, built with the tests) is
// copied as NAME.exe into a folder of this run below the temporary folder and loaded;
// for "qendra.exe" the Qendra host's service library (its stand-in qndev.dll beside the
// program) is loaded too. It takes effect before the IDE context is made.
#pragma once

#include <string>

namespace kxdevhost {

// Loads the module: false with a message on stderr for a name that is no plain "*.exe"
// file name or when the module cannot be made or loaded.
bool LoadAsHost(const std::wstring& image);

}  // namespace kxdevhost
