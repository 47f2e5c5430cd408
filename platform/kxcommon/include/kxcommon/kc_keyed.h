// Keyed tables: reference-counted associations of keys (pointer-sized values compared by
// identity: window handles, or objects their user keeps alive) to values (interface
// pointers, one reference held per pair). A key may have several values, kept in the order
// they were added; the same pair may be added once only.
//
// Enumerators hand out the values as they were when the walk started, so a walk may change
// the table. A table is used by one thread at a time; it lives in the global allocation, so
// any module may drop the last reference.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_objlist.h"

#include <objbase.h>
#include <stdint.h>

// {5E0C7A33-94B2-4D6F-8E17-3A2C9B61F0D4}
#ifdef __cplusplus
inline constexpr IID IID_IKcKeyedTable = {0x5e0c7a33, 0x94b2, 0x4d6f, {0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4}};
#endif

#undef INTERFACE
#define INTERFACE IKcKeyedTable
DECLARE_INTERFACE_(IKcKeyedTable, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: links `value` to `key` (the table takes a reference); S_FALSE when the pair is there
  // already; E_INVALIDARG for a null value.
  STDMETHOD(Add)(THIS_ uintptr_t key, IUnknown * value) PURE;
  // 4: removes one pair; S_FALSE when it is not there.
  STDMETHOD(Remove)(THIS_ uintptr_t key, IUnknown * value) PURE;
  // 5: removes every pair of the key; S_FALSE when it had none.
  STDMETHOD(RemoveKey)(THIS_ uintptr_t key) PURE;
  // 6: the key's first value with a reference; S_FALSE with null when it has none.
  STDMETHOD(Find)(THIS_ uintptr_t key, IUnknown * *value) PURE;
  // 7: an enumerator of the key's values (empty when it has none).
  STDMETHOD(EnumerateKey)(THIS_ uintptr_t key, IKcEnumUnknown * *values) PURE;
  // 8: an enumerator of every value, by key in the order the keys first came.
  STDMETHOD(EnumerateAll)(THIS_ IKcEnumUnknown * *values) PURE;
  // 9: releases every pair.
  STDMETHOD(Clear)(THIS) PURE;
  // 10: the number of the key's values.
  STDMETHOD(GetCount)(THIS_ uintptr_t key, int* count) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcKeyedTable, 0x5e0c7a33, 0x94b2, 0x4d6f, 0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4)
#endif

// A new empty table: S_OK, or E_POINTER / E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcKeyedTableCreate(IKcKeyedTable** out);
