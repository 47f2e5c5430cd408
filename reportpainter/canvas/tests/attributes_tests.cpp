// Shared attribute records: one record per value, the brush and pen mappings, transparent
// backgrounds, fonts ending in points, and text measurement with access-key ampersands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas_fixture.h"

namespace {

using canvas_tests::CanvasTest;

// The tests compare record pointers, so equality here means one shared record and not merely equal
// contents. Styles 9 and -3 lie outside the table in the next test and fall back to solid, style
// 6. Style 0 has the same colour but is hatched, so it needs a record of its own.
TEST_F(CanvasTest, BrushesOfEqualValueAreOneRecord) {
  KXDrawAttribute* solid = kxDrawBrush(canvas_, 6, 255);
  EXPECT_EQ(kxDrawBrush(canvas_, 6, 255), solid);
  EXPECT_EQ(kxDrawBrush(canvas_, 9, 255), solid);
  EXPECT_EQ(kxDrawBrush(canvas_, -3, 255), solid);
  EXPECT_NE(kxDrawBrush(canvas_, 0, 255), solid);
  EXPECT_EQ(record()->attributeCount, 3u);  // the band-bar font, the solid and the hatched brush
}

// Creates a brush for each style, checks the hatch number kept in the record, then reads the style
// back through kxDrawGetBrush. The two numberings differ, so the mapping has to be undone exactly:
// style 1 is kept as hatch 3 and must read back as 1, not 3.
TEST_F(CanvasTest, BrushStylesMapToHatchesAndBack) {
  struct Case {
    int style;
    uint32_t color;
    uint16_t hatch, hatched, readBack;
  };
  // Styles 0 and 6 both keep hatch 0, so only the hatched flag tells them apart: 1 reads back as
  // style 0, 0 as style 6. The last two rows show that the colour bit 0x20000000 overrides the
  // requested style: styles 1 and 6 both become hatch 7 and read back as 7.
  const Case cases[] = {{0, 1, 0, 1, 0}, {1, 1, 3, 1, 1},          {2, 1, 1, 1, 2},         {3, 1, 4, 1, 3},
                        {4, 1, 2, 1, 4}, {5, 1, 5, 1, 5},          {6, 1, 0, 0, 6},         {7, 1, 7, 1, 7},
                        {8, 1, 8, 1, 8}, {1, 0x20000000, 7, 1, 7}, {6, 0x20000000, 7, 1, 7}};
  for (const Case& c : cases) {
    KXDrawAttribute* r = kxDrawBrush(canvas_, c.style, c.color);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->brush.hatch, c.hatch) << "style " << c.style;
    EXPECT_EQ(r->brush.hatched, c.hatched) << "style " << c.style;
    KXDrawBrushInfo info{};
    kxDrawGetBrush(canvas_, r, &info);
    EXPECT_EQ(info.style, c.readBack) << "style " << c.style;
  }
}

// A transparent background can be asked for by the colour bit 0x20000000 or by mode 1, and both
// requests must end in the same record. Reading it gives the bit in the returned colour and mode
// 1, whichever way it was made. Mode 0 with a plain colour is a different record and reads back as
// mode 2, opaque.
TEST_F(CanvasTest, TransparentBackgroundsAreOneRecord) {
  KXDrawAttribute* byColour = kxDrawBkgrnd(canvas_, 0, 0x20000000 | 255);
  EXPECT_EQ(kxDrawBkgrnd(canvas_, 1, 255), byColour);
  KXDrawBkInfo info{};
  EXPECT_EQ(kxDrawGetBk(canvas_, byColour, &info), 0x20000000u | 255);
  EXPECT_EQ(info.mode, 1);
  KXDrawAttribute* opaque = kxDrawBkgrnd(canvas_, 0, 255);
  EXPECT_NE(opaque, byColour);
  kxDrawGetBk(canvas_, opaque, &info);
  EXPECT_EQ(info.mode, 2);
  EXPECT_EQ(info.color, 255u);
}

