// kx_add_test: FOCUS
// The report control window: its procedure, its message switch and the control object,
// driven through SendMessageW to real windows.
#include <gtest/gtest.h>

#include <string>

#include "control/control_create.h"
#include "control/control_object.h"
#include "control/report_ops.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "gvnetengine/gvnetengine.h"
#include "files/reportfile/loaders.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_lib.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// Compiles a small report, shows it in a real child window and checks the answers and state that
// messages and direct control calls produce. Each test gets a fresh frame, instance and control
// from the fixture, and tests that need another window style destroy the first window and open a
// new one. Window, instance and control object belong together: once the window is destroyed, the
// control lookup and the live check both answer 0. The literals in the tests depend on this
// source, such as two detail columns at tab positions 10 and 20 and a header text at 30.
const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=title dbname=\"title\")"
    L" retrieve=\"select id, title from t\")\r\n"
    L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" tabsequence=10 name=id)\r\n"
    L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"120\" tabsequence=20 name=title)\r\n"
    L"text(band=header text=\"Title\" x=\"70\" y=\"2\" height=\"16\" width=\"120\" tabsequence=30 name=t_title)\r\n";

// A compiled report shown in a visible control window, a child of a top-level window.
class ControlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gvModuleInit(GetModuleHandleW(nullptr));
    WNDCLASSW frameClass = {};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = L"control_window_tests";
    // The result is not checked: the class is never unregistered, so when several tests run in one
    // process the later calls fail and CreateWindowExW uses the first registration.
    RegisterClassW(&frameClass);
    frame = CreateWindowExW(0, frameClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                            nullptr, frameClass.hInstance, nullptr);
    ASSERT_NE(frame, nullptr);
    window = Open(WS_CHILD | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // Destroying the frame also destroys the control, whether it was opened as a child or as an
    // owned popup. This comes before gvModuleTerm so that no control window outlives the module's
    // set-up.
    if (frame) DestroyWindow(frame);
    gvModuleTerm();
  }
  // Compiles kSource anew and replaces the fixture's instance, so pointers taken from the previous
  // one no longer match it. The caller stores the returned window itself. A null result means that
  // compiling or creating the window failed; the 400 by 300 size is relied on by the client area
  // test.
  HWND Open(uint32_t style) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(kSource, error, nullptr, nullptr);
    if (!instance) return nullptr;
    return gvCreateControl(nullptr, L"", style, 0, 0, 400, 300, frame, nullptr, nullptr, instance);
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(window, message, wParam, lParam);
  }
  GVGobRecord* Gob(const wchar_t* name) { return instance->report->FindObjectByName(name); }

  HWND frame = nullptr;
  HWND window = nullptr;
  GVInstance* instance = nullptr;
};

TEST_F(ControlWindow, TheWindowHasItsControlObjectUntilItIsDestroyed) {
  GVGridvaleCtrl* control = nullptr;
  ASSERT_EQ(gvControlOfWindow(window, &control), 1);
  EXPECT_EQ(control, instance->control);
  EXPECT_EQ(control->Window(), window);
  EXPECT_EQ(control->Report(), instance->report);
  // -1 stands for no current tab object; tab indexes count from 0.
  EXPECT_EQ(control->CurrentTab(), -1);
  EXPECT_EQ(control->Dispatch(GV_MSG_INSERT_ROW, 0, 0), 1);
  EXPECT_EQ(control->Dispatch(GV_MSG_ROW_COUNT, 0, 0), 1);
  DestroyWindow(window);
  EXPECT_EQ(gvControlOfWindow(window, &control), 0);
  // After DestroyWindow the instance pointer is stale. The test passes it on as a value to ask
  // about and does not read through it.
  EXPECT_EQ(gvIsLiveInstance(instance, window), 0);
}

