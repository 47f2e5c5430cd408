// The .NET metadata model's objects as the system tree's assembly items use them: the entry
// of one referenced assembly (made by kxnetmeta's KX_CreateDNTargetDNAEntry), its types,
// their methods and variables. kxnetmeta is loaded by its full path from the folder of this
// library only (never found by a bare name along the search path).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"

// {0E53B5C0-9107-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_TypeQuery = {0x0E53B5C0, 0x9107, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {3636B520-910A-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_MethodQuery = {
    0x3636B520, 0x910A, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {88314E40-910A-11D1-8459-00805F8AF032}
inline constexpr IID IID_IMT_VariableQuery = {
    0x88314E40, 0x910A, 0x11D1, {0x84, 0x59, 0x00, 0x80, 0x5F, 0x8A, 0xF0, 0x32}};
// {991E5C79-1F34-4CF9-BF6F-1F44586C809D}: answered by an assembly item (its primary part).
inline constexpr IID IID_UB_DotNetAssembly = {
    0x991E5C79, 0x1F34, 0x4CF9, {0xBF, 0x6F, 0x1F, 0x44, 0x58, 0x6C, 0x80, 0x9D}};

// One element of an enumeration: its name (a string object) and its value.
struct MT_EnumElement {
  IKcString* name;
  int32_t value;
};

// A type. Its IKX_PropertySet part answers "Struct" for a structure and "Enum" for an
// enumeration with a text; other types give E_FAIL for both.
#undef INTERFACE
#define INTERFACE IMT_TypeQuery
DECLARE_INTERFACE_(IMT_TypeQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;                             // 3
  STDMETHOD(GetQualifiedName)(THIS_ IKcString * *name) PURE;                    // 4
  STDMETHOD(GetNestedTypes)(THIS_ REFIID element, IKcEnumUnknown * *out) PURE;  // 5
  STDMETHOD(GetVariables)(THIS_ REFIID element, IKcEnumUnknown * *out) PURE;    // 6
  STDMETHOD(GetMethods)(THIS_ REFIID element, IKcEnumUnknown * *out) PURE;      // 7
  STDMETHOD(GetNumEnumElements)(THIS_ int32_t * count) PURE;                    // 8
  // 9: the first `count` elements, each name with a reference for the caller.
  STDMETHOD(GetEnumerations)(THIS_ int32_t count, MT_EnumElement * elements) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_MethodQuery
DECLARE_INTERFACE_(IMT_MethodQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetDisplaySignature)(THIS_ IKcString * *signature) PURE;  // 3
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IMT_VariableQuery
DECLARE_INTERFACE_(IMT_VariableQuery, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetName)(THIS_ IKcString * *name) PURE;  // 3
};
#undef INTERFACE

// The entry of one assembly a target references.
#undef INTERFACE
#define INTERFACE IKX_DNTargetDNAEntry
DECLARE_INTERFACE_(IKX_DNTargetDNAEntry, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // 3: the assembly's types (IMT_TypeQuery objects); `flag` 1.
  STDMETHOD(EnumTypes)(THIS_ int32_t flag, IKcEnumUnknown * *types) PURE;
};
#undef INTERFACE

// kxnetmeta's export: the entry of the assembly (name and the rest of the target's assembly
// entry) of the target's .NET interface (ISyTargetAssemblies); only `entry` counts (null
// when none was made).
typedef HRESULT(WINAPI* KX_CreateDNTargetDNAEntryFn)(IUnknown* target, IKcString* name, IKcString* details,
                                                     IKX_DNTargetDNAEntry** entry);
