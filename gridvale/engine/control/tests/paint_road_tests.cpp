// The control's paint road through its window: WM_PRINTCLIENT into DIB sections
// pre-filled with one colour, WM_PAINT, WM_SETREDRAW and the GDI objects a paint
// leaves behind.
#include <gtest/gtest.h>

#include "control/tests/paint_fixture.h"
#include "layout/page_layout.h"
#include "kxcommon/kc_theme.h"
#include "layout/layout_visitor.h"
#include "layout/screen_renderer.h"
#include "layout/theme_draw.h"
#include "model/band_records.h"
#include "model/modify.h"
#include "rowdata/visible_rows.h"
#include "styles/crosstab_retrieve.h"

namespace {

using painttest::Control;
using painttest::Dib;
using painttest::kFill;
using painttest::Source;

constexpr COLORREF kRed = RGB(255, 0, 0);

// A report of `count` rows with the gridvale attributes given.
Source WithRows(int count, const wchar_t* report = L"color=16777215") {
  Source source;
  source.report = report;
  for (int i = 1; i <= count; ++i) source.rows += L" \"r" + std::to_wstring(i) + L"\"";
  return source;
}

// The report background under the rows: a plain colour, a gradient from red at the left
// to blue at the right, a transparent colour that keeps what the caller had drawn.
TEST(PaintRoad, ReportBackgroundsFillTheClientArea) {
  struct Case {
    const wchar_t* report;
    COLORREF left, middle, right;
  } cases[] = {
      {L"color=255", kRed, kRed, kRed},
      {L"color=553648127", kFill, kFill, kFill},
  };
  for (const Case& c : cases) {
    Source source;
    source.report = c.report;
    Control control(source);
    ASSERT_TRUE(control.ok()) << control.error;
    Dib dib(200, 100);
    control.Print(dib);
    EXPECT_EQ(dib.Pixel(1, 60), c.left) << c.report;
    EXPECT_EQ(dib.Pixel(100, 60), c.middle) << c.report;
    EXPECT_EQ(dib.Pixel(198, 60), c.right) << c.report;
  }
  Source gradient;
  gradient.report = L"color=255 brushmode=1 gradient.color=16711680";
  Control control(gradient);
  ASSERT_TRUE(control.ok()) << control.error;
  Dib dib(200, 100);
  control.Print(dib);
  const COLORREF left = dib.Pixel(1, 60), right = dib.Pixel(198, 60);
  EXPECT_GT(GetRValue(left), 200);
  EXPECT_LT(GetBValue(left), 50);
  EXPECT_GT(GetBValue(right), 200);
  EXPECT_LT(GetRValue(right), 50);
  EXPECT_EQ(dib.Count(kFill, 0, 0, 200, 100), 0) << "the gradient covers the client area";
}

// A crosstab being retrieved shows the picture its window had when the retrieve began:
// changed meanwhile, it paints as it was until the snapshot goes.
TEST(PaintRoad, ACrosstabShowsItsSnapshotWhileItRetrieves) {
  std::wstring text = painttest::TextOf(WithRows(3, L"color=255"));
  text.replace(text.find(L"processing=0"), 12, L"processing=4");
  Control control(text);
  ASSERT_TRUE(control.ok()) << control.error;
  Dib before(200, 100);
  control.Print(before);
  ASSERT_EQ(before.Pixel(100, 90), kRed);
  ASSERT_TRUE(gvCrosstabTakeSnapshot(control.instance));
  ASSERT_NE(control.instance->crosstabSnapshot, nullptr);
  wchar_t* failed = gvModify(control.instance->report, L"gridvale.color=65280");
  ASSERT_EQ(failed, nullptr);
  Dib during(200, 100);
  control.Print(during);
  int differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) differing += during.Pixel(x, y) != before.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
  gvCrosstabDropSnapshot(control.instance);
  EXPECT_EQ(control.instance->crosstabSnapshot, nullptr);
  Dib after(200, 100);
  control.Print(after);
  EXPECT_EQ(after.Pixel(100, 90), RGB(0, 255, 0));
}

// A control without height paints its background only, and WM_PAINT validates it.
TEST(PaintRoad, ZeroSizeControlPaintsOnlyItsBackground) {
  Source source = WithRows(3, L"color=255");
  source.sections = L"text(band=header text=\"title\" x=\"2\" y=\"2\" height=\"16\" width=\"100\" name=t)\r\n";
  Control control(source, 200, 0);
  ASSERT_TRUE(control.ok()) << control.error;
  Dib dib(60, 40);
  control.Print(dib);
  EXPECT_EQ(dib.Count(kRed, 0, 0, 60, 40), 60 * 40);
  InvalidateRect(control.window, nullptr, TRUE);
  UpdateWindow(control.window);
  EXPECT_FALSE(GetUpdateRect(control.window, nullptr, FALSE));
}

