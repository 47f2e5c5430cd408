// kx_add_test: OLESERVER
// An object of a server in a process of its own, KxTest.LocalDrawing of kxtestolesrv.exe
// (registered here with /RegServer): inserted and drawn through the system's handler,
// activated in place in a window of ours and deactivated again, and the server's end when
// the object goes; then the same through gvtool as a host.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <tlhelp32.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/server/kxtestole_inplace.h"

namespace {

using Events = std::vector<std::string>;

constexpr COLORREF kDrawn = 0x000080FF;  // what a new KxTest.LocalDrawing fills its box with

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

std::string ReadFile(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    fclose(f);
  }
  return text;
}

// Waits up to five seconds, pumping messages, for the log to hold `line`.
bool LogGets(const std::wstring& log, const std::string& line) {
  for (int i = 0; i < 100; ++i) {
    if (ReadFile(log).find(line + "\n") != std::string::npos) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(50);
  }
  return false;
}

class OleLocalServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(kxsupport::RunProcess(L"" KX_TESTOLESRV_EXE, {L"/RegServer"}).exitCode, 0u);
  }
  static void TearDownTestSuite() {
    kxsupport::RunProcess(L"" KX_TESTOLESRV_EXE, {L"/UnregServer"});
    EndServersLeftRunning();
  }

  // A server whose last release never reached it (the system's object exporter lost it
  // now and then) waits for it for ever, and with it the test runner, which reads this
  // program's output until every process holding it has ended. The test programs of the
  // server take turns, so any server running now is one of this program's.
  static void EndServersLeftRunning() {
    const std::wstring path = L"" KX_TESTOLESRV_EXE;
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
      if (_wcsicmp(entry.szExeFile, name.c_str()) != 0) continue;
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
        // Given a moment to end by itself first.
        if (WaitForSingleObject(process, 2000) == WAIT_TIMEOUT) {
          printf("a test server left running (process %lu) is ended\n", entry.th32ProcessID);
          TerminateProcess(process, 1);
          WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
      }
    }
    CloseHandle(snapshot);
  }
  void SetUp() override {
    // A log of each test's own: a server leaving late writes into its test's log only.
    log_ = TempPath(
        (L"kx_local_server_" +
         kxsupport::FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).value_or(L"") + L".log")
            .c_str());
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log_.c_str());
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
    if (control_) control_->Delete();
    // The next test starts a server of its own.
    if (!ReadFile(log_).empty()) {
      EXPECT_TRUE(LogGets(log_, "LocalServer exit")) << ReadFile(log_);
    }
    DestroyWindow(frame_);
    roiDetachThread();
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    DeleteFileW(log_.c_str());
  }
  int32_t Verb(int32_t kind, int16_t verb = 0) {
    KXOLEVERBREQUEST request = {kind, verb, frame_, {0, 0, 254, 127}, nullptr};
    return control_->DoVerb(&request);
  }
  HWND InPlaceWindow() const { return FindWindowExW(frame_, nullptr, L"KxTestInPlace", nullptr); }

  std::wstring log_;
  HWND frame_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(OleLocalServer, TheObjectIsDrawnFromItsPresentationAndKnownByItsUserType) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  wchar_t type[64] = {};
  ASSERT_EQ(control_->GetUserType(type, 64), 0);
  EXPECT_STREQ(type, L"KX Test Local Drawing");

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 60, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const KXOLEDRAWREQUEST request = {dc, {10, 5, 50, 35}, {0, 0}};
  EXPECT_EQ(control_->Draw(request), 0);
  for (const POINT& p : {POINT{10, 5}, POINT{30, 20}, POINT{49, 34}}) EXPECT_EQ(GetPixel(dc, p.x, p.y), kDrawn);
  for (const POINT& p : {POINT{9, 20}, POINT{50, 20}, POINT{30, 4}, POINT{30, 35}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), 0x00FFFFFFu);

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Made to be shown as an icon, the object draws its icon aspect, never the drawing (the
// system gives the class an icon of its own only where it has one); shown as content,
// the drawing comes back.
TEST_F(OleLocalServer, AnObjectMadeToBeShownAsAnIconDrawsNoContentUntilShownAsContent) {
  ASSERT_EQ(control_->SetDisplayType(KX_OLE_DISPLAY_ICON), 0);
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all = {0, 0, 40, 30};
  const auto drawn = [&] {
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    control_->Draw(KXOLEDRAWREQUEST{dc, all, {0, 0}});
    int count = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) count += (GetPixel(dc, x, y) & 0xFFFFFF) == kDrawn;
    return count;
  };
  EXPECT_EQ(drawn(), 0);
  ASSERT_EQ(control_->SetDisplayType(KX_OLE_DISPLAY_CONTENT), 0);
  EXPECT_EQ(drawn(), 40 * 30);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(OleLocalServer, ActivationInPlaceShowsTheServersWindowUntilDeactivated) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  site_.events.clear();
  ASSERT_EQ(Verb(3), 0);
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(shown, &owner);
  EXPECT_NE(owner, GetCurrentProcessId());  // the server's own window
  EXPECT_EQ(site_.events, (Events{"OnInPlaceActivate", "OnUIActivate"}));
  const KXOLESITESET& sites = control_->sites;
  EXPECT_EQ(sites.inPlaceActive, 1);
  EXPECT_EQ(sites.uiActive, 1);
  EXPECT_NE(sites.inPlaceObject, nullptr);
  EXPECT_EQ(sites.activeWindow, shown);

  site_.events.clear();
  ASSERT_EQ(Verb(8), 0);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(InPlaceWindow(), nullptr);
  EXPECT_EQ(site_.events, (Events{"OnUIDeactivate", "OnDeactivated", "OnInPlaceDeactivate"}));
  EXPECT_EQ(sites.inPlaceActive, 0);
  EXPECT_EQ(sites.uiActive, 0);
  EXPECT_EQ(sites.inPlaceObject, nullptr);
  EXPECT_EQ(sites.activeObject, nullptr);
  EXPECT_EQ(Verb(8), 0);  // nothing left to end
  // The server asked the frame across the processes as an object in this one does.
  EXPECT_EQ(ReadFile(log_),
            "LocalDrawing DoVerb -4\n"
            "InPlace GetBorder 0x00000000 0 0 100 80\n"
            "InPlace RequestBorderSpace 0x00000000\n"
            "InPlace SetBorderSpace 0x00000000\n"
            "InPlace SetStatusText 0x00000000\n"
            "InPlace InsertMenus 0x00000000 0 0 0 0\n"
            "InPlace SetMenu 0x00000000\n"
            "InPlace RestoreMenu 0x00000000\n"
            "InPlace RemoveMenus 0x00000000 1\n");
  EXPECT_EQ(site_.statusText, L"KX Test Drawing");
  EXPECT_EQ(site_.lastBorder.top, kKxTestToolHeight);
}

