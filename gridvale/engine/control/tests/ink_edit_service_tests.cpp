// kx_add_test: FOCUS CLIPBOARD
// Ink-edit columns edited in place in an ink edit control (a recording control here: the
// system has none): the control's window is the cell's editor and takes typing into the
// item, the column's ink settings and factoid reach the control, a second ink column
// takes over the report's one ink editor, and the factoid rule.
#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>

#include <string>
#include <utility>
#include <vector>

#include "control/edit_table.h"
#include "control/paint_cells_internal.h"
#include "control/report_ops.h"
#include "control/tests/editor_fixture.h"
#include "control/tests/paint_fixture.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/notify.h"
#include "kxsupport/utf8.h"
#include "ole/ink_edit_host.h"
#include "ole/ink_edit_service.h"
#include "rowdata/accept_text.h"

namespace {

using kxsupport::Narrow;
using painttest::ClassOf;
using painttest::Pump;

// Filled by RecordingInkEdit in call order. It is shared by the whole program, so the fixtures
// empty it in their constructors, and a test empties it again just before the step whose calls it
// wants to see alone.
std::vector<std::string> puts;
// Raised by the recording control's constructor and lowered by its destructor, which lets a test
// see when the engine gives the control up. No fixture resets it, so an expected count of 1 relies
// on earlier tests having released their controls.
int livingEdits = 0;
long inkStatus = 0;  // the recording control's recognition status
// A test that clears this has to set it back itself: of the fixtures, just TabbedInkEdit resets
// it.
bool hasRecognizer = true;

// Messages the ink edit's window received: scroll-bar requests and focus losses.
std::vector<std::pair<WPARAM, LPARAM>> scrollBars;
int focusLosses = 0;
// The system edit's own procedure, saved while the class is registered. InkTextBoxProc forwards to
// it, so it must be set before a window of that class exists.
WNDPROC editClassProc = nullptr;

// Notes the message, then lets the system edit handle it as usual. Being the class procedure, it
// sits beneath the procedure the engine puts on the window, so it sees just what the engine lets
// through. That is how a withheld focus loss shows up as a counter that stays 0.
LRESULT CALLBACK InkTextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_SHOWSCROLLBAR) scrollBars.emplace_back(wParam, lParam);
  if (message == WM_KILLFOCUS) ++focusLosses;
  return CallWindowProcW(editClassProc, window, message, wParam, lParam);
}

// The ink edit's window class: a multi-line edit that notes what it is asked.
const wchar_t* InkTextBoxClass() {
  // The static initializer runs once per process, because registering the same class name a second
  // time would fail.
  static bool registered = [] {
    WNDCLASSEXW wc{sizeof(wc)};
    // Copying the system class keeps its extra window bytes, which the edit procedure needs for
    // its own state. After that just the procedure, module and name are changed.
    GetClassInfoExW(nullptr, L"EDIT", &wc);
    editClassProc = wc.lpfnWndProc;
    wc.lpfnWndProc = InkTextBoxProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"INKTEXTBOX";
    return RegisterClassExW(&wc) != 0;
  }();
  // If registration fails the editor is still a working edit, but scrollBars and focusLosses then
  // stay empty.
  return registered ? L"INKTEXTBOX" : L"EDIT";
}

// The ink edit control: a multi-line edit window in the container stands in for its window;
// every property set is recorded as "Member value".
class RecordingInkEdit final : public CKXInkEdit {
 public:
  // The window starts as a child of the container with a placeholder size. The engine later moves
  // it: once a cell is open, the first test finds the report window as its parent.
  explicit RecordingInkEdit(HWND container) {
    window_ = CreateWindowExW(0, InkTextBoxClass(), L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, 0, 0,
                              10, 10, container, nullptr, GetModuleHandleW(nullptr), nullptr);
    ++livingEdits;
  }
  ~RecordingInkEdit() override { --livingEdits; }
  HWND get_hWnd() override { return window_; }
  // Reports a failed window creation as an error, so the host learns of it here and not from a
  // null window handle later.
  HRESULT PostCreateControlInitialization() override { return window_ ? S_OK : E_FAIL; }
  HRESULT PostCreateInitialization() override { return S_OK; }
  long get_Status() override { return inkStatus; }
  bool get_Recognizer() override { return hasRecognizer; }
  HRESULT Recognize() override {
    puts.push_back("Recognize");
    return S_OK;
  }
  // Turns the value into text by its variant type. A true VT_BOOL is VARIANT_TRUE, which is -1, so
  // locking the control is recorded as "Locked -1" and unlocking as "Locked 0". Types other than
  // string, bool and short are read as a long.
  HRESULT Put(const wchar_t* member, const VARIANT& value) override {
    std::string text;
    // A null BSTR is a valid empty string in COM, so it is recorded as the member name followed by
    // a space.
    if (value.vt == VT_BSTR) text = Narrow(value.bstrVal ? value.bstrVal : L"");
    else if (value.vt == VT_BOOL) text = std::to_string(value.boolVal);
    else if (value.vt == VT_I2) text = std::to_string(value.iVal);
    else text = std::to_string(value.lVal);
    puts.push_back(Narrow(member) + " " + text);
    return S_OK;
  }

 private:
  HWND window_ = nullptr;
};

