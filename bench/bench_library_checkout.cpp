// The library painter's Check Out of 200 library entries (200 windows, compiled and source)
// through the file-share provider kxfilescc, against exporting and importing the same 200
// entries without a provider.
// - Ours: the viewless painter (PL_CreateLibraryPainterWindow) with the 200 entry items as
//   its selection runs Check Out (1624): the source options dialog (its OK pressed as soon
//   as it shows) reads each entry's status, the rollback images are written, the provider
//   checks the 200 files out (each status file rewritten, each archive copy fetched into
//   the working file beside the library), the statuses are read back, the 200 working files
//   are imported into the library and compiled (kxlibrary's import run), the working files
//   go ("DelGenFiles"). Between the runs, untimed, the engine undoes the check-outs.
// - Baseline: each entry's export text (PL_ExportEntryText) written to its file as the
//   UTF-16 export, the same import-and-compile run (PL_UtilEntryDeleteEx) over the 200
//   files, and the files deleted: the library ends with the same entries.
// The engine works for a workspace of its own (no log, no status refresh thread): its
// settings lie below a registry key of this run, and a key of this run stands for
// HKEY_LOCAL_MACHINE, where the provider is registered.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_provider.h"
#include "bench_ratio.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxcompiler/kxcompiler.h"
#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "sourcecontrol/entry_import.h"
#include "kxsupport/temp.h"

