// The themed-drawing service over real windows: with visual styles it opens the three
// themes of the control's parts and draws them; without (Wine) it is not kept and the
// painters draw their classic frames.
#include <gtest/gtest.h>

#include "layout/theme_draw.h"

namespace {

// Each test gets a fresh hidden popup of its own, since theme handles are opened for a window. A
// service made in a test must be deleted before TearDown destroys that window.
class ThemeDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(ThemeDraw, TheServiceIsKeptOnlyWhereThemesAreActive) {
  GVCtrlDrawService* service = GVCtrlDrawService::CreateFor(window_);
  if (!KXXPThemeHelp::IsXpThemeSupported()) {
    EXPECT_EQ(service, nullptr);
    // CreateFor gave null here, so the service is built directly to reach its refusals.
    GVCtrlDrawService unusable(window_);
    EXPECT_EQ(unusable.IsUsable(), 0);
    RECT r = {0, 0, 13, 13};
    SIZE size = {};
    // With answers E_FAIL for a null theme before it runs the call, which is why a null dc is
    // enough.
    EXPECT_EQ(unusable.DrawCheckBox(nullptr, 1, &r), E_FAIL);
    EXPECT_EQ(unusable.CheckBoxSize(nullptr, 1, &size), E_FAIL);
    unusable.OnThemeChanged(WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(unusable.IsUsable(), 0);
    return;
  }
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->hotRow, -1);
  EXPECT_EQ(service->hotOption, -1);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 40, 40};
  // The white ground is what the pixel count below compares against; a new bitmap's contents are
  // not defined.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SIZE size = {};
  ASSERT_EQ(service->CheckBoxSize(dc, 1, &size), S_OK);
  EXPECT_GT(size.cx, 0);
  RECT box = {0, 0, size.cx, size.cy};
  EXPECT_EQ(service->DrawCheckBox(dc, 5, &box), S_OK);
  RECT drop = {20, 0, 40, 20}, content = {};
  EXPECT_EQ(service->DrawDropDownButton(dc, 1, &drop), S_OK);
  EXPECT_EQ(service->PushButtonContentRect(dc, 1, &all, &content), S_OK);
  EXPECT_LT(content.right - content.left, 40);
  int changed = 0;
  // Reads one line across the middle of the check box; a single pixel that is no longer white
  // proves drawing happened.
  for (int x = 0; x < size.cx; ++x) changed += GetPixel(dc, x, size.cy / 2) != RGB(255, 255, 255);
  EXPECT_GT(changed, 0);
  service->OnThemeChanged(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(service->IsUsable(), 1);
  // The bitmap has to leave the dc before it is deleted, as GDI does not delete a selected bitmap.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  delete service;
}

}  // namespace
