// kx_add_test: FOCUS
// The mouse over a report control window: hit tests of bands, rows, objects and edges,
// clicks on check boxes and radio buttons, a row resized by a drag, object tooltips, and
// a host that destroys the control while it handles a click.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "expr/item_text.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "layout/hit_test.h"
#include "model/band_records.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// 200 x 100 client pixels: the header 0-20, rows of 24 from 20 (the third shown in
// part), the footer 80-100.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215 row.resize=1)\r\n"
    L"header(height=20)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=20)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\") column=(type=char(1) name=flag dbname=\"flag\")\r\n"
    L" column=(type=char(1) name=pick dbname=\"pick\" values=\"A~tA/B~tB/\") retrieve=\"select a from t\")\r\n"
    L"text(band=header text=\"hidden\" x=\"0\" y=\"2\" height=\"16\" width=\"60\" name=t_hidden visible=\"0\")\r\n"
    L"text(band=header text=\"Head\" x=\"0\" y=\"2\" height=\"16\" width=\"60\" name=t_head)\r\n"
    L"line(band=header x1=\"100\" y1=\"10\" x2=\"190\" y2=\"10\" name=l_rule)\r\n"
    L"groupbox(band=footer text=\"\" x=\"100\" y=\"0\" height=\"20\" width=\"90\" name=gb_box)\r\n"
    L"text(band=footer text=\"in\" x=\"120\" y=\"4\" height=\"12\" width=\"20\" name=t_in)\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"60\" name=a tabsequence=10 tooltip.enabled=\"1\" "
    L"tooltip.tip=\"the a\")\r\n"
    L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"30\" name=flag tabsequence=20 checkbox.text=\"\" "
    L"checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    L"column(band=detail id=3 x=\"110\" y=\"0\" height=\"20\" width=\"40\" name=pick tabsequence=30 "
    L"radiobuttons.columns=1)\r\n"
    L"data(\"r1\", \"Y\", \"A\", \"r2\", \"N\", \"A\", \"r3\", \"Y\", \"B\")\r\n";

using painttest::Click;
using painttest::Drag;
using painttest::Post;
using painttest::Pump;

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    control = std::make_unique<painttest::Control>(kReport, 200, 100);
    ASSERT_TRUE(control->ok()) << Narrow(control->error);
    instance = control->instance;
    UpdateWindow(control->window);
    Pump();
  }
  std::string Text(int32_t row, const wchar_t* column) {
    GVTableData* data = instance->rowData;
    for (int c = 1; c <= data->ColumnCount(); ++c) {
      auto* record = reinterpret_cast<GVColumnGobRecord*>(data->columns[c].boundControl);
      if (!record || wcscmp(record->head.name, column) != 0) continue;
      wchar_t* text = gvGetItemText(instance, row, record);
      std::string narrow = Narrow(text ? text : L"");
      KcPoolFree(instance->pool, text);
      return narrow;
    }
    return "?";
  }
  // Makes (row, column) the current cell as the current-cell movement leaves it.
  void SetCurrent(int32_t row, const wchar_t* column) {
    GVTableData* data = instance->rowData;
    data->currentRow = row;
    for (int i = 0; i < data->columnGobCount; ++i)
      if (data->columnGobIndex[i]->name && wcscmp(data->columnGobIndex[i]->name, column) == 0)
        data->currentColumnGob = static_cast<int16_t>(i);
    InvalidateRect(control->window, nullptr, FALSE);
  }
  std::unique_ptr<painttest::Control> control;
  GVInstance* instance = nullptr;
};

std::string NameOf(const GVGobRecord* object) { return object && object->name ? Narrow(object->name) : ""; }

