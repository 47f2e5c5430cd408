// kxdevhost's property type group: the property types of the last painter's controls,
// reached through gvdesign.dll's PGV_ControlPropertyType and PGV_PainterServices exports,
// read and written as the property list does. OBJECT is a control name, "#N" (the Nth
// top-level object) or "band:N" (the Nth band from the top, from 1).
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
//                               property with its value (none for a property without a
//                               description, as the property view shows it), the type
//                               attached to the list, then "item NAME<TAB>VALUE<TAB>shown|hidden
//                               enabled|disabled" per row, leaving out the rows of a page the
//                               type removed (ShowGroup with 0)
//   --list-choices              from now on the lists print after each choice row its
//                               choices in order, "choice TEXT" each, and after each menu
//                               row (a Format row) its entries, "choice ITEM<TAB>VALUE" each
//                               (the item alone for a menu without values)
//   --list-set OBJECT NAME VALUE  such a list for OBJECT; the item's value set as the list
//                               sets it and the type told of the change of that item: the
//                               result "0x%08x" (S_OK for an item the type added itself),
//                               the messages the painter window was posted delivered, then
//                               the rows as --list prints them
//   --publisher                 from now on every notification of the painter's publisher
//                               prints "publish 0x%08x" (34003: and the modify text, a row
//                               sort's or filter's after its code as "[2]" or "[3]";
//                               0x70000020 and 0x70000024: and the number of objects
//                               shown, 0 for none)
//   --mt FACTORY FILE OBJECT    a hidden report control of FILE (a report file, or a ".srd"
//                               source) and the type PGV_MTCreateFACTORY makes over it,
//                               named OBJECT: the result "0x%08x"; later operations naming
//                               OBJECT use that type
//   --control-events            from now on every WM_COMMAND the controls' parent gets
//                               prints "child ID CODE" (decimal)
//   --select OBJECT...          the objects selected at once: --list attaches every one's
//                               type (multiple), "-" of --command names them
//   --command OBJECT|- ITEM     the list of --list, then the item's command (slot 36) of
//                               the object's type (every selected type for "-"): the result
//                               "0x%08x" per type, then "item NAME<TAB>VALUE"
//   --item-edit OBJECT ITEM     the list of --list, then the item's edit (slot 37) of the
//                               object's type: the result "0x%08x", then the item as
//                               --command prints it
//   --ptype gridvale            the report type of the painter's page state, made and
//                               published through the painter's session (OBJECT "gridvale"
//                               names it in every operation)
//   --page-state                "web=N script=N export=N import=N pdf=N": the page state
//                               the painter's report type shows
//   --labels-file PATH          label reports made from now on read their predefined labels
//                               from PATH (else KXLABELS.INI beside the host)
//   --ole-calls                 from now on every run-time OLE call of the property types
//                               prints "rtole CALL VALUE" (decimal)
// Unknown names print "! no object NAME" and "! no property NAME"; without an open painter
// "no painter". Control characters print as \t, \r and \n.
#include "ptype_ops.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "gvdesign/gvdesign.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_grid.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxmetamodel.h"
#include "kxruntime/rt_ole.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

template <class Fn>
Fn Export(const char* name) {
  HMODULE painter = LoadBeside(L"gvdesign.dll");
  auto entry = painter ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(painter, name))) : nullptr;
  if (!entry) Fail(L"gvdesign.dll lacks an export");
  return entry;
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

std::wstring g_lastObject;              // the OBJECT of the last operation, for --list
std::vector<std::wstring> g_selection;  // --select

// The types --mt made, by OBJECT, with their controls and reports.
struct MtEntry {
  IMT_TypeQuery* type;
  HWND control;
  GveObject* report;
};
std::map<std::wstring, MtEntry> g_mt;
HWND g_mtParent = nullptr;
bool g_controlEvents = false;
bool g_listChoices = false;  // --list-choices

LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_controlEvents)
    HostLine(L"child " + std::to_wstring(LOWORD(wParam)) + L" " + std::to_wstring(HIWORD(wParam)));
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MtParent() {
  if (g_mtParent) return g_mtParent;
  WNDCLASSW type{};
  type.lpfnWndProc = ParentProcedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"kxdevhost.mt";
  RegisterClassW(&type);
  g_mtParent = CreateWindowExW(0, L"kxdevhost.mt", L"kxdevhost", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  return g_mtParent;
}

// The report of FILE: a ".srd" source (UTF-16 with its mark, else UTF-8) built, any other
// file loaded as a report file.
GveObject* LoadReport(const std::wstring& file) {
  const std::wstring path = WinePathOf(file);
  const bool source = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".srd") == 0;
  if (!source) return GveLoadReportFile(path.c_str(), path.c_str(), nullptr);
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  } else {
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    text.assign(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  }
  wchar_t error[256] = L"";
  GveObject* report = GveCreateFromSyntax(text.c_str(), error, nullptr, 0);
  if (!report) HostLine(L"! " + std::wstring(error));
  return report;
}

