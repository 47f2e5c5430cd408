// kx_add_test: FOCUS
// The edit style dialog's edit mask page over report columns, driven as a user drives it:
// a number mask with spin and a range of a tilde and 10 shows 0 and 10 and reads back as the
// record; a string mask shows the increment 1; each type's Masks list with its
// descriptions; a picked entry's inserted text; an emptied mask refused. The page's live
// handlers: a mask typed, spin values typed and spin turned off reach the test field. The
// edit mask dialog in painter mode: a spin increment over 16 bits refused, a picked mask's
// placeholder selected, the spin section and calendar by data type, the number checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/drag_lists.h"
#include "dialogs/edit_mask_dialog.h"
#include "dialogs/edit_mask_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/dialog_script.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// Column m is a number with spin and s is plain text, so the tests can reach both kinds of mask.
// The tilde is the escape character of the report syntax, so "~~10" stands for the range "~10": an
// empty minimum, the separator, then 10.
const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=number name=m dbname=\"m\") column=(type=char(10) name=s dbname=\"s\") "
    L"retrieve=\"select m, s from t\")\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"2\" height=\"16\" width=\"40\" name=m editmask.mask=\"##0\" "
    L"editmask.spin=yes editmask.spinrange=\"~~10\" editmask.spinincr=2)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"16\" width=\"40\" name=s editmask.mask=\"!!!\")\r\n";

// One action and one caption are pending at a time; a later OnDialog call replaces both. Poll
// reads them when the timer fires, not when it is set.
std::function<void(HWND)> g_act;
const wchar_t* g_caption = L"Edit Style";
// Runs on the test's own thread, from the message loop of the modal dialog under test, which is
// how a test can act while its call into the dialog is still blocked. Until a dialog with the
// wanted caption exists it returns and the timer tries again.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(g_caption);
  if (!dialog) return;
  // Stopped before the action runs, because the action may open a nested box whose message loop
  // would dispatch this timer again. The id is this timer's own, so a poll armed by the action
  // keeps running.
  KillTimer(nullptr, id);
  // Moved out and cleared first, since the action may itself call OnDialog. That call assigns
  // g_act, which must not be the function then being executed.
  auto act = std::move(g_act);
  g_act = nullptr;
  // The action is empty when another timer still running has already taken it. In the random
  // rounds a poll for a refusal box stays armed if the record was accepted without one.
  if (act) act(dialog);
  // A dialog the action left open is cancelled here, so the modal call returns and the test goes
  // on. Tests that just read values rely on this and never press a button.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
// Must be called before the modal call it serves, which does not return until the dialog closes.
// Called again inside an action, it arms the answer to a box that the action is about to raise.
void OnDialog(std::function<void(HWND)> act, const wchar_t* caption = L"Edit Style") {
  g_caption = caption;
  g_act = std::move(act);
  // Without a window the system picks a fresh timer id, so nested polls do not share one.
  SetTimer(nullptr, 0, 20, Poll);
}

// Takes the entries in list order. LB_GETTEXT is given no buffer size, so an entry must fit in 299
// characters and its terminator.
std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[300] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Random mask records of a seed: texts of pieces joined at random, and mask style records
// (with random flags, kind value and increment) over them.
class RandomMasks {
 public:
  // The same seed and pieces give the same sequence of records, so a round that fails can be
  // repeated.
  RandomMasks(uint32_t seed, std::vector<const wchar_t*> pieces) : seed_(seed), pieces_(std::move(pieces)) {}
  // The comma first advances the seed, wrapping at 32 bits, then yields its bits 8 to 23, a value
  // from 0 to 65535. The lowest bits are dropped because they repeat after very few steps in a
  // generator of this form.
  uint32_t Next() { return seed_ = seed_ * 1103515245u + 12345u, (seed_ >> 8) & 0xffff; }
  // Up to `most` - 1 pieces.
  std::wstring Text(size_t most) {
    std::wstring out;
    // A limit of 8 gives zero to seven pieces, so an empty text is a possible result. The limit
    // must not be 0, as it is the divisor.
    const size_t count = Next() % most;
    for (size_t i = 0; i < count; ++i) out += pieces_[Next() % pieces_.size()];
    return out;
  }
  // A mask style record over the texts, which must outlive it.
  KcDbEditStyleBlock Record(std::wstring& mask, std::wstring& range, std::wstring& codes) {
    KcDbEditStyleBlock block = {};
    // 0x20 marks the mask style and 0x20000000 its spin option; each of the two high flags is set
    // or left out by a draw of its own.
    block.editStyle = static_cast<int32_t>(0x20u | ((Next() & 1) ? 0x20000000u : 0) | ((Next() & 1) ? 0x08000000u : 0));
    // The record points into the caller's strings and copies nothing, so changing one of them
    // after this can leave a dangling pointer.
    block.texts[0] = mask.data();
    block.texts[2] = range.data();
    block.codeTable = codes.data();
    // Shifts the draw into the signed 16-bit range, -32768 to 32767, so negative and zero
    // increments occur too.
    block.kindValue = static_cast<int32_t>(Next()) - 32768;
    // The data type runs from 0 to 14, while the data type test below uses just 1 to 5; the
    // dialogs therefore also meet numbers outside that set.
    block.kindShorts[2] = static_cast<int16_t>(Next() % 15);
    return block;
  }

