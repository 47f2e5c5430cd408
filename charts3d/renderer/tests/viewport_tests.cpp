// kx_add_test: SCREEN
// The page viewport rendered through the exports under the X11 display and read back: the
// background, pages at their size, translucent pages, pages pushed along, and picks.
#include <gtest/gtest.h>

#include <algorithm>

#include "kxsupport/dib.h"
#include "renderer_api.h"

using kxsupport::Dib;

namespace {

// Drives the viewport through exports looked up by name, renders into bitmaps and judges the
// result by its pixels. The fixture gives each test a viewport with a grey 640 x 480 background,
// the camera 600 units away and a parallel projection. A test then sets the page count, fills
// slots, renders and measures the coloured areas, often using their centres as points to pick. The
// 640 x 480 target bitmaps start magenta, which no colour filter accepts, so pixels left
// unrendered cannot pass for a page.
struct Box {
  // With no match, right stays below left and count is 0, so a size check on a missing colour
  // fails instead of passing by chance.
  int left = 100000, top = 100000, right = -1, bottom = -1, count = 0;
};
// The edges are inclusive, so a width is right - left + 1: columns 60 to 259 make 200.
template <class Accept>
Box find(const Dib& dib, Accept accept) {
  Box box;
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x)
      if (accept(dib.Pixel(x, y))) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}
// Pages are painted with 230 in one channel, which passes the bound of 180. The grey 64 background
// fails it, and magenta is high in both red and blue, so it counts as neither.
bool red(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool blue(COLORREF c) { return GetBValue(c) > 180 && GetRValue(c) < 80 && GetGValue(c) < 80; }
bool green(COLORREF c) { return GetGValue(c) > 180 && GetRValue(c) < 80 && GetBValue(c) < 80; }

class Viewport : public RendererSessionTest {
 protected:
  void SetUp() override {
    RendererSessionTest::SetUp();
    ASSERT_TRUE(bind());
    viewport_ = CreateViewportI(session_);
    ASSERT_NE(viewport_, nullptr) << api_.lastError();
    // 640 x 480 is exactly one tile. The background's size also becomes the size of the rendered
    // picture.
    Dib background(640, 480, RGB(64, 64, 64));
    ASSERT_EQ(SetBackgroundI(viewport_, background.dc(), 640, 480), S_OK) << api_.lastError();
    // At azimuth and elevation 0 the eye stands on the negative z axis and faces the pages
    // squarely.
    ASSERT_EQ(SetCameraI(viewport_, 600, 0, 0), S_OK);
    ASSERT_EQ(SetOrthogonalI(viewport_, 1), S_OK);
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so viewport_ can still be null
    // here. The viewport goes before the session it was created from.
    if (viewport_) DestroyI(viewport_);
    RendererSessionTest::TearDown();
  }
  // The pointer's type follows the header through decltype, but the name is plain text: a misspelt
  // one shows only at run time, as null and false.
  template <class F>
  bool bindOne(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(api_.module, name)));
    return f != nullptr;
  }
  bool bind() {
    // The chain stops at the first missing export and leaves the later pointers null; SetUp then
    // returns before it calls through them.
    return bindOne(CreateViewportI, "KXD3DVIEWPORT_CreateViewportI") && bindOne(DestroyI, "KXD3DVIEWPORT_DestroyI") &&
           bindOne(RenderI, "KXD3DVIEWPORT_RenderI") && bindOne(SetCameraI, "KXD3DVIEWPORT_SetCameraI") &&
           bindOne(SetBackgroundI, "KXD3DVIEWPORT_SetBackgroundI") &&
           bindOne(SetNumberOfPagesI, "KXD3DVIEWPORT_SetNumberOfPagesI") &&
           bindOne(GetNumberOfPagesI, "KXD3DVIEWPORT_GetNumberOfPagesI") &&
           bindOne(SetPageI, "KXD3DVIEWPORT_SetPageI") &&
           bindOne(SetPageTransparencyI, "KXD3DVIEWPORT_SetPageTransparencyI") &&
           bindOne(ResetPageTransformI, "KXD3DVIEWPORT_ResetPageTransformI") &&
           bindOne(ApplyTranslationI, "KXD3DVIEWPORT_ApplyTranslationI") &&
           bindOne(ApplyRotationI, "KXD3DVIEWPORT_ApplyRotationI") &&
           bindOne(SetOrthogonalI, "KXD3DVIEWPORT_SetOrthogonalI") &&
           bindOne(PagePushFrontI, "KXD3DVIEWPORT_PagePushFrontI") &&
           bindOne(PagePushBackI, "KXD3DVIEWPORT_PagePushBackI") &&
           bindOne(PageUnderMouseI, "KXD3DVIEWPORT_PageUnderMouseI") &&
           bindOne(DisablePageI, "KXD3DVIEWPORT_DisablePageI");
  }
  // Page slot (1-based) gets a 200 x 150 picture of the colour, moved by x.
  void page(int slot, COLORREF colour, float x) {
    // The picture lives only until this helper returns, so the viewport has to hold its own copy
    // of the pixels.
    Dib picture(200, 150, colour);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(SetPageI(viewport_, slot, picture.dc(), 200, 150), S_OK) << api_.lastError();
    // A new page starts with an all-zero matrix, and any product with it stays zero, so the reset
    // must come before the translation.
    ASSERT_EQ(ResetPageTransformI(viewport_, slot), S_OK);
    ASSERT_EQ(ApplyTranslationI(viewport_, slot, x, 0, 0), S_OK);
  }

  KXD3DVIEWPORT viewport_ = nullptr;
  decltype(&::KXD3DVIEWPORT_CreateViewportI) CreateViewportI = nullptr;
  decltype(&::KXD3DVIEWPORT_DestroyI) DestroyI = nullptr;
  decltype(&::KXD3DVIEWPORT_RenderI) RenderI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetCameraI) SetCameraI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetBackgroundI) SetBackgroundI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetNumberOfPagesI) SetNumberOfPagesI = nullptr;
  decltype(&::KXD3DVIEWPORT_GetNumberOfPagesI) GetNumberOfPagesI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetPageI) SetPageI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetPageTransparencyI) SetPageTransparencyI = nullptr;
  decltype(&::KXD3DVIEWPORT_ResetPageTransformI) ResetPageTransformI = nullptr;
  decltype(&::KXD3DVIEWPORT_ApplyTranslationI) ApplyTranslationI = nullptr;
  decltype(&::KXD3DVIEWPORT_ApplyRotationI) ApplyRotationI = nullptr;
  decltype(&::KXD3DVIEWPORT_SetOrthogonalI) SetOrthogonalI = nullptr;
  decltype(&::KXD3DVIEWPORT_PagePushFrontI) PagePushFrontI = nullptr;
  decltype(&::KXD3DVIEWPORT_PagePushBackI) PagePushBackI = nullptr;
  decltype(&::KXD3DVIEWPORT_PageUnderMouseI) PageUnderMouseI = nullptr;
  decltype(&::KXD3DVIEWPORT_DisablePageI) DisablePageI = nullptr;
};

