// Graph text: escapes, measuring and rotation, fitting, clipping, drawing, name tables
// and the display defaults.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>

#include "graph/draw_context.h"
#include "graph/graph_text.h"
#include "graph/tests/graph_canvas.h"
#include "graph/tests/graph_fixture.h"
#include "kxcommon/kc_profile.h"

namespace {

// Checks graph text against GDI device contexts: escape expansion and line counting run as plain
// functions on wide strings, while measuring, fitting, clipping and drawing go through the
// fixture. Those calls read the font in the shared display definition, and some of them write it
// back, so the order of statements inside a test matters. The last tests cover the lookups between
// codes and names, and the defaults a new definition starts with. Those defaults are process-wide,
// so a test that changes them puts them back before it ends.
class GraphTextTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    // A negative lfHeight asks GDI for a character height rather than a cell height;
    // DefaultsAndFormats relies on this -16 when it checks a copy.
    definition_->fontRecord.lfHeight = -16;
    screen_ = GetDC(nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, screen_);
    DefinitionTest::TearDown();
  }
  HDC screen_ = nullptr;
};

std::wstring Expand(const wchar_t* text) {
  wchar_t out[64] = {};
  EXPECT_EQ(qfcppExpandEscapes(text, out, 64), 0);
  return out;
}

TEST(GraphTextEscapes, ExpandAsTheSyntaxSays) {
  // The numeric forms in the first case all reach 65, the code of A: decimal 065, hex 41 (4*16+1)
  // and octal 101 (64+1). The value 321 is 0x141, whose low byte is 0x41. Digits stop at the first
  // one outside the base, so ~h4g gives 4 and then g, and ~o79 gives 7 (\a) and then 9.
  const struct {
    const wchar_t *text, *expanded;
  } cases[] = {
      {L"~065~h41~o101", L"AAA"},
      {L"~q", L"q"},
      {L"a~nb", L"a\nb"},
      {L"~N~r~t~b~f~v", L"\n\r\t\b\v\v"},
      {L"~~", L"~"},
      {L"~\"", L"\""},
      {L"end~", L"end~"},
      {L"~321", L"A"},  // low 8 bits
      {L"~h4g", L"\x04g"},
      {L"~o79", L"\a9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  EXPECT_EQ(qfcppCountLines(L"one~ntwo~nthree"), 3);
  EXPECT_EQ(qfcppCountLines(L""), 1);
  // The size counts the terminator, so three units hold two characters, and a cut text still
  // returns 0.
  wchar_t small[3];
  EXPECT_EQ(qfcppExpandEscapes(L"abcdef", small, 3), 0);
  EXPECT_STREQ(small, L"ab");
}

TEST(GraphTextEscapes, FuzzedTextsStayInTheirBuffer) {
  uint32_t seed = 12345;
  const wchar_t alphabet[] = L"~0123456789hHoOnNabcABF\"\n";
  for (int round = 0; round < 2000; ++round) {
    wchar_t text[40];
    const int length = static_cast<int>(seed % 39);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The high bits are used because the low bits of this generator repeat with short periods;
      // the -1 leaves out the alphabet's terminator, which would end the text early.
      text[i] = alphabet[(seed >> 16) % (sizeof alphabet / sizeof alphabet[0] - 1)];
    }
    text[length] = 0;
    wchar_t out[41];
    for (wchar_t& unit : out) unit = L'#';
    // Sizes run from 1 to 40 in a 41-unit buffer, so at least one # remains behind the allowed
    // part to show a write past it.
    const int32_t size = static_cast<int32_t>(seed % 40) + 1;
    ASSERT_EQ(qfcppExpandEscapes(text, out, size), 0);
    ASSERT_LT(wcslen(out), static_cast<size_t>(size));
    for (int32_t i = size; i < 41; ++i) ASSERT_EQ(out[i], L'#');
  }
}

TEST_F(GraphTextTest, RotationSwapsAndNormalises) {
  int32_t w = 0, h = 0, rw = 0, rh = 0;
  ASSERT_EQ(qfcppTextExtent(definition_, screen_, screen_, L"Sales 2024", &w, &h), 0);
  // Width and height must differ, or the swap checked below would pass without any swap.
  ASSERT_GT(w, h);
  definition_->fontRecord.lfEscapement = -900;
  ASSERT_EQ(qfcppTextExtent(definition_, screen_, screen_, L"Sales 2024", &rw, &rh), 0);
  // Measuring writes the angle back, in tenths of a degree from 0 up: -900 + 3600 = 2700.
  EXPECT_EQ(definition_->fontRecord.lfEscapement, 2700);
  EXPECT_EQ(definition_->fontRecord.lfOutPrecision, OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(rw, h);
  EXPECT_EQ(rh, w);
  EXPECT_EQ(qfcppTextExtent(definition_, screen_, screen_, L"", &rw, &rh), 1);
  EXPECT_EQ(rw, 0);
  int32_t lw = 0, lh = 0;
  definition_->fontRecord.lfEscapement = 0;
  ASSERT_EQ(qfcppTextSize(definition_, screen_, L"Sales~n2024", &lw, &lh), 0);
  EXPECT_EQ(lh, 2 * h);
  EXPECT_LT(lw, w);
}

TEST_F(GraphTextTest, FittingScalesTwoLinesByTheirCount) {
  int32_t w = 0, h = 0;
  definition_->fontRecord.lfHeight = -100;
  ASSERT_EQ(qfcppTextExtent(definition_, screen_, screen_, L"AB~nAB", &w, &h), 0);
  // A box of 0.3 times the text's height gives factor 0.3, scaled by the two lines to 0.6.
  const int32_t boxHeight = static_cast<int32_t>(h * 0.3);
  ASSERT_EQ(qfcppFitFont(definition_, screen_, screen_, L"AB~nAB", w * 10, boxHeight), 0);
  // Recomputed from boxHeight because the cast dropped a fraction: for h = 245 the box is 73, the
  // factor 73 / 245 * 2 = 0.596 and the height -59, cut towards zero.
  const double factor = static_cast<double>(boxHeight) / h * 2;
  EXPECT_EQ(definition_->fontRecord.lfHeight, static_cast<int16_t>(factor * -100));
  definition_->autosize = 0;
  EXPECT_EQ(qfcppFitFont(definition_, screen_, screen_, L"AB", 10, 10), -1);
  definition_->autosize = 1;
  EXPECT_EQ(qfcppFitFont(definition_, screen_, screen_, L"AB", 0, 10), -2);
}

TEST_F(GraphTextTest, ClippingKeepsWhatFits) {
  wchar_t text[32] = L"Quarterly sales";
  ASSERT_EQ(qfcppClipLine(definition_, screen_, screen_, 0, 0, 0, 0, 0, 0, text, 32), 0);
  EXPECT_STREQ(text, L"");  // an empty box keeps nothing
  wcscpy_s(text, L"Quarterly~nsales");
  int32_t w = 0, h = 0;
  // Measuring the prefix gives a box exactly as wide as four characters in whatever font is
  // installed, and text that fits exactly is kept.
  qfcppTextSize(definition_, screen_, L"Quar", &w, &h);
  ASSERT_EQ(qfcppClipLine(definition_, screen_, screen_, 0, 0, 0, 0, w, 100, text, 32), 0);
  EXPECT_STREQ(text, L"Quar");
}

TEST_F(GraphTextTest, DrawingRestoresTheDeviceContext) {
  Canvas canvas(120, 40);
  QFCPPGDICACHE cache{};
  auto* context = new (pool_, sub_) QFCPPDRAWCONTEXT(&cache, 0x0000FF, 0x20FFFFFF, 0, 0);
  auto* display = new (pool_, sub_) QFCPPDISPLAYDEF(nullptr, context);
  display->fontRecord.lfHeight = -20;
  display->verticalAnchor = 0;
  auto* value = new (pool_, sub_) QFCPPTEXT(display, L"Hi~nHo");
  HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);
  const UINT align = GetTextAlign(canvas.dc());
  ASSERT_EQ(qfcppValueDrawText(value, canvas.dc(), canvas.dc(), 2, 2, 88, 88, 0, 0, 0, 0), 0);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font);
  EXPECT_EQ(GetTextAlign(canvas.dc()), align);
  EXPECT_EQ(display->work, nullptr);
  int red = 0, redSecondLine = 0;
  // Text starts at row 2 with a height of 20, so row 22 parts the two lines. Only exact matches
  // count, which leaves out blended edge pixels.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      if (canvas.At(x, y) == 0x0000FF) (y < 22 ? red : redSecondLine)++;
  EXPECT_GT(red, 0);            // the text colour, and a transparent background
  EXPECT_GT(redSecondLine, 0);  // the second line one line height lower
  qfcppFreeGdiCache(&cache);
}

