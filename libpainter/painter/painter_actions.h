// The library painter's actions: the generic action (`CLP_LibraryPainterAction`) and the
// ready-made ones, as context menus list them. An action answers "Label", "CommandId" and
// "MenuCommandID" (the command it posts), "InsertSeparatorAfter" and "IsEnabled". The
// ready-made source-control actions are enabled only while the engine is connected and
// the item belongs to the open workspace (action_requests.h); Show Differences and Show
// History also need the provider's capability and no running status refresh.
#pragma once

#include <windows.h>

#include "kxlibrary/kxbrowser.h"

extern "C" {
HRESULT WINAPI PL_CreateLibraryPainterAction(IUnknown* host, IKX_PropertySet* url, UINT label, UINT command, REFIID iid,
                                             void** out);
HRESULT WINAPI PL_CreateLibraryPainterActionWithLabel(IUnknown* host, IKX_PropertySet* url, IKcString* label,
                                                      UINT command, REFIID iid, void** out);
typedef HRESULT(WINAPI* PL_CreateReadyActionFn)(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateRemoveTargetAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateLibraryDeleteAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateGetLatestAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateCheckOutAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateCheckInAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateUndoCheckOutAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateSccRemoveAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateCompareDifferencesAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateShowHistoryAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateSccPropertiesAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateRefreshStatusAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateRunSccAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateBackupSccStatusCacheAction(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}

// Sets a long property of an action ("InsertSeparatorAfter", "IsEnabled").
HRESULT PL_SetActionLong(IUnknown* action, const wchar_t* name, int32_t value);
