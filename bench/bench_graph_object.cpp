// A report's graph object built over 100,000 rows in 50 categories (one sum a category)
// against a std::map summing the same values in the same run: the graph evaluates its
// category and values expressions for every row, groups the rows and evaluates the
// aggregate over each group, where the baseline reads the values straight from arrays
// (goal: under 3).
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "report_rows.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "gobs/graph_requests.h"
#include "graph/graph_handles.h"
#include "kxcommon/kc_base.h"
#include "model/gridvale.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCategories = 50;

int Category(int row) { return (row * 7919) % kCategories; }
double Amount(int row) { return (row % 97) * 0.5; }

std::wstring ReportSource() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nsummary(height=220)\r\ndetail(height=0)\r\n"
      L"table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount dbname=\"amount\"))\r\n"
      L"graph(band=summary name=g x=\"0\" y=\"0\" height=\"200\" width=\"300\" graphtype=\"2\" category=\"dept\" "
      L"values=\"sum(amount for graph)\")\r\ndata(";
  text.reserve(static_cast<size_t>(kRows) * 16);
  wchar_t row[64];
  for (int r = 0; r < kRows; ++r) {
    swprintf(row, 64, L"\"c%02d\" %g ", Category(r), Amount(r));
    text += row;
  }
  text += L")\r\n";
  return text;
}

GVInstance* Report() {
  static GVInstance* instance = CompileRetainedReportOrExit(ReportSource());
  return instance;
}

GVGobRecord* GraphObject() { return Report()->summaryBand ? Report()->summaryBand->firstGob : nullptr; }

// One build from the rows: the kept graph is freed first, so that every run builds.
BGRGRAPH* Build() {
  const GVGraphGobRequests& graphs = gvGraphGobRequests();
  graphs.freeGraphs(Report(), GraphObject());
  return static_cast<BGRGRAPH*>(graphs.build(Report(), GraphObject(), 300, 200, nullptr));
}

struct Arrays {
  std::vector<std::wstring> categories;
  std::vector<double> amounts;
};

const Arrays& Values() {
  static Arrays arrays = [] {
    Arrays a;
    wchar_t key[16];
    for (int r = 0; r < kRows; ++r) {
      swprintf(key, 16, L"c%02d", Category(r));
      a.categories.push_back(key);
      a.amounts.push_back(Amount(r));
    }
    return a;
  }();
  return arrays;
}

void Graph(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Build());
}

// The same sums by an ordered map of category to total.
void Map(benchmark::State& state) {
  const Arrays& a = Values();
  for (auto _ : state) {
    std::map<std::wstring, double> sums;
    for (int r = 0; r < kRows; ++r) sums[a.categories[r]] += a.amounts[r];
    benchmark::DoNotOptimize(sums.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  // The graph must hold what the map holds before the times mean anything.
  BGRGRAPH* graph = GraphObject() && GraphObject()->kind == GV_GOB_GRAPH ? Build() : nullptr;
  if (!graph || bgrCategoryCount(graph) != kCategories) {
    std::fprintf(stderr, "the graph does not hold %d categories\n", kCategories);
    return 1;
  }
  kxbench::RatioTable table;
  // Each side five times, alternating; the table keeps each side's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("graph_object_100k/engine", Graph, kRows)->Unit(benchmark::kMillisecond);
    table.Add("graph_object_100k/map", Map, kRows)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"graph object over 100,000 rows (aim < 3)", "graph_object_100k/engine", "graph_object_100k/map"}});
}
