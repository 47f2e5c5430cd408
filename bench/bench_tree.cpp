// The layout pass of a type-1 tree report of 100,000 rows in three group levels against
// the same report without its tree( section, in the same run: each pass builds the
// tree's nodes afresh (as the first --layout does) and places every row. The ratio is
// what the tree costs the pass (goal: under 1.5).
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/deps.h"
#include "kxcommon/kc_base.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/table_data.h"
#include "styles/tree.h"

namespace {

constexpr int kRows = 100000;

std::wstring ReportSource(bool tree) {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
      L"header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\") "
      L"column=(type=long name=c dbname=\"c\") column=(type=long name=n dbname=\"n\") retrieve=\"select * from t\")\r\n"
      L"group(level=1 header.height=12 trailer.height=0 by=(\"a\"))\r\n"
      L"group(level=2 header.height=12 trailer.height=0 by=(\"b\"))\r\n"
      L"group(level=3 header.height=12 trailer.height=0 by=(\"c\"))\r\n"
      L"column(band=detail id=4 x=\"1\" y=\"1\" height=\"18\" width=\"60\" name=n)\r\ndata(";
  text.reserve(static_cast<size_t>(kRows) * 24);
  for (int row = 0; row < kRows; ++row)
    text += std::to_wstring(row / 10000) + L" " + std::to_wstring(row / 1000) + L" " + std::to_wstring(row / 100) +
            L" " + std::to_wstring(row) + L" ";
  text += L")\r\n";
  if (tree) text += L"tree(type=1 defaultexpandtolevel=4 indent=16)\r\n";
  return text;
}

GVInstance* Make(bool tree) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(ReportSource(tree).c_str(), error, nullptr, nullptr);
  if (!instance || !instance->report) {
    std::fprintf(stderr, "the report does not compile: %ls\n", error);
    std::exit(1);
  }
  instance->report->InitData();
  gvExprDependsAddReport(instance);
  gvRecalcAndRegroup(instance);
  return instance;
}

GVInstance* TreeReport() {
  static GVInstance* instance = Make(true);
  return instance;
}

GVInstance* PlainReport() {
  static GVInstance* instance = Make(false);
  return instance;
}

void LayoutTree(benchmark::State& state) {
  GVInstance* instance = TreeReport();
  for (auto _ : state) {
    gvReportTree(instance->report)->Reset();
    benchmark::DoNotOptimize(gvRunLayout(instance->report, nullptr, 1));
  }
}

void LayoutPlain(benchmark::State& state) {
  GVInstance* instance = PlainReport();
  for (auto _ : state) benchmark::DoNotOptimize(gvRunLayout(instance->report, nullptr, 1));
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  // Both passes must place the rows alike before their times mean anything.
  gvRunLayout(TreeReport()->report, nullptr, 1);
  gvRunLayout(PlainReport()->report, nullptr, 1);
  const GVLayoutState* tree = gvLayoutState(TreeReport());
  const GVLayoutState* plain = gvLayoutState(PlainReport());
  if (!tree || !plain || tree->totalHeight != plain->totalHeight ||
      gvReportTree(TreeReport()->report)->RowCount() != kRows) {
    std::fprintf(stderr, "the tree's layout differs from the plain report's\n");
    return 1;
  }
  kxbench::RatioTable table;
  // Each side five times, alternating; the table keeps each side's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("layout_100k/tree", LayoutTree, kRows)->Unit(benchmark::kMillisecond);
    table.Add("layout_100k/plain", LayoutPlain, kRows)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv, {{"layout of a 3-level tree (aim < 1.5)", "layout_100k/tree", "layout_100k/plain"}});
}
