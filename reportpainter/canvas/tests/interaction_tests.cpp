// The canvas's mouse and keyboard handling through its window messages: hit codes, clicks,
// key steps, drags by hit code with snapping and refusals, band resizes, the lasso and the
// auto-scroll mark.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "canvas/canvas_internal.h"
#include "canvas/kxdraw.h"
#include "canvas_fixture.h"

using canvas_tests::CanvasTest;

namespace {

// One notification as the owner met it. The move and the typed key are read while the notification
// is being handled, because the canvas gives the key only for that time.
struct Proposal {
  int code;
  // The change of each edge, to be subtracted from it: a move 10 to the right and 20 down is {-10,
  // -20, -10, -20}.
  RECT move;
  int typed;
};

// The owner's answers: what it refuses and whether it lets the canvas snap x.
struct OwnerScript {
  // Refuses a proposal that changes the top or the bottom and accepts a purely horizontal one.
  bool refuseVertical = false;
  bool refuseAll = false;
  bool snapX = false;
  // A nonzero answer to a click on empty space lets the canvas start a lasso there.
  bool lassoOnEmpty = false;
  std::vector<Proposal> seen;
};
// A window procedure gets no pointer to the test, so it finds the running test's script here.
// While it is null, ScriptedOwner passes everything on.
OwnerScript* g_script = nullptr;
// The fixture's own procedure, which the scripted one replaces and calls for what it does not
// handle.
WNDPROC g_base = nullptr;

// Answers the canvas as script_ says. What a nonzero answer means depends on the code: it refuses
// a proposed move, allows snapping in x, or allows a lasso; to other notifications the answer is
// 0.
LRESULT CALLBACK ScriptedOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_script) {
    const int code = HIWORD(wParam);
    HWND canvas = reinterpret_cast<HWND>(lParam);
    Proposal p{code, {}, kxDrawGetChar(canvas)};
    kxDrawGetMoveRect(canvas, &p.move);
    g_script->seen.push_back(p);
    // While a script is set, notifications do not reach the base procedure, which would record
    // them, so the code is added to the list here.
    canvas_tests::Notifications().push_back(code);
    if (code == KXDRAWN_MOVE_PROPOSED)
      return g_script->refuseAll || (g_script->refuseVertical && (p.move.top || p.move.bottom));
    if (code == KXDRAWN_SNAP_X) return g_script->snapX;
    if (code == KXDRAWN_EMPTY_CLICK) return g_script->lassoOnEmpty;
    return 0;
  }
  return CallWindowProcW(g_base, window, message, wParam, lParam);
}

