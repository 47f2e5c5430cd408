// Reading and drawing the ink of an ink-picture cell (the format in ink_strokes.h).
#include "ole/ink_strokes.h"

#include <string.h>

#include <new>

namespace {

// Decodes a cell's ink bytes into strokes and paints them with GDI. gvInkDraw takes its strokes
// from gvInkReadStrokes, which wraps readStrokes and turns an allocation failure into a status.
// Parsing finishes before any drawing starts, so refused bytes leave the context untouched.
// Numbers are assembled byte by byte, so the input needs no alignment.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Keeps `at` no greater than `length`, so the unsigned `length - at` cannot wrap. Each advance
// comes after a check that the bytes are there.
GVInkStatus readStrokes(const uint8_t* bytes, uint32_t length, std::vector<GVInkStroke>* strokes) {
  if (length == 0) return GV_INK_OK;
  if (!bytes || length < GV_INK_HEADER_BYTES) return GV_INK_SHORT;
  if (memcmp(bytes, "KXIK", 4) != 0) return GV_INK_NOT_INK;
  if (u16(bytes + 4) != kGVInkVersion) return GV_INK_VERSION;
  const uint32_t count = u16(bytes + 6);
  uint32_t at = GV_INK_HEADER_BYTES;
  strokes->reserve(count);
  for (uint32_t s = 0; s < count; ++s) {
    if (length - at < GV_INK_STROKE_HEADER_BYTES) return GV_INK_SHORT;
    GVInkStroke stroke;
    stroke.color = u32(bytes + at);
    stroke.width = u16(bytes + at + 4);
    const uint32_t points = u16(bytes + at + 6);
    at += GV_INK_STROKE_HEADER_BYTES;
    if (points == 0) return GV_INK_EMPTY_STROKE;
    // Whole points left are compared with the claimed count before anything is allocated: with 20
    // bytes left, 20 / 8 gives 2, so a stroke claiming 3 points is refused.
    if ((length - at) / GV_INK_POINT_BYTES < points) return GV_INK_SHORT;
    stroke.points.resize(points);
    for (uint32_t p = 0; p < points; ++p, at += GV_INK_POINT_BYTES) {
      stroke.points[p].x = static_cast<LONG>(static_cast<int32_t>(u32(bytes + at)));
      stroke.points[p].y = static_cast<LONG>(static_cast<int32_t>(u32(bytes + at + 4)));
    }
    strokes->push_back(std::move(stroke));
  }
  return at == length ? GV_INK_OK : GV_INK_TRAILING;
}

// Ink space to the context's pixels along one axis, from the cell's edge.
LONG toPixels(LONG origin, LONG himetric, int dpi) {
  // The product is 64-bit because a large coordinate times the dpi overflows 32 bits. Half the
  // divisor is added away from zero, as division truncates: 53 at 96 dpi is (5088 + 1270) / 2540 =
  // 2, and -53 gives -2.
  return origin + static_cast<LONG>((static_cast<int64_t>(himetric) * dpi + (himetric >= 0 ? 1270 : -1270)) / 2540);
}

}  // namespace

GVInkStatus gvInkReadStrokes(const uint8_t* bytes, uint32_t length, std::vector<GVInkStroke>* strokes) {
  if (!strokes) return GV_INK_NO_MEMORY;
  strokes->clear();
  GVInkStatus status = GV_INK_NO_MEMORY;
  try {
    status = readStrokes(bytes, length, strokes);
  } catch (const std::bad_alloc&) {
    status = GV_INK_NO_MEMORY;
  }
  // Strokes read before the failure are dropped too.
  if (status != GV_INK_OK) strokes->clear();
  return status;
}

int gvInkDraw(HDC dc, const RECT& cell, const uint8_t* bytes, uint32_t length, const GVInkPen& pen) {
  std::vector<GVInkStroke> strokes;
  if (gvInkReadStrokes(bytes, length, &strokes) != GV_INK_OK) return -1;
  // Tested after parsing, so damaged bytes give -1 even with a null context or an empty cell.
  if (!dc || strokes.empty() || cell.right <= cell.left || cell.bottom <= cell.top) return 0;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
  const DWORD shape = pen.tip == 1 ? (PS_ENDCAP_SQUARE | PS_JOIN_MITER) : (PS_ENDCAP_ROUND | PS_JOIN_ROUND);
  int drawn = 0;
  std::vector<POINT> device;
  for (const GVInkStroke& stroke : strokes) {
    // The marker is compared before masking; masked first, it would turn into plain white.
    const COLORREF color = stroke.color == GV_INK_OBJECT_COLOR ? pen.color : (stroke.color & 0x00FFFFFFu);
    const int32_t width = stroke.width ? stroke.width : (pen.width > 0 ? pen.width : kGVInkDefaultWidth);
    // A thin pen still gets one pixel: width 5 at 96 dpi rounds to 0.
    const int pixels = static_cast<int>(toPixels(0, width, dpiX)) > 0 ? static_cast<int>(toPixels(0, width, dpiX)) : 1;
    LOGBRUSH brush{BS_SOLID, color, 0};
    HPEN stroker = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | shape, static_cast<DWORD>(pixels), &brush, 0, nullptr);
    if (!stroker) continue;
    device.resize(stroke.points.size());
    for (size_t i = 0; i < stroke.points.size(); ++i)
      device[i] = {toPixels(cell.left, stroke.points[i].x, dpiX), toPixels(cell.top, stroke.points[i].y, dpiY)};
    // One point is a dot of the pen's width: a line of no length draws nothing.
    if (device.size() == 1) device.push_back(device[0]), device[1].x += 1;
    HGDIOBJ old = SelectObject(dc, stroker);
    if (Polyline(dc, device.data(), static_cast<int>(device.size()))) ++drawn;
    // The pen must be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(stroker);
  }
  RestoreDC(dc, saved);
  return drawn;
}
