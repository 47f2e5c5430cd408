// The control's child windows, made as the editors make them and driven by their
// messages: the list pop-up's entries, searches, scrolling and mouse choice, and the
// static's text, type-ahead and partner.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "control/list_child.h"
#include "control/tests/paint_fixture.h"
#include "core/module_init.h"

namespace {

// The smallest report that gives the control a window and an instance for the child windows. The
// children's entries come from the tests, not from this data.
const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1)\r\n"
    L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
    L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=a)\r\n"
    L"data(\"x\")\r\n";

constexpr int kEntryIndex = 3;  // the list's edit-control entry: its notifications carry id 13

// The WM_COMMAND messages the control window got.
struct Command {
  // Taken from the message's wParam: the child's id in the low word, the notification code in the
  // high word. The sending window is its lParam.
  int id, code;
  HWND sender;
};
// Globals, because a window procedure gets no pointer to the fixture. They outlast a single test,
// so SetUp empties the list again.
std::vector<Command> g_commands;
WNDPROC g_controlProc = nullptr;

// Notes the notification, then passes every message on to the control's own procedure, so the
// control behaves as it would without the recorder. The tests read the record without running a
// message loop in between, so a notification that was merely posted would not be seen.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  return CallWindowProcW(g_controlProc, window, message, wParam, lParam);
}

// gtest makes a new fixture object for each test, so every test has its own control, instance and
// window. The child windows are made through List and Static and destroyed by the tests
// themselves.
class Children : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << control.error;
    g_commands.clear();
    // SetWindowLongPtrW returns the procedure it replaces, which RecordingProc needs for
    // forwarding.
    g_controlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
  }

  // A list pop-up owned by the control, `rows` entries high.
  HWND List(DWORD style, int rows, std::initializer_list<const wchar_t*> entries) {
    // The 10 by 10 size is provisional: the final height depends on the font, which can be
    // measured only once the window exists. The instance travels as the creation parameter.
    HWND list = CreateWindowExW(0, GV_WINDOW_CLASS_LISTBOX, L"", WS_POPUP | WS_BORDER | style, 0, 0, 10, 10,
                                control.window, nullptr, GetModuleHandleW(nullptr), control.instance);
    if (!list) return nullptr;
    // A pop-up has no child id, so the entry index is attached as a window property, named by the
    // module's atom. The list's notifications then carry index + 10 as their id, 3 giving 13.
    SetPropW(list, MAKEINTATOM(gvModule().notifyAtom), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kEntryIndex)));
    HDC dc = GetDC(list);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(list, dc);
    // One line is the font height plus external leading plus 1, so the client area holds exactly
    // `rows` lines. The scroll and mouse tests depend on there being no partial line.
    RECT frame = {0, 0, 100, rows * (metrics.tmHeight + metrics.tmExternalLeading + 1)};
    lineHeight = frame.bottom / rows;
    // Widens the client rectangle by the border. Left and top become negative, so the window's
    // size has to be taken as a difference.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER | style, FALSE, 0);
    SetWindowPos(list, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Entries are added in the order given and a null pointer is passed on as it is.
    for (const wchar_t* entry : entries) SendMessageW(list, GV_LIST_ADD, 0, reinterpret_cast<LPARAM>(entry));
    return list;
  }
  // A static over a cell, given its text as the editors give it.
  HWND Static(const wchar_t* text) {
    // A real child window, unlike the list, so its id can be given directly through the menu
    // parameter.
    HWND label = CreateWindowExW(0, GV_WINDOW_CLASS_STATIC, L"", WS_CHILD | WS_VISIBLE, 0, 0, 60, 16, control.window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryIndex + 10)),
                                 GetModuleHandleW(nullptr), control.instance);
    // An empty text is not set at all, which leaves the static as it was created.
    if (label && *text) SetWindowTextW(label, text);
    return label;
  }
  // For messages with a text or nothing in lParam. Messages whose lParam is a buffer or a mouse
  // position go through SendMessageW directly.
  static LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, const wchar_t* text = nullptr) {
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(text));
  }

  painttest::Control control{kSource, 300, 120};
  // Set by List from the measured font; zero until a list has been made.
  int lineHeight = 0;
};

