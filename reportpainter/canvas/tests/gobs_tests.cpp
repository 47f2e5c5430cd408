// The gob list, groups, deletion, purge and live handles; creation details; the property
// family's kind rules; positions, moves and fitting to text.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;
using canvas_tests::Layer;
using canvas_tests::Notifications;

// Gobs made between kxDrawGroupBegin and kxDrawGroupEnd hang off the group and not off the
// canvas's own list, so the walk from kxDrawGetGobFirst meets before, then group, then null; a and
// b are reached by the group calls alone.
TEST_F(CanvasTest, GobsMadeWhileAGroupIsBuiltAreItsMembers) {
  KXDrawGob* before = Text(nullptr, 0, 0, 10, 10);
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* a = Text(nullptr, 20, 30, 40, 50);
  KXDrawGob* b = Text(nullptr, 5, 60, 90, 70);
  EXPECT_EQ(kxDrawGroupEnd(canvas_), group);
  // The first end closed the group, so a second one finds none being built and answers null.
  EXPECT_EQ(kxDrawGroupEnd(canvas_), nullptr);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), before);
  EXPECT_EQ(kxDrawGetGobNext(canvas_, before), group);
  EXPECT_EQ(kxDrawGetGobNext(canvas_, group), nullptr);
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, group), a);
  EXPECT_EQ(kxDrawGetGroupNext(canvas_, a), b);
  const auto* part = kxgvd::PartOf<KXDrawGroupPart>(group);
  // The group's box is the union of its members' boxes: x runs from min(20, 5) = 5 to max(40, 90)
  // = 90, y from min(30, 60) = 30 to max(50, 70) = 70. The text made before the group, at 0,0,
  // does not count.
  EXPECT_EQ(part->minX, 5);
  EXPECT_EQ(part->minY, 30);
  EXPECT_EQ(part->maxX, 90);
  EXPECT_EQ(part->maxY, 70);
  // A gob that is no group has no members and answers null.
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, before), nullptr);
}

// While a group is being built, raising a gob takes it out of the canvas's list and puts it into
// that group, even though it was made before the group began.
TEST_F(CanvasTest, TopMovesAGobIntoTheGroupBeingBuilt) {
  KXDrawGob* loose = Text(nullptr, 0, 0, 10, 10);
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  kxDrawGobTop(canvas_, loose);
  kxDrawGroupEnd(canvas_);
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, group), loose);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), group);
  KXDrawGob* second = Text(nullptr, 0, 0, 10, 10);
  // With no group being built, the call only reorders: second was made after group and now comes
  // before it, at the head of the list.
  kxDrawGobBottom(canvas_, second);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), second);
}

TEST_F(CanvasTest, DeletingTheCurrentGobNotifiesFirst) {
  KXDrawGob* gob = Text(nullptr, 0, 0, 10, 10);
  int owner = 5;
  kxDrawSetUserData(canvas_, gob, &owner);
  kxDrawSetGob(canvas_, gob);
  // The delete hands back the user data pointer stored in the gob. It is the owner's last chance
  // to get it, since later reads through this handle answer null.
  EXPECT_EQ(kxDrawGobDelete(canvas_, gob, 1), &owner);
  // Making the gob current and deleting it yield one notification between them, not two.
  EXPECT_EQ(Notifications(), std::vector<int>{KXDRAWN_HIT});
  EXPECT_EQ(kxDrawGetGob(canvas_), nullptr);
  EXPECT_EQ(record()->gobCount, 0u);
  // The freed handle counts as null from now on.
  EXPECT_EQ(kxDrawGobDelete(canvas_, gob, 1), nullptr);
  // Each getter has its own answer for a null gob: a null pointer for the user data, -1 for the
  // colour.
  EXPECT_EQ(kxDrawGetUserData(canvas_, gob), nullptr);
  EXPECT_EQ(kxDrawGetTextColor(canvas_, gob), -1);
  // The address of a local int was never a gob. The canvas must look a handle up before it reads
  // through the pointer, or it would take the int's bytes for a gob.
  EXPECT_EQ(kxDrawGetUserData(canvas_, reinterpret_cast<KXDrawGob*>(&owner)), nullptr);
}

