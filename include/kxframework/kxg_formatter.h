// The base of each generator's type-name formatter, with the framework's tables from the
// language's built-in types to the run-time's native types. Name results are new strings
// (one reference for the caller); every slot answers KXG_FAIL for a null argument.
#pragma once

#include <windows.h>

#include "kxframework/kxg_heap.h"
#include "kxruntime/rt_generator.h"

struct KXITypeDef;
struct KXIVariableDef;

class KXGFormatter {
 public:
  KXG_HEAP_OPERATORS
  KXGFormatter() = default;
  KXGFormatter(const KXGFormatter&) = delete;
  KXGFormatter& operator=(const KXGFormatter&) = delete;
  ~KXGFormatter() = default;

  virtual void Destroy(int freeSelf);  // 0
  // 1-3: the target language's names; the framework's answer KXG_FAIL.
  virtual HRESULT GetScopedName(KXITypeDef* typeDef, KXIString** name);
  virtual HRESULT GetTypeName(KXITypeDef* typeDef, KXIString** name);
  virtual HRESULT GetVariableTypeName(KXIVariableDef* variableDef, KXIString** name);
  // 4: the run-time's native type for a value of the type ("KXLONG", "KXIString",
  // "KXIInstance" for enumerations and classes, "KXVOID" for the empty name, an empty
  // string for an unknown simple type).
  virtual HRESULT GetNativeTypeName(KXITypeDef* typeDef, KXIString** name);
  // 5: "KXIArray" for an array variable, else slot 4 of its type.
  virtual HRESULT GetNativeVariableTypeName(KXIVariableDef* variableDef, KXIString** name);
  // 6: what follows "GetValueAs"/"SetValueFrom" for the type; none (success, `name` left
  // alone) for the empty name and unknown simple types.
  virtual HRESULT GetValueAccessorName(KXITypeDef* typeDef, KXIString** name);
  // 7: "Array" for an array variable, else slot 6 of its type.
  virtual HRESULT GetVariableValueAccessorName(KXIVariableDef* variableDef, KXIString** name);
  // 8: 1 when the native type is a reference-counted interface of the run-time; `flag` is
  // left alone for categories other than 0, 1 and 2.
  virtual HRESULT IsInterfaceType(KXITypeDef* typeDef, int* flag);
  // 9: 1 for an array variable, else slot 8 of its type.
  virtual HRESULT IsInterfaceVariable(KXIVariableDef* variableDef, int* flag);
};
