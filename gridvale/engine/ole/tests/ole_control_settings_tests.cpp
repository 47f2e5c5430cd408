// kx_add_test: OLESERVER
// The container's settings of an OLE control over the test server: the drop-target wish
// registers the control for its site's window and revokes it, only when the wish
// changes and at the control's end; the icon display type draws the object in its icon
// aspect (the drawing has no picture there) and content draws it again, while an
// ActiveX control keeps its content; the link update mode becomes a linked object's
// update option.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/ole_drop.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

constexpr COLORREF kDrawn = 0x000080FF;  // what KxTest.Drawing fills its box with
const CLSID kControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};

class OleControlSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    for (HWND& window : windows_) {
      window = CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(window, nullptr);
    }
    site_.window = windows_[0];
    pool_ = KcPoolCreate(0);
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
  }
  void TearDown() override {
    if (control_) control_->Delete();
    for (HWND window : windows_) DestroyWindow(window);
    KcPoolDestroy(pool_);
    roiDetachThread();
  }
  // Whether some drop target is registered for the window: another one is refused.
  static bool Registered(HWND window) {
    KXIOLEDROPTARGET probe(nullptr);
    const HRESULT hr = RegisterDragDrop(window, &probe);
    if (hr == S_OK) RevokeDragDrop(window);
    return hr == DRAGDROP_E_ALREADYREGISTERED;
  }
  // The number of pixels of the drawn colour when the control draws into a 40 x 30 box.
  int DrawnPixels() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT box = {0, 0, 40, 30};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    control_->Draw(KXOLEDRAWREQUEST{dc, box, {0, 0}});
    int count = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) count += (GetPixel(dc, x, y) & 0xFFFFFF) == kDrawn;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return count;
  }
  DWORD UpdateOptions() const {
    IOleLink* link = nullptr;
    DWORD options = 0;
    if (SUCCEEDED(control_->object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))) && link) {
      link->GetUpdateOptions(&options);
      link->Release();
    }
    return options;
  }

  static inline HMODULE server_ = nullptr;
  HWND windows_[2] = {};
  HostSite site_;
  KCPOOL pool_ = nullptr;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(OleControlSettings, ADropWishRegistersTheControlForItsSitesWindowWhenItChanges) {
  EXPECT_FALSE(Registered(windows_[0]));
  // Each step: the wish, the site's window then, the answer, and which window is
  // registered afterwards. An unchanged wish leaves the registration alone, even when
  // the site's window has changed meanwhile.
  const struct {
    int32_t wanted;
    int window;
    bool first, second;
  } steps[] = {
      {1, 0, true, false}, {1, 1, true, false}, {0, 1, false, false}, {0, 0, false, false}, {1, 1, false, true}};
  for (const auto& s : steps) {
    site_.window = windows_[s.window];
    EXPECT_EQ(control_->SetDropTarget(s.wanted), 0) << s.wanted << " " << s.window;
    EXPECT_EQ(control_->dropTargetWanted, s.wanted);
    EXPECT_EQ(Registered(windows_[0]), s.first) << s.wanted << " " << s.window;
    EXPECT_EQ(Registered(windows_[1]), s.second) << s.wanted << " " << s.window;
  }
  // The control's end revokes it.
  control_->Delete();
  control_ = nullptr;
  EXPECT_FALSE(Registered(windows_[1]));

  // A site without a window cannot have the control as its drop target; the wish is kept
  // and a window given later is taken at the next change.
  ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
  site_.window = nullptr;
  control_->SetSite(&site_);
  EXPECT_EQ(control_->SetDropTarget(1), KX_OLE_NO_DROP_WINDOW);
  EXPECT_EQ(control_->dropTargetWanted, 1);
  site_.window = windows_[0];
  EXPECT_EQ(control_->SetDropTarget(0), 0);
  EXPECT_EQ(control_->SetDropTarget(1), 0);
  EXPECT_TRUE(Registered(windows_[0]));
}

TEST_F(OleControlSettings, TheIconDisplayTypeDrawsTheIconAspectAndContentTheObject) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_EQ(control_->DisplayType(), KX_OLE_DISPLAY_CONTENT);
  EXPECT_EQ(DrawnPixels(), 40 * 30);
  const struct {
    int32_t type;
    DWORD aspect;
    bool repainted;
    int drawn;
  } steps[] = {{KX_OLE_DISPLAY_ICON, DVASPECT_ICON, true, 0},
               {KX_OLE_DISPLAY_ICON, DVASPECT_ICON, false, 0},
               {KX_OLE_DISPLAY_CONTENT, DVASPECT_CONTENT, true, 40 * 30}};
  for (const auto& s : steps) {
    const int before = site_.invalidated;
    EXPECT_EQ(control_->SetDisplayType(s.type), 0);
    EXPECT_EQ(control_->DisplayType(), s.type);
    EXPECT_EQ(control_->drawFormat.dwAspect, s.aspect) << s.type;
    EXPECT_EQ(site_.invalidated > before, s.repainted) << s.type;
    EXPECT_EQ(DrawnPixels(), s.drawn) << s.type;
  }
  // Set before the object comes, the icon is what a new object is drawn as.
  EXPECT_EQ(control_->SetDisplayType(KX_OLE_DISPLAY_ICON), 0);
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_EQ(control_->drawFormat.dwAspect, static_cast<DWORD>(DVASPECT_ICON));
  EXPECT_EQ(DrawnPixels(), 0);

  // An ActiveX control shows its content whatever it is asked.
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  ASSERT_TRUE(control_->IsControl());
  EXPECT_EQ(control_->SetDisplayType(KX_OLE_DISPLAY_ICON), 0);
  EXPECT_EQ(control_->DisplayType(), KX_OLE_DISPLAY_CONTENT);
  EXPECT_EQ(control_->drawFormat.dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
}

TEST_F(OleControlSettings, ALinksUpdateOptionFollowsTheLinkUpdateMode) {
  // An embedded object of the link class keeps its own option.
  ASSERT_EQ(control_->InsertNew(L"KxTest.Link"), 0);
  ASSERT_EQ(control_->linkKind, 0);
  EXPECT_EQ(control_->SetLinkUpdate(KX_OLE_LINK_MANUAL), 0);
  EXPECT_EQ(UpdateOptions(), static_cast<DWORD>(OLEUPDATE_ALWAYS));
  // Loaded again it is a link, which takes the manual mode at once.
  KXOLEDATABLOCK* block = nullptr;
  ASSERT_EQ(control_->SaveToBlock(pool_, nullptr, &block), 0);
  ASSERT_EQ(control_->LoadFromBlock(block), 0);
  ASSERT_EQ(control_->linkKind, 1);
  EXPECT_EQ(UpdateOptions(), static_cast<DWORD>(OLEUPDATE_ONCALL));
  const struct {
    int32_t mode;
    DWORD options;
  } modes[] = {{KX_OLE_LINK_AUTOMATIC, OLEUPDATE_ALWAYS},
               {KX_OLE_LINK_MANUAL, OLEUPDATE_ONCALL},
               {KX_OLE_LINK_MANUAL, OLEUPDATE_ONCALL}};
  for (const auto& m : modes) {
    EXPECT_EQ(control_->SetLinkUpdate(m.mode), 0);
    EXPECT_EQ(control_->linkUpdate, m.mode);
    EXPECT_EQ(UpdateOptions(), m.options) << m.mode;
  }
}

}  // namespace