TEST_F(Viewport, PagesShowAtTheirSizeBeforeTheBackgroundAndArePicked) {
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 2), S_OK);
  EXPECT_EQ(GetNumberOfPagesI(viewport_), 2);
  page(1, RGB(230, 0, 0), -160);
  page(2, RGB(0, 0, 230), 160);
  Dib dib(640, 480, RGB(255, 0, 255));
  ASSERT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_viewport.bmp"));
  EXPECT_EQ(dib.Pixel(5, 5), RGB(64, 64, 64));
  Box r = find(dib, red), b = find(dib, blue);
  // Orthographic: one scene unit is one pixel, so each page is its picture's size.
  EXPECT_NEAR(r.right - r.left + 1, 200, 3);
  EXPECT_NEAR(r.bottom - r.top + 1, 150, 3);
  // The scene's origin falls on the picture's centre, column 320, so a page moved by -160 is
  // centred on column 160.
  EXPECT_NEAR((r.left + r.right) / 2, 320 - 160, 3);
  EXPECT_NEAR((b.left + b.right) / 2, 320 + 160, 3);
  EXPECT_EQ(PageUnderMouseI(viewport_, (r.left + r.right) / 2, (r.top + r.bottom) / 2), 1);
  EXPECT_EQ(PageUnderMouseI(viewport_, (b.left + b.right) / 2, (b.top + b.bottom) / 2), 2);
  // The pages are 150 high around row 240, so row 20 lies well above both.
  EXPECT_EQ(PageUnderMouseI(viewport_, 320, 20), 0);
  // In perspective the pages stand smaller, and are picked where they are seen.
  ASSERT_EQ(SetOrthogonalI(viewport_, 0), S_OK);
  ASSERT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_viewport_perspective.bmp"));
  Box pr = find(dib, red), pb = find(dib, blue);
  // At distance 600 and a 45 degree field of view, 240 pixels cover about 248.5 units, so a 200
  // wide page shows about 193 pixels. The lower bound also fails when no red was found.
  EXPECT_LT(pr.right - pr.left, 200);
  EXPECT_GT(pr.right - pr.left, 100);
  EXPECT_EQ(PageUnderMouseI(viewport_, (pr.left + pr.right) / 2, (pr.top + pr.bottom) / 2), 1);
  // Points 3 pixels inside and 6 pixels outside the corner check that the picked area ends where
  // the drawn one does.
  EXPECT_EQ(PageUnderMouseI(viewport_, pb.right - 3, pb.bottom - 3), 2);
  EXPECT_EQ(PageUnderMouseI(viewport_, pb.right + 6, pb.bottom), 0);
  EXPECT_EQ(DisablePageI(viewport_, 2), S_OK);
  // No render comes between, so disabling must act on picks at once. The point was measured in the
  // parallel view but still lies on the smaller perspective page, so only the disabling explains
  // the 0.
  EXPECT_EQ(PageUnderMouseI(viewport_, (b.left + b.right) / 2, (b.top + b.bottom) / 2), 0);
}

