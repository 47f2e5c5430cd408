// kx_add_test: FOCUS
// The control's keyboard, focus and child notifications through real windows and real
// messages: mnemonics, the space bar, a typed character handed on to the cell editor,
// the focus notifications, the child colours, a drop-down list that runs past its end,
// gvtool --keys, and the rich-text host window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "control/control_create.h"
#include "control/control_keys_internal.h"
#include "control/control_object.h"
#include "control/report_ops.h"
#include "control/richtext_host.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "kxsupport/messages.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// A check box with the mnemonic F in its text, then a plain edit column; two rows.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0 units=1)\r\ndetail(height=24)\r\n"
    L"table(column=(type=char(1) name=flag dbname=\"flag\")\r\n"
    L" column=(type=char(10) name=txt dbname=\"txt\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"60\" name=flag tabsequence=10 "
    L"checkbox.text=\"&Flag\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    L"column(band=detail id=2 x=\"70\" y=\"0\" height=\"20\" width=\"80\" name=txt tabsequence=20 edit.limit=0)\r\n"
    L"data(\"Y\", \"a\", \"N\", \"b\")\r\n";

// The notification codes the host was sent, in order.
std::vector<int> g_codes;

// A code whose notification makes the host destroy its window with the control.
int g_destroyOn = 0;
// Cleared once the window is destroyed, so a later notification with the same code does not
// destroy it again. The callback and the handler share it.
HWND g_hostToDestroy = nullptr;

// The notification code is in the high word of wParam. It is recorded before the window is
// destroyed, so the notification that ends the control is counted too.
LRESULT CALLBACK HostCallback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  g_codes.push_back(HIWORD(wParam));
  if (g_destroyOn && HIWORD(wParam) == g_destroyOn && g_hostToDestroy) {
    DestroyWindow(g_hostToDestroy);
    g_hostToDestroy = nullptr;
  }
  return 0;
}

// The same host as a handler, which takes the notifications with no message.
int32_t CALLBACK HostHandler(HWND, int32_t code, void*, uint32_t) {
  // The code arrives as a plain argument here, but goes into the same list as the callback's, so
  // Count works for either kind of host.
  g_codes.push_back(code);
  if (g_destroyOn && code == g_destroyOn && g_hostToDestroy) {
    DestroyWindow(g_hostToDestroy);
    g_hostToDestroy = nullptr;
  }
  return 0;
}

// A control window over kReport (or another source) with its first cell current, whose
// host records the notifications it is sent.
class Keys : public ::testing::Test {
 protected:
  // Builds the module, the instance, the host window and the control in that order, each resting
  // on the one before. A failed ASSERT leaves only this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void Open(const wchar_t* source = kReport, bool firstCell = true) {
    painttest::EnsureModule();
    g_codes.clear();
    // Switched off for each new control, so a test must set g_destroyOn after Open, not before.
    g_destroyOn = 0;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source, error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << static_cast<int>(error[0]);
    host = painttest::MakeTopLevel(300, 200);
    window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host, nullptr, nullptr, instance);
    ASSERT_NE(window, nullptr);
    // Set once the control exists, so notifications sent while it was created are not recorded.
    // Those from activating the host and pumping messages can be, so g_codes need not be empty
    // when Open returns.
    gvSetHostCallback(instance, HostCallback, 0);
    SetForegroundWindow(host);
    kxsupport::PumpMessages();
    // A report without data has no cell to make current, so the call is left out for it as well as
    // for callers that pass false.
    if (firstCell && gvReportRowCount(instance->report) > 0) {
      ASSERT_EQ(gvReportSetCurrentCell(instance->report, 1, 1), 0);
    }
  }
  // Destroying the host takes the control, its child window, with it. The checks cover a test that
  // already destroyed the host or failed before making one.
  void TearDown() override {
    if (host && IsWindow(host)) DestroyWindow(host);
  }
  std::wstring Item(int32_t row, int32_t column) {
    // Zeroed first, so if the call writes nothing the test compares with an empty string and not
    // with stray characters.
    wchar_t text[32] = {};
    int32_t length = 32;
    gvGetItemString(instance->report, row, column, 0, 0, text, &length);
    return text;
  }
  int Count(int code) const {
    int n = 0;
    for (int c : g_codes) n += c == code;
    return n;
  }

  GVInstance* instance = nullptr;
  HWND host = nullptr;
  HWND window = nullptr;
};

