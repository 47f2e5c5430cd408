// kx_add_test: DESKTOP
// The reload's redraw as the canvas shows: on the screen, under a hidden window (as the
// layout view opens a report) and hidden itself; what the canvas holds, its visible style
// and its painting after each.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// The canvas's WM_PAINT messages, counted by a subclass of the canvas window.
WNDPROC gCanvasProc = nullptr;
int gPaints = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) ++gPaints;
  return CallWindowProcW(gCanvasProc, window, message, wparam, lparam);
}

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=20)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=dept_id dbname=\"d.dept_id\") retrieve=\"select dept_id from d\")\r\n"
    L"text(band=header text=\"Dept\" x=\"2\" y=\"2\" height=\"10\" width=\"40\" name=t_dept)\r\n"
    L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"12\" width=\"40\" name=dept_id)\r\n"
    L"line(band=detail x1=\"0\" y1=\"20\" x2=\"100\" y2=\"20\" name=l_1)\r\n";

class ReloadRedraw : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    gPaints = 0;
    gCanvasProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(context_.canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  }
  void TearDown() override {
    SetWindowLongPtrW(context_.canvas, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gCanvasProc));
    PainterContextTest::TearDown();
  }
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob)))
        names.push_back(record->name ? record->name : L"");
    return names;
  }
  bool VisibleStyle() const { return (GetWindowLongW(context_.canvas, GWL_STYLE) & WS_VISIBLE) != 0; }
};

}  // namespace

TEST_F(ReloadRedraw, EveryStateLoadsTheSameAndEndsVisible) {
  const std::vector<std::wstring> names = {L"t_dept", L"dept_id", L"l_1"};
  struct Case {
    const char* state;
    bool parentShown, canvasShown;
    int paintsDuringReload;  // -1: at least one
  } cases[] = {
      {"on the screen", true, true, -1},
      {"under a hidden window", false, true, 0},
      {"hidden itself under a shown window", true, false, -1},
      {"hidden itself under a hidden window", false, false, 0},
  };
  for (const Case& c : cases) {
    // Twice each: a reload over a loaded report as well as the first.
    for (int round = 0; round < 2; ++round) {
      ShowWindow(parent_, c.parentShown ? SW_SHOWNOACTIVATE : SW_HIDE);
      ShowWindow(context_.canvas, c.canvasShown ? SW_SHOWNA : SW_HIDE);
      UpdateWindow(parent_);
      UpdateWindow(context_.canvas);
      gPaints = 0;
      ASSERT_EQ(pgvReloadReport(&context_, kSource, GV_RELOAD_SYNTAX), 0) << c.state;
      EXPECT_EQ(Names(), names) << c.state;
      // The reload leaves the canvas with its visible style, as switching its redraw back on
      // always did, and painted when it shows.
      EXPECT_TRUE(VisibleStyle()) << c.state;
      EXPECT_EQ(IsWindowVisible(context_.canvas) != 0, c.parentShown) << c.state;
      if (c.paintsDuringReload < 0) {
        EXPECT_GE(gPaints, 1) << c.state;
        EXPECT_FALSE(GetUpdateRect(context_.canvas, nullptr, FALSE)) << c.state;
      } else {
        EXPECT_EQ(gPaints, c.paintsDuringReload) << c.state;
      }
      // Shown afterwards, a canvas that was out of sight paints the new report.
      if (!c.parentShown) {
        gPaints = 0;
        ShowWindow(parent_, SW_SHOWNOACTIVATE);
        UpdateWindow(parent_);
        UpdateWindow(context_.canvas);
        EXPECT_GE(gPaints, 1) << c.state;
        EXPECT_FALSE(GetUpdateRect(context_.canvas, nullptr, FALSE)) << c.state;
      }
    }
  }
  ShowWindow(parent_, SW_HIDE);
}
