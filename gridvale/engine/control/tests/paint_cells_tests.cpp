// Check-box, radio-button and drop-down cells painted by the paint service into a
// 32-bit DIB, clicked and keyed through its slots, and the drop-down list placed.
#include <gtest/gtest.h>

#include <string>

#include "control/paint_cells.h"
#include "control/paint_service.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/item_text.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_theme.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// A check box (Y on, N off, no other) without a background of its own, five radio
// buttons in two columns on a white background, a drop-down list shown on the current
// cell and one shown always.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0 units=1)\r\ndetail(height=60)\r\n"
    L"table(column=(type=char(1) name=flag dbname=\"flag\")\r\n"
    L" column=(type=char(1) name=pick dbname=\"pick\" values=\"A~tA/B~tB/C~tC/D~tD/E~tE/\")\r\n"
    L" column=(type=char(5) name=code dbname=\"code\" values=\"One~t1/Two~t2/\")\r\n"
    L" column=(type=char(5) name=code2 dbname=\"code2\" values=\"One~t1/Two~t2/\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"40\" name=flag checkbox.text=\"\" "
    L"checkbox.on=\"Y\" "
    L"checkbox.off=\"N\")\r\n"
    L"column(band=detail id=2 x=\"0\" y=\"0\" height=\"60\" width=\"100\" name=pick radiobuttons.columns=2 "
    L"background.mode=\"2\" background.color=\"16777215\")\r\n"
    L"column(band=detail id=3 x=\"0\" y=\"0\" height=\"20\" width=\"80\" name=code ddlb.limit=0)\r\n"
    L"column(band=detail id=4 x=\"0\" y=\"0\" height=\"20\" width=\"80\" name=code2 ddlb.limit=0 "
    L"ddlb.useasborder=yes)\r\n"
    L"data(\"Y\", \"A\", \"1\", \"1\", \"N\", \"D\", \"2\", \"2\", \"y\", \"x\", \"1\", \"1\")\r\n";

// The values are the column numbers of the table clause in kReport, counted from 1, and index
// data->columns directly; a column inserted there means renumbering here.
enum { kFlag = 1, kPick, kCode, kCode2 };
constexpr COLORREF kMagenta = painttest::kFill;

using painttest::Dib;

// Each test compiles a report of its own, so a value stepped in one does not reach the next.
class PaintCells : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(kReport, error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << Narrow(error);
    // InitData has to run first: an instance that is only compiled has no paint service yet.
    ASSERT_EQ(instance->report->InitData(), 1);
    service = instance->report->PaintService();
    ASSERT_NE(service, nullptr);
    data = instance->rowData;
    ASSERT_EQ(data->RowCount(0), 3);
  }
  // The window handles in the instance belong to the tests, so they are taken out before it is
  // destroyed.
  void TearDown() override {
    if (instance) {
      instance->window = nullptr;
      instance->childList = nullptr;
      gvDestroyInstance(instance);
    }
  }
  GVGob* Column(int column) { return instance->report->FindGob(data->columns[column].boundControl); }
  // Makes (row, column) the current cell.
  void SetCurrent(int32_t row, int column) {
    data->currentRow = row;
    // The current column is kept as an index into columnGobIndex, not as a column number, so the
    // loop looks for the entry that holds the column's bound control. Without a match the old
    // index stays.
    for (int i = 0; i < data->columnGobCount; ++i)
      if (data->columnGobIndex[i] == data->columns[column].boundControl)
        data->currentColumnGob = static_cast<int16_t>(i);
  }
  std::string Text(int32_t row, int column) {
    // The text comes from the instance's pool and is the caller's to free, once the narrow copy is
    // made.
    wchar_t* text =
        gvGetItemText(instance, row, reinterpret_cast<GVColumnGobRecord*>(data->columns[column].boundControl));
    std::string narrow = Narrow(text ? text : L"");
    KcPoolFree(instance->pool, text);
    return narrow;
  }
  // The painter is a member pointer so that the three cell kinds share this helper. A new context
  // for each call keeps what one cell selected from being taken as current for the next.
  void Paint(Dib& canvas, void (GVPaintService::*painter)(GVPaintContext*, int32_t, GVGob*, const RECT*), int32_t row,
             int column, const RECT& cell) {
    GVPaintContext context;
    context.dc = canvas.dc();
    (service->*painter)(&context, row, Column(column), &cell);
  }
  GVInstance* instance = nullptr;
  GVPaintService* service = nullptr;
  GVTableData* data = nullptr;
};

TEST_F(PaintCells, CheckBoxesShowTheirStateByCaseSensitiveValues) {
  const int s = KcCheckBoxSize();
  // Two pixels are left off on each side to keep the box's edge out of the count; with s = 13 the
  // columns and rows 2 to 10 are counted.
  const RECT box = {2, 2, s - 2, s - 2};
  int dark[3] = {};
  for (int row = 0; row < 3; ++row) {
    Dib canvas(40, 20);
    Paint(canvas, &GVPaintService::PaintCheckBoxCell, row, kFlag, {0, 0, 40, 20});
    EXPECT_NE(canvas.Pixel(0, 0), kMagenta) << "row " << row;
    dark[row] = canvas.Count(RGB(0, 0, 0), box.left, box.top, box.right, box.bottom);
  }
  EXPECT_GT(dark[0], dark[1]);  // "Y": the check mark
  EXPECT_EQ(dark[2], dark[1]);  // "y" matches no value: off, as an off value exists
}