TEST_F(Children, TheListKeepsItsEntriesInTheOrderGiven) {
  HWND list = List(0, 4, {L"abc", L"abd", L"b", nullptr});
  ASSERT_NE(list, nullptr);
  // The answer is the new entry's index. It is 4 because the null entry took index 3 and is
  // counted like the others.
  EXPECT_EQ(Send(list, GV_LIST_ADD, 0, L"c"), 4);
  EXPECT_EQ(Send(list, GV_LIST_COUNT), 5);
  EXPECT_EQ(gvListCount(list), 5);
  const struct {
    WPARAM start;
    const wchar_t* text;
    LRESULT index;
  } finds[] = {{0, L"abd", 1}, {2, L"abd", -1}, {0, L"", -1}, {0, nullptr, -1}, {static_cast<WPARAM>(-4), L"c", 4},
               {9, L"c", -1}};
  for (const auto& f : finds) EXPECT_EQ(Send(list, GV_LIST_FIND_EXACT, f.start, f.text), f.index) << f.text;
  EXPECT_EQ(Send(list, GV_LIST_SELECT, 2), 0);
  EXPECT_EQ(gvListSelection(list), 2);
  // With five entries the last valid index is 4.
  EXPECT_EQ(Send(list, GV_LIST_SELECT, 5), -1);
  EXPECT_EQ(Send(list, GV_LIST_RESET), 0);
  EXPECT_EQ(Send(list, GV_LIST_COUNT), 0);
  EXPECT_EQ(Send(list, GV_LIST_SELECTION), -1);
  EXPECT_EQ(gvListCount(control.window), -1);  // no list
  DestroyWindow(list);
}

