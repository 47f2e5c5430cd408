// Nested reports painted on the screen again and again: a parent control whose rows each
// hold a child report from a library, painted by WM_PRINTCLIENT into a DIB section, shows
// the child's rows in every row's box, and the same pixels on every paint, also into a
// context taller than the control.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "control/control_create.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"

namespace {

constexpr int kParents = 40;
constexpr int kWidth = 300;
constexpr int kHeight = 400;

const wchar_t kBegin[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=";

std::wstring Cell(int id, int x, int y, const wchar_t* name) {
  return std::wstring(L"column(band=detail id=") + std::to_wstring(id) + L" x=\"" + std::to_wstring(x) + L"\" y=\"" +
         std::to_wstring(y) + L"\" height=\"18\" width=\"100\" name=" + name +
         L" font.face=\"Arial\" font.height=\"-10\")\r\n";
}

std::wstring Ends() { return L")\r\nsummary(height=0)\r\nfooter(height=0)\r\n"; }

// Two rows of its own, one column.
std::wstring ChildSource() {
  return kBegin + std::wstring(L"20") + Ends() +
         L"table(column=(type=char(10) name=v dbname=\"v\"))\r\ndata(\"first\", \"second\")\r\n" + Cell(1, 1, 1, L"v");
}

// The parent's name, and the child in a box beside it.
std::wstring NestedSource() {
  std::wstring data = L"data(";
  for (int row = 0; row < kParents; ++row) data += L"\"parent " + std::to_wstring(row + 1) + L"\" ";
  return kBegin + std::wstring(L"40") + Ends() + L"table(column=(type=char(12) name=name dbname=\"name\"))\r\n" + data +
         L")\r\n" + Cell(1, 1, 1, L"name") +
         L"report(band=detail x=\"120\" y=\"0\" height=\"40\" width=\"150\" name=kid dataobject=\"child\")\r\n";
}

// The same texts as three columns of one row.
std::wstring FlatSource() {
  std::wstring data = L"data(";
  for (int row = 0; row < kParents; ++row)
    data += L"\"parent " + std::to_wstring(row + 1) + L"\" \"first\" \"second\" ";
  return kBegin + std::wstring(L"40") + Ends() +
         L"table(column=(type=char(12) name=name dbname=\"name\") column=(type=char(10) name=a dbname=\"a\") "
         L"column=(type=char(10) name=b dbname=\"b\"))\r\n" +
         data + L")\r\n" + Cell(1, 1, 1, L"name") + Cell(2, 121, 1, L"a") + Cell(3, 121, 21, L"b");
}

TEST(NestedPaint, EveryPaintShowsTheSameChildRowsInEveryBox) {
  painttest::Control child(ChildSource());
  ASSERT_TRUE(child.ok());
  const std::wstring library = kxsupport::FreshTempPath(L"gv_nested_paint_", L"kids.kxl");
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  ASSERT_EQ(gvSaveLibrary(child.instance, library.c_str(), L"child"), 1);

  painttest::Control nested(NestedSource(), kWidth, kHeight);
  ASSERT_TRUE(nested.ok());
  const wchar_t* list[] = {library.c_str()};
  ASSERT_EQ(gvApplyLibraryList(nested.instance, list, 1), 0);
  painttest::Control flat(FlatSource(), kWidth, kHeight);
  ASSERT_TRUE(flat.ok());
  painttest::Dib values(kWidth, kHeight);
  flat.Print(values);

  painttest::Dib first(kWidth, kHeight);
  nested.Print(first);
  // Each row's box holds the child's two texts: about as much ink as the flat report's
  // two values there, and the same in every row (the first row is below the sheet's edge
  // line, drawn across the top).
  const int white = RGB(255, 255, 255);
  const int ink = first.CountNot(white, 120, 40, 270, 80);
  EXPECT_GT(ink, values.CountNot(white, 120, 40, 270, 80) / 2);
  for (int top = 40; top + 40 <= kHeight; top += 40)
    EXPECT_EQ(first.CountNot(white, 120, top, 270, top + 40), ink) << top;
  for (int paint = 1; paint < 4; ++paint) {
    SCOPED_TRACE(paint);
    painttest::Dib again(kWidth, kHeight);
    nested.Print(again);
    int different = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) different += again.Pixel(x, y) != first.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
  }
  // Into a context taller than the control: the control's picture, and nothing below it.
  painttest::Dib tall(kWidth, 2 * kHeight);
  nested.Print(tall);
  int different = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) different += tall.Pixel(x, y) != first.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(different, 0);
  EXPECT_EQ(tall.CountNot(painttest::kFill, 0, kHeight, kWidth, 2 * kHeight), 0);
  DeleteFileW(library.c_str());
}

}  // namespace
