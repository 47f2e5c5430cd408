// The print preview driven through gvtool as a host drives it: the screen painted before
// and after a zoomed preview, and the preview's pages stepped through by page keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "styles/tests/painted_bitmap.h"

namespace {

using styletest::DarkPixels;
using styletest::Pixels;

std::string Gvtool(const std::vector<std::wstring>& args, const std::string& input) {
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, input);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

// A report in pixels: a header text and one detail column, both in 12-point Arial, over
// `rows` rows of inline data.
std::string Report(int rows, const std::string& options = "") {
  std::string data;
  for (int i = 1; i <= rows; ++i) data += " \"Row " + std::to_string(i) + "\"";
  return "release 17;\n"
         "gridvale(units=1 processing=0 color=16777215 print.printername=\"kx no such printer\" " +
         options +
         ")\n"
         "header(height=30) detail(height=24) summary(height=0) footer(height=0)\n"
         "table(column=(type=char(20) name=name dbname=\"name\") retrieve=\"select name from t\")\n"
         "text(band=header x=\"2\" y=\"4\" height=\"20\" width=\"120\" text=\"Header text\" font.face=\"Arial\" "
         "font.height=\"-12\" name=t_1)\n"
         "column(band=detail id=1 x=\"2\" y=\"2\" height=\"20\" width=\"150\" font.face=\"Arial\" font.height=\"-12\" "
         "name=name)\n"
         "data(" +
         data + ")\n";
}

class PreviewPictures : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  }
  std::wstring Picture() {
    files_.push_back(kxsupport::FreshTempPath(L"gvpreview", (std::to_wstring(files_.size()) + L".bmp").c_str()));
    return files_.back();
  }
  std::vector<std::wstring> files_;
};

// The lowest row holding a dark pixel in [left, right) x [top, bottom), -1 none.
int LowestDark(const Pixels& pixels, int left, int top, int right, int bottom) {
  for (int y = bottom - 1; y >= top; --y)
    if (DarkPixels(pixels, left, y, right, y + 1) > 0) return y;
  return -1;
}

// The screen after a zoomed preview is the screen before it, pixel for pixel: its own
// fonts, object sizes and band heights, whether the preview came first, came after a
// paint of the screen or was shown at another window size; and the preview shows its own
// small fonts whether or not the screen was painted before it.
TEST_F(PreviewPictures, TheScreenAfterAZoomedPreviewIsTheScreenBeforeIt) {
  const std::string report = Report(3);
  const std::wstring before = Picture(), after = Picture(), alone = Picture(), resized = Picture();
  const std::wstring preview = Picture(), previewFirst = Picture(), previewSmall = Picture();
  Gvtool({L"-", L"--paint", before, L"400x200", L"-m", L"gridvale.print.preview.zoom=50", L"--preview-paint", preview,
          L"400x200", L"--paint", after, L"400x200"},
         report);
  Gvtool({L"-", L"-m", L"gridvale.print.preview.zoom=50", L"--preview-paint", previewFirst, L"400x200", L"--paint",
          alone, L"400x200"},
         report);
  Gvtool({L"-", L"--paint", resized, L"400x200", L"-m", L"gridvale.print.preview.zoom=50", L"--preview-paint",
          previewSmall, L"300x150", L"--paint", resized, L"400x200"},
         report);
  const Pixels screen = styletest::ReadBmp(before);
  ASSERT_EQ(screen.size(), 200u);
  // The header text and the first row in 12 points: "Header text" reaches below y 14,
  // the first row starts below the 30-pixel header.
  EXPECT_GT(LowestDark(screen, 2, 0, 120, 30), 14);
  EXPECT_GT(DarkPixels(screen, 2, 33, 150, 52), 0) << "Row 1";
  EXPECT_EQ(DarkPixels(screen, 2, 0, 150, 3), 0);

  struct Case {
    const char* name;
    const std::wstring& path;
  };
  for (const Case& k : {Case{"after a paint of the screen", after}, Case{"after a preview alone", alone},
                        Case{"after a preview at another size", resized}}) {
    const Pixels later = styletest::ReadBmp(k.path);
    ASSERT_EQ(later.size(), 200u) << k.name;
    int differing = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) differing += later[y][x] != screen[y][x] ? 1 : 0;
    EXPECT_EQ(differing, 0) << k.name;
  }

  const Pixels zoomed = styletest::ReadBmp(preview);
  const Pixels first = styletest::ReadBmp(previewFirst);
  ASSERT_EQ(zoomed.size(), 200u);
  EXPECT_EQ(zoomed, first) << "the preview is the same after a paint of the screen";
  // At 50 % the header is 15 pixels high and its text ends above y 12; the first row
  // starts below it.
  // (The sheet's blue margin outline lies along x 0 and y 0.)
  EXPECT_GT(DarkPixels(zoomed, 2, 1, 60, 12), 0);
  EXPECT_LT(LowestDark(zoomed, 2, 1, 60, 15), 12);
  EXPECT_GT(DarkPixels(zoomed, 2, 16, 75, 27), 0) << "Row 1";
}

