// The calls into kxcomruntime's type context.
#include "model/com_type_context.h"

#include "kxcomruntime/cr_typecontext.h"

namespace {

// Enters the context for one call and leaves it at the end of the scope.
class TypeContext {
 public:
  TypeContext() : context_(CrEnterRuntime(0)) {}
  ~TypeContext() {
    if (context_) CrLeaveRuntime(context_);
  }
  TypeContext(const TypeContext&) = delete;
  TypeContext& operator=(const TypeContext&) = delete;
  KXCRTypeContext* operator->() const { return context_; }
  explicit operator bool() const { return context_ != nullptr; }

 private:
  KXCRTypeContext* context_;
};

constexpr HRESULT kFail = static_cast<HRESULT>(0x80043C00L);

}  // namespace

HRESULT KXCOMTypeNeedsConversion(const std::wstring& typeName, int automation, int* needs) {
  if (!needs) return kFail;
  TypeContext context;
  if (!context) return kFail;
  int answer = 0;
  HRESULT result = context->NeedsConversion(typeName.c_str(), &automation, &answer);
  if (SUCCEEDED(result)) *needs = answer;
  return result;
}

HRESULT KXCOMTypeText(const std::wstring& typeName, int automation, std::wstring* text) {
  if (!text) return kFail;
  TypeContext context;
  if (!context) return kFail;
  const wchar_t* answer = nullptr;
  HRESULT result = automation ? context->GetAutomationType(typeName.c_str(), &answer, nullptr)
                              : context->GetRuntimeTypeText(typeName.c_str(), &answer);
  if (FAILED(result)) return result;
  if (!answer) return kFail;
  *text = answer;
  return S_OK;
}

HRESULT KXCOMTypeVarType(const std::wstring& typeName, VARTYPE* vartype) {
  if (!vartype) return kFail;
  *vartype = 0xFFFF;
  TypeContext context;
  if (!context) return kFail;
  VARTYPE answer = 0xFFFF;
  HRESULT result = context->GetAutomationType(typeName.c_str(), nullptr, &answer);
  if (SUCCEEDED(result)) *vartype = answer;
  return result;
}
