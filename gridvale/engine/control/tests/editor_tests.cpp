// kx_add_test: FOCUS
// The in-place editors driven through real windows and messages: typing into every edit
// style, the text accepted into the item (or refused with its message), the stored text
// put back, drop-down keys, shared entries, and drop-down report names that could reach
// outside the library folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/list_child.h"
#include "control/report_ops.h"
#include "control/tests/editor_fixture.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/gob_record.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_maskedit.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "rowdata/accept_text.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;
using painttest::ClassOf;
using painttest::Pump;

// One column of each edit style, each object 20 pixels high, side by side.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=90)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=name dbname=\"name\")\r\n"
    L" column=(type=char(10) name=code dbname=\"code\" values=\"Red~tR/Green~tG/Blue~tB/\")\r\n"
    L" column=(type=char(10) name=phone dbname=\"phone\")\r\n"
    L" column=(type=long name=qty dbname=\"qty\" validation=\"integer(gettext()) < 100\" validationmsg=\"'too "
    L"many'\")\r\n"
    L" column=(type=char(1) name=flag dbname=\"flag\")\r\n"
    L" column=(type=char(1) name=pick dbname=\"pick\" values=\"A~tA/B~tB/\")\r\n"
    L" column=(type=char(10) name=other dbname=\"other\")\r\n"
    L" column=(type=date name=day dbname=\"day\")\r\n"
    L" column=(type=char(40) name=note dbname=\"note\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"60\" name=name edit.limit=5 edit.case=upper)\r\n"
    L"column(band=detail id=2 x=\"62\" y=\"2\" height=\"20\" width=\"60\" name=code ddlb.limit=0 "
    L"ddlb.allowedit=yes)\r\n"
    L"column(band=detail id=3 x=\"124\" y=\"2\" height=\"20\" width=\"60\" name=phone editmask.mask=\"###-####\")\r\n"
    L"column(band=detail id=4 x=\"186\" y=\"2\" height=\"20\" width=\"40\" name=qty editmask.mask=\"###\" "
    L"editmask.spin=yes editmask.spinrange=\"0~~50\" editmask.spinincr=5)\r\n"
    L"column(band=detail id=5 x=\"228\" y=\"2\" height=\"20\" width=\"20\" name=flag checkbox.text=\"\" "
    L"checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    L"column(band=detail id=6 x=\"250\" y=\"2\" height=\"20\" width=\"40\" name=pick radiobuttons.columns=2)\r\n"
    L"column(band=detail id=7 x=\"292\" y=\"2\" height=\"20\" width=\"40\" name=other edit.limit=5 edit.case=upper)\r\n"
    L"column(band=detail id=8 x=\"334\" y=\"2\" height=\"20\" width=\"60\" name=day editmask.mask=\"yyyy/mm/dd\")\r\n"
    L"column(band=detail id=9 x=\"0\" y=\"26\" height=\"60\" width=\"120\" name=note)\r\n"
    L"data(\"ann\", \"G\", \"555-1234\", 7, \"Y\", \"A\", \"x\", 2026-12-27, \"n\", "
    L"\"bob\", \"B\", \"\", 20, \"N\", \"B\", \"y\", 2026-01-02, \"m\")\r\n";

// One-based column numbers, in the order of the table's column list in kReport. They are passed as
// the column to Edit and Item and matched against columnNumber, so a column added in the middle of
// the report must be added at the same place here.
enum { kName = 1, kCode, kPhone, kQty, kFlag, kPick, kOther, kDay, kNote };

// Returns at most 255 characters, the last place being kept for the terminator. The buffer starts
// zeroed, so a failed call or a window with no text gives an empty string.
std::wstring WindowText(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

// Adds ways of typing to the placed editors. Messages are sent straight to the editor window, so
// each has been handled when the call returns, and the test can read the window's text at once.
class Editors : public painttest::EditorTest {
 protected:
  // The defaults give TEST_F the constructor without arguments that it needs; derived fixtures
  // pass their own report and client size.
  explicit Editors(const wchar_t* source = kReport, int width = 420, int height = 200)
      : EditorTest(source, width, height) {}

  // Types the characters into the editor as a keyboard does (key-down, character, key-up).
  void Type(HWND editor, const std::wstring& text) {
    // Sent messages do not pass through TranslateMessage, so a key-down yields no character by
    // itself and WM_CHAR is sent separately between key-down and key-up.
    for (wchar_t c : text) {
      const SHORT scan = VkKeyScanW(c);
      // VkKeyScanW gives -1 for a character the current layout has no key for, and then just
      // WM_CHAR is sent. Otherwise the low byte is the virtual key. The shift state in the high
      // byte is dropped, so on a US layout 'a' and 'A' both send key 0x41.
      const UINT key = scan == -1 ? 0 : LOBYTE(scan);
      if (key) SendMessageW(editor, WM_KEYDOWN, key, 1);
      SendMessageW(editor, WM_CHAR, c, 1);
      // Repeat count 1 with the two top bits set, as Windows reports a key that was down and is
      // now released.
      if (key) SendMessageW(editor, WM_KEYUP, key, 0xC0000001);
    }
    // What the control does on the editor's change notification.
    instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  }
  // Characters alone (no key-down) at a caret position.
  void Chars(HWND editor, int at, const std::wstring& text) {
    // Equal start and end give a caret without a selection, so nothing is replaced. Unlike Type,
    // this leaves GV_STATE_EDIT_CHANGED alone; its callers look at the window's text and not at an
    // accepted item.
    SendMessageW(editor, EM_SETSEL, at, at);
    for (wchar_t c : text) SendMessageW(editor, WM_CHAR, c, 1);
  }
  // The whole text replaced by typing.
  void Retype(HWND editor, const std::wstring& text) {
    // Selects the whole text, so that typing replaces it instead of adding to it.
    SendMessageW(editor, EM_SETSEL, 0, -1);
    Type(editor, text);
  }
  // Sends no WM_CHAR and does not set GV_STATE_EDIT_CHANGED. A test that needs the character, or
  // wants the result accepted, has to supply that itself.
  void Key(HWND editor, UINT key) {
    SendMessageW(editor, WM_KEYDOWN, key, 1);
    SendMessageW(editor, WM_KEYUP, key, 0xC0000001);
  }
  // The text as the report gives it, to compare with what the editor window shows.
  std::wstring EditText() {
    wchar_t buffer[64] = {};
    gvReportGetEditText(report, buffer, 64);
    return buffer;
  }
};

// The stored item is lower-case "bob" and only its display is upper-case. The expected place
// follows from the column object in kReport, x=0 and width=60.
TEST_F(Editors, PlainEditShowsTheItemOverTheCellAndTakesTheFocus) {
  HWND editor = Edit(2, kName);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ClassOf(editor), L"Edit");
  EXPECT_EQ(WindowText(editor), L"BOB");  // the edit shows its case
  EXPECT_TRUE(IsWindowVisible(editor));
  EXPECT_EQ(GetFocus(), editor);
  RECT rect;
  GetWindowRect(editor, &rect);
  // GetWindowRect gives screen coordinates. Mapping both corners from the desktop (null) to the
  // control makes them comparable with the report's positions.
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right - rect.left, 60);
  // The child window's id is the current edit index plus 10, so index 2 would give id 12.
  EXPECT_EQ(GetDlgCtrlID(editor), instance->currentEdit + 10);
}