// Nothing here deletes the new control. Its owner is the engine, which destroys it together with
// the edit table, as TheInkControlGoesWithTheReport checks.
CKXInkEdit* MakeRecordingEdit(HWND container) { return new RecordingInkEdit(container); }
// A null result tells the engine that there is no ink control, and the column then falls back to a
// plain edit.
CKXInkEdit* MakeNoEdit(HWND) { return nullptr; }
IDispatch* MakeNoPanel() { return nullptr; }

// Compares whole entries, so "Factoid a+" is not satisfied by "Factoid a+b". It says nothing about
// how often or in what order the calls came.
bool Has(const std::string& call) {
  for (const auto& p : puts)
    if (p == call) return true;
  return false;
}

// Reads at most 255 characters plus the terminator, far more than the short texts used here.
std::wstring WindowText(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

// The data runs row by row: "ann" and "pen" are row 1, "bob" and "ink" are row 2. The two columns
// differ on purpose in what they set: memo has a limit, a colour and a long factoid, while sign
// has a two-character factoid and is display-only, so the settings put on the control tell which
// column it serves.
const wchar_t kInkReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\")\r\n"
    L" column=(type=char(10) name=sign dbname=\"sign\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo inkedit.limit=5 "
    L"inkedit.factoid=\"a+b+c\" inkedit.usemouseforinput=yes inkedit.recognitiontimer=1500 ink.color=255 "
    L"ink.pentip=1)\r\n"
    L"column(band=detail id=2 x=\"82\" y=\"2\" height=\"20\" width=\"80\" name=sign inkedit.factoid=\"a+\" "
    L"inkedit.displayonly=yes)\r\n"
    L"data(\"ann\", \"pen\", \"bob\", \"ink\")\r\n";

// The maker hooks take no instance, so they would outlast the test. The destructor therefore
// removes both again.
class InkEditService : public painttest::EditorTest {
 protected:
  InkEditService() : EditorTest(kInkReport, 300, 100) {
    puts.clear();
    inkStatus = 0;
    // Must be in place before the first Edit call, since the control is made when an ink cell is
    // first opened. WithoutAnInkControlTheColumnIsAPlainEdit relies on this when it swaps the
    // maker after construction.
    kxSetInkEditMaker(MakeRecordingEdit);
    kxSetPenInputPanelMaker(MakeNoPanel);
  }
  ~InkEditService() override {
    kxSetInkEditMaker(nullptr);
    kxSetPenInputPanelMaker(nullptr);
  }
  // Types the characters as a keyboard does.
  void Retype(HWND editor, const std::wstring& text) {
    // Selecting the whole text makes the first character replace it; the characters after that are
    // appended.
    SendMessageW(editor, EM_SETSEL, 0, -1);
    for (wchar_t c : text) SendMessageW(editor, WM_CHAR, c, 1);
    // Marks the edit as changed directly, so that the accept which follows does not depend on the
    // messages having raised the flag.
    instance->stateFlags |= GV_STATE_EDIT_CHANGED;
  }
};

// Follows one ink control through its life in two cells: opened on memo with its settings, typed
// into and accepted, then taken over by sign.
TEST_F(InkEditService, AnInkColumnIsEditedInTheInkControlWithItsSettings) {
  // Edit and Item take the row first and then the column, both counted from 1, so this opens the
  // cell holding "bob".
  HWND memo = Edit(2, 1);
  ASSERT_NE(memo, nullptr);
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->inkHost, nullptr);
  EXPECT_EQ(entry->editCode & GV_EDIT_STYLE_MASK, static_cast<uint32_t>(GV_EDIT_STYLE_INKEDIT));
  EXPECT_EQ(memo, static_cast<GVAxInkEdit*>(entry->inkHost)->EditWindow());
  EXPECT_EQ(GetParent(memo), instance->window);
  // The container hosts the control but stays hidden. What the user sees is the control's own
  // window, placed directly in the report window.
  EXPECT_EQ(ClassOf(static_cast<GVAxInkEdit*>(entry->inkHost)->Window()), L"KXInkEditContainer");
  EXPECT_FALSE(IsWindowVisible(static_cast<GVAxInkEdit*>(entry->inkHost)->Window()));
  // The engine has put its own procedure on the control's window. The key, mouse and focus tests
  // further down depend on it, because they send their messages to this window.
  EXPECT_EQ(GetWindowLongPtrW(memo, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(gvInkEditCtrlWndProc));
  EXPECT_NE(GetPropW(memo, L"gvinkedit"), nullptr);
  EXPECT_TRUE(IsWindowVisible(memo));
  EXPECT_EQ(WindowText(memo), L"bob");
  EXPECT_TRUE(GetWindowLongW(memo, GWL_STYLE) & ES_MULTILINE);
  EXPECT_FALSE(GetWindowLongW(memo, GWL_STYLE) & ES_READONLY);

  // Expected values come from the column's definition: "a+b+c" is longer than two characters and
  // so arrives as "a|b|c", and usemouseforinput=yes arrives as -1. The column names no ink mode,
  // which gives InkInsertMode 0.
  for (const char* call : {"Locked 0", "RightToLeft 0", "RecognitionTimeout 1500", "Factoid a|b|c", "InkInsertMode 0",
                           "UseMouseForInput -1", "InkColor 255", "PenTip 1"}) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(Has(call));
  }

  // Typing goes through the ink editor into the item, cut to the column's limit.
  Retype(memo, L"quills");
  // Six characters were typed against a limit of 5, so the final "s" is dropped.
  EXPECT_EQ(WindowText(memo), L"quill");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(2, 1), L"quill");

  // The second ink column takes over the same ink control, locked and with its factoid.
  puts.clear();
  // Moving to another ink column reuses the window and the single edit table entry. Since puts was
  // just emptied, what it holds now was put for sign.
  HWND sign = Edit(2, 2);
  EXPECT_EQ(sign, memo);
  EXPECT_EQ(gvEditEntryCount(instance), 1);
  EXPECT_EQ(WindowText(sign), L"ink");
  // displayonly=yes has to show in two places, as the window's read-only style and as the
  // control's Locked property.
  EXPECT_TRUE(GetWindowLongW(sign, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(Has("Locked -1"));
  // This factoid has two characters, so its plus sign stays.
  EXPECT_TRUE(Has("Factoid a+"));
  // sign names no ink colour, so the red of memo must not be put again for it.
  EXPECT_FALSE(Has("InkColor 255"));
}

// Two ink columns with tab stops: the tab key moves between them.
const wchar_t kTabbedInkReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\")\r\n"
    L" column=(type=char(10) name=sign dbname=\"sign\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo tabsequence=10 "
    L"inkedit.factoid=\"a+b+c\")\r\n"
    L"column(band=detail id=2 x=\"82\" y=\"2\" height=\"20\" width=\"80\" name=sign tabsequence=20 "
    L"inkedit.factoid=\"a+\")\r\n"
    L"data(\"ann\", \"pen\", \"bob\", \"ink\")\r\n";

// Like InkEditService, but over a report with tab stops. It also restores hasRecognizer, which one
// of its tests changes.
class TabbedInkEdit : public painttest::EditorTest {
 protected:
  TabbedInkEdit() : EditorTest(kTabbedInkReport, 300, 100) {
    puts.clear();
    inkStatus = 0;
    hasRecognizer = true;
    kxSetInkEditMaker(MakeRecordingEdit);
    kxSetPenInputPanelMaker(MakeNoPanel);
  }
  ~TabbedInkEdit() override {
    kxSetInkEditMaker(nullptr);
    kxSetPenInputPanelMaker(nullptr);
  }
};

// Presses Tab three times: while recognition is running, after it with changed settings, and after
// it with unchanged settings. Just the second press may call Recognize.
TEST_F(TabbedInkEdit, LeavingTheCellWaitsForRecognitionAndRecognizesChangedSettings) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  int32_t row = -1;
  GVColumnGobRecord* column = gvcells::CurrentColumn(instance, &row);
  ASSERT_NE(column, nullptr);
  // The settings pointer is untyped in the column record. The cast is valid because memo is an
  // ink-edit column.
  auto* settings = static_cast<GVInkEditSettings*>(column->editSettings);
  ASSERT_NE(settings, nullptr);
  using Cell = std::pair<int32_t, int32_t>;
  // The tab key in the ink editor, as typed; the column's settings marked changed
  // after the editor applied them.
  const auto tab = [&](bool settingsChanged) {
    if (settingsChanged) settings->flags |= 0x10;
    // SendMessage returns after the editor has handled the key, so the position read on the next
    // line is already the final one.
    SendMessageW(memo, WM_KEYDOWN, VK_TAB, 1);
    return Cell(gvReportCurrentRow(report), gvReportCurrentColumn(report));
  };

  // Still recognizing: the cell keeps the focus and nothing more is recognized.
  inkStatus = 1;
  EXPECT_EQ(tab(true), Cell(1, 1));
  EXPECT_FALSE(Has("Recognize"));

  // Done: the changed settings are recognized first, then the cell is left.
  inkStatus = 0;
  EXPECT_EQ(tab(true), Cell(1, 2));
  EXPECT_TRUE(Has("Recognize"));

  // Settings applied and unchanged: leaving recognizes nothing.
  EXPECT_EQ(Edit(1, 1), memo);
  puts.clear();
  // The test does not set the changed mark this time. A Recognize here would mean that the mark
  // from the earlier press had survived leaving and reopening the cell.
  EXPECT_EQ(tab(false), Cell(1, 2));
  EXPECT_FALSE(Has("Recognize"));
}