TEST_F(ControlWindow, PrivateMessagesAnswerTheirOperations) {
  // An insert answers with the number of the new row, counted from 1, so the second one gives 2.
  ASSERT_EQ(Send(GV_MSG_INSERT_ROW, 0, 0), 1);
  ASSERT_EQ(Send(GV_MSG_INSERT_ROW, 0, 0), 2);
  // The cases run in order against one control, so each depends on those before it. Message 1337
  // answers 0 for row 1, then 1 once 1333 has selected it; the refused style 9 gives -5, and the
  // accepted style 2 is what 1343 reads back; deleting row 2 lowers the row count from 2 to 1.
  // Moving or inserting a case can change later answers.
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
  } cases[] = {
      {GV_MSG_ROW_COUNT, 0, 0, 2},
      {1321, 0, 0, 0},  // deleted rows
      {1322, 0, 0, 0},  // filtered rows
      {1337, 0, 1, 0},  // row 1 is not selected
      {1333, 1, 1, 1},  // select it
      {1337, 0, 1, 1},
      {1334, 0, 0, 1},   // the first selected row
      {1343, 1, 0, 0},   // border style of column 1
      {1344, 1, 9, -5},  // a style outside 0-6
      {1344, 1, 2, 0},
      {1343, 1, 0, 2},
      {1365, 0, 0, 0},  // not a nested control
      {1357, 0, 0, 2},  // columns in the tab order
      {GV_MSG_DELETE_ROW, 0, 2, 1},
      {GV_MSG_ROW_COUNT, 0, 0, 1},
      {1321, 0, 0, 0},  // a new row leaves no deleted row
      {1340, 0, 0, -1},
      {GV_MSG_SAVE_ROWS_AS, 0, 0, GV_ERR_NOT_BUILT},
      {1328, 0, 0, GV_ERR_NOT_BUILT},  // import
      {1331, 0, 0, 0},                 // gaps in the table: the default answer
      {1367, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.answer) << "message " << c.message;
}

TEST_F(ControlWindow, TheLastObjectsNameIsCopiedWithinTheGivenSize) {
  instance->lastObject = Gob(L"title");
  // The field counts rows from 0 and the message answers from 1, so 4 here gives the 5 expected
  // below, whatever the buffer size.
  instance->lastObjectRow = 4;
  const struct {
    WPARAM size;
    const wchar_t* text;  // what the buffer then begins with; null: untouched
  } cases[] = {{0, nullptr}, {1, L""}, {4, L"tit"}, {6, L"title"}, {64, L"title"}};
  // The size counts characters including the terminator: 4 leaves room for "tit", and 6 is the
  // exact fit for the five letters of "title". Size 64 is larger than the real buffer of 16, so it
  // passes only if the copy stops at the end of the name.
  for (const auto& c : cases) {
    wchar_t buffer[16];
    // The filler makes each character that was not written recognisable, both for size 0 and just
    // past the terminator.
    wmemset(buffer, L'#', 16);
    EXPECT_EQ(Send(GV_MSG_LAST_OBJECT_NAME, c.size, reinterpret_cast<LPARAM>(buffer)), 5) << c.size;
    if (!c.text) {
      EXPECT_EQ(buffer[0], L'#') << c.size;
      continue;
    }
    const size_t length = wcslen(c.text);
    EXPECT_EQ(std::wstring(buffer, length), c.text) << c.size;
    EXPECT_EQ(buffer[length], L'\0') << c.size;
    EXPECT_EQ(buffer[length + 1], L'#') << c.size;  // nothing beyond the terminator
  }
  // No buffer: only the row.
  EXPECT_EQ(Send(GV_MSG_LAST_OBJECT_NAME, 8, 0), 5);
}

TEST_F(ControlWindow, CloseNeverDestroysTheControl) {
  EXPECT_EQ(Send(WM_CLOSE), 0);
  EXPECT_TRUE(IsWindow(window));
  // While this flag is set, WM_CLOSE answers 1 instead of 0, and WM_QUERYENDSESSION answers 0,
  // which tells Windows that the session may not end yet.
  instance->stateFlags |= GV_STATE_PRINTING;
  EXPECT_EQ(Send(WM_CLOSE), 1);
  EXPECT_EQ(Send(WM_QUERYENDSESSION), 0);
  instance->stateFlags &= ~GV_STATE_PRINTING;
  EXPECT_EQ(Send(WM_QUERYENDSESSION), 1);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(ControlWindow, StandardAnswers) {
  MINMAXINFO info = {};
  EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMaxTrackSize.x, 32767);
  EXPECT_EQ(info.ptMinTrackSize.y, 0);
  EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);
  // A nonzero answer tells Windows that the background needs no further erasing.
  EXPECT_EQ(Send(WM_ERASEBKGND), 1);
  EXPECT_EQ(Send(WM_MBUTTONUP), 0);
}

