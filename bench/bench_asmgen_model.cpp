// The assembly generator's used-type computation and object list text over a model of 500
// non-visual objects (four functions each, two of them naming other objects and structures)
// and 50 structures (their fields walked by the closure), every function
// selected (ComputeUsedTypes, with the structures' closure read from the session, then
// BuildObjectListText), against building that model (BuildNVOsInfo with its pruning)
// (aim: under 0.5).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_model_library.h"
#include "bench_ratio.h"
#include "model/as_model.h"
#include "settings/as_settings.h"

namespace {

constexpr int kObjects = 500;
constexpr int kStructures = 50;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_asmgen_model: %s\n", what);
  std::exit(1);
}

struct Fixture : kxbench::ModelLibrary {};

std::wstring Padded(int i) {
  wchar_t text[8];
  swprintf(text, 8, L"%03d", i);
  return text;
}
// Names sort as their numbers: an object names only objects before it, which the session has
// compiled when it compiles the object.
std::wstring Object(int i) { return L"n_part_" + Padded((i + kObjects) % kObjects); }
std::wstring Structure(int i) { return L"s_rec_" + Padded(i % kStructures); }

std::wstring ObjectSource(int i) {
  const std::wstring name = Object(i);
  const std::wstring functions[] = {
      L"public function long of_count (long al_a, string as_b)",
      L"public function string of_text ()",
      L"public function " + Structure(i) + L" of_record (" + Object(i > 0 ? i - 1 : 0) + L" ao_prior)",
      L"public subroutine of_take (" + Structure(i + 7) + L" astr_r, " + Object(i > 2 ? i - 3 : 0) + L" ao_other)",
  };
  const std::wstring bodies[] = {L"return al_a", L"return \"\"", L"" + Structure(i) + L" lstr_r\r\nreturn lstr_r",
                                 L"return"};
  std::wstring text = L"forward\r\nglobal type " + name + L" from nonvisualobject\r\nend type\r\nend forward\r\n\r\n" +
                      L"global type " + name + L" from nonvisualobject\r\nend type\r\nglobal " + name + L" " + name +
                      L"\r\n\r\nforward prototypes\r\n";
  for (const std::wstring& f : functions) text += f + L"\r\n";
  text += L"end prototypes\r\n\r\n";
  for (int f = 0; f < 4; ++f)
    text += functions[f] + L";" + bodies[f] + L"\r\n" + (f == 3 ? L"end subroutine" : L"end function") + L"\r\n\r\n";
  return text;
}

std::wstring StructureSource(int i) {
  return L"global type " + Structure(i) + L" from structure\r\n\tlong l_id\r\n\tstring s_name\r\n\tdecimal dc_total" +
         L"\r\nend type\r\n";
}

void SelectAll(NVOsInfo* model) {
  for (KXLInfo& l : model->kxls)
    for (NVOInfo& o : l.nvos)
      for (FuncInfo& f : o.funcs) f.selected = 1;
}

Fixture& Setup() {
  static Fixture f = [] {
    Fixture made;
    KCLIB lib = kxbench::OpenModelLibrary(made, L"bench-asmgen-model", Fail);
    for (int s = 0; s < kStructures; ++s) {
      kxbench::PutModelEntry(lib, Structure(s) + L".srs", StructureSource(s), Fail);
      kxbench::PutModelEntry(lib, Structure(s) + L".str", L"", Fail);
    }
    for (int o = 0; o < kObjects; ++o) {
      kxbench::PutModelEntry(lib, Object(o) + L".sru", ObjectSource(o), Fail);
      kxbench::PutModelEntry(lib, Object(o) + L".udo", L"", Fail);
    }
    kxbench::UseModelLibrary(made, lib);
    // The first build compiles every class into the session; both sides read them from there.
    NVOsInfo* model = BuildNVOsInfo(&made.context);
    PruneNVOsInfo(model);
    if (!model || CountNVOs(model) != kObjects) Fail("the model does not hold every object");
    if (model->kxls[0].structureNames.size() != kStructures) Fail("the model does not hold every structure");
    for (const NVOInfo& o : model->kxls[0].nvos)
      if (o.funcCount != 4) Fail("an object lacks functions");
    FreeNVOsInfo(model);
    return made;
  }();
  return f;
}

// The model, as the settings record makes it: built and pruned.
int Build(Fixture& f) {
  NVOsInfo* model = BuildNVOsInfo(&f.context);
  PruneNVOsInfo(model);
  const int objects = CountNVOs(model);
  FreeNVOsInfo(model);
  return objects;
}

// Ours: over a built model with every function selected, the used types and the object list
// text; the text's length.
size_t UsedTypesAndList(NVOAssSettings& settings) {
  settings.HasAnySelection();
  CKX_String text(L"");
  settings.BuildObjectListText(&text);
  return TextOf(text).size();
}

NVOAssSettings& Settings(Fixture& f) {
  static NVOAssSettings settings;
  if (!settings.nvoInfo) {
    settings.context = &f.context;
    NVOsInfo* model = BuildNVOsInfo(&f.context);
    PruneNVOsInfo(model);
    SelectAll(model);
    settings.SetModel(model);
  }
  return settings;
}

void Ours(benchmark::State& state) {
  NVOAssSettings& settings = Settings(Setup());
  for (auto _ : state) benchmark::DoNotOptimize(UsedTypesAndList(settings));
}

void Baseline(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Build(f));
}

}  // namespace

int main(int argc, char** argv) {
  Fixture& f = Setup();
  NVOAssSettings& settings = Settings(f);
  // Every object is in use, and every structure is named by some function.
  if (UsedTypesAndList(settings) == 0 || settings.nvoInfo->usedStructures.size() != kStructures)
    Fail("the used types miss structures");
  if (Build(f) != kObjects) Fail("the build misses objects");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("asmgen/used_types_and_object_list", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("asmgen/model", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"500 objects' used types and object list over their model (aim < 0.5)",
                                 "asmgen/used_types_and_object_list", "asmgen/model"}});
  settings.SetModel(nullptr);
  DeleteFileW(f.library.c_str());
  return result;
}