// EM_GETMARGINS packs the left margin in the low word and the right one in the high word, so a
// result of 0 means that both are gone.
TEST_F(Editors, ThePlacedEditorHasNoMarginsWhateverSetThemMeanwhile) {
  HWND editor = Edit(1, kName);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(SendMessageW(editor, EM_GETMARGINS, 0, 0), 0);
  // Each case is one message that may leave margins behind. MAKELONG(5, 7) asks for 5 pixels left
  // and 7 right; with EC_LEFTMARGIN alone the right margin is not touched.
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {"margins of its own", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 7)},
      {"a left margin only", EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(3, 0)},
      {"a new font with its own margins", WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(editor, c.message, c.wParam, c.lParam);
    // Proves that the margins were really there before the editor is placed again, otherwise the
    // zero below would show nothing. WM_SETFONT is left out, since whether a font change sets
    // margins depends on the font and the system.
    if (c.message == EM_SETMARGINS) {
      EXPECT_NE(SendMessageW(editor, EM_GETMARGINS, 0, 0), 0);
    }
    // Placed again over the same cell, and over another.
    ASSERT_EQ(Edit(1, kName), editor);
    EXPECT_EQ(SendMessageW(editor, EM_GETMARGINS, 0, 0), 0);
    // The placing just checked has cleared the margins, so they are set again before the move to
    // row 2. That row is edited in the same window, as the next assertion requires.
    SendMessageW(editor, c.message, c.wParam, c.lParam);
    ASSERT_EQ(Edit(2, kName), editor);
    EXPECT_EQ(SendMessageW(editor, EM_GETMARGINS, 0, 0), 0);
  }
}