void OpMt(const std::wstring& factory, const std::wstring& file, const std::wstring& object) {
  HMODULE painter = LoadBeside(L"gvdesign.dll");
  const std::string exportName = "PGV_MTCreate" + std::string(factory.begin(), factory.end());
  auto create =
      painter ? reinterpret_cast<PGV_MTCreateFn>(reinterpret_cast<void*>(GetProcAddress(painter, exportName.c_str())))
              : nullptr;
  if (!create) {
    HostLine(L"! gvdesign.dll has no PGV_MTCreate" + factory);
    return;
  }
  GveObject* report = LoadReport(file);
  if (!report) {
    HostLine(L"! no report " + file);
    return;
  }
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 600, 400, MtParent(), 1,
                                  nullptr, report);
  if (!control) {
    GveDestroyObject(report);
    HostLine(L"! no control " + file);
    return;
  }
  Text name(object);
  IMT_TypeQuery* type = nullptr;
  const HRESULT result = create(nullptr, control, name.object, &type);
  HostLine(HexCode(static_cast<uint32_t>(result)));
  if (FAILED(result) || !type) {
    DestroyWindow(control);
    GveDestroyObject(report);
    return;
  }
  auto old = g_mt.find(object);
  if (old != g_mt.end()) {
    old->second.type->Release();
    DestroyWindow(old->second.control);
    GveDestroyObject(old->second.report);
  }
  g_mt[object] = {type, control, report};
}

// The property type of OBJECT, or null after printing why.
IMT_TypeQuery* TypeOf(const std::wstring& object) {
  g_lastObject = object;
  auto made = g_mt.find(object);
  if (made != g_mt.end()) {
    made->second.type->AddRef();
    return made->second.type;
  }
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return nullptr;
  }
  IMT_TypeQuery* type = nullptr;
  const HRESULT result =
      _wcsicmp(object.c_str(), L"gridvale") == 0
          ? Export<PGV_ReportPropertyTypeFn>("PGV_ReportPropertyType")(canvas, &type)
          : Export<PGV_ControlPropertyTypeFn>("PGV_ControlPropertyType")(canvas, object.c_str(), &type);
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
  std::wstring line = std::to_wstring(id) + L"\t" + EscapedText(TextOf(name.object)) + L"\t";
  if (FAILED(read)) line += L"!" + HexCode(static_cast<uint32_t>(read));
  else line += value.object ? EscapedText(TextOf(value.object)) : L"-";
  if (SUCCEEDED(variable->GetExpression(&expression.object)) && expression.object && TextOf(expression.object)[0])
    line += L"\t" + EscapedText(TextOf(expression.object));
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
  HostLine(L"type " + EscapedText(TextOf(name.object)) + L" " + std::to_wstring(system) + L" " +
           (helpText.empty() ? L"-" : EscapedText(helpText.c_str())));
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
    if (code == 34003 && data) {
      // A row sort (2) or a filter (3) carries its code before its text.
      const auto* record = static_cast<const GvModifyRecord*>(data);
      if (record->kind == 2 || record->kind == 3) line += L" [" + std::to_wstring(record->kind) + L"]";
      line += L" " + EscapedText(record->text);
    }
    // The objects shown: one or none, or those of the array up to its null.
    if (code == KXN_SHOW_OBJECT) line += data ? L" 1" : L" 0";
    if (code == KXN_SHOW_OBJECTS) {
      int count = 0;
      for (IUnknown* const* at = static_cast<IUnknown* const*>(data); at && *at; ++at) ++count;
      line += L" " + std::to_wstring(count);
    }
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
  if (FAILED(Export<PGV_PainterServicesFn>("PGV_PainterServices")(canvas, &site)) || !site) {
    HostLine(L"! no services");
    return;
  }
  if (SUCCEEDED(site->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&g_publisher))) &&
      g_publisher)
    g_publisher->Subscribe(&g_printer);
  site->Release();
}