// Packs client coordinates as mouse messages carry them, 16 bits each; the random test also passes
// negative ones.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Sets Shift and Ctrl in this thread's key state, where 0x80 means held down. The MK_ flags of a
// mouse message are separate and must be passed with the message.
void SetKeys(bool shift, bool ctrl) {
  BYTE keys[256];
  // The other keys are read first and written back unchanged.
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Adds to the fixture an owner that answers by script, with pixel units and grid snapping off, so
// that a drag of n pixels moves by n unless a test says otherwise.
class Interaction : public CanvasTest {
 protected:
  // The base set-up comes first, because it makes the owner window whose procedure is replaced
  // here.
  void SetUp() override {
    CanvasTest::SetUp();
    g_script = &script_;
    g_base =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ScriptedOwner)));
    kxDrawSetUnits(canvas_, 1);
    kxDrawSnapGrid(canvas_, 0);
  }
  // The keys are released so that no later test starts with one held, and the script is dropped
  // before the owner is destroyed, so that messages sent meanwhile go to the base procedure.
  void TearDown() override {
    SetKeys(false, false);
    g_script = nullptr;
    CanvasTest::TearDown();
  }
  RECT RectOf(KXDrawGob* gob) {
    RECT r{};
    kxDrawGetGobRect(canvas_, gob, &r);
    return r;
  }
  // Moves the pointer with no button held and reads the hit code the canvas leaves in its record.
  // Tests also use it for what else such a move does, such as choosing the cursor or the current
  // band.
  int HitAt(int x, int y) {
    SendMessageW(canvas_, WM_MOUSEMOVE, 0, At(x, y));
    return record()->hitArea;
  }
  // Presses, moves in equal steps and releases. Each step is reckoned from the start, so rounding
  // does not add up and the last one lands on the end point: y 107 to 137 in 4 steps gives 114,
  // 122, 129 and 137.
  void Drag(POINT from, POINT to, int steps = 1) {
    SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
    for (int i = 1; i <= steps; ++i)
      SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON,
                   At(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    SendMessageW(canvas_, WM_LBUTTONUP, 0, At(to.x, to.y));
  }
  // The low word of the message's lParam is the key's repeat count, so one message can stand for
  // several steps.
  void Key(WPARAM vk, int repeat = 1) { SendMessageW(canvas_, WM_KEYDOWN, vk, repeat); }
  std::vector<int> Codes() const { return canvas_tests::Notifications(); }
  OwnerScript script_;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Interaction, HitCodesAroundTheHighlightedGob) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  // Codes 1, 2, 4 and 5 are the corners, 3 and 6 the top and bottom edges, 7 and 8 the left and
  // right ones. The zones lie outside the gob: at the top left corner 96,96 is still in and 95,95
  // is out, while 100,100 is already the inside, code 0.
  struct Case {
    int x, y, code;
  } cases[] = {
      {97, 97, 1},                 // corners win over the edges
      {96, 96, 1},   {95, 95, 0},  // beyond the zones
      {100, 100, 0},               // inside, though next to a corner
      {150, 125, 0}, {203, 97, 2}, {150, 97, 3},  {97, 152, 4},  {202, 152, 5},
      {150, 152, 6}, {97, 125, 7}, {201, 125, 8}, {150, 160, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(HitAt(k.x, k.y), k.code) << k.x << "," << k.y;
  HitAt(97, 97);
  // The two upper corners are pulled along opposite diagonals and take different cursors.
  EXPECT_EQ(record()->currentCursor, record()->cursors[4]);
  HitAt(203, 97);
  EXPECT_EQ(record()->currentCursor, record()->cursors[3]);
}

TEST_F(Interaction, LineHandlesBandBarsAndColumnLines) {
  KXDrawBand* band = Band(250);
  kxDrawSetUnits(canvas_, 1);
  KXDrawGob* line = kxDrawLine(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, 20, 50, 120, 80);
  ASSERT_NE(line, nullptr);
  kxDrawHilite(canvas_, line);
  // The handles lie beyond the line's ends, 20,50 and 120,80. Two pixels further in, at 22,52, the
  // code is 0 again.
  EXPECT_EQ(HitAt(18, 48), 11);   // above and left of the first end
  EXPECT_EQ(HitAt(122, 82), 12);  // below and right of the second
  EXPECT_EQ(HitAt(22, 52), 0);
  // The band ends at 250 and its bar lies below that, so 255 hits the bar. Hovering there also
  // makes the band the current one.
  EXPECT_EQ(HitAt(10, 255), 10);
  EXPECT_EQ(kxDrawGetSectionCurrent(canvas_), band);
  kxDrawColumn(canvas_, 0, 300, 0);
  EXPECT_EQ(HitAt(300, 100), 13);
  EXPECT_EQ(HitAt(300, 400), 0) << "the line ends at the last band";
}

TEST_F(Interaction, ClickFindsTheTopmostGobAndAHorizontalLineEightPixelsOff) {
  KXDrawGob* under = Rect(nullptr, 10, 10, 100, 100);
  KXDrawGob* over = Rect(nullptr, 50, 50, 150, 150);
  kxDrawSetUnits(canvas_, 1);
  KXDrawGob* line = kxDrawLine(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 200, 50, 300, 50);
  // 60,60 lies in both rectangles and goes to the one made last. The line at y 50 is taken from 42
  // to 58, eight pixels each way, and missed at 41 and 59.
  struct Case {
    int x, y;
    KXDrawGob* hit;
  } cases[] = {{60, 60, over},     {20, 20, under},    {250, 58, line},    {250, 42, line},
               {250, 59, nullptr}, {250, 41, nullptr}, {350, 250, nullptr}};
  for (const Case& k : cases) {
    canvas_tests::Notifications().clear();
    SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(k.x, k.y));
    SendMessageW(canvas_, WM_LBUTTONUP, 0, At(k.x, k.y));
    EXPECT_EQ(kxDrawGetGob(canvas_), k.hit) << k.x << "," << k.y;
    // A press on nothing is told by 19 before the usual 1 and 2, which come in either case.
    const std::vector<int> expected = k.hit ? std::vector<int>{1, 2} : std::vector<int>{19, 1, 2};
    EXPECT_EQ(Codes(), expected) << k.x << "," << k.y;
  }
}

