// Report colour words, the grid and focus lines drawn into a DIB, whole files read
// into the pool and written back, and the report's width and pages across.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/colours.h"
#include "layout/page_layout.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// A word without flag bits is a plain RGB value; a flag bit selects a system colour, and
// 0x08000000 turns the low bits into an index. System colours are read with GetSysColor at run
// time, so the table holds under any desktop theme.
TEST(Colours, ResolveColorWords) {
  const struct {
    uint32_t word;
    COLORREF colour;
  } cases[] = {
      {0x00123456u, 0x123456u},  // no flags: the low 24 bits
      {0x01ABCDEFu, 0xABCDEFu},  // a bit outside the flags is dropped
      {0x40000000u, GetSysColor(COLOR_WINDOW)},
      {0x40000000u | 0x8000000u | 128, GetSysColor(COLOR_WINDOW)},  // the window bit wins
      {0x10000000u, GetSysColor(COLOR_APPWORKSPACE)},
      {0x20000000u, GetSysColor(COLOR_WINDOW)},  // transparent
      {0x04000000u, GetSysColor(COLOR_BTNFACE)},
      {0x02000000u, GetSysColor(COLOR_WINDOWTEXT)},
      {0x08000000u | 5, GetSysColor(COLOR_WINDOW)},  // index 5 is the window colour
      {0x08000000u | 18, GetSysColor(COLOR_BTNTEXT)},
      {0x08000000u | 128, RGB(0, 0, 255)},
      {0x08000000u | 129, RGB(255, 0, 0)},
      {0x08000000u | 130, RGB(128, 0, 128)},
      {0x08000000u | 131, RGB(128, 0, 128)},
      {0x08000000u | 132, RGB(255, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(gvResolveColor(c.word), c.colour) << std::hex << c.word;
  EXPECT_EQ(gvIsTransparentColor(0x20000000u), 1);
  // 0x60000000 sets the transparent bit and the window bit 0x40000000 together, and the window bit
  // wins here as it does in gvResolveColor.
  EXPECT_EQ(gvIsTransparentColor(0x60000000u), 0);
  EXPECT_EQ(gvIsTransparentColor(0x00FF00FFu), 0);
}

using painttest::Dib;

// A pixel that still has this colour was not drawn on.
const COLORREF kMagenta = painttest::kFill;

TEST(Colours, GridLineIsOnePixelInItsColourAndLeavesTheDCAsItWas) {
  Dib dib(20, 20);
  HGDIOBJ pen = GetCurrentObject(dib.dc(), OBJ_PEN);
  // Counted after the DIB and its DC exist, so a pen that a line call left behind would show as a
  // higher number at the end.
  const int before = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  gvDrawGridLine(nullptr, dib.dc(), 2, 5, 12, 5, RGB(10, 20, 30), 0);
  gvDrawGridLine(nullptr, dib.dc(), 15, 1, 15, 9, RGB(40, 50, 60), 0);
  EXPECT_EQ(dib.Pixel(2, 5), RGB(10, 20, 30));
  EXPECT_EQ(dib.Pixel(11, 5), RGB(10, 20, 30));
  EXPECT_EQ(dib.Pixel(12, 5), kMagenta);  // the end point is not drawn
  EXPECT_EQ(dib.Pixel(2, 4), kMagenta);
  EXPECT_EQ(dib.Pixel(2, 6), kMagenta);
  EXPECT_EQ(dib.Pixel(15, 1), RGB(40, 50, 60));
  EXPECT_EQ(dib.Pixel(15, 8), RGB(40, 50, 60));
  EXPECT_EQ(dib.Pixel(14, 4), kMagenta);
  EXPECT_EQ(GetCurrentObject(dib.dc(), OBJ_PEN), pen);
  EXPECT_EQ(static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)), before);
}

// Owns one compiled report for the length of a test. A source that does not compile leaves
// instance null, so a test asserts on it before use and the destructor skips it.
class Compiled {
 public:
  explicit Compiled(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  }
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
  // A copy would hold the same pointer and destroy the instance a second time.
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  GVInstance* instance = nullptr;
};

// Puts gobs after the table, so a column object with id=1 finds the one table column, a. The
// report text lands inside the parentheses of gridvale().
std::wstring Freeform(const std::wstring& gobs, const std::wstring& report = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=0 " + report +
         L")\r\nheader(height=20)\r\ndetail(height=24)\r\n"
         L"table(column=(type=char(10) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n" +
         gobs;
}

TEST(Colours, FocusRectangleOnScreenOnly) {
  Compiled report(Freeform(L""));
  ASSERT_NE(report.instance, nullptr);
  for (uint32_t state : {0u, static_cast<uint32_t>(GV_STATE_PRINT_PREVIEW), static_cast<uint32_t>(GV_STATE_PRINTING)}) {
    // A new DIB for each state, so pixels drawn in an earlier pass cannot count in a later one.
    Dib dib(20, 20);
    report.instance->stateFlags = state;
    const RECT rect = {2, 2, 12, 12};
    gvDrawFocusRect(report.instance, dib.dc(), &rect);
    // Counts changed pixels along the top edge and asks only for more than none, so a dotted
    // rectangle passes as well as a solid one.
    int drawn = 0;
    for (int x = 2; x < 12; ++x) drawn += dib.Pixel(x, 2) != kMagenta;
    EXPECT_EQ(drawn > 0, state == 0) << state;
  }
  report.instance->stateFlags = 0;
}

// The text t reaches furthest, to 50 + 150 = 200. The column ends at 110 and the line at 180,
// while the hidden text would have made the width 950.
TEST(Colours, ReportWidthLeavesOutInvisibleObjects) {
  Compiled report(Freeform(
      L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"20\" width=\"100\" name=a)\r\n"
      L"text(band=header text=\"t\" x=\"50\" y=\"2\" height=\"16\" width=\"150\" name=t)\r\n"
      L"line(band=detail x1=\"30\" y1=\"0\" x2=\"180\" y2=\"0\" name=l)\r\n"
      L"text(band=header text=\"far\" x=\"900\" y=\"2\" height=\"16\" width=\"50\" visible=\"0\" name=far)\r\n"));
  ASSERT_NE(report.instance, nullptr);
  gvComputeReportWidth(report.instance);
  EXPECT_EQ(report.instance->reportWidth, 200);
}

TEST(Colours, PagesAcross) {
  Compiled report(Freeform(L"text(band=header text=\"t\" x=\"0\" y=\"2\" height=\"16\" width=\"1500\" name=t)\r\n"));
  ASSERT_NE(report.instance, nullptr);
  gvComputeReportWidth(report.instance);
  report.instance->clientWidth = 600;
  int32_t width = 0, page = 0;
  int16_t count = 0;
  // 1500 units over a client width of 600 is 2.5 pages, which rounds up to 3.
  EXPECT_EQ(gvHorizontalPageCount(report.instance, &width, &page, &count), 3);
  EXPECT_EQ(width, 1500);
  EXPECT_EQ(page, 600);
  EXPECT_EQ(count, 3);
  report.instance->print.columns = 2;  // newspaper columns
  // With newspaper columns the same wide report counts as one page across. The call also shows
  // that the three outputs may be null.
  EXPECT_EQ(gvHorizontalPageCount(report.instance, nullptr, nullptr, nullptr), 1);
}

TEST(Colours, WholeFilesIntoThePoolAndBack) {
  Compiled report(Freeform(L""));
  ASSERT_NE(report.instance, nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"colours", L"file.bin");
  // The zero byte in the middle shows that the length, not a terminator, decides what is written.
  // With the closing zero the array has 11 bytes.
  const char bytes[] = "grid\0lines";
  ASSERT_EQ(gvWriteFileFromMemory(report.instance, path.c_str(), bytes, sizeof bytes), 1);
  // The block starts with the byte count in a 32-bit word, and the file's bytes follow at block +
  // 1.
  auto* block = static_cast<uint32_t*>(gvReadFileToPool(report.instance, path.c_str()));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], sizeof bytes);
  EXPECT_EQ(memcmp(block + 1, bytes, sizeof bytes), 0);
  // The block belongs to the instance's pool, so it goes back there before Compiled destroys the
  // instance.
  KcPoolFree(report.instance->pool, block);
  // An empty or missing file gives nothing.
  ASSERT_EQ(gvWriteFileFromMemory(report.instance, path.c_str(), nullptr, 0), 1);
  // Writing zero bytes succeeded and left an empty file, so this null comes from the length and
  // the one after DeleteFileW from the missing file.
  EXPECT_EQ(gvReadFileToPool(report.instance, path.c_str()), nullptr);
  DeleteFileW(path.c_str());
  EXPECT_EQ(gvReadFileToPool(report.instance, path.c_str()), nullptr);
}

}  // namespace
