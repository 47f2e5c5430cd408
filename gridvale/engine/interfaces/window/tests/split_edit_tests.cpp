// kx_add_test: FOCUS
// Editing the cells of a grid report whose view is split in two panes: the editor is placed
// once, in the pane the cell is current in, and the control comes to rest; and a split asked
// for before the control has a width is applied when it gets one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/units.h"
#include "interfaces/window/window_entries.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

using painttest::Control;
using painttest::Source;

constexpr uint32_t kScrollStyles = WS_HSCROLL | WS_VSCROLL | 0x2;  // both bars, live scrolling
constexpr int kSplit = 102;                                        // the right edge of column a
constexpr int kWidth = 400, kHeight = 120;

// A grid of four columns, wider together than the control: a stays in the left pane.
Source GridSource() {
  Source source;
  source.report = L"color=16777215 processing=1";
  source.columns =
      L"column=(type=char(20) name=a dbname=\"a\") column=(type=char(20) name=b dbname=\"b\")"
      L" column=(type=char(20) name=c dbname=\"c\") column=(type=char(20) name=d dbname=\"d\")";
  source.rows = L"\"a1\" \"b1\" \"c1\" \"d1\" \"a2\" \"b2\" \"c2\" \"d2\"";
  source.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"100\" name=a tabsequence=10 edit.limit=20)\r\n"
      L"column(band=detail id=2 x=\"102\" y=\"1\" height=\"18\" width=\"150\" name=b tabsequence=20 edit.limit=20)\r\n"
      L"column(band=detail id=3 x=\"253\" y=\"1\" height=\"18\" width=\"150\" name=c tabsequence=30 edit.limit=20)\r\n"
      L"column(band=detail id=4 x=\"404\" y=\"1\" height=\"18\" width=\"150\" name=d tabsequence=40 edit.limit=20)\r\n";
  return source;
}

std::string Modify(HWND window, const std::wstring& text) {
  wchar_t* error = gvModifyWindow(window, text.c_str());
  std::string out = error ? kxsupport::Narrow(error) : "";
  gvFreeWindowText(window, error);
  return out;
}

std::string Describe(HWND window, const wchar_t* request) {
  wchar_t* text = gvDescribeWindow(window, request);
  std::string out = text ? kxsupport::Narrow(text) : "<null>";
  gvFreeWindowText(window, text);
  return out;
}

std::wstring SplitText(int split, int position2) {
  return L"gridvale.HORIZONTALSCROLLSPLIT=" + std::to_wstring(split) + L" gridvale.HORIZONTALSCROLLPOSITION2=" +
         std::to_wstring(position2);
}

std::wstring Item(HWND window, int row, int column) {
  std::vector<wchar_t> buffer(256, L'\0');
  int32_t length = static_cast<int32_t>(buffer.size());
  gvWndGetItemString(window, row, column, 0, 0, buffer.data(), &length);
  return buffer.data();
}

// Runs the thread's messages until none is left, at most `limit` of them: true when the
// thread came to rest. A control that keeps asking for paints never does.
bool Settle(int limit = 400) {
  MSG message;
  for (int i = 0; i < limit; ++i) {
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) {
    }
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE))
      return true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return false;
}

// A mouse message posted to the control and the thread settled.
bool PostMouse(HWND window, UINT message, WPARAM keys, int x, int y) {
  PostMessageW(window, message, keys, MAKELPARAM(x, y));
  return Settle();
}

// The editor's rectangle in the control's client coordinates.
RECT EditorRect(HWND control, HWND editor) {
  RECT r = {};
  GetWindowRect(editor, &r);
  MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class SplitEdit : public ::testing::Test {
 protected:
  SplitEdit() : control(GridSource(), kWidth, kHeight, kScrollStyles) {}

  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    window = control.window;
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Modify(window, SplitText(kSplit, kSplit)), "");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(control.instance->splitOffset, kSplit - 1);
    control.instance->eventMask = 0;  // no host here to answer
    TakeFocus();
  }

  // The control given the focus. Another program's window shown meanwhile takes the
  // desktop's focus from this one: the control is then told it has the focus, as a control
  // that keeps it is.
  void TakeFocus() {
    SetForegroundWindow(control.parent);
    SetFocus(window);
    if (!(control.instance->stateFlags & GV_STATE_HAS_FOCUS)) SendMessageW(window, WM_SETFOCUS, 0, 0);
  }

  // The editor shown over the current cell, or null.
  HWND Editor() const {
    HWND editor = control.instance->editWindow;
    return editor && IsWindow(editor) && IsWindowVisible(editor) ? editor : nullptr;
  }

  // The editor once `step` has been taken and the control has come to rest with the focus.
  // The control rightly hides its editor when another program takes the focus meanwhile;
  // the focus is then taken back and the step taken again, a few times at most.
  template <typename Step>
  HWND EditorAfter(Step step) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      TakeFocus();
      if (!step() || !Settle()) return nullptr;
      if (HWND editor = Editor()) return editor;
      if (control.instance->stateFlags & GV_STATE_HAS_FOCUS) return nullptr;
    }
    return nullptr;
  }

  Control control;
  HWND window = nullptr;
};

