// kxsystem: the IDE's service library. It keeps the IDE context record (one per
// process), the IDE's service provider with the settings stores and the notification
// service, the settings file, the per-user registry settings, message boxes, status
// texts, help and the painter-frame calls the IDE deliverables make.
//
// A program without the IDE sets the library up through the host API at the end
// (`KxsHost...`): it makes the context, and every line the IDE would show (a message
// box, a notification, an output line, a broadcast, a message to the main window, a
// status text) reaches the host's listener instead. Boxes take the answers the host
// queued, or their default button.
//
// Everything runs on the thread that made the context. No exception leaves an export.
#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stdint.h>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_service_context.h"
#include "kxcommon/kc_string.h"

#ifdef __cplusplus
#define KXS_EXTERN_C extern "C"
#else
#define KXS_EXTERN_C
#endif

#ifdef KXSYSTEM_BUILD
#define KXSAPI KXS_EXTERN_C __declspec(dllexport)
#else
#define KXSAPI KXS_EXTERN_C __declspec(dllimport)
#endif

struct RtSession;

// ---- Interface ids ({00E541xx-AF00-11D1-BB3E-000086095DDA} and others).

#define KXS_IDE_GUID(xx)                                                             \
  {                                                                                  \
    0x00E541##xx, 0xAF00, 0x11D1, { 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA } \
  }
