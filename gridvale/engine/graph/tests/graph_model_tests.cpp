// The graph model through its handle functions: the setters' limits, the types and
// their view defaults, the built-in defaults, the settings record, handles that are
// no live graph, the picture cache and the bar geometry.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>
#include <tuple>

#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/graph_property_sheet.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_pool.h"

namespace {

// Drives the graph through its handle functions and compares return codes, stored fields and
// painted pixels with literal expectations. Graphs are made in a pool that lives for one test,
// mostly by the helper Graph, which starts from a defaults record and then sets the type. The
// return codes carry much of the meaning: in the setters 0 is a value taken, 1 a value clamped or
// unchanged, and -1 a refusal. Painting tests draw into a Canvas and use the graph's renders
// counter to tell a fresh render from a copy of the kept picture. Each test destroys its graphs
// before TearDown destroys the pool.
class GraphModelTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = KcPoolCreateAlt(0); }
  void TearDown() override { KcPoolDestroy(pool_); }

  BGRGRAPH* Graph(int32_t type = BGR_TYPE_COLUMN, int32_t width = 400, int32_t height = 300) {
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = width;
    settings.height = height;
    // White also settles the shade that a defaults record derives: half of 0xFF is 0x7F in each
    // channel.
    settings.backgroundColour = 0xFFFFFF;
    BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool_);
    // The result is ignored because it is 1, not 0, when the type asked for is already the default
    // column.
    if (graph) bgrSetGraphType(graph, type);
    return graph;
  }

  KCPOOL pool_ = nullptr;
};

// The record only points at the caller's string, so the string has to outlive it; the tests pass
// literals.
BGRVALUE text(const wchar_t* value) {
  BGRVALUE record{};
  record.type = 6;
  record.value.p = const_cast<wchar_t*>(value);
  return record;
}