TEST_F(OleLocalServer, ReleasingAnActiveObjectDeactivatesItAndEndsTheServer) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  ASSERT_EQ(Verb(6, OLEIVERB_INPLACEACTIVATE), 0);
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(control_->sites.uiActive, 0);
  site_.events.clear();
  control_->ReleaseObject();
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(site_.events, (Events{"OnDeactivated", "OnInPlaceDeactivate"}));
  EXPECT_EQ(control_->sites.inPlaceActive, 0);
  EXPECT_TRUE(LogGets(log_, "LocalServer exit")) << ReadFile(log_);
  EXPECT_EQ(ReadFile(log_).rfind("LocalDrawing DoVerb -5\n", 0), 0u) << ReadFile(log_);
}

// Saved right after its insert, with no message handled between: the compound file names
// the server's class.
TEST_F(OleLocalServer, TheObjectIsSavedRightAfterItsInsert) {
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  KcPool* pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  KXOLEDATABLOCK* block = nullptr;
  EXPECT_EQ(control_->SaveToBlock(pool, nullptr, &block), 0);
  ASSERT_NE(block, nullptr);
  CLSID named = CLSID_NULL;
  EXPECT_TRUE(roiOleBlockClass(block->bytes, block->length, &named));
  const CLSID local = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB1}};
  EXPECT_TRUE(IsEqualCLSID(named, local));
  KcPoolDestroy(pool);
}

