// kxdevhost's property type group: the property types of the last painter's controls,
// reached through gvdesign.dll's PGV_ControlPropertyType and PGV_PainterServices exports,
// read and written as the property list does. OBJECT is a control name or "#N", the Nth
// top-level object.
//
//   --ptype OBJECT              "type NAME SYSTEMID HELP|-", then per property in order
//                               "ID<TAB>NAME<TAB>VALUE" and "<TAB>EXPR" when it has one;
//                               VALUE "!0x%08x" for a failed read, "-" for no string
//   --prop OBJECT NAME          one such line
//   --set OBJECT NAME VALUE     the value set as the list sets it, then OnPropertyChanged:
//                               the result "0x%08x"
//   --expr OBJECT NAME EXPR|-   the conditional expression set ("-" clears it): the result
//   --edit-expr OBJECT NAME [empty]  the expression dialog: the result
//   --list                      a property list made for the last OBJECT's type: a row per
//                               property with its value, the type attached to the list,
//                               then "item NAME<TAB>VALUE<TAB>shown|hidden enabled|disabled"
//                               per row
//   --publisher                 from now on every notification of the painter's publisher
//                               prints "publish 0x%08x" (34003: and the modify text)
// Unknown names print "! no object NAME" and "! no property NAME"; without an open painter
// "no painter". Control characters print as \t, \r and \n.
#include "ptype_ops.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "host_ops.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore.h"
#include "kxdevcore_props.h"
#include "kxmetamodel.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

using TypeFn = HRESULT(__stdcall*)(HWND, const wchar_t*, IMT_TypeQuery**);
using ServicesFn = HRESULT(__stdcall*)(HWND, IKcServiceSite**);

#pragma pack(push, 2)
struct ModifyRecord {
  int16_t kind;
  const wchar_t* text;
  void* context;
  int32_t error;
  int32_t rebuild;
};
#pragma pack(pop)

template <class Fn>
Fn Export(const char* name) {
  HMODULE painter = LoadBeside(L"gvdesign.dll");
  auto entry = painter ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(painter, name))) : nullptr;
  if (!entry) Fail(L"gvdesign.dll lacks an export");
  return entry;
}

std::wstring Shown(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* at = text ? text : L""; *at; ++at) {
    if (*at == L'\t') out += L"\\t";
    else if (*at == L'\r') out += L"\\r";
    else if (*at == L'\n') out += L"\\n";
    else out += *at;
  }
  return out;
}

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (text) text->GetText(&value);
  return value ? value : L"";
}

// Owns a string object.
struct Text {
  IKcString* object = nullptr;
  explicit Text(const std::wstring& text) { KcStringCreate(text.c_str(), &object); }
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() {
    if (object) object->Release();
  }
};

std::wstring g_lastObject;  // the OBJECT of the last operation, for --list

// The property type of OBJECT, or null after printing why.
IMT_TypeQuery* TypeOf(const std::wstring& object) {
  g_lastObject = object;
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return nullptr;
  }
  IMT_TypeQuery* type = nullptr;
  const HRESULT result = Export<TypeFn>("PGV_ControlPropertyType")(canvas, object.c_str(), &type);
  if (FAILED(result) || !type) {
    HostLine(result == E_INVALIDARG ? L"! no object " + object : L"! " + HexCode(static_cast<uint32_t>(result)));
    return nullptr;
  }
  return type;
}

IMT_VariableQuery* VariableOf(IMT_TypeQuery* type, const std::wstring& name) {
  Text wanted(name);
  IMT_VariableQuery* variable = nullptr;
  if (FAILED(type->FindVariable(wanted.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))) ||
      !variable) {
    HostLine(L"! no property " + name);
    return nullptr;
  }
  return variable;
}

std::wstring Line(IMT_VariableQuery* variable) {
  int32_t id = -1;
  IKX_PropertySet* keys = nullptr;
  if (SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
    Text key(L"kx_id");
    keys->GetPropertyAsLong(key.object, &id);
    keys->Release();
  }
  Text name, value, expression;
  variable->GetName(&name.object);
  const HRESULT read = variable->GetInitialValueAsString(&value.object);
  std::wstring line = std::to_wstring(id) + L"\t" + Shown(TextOf(name.object)) + L"\t";
  if (FAILED(read)) line += L"!" + HexCode(static_cast<uint32_t>(read));
  else line += value.object ? Shown(TextOf(value.object)) : L"-";
  if (SUCCEEDED(variable->GetExpression(&expression.object)) && expression.object && TextOf(expression.object)[0])
    line += L"\t" + Shown(TextOf(expression.object));
  return line;
}