// The window's zoom works the same way: back at 100 % the screen is what it was, and at
// 200 % the text is twice as high.
TEST_F(PreviewPictures, TheScreenAfterAZoomIsTheScreenBeforeIt) {
  const std::wstring before = Picture(), doubled = Picture(), after = Picture();
  Gvtool({L"-", L"--paint", before, L"400x200", L"-m", L"gridvale.zoom=200", L"--paint", doubled, L"400x200", L"-m",
          L"gridvale.zoom=100", L"--paint", after, L"400x200"},
         Report(3));
  const Pixels screen = styletest::ReadBmp(before);
  const Pixels big = styletest::ReadBmp(doubled);
  ASSERT_EQ(big.size(), 200u);
  EXPECT_EQ(styletest::ReadBmp(after), screen);
  const int lowest = LowestDark(screen, 2, 0, 120, 30);
  EXPECT_GT(LowestDark(big, 4, 0, 240, 60), 2 * lowest - 4) << "the header text twice as high";
  EXPECT_GT(DarkPixels(big, 4, 64, 300, 100), 0) << "Row 1 below the 60-pixel header";
  EXPECT_EQ(DarkPixels(big, 4, 40, 300, 63), 0) << "nothing between the header text and row 1";
}

// The page keys step through the preview's pages as the page table cuts them (100 rows
// of 12 preview pixels on a Letter sheet at 50 %: rows 1-42, 43-84, 85-100), each page
// drawn on the sheet's top with its own rows below the header; the vertical position
// answers the page's start, and setting it, or the vertical scroll messages, show the
// page that holds it. Outside preview the key is refused, and the screen is back at its
// top.
TEST_F(PreviewPictures, PageKeysStepThroughThePreviewsPages) {
  const std::wstring first = Picture(), second = Picture(), last = Picture(), back = Picture();
  const std::wstring screen = Picture(), screenAfter = Picture();
  const std::string out = Gvtool({L"-",
                                  L"-m",
                                  L"gridvale.print.preview.zoom=50",
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"--paint",
                                  first,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGDN",
                                  L"--paint",
                                  second,
                                  L"450x600",
                                  L"--page-key",
                                  L"pgdn",
                                  L"--page-key",
                                  L"PGDN",
                                  L"--paint",
                                  last,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGUP",
                                  L"--page-key",
                                  L"HOME",
                                  L"--page-key",
                                  L"PGUP",
                                  L"--page-key",
                                  L"END",
                                  L"--page-key",
                                  L"HOME",
                                  L"--paint",
                                  back,
                                  L"450x600",
                                  L"-m",
                                  L"gridvale.verticalscrollposition=1100",
                                  L"-d",
                                  L"gridvale.verticalscrollposition",
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--send",
                                  L"277",
                                  L"3",  // WM_VSCROLL SB_PAGEDOWN
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--send",
                                  L"277",
                                  L"6",  // SB_TOP
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--send",
                                  L"277",
                                  L"7",  // SB_BOTTOM
                                  L"-d",
                                  L"gridvale.lastrowonpage",
                                  L"--page-key",
                                  L"F1",
                                  L"-m",
                                  L"gridvale.print.preview=no",
                                  L"--page-key",
                                  L"PGDN",
                                  L"--paint",
                                  screenAfter,
                                  L"450x600"},
                                 Report(100));
  // (--keys with no keys gives the control the focus, as the page key did: the current
  // row shows its focus rectangle.)
  Gvtool({L"-", L"--keys", L"", L"--paint", screen, L"450x600"}, Report(100));
  EXPECT_EQ(out,
            "\n\n\n"
            "1024\t43\t84\n\n"
            "2050\t85\t100\n"
            "2050\t85\t100\n"  // no page after the last
            "\n"
            "1024\t43\t84\n"
            "0\t1\t42\n"
            "0\t1\t42\n"  // none before the first
            "2050\t85\t100\n"
            "0\t1\t42\n\n"
            "\n1024\n43\n"
            "0\n85\n0\n1\n0\n100\n"
            "no such page key: F1 (PGUP, PGDN, HOME or END)\n\n"
            "the report is not in print preview\n\n");
  const Pixels top = styletest::ReadBmp(screen);
  ASSERT_EQ(top.size(), 600u);
  EXPECT_EQ(styletest::ReadBmp(screenAfter), top) << "the screen comes back at its top after the last page";

  const Pixels one = styletest::ReadBmp(first), two = styletest::ReadBmp(second), three = styletest::ReadBmp(last);
  ASSERT_EQ(one.size(), 600u);
  ASSERT_EQ(two.size(), 600u);
  ASSERT_EQ(three.size(), 600u);
  EXPECT_EQ(styletest::ReadBmp(back), one) << "Home shows the first page again";
  for (const Pixels* page : {&one, &two, &three}) {
    // The sheet's top outline and the header text stay where the first page has them.
    int outline = 0;
    for (int x = 0; x < 400; ++x) outline += (*page)[0][x] == RGB(0, 0, 255) ? 1 : 0;
    EXPECT_GT(outline, 390);
    int header = 0;
    for (int y = 1; y < 15; ++y)
      for (int x = 2; x < 100; ++x) header += (*page)[y][x] != one[y][x] ? 1 : 0;
    EXPECT_EQ(header, 0);
    EXPECT_GT(DarkPixels(*page, 2, 16, 75, 27), 0) << "the page's first row below the header";
  }
  // Row 43 is not row 1; the 16 rows of the last page end at y 207.
  int differing = 0;
  for (int y = 16; y < 27; ++y)
    for (int x = 2; x < 75; ++x) differing += one[y][x] != two[y][x] ? 1 : 0;
  EXPECT_GT(differing, 0);
  EXPECT_GT(DarkPixels(two, 2, 500, 75, 515), 0) << "Row 84";
  EXPECT_GT(DarkPixels(three, 2, 195, 75, 207), 0) << "Row 100";
  EXPECT_EQ(DarkPixels(three, 2, 210, 400, 520), 0) << "nothing below the last row";
}