// Out-of-range values are brought into range when the record is made: style 9 becomes 0, width 0
// becomes 1, and the high bit of 0x80000005 is dropped to leave colour 5. Style 5 is in range and
// must survive unchanged.
TEST_F(CanvasTest, PensKeepWindowsStylesAndAtLeastOnePixel) {
  KXDrawAttribute* pen = kxDrawPen(canvas_, 9, 0, 0x80000005);
  EXPECT_EQ(pen->pen.style, 0);
  EXPECT_EQ(pen->pen.width, 1);
  EXPECT_EQ(pen->pen.color, 5u);
  // The width is read back under the same units it was given in, so 3 is expected to return as 3.
  kxDrawSetUnits(canvas_, 1);
  KXDrawPenInfo info{};
  kxDrawGetPen(canvas_, kxDrawPen(canvas_, 5, 3, 0), &info);
  EXPECT_EQ(info.style, 5);
  EXPECT_EQ(info.width, 3);
}

// A positive height is a request still to be converted, while a negative one is already in the
// form the record keeps. Passing the record's own negative height back must therefore find the
// same record without converting it a second time.
TEST_F(CanvasTest, FontsEndInPoints) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0);
  ASSERT_NE(font, nullptr);
  EXPECT_LT(font->font.height, 0);
  // Pitch and family share one byte, the family in the high four bits: 2 << 4 | 2 is 0x22.
  // kxDrawGetFont splits them again below.
  EXPECT_EQ(font->font.pitchAndFamily, 0x22);
  EXPECT_EQ(kxDrawFont(canvas_, font->font.height, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0), font);
  // Face names are compared with their case, so the same font under another spelling is a second
  // record.
  EXPECT_NE(kxDrawFont(canvas_, font->font.height, 0, 400, 0, 0, 0, 0, 2, 2, L"ARIAL", 0), font);
  KXDrawFontInfo info{};
  kxDrawGetFont(canvas_, font, &info);
  EXPECT_EQ(info.height, font->font.height);
  EXPECT_EQ(info.pitch, 2);
  EXPECT_EQ(info.family, 2);
  EXPECT_STREQ(info.face, L"Arial");
  // A null face is kept as an empty string, so readers of the record need no null check.
  EXPECT_STREQ(kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 0, nullptr, 0)->font.face, L"");
  // A face longer than the record holds is given as kept, at most 31 characters, terminated.
  const std::wstring longFace(40, L'F');
  KXDrawAttribute* longFont = kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 0, longFace.c_str(), 0);
  ASSERT_NE(longFont, nullptr);
  KXDrawFontInfo longInfo;
  // The filler leaves no zero bytes behind, so a terminator found in the face below must have been
  // written by kxDrawGetFont.
  memset(&longInfo, 0x5A, sizeof longInfo);
  kxDrawGetFont(canvas_, longFont, &longInfo);
  // The read of the record's face is bounded to 32 characters and does not rely on a terminator
  // there. The copy handed out must have one, hence at most 31 characters are compared.
  const std::wstring kept(longFont->font.face, wcsnlen(longFont->font.face, 32));
  EXPECT_EQ(std::wstring(longInfo.face), kept.substr(0, 31));
  EXPECT_GE(kept.size(), 30u);
}

// Repeats font requests whose last argument is 1 and expects the same pointers back, first at
// once, then after many other requests, then from other units. The attribute count shows that a
// repeat adds no record.
TEST_F(CanvasTest, AMeasuredFontRequestGivesItsRecordAgain) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1);
  ASSERT_NE(font, nullptr);
  const uint32_t count = record()->attributeCount;
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
  EXPECT_EQ(record()->attributeCount, count);
  // More requests than the canvas keeps, then each again: every one gives the record of its
  // values, the same as the first time.
  std::vector<KXDrawAttribute*> made;
  // Makes 32 requests, heights 8 to 39, in a weight and slant that differ from the first font so
  // that none of them can match it.
  for (int height = 8; height < 40; ++height)
    made.push_back(kxDrawFont(canvas_, height, 0, 700, 1, 0, 0, 0, 2, 2, L"Arial", 1));
  // Asks again in reverse order; made[height - 8] pairs height 39 with entry 31 and height 8 with
  // entry 0.
  for (int height = 39; height >= 8; --height)
    EXPECT_EQ(kxDrawFont(canvas_, height, 0, 700, 1, 0, 0, 0, 2, 2, L"Arial", 1), made[height - 8]) << height;
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
  // The request is its height on the screen: the same height given in other units is the
  // same font.
  kxDrawSetUnits(canvas_, 0);
  // Converts 16 from units 0 to pixels while those units are still set. Under units 1 the height
  // is then given directly in pixels, and both requests must meet in one record.
  const int32_t pixels = kxDrawGetLYtoPY(canvas_, 16);
  KXDrawAttribute* other = kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1);
  kxDrawSetUnits(canvas_, 1);
  EXPECT_EQ(kxDrawFont(canvas_, pixels, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), other);
  // A font that does not follow the zoom is a record of its own.
  EXPECT_NE(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 0), font);
  // The request with last argument 0 in between must not have displaced the answer for the one
  // with 1.
  EXPECT_EQ(kxDrawFont(canvas_, 16, 0, 400, 0, 0, 0, 0, 2, 2, L"Arial", 1), font);
}

