// The browser items of kxlibrary's system tree and library painter, and the actions
// their context menus are built from.
//
// An item stands for a workspace, a target, a library, a library object or a plain file.
// It keeps its host (the IDE's service provider: the IDE context, the workspace model
// and the notification service), its URL (a property bag with the keys "path",
// "target" and "object"), its label and its type text ("workspaces", "Targets",
// "Library", an object type such as "Window", or "File"). Its property set answers
// "Label" and "Type" as texts and "path", "target" and "object" from the URL.
//
// An item may have an owner, a notification listener that answers 0x70000061 (data: a
// UB_ItemQuery, the owner writes the item's parent with a reference). The browser
// answers 0x70000063 through the host's notification service (data: an int32 count of
// the selected library items, 2 meaning two or more).
//
// Actions answer IKX_PropertySet: "Label" (text), "CommandId", "InsertSeparatorAfter"
// (1: a separator follows the entry) and "IsEnabled" (0: the entry is shown grey);
// IUB_Action's Execute posts WM_COMMAND with the command id to the painter window.
//
// Reach them through the exports by name (kxlibrary is loaded at run time). Statuses are
// HRESULTs; no exception leaves an export.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_propset.h"

#ifdef __cplusplus
// {C025C045-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IUB_ProviderItem = {
    0xC025C045, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
// {C025C046-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IUB_Action = {0xC025C046, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
#endif

#define UB_NOTIFY_ITEM_PARENT 0x70000061u
#define UB_NOTIFY_SELECTED_LIBRARIES 0x70000063u

// The data of UB_NOTIFY_ITEM_PARENT.
typedef struct UB_ItemQuery {
  IUnknown* item;
  IUnknown** parent;  // receives the parent with a reference, or stays null
} UB_ItemQuery;

#undef INTERFACE
#define INTERFACE IUB_ProviderItem
DECLARE_INTERFACE_(IUB_ProviderItem, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(EnumChildren)(THIS_ IKcEnumUnknown * *children) PURE;   // 3: E_FAIL unless a kind lists children
  STDMETHOD(EnumActions)(THIS_ IKcEnumUnknown * *actions) PURE;     // 4: E_FAIL unless a kind lists actions
  STDMETHOD(HasChildren)(THIS_ int32_t * value) PURE;               // 5: the has-children flag; E_INVALIDARG for null
  // 6: the owner that answers UB_NOTIFY_ITEM_PARENT, with a reference; S_FALSE and null
  // when the item has none.
  STDMETHOD(GetOwner)(THIS_ IUnknown * *owner) PURE;
  STDMETHOD(SetOwner)(THIS_ IUnknown * owner) PURE;  // 7: the item keeps a reference
  // 8: the parents heading of the item (type "^Parents"): a heading over the item's URL
  // without "object" and "type" and with "path" cut to its folder (a drive root keeps its
  // backslash); a library object's heading keeps its library as "path". Its one child is
  // the item of that path.
  STDMETHOD(GetParentExpansions)(THIS_ IUB_ProviderItem * *heading) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IUB_Action
DECLARE_INTERFACE_(IUB_Action, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Execute)(THIS_ HWND painter) PURE;                      // 3: E_FAIL while grey
};
#undef INTERFACE

// Providers turn URLs into items: the provider manager reads a URL's "service", finds the
// provider of that service through the host's table of browser services (kxsystem's
// ISyBrowserServices, category "Browser"; the provider registers itself with the host
// under its service id the first time it is made) and has it create the item.
#ifdef __cplusplus
// {C025C047-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IUB_Provider = {0xC025C047, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
// {C025C048-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IUB_ProviderManager = {
    0xC025C048, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
