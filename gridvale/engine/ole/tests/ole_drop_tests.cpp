// kx_add_test: OLESERVER
// Dropping onto an OLE control, driven as the system's drag loop drives a drop target:
// the effect follows the keys, a drop replaces the control's object by a copy of the
// dragged one, a link asked for of data that offers none leaves the control empty; and
// the drop source's answers to the loop.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/layer/ole_thread.h"
#include "ole/ole_clipboard.h"
#include "ole/ole_control.h"
#include "ole/ole_drop.h"
#include "ole/tests/ole_test_server.h"

namespace {

constexpr COLORREF kGiven = 0x00302010;  // "#102030"

COLORREF DrawnColour(IOleObject* object) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT box = {0, 0, 20, 20};
  OleDraw(object, DVASPECT_CONTENT, dc, &box);
  const COLORREF colour = GetPixel(dc, 10, 10) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colour;
}

class OleDrop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&source_), 0);
    ASSERT_EQ(KXOLECONTROL::Create(&target_), 0);
    ASSERT_EQ(source_->InsertNew(L"KxTest.Drawing"), 0);
    ASSERT_EQ(source_->SetDataText(CF_TEXT, L"#102030"), 0);
    data_ = KXOLEXFEROBJ::Create(source_->object, nullptr, nullptr, nullptr);
    ASSERT_NE(data_, nullptr);
    drop_ = new KXIOLEDROPTARGET(target_);
  }
  void TearDown() override {
    delete drop_;
    data_->Release();
    source_->Delete();
    target_->Delete();
    roiDetachThread();
  }

  KXOLECONTROL* source_ = nullptr;
  KXOLECONTROL* target_ = nullptr;
  KXOLEXFEROBJ* data_ = nullptr;
  KXIOLEDROPTARGET* drop_ = nullptr;
};

TEST_F(OleDrop, TheEffectFollowsTheKeysAndADropGivesTheControlACopy) {
  const struct {
    DWORD keys;
    DWORD effect;
  } cases[] = {{0, DROPEFFECT_MOVE}, {MK_CONTROL, DROPEFFECT_COPY}, {MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE}};
  for (const auto& c : cases) {
    DWORD effect = 0xFF;
    ASSERT_EQ(drop_->DragEnter(data_, c.keys, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.keys;
    EXPECT_TRUE(drop_->Holding());
    effect = 0xFF;
    EXPECT_EQ(drop_->DragOver(c.keys | MK_CONTROL | MK_SHIFT, POINTL{6, 6}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    effect = 0xFF;
    ASSERT_EQ(drop_->Drop(data_, c.keys, POINTL{6, 6}, &effect), S_OK) << c.keys;
    EXPECT_EQ(effect, c.effect) << c.keys;
    EXPECT_FALSE(drop_->Holding());
    ASSERT_TRUE(target_->HasObject());
    EXPECT_EQ(target_->linkKind, 0);
    EXPECT_EQ(DrawnColour(target_->object), kGiven);
  }
  // The dragged copy stays as it was when the drag began.
  EXPECT_EQ(source_->SetDataText(CF_TEXT, L"#405060"), 0);
  DWORD effect = 0;
  drop_->DragEnter(data_, 0, POINTL{0, 0}, &effect);
  drop_->Drop(data_, 0, POINTL{0, 0}, &effect);
  EXPECT_EQ(DrawnColour(target_->object), kGiven);
}

TEST_F(OleDrop, NothingHeldNothingDroppedAndALinkOfPlainDataFails) {
  DWORD effect = 0xFF;
  EXPECT_EQ(drop_->DragOver(0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(drop_->Drop(data_, 0, POINTL{0, 0}, &effect), E_FAIL);
  EXPECT_EQ(drop_->DragLeave(), S_OK);
  // Entered and left: nothing is held any more.
  ASSERT_EQ(drop_->DragEnter(data_, 0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(drop_->DragLeave(), S_OK);
  EXPECT_FALSE(drop_->Holding());
  // Ctrl and Shift ask for a link, which the transfer data cannot give.
  ASSERT_EQ(target_->InsertNew(L"KxTest.Drawing"), 0);
  ASSERT_EQ(drop_->DragEnter(data_, MK_CONTROL | MK_SHIFT, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(drop_->Drop(data_, MK_CONTROL | MK_SHIFT, POINTL{0, 0}, &effect), E_FAIL);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_FALSE(target_->HasObject());
  KXIOLEDROPTARGET orphan(nullptr);
  EXPECT_EQ(orphan.DragEnter(data_, 0, POINTL{0, 0}, &effect), E_FAIL);
  EXPECT_EQ(orphan.DragLeave(), E_FAIL);
  // Without a host window there is nothing to register with.
  EXPECT_EQ(drop_->Update(1), KX_OLE_NO_DROP_WINDOW);
  EXPECT_EQ(drop_->Update(0), 0);
}

TEST_F(OleDrop, TheDropSourceAnswersTheDragLoop) {
  KXIOLEDROPSOURCE source(source_);
  EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(source.QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(source.QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IDropSource*>(&source));
}

}  // namespace
