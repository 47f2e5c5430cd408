// kxdevhost --model and --model-report: object models the property views show.
//
// --model FILE reads TAB-separated lines ("\t" in a field is a TAB):
//   object NAME TYPE [KEY=V]...      an object whose type is named TYPE; the keys are its
//                                    property set (kx_groups, kx_help, ...)
//   var NAME TYPE VALUE [KEY=V]...   a variable of the object or class above: TYPE "T[]" is
//                                    an array of T, "-" no type; VALUE "!" cannot be read;
//                                    the keys are its property set (kx_format, PS_...)
//   class NAME TYPE [KEY=V]...       a variable whose type TYPE has the variables up to "end"
//   prop NAME VALUE FORMAT           a named value of the object with its edit format
// --model-report FILE makes one object per control of a report source file, its attributes
// as variables (gvengine's report model).
//
// Writes print "write OBJ.VAR V" and file an undo unit "OBJ.VAR" (undoing writes the old
// value back); `refuse OBJ.VAR` makes the next write
// fail, `change OBJ.VAR V` changes a value as the painter would, and subscribers hear it;
// `expr OBJ.VAR` prints a variable's conditional expression (its key "kx_expr").
#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "gvengine/gve_meta.h"
#include "gvengine/gve_model.h"
#include "host_ops.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsupport/utf8.h"

namespace kxdevhost {

namespace {

using gve::TextOf;

IKcString* MakeText(const std::wstring& text) {
  IKcString* made = nullptr;
  KcStringCreate(text.c_str(), &made);
  return made;
}

std::map<std::wstring, int> g_refusals;
HMODULE g_module = nullptr;

// The undo unit of one value change: undoing writes the old text back, redoing the new
// one, with the manager locked so that neither files a unit of its own. Described by the
// variable's path.
class ValueUndo final : public IKX_Undo {
 public:
  ValueUndo(IMT_VariableModify* variable, IKX_UndoManager* undo, std::wstring path, std::wstring before,
            std::wstring after)
      : variable_(variable), undo_(undo), path_(std::move(path)), before_(std::move(before)), after_(std::move(after)) {
    variable_->AddRef();
    undo_->AddRef();
  }
  ~ValueUndo() {
    variable_->Release();
    undo_->Release();
  }
  // Files a unit with `undo` unless it is locked (undoing or redoing).
  static void File(IMT_VariableModify* variable, IKX_UndoManager* undo, const std::wstring& path,
                   const std::wstring& before, const std::wstring& after) {
    int32_t locked = 0;
    if (!undo || FAILED(undo->IsLocked(&locked)) || locked) return;
    auto* unit = new (std::nothrow) ValueUndo(variable, undo, path, before, after);
    if (!unit) return;
    undo->Add(unit);
    unit->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_Undo)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IKX_Undo*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return count_.Hold(); }
  STDMETHODIMP_(ULONG) Release() override { return count_.Drop(); }
  STDMETHODIMP Undo() override { return Write(before_); }
  STDMETHODIMP Redo() override { return Write(after_); }
  STDMETHODIMP GetDescription(IKcString** description) override { return gve::NewText(path_, description); }

