// A report page through KXPDF170.dll against playing the same metafile into a bitmap, in
// the same run: the page is 40 rows of six text columns (Latin, Greek, Cyrillic, euro)
// with grid lines, a shaded heading band and a picture, recorded once as the engine's page
// renderer records it. Ours makes a document of ten such pages, from its fonts' embedding
// to the finished PDF in memory; the baseline plays the metafile ten times into a 32-bit
// DIB section of the page's size with PlayEnhMetaFile. The ratio is the time per page
// (goal: under 4).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "kxpdf_fixture.h"

namespace {

constexpr int kWidth = 794, kHeight = 1123;  // A4 at 96 pixels an inch
constexpr int kPages = 10;
constexpr int kRows = 40, kColumns = 6;

const wchar_t* const kCells[] = {L"Grüße", L"Καλημέρα", L"Здравствуй", L"1 234,56 €", L"façade", L"мир"};

struct Scene {
  kxpdf_test::Writer writer;
  kxpdf_test::PageMetafile page{kWidth, kHeight};
  HENHMETAFILE metafile = nullptr;
};

Scene& TheScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    if (!s->writer.Complete()) {
      std::fprintf(stderr, "KXPDF170.dll or one of its entry points is missing\n");
      std::exit(1);
    }
    kxpdf_test::PageMetafile& p = s->page;
    RECT band{20, 20, kWidth - 20, 50};
    HBRUSH grey = CreateSolidBrush(RGB(220, 220, 220));
    FillRect(p.dc(), &band, grey);
    DeleteObject(grey);
    p.Text(24, 24, L"Arial", 18, L"Umsatz nach Region – Ωμέγα", 0, FW_BOLD);
    for (int row = 0; row < kRows; ++row) {
      int y = 60 + row * 24;
      for (int col = 0; col < kColumns; ++col)
        p.Text(24 + col * 125, y + 4, L"Tahoma", 13, kCells[(row + col) % kColumns] + std::to_wstring(row));
      MoveToEx(p.dc(), 20, y + 23, nullptr);
      LineTo(p.dc(), kWidth - 20, y + 23);
    }
    p.Bitmap(kWidth - 100, kHeight - 60);
    s->metafile = p.Close();
    return s;
  }();
  return *scene;
}

void PdfPages(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    int doc = 0;
    s.writer.createInstance(&doc);
    s.writer.setParamEx(&doc, L"", L"", kWidth, kHeight, 0);
    for (int i = 0; i < kPages; ++i)
      if (s.writer.savePageEx(doc, s.metafile, s.page.reference()) != 1) state.SkipWithError("a page failed");
    int size = 0;
    benchmark::DoNotOptimize(s.writer.getData(&size, doc, KXPDF_KEY_BUFFER));
    if (size <= 0) state.SkipWithError("no PDF");
    s.writer.release(doc);
  }
}

void DibPages(benchmark::State& state) {
  Scene& s = TheScene();
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  RECT page{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
      PlayEnhMetaFile(dc, s.metafile, &page);
      GdiFlush();
    }
    benchmark::DoNotOptimize(bits);
  }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

}  // namespace

int main(int argc, char** argv) {
  TheScene();
  std::printf("page: %d rows x %d columns of text, lines, a band and a picture; %d pages a document\n", kRows, kColumns,
              kPages);
  kxbench::RatioTable table;
  // Each side five times: the table keeps each one's fastest run.
  for (int run = 0; run < 5; ++run) {
    table.Add("pdf_page/kxpdf", PdfPages, kPages)->Unit(benchmark::kMillisecond);
    table.Add("pdf_page/play_into_dib", DibPages, kPages)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"PDF page over playing it into a DIB (aim < 4)", "pdf_page/kxpdf", "pdf_page/play_into_dib"}});
}