TEST_F(Editors, PlainEditTypesWithinItsLimitInItsCaseAndIsAccepted) {
  HWND editor = Edit(1, kName);
  ASSERT_NE(editor, nullptr);
  // With edit.limit=5 and edit.case=upper the first five characters become "ZELDA", and "1234" is
  // dropped at the limit.
  Retype(editor, L"zelda1234");
  EXPECT_EQ(WindowText(editor), L"ZELDA");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  // The item takes the text in the editor's case, not the lower-case letters that were typed.
  EXPECT_EQ(Item(1, kName), L"ZELDA");
}

TEST_F(Editors, TheStoredTextComesBackOnEscape) {
  HWND editor = Edit(1, kName);
  ASSERT_NE(editor, nullptr);
  Retype(editor, L"q");
  ASSERT_EQ(WindowText(editor), L"Q");
  // Escape in the editor reaches the control, which puts the stored text back.
  SendMessageW(control.window, 1302, 0, 0);
  EXPECT_EQ(WindowText(editor), L"ANN");
  // The flag must be clear once the stored text is back, or the next accept would take the
  // restored text for an edit.
  EXPECT_FALSE(instance->stateFlags & GV_STATE_EDIT_CHANGED);
  EXPECT_EQ(gvReportAcceptText(report), 1);
  // The editor shows "ANN" while the item is still "ann". The lower case proves that the accept
  // found nothing to store and did not write the displayed text back.
  EXPECT_EQ(Item(1, kName), L"ann");
}

// The name and other columns both have edit.limit=5 and edit.case=upper, and so get the same
// window, refilled with the new cell's text. The masked phone column needs a window of its own. A
// window handle therefore does not tell which column is being edited.
TEST_F(Editors, ColumnsWithTheSameEditorShareOneEntry) {
  HWND name = Edit(1, kName);
  HWND other = Edit(1, kOther);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name, other);
  EXPECT_EQ(WindowText(other), L"X");
  HWND phone = Edit(1, kPhone);
  EXPECT_NE(phone, name);
  // The editor that was left is hidden and moved out of sight.
  EXPECT_FALSE(IsWindowVisible(name));
  RECT rect;
  GetWindowRect(name, &rect);
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&rect), 2);
  // In the control's client coordinates a negative left edge lies outside the visible area.
  EXPECT_LT(rect.left, 0);
}

// The qty column's rule is integer(gettext()) < 100. 120 fits the three places of the mask but
// fails the rule, so the accept returns -1 and the item stays 7; 42 passes and is stored.
TEST_F(Editors, ARefusedTextKeepsTheItemAndSaysWhy) {
  HWND editor = Edit(1, kQty);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ClassOf(editor), KC_MASKEDIT_CLASS);
  Retype(editor, L"120");
  EXPECT_EQ(gvReportAcceptText(report), -1);
  EXPECT_EQ(Item(1, kQty), L"7");
  // Must stop the test on null, because building a std::wstring from a null pointer is undefined.
  ASSERT_NE(gvLastItemError(instance), nullptr);
  // Searches for the column's own message instead of comparing the whole text, so other wording
  // around it does not matter.
  EXPECT_NE(std::wstring(gvLastItemError(instance)).find(L"too many"), std::wstring::npos);
  Retype(editor, L"42");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(1, kQty), L"42");
}

