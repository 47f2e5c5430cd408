// kx_add_test: OLESERVER FOCUS
// The run-time OLE objects of kxruntime's exports over reports of this client, installed as
// the run time's engine as a host installs it: a real object of the container's test server
// (kxtestole.dll's KxTest.Drawing fills its box with one colour), its pictures, verbs, state
// and options.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <string>

#include "gvengine/gve_ole.h"
#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_ole_engine.h"
#include "../../kxruntime/tests/ole_test_window.h"

namespace {

constexpr COLORREF kDrawn = 0x000080FF;  // a new KxTest.Drawing
using ole_test_window::kRed;
using ole_test_window::kWhite;
using ole_test_window::MakeWindow;
using ole_test_window::PixelAfter;

HMODULE Server() {
  static HMODULE server = [] {
    HMODULE loaded = LoadLibraryW(L"" KX_TESTOLE_DLL);
    auto reg = loaded ? reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(loaded, "DllRegisterServer")) : nullptr;
    return reg && reg() == S_OK ? loaded : nullptr;
  }();
  return server;
}

std::wstring Info(const RtOleControl* control) {
  wchar_t text[128] = {};
  RtOleInfo(control, text, 128);
  return text;
}

class RtOle : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    ASSERT_NE(Server(), nullptr);
    ASSERT_EQ(GveInstallRuntimeOle(), 1);
    ASSERT_NE(RtOleGetEngine(), nullptr);
    parent = MakeWindow();
    ASSERT_NE(parent, nullptr);
    // The object's window shows only in a shown parent.
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    owner = RtWindowObjectCreate(nullptr);
    ASSERT_NE(owner, nullptr);
    control = RtOleCreate(owner, parent, &place, L"The host", L"o_1");
    ASSERT_NE(control, nullptr);
  }
  void TearDown() override {
    RtOleDestroy(control);
    RtWindowObjectDestroy(owner);
    if (parent) DestroyWindow(parent);
  }
  // The object's picture in the middle of a 100 x 60 box.
  COLORREF Picture() {
    const RECT box = {0, 0, 100, 60};
    return PixelAfter(100, 60, POINT{50, 30}, [&](HDC dc) { RtOlePaint(control, dc, &box); });
  }

  const RECT place = {20, 10, 80, 40};
  HWND parent = nullptr;
  RtWindowObject* owner = nullptr;
  RtOleControl* control = nullptr;
};

}  // namespace

// A new object is empty; Insert Object gives it one of a class, which its picture shows; a
// class that cannot be had gives the container's code and keeps the object; Clear empties it.
TEST_F(RtOle, InsertPaintAndClear) {
  EXPECT_NE(Info(control).substr(0, 1), L"1");
  EXPECT_EQ(Picture(), kWhite);
  EXPECT_EQ(RtOleInsertObject(control, parent, 0, L"KxTest.Drawing"), 0);  // cancelled
  EXPECT_EQ(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, nullptr), 0);
  ASSERT_EQ(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, L"KxTest.Drawing"), 1);
  EXPECT_EQ(Info(control).substr(0, 1), L"1");
  EXPECT_EQ(Picture(), kDrawn);
  EXPECT_LT(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, L"No.Such.Class"), 0);
  EXPECT_LT(RtOleInsertObject(control, parent, RT_OLE_INSERT_FILE, L"C:\\no\\such.stg"), 0);
  EXPECT_EQ(Info(control).substr(0, 1), L"1");
  EXPECT_EQ(Picture(), kDrawn);
  EXPECT_EQ(RtOleClear(control), 1);
  EXPECT_EQ(RtOleClear(control), 0);
  EXPECT_NE(Info(control).substr(0, 1), L"1");
  EXPECT_EQ(Picture(), kWhite);
  EXPECT_EQ(RtOleCreateControl(control, L"KxTest.Drawing"), 1);
  EXPECT_EQ(Picture(), kDrawn);
  // There is no clipboard path into an object: Paste Special is a cancelled dialog.
  EXPECT_EQ(RtOleCanPasteSpecial(control), 0);
  EXPECT_EQ(RtOlePasteSpecial(control, parent), 0);
  EXPECT_EQ(Picture(), kDrawn);
}

// While the object's window object does not draw, its picture is not drawn (counted as a
// skipped paint); it is drawn again once the flag is back on.
TEST_F(RtOle, PictureHonoursTheDrawingFlag) {
  ASSERT_EQ(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, L"KxTest.Drawing"), 1);
  EXPECT_EQ(RtPaintDrawingMode(owner, 0), 1);
  EXPECT_EQ(Picture(), kWhite);
  EXPECT_EQ(RtWindowObjectSkippedPaints(owner), 1);
  EXPECT_EQ(RtPaintDrawingMode(owner, 1), 0);
  EXPECT_EQ(Picture(), kDrawn);
  EXPECT_EQ(RtWindowObjectSkippedPaints(owner), 1);
}