// The host destroys the control while it handles a notification.
LRESULT CALLBACK destroyingHost(HWND window, UINT, WPARAM, LPARAM, void*, uint32_t) {
  DestroyWindow(window);
  return 0;
}

TEST_F(ControlWindow, AHostThatDestroysTheControlInANotificationEndsTheMessageWithMinusOne) {
  for (UINT message : {static_cast<UINT>(WM_NCHITTEST), static_cast<UINT>(WM_MOVE)}) {
    // The first round uses the fixture's window, which the callback destroys; the second round
    // therefore opens a popup. That brings a new instance, so the flag and the callback have to be
    // set again in each round.
    if (!IsWindow(window)) window = Open(WS_POPUP);
    ASSERT_NE(window, nullptr);
    instance->stateFlags |= GV_STATE_NO_NOTIFY_WINDOW;  // the callback, not the parent
    gvSetHostCallback(instance, destroyingHost, 0);
    EXPECT_EQ(Send(message), -1) << message;
    EXPECT_FALSE(IsWindow(window)) << message;
  }
}

TEST_F(ControlWindow, ADataOnlyControlLeavesStandardMessagesToTheDefaultButServesPrivateOnes) {
  DestroyWindow(window);
  window = Open(WS_CHILD | GV_STYLE_DATA_ONLY);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Send(WM_GETDLGCODE), 0);  // the default's answer
  EXPECT_EQ(Send(GV_MSG_ROW_COUNT), 0);
  EXPECT_EQ(Send(GV_MSG_INSERT_ROW), 1);
  EXPECT_EQ(Send(GV_MSG_ROW_COUNT), 1);
}

// Counts the vertical scroll requests a window gets.
int g_lineScrolls = 0;
WNDPROC g_controlProcedure = nullptr;
// Stands in front of the control's own procedure and passes each message on, so the control still
// scrolls. Line up counts +1 and line down -1, which means a scroll in the wrong direction gives a
// negative total instead of passing.
LRESULT CALLBACK countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN))
    g_lineScrolls += LOWORD(wParam) == SB_LINEUP ? 1 : -1;
  return CallWindowProcW(g_controlProcedure, window, message, wParam, lParam);
}

// Copies the answer into a string and returns the text to the instance's pool, which it must be
// freed to. A null answer becomes an empty string.
std::wstring describe(GVInstance* instance, const wchar_t* request) {
  wchar_t* text = gvReportDescribe(instance->report, request);
  std::wstring answer = text ? text : L"";
  if (text) KcPoolFree(instance->pool, text);
  return answer;
}

TEST_F(ControlWindow, TwoHalfNotchesUpwardsScrollOneNotchOfLines) {
  // Three lines are assumed if the system setting cannot be read; otherwise the user's own setting
  // is the expected count.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  instance->clientHeight = 300;  // a page holds more rows than a notch turns
  g_lineScrolls = 0;
  // The returned previous procedure is what countingProcedure forwards to, so it has to be stored
  // before the first message is sent.
  g_controlProcedure =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProcedure)));
  // Half a notch is 60 of the 120 units in WHEEL_DELTA. The control has to keep this remainder:
  // the first message scrolls nothing, and the second completes the notch and scrolls all its
  // lines.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(g_lineScrolls, 0);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(g_lineScrolls, static_cast<int>(lines));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProcedure));
}