TEST_F(Mouse, HitTestsFindBandRowObjectAndEdges) {
  struct Case {
    int x, y;
    int result;
    const char* band;  // header, detail, footer, none
    int32_t row;
    const char* object;
  };
  const int frame = GetSystemMetrics(SM_CYFRAME);
  const Case cases[] = {
      {10, 10, 1, "header", 0, "t_head"},  // the invisible text above it is passed over
      {150, 7, 1, "header", 0, "l_rule"},  // 3 pixels above a line of one pixel
      {150, 4, 0, "header", 0, ""},        // 6 pixels above it
      {10, 25, 1, "detail", 0, "a"},          {10, 50, 1, "detail", 1, "a"},
      {80, 70, 1, "detail", 2, "flag"},       {170, 30, 0, "detail", 0, ""},
      {170, 44 - frame, -1, "detail", 0, ""},  // the row's bottom edge
      {125, 90, 1, "footer", 1, "t_in"},       // the text inside the group box
      {105, 90, 1, "footer", 1, "gb_box"},     // the box where no other object is
      {10, 150, 0, "none", -1, ""},           {-3, 30, 0, "none", -1, ""},
  };
  for (const Case& c : cases) {
    GVGobRecord* object = nullptr;
    GVBandRecord* band = nullptr;
    int32_t row = -2;
    int16_t top = -1;
    RECT rect = {};
    const int result = gvHitTest(instance, c.x, c.y, &object, &row, &band, &top, &rect);
    const char* bandName = band == instance->detailBand    ? "detail"
                           : band == instance->headerBands ? "header"
                           : band == instance->footerBand  ? "footer"
                           : band                          ? "other"
                                                           : "none";
    const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
    EXPECT_EQ(result, c.result) << at;
    EXPECT_STREQ(bandName, c.band) << at;
    EXPECT_EQ(row, c.row) << at;
    EXPECT_EQ(NameOf(object), c.object) << at;
    if (object) {
      EXPECT_TRUE(PtInRect(&rect, POINT{c.x, c.y})) << at;
    }
  }
  EXPECT_EQ(gvRowAtPoint(instance, 0, 5), 0);  // the header: the first shown row
  EXPECT_EQ(gvRowAtPoint(instance, 0, 50), 1);
  EXPECT_EQ(gvRowAtPoint(instance, 0, 95), 1);  // the footer: the last row shown whole
  const RECT a = {0, 0, 10, 10}, b = {10, 10, 20, 20}, c = {11, 0, 20, 9};
  EXPECT_EQ(gvRectsOverlap(&a, &b), 1);  // touching corners count
  EXPECT_EQ(gvRectsOverlap(&a, &c), 0);
}

TEST_F(Mouse, ClicksToggleCheckBoxesAndSetRadioButtons) {
  Click(control->window, 80, 50);  // row 2's check box: "N" -> "Y"
  EXPECT_EQ(instance->rowData->currentRow, 1);
  EXPECT_EQ(Text(1, L"flag"), "Y");
  Click(control->window, 80, 50);
  EXPECT_EQ(Text(1, L"flag"), "N");
  Click(control->window, 80, 25);  // row 1: "Y" -> "N"
  EXPECT_EQ(Text(0, L"flag"), "N");
  EXPECT_EQ(Text(1, L"flag"), "N");

  // Two options of 10 pixels each: the second is the value "B".
  Click(control->window, 120, 20 + 15);
  EXPECT_EQ(Text(0, L"pick"), "B");
  Click(control->window, 120, 20 + 4);
  EXPECT_EQ(Text(0, L"pick"), "A");
}

TEST_F(Mouse, ARowIsResizedByDraggingItsBottomEdge) {
  GVTableData* data = instance->rowData;
  ASSERT_EQ(gvRowHeight(data, 0), 24);
  const int edge = 44 - GetSystemMetrics(SM_CYFRAME) + 1;
  Drag(control->window, 170, edge, 170, edge + 16);
  EXPECT_EQ(gvRowHeight(data, 0), 40);
  EXPECT_EQ(gvRowHeight(data, 1), 24);
  EXPECT_EQ(gvRowYOffset(data, 1), 40);
  EXPECT_FALSE(instance->stateFlags & GV_STATE_CAPTURE);
  // The editable columns now keep their distance from the row's bottom.
  wchar_t* height = gvReportDescribe(instance->report, L"flag.height");
  EXPECT_EQ(Narrow(height ? height : L""), "\"16\trowheight()-(6)\"");
  if (height) KcPoolFree(instance->pool, height);

  // Shrinking past the row's top is not followed: the row ends at 0.
  const int newEdge = 20 + 40 - GetSystemMetrics(SM_CYFRAME) + 1;
  Drag(control->window, 170, newEdge, 170, newEdge - 60);
  EXPECT_EQ(gvRowHeight(data, 0), 0);
  // A drag back to where it started changes nothing.
  Drag(control->window, 170, 20 + 24 - 1, 170, 20 + 24 - 1);
  EXPECT_EQ(gvRowHeight(data, 1), 24);
}

