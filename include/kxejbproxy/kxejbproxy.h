// kxejbproxy.dll's one export, as its callers (the EJB proxy project generator, kxdevhost)
// link it: by the decorated name _EJB_GenerateEJBProxy@20.
#pragma once

#include <windows.h>

// Inspects the home and remote interfaces (8-bit texts of the ANSI code page) and every
// class their signatures reach with the JDK's class-file tool, and writes one proxy source
// per class, the mapping structure source, the list file and, when something failed, the
// error file into the current folder. The class path (null: no class path option), the
// name prefix (null: none) and the home interface (null: the remote interface's name and
// "Home") may be null. 1 with the list file's name "ejbproxies.txt" in `listFile` (15 bytes
// or more); 0 when either interface could not be inspected (`listFile` untouched).
//
// The export table names it by its decorated name "_EJB_GenerateEJBProxy@20", so a caller's
// reference is to that import symbol (the DLL's own definition does not include this).
extern "C" int WINAPI EJB_GenerateEJBProxy(const char* classPath, const char* namePrefix, const char* remoteInterface,
                                           const char* homeInterface,
                                           char* listFile) __asm__("__EJB_GenerateEJBProxy@20");