// Uses the same status and changed mark that held the cell in the test before. Without a
// recognizer both are ignored, and Tab goes straight to column 2.
TEST_F(TabbedInkEdit, AControlWithoutARecognizerNeitherHoldsTheCellNorRecognizes) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  int32_t row = -1;
  auto* settings = static_cast<GVInkEditSettings*>(gvcells::CurrentColumn(instance, &row)->editSettings);
  hasRecognizer = false;
  inkStatus = 1;
  settings->flags |= 0x10;
  SendMessageW(memo, WM_KEYDOWN, VK_TAB, 1);
  EXPECT_EQ(gvReportCurrentColumn(report), 2);
  EXPECT_FALSE(Has("Recognize"));
  // Put back for the fixtures that do not reset it.
  hasRecognizer = true;
}

// Up and Down leave the row just when the caret has no further line in that direction. With
// "a\r\nb" and the caret at the start, Down stays in row 1; with the caret at the end, it goes to
// row 2.
TEST_F(TabbedInkEdit, UpOnTheFirstLineAndDownOnTheLastMoveToAnotherRow) {
  const struct {
    int32_t row;
    const wchar_t* text;
    bool caretAtEnd;
    WPARAM key;
    int32_t after;
  } cases[] = {{1, L"ann", false, VK_DOWN, 2}, {1, L"a\r\nb", false, VK_DOWN, 1}, {1, L"a\r\nb", true, VK_DOWN, 2},
               {2, L"a\r\nb", true, VK_UP, 2}, {2, L"a\r\nb", false, VK_UP, 1},   {2, L"bob", true, VK_UP, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + (c.key == VK_UP ? " up" : " down") + (c.caretAtEnd ? " at the end" : ""));
    // Opened afresh for each case, because the case before may have moved to another row.
    HWND memo = Edit(c.row, 1);
    ASSERT_NE(memo, nullptr);
    SetWindowTextW(memo, c.text);
    // The length counts the carriage return and line feed too: "a\r\nb" gives 4, which puts the
    // caret behind the "b" on the last line.
    const int caret = c.caretAtEnd ? GetWindowTextLengthW(memo) : 0;
    // Equal start and end positions place the caret without selecting anything.
    SendMessageW(memo, EM_SETSEL, caret, caret);
    SendMessageW(memo, WM_KEYDOWN, c.key, 1);
    SendMessageW(memo, WM_KEYUP, c.key, 1);
    EXPECT_EQ(gvReportCurrentRow(report), c.after);
    EXPECT_EQ(gvReportCurrentColumn(report), 1);
  }
}