// Measures the single characters first and uses their widths to check the combined strings, so the
// test needs no fixed pixel sizes.
TEST_F(CanvasTest, MeasuringCountsOneAmpersandOfAPair) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, -10, 0, 400, 0, 0, 0, 0, 0, 2, L"Arial", 0);
  int h1 = 0, wA = 0, wAmp = 0, wB = 0, h2 = 0, w2 = 0, wPlain = 0, hPlain = 0;
  kxDrawTextSize(canvas_, L"A", font, &h1, &wA);
  kxDrawTextSize(canvas_, L"&&", font, &h1, &wAmp);
  kxDrawTextSize(canvas_, L"B", font, &h1, &wB);
  // The carriage return starts a second line, so the height doubles. The width is that of the
  // wider line, A&&B, where the pair counts as one ampersand.
  EXPECT_EQ(kxDrawTextSize(canvas_, L"A&&B\rC", font, &h2, &w2), 1);
  EXPECT_EQ(h2, 2 * h1);
  EXPECT_EQ(w2, wA + wAmp + wB);
  // A lone ampersand only marks the access key and adds no width: A&B is as wide as A and B
  // together.
  kxDrawTextSize(canvas_, L"A&B", font, &hPlain, &wPlain);
  EXPECT_EQ(wPlain, wA + wB);
  // Null text is not measured, and the return value 0 tells the caller so.
  EXPECT_EQ(kxDrawTextSize(canvas_, nullptr, font, &h2, &w2), 0);
}

// A record is valid only on the canvas that made it. Passed to another canvas it reads as 0, and a
// gob created with it simply has no background.
TEST_F(CanvasTest, AttributesOfAnotherCanvasCountAsNull) {
  HWND other = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD, 0, 0, 100, 100, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  KXDrawAttribute* foreign = kxDrawBkgrnd(other, 2, 255);
  EXPECT_EQ(kxDrawGetBk(canvas_, foreign, nullptr), 0u);
  KXDrawGob* text = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, foreign, L"x", 0, 0, 0, 0,
                               10, 10, 0, 0);
  EXPECT_EQ(kxDrawGetGobBk(canvas_, text), nullptr);
  DestroyWindow(other);
  // Once the window is destroyed, its own handle and record must also give 0 and not reach freed
  // memory.
  EXPECT_EQ(kxDrawGetBk(other, foreign, nullptr), 0u);
}