TEST_F(GraphModelTest, SettersClampToTheirLimits) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  // Setter and getter are paired in one row, with the setter's return value beside the value read
  // back. A result of 1 means the value was moved to a limit, 0 that it was stored as given.
  struct Case {
    int32_t(GV_STDCALL* set)(BGRGRAPH*, int32_t);
    int32_t(GV_STDCALL* get)(BGRGRAPH*);
    int32_t given, result, stored;
  };
  // Several rows sit on both sides of a limit: depth 500 is taken with 0, while 501 returns 1 and
  // stores 500. The rows share one graph, and the last one leaves an overlap of 30 that is read
  // again after the loop.
  const Case cases[] = {
      {bgrSetRotation, bgrGetRotation, 120, 1, 90},
      {bgrSetRotation, bgrGetRotation, -120, 1, -90},
      {bgrSetRotation, bgrGetRotation, 45, 0, 45},
      {bgrSetElevation, bgrGetElevation, -91, 1, -90},
      {bgrSetPerspective, bgrGetPerspective, 0, 1, 1},
      {bgrSetPerspective, bgrGetPerspective, 101, 1, 100},
      {bgrSetDepth, bgrGetDepth, 5, 1, 10},
      {bgrSetDepth, bgrGetDepth, 500, 0, 500},
      {bgrSetDepth, bgrGetDepth, 501, 1, 500},
      {bgrSetSpacing, bgrGetSpacing, 1500, 1, 999},
      {bgrSetSpacing, bgrGetSpacing, 999, 0, 999},
      {bgrSetSpacing, bgrGetSpacing, 1000, 1, 999},
      {bgrSetSpacing, bgrGetSpacing, -3, 1, 0},
      {bgrSetOverlapPercent, bgrGetOverlapPercent, 150, 1, 100},
      {bgrSetOverlapPercent, bgrGetOverlapPercent, 30, 0, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(graph, c.given), c.result) << c.given;
    EXPECT_EQ(c.get(graph), c.stored) << c.given;
  }
  // Overlap belongs to plain bars and columns only.
  ASSERT_EQ(bgrSetGraphType(graph, BGR_TYPE_LINE), 0);
  // Refused for a line graph, and the 30 from the last table row stays.
  EXPECT_EQ(bgrSetOverlapPercent(graph, 50), -1);
  EXPECT_EQ(bgrGetOverlapPercent(graph), 30);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, TypesBringTheirFamilyFlagsAndView) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(bgrSetGraphType(graph, BGR_TYPE_COLUMN), 1);  // unchanged
  // Types run from 0 to 16, so 17 is the first one out of range.
  EXPECT_EQ(bgrSetGraphType(graph, 17), -1);
  for (int32_t type = 0; type < 17; ++type) {
    // Moves to another type first, so that setting the tested type is a real change and returns 0.
    // This step itself may return 1, when the round before left the graph at the bar type, hence
    // the test for 0 or more.
    ASSERT_EQ(bgrSetGraphType(graph, type == BGR_TYPE_COLUMN ? BGR_TYPE_BAR : BGR_TYPE_COLUMN) >= 0, true);
    // A planted value: reading -20 afterwards proves that the type change reset the view instead
    // of keeping it.
    bgrSetRotation(graph, 33);
    ASSERT_EQ(bgrSetGraphType(graph, type), 0) << type;
    const bool threeD = type == 2 || type == 7 || type == 14 || type == 15 || type == 16;
    EXPECT_EQ(bgrIs3D(graph), threeD ? 1 : 0) << type;
    // Type 14 alone has a view of its own: elevation -60, perspective 1 and depth 50 in place of
    // 20, 2 and 100.
    EXPECT_EQ(bgrGetElevation(graph), type == 14 ? -60 : 20) << type;
    EXPECT_EQ(bgrGetPerspective(graph), type == 14 ? 1 : 2) << type;
    EXPECT_EQ(bgrGetRotation(graph), -20) << type;
    EXPECT_EQ(bgrGetDepth(graph), type == 14 ? 50 : 100) << type;
    // The kind is compared with the engine's type table, whereas the flags around it are checked
    // against literal lists of types.
    EXPECT_EQ(graph->kind, bgrTypeInfo(type)->kind) << type;
    EXPECT_EQ(graph->stacked, type == 4 || type == 5 || type == 9 || type == 10 ? 1 : 0) << type;
    EXPECT_EQ(graph->threeDObjects, type == 3 || type == 5 || type == 8 || type == 10 ? 1 : 0) << type;
  }
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, BuiltInDefaultsSortSeriesAscending) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  int32_t order = -1;
  EXPECT_EQ(bgrGetSeriesSort(graph, &order), 0);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(bgrGetCategorySort(graph, &order), 0);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(bgrGetGraphType(graph), BGR_TYPE_COLUMN);
  EXPECT_EQ(bgrGetGraphOption(graph), 1);
  EXPECT_EQ(bgrGetSpacing(graph), 100);
  EXPECT_EQ(bgrGetOverlapPercent(graph), 0);
  EXPECT_EQ(bgrGetLegendLocation(graph), BGR_LEGEND_BOTTOM);
  EXPECT_STREQ(bgrGetTitle(graph), L"(None)");
  // Masked, so only the transparency flag counts and not the colour bits beside it.
  EXPECT_EQ(graph->dataLabelDisplay->BackColour() & BGR_COLOUR_TRANSPARENT, BGR_COLOUR_TRANSPARENT);
  // The shade of a defaults record is half the background.
  EXPECT_EQ(graph->Colour(QFCPP_SHADE) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, ARecordWithoutTheDefaultsFlagIsTakenAsItStands) {
  // Zeroed, so useDefaults is 0 and the fields below are taken literally. Most differ from the
  // built-in defaults, for example spacing 250 against 100, so a default slipping in would show.
  BGRGRAPHSETTINGS settings{};
  settings.width = 300;
  settings.height = 200;
  settings.type = BGR_TYPE_BAR;
  settings.title = L"Sales";
  settings.optionWord = 7;
  settings.overlapPercent = 50;
  settings.spacingPercent = 250;
  settings.elevation = 30;
  settings.rotation = 10;
  settings.perspective = 5;
  settings.depthPercent = 200;
  settings.legendLocation = BGR_LEGEND_RIGHT;
  settings.seriesSort = 2;
  // Given explicitly, the shade is kept as green and is not derived from the white background.
  settings.shadeColour = 0x00FF00;
  settings.backgroundColour = 0xFFFFFF;
  BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool_);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(bgrGetGraphType(graph), BGR_TYPE_BAR);
  EXPECT_STREQ(bgrGetTitle(graph), L"Sales");
  EXPECT_EQ(bgrGetGraphOption(graph), 7);
  EXPECT_EQ(bgrGetOverlapPercent(graph), 50);
  EXPECT_EQ(bgrGetSpacing(graph), 250);
  EXPECT_EQ(bgrGetElevation(graph), 30);
  EXPECT_EQ(bgrGetRotation(graph), 10);
  EXPECT_EQ(bgrGetPerspective(graph), 5);
  EXPECT_EQ(bgrGetDepth(graph), 200);
  EXPECT_EQ(bgrGetLegendLocation(graph), BGR_LEGEND_RIGHT);
  int32_t order = 0;
  bgrGetSeriesSort(graph, &order);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(graph->Colour(QFCPP_SHADE) & 0xFFFFFF, 0x00FF00u);
  // A copy keeps every setting and has neither hidden report nor picture.
  BGRGRAPH* copy = bgrCopyGraph(graph);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(bgrGetGraphType(copy), BGR_TYPE_BAR);
  EXPECT_STREQ(bgrGetTitle(copy), L"Sales");
  EXPECT_EQ(bgrGetSpacing(copy), 250);
  EXPECT_EQ(bgrGetLegendLocation(copy), BGR_LEGEND_RIGHT);
  EXPECT_EQ(copy->hiddenReport, nullptr);
  EXPECT_EQ(copy->picture, nullptr);
  // Copy and source are separate handles, and each has to be destroyed for itself.
  EXPECT_EQ(bgrDestroyGraph(copy), 0);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, HandlesThatAreNoLiveGraphAreRefused) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  // The pool lives on until TearDown, so the first handle in the loop is a destroyed graph inside
  // a living pool.
  ASSERT_EQ(bgrDestroyGraph(graph), 0);
  // Its address stands for a pointer that never was a graph.
  int stranger = 0;
  for (BGRGRAPH* dead : {graph, static_cast<BGRGRAPH*>(nullptr), reinterpret_cast<BGRGRAPH*>(&stranger)}) {
    EXPECT_EQ(bgrDestroyGraph(dead), -1);
    EXPECT_EQ(bgrSetGraphType(dead, 1), -1);
    EXPECT_EQ(bgrGetGraphType(dead), -1);
    EXPECT_EQ(bgrSetRotation(dead, 1), -1);
    EXPECT_EQ(bgrSeriesCount(dead), -1);
    EXPECT_EQ(bgrCategoryCount(dead), -1);
    // Functions that return a pointer answer a bad handle with null, since -1 is kept for the
    // integer results.
    EXPECT_EQ(bgrGetTitle(dead), nullptr);
    EXPECT_EQ(bgrCopyGraph(dead), nullptr);
    EXPECT_EQ(bgrPaint(dead, nullptr, 0, 0, 10, 10), -1);
    int32_t part = 5, series = 5, data = 5;
    EXPECT_EQ(bgrObjectAtPoint(dead, POINT{1, 1}, &part, &series, &data), -1);
    BGRDRAWAREASRECORD areas{};
    EXPECT_EQ(bgrGetDrawAreas(dead, &areas), -1);
  }
}

