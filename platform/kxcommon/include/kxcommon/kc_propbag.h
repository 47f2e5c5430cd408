// Property bags: reference-counted sets of text values by text key (sections
// already written on a page, scripts already included, settings of a property).
//
// Keys are compared exactly; values may be empty. A bag is used by one thread at a
// time; it lives in the global allocation, so any module may drop the last reference.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_string.h"

#include <objbase.h>

// {3C9A41D2-7B6E-4F15-A8D3-21E4C07B95F8}
#ifdef __cplusplus
inline constexpr IID IID_IKcPropBag = {0x3c9a41d2, 0x7b6e, 0x4f15, {0xa8, 0xd3, 0x21, 0xe4, 0xc0, 0x7b, 0x95, 0xf8}};
#else
static const IID IID_IKcPropBag = {0x3c9a41d2, 0x7b6e, 0x4f15, {0xa8, 0xd3, 0x21, 0xe4, 0xc0, 0x7b, 0x95, 0xf8}};
#endif

#undef INTERFACE
#define INTERFACE IKcPropBag
DECLARE_INTERFACE_(IKcPropBag, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IKcPropBag.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: sets the value of a key (null value: empty), adding the key when new.
  // E_INVALIDARG for a null or empty key.
  STDMETHOD(SetValue)(THIS_ const wchar_t* key, const wchar_t* value) PURE;
  // 4: the number of keys.
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  // 5: removes a key: S_OK, or S_FALSE when it was not there.
  STDMETHOD(Remove)(THIS_ const wchar_t* key) PURE;
  // 6: the key at a position (0 to count - 1, keys in code-unit order); the text is
  // the bag's, valid until the bag changes. E_INVALIDARG outside.
  STDMETHOD(GetKeyAt)(THIS_ int index, const wchar_t** key) PURE;
  // 7: S_OK when the key is there, S_FALSE when not.
  STDMETHOD(HasKey)(THIS_ const wchar_t* key) PURE;
  // 8: the value of a key, valid until the bag changes; KC_E_NOTFOUND (value null)
  // when the key is not there.
  STDMETHOD(GetValue)(THIS_ const wchar_t* key, const wchar_t** value) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcPropBag, 0x3c9a41d2, 0x7b6e, 0x4f15, 0xa8, 0xd3, 0x21, 0xe4, 0xc0, 0x7b, 0x95, 0xf8)
#endif

// A new empty bag: S_OK, or E_POINTER / E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcPropBagCreate(IKcPropBag** out);
