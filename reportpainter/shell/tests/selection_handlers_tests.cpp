// The layout view's selection handlers and command states: the placement rules of a
// proposed move, click and Ctrl-click selection through the canvas's notifications, Tab
// to the adjacent control, a lasso's result, and the alignment and insert states by style.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/layout_writer.h"
#include "gvengine/gve_walk.h"
#include "shell/context_menus.h"
#include "shell/layout_commands.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "shell/selection_handlers.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignSelectionHandlers"); }

// A report of the processing style with a text, a rectangle and two numeric columns in
// the detail band.
std::wstring Report(int processing) {
  const std::wstring made = kxsupport::FreshTempPath(L"gvsh", (L"p" + std::to_wstring(processing) + L".srd").c_str());
  pgvWriteSourceText(made.c_str(),
                     (L"release 17;\r\ngridvale(units=1 processing=" + std::to_wstring(processing) +
                      L")\r\nheader(height=40)\r\ndetail(height=30)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                      L"table(column=(type=long name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\") "
                      L"retrieve=\"select a, b from t\")\r\n"
                      L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=t_x)\r\n"
                      L"rectangle(band=header x=\"50\" y=\"1\" height=\"10\" width=\"20\" name=r_1)\r\n"
                      L"column(band=detail id=1 x=\"1\" y=\"2\" height=\"10\" width=\"30\" name=a)\r\n"
                      L"column(band=detail id=2 x=\"40\" y=\"2\" height=\"10\" width=\"30\" name=b)\r\n")
                         .c_str());
  return made;
}

class LayoutSelection : public ::testing::Test {
 protected:
  void Open(int processing) {
    ASSERT_NE(Ide(), nullptr);
    path_ = Report(processing);
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, path_.c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame_ = PGV_Create(0, 0, 0, request, Ide());
    ASSERT_NE(frame_, nullptr);
    context_ = gvd::PainterOfFrame(frame_)->context();
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(context_->style, processing);
  }
  void TearDown() override {
    SetCtrl(false);
    if (context_) context_->modified = 0;
    if (frame_) SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    DeleteFileW(path_.c_str());
  }

  KXDrawGob* Named(const wchar_t* name) {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_->canvas); gob; gob = kxDrawGetGobNext(context_->canvas, gob))
      if (GvControlRecord* record = pgvRecordOf(context_, gob);
          record && record->name && wcscmp(record->name, name) == 0)
        return gob;
    return nullptr;
  }
  // The canvas tells the layout view about the control under a click.
  LRESULT Notify(UINT code) {
    return SendMessageW(context_->viewWindow, WM_COMMAND, MAKEWPARAM(1, code),
                        reinterpret_cast<LPARAM>(context_->canvas));
  }
  LRESULT Click(KXDrawGob* gob) {
    kxDrawSetGob(context_->canvas, gob);
    return Notify(KXDRAWN_HIT);
  }
  static void SetCtrl(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  std::vector<KXDrawGob*> Members() {
    std::vector<KXDrawGob*> members;
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    for (KXDrawGob* m = kxDrawGetGroupFirst(context_->canvas, current); m; m = kxDrawGetGroupNext(context_->canvas, m))
      members.push_back(m);
    return members;
  }
  int Kind() {
    const GvControlRecord* record = pgvRecordOf(context_, static_cast<KXDrawGob*>(context_->currentControl));
    return record ? record->kind : 0;
  }

  std::wstring path_;
  HWND frame_ = nullptr;
  GvPainterContext* context_ = nullptr;
};

}  // namespace

