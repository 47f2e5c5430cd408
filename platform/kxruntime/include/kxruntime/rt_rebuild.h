// What an application rebuild asks of the run time: the compile list of the session's
// libraries, the object list of a round-based build, compiled entries reset before a
// compile, the session's rebuild flags and the libraries' migration marks.
#pragma once

#include "kxruntime/rt_base.h"

// One item of a compile list: the library path and the entry name (a source entry name
// ".sr" plus a type letter in a compile list, an object entry name in a build-object
// list). The texts live in the list's block.
typedef struct cm_compile_list_item {
  const wchar_t* library;
  const wchar_t* entry;
} cm_compile_list_item;

// Rebuild types.
#define CM_REBUILD_INCREMENTAL 0
#define CM_REBUILD_FULL 1
#define CM_REBUILD_MIGRATE 2

// The compile list of the session's application: every object source entry of every
// library of the library list, in list order and each library's directory order. Null
// (count 0) when there is none; *flags gets the stage flags 3. Freed with
// RtFreeGroupMemory.
RTAPI cm_compile_list_item* RtAllocGroupMemory(RtSession* session, int type, int* count, int* flags);
// The objects of a round-based build: the same walk, each item the object entry name of
// its source entry. Freed with RtFreeGroupMemory.
RTAPI cm_compile_list_item* RtListBuildObjects(RtSession* session, int* count);
RTAPI void RtFreeGroupMemory(RtSession* session, cm_compile_list_item* list, int count);
// A compile list of `count` (library, entry) pairs given as 2 * count texts, in one block
// of the session's pool freed with RtFreeGroupMemory: null (count 0) for none.
RTAPI cm_compile_list_item* RtMakeCompileList(RtSession* session, const wchar_t* const* texts, int count,
                                              int* outCount);
// The object extension of a source entry's type letter (".sr" and the letter): "apl",
// "gvo", "fun", "jjj", "men", "pip", "qry", "str", "udo", "win" or "xxy"; null for another.
RTAPI const wchar_t* RtObjectExtensionOfLetter(wchar_t letter);

// Deletes the compiled object entry of a library (a missing one is no fault), so that a
// compile that then fails leaves no stale object: 1, or 0 when the library cannot be
// written.
RTAPI int RtResetCompiledEntry(RtSession* session, const wchar_t* library, const wchar_t* entry);

// The session's rebuild flags.
#define RT_REBUILD_IN_PROGRESS 0x1
#define RT_REBUILD_ROUNDS 0x2
RTAPI void RtSetRebuildFlags(RtSession* session, uint32_t flags);
RTAPI uint32_t RtGetRebuildFlags(RtSession* session);

// The migration mark of the library list's entry `index` (a library that was of the older
// single-byte form when the rebuild began): 0 when unmarked or out of range.
RTAPI void RtSetLibraryMark(RtSession* session, int index, int mark);
RTAPI int RtGetLibraryMark(RtSession* session, int index);