TEST_F(Children, TheSelectedTextIsCopiedWithinTheGivenSize) {
  const std::wstring longText(600, L'x');
  HWND list = List(0, 4, {L"abcdef", longText.c_str()});
  ASSERT_NE(list, nullptr);
  wchar_t buffer[1024];
  // Nothing selected: -1 and the empty text.
  wmemset(buffer, L'#', 1024);
  EXPECT_EQ(SendMessageW(list, GV_LIST_SELECTED_TEXT, 16, reinterpret_cast<LPARAM>(buffer)), -1);
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(SendMessageW(list, GV_LIST_SELECTED_TEXT, 16, 0), -1);
  Send(list, GV_LIST_SELECT, 0);
  const struct {
    WPARAM size;
    // The size counts the terminator: 4 gives "abc" and its terminator, 7 just holds all of
    // "abcdef", 1 only the terminator. With size 0 not even that may be written.
    LRESULT length;  // -1: nothing written
  } cases[] = {{0, -1}, {1, 0}, {4, 3}, {7, 6}, {64, 6}};
  for (const auto& c : cases) {
    wmemset(buffer, L'#', 1024);
    EXPECT_EQ(SendMessageW(list, GV_LIST_SELECTED_TEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.length) << c.size;
    if (c.length < 0) {
      EXPECT_EQ(buffer[0], L'#');
      continue;
    }
    EXPECT_EQ(std::wstring(buffer, c.length), std::wstring(L"abcdef", c.length)) << c.size;
    EXPECT_EQ(buffer[c.length], L'\0') << c.size;
    // With size 64 the text still takes only seven characters, so index 7 must keep the filler;
    // the rest of the buffer is not padded.
    EXPECT_EQ(buffer[c.length + 1], L'#') << c.size;  // nothing beyond the terminator
  }
  // A long entry gives at most the message's 511 characters, however large the buffer.
  Send(list, GV_LIST_SELECT, 1);
  wmemset(buffer, L'#', 1024);
  EXPECT_EQ(SendMessageW(list, GV_LIST_SELECTED_TEXT, 1024, reinterpret_cast<LPARAM>(buffer)), GV_LIST_TEXT_CHARS);
  EXPECT_EQ(buffer[GV_LIST_TEXT_CHARS], L'\0');
  DestroyWindow(list);
}

// The indexes are apple 0, Banana 1, avocado 2, abc 3, abd 4. Every case checks both the answer
// and the selection afterwards, because the messages differ there: by-character and type-ahead
// searches only report an index, while a prefix search also changes the selection when it finds
// something.
TEST_F(Children, SearchesFoldCaseAndWrapAsEachMessageSays) {
  HWND list = List(0, 8, {L"apple", L"Banana", L"avocado", L"abc", L"abd"});
  ASSERT_NE(list, nullptr);
  const struct {
    LRESULT select;  // the selection before
    UINT message;
    WPARAM wParam;
    const wchar_t* text;
    LRESULT answer;
    LRESULT selection;  // after
  } cases[] = {
      {-1, GV_LIST_NEXT_BY_CHAR, L'A', nullptr, 0, -1}, {0, GV_LIST_NEXT_BY_CHAR, L'a', nullptr, 2, 0},
      {4, GV_LIST_NEXT_BY_CHAR, L'a', nullptr, 0, 4},  // wraps up to the selection
      {0, GV_LIST_NEXT_BY_CHAR, L'b', nullptr, 1, 0},   {0, GV_LIST_NEXT_BY_CHAR, L'z', nullptr, -1, 0},
      {0, GV_LIST_FIND_PREFIX, 0, L"AB", 3, -1},   // a proper prefix selects nothing
      {-1, GV_LIST_FIND_PREFIX, 0, L"abc", 3, 3},  // the whole text selects
      {-1, GV_LIST_FIND_PREFIX, 4, L"ab", 4, -1},       {2, GV_LIST_FIND_PREFIX, 0, L"", -1, 2},
      {3, GV_LIST_TYPE_AHEAD, 0, L"ab", 4, 3},   // from the entry after the selection
      {4, GV_LIST_TYPE_AHEAD, 0, L"ab", -1, 4},  // two characters never wrap
      {4, GV_LIST_TYPE_AHEAD, 0, L"a", 0, 4},    // one wraps round
      {0, GV_LIST_TYPE_AHEAD, 0, L"BAN", 1, 0},
  };
  for (const auto& c : cases) {
    // A select of -1 clears the selection, so each case starts from a known state whatever the one
    // before it left.
    Send(list, GV_LIST_SELECT, static_cast<WPARAM>(c.select));
    EXPECT_EQ(Send(list, c.message, c.wParam, c.text), c.answer) << c.message << " " << (c.text ? c.text : L"");
    EXPECT_EQ(Send(list, GV_LIST_SELECTION), c.selection) << c.message << " " << (c.text ? c.text : L"");
  }
  DestroyWindow(list);
}

TEST_F(Children, OnlyASortedListSorts) {
  for (const DWORD style : {static_cast<DWORD>(GV_LIST_STYLE_SORTED), static_cast<DWORD>(0)}) {
    HWND list = List(style, 4, {L"c", L"a", L"b"});
    ASSERT_NE(list, nullptr);
    Send(list, GV_LIST_SELECT, 0);
    EXPECT_EQ(Send(list, GV_LIST_SORT), 0);
    // Both lists accept the sort message with 0, so only the place of "a" tells them apart: index
    // 0 once sorted, index 1 in the order c, a, b.
    EXPECT_EQ(Send(list, GV_LIST_FIND_EXACT, 0, L"a"), style ? 0 : 1);
    EXPECT_EQ(Send(list, GV_LIST_SELECTION), 0);  // the index stays
    DestroyWindow(list);
  }
}

// Ten entries on a page of three. An entry below the page becomes its last line, so selecting 5
// puts 5 - 3 + 1 = 3 at the top and showing 8 puts 6 there. An entry above the page becomes its
// first line.
TEST_F(Children, EntriesOutsideThePageAreScrolledIntoView) {
  HWND list = List(WS_VSCROLL, 3, {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Send(list, GV_LIST_SELECT, 5), 0);  // below: the last one shown
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 3);
  EXPECT_EQ(Send(list, GV_LIST_SHOW_ENTRY, 8), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 6);
  EXPECT_EQ(Send(list, GV_LIST_SELECTION), 5);  // shown, not selected
  EXPECT_EQ(Send(list, GV_LIST_SELECT, 1), 0);  // above: the first one shown
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
  EXPECT_EQ(Send(list, GV_LIST_SHOW_ENTRY, 10), -1);
  // The lowest scroll position is the entry count less the page, 10 - 3 = 7, so the last page
  // stays full.
  SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 7);
  EXPECT_EQ(Send(list, GV_LIST_SHOW_ENTRY, static_cast<WPARAM>(-1)), 0);  // the top, no selection
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
  EXPECT_EQ(Send(list, GV_LIST_SELECTION), -1);
  DestroyWindow(list);
  // While every entry fits, scrolling is refused.
  HWND small = List(WS_VSCROLL, 4, {L"0", L"1", L"2"});
  SendMessageW(small, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(GetScrollPos(small, SB_VERT), 0);
  DestroyWindow(small);
}

// Without a scroll bar the first entry shown goes back to the top whenever the page is
// recomputed; the entry under the first line tells which one it is.
TEST_F(Children, AListWithoutScrollBarShowsFromTheTopAfterAChange) {
  HWND list = List(0, 3, {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
  ASSERT_NE(list, nullptr);
  // GetScrollPos cannot help without a scroll bar, so a click at y 1 selects whatever entry is on
  // the first line. The button is released as well, so that no mouse capture is left for the next
  // call.
  auto firstShown = [&]() {
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 1));
    return Send(list, GV_LIST_SELECTION);
  };
  SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(firstShown(), 7);
  // Adding an entry makes the list compute its page again, which undoes the scrolling to 7.
  Send(list, GV_LIST_ADD, 0, L"10");
  EXPECT_EQ(firstShown(), 0);
  DestroyWindow(list);
}

// Follows one full mouse choice: the press selects and captures, the move carries the selection
// along, and the release ends the capture and notifies the control. The list then hides unless its
// style keeps it open.
TEST_F(Children, ReleasingTheButtonChoosesTheEntryUnderIt) {
  for (const DWORD style : {static_cast<DWORD>(0), static_cast<DWORD>(GV_LIST_STYLE_STAYS_OPEN)}) {
    // Emptied for each style, since the check below expects exactly one notification per choice.
    g_commands.clear();
    HWND list = List(style, 4, {L"a", L"b", L"c"});
    ASSERT_NE(list, nullptr);
    ShowWindow(list, SW_SHOWNOACTIVATE);
    // Half a line into the second entry, well away from its edges; the later point, 2 * lineHeight
    // + 1, is just inside the third.
    const int y = lineHeight + lineHeight / 2;  // the second entry
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
    EXPECT_EQ(Send(list, GV_LIST_SELECTION), 1);
    EXPECT_EQ(GetCapture(), list);
    SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 2 * lineHeight + 1));
    EXPECT_EQ(Send(list, GV_LIST_SELECTION), 2);
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 2 * lineHeight + 1));
    EXPECT_NE(GetCapture(), list);
    EXPECT_EQ(IsWindowVisible(list) != 0, style == GV_LIST_STYLE_STAYS_OPEN);
    // Press and move changed the selection without a word to the control; only the release counts
    // as a choice.
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].id, kEntryIndex + 10);
    EXPECT_EQ(g_commands[0].code, GV_CHILD_CHOSEN);
    EXPECT_EQ(g_commands[0].sender, list);
    DestroyWindow(list);
  }
}

