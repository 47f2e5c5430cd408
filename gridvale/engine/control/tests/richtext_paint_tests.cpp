// Rich text drawn in its cells: a rich-text column and a rich-text computed field show
// their documents as the rich-text control lays them out (a red word in red, no RTF
// control words), on the screen and scaled in the preview, while a plain column holding
// the same text shows the text itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "control/richtext_host.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

using kxsupport::Narrow;
using painttest::Control;
using painttest::Dib;

// Row 1 holds a document with a red word and a bold one; row 2 a document the control
// cannot read. Column 1 is a rich-text column at x 0, column 2 the same item as plain
// text at x 160, the computed field its rich text at x 320.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(4000) name=doc dbname=\"doc\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"4\" height=\"50\" width=\"150\" name=doc richedit.limit=0)\r\n"
    L"column(band=detail id=1 x=\"160\" y=\"4\" height=\"50\" width=\"150\" name=doc_plain font.face=\"Arial\" "
    L"font.height=\"-12\")\r\n"
    L"compute(band=detail expression=\"richtext(doc)\" x=\"320\" y=\"4\" height=\"50\" width=\"150\" name=rich)\r\n"
    L"data(\"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs28 "
    L"\\cf1 RED\\cf0  and {\\b bold}\\par}\", \"{\\rtf1 {\\b unclosed\")\r\n";

struct Ink {
  int red = 0;   // clearly red pixels
  int dark = 0;  // dark grey or black pixels
};

Ink InkIn(const Dib& dib, int left, int top, int right, int bottom) {
  Ink ink;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const COLORREF pixel = dib.Pixel(x, y);
      const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
      if (r > 180 && g < 90 && b < 90) ++ink.red;
      if (r < 90 && g < 90 && b < 90) ++ink.dark;
    }
  return ink;
}

class RichTextPaint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(gvRichTextModule(), nullptr) << "the rich-text control module is built"; }
  void Keep(const Dib& dib, const wchar_t* name) {
    if (const char* folder = getenv("KX_KEEP_PICTURES"))
      dib.WriteBmp(kxsupport::FromUtf8(folder).value_or(L".") + L"\\" + name);
  }
};

TEST_F(RichTextPaint, RichTextCellsShowTheirDocuments) {
  Control control(kReport, 480, 130);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  Dib screen(480, 130);
  control.Print(screen);
  Keep(screen, L"richtext_cells.bmp");
  // Row 1: the column and the computed field draw the red word in red and the rest in
  // black; the plain column draws its text, control words and all, in black only.
  for (int left : {0, 320}) {
    SCOPED_TRACE(left);
    const Ink ink = InkIn(screen, left, 4, left + 150, 54);
    EXPECT_GT(ink.red, 20);
    EXPECT_GT(ink.dark, 20);
  }
  const Ink plain = InkIn(screen, 160, 4, 310, 54);
  EXPECT_EQ(plain.red, 0);
  EXPECT_GT(plain.dark, 20);
  // Row 2: a document the control cannot read draws nothing in the rich-text cells.
  for (int left : {0, 320}) {
    SCOPED_TRACE(left);
    const Ink ink = InkIn(screen, left + 2, 66, left + 148, 112);
    EXPECT_EQ(ink.red + ink.dark, 0);
  }
}

// The preview at half size draws the documents on its sheet, scaled: the red word is
// there and the plain column's text has no red in it.
TEST_F(RichTextPaint, ThePreviewShowsTheDocumentsScaled) {
  Control control(kReport, 700, 500);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  for (const wchar_t* text : {L"gridvale.print.preview.zoom=50", L"gridvale.print.preview=yes"}) {
    wchar_t* error = gvModify(control.instance->report, text);
    EXPECT_EQ(error, nullptr) << Narrow(error ? error : L"");
    if (error) KcPoolFree(control.instance->pool, error);
  }
  Dib preview(700, 500);
  control.Print(preview);
  Keep(preview, L"richtext_preview.bmp");
  const Ink ink = InkIn(preview, 0, 0, 700, 500);
  EXPECT_GT(ink.red, 8);
  EXPECT_GT(ink.dark, 8);
  // The scaled document keeps the cell's white around its text: no dark edge at the
  // left of either rich-text cell (the report's left margin outline stands at x 0).
  for (int x = 0; x < 700; ++x) {
    const Ink column = InkIn(preview, x, 0, x + 1, 30);
    if (column.red > 0) {
      EXPECT_LT(InkIn(preview, x - 3, 0, x, 30).dark, 12) << "dark edge left of the red word at " << x;
      break;
    }
  }
}

}  // namespace
