// Column controls: inserting one (default placement, the grid heading, the painter's font
// and attributes), and edit styles: the attribute texts of each style, applied to the source
// kept at load (read back through the engine's describe answers), the control rebuilt in
// its new style, and the Edit Style dialog's save step for the style its list has chosen.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "layout/column_controls.h"
#include "layout/column_insert.h"
#include "layout/control_record.h"
#include "layout/edit_style.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\") column=(type=long name=id dbname=\"id\") "
    L"retrieve=\"select code, id from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n"
    L"column(band=detail id=2 x=\"90\" y=\"2\" height=\"16\" width=\"60\" name=id)\r\n";

std::vector<std::wstring> g_boxes;
void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

class ColumnControls : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(pgvReloadReport(&context_, Source(), GV_RELOAD_SYNTAX), 0);
    code_ = Named(L"code");
    ASSERT_NE(code_, nullptr);
    context_.modified = 0;
  }
  virtual const wchar_t* Source() { return kSource; }
  KXDrawGob* Named(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob; gob = kxDrawGetGobNext(context_.canvas, gob))
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
          record && record->name && wcscmp(record->name, name) == 0)
        return gob;
    return nullptr;
  }
  // The describe answers of the kept source.
  std::wstring Describe(const wchar_t* request) {
    GveObject* report = GveCreateFromSyntax(context_.syntax, nullptr, nullptr, 0);
    if (!report) return L"(no report)";
    wchar_t* answer = GveDescribe(report, request);
    std::wstring text = answer ? answer : L"";
    GveFreeString(answer);
    GveDestroyObject(report);
    return text;
  }
  KXDrawGob* code_ = nullptr;
};

}  // namespace

// Each style's text reaches the report: the kept source describes the column in its new
// style with the record's settings, and the record takes the style.
TEST_F(ColumnControls, EachStyleIsAppliedToTheKeptSource) {
  const struct {
    const char* what;
    GvEditStyleRecord style;
    const wchar_t* request;
    const wchar_t* answer;
  } cases[] = {
      {"check box",
       {nullptr, 0, GV_EDIT_CHECKBOX | (1u << 29), L"Paid \"now\"", L"Y", L"N", nullptr, 0},
       L"code.edit.style code.checkbox.text code.checkbox.on code.checkbox.off code.checkbox.threed",
       L"checkbox\nPaid \"now\"\nY\nN\nyes"},
      {"drop-down report",
       {nullptr, 0, GV_EDIT_DDDW | (1u << 31), nullptr, nullptr, nullptr, nullptr, 0, 0, L"people", L"id", L"name", 150,
        12, 8},
       L"code.edit.style code.dddw.name code.dddw.datacolumn code.dddw.displaycolumn code.dddw.percentwidth "
       L"code.dddw.lines code.dddw.limit code.dddw.allowedit",
       L"dddw\npeople\nid\nname\n150\n12\n8\nyes"},
      {"drop-down list",
       {nullptr, 0, GV_EDIT_DDLB | (1u << 31), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0,
        0, 5},
       L"code.edit.style code.ddlb.limit code.ddlb.sorted",
       L"ddlb\n5\nyes"},
      {"edit mask",
       {nullptr, 0, GV_EDIT_EDITMASK | (1u << 29), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
        0, 0, 0, L"###-##"},
       L"code.edit.style code.editmask.mask code.editmask.spin",
       L"editmask\n###-##\nyes"},
      {"radio buttons",
       {nullptr, 0, GV_EDIT_RADIOBUTTONS, nullptr, nullptr, nullptr, nullptr, 0, 3},
       L"code.edit.style code.radiobuttons.columns",
       L"radiobuttons\n3"},
      {"edit",
       {nullptr, 0, GV_EDIT_EDIT | (1u << 28), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0,
        0, 7},
       L"code.edit.style code.edit.limit code.edit.password",
       L"edit\n7\nyes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context_.modified = 0;
    GvAttributeRequest request{&context_, code_, &c.style, 0};
    EXPECT_EQ(pgvModifyEditStyle(&request), 1);
    EXPECT_EQ(request.changed, 1);
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(Describe(c.request), c.answer);
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context_.canvas, code_));
    EXPECT_EQ(record->editStyle, c.style.style);
  }
  // The other column kept its style.
  EXPECT_EQ(Describe(L"id.edit.style"), L"edit");
}

// A text the report refuses changes nothing; the drop-down report entries agree.
TEST_F(ColumnControls, RefusedTextsChangeNothing) {
  const std::wstring before = context_.syntax;
  GvEditStyleRecord style{nullptr, 0, GV_EDIT_DDDW, nullptr, nullptr, nullptr, nullptr, 0, 0, L"bad name!", L"id"};
  GvAttributeRequest request{&context_, code_, &style, 0};
  EXPECT_EQ(pgvWriteDropDownReportStyle(&request, &style), pgvModifyDropDownReportStyle(&request, &style));
  EXPECT_EQ(pgvModifyEditStyle(&request), 1);
  EXPECT_EQ(request.changed, 0);
  EXPECT_EQ(context_.modified, 0);
  EXPECT_EQ(std::wstring(context_.syntax), before);
  // A request for no control writes nothing.
  GvAttributeRequest none{&context_, nullptr, &style, 0};
  EXPECT_EQ(pgvEditStyleText(&none), L"");
}