TEST_F(Children, TheStaticCopiesItsTextWithinTheGivenSize) {
  HWND label = Static(L"title");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(Send(label, WM_GETTEXTLENGTH), 5);
  // Asks for arrows, tab and all other keys, so that a dialog's keyboard handling leaves them to
  // the static.
  EXPECT_EQ(Send(label, WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);
  const struct {
    WPARAM size;
    const wchar_t* text;  // null: untouched
  } cases[] = {{0, nullptr}, {1, L""}, {4, L"tit"}, {6, L"title"}, {64, L"title"}};
  for (const auto& c : cases) {
    wchar_t buffer[16];
    wmemset(buffer, L'#', 16);
    const LRESULT length = SendMessageW(label, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer));
    if (!c.text) {
      EXPECT_EQ(length, 0);
      EXPECT_EQ(buffer[0], L'#');
      continue;
    }
    EXPECT_EQ(length, static_cast<LRESULT>(wcslen(c.text))) << c.size;
    EXPECT_EQ(std::wstring(buffer, length), c.text) << c.size;
    EXPECT_EQ(buffer[length], L'\0') << c.size;
    EXPECT_EQ(buffer[length + 1], L'#') << c.size;
  }
  // A null text is accepted and empties the static.
  EXPECT_EQ(SendMessageW(label, WM_SETTEXT, 0, 0), TRUE);
  EXPECT_EQ(Send(label, WM_GETTEXTLENGTH), 0);
  DestroyWindow(label);
}