// What one call gives must be what the single getters give: a group answers for its first
// member (its own tab order aside), a deleted or null gob reads as the getters' defaults.
TEST_F(CanvasTest, AGobsStateInOneCallIsWhatTheSingleGettersGive) {
  // Builds one gob of each kind with distinct values, so that a field taken from the wrong gob or
  // the wrong attribute shows up in the comparison.
  kxDrawSetUnits(canvas_, 1);
  KXDrawAttribute* font = kxDrawFont(canvas_, -13, 0, 700, 1, 0, 0, 0, 2, 0, L"Arial", 0);
  KXDrawAttribute* bk = kxDrawBkgrnd(canvas_, 2, 0x00FF00);
  KXDrawAttribute* pen = kxDrawPen(canvas_, 2, 3, 0x0000FF);
  KXDrawAttribute* brush = kxDrawBrush(canvas_, 3, 0x123456);
  KXDrawGob* text =
      kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, bk, L"t", 0x112233, 0, 0, 0, 40, 20, 0, 0);
  kxDrawSetTextAlign(canvas_, text, 2);
  kxDrawSetTextAccent(canvas_, text, 5, 0);
  kxDrawSetTabOrder(canvas_, text, 7);
  KXDrawGob* rect = kxDrawRect(canvas_, nullptr, nullptr, nullptr, nullptr, pen, bk, brush, 0, 30, 40, 50);
  KXDrawGob* line = kxDrawLine(canvas_, nullptr, nullptr, nullptr, nullptr, pen, nullptr, 0, 60, 40, 60);
  KXDrawGob* check = kxDrawCheckbox(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, nullptr, 0, L"c",
                                    0x445566, 1, 0, 0, 0, 70, 40, 90);
  KXDrawGob* button = kxDrawButton(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, bk, L"b", 0x010203, 0,
                                   50, 0, 90, 20, 0, 0, 0, 0, nullptr, 0, 0, 1, 0);
  KXDrawGob* box = kxDrawGroupBox(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"g",
                                  0x0A0B0C, 0, 50, 30, 90, 60, 0);
  // Gobs created between kxDrawGroupBegin and kxDrawGroupEnd become members of the group; the
  // group itself has no font or text of its own to report.
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  KXDrawGob* member = kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, nullptr, L"m", 0x0D0E0F, 0,
                                 0, 100, 40, 120, 0, 0);
  kxDrawSetTextAlign(canvas_, member, 1);
  kxDrawGroupEnd(canvas_);
  // The order is set on the group and not on the member, which lets the check below tell the two
  // apart.
  kxDrawSetTabOrder(canvas_, group, 3);
  KXDrawGob* emptyGroup = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  kxDrawGroupEnd(canvas_);
  KXDrawGob* gone =
      kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, font, bk, L"d", 0, 0, 0, 130, 40, 150, 0, 0);
  // The pointer stays in use after this only as a handle to pass in; the canvas must recognise it
  // as deleted.
  kxDrawGobDelete(canvas_, gone, 0);

  struct Case {
    const char* name;
    KXDrawGob* gob;
    // States which attributes each gob should report. The flags are written out here because the
    // single getters are called only for the parts that exist.
    int hasFont, hasPen, hasBrush, hasBk;
  };
  const Case cases[] = {{"text", text, 1, 0, 0, 1},     {"rect", rect, 0, 1, 1, 1},
                        {"line", line, 0, 1, 0, 0},     {"checkbox", check, 1, 0, 0, 0},
                        {"button", button, 1, 0, 0, 1}, {"group box", box, 0, 0, 0, 0},
                        {"group", group, 1, 0, 0, 0},   {"empty group", emptyGroup, 0, 0, 0, 0},
                        {"deleted", gone, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KXDrawGobState got;
    // Nonzero filler shows that the call writes the whole state, including the parts a gob does
    // not have.
    memset(&got, 0x5A, sizeof got);
    kxDrawGetGobState(canvas_, c.gob, &got);
    // For the group, the single getters are asked about its first member, since that is what the
    // group's state should show.
    KXDrawGob* shown = c.gob == group ? member : c.gob;
    KXDrawGobState want;
    // Parts the gob lacks stay zero here, so the memcmp calls below also require the call to zero
    // them. Clearing by memset covers padding bytes too.
    memset(&want, 0, sizeof want);
    EXPECT_EQ(got.hasFont, c.hasFont);
    EXPECT_EQ(got.hasPen, c.hasPen);
    EXPECT_EQ(got.hasBrush, c.hasBrush);
    EXPECT_EQ(got.hasBk, c.hasBk);
    if (c.hasFont) kxDrawGetFont(canvas_, kxDrawGetTextFont(canvas_, shown), &want.font);
    if (c.hasPen) kxDrawGetPen(canvas_, kxDrawGetGobPen(canvas_, shown), &want.pen);
    if (c.hasBrush) kxDrawGetBrush(canvas_, kxDrawGetGobBrush(canvas_, shown), &want.brush);
    if (c.hasBk) kxDrawGetBk(canvas_, kxDrawGetGobBk(canvas_, shown), &want.bk);
    EXPECT_EQ(memcmp(&got.font, &want.font, sizeof want.font), 0);
    EXPECT_EQ(memcmp(&got.pen, &want.pen, sizeof want.pen), 0);
    EXPECT_EQ(memcmp(&got.brush, &want.brush, sizeof want.brush), 0);
    EXPECT_EQ(got.bk.mode, want.bk.mode);
    EXPECT_EQ(got.bk.color, want.bk.color);
    EXPECT_EQ(got.textColor, kxDrawGetTextColor(canvas_, shown));
    // Kinds without a border value report -1. The empty group is among them because it has no
    // first member to answer for it.
    const bool bordered = c.gob == text || c.gob == button || c.gob == box || c.gob == group;
    EXPECT_EQ(got.border, bordered ? kxDrawGetTextAccent(canvas_, shown) : -1);
    const bool aligned = c.gob == text || c.gob == group;
    EXPECT_EQ(got.alignment, aligned ? kxDrawGetTextAlign(canvas_, shown) : -1);
    // Asks c.gob and not shown: the tab order is the one value a group answers for itself.
    EXPECT_EQ(got.tabOrder, kxDrawGetTabOrder(canvas_, c.gob));
  }
  // The values themselves, so that both sides cannot agree on nothing.
  KXDrawGobState s;
  kxDrawGetGobState(canvas_, text, &s);
  EXPECT_EQ(s.font.weight, 700);
  EXPECT_EQ(s.font.italic, 1);
  EXPECT_EQ(std::wstring(s.font.face), L"Arial");
  EXPECT_EQ(s.bk.color, 0x00FF00u);
  EXPECT_EQ(s.textColor, 0x112233);
  EXPECT_EQ(s.alignment, 2);
  EXPECT_EQ(s.border, 5);
  EXPECT_EQ(s.tabOrder, 7);
  kxDrawGetGobState(canvas_, rect, &s);
  EXPECT_EQ(s.pen.color, 0x0000FFu);
  EXPECT_EQ(s.brush.color, 0x123456u);
  kxDrawGetGobState(canvas_, group, &s);
  EXPECT_EQ(s.alignment, 1);
  EXPECT_EQ(s.textColor, 0x0D0E0F);
  EXPECT_EQ(s.tabOrder, 3);
  kxDrawGetGobState(canvas_, gone, &s);
  EXPECT_EQ(s.textColor, -1);
  EXPECT_EQ(s.tabOrder, -1);
  // A null gob returns 0 but still fills the state with defaults, so callers may read it either
  // way; a null output pointer also returns 0.
  EXPECT_EQ(kxDrawGetGobState(canvas_, nullptr, &s), 0);
  EXPECT_EQ(s.hasFont, 0);
  EXPECT_EQ(s.tabOrder, -1);
  EXPECT_EQ(kxDrawGetGobState(canvas_, text, nullptr), 0);
}

