// Run-time sessions: the unit every compile and run belongs to.
//
// A session has a pool (the caller's, or one of its own) and a sub-pool of it for the
// texts it hands out, a trace channel, a mode, the library list and current
// application, the class table of its class groups, a compiler slot where the
// compiler context registers itself, and a reason word that explains the last failure
// of a source read. The current session is per thread; creating a session makes it
// current, destroying it clears that.
#pragma once

#include "kxruntime/rt_base.h"

// Session modes: 2 running, 3 compiling, 5 ready for the development environment (the
// mode a compiler context is created in). A new session is in mode 2.
#define RT_MODE_RUN 2
#define RT_MODE_COMPILE 3
#define RT_MODE_DEVELOP 5

// Reason words.
#define RT_REASON_NONE 0
#define RT_REASON_READ 3  // the object's source could not be read
#define RT_REASON_SCAN 4  // the object's source could not be split into blocks

// A new session, made current on the calling thread. `trace`: the channel to trace to
// (null: the session makes its own). `pool`: the pool to live in (null: the session
// makes and owns one). `typedefLibrary`: the library the system type definitions come
// from (null: kxruntime.dll). Null when memory is exhausted.
RTAPI RtSession* RtSessionCreate(KcTraceChannel* trace, KCPOOL pool, const wchar_t* typedefLibrary);
// Frees the session, its class groups and (when it made them) its pool and trace
// channel. Null is ignored. A compiler context must be terminated before.
RTAPI void RtSessionDestroy(RtSession* session);
RTAPI void RtDestroySession(RtSession* session);

RTAPI RtSession* RtGetCurrentSession(void);
// Makes `session` (null for none) current on the calling thread; returns the one before.
RTAPI RtSession* RtSetCurrentSession(RtSession* session);

// The previous mode; an unknown mode is refused (mode unchanged, result -1).
RTAPI int RtSetSessionMode(RtSession* session, int mode);
RTAPI int RtGetSessionMode(RtSession* session);

// The session's flag word, kept for the session's hosts (the report painter's second
// embedded-host mode sets 0x2). The set sets and clears the given bits and answers the word
// as it was; both answer 0 without a session.
#define RT_SESSION_EMBEDDED_PAINTER 0x2u
RTAPI uint32_t RtSetSessionFlags(RtSession* session, uint32_t set, uint32_t clear);
RTAPI uint32_t RtGetSessionFlags(RtSession* session);

RTAPI KCPOOL RtSessionPool(RtSession* session);
RTAPI KCSUBPOOL RtSessionSubPool(RtSession* session);
RTAPI KcTraceChannel* RtSessionTrace(RtSession* session);
// The run-time library of the session's type definitions ("" for the default).
RTAPI const wchar_t* RtSessionLibraryName(RtSession* session);

// The compiler slot: the compiler context registered with the session (null when none).
RTAPI void* RtGetSessionCompiler(RtSession* session);
RTAPI void RtSetSessionCompiler(RtSession* session, void* compiler);

// Builds of the session's application (the record is kxnativebuild.h's). A machine-code
// record (word 2 set) builds through the registered compiler context's native build, the
// session's groups in order being the compile list: 1 when built, else 0 with the link
// errors. A p-code record answers 0 with the link error "p-code executables are not
// built". The link errors of the session's last build: their count, and the texts in
// `texts` (valid until the next build or call).
struct KX_ExeBuildRecord;
RTAPI int RtBuildExecutable(RtSession* session, struct KX_ExeBuildRecord* record, uint32_t flags,
                            const wchar_t* manifest);
RTAPI int RtBuildDynamicLibrary(RtSession* session, struct KX_ExeBuildRecord* record);
RTAPI uint32_t RtGetLinkErrors(RtSession* session, const wchar_t* const** texts);

RTAPI uint32_t RtGetReason(RtSession* session);
RTAPI void RtSetReason(RtSession* session, uint32_t reason);

// Resets the session's compile state (the routine-scope declarations of the last
// compile), counted by RtCompilerResetCount.
RTAPI void RtCompilerReset(RtSession* session);
RTAPI uint32_t RtCompilerResetCount(RtSession* session);
// Ends whatever the session was running for a compile.
RTAPI void RtStopRunning(RtSession* session);

// Library list (copied) and current application. RtGetLibraryList gives a copy of the
// paths in the session's pool, freed with RtSessionFree; null when the list is empty.
RTAPI int RtSetLibraryList(RtSession* session, const wchar_t* const* paths, int count);
RTAPI wchar_t** RtGetLibraryList(RtSession* session, int* count);
RTAPI void RtSessionFree(RtSession* session, void* block);
// The generators' session calls. RtCreateSession makes a session over the caller's pool
// (null: one of its own) with the library list (`count` paths, copied): the session, made
// current, and *ok 1; null and *ok 0 when it cannot be made or the list is refused (a null
// path). The words `reserved1`..`reserved4` are not used (callers pass 0).
RTAPI RtSession* RtCreateSession(void* reserved1, void* reserved2, const wchar_t* const* paths, int count, KCPOOL pool,
                                 void* reserved3, void* reserved4, int* ok);