// A doubled ampersand is a literal one and marks nothing. In "a&&b&c" the pair is passed over and
// the single one marks c; in "&a&b" the later mark replaces the earlier, so b is found and a is
// not. An ampersand at the end marks no letter, and a zero character matches nothing.
TEST(Mnemonic, LastSingleAmpersandCountsWithoutCase) {
  struct Case {
    const wchar_t* text;
    wchar_t c;
    int found;
  } cases[] = {
      {L"&Flag", L'f', 1},  {L"&Flag", L'F', 1}, {L"F&lag", L'l', 1}, {L"&&Flag", L'f', 0},
      {L"a&&b&c", L'c', 1}, {L"&a&b", L'a', 0},  {L"&a&b", L'b', 1},  {L"Flag&", L'g', 0},
      {L"", L'a', 0},       {nullptr, L'a', 0},  {L"&x", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gvFindMnemonic(c.text, c.c), c.found) << (c.text ? c.text : L"null");
}

TEST_F(Keys, AltMnemonicTogglesCheckBoxOnceAndSwallowsTheSysCommand) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Bit 29 of lParam is the context code Windows sets while Alt is down. The answer 1 says that
  // the control took the character.
  EXPECT_EQ(SendMessageW(window, WM_SYSCHAR, L'f', 1 << 29), 1);
  EXPECT_EQ(Item(1, 1), L"N");
  // The flag carries the result from one message to the next: WM_SYSCHAR sets it when a mnemonic
  // was taken, and the WM_SYSCOMMAND that follows clears it and stops there. Without it the same
  // key would go on to the window menu.
  EXPECT_TRUE(instance->stateFlags & GV_STATE_SYSKEY_TAKEN);
  EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L'f'), 0);
  EXPECT_FALSE(instance->stateFlags & GV_STATE_SYSKEY_TAKEN);
  // A character no object takes goes to the host as 2322.
  EXPECT_EQ(SendMessageW(window, WM_SYSCHAR, L'q', 1 << 29), 0);
  // Exactly one: the q was passed to the host, and the f that the check box took earlier was not.
  EXPECT_EQ(Count(GV_NOTIFY_SYSCHAR), 1);
  EXPECT_EQ(Item(1, 1), L"N");
}

// Row 1 starts as Y, the checkbox.on value, so the first space writes N and the second brings Y
// back.
TEST_F(Keys, SpaceTogglesTheCurrentCheckBox) {
  ASSERT_NO_FATAL_FAILURE(Open());
  SendMessageW(window, WM_CHAR, L' ', 1);
  EXPECT_EQ(Item(1, 1), L"N");
  SendMessageW(window, WM_CHAR, L' ', 1);
  EXPECT_EQ(Item(1, 1), L"Y");
}

// The report has one column, so each quoted value in rows is a row of its own: "A" gives one row,
// and "A", "A" gives two.
std::wstring RadioReport(const wchar_t* rows) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0 units=1)\r\ndetail(height=60)\r\n"
             L"table(column=(type=char(1) name=pick dbname=\"pick\" values=\"A~tA/B~tB/C~tC/\"))\r\n"
             L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"60\" width=\"100\" name=pick "
             L"tabsequence=10 radiobuttons.columns=1)\r\ndata(") +
         rows + L")\r\n";
}

// With one row Up and Down have no other row to go to, so they step the options as Left and Right
// do: Right and Down lead from A over B to C, and Up and Left lead back to A.
TEST_F(Keys, ArrowsStepRadioButtonsUpAndDownOnlyOnAOneRowReport) {
  const std::wstring one = RadioReport(L"\"A\"");
  ASSERT_NO_FATAL_FAILURE(Open(one.c_str()));
  SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_EQ(Item(1, 1), L"B");
  SendMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Item(1, 1), L"C");
  SendMessageW(window, WM_KEYDOWN, VK_UP, 1);
  SendMessageW(window, WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_EQ(Item(1, 1), L"A");
  // Open overwrites host and TearDown destroys only the last one, so the first window must go
  // here. The null keeps TearDown from using the old handle if the second Open fails early.
  DestroyWindow(host);
  host = nullptr;
  // On two rows Down navigates (the options stay); Right steps the current row's.
  const std::wstring two = RadioReport(L"\"A\", \"A\"");
  ASSERT_NO_FATAL_FAILURE(Open(two.c_str()));
  SendMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(Item(1, 1) + Item(2, 1), L"AA");
  SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 1);
  // The test does not assume which row is current after Down. The rows are 1 and 2, so 3 - current
  // is the other one, which must keep its A.
  const int32_t current = gvReportCurrentRow(instance->report);
  EXPECT_EQ(Item(current, 1), L"B");
  EXPECT_EQ(Item(3 - current, 1), L"A");
}