TEST_F(Interaction, KeySteps) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  // An accepted step tells 5, the proposal, then 6, the move. With snapping on a step is one grid
  // unit, so three to the left go from 100 to 76, which is not itself on the grid. Shift moves
  // only the right or bottom edge. Delete and Return only tell the owner: the gob is still there.
  struct Case {
    WPARAM vk;
    int repeat;
    bool shift, ctrl, snap;
    RECT after;
    std::vector<int> codes;
  } cases[] = {
      {VK_RIGHT, 3, false, false, false, {103, 100, 203, 150}, {5, 6}},
      {VK_LEFT, 3, false, false, true, {76, 100, 176, 150}, {5, 6}},  // 3 steps of a grid of 8
      {VK_UP, 1, true, false, false, {100, 100, 200, 149}, {5, 6}},   // shortened from the bottom
      {VK_DOWN, 2, true, false, false, {100, 100, 200, 152}, {5, 6}},
      {VK_RIGHT, 1, true, false, false, {100, 100, 201, 150}, {5, 6}},
      {VK_RIGHT, 1, false, true, false, {100, 100, 200, 150}, {}},
      {VK_TAB, 1, false, false, false, {100, 100, 200, 150}, {8}},
      {VK_TAB, 1, true, false, false, {100, 100, 200, 150}, {9}},
      {VK_TAB, 1, false, true, false, {100, 100, 200, 150}, {}},
      {VK_RETURN, 1, false, false, false, {100, 100, 200, 150}, {10}},
      {VK_DELETE, 1, false, false, false, {100, 100, 200, 150}, {13}},
      {'A', 1, false, false, false, {100, 100, 200, 150}, {20}},
  };
  for (const Case& k : cases) {
    // Each row starts again from the same rectangle, since the rows before it moved the gob.
    kxDrawSetRectCoord(canvas_, gob, 100, 100, 200, 150);
    kxDrawSnapGrid(canvas_, k.snap);
    kxDrawSetGridXY(canvas_, 8, 8);
    SetKeys(k.shift, k.ctrl);
    // Cleared after the set-up, so that only the key's own notifications are compared.
    canvas_tests::Notifications().clear();
    script_.seen.clear();
    Key(k.vk, k.repeat);
    SetKeys(false, false);
    EXPECT_TRUE(Same(RectOf(gob), k.after)) << "key " << k.vk << " repeat " << k.repeat;
    EXPECT_EQ(Codes(), k.codes) << "key " << k.vk;
  }
  // The last row is the letter key, so its notification is still the last one seen; kxDrawGetChar
  // gave the letter during that call and gives 0 after it.
  ASSERT_FALSE(script_.seen.empty());
  EXPECT_EQ(script_.seen.back().typed, 'A');
  EXPECT_EQ(kxDrawGetChar(canvas_), 0) << "the typed key lasts only while told";
}

TEST_F(Interaction, RefusedKeyStepLeavesTheGob) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  script_.refuseAll = true;
  Key(VK_DOWN, 5);
  EXPECT_TRUE(Same(RectOf(gob), {100, 100, 200, 150}));
  // The proposal is told but no move follows it: 6 comes only after the owner has agreed.
  EXPECT_EQ(Codes(), std::vector<int>{5});
}

TEST_F(Interaction, DragDeltasByHitCode) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  // Every row drags by 10 and 20, and the hit code picks the edges that follow: code 1 moves left
  // and top, code 6 only the bottom, so the horizontal 10 is dropped there. Code 0 moves all four
  // and keeps the size.
  struct Case {
    POINT from;
    RECT after;
  } cases[] = {
      {{150, 125}, {110, 120, 210, 170}},  // 0: the whole gob
      {{99, 99}, {110, 120, 200, 150}},    // 1
      {{200, 99}, {100, 120, 210, 150}},   // 2
      {{150, 99}, {100, 120, 200, 150}},   // 3
      {{99, 150}, {110, 100, 200, 170}},   // 4
      {{200, 150}, {100, 100, 210, 170}},  // 5
      {{150, 150}, {100, 100, 200, 170}},  // 6
      {{99, 125}, {110, 100, 200, 150}},   // 7
      {{200, 125}, {100, 100, 210, 150}},  // 8
  };
  for (const Case& k : cases) {
    kxDrawSetRectCoord(canvas_, gob, 100, 100, 200, 150);
    canvas_tests::Notifications().clear();
    // The three steps lie 3,6 then 6,13 then 10,20 from the start; the uneven rounding must not
    // show in the result.
    Drag(k.from, {k.from.x + 10, k.from.y + 20}, 3);
    EXPECT_TRUE(Same(RectOf(gob), k.after)) << k.from.x << "," << k.from.y;
    EXPECT_EQ(Codes().back(), KXDRAWN_MOVED);
    // The end of a drag lets go of the mouse and stops the timer, or the next press would find one
    // still running.
    EXPECT_EQ(record()->captured, 0u);
    EXPECT_EQ(record()->dragTimer, 0);
  }
}

