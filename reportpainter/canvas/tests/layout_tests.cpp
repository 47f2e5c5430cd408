// Grid, tab order and labels; layout columns; the window: sizing, scrolling and the paint
// through WM_PRINTCLIENT.
#include <gtest/gtest.h>

#include <vector>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;
using canvas_tests::Notifications;
using canvas_tests::Picture;

TEST_F(CanvasTest, GridStepsAreAtLeastFour) {
  struct Case {
    int x, y, gridX, gridY;
  };
  const Case cases[] = {{3, 3, 4, 4}, {-5, 100, 4, 100}, {4, 4, 4, 4}, {8, 0x10008, 8, 8}};
  for (const Case& c : cases) {
    kxDrawSetGridXY(canvas_, c.x, c.y);
    EXPECT_EQ(kxDrawGetGridX(canvas_), c.gridX);
    EXPECT_EQ(kxDrawGetGridY(canvas_), c.gridY);
  }
  EXPECT_EQ(kxDrawGetGridSnap(canvas_), 1);
  EXPECT_EQ(kxDrawGetGridShow(canvas_), 0);
}

TEST_F(CanvasTest, SnappingRoundsInsideTheBand) {
  kxDrawSetGridXY(canvas_, 8, 8);
  int x = 13, y = 37;
  kxgvd::SnapToGrid(record(), &x, &y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 40);
  Band(200);
  kxDrawSetUnits(canvas_, 1);
  y = 37;
  kxgvd::SnapToGrid(record(), &x, &y);
  EXPECT_EQ(y, 32);
  kxDrawSetUnits(canvas_, 0);
  y = 37;
  kxgvd::SnapToGrid(record(), &x, &y);
  EXPECT_EQ(y, 33);
  y = 900;  // below the last bar: unchanged
  kxgvd::SnapToGrid(record(), &x, &y);
  EXPECT_EQ(y, 900);
}

TEST_F(CanvasTest, TabEditingRenumbersInTens) {
  const int orders[] = {0, 5, 32766, 7, 7};
  std::vector<KXDrawGob*> gobs;
  for (int order : orders) {
    gobs.push_back(Text(nullptr, 0, 0, 10, 10));
    kxDrawSetTabOrder(canvas_, gobs.back(), order);
  }
  KXDrawGob* outside = Text(nullptr, 0, 0, 10, 10);  // tab order -1: not collected
  EXPECT_EQ(kxDrawStartTab(canvas_, nullptr), 5);
  const int expected[] = {0, 10, 32766, 20, 30};
  for (size_t i = 0; i < gobs.size(); ++i) EXPECT_EQ(kxDrawGetTabOrder(canvas_, gobs[i]), expected[i]) << i;
  EXPECT_EQ(record()->mode, 1);
  EXPECT_EQ(record()->tabList->entries[record()->tabList->current], gobs[1]);
  // Typing 1, 2, 3, 4 gives 1234; a fifth digit is refused.
  for (wchar_t ch : {L'1', L'2', L'3', L'4', L'5'}) SendMessageW(canvas_, WM_CHAR, ch, 0);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, gobs[1]), 1234);
  UpdateWindow(canvas_);
  kxDrawStopTab(canvas_);
  EXPECT_EQ(record()->mode, 0);
  EXPECT_EQ(record()->tabList, nullptr);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, gobs[1]), 30);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, outside), -1);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, nullptr), -1);
}

TEST_F(CanvasTest, TheBadgeSitsOnTheGobsTopLeftCorner) {
  KXDrawGob* gob = Text(nullptr, 40, 50, 100, 70);
  RECT r{};
  EXPECT_EQ(kxDrawGetTabRect(canvas_, gob, &r), 0);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 52);
  EXPECT_GT(r.right, 41);
  EXPECT_LT(r.top, 52);
  EXPECT_EQ(kxDrawGetTabRect(canvas_, nullptr, &r), -1);
  // The badge is "9999" in the bar font as the window's device context measures it, for
  // every gob, and measured again when the zoom remakes the font.
  auto digits = [&] {
    HDC dc = GetDC(canvas_);
    HGDIOBJ old = SelectObject(dc, kxgvd::FontHandle(record(), record()->barFont, dc));
    SIZE size{};
    GetTextExtentPoint32W(dc, L"9999", 4, &size);
    SelectObject(dc, old);
    ReleaseDC(canvas_, dc);
    return size;
  };
  KXDrawGob* other = Text(nullptr, 10, 10, 30, 30);
  for (int zoom : {100, 300, 50, 100}) {
    kxDrawZoom(canvas_, zoom);
    RECT a{}, b{};
    ASSERT_EQ(kxDrawGetTabRect(canvas_, gob, &a), 0);
    ASSERT_EQ(kxDrawGetTabRect(canvas_, other, &b), 0);
    const SIZE size = digits();
    EXPECT_EQ(a.right - a.left, size.cx + 1) << zoom;
    EXPECT_EQ(a.bottom - a.top, size.cy + 1) << zoom;
    EXPECT_EQ(b.right - b.left, a.right - a.left) << zoom;
    EXPECT_EQ(b.bottom - b.top, a.bottom - a.top) << zoom;
  }
}

