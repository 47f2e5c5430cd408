// Item reads through the semantic function table against the direct call of the
// report operation it forwards to, in the same run over the same report: slot 54
// (GetItemNumber) as a host calls it, through the table's function pointer, and
// gvGetItemValue on the report object. The ratio is what the table's handle check and
// dispatch cost a read (goal: under 1.15).
#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

// The factory the engine exports at ordinal 101.
extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();

namespace {

constexpr int32_t kRows = 10000;
constexpr int kPasses = 100;  // 1,000,000 reads an iteration
constexpr double kReads = static_cast<double>(kRows) * kPasses;

const wchar_t kReport[] =
    L"release 17;\n"
    L"gridvale(processing=0)\n"
    L"table(column=(type=number name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\")"
    L" retrieve=\"select a, b from t\")\n";

struct Report {
  GVInstance* instance = nullptr;
  IKX_GV_SemanticFunctions* table = nullptr;
};

const Report& TheReport() {
  static const Report report = [] {
    Report r;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    r.instance = gvCompile(kReport, error, nullptr, nullptr);
    if (!r.instance || !r.instance->report || !r.instance->report->InitData()) {
      std::fprintf(stderr, "the benchmark report does not compile: %ls\n", error);
      std::exit(1);
    }
    GVDataBuffer* primary = r.instance->rowData->primary;
    for (int32_t row = 0; row < kRows; ++row) {
      auto* a = static_cast<double*>(gvInstanceAlloc(r.instance, sizeof(double)));
      auto* b = static_cast<int32_t*>(gvInstanceAlloc(r.instance, sizeof(int32_t)));
      if (!a || !b || primary->SetItemRaw(row, 1, a) != 0 || primary->SetItemRaw(row, 2, b) != 0) {
        std::fprintf(stderr, "out of memory at row %ld\n", static_cast<long>(row));
        std::exit(1);
      }
      *a = static_cast<double>(row % 1000) * 0.5;
      *b = row;
    }
    r.table = CreateSemanticFunctions();
    if (!r.table) std::exit(1);
    std::printf("rows: %ld, reads an iteration: %.0f\n", static_cast<long>(primary->rowCount), kReads);
    return r;
  }();
  return report;
}

void ThroughSlot(benchmark::State& state) {
  const Report& r = TheReport();
  const IKX_GV_SemanticFunctionsVtbl* slots = r.table->lpVtbl;
  for (auto _ : state) {
    double sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
      for (int32_t row = 1; row <= kRows; ++row) {
        double value = 0;
        int32_t result = 0;
        slots->GetItemNumber(r.table, r.instance, row, 1, &value, 0, 0, &result);
        sum += value;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

void DirectCall(benchmark::State& state) {
  const Report& r = TheReport();
  GVGridvale* report = r.instance->report;
  for (auto _ : state) {
    double sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
      for (int32_t row = 1; row <= kRows; ++row) {
        double value = 0;
        benchmark::DoNotOptimize(gvGetItemValue(report, row, 1, &value, 2, 0, 0));
        sum += value;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  TheReport();
  kxbench::RatioTable table;
  // Five runs a side, interleaved; each side counts with its fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("item_reads_1m/slot_54", ThroughSlot, kReads)->Unit(benchmark::kMillisecond);
    table.Add("item_reads_1m/direct", DirectCall, kReads)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"item read: slot 54 over the direct call (aim < 1.15)", "item_reads_1m/slot_54", "item_reads_1m/direct"}});
}
