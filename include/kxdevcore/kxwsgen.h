// What the development core needs of the managed web-service generator (kxwsgen): its
// decision whether a script of a class can be published as a web-service method. The
// development core loads the module by its full path in its own folder and finds the
// function by name.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxruntime/rt_meta.h"
#include "kxsystem.h"

// (IDE context, class handle, script index, the prototype's event and external flags,
// its argument records and count, its return type text, out flag) -> nonzero in the low
// byte when the script can be a web-service method. The argument records are read while
// it runs. The out flag is cleared first and may be set for some return types.
typedef unsigned char(__cdecl* KxCanDeployAsWebMethodFn)(SyIdeContext* context, uint32_t classHandle, uint32_t script,
                                                         int isEvent, int isExternal, const RtPrototypeArg* args,
                                                         uint32_t count, const wchar_t* returnType, int* flag);
#define KX_WSGEN_MODULE L"kxwsgen.dll"
#define KX_WSGEN_CAN_DEPLOY "helper_CanFunctionDeployAsWebServiceMethod"