// One press of Enter gives three messages. The key-down already moves to row 2, and the same
// window then shows "bob", so the carriage return that follows must be swallowed or it would land
// in the new row's text.
TEST_F(TabbedInkEdit, EnterInAOneLineCellMovesToTheNextRowWithoutANewLine) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  SendMessageW(memo, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageW(memo, WM_CHAR, L'\r', 1);
  SendMessageW(memo, WM_KEYUP, VK_RETURN, 1);
  EXPECT_EQ(gvReportCurrentRow(report), 2);
  EXPECT_EQ(gvReportCurrentColumn(report), 1);
  EXPECT_EQ(WindowText(memo), L"bob");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  // Neither row may have picked up a line break or the other row's text.
  EXPECT_EQ(Item(1, 1), L"ann");
  EXPECT_EQ(Item(2, 1), L"bob");
}

TEST_F(InkEditService, TheInkControlGoesWithTheReport) {
  ASSERT_NE(Edit(1, 1), nullptr);
  EXPECT_EQ(livingEdits, 1);
  // Destroying the edit table is enough to release the control; the test does not destroy the
  // report itself.
  gvDestroyEditTable(instance);
  EXPECT_EQ(livingEdits, 0);
}

TEST_F(InkEditService, WithoutAnInkControlTheColumnIsAPlainEdit) {
  // Replaces the fixture's maker before a cell has been opened, so no recording control is ever
  // made in this test.
  kxSetInkEditMaker(MakeNoEdit);
  HWND memo = Edit(2, 1);
  ASSERT_NE(memo, nullptr);
  // The recording control's window has the class INKTEXTBOX, so the system class name shows that a
  // different window was made.
  EXPECT_EQ(ClassOf(memo), L"Edit");
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->inkHost, nullptr);
  EXPECT_EQ(entry->editCode & GV_EDIT_STYLE_MASK, static_cast<uint32_t>(GV_EDIT_STYLE_EDIT));
  // The plain editor is a normal in-place edit showing the cell's text, and typing in
  // it reaches the item.
  EXPECT_TRUE(IsWindowVisible(memo));
  EXPECT_EQ(WindowText(memo), L"bob");
  EXPECT_FALSE(GetWindowLongW(memo, GWL_STYLE) & ES_PASSWORD);
  Retype(memo, L"pens");
  EXPECT_EQ(WindowText(memo), L"pens");
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Item(2, 1), L"pens");
  // The typed text went to row 2 alone.
  EXPECT_EQ(Item(1, 1), L"ann");
}

// Needs no report, since the rule works on the text alone. Null and empty give "DEFAULT"; "a+" has
// two characters and is kept; "a+b" has three and becomes "a|b"; "WEB" has no plus sign and passes
// unchanged.
TEST(InkFactoid, PlusSignsBecomeBarsInFactoidsOfMoreThanTwoCharacters) {
  const struct {
    const wchar_t* factoid;
    const wchar_t* passed;
  } cases[] = {{nullptr, L"DEFAULT"}, {L"", L"DEFAULT"},    {L"+", L"+"},    {L"a+", L"a+"},
               {L"a+b", L"a|b"},      {L"a+b+c", L"a|b|c"}, {L"WEB", L"WEB"}};
  for (const auto& c : cases) EXPECT_EQ(gvInkFactoidText(c.factoid), c.passed);
}

