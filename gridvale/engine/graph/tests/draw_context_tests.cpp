// Colour and draw contexts: system colours, the transparent flag, shared brushes and
// pens, monochrome fills, and every select with its restore.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <set>

#include "graph/draw_context.h"
#include "graph/tests/graph_canvas.h"
#include "kxcommon/kc_pool.h"

namespace {

// A process-wide count: handles made by anything else in the process between two readings show up
// too, so the readings compared must sit close around the code under test.
DWORD gdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

int listLength(const QFCPPLISTENTRY* entry) {
  int n = 0;
  for (; entry; entry = entry->next) ++n;
  return n;
}

// Contexts are made beside owner_, which is never asked for a brush or pen. The list lengths in
// the tests therefore count only what their own contexts asked for.
class DrawContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreateAlt(0);
    sub_ = KcSubPoolOpen(pool_);
    owner_ = new (pool_, sub_) QFCPPCOLORCONTEXT(&cache_, 0, 0);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // GDI handles are not pool memory, so destroying the pool would not delete them. The cache is
    // freed first, while the contexts made from the pool still exist.
    qfcppFreeGdiCache(&cache_);
    KcPoolDestroy(pool_);
  }
  QFCPPCOLORCONTEXT* Colour(uint32_t colour, uint32_t pattern = 0) {
    return new (owner_) QFCPPCOLORCONTEXT(&cache_, colour, pattern);
  }
  QFCPPDRAWCONTEXT* Draw(uint32_t fore, uint32_t back, uint32_t shade, uint32_t pattern = 0) {
    return new (owner_) QFCPPDRAWCONTEXT(&cache_, fore, back, shade, pattern);
  }

  KCPOOL pool_ = nullptr;
  KCSUBPOOL sub_ = nullptr;
  QFCPPGDICACHE cache_{};
  QFCPPCOLORCONTEXT* owner_ = nullptr;
};

TEST_F(DrawContextTest, SystemColoursResolveWithTheirFlagKept) {
  const uint32_t window = GetSysColor(COLOR_WINDOW);
  // The top byte carries the flags, the low three bytes the colour. COLOR_HIGHLIGHT is 13, so
  // 0x0800000D goes in and the bare system colour comes out, without its flag. 0x20000000 and
  // plain colours come back unchanged.
  struct Case {
    uint32_t word, resolved;
  } const cases[] = {
      {0x40000000u, 0x40000000u | window},
      {0x02000000u, 0x02000000u | GetSysColor(COLOR_WINDOWTEXT)},
      {0x10000000u, 0x10000000u | GetSysColor(COLOR_APPWORKSPACE)},
      {0x04000000u, 0x04000000u | GetSysColor(COLOR_BTNFACE)},
      {0x08000000u | COLOR_HIGHLIGHT, GetSysColor(COLOR_HIGHLIGHT)},  // its index is gone once resolved
      {0x80000000u, 0x80000000u | GetSysColor(COLOR_BACKGROUND)},
      {0x20000000u | 0x123456, 0x20000000u | 0x123456},
      {0x0000FF, 0x0000FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qfcppResolveColour(c.word), c.resolved) << std::hex << c.word;
    // Resolving twice must change nothing. Had the index flag been kept, the second pass would
    // take the resolved colour for an index.
    EXPECT_EQ(qfcppResolveColour(qfcppResolveColour(c.word)), c.resolved);
  }
  EXPECT_EQ(qfcppPaletteColour(14), 0x808080u);
  EXPECT_EQ(qfcppPaletteColour(1), 0x0000FFu);
  EXPECT_EQ(qfcppPaletteColour(-1), 0u);
}