// In preview page() and pagecount() count the pages the page keys step through: each
// page shows its own number and the count in its header, and on the screen both are 1.
TEST_F(PreviewPictures, PageAndPageCountCountThePreviewsPages) {
  std::string report = Report(100);
  report.insert(report.find("column(band=detail"),
                "compute(band=header x=\"200\" y=\"4\" height=\"20\" width=\"200\" font.face=\"Arial\" "
                "font.height=\"-12\" expression=\"string(page()) + ' of ' + string(pagecount())\" name=c_1)\n");
  const std::wstring one = Picture(), two = Picture(), three = Picture(), back = Picture();
  const std::wstring count = L"evaluate('pagecount()', 1)", page = L"evaluate('page()', 1)";
  const std::string out = Gvtool({L"-",
                                  L"-d",
                                  count,
                                  L"-m",
                                  L"gridvale.print.preview.zoom=50",
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"--paint",
                                  one,
                                  L"450x600",
                                  L"-d",
                                  count,
                                  L"-d",
                                  page,
                                  L"--page-key",
                                  L"PGDN",
                                  L"-d",
                                  page,
                                  L"--paint",
                                  two,
                                  L"450x600",
                                  L"--page-key",
                                  L"END",
                                  L"-d",
                                  page,
                                  L"-d",
                                  count,
                                  L"--paint",
                                  three,
                                  L"450x600",
                                  L"--page-key",
                                  L"HOME",
                                  L"-d",
                                  page,
                                  L"--paint",
                                  back,
                                  L"450x600",
                                  L"-m",
                                  L"gridvale.print.preview=no",
                                  L"-d",
                                  page,
                                  L"-d",
                                  count},
                                 report);
  EXPECT_EQ(out,
            "1\n\n\n\n3\n1\n"
            "1024\t43\t84\n2\n\n"
            "2050\t85\t100\n3\n3\n\n"
            "0\t1\t42\n1\n\n"
            "\n1\n1\n");
  // The header's page number differs from page to page (x 100-200 at 50 %), and the
  // first page's header is the same when Home shows it again.
  const Pixels first = styletest::ReadBmp(one), second = styletest::ReadBmp(two), last = styletest::ReadBmp(three);
  ASSERT_EQ(first.size(), 600u);
  ASSERT_EQ(second.size(), 600u);
  ASSERT_EQ(last.size(), 600u);
  EXPECT_GT(DarkPixels(first, 100, 1, 200, 15), 0);
  EXPECT_EQ(styletest::ReadBmp(back), first);
  for (const Pixels* other : {&second, &last}) {
    int differing = 0;
    for (int y = 1; y < 15; ++y)
      for (int x = 100; x < 200; ++x) differing += (*other)[y][x] != first[y][x] ? 1 : 0;
    EXPECT_GT(differing, 0);
  }
}

