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
#include "kxdevcore/kxdevcore_props.h"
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

class Variable final : public gve::VariableObject {
 public:
  explicit Variable(int number)
      : VariableObject(L"p" + std::to_wstring(number)), name_(Text(name())), value_(Text(L"value")) {}
  STDMETHODIMP_(ULONG) AddRef() override { return count_.Hold(); }
  STDMETHODIMP_(ULONG) Release() override { return count_.Drop(); }
  STDMETHODIMP GetType(REFIID iid, void** type) override { return string_->QueryInterface(iid, type); }
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override {
    value_->AddRef();
    *value = value_;
    return S_OK;
  }
  STDMETHODIMP SetInitialValueAsString(IKcString*) override { return E_NOTIMPL; }
  IKcString* nameText() const { return name_; }
  IKcString* value() const { return value_; }

 private:
  gve::Count<Variable> count_{this};
  gve::TypeObject* string_ = new gve::TypeObject(L"string");
  IKcString* name_;
  IKcString* value_;
};

// The object of 300 variables; it lives as long as the program.
class Object final : public gve::TypeObject {
 public:
  Object() : TypeObject(L"t_text") {
    for (int i = 0; i < kVariables; ++i) {
      auto* variable = new Variable(i);
      variables_.push_back(variable);
      mine_.push_back(variable);
    }
  }
  const std::vector<Variable*>& variables() const { return mine_; }

 private:
  std::vector<Variable*> mine_;
};

Object& Model() {
  static Object* object = new Object;
  return *object;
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
      list->AddPropertyDeferred(variable->nameText(), description, &row);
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
