// The fixture of the column tests: a report with an edit, a drop-down list box and a rich
// text column loaded onto a real canvas, with the session, undo manager and publisher of a
// painter, and a frame window that runs the painter's deferred steps.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/columns/column_gob.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

namespace column_tests {

using namespace gvprop;

// Owns one reference to a string object and releases it on destruction, so a test can leave early
// without a leak. Copy construction is deleted because two holders would release the same
// reference twice.
struct Text {
  IKcString* object = nullptr;
  explicit Text(const wchar_t* text) { KcStringCreate(text, &object); }
  Text() = default;
  Text(const Text&) = delete;
  ~Text() {
    if (object) object->Release();
  }
  // Hands out the raw slot for an out parameter. A string already held is not released first, so
  // call it on an empty Text.
  IKcString** out() { return &object; }
  // A null object reads as "(null)", so a failed comparison prints something instead of
  // dereferencing null.
  std::wstring str() const { return object ? TextOf(object) : L"(null)"; }
};

// Table columns and detail controls are tied by name: code, kind and note. The prefix of the
// options (edit., ddlb., richedit.) gives each control its edit style. The two-entry code table of
// kind and the missing one of code are values the tests compare against, so a change here changes
// their expected texts.
inline const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=60)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\")\r\n"
    L" column=(type=char(1) name=kind dbname=\"kind\" values=\"Alpha\tA/Beta\tB/\")\r\n"
    L" column=(type=char(200) name=note dbname=\"note\")\r\n"
    L" retrieve=\"select code, kind, note from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code format=\"[general]\" "
    L"edit.limit=10 edit.autoselect=yes)\r\n"
    L"column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=kind "
    L"ddlb.limit=0 ddlb.allowedit=no ddlb.case=any)\r\n"
    L"column(band=detail id=3 x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=note "
    L"richedit.limit=0 richedit.autoselect=no richedit.focusrectangle=no)\r\n";