// The messages a stand-in editor window saw.
std::vector<UINT> g_editorMessages;
// The edit control's own window procedure, kept when the window is subclassed. RecordingEdit
// passes each message on to it, so the editor still inserts the typed text.
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK RecordingEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Message and wParam are stored as two entries in turn, so three messages make a list of six.
  if (message == WM_USER + 256 || message == WM_CHAR || message == WM_KEYUP) {
    g_editorMessages.push_back(message);
    g_editorMessages.push_back(static_cast<UINT>(wParam));
  }
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

TEST_F(Keys, TypedCharacterIsHandedToTheEditorAsSimulatedKeyDownCharAndKeyUp) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Column 2 is the plain edit column. Column 1, which Open made current, is a check box and would
  // take keys itself.
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, 1, 2), 0);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 70, 0, 80, 20, window,
                              reinterpret_cast<HMENU>(10), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  g_editorMessages.clear();
  g_editProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingEdit)));
  instance->editWindow = edit;
  EXPECT_EQ(SendMessageW(window, WM_CHAR, L'x', 1), 1);
  // The key down and key up carry the virtual key, which for a letter is its capital, X. Only
  // WM_CHAR between them carries the character as typed, x.
  const std::vector<UINT> expected = {WM_USER + 256, L'X', WM_CHAR, L'x', WM_KEYUP, L'X'};
  EXPECT_EQ(g_editorMessages, expected);
  wchar_t text[8] = {};
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"x");
  // Cleared before the window is destroyed, so the instance does not keep the handle of a dead
  // window.
  instance->editWindow = nullptr;
  DestroyWindow(edit);
}

// The keys the host heard of, with the Shift and Ctrl state it was given for each.
GVInstance* g_heardFrom = nullptr;
std::vector<std::pair<uint32_t, uint32_t>> g_heardKeys;
// The message itself brings only the code; the key and its modifiers are in the instance's
// eventArgs. They must be read during the call, since gvNotify has reset the first argument to 0
// by the time it returns.
LRESULT CALLBACK HearKeys(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == GV_NOTIFY_KEYDOWN && g_heardFrom)
    g_heardKeys.emplace_back(g_heardFrom->eventArgs[0], g_heardFrom->eventArgs[1]);
  return 0;
}