TEST(PlacementRules, CaseTable) {
  // style, kind, mode, layer, horizontal, rect, last band (has, pos), same band: accepted
  const struct {
    int style, kind, mode, layer, horizontal;
    RECT rect;
    int hasLast, lastPos, same, accepted;
  } cases[] = {
      {0, GV_KIND_TEXT, 0, 0, 1, {10, 10, 50, 20}, 1, 200, 0, 1},       // free form: any band
      {0, GV_KIND_TEXT, 0, 0, 0, {-1, 10, 50, 20}, 1, 200, 1, 0},       // negative left
      {0, GV_KIND_TEXT, 0, 0, 0, {10, -1, 50, 20}, 1, 200, 1, 0},       // negative top
      {0, GV_KIND_TEXT, 0, 0, 0, {10, 201, 50, 220}, 1, 200, 0, 0},     // below the last band
      {0, GV_KIND_TEXT, 0, 0, 0, {10, 201, 50, 220}, 0, 0, 0, 1},       // no bands to leave
      {0, GV_KIND_TEXT, 0, 0, 0, {50, 10, 50, 20}, 1, 200, 1, 0},       // no width left
      {0, GV_KIND_COLUMN, 1, 0, 0, {10, 20, 50, 20}, 1, 200, 1, 0},     // no height left
      {0, GV_KIND_RECTANGLE, 0, 0, 0, {50, 10, 40, 20}, 1, 200, 1, 1},  // a shape may turn over
      {0, GV_KIND_OVAL, 0, 0, 0, {0, 10, -1, 20}, 1, 200, 1, 0},        // but keeps its right
      {0, GV_KIND_LINE, 0, 0, 0, {10, 30, 50, 5}, 1, 200, 1, 1},        // upper end 5
      {0, GV_KIND_LINE, 0, 0, 0, {10, 30, -2, 5}, 1, 200, 1, 0},        // an end off the left
      {0, GV_KIND_LINE, 0, 0, 0, {10, 300, 50, 150}, 1, 200, 0, 1},     // upper end in a band
      {1, GV_KIND_COLUMN, 2, 0, 1, {10, 10, 50, 20}, 1, 200, 1, 0},     // grid: no sideways column
      {1, GV_KIND_TEXT, 2, 0, 1, {10, 10, 50, 20}, 1, 200, 1, 0},       // nor text
      {1, GV_KIND_COLUMN, 2, 0, 0, {10, 10, 50, 20}, 1, 200, 1, 1},     // vertical stays
      {1, GV_KIND_COLUMN, 2, 0, 0, {10, 10, 50, 20}, 1, 200, 0, 0},     // but in its band
      {4, GV_KIND_RECTANGLE, 2, 0, 1, {10, 10, 50, 20}, 1, 200, 1, 1},  // a shape moves sideways
      {9, GV_KIND_REPORT, 2, 0, 1, {10, 10, 50, 20}, 1, 200, 1, 0},     // an unlisted kind does not
      {0, GV_KIND_TEXT, 0, 1, 0, {10, 900, 50, 920}, 1, 200, 0, 1},     // a layer: any place
      {0, GV_KIND_TEXT, 0, 1, 0, {10, 10, 10, 20}, 1, 200, 0, 0},       // with a size
      {2, GV_KIND_TEXT, 0, 0, 0, {10, 900, 50, 920}, 1, 200, 0, 1},     // label style likewise
      {2, GV_KIND_TEXT, 0, 0, 0, {-5, 10, 50, 20}, 1, 200, 1, 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    GvPlacement p{};
    p.style = c.style;
    p.kind = c.kind;
    p.mode = c.mode;
    p.onLayer = c.layer;
    p.horizontal = c.horizontal;
    p.rect = c.rect;
    p.hasLastBand = c.hasLast;
    p.lastBandPos = c.lastPos;
    p.sameBand = c.same;
    EXPECT_EQ(pgvPlacementAccepted(&p), c.accepted) << "row " << row;
    ++row;
  }
  EXPECT_EQ(pgvPlacementAccepted(nullptr), 0);
}

// The right-button menu by the selection's kind, the clicked band and the style.
TEST(ContextMenus, ChosenByKindBandAndStyle) {
  struct Case {
    int kind, bandClicked, bandKind, style, oleActive, menu;
  } cases[] = {
      {1, 1, GVE_BAND_DETAIL, 0, 0, 3114},
      {1, 1, GVE_BAND_GROUP_HEADER, 0, 0, 3026},
      {1, 1, GVE_BAND_GROUP_TRAILER, 1, 0, 3026},
      {1, 1, GVE_BAND_HEADER, 0, 0, 3027},
      {1, 1, GVE_BAND_FOOTER, 2, 0, 3027},
      {1, 1, 0, 0, 0, 3027},
      {1, 0, 0, 0, 0, 3115},
      {1, 0, 0, 1, 0, 3154},
      {1, 0, 0, 2, 0, 3116},
      {1, 0, 0, 3, 0, 3115},
      {1, 0, 0, 4, 0, 3144},
      {1, 0, 0, 5, 0, 3145},
      {1, 0, 0, 7, 0, 0},
      {1, 0, 0, 9, 0, 3115},
      {GV_KIND_TEXT, 0, 0, 0, 0, 3107},
      {GV_KIND_COLUMN, 1, GVE_BAND_DETAIL, 1, 0, 3107},
      {GV_KIND_RECTANGLE, 0, 0, 0, 0, 3107},
      {GV_KIND_LINE, 0, 0, 0, 0, 3107},
      {GV_KIND_COMPUTE, 0, 0, 0, 0, 3107},
      {GV_KIND_OVAL, 0, 0, 0, 0, 3107},
      {GV_KIND_ROUNDRECT, 0, 0, 0, 0, 3107},
      {GV_KIND_TABLEBLOB, 0, 0, 0, 0, 3107},
      {GV_KIND_GROUPBOX, 0, 0, 0, 0, 3107},
      {GV_KIND_INKPICTURE, 0, 0, 0, 0, 3107},
      {GV_KIND_PICTURE, 0, 0, 0, 0, 3189},
      {GV_KIND_GRAPH, 0, 0, 3, 0, 3110},
      {GV_KIND_GRAPH, 0, 0, 0, 0, 3107},
      {GV_KIND_REPORT, 0, 0, 0, 0, 3138},
      {GV_KIND_BUTTON, 0, 0, 0, 0, 3479},
      {GV_KIND_OLE, 0, 0, 0, 0, 3148},
      {GV_KIND_OLE, 0, 0, 0, 1, 3150},
      {GV_KIND_CROSSTAB, 0, 0, 4, 0, 0},
      {GV_KIND_WPF, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const GvContextMenuCase menuCase{c.kind, c.bandClicked, c.bandKind, c.style, c.oleActive};
    EXPECT_EQ(pgvContextMenuId(&menuCase), c.menu)
        << c.kind << " " << c.bandClicked << " " << c.bandKind << " " << c.style << " " << c.oleActive;
  }
  EXPECT_EQ(pgvContextMenuId(nullptr), 0);
  // Every menu chosen is a resource with one pop-up of items.
  for (const Case& c : cases) {
    if (!c.menu) continue;
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.menu));
    ASSERT_NE(menu, nullptr) << c.menu;
    HMENU popup = GetSubMenu(menu, 0);
    EXPECT_NE(popup, nullptr) << c.menu;
    EXPECT_GT(popup ? GetMenuItemCount(popup) : 0, 0) << c.menu;
    DestroyMenu(menu);
  }
}