TEST_F(Interaction, SnappedMoveLandsOnTheGridWhenTheOwnerSnapsX) {
  KXDrawGob* gob = Rect(nullptr, 101, 101, 201, 151);
  kxDrawHilite(canvas_, gob);
  kxDrawSnapGrid(canvas_, 1);
  kxDrawSetGridXY(canvas_, 8, 8);
  Drag({150, 125}, {163, 141});
  // The pointer moves 13 and 16 pixels. Without the owner's yes, x still goes by two grid steps of
  // 8, from 101 to 117, and stays off the grid, while y lands on 120 = 15 * 8.
  EXPECT_TRUE(Same(RectOf(gob), {117, 120, 217, 170})) << "x left unsnapped";
  kxDrawSetRectCoord(canvas_, gob, 101, 101, 201, 151);
  script_.snapX = true;
  Drag({150, 125}, {163, 141});
  // With the owner's yes, x lands on the grid as well, at 112 = 14 * 8. The width of 100 and the
  // height of 50 are kept.
  EXPECT_TRUE(Same(RectOf(gob), {112, 120, 212, 170}));
}

TEST_F(Interaction, RefusedVerticalPartIsRetriedHorizontally) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  script_.refuseVertical = true;
  Drag({150, 125}, {160, 145});
  std::vector<RECT> proposals;
  // The press and the end of the drag are recorded too, so the proposals are picked out by their
  // code.
  for (const Proposal& p : script_.seen)
    if (p.code == KXDRAWN_MOVE_PROPOSED) proposals.push_back(p.move);
  ASSERT_EQ(proposals.size(), 2u);
  // The canvas first proposes the whole move. After the refusal it proposes the same move with no
  // vertical part, which the owner takes, so the gob goes 10 to the right and stays at its height.
  EXPECT_TRUE(Same(proposals[0], {-10, -20, -10, -20}));
  EXPECT_TRUE(Same(proposals[1], {-10, 0, -10, 0}));
  EXPECT_TRUE(Same(RectOf(gob), {110, 100, 210, 150}));
}

TEST_F(Interaction, ReturningToTheStartMovesNothing) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(170, 135));
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(150, 125));
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(150, 125));
  EXPECT_TRUE(Same(RectOf(gob), {100, 100, 200, 150}));
  // Only the first step is proposed. Coming back to the start proposes nothing, and since nothing
  // has changed at the button-up, no 6 is told.
  EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 5}));
}

TEST_F(Interaction, AutoScrollMarksThePointSoARefusalLeavesTheCursor) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  EXPECT_EQ(record()->dragTimer, kxgvd::kDragTimer);
  // The canvas is 300 high, so y 350 lies below it, where a drag scrolls. SetCursorPos needs
  // screen coordinates, hence the conversion.
  POINT below = {150, 350};
  ClientToScreen(canvas_, &below);
  SetCursorPos(below.x, below.y);
  // The timer message is sent directly, so the test need not wait for the timer to run.
  SendMessageW(canvas_, WM_TIMER, kxgvd::kDragTimer, 0);
  // The largest int marks that there is no accepted point to go back to. The refused move below
  // therefore leaves the pointer alone, unlike the refusal in the next test.
  EXPECT_EQ(record()->dragPoint[1], 2147483647);
  script_.refuseAll = true;
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(160, 290));
  POINT now{};
  GetCursorPos(&now);
  EXPECT_EQ(now.x, below.x);
  EXPECT_EQ(now.y, below.y);
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(160, 290));
  EXPECT_TRUE(Same(RectOf(gob), {100, 100, 200, 150}));
}

