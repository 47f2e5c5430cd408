// The member body emitters: a variable's getter and setter, a script's method, each
// forwarding the COM call to the wrapped Korlang object through the run-time's object
// interfaces and converting values with the generated server's ConverterHelper.
#include <ostream>
#include <string>
#include <vector>

#include "model/com_decls.h"
#include "model/com_emit_support.h"
#include "model/com_formatter.h"
#include "model/com_member_facts.h"
#include "model/com_members.h"
#include "model/com_model_util.h"
#include "model/com_records.h"

using kxcom::Held;
using kxcom::ValueFacts;

namespace {

// The bounds of a bounded array, dimension 1 first, as "L1,U1,L2,U2..."; false when one
// cannot be read.
bool ReadBounds(KXIVariableDef* variable, uint32_t* dimensions, std::wstring* text) {
  Held<KXIArrayInfo> info;
  if (FAILED(variable->GetArrayInfo(info.Out())) || !info || FAILED(info->GetDimensionCount(dimensions))) return false;
  text->clear();
  for (uint32_t d = 1; d <= *dimensions; ++d) {
    int32_t lower = 0, upper = 0;
    if (FAILED(info->GetLowerBound(d, &lower)) || FAILED(info->GetUpperBound(d, &upper))) return false;
    if (d > 1) *text += L",";
    *text += std::to_wstring(lower) + L"," + std::to_wstring(upper);
  }
  return true;
}

// The converted copy's declaration: "\n    CT[ *] kx__CONVERTNAME = NULL;\n".
void ConvertedCopy(std::wostream& out, const ValueFacts& v) {
  out << L"\n    " << v.runtimeType << (v.remove || v.release ? L" *" : L"") << L" kx__CONVERT" << v.name
      << L" = NULL;\n";
}

// The incoming conversion of an array: the bounds line of a bounded one, then the call.
// False when the bounds cannot be read (nothing written then).
bool IncomingArray(std::wostream& out, KXIVariableDef* variable, const ValueFacts& v) {
  if (v.arrayKind == KXI_ARRAY_BOUNDED) {
    uint32_t dimensions = 0;
    std::wstring bounds;
    if (!ReadBounds(variable, &dimensions, &bounds)) return false;
    out << L"\n    KXLONG pBounds_" << v.name << L"[" << 2 * dimensions << L"] = {" << bounds << L"};\n";
    out << L"\n    kx__RESULT = cnv.Convert(&kx__CONVERT" << v.name << L"," << v.name << L",KXValueType" << v.element
        << L"," << L"TRUE, " << dimensions << L", pBounds_" << v.name << L");\n";
  } else {
    out << L"\n    kx__RESULT = cnv.Convert(&kx__CONVERT" << v.name << L"," << v.name << L",KXValueType" << v.element
        << L"," << L"FALSE, 1, NULL);\n";
  }
  return true;
}

// The outgoing conversion's call (getter and copy back).
void OutgoingCall(std::wostream& out, const ValueFacts& v) {
  if (v.arrayKind == KXI_ARRAY_UNBOUNDED || v.arrayKind == KXI_ARRAY_BOUNDED) {
    out << L"\n         kx__RESULT = cnv.Convert(" << v.name << L",kx__CONVERT" << v.name << L",KXValueType"
        << v.element << L"," << (v.arrayKind == KXI_ARRAY_BOUNDED ? L"TRUE);\n" : L"FALSE);\n");
  } else {
    out << L"\n         kx__RESULT = cnv.Convert(" << v.name << L",kx__CONVERT" << v.name << L");\n";
  }
}

const wchar_t* CallConvention(int passing) {
  if (passing == KXCOM_PASS_REFERENCE) return L"KXArgCallConventionByReference";
  if (passing == KXCOM_PASS_READONLY) return L"KXArgCallConventionReadOnly";
  return L"KXArgCallConventionByValue";
}

}  // namespace

// ---- Accessors ----