// A window procedure has no user pointer here, so the context travels through this global. SetUp
// sets it as its last step and TearDown clears it as its first, so no deferred step runs on a
// half-built or half-freed context.
inline GvPainterContext* g_context = nullptr;
// Swallows 3202 and runs the step behind 3203. A 3203 without a context or with a zero wparam
// falls through to the default procedure and does nothing to the report.
inline LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 3202) return 0;
  // The painter window's deferred steps (as its window procedure runs them).
  if (message == 3203 && g_context && wparam) {
    // The wparam carries the address of the type object that posted the step.
    pgvRunDeferredStep(g_context, message, reinterpret_cast<void*>(wparam), lparam);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Empties the thread's message queue and returns without waiting. Tests call it at the point where
// a posted step may take effect, which lets them check the state both before and after.
inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class Columns : public ::testing::Test {
 protected:
  // The order matters: context and windows first, then the services, then the name table, and the
  // report last, because loading uses what the earlier steps put into the context.
  void SetUp() override {
    SyIdeContext* ide = painter_tests::PainterIde();
    ASSERT_NE(ide, nullptr);
    context_.ide = ide;
    context_.pool = ide->pool;
    // Gives the test its own sub-pool under the shared pool of the environment, so TearDown can
    // drop the test's memory and leave the parent pool alone.
    context_.subPool = KcSubPoolOpen(ide->pool);
    context_.painterName = const_cast<wchar_t*>(L"Gridvale");
    WNDCLASSW frameClass = {};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = L"ColumnsFrame";
    // The result is ignored on purpose: the class stays registered in the process, so from the
    // second test on this call fails and CreateWindowExW finds the existing class.
    RegisterClassW(&frameClass);
    parent_ = CreateWindowExW(0, L"ColumnsFrame", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // View window and frame are the same window, so a message posted to either one arrives in
    // FrameProc.
    context_.viewWindow = parent_;
    context_.frame = parent_;
    context_.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent_,
                                      reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    ASSERT_NE(context_.canvas, nullptr);
    ASSERT_EQ(KcServiceSiteCreate(&site_), S_OK);
    ASSERT_EQ(KX_CreateUndoManager(&undo_), S_OK);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    ASSERT_EQ(pgvCreateEditableSession(site_, &session_), S_OK);
    // The site gets the same three objects that the fixture holds, so code that looks a service up
    // and code that uses the context work on one undo manager, one publisher and one session.
    site_->RegisterService(IID_IKX_UndoManager, undo_);
    site_->RegisterService(IID_IKX_Publisher, publisher_);
    site_->RegisterService(IID_IGV_EditableSession, session_);
    context_.site = site_;
    context_.undo = undo_;
    ASSERT_TRUE(pgvMakeNameTable(&context_));
    wchar_t error[512] = L"";
    // A trial build that is thrown away again. It separates a syntax error in Source(), reported
    // with the engine's text, from a failure of the painter's own loading below.
    GveObject* built = GveCreateFromSyntax(Source(), error, nullptr, 0);
    ASSERT_NE(built, nullptr) << std::string(error, error + wcslen(error));
    GveDestroyObject(built);
    ASSERT_EQ(pgvReloadReport(&context_, Source(), GV_RELOAD_SYNTAX), 0);
    // Loading must not count as an edit: a test that later finds modified set to 1 then knows its
    // own changes did it.
    context_.modified = 0;
    g_context = &context_;
  }
  // A derived fixture may override this to load another report. It is called from SetUp, after
  // construction, so the override is reached.
  virtual const wchar_t* Source() { return kSource; }
  // Runs roughly backwards through SetUp. The types go first, while canvas, records and session
  // still exist, and the sub-pool closes last, after the layout and the name table have been
  // freed.
  void TearDown() override {
    g_context = nullptr;
    for (IUnknown* type : types_) type->Release();
    types_.clear();
    // Drops the references the session keeps on its own types, apart from those in types_, before
    // the layout those types point into is freed.
    if (session_) session_->ReleaseAllTypes();
    pgvFreeLayout(&context_);
    pgvClearNameTable(&context_);
    if (context_.names) KcHashDestroy(context_.names);
    // The site is emptied while the fixture still holds its own references to the registered
    // services.
    site_->Clear();
    session_->Release();
    publisher_->Release();
    undo_->Release();
    site_->Release();
    DestroyWindow(parent_);
    KcSubPoolClose(context_.pool, context_.subPool);
  }
  // Walks the canvas objects in canvas order and returns the first whose record has exactly this
  // name, case included. Objects without a record or a name are skipped. Null when nothing
  // matches.
  KXDrawGob* Named(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = Record(gob); record && record->name && wcscmp(record->name, name) == 0) return gob;
    return nullptr;
  }
  GvControlRecord* Record(KXDrawGob* gob) {
    // The cast is unchecked: it relies on the user data of a canvas object being its control
    // record or null.
    return static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
  }
  GvControlRecord* Record(const wchar_t* name) { return Record(Named(name)); }
  // A new type of the named column, made by the factory.
  IMT_TypeQuery* Make(const wchar_t* name) {
    // Asks the factory directly, so the session does not know the object. The reference goes into
    // types_ and TearDown releases it; a test must not release the result itself.
    KXDrawGob* gob = Named(name);
    if (!gob) return nullptr;
    IMT_TypeQuery* type = nullptr;
    if (FAILED(pgvCreatePropertyType(&context_, Record(gob), gob, &type)) || !type) return nullptr;
    types_.push_back(type);
    return type;
  }
  // The session's type of the named column (as a selection makes it).
  IMT_TypeQuery* Selected(const wchar_t* name) {
    // Goes through the session, which matters for the deferred steps: 3203 is ignored for an
    // object the session did not hand out. Each call adds one reference to types_, even when the
    // session returns the same object again.
    KXDrawGob* gob = Named(name);
    IUnknown* type = nullptr;
    if (!gob || FAILED(session_->GetControlType(&context_, Record(gob), gob, &type)) || !type) return nullptr;
    types_.push_back(type);
    return static_cast<IMT_TypeQuery*>(type);
  }
  CMT_GV_VARIABLE* Variable(IMT_TypeQuery* type, const wchar_t* name) {
    Text wanted(name);
    IMT_VariableQuery* found = nullptr;
    if (FAILED(type->FindVariable(wanted.object, IID_IMT_VariableQuery, reinterpret_cast<void**>(&found))) || !found)
      return nullptr;
    // Gives the reference back at once, so the returned pointer is borrowed and good only as long
    // as the type keeps the variable.
    found->Release();
    return static_cast<CMT_GV_VARIABLE*>(found);
  }
  // Folds every outcome into one text: "(no property)" for an unknown name, "!" and the unsigned
  // code for a failure (E_FAIL gives "!2147500037"), "-" for success without a string. An empty
  // string stays "", distinct from "-".
  std::wstring Value(IMT_TypeQuery* type, const wchar_t* name) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return L"(no property)";
    Text value;
    const HRESULT result = variable->GetInitialValueAsString(value.out());
    if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"-";
  }
  // An unknown name answers E_INVALIDARG, which tells it apart from the E_FAIL a variable reports
  // for a refused value.
  HRESULT Set(IMT_TypeQuery* type, const wchar_t* name, const wchar_t* value) {
    CMT_GV_VARIABLE* variable = Variable(type, name);
    if (!variable) return E_INVALIDARG;
    Text text(value);
    return variable->SetInitialValueAsString(text.object);
  }
  // Direct slot calls by id (the per-kind getters and setters).
  std::wstring Get(IMT_TypeQuery* type, int32_t id) {
    // Uses the same markers as Value, with "(denied)" split off because many ids refuse access by
    // design.
    Text value;
    const HRESULT result = type->GetPropertyValue(id, value.out());
    if (result == E_ACCESSDENIED) return L"(denied)";
    if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"-";
  }
  // Skips the variable, so the caller sees the type's own result: E_ACCESSDENIED here, where Set
  // would report E_FAIL.
  HRESULT Put(IMT_TypeQuery* type, int32_t id, const wchar_t* value) {
    Text text(value);
    return type->SetPropertyValue(id, text.object);
  }
  std::wstring GetExpr(IMT_TypeQuery* type, int32_t id) {
    Text value;
    const HRESULT result = type->GetPropertyExpression(id, value.out());
    if (result == E_ACCESSDENIED) return L"(denied)";
    return value.object ? value.str() : L"-";
  }
  // Returns the names in registration order, which the tests compare as well as the names
  // themselves.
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
  // The names registered after the positioned object's rows (from Accelerator on).
  std::vector<std::wstring> OwnNames(IMT_TypeQuery* type) {
    // Without an "Accelerator" row the search ends at names.end() and the result is empty, so a
    // comparison with expected rows fails.
    std::vector<std::wstring> names = Names(type);
    auto first = std::find(names.begin(), names.end(), L"Accelerator");
    return std::vector<std::wstring>(first, names.end());
  }
  int32_t SystemId(IMT_TypeQuery* type) {
    int32_t id = 0;
    type->GetSystemTypeID(&id);
    return id;
  }

  // Zero-initialized; SetUp fills it with pointers that the members below own. The context itself
  // releases none of them here.
  GvPainterContext context_{};
  HWND parent_ = nullptr;
  IKcServiceSite* site_ = nullptr;
  IKX_UndoManager* undo_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IGV_EditableSession* session_ = nullptr;
  // Holds one reference per entry. The same pointer may appear more than once, and each entry is
  // then released once.
  std::vector<IUnknown*> types_;
};