// A masked edit shows its fixed characters even when the item is empty: row 2's phone is "" and
// appears as three blanks, the dash and four blanks.
TEST_F(Editors, MaskedEditsKeepTheShapeOfTheirMasks) {
  struct Case {
    int32_t row;
    int column;
    const wchar_t* before;
    const wchar_t* typed;  // from the first place on; what the mask refuses is dropped
    const wchar_t* after;
  };
  // In "5x5a51234" the x and the a are refused by the digit places, and the caret passes over the
  // dash, giving "555-1234". The date digits skip the slashes in the same way. The date case has
  // to stay last, since the steps after the loop go on in its editor.
  const Case cases[] = {
      {2, kPhone, L"   -    ", L"5x5a51234", L"555-1234"},
      {1, kDay, L"2026/12/27", L"20250304", L"2025/03/04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    HWND editor = Edit(c.row, c.column);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ClassOf(editor), KC_MASKEDIT_CLASS);
    EXPECT_EQ(WindowText(editor), c.before);
    // Puts the caret on the first place without selecting anything, so the typed characters fill
    // the places one by one.
    SendMessageW(editor, EM_SETSEL, 0, 0);
    Type(editor, c.typed);
    EXPECT_EQ(WindowText(editor), c.after);
    EXPECT_EQ(gvReportAcceptText(report), 1);
  }
  EXPECT_EQ(Item(2, kPhone), L"555-1234");
  // The masked date went back as that date.
  KcDateTime value = {};
  ASSERT_EQ(gvGetItemValue(report, 1, kDay, &value, 3, 0, 0), 0);
  // The year is held as an offset from 1900 and the month counts from 0, so 2025/03/04 is stored
  // as year 125, month 2, day 4.
  EXPECT_EQ(value.year + 1900, 2025);
  EXPECT_EQ(value.month + 1, 3);
  EXPECT_EQ(value.day, 4);
  // Places that make no date are refused as typed.
  HWND editor = instance->editWindow;
  SendMessageW(editor, EM_SETSEL, 0, 0);
  // Fills the mask as 2025/13/40. Every place takes its digit, and the month and day are judged
  // when the text is accepted.
  Type(editor, L"20251340");
  EXPECT_EQ(gvReportAcceptText(report), -1);
  // The refused text holds the cell until Escape puts the stored one back.
  EXPECT_EQ(gvReportSetCurrentCell(report, 2, kPhone), -1);
  SendMessageW(control.window, 1302, 0, 0);
  // What returns is the date accepted in the loop, not the 2026/12/27 the report was loaded with.
  EXPECT_EQ(WindowText(editor), L"2025/03/04");
  // Backspace clears a place without moving the rest.
  editor = Edit(2, kPhone);
  // Caret position 5 is just after the "1" of "555-1234". That place becomes blank while "234"
  // stays where it is.
  Chars(editor, 5, L"\b");
  EXPECT_EQ(WindowText(editor), L"555- 234");
}

// Steps are 5 wide within 0 to 50: 20 goes to 25, and ten more steps would reach 75 but stop at
// 50. One step down then gives 45.
TEST_F(Editors, SpinStepsTheNumberWithinItsRange) {
  HWND editor = Edit(2, kQty);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(WindowText(editor), L"20");
  Key(editor, VK_UP);
  EXPECT_EQ(WindowText(editor), L"25");
  for (int i = 0; i < 10; ++i) Key(editor, VK_UP);
  EXPECT_EQ(WindowText(editor), L"50");
  Key(editor, VK_DOWN);
  EXPECT_EQ(WindowText(editor), L"45");
  // Key does not mark the text as changed, so the flag is set here to have the stepped number
  // accepted.
  instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(2, kQty), L"45");
}

// The column's values pair a display text with a data value, as in Green with G. The editor shows
// and takes the display text, and the item holds the data value: "G" appears as "Green", and
// typing "Blue" stores "B".
TEST_F(Editors, DropDownListShowsDisplayTextsAndTakesTheirDataValues) {
  HWND editor = Edit(1, kCode);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ClassOf(editor), L"Edit");
  EXPECT_EQ(WindowText(editor), L"Green");
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->dropDownWindow, nullptr);
  EXPECT_EQ(ClassOf(entry->dropDownWindow), GV_WINDOW_CLASS_LISTBOX);
  Retype(editor, L"Blue");
  EXPECT_EQ(EditText(), L"Blue");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(1, kCode), L"B");
  // Accepting must not replace the display text in the editor with the data value "B".
  EXPECT_EQ(WindowText(editor), L"Blue");
}

TEST_F(Editors, ArrowsStepAClosedListAndF4OpensIt) {
  HWND editor = Edit(1, kCode);
  ASSERT_NE(editor, nullptr);
  HWND list = gvCurrentEditEntry(instance)->dropDownWindow;
  // Red, Green and Blue. The slash that closes the values string does not make a fourth, empty
  // entry.
  ASSERT_EQ(gvListCount(list), 3);
  // From no selection Down takes the entry the text starts with, then steps on; past
  // the end nothing changes.
  const struct {
    UINT key;
    int selection;
  } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_UP, 0}, {VK_UP, 0}};
  // Selections count from 0. The text is "Green", so the first Down selects entry 1 and the second
  // entry 2, where the third stays; the Ups go to 1 and 0 and stop there.
  for (const auto& step : steps) {
    Key(editor, step.key);
    EXPECT_EQ(gvListSelection(list), step.selection);
  }
  // Stepping changed the selection without opening the list; F4 then opens it and closes it again.
  EXPECT_FALSE(IsWindowVisible(list));
  Key(editor, VK_F4);
  EXPECT_TRUE(IsWindowVisible(list));
  Key(editor, VK_F4);
  EXPECT_FALSE(IsWindowVisible(list));
}

