// The crosstab computation of a report of 200,000 rows with 1,000 row keys and 50 column
// values (one sum a cell) against a std::unordered_map aggregation of the same values in
// the same run: the crosstab evaluates its key and value expressions for every row, sorts
// its keys and fills every cell, where the baseline reads the values straight from arrays
// (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_ratio.h"
#include "report_rows.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "expr/syntax_context.h"
#include "model/gridvale.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_source.h"

namespace {

constexpr int kRows = 200000;
constexpr int kRowKeys = 1000;
constexpr int kColumnValues = 50;

int RowKey(int row) { return (row * 7919) % kRowKeys; }
int ColumnValue(int row) { return 2000 + (row / 7) % kColumnValues; }
double Amount(int row) { return (row % 97) * 0.5; }

std::wstring ReportSource() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=0 processing=4)\r\n"
      L"header(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
      L"table(column=(type=char(10) name=region dbname=\"region\") column=(type=long name=year dbname=\"year\") "
      L"column=(type=number name=amount dbname=\"amount\"))\r\n"
      L"crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
      L"crosstabonly=yes)\r\ndata(";
  text.reserve(static_cast<size_t>(kRows) * 24);
  wchar_t row[64];
  for (int r = 0; r < kRows; ++r) {
    swprintf(row, 64, L"\"r%04d\" %d %g ", RowKey(r), ColumnValue(r), Amount(r));
    text += row;
  }
  text += L")\r\n";
  return text;
}

GVInstance* Report() {
  static GVInstance* instance = CompileRetainedReportOrExit(ReportSource());
  return instance;
}

struct Arrays {
  std::vector<std::wstring> keys;
  std::vector<int> columns;
  std::vector<double> amounts;
};

const Arrays& Values() {
  static Arrays arrays = [] {
    Arrays a;
    wchar_t key[16];
    for (int r = 0; r < kRows; ++r) {
      swprintf(key, 16, L"r%04d", RowKey(r));
      a.keys.push_back(key);
      a.columns.push_back(ColumnValue(r));
      a.amounts.push_back(Amount(r));
    }
    return a;
  }();
  return arrays;
}

void Crosstab(benchmark::State& state) {
  GVInstance* instance = Report();
  for (auto _ : state) {
    std::unique_ptr<GVCrosstabBuild> build;
    benchmark::DoNotOptimize(gvCrosstabComputeRows(instance, &build).computed);
  }
}

// The same cells by a hash map of row key to 50 sums.
void Map(benchmark::State& state) {
  const Arrays& a = Values();
  for (auto _ : state) {
    std::unordered_map<std::wstring, std::vector<double>> cells;
    for (int r = 0; r < kRows; ++r) {
      std::vector<double>& row = cells[a.keys[r]];
      if (row.empty()) row.assign(kColumnValues, 0.0);
      row[a.columns[r] - 2000] += a.amounts[r];
    }
    benchmark::DoNotOptimize(cells.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  // The crosstab must hold what the map holds before the times mean anything.
  std::unique_ptr<GVCrosstabBuild> build;
  if (!gvCrosstabComputeRows(Report(), &build).computed || !build || build->RowCount() != kRowKeys ||
      build->GroupCount() != kColumnValues) {
    std::fprintf(stderr, "the crosstab does not hold %d rows and %d column values\n", kRowKeys, kColumnValues);
    return 1;
  }
  kxbench::RatioTable table;
  // Each side five times, alternating; the table keeps each side's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("crosstab_200k/engine", Crosstab, kRows)->Unit(benchmark::kMillisecond);
    table.Add("crosstab_200k/unordered_map", Map, kRows)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"crosstab of 200,000 rows (aim < 2)", "crosstab_200k/engine", "crosstab_200k/unordered_map"}});
}