// Compares kxDrawGetGobParts with the single getters for live, deleted and null gobs, then checks
// literal values. The text and the line carry the same user data but differ in section: one lies
// in a band, the other in a layer.
TEST_F(CanvasTest, AGobsPartsInOneCallAreWhatTheSingleGettersGive) {
  kxDrawSetUnits(canvas_, 1);
  KXDrawBackground white{};
  white.color = 0xFFFFFF;
  KXDrawBand* band = kxDrawSection(canvas_, nullptr, 1, 200, L"Header", &white, nullptr, 0);
  KXDrawBackground shade{};
  shade.brushMode = 2;
  shade.color = 0x102030;
  shade.gradientColor = 0x405060;
  shade.gradientAngle = 45;
  shade.gradientRepetitionLength = 100;
  uint32_t tip[12] = {};
  for (int i = 0; i < 12; ++i) tip[i] = 100u + static_cast<uint32_t>(i);
  // Packs two values into one number. The getters return only the upper half, so 40 << 16 | 3
  // reads back as 40.
  const int32_t transparency = 40 << 16 | 3;
  int owner = 0;
  KXDrawGob* text = kxDrawText(canvas_, band, &owner, &shade, tip, &transparency, nullptr, nullptr, L"shown", 0, 0, 10,
                               20, 70, 40, 0, 0);
  KXDrawGob* line = kxDrawLine(canvas_, KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND), &owner, nullptr, nullptr, nullptr,
                               nullptr, 60, 50, 5, 80);
  // The corners are given right to left and bottom to top. The test fixes no order for them, only
  // that both ways of reading the rectangle agree.
  KXDrawGob* rect = kxDrawRect(canvas_, band, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 90, 90, 30, 60);
  KXDrawGob* group = kxDrawGroupBegin(canvas_, nullptr, nullptr, nullptr);
  kxDrawText(canvas_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"m", 0, 0, 0, 100, 40, 120, 0, 0);
  kxDrawGroupEnd(canvas_);
  // Has every part set before it is deleted, so anything still reported from the old gob would
  // differ from the defaults.
  KXDrawGob* gone = kxDrawText(canvas_, band, &owner, &shade, tip, &transparency, nullptr, nullptr, L"d", 0, 0, 0, 130,
                               40, 150, 0, 0);
  kxDrawGobDelete(canvas_, gone, 0);

  struct Case {
    const char* name;
    KXDrawGob* gob;
    bool live;
  };
  const Case cases[] = {{"text", text, true},   {"line", line, true},     {"rect", rect, true},
                        {"group", group, true}, {"deleted", gone, false}, {"null", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KXDrawGobParts got;
    memset(&got, 0x5A, sizeof got);
    EXPECT_EQ(kxDrawGetGobParts(canvas_, c.gob, &got) != 0, c.live);
    EXPECT_EQ(got.userData, kxDrawGetUserData(canvas_, c.gob));
    EXPECT_EQ(got.section, kxDrawGetSection(canvas_, c.gob));
    // Compares pointers, not characters: both calls must hand out the same string.
    EXPECT_EQ(got.text, kxDrawGetText(canvas_, c.gob));
    RECT rectWanted{};
    kxDrawGetGobRect(canvas_, c.gob, &rectWanted);
    EXPECT_TRUE(EqualRect(&got.rect, &rectWanted));
    KXDrawBackground backgroundWanted;
    // Clears padding as well, because the whole structure is compared byte by byte.
    memset(&backgroundWanted, 0, sizeof backgroundWanted);
    kxDrawGetGobBackground(canvas_, c.gob, &backgroundWanted);
    EXPECT_EQ(memcmp(&got.background, &backgroundWanted, sizeof backgroundWanted), 0);
    uint32_t tipWanted[12] = {};
    kxDrawGetGobTooltip(canvas_, c.gob, tipWanted);
    EXPECT_EQ(memcmp(got.tooltip, tipWanted, sizeof tipWanted), 0);
    EXPECT_EQ(got.transparency, kxDrawGetGobTransparency(canvas_, c.gob));
  }
  // The values themselves, so that both sides cannot agree on nothing.
  KXDrawGobParts p;
  kxDrawGetGobParts(canvas_, text, &p);
  EXPECT_EQ(p.userData, &owner);
  EXPECT_EQ(p.section, band);
  EXPECT_EQ(std::wstring(p.text), L"shown");
  EXPECT_EQ(p.rect.left, 10);
  EXPECT_EQ(p.rect.top, 20);
  EXPECT_EQ(p.rect.right, 70);
  EXPECT_EQ(p.rect.bottom, 40);
  EXPECT_EQ(p.background.color, 0x102030u);
  EXPECT_EQ(p.background.gradientAngle, 45);
  EXPECT_EQ(p.tooltip[0], 100u);
  EXPECT_EQ(p.tooltip[11], 111u);
  EXPECT_EQ(p.transparency, 40);
  kxDrawGetGobParts(canvas_, line, &p);
  // For a gob in a layer the section is the layer's handle, not a band pointer, and must not be
  // dereferenced.
  EXPECT_EQ(p.section, KXDRAW_LAYER_HANDLE(KXDRAW_LAYER_FOREGROUND));
  EXPECT_EQ(p.text, nullptr);
  // A line keeps its direction: its ends as drawn.
  EXPECT_EQ(p.rect.left, 60);
  EXPECT_EQ(p.rect.top, 50);
  EXPECT_EQ(p.rect.right, 5);
  EXPECT_EQ(p.rect.bottom, 80);
  kxDrawGetGobParts(canvas_, gone, &p);
  EXPECT_EQ(p.userData, nullptr);
  EXPECT_EQ(p.transparency, -1);
  EXPECT_EQ(kxDrawGetGobParts(canvas_, text, nullptr), 0);
}

}  // namespace