// Verbs run on the object; the in-place verbs show its window at the place given, where the
// point test answers; leaving in-place activation hides it again.
TEST_F(RtOle, VerbsActivationAndPointTest) {
  EXPECT_EQ(RtOleDoVerb(control, &place, 0), 1);  // no object made
  ASSERT_EQ(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, L"KxTest.Drawing"), 1);
  EXPECT_EQ(RtOleDoVerb(control, &place, 0), 0);
  EXPECT_EQ(RtOleDoVerb(control, &place, 7), -4110);         // the server refuses verb 7
  EXPECT_EQ(RtOleSitePointTest(control, POINT{30, 20}), 0);  // hidden
  const RECT moved = {40, 50, 100, 80};
  ASSERT_EQ(RtOleDoVerb(control, &moved, OLEIVERB_UIACTIVATE), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 1);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{30, 20}), 0);
  EXPECT_EQ(RtOleSetActive(control, 0), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 0);
  EXPECT_EQ(RtOleSetActive(control, 1), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 1);
  const RECT again = {0, 0, 60, 30};
  EXPECT_EQ(RtOleSetBorder(control, &again, 1), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{5, 5}), 1);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 0);
  EXPECT_EQ(RtOleActiveCommand(control) >> 16, 0u);  // the object left in-place activation
  EXPECT_EQ(RtOleSetActive(control, 0), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{5, 5}), 0);
  // A hidden window moved stays hidden; shown again it is at the new place.
  EXPECT_EQ(RtOleSetBorder(control, &moved, 1), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 0);
  EXPECT_EQ(RtOleSetActive(control, 1), 0);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{45, 55}), 1);
  EXPECT_EQ(RtOleSitePointTest(control, POINT{5, 5}), 0);
}

// The saved state is the object's compound file; loaded into another object it gives the
// same picture. The caption, name and display options are what was given.
TEST_F(RtOle, StateNamesAndOptions) {
  void* bytes = reinterpret_cast<void*>(1);
  EXPECT_EQ(RtOleControlSaveState(control, &bytes), 0);
  EXPECT_EQ(bytes, nullptr);
  ASSERT_EQ(RtOleInsertObject(control, parent, RT_OLE_INSERT_CLASS, L"KxTest.Drawing"), 1);
  const int32_t length = RtOleControlSaveState(control, &bytes);
  ASSERT_GT(length, 0);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(memcmp(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0);
  RtOleControl* other = RtOleCreate(nullptr, parent, &place, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // The engine loads stored objects only of the classes its host allows.
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto allow = engine ? reinterpret_cast<int32_t(__stdcall*)(const wchar_t*)>(
                            reinterpret_cast<void*>(GetProcAddress(engine, "gvSetOleAllowList")))
                      : nullptr;
  ASSERT_NE(allow, nullptr);
  ASSERT_EQ(allow(L"KxTest.Drawing"), 1);
  EXPECT_EQ(RtOleControlLoadState(other, bytes, 0, 1), -1);
  EXPECT_EQ(RtOleControlLoadState(other, nullptr, length, 1), -1);
  EXPECT_EQ(RtOleControlLoadState(other, bytes, length, 1), 0);
  RtOleControlFreeState(bytes);
  allow(L"");
  EXPECT_EQ(Info(other).substr(0, 1), L"1");
  const RECT box = {0, 0, 100, 60};
  EXPECT_EQ(PixelAfter(100, 60, POINT{50, 30}, [&](HDC dc) { RtOlePaint(other, dc, &box); }), kDrawn);
  RtOleDestroy(other);

  wchar_t text[200];
  EXPECT_EQ(RtOleGetName(control, 1, text, 200), 8);
  EXPECT_STREQ(text, L"The host");
  EXPECT_EQ(RtOleGetName(control, 0, text, 200), 3);
  EXPECT_STREQ(text, L"o_1");
  EXPECT_EQ(RtOleGetName(control, 0, text, 2), 1);
  EXPECT_STREQ(text, L"o");
  const std::wstring longCaption(300, L'c');
  RtOleControl* cut = RtOleCreate(nullptr, parent, &place, longCaption.c_str(), L"n");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(RtOleGetName(cut, 1, text, 200), 128);
  RtOleDestroy(cut);

  int32_t options[3] = {-9, -9, -9};
  EXPECT_EQ(RtOleGetDisplayOptions(control, options), 0);
  EXPECT_EQ(options[0] | options[1] | options[2], 0);
  EXPECT_EQ(RtOleSetOption(control, 1), 0);
  EXPECT_EQ(RtOleSetDisplay(control, 1), 0);
  EXPECT_EQ(RtOleSetFlag(control, 2), 0);
  EXPECT_EQ(RtOleSetFlag(control, 3), 2);
  EXPECT_EQ(RtOleGetDisplayOptions(control, options), 0);
  EXPECT_EQ(options[0], 1);
  EXPECT_EQ(options[1], 1);
  EXPECT_EQ(options[2], 3);

  // The object reached by the option calls is the control's.
  RtOleObject object{};
  ASSERT_EQ(RtOleGetObject(control, &object), 1);
  EXPECT_NE(object.instance, nullptr);
  EXPECT_EQ(RtWindowObjectChanged(&object), 0);
}
