// The meta model of a report over the engine's external function table (slot 9 builds the
// instance, slot 15 destroys it, 19 frees its texts, 0 releases the table) and its
// semantic table (slot 7 describes, slot 29 modifies).
#include <windows.h>

#include <cwchar>
#include <map>
#include <memory>

#include "gvengine/gve_meta.h"
#include "gvengine/gve_model.h"
#include "gvnetengine/gvnetengine.h"
#include "object_internal.h"

namespace gve {

namespace {

// The engine's tables and instance of the model, released with it.
struct Engine {
  HMODULE module = nullptr;
  IKX_GV_ExternalFunctions* external = nullptr;
  IKX_GV_SemanticFunctions* semantic = nullptr;
  GVInstance* instance = nullptr;

  ~Engine() {
    if (external && instance) external->lpVtbl->DestroyInstance(external, instance);
    if (external) external->lpVtbl->Release(external);
    if (semantic) semantic->lpVtbl->Release(semantic);
  }
  template <class T>
  T Entry(int ordinal) const {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
  }
  // The answer of a describe request; none when the engine gives no text.
  bool Describe(const std::wstring& request, std::wstring* answer) const {
    wchar_t* text = nullptr;
    semantic->lpVtbl->Describe(semantic, instance, request.c_str(), &text);
    if (!text) return false;
    *answer = text;
    external->lpVtbl->PoolFree(external, instance, text);
    return true;
  }
  // Null on success, else the engine's error text.
  bool Modify(const std::wstring& text, std::wstring* error) const {
    wchar_t* message = nullptr;
    semantic->lpVtbl->Modify(semantic, instance, text.c_str(), &message);
    if (!message) return true;
    *error = message;
    external->lpVtbl->PoolFree(external, instance, message);
    return false;
  }
};

std::vector<std::wstring> SplitTabs(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\t', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

class Model;
class ControlType;

// One attribute of a control.
class Attribute final : public VariableObject {
 public:
  Attribute(Model* model, ControlType* type, std::wstring control, std::wstring name)
      : VariableObject(std::move(name)), model_(model), type_(type), control_(std::move(control)) {}

  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override;
  STDMETHODIMP GetDeclaringType(REFIID iid, void** type) override;
  STDMETHODIMP SetInitialValueAsString(IKcString* value) override;

  // "kx_format" (without regard to case): every attribute is edited as a text.
  STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override {
    if (!key || !value) return E_INVALIDARG;
    *value = nullptr;
    if (_wcsicmp(TextOf(key).c_str(), L"kx_format") != 0) return E_FAIL;
    return NewText(L"datatype=string", value);
  }

  std::wstring Path() const { return control_ + L"." + name(); }

 private:
  Model* model_;
  ControlType* type_;
  std::wstring control_;
  std::wstring kept_;  // the last value read or written
};

// A control: its type is named after it and lists its attributes, which share the type's
// count and go with it.
class ControlType final : public TypeObject {
 public:
  using TypeObject::TypeObject;
  ~ControlType() override {
    for (IMT_VariableQuery* attribute : variables_) delete static_cast<Attribute*>(attribute);
  }
  void Add(Attribute* attribute) { variables_.push_back(attribute); }

  // "kx_help" (exactly): the help topic of report controls.
  STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override {
    if (!key || !value) return E_INVALIDARG;
    *value = nullptr;
    if (TextOf(key) != L"kx_help") return E_FAIL;
    return NewText(L"Gridvale_controls", value);
  }
};

class Model final : public ReportModel {
 public:
  explicit Model(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
  ~Model() override {
    for (auto& [key, type] : types_) type->Release();
  }
  bool Load() {
    std::wstring names;
    if (!engine_->Describe(L"gridvale.objects", &names)) return false;
    for (const std::wstring& name : SplitTabs(names)) {
      std::wstring attributes;
      if (!engine_->Describe(name + L".attributes", &attributes)) continue;
      auto* type = new ControlType(name);
      for (const std::wstring& attribute : SplitTabs(attributes)) type->Add(new Attribute(this, type, name, attribute));
      order_.push_back(name);
      types_[Key(name)] = type;
    }
    return true;
  }

  std::vector<std::wstring> Names() const override { return order_; }
  IUnknown* Object(const std::wstring& name) const override {
    auto found = types_.find(Key(name));
    if (found == types_.end()) return nullptr;
    found->second->AddRef();
    return static_cast<IMT_TypeQuery*>(found->second);
  }
  void SetUndoHook(UndoHook hook) override { undo_ = std::move(hook); }
  void SetWriteHook(WriteHook hook) override { hook_ = std::move(hook); }
  bool Syntax(std::wstring* text) const override { return engine_->Describe(L"gridvale.syntax", text); }
  std::wstring Describe(const std::wstring& request) const override {
    std::wstring answer;
    return engine_->Describe(request, &answer) ? answer : L"!";
  }

  const Engine& engine() const { return *engine_; }
  void Wrote(IMT_VariableModify* attribute, const std::wstring& path, const std::wstring& before,
             const std::wstring& value) const {
    if (undo_) undo_(attribute, path, before, value);
    if (hook_) hook_(path, value);
  }

 private:
  static std::wstring Key(std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
    return name;
  }
  std::unique_ptr<Engine> engine_;
  std::vector<std::wstring> order_;
  std::map<std::wstring, ControlType*> types_;
  UndoHook undo_;
  WriteHook hook_;
};

// ---- Attribute

// An attribute lives as long as its control: its count is the control's.
ULONG Attribute::AddRef() { return type_->AddRef(); }
ULONG Attribute::Release() { return type_->Release(); }

HRESULT Attribute::GetDeclaringType(REFIID iid, void** type) { return type_->QueryInterface(iid, type); }

HRESULT Attribute::GetInitialValueAsString(IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  std::wstring answer;
  if (!model_->engine().Describe(Path(), &answer)) return E_FAIL;
  std::wstring text;
  if (answer == L"?") {
    text.clear();
  } else if (answer == L"!") {
    return E_FAIL;
  } else if (!answer.empty() && answer[0] == L'"' && answer.find(L'\t') == std::wstring::npos) {
    const size_t last = answer.rfind(L'"');
    text = last > 0 ? answer.substr(1, last - 1) : answer.substr(1);
  } else {
    text = answer;
  }
  const HRESULT made = NewText(text, value);
  if (SUCCEEDED(made)) kept_ = text;
  return made;
}

HRESULT Attribute::SetInitialValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  const std::wstring text = TextOf(value);
  // The value inside apostrophes, with "~" before every apostrophe and double quote.
  std::wstring request = Path() + L"='";
  for (wchar_t c : text) {
    if (c == L'\'' || c == L'"') request += L'~';
    request += c;
  }
  request += L"'";
  // The text before the change: what was last read, else what the report has.
  std::wstring before = kept_;
  if (IKcString* current = nullptr; SUCCEEDED(GetInitialValueAsString(&current)) && current) {
    before = TextOf(current);
    current->Release();
  }
  std::wstring error;
  if (!model_->engine().Modify(request, &error)) return E_FAIL;
  kept_ = text;
  model_->Wrote(this, Path(), before, text);
  Notify();
  return S_OK;
}

}  // namespace

ReportModel* ReportModel::Open(const std::wstring& source, std::wstring* error) {
  auto engine = std::make_unique<Engine>();
  engine->module = GveEngine();
  if (!engine->module) {
    if (error) *error = L"gvnetengine.dll cannot be loaded";
    return nullptr;
  }
  if (auto make = engine->Entry<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions))
    engine->external = make();
  if (auto make = engine->Entry<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions))
    engine->semantic = make();
  if (!engine->external || !engine->semantic) {
    if (error) *error = L"the engine's function tables cannot be had";
    return nullptr;
  }
  wchar_t message[1024] = {};
  engine->external->lpVtbl->Create(engine->external, source.c_str(), L"", message, 0, &engine->instance);
  if (!engine->instance) {
    if (error) *error = message;
    return nullptr;
  }
  auto model = std::make_unique<Model>(std::move(engine));
  if (!model->Load()) {
    if (error) *error = L"the report lists no controls";
    return nullptr;
  }
  return model.release();
}

}  // namespace gve