TEST_F(Keys, ShiftAndCtrlReachTheHostAndTheMoveOfEveryKey) {
  ASSERT_NO_FATAL_FAILURE(Open());
  gvSetHostCallback(instance, HearKeys, 0);
  g_heardFrom = instance;
  instance->eventMask |= 0x40000u | 0x4u;  // keys of the control and of its editor
  BYTE saved[256] = {};
  GetKeyboardState(saved);
  using Heard = std::vector<std::pair<uint32_t, uint32_t>>;
  // The second number of each heard pair is 1 for Shift plus 2 for Ctrl, so both give 3. Every
  // case starts at row 1, column 2, the last cell of its row: Tab therefore goes to row 2, column
  // 1, and Shift+Tab to row 1, column 1. Ctrl+Tab moves as Tab does but reports 2.
  const struct {
    const char* name;
    bool toEditor;  // typed into the editor, else into the control
    WPARAM key;
    bool shift, ctrl;
    int32_t rowAfter, columnAfter;
    Heard heard;
  } cases[] = {
      {"a letter", true, 'A', false, false, 1, 2, {{'A', 0}}},
      {"a letter with Shift", true, 'A', true, false, 1, 2, {{'A', 1}}},
      {"a letter with Ctrl", true, 'A', false, true, 1, 2, {{'A', 2}}},
      {"a letter with both", true, 'A', true, true, 1, 2, {{'A', 3}}},
      {"Tab in the editor goes on to the next row's first cell", true, VK_TAB, false, false, 2, 1, {{VK_TAB, 0}}},
      {"Shift+Tab in the editor goes back within the row", true, VK_TAB, true, false, 1, 1, {{VK_TAB, 1}}},
      {"Tab in the control", false, VK_TAB, false, false, 2, 1, {{VK_TAB, 0}}},
      {"Shift+Tab in the control", false, VK_TAB, true, false, 1, 1, {{VK_TAB, 1}}},
      {"Ctrl+Tab in the control", false, VK_TAB, false, true, 2, 1, {{VK_TAB, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have moved the current cell, so each one is set back to the same start.
    ASSERT_EQ(gvReportSetCurrentCell(instance->report, 1, 2), 0);
    SetFocus(window);
    UpdateWindow(window);
    kxsupport::PumpMessages();
    HWND target = window;
    if (c.toEditor) {
      // Asked for after the focus, the paint and the pending messages were handled, and in each
      // case anew, since the current cell has moved in between.
      target = gvReportEditControlWindow(instance->report);
      ASSERT_NE(target, nullptr);
    }
    BYTE keys[256];
    memcpy(keys, saved, sizeof(keys));
    // 0x80 is the bit that marks a key as down. Alt is cleared too, so a key really held at the
    // keyboard cannot turn the case into another one.
    keys[VK_SHIFT] = c.shift ? 0x80 : 0;
    keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    g_heardKeys.clear();
    // SendMessageW returns after the key is handled, so the simulated state covers all of the
    // handling and can be put back at once.
    SendMessageW(target, WM_KEYDOWN, c.key, 1);
    SetKeyboardState(saved);
    EXPECT_EQ(g_heardKeys, c.heard);
    EXPECT_EQ(gvReportCurrentRow(instance->report), c.rowAfter);
    EXPECT_EQ(gvReportCurrentColumn(instance->report), c.columnAfter);
  }
  // From here HearKeys ignores keys, so it cannot read the instance while the fixture takes the
  // control down.
  g_heardFrom = nullptr;
}

TEST_F(Keys, FocusNotificationsComeOnceAndNotForTheControlsOwnChildren) {
  ASSERT_NO_FATAL_FAILURE(Open());
  HWND child = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window,
                               reinterpret_cast<HMENU>(11), GetModuleHandleW(nullptr), nullptr);
  // A child of the host and not of the control, so moving the focus here really takes it away from
  // the control.
  HWND other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 250, 10, 10, host, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SetFocus(other);
  g_codes.clear();
  SetFocus(window);
  EXPECT_EQ(Count(GV_NOTIFY_FOCUS_GOT), 1);
  EXPECT_TRUE(instance->stateFlags & GV_STATE_HAS_FOCUS);
  SetFocus(child);  // into the control's own child: the control keeps its focus state
  EXPECT_EQ(Count(GV_NOTIFY_FOCUS_LOST), 0);
  SetFocus(window);
  // Coming back from the control's own child is not a new focus: the count stays at the one from
  // before.
  EXPECT_EQ(Count(GV_NOTIFY_FOCUS_GOT), 1);
  SetFocus(other);
  EXPECT_EQ(Count(GV_NOTIFY_FOCUS_LOST), 1);
  EXPECT_FALSE(instance->stateFlags & GV_STATE_HAS_FOCUS);
  // A host that does not ask for them gets neither.
  instance->eventMask &= ~0x20000u;
  instance->eventMask2 &= ~0x40000000u;
  g_codes.clear();
  SetFocus(window);
  SetFocus(other);
  EXPECT_EQ(Count(GV_NOTIFY_FOCUS_GOT) + Count(GV_NOTIFY_FOCUS_LOST), 0);
}

TEST_F(Keys, ChildColoursGiveTheSplitBrushAndTheEditorsColours) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The split view's splitter static, as the own scroll bars make it.
  HWND split = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_BLACKRECT, 0, 0, 4, 4, window,
                               reinterpret_cast<HMENU>(4), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(split, nullptr);
  // The control knows the splitter by its handle in this slot, so the static must be entered
  // before the colour message is sent.
  instance->ownScrollBars[2] = split;
  HDC dc = GetDC(window);
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(split)));
  EXPECT_NE(brush, nullptr);
  // The brush is the module's shared one, so the test compares it and does not delete it.
  EXPECT_EQ(brush, gvModule().scrollBarBrush);
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_SCROLLBAR));
  // The current cell's editor: its column's colours on a brush of the control's.
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, 1, 2), 0);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 4, 4, window, reinterpret_cast<HMENU>(10),
                              GetModuleHandleW(nullptr), nullptr);
  instance->editWindow = edit;
  const auto editBrush = reinterpret_cast<HBRUSH>(
      SendMessageW(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
  EXPECT_NE(editBrush, nullptr);
  EXPECT_NE(editBrush, brush);
  LOGBRUSH described = {};
  ASSERT_EQ(GetObjectW(editBrush, sizeof(described), &described), static_cast<int>(sizeof(described)));
  // The brush must have the same colour as the text background set in the DC, or the text would
  // stand on a differently coloured patch inside the editor.
  EXPECT_EQ(described.lbColor, GetBkColor(dc));
  // The window stays the same and only its role ends, so the different answer below comes from
  // editWindow and not from the window's class or id.
  instance->editWindow = nullptr;
  // Any other child gets the default answer.
  const LRESULT other =
      SendMessageW(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
  EXPECT_NE(reinterpret_cast<HBRUSH>(other), editBrush);
  ReleaseDC(window, dc);
  DestroyWindow(edit);
}

// The report has no data, so Open sets no current cell.
TEST_F(Keys, ListRunPastItsEndRaises2358Not2304) {
  ASSERT_NO_FATAL_FAILURE(
      Open(L"release 17;\r\ngridvale(processing=0 units=1)\r\ndetail(height=24)\r\n"
           L"table(column=(type=char(10) name=txt dbname=\"txt\"))\r\n"
           L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"80\" name=txt "
           L"tabsequence=10 edit.limit=0)\r\n"));
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD, 0, 0, 40, 40, window, reinterpret_cast<HMENU>(10),
                              GetModuleHandleW(nullptr), nullptr);
  g_codes.clear();
  // WM_COMMAND carries the child's id in the low word and its code in the high word. Both codes,
  // 2307 and 2306, must reach the host as the one list notification, which makes two in all.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(10, 2307), reinterpret_cast<LPARAM>(list));
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(10, 2306), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Count(GV_NOTIFY_LIST_SCROLLED_PAST), 2);
  EXPECT_EQ(Count(2304), 0);
  // Children below id 10 are not the control's editors or lists.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(3, 2307), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Count(GV_NOTIFY_LIST_SCROLLED_PAST), 2);
  DestroyWindow(list);
}

