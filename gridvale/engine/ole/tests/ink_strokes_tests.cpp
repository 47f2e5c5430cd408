// The ink bytes of an ink-picture cell read back into strokes, and the blocks the reader
// refuses whole (a damaged cell draws nothing rather than part of its strokes).
#include "ole/ink_strokes.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct Stroke {
  uint32_t color;
  uint16_t width;
  std::vector<POINT> points;
  uint16_t count;  // the point count written, normally points.size()
};

void put16(std::string* out, uint32_t v) { out->append({static_cast<char>(v), static_cast<char>(v >> 8)}); }
void put32(std::string* out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string Ink(const std::vector<Stroke>& strokes, uint16_t version = 1, int extraCount = 0) {
  std::string out = "KXIK";
  put16(&out, version);
  put16(&out, static_cast<uint32_t>(strokes.size() + extraCount));
  for (const Stroke& s : strokes) {
    put32(&out, s.color);
    put16(&out, s.width);
    put16(&out, s.count);
    for (const POINT& p : s.points) put32(&out, static_cast<uint32_t>(p.x)), put32(&out, static_cast<uint32_t>(p.y));
  }
  return out;
}

GVInkStatus Read(const std::string& bytes, std::vector<GVInkStroke>* strokes) {
  return gvInkReadStrokes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), strokes);
}

TEST(InkStrokes, ReadsEveryStrokeAndPoint) {
  const std::string bytes = Ink({{0x0000FF, 106, {{0, 529}, {2540, 529}}, 2},
                                 {GV_INK_OBJECT_COLOR, 0, {{-20, -2147483647 - 1}}, 1},
                                 {0x123456, 65535, {{7, 8}, {9, 10}, {2147483647, 0}}, 3}});
  std::vector<GVInkStroke> strokes;
  ASSERT_EQ(Read(bytes, &strokes), GV_INK_OK);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0].color, 0x0000FFu);
  EXPECT_EQ(strokes[0].width, 106);
  ASSERT_EQ(strokes[0].points.size(), 2u);
  EXPECT_EQ(strokes[0].points[1].x, 2540);
  EXPECT_EQ(strokes[0].points[1].y, 529);
  EXPECT_EQ(strokes[1].color, GV_INK_OBJECT_COLOR);
  EXPECT_EQ(strokes[1].width, 0);
  ASSERT_EQ(strokes[1].points.size(), 1u);
  EXPECT_EQ(strokes[1].points[0].x, -20);
  EXPECT_EQ(strokes[1].points[0].y, -2147483647 - 1);
  EXPECT_EQ(strokes[2].width, 65535);
  EXPECT_EQ(strokes[2].points[2].x, 2147483647);
  // No bytes are a cell without ink; a header with no strokes is ink with none.
  EXPECT_EQ(Read("", &strokes), GV_INK_OK);
  EXPECT_TRUE(strokes.empty());
  EXPECT_EQ(Read(Ink({}), &strokes), GV_INK_OK);
  EXPECT_TRUE(strokes.empty());
}

TEST(InkStrokes, DamagedBlocksAreRefusedWhole) {
  const Stroke line{0xFF, 10, {{1, 2}, {3, 4}}, 2};
  const std::string good = Ink({line, line});
  struct Case {
    const char* what;
    std::string bytes;
    GVInkStatus status;
  };
  const Case cases[] = {
      {"a header cut short", good.substr(0, 7), GV_INK_SHORT},
      {"another signature", "KXIJ" + good.substr(4), GV_INK_NOT_INK},
      {"a picture's bytes", std::string("BM\x36\0\0\0\0\0\0\0", 10), GV_INK_NOT_INK},
      {"an unknown version", Ink({line}, 2), GV_INK_VERSION},
      {"a stroke without points", Ink({line, {0xFF, 1, {}, 0}}), GV_INK_EMPTY_STROKE},
      {"a byte after the last stroke", good + "x", GV_INK_TRAILING},
      {"cut inside the last point", good.substr(0, good.size() - 1), GV_INK_SHORT},
      {"cut inside a stroke's header", good.substr(0, 8 + 24 + 5), GV_INK_SHORT},
      {"one stroke more counted", Ink({line}, 1, 1), GV_INK_SHORT},
      {"more points counted than follow", Ink({{0xFF, 1, {{1, 1}}, 65535}}), GV_INK_SHORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GVInkStroke> strokes(1);
    EXPECT_EQ(Read(c.bytes, &strokes), c.status);
    EXPECT_TRUE(strokes.empty());
    EXPECT_EQ(gvInkDraw(nullptr, RECT{0, 0, 10, 10}, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                        static_cast<uint32_t>(c.bytes.size()), GVInkPen{}),
              -1);
  }
}

// Every block cut short of its end, and every block with one byte changed in its counts,
// is refused or read whole: never part of the strokes, never past the bytes.
TEST(InkStrokes, CutAndAlteredBlocksNeverReadPartially) {
  const std::string good = Ink({{0x0000FF, 10, {{1, 2}, {3, 4}, {5, 6}}, 3}, {GV_INK_OBJECT_COLOR, 0, {{7, 8}}, 1}});
  std::vector<GVInkStroke> strokes;
  for (size_t length = 1; length < good.size(); ++length) {
    EXPECT_NE(Read(good.substr(0, length), &strokes), GV_INK_OK) << length;
    EXPECT_TRUE(strokes.empty());
  }
  // The counts: strokes at 6-7, points at 14-15 and 46-47.
  for (size_t at : {6u, 7u, 14u, 15u, 46u, 47u})
    for (int value = 0; value < 256; ++value) {
      std::string altered = good;
      altered[at] = static_cast<char>(value);
      const GVInkStatus status = Read(altered, &strokes);
      if (altered == good) {
        EXPECT_EQ(status, GV_INK_OK);
        EXPECT_EQ(strokes.size(), 2u);
      } else {
        EXPECT_NE(status, GV_INK_OK) << at << " " << value;
        EXPECT_TRUE(strokes.empty());
      }
    }
}

// A dot of one point is drawn at the pen's width: a ball tip leaves the corners of its
// square empty, a rectangle tip fills them.
TEST(InkStrokes, PenTipsShapeADot) {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  auto himetric = [&](int pixels) { return pixels * 2540 / dpi; };
  // A 12-pixel pen at (20, 20) of a cell at (4, 4).
  const std::string dot = Ink({{0x0000FF, static_cast<uint16_t>(himetric(12)), {{himetric(16), himetric(16)}}, 1}});
  auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(bits)[y * 64 + x] & 0xFFFFFF; };
  for (int16_t tip : {0, 1}) {
    SCOPED_TRACE(tip);
    memset(bits, 0xFF, 64 * 64 * 4);
    GVInkPen pen;
    pen.tip = tip;
    EXPECT_EQ(gvInkDraw(dc, RECT{4, 4, 60, 60}, reinterpret_cast<const uint8_t*>(dot.data()),
                        static_cast<uint32_t>(dot.size()), pen),
              1);
    GdiFlush();
    EXPECT_EQ(pixel(20, 20), 0xFF0000u) << "the dot's middle (red as 0x00RRGGBB)";
    EXPECT_EQ(pixel(15, 15), tip == 1 ? 0xFF0000u : 0xFFFFFFu) << "the corner of its square";
    EXPECT_EQ(pixel(20, 30), 0xFFFFFFu) << "past its width";
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