TEST_F(ControlWindow, CtrlAndTheWheelStepTheZoomWithinTenToAThousand) {
  const WPARAM up = MAKEWPARAM(MK_CONTROL, WHEEL_DELTA);
  // The turn travels in the high word, where -120 is stored as 65416. The cast keeps the sign bits
  // out of the rest of the value, and the receiver reads the word as signed again.
  const WPARAM down = MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA));
  EXPECT_EQ(describe(instance, L"gridvale.zoom"), L"100");
  Send(WM_MOUSEWHEEL, up, 0);
  EXPECT_EQ(describe(instance, L"gridvale.zoom"), L"110");
  // A notch changes the zoom by 10 and the result is held between 10 and 1000: 15 down would be 5
  // and becomes 10, and 995 up would be 1005 and becomes 1000. A zoom of 2000 can be set directly,
  // but one notch down brings it to 1000, not 1990.
  const struct {
    const wchar_t* set;
    WPARAM turn;
    const wchar_t* zoom;
  } cases[] = {{L"gridvale.zoom=15", down, L"10"},
               {L"gridvale.zoom=10", down, L"10"},
               {L"gridvale.zoom=995", up, L"1000"},
               {L"gridvale.zoom=1000", up, L"1000"},
               {L"gridvale.zoom=2000", down, L"1000"}};
  for (const auto& c : cases) {
    // A returned text is an error message from the instance's pool and is freed here; null means
    // there is nothing to free.
    if (wchar_t* error = gvReportModify(instance->report, c.set)) KcPoolFree(instance->pool, error);
    Send(WM_MOUSEWHEEL, c.turn, 0);
    EXPECT_EQ(describe(instance, L"gridvale.zoom"), c.zoom) << c.set;
  }
}

TEST_F(ControlWindow, TabNavigationStepsThroughTheDetailColumns) {
  GVGridvaleCtrl* control = nullptr;
  ASSERT_EQ(gvControlOfWindow(window, &control), 1);
  // Enough rows are needed that one follows the last visible row, because the test makes that row
  // current below.
  for (int i = 0; i < 30; ++i) Send(GV_MSG_INSERT_ROW, 0, 0);
  // Index -1 means that no stop has been taken yet, so the first step lands on index 0. The step
  // answers 0 for a detail column and fills in its number, and 1 when it reaches the text.
  int16_t index = -1;
  int32_t column = 0, flag = 0;
  EXPECT_EQ(control->NextTabObject(&index, &column, &flag), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(control->NextTabObject(&index, &column, &flag), 0);
  EXPECT_EQ(column, 2);
  // The header text follows the detail objects: refused while the current row is not
  // the last one shown, taken on that row.
  const int32_t lastShown = control->ScrollManager()->LastVisibleRow();
  ASSERT_GT(lastShown, 0);
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, lastShown + 1, 0), 0);
  // The refused step overwrites index with -1, so the position is kept to repeat the same step
  // from the last shown row.
  const int16_t beforeText = index;
  EXPECT_EQ(control->NextTabObject(&index, &column, &flag), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(gvReportSetCurrentCell(instance->report, lastShown, 0), 0);
  index = beforeText;
  EXPECT_EQ(control->NextTabObject(&index, &column, &flag), 1);
  EXPECT_EQ(control->TabObject(index), Gob(L"t_title"));
  // With index -1 the starting point comes from the column number: going back from column 2 gives
  // column 1.
  index = -1;
  column = 2;
  EXPECT_EQ(control->PrevTabObject(&index, &column, &flag), 0);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(control->FirstTabIsNotColumn(), 0);
  int16_t last = -1;
  EXPECT_EQ(control->LastTabIndex(&last), 1);  // the text is the last tab stop
  EXPECT_EQ(control->TabObject(last), Gob(L"t_title"));
  EXPECT_EQ(control->TabIndexOf(Gob(L"title")), 1);
  // The focus rectangle can be read back only while there is a current tab object, so one is set
  // before the rectangle is stored.
  control->SetCurrentTab(last);
  EXPECT_EQ(control->CurrentTabOutsideDetail(), 1);
  RECT focus = {1, 2, 3, 4}, got = {};
  control->SetFocusRect(&focus);
  EXPECT_EQ(control->GetFocusRect(&got), 1);
  EXPECT_TRUE(EqualRect(&got, &focus));
  control->SetCurrentTab(-1);
  EXPECT_EQ(control->GetFocusRect(&got), 0);  // no current tab object
}

