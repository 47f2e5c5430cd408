// kxruntime90: the run time of the earlier release as the conversion of libraries uses
// it, loaded by name and bound by name. Texts are single-byte in the process's code page;
// libraries are of the single-byte form. Every function takes null arguments without
// harm (an error or null result).
#pragma once

#include <windows.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KX90_Storage KX90_Storage;
typedef struct KX90_Session KX90_Session;
typedef struct KX90_Library KX90_Library;

// A directory record of the listing; the name is valid during the callback.
typedef struct KX90_EntryRecord {
  char comment[256];
  uint32_t time;  // seconds since 1970, UTC
  uint32_t size;  // the body's byte count
  const char* name;
} KX90_EntryRecord;
typedef int(__cdecl* KX90_ListProc)(const KX90_EntryRecord* record, void* data);

// One class of an ordered compile list: its source entry ("NAME.srX") and library.
typedef struct KX90_CompileItem {
  char* name;
  char* library;
} KX90_CompileItem;

#define KX90_MODE_READ 1
#define KX90_MODE_WRITE 3

typedef KX90_Storage*(__cdecl* kxstg_begin_allocflags_fn)(int flags, int size);
typedef void(__cdecl* kxstg_end_fn)(KX90_Storage* storage);
// A session over the libraries (copied); null without libraries.
typedef KX90_Session*(__cdecl* FN_RuntimeCreateMinimum_fn)(HMODULE module, const char* const* libraries, int count,
                                                           KX90_Storage* storage);
typedef void(__cdecl* FN_RuntimeDestroyMinimum_fn)(KX90_Session* session);
typedef void(__cdecl* rt_stop_run_fn)(KX90_Session* session);
typedef int(__cdecl* ob_set_mode_fn)(KX90_Session* session, int mode);
typedef int(__cdecl* ob_set_default_appl_fn)(KX90_Session* session, const char* library, const char* application);
// The source entries of the session's libraries, in list order and each library's
// directory order; *count pairs (0 and null for none).
typedef KX90_CompileItem*(__cdecl* ob_build_ordered_compile_list_fn)(KX90_Session* session, int mode, int* count);
typedef void(__cdecl* ob_free_ordered_compile_list_fn)(KX90_Session* session, KX90_CompileItem* list, int count);
typedef int(__cdecl* ob_compile_lib_typedefs_fn)(KX90_Session* session);
typedef KX90_Library*(__cdecl* LMI_OpenLibrary_fn)(KX90_Storage* storage, const char* path, int mode);
// 0, or nonzero when the file exists or cannot be made.
typedef int(__cdecl* LMI_CreateLibrary_fn)(KX90_Storage* storage, const char* path, const char* comment);
typedef int(__cdecl* LMI_CloseLibrary_fn)(KX90_Library* library);
typedef int(__cdecl* LMI_LibraryInformation_fn)(KX90_Library* library, char* comment, int size);
// The number of matching entries, or a negative error.
typedef int(__cdecl* LMI_ListEntriesExtended_fn)(KX90_Library* library, const char* pattern, KX90_ListProc callback,
                                                 void* data);
// Mode 1 reads, 3 writes (the description's comment and time; null: none and now).
typedef int(__cdecl* LMI_OpenEntry_fn)(KX90_Library* library, const char* name, int mode,
                                       const KX90_EntryRecord* description);
typedef int(__cdecl* LMI_CloseEntry_fn)(KX90_Library* library);
typedef int(__cdecl* LMI_ReadEntry_fn)(KX90_Library* library, void* buffer, uint32_t count);
typedef int(__cdecl* LMI_WriteEntry_fn)(KX90_Library* library, const void* data, uint32_t count);

#ifdef __cplusplus
}
#endif
