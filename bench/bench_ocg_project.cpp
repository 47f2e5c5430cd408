// A component-generator project definition of 1,000 components loaded from its bytes
// into records fresh from the object selection (the lines read, every field of every
// PROPERTY: line stored, a new string for each text) against splitting the same bytes into
// lines as strings (aim: under 4). Both sides start from the section's bytes and visit
// every line. Our side loads a batch of fresh projects between two pauses of the timing
// (each pause reads the thread's CPU time, a server call under Wine that costs about as
// much as a fifth of a load), and counts each load as one operation.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_string.h"
#include "project/ocg_project.h"

namespace {

constexpr int kComponents = 1000;
constexpr int kLoadsPerPause = 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_ocg_project: %s\n", what);
  std::exit(1);
}

void Set(KXIString*& slot, const std::wstring& text) {
  if (slot) slot->Release();
  CreateKXIString(text.c_str(), &slot);
}

void Set(IKcString*& slot, const std::wstring& text) {
  if (slot) slot->Release();
  KcStringCreate(text.c_str(), &slot);
}

// A project of 1,000 selected components, with its target.
struct Project {
  kxocg::ProjectData data;
  kxocg::ProjectSite site;
  Project() {
    data.info = new KXGOCGServerInfo();
    data.targetPath = L"C:\\work\\app\\app.kxt";
    data.libraries = {L"C:\\work\\app\\app.kxl", L"C:\\work\\lib\\shared.kxl"};
    data.libraryFlags = {1, 0};
    KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(kComponents);
    if (!block) Fail("no component block");
    for (int i = 0; i < kComponents; ++i) {
      const std::wstring name = L"n_component_" + std::to_wstring(i);
      Set(block[i].objectName, name);
      Set(block[i].componentName, L"Component" + std::to_wstring(i));
    }
    data.info->SetComponents(block);
  }
  ~Project() { data.info->Destroy(1); }
};

// The stored section: every component away from its defaults.
std::vector<char> Section() {
  Project p;
  Set(p.data.info->packageName, L"orders");
  for (int i = 0; i < kComponents; ++i) {
    KXGOCGComponentInfo& c = p.data.info->components[i];
    c.transactionType = i % 7;
    c.timeout = i;
    c.cookie = i * 3;
    c.remoteDebugging = i % 2;
    Set(c.roles, L"admin,user");
    Set(c.webApplication, L"web" + std::to_wstring(i));
    Set(c.serviceName, L"service" + std::to_wstring(i));
    Set(c.additionalProperties, L"key\x000bvalue\x000b");
  }
  const std::wstring text = kxocg::ProjectText(p.data);
  std::vector<char> bytes(text.size() * sizeof(wchar_t));
  memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

const std::vector<char>& Bytes() {
  static const std::vector<char> bytes = Section();
  return bytes;
}

// Each load goes into records fresh from the object selection (made and dropped outside
// the timing), so that every value read is stored as a new string, as a first load does.
void Load(benchmark::State& state) {
  const std::vector<char>& bytes = Bytes();
  Project* projects[kLoadsPerPause];
  for (auto _ : state) {
    state.PauseTiming();
    for (Project*& p : projects) p = new Project();
    state.ResumeTiming();
    for (Project* p : projects) {
      const std::wstring text = kxocg::SectionText(bytes.data(), bytes.size());
      if (kxocg::LoadProjectText(p->data, p->site, text) != 0) state.SkipWithError("the load failed");
      benchmark::DoNotOptimize(p->data.info->components);
    }
    state.PauseTiming();
    for (Project* p : projects) delete p;
    state.ResumeTiming();
  }
}

void SplitLines(benchmark::State& state) {
  const std::vector<char>& bytes = Bytes();
  for (auto _ : state) {
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<std::wstring> lines;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find(L'\n', at);
      if (end == std::wstring::npos) end = text.size();
      lines.emplace_back(text, at, end - at);
      at = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The load reads back what was stored.
  {
    Project p;
    const std::wstring text = kxocg::SectionText(Bytes().data(), Bytes().size());
    if (kxocg::LoadProjectText(p.data, p.site, text) != 0 || kxocg::ProjectText(p.data) != text)
      Fail("the definition does not read back");
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("ocg_project/load", Load, kLoadsPerPause)->Unit(benchmark::kMillisecond);
    table.Add("ocg_project/split_lines", SplitLines, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"1,000-component definition, load over split (aim < 4)", "ocg_project/load", "ocg_project/split_lines"}});
}
