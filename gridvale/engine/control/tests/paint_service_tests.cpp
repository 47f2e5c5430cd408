// The paint service over compiled reports with inline rows: the pass drawn into a
// 32-bpp DIB section pre-filled with RGB(255, 0, 255), band backgrounds and the
// whole-row cut of the detail area, the abort flag and animated pictures, border
// pixels of each kind, brushes by hatch code, the font cache and the two-colour
// printer rule.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "control/paint_service.h"
#include "control/tests/paint_fixture.h"
#include "core/gob_record.h"
#include "layout/layout_visitor.h"
#include "layout/tests/layout_fixture.h"
#include "model/bands.h"
#include "model/geometry.h"

using layouttest::Parts;
using layouttest::Report;

namespace {

constexpr COLORREF kMagenta = painttest::kFill;

using Canvas = painttest::Dib;

bool AllMagenta(const Canvas& canvas) { return canvas.CountNot(kMagenta, 0, 0, canvas.width(), canvas.height()) == 0; }

// Lays the report out for the canvas and runs one pass into it, every row shown.
void PaintPass(Report& r, Canvas& canvas, int width, int height) {
  GVPaintService* service = r.report()->PaintService();
  ASSERT_NE(service, nullptr);
  // The bands get their rectangles for the given size first, then the report is laid out on the
  // canvas's device context. No window scrolls here, so the shown rows are set by hand from 0 to
  // the last; the visitor that runs afterwards finds all of this ready.
  service->LayoutBands(width, height);
  gvRunLayout(r.report(), canvas.dc(), 1);
  r.instance->rowData->firstShownRow = 0;
  r.instance->rowData->lastShownRow = r.rows() - 1;
  GVPaintContext context;
  context.dc = canvas.dc();
  // SetTarget hands back the context it replaces. That one is put back after the pass, because
  // this context lives on the stack and would leave the service with a dangling pointer.
  GVPaintContext* previous = service->SetTarget(&context);
  r.report()->Accept(service->GetVisitor());
  service->SetTarget(previous);
}

// Rows of a constant text and the row number, with the comma in front of each row but the first:
// RowsOf(2) gives "a" 0, "a" 1.
std::wstring RowsOf(int count) {
  std::wstring out;
  for (int i = 0; i < count; ++i) out += (i ? L", \"a\" " : L"\"a\" ") + std::to_wstring(i);
  return out;
}

// --- the pass ------------------------------------------------------------------------

TEST(PaintPass, BandBackgroundsAndTheWholeRowCutOfTheDetailArea) {
  Parts parts;
  // Colours are COLORREF numbers with red in the lowest byte: 255 is red, 65280 green and 16711680
  // blue.
  parts.bands =
      L"header(height=20 color=\"255\")\r\ndetail(height=30 color=\"65280\")\r\n"
      L"summary(height=0)\r\nfooter(height=5 color=\"16711680\")\r\n";
  parts.rows = RowsOf(10);
  Report r(parts);
  ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
  Canvas canvas(100, 200);
  PaintPass(r, canvas, 100, 200);
  // Header 0-20; detail 20-170, five whole rows of the 175 pixels left; footer 195-200.
  EXPECT_EQ(canvas.Pixel(50, 0), RGB(255, 0, 0));
  // Samples on both sides of an edge pin it to the pixel; the 25 pixels from 170 to 194 are too
  // few for a sixth row of 30 and keep the fill.
  EXPECT_EQ(canvas.Pixel(50, 19), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(50, 20), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Pixel(50, 169), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Pixel(50, 170), kMagenta);
  EXPECT_EQ(canvas.Pixel(50, 194), kMagenta);
  EXPECT_EQ(canvas.Pixel(50, 195), RGB(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(99, 199), RGB(0, 0, 255));
  // The bands' clips are gone again; a clip of the caller's own comes back.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 0 when the context has no clip region at all and 1 when it copied one into
  // probe.
  EXPECT_EQ(GetClipRgn(canvas.dc(), probe), 0);
  HRGN own = CreateRectRgn(0, 0, 10, 10);
  // The context takes a copy of the region, so own stays free for the comparison and must still be
  // deleted here.
  SelectClipRgn(canvas.dc(), own);
  PaintPass(r, canvas, 100, 200);
  ASSERT_EQ(GetClipRgn(canvas.dc(), probe), 1);
  EXPECT_TRUE(EqualRgn(probe, own));
  DeleteObject(own);
  DeleteObject(probe);
}

// Group headers stand before the first row of each run, trailers after the last.
TEST(PaintPass, GroupHeadersAndTrailers) {
  Parts parts;
  parts.rows = L"\"A\" 1, \"A\" 2, \"B\" 3";
  parts.sections =
      L"group(level=1 header.height=15 trailer.height=5 by=(\"g\") header.color=\"255\" "
      L"trailer.color=\"16711680\")\r\n";
  Report r(parts);
  ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
  Canvas canvas(100, 300);
  PaintPass(r, canvas, 100, 300);
  // Offsets count from the top of the detail area: header 0 to 15, two rows of 30 to 75, trailer
  // to 80, second header to 95, its row to 125 and trailer to 130. The samples at 5, 20, 77, 85
  // and 127 fall inside these strips.
  const int top = r.instance->detailBand->layout[1];
  EXPECT_EQ(canvas.Pixel(50, top + 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(50, top + 15 + 5), kMagenta);
  EXPECT_EQ(canvas.Pixel(50, top + 15 + 60 + 2), RGB(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(50, top + 15 + 60 + 5 + 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(50, top + 15 + 60 + 5 + 15 + 30 + 2), RGB(0, 0, 255));
}

TEST(PaintPass, DetailAreaHeights) {
  // Worked for the grid case at height 300: the footer starts at 300 - 5 = 295 and the detail at
  // 20 + 1 = 21, which leaves 274 pixels, nine whole rows of 30, so the area ends at 21 + 270 =
  // 291. In the short window 60 - 40 = 20 would put the footer inside the header, so it starts at
  // 50 instead.
  struct Case {
    const char* name;
    uint32_t state;
    const wchar_t* bands;
    int height;
    int32_t detailTop, detailBottom, footerTop;
    const wchar_t* sections = L"";
    int16_t style = 0;
  } cases[] = {
      {"whole rows on the screen", 0, L"header(height=0)\r\ndetail(height=30)\r\nfooter(height=0)\r\n", 100, 0, 90,
       100},
      {"the printer takes every pixel", GV_STATE_PRINTING,
       L"header(height=0)\r\ndetail(height=30)\r\nfooter(height=0)\r\n", 100, 0, 100, 100},
      {"groups keep the whole area", 0, L"header(height=10)\r\ndetail(height=30)\r\nfooter(height=10)\r\n", 100, 10, 90,
       90, L"group(level=1 header.height=5 by=(\"g\"))\r\n"},
      {"a footer beyond a short window follows the headers", 0,
       L"header(height=50)\r\ndetail(height=30)\r\nfooter(height=40)\r\n", 60, 50, 60, 50},
      {"a grid style leaves a pixel under each header band", 0,
       L"header(height=20)\r\ndetail(height=30)\r\nfooter(height=5)\r\n", 300, 21, 291, 295, L"", GV_PRESENTATION_GRID},
  };
  for (const Case& c : cases) {
    Parts parts;
    parts.bands = c.bands;
    parts.sections = c.sections;
    // Three rows serve even the case whose area holds nine: the cut goes by the height of a row
    // and not by how many rows there are.
    parts.rows = RowsOf(3);
    Report r(parts);
    ASSERT_TRUE(r.ok()) << c.name;
    // The result of LayoutBands depends on the state flags and the style, so both are set after
    // the compile and before it runs.
    r.instance->stateFlags |= c.state;
    if (c.style) r.instance->presentationStyle = c.style;
    r.report()->PaintService()->LayoutBands(200, c.height);
    const GVBandRecord* detail = r.instance->detailBand;
    EXPECT_EQ(detail->layout[1], c.detailTop) << c.name;
    EXPECT_EQ(detail->layout[3], c.detailBottom) << c.name;
    EXPECT_EQ(r.instance->footerBand->layout[1], c.footerTop) << c.name;
    EXPECT_EQ(r.instance->clientWidth, 200) << c.name;
  }
}

// An abort paints nothing, but pending animated pictures get their timers, once.
TEST(PaintPass, AbortPaintsNothingButRearmsAnimations) {
  Parts parts;
  parts.bands = L"header(height=20 color=\"255\")\r\ndetail(height=30 color=\"65280\")\r\nfooter(height=5)\r\n";
  parts.rows = RowsOf(3);
  Report r(parts);
  ASSERT_TRUE(r.ok());
  GVPaintService* service = r.report()->PaintService();
  // The timers are set on the instance's window, so a real one is needed, though it is never
  // shown.
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  r.instance->window = window;
  int gob = 0;
  for (int i = 0; i < 3; ++i) {
    // The last argument 1 adds an entry when the pair of gob and row has none, while 0 only
    // searches. New entries go to the end, so the index equals i, and it later gives the timer's
    // number.
    const int index = service->FindAnimation(reinterpret_cast<GVGobRecord*>(&gob + i), i, nullptr, 1);
    ASSERT_EQ(index, i);
    static_cast<GVAnimationEntry*>(r.instance->objectTimers)[i].delay = 1000 * (i + 1);
  }
  EXPECT_EQ(service->FindAnimation(reinterpret_cast<GVGobRecord*>(&gob + 1), 1, nullptr, 0), 1);
  // Gob and row must both match: the same gob with row 7 is not found and gives -1.
  EXPECT_EQ(service->FindAnimation(reinterpret_cast<GVGobRecord*>(&gob + 1), 7, nullptr, 0), -1);

  r.instance->printStatus |= GV_PRINT_STATUS_ABORT;
  Canvas canvas(100, 100);
  PaintPass(r, canvas, 100, 100);
  EXPECT_TRUE(AllMagenta(canvas));
  // KillTimer succeeds only on a timer that exists, so it proves that the timer was set and
  // removes it in one step. The numbers are 100 plus the entry's index; 103 would belong to a
  // fourth entry.
  for (UINT_PTR id = 100; id <= 102; ++id) EXPECT_TRUE(KillTimer(window, id)) << id;
  EXPECT_FALSE(KillTimer(window, 103));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<GVAnimationEntry*>(r.instance->objectTimers)[i].pending, 0);

  // The first pass cleared the pending marks, so a second aborted pass has nothing to arm and the
  // timers killed above stay gone.
  PaintPass(r, canvas, 100, 100);
  EXPECT_FALSE(KillTimer(window, 100));
  r.instance->window = nullptr;
  DestroyWindow(window);
}

TEST(PaintPass, ForwardersWithoutAServiceDoNothing) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  Parts parts;
  GVInstance* instance = gvCompile(layouttest::SourceOf(parts).c_str(), error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(instance->report, nullptr);
  // The service comes with the data side.
  ASSERT_EQ(instance->report->PaintService(), nullptr);
  // Without a service the setter has nowhere to store the value, so it is dropped and the getters
  // answer 0.
  gvSetPaintDC(instance->report, 1234);
  EXPECT_EQ(gvGetPaintDC(instance->report), 0);
  EXPECT_EQ(gvGetPaintRectWidth(instance->report), 0);
  gvDestroyInstance(instance);

  Report r(parts);
  ASSERT_TRUE(r.ok());
  gvSetPaintDC(r.report(), 1234);
  EXPECT_EQ(gvGetPaintDC(r.report()), 1234);
}

// --- borders -------------------------------------------------------------------------

struct BorderPixel {
  int x, y;
  COLORREF color;
};

TEST(PaintBorders, PixelsOfEachKind) {
  const COLORREF black = RGB(0, 0, 0), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT), lt = GetSysColor(COLOR_3DLIGHT);
  const COLORREF dk = GetSysColor(COLOR_3DDKSHADOW), sh = shadow;
  // The rectangle is (20, 20)-(60, 50), half open; borders lie outside it.
  struct Case {
    // Kind 1 in numbers: a black line at 19 on the left and top, at 60 on the right and 50 below,
    // then three pixels of shadow at columns 61 to 63 and rows 51 to 53. The shadow starts at 22,
    // three pixels in from the outer corner at 19. Kinds 0 and 9 draw nothing.
    int kind;
    std::vector<BorderPixel> pixels;
  } cases[] = {
      {1,
       {{19, 19, black},
        {60, 50, black},
        {59, 19, black},
        {20, 20, kMagenta},
        {18, 18, kMagenta},
        {22, 51, shadow},
        {21, 51, kMagenta},
        {63, 53, shadow},
        {64, 53, kMagenta},
        {61, 22, shadow},
        {61, 21, kMagenta},
        {63, 54, kMagenta}}},
      {2,
       {{19, 19, black},
        {60, 50, black},
        {19, 50, black},
        {40, 19, black},
        {20, 20, kMagenta},
        {18, 19, kMagenta},
        {61, 50, kMagenta},
        {60, 51, kMagenta}}},
      {4,
       {{20, 50, black},
        {59, 50, black},
        {19, 50, kMagenta},
        {60, 50, kMagenta},
        {20, 49, kMagenta},
        {20, 51, kMagenta},
        {19, 19, kMagenta}}},
      // Two rings: outer ring first colours, inner ring the end colours; the bottom
      // and right strips take the corners.
      {5,
       {{18, 30, sh},
        {19, 30, dk},
        {30, 18, sh},
        {30, 19, dk},
        {30, 51, hl},
        {30, 50, lt},
        {61, 30, hl},
        {60, 30, lt},
        {18, 51, hl},
        {61, 18, hl},
        {17, 30, kMagenta},
        {20, 30, kMagenta}}},
      {6, {{18, 30, lt}, {19, 30, hl}, {30, 51, dk}, {30, 50, sh}, {62, 30, kMagenta}}},
      {7, {{18, 30, hl}, {19, 30, lt}, {30, 51, dk}, {30, 50, sh}, {61, 30, dk}, {60, 30, sh}}},
      {8, {{18, 30, sh}, {19, 30, lt}, {30, 51, lt}, {30, 50, sh}}},
      {0, {{19, 19, kMagenta}, {18, 18, kMagenta}, {20, 50, kMagenta}}},
      {9, {{19, 19, kMagenta}, {18, 18, kMagenta}, {20, 50, kMagenta}}},
  };
  Parts parts;
  Report r(parts);
  ASSERT_TRUE(r.ok());
  GVPaintService* service = r.report()->PaintService();
  for (const Case& c : cases) {
    Canvas canvas(80, 70);
    GVPaintContext context;
    context.dc = canvas.dc();
    const RECT rect = {20, 20, 60, 50};
    service->DrawBorder(&context, nullptr, &rect, c.kind, nullptr);
    for (const BorderPixel& p : c.pixels)
      EXPECT_EQ(canvas.Pixel(p.x, p.y), p.color) << "kind " << c.kind << " at " << p.x << "," << p.y;
  }
}

TEST(PaintBorders, ResizeFrameWidthsAndEmptyRectangles) {
  Parts parts;
  Report r(parts);
  ASSERT_TRUE(r.ok());
  GVPaintService* service = r.report()->PaintService();
  // Kind 3 takes the smaller of the two frame metrics, for the left and the bottom side alike.
  const int m = std::min(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  RECT widths;
  service->BorderWidths(3, &widths, nullptr);
  EXPECT_EQ(widths.left, m);
  EXPECT_EQ(widths.bottom, m);
  service->BorderWidths(1, &widths, nullptr);
  // BorderWidths gives thicknesses, not coordinates: on the right one pixel of line and three of
  // shadow make 4. BorderOuterRect then grows the rectangle by them, so 20 - 1 = 19, 60 + 4 = 64
  // and 50 + 4 = 54.
  EXPECT_EQ(widths.right, 4);
  EXPECT_EQ(widths.left, 1);
  const RECT rect = {20, 20, 60, 50};
  RECT outer;
  service->BorderOuterRect(1, &rect, &outer);
  EXPECT_EQ(outer.left, 19);
  EXPECT_EQ(outer.right, 64);
  EXPECT_EQ(outer.bottom, 54);

  Canvas canvas(80, 70);
  GVPaintContext context;
  context.dc = canvas.dc();
  service->DrawBorder(&context, nullptr, &rect, 3, nullptr);
  // With m = 4 the frame's left side covers columns 16 to 19 in front of the rectangle, and 15 and
  // 20 stay as they were; on the right the outermost column is 63.
  EXPECT_EQ(canvas.Pixel(20 - m, 30), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(canvas.Pixel(19, 30), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(canvas.Pixel(20, 30), kMagenta);
  EXPECT_EQ(canvas.Pixel(19 - m, 30), kMagenta);
  EXPECT_EQ(canvas.Pixel(59 + m, 30), GetSysColor(COLOR_3DDKSHADOW));

  Canvas empty(80, 70);
  context.dc = empty.dc();
  // Top and bottom are equal, so the rectangle is empty; although a frame lies outside its
  // rectangle, nothing may be drawn.
  const RECT flat = {20, 20, 60, 20};
  service->DrawBorder(&context, nullptr, &flat, 2, nullptr);
  EXPECT_TRUE(AllMagenta(empty));
}

TEST(PaintBorders, ExcludedCaptionStaysUnpainted) {
  Parts parts;
  Report r(parts);
  ASSERT_TRUE(r.ok());
  Canvas canvas(80, 70);
  GVPaintContext context;
  context.dc = canvas.dc();
  const RECT rect = {20, 20, 60, 50};
  // The caption cuts across the top line in row 19. Its right edge is exclusive, so columns 25 to
  // 39 are spared and the line goes on at 40.
  const RECT caption = {25, 15, 40, 25};
  r.report()->PaintService()->DrawBorder(&context, nullptr, &rect, 2, &caption);
  EXPECT_EQ(canvas.Pixel(24, 19), RGB(0, 0, 0));
  EXPECT_EQ(canvas.Pixel(25, 19), kMagenta);
  EXPECT_EQ(canvas.Pixel(39, 19), kMagenta);
  EXPECT_EQ(canvas.Pixel(40, 19), RGB(0, 0, 0));
}

// --- brushes, fonts and colours ----------------------------------------------------------

TEST(PaintPrimitives, BrushesByHatchCode) {
  Parts parts;
  std::wstring sections;
  for (int hatch = 0; hatch <= 8; ++hatch)
    sections += L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"" +
                std::to_wstring(hatch) + L"\" brush.color=\"255\" name=r" + std::to_wstring(hatch) + L")\r\n";
  parts.sections = sections;
  Report r(parts);
  ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
  GVPaintService* service = r.report()->PaintService();
  for (int hatch = 0; hatch <= 8; ++hatch) {
    auto* record = reinterpret_cast<GVRectGobRecord*>(r.Gob((L"r" + std::to_wstring(hatch)).c_str()));
    ASSERT_NE(record, nullptr);
    Canvas canvas(40, 40);
    GVPaintContext context;
    context.dc = canvas.dc();
    service->SelectBrush(&record->brush, &context, 0);
    HGDIOBJ pen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // With a null pen Rectangle leaves out the last column and row, so 41 is needed to fill all 40
    // by 40 pixels.
    Rectangle(canvas.dc(), 0, 0, 41, 41);
    SelectObject(canvas.dc(), pen);
    auto* entry = static_cast<GVBrushEntry*>(record->brush.cachedBrush);
    ASSERT_NE(entry, nullptr) << hatch;
    EXPECT_EQ(context.brush, entry);
    int red = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) red += canvas.Pixel(x, y) == RGB(255, 0, 0);
    // The codes 0 to 5 are line patterns: some of the 1600 pixels are red, but the gaps between
    // the lines are not. Code 6 fills them all.
    if (hatch <= 5) {
      EXPECT_NE(entry->brush, nullptr) << hatch;
      EXPECT_GT(red, 0) << hatch;
      EXPECT_LT(red, 1600) << hatch;
    } else if (hatch == 6) {
      EXPECT_EQ(red, 1600);
    } else {
      // 7 and 8: no fill and no handle of the entry's own.
      EXPECT_EQ(entry->brush, nullptr) << hatch;
      EXPECT_TRUE(AllMagenta(canvas)) << hatch;
    }
    // A stock brush takes the entry's place in the context, because a GDI brush should not be
    // deleted while it is selected and the release below drops the handles of the entries.
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  }
  service->ReleaseGdiObjects(0);
  for (GVBrushEntry* e = r.instance->brushCache; e; e = e->next) EXPECT_EQ(e->brush, nullptr);
}

TEST(PaintPrimitives, FontsAreSharedByValueAndReleased) {
  Parts parts;
  parts.sections =
      L"text(band=header text=\"a\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=t1 font.face=\"Arial\" "
      L"font.height=\"-10\")\r\n"
      L"text(band=header text=\"b\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=t2 font.face=\"Arial\" "
      L"font.height=\"-10\" font.weight=\"700\")\r\n"
      L"text(band=header text=\"c\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=t3 font.face=\"Arial\" "
      L"font.height=\"-10\" font.weight=\"700\" font.italic=\"1\")\r\n";
  Report r(parts);
  ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
  GVPaintService* service = r.report()->PaintService();
  Canvas canvas(10, 10);
  GVPaintContext context;
  context.dc = canvas.dc();
  auto fontOf = [&](const wchar_t* name) { return reinterpret_cast<GVTextGobRecord*>(r.Gob(name))->font; };
  // t2 and t3 differ only in italics: separate records in the report, one key each.
  service->SelectFont(fontOf(L"t1"), &context, 0, 0);
  auto* first = static_cast<GVFontEntry*>(fontOf(L"t1")->cachedFont);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(context.font, first);
  EXPECT_NE(first->screenFont, nullptr);
  EXPECT_GT(first->lineHeight, 0);
  EXPECT_EQ(std::wstring(first->logFont.lfFaceName), L"Arial");
  // Ten points at 96 dots per inch are 10 * 96 / 72 = 13.3, rounded to 13; the minus sign makes it
  // the height of the characters without the internal leading.
  EXPECT_EQ(first->logFont.lfHeight, -MulDiv(10, GetDeviceCaps(canvas.dc(), LOGPIXELSY), 72));
  service->SelectFont(fontOf(L"t2"), &context, 0, 0);
  service->SelectFont(fontOf(L"t3"), &context, 0, 0);
  auto* second = static_cast<GVFontEntry*>(fontOf(L"t2")->cachedFont);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->logFont.lfWeight, 700);
  int entries = 0;
  for (GVFontEntry* e = r.instance->fontCache; e; e = e->next) ++entries;
  EXPECT_EQ(entries, 3);

  // A second attribute record with the same values shares the entry.
  GVFontRecord copy = *fontOf(L"t1");
  // The copied pointer would lead straight to the entry; clearing it forces the lookup by value.
  copy.cachedFont = nullptr;
  service->SelectFont(&copy, &context, 0, 0);
  EXPECT_EQ(copy.cachedFont, first);
  EXPECT_EQ(first->references, 2);
  entries = 0;
  for (GVFontEntry* e = r.instance->fontCache; e; e = e->next) ++entries;
  EXPECT_EQ(entries, 3);

  // Keeping fonts keeps the screen fonts; a full release drops them.
  service->ReleaseGdiObjects(1);
  EXPECT_NE(first->screenFont, nullptr);
  service->ReleaseGdiObjects(0);
  EXPECT_EQ(first->screenFont, nullptr);
  // The count belongs to the records that point at the entry, so dropping the handle leaves it at
  // 2.
  EXPECT_EQ(first->references, 2);
}

// An object's font attributes that are missing come from the report's default font:
// the same face, point size and weight on the screen, a printer and a PDF page's
// metafile, each at its own resolution.
TEST(PaintPrimitives, MissingFontAttributesTakeTheReportsDefaultOnEveryDevice) {
  Parts parts;
  parts.sections =
      L"text(band=header text=\"a\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=bare)\r\n"
      L"text(band=header text=\"b\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=faced font.face=\"Tahoma\")\r\n"
      L"text(band=header text=\"c\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=sized font.height=\"-14\" "
      L"font.weight=\"700\")\r\n";
  Report r(parts);
  ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
  GVPaintService* service = r.report()->PaintService();
  ASSERT_NE(service, nullptr);
  struct Case {
    const wchar_t* name;
    const wchar_t* face;
    int points, weight;
  } cases[] = {{L"bare", L"Arial", 10, 400}, {L"faced", L"Tahoma", 10, 400}, {L"sized", L"Arial", 14, 700}};

  Canvas canvas(10, 10);
  std::vector<std::pair<std::string, HDC>> devices = {{"screen", canvas.dc()}};
  wchar_t printer[300] = {};
  DWORD size = 300;
  // A machine without a default printer leaves printerDC null; the printer is then left out and
  // the metafile takes its resolution from the canvas.
  HDC printerDC = GetDefaultPrinterW(printer, &size) ? CreateDCW(L"WINSPOOL", printer, nullptr, nullptr) : nullptr;
  if (printerDC) devices.push_back({"printer", printerDC});
  HDC metafile = CreateEnhMetaFileW(printerDC ? printerDC : canvas.dc(), nullptr, nullptr, nullptr);
  ASSERT_NE(metafile, nullptr);
  devices.push_back({"PDF page", metafile});
  for (const auto& [device, dc] : devices) {
    for (const Case& c : cases) {
      LOGFONTW font;
      service->MakeLogFont(reinterpret_cast<GVTextGobRecord*>(r.Gob(c.name))->font, &font, dc);
      const std::string what = device + " " + layouttest::Narrow(c.name);
      EXPECT_EQ(layouttest::Narrow(font.lfFaceName), layouttest::Narrow(c.face)) << what;
      // On a printer with 600 dots per inch 14 points give 14 * 600 / 72 = 116.7, so lfHeight is
      // -117.
      EXPECT_EQ(font.lfHeight, -MulDiv(c.points, GetDeviceCaps(dc, LOGPIXELSY), 72)) << what;
      EXPECT_EQ(font.lfWeight, c.weight) << what;
    }
  }
  // CloseEnhMetaFile ends the metafile's context and returns a metafile handle, which then has to
  // be deleted itself.
  DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
  if (printerDC) DeleteDC(printerDC);
}

TEST(PaintPrimitives, TwoColourPrinterTurnsColoursBlack) {
  Parts parts;
  Report r(parts);
  ASSERT_TRUE(r.ok());
  GVPaintService* service = r.report()->PaintService();
  struct Case {
    const char* name;
    int bits;
    uint32_t state, switches;
    int32_t color;
    COLORREF expected;
  } cases[] = {
      {"a colour on a two-colour printer", 1, GV_STATE_PRINTING, 0, 255, RGB(0, 0, 0)},
      {"white stays white", 1, GV_STATE_PRINTING, 0, 0xFFFFFF, RGB(255, 255, 255)},
      {"colour printing keeps the colour", 1, GV_STATE_PRINTING, GV_PAINT_COLOR_PRINTING, 255, RGB(255, 0, 0)},
      {"the screen keeps the colour", 1, 0, 0, 255, RGB(255, 0, 0)},
      {"a colour printer keeps the colour", 32, GV_STATE_PRINTING, 0, 255, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    // A memory DC over a bitmap of the case's depth.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, c.bits, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The flag of the previous case is cleared first, so that printing does not carry over into
    // the screen case.
    r.instance->stateFlags = (r.instance->stateFlags & ~GV_STATE_PRINTING) | c.state;
    r.instance->paintSwitches = c.switches;
    GVPaintContext context;
    context.dc = dc;
    EXPECT_EQ(service->SetTextColor(c.color, &context), -1) << c.name;
    EXPECT_EQ(GetTextColor(dc), c.expected) << c.name;
    // The paint context remembers the colour asked for, 255, even where the device got black.
    EXPECT_EQ(context.textColor, c.color) << c.name;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  r.instance->stateFlags &= ~GV_STATE_PRINTING;
}

}  // namespace

namespace {

// The face the service gives a font record of `face` at 10 points in print preview
// at `previewZoom` percent.
std::wstring FaceAt(const wchar_t* face, uint16_t previewZoom) {
  Parts parts;
  parts.sections = std::wstring(
                       L"text(band=header text=\"a\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=t1 "
                       L"font.face=\"") +
                   face + L"\" font.height=\"-10\")\r\n";
  Report r(parts);
  // The ASSERT macros need a void function, so a failure comes back as a text in angle brackets
  // that matches no expected face.
  if (!r.ok()) return L"<no report>";
  r.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  gvLayoutState(r.instance)->previewZoom = previewZoom;
  Canvas canvas(10, 10);
  GVPaintContext context;
  context.dc = canvas.dc();
  GVFontRecord* font = reinterpret_cast<GVTextGobRecord*>(r.Gob(L"t1"))->font;
  r.report()->PaintService()->SelectFont(font, &context, 0, 0);
  wchar_t name[LF_FACESIZE] = {};
  // The context is asked for the face it really uses; the record still names the face that was
  // wanted.
  GetTextFaceW(canvas.dc(), LF_FACESIZE, name);
  const auto* entry = static_cast<GVFontEntry*>(font->cachedFont);
  if (!entry || entry->lineHeight <= 0) return L"<no font>";
  r.report()->PaintService()->ReleaseGdiObjects(0);
  return name;
}

// A face that cannot be scaled down at a zoom is replaced by Tahoma; at 100 % none is
// tried, and a face that is not installed still gives a font.
TEST(PaintPrimitives, FontFallBack) {
  // System and MS Sans Serif are bitmap fonts with a few fixed sizes, so half of 10 points cannot
  // be made from them; Arial is an outline font and keeps its face.
  EXPECT_EQ(FaceAt(L"System", 50), L"Tahoma");
  EXPECT_EQ(FaceAt(L"MS Sans Serif", 50), L"Tahoma");
  EXPECT_EQ(FaceAt(L"System", 100), L"System");
  EXPECT_EQ(FaceAt(L"Arial", 50), L"Arial");
  const std::wstring missing = FaceAt(L"No Such Face", 100);
  // Which face the system puts in place of a missing one differs between machines, so only its
  // presence is checked.
  EXPECT_NE(missing, L"<no font>");
  EXPECT_FALSE(missing.empty());
}

}  // namespace

namespace {

// The text a column's value is drawn with: its display format, unless that is
// "[general]" (in any case), which leaves the value to its edit style.
TEST(PaintPrimitives, ColumnValuesFormattedForDrawing) {
  struct Case {
    const wchar_t* format;
    const char* expected;
    const char* cut;  // into a buffer of three characters
  } cases[] = {{L"format=\"0.00\"", "1.00", "1."}, {L"format=\"[GENERAL]\"", "1", "1"}, {L"", "1", "1"}};
  for (const Case& c : cases) {
    Parts parts;
    parts.rows = RowsOf(2);
    parts.sections = std::wstring(L"column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=n ") +
                     c.format + L")\r\n";
    Report r(parts);
    ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
    auto* column = static_cast<GVColumnGob*>(r.Object(L"n"));
    ASSERT_NE(column, nullptr);
    // Filled beforehand so that a call which writes nothing is noticed.
    wchar_t text[32] = L"junk";
    // Row 1 is the second row and item 2 the number column, where RowsOf put the value 1.
    r.report()->PaintService()->FormatColumnValue(column, r.instance->rowData->primary->RowAt(1)[2], text, 32);
    EXPECT_EQ(layouttest::Narrow(text), c.expected) << layouttest::Narrow(c.format);
    // Three characters include the terminating zero, so only two of "1.00" fit, which gives "1.".
    wchar_t small[3] = L"xx";
    r.report()->PaintService()->FormatColumnValue(column, r.instance->rowData->primary->RowAt(1)[2], small, 3);
    EXPECT_EQ(layouttest::Narrow(small), c.cut) << layouttest::Narrow(c.format);
  }
}

}  // namespace

namespace {

// Background modes: no colour value shows what lies behind, a transparent colour
// word too (its low bits still become the DC's colour), a colour paints opaque.
TEST(PaintPrimitives, BackgroundModeAndColour) {
  struct Case {
    const wchar_t* attributes;
    int16_t marker;
    int mode;
    // CLR_INVALID marks the case without a colour value, where the context's colour is not
    // checked. In the third case 536871167 is 0x20000000 + 255: the bit above the colour makes it
    // transparent, while the low part is still red.
    COLORREF color;
  } cases[] = {
      {L"", 1, TRANSPARENT, CLR_INVALID},
      {L"background.mode=\"2\" background.color=\"255\"", 0, OPAQUE, RGB(255, 0, 0)},
      {L"background.mode=\"2\" background.color=\"536871167\"", 1, TRANSPARENT, RGB(255, 0, 0)},
      {L"background.mode=\"1\" background.color=\"255\"", 1, TRANSPARENT, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    Parts parts;
    parts.sections = std::wstring(L"text(band=header text=\"a\" x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=t1 ") +
                     c.attributes + L")\r\n";
    Report r(parts);
    ASSERT_TRUE(r.ok()) << layouttest::Narrow(r.error);
    Canvas canvas(4, 4);
    // A start colour that no case expects, so a colour left unset cannot pass as set.
    SetBkColor(canvas.dc(), RGB(1, 2, 3));
    GVPaintContext context;
    context.dc = canvas.dc();
    auto* record = reinterpret_cast<GVTextGobRecord*>(r.Gob(L"t1"));
    r.report()->PaintService()->SetBackground(&record->background, &context, nullptr, 0, 0, 0);
    EXPECT_EQ(context.backMode, c.marker) << layouttest::Narrow(c.attributes);
    EXPECT_EQ(GetBkMode(canvas.dc()), c.mode) << layouttest::Narrow(c.attributes);
    if (c.color != CLR_INVALID) {
      EXPECT_EQ(GetBkColor(canvas.dc()), c.color) << layouttest::Narrow(c.attributes);
    }
  }
}

}  // namespace
