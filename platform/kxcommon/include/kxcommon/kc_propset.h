// Named text values: the set of keys and values an object publishes (a model object's
// "kx_format", "kx_format_res", "kx_groups", "kx_groups_res", "kx_help", "kx_prop_info",
// "PS_..." keys, a build's overrides) and, for sets that keep them, an edit format (a
// property description) per name. Enumerate hands out the names as string objects in the
// set's order.
//
// kxcommon's own set (KcPropertyBagCreate) compares names without regard to letter case;
// setting a name again replaces its value and keeps its place in the order of first
// setting.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_string.h"

#ifdef __cplusplus
// {C025C04B-9402-11D1-9847-0060B01AC697}
inline constexpr IID IID_IKX_PropertySet = {
    0xC025C04B, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};
#endif

#undef INTERFACE
#define INTERFACE IKX_PropertySet
DECLARE_INTERFACE_(IKX_PropertySet, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                     // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                                // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                               // 2
  STDMETHOD(GetPropertyAsString)(THIS_ IKcString * name, IKcString * *value) PURE;     // 3
  STDMETHOD(SetPropertyAsString)(THIS_ IKcString * name, IKcString * value) PURE;      // 4
  STDMETHOD(DeleteProperty)(THIS_ IKcString * name) PURE;                              // 5
  STDMETHOD(Enumerate)(THIS_ IEnumUnknown * *names) PURE;                              // 6
  STDMETHOD(GetPropertyAsLong)(THIS_ IKcString * name, int32_t * value) PURE;          // 7
  STDMETHOD(SetPropertyAsLong)(THIS_ IKcString * name, int32_t value) PURE;            // 8
  STDMETHOD(GetPropertyEditFormat)(THIS_ IKcString * name, IKcString * *format) PURE;  // 9
  STDMETHOD(SetPropertyEditFormat)(THIS_ IKcString * name, IKcString * format) PURE;   // 10
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_PropertySet, 0xC025C04B, 0x9402, 0x11D1, 0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97)
#endif

// A new empty set (one reference): S_OK, or E_POINTER / E_OUTOFMEMORY with *out null.
// Its operations:
// - GetPropertyAsString: the value with a reference; E_FAIL and null when the name has none.
// - SetPropertyAsString: stores the value (the set keeps its own reference).
// - DeleteProperty: removes the name, its value and its edit format; E_FAIL when absent.
// - Enumerate: the names that have a value, as they were when it was called.
// - GetPropertyAsLong: the value read as a decimal integer (optional sign, no other
//   characters, within 32 bits); E_FAIL when absent or not such a number.
// - SetPropertyAsLong: stores the number's decimal text.
// - GetPropertyEditFormat / SetPropertyEditFormat: the name's edit format, kept apart
//   from its value; E_FAIL when it has none.
// A null name or value is E_INVALIDARG, a null out pointer E_POINTER.
KCAPI HRESULT KcPropertyBagCreate(IKX_PropertySet** out);