// A handle asked about a moment ago on its own canvas counts as null on another canvas,
// and on its own once it is deleted or its canvas goes.
TEST_F(CanvasTest, AGobJustAskedAboutCountsAsNullElsewhereAndOnceGone) {
  // A second canvas under the same owner. The fixture's helpers draw on canvas_ alone, so the
  // units and the rectangle of this one are set by direct calls.
  HWND other = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 100, 100, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  KXDrawGob* gob = Text(nullptr, 0, 0, 10, 10);
  kxDrawSetUnits(other, 1);
  KXDrawGob* foreign = kxDrawRect(other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 5, 5);
  ASSERT_NE(foreign, nullptr);
  int owner = 1, otherOwner = 2;
  kxDrawSetUserData(canvas_, gob, &owner);
  kxDrawSetUserData(other, foreign, &otherOwner);
  // The questions alternate between the canvases, and the second pass repeats them after the
  // others were asked. A remembered lookup that left the canvas out of account would give the
  // wrong owner here.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(kxDrawGetUserData(canvas_, gob), &owner);
    EXPECT_EQ(kxDrawGetUserData(other, gob), nullptr);
    EXPECT_EQ(kxDrawGetUserData(other, foreign), &otherOwner);
    EXPECT_EQ(kxDrawGetUserData(canvas_, foreign), nullptr);
  }
  EXPECT_EQ(kxDrawGobDelete(canvas_, gob, 1), &owner);
  EXPECT_EQ(kxDrawGetUserData(canvas_, gob), nullptr);
  EXPECT_EQ(kxDrawGetUserData(other, foreign), &otherOwner);
  // Destroying the canvas window ends its gobs too: foreign was never deleted by a call, yet
  // afterwards it is live nowhere.
  DestroyWindow(other);
  EXPECT_EQ(kxDrawGetUserData(other, foreign), nullptr);
  EXPECT_FALSE(kxgvd::IsLiveAnywhere(foreign));
  EXPECT_FALSE(kxgvd::IsLiveAnywhere(gob));
}

TEST_F(CanvasTest, DeletingAGroupFreesItsMembers) {
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* member = Text(nullptr, 0, 0, 10, 10);
  kxDrawGroupEnd(canvas_);
  // The group is a gob itself, so one group with one member counts as two.
  EXPECT_EQ(record()->gobCount, 2u);
  kxDrawGobDelete(canvas_, group, 1);
  EXPECT_EQ(record()->gobCount, 1u);
  // The tab order is -1 for a live text as well, so this answer alone does not prove the member
  // gone; the IsLive check after it does.
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, member), -1);
  EXPECT_FALSE(kxgvd::IsLive(record(), member));
}

TEST_F(CanvasTest, RebuildingAGroupFreesItsFormerMembers) {
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* old = Text(nullptr, 0, 0, 10, 10);
  kxDrawGroupEnd(canvas_);
  // An existing group given as the last argument is opened again: the same handle comes back and
  // its former members are freed at once, before a new one is made. Handles kept to old members
  // are dead from here on.
  EXPECT_EQ(kxDrawGroupBegin(canvas_, nullptr, nullptr, group), group);
  EXPECT_FALSE(kxgvd::IsLive(record(), old));
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, group), nullptr);
  KXDrawGob* fresh = Text(nullptr, 0, 0, 10, 10);
  kxDrawGroupEnd(canvas_);
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, group), fresh);
  EXPECT_EQ(kxDrawGetGroupNext(canvas_, fresh), nullptr);
  // Two are left, the group and fresh; old was taken off the count when it was freed.
  EXPECT_EQ(record()->gobCount, 2u);
  // The group keeps its single place in the canvas's list; reopening must not link it a second
  // time.
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), group);
  EXPECT_EQ(kxDrawGetGobNext(canvas_, group), nullptr);
}

TEST_F(CanvasTest, DissolvingKeepsTheMemberOrder) {
  KXDrawGob* first = Text(nullptr, 0, 0, 10, 10);
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* a = Text(nullptr, 0, 0, 10, 10);
  KXDrawGob* b = Text(nullptr, 0, 0, 10, 10);
  kxDrawGroupEnd(canvas_);
  // The members return to the canvas's list in the order they had in the group. The group was the
  // last gob here, so they follow first: first, a, b.
  kxDrawGroupDisolve(canvas_, group);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), first);
  EXPECT_EQ(kxDrawGetGobNext(canvas_, first), a);
  EXPECT_EQ(kxDrawGetGobNext(canvas_, a), b);
  EXPECT_EQ(kxDrawGetGobLast(canvas_), b);
  // kxDrawGroup makes an empty group without starting to build it, so members come by
  // kxDrawGroupAdd, which takes them out of the canvas's list.
  KXDrawGob* loose = kxDrawGroup(canvas_, nullptr, nullptr);
  kxDrawGroupAdd(canvas_, loose, a);
  EXPECT_EQ(kxDrawGetGroupFirst(canvas_, loose), a);
  kxDrawGroupRemove(canvas_, loose, a);
  // A removed member goes to the end of the canvas's list, not back to its old place: a stood
  // before b and now comes after loose.
  EXPECT_EQ(kxDrawGetGobLast(canvas_), a);
  // A group cannot be its own member: the call is refused with 0.
  EXPECT_EQ(kxDrawGroupAdd(canvas_, loose, loose), 0);
}

