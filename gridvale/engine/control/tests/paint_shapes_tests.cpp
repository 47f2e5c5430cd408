// The shape and picture painters through the report's paint service, into DIBs
// pre-filled with one colour: rectangles with their brush hatches, ellipses, lines,
// objects that slide left and up at a row, and a picture file in its box.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "kxcommon/kc_picture.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

#include "control/tests/paint_gob_canvas.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;
using painttest::ChangedOutside;
using painttest::CountDark;
using painttest::Dark;
using painttest::DarkEnd;
using painttest::Dib;
using painttest::kFill;
using painttest::PaintGob;

namespace {

// --- small picture files -----------------------------------------------------------------------

void WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  // Binary mode matters: text mode would expand each 0x0A byte, such as those in the PNG
  // signature, and corrupt the picture. A failed open ends only this helper, because the ASSERT
  // returns from the function it stands in and the calling test carries on.
  FILE* out = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(out, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
}

// Appends four bytes, most significant first when big is set (PNG) and least significant first
// otherwise (BMP). For 54 that is 00 00 00 36 or 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

// A 24-bit bottom-up BMP of one colour.
std::vector<uint8_t> Bmp(int width, int height, COLORREF color) {
  // BMP rows are padded to a multiple of four bytes. A width of 8 needs 24 bytes and no padding; a
  // width of 5 needs 15 and is rounded up to 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<uint8_t> out = {'B', 'M'};
  // The pixels start after 54 bytes, a 14-byte file header and a 40-byte info header, so an 8 by 6
  // picture gives 54 + 24 * 6 = 198 bytes. The fields below must keep adding up to 54, or the
  // stored pixel offset is wrong.
  Put32(out, 54 + stride * height, false);
  Put32(out, 0, false);
  Put32(out, 54, false);
  Put32(out, 40, false);
  Put32(out, width, false);
  Put32(out, height, false);
  out.insert(out.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) Put32(out, 0, false);
  // Pixel bytes go out as blue, green, red, then zeros up to the stride. Row order makes no
  // difference here, since all rows are the same.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stride; ++x)
      out.push_back(x < width * 3 ? (x % 3 == 0   ? GetBValue(color)
                                     : x % 3 == 1 ? GetGValue(color)
                                                  : GetRValue(color))
                                  : 0);
  return out;
}

// The bitwise CRC-32 that PNG chunks carry: the register starts as all ones, takes in each byte
// low bit first, and is inverted at the end.
uint32_t Crc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data, which is why both
// are joined in body first. The type must have at least four characters. Empty data is valid and
// gives a 12-byte chunk, as for IEND.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()), true);
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc(body.data(), body.size()), true);
}

// An 8-bit RGB PNG of one colour, its image data in one stored deflate block.
std::vector<uint8_t> Png(int width, int height, COLORREF color) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Each PNG row starts with a filter byte; 0 means the samples are stored unfiltered.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) raw.insert(raw.end(), {GetRValue(color), GetGValue(color), GetBValue(color)});
  }
  // Adler-32 of the uncompressed bytes, which closes the zlib stream with b in the high half.
  // Reducing at each step keeps both sums well inside 32 bits.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  std::vector<uint8_t> z = {0x78, 0x01, 0x01};
  // A stored block holds its length in 16 bits, so raw may not exceed 65535 bytes. The length is
  // followed by its complement, low byte first: 8 by 6 pixels make 6 * (1 + 24) = 150 bytes,
  // written as 96 00 69 FF in hex.
  const uint16_t length = static_cast<uint16_t>(raw.size());
  z.insert(z.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                     static_cast<uint8_t>(~length >> 8)});
  z.insert(z.end(), raw.begin(), raw.end());
  Put32(z, (b << 16) | a, true);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Put32(header, width, true);
  Put32(header, height, true);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