// The own scroll bars follow the style: made with style bit 0x1 and WS_HSCROLL, the
// vertical ones with WS_VSCROLL too, all gone without them.
TEST_F(ControlWindow, TheOwnScrollBarsFollowTheStyle) {
  DestroyWindow(window);
  window = Open(WS_CHILD | WS_VISIBLE | GV_STYLE_OWN_SCROLLBARS | WS_VSCROLL);
  ASSERT_NE(window, nullptr);
  // The bars are child windows found by their control ids. WS_VSCROLL without WS_HSCROLL is enough
  // here for all five; dropping WS_VSCROLL below removes 3 and 5 and leaves 1, 2 and 4.
  for (int id : {1, 2, 3, 4, 5}) EXPECT_NE(GetDlgItem(window, id), nullptr) << id;
  EXPECT_EQ(gvWndSetStyle(window, WS_CHILD | WS_VISIBLE | GV_STYLE_OWN_SCROLLBARS | WS_HSCROLL), 0);
  for (int id : {1, 2, 4}) EXPECT_NE(GetDlgItem(window, id), nullptr) << id;
  for (int id : {3, 5}) EXPECT_EQ(GetDlgItem(window, id), nullptr) << id;
  // A nonzero split is planted so that the reset to 0 can be seen when the bars are removed.
  instance->splitOffset = 40;
  EXPECT_EQ(gvWndSetStyle(window, WS_CHILD | WS_VISIBLE), 0);
  for (int id : {1, 2, 3, 4, 5}) EXPECT_EQ(GetDlgItem(window, id), nullptr) << id;
  EXPECT_EQ(instance->splitOffset, 0);
  EXPECT_EQ(gvWndSetStyle(nullptr, 0), GV_ERR_NOT_REPORT);
}

// A control whose window text names a library and a report loads the report itself.
TEST_F(ControlWindow, AWindowTextNamingALibraryEntryLoadsThatReport) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring library = std::wstring(folder) + L"control_window_named.kxl";
  // Removes a file left by an interrupted run, since the library is created under this fixed name
  // each time.
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), L"named"), 0);
  ASSERT_EQ(gvSaveLibrary(instance, library.c_str(), L"orders"), 1);
  // The window text has the form library(entry), here the full path followed by "(orders)".
  const std::wstring text = library + L"(orders)";
  HWND named = CreateWindowExW(0, GV_WINDOW_CLASS_REPORT, text.c_str(), WS_CHILD | GV_STYLE_NAMED_REPORT, 0, 0, 200,
                               100, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(named, nullptr);
  GVInstance* loaded = gvInstanceFromWindow(named);
  ASSERT_NE(loaded, nullptr);
  // The named window loads its own copy from the library and does not share the fixture's
  // instance, so the row inserted next goes into the copy.
  EXPECT_NE(loaded, instance);
  EXPECT_NE(loaded->report->FindObjectByName(L"title"), nullptr);
  EXPECT_EQ(SendMessageW(named, GV_MSG_INSERT_ROW, 0, 0), 1);
  // A text that names nothing leaves a window without a report.
  HWND unnamed = CreateWindowExW(0, GV_WINDOW_CLASS_REPORT, L"no such(thing)", WS_CHILD | GV_STYLE_NAMED_REPORT, 0, 0,
                                 200, 100, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(gvInstanceFromWindow(unnamed), nullptr);
  // Without a report the window still takes private messages and answers 0.
  EXPECT_EQ(SendMessageW(unnamed, GV_MSG_ROW_COUNT, 0, 0), 0);
  DestroyWindow(named);
  DestroyWindow(unnamed);
  DeleteFileW(library.c_str());
}

// Made with both scroll bar styles, a control showing a report has neither bar and its whole
// window as its client area (the bars show once rows need them); one that finds no report
// keeps both bars in its frame.
TEST_F(ControlWindow, AReportControlStartsWithoutTheScrollBarsOnlyWithAReport) {
  DestroyWindow(window);
  window = Open(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL);
  ASSERT_NE(window, nullptr);
  RECT client{};
  // The bars are taken out of the window style itself, which is why the client area below is the
  // full 400 by 300 passed by Open.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  HWND empty = CreateWindowExW(0, GV_WINDOW_CLASS_REPORT, L"no such(thing)",
                               WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | GV_STYLE_NAMED_REPORT, 0, 0, 200, 100,
                               frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(gvInstanceFromWindow(empty), nullptr);
  EXPECT_EQ(GetWindowLongW(empty, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  GetClientRect(empty, &client);
  // Each bar takes its system thickness from the client area: with bars 17 pixels thick, 200 by
  // 100 leaves 183 by 83.
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
  DestroyWindow(empty);
}

}  // namespace
