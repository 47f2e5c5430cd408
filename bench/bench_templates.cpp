// Storing and loading a 5,000-node XML export template against the XML service parsing and
// writing its text, in the same run. One side saves the template into the report's template
// set as the editor does (the document serialized with its band markers, the stored text
// without line breaks, the template found or made, then loaded again: parsed and its items
// built); the baseline parses the same text into a document and writes it back. The ratio is
// what the template's text form and items cost over the service's own work (aim: under 2).
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "gvengine/gve_templates.h"
#include "kxcommon/kc_base.h"
#include "layout/report_records.h"
#include "templates/template_store.h"

namespace {

constexpr int kPairs = 2500;  // an element and its text each

struct Scene {
  GvPainterContext context{};
  GvReportRecords records{};
  GvTemplateDocument* document = nullptr;
  IKcXmlDocument* baseline = nullptr;
  IKcString* text = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    s.records.exportTemplates = GveNewExportTemplateSet();
    s.records.importTemplates = GveNewImportTemplateSet();
    s.context.records = &s.records;
    std::wstring xml = L"<?xml version=\"1.0\"?><emp><emp_row __kxband=\"detail\">";
    for (int i = 0; i < kPairs; ++i) xml += L"<a" + std::to_wstring(i % 50) + L">v</a" + std::to_wstring(i % 50) + L">";
    xml += L"</emp_row></emp>";
    s.text = pgvTemplateString(xml.c_str());
    s.document = new GvTemplateDocument(&s.context, 0);
    IGV_DataTemplateEntry* stored = nullptr;
    GveCreateXmlTemplate(&stored);
    stored->SetText(s.text);
    if (FAILED(pgvParseTemplate(s.document, stored))) {
      std::fprintf(stderr, "the template was not read\n");
      std::exit(1);
    }
    stored->Remove();
    s.document->Service()->CreateDocument(&s.baseline);
    return s;
  }();
  return scene;
}

void StoreAndLoad(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(pgvSaveTemplate(s.document, L"big", nullptr));
}

void ParseAndWrite(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.baseline->ParseText(s.text);
    IKcString* written = nullptr;
    s.baseline->WriteToString(0, nullptr, &written);
    benchmark::DoNotOptimize(written);
    if (written) written->Release();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Scene& s = TheScene();
  if (FAILED(pgvSaveTemplate(s.document, L"big", nullptr))) {
    std::fprintf(stderr, "the template was not stored\n");
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("templates/5000_stored_loaded", StoreAndLoad, 1)->Unit(benchmark::kMillisecond);
    table.Add("templates/5000_parsed_written", ParseAndWrite, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv, {{"5,000-node template (aim < 2)", "templates/5000_stored_loaded", "templates/5000_parsed_written"}});
}
