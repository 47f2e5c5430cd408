// kx_add_test: SCREEN
// A right-to-left control (style 0x800, a window with WS_EX_LAYOUTRTL) on a real screen:
// the tree's connecting lines and expand boxes, the node icons, the group box's frame and
// the texts stand where the left-to-right control has them, mirrored across the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "control/tests/paint_fixture.h"
#include "kxsupport/temp.h"

namespace {

using painttest::Control;
using painttest::Dib;

constexpr int kWidth = 300, kHeight = 160;
constexpr COLORREF kLine = RGB(0x7A, 0x7A, 0x7A);  // the outline's lines and box frames

void settle(HWND window) {
  for (int round = 0; round < 50; ++round) {
    UpdateWindow(window);
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!any && round > 5) return;
    Sleep(20);
  }
}

// A two-level tree over three rows under a header holding a group box; `icon` names a
// red 16 x 16 picture shown before every node.
std::wstring treeSource(const std::wstring& icon) {
  return L"release 17;\n"
         L"gridvale(units=1 color=16777215 processing=8)\n"
         L"header(height=40) detail(height=20) summary(height=0) footer(height=0)\n"
         L"table(column=(type=char(5) name=g dbname=\"g\") column=(type=long name=n dbname=\"n\") "
         L"retrieve=\"select g, n from t\")\n"
         L"group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\n"
         L"groupbox(band=header text=\"Box\" x=\"10\" y=\"2\" height=\"34\" width=\"120\" name=gb_box"
         L" font.face=\"Tahoma\" font.height=\"-10\" border=\"5\")\n"
         L"column(band=header.1 id=1 x=\"100\" y=\"1\" height=\"18\" width=\"60\" name=g font.face=\"Tahoma\""
         L" font.height=\"-10\")\n"
         L"column(band=detail id=2 x=\"100\" y=\"1\" height=\"18\" width=\"60\" name=n font.face=\"Tahoma\""
         L" font.height=\"-10\")\n"
         L"data(\"A\" 1, \"A\" 2, \"B\" 3)\n"
         L"tree(type=1 defaultexpandtolevel=2 indent=20 showconnectlines=yes showleafnodeconnectLines=yes"
         L" showtreenodeicon=yes level=(expandedtreenodeiconname=\"" +
         icon + L"\" collapsedtreenodeiconname=\"" + icon + L"\") level=(expandedtreenodeiconname=\"" + icon +
         L"\"))\n";
}

