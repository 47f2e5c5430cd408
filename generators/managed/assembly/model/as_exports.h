// The information exports of kxasmgen (ordinals 201-206 and 300-305): plain functions on
// model handles, and script-callable functions in the run-time's convention (a call context
// and an argument count; they return 1 to the run-time).
#pragma once

#include <stdint.h>

#include "kxruntime/rt_call.h"

extern "C" {
uint32_t __stdcall HelperInitNVOsInfoFunc();                                      // 201
void __stdcall HelperUnInitNVOsInfoFunc(uint32_t root);                           // 202
uint32_t __stdcall HelperGetKXLHandle(uint32_t root, int32_t index);              // 203
uint32_t __stdcall HelperGetNVOHandle(uint32_t library, int32_t index);           // 204
uint32_t __stdcall HelperGetFuncHandle(uint32_t object, int32_t index);           // 205
int32_t __stdcall HelperGetKXLCount(uint32_t root);                               // 206
int __stdcall helper_get_kxl_info(RtCallContext* call, int count);                // 300
int __stdcall helper_get_nvo_info(RtCallContext* call, int count);                // 301
int __stdcall helper_get_func_info(RtCallContext* call, int count);               // 302
int __stdcall helper_get_project_default_values(RtCallContext* call, int count);  // 303
int __stdcall helper_get_dlls(RtCallContext* call, int count);                    // 304
int __stdcall helper_init_target_nvos_info_func(RtCallContext* call, int count);  // 305
}
