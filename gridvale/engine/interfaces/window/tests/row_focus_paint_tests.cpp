// The row focus indicator set through the semantic table (slots 134 and 135) and seen
// in the control's pixels: nothing at the current row before, the focus rectangle, the
// engine's hand, a host bitmap or a picture file by name after; a nested child refuses.
// Slot 153 answers for the table's retrieval strategy.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "control/tests/paint_fixture.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/temp.h"
#include "rowstore/table_data.h"

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();

namespace {

using painttest::Control;
using painttest::Dib;
using painttest::kFill;

// Header 20 pixels, rows 20 high on white: row 2 (the current one) spans 40-59.
constexpr int kRowTop = 40, kRowBottom = 60;

class RowFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    sem_ = CreateSemanticFunctions();
    ASSERT_NE(sem_, nullptr);
    painttest::Source source;
    source.rows = L"\"a\" \"b\" \"c\"";
    control_ = std::make_unique<Control>(source);
    ASSERT_TRUE(control_->ok()) << control_->error;
    int32_t out = 0x5EAF00D;
    ASSERT_EQ(sem_->lpVtbl->SetRow(sem_, control_->instance, 2, &out), 1);
    ASSERT_EQ(out, 0);
    // The focus rectangle is drawn while the control has the focus.
    control_->instance->stateFlags |= GV_STATE_HAS_FOCUS;
  }
  void TearDown() override {
    control_.reset();
    if (sem_) sem_->lpVtbl->Release(sem_);
  }

  // Paints the control; the count of pixels that are neither white nor the fill in
  // the rows' band of [top, bottom), columns [left, 40) (where the indicator stands).
  int Marks(int top, int bottom, int left = 0) {
    Dib dib(200, 100);
    control_->Print(dib);
    const int white = dib.Count(RGB(255, 255, 255), left, top, 40, bottom);
    return (40 - left) * (bottom - top) - white - dib.Count(kFill, left, top, 40, bottom);
  }
  COLORREF PixelAt(int x, int y) {
    Dib dib(200, 100);
    control_->Print(dib);
    return dib.Pixel(x, y);
  }
  int32_t Indicator(int32_t kind, int32_t offset = 0) {
    int32_t out = 0x5EAF00D;
    EXPECT_EQ(sem_->lpVtbl->SetRowFocusIndicator(sem_, control_->instance, kind, offset, &out), 1);
    return out;
  }
  int32_t Picture(const wchar_t* name, int32_t offset = 0) {
    int32_t out = 0x5EAF00D;
    EXPECT_EQ(sem_->lpVtbl->SetRowFocusBitmap(sem_, control_->instance, name, offset, &out), 1);
    return out;
  }

  IKX_GV_SemanticFunctions* sem_ = nullptr;
  std::unique_ptr<Control> control_;
};

TEST_F(RowFocus, TheRectangleShowsAtTheCurrentRowOnceSet) {
  EXPECT_EQ(Marks(kRowTop - 2, kRowBottom + 2), 0) << "no indicator yet";
  EXPECT_EQ(Indicator(1), 1);
  EXPECT_GT(Marks(kRowTop - 1, kRowTop + 1), 0) << "the rectangle's top edge";
  EXPECT_GT(Marks(kRowBottom - 1, kRowBottom + 1), 0) << "its bottom edge";
  EXPECT_GT(Marks(kRowTop + 2, kRowBottom - 2), 0) << "its left edge";
  EXPECT_EQ(Marks(kRowTop + 2, kRowBottom - 2, 2), 0) << "inside the row";
  EXPECT_EQ(Marks(22, kRowTop - 2), 0) << "row 1";
  EXPECT_EQ(Indicator(0), 1);
  EXPECT_EQ(Marks(kRowTop - 2, kRowBottom + 2), 0) << "turned off";
}

