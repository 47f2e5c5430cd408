// Selecting controls in the painter against describing them through the engine, in the
// same run: a report of 500 controls (texts and columns over a table of 125 columns) is
// loaded onto an 800x600 canvas once. Ours selects each control in turn: the property
// model's factory makes the control's type, every value of its variables is read, the type
// is attached to a property list (windows deferred), then detached and the list cleared.
// The baseline is one engine describe of every attribute of all 500 controls (each
// control's ".attributes" list, gathered once, keeping those the control answers). The
// ratio is what a selection's type and values cost over the engine's own answers (goal:
// under 4). A second pass also adds each variable as a row of the list holding its value,
// as the painter's list shows them: the rows are the property list's own cost.
//
// A report of 2,000 controls is selected through the editable session: each control
// selected twice (the first selection makes its type and caches it, the second finds it in
// the session's hash table; both publish it to the property list), then the session lets
// every type go. The baseline makes each control's type once with the factory, holds all
// of them as the session does and lets them go. The ratio is what the cache, its second
// look-up and the publishing cost over the types themselves (aim under 1.2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/property_type.h"
#include "propertymodel/property_variable.h"

namespace {

constexpr int kControls = 500;
constexpr int kSessionControls = 2000;
constexpr int kTableColumns = 125;

std::wstring Report(int controls = kControls) {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
      L"header(height=120)\r\ndetail(height=200)\r\nsummary(height=100)\r\nfooter(height=60)\r\ntable(";
  for (int c = 1; c <= kTableColumns; ++c) {
    const std::wstring n = std::to_wstring(c);
    text += L"column=(type=char(20) name=f_" + n + L" dbname=\"employee.f_" + n + L"\") ";
  }
  text += L"retrieve=\"select f_1 from employee\")\r\n";
  const wchar_t* bands[] = {L"header", L"detail", L"summary", L"footer"};
  int column = 0;
  for (int i = 0; i < controls; ++i) {
    const int x = 4 + (i / 20) * 31, y = 2 + (i / 4 % 5) * 11;
    const std::wstring n = std::to_wstring(i);
    const std::wstring place =
        L" x=\"" + std::to_wstring(x) + L"\" y=\"" + std::to_wstring(y) + L"\" height=\"10\" width=\"30\"";
    if (i % 4 == 1 && column < kTableColumns) {
      ++column;
      text += L"column(band=detail id=" + std::to_wstring(column) + place + L" name=f_" + std::to_wstring(column) +
              L" format=\"[general]\" edit.limit=20 font.face=\"Arial\" font.height=\"-8\")\r\n";
    } else {
      text += L"text(band=" + std::wstring(bands[i % 4]) + L" text=\"Label " + n + L"\"" + place + L" name=t_" + n +
              L" font.face=\"Arial\" font.height=\"-8\" alignment=\"1\")\r\n";
    }
  }
  return text;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  IKcServiceSite* site = nullptr;
  IKX_UndoManager* undo = nullptr;
  IKX_Publisher* publisher = nullptr;
  IGV_EditableSession* session = nullptr;
  IKX_PropertyList* list = nullptr;
  GveObject* compiled = nullptr;
  std::wstring request;  // every attribute of every control, one request text
  long values = 0;       // the values one selection pass reads
  long attributes = 0;   // the attributes the request names
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    if (KcServiceSiteCreate(&s.site) != S_OK || KX_CreateUndoManager(&s.undo) != S_OK ||
        KX_CreatePublisher(&s.publisher) != S_OK || pgvCreateEditableSession(s.site, &s.session) != S_OK)
      Fail("the painter's services were not made");
    pgvSetPropertyTypeFactory(&pgvCreatePropertyType);
    s.site->RegisterService(IID_IKX_UndoManager, s.undo);
    s.site->RegisterService(IID_IKX_Publisher, s.publisher);
    s.site->RegisterService(IID_IGV_EditableSession, s.session);
    s.context.site = s.site;
    s.context.undo = s.undo;
    const std::wstring source = Report();
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_SYNTAX) != 0) Fail("the report was not loaded");
    s.compiled = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    if (!s.compiled) Fail("the report did not compile");
    if (KX_CreatePropertyList(nullptr, s.parent, 0, 0, 300, 400, &s.list) != S_OK) Fail("no property list");
    s.list->DeferWindowCreation();
    // The request: each control's attributes, as the engine lists them.
    for (KXDrawGob* gob = kxDrawGetGobFirst(s.context.canvas); gob; gob = kxDrawGetGobNext(s.context.canvas, gob)) {
      auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(s.context.canvas, gob));
      if (!record || !record->name) continue;
      const std::wstring name = record->name;
      wchar_t* listed = GveDescribe(s.compiled, (name + L".attributes").c_str());
      if (!listed) Fail("no attribute list");
      const std::wstring all = listed;
      GveFreeString(listed);
      size_t start = 0;
      while (start < all.size()) {
        size_t end = all.find_first_of(L"\t \r\n", start);
        if (end == std::wstring::npos) end = all.size();
        if (end > start) {
          // Only the attributes the control answers (an ink edit's, say, not on a plain edit).
          const std::wstring path = name + L"." + all.substr(start, end - start);
          wchar_t* one = GveDescribe(s.compiled, path.c_str());
          const bool answers = one && one[0] && one[wcslen(one) - 1] != L'!';
          GveFreeString(one);
          if (answers) {
            s.request += path + L" ";
            ++s.attributes;
          }
        }
        start = end + 1;
      }
    }
    return s;
  }();
  return scene;
}