TEST(PlacementRules, ControlOrder) {
  const struct {
    RECT a, b;
    int order;
  } cases[] = {
      {{10, 0, 20, 10}, {0, 5, 8, 15}, 1},    // side by side: by left edge
      {{0, 0, 20, 10}, {0, 5, 8, 15}, -1},    // same left: by top
      {{50, 0, 60, 10}, {0, 20, 8, 30}, -1},  // one above the other: by top
      {{0, 20, 8, 30}, {0, 20, 8, 30}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pgvCompareControlPositions(&c.a, &c.b), c.order);
    EXPECT_EQ(pgvCompareControlPositions(&c.b, &c.a), -c.order);
  }
}

TEST_F(LayoutSelection, ClickAndCtrlClick) {
  Open(0);
  KXDrawGob* text = Named(L"t_x");
  KXDrawGob* shape = Named(L"r_1");
  KXDrawGob* a = Named(L"a");
  ASSERT_TRUE(text && shape && a);

  Click(text);
  EXPECT_EQ(context_->currentControl, text);
  EXPECT_EQ(kxDrawGetHilite(context_->canvas), text);

  // Ctrl-clicks gather a selection group; a Ctrl-click on a member takes it out again.
  SetCtrl(true);
  Click(shape);
  EXPECT_EQ(Kind(), GV_KIND_SELECTION);
  EXPECT_EQ(Members(), (std::vector<KXDrawGob*>{text, shape}));
  Click(a);
  EXPECT_EQ(Members(), (std::vector<KXDrawGob*>{text, shape, a}));
  Click(shape);
  EXPECT_EQ(Members(), (std::vector<KXDrawGob*>{text, a}));
  // Taking out the only other member leaves the last one alone selected, the group gone.
  Click(a);
  EXPECT_EQ(context_->currentControl, text);
  EXPECT_EQ(Kind(), GV_KIND_TEXT);
  EXPECT_EQ(kxDrawGetSection(context_->canvas, a), kxDrawGetSection(context_->canvas, Named(L"b")));

  // A plain click on a member of a group keeps the group; elsewhere it dissolves it.
  Click(shape);
  SetCtrl(false);
  auto* group = static_cast<KXDrawGob*>(context_->currentControl);
  Click(shape);
  EXPECT_EQ(context_->currentControl, group);
  Click(a);
  EXPECT_EQ(context_->currentControl, a);
  int top = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_->canvas); gob; gob = kxDrawGetGobNext(context_->canvas, gob)) ++top;
  EXPECT_EQ(top, 4);  // every control a top-level gob again

  // A click on nothing clears the selection; Ctrl on the current control deselects it.
  Click(nullptr);
  EXPECT_EQ(context_->currentControl, nullptr);
  EXPECT_EQ(kxDrawGetHilite(context_->canvas), nullptr);
  Click(text);
  SetCtrl(true);
  Click(text);
  EXPECT_EQ(context_->currentControl, nullptr);
}