// An ink column with a limit, a colour, an alignment and a vertical scroll bar, and one
// written on with the pen (ink mode 1).
const wchar_t kRecognizingReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\")\r\n"
    L" column=(type=char(10) name=sign dbname=\"sign\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo alignment=\"2\" color=\"255\" "
    L"inkedit.limit=5 inkedit.vscrollbar=yes)\r\n"
    L"column(band=detail id=2 x=\"82\" y=\"2\" height=\"20\" width=\"80\" name=sign inkedit.inkmode=1)\r\n"
    L"data(\"ann\", \"pen\", \"bob\", \"ink\")\r\n";

// Adds to the other fixtures the means to play the control's notifications, to watch whether a
// change was reported, and to hold down Ctrl.
class RecognizingInk : public painttest::EditorTest {
 protected:
  RecognizingInk() : EditorTest(kRecognizingReport, 300, 100) {
    puts.clear();
    scrollBars.clear();
    focusLosses = 0;
    inkStatus = 0;
    kxSetInkEditMaker(MakeRecordingEdit);
    kxSetPenInputPanelMaker(MakeNoPanel);
  }
  ~RecognizingInk() override {
    kxSetInkEditMaker(nullptr);
    kxSetPenInputPanelMaker(nullptr);
    // Control and the keypad test change the thread's key state, which outlives a test. Clearing
    // it keeps a held key from leaking into the next one.
    BYTE keys[256] = {};
    SetKeyboardState(keys);
  }
  // Needs an open ink cell, because the current entry and its host are used without a check.
  HWND Container() { return static_cast<GVAxInkEdit*>(gvCurrentEditEntry(instance)->inkHost)->Window(); }
  // The ink edit tells its container of a stroke or a finished recognition.
  void Notify(HWND editor, UINT code) {
    // WM_NOTIFY carries the control's id both in wParam and in the header, so both are filled from
    // the same value. In these tests, code 2049 raises the column's busy flag and 2051 lowers it.
    NMHDR header{editor, static_cast<UINT_PTR>(GetDlgCtrlID(editor)), code};
    SendMessageW(Container(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }
  // Whether the report heard of a change since Forget.
  bool Reported() const { return (instance->stateFlags & GV_STATE_EDIT_TEXT_STALE) != 0; }
  // Without this, a flag left by an earlier change would make the next step look reported.
  void Forget() { instance->stateFlags &= ~GV_STATE_EDIT_TEXT_STALE; }
  // Sending a key message does not change the key state that GetKeyState reads, so Ctrl has to be
  // set here separately. The high bit, 0x80, means that the key is down.
  static void Control(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
};

// Replaces "bob" with recognized text under a limit of 5: "abcdefgh" is kept as "abcde" with the
// caret at 5, while "bob" again leaves the text as it was and so reports nothing.
TEST_F(RecognizingInk, RecognizedTextIsCutToTheLimitAndAnUnchangedTextIsNoChange) {
  const struct {
    const wchar_t* recognized;
    const wchar_t* kept;
    DWORD caret;
    bool reported;
  } cases[] = {{L"abcdefgh", L"abcde", 5, true}, {L"bob", L"bob", 3, false}, {L"abc", L"abc", 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.recognized));
    HWND memo = Edit(2, 1);
    ASSERT_NE(memo, nullptr);
    // The case before may have stored another text in the item, so each one starts from "bob"
    // again.
    SetWindowTextW(memo, L"bob");
    Forget();
    // The control inserts recognized text past the column's limit.
    SendMessageW(memo, EM_LIMITTEXT, 0, 0);
    // The stroke and its end come before the text. In OnlyTheUsersChangesReachTheReport a
    // replacement without them counts as the program's own and is not reported.
    Notify(memo, 2049);
    Notify(memo, 2051);
    SendMessageW(memo, EM_SETSEL, 0, -1);
    SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.recognized));
    EXPECT_EQ(WindowText(memo), c.kept);
    DWORD start = 0, end = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.caret);
    EXPECT_EQ(end, c.caret);
    EXPECT_EQ(Reported(), c.reported);
    if (c.reported) {
      EXPECT_EQ(gvReportAcceptText(report), 1);
      EXPECT_EQ(Item(2, 1), c.kept);
    }
  }
}

// The cases share one editor and build on each other's text: "ann" becomes "zz", "zzq", "zq", "yy"
// and then "y". The program's text is tried again after the backspace to show that an earlier
// keystroke does not make a later program change count as the user's.
TEST_F(RecognizingInk, OnlyTheUsersChangesReachTheReport) {
  const struct {
    const char* name;
    void (*act)(HWND editor);
    bool reported;
  } cases[] = {
      {"the program's text",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 0, -1);
         SendMessageW(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"zz"));
       },
       false},
      {"a typed character",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 2, 2);
         SendMessageW(e, WM_CHAR, L'q', 1);
       },
       true},
      {"backspace",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 2, 2);
         SendMessageW(e, WM_KEYDOWN, VK_BACK, 1);
         // The edit control deletes on the backspace character and not on the key-down, so both
         // are sent.
         SendMessageW(e, WM_CHAR, VK_BACK, 1);
         SendMessageW(e, WM_KEYUP, VK_BACK, 1);
       },
       true},
      {"the program's text again",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 0, -1);
         SendMessageW(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"yy"));
       },
       false},
      {"delete before the end",
       [](HWND e) {
         SendMessageW(e, EM_SETSEL, 0, 0);
         // Delete produces no character message; the edit control acts on the key-down itself.
         SendMessageW(e, WM_KEYDOWN, VK_DELETE, 1);
         SendMessageW(e, WM_KEYUP, VK_DELETE, 1);
       },
       true},
  };
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    puts.clear();
    scrollBars.clear();
    c.act(memo);
    EXPECT_EQ(Reported(), c.reported);
    // Every change gives the control the column's text colour, alignment and scroll bars.
    EXPECT_TRUE(Has("SelColor 255"));
    EXPECT_TRUE(Has("SelAlignment 2"));
    // Exact equality also checks that each change asks for the two bars once, vertical before
    // horizontal.
    EXPECT_EQ(scrollBars, (std::vector<std::pair<WPARAM, LPARAM>>{{SB_VERT, 1}, {SB_HORZ, 0}}));
  }
}

