// The .NET web-service code assistant, CCA_DotnetWebService: whether a class can be
// deployed as a web service, each script judged by the web-service generator's decision
// function.
#include <windows.h>

#include "assistant_frame.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_session.h"
#include "kxdevcore/kxwsgen.h"

namespace kxdv {

namespace {

// The generator's decision function: its module is loaded by full path from this
// module's folder (never through the search path) and stays loaded; null when either
// is missing.
KxCanDeployAsWebMethodFn DecisionFunction() {
  static HMODULE module = nullptr;
  if (!module) {
    const std::wstring folder = ModuleFolder();
    if (folder.empty()) return nullptr;
    module = LoadLibraryExW((folder + KX_WSGEN_MODULE).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return nullptr;
  }
  return reinterpret_cast<KxCanDeployAsWebMethodFn>(
      reinterpret_cast<void*>(GetProcAddress(module, KX_WSGEN_CAN_DEPLOY)));
}

class CCA_DotnetWebService final : public AssistantBase {
 public:
  explicit CCA_DotnetWebService(ISyServiceProvider* provider)
      : AssistantBase(provider), decide_(DecisionFunction()), properties_(this) {}
  STDMETHODIMP Validate(int32_t maximum, IKcString** messages, int32_t* count) override {
    if (!Initialized()) return E_ABORT;
    if (!messages || !count) return E_INVALIDARG;
    *count = 0;
    Ref<IMT_RuntimeClass> runtime;
    uint32_t handle = 0;
    if (FAILED(target()->QueryInterface(IID_IMT_RuntimeClass, runtime.out())) || !runtime ||
        FAILED(runtime->GetClassHandle(&handle)))
      return S_OK;
    SyIdeContext* context = SyGetIdeContext();
    RtSession* session = context ? context->session : nullptr;
    Messages found(maximum);
    if (session && RtClassIsAutoInstantiate(session, handle) == 1)
      found.Add(L"The value of 'AutoInstantiate' property is true.");
    int deployable = 0;
    if (RtScriptList* list = session ? RtListClassScripts(session, handle, 1, 1) : nullptr) {
      for (uint32_t i = 0; i < list->count; ++i) {
        RtScriptPrototype* p = RtGetScriptPrototype(session, handle, list->scripts[i]);
        if (!p) continue;
        uint8_t flag = 0;
        // Without the generator no script counts as deployable.
        if (decide_ && decide_(context, handle, list->scripts[i], p->access, p->external_library, p->args, p->arg_count,
                               p->return_type, &flag) == 1)
          ++deployable;
        RtSessionFree(session, p);
      }
      RtSessionFree(session, list);
    }
    if (deployable == 0)
      found.Add(L"There are no valid public functions that can be deployed as Dotnet web service methods.");
    *count = found.MoveTo(messages, 0, maximum);
    return found.failed() ? E_FAIL : S_OK;
  }
  STDMETHODIMP ValidateVariables(int32_t, IKcString**, int32_t*) override { return E_NOTIMPL; }

 protected:
  void* Face(REFIID iid) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICA_Validate)) return static_cast<ICA_Validate*>(this);
    return IsEqualIID(iid, IID_ICA_ObjectCodeGen) ? static_cast<ICA_ObjectCodeGen*>(&properties_) : nullptr;
  }

 private:
  // The settings interface of a caller that asks for it: there is nothing to edit, so
  // ShowProperties records the context and the class as Init does. A face of its own,
  // since ShowProperties takes one argument more than Init.
  class Properties final : public ICA_ObjectCodeGen {
   public:
    explicit Properties(CCA_DotnetWebService* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
    STDMETHODIMP ShowProperties(IUnknown* context, IMT_TypeQuery* cls, void*) override {
      return owner_->Init(context, cls);
    }

   private:
    CCA_DotnetWebService* owner_;
  };
  KxCanDeployAsWebMethodFn decide_;
  Properties properties_;
};

}  // namespace

}  // namespace kxdv

KXDVAPI HRESULT KX_CreateDotnetWebserviceCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out) {
  return kxdv::CreateAssistant<kxdv::CCA_DotnetWebService>(provider, iid, out);
}
