// The namespace view of a target's entries and what the target listings share with it: the
// library list of a workspace target, split at ";", and the set of namespace names.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "browser/provider_item.h"

// Whether a namespace path is the no-namespace node ("<No Namespace Items>", any case).
bool ST_IsNoNamespace(const std::wstring& path);
// The library list (";" between paths) of the target the workspace model knows by its file:
// E_FAIL without the model or such a target; S_OK with an empty text when the target has
// no list.
HRESULT ST_TargetLibraryList(IUnknown* host, const std::wstring& targetPath, std::wstring& list);
// The library list (";" between paths) of a target ("" when it has none).
std::wstring ST_LibraryListOf(ISyTarget* target);
// The library patterns of the entries whose names give namespaces: windows, structures,
// user objects, functions, menus.
const std::vector<std::wstring>& ST_NamespaceEntryPatterns();
// The non-empty paths of a library list, in order.
std::vector<std::wstring> ST_SplitLibraryList(const std::wstring& list);
// Adds a namespace name to a set sorted as a list box sorts (letters' case ignored) unless
// a name equal to it ignoring case is there: the first spelling stays.
void ST_AddNamespaceName(std::vector<std::wstring>& names, const std::wstring& name);

extern "C" {
HRESULT WINAPI PL_CreateNamespaceItem(IUnknown* host, IKX_PropertySet* url, int32_t reserved, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNamespaceExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSWindowExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSUserObjectExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSFunctionExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSMenuExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSStructureExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSGridvaleExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSApplicationExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSPipeLineExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSProjectExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSQueryExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI PL_CreateNSProxyExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}