// The page (Group key) of a row's description; empty for the list's default page.
std::wstring GroupOf(IKcString* description) {
  const std::wstring text = TextOf(description);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\t', at);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring pair = text.substr(at, end - at);
    if (pair.size() > 6 && _wcsnicmp(pair.c_str(), L"group=", 6) == 0) return pair.substr(6);
    at = end + 1;
  }
  return std::wstring();
}

// The list the types are attached to: the real list, hearing which page each row was added
// to and which pages the types removed and showed again.
class PageList final : public IKX_PropertyList {
 public:
  // Holds a reference to the list; the types' proxies may hold the page list past the frame.
  explicit PageList(IKX_PropertyList* list) : list_(list) { list_->AddRef(); }
  ~PageList() { list_->Release(); }
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  // Whether the row stands on a page the types removed.
  bool OnRemovedPage(IKX_Property* row) const {
    Text name;
    row->GetName(&name.object);
    auto page = pages_.find(TextOf(name.object));
    return page != pages_.end() && removed_.count(page->second) != 0;
  }
  // The pages rows were added to, in the order they came.
  const std::vector<std::wstring>& pages() const { return order_; }
  void Note(IKcString* name, IKcString* description) {
    const std::wstring page = GroupOf(description);
    pages_[TextOf(name)] = page;
    if (!page.empty() && std::find(order_.begin(), order_.end(), page) == order_.end()) order_.push_back(page);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyList)) {
      *object = static_cast<IKX_PropertyList*>(this);
      AddRef();
      return S_OK;
    }
    return list_->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP SetCallBack(IKX_PropertyCallBack* callback) override { return list_->SetCallBack(callback); }
  STDMETHODIMP RegisterStyle(IKcString* name, IKX_PropertyStyle* style) override {
    return list_->RegisterStyle(name, style);
  }
  STDMETHODIMP SetGroups(IKcString* groups) override { return list_->SetGroups(groups); }
  STDMETHODIMP ShowGroup(IKcString* name, int show) override {
    const HRESULT result = list_->ShowGroup(name, show);
    if (SUCCEEDED(result)) {
      if (show) removed_.erase(TextOf(name));
      else removed_.insert(TextOf(name));
    }
    return result;
  }
  STDMETHODIMP AddProperty(IKcString* name, IKcString* description, IKX_Property** row) override {
    const HRESULT result = list_->AddProperty(name, description, row);
    if (SUCCEEDED(result)) Note(name, description);
    return result;
  }
  STDMETHODIMP AddPropertyDeferred(IKcString* name, IKcString* description, IKX_Property** row) override {
    const HRESULT result = list_->AddPropertyDeferred(name, description, row);
    if (SUCCEEDED(result)) Note(name, description);
    return result;
  }
  STDMETHODIMP CreatePendingWindows() override { return list_->CreatePendingWindows(); }
  STDMETHODIMP RemoveProperty(IKX_Property* row, int gap) override { return list_->RemoveProperty(row, gap); }
  STDMETHODIMP FindProperty(IKcString* name, IKX_Property** row) override { return list_->FindProperty(name, row); }
  STDMETHODIMP EnumProperties(IKX_PropertyEnum** rows) override { return list_->EnumProperties(rows); }
  STDMETHODIMP Move(int x, int y, int width, int height) override { return list_->Move(x, y, width, height); }
  STDMETHODIMP SetRedraw(int redraw) override { return list_->SetRedraw(redraw); }
  STDMETHODIMP Clear() override { return list_->Clear(); }
  STDMETHODIMP GetCurrentGroup(IKcString** name) override { return list_->GetCurrentGroup(name); }
  STDMETHODIMP SelectGroup(IKcString* name) override { return list_->SelectGroup(name); }
  STDMETHODIMP GetStyle(uint16_t* flags) override { return list_->GetStyle(flags); }
  STDMETHODIMP SetStyle(uint16_t flags) override { return list_->SetStyle(flags); }
  STDMETHODIMP HideEmptyGroups() override { return list_->HideEmptyGroups(); }
  STDMETHODIMP DeferWindowCreation() override { return list_->DeferWindowCreation(); }

 private:
  long references_ = 1;
  IKX_PropertyList* list_;
  std::map<std::wstring, std::wstring> pages_;  // row name -> page
  std::vector<std::wstring> order_;
  std::set<std::wstring> removed_;
};