void OpPType(const std::wstring& object) {
  IMT_TypeQuery* type = TypeOf(object);
  if (!type) return;
  Text name, help;
  type->GetName(&name.object);
  int32_t system = 0;
  type->GetSystemTypeID(&system);
  IKX_PropertySet* keys = nullptr;
  if (SUCCEEDED(type->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
    Text key(L"kx_help");
    keys->GetPropertyAsString(key.object, &help.object);
    keys->Release();
  }
  const std::wstring helpText = TextOf(help.object);
  HostLine(L"type " + Shown(TextOf(name.object)) + L" " + std::to_wstring(system) + L" " +
           (helpText.empty() ? L"-" : Shown(helpText.c_str())));
  IEnumUnknown* all = nullptr;
  if (SUCCEEDED(type->GetVariables(IID_IMT_VariableQuery, &all)) && all) {
    IUnknown* element = nullptr;
    ULONG fetched = 0;
    while (all->Next(1, &element, &fetched) == S_OK && fetched && element) {
      HostLine(Line(static_cast<IMT_VariableQuery*>(element)));
      element->Release();
      element = nullptr;
    }
    all->Release();
  }
  type->Release();
}

void OpProp(const std::wstring& object, const std::wstring& property) {
  IMT_TypeQuery* type = TypeOf(object);
  if (!type) return;
  if (IMT_VariableQuery* variable = VariableOf(type, property)) {
    HostLine(Line(variable));
    variable->Release();
  }
  type->Release();
}

enum class Change { kValue, kExpression, kEdit };

void OpChange(Change change, const std::wstring& object, const std::wstring& property, const std::wstring& text,
              bool startEmpty) {
  IMT_TypeQuery* type = TypeOf(object);
  if (!type) return;
  IMT_VariableQuery* variable = VariableOf(type, property);
  if (!variable) {
    type->Release();
    return;
  }
  HRESULT result = E_NOINTERFACE;
  if (change == Change::kEdit) {
    IKX_VariableExprHandler* handler = nullptr;
    if (SUCCEEDED(variable->QueryInterface(IID_IKX_VariableExprHandler, reinterpret_cast<void**>(&handler))) &&
        handler) {
      result = handler->EditExpression(startEmpty ? 1 : 0);
      handler->Release();
    }
  } else {
    IMT_VariableModify* modify = nullptr;
    if (SUCCEEDED(variable->QueryInterface(IID_IMT_VariableModify, reinterpret_cast<void**>(&modify))) && modify) {
      Text value(text);
      if (change == Change::kValue) {
        result = modify->SetInitialValueAsString(value.object);
        type->OnPropertyChanged(nullptr, nullptr, 0);
      } else {
        result = modify->SetExpression(text == L"-" ? nullptr : value.object);
      }
      modify->Release();
    }
  }
  HostLine(HexCode(static_cast<uint32_t>(result)));
  variable->Release();
  type->Release();
}

// Prints the painter publisher's notifications.
class Printer final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    std::wstring line = L"publish " + HexCode(code);
    if (code == 34003 && data) line += L" " + Shown(static_cast<const ModifyRecord*>(data)->text);
    HostLine(line);
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
};
Printer g_printer;
IKX_Publisher* g_publisher = nullptr;

void OpPublisher() {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return;
  }
  if (g_publisher) return;
  IKcServiceSite* site = nullptr;
  if (FAILED(Export<ServicesFn>("PGV_PainterServices")(canvas, &site)) || !site) {
    HostLine(L"! no services");
    return;
  }
  if (SUCCEEDED(site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&g_publisher))) &&
      g_publisher)
    g_publisher->Subscribe(&g_printer);
  site->Release();
}

