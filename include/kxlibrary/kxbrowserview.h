// The tree and list browsers of kxlibrary: windows that show browser items (IUB_ProviderItem)
// as a tree or as the rows of a report list, keep a history of their roots, build context
// menus from the items' actions and filter children by an object-type configuration.
//
// A browser publishes what the user does on its host's publisher (IKX_Publisher, service
// {85C46A10-A288-11D1-BB1D-000086095DDA}) as codes from 0x70000000, with an
// IUB_BrowserNotificationData as data (the browser and the item concerned). It listens to
// its host's publisher and to the IDE-wide notification service: 0x70000057 refreshes
// every browser. Items it shows get the browser as their owner, which answers
// UB_NOTIFY_ITEM_PARENT with the item's parent in the browser.
//
// URLs are frozen property bags ("service", "path", "type", "object", "target", ...).
// Statuses are HRESULTs; no exception leaves an export.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxlibrary/kxbrowser.h"

#ifdef __cplusplus
// {C025C041-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IUB_Browser = {0xC025C041, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
// {98194881-F652-11D1-98AE-0060B01AC697}
inline constexpr IID IID_IUB_BrowserNotificationData = {
    0x98194881, 0xF652, 0x11D1, {0x98, 0xAE, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
#endif

// Codes the tree publishes.
#define UB_TREE_SELECTED 0x70000000u
#define UB_TREE_CLICK 0x70000001u
#define UB_TREE_OPEN 0x70000002u
#define UB_TREE_ENTER 0x70000003u
#define UB_TREE_ROOT_SET 0x70000004u
#define UB_TREE_ROOT_REMOVED 0x70000005u
#define UB_TREE_FOCUS 0x70000006u
#define UB_TREE_DRAG 0x70000007u
#define UB_TREE_RIGHT_DRAG 0x70000008u
#define UB_TREE_SET_ROOT 0x70000009u
#define UB_TREE_TARGET_CONTEXT 0x70000010u
#define UB_TREE_F5 0x70000011u
// Codes the list publishes.
#define UB_LIST_SELECTED 0x70000030u
#define UB_LIST_CLICK 0x70000031u
#define UB_LIST_OPEN 0x70000032u
#define UB_LIST_ENTER 0x70000033u
#define UB_LIST_ROOT_SET 0x70000034u
#define UB_LIST_ROOT_REMOVED 0x70000035u
#define UB_LIST_FOCUS 0x70000036u
#define UB_LIST_DRAG 0x70000037u
#define UB_LIST_RIGHT_DRAG 0x70000038u
#define UB_LIST_SET_ROOT 0x70000039u
#define UB_LIST_F5 0x70000040u
// Codes the browsers answer.
#define UB_NOTIFY_REFRESH_ALL 0x70000057u  // data nonzero: keep the scroll positions
#define UB_NOTIFY_TREE_GONE 0x70000062u
#define UB_NOTIFY_DRAG_DONE 0x70000066u

#undef INTERFACE
#define INTERFACE IUB_Browser
DECLARE_INTERFACE_(IUB_Browser, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: SetRootEx (item, 1, 1, 1); E_INVALIDARG for null.
  STDMETHOD(SetRoot)(THIS_ IUB_ProviderItem * item) PURE;
  STDMETHOD(GetRoot)(THIS_ IUB_ProviderItem * *item) PURE;  // 4: E_FAIL without a root
  // 5: the parent of a shown item, with a reference; E_FAIL when it is not shown or has none.
  STDMETHOD(GetParentItem)(THIS_ IUB_ProviderItem * item, IUB_ProviderItem * *parent) PURE;
  STDMETHOD(IsItemExpanded)(THIS_ IUB_ProviderItem * item, int32_t * expanded) PURE;  // 6
  // 7: 1 when a child of a type the configuration shows exists.
  STDMETHOD(HasVisibleChildren)(THIS_ IUB_ProviderItem * item, int32_t * flag) PURE;
  STDMETHOD(RemoveItemAndHistory)(THIS_ IUB_ProviderItem * item) PURE;  // 8
  STDMETHOD(GoBack)(THIS) PURE;                                         // 9
  STDMETHOD(GoForward)(THIS) PURE;                                      // 10
  STDMETHOD(GoUp)(THIS) PURE;                                           // 11: the list's
  // 12, 13: 1 and the entry (with a reference) when there is one, else 0 and null.
  STDMETHOD(CanGoBack)(THIS_ int32_t * flag, IUB_ProviderItem * *item) PURE;
  STDMETHOD(CanGoForward)(THIS_ int32_t * flag, IUB_ProviderItem * *item) PURE;
  STDMETHOD(CanGoUp)(THIS_ int32_t * flag) PURE;                                                      // 14
  STDMETHOD(Move)(THIS_ int32_t left, int32_t top, int32_t right, int32_t bottom) PURE;               // 15
  STDMETHOD(Close)(THIS) PURE;                                                                        // 16
  STDMETHOD(RefreshAll)(THIS_ int32_t keepScroll) PURE;                                               // 17
  STDMETHOD(GetSelectedItems)(THIS_ IKcEnumUnknown * *items) PURE;                                    // 18
  STDMETHOD(SelectItem)(THIS_ IKX_PropertySet * url, int32_t expand) PURE;                            // 19
  STDMETHOD(RevealItem)(THIS_ IKX_PropertySet * url, int32_t libraryOnly) PURE;                       // 20
  STDMETHOD(DeselectAll)(THIS) PURE;                                                                  // 21
  STDMETHOD(SelectAll)(THIS) PURE;                                                                    // 22
  STDMETHOD(ItemFromPoint)(THIS_ int32_t x, int32_t y, UINT * flags, IUB_ProviderItem * *item) PURE;  // 23
  // 24: records "TYPE,MODE,WILDCARD,CHILDTYPE...;"; S_OK when one was taken, else E_FAIL.
  STDMETHOD(SetObjectTypeConfiguration)(THIS_ IKcString * text) PURE;
  STDMETHOD(ReservedOperation)(THIS_ int32_t value) PURE;           // 25: E_NOTIMPL
  STDMETHOD(SetDragging)(THIS_ int32_t flag) PURE;                  // 26
  STDMETHOD(GetDragging)(THIS_ int32_t * flag) PURE;                // 27
  STDMETHOD(SelectDuringDrag)(THIS_ IUB_ProviderItem * item) PURE;  // 28
  STDMETHOD(SetFocus)(THIS) PURE;                                   // 29
  STDMETHOD(EditLabel)(THIS_ IUB_ProviderItem * item) PURE;         // 30
  STDMETHOD(GetWindow)(THIS_ HWND * window) PURE;                   // 31
  // 32: the item's text property into the buffer (at most size - 1 characters and a 0).
  STDMETHOD(GetItemPropertyText)
  (THIS_ IUB_ProviderItem * item, const wchar_t* name, wchar_t** buffer, int32_t size) PURE;
  STDMETHOD(GetControl)(THIS_ HWND * window) PURE;  // 33
  // 34: makes "New Folder" (or "New Folder (N)") in the item's folder or the directory and
  // opens its label for editing.
  STDMETHOD(CreateNewFolder)(THIS_ IUB_ProviderItem * item, int32_t inList, const wchar_t* directory) PURE;
  STDMETHOD(SetFileFilter)(THIS_ const wchar_t* filter) PURE;                           // 35: "*.kxl;*.kxd"
  STDMETHOD(ContainsItem)(THIS_ IUB_ProviderItem * item, int32_t * flag) PURE;          // 36
  STDMETHOD(SetContext)(THIS_ void* value) PURE;                                        // 37
  STDMETHOD(GetContext)(THIS_ void** value) PURE;                                       // 38
  STDMETHOD(FindWorkspaceItem)(THIS_ IKcString * path, IUB_ProviderItem * *item) PURE;  // 39: no reference
  STDMETHOD(SetRootEx)
  (THIS_ IUB_ProviderItem * item, int32_t addToHistory, int32_t populate, int32_t notify) PURE;  // 40
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IUB_BrowserNotificationData
DECLARE_INTERFACE_(IUB_BrowserNotificationData, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(GetBrowser)(THIS_ IUB_Browser * *browser) PURE;         // 3
  STDMETHOD(GetItem)(THIS_ IUB_ProviderItem * *item) PURE;          // 4: E_FAIL without one
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IUB_Browser, 0xC025C041, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
__CRT_UUID_DECL(IUB_BrowserNotificationData, 0x98194881, 0xF652, 0x11D1, 0x98, 0xAE, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
#endif

// PL_CreateTreeBrowser (host, interface id, parent window, out browser): a tree browser in a
// window of its own inside the parent (control class "KXTreeView32_100").
typedef HRESULT(WINAPI* PL_CreateTreeBrowserFn)(IUnknown* host, REFIID iid, HWND parent, void** out);
// KX_TreeBrowser_OnNotify (browser): a quiet refresh that keeps the scroll positions;
// E_FAIL for null.
typedef HRESULT(WINAPI* KX_TreeBrowser_OnNotifyFn)(IUnknown* browser);
// PL_CreateListBrowser (host, interface id, parent window, default columns, out browser): a
// list browser (control class "KXListView32_100"); with default columns set it shows
// "Name", "Size", "Type", "Modification Date" and "Attributes". Its text properties
// "ColumnLayout" (HEADER,string|date|numeric,a|d|tna|tnd,PROPERTY, per column),
// "ColumnWidths" ("N," per column) and "ColumnSortingInfo" ("ID,CODE,") set and read its
// columns.
typedef HRESULT(WINAPI* PL_CreateListBrowserFn)(IUnknown* host, REFIID iid, HWND parent, int32_t defaultColumns,
                                                void** out);
// UBListViewCompareFunction (row A, row B, column): the list's sort comparison of two rows'
// list-view parameters by a column object.
typedef int32_t(CALLBACK* UBListViewCompareFunctionFn)(LPARAM a, LPARAM b, LPARAM column);
