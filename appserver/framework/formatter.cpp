// The formatter base: the run-time's native type names, value accessor names and interface
// flags of the language's types.
#include "kxframework/kxg_formatter.h"

#include <cwchar>

#include "kxruntime/rt_reflection.h"

namespace {

struct NativeType {
  const wchar_t* name;      // the language's type name (GetName)
  const wchar_t* native;    // GetNativeTypeName
  const wchar_t* accessor;  // GetValueAccessorName; null: no string
  int isInterface;          // IsInterfaceType
};

constexpr NativeType kSimpleTypes[] = {
    {L"boolean", L"KXBOOL", L"Boolean", 0},
    {L"character", L"KXCHAR", L"Char", 0},
    {L"byte", L"KXBYTE", L"Byte", 0},
    {L"integer", L"KXSHORT", L"Short", 0},
    {L"unsignedinteger", L"KXUSHORT", L"UShort", 0},
    {L"long", L"KXLONG", L"Long", 0},
    {L"unsignedlong", L"KXULONG", L"ULong", 0},
    {L"longlong", L"KXLONGLONG", L"Longlong", 0},
    {L"real", L"KXFLOAT", L"Float", 0},
    {L"double", L"KXDOUBLE", L"Double", 0},
    {L"decimal", L"KXIDecimal", L"Decimal", 1},
    {L"string", L"KXIString", L"String", 1},
    {L"date", L"KXIDate", L"Date", 1},
    {L"time", L"KXITime", L"Time", 1},
    {L"datetime", L"KXIDateTime", L"DateTime", 1},
    {L"blob", L"KXIBlob", L"Blob", 1},
    {L"", L"KXVOID", nullptr, 0},
};
constexpr NativeType kOtherSimpleType = {nullptr, L"", nullptr, 1};
constexpr NativeType kEnumerationType = {nullptr, L"KXIInstance", L"ULong", 0};
constexpr NativeType kClassType = {nullptr, L"KXIInstance", L"Instance", 1};

// The table row of the type; null when its category or name cannot be had. `category`
// receives the category.
const NativeType* Lookup(KXITypeDef* typeDef, int* category) {
  if (FAILED(typeDef->GetCategory(category))) return nullptr;
  if (*category == KXI_CATEGORY_ENUMERATION) return &kEnumerationType;
  if (*category == KXI_CATEGORY_CLASS) return &kClassType;
  KXIString* name = nullptr;
  if (FAILED(typeDef->GetName(&name)) || !name) return nullptr;
  const wchar_t* text = nullptr;
  const NativeType* row = nullptr;
  if (SUCCEEDED(name->GetText(&text))) {
    row = &kOtherSimpleType;
    for (const NativeType& type : kSimpleTypes) {
      if (wcscmp(type.name, text ? text : L"") == 0) {
        row = &type;
        break;
      }
    }
  }
  name->Release();
  return row;
}

HRESULT MakeName(const wchar_t* text, KXIString** name) { return CreateKXIString(text, name); }

// 1 for an array variable, 0 for none; -1 when the kind cannot be had.
int IsArray(KXIVariableDef* variableDef) {
  int kind = 0;
  if (FAILED(variableDef->GetArrayKind(&kind))) return -1;
  return kind == KXI_ARRAY_UNBOUNDED || kind == KXI_ARRAY_BOUNDED ? 1 : 0;
}

}  // namespace

void KXGFormatter::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGFormatter::GetScopedName(KXITypeDef*, KXIString**) { return KXG_FAIL; }

HRESULT KXGFormatter::GetTypeName(KXITypeDef*, KXIString**) { return KXG_FAIL; }

HRESULT KXGFormatter::GetVariableTypeName(KXIVariableDef*, KXIString**) { return KXG_FAIL; }

HRESULT KXGFormatter::GetNativeTypeName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  int category = 0;
  const NativeType* row = Lookup(typeDef, &category);
  if (!row) return KXG_FAIL;
  return MakeName(row->native, name);
}

HRESULT KXGFormatter::GetNativeVariableTypeName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  const int array = IsArray(variableDef);
  if (array < 0) return KXG_FAIL;
  if (array) return MakeName(L"KXIArray", name);
  KXITypeDef* type = nullptr;
  if (FAILED(variableDef->GetTypeInfo(&type)) || !type) return KXG_FAIL;
  const HRESULT result = GetNativeTypeName(type, name);
  type->Release();
  return result;
}

HRESULT KXGFormatter::GetValueAccessorName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  int category = 0;
  const NativeType* row = Lookup(typeDef, &category);
  if (!row) return KXG_FAIL;
  // No accessor: success with the out value left alone.
  return row->accessor ? MakeName(row->accessor, name) : 0;
}

HRESULT KXGFormatter::GetVariableValueAccessorName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  const int array = IsArray(variableDef);
  if (array < 0) return KXG_FAIL;
  if (array) return MakeName(L"Array", name);
  KXITypeDef* type = nullptr;
  if (FAILED(variableDef->GetTypeInfo(&type)) || !type) return KXG_FAIL;
  const HRESULT result = GetValueAccessorName(type, name);
  type->Release();
  return result;
}

HRESULT KXGFormatter::IsInterfaceType(KXITypeDef* typeDef, int* flag) {
  if (!typeDef || !flag) return KXG_FAIL;
  int category = 0;
  const NativeType* row = Lookup(typeDef, &category);
  if (!row) return KXG_FAIL;
  // Only the three categories answer.
  if (category == KXI_CATEGORY_SIMPLE || category == KXI_CATEGORY_ENUMERATION || category == KXI_CATEGORY_CLASS) {
    *flag = row->isInterface;
  }
  return 0;
}

HRESULT KXGFormatter::IsInterfaceVariable(KXIVariableDef* variableDef, int* flag) {
  if (!variableDef || !flag) return KXG_FAIL;
  const int array = IsArray(variableDef);
  if (array < 0) return KXG_FAIL;
  if (array) {
    *flag = 1;
    return 0;
  }
  KXITypeDef* type = nullptr;
  if (FAILED(variableDef->GetTypeInfo(&type)) || !type) return KXG_FAIL;
  const HRESULT result = IsInterfaceType(type, flag);
  type->Release();
  return result;
}