TEST_F(Interaction, RefusalPutsThePointerBackToTheLastAcceptedPoint) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  // This step is accepted, so 155,130 becomes the point to which a later refusal returns.
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(155, 130));
  script_.refuseAll = true;
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(170, 160));
  POINT expected = {155, 130};
  ClientToScreen(canvas_, &expected);
  POINT now{};
  GetCursorPos(&now);
  EXPECT_EQ(now.x, expected.x);
  EXPECT_EQ(now.y, expected.y);
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(170, 160));
  // The button-up comes at 170,160, but only the accepted 5,5 is applied.
  EXPECT_TRUE(Same(RectOf(gob), {105, 105, 205, 155}));
}

// Each step of a drag takes the last outline away and draws the next with the XOR pen and
// no fill, all on the one device context the drag holds; its end gives that back.
TEST_F(Interaction, DragStepsDrawTheOutlineOnTheDeviceContextTheDragHolds) {
  // The outline is read back from the screen, so the window has to be shown; it is shown without
  // taking the activation.
  ShowWindow(owner_, SW_SHOWNOACTIVATE);
  // On a white ground, whatever is not white right of the gob must belong to the outline.
  kxDrawSetBkColor(canvas_, RGB(255, 255, 255));
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  UpdateWindow(owner_);
  // The columns right of the gob where row 125 is not white: the outline's right edge.
  auto marked = [&] {
    std::vector<int> columns;
    HDC dc = GetDC(canvas_);
    // The search starts right of the gob's own edge at 200 and goes past 229, the furthest the
    // outline gets in this test.
    for (int x = 201; x < 260; ++x)
      if ((GetPixel(dc, x, 125) & 0xFFFFFF) != RGB(255, 255, 255)) columns.push_back(x);
    ReleaseDC(canvas_, dc);
    return columns;
  };
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  EXPECT_EQ(record()->dragDc, nullptr) << "nothing is drawn before the first step";
  HDC held = nullptr;
  for (int dx = 10; dx <= 30; dx += 10) {
    SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(150 + dx, 125));
    if (!held) held = record()->dragDc;
    EXPECT_NE(record()->dragDc, nullptr);
    EXPECT_EQ(record()->dragDc, held) << "step " << dx;
    // The outline's right edge is 200 + dx, so its last column is 199 + dx, 209 at the first step.
    // A single marked column also shows that the outline of the step before is gone.
    EXPECT_EQ(marked(), std::vector<int>{199 + dx}) << "step " << dx;
    HDC dc = GetDC(canvas_);
    // White turns to 127 in each channel because 255 XOR 128 is 127; drawing the same line again
    // gives 255 back, which is how a step removes the last outline.
    EXPECT_EQ(GetPixel(dc, 199 + dx, 125) & 0xFFFFFF, RGB(127, 127, 127)) << "white under the XOR pen";
    ReleaseDC(canvas_, dc);
  }
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(180, 125));
  EXPECT_EQ(record()->dragDc, nullptr);
  EXPECT_TRUE(Same(RectOf(gob), {130, 100, 230, 150}));

  // A drag whose button-up the canvas missed gives its device context back at the next move.
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(180, 125));
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(190, 125));
  EXPECT_NE(record()->dragDc, nullptr);
  // The flags say that no button is held, so the drag ends here. Its last step was at 190, and the
  // 195 of this message does not count: the gob goes from 130 to 140, not 145.
  SendMessageW(canvas_, WM_MOUSEMOVE, 0, At(195, 125));
  EXPECT_EQ(record()->dragDc, nullptr);
  EXPECT_TRUE(Same(RectOf(gob), {140, 100, 240, 150}));
}

// A move made with Ctrl held, as the message's flags tell, moves nothing.
TEST_F(Interaction, MoveWithControlInItsFlagsMovesNothing) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  // Ctrl stands only in the message's flags and not in the key state, so the canvas has to look at
  // the flags to see it.
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(170, 135));
  SendMessageW(canvas_, WM_LBUTTONUP, MK_CONTROL, At(170, 135));
  EXPECT_TRUE(Same(RectOf(gob), {100, 100, 200, 150}));
  EXPECT_EQ(Codes(), (std::vector<int>{1, 2})) << "no step proposed";
}