TEST_F(LayoutSelection, TabLassoAndSelectAll) {
  Open(0);
  KXDrawGob* first = kxDrawGetGobFirst(context_->canvas);
  KXDrawGob* last = kxDrawGetGobLast(context_->canvas);
  // Tab from nothing takes the first control, Shift+Tab from the first wraps to the last.
  Notify(KXDRAWN_TAB);
  EXPECT_EQ(context_->currentControl, first);
  Notify(KXDRAWN_BACKTAB);
  EXPECT_EQ(context_->currentControl, last);
  EXPECT_EQ(Notify(KXDRAWN_COLUMN), 0);
  EXPECT_EQ(context_->currentControl, nullptr);

  // A lasso touching the two columns only partly takes both; one touching nothing none.
  RECT b{};
  ASSERT_TRUE(pgvControlRect(context_, Named(L"b"), &b));
  const RECT both = {20, b.top + 1, b.left + 1, b.top + 2};
  pgvSelectLassoControls(context_, &both);
  EXPECT_EQ(Kind(), GV_KIND_SELECTION);
  EXPECT_EQ(Members().size(), 2u);
  pgvClearSelection(context_);
  const RECT empty = {300, 300, 310, 310};
  pgvSelectLassoControls(context_, &empty);
  EXPECT_EQ(context_->currentControl, nullptr);
}

TEST_F(LayoutSelection, AlignmentAndInsertStatesByStyle) {
  // style, members selected: the states of Left, Top, Space Horizontally, Tab Order, Sum,
  // Column insert.
  const struct {
    int style, members;
    int32_t left, top, space, tab, sum, column;
  } cases[] = {
      {0, 2, 1, 1, 2, 1, 1, 1}, {0, 3, 1, 1, 1, 1, 1, 1}, {1, 3, 2, 1, 2, 1, 1, 1}, {1, 1, 2, 2, 2, 1, 1, 1},
      {0, 0, 2, 2, 2, 1, 1, 1}, {2, 2, 1, 1, 2, 2, 2, 1}, {4, 2, 2, 1, 2, 2, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " members " << c.members);
    Open(c.style);
    const wchar_t* names[] = {L"t_x", L"r_1", L"a"};
    SetCtrl(true);
    for (int i = 0; i < c.members; ++i) {
      if (i == 0) SetCtrl(false);
      Click(Named(names[i]));
      SetCtrl(true);
    }
    SetCtrl(false);
    KX_CommandStates list{};
    pgvFormatCommandStates(context_, &list);
    EXPECT_EQ(pgvCommandStateOf(&list, 1774) & 3, c.left);
    EXPECT_EQ(pgvCommandStateOf(&list, 1778) & 3, c.left);
    EXPECT_EQ(pgvCommandStateOf(&list, 1780) & 3, c.top);
    EXPECT_EQ(pgvCommandStateOf(&list, 1784) & 3, c.top);
    EXPECT_EQ(pgvCommandStateOf(&list, 1786) & 3, c.space);
    EXPECT_EQ(pgvCommandStateOf(&list, 1468), c.tab);
    EXPECT_EQ(pgvCommandStateOf(&list, 1744), c.sum);
    EXPECT_EQ(pgvCommandStateOf(&list, 1742), c.column);
    // Modify Report is listed only without a group; the slide items follow the control.
    EXPECT_EQ(pgvCommandStateOf(&list, 3141) != 0, c.members < 2);
    EXPECT_EQ(pgvCommandStateOf(&list, 1812), c.members ? 1 | 4 : 2 | 8);
    KX_CommandStates edit{};
    pgvEditCommandStates(context_, &edit, 0);
    EXPECT_EQ(pgvCommandStateOf(&edit, 1266), c.members ? 1 : 2);
    EXPECT_EQ(pgvCommandStateOf(&edit, 1264), 2);
    EXPECT_EQ(pgvCommandStateOf(&edit, 20021), 1);
    pgvClearSelection(context_);
    TearDown();
    frame_ = nullptr;
    context_ = nullptr;
  }
}