// A cell made current and typed into comes to rest with the editor in the left pane, whose
// cell takes the text; the other rows keep theirs.
TEST_F(SplitEdit, ACellMadeCurrentIsEditedInTheLeftPane) {
  struct Case {
    int row, column;
    const wchar_t* text;
  };
  const Case cases[] = {{1, 1, L"first"}, {2, 1, L"second"}, {1, 2, L"across"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    HWND editor = EditorAfter([&] { return gvWndSetCurrentCell(window, c.row, c.column) == 0; });
    ASSERT_NE(editor, nullptr) << "no editor, or the control keeps painting after the cell became current";
    const RECT r = EditorRect(window, editor);
    EXPECT_LT(r.left, control.instance->splitOffset) << r.left << ".." << r.right;
    EXPECT_GE(r.left, 0);
    EXPECT_EQ(gvWndSetEditText(window, c.text), 0);
    SendMessageW(window, GV_MSG_ACCEPT_TEXT, 0, 0);
    ASSERT_TRUE(Settle()) << "the control keeps painting after the text was taken";
    EXPECT_EQ(Item(window, c.row, c.column), c.text);
  }
  EXPECT_EQ(Item(window, 2, 2), L"b2");
  EXPECT_EQ(Item(window, 1, 3), L"c1");
}

// A click on a cell of the right pane edits it there; a click back in the left pane brings
// the editor back, and each typed text goes to its own cell.
TEST_F(SplitEdit, AClickedCellIsEditedInThePaneClicked) {
  const int bar = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  const int rightPaneLeft = control.instance->splitOffset + bar;
  const int y = gvReportToClientY(control.instance, control.instance->detailBand, 0, 1) + 9;
  struct Case {
    int x;
    bool right;
    int column;
    const wchar_t* text;
  };
  // The right pane starts with column b; the left pane shows a.
  const Case cases[] = {{rightPaneLeft + 40, true, 2, L"right b"},
                        {50, false, 1, L"left a"},
                        {rightPaneLeft + 40, true, 2, L"right again"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.x);
    HWND editor = EditorAfter([&] {
      return PostMouse(window, WM_LBUTTONDOWN, MK_LBUTTON, c.x, y) && PostMouse(window, WM_LBUTTONUP, 0, c.x, y);
    });
    ASSERT_NE(editor, nullptr) << "no editor, or the control keeps painting after the click";
    const RECT r = EditorRect(window, editor);
    if (c.right) EXPECT_GE(r.left, control.instance->splitOffset) << r.left << ".." << r.right;
    else EXPECT_LT(r.left, control.instance->splitOffset) << r.left << ".." << r.right;
    EXPECT_EQ(gvWndSetEditText(window, c.text), 0);
    SendMessageW(window, GV_MSG_ACCEPT_TEXT, 0, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Item(window, 1, c.column), c.text);
  }
}

// A split and right-pane position given to a control without a width wait for its size and
// then give the view a control sized from the start gets.
TEST(SplitBeforeSize, IsAppliedWhenTheControlGetsItsSize) {
  Control sized(GridSource(), kWidth, kHeight, kScrollStyles);
  ASSERT_TRUE(sized.ok()) << kxsupport::Narrow(sized.error);
  ASSERT_EQ(Modify(sized.window, SplitText(kSplit, 60)), "");
  ASSERT_TRUE(Settle());

  Control later(GridSource(), 0, 0, kScrollStyles);
  ASSERT_TRUE(later.ok()) << kxsupport::Narrow(later.error);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Modify(later.window, SplitText(kSplit, 60)), "");
  EXPECT_EQ(Describe(later.window, L"gridvale.horizontalscrollsplit"), "0");
  later.Resize(kWidth, kHeight);
  ASSERT_TRUE(Settle());

  EXPECT_EQ(later.instance->splitOffset, kSplit - 1);
  const wchar_t* requests[] = {L"gridvale.horizontalscrollsplit", L"gridvale.horizontalscrollposition2",
                               L"gridvale.horizontalscrollposition"};
  for (const wchar_t* request : requests)
    EXPECT_EQ(Describe(later.window, request), Describe(sized.window, request)) << kxsupport::Narrow(request);
  EXPECT_EQ(Describe(later.window, L"gridvale.horizontalscrollsplit"), std::to_string(kSplit - 1));

  // A split removed before the size comes leaves none waiting.
  Control removed(GridSource(), 0, 0, kScrollStyles);
  ASSERT_TRUE(removed.ok());
  ASSERT_EQ(Modify(removed.window, SplitText(kSplit, 60)), "");
  ASSERT_EQ(Modify(removed.window, L"gridvale.HORIZONTALSCROLLSPLIT=0"), "");
  removed.Resize(kWidth, kHeight);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(removed.instance->splitOffset, 0);
  EXPECT_EQ(Describe(removed.window, L"gridvale.horizontalscrollposition2"), "0");
}

}  // namespace