TEST_F(Interaction, BandResizeMovesWhatLiesBelow) {
  KXDrawBand* first = Band(100, L"First");
  KXDrawBand* second = Band(200, L"Second");
  KXDrawGob* above = Rect(first, 10, 20, 50, 40);
  KXDrawGob* below = Rect(second, 10, 120, 50, 140);
  // The bar lies below the band's end at 100, so 107 takes hold of it. The 30 pixels go to the
  // second band and its gob as well, while the gob in the first band stays.
  Drag({300, 107}, {300, 137}, 4);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, first), 130);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, second), 230);
  EXPECT_TRUE(Same(RectOf(above), {10, 20, 50, 40}));
  EXPECT_TRUE(Same(RectOf(below), {10, 150, 50, 170}));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(codes.front(), KXDRAWN_BAND);
  // The owner hears of each of the four steps while the bar moves, and once more at the end.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), KXDRAWN_BAND_RESIZING), 4);
  EXPECT_EQ(codes.back(), KXDRAWN_BAND_RESIZED);
  EXPECT_EQ(kxDrawGetSectionCurrent(canvas_), nullptr);
  canvas_tests::Notifications().clear();
  // The bar has moved with the band to 137. One pixel still changes the band's end, to 131, but
  // the final notification is left out.
  Drag({300, 137}, {300, 138});
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, first), 131);
  const std::vector<int> small = Codes();
  EXPECT_EQ(std::count(small.begin(), small.end(), KXDRAWN_BAND_RESIZED), 0) << "one pixel is no resize";
}

TEST_F(Interaction, BandBarStopsAtTheBandAbove) {
  KXDrawBand* first = Band(100, L"First");
  KXDrawBand* second = Band(200, L"Second");
  Drag({300, 207}, {300, 20});
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, first), 100);
  // The upper band ends at 100 and its bar takes 15 pixels, so the lower band can be pushed up to
  // 115 and no further.
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, second), 115) << "right under the bar above";
}

// A band's bar dragged up stops at the lowest top of its own controls (a line by its upper
// end), so that none of them ends below it; a band without controls of its own stops only
// at the band above.
TEST_F(Interaction, BandBarStopsAtItsOwnControls) {
  KXDrawBand* first = Band(100, L"First");
  KXDrawBand* second = Band(200, L"Second");
  KXDrawBand* third = Band(300, L"Third");
  Rect(first, 10, 20, 50, 40);
  // This rectangle's top at 70 is lower than the other's at 20, so 70 is where the first band's
  // bar stops.
  Rect(first, 60, 70, 90, 95);
  kxDrawLine(canvas_, second, nullptr, nullptr, nullptr, nullptr, nullptr, 20, 180, 120, 150);
  Drag({300, 107}, {300, 20}, 4);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, first), 70);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, second), 170) << "the bands below follow the bar";
  // The second band followed to 170, so its bar is now taken at 177. Its line went up by 30 too,
  // from 180 and 150 to 150 and 120, and the bar stops at that upper end.
  Drag({300, 177}, {300, 90}, 4);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, second), 120) << "the line's upper end, moved up with the band";
  // The third band has followed both moves, 300 to 270 to 220, so its bar is at 227. Having no
  // controls, it stops 15 below the second band's end: 120 + 15 = 135.
  Drag({300, 227}, {300, 90}, 4);
  EXPECT_EQ(kxDrawGetSectionPos(canvas_, third), 135) << "nothing of its own: right under the bar above";
}

// A press while the previous press is still tracked (its button-up never came) ends that
// drag as its button-up would: the move so far is applied and told, then the new press is
// taken. A tracked lasso ends likewise.
TEST_F(Interaction, PressWhileADragIsTrackedEndsItFirst) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(150, 125));
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(170, 135));
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(400, 300));
  EXPECT_TRUE(Same(RectOf(gob), {120, 110, 220, 160}));
  // 1 and 2 are the first press and 5 the proposed step. The 6 comes from the second press, which
  // finishes the old drag before its own 19, 1 and 2 are told.
  EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 5, 6, 19, 1, 2}));
  EXPECT_EQ(record()->captured, 1u) << "the new press is tracked";
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(400, 300));
  EXPECT_EQ(record()->captured, 0u);
  EXPECT_TRUE(Same(RectOf(gob), {120, 110, 220, 160})) << "moved once";

  kxDrawHilite(canvas_, nullptr);
  canvas_tests::Notifications().clear();
  script_.lassoOnEmpty = true;
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(500, 150));
  SendMessageW(canvas_, WM_MOUSEMOVE, MK_LBUTTON, At(420, 60));
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(600, 300));
  EXPECT_EQ(Codes(), (std::vector<int>{19, 1, 16, 1})) << "the lasso told, then a new one started";
  RECT lasso{};
  EXPECT_EQ(kxDrawLassoRect(canvas_, &lasso), 1);
  // The new lasso begins as an empty rectangle at the point of the press; nothing of the old one
  // is left in it.
  EXPECT_TRUE(Same(lasso, {600, 300, 600, 300}));
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(600, 300));
  EXPECT_EQ(record()->captured, 0u);
}