 private:
  HRESULT Write(const std::wstring& text) {
    IKcString* value = nullptr;
    if (FAILED(gve::NewText(text, &value))) return E_OUTOFMEMORY;
    undo_->SetLocked(1);
    const HRESULT status = variable_->SetInitialValueAsString(value);
    undo_->SetLocked(0);
    value->Release();
    return status;
  }
  gve::Count<ValueUndo> count_{this};
  IMT_VariableModify* variable_;
  IKX_UndoManager* undo_;
  std::wstring path_, before_, after_;
};

// A named value store answering IKX_PropertySet (keys compared exactly).
class Values {
 public:
  void Set(const std::wstring& key, const std::wstring& value) {
    if (!values_.count(key)) order_.push_back(key);
    values_[key] = value;
  }
  void SetFormat(const std::wstring& key, const std::wstring& format) { formats_[key] = format; }
  HRESULT Get(IKcString* key, IKcString** value) const {
    if (!key || !value) return E_INVALIDARG;
    *value = nullptr;
    auto found = values_.find(TextOf(key));
    if (found == values_.end()) return E_FAIL;
    *value = MakeText(found->second);
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Put(IKcString* key, IKcString* value) {
    if (!key || !value) return E_INVALIDARG;
    Set(TextOf(key), TextOf(value));
    return S_OK;
  }
  HRESULT Delete(IKcString* key) {
    if (!key) return E_INVALIDARG;
    const std::wstring name = TextOf(key);
    if (!values_.erase(name)) return E_FAIL;
    formats_.erase(name);
    order_.erase(std::find(order_.begin(), order_.end(), name));
    return S_OK;
  }
  HRESULT Names(IEnumUnknown** out) const {
    std::vector<IUnknown*> names;
    for (const std::wstring& name : order_) names.push_back(MakeText(name));
    const HRESULT status = gve::EnumerateAs(names, IID_IUnknown, out);
    for (IUnknown* name : names) name->Release();
    return status;
  }
  HRESULT Format(IKcString* key, IKcString** format) const {
    if (!key || !format) return E_INVALIDARG;
    *format = nullptr;
    auto found = formats_.find(TextOf(key));
    if (found == formats_.end()) return E_FAIL;
    *format = MakeText(found->second);
    return *format ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT PutFormat(IKcString* key, IKcString* format) {
    if (!key || !format) return E_INVALIDARG;
    formats_[TextOf(key)] = TextOf(format);
    return S_OK;
  }

 private:
  std::map<std::wstring, std::wstring> values_, formats_;
  std::vector<std::wstring> order_;
};

// The type of a plain variable: its name and whether it is an array.
class DataType final : public gve::TypeObject {
 public:
  DataType(std::wstring name, bool array) : TypeObject(std::move(name)), array_(array) {}
  STDMETHODIMP GetNumArrayDims(int32_t* count) override {
    if (!array_) return E_FAIL;
    if (count) *count = 1;
    return S_OK;
  }

 private:
  bool array_;
};

class HostType;

class HostVariable final : public gve::VariableObject, public IKX_VariableExprHandler {
 public:
  HostVariable(std::wstring path, std::wstring name, std::wstring type, std::wstring value)
      : VariableObject(std::move(name)), path_(std::move(path)), type_(std::move(type)), value_(std::move(value)) {}
  ~HostVariable() override;

  Values& keys() { return keys_; }
  void SetNested(HostType* type);
  const std::wstring& path() const { return path_; }
  HostType* nested() const { return nested_; }
  // A change from outside the views: subscribers hear it, no unit is filed.
  void Change(const std::wstring& value) {
    value_ = value;
    Notify();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    return VariableObject::QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return count_.Hold(); }
  STDMETHODIMP_(ULONG) Release() override { return count_.Drop(); }

  STDMETHODIMP GetType(REFIID iid, void** type) override;
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (value_ == L"!") return E_FAIL;
    return gve::NewText(value_, value);
  }
  STDMETHODIMP GetExpression(IKcString** expression) override { return GetExpressionText(expression); }
  STDMETHODIMP SetInitialValueAsString(IKcString* value) override;
  STDMETHODIMP SetExpression(IKcString* expression) override { return SetExpressionText(expression); }
  STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override { return keys_.Get(key, value); }

  // The expression is "kx_expr" of the variable's keys; editing prints and keeps it.
  STDMETHODIMP EditExpression(int32_t startEmpty) override {
    HostLine(L"edit-expression " + path_ + L" " + std::to_wstring(startEmpty));
    return S_OK;
  }
  STDMETHODIMP GetExpressionText(IKcString** expression) override {
    IKcString* key = MakeText(L"kx_expr");
    const HRESULT status = keys_.Get(key, expression);
    key->Release();
    return status;
  }
  STDMETHODIMP SetExpressionText(IKcString* expression) override {
    IKcString* key = MakeText(L"kx_expr");
    const HRESULT status = keys_.Put(key, expression);
    key->Release();
    return status;
  }

 private:
  void* Extra(REFIID iid) override {
    return IsEqualIID(iid, IID_IKX_VariableExprHandler) ? static_cast<IKX_VariableExprHandler*>(this) : nullptr;
  }
  gve::Count<HostVariable> count_{this};
  std::wstring path_, type_, value_;
  HostType* nested_ = nullptr;
  Values keys_;
};

class HostType final : public gve::TypeObject {
 public:
  using TypeObject::TypeObject;
  ~HostType() override {
    for (IMT_VariableQuery* variable : variables_) variable->Release();
  }
  Values& values() { return values_; }
  void Add(HostVariable* variable) { variables_.push_back(variable); }
  HostVariable* FindHost(const std::wstring& name) const { return static_cast<HostVariable*>(Find(name)); }

  STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override { return values_.Get(key, value); }
  STDMETHODIMP SetPropertyAsString(IKcString* key, IKcString* value) override { return values_.Put(key, value); }
  STDMETHODIMP DeleteProperty(IKcString* key) override { return values_.Delete(key); }
  STDMETHODIMP Enumerate(IEnumUnknown** names) override { return values_.Names(names); }
  STDMETHODIMP GetPropertyAsLong(IKcString* key, int32_t* value) override {
    if (!value) return E_INVALIDARG;
    IKcString* text = nullptr;
    const HRESULT status = values_.Get(key, &text);
    if (FAILED(status)) return status;
    *value = static_cast<int32_t>(wcstol(TextOf(text).c_str(), nullptr, 10));
    text->Release();
    return S_OK;
  }
  STDMETHODIMP SetPropertyAsLong(IKcString* key, int32_t value) override {
    IKcString* text = MakeText(std::to_wstring(value));
    const HRESULT status = values_.Put(key, text);
    if (text) text->Release();
    return status;
  }
  STDMETHODIMP GetPropertyEditFormat(IKcString* key, IKcString** format) override {
    return values_.Format(key, format);
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString* key, IKcString* format) override {
    return values_.PutFormat(key, format);
  }

 private:
  Values values_;
};

HostVariable::~HostVariable() {
  if (nested_) nested_->Release();
}

void HostVariable::SetNested(HostType* type) {
  type->AddRef();
  if (nested_) nested_->Release();
  nested_ = type;
}

HRESULT HostVariable::GetType(REFIID iid, void** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  if (nested_) return nested_->QueryInterface(iid, type);
  if (type_ == L"-") return E_FAIL;
  const bool array = type_.size() > 2 && type_.compare(type_.size() - 2, 2, L"[]") == 0;
  auto* made = new DataType(array ? type_.substr(0, type_.size() - 2) : type_, array);
  const HRESULT status = made->QueryInterface(iid, type);
  made->Release();
  return status;
}

// A write of the views: refused when asked, else printed and filed as a unit (not while
// the unit itself writes the value back).
HRESULT HostVariable::SetInitialValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  auto refusal = g_refusals.find(path_);
  if (refusal != g_refusals.end() && refusal->second > 0) {
    --refusal->second;
    HostLine(L"refused " + path_);
    return E_FAIL;
  }
  const std::wstring text = TextOf(value);
  HostLine(L"write " + path_ + L" " + text);
  ValueUndo::File(this, UndoManager(g_module), path_, value_, text);
  value_ = text;
  Notify();
  return S_OK;
}

// ---- the models

std::map<std::wstring, HostType*> g_objects;  // by name, lower case
std::unique_ptr<gve::ReportModel> g_report;

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring Unescaped(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L't') {
      out += L'\t';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::wstring> Fields(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(L'\t', start);
    fields.push_back(Unescaped(line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start)));
    if (end == std::wstring::npos) return fields;
    start = end + 1;
  }
}

void ApplyKeys(const std::vector<std::wstring>& fields, size_t first, Values& values) {
  for (size_t i = first; i < fields.size(); ++i) {
    const size_t equals = fields[i].find(L'=');
    if (equals == std::wstring::npos) Fail(L"a key without \"=\": " + fields[i]);
    values.Set(fields[i].substr(0, equals), fields[i].substr(equals + 1));
  }
}

