// kx_add_test: FOCUS
// The Column Specifications dialog driven as a user drives it: the columns shown with their
// type texts, the edited initial values, validation expressions and messages stored on OK
// and written into the saved source, the refusals that keep it open, Cancel, and the
// read-only mode.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/column_settings_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/utf8.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// Columns a and c have no initial value and b starts with "x", so the tests can set one where none
// was and clear one that was there. The types cover a plain name, a length and decimals.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\" initial=\"x\") "
    L"column=(type=decimal(2) name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\")\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n";

// Column numbers of the dialog's grid, used for reading and setting cells and in the "#N.visible"
// requests.
constexpr int kName = 1, kType = 2, kInitial = 6, kValidation = 7, kMessage = 8, kDbName = 9;

std::vector<std::wstring> g_boxes;
std::vector<std::wstring> g_helps;
// Records message boxes and help calls instead of letting a test look for windows. A help entry is
// the code, a blank and the `w` value, which the read-only test splits again at the blank.
void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
  if (event == KXS_EVENT_HELP) g_helps.push_back(std::to_wstring(code) + L" " + std::to_wstring(w));
}

// The steps for the next dialog; there is one slot, and Poll empties it when it runs them.
std::function<void(HWND)> g_act;
// The dialog call blocks the test, so the steps run from this timer, which the dialog's own
// message loop dispatches. Until the dialog's window is found, each tick returns and leaves the
// timer running.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(L"Column Specifications");
  if (!dialog) return;
  // Stopped before the steps run: they may pump messages, and another tick would enter here again.
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  // A moved-from std::function has no specified content, so the slot is cleared explicitly.
  g_act = nullptr;
  if (act) act(dialog);
  // A dialog the steps left open is cancelled: a failed step never hangs the test.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
// Must be called before the dialog is opened. The steps may capture the test's locals by
// reference, because the dialog call returns while those still exist.
void OnDialog(std::function<void(HWND)> act) {
  g_act = std::move(act);
  SetTimer(nullptr, 0, 20, Poll);
}

std::wstring Cell(HWND grid, int row, int column) {
  wchar_t text[300] = {};
  GveGetItemString(grid, row, column, text, 300, 0, 0);
  return text;
}

// BM_CLICK is sent, so the dialog has handled the click when this returns and the steps can check
// at once whether it is still open.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Makes a null pointer visible as "(none)", distinct from an empty string.
std::wstring Text(const wchar_t* text) { return text ? text : L"(none)"; }

class ColumnSpecs : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    ASSERT_NE(GveRegisterControlClass(), 0);
    g_boxes.clear();
    g_helps.clear();
    KxsHostSetListener(Hear, nullptr);
    ASSERT_EQ(pgvReloadReport(&context_, kReport, GV_RELOAD_SYNTAX), 0);
    ASSERT_TRUE(context_.layout && context_.layout->data);
    // Cleared after loading, so that a 1 seen later comes from the dialog.
    context_.modified = 0;
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    PainterContextTest::TearDown();
  }
  // Looked up anew on each call, because a reload can replace the layout. The index counts from 0
  // and grid rows from 1: row 2 is Column(1).
  GvColumnEntry& Column(int i) { return context_.layout->data->columns[i]; }
};

TEST(ColumnSpecTexts, TypeTextsOfEveryCode) {
  struct Case {
    int16_t type;
    int32_t length;
    int16_t decimals;
    const wchar_t* text;
  };
  const Case cases[] = {{1, 20, 0, L"char(20)"}, {10, 0, 2, L"decimal(2)"}, {2, 0, 0, L"number"},
                        {3, 0, 0, L"datetime"},  {4, 0, 0, L"date"},        {5, 0, 0, L"time"},
                        {6, 0, 0, L"timestamp"}, {11, 0, 0, L"real"},       {12, 0, 0, L"long"},
                        {13, 0, 0, L"ulong"},    {7, 0, 0, L"???"},         {8, 0, 0, L"???"},
                        {9, 0, 0, L"???"},       {-1, 0, 0, L"???"}};
  for (const Case& c : cases) EXPECT_EQ(pgvColumnSpecTypeText(c.type, c.length, c.decimals), c.text) << c.type;
}

TEST_F(ColumnSpecs, ShowsTheColumnsAndStoresTheEditedTextsOnOk) {
  std::vector<std::wstring> shown;
  int rows = 0;
  OnDialog([&](HWND dialog) {
    HWND grid = GetDlgItem(dialog, 111);
    rows = static_cast<int>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0));
    for (int row = 1; row <= rows; ++row)
      shown.push_back(Cell(grid, row, kName) + L"|" + Cell(grid, row, kType) + L"|" + Cell(grid, row, kInitial) + L"|" +
                      Cell(grid, row, kDbName));
    // Row 1 gets a validation with its message, row 2 loses its initial value and row 3 gains one,
    // so setting and clearing are checked in one OK.
    GveSetItemString(grid, 1, kValidation, L"a > 0");
    GveSetItemString(grid, 1, kMessage, L"'a must be positive'");
    GveSetItemString(grid, 2, kInitial, L"");
    GveSetItemString(grid, 3, kInitial, L"5");
    // A blank expression is no expression.
    GveSetItemString(grid, 3, kValidation, L"   ");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvColumnSpecsDialog(&context_), 1);
  EXPECT_EQ(rows, 3);
  // A column without an initial value shows the engine's "null".
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"a|long|null|t.a", L"b|char(20)|x|t.b", L"c|decimal(2)|null|t.c"}));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(Text(Column(0).validation), L"a > 0");
  EXPECT_EQ(Text(Column(0).validationMessage), L"'a must be positive'");
  // Clearing the cell removes the initial value altogether instead of storing an empty text.
  EXPECT_EQ(Text(Column(1).initial), L"(none)");
  EXPECT_EQ(Text(Column(2).initial), L"5");
  EXPECT_EQ(Text(Column(2).validation), L"(none)");
  // The saved source carries them and loads back with them.
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  // Copied before the pool string is freed, since the reload and the failure messages still need
  // it.
  const std::wstring source = written;
  KcPoolFree(context_.pool, written);
  // The reload replaces the columns, so the checks after it cover what was written and read back,
  // not what the dialog left in memory.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0) << source;
  EXPECT_EQ(Text(Column(0).validation), L"a > 0") << source;
  EXPECT_EQ(Text(Column(0).validationMessage), L"'a must be positive'");
  // Pins only that the cleared "x" does not return, not what an absent initial value loads as.
  EXPECT_NE(Text(Column(1).initial), L"x");
  EXPECT_EQ(Text(Column(2).initial), L"5");
}

