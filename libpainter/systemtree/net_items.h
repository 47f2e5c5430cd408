// The .NET assembly items of a target and what lies below them: types, structures,
// enumerations, methods, properties and fields from the metadata model kxnetmeta.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "browser/provider_item.h"

extern "C" {
// The item of one assembly a target references: `target` is the target's ISyTargetAssemblies
// (held with a reference), `name` and `details` the two parts of its assembly entry.
HRESULT WINAPI PL_CreateDotNetAssemblyItem(IUnknown* host, IKX_PropertySet* url, IUnknown* target, IKcString* name,
                                           IKcString* details, int32_t flag, REFIID iid, void** out);
}

// The action of a .NET item: the label (a string id) and the library painter command its
// Execute posts to the painter's window; null when it cannot be made.
IUnknown* PL_CreateDotNetAction(IUnknown* host, IKX_PropertySet* url, UINT label, UINT command);
// The full path of kxnetmeta.dll in this library's own folder ("" when it cannot be formed).
std::wstring ST_NetMetaPath();
