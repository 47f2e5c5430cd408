// The member declaration emitters: a variable's accessors and a script's method, in IDL, in
// the interface's C++ header (pure virtual) and in the coclass's C++ header.
#include <ostream>
#include <string>

#include "model/com_decls.h"
#include "model/com_emit_support.h"
#include "model/com_formatter.h"
#include "model/com_member_facts.h"
#include "model/com_members.h"
#include "model/com_model_util.h"
#include "model/com_records.h"

using kxcom::Held;

HRESULT KXCOMVariableHeaderEmitter::EmitDeclaration(std::wostream* stream, KXGOptions* options, int32_t setterId,
                                                    int32_t getterId, int variants) {
  if (!definition_ || !stream) return KXG_FAIL;
  kxcom::MemberScope scope;
  if (FAILED(kxcom::ReadScope(options, classDef_, variants, &scope))) return 0;
  if (!kxcom::RecordSelectsVariable(scope.record, definition_)) return 0;
  int combined = 0, read = 0, write = 0, readOnly = 0;
  HRESULT hr = KXCOMGetVariableAccess(definition_, &combined, &read, &write, &readOnly);
  if (FAILED(hr)) return hr;
  if (combined != KXI_ACCESS_PUBLIC) return 0;
  KXCOMFormatter formatter(scope.automation);
  kxcom::ValueFacts v;
  if (FAILED(hr = kxcom::ReadValue(formatter, definition_, mode_ == KXCOM_MEMBER_IDL, false, &v))) return hr;
  std::wostream& out = *stream;
  const bool idl = mode_ == KXCOM_MEMBER_IDL;
  const bool property = idl && scope.interfaceType == KXCOM_INTERFACE_DUAL;
  // IDL names the variant VARIANT: an IDL compiler cannot put oaidl's VARIANTARG alias in the library.
  const std::wstring type =
      scope.variants && v.blobOrArray ? std::wstring(idl ? L"VARIANT *" : L"VARIANTARG *") : v.type;
  if (write == KXI_ACCESS_PUBLIC && !readOnly) {
    if (idl) out << L"[ id(" << setterId << L")" << (property ? L", propput" : L"") << L" ] ";
    if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L" virtual ";
    out << L"HRESULT ";
    if (!idl) out << L" __stdcall ";
    out << (property ? v.name : L"put_" + v.name) << L"( ";
    if (idl) out << L"[ in ] ";
    out << type << L" " << v.name << L" )";
    if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L" = 0";
    out << L";\n";
  }
  if (read == KXI_ACCESS_PUBLIC) {
    if (idl) out << L"[ id(" << getterId << L")" << (property ? L", propget" : L"") << L" ] ";
    if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L" virtual ";
    out << L"HRESULT ";
    if (!idl) out << L" __stdcall ";
    out << (property ? v.name : L"get_" + v.name) << L"( ";
    if (idl) out << L"[ out,retval ] ";
    out << type << L" ";
    if (!(scope.automation && v.blobOrArray)) out << L"* ";
    out << v.name << L" )";
    if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L" = 0";
    out << L";\n";
    if (idl) out << L"\n";
  }
  return 0;
}

HRESULT KXCOMScriptHeaderEmitter::EmitDeclaration(std::wostream* stream, KXGOptions* options, int32_t id,
                                                  int variants) {
  if (!definition_ || !stream) return KXG_FAIL;
  kxcom::MemberScope scope;
  if (FAILED(kxcom::ReadScope(options, classDef_, variants, &scope))) return 0;
  if (!kxcom::RecordSelectsScript(scope.record, definition_)) return 0;
  const bool idl = mode_ == KXCOM_MEMBER_IDL;
  KXCOMFormatter formatter(scope.automation);
  std::wstring name;
  kxcom::ReturnFacts r;
  uint32_t count = 0;
  HRESULT hr = kxcom::ReadScriptHead(formatter, definition_, idl, false, &name, &r, &count);
  if (FAILED(hr)) return hr;

  std::wostream& out = *stream;
  if (idl) out << L"[ id(" << id << L") ] ";
  if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L"virtual ";
  out << L"HRESULT ";
  if (!idl) out << L" __stdcall ";
  out << name << L"( ";
  for (uint32_t i = 0; i < count; ++i) {
    Held<KXIVariableDef> argument;
    kxcom::ValueFacts a;
    if (FAILED(hr = definition_->GetArgument(i, argument.Out())) || !argument) return FAILED(hr) ? hr : KXG_FAIL;
    if (FAILED(hr = kxcom::ReadValue(formatter, argument.Get(), idl, false, &a))) return hr;
    const bool byReference = a.passing == KXCOM_PASS_REFERENCE;
    if (idl) out << L" [ in" << (byReference ? L", out" : L"") << L" ] ";
    if (a.passing == KXCOM_PASS_READONLY && !(scope.automation && a.blobOrArray)) out << L" const ";
    if (scope.variants && (byReference || a.blobOrArray)) {
      out << (idl ? L"VARIANT * " : L"VARIANTARG * ");
    } else {
      out << a.type;
      if (byReference && !(scope.automation && a.blobOrArray)) out << L" * ";
    }
    out << L" " << a.name;
    if (i + 1 < count) out << L", ";
  }
  if (!r.isVoid) {
    if (count > 0) out << L",";
    if (idl) out << L" [out, retval] ";
    out << L" " << r.type;
    if (!(scope.automation && kxcom::SameWord(r.accessor, L"Blob"))) out << L" * ";
    out << L"retval";
  }
  out << L" )";
  if (mode_ == KXCOM_MEMBER_INTERFACE_HEADER) out << L" = 0";
  out << L";\n";
  return 0;
}