// A host that turns the preview on asks page() and pagecount() before the window paints:
// they answer the preview's pages already, the same as after the first paint.
TEST_F(PreviewPictures, PageCountIsKnownBeforeThePreviewsFirstPaint) {
  const std::wstring count = L"evaluate('pagecount()', 1)", page = L"evaluate('page()', 1)";
  // The window is made (by a message to it) and has painted nothing when the preview goes on.
  const std::string out = Gvtool(
      {L"-", L"--send", L"0", L"0", L"0", L"-m", L"gridvale.print.preview.zoom=50", L"-m",
       L"gridvale.print.preview=yes", L"-d", count, L"-d", page, L"--paint", Picture(), L"450x600", L"-d", count},
      Report(100));
  EXPECT_EQ(out, "0\n\n\n3\n1\n\n3\n");
}

// A report without a window counts the preview's pages as a windowed one does: the
// pages of a Letter sheet at the screen's resolution, whatever the zoom; outside preview
// it has one page.
TEST_F(PreviewPictures, AWindowlessReportCountsThePreviewsPages) {
  const std::wstring count = L"evaluate('pagecount()', 1)";
  const std::string out = Gvtool({L"-",
                                  L"-d",
                                  count,
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"-d",
                                  count,
                                  L"-m",
                                  L"gridvale.print.preview.zoom=50",
                                  L"-d",
                                  count,
                                  L"-m",
                                  L"gridvale.print.preview=no",
                                  L"-d",
                                  count,
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"--paint",
                                  Picture(),
                                  L"450x600",
                                  L"-d",
                                  count},
                                 Report(100));
  EXPECT_EQ(out, "1\n\n3\n\n3\n\n1\n\n\n3\n");
}

// Pixels of `moved` that differ from `before` shifted by (dx, dy): moved[y][x] against
// before[y + dy][x + dx] over the part both show.
int Unshifted(const Pixels& before, const Pixels& moved, int dx, int dy) {
  int differing = 0;
  const int height = static_cast<int>(moved.size()), width = height ? static_cast<int>(moved[0].size()) : 0;
  for (int y = 0; y + dy < height; ++y)
    for (int x = 0; x + dx < width; ++x) differing += moved[y][x] != before[y + dy][x + dx] ? 1 : 0;
  return differing;
}

