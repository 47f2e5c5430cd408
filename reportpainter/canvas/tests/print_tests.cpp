// kx_add_test: PRINTER
// Printing the canvas: the layout's extent and where it lies on the page, the pages it is
// cut into (down first, then across), the header callback on the first page, the abort
// window, and a canvas that refuses changes while it prints.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/tests/canvas_fixture.h"
#include "kxsupport/temp.h"

using canvas_tests::CanvasTest;

namespace {

class Print : public CanvasTest {};

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int PagesOf(const std::string& postscript) {
  int pages = 0;
  for (size_t at = postscript.find("%%Page: "); at != std::string::npos; at = postscript.find("%%Page: ", at + 1))
    ++pages;
  return pages;
}

// A document on the default printer written into a file of its own.
struct PrinterFile {
  PrinterFile() {
    path = kxsupport::FreshTempPath(L"kxdrawprint", L"p.ps");
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    std::wstring name(size ? size : 1, L'\0');
    if (size && GetDefaultPrinterW(name.data(), &size)) dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc) return;
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = L"canvas";
    doc.lpszOutput = path.c_str();
    started = StartDocW(dc, &doc) > 0;
  }
  std::string Finish(bool abort) {
    if (started) (abort ? AbortDoc : EndDoc)(dc);
    started = false;
    if (dc) DeleteDC(dc);
    dc = nullptr;
    return ReadFile(path);
  }
  ~PrinterFile() {
    if (dc) Finish(true);
    DeleteFileW(path.c_str());
  }
  std::wstring path;
  HDC dc = nullptr;
  bool started = false;
};

// What the header callback saw.
struct HeaderCalls {
  HWND canvas = nullptr;
  int calls = 0;
  int height = 0;
  uint32_t printing = 0;
  int mapMode = 0;
  bool deleteRefused = false;
  bool newGobRefused = false;
  KXDrawGob* victim = nullptr;
  HWND closeThis = nullptr;
  bool destroyCanvas = false;
};

int __stdcall Header(void* data) {
  auto* calls = static_cast<HeaderCalls*>(data);
  ++calls->calls;
  auto* record = reinterpret_cast<KXDrawCanvas*>(GetWindowLongPtrW(calls->canvas, 0));
  calls->printing = record ? record->printing : 0;
  if (calls->victim) {
    calls->deleteRefused = kxDrawGobDelete(calls->canvas, calls->victim, 1) == nullptr &&
                           kxDrawGetGobFirst(calls->canvas) == calls->victim;
    calls->newGobRefused = kxDrawRect(calls->canvas, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                      0, 10, 10) == nullptr;
  }
  if (calls->closeThis) DestroyWindow(calls->closeThis);
  if (calls->destroyCanvas) DestroyWindow(calls->canvas);
  return calls->height;
}

}  // namespace

// The extent: the lowest band end plus half an inch (else the lowest gob, else the
// document), the rightmost gob plus a third of an inch; centred across the page, a quarter
// inch down unless the page is shorter than an inch plus the layout.
TEST_F(Print, Plan) {
  struct Case {
    int bandBottom;  // -1: no band
    RECT gob;
    int dpi, pageWidth, pageHeight;
    int layoutWidth, layoutHeight, xOrigin, yOrigin;
  };
  const Case cases[] = {
      // (100 + 15) * 300 / 96 = 359 + 150; 200 * 300 / 96 = 625 + 100.
      {100, {10, 10, 200, 50}, 300, 2400, 3000, 725, 509, 837, 75},
      // No band: the lowest gob, 400 * 300 / 96 = 1250 + 150.
      {-1, {0, 300, 96, 400}, 300, 2400, 3000, 400, 1400, 1000, 75},
      // Wider than the page: at the left edge; taller than the page less an inch: at the top.
      {3000, {0, 0, 1000, 20}, 300, 2400, 3000, 3225, 9571, 0, 0},
      // The same canvas resolution as the printer's: no scaling.
      {100, {0, 0, 96, 20}, 96, 800, 1000, 128, 163, 336, 24},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bandBottom);
    kxDrawGobPurge(canvas_);
    kxDrawSectionDelete(canvas_, nullptr);
    if (k.bandBottom >= 0) Band(k.bandBottom);
    Rect(k.bandBottom >= 0 ? kxDrawGetSectionFirst(canvas_) : nullptr, k.gob.left, k.gob.top, k.gob.right,
         k.gob.bottom);
    const kxgvd::KXDrawPrintPlan plan = kxgvd::PlanPrint(record(), k.dpi, k.dpi, k.pageWidth, k.pageHeight);
    EXPECT_EQ(plan.layoutWidth, k.layoutWidth);
    EXPECT_EQ(plan.layoutHeight, k.layoutHeight);
    EXPECT_EQ(plan.xOrigin, k.xOrigin);
    EXPECT_EQ(plan.yOrigin, k.yOrigin);
  }
}

