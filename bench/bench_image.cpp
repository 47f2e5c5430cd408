// Loading a compiled report from its binary object image against compiling its
// source: the generated 1 MB report of bench_compile, saved once as an image, then
// loaded (image to instance with its report object) and compiled (source to the
// same). The ratio is what a stored report costs to open next to its source.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"
#include "report_gen.h"

namespace {

struct Inputs {
  std::wstring source;
  std::vector<uint8_t> image;
};

const Inputs& Report() {
  static const Inputs inputs = [] {
    Inputs made;
    made.source = kxbench::GenerateReport();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(made.source.c_str(), error, nullptr, nullptr);
    if (!instance) {
      std::fprintf(stderr, "the generated report does not compile: %ls\n", error);
      std::exit(1);
    }
    uint32_t length = 0;
    void* bytes = gvObjectImageSave(instance, &length, 0);
    if (!bytes) {
      std::fprintf(stderr, "the generated report has no image\n");
      std::exit(1);
    }
    made.image.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
    KcPoolFree(instance->pool, bytes);
    gvDestroyInstance(instance);
    wchar_t refusal[256] = {};
    GVInstance* loaded = gvObjectImageLoad(made.image.data(), made.image.size(), nullptr, refusal, 256);
    if (!loaded) {
      std::fprintf(stderr, "the generated report's image does not load: %ls\n", refusal);
      std::exit(1);
    }
    gvDestroyInstance(loaded);
    std::printf("generated report: %zu characters of source, an image of %zu bytes\n", made.source.size(),
                made.image.size());
    return made;
  }();
  return inputs;
}

void Load(benchmark::State& state) {
  const Inputs& inputs = Report();
  for (auto _ : state) {
    GVInstance* instance = gvObjectImageLoad(inputs.image.data(), inputs.image.size(), nullptr, nullptr, 0);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    gvDestroyInstance(instance);
    state.ResumeTiming();
  }
}

void Compile(benchmark::State& state) {
  const Inputs& inputs = Report();
  for (auto _ : state) {
    GVInstance* instance = gvCompile(inputs.source.c_str(), nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    gvDestroyInstance(instance);
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Report();
  kxbench::RatioTable table;
  table.Add("image_1mb/load", Load, 1)->Unit(benchmark::kMillisecond);
  table.Add("image_1mb/compile", Compile, 1)->Unit(benchmark::kMillisecond);
  return table.Run(argc, argv, {{"1 MB report: image load over compile", "image_1mb/load", "image_1mb/compile"}});
}
