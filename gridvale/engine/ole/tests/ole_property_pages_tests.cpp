// kx_add_test: OLESERVER
// An ActiveX control's property pages over the test server's KxTest.Control and its page
// KxTest.ControlPage: the control site shows the pages the control names in a modal
// property frame over the control, which gives the page the control. The page presses
// the frame's OK itself, as a user would.
#include <gtest/gtest.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "ole/activex_sites.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

const CLSID kControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};

// The lines of the log that the page wrote.
std::vector<std::string> PageLines(const std::wstring& path) {
  std::vector<std::string> lines;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return lines;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.rfind("Page", 0) == 0) lines.push_back(text);
  }
  fclose(f);
  return lines;
}

class PropertyPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  void SetUp() override {
    log_ = StartTestServerLog(L"kx_property_pages.log");
    ASSERT_EQ(roiAttachThread(), 0);
    window_ =
        CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    site_.window = site_.hostWindow = site_.frameWindow = window_;
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
  }
  void TearDown() override {
    if (control_) control_->Delete();
    DestroyWindow(window_);
    roiDetachThread();
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    DeleteFileW(log_.c_str());
  }
  static inline HMODULE server_ = nullptr;
  std::wstring log_;
  HWND window_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(PropertyPages, TheControlsPagesAreShownOverIt) {
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  EXPECT_EQ(control_->controlSites.controlSite.ShowPropertyFrame(), S_OK);
  EXPECT_EQ(control_->controlSites.lastPageCode, 0);
  // The frame made the page, gave it the control and showed it; it ended with its OK.
  // (Wine's frame does not apply its pages on OK, so the page's Apply is not asked for.)
  const std::vector<std::string> lines = PageLines(log_);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "PageObjects=1 Caption=kx");
  EXPECT_EQ(lines[1], "PageActivate");
  // The frame is gone: no window of the thread is left but the host's.
  EXPECT_EQ(GetActiveWindow() == nullptr || GetActiveWindow() == window_, true);

  // Without a control the site shows nothing.
  control_->ReleaseObject();
  EXPECT_EQ(control_->controlSites.controlSite.ShowPropertyFrame(), E_FAIL);
}

}  // namespace