// Edit returns null for these styles although the cell does become current. The check box column
// still has an edit entry, just one without a window, so code that walks the entries must allow
// for a null editWindow.
TEST_F(Editors, CheckBoxesAndRadioButtonsHaveNoEditorWindow) {
  EXPECT_EQ(Edit(1, kFlag), nullptr);
  int32_t row = -1;
  const GVColumnGobRecord* flag = nullptr;
  // Finds the object through its column number, because the index holds objects and not table
  // columns. Slots may be null and are skipped.
  for (int16_t i = 0; i < instance->rowData->columnGobCount; ++i) {
    const auto* gob = reinterpret_cast<const GVColumnGobRecord*>(instance->rowData->columnGobIndex[i]);
    if (gob && gob->columnNumber == kFlag) flag = gob;
  }
  (void)row;
  ASSERT_NE(flag, nullptr);
  const GVEditEntry* entry = gvEditEntryAt(instance, flag->editIndex);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->editWindow, nullptr);
  EXPECT_EQ(Edit(1, kPick), nullptr);
}

TEST_F(Editors, TabAndArrowsAtTheEdgeGoToTheControl) {
  HWND editor = Edit(1, kName);
  ASSERT_NE(editor, nullptr);
  // The exact set of bits is expected. With these codes a dialog that hosts the control leaves
  // arrows, Tab and the other keys to the editor instead of using them for its own navigation.
  EXPECT_EQ(SendMessageW(editor, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);
  // Tab, Escape and Enter are the control's: the edit takes no character for them.
  Chars(editor, 0, L"\t\x1b\r");
  EXPECT_EQ(WindowText(editor), L"ANN");
}

// The note column is 60 pixels high and its editor is multi-line; the others are 20 high.
TEST_F(Editors, EnterBreaksTheLineOnlyInATallTextColumn) {
  HWND editor = Edit(1, kNote);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(GetWindowLongW(editor, GWL_STYLE) & ES_MULTILINE);
  SendMessageW(editor, EM_SETSEL, 1, 1);
  Key(editor, VK_RETURN);
  // Key sent no character, so the carriage return is sent on its own. Both messages together must
  // give one line break, not two: "n" becomes "n\r\n".
  SendMessageW(editor, WM_CHAR, L'\r', 1);
  EXPECT_EQ(WindowText(editor), L"n\r\n");
}

// The flag is set after the editor has been placed, so it has to be obeyed when a key arrives and
// not just when the window is set up. Backspace is tried both as a key-down and as a character,
// since either could delete the "n".
TEST_F(Editors, AReadOnlyReportDropsWhatIsTyped) {
  HWND editor = Edit(1, kNote);
  ASSERT_NE(editor, nullptr);
  instance->stateFlags |= 0x10u;
  Chars(editor, 1, L"z");
  SendMessageW(editor, WM_KEYDOWN, VK_BACK, 1);
  Chars(editor, 1, L"\b");
  EXPECT_EQ(WindowText(editor), L"n");
  instance->stateFlags &= ~0x10u;
}

TEST_F(Editors, TheKeypadDecimalKeyTypesTheLocaleSeparatorOnce) {
  HWND editor = Edit(1, kNote);
  ASSERT_NE(editor, nullptr);
  // A comma, so that the result differs from the '.' that the key itself gives as a character.
  instance->decimalChar = L',';
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE saved[256];
  memcpy(saved, keys, sizeof(keys));
  // In the key state table 0x80 means that a key is down and 0x01 that a toggle key is on. The
  // keypad key thus looks held with Num Lock on while the messages are handled.
  keys[VK_DECIMAL] = 0x80;
  keys[VK_NUMLOCK] = 0x01;
  SetKeyboardState(keys);
  SendMessageW(editor, EM_SETSEL, 1, 1);
  SendMessageW(editor, WM_KEYDOWN, VK_DECIMAL, 1);
  SendMessageW(editor, WM_CHAR, L'.', 1);  // what the key gives as a character
  // The table belongs to the thread and outlives the test, so the saved state is put back before
  // anything else runs.
  SetKeyboardState(saved);
  // The key-down and the character together leave one comma; a second separator here would mean
  // that both had typed.
  EXPECT_EQ(WindowText(editor), L"n,");
}

// A plain colour passes through unchanged, while the marked words are looked up. Results are
// COLORREF values with blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red.
TEST(EditorSystemColors, SystemColorWordsResolve) {
  EXPECT_EQ(gvSystemColorWord(0x123456), 0x123456u);
  EXPECT_EQ(gvSystemColorWord(0x40000000u), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(gvSystemColorWord(0x8000000u | 128), 0xFF0000u);
  EXPECT_EQ(gvSystemColorWord(0x8000000u | 129), 0x0000FFu);
  EXPECT_EQ(gvSystemColorWord(0x8000000u | 200), 0xFFFFFFu);
}

// --- drop-down reports from library folders --------------------------------------------------

const char kChildSource[] =
    "junk before\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(10) name=id dbname=\"id\"))\r\ndata(\"one\")\r\n";

// Builds a small library on disk for every test: a folder named lib.kxlx with plain.srd in it, one
// report beside that folder and one in a subfolder. The last two exist so that a name leading to
// them would find a real file.
class ReportSources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << Narrow(control.error);
    instance = control.instance;
    // CreateDirectoryW makes a single level, so the outer folder comes first, and all folders must
    // exist before Write can create files in them. Failures are not reported here and would show
    // up as reports that do not load.
    CreateDirectoryW(base.c_str(), nullptr);
    CreateDirectoryW((base + L"\\lib.kxlx").c_str(), nullptr);
    CreateDirectoryW((base + L"\\lib.kxlx\\sub").c_str(), nullptr);
    Write(base + L"\\child.srd");                 // beside the folder: "..\child" would reach it
    Write(base + L"\\lib.kxlx\\sub\\inner.srd");  // below it: "sub\inner"
    // The library list names the folder's entry inside it: "<folder>\<entry>".
    const std::wstring entry = base + L"\\lib.kxlx\\reports.kxlx";
    // Room for one entry and the closing null. The reports.kxlx it names is not created on disk;
    // the folder in front of that name is what the reports are read from.
    auto** list = static_cast<wchar_t**>(gvInstanceAlloc(instance, 2 * sizeof(wchar_t*)));
    list[0] = gvInstanceStrDup(instance, entry.c_str());
    list[1] = nullptr;
    instance->libraryList = list;
    instance->libraryCount = 1;
    Write(base + L"\\lib.kxlx\\plain.srd");
  }
  // Widens each character to a wchar_t and writes the raw units, that is UTF-16 without a byte
  // order mark. This works for plain ASCII sources. Binary mode is needed, because newline
  // translation would insert single bytes and shift every unit after them.
  void Write(const std::wstring& path, const char* source = kChildSource) {
    std::wstring text;
    for (const char* p = source; *p; ++p) text += static_cast<wchar_t>(*p);
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
  }

  void TearDown() override {
    // Files go first and the inner folder before the outer, since RemoveDirectoryW removes only
    // empty folders. towns.srd is written by one test; for the others its deletion simply fails.
    for (const wchar_t* file :
         {L"\\child.srd", L"\\lib.kxlx\\sub\\inner.srd", L"\\lib.kxlx\\plain.srd", L"\\lib.kxlx\\towns.srd"})
      DeleteFileW((base + file).c_str());
    RemoveDirectoryW((base + L"\\lib.kxlx\\sub").c_str());
    RemoveDirectoryW((base + L"\\lib.kxlx").c_str());
    RemoveDirectoryW(base.c_str());
  }

  // A host whose library is the folder: its first cell's editor placed, drop-down made.
  bool EditFirstCell(GVInstance* in) {
    // The host is a different instance from the fixture's own control, so it needs a library list
    // of its own. It must be set before the editor is placed, because that is when the drop-down
    // report is loaded.
    auto** list = static_cast<wchar_t**>(gvInstanceAlloc(in, 2 * sizeof(wchar_t*)));
    list[0] = gvInstanceStrDup(in, (base + L"\\lib.kxlx\\reports.kxlx").c_str());
    list[1] = nullptr;
    in->libraryList = list;
    in->stateFlags |= GV_STATE_HAS_FOCUS;
    // Rows and columns count from 1. The editor is not placed when the cell cannot be made
    // current.
    return gvReportSetCurrentCell(in->report, 1, 1) == 0 && gvPlaceEditControl(in) == 1;
  }

  const std::wstring base = kxsupport::FreshTempPath(L"gvedit", L"sources");
  painttest::Control control{painttest::Source{}};
  GVInstance* instance = nullptr;
};

