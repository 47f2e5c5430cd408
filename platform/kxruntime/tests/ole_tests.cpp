// kx_add_test: DESKTOP
// The window objects and the run-time OLE calls through kxruntime's exports, with no engine
// table installed: the drawing flag a window object keeps for its window's paints, and the
// answers of the OLE calls when there is no object or no engine to make one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxruntime/rt_ole.h"
#include "kxruntime/rt_ole_engine.h"
#include "ole_test_window.h"

namespace {

using ole_test_window::kRed;
using ole_test_window::kWhite;
using ole_test_window::MakeWindow;
using ole_test_window::PixelAfter;

}  // namespace

// A window object's drawing flag gates its window's paints: while it is off the window
// paints and prints nothing (counted), and its own procedure draws again once it is on.
TEST(RtWindowObjects, DrawingFlagGatesTheWindowsPaint) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  auto printed = [&] {
    return PixelAfter(40, 40, POINT{10, 10},
                      [&](HDC dc) { SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT); });
  };
  RtWindowObject* object = RtWindowObjectCreate(window);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(RtWindowObjectCreate(window), nullptr);  // one window object a window
  EXPECT_EQ(RtPaintIsDrawing(object), 1);
  EXPECT_EQ(printed(), kRed);
  EXPECT_EQ(RtPaintDrawingMode(object, 0), 1);
  EXPECT_EQ(RtPaintIsDrawing(object), 0);
  EXPECT_EQ(printed(), kWhite);
  EXPECT_EQ(RtWindowObjectSkippedPaints(object), 1);
  EXPECT_EQ(RtPaintDrawingMode(object, 1), 0);
  EXPECT_EQ(printed(), kRed);
  EXPECT_EQ(RtWindowObjectSkippedPaints(object), 1);
  RtWindowObjectDestroy(object);
  EXPECT_EQ(printed(), kRed);
  // A window object outlives its window: it keeps its flag.
  object = RtWindowObjectCreate(window);
  ASSERT_NE(object, nullptr);
  DestroyWindow(window);
  EXPECT_EQ(RtPaintDrawingMode(object, 0), 1);
  EXPECT_EQ(RtPaintIsDrawing(object), 0);
  RtWindowObjectDestroy(object);

  // Null objects and windows that are gone.
  EXPECT_EQ(RtWindowObjectCreate(window), nullptr);
  EXPECT_EQ(RtPaintDrawingMode(nullptr, 1), -1);
  EXPECT_EQ(RtPaintIsDrawing(nullptr), -1);
  EXPECT_EQ(RtWindowObjectSkippedPaints(nullptr), -1);
  RtWindowObjectDestroy(nullptr);
}

// Every call on a null object answers as it says and changes nothing.
TEST(RtOleNull, CallsOnNoObject) {
  RtOleObject object{};
  void* bytes = reinterpret_cast<void*>(1);
  wchar_t text[8] = L"x";
  int32_t options[3] = {};
  const RECT box = {0, 0, 10, 10};
  const struct {
    const char* call;
    int64_t answer, expected;
  } cases[] = {
      {"RtOleGetObject", RtOleGetObject(nullptr, &object), 0},
      {"RtOleGetName", RtOleGetName(nullptr, 0, text, 8), -1},
      {"RtOleInsertObject", RtOleInsertObject(nullptr, nullptr, RT_OLE_INSERT_CLASS, L"KxTest.Drawing"), 0},
      {"RtOleCreateControl", RtOleCreateControl(nullptr, L"KxTest.Drawing"), -5},
      {"RtOleDoVerb", RtOleDoVerb(nullptr, &box, 0), 1},
      {"RtOleClear", RtOleClear(nullptr), 0},
      {"RtOlePasteSpecial", RtOlePasteSpecial(nullptr, nullptr), 0},
      {"RtOleCanPasteSpecial", RtOleCanPasteSpecial(nullptr), 0},
      {"RtOleActiveCommand", RtOleActiveCommand(nullptr), 0},
      {"RtOleSetActive", RtOleSetActive(nullptr, 1), -1},
      {"RtOleSetBorder", RtOleSetBorder(nullptr, &box, 1), -1},
      {"RtOleSetOption", RtOleSetOption(nullptr, 1), -1},
      {"RtOleSetDisplay", RtOleSetDisplay(nullptr, 1), -1},
      {"RtOleSetFlag", RtOleSetFlag(nullptr, 1), -1},
      {"RtOleGetDisplayOptions", RtOleGetDisplayOptions(nullptr, options), -1},
      {"RtOleSitePointTest", RtOleSitePointTest(nullptr, POINT{1, 1}), 0},
      {"RtOleInfo", RtOleInfo(nullptr, text, 8), -1},
      {"RtOlePaint", RtOlePaint(nullptr, nullptr, &box), 0},
      {"RtOleControlSaveState", RtOleControlSaveState(nullptr, &bytes), -1},
      {"RtOleControlLoadState", RtOleControlLoadState(nullptr, "x", 1, 1), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, c.expected) << c.call;
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(object.instance, nullptr);
  RtOleControlFreeState(nullptr);
  RtOleDestroy(nullptr);
}

// Without an engine table no object is made and the option calls answer as without an
// engine; a table that lacks a report call is refused.
TEST(RtOleNoEngine, NothingIsMadeWithoutAnEngineTable) {
  ASSERT_EQ(RtOleGetEngine(), nullptr);
  HWND parent = MakeWindow();
  ASSERT_NE(parent, nullptr);
  const RECT place = {0, 0, 40, 20};
  EXPECT_EQ(RtOleCreate(nullptr, parent, &place, L"The host", L"o_1"), nullptr);
  DestroyWindow(parent);
  int instance = 0;
  const RtOleObject object{&instance, L"o_1"};
  EXPECT_EQ(RtOleSetContentsAllowed(&object, 1), -1);
  EXPECT_EQ(RtOleSetDisplayType(&object, 1), -1);
  EXPECT_EQ(RtOleSetLinkUpdate(&object, 1), -1);
  EXPECT_EQ(RtOleSetSite(&object, nullptr), -1);
  EXPECT_EQ(RtWindowObjectChanged(&object), -1);
  RtOleEngine partial{};
  partial.size = sizeof(RtOleEngine);
  EXPECT_EQ(RtOleSetEngine(&partial), -1);
  partial.size = 4;
  EXPECT_EQ(RtOleSetEngine(&partial), -1);
  EXPECT_EQ(RtOleGetEngine(), nullptr);
  EXPECT_EQ(RtOleSetEngine(nullptr), 0);
}