// What the window shows, read back from the screen through the window's own DC.
void capture(const std::wstring& source, uint32_t style, Dib& screen) {
  Control control(source, kWidth, kHeight, style);
  ASSERT_TRUE(control.ok()) << std::string(control.error.begin(), control.error.end());
  ASSERT_EQ(style != 0, (GetWindowLongW(control.window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
  SetWindowPos(control.parent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(control.window, nullptr, TRUE);
  settle(control.window);
  HDC windowDC = GetDC(control.window);
  ASSERT_NE(windowDC, nullptr);
  // The window DC is mirrored as the window is: the copy goes into an unmirrored one.
  SetLayout(windowDC, 0);
  ASSERT_TRUE(BitBlt(screen.dc(), 0, 0, kWidth, kHeight, windowDC, 0, 0, SRCCOPY));
  ReleaseDC(control.window, windowDC);
}

struct Box {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

// The box around the pixels in rows [y0, y1) that `match` picks.
template <class F>
Box boxOf(const Dib& dib, int y0, int y1, F match, int x0 = 0, int x1 = kWidth) {
  Box box;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (match(dib.Pixel(x, y))) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

Box mirrored(Box box) { return {kWidth - 1 - box.right, box.top, kWidth - 1 - box.left, box.bottom}; }

bool dark(COLORREF c) { return GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60; }

// The dark pixels of box `a` in one picture and of box `b` in the other are the same
// pattern, side by side rather than mirrored: the text reads the same way in both.
bool sameGlyphs(const Dib& one, const Box& a, const Dib& other, const Box& b) {
  if (a.right - a.left != b.right - b.left || a.bottom - a.top != b.bottom - b.top || a.right < a.left) return false;
  for (int y = a.top; y <= a.bottom; ++y)
    for (int x = a.left; x <= a.right; ++x)
      if (dark(one.Pixel(x, y)) != dark(other.Pixel(b.left + x - a.left, b.top + y - a.top))) return false;
  return true;
}

TEST(RightToLeftScreen, TheOutlineFrameAndTextsAreMirrored) {
  if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 && GetSystemMetrics(SM_CXSCREEN) <= 1)
    GTEST_SKIP() << "no screen";
  const std::wstring icon = kxsupport::FreshTempPath(L"kxrtl", L"icon.bmp");
  {
    Dib red(16, 16, RGB(255, 0, 0));
    red.WriteBmp(icon);
  }
  const std::wstring source = treeSource(icon);
  Dib ltr(kWidth, kHeight), rtl(kWidth, kHeight);
  capture(source, 0, ltr);
  capture(source, 0x800, rtl);
  DeleteFileW(icon.c_str());
  if (HasFatalFailure()) return;
  wchar_t keep[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KX_KEEP_SCREEN", keep, MAX_PATH)) {
    ltr.WriteBmp(std::wstring(keep) + L".ltr.bmp");
    rtl.WriteBmp(std::wstring(keep) + L".rtl.bmp");
  }

  // The outline's lines and boxes: every grey pixel has its mirror image.
  int lines = 0, unmatched = 0;
  for (int y = 40; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (ltr.Pixel(x, y) == kLine) {
        ++lines;
        unmatched += rtl.Pixel(kWidth - 1 - x, y) == kLine ? 0 : 1;
      }
  EXPECT_GT(lines, 40);
  EXPECT_EQ(unmatched, 0);
  EXPECT_EQ(boxOf(rtl, 40, kHeight, [](COLORREF c) { return c == kLine; }),
            mirrored(boxOf(ltr, 40, kHeight, [](COLORREF c) { return c == kLine; })));

  // The node icons: each row's red square on the mirrored side.
  const auto red = [](COLORREF c) { return c == RGB(255, 0, 0); };
  for (int y = 40; y + 20 <= 40 + 3 * 20; y += 20) {
    const Box left = boxOf(ltr, y, y + 20, red);
    ASSERT_EQ(left.right - left.left, 15) << "row at " << y;
    EXPECT_EQ(boxOf(rtl, y, y + 20, red), mirrored(left)) << "row at " << y;
  }

  // Both groups ("A" over rows 1 and 2, "B" over row 3) and the three rows each have a
  // node line of their own, the first one whole under the 40-pixel header.
  for (int line = 0; line < 5; ++line) {
    const Box icon = boxOf(ltr, 40 + 20 * line, 60 + 20 * line, red);
    EXPECT_EQ(icon.bottom - icon.top, 15) << "node line " << line;
  }

  // The group box's frame in the header, with its caption's gap, and each row's text:
  // the same boxes, mirrored; the glyphs themselves read left to right in both.
  const auto notWhite = [](COLORREF c) { return c != RGB(255, 255, 255); };
  EXPECT_EQ(boxOf(rtl, 0, 40, notWhite), mirrored(boxOf(ltr, 0, 40, notWhite)));
  const Box frameTop = boxOf(ltr, 0, 40, [](COLORREF c) { return c != RGB(255, 255, 255) && !dark(c); });
  ASSERT_LT(frameTop.left, frameTop.right);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!dark(ltr.Pixel(x, y)) && ltr.Pixel(x, y) != RGB(255, 255, 255)) {
        ASSERT_EQ(rtl.Pixel(kWidth - 1 - x, y), ltr.Pixel(x, y)) << "frame at " << x << "," << y;
      }
    }
  }
  for (int y = 40; y + 20 <= 40 + 3 * 20; y += 20) {
    // The column's box, from x 100 for 60 pixels: left of the outline's own signs.
    const Box left = boxOf(ltr, y, y + 20, dark, 90, 170);
    const Box right = boxOf(rtl, y, y + 20, dark, kWidth - 170, kWidth - 90);
    ASSERT_LT(left.left, left.right) << "row at " << y;
    const Box want = mirrored(left);
    // Glyph shapes are not mirrored: the text keeps its width within a pixel.
    EXPECT_NEAR(right.left, want.left, 2) << "row at " << y;
    EXPECT_NEAR(right.right, want.right, 2) << "row at " << y;
    EXPECT_GT(right.left, kWidth / 2) << "row at " << y;
    EXPECT_TRUE(sameGlyphs(ltr, left, rtl, right)) << "row at " << y;
  }
  // The caption reads left to right too, at the frame's other end.
  EXPECT_TRUE(sameGlyphs(ltr, boxOf(ltr, 0, 40, dark), rtl, boxOf(rtl, 0, 40, dark)));
}

}  // namespace