// A text 21,003 pixels down is 65,634 printer pixels down at 300 dots per inch: on page
// 22 of pages 3,000 high, and on no other. Taken as 16 bits the position wraps to 98 and
// the text would print over page 1.
TEST_F(Print, FarDownPositionsStayOnTheirPage) {
  KXDrawBand* band = Band(21100);
  Text(band, 10, 21003, 80, 21020);
  const kxgvd::KXDrawPrintPlan plan = kxgvd::PlanPrint(record(), 300, 300, 2400, 3000);
  ASSERT_EQ(plan.yOrigin, 0);
  std::vector<int> pagesHolding;
  for (int page = 0; page * plan.pageHeight < plan.layoutHeight; ++page) {
    const int y = kxgvd::PrinterY(plan, 21003, page * plan.pageHeight);
    if (y >= 0 && y < plan.pageHeight) pagesHolding.push_back(page + 1);
  }
  EXPECT_EQ(pagesHolding, std::vector<int>{22});
  EXPECT_EQ(static_cast<int16_t>(21003 * 300 / 96), 98);
}

// On the printer: the pages go down first, then across (here 1 across, as many down as the
// layout needs); the header is drawn once, on the first page, with the print running
// (printing flag 1, the map mode from before) and the flag is 0 afterwards. While it
// prints, deleting a gob and making one are refused.
TEST_F(Print, PagesAndHeader) {
  PrinterFile file;
  ASSERT_TRUE(file.started) << "no default printer";
  const int dpiY = GetDeviceCaps(file.dc, LOGPIXELSY);
  const int pageHeight = GetDeviceCaps(file.dc, VERTRES), pageWidth = GetDeviceCaps(file.dc, HORZRES);
  // A layout of about two and a half pages.
  const int bottom = (pageHeight * 5 / 2) * 96 / dpiY;
  KXDrawBand* band = Band(bottom);
  KXDrawGob* first = Text(band, 10, 10, 200, 40, L"top");
  Text(band, 10, bottom - 40, 200, bottom - 10, L"bottom");
  HeaderCalls calls;
  calls.canvas = canvas_;
  calls.height = 40;
  calls.victim = first;
  const kxgvd::KXDrawPrintPlan plan =
      kxgvd::PlanPrint(record(), GetDeviceCaps(file.dc, LOGPIXELSX), dpiY, pageWidth, pageHeight);
  const int down = (plan.layoutHeight + pageHeight - 1) / pageHeight;
  const int across = (plan.layoutWidth + pageWidth - 1) / pageWidth;
  SetMapMode(file.dc, MM_TEXT);
  EXPECT_EQ(kxDrawPrint(canvas_, file.dc, nullptr, Header, &calls), 0);
  EXPECT_EQ(calls.calls, 1);
  EXPECT_EQ(calls.printing, 1u);
  EXPECT_TRUE(calls.deleteRefused);
  EXPECT_TRUE(calls.newGobRefused);
  EXPECT_EQ(record()->printing, 0u);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), first);
  EXPECT_EQ(PagesOf(file.Finish(false)), down * across);
  EXPECT_EQ(across, 1);
  EXPECT_EQ(down, 3);
  // After the print the canvas takes changes again.
  kxDrawGobDelete(canvas_, first, 0);
  EXPECT_NE(kxDrawGetGobFirst(canvas_), first);
}