TEST_F(PaintCells, AClickStepsTheValueAndOnlyInsideTheCell) {
  Dib canvas(40, 20);
  SetCurrent(0, kFlag);
  // A click before the cell was ever painted finds no cell.
  EXPECT_EQ(service->CheckBoxHit(5, 5), 0);
  EXPECT_EQ(Text(0, kFlag), "Y");
  // Painting leaves the cell's place behind for the hit test: from here on a click is measured
  // against 0-40 by 0-20, so x = 60 misses and x = 5 hits.
  Paint(canvas, &GVPaintService::PaintCheckBoxCell, 0, kFlag, {0, 0, 40, 20});
  service->CheckBoxHit(60, 5);  // outside
  EXPECT_EQ(Text(0, kFlag), "Y");
  service->CheckBoxHit(5, 5);
  EXPECT_EQ(Text(0, kFlag), "N");
  service->CheckBoxHit(-1, -1);  // the keyboard; no other value: back to on
  EXPECT_EQ(Text(0, kFlag), "Y");
  // A value that differs only in case is not "on": a click makes it "Y".
  SetCurrent(2, kFlag);
  service->CheckBoxHit(-1, -1);
  EXPECT_EQ(Text(2, kFlag), "Y");
}

TEST_F(PaintCells, RadioButtonsLayOutColumnByColumnAndStepByKey) {
  // 5 values in 2 columns: 3 rows of 20 pixels, options 50 wide.
  Dib canvas(100, 60);
  SetCurrent(1, kPick);  // "D": option 3, second column, first row
  // Five values in two columns need three rows, so option 3, counted from 0, falls in column 3 / 3
  // = 1 and row 3 % 3 = 0: its button stands at left 50, top 0.
  Paint(canvas, &GVPaintService::PaintRadioButtonCell, 1, kPick, {0, 0, 100, 60});
  const int s = KcCheckBoxSize();
  auto dotAt = [&](int left, int top) {
    // The middle of the button lies halfway down the 20 pixel row and half a button past a margin
    // of three. With s = 13, dotAt(50, 0) looks around (59, 10), at columns 58 to 60 and rows 9 to
    // 11.
    const int y = top + 10 - s / 2 + s / 2, x = left + 3 + s / 2;
    return canvas.Count(RGB(0, 0, 0), x - 1, y - 1, x + 2, y + 2);
  };
  EXPECT_GT(dotAt(50, 0), 0);
  EXPECT_EQ(dotAt(0, 0), 0);
  EXPECT_EQ(dotAt(0, 40), 0);
  EXPECT_NE(canvas.Pixel(99, 59), kMagenta);  // the background covers the cell

  service->RadioButtonHit(-2, -2);  // next: E
  EXPECT_EQ(Text(1, kPick), "E");
  service->RadioButtonHit(-2, -2);  // the last: nothing
  EXPECT_EQ(Text(1, kPick), "E");
  service->RadioButtonHit(5, 25);  // the click: first column, second row: B
  EXPECT_EQ(Text(1, kPick), "B");
  SetCurrent(0, kPick);
  service->RadioButtonHit(-1, -1);  // previous of the first: nothing
  EXPECT_EQ(Text(0, kPick), "A");
  SetCurrent(2, kPick);  // "x" matches none: previous and next both give A
  service->RadioButtonHit(-1, -1);
  EXPECT_EQ(Text(2, kPick), "A");
}

TEST_F(PaintCells, TheDropDownArrowShowsOnTheCurrentCellOrAlwaysWhenAsked) {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const RECT button = {80 - bar, 1, 79, 19};
  // Each call paints into a new canvas, so no arrow of an earlier cell is counted. The button's
  // face colour is counted too, because black alone could also come from text.
  auto arrowPixels = [&](int32_t row, int column) {
    Dib canvas(80, 20);
    Paint(canvas, &GVPaintService::PaintDropDownCell, row, column, {0, 0, 80, 20});
    return std::make_pair(
        canvas.Count(RGB(0, 0, 0), button.left, button.top, button.right, button.bottom),
        canvas.Count(GetSysColor(COLOR_BTNFACE), button.left, button.top, button.right, button.bottom));
  };
  SetCurrent(0, kCode);
  const auto current = arrowPixels(0, kCode);
  const auto other = arrowPixels(1, kCode);
  const auto always = arrowPixels(1, kCode2);
  EXPECT_GT(current.first, 0);
  EXPECT_GT(current.second, 0);
  EXPECT_EQ(other.first, 0);
  EXPECT_EQ(other.second, 0);
  EXPECT_GT(always.first, 0);
  EXPECT_GT(always.second, 0);
}