TEST_F(ColumnSpecs, QuotesAndTildesOfTheTextsReachTheSourceWhole) {
  // A single-quoted and a double-quoted string joined by +, with an escaped quote, a doubled tilde
  // and a bare double quote inside. Each of these must survive the quoting of the source.
  const std::wstring message = L"'it~'s \"~~ done' + \"'\"";
  OnDialog([&](HWND dialog) {
    GveSetItemString(GetDlgItem(dialog, 111), 2, kMessage, message.c_str());
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvColumnSpecsDialog(&context_), 1);
  EXPECT_TRUE(g_boxes.empty()) << (g_boxes.empty() ? "" : kxsupport::Narrow(g_boxes[0]));
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  const std::wstring source = written;
  KcPoolFree(context_.pool, written);
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  // Compares the expression as typed, not its evaluated result, so a tilde lost or doubled on the
  // way would show.
  EXPECT_EQ(Text(Column(1).validationMessage), message) << source;
  EXPECT_EQ(Text(Column(0).validationMessage), L"(none)");
}

TEST_F(ColumnSpecs, RefusalsKeepTheDialogOpenAndCancelChangesNothing) {
  struct Case {
    const wchar_t* validation;
    const wchar_t* message;
    int column;  // the cell the refusal moves to
  };
  // A validation that breaks off, a message that yields a number, and a message that breaks off.
  // The refusal must move to the cell at fault, not just to the row.
  const Case cases[] = {{L"a +", L"", kValidation}, {L"", L"1 + 2", kMessage}, {L"", L"'x' +", kMessage}};
  for (const Case& c : cases) {
    g_boxes.clear();
    bool open = false;
    int32_t row = 0, column = 0;
    OnDialog([&](HWND dialog) {
      HWND grid = GetDlgItem(dialog, 111);
      GveSetItemString(grid, 2, kValidation, c.validation);
      GveSetItemString(grid, 2, kMessage, c.message);
      // A valid edit in another row shows that neither the refused OK nor the Cancel after it
      // stores part of the input.
      GveSetItemString(grid, 1, kInitial, L"7");
      Click(dialog, IDOK);
      open = IsWindow(dialog) != 0;
      // Read before Cancel, while the grid still exists.
      row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
      column = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_COLUMN, 0, 0));
      Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(pgvColumnSpecsDialog(&context_), 0) << c.message;
    EXPECT_TRUE(open);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, c.column);
    ASSERT_EQ(g_boxes.size(), 1u);
    // Column a was loaded without an initial value, which reads as "null"; the 7 typed above must
    // not have reached it.
    EXPECT_EQ(Text(Column(0).initial), L"null");
    EXPECT_EQ(context_.modified, 0);
  }
  // The list is cleared for each case, so this is the box of the unfinished message 'x' +, which
  // is refused for another reason than its type.
  EXPECT_EQ(g_boxes.back().find(L"Validation message must result in a string."), std::wstring::npos);
}

TEST_F(ColumnSpecs, ANumberMessageIsRefusedWithItsOwnText) {
  OnDialog([&](HWND dialog) {
    GveSetItemString(GetDlgItem(dialog, 111), 1, kMessage, L"1 + 2");
    // OK is refused and the dialog stays open; Poll then posts the Cancel that makes the call
    // return 0.
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvColumnSpecsDialog(&context_), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find(L"Validation message must result in a string."), std::wstring::npos);
}

TEST_F(ColumnSpecs, ReadOnlyShowsTheColumnsWithoutCancel) {
  bool cancelShown = true;
  std::wstring visible;
  OnDialog([&](HWND dialog) {
    HWND grid = GetDlgItem(dialog, 111);
    // Reads the button's own style bit, because IsWindowVisible also depends on the parent
    // windows.
    cancelShown = (GetWindowLongW(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
    for (int column : {kInitial, kValidation, kMessage}) {
      wchar_t request[32];
      swprintf(request, 32, L"#%d.visible", column);
      wchar_t* answer = GveDescribeWindow(grid, request);
      // One character per column, so "000" below means that all three editable columns are hidden;
      // a missing answer would show as "?".
      visible += answer ? answer : L"?";
      GveFreeString(answer);
    }
    Click(dialog, 112);
    Click(dialog, IDOK);
  });
  // OK still returns 1 in this mode, although the report is not marked modified.
  EXPECT_EQ(pgvColumnSpecsDialogMode(&context_, 1), 1);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(visible, L"000");
  ASSERT_EQ(g_helps.size(), 1u);
  EXPECT_EQ(g_helps[0].substr(g_helps[0].find(L' ') + 1), L"102");
  EXPECT_EQ(context_.modified, 0);
}

}  // namespace