// One control selected: its type made, every value read (into a row of the list each, with
// `rows`), attached and let go. The number of values read, or -1 when the type was not made.
long Select(Scene& s, GvControlRecord* record, KXDrawGob* gob, bool rows) {
  IMT_TypeQuery* type = nullptr;
  if (FAILED(pgvCreatePropertyType(&s.context, record, gob, &type)) || !type) return -1;
  long read = 0;
  IEnumUnknown* all = nullptr;
  IUnknown* element = nullptr;
  ULONG fetched = 0;
  if (SUCCEEDED(type->GetVariables(IID_IMT_VariableQuery, &all)) && all) {
    while (all->Next(1, &element, &fetched) == S_OK && fetched) {
      auto* variable = static_cast<CMT_GV_VARIABLE*>(static_cast<IMT_VariableQuery*>(element));
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      variable->GetName(&name);
      IKX_Property* row = nullptr;
      if (rows && FAILED(s.list->AddPropertyDeferred(name, variable->descriptor(), &row))) row = nullptr;
      if (SUCCEEDED(variable->GetInitialValueAsString(&value)) && value) {
        if (row) row->SetValueAsString(value);
        ++read;
        value->Release();
      }
      if (row) row->Release();
      if (name) name->Release();
      element->Release();
    }
    all->Release();
  }
  IGV_GV_GraphGV* hook = nullptr;
  if (SUCCEEDED(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) && hook) {
    hook->AttachPropertyList(s.list, 0);
    hook->AttachPropertyList(nullptr, 0);
    hook->Release();
  }
  s.list->Clear();
  type->Release();
  return read;
}

long SelectAll(Scene& s, bool rows) {
  long read = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(s.context.canvas); gob; gob = kxDrawGetGobNext(s.context.canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(s.context.canvas, gob));
    if (!record || !record->name) continue;
    const long one = Select(s, record, gob, rows);
    if (one < 0) return -1;
    read += one;
  }
  return read;
}

void SelectEach(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (SelectAll(s, false) != s.values) state.SkipWithError("a selection read other values");
}

void SelectEachWithRows(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    if (SelectAll(s, true) != s.values) state.SkipWithError("a selection read other values");
}

void EngineDescribe(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    wchar_t* answer = GveDescribe(s.compiled, s.request.c_str());
    if (!answer) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(answer);
    GveFreeString(answer);
  }
}

// The 2,000 controls' painter: its canvas, services and session, the controls in order.
struct SessionScene {
  GvPainterContext context{};
  HWND parent = nullptr;
  IKcServiceSite* site = nullptr;
  IKX_UndoManager* undo = nullptr;
  IKX_Publisher* publisher = nullptr;
  IGV_EditableSession* session = nullptr;
  std::vector<std::pair<GvControlRecord*, KXDrawGob*>> controls;
};

