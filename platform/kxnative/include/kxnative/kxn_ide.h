// The interface of the native toolchain modules (compiler, librarian, linker, resource
// compiler): six entry points bound by name, a table of six message callbacks the caller
// hands in, the start-up record and the message record. Also the mask with which the
// header module (kxprecomp.dll) is scrambled: every 32-bit word of it, and the last partial
// word, is combined with the mask by exclusive or.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KXN_PRECOMP_MASK 0x5A3C96E1u

// Flag bits of a message record.
#define KXN_MESSAGE_FILE 0x2  // it names a file
#define KXN_MESSAGE_LINE 0x4  // it names a line

// Kinds of the get-information callback.
#define KXN_INFO_SOURCE 1
#define KXN_INFO_OBJECT 2

// The buffer a get-information answer is written into, its terminator included.
#define KXN_INFO_BYTES 300

typedef struct KXN_MessageRecord {
  uint16_t kind;  // 1: an error
  uint16_t flags;
  const char* text;  // the message, ANSI code page
  const char* file;
  int32_t line;
  int32_t number;  // the message number
} KXN_MessageRecord;

typedef int(__stdcall* KXN_PrintMessageFn)(uint32_t handle, const char* text);
typedef void(__stdcall* KXN_PrintTextFn)(uint32_t handle, const char* text);
typedef int(__stdcall* KXN_PrintRecordFn)(uint32_t handle, const KXN_MessageRecord* record);
typedef int(__stdcall* KXN_GetInfoFn)(uint32_t handle, int kind, int parameter, char* out);
typedef int(__stdcall* KXN_PrintRememberFn)(uint32_t handle, const char* text);

typedef struct KXN_Callbacks {
  void* unused;                       // 1: none
  KXN_PrintMessageFn printMessage;    // 2
  KXN_PrintTextFn printText;          // 3
  KXN_PrintRecordFn printRecord;      // 4
  KXN_GetInfoFn getInfo;              // 5
  KXN_PrintRememberFn printRemember;  // 6
} KXN_Callbacks;

typedef struct KXN_StartInfo {
  uint32_t version;  // 4
  uint8_t flags[4];
} KXN_StartInfo;

typedef uint32_t(__stdcall* KXN_GetVersionFn)(void);
typedef uint16_t(__stdcall* KXN_InitFn)(uint32_t reserved, const KXN_Callbacks* callbacks, uint32_t* handle);
typedef void(__stdcall* KXN_PassInitInfoFn)(uint32_t handle, const KXN_StartInfo* info);
typedef uint16_t(__stdcall* KXN_RunFn)(uint32_t handle, const char* command, uint16_t* fatal);
typedef void(__stdcall* KXN_FiniFn)(uint32_t handle);
typedef void(__stdcall* KXN_FreeHeapFn)(void);

// The system-function module (kxsysfunc.dll): CreateSysFuncInterface(kind) gives an
// interface of explicit slots; kind 1 the file-text interface, kind 0 the transform.
#define KXN_SYSFUNC_TRANSFORM 0
#define KXN_SYSFUNC_FILE_TEXT 1

struct KXN_SysFunc;
typedef struct KXN_SysFuncSlots {
  void(__stdcall* release)(struct KXN_SysFunc* self);
  // File text: reads the whole file into a buffer the interface owns (valid until the next
  // call or the release): 1, or 0. Writes `count` bytes as the whole file: 1, or 0.
  int(__stdcall* readFile)(struct KXN_SysFunc* self, const wchar_t* path, char** bytes, uint32_t* count);
  int(__stdcall* writeFile)(struct KXN_SysFunc* self, const wchar_t* path, const char* bytes, uint32_t count);
  // Transform: `count` characters of `in` into `out` (the same count): 1, or 0.
  int(__stdcall* transform)(struct KXN_SysFunc* self, const wchar_t* in, wchar_t* out, uint32_t count);
} KXN_SysFuncSlots;
typedef struct KXN_SysFunc {
  const KXN_SysFuncSlots* slots;
} KXN_SysFunc;
typedef KXN_SysFunc*(__stdcall* KXN_CreateSysFuncFn)(int kind);

#ifdef __cplusplus
}
#endif
