// Making a graph's property type and attaching it to a property list (which builds its
// Axis, Text and Data pages) against doing the same with a text control's type, side by
// side in one run: a report holding one graph and one text is loaded onto an 800x600
// canvas once; each iteration makes the control's type through the property model's
// factory 1,000 times, attaches it to a list (windows deferred), lets it go and clears the
// list. The ratio is what a graph's selection costs over a text's (goal: under 3).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/report_loader.h"
#include "propertymodel/gob_types.h"
#include "propertymodel/property_type.h"

namespace {

constexpr int kTypes = 1000;

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
    L"summary(height=220)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=char(10) name=region "
    L"dbname=\"region\") column=(type=number name=amount dbname=\"amount\"))\r\n"
    L"text(band=header text=\"Sales\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_title border=\"2\" "
    L"font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\")\r\n"
    L"graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
    L"title=\"Sales\" series=\"region\" category=\"dept\" values=\"sum(amount for graph)\" "
    L"values.label=\"Amount\" legend=\"2\" range=0)\r\n";

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

struct Control {
  GvControlRecord* record = nullptr;
  KXDrawGob* gob = nullptr;
};

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  IKcServiceSite* site = nullptr;
  IKX_UndoManager* undo = nullptr;
  IKX_Publisher* publisher = nullptr;
  IGV_EditableSession* session = nullptr;
  IKX_PropertyList* list = nullptr;
  Control graph;
  Control text;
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
    if (pgvReloadReport(&s.context, kReport, GV_RELOAD_SYNTAX) != 0) Fail("the report was not loaded");
    if (KX_CreatePropertyList(nullptr, s.parent, 0, 0, 300, 400, &s.list) != S_OK) Fail("no property list");
    s.list->DeferWindowCreation();
    for (KXDrawGob* gob = kxDrawGetGobFirst(s.context.canvas); gob; gob = kxDrawGetGobNext(s.context.canvas, gob)) {
      auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(s.context.canvas, gob));
      if (!record || !record->name) continue;
      if (wcscmp(record->name, L"g_sales") == 0) s.graph = {record, gob};
      if (wcscmp(record->name, L"t_title") == 0) s.text = {record, gob};
    }
    if (!s.graph.record || !s.text.record) Fail("the graph or the text is not on the canvas");
    return s;
  }();
  return scene;
}

// One selection: the type made, attached to the list, detached and let go; the number of
// its variables, or -1 when it was not made.
long Select(Scene& s, const Control& control) {
  IMT_TypeQuery* type = nullptr;
  if (FAILED(pgvCreatePropertyType(&s.context, control.record, control.gob, &type)) || !type) return -1;
  long count = static_cast<long>(static_cast<CMT_GV_TYPE*>(type)->variables().size());
  IGV_GV_GraphGV* hook = nullptr;
  if (SUCCEEDED(type->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) && hook) {
    if (FAILED(hook->AttachPropertyList(s.list, 0))) count = -1;
    hook->Release();
  } else {
    count = -1;
  }
  type->Release();
  s.list->Clear();
  return count;
}

template <Control Scene::*Which>
void Thousand(benchmark::State& state) {
  Scene& s = TheScene();
  const long expected = Select(s, s.*Which);
  for (auto _ : state)
    for (int i = 0; i < kTypes; ++i)
      if (Select(s, s.*Which) != expected) {
        state.SkipWithError("a type was not made or attached");
        return;
      }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  const long graphRows = Select(s, s.graph);
  const long textRows = Select(s, s.text);
  if (graphRows < 267 || textRows <= 0) Fail("the types were not made with their properties");
  std::printf("graph type: %ld properties, text type: %ld properties; %d types made and attached each\n", graphRows,
              textRows, kTypes);
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("GraphTypes", Thousand<&Scene::graph>, 1)->Unit(benchmark::kMillisecond);
    table.Add("TextTypes", Thousand<&Scene::text>, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv, {{"1,000 graph types against 1,000 text types (aim < 3)", "GraphTypes", "TextTypes"}});
}