TEST_F(CanvasTest, LabelLayoutShiftsTheScreenByAQuarterInch) {
  kxDrawSetUnits(canvas_, 1);
  kxDrawLabel(canvas_, 3, 200, 100, 0, 10);
  int16_t x = 0, y = 0;
  kxDrawLabelGetOffsets(canvas_, &x, &y);
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 24);
  EXPECT_EQ(record()->labelShape, static_cast<uint32_t>(KXDRAW_ROUNDRECT));
  EXPECT_EQ(record()->labelCornerWidth, 10);
  kxDrawLabel(canvas_, 0, 0, 0, 0, 0);
  kxDrawLabelGetOffsets(canvas_, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(record()->labelMode, 0u);
}

TEST_F(CanvasTest, ColumnsSplitTheDocumentIntoStrips) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawColumn* first = kxDrawColumn(canvas_, 0, 99, 0);
  int x = -1, w = -1;
  EXPECT_EQ(kxDrawColumnPosition(canvas_, first, &x, &w), 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(w, 100);
  KXDrawGob* right = Rect(nullptr, 150, 10, 200, 20);
  KXDrawColumn* second = kxDrawColumn(canvas_, 99, 0, 100);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), right);
  kxDrawColumnPosition(canvas_, second, &x, &w);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(w, 101);  // boundary 200 less the previous boundary 99
  RECT r{};
  kxDrawGetGobRect(canvas_, right, &r);
  EXPECT_EQ(r.left, 250);  // shifted by the new column's width
  EXPECT_EQ(kxDrawColumnGet(canvas_, 150), second);
  EXPECT_EQ(kxDrawColumnGet(canvas_, 5000), second);
  EXPECT_EQ(kxDrawColumnPosition(canvas_, nullptr, &x, &w), 0);
  EXPECT_EQ(std::count(Notifications().begin(), Notifications().end(), KXDRAWN_COLUMNS_LAID_OUT), 1);
}

TEST_F(CanvasTest, DeletingAMiddleColumnRemovesItsGobsAndShiftsTheRest) {
  kxDrawSetUnits(canvas_, 1);
  kxDrawColumn(canvas_, 0, 99, 0);
  KXDrawColumn* middle = kxDrawColumn(canvas_, 99, 199, 0);
  KXDrawColumn* last = kxDrawColumn(canvas_, 199, 299, 0);
  KXDrawGob* inside = Rect(nullptr, 120, 10, 180, 20);
  KXDrawGob* later = Rect(nullptr, 220, 10, 280, 20);
  kxDrawColumnDelete(canvas_, middle, 1, nullptr);
  EXPECT_FALSE(kxgvd::IsLive(record(), inside));
  RECT r{};
  kxDrawGetGobRect(canvas_, later, &r);
  // The boundary went back to the column's start (100): everything right of it moved by 99.
  EXPECT_EQ(r.left, 121);
  EXPECT_EQ(r.right, 181);
  int x = 0, w = 0;
  kxDrawColumnPosition(canvas_, last, &x, &w);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(w, 101);
}