TEST_F(RecognizingInk, AStrokeInProgressKeepsTheFocusUntilRecognized) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  int32_t row = -1;
  auto* settings = static_cast<GVInkEditSettings*>(gvcells::CurrentColumn(instance, &row)->editSettings);
  // The busy flag is kept in the column's settings, so the test watches it there.
  Notify(memo, 2049);
  EXPECT_TRUE(settings->flags & GV_INKEDIT_INK_BUSY);
  SendMessageW(memo, WM_KILLFOCUS, 0, 0);
  // The engine's procedure swallowed the message, so it did not reach the edit beneath.
  EXPECT_EQ(focusLosses, 0);
  Notify(memo, 2051);
  EXPECT_FALSE(settings->flags & GV_INKEDIT_INK_BUSY);
  SendMessageW(memo, WM_KILLFOCUS, 0, 0);
  // Asks for at least one loss and not an exact number, because the message may reach the edit
  // more than once.
  EXPECT_GT(focusLosses, 0);
}

TEST_F(RecognizingInk, TheScrollBarsFollowTheColumnsOptions) {
  const struct {
    int column;
    LPARAM vertical;
  } cases[] = {{1, 1}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    HWND editor = Edit(1, c.column);
    ASSERT_NE(editor, nullptr);
    // On getting the focus and on a resize request.
    scrollBars.clear();
    SendMessageW(Container(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(editor), EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(editor));
    Notify(editor, 1793);
    // The first two entries answer the focus and the last two answer the resize request. Neither
    // column asks for a horizontal bar, so that one is hidden both times.
    EXPECT_EQ(scrollBars, (std::vector<std::pair<WPARAM, LPARAM>>{
                              {SB_VERT, c.vertical}, {SB_HORZ, 0}, {SB_VERT, c.vertical}, {SB_HORZ, 0}}));
  }
}

std::vector<std::pair<UINT, LPARAM>> controlMice;
WNDPROC controlProc = nullptr;
// Put in front of the report window's own procedure for the length of a test. It notes the listed
// mouse messages and passes everything on.
LRESULT CALLBACK RecordingControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_LBUTTONUP)
    controlMice.emplace_back(message, lParam);
  return CallWindowProcW(controlProc, window, message, wParam, lParam);
}

TEST_F(RecognizingInk, MouseMessagesReachTheReportInItsPixels) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  POINT origin{0, 0};
  // Gives the editor's top left corner in the report window's pixels. A point (3, 4) in the editor
  // must therefore arrive as that corner plus (3, 4).
  MapWindowPoints(memo, instance->window, &origin, 1);
  controlMice.clear();
  // Installed after the cell is open, so messages from opening it are not recorded, and removed
  // before the results are compared.
  controlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(instance->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingControlProc)));
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP}) SendMessageW(memo, message, 0, MAKELPARAM(3, 4));
  SetWindowLongPtrW(instance->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc));
  const LPARAM point = MAKELPARAM(origin.x + 3, origin.y + 4);
  EXPECT_EQ(controlMice, (std::vector<std::pair<UINT, LPARAM>>{{WM_MOUSEMOVE, point}, {WM_LBUTTONUP, point}}));
}

