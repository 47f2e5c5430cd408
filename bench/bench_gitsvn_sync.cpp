// The Git and SVN front end's synchronisation of a library with its source folder when
// nothing changed: 500 function sources exported below the workspace's "ws_objects", the
// source importer's SyncFromSources of that library (list the folder, list the library,
// compare each object's export text with its file) against listing the folder and reading
// every file once. Each sync finds the library with a new time of last writing, as the
// first sync of a session does. The IDE context is kxsystem's host context of this process.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folders.h"
#include "bench_ratio.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxsystem.h"
#include "kxsupport/temp.h"

// The compiler interface's slots, as the Git and SVN module reaches them. It has external
// linkage: its only implementation is kxlibrary.dll's, and a class of the unnamed namespace
// that nothing here derives from would let the optimiser turn every call into the pure
// virtual stub.
class Compiler {
 public:
  virtual long ExportLibrary(const wchar_t*, const wchar_t*, int32_t*, long) = 0;
  virtual long SyncFromSources(void*, long, const wchar_t*, const wchar_t*) = 0;
  virtual long ExportObject(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, unsigned char,
                            long) = 0;
  virtual long ImportObject(const wchar_t*, const wchar_t*, int32_t*, void*, const wchar_t*) = 0;
  virtual long GetObjectSource(const wchar_t*, const wchar_t*, wchar_t**, int32_t*, int32_t*) = 0;
  virtual long EnumWorkspaceLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumTargetLibraries(const wchar_t*, void(__stdcall*)(const wchar_t*, const wchar_t*)) = 0;
  virtual long EnumLibraryObjects(const wchar_t*, void(__stdcall*)(const wchar_t*, void*), void*) = 0;
  virtual long GetObjectInfo(const wchar_t*, const wchar_t*, int32_t*, int32_t*, int32_t*) = 0;
  virtual void Destroy() = 0;
};

namespace {

constexpr int kObjects = 500;

struct Setup {
  std::wstring top, library, target, sources;
  SyIdeContext* context = nullptr;
  Compiler* compiler = nullptr;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_gitsvn_sync: %s\n", what);
  std::exit(1);
}

void WriteUtf8(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("a file cannot be written");
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring FunctionSource(int index) {
  const std::wstring name = L"f_" + std::to_wstring(1000 + index);
  std::wstring text = L"global type " + name + L" from function_object\r\nend type\r\n\r\nforward prototypes\r\n" +
                      L"global function long " + name + L" (long a)\r\nend prototypes\r\n\r\n" +
                      L"global function long " + name + L" (long a);";
  for (int line = 0; line < 20; ++line) text += L"a = a + " + std::to_wstring(line) + L"\r\n";
  return text + L"return a\r\nend function\r\n";
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    s.top = std::wstring(temp) + L"bench_gitsvn_sync_" + std::to_wstring(GetCurrentProcessId());
    kxsupport::RemoveTree(s.top);
    CreateDirectoryW(s.top.c_str(), nullptr);
    const std::wstring workspace = s.top + L"\\app.kxw";
    s.target = s.top + L"\\app.kxt";
    s.library = s.top + L"\\lib.kxl";
    WriteUtf8(workspace, "Save Format v3.0\r\n@begin Targets\r\n \"app.kxt\";\r\n@end;\r\n");
    WriteUtf8(s.target, "type \"KX\";\r\nappname \"app\";\r\napplib \"lib.kxl\";\r\nliblist \"lib.kxl\";\r\n");
    if (KcLibCreateEx(nullptr, s.library.c_str(), L"", KC_LIB_FORM_UNICODE) != 0) Fail("the library cannot be made");
    KCLIB library = KcLibOpen(nullptr, s.library.c_str(), KC_LIB_READWRITE, 0);
    if (!library) Fail("the library cannot be opened");
    // Each object: its source entry and a compiled entry (the library lists objects by
    // their compiled entries).
    const auto put = [&](const std::wstring& entry, const std::wstring& body) {
      if (KcLibEntryOpen(library, entry.c_str(), KC_LIB_READWRITE, nullptr) != 0 ||
          KcLibEntryWrite(library, body.data(), static_cast<uint32_t>(body.size() * sizeof(wchar_t))) < 0 ||
          KcLibEntryClose(library) != 0)
        Fail("an entry cannot be written");
    };
    for (int i = 0; i < kObjects; ++i) {
      const std::wstring name = L"f_" + std::to_wstring(1000 + i);
      put(name + L".srf", FunctionSource(i));
      put(name + L".fun", name);
    }
    KcLibClose(library);

    s.context = KxsHostCreate(1);
    if (!s.context) Fail("no host context");
    KxsHostSetWorkspaceFile(workspace.c_str());
    if (!KxsHostSetTarget(s.target.c_str())) Fail("the target does not load");
    HMODULE painter = LoadLibraryW(L"kxlibrary.dll");
    using Create = void* (*)(int);
    auto create =
        painter
            ? reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(painter, "CreateSourceControlInterface")))
            : nullptr;
    using SourcePath = HRESULT (*)(const wchar_t*, wchar_t*);
    auto sourcePath = painter ? reinterpret_cast<SourcePath>(
                                    reinterpret_cast<void*>(GetProcAddress(painter, "KX_SourceControl_GetKXLSrcPath")))
                              : nullptr;
    if (!create || !sourcePath) Fail("kxlibrary.dll lacks its exports");
    wchar_t folder[MAX_PATH + 1] = {};
    if (sourcePath(s.library.c_str(), folder) != S_OK) Fail("no source folder");
    s.sources = folder;
    CreateDirectoryW((s.top + L"\\ws_objects").c_str(), nullptr);
    s.compiler = static_cast<Compiler*>(create(2));
    int32_t error = 0;
    if (!s.compiler || s.compiler->ExportLibrary(s.library.c_str(), s.sources.c_str(), &error, KC_TEXT_UTF16LE) != 1)
      Fail("the library cannot be exported");
    return s;
  }();
  return s;
}

