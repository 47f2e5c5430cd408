// kxruntime: our own layer in place of the product's virtual machine. It owns the
// run-time sessions, the class model the compiler fills (class groups, their class
// entries and source texts), the system type definitions and the debugger's frames.
//
// Common declarations: the export macro and the record types every area names.
// Records are opaque unless a header shows their fields. A session is used by one
// thread at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_trace.h"

#ifdef __cplusplus
#define RT_EXTERN_C extern "C"
#else
#define RT_EXTERN_C
#endif

#ifdef KXRUNTIME_BUILD
#define RTAPI RT_EXTERN_C __declspec(dllexport)
#else
#define RTAPI RT_EXTERN_C __declspec(dllimport)
#endif

typedef struct RtSession RtSession;
typedef struct RtClassGroup RtClassGroup;

// "Not found" answers: a variable or script, and a type or group entry.
#define RT_NO_INDEX 0xFFFF
#define RT_NO_ENTRY 0xC000
// A group id that names no group.
#define RT_NO_GROUP 0xFFFF
