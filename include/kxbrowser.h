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
  STDMETHOD_(int32_t, GetAttribute)(THIS) PURE;                     // 5: the numeric attribute (0)
  // 6: the owner that answers UB_NOTIFY_ITEM_PARENT, with a reference; S_FALSE and null
  // when the item has none.
  STDMETHOD(GetOwner)(THIS_ IUnknown * *owner) PURE;
  STDMETHOD(SetOwner)(THIS_ IUnknown * owner) PURE;  // 7: the item keeps a reference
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

#ifdef __cplusplus
__CRT_UUID_DECL(IUB_ProviderItem, 0xC025C045, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IUB_Action, 0xC025C046, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
#endif

// The item creators: (host, URL property bag, flags, interface id, out item). The label is
// the file's name without its folder ("(No Workspace)" for a workspace item without a
// "path"); a library object's label is its entry name without its extension, and its type
// comes from the entry's extension (".srw" a window, ".srj" a project, ...).
typedef HRESULT(WINAPI* UB_CreateItemFn)(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
// FP_CreateWorkspaceItem, FP_CreateTargetItem, FP_CreateFileItem, PL_CreateLibraryItem,
// LP_CreateObjectItem.

// UB_CreateItemTree (host, out owner): the owner of a tree of items. UB_TreeAddItem
// (owner, item, parent or null, selected): the item gets the owner, which answers
// UB_NOTIFY_ITEM_PARENT with the parent; the owner listens on the host's notification
// service and answers UB_NOTIFY_SELECTED_LIBRARIES with the selected "Library" items.
typedef HRESULT(WINAPI* UB_CreateItemTreeFn)(IUnknown* host, IUnknown** owner);
typedef HRESULT(WINAPI* UB_TreeAddItemFn)(IUnknown* owner, IUnknown* item, IUnknown* parent, int selected);
