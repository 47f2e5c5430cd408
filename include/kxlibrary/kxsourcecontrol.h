// The source-control engine of kxlibrary: one object per open workspace that binds a
// registered MSSCCI provider, connects online or offline, runs the provider's
// operations on lists of files in batches, keeps the status of each file in a cache
// and refreshes statuses on a worker thread.
//
// Reach it through the exports by name (kxlibrary is loaded at run time):
// `KX_CreateSourceControl` makes the engine of the current workspace from its settings
// "Workspace\PATH\SourceControl" below the product's registry key (PATH the workspace
// file's full path with "/" for "\"); `KX_LaunchProcessSccQueue` runs a refresh queue
// on the calling thread (the IDE main window does it for message 0x45F).
//
// Source-control maps (".kxg" key files beside the file they describe) record which
// exported object files and libraries (a library map) or which folders (a web map)
// belong to source control; `GetSourceControlMap` hands out the engine's map of a file.
// The library painter's browser items reach the engine through IKX_LibraryPainterItem
// (`RegisterMapObjects`, a map's `AddObject` and `RemoveObject`); what the engine hands
// back to the IDE (a library chosen for files added from source control, a web target
// fetched from it) goes through IKX_SourceControlHost, which the host fills.
//
// Statuses are HRESULTs; the engine adds 0x80000000 status too old, 0x80000001 not in
// the status cache, 0x80000002 marked stale, 0x80000003 local file not created,
// 0x80000004 no provider session. Texts are UTF-16. No exception leaves an export.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"