TEST_F(CanvasTest, PurgeKeepsBandsAndStartsANewExtent) {
  KXDrawBand* band = Band(200);
  Text(band, 10, 10, 300, 100);
  kxDrawGobPurge(canvas_);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), nullptr);
  EXPECT_EQ(kxDrawGetSectionFirst(canvas_), band);
  EXPECT_EQ(record()->gobCount, 0u);
  // The first text reached from x 10 to 300. After the purge the extent is that of the new text
  // alone, 50 to 70; had the old one stayed, it would still read 10 and 300.
  Text(band, 50, 60, 70, 80);
  EXPECT_EQ(record()->extentMinX, 50);
  EXPECT_EQ(record()->extentMaxX, 70);
}

TEST_F(CanvasTest, GraphOnlyAndOleOnlyGobsCannotBeDeleted) {
  kxDrawSetUnits(canvas_, 1);
  // The copy is given a null source, so the gob exists but holds no graph, and
  // kxDrawGraphGetHandle answers null for it below.
  KXDrawGob* graph = kxDrawGraphCopy(canvas_, nullptr, nullptr, 0, 0, 100, 100, nullptr, 0);
  KXDrawGob* ole = kxDrawOle(canvas_, nullptr, nullptr, nullptr, 0, 0, 100, 100, 0);
  KXDrawGob* text = Text(nullptr, 0, 0, 10, 10);
  kxDrawGraphOnly(canvas_, graph);
  kxDrawOleOnly(canvas_, ole);
  // Neither gob has user data, so null would also be the answer of a delete that worked. That they
  // live on shows in the later calls, which still take graph as a graph gob and ole as an OLE gob.
  EXPECT_EQ(kxDrawGobDelete(canvas_, graph, 1), nullptr);
  EXPECT_EQ(kxDrawGobDelete(canvas_, ole, 1), nullptr);
  kxDrawGraphOnly(canvas_, text);  // not a graph: the graph-only gob stays
  EXPECT_EQ(record()->graphOnly, graph);
  int site = 0;
  EXPECT_NE(kxDrawSetOleControl(canvas_, ole, &site), 0);
  // The site is kept as the very pointer given, so the caller's object must outlive its use by the
  // gob.
  EXPECT_EQ(kxgvd::PartOf<KXDrawOlePart>(ole)->site, &site);
  EXPECT_EQ(kxDrawSetOleControl(canvas_, text, &site), 0);
  EXPECT_EQ(kxDrawGraphGetHandle(canvas_, graph), nullptr);
  // A graph gob whose graph could not be made, and any other gob, answer 0 to the graph
  // calls; the repaint needs only a graph gob.
  for (KXDrawGob* gob : {graph, text, ole}) {
    EXPECT_EQ(kxDrawGraphType(canvas_, gob, 3), 0);
    EXPECT_EQ(kxDrawGraphColor(canvas_, gob, 0xFF, 0xFF00), 0);
    EXPECT_EQ(kxDrawGraphIs3D(canvas_, gob), 0);
    EXPECT_EQ(kxDrawGraphIsBorder(canvas_, gob), 0);
    EXPECT_EQ(kxDrawGraphMousePos(canvas_, gob), 0);
    EXPECT_EQ(kxDrawGraphRepaint(canvas_, gob) != 0, gob == graph);
  }
  EXPECT_EQ(kxDrawGraphRepaint(nullptr, graph), 0);
  // A null gob lifts the mark, and the delete that was refused above now works. The graph was made
  // first, so ole becomes the head of the list.
  kxDrawGraphOnly(canvas_, nullptr);
  kxDrawOleOnly(canvas_, nullptr);
  kxDrawGobDelete(canvas_, graph, 1);
  EXPECT_EQ(kxDrawGetGobFirst(canvas_), ole);
}

