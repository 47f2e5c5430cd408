// kxsystem: the services of the layout-only and database-components hosts, which a host
// without the IDE answers through the context's provider (kxsystem.h).
#pragma once

#include "kxsystem.h"

// A host of the layout-only mode (0x10000) or the database-components mode (0x8000) answers
// these services through the context's provider, each only while the context is in its mode:
// {8BFB4D6F-8858-42BA-B8E1-AFAB03705401} the layout-only host's new-report target (the
// wizard target's library path and entry name), {2BE733AD-0D36-11D3-BF68-00C04F7947D7} the
// layout-only host's notices, {3365CDEF-2814-46DB-90DA-A350A87DA862} the database-components
// host's object (it hears of the painters made in it and takes notices), and
// {8D91C866-A486-4796-969B-56B37223193D} the database-components host's query resources.
// A notice reaches the host's listener as KXS_EVENT_NOTIFY: code the notice, w its data,
// text1 "layout-host" or "component-host".
#ifdef __cplusplus
inline constexpr IID IID_ISyLayoutHostTarget = {
    0x8BFB4D6F, 0x8858, 0x42BA, {0xB8, 0xE1, 0xAF, 0xAB, 0x03, 0x70, 0x54, 0x01}};
inline constexpr IID IID_ISyLayoutHostNotify = {
    0x2BE733AD, 0x0D36, 0x11D3, {0xBF, 0x68, 0x00, 0xC0, 0x4F, 0x79, 0x47, 0xD7}};
inline constexpr IID IID_ISyComponentHost = {
    0x3365CDEF, 0x2814, 0x46DB, {0x90, 0xDA, 0xA3, 0x50, 0xA8, 0x7D, 0xA8, 0x62}};
inline constexpr IID IID_ISyQueryResources = {
    0x8D91C866, 0xA486, 0x4796, {0x96, 0x9B, 0x56, 0xB3, 0x72, 0x23, 0x19, 0x3D}};
#endif

// The layout-only host's new-report target: the library path (12) and the entry name (14)
// as new string objects; S_FALSE and null when the host set none.
#undef INTERFACE
#define INTERFACE ISyLayoutHostTarget
DECLARE_INTERFACE_(ISyLayoutHostTarget, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  KXS_RESERVED(3);
  KXS_RESERVED(4);
  KXS_RESERVED(5);
  KXS_RESERVED(6);
  KXS_RESERVED(7);
  KXS_RESERVED(8);
  KXS_RESERVED(9);
  KXS_RESERVED(10);
  KXS_RESERVED(11);
  STDMETHOD(GetLibraryPath)(THIS_ IKcString * *path) PURE;  // 12
  KXS_RESERVED(13);
  STDMETHOD(GetEntryName)(THIS_ IKcString * *name) PURE;  // 14
};
#undef INTERFACE

// A host's notice taker: 6 takes a notice with its data (the sender and the answer may be
// null; the answer is set to 0).
#undef INTERFACE
#define INTERFACE ISyHostNotify
DECLARE_INTERFACE_(ISyHostNotify, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  // 3, 4: a painter made in the host tells it is there and gone (the host keeps no
  // reference); the layout-only host's notices answer E_NOTIMPL.
  STDMETHOD(Advise)(THIS_ IUnknown * painter) PURE;
  STDMETHOD(Unadvise)(THIS_ IUnknown * painter) PURE;
  KXS_RESERVED(5);
  STDMETHOD(Notify)(THIS_ IUnknown * sender, uint32_t code, void* data, int32_t* answer) PURE;  // 6
};
#undef INTERFACE

// The database-components host's query resources: query files ("NAME.qry") of the folder
// the host set, their parameters in a file beside each ("NAME.qry.params", UTF-8).
#undef INTERFACE
#define INTERFACE ISyQueryResources
DECLARE_INTERFACE_(ISyQueryResources, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                            // 2
  KXS_RESERVED(3);
  KXS_RESERVED(4);
  KXS_RESERVED(5);
  KXS_RESERVED(6);
  // 7: the path of the resource the last Resolve named (a new string object); S_FALSE and
  // null before one.
  STDMETHOD(GetResolvedPath)(THIS_ IKcString * *path) PURE;
  KXS_RESERVED(8);
  KXS_RESERVED(9);
  KXS_RESERVED(10);
  KXS_RESERVED(11);
  // 12: the open-file dialog of a query resource (kxcommon's KcFileDialog over the main
  // window; flag 1 opens one) with its title, its filter (descriptions and patterns each
  // followed by ",") and default extension: S_OK with the file chosen, S_FALSE when
  // cancelled.
  STDMETHOD(ChooseFile)(THIS_ int32_t flag, const wchar_t* title, const wchar_t* filter, const wchar_t* extension) PURE;
  KXS_RESERVED(13);
  STDMETHOD(GetChosenPath)(THIS_ IKcString * *path) PURE;  // 14: as 7, of the last choice
  // 15: names the resource of `name`: a path (a name holding "\\", "/" or ":") as it is,
  // else the file of that name in the folder, ".qry" added when the name has no extension.
  // E_INVALIDARG for an empty name, E_FAIL without a folder.
  STDMETHOD(Resolve)(THIS_ const wchar_t* name) PURE;
  // 16: a property of the resource `name` (resolved as 15 does): the parameters,
  // "com.talvern.stf.property.params" of "com.talvern.stf", are the text of its ".params"
  // file. S_FALSE and null for another property or when it has none.
  STDMETHOD(GetProperty)
  (THIS_ const wchar_t* name, const wchar_t* space, const wchar_t* property, IKcString** value) PURE;
};
#undef INTERFACE

// The folder of the database-components host's query resources (null: none).
KXSAPI void KxsHostSetQueryResources(const wchar_t* folder);

// The IDE shell's services, {00E541CA-AF00-11D1-BB3E-000086095DDA} through the context's
// provider: 3 opens a hyperlink (the host hears KXS_EVENT_BROWSE; E_INVALIDARG for an empty
// address), 4 adds one to-do item of two texts (KXS_EVENT_TODO; E_INVALIDARG when the first
// text is empty: an item says what is to be done), 5 shows context help of a command and its
// data (KXS_EVENT_HELP).
#ifdef __cplusplus
inline constexpr IID IID_IKX_ShellServices = {
    0x00E541CA, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
#endif

#undef INTERFACE
#define INTERFACE IKX_ShellServices
DECLARE_INTERFACE_(IKX_ShellServices, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;     // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                               // 2
  STDMETHOD(OpenHyperlink)(THIS_ BSTR url) PURE;                       // 3
  STDMETHOD(AddToDoItem)(THIS_ BSTR text, BSTR second) PURE;           // 4
  STDMETHOD(ContextHelp)(THIS_ uint32_t command, uint32_t data) PURE;  // 5
};
#undef INTERFACE