// Makes the session current on the calling thread and refreshes it: 1, 0 without a session.
RTAPI int RtPrepareSession(RtSession* session);
// Forgets what the session read of its libraries' sources (the declared ancestry), so that
// class lists read after it see the libraries as they are now. Null is ignored.
RTAPI void RtSessionRefresh(RtSession* session);

// Consolidates the objects of the libraries for a deployment. `modes[i]` says what library
// `libraries[i]` gives:
//   0  its objects, into a library beside it (its path with the last letter made "d":
//      "app.kxl" gives "app.kxd"); a library whose path ends in "d" already is left as it is;
//   1, 2  into `path`: the classes named in `classes` that it holds (none named: all its
//      objects) and the objects of mode 1 and 2 libraries their sources name;
//   3  into `path`: every entry of the library;
//   4  into `path`: all its objects.
// An object is its compiled entry ("NAME.udo", ...) and its source entry ("NAME.sru", ...),
// those of them the library holds; of two objects of one name the first library's is taken.
// With `resource` (a text file naming one file a line, relative to its folder) each file
// goes into `path` as an entry of its file name, and the entry "resources.kxr" lists those
// names, each followed by a line feed (UTF-16 without a byte-order mark); a resource file of
// that name is refused. `path` (replaced when it is a library) is
// needed when a library has mode 1 to 4. The libraries written: their paths in *written (one
// block freed with RtSessionFree; null for none) and their number in *writtenCount. 1 when
// every library was written; else 0 with the reason in *message (valid until the thread's
// next call; "" on success) and no half-written `path` left behind.
RTAPI int RtBuildRuntimeLibrary(RtSession* session, const wchar_t* path, int libraryCount,
                                const wchar_t* const* libraries, const int* modes, int classCount,
                                const wchar_t* const* classes, const wchar_t* resource, wchar_t*** written,
                                int* writtenCount, const wchar_t** message);
RTAPI int RtSetDefaultApplication(RtSession* session, const wchar_t* library, const wchar_t* application);
RTAPI const wchar_t* RtGetDefaultApplication(RtSession* session);
// The library of the default application ("" when none is set).
RTAPI const wchar_t* RtGetDefaultLibrary(RtSession* session);
// The number of objects open in painters on the session (0 for none); a library list
// is not changed while it is above 0.
RTAPI int RtSessionIsBusy(RtSession* session);
RTAPI void RtSetSessionBusy(RtSession* session, int count);
// A strict session takes no unknown type silently, not even while types are first made.
RTAPI void RtSetSessionStrict(RtSession* session, int strict);
RTAPI int RtSessionStrict(RtSession* session);

// Execution objects: what a host's run of the session's objects works from (the report
// painter's OLE objects, a tool's session): the session, the host's pool and the libraries
// the run goes over. RtAttachSessionHeap takes one from the session for `pool` (null: the
// session's pool); null without a session or memory. RtSetSessionLibraries gives it its
// libraries: the `count` paths (copied), or with none (null, 0) the session's library list
// as it stands; 1 done, 0 for no object, a pool other than the object's (null is the
// object's), a negative count, a missing path, or an object whose session is gone when the
// session's list is asked for (the object keeps its libraries). RtSessionObjectLibraries:
// their number and, in `paths` when given, the paths (valid until the next set or the
// release); -1 without an object. RtSessionObjectSession: the session, null once it was
// destroyed. RtReleaseSessionObject frees the object (before or after its session); null is
// ignored.
typedef struct RtSessionObject RtSessionObject;
RTAPI RtSessionObject* RtAttachSessionHeap(RtSession* session, KCPOOL pool);
RTAPI int RtSetSessionLibraries(RtSessionObject* object, KCPOOL pool, const wchar_t* const* paths, int count);
RTAPI int RtSessionObjectLibraries(RtSessionObject* object, const wchar_t* const** paths);
RTAPI RtSession* RtSessionObjectSession(RtSessionObject* object);
RTAPI void RtReleaseSessionObject(RtSessionObject* object);

// The run-time's scope state that an expression evaluation saves and clears: the
// current scope and five working words.
typedef struct RtScopeState {
  void* scope;
  uintptr_t words[5];
} RtScopeState;
RTAPI void RtGetScopeState(RtSession* session, RtScopeState* state);
RTAPI void RtSetScopeState(RtSession* session, const RtScopeState* state);