// A Letter sheet at 100 % (816 x 1056) in a 400 x 300 window scrolls inside its page: a
// line down moves it up a fifth of the window, a line right an eighth across, the
// rows of the page shown staying those of the page (rows 12 and on appear below);
// page down goes on to the sheet's bottom, then to the next page's top, and line up
// from there back to the first page's bottom.
TEST_F(PreviewPictures, ASheetTallerAndWiderThanTheWindowScrollsInsideItsPage) {
  const std::wstring top = Picture(), down = Picture(), across = Picture(), next = Picture(), back = Picture();
  const std::string out = Gvtool({L"-",
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"--paint",
                                  top,
                                  L"400x300",
                                  L"--send",
                                  L"277",
                                  L"1",  // WM_VSCROLL SB_LINEDOWN
                                  L"--paint",
                                  down,
                                  L"400x300",
                                  L"--send",
                                  L"276",
                                  L"1",  // WM_HSCROLL SB_LINERIGHT
                                  L"--paint",
                                  across,
                                  L"400x300",
                                  L"--send",
                                  L"277",
                                  L"3",  // SB_PAGEDOWN: 360, 660
                                  L"--send",
                                  L"277",
                                  L"3",
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--send",
                                  L"277",
                                  L"3",  // 756, the sheet's bottom
                                  L"--send",
                                  L"277",
                                  L"3",  // the next page
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--paint",
                                  next,
                                  L"400x300",
                                  L"--send",
                                  L"277",
                                  L"0",  // SB_LINEUP: the first page's bottom
                                  L"-d",
                                  L"gridvale.firstrowonpage",
                                  L"--paint",
                                  back,
                                  L"400x300",
                                  L"--send",
                                  L"277",
                                  L"327680004",  // SB_THUMBPOSITION at 5000 of 10000
                                  L"-d",
                                  L"gridvale.firstrowonpage"},
                                 Report(100));
  // The thumb halfway down the three sheets' 3,168 pixels: the second sheet, 528 down it.
  EXPECT_EQ(out, "\n\n0\n\n0\n\n0\n0\n1\n0\n0\n43\n\n0\n1\n\n0\n43\n");
  const Pixels a = styletest::ReadBmp(top), b = styletest::ReadBmp(down), c = styletest::ReadBmp(across);
  ASSERT_EQ(a.size(), 300u);
  ASSERT_EQ(b.size(), 300u);
  ASSERT_EQ(c.size(), 300u);
  EXPECT_EQ(Unshifted(a, b, 0, 60), 0) << "a line down moves the sheet up by 60 pixels";
  EXPECT_EQ(Unshifted(b, c, 50, 0), 0) << "a line right moves it left by 50 pixels";
  // Rows 12 and 13 (sheet y 294-342) come into the window's bottom.
  EXPECT_GT(DarkPixels(b, 2, 240, 100, 282), 0);
  EXPECT_GT(DarkPixels(c, 0, 240, 60, 282), 0) << "row 12's text moved left";
  // The next page starts with its header at the top, as the first did (across by 50).
  const Pixels n = styletest::ReadBmp(next);
  ASSERT_EQ(n.size(), 300u);
  int header = 0;
  for (int y = 1; y < 30; ++y)
    for (int x = 0; x < 350; ++x) header += n[y][x] != a[y][x + 50] ? 1 : 0;
  EXPECT_EQ(header, 0);
  // Back on the first page at its bottom (sheet y 756-1056): row 42 ends at sheet y
  // 30 + 42 x 24 = 1038, window y 282.
  const Pixels p = styletest::ReadBmp(back);
  ASSERT_EQ(p.size(), 300u);
  EXPECT_GT(DarkPixels(p, 0, 200, 100, 286), 0) << "rows 40-42";
  EXPECT_EQ(DarkPixels(p, 0, 286, 350, 298), 0) << "nothing below the last row";
}

