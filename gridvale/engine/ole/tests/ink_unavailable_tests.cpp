// kx_add_test: OLESERVER
// A system without the ink picture class (Wine has none): the first creation of an ink
// control fails and ink pictures become unavailable for the process, after which an ink
// control made before is neither activated nor drawn. The system's own wrapper over an
// ink picture's automation answers failures without an ink picture to drive.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/ink_picture.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};

TEST(InkUnavailable, AFailedCreationEndsInkPicturesForTheProcess) {
  HMODULE server = nullptr;
  RegisterTestServer(&server);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(roiAttachThread(), 0);
  HWND report =
      CreateWindowW(L"STATIC", L"report", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(report, nullptr);
  HostSite site;
  site.window = site.hostWindow = site.frameWindow = report;
  KXOLECONTROL* earlier = nullptr;
  KXOLECONTROL* ink = nullptr;
  ASSERT_EQ(KXOLECONTROL::Create(&earlier), 0);
  ASSERT_EQ(KXOLECONTROL::Create(&ink), 0);
  earlier->SetSite(&site);
  ink->SetSite(&site);
  ASSERT_EQ(kxInkCreate(earlier, kDrawingClass), 0);  // a control of another class, made first
  EXPECT_FALSE(kxInkPicturesUnavailable());

  EXPECT_EQ(kxInkCreate(ink, CLSID_KXInkPicture), KX_OLE_CONTROL_NOT_CREATED);
  EXPECT_FALSE(ink->HasObject());
  EXPECT_EQ(ink->ink.host, nullptr);
  EXPECT_TRUE(kxInkPicturesUnavailable());

  const KXOLEINKACTIVATION show = {0, 1, 1, 0, report, {10, 20, 90, 60}, nullptr, nullptr, nullptr};
  EXPECT_EQ(kxInkActivate(earlier, &show), 0);
  EXPECT_EQ(FindWindowExW(report, nullptr, L"KxTestInPlace", nullptr), nullptr);
  EXPECT_EQ(earlier->ink.activeColumn, 0);
  HDC screen = GetDC(nullptr);
  KXOLEINKDRAW draw = {1, 1, screen, {0, 0, 40, 30}, {0, 0}, nullptr, nullptr, 0, 0, nullptr};
  EXPECT_EQ(kxInkDraw(earlier, &draw), 0);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(draw.cachedBitmap, nullptr);
  EXPECT_EQ(kxInkActivate(ink, &show), 0);

  earlier->Delete();
  ink->Delete();
  DestroyWindow(report);
  roiDetachThread();
  UnregisterTestServer(server);
}

TEST(InkUnavailable, TheAutomationWrapperWithoutAnInkPictureAnswersFailures) {
  CKXInkPicture* wrapper = kxNewInkPictureWrapper();
  ASSERT_NE(wrapper, nullptr);
  EXPECT_FALSE(wrapper->Init(nullptr));
  EXPECT_TRUE(FAILED(wrapper->LoadPicture(L"C:\\none.bmp")));
  EXPECT_TRUE(FAILED(wrapper->ClearInk()));
  int32_t enabled = -1;
  EXPECT_TRUE(FAILED(wrapper->get_InkEnabled(&enabled)));
  EXPECT_EQ(enabled, -1);
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = 1;
  EXPECT_TRUE(FAILED(wrapper->Put(L"InkColor", value)));
  EXPECT_TRUE(FAILED(wrapper->put_InkColor(1)));
  EXPECT_TRUE(FAILED(wrapper->put_BackColor(1)));
  EXPECT_EQ(wrapper->SaveInkData(0, 0), nullptr);
  EXPECT_EQ(wrapper->SaveInk(L"C:\\none.isf", 0, 0), 0);
  EXPECT_EQ(wrapper->SavePicture(L"C:\\none.gif", 0, 0), 0);
  delete wrapper;
}

}  // namespace
