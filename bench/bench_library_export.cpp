// The library painter's export and search over a library of 500 windows (compiled and
// source entries): each entry's export text (kxlibrary's PL_ExportEntryText) written as a
// UTF-16 export file, against reading each entry's body and writing it to a file as
// `kxlibtool read` does; and the "Search Library Entries" dialog (PL_UtilSearchProc) searching
// the whole library for a text, against counting the lines that hold it in the 500 export
// files as grep does. The IDE context is kxsystem's host context of this process.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_lib.h"
#include "kxsystem.h"
#include "painter/library_painter_service.h"

namespace {

// Builds one temporary library on the first call of The(), then times four jobs over it and
// compares them in two ratios. The library gets a source and a compiled entry for each window, and
// the names of the source entries drive the export, read and grep loops. ExportEntries leaves its
// files in the folder and GrepExports opens those same files, so the export has to run first.
// Source plants four marked lines in each entry, which gives both searches a known total to be
// checked against. main deletes the files, the library and the folder at the end.
constexpr int kEntries = 500;

using ExportTextFn = int(WINAPI*)(KCPOOL, KCLIB, const wchar_t*, wchar_t**, uint32_t*, wchar_t**);

struct Setup {
  SyIdeContext* context = nullptr;
  std::wstring library;
  std::wstring folder;
  std::vector<std::wstring> names;  // the source entries
  ExportTextFn exportText = nullptr;
  DLGPROC searchProc = nullptr;
  HMODULE kxlibrary = nullptr;
  // The search dialog receives this record's address, so the record has to live in the static
  // Setup for as long as the dialog does.
  PL_PainterContext painter{};
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_library_export: %s\n", what);
  std::exit(1);
}

std::wstring Source(int i) {
  wchar_t name[32];
  swprintf(name, 32, L"w_%04d", i);
  std::wstring text = L"forward\r\nglobal type " + std::wstring(name) + L" from window\r\nend type\r\nend forward\r\n";
  for (int line = 0; line < 40; ++line)
    text += L"event clicked;long n" + std::to_wstring(line) + L" = " + std::to_wstring(line * i) +
            (line % 10 == 3 ? L" // needle\r\n" : L"\r\n");
  return text;
}

// CREATE_ALWAYS truncates, so a later iteration replaces the file of the one before. A short write
// counts as a failure, and the handle is closed either way.
bool WriteBytes(const std::wstring& path, const void* data, DWORD bytes, bool mark) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = true;
  if (mark) ok = WriteFile(file, "\xff\xfe", 2, &written, nullptr) && written == 2;
  ok = ok && WriteFile(file, data, bytes, &written, nullptr) && written == bytes;
  CloseHandle(file);
  return ok;
}