 private:
  uint32_t seed_;
  std::vector<const wchar_t*> pieces_;
};

// Gives each test a real report control over kSource and a way to run a column's style through the
// dialog. The tests arm OnDialog first, then call Run, then compare what the action captured and
// what the record holds.
class MaskPage : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    // The base goes first because it supplies the context and the parent window used below.
    PainterContextTest::SetUp();
    ASSERT_NE(GveRegisterControlClass(), 0);
    report_ = GveCreateFromSyntax(kSource, nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, parent_, 7, nullptr, report_);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    // The window goes before the report it shows, and the base's context last. GoogleTest calls
    // TearDown even when an assertion in SetUp failed, hence the null checks.
    if (control_) DestroyWindow(control_);
    if (report_) GveDestroyObject(report_);
    PainterContextTest::TearDown();
  }
  // The column's style run through the dialog: its result.
  int16_t Run(const wchar_t* column, KcDbEditStyleBlock* block) {
    // Fills the record from the column, then opens the dialog over that same record. It blocks
    // until the dialog closes: 1 after an accepted OK, 0 after a cancel.
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.report = control_;
    request.column = column;
    request.style = block;
    request.caption = L"Mask Styles";
    pgvDescribeEditStyle(&request);
    // Set after the describe call, which runs with no flags; from here the dialog works on the
    // record just filled.
    request.flags = GV_ES_CALLER_RECORD;
    return pdxColEditStyleDialog(parent_, &request);
  }
  GveObject* report_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(MaskPage, ANumberSpinMaskShowsItsRangeAndReadsBack) {
  std::wstring minimum, maximum, increment, mask, type;
  std::vector<std::wstring> masks;
  OnDialog([&](HWND dialog) {
    // Row 1 of the options holds the data type in column 1, the increment in 6, the minimum in 9
    // and the maximum in 10. The mask itself is column 1 of the masks page.
    HWND options = GetDlgItem(dialog, GV_ES_MASK_OPTIONS), page = GetDlgItem(dialog, GV_ES_PAGE_MASKS);
    minimum = pgvListCell(options, 1, 9);
    maximum = pgvListCell(options, 1, 10);
    increment = pgvListCell(options, 1, 6);
    type = pgvListCell(options, 1, 1);
    mask = pgvListCell(page, 1, 1);
    masks = ListItems(GetDlgItem(dialog, GV_ES_MASK_LIST));
    pgvSetListCell(page, 1, 1, L"#,##0");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  KcDbEditStyleBlock block = {};
  EXPECT_EQ(Run(L"m", &block), 1);
  EXPECT_EQ(minimum, L"0");
  EXPECT_EQ(maximum, L"10");
  EXPECT_EQ(increment, L"2");
  EXPECT_EQ(type, L"1");
  EXPECT_EQ(mask, L"##0");
  EXPECT_EQ(masks,
            (std::vector<std::wstring>{L"# - Number", L"[currency(7)] - International", L"###,###.00", L"#####"}));
  EXPECT_EQ(block.editStyle & 0x20, 0x20);
  EXPECT_NE(static_cast<uint32_t>(block.editStyle) & 0x20000000u, 0u);
  ASSERT_NE(block.texts[0], nullptr);
  EXPECT_STREQ(block.texts[0], L"#,##0");
  ASSERT_NE(block.texts[2], nullptr);
  // The column's range had no minimum; the page showed it as 0, and OK writes that 0 back in front
  // of the tilde.
  EXPECT_STREQ(block.texts[2], L"0~10");
  // The increment is compared as a signed 16-bit value, the width that the edit mask dialog
  // enforces further down.
  EXPECT_EQ(static_cast<int16_t>(block.kindValue), 2);
  EXPECT_EQ(block.kindShorts[2], 2);
}

TEST_F(MaskPage, AStringMaskShowsIncrementOneAndAnEmptyMaskIsRefused) {
  std::wstring increment, minimum;
  bool open = false;
  OnDialog([&](HWND dialog) {
    HWND options = GetDlgItem(dialog, GV_ES_MASK_OPTIONS);
    increment = pgvListCell(options, 1, 6);
    minimum = pgvListCell(options, 1, 9);
    pgvSetListCell(GetDlgItem(dialog, GV_ES_PAGE_MASKS), 1, 1, L"");
    // The refusal's box is answered as it shows.
    OnDialog([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }, L"Mask Styles");
    // This call does not return until the refusal's box is closed, so the poll that answers the
    // box has to be armed before it.
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    open = IsWindow(dialog) != 0;
  });
  KcDbEditStyleBlock block = {};
  // The refused OK stores no result; the 0 comes from the cancel that Poll posts once the action
  // is over.
  EXPECT_EQ(Run(L"s", &block), 0);
  EXPECT_EQ(increment, L"1");
  EXPECT_EQ(minimum, L"");
  EXPECT_TRUE(open);
}

// Random masks, spin ranges, increments, data types and code tables loaded into the page and
// read back never break it: each comes back as a mask style or is refused.
TEST_F(MaskPage, RandomRecordsLoadAndReadBack) {
  // The pieces include the range separator, both quote characters and a tab, which carry meaning
  // in report syntax, and an empty piece.
  RandomMasks random(86, {L"~", L"~~", L"'", L"\"", L"#", L"0", L"9", L"-", L",", L".", L"/", L"\t", L"[currency(7)]",
                          L"mm", L"x", L"", L"%s", L"\\"});
  for (int round = 0; round < 12; ++round) {
    std::wstring mask = random.Text(8), range = random.Text(6), codes = random.Text(6);
    KcDbEditStyleBlock block = random.Record(mask, range, codes);
    // About one record in three has no accelerator; the others get a letter from a to z.
    block.accelerator = static_cast<wchar_t>(random.Next() % 3 ? L'a' + random.Next() % 26 : 0);
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.report = control_;
    request.column = L"m";
    request.style = &block;
    request.caption = L"Mask Styles";
    // The column is not described first, as Run does, so the dialog loads the random record
    // instead of the column's own style.
    request.flags = GV_ES_CALLER_RECORD;
    bool shown = false;
    OnDialog([&](HWND dialog) {
      shown = true;
      OnDialog([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }, L"Mask Styles");
      SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    const int16_t result = pdxColEditStyleDialog(parent_, &request);
    EXPECT_TRUE(shown) << round;
    // A refused record leaves the dialog open until Poll cancels it, so its result is not 1 and
    // its style is not checked.
    if (result == 1) {
      EXPECT_EQ(block.editStyle & 0xFF, 0x20) << round;
    }
  }
}

// A mask holding an apostrophe reaches the test field whole: it sets no second attribute.
TEST_F(MaskPage, AMaskCannotSetASecondAttributeOfTheTestField) {
  // If the text were put between apostrophes unescaped, the value would end after "a" and the rest
  // would read as a Required setting for control 2. Reading both attributes back shows that the
  // mask arrived whole and Required stayed at no.
  std::wstring mask = L"a' #2.EditMask.Required=YES '", required;
  std::wstring shown;
  KcDbEditStyleBlock block = {};
  block.editStyle = 0x20;
  block.texts[0] = mask.data();
  // Type 1 is a string, so the page tests the mask in its tstring field.
  block.kindShorts[2] = 1;
  GvEditStyleRequest request = {};
  request.context = context_.ide;
  request.pool = context_.pool;
  request.subPool = context_.subPool;
  request.report = control_;
  request.column = L"s";
  request.style = &block;
  request.caption = L"Mask Styles";
  request.flags = GV_ES_CALLER_RECORD;
  OnDialog([&](HWND dialog) {
    HWND page = GetDlgItem(dialog, GV_ES_PAGE_MASKS);
    wchar_t* answer = GveDescribeWindow(page, L"tstring.editmask.required");
    required = answer ? answer : L"";
    GveFreeString(answer);
    answer = GveDescribeWindow(page, L"tstring.editmask.mask");
    shown = answer ? answer : L"";
    GveFreeString(answer);
  });
  pdxColEditStyleDialog(parent_, &request);
  EXPECT_EQ(required, L"no");
  EXPECT_EQ(shown, mask);
}

std::wstring Described(HWND control, const wchar_t* path) {
  // The answer belongs to the caller and is freed once copied; a null answer becomes an empty
  // text.
  wchar_t* answer = GveDescribeWindow(control, path);
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

// The control's notice to its dialog, as the control sends it.
void Notice(HWND control, int code) {
  // Sent, not posted, so the dialog has finished handling the notice when this returns and a test
  // can read the effect at once.
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

// A cell of a page changed as the user's typing changes it, then the control's notice.
void Type(HWND control, int32_t column, const wchar_t* text, int notice) {
  // The order matters: the edit text goes to whichever cell is current, and it must be accepted
  // into the cell before the notice makes the dialog look at it.
  GveSetCurrentCell(control, 1, column);
  GveSetEditText(control, text);
  SendMessageW(control, GV_MSG_ACCEPT_TEXT, 0, 0);
  Notice(control, notice);
}

TEST_F(MaskPage, TypedMaskSpinValuesAndSpinOffReachTheTestField) {
  std::wstring mask, range, increment, spin, codeTable, readOnly;
  bool tableShown = true;
  OnDialog([&](HWND dialog) {
    HWND options = GetDlgItem(dialog, GV_ES_MASK_OPTIONS), page = GetDlgItem(dialog, GV_ES_PAGE_MASKS);
    Type(page, 1, L"###.##", 2316);
    mask = Described(page, L"tnumber.editmask.mask");
    Type(options, 9, L"5", 2316);
    Type(options, 10, L"90", 2316);
    Type(options, 6, L"3", 2316);
    GveSetCurrentCell(options, 1, 2);
    Notice(options, 2309);
    // The control answers in report syntax, where the separator is escaped: 5 and 90 come back as
    // "5~~90", while the record's own range text has a single tilde.
    range = Described(page, L"tnumber.editmask.spinrange");
    increment = Described(page, L"tnumber.editmask.spinincr");
    // Column 5 is the spin switch. Turning it off also clears the code table and read-only cells,
    // 7 and 8, and hides the code table.
    Type(options, 5, L"0", 256);
    spin = Described(page, L"tnumber.editmask.spin");
    codeTable = pgvListCell(options, 1, 7);
    readOnly = pgvListCell(options, 1, 8);
    tableShown = IsWindowVisible(GetDlgItem(dialog, GV_ES_CODE_TABLE)) != 0;
  });
  KcDbEditStyleBlock block = {};
  Run(L"m", &block);
  EXPECT_EQ(mask, L"###.##");
  EXPECT_EQ(range, L"5~~90");
  EXPECT_EQ(increment, L"3");
  EXPECT_EQ(spin, L"no");
  EXPECT_EQ(codeTable, L"0");
  EXPECT_EQ(readOnly, L"0");
  EXPECT_FALSE(tableShown);
}

TEST_F(MaskPage, APickedMaskGoesIntoTheMaskCell) {
  std::wstring mask, shown;
  OnDialog([&](HWND dialog) {
    HWND page = GetDlgItem(dialog, GV_ES_PAGE_MASKS), list = GetDlgItem(dialog, GV_ES_MASK_LIST);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the test sends the notice a click would cause.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GV_ES_MASK_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    wchar_t text[64] = {};
    // The picked text may still sit in the open edit field, not yet in the cell, so the field is
    // read first and the cell is used when it is empty.
    mask = GveGetEditText(page, text, 64) > 0 ? std::wstring(text) : pgvListCell(page, 1, 1);
    shown = Described(page, L"tnumber.editmask.mask");
  });
  KcDbEditStyleBlock block = {};
  Run(L"m", &block);
  EXPECT_EQ(mask, L"[currency(7)]");
  EXPECT_EQ(shown, L"[currency(7)]");
}

// Tabbing out of the page's controls: forward from the masks to the options' first cell,
// backward from the options to the masks' test cells (a number's is column 3: the control
// skips the string's hidden one), backward from the code table to the options' last spin
// cell of a number.
TEST_F(MaskPage, LeavingThePageControlsMovesTheFocus) {
  // The control "from" sends the notice "code"; "to" should then have the focus with "column" as
  // its current cell. A column of 0 would leave the cell unread.
  struct Step {
    int from, code, to;
    int32_t column;
  };
  const Step steps[] = {{GV_ES_PAGE_MASKS, 2304, GV_ES_MASK_OPTIONS, 1},
                        {GV_ES_MASK_OPTIONS, 2305, GV_ES_PAGE_MASKS, 3},
                        {GV_ES_CODE_TABLE, 2305, GV_ES_MASK_OPTIONS, 10}};
  std::vector<std::pair<int, LRESULT>> seen;
  OnDialog([&](HWND dialog) {
    for (const Step& step : steps) {
      Notice(GetDlgItem(dialog, step.from), step.code);
      HWND focus = GetFocus();
      seen.emplace_back(focus ? GetDlgCtrlID(focus) : 0,
                        step.column ? SendMessageW(GetDlgItem(dialog, step.to), GV_MSG_CURRENT_COLUMN, 0, 0) : 0);
    }
  });
  KcDbEditStyleBlock block = {};
  Run(L"m", &block);
  // Stops here if the action never ran, since the loop below indexes three entries.
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].first, steps[i].to) << i;
    EXPECT_EQ(seen[i].second, steps[i].column) << i;
  }
}

// The edit mask dialog in painter mode over a caller's record.
class MaskDialogTest : public MaskPage {
 protected:
  // No report or column is given: the mask, range, increment and data type all come from the
  // caller's record.
  int32_t RunMask(KcDbEditStyleBlock* block) {
    GvEditStyleRequest request = {};
    request.context = context_.ide;
    request.pool = context_.pool;
    request.subPool = context_.subPool;
    request.style = block;
    request.caption = L"Mask Styles";
    return pdoColEditMaskDialog(parent_, &request, nullptr, nullptr, 0);
  }
};

std::wstring BoxText(HWND box) {
  wchar_t text[256] = {};
  // 0xFFFF is the id that a Windows message box gives its text.
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  return text;
}

TEST_F(MaskDialogTest, AnIncrementOver16BitsIsRefusedAndTheSpinStyleStored) {
  std::wstring minimum, maximum, increment, refusal;
  bool stayed = false;
  OnDialog(
      [&](HWND dialog) {
        minimum = std::wstring(64, L'\0');
        // The buffer starts at 64 characters and is cut to the length read, so the comparison sees
        // no trailing nulls.
        minimum.resize(GetDlgItemTextW(dialog, GV_EM_MINIMUM, minimum.data(), 64));
        maximum = std::wstring(64, L'\0');
        maximum.resize(GetDlgItemTextW(dialog, GV_EM_MAXIMUM, maximum.data(), 64));
        increment = std::wstring(64, L'\0');
        increment.resize(GetDlgItemTextW(dialog, GV_EM_INCREMENT, increment.data(), 64));
        // 40000 is above 32767, the largest signed 16-bit value, so OK must refuse it and keep the
        // dialog open.
        SetDlgItemTextW(dialog, GV_EM_INCREMENT, L"40000");
        OnDialog(
            [&](HWND box) {
              refusal = BoxText(box);
              PostMessageW(box, WM_COMMAND, IDOK, 0);
            },
            L"Mask Styles");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        stayed = IsWindow(dialog) != 0;
        // The same dialog is then corrected and accepted, which shows that a refusal leaves it
        // usable; 5 is the increment found in the record afterwards.
        SetDlgItemTextW(dialog, GV_EM_INCREMENT, L"5");
        SetDlgItemTextW(dialog, GV_EM_MASK, L"#,##0.0");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
      },
      L"Edit Mask");
  std::wstring mask = L"##0", range = L"1~20";
  KcDbEditStyleBlock block = {};
  block.editStyle = static_cast<int32_t>(0x20u | 0x20000000u);
  block.texts[0] = mask.data();
  block.texts[2] = range.data();
  block.kindShorts[2] = 2;
  block.kindValue = 3;
  EXPECT_EQ(RunMask(&block), 1);
  EXPECT_EQ(minimum, L"1");
  EXPECT_EQ(maximum, L"20");
  EXPECT_EQ(increment, L"3");
  EXPECT_EQ(refusal, L"Spin increment is invalid.");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(static_cast<uint32_t>(block.editStyle), 0x20u | 0x20000000u);
  ASSERT_NE(block.texts[0], nullptr);
  EXPECT_STREQ(block.texts[0], L"#,##0.0");
  ASSERT_NE(block.texts[2], nullptr);
  EXPECT_STREQ(block.texts[2], L"1~20");
  EXPECT_EQ(block.kindValue, 5);
}

TEST_F(MaskDialogTest, APickedMaskSelectsItsPlaceholder) {
  std::wstring mask;
  DWORD from = 0, to = 0;
  OnDialog(
      [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, GV_EM_MASK_LIST), edit = GetDlgItem(dialog, GV_EM_MASK);
        // Emptied so that the picked text starts at position 0 and the selection can be given as
        // fixed numbers.
        SetWindowTextW(edit, L"");
        SendMessageW(list, LB_SETCURSEL, 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GV_EM_MASK_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        wchar_t text[64] = {};
        GetWindowTextW(edit, text, 64);
        mask = text;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
      },
      L"Edit Mask");
  KcDbEditStyleBlock block = {};
  block.editStyle = 0x20;
  block.kindShorts[2] = 2;
  EXPECT_EQ(RunMask(&block), 0);
  EXPECT_EQ(mask, L"[currency(7)]");
  // In "[currency(7)]" the bracket, the eight letters and the parenthesis take positions 0 to 9,
  // so the 7 is at 10. The selection's end is exclusive, hence 11.
  EXPECT_EQ(from, 10u);
  EXPECT_EQ(to, 11u);
}

// The spin section and the calendar by the column's data type: a string's Min and Max are
// off and its code table forced on; the calendar only for dates and date-times.
TEST_F(MaskDialogTest, TheSpinSectionAndCalendarFollowTheDataType) {
  // Types 1 to 5 are string, number, date-time, date and time. The record has no mask, so the
  // expected text is the default the dialog fills in for the type.
  const struct {
    int16_t type;
    bool range, calendar;
    const wchar_t* mask;
  } cases[] = {{1, false, false, L"XXXXXXXXXXXXXXXXXXXX"},
               {2, true, false, L"###,###.00"},
               {4, true, true, L"mm/dd/yy"},
               {5, true, false, L"hh:mm:ss:fff"},
               {3, true, true, L"mm/dd/yy hh:mm:ss:fff"}};
  for (const auto& c : cases) {
    bool range = false, calendar = false, codes = false;
    std::wstring mask;
    OnDialog(
        [&](HWND dialog) {
          // True just when both fields are enabled; one disabled field is enough to make it false.
          range =
              IsWindowEnabled(GetDlgItem(dialog, GV_EM_MINIMUM)) && IsWindowEnabled(GetDlgItem(dialog, GV_EM_MAXIMUM));
          calendar = IsWindowEnabled(GetDlgItem(dialog, GV_EM_CALENDAR)) != 0;
          codes = IsDlgButtonChecked(dialog, GV_EM_USE_CODE_TABLE) == BST_CHECKED;
          wchar_t text[64] = {};
          GetDlgItemTextW(dialog, GV_EM_MASK, text, 64);
          mask = text;
        },
        L"Edit Mask");
    KcDbEditStyleBlock block = {};
    // Spin is on in each case, so differences in the spin section come from the data type alone.
    block.editStyle = static_cast<int32_t>(0x20u | 0x20000000u);
    block.kindShorts[2] = c.type;
    RunMask(&block);
    EXPECT_EQ(range, c.range) << c.type;
    EXPECT_EQ(calendar, c.calendar) << c.type;
    EXPECT_EQ(codes, c.type == 1) << c.type;
    EXPECT_EQ(mask, c.mask) << c.type;
  }
}

// Random records loaded into the dialog and OK pressed never break it: each is stored as a
// mask style or refused with a message.
TEST_F(MaskDialogTest, RandomRecordsLoadAndStoreOrAreRefused) {
  // Unlike the page's pieces, these include a whole date and a lone opening bracket, so ranges and
  // masks can hold a date or an unclosed keyword.
  RandomMasks random(109, {L"~", L"#", L"0", L"9", L"-", L",", L".", L"/", L"\t", L"[currency(7)]", L"mm", L"x", L"",
                           L"'", L"[", L"2026-01-02"});
  for (int round = 0; round < 10; ++round) {
    std::wstring mask = random.Text(6), range = random.Text(5), codes = random.Text(5);
    KcDbEditStyleBlock block = random.Record(mask, range, codes);
    bool shown = false;
    OnDialog(
        [&](HWND dialog) {
          shown = true;
          // Each refusal's box (or the code table's question) is answered as it shows.
          OnDialog([](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }, L"Mask Styles");
          SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
        L"Edit Mask");
    const int32_t result = RunMask(&block);
    // Without this check a dialog that never opened would pass unnoticed, as the action would not
    // have run.
    EXPECT_TRUE(shown) << round;
    if (result == 1) {
      EXPECT_EQ(block.editStyle & 0xFF, 0x20) << round;
    }
  }
}

// The second argument is the thousands separator and the third the decimal one, so "1.000,5"
// passes once the two are swapped. Letters, a blank and a null text give 0.
TEST(MaskSpinNumbers, TheCharacterCheckTakesTheSeparators) {
  EXPECT_EQ(pgvSpinNumberText(L"1,000", L',', L'.'), 1);
  EXPECT_EQ(pgvSpinNumberText(L"2.5", L',', L'.'), 1);
  EXPECT_EQ(pgvSpinNumberText(L"-3", L',', L'.'), 1);
  EXPECT_EQ(pgvSpinNumberText(L"1.000,5", L'.', L','), 1);
  EXPECT_EQ(pgvSpinNumberText(L"abc", L',', L'.'), 0);
  EXPECT_EQ(pgvSpinNumberText(L"1 000", L',', L'.'), 0);
  EXPECT_EQ(pgvSpinNumberText(nullptr, L',', L'.'), 0);
}

TEST(MaskLists, EachTypesEntriesAndPickedTexts) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  // The list types are numbered differently from the record's data types: 0 string, 1 number, 2
  // date, 3 time, 4 date-time. An unknown type such as 9 gets the string list.
  const struct {
    int type;
    size_t count;
    const wchar_t* first;
    const wchar_t* last;
  } cases[] = {{0, 7, L"! - Uppercase", L"#####"},
               {1, 4, L"# - Number", L"#####"},
               {2, 14, L"dd - Day of Month", L"jjj/yyyy"},
               {3, 5, L"hh:mm:ss:fff - Hour:Min:Sec:Frctn", L"hh:mm:ss:ffffff"},
               {4, 15, L"dd - Day of Month", L"mm/dd/yy hh:mm:ss:ffffff"},
               {9, 7, L"! - Uppercase", L"#####"}};
  for (const auto& c : cases) {
    // The test never empties the list between types, so the counts also show that filling replaces
    // the old entries: appending would give 11 instead of 4 at the second type.
    pgvFillMaskList(list, c.type);
    const std::vector<std::wstring> items = ListItems(list);
    ASSERT_EQ(items.size(), c.count) << c.type;
    EXPECT_EQ(items.front(), c.first) << c.type;
    EXPECT_EQ(items.back(), c.last) << c.type;
  }
  pgvFillMaskList(list, 4);
  // The blank at the end is part of the entry.
  EXPECT_EQ(ListItems(list)[7], L"[date] [time] - International ");
  DestroyWindow(list);
  // The picked text is what stands before " - ". Hyphens without blanks around them do not count,
  // so "###-##-####" stays whole, as does "- x", which has no blank before its hyphen.
  EXPECT_EQ(pgvPickedMaskText(L"dd - Day of Month"), L"dd");
  EXPECT_EQ(pgvPickedMaskText(L"[currency(7)] - International"), L"[currency(7)]");
  EXPECT_EQ(pgvPickedMaskText(L"###-##-####"), L"###-##-####");
  EXPECT_EQ(pgvPickedMaskText(L"- x"), L"- x");
  EXPECT_EQ(pgvPickedMaskText(L""), L"");
}

}  // namespace
