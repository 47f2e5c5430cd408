// What the development core needs of the managed web-service generator (kxwsgen): its
// decision whether a script of a class can be published as a web-service method. The
// development core loads the module by its full path in its own folder and finds the
// function by name.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxruntime/rt_meta.h"
#include "kxsystem.h"

// (IDE context, class handle, script id, then the outputs of the run-time's prototype
// query: access, outside library name (null for a scripted function), argument records and
// count, return type text; out flag) -> 1 when the script can be a web-service method, 0
// when not. The argument records are read while it runs. The flag receives 1 when the
// function was accepted with a return type of any (target kind 9), else 0.
typedef int(__cdecl* KxCanDeployAsWebMethodFn)(SyIdeContext* context, uint32_t classHandle, uint32_t script,
                                               int32_t access, const wchar_t* externalLibrary,
                                               const RtPrototypeArg* args, uint32_t count, const wchar_t* returnType,
                                               uint8_t* flag);
#define KX_WSGEN_MODULE L"kxwsgen.dll"
#define KX_WSGEN_CAN_DEPLOY "helper_CanFunctionDeployAsWebServiceMethod"

// The information exports over a model of the target's objects (kxwsgen.dll, by name). A
// handle is a record's address as a 32-bit value, valid until HelperUnInitNVOsInfoFunc
// frees its model; indexes are from 0 and not checked against the counts.
typedef uint32_t(__stdcall* KxWsInitModelFn)(void);                        // HelperInitNVOsInfoFunc
typedef void(__stdcall* KxWsFreeModelFn)(uint32_t root);                   // HelperUnInitNVOsInfoFunc
typedef uint32_t(__stdcall* KxWsChildFn)(uint32_t parent, int32_t index);  // HelperGet{KXL,NVO,Func}Handle
typedef int32_t(__stdcall* KxWsCountFn)(uint32_t root);                    // HelperGetKXLCount
// The script-callable getters (helper_get_kxl_info, helper_get_nvo_info,
// helper_get_func_info, helper_get_project_default_values, helper_init_target_nvos_info_func,
// helper_get_dlls): a call context of the run-time and the argument count; 1.
typedef int(__stdcall* KxWsScriptFn)(struct RtCallContext* call, int count);
// An object's web-service name and target namespace, each cut to its room (the terminator
// counted): HelperGetNVOServiceNames.
typedef void(__stdcall* KxWsServiceNamesFn)(uint32_t object, wchar_t* name, int nameRoom, wchar_t* space,
                                            int spaceRoom);
// A function's message name (cut to its room), its selected and needs-binding flags:
// HelperGetFuncSettings.
typedef void(__stdcall* KxWsFuncSettingsFn)(uint32_t function, wchar_t* message, int room, int* selected,
                                            int* needsBinding);
