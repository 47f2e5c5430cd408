// Shared by the benchmark programs: the C runtime baselines, and the table that prints
// each of our operations' time over its baseline's after the runs (below 1 means ours is
// faster); a benchmark registered several times counts with its fastest run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kxbench {

constexpr size_t kMixedSizes[] = {16, 24, 40, 64, 100, 128, 200, 256, 32, 48, 80, 12, 8, 160, 72, 500};
constexpr int kSizeCount = sizeof kMixedSizes / sizeof kMixedSizes[0];
constexpr int kBatch = 64;  // blocks alive at once in the mixed tests

// A batch of mixed sizes, freed in another order (evens, then odds).
inline void CrtMixed(benchmark::State& state) {
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(kMixedSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < kBatch; i += 2) std::free(blocks[i]);
    for (int i = 1; i < kBatch; i += 2) std::free(blocks[i]);
  }
}

// `count` blocks of mixed sizes, each freed: the baseline of a pool freed as a whole.
template <int count>
void CrtBlocksLife(benchmark::State& state) {
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) blocks[i] = std::malloc(kMixedSizes[i % kSizeCount]);
    benchmark::DoNotOptimize(blocks.data());
    for (void* b : blocks) std::free(b);
  }
}

// The heading of a ratio table whose two sides are measured in UNIT, then its rows: a
// label, our figure, the baseline's and their ratio. A label may name the ratio's aim as
// "(aim < 1.5)"; ./kx bench's closing table reads every such table of the output.
inline void PrintRatioHeading(const char* heading, const char* unit) {
  const std::string ours = std::string("ours ") + unit, baseline = std::string("baseline ") + unit;
  std::printf("\n%-38s %12s %12s %8s\n", heading, ours.c_str(), baseline.c_str(), "ratio");
}

inline void PrintRatioRow(const char* label, double ours, double baseline) {
  std::printf("%-38s %12.2f %12.2f %8.2f\n", label, ours, baseline, ours / baseline);
}

// One row of the ratio table: a label and the names of our run and the baseline's.
struct Pair {
  const char* label;
  const char* ours;
  const char* baseline;
};

class RatioTable {
 public:
  // Registers a benchmark doing `ops` operations per iteration.
  benchmark::internal::Benchmark* Add(const char* name, void (*fn)(benchmark::State&), double ops) {
    ops_[name] = ops;
    return benchmark::RegisterBenchmark(name, fn)->MinTime(0.4);
  }

  // Runs everything registered, then prints the table of the pairs.
  int Run(int argc, char** argv, std::initializer_list<Pair> pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter(ops_);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatioHeading("time per operation", "ns");
    std::vector<const char*> missing;
    for (const Pair& p : pairs) {
      auto ours = reporter.nsPerOp.find(p.ours);
      auto base = reporter.nsPerOp.find(p.baseline);
      if (ours == reporter.nsPerOp.end() || base == reporter.nsPerOp.end()) {
        missing.push_back(p.label);
        continue;
      }
      PrintRatioRow(p.label, ours->second, base->second);
    }
    // A side that failed or was filtered out leaves its pair without a ratio.
    if (!missing.empty()) std::printf("\n");
    for (const char* label : missing) std::printf("no ratio: %s\n", label);
    return 0;
  }

 private:
  // Keeps the time per operation of every run while the console shows them.
  class Reporter : public benchmark::ConsoleReporter {
   public:
    explicit Reporter(const std::map<std::string, double>& ops) : ops_(ops) {}
    std::map<std::string, double> nsPerOp;
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
        const std::string name = CleanName(run.benchmark_name());
        auto ops = ops_.find(name.substr(0, name.find("/threads:")));
        if (ops == ops_.end()) continue;
        const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
        const double perOp = ns / ops->second;
        auto [kept, first] = nsPerOp.emplace(name, perOp);
        if (!first && perOp < kept->second) kept->second = perOp;
      }
      ConsoleReporter::ReportRuns(runs);
    }

   private:
    const std::map<std::string, double>& ops_;
  };

  // The run's name without the options it carries (minimum time, iterations, repetitions,
  // real time).
  static std::string CleanName(const std::string& full) {
    std::string name;
    size_t start = 0;
    while (start <= full.size()) {
      size_t end = full.find('/', start);
      if (end == std::string::npos) end = full.size();
      const std::string part = full.substr(start, end - start);
      if (part.rfind("min_time:", 0) != 0 && part.rfind("iterations:", 0) != 0 && part.rfind("repeats:", 0) != 0 &&
          part != "real_time")
        name += (name.empty() ? "" : "/") + part;
      start = end + 1;
    }
    return name;
  }

  std::map<std::string, double> ops_;
};

// Runs our benchmark and its baseline five times each, the two taking turns, in
// milliseconds, and prints the ratio of each side's fastest run.
inline int RunAlternating(int argc, char** argv, const char* label, const char* ours, void (*oursFn)(benchmark::State&),
                          const char* baseline, void (*baselineFn)(benchmark::State&)) {
  RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add(ours, oursFn, 1)->Unit(benchmark::kMillisecond);
    table.Add(baseline, baselineFn, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv, {{label, ours, baseline}});
}

}  // namespace kxbench
