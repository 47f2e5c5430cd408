// Reference-counted immutable wide strings, the form in which text crosses module
// interfaces. An object lives in the global allocation (KcNew), so whichever module
// holds the last reference may release it; references may be added and dropped from
// any thread.
//
// Positions count UTF-16 units from 0. The length an object reports counts the
// terminating zero (an empty string has length 1), as its callers expect.
#pragma once

#include "kxcommon/kc_base.h"

#include <objbase.h>

// {6B1E2A7C-3D4F-4E8A-9C21-5F7D0B4A93E6}
#ifdef __cplusplus
inline constexpr IID IID_IKcString = {0x6b1e2a7c, 0x3d4f, 0x4e8a, {0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6}};
#else
static const IID IID_IKcString = {0x6b1e2a7c, 0x3d4f, 0x4e8a, {0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6}};
#endif

// The status given when Find does not find the text (position -1).
#define KC_E_NOTFOUND ((HRESULT)0x80070490L)

#undef INTERFACE
#define INTERFACE IKcString
DECLARE_INTERFACE_(IKcString, IUnknown) {
  // 0-2: IUnknown; QueryInterface answers IUnknown and IKcString.
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: 0 for equal texts, else below or above 0 by the first differing code unit.
  STDMETHOD(Compare)(THIS_ IKcString * other, int* result) PURE;
  // 4: the number of code units, the terminating zero included.
  STDMETHOD(GetLength)(THIS_ int* length) PURE;
  // 5: the text; owned by the object, valid while a reference is held.
  STDMETHOD(GetText)(THIS_ const wchar_t** text) PURE;
  // 6: as Compare, with texts that differ only in letter case equal.
  STDMETHOD(CompareNoCase)(THIS_ IKcString * other, int* result) PURE;
  // 7: a new string of `count` units from `start`, clipped to the text; a negative
  // start counts as 0, a negative count means up to the end.
  STDMETHOD(Mid)(THIS_ int start, int count, IKcString** out) PURE;
  // 8: the position of `what` at or after `start` (a negative start counts as 0);
  // -1 and KC_E_NOTFOUND when it does not occur.
  STDMETHOD(Find)(THIS_ const wchar_t* what, int start, int* position) PURE;
  // 9: a new string: this text followed by the other's.
  STDMETHOD(Concat)(THIS_ IKcString * other, IKcString * *out) PURE;
  // 10: the code unit at a position (E_INVALIDARG outside the text).
  STDMETHOD(GetAt)(THIS_ int position, wchar_t* unit) PURE;
  // 11: a new string without the given character at either end.
  STDMETHOD(Trim)(THIS_ wchar_t unit, IKcString * *out) PURE;
  // 12: a new string in lower case.
  STDMETHOD(ToLower)(THIS_ IKcString * *out) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcString, 0x6b1e2a7c, 0x3d4f, 0x4e8a, 0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6)
#endif

// A new string object holding a copy of `text` (null gives an empty string). Gives
// S_OK, or a negative status with *out null.
KCAPI HRESULT KcStringCreate(const wchar_t* text, IKcString** out);
// The same from the first `length` units of `text`, or fewer when a zero comes first.
KCAPI HRESULT KcStringCreateN(const wchar_t* text, int length, IKcString** out);
// A heap copy of the object's text (KcNew; freed with KcDelete); null for a null
// object or when memory runs out.
KCAPI wchar_t* KcStringObjectCopy(IKcString* object);