TEST_F(GraphModelTest, ARepaintWithoutAChangeDoesNotRenderAgain) {
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN, 200, 150);
  ASSERT_NE(graph, nullptr);
  Canvas canvas(300, 200);
  ASSERT_EQ(bgrPaint(graph, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(graph->renders, 1);
  // Another position with the same size reuses the picture, so the counter stays at 1.
  ASSERT_EQ(bgrPaint(graph, canvas.dc(), 10, 10, 200, 150), 0);
  EXPECT_EQ(graph->renders, 1);
  // A change renders again, and so does a new size.
  bgrSetRotation(graph, 10);
  bgrPaint(graph, canvas.dc(), 0, 0, 200, 150);
  EXPECT_EQ(graph->renders, 2);
  // The painted size becomes the graph's size, which makes the 200 pixel picture useless and
  // forces a render.
  bgrPaint(graph, canvas.dc(), 0, 0, 220, 150);
  EXPECT_EQ(graph->renders, 3);
  EXPECT_EQ(graph->width, 220);
  bgrPaint(graph, canvas.dc(), 0, 0, 220, 150);
  EXPECT_EQ(graph->renders, 3);
  // The picture is copied: the background covers the graph's rectangle only.
  EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFu);
  // This point lies outside all the painted rectangles, the one moved to 10,10 ending at 210,160.
  // It keeps the canvas fill 0x123456, which At returns with red and blue swapped as 0x563412.
  EXPECT_EQ(canvas.At(250, 170), 0x563412u);
  // Painting directly neither uses nor keeps the picture.
  bgrPaintDirect(graph, canvas.dc(), canvas.dc(), 0, 0, 220, 150);
  EXPECT_EQ(graph->renders, 3);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

LRESULT CALLBACK countBackgroundRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BGR_MSG_PAINT_BACKGROUND) {
    // The window's user data holds the address of the test's counter, which the test stores before
    // it paints.
    auto* count = reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    ++*count;
    // The parent paints into the memory device context it is given.
    RECT all{0, 0, 10, 10};
    // The device context arrives in wParam. The black square of 10 by 10 covers the pixel at 5,5
    // that the test reads back.
    FillRect(reinterpret_cast<HDC>(wParam), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return 0;
  }
  // Messages sent while the window is being created end here, so the user data, still zero at that
  // time, is not touched.
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(GraphModelTest, ATransparentGraphAsksItsHostsParentForTheBackground) {
  WNDCLASSW type{};
  type.lpfnWndProc = countBackgroundRequests;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"GraphModelTestParent";
  // The class stays registered for the life of the process. The result is not looked at; the
  // window creation below shows whether the class can be used.
  RegisterClassW(&type);
  int requests = 0;
  HWND parent = CreateWindowW(L"GraphModelTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                              type.hInstance, nullptr);
  ASSERT_NE(parent, nullptr);
  // Must come before the first paint, because the window procedure writes through this pointer.
  SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&requests));
  // The graph is given only this child window, so the request has to find its way to the parent.
  HWND host = CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 100, 100, parent, nullptr, type.hInstance, nullptr);
  BGRGRAPHSETTINGS settings{};
  settings.useDefaults = 1;
  settings.host = host;
  settings.width = 100;
  settings.height = 80;
  settings.backgroundColour = BGR_COLOUR_TRANSPARENT;
  BGRGRAPH* graph = bgrCreateGraph(&settings, nullptr, pool_);
  ASSERT_NE(graph, nullptr);
  Canvas canvas(100, 80);
  bgrPaint(graph, canvas.dc(), 0, 0, 100, 80);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(canvas.At(5, 5), 0x000000u);  // what the parent painted shows through
  // The picture is still valid, so the parent is not asked a second time.
  bgrPaint(graph, canvas.dc(), 0, 0, 100, 80);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
  // Takes the child host with it. The graph is already gone, so it does not outlive its host
  // window.
  DestroyWindow(parent);
}