// Column 1 is in text mode and loses its selected "ann". Column 2 has inkmode=1, where the same
// keys must leave "pen" alone.
TEST_F(RecognizingInk, CtrlXCutsInTextModeAndChangesNothingInInkMode) {
  const struct {
    int column;
    const wchar_t* before;
    const wchar_t* after;
    bool reported;
  } cases[] = {{1, L"ann", L"", true}, {2, L"pen", L"pen", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    HWND editor = Edit(1, c.column);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(WindowText(editor), c.before);
    Forget();
    SendMessageW(editor, EM_SETSEL, 0, -1);
    // Ctrl has to be down before the key message arrives and stay down until the key-up.
    Control(true);
    SendMessageW(editor, WM_KEYDOWN, 'X', 1);
    // Ctrl+X arrives as character 24, X being the 24th letter.
    SendMessageW(editor, WM_CHAR, 24, 1);
    SendMessageW(editor, WM_KEYUP, 'X', 1);
    Control(false);
    EXPECT_EQ(WindowText(editor), c.after);
    EXPECT_EQ(Reported(), c.reported);
  }
}

// The key events the host heard: the key and the Shift and Ctrl state with it.
GVInstance* heardFrom = nullptr;
std::vector<std::pair<uint32_t, uint32_t>> heardKeys;
LRESULT CALLBACK HearKeys(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  // The event code is in the high word of wParam. The key and its modifiers are read from the
  // instance during the call.
  if (HIWORD(wParam) == GV_NOTIFY_KEYDOWN && heardFrom)
    heardKeys.emplace_back(heardFrom->eventArgs[0], heardFrom->eventArgs[1]);
  return 0;
}

TEST_F(RecognizingInk, TheHostHearsOfTheKeysTheEditorKeeps) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  heardFrom = instance;
  gvSetHostCallback(instance, HearKeys, 0);
  // This bit asks for the key events; with the mask at 0, further down, the same key goes unheard.
  instance->eventMask = 0x4;
  using Heard = std::vector<std::pair<uint32_t, uint32_t>>;
  // The host hears of keys that stay in the editor, with 2 as the modifier value for Ctrl. Keys
  // that the report itself acts on, such as Tab and Ctrl+End, are not announced this way.
  const struct {
    const char* name;
    UINT message;
    WPARAM key;
    bool ctrl;
    Heard heard;
  } cases[] = {
      {"a letter", WM_KEYDOWN, 'A', false, {{'A', 0}}},
      {"a letter with Ctrl", WM_KEYDOWN, 'A', true, {{'A', 2}}},
      {"the report's simulated key-down", 1280, 'A', false, {}},
      {"a key going up", WM_KEYUP, 'A', false, {}},
      {"Backspace", WM_KEYDOWN, VK_BACK, false, {{VK_BACK, 0}}},
      {"Delete", WM_KEYDOWN, VK_DELETE, false, {{VK_DELETE, 0}}},
      {"F4 in a column without a list", WM_KEYDOWN, VK_F4, false, {{VK_F4, 0}}},
      {"Home within the text", WM_KEYDOWN, VK_HOME, false, {{VK_HOME, 0}}},
      {"Ctrl+End, which the report takes", WM_KEYDOWN, VK_END, true, {}},
      {"Tab, which the report takes", WM_KEYDOWN, VK_TAB, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A key such as Tab may have left the cell, so it is reopened. The window stays the same
    // because the ink columns share one control.
    ASSERT_EQ(Edit(1, 1), memo);
    heardKeys.clear();
    Control(c.ctrl);
    SendMessageW(memo, c.message, c.key, 1);
    Control(false);
    EXPECT_EQ(heardKeys, c.heard);
  }
  // A read-only report still tells the host of Backspace, which changes nothing.
  ASSERT_EQ(Edit(1, 1), memo);
  SetWindowTextW(memo, L"ann");
  SendMessageW(memo, EM_SETSEL, 3, 3);
  heardKeys.clear();
  // Puts the report into its read-only state for these two messages; the bit is cleared again
  // right after them.
  instance->stateFlags |= 0x10u;
  SendMessageW(memo, WM_KEYDOWN, VK_BACK, 1);
  SendMessageW(memo, WM_CHAR, L'\b', 1);
  instance->stateFlags &= ~0x10u;
  EXPECT_EQ(heardKeys, (Heard{{VK_BACK, 0}}));
  EXPECT_EQ(WindowText(memo), L"ann");
  // Without the host's asking, it hears nothing.
  instance->eventMask = 0;
  heardKeys.clear();
  SendMessageW(memo, WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(heardKeys.empty());
  gvSetHostCallback(instance, nullptr, 0);
  heardFrom = nullptr;
}

// The system characters the host heard; it takes 'x'.
std::vector<uint16_t> heardSysChars;
// The character is waiting in the instance during the call. The host takes it by setting
// notifyAnswer to 1 and leaves it by not answering.
LRESULT CALLBACK HearSysChars(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  if (HIWORD(wParam) == GV_NOTIFY_SYSCHAR && heardFrom) {
    heardSysChars.push_back(heardFrom->pendingSysChar);
    if (heardFrom->pendingSysChar == L'x') heardFrom->notifyAnswer = 1;
  }
  return 0;
}

std::vector<UINT> controlMenus;
WNDPROC menuControlProc = nullptr;
// The report window, which shows its menu (and so answers 1) without a modal loop here.
LRESULT CALLBACK MenuControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    controlMenus.push_back(message);
    return 1;
  }
  if (message == GV_MSG_EDITOR_OBJECT || message == GV_MSG_EDITOR_CLIENT_OBJECT) controlMenus.push_back(message);
  return CallWindowProcW(menuControlProc, window, message, wParam, lParam);
}

