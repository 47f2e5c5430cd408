// kxdevcore: the property grid service. When the IDE shows properties in its own grid
// window (the host's IKX_PropertyGridWindow), a painter makes this service in place of a
// "KXPL" view: it listens to the painter's notices, fills an adapter list from the shown
// model objects (rows that hold a name, a value and their choice texts, and pass every
// value to the grid window) and writes the grid's changes back into the model inside
// "Property Change" undo units. The grid window calls back by full row name.
//
// Names are wide texts; texts handed out are BSTRs the receiver frees. User-interface
// thread only. No exception leaves an interface.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
// {6363F898-B0EF-4055-AE71-84BCD3F60EAF}
inline constexpr IID IID_IGVD_PropertyGridService = {
    0x6363F898, 0xB0EF, 0x4055, {0xAE, 0x71, 0x84, 0xBC, 0xD3, 0xF6, 0x0E, 0xAF}};
// {C7E2B3FB-036A-4C49-A74F-A41F9F7DD5DC}
inline constexpr IID IID_IGVD_PropertyGridServiceCallBack = {
    0xC7E2B3FB, 0x036A, 0x4C49, {0xA7, 0x4F, 0xA4, 0x1F, 0x9F, 0x7D, 0xD5, 0xDC}};
// {20220802-F95D-4E8F-B88A-6D9D10786E35}
inline constexpr IID IID_IGVD_PropertyCallBack = {
    0x20220802, 0xF95D, 0x4E8F, {0xB8, 0x8A, 0x6D, 0x9D, 0x10, 0x78, 0x6E, 0x35}};
// {34D5C90B-D3A3-4E36-9373-FD29ADCE3CE0}
inline constexpr IID IID_IKX_ListPropertyItems = {
    0x34D5C90B, 0xD3A3, 0x4E36, {0x93, 0x73, 0xFD, 0x29, 0xAD, 0xCE, 0x3C, 0xE0}};
#endif

#undef INTERFACE
#define INTERFACE IGVD_PropertyGridService
DECLARE_INTERFACE_(IGVD_PropertyGridService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(Initialize)(THIS) PURE;                                 // 3
  STDMETHOD(Uninitialize)(THIS) PURE;                               // 4
};
#undef INTERFACE

// What the grid window calls; E_INVALIDARG for a name without a row where no neutral
// answer is given.
#undef INTERFACE
#define INTERFACE IGVD_PropertyGridServiceCallBack
DECLARE_INTERFACE_(IGVD_PropertyGridServiceCallBack, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                    // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                               // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                              // 2
  STDMETHOD(SetPropertyValue)(THIS_ const wchar_t* name, const wchar_t* value) PURE;  // 3
  STDMETHOD(RunPropertyCommand)(THIS_ const wchar_t* name, BSTR* value) PURE;         // 4
  STDMETHOD(EditPropertyExpression)(THIS_ const wchar_t* name) PURE;                  // 5
  STDMETHOD(BrowsePropertyObject)(THIS_ const wchar_t* name, BSTR* value) PURE;       // 6
  // 7, 8: null for a row without items or values, or without a row (S_OK).
  STDMETHOD(GetPropertyItems)(THIS_ const wchar_t* name, BSTR* items) PURE;
  STDMETHOD(GetPropertyValues)(THIS_ const wchar_t* name, BSTR* values) PURE;
  // 9: 0 without a row; 10: 1 for a disabled row or without a row.
  STDMETHOD(IsPropertyVisible)(THIS_ const wchar_t* name, int32_t* visible) PURE;
  STDMETHOD(IsPropertyReadOnly)(THIS_ const wchar_t* name, int32_t* readOnly) PURE;
};
#undef INTERFACE

// A grid row's own store: the value kept without telling the grid window.
#undef INTERFACE
#define INTERFACE IGVD_PropertyCallBack
DECLARE_INTERFACE_(IGVD_PropertyCallBack, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  STDMETHOD(StoreValue)(THIS_ IKcString * value) PURE;              // 3
};
#undef INTERFACE

// A grid list row's choice texts.
#undef INTERFACE
#define INTERFACE IKX_ListPropertyItems
DECLARE_INTERFACE_(IKX_ListPropertyItems, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3: the added items joined with "|", else the description's items (null: none).
  STDMETHOD(GetItemsText)(THIS_ IKcString * *items) PURE;
  STDMETHOD(GetValuesText)(THIS_ IKcString * *values) PURE;  // 4: null when none
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IGVD_PropertyGridService, 0x6363F898, 0xB0EF, 0x4055, 0xAE, 0x71, 0x84, 0xBC, 0xD3, 0xF6, 0x0E, 0xAF)
__CRT_UUID_DECL(IGVD_PropertyGridServiceCallBack, 0xC7E2B3FB, 0x036A, 0x4C49, 0xA7, 0x4F, 0xA4, 0x1F, 0x9F, 0x7D, 0xD5,
                0xDC)
__CRT_UUID_DECL(IGVD_PropertyCallBack, 0x20220802, 0xF95D, 0x4E8F, 0xB8, 0x8A, 0x6D, 0x9D, 0x10, 0x78, 0x6E, 0x35)
__CRT_UUID_DECL(IKX_ListPropertyItems, 0x34D5C90B, 0xD3A3, 0x4E36, 0x93, 0x73, 0xFD, 0x29, 0xAD, 0xCE, 0x3C, 0xE0)
#endif

// The service of a painter (`host` answers its publisher and undo manager), initialized;
// its IUnknown with one reference for the caller, who calls Uninitialize before the last
// Release. Exported at ordinal 440 and by name.
KXDVAPI HRESULT KX_CreatePropertyGridService(IUnknown* host, IUnknown** out);