// A report wider than the paper previews its pages across in the order print takes
// them: page down shows the first page's second part across (the column at x 900 at
// 50 % from the sheet's left), then the second page; page up comes back the same way.
TEST_F(PreviewPictures, PagesAcrossComeInTheOrderPrintTakesThem) {
  std::string report = Report(100);
  report.insert(report.find("data("),
                "compute(band=detail x=\"900\" y=\"2\" height=\"20\" width=\"150\" font.face=\"Arial\" "
                "font.height=\"-12\" expression=\"name + ' far'\" name=c_far)\n");
  const std::wstring first = Picture(), second = Picture(), third = Picture(), back = Picture();
  const std::string out = Gvtool({L"-",
                                  L"-m",
                                  L"gridvale.print.preview.zoom=50",
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"--paint",
                                  first,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGDN",
                                  L"--paint",
                                  second,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGDN",
                                  L"--paint",
                                  third,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGUP",
                                  L"--page-key",
                                  L"PGUP",
                                  L"--paint",
                                  back,
                                  L"450x600"},
                                 report);
  EXPECT_EQ(out, "\n\n\n0\t1\t42\n\n1024\t43\t84\n\n0\t1\t42\n0\t1\t42\n\n");
  const Pixels one = styletest::ReadBmp(first), two = styletest::ReadBmp(second), three = styletest::ReadBmp(third);
  ASSERT_EQ(one.size(), 600u);
  ASSERT_EQ(two.size(), 600u);
  ASSERT_EQ(three.size(), 600u);
  EXPECT_EQ(styletest::ReadBmp(back), one) << "page up comes back to the first part of page 1";
  // The first part: the names at x 1-75, nothing at x 100-400 (the far column lies
  // beyond the sheet's right edge at x 408).
  EXPECT_GT(DarkPixels(one, 1, 16, 75, 520), 0);
  EXPECT_EQ(DarkPixels(one, 100, 16, 400, 520), 0);
  // The second part: the far column from x 450 - 408 = 42, row 1 to row 42, and no names.
  EXPECT_EQ(DarkPixels(two, 1, 16, 40, 520), 0);
  EXPECT_GT(DarkPixels(two, 42, 16, 120, 27), 0) << "Row 1 far";
  EXPECT_GT(DarkPixels(two, 42, 508, 120, 520), 0) << "Row 42 far";
  // The second page begins at its first part with row 43.
  EXPECT_GT(DarkPixels(three, 1, 16, 75, 27), 0);
  EXPECT_EQ(DarkPixels(three, 100, 16, 400, 520), 0);
}

// Newspaper columns in the preview as print draws them: two columns 300 pixels apart
// (150 at 50 %) each show a page's rows with the header above them, so the first
// sheet's second column is, pixel for pixel, the second page of the same report
// without columns; the sheets count as the pages (page() and pagecount()).
TEST_F(PreviewPictures, NewspaperColumnsStandSideBySideOnTheSheet) {
  std::string columns = Report(100);
  columns.replace(columns.find("print.printername"), 0, "print.columns=2 print.columns.width=300 ");
  const std::wstring sheet = Picture(), last = Picture(), back = Picture(), plain = Picture();
  const std::wstring count = L"evaluate('pagecount()', 1)", page = L"evaluate('page()', 1)";
  const std::string out = Gvtool({L"-",
                                  L"-m",
                                  L"gridvale.print.preview.zoom=50",
                                  L"-m",
                                  L"gridvale.print.preview=yes",
                                  L"-d",
                                  count,
                                  L"--paint",
                                  sheet,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGDN",
                                  L"-d",
                                  page,
                                  L"--paint",
                                  last,
                                  L"450x600",
                                  L"--page-key",
                                  L"PGUP",
                                  L"--paint",
                                  back,
                                  L"450x600"},
                                 columns);
  EXPECT_EQ(out, "\n\n2\n\n2050\t85\t100\n2\n\n0\t1\t84\n\n");
  Gvtool({L"-", L"-m", L"gridvale.print.preview.zoom=50", L"-m", L"gridvale.print.preview=yes", L"--page-key", L"PGDN",
          L"--paint", plain, L"450x600"},
         Report(100));
  const Pixels one = styletest::ReadBmp(sheet), two = styletest::ReadBmp(last), second = styletest::ReadBmp(plain);
  ASSERT_EQ(one.size(), 600u);
  ASSERT_EQ(two.size(), 600u);
  ASSERT_EQ(second.size(), 600u);
  EXPECT_EQ(styletest::ReadBmp(back), one);
  int differing = 0;
  for (int y = 1; y < 520; ++y)
    for (int x = 1; x < 150; ++x) differing += one[y][x + 150] != second[y][x] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "the second column is page 2's rows (43-84) and header";
  EXPECT_GT(DarkPixels(one, 1, 16, 75, 27), 0) << "Row 1";
  EXPECT_GT(DarkPixels(one, 1, 508, 75, 520), 0) << "Row 42";
  // The last sheet: rows 85-100 in its first column, nothing in the second below its
  // header.
  EXPECT_GT(DarkPixels(two, 1, 196, 75, 207), 0) << "Row 100";
  EXPECT_EQ(DarkPixels(two, 1, 210, 400, 520), 0);
  EXPECT_EQ(DarkPixels(two, 151, 16, 400, 520), 0);
}

}  // namespace
