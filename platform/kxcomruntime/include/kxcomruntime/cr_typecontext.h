// kxcomruntime: the type context, the COM run-time's table of the Korlang simple types and
// the COM types that stand for them, as the COM generator's formatter and type library writer
// ask it. Names are the Korlang simple type names in lower case ("long", "string", "" for no
// type) and "Instance" (any case) for a class. Texts are static: valid while kxcomruntime.dll
// is loaded. A name the table does not hold answers 0x80043C00 with a null text and the
// VARTYPE 0xFFFF.
#pragma once

#include <windows.h>

#include <oaidl.h>

#ifdef KXCOMRUNTIME_BUILD
#define CRAPI extern "C" __declspec(dllexport)
#else
#define CRAPI extern "C" __declspec(dllimport)
#endif

// The slots in this order; no IUnknown.
struct KXCRTypeContext {
  // 0: whether a value of the simple type needs a conversion between COM and the run-time:
  // with *automation nonzero, 1 for boolean, character, decimal, string, date, time,
  // datetime and blob, 0 for the numbers and ""; with it 0 (the run-time's own types), 1 for
  // blob only (KXArray<unsigned char>).
  virtual HRESULT __stdcall NeedsConversion(const wchar_t* typeName, const int* automation, int* needs) = 0;
  // 1: the run-time's C++ text of the type for servers with user-defined data types
  // ("KXLONG", "KXIString*", "KXIInstance*" for "Instance", "void" for "").
  virtual HRESULT __stdcall GetRuntimeTypeText(const wchar_t* typeName, const wchar_t** text) = 0;
  // 2: the automation text and VARTYPE ("long" VT_I4, "BSTR" VT_BSTR, "LPDISPATCH"
  // VT_DISPATCH for "Instance", "void" VT_VOID for ""); either out may be null.
  virtual HRESULT __stdcall GetAutomationType(const wchar_t* typeName, const wchar_t** text, VARTYPE* vt) = 0;
};

// The context (one for the process; `reserved` is 0), given back with CrLeaveRuntime.
CRAPI KXCRTypeContext* __stdcall CrEnterRuntime(int reserved);
CRAPI void __stdcall CrLeaveRuntime(KXCRTypeContext* context);