TEST_F(CanvasTest, TextAlignmentsAndFormatFlags) {
  kxDrawSetUnits(canvas_, 1);
  struct Case {
    int align;
    int single;
    uint16_t format;
    int readBack;
  };
  // The single argument gives 0x20 when set and 0x10 when not; the alignment adds its bits: 2 for
  // alignment 1, 1 for alignment 2, 0x1000 for alignment 3. So alignment 1 over several lines is
  // 0x10 + 2 = 0x12. Alignment 4 reads back as 1 and 5 as 0. In 0x30002 the low word 2 alone
  // decides the format.
  const Case cases[] = {{0, 1, 0x20, 0}, {1, 0, 0x12, 1}, {2, 1, 0x21, 2},      {3, 0, 0x1010, 3},
                        {4, 1, 0x22, 1}, {5, 1, 0x20, 0}, {0x30002, 1, 0x21, 2}};
  for (const Case& c : cases) {
    KXDrawGob* gob = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"t", 0,
                                c.align, 0, 0, 10, 10, 0, c.single);
    EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(gob)->format, c.format) << c.align;
    EXPECT_EQ(kxDrawGetTextAlign(canvas_, gob), c.readBack) << c.align;
  }
  // The high word of the alignment argument carries the accent: 0x50004 is accent 5 with alignment
  // 4.
  KXDrawGob* bordered = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"t", 0,
                                   0x50004, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(kxDrawGetTextAccent(canvas_, bordered), 5);
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(bordered)->flags & 0x80, 0x80);
}

TEST_F(CanvasTest, OnlyButtonsStartInTheTabOrder) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawGob* button = kxDrawButton(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"OK", 0, 0,
                                   0, 0, 50, 20, 0, 0, 0, 0, nullptr, 0, 0, 1, 0);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, button), 0);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, Text(nullptr, 0, 0, 1, 1)), -1);
  EXPECT_EQ(kxDrawGetTabOrder(canvas_, Rect(nullptr, 0, 0, 1, 1)), -1);
  struct Format {
    int h, v;
    uint16_t format;
  };
  // The horizontal value adds 1, 0 or 2 for 0, 1 or 2, the vertical one 4, 0 or 8 on top of 0x20,
  // so 2,2 gives 0x20 + 2 + 8 = 0x2A. Vertical 3 gives 0x10 in place of 0x20, and 7,9 fall back to
  // the result of 0,0. One button serves all rows, so the setters must also clear the bits of the
  // row before.
  const Format formats[] = {{0, 0, 0x25}, {1, 1, 0x20}, {2, 2, 0x2A}, {1, 3, 0x10}, {7, 9, 0x25}};
  for (const Format& f : formats) {
    kxDrawSetButtonHTextAlign(canvas_, button, f.h);
    kxDrawSetButtonVTextAlign(canvas_, button, f.v);
    EXPECT_EQ(kxgvd::PartOf<KXDrawButtonPart>(button)->format, f.format) << f.h << "," << f.v;
  }
}

TEST_F(CanvasTest, AutomaticSizeFollowsTheLayoutColumns) {
  kxDrawSetUnits(canvas_, 1);
  kxDrawColumn(canvas_, 0, 100, 0);
  kxDrawColumn(canvas_, 100, 300, 0);
  KXDrawBand* band = Band(200);
  kxDrawSectionTree(canvas_, band, 10, 2, 0, 1, 0);  // content starts at 20
  RECT r{};
  // With automatic size the given 150 to 160 only picks the column, here 100 to 300; the text then
  // spans it from two pixels inside its left edge, 102, to 300.
  KXDrawGob* right = kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"abc", 0, 0, 150,
                                10, 160, 20, 1, 1);
  kxDrawGetGobRect(canvas_, right, &r);
  EXPECT_EQ(r.left, 102);
  EXPECT_EQ(r.right, 300);
  // The point 50 lies in the first column, which begins at 0, but the band's content begins at 20,
  // so the text starts at 21 and not near 0.
  KXDrawGob* left = kxDrawText(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"abc", 0, 0, 50,
                               10, 60, 20, 1, 1);
  kxDrawGetGobRect(canvas_, left, &r);
  EXPECT_EQ(r.left, 21);
  EXPECT_EQ(r.right, 100);
}