TEST_F(LayoutSelection, CanvasAnswersByStyleAndTool) {
  Open(0);
  // A click on empty canvas starts a lasso with the selection tool, a plain click with an
  // insert tool; x snaps outside the grid-type styles.
  context_->insertTool = 1;
  EXPECT_EQ(Notify(KXDRAWN_EMPTY_CLICK), 1);
  context_->insertTool = GV_KIND_TEXT;
  EXPECT_EQ(Notify(KXDRAWN_EMPTY_CLICK), 0);
  context_->insertTool = 0;
  EXPECT_EQ(Notify(KXDRAWN_SNAP_X), 1);
  const struct {
    int16_t style;
    int lasso, snap;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {4, 1, 0}, {9, 1, 0}, {2, 1, 1}, {7, 0, 1}};
  for (const auto& c : cases) {
    GvPainterContext state{};
    state.style = c.style;
    EXPECT_EQ(pgvEmptyClickAnswer(&state), c.lasso) << c.style;
    EXPECT_EQ(pgvSnapXAnswer(&state), c.snap) << c.style;
  }
  // Without a current control a proposed move is refused.
  EXPECT_EQ(Notify(KXDRAWN_MOVE_PROPOSED), 1);
  Click(Named(L"t_x"));
  EXPECT_EQ(Notify(KXDRAWN_MOVE_PROPOSED), 0);
  EXPECT_NE(context_->flags & GVF_DRAGGING, 0u);
  EXPECT_EQ(Notify(KXDRAWN_MOVED), 0);
  EXPECT_EQ(context_->flags & GVF_DRAGGING, 0u);
}

TEST(PaneText, Unescaped) {
  const struct {
    std::wstring pane, text;
  } cases[] = {
      {L"a~nb", L"a\nb"}, {L"~f~N~r~T~v", L"\f\n\r\t\v"},
      {L"x~~y", L"x~y"},  {L"~~n", L"~n"},
      {L"50~%", L"50~%"}, {L"end~", L"end~"},
      {L"", L""},         {std::wstring(300, L'w'), std::wstring(256, L'w')},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvUnescapePaneText(c.pane.c_str()), c.text) << c.pane.c_str();
  EXPECT_EQ(pgvUnescapePaneText(nullptr), L"");
}