// The system moves the resting pointer of its own (here as windows change under it): that
// move, without the button the drag holds, does not end the drag.
TEST_F(Mouse, APointerMoveOfTheSystemDoesNotEndADrag) {
  GVTableData* data = instance->rowData;
  const int edge = 44 - GetSystemMetrics(SM_CYFRAME) + 1;
  Post(control->window, WM_MOUSEMOVE, 0, 170, edge);
  Post(control->window, WM_LBUTTONDOWN, MK_LBUTTON, 170, edge);
  POINT inside = {20, 20};
  ClientToScreen(control->window, &inside);
  SetCursorPos(inside.x, inside.y);
  Post(control->window, WM_MOUSEMOVE, MK_LBUTTON, 170, edge + 16);
  Post(control->window, WM_LBUTTONUP, 0, 170, edge + 16);
  EXPECT_EQ(gvRowHeight(data, 0), 40);
}

TEST_F(Mouse, ADragOverCellsSelectsThemAndAPlainClickSelectsNothing) {
  GVGridvaleCtrl* object = nullptr;
  ASSERT_EQ(gvControlOfWindow(control->window, &object), 1);
  IGVGridvaleCtrl* slots = object;
  auto positions = [&] {
    wchar_t* text = slots->SelectedCellPositions();
    std::string narrow = Narrow(text ? text : L"");
    if (text) KcPoolFree(instance->pool, text);
    return narrow;
  };
  Drag(control->window, 10, 25, 80, 50);  // from row 1's a to row 2's check box
  EXPECT_EQ(positions(), "1/2/a/flag");
  Click(control->window, 10, 50);
  EXPECT_EQ(positions(), "");
  // A Ctrl click adds its block at once.
  Post(control->window, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 10, 25);
  Post(control->window, WM_LBUTTONUP, MK_CONTROL, 10, 25);
  EXPECT_EQ(positions(), "1/1/a");
}

// A host that refuses every row change (2050) and every click (1281) it is told to.
bool g_refuseClicks = false;
LRESULT CALLBACK RefusingHost(HWND window, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  GVInstance* instance = gvInstanceFromWindow(window);
  if (HIWORD(wParam) == 2050 || (g_refuseClicks && HIWORD(wParam) == 1281)) gvSetNotifyAnswer(instance, 1);
  return 0;
}

TEST_F(Mouse, TheHostMayRefuseTheRowChangeOrTakeTheClick) {
  gvSetHostCallback(instance, &RefusingHost, 0);
  g_refuseClicks = false;
  Click(control->window, 80, 50);  // row 2's check box: the row stays, nothing toggles
  EXPECT_EQ(instance->rowData->currentRow, 0);
  EXPECT_EQ(Text(1, L"flag"), "N");
  g_refuseClicks = true;
  SetCurrent(1, L"flag");
  Click(control->window, 80, 50);  // the current cell, but the host took the click
  EXPECT_EQ(Text(1, L"flag"), "N");
}

// A host that reads the clicked row and column (messages 1336 and 1335) while it handles
// each right-button event.
struct RightButtonSeen {
  int code;
  LRESULT row, column;
};
std::vector<RightButtonSeen> g_rightButtons;
LRESULT CALLBACK RightButtonHost(HWND window, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  const int code = HIWORD(wParam);
  if (code == 2314 || code == 2315 || code == 1282)
    g_rightButtons.push_back(
        {code, SendMessageW(window, GV_MSG_CLICKED_ROW, 0, 0), SendMessageW(window, GV_MSG_CLICKED_COLUMN, 0, 0)});
  return 0;
}