TEST_F(GraphTextTest, NameTables) {
  EXPECT_STREQ(qfcppAlignmentName(1), L"Center");
  EXPECT_EQ(qfcppAlignmentName(3), nullptr);
  EXPECT_EQ(qfcppAlignmentCode(L"Right"), 2);
  // Names match by case, and 99 is the answer for an unknown or null name.
  EXPECT_EQ(qfcppAlignmentCode(L"right"), 99);
  EXPECT_EQ(qfcppAlignmentCode(nullptr), 99);
  EXPECT_STREQ(qfcppLineStyleName(5), L"(None)");
  EXPECT_EQ(qfcppLineStyleCode(L"Dash-Dot"), 3);
  EXPECT_EQ(qfcppLineStyleName(6), nullptr);
  // The ranges include their upper end: 450 is still 45 degrees left and 451 is already 90.
  // Negative angles count back from 3600, so -900 acts as 2700 and -1 as 3599.
  const struct {
    int32_t escapement;
    const wchar_t* name;
  } rotations[] = {{0, L"(None)"},
                   {3600, L"(None)"},
                   {1, L"45 Degrees Left"},
                   {450, L"45 Degrees Left"},
                   {451, L"90 Degrees Left"},
                   {1800, L"90 Degrees Left"},
                   {1801, L"90 Degrees Right"},
                   {-900, L"90 Degrees Right"},
                   {3150, L"45 Degrees Right"},
                   {-1, L"45 Degrees Right"}};
  for (const auto& r : rotations) EXPECT_STREQ(qfcppRotationName(r.escapement), r.name) << r.escapement;
  EXPECT_EQ(qfcppRotationCode(L"90 Degrees Right"), 2700);
  EXPECT_EQ(qfcppRotationCode(L"sideways"), -1);
  EXPECT_EQ(qfcppDrawTextFlags(1, 1), static_cast<UINT>(DT_NOCLIP | DT_BOTTOM | DT_CENTER));
  EXPECT_EQ(qfcppDrawTextFlags(2, 88), static_cast<UINT>(DT_NOCLIP | DT_VCENTER | DT_RIGHT));
}

