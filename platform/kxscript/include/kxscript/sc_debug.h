// The script library's services for debuggers: breakpoint locations and the names shown
// for call-stack frames. Texts are in the run-time session's pool.
#pragma once

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
#define SC_EXTERN_C extern "C"
#else
#define SC_EXTERN_C
#endif

#ifdef KXSCRIPT_BUILD
#define SCAPI SC_EXTERN_C __declspec(dllexport)
#else
#define SCAPI SC_EXTERN_C __declspec(dllimport)
#endif

typedef struct RtSession RtSession;

// A location "CLASS.ROUTINE" (any letter case, blanks around the parts ignored): the
// class handle and the routine's script id; `error` 1 when the text names no class or
// no routine with a body of it (handle and id then 0).
SCAPI void ScParseLocation(const wchar_t* text, uint32_t* classHandle, uint32_t* scriptId, int* error,
                           RtSession* session);
// The frame's object name: the class name. Kept in `*cache` (a pool text the caller
// frees with RtSessionFree); null when the class is unknown.
SCAPI const wchar_t* ScFrameObjectName(uint32_t classHandle, uint32_t scriptId, int32_t line, wchar_t** cache,
                                       RtSession* session);
// The frame's script name: "ROUTINE(TYPE, TYPE)" with the arguments' type names.
SCAPI const wchar_t* ScFrameScriptName(uint32_t classHandle, uint32_t scriptId, wchar_t** cache, RtSession* session);
// How often the names were made, for callers that cache them.
SCAPI uint32_t ScNameRequests(void);