// A property list over a hidden frame, with a row per property of `types[0]` holding its
// value, every type attached (multiple when there are several) through `list`.
struct ListFrame {
  HWND frame = nullptr;
  IKX_PropertyList* real = nullptr;
  PageList* pages = nullptr;
  IKX_PropertyList* list = nullptr;  // the pages' view of the real list
  ListFrame() = default;
  ListFrame(const ListFrame&) = delete;
  ListFrame& operator=(const ListFrame&) = delete;
  ~ListFrame() {
    if (pages) pages->Release();
    if (real) real->Release();
    if (frame) DestroyWindow(frame);
  }
};

bool BuildList(const std::vector<IMT_TypeQuery*>& types, ListFrame& out) {
  HMODULE devcore = LoadBeside(L"kxdevcore.dll");
  using CreateFn = HRESULT (*)(ISyServiceProvider*, HWND, int, int, int, int, IKX_PropertyList**);
  auto create =
      devcore ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreatePropertyList")))
              : nullptr;
  if (!create) Fail(L"kxdevcore.dll has no KX_CreatePropertyList");
  out.frame = CreateWindowExW(0, L"STATIC", L"kxdevhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 320, 600,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!out.frame || FAILED(create(nullptr, out.frame, 0, 0, 300, 560, &out.real)) || !out.real) {
    HostLine(L"! no list");
    return false;
  }
  out.pages = new PageList(out.real);
  out.list = out.pages;
  IEnumUnknown* all = nullptr;
  if (SUCCEEDED(types[0]->GetVariables(IID_IMT_VariableQuery, &all)) && all) {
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
      // The property view shows no row for a property described by an empty text.
      const bool shown = !descriptor.object || TextOf(descriptor.object)[0];
      IKX_Property* row = nullptr;
      if (shown && SUCCEEDED(out.list->AddProperty(name.object, descriptor.object, &row)) && row) {
        if (SUCCEEDED(variable->GetInitialValueAsString(&value.object)) && value.object)
          row->SetValueAsString(value.object);
        row->Release();
      }
      element->Release();
      element = nullptr;
    }
    all->Release();
  }
  for (IMT_TypeQuery* type : types) type->AttachPropertyList(out.list, types.size() > 1 ? 1 : 0);
  return true;
}

// The types of the selection (or of the last OBJECT), each with a reference; empty after
// printing why.
std::vector<IMT_TypeQuery*> SelectedTypes(const std::wstring& object) {
  std::vector<IMT_TypeQuery*> types;
  const std::vector<std::wstring> names = object == L"-" ? g_selection : std::vector<std::wstring>{object};
  if (names.empty()) HostLine(L"! no object");
  for (const std::wstring& name : names) {
    IMT_TypeQuery* type = TypeOf(name);
    if (!type) {
      for (IMT_TypeQuery* held : types) held->Release();
      return {};
    }
    types.push_back(type);
  }
  if (object == L"-" && !names.empty()) g_lastObject = L"-";
  return types;
}

void PrintRow(IKX_Property* row);

// The entries of a menu row (a Format row's stored formats): "choice ITEM<TAB>VALUE" each,
// the item alone for a menu without values. True for such a row.
bool PrintMenuEntries(IKX_Property* row) {
  IKX_ListPropertyItems* menu = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_ListPropertyItems, reinterpret_cast<void**>(&menu))) || !menu) return false;
  Text items, values;
  menu->GetItemsText(&items.object);
  menu->GetValuesText(&values.object);
  menu->Release();
  auto split = [](const wchar_t* text) {
    std::vector<std::wstring> parts;
    if (!text || !*text) return parts;
    std::wstring part;
    for (const wchar_t* p = text;; ++p) {
      if (*p == L'|' || *p == L'\0') {
        parts.push_back(part);
        part.clear();
        if (!*p) break;
      } else {
        part += *p;
      }
    }
    return parts;
  };
  const std::vector<std::wstring> shown = split(TextOf(items.object)), kept = split(TextOf(values.object));
  for (size_t i = 0; i < shown.size(); ++i)
    HostLine(L"choice " + EscapedText(shown[i].c_str()) +
             (values.object ? L"\t" + EscapedText(i < kept.size() ? kept[i].c_str() : L"") : L""));
  return true;
}