TEST_F(CanvasTest, PropertyKindsAndTheirAnswers) {
  KXDrawGob* text = Text(nullptr, 0, 0, 10, 10);
  KXDrawGob* rect = Rect(nullptr, 0, 0, 10, 10);
  kxDrawSetUnits(canvas_, 1);
  KXDrawGob* line = kxDrawLine(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 10, 10);
  // The mark is cleared so that the next check tells of the refused colour alone: the setter
  // answers -1 for a line and still marks the canvas modified.
  kxDrawClearModified(canvas_);
  EXPECT_EQ(kxDrawSetTextColor(canvas_, line, 255), -1);
  EXPECT_NE(kxDrawIsModified(canvas_), 0);
  // The refusals differ by property: the font getter answers a pointer of -1, the brush getter
  // null. A caller that tests each for null would take the first for a font.
  EXPECT_EQ(kxDrawGetTextFont(canvas_, rect), reinterpret_cast<KXDrawAttribute*>(-1));
  EXPECT_EQ(kxDrawGetGobBrush(canvas_, text), nullptr);
  EXPECT_EQ(kxDrawSetTextColor(canvas_, text, 255), 0);
  EXPECT_EQ(kxDrawGetTextColor(canvas_, text), 255);
  // Accent 13 reads back as 0 while the second border 5 of the same call is kept. The next call
  // shows the reverse: accent 6 is taken and -1 is stored as 0.
  kxDrawSetTextAccent(canvas_, text, 13, 5);
  EXPECT_EQ(kxDrawGetTextAccent(canvas_, text), 0);
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(text)->border2, 5);
  kxDrawSetTextAccent(canvas_, text, 6, -1);
  EXPECT_EQ(kxDrawGetTextAccent(canvas_, text), 6);
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(text)->border2, 0);
  kxDrawSetTextAlign(canvas_, text, 2);
  // The text was made without the single flag, so its format has 0x10; alignment 2 adds 1 and
  // leaves that bit alone.
  EXPECT_EQ(kxgvd::PartOf<KXDrawTextPart>(text)->format, 0x11);
  EXPECT_EQ(kxDrawSetGobTransparency(canvas_, text, 40), 0);
  EXPECT_EQ(kxDrawGetGobTransparency(canvas_, text), 40);
  // The transparency setter refuses with 0xFFFF but the getter with -1.
  EXPECT_EQ(kxDrawSetGobTransparency(canvas_, rect, 40), 0xFFFF);
  EXPECT_EQ(kxDrawGetGobTransparency(canvas_, rect), -1);
  EXPECT_EQ(kxDrawSetGobPen(canvas_, text, nullptr), KXDRAW_TEXT);
  EXPECT_STREQ(kxDrawGetText(canvas_, text), L"x");
  kxDrawSetTextString(canvas_, text, L"longer", 0);
  EXPECT_STREQ(kxDrawGetText(canvas_, text), L"longer");
  EXPECT_EQ(kxDrawSetTextString(canvas_, rect, L"no", 0), nullptr);
}

TEST_F(CanvasTest, MovingAGroupToALayerMovesItsMembers) {
  KXDrawBand* band = Band(200);
  KXDrawGob* group = kxDrawGroupBegin(canvas_, band, nullptr, nullptr);
  KXDrawGob* member = Text(band, 0, 0, 10, 10);
  kxDrawGroupEnd(canvas_);
  // The call answers the section the group came from. The member was drawn in the band by a call
  // of its own, yet it follows the group to the layer.
  EXPECT_EQ(kxDrawSetSection(canvas_, group, Layer(1)), band);
  EXPECT_EQ(kxDrawGetSection(canvas_, group), Layer(1));
  EXPECT_EQ(kxDrawGetSection(canvas_, member), Layer(1));
  EXPECT_NE(record()->backgroundUsed, 0u);
  // A null gob answers a pointer of -1, which a mere test for null does not catch.
  EXPECT_EQ(kxDrawSetSection(canvas_, nullptr, Layer(2)), reinterpret_cast<KXDrawBand*>(-1));
}

TEST_F(CanvasTest, RectanglesOfLinesAreTheirEndPoints) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawGob* line = kxDrawLine(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 100, 50, 20, 10);
  RECT r{};
  kxDrawGetGobRect(canvas_, line, &r);
  // A line's ends come back in the order they were given, so right may be less than left; code
  // that takes this for an ordinary rectangle must sort it first.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 10);
  // A rectangle's sides are sorted, 30 and 10 to 10 and 30. Its height of zero at 40 comes back as
  // 39 to 41, one pixel added on each side.
  KXDrawGob* flat = Rect(nullptr, 30, 40, 10, 40);
  kxDrawGetGobRect(canvas_, flat, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.top, 39);
  EXPECT_EQ(r.bottom, 41);
}

