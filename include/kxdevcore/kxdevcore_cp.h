// kxdevcore's CP_ functions: one process-wide Tilvar session behind plain calls, and
// utilities over exported source text (wide strings). Ordinals 301-308 and 331-342
// (module/kxdevcore.def). Texts the functions hand out are GlobalAlloc blocks, freed with
// CP_UnloadObject; CP_ReplaceName and CP_StripComments free the text they are given
// (which must be such a block) when they answer a new one. Errors are shown in message
// boxes; Tilvar results are its 16-bit codes.
#pragma once

#include "kxdevcore/kxdevcore.h"

// The message arrays of CP_ImportObject, CP_Rebuild and CP_GetObjectHierarchy: at most
// CP_MAX_MESSAGES texts of CP_MESSAGE_CHARS - 1 characters.
#define CP_MAX_MESSAGES 10
#define CP_MESSAGE_CHARS 256
typedef wchar_t CP_MessageText[CP_MESSAGE_CHARS];

// ---- Tilvar layer.

KXDVAPI int CP_StartTilvar(void);  // 339
KXDVAPI int CP_StopTilvar(void);   // 340
// Records each library with the reader's single-byte test; nothing without kxlibdir.
KXDVAPI int CP_SetLibraryList(const wchar_t* const* paths, int count);  // 342
// The session's library list (a list set before: the session is made anew once) and
// current application.
KXDVAPI int CP_InitAppl(const wchar_t* const* paths, int count, const wchar_t* application,
                        const wchar_t* library);                                         // 332
KXDVAPI int CP_CreateLibrary(const wchar_t* name, const wchar_t* comment);               // 337
KXDVAPI wchar_t* CP_LoadObject(const wchar_t* library, const wchar_t* entry, int type);  // 333
KXDVAPI void CP_UnloadObject(wchar_t* text);                                             // 334
// On failure the compiler's messages (at most CP_MAX_MESSAGES) fill `messages`.
KXDVAPI int CP_ImportObject(const wchar_t* source, const wchar_t* library, const wchar_t* entry, int type,
                            const wchar_t* comment, CP_MessageText* messages);  // 336
// Type 1 incremental, else full.
KXDVAPI int CP_Rebuild(void* data, CP_MessageText* messages, int type);  // 341
// The ancestors' names, at most CP_MAX_MESSAGES; the rest of `names` is left as it is.
KXDVAPI int CP_GetObjectHierarchy(const wchar_t* library, const wchar_t* entry, int type, void* data,
                                  CP_MessageText* names);                    // 338
KXDVAPI int CP_TILVARDisplayError(int code);                                 // 331
KXDVAPI int CP_DisplayMessage(const wchar_t* text, const wchar_t* caption);  // 301
// The compile-error callback (standard call, a KXTILVAR_CompileError record).
KXDVAPI void __stdcall CP_CompErrorProc(void* record, void* data);  // 335

// ---- Source-text utilities.

KXDVAPI int CP_GetSourceSize(const wchar_t* text);  // 304
// At most 63999 characters and a terminator.
KXDVAPI void CP_GetSource(const wchar_t* text, wchar_t* buffer);  // 308
// The index of `pattern` at or after `start`, -1 when absent; case 0 lower-cases the text.
KXDVAPI int CP_FindGeneric(wchar_t* text, int start, const wchar_t* pattern, int unused, int caseSensitive);  // 307
// Null (the text kept) for a range outside the text.
KXDVAPI wchar_t* CP_ReplaceName(wchar_t* text, int position, int oldLength, const wchar_t* name);  // 305
KXDVAPI wchar_t* CP_StripComments(wchar_t* text);                                                  // 306
// The ancestor (256 characters) of "global type CLASS from ANCESTOR"; 0 when absent.
KXDVAPI int CP_GetClassName(const wchar_t* text, const wchar_t* className, wchar_t* ancestor, int unused);  // 303
// The position after the first unit from `start` holding `pattern`, or -1; `line` and
// `section` (256 characters each) get the unit and its section label. Mode 1 reads
// blank-separated words, any other mode lines.
KXDVAPI int CP_GetSourceContext(wchar_t* text, int resume, int start, const wchar_t* pattern, wchar_t* line,
                                wchar_t* section, int length, int caseSensitive, int mode);  // 302