TEST_F(Interaction, ColumnLineDragLaysTheColumnsOutAgain) {
  KXDrawBand* band = Band(250);
  KXDrawGob* inside = Rect(band, 10, 20, 290, 40);
  kxDrawSetUnits(canvas_, 1);
  KXDrawColumn* column = kxDrawColumn(canvas_, 0, 300, 0);
  Drag({300, 100}, {340, 100}, 4);
  int32_t x = -1, width = -1;
  kxDrawColumnPosition(canvas_, column, &x, &width);
  // The column was 300 wide and its line moved by 40, and the width now reads 341. The control's
  // right edge moves by the same 40, from 290 to 330.
  EXPECT_EQ(width, 341);
  EXPECT_TRUE(Same(RectOf(inside), {10, 20, 330, 40})) << "the column's control widens with it";
  // The press on the line tells 11 and the end of the drag 14. The control is widened with the
  // column, without a 5 or 6 of its own.
  EXPECT_EQ(Codes(), (std::vector<int>{11, 14}));
  EXPECT_EQ(record()->movingColumn, nullptr);
  // Shift+Right on a control in a band widens the column it lies in, by keyboard.
  kxDrawHilite(canvas_, inside);
  canvas_tests::Notifications().clear();
  SetKeys(true, false);
  // Ten repeats widen the column from 341 to 351. In the key table above the same keys widened the
  // gob itself, but that gob lay in no band.
  Key(VK_RIGHT, 10);
  SetKeys(false, false);
  kxDrawColumnPosition(canvas_, column, &x, &width);
  EXPECT_EQ(width, 351);
  EXPECT_EQ(Codes(), std::vector<int>{14});
}

TEST_F(Interaction, LassoFromEmptySpaceAndFromShift) {
  Rect(nullptr, 10, 10, 20, 20);
  script_.lassoOnEmpty = true;
  Drag({200, 150}, {120, 60});
  EXPECT_EQ(Codes(), (std::vector<int>{19, 1, 16}));
  RECT lasso{};
  EXPECT_EQ(kxDrawLassoRect(canvas_, &lasso), 1);
  // The drag went up and to the left, from 200,150 to 120,60; the lasso's rectangle comes back
  // sorted.
  EXPECT_TRUE(Same(lasso, {120, 60, 200, 150}));
  // Ending the lasso by a call takes its rectangle away, but the mouse stays captured until a
  // button-up reaches the canvas.
  kxDrawLasso(canvas_, 0);
  EXPECT_EQ(kxDrawLassoRect(canvas_, &lasso), 0);
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(0, 0));
  EXPECT_EQ(record()->captured, 0u) << "the next button-up lets go";
  canvas_tests::Notifications().clear();
  SetKeys(true, false);
  // The press lies inside the gob at 10 to 20, yet no 19 is told, so with Shift the owner is not
  // asked before the lasso starts.
  Drag({15, 15}, {40, 30});
  SetKeys(false, false);
  EXPECT_EQ(Codes(), (std::vector<int>{1, 16})) << "Shift lassoes even over a gob";
  EXPECT_EQ(kxDrawLassoState(canvas_), 1);
}

TEST_F(Interaction, TreeBoxClickMakesItsBandCurrentInsteadOfALasso) {
  KXDrawBand* band = Band(100, L"Level");
  // The tree layout is written straight into the band and the record, so that the expand box has a
  // known place.
  band->extraIndent = 1;
  band->treeIndent = 30;
  record()->treeView = 1;
  script_.lassoOnEmpty = true;
  SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 6));  // the expand box: x 22 to 31, y 3 to 12
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(25, 6));
  // The owner would allow a lasso, but the click on the box tells 7 and makes the band current. No
  // lasso starts and the mouse is not captured.
  EXPECT_EQ(Codes(), (std::vector<int>{19, 7}));
  EXPECT_EQ(kxDrawGetSectionCurrent(canvas_), band);
  EXPECT_EQ(kxDrawLassoState(canvas_), 0);
  EXPECT_EQ(record()->captured, 0u);
}