// The name is given without its extension. The source starts with a line of junk and has no
// release line, and still loads. A loaded instance belongs to the caller, who destroys it; a name
// with no file gives null.
TEST_F(ReportSources, APlainNameLoadsFromTheFolderWithAReleaseInFront) {
  EXPECT_EQ(gvLibraryListHasFolder(instance), 1);
  GVInstance* child = gvLoadReportSourceFromFolder(instance, L"plain");
  ASSERT_NE(child, nullptr);
  EXPECT_NE(child->report, nullptr);
  gvDestroyInstance(child);
  EXPECT_EQ(gvLoadReportSourceFromFolder(instance, L"missing"), nullptr);
}

TEST_F(ReportSources, NamesThatCouldLeaveTheFolderAreRefused) {
  // "..\child" and "sub\inner" lead to files that SetUp wrote, so null for them means refusal and
  // not a missing file. The rest cover forward slashes, a drive prefix, bare dots, dots inside a
  // name and the empty name.
  for (const wchar_t* name :
       {L"..\\child", L"../child", L"sub\\inner", L"sub/inner", L"c:child", L"..", L"a..b", L""}) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ(gvIsPlainReportName(name), 0);
    // The loader is called directly with the same name, so it has to refuse by itself and not rely
    // on callers asking gvIsPlainReportName first.
    EXPECT_EQ(gvLoadReportSourceFromFolder(instance, name), nullptr);
  }
  EXPECT_EQ(gvIsPlainReportName(L"plain"), 1);
}