TEST_F(RecognizingInk, TheReportTakesTheEditorsDialogKeysMenuAccessibilityAndSystemCharacters) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  // In a dialog the editor keeps every key, Tab and Enter included.
  EXPECT_EQ(SendMessageW(memo, WM_GETDLGCODE, 0, 0) & (DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS),
            DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS);
  // The context menu is the report's to show.
  controlMenus.clear();
  menuControlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(instance->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuControlProc)));
  SendMessageW(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), MAKELPARAM(5, 5));
  // An accessibility client asking the editor reaches the report too.
  SendMessageW(memo, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  SendMessageW(memo, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW));
  SetWindowLongPtrW(instance->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(menuControlProc));
  EXPECT_EQ(controlMenus, (std::vector<UINT>{WM_CONTEXTMENU, GV_MSG_EDITOR_CLIENT_OBJECT, GV_MSG_EDITOR_OBJECT}));
  // A system character goes to the host; one it takes swallows the system command that
  // follows, one it leaves does not.
  heardFrom = instance;
  heardSysChars.clear();
  gvSetHostCallback(instance, HearSysChars, 0);
  // Bit 29 of lParam marks a key pressed while Alt is down, as it is for a real system character.
  SendMessageW(memo, WM_SYSCHAR, L'q', 1 << 29);
  EXPECT_FALSE(instance->stateFlags & GV_STATE_SYSKEY_TAKEN);
  SendMessageW(memo, WM_SYSCHAR, L'x', 1 << 29);
  EXPECT_TRUE(instance->stateFlags & GV_STATE_SYSKEY_TAKEN);
  // The pending character is emptied once the host has answered, so it cannot be taken twice.
  EXPECT_EQ(instance->pendingSysChar, 0);
  EXPECT_EQ(heardSysChars, (std::vector<uint16_t>{L'q', L'x'}));
  // The swallowed command uses up the flag, so a later system command is not affected.
  SendMessageW(memo, WM_SYSCOMMAND, 0, 0);
  EXPECT_FALSE(instance->stateFlags & GV_STATE_SYSKEY_TAKEN);
  gvSetHostCallback(instance, nullptr, 0);
  heardFrom = nullptr;
}

// The key gives a key-down and then a "." character, but one separator may appear: with "," the
// result is "ann," and neither "ann.," nor "ann,.".
TEST_F(RecognizingInk, TheKeypadDecimalKeyTypesTheReportsSeparatorOnce) {
  const struct {
    wchar_t separator;
    const wchar_t* after;
  } cases[] = {{L',', L"ann,"}, {L'.', L"ann."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(std::wstring(1, c.separator)));
    HWND memo = Edit(1, 1);
    ASSERT_NE(memo, nullptr);
    SetWindowTextW(memo, L"ann");
    SendMessageW(memo, EM_SETSEL, 3, 3);
    Forget();
    instance->decimalChar = c.separator;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_DECIMAL] = 0x80;
    // The low bit is the toggle state, here Num Lock switched on.
    keys[VK_NUMLOCK] = 0x01;
    SetKeyboardState(keys);
    SendMessageW(memo, WM_KEYDOWN, VK_DECIMAL, 1);
    SendMessageW(memo, WM_CHAR, L'.', 1);  // what the key gives as a character
    keys[VK_DECIMAL] = 0;
    keys[VK_NUMLOCK] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(WindowText(memo), c.after);
    EXPECT_TRUE(Reported());
    ASSERT_EQ(gvReportAcceptText(report), 1);
    EXPECT_EQ(Item(1, 1), c.after);
  }
}

TEST_F(RecognizingInk, AClickInTheEditorReleasesAButtonShownPressed) {
  HWND memo = Edit(1, 1);
  ASSERT_NE(memo, nullptr);
  int32_t row = -1;
  // A column's record serves as the pressed button, so the test needs no real button. Row 0 is set
  // so that the reset to -1 can be seen.
  instance->pressedButton = &gvcells::CurrentColumn(instance, &row)->head;
  instance->pressedRow = 0;
  // Released as the button goes down, before the button-up reaches the report.
  SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(instance->pressedButton, nullptr);
  EXPECT_EQ(instance->pressedRow, -1);
  // An edit takes the mouse capture on button-down, and no button-up follows here to release it.
  ReleaseCapture();
}

// An ink column whose background is red on row 2 only.
const wchar_t kRowColourReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=memo dbname=\"memo\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"20\" width=\"80\" name=memo inkedit.limit=9 "
    L"background.mode=\"0\" "
    L"background.color=\"16777215~tif(getrow() = 2, 255, 16777215)\")\r\n"
    L"data(\"ann\", \"bob\", \"cat\")\r\n";

class RowColouredInk : public painttest::EditorTest {
 protected:
  RowColouredInk() : EditorTest(kRowColourReport, 300, 100) {
    puts.clear();
    kxSetInkEditMaker(MakeRecordingEdit);
    kxSetPenInputPanelMaker(MakeNoPanel);
  }
  ~RowColouredInk() override {
    kxSetInkEditMaker(nullptr);
    kxSetPenInputPanelMaker(nullptr);
  }
};

TEST_F(RowColouredInk, TheEditorTakesEachRowsBackgroundColour) {
  ASSERT_NE(Edit(1, 1), nullptr);
  // Starting from row 1, this order changes the colour at every step, from white to red and back
  // twice, so a colour left over from the row before would show.
  for (int32_t row : {2, 3, 2, 1}) {
    SCOPED_TRACE(row);
    puts.clear();
    ASSERT_NE(Edit(row, 1), nullptr);
    const COLORREF expected = row == 2 ? 255 : 16777215;
    // The entry's remembered colour and the colour put on the control must agree.
    EXPECT_EQ(gvCurrentEditEntry(instance)->backColor, expected);
    // The colour the control was given last.
    std::string last;
    // The colour may be put more than once while a cell opens; what counts is the one that stays.
    for (const auto& p : puts)
      if (p.rfind("BackColor ", 0) == 0) last = p;
    EXPECT_EQ(last, "BackColor " + std::to_string(expected));
  }
}

}  // namespace
