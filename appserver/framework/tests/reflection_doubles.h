// Small classes answering the run-time's reflection interfaces, for driving the class
// parser and the formatter over class shapes a test lays out. Objects live as long as the
// test's model; their reference counts only count, so a test can check that every
// reference taken was given back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kxruntime/rt_reflection.h"

namespace doubles {

struct Counted {
  long refs = 0;
};

#define KXG_DOUBLE_UNKNOWN                                                 \
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {  \
    *object = nullptr;                                                     \
    return E_NOINTERFACE;                                                  \
  }                                                                        \
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++refs); } \
  ULONG __stdcall Release() override { return static_cast<ULONG>(--refs); }

inline HRESULT Text(const std::wstring& text, KXIString** out) { return CreateKXIString(text.c_str(), out); }

// A flag or number query's answer: `value` into `out`, 0.
inline HRESULT Answer(int* out, int value) {
  *out = value;
  return 0;
}

template <class T>
HRESULT Give(T* object, T** out) {
  *out = object;
  if (object) object->AddRef();
  return 0;
}

struct Type;

struct Variable : KXIVariableDef, Counted {
  KXG_DOUBLE_UNKNOWN
  std::wstring name;
  Type* type = nullptr;
  int read = KXI_ACCESS_PUBLIC;
  int write = KXI_ACCESS_PUBLIC;
  int arrayKind = KXI_ARRAY_NONE;
  bool failTypeInfo = false;

  HRESULT __stdcall GetName(KXIString** out) override { return Text(name, out); }
  HRESULT __stdcall GetTypeInfo(KXITypeDef** out) override;
  HRESULT __stdcall GetArrayKind(int* kind) override { return Answer(kind, arrayKind); }
  HRESULT __stdcall GetArrayInfo(KXIArrayInfo**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetPassingMode(int* mode) override { return Answer(mode, 0); }
  HRESULT __stdcall GetIsArgument(int* argument) override { return Answer(argument, 0); }
  HRESULT __stdcall GetReadAccess(int* access) override { return Answer(access, read); }
  HRESULT __stdcall GetWriteAccess(int* access) override { return Answer(access, write); }
  HRESULT __stdcall GetIsConstant(int* constant) override { return Answer(constant, 0); }
  HRESULT __stdcall GetDeclaringClass(KXIClassDef**) override { return KX_GEN_FAIL; }
};

struct Script : KXIScriptDef, Counted {
  KXG_DOUBLE_UNKNOWN
  std::wstring name;
  std::wstring signature;
  int kind = KXI_SCRIPT_FUNCTION;
  int access = KXI_ACCESS_PUBLIC;
  int local = 1;
  std::wstring systemFunction;
  Type* returnType = nullptr;
  std::vector<Variable*> arguments;
  std::vector<Type*> throws;

  HRESULT __stdcall GetName(KXIString** out) override { return Text(name, out); }
  HRESULT __stdcall GetSignature(KXIString** out) override { return Text(signature, out); }
  HRESULT __stdcall GetKind(int* out) override { return Answer(out, kind); }
  HRESULT __stdcall GetReturnType(KXITypeDef** out) override;
  HRESULT __stdcall GetArgumentCount(uint32_t* count) override {
    *count = static_cast<uint32_t>(arguments.size());
    return 0;
  }
  HRESULT __stdcall GetIsObsolete(int* out) override { return Answer(out, 0); }
  HRESULT __stdcall GetExternalLibrary(KXIString** out) override { return Text(L"", out); }
  HRESULT __stdcall GetAlias(KXIString** out) override { return Text(L"", out); }
  HRESULT __stdcall GetIsExternalEvent(int* out) override { return Answer(out, 0); }
  HRESULT __stdcall GetIsLocallyScripted(int* out) override { return Answer(out, local); }
  HRESULT __stdcall GetDeclaringClass(KXIClassDef**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetSystemFunction(KXIString** out) override { return Text(systemFunction, out); }
  HRESULT __stdcall Reserved15() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved17() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved18() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved19() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved20() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved21() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetArgumentList(KXIVariableDefList** out) override {
    if (FAILED(CreateKXIVariableDefList(out))) return KX_GEN_FAIL;
    for (Variable* argument : arguments) (*out)->Add(argument);
    return 0;
  }
  HRESULT __stdcall GetArgument(uint32_t index, KXIVariableDef** out) override {
    if (index >= arguments.size()) return KX_GEN_FAIL;
    *out = arguments[index];
    arguments[index]->AddRef();
    return 0;
  }
  HRESULT __stdcall Reserved24() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved25() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetAccess(int* out) override { return Answer(out, access); }
  HRESULT __stdcall Reserved27() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved28() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved29() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved30() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetThrowsType(uint32_t index, KXITypeDef** out) override;
  HRESULT __stdcall GetThrowsCount(uint32_t* count) override {
    *count = static_cast<uint32_t>(throws.size());
    return 0;
  }
};

// A simple type, an enumeration or a class.
struct Type : KXIClassDef, Counted {
  KXG_DOUBLE_UNKNOWN
  std::wstring name;
  int category = KXI_CATEGORY_SIMPLE;
  int system = 0;
  int visual = 0;
  Type* ancestor = nullptr;
  std::vector<Variable*> variables;  // declared by this class
  std::vector<Script*> scripts;      // declared or scripted by this class
  bool failCategory = false;