// The edit sends EN_CHANGE both for a user's change and for text set by the program, so the
// control needs a state bit to tell them apart. The first text is reported; the second, set while
// 0x80000 is on, is not, and the count stays at 1.
TEST_F(Keys, EditorChangeRaises2316WithTheTextUnlessTheEngineSetsIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, 2, 2), 0);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 4, 4, window, reinterpret_cast<HMENU>(10),
                              GetModuleHandleW(nullptr), nullptr);
  instance->editWindow = edit;
  g_codes.clear();
  SetWindowTextW(edit, L"new");  // the edit tells its parent: EN_CHANGE
  EXPECT_EQ(Count(GV_NOTIFY_EDIT_CHANGED), 1);
  EXPECT_TRUE(instance->stateFlags & GV_STATE_EDIT_TEXT_STALE);
  instance->stateFlags |= 0x80000;  // the engine puts a text in
  SetWindowTextW(edit, L"newer");
  // The bit must come off again after the text is set, or later changes by the user would go
  // unreported.
  instance->stateFlags &= ~0x80000u;
  EXPECT_EQ(Count(GV_NOTIFY_EDIT_CHANGED), 1);
  instance->editWindow = nullptr;
  DestroyWindow(edit);
}

// A host that moves the editor's caret when it hears of an edit (-1: leaves it).
HWND g_caretEditor = nullptr;
int g_caretTo = -1;
int g_editsHeard = 0;
// Runs inside the editor's handling of the character, so the caret moves before the control is
// done with the key. Equal start and end in EM_SETSEL place the caret without selecting anything.
LRESULT CALLBACK MoveCaretOnEdit(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) != GV_NOTIFY_EDIT_CHANGED) return 0;
  ++g_editsHeard;
  if (g_caretEditor && g_caretTo >= 0) SendMessageW(g_caretEditor, EM_SETSEL, g_caretTo, g_caretTo);
  return 0;
}