TEST_F(CanvasTest, ContextMenuPointIsClampedIntoTheClient) {
  KXDrawGob* gob = Rect(nullptr, 100, 400, 200, 600);
  POINT p{};
  kxDrawGetGobRMBPos(canvas_, gob, &p);
  // The point is the gob's middle, x (100 + 200) / 2 = 150 and y (400 + 600) / 2 = 500. The client
  // is 300 high, so y is held at its last row, 299. The answer is in screen coordinates.
  POINT expected = {150, 299};
  ClientToScreen(canvas_, &expected);
  EXPECT_EQ(p.x, expected.x);
  EXPECT_EQ(p.y, expected.y);
}

TEST_F(CanvasTest, CoordinateSettersOfTheWrongKind) {
  KXDrawGob* button = nullptr;
  kxDrawSetUnits(canvas_, 1);
  button = kxDrawButton(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"OK", 0, 0, 0, 0, 50,
                        20, 0, 0, 0, 0, nullptr, 0, 0, 1, 0);
  // Cleared after the button is made, so that the later check sees only the mark left by the text
  // setter, which leaves the button where it was.
  kxDrawClearModified(canvas_);
  kxDrawSetTextCoord(canvas_, button, 5, 5, 60, 30);
  RECT r{};
  kxDrawGetGobRect(canvas_, button, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_NE(kxDrawIsModified(canvas_), 0);
  kxDrawSetButtonCoord(canvas_, button, 5, 5, 60, 30);
  kxDrawGetGobRect(canvas_, button, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 60);
}

TEST_F(CanvasTest, ACentredTextGrowsAboutItsCentreButNeverShrinks) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 0);
  int h = 0, w = 0;
  // The width is measured with the same font, so the expected edges hold whatever the font's real
  // size is on the machine.
  kxDrawTextSize(canvas_, L"WWWWWWWW", font, &h, &w);
  KXDrawGob* gob = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, nullptr, L"WWWWWWWW", 0, 2,
                              100, 0, 120, 20, 0, 0);
  kxDrawTextResize(canvas_, gob);
  RECT r{};
  kxDrawGetGobRect(canvas_, gob, &r);
  // The middle of 100 to 120 is 110. A width of 81, say, would give 110 - 40 = 70 to 151, the odd
  // pixel going to the right.
  EXPECT_EQ(r.left, 110 - w / 2);
  EXPECT_EQ(r.right, 110 - w / 2 + w);
  KXDrawGob* small = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, nullptr, L"i", 0, 2, 100, 0,
                                120, 20, 0, 0);
  kxDrawTextResize(canvas_, small);
  kxDrawGetGobRect(canvas_, small, &r);
  // The narrow text fits into the 20 pixels it has, so the gob keeps its old edges.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 120);
}

TEST_F(CanvasTest, MovesThatWouldLeaveTheDocumentDoNothing) {
  KXDrawGob* gob = Rect(nullptr, 5, 5, 20, 20);
  // The deltas are subtracted from the edges: 6 would put the left edge at 5 - 6 = -1, so nothing
  // moves. The answer is 1 all the same and does not tell whether the gob moved.
  EXPECT_EQ(kxgvd::MoveGob(record(), gob, 6, 0, 6, 0), 1);
  EXPECT_EQ(kxgvd::StoredRect(gob)->left, 5);
  KXDrawGob* outer = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* inner = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* deep = Rect(nullptr, 50, 50, 60, 60);
  kxDrawGroupEnd(canvas_);
  // The test makes outer the group being built again by hand, so that the next kxDrawGroupEnd
  // closes it.
  record()->currentGroup = outer;
  kxDrawGroupEnd(canvas_);
  kxDrawSetGroupCoord(canvas_, inner);
  kxDrawSetGroupCoord(canvas_, outer);
  kxgvd::MoveGob(record(), outer, -10, -10, -10, -10);
  // Negative deltas move right and down, and the move reaches through both groups: left 50 + 10 =
  // 60, bottom 60 + 10 = 70.
  EXPECT_EQ(kxgvd::StoredRect(deep)->left, 60);
  EXPECT_EQ(kxgvd::StoredRect(deep)->bottom, 70);
}

TEST_F(CanvasTest, TheExtentOnlyGrows) {
  KXDrawGob* gob = Rect(nullptr, 10, 10, 500, 20);
  kxDrawSetRectCoord(canvas_, gob, 10, 10, 30, 20);
  // The gob now ends at 30, but the extent keeps the 500 it once reached; making a gob smaller
  // does not bring it back.
  EXPECT_EQ(kxDrawGetGobMaxX(canvas_), 500);
}

}  // namespace