TEST_F(Viewport, TranslucentPagesPushedPagesAndTiles) {
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 2), S_OK);
  page(1, RGB(230, 0, 0), -160);
  page(2, RGB(0, 0, 230), 160);
  ASSERT_EQ(SetPageTransparencyI(viewport_, 2, 50), S_OK);
  // This local hides the colour filter of the same name, hence ::green below.
  Dib green(200, 150, RGB(0, 230, 0));
  // The last page's picture comes to the front refilled; the first moves to the second place.
  ASSERT_EQ(PagePushFrontI(viewport_, green.dc()), S_OK) << api_.lastError();
  Dib dib(640, 480, RGB(255, 0, 255));
  ASSERT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
  dib.WriteBmp(resultFile(L"kxchart3d_viewport_pushed.bmp"));
  Box g = find(dib, ::green);
  // The whole page is 200 x 150 = 30000 pixels; the check also ensures that the box is not empty
  // before its centre is used.
  ASSERT_GT(g.count, 20000);
  // The picture came from slot 2, yet it shows at column 160: positions belong to the slot and do
  // not move with the picture.
  EXPECT_NEAR((g.left + g.right) / 2, 160, 3);
  // Page 2 now holds the red picture at half transparency over the grey background.
  COLORREF mixed = dib.Pixel(480, 240);
  EXPECT_NEAR(GetRValue(mixed), (230 + 64) / 2, 12);
  EXPECT_NEAR(GetGValue(mixed), 64 / 2, 12);
  // A picture wider than a tile is rendered in two tiles without a seam.
  Dib wide(900, 480, RGB(64, 64, 64));
  ASSERT_EQ(SetBackgroundI(viewport_, wide.dc(), 900, 480), S_OK);
  ASSERT_EQ(RenderI(viewport_, wide.dc()), S_OK) << api_.lastError();
  EXPECT_EQ(wide.Count(RGB(255, 0, 255), 0, 0, 900, 480), 0);
  EXPECT_EQ(wide.Pixel(3, 3), RGB(64, 64, 64));
  EXPECT_EQ(wide.Pixel(896, 476), RGB(64, 64, 64));
  Box g2 = find(wide, ::green);
  // The scene is centred on the picture, not on a tile: 900 / 2 - 160 = 290.
  EXPECT_NEAR((g2.left + g2.right) / 2, 450 - 160, 3);
}

// Turning back past the first page pushes an empty page to the front and disables it; the
// disabled slot's flag travels with its picture as the pages turn on, and turning forward
// brings the pages back with the new one enabled at the end.
TEST_F(Viewport, PagesTurnedBackPastTheFirstStayHiddenAsTheyMove) {
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 3), S_OK);
  page(1, RGB(230, 0, 0), -200);
  page(2, RGB(0, 0, 230), 0);
  page(3, RGB(0, 230, 0), 200);
  // White differs from the background, so an empty page that is drawn by mistake can be seen.
  Dib empty(200, 150, RGB(255, 255, 255)), greenPicture(200, 150, RGB(0, 230, 0));
  auto white = [](COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240; };
  // Each step: the colour seen at the middle of each slot (grey where none), and the page picked.
  struct Seen {
    COLORREF left, middle, right;
    int pickLeft, pickMiddle, pickRight;
  };
  const COLORREF grey = RGB(64, 64, 64);
  auto check = [&](const char* step, const Seen& seen) {
    SCOPED_TRACE(step);
    Dib dib(640, 480, RGB(255, 0, 255));
    ASSERT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
    // The slot centres: 320 - 200, 320 and 320 + 200.
    const int xs[3] = {120, 320, 520};
    const COLORREF want[3] = {seen.left, seen.middle, seen.right};
    const int picks[3] = {seen.pickLeft, seen.pickMiddle, seen.pickRight};
    for (int k = 0; k < 3; ++k) {
      COLORREF got = dib.Pixel(xs[k], 240);
      EXPECT_NEAR(GetRValue(got), GetRValue(want[k]), 12) << "slot " << k + 1;
      EXPECT_NEAR(GetGValue(got), GetGValue(want[k]), 12) << "slot " << k + 1;
      EXPECT_NEAR(GetBValue(got), GetBValue(want[k]), 12) << "slot " << k + 1;
      EXPECT_EQ(PageUnderMouseI(viewport_, xs[k], 240), picks[k]) << "slot " << k + 1;
    }
    EXPECT_EQ(find(dib, white).count, 0) << "an empty page was drawn";
  };
  ASSERT_EQ(PagePushFrontI(viewport_, empty.dc()), S_OK) << api_.lastError();
  // A push enables the slot it fills, so the disabling has to follow it.
  ASSERT_EQ(DisablePageI(viewport_, 1), S_OK);
  // Green left the end and its texture was refilled with white in slot 1; red and blue each moved
  // one slot on.
  check("one page back", {grey, RGB(230, 0, 0), RGB(0, 0, 230), 0, 2, 3});
  ASSERT_EQ(PagePushFrontI(viewport_, empty.dc()), S_OK) << api_.lastError();
  ASSERT_EQ(DisablePageI(viewport_, 1), S_OK);
  // Slot 2 was not disabled again: its flag came along from slot 1.
  check("two pages back", {grey, grey, RGB(230, 0, 0), 0, 0, 3});
  // The hidden first picture leaves the front, is refilled with green and enabled in slot 3, while
  // the other hidden page moves to slot 1.
  ASSERT_EQ(PagePushBackI(viewport_, greenPicture.dc()), S_OK) << api_.lastError();
  check("one page forward", {grey, RGB(230, 0, 0), RGB(0, 230, 0), 0, 2, 3});
  EXPECT_EQ(DisablePageI(viewport_, 0), E_INVALIDARG);
  EXPECT_EQ(DisablePageI(viewport_, 4), E_INVALIDARG);
}