TEST_F(RowFocus, TheHandAndAHostBitmapShowAtTheCurrentRow) {
  EXPECT_EQ(Indicator(2), 1);
  EXPECT_GT(Marks(kRowTop, kRowBottom), 0) << "the engine's hand";
  EXPECT_EQ(Marks(22, kRowTop - 1), 0) << "row 1";

  // A blue 12 x 6 bitmap of the host's, 3 pixels down the row; the report keeps it.
  HDC screen = GetDC(nullptr);
  HBITMAP blue = CreateCompatibleBitmap(screen, 12, 6);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, blue);
  const RECT all = {0, 0, 12, 6};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(Indicator(static_cast<int32_t>(reinterpret_cast<uintptr_t>(blue)), 3), 1);
  EXPECT_EQ(PixelAt(5, kRowTop + 5), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(5, kRowTop + 1), RGB(255, 255, 255)) << "above the offset";
  EXPECT_EQ(PixelAt(20, kRowTop + 5), RGB(255, 255, 255)) << "beside the bitmap";
  EXPECT_EQ(Indicator(0), 1);
  BITMAP info = {};
  EXPECT_EQ(GetObjectW(blue, sizeof info, &info), static_cast<int>(sizeof info)) << "the host's bitmap lives on";
  DeleteObject(blue);

  // A handle that is no bitmap is refused and leaves no indicator.
  EXPECT_EQ(Indicator(0x7654321), -5);
  EXPECT_EQ(Marks(kRowTop - 2, kRowBottom + 2), 0);
}

TEST_F(RowFocus, APictureIsFoundByNameWhenTheRowIsPainted) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvfocus", L"focus.bmp");
  {
    Dib green(10, 8, RGB(0, 128, 0));
    ASSERT_TRUE(green.WriteBmp(path));
  }
  EXPECT_EQ(Picture(path.c_str(), 2), 1);
  EXPECT_EQ(PixelAt(4, kRowTop + 5), RGB(0, 128, 0));
  EXPECT_EQ(PixelAt(4, kRowTop + 12), RGB(255, 255, 255)) << "below the picture";
  EXPECT_EQ(PixelAt(4, 30), RGB(255, 255, 255)) << "row 1";
  // Moving the current row moves the picture.
  int32_t out = 0;
  ASSERT_EQ(sem_->lpVtbl->SetRow(sem_, control_->instance, 1, &out), 1);
  EXPECT_EQ(PixelAt(4, 25), RGB(0, 128, 0));
  EXPECT_EQ(PixelAt(4, kRowTop + 5), RGB(255, 255, 255));
  // A name that finds no picture shows nothing; no name turns the indicator off.
  EXPECT_EQ(Picture(L"no such picture.bmp"), 1);
  EXPECT_EQ(Marks(20, 80), 0);
  EXPECT_EQ(Picture(nullptr), 1);
  EXPECT_EQ(control_->instance->rowFocusKind, 0);
  DeleteFileW(path.c_str());
}

TEST_F(RowFocus, ANestedChildRefusesAndKeepsItsIndicator) {
  control_->instance->modeFlags |= GV_MODE_NESTED_CHILD;
  EXPECT_EQ(Indicator(1), -5);
  EXPECT_EQ(Picture(L"x.bmp"), -5);
  EXPECT_EQ(control_->instance->rowFocusKind, 0);
  control_->instance->modeFlags &= ~GV_MODE_NESTED_CHILD;
}

TEST_F(RowFocus, TheRetrieveStrategyRecordNeedsAnSqlTable) {
  int32_t out = 0x5EAF00D;
  int record = 0;
  // The report's table retrieves through a SELECT: its strategy keeps no auxiliary object.
  EXPECT_EQ(sem_->lpVtbl->SetRetrieveStrategyRecord(sem_, control_->instance, &record, &out), 1);
  EXPECT_EQ(out, GV_ERR_NO_STRATEGY_OBJECT);
  control_->instance->rowData->sourceKind = GV_SOURCE_NONE;
  out = 0x5EAF00D;
  EXPECT_EQ(sem_->lpVtbl->SetRetrieveStrategyRecord(sem_, control_->instance, &record, &out), 1);
  EXPECT_EQ(out, GV_ERR_NOT_REPORT);
  control_->instance->rowData->sourceKind = GV_SOURCE_SELECT;
  out = 0x5EAF00D;
  EXPECT_EQ(sem_->lpVtbl->SetRetrieveStrategyRecord(sem_, nullptr, &record, &out), 0);
  EXPECT_EQ(out, GV_ERR_NO_INSTANCE);
}

}  // namespace
