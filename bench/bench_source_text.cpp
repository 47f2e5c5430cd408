// Writing a report's source from the painter against the engine writing its own, in the
// same run: a report of 4 bands and 500 controls (texts, columns, computes, lines,
// rectangles) is loaded onto an 800x600 canvas once; ours writes the source text from the
// canvas and the painter's records, the baseline asks the engine, which already holds the
// compiled report, for "gridvale.syntax". The ratio is what the section writers cost over
// the engine's own writer (goal: under 2.5). In the same run the XML document of the same
// report is written against its text form (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_painter.h"
#include "bench_ratio.h"
#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

constexpr int kControls = 500;

std::wstring Report() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
      L"header(height=120)\r\ndetail(height=200)\r\nsummary(height=100)\r\nfooter(height=60)\r\n"
      L"table(column=(type=long name=emp_id dbname=\"employee.emp_id\") "
      L"column=(type=char(40) name=last_name dbname=\"employee.last_name\") "
      L"retrieve=\"select emp_id, last_name from employee\")\r\n";
  const wchar_t* bands[] = {L"header", L"detail", L"summary", L"footer"};
  for (int i = 0; i < kControls; ++i) {
    const wchar_t* band = bands[i % 4];
    const int x = 4 + (i / 20) * 31, y = 2 + (i / 4 % 5) * 11;
    const std::wstring n = std::to_wstring(i), xs = std::to_wstring(x), ys = std::to_wstring(y);
    const std::wstring place = L" x=\"" + xs + L"\" y=\"" + ys + L"\" height=\"10\" width=\"30\"";
    if (i == 1 || i == 5) {
      text += L"column(band=detail id=" + std::to_wstring(i == 1 ? 1 : 2) + place + L" name=" +
              (i == 1 ? L"emp_id" : L"last_name") + L")\r\n";
    } else if (i % 10 == 3) {
      text += L"compute(band=" + std::wstring(band) + L" expression=\"emp_id*" + n + L"\"" + place + L" name=c_" + n +
              L" font.face=\"Arial\" font.height=\"-8\")\r\n";
    } else if (i % 10 == 7) {
      text += L"line(band=" + std::wstring(band) + L" x1=\"" + xs + L"\" y1=\"" + ys + L"\" x2=\"" +
              std::to_wstring(x + 30) + L"\" y2=\"" + ys + L"\" name=l_" + n + L")\r\n";
    } else if (i % 10 == 9) {
      text += L"rectangle(band=" + std::wstring(band) + place + L" name=r_" + n +
              L" brush.color=\"15790320\" brush.hatch=\"6\")\r\n";
    } else {
      text += L"text(band=" + std::wstring(band) + L" text=\"Label ~\"" + n + L"~\"\"" + place + L" name=t_" + n +
              L" font.face=\"Arial\" font.height=\"-8\" tag=\"C:\\PROGRA~~1\\" + n + L"\")\r\n";
    }
  }
  return text;
}

struct Scene {
  GvPainterContext context{};
  HWND parent = nullptr;
  GveObject* compiled = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    MakePainterCanvas(&s.context, &s.parent);
    const std::wstring source = Report();
    if (pgvReloadReport(&s.context, source.c_str(), GV_RELOAD_SYNTAX) != 0) {
      std::fprintf(stderr, "the report was not loaded\n");
      std::exit(1);
    }
    s.compiled = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    if (!s.compiled) {
      std::fprintf(stderr, "the report did not compile\n");
      std::exit(1);
    }
    return s;
  }();
  return scene;
}

void WriteSource(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    wchar_t* text = nullptr;
    if (pgvPrepareSource(&s.context, &text) <= 0) state.SkipWithError("not written");
    benchmark::DoNotOptimize(text);
    KcPoolFree(s.context.pool, text);
  }
}

void WriteXml(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    wchar_t* text = nullptr;
    if (pgvWriteXmlSource(&s.context, &text) <= 0) state.SkipWithError("not written");
    benchmark::DoNotOptimize(text);
    KcPoolFree(s.context.pool, text);
  }
}

void EngineSyntax(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    wchar_t* text = GveDescribe(s.compiled, L"gridvale.syntax");
    if (!text) state.SkipWithError("no syntax");
    benchmark::DoNotOptimize(text);
    GveFreeString(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  TheScene();
  // The three take turns, five runs each; each ratio takes each side's fastest run.
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("WriteSource", WriteSource, 1)->Unit(benchmark::kMillisecond);
    table.Add("EngineSyntax", EngineSyntax, 1)->Unit(benchmark::kMillisecond);
    table.Add("WriteXml", WriteXml, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"source of 500 controls (aim < 2.5)", "WriteSource", "EngineSyntax"},
                    {"XML document of 500 controls (aim < 2)", "WriteXml", "WriteSource"}});
}
