// kx_add_test: OLESERVER
// The client and in-place sites of an OLE control over the test server's drawing: in-place
// and UI activation in a host's window and their end, what the host is told and asked,
// the interface answers, menu merging and border space.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

using Events = std::vector<std::string>;

// Each test gets its own frame window, host and control. The host object names that one frame as
// its window, host window and frame window, so every window question the control puts to it is
// answered with frame_.
class OleSites : public ::testing::Test {
 protected:
  // Registration is done once for the whole suite; the module handle is kept in server_ because
  // TearDownTestSuite needs it to undo the registration.
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    frame_ =
        CreateWindowW(L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    site_.window = frame_;
    site_.hostWindow = frame_;
    site_.frameWindow = frame_;
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
  }
  void TearDown() override {
    // A failed ASSERT in SetUp skips the test body but still runs TearDown, so control_ may be
    // null here. The control goes first, while its host, its frame window and the thread's
    // attachment still exist.
    if (control_) control_->Delete();
    DestroyWindow(frame_);
    roiDetachThread();
  }
  // Runs a verb with frame_ as the window and a fixed rectangle of 254 by 127. The units are
  // tenths of a millimetre, so the object is given one inch by half an inch.
  int32_t Verb(int32_t kind, int16_t verb = 0) {
    KXOLEVERBREQUEST request = {kind, verb, frame_, {0, 0, 254, 127}, nullptr};
    return control_->DoVerb(&request);
  }
  // Looks among the frame's direct children for the test server's window class. Null means that no
  // object is in place, which tests use to check both the start and the end of an activation.
  HWND InPlaceWindow() const { return FindWindowExW(frame_, nullptr, L"KxTestInPlace", nullptr); }
  static int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
  }
  static inline HMODULE server_ = nullptr;
  HWND frame_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(OleSites, UIActivationShowsTheObjectInItsWindowUntilDeactivated) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  // Inserting the object may already have been reported to the host; clearing the list leaves only
  // the activation's own events for the exact comparison below.
  site_.events.clear();
  ASSERT_EQ(Verb(3), 0);
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  RECT place = {};
  GetWindowRect(shown, &place);
  // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points brings both
  // corners into the frame's client area, where the verb's rectangle starts at 0, 0.
  MapWindowPoints(nullptr, frame_, reinterpret_cast<POINT*>(&place), 2);
  const int dpi = ScreenDpi();
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right, dpi);  // one inch across, half an inch down
  // At 96 dpi the right edge is 96 and the bottom is 127 * 96 / 254 = 48; taking the dpi from the
  // screen keeps the check valid under other scalings.
  EXPECT_EQ(place.bottom, MulDiv(127, dpi, 254));
  EXPECT_EQ(site_.events, (Events{"OnInPlaceActivate", "OnUIActivate"}));
  // A reference, not a copy: the checks after deactivation read the control's state as it is then.
  const KXOLESITESET& sites = control_->sites;
  EXPECT_EQ(sites.inPlaceActive, 1);
  EXPECT_EQ(sites.uiActive, 1);
  EXPECT_NE(sites.inPlaceObject, nullptr);
  ASSERT_NE(sites.activeObject, nullptr);
  EXPECT_EQ(sites.activeWindow, shown);

  const int before = site_.invalidated;
  site_.events.clear();
  ASSERT_EQ(Verb(8), 0);
  EXPECT_EQ(InPlaceWindow(), nullptr);
  EXPECT_FALSE(IsWindow(shown));
  // The order matters as much as the set: the user interface is given up first, and the in-place
  // state ends last.
  EXPECT_EQ(site_.events, (Events{"OnUIDeactivate", "OnDeactivated", "OnInPlaceDeactivate"}));
  EXPECT_EQ(sites.inPlaceActive, 0);
  EXPECT_EQ(sites.uiActive, 0);
  EXPECT_EQ(sites.inPlaceObject, nullptr);
  EXPECT_EQ(sites.activeObject, nullptr);
  EXPECT_GT(site_.invalidated, before);
  EXPECT_EQ(Verb(8), 0);  // nothing left to end
}

