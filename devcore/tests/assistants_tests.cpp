// The code assistants' frame through their exports: the factories' answers, the
// interfaces each hands out, the provider's reference, the checks before Init and with
// null arguments, the slots that answer E_NOTIMPL, and the property set that goes to the
// inner bag. The class is a type object of the run-time's class model.
#include <windows.h>

#include <gtest/gtest.h>

#include "kxdevcore/kxdevcore_assistants.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_session.h"

namespace {

using Factory = HRESULT (*)(ISyServiceProvider*, REFIID, void**);

// A provider that counts its references and offers no service.
class Provider final : public ISyServiceProvider {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP QueryService(REFIID, void** service) override {
    *service = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP RegisterService(REFIID, IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP RevokeService(REFIID) override { return E_NOTIMPL; }
  ULONG refs = 1;
};

// An object that answers no interface but IUnknown: a class without a run-time class.
class Bare final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

class AssistantFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
    // The system class "nonvisualobject" (system group 0xFFFE, class 1).
    ASSERT_EQ(RtCreateMetaType(session_, 0xFFFEu | (1u << 16), IID_IMT_TypeQuery, reinterpret_cast<void**>(&class_)),
              S_OK);
  }
  void TearDown() override {
    if (class_) class_->Release();
    RtSessionDestroy(session_);
  }
  RtSession* session_ = nullptr;
  IMT_TypeQuery* class_ = nullptr;
  Provider provider_;
};

const struct {
  const char* name;
  Factory create;
  bool sheet;
} kFactories[] = {
    {"com", KX_CreateCOMCodeAsst, true},
    {"ocl", KX_CreateOclCodeAsst, true},
    {"ws", KX_CreateDotnetWebserviceCodeAsst, false},
};

// Null arguments, the interfaces and their identity, and the provider's one reference.
TEST_F(AssistantFrame, FactoriesAndInterfaces) {
  const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  for (const auto& f : kFactories) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(f.create(nullptr, IID_IUnknown, &out), E_INVALIDARG) << f.name;
    EXPECT_EQ(f.create(&provider_, IID_IUnknown, nullptr), E_INVALIDARG) << f.name;
    EXPECT_EQ(f.create(&provider_, other, &out), E_NOINTERFACE) << f.name;
    EXPECT_EQ(out, nullptr) << f.name;
    EXPECT_EQ(provider_.refs, 1u) << f.name << ": an object that was not handed out keeps no reference";

    IUnknown* unknown = nullptr;
    ASSERT_EQ(f.create(&provider_, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK) << f.name;
    EXPECT_EQ(provider_.refs, 2u) << f.name;
    void* validate = nullptr;
    void* codegen = nullptr;
    void* set = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_ICA_Validate, &validate), S_OK);
    ASSERT_EQ(unknown->QueryInterface(IID_ICA_ObjectCodeGen, &codegen), S_OK);
    ASSERT_EQ(unknown->QueryInterface(IID_IKX_PropertySet, &set), S_OK);
    // The first interface is the identity: ICA_ObjectCodeGen for the sheet assistants,
    // ICA_Validate for the web-service one.
    EXPECT_EQ(static_cast<void*>(unknown), f.sheet ? codegen : validate) << f.name;
    EXPECT_NE(validate, codegen) << f.name;
    static_cast<IUnknown*>(validate)->Release();
    static_cast<IUnknown*>(codegen)->Release();
    static_cast<IUnknown*>(set)->Release();
    unknown->Release();
    EXPECT_EQ(provider_.refs, 1u) << f.name << ": the last release gives the provider back";
  }
}

// Before Init both checks answer E_ABORT; after it null arrays or counts are
// E_INVALIDARG; the reserved slots answer E_NOTIMPL (ValidateVariables too for the
// web-service assistant).
TEST_F(AssistantFrame, ChecksAndReservedSlots) {
  for (const auto& f : kFactories) {
    ICA_Validate* v = nullptr;
    ASSERT_EQ(f.create(&provider_, IID_ICA_Validate, reinterpret_cast<void**>(&v)), S_OK);
    IKcString* messages[4] = {};
    int32_t count = -1;
    EXPECT_EQ(v->Validate(4, messages, &count), E_ABORT) << f.name;
    if (f.sheet) {
      EXPECT_EQ(v->ValidateVariables(4, messages, &count), E_ABORT) << f.name;
    }
    EXPECT_EQ(v->Init(&provider_, nullptr), S_OK);
    EXPECT_EQ(v->Validate(4, messages, &count), E_ABORT) << f.name << ": Init without a class";
    EXPECT_EQ(v->Init(&provider_, class_), S_OK);
    EXPECT_EQ(v->Validate(4, nullptr, &count), E_INVALIDARG) << f.name;
    EXPECT_EQ(v->Validate(4, messages, nullptr), E_INVALIDARG) << f.name;
    EXPECT_EQ(v->ValidateVariables(4, messages, &count), f.sheet ? S_OK : E_NOTIMPL) << f.name;
    for (HRESULT hr : {v->Reserved5(), v->Reserved6(), v->Reserved7(), v->Reserved8(), v->Reserved9(), v->Reserved11(),
                       v->Reserved12()})
      EXPECT_EQ(hr, E_NOTIMPL) << f.name;
    v->Release();
  }
}

// The web-service assistant's settings face only records the context and the class; a
// class that gives no run-time class counts as valid.
TEST_F(AssistantFrame, WebServiceSettingsFaceAndBareClass) {
  ICA_ObjectCodeGen* codegen = nullptr;
  ASSERT_EQ(KX_CreateDotnetWebserviceCodeAsst(&provider_, IID_ICA_ObjectCodeGen, reinterpret_cast<void**>(&codegen)),
            S_OK);
  Bare bare;
  EXPECT_EQ(codegen->ShowProperties(&provider_, reinterpret_cast<IMT_TypeQuery*>(&bare), nullptr), S_OK);
  ICA_Validate* v = nullptr;
  ASSERT_EQ(codegen->QueryInterface(IID_ICA_Validate, reinterpret_cast<void**>(&v)), S_OK);
  IKcString* messages[2] = {};
  int32_t count = -1;
  EXPECT_EQ(v->Validate(2, messages, &count), S_OK);
  EXPECT_EQ(count, 0);
  v->Release();
  codegen->Release();
}

// Every IKX_PropertySet operation goes to the inner bag: set, read back, enumerate, delete.
TEST_F(AssistantFrame, PropertySetGoesToTheInnerBag) {
  for (const auto& f : kFactories) {
    IKX_PropertySet* set = nullptr;
    ASSERT_EQ(f.create(&provider_, IID_IKX_PropertySet, reinterpret_cast<void**>(&set)), S_OK);
    IKcString* name = nullptr;
    IKcString* value = nullptr;
    KcStringCreate(L"Key", &name);
    KcStringCreate(L"42", &value);
    EXPECT_EQ(set->SetPropertyAsString(name, value), S_OK);
    int32_t number = 0;
    EXPECT_EQ(set->GetPropertyAsLong(name, &number), S_OK);
    EXPECT_EQ(number, 42) << f.name;
    EXPECT_EQ(set->DeleteProperty(name), S_OK);
    IKcString* back = nullptr;
    EXPECT_EQ(set->GetPropertyAsString(name, &back), E_FAIL) << f.name;
    name->Release();
    value->Release();
    set->Release();
  }
}

}  // namespace