namespace {

constexpr int kEntries = 200;

using ExportTextFn = int(WINAPI*)(KCPOOL, KCLIB, const wchar_t*, wchar_t**, uint32_t*, wchar_t**);
using ImportRunFn = int (*)(SyIdeContext*, void*, HWND, int, KCLIST, int);

struct Setup {
  SyIdeContext* context = nullptr;
  std::wstring top, store, local, sources, library, root, machine;
  std::vector<std::wstring> objects;   // "w_NNNN.srw"
  std::vector<std::wstring> working;   // beside the library
  std::vector<std::wstring> exported;  // the baseline's files
  std::vector<std::wstring> statusFiles;
  std::vector<const wchar_t*> names;
  HMODULE kxlibrary = nullptr;
  IKX_SourceControl* engine = nullptr;
  IKX_SourceControlOperations* operations = nullptr;
  ExportTextFn exportText = nullptr;
  ImportRunFn importRun = nullptr;
  HWND painter = nullptr;
  std::vector<IUnknown*> items;
};

Setup& The() {
  static Setup s;
  return s;
}

void Fail(const char* what) {
  std::fprintf(stderr, "bench_library_checkout: %s\n", what);
  std::exit(1);
}

template <class Fn>
Fn Export(const char* name) {
  FARPROC function = GetProcAddress(The().kxlibrary, name);
  if (!function) Fail(name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

void SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  if (!kxbench::SetUserText(key, name, value)) Fail("a registry key cannot be made");
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  if (!kxsupport::WriteFileBytes(path, bytes)) Fail("a file cannot be written");
}

std::string ReadBytes(const std::wstring& path) { return kxbench::ReadFileBytes(path); }

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KxsHostPumpMessages();
}

// The source options dialog is answered OK as soon as it shows.
LRESULT CALLBACK PressOk(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_ACTIVATE) {
    wchar_t name[16] = {};
    HWND window = reinterpret_cast<HWND>(w);
    if (GetClassNameW(window, name, 16) && wcscmp(name, L"#32770") == 0)
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// The import run's list over the files (records and texts in the context's pool), run and
// freed; its result.
int ImportFiles(const std::vector<std::wstring>& files) {
  Setup& s = The();
  KCPOOL pool = s.context->pool;
  KCLIST list = KcListCreate(pool, nullptr);
  std::vector<PL_ImportEntry*> records;
  for (int i = 0; i < kEntries; ++i) {
    auto* entry = static_cast<PL_ImportEntry*>(KcPoolAlloc(pool, sizeof(PL_ImportEntry), nullptr));
    *entry = PL_ImportEntry{};
    entry->objectName = KcPoolStrDup(pool, s.objects[i].c_str(), nullptr);
    entry->library = KcPoolStrDup(pool, s.library.c_str(), nullptr);
    entry->sourceFile = KcPoolStrDup(pool, files[i].c_str(), nullptr);
    entry->reserved = 1;
    entry->flags = PL_IMPORT_ENTRY;
    KcListAppend(list, entry);
    records.push_back(entry);
  }
  const int passed = s.importRun(s.context, nullptr, nullptr, kEntries, list, 0);
  for (PL_ImportEntry* entry : records) {
    for (wchar_t* text : {entry->objectName, entry->library, entry->sourceFile}) KcPoolFree(pool, text);
    KcPoolFree(pool, entry);
  }
  KcListDestroy(list);
  return passed;
}

// Each entry's export text written to its file (one library handle for all): 1, or 0 when
// one could not be.
int ExportFiles(const std::vector<std::wstring>& files, bool throughEngine) {
  Setup& s = The();
  KCLIB library = KcLibOpen(s.context->pool, s.library.c_str(), KC_LIB_READ, 0);
  if (!library) return 0;
  int ok = 1;
  for (int i = 0; i < kEntries && ok; ++i) {
    wchar_t* text = nullptr;
    uint32_t length = 0;
    if (!s.exportText(s.context->pool, library, s.objects[i].c_str(), &text, &length, nullptr) || !text) {
      ok = 0;
      break;
    }
    if (throughEngine) {
      const HRESULT written = s.engine->WriteLocalFile(files[i].c_str(), text, length * sizeof(wchar_t), 3);
      ok = written == 1 || written == 2;
    } else {
      HANDLE file =
          CreateFileW(files[i].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        ok = 0;
      } else {
        std::string data("\xFF\xFE", 2);
        data.append(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
        DWORD written = 0;
        ok = WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) && written == data.size();
        CloseHandle(file);
      }
    }
    KcPoolFree(s.context->pool, text);
  }
  KcLibClose(library);
  return ok;
}

std::string Window(const std::string& name) {
  return "$KXExportHeader$" + name + ".srw\r\n$KXExportComments$\r\nforward\r\nglobal type " + name +
         " from window\r\nend type\r\nend forward\r\n\r\nglobal type " + name + " from window\r\ninteger ii_count\r\n" +
         "End Type\r\nglobal " + name + " " + name + "\r\n";
}

// The workspace, the library of 200 compiled windows, the provider registered, the engine
// connected, the entries added to source control, and the painter with its selection.
void MakeSetup() {
  Setup& s = The();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring id = std::to_wstring(GetCurrentProcessId());
  s.top = std::wstring(temp) + L"kxbench_checkout" + id;
  CharLowerBuffW(s.top.data(), static_cast<DWORD>(s.top.size()));
  s.store = s.top + L"\\store";
  s.local = s.top + L"\\work";
  s.sources = s.top + L"\\sources";
  s.library = s.local + L"\\bench.kxl";
  for (const std::wstring& folder : {s.top, s.store, s.local, s.sources}) CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring workspace = s.local + L"\\app.kxw", target = s.local + L"\\app.kxt";
  WriteBytes(workspace, "Save Format v3.0\r\n@begin Targets\r\n \"app.kxt\";\r\n@end;\r\n");
  WriteBytes(target, "type \"KX\";\r\nappname \"app\";\r\napplib \"bench.kxl\";\r\nliblist \"bench.kxl\";\r\n");
  WriteBytes(s.top + L"\\kx.ini", "[library]\r\nsccmultithread=0\r\n");
  std::vector<std::wstring> initial;
  for (int i = 0; i < kEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "w_%04d", i);
    const std::wstring wide(name, name + strlen(name));
    s.objects.push_back(wide + L".srw");
    s.working.push_back(s.local + L"\\" + wide + L".srw");
    s.exported.push_back(s.sources + L"\\" + wide + L".srw");
    s.statusFiles.push_back(s.store + L"\\" + wide + L".srw.prp");
    initial.push_back(s.sources + L"\\first_" + wide + L".srw");
    WriteBytes(initial.back(), Window(name));
  }
  for (const std::wstring& file : s.working) s.names.push_back(file.c_str());

  // The provider below the key standing for HKEY_LOCAL_MACHINE.
  s.root = L"Software\\KxBenchCheckout\\" + id;
  s.machine = s.root + L"_machine";
  if (!kxbench::RegisterFileShareProvider(s.machine)) Fail("the provider cannot be registered");
  const std::wstring folder = kxbench::ProgramFolder();
  std::wstring path = workspace;
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  const std::wstring key = s.root + L"\\Workspace\\" + path + L"\\SourceControl";
  SetValue(key, L"Provider", L"KX Native");
  SetValue(key, L"UserID", L"bench");
  SetValue(key, L"Project", s.store);
  SetValue(key, L"AuxProject", L"");
  SetValue(key, L"LocalRoot", s.local + L"\\");
  SetValue(key, L"Logging", L"0");

  s.context = KxsHostCreate(1);
  if (!s.context) Fail("no host context");
  // The compiler context of the IDE's session, as the IDE makes it.
  RtSetSessionMode(s.context->session, RT_MODE_DEVELOP);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  s.context->compiler = cm_init_script_compiler(s.context->session, RtSessionPool(s.context->session), nullptr, &signOn,
                                                &signOff, CM_OPTION_DASHES_IN_IDENTIFIERS);
  KxsHostSetSettingsFile((s.top + L"\\kx.ini").c_str());
  KxsHostSetRegistryRoot(s.root.c_str());
  KxsHostSetWorkspaceFile(workspace.c_str());
  if (!KxsHostSetTarget(target.c_str())) Fail("the target does not load");
  s.kxlibrary = LoadLibraryW((folder + L"kxlibrary.dll").c_str());
  if (!s.kxlibrary) Fail("kxlibrary.dll does not load");
  s.exportText = Export<ExportTextFn>("PL_ExportEntryText");
  s.importRun = Export<ImportRunFn>("PL_UtilEntryDeleteEx");
  if (KcLibCreate(s.context->pool, s.library.c_str(), L"bench") != 0) Fail("the library cannot be made");
  if (!ImportFiles(initial)) Fail("the windows do not compile");

  if (FAILED(Export<KX_CreateSourceControlFn>("KX_CreateSourceControl")(nullptr, &s.engine)) || !s.engine)
    Fail("no engine");
  if (s.engine->Connect() != S_OK) Fail("the engine does not connect");
  s.engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&s.operations));
  if (!s.operations) Fail("no operations");
  if (!ExportFiles(s.working, true)) Fail("the working files are not written");
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  std::vector<long> types(kEntries, 1);
  if (s.operations->Add(kEntries, s.names.data(), L"bench", &quiet, types.data()) != S_OK)
    Fail("the files are not added");
  for (const std::wstring& file : s.working) {
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
  }

  IUnknown* services = s.context->services;
  IUnknown* tree = nullptr;
  Export<UB_CreateItemTreeFn>("UB_CreateItemTree")(services, &tree);
  auto create = Export<UB_CreateItemFn>("LP_CreateObjectItem");
  for (int i = 0; i < kEntries; ++i) {
    IKX_PropertySet* url = nullptr;
    KcPropertyBagCreate(&url);
    IKcString* keyText = nullptr;
    IKcString* value = nullptr;
    const std::wstring compiled = s.objects[i].substr(0, s.objects[i].size() - 3) + L"win";
    for (const auto& [bagKey, text] : {std::pair<const wchar_t*, std::wstring>{L"path", s.library},
                                       std::pair<const wchar_t*, std::wstring>{L"object", compiled}}) {
      KcStringCreate(bagKey, &keyText);
      KcStringCreate(text.c_str(), &value);
      url->SetPropertyAsString(keyText, value);
      value->Release();
      keyText->Release();
    }
    IUnknown* item = nullptr;
    if (FAILED(create(services, url, 0, IID_IUnknown, reinterpret_cast<void**>(&item))) || !item) Fail("no entry item");
    url->Release();
    s.items.push_back(item);
  }
  if (FAILED(Export<PL_CreateLibraryPainterWindowFn>("PL_CreateLibraryPainterWindow")(services, nullptr, &s.painter)) ||
      !s.painter)
    Fail("no painter");
  auto select = Export<PL_LibraryPainterSelectFn>("PL_LibraryPainterSelect");
  select(s.painter, nullptr, 0);
  for (IUnknown* item : s.items) select(s.painter, item, 1);
  Pump();
}

