// The property types' test fixture: a painter over a report loaded onto a real canvas, with
// an undo manager, a publisher, an editable session and the painter window's modify texts;
// the helpers read and write a control's properties through its variables.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/property_type.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

inline SyIdeContext* Ide() { return painter_tests::PainterIde(); }

// A string object the test owns.
struct Text {
  IKcString* object = nullptr;
  explicit Text(const wchar_t* text) { KcStringCreate(text, &object); }
  Text() = default;
  Text(const Text&) = delete;
  ~Text() {
    if (object) object->Release();
  }
  IKcString** out() { return &object; }
  std::wstring str() const { return object ? gvprop::TextOf(object) : L"(null)"; }
};

// The modify texts the painter window received.
inline std::vector<std::wstring> g_modifies;
inline LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 3202 && lparam) {
    const auto* record = reinterpret_cast<const GvModifyRecord*>(lparam);
    g_modifies.push_back(record->text ? record->text : L"");
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Hears the publisher's notifications.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    codes.push_back(code);
    if (code == KXN_SHOW_OBJECTS && data)
      for (auto** at = static_cast<IUnknown**>(data); *at; ++at) ++shown;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<uint32_t> codes;
  int shown = 0;
};

// Counts the variable's change notices.
class Watcher final : public IMT_VariableCallback {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_VariableCallback)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  STDMETHODIMP OnVariableEvent1(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent2(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent3(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent4(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableEvent5(IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP OnVariableChanged(IMT_VariableQuery*) override {
    ++changes;
    return S_OK;
  }
  int references = 0;
  int changes = 0;
};

// A property list with a row per variable of the type (its descriptor and value), attached.
struct ListOf {
  IKX_PropertyList* list = nullptr;
  explicit ListOf(IMT_TypeQuery* type, HWND parent) {
    KX_CreatePropertyList(nullptr, parent, 0, 0, 300, 500, &list);
    IEnumUnknown* all = nullptr;
    if (list && SUCCEEDED(type->GetVariables(IID_IMT_VariableQuery, &all)) && all) {
      IUnknown* element = nullptr;
      ULONG fetched = 0;
      while (all->Next(1, &element, &fetched) == S_OK && fetched) {
        auto* variable = static_cast<CMT_GV_VARIABLE*>(static_cast<IMT_VariableQuery*>(element));
        Text name, value;
        variable->GetName(name.out());
        IKX_Property* row = nullptr;
        if (SUCCEEDED(list->AddProperty(name.object, variable->descriptor(), &row)) && row) {
          if (SUCCEEDED(variable->GetInitialValueAsString(value.out())) && value.object)
            row->SetValueAsString(value.object);
          row->Release();
        }
        element->Release();
      }
      all->Release();
    }
    if (list) type->AttachPropertyList(list, 0);
  }
  ~ListOf() {
    if (list) list->Release();
  }
  ListOf(const ListOf&) = delete;
  ListOf& operator=(const ListOf&) = delete;
  // A free text row of the name (a list-only row; one the type registered is replaced, so
  // that any text shows in it).
  IKX_Property* Add(const wchar_t* name) {
    if (IKX_Property* registered = Row(name)) list->RemoveProperty(registered, 0);
    Text text(name), description(L"DataType=string\tGroup=General\tStyle=EditText\tLabel=x");
    IKX_Property* row = nullptr;
    list->AddProperty(text.object, description.object, &row);
    if (row) row->Release();  // the list keeps it
    return row;
  }
  IKX_Property* Row(const wchar_t* name) {
    Text text(name);
    IKX_Property* row = nullptr;
    if (FAILED(list->FindProperty(text.object, &row))) return nullptr;
    if (row) row->Release();
    return row;
  }
  std::wstring Shown(const wchar_t* name) {
    IKX_Property* row = Row(name);
    if (!row) return L"(no row)";
    Text value;
    row->GetValueAsString(value.out());
    return value.str();
  }
  void Show(const wchar_t* name, const wchar_t* text) {
    Text value(text);
    if (IKX_Property* row = Row(name)) row->SetValueAsString(value.object);
  }
  int Enabled(const wchar_t* name) {
    int enabled = -1;
    if (IKX_Property* row = Row(name)) row->GetEnabled(&enabled);
    return enabled;
  }
};

class PropertyTypeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SyIdeContext* ide = Ide();
    ASSERT_NE(ide, nullptr);
    context_.ide = ide;
    context_.pool = ide->pool;
    context_.subPool = KcSubPoolOpen(ide->pool);
    context_.painterName = const_cast<wchar_t*>(L"Gridvale");
    WNDCLASSW frameClass = {};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = L"PropertyModelFrame";
    RegisterClassW(&frameClass);
    parent_ = CreateWindowExW(0, L"PropertyModelFrame", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    context_.viewWindow = parent_;
    context_.frame = parent_;
    context_.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent_,
                                      reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    ASSERT_NE(context_.canvas, nullptr);
    ASSERT_EQ(KcServiceSiteCreate(&site_), S_OK);
    ASSERT_EQ(KX_CreateUndoManager(&undo_), S_OK);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    ASSERT_EQ(pgvCreateEditableSession(site_, &session_), S_OK);
    // The session makes the types with the property model's factory.
    pgvSetPropertyTypeFactory(&pgvCreatePropertyType);
    site_->RegisterService(IID_IKX_UndoManager, undo_);
    site_->RegisterService(IID_IKX_Publisher, publisher_);
    site_->RegisterService(IID_IGV_EditableSession, session_);
    publisher_->Subscribe(&listener_);
    context_.site = site_;
    context_.undo = undo_;
    ASSERT_TRUE(pgvMakeNameTable(&context_));
    wchar_t error[512] = L"";
    GveObject* built = GveCreateFromSyntax(Source(), error, nullptr, 0);
    ASSERT_NE(built, nullptr) << std::string(error, error + wcslen(error));
    GveDestroyObject(built);
    ASSERT_EQ(pgvReloadReport(&context_, Source(), GV_RELOAD_SYNTAX), 0);
    g_modifies.clear();
    context_.modified = 0;
  }
  // The report the painter loads.
  virtual const wchar_t* Source() = 0;
  void TearDown() override {
    if (session_) session_->ReleaseAllTypes();
    publisher_->Unsubscribe(&listener_);
    pgvFreeLayout(&context_);
    pgvClearNameTable(&context_);
    if (context_.names) KcHashDestroy(context_.names);
    site_->Clear();
    session_->Release();
    publisher_->Release();
    undo_->Release();
    site_->Release();
    DestroyWindow(parent_);
    KcSubPoolClose(context_.pool, context_.subPool);
  }
  KXDrawGob* Named(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = Record(gob); record && record->name && wcscmp(record->name, name) == 0) return gob;
    return nullptr;
  }
  GvControlRecord* Record(KXDrawGob* gob) {
    return static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
  }
  // The session's type of the named control (as a selection makes it).
  IMT_TypeQuery* TypeOf(const wchar_t* name) {
    KXDrawGob* gob = Named(name);
    if (!gob) return nullptr;
    IUnknown* type = nullptr;
    if (FAILED(session_->GetControlType(&context_, Record(gob), gob, &type)) || !type) return nullptr;
    types_.push_back(type);
    return static_cast<IMT_TypeQuery*>(type);
  }
  CMT_GV_VARIABLE* Variable(IMT_TypeQuery* type, const wchar_t* name) {
    Text wanted(name);
    IMT_VariableQuery* found = nullptr;
    if (FAILED(type->FindVariable(wanted.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&found))) || !found)
      return nullptr;
    found->Release();  // the type's list keeps it
    return static_cast<CMT_GV_VARIABLE*>(found);
  }
  std::wstring Value(IMT_TypeQuery* type, const wchar_t* name) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return L"(no property)";
    Text value;
    const HRESULT result = variable->GetInitialValueAsString(value.out());
    if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"-";
  }
  std::wstring Expression(IMT_TypeQuery* type, const wchar_t* name) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return L"(no property)";
    Text value;
    if (variable->GetExpression(value.out()) == E_ACCESSDENIED) return L"(denied)";
    return value.object ? value.str() : L"-";
  }
  HRESULT Set(IMT_TypeQuery* type, const wchar_t* name, const wchar_t* value) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return E_INVALIDARG;
    Text text(value);
    return variable->SetInitialValueAsString(text.object);
  }
  HRESULT SetExpr(IMT_TypeQuery* type, const wchar_t* name, const wchar_t* value) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return E_INVALIDARG;
    Text text(value ? value : L"");
    return variable->SetExpression(value ? text.object : nullptr);
  }
  std::vector<std::wstring> Names(IMT_TypeQuery* type) {
    std::vector<std::wstring> names;
    IEnumUnknown* all = nullptr;
    if (FAILED(type->GetVariables(IID_IMT_VariableQuery, &all)) || !all) return names;
    IUnknown* element = nullptr;
    ULONG fetched = 0;
    while (all->Next(1, &element, &fetched) == S_OK && fetched) {
      Text name;
      static_cast<IMT_VariableQuery*>(element)->GetName(name.out());
      names.push_back(name.str());
      element->Release();
    }
    all->Release();
    return names;
  }
  int UndoDepth() {
    int depth = 0;
    int32_t can = 0;
    while (SUCCEEDED(undo_->CanUndo(&can)) && can && depth < 50) {
      undo_->Undo();
      ++depth;
    }
    for (int i = 0; i < depth; ++i) undo_->Redo();
    return depth;
  }

  GvPainterContext context_{};
  HWND parent_ = nullptr;
  IKcServiceSite* site_ = nullptr;
  IKX_UndoManager* undo_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IGV_EditableSession* session_ = nullptr;
  Listener listener_;
  std::vector<IUnknown*> types_;

 public:
  ~PropertyTypeFixture() override {
    for (IUnknown* type : types_) type->Release();
  }
};