#ifdef __cplusplus
inline constexpr IID IID_ISyIdeContext = KXS_IDE_GUID(B0);
// What the IDE's service provider answers to QueryInterface.
inline constexpr IID IID_ISyServiceProvider = KXS_IDE_GUID(B2);
inline constexpr IID IID_ISySettingsCommit = KXS_IDE_GUID(C4);
inline constexpr IID IID_ISyObjectCache = KXS_IDE_GUID(C1);
// {4D291CC0-070B-11D3-810B-00104BA05E59} the workspace model, {4D291CC2-...} the current
// target, {4D291CC6-...} the current Gridvale project, {4D291CD0-...} the output service.
inline constexpr IID IID_ISyWorkspace = {0x4D291CC0, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
inline constexpr IID IID_ISyCurrentTarget = {
    0x4D291CC2, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
inline constexpr IID IID_ISyCurrentProject = {
    0x4D291CC6, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
inline constexpr IID IID_ISyOutput = {0x4D291CD0, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
// {4D291CD1-070B-11D3-810B-00104BA05E59} a tab of the output service.
inline constexpr IID IID_ISyOutputTab = {0x4D291CD1, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
// {41640961-1D38-11D3-8109-000000000000} the notification service.
inline constexpr IID IID_ISyNotify = {0x41640961, 0x1D38, 0x11D3, {0x81, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
#endif

// The IDE's own property grid window, a service of the host (IKX_PropertyGridWindow). The
// property grid service of a painter tells it what to show; the window calls back through
// the IGVD_PropertyGridServiceCallBack it was given. The host's window records each call
// (KXS_EVENT_GRID): texts as they are, "null" for none, numbers in decimal, no pointers.
#ifdef __cplusplus
// {09D9D6EA-5AF9-4AB8-AD5B-2150BF335558}
inline constexpr IID IID_IKX_PropertyGridWindow = {
    0x09D9D6EA, 0x5AF9, 0x4AB8, {0xAD, 0x5B, 0x21, 0x50, 0xBF, 0x33, 0x55, 0x58}};
#endif

#undef INTERFACE
#define INTERFACE IKX_PropertyGridWindow
DECLARE_INTERFACE_(IKX_PropertyGridWindow, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Reserved3)(THIS) PURE;                                  // 3
  STDMETHOD(Reserved4)(THIS) PURE;                                  // 4
  STDMETHOD(Reserved5)(THIS) PURE;                                  // 5
  STDMETHOD(Reserved6)(THIS) PURE;                                  // 6
  STDMETHOD(SetPainterFlag)(THIS_ int32_t flag) PURE;               // 7
  // 8: an object (or a selection: `multiple` 1, no name) is about to be shown.
  STDMETHOD(BeginObject)(THIS_ int32_t type, BSTR name, int32_t multiple) PURE;
  STDMETHOD(SetPropertyValue)(THIS_ BSTR name, BSTR value) PURE;  // 9: value null for none
  // 10: an IGVD_PropertyGridServiceCallBack, kept without a reference.
  STDMETHOD(SetCallBack)(THIS_ IUnknown * callback) PURE;
  STDMETHOD(SetFilling)(THIS_ int32_t filling) PURE;  // 11: 1 before a fill, 0 after
  STDMETHOD(Refresh)(THIS) PURE;                      // 12
  STDMETHOD(Show)(THIS_ int32_t show) PURE;           // 13
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_PropertyGridWindow, 0x09D9D6EA, 0x5AF9, 0x4AB8, 0xAD, 0x5B, 0x21, 0x50, 0xBF, 0x33, 0x55, 0x58)
#endif

// The IDE's script-window service (ISyScriptWindow), a service of the host: its open
// operation opens the named window of the IDE's script tools ("w_javascriptfile/0" makes a
// script file) with a flag. The host's service opens nothing and records each open as a
// host event (KXS_EVENT_SCRIPT_WINDOW, text2 "NAME FLAG", "null" for no name).
#ifdef __cplusplus
// {00E541B3-AF00-11D1-BB3E-000086095DDA}
inline constexpr IID IID_ISyScriptWindow = {
    0x00E541B3, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

#undef INTERFACE
#define INTERFACE ISyScriptWindow
DECLARE_INTERFACE_(ISyScriptWindow, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Open)(THIS_ const wchar_t* name, int32_t flag) PURE;    // 3
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(ISyScriptWindow, 0x00E541B3, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

// The settings store of store number 0-15: {00E541xx-...} with xx = AC, AB, AA, A9, BB,
// BA, C3, C2, C6, C7, C8, C9, DA, DB, DC, DD. False for other numbers.
KXSAPI int SyStoreInterfaceId(int store, IID* id);

// ---- The service provider and the services it hands out.

// The provider is kxcommon's service context (lookup 3, registration 4, withdrawal 5):
// registering an id again releases the object registered before; the IDE context's id gives
// the context record, which is not reference counted.
#undef INTERFACE
#define INTERFACE ISyServiceProvider
DECLARE_INTERFACE_(ISyServiceProvider, IKcServiceContext){};
#undef INTERFACE

// A key object of a settings store: a registry key behind an object interface. Names
// and values travel as string objects. Statuses are HRESULTs (negative: failure).
#undef INTERFACE
#define INTERFACE ISySettingsKey
DECLARE_INTERFACE_(ISySettingsKey, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: opens or creates a child key (a path below this key).
  STDMETHOD(CreateChild)(THIS_ IKcString * path, DWORD access, ISySettingsKey * *child) PURE;
  // 4: opens an existing child key.
  STDMETHOD(OpenChild)(THIS_ IKcString * path, DWORD access, ISySettingsKey * *child) PURE;
  // 5: deletes a child key with everything below it.
  STDMETHOD(DeleteChild)(THIS_ IKcString * name) PURE;
  // 6: the name of the index-th child key; a negative status past the last.
  STDMETHOD(EnumChild)(THIS_ int index, IKcString** name) PURE;
  // 7: name and value of the index-th value; a negative status past the last.
  STDMETHOD(EnumValue)(THIS_ int index, IKcString** name, IKcString** value) PURE;
  // 8: the key's path below its store's root.
  STDMETHOD(GetPath)(THIS_ IKcString * *path) PURE;
  // 9: sets a string value.
  STDMETHOD(SetValue)(THIS_ IKcString * name, IKcString * value) PURE;
  // 10: the access the key was opened with.
  STDMETHOD(GetAccess)(THIS_ DWORD * access) PURE;
  // 11: S_OK when the value exists, S_FALSE when not.
  STDMETHOD(HasValue)(THIS_ IKcString * name) PURE;
  // 12: reads a value as a string object (numbers in decimal); a negative status and a
  // null object when it is absent.
  STDMETHOD(GetValue)(THIS_ IKcString * name, IKcString * *value) PURE;
  // 13, 14: the number of values and of child keys.
  STDMETHOD(GetValueCount)(THIS_ int* count) PURE;
  STDMETHOD(GetChildCount)(THIS_ int* count) PURE;
  // 15: deletes a value.
  STDMETHOD(DeleteValue)(THIS_ IKcString * name) PURE;
};
#undef INTERFACE

// Answered by every settings key: writes what was changed to its storage.
#undef INTERFACE
#define INTERFACE ISySettingsCommit
DECLARE_INTERFACE_(ISySettingsCommit, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(Commit)(THIS) PURE;
};
#undef INTERFACE

// A listener of the IDE's notification service.
#undef INTERFACE
#define INTERFACE ISyNotifyListener
DECLARE_INTERFACE_(ISyNotifyListener, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(OnNotify)(THIS_ IUnknown * sender, uint32_t code, void* data, int32_t* answer) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE ISyNotify
DECLARE_INTERFACE_(ISyNotify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3, 4: listeners hear every broadcast; 5: how many there are.
  STDMETHOD(AddListener)(THIS_ ISyNotifyListener * listener) PURE;
  STDMETHOD(RemoveListener)(THIS_ ISyNotifyListener * listener) PURE;
  STDMETHOD(GetListenerCount)(THIS_ int* count) PURE;
  // 6: broadcasts a code with its data to the host and every listener but the sender;
  // the answer (may be null) starts at 0 and the first listener that sets it stops
  // the broadcast.
  STDMETHOD(Broadcast)(THIS_ IUnknown * sender, uint32_t code, void* data, int32_t* answer) PURE;
};
#undef INTERFACE

// The output service's tabs of the build messages: unsupported features, warnings, errors.
#ifdef __cplusplus
inline constexpr const wchar_t* SyOutputTabNameFirst = L"Unsupported";
inline constexpr const wchar_t* SyOutputTabNameSecond = L"Warnings";
inline constexpr const wchar_t* SyOutputTabNameThird = L"Errors";
#endif

struct SyIdeContext;

// A tab of the output service. Operations by slot; 6, 7, 9, 10, 13 and 17 are the IDE's
// and answer E_NOTIMPL here.
#undef INTERFACE
#define INTERFACE ISyOutputTab
DECLARE_INTERFACE_(ISyOutputTab, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Reserved3)(THIS) PURE;                                  // 3
  STDMETHOD(AppendLine)(THIS_ IKcString * line) PURE;               // 4
  // 5: a line that opens a place when chosen: its text and its link (a URL text, may be
  // null or empty for none); the context is the IDE's that opens it.
  STDMETHOD(AppendEntry)(THIS_ IKcString * text, IKcString * link, struct SyIdeContext * context) PURE;  // 5
  STDMETHOD(Reserved6)(THIS) PURE;                                                                       // 6
  STDMETHOD(Reserved7)(THIS) PURE;                                                                       // 7
  STDMETHOD(StopRequested)(THIS_ int32_t * flag) PURE;                                  // 8: the user asked to stop
  STDMETHOD(Reserved9)(THIS) PURE;                                                      // 9
  STDMETHOD(Reserved10)(THIS) PURE;                                                     // 10
  STDMETHOD(BeginSection)(THIS_ const wchar_t* caption, const wchar_t* title) PURE;     // 11
  STDMETHOD(InUse)(THIS_ int32_t * flag) PURE;                                          // 12
  STDMETHOD(Reserved13)(THIS) PURE;                                                     // 13
  STDMETHOD(EndIdleRun)(THIS) PURE;                                                     // 14
  STDMETHOD(SetSectionTitle)(THIS_ const wchar_t* caption, const wchar_t* title) PURE;  // 15: title may be null
  STDMETHOD(TitleKept)(THIS_ int32_t * flag) PURE;                                      // 16
  STDMETHOD(Reserved17)(THIS) PURE;                                                     // 17
  STDMETHOD(EndRun)(THIS) PURE;                                                         // 18
};
#undef INTERFACE

// The output service: its tabs by name (a host's tabs report each call as
// KXS_EVENT_OUTPUT: a line as it is, other operations as "@OPERATION ARGS").
#undef INTERFACE
#define INTERFACE ISyOutput
DECLARE_INTERFACE_(ISyOutput, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the tab of that name (made on first use) with a reference; `reserved` is 0.
  STDMETHOD(GetTab)(THIS_ const wchar_t* name, int32_t reserved, ISyOutputTab** tab) PURE;
  STDMETHOD(Reserved4)(THIS) PURE;  // 4-7: the IDE's, E_NOTIMPL here
  STDMETHOD(Reserved5)(THIS) PURE;
  STDMETHOD(Reserved6)(THIS) PURE;
  STDMETHOD(Reserved7)(THIS) PURE;
  // 8: whether a tab of that name is made: *has 1 or 0; E_INVALIDARG for no name.
  STDMETHOD(HasTab)(THIS_ IKcString * name, int32_t * has) PURE;
  // 9: makes the tab of that name (reported as "@add"); S_FALSE when it is made already.
  STDMETHOD(AddTab)(THIS_ IKcString * name) PURE;
};
#undef INTERFACE

// The object cache of the host: objects kept for the process under a GUID key.
#undef INTERFACE
#define INTERFACE ISyObjectCache
DECLARE_INTERFACE_(ISyObjectCache, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the object kept under the key (with a reference); S_FALSE and null when none is.
  STDMETHOD(Lookup)(THIS_ REFGUID key, IUnknown * *object) PURE;
  // 4: keeps the object (its own reference) under the key, in place of an earlier one;
  // a null object forgets the key.
  STDMETHOD(Store)(THIS_ REFGUID key, IUnknown * object) PURE;
  // 5: forgets every object.
  STDMETHOD(Clear)(THIS) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(ISyObjectCache, 0x00E541C1, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
__CRT_UUID_DECL(ISySettingsCommit, 0x00E541C4, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
__CRT_UUID_DECL(ISyNotify, 0x41640961, 0x1D38, 0x11D3, 0x81, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00)
__CRT_UUID_DECL(ISyOutput, 0x4D291CD0, 0x070B, 0x11D3, 0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59)
__CRT_UUID_DECL(ISyOutputTab, 0x4D291CD1, 0x070B, 0x11D3, 0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59)
#endif

// ---- The table of browser services and service objects.

// The host's table of browser services, service {00E541AD-AF00-11D1-BB3E-000086095DDA}:
// entries by category and name ("Browser" "file", "Browser" "kxl"), each with its service
// id and its value "CreateFunc", a creation function (host, interface id, out) -> HRESULT.
// The entries are the process's: the deliverables that provide browser services add theirs
// as they load (SyAddBrowserService), and every host's table lists them.
#ifdef __cplusplus
inline constexpr IID IID_ISyBrowserServices = KXS_IDE_GUID(AD);
#endif

typedef HRESULT(WINAPI* SyCreateServiceFn)(IUnknown* host, REFIID iid, void** out);

#undef INTERFACE
#define INTERFACE ISyBrowserServices
DECLARE_INTERFACE_(ISyBrowserServices, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the service id of the entry (names compared ignoring case); E_INVALIDARG for a null
  // argument, HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when there is no such entry.
  STDMETHOD(GetServiceId)(THIS_ const wchar_t* category, const wchar_t* name, IID* id) PURE;
  // 4: a value of the entry of the service id as a function ("CreateFunc"); E_INVALIDARG
  // for a null argument, HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for an unknown id or value.
  STDMETHOD(GetFunction)(THIS_ REFIID id, const wchar_t* value, SyCreateServiceFn* function) PURE;
  // 5: adds an entry (SyAddBrowserService).
  STDMETHOD(AddService)(THIS_ const wchar_t* category, const wchar_t* name, REFIID id, SyCreateServiceFn create) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(ISyBrowserServices, 0x00E541AD, 0xAF00, 0x11D1, 0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA)
#endif

// Adds an entry to the process's table of browser services, or replaces the one of that
// category and name: 1, or 0 for a null argument or without memory.
KXSAPI int SyAddBrowserService(const wchar_t* category, const wchar_t* name, const IID* id,
                               SyCreateServiceFn createFunction);

// A service object by class id: the host's service registered under the class id, else the
// in-process COM object of that class, asked for the interface. E_INVALIDARG for a null
// class id or out, else the request's result (out null on failure).
KXSAPI HRESULT SyCreateServiceObject(IUnknown* host, const CLSID* classId, REFIID iid, void** out);

// The IDE's file-open request: with `open` 0 only asks whether the file can be opened in an
// editor (1: an existing file that is no folder), with 1 opens it (a host without the IDE
// has no editor and answers as for 0). 0 for a null path.
KXSAPI int SyOpenInEditor(const wchar_t* path, int open);

// ---- Key objects over a file, the workspace model and its targets.

// A key object over a file of keys (UTF-8 text: a key's children as "@begin NAME" ...
// "@end;", then its values `NAME "VALUE";`, a list entry `"VALUE";`). With write access
// (KEY_SET_VALUE, as 0x20006 has) a missing file opens empty and is made by the commit;
// a damaged file fails to open (ERROR_FILE_CORRUPT) and is left as it is.
KXSAPI HRESULT SyOpenKeyFile(const wchar_t* path, DWORD access, ISySettingsKey** key);

#define KXS_RESERVED(n) STDMETHOD(Reserved##n)(THIS) PURE

// A target of the workspace over its target file. Its kind is the file's "type": 0 "KX",
// 1 "WEB", 2 "JSPWEB", 3 "DNWIN", 4 "DNWEB", 5 "DNWS", 6 "DNA", 7 "HBX", 8 "APPSERVER",
// 9 "NWWS" (any case), -1 for any other.
#undef INTERFACE
#define INTERFACE ISyTarget
DECLARE_INTERFACE_(ISyTarget, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3, 4: the root of a web or JSP web target (the face the target answers to
  // IID_ISyTargetFolder or IID_ISyTargetServer): the file's "Root" made absolute against the
  // target's folder (an empty text when it has none), and setting it (kept relative to the
  // folder when it lies below it, written to the target file). E_NOINTERFACE for a target
  // of another kind.
  STDMETHOD(GetRoot)(THIS_ IKcString * *root) PURE;
  STDMETHOD(SetRoot)(THIS_ IKcString * root) PURE;
  STDMETHOD(GetPath)(THIS_ IKcString * *path) PURE;  // 5: the target file's full path
  // 6: the target's settings provider (one reference): its QueryService (slot 3) hands out
  // the target's stores by id, each a settings key: the local one ({00E541BB-...} to read,
  // {00E541BA-...} to write; per user, in the registry below the stores' root, key
  // "TargetSettings\" and the target file's path with "/" for "\") and the target's own
  // (the target file: {00E541C6-...} to read, {00E541C7-...} to write, each change written
  // to the file at once).
  STDMETHOD(GetSettings)(THIS_ ISyServiceProvider * *provider) PURE;
  // 7: the target's "Target Properties" dialog over the owner: its file, its title, its
  // description and its library list (one library a line), what OK changed written to the
  // target file. S_OK when written, S_FALSE when cancelled or nothing changed, a failure
  // when the file cannot be written (nothing is kept then; a read-only file is refused
  // before the dialog shows).
  STDMETHOD(ShowProperties)(THIS_ HWND owner) PURE;
  KXS_RESERVED(8);
  KXS_RESERVED(9);
  // 10: a full rebuild of the target's application, which the host carries out (it hears
  // KXS_EVENT_BUILD "rebuild full", text1 the target file); S_OK.
  STDMETHOD(FullRebuild)(THIS) PURE;
  // 11, 12: debugging and running the target's application, which the host carries out
  // (it hears KXS_EVENT_BUILD "debug" and "run", text1 the target file); S_OK.
  STDMETHOD(Debug)(THIS) PURE;
  STDMETHOD(Run)(THIS) PURE;
  STDMETHOD(GetKind)(THIS_ int* kind) PURE;  // 13
  // 14: an incremental build of the target's application, which the host carries out (it
  // hears KXS_EVENT_BUILD "rebuild incremental", text1 the target file); S_OK.
  STDMETHOD(BuildIncremental)(THIS) PURE;
};
#undef INTERFACE

// {4D291CC3-...}: the target's texts, its "description" and its "title" (by default the
// file's name without its extension).
#undef INTERFACE
#define INTERFACE ISyTargetInfo
DECLARE_INTERFACE_(ISyTargetInfo, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetDescription)(THIS_ IKcString * *text) PURE;  // 3
  STDMETHOD(GetTitle)(THIS_ IKcString * *text) PURE;        // 4
};
#undef INTERFACE

// {4D291CC4-...}: the target's library list, its project entries ("MARK&NAME&LIBRARY", the
// key "Projects") and its named properties; each change is written to the target file.
#undef INTERFACE
#define INTERFACE ISyTargetProperties
DECLARE_INTERFACE_(ISyTargetProperties, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the file's "liblist" with each library made absolute against the target's folder and
  // its ";" kept as they stand (an empty text when the file has none).
  STDMETHOD(GetLibraryList)(THIS_ IKcString * *list) PURE;
  KXS_RESERVED(4);
  KXS_RESERVED(5);
  STDMETHOD(GetProjects)(THIS_ KCLIST list) PURE;  // 6: appends pool texts of the list's pool
  STDMETHOD(SetProjects)(THIS_ KCLIST list) PURE;  // 7
  KXS_RESERVED(8);
  STDMETHOD(SetProperty)(THIS_ IKcString * name, IKcString * value) PURE;  // 9
};
#undef INTERFACE

// {D590ACC1-...}: the runnable projects ("NAME&LIBRARY", one per project entry) and the
// run project ("RunProjectLib", "RunProjectName"; the third value tells whether one is set).
#undef INTERFACE
#define INTERFACE ISyTargetRunProject
DECLARE_INTERFACE_(ISyTargetRunProject, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetRunnableProjects)(THIS_ KCLIST list) PURE;                                                   // 3
  STDMETHOD(GetRunProject)(THIS_ IKcString * *library, IKcString * *name, int* set, void** reserved) PURE;  // 4
};
#undef INTERFACE

// The .NET types a target knows by qualified name (kept while the target lives): FindType
// gives the type with a reference (S_FALSE and null when the name is unknown), AddType keeps
// one with its own reference (E_INVALIDARG for an empty name or a null type).
#undef INTERFACE
#define INTERFACE ISyTypeTable
DECLARE_INTERFACE_(ISyTypeTable, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(FindType)(THIS_ IKcString * name, IUnknown * *type) PURE;  // 3
  STDMETHOD(AddType)(THIS_ IKcString * name, IUnknown * type) PURE;    // 4
  STDMETHOD(GetTypeCount)(THIS_ int* count) PURE;                      // 5
};
#undef INTERFACE

// {AFD19FB3-...}: the target's assembly entries (the key "Assemblies"), its type table and
// its assemblies dialog.
#undef INTERFACE
#define INTERFACE ISyTargetAssemblies
DECLARE_INTERFACE_(ISyTargetAssemblies, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetAssemblies)(THIS_ KCLIST list) PURE;           // 3
  STDMETHOD(SetAssemblies)(THIS_ KCLIST list) PURE;           // 4
  STDMETHOD(GetTypeTable)(THIS_ ISyTypeTable * *table) PURE;  // 5: with a reference
  KXS_RESERVED(6);
  KXS_RESERVED(7);
  // 8: the target's ".NET Assemblies" dialog over the owner, its entries one a line; S_OK
  // when OK wrote a change to the target file, S_FALSE cancelled or unchanged, a failure
  // (after kxsystem's box) when the file cannot be written: a read-only file is refused
  // with HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) before the dialog opens.
  STDMETHOD(ShowAssemblies)(THIS_ HWND owner) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE ISyTargetEnum
DECLARE_INTERFACE_(ISyTargetEnum, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the next `count` (1) targets with a reference; S_OK while one is handed out.
  STDMETHOD(Next)(THIS_ ULONG count, ISyTarget * *target, ULONG * fetched) PURE;
};
#undef INTERFACE

// The workspace model {4D291CC0-...}: its targets, the default and the current one.
#undef INTERFACE
#define INTERFACE ISyWorkspace
DECLARE_INTERFACE_(ISyWorkspace, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetTargetCount)(THIS_ int* count) PURE;  // 3
  KXS_RESERVED(4);
  // 5: the open workspace file's full path; E_FAIL and null when no workspace is open.
  STDMETHOD(GetWorkspacePath)(THIS_ IKcString * *path) PURE;
  // 6: takes a target into the workspace (one of the same file takes its place).
  STDMETHOD(AddTarget)(THIS_ ISyTarget * target) PURE;
  // 7: the targets of the files of a list of texts; S_FALSE when a file did not load.
  STDMETHOD(SetTargets)(THIS_ KCLIST paths) PURE;
  KXS_RESERVED(8);
  STDMETHOD(FindTarget)(THIS_ IKcString * path, ISyTarget * *target) PURE;  // 9
  STDMETHOD(EnumTargets)(THIS_ ISyTargetEnum * *targets) PURE;              // 10
  STDMETHOD(SetDefaultTarget)(THIS_ ISyTarget * target) PURE;               // 11
  STDMETHOD(GetDefaultTarget)(THIS_ ISyTarget * *target) PURE;              // 12
  KXS_RESERVED(13);
  STDMETHOD(SetCurrentTarget)(THIS_ ISyTarget * target) PURE;   // 14
  STDMETHOD(GetCurrentTarget)(THIS_ ISyTarget * *target) PURE;  // 15
  // 16: the object of the open application, its current target (with a reference); S_FALSE
  // and null when there is none.
  STDMETHOD(GetApplicationObject)(THIS_ IUnknown * *object) PURE;
  KXS_RESERVED(17);
  // 18: the container that KX_CreateTarget makes targets in (one reference).
  STDMETHOD(GetTargetContainer)(THIS_ IUnknown * *container) PURE;
  KXS_RESERVED(19);
  KXS_RESERVED(20);
  KXS_RESERVED(21);
  KXS_RESERVED(22);
  KXS_RESERVED(23);
  KXS_RESERVED(24);
  KXS_RESERVED(25);
  KXS_RESERVED(26);
  KXS_RESERVED(27);
  KXS_RESERVED(28);
  KXS_RESERVED(29);
  // 30: 1 when the target is the default target, else 0.
  STDMETHOD(GetTargetFlag)(THIS_ ISyTarget * target, int* flag) PURE;
  // 31: takes a target of the workspace out of it and writes the open workspace file back
  // without its entry in "Targets" (and without "CurrentTarget" when that named it); the
  // default and current target are cleared when it was one. E_INVALIDARG for a target the
  // workspace does not hold, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a read-only
  // workspace file and the key file's failure for one that cannot be read or written (the
  // model and the file then left as they were).
  STDMETHOD(RemoveTarget)(THIS_ ISyTarget * target) PURE;
  // 32: readies a target of the workspace for a build, run or deployment before it becomes
  // current (the host hears KXS_EVENT_BUILD "activate", text1 the target file); E_INVALIDARG
  // for a target the workspace does not hold.
  STDMETHOD(ActivateTarget)(THIS_ ISyTarget * target) PURE;
  // 33, 34: an incremental or a full build of every target, in the workspace's order (slots
  // 14 and 10 of each target); S_OK, S_FALSE for a workspace without targets.
  STDMETHOD(IncrementalBuildWorkspace)(THIS) PURE;
  STDMETHOD(FullBuildWorkspace)(THIS) PURE;
  // 35: readies the debugger for a target of the workspace before its slot 11 runs (the
  // host hears KXS_EVENT_BUILD "prepare debug", text1 the target file); E_INVALIDARG for a
  // target the workspace does not hold.
  STDMETHOD(PrepareDebug)(THIS_ ISyTarget * target) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
inline constexpr IID IID_ISyTargetInfo = {0x4D291CC3, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
inline constexpr IID IID_ISyTargetProperties = {
    0x4D291CC4, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
inline constexpr IID IID_ISyTargetRunProject = {
    0xD590ACC1, 0x00AE, 0x442F, {0x95, 0x07, 0x85, 0xEC, 0x49, 0x91, 0xC1, 0xE5}};
inline constexpr IID IID_ISyTargetAssemblies = {
    0xAFD19FB3, 0x9609, 0x43FF, {0xAB, 0x7B, 0xFD, 0xD9, 0x3B, 0xB6, 0xF9, 0x9F}};
// {4D291CC5-...}: answered (as the target itself) by a target whose files are those of its
// folder: the kinds "WEB", "JSPWEB" and "DNWEB".
inline constexpr IID IID_ISyTargetFolder = {
    0x4D291CC5, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
// {D8D8F0D3-...}: answered (as the target itself) by a target deployed to an application
// server: the kind "APPSERVER".
inline constexpr IID IID_ISyTargetServer = {
    0xD8D8F0D3, 0x0C44, 0x4CCC, {0x92, 0x39, 0x3C, 0x7E, 0xFD, 0x54, 0xC7, 0xB6}};
#endif

// Loads the target of a target file (reserved: 0); S_OK with a reference.
KXSAPI HRESULT SyLoadTarget(ISyServiceProvider* services, IKcString* path, ISyTarget** target, void* reserved);
// The target of a target file made in a workspace's container (ISyWorkspace slot 18;
// reserved: 0), not yet added to the workspace: S_OK with a reference, E_INVALIDARG for a
// missing path, container or out, the load's failure otherwise.
KXSAPI HRESULT KX_CreateTarget(IKcString* path, IUnknown* container, ISyTarget** target, void* reserved);
// Makes a Gridvale project file the current project: 0 with `opened` 1, or -1.
KXSAPI int SyOpenDesignerProject(ISyServiceProvider* services, IKcString* path, int* opened);

// ---- The IDE context record.

// Mode bits.
#define SY_MODE_WORKSPACE 0x31       // any of them: settings of the current target
#define SY_MODE_REPORT_PROJECT 0x08  // settings of the current Gridvale project
#define SY_MODE_SINGLE_LIBRARY 0x0E  // any of them
#define SY_MODE_CREATES_APPLICATION 0x06
#define SY_MODE_SESSION_PATH 0x2000
#define SY_MODE_MISSING_LIBRARIES 0x10000
#define SY_MODE_NO_DEFAULT_LIBRARY 0x20000

// A font of the report-generation defaults: `pitchFamily` is coded as LOGFONT's.
typedef struct SyGenerationFont {
  int16_t height;
  int16_t weight;
  int16_t italic;
  int16_t underline;
  uint8_t charset;
  uint8_t pitchFamily;
  wchar_t face[32];
} SyGenerationFont;
// The IDE's defaults for new reports: font 1 of column controls, font 2 of text controls,
// font 3 of text controls of the form style (font 0 is unused); then the default colour of
// controls.
typedef struct SyGenerationDefaults {
  SyGenerationFont fonts[4];
  uint32_t controlColor;
} SyGenerationDefaults;

typedef struct SyIdeContext {
  KCPOOL pool;                   // what the development core hands out lives here
  struct RtSession* session;     // the run-time session
  void* compiler;                // the compiler context, or null
  void* application;             // the open application's record (the development core's)
  HWND mainWindow;               // the IDE's main window
  HWND ownerWindow;              // parent of dialogs when set
  void* transaction;             // the current database transaction record
  ISyServiceProvider* services;  // the service provider
  uint32_t mode;                 // mode bits
  HWND clientWindow;             // the frame's client window (painter windows)
  int connected;                 // a current connection is set
  HMODULE sourceControlModule;   // the Git and SVN module (kxsrcctl), or null
  // The IDE's defaults for generating new reports, or null when none are set.
  const struct SyGenerationDefaults* generationDefaults;
} SyIdeContext;

// The context of the process, null before a host made it.
KXSAPI SyIdeContext* SyGetIdeContext(void);
// The IDE context object as the IDE's outside libraries reach it: the context's service
// provider (slot 3 the lookup of a service by id), without a reference; null before a host
// made the context.
KXSAPI ISyServiceProvider* KX_GetContext(void);
// The service provider of the workspace (answers as the context's), with a reference.
KXSAPI ISyServiceProvider* SyGetWorkspace(void);
// The product's registry key below HKEY_CURRENT_USER for the mode bits.
KXSAPI const wchar_t* SyGetRegistryKey(uint32_t mode);
// The file name of the default style library.
KXSAPI const wchar_t* SyGetStyleLibraryName(void);
// The open workspace's file (".kxw") in the buffer: its length, 0 when there is none or
// it does not fit.
KXSAPI int SyGetWorkspaceFileName(wchar_t* buffer, int size);
// The current Gridvale project's file (".gvp") in the buffer, as for the workspace's.
KXSAPI int SyGetProjectFileName(wchar_t* buffer, int size);

// ---- Settings file (kx.ini).

KXSAPI int SyProfileGetString(SyIdeContext* context, const wchar_t* section, const wchar_t* key,
                              const wchar_t* defaultValue, wchar_t* buffer, int size);
KXSAPI int SyProfileGetInt(SyIdeContext* context, const wchar_t* section, const wchar_t* key, int defaultValue);
KXSAPI int SyProfileWriteString(SyIdeContext* context, const wchar_t* section, const wchar_t* key,
                                const wchar_t* value);

// ---- Per-user registry settings below the product's key.

// The value's text (numbers in decimal) in the buffer; with a null value name the
// names of the key's named values, each ended by a zero, with one more zero at the end
// (the key's unnamed value is left out of the list: its empty name would end it). The
// length in characters (without the last terminator), below 1 when absent.
KXSAPI int SyRegGetString(SyIdeContext* context, const wchar_t* key, const wchar_t* valueName,
                          const wchar_t* defaultValue, wchar_t* buffer, int size);
// 1 when written, else 0.
KXSAPI int SyRegSetValue(SyIdeContext* context, const wchar_t* key, const wchar_t* valueName, const wchar_t* value);
// 1 when the value was there and is deleted, else 0.
KXSAPI int SyRegDeleteValue(SyIdeContext* context, const wchar_t* key, const wchar_t* valueName);

// ---- Messages, status, help.

// A message box with the text of string `id` of `module`, a format applied to the
// arguments; the button pressed.
KXSAPI int SyMessageBox(SyIdeContext* context, HWND owner, const wchar_t* caption, UINT style, HMODULE module, UINT id,
                        ...);
// The same with a ready text.
KXSAPI int SyMessageBoxText(SyIdeContext* context, HWND owner, const wchar_t* caption, const wchar_t* text, UINT style);
// A message box with buttons of the given names ("\n" between them, one to eight), the
// style's icon: the number of the button pressed from 1 (Escape presses the last), 0 when
// no box was shown. A host's listener hears it as a box; its queued answer is the button's
// number (none queued: 1).
KXSAPI int SyMessageBoxButtons(SyIdeContext* context, HWND owner, const wchar_t* caption, const wchar_t* text,
                               const wchar_t* buttons, UINT style);
// The IDE's target chooser: a dialog titled `caption` with the prompt over the list of the
// candidates (each target's title and file), the first selected. S_OK with the chosen
// target (a reference), S_FALSE when the developer cancelled, E_INVALIDARG for no
// candidate. `flags` is reserved.
KXSAPI HRESULT SySelectTargetDialog(ISyServiceProvider* services, const wchar_t* caption, const wchar_t* prompt,
                                    ISyTarget* const* candidates, int count, uint32_t flags, ISyTarget** chosen);
// Status text: string `id` of `module` formatted with the arguments; id 150 restores the
// idle text. Flag 0x40000000 marks an error.
#define SY_STATUS_ERROR 0x40000000u
KXSAPI void SyStatusText(SyIdeContext* context, HMODULE module, UINT id, uint32_t flags, ...);
// Sends a window message to the IDE's windows.
KXSAPI void SyBroadcastMessage(SyIdeContext* context, UINT message, WPARAM wparam);
KXSAPI int SyShowHelp(SyIdeContext* context, UINT topic);
KXSAPI int SyHelpCommand(SyIdeContext* context, UINT command, uint32_t data);
// The full path of a help file of the IDE (the folder of the IDE's program and the file's
// name) in the buffer: its length, 0 when it does not fit or the name is empty.
KXSAPI int SyGetHelpFilePath(const wchar_t* file, wchar_t* buffer, int size);
// The shell's folder browser over the owner with the prompt (BROWSEINFOW's flags, callback
// and its data as given; the callback, a BFFCALLBACK, may set the title and the selection).
// A host's answerer is told it first as kind "browse-folder", request "PROMPT|INITIAL", and
// its answer stands for the choice. 1 with the chosen folder in `path` (`size` characters),
// 0 when cancelled or the folder does not fit.
typedef int(CALLBACK* SyBrowseCallback)(HWND window, UINT message, LPARAM parameter, LPARAM data);
KXSAPI int SyBrowseForFolder(HWND owner, const wchar_t* prompt, const wchar_t* initial, UINT flags,
                             SyBrowseCallback callback, LPARAM data, wchar_t* path, int size);
// The IDE's file-open dialog over the owner: the title, the default extension (null: none),
// the filter as pairs of a description and a pattern each ended by "," ("JAR Files
// (*.jar),*.jar,"), flags 0 or OFN_ALLOWMULTISELECT. KcFileDialog's answerer answers it. 1
// with the chosen path in `path` (`size` characters), 0 when cancelled.
KXSAPI int SyFileOpenDialog(SyIdeContext* context, HWND owner, const wchar_t* title, const wchar_t* defaultExtension,
                            const wchar_t* filter, uint32_t flags, wchar_t* path, int size);
// Opens an address in the browser: 0, negative on failure.
KXSAPI int SyStartBrowse(SyIdeContext* context, const wchar_t* address);
// A painter request the library painter hands to the IDE frame (1052 bytes): the object
// name and the library path (each cut to 259 characters), the request kind, a value that
// follows it (a pointer to a text for kinds 0, 2, 6 and 7 when nonzero, else a number),
// the painter code and four bytes of zero.
#pragma pack(push, 2)
typedef struct SyPainterRequest {
  wchar_t name[260];
  wchar_t library[260];
  uint16_t kind;
  uint32_t value;
  uint16_t code;
  uint32_t reserved;
} SyPainterRequest;
#pragma pack(pop)
// The request reaches the IDE frame, which opens the painter of the code (1000 application,
// 1002 window, 1004 menu, 1006 Gridvale, ...); the host hears it (KXS_EVENT_REQUEST). 1,
// or 0 for a null request.
KXSAPI int SyNotifyFrame(SyIdeContext* context, uint32_t code, uint32_t second, void* request);
// Message 1033 with wParam SY_FRAME_ENTRY_DELETED_KIND posted to the IDE frame: a library
// entry was deleted. lParam is a SyPainterRequest of its own (the object name, the library,
// the painter code of the object's kind) allocated from the process heap (HeapAlloc of
// GetProcessHeap()); the frame reads and frees it, so that requests posted one after
// another each arrive intact. A sender whose post fails frees the record itself.
#define SY_FRAME_ENTRY_DELETED 1033u
#define SY_FRAME_ENTRY_DELETED_KIND 3u
// The remote-debug request an application-server generator hands to the IDE frame with
// SyNotifyFrame (code SY_FRAME_DEBUG_REQUEST, second SY_FRAME_DEBUG_SECOND), which starts
// remote debugging of the components it names (2584 bytes; texts zero-terminated).
#define SY_FRAME_DEBUG_REQUEST 1026u
#define SY_FRAME_DEBUG_SECOND 1017u
typedef struct SyDebugRequest {
  uint32_t zero;             // 0
  uint32_t two;              // 2
  wchar_t application[256];  // the client application to start
  wchar_t arguments[256];
  wchar_t startIn[256];  // its working folder
  wchar_t host[128];
  wchar_t loginId[128];
  wchar_t password[128];
  uint32_t port;
  const wchar_t** packages;    // one package name per entry
  const wchar_t** components;  // the entry's component name
  uint32_t count;              // entries of both arrays
  wchar_t profile[128];        // the server profile's name, or empty
} SyDebugRequest;
// The run request a web-service generator hands to the IDE frame with SyNotifyFrame (the
// same codes as the remote-debug request), which starts its application (3609 bytes, zero
// but for the fields; told from a debug request by the zero at byte 4). The frame owns it
// from then on and frees it (KcDelete).
#pragma pack(push, 1)
typedef struct SyRunRequest {
  uint32_t zero;                 // 0
  uint32_t unused;               // 0
  wchar_t application[256];      // byte 8
  wchar_t arguments[1024];       // byte 520
  wchar_t startIn[260];          // byte 2568
  wchar_t applicationName[256];  // byte 3088: "c__" and the application's name
  uint32_t kind;                 // byte 3600: 2
  uint8_t tail[5];
} SyRunRequest;
#pragma pack(pop)
// Asks the IDE frame whether an operation may go on (message 1083 before a remote debug
// run): nonzero to go on, 0 to stop. The host hears it (KXS_EVENT_FRAME_QUERY); its queued
// box answer, when one is queued, is the frame's answer; without one the operation goes on.
#define SY_FRAME_QUERY_DEBUG 1083u
KXSAPI int SyFrameQuery(SyIdeContext* context, UINT message, WPARAM w, LPARAM l);
// The IDE opens a document (a workspace, a file): mode 1 opens it, mode 0 only asks
// whether the IDE can open it. Without a path (mode 1) the IDE's open dialog. Nonzero
// when it can or did; the host hears an open (KXS_EVENT_OPEN), not a question.
KXSAPI int SyOpenDocument(const wchar_t* path, int mode);
// Adds an item to the to-do list: 0, nonzero on failure.
KXSAPI int SyAddToDoItem(ISyServiceProvider* services, HWND owner, IKcString* first, IKcString* second);
KXSAPI void SyLibraryListChanged(SyIdeContext* context, const wchar_t* list);
// A debug session tells the IDE that debugging of the target (its debug target record)
// has started (state 1).
KXSAPI void SyDebugStarted(void* target, int state);
// Build state around compiler runs.
KXSAPI void SySetBuildMode(SyIdeContext* context, int building);
KXSAPI int SyGetBuildMode(SyIdeContext* context);
// The IDE context's current-notice slot: the record the sender of message 0x0409 (wParam
// 2, lParam 1) points it at while that message is sent and broadcast, null otherwise. The
// record is 526 UTF-16 units: the object name at unit 0, the library path at unit 260
// (both terminated), the state at unit 522 and the kind code at unit 523 (1022 a user
// object, 1076 a project).
#define SY_NOTICE_UNITS 526
#define SY_NOTICE_LIBRARY 260
#define SY_NOTICE_STATE 522
#define SY_NOTICE_KIND 523
KXSAPI void SySetCurrentNotice(SyIdeContext* context, const wchar_t* record);
KXSAPI const wchar_t* SyGetCurrentNotice(SyIdeContext* context);
// The record of the object the IDE saved last (a painter's open request: entry, path and
// kinds), kept as a copy of at most SY_LAST_SAVED_BYTES bytes; a null record or 0 bytes
// clears it. The getter copies it into `record` (cut to `size`): its length in bytes, 0
// when the IDE has saved nothing since.
#define SY_LAST_SAVED_BYTES 4096
KXSAPI void SySetLastSavedObject(SyIdeContext* context, const void* record, int bytes);
KXSAPI int SyGetLastSavedObject(SyIdeContext* context, void* record, int size);
// The output of a migration or build run: its start (flag 1), the compiler's errors
// shown in the IDE's error list, the end of the output, and the run's result text (a
// string object with a reference for the caller, or null when there is none).
KXSAPI void SyBeginMigration(SyIdeContext* context, int flag);
KXSAPI void SyShowBuildErrors(SyIdeContext* context);
KXSAPI void SyEndBuildOutput(SyIdeContext* context);
KXSAPI IKcString* SyCollectBuildResult(SyIdeContext* context);
// The source-control module the IDE loaded, or null.
KXSAPI HMODULE SyGetSourceControlModule(SyIdeContext* context);
// Modeless pages that take the dialog messages of the IDE's loop.
KXSAPI void SyRegisterDialog(SyIdeContext* context, HWND dialog);
KXSAPI void SyUnregisterDialog(SyIdeContext* context, HWND dialog);
// The font of the IDE's property lists; the IDE's, not to be deleted.
KXSAPI HFONT SyGetPropertyFont(SyIdeContext* context);
// A new font made from the IDE's shared font `which` (13: the font of the painters' grid
// views), which the caller deletes; a font of another number is made like 13.
KXSAPI HFONT SyDefaultFont(SyIdeContext* context, int which);

// ---- Application switches.

KXSAPI void SyBeforeApplicationSwitch(uint32_t mode, ISyServiceProvider* services);
KXSAPI void SyApplicationOpened(SyIdeContext* context);
KXSAPI void SyServicesApplicationOpened(ISyServiceProvider* services);
KXSAPI void SyApplicationLibraryOpened(const wchar_t* fileName);

// ---- The current database connection and the frame title.

// Makes the record the context's current transaction (null: none) and sets the
// context's connected mark accordingly.
KXSAPI void SySetCurrentTransaction(SyIdeContext* context, void* transaction);
// The name of the current database profile (null or empty: none).
KXSAPI void SySetCurrentProfileName(const wchar_t* name, SyIdeContext* context);
KXSAPI const wchar_t* SyGetCurrentProfileName(SyIdeContext* context);
// The part of the main window's title the IDE keeps before its " - " suffix.
KXSAPI void SySetTitleBase(SyIdeContext* context, const wchar_t* base);
KXSAPI const wchar_t* SyGetTitleBase(SyIdeContext* context);

// ---- Painter frames.

// What a painter hands over to have its frame made (a packed record).
#pragma pack(push, 1)
typedef struct SyFrameDescriptor {
  uint32_t reserved;      // 0
  uint32_t menu;          // the frame menu's resource id in `instance`
  uint32_t shortcutMenu;  // the shortcut menu's resource id
  const wchar_t* shortcutTitle;
  uint32_t accelerators;    // the accelerator table's resource id
  uint32_t value5, value4;  // 5 and 4
  WNDPROC windowProcedure;  // the frame's window procedure
  HINSTANCE instance;       // where the resources are
  uint16_t kind;            // the frame's record kind
  uint32_t reserved2;       // 0
  uint32_t helpBase;        // the help topics' base
} SyFrameDescriptor;
#pragma pack(pop)

// Makes a painter's frame: a sheet window (a top-level window with the descriptor's
// menu, client 800x600) holding the frame, a child of the descriptor's window procedure
// that fills the sheet's client. The sheet's WM_CLOSE asks the frame first (a nonzero
// answer keeps it) and destroys the sheet; menu commands and WM_INITMENU go to the frame.
// The frame window, or null.
KXSAPI HWND SyGetFrameWindow(SyIdeContext* context, const SyFrameDescriptor* descriptor);
// The menu of the frame's sheet, or null.
KXSAPI HMENU SyGetFrameMenu(void* painter, HWND frame);
// What the IDE's services ask of the library painter, which installs it as it loads and takes
// it back (null) as it unloads: the run of a source-control refresh queue on the main
// window's thread (the queue is the lParam of message 0x45F) and the source folder of a
// library (S_OK and the folder, up to MAX_PATH). Without it the queue is not run and a library
// has no source folder. The table is copied.
typedef struct SyLibraryPainterHooks {
  int (*runSourceControlQueue)(void* queue);
  HRESULT (*sourceFolder)(const wchar_t* library, wchar_t* folder);
} SyLibraryPainterHooks;
KXSAPI void SySetLibraryPainterHooks(const SyLibraryPainterHooks* hooks);
// Sends `message` with the arguments to each open painter frame in the order they were
// made; the first nonzero answer as a window, else null.
KXSAPI HWND SyFindOpenPainter(SyIdeContext* context, UINT message, WPARAM wparam, void* request);
// The painter frames now open, oldest first: their count; up to `size` into `frames`.
KXSAPI int SyOpenPainters(HWND* frames, int size);
// The command states of a frame (1 enabled, 2 grayed, plus 4 checked) and its panes'
// texts, as the painter set them; the frame's sheet menu follows the states.
KXSAPI void SySetCommandState(void* painter, HWND frame, UINT command, int state);
KXSAPI int SyGetCommandState(HWND frame, UINT command);  // -1 when never set
KXSAPI void SySetPaneText(void* painter, HWND frame, const wchar_t* text, int pane);
// The text of pane `pane` of the frame into the buffer; its length, -1 when never set.
KXSAPI int SyGetPaneText(HWND frame, int pane, wchar_t* buffer, int size);
KXSAPI void SyRefreshCommandUI(SyIdeContext* context, HWND frame);
// The frame's status bar takes the parts record; the answer is the record.
KXSAPI LRESULT SyStatusBarLayout(HWND frame, SyIdeContext* context, HWND window, void* parts);
// Item `item` (from 0) of the parts the frame's status bar took shows the text; the host
// hears it with the status texts. SyGetStatusItem copies the text shown last into the
// buffer: its length, -1 when the item never showed one.
KXSAPI void SySetStatusItem(SyIdeContext* context, HWND frame, int item, const wchar_t* text);
KXSAPI int SyGetStatusItem(HWND frame, int item, wchar_t* buffer, int size);
// The item becomes a child of the frame's sheet.
KXSAPI void SyAttachChild(SyIdeContext* context, void* item);
// The painter bar of a frame, kept per frame as the painter set it: a control's value (a
// button's command, a colour control's colour), the font the font controls show, the
// toolbar items of each kind.
KXSAPI void SyPainterCommand(void* painter, HWND frame, UINT control, intptr_t value);
KXSAPI void SyPainterNotify(void* painter, HWND frame, UINT control, intptr_t value);
KXSAPI void SyPainterFont(void* painter, HWND frame, const LOGFONTW* font);
// Hands the font description to the frame's font tools: the font the bar shows
// (SyGetPainterFont), as SyPainterFont sets it. Nothing for a null font or frame.
KXSAPI void SySetFontTools(SyIdeContext* context, HWND frame, const LOGFONTW* font);
KXSAPI void SyPainterToolbarItem(SyIdeContext* context, HWND frame, int kind, intptr_t value);
// The frame's toolbar button that shows command `replaced` shows `replacing` instead (a
// Retrieve button becomes Cancel and back); the host hears it with the status texts.
KXSAPI void SyFrameSetToolbars(SyIdeContext* context, HWND frame, UINT replaced, UINT replacing);
// The command the toolbar button made for `command` shows now.
KXSAPI UINT SyGetFrameToolbarButton(HWND frame, UINT command);
// The frame's command set (the set of commands the IDE frame offers while the painter is in
// one of its modes, passed as the painter names it), kept per frame; 0 when never set.
KXSAPI void SySetPainterMode(SyIdeContext* context, HWND frame, UINT commandSet);
KXSAPI UINT SyGetPainterMode(HWND frame);
// 1 when the frame's bar has the control's (or the toolbar kind's) value, put into `value`.
KXSAPI int SyGetPainterBar(HWND frame, UINT control, intptr_t* value);
KXSAPI int SyGetPainterToolbarItem(HWND frame, int kind, intptr_t* value);
// The font the bar shows: 1 when one was set.
KXSAPI int SyGetPainterFont(HWND frame, LOGFONTW* font);
// Whether editing commands may act on the frame's focus window: 1 while the frame's sheet
// is shown and takes input (no modal dialog holds it).
KXSAPI int SyPainterQuery(SyIdeContext* context, HWND frame);

// ---- Host API.

// What the IDE shows, as the host hears it.
enum KxsHostEvent {
  KXS_EVENT_BOX = 1,        // text1 caption, text2 text, code the style
  KXS_EVENT_NOTIFY = 2,     // code
  KXS_EVENT_OUTPUT = 3,     // text1 tab, text2 line
  KXS_EVENT_BROADCAST = 4,  // code the message, w
  KXS_EVENT_MAIN = 5,       // code the message, w, l
  KXS_EVENT_STATUS = 6,     // code the string id, w the flags, text2 the text
  KXS_EVENT_HELP = 7,       // code the command, w the data
  KXS_EVENT_BROWSE = 8,     // text2 the address
  KXS_EVENT_TODO = 9,       // text1, text2
  KXS_EVENT_LIBLIST = 10,   // text2 the list
  KXS_EVENT_SWITCH = 11,    // text1 the step, text2 a file name
  KXS_EVENT_DEBUG = 12,     // code the debug-start state
  KXS_EVENT_GRID = 13,      // text2 the grid window's call: "SLOT ARG..."
  KXS_EVENT_BUILD = 14,     // text2 the build output's step: "begin N", "errors N", "end", "result TEXT"
  // text2 the script window opened: "NAME FLAG".
  KXS_EVENT_SCRIPT_WINDOW = 15,
  // A frame's toolbar button swapped: code the command replaced, w the one shown instead,
  // text2 both numbers (reported with the status texts).
  KXS_EVENT_TOOLBAR = 16,
  // A painter request reached the frame (SyNotifyFrame): code the painter code given, w the
  // request kind, l the SyPainterRequest, text1 the object name, text2 the library path.
  KXS_EVENT_REQUEST = 17,
  // A document offered to the IDE (SyOpenDocument): w the mode, text2 the path ("" for none).
  KXS_EVENT_OPEN = 18,
  // An item of a frame's status bar shows a text (SySetStatusItem): code the item, text2 the
  // text (reported with the status texts).
  KXS_EVENT_STATUS_ITEM = 19,
  // A notice published through the IDE's publisher (kxpublisher.h, PublishEx): code the
  // notice's code.
  KXS_EVENT_PUBLISH = 20,
  // A remote-debug request reached the frame (SyNotifyFrame, SY_FRAME_DEBUG_REQUEST): l the
  // SyDebugRequest.
  KXS_EVENT_DEBUG_REQUEST = 21,
  // The frame was asked whether to go on (SyFrameQuery): code the message.
  KXS_EVENT_FRAME_QUERY = 22,
  // A run request reached the frame (SyNotifyFrame, SY_FRAME_DEBUG_REQUEST, a zero at byte
  // 4): l the SyRunRequest, freed after the listener returns.
  KXS_EVENT_RUN_REQUEST = 23,
  // The library painter announced a deleted entry to the frame (SY_FRAME_ENTRY_DELETED):
  // code the request's painter code, l the SyPainterRequest (freed after the listener
  // returns), text1 the object name, text2 the library path.
  KXS_EVENT_ENTRY_DELETED = 24
};
typedef void(CALLBACK* KxsHostListener)(void* data, int event, uint32_t code, uintptr_t w, intptr_t l,
                                        const wchar_t* text1, const wchar_t* text2);

// Makes the IDE context of the process in the mode, with its run-time session, pool,
// service provider and a hidden main window; the context made before, when any.
KXSAPI SyIdeContext* KxsHostCreate(uint32_t mode);
// Frees the context and everything registered with it.
KXSAPI void KxsHostDestroy(void);
KXSAPI void KxsHostSetListener(KxsHostListener listener, void* data);
KXSAPI void KxsHostSetMode(uint32_t mode);
// The settings file (null: kxcommon's default). 1, or 0 when it cannot be set.
KXSAPI int KxsHostSetSettingsFile(const wchar_t* path);
// The root of the settings stores below HKEY_CURRENT_USER (and HKEY_LOCAL_MACHINE for
// the machine stores); null: the product's key of the mode.
KXSAPI int KxsHostSetRegistryRoot(const wchar_t* key);
KXSAPI const wchar_t* KxsHostRegistryRoot(void);
KXSAPI void KxsHostSetStyleLibraryName(const wchar_t* name);
// The report-generation defaults the context points to (copied); null: none.
KXSAPI void KxsHostSetGenerationDefaults(const SyGenerationDefaults* defaults);
// Queues the answer of the next message box.
KXSAPI void KxsHostQueueAnswer(int answer);
// Status texts reach the listener only when asked for.
KXSAPI void KxsHostReportStatus(int report);
// Delivers the messages posted to the main window.
KXSAPI void KxsHostPumpMessages(void);
// Loads a target file into the workspace as its current and default target (the target's
// stores follow it); 1, or 0 when the file does not load.
KXSAPI int KxsHostSetTarget(const wchar_t* path);
// The current Gridvale project's file (its stores follow it).
KXSAPI void KxsHostSetProject(const wchar_t* path);
// The open workspace's file (empty: none).
KXSAPI void KxsHostSetWorkspaceFile(const wchar_t* path);
// The IDE's most-recently-used objects, most recent first: URL texts (";" between them,
// each a bag with "entry", "service", "path" and "target") written under the settings
// roots of the development environment and of the report designer, key "MRUList": the
// value "MRUList" names them (";" between the names), one value per name holds its URL
// text. An empty list empties it. The number of objects written, -1 when no root opens.
KXSAPI int KxsHostSetRecentObjects(const wchar_t* urls);
// What every output tab answers: in use (12), a stop requested (8), the title kept (16).
KXSAPI void KxsHostSetOutputState(int inUse, int stopRequested, int titleKept);
// The source-control module the context holds (loaded by the host from the path; null or
// "" frees it).
KXSAPI int KxsHostSetSourceControlModule(const wchar_t* path);
// The library entry the layout-only (mode 0x10000) and database-components (0x8000) hosts
// have a new report of the wizard saved into: the library path, the entry name (the
// layout-only host's) and the text of the host's property bag ("KEY=VALUE" pairs separated
// by ";": "newgventry", "profile", "database"). All null: none.
KXSAPI void KxsHostSetWizardTarget(const wchar_t* library, const wchar_t* entry, const wchar_t* properties);
// What the host set: 1, each text (null when empty); 0 with nulls when it set none.
KXSAPI int SyGetWizardTarget(SyIdeContext* context, const wchar_t** library, const wchar_t** entry,
                             const wchar_t** properties);
