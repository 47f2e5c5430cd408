// Importing 200 returned proxies through the proxy build (each file named from its export
// header, written as its source entry, regenerated, then compiled with its compiled entry
// written) against the run time's RtCompileEntry doing the same library work by hand: the
// same entries written, the same two compiles, in a session of its own. The ratio is what
// the build's bookkeeping costs over the compiles (aim: under 1.5).
#include <windows.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "proxybuild/pg_build.h"

namespace {

constexpr int kProxies = 200;

std::wstring ObjectName(int i) { return L"p_bench" + std::to_wstring(i); }

// A proxy's source: a nonvisual object with two functions, as the server generates them.
std::wstring Source(int i) {
  const std::wstring n = ObjectName(i);
  return L"forward\r\nglobal type " + n + L" from nonvisualobject\r\nend type\r\nend forward\r\n\r\nglobal type " + n +
         L" from nonvisualobject\r\nend type\r\nglobal " + n + L" " + n +
         L"\r\n\r\nforward prototypes\r\npublic function long of_call (long al_n)\r\npublic function string of_name "
         L"()\r\nend prototypes\r\n\r\npublic function long of_call (long al_n);return al_n + " +
         std::to_wstring(i) + L"\r\nend function\r\n\r\npublic function string of_name ();return \"" + n +
         L"\"\r\nend function\r\n";
}

const std::vector<std::wstring>& Returned() {
  static const std::vector<std::wstring> files = [] {
    std::vector<std::wstring> f;
    for (int i = 0; i < kProxies; ++i) f.push_back(L"$KXExportHeader$" + ObjectName(i) + L".sru\r\n" + Source(i));
    return f;
  }();
  return files;
}

std::wstring Library(const wchar_t* stem) {
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir) + stem + std::to_wstring(GetCurrentProcessId()) + L".kxl";
}

struct NoObject : KXIUnknown {
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
};

// The IDE's side the build needs: the application object over a session of the bench's.
struct Host : KXIGeneratorHost {
  KXIClassLookup* application = nullptr;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall EndBuild() override { return 0; }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return 0; }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override { return 0; }
  HRESULT __stdcall ShowStatus(KXIString*) override { return 0; }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = 0;
    return 0;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = application;
    application->AddRef();
    return 0;
  }
  HRESULT __stdcall GetHostName(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall WriteOutput(KXIString*) override { return 0; }
  HRESULT __stdcall WriteNavigableOutput(KXIString*, KXIString*) override { return 0; }
};

struct BenchPlumbing : kxocg::GeneratorBase {
  NoObject primary;
  KXIUnknown* Primary() override { return &primary; }
};

struct Owner : KXGOPGBuildOwner {
  BenchPlumbing plumbing;
  KXGOPGBuildSettings settings;
  kxocg::GeneratorBase& Plumbing() override { return plumbing; }
  void GetBuildSettings(KXGOPGBuildSettings* out) override { *out = settings; }
  void GetBuildSelection(std::vector<KXGOPGBuildEntry>* out) override { out->clear(); }
  HRESULT LoadProfileValues() override { return KX_GEN_FAIL; }
  bool RecomputeVariant() override { return false; }
};

void ImportProxies(benchmark::State& state) {
  const std::wstring library = Library(L"bench_proxy_import_");
  RtSession* application = RtSessionCreate(nullptr, nullptr, nullptr);
  KXIUnknown* model = nullptr;
  Host host;
  RtGetClassModel(application, &model);
  model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&host.application));
  model->Release();
  Owner owner;
  owner.plumbing.AttachHost(&host);
  owner.settings.library = library;
  KXGStringList files;
  for (const std::wstring& file : Returned()) files.Add(file.c_str());
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFileW(library.c_str());
    state.ResumeTiming();
    KXGOPGProxyBuild build(&owner);
    build.currentFiles = &files;
    failed = failed || build.ImportAndCompile() != 0 || build.messages.GetCount() != 0;
  }
  owner.plumbing.AttachHost(nullptr);
  host.application->Release();
  RtSessionDestroy(application);
  DeleteFileW(library.c_str());
  if (failed) state.SkipWithError("an import failed");
}

// The same work without the build: the library made, each source entry written through its
// own open, each object regenerated, then compiled with its compiled entry written.
void CompileEntries(benchmark::State& state) {
  const std::wstring library = Library(L"bench_proxy_compile_");
  KCPOOL pool = KcPoolCreate(0);
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFileW(library.c_str());
    state.ResumeTiming();
    KcLibCreate(pool, library.c_str(), L"");
    const wchar_t* list[] = {library.c_str()};
    int ok = 0;
    RtSession* session = RtCreateSession(nullptr, nullptr, list, 1, pool, nullptr, nullptr, &ok);
    RtSetSessionMode(session, RT_MODE_DEVELOP);
    RtPrepareSession(session);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    cm_context* context = cm_init_script_compiler(session, pool, nullptr, &signOn, &signOff, 1);
    for (int i = 0; i < kProxies; ++i) {
      const std::wstring source = Source(i);
      KCLIB lib = KcLibOpen(pool, library.c_str(), KC_LIB_WRITE, 0);
      KcLibEntryOpen(lib, (ObjectName(i) + L".sru").c_str(), KC_LIB_READWRITE, nullptr);
      KcLibEntryWrite(lib, source.c_str(), static_cast<uint32_t>((source.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
      KcLibClose(lib);
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < kProxies; ++i) {
        failed = failed || !RtCompileEntry(session, library.c_str(), (ObjectName(i) + L".udo").c_str(), pass);
        cm_free_error_list(context);
      }
    }
    cm_terminate(context);
    RtDestroySession(session);
  }
  KcPoolDestroy(pool);
  DeleteFileW(library.c_str());
  if (failed) state.SkipWithError("a compile failed");
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the two sides taking turns.
  for (int run = 0; run < 5; ++run) {
    table.Add("proxy_import_200/ImportAndCompile", ImportProxies, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
    table.Add("proxy_import_200/RtCompileEntry", CompileEntries, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  return table.Run(argc, argv,
                   {{"200 proxies: the build's import over RtCompileEntry (aim < 1.5)",
                     "proxy_import_200/ImportAndCompile", "proxy_import_200/RtCompileEntry"}});
}
