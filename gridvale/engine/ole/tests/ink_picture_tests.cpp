// kx_add_test: OLESERVER
// Ink picture hosting over a recording ink picture wrapper: the two controls are the test
// server's drawings (the system has no ink picture class), the wrappers record what the
// hosting asks of them. Property codes and their members, activation of a cell (in
// place the first time, the load-only kind, hiding, a disabled or busy control),
// drawing a cell from the off-screen control into its cached bitmap, mouse messages
// forwarded to the report, saving, and where a cell keeps its ink.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "kxsupport/utf8.h"
#include "ole/ink_picture.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

using Calls = std::vector<std::string>;

const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
constexpr COLORREF kDrawn = 0x000080FF;

// What every wrapper was asked, "live ..." or "off ..." (the first wrapper made for a
// control is the live one).
Calls calls;
int made = 0;

std::string Text(const VARIANT& value) {
  char text[48];
  if (value.vt == VT_I2) snprintf(text, sizeof text, "I2 %d", value.iVal);
  else if (value.vt == VT_BOOL) snprintf(text, sizeof text, "BOOL %d", value.boolVal);
  else snprintf(text, sizeof text, "I4 %ld", static_cast<long>(value.lVal));
  return text;
}

class RecordingInk final : public CKXInkPicture {
 public:
  explicit RecordingInk(const char* name) : name_(name) {}
  bool Init(IUnknown*) override { return Note("Init"), true; }
  HRESULT LoadPicture(const wchar_t* path) override {
    Note("LoadPicture " + kxsupport::Narrow(path ? path : L""));
    return path && *path ? S_OK : E_FAIL;
  }
  HRESULT ClearPicture() override { return Note("ClearPicture"), S_OK; }
  HRESULT LoadInk(const void* block, int32_t live) override {
    uint32_t count = 0;
    if (block) memcpy(&count, block, sizeof count);
    Note("LoadInk " + std::to_string(count) + " " + std::to_string(live));
    return S_OK;
  }
  HRESULT ClearInk() override { return Note("ClearInk"), S_OK; }
  HRESULT get_InkEnabled(int32_t* enabled) override {
    Note("GetInkEnabled");
    *enabled = 1;
    return S_OK;
  }
  HRESULT Put(const wchar_t* member, const VARIANT& value) override {
    Note("put_" + kxsupport::Narrow(member) + " " + Text(value));
    return S_OK;
  }
  void* SaveInkData(int32_t, int32_t) override { return nullptr; }
  int32_t SaveInk(const wchar_t* path, int32_t format, int32_t compression) override {
    Note("SaveInkFile " + kxsupport::Narrow(path) + " " + std::to_string(format) + " " + std::to_string(compression));
    return 1;
  }
  int32_t SavePicture(const wchar_t* path, int16_t value, int32_t format) override {
    Note("SavePictureFile " + kxsupport::Narrow(path) + " " + std::to_string(value) + " " + std::to_string(format));
    return 1;
  }

 private:
  void Note(const std::string& what) { calls.push_back(std::string(name_) + " " + what); }
  const char* name_;
};

CKXInkPicture* MakeRecording() { return new RecordingInk(made++ % 2 == 0 ? "live" : "off"); }
// A wrapper maker that faults, as a control's code may while it is set up.
CKXInkPicture* MakeFaulting() {
  *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(8)) = 1;
  return nullptr;
}

// A block of `count` bytes after its count word, from the task allocator.
void* InkBlock(uint32_t count) {
  auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(sizeof count + count));
  memcpy(block, &count, sizeof count);
  memset(block + sizeof count, 0x5A, count);
  return block;
}

class InkPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterTestServer(&server_);
    if (::testing::Test::HasFatalFailure()) return;
    kxSetInkPictureMaker(MakeRecording);
  }
  static void TearDownTestSuite() {
    kxSetInkPictureMaker(nullptr);
    UnregisterTestServer(server_);
  }
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    frame_ =
        CreateWindowW(L"STATIC", L"report", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    site_.window = site_.hostWindow = site_.frameWindow = frame_;
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
    made = 0;
    ASSERT_EQ(kxInkCreate(control_, kDrawingClass), 0);
    calls.clear();
  }
  void TearDown() override {
    if (control_) control_->Delete();
    DestroyWindow(frame_);
    roiDetachThread();
  }
  int32_t Activate(int32_t kind, int32_t row, int32_t column, const wchar_t* picture = nullptr,
                   const void* ink = nullptr, int16_t verb = 0) {
    const KXOLEINKACTIVATION request = {row, column, kind, verb, frame_, {10, 20, 90, 60}, nullptr, picture, ink};
    return kxInkActivate(control_, &request);
  }
  HWND InPlaceWindow() const { return FindWindowExW(frame_, nullptr, L"KxTestInPlace", nullptr); }

  static inline HMODULE server_ = nullptr;
  HWND frame_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(InkPicture, PropertyCodesReachTheirWrapperMembers) {
  const struct {
    int32_t code;
    int32_t value;
    Calls expected;
  } cases[] = {
      {23, 255, {"live put_BackColor I4 255", "off put_BackColor I4 255"}},
      {24, 0x12345, {"live put_CollectionMode I2 9029"}},  // a 16-bit property
      {25, 0, {"live put_DynamicRendering I4 0"}},
      {26, 2, {"live put_EditingMode I2 2"}},
      {28, 1, {"live put_EraserMode I2 1"}},
      {29, 213, {"live put_EraserWidth I4 213"}},
      {30, 0, {"live put_SupportHighContrastInk I4 0"}},
      {31, 0, {"live put_InkEnabled I4 0"}},
      {32, 7, {"live put_MarginX I4 7"}},
      {33, 8, {"live put_MarginY I4 8"}},
      {34, 14, {"live put_MousePointer I4 14"}},
      {35, 3, {"live put_SizeMode I2 3", "off put_SizeMode I2 3"}},
      {36, 5, {"live put_InkAntiAliased BOOL -1"}},  // a truth value
      {38, 0, {"live put_IgnorePressure BOOL 0"}},
      {39, 0xFF00, {"live put_InkColor I4 65280"}},
      {40, 90, {"live put_InkHeight I4 90"}},
      {41, 60, {"live put_InkWidth I4 60"}},
      {42, 1, {"live put_PenTip I2 1"}},
      {44, 128, {"live put_InkTransparency I2 128"}},
      {37, 1, {}},  // codes without a property change nothing
      {43, 1, {}},
      {22, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    calls.clear();
    const KXOLEINKPROPERTY property = {c.code, &c.value};
    EXPECT_EQ(kxInkSetProperty(control_, &property), 0);
    EXPECT_EQ(calls, c.expected);
  }
  // Enabled also enables the control: a disabled one is not activated.
  const int32_t off = 0;
  const KXOLEINKPROPERTY disable = {27, &off};
  calls.clear();
  kxInkSetProperty(control_, &disable);
  EXPECT_EQ(calls, (Calls{"live put_Enabled I4 0"}));
  EXPECT_EQ(control_->ink.enabled, 0);
  calls.clear();
  EXPECT_EQ(Activate(1, 0, 1), 0);
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(InPlaceWindow(), nullptr);
}

TEST_F(InkPicture, AFaultWhileTheControlIsSetUpFailsTheCreationAndLeavesNoObject) {
  KXOLECONTROL* other = nullptr;
  ASSERT_EQ(KXOLECONTROL::Create(&other), 0);
  other->SetSite(&site_);
  kxSetInkPictureMaker(MakeFaulting);
  EXPECT_EQ(kxInkCreate(other, kDrawingClass), KX_OLE_CONTROL_NOT_CREATED);
  kxSetInkPictureMaker(MakeRecording);
  EXPECT_EQ(other->object, nullptr);
  EXPECT_EQ(other->ink.host, nullptr);
  EXPECT_EQ(other->ink.live, nullptr);
  // The class is there: ink pictures stay available and the control can be made again.
  EXPECT_FALSE(kxInkPicturesUnavailable());
  EXPECT_EQ(kxInkCreate(other, kDrawingClass), 0);
  EXPECT_NE(other->ink.host, nullptr);
  other->Delete();
}

TEST_F(InkPicture, TheFirstShowActivatesInPlaceAndLaterOnesShow) {
  void* ink = InkBlock(12);
  // The load-only kind fills the off-screen control and nothing else.
  EXPECT_EQ(Activate(KX_INK_KIND_LOAD_ONLY, 0, 1, L"C:\\pad.bmp", ink), 0);
  EXPECT_EQ(calls, (Calls{"off LoadPicture C:\\pad.bmp", "off LoadInk 12 1"}));
  EXPECT_EQ(control_->ink.activeColumn, 0);
  EXPECT_EQ(InPlaceWindow(), nullptr);

  calls.clear();
  EXPECT_EQ(Activate(1, 2, 1, nullptr, ink), KX_INK_ACTIVATED_IN_PLACE);
  EXPECT_EQ(calls,
            (Calls{"live GetInkEnabled", "live ClearPicture", "live LoadInk 12 1", "live put_InkEnabled BOOL -1"}));
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  RECT place = {};
  GetWindowRect(shown, &place);
  MapWindowPoints(nullptr, frame_, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, 10);  // over the cell
  EXPECT_EQ(place.top, 20);
  EXPECT_EQ(place.right, 90);
  EXPECT_EQ(place.bottom, 60);
  EXPECT_EQ(control_->ink.activeRow, 2);
  EXPECT_EQ(control_->ink.activeColumn, 1);

  // A cell is active: a show shows.
  EXPECT_EQ(Activate(1, 3, 1), 0);
  EXPECT_EQ(control_->ink.activeRow, 3);
  // While the pen is down nothing changes.
  control_->ink.sinkBusy = 1;
  calls.clear();
  EXPECT_EQ(Activate(1, 4, 1), 0);
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(control_->ink.activeRow, 3);
  control_->ink.sinkBusy = 0;
  // Hiding leaves no active cell; kinds past 8 are refused.
  EXPECT_EQ(Activate(2, 3, 1), 0);
  EXPECT_EQ(control_->ink.activeColumn, 0);
  EXPECT_EQ(InPlaceWindow(), nullptr);
  EXPECT_EQ(Activate(9, 3, 1), KX_OLE_BAD_VERB_KIND);
  CoTaskMemFree(ink);
}

TEST_F(InkPicture, CellsAreDrawnFromTheOffscreenControlIntoTheirBitmaps) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 100, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);
  void* ink = InkBlock(3);
  KXOLEINKDRAW request = {1, 1, dc, {10, 5, 50, 35}, {0, 0}, L"C:\\pad.bmp", ink, 0, 0, nullptr};
  EXPECT_EQ(kxInkDraw(control_, &request), 0);
  ASSERT_NE(request.cachedBitmap, nullptr);
  EXPECT_EQ(request.cachedWidth, 40);
  EXPECT_EQ(request.cachedHeight, 30);
  EXPECT_EQ(calls, (Calls{"off LoadPicture C:\\pad.bmp", "off LoadInk 3 1"}));
  for (const POINT& p : {POINT{10, 5}, POINT{30, 20}, POINT{49, 34}}) EXPECT_EQ(GetPixel(dc, p.x, p.y), kDrawn);

  // The same size again: the cell's bitmap is drawn as it is.
  const HBITMAP first = request.cachedBitmap;
  calls.clear();
  EXPECT_EQ(kxInkDraw(control_, &request), 0);
  EXPECT_EQ(request.cachedBitmap, first);
  EXPECT_EQ(calls, Calls{});
  // Another size: a new bitmap, the old one deleted.
  request.rect = {0, 0, 20, 20};
  EXPECT_EQ(kxInkDraw(control_, &request), 0);
  EXPECT_NE(request.cachedBitmap, nullptr);
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(request.cachedWidth, 20);

  // The active cell is the live control's own: drawing it does nothing.
  EXPECT_EQ(Activate(1, 4, 2), KX_INK_ACTIVATED_IN_PLACE);
  KXOLEINKDRAW active = {4, 2, dc, {60, 5, 90, 35}, {0, 0}, nullptr, nullptr, 0, 0, nullptr};
  calls.clear();
  EXPECT_EQ(kxInkDraw(control_, &active), 0);
  EXPECT_EQ(active.cachedBitmap, nullptr);
  EXPECT_EQ(calls, Calls{});
  DeleteObject(request.cachedBitmap);
  CoTaskMemFree(ink);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