// Without a header callback nothing is called; a window without a canvas prints nothing
// (0); an abort window that goes during the print stops it (1) after the page, and so
// does the canvas's own window destroyed meanwhile.
TEST_F(Print, StopsAndRefusals) {
  Band(50);
  Text(kxDrawGetSectionFirst(canvas_), 10, 10, 90, 30);
  {
    PrinterFile file;
    ASSERT_TRUE(file.started);
    EXPECT_EQ(kxDrawPrint(owner_, file.dc, nullptr, Header, nullptr), 0);
    EXPECT_EQ(kxDrawPrint(canvas_, file.dc, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(PagesOf(file.Finish(false)), 1);
  }
  {
    PrinterFile file;
    ASSERT_TRUE(file.started);
    HWND abortWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HeaderCalls calls;
    calls.canvas = canvas_;
    calls.closeThis = abortWindow;
    EXPECT_EQ(kxDrawPrint(canvas_, file.dc, abortWindow, Header, &calls), 1);
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(record()->printing, 0u);
    file.Finish(true);
  }
  {
    // The canvas destroyed from inside the print: the print stops and touches it no more.
    PrinterFile file;
    ASSERT_TRUE(file.started);
    kxDrawRect(canvas_, canvas_tests::Layer(1), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 20, 20);
    HeaderCalls calls;
    calls.canvas = canvas_;
    calls.destroyCanvas = true;
    EXPECT_EQ(kxDrawPrint(canvas_, file.dc, nullptr, Header, &calls), 1);
    EXPECT_FALSE(IsWindow(canvas_));
    file.Finish(true);
  }
}

namespace {

int __stdcall Forty(void*) { return 40; }

}  // namespace

// What the print draws, on a bitmap of the canvas's own resolution (so no scaling): the
// layout centred across the page a quarter inch down, a filled rectangle at its place, the
// band bar below the band, and a header's height moving everything down.
TEST_F(Print, DrawnOnTheDevice) {
  KXDrawBand* band = Band(100);
  KXDrawAttribute* red = kxDrawBrush(canvas_, 6, RGB(255, 0, 0));
  KXDrawAttribute* pen = kxDrawPen(canvas_, 0, 1, RGB(255, 0, 0));
  kxDrawRect(canvas_, band, nullptr, nullptr, nullptr, pen, nullptr, red, 10, 10, 50, 30);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 850, -1100, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP page = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(page, nullptr);
  HGDIOBJ old = SelectObject(dc, page);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  record()->dpiX = record()->dpiY = static_cast<uint16_t>(dpi);
  // A memory device tells the screen's size as its page.
  const int pageWidth = GetDeviceCaps(dc, HORZRES), pageHeight = GetDeviceCaps(dc, VERTRES);
  const kxgvd::KXDrawPrintPlan plan = kxgvd::PlanPrint(record(), dpi, dpi, pageWidth, pageHeight);
  EXPECT_EQ(plan.xOrigin, (pageWidth - (50 + dpi / 3)) / 2);
  EXPECT_EQ(plan.yOrigin, dpi / 4);
  ASSERT_LT(plan.xOrigin + plan.layoutWidth, 850);
  struct Case {
    KXDrawPrintHeader header;
    int down;
  };
  for (const Case& k : {Case{nullptr, 0}, Case{Forty, 40}}) {
    SCOPED_TRACE(k.down);
    RECT all = {0, 0, 850, 1100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(kxDrawPrint(canvas_, dc, nullptr, k.header, nullptr), 0);
    GdiFlush();
    const int y0 = plan.yOrigin + k.down;
    EXPECT_EQ(GetPixel(dc, plan.xOrigin + 30, y0 + 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, plan.xOrigin + 5, y0 + 5), RGB(255, 255, 255));
    // The bar: light grey right of its label, from the band's end down its 15 pixels.
    EXPECT_EQ(GetPixel(dc, plan.xOrigin + plan.layoutWidth - 4, y0 + 107), RGB(192, 192, 192));
    // The frame around the layout: black at its left edge.
    EXPECT_EQ(GetPixel(dc, plan.xOrigin, y0 + 60), RGB(0, 0, 0));
  }
  SelectObject(dc, old);
  DeleteObject(page);
  DeleteDC(dc);
}
