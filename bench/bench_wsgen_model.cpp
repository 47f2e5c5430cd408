// The web-service generator's object and function model of a library of 200 non-visual
// objects of 20 functions each (BuildNVOsInfo: the library's object and structure names, each
// class found, its scripts listed, each prototype judged, formatted and kept), against the
// run-time's prototype listing of the same classes (each class found, its scripts listed,
// each prototype and signature asked for and freed) (aim: under 2).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_model_library.h"
#include "bench_ratio.h"
#include "kxruntime/rt_meta.h"
#include "model/ws_model.h"

namespace {

constexpr int kObjects = 200;
constexpr int kFunctions = 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_wsgen_model: %s\n", what);
  std::exit(1);
}

struct Fixture : kxbench::ModelLibrary {
  std::vector<std::wstring> names;
};

std::wstring Name(int object) { return L"n_service_" + std::to_wstring(object); }

std::wstring Source(const std::wstring& name) {
  std::wstring text = L"forward\r\nglobal type " + name + L" from nonvisualobject\r\nend type\r\nend forward\r\n\r\n" +
                      L"global type " + name + L" from nonvisualobject\r\nend type\r\nglobal " + name + L" " + name +
                      L"\r\n\r\nforward prototypes\r\n";
  for (int f = 0; f < kFunctions; ++f)
    text += L"public function long of_function_" + std::to_wstring(f) + L" (long al_a, string as_b)\r\n";
  text += L"end prototypes\r\n\r\n";
  for (int f = 0; f < kFunctions; ++f)
    text += L"public function long of_function_" + std::to_wstring(f) +
            L" (long al_a, string as_b);return al_a\r\nend function\r\n\r\n";
  return text;
}

Fixture& Setup() {
  static Fixture f = [] {
    Fixture made;
    KCLIB lib = kxbench::OpenModelLibrary(made, L"bench-wsgen-model", Fail);
    for (int o = 0; o < kObjects; ++o) {
      made.names.push_back(Name(o));
      kxbench::PutModelEntry(lib, Name(o) + L".sru", Source(Name(o)), Fail);
      kxbench::PutModelEntry(lib, Name(o) + L".udo", L"", Fail);
    }
    kxbench::UseModelLibrary(made, lib);
    // The first build compiles every class into the session; both sides read them from there.
    NVOsInfo* model = BuildNVOsInfo(&made.context);
    if (!model || CountNVOs(model) != kObjects) Fail("the model does not hold every object");
    for (const NVOInfo& o : model->kxls[0].nvos)
      if (o.funcCount != kFunctions) Fail("an object lacks functions");
    FreeNVOsInfo(model);
    return made;
  }();
  return f;
}

// Ours: the model built and freed; its function count.
int Model(Fixture& f) {
  NVOsInfo* model = BuildNVOsInfo(&f.context);
  int functions = 0;
  for (const KXLInfo& l : model->kxls)
    for (const NVOInfo& o : l.nvos) functions += o.funcCount;
  FreeNVOsInfo(model);
  return functions;
}

// The baseline: the same classes' prototypes and signatures listed by the run-time.
int Listing(Fixture& f) {
  int functions = 0;
  for (const std::wstring& name : f.names) {
    const uint32_t handle = FindLibraryClass(f.session, f.library.c_str(), name.c_str());
    RtScriptList* scripts = RtListClassScripts(f.session, handle, 1 | RT_SCRIPTS_INHERITED, 1);
    for (uint32_t i = 0; scripts && i < scripts->count; ++i) {
      RtScriptPrototype* p = RtGetScriptPrototype(f.session, handle, scripts->scripts[i]);
      wchar_t* signature = RtScriptSource(f.session, handle, scripts->scripts[i]);
      if (p && signature) ++functions;
      if (signature) RtSessionFree(f.session, signature);
      if (p) RtSessionFree(f.session, p);
    }
    if (scripts) RtSessionFree(f.session, scripts);
  }
  return functions;
}

void Ours(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Model(f));
}

void Baseline(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Listing(f));
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides reach the same 4,000 functions.
  Fixture& f = Setup();
  if (Model(f) != kObjects * kFunctions || Listing(f) != kObjects * kFunctions) Fail("the sides see other functions");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("wsgen/model", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("wsgen/prototype_listing", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"model of 4,000 functions over the listing (aim < 2)", "wsgen/model", "wsgen/prototype_listing"}});
  DeleteFileW(f.library.c_str());
  return result;
}
