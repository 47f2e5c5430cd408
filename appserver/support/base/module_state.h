// The module kxsrvsupport runs as: its handle (whose strings and dialogs the library loads),
// the table of libraries it loaded itself (freed at unload), the tests by which it knows
// its host program, and the one way to the host's services.
#pragma once

#include <windows.h>

#include <string>

namespace kxsrv {

// Set by DllMain at process attach.
void SetModule(HMODULE module);
// The module set, else the one this code was linked into (a unit test's program).
HMODULE ThisModule();

// Appends a library this module loaded itself to the table freed at process detach (room
// for 32): false when the table is full or the handle null.
bool AppendLoadedLibrary(HMODULE library);
// Frees the table's libraries, the last appended first; the table is empty after.
void FreeLoadedLibraries();
// How many libraries the table holds.
int LoadedLibraryCount();

// The host tests: 1 when a module of that image name is loaded in the process (nothing is
// loaded by asking). Qendra: "qendra.exe"; Brenmoor: "brenmoor.exe"; Kx: neither of those
// two; Designer: "gvstudio120.exe" or "devenv.exe"; Eclipse: "eclipse.exe" or "javaw.exe";
// Devenv: "devenv.exe".
int IsQendraHost();
int IsBrenmoorHost();
int IsKxHost();
int IsDesignerHost();
int IsEclipseHost();
int IsDevenvHost();

// A service of the host by interface id: under Qendra through qndev's QNDEV_GetInterface,
// elsewhere through the context of the loaded kxsystem.dll (KX_GetContext, its lookup).
// E_FAIL when the module or its function is not there; nothing is ever loaded.
HRESULT GetHostInterface(REFIID iid, void** object);

// A message box through the loaded kxsystem.dll (whose host hears and answers it), else
// kxcommon's (quiet-aware) box: the button pressed.
int HostMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// String `id` of the module's string table, empty when it has none.
std::wstring Text(UINT id);
// String `id` used as a printf format (at most 4096 characters).
std::wstring Format(UINT id, ...);

}  // namespace kxsrv