// The choices of a choice row, from its editor; a menu row's entries.
void PrintChoices(IKX_Property* row) {
  if (PrintMenuEntries(row)) return;
  IKX_ListProperty* choices = nullptr;
  if (FAILED(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || !choices) return;
  choices->Release();
  IKX_PropertyControl* control = nullptr;
  HWND editor = nullptr;
  if (SUCCEEDED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) && control) {
    control->GetLastWindow(&editor);
    control->Release();
  }
  if (!editor) return;
  wchar_t kind[32] = L"";
  GetClassNameW(editor, kind, 32);
  const bool listBox = _wcsicmp(kind, L"listbox") == 0;
  const auto count = static_cast<int>(SendMessageW(editor, listBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = static_cast<int>(SendMessageW(editor, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0));
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(editor, listBox ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    HostLine(L"choice " + EscapedText(text.c_str()));
  }
}

// The rows of the list as --list prints them: the rows of a removed page left out.
void PrintRows(ListFrame& frame) {
  // The editors that hold the choices exist once their page was shown.
  if (g_listChoices)
    for (const std::wstring& page : frame.pages->pages()) {
      Text name(page);
      frame.real->SelectGroup(name.object);
    }
  IKX_PropertyEnum* rows = nullptr;
  if (FAILED(frame.real->EnumProperties(&rows)) || !rows) return;
  IKX_Property* row = nullptr;
  while (rows->Next(1, &row, nullptr) == S_OK && row) {
    if (!frame.pages->OnRemovedPage(row)) {
      PrintRow(row);
      if (g_listChoices) PrintChoices(row);
    }
    row->Release();
    row = nullptr;
  }
  rows->Release();
}

void PrintRow(IKX_Property* row) {
  Text name, value;
  row->GetName(&name.object);
  row->GetValueAsString(&value.object);
  int shown = 0, enabled = 0;
  row->GetVisible(&shown);
  row->GetEnabled(&enabled);
  HostLine(L"item " + EscapedText(TextOf(name.object)) + L"\t" + EscapedText(TextOf(value.object)) + L"\t" +
           (shown ? L"shown" : L"hidden") + L" " + (enabled ? L"enabled" : L"disabled"));
}

void OpList() {
  if (g_lastObject.empty() && g_selection.empty()) {
    HostLine(L"! no object");
    return;
  }
  const std::vector<IMT_TypeQuery*> types = SelectedTypes(g_lastObject.empty() ? L"-" : g_lastObject);
  if (types.empty()) return;
  {
    ListFrame frame;
    if (BuildList(types, frame)) PrintRows(frame);
  }
  for (IMT_TypeQuery* type : types) type->Release();
}

// A change the list makes: the value through the variable, then the type's reaction to the
// list's item.
void OpListSet(const std::wstring& object, const std::wstring& property, const std::wstring& text) {
  IMT_TypeQuery* type = TypeOf(object);
  if (!type) return;
  // A registered property, or an item the type adds to the list itself (no variable).
  Text wanted(property);
  IMT_VariableQuery* variable = nullptr;
  if (FAILED(type->FindVariable(wanted.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))))
    variable = nullptr;
  // A property described by an empty text has no row (BuildList): an item of its name is
  // one the type added, and the edit is the item's alone.
  if (variable) {
    Text descriptor, key(L"kx_format");
    IKX_PropertySet* keys = nullptr;
    if (SUCCEEDED(variable->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&keys))) && keys) {
      keys->GetPropertyAsString(key.object, &descriptor.object);
      keys->Release();
    }
    if (descriptor.object && !TextOf(descriptor.object)[0]) {
      variable->Release();
      variable = nullptr;
    }
  }
  {
    ListFrame frame;
    if (BuildList({type}, frame)) {
      HRESULT result = E_NOINTERFACE;
      Text value(text), name(property);
      IMT_VariableModify* modify = nullptr;
      if (variable && SUCCEEDED(variable->QueryInterface(IID_IMT_VariableModify, reinterpret_cast<void**>(&modify))) &&
          modify) {
        result = modify->SetInitialValueAsString(value.object);
        modify->Release();
      }
      IKX_Property* item = nullptr;
      frame.list->FindProperty(name.object, &item);
      if (item) {
        item->SetValueAsString(value.object);
        type->OnPropertyChanged(frame.list, item, 0);
        item->Release();
        if (!variable) result = S_OK;
      }
      if (!variable && !item) {
        HostLine(L"! no property " + property);
      } else {
        HostLine(HexCode(static_cast<uint32_t>(result)));
        // The steps the type posted to the painter window (a column's change of edit style).
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
        PrintRows(frame);
      }
    }
  }
  if (variable) variable->Release();
  type->Release();
}