// The dddw.name "plain" is resolved through the host's library list. Display and data column are
// both id, so the item "one" finds the child's single row and is shown as "one".
TEST_F(ReportSources, ADropDownReportComesFromTheLibraryFolder) {
  const wchar_t source[] =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
      L"table(column=(type=char(10) name=pick dbname=\"pick\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=pick dddw.name=plain "
      L"dddw.displaycolumn=id dddw.datacolumn=id dddw.allowedit=yes)\r\n"
      L"data(\"one\")\r\n";
  painttest::Control host{source, 200, 100};
  ASSERT_TRUE(host.ok()) << Narrow(host.error);
  GVInstance* in = host.instance;
  ASSERT_TRUE(EditFirstCell(in));
  const GVEditEntry* entry = gvCurrentEditEntry(in);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->dropDownInstance, nullptr);
  ASSERT_NE(entry->dropDownWindow, nullptr);
  EXPECT_EQ(ClassOf(entry->dropDownWindow), GV_WINDOW_CLASS_REPORT);
  EXPECT_EQ(WindowText(in->editWindow), L"one");
}

TEST_F(ReportSources, TypingIntoADropDownReportsStaticSelectsTheFirstMatchingRow) {
  // Written before the editor is placed, which loads it. The rows are 1 Oslo, 2 Tromso, 3 Turku, 4
  // Bergen and 5 Tampere.
  Write(base + L"\\lib.kxlx\\towns.srd",
        "gridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=char(10) name=id dbname=\"id\"))\r\n"
        "data(\"Oslo\", \"Tromso\", \"Turku\", \"Bergen\", \"Tampere\")\r\n");
  const wchar_t source[] =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
      L"table(column=(type=char(10) name=town dbname=\"town\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=town dddw.name=towns "
      L"dddw.displaycolumn=id dddw.datacolumn=id)\r\n"
      L"data(\"Oslo\")\r\n";
  painttest::Control host{source, 200, 100};
  ASSERT_TRUE(host.ok()) << Narrow(host.error);
  GVInstance* in = host.instance;
  ASSERT_TRUE(EditFirstCell(in));
  const GVEditEntry* entry = gvCurrentEditEntry(in);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->dropDownInstance, nullptr);
  HWND editor = entry->editWindow;
  // Without dddw.allowedit the column gets a static window instead of an edit, so typed characters
  // search the list and are not inserted.
  ASSERT_EQ(ClassOf(editor), GV_WINDOW_CLASS_STATIC);
  GVGridvale* child = entry->dropDownInstance->report;
  // Typed without a pause. A text that matches nothing starts again from its last
  // character; a lone character steps on to the next row it begins, wrapping round, and
  // a longer one keeps the row while it matches.
  const struct {
    wchar_t c;
    int32_t row;
    const wchar_t* shown;
  } keys[] = {{L't', 2, L"Tromso"},  {L'u', 3, L"Turku"},  {L'x', 3, L"Turku"},   {L't', 5, L"Tampere"},
              {L'a', 5, L"Tampere"}, {L'b', 4, L"Bergen"}, {L't', 5, L"Tampere"}, {L'T', 2, L"Tromso"}};
  // The keys depend on each other: "t" goes from Oslo to Tromso, "tu" to Turku, and "tux" and then
  // "x" match nothing, so the row stays. "t" passes Bergen to Tampere, "ta" keeps it, "b" wraps
  // round to Bergen, "t" returns to Tampere, and "T" wraps to Tromso, ignoring case.
  for (const auto& k : keys) {
    SCOPED_TRACE(static_cast<char>(k.c));
    SendMessageW(editor, WM_CHAR, k.c, 0);
    EXPECT_EQ(gvReportCurrentRow(child), k.row);
    EXPECT_EQ(WindowText(editor), k.shown);
  }
}

// A text column beside a button that appends a row, 200 x 60 client pixels.
const wchar_t kButtonReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo)\r\n"
    L"button(band=detail text=\"Add\" action=\"11\" x=\"100\" y=\"2\" height=\"18\" width=\"40\" name=b_add)\r\n"
    L"data(\"ann\")\r\n";

