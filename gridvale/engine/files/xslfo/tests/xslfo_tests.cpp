// The XSL-FO writer's pieces a file check does not show clearly (escapes, lengths, the
// font family of a text, ampersand marks) and the documents of reports compiled from
// source with inline rows: regions left out when empty, pages by the ten-inch rule
// with the page count written in, the page width, and the saved file.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "core/instance.h"
#include "files/xslfo/xslfo_renderer.h"
#include "files/xslfo/xslfo_writer_internal.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/describe.h"
#include "model/output_facade.h"

using layouttest::Narrow;
using layouttest::Report;

namespace {

// A report in thousandths of an inch: the bands, one char column g, the rows and
// further controls.
std::wstring Source(const std::wstring& bands, const std::wstring& rows, const std::wstring& controls,
                    const std::wstring& units = L"2") {
  // The table has the single column g, so each string in the data clause makes one row.
  std::wstring text = L"release 17;\r\ngridvale(units=" + units + L" processing=0)\r\n" + bands +
                      L"table(column=(type=char(40) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n";
  // Without rows the data clause is left out altogether, and the report compiles with an empty
  // buffer.
  if (!rows.empty()) text += L"data(" + rows + L")\r\n";
  return text + controls;
}

// Heights are in the report's own units: thousandths of an inch with units=2, pixels with units=1.
// A height of 0 still declares the band.
std::wstring Bands(int header, int detail, int summary, int footer) {
  return L"header(height=" + std::to_wstring(header) + L")\r\ndetail(height=" + std::to_wstring(detail) +
         L")\r\nsummary(height=" + std::to_wstring(summary) + L")\r\nfooter(height=" + std::to_wstring(footer) +
         L")\r\n";
}

// Rows(3, L"a") gives "a", "a", "a" in quotes and parted by commas; a count of 0 gives the empty
// string, on which Source drops the data clause. The text goes in unescaped, so it must not hold a
// quote.
std::wstring Rows(int count, const std::wstring& text = L"r") {
  std::wstring rows;
  for (int i = 0; i < count; ++i) rows += (i ? L", \"" : L"\"") + text + L"\"";
  return rows;
}

// The y of 100 matters to tests that look for a top edge: below a header of 500 the text lands at
// 0.600in.
const wchar_t* kColumn = L"column(band=detail id=1 x=\"100\" y=\"100\" height=\"250\" width=\"3000\" name=g)\r\n";

// The document GenerateXSLFO hands out.
std::wstring Document(Report& report) {
  // The text comes out of the instance's pool and goes back to the same pool once copied. A null
  // text becomes the empty string, which is how a report that gives no document shows up in the
  // tests.
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  report.report()->Renderer()->GenerateXSLFO(report.instance->pool, report.instance->subPool, &text, &length,
                                             &capacity);
  std::wstring document = text ? std::wstring(text, length) : L"";
  if (text) KcPoolFree(report.instance->pool, text);
  return document;
}

// Counts matches that do not overlap. The part must not be empty: the search would then stay at
// one place and never end.
size_t Count(const std::wstring& text, const std::wstring& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// --- the writer's pieces ---------------------------------------------------------------------

TEST(XslfoWriter, EscapesEveryAmpersandAndAngleOfData) {
  // With pageElements set, exactly the page number and page count elements pass unescaped, while
  // any other tag is still escaped. The entity &nbsp; turns into a character reference, but &amp;
  // is taken as data and escaped again. Carriage returns and control characters vanish, while tabs
  // and line feeds stay. The pair A3 A4 becomes one yen sign, and A3 alone is kept.
  struct Case {
    const wchar_t* text;
    int pageElements;
    const wchar_t* written;
  } cases[] = {
      {L"a & b", 0, L"a &amp; b"},
      {L"&amp; stays data", 0, L"&amp;amp; stays data"},
      {L"x&nbsp;y", 0, L"x&#160;y"},
      {L"<b>\"q\"</b>", 0, L"&lt;b&gt;&quot;q&quot;&lt;/b&gt;"},
      {L"<fo:page-count/>", 0, L"&lt;fo:page-count/&gt;"},
      {L"p <fo:page-number/> of <fo:page-count/>", 1, L"p <fo:page-number/> of <fo:page-count/>"},
      {L"<fo:block/>", 1, L"&lt;fo:block/&gt;"},
      {L"one\r\ntwo\x01\tend", 0, L"one\ntwo\tend"},
      {L"\x80 \xA3\xA4 \xA3", 0, L"&#x20AC; &#x00A5; \xA3"},
  };
  for (const Case& c : cases) {
    std::wstring out;
    GVXSLFO::EscapeText(&out, c.text, 0, c.pageElements);
    EXPECT_EQ(out, c.written) << Narrow(c.text);
  }
  // Mode 3 sets a line break both before and after the text.
  std::wstring framed;
  GVXSLFO::EscapeText(&framed, L"t", 3, 0);
  EXPECT_EQ(framed, L"\r\nt\r\n");
}

TEST(XslfoWriter, MnemonicAmpersands) {
  // A doubled ampersand is a literal one, a single one marks a shortcut key and vanishes, and the
  // one that opens &nbsp; stays so that the escaping can still recognise the entity.
  EXPECT_EQ(gvXSLFOFilterAmpersands(L"A&&B"), L"A&B");
  EXPECT_EQ(gvXSLFOFilterAmpersands(L"&Save"), L"Save");
  EXPECT_EQ(gvXSLFOFilterAmpersands(L"a&nbsp;b"), L"a&nbsp;b");
  // Through the escaping the file shows the mnemonic text as the control does.
  std::wstring out;
  // The filter has to run before the escaping. The other way round it would strip the ampersands
  // the escaping has just written, leaving "Ramp;D #160;x".
  GVXSLFO::EscapeText(&out, gvXSLFOFilterAmpersands(L"R&&D &nbsp;x").c_str(), 0, 0);
  EXPECT_EQ(out, L"R&amp;D &#160;x");
}

TEST(XslfoWriter, FontFamilyOfATextItsCodePageCannotShow) {
  // With unicode 1 a list of families is expected, with 0 a single standard font name. Lucida
  // Console counts as monospace by its name although its family is 3, an empty face leaves the
  // generic family alone, and quotes in a face are dropped so that they cannot end the attribute
  // or the quoted name.
  struct Case {
    const wchar_t* face;
    int family;
    int unicode;
    const wchar_t* written;
  } cases[] = {
      // The system the tests run on draws these three names with the Liberation faces'
      // files: their families follow the names.
      {L"Arial", 2, 1, L"Arial, 'Liberation Sans', sans-serif"},
      {L"Times New Roman", 1, 1, L"'Times New Roman', 'Liberation Serif', serif"},
      {L"Courier New", 0, 1, L"'Courier New', 'Liberation Mono', monospace"},
      {L"Lucida Console", 3, 1, L"'Lucida Console', monospace"},
      {L"", 2, 1, L"sans-serif"},
      {L"Odd\"'<Face", 2, 1, L"'Odd<Face', sans-serif"},
      {L"Arial", 2, 0, L"Helvetica"},
      {L"Wingdings", 0, 0, L"ZapfDingbats"},
      {L"courier new", 1, 0, L"Courier"},
      {L"Symbol", 1, 0, L"Symbol"},
      {L"Webdings", 1, 0, L"ZapfDingbats"},
      {L"Georgia", 1, 0, L"Times"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gvXSLFOFontFamily(c.face, c.family, c.unicode), c.written) << Narrow(c.face) << " " << c.unicode;
}

TEST(XslfoWriter, LengthsInInchesAndPixels) {
  // The writer takes its unit from the instance, so even this test of plain numbers needs a
  // compiled report.
  Report inches(Source(Bands(0, 300, 0, 0), L"", kColumn));
  ASSERT_TRUE(inches.ok()) << Narrow(inches.error);
  GVXSLFO writer(inches.instance);
  struct Case {
    int32_t value;
    const wchar_t* written;
  } cases[] = {{8500, L"8.500in"}, {250, L"0.250in"}, {12, L"0.012in"}, {0, L"0.000in"}, {-1500, L"-1.500in"}};
  for (const Case& c : cases) EXPECT_EQ(writer.Length(c.value), c.written) << c.value;
  // A report measured in pixels is written in inches at its own resolution.
  Report pixels(Source(Bands(0, 30, 0, 0), L"", kColumn, L"1"));
  ASSERT_TRUE(pixels.ok()) << Narrow(pixels.error);
  GVXSLFO pixelWriter(pixels.instance);
  // The pixels to an inch depend on the system, so the test asks the writer for them. The check
  // against 1000 makes sure the pixel path is the one being tested.
  const int32_t inch = pixelWriter.Inch();
  EXPECT_NE(inch, 1000);
  EXPECT_EQ(pixelWriter.Length(inch), L"1.000in");
  EXPECT_EQ(pixelWriter.Length(inch * 5 / 2), L"2.500in");
}

// --- documents of reports -------------------------------------------------------------------

TEST(XslfoDocument, EmptyRegionsAreLeftOutOfThePageMasters) {
  const std::wstring title = L"text(band=header text=\"T\" x=\"100\" y=\"0\" height=\"250\" width=\"1000\" name=t)\r\n";
  const std::wstring end = L"text(band=footer text=\"E\" x=\"100\" y=\"0\" height=\"250\" width=\"1000\" name=e)\r\n";
  // The four combinations show that the header and the footer are decided independently of each
  // other.
  struct Case {
    bool header, footer;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    // Both bands keep their heights in each case and only their controls change, so an empty
    // region here means a band without controls, not a band without height. Header 500 plus the
    // column's y of 100 gives the 0.600in looked for below.
    Report report(
        Source(Bands(500, 1000, 0, 400), Rows(2), kColumn + (c.header ? title : L"") + (c.footer ? end : L"")));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    // Regions are expected twice, as they stand in the page masters, but flows once, because two
    // rows of an inch fit one page sequence.
    const std::wstring fo = Document(report);
    const std::string what = std::string(c.header ? "header" : "-") + (c.footer ? " footer" : " -");
    // The header's region has the header's height: one without an extent clips it away.
    EXPECT_EQ(Count(fo, L"<fo:region-before extent=\"0.500in\"/>"), c.header ? 2u : 0u) << what;
    // The body's area would be painted over the header.
    if (c.header) {
      EXPECT_EQ(Count(fo, L"<fo:region-body background-color=\"transparent\""), 2u) << what;
    }
    EXPECT_EQ(Count(fo, L"flow-name=\"xsl-region-before\""), c.header ? 1u : 0u) << what;
    EXPECT_EQ(Count(fo, L"<fo:region-after extent=\"0.400in\"/>"), c.footer ? 2u : 0u) << what;
    EXPECT_EQ(Count(fo, L"flow-name=\"xsl-region-after\""), c.footer ? 1u : 0u) << what;
    // The bottom margin stands in for a missing footer region, so it is there exactly when the
    // region is not.
    EXPECT_EQ(Count(fo, L" margin-bottom=\"0.25in\""), c.footer ? 0u : 2u) << what;
    // The body starts below the header band even when the header writes nothing.
    EXPECT_NE(fo.find(L"top=\"0.600in\""), std::wstring::npos) << what;
  }
}

TEST(XslfoDocument, PagesByTheTenInchRuleWithTheCountWrittenIn) {
  // The count sits in the header, which is written before the number of pages is known, so a right
  // number shows that it was filled in afterwards.
  const std::wstring count =
      L"compute(band=header expression=\"pageCount()\" x=\"100\" y=\"0\" height=\"250\" width=\"1000\" name=c)\r\n";
  // Every 31st break restarts the page sequence instead of breaking in it.
  struct Case {
    // Rows are an inch high, so ten fill a page. 311 rows take 32 pages with 31 changes between
    // them: 30 breaks and one new sequence. 640 rows take 64 pages with 63 changes, of which the
    // 31st and 62nd start sequences, leaving 61 breaks and 3 sequences.
    int rows;
    size_t breaks;
    size_t sequences;
  } cases[] = {{0, 0, 1}, {10, 0, 1}, {11, 1, 1}, {310, 30, 1}, {311, 30, 2}, {640, 61, 3}};
  for (const Case& c : cases) {
    Report report(Source(Bands(0, 1000, 0, 0), Rows(c.rows), kColumn + count));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    const std::wstring fo = Document(report);
    // Rounded up, so 11 rows give 2 pages; a report without rows still has one.
    const size_t pages = (c.rows > 0 ? (c.rows + 9) / 10 : 1);
    EXPECT_EQ(Count(fo, L"<fo:block break-before=\"page\"/>"), c.breaks) << c.rows;
    // Checks the table of cases itself: each change of page is either a break or the start of a
    // sequence.
    EXPECT_EQ(c.breaks + c.sequences - 1, pages - 1) << c.rows;
    EXPECT_EQ(Count(fo, L"<fo:page-sequence master-reference=\"psmGV\">"), c.sequences) << c.rows;
    EXPECT_EQ(Count(fo, L"<fo:freshpage"), 0u) << c.rows;
    // XSL-FO has no page-count element, so each one must have been replaced by a number before the
    // document is handed out.
    EXPECT_EQ(Count(fo, L"<fo:page-count"), 0u) << c.rows;
    // Every sequence repeats the header, each with the final count.
    EXPECT_EQ(Count(fo, L">" + std::to_wstring(pages) + L"</fo:block>"), c.sequences) << c.rows;
    EXPECT_EQ(Count(fo, L"<fo:flow flow-name=\"xsl-region-body\">"), c.sequences) << c.rows;
  }
}

// The writer's own thousandths (a font's least height, a line's drawing height) become
// pixels in a report measured in pixels.
TEST(XslfoDocument, PixelReportsKeepTheirControlHeights) {
  const std::wstring text =
      L"text(band=detail text=\"T\" x=\"5\" y=\"5\" height=\"40\" width=\"300\" font.height=\"-12\" name=t)\r\n";
  Report report(Source(Bands(0, 60, 0, 0), Rows(1), text, L"1"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring fo = Document(report);
  // The expected height comes from the writer's own conversion, so the test holds at any screen
  // resolution.
  const std::wstring height = GVXSLFO(report.instance).Length(40);
  EXPECT_NE(fo.find(L"height=\"" + height + L"\""), std::wstring::npos) << Narrow(fo);
}

// A report measured in pixels pages by ten inches at its own resolution, not by ten
// thousand pixels.
TEST(XslfoDocument, PixelReportsPageByTenInchesOfTheirPixels) {
  // The detail band is made as high as one inch of the screen, which puts exactly ten rows on a
  // page whatever the resolution.
  HDC screen = GetDC(nullptr);
  const int inch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const std::wstring column = L"column(band=detail id=1 x=\"5\" y=\"5\" height=\"20\" width=\"300\" name=g)\r\n";
  // Ten rows just fill a page and give no break, 11 give one and 21 give two.
  for (int rows : {10, 11, 21}) {
    Report report(Source(Bands(0, inch, 0, 0), Rows(rows), column, L"1"));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    const std::wstring fo = Document(report);
    EXPECT_EQ(Count(fo, L"<fo:block break-before=\"page\"/>"), static_cast<size_t>((rows - 1) / 10)) << rows;
    EXPECT_NE(fo.find(L"page-height=\"11in\""), std::wstring::npos) << rows;
  }
}

TEST(XslfoDocument, GroupHeadersRepeatBelowAPageBreak) {
  const std::wstring controls = std::wstring(kColumn) +
                                L"text(band=header.1 text=\"Group of rows\" x=\"100\" y=\"0\" height=\"250\" "
                                L"width=\"2000\" name=gh)\r\n";
  // Grouping by g starts a new group wherever the text of the row changes.
  const std::wstring group = L"group(level=1 header.height=300 by=(\"g\"))\r\n";
  // Ten rows of group "a" pass the first page; "b" starts a group of its own.
  Report report(Source(Bands(0, 1000, 0, 0), Rows(10, L"a") + L", \"b\"", group + controls));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring fo = Document(report);
  // The header of 300 and ten rows of 1000 come to 10300, over the 10000 of a page, so the tenth
  // row moves to the second page. The last row and the header of "b" still fit there.
  EXPECT_EQ(Count(fo, L"break-before=\"page\""), 1u);
  // Three headers: "a" at its start, "a" repeated below the break, and "b" at its start.
  EXPECT_EQ(Count(fo, L">Group of rows</fo:block>"), 3u);
}

TEST(XslfoDocument, ButtonsInTheHeaderButNeverInTheFooter) {
  const std::wstring buttons =
      std::wstring(kColumn) +
      L"button(band=header name=go text=\"&Go\" x=\"4000\" y=\"100\" height=\"300\" width=\"800\")\r\n"
      L"button(band=footer name=foot text=\"Foot\" x=\"4000\" y=\"0\" height=\"300\" width=\"800\")\r\n";
  Report report(Source(Bands(500, 1000, 0, 400), Rows(1), buttons));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring fo = Document(report);
  // A single outset border for two buttons: the one in the footer must not be drawn.
  EXPECT_EQ(Count(fo, L"border-style=\"outset\" border-width=\"0.02in\""), 1u);
  EXPECT_NE(fo.find(L"left=\"4.000in\" top=\"0.100in\" width=\"0.800in\" height=\"0.300in\""), std::wstring::npos);
  // The shortcut ampersand of "&Go" is gone, and the line break comes from the mode in which
  // button labels are written.
  EXPECT_EQ(Count(fo, L">Go\r\n</fo:block>"), 1u);
  EXPECT_EQ(Count(fo, L"Foot"), 0u);
  // One background to an element: a second one is no XML.
  EXPECT_EQ(Count(fo, L"background-color=\"silver\""), 0u);
}

TEST(XslfoDocument, ARowTallerThanAPageBreaksNoEmptyPage) {
  Report report(Source(Bands(0, 12000, 0, 0), Rows(2), kColumn));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // At twelve inches neither row fits a page. The first stays on the fresh page it finds, and only
  // the second breaks.
  EXPECT_EQ(Count(Document(report), L"break-before=\"page\""), 1u);
}

TEST(XslfoDocument, TextOutsideCodePage1252NamesItsWindowsFont) {
  const std::wstring column =
      L"column(band=detail id=1 x=\"100\" y=\"100\" height=\"250\" width=\"3000\" font.face=\"Arial\" "
      L"font.height=\"-10\" font.family=\"2\" name=g)\r\n";
  // The first row fits code page 1252 and the second does not, so one control yields both kinds of
  // font family within a document.
  Report report(Source(Bands(0, 1000, 0, 0), L"\"plain\", \"Кириллица\"", column));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring fo = Document(report);
  // The closing quote is part of the search, so this also shows that no further fallback face was
  // added to the list.
  EXPECT_EQ(Count(fo, L"font-family=\"Arial, 'Liberation Sans', sans-serif\""), 1u);
  EXPECT_EQ(Count(fo, L"font-family=\"Helvetica\""), 1u);
  EXPECT_EQ(Count(fo, L"Cyberbit"), 0u);
  EXPECT_NE(fo.find(L">Кириллица</fo:block>"), std::wstring::npos);
}

TEST(XslfoDocument, PageWidthFollowsTheWidestControl) {
  // A right edge at 8000 keeps the standard width, while one at 9200 widens the page to the edge
  // plus half an inch, 9.700in. The control starts at 200, hence the subtraction in its width.
  struct Case {
    int right;
    const wchar_t* width;
  } cases[] = {{8000, L"page-width=\"8.5in\""}, {9200, L"page-width=\"9.700in\""}};
  for (const Case& c : cases) {
    const std::wstring column = L"column(band=detail id=1 x=\"200\" y=\"0\" height=\"250\" width=\"" +
                                std::to_wstring(c.right - 200) + L"\" name=g)\r\n";
    Report report(Source(Bands(0, 1000, 0, 0), Rows(1), column));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(Count(Document(report), c.width), 2u) << c.right;
  }
}

TEST(XslfoDocument, SavedAsUtf16BehindItsMarkAndTheInstanceGivenBack) {
  Report report(Source(Bands(0, 1000, 0, 0), Rows(3, L"a & b"), kColumn));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // Taken before the save, so that the comparisons below show the export leaving the instance's
  // resolutions as it found them.
  const int16_t resolution[] = {report.instance->resolutionX, report.instance->screenResolutionX,
                                report.instance->resolutionY, report.instance->screenResolutionY};
  const std::wstring path = kxsupport::FreshTempPath(L"gvxslfo", L"report.fo");
  GVSaveAsRecord request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = 18;
  EXPECT_EQ(report.report()->SaveAs(&request), 3);
  // Read in binary, so the byte order mark and the line ends arrive as they stand in the file. The
  // buffer takes 65536 characters; a longer document would be cut and fail the check of its end.
  FILE* file = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  std::wstring text(1 << 16, L'\0');
  text.resize(fread(text.data(), sizeof(wchar_t), text.size(), file));
  fclose(file);
  DeleteFileW(path.c_str());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], 0xFEFF);
  // The declaration is 39 characters long and starts right behind the mark, hence the offset of 1.
  EXPECT_EQ(text.compare(1, 39, L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), 0);
  EXPECT_EQ(Count(text, L"a &amp; b"), 3u);
  EXPECT_EQ(text.substr(text.size() - 12), L"</fo:root>\r\n");
  EXPECT_EQ(report.instance->resolutionX, resolution[0]);
  EXPECT_EQ(report.instance->screenResolutionX, resolution[1]);
  EXPECT_EQ(report.instance->resolutionY, resolution[2]);
  EXPECT_EQ(report.instance->screenResolutionY, resolution[3]);
  // The export's view flag must be cleared again, or later work on the instance would still run as
  // an XSL-FO export.
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_XSLFO, 0u);
  // A file that cannot be made: -1, nothing left behind.
  const std::wstring missing = kxsupport::FreshTempPath(L"gvxslfo", L"gone") + L"\\folder\\report.fo";
  // The folder does not exist, so the file cannot be created. wcsncpy fills the rest of the 255
  // characters with zeros, so nothing of the first path remains behind a shorter one.
  wcsncpy(request.fileName, missing.c_str(), 255);
  EXPECT_EQ(report.report()->SaveAs(&request), -1);
}

TEST(XslfoDocument, DescribedAsTheReportsDataXslfo) {
  Report report(Source(Bands(0, 1000, 0, 0), Rows(2, L"x < y"), kColumn));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The answer is allocated in the instance's pool, and the caller gives it back there.
  wchar_t* answer = Get_Describe(report.instance, L"gridvale.data.xslfo");
  ASSERT_NE(answer, nullptr);
  const std::wstring described = answer;
  KcPoolFree(report.instance->pool, answer);
  // Describe and GenerateXSLFO have to give the same text, also when one runs after the other on
  // the same instance.
  EXPECT_EQ(described, Document(report));
  EXPECT_EQ(Count(described, L"x &lt; y"), 2u);
}

TEST(XslfoDocument, NothingForAReportWithoutNamedControls) {
  // The table has its column and a row, but no control shows it, so there is nothing to write.
  Report report(Source(Bands(0, 1000, 0, 0), Rows(1), L""));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Document(report), L"");
}

}  // namespace
