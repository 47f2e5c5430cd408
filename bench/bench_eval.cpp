// The expression evaluator over a million rows, against plain C++ loops reading the
// same row records in the same run: a computed field (a * 2 + b) evaluated row by
// row, and SUM(a FOR ALL) computed by the aggregate engine's list evaluation. The
// ratios are what walking the trees and the typed dispatch cost over the bare
// arithmetic (goals: under 5 for the computed field, under 2 for SUM).
#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/agg.h"
#include "expr/eval.h"
#include "core/gob_record.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kRows = 1000000;

const wchar_t kReport[] =
    L"release 17;\n"
    L"gridvale(processing=0)\n"
    L"table(column=(type=number name=a dbname=\"t.a\") column=(type=number name=b dbname=\"t.b\")"
    L" retrieve=\"select a, b from t\")\n"
    L"compute(band=detail expression=\"a * 2 + b\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=c_field)\n";

// One report with a million rows of two number columns, made once.
struct Rows {
  GVInstance* instance = nullptr;
  GVDataBuffer* primary = nullptr;
  GVExprNode* field = nullptr;  // the computed field's expression
  GVExprNode* sum = nullptr;    // SUM(a FOR ALL), bound into the report-wide list
};

double* newNumber(GVInstance* instance, double value) {
  auto* block = static_cast<double*>(gvInstanceAlloc(instance, sizeof(double)));
  if (block) *block = value;
  return block;
}

const Rows& TheRows() {
  static const Rows rows = [] {
    Rows r;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    r.instance = gvCompile(kReport, error, nullptr, nullptr);
    if (!r.instance || !r.instance->report || !r.instance->report->InitData()) {
      std::fprintf(stderr, "the benchmark report does not compile: %ls\n", error);
      std::exit(1);
    }
    r.primary = r.instance->rowData->primary;
    for (int32_t row = 0; row < kRows; ++row) {
      const double a = static_cast<double>(row % 1000) * 0.5;
      const double b = static_cast<double>(row % 7) - 3.0;
      if (r.primary->SetItemRaw(row, 1, newNumber(r.instance, a)) != 0 ||
          r.primary->SetItemRaw(row, 2, newNumber(r.instance, b)) != 0) {
        std::fprintf(stderr, "out of memory at row %ld\n", static_cast<long>(row));
        std::exit(1);
      }
    }
    GVGobRecord* gob = r.instance->report->FindObjectByName(L"c_field");
    r.field = gob ? reinterpret_cast<GVComputeGobRecord*>(gob)->expression : nullptr;
    r.sum = gvExprCompile(r.instance, L"sum(a for all)", GV_ATTR_ANY, 0);
    if (!r.field || !r.sum || gvExprBindAggregates(r.instance, &r.sum) != 1) {
      std::fprintf(stderr, "the benchmark expressions do not compile\n");
      std::exit(1);
    }
    std::printf("rows: %ld\n", static_cast<long>(r.primary->rowCount));
    return r;
  }();
  return rows;
}

double Slot(void** row, int column) { return *static_cast<const double*>(row[column]); }

void FieldEngine(benchmark::State& state) {
  const Rows& r = TheRows();
  GVEvalContext context;
  gvEvalContextInit(&context, r.instance, 0, GV_EVAL_PRIMARY);
  for (auto _ : state) {
    double total = 0;
    for (int32_t row = 0; row < kRows; ++row) {
      context.row = row;
      total += gvEvalNumber(r.field, &context);
    }
    benchmark::DoNotOptimize(total);
  }
}

void FieldLoop(benchmark::State& state) {
  const Rows& r = TheRows();
  for (auto _ : state) {
    double total = 0;
    for (int32_t row = 0; row < kRows; ++row) {
      void** record = r.primary->RowAt(row);
      total += Slot(record, 1) * 2 + Slot(record, 2);
    }
    benchmark::DoNotOptimize(total);
  }
}

void SumEngine(benchmark::State& state) {
  const Rows& r = TheRows();
  GVEvalContext context;
  gvEvalContextInit(&context, r.instance, 0, GV_EVAL_PRIMARY);
  for (auto _ : state) {
    gvRecalcAllAggregates(r.instance);
    benchmark::DoNotOptimize(gvEvalNumber(r.sum, &context));
  }
}

void SumLoop(benchmark::State& state) {
  const Rows& r = TheRows();
  for (auto _ : state) {
    double total = 0;
    for (int32_t row = 0; row < kRows; ++row) {
      void** record = r.primary->RowAt(row);
      if (record && record[1]) total += Slot(record, 1);
    }
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  const Rows& r = TheRows();
  // Both roads must compute the same values before their times mean anything.
  GVEvalContext context;
  gvEvalContextInit(&context, r.instance, 12345, GV_EVAL_PRIMARY);
  void** record = r.primary->RowAt(12345);
  if (gvEvalNumber(r.field, &context) != Slot(record, 1) * 2 + Slot(record, 2)) {
    std::fprintf(stderr, "the computed field differs from the loop\n");
    return 1;
  }
  gvRecalcAllAggregates(r.instance);
  double sum = 0;
  for (int32_t row = 0; row < kRows; ++row) sum += Slot(r.primary->RowAt(row), 1);
  if (gvEvalNumber(r.sum, &context) != sum) {
    std::fprintf(stderr, "SUM differs from the loop\n");
    return 1;
  }
  kxbench::RatioTable table;
  table.Add("eval_1m/computed_field", FieldEngine, kRows)->Unit(benchmark::kMillisecond);
  table.Add("eval_1m/computed_field_loop", FieldLoop, kRows)->Unit(benchmark::kMillisecond);
  table.Add("eval_1m/sum", SumEngine, kRows)->Unit(benchmark::kMillisecond);
  table.Add("eval_1m/sum_loop", SumLoop, kRows)->Unit(benchmark::kMillisecond);
  return table.Run(argc, argv,
                   {{"computed field a*2+b (aim < 5)", "eval_1m/computed_field", "eval_1m/computed_field_loop"},
                    {"SUM(a FOR ALL) (aim < 2)", "eval_1m/sum", "eval_1m/sum_loop"}});
}
