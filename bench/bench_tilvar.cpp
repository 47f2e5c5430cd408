// Importing and compiling 500 objects through kxtoolapi (each source written as its
// entry, then compiled and its compiled entry written) against the run time's
// RtCompileEntry compiling the same stored entries in a session of its own. The ratio is
// what the Tilvar layer costs over the compile itself (aim: under 1.15).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

constexpr int kObjects = 500;

std::wstring Window(int i) {
  const std::wstring n = L"w_bench" + std::to_wstring(i);
  return L"forward\r\nglobal type " + n + L" from window\r\nend type\r\nend forward\r\n\r\nglobal type " + n +
         L" from window\r\nend type\r\nglobal " + n + L" " + n + L"\r\n\r\non " + n +
         L".create\r\nlong a, b\r\na = 1\r\nb = a * 2 + " + std::to_wstring(i) +
         L"\r\nif b > 3 then a = b\r\nend on\r\n";
}

const std::vector<std::wstring>& Sources() {
  static const std::vector<std::wstring> sources = [] {
    std::vector<std::wstring> s;
    for (int i = 0; i < kObjects; ++i) s.push_back(Window(i));
    return s;
  }();
  return sources;
}

std::wstring Library(const wchar_t* stem) {
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, dir);
  return std::wstring(dir) + stem + std::to_wstring(GetCurrentProcessId()) + L".kxl";
}

const std::wstring& ImportLibrary() {
  static const std::wstring path = Library(L"bench_tilvar_import_");
  return path;
}

void Import(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFileW(ImportLibrary().c_str());
    KcLibCreate(nullptr, ImportLibrary().c_str(), L"");
    state.ResumeTiming();
    KXTILVAR_Session session = KXTILVAR_SessionOpen();
    const wchar_t* list[] = {ImportLibrary().c_str()};
    KXTILVAR_SessionSetLibraryList(session, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1);
    KXTILVAR_SessionSetCurrentAppl(session, nullptr, nullptr);
    int failed = 0;
    for (int i = 0; i < kObjects; ++i) {
      const std::wstring name = L"w_bench" + std::to_wstring(i);
      const std::wstring& text = Sources()[static_cast<size_t>(i)];
      failed += KXTILVAR_CompileEntryImport(session, ImportLibrary().c_str(), name.c_str(), KXTILVAR_WINDOW, nullptr,
                                            text.data(), static_cast<int32_t>(text.size() * 2), nullptr, nullptr) != 0;
    }
    KXTILVAR_SessionClose(session);
    if (failed) state.SkipWithError("an import failed");
  }
}

// The same compiles over the stored entries: a session and compiler context of its own.
void CompileEntries(benchmark::State& state) {
  for (auto _ : state) {
    KCPOOL pool = KcPoolCreate(0);
    RtSession* session = RtSessionCreate(nullptr, pool, nullptr);
    RtSetSessionMode(session, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    cm_context* context =
        cm_init_script_compiler(session, pool, nullptr, &signOn, &signOff, CM_OPTION_DASHES_IN_IDENTIFIERS);
    const wchar_t* list[] = {ImportLibrary().c_str()};
    RtSetLibraryList(session, list, 1);
    int failed = 0;
    for (int i = 0; i < kObjects; ++i) {
      const std::wstring entry = L"w_bench" + std::to_wstring(i) + L".win";
      failed += RtCompileEntry(session, ImportLibrary().c_str(), entry.c_str(), 1) != 1;
      cm_free_error_list(context);
    }
    cm_terminate(context);
    RtSessionDestroy(session);
    KcPoolDestroy(pool);
    if (failed) state.SkipWithError("a compile failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  kxbench::RatioTable table;
  // Each side's fastest of five runs, the two sides taking turns (the import first: it
  // stores the entries the compiles read).
  for (int run = 0; run < 5; ++run) {
    table.Add("tilvar_500/CompileEntryImport", Import, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
    table.Add("tilvar_500/RtCompileEntry", CompileEntries, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  const int result = table.Run(argc, argv,
                               {{"500 objects: import through kxtoolapi over RtCompileEntry (aim < 1.15)",
                                 "tilvar_500/CompileEntryImport", "tilvar_500/RtCompileEntry"}});
  DeleteFileW(ImportLibrary().c_str());
  return result;
}