// The entries' time stamps: an unchanged library keeps them through a run.
std::vector<int64_t> Stamps(const Setup& s) {
  std::vector<int64_t> stamps;
  KCLIB library = KcLibOpen(nullptr, s.library.c_str(), KC_LIB_READ, 0);
  for (int i = 0; library && i < kObjects; ++i) {
    KcLibEntryInfoRecord info{};
    const std::wstring entry = L"f_" + std::to_wstring(1000 + i) + L".srf";
    stamps.push_back(KcLibEntryInfo(library, entry.c_str(), &info) == 0 ? static_cast<int64_t>(info.time) : -1);
  }
  if (library) KcLibClose(library);
  return stamps;
}

void Touch(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SetFileTime(file, nullptr, nullptr, &now);
  CloseHandle(file);
}

void Sync(benchmark::State& state) {
  Setup& s = The();
  const std::vector<int64_t> before = Stamps(s);
  for (auto _ : state) {
    // A new time of last writing: the library is read as at the first sync of a session.
    state.PauseTiming();
    Touch(s.library);
    state.ResumeTiming();
    s.compiler->SyncFromSources(s.context->services, 3, s.library.c_str(), s.target.c_str());
  }
  if (Stamps(s) != before || before.size() != kObjects) state.SkipWithError("the sync changed the library");
}

void ListAndRead(benchmark::State& state) {
  Setup& s = The();
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    int files = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((s.sources + L"\\*.sr?").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) break;
    do {
      HANDLE file = CreateFileW((s.sources + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      DWORD read = 0;
      while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read) {
      }
      CloseHandle(file);
      ++files;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    benchmark::DoNotOptimize(files);
    if (files != kObjects) state.SkipWithError("the source folder lacks files");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int result = kxbench::RunAlternating(argc, argv, "sync of 500 unchanged sources", "gitsvn/sync", Sync,
                                             "gitsvn/list_and_read", ListAndRead);
  kxsupport::RemoveTree(The().top);
  return result;
}
