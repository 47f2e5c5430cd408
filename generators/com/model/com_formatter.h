// The COM generator's type formatter: for a Korlang type, variable or argument the type
// text the generated IDL and C++ use, and what the member emitters need to convert values.
// Automation mode (interface types 1 and 2) gives automation types, arrays and blobs as
// SAFEARRAYs; run-time mode (type 3) the run-time's own C++ types, arrays and blobs as
// KXArray<...>. The simple types' texts and conversion answers come from kxcomruntime's
// type context. Texts are new strings (one reference for the caller); every operation
// answers KXG_FAIL for a missing argument and passes a failing reflection call's status on.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <cstdint>
#include <string>

#include "kxframework/kxg_formatter.h"
#include "kxruntime/rt_reflection.h"
#include "model/com_records.h"

// VARTYPE of a type without a COM type; the blob marker.
#define KXCOM_VT_NONE ((VARTYPE)0xFFFF)
#define KXCOM_VT_BLOB ((VARTYPE)(VT_ARRAY | VT_UI1))

class KXCOMFormatter : public KXGFormatter {
 public:
  explicit KXCOMFormatter(int32_t automation) : automation_(automation) {}
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }  // 0
  // 1: the type's name after the scoped names of its enclosing types and "_".
  HRESULT GetScopedName(KXITypeDef* typeDef, KXIString** name) override;
  // 2: the COM type text: an enumeration's own name, "SAFEARRAY **" / "KXArray<unsigned
  // char>" for a blob, else the type context's text ("Instance" for a class).
  HRESULT GetTypeName(KXITypeDef* typeDef, KXIString** name) override;
  // 3: the C++ parameter text: a blob as in 2, an array "SAFEARRAY **" / "KXArray<E>".
  HRESULT GetVariableTypeName(KXIVariableDef* variableDef, KXIString** name) override;
  // Slots 4-9 are the framework's.

  // The IDL form: a scalar blob "SAFEARRAY(unsigned char) *", an array "SAFEARRAY(E) *"
  // in automation mode; else as GetVariableTypeName.
  HRESULT GetIdlVariableTypeName(KXIVariableDef* variableDef, KXIString** name);
  // "void" stays "void"; a blob "SAFEARRAY(unsigned char) *" / "KXArray<unsigned char>";
  // else GetTypeName.
  HRESULT GetReturnTypeName(KXITypeDef* typeDef, KXIString** name);
  // 0 for an enumeration, 1 for a class, the type context's answer for a simple type.
  HRESULT NeedsConversion(KXITypeDef* typeDef, int32_t* needs);
  // 0 for an enumeration, 1 for a class, 1 for "string" and "blob", else 0.
  HRESULT NeedsDelete(KXITypeDef* typeDef, int32_t* needs);
  // 1 for arrays, else the type's answer.
  HRESULT VariableNeedsConversion(KXIVariableDef* variableDef, int32_t* needs);
  HRESULT VariableNeedsDelete(KXIVariableDef* variableDef, int32_t* needs);
  // The value accessor word of the variable's type, whatever its array kind.
  HRESULT GetElementValueTypeName(KXIVariableDef* variableDef, KXIString** name);

  int32_t IsAutomation() const { return automation_; }

 private:
  HRESULT TypeText(KXITypeDef* typeDef, std::wstring* text);
  HRESULT VariableText(KXIVariableDef* variableDef, bool idl, std::wstring* text);

  int32_t automation_;
};

// The VARTYPE of a type: 0xFFFF for an enumeration and a structure, VT_DISPATCH for a
// class, the type context's for a simple type (the blob marker for a blob). KXG_FAIL when
// the answer is 0xFFFF, E_INVALIDARG for missing arguments.
HRESULT KXCOMMapTypeToVarType(KXITypeDef* typeDef, VARTYPE* vartype);