// Keeps the client size equal to the bitmap in Face, so positions in the report and in the picture
// agree.
class ButtonEditors : public Editors {
 protected:
  ButtonEditors() : Editors(kButtonReport, 200, 60) {}
  // The button's face on the first row as printed.
  std::vector<COLORREF> Face() {
    painttest::Dib dib(200, 60);
    control.Print(dib);
    std::vector<COLORREF> pixels;
    // The bounds repeat the button's place in kButtonReport: x=100 and width=40, y=2 and
    // height=18, which makes 720 pixels. If the button moves there, they must move too.
    for (int y = 2; y < 20; ++y)
      for (int x = 100; x < 140; ++x) pixels.push_back(dib.Pixel(x, y));
    return pixels;
  }
};

TEST_F(ButtonEditors, AClickInTheEditorReleasesAButtonShownPressed) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  const std::vector<COLORREF> up = Face();
  // The button goes down in the report and is drawn pushed.
  SendMessageW(control.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 10));
  ASSERT_NE(instance->pressedButton, nullptr);
  // pressedRow counts from 0, unlike the rows given to Edit, and is -1 when no button is down.
  EXPECT_EQ(instance->pressedRow, 0);
  EXPECT_NE(Face(), up);
  ASSERT_EQ(instance->editWindow, memo);
  // A click in the editor releases it at once: drawn up, and the button-up that follows
  // over the button runs no action.
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(instance->pressedButton, nullptr);
  EXPECT_EQ(instance->pressedRow, -1);
  EXPECT_EQ(Face(), up);
  SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  SendMessageW(control.window, WM_LBUTTONUP, 0, MAKELPARAM(110, 10));
  Pump();
  // The report starts with one row and the button's action would append another, so a count of 2
  // would mean that the release had still run it.
  EXPECT_EQ(instance->rowData->primary->rowCount, 1);
  // A click with no button down changes nothing else: the editor keeps its text.
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(instance->pressedButton, nullptr);
  EXPECT_EQ(WindowText(memo), L"ann");
  // Mouse-down messages can leave the capture with a window; giving it up keeps later tests from
  // having their mouse input redirected.
  ReleaseCapture();
}

// Ink-edit columns where no ink edit control can be hosted: each is edited in a plain
// edit window that keeps the column's options.
const wchar_t kInkReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\")\r\n"
    L" column=(type=char(10) name=sign dbname=\"sign\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo inkedit.limit=5 "
    L"inkedit.case=upper inkedit.autohscroll=yes)\r\n"
    L"column(band=detail id=2 x=\"82\" y=\"2\" height=\"20\" width=\"80\" name=sign inkedit.displayonly=yes)\r\n"
    L"data(\"ann\", \"pen\", \"bob\", \"ink\")\r\n";

// Uses two rows, so that a cell can be left and its column edited again in another row.
class InkEditors : public Editors {
 protected:
  InkEditors() : Editors(kInkReport, 300, 100) {}
};

TEST_F(InkEditors, InkColumnsAreEditedAsPlainEditsWithTheirOptions) {
  HWND memo = Edit(2, 1);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(ClassOf(memo), L"Edit");
  EXPECT_TRUE(IsWindowVisible(memo));
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_EQ(WindowText(memo), L"BOB");
  const LONG style = GetWindowLongW(memo, GWL_STYLE);
  EXPECT_TRUE(style & ES_UPPERCASE);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);
  EXPECT_FALSE(style & ES_READONLY);
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  ASSERT_NE(entry, nullptr);
  // The entry's code must also say plain edit, so that code choosing by style treats the window as
  // what it is.
  EXPECT_EQ(entry->editCode & GV_EDIT_STYLE_MASK, static_cast<uint32_t>(GV_EDIT_STYLE_EDIT));
  // The options carry over from the inkedit settings: six letters are cut at the limit of 5 and
  // turned to upper case.
  Retype(memo, L"quills");
  EXPECT_EQ(WindowText(memo), L"QUILL");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(2, 1), L"QUILL");

  // The display-only column shows its text and takes no typing.
  HWND sign = Edit(2, 2);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(ClassOf(sign), L"Edit");
  EXPECT_TRUE(GetWindowLongW(sign, GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(WindowText(sign), L"ink");
  // Typing leaves the text as it was, yet Type still sets the changed flag. The move to row 1
  // below is therefore made with that flag set and has to succeed, as Edit expects.
  Retype(sign, L"x");
  EXPECT_EQ(WindowText(sign), L"ink");
  EXPECT_EQ(Item(2, 2), L"ink");

  // Back on the first column the plain editor comes again.
  memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(ClassOf(memo), L"Edit");
  EXPECT_EQ(WindowText(memo), L"ANN");
}

}  // namespace
