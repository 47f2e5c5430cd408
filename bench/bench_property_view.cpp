// The Properties view's fill against the list work underneath it: showing an object of 300
// string variables (the view reads each through the meta model, decides it, adds its row
// deferred with its value, links it and subscribes to it, then makes the first group's
// windows) against a list cleared and given the same 300 descriptions and values the same
// way.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "gvengine/gve_meta.h"
#include "kxdevcore_props.h"
#include "kxsystem.h"

namespace {

constexpr int kVariables = 300;

IKcString* Text(const std::wstring& text) {
  IKcString* made = nullptr;
  KcStringCreate(text.c_str(), &made);
  return made;
}

HWND Frame() {
  static HWND frame = [] {
    KxsHostCreate(0);
    return CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 320, 440, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return frame;
}

// Objects that live as long as the program: counts that never free.
#define KXB_STATIC_COUNT                               \
  STDMETHODIMP_(ULONG) AddRef() override { return 2; } \
  STDMETHODIMP_(ULONG) Release() override { return 1; }

class StringType final : public gve::TypeDefaults {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  KXB_STATIC_COUNT
  STDMETHODIMP GetName(IKcString** name) override { return KcStringCreate(L"string", name); }
};
StringType g_string;

class Variable final : public gve::VariableDefaults, public IMT_Notify {
 public:
  explicit Variable(int number) : name_(Text(L"p" + std::to_wstring(number))), value_(Text(L"value")) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_VariableQuery))
      *object = static_cast<IMT_VariableQuery*>(this);
    else if (IsEqualIID(iid, IID_IMT_Notify)) *object = static_cast<IMT_Notify*>(this);
    else *object = nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  KXB_STATIC_COUNT
  STDMETHODIMP GetName(IKcString** name) override {
    name_->AddRef();
    *name = name_;
    return S_OK;
  }
  STDMETHODIMP GetType(REFIID iid, void** type) override { return g_string.QueryInterface(iid, type); }
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override {
    value_->AddRef();
    *value = value_;
    return S_OK;
  }
  STDMETHODIMP Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) override {
    return subscribers_.Subscribe(iid, callback, cookie);
  }
  STDMETHODIMP UnSubscribe(uintptr_t cookie) override { return subscribers_.UnSubscribe(cookie); }
  IKcString* name() const { return name_; }
  IKcString* value() const { return value_; }

 private:
  IKcString* name_;
  IKcString* value_;
  gve::Subscribers<IMT_VariableCallback> subscribers_;
};

class Object final : public gve::TypeDefaults {
 public:
  Object() {
    for (int i = 0; i < kVariables; ++i) variables_.push_back(new Variable(i));
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  KXB_STATIC_COUNT
  STDMETHODIMP GetName(IKcString** name) override { return KcStringCreate(L"t_text", name); }
  STDMETHODIMP GetVariables(REFIID iid, IEnumUnknown** out) override {
    std::vector<IUnknown*> all(variables_.begin(), variables_.end());
    return gve::EnumerateAs(all, iid, out);
  }
  const std::vector<Variable*>& variables() const { return variables_; }

 private:
  std::vector<Variable*> variables_;
};

Object& Model() {
  static Object object;
  return object;
}

void ViewFill(benchmark::State& state) {
  IVS_ViewWindow* view = nullptr;
  KX_CreatePropertyListView(nullptr, nullptr, Frame(), &view);
  const RECT box{0, 0, 300, 400};
  view->Move(&box);
  IKX_Subscriber* subscriber = nullptr;
  view->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber));
  IUnknown* object = static_cast<IMT_TypeQuery*>(&Model());
  for (auto _ : state) {
    int32_t handled = 0;
    subscriber->OnNotify(KXN_SHOW_OBJECT, object, &handled);
  }
  subscriber->Release();
  view->Destroy();
  view->Release();
}

void ListFill(benchmark::State& state) {
  IKX_PropertyList* list = nullptr;
  KX_CreatePropertyList(nullptr, Frame(), 0, 0, 300, 400, &list);
  IKcString* description = Text(L"datatype=string");
  for (auto _ : state) {
    list->SetRedraw(0);
    list->Clear();
    list->DeferWindowCreation();
    for (Variable* variable : Model().variables()) {
      IKX_Property* row = nullptr;
      list->AddPropertyDeferred(variable->name(), description, &row);
      row->SetValueAsString(variable->value());
      row->Release();
    }
    list->CreatePendingWindows();
    list->SetRedraw(1);
  }
  description->Release();
  list->Release();
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("props/view_fill", ViewFill, 1)->Unit(benchmark::kMillisecond);
    table.Add("props/list_fill", ListFill, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"view fill of 300 variables / the same 300 descriptions", "props/view_fill", "props/list_fill"}});
}