SessionScene& TheSessionScene() {
  static SessionScene scene = [] {
    SessionScene s;
    MakePainterCanvas(&s.context, &s.parent);
    s.context.frame = s.parent;
    if (KcServiceSiteCreate(&s.site) != S_OK || KX_CreateUndoManager(&s.undo) != S_OK ||
        KX_CreatePublisher(&s.publisher) != S_OK || pgvCreateEditableSession(s.site, &s.session) != S_OK)
      Fail("the painter's services were not made");
    s.site->RegisterService(IID_IKX_UndoManager, s.undo);
    s.site->RegisterService(IID_IKX_Publisher, s.publisher);
    s.site->RegisterService(IID_IGV_EditableSession, s.session);
    s.context.site = s.site;
    s.context.undo = s.undo;
    const std::wstring source = Report(kSessionControls);
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_SYNTAX) != 0) Fail("the report was not loaded");
    for (KXDrawGob* gob = kxDrawGetGobFirst(s.context.canvas); gob; gob = kxDrawGetGobNext(s.context.canvas, gob))
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(s.context.canvas, gob));
          record && record->name)
        s.controls.emplace_back(record, gob);
    return s;
  }();
  return scene;
}

// Each control selected twice through the session, then every cached type let go.
void SelectTwiceThroughSession(benchmark::State& state) {
  SessionScene& s = TheSessionScene();
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& [record, gob] : s.controls) pgvNotifySelection(&s.context, record, gob);
    s.session->ReleaseAllTypes();
  }
}

// Each control's type made once by the factory, all of them held as the session holds
// them, then let go.
void MakeEachTypeOnce(benchmark::State& state) {
  SessionScene& s = TheSessionScene();
  std::vector<IMT_TypeQuery*> made(s.controls.size(), nullptr);
  for (auto _ : state) {
    for (size_t i = 0; i < s.controls.size(); ++i)
      if (FAILED(pgvCreatePropertyType(&s.context, s.controls[i].first, s.controls[i].second, &made[i])) || !made[i]) {
        state.SkipWithError("a type was not made");
        return;
      }
    for (IMT_TypeQuery*& type : made) {
      type->Release();
      type = nullptr;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  int controls = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(s.context.canvas); gob; gob = kxDrawGetGobNext(s.context.canvas, gob))
    if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(s.context.canvas, gob)); record && record->name)
      ++controls;
  if (controls != kControls) {
    std::fprintf(stderr, "the canvas holds %d controls, not %d\n", controls, kControls);
    return 1;
  }
  // Both sides must do their whole work before the times mean anything.
  s.values = SelectAll(s, false);
  if (s.values <= 0) Fail("the selections read no values");
  if (SelectAll(s, true) != s.values) Fail("the selections with rows read other values");
  wchar_t* answer = GveDescribe(s.compiled, s.request.c_str());
  const std::wstring answered = answer ? answer : L"";
  GveFreeString(answer);
  if (answered.empty() || answered.back() == L'!') {
    size_t lines = 0;
    for (wchar_t c : answered) lines += c == L'\n';
    size_t at = 0;
    for (size_t k = 0; k < lines && at != std::wstring::npos; ++k) at = s.request.find(L' ', at) + 1;
    std::fprintf(stderr, "failed at %zu: %ls\n", lines, s.request.substr(at, 80).c_str());
    Fail("the engine did not answer every attribute");
  }
  std::printf("%d controls: %ld values read by the selections, %ld attributes described\n", controls, s.values,
              s.attributes);
  SessionScene& session = TheSessionScene();
  if (static_cast<int>(session.controls.size()) != kSessionControls) {
    std::fprintf(stderr, "the session's canvas holds %zu controls, not %d\n", session.controls.size(),
                 kSessionControls);
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("SelectTwiceThroughSession", SelectTwiceThroughSession, 1)->Unit(benchmark::kMillisecond);
    table.Add("MakeEachTypeOnce", MakeEachTypeOnce, 1)->Unit(benchmark::kMillisecond);
    table.Add("SelectEach", SelectEach, 1)->Unit(benchmark::kMillisecond);
    table.Add("EngineDescribe", EngineDescribe, 1)->Unit(benchmark::kMillisecond);
    table.Add("SelectEachWithRows", SelectEachWithRows, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"selecting 500 controls (aim < 4)", "SelectEach", "EngineDescribe"},
                    {"selecting 500 controls, rows filled", "SelectEachWithRows", "EngineDescribe"},
                    {"selecting 2,000 controls twice (aim < 1.2)", "SelectTwiceThroughSession", "MakeEachTypeOnce"}});
}