void CheckOut(benchmark::State& state) {
  Setup& s = The();
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  bool held = true;
  for (auto _ : state) {
    state.PauseTiming();
    s.operations->Uncheckout(kEntries, s.names.data(), &quiet);
    for (const std::wstring& file : s.working) {
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
    }
    Pump();
    state.ResumeTiming();
    HHOOK hook = SetWindowsHookExW(WH_CBT, PressOk, nullptr, GetCurrentThreadId());
    PostMessageW(s.painter, WM_COMMAND, MAKEWPARAM(1624, 0), 0);
    Pump();
    UnhookWindowsHookEx(hook);
    state.PauseTiming();
    held = held && ReadBytes(s.statusFiles[0]).rfind("1bench", 0) == 0 &&
           ReadBytes(s.statusFiles[kEntries - 1]).rfind("1bench", 0) == 0;
    state.ResumeTiming();
  }
  if (!held) state.SkipWithError("the entries were not checked out");
}

void ExportImport(benchmark::State& state) {
  Setup& s = The();
  bool passed = true;
  for (auto _ : state) {
    passed = ExportFiles(s.exported, false) && ImportFiles(s.exported) && passed;
    for (const std::wstring& file : s.exported) DeleteFileW(file.c_str());
  }
  if (!passed) state.SkipWithError("the export and import failed");
}

}  // namespace

int main(int argc, char** argv) {
  MakeSetup();
  const int result =
      kxbench::RunAlternating(argc, argv, "check out 200 entries through the file-share provider (aim < 3)",
                              "checkout/filescc_200", CheckOut, "checkout/export_import_200", ExportImport);
  Setup& s = The();
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  s.operations->Uncheckout(kEntries, s.names.data(), &quiet);
  DestroyWindow(s.painter);
  for (IUnknown* item : s.items) item->Release();
  s.operations->Release();
  Pump();
  s.engine->Disconnect();
  s.engine->Release();
  if (s.context->compiler) cm_terminate(static_cast<cm_context*>(s.context->compiler));
  s.context->compiler = nullptr;
  KxsHostDestroy();
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, s.root.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, s.machine.c_str());
  kxsupport::RemoveTree(s.top);
  return result;
}