// With the caret at 1 in "ab", typing x gives "axb" and the caret belongs at 2. The control has to
// put it there after the host was told, since the host may have moved it in the meantime.
TEST_F(Keys, TheCaretStaysAfterTheTypedCharacterWhateverTheHostDidWithIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  gvSetHostCallback(instance, MoveCaretOnEdit, 0);
  instance->eventMask |= 0x40000000u;  // the host hears of edits
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, 1, 2), 0);
  SetFocus(window);
  UpdateWindow(window);
  kxsupport::PumpMessages();
  HWND editor = gvReportEditControlWindow(instance->report);
  ASSERT_NE(editor, nullptr);
  g_caretEditor = editor;
  const struct {
    const char* name;
    int caretTo;
  } cases[] = {{"the host leaves the caret", -1}, {"the host moves it to the start", 0}, {"and to the end", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextW(editor, L"ab");
    SendMessageW(editor, EM_SETSEL, 1, 1);
    // Set after the text and the caret are in place: SetWindowTextW is a change too, so it could
    // move the caret early and be counted as an edit.
    g_caretTo = c.caretTo;
    g_editsHeard = 0;
    SendMessageW(editor, WM_CHAR, L'x', 1);
    // Switched off before the checks, so nothing the host hears later moves the caret being read.
    g_caretTo = -1;
    EXPECT_EQ(g_editsHeard, 1);
    wchar_t text[8] = {};
    GetWindowTextW(editor, text, 8);
    EXPECT_STREQ(text, L"axb");
    DWORD start = 0, end = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
  }
  // The editor goes with the control in TearDown, so the callback must not keep its handle.
  g_caretEditor = nullptr;
}

// The host destroys the control while the control is still handling the key, so nothing after the
// notification may use the window or the instance. Enter is tested as a key down and Space as a
// character, each on a control of its own.
TEST_F(Keys, AHostThatDestroysTheControlDuringAKeyEndsTheKeyCleanly) {
  struct Case {
    int code;
    UINT message;
    WPARAM wParam;
  } cases[] = {{GV_NOTIFY_ENTER, WM_KEYDOWN, VK_RETURN}, {GV_NOTIFY_CLICKED, WM_CHAR, L' '}};
  for (const Case& c : cases) {
    // A report without a current column: Space is a click on the report.
    ASSERT_NO_FATAL_FAILURE(
        Open(L"release 17;\r\ngridvale(processing=0 units=1)\r\ndetail(height=24)\r\n"
             L"table(column=(type=char(10) name=txt dbname=\"txt\"))\r\ndata(\"a\")\r\n",
             false));
    // Open resets this code, so it is set after the control is made and just before the key is
    // sent.
    g_destroyOn = c.code;
    g_hostToDestroy = host;
    SendMessageW(window, c.message, c.wParam, 1);
    EXPECT_FALSE(IsWindow(window)) << c.code;
    // One notification and no more: the key's handling stops where the host destroyed the window.
    EXPECT_EQ(Count(c.code), 1) << c.code;
    // The window is gone already, and Windows may give its handle to a new one, so TearDown must
    // not see it.
    host = nullptr;
  }
}

// A row's notification to the control's host, once after another as a retrieve sends them:
// each returns, until the host destroys its window with the control, which the sender
// hears as -1; the same holds when the registry last answered for another instance, and
// for a host's handler as for its callback.
TEST_F(Keys, ARowNotificationHearsTheHostDestroyTheControl) {
  // Runs 0 and 1 use the callback, 2 and 3 the handler; the odd runs ask the registry about
  // another instance last.
  for (const int run : {0, 1, 2, 3}) {
    const bool otherAskedLast = run % 2 == 1;
    ASSERT_NO_FATAL_FAILURE(Open());
    // Open has already set the callback. The count of 4 below also shows that a host with both is
    // told once and not twice.
    if (run >= 2) gvSetHostHandler(instance, HostHandler, 0);
    for (int row = 1; row <= 3; ++row) {
      instance->eventArgs[0] = static_cast<uint32_t>(row);
      EXPECT_EQ(gvNotify(instance, GV_NOTIFY_ROW_FETCHED), 0) << row;
      // The argument set above is back to 0 after the call, so a sender has to fill it in again
      // for each row.
      EXPECT_EQ(instance->eventArgs[0], 0u) << row;
    }
    GVInstance* other = nullptr;
    if (otherAskedLast) {
      wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
      other = gvCompile(kReport, error, nullptr, nullptr);
      ASSERT_NE(other, nullptr);
      // The question is asked for its effect as much as for its answer: it makes the other
      // instance the last one the registry was asked about, just before the control is destroyed.
      ASSERT_EQ(gvIsKnownInstance(other), 1);
    } else {
      ASSERT_EQ(gvIsKnownInstance(instance), 1);
    }
    g_destroyOn = GV_NOTIFY_ROW_FETCHED;
    g_hostToDestroy = host;
    EXPECT_EQ(gvNotify(instance, GV_NOTIFY_ROW_FETCHED), -1) << run;
    EXPECT_FALSE(IsWindow(window));
    // Three rows that returned normally and the one that destroyed the control.
    EXPECT_EQ(Count(GV_NOTIFY_ROW_FETCHED), 4);
    // This instance has no window to take it along, so it is destroyed by hand.
    if (other) gvDestroyInstance(other);
    host = nullptr;
    instance = nullptr;
  }
}