TEST_F(InkPicture, OnPaperTheLiveControlDrawsTheCellWithItsInk) {
  HDC screen = GetDC(nullptr);
  const RECT frame = {0, 0, 100 * 2540 / GetDeviceCaps(screen, LOGPIXELSX),
                      60 * 2540 / GetDeviceCaps(screen, LOGPIXELSY)};
  HDC record = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(record, nullptr);
  void* ink = InkBlock(3);
  KXOLEINKDRAW request = {1, 1, record, {10, 5, 50, 35}, {0, 0}, L"C:\\pad.bmp", ink, 0, 0, nullptr};
  EXPECT_EQ(kxInkDraw(control_, &request), 0);
  HENHMETAFILE page = CloseEnhMetaFile(record);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(calls, (Calls{"live ClearPicture", "live ClearInk", "live LoadPicture C:\\pad.bmp", "live LoadInk 3 0"}));
  EXPECT_EQ(request.cachedBitmap, nullptr);  // no picture cache on paper
  HDC dc = CreateCompatibleDC(nullptr);
  HDC reference = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(reference, 100, 60);
  ReleaseDC(nullptr, reference);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT all = {0, 0, 100, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PlayEnhMetaFile(dc, page, &all);
  EXPECT_EQ(GetPixel(dc, 30, 20), kDrawn);
  EXPECT_EQ(GetPixel(dc, 70, 20), 0x00FFFFFFu);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  DeleteEnhMetaFile(page);
  CoTaskMemFree(ink);
}

TEST_F(InkPicture, MouseMessagesReachTheReportAtTheCellsPlace) {
  EXPECT_EQ(Activate(1, 0, 1), KX_INK_ACTIVATED_IN_PLACE);  // the ink rectangle is the cell's
  MSG drained;
  while (PeekMessageW(&drained, frame_, 0, 0, PM_REMOVE)) {
  }
  kxInkForwardMouse(control_, WM_LBUTTONDOWN, 3, 4);
  kxInkForwardMouse(control_, WM_RBUTTONDBLCLK, 3, 4);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, frame_, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, MAKELPARAM(13, 24));
  ASSERT_TRUE(PeekMessageW(&message, frame_, WM_RBUTTONDBLCLK, WM_RBUTTONDBLCLK, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);  // unchanged
  EXPECT_EQ(message.lParam, 4);
}

TEST_F(InkPicture, InkIsSavedFromTheOffscreenWrapperAndThePictureFromTheLiveOne) {
  EXPECT_EQ(kxInkSaveInkFile(control_, L"C:\\ink.isf", 1, 2), 1);
  EXPECT_EQ(kxInkSavePictureFile(control_, L"C:\\pad.gif", 5, 3), 1);
  EXPECT_EQ(calls, (Calls{"off SaveInkFile C:\\ink.isf 1 2", "live SavePictureFile C:\\pad.gif 5 3"}));
  EXPECT_EQ(kxInkSaveInkFile(nullptr, L"C:\\ink.isf", 1, 2), 0);
  // A control given a plain object again has no ink controls left.
  control_->ReleaseObject();
  EXPECT_EQ(control_->ink.host, nullptr);
  EXPECT_EQ(kxInkSavePictureFile(control_, L"C:\\pad.gif", 5, 3), 0);
}

TEST(InkCellData, AtMost10240BytesStayInMemoryALargerBlockInAFile) {
  KXINKCELLDATA small;
  ASSERT_EQ(kxInkCellKeep(&small, InkBlock(10240)), 1);
  EXPECT_NE(small.block, nullptr);
  EXPECT_EQ(small.file[0], L'\0');
  EXPECT_EQ(kxInkCellBlock(&small), small.block);
  kxInkCellClear(&small);
  EXPECT_EQ(small.block, nullptr);

  KXINKCELLDATA large;
  ASSERT_EQ(kxInkCellKeep(&large, InkBlock(10241)), 1);
  EXPECT_EQ(large.block, nullptr);
  ASSERT_NE(large.file[0], L'\0');
  const std::wstring file = large.file;
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // Read back whole: the count and every byte; the file goes, the ink stays in memory.
  const auto* block = static_cast<const uint8_t*>(kxInkCellBlock(&large));
  ASSERT_NE(block, nullptr);
  uint32_t count = 0;
  memcpy(&count, block, sizeof count);
  EXPECT_EQ(count, 10241u);
  int same = 0;
  for (uint32_t i = 0; i < count; ++i) same += block[sizeof count + i] == 0x5A;
  EXPECT_EQ(same, 10241);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // A new block replaces the old; clearing leaves nothing behind.
  ASSERT_EQ(kxInkCellKeep(&large, InkBlock(20000)), 1);
  const std::wstring second = large.file;
  kxInkCellClear(&large);
  EXPECT_EQ(GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(large.block, nullptr);
}

}  // namespace
