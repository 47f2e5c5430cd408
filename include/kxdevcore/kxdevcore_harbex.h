// What the development core expects of kxcompgen.dll, which it loads by name for one
// function: CreateHarbexInterfaceImplementation generates skeleton objects for an interface
// that exists on an application server, imports them into a library and compiles them.
#pragma once

#include <windows.h>

struct RtCallContext;

// (script call, kxcompgen's module, IDL module, interface, package, a fourth text, library path,
// host, login id, password, port, out message text freed with KcDelete) -> 0 on success, 1
// when the skeletons were imported but did not all compile, negative on a failure.
typedef int (*KXHarbexInterfaceImplementationFn)(RtCallContext* call, HMODULE module, const wchar_t* moduleName,
                                                 const wchar_t* interfaceName, const wchar_t* packageName,
                                                 const wchar_t* fourth, const wchar_t* library, const wchar_t* host,
                                                 const wchar_t* loginId, const wchar_t* password, int port,
                                                 wchar_t** message);