// The painter bar's text box edited (600, EN_CHANGE): the current text control takes the
// text, and the property list hears of its Text, Width and Height; a shape takes nothing.
TEST_F(LayoutSelection, PaneTextReachesTheCurrentControl) {
  Open(0);
  KXDrawGob* text = Named(L"t_x");
  ASSERT_NE(text, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, context_->viewWindow, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  IGV_EditableSession* session = nullptr;
  ASSERT_HRESULT_SUCCEEDED(gvd::PainterOfFrame(frame_)->site()->QueryService(
      IID_IGV_EditableSession, IID_IGV_EditableSession, reinterpret_cast<void**>(&session)));
  auto calls = [&] {
    IKcString* record = nullptr;
    const wchar_t* chars = nullptr;
    session->GetRecord(&record);
    if (record) record->GetText(&chars);
    std::wstring out = chars ? chars : L"";
    if (record) record->Release();
    return out;
  };
  Click(text);
  SetWindowTextW(edit, L"one~ntwo~~");
  const size_t before = calls().size();
  SendMessageW(frame_, WM_COMMAND, MAKEWPARAM(600, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_STREQ(kxDrawGetText(context_->canvas, text), L"one\ntwo~");
  EXPECT_EQ(calls().substr(before), L"ControlChanged t_x Text\nControlChanged t_x Width\nControlChanged t_x Height\n");

  // The same text again changes nothing; a rectangle has no text to take.
  const size_t same = calls().size();
  SendMessageW(frame_, WM_COMMAND, MAKEWPARAM(600, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(calls().size(), same);
  Click(Named(L"r_1"));
  SendMessageW(frame_, WM_COMMAND, MAKEWPARAM(600, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  EXPECT_EQ(calls().find(L"ControlChanged r_1"), std::wstring::npos);
  session->Release();
  DestroyWindow(edit);
}

// A move that left a control's top below every band: finishing it puts the control at the
// start of the band after its own, keeping its size, and reports the band change.
TEST_F(LayoutSelection, FinishedMovePullsTheControlBackIntoABand) {
  Open(0);
  KXDrawGob* shape = Named(L"r_1");
  ASSERT_NE(shape, nullptr);
  HWND canvas = context_->canvas;
  KXDrawBand* header = kxDrawGetSection(canvas, shape);
  KXDrawBand* detail = kxDrawGetSectionNext(canvas, header);
  ASSERT_NE(detail, nullptr);
  RECT before{};
  ASSERT_TRUE(pgvControlRect(context_, shape, &before));
  Click(shape);
  kxDrawSetRectCoord(canvas, shape, before.left, 900, before.right, 900 + (before.bottom - before.top));
  Notify(KXDRAWN_MOVED);
  RECT after{};
  ASSERT_TRUE(pgvControlRect(context_, shape, &after));
  EXPECT_EQ(kxDrawGetSection(canvas, shape), detail);
  EXPECT_EQ(after.top, kxDrawGetSectionStart(canvas, detail));
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(after.left, before.left);
  // A control inside its band stays where it is.
  Notify(KXDRAWN_MOVED);
  RECT again{};
  pgvControlRect(context_, shape, &again);
  EXPECT_EQ(again.top, after.top);
  EXPECT_EQ(kxDrawGetSection(canvas, shape), detail);
}

// Commands the painter passes to its views (notification 256): 3065-3067 make 1092 (left),
// 1096 (right) or 1094 (centre) the text-alignment command and check its button; 3001
// toggles its option and its menu item.
TEST_F(LayoutSelection, ViewCommandsFromTheFrame) {
  Open(0);
  const struct {
    UINT command;
    int32_t alignment;
  } cases[] = {{3066, 1096}, {3067, 1094}, {3065, 1092}};
  for (const auto& c : cases) {
    SendMessageW(frame_, WM_COMMAND, c.command, 0);
    EXPECT_EQ(context_->bar.alignment, c.alignment) << c.command;
    for (int id : {1092, 1094, 1096, 1098})
      EXPECT_EQ(SyGetCommandState(frame_, id) == 4, id == c.alignment) << c.command << " " << id;
  }
  HMENU menu = SyGetFrameMenu(nullptr, frame_);
  ASSERT_NE(menu, nullptr);
  AppendMenuW(menu, MF_STRING, 3001, L"option");
  const uint32_t flags = context_->flags;
  SendMessageW(frame_, WM_COMMAND, 3001, 0);
  EXPECT_NE(context_->flags, flags);
  EXPECT_TRUE(GetMenuState(menu, 3001, MF_BYCOMMAND) & MF_CHECKED);
  SendMessageW(frame_, WM_COMMAND, 3001, 0);
  EXPECT_EQ(context_->flags, flags);
  EXPECT_FALSE(GetMenuState(menu, 3001, MF_BYCOMMAND) & MF_CHECKED);
}