// The static is built once, by whichever benchmark calls first, and that call comes before the
// timed loop, so making the library is not measured. Fail ends the process, so a returned Setup is
// complete.
Setup& The() {
  static Setup s = [] {
    Setup s;
    s.context = KxsHostCreate(1);
    if (!s.context) Fail("no host context");
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    s.folder = std::wstring(temp) + L"bench_library_export_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(s.folder.c_str(), nullptr);
    s.library = s.folder + L"\\export.kxl";
    if (KcLibCreate(s.context->pool, s.library.c_str(), L"bench") != 0) Fail("the library cannot be made");
    KCLIB library = KcLibOpen(s.context->pool, s.library.c_str(), KC_LIB_WRITE, 0);
    if (!library) Fail("the library cannot be opened");
    for (int i = 0; i < kEntries; ++i) {
      wchar_t name[32];
      swprintf(name, 32, L"w_%04d.srw", i);
      const std::wstring text = Source(i);
      KcLibEntryRecord record{};
      swprintf(record.comment, 256, L"window %d", i);
      if (KcLibEntryOpen(library, name, KC_LIB_READWRITE, &record) != 0) Fail("an entry cannot be written");
      KcLibEntryWrite(library, text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
      KcLibEntryClose(library);
      // The compiled twin is not put in names: the library holds 1,000 entries, but the export and
      // read loops visit 500.
      swprintf(name, 32, L"w_%04d.win", i);
      if (KcLibEntryOpen(library, name, KC_LIB_READWRITE, nullptr) != 0) Fail("an entry cannot be written");
      KcLibEntryWrite(library, "compiled", 8);
      KcLibEntryClose(library);
      swprintf(name, 32, L"w_%04d.srw", i);
      s.names.push_back(name);
    }
    KcLibClose(library);
    s.kxlibrary = LoadLibraryW(L"kxlibrary.dll");
    s.exportText = reinterpret_cast<ExportTextFn>(
        reinterpret_cast<void*>(s.kxlibrary ? GetProcAddress(s.kxlibrary, "PL_ExportEntryText") : nullptr));
    s.searchProc = reinterpret_cast<DLGPROC>(
        reinterpret_cast<void*>(s.kxlibrary ? GetProcAddress(s.kxlibrary, "PL_UtilSearchProc") : nullptr));
    // A DLL that did not load leaves both pointers null too, so this one test covers the module
    // and its two exports.
    if (!s.exportText || !s.searchProc) Fail("kxlibrary lacks its export or search");
    s.painter.context = s.context;
    s.painter.pool = s.context->pool;
    s.painter.searchScope = 1;
    s.painter.searchLibrary = KcPoolStrDup(s.context->pool, s.library.c_str(), nullptr);
    s.painter.searchText = KcPoolStrDup(s.context->pool, L"needle", nullptr);
    return s;
  }();
  return s;
}

void ExportEntries(benchmark::State& state) {
  Setup& s = The();
  for (auto _ : state) {
    KCLIB library = KcLibOpen(s.context->pool, s.library.c_str(), KC_LIB_READ, 0);
    if (!library) state.SkipWithError("the library does not open");
    for (const std::wstring& name : s.names) {
      wchar_t* text = nullptr;
      uint32_t length = 0;
      if (!s.exportText(s.context->pool, library, name.c_str(), &text, &length, nullptr) || !text) {
        state.SkipWithError("no export text");
        break;
      }
      if (!WriteBytes(s.folder + L"\\" + name, text, length * sizeof(wchar_t), true))
        state.SkipWithError("an export file cannot be written");
      KcPoolFree(s.context->pool, text);
    }
    KcLibClose(library);
  }
}

void ReadEntries(benchmark::State& state) {
  Setup& s = The();
  std::vector<char> body;
  for (auto _ : state) {
    KCLIB library = KcLibOpen(s.context->pool, s.library.c_str(), KC_LIB_READ, 0);
    if (!library) state.SkipWithError("the library does not open");
    for (const std::wstring& name : s.names) {
      KcLibEntryRecord record{};
      if (KcLibEntryGetComment(library, name.c_str(), &record) != 0 ||
          KcLibEntryOpen(library, name.c_str(), KC_LIB_READ, nullptr) != 0) {
        state.SkipWithError("an entry cannot be read");
        break;
      }
      // The size from the entry's record sets the buffer, which is kept between entries so that it
      // is not allocated afresh for each.
      body.resize(record.size);
      uint32_t done = 0;
      // A read may return less than was asked for, so reading goes on at offset done; zero or an
      // error ends it, and only the bytes received are written.
      while (done < record.size) {
        const int n = KcLibEntryRead(library, body.data() + done, record.size - done);
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
      }
      KcLibEntryClose(library);
      // The .read suffix keeps these files apart from the exports, which GrepExports needs intact.
      if (!WriteBytes(s.folder + L"\\" + name + L".read", body.data(), done, false))
        state.SkipWithError("a file cannot be written");
    }
    KcLibClose(library);
  }
}

// The search dialog, made modeless over the painter record, searching at each OK.
void SearchDialog(benchmark::State& state) {
  Setup& s = The();
  HWND dialog = CreateDialogParamW(s.kxlibrary, MAKEINTRESOURCEW(8118), nullptr, s.searchProc,
                                   reinterpret_cast<LPARAM>(&s.painter));
  if (!dialog) {
    state.SkipWithError("the search dialog cannot be made");
    return;
  }
  // SendMessageW returns after the dialog procedure has handled the click, so each iteration spans
  // the handler's whole run.
  for (auto _ : state) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // 2,000 is expected however many clicks were sent, so the count must stand for one search, not
  // for a sum over the iterations.
  if (s.painter.matchCount != 4 * kEntries) state.SkipWithError("the search does not find every match");
  DestroyWindow(dialog);
}

// grep -c over the export files: each file read, decoded and its lines with the text counted.
void GrepExports(benchmark::State& state) {
  Setup& s = The();
  int count = 0;
  std::vector<char> bytes;
  for (auto _ : state) {
    count = 0;
    for (const std::wstring& name : s.names) {
      HANDLE file = CreateFileW((s.folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        state.SkipWithError("an export file is missing");
        break;
      }
      const DWORD size = GetFileSize(file, nullptr);
      bytes.resize(size);
      DWORD read = 0;
      ReadFile(file, bytes.data(), size, &read, nullptr);
      CloseHandle(file);
      std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), read / sizeof(wchar_t));
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        // The search starts at the line but may hit a later one; comparing with end rejects that
        // hit, and npos as well, being the largest size_t. In "ab\nneedle" the first line ends at
        // 2 and the hit is at 3, so only the second line counts. A line holding the word twice
        // counts once.
        if (text.find(L"needle", start) < end) ++count;
        start = end + 1;
      }
    }
  }
  if (count != 4 * kEntries) state.SkipWithError("grep does not find every match");
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("library/export", ExportEntries, 1)->Unit(benchmark::kMillisecond);
    table.Add("library/read", ReadEntries, 1)->Unit(benchmark::kMillisecond);
    table.Add("library/search", SearchDialog, 1)->Unit(benchmark::kMillisecond);
    table.Add("library/grep", GrepExports, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(argc, argv,
                               {{"export 500 entries (aim < 2)", "library/export", "library/read"},
                                {"search 500 entries (aim < 5)", "library/search", "library/grep"}});
  // If a filter let no benchmark run, this call builds the library just for it to be deleted.
  Setup& s = The();
  for (const std::wstring& name : s.names) {
    DeleteFileW((s.folder + L"\\" + name).c_str());
    DeleteFileW((s.folder + L"\\" + name + L".read").c_str());
  }
  DeleteFileW(s.library.c_str());
  // RemoveDirectoryW takes only an empty folder, hence the files go first.
  RemoveDirectoryW(s.folder.c_str());
  return result;
}