TEST_F(DrawContextTest, FlagBitsNeverReachTheDevice) {
  // The window colour fills with the window colour; transparent fills nothing.
  Canvas canvas(8, 8);
  QFCPPDRAWCONTEXT* context = Draw(0x40000000u, 0x20000000u, 0);
  ASSERT_NE(context, nullptr);
  // GDI gives the top byte of a COLORREF a meaning of its own (0x02000000 marks a palette-relative
  // RGB), so the brush must be made from the low 24 bits alone.
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectW(context->Brush(QFCPP_FOREGROUND, 0), sizeof(brush), &brush), static_cast<int>(sizeof(brush)));
  EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(context->Brush(QFCPP_BACKGROUND, 0), GetStockObject(HOLLOW_BRUSH));
  EXPECT_EQ(context->Pen(QFCPP_BACKGROUND, 0, 0), GetStockObject(NULL_PEN));
  EXPECT_EQ(qfcppFillRect(context, canvas.dc(), 0, 0, 4, 4, 1), 0);
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_WINDOW));  // no frame in the transparent colour
  EXPECT_EQ(qfcppFillClient(context, canvas.dc(), 8, 8, 0), 0);
  EXPECT_EQ(canvas.At(6, 6), 0x563412u);  // transparent background: left as it was

  // A selected fill and its outline in the window colour, through a shape.
  QFCPPDRAWCONTEXT* outline = Draw(0x0000FF, 0x40000000u, 0);
  ASSERT_NE(outline, nullptr);
  QFCPPGDISAVE save{};
  // The part named here supplies the brush, while the outline pen comes from the background
  // colour: red inside at (5, 5), the window colour on the edge at (4, 4).
  ASSERT_EQ(qfcppSelectFill(outline, canvas.dc(), canvas.dc(), &save, QFCPP_FOREGROUND), 0);
  Rectangle(canvas.dc(), 4, 4, 8, 8);
  qfcppRestoreFillAndLine(canvas.dc(), &save);
  EXPECT_EQ(canvas.At(5, 5), 0x0000FFu);
  EXPECT_EQ(canvas.At(4, 4), GetSysColor(COLOR_WINDOW));
  // Parts run from 0 to 2; one on either side of that range is refused with -1.
  EXPECT_EQ(qfcppSelectFill(outline, canvas.dc(), canvas.dc(), &save, 3), -1);
  EXPECT_EQ(qfcppSelectLine(outline, canvas.dc(), canvas.dc(), &save, -1, 0), -1);
}

TEST_F(DrawContextTest, OneColourSharesOneBrushAcrossContexts) {
  QFCPPCOLORCONTEXT* a = Colour(0x00FF00, 3);
  QFCPPCOLORCONTEXT* b = Colour(0x00FF00, 3);
  QFCPPCOLORCONTEXT* other = Colour(0x00FF00, 0);
  ASSERT_TRUE(a && b && other);
  HBRUSH brush = a->Brush(0);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(b->Brush(0), brush);
  EXPECT_NE(other->Brush(0), brush);
  EXPECT_EQ(a->brush, b->brush);
  // The cache is keyed by colour and pattern together: a and b count as two users of one entry,
  // and the same green without the pattern is the second entry in the list.
  EXPECT_EQ(a->brush->refCount, 2);
  EXPECT_EQ(listLength(cache_.brushes), 2);
  a->Delete();
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));  // still b's
  // Setting the value already held answers 1 and keeps the brush. Only a real change answers 0 and
  // releases it, which GetObjectType shows by answering 0 for a dead handle.
  EXPECT_EQ(b->SetColour(0x00FF00), 1);
  EXPECT_EQ(b->SetPattern(3), 1);
  EXPECT_EQ(b->SetColour(0x0000FF), 0);  // the last user lets it go
  EXPECT_EQ(GetObjectType(brush), 0u);
  // Only other's brush is left, since b makes one in its new colour no sooner than it is asked.
  EXPECT_EQ(listLength(cache_.brushes), 1);
}

