// Ordered object lists: reference-counted collections of interface pointers that hold
// one reference per member, with enumerators that stay valid while the list changes.
//
// An enumerator sees the members the list held when it was made (each with a
// reference kept for it), so a member may add or remove members, itself included,
// while a walk runs. A list is used by one thread at a time; it lives in the global
// allocation, so any module may drop the last reference.
#pragma once

#include "kxcommon/kc_base.h"

#include <objbase.h>

// {5E0C7A31-94B2-4D6F-8E17-3A2C9B61F0D4}
#ifdef __cplusplus
inline constexpr IID IID_IKcObjectList = {0x5e0c7a31, 0x94b2, 0x4d6f, {0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4}};
// {5E0C7A32-94B2-4D6F-8E17-3A2C9B61F0D4}
inline constexpr IID IID_IKcEnumUnknown = {
    0x5e0c7a32, 0x94b2, 0x4d6f, {0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4}};
#endif

#undef INTERFACE
#define INTERFACE IKcEnumUnknown
DECLARE_INTERFACE_(IKcEnumUnknown, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: up to `count` members, each with a reference for the caller; `fetched` (may be
  // null when count is 1) receives how many. S_OK when all were given, S_FALSE (not
  // zero) when fewer were left.
  STDMETHOD(Next)(THIS_ ULONG count, IUnknown * *members, ULONG * fetched) PURE;
  // 4: back to the first member.
  STDMETHOD(Reset)(THIS) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKcObjectList
DECLARE_INTERFACE_(IKcObjectList, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3, 4: add a member at the front or the end (the list takes a reference);
  // E_INVALIDARG for null.
  STDMETHOD(InsertFront)(THIS_ IUnknown * member) PURE;
  STDMETHOD(Append)(THIS_ IUnknown * member) PURE;
  // 5: takes the front member out and hands over the list's reference; S_FALSE with
  // null when the list is empty.
  STDMETHOD(RemoveFront)(THIS_ IUnknown * *member) PURE;
  // 6: removes the first occurrence of the member (pointer identity); S_FALSE when it
  // is not there.
  STDMETHOD(Remove)(THIS_ IUnknown * member) PURE;
  // 7: S_OK when the member is there, S_FALSE when not.
  STDMETHOD(Find)(THIS_ IUnknown * member) PURE;
  // 8: an enumerator of the members in order.
  STDMETHOD(GetEnumerator)(THIS_ IKcEnumUnknown * *out) PURE;
  // 9: the number of members.
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  // 10: S_OK when empty, S_FALSE when not.
  STDMETHOD(IsEmpty)(THIS) PURE;
  // 11: releases every member.
  STDMETHOD(RemoveAll)(THIS) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcObjectList, 0x5e0c7a31, 0x94b2, 0x4d6f, 0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4)
__CRT_UUID_DECL(IKcEnumUnknown, 0x5e0c7a32, 0x94b2, 0x4d6f, 0x8e, 0x17, 0x3a, 0x2c, 0x9b, 0x61, 0xf0, 0xd4)
#endif

// A new empty list: S_OK, or E_POINTER / E_OUTOFMEMORY with *out null.
KCAPI HRESULT KcObjectListCreate(IKcObjectList** out);