// OK of the Edit Style dialog saves the style its list has chosen; the check-box page needs
// its values; a value outside 130-135 saves nothing.
TEST_F(ColumnControls, TheDialogSavesTheChosenStyle) {
  HWND dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, dialog,
                              reinterpret_cast<HMENU>(113), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (int value = 129; value <= 135; ++value) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"style"));
    SendMessageW(list, CB_SETITEMDATA, at, value);
  }
  GvAttributeRequest request{&context_, code_, nullptr, 0};
  GvEditStyleRecord record{&request, GV_EDIT_STYLE_DIALOG_SAVES, 0};
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 0);  // nothing chosen
  SendMessageW(list, CB_SETCURSEL, 0, 0);                 // 129
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 0);

  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  SendMessageW(list, CB_SETCURSEL, 1, 0);                 // 130 check box
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 0);  // no on value
  record.onValue = L"1";
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 0);  // no off value
  record.offValue = L"0";
  record.threeStates = 1;
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 0);  // no other value
  EXPECT_EQ(Describe(L"code.edit.style"), L"edit");
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(g_boxes,
            (std::vector<std::wstring>{L"Need ON data value.", L"Need OFF data value.", L"Need OTHER data value."}));
  record.otherValue = L"?";
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 1);
  EXPECT_EQ(Describe(L"code.edit.style code.checkbox.other"), L"checkbox\n?");
  EXPECT_EQ(record.style & 0xFF, static_cast<uint32_t>(GV_EDIT_CHECKBOX));

  SendMessageW(list, CB_SETCURSEL, 6, 0);  // 135 radio buttons
  record.columnsAcross = 2;
  EXPECT_EQ(pgvSaveChosenEditStyle(dialog, &record), 1);
  EXPECT_EQ(Describe(L"code.edit.style code.radiobuttons.columns"), L"radiobuttons\n2");
  for (int value : {130, 131, 132, 133, 134, 135}) EXPECT_NE(pgvEditStyleOfChoice(value), 0u);
  EXPECT_EQ(pgvEditStyleOfChoice(136), 0u);
  DestroyWindow(dialog);
}

namespace {

const wchar_t kGrid[] =
    L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=24)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=code dbname=\"code\") column=(type=long name=id dbname=\"id\") "
    L"column=(type=char(6) name=unit_price dbname=\"item.unit_price\") retrieve=\"select code, id, unit_price from "
    L"t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n";

class GridColumns : public ColumnControls {
 protected:
  const wchar_t* Source() override { return kGrid; }
};

}  // namespace

// Without a band and a place the control goes into the detail right of every control, in
// the painter's default font, and in a grid report it gets its heading in the header band.
TEST_F(GridColumns, DefaultPlacementAndHeading) {
  HWND canvas = context_.canvas;
  context_.defaultFont = kxDrawFont(canvas, -13, 0, 700, 0, 0, 0, 0, 2, 2, L"Arial", 1);
  context_.bar.alignment = 1094;  // centred headings
  const int rightmost = pgvRightmostEdge(&context_);
  GvInsertColumnRequest request{};
  request.index = 2;
  request.textColor = 255;
  KXDrawGob* made = pgvInsertColumnEx(&context_, &request);
  ASSERT_NE(made, nullptr);
  auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, made));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, L"unit_price");
  EXPECT_EQ(record->editStyle, 1u);
  EXPECT_EQ(kxDrawGetSection(canvas, made), context_.layout->detail);
  RECT box{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, made, &box));
  EXPECT_GT(box.left, rightmost);  // its layout column's start, right of every control
  EXPECT_EQ(box.top, kxDrawGetSectionStart(canvas, context_.layout->detail) + 1);
  KXDrawGob* member = kxDrawGetGroupLast(canvas, made);
  EXPECT_EQ(kxDrawGetTextFont(canvas, member), context_.defaultFont);
  EXPECT_EQ(kxDrawGetTextColor(canvas, member), 255);

  KXDrawGob* heading = Named(L"unit_price_t");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, heading))->kind, GV_KIND_TEXT);
  EXPECT_STREQ(kxDrawGetText(canvas, heading), L"Unit Price");
  EXPECT_EQ(kxDrawGetTextAlign(canvas, heading), 2);
  KXDrawBand* header = kxDrawGetSectionFirst(canvas);
  EXPECT_EQ(kxDrawGetSection(canvas, heading), header);
  RECT at{};
  kxDrawGetGobRect(canvas, heading, &at);
  EXPECT_EQ(at.left, box.left);
  EXPECT_EQ(at.right - at.left, 100);
  EXPECT_EQ(at.top, kxDrawGetSectionStart(canvas, header) + kxDrawGetPYtoLY(canvas, 1));

  // A control outside the detail gets no heading.
  const int32_t x = 400, y = 2;
  request = GvInsertColumnRequest{};
  request.band = header;
  request.x = &x;
  request.y = &y;
  request.index = 1;
  request.textColor = -1;
  ASSERT_NE(pgvInsertColumnEx(&context_, &request), nullptr);
  EXPECT_EQ(Named(L"id_t"), nullptr);
}

// The height and minimum width the caller gives, in pixels, and the font's line as the
// least height.
TEST_F(ColumnControls, HeightAndMinimumWidth) {
  HWND canvas = context_.canvas;
  const int32_t x = 200, y = 2;
  GvInsertColumnRequest request{};
  request.band = context_.layout->detail;
  request.x = &x;
  request.y = &y;
  request.index = 0;
  request.heightPixels = 30;
  request.minWidthPixels = 700;
  request.textColor = -1;
  KXDrawGob* made = pgvInsertColumnEx(&context_, &request);
  ASSERT_NE(made, nullptr);
  RECT box{};
  ASSERT_TRUE(pgvGetGroupRect(&context_, made, &box));
  EXPECT_EQ(box.bottom - box.top, kxDrawGetPYtoLY(canvas, 30));
  EXPECT_EQ(box.right - box.left, kxDrawGetPXtoLX(canvas, 700));
  EXPECT_EQ(box.left, 200);
}
