// The describing exports of kxwsdlproxy: the proxy classes of the loaded assembly, whether a
// type is a proxy or a structure, a proxy's definition, a class's methods and fields, and a
// method's parameters, definitions and the definitions of the structures it uses. Each query
// asks the proxy generator, keeps its answer as a list in the context and returns its size;
// the name getters read one entry of that list by its index. Nothing is thrown across the
// library's boundary: a failure to allocate answers -1.
#include <windows.h>
#include <oleauto.h>

#include <climits>
#include <string>
#include <vector>

#include "wsdl_context.h"

namespace kxwsdl {
namespace {

constexpr wchar_t kTextNoClr[] = L"The CLR cannot be loaded";
constexpr wchar_t kTextNoClass[] = L"No class defined in the assembly";
constexpr wchar_t kTextNoClassInAssembly[] = L"No class in the assembly";
constexpr wchar_t kTextNoMethod[] = L"No method defined in the class";
constexpr wchar_t kTextNoField[] = L"No field defined in the class";
constexpr wchar_t kTextNoParameter[] = L"No parameter defined.";
constexpr wchar_t kTextNoStructureList[] = L"Error when retrive the structure list used by the method.";
constexpr wchar_t kTextOutOfRange[] = L"The input parameter is beyond the range of the array";
constexpr wchar_t kTextNoKind[] = L"Internal error -- Cannot determine that the type is a structure or a class";
constexpr wchar_t kTextNoKXLName[] = L"Internal error -- Cannot set KXL name";
constexpr wchar_t kTextNoDefinition[] = L"Internal error -- Cannot get the proxy definition.";

// A BSTR made of a caller's text (null as empty), freed when it goes.
class Bstr {
 public:
  explicit Bstr(const wchar_t* text) : value_(SysAllocString(text ? text : L"")) {}
  explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

// A BSTR the generator hands out, freed when it goes.
class OutBstr {
 public:
  OutBstr() = default;
  ~OutBstr() { SysFreeString(value_); }
  OutBstr(const OutBstr&) = delete;
  OutBstr& operator=(const OutBstr&) = delete;
  BSTR* out() { return &value_; }
  BSTR get() const { return value_; }