// {00E541B8-AF00-11D1-BB3E-000086095DDA}: the file provider's service id ("file").
inline constexpr IID IID_UB_FileProviderService = {
    0x00E541B8, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
// {1A2A6035-D948-11D1-988E-0060B01AC697}: the library provider's service id ("kxl").
inline constexpr IID IID_UB_LibraryProviderService = {
    0x1A2A6035, 0xD948, 0x11D1, {0x98, 0x8E, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
#endif

#undef INTERFACE
#define INTERFACE IUB_Provider
DECLARE_INTERFACE_(IUB_Provider, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0: IUB_Provider only
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(ReservedOperation)(THIS_ void* reserved) PURE;          // 3: E_NOTIMPL
  // 4: the item of a URL bag; E_INVALIDARG for a null URL.
  STDMETHOD(CreateItem)(THIS_ IKX_PropertySet * url, IUB_ProviderItem * *item) PURE;
};
#undef INTERFACE

#define INTERFACE IUB_ProviderManager
DECLARE_INTERFACE_(IUB_ProviderManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0: IUnknown, IUB_ProviderManager
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(ReservedOperation)(THIS_ void* reserved) PURE;          // 3: E_NOTIMPL
  // 4: the item of a URL bag through the provider of its "service"; E_INVALIDARG for a
  // null URL, else the first failing step's result (no table of services, no "service",
  // an unknown service, the provider's creation, the provider's own answer).
  STDMETHOD(CreateItem)(THIS_ IKX_PropertySet * url, IUB_ProviderItem * *item) PURE;
};
#undef INTERFACE

// PL_CreateProviderManager (host, interface id, out): a provider manager registered with
// the host as {C025C048-...}. PL_CreateFileProvider (host, interface id, out): the file
// provider ("file"), registered with the host as {00E541B8-...}.
typedef HRESULT(WINAPI* PL_CreateProviderManagerFn)(IUnknown* host, REFIID iid, void** out);
typedef HRESULT(WINAPI* PL_CreateFileProviderFn)(IUnknown* host, REFIID iid, void** out);
// PL_CreateComputerItem, FP_CreateDriveItem, FP_CreateFolderItem (host, URL, iid, out): the
// computer ("file://?type=Computer"), a drive and a folder of the "path".
typedef HRESULT(WINAPI* UB_CreateUrlItemFn)(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
// UB_GetPathKind (path): what a "path" stands for: 0 a library, 1 a folder, 2 a drive, 4 a
// workspace, 5 a target, 6 a file.
typedef unsigned(WINAPI* UB_GetPathKindFn)(const wchar_t* path);
// UB_GetLiveCounts (buffer, size): "CLASS N" lines (each ended by a line feed) of the item
// classes with live objects; the length, -1 when it does not fit.
typedef int(WINAPI* UB_GetLiveCountsFn)(wchar_t* buffer, int size);

#ifdef __cplusplus
__CRT_UUID_DECL(IUB_ProviderItem, 0xC025C045, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IUB_Action, 0xC025C046, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IUB_Provider, 0xC025C047, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IUB_ProviderManager, 0xC025C048, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
#endif

// The item creators: (host, URL property bag, flags, interface id, out item). The label is
// the file's name without its folder ("(No Workspace)" for a workspace item without a
// "path"); a library object's label is its entry name without its extension, and its type
// comes from the entry's extension (".srw" a window, ".srj" a project, ...).
typedef HRESULT(WINAPI* UB_CreateItemFn)(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
// FP_CreateWorkspaceItem, FP_CreateTargetItem, FP_CreateFileItem, PL_CreateLibraryItem,
// LP_CreateObjectItem.

// PL_CreateParentExpansions (host, URL bag, interface id, out heading): the parents heading
// over the bag. Headings answer the long property "IsDefaultParents": 1 when their type
// text holds "^", else 0.
typedef HRESULT(WINAPI* PL_CreateParentExpansionsFn)(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);

// UB_CreateItemTree (host, out owner): the owner of a tree of items. UB_TreeAddItem
// (owner, item, parent or null, selected): the item gets the owner, which answers
// UB_NOTIFY_ITEM_PARENT with the parent; the owner listens on the host's notification
// service and answers UB_NOTIFY_SELECTED_LIBRARIES with the selected "Library" items.
typedef HRESULT(WINAPI* UB_CreateItemTreeFn)(IUnknown* host, IUnknown** owner);
typedef HRESULT(WINAPI* UB_TreeAddItemFn)(IUnknown* owner, IUnknown* item, IUnknown* parent, int selected);

// Plug-in commands of context menus. The host hands out a service registry under
// IID_IKX_ServiceRegistry; each entry whose "Type" is "user" and whose "State" is not 0
// names a plug-in service by its class id text ("SRVCID"). The service is the host's
// service of that class id, or else the in-process COM object of it; it answers
// IKX_PluginCommand. Its menu for a type word ("Workspace", "Target", "Library",
// "KXObject") is a sequence of groups, each a sequence of commands (IKX_PluginMenuCommand).
// The n-th command of a context menu gets command id 20200 + n; the item's "PluginURL"
// becomes "service:\kxp" followed by "&srvcid<n>=<class id>&cmdid<n>=<command number>"
// per command, through which the painter window runs a chosen command.
#ifdef __cplusplus
// {249959C4-24C7-11D3-96A9-00C04F7947B1}
inline constexpr IID IID_IKX_ServiceRegistry = {
    0x249959C4, 0x24C7, 0x11D3, {0x96, 0xA9, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xB1}};
// {4B397117-6753-4642-A2C1-D2A621A237A8}
inline constexpr IID IID_IKX_PluginCommand = {
    0x4B397117, 0x6753, 0x4642, {0xA2, 0xC1, 0xD2, 0xA6, 0x21, 0xA2, 0x37, 0xA8}};
// {4B397118-6753-4642-A2C1-D2A621A237A8}
inline constexpr IID IID_IKX_PluginSequence = {
    0x4B397118, 0x6753, 0x4642, {0xA2, 0xC1, 0xD2, 0xA6, 0x21, 0xA2, 0x37, 0xA8}};
// {4B397119-6753-4642-A2C1-D2A621A237A8}
inline constexpr IID IID_IKX_PluginMenuCommand = {
    0x4B397119, 0x6753, 0x4642, {0xA2, 0xC1, 0xD2, 0xA6, 0x21, 0xA2, 0x37, 0xA8}};
#endif

#define UB_PLUGIN_COMMAND_FIRST 20200u
#define UB_PLUGIN_COMMAND_LAST 20299u

// A command's description: eight 32-bit fields; the caller sets size to 4, the plug-in
// writes its caption (its own text, valid while the command object lives).
typedef struct UB_PluginCommandInfo {
  int32_t size;
  int32_t reserved1;
  int32_t reserved2;
  const wchar_t* caption;
  int32_t reserved[4];
} UB_PluginCommandInfo;

#undef INTERFACE
#define INTERFACE IKX_ServiceRegistry
DECLARE_INTERFACE_(IKX_ServiceRegistry, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the entry at the index as a new property bag ("Type" and "SRVCID" texts, "State" a
  // number); S_FALSE and null past the last entry.
  STDMETHOD(GetEntry)(THIS_ int32_t index, IKX_PropertySet * *entry) PURE;
};
#undef INTERFACE

#define INTERFACE IKX_PluginCommand
DECLARE_INTERFACE_(IKX_PluginCommand, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the menu for the type word: a sequence of groups.
  STDMETHOD(GetMenu)(THIS_ BSTR type, IUnknown * *menu) PURE;
  // 4: runs the plug-in's command over the item's URL text.
  STDMETHOD(Execute)(THIS_ int32_t command, BSTR url, int32_t * result) PURE;
};
#undef INTERFACE

#define INTERFACE IKX_PluginSequence
DECLARE_INTERFACE_(IKX_PluginSequence, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the next member with a reference (a group, or a command); S_OK while members remain.
  STDMETHOD(Next)(THIS_ IUnknown * *member) PURE;
};
#undef INTERFACE

#define INTERFACE IKX_PluginMenuCommand
DECLARE_INTERFACE_(IKX_PluginMenuCommand, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetId)(THIS_ int32_t * id) PURE;                        // 3: the plug-in's command number
  STDMETHOD(Describe)(THIS_ UB_PluginCommandInfo * info) PURE;      // 4
};
#undef INTERFACE

// PL_CreateServiceRegistry (root key, key path, out registry): a service registry over the
// subkeys of a registry key, in their enumeration order: each subkey's values "Type" and
// "SRVCID" (texts) and the value "State" (a number) of its subkey "Arkvane" (0 when
// missing). The IDE registers it with its service provider.
typedef HRESULT(WINAPI* PL_CreateServiceRegistryFn)(HKEY root, const wchar_t* key, IKX_ServiceRegistry** out);

// The library painter window: PL_CreateLibraryPainterWindow (host, parent window or null,
// out window) makes it hidden; PL_LibraryPainterSelect (window, item or null, add) sets
// (add 0) or extends its selection of browser items (null with add 0 clears it). A
// WM_COMMAND runs the command over the selection: a plug-in command (20200-20299) of the
// first selected item through its "PluginURL"; get latest 20104, check out 1624, check in
// 1622, undo check out 20023, add 20028, remove 20030, history 20036 and refresh status
// 20058 through the source options dialog and then the source-control engine's
// operation on the checked items; every other id goes to the Git and SVN module's request
// handler. DestroyWindow ends it.
typedef HRESULT(WINAPI* PL_CreateLibraryPainterWindowFn)(IUnknown* host, HWND parent, HWND* out);
typedef HRESULT(WINAPI* PL_LibraryPainterSelectFn)(HWND painter, IUnknown* item, int add);