void OpPageState() {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    HostLine(L"no painter");
    return;
  }
  int32_t pages[6] = {};
  const HRESULT result = Export<PGV_ReportPageStateFn>("PGV_ReportPageState")(canvas, pages);
  if (FAILED(result)) {
    HostLine(L"! " + HexCode(static_cast<uint32_t>(result)));
    return;
  }
  HostLine(L"web=" + std::to_wstring(pages[1]) + L" script=" + std::to_wstring(pages[2]) + L" export=" +
           std::to_wstring(pages[3]) + L" import=" + std::to_wstring(pages[4]) + L" pdf=" + std::to_wstring(pages[5]));
}

void OpSelect(const std::vector<std::wstring>& names) {
  g_selection = names;
  g_lastObject = L"-";
  for (const std::wstring& name : names) {
    IMT_TypeQuery* type = TypeOf(name);
    if (type) type->Release();
  }
  g_lastObject = L"-";
  HostLine(std::to_wstring(names.size()));
}

void OpCommand(const std::wstring& object, const std::wstring& item, bool edit) {
  const std::vector<IMT_TypeQuery*> types = SelectedTypes(object);
  if (types.empty()) return;
  {
    ListFrame frame;
    if (BuildList(types, frame)) {
      Text name(item);
      IKX_Property* row = nullptr;
      if (FAILED(frame.list->FindProperty(name.object, &row)) || !row) {
        HostLine(L"! no item " + item);
      } else {
        for (IMT_TypeQuery* type : types) {
          IKcString* result = nullptr;
          KX_PropertyCommand command{0, 0, &result};
          const HRESULT answer = edit
                                     ? type->OnPropertyEdit(row)
                                     : type->OnPropertyCommand(frame.list, row, 1, reinterpret_cast<intptr_t>(&command),
                                                               types.size() > 1 ? 1 : 0);
          HostLine(HexCode(static_cast<uint32_t>(answer)));
          if (result) result->Release();
        }
        PrintRow(row);
        row->Release();
      }
    }
  }
  for (IMT_TypeQuery* type : types) type->Release();
}

// Prints a run-time OLE call of a property type.
void PrintOleCall(void*, const wchar_t* call, int32_t value) {
  HostLine(L"rtole " + std::wstring(call ? call : L"") + L" " + std::to_wstring(value));
}

}  // namespace

bool IsPropertyTypeOperation(const std::wstring& name) {
  static const wchar_t* const kNames[] = {L"--ptype", L"--prop", L"--set", L"--expr", L"--edit-expr", L"--publisher",
                                          L"--list", L"--mt", L"--control-events", L"--select", L"--command",
                                          // The list's change of one item.
                                          L"--list-set",
                                          // An item's edit.
                                          L"--item-edit",
                                          // The choices of the lists' choice rows.
                                          L"--list-choices",
                                          // The report type's page state.
                                          L"--page-state",
                                          // Where label reports find their labels file.
                                          L"--labels-file",

                                          // The run-time OLE calls.
                                          L"--ole-calls"};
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
  } else if (name == L"--list-choices") {
    g_listChoices = true;
  } else if (name == L"--mt") {
    const std::wstring factory = TakeArgument(args, next, L"FACTORY");
    const std::wstring file = TakeArgument(args, next, L"FILE");
    OpMt(factory, file, TakeArgument(args, next, L"OBJECT"));
  } else if (name == L"--control-events") {
    g_controlEvents = true;
  } else if (name == L"--select") {
    std::vector<std::wstring> names;
    while (HasArgument(args, next)) names.push_back(TakeArgument(args, next, L"OBJECT"));
    if (names.empty()) Fail(L"--select takes OBJECT...");
    OpSelect(names);
  } else if (name == L"--list-set") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    const std::wstring property = TakeArgument(args, next, L"NAME");
    OpListSet(object, property, TakeArgument(args, next, L"VALUE"));
  } else if (name == L"--command") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT|-");
    OpCommand(object, TakeArgument(args, next, L"ITEM"), false);
  } else if (name == L"--page-state") {
    OpPageState();
  } else if (name == L"--item-edit") {
    const std::wstring object = TakeArgument(args, next, L"OBJECT");
    OpCommand(object, TakeArgument(args, next, L"ITEM"), true);
  } else if (name == L"--labels-file") {
    // The labels file that label reports offer their predefined labels from.
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    Export<PGV_SetLabelIniFileFn>("PGV_SetLabelIniFile")(path.c_str());
  } else if (name == L"--ole-calls") {
    RtOleSetCallObserver(&PrintOleCall, nullptr);
  }
}

}  // namespace kxdevhost