// A list item's value text.
inline std::wstring ItemValue(IKX_PropertyList* list, const wchar_t* name) {
  Text key(name);
  IKX_Property* item = nullptr;
  if (FAILED(list->FindProperty(key.object, &item)) || !item) return L"(no item)";
  Text value;
  item->GetValueAsString(value.out());
  item->Release();
  return value.object ? value.str() : L"-";
}

// Reads the enabled state or, with enabled false, the visible state. A missing item gives -1,
// which matches neither an expected 0 nor an expected 1.
inline int ItemShown(IKX_PropertyList* list, const wchar_t* name, bool enabled) {
  Text key(name);
  IKX_Property* item = nullptr;
  if (FAILED(list->FindProperty(key.object, &item)) || !item) return -1;
  int state = 0;
  if (enabled) item->GetEnabled(&state);
  else item->GetVisible(&state);
  item->Release();
  return state;
}

// Fills a real property list with the type's rows and attaches the type, as the painter's
// extra properties do.
inline IKX_PropertyList* Fill(HWND parent, IMT_TypeQuery* type, int32_t multiple) {
  // The caller owns the returned list and releases it. The rows are added before the type is
  // attached, so the type finds them in place when it adds or disables items.
  IKX_PropertyList* list = nullptr;
  if (FAILED(KX_CreatePropertyList(nullptr, parent, 0, 0, 300, 400, &list)) || !list) return nullptr;
  IEnumUnknown* all = nullptr;
  type->GetVariables(IID_IMT_VariableQuery, &all);
  IUnknown* element = nullptr;
  ULONG fetched = 0;
  while (all && all->Next(1, &element, &fetched) == S_OK && fetched) {
    auto* variable = static_cast<CMT_GV_VARIABLE*>(static_cast<IMT_VariableQuery*>(element));
    Text name, value;
    variable->GetName(name.out());
    IKX_Property* row = nullptr;
    // A row whose value cannot be read is still added, just without a value.
    if (SUCCEEDED(list->AddProperty(name.object, variable->descriptor(), &row)) && row) {
      if (SUCCEEDED(variable->GetInitialValueAsString(value.out())) && value.object)
        row->SetValueAsString(value.object);
      row->Release();
    }
    element->Release();
  }
  if (all) all->Release();
  IGV_GV_GraphGV* hook = nullptr;
  if (SUCCEEDED(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) && hook) {
    // A nonzero multiple stands for a selection of several objects; the column then leaves out its
    // edit-style items.
    hook->AttachPropertyList(list, multiple);
    hook->Release();
  }
  return list;
}

}  // namespace column_tests
