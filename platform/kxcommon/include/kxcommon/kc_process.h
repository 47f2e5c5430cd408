// kxcommon: starting programs.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

// Starts the program of `commandLine` (the program, quoted when its path holds blanks, then
// its arguments) in `startFolder` (null or empty: the current folder), its main window shown
// as `show` says (an SW_ value). With `process` the caller gets the process handle (and
// closes it), else it is closed. 1 when the program was started, 0 when it was not (a null
// or empty command line, a missing program or folder); the program is not waited for.
KCAPI int KcProcessStart(const wchar_t* commandLine, const wchar_t* startFolder, int show, HANDLE* process);
