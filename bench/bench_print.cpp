// Printing a 20,000-row report to a PostScript file against a plain GDI loop, in the same
// run: the report is a window-less one, so it prints through its proxy (compiled again
// from its source, its rows copied in, laid out for the printer and printed page by page
// through the print job); the baseline opens the same printer, starts a document on a
// file and draws the same texts of the same rows with TextOutW between StartPage and
// EndPage, page by page. The ratio is what the proxy, the job, the layout and the paint
// service cost over the bare printing (goal: under 1.8).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_control.h"
#include "bench_ratio.h"
#include "core/instance.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 3;
constexpr int kRowHeight = 24;  // pixels at 96 dpi: about 40 rows a Letter page
constexpr int kColumnWidth = 150;
constexpr wchar_t kPrinter[] = L"KX PostScript";

std::wstring Text(int row, int column) {
  return L"row " + std::to_wstring(row + 1) + L" col " + std::to_wstring(column);
}

// The report: a detail row of three char columns in pixel units, nothing else.
std::wstring ReportSource() {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=0)\r\ndetail(height=" +
      std::to_wstring(kRowHeight) + L")\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(";
  for (int c = 0; c < kColumns; ++c)
    text += L"column=(type=char(20) name=c" + std::to_wstring(c) + L" dbname=\"c" + std::to_wstring(c) + L"\") ";
  text += L"retrieve=\"select * from t\")\r\ndata(";
  for (int row = 0; row < kRows; ++row)
    for (int c = 0; c < kColumns; ++c) text += L"\"" + Text(row, c) + L"\" ";
  text += L")\r\n";
  for (int c = 0; c < kColumns; ++c)
    text += L"column(band=detail id=" + std::to_wstring(c + 1) + L" x=\"" +
            std::to_wstring(4 + c * (kColumnWidth + 4)) + L"\" y=\"2\" height=\"20\" width=\"" +
            std::to_wstring(kColumnWidth) + L"\" name=c" + std::to_wstring(c) +
            L" font.face=\"Arial\" font.height=\"-10\")\r\n";
  return text;
}

struct Scene {
  IKX_GV_SemanticFunctions* table = nullptr;
  GVInstance* instance = nullptr;
  std::wstring folder;  // where both sides write their files
};

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  std::wstring folder = std::wstring(path) + L"kx_bench_print_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    s.instance = kxbench::CompileControlReport(ReportSource());
    s.table = CreateSemanticFunctions();
    if (!s.table || !s.instance->report || s.instance->report->InitData() != 1 || !s.instance->rowData ||
        s.instance->rowData->RowCount(0) != kRows) {
      std::fprintf(stderr, "the benchmark report was not made with its %d rows\n", kRows);
      std::exit(1);
    }
    s.folder = TempFolder();
    return s;
  }();
  return scene;
}

// The engine's print of the window-less report into `path`: slot 85's result.
int32_t PrintReport(const std::wstring& path) {
  const Scene& s = TheScene();
  std::wstring escaped;
  for (wchar_t c : path) {
    if (c == L'"' || c == L'~') escaped += L'~';
    escaped += c;
  }
  const std::wstring modify = L"gridvale.print.filename=\"" + escaped + L"\"";
  wchar_t* error = nullptr;
  s.table->lpVtbl->Modify(s.table, s.instance, modify.c_str(), &error);
  int32_t result = -9;
  s.table->lpVtbl->PrintEx(s.table, s.instance, 0, &result);
  return result;
}

// The baseline into `path`: the same printer, the same texts at the printer's resolution,
// as many rows a page as fit its printable height.
int PrintLoop(const std::wstring& path) {
  HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
  if (!dc) return -1;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int rowHeight = MulDiv(kRowHeight, dpiY, 96);
  const int perPage = std::max(1, GetDeviceCaps(dc, VERTRES) / rowHeight);
  LOGFONTW face = {};
  face.lfHeight = -MulDiv(10, dpiY, 96);
  wcscpy(face.lfFaceName, L"Arial");
  HFONT font = CreateFontIndirectW(&face);
  DOCINFOW doc = {};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = L"Gridvale";
  doc.lpszOutput = path.c_str();
  int pages = 0;
  if (StartDocW(dc, &doc) > 0) {
    for (int first = 0; first < kRows; first += perPage) {
      StartPage(dc);
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      for (int row = first; row < std::min(kRows, first + perPage); ++row)
        for (int c = 0; c < kColumns; ++c) {
          const std::wstring text = Text(row, c);
          TextOutW(dc, MulDiv(4 + c * (kColumnWidth + 4), dpiX, 96), (row - first) * rowHeight + MulDiv(2, dpiY, 96),
                   text.c_str(), static_cast<int>(text.size()));
        }
      SelectObject(dc, old);
      EndPage(dc);
      ++pages;
    }
    EndDoc(dc);
  }
  DeleteObject(font);
  DeleteDC(dc);
  return pages;
}

std::wstring FileIn(const wchar_t* name) { return TheScene().folder + L"\\" + name; }

void PrintEngine(benchmark::State& state) {
  const std::wstring path = FileIn(L"engine.ps");
  for (auto _ : state) {
    if (PrintReport(path) != 0) state.SkipWithError("the report did not print");
  }
  DeleteFileW(path.c_str());
}

void PrintBaseline(benchmark::State& state) {
  const std::wstring path = FileIn(L"loop.ps");
  for (auto _ : state) {
    if (PrintLoop(path) <= 0) state.SkipWithError("the loop did not print");
  }
  DeleteFileW(path.c_str());
}

// The size of a file, -1 when it is missing.
long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  TheScene();
  // Both sides must write their documents before the times mean anything.
  const std::wstring engine = FileIn(L"check_engine.ps"), loop = FileIn(L"check_loop.ps");
  const int32_t printed = PrintReport(engine);
  const int pages = PrintLoop(loop);
  const long long engineBytes = FileSize(engine), loopBytes = FileSize(loop);
  DeleteFileW(engine.c_str());
  DeleteFileW(loop.c_str());
  if (printed != 0 || engineBytes <= 0 || pages <= 0 || loopBytes <= 0) {
    std::fprintf(stderr, "the report (result %ld, %lld bytes) or the loop (%d pages, %lld bytes) printed nothing\n",
                 static_cast<long>(printed), engineBytes, pages, loopBytes);
    return 1;
  }
  std::printf("the loop printed %d pages: %lld bytes; the report %lld bytes\n", pages, loopBytes, engineBytes);
  kxbench::RatioTable table;
  // Five runs of each side, alternating; the table keeps each side's fastest.
  for (int run = 0; run < 5; ++run) {
    table.Add("print_20000_rows/proxy_job", PrintEngine, 1)->Unit(benchmark::kMillisecond);
    table.Add("print_20000_rows/gdi_loop", PrintBaseline, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"print 20,000 rows (aim < 1.8)", "print_20000_rows/proxy_job", "print_20000_rows/gdi_loop"}});
  RemoveDirectoryW(TheScene().folder.c_str());
  return result;
}
