// Named-value sets: reference-counted objects holding text values under names, the form
// in which settings cross module interfaces (a build's overrides, for one). Names compare
// without regard to letter case; setting a name again replaces its value; the order of
// first setting is kept.
#pragma once

#include "kxcommon/kc_string.h"

// {9D3C5E21-7A4B-4F10-8E6D-2B1C0F9A4D73}
#ifdef __cplusplus
inline constexpr IID IID_IKX_PropertySet = {
    0x9d3c5e21, 0x7a4b, 0x4f10, {0x8e, 0x6d, 0x2b, 0x1c, 0x0f, 0x9a, 0x4d, 0x73}};
#endif

#undef INTERFACE
#define INTERFACE IKX_PropertySet
DECLARE_INTERFACE_(IKX_PropertySet, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IKX_PropertySet.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the value of a name, given with a reference (S_FALSE and null when it has none).
  STDMETHOD(GetPropertyAsString)(THIS_ IKcString * name, IKcString * *value) PURE;
  // 4: sets a name's value (E_INVALIDARG for a null name or value); the set keeps its
  // own references.
  STDMETHOD(SetPropertyAsString)(THIS_ IKcString * name, IKcString * value) PURE;
  // 5: the number of names.
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  // 6: the name at a position in the order of first setting, given with a reference
  // (E_INVALIDARG outside the set).
  STDMETHOD(GetNameAt)(THIS_ int position, IKcString** name) PURE;
};
#undef INTERFACE

// A new empty set (one reference): S_OK, or E_POINTER / E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcCreatePropertySet(IKX_PropertySet** out);
