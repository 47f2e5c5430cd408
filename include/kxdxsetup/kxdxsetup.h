// kxdxsetup.dll: installs the DirectX run time kxchart3d needs. Its one export, an
// undecorated __stdcall name, is bound by name by the graph engine.
#pragma once

#include <windows.h>

extern "C" {
// Asks the user whether to install DirectX; on yes runs dxre\dxsetup.exe from this library's
// folder, waits for it to end and asks the user to restart. Answers the last box's result
// (IDNO when declined). A quiet process (KX_QUIET=1) is never offered the installation.
int __stdcall KXDXSETUP_DirectXDoInstall();
}

typedef int(__stdcall* KXDXSETUP_PFN_DirectXDoInstall)();