TEST_F(Mouse, TheRightButtonEventsTellTheRowAndColumnUnderThePointer) {
  gvSetHostCallback(instance, &RightButtonHost, 0);
  struct Case {
    int x, y;
    LRESULT row, column;  // the answers of 1336 and 1335
  } const cases[] = {
      {10, 50, 2, 1},   // row 2's a
      {80, 70, 3, 2},   // row 3's check box
      {10, 150, 0, 0},  // past the rows
  };
  for (const Case& c : cases) {
    g_rightButtons.clear();
    const LPARAM at = MAKELPARAM(c.x, c.y);
    SendMessageW(control->window, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(control->window, WM_RBUTTONUP, 0, at);
    SendMessageW(control->window, WM_RBUTTONDBLCLK, MK_RBUTTON, at);
    ASSERT_EQ(g_rightButtons.size(), 3u) << c.x << "," << c.y;
    const int codes[] = {2314, 2315, 1282};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(g_rightButtons[i].code, codes[i]);
      EXPECT_EQ(g_rightButtons[i].row, c.row) << c.x << "," << c.y << " event " << codes[i];
      EXPECT_EQ(g_rightButtons[i].column, c.column) << c.x << "," << c.y << " event " << codes[i];
    }
    // Afterwards the markers are forgotten again.
    EXPECT_EQ(SendMessageW(control->window, GV_MSG_CLICKED_ROW, 0, 0), 0);
    EXPECT_EQ(SendMessageW(control->window, GV_MSG_CLICKED_COLUMN, 0, 0), 0);
  }
}

int g_dragEnds = 0;
LRESULT CALLBACK CountingHost(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == 2357) ++g_dragEnds;
  return 0;
}

TEST(MouseObjects, MovableAndResizableObjectsFollowTheirHandles) {
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=60)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=20)\r\n"
      L"table(column=(type=char(20) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"Size\" x=\"100\" y=\"2\" height=\"50\" width=\"40\" name=t_size resizeable=1)\r\n"
      L"text(band=footer text=\"Move\" x=\"10\" y=\"2\" height=\"14\" width=\"40\" name=t_move moveable=1)\r\n"
      L"data(\"r1\")\r\n";
  painttest::Control control(source, 200, 100);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  GVInstance* instance = control.instance;
  gvSetHostCallback(instance, &CountingHost, 0);
  g_dragEnds = 0;
  UpdateWindow(control.window);
  auto value = [&](const wchar_t* attribute) {
    wchar_t* text = gvReportDescribe(instance->report, attribute);
    std::string narrow = Narrow(text ? text : L"");
    if (text) KcPoolFree(instance->pool, text);
    return narrow;
  };
  // The bottom-right handle, just outside the object's corner.
  Drag(control.window, 141, 53, 161, 55);
  EXPECT_EQ(value(L"t_size.width"), "60");
  EXPECT_EQ(value(L"t_size.height"), "52");
  EXPECT_EQ(value(L"t_size.x"), "100");
  EXPECT_EQ(g_dragEnds, 1);
  // Sizing it to nothing is refused: the last step with some width stays (the four
  // steps of the drag end their right edges at 140, 120, 100 and 79).
  Drag(control.window, 161, 40, 80, 40);
  EXPECT_EQ(value(L"t_size.width"), "20");
  EXPECT_EQ(g_dragEnds, 2);  // also when nothing moved
  // Moving by the inside; never left of the window's edge further than it began.
  Drag(control.window, 30, 88, 40, 90);
  EXPECT_EQ(value(L"t_move.x"), "20");
  EXPECT_EQ(value(L"t_move.y"), "4");
  Drag(control.window, 30, 90, -60, 90);
  EXPECT_EQ(value(L"t_move.x"), "20");
  EXPECT_EQ(g_dragEnds, 4);
}

using TipList = std::vector<std::pair<HWND, std::string>>;