#ifdef __cplusplus
inline constexpr IID IID_IKX_SourceControl = {
    0xDF567F30, 0x3477, 0x11D3, {0x9D, 0x63, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_SourceControlOperations = {
    0x6F7E5E30, 0x990A, 0x11D3, {0x9D, 0xA2, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_SourceControlProperties = {
    0xD1A20970, 0x88A8, 0x11D3, {0x9D, 0x8F, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_SourceControlMap = {
    0x6C21A0D0, 0x80A4, 0x11D3, {0x9D, 0x88, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_SourceControlMapEntry = {
    0x9E6FF670, 0x80A5, 0x11D3, {0x9D, 0x88, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_SourceControlMapKXEntry = {
    0xCD856A50, 0x81AF, 0x11D3, {0x9D, 0x8A, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
inline constexpr IID IID_IKX_LibraryPainterItem = {
    0x23D9B52F, 0xBDCA, 0x11D1, {0x98, 0x6F, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
inline constexpr IID IID_IKX_TilvarSourceControl = {
    0x10605061, 0xA381, 0x43F2, {0x97, 0xDF, 0x69, 0x78, 0x2F, 0x6A, 0x00, 0xEA}};
inline constexpr IID IID_IKX_SourceControlHost = {
    0x7C3E2A14, 0x51B8, 0x4F0D, {0xA6, 0x2E, 0x93, 0x1D, 0x0C, 0x58, 0xB7, 0x42}};
inline constexpr IID IID_IKX_IdeSourceControlRequests = {
    0x7C3E2A15, 0x51B8, 0x4F0D, {0xA6, 0x2E, 0x93, 0x1D, 0x0C, 0x58, 0xB7, 0x42}};
#endif

#ifdef __cplusplus
struct IKX_SourceControlMap;
#else
typedef struct IKX_SourceControlMap IKX_SourceControlMap;
#endif

// Connection states.
#define KX_SCC_NOT_CONNECTED 0
#define KX_SCC_CONNECTED 1
#define KX_SCC_OFFLINE 2
#define KX_SCC_REFRESHING 3
#define KX_SCC_REFRESHED 4

#define KX_SCC_E_TOO_OLD ((HRESULT)0x80000000L)
#define KX_SCC_E_NOT_CACHED ((HRESULT)0x80000001L)
#define KX_SCC_E_STALE ((HRESULT)0x80000002L)
#define KX_SCC_E_LOCAL_FILE ((HRESULT)0x80000003L)
#define KX_SCC_E_NO_SESSION ((HRESULT)0x80000004L)

// The status bit the engine adds: the difference is not yet known.
#define KX_SCC_STATUS_DIFF_NOT_DONE 0x4000

// The engine's connection record: its state and the provider session (null while not
// connected).
struct CKX_SccConnection {
  int32_t state;
  void* session;  // the provider session
};

// Per-file results of the extended operations, and the record the provider's callback
// receives: the text of each file the provider reported (the check-in's second text,
// the others' first), found flags set to 1, and the provider record's layout (1
// unknown, 2 older, 3 the 36-byte record).
struct SccBatchResult {
  void* pool;
  int32_t textSelector;
  int32_t fileCount;
  int32_t callbacksProcessed;
  int32_t* found;
  void* revisions;
  char** names;
  wchar_t** texts;  // the callback's copies, freed with CoTaskMemFree
  int32_t layout;
};

// One file of a list (a KCLIST of these) for RefreshStatusList and DiffList. Texts are
// the caller's; a version the engine puts in is a CoTaskMemAlloc block that replaces
// (and frees with CoTaskMemFree) the one before, so versions must be such blocks.
struct KX_SccFileEntry {
  wchar_t* entryName;    // the library entry the file was exported from (null: a plain file)
  wchar_t* libraryPath;  // that entry's library (null: a plain file)
  wchar_t* fileName;     // the local file
  wchar_t* version;      // the local version, or the repository's with flag 0x10
  void* reserved1;
  int32_t status;
  void* reserved2;
  uint32_t flags;  // 0x1 still selected, 0x10 the version is the repository's
};

// The options word 0x80000000 runs an operation without the provider's user interface.
#define KX_SCC_OPTIONS_NO_UI 0x80000000u

#undef INTERFACE
#define INTERFACE IKX_SourceControl
DECLARE_INTERFACE_(IKX_SourceControl, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: online, or offline when the settings ask for it or the provider does not open.
  STDMETHOD(Connect)(THIS) PURE;
  // 4: waits for a running refresh, closes the provider, empties the caches and closes
  // the maps without committing.
  STDMETHOD(Disconnect)(THIS) PURE;
  STDMETHOD(IsConnected)(THIS_ int* connected) PURE;  // 5
  // 6: the cached map of a file, made when missing (bit 0x10 of the flags: a library map,
  // else a web map); the map has a reference for the caller. From Disconnect to the next
  // Connect there are no maps: this, FlushMaps and RegisterMapObjects give E_FAIL.
  STDMETHOD(GetSourceControlMap)
  (THIS_ IUnknown * host, IKcString * file, uint32_t flags, IKX_SourceControlMap * *map) PURE;
  STDMETHOD(GetConnection)(THIS_ CKX_SccConnection * *connection) PURE;  // 7
  // 8: offline the cached status; otherwise the cached one while younger than RefreshRate.
  STDMETHOD(GetStatus)(THIS_ const wchar_t* file, int32_t* status, wchar_t* version) PURE;
  // 9: the version buffer holds 260 characters.
  STDMETHOD(GetCachedStatus)(THIS_ const wchar_t* file, int32_t* status, wchar_t* version) PURE;
  STDMETHOD(SetRefreshStatus)(THIS_ const wchar_t* file, int32_t status, const wchar_t* version) PURE;  // 10
  STDMETHOD(FormatStatusText)(THIS_ int32_t status, wchar_t * buffer, int length) PURE;                 // 11
  STDMETHOD(InvalidateStatus)(THIS_ const wchar_t* file) PURE;                                          // 12
  STDMETHOD(ChangeConnection)
  (THIS_ int reconnect, const wchar_t* provider, const wchar_t* user, const wchar_t* project, const wchar_t* auxProject,
   const wchar_t* localRoot) PURE;
  // 14: adds (flags bit 0) or removes the objects of a list (IKcObjectList or
  // IKcEnumUnknown of IKX_LibraryPainterItem) in the map of the item's file (a target's
  // map by its "type", else a library map), opened for writing; FlushMaps commits.
  STDMETHOD(RegisterMapObjects)(THIS_ IUnknown * item, IUnknown * objects, uint32_t flags) PURE;
  // 15: closes every cached map (committing its changes with the flag); the first failure.
  STDMETHOD(FlushMaps)(THIS_ int commit) PURE;
  // 16: the differences of a KCLIST of KX_SccFileEntry; `libraries` an IKcObjectList of
  // library paths (IKcString). Flags: 0x1 the settings' strategy (else the low bits are
  // it), 0x100 unselect unchanged files; 0x20 comes back when statuses were refreshed.
  STDMETHOD(DiffList)(THIS_ void* files, void* libraries, uint32_t* flags) PURE;
  STDMETHOD(WriteLocalFile)(THIS_ const wchar_t* file, const wchar_t* text, uint32_t bytes, uint32_t flags) PURE;
  // 18: 0 start the first refresh, 1 run the queue now, 2 end a refresh, 3 start one.
  STDMETHOD(ControlRefreshQueue)(THIS_ int request) PURE;
  STDMETHOD(UpdateOfflineStatusCache)(THIS_ int firstMode, int summaryMode) PURE;  // 19
  // 20: refreshes a KCLIST of KX_SccFileEntry (file names read, each once) at once on the
  // calling thread; E_FAIL unless the engine is connected, idle and has nothing pending.
  // The list stays the caller's.
  STDMETHOD(SubmitRefreshBatch)(THIS_ void* batch) PURE;
  STDMETHOD(SetProgress)(THIS_ uint16_t percent) PURE;      // 21
  STDMETHOD(GetProgress)(THIS_ uint16_t * percent) PURE;    // 22
  STDMETHOD(SetRefreshHandle)(THIS_ HANDLE handle) PURE;    // 23
  STDMETHOD(GetRefreshHandle)(THIS_ HANDLE * handle) PURE;  // 24
  STDMETHOD(IsMultiThreaded)(THIS_ int* flag) PURE;         // 25
  STDMETHOD(IsCaseSensitive)(THIS_ int* flag) PURE;         // 26
  STDMETHOD(GetCaseSensitiveFileName)(THIS_ const wchar_t* file, wchar_t* out) PURE;
  // 28: the provider's status of each file of a KCLIST of KX_SccFileEntry (Status flags).
  STDMETHOD(RefreshStatusList)(THIS_ void* files, uint32_t options) PURE;
  STDMETHOD(IsMultiCheckout)(THIS_ int* flag) PURE;   // 29
  STDMETHOD(IsCheckoutNoLock)(THIS_ int* flag) PURE;  // 30
  // 31: the cached status while younger than `minutes` and not stale.
  STDMETHOD(GetStatusIfFresh)(THIS_ const wchar_t* file, int32_t* status, wchar_t* version, int minutes) PURE;
  STDMETHOD(GetIdeWindow)(THIS_ HWND * window) PURE;  // 32
  STDMETHOD(GetUserValue)(THIS_ int32_t * value) PURE;
  STDMETHOD(SetUserValue)(THIS_ int32_t value) PURE;
};
#undef INTERFACE

// The engine's settings (the workspace's "SourceControl" values and the "library"
// switches of kx.ini), reached by querying the engine. Getters refuse a null out pointer
// with E_FAIL; string objects go out with a reference. Tool-API mode (a tool drives the
// engine): Connect asks no question and connects offline on the tool's request, the log
// is emptied without asking when it is not appended to, local files are overwritten
// without asking, the workspace's settings and offline status file are left alone, the
// status refresh runs on the calling thread, and the extra text (the provider password)
// goes to the provider's SccSetCredentials. The extra text is kept only in memory.
#undef INTERFACE
#define INTERFACE IKX_SourceControlProperties
DECLARE_INTERFACE_(IKX_SourceControlProperties, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetLogFile)(THIS_ IKcString * *file) PURE;  // 3: E_FAIL (and null) when there is none
  STDMETHOD(SetLogFile)(THIS_ IKcString * file) PURE;   // 4: also turns logging on
  STDMETHOD(SetProvider)(THIS_ IKcString * text) PURE;  // 5
  STDMETHOD(GetProvider)(THIS_ IKcString * *text) PURE;
  STDMETHOD(SetUserID)(THIS_ IKcString * text) PURE;  // 7
  STDMETHOD(GetUserID)(THIS_ IKcString * *text) PURE;
  STDMETHOD(SetProject)(THIS_ IKcString * text) PURE;  // 9
  STDMETHOD(GetProject)(THIS_ IKcString * *text) PURE;
  STDMETHOD(SetAuxProject)(THIS_ IKcString * text) PURE;  // 11
  STDMETHOD(GetAuxProject)(THIS_ IKcString * *text) PURE;
  STDMETHOD(SetLocalRoot)(THIS_ IKcString * text) PURE;  // 13
  STDMETHOD(GetLocalRoot)(THIS_ IKcString * *text) PURE;
  STDMETHOD(ReloadOptions)(THIS) PURE;  // 15: E_FAIL when the workspace has no section
  STDMETHOD(GetLogging)(THIS_ int* flag) PURE;
  STDMETHOD(SetLogging)(THIS_ int flag) PURE;  // 17: on reads the log level "sccloglevel"
  STDMETHOD(GetLogAppend)(THIS_ int* value) PURE;
  STDMETHOD(SetLogAppend)(THIS_ int value) PURE;  // 19
  STDMETHOD(GetCheckinComments)(THIS_ int* value) PURE;
  STDMETHOD(GetOffline)(THIS_ int* value) PURE;  // 21
  STDMETHOD(SetDelGenFiles)(THIS_ int value) PURE;
  STDMETHOD(GetDelGenFiles)(THIS_ int* value) PURE;  // 23
  STDMETHOD(GetRefreshRate)(THIS_ int* minutes) PURE;
  STDMETHOD(SetDiffFiles)(THIS_ int value) PURE;  // 25
  STDMETHOD(GetDiffFiles)(THIS_ int* value) PURE;
  STDMETHOD(GetLogLevel)(THIS_ int* level) PURE;             // 27
  STDMETHOD(SetToolMode)(THIS_ int flag, int offline) PURE;  // 28: offline 1 asks for offline
  STDMETHOD(GetToolMode)(THIS_ int* flag) PURE;              // 29
  STDMETHOD(GetToolOffline)(THIS_ int* offline) PURE;        // 30
  STDMETHOD(SetDiffStrategy)(THIS_ uint32_t bits) PURE;      // 31
  STDMETHOD(GetDiffStrategy)(THIS_ uint32_t * bits) PURE;    // 32
  STDMETHOD(GetClobberFiles)(THIS_ int* value) PURE;         // 33
  STDMETHOD(GetMaxArraySize)(THIS_ int* size) PURE;          // 34
  STDMETHOD(GetExtraText)(THIS_ IKcString * *text) PURE;     // 35: the provider password
  STDMETHOD(SetNewConnection)(THIS_ int flag) PURE;          // 36
  STDMETHOD(IsNewConnection)(THIS_ int* flag) PURE;          // 37
  STDMETHOD(SetQueryMode)(THIS_ int mode) PURE;              // 38
  STDMETHOD(GetQueryMode)(THIS_ int* mode) PURE;             // 39
  STDMETHOD(GetMapRefreshRate)(THIS_ int* minutes) PURE;     // 40: "scckxgrefresh"
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                   // 41: frees the object
};
#undef INTERFACE

// Names are full local paths; `options` is the provider's option pointer.
#undef INTERFACE
#define INTERFACE IKX_SourceControlOperations
DECLARE_INTERFACE_(IKX_SourceControlOperations, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3-8: 0 done, 1 cancelled, E_FAIL failed.
  STDMETHOD(GetLatest)(THIS_ int count, const wchar_t* const* names, void* options) PURE;
  STDMETHOD(Checkout)(THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options) PURE;
  STDMETHOD(Checkin)(THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options) PURE;
  STDMETHOD(Uncheckout)(THIS_ int count, const wchar_t* const* names, void* options) PURE;
  STDMETHOD(Add)
  (THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options, long* fileOptions) PURE;
  STDMETHOD(Remove)(THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options) PURE;
  STDMETHOD(QuickDiff)(THIS_ const wchar_t* name, int deleteAfterwards, int mode) PURE;  // 9
  STDMETHOD(Diff)
  (THIS_ const wchar_t* name, const wchar_t* library, const wchar_t* entry, uint32_t flags, int32_t* status,
   const wchar_t* providerVersion) PURE;
  STDMETHOD(History)(THIS_ int count, const wchar_t* const* names, void* options) PURE;  // 11
  STDMETHOD(Properties)(THIS_ const wchar_t* name) PURE;                                 // 12
  // 13: flags 0x1 ask the provider, 0x4 store in the cache, 0x8 clear the out-of-date bit,
  // 0x10 versions through SccQueryInfoEx, 0x20 also while a refresh runs. Version
  // outputs are arrays of 260-character buffers (null arrays and slots are skipped).
  STDMETHOD(Status)
  (THIS_ int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses, wchar_t** libraryVersions,
   wchar_t** providerVersions) PURE;
  STDMETHOD(StatusAndDiff)
  (THIS_ int count, const wchar_t* const* names, const wchar_t* const* libraries, const wchar_t* const* entries,
   uint32_t flags, uint32_t strategy, int32_t* statuses, wchar_t** libraryVersions) PURE;
  STDMETHOD(QueryInfo)(THIS_ int count, const wchar_t* const* names, int32_t* statuses) PURE;  // 15
  STDMETHOD(SupportsQueryInfoEx)(THIS_ int* supported) PURE;                                   // 16
  STDMETHOD(SupportsCheckoutEx)(THIS_ int* supported) PURE;
  STDMETHOD(SupportsCheckinEx)(THIS_ int* supported) PURE;
  STDMETHOD(SupportsUncheckoutEx)(THIS_ int* supported) PURE;
  STDMETHOD(QueryInfoEx)(THIS_ int count, const wchar_t* const* names, int32_t* statuses, void* results) PURE;
  STDMETHOD(CheckinEx)
  (THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options, void* results) PURE;
  STDMETHOD(CheckoutEx)
  (THIS_ int count, const wchar_t* const* names, const wchar_t* comment, void* options, void* results) PURE;
  STDMETHOD(UncheckoutEx)(THIS_ int count, const wchar_t* const* names, void* options, void* results) PURE;
  STDMETHOD(RunScc)(THIS) PURE;
  STDMETHOD(CompareEntryWithFile)
  (THIS_ const wchar_t* library, const wchar_t* entry, const wchar_t* file, int32_t* status) PURE;
  STDMETHOD(MakeAnsiNameArray)(THIS_ int count, const wchar_t* const* names, char*** out) PURE;
  STDMETHOD(FreeAnsiNameArray)(THIS_ int count, char** names) PURE;
};
#undef INTERFACE

// A source-control map. The map file is the described file's name with its last three
// characters replaced by "kxg" (after a "." fourth from the end; a name without one gets
// ".kxg" appended). Paths are kept relative to the connection's local root.
#undef INTERFACE
#define INTERFACE IKX_SourceControlMap
DECLARE_INTERFACE_(IKX_SourceControlMap, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(IsLibraryMap)(THIS_ int* flag) PURE;             // 3
  STDMETHOD(IsMapOutOfDate)(THIS_ int* flag) PURE;           // 4
  STDMETHOD(GetMapLocalRoot)(THIS_ IKcString * *root) PURE;  // 5
  // 6: 1 already open, 0 opened, negative failure. The map file is fetched (and checked
  // out for writing) from source control first, except for a host answering
  // IKX_TilvarSourceControl whose IsImportOnly is set: no provider is asked (neither here
  // nor when the map is closed) and the map file must exist (else E_FAIL).
  STDMETHOD(OpenMap)(THIS_ IUnknown * host, int forWriting) PURE;
  // 7: writes the map; with the flag adds a new map file or checks a changed one in,
  // otherwise undoes its check-out.
  STDMETHOD(CloseMap)(THIS_ int commit) PURE;
  STDMETHOD(GetMapTarget)(THIS_ IKcString * *file) PURE;  // 8: may give null
  // 9-13: open for writing only (else E_FAIL). An object (or, when it does not answer,
  // the host) gives IKX_LibraryPainterItem: a library entry is recorded as its exported
  // source file (library folder, entry name with its source extension) with its library,
  // a file as itself (E_NOINTERFACE without the interface, E_INVALIDARG for an entry of
  // no known kind).
  STDMETHOD(AddObject)(THIS_ IUnknown * object, IUnknown * host) PURE;
  STDMETHOD(AddEntry)(THIS_ IKcString * file, IKcString * library) PURE;
  STDMETHOD(RemoveObject)(THIS_ IUnknown * object, IUnknown * host) PURE;
  STDMETHOD(RemoveEntry)(THIS_ IKcString * file) PURE;
  // 14: the path relative to the local root and the library recorded with it (null
  // when there is none).
  STDMETHOD(FindEntry)(THIS_ IKcString * file, IKcString * *relative, IKcString * *library) PURE;
  // 15: IKX_SourceControlMapEntry objects (library entries also answer
  // IKX_SourceControlMapKXEntry).
  STDMETHOD(ListEntries)(THIS_ IKcEnumUnknown * *entries) PURE;
  STDMETHOD(ListLibraries)(THIS_ IKcEnumUnknown * *libraries) PURE;  // 16: IKcString objects
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                           // 17: closes without commit
  STDMETHOD(OpenMapSections)(THIS) PURE;                             // 18
  STDMETHOD(CloseMapSections)(THIS) PURE;                            // 19
  STDMETHOD(SetMapValue)(THIS_ IKcString * name, IKcString * value) PURE;
  STDMETHOD(RemoveMapValue)(THIS_ IKcString * name) PURE;
  STDMETHOD(LookupMapValue)(THIS_ IKcString * name, IKcString * *value) PURE;
  STDMETHOD(EnumerateMapEntries)(THIS_ IKcEnumUnknown * *entries) PURE;  // 23
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_SourceControlMapEntry
DECLARE_INTERFACE_(IKX_SourceControlMapEntry, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetEntryPath)(THIS_ IKcString * *relative) PURE;  // 3
  STDMETHOD(GetEntryFullPath)(THIS_ IKcString * *full) PURE;  // 4
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                    // 5
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_SourceControlMapKXEntry
DECLARE_INTERFACE_(IKX_SourceControlMapKXEntry, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetEntryFileName)(THIS_ IKcString * *name) PURE;         // 3
  STDMETHOD(GetEntryLibrary)(THIS_ IKcString * *relative) PURE;      // 4
  STDMETHOD(GetEntryLibraryFullPath)(THIS_ IKcString * *full) PURE;  // 5
};
#undef INTERFACE

// A browser item of the library painter as the engine sees it: a library entry (its
// library's path and its name with its compiled kind, "w_main.win") or a file (its path).
#undef INTERFACE
#define INTERFACE IKX_LibraryPainterItem
DECLARE_INTERFACE_(IKX_LibraryPainterItem, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(IsLibraryEntry)(THIS_ int* flag) PURE;  // 3
  // 4: a file's full path, or a library entry's library path (with a reference).
  STDMETHOD(GetItemPath)(THIS_ IKcString * *path) PURE;
  // 5: a library entry's name with its compiled kind; E_FAIL for a file.
  STDMETHOD(GetEntryName)(THIS_ IKcString * *name) PURE;
};
#undef INTERFACE

// The tool-API object (the library API for outside tools), in its fixed slot order; the
// engine asks a host that answers it only `IsImportOnly`, which, set, makes the tool's
// source-control maps local only.
#undef INTERFACE
#define INTERFACE IKX_TilvarSourceControl
DECLARE_INTERFACE_(IKX_TilvarSourceControl, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(SccConnect)(THIS) PURE;                                                                     // 3
  STDMETHOD(SccSetTarget)(THIS_ IKcString * target, uint32_t flags, IKcEnumUnknown * *libraries) PURE;  // 4
  STDMETHOD(SccExcludeLibraryList)(THIS_ const wchar_t* const* libraries, int count) PURE;              // 5
  STDMETHOD(SccRefreshTarget)(THIS_ int kind) PURE;                                                     // 6
  STDMETHOD(GetSourceControl)(THIS_ IKX_SourceControl * *engine) PURE;                                  // 7
  STDMETHOD(IsImportOnly)(THIS_ int* flag) PURE;                                                        // 8
  STDMETHOD(SccClose)(THIS) PURE;                                                                       // 9
  STDMETHOD(SccGetLatestVer)(THIS_ int count, const wchar_t* const* files) PURE;                        // 10
  STDMETHOD(IsOffline)(THIS_ int* flag) PURE;                                                           // 11
  STDMETHOD(SetOfflineStatusFile)(THIS_ const wchar_t* path) PURE;                                      // 12
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                                                              // 13
};
#undef INTERFACE

// What the engine asks of the IDE that hosts it when a result goes to the library
// painter or the workspace.
#undef INTERFACE
// What the IDE does when a script stores a new source-control connection: an IDE that
// registers this service under its id with its service provider reconnects source control
// itself, or moves it to the changed project; without it the open workspace's engine is
// moved to the new names in place.
#define INTERFACE IKX_IdeSourceControlRequests
DECLARE_INTERFACE_(IKX_IdeSourceControlRequests, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: another provider, user or local root (or an offline engine): connect again.
  STDMETHOD(ReconnectSourceControl)(THIS) PURE;
  // 4: the same connection with another project or auxiliary path; `hadProject` is 1 when
  // the workspace had a project before.
  STDMETHOD(SourceControlProjectChanged)
  (THIS_ int hadProject, const wchar_t* provider, const wchar_t* user, const wchar_t* project,
   const wchar_t* auxProject, const wchar_t* localRoot) PURE;
};
#undef INTERFACE

#define INTERFACE IKX_SourceControlHost
DECLARE_INTERFACE_(IKX_SourceControlHost, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: S_OK when the user chose the library that files added from source control go to
  // (its path written into `library`, `length` characters), anything else when not.
  STDMETHOD(ChooseImportLibrary)(THIS_ wchar_t * library, int length) PURE;
  // 4: the files the provider added from source control, for the chosen library.
  STDMETHOD(FilesAdded)(THIS_ const wchar_t* library, int count, const wchar_t* const* files) PURE;
  // 5: a web target file fetched from source control, to open in the workspace: S_OK
  // when taken.
  STDMETHOD(TakeTargetFile)(THIS_ IKcString * target) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_SourceControlMap, 0x6C21A0D0, 0x80A4, 0x11D3, 0x9D, 0x88, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE)
__CRT_UUID_DECL(IKX_SourceControlMapEntry, 0x9E6FF670, 0x80A5, 0x11D3, 0x9D, 0x88, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE)
__CRT_UUID_DECL(IKX_SourceControlMapKXEntry, 0xCD856A50, 0x81AF, 0x11D3, 0x9D, 0x8A, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE)
#endif

// Whether a file is write-protected, and its read-only attribute changed. The file
// object (KX_CreateSourceIOFile) works on plain files, a missing one reading as
// attributes 0; the library object (KX_CreateSourceIOKXL) supports none of the
// operations (E_FAIL, E_NOTIMPL). The second argument of each is passed through.
#undef INTERFACE
#define INTERFACE IKX_SourceControlIOObject
DECLARE_INTERFACE_(IKX_SourceControlIOObject, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(IsReadOnly)(THIS_ const wchar_t* name, void* other, int* flag) PURE;             // 3
  STDMETHOD(SetReadOnly)(THIS_ const wchar_t* name, void* other, int flag) PURE;             // 4
  STDMETHOD(GetAttributes)(THIS_ const wchar_t* name, void* other, DWORD* attributes) PURE;  // 5
  STDMETHOD(SetAttributes)(THIS_ const wchar_t* name, void* other, DWORD attributes) PURE;   // 6
};
#undef INTERFACE

#ifdef __cplusplus
inline constexpr IID IID_IKX_SourceControlIOObject = {
    0x299FC270, 0x5EE9, 0x11D3, {0x9D, 0x7B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xBE}};
#endif

// The exports (looked up by name).
typedef HRESULT (*KX_CreateSourceControlFn)(IUnknown* host, IKX_SourceControl** out);
// The engine of the current workspace with the given connection values in place of its
// settings (any may be null) and an extra text, the provider password, kept only in
// memory (null: none); the options are the workspace's.
typedef HRESULT (*KX_CreateSourceControlWithFn)(IUnknown* host, IKcString* provider, IKcString* user,
                                                IKcString* project, IKcString* auxProject, IKcString* localRoot,
                                                IKcString* extraText, IKX_SourceControl** out);
// The engine a host works with, with a reference the caller releases. A host whose
// QueryInterface answers the workspace model (IID_ISyWorkspace of kxsystem) gets the
// IDE's engine: the one `KX_CreateSourceControl` made last for the workspace open now,
// while it lives (E_FAIL when there is none). Otherwise a host that answers
// IKX_TilvarSourceControl gets what its `GetSourceControl` gives (E_FAIL for a success
// without an engine); any other host E_FAIL. E_INVALIDARG for a null host or out
// pointer; the out pointer is null whenever the result is a failure.
typedef HRESULT (*KX_GetSourceControlFn)(IUnknown* host, IKX_SourceControl** out);
// The same engine's settings object and operations: its QueryInterface's answer, or the
// lookup's failure.
typedef HRESULT (*KX_GetSourceControlPropertiesFn)(IUnknown* host, IKX_SourceControlProperties** out);
typedef HRESULT (*KX_GetSourceControlOperationsFn)(IUnknown* host, IKX_SourceControlOperations** out);
typedef int (*KX_LaunchProcessSccQueueFn)(void* queue);
// The source-control options of a workspace's settings section, as the options dialog
// and the script functions store them.
typedef struct KX_SccOptions {
  int logging, logAppend, checkinComments, offline, delGenFiles;
  int refreshRate;  // minutes, stored within 1 to 600 (any other value as 5)
  int diffFiles, clobberFiles;
  wchar_t logFile[260];  // empty for none; an empty one leaves the stored one in place
} KX_SccOptions;
// The options stored for the workspace file (null: the open workspace), the defaults
// where none is stored: S_OK, S_FALSE when the workspace has no settings section, E_FAIL
// without a workspace or for a null out pointer.
typedef HRESULT (*KX_ReadSourceControlOptionsFn)(const wchar_t* workspace, KX_SccOptions* options);
// Stores the options through the engine's writer: S_OK, E_FAIL when one could not be
// written, without a workspace or for null options.
typedef HRESULT (*KX_StoreSourceControlOptionsFn)(const wchar_t* workspace, const KX_SccOptions* options);
// The folder of a library's exported sources below the workspace folder's "ws_objects"
// (260 characters).
typedef HRESULT (*KX_SourceControl_GetKXLSrcPathFn)(const wchar_t* library, wchar_t* buffer);
// The map of a target file: a web map for the "type" "web" or "jspweb", else a library
// map; E_FAIL when the target file cannot be read or has no "type".
// Whether the open workspace's file, or a target's file, may be edited (1) or not (0):
// not when write-protected, nor a target that the engine the host answers (through
// IKX_SourceControlOperations) reports controlled and not checked out by this user.
typedef int (*KX_IsWorkspaceEditableFn)(IUnknown* host);
typedef int (*KX_IsTargetEditableFn)(IUnknown* host, struct ISyTarget* target);
// Fetches the files of a web target's map and write-protects the controlled ones not
// checked out: 1 when they were fetched, else 0 (also for a target with a library map).
typedef int (*FetchWebTargetFilesFn)(IUnknown* host, IKX_SourceControl* engine, IKcString* target);
typedef HRESULT (*KX_CreateSourceIOFileFn)(IKX_SourceControlIOObject** out);
typedef HRESULT (*KX_CreateSourceIOKXLFn)(IUnknown* host, IKX_SourceControlIOObject** out);
// Files added from source control (the provider's own choice dialog) into a library the
// host chooses: S_OK, 1 when no library or no file was chosen, E_FAIL when the provider
// cannot (or failed; logged).
typedef HRESULT (*KX_SourceControlAddFromSccFn)(IKX_SourceControl* engine, IKX_SourceControlHost* host);
// A web target (its file name relative to the local root) fetched with its files and
// handed to the host: 1 when the host took it, else 0.
typedef int (*GetSourceControlledWebTargetFn)(IKX_SourceControl* engine, const wchar_t* target,
                                              IKX_SourceControlHost* host);
typedef HRESULT (*CreateSourceControlMapForTargetFn)(IUnknown* host, IKcString* target, IKX_SourceControl* engine,
                                                     IKX_SourceControlMap** map);