std::wstring ReadText(const std::wstring& path) {
  std::ifstream in(WinePathOf(path).c_str(), std::ios::binary);
  if (!in) Fail(L"cannot read " + path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  auto wide = kxsupport::FromUtf8(text);
  if (!wide) Fail(path + L" is not UTF-8");
  return *wide;
}

void LoadModel(const std::wstring& path) {
  std::wstringstream text(ReadText(path));
  std::wstring line;
  HostType* object = nullptr;
  std::wstring objectName;
  // The classes being filled, innermost last, with the path of their variable.
  std::vector<std::pair<HostType*, std::wstring>> open;
  std::wstring names;
  int number = 0;
  while (std::getline(text, line)) {
    ++number;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.empty() || line[0] == L'#') continue;
    const std::vector<std::wstring> f = Fields(line);
    const std::wstring where = L" (line " + std::to_wstring(number) + L")";
    HostType* owner = open.empty() ? object : open.back().first;
    const std::wstring prefix = open.empty() ? objectName : open.back().second;
    if (f[0] == L"object" && f.size() >= 3) {
      if (!open.empty()) Fail(L"an object inside a class" + where);
      object = new HostType(f[2]);
      objectName = f[1];
      ApplyKeys(f, 3, object->values());
      auto& slot = g_objects[Lower(f[1])];
      if (slot) slot->Release();
      slot = object;
      names += (names.empty() ? L"" : L"|") + f[1];
    } else if (f[0] == L"var" && f.size() >= 4 && owner) {
      auto* variable = new HostVariable(prefix + L"." + f[1], f[1], f[2], f[3]);
      ApplyKeys(f, 4, variable->keys());
      owner->Add(variable);
    } else if (f[0] == L"class" && f.size() >= 3 && owner) {
      auto* variable = new HostVariable(prefix + L"." + f[1], f[1], f[2], L"");
      ApplyKeys(f, 3, variable->keys());
      auto* type = new HostType(f[2]);
      variable->SetNested(type);
      owner->Add(variable);
      open.emplace_back(type, prefix + L"." + f[1]);
      type->Release();
    } else if (f[0] == L"end" && !open.empty()) {
      open.pop_back();
    } else if (f[0] == L"prop" && f.size() >= 4 && object) {
      object->values().Set(f[1], f[2]);
      object->values().SetFormat(f[1], f[3]);
    } else {
      Fail(L"a malformed model line" + where + L": " + line);
    }
  }
  if (!open.empty()) Fail(L"a class without \"end\"");
  HostLine(L"objects " + names);
}

void LoadReport(const std::wstring& path) {
  std::wstring error;
  g_report.reset(gve::ReportModel::Open(ReadText(path), &error));
  if (!g_report) {
    HostLine(L"error " + error);
    return;
  }
  // The report's writes are filed as units with the host's manager, which the model holds
  // while it lives.
  IKX_UndoManager* undo = UndoManager(g_module);
  undo->AddRef();
  std::shared_ptr<IKX_UndoManager> held(undo, [](IKX_UndoManager* manager) { manager->Release(); });
  g_report->SetUndoHook(
      [held](IMT_VariableModify* attribute, const std::wstring& where, const std::wstring& before,
             const std::wstring& after) { ValueUndo::File(attribute, held.get(), where, before, after); });
  g_report->SetWriteHook(
      [](const std::wstring& where, const std::wstring& value) { HostLine(L"write " + where + L" " + value); });
  std::wstring names;
  for (const std::wstring& name : g_report->Names()) names += (names.empty() ? L"" : L"|") + name;
  HostLine(L"objects " + names);
}

// The host model's variable at OBJ.VAR (nested: OBJ.CLASS.VAR), or null.
HostVariable* VariableAt(const std::wstring& path) {
  size_t dot = path.find(L'.');
  if (dot == std::wstring::npos) return nullptr;
  auto object = g_objects.find(Lower(path.substr(0, dot)));
  if (object == g_objects.end()) return nullptr;
  HostType* type = object->second;
  HostVariable* variable = nullptr;
  for (;;) {
    const size_t end = path.find(L'.', dot + 1);
    variable = type->FindHost(path.substr(dot + 1, end == std::wstring::npos ? std::wstring::npos : end - dot - 1));
    if (!variable || end == std::wstring::npos) return variable;
    type = variable->nested();
    if (!type) return nullptr;
    dot = end;
  }
}