// A server made busy by its verb 7 turns calls away for 1.5 s: the container's
// filter retries a call until the server takes it; with a time-out shorter than the busy
// spell the call is given up with the verb's code, and the object takes verbs again once
// the server is ready.
TEST_F(OleLocalServer, ABusyServersCallIsRetriedOrGivenUpAtTheTimeOut) {
  SetEnvironmentVariableW(L"KX_TESTOLE_BUSY_MS", L"1500");
  ASSERT_EQ(control_->InsertNew(L"KxTest.LocalDrawing"), 0);
  SetEnvironmentVariableW(L"KX_TESTOLE_BUSY_MS", nullptr);
  ASSERT_NE(control_->applicationData, nullptr);
  ASSERT_EQ(Verb(6, 7), 0);
  DWORD start = GetTickCount();
  EXPECT_EQ(Verb(6, 1), 0);
  EXPECT_GE(GetTickCount() - start, 1400u);
  EXPECT_EQ(ReadFile(log_), "LocalDrawing DoVerb 7\nLocalServer rejected\nLocalServer ready\nLocalDrawing DoVerb 1\n");

  control_->applicationData->SetTimeout(600);
  ASSERT_EQ(Verb(6, 7), 0);
  start = GetTickCount();
  EXPECT_EQ(Verb(6, 2), KX_OLE_VERB_OTHER);
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 500u);
  Sleep(1500 - (waited < 1500 ? waited : 1500) + 100);
  EXPECT_EQ(Verb(6, 3), 0);
  control_->applicationData->SetTimeout(0);
  EXPECT_EQ(ReadFile(log_),
            "LocalDrawing DoVerb 7\nLocalServer rejected\nLocalServer ready\nLocalDrawing DoVerb 1\n"
            "LocalDrawing DoVerb 7\nLocalServer rejected\nLocalServer ready\nLocalDrawing DoVerb 3\n");
}

TEST_F(OleLocalServer, GvtoolInsertsPaintsActivatesAndDeactivatesTheObject) {
  const std::wstring report = TempPath(L"kx_local_server.srd");
  const std::wstring painted = TempPath(L"kx_local_server.bmp");
  const std::string text =
      "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
      "ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";
  FILE* f = _wfopen(report.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  const auto run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {report, L"--ole-insert", L"o", L"KxTest.LocalDrawing", L"--ole-info", L"o", L"--paint", painted, L"120x80",
       L"--ole-verb", L"o", L"6", L"-5", L"--ole-info", L"o", L"--ole-verb", L"o", L"8"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out, "0\n1\t0\t0\tKX Test Local Drawing\n\n0\n1\t0\t0\tKX Test Local Drawing\n0\n");
  // The deactivation of an object in place only hides it.
  EXPECT_TRUE(LogGets(log_, "LocalServer exit")) << ReadFile(log_);
  EXPECT_EQ(ReadFile(log_), "LocalDrawing DoVerb -5\nLocalDrawing DoVerb -3\nLocalDrawing Close\nLocalServer exit\n");
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, painted.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const POINT& p : {POINT{10, 4}, POINT{30, 20}, POINT{49, 33}}) EXPECT_EQ(GetPixel(dc, p.x, p.y), kDrawn);
  for (const POINT& p : {POINT{9, 20}, POINT{50, 20}, POINT{30, 3}, POINT{30, 34}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), 0x00FFFFFFu);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteFileW(report.c_str());
  DeleteFileW(painted.c_str());
}

}  // namespace