TEST_F(GraphModelTest, GdiObjectsAreTheSameAfterAThousandPaints) {
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN, 160, 120);
  ASSERT_NE(graph, nullptr);
  Canvas canvas(160, 120);
  // One paint before counting puts the objects that the graph keeps between paints into the
  // baseline.
  bgrPaint(graph, canvas.dc(), 0, 0, 160, 120);
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 1000; ++i) {
    // Angles run from 0 to 89 and start over, so each differs from the one before and none is
    // clamped. An unchanged angle could be served from the kept picture and would test nothing.
    bgrSetRotation(graph, i % 90);  // every paint renders
    ASSERT_EQ(bgrPaint(graph, canvas.dc(), 0, 0, 160, 120), 0);
  }
  // The paint before the baseline plus the thousand in the loop.
  EXPECT_EQ(graph->renders, 1001);
  // A single object lost in each render would raise the count by a thousand.
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, BarGeometryFollowsCategoriesSpacingAndOverlap) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
    const BGRVALUE record = text(name);
    // An insert returns the 1-based position, so anything above 0 is success.
    EXPECT_GT(bgrInsertCategory(graph, &record, 0), 0);
  }
  ASSERT_EQ(bgrCategoryCount(graph), 4);
  // Four slots, one series, spacing 1.0 over 500 pixels.
  EXPECT_DOUBLE_EQ(graph->BarWidth(500), 500.0 / 9);
  // The group width is the bar width 55.56 cut to whole pixels.
  EXPECT_DOUBLE_EQ(graph->GroupWidth(500), 55);
  // Four groups of 55 leave 280 pixels, shared by five gaps, as there is one before, between and
  // after the groups: 56 each.
  EXPECT_DOUBLE_EQ(graph->GroupGap(500), (500 - 4 * 55) / 5.0);
  EXPECT_DOUBLE_EQ(graph->GroupPitch(500), 55 + 56);
  // At spacing 1.0 the gap equals the slot, so 20.2 comes to about 40.4 and is returned as 40.
  EXPECT_EQ(graph->SlotWithGap(20.2), 40);
  EXPECT_DOUBLE_EQ(graph->SeriesSlot(500), -1);  // no series
  bgrSetSpacing(graph, 50);
  // Half spacing makes five gaps of half a bar plus four bars, 6.5 bar widths in 500 pixels, or
  // about 76.9.
  EXPECT_DOUBLE_EQ(graph->BarWidth(500), 500 / (5 * 0.5 + 4));
  bgrReset(graph, 0);
  EXPECT_EQ(bgrCategoryCount(graph), 0);
  // Without categories there is no bar to measure, and -1 says so.
  EXPECT_DOUBLE_EQ(graph->BarWidth(500), -1);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

