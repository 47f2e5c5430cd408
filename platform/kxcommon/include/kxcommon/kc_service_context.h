// The service context: a reference-counted table of service objects by interface id that
// a host fills and hands to the deliverables it runs. Registering an id again replaces the
// object; the context holds one reference to each object it keeps and drops them, the last
// registered first, when it goes.
//
// User-interface thread only; the count is interlocked.
#pragma once

#include "kxcommon/kc_base.h"

#include <objbase.h>

#ifdef __cplusplus
// {6B1E2A7F-3D4F-4E8A-9C21-5F7D0B4A93E6}
inline constexpr IID IID_IKcServiceContext = {
    0x6b1e2a7f, 0x3d4f, 0x4e8a, {0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6}};
#endif

#undef INTERFACE
#define INTERFACE IKcServiceContext
DECLARE_INTERFACE_(IKcServiceContext, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the object registered under `id` with one more reference; E_NOINTERFACE (and null)
  // when none is, E_POINTER for a null out value.
  STDMETHOD(QueryService)(THIS_ REFIID id, void** service) PURE;
  // 4: registers `service` under `id` (the context takes a reference); E_INVALIDARG for null.
  STDMETHOD(RegisterService)(THIS_ REFIID id, IUnknown * service) PURE;
  // 5: drops the object registered under `id`; S_FALSE when there was none.
  STDMETHOD(RevokeService)(THIS_ REFIID id) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcServiceContext, 0x6b1e2a7f, 0x3d4f, 0x4e8a, 0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6)
#endif

// A new, empty context with one reference (also exported as ordinal 519): S_OK, or
// E_INVALIDARG for a null out pointer, E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcServiceContextCreate(IKcServiceContext** out);