TEST_F(OleSites, InPlaceActivationAloneAndTheObjectsRelease) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  // The verb number is passed on to the object here, and it asks for in-place activation without
  // menus or tools, so uiActive stays 0.
  ASSERT_EQ(Verb(6, OLEIVERB_INPLACEACTIVATE), 0);
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(control_->sites.inPlaceActive, 1);
  EXPECT_EQ(control_->sites.uiActive, 0);
  // A host that refuses UI activation keeps the object in place only.
  site_.refuseUI = 1;
  EXPECT_EQ(Verb(3), KX_OLE_VERB_OTHER);
  EXPECT_EQ(control_->sites.uiActive, 0);
  // A new object ends the old one's activation first.
  site_.events.clear();
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  EXPECT_FALSE(IsWindow(shown));
  // OnUIDeactivate is absent because UI activation was refused and never took place; only the
  // in-place state had to be ended.
  EXPECT_EQ(site_.events, (Events{"OnDeactivated", "OnInPlaceDeactivate"}));
  EXPECT_EQ(control_->sites.inPlaceActive, 0);
}

TEST_F(OleSites, EachSiteAnswersForAllOfThem) {
  KXOLESITESET& sites = control_->sites;
  // Each row asks one site for an interface and names the object that must answer. A site answers
  // for IUnknown and IOleWindow itself, while the other interfaces lead to the sibling that
  // implements them, the control's advise sink included.
  const struct {
    IUnknown* asked;
    const IID* iid;
    IUnknown* expected;
  } cases[] = {
      {&sites.client, &IID_IOleInPlaceSite, &sites.inPlaceSite},
      {&sites.client, &IID_IUnknown, &sites.client},
      {&sites.inPlaceSite, &IID_IOleClientSite, &sites.client},
      {&sites.frame, &IID_IOleWindow, &sites.frame},
      {&sites.frame, &IID_IOleInPlaceUIWindow, &sites.frame},
      {&sites.frame, &IID_IUnknown, &sites.frame},
      {&sites.uiWindow, &IID_IOleWindow, &sites.uiWindow},
      {&sites.uiWindow, &IID_IOleInPlaceFrame, &sites.frame},
      {&sites.inPlaceSite, &IID_IOleWindow, &sites.inPlaceSite},
      {&sites.client, &IID_IAdviseSink, &control_->adviseSink},
  };
  for (const auto& c : cases) {
    void* out = nullptr;
    EXPECT_EQ(c.asked->QueryInterface(*c.iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(c.expected));
    // A successful QueryInterface hands out a reference, which is given back here so that the loop
    // leaves the counts as it found them.
    if (out) static_cast<IUnknown*>(out)->Release();
  }
  // Starts as a non-null value, so that the null check below proves that a refused query clears
  // the pointer.
  void* out = reinterpret_cast<void*>(1);
  // A content object gets no document site; nothing answers for a stream.
  EXPECT_EQ(sites.client.QueryInterface(IID_IOleDocumentSite, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(sites.frame.QueryInterface(IID_IStream, &out), E_NOINTERFACE);
}

TEST_F(OleSites, SitesWithoutAnOwnerRefuseEverything) {
  // These sites stand alone on the stack and were never tied to a control. Their methods must fail
  // cleanly instead of reaching through a missing owner, and their counts stay at 0.
  KXIOLEINPLACEFRAME frame;
  KXIOLEINPLACESITE site;
  KXIOLECLIENTSITE client;
  HWND window = nullptr;
  void* out = nullptr;
  EXPECT_EQ(frame.GetWindow(&window), E_FAIL);
  EXPECT_EQ(frame.QueryInterface(IID_IOleWindow, &out), E_FAIL);
  EXPECT_EQ(frame.AddRef(), 0u);
  EXPECT_EQ(frame.Release(), 0u);
  EXPECT_EQ(site.CanInPlaceActivate(), E_FAIL);
  EXPECT_EQ(site.OnInPlaceDeactivate(), E_FAIL);
  EXPECT_EQ(client.SaveObject(), E_FAIL);
  EXPECT_EQ(client.ShowObject(), E_FAIL);
}

TEST_F(OleSites, CanInPlaceActivateFollowsAspectAndDisplay) {
  KXOLESITESET& sites = control_->sites;
  EXPECT_EQ(sites.inPlaceSite.CanInPlaceActivate(), S_OK);
  // The icon aspect rules out in-place activation for a content object, but not once the display
  // type is document.
  control_->drawFormat.dwAspect = DVASPECT_ICON;
  EXPECT_EQ(sites.inPlaceSite.CanInPlaceActivate(), S_FALSE);
  sites.displayType = KX_OLE_DISPLAY_DOCUMENT;
  EXPECT_EQ(sites.inPlaceSite.CanInPlaceActivate(), S_OK);
  sites.displayType = KX_OLE_DISPLAY_CONTENT;
  // Aspect and display type are put back first, so that noInPlace is the only thing left that can
  // cause the S_FALSE.
  control_->drawFormat.dwAspect = DVASPECT_CONTENT;
  sites.noInPlace = 1;
  EXPECT_EQ(sites.inPlaceSite.CanInPlaceActivate(), S_FALSE);
}

TEST_F(OleSites, TheWindowContextComesFromTheHost) {
  // Position and clip differ in every edge but one, so an answer with the two swapped would be
  // noticed.
  control_->sites.position = {5, 6, 45, 36};
  control_->sites.clip = {0, 0, 50, 40};
  site_.mdi = 1;
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT position = {}, clip = {};
  // The structure's first field is its own size, which the caller fills in before the call.
  OLEINPLACEFRAMEINFO info = {sizeof(info)};
  ASSERT_EQ(control_->sites.inPlaceSite.GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
  EXPECT_EQ(frame, &control_->sites.frame);
  EXPECT_EQ(document, &control_->sites.uiWindow);
  EXPECT_TRUE(EqualRect(&position, &control_->sites.position));
  EXPECT_TRUE(EqualRect(&clip, &control_->sites.clip));
  EXPECT_TRUE(info.fMDIApp);
  EXPECT_EQ(info.hwndFrame, frame_);
  // GetWindowContext returns both interfaces with a reference that the caller owns.
  frame->Release();
  document->Release();
  HWND window = nullptr;
  EXPECT_EQ(control_->sites.frame.GetWindow(&window), S_OK);
  EXPECT_EQ(window, frame_);
  EXPECT_EQ(control_->sites.uiWindow.GetWindow(&window), S_OK);
  EXPECT_EQ(window, frame_);  // the container window of an embedded object
}

TEST_F(OleSites, BorderSpaceIsOfferedToTheHost) {
  for (bool frame : {true, false}) {
    SCOPED_TRACE(frame);
    // The frame and the document window are different classes; the casts give both branches the
    // common interface, so that one body tests both.
    IOleInPlaceUIWindow* window = frame ? static_cast<IOleInPlaceUIWindow*>(&control_->sites.frame)
                                        : static_cast<IOleInPlaceUIWindow*>(&control_->sites.uiWindow);
    site_.refuseBorder = 1;
    // Null widths ask for no space, so they succeed even while the host refuses borders; only real
    // widths meet the refusal.
    EXPECT_EQ(window->RequestBorderSpace(nullptr), S_OK);
    EXPECT_EQ(window->SetBorderSpace(nullptr), S_OK);
    const BORDERWIDTHS widths = {1, 2, 3, 4};
    EXPECT_EQ(window->RequestBorderSpace(&widths), INPLACE_E_NOTOOLSPACE);
    EXPECT_EQ(window->SetBorderSpace(&widths), INPLACE_E_NOTOOLSPACE);
    site_.refuseBorder = 0;
    site_.lastBorder = {};
    EXPECT_EQ(window->SetBorderSpace(&widths), S_OK);
    // BORDERWIDTHS is another name for RECT, which is why EqualRect can compare the two.
    EXPECT_TRUE(EqualRect(&site_.lastBorder, &widths));
    RECT border = {};
    EXPECT_EQ(window->GetBorder(&border), S_OK);
    // The two right edges differ, which shows that the host is asked separately for the frame's
    // border and the document's.
    EXPECT_EQ(border.right, frame ? 100 : 50);
  }
}

// The host's pop-ups go into the shared menu by group: file, container, then window.
TEST_F(OleSites, MenusMergeByGroup) {
  HMENU popups[4];
  for (HMENU& popup : popups) popup = CreatePopupMenu();
  const int32_t groups[4] = {0, 4, 4, 2};
  for (int i = 0; i < 4; ++i) {
    KXOLEMENUENTRY entry = {popups[i], MF_STRING, {}, groups[i]};
    swprintf(entry.caption, 128, L"menu %d", i);
    site_.menus.push_back(entry);
  }
  const struct {
    int32_t mdi;
    LONG widths[6];
  } cases[] = {{0, {1, 0, 3, 0, 0, 0}}, {1, {1, 0, 2, 0, 1, 0}}};
  // The first pop-up is in group 0 and the next two in group 4. The last, in group 2, counts as a
  // window menu only under MDI: the widths are then 1, 2 and 1, and otherwise it joins the
  // container's for 1, 3 and 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mdi);
    site_.mdi = c.mdi;
    HMENU shared = CreateMenu();
    AppendMenuW(shared, MF_STRING, 7, L"object's own");
    // Slots 0, 2 and 4 belong to the container and start at 9 to prove that they are overwritten,
    // even with 0; the odd slots are the object's and must stay 0.
    OLEMENUGROUPWIDTHS widths = {{9, 0, 9, 0, 9, 0}};
    ASSERT_EQ(control_->sites.frame.InsertMenus(shared, &widths), S_OK);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(widths.width[i], c.widths[i]) << i;
    // Four pop-ups and the object's own item, which was there first but ends up behind them at
    // position 4.
    ASSERT_EQ(GetMenuItemCount(shared), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetSubMenu(shared, i), popups[i]) << i;
    wchar_t text[32] = {};
    GetMenuStringW(shared, 1, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"menu 1");
    ASSERT_NE(control_->sites.menuGroup, nullptr);
    EXPECT_EQ(control_->sites.menuGroup->windowPopup, popups[3]);
    // The pop-ups must be detached, not destroyed: the next round inserts them again, and
    // DestroyMenu on the shared menu would take any still attached with it.
    EXPECT_EQ(control_->sites.frame.RemoveMenus(shared), S_OK);
    EXPECT_EQ(GetMenuItemCount(shared), 1);  // the object's own item stays
    EXPECT_EQ(control_->sites.menuGroup, nullptr);
    EXPECT_EQ(control_->sites.frame.RemoveMenus(shared), E_FAIL);
    DestroyMenu(shared);
  }
  for (HMENU popup : popups) DestroyMenu(popup);
}

TEST_F(OleSites, SharedMenusAreShownAndTakenBack) {
  HMENU own = CreateMenu();
  AppendMenuW(own, MF_STRING, 1, L"frame");
  ::SetMenu(frame_, own);
  // Nothing installed, nothing given: no window is touched.
  EXPECT_EQ(control_->sites.frame.SetMenu(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(GetMenu(frame_), own);
  HMENU shared = CreateMenu();
  AppendMenuW(shared, MF_STRING, 2, L"shared");
  EXPECT_EQ(control_->sites.frame.SetMenu(shared, nullptr, nullptr), S_OK);
  EXPECT_EQ(GetMenu(frame_), shared);
  EXPECT_EQ(control_->sites.sharedMenuInstalled, 1);
  // A null menu after an installed one brings back the frame's own menu; the flag is what tells
  // this call from the first one, where there was nothing to undo.
  EXPECT_EQ(control_->sites.frame.SetMenu(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(GetMenu(frame_), own);
  EXPECT_EQ(control_->sites.sharedMenuInstalled, 0);
  // An MDI frame without its client window.
  site_.mdi = 1;
  EXPECT_EQ(control_->sites.frame.SetMenu(shared, nullptr, nullptr), E_FAIL);
  ::SetMenu(frame_, nullptr);
  // Neither menu is assigned to the frame any more, so the window's destruction in TearDown cannot
  // destroy them a second time.
  DestroyMenu(shared);
  DestroyMenu(own);
}

TEST_F(OleSites, TheClientSiteSavesAndLaysOutTheObject) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  site_.events.clear();
  EXPECT_EQ(control_->sites.client.SaveObject(), S_OK);
  EXPECT_EQ(site_.events, (Events{"OnSave 11"}));
  site_.designMode = 1;
  EXPECT_EQ(control_->sites.client.SaveObject(), S_OK);
  // The list was not cleared after the first save, so a size of 1 means that the second one added
  // nothing.
  EXPECT_EQ(site_.events.size(), 1u);  // in design mode the host is not told
  // The drawing is one inch square (2540 HIMETRIC): the new position starts at the
  // layout's corner.
  site_.layout = {3, 4, 40, 30};
  EXPECT_EQ(control_->sites.client.RequestNewObjectLayout(), S_OK);
  EXPECT_EQ(control_->sites.position.left, 3);
  // The width comes from the object's extent, not from the layout's right edge of 40: 3 + 2540 =
  // 2543.
  EXPECT_EQ(control_->sites.position.right, 3 + 2540);
  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  EXPECT_EQ(control_->sites.client.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &moniker), E_FAIL);
  EXPECT_EQ(moniker, nullptr);
  IOleContainer* container = nullptr;
  EXPECT_EQ(control_->sites.client.GetContainer(&container), E_FAIL);
}

// The advise sink tells the host in run mode only and redraws unless a view change is
// under way or the object is UI-active.
TEST_F(OleSites, TheAdviseSinkTellsTheHostInRunMode) {
  IAdviseSink& sink = control_->adviseSink;
  sink.OnViewChange(DVASPECT_CONTENT, -1);  // no object yet: nothing
  EXPECT_TRUE(site_.events.empty());
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  site_.events.clear();
  int before = site_.invalidated;
  sink.OnViewChange(DVASPECT_CONTENT, -1);
  sink.OnSave();
  EXPECT_EQ(site_.events, (Events{"OnViewChange", "OnSave 8"}));
  // The two notifications together cause one redraw.
  EXPECT_EQ(site_.invalidated, before + 1);
  EXPECT_EQ(control_->cacheStale, 1);
  // The guard is lowered again when the handler returns; left at 1, it would make the sink drop
  // each later view change.
  EXPECT_EQ(control_->sites.inViewChange, 0);
  // In the painter the host is not told, the picture is redrawn all the same.
  site_.designMode = 1;
  site_.events.clear();
  before = site_.invalidated;
  sink.OnViewChange(DVASPECT_CONTENT, -1);
  sink.OnSave();
  sink.OnClose();
  EXPECT_TRUE(site_.events.empty());
  EXPECT_EQ(site_.invalidated, before + 1);
  site_.designMode = 0;
  // A view change arriving while one is handled is dropped.
  control_->sites.inViewChange = 1;
  // The guard is set by hand to stand for a view change still being handled; neither the event
  // list nor the redraw count may move.
  before = site_.invalidated;
  sink.OnViewChange(DVASPECT_CONTENT, -1);
  EXPECT_TRUE(site_.events.empty());
  EXPECT_EQ(site_.invalidated, before);
  control_->sites.inViewChange = 0;
  // A UI-active object paints itself: the host hears of it, nothing is redrawn.
  control_->sites.uiActive = 1;
  sink.OnViewChange(DVASPECT_CONTENT, -1);
  EXPECT_EQ(site_.events, (Events{"OnViewChange"}));
  // The count taken before the dropped view change still holds, since that one redrew nothing.
  EXPECT_EQ(site_.invalidated, before);
  // No activation really took place, so the flag is cleared before TearDown deletes the control.
  control_->sites.uiActive = 0;
}

}  // namespace
