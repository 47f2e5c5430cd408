// kxdevcore: the development core every painter and generator links. It keeps the
// current application's profile and library list, offers the script-callable
// development functions (`kxdv_`, each `int __stdcall (RtCallContext*, int count)`)
// and the IDE's service objects (publisher, idle manager).
//
// Functions take the IDE context record (kxsystem.h) first unless shown otherwise;
// strings are wide; strings they return come from the context's pool and are freed by
// the caller with KcPoolFree. Every export has a fixed ordinal (module/kxdevcore.def).
// No exception leaves an export.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxpublisher.h"
#include "kxsystem.h"

#ifdef __cplusplus
#define KXDV_EXTERN_C extern "C"
#else
#define KXDV_EXTERN_C
#endif

// Inside the module the exports come from the .def file.
#ifdef KXDEVCORE_BUILD
#define KXDVAPI KXDV_EXTERN_C
#else
#define KXDVAPI KXDV_EXTERN_C __declspec(dllimport)
#endif

// ---- The application information entry "%s.pra" and record.

// A font record of the entry: 74 bytes.
typedef struct KxFontRecord {
  int16_t height;   // negative: size in points
  uint16_t weight;  // 400
  uint16_t style1;
  uint16_t style2;
  uint8_t charset;
  uint8_t pitchFamily;  // 0x22
  wchar_t face[32];     // "Tahoma"
} KxFontRecord;

#define KX_APPINFO_ENTRY_BYTES 1658
#define KX_APPINFO_BLOCK_BYTES 1032

// The open application's record (zeroed when made).
typedef struct KxAppInfo {
  wchar_t name[256];
  wchar_t icon[161];
  wchar_t library[260];
  KxFontRecord fonts[4];
  uint32_t value1;    // 0x02000000
  uint32_t value2;    // 0x40000000
  uint32_t appClass;  // the application class handle of the session
  uint8_t block[KX_APPINFO_BLOCK_BYTES];
} KxAppInfo;

#ifdef __cplusplus
static_assert(sizeof(KxFontRecord) == 74, "font record of the entry");
#endif

// ---- Profile (ordinals 400-438, 624-630, 668, 669).

KXDVAPI void ProfileGetAppName(SyIdeContext* context, wchar_t* name);
KXDVAPI void ProfilePutAppName(SyIdeContext* context, const wchar_t* name);
KXDVAPI void ProfileGetAppLib(SyIdeContext* context, wchar_t* path);
KXDVAPI void ProfilePutAppLib(SyIdeContext* context, const wchar_t* path);
KXDVAPI void ProfileGetDefLib(SyIdeContext* context, wchar_t* path);
KXDVAPI void ProfilePutDefLib(SyIdeContext* context, const wchar_t* path);
KXDVAPI void ProfileGetTempLib(SyIdeContext* context, wchar_t* path);
KXDVAPI void ProfilePutTempLib(SyIdeContext* context, const wchar_t* path);
// Appends the value to `list` (8000 characters in all; with `flag`, a ";" first when
// the list is not empty and does not end with one).
KXDVAPI void ProfileGetStyleLib(SyIdeContext* context, wchar_t* list, int flag);
KXDVAPI void ProfilePutStyleLib(SyIdeContext* context, const wchar_t* value);
// Appends the value (at most 4000 characters of it) to `list`.
KXDVAPI void ProfileGetQueryLib(SyIdeContext* context, wchar_t* list);
KXDVAPI void ProfilePutQueryLib(SyIdeContext* context, const wchar_t* value);
// At most 8000 characters and the terminator are copied.
#define KX_DEFLIBLIST_MAX 8000
KXDVAPI void ProfileGetDefLibList(SyIdeContext* context, wchar_t* list);
// 1 copied or missing, -1 with the needed length stored, -2 without the settings.
KXDVAPI int ProfileGetDefLibListAndLength(SyIdeContext* context, wchar_t* list, int* length);
KXDVAPI void ProfilePutDefLibList(SyIdeContext* context, const wchar_t* list);
KXDVAPI wchar_t* ProfileGetLibKeyWord(SyIdeContext* context, const wchar_t* library, const wchar_t* application);
KXDVAPI wchar_t* ProfileGetPath(SyIdeContext* context, const wchar_t* library, const wchar_t* application);
KXDVAPI void ProfilePutPath(SyIdeContext* context, const wchar_t* library, const wchar_t* application,
                            const wchar_t* path);
KXDVAPI wchar_t* ProfileGetKxrList(SyIdeContext* context);
KXDVAPI void ProfilePutKxrList(SyIdeContext* context, const wchar_t* list);
KXDVAPI void ProfileSetLibList(SyIdeContext* context, const wchar_t* library, const wchar_t* application,
                               const wchar_t* list, int notify);
KXDVAPI int ProfileGetDefaultStyleLibPath(wchar_t* path, int size);
KXDVAPI int ProfileMessageBox(SyIdeContext* context, HWND owner, UINT captionId, UINT textId, const wchar_t* argument,
                              UINT style);
KXDVAPI HRESULT ProfileReadIco(wchar_t* name, KCPOOL pool, const wchar_t* library, const wchar_t* application);
KXDVAPI HRESULT ProfileReadAppInfo(SyIdeContext* context, const wchar_t* application, const wchar_t* library,
                                   KxAppInfo* record);
KXDVAPI HRESULT ProfileReadAppInfoEx(KCPOOL pool, const wchar_t* application, const wchar_t* library,
                                     KxAppInfo* record);
KXDVAPI HRESULT ProfileWriteAppInfo(SyIdeContext* context, const KxAppInfo* record);

// ---- Opening an application (ordinals 435, 436).

// Makes the application current: 0, E_FAIL, 0x80040409 (earlier version, needs
// migration), 0x8004040B (the library does not open), 0x8004040D (migration cancelled).
// Flag bit 1: in workspace mode answer 0x80040409 at once; bit 2: migrate without the
// dialog. A failed open reopens the application open before, once.
KXDVAPI HRESULT PA_Init(SyIdeContext* context, const wchar_t* application, const wchar_t* library, const wchar_t* path,
                        int quiet, int flags);
// Deletes the temporary library of the single-library modes.
KXDVAPI void PA_Terminate(SyIdeContext* context);

// ---- The library list in an edit (ordinal 300).

// Request 0 fills the edit with the list (null: the session's) and answers null;
// request 1 checks a modified edit against the open application's library and gives
// the checked list, each library followed by ";" (a pool string), or null when the
// edit is unchanged or the list invalid; request 2 adds the libraries the user chooses in
// the file browser at the edit's selection (ok 1 when any was added). `ok` tells whether
// it passed; other requests answer ok 0.
KXDVAPI wchar_t* LibList(SyIdeContext* context, int request, HWND owner, HWND edit, const wchar_t* list, int* ok);

// ---- The drag list box (ordinals 414, 415).

// Makes the list box a drag source: its items move within it when `reorder` is set, and
// into the partner list box (or null) when dropped there. The previous window procedure,
// or null when the list box is already one or the record cannot be had.
KXDVAPI WNDPROC KX_DragListBoxSubclass(SyIdeContext* context, HWND list, HWND partner, int reorder);
KXDVAPI LRESULT CALLBACK KX_DragListBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// 1 when the text names an extension library of an earlier release (ordinal 670).
KXDVAPI int UpdateCheckKxd(const wchar_t* text);

// ---- Managed-assembly entries: length, "&", name, "&", rest.

// The host's new application (ordinal 784): the library made from the generic template
// that kxgeneric.dll carries, with the application's name in place of its placeholder;
// the IDE is told that libraries changed (message 0x0409, wParam 2). Always 1; nothing
// happens without the context's run-time session.
KXDVAPI int kxdv_generate_app(const wchar_t* library, const wchar_t* application);
KXDVAPI wchar_t* kxdv_DNAEntryFormat(KCPOOL pool, const wchar_t* name, const wchar_t* rest);
// `name` and `rest` hold at least 261 characters each.
KXDVAPI int kxdv_DNAEntryDeFormat(const wchar_t* entry, wchar_t* name, wchar_t* rest);

// ---- Service objects (the publisher and its subscribers: kxpublisher.h).

#ifdef __cplusplus
// {00E541B1-AF00-11D1-BB3E-000086095DDA}
inline constexpr IID IID_IKX_IdleManager = KXS_IDE_GUID(B1);
#endif

#undef INTERFACE
#define INTERFACE IKX_IdleRequest
DECLARE_INTERFACE_(IKX_IdleRequest, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(OnIdle)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_IdleManager
DECLARE_INTERFACE_(IKX_IdleManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AddRequest)(THIS_ IKX_IdleRequest * request) PURE;
  STDMETHOD(AddRecurringRequest)(THIS_ IKX_IdleRequest * request) PURE;
  STDMETHOD(RemoveRequest)(THIS_ IKX_IdleRequest * request) PURE;
  // Runs one request: S_OK, or E_FAIL when none was left; turn 0 begins an idle period.
  STDMETHOD(DoIdle)(THIS_ uint32_t turn) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
#endif

KXDVAPI HRESULT KX_CreatePublisher(IKX_Publisher** out);      // ordinal 416
KXDVAPI HRESULT KX_CreateIdleManager(IKX_IdleManager** out);  // ordinal 425

// Migration of libraries of an earlier version: kxdevcore_migrate.h.
KXDVAPI INT_PTR MigrateAppDlg(HWND owner, void* record);                           // 206
KXDVAPI int MigrateApplication(SyIdeContext* context, void* record, HWND dialog);  // 201
