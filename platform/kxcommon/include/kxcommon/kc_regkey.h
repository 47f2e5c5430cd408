// Registry key objects: one open key of the Windows registry, reference counted, whose
// names and values cross as kxcommon string objects. Statuses are S_OK or a failing
// HRESULT (a Windows error as HRESULT_FROM_WIN32); the enumerations answer
// KC_E_NOMOREITEMS past their last item. Values are texts (REG_SZ) unless said otherwise.
//
// A key object lives in the global allocation, so whichever module drops the last
// reference closes it. User-interface thread only; the count is interlocked.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_string.h"

#include <windows.h>

// The status of an enumeration past its last item.
#define KC_E_NOMOREITEMS ((HRESULT)0x80040401L)

#ifdef __cplusplus
// {6B1E2A7E-3D4F-4E8A-9C21-5F7D0B4A93E6}
inline constexpr IID IID_IKcRegKey = {0x6b1e2a7e, 0x3d4f, 0x4e8a, {0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6}};
#endif

#undef INTERFACE
#define INTERFACE IKcRegKey
DECLARE_INTERFACE_(IKcRegKey, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  // 2: drops a reference; the last one closes the key.
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: creates (or opens) the child key `name` with `access`; E_INVALIDARG for a null or
  // empty name or a null out value.
  STDMETHOD(CreateKey)(THIS_ IKcString * name, REGSAM access, IKcRegKey * *key) PURE;
  // 4: opens the existing child key `name`; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when
  // there is none.
  STDMETHOD(OpenKey)(THIS_ IKcString * name, REGSAM access, IKcRegKey * *key) PURE;
  // 5: deletes the child key `name` with every key and value below it.
  STDMETHOD(DeleteKey)(THIS_ IKcString * name) PURE;
  // 6: the name of the child key at `index` (from 0).
  STDMETHOD(EnumKey)(THIS_ DWORD index, IKcString * *name) PURE;
  // 7: the name and text of the value at `index` (from 0); a value that is not a text
  // gives its name and a null value.
  STDMETHOD(EnumValue)(THIS_ DWORD index, IKcString * *name, IKcString * *value) PURE;
  // 8: deletes the value `name`.
  STDMETHOD(DeleteValue)(THIS_ IKcString * name) PURE;
  // 9: writes the text value `name` (a null value writes the empty text).
  STDMETHOD(SetValue)(THIS_ IKcString * name, IKcString * value) PURE;
  // 10: writes the 32-bit value `name` (REG_DWORD).
  STDMETHOD(SetNumber)(THIS_ IKcString * name, DWORD value) PURE;
  // 11: reads the 32-bit value `name`; E_FAIL when it is not a REG_DWORD.
  STDMETHOD(GetNumber)(THIS_ IKcString * name, DWORD * value) PURE;
  // 12: reads the text value `name`; E_FAIL when it is not a text.
  STDMETHOD(GetValue)(THIS_ IKcString * name, IKcString * *value) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKcRegKey, 0x6b1e2a7e, 0x3d4f, 0x4e8a, 0x9c, 0x21, 0x5f, 0x7d, 0x0b, 0x4a, 0x93, 0xe6)
#endif

// Opens `path` below `root` (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, ...) with `access`;
// with `create` nonzero a missing key is made. *out gets the key with one reference, or
// null with the failing status.
KCAPI HRESULT KcRegKeyOpen(HKEY root, IKcString* path, REGSAM access, int create, IKcRegKey** out);
