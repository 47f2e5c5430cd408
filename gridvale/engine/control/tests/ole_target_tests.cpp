// The forms an `ole(` gob's target list takes over a report's rows: the text lines (a
// leading empty line for a chart server) and the RTF table a word processor gets, with
// the values' RTF control characters escaped and non-ASCII letters as Unicode escapes.
#include <gtest/gtest.h>

#include <string>

#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "core/instance.h"
#include "gobs/gob_ole_target.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=t dbname=\"t\"))\r\n"
    L"ole(band=header x=\"1\" y=\"1\" height=\"30\" width=\"40\" name=o target=\"id t\" range=0)\r\n"
    L"data(1 \"a{b}\\c\" 2 \"\u00e9t\u00e9\")\r\n";

class OleTargetForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control_.ok());
    gvForEachBand(control_.instance, [&](GVBandRecord* band) {
      for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
        if (gob->kind == GV_GOB_OLE) gob_ = reinterpret_cast<GVOleGobRecord*>(gob);
    });
    ASSERT_NE(gob_, nullptr);
  }
  painttest::Control control_{kReport, 200, 100};
  GVOleGobRecord* gob_ = nullptr;
};

TEST_F(OleTargetForms, TextLinesWithAndWithoutTheLeadingLine) {
  int32_t first = -1, end = -1;
  ASSERT_TRUE(gvOleGobTargetRows(gob_, &first, &end));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 2);
  const std::wstring lines = L"1\t\"a{b}\\c\"\r\n2\t\"\u00e9t\u00e9\"\r\n";
  EXPECT_EQ(gvOleGobTargetText(gob_, 0, 2, false), lines);
  EXPECT_EQ(gvOleGobTargetText(gob_, 0, 2, true), L"\r\n" + lines);
  EXPECT_EQ(gvOleGobTargetText(gob_, 1, 2, false), L"2\t\"\u00e9t\u00e9\"\r\n");
}

TEST_F(OleTargetForms, AnRtfTableARowALine) {
  const std::wstring rtf = gvOleGobTargetRtf(gob_, 0, 2);
  ASSERT_EQ(
      rtf.rfind(L"{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}", 0),
      0u);
  const std::wstring table = rtf.substr(rtf.find(L"\\trowd"));
  EXPECT_EQ(table,
            L"\\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\pard\\plain \\intbl \\f4\\fs20 "
            L"1\\cell a\\{b\\}\\\\c\\cell \\pard \\intbl \\row"
            L" \\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\pard \\intbl "
            L"2\\cell \\u233?t\\u233?\\cell \\pard \\intbl \\row \\pard \\par }");
  // The braces of the whole document pair up.
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == L'\\') {
      ++i;
      continue;
    }
    depth += rtf[i] == L'{' ? 1 : rtf[i] == L'}' ? -1 : 0;
    ASSERT_GE(depth, 0) << i;
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace
