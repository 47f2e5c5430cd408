// kxsrvsupport.dll: the application server's support library. It keeps the current user's
// application-server and database profiles in the registry, shows their dialogs, tests
// server connections and serves the script-callable helpers of the IDE's tools.
//
// The library runs on the host's user-interface thread. It reaches the host's services
// only through the already loaded kxsystem.dll (under the Qendra host, qndev). No exception
// leaves an export. Every export is listed in module/kxsrvsupport.def, most by ordinal;
// each area of the library adds its exports in a block of its own below.
#pragma once

#include <windows.h>

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_service_context.h>

#include "kxprofiles.h"

#ifdef KXSRVSUPPORT_BUILD
#define KXSRV_API extern "C" __declspec(dllexport)
#else
#define KXSRV_API extern "C" __declspec(dllimport)
#endif

// ---- The module and the service context.
// @1: does nothing.
KXSRV_API void WINAPI WEP(int reserved);
// @2: a new, empty service context in *context (kxcommon's KcServiceContextCreate).
KXSRV_API HRESULT WINAPI kxhbx_CreateContext(IKcServiceContext** context);
// @3: registers one server profile store under IID_IOclProfileManager (not when hosted
// by Eclipse) and one database profile store under IID_IDBProfileManager in the context;
// the context keeps its own references. E_INVALIDARG for null; the first failing status.
KXSRV_API HRESULT WINAPI kxhbx_InitContext(IKcServiceContext* context);

// ---- The server profile store.
// @72: a new store over HKEY_CURRENT_USER\<root>\OcelinServerProfiles: IUnknown and
// IID_IOclProfileManager give its IOclProfileManager face, IID_IOclProfileDialog its dialog
// face, each with one reference; E_NOINTERFACE for other ids, E_INVALIDARG for a null out.
KXSRV_API HRESULT WINAPI CreateOcelinProfileManager(REFIID iid, void** object);

// ---- The repository service: a text view of a server's repository.
// Lists are one text with every item followed by U+000C ("" for none), owned by the
// process's repository client and valid until its next listing or its end; null without
// a client or when the server cannot be read.
// @10: makes the process's client on its first call, and on every later call gives it
// these settings; 0 when the repository can be reached, else -1 (the client stays).
KXSRV_API int WINAPI kxhbx_CreateRepositoryService(const wchar_t* host, int32_t port, const wchar_t* user,
                                                   const wchar_t* password);
// @11: destroys the client (when there is one): 0.
KXSRV_API int WINAPI kxhbx_DestroyRepositoryService();
// @12: each component of the package, then "Y" (a debuggable component of the product)
// or "N".
KXSRV_API const wchar_t* WINAPI kxhbx_GetPackageComponents(const wchar_t* package);
// @13, @15: the packages, the modules.
KXSRV_API const wchar_t* WINAPI kxhbx_GetRepositoryPackages();
// @14: the module's interfaces.
KXSRV_API const wchar_t* WINAPI kxhbx_GetModuleInterfaces(const wchar_t* module);
KXSRV_API const wchar_t* WINAPI kxhbx_GetRepositoryModules();
// @16: the interfaces of the component "PACKAGE/COMPONENT".
KXSRV_API const wchar_t* WINAPI kxhbx_GetInterfacesForComponent(const wchar_t* package, const wchar_t* component);
// @17: a new text of the component's property (free it with KcDelete), null when the
// package, the component or the property is missing.
KXSRV_API wchar_t* WINAPI kxhbx_GetComponentProperty(const wchar_t* package, const wchar_t* component,
                                                     const wchar_t* property);
// @18: over a management client of its own: 2 a server plug-in, else 3 an EJB proxy
// server, else 1; -1 when the server cannot be reached or its answer fails.
KXSRV_API int WINAPI kxhbx_CheckServerType(const wchar_t* host, int32_t port, const wchar_t* user,
                                           const wchar_t* password);

// ---- Script functions over the profiles. Each is called by the run-time with its call
// context and the number of arguments, reads its arguments in order, sets an integer result
// (0 done, -1 failed) and answers 1; a wrong count or a missing or null argument answers 0
// with no result set. The automation objects and connection points are in
// kxsrvsupport/kxsrv_automation.h.
struct RtCallContext;
// @40 (names by ref), @41 (name; by ref user, password, host, port, server type), @42 (name
// by ref), @43 (name), @48 (owner window): the server profiles.
KXSRV_API int WINAPI kxhbx_get_ocelin_profiles(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_get_ocelin_profile_info(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_get_default_ocelin_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_set_default_ocelin_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_manage_ocelin_profiles(RtCallContext* call, int count);
// @931-@939, the database profiles: names by ref; DBMS, names by ref; name and eight values by ref;
// name by ref; name; owner window; owner, DBMS, name, value by ref[, hide tree]; owner,
// name, message by ref (the IDE's connection made active); name (1 when connected).
KXSRV_API int WINAPI kxhbx_get_db_profiles(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_get_specific_db_profiles(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_get_db_profile_info(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_get_default_db_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_set_default_db_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_manage_db_profiles(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_manage_specific_db_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_set_active_db_profile(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_is_connection_active(RtCallContext* call, int count);

// ---- The Korlang dialog host: dialogs and child windows of a Korlang application.
struct RtSession;
struct IRtHostSession;
// What kxhbx_CreateSession hands out (from the shared heap); the caller's until
// kxhbx_DestroySession, which frees it.
struct DialogHostSession {
  RtSession* session;                // the run-time session the application runs in
  IRtHostSession* sessionInterface;  // the session factory's object; ends the session
};
// A session over the library list (";"-separated), the application's library and its name;
// the application object hears event 21 once the session is made. 0 and the session, the
// session factory's status, or E_FAIL.
KXSRV_API HRESULT WINAPI kxhbx_CreateSession(const wchar_t* libraryList, const wchar_t* library,
                                             const wchar_t* application, DialogHostSession** session);
// Hands the host value to the session, then calls the application object's "of_dodialog"
// (its integer answer, widened with its sign) or "of_createwindow" (its 32-bit answer) with
// the text: 0 and the answer in *result, or E_FAIL (and 0) when the call failed.
KXSRV_API HRESULT WINAPI kxhbx_DoDialog(DialogHostSession* session, const wchar_t* text, uint32_t hostValue,
                                        int32_t* result);
KXSRV_API HRESULT WINAPI kxhbx_CreateChildWindow(DialogHostSession* session, const wchar_t* text, uint32_t hostValue,
                                                 int32_t* result);
// The application object hears event 19, the session ends and the record is freed: 0, or
// E_FAIL for a null record (nothing freed) or a record without a session (freed).
KXSRV_API HRESULT WINAPI kxhbx_DestroySession(DialogHostSession* session);

// ---- The user-interface utilities: script-callable (int __stdcall f(call, count), 1).
struct RtCallContext;
// (URL): 1 when the IDE shell opened it, -1 when not; null for a null URL.
KXSRV_API int WINAPI kxhbx_hyperlink(RtCallContext* call, int count);
// (texts[], second texts[]): each pair in order to the IDE's to-do list; 0 all added, 1 when
// the arrays are missing, empty or of other lengths, the shell is missing, or the shell
// refused an item (the items before it stay added).
KXSRV_API int WINAPI kxhbx_todo_add_items(RtCallContext* call, int count);
// (command, data): the IDE shell's context help; 1; null (-1) when either is null.
KXSRV_API int WINAPI kxhbx_contexthelp(RtCallContext* call, int count);
// (control window): repaints a check box, radio button or group box with the system's 3-D
// colours: 0, -1 for another window or another argument count; null for null.
KXSRV_API int WINAPI kxhbx_map_3d_colors(RtCallContext* call, int count);
// (names[], values[], ref text): the query text of the pairs (kxcommon's URL form) into
// the text: 0, 1 (nothing assigned) unless both arrays have the same nonzero length; null
// for a null reference.
KXSRV_API int WINAPI kxhbx_namevalue_to_url(RtCallContext* call, int count);
// (parent window, style): a new tooltip window of the class "KXTooltips16_100" (the
// system's tooltip class under that name) owned by the parent: its handle, 0 when the
// parent is no window; null when either argument is null.
KXSRV_API int WINAPI kxhbx_tooltip_create_window(RtCallContext* call, int count);
// (tooltip window, control window, text): the control as a tool of the tooltip: 1, -1 when
// refused; null when any argument is null.
KXSRV_API int WINAPI kxhbx_tooltip_add_control(RtCallContext* call, int count);
// (window): 1 destroyed, -1 not; null for null.
KXSRV_API int WINAPI kxhbx_tooltip_destroy_window(RtCallContext* call, int count);
// (): the computer's drives, a line each: ROOT TAB KIND TAB DISPLAY-NAME LF, KIND 2
// removable, 3 network, 1 CD, 0 any other; the empty text without the shell.
KXSRV_API int WINAPI kxhbx_get_drive_strings(RtCallContext* call, int count);

// ---- The profiles as the IDE's tools inspect them (ordinals 900-909).
// @900: the properties of a profile made by this library, in its list's order (the newest
// first), as string objects: name, value, name, value... E_INVALIDARG for a null argument.
KXSRV_API HRESULT WINAPI KxsProfileProperties(IKX_Profile* profile, IKcObjectList** pairs);
// @901: the server store's edit dialog over `owner`, for the store made by
// CreateOcelinProfileManager: adding a profile when `name` is null, else editing the stored
// profile `name`. 0 saved (*profile, when given, the stored profile), 1 cancelled, else a
// failure status.
KXSRV_API HRESULT WINAPI KxsOclProfileDialog(IOclProfileManager* manager, HWND owner, const wchar_t* name,
                                             IKX_Profile** profile);
// @902: connects to the server of a server profile and opens its management object: 0 with
// "Connection successful", E_FAIL with the reason in `message` (256 characters).
KXSRV_API HRESULT WINAPI KxsOclTestConnection(IKX_Profile* profile, wchar_t* message);

// ---- Web-target settings (script functions, read as the profile functions are; they do
// not check the argument count and answer 1 with a 16-bit integer result).
// @970 (ids[], names[], values[]; by ref names[], values[], message): the settings of the
// request; @971 (ids[], names[], values[]; by ref message): applies them. Negative first ids
// are answered from the IDE's workspace and current target (0 done, -10000 unavailable, 2
// an unknown item, 3 an item that cannot be set, 1 an unhandled id; under Qendra by its
// web-settings interface), others by the web wizard library kxwebwizard120, loaded by its
// full path; -1 without ids or an answer.
KXSRV_API int WINAPI kxhbx_web_get_settings(RtCallContext* call, int count);
KXSRV_API int WINAPI kxhbx_web_set_settings(RtCallContext* call, int count);