namespace {

HRESULT EmitGetter(std::wostream& out, const kxcom::MemberScope& scope, const ValueFacts& v) {
  const bool array = v.arrayKind == KXI_ARRAY_UNBOUNDED || v.arrayKind == KXI_ARRAY_BOUNDED;
  out << L"\nHRESULT __stdcall  " << scope.coclass << L"::get_" << v.name << L"( "
      << (scope.variants && v.blobOrArray ? L"VARIANTARG *" : v.type.c_str())
      << (!(scope.automation && v.blobOrArray) ? L"* " : L"") << v.name << L" ) \n{";
  out << L"\n    KXISession * pkx__SESSION = NULL;" << L"\n    KXIInstance * pkx__INSTANCE = m_pInstance;\n"
      << L"\n    KXIString * pkx__NAME = NULL;" << L"\n    KXIValue * pkx__VALUE = NULL;\n"
      << L"\n    KXRESULT kx__RESULT = KXRESULT_OK;\n"
      << L"\n    if (!pkx__INSTANCE)\n        return KXCOM_ERR_INVALID_OBJECT;"
      << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->GetSession(&pkx__SESSION);\n"
      << L"\n        if (FAILED(kx__RESULT))" << L"\n            kx__RESULT = KXCOM_ERR_SESSION_FETCH_FAILED;\n    }\n";
  if (v.convert) {
    out << L"\n    ConverterHelper cnv(pkx__SESSION);\n";
    ConvertedCopy(out, v);
  }
  out << L"\n    if (!pkx__INSTANCE)\n    return KXCOM_ERR_INVALID_OBJECT;\n"
      << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIString(KXTEXT(\"" << v.name
      << L"\"), &pkx__NAME);\n"
      << L"\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_NAME_INTERFACE_CREATE_FAILED;\n    }"
      << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->GetProperty(pkx__NAME, &pkx__VALUE);\n"
      << L"\n        if (FAILED(kx__RESULT))" << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_FETCH_FAILED;\n    }";
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = pkx__VALUE->GetValueAs" << v.accessor
      << (v.convert ? L"(&kx__CONVERT" : L"(") << v.name << L");\n"
      << L"\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_VALUE_FETCH_FAILED;\n    }";
  if (v.convert) {
    out << L"\n    if (SUCCEEDED(kx__RESULT))\n     {";
    if (array) {
      out << L"\n         kx__RESULT = cnv.Convert(" << v.name << L",kx__CONVERT" << v.name << L",KXValueType"
          << v.element << L"," << (v.arrayKind == KXI_ARRAY_BOUNDED ? L"TRUE);\n" : L"FALSE);\n");
    } else {
      out << L"\n         kx__RESULT = cnv.Convert(" << v.name << L",kx__CONVERT" << v.name << L");\n";
    }
    out << L"\n         if (FAILED(kx__RESULT))"
        << L"\n            kx__RESULT = KXCOM_ERR_OUTGOING_PROPERTY_CONVERSION_FAILED;\n";
    if (v.release) {
      out << L"\n         if (kx__CONVERT" << v.name << L")" << L"\n             kx__CONVERT" << v.name
          << L"->Release();";
    } else if (v.remove) {
      out << L"\n         if (kx__CONVERT" << v.name << L")" << L"\n           delete kx__CONVERT" << v.name << L";";
    }
    out << L"\n     }\n";
  }
  // The session the getter fetched is given back too: GetSession hands out a reference.
  out << L"\n\n    if (pkx__VALUE) pkx__VALUE->Release( );\n    if (pkx__NAME) pkx__NAME->Release( );\n"
      << L"\n    if (pkx__SESSION) pkx__SESSION->Release( );\n"
      << L"\n    return kx__RESULT;\n}\n";
  return 0;
}

HRESULT EmitSetter(std::wostream& out, KXIVariableDef* variable, const kxcom::MemberScope& scope, const ValueFacts& v) {
  const bool array = v.arrayKind == KXI_ARRAY_UNBOUNDED || v.arrayKind == KXI_ARRAY_BOUNDED;
  out << L"\nHRESULT __stdcall " << scope.coclass << L"::put_" << v.name << L"("
      << (scope.variants && v.blobOrArray ? L"VARIANTARG *" : v.type.c_str()) << L" " << v.name << L" )" << L"\n{\n";
  out << L"\n    KXISession * pkx__SESSION = NULL;" << L"\n    KXIValue * pkx__VALUE = NULL;"
      << L"\n    KXIString * pkx__NAME = NULL;" << L"\n    KXRESULT kx__RESULT = KXRESULT_OK;\n"
      << L"\n    KXIInstance * pkx__INSTANCE = m_pInstance;\n"
      << L"\n    if (!pkx__INSTANCE)\n   return KXCOM_ERR_INVALID_OBJECT;" << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->GetSession(&pkx__SESSION);\n"
      << L"\n        if (FAILED(kx__RESULT))" << L"\n            kx__RESULT = KXCOM_ERR_SESSION_FETCH_FAILED;\n    }\n";
  if (v.convert) {
    out << L"\n    ConverterHelper cnv(pkx__SESSION);\n";
    ConvertedCopy(out, v);
    bool written = true;
    if (array) {
      written = IncomingArray(out, variable, v);
    } else {
      out << L"\n    kx__RESULT = cnv.Convert(&kx__CONVERT" << v.name << L"," << v.name << L");\n";
    }
    (void)written;
    out << L"\n    if (FAILED(kx__RESULT))"
        << L"\n        kx__RESULT = KXCOM_ERR_INCOMING_PROPERTY_CONVERSION_FAILED;\n";
  }
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIString(KXTEXT(\"" << v.name
      << L"\"), &pkx__NAME);\n\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_NAME_INTERFACE_CREATE_FAILED;\n    }";
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIValue(KXValueType"
      << v.accessor << L", pkx__SESSION, &pkx__VALUE);\n"
      << L"\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_VALUE_INTERFACE_CREATE_FAILED;\n    }";
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = pkx__VALUE->SetValueFrom" << v.accessor
      << L"(" << (v.convert ? L"kx__CONVERT" : L"") << v.name << L");\n\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_VALUE_ASSIGNMENT_FAILED;\n    }";
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->SetProperty(pkx__NAME, pkx__VALUE);\n"
      << L"\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_PROPERTY_ASSIGNMENT_FAILED;\n    }\n";
  if (v.convert && v.release) {
    out << L"\n    if (kx__CONVERT" << v.name << L")" << L"\n       kx__CONVERT" << v.name << L"->Release();";
  } else if (v.convert && v.remove) {
    out << L"\n    if (kx__CONVERT" << v.name << L")" << L"\n       delete kx__CONVERT" << v.name << L";";
  }
  out << L"\n    if (pkx__NAME) pkx__NAME->Release( );" << L"\n    if (pkx__VALUE) pkx__VALUE->Release( );"
      << L"\n    if (pkx__SESSION) pkx__SESSION->Release( );\n"
      << L"\n    return kx__RESULT;\n}\n";
  return 0;
}

}  // namespace

HRESULT KXCOMVariableSourceEmitter::Emit(std::wostream* stream, void* context) {
  if (!definition_ || !stream) return KXG_FAIL;
  auto* options = static_cast<KXGOptions*>(context);
  kxcom::MemberScope scope;
  if (FAILED(kxcom::ReadScope(options, classDef_, 0, &scope))) return 0;
  if (!kxcom::RecordSelectsVariable(scope.record, definition_)) return 0;
  int combined = 0, read = 0, write = 0, readOnly = 0;
  HRESULT hr = KXCOMGetVariableAccess(definition_, &combined, &read, &write, &readOnly);
  if (FAILED(hr)) return hr;
  if (combined != KXI_ACCESS_PUBLIC) return 0;
  KXCOMFormatter formatter(scope.automation);
  ValueFacts v;
  if (FAILED(hr = kxcom::ReadValue(formatter, definition_, false, true, &v))) return hr;
  std::wostream& out = *stream;
  if (read == KXI_ACCESS_PUBLIC) hr = EmitGetter(out, scope, v);
  if (write == KXI_ACCESS_PUBLIC && !readOnly) hr = EmitSetter(out, definition_, scope, v);
  return hr;
}

// ---- Methods ----

HRESULT KXCOMScriptSourceEmitter::Emit(std::wostream* stream, void* context) {
  if (!definition_ || !stream) return KXG_FAIL;
  auto* options = static_cast<KXGOptions*>(context);
  kxcom::MemberScope scope;
  if (FAILED(kxcom::ReadScope(options, classDef_, 0, &scope))) return 0;
  if (!kxcom::RecordSelectsScript(scope.record, definition_)) return 0;
  KXCOMFormatter formatter(scope.automation);
  std::wstring name;
  kxcom::ReturnFacts r;
  uint32_t count = 0;
  HRESULT hr = kxcom::ReadScriptHead(formatter, definition_, false, true, &name, &r, &count);
  if (FAILED(hr)) return hr;
  std::vector<ValueFacts> args(count);
  std::vector<KXIVariableDef*> defs(count, nullptr);
  struct Release {
    std::vector<KXIVariableDef*>& defs;
    ~Release() {
      for (KXIVariableDef*& d : defs) kxcom::Drop(d);
    }
  } releaseDefs{defs};

  std::wostream& out = *stream;
  // 1. The signature.
  out << L"\nHRESULT __stdcall " << scope.coclass << L"::" << name << L"( ";
  for (uint32_t i = 0; i < count; ++i) {
    if (FAILED(hr = definition_->GetArgument(i, &defs[i])) || !defs[i]) return FAILED(hr) ? hr : KXG_FAIL;
    if (FAILED(hr = kxcom::ReadValue(formatter, defs[i], false, true, &args[i]))) return hr;
    const ValueFacts& a = args[i];
    const bool automationBlob = scope.automation && a.blobOrArray;
    if (a.passing == KXCOM_PASS_REFERENCE) {
      out << (scope.variants ? std::wstring(L"VARIANTARG ") : a.type + L" ");
      if (!automationBlob || scope.variants) out << L"* ";
    } else {
      if (a.passing == KXCOM_PASS_READONLY && !automationBlob) out << L"const ";
      out << (scope.variants && a.blobOrArray ? std::wstring(L"VARIANTARG * ") : a.type + L" ");
    }
    out << a.name;
    if (i + 1 < count) out << L", ";
  }
  if (!r.isVoid) {
    if (count >= 1) out << L", ";
    out << r.type;
    if (!(scope.automation && kxcom::SameWord(r.accessor, L"Blob"))) out << L" * ";
    out << L" kx__RET";
  }
  out << L" )";

  // 2. The prologue.
  out << L"\n{\n    KXRESULT kx__RESULT = KXRESULT_OK;" << L"\n    KXIInstance * pkx__INSTANCE = m_pInstance;"
      << L"\n    KXISession * pkx__SESSION = NULL;\n\n"
      << L"\n    if (!pkx__INSTANCE)\n     return KXCOM_ERR_INVALID_OBJECT;\n"
      << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->GetSession(&pkx__SESSION);\n"
      << L"\n        if (FAILED(kx__RESULT))" << L"\n            return KXCOM_ERR_SESSION_FETCH_FAILED;\n    }\n"
      << L"\n    KXIValue * pkx__RETVALUE = NULL;" << L"\n    KXIString * pkx__NAME = NULL;"
      << L"\n    KXIException * pkx__EXCEPTION = NULL;" << L"\n    KXINDEX kx__BADPARMINDEX;"
      << L"\n    KXINDEX kx__ARGCOUNT = " << count << L";" << L"\n    KXIArgument ** ppkx__ARGUMENTS = "
      << (count == 0 ? L"NULL;" : L"new KXIArgument * [kx__ARGCOUNT];") << L"\n    KXIValue ** ppkx__ARGVALUES = "
      << (count == 0 ? L"NULL;\n\n" : L"new KXIValue * [kx__ARGCOUNT];\n\n");
  if (count >= 1) {
    out << L"\n    if (!ppkx__ARGUMENTS || !ppkx__ARGVALUES)\n"
        << L"      {\n"
        << L"           kx__RESULT = KXCOM_ERR_ALLOCATION_FAILED;\n"
        << L"           return kx__RESULT;\n"
        << L"      }\n"
        << L"\n   for (int aCount=0;aCount<kx__ARGCOUNT;aCount++)" << L"\n   {\n"
        << L"\n     ppkx__ARGUMENTS[aCount] = NULL;" << L"\n     ppkx__ARGVALUES[aCount] = NULL;" << L"\n   }\n";
  }

  // 3. Incoming conversions: with VARIANTS every by-reference argument converts.
  std::vector<bool> converts(count, false);
  bool helper = false;
  for (uint32_t i = 0; i < count; ++i) {
    const ValueFacts& a = args[i];
    converts[i] = (scope.variants && a.passing == KXCOM_PASS_REFERENCE) || a.convert;
    if (!converts[i]) continue;
    if (!helper) out << L"\n    ConverterHelper cnv(pkx__SESSION);\n\n";
    helper = true;
    ConvertedCopy(out, a);
    if (a.arrayKind == KXI_ARRAY_UNBOUNDED || a.arrayKind == KXI_ARRAY_BOUNDED) {
      IncomingArray(out, defs[i], a);
    } else if (a.passing == KXCOM_PASS_REFERENCE && a.type == L"LPDISPATCH") {
      out << L"\n\tif (" << a.name << L"==NULL || *" << a.name << L"==NULL)\n\t{"
          << L"\n\t\tkx__RESULT = CreateKXIString(KXTEXT(\"" << a.korlangType << L"\"), &pkx__NAME);"
          << L"\n\t\tkx__RESULT = CreateKXIInstanceByName(pkx__NAME, pkx__SESSION, &kx__CONVERT" << a.name << L");"
          << L"\n\t}\n\telse\n\t{" << L"\n\t\tkx__RESULT = cnv.Convert(&kx__CONVERT" << a.name << L"," << a.name
          << L");\n"
          << L"\t}";
    } else {
      out << L"\n    kx__RESULT = cnv.Convert(&kx__CONVERT" << a.name << L"," << a.name << L");\n";
    }
    out << L"\n    if (FAILED(kx__RESULT))"
        << L"\n        kx__RESULT = KXCOM_ERR_INCOMING_ARGUMENT_CONVERSION_FAILED;\n";
  }

  // 4. The return value's converted copy.
  if (!r.isVoid && r.convert) {
    if (!helper) out << L"\n    ConverterHelper cnv(pkx__SESSION);\n\n";
    out << L"\n    " << r.runtimeType << (r.remove || r.release ? L" *" : L"") << L" kx__CONVERTkx__RET"
        << (r.remove || r.release ? L" = NULL" : L"") << L";\n";
  }

  // 5. The method's name.
  out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIString(KXTEXT(\"" << name
      << L"\"), &pkx__NAME);\n"
      << L"\n        if (FAILED(kx__RESULT))"
      << L"\n            kx__RESULT = KXCOM_ERR_METHOD_NAME_INTERFACE_CREATE_FAILED;\n    }\n";

  // 6. The arguments' values and argument objects.
  for (uint32_t i = 0; i < count; ++i) {
    const ValueFacts& a = args[i];
    out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIValue(KXValueType"
        << a.accessor << L", pkx__SESSION, &ppkx__ARGVALUES[" << i << L"]);\n"
        << L"\n        if (FAILED(kx__RESULT))"
        << L"\n            kx__RESULT = KXCOM_ERR_ARGUMENT_VALUE_INTERFACE_CREATE_FAILED;\n    }"
        << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = ppkx__ARGVALUES[" << i
        << L"]->SetValueFrom" << a.accessor << L"("
        << (converts[i] ? L"kx__CONVERT" : (a.passing == KXCOM_PASS_REFERENCE ? L"*" : L"")) << a.name << L");\n";
    if (converts[i] && a.release) {
      out << L"        kx__CONVERT" << a.name << L"->Release();\n" << L"        kx__CONVERT" << a.name << L" = NULL;\n";
    } else if (converts[i] && a.remove) {
      out << L"\n       delete kx__CONVERT" << a.name << L";" << L"\n       kx__CONVERT" << a.name << L" = NULL;\n";
    }
    out << L"\n        if (FAILED(kx__RESULT))"
        << L"\n            kx__RESULT = KXCOM_ERR_ARGUMENT_VALUE_ASSIGNMENT_FAILED;\n    }"
        << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = CreateKXIArgument(ppkx__ARGVALUES["
        << i << L"], " << CallConvention(a.passing) << L", &ppkx__ARGUMENTS[" << i << L"]);\n"
        << L"\n        if (FAILED(kx__RESULT))"
        << L"\n            kx__RESULT = KXCOM_ERR_ARGUMENT_INTERFACE_CREATE_FAILED;\n    }";
  }

  // 7. The call.
  out << L"\n\n\tpkx__INSTANCE->PreDoMethod();" << L"\n    if (SUCCEEDED(kx__RESULT))\n    {"
      << L"\n        kx__RESULT = pkx__INSTANCE->DoMethod(pkx__NAME, ppkx__ARGUMENTS, kx__ARGCOUNT, &pkx__RETVALUE, "
         L"&pkx__EXCEPTION, &kx__BADPARMINDEX);\n"
      << L"\n        if (FAILED(kx__RESULT))\n        {"
      << L"\n                kx__RESULT = KXCOM_ERR_DO_METHOD_FAILED;\n        }\n    }\n";

  // 8. By-reference arguments copied back.
  for (uint32_t i = 0; i < count; ++i) {
    const ValueFacts& a = args[i];
    if (a.passing != KXCOM_PASS_REFERENCE) continue;
    const bool cv = converts[i];
    if (cv && a.release)
      out << L"\n\tif (kx__CONVERT" << a.name << L")" << L"\n\t\tkx__CONVERT" << a.name << L"->Release( );\n\n";
    out << L"\n\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = ppkx__ARGVALUES[" << i
        << L"]->GetValueAs" << a.accessor << L"(" << (cv ? L"&kx__CONVERT" : L"") << a.name << L");\n"
        << L"\n        if (FAILED(kx__RESULT))" << L"\n            kx__RESULT = KXCOM_ERR_REF_ARG_VALUE_FETCH_FAILED;"
        << L"\n    }";
    if (cv) {
      if (!scope.variants && kxcom::SameWord(a.accessor, L"String")) {
        if (scope.automation) {
          out << L"\n    if (" << a.name << L" && *" << a.name << L")" << L"\n        SysFreeString(*" << a.name
              << L");\n\n";
        } else {
          out << L"\n    if (" << a.name << L")" << L"\n        free(" << a.name << L");\n\n";
        }
      }
      out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {";
      OutgoingCall(out, a);
      out << L"\n        if (FAILED(kx__RESULT))"
          << L"\n            kx__RESULT = KXCOM_ERR_OUTGOING_ARGUMENT_CONVERSION_FAILED;\n    }\n";
      if (a.release) {
        out << L"\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        if (kx__CONVERT" << a.name << L")"
            << L"\n            kx__CONVERT" << a.name << L"->Release();" << L"\n    }";
      } else if (a.remove) {
        out << L"\n    if (kx__CONVERT" << a.name << L")" << L"\n       delete kx__CONVERT" << a.name << L";";
      }
    }
  }

  // 9. The return value.
  if (!r.isVoid) {
    out << L"\n\n    if (SUCCEEDED(kx__RESULT))\n    {" << L"\n        kx__RESULT = pkx__RETVALUE->GetValueAs"
        << r.accessor << L"(";
    if (r.convert) out << (r.remove && !r.release ? L"" : L"&") << L"kx__CONVERT";
    out << L"kx__RET);\n\n        if (FAILED(kx__RESULT))"
        << L"\n            kx__RESULT = KXCOM_ERR_RETURN_VALUE_FETCH_FAILED;\n    }";
    if (r.convert) {
      out << L"\n"
          << L"     if (SUCCEEDED(kx__RESULT))\n"
          << L"     {\n"
          << L"           kx__RESULT = cnv.Convert(kx__RET,kx__CONVERTkx__RET);\n"
          << L"           if (FAILED(kx__RESULT))\n"
          << L"               kx__RESULT = KXCOM_ERR_RETURN_VALUE_CONVERSION_FAILED;\n"
          << L"      }\n\n";
      if (r.release) {
        out << L"    if (kx__CONVERTkx__RET)\n" << L"        kx__CONVERTkx__RET->Release();\n";
      } else if (r.remove) {
        out << L"    if (kx__CONVERTkx__RET)\n" << L"        delete kx__CONVERTkx__RET;\n";
      }
    }
  }

  // 10. The epilogue.
  out << L"\n\n    if (pkx__RETVALUE) pkx__RETVALUE->Release( );" << L"\n    if (pkx__NAME) pkx__NAME->Release( );"
      << L"\n    if (pkx__EXCEPTION) pkx__EXCEPTION->Release( );\n"
      << L"\n    KXINDEX kx__INDEX;\n"
      << L"\n    for (kx__INDEX = 0; kx__INDEX < kx__ARGCOUNT; kx__INDEX++)" << L"\n    {"
      << L"\n        if (ppkx__ARGVALUES[kx__INDEX])" << L"\n           ppkx__ARGVALUES[kx__INDEX]->Release( );"
      << L"\n        if (ppkx__ARGUMENTS[kx__INDEX])" << L"\n           ppkx__ARGUMENTS[kx__INDEX]->Release( );"
      << L"\n    }\n"
      << L"\n    delete [] ppkx__ARGUMENTS;\n    delete [] ppkx__ARGVALUES;\n"
      << L"\n\tpkx__INSTANCE->PostDoMethod();" << L"\n    if (pkx__SESSION) pkx__SESSION->Release( );\n"
      << L"\n    return kx__RESULT;\n}\n";
  return 0;
}