  Type() = default;
  Type(std::wstring typeName, int typeCategory) : name(std::move(typeName)), category(typeCategory) {}

  HRESULT __stdcall GetName(KXIString** out) override { return Text(name, out); }
  HRESULT __stdcall GetLibrary(KXIString** out) override { return Text(L"", out); }
  HRESULT __stdcall GetTypeId(uint32_t* out) override {
    *out = 0;
    return 0;
  }
  HRESULT __stdcall GetCategory(int* out) override {
    if (failCategory) return KX_GEN_FAIL;
    *out = category;
    return 0;
  }
  HRESULT __stdcall GetIsStructure(int* out) override { return Answer(out, 0); }
  HRESULT __stdcall GetIsSystemType(int* out) override { return Answer(out, system); }
  HRESULT __stdcall GetIsVisualType(int* out) override { return Answer(out, visual); }
  HRESULT __stdcall GetIsAutoInstantiate(int* out) override { return Answer(out, 0); }
  HRESULT __stdcall GetAncestor(KXIClassDef** out) override {
    *out = nullptr;
    if (ancestor) Give<KXIClassDef>(ancestor, out);
    return 0;
  }
  HRESULT __stdcall GetEnclosingType(KXITypeDef** out) override {
    *out = nullptr;
    return 0;
  }
  HRESULT __stdcall GetEnumValueCount(uint32_t* out) override {
    *out = 0;
    return 0;
  }
  HRESULT __stdcall GetEnumValue(uint32_t, KXIString**, int32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsGlobal(int* out) override { return Answer(out, 0); }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  // Every instance variable: the ancestors' first, as the run-time answers.
  HRESULT __stdcall GetVariableList(KXIVariableDefList** out) override {
    if (FAILED(CreateKXIVariableDefList(out))) return KX_GEN_FAIL;
    AddVariables(*out);
    return 0;
  }
  HRESULT __stdcall GetVariableCount(uint32_t* out) override {
    *out = static_cast<uint32_t>(variables.size());
    return 0;
  }
  HRESULT __stdcall GetScriptList(KXIScriptDefList** out) override {
    if (FAILED(CreateKXIScriptDefList(out))) return KX_GEN_FAIL;
    for (Script* script : scripts) (*out)->Add(script);
    return 0;
  }
  HRESULT __stdcall GetScriptCount(uint32_t* out) override {
    *out = static_cast<uint32_t>(scripts.size());
    return 0;
  }
  HRESULT __stdcall IsSameType(KXITypeDef* other, int* same) override {
    *same = other == static_cast<KXITypeDef*>(this);
    return 0;
  }
  HRESULT __stdcall IsDescendantOf(KXITypeDef*, int*) override { return KX_GEN_FAIL; }

  void AddVariables(KXIVariableDefList* list) {
    if (ancestor) ancestor->AddVariables(list);
    for (Variable* variable : variables) list->Add(variable);
  }
};

inline HRESULT __stdcall Variable::GetTypeInfo(KXITypeDef** out) {
  *out = nullptr;
  if (failTypeInfo || !type) return KX_GEN_FAIL;
  return Give<KXITypeDef>(type, out);
}

inline HRESULT __stdcall Script::GetReturnType(KXITypeDef** out) {
  *out = nullptr;
  if (!returnType) return KX_GEN_FAIL;
  return Give<KXITypeDef>(returnType, out);
}

inline HRESULT __stdcall Script::GetThrowsType(uint32_t index, KXITypeDef** out) {
  *out = nullptr;
  if (index >= throws.size()) return KX_GEN_FAIL;
  return Give<KXITypeDef>(throws[index], out);
}

#undef KXG_DOUBLE_UNKNOWN

// The text of a run-time string (not held).
inline std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"";
  return value;
}

}  // namespace doubles
