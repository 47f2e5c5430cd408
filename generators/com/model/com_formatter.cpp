// The COM type formatter and the mapping of types to VARTYPEs.
#include "model/com_formatter.h"

#include <cwchar>

#include "model/com_type_context.h"

namespace {

// The value accessor word of a type ("" when it has none).
HRESULT AccessorWord(KXGFormatter* formatter, KXITypeDef* typeDef, std::wstring* word) {
  KXIString* text = nullptr;
  HRESULT result = formatter->GetValueAccessorName(typeDef, &text);
  if (FAILED(result)) return result;
  *word = KXCOMText(text);
  if (text) text->Release();
  return S_OK;
}

HRESULT VariableShape(KXIVariableDef* variableDef, int* kind, KXITypeDef** type) {
  HRESULT result = variableDef->GetArrayKind(kind);
  if (FAILED(result)) return result;
  result = variableDef->GetTypeInfo(type);
  if (FAILED(result)) return result;
  return *type ? S_OK : KXG_FAIL;
}

bool IsArrayKind(int kind) { return kind == KXI_ARRAY_UNBOUNDED || kind == KXI_ARRAY_BOUNDED; }

// The IDL spelling of a C++ type text: an object reference is written "IDispatch *".
std::wstring IdlText(const std::wstring& text) { return text == L"LPDISPATCH" ? L"IDispatch *" : text; }

HRESULT Give(HRESULT result, const std::wstring& text, KXIString** name) {
  if (FAILED(result)) return result;
  return KXCOMNewString(text, name);
}

}  // namespace

HRESULT KXCOMFormatter::GetScopedName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  *name = nullptr;
  std::wstring text;
  KXITypeDef* enclosing = nullptr;
  HRESULT result = typeDef->GetEnclosingType(&enclosing);
  if (FAILED(result)) return result;
  if (enclosing) {
    KXIString* outer = nullptr;
    result = GetScopedName(enclosing, &outer);
    enclosing->Release();
    if (FAILED(result)) return result;
    text = KXCOMText(outer) + L"_";
    if (outer) outer->Release();
  }
  std::wstring own;
  result = KXCOMTypeName(typeDef, &own);
  return Give(result, text + own, name);
}

HRESULT KXCOMFormatter::TypeText(KXITypeDef* typeDef, std::wstring* text) {
  int category = 0;
  HRESULT result = typeDef->GetCategory(&category);
  if (FAILED(result)) return result;
  std::wstring word;
  result = AccessorWord(this, typeDef, &word);
  if (FAILED(result)) return result;
  if (category == KXI_CATEGORY_ENUMERATION) return KXCOMTypeName(typeDef, text);
  if (category == KXI_CATEGORY_CLASS) {
    if (_wcsicmp(word.c_str(), L"Instance") != 0) return KXG_FAIL;
    return KXCOMTypeText(L"Instance", automation_, text);
  }
  if (_wcsicmp(word.c_str(), L"Blob") == 0) {
    *text = automation_ ? L"SAFEARRAY **" : L"KXArray<unsigned char>";
    return S_OK;
  }
  std::wstring own;
  result = KXCOMTypeName(typeDef, &own);
  if (FAILED(result)) return result;
  if (own.empty()) {
    *text = L"void";
    return S_OK;
  }
  result = KXCOMTypeText(own, automation_, text);
  if (SUCCEEDED(result) && text->empty()) return KXG_FAIL;
  return result;
}

HRESULT KXCOMFormatter::GetTypeName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  *name = nullptr;
  std::wstring text;
  return Give(TypeText(typeDef, &text), text, name);
}

HRESULT KXCOMFormatter::VariableText(KXIVariableDef* variableDef, bool idl, std::wstring* text) {
  int kind = 0;
  KXITypeDef* type = nullptr;
  HRESULT result = VariableShape(variableDef, &kind, &type);
  if (FAILED(result)) {
    if (type) type->Release();
    return result;
  }
  std::wstring element;
  std::wstring word;
  result = TypeText(type, &element);
  if (SUCCEEDED(result)) result = AccessorWord(this, type, &word);
  type->Release();
  if (FAILED(result)) return result;
  if (idl) element = IdlText(element);
  const bool blob = _wcsicmp(word.c_str(), L"Blob") == 0;
  if (!IsArrayKind(kind)) {
    if (blob) *text = !automation_ ? L"KXArray<unsigned char>" : idl ? L"SAFEARRAY(unsigned char) *" : L"SAFEARRAY **";
    else *text = element;
    return S_OK;
  }
  if (!automation_) *text = L"KXArray<" + element + L">";
  else if (!idl) *text = L"SAFEARRAY **";
  else  // an array of blobs holds arrays of bytes
    *text = L"SAFEARRAY(" + (blob ? std::wstring(L"SAFEARRAY(unsigned char)") : element) + L") *";
  return S_OK;
}

HRESULT KXCOMFormatter::GetVariableTypeName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  *name = nullptr;
  std::wstring text;
  return Give(VariableText(variableDef, false, &text), text, name);
}

HRESULT KXCOMFormatter::GetIdlVariableTypeName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  *name = nullptr;
  std::wstring text;
  return Give(VariableText(variableDef, true, &text), text, name);
}