BOOL CALLBACK CollectTip(HWND window, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (_wcsicmp(name, TOOLTIPS_CLASSW) != 0) return TRUE;
  wchar_t text[80] = {};
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.lpszText = text;
  SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
  reinterpret_cast<TipList*>(list)->push_back({window, Narrow(text)});
  return TRUE;
}

// The tooltip windows of this thread, with the text of their one tool.
TipList Tips() {
  TipList tips;
  EnumThreadWindows(GetCurrentThreadId(), CollectTip, reinterpret_cast<LPARAM>(&tips));
  return tips;
}

TEST_F(Mouse, TooltipsAreMadePerObjectAndRowAndCleared) {
  ASSERT_TRUE(Tips().empty());
  Post(control->window, WM_MOUSEMOVE, 0, 10, 25);
  auto tips = Tips();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].second, "the a");
  const HWND first = tips[0].first;
  Post(control->window, WM_MOUSEMOVE, 0, 12, 26);  // the same object and row: no new tip
  ASSERT_EQ(Tips().size(), 1u);
  EXPECT_EQ(Tips()[0].first, first);
  Post(control->window, WM_MOUSEMOVE, 0, 10, 50);  // another row: made again
  tips = Tips();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_NE(tips[0].first, first);

  GVGridvaleCtrl* object = nullptr;
  ASSERT_EQ(gvControlOfWindow(control->window, &object), 1);
  // Clearing the tip of another object leaves it; of its own object removes it.
  IGVGridvaleCtrl* slots = object;
  slots->ClearTipOf(instance->headerBands->firstGob);
  EXPECT_EQ(Tips().size(), 1u);
  slots->ClearTipOf(instance->detailBand->firstGob);
  EXPECT_TRUE(Tips().empty());
  Post(control->window, WM_MOUSEMOVE, 0, 10, 25);
  EXPECT_EQ(Tips().size(), 1u);
  slots->ClearTip();
  EXPECT_TRUE(Tips().empty());
}

// A host that destroys the control in the notification `g_destroyOn`.
int g_destroyOn = 0;
int g_calls = 0;
LRESULT CALLBACK DestroyingHost(HWND window, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  ++g_calls;
  if (HIWORD(wParam) == g_destroyOn) DestroyWindow(window);
  return 0;
}

TEST_F(Mouse, AHostMayDestroyTheControlWhileItHandlesAClick) {
  // 256: the check box's new value was accepted (the click's last notification).
  for (const int code : {1281, 2311, 2313, 256}) {
    SetUp();
    g_destroyOn = code;
    g_calls = 0;
    gvSetHostCallback(instance, &DestroyingHost, 0);
    SetCurrent(1, L"flag");
    HWND window = control->window;
    Click(window, 80, 50);
    EXPECT_FALSE(IsWindow(window)) << code;
    EXPECT_GT(g_calls, 0) << code;
    control.reset();
  }
}

// gvtool's mouse operations on its 400 x 300 control: a click toggles a check box, a
// drag selects cells, another resizes a row, and none prints anything.
TEST(MouseTool, ClicksAndDragsReachTheControl) {
  const int edge = 44 - GetSystemMetrics(SM_CYFRAME) + 1;
  const auto run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                                         {L"-",
                                          L"--click",
                                          L"80",
                                          L"50",
                                          L"-d",
                                          L"evaluate(\"flag\", 2)",
                                          L"--dblclick",
                                          L"80",
                                          L"25",
                                          L"C",
                                          L"-d",
                                          L"evaluate(\"flag\", 1)",
                                          L"--drag",
                                          L"10",
                                          L"25",
                                          L"80",
                                          L"50",
                                          L"--get-cells",
                                          L"--drag",
                                          L"170",
                                          std::to_wstring(edge),
                                          L"170",
                                          std::to_wstring(edge + 16),
                                          L"-d",
                                          L"evaluate(\"rowheight()\", 1)"},
                                         Narrow(kReport));
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // A double click is two clicks on the check box, and then the double click's own.
  EXPECT_EQ(run.out, "Y\nY\n1/2/a/flag\n40\n");
}

}  // namespace
