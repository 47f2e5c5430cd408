// kxdebugclient.dll: the flat interface of one process-wide remote debug session for an
// outside debugger front end. Results are COM-style (E_FAIL without a current session)
// unless stated; pdbg_InitOcelinDebug answers 0 or -1 (system exception while
// connecting), -2 (the ORB did not start), -3 (debugging not enabled on the server),
// -4 (a broker call or the event listener failed), -5 (anything else).
//
// The session posts WM_COMMAND (low word of wParam 5609) to the window given to
// pdbg_StartOcelinDebug: lParam 1 a stop to process, 2 the instance list changed, 3 the
// current instance changed, 0x40000 | code a message of the server.
#pragma once

#include <windows.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One debugged instance as pdbg_GetInstanceInfo hands it out: the array comes from
// KcNew (free with KcDelete), the names from _wcsdup (free with free).
typedef struct KxDebugInstanceInfo {
  uint32_t id;
  uint32_t sequence;
  wchar_t* package;
  wchar_t* component;
  uint32_t state;  // 0 idle, 1 active, 2 stopped
} KxDebugInstanceInfo;

typedef int(__stdcall* pdbg_InitOcelinDebug_fn)(void* call, const wchar_t* host, uint32_t port, const wchar_t* user,
                                                const wchar_t* password, const wchar_t* listenerPort);
typedef HRESULT(__stdcall* pdbg_SetComponents_fn)(void* call, const wchar_t* const* packages,
                                                  const wchar_t* const* components, int count, wchar_t** message);
typedef HRESULT(__stdcall* pdbg_StartOcelinDebug_fn)(void* owner, HWND window);
typedef HRESULT(__stdcall* pdbg_Reserved_fn)(void* reserved);
typedef HRESULT(__stdcall* pdbg_NoArgument_fn)(void);
typedef HRESULT(__stdcall* pdbg_Number_fn)(uint32_t value);
typedef HRESULT(__stdcall* pdbg_GetCurrentContext_fn)(void* reserved, uint32_t* instance, const uint8_t** context);
typedef HRESULT(__stdcall* pdbg_GetInstanceInfo_fn)(KxDebugInstanceInfo** records, int* count, int* currentIndex);
typedef HRESULT(__stdcall* pdbg_GetCurrInstState_fn)(uint32_t* instance, uint32_t* state);
typedef HRESULT(__stdcall* pdbg_AdjustOcelinCallStack_fn)(int16_t frameIndex, int16_t* currentIndex);
typedef HRESULT(__stdcall* pd_RemoteSetStepLine_fn)(void* reserved, uint32_t line);
typedef HRESULT(__stdcall* pd_RemoteGetCallStack_fn)(void* session, void* list);

// The variable queries on the current instance. `records` receives the run-time's 74-byte
// variable records (kxruntime's RtDebugVariable) in one KcNew block; their names,
// message texts and value blocks (strings, 8-byte values, array bounds) are KcNew blocks
// too, all the caller's. Without a current instance: E_FAIL, null records, count 0.
typedef HRESULT(__stdcall* pdbg_GetOcelinVars_fn)(uint32_t scope, void** records, int* count);
typedef HRESULT(__stdcall* pdbg_LookupOcelinVar_fn)(const wchar_t* name, uint32_t scope, uint32_t* scopeCode,
                                                    void** records);
typedef HRESULT(__stdcall* pdbg_GetOcelinObjVar_fn)(uint32_t reference, void** records, int* count);
typedef HRESULT(__stdcall* pdbg_GetOcelinArrayInfo_fn)(uint32_t reference, void** records);
// A watch on the variable of a run-time variable record; a breakpoint removed by the stop
// code of its run-time stop record.
typedef HRESULT(__stdcall* pdbg_SetRemoteWatchpoint_fn)(const void* record, uint32_t watchId, uint32_t mode);
typedef HRESULT(__stdcall* pdbg_UnsetRemoteBreakpoint_fn)(void* session, const void* record);
// The location of a run-time stop record (kxruntime's RtStopRecord) sent to the server as a
// breakpoint, through the run-time session `session`.
typedef HRESULT(__stdcall* pdbg_SetRemoteBreakpoint_fn)(void* session, const void* record);
// The current instance's frames, innermost first, appended to a kxcommon list (KCLIST) as
// 14-byte entries of the session's pool (class handle, script id, line: RtFrameRecord).
typedef HRESULT(__stdcall* pdbg_GetOcelinCallStack_fn)(void* session, void* list);
// The current instance's frame location as a stop record of the session's pool.
typedef HRESULT(__stdcall* pdbg_GetOcelinCurrentStack_fn)(void* session, void** record);

#ifdef __cplusplus
}
#endif
