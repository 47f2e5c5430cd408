// kxlibrary's own module instance (its string table and dialog templates).
#pragma once

#include <windows.h>

HMODULE PL_LibraryModule();
