// The XML export against a plain loop over the same values: a 100,000-row, 8-column
// report exported through its default template as XML text, against a loop that writes
// the same values as escaped XML elements into a buffer (goal: under 2).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "model/output_facade.h"
#include "expr/syntax_context.h"
#include "report_rows.h"
#include "rowstore/item_access.h"

namespace {

// Times the XML export of a generated report against a plain loop that wraps the same item texts
// in escaped elements, and reports the ratio of the two. The report is compiled once and shared:
// the export renders from it, while the loop walks a vector of display texts read from it. main
// fills both before the first timed run, so neither compiling nor reading items falls inside a
// measurement. Each iteration releases the text it made.
constexpr int kRows = 100000;
constexpr int kColumns = 8;

std::wstring ExportReport() { return GridReportSource(kRows, kColumns, false); }

GVInstance* Report() {
  static GVInstance* instance = CompileReportOrExit(ExportReport(), "export");
  return instance;
}

// The values as the report shows them, read once.
const std::vector<std::wstring>& Values() {
  // One entry per item in row order, 800,000 in all: row r, column c (both from 1) is at (r - 1) *
  // 8 + c - 1. EscapeLoop relies on this order to find the column from the index alone.
  static const std::vector<std::wstring> values = ItemTexts(Report(), kRows, kColumns);
  return values;
}

void ExportXml(benchmark::State& state) {
  GVInstance* instance = Report();
  GVGridvaleRenderer* facade = gvRendererOf(instance->report);
  for (auto _ : state) {
    wchar_t* text = nullptr;
    uint32_t length = 0, capacity = 0;
    facade->GenerateXML(instance->pool, nullptr, &text, &length, &capacity);
    // The floor is 100 characters a row, 10,000,000 in all, so an export that fails or stops early
    // shows up as an error and not as a fast run.
    if (length < static_cast<uint32_t>(kRows) * 100) state.SkipWithError("the export wrote too little");
    benchmark::DoNotOptimize(text);
    if (text) KcPoolFree(instance->pool, text);
  }
}

void EscapeLoop(benchmark::State& state) {
  const std::vector<std::wstring>& values = Values();
  // The tags are built ahead of the timed loop, which then measures only appending and escaping.
  std::vector<std::wstring> open, close;
  for (int c = 1; c <= kColumns; ++c) {
    open.push_back(L"<c" + std::to_wstring(c) + L">");
    close.push_back(L"</c" + std::to_wstring(c) + L">");
  }
  for (auto _ : state) {
    GVTextBuffer out = {};
    KcTextBufAppend(&out, L"<data>", 6);
    for (size_t v = 0; v < values.size(); ++v) {
      // With 8 columns, v = 8 gives c = 0 and opens the second row, and v = 15 gives c = 7 and
      // closes it.
      const size_t c = v % kColumns;
      if (c == 0) KcTextBufAppend(&out, L"<data_row>", 10);
      KcTextBufAppend(&out, open[c].c_str(), static_cast<int>(open[c].size()));
      for (wchar_t ch : values[v]) {
        switch (ch) {
          case L'&':
            KcTextBufAppend(&out, L"&amp;", 5);
            break;
          case L'<':
            KcTextBufAppend(&out, L"&lt;", 4);
            break;
          case L'>':
            KcTextBufAppend(&out, L"&gt;", 4);
            break;
          default:
            KcTextBufAppendChar(&out, ch);
            break;
        }
      }
      KcTextBufAppend(&out, close[c].c_str(), static_cast<int>(close[c].size()));
      if (c == kColumns - 1) KcTextBufAppend(&out, L"</data_row>", 11);
    }
    KcTextBufAppend(&out, L"</data>", 7);
    benchmark::DoNotOptimize(out.text);
    KcTextBufFree(&out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Values();
  std::printf("export: %d rows x %d columns\n", kRows, kColumns);
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("xml/export_100000x8", ExportXml, 1)->Unit(benchmark::kMillisecond);
    table.Add("xml/escape_loop_100000x8", EscapeLoop, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"100,000x8 XML export over escaping its values (aim < 2)", "xml/export_100000x8", "xml/escape_loop_100000x8"}});
}