// The split view paints both panes and the split bar between them.
TEST(PaintRoad, SplitViewPaintsBothPanesAndTheBar) {
  Control control(WithRows(2, L"color=255"));
  ASSERT_TRUE(control.ok()) << control.error;
  control.instance->splitOffset = 100;
  Dib dib(200, 100);
  control.Print(dib);
  EXPECT_EQ(dib.Pixel(100, 60), RGB(128, 128, 128)) << "the bar";
  EXPECT_EQ(dib.Pixel(98, 60), kRed);
  EXPECT_EQ(dib.Count(kFill, 0, 0, 200, 100), 0);
}

// Changes while redraw is off are laid out once, when it comes back on.
TEST(PaintRoad, RedrawOffDefersTheLayoutToOneRelayout) {
  Control control(WithRows(3));
  ASSERT_TRUE(control.ok()) << control.error;
  ASSERT_EQ(gvRowPosition(control.instance, 1, nullptr), 20);
  SendMessageW(control.window, WM_SETREDRAW, FALSE, 0);
  EXPECT_TRUE(control.instance->stateFlags & GV_STATE_REDRAW_OFF);
  // Two changes that each ask for a layout.
  control.instance->detailBand->height = 30;
  gvRunLayout(control.instance->report, nullptr, 0);
  control.instance->detailBand->height = 40;
  gvRunLayout(control.instance->report, nullptr, 0);
  EXPECT_TRUE(control.instance->stateFlags & GV_STATE_LAYOUT_DUE);
  EXPECT_EQ(gvRowPosition(control.instance, 1, nullptr), 20) << "not laid out while redraw is off";
  SendMessageW(control.window, WM_SETREDRAW, TRUE, 0);
  EXPECT_FALSE(control.instance->stateFlags & (GV_STATE_REDRAW_OFF | GV_STATE_LAYOUT_DUE));
  EXPECT_EQ(gvRowPosition(control.instance, 1, nullptr), 40);
}

// Resizing the window lays the report out for the new height and scrolls back to the top.
TEST(PaintRoad, ResizeKeepsTheDisplaySizeAndTheRange) {
  Control control(WithRows(20));
  ASSERT_TRUE(control.ok()) << control.error;
  const GVLayoutState* state = gvLayoutStateIfAny(control.instance);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->displayWidth, 200);
  EXPECT_EQ(state->displayHeight, 100);
  EXPECT_EQ(control.instance->verticalMaximum, 20 * 20 - 80);
  control.Resize(210, 200);
  EXPECT_EQ(state->displayWidth, 210);
  EXPECT_EQ(control.instance->verticalMaximum, 20 * 20 - 180);
  Dib dib(210, 200);
  control.Print(dib);
  EXPECT_EQ(dib.Count(kFill, 0, 0, 210, 200), 0) << "the whole client is painted";
}

// A window-less report's renderer keeps no theme painter: its painters draw their
// classic frames.
TEST(PaintRoad, WindowLessRendererHasNoThemePainter) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* windowless = gvCompile(painttest::TextOf(WithRows(1)).c_str(), error, nullptr, nullptr);
  ASSERT_NE(windowless, nullptr) << error;
  windowless->report->InitData();
  ASSERT_NE(windowless->screenRenderer, nullptr);
  EXPECT_EQ(windowless->screenRenderer->ThemePainter(), nullptr);
  gvDestroyInstance(windowless);
}

// A window's theme painter is made on its first use: a control that has not painted has
// opened no theme for its window; then the painter holds the window's themes and stays
// the same until the renderer is reset, which makes a new one on the next use.
TEST(PaintRoad, ThemePainterIsMadeOnFirstUse) {
  if (!KcThemeIsSupported()) GTEST_SKIP() << "visual styles are not active here";
  using WindowTheme = HANDLE(WINAPI*)(HWND);
  const auto windowTheme = reinterpret_cast<WindowTheme>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"uxtheme.dll"), "GetWindowTheme")));
  ASSERT_NE(windowTheme, nullptr);
  Control control(WithRows(1));
  ASSERT_TRUE(control.ok()) << control.error;
  GVRenderingEngine* renderer = control.instance->screenRenderer;
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(windowTheme(control.window), nullptr) << "a theme opened before the first paint";
  GVCtrlDrawService* painter = renderer->ThemePainter();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->Window(), control.window);
  EXPECT_EQ(painter->IsUsable(), 1);
  EXPECT_NE(windowTheme(control.window), nullptr);
  EXPECT_EQ(renderer->ThemePainter(), painter);
  renderer->Reset();
  painter = renderer->ThemePainter();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->Window(), control.window);
  EXPECT_EQ(painter->IsUsable(), 1);
}

// A thousand paints leave no GDI object behind.
TEST(PaintRoad, PaintsLeaveNoGdiObjectBehind) {
  Control control(WithRows(10, L"color=255 brushmode=2 gradient.color=16711680"));
  ASSERT_TRUE(control.ok()) << control.error;
  control.instance->splitOffset = 80;
  Dib dib(200, 100);
  control.Print(dib);
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 1000; ++i) {
    control.Print(dib);
    InvalidateRect(control.window, nullptr, FALSE);
    UpdateWindow(control.window);
  }
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

}  // namespace
