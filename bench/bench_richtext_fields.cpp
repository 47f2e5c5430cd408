// Adding 500 computed fields to a rich-text report in the painter against the rich-text
// module defining the same fields by its message alone, in the same run. One side adds each
// field as the painter's insert tools do (PGV_RTE_AddCompute: the lower-case name checked
// against every field, the entry and its name in the painter's name table) and defines it in
// the detail control (message 3095), then deletes them again so that the next run adds them
// anew; the baseline sends the 500 definitions to the control. The ratio is what keeping the
// fields in the painter costs over the control's own work (aim: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "dialogs/richtext_host.h"
#include "dialogs/richtext_input_fields.h"
#include "kxcommon/kc_base.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace {

constexpr int kFields = 500;

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  HWND detail = nullptr;
  std::vector<std::wstring> names;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    SyIdeContext* ide = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    s.context.ide = ide;
    s.context.pool = ide->pool;
    s.context.subPool = KcSubPoolOpen(ide->pool);
    s.context.painterName = const_cast<wchar_t*>(L"Gridvale");
    s.parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    s.context.viewWindow = s.parent;
    s.context.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 800, 600, s.parent,
                                       reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    pgvMakeNameTable(&s.context);
    const wchar_t* source =
        L"release 17;\r\ngridvale(processing=7 richtext.headerfooter=no)\r\ndetail(text=\"Row <<who>>\")\r\n"
        L"table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
        L"column(band=detail id=1 name=who)\r\n";
    if (pgvReloadReport(&s.context, source, GV_RELOAD_SYNTAX) != 0 ||
        !(s.detail = pgvRichTextControl(&s.context, GV_RTE_DETAIL))) {
      std::fprintf(stderr, "the rich-text report was not loaded with its control\n");
      std::exit(1);
    }
    for (int i = 0; i < kFields; ++i) s.names.push_back(L"total" + std::to_wstring(i));
    return s;
  }();
  return scene;
}

void Define(HWND control, const wchar_t* name) {
  KXRTC_FIELD_DEFINITION definition{name, L"1 + 2", 0, 0, L"[general]"};
  SendMessageW(control, KXRTC_MSG_DEFINE_FIELD, sizeof definition, reinterpret_cast<LPARAM>(&definition));
}

int AddAll(Scene& s) {
  int added = 0;
  std::wstring name;
  for (const std::wstring& each : s.names) {
    name = each;
    added += PGV_RTE_AddCompute(&s.context, name.data(), L"1 + 2", 0x20, 0, 2);
    Define(s.detail, name.c_str());
  }
  for (const std::wstring& each : s.names) {
    name = each;
    PGV_RTE_DeleteCompute(&s.context, name.data());
  }
  return added;
}

void PainterFields(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(AddAll(s));
}

void ModuleFields(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    for (const std::wstring& name : s.names) Define(s.detail, name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  // Every field must be added before the times mean anything.
  if (AddAll(s) != kFields) {
    std::fprintf(stderr, "the fields were not added\n");
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("richtext_fields/500_added", PainterFields, 1)->Unit(benchmark::kMillisecond);
    table.Add("richtext_fields/500_defined", ModuleFields, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"500 computed fields (aim < 2)", "richtext_fields/500_added", "richtext_fields/500_defined"}});
}