TEST_F(PaintCells, TheListOpensBelowTheCellOrAboveItNearTheScreenBottom) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  HWND control =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, work.bottom, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 80, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(control && list);
  instance->window = control;
  instance->childList = list;
  SetCurrent(0, kCode);
  const RECT high = {10, 10, 90, 30};
  service->ShowDropDownList(0, &high, 50, 0);
  RECT placed;
  GetWindowRect(list, &placed);
  POINT origin = {0, 0};
  ClientToScreen(control, &origin);
  EXPECT_EQ(placed.top, origin.y + 30);  // the cell's bottom grown by one, less one
  EXPECT_EQ(placed.bottom - placed.top, 51);
  // The cell is 80 wide and grows by one pixel on each side, which gives 82.
  EXPECT_EQ(placed.right - placed.left, 82);
  // With a work area ending at 1000 and the control at 0, the cell spans 970 to 990. A list below
  // it would end at 1041, so it goes above and ends at 970. The cell is given in client
  // coordinates, hence the subtraction of origin.y.
  const RECT low = {10, work.bottom - 30 - origin.y, 90, work.bottom - 10 - origin.y};
  service->ShowDropDownList(0, &low, 50, 0);
  GetWindowRect(list, &placed);
  EXPECT_EQ(placed.bottom, low.top + origin.y);  // above the cell: it ends at the grown top + 1
  EXPECT_EQ(service->DropDownListMessage(list, nullptr, GV_DROPDOWN_HIDE), 0);
  EXPECT_FALSE(IsWindowVisible(list));
  instance->window = nullptr;
  instance->childList = nullptr;
  DestroyWindow(list);
  DestroyWindow(control);
}

// The callback finds the instance to answer for here, so this is set before the callback is
// installed.
GVInstance* refusing = nullptr;
// The refusal travels through gvSetNotifyAnswer and not through the return value, which stays 0;
// other notifications get no answer set.
LRESULT CALLBACK RefuseTheList(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == 2327) gvSetNotifyAnswer(refusing, 7);
  return 0;
}

TEST_F(PaintCells, AHostThatRefusesKeepsTheListClosed) {
  HWND list = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 80, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  refusing = instance;
  gvSetHostCallback(instance, RefuseTheList, 0);
  instance->eventMask = 0x1000000u;
  EXPECT_EQ(service->DropDownListMessage(list, nullptr, GV_DROPDOWN_SHOW), 7);
  EXPECT_FALSE(IsWindowVisible(list));
  instance->eventMask = 0;  // not asked: the list shows
  EXPECT_EQ(service->DropDownListMessage(list, nullptr, GV_DROPDOWN_SHOW), 0);
  EXPECT_TRUE(IsWindowVisible(list));
  gvSetHostCallback(instance, nullptr, 0);
  DestroyWindow(list);
}

TEST_F(PaintCells, PaintingTheCellsKeepsNoGdiObjects) {
  Dib canvas(100, 60);
  SetCurrent(0, kCode);
  // The count is taken before the first paint, so even one handle that a painter created once and
  // kept would make the test fail.
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 300; ++i) {
    Paint(canvas, &GVPaintService::PaintCheckBoxCell, i % 3, kFlag, {0, 0, 40, 20});
    Paint(canvas, &GVPaintService::PaintRadioButtonCell, i % 3, kPick, {0, 0, 100, 60});
    // Row 0 is the current cell and row 1 is not, so the turns alternate between a drop-down with
    // its arrow and one without.
    Paint(canvas, &GVPaintService::PaintDropDownCell, i % 2, kCode, {0, 0, 80, 20});
  }
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

TEST(DropDownOptions, DddwOptionsMapOntoTheDdlbBits) {
  const uint32_t dddw = GV_EDIT_STYLE_DDDW;
  // The DDDW options are translated to DDLB bits, the form ShowsButton is given below; the edit
  // style bit itself passes through unchanged.
  EXPECT_EQ(GVDropDownService::MapOptions(dddw | GV_DDDW_USEASBORDER | GV_DDDW_ALLOWEDIT),
            dddw | GV_DDLB_USEASBORDER | GV_DDLB_ALLOWEDIT);
  EXPECT_EQ(GVDropDownService::MapOptions(dddw | GV_DDDW_SHOWLIST), dddw | GV_DDLB_SHOWLIST);
  // A nonzero second argument shows the button without the border option, as the current cell does
  // in the paint test above; the show-list option outranks both.
  EXPECT_EQ(GVDropDownService::ShowsButton(GV_DDLB_USEASBORDER, 0), 1);
  EXPECT_EQ(GVDropDownService::ShowsButton(0, 0), 0);
  EXPECT_EQ(GVDropDownService::ShowsButton(0, 1), 1);
  EXPECT_EQ(GVDropDownService::ShowsButton(GV_DDLB_SHOWLIST | GV_DDLB_USEASBORDER, 1), 0);
}

}  // namespace