// --- the rich-text host --------------------------------------------------------------------

TEST(RichTextHost, TheWindowGetsNoScrollBarsAndItsRecordCarriesThem) {
  painttest::EnsureModule();
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(
      L"release 17;\r\ngridvale(processing=7 richtext.wordwrap=yes)\r\ndetail(text=\"body\")\r\n"
      L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n",
      error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr) << static_cast<int>(error[0]);
  HWND parent = painttest::MakeTopLevel(200, 100);
  // The scroll bar styles are asked for here but must not reach the window. They go into the
  // create record instead, as 1 in the two scroll fields.
  HWND window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 100, parent,
                                nullptr, nullptr, instance);
  ASSERT_NE(window, nullptr);
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  EXPECT_STREQ(name, L"KXRICHTEXTGV");
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  const GVRichTextCreateRecord* record = gvRichTextCreateRecordOf(window);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->fields[GV_RTC_HSCROLL], 1);
  EXPECT_EQ(record->fields[GV_RTC_VSCROLL], 1);
  EXPECT_EQ(record->fields[GV_RTC_FLAGS_FIRST], 1);  // word wrap
  EXPECT_EQ(record->fields[GV_RTC_ALWAYS_ONE], 1);
  EXPECT_NE(record->controlParams, nullptr);
  // Goes round the whole chain: from the window to its instance, from there to the control object,
  // and back to the same window.
  EXPECT_EQ(gvInstanceFromWindow(window), instance);
  GVGridvaleCtrl* control = nullptr;
  EXPECT_EQ(gvControlOfInstance(instance, &control), 1);
  EXPECT_EQ(control->Window(), window);
  // The instance goes with the window.
  DestroyWindow(parent);
  EXPECT_EQ(gvIsKnownInstance(instance), 0);
}

TEST(RichTextHost, ADataOnlyControlWithoutParentIsAChildOfTheDesktop) {
  painttest::EnsureModule();
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(
      L"release 17;\r\ngridvale(processing=7)\r\ndetail(text=\"body\")\r\n"
      L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n",
      error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr);
  // The setting outlives this test, so the old value is kept and put back right after the one
  // creation that needs it.
  const int previous = gvSetWindowCreation(1);
  // Windows refuses a WS_CHILD window without a parent, so the control has to supply the desktop
  // itself when the data-only style comes with a null parent.
  HWND window =
      gvCreateControl(nullptr, L"", WS_CHILD | GV_STYLE_DATA_ONLY, 0, 0, 10, 10, nullptr, nullptr, nullptr, instance);
  gvSetWindowCreation(previous);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), GetDesktopWindow());
  // There is no host window here to take the control with it, so the test destroys it directly.
  DestroyWindow(window);
  EXPECT_EQ(gvIsKnownInstance(instance), 0);
}

// --- gvtool --keys ---------------------------------------------------------------------------

TEST(ToolKeys, TypesKeysIntoTheControlAndPrintsNothing) {
  // In the control window (made by --send, which prints the row count), --accept makes
  // the check box the current cell; Space toggles it, and Alt+F, its mnemonic, toggles
  // it back.
  const auto run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {L"-", L"--send", L"1320", L"--accept", L"1", L"flag", L"Y", L"--keys", L" ", L"-d", L"evaluate('flag', 1)",
       L"--keys", L"{A-f}", L"-d", L"evaluate('flag', 1)", L"--keys", L"{NOPE}"},
      kxsupport::Narrow(kReport));
  EXPECT_EQ(run.exitCode, 0u);
  // 2 is the row count from --send and 1 the answer of --accept. N follows the space and Y follows
  // Alt+F. The unknown key is reported in the output, yet the exit code stays 0.
  EXPECT_EQ(run.out, "2\n1\nN\nY\nno such key: {NOPE}\n");
}

}  // namespace
