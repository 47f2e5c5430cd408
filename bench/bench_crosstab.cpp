// The crosstab computation of a report of 200,000 rows with 1,000 row keys and 50 column
// values (one sum a cell) against the same table made by std::unordered_map aggregation in
// the same run. The crosstab reads its key and value expressions for every row of the
// report, finds its distinct column values and row keys, sorts them and fills every cell.
// The baseline reads the same values straight from arrays, finds the distinct column values
// (a map of value to index) and row keys (a map of key to its sums), sorts both and lays the
// cells out in their order, each with a sum and whether a row gave it one; the two tables
// are compared cell by cell before the runs (goal: under 2).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <algorithm>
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

// The crosstab as the baseline makes it: its rows' keys, the column values in order, and the
// cell of row k and column value c at k * columns + c.
struct Table {
  std::vector<std::wstring> rowKeys;
  std::vector<int> columnValues;
  std::vector<double> sums;
  std::vector<uint8_t> present;
};

// The sums of one row key by column value index, as the values are met.
struct RowSums {
  std::vector<double> sums;
  std::vector<uint8_t> present;
};

Table MapTable(const Arrays& a) {
  std::unordered_map<int, int> columnIndex;
  std::unordered_map<std::wstring, RowSums> rows;
  for (int r = 0; r < kRows; ++r) {
    const size_t column = columnIndex.try_emplace(a.columns[r], static_cast<int>(columnIndex.size())).first->second;
    RowSums& row = rows[a.keys[r]];
    if (row.sums.size() <= column) {
      row.sums.resize(column + 1);
      row.present.resize(column + 1);
    }
    row.sums[column] += a.amounts[r];
    row.present[column] = 1;
  }
  std::vector<std::pair<int, int>> columns(columnIndex.begin(), columnIndex.end());
  std::sort(columns.begin(), columns.end());
  std::vector<const std::pair<const std::wstring, RowSums>*> keys;
  keys.reserve(rows.size());
  for (const auto& row : rows) keys.push_back(&row);
  std::sort(keys.begin(), keys.end(), [](const auto* x, const auto* y) { return x->first < y->first; });
  // The crosstab's rows: a row key comes in the order of the first column value it has a
  // cell of, then of the keys.
  const size_t width = columns.size();
  std::vector<size_t> order;
  order.reserve(keys.size());
  std::vector<uint8_t> placed(keys.size(), 0);
  for (size_t c = 0; c < width; ++c) {
    const size_t from = static_cast<size_t>(columns[c].second);
    for (size_t k = 0; k < keys.size(); ++k) {
      const RowSums& row = keys[k]->second;
      if (!placed[k] && from < row.present.size() && row.present[from]) {
        placed[k] = 1;
        order.push_back(k);
      }
    }
  }
  Table table;
  table.sums.assign(order.size() * width, 0.0);
  table.present.assign(order.size() * width, 0);
  for (const auto& column : columns) table.columnValues.push_back(column.first);
  for (size_t at = 0; at < order.size(); ++at) {
    table.rowKeys.push_back(keys[order[at]]->first);
    const RowSums& row = keys[order[at]]->second;
    for (size_t c = 0; c < width; ++c) {
      const size_t from = static_cast<size_t>(columns[c].second);
      if (from < row.sums.size() && row.present[from]) {
        table.sums[at * width + c] = row.sums[from];
        table.present[at * width + c] = 1;
      }
    }
  }
  return table;
}

void Map(benchmark::State& state) {
  const Arrays& a = Values();
  for (auto _ : state) {
    Table table = MapTable(a);
    benchmark::DoNotOptimize(table.sums.data());
  }
}

// The crosstab holds the baseline's table: its rows the row keys in order, its column groups
// the column values in order, and every cell the sum, or null where no row gave one.
bool SameTable(const GVCrosstabBuild& build, const Table& table) {
  const std::vector<GVCrosstabColumn>& columns = build.Columns();
  const size_t width = table.columnValues.size();
  if (static_cast<size_t>(build.RowCount()) != table.rowKeys.size() || columns.size() != width + 1 ||
      !columns[0].rowColumn)
    return false;
  for (size_t k = 0; k < table.rowKeys.size(); ++k)
    if (columns[0].cells[k].text != table.rowKeys[k]) return false;
  for (size_t c = 0; c < width; ++c) {
    const GVCrosstabColumn& column = columns[c + 1];
    if (column.headers.size() != 1 || column.headers[0] != std::to_wstring(table.columnValues[c])) return false;
    for (size_t k = 0; k < table.rowKeys.size(); ++k) {
      const GVCrosstabValue& cell = column.cells[k];
      const bool present = table.present[k * width + c] != 0;
      if (present ? cell.kind != GVCrosstabValue::Number || cell.number != table.sums[k * width + c]
                  : cell.kind != GVCrosstabValue::Null)
        return false;
    }
  }
  return true;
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
  if (!SameTable(*build, MapTable(Values()))) {
    std::fprintf(stderr, "the crosstab does not hold the baseline's cells\n");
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