TEST(PaintPicture, APictureFileIsDrawnAtTheCornerOfItsBox) {
  const std::wstring bmp = kxsupport::FreshTempPath(L"gvpic", L"red.bmp");
  const std::wstring png = kxsupport::FreshTempPath(L"gvpic", L"green.png");
  WriteFile(bmp, Bmp(8, 6, RGB(255, 0, 0)));
  WriteFile(png, Png(8, 6, RGB(0, 255, 0)));
  int width = 0, height = 0;
  // The PNG serves as the probe for picture support; a non-zero result skips the test instead of
  // failing it.
  if (KcPictureFileSize(png.c_str(), &width, &height) != 0) GTEST_SKIP() << "the run-time reads no pictures yet";
  struct Case {
    const std::wstring* file;
    COLORREF color;
  } cases[] = {{&bmp, RGB(255, 0, 0)}, {&png, RGB(0, 255, 0)}};
  for (const Case& c : cases) {
    Parts parts;
    parts.rows = L"\"a\" 1";
    parts.sections =
        L"bitmap(band=detail filename=\"" + *c.file + L"\" x=\"20\" y=\"10\" height=\"30\" width=\"40\" name=p)\r\n";
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    Dib canvas(100, 60);
    EXPECT_EQ(PaintGob(report, canvas, L"p", 0), 1);
    // At its own size, from the box's top-left corner.
    EXPECT_EQ(canvas.Count(c.color, 20, 10, 28, 16), 48) << Narrow(*c.file);
    // The box reaches to (60, 40) but the picture only to (28, 16), so a picture stretched to its
    // box would fail here.
    EXPECT_EQ(ChangedOutside(canvas, RECT{20, 10, 28, 16}), 0) << Narrow(*c.file);
  }
  DeleteFileW(bmp.c_str());
  DeleteFileW(png.c_str());
}

// Shared with LocatePicture, which is a plain function and can't capture the test's path. It has
// to be set before painting starts.
std::wstring locatedPicture;

int LocatePicture(const wchar_t* name, wchar_t* buffer, int capacity, int, int) {
  // The size must be strictly below the capacity because wcscpy also writes the terminator: a
  // buffer of 10 takes at most 9 characters. Returning 0 leaves the buffer untouched.
  if (wcscmp(name, L"logo") != 0 || static_cast<int>(locatedPicture.size()) >= capacity) return 0;
  wcscpy(buffer, locatedPicture.c_str());
  return 1;
}

TEST(PaintPicture, APrintedPictureIsFoundThroughTheResourceLocator) {
  locatedPicture = kxsupport::FreshTempPath(L"gvpic", L"blue.bmp");
  WriteFile(locatedPicture, Bmp(8, 6, RGB(0, 0, 255)));
  int width = 0, height = 0;
  if (KcPictureFileSize(locatedPicture.c_str(), &width, &height) != 0)
    GTEST_SKIP() << "the run-time reads no pictures yet";
  Parts parts;
  parts.rows = L"\"a\" 1";
  parts.sections = L"bitmap(band=detail filename=\"logo\" x=\"20\" y=\"10\" height=\"6\" width=\"8\" name=p)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.instance->resourceLocator = LocatePicture;
  // The order matters, as both passes share one report and the flag stays set once the second pass
  // turns it on. Without it the locator's picture is expected not to appear; with it, all 8 * 6 =
  // 48 pixels are.
  for (bool printing : {false, true}) {
    if (printing) report.instance->stateFlags |= GV_STATE_PRINTING;
    Dib canvas(100, 60);
    EXPECT_EQ(PaintGob(report, canvas, L"p", 0), 1);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 255), 20, 10, 28, 16), printing ? 48 : 0) << printing;
  }
  report.instance->stateFlags &= ~GV_STATE_PRINTING;
  DeleteFileW(locatedPicture.c_str());
}

TEST(PaintPicture, AMissingPictureDrawsNothing) {
  Parts parts;
  parts.rows = L"\"a\" 1";
  parts.sections =
      L"bitmap(band=detail filename=\"no such picture.bmp\" x=\"20\" y=\"10\" height=\"30\" width=\"40\" name=p)\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(100, 60);
  EXPECT_EQ(PaintGob(report, canvas, L"p", 0), 1);
  // The empty rectangle exempts no pixel, so the whole canvas must still have its fill colour,
  // although PaintGob reports 1 as it does for a drawn object.
  EXPECT_EQ(ChangedOutside(canvas, RECT{0, 0, 0, 0}), 0);
}

// Two rows, so that a test can paint the same object at row 0 and row 1 and compare how their
// values affect it.
Parts Shapes(const std::wstring& sections) {
  Parts parts;
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = sections;
  return parts;
}