TEST_F(Interaction, NothingWhileZoomedAndDoubleClickTells) {
  KXDrawGob* gob = Rect(nullptr, 100, 100, 200, 150);
  kxDrawHilite(canvas_, gob);
  SendMessageW(canvas_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(150, 125));
  SendMessageW(canvas_, WM_RBUTTONDOWN, MK_RBUTTON, At(150, 125));
  // The double click tells 3 and 2, the right button 15.
  EXPECT_EQ(Codes(), (std::vector<int>{3, 2, 15}));
  EXPECT_EQ(kxDrawGetGob(canvas_), gob);
  // At a zoom other than 100 neither the drag nor the key changes the gob or tells the owner
  // anything.
  record()->zoom = 150;
  canvas_tests::Notifications().clear();
  Drag({150, 125}, {170, 145});
  Key(VK_RIGHT);
  EXPECT_TRUE(Codes().empty());
  EXPECT_TRUE(Same(RectOf(gob), {100, 100, 200, 150}));
}

TEST_F(Interaction, RandomInputNeverLosesAGob) {
  KXDrawBand* bands[2] = {Band(150, L"First"), Band(300, L"Second")};
  std::vector<KXDrawGob*> gobs;
  // The gobs alternate between the bands, those with an even index at y 20 to 60 in the first and
  // the others at 170 to 210 in the second, each 50 further right than the one before.
  for (int i = 0; i < 6; ++i)
    gobs.push_back(Rect(bands[i % 2], 10 + i * 50, 20 + (i % 2) * 150, 50 + i * 50, 60 + (i % 2) * 150));
  kxDrawSetUnits(canvas_, 1);
  gobs.push_back(kxDrawLine(canvas_, bands[0], nullptr, nullptr, nullptr, nullptr, nullptr, 20, 100, 200, 100));
  // The seed is fixed, so that a failing run can be repeated.
  std::mt19937 random(54);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const WPARAM kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_RETURN, VK_DELETE, 'A'};
  for (int i = 0; i < 10000; ++i) {
    script_.refuseAll = pick(4) == 0;
    script_.refuseVertical = pick(3) == 0;
    script_.snapX = pick(2) == 0;
    script_.lassoOnEmpty = pick(2) == 0;
    if (pick(50) == 0) kxDrawHilite(canvas_, pick(3) ? gobs[pick(static_cast<int>(gobs.size()))] : nullptr);
    if (pick(100) == 0) kxDrawSnapGrid(canvas_, pick(2));
    if (kxDrawLassoState(canvas_) && pick(3) == 0) kxDrawLasso(canvas_, 0);
    SetKeys(pick(8) == 0, pick(16) == 0);
    // The points run from -30 to 429 and from -30 to 329, past the 400 by 300 client on every
    // side.
    const LPARAM at = At(pick(460) - 30, pick(360) - 30);
    switch (pick(8)) {
      case 0:
        SendMessageW(canvas_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        break;
      case 1:
      case 2:
        // One move in four comes without the button flag, so a drag also meets the case of a
        // missed button-up.
        SendMessageW(canvas_, WM_MOUSEMOVE, pick(4) ? MK_LBUTTON : 0, at);
        break;
      case 3:
        SendMessageW(canvas_, WM_LBUTTONUP, 0, at);
        break;
      case 4:
        SendMessageW(canvas_, pick(2) ? WM_RBUTTONDOWN : WM_LBUTTONDBLCLK, MK_RBUTTON, at);
        break;
      case 5:
        SendMessageW(canvas_, WM_KEYDOWN, kKeys[pick(8)], 1 + pick(4));
        break;
      case 6:
        // The timer messages come whether or not a drag or a lasso is running, so their handlers
        // must cope with having nothing to do.
        SendMessageW(canvas_, WM_TIMER, pick(2) ? kxgvd::kDragTimer : kxgvd::kLassoTimer, 0);
        break;
      default:
        SendMessageW(canvas_, WM_CHAR, 'x', 1);
        break;
    }
  }
  SetKeys(false, false);
  // Ends whatever the last random step left running before the gobs are looked at.
  SendMessageW(canvas_, WM_LBUTTONUP, 0, At(0, 0));
  for (KXDrawGob* gob : gobs) {
    RECT r = RectOf(gob);
    // Whatever the input, no gob may be pushed over the left or top edge of the document, and each
    // must still have its section.
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_NE(kxDrawGetSection(canvas_, gob), nullptr);
  }
  // The bands may have been resized many times, but their order must hold.
  EXPECT_LT(kxDrawGetSectionPos(canvas_, bands[0]), kxDrawGetSectionPos(canvas_, bands[1]));
}

}  // namespace