 private:
  BSTR value_ = nullptr;
};

// A VARIANT cleared when it goes.
struct OwnedVariant {
  VARIANT value;
  OwnedVariant() { VariantInit(&value); }
  ~OwnedVariant() { VariantClear(&value); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

// An answered list, destroyed when it goes.
class Answer {
 public:
  Answer() = default;
  ~Answer() {
    if (array_) SafeArrayDestroy(array_);
  }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  SAFEARRAY** out() { return &array_; }
  SAFEARRAY* get() const { return array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

// The bounds of a one-dimensional list; false when either cannot be read (the upper one is
// read first).
bool ReadBounds(SAFEARRAY* list, LONG* lower, LONG* upper) {
  if (!list || SafeArrayGetDim(list) != 1) return false;
  return SUCCEEDED(SafeArrayGetUBound(list, 1, upper)) && SUCCEEDED(SafeArrayGetLBound(list, 1, lower));
}

// One element as a text: a BSTR list's element, or a VARIANT list's element that converts to
// a text. False when it cannot be fetched.
bool FetchElement(SAFEARRAY* list, LONG index, std::wstring* text) {
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(list, &type))) return false;
  if (type == VT_BSTR) {
    OutBstr value;
    if (FAILED(SafeArrayGetElement(list, &index, value.out()))) return false;
    *text = FromBstr(value.get());
    return true;
  }
  if (type == VT_VARIANT) {
    OwnedVariant value, converted;
    if (FAILED(SafeArrayGetElement(list, &index, &value.value))) return false;
    if (V_VT(&value.value) == VT_EMPTY || V_VT(&value.value) == VT_NULL ||
        FAILED(VariantChangeType(&converted.value, &value.value, 0, VT_BSTR)))
      return false;
    *text = FromBstr(V_BSTR(&converted.value));
    return true;
  }
  return false;
}

// Appends the elements that can be fetched, from the lower to the upper bound.
void AppendElements(SAFEARRAY* list, LONG lower, LONG upper, std::vector<std::wstring>* into) {
  for (LONGLONG at = lower; at <= upper; ++at) {
    std::wstring text;
    if (FetchElement(list, static_cast<LONG>(at), &text)) into->push_back(std::move(text));
  }
}

// The count of an answer whose bounds were read: every element counts, fetched or not.
int ElementCount(LONG lower, LONG upper) {
  const LONGLONG count = static_cast<LONGLONG>(upper) - lower + 1;
  if (count < 0) return 0;
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// The proxy query: starts the runtime and loads the assembly when needed.
int ProxyQuery(WsnetContext& context) {
  context.proxyList.clear();
  if (!context.runtime.Started()) StartRuntime(context);
  if (!context.runtime.Started()) {
    context.lastError = kTextNoClr;
    return -1;
  }
  if (!context.assemblyLoaded && !LoadProxyAssembly(context)) return -1;
  if (!context.generator) {
    context.lastError = kTextNoClr;
    return -1;
  }
  Answer answer;
  if (FAILED(context.generator->GetProxyList(answer.out()))) {
    context.lastError = kTextNoClass;
    return -1;
  }
  LONG lower = 0, upper = -1;
  if (!ReadBounds(answer.get(), &lower, &upper)) {
    context.lastError = kTextNoClass;
    return 0;
  }
  AppendElements(answer.get(), lower, upper, &context.proxyList);
  return static_cast<int>(context.proxyList.size());
}

// The list operations of one class (method null) or one method.
using ClassListCall = HRESULT (__stdcall IWsdlProxyGenerator::*)(BSTR, SAFEARRAY**);
using MethodListCall = HRESULT (__stdcall IWsdlProxyGenerator::*)(BSTR, BSTR, SAFEARRAY**);

// A member query: neither starts the runtime nor loads the assembly.
template <typename Call>
int MemberQuery(std::vector<std::wstring> WsnetContext::*list, const wchar_t* failure, Call call) {
  WsnetContext* context = Context();
  if (!context) return -1;
  std::vector<std::wstring>& into = context->*list;
  into.clear();
  if (!context->generator) {
    context->lastError = kTextNoClr;
    return -1;
  }
  Answer answer;
  if (FAILED(call(context->generator, answer.out()))) {
    context->lastError = failure;
    return -1;
  }
  LONG lower = 0, upper = -1;
  if (!ReadBounds(answer.get(), &lower, &upper)) {
    context->lastError = failure;
    return 0;
  }
  AppendElements(answer.get(), lower, upper, &into);
  context->lastError.clear();
  return ElementCount(lower, upper);
}

int ClassQuery(std::vector<std::wstring> WsnetContext::*list, const wchar_t* failure, ClassListCall call,
               const wchar_t* className) {
  if (!className) return -1;
  const Bstr name(className);
  return MemberQuery(list, failure, [&](IWsdlProxyGenerator* generator, SAFEARRAY** out) {
    return (generator->*call)(name.get(), out);
  });
}

int MethodQuery(std::vector<std::wstring> WsnetContext::*list, const wchar_t* failure, MethodListCall call,
                const wchar_t* className, const wchar_t* methodName) {
  if (!className || !methodName) return -1;
  const Bstr name(className), method(methodName);
  return MemberQuery(list, failure, [&](IWsdlProxyGenerator* generator, SAFEARRAY** out) {
    return (generator->*call)(name.get(), method.get(), out);
  });
}

// A name getter: the entry at the index, or the empty text with the range text.
int ListEntry(std::vector<std::wstring> WsnetContext::*list, int index, wchar_t* buffer) {
  WsnetContext* context = Context();
  if (!context) return -1;
  const std::vector<std::wstring>& entries = context->*list;
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
    context->lastError = kTextOutOfRange;
    return 0;
  }
  return CopyText(entries[index], buffer);
}

}  // namespace
}  // namespace kxwsdl

using kxwsdl::WsnetContext;

WSNET_EXPORT wsnet_GetProxyCount() {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = kxwsdl::Context();
    return context ? kxwsdl::ProxyQuery(*context) : -1;
  });
}

WSNET_EXPORT wsnet_GetProxyName(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = kxwsdl::Context();
    if (!context) return -1;
    if (index < 0) {
      context->lastError = kxwsdl::kTextOutOfRange;
      return 0;
    }
    if (context->proxyList.empty()) {
      const int count = kxwsdl::ProxyQuery(*context);
      if (count <= 0) {
        context->lastError = kxwsdl::kTextNoClassInAssembly;
        return 0;
      }
      if (index >= count) {
        context->lastError = kxwsdl::kTextOutOfRange;
        return 0;
      }
    } else if (static_cast<size_t>(index) >= context->proxyList.size()) {
      context->lastError = kxwsdl::kTextOutOfRange;
      return 0;
    }
    return kxwsdl::CopyText(context->proxyList[index], buffer);
  });
}