TEST_F(Viewport, PicturesStandUprightAndUnmirrored) {
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 1), S_OK);
  Dib picture(200, 150, RGB(230, 0, 0));
  // Only the top left quarter is blue. A mirrored or upside-down picture would move blue away from
  // red's left or top edge, while red still reaches all four edges of the page.
  RECT topLeft{0, 0, 100, 75};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 230));
  FillRect(picture.dc(), &topLeft, brush);
  DeleteObject(brush);
  ASSERT_EQ(SetPageI(viewport_, 1, picture.dc(), 200, 150), S_OK);
  ASSERT_EQ(ResetPageTransformI(viewport_, 1), S_OK);
  Dib dib(640, 480, RGB(255, 0, 255));
  ASSERT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
  Box b = find(dib, blue), r = find(dib, red);
  EXPECT_NEAR(b.left, r.left, 3);
  EXPECT_NEAR(b.top, r.top, 3);
  EXPECT_NEAR(b.right - b.left + 1, 100, 3);
  EXPECT_NEAR(b.bottom - b.top + 1, 75, 3);
}

TEST_F(Viewport, BadSlotsAndCountsAreRefused) {
  Dib picture(20, 20);
  EXPECT_EQ(SetNumberOfPagesI(viewport_, 257), E_INVALIDARG);
  EXPECT_EQ(SetNumberOfPagesI(viewport_, -1), E_INVALIDARG);
  // 256 is the largest count accepted, which makes 257 the first slot out of range below.
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 256), S_OK);
  EXPECT_EQ(SetPageI(viewport_, 0, picture.dc(), 20, 20), E_INVALIDARG);
  EXPECT_EQ(SetPageI(viewport_, 257, picture.dc(), 20, 20), E_INVALIDARG);
  EXPECT_EQ(SetPageI(viewport_, 1, picture.dc(), 0, 20), E_INVALIDARG);
  EXPECT_EQ(SetPageTransparencyI(viewport_, 1, 101), E_INVALIDARG);
  // The 256 slots exist but hold no texture, so the push has nothing to refill.
  EXPECT_EQ(PagePushFrontI(viewport_, picture.dc()), E_INVALIDARG) << "the last page has no picture";
  // A pointer to some other object must be refused as a handle, not used as a viewport.
  EXPECT_EQ(RenderI(reinterpret_cast<KXD3DVIEWPORT>(&picture), picture.dc()), E_INVALIDARG);
  EXPECT_EQ(PageUnderMouseI(nullptr, 1, 1), 0);
  EXPECT_EQ(DestroyI(nullptr), S_OK);
  // A count of 0 is valid and drops the pages, while the background from SetUp remains.
  ASSERT_EQ(SetNumberOfPagesI(viewport_, 0), S_OK);
  Dib dib(640, 480, RGB(255, 0, 255));
  EXPECT_EQ(RenderI(viewport_, dib.dc()), S_OK) << api_.lastError();
  EXPECT_EQ(dib.Pixel(320, 240), RGB(64, 64, 64)) << "the background alone";
}

}  // namespace
