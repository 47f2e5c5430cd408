// The member emitters' facts of a value, read through the COM type formatter.
#include "model/com_member_facts.h"

#include <cwchar>

#include "model/com_emit_support.h"
#include "model/com_formatter.h"
#include "model/com_members.h"
#include "model/com_model_util.h"
#include "model/com_records.h"

namespace kxcom {

namespace {

// A formatter text: 0 and the text, or the status (KXG_FAIL for no text).
template <class D, class F>
HRESULT TextBy(KXCOMFormatter& formatter, F operation, D* definition, std::wstring* text) {
  // The run-time string is released when this scope ends, so its characters are copied into the
  // caller's text before that.
  Held<KXIString> made;
  const HRESULT hr = (formatter.*operation)(definition, made.Out());
  if (FAILED(hr)) return hr;
  *text = TextOf(made.Get());
  return 0;
}

}  // namespace

// Folds case through _wcsicmp, so "blob" equals "Blob"; a prefix such as "Blo" does not.
bool SameWord(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

HRESULT ReadScope(KXGOptions* options, KXIClassDef* owner, int callerVariants, MemberScope* scope) {
  if (FAILED(FindRecord(options, owner, &scope->record))) return KXCOM_E_NORECORD;
  long type = 1;
  // A missing or unreadable option is no error here: the type is set to 1 again, in case the
  // failed read changed it.
  if (FAILED(ReadLongOption(options, L"CURR_INTERFACETYPE", &type))) type = 1;
  scope->interfaceType = static_cast<int>(type);
  scope->automation = type == 1 || type == 2;
  // The record's flag replaces the caller's and is not combined with it: a record flag of 0 with
  // callerVariants 1 gives false. The caller's value counts when the record pointer is null.
  scope->variants = (scope->record ? RecordVariants(scope->record) : callerVariants) != 0;
  scope->coclass = RecordCoclass(scope->record);
  return 0;
}

// Fills the facts step by step and stops at the first failure, so after an error the struct may be
// half filled and must not be used.
HRESULT ReadValue(KXCOMFormatter& formatter, KXIVariableDef* value, bool idl, bool bodies, ValueFacts* facts) {
  if (!value) return KXG_FAIL;
  HRESULT hr = NameOf(value, &facts->name);
  if (FAILED(hr)) return hr;
  hr = idl ? TextBy(formatter, &KXCOMFormatter::GetIdlVariableTypeName, value, &facts->type)
           : TextBy(formatter, &KXCOMFormatter::GetVariableTypeName, value, &facts->type);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = TextBy(formatter, &KXCOMFormatter::GetVariableValueAccessorName, value, &facts->accessor))) return hr;
  if (FAILED(hr = value->GetArrayKind(&facts->arrayKind))) return hr;
  // This read has no status to check: KXCOMPassingMode turns a failed query into by value.
  facts->passing = KXCOMPassingMode(value);
  facts->blobOrArray = SameWord(facts->accessor, L"Blob") || facts->arrayKind == KXI_ARRAY_UNBOUNDED ||
                       facts->arrayKind == KXI_ARRAY_BOUNDED;
  Held<KXITypeDef> type;
  if (FAILED(hr = value->GetTypeInfo(type.Out()))) return hr;
  // A value without type information is accepted and leaves korlangType as it was, empty in a
  // fresh struct.
  if (type && FAILED(hr = NameOf(type.Get(), &facts->korlangType))) return hr;
  if (!bodies) return 0;
  if (FAILED(hr = TextBy(formatter, &KXCOMFormatter::GetNativeVariableTypeName, value, &facts->runtimeType))) return hr;
  int32_t flag = 0;
  if (FAILED(hr = formatter.VariableNeedsConversion(value, &flag))) return hr;
  facts->convert = flag;
  // Zeroed again so that the conversion answer cannot pass for the delete answer if the call
  // leaves the flag unwritten.
  flag = 0;
  if (FAILED(hr = formatter.VariableNeedsDelete(value, &flag))) return hr;
  facts->remove = flag;
  int release = 0;
  if (FAILED(hr = formatter.IsInterfaceVariable(value, &release))) return hr;
  facts->release = release;
  // Other array kinds leave the element text as it was; a caller must check arrayKind before using
  // it.
  if (facts->arrayKind == KXI_ARRAY_UNBOUNDED || facts->arrayKind == KXI_ARRAY_BOUNDED)
    if (FAILED(hr = TextBy(formatter, &KXCOMFormatter::GetElementValueTypeName, value, &facts->element))) return hr;
  return 0;
}

// Works like ReadValue for a type without a variable around it, so there is no name, array kind or
// passing mode to read.
HRESULT ReadReturn(KXCOMFormatter& formatter, KXITypeDef* type, bool idl, bool bodies, ReturnFacts* facts) {
  if (!type) return KXG_FAIL;
  HRESULT hr = idl ? TextBy(formatter, &KXCOMFormatter::GetReturnTypeName, type, &facts->type)
                   : TextBy(formatter, &KXCOMFormatter::GetTypeName, type, &facts->type);
  if (FAILED(hr)) return hr;
  facts->isVoid = facts->type == L"void";
  // A void return has no value to marshal. The accessor and the body facts keep their defaults,
  // even with bodies set.
  if (facts->isVoid) return 0;
  if (FAILED(hr = TextBy(formatter, &KXCOMFormatter::GetValueAccessorName, type, &facts->accessor))) return hr;
  if (!bodies) return 0;
  if (FAILED(hr = TextBy(formatter, &KXCOMFormatter::GetNativeTypeName, type, &facts->runtimeType))) return hr;
  int32_t flag = 0;
  if (FAILED(hr = formatter.NeedsConversion(type, &flag))) return hr;
  facts->convert = flag;
  flag = 0;
  if (FAILED(hr = formatter.NeedsDelete(type, &flag))) return hr;
  facts->remove = flag;
  int release = 0;
  if (FAILED(hr = formatter.IsInterfaceType(type, &release))) return hr;
  facts->release = release;
  return 0;
}

HRESULT ReadScriptHead(KXCOMFormatter& formatter, KXIScriptDef* script, bool idl, bool bodies, std::wstring* name,
                       ReturnFacts* result, uint32_t* argumentCount) {
  HRESULT hr = NameOf(script, name);
  if (FAILED(hr)) return hr;
  Held<KXITypeDef> returnType;
  if (FAILED(hr = script->GetReturnType(returnType.Out()))) return hr;
  // A script whose return type comes back null fails here with KXG_FAIL, through the null check in
  // ReadReturn.
  if (FAILED(hr = ReadReturn(formatter, returnType.Get(), idl, bodies, result))) return hr;
  return script->GetArgumentCount(argumentCount);
}

}  // namespace kxcom