void OpList() {
  if (g_lastObject.empty()) {
    HostLine(L"! no object");
    return;
  }
  IMT_TypeQuery* type = TypeOf(g_lastObject);
  if (!type) return;
  HMODULE devcore = LoadBeside(L"kxdevcore.dll");
  using CreateFn = HRESULT (*)(ISyServiceProvider*, HWND, int, int, int, int, IKX_PropertyList**);
  auto create =
      devcore ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreatePropertyList")))
              : nullptr;
  if (!create) Fail(L"kxdevcore.dll has no KX_CreatePropertyList");
  HWND frame = CreateWindowExW(0, L"STATIC", L"kxdevhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 320, 600,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  IKX_PropertyList* list = nullptr;
  if (!frame || FAILED(create(nullptr, frame, 0, 0, 300, 560, &list)) || !list) {
    HostLine(L"! no list");
    if (frame) DestroyWindow(frame);
    type->Release();
    return;
  }
  IEnumUnknown* all = nullptr;
  if (SUCCEEDED(type->GetVariables(IID_IMT_VariableQuery, &all)) && all) {
    IUnknown* element = nullptr;
    ULONG fetched = 0;
    while (all->Next(1, &element, &fetched) == S_OK && fetched && element) {
      auto* variable = static_cast<IMT_VariableQuery*>(element);
      Text name, descriptor, value, key(L"kx_format");
      variable->GetName(&name.object);
      IKX_PropertySet* keys = nullptr;
      if (SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
        keys->GetPropertyAsString(key.object, &descriptor.object);
        keys->Release();
      }
      IKX_Property* row = nullptr;
      if (SUCCEEDED(list->AddProperty(name.object, descriptor.object, &row)) && row) {
        if (SUCCEEDED(variable->GetInitialValueAsString(&value.object)) && value.object)
          row->SetValueAsString(value.object);
        row->Release();
      }
      element->Release();
      element = nullptr;
    }
    all->Release();
  }
  type->AttachPropertyList(list, 0);
  IKX_PropertyEnum* rows = nullptr;
  if (SUCCEEDED(list->EnumProperties(&rows)) && rows) {
    IKX_Property* row = nullptr;
    while (rows->Next(1, &row, nullptr) == S_OK && row) {
      Text name, value;
      row->GetName(&name.object);
      row->GetValueAsString(&value.object);
      int shown = 0, enabled = 0;
      row->GetVisible(&shown);
      row->GetEnabled(&enabled);
      HostLine(L"item " + Shown(TextOf(name.object)) + L"\t" + Shown(TextOf(value.object)) + L"\t" +
               (shown ? L"shown" : L"hidden") + L" " + (enabled ? L"enabled" : L"disabled"));
      row->Release();
      row = nullptr;
    }
    rows->Release();
  }
  list->Release();
  DestroyWindow(frame);
  type->Release();
}

}  // namespace

bool IsPropertyTypeOperation(const std::wstring& name) {
  static const wchar_t* const kNames[] = {L"--ptype",     L"--prop",      L"--set", L"--expr",
                                          L"--edit-expr", L"--publisher", L"--list"};
  for (const wchar_t* known : kNames)
    if (name == known) return true;
  return false;
}

void PropertyTypeOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--ptype") {
    OpPType(TakeArgument(args, next, L"OBJECT"));
  } else if (name == L"--prop") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    OpProp(object, TakeArgument(args, next, L"NAME"));
  } else if (name == L"--set") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    const std::wstring property = TakeArgument(args, next, L"NAME");
    OpChange(Change::kValue, object, property, TakeArgument(args, next, L"VALUE"), false);
  } else if (name == L"--expr") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    const std::wstring property = TakeArgument(args, next, L"NAME");
    OpChange(Change::kExpression, object, property, TakeArgument(args, next, L"EXPR|-"), false);
  } else if (name == L"--edit-expr") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    const std::wstring property = TakeArgument(args, next, L"NAME");
    bool empty = false;
    if (HasArgument(args, next)) {
      if (TakeArgument(args, next, L"empty") != L"empty") Fail(L"--edit-expr takes OBJECT NAME [empty]");
      empty = true;
    }
    OpChange(Change::kEdit, object, property, L"", empty);
  } else if (name == L"--publisher") {
    OpPublisher();
  } else if (name == L"--list") {
    OpList();
  }
}

}  // namespace kxdevhost