TEST_F(Children, TypingIntoTheStaticSelectsItsListsEntries) {
  HWND list = List(0, 4, {L"abc", L"abd", L"b"});
  HWND label = Static(L"");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(label, nullptr);
  // The link runs from the static to the list, whose handle goes in wParam. Typing and clicking
  // reach the list only through it.
  SendMessageW(label, GV_STATIC_SET_PARTNER, reinterpret_cast<WPARAM>(list), 0);
  // One character after another without a pause: "a" finds "abc", "ab" the entry after it.
  const struct {
    wchar_t c;
    LRESULT selection;
    size_t commands;
  } keys[] = {{L'a', 0, 1}, {L'b', 1, 2}, {L'z', 1, 2}, {L'b', 2, 3}};
  for (const auto& k : keys) {
    SendMessageW(label, WM_CHAR, k.c, 0);
    EXPECT_EQ(Send(list, GV_LIST_SELECTION), k.selection) << static_cast<char>(k.c);
    EXPECT_EQ(g_commands.size(), k.commands) << static_cast<char>(k.c);
  }
  ASSERT_FALSE(g_commands.empty());
  EXPECT_EQ(g_commands.back().id, kEntryIndex + 10);
  EXPECT_EQ(g_commands.back().code, GV_CHILD_CHOSEN);
  // The notification names the list as its sender although the key went to the static, so the
  // control handles it like a mouse choice.
  EXPECT_EQ(g_commands.back().sender, list);
  DestroyWindow(label);
  DestroyWindow(list);
}

// The same click both opens and closes: what it does depends on whether the list is visible at
// that moment.
TEST_F(Children, ClickingTheStaticOpensAndClosesItsList) {
  HWND list = List(0, 4, {L"a", L"b"});
  HWND label = Static(L"a");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(label, nullptr);
  SendMessageW(label, GV_STATIC_SET_PARTNER, reinterpret_cast<WPARAM>(list), 0);
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_TRUE(IsWindowVisible(list));
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_FALSE(IsWindowVisible(list));
  DestroyWindow(label);
  DestroyWindow(list);
}

// The children's state lives in the instance's pool: once the control and its
// instance are gone, a child left over answers as a plain window and frees nothing.
TEST_F(Children, ChildrenOutlivingTheirInstanceTouchNothingOfIt) {
  HWND list = List(0, 4, {L"a", L"b"});
  ASSERT_NE(list, nullptr);
  DestroyWindow(control.window);
  // The rest needs the list's window to outlive the control's, so the test stops here if it was
  // destroyed along with it.
  ASSERT_TRUE(IsWindow(list));
  EXPECT_EQ(Send(list, GV_LIST_COUNT), 0);  // DefWindowProcW's answer
  wchar_t buffer[8] = {};
  // A working list without a selection would answer -1; the 0 shows that the message reached the
  // default procedure and not the list's own code.
  EXPECT_EQ(SendMessageW(list, GV_LIST_SELECTED_TEXT, 8, reinterpret_cast<LPARAM>(buffer)), 0);
  UpdateWindow(list);
  // Destroying the leftover window runs its cleanup after the pool is gone, the moment at which
  // freeing its state would touch released memory.
  EXPECT_TRUE(DestroyWindow(list));
}

}  // namespace