WSNET_EXPORT wsnet_IsProxyOrStruct(const wchar_t* typeName) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = kxwsdl::Context();
    if (!context) return -1;
    if (!context->generator) {
      context->lastError = kxwsdl::kTextNotLoaded;
      return -1;
    }
    const kxwsdl::Bstr name(typeName);
    LONG kind = -1;
    if (FAILED(context->generator->GetTypeKind(name.get(), &kind))) {
      context->lastError = kxwsdl::kTextNoKind;
      return -1;
    }
    if (kind == -1) {
      kxwsdl::OutBstr text;
      if (SUCCEEDED(context->generator->GetLastErrorText(text.out())))
        context->lastError = kxwsdl::FromBstr(text.get());
    }
    return kind;
  });
}

WSNET_EXPORT wsnet_GetProxyDefinition(const wchar_t* className, wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = kxwsdl::Context();
    if (!context || !className) return -1;
    if (!context->generator) {
      context->lastError = kxwsdl::kTextNotLoaded;
      return 0;
    }
    {
      const kxwsdl::Bstr folder(context->baseFolder);
      VARIANT_BOOL accepted = VARIANT_FALSE;
      if (FAILED(context->generator->SetKXLName(folder.get(), &accepted))) context->lastError = kxwsdl::kTextNoKXLName;
    }
    const kxwsdl::Bstr name(className);
    kxwsdl::OutBstr definition;
    if (FAILED(context->generator->GetProxyDefinition(name.get(), definition.out()))) {
      context->lastError = kxwsdl::kTextNoDefinition;
      return 0;
    }
    return kxwsdl::CopyText(kxwsdl::FromBstr(definition.get()), buffer);
  });
}

WSNET_EXPORT wsnet_GetMethodCount(const wchar_t* className) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    return kxwsdl::ClassQuery(&WsnetContext::methodList, kxwsdl::kTextNoMethod, &IWsdlProxyGenerator::GetMethodList,
                              className);
  });
}

WSNET_EXPORT wsnet_GetMethodName(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int { return kxwsdl::ListEntry(&WsnetContext::methodList, index, buffer); });
}

WSNET_EXPORT wsnet_GetFieldCount(const wchar_t* className) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    return kxwsdl::ClassQuery(&WsnetContext::fieldList, kxwsdl::kTextNoField, &IWsdlProxyGenerator::GetFieldList,
                              className);
  });
}

WSNET_EXPORT wsnet_GetFieldName(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int { return kxwsdl::ListEntry(&WsnetContext::fieldList, index, buffer); });
}

WSNET_EXPORT wsnet_GetParameterCount(const wchar_t* className, const wchar_t* methodName) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    return kxwsdl::MethodQuery(&WsnetContext::parameterList, kxwsdl::kTextNoParameter,
                               &IWsdlProxyGenerator::GetParameterList, className, methodName);
  });
}

WSNET_EXPORT wsnet_GetParameterName(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int { return kxwsdl::ListEntry(&WsnetContext::parameterList, index, buffer); });
}

WSNET_EXPORT wsnet_GetMethodDefinitionCount(const wchar_t* className, const wchar_t* methodName) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    return kxwsdl::MethodQuery(&WsnetContext::methodDefinitionList, kxwsdl::kTextNoMethod,
                               &IWsdlProxyGenerator::GetMethodDefinitionList, className, methodName);
  });
}

WSNET_EXPORT wsnet_GetMethodDefinition(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(
      -1, [&]() -> int { return kxwsdl::ListEntry(&WsnetContext::methodDefinitionList, index, buffer); });
}

WSNET_EXPORT wsnet_GetMethodStructureDefinitionCount(const wchar_t* className, const wchar_t* methodName) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    return kxwsdl::MethodQuery(&WsnetContext::structureDefinitionList, kxwsdl::kTextNoStructureList,
                               &IWsdlProxyGenerator::GetMethodStructureDefinitionList, className, methodName);
  });
}

WSNET_EXPORT wsnet_GetMethodStructureDefinition(int index, wchar_t* buffer) {
  return kxwsdl::Guarded(
      -1, [&]() -> int { return kxwsdl::ListEntry(&WsnetContext::structureDefinitionList, index, buffer); });
}
