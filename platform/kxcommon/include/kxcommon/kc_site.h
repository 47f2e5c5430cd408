// The service site: a table of service objects by interface id, which the objects of one
// owner (a painter and its views) share. Registering an id again replaces the object;
// the site holds one reference to each object it keeps.
//
// User-interface thread only; the count of references is interlocked.
#pragma once

#include "kxcommon/kc_base.h"

#include <objbase.h>

#ifdef __cplusplus
// {6B1E2A7D-3D4F-4E8A-9C21-5F7D0B4A93E6}
inline constexpr IID IID_IKcServiceSite = {
    0x6b1e2a7d, 0x3d4f, 0x4e8a, {0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6}};
#endif

#undef INTERFACE
#define INTERFACE IKcServiceSite
DECLARE_INTERFACE_(IKcServiceSite, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the object registered under `service`, queried for `iid`; E_NOINTERFACE (and
  // null) when none is registered.
  STDMETHOD(QueryService)(THIS_ REFIID service, REFIID iid, void** object) PURE;
  // 4: registers the object under `service` (null revokes it).
  STDMETHOD(RegisterService)(THIS_ REFIID service, IUnknown * object) PURE;
  // 5: drops every registered object (an owner breaks the cycles of its objects).
  STDMETHOD(Clear)(THIS) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcServiceSite, 0x6b1e2a7d, 0x3d4f, 0x4e8a, 0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6)
#endif

// A new, empty site with one reference: S_OK, or E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcServiceSiteCreate(IKcServiceSite** out);