HRESULT KXCOMFormatter::GetReturnTypeName(KXITypeDef* typeDef, KXIString** name) {
  if (!typeDef || !name) return KXG_FAIL;
  *name = nullptr;
  std::wstring text;
  HRESULT result = TypeText(typeDef, &text);
  if (FAILED(result)) return result;
  if (text != L"void") {
    std::wstring word;
    result = AccessorWord(this, typeDef, &word);
    if (FAILED(result)) return result;
    if (word == L"Blob") text = automation_ ? L"SAFEARRAY(unsigned char) *" : L"KXArray<unsigned char>";
  }
  text = IdlText(text);
  return KXCOMNewString(text, name);
}

namespace {

// Answers `needs` for enumerations (no) and classes (yes), setting `decided`; for any other
// type `own` is its own name and `needs` is left for the caller.
HRESULT ClassOrOwnName(KXITypeDef* typeDef, int32_t* needs, std::wstring* own, bool* decided) {
  int category = 0;
  HRESULT result = typeDef->GetCategory(&category);
  if (FAILED(result)) return result;
  if (category == KXI_CATEGORY_ENUMERATION || category == KXI_CATEGORY_CLASS) {
    *needs = category == KXI_CATEGORY_CLASS;
    *decided = true;
    return S_OK;
  }
  return KXCOMTypeName(typeDef, own);
}

}  // namespace

HRESULT KXCOMFormatter::NeedsConversion(KXITypeDef* typeDef, int32_t* needs) {
  if (!typeDef || !needs) return KXG_FAIL;
  std::wstring own;
  bool decided = false;
  HRESULT result = ClassOrOwnName(typeDef, needs, &own, &decided);
  if (FAILED(result) || decided) return result;
  int answer = 0;
  result = KXCOMTypeNeedsConversion(own, automation_, &answer);
  if (SUCCEEDED(result)) *needs = answer;
  return result;
}

HRESULT KXCOMFormatter::NeedsDelete(KXITypeDef* typeDef, int32_t* needs) {
  if (!typeDef || !needs) return KXG_FAIL;
  std::wstring own;
  bool decided = false;
  HRESULT result = ClassOrOwnName(typeDef, needs, &own, &decided);
  if (FAILED(result) || decided) return result;
  *needs = _wcsicmp(own.c_str(), L"string") == 0 || _wcsicmp(own.c_str(), L"blob") == 0;
  return S_OK;
}

namespace {

template <class Answer>
HRESULT VariableAnswer(KXIVariableDef* variableDef, int32_t* needs, Answer answer) {
  if (!variableDef || !needs) return KXG_FAIL;
  int kind = 0;
  KXITypeDef* type = nullptr;
  HRESULT result = VariableShape(variableDef, &kind, &type);
  if (SUCCEEDED(result)) {
    if (IsArrayKind(kind)) *needs = 1;
    else result = answer(type);
  }
  if (type) type->Release();
  return result;
}

}  // namespace

HRESULT KXCOMFormatter::VariableNeedsConversion(KXIVariableDef* variableDef, int32_t* needs) {
  return VariableAnswer(variableDef, needs, [&](KXITypeDef* type) { return NeedsConversion(type, needs); });
}

HRESULT KXCOMFormatter::VariableNeedsDelete(KXIVariableDef* variableDef, int32_t* needs) {
  return VariableAnswer(variableDef, needs, [&](KXITypeDef* type) { return NeedsDelete(type, needs); });
}

HRESULT KXCOMFormatter::GetElementValueTypeName(KXIVariableDef* variableDef, KXIString** name) {
  if (!variableDef || !name) return KXG_FAIL;
  KXITypeDef* type = nullptr;
  HRESULT result = variableDef->GetTypeInfo(&type);
  if (FAILED(result)) return result;
  if (!type) return KXG_FAIL;
  result = GetValueAccessorName(type, name);
  type->Release();
  return result;
}

HRESULT KXCOMMapTypeToVarType(KXITypeDef* typeDef, VARTYPE* vartype) {
  if (!typeDef || !vartype) return E_INVALIDARG;
  *vartype = KXCOM_VT_NONE;
  int category = 0;
  HRESULT result = typeDef->GetCategory(&category);
  if (FAILED(result)) return result;
  if (category == KXI_CATEGORY_ENUMERATION) return KXG_FAIL;
  if (category == KXI_CATEGORY_CLASS) {
    int structure = 0;
    result = typeDef->GetIsStructure(&structure);
    if (FAILED(result)) return result;
    if (structure) return KXG_FAIL;
    *vartype = VT_DISPATCH;
    return S_OK;
  }
  std::wstring own;
  result = KXCOMTypeName(typeDef, &own);
  if (FAILED(result)) return result;
  if (own.empty()) {
    *vartype = VT_VOID;
    return S_OK;
  }
  if (_wcsicmp(own.c_str(), L"blob") == 0) {
    *vartype = KXCOM_VT_BLOB;
    return S_OK;
  }
  VARTYPE mapped = KXCOM_VT_NONE;
  result = KXCOMTypeVarType(own, &mapped);
  if (FAILED(result) || mapped == KXCOM_VT_NONE) return FAILED(result) ? result : KXG_FAIL;
  *vartype = mapped;
  return result;
}