TEST_F(GraphTextTest, DefaultsAndFormats) {
  EXPECT_STREQ(definition_->fontRecord.lfFaceName, L"Tahoma");  // no "Graph" section in the test settings
  EXPECT_EQ(definition_->fontRecord.lfWeight, 400);
  EXPECT_EQ(definition_->fontRecord.lfPitchAndFamily, 0x26);
  EXPECT_EQ(definition_->verticalAnchor, 1);
  EXPECT_EQ(definition_->autosize, 1);
  EXPECT_EQ(definition_->Kind(), QFCPP_PART_DISPLAY);
  EXPECT_EQ(definition_->ValidateFormat(L"0.00", 2), 1);
  EXPECT_EQ(definition_->ValidateFormat(L"0.00", 6), 0);
  EXPECT_EQ(definition_->SetExpression(nullptr), -1);
  EXPECT_EQ(definition_->SetExpression(L"series"), 0);
  EXPECT_EQ(definition_->SetExpression(definition_->expression.text), 1);
  // A number whose definition holds "[time]" gets "[General]" when it next compiles.
  definition_->SetFormat(L"[time]", 2, 1);
  definition_->CompiledFormat();
  EXPECT_STREQ(definition_->FormatText(), L"[General]");
  wchar_t buffer[32];
  ASSERT_NE(qfcppFormatGeneralNumber(buffer, 32, 2.5), nullptr);
  EXPECT_STREQ(buffer, L"2.5");
  QFCPPDISPLAYDEF* copy = new (pool_, sub_) QFCPPDISPLAYDEF(*definition_);
  EXPECT_STREQ(copy->Expression(), L"series");
  EXPECT_EQ(copy->fontRecord.lfHeight, -16);
  // The copy's font pointer must lead to its own record; pointing into the source, it would follow
  // the source's changes and dangle once that is gone.
  EXPECT_EQ(copy->font, &copy->fontRecord);
}

TEST_F(GraphTextTest, TheGraphSectionNamesTheDefaultFace) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameW(folder, L"gvf", 0, path), 0u);
  ASSERT_TRUE(WritePrivateProfileStringW(L"Graph", L"FontName", L"Courier New", path));
  ASSERT_EQ(KcProfileSetPath(path), 1);
  qfcppReloadDisplayDefaults();
  QFCPPDISPLAYDEF* named = new (pool_, sub_) QFCPPDISPLAYDEF();
  // Path and defaults go back to normal first; named still shows Courier New because a definition
  // takes its face when it is constructed, not when it is read.
  KcProfileSetPath(nullptr);
  qfcppReloadDisplayDefaults();
  DeleteFileW(path);
  EXPECT_STREQ(named->fontRecord.lfFaceName, L"Courier New");
  QFCPPDISPLAYDEF* plain = new (pool_, sub_) QFCPPDISPLAYDEF();
  EXPECT_STREQ(plain->fontRecord.lfFaceName, L"Tahoma");
  qfcppSetDefaultFontHeight(0x10000 + 400);  // the low 16 bits of the graph height, over 20
  EXPECT_EQ(qfcppDisplayDefaults()->font.lfHeight, 20);
  qfcppSetDefaultFontHeight(0);
}

}  // namespace