// The report attribute at CONTROL.ATTRIBUTE as a variable with a reference, or null.
IMT_VariableQuery* ReportVariableAt(const std::wstring& path) {
  const size_t dot = path.find(L'.');
  if (!g_report || dot == std::wstring::npos) return nullptr;
  IUnknown* object = g_report->Object(path.substr(0, dot));
  if (!object) return nullptr;
  IMT_TypeQuery* type = nullptr;
  object->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type));
  object->Release();
  if (!type) return nullptr;
  IKcString* name = MakeText(path.substr(dot + 1));
  void* variable = nullptr;
  type->FindVariable(name, IID_IMT_VariableQuery, &variable);
  name->Release();
  type->Release();
  return static_cast<IMT_VariableQuery*>(variable);
}

bool SaveReport(const std::wstring& path) {
  std::wstring syntax;
  if (!g_report || !g_report->Syntax(&syntax)) return false;
  std::ofstream out(WinePathOf(path).c_str(), std::ios::binary);
  const std::string bytes = kxsupport::ToUtf8(syntax);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

IUnknown* ModelObject(const std::wstring& name) {
  auto found = g_objects.find(Lower(name));
  if (found != g_objects.end()) {
    found->second->AddRef();
    return static_cast<IMT_TypeQuery*>(found->second);
  }
  return g_report ? g_report->Object(name) : nullptr;
}

void ModelOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next, bool report) {
  g_module = devcore;
  const std::wstring op = TakeArgument(args, next, report ? L"FILE" : L"FILE|OPERATION");
  if (report) {
    LoadReport(op);
  } else if (op == L"expr") {
    // The host variable's conditional expression, or "none".
    const std::wstring path = TakeArgument(args, next, L"OBJ.VAR");
    HostVariable* variable = VariableAt(path);
    if (!variable) Fail(L"there is no variable " + path);
    IKcString* text = nullptr;
    HostLine(SUCCEEDED(variable->GetExpressionText(&text)) ? TextOf(text) : L"none");
    if (text) text->Release();
  } else if (op == L"get" || op == L"refuse" || op == L"change") {
    const std::wstring path = TakeArgument(args, next, L"OBJ.VAR");
    HostVariable* variable = VariableAt(path);
    IMT_VariableQuery* attribute = variable ? nullptr : ReportVariableAt(path);
    if (!variable && !attribute) Fail(L"there is no variable " + path);
    if (op == L"get") {
      IKcString* value = nullptr;
      const HRESULT status =
          variable ? variable->GetInitialValueAsString(&value) : attribute->GetInitialValueAsString(&value);
      HostLine(FAILED(status) ? L"error " + HexCode(static_cast<uint32_t>(status)) : TextOf(value));
      if (value) value->Release();
    } else if (op == L"refuse") {
      ++g_refusals[path];
      HostLine(L"");
    } else {
      const std::wstring value = TakeArgument(args, next, L"V");
      if (variable) {
        variable->Change(value);
        HostLine(L"");
      } else {
        IMT_VariableModify* modify = nullptr;
        attribute->QueryInterface(IID_IMT_VariableModify, reinterpret_cast<void**>(&modify));
        IKcString* text = MakeText(value);
        HostLine(HexCode(static_cast<uint32_t>(modify->SetInitialValueAsString(text))));
        text->Release();
        modify->Release();
      }
    }
    if (attribute) attribute->Release();
  } else if (op == L"save") {
    const std::wstring path = TakeArgument(args, next, L"PATH");
    HostLine(SaveReport(path) ? L"0" : L"error the report cannot be written to " + path);
  } else {
    LoadModel(op);
  }
}

void ModelShutdown() {
  for (auto& [name, object] : g_objects) object->Release();
  g_objects.clear();
  g_report.reset();
  g_refusals.clear();
}

}  // namespace kxdevhost