TEST_F(DrawContextTest, APenIsMadeOnceAndReleasedWithTheColour) {
  QFCPPDRAWCONTEXT* context = Draw(0xFF0000, 0xFFFFFF, 0x808080);
  ASSERT_NE(context, nullptr);
  // The line word holds the pen style in its low byte and the width from bit 8 up: width 3 with
  // PS_DASH (1) is 0x301.
  const uint32_t dashWidth3 = (3u << 8) | PS_DASH;
  HPEN pen = context->Pen(QFCPP_SHADE, dashWidth3, 0);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(context->Pen(QFCPP_SHADE, dashWidth3, 0), pen);
  EXPECT_NE(context->Pen(QFCPP_SHADE, 0, 0), pen);
  EXPECT_EQ(listLength(cache_.pens), 2);
  // Each pen is listed twice, in the shared cache and in the colour that asked for it. That second
  // list tells SetColour which pens to release.
  EXPECT_EQ(context->shade->pens.Count(), 2);
  LOGPEN made{};
  ASSERT_EQ(GetObjectW(pen, sizeof(made), &made), static_cast<int>(sizeof(made)));
  EXPECT_EQ(made.lopnWidth.x, 3);
  EXPECT_EQ(made.lopnColor, 0x808080u);
  EXPECT_EQ(context->SetColour(QFCPP_SHADE, 0x404040), 0);
  EXPECT_EQ(listLength(cache_.pens), 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST_F(DrawContextTest, MonochromeFillsBecomeBlackHatches) {
  // Style 0 is solid and other styles are a GDI hatch plus one, chosen as index % 6 + 1. Index 1
  // gives 2. For 0x808080 the first palette match counts: index 0 gives 1, where index 14, the
  // same grey, would give 3.
  struct Case {
    uint32_t colour, pattern;
    uint32_t brushColour, brushStyle;
  } const cases[] = {
      {0x0000FF, 0, 0, HS_VERTICAL + 1},  // palette index 1
      {0xFFFFFF, 0, 0xFFFFFF, 0},         // white stays solid white
      {0x20000000u | 0x0000FF, 0, 0xFFFFFF, 0},
      {0x123457, 0, 0, 2},  // no palette match: (colour & 1) % 6 + 1
      {0x00FF00, 5, 0, 5},  // an own pattern wins
      {0x808080, 0, 0, 1},  // index 0
  };
  for (const Case& c : cases) {
    QFCPPCOLORCONTEXT* context = Colour(c.colour, c.pattern);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->Brush(1), nullptr) << std::hex << c.colour;
    EXPECT_EQ(context->monoBrush->colour, c.brushColour) << std::hex << c.colour;
    EXPECT_EQ(context->monoBrush->style, c.brushStyle) << std::hex << c.colour;
    context->Delete();
  }
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(qfcppIsMonochrome(screen));
  ReleaseDC(nullptr, screen);
}

TEST_F(DrawContextTest, EverySelectIsRestoredAndNoObjectIsLeft) {
  Canvas canvas(16, 16);
  HDC dc = canvas.dc();
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  const COLORREF back = GetBkColor(dc);
  const int mode = GetBkMode(dc);
  QFCPPDRAWCONTEXT* context = Draw(0x0000FF, 0x00FF00, 0xFF0000, 2);
  ASSERT_NE(context, nullptr);
  // Read before the first select, so that every tool made in the loop lies above it and freeing
  // the cache must bring the count back exactly.
  const DWORD before = gdiObjects();
  std::set<HGDIOBJ> made;  // every object the contexts made (the count stays 0 under some hosts)
  for (int i = 0; i < 1000; ++i) {
    QFCPPGDISAVE save{};
    ASSERT_EQ(qfcppSelectFill(context, dc, dc, &save, i % 3), 0);
    Rectangle(dc, 0, 0, 8, 8);
    qfcppRestoreFillAndLine(dc, &save);
    // Part i % 3 with width i % 4 runs through all twelve pairs every twelve turns.
    ASSERT_EQ(qfcppSelectLine(context, dc, dc, &save, i % 3, static_cast<uint32_t>((i % 4) << 8)), 0);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 15, 15);
    qfcppRestoreLine(dc, &save);
    ASSERT_EQ(qfcppFillRect(context, dc, 2, 2, 4, 4, 1), 0);
    for (QFCPPLISTENTRY* head : {cache_.pens, cache_.brushes})
      for (QFCPPLISTENTRY* entry = head; entry; entry = entry->next)
        made.insert(static_cast<QFCPPGDIINST*>(entry)->handle);
    // A colour change makes new objects and lets the old ones go.
    context->SetColour(QFCPP_SHADE, (i % 2) ? 0xFF0000 : 0x00FFFF);
  }
  // Two unchanged colours in four widths make 8 pens and 2 brushes. The shade's tools go with each
  // colour change, so the total does not grow with the number of turns.
  EXPECT_LE(listLength(cache_.pens) + listLength(cache_.brushes), 12);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetBkColor(dc), back);
  EXPECT_EQ(GetBkMode(dc), mode);
  EXPECT_LE(gdiObjects(), before + 32);  // only what the contexts keep cached
  context->Delete();
  qfcppFreeGdiCache(&cache_);
  EXPECT_EQ(gdiObjects(), before);
  EXPECT_EQ(cache_.pens, nullptr);
  EXPECT_EQ(cache_.brushes, nullptr);
  EXPECT_GE(made.size(), 6u);
  for (HGDIOBJ object : made) EXPECT_EQ(GetObjectType(object), 0u);
}

}  // namespace
