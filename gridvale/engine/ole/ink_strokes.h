// The ink an ink-picture cell holds: pen strokes in the engine's own persisted form
// (docs/ink-format.md), read from the cell's bytes and drawn into a device context.
//
// The bytes are little-endian: the signature "KXIK", a 16-bit version (1) and a
// 16-bit stroke count, then each stroke: a COLORREF (0xFFFFFFFF takes the object's ink
// colour), a 16-bit pen width in ink space (0 takes the object's ink width), a 16-bit
// point count of at least 1, and its points as signed 32-bit x, y pairs. Ink space is
// HIMETRIC (0.01 mm) from the cell's top-left corner. The strokes fill the bytes
// exactly; anything else is refused whole, so a damaged cell draws nothing.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

enum : uint32_t {
  GV_INK_HEADER_BYTES = 8,
  GV_INK_STROKE_HEADER_BYTES = 8,
  GV_INK_POINT_BYTES = 8,
  GV_INK_OBJECT_COLOR = 0xFFFFFFFFu,  // a stroke drawn in the object's ink colour
};
constexpr uint16_t kGVInkVersion = 1;
constexpr int32_t kGVInkDefaultWidth = 53;  // HIMETRIC: two pixels at 96 dots per inch

struct GVInkStroke {
  uint32_t color;  // COLORREF, or GV_INK_OBJECT_COLOR
  uint16_t width;  // HIMETRIC, 0 for the object's
  std::vector<POINT> points;
};

// Why a block was refused, or GV_INK_OK.
enum GVInkStatus {
  GV_INK_OK = 0,
  GV_INK_SHORT,         // ends inside its header, a stroke or a point
  GV_INK_NOT_INK,       // no "KXIK" signature
  GV_INK_VERSION,       // a version this reader does not know
  GV_INK_EMPTY_STROKE,  // a stroke without points
  GV_INK_TRAILING,      // bytes after the last stroke
  GV_INK_NO_MEMORY,
};

// Reads the strokes of `length` bytes into `*strokes` (emptied first; left empty on a
// refusal). No bytes at all are a cell without ink: GV_INK_OK and no strokes.
GVInkStatus gvInkReadStrokes(const uint8_t* bytes, uint32_t length, std::vector<GVInkStroke>* strokes);

// How the object draws its strokes: the colour and width (HIMETRIC) of strokes that
// take the object's, and its pen tip (0 ball, 1 rectangle).
struct GVInkPen {
  COLORREF color = RGB(0, 0, 0);
  int32_t width = kGVInkDefaultWidth;
  int16_t tip = 0;
};

// Draws the ink of `bytes` into `cell` of `dc`, clipped to it, at the context's own
// resolution (LOGPIXELSX/Y), so screen and paper show the same physical size. Returns
// the number of strokes drawn, or -1 for refused bytes (nothing drawn).
int gvInkDraw(HDC dc, const RECT& cell, const uint8_t* bytes, uint32_t length, const GVInkPen& pen);