TEST_F(GraphModelTest, TheRenderThreeDRequestFallsBackToSoftwareDrawing) {
  // The renderer is looked for in a folder that has none, whatever the display.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // Has to be set before the paint, which is where the request turns out to fail.
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", (std::wstring(temp) + L"kx-no-renderer").c_str());
  BGRGRAPH* graph = Graph(BGR_TYPE_COLUMN_3D, 200, 150);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(bgrSetRender3D(graph, 1), 1);
  // The request stands until a paint: the getter reads 1 here and 0 after the paint below.
  EXPECT_EQ(bgrGetRender3D(graph), 1);
  Canvas canvas(200, 150);
  // Falling back is no error for the caller, so the paint still returns 0.
  EXPECT_EQ(bgrPaint(graph, canvas.dc(), 0, 0, 200, 150), 0);
  EXPECT_EQ(bgrGetRender3D(graph), 0);
  EXPECT_EQ(graph->chart3D, nullptr);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
  // Environment variables belong to the process, so this one is removed before other tests run.
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", nullptr);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  // TRUE keeps the enumeration going; FALSE would stop it after the first window.
  return TRUE;
}

// The property sheet's five pages over a working copy: templates, titles, records and
// the start page; the entry opens no window and leaves the graph as it was.
TEST_F(GraphModelTest, PropertySheetPreparesFivePagesAndShowsNothing) {
  BGRGRAPH* graph = Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_GT(bgrAddSeries(graph, L"s", 0), 0);
  BGRSHEETGRAPH caller = {graph, 5};
  BGRGRAPH* copy = bgrCopyGraph(graph);
  ASSERT_NE(copy, nullptr);
  struct Want {
    int templateId;
    const wchar_t* title;
  };
  // The expected pages in tab order; the three axis pages share template 1700 and differ by title.
  const Want want[] = {
      {1500, L"Graph"}, {1700, L"Series Axis"}, {1700, L"Category Axis"}, {1700, L"Value Axis"}, {1900, L"Text"}};
  BGRSHEET sheet;
  ASSERT_EQ(bgrPrepareGraphSheet(copy, &caller, 7, &sheet), 0);
  for (int i = 0; i < BGR_SHEET_PAGES; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sheet.pages[i].dwSize, 40u);
    EXPECT_EQ(sheet.pages[i].dwFlags, 0x28u);
    // The template is a resource number carried in a pointer, so the pointers are compared as
    // values and not read as strings.
    EXPECT_EQ(sheet.pages[i].pszTemplate, MAKEINTRESOURCEW(want[i].templateId));
    EXPECT_STREQ(sheet.pages[i].pszTitle, want[i].title);
    // Each page carries its record in lParam; it is read while the sheet is still prepared.
    const auto* record = reinterpret_cast<const BGRSHEETPAGE*>(sheet.pages[i].lParam);
    EXPECT_EQ(record->copy, copy);
    EXPECT_EQ(record->context, &caller);
    EXPECT_EQ(record->index, i == 4 ? 7 : i);  // code 7 selects the text element on the text page
  }
  EXPECT_EQ(sheet.startPage, 4);
  EXPECT_STREQ(sheet.startTitle, L"Text");
  // Released before the loop prepares the same variable again.
  bgrReleaseGraphSheet(&sheet);
  // Codes 0 and 2 open the page of that number, and 13 opens the text page. In these cases the
  // text page's record keeps its own index 4, unlike code 7 above.
  for (auto [code, page, title] :
       {std::tuple{2, 2, L"Category Axis"}, std::tuple{0, 0, L"Graph"}, std::tuple{13, 4, L"Text"}}) {
    ASSERT_EQ(bgrPrepareGraphSheet(copy, &caller, code, &sheet), 0);
    EXPECT_EQ(sheet.startPage, page) << code;
    EXPECT_STREQ(sheet.startTitle, title);
    EXPECT_EQ(reinterpret_cast<const BGRSHEETPAGE*>(sheet.pages[4].lParam)->index, 4) << code;
    bgrReleaseGraphSheet(&sheet);
  }
  EXPECT_EQ(bgrDestroyGraph(copy), 0);

  auto windows = [] {
    int count = 0;
    // Visits the top-level windows of this thread, and the callback adds one to count for each.
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
  };
  const int before = windows();
  EXPECT_EQ(bgrGraphPropertySheet(0, 7, &caller), 0);
  EXPECT_EQ(bgrGraphPropertySheet(0, 2, &caller), 0);
  EXPECT_EQ(windows(), before);
  // The one series added at the start is still there, so the entry left the caller's graph alone.
  EXPECT_EQ(bgrSeriesCount(graph), 1);
  EXPECT_EQ(bgrGetGraphType(graph), BGR_TYPE_COLUMN);
  // No graph to copy: -1.
  BGRSHEETGRAPH none = {nullptr, 0};
  // A record without a graph and a missing record are both refused.
  EXPECT_EQ(bgrGraphPropertySheet(0, 0, &none), -1);
  EXPECT_EQ(bgrGraphPropertySheet(0, 0, nullptr), -1);
  EXPECT_EQ(bgrDestroyGraph(graph), 0);
}

}  // namespace