TEST(PaintShapes, RectangleFillFollowsTheHatch) {
  struct Case {
    const char* name;
    const wchar_t* brush;
    bool filled;
    COLORREF inside;  // the centre's colour
  } cases[] = {
      {"hatch 7: no fill", L"brush.hatch=\"7\" brush.color=\"255\" background.color=\"255\"", false, kFill},
      // The colour word 16711680 is blue.
      {"hatch 8: the background colour",
       L"brush.hatch=\"8\" brush.color=\"255\" background.mode=\"0\" "
       L"background.color=\"16711680\"",
       true, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    Report report(Shapes(std::wstring(L"rectangle(band=detail x=\"10\" y=\"10\" height=\"30\" width=\"50\" name=r ") +
                         c.brush + L")\r\n"));
    ASSERT_TRUE(report.ok()) << c.name << ": " << Narrow(report.error);
    Dib canvas(100, 60);
    EXPECT_EQ(PaintGob(report, canvas, L"r", 0), 1) << c.name;
    // The centre of the box: 10 + 50 / 2 and 10 + 30 / 2.
    EXPECT_EQ(canvas.Pixel(35, 25), c.inside) << c.name;
    EXPECT_TRUE(Dark(canvas.Pixel(10, 25))) << c.name << ": the pen draws the left edge";
    // Right and bottom are exclusive, so the pen's outline must also stay within the 50 by 30 box.
    EXPECT_EQ(ChangedOutside(canvas, RECT{10, 10, 60, 40}), 0) << c.name;
  }
}

TEST(PaintShapes, EllipseLeavesItsCorners) {
  Report report(
      Shapes(L"ellipse(band=detail x=\"10\" y=\"10\" height=\"30\" width=\"50\" name=e brush.hatch=\"8\" "
             L"background.mode=\"0\" background.color=\"65280\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(100, 60);
  EXPECT_EQ(PaintGob(report, canvas, L"e", 0), 1);
  EXPECT_EQ(canvas.Pixel(35, 25), RGB(0, 255, 0));
  // This and the next point lie inside the bounding box but outside the curve, so a fill that
  // covered the whole box would be caught.
  EXPECT_EQ(canvas.Pixel(11, 11), kFill);
  EXPECT_EQ(canvas.Pixel(58, 38), kFill);
  EXPECT_EQ(ChangedOutside(canvas, RECT{10, 10, 60, 40}), 0);
}

TEST(PaintShapes, LineRunsBetweenItsEnds) {
  // The ends are given right to left, which makes x = 80 the painted end and x = 10 the omitted
  // one.
  Report report(Shapes(L"line(band=detail x1=\"80\" y1=\"20\" x2=\"10\" y2=\"20\" name=l)\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Dib canvas(100, 60);
  EXPECT_EQ(PaintGob(report, canvas, L"l", 0), 1);
  // Drawn from (x1, y1) towards (x2, y2), the end point itself left out.
  EXPECT_TRUE(Dark(canvas.Pixel(80, 20)));
  EXPECT_TRUE(Dark(canvas.Pixel(45, 20)));
  EXPECT_TRUE(Dark(canvas.Pixel(11, 20)));
  EXPECT_EQ(ChangedOutside(canvas, RECT{11, 20, 81, 21}), 0);
}

TEST(PaintShapes, SlidingObjectsAreDrawnWhereTheySlide) {
  // a is 20 narrower at row 1, so b slides left by 20; the line below c follows the
  // auto-sized column above it.
  Report report(
      Shapes(L"rectangle(band=detail x=\"10\" y=\"0\" height=\"20\" width=\"40~tif(n = 2, 20, 40)\" name=a)\r\n"
             L"rectangle(band=detail x=\"60\" y=\"0\" height=\"20\" width=\"30\" slideleft=yes name=b)\r\n"
             L"column(band=detail id=1 x=\"0\" y=\"30\" height=\"40\" width=\"100\" height.autosize=yes name=g)\r\n"
             L"line(band=detail x1=\"0\" y1=\"80\" x2=\"90\" y2=\"80\" slideup=allabove name=l)\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  for (int32_t row : {0, 1}) {
    Dib canvas(120, 100);
    EXPECT_EQ(PaintGob(report, canvas, L"b", row), 1);
    // At row 1, n is 2 and a shrinks from 40 to 20, so b moves from 60 to 40. Its own width stays
    // 30.
    const int left = row == 0 ? 60 : 40;
    EXPECT_TRUE(Dark(canvas.Pixel(left, 10))) << row;
    EXPECT_EQ(ChangedOutside(canvas, RECT{left, 0, left + 30, 20}), 0) << row;
  }
  // The column's height is measured rather than written as a number, so the expected position
  // follows whatever the layout yields.
  const int32_t line = gvGobAutoHeight(report.instance, nullptr, report.Gob(L"g"), 0);
  ASSERT_GT(line, 0);
  Dib canvas(120, 100);
  EXPECT_EQ(PaintGob(report, canvas, L"l", 0), 1);
  // The column is declared 40 high, and the line moves by the difference from that. A measured
  // height of 16 would put it at 80 + 16 - 40 = 56.
  const int y = 80 + line - 40;
  EXPECT_TRUE(Dark(canvas.Pixel(45, y)));
  EXPECT_EQ(ChangedOutside(canvas, RECT{0, y, 91, y + 1}), 0);
}

}  // namespace