TEST_F(CanvasTest, ScrollingKeepsWithinTheLimit) {
  record()->documentHeight = 1000;
  SendMessageW(canvas_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(record()->scrollY, 50);
  SendMessageW(canvas_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), 0);
  EXPECT_EQ(record()->scrollY, 50);
  SendMessageW(canvas_, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);
  EXPECT_EQ(record()->scrollY, 500);
  SendMessageW(canvas_, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(record()->scrollY, 1000);
  Notifications().clear();
  SendMessageW(canvas_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_TRUE(Notifications().empty());
  SendMessageW(canvas_, WM_HSCROLL, SB_LINEDOWN, 0);  // horizontal limit 0
  EXPECT_EQ(record()->scrollX, 0);
  SendMessageW(canvas_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(record()->scrollY, 0);
  EXPECT_EQ(Notifications(), std::vector<int>{KXDRAWN_VSCROLL});
}

TEST_F(CanvasTest, SizeIsRecordedForPaging) {
  SetWindowPos(canvas_, nullptr, 0, 0, 321, 123, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(record()->clientWidth, 321);
  EXPECT_EQ(record()->clientHeight, 123);
  EXPECT_EQ(record()->pageStepY, 123);
  EXPECT_EQ(SendMessageW(canvas_, WM_ERASEBKGND, 0, 0), 1);
  EXPECT_NE(SendMessageW(canvas_, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

TEST_F(CanvasTest, PrintClientPaintsBandsGobsAndBars) {
  kxDrawSetBkColor(canvas_, RGB(0, 0, 255));
  KXDrawBackground green{};
  green.color = RGB(0, 255, 0);
  kxDrawSetUnits(canvas_, 1);
  KXDrawBand* band = kxDrawSection(canvas_, nullptr, 1, 100, L"Header", &green, nullptr, 0);
  KXDrawBackground clear{};
  clear.color = 0x20000000;
  kxDrawSection(canvas_, nullptr, 1, 200, L"Detail", &clear, nullptr, 0);
  KXDrawAttribute* red = kxDrawBrush(canvas_, 6, RGB(255, 0, 0));
  kxDrawRect(canvas_, band, nullptr, nullptr, nullptr, kxDrawPen(canvas_, 0, 1, 0), nullptr, red, 20, 20, 60, 60);
  Picture picture(canvas_, 400, 300);
  EXPECT_EQ(picture.At(200, 50), RGB(0, 255, 0));               // the header's colour
  EXPECT_EQ(picture.At(40, 40), RGB(255, 0, 0));                // the rectangle's fill
  EXPECT_EQ(picture.At(20, 40), RGB(0, 0, 0));                  // its pen
  EXPECT_EQ(picture.At(200, 150), RGB(0, 0, 255));              // a transparent band shows the canvas
  EXPECT_EQ(picture.At(300, 102), GetSysColor(COLOR_BTNFACE));  // the bar's face
  EXPECT_EQ(picture.At(300, 101), RGB(0, 0, 0));                // the bar's outline
  EXPECT_EQ(picture.At(200, 250), RGB(0, 0, 255));              // below the last bar
}

TEST_F(CanvasTest, ForegroundFlagsDropWhenTheirLayerEmpties) {
  KXDrawGob* gob = Text(canvas_tests::Layer(2), 0, 0, 10, 10);
  EXPECT_EQ(record()->foregroundUsed, 1u);
  kxDrawGobDelete(canvas_, gob, 0);
  { Picture picture(canvas_, 400, 300); }
  EXPECT_EQ(record()->foregroundUsed, 0u);
}

}  // namespace

namespace {

TEST_F(CanvasTest, ColumnLinesSplitOnlyInBracketedBands) {
  kxDrawSetBkColor(canvas_, RGB(255, 255, 255));
  kxDrawSetUnits(canvas_, 1);
  KXDrawBackground white{};
  white.color = RGB(255, 255, 255);
  kxDrawSection(canvas_, nullptr, 1, 100, L"[header]", &white, nullptr, 0);
  KXDrawBand* group = kxDrawSection(canvas_, nullptr, 1, 200, L"[group]", &white, nullptr, 0);
  KXDrawBand* plain = kxDrawSection(canvas_, nullptr, 1, 280, L"detail", &white, nullptr, 0);
  kxDrawColumn(canvas_, 0, 100, 0);
  kxDrawColumn(canvas_, 100, 200, 0);
  Text(group, 150, 130, 260, 150);  // spans the second column's line
  Text(plain, 150, 230, 260, 250);
  const COLORREF line = GetSysColor(COLOR_BTNFACE);
  Picture picture(canvas_, 400, 300);
  EXPECT_EQ(picture.At(200, 50), line);                 // first band: drawn
  EXPECT_EQ(picture.At(100, 160), line);                // the first column is never left out
  EXPECT_EQ(picture.At(200, 160), RGB(255, 255, 255));  // spanned in a bracketed band
  EXPECT_EQ(picture.At(200, 260), line);                // a plain band never splits the line
}

}  // namespace
